#pragma once
// File > New: creates a log (a project row) for a new or an existing well,
// with the configuration, tracks and layers of a chosen log format copied
// into it. Everything Create writes lands in one transaction: a failure
// leaves no well, project or configuration behind.
#include "platform/dialog.h"
#include "schema/project_sets.h"

#include <functional>

class CDynaDatabase;

class CNewLogDlg : public kv::Dialog {
public:
    enum : int {
        IDD = 10420,
        IdUwiButton = 1104,
        IdWellList = 1038,
        IdUwi = 1041,
        IdName = 1061,
        IdLogFormat = 10480,
        IdFormat = 10481,
        IdLogType = 10483,
        IdComments = 10485,
        IdStartDepth = 10410,
        IdUnits = 1006,
        IdFacies = 11241,
        IdCreate = 10482,
    };

    explicit CNewLogDlg(QWidget* parent = nullptr);
    ~CNewLogDlg() override;

    QString m_strName;
    QString m_strUWI;
    QString m_strFormat;
    QString m_strUnits = QStringLiteral("Metric");
    double m_dStartDepth = 0;
    QString m_strLogType;
    int m_bFacies = 0;

    CDynaDatabase* m_pDatabase = nullptr;
    // After IdOk: positioned on the new project row; the caller takes it over.
    CProjectSet m_projectSet;
    QString m_strDbUnits; // "M" or "I"
    QString m_strSurveySystem;
    bool m_bCorrelational = false;

    // The UWI entry behind "UWI / API:": gets the current UWI, sets the UWI and
    // the chosen survey system; false when cancelled. Without one the button
    // runs the UWI / API format dialog.
    std::function<bool(QString& uwi, QString& surveySystem)> m_uwiEntry;

    void doDataExchange(kv::DataExchange& dx) override;
    bool onInitDialog() override;
    bool onCommand(int id, kv::Notify code) override;

    void OnUWIButton();
    void OnWellList();
    void OnLogFormat();
    void OnCreateLog();
    // The choice of a log format, as the pick list hands it over.
    void ChooseFormat(const QString& id, const QString& objType, const QString& remark);

private:
    // Writes well, project, structure, fonts and start depth; throws
    // kv::DbError, false when the structure copy failed (shown by the copier).
    // `leftovers`: the rows a deleted log of the name left go first.
    bool WriteLog(bool newWell, bool leftovers = false);
};
