#pragma once
// Data groups of report templates: one table of the well opened by UWI, its
// fields turned into display texts by the names templates use.
#include "platform/db_field_exchange.h"

#include <QDate>
#include <QString>

#include <memory>
#include <optional>

class CDynaDatabase;
class CDynaRecordset;
class CNumberText;

class CRptDataGroup {
public:
    CRptDataGroup();
    virtual ~CRptDataGroup();
    CRptDataGroup(const CRptDataGroup&) = delete;
    CRptDataGroup& operator=(const CRptDataGroup&) = delete;

    // Opens the well's rows; false without a connection, UWI, after a
    // single-row open, or on a database error (shown).
    virtual bool Open();
    virtual QString GetFieldText(const QString& name);
    bool MoveNext();
    void Close();
    void SetUnits(const QString& units);
    QString FormatDate(const kv::DbTimestamp& ts) const;

    CDynaDatabase* m_pDatabase = nullptr;
    QString m_strUwi;
    bool m_bNoRows = true;
    bool m_bSingleRow = false;
    QString m_strUnits = QStringLiteral("M");
    QString m_strDepthSuffix = QStringLiteral(" m");
    bool m_bFormatUwi = false;
    // The morning report's day (REPORT_DATE as the database gives it); empty:
    // the well's latest.
    QString m_strReportDay;

protected:
    // Whether the current row belongs on the report day's page (a row of a
    // later day does not); opening and moving pass over the others.
    virtual bool RowOfTheDay() { return true; }
    // Opens `set` with the well's filter (and `extraFilter` after it) and `sort`.
    bool OpenSet(CDynaRecordset& set, const QString& sort, const QString& extraFilter = {});
    QString Depth(const CNumberText& n) const;
    // "top - base", each as Depth writes it.
    QString Interval(const CNumberText& top, const CNumberText& base) const;
    // A depth with two decimals, as a table of depths beside computed ones
    // (sub-sea, TVD) prints them all alike.
    QString Depth2(const CNumberText& n) const;
    QString Interval2(const CNumberText& top, const CNumberText& base) const;
    static QString Hours(const CNumberText& n);
    // The report day as a date; none for a report of no day.
    std::optional<QDate> ReportDate() const;
    // Whether a stored date lies after the report day: what a report page of
    // that day could not yet know. A null date, or a page of no day, is never after.
    bool AfterReportDay(const kv::DbTimestamp& ts) const;
    CDynaRecordset* m_pSet = nullptr;
};

// Creates the group of a template name ("well", "work", "mud", "formation",
// "casing", "wireline"; for the morning report "morning", "lithology summary"
// and "gas summary", each of the well's latest report day); none for any
// other name.
std::unique_ptr<CRptDataGroup> MakeReportDataGroup(const QString& name);

// A 16-character UWI beginning with "1" in survey notation
// ("100/01-02-003-04W5/0"); any other UWI unchanged.
QString SurveyNotationUwi(const QString& uwi);
