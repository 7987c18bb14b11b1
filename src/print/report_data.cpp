/*
 * Supplies the texts printed in a report's fields, one data group for each kind of table.
 * MakeReportDataGroup() turns a group name into an object; its Open() builds a sort and filter and
 * hands them to the shared OpenSet(), which puts the set on the first row to print. The report
 * then asks GetFieldText() for fields by name and steps with MoveNext(). Well, report day and
 * units are held in the base class and must be set before Open(), as the filters are built from
 * them. A report day limits many of the groups to what was known by that day.
 */
#include "print/report_data.h"

#include "common/dyna_database.h"
#include "common/dyna_recordset.h"
#include "common/number_text.h"
#include "platform/db_error.h"
#include "platform/interaction.h"
#include "platform/sql_text.h"
#include "schema/drilling_sets.h"
#include "schema/geology_desc_sets.h"
#include "schema/report_sets.h"
#include "schema/survey_sets.h"
#include "schema/test_sets.h"
#include "schema/well_sets.h"

#include <QRegularExpression>
#include <QStringList>

#include <tuple>

namespace {

// Entry 0 is a filler, so that a month number from 1 to 12 can be used as the index directly.
const char* const kMonths[13] = {"",    "Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                 "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

} // namespace

CRptDataGroup::CRptDataGroup() = default;
// The record set is a member of the derived class and is already destroyed when this runs, so
// m_pSet must not be used here.
CRptDataGroup::~CRptDataGroup() = default;

// A group that does not override these two has no rows and only empty texts.
bool CRptDataGroup::Open() { return false; }
QString CRptDataGroup::GetFieldText(const QString&) { return {}; }

// The common way to open a group: it limits the set to the well, sorts it and moves to the first
// row that RowOfTheDay() accepts. A true result means the query ran, not that there is a row;
// m_bNoRows tells that.
bool CRptDataGroup::OpenSet(CDynaRecordset& set, const QString& sort, const QString& extraFilter) {
    // Stored before the checks, so that MoveNext() and Close() have a set to ask even when the
    // open is refused.
    m_pSet = &set;
    if (!m_pDatabase || m_strUwi.isEmpty() || m_bSingleRow)
        return false;
    try {
        // A group can be opened again for another well or day, so a set still open is closed
        // first.
        if (set.IsOpen())
            set.Close();
        set.setConnection(m_pDatabase);
        // The extra filter is appended as it stands: it must begin with " AND " and have its own
        // values quoted already.
        set.m_filter = QStringLiteral("UWI = ") + kv::sqlQuote(m_strUwi) + extraFilter;
        set.m_sort = sort;
        if (!set.Open(CDynaRecordset::snapshot)) {
            m_bNoRows = true;
            return false;
        }
        // Rows that are not of the day are passed over here and in MoveNext() alike; a test added
        // to only one of them would let such rows through.
        while (!set.IsEOF() && !set.IsBOF() && !RowOfTheDay())
            set.MoveNext();
        m_bNoRows = set.IsEOF() || set.IsBOF();
        return true;
    } catch (const kv::DbError& e) {
        // Without this mark GetFieldText() would go on to read the fields of a set that failed to
        // open.
        m_bNoRows = true;
        kv::ui().messageBox(e.text(), {}, kv::mb::IconError);
        return false;
    }
}

// Steps to the next row that belongs to the report day and returns false when there is none.
bool CRptDataGroup::MoveNext() {
    if (!m_pSet || !m_pSet->IsOpen() || m_pSet->IsEOF() || m_pSet->IsBOF())
        return false;
    try {
        // The step comes before the test, so the current row is left even if it passes. With rows
        // A, B and C of which B is of a later day, a call on A ends on C.
        do
            m_pSet->MoveNext();
        while (!m_pSet->IsEOF() && !m_pSet->IsBOF() && !RowOfTheDay());
    } catch (const kv::DbError&) {
        return false;
    }
    return !(m_pSet->IsEOF() || m_pSet->IsBOF());
}

void CRptDataGroup::Close() {
    if (m_pSet && m_pSet->IsOpen())
        m_pSet->Close();
}

// Only "M" selects metres; any other text, the empty one included, gives feet. The leading space
// is part of the suffix, as it is joined directly to the number.
void CRptDataGroup::SetUnits(const QString& units) {
    m_strUnits = units;
    m_strDepthSuffix = units == QLatin1String("M") ? QStringLiteral(" m") : QStringLiteral(" ft");
}

// Writes "Mar 5, 2021", or "Mar 5, 2021 @ 06:30hrs" when there is a time to show. A month outside
// 1 to 12 gives an empty text, which also keeps the index into kMonths in range.
QString CRptDataGroup::FormatDate(const kv::DbTimestamp& ts) const {
    if (ts.month < 1 || ts.month > 12)
        return {};
    const QString month = QString::fromLatin1(kMonths[ts.month]);
    // 0 and 99 both count as no time in either part, so a timestamp of exactly 00:00 prints as the
    // date alone.
    if ((ts.hour != 0 && ts.hour != 99) || (ts.minute != 0 && ts.minute != 99))
        return QStringLiteral("%1 %2, %3 @ %4:%5hrs")
            .arg(month)
            .arg(ts.day)
            .arg(ts.year)
            .arg(ts.hour, 2, 10, QLatin1Char('0'))
            .arg(ts.minute, 2, 10, QLatin1Char('0'));
    return QStringLiteral("%1 %2, %3").arg(month).arg(ts.day).arg(ts.year);
}

// An empty value prints empty, not as a unit alone.
QString CRptDataGroup::Interval(const CNumberText& top, const CNumberText& base) const {
    // The dash is written in any case: with no base the text ends in " - ", and with neither depth
    // it is only the dash.
    return Depth(top) + QStringLiteral(" - ") + Depth(base);
}

// Uses the number's text as stored, while Depth2() rewrites the value with two decimals: a stored
// 1234.5 prints as "1234.5 m" here and as "1234.50 m" there.
QString CRptDataGroup::Depth(const CNumberText& n) const {
    return n.m_strText.isEmpty() ? QString() : n.m_strText + m_strDepthSuffix;
}

QString CRptDataGroup::Hours(const CNumberText& n) {
    return n.IsNull() ? QString() : n.m_strText + QStringLiteral(" hrs");
}

// The null test must come first, because the value is read without its text and a null would
// otherwise print as a number.
QString CRptDataGroup::Depth2(const CNumberText& n) const {
    return n.IsNull() ? QString() : Depth(CNumberText(n.m_dValue, 2));
}

QString CRptDataGroup::Interval2(const CNumberText& top, const CNumberText& base) const {
    return Depth2(top) + QStringLiteral(" - ") + Depth2(base);
}

// Only the first ten characters are read, so a day followed by a time is accepted too. No result
// means there is no report day, which switches off the day tests that rely on this method.
std::optional<QDate> CRptDataGroup::ReportDate() const {
    const QDate day = QDate::fromString(m_strReportDay.trimmed().left(10), QStringLiteral("yyyy-MM-dd"));
    if (!day.isValid())
        return std::nullopt;
    return day;
}

// True only for a later calendar day; the time of day does not count. For the report day
// 2021-03-05, a timestamp of 2021-03-05 18:00 gives false and 2021-03-06 gives true. Without a
// report day or a timestamp the answer is false, so callers keep the row or the value.
bool CRptDataGroup::AfterReportDay(const kv::DbTimestamp& ts) const {
    const std::optional<QDate> day = ReportDate();
    if (!day || ts.isNull())
        return false;
    // Tuples compare year first, then month, then day, which is the order of the calendar.
    return std::tuple(int(ts.year), int(ts.month), int(ts.day)) > std::tuple(day->year(), day->month(), day->day());
}

// Puts separators into a 16-character identifier that begins with 1: "100010203304W500" becomes
// "100/01-02-033-04W5/0". The character at index 14 is left out of the result. Any other
// identifier is returned unchanged, in its own case.
QString SurveyNotationUwi(const QString& uwi) {
    const QString u = uwi.toUpper();
    if (u.size() != 16 || !u.startsWith(QLatin1Char('1')))
        return uwi;
    return u.mid(0, 3) + QLatin1Char('/') + u.mid(3, 2) + QLatin1Char('-') + u.mid(5, 2) +
           QLatin1Char('-') + u.mid(7, 3) + QLatin1Char('-') + u.mid(10, 4) + QLatin1Char('/') +
           u.mid(15, 1);
}

namespace {

// The well's kelly-bushing elevation with two decimals; empty when unknown.
CNumberText WellKb(CDynaDatabase* db, const QString& uwi) {
    // A database error, a missing well and a null elevation all end in the same empty number,
    // without a message. Callers must test IsNull() before they subtract from it.
    try {
        CWellSet well(db);
        well.m_filter = QStringLiteral("UWI = ") + kv::sqlQuote(uwi);
        if (well.Open(CDynaRecordset::snapshot) && !well.IsEOF() && !well.m_KB_ELEV.IsNull())
            return CNumberText(well.m_KB_ELEV.m_dValue, 2);
    } catch (const kv::DbError&) {
    }
    return {};
}

// The well's header data, from a single table. Names are compared exactly, so a field name must be
// given in lower case; an unknown one prints empty.
class CRptWellSet : public CRptDataGroup {
public:
    // No sort is needed, as the filter on UWI picks out the one well.
    bool Open() override { return OpenSet(m_set, {}); }
    QString GetFieldText(const QString& f) override {
        if (m_bNoRows)
            return {};
        const CWellSet& s = m_set;
        const QString& sfx = m_strDepthSuffix;
        if (f == u"operator") return s.m_OPERATOR;
        if (f == u"uwi") return m_bFormatUwi ? SurveyNotationUwi(s.m_UWI) : s.m_UWI;
        if (f == u"well name") return s.m_WELL_NAME;
        if (f == u"well status") return s.m_WELL_STATUS;
        if (f == u"ground") return Depth(s.m_GROUND_ELEV);
        if (f == u"location") return s.m_SHORT_NAME;
        if (f == u"surface_location") return s.m_SURFACE_LOCATION;
        if (f == u"pool") return s.m_FIELD_POOL_WILDCAT;
        if (f == u"field") return s.m_ASSIGNED_FIELD;
        if (f == u"province" || f == u"state") return s.m_PROVINCE_STATE;
        if (f == u"country") return s.m_COUNTRY;
        if (f == u"county") return s.m_COUNTY;
        if (f == u"reference") return s.m_ELEVATION_REF;
        // The sign is put in front here: a cut of 1.5 prints as "-1.5 m" and a fill of 1.5 as
        // "+1.5 m". When both are stored, the cut is the one printed.
        if (f == u"cut fill") {
            if (!s.m_CUT.m_strText.isEmpty())
                return QLatin1Char('-') + s.m_CUT.m_strText + sfx;
            if (!s.m_FILL.m_strText.isEmpty())
                return QLatin1Char('+') + s.m_FILL.m_strText + sfx;
            return {};
        }
        if (f == u"kb to ground") return Depth(s.m_KB_TO_GROUND);
        if (f == u"kb") return Depth(s.m_KB_ELEV);
        if (f == u"casing flange") return Depth(s.m_CASING_FLANGE_ELEV);
        if (f == u"surface ns") return s.m_SURFACE_NS;
        if (f == u"surface ew") return s.m_SURFACE_EW;
        if (f == u"bottom hole ns") return s.m_BASE_NS;
        if (f == u"bottom hole ew") return s.m_BASE_EW;
        if (f == u"surface longitude") return s.m_SURFACE_LONGITUDE;
        if (f == u"surface latitude") return s.m_SURFACE_LATITUDE;
        if (f == u"bottom longitude") return s.m_BASE_LONGITUDE;
        if (f == u"bottom latitude") return s.m_BASE_LATITUDE;
        if (f == u"well type") return s.m_HOLE_DIRECTION;
        // A morning report's page knows the TD, the depths measured at it
        // and the rig release only from their day on.
        static const char* const kAtTd[] = {"td date",  "tally md",  "tally tvd", "slm md",    "strap md",
                                            "slm tvd",  "strap tvd", "logger md", "logger tvd"};
        // These two tests must stay above the plain returns below, or the values would be handed
        // out first. With a final drill date of March 10, the page of March 8 leaves all nine
        // fields empty, and that of March 10 fills them. Without a report day nothing is held
        // back.
        for (const char* name : kAtTd)
            if (f == QLatin1String(name) && AfterReportDay(s.m_FINAL_DRILL_DATE))
                return {};
        if (f == u"rig release date" && AfterReportDay(s.m_RIG_RELEASE_DATE))
            return {};
        if (f == u"spud date") return FormatDate(s.m_SPUD_DATE);
        if (f == u"td date") return FormatDate(s.m_FINAL_DRILL_DATE);
        if (f == u"rig release date") return FormatDate(s.m_RIG_RELEASE_DATE);
        if (f == u"contractor") return s.m_AGENT;
        if (f == u"tally md") return Depth(s.m_DRILL_TOTAL_DEPTH);
        if (f == u"tally tvd") return Depth(s.m_TVD_DEPTH);
        // Both spellings, "slm" and "strap", read the same field; a name added here needs its
        // entry in kAtTd too if it is measured at TD.
        if (f == u"slm md" || f == u"strap md") return Depth(s.m_STEEL_LINE_DEPTH);
        if (f == u"slm tvd" || f == u"strap tvd") return Depth(s.m_STEEL_LINE_TVD);
        if (f == u"logger md") return Depth(s.m_LOGGER_DEPTH);
        if (f == u"logger tvd") return Depth(s.m_LOGGER_TVD);
        if (f == u"remark") return s.m_REMARK;
        if (f == u"icp lat") return s.m_ICP_LATITUDE;
        if (f == u"icp long") return s.m_ICP_LONGITUDE;
        if (f == u"icp ns") return s.m_ICP_NS;
        if (f == u"icp ew") return s.m_ICP_EW;
        if (f == u"utm n") return s.m_UTM_NORTH.m_strText;
        if (f == u"utm e") return s.m_UTM_EAST.m_strText;
        if (f == u"lic") return s.m_WELL_NO;
        if (f == u"licensee") return s.m_LICENSEE;
        return {};
    }

private:
    // OpenSet() keeps a pointer to this member, so the set has to live as long as the group does.
    CWellSet m_set;
};

// The work schedule, one row for each entry. The day is tested in code by RowOfTheDay(), which
// OpenSet() and MoveNext() call on the row they stand on; entries without a start date are
// therefore kept.
class CRptWorkScheduleSet : public CRptDataGroup {
public:
    bool Open() override { return OpenSet(m_set, QStringLiteral("TOP_DEPTH")); }
    // A report day's page lists the work begun by that day.
    bool RowOfTheDay() override { return !AfterReportDay(m_set.m_START_DATE); }
    QString GetFieldText(const QString& f) override {
        if (m_bNoRows)
            return {};
        const auto& s = m_set;
        if (f == u"contractor") return s.m_CONTRACTOR;
        if (f == u"geologist") return s.m_WORKER;
        if (f == u"top") return Depth(s.m_TOP_DEPTH);
        if (f == u"base") return Depth(s.m_BASE_DEPTH);
        if (f == u"interval") return Interval(s.m_TOP_DEPTH, s.m_BASE_DEPTH);
        if (f == u"start date") return FormatDate(s.m_START_DATE);
        if (f == u"end date") return FormatDate(s.m_END_DATE);
        // The dash is kept for work with no end date, which prints as "Mar 5, 2021 - ".
        if (f == u"date range")
            return FormatDate(s.m_START_DATE) + QStringLiteral(" - ") + FormatDate(s.m_END_DATE);
        if (f == u"remark") return s.m_REMARK;
        return {};
    }

private:
    CWorkScheduleSet m_set;
};

class CRptMudSet : public CRptDataGroup {
public:
    // A report day's page lists the fluids of the hole drilled by then: an
    // interval that begins below the day's depth is a later day's.
    bool Open() override {
        // Cleared first, because a depth left from an earlier Open() would limit the rows of
        // another well or day.
        m_dayDepth.reset();
        // The depth is looked up only when there is a day to look for and OpenSet() would have a
        // well and a database to work with.
        if (ReportDate() && m_pDatabase && !m_strUwi.isEmpty()) {
            try {
                // The day as the morning report's own group reads it.
                const auto rows = m_pDatabase->selectTexts(
                    QStringLiteral("SELECT MAX(REPORT_DEPTH) FROM KV_MORNING_REPORT WHERE UWI = ? AND REPORT_DATE = ") +
                        kv::sqlQuote(m_strReportDay),
                    {m_strUwi});
                bool ok = false;
                // A day without a report gives no number, so ok stays false and no depth is set.
                // RowOfTheDay() then lets all fluids through, instead of comparing them with a
                // depth of 0 and dropping them.
                const double depth = rows.empty() ? 0.0 : rows.front().value(0).toDouble(&ok);
                if (ok)
                    m_dayDepth = depth;
            } catch (const kv::DbError& e) {
                // OpenSet() is not reached on this path, so the mark for no rows has to be set
                // here.
                m_bNoRows = true;
                kv::ui().messageBox(e.text(), {}, kv::mb::IconError);
                return false;
            }
        }
        return OpenSet(m_set, QStringLiteral("TOP_DEPTH"));
    }
    // With a day's depth of 1500, a fluid from 1200 is listed and one from 1500 is not, since it
    // starts only where that day ended. A fluid with no top depth is always listed.
    bool RowOfTheDay() override {
        return !m_dayDepth || m_set.m_TOP_DEPTH.IsNull() || m_set.m_TOP_DEPTH.m_dValue < *m_dayDepth;
    }
    QString GetFieldText(const QString& f) override {
        if (m_bNoRows)
            return {};
        const auto& s = m_set;
        if (f == u"fluid type") return s.m_NAME;
        if (f == u"top") return Depth(s.m_TOP_DEPTH);
        if (f == u"base") return Depth(s.m_BASE_DEPTH);
        if (f == u"interval") return Interval(s.m_TOP_DEPTH, s.m_BASE_DEPTH);
        return {};
    }

private:
    CMudTypeSet m_set;
    std::optional<double> m_dayDepth; // the report day's depth
};

// The formation tops. Fields come straight from the row except for "subsea", which SubSea() works
// out from the well's elevation and the best top available.
class CRptFormationSet : public CRptDataGroup {
public:
    bool Open() override {
        // The sequence number first, as the tops are ordered by hand; a top
        // without one counts as 0, and tops of one number go by depth (a
        // missing number would otherwise sort before or after all others,
        // depending on the database).
        return OpenSet(m_set, QStringLiteral("COALESCE(SEQ_NO, 0), COALESCE(SAMPLE_TOP_TVD, SAMPLE_TOP_MD, "
                                             "LOG_TOP_TVD, LOG_TOP_MD, PROGNOSIS_TOP_TVD)"));
    }
    QString GetFieldText(const QString& f) override {
        if (m_bNoRows)
            return {};
        const auto& s = m_set;
        if (f == u"era") return s.m_ERA;
        if (f == u"series") return s.m_SERIES;
        if (f == u"period") return s.m_PERIOD;
        if (f == u"stage") return s.m_STAGE;
        if (f == u"age") return s.m_AGE.m_strText;
        if (f == u"group") return s.m_FORMATION_GROUP;
        if (f == u"member") return s.m_MEMBER;
        if (f == u"formation") return s.m_FORMATION;
        if (f == u"boundary") return s.m_BOUNDARY_TYPE;
        if (f == u"fault") return s.m_FAULT_TYPE;
        if (f == u"thickness") return Depth2(s.m_THICKNESS);
        if (f == u"prognosis top") return Depth2(s.m_PROGNOSIS_TOP_TVD);
        if (f == u"sample top") return Depth2(s.m_SAMPLE_TOP_MD);
        if (f == u"sample top tvd") return Depth2(s.m_SAMPLE_TOP_TVD);
        if (f == u"log top") return Depth2(s.m_LOG_TOP_MD);
        if (f == u"log top tvd") return Depth2(s.m_LOG_TOP_TVD);
        if (f == u"subsea") return SubSea();
        return {};
    }

    // Set once SubSea() has asked for the elevation, so a table of many tops queries the well only
    // once. It is set for an unknown elevation as well, which would otherwise be looked up again
    // for each row.
    bool m_bKbRead = false;
    CNumberText m_kb;
    CNumberText m_subsea;

private:
    QString SubSea() {
        if (!m_bKbRead) {
            m_bKbRead = true;
            m_kb = WellKb(m_pDatabase, m_set.m_UWI);
        }
        if (m_kb.IsNull())
            return {};
        // The order is the order of preference: a log top before a sample top before the
        // prognosis, and within the first two the vertical depth before the measured one. The
        // first that is not null decides.
        const CNumberText* tops[] = {&m_set.m_LOG_TOP_TVD, &m_set.m_LOG_TOP_MD, &m_set.m_SAMPLE_TOP_TVD,
                                     &m_set.m_SAMPLE_TOP_MD, &m_set.m_PROGNOSIS_TOP_TVD};
        for (const CNumberText* t : tops) {
            if (!t->IsNull()) {
                // Elevation less depth, so a top below sea level is negative: an elevation of
                // 850.25 and a top at 1200 give -349.75.
                m_subsea = CNumberText(m_kb.m_dValue - t->m_dValue, 2);
                return m_subsea.m_strText + m_strDepthSuffix;
            }
        }
        return {};
    }
    CFormationSet m_set;
};

// The casing strings. The day's limit is worked out in a first pass over the well's strings, and
// their IDs then go into the filter of the set that is printed, so this group needs no
// RowOfTheDay() of its own.
class CRptCasingSet : public CRptDataGroup {
public:
    // A report day's page lists the strings landed by that day (and those
    // of no date, which no day can place).
    bool Open() override {
        // Stays empty without a valid report day, and OpenSet() then reads all strings of the
        // well.
        QString extra;
        if (ReportDate() && m_pDatabase && !m_strUwi.isEmpty()) {
            QStringList ids;
            try {
                CCasingStringSet all(m_pDatabase);
                all.setConnection(m_pDatabase);
                all.m_filter = QStringLiteral("UWI = ") + kv::sqlQuote(m_strUwi);
                // A string without a casing date passes, because AfterReportDay() is false for a
                // null date. One without an ID cannot be named in the list and is left out.
                if (all.Open(CDynaRecordset::snapshot))
                    for (; !all.IsEOF(); all.MoveNext())
                        if (!all.m_ID.IsNull() && !AfterReportDay(all.m_CASING_DATE))
                            ids << kv::sqlNumber(all.m_ID.m_dValue);
            } catch (const kv::DbError& e) {
                // The printed set is not opened after this error, so the group is marked as having
                // no rows here.
                m_bNoRows = true;
                kv::ui().messageBox(e.text(), {}, kv::mb::IconError);
                return false;
            }
            // An empty "IN ()" is not valid in standard SQL. When no string was landed by the day,
            // a condition that is never true takes its place, so the query runs and finds no rows.
            extra = ids.isEmpty() ? QStringLiteral(" AND 1 = 0")
                                  : QStringLiteral(" AND ID IN (") + ids.join(QStringLiteral(", ")) + u')';
        }
        return OpenSet(m_set, QStringLiteral("ID"), extra);
    }
    QString GetFieldText(const QString& f) override {
        if (m_bNoRows)
            return {};
        const auto& s = m_set;
        // Sizes have units of their own, millimetres or inches, and must not go through Depth(),
        // which would add metres or feet.
        const QString size = m_strUnits == u"M" ? QStringLiteral(" mm") : QStringLiteral(" in");
        if (f == u"type") return s.m_OBJ_TYPE;
        // An empty size prints empty, not as a unit alone.
        if (f == u"hole size") return s.m_HOLE_SIZE.IsNull() ? QString() : s.m_HOLE_SIZE.m_strText + size;
        if (f == u"casing size") return s.m_CASING_SIZE.IsNull() ? QString() : s.m_CASING_SIZE.m_strText + size;
        if (f == u"landed") return Depth(s.m_LANDED_DEPTH);
        if (f == u"joints") return s.m_JOINTS;
        if (f == u"total joints") return s.m_JOINT_TOTAL.m_strText;
        if (f == u"casing date") return FormatDate(s.m_CASING_DATE);
        if (f == u"plug down date") return FormatDate(s.m_PLUG_DOWN_DATE);
        if (f == u"cement remark") return s.m_CEMENT_REMARK;
        if (f == u"remark") return s.m_REMARK;
        return {};
    }

private:
    CCasingStringSet m_set;
};

class CRptWellLoggingSet : public CRptDataGroup {
public:
    // Runs are numbered within a job, so the job comes first in the sort.
    bool Open() override { return OpenSet(m_set, QStringLiteral("JOB_ID,RUN_NO")); }
    QString GetFieldText(const QString& name) override {
        if (m_bNoRows)
            return {};
        const auto& s = m_set;
        // This group accepts field names in any case; the names compared below must therefore be
        // written in lower case.
        const QString f = name.toLower();
        if (f == u"tool type") {
            // Trimmed in a copy, so the row keeps its text. Only line breaks at the end are
            // removed; those between tools stay and keep the tools on separate lines.
            QString t = s.m_LOGGING_TOOLS;
            while (t.endsWith(QLatin1Char('\r')) || t.endsWith(QLatin1Char('\n')))
                t.chop(1);
            return t;
        }
        if (f == u"job no") return s.m_JOB_ID;
        if (f == u"run no") return s.m_RUN_NO.m_strText;
        if (f == u"date") return FormatDate(s.m_ON_BOTTOM_DATE);
        if (f == u"temp" && s.m_RM_BH_TEMP.IsNull())
            return {}; // no unit alone
        // The degree unit follows the depth suffix: metres go with Celsius, anything else with
        // Fahrenheit.
        if (f == u"temp")
            return s.m_RM_BH_TEMP.m_strText + QStringLiteral(" \u00B0") +
                   (m_strDepthSuffix.compare(u" m", Qt::CaseInsensitive) == 0 ? QStringLiteral("C")
                                                                              : QStringLiteral("F"));
        return {};
    }

private:
    CWirelineTripSet m_set;
};

// The morning report's groups show one report day: the given one, or the
// well's latest.
QString ReportDay(const QString& uwi, const QString& day) {
    // Both forms begin with " AND " because OpenSet() appends them to its filter on the well. The
    // day is compared as given, so it must have the form in which the database keeps REPORT_DATE.
    if (!day.isEmpty())
        return QStringLiteral(" AND REPORT_DATE = ") + kv::sqlQuote(day);
    // The latest day is taken from the morning reports even when the filter is used on another
    // table. For a well with no morning report the inner query gives null, which equals nothing,
    // so no rows are found.
    return QStringLiteral(" AND REPORT_DATE = (SELECT MAX(REPORT_DATE) FROM KV_MORNING_REPORT WHERE UWI = ") +
           kv::sqlQuote(uwi) + QLatin1Char(')');
}

// A report time as the form keeps it (hours and minutes as one number,
// "600" or "1430") written "06:00hrs"; any other text as it is.
QString ReportTime(const QString& stored) {
    const QString t = stored.trimmed();
    // The last two digits are the minutes and the one or two before them the hour, so "600" splits
    // into 6 and 00. A decimal part of zeros, as in "1430.0", is dropped.
    static const QRegularExpression hhmm(QStringLiteral("^(\\d{1,2})(\\d{2})(\\.0*)?$"));
    const QRegularExpressionMatch m = hhmm.match(t);
    // "2530" has the right form but no such hour, and "45" has too few digits; both are returned
    // as they are.
    if (m.hasMatch() && m.captured(1).toInt() < 24 && m.captured(2).toInt() < 60)
        return QStringLiteral("%1:%2hrs").arg(m.captured(1).toInt(), 2, 10, QLatin1Char('0')).arg(m.captured(2));
    return t;
}

// A text of several lines on one printed line.
QString OneLine(QString text) {
    // The pair must be replaced before its single characters, or a "\r\n" would leave two
    // separators.
    text.replace(QStringLiteral("\r\n"), QStringLiteral("; "));
    text.replace(QLatin1Char('\n'), QStringLiteral("; "));
    text.replace(QLatin1Char('\r'), QStringLiteral("; "));
    return text.trimmed();
}

// The morning report itself. Some fields are derived: the date takes in the report's time, "ssl"
// needs the well's elevation, and "progress" can fall back on an earlier report.
class CRptMorningReportSet : public CRptDataGroup {
public:
    // The newest report comes first, so with no day given the first row is the latest one and no
    // filter is needed. Of several reports on one day the deepest leads.
    bool Open() override {
        return OpenSet(m_set, QStringLiteral("REPORT_DATE DESC, REPORT_DEPTH DESC"),
                       m_strReportDay.isEmpty() ? QString() : ReportDay(m_strUwi, m_strReportDay));
    }
    QString GetFieldText(const QString& f) override {
        if (m_bNoRows)
            return {};
        const auto& s = m_set;
        if (f == u"report date") {
            // The day and the report's own time ("600" or "0600" is 06:00).
            const QString date = FormatDate(s.m_REPORT_DATE);
            const QString time = ReportTime(s.m_REPORT_TIME.m_strText);
            // The time is added only if both parts exist and FormatDate() has not already written
            // one, which the "@" shows; otherwise the date would carry two times.
            return date.isEmpty() || time.isEmpty() || date.contains(u'@') ? date
                                                                           : date + QStringLiteral(" @ ") + time;
        }
        if (f == u"depth") return Depth2(s.m_REPORT_DEPTH);
        if (f == u"tvd") return Depth2(s.m_TVD_MORNING_DEPTH);
        if (f == u"ssl") {
            // As the form shows it: the kelly bushing less the TVD.
            const CNumberText kb = WellKb(m_pDatabase, m_strUwi);
            // Both values must be known, as a null counted as 0 would print a false elevation. An
            // elevation of 850 and a TVD of 1200 give -350.00.
            return kb.IsNull() || s.m_TVD_MORNING_DEPTH.IsNull()
                       ? QString()
                       : Depth2(CNumberText(kb.m_dValue - s.m_TVD_MORNING_DEPTH.m_dValue, 2));
        }
        if (f == u"time") return s.m_REPORT_TIME.m_strText;
        // A stored progress is used even when it is 0; only a null one is worked out from the
        // reports.
        if (f == u"progress") return s.m_PROGRESS.IsNull() ? Progress() : Depth(s.m_PROGRESS);
        if (f == u"hours") return Hours(s.m_DRILLING_HOURS);
        if (f == u"formation") return s.m_FORMATION;
        if (f == u"daily cost") return s.m_DAILY_COST.m_strText;
        if (f == u"accumulated cost") return s.m_ACCUML_COST.m_strText;
        if (f == u"status") return OneLine(s.m_OPERATIONAL_STATUS);
        if (f == u"summary") return OneLine(s.m_OPERATIONAL_SUMMARY);
        if (f == u"remark") return OneLine(s.m_REMARK);
        return {};
    }

private:
    // Without a stored progress: the depth gained since the report of the
    // day before (none for the first report).
    QString Progress() {
        // The reports are read through a set of their own, as moving m_set would change the row
        // being printed.
        const auto& day = m_set;
        if (day.m_REPORT_DEPTH.IsNull() || day.m_REPORT_DATE.isNull())
            return {};
        // The time is dropped, so that another report of the same day does not count as an earlier
        // one.
        auto dayOf = [](const kv::DbTimestamp& t) { return std::tuple(t.year, t.month, t.day); };
        try {
            CMorningReportSet before(m_pDatabase);
            before.setConnection(m_pDatabase);
            before.m_filter = QStringLiteral("UWI = ") + kv::sqlQuote(m_strUwi);
            // Newest and deepest first, so the first row of an earlier day that has a depth is the
            // one to subtract. It need not be the day just before: with 1500 on the 5th, nothing
            // on the 4th and 1420 on the 3rd, the result is 80.
            before.m_sort = QStringLiteral("REPORT_DATE DESC, REPORT_DEPTH DESC");
            if (!before.Open(CDynaRecordset::snapshot))
                return {};
            for (; !before.IsEOF(); before.MoveNext())
                if (!before.m_REPORT_DATE.isNull() && dayOf(before.m_REPORT_DATE) < dayOf(day.m_REPORT_DATE) &&
                    !before.m_REPORT_DEPTH.IsNull())
                    return Depth(CNumberText(day.m_REPORT_DEPTH.m_dValue - before.m_REPORT_DEPTH.m_dValue, 2));
        } catch (const kv::DbError&) {
        }
        return {};
    }

    CMorningReportSet m_set;
};

// The lithology summary of one report day, from the top down. Remarks are put on one line to fit a
// table row.
class CRptLithSummarySet : public CRptDataGroup {
public:
    bool Open() override { return OpenSet(m_set, QStringLiteral("TOP_DEPTH"), ReportDay(m_strUwi, m_strReportDay)); }
    QString GetFieldText(const QString& f) override {
        if (m_bNoRows)
            return {};
        const auto& s = m_set;
        if (f == u"interval") return Interval(s.m_TOP_DEPTH, s.m_BASE_DEPTH);
        if (f == u"remark") return OneLine(s.m_REMARK);
        return {};
    }

private:
    CLithDescSummarySet m_set;
};

class CRptGasSummarySet : public CRptDataGroup {
public:
    // The same day filter as for the lithology summary, so both tables of a morning report speak
    // of the same day.
    bool Open() override { return OpenSet(m_set, QStringLiteral("TOP_DEPTH"), ReportDay(m_strUwi, m_strReportDay)); }
    QString GetFieldText(const QString& f) override {
        if (m_bNoRows)
            return {};
        const auto& s = m_set;
        // Null and 0 differ here: limits of 0 and 12 print as "0 - 12", while two nulls print
        // nothing instead of a lone dash. With one limit missing the dash stays and shows which
        // side is known.
        auto range = [](const CNumberText& lo, const CNumberText& hi) {
            if (lo.IsNull() && hi.IsNull())
                return QString();
            return lo.m_strText + QStringLiteral(" - ") + hi.m_strText;
        };
        if (f == u"interval") return Interval(s.m_TOP_DEPTH, s.m_BASE_DEPTH);
        if (f == u"tg") return range(s.m_TG_MIN, s.m_TG_MAX);
        if (f == u"c1") return range(s.m_C1_MIN, s.m_C1_MAX);
        if (f == u"c2") return range(s.m_C2_MIN, s.m_C2_MAX);
        if (f == u"c3") return range(s.m_C3_MIN, s.m_C3_MAX);
        if (f == u"ic4") return range(s.m_IC4_MIN, s.m_IC4_MAX);
        if (f == u"nc4") return range(s.m_NC4_MIN, s.m_NC4_MAX);
        if (f == u"ic5") return range(s.m_IC5_MIN, s.m_IC5_MAX);
        if (f == u"nc5") return range(s.m_NC5_MIN, s.m_NC5_MAX);
        if (f == u"remark") return OneLine(s.m_REMARK);
        return {};
    }

private:
    CGasSummarySet m_set;
};

// The well-end report's drilling record: the bits run, the survey stations,
// the dip readings and a line for each report day.
class CRptBitSet : public CRptDataGroup {
public:
    // In the order in which the bits went into the hole; the bit number only decides between bits
    // that start at one depth.
    bool Open() override { return OpenSet(m_set, QStringLiteral("DEPTH_IN, BIT_NO")); }
    QString GetFieldText(const QString& f) override {
        if (m_bNoRows)
            return {};
        const auto& s = m_set;
        if (f == u"bit no") return s.m_BIT_NO;
        // The unit comes from m_strUnits and not from the depth suffix, since a bit is measured in
        // millimetres or inches.
        if (f == u"bit size")
            return s.m_BIT_SIZE.IsNull() ? QString()
                                          : s.m_BIT_SIZE.m_strText + (m_strUnits == u"M" ? QStringLiteral(" mm")
                                                                                         : QStringLiteral(" in"));
        if (f == u"make") return s.m_MAKE;
        if (f == u"bit type") return s.m_BIT_TYPE;
        if (f == u"interval") return Interval2(s.m_DEPTH_IN, s.m_DEPTH_OUT);
        if (f == u"hours") return Hours(s.m_ROTATING_HOURS);
        return {};
    }

private:
    CBitRecordSet m_set;
};

class CRptSurveySet : public CRptDataGroup {
public:
    // The stations as surveyed; the master group "SYSTEM" (a computed copy of
    // them) only for a well that has no other.
    bool Open() override {
        // The inner query asks if the well has even one station outside "SYSTEM"; if so, all
        // "SYSTEM" rows drop out, else they are all kept. It names the well again because the
        // filter added by OpenSet() does not reach inside it. The sort keeps each survey's
        // stations together, by depth.
        return OpenSet(m_set, QStringLiteral("DIR_SURVEY_ID, MEASURED_DEPTH"),
                       QStringLiteral(" AND (DIR_SURVEY_ID <> 'SYSTEM' OR NOT EXISTS (SELECT 1 FROM "
                                      "KV_DIRECTIONAL_SURVEY_POINT o WHERE o.UWI = ") +
                           kv::sqlQuote(m_strUwi) + QStringLiteral(" AND o.DIR_SURVEY_ID <> 'SYSTEM'))"));
    }
    QString GetFieldText(const QString& f) override {
        if (m_bNoRows)
            return {};
        const auto& s = m_set;
        if (f == u"survey") return s.m_DIR_SURVEY_ID;
        if (f == u"md") return Depth2(s.m_MEASURED_DEPTH);
        if (f == u"tvd") return Depth2(s.m_TV_DEPTH);
        // Angles are printed as stored, with no unit added.
        if (f == u"inclination") return s.m_DEVIATION_ANGLE.m_strText;
        if (f == u"azimuth") return s.m_DEVIATION_AZIMUTH.m_strText;
        return {};
    }

private:
    CDirSurveyPointSet m_set;
};

class CRptDipSet : public CRptDataGroup {
public:
    // Readings are kept together by group and run downwards within each.
    bool Open() override { return OpenSet(m_set, QStringLiteral("GROUP_ID, DEPTH")); }
    QString GetFieldText(const QString& f) override {
        if (m_bNoRows)
            return {};
        const auto& s = m_set;
        if (f == u"group") return s.m_GROUP_ID;
        if (f == u"depth") return Depth2(s.m_DEPTH);
        if (f == u"dip") return s.m_DIP.m_strText;
        if (f == u"azimuth") return s.m_AZIM.m_strText;
        return {};
    }

private:
    CDipMeterSet m_set;
};

// One line for each report of the well, for the well-end report. It reads the same kind of set as
// the morning report but adds no day filter, and sorts from the oldest report on.
class CRptDailySet : public CRptDataGroup {
public:
    bool Open() override { return OpenSet(m_set, QStringLiteral("REPORT_DATE, REPORT_DEPTH")); }
    QString GetFieldText(const QString& f) override {
        if (m_bNoRows)
            return {};
        const auto& s = m_set;
        if (f == u"report date") return FormatDate(s.m_REPORT_DATE);
        if (f == u"depth") return Depth2(s.m_REPORT_DEPTH);
        // Line breaks in the summary would break the table's single row, so they become "; ".
        if (f == u"summary") return OneLine(s.m_OPERATIONAL_SUMMARY);
        return {};
    }

private:
    CMorningReportSet m_set;
};

} // namespace

// Creates the group for a name, which must match exactly and in lower case. The caller owns the
// object and has to give it the database, the well, the units and any report day before it calls
// Open().
std::unique_ptr<CRptDataGroup> MakeReportDataGroup(const QString& name) {
    if (name == u"morning") return std::make_unique<CRptMorningReportSet>();
    if (name == u"lithology summary") return std::make_unique<CRptLithSummarySet>();
    if (name == u"gas summary") return std::make_unique<CRptGasSummarySet>();
    if (name == u"well") return std::make_unique<CRptWellSet>();
    if (name == u"work") return std::make_unique<CRptWorkScheduleSet>();
    if (name == u"mud") return std::make_unique<CRptMudSet>();
    if (name == u"formation") return std::make_unique<CRptFormationSet>();
    if (name == u"casing") return std::make_unique<CRptCasingSet>();
    if (name == u"wireline") return std::make_unique<CRptWellLoggingSet>();
    if (name == u"bits") return std::make_unique<CRptBitSet>();
    if (name == u"survey") return std::make_unique<CRptSurveySet>();
    if (name == u"dips") return std::make_unique<CRptDipSet>();
    if (name == u"daily") return std::make_unique<CRptDailySet>();
    // An unknown name gives a null pointer, which the caller must test for.
    return nullptr;
}
