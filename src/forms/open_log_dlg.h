#pragma once
// File > Open: lists the wells, the logs of the well pointed at and the
// recently opened logs, and narrows the well list by a field search, a spud
// date or a DLS / NTS location pattern. Returns the chosen log entry ("V  ",
// "H  " or "F  " and the project ID) and the UWI whose logs were listed.
//
// Every typed value reaches SQL quoted or as a parsed number.
#include "common/number_text.h"
#include "platform/dialog.h"

#include <memory>
#include <vector>

class CDynaDatabase;

// One listed well: 0 UWI, 1 STORAGE_UNITS, 2 WELL_NAME, 3 SPUD_DATE
// ("MMM DD, YYYY"), 4 PROVINCE_STATE, 5 DISTRICT, 6 COUNTRY, 7 COUNTY,
// 8 HOLE_DIRECTION, 9 GROUND_ELEV, 10 DRILL_TOTAL_DEPTH, 11 WELL_NO,
// 12 ASSIGNED_FIELD, 13 FIELD_POOL_WILDCAT, 14 WELL_STATUS.
struct OpenLogWellRow {
    QString text[15];
};

// The log entries of a well as the open-log dialogs list them: "V  " (or
// "F  " for a facies well) and the project ID, and "H  " for a horizontal log
// when "Show All Logs" is "y"; none for the system wells unless "Edit System
// Log" is "y". Throws kv::DbError.
QStringList WellLogEntries(CDynaDatabase* db, const QString& uwi);
// A system well ("SYSTEM (M)", "SYSTEM (I)") whose logs are not listed.
bool IsHiddenSystemWell(const QString& uwi);
// Fills a list of a dialog with a well's log entries, emptied first (a
// database error keeps those listed so far); false for a system well whose
// logs are not listed.
bool FillWellLogList(kv::Dialog& dlg, int listId, CDynaDatabase* db, const QString& uwi);
// The recently opened logs ("MRU1" to "MRU10" of "General"), and the entry
// last chosen ("Last MRU").
QStringList RecentLogEntries(QString* last);
// Keeps the first ten entries and the one chosen.
void SaveRecentLogEntries(const QStringList& entries, const QString& chosen);
// The recent entries of the log `oldId` ("V  oldId") name it `newId`; with an
// empty `newId` (the log was deleted) they leave the list.
void FollowRecentLogEntries(const QString& oldId, const QString& newId);

// Orders two rows by a list column (0..8) ascending or descending: negative,
// 0 for equal keys, positive.
int CompareWellRows(const OpenLogWellRow& a, const OpenLogWellRow& b, int column, bool ascending);

class COpenLogListDlg : public kv::Dialog {
public:
    enum : int {
        IDD = 10239,
        IdWellList = 10964,
        IdLogs = 10965,
        IdRecent = 10849,
        IdField = 10636,
        IdOperator = 11049,
        IdSearchText = 10967,
        IdMonth = 11050,
        IdDay = 11052,
        IdYear = 11051,
        IdSearchLabel = 11053,
        IdCaseSensitive = 11048,
        IdByField = 1068,
        IdByLocation = 11047,
        IdSearch = 10968,
        IdClearQuery = 10854,
        // DLS location
        IdDlsSystem = 1111, IdDlsLocEx = 1113, IdDlsLsd = 1112, IdDlsSec = 1114, IdDlsTwp = 1115,
        IdDlsRge = 1120, IdDlsEastWest = 1132, IdDlsMer = 1117, IdDlsOa = 1118, IdDlsEs = 1119,
        // NTS location
        IdNtsSystem = 1122, IdNtsLocEx = 1123, IdNtsQuarter = 1124, IdNtsUnit = 1125, IdNtsBlock = 1126,
        IdNtsPQuad = 1127, IdNtsLQuad = 1128, IdNtsSixteenth = 1129, IdNtsFixed = 1130, IdNtsEs = 1131,
    };

    explicit COpenLogListDlg(QWidget* parent = nullptr);
    ~COpenLogListDlg() override;

    QString m_strDialect;
    std::vector<std::unique_ptr<OpenLogWellRow>> m_aWellRows;
    CDynaDatabase* m_pDatabase = nullptr;
    bool m_bFilling = false;
    bool m_bOracle = false;

    QString m_strSearchField;
    QString m_strSearchText;
    QString m_strLogSel;
    QString m_strRecentSel;
    int m_bCaseSensitive = 0;

    // Location fields, each a number when given.
    CNumberText m_DlsLocEx, m_DlsLsd, m_DlsSec, m_DlsTwp, m_DlsRge, m_NtsSystem, m_DlsSystem;
    CNumberText m_NtsLocEx, m_NtsQuarter, m_NtsUnit, m_NtsBlock, m_NtsPQuad, m_NtsLQuad;
    CNumberText m_DlsMer, m_DlsOa, m_DlsEs, m_NtsEs, m_NtsSixteenth;
    int m_nEastWest = -1;
    int m_nSearchMode = 0;
    QString m_strYear, m_strMonth, m_strDay, m_strOperator;
    int m_nWellNameCol = 1, m_nUWICol = 1, m_nDateCol = 1, m_nTDCol = 1, m_nFieldCol = 1, m_nPoolCol = 1,
        m_nDirCol = 1, m_nProvCol = 1, m_nLicCol = 1;
    QString m_strUWI;

    void doDataExchange(kv::DataExchange& dx) override;
    bool onInitDialog() override;
    bool onCommand(int id, kv::Notify code) override;
    bool onHelpInfo() override;
    void onDestroy() override;

    void LoadWells(const QString& filter, const QString& sort);
    void RunQuery(const QString& filter);
    QString GetSearchColumn() const;
    QString GetSearchOperator() const;
    void FillLogList(const QString& uwi);
    void OnWellChanging(int index);
    void OnColumnClick(int column);
    void OnSearch();
    void OnClearQuery();
    void OnOpen();
    void ShowSearchEntry(bool text);
    void SetSearchMode(int location);
    void LoadRecentLogs();
    void SaveRecentLogs();
    void LoadColumnSettings();
    void SaveColumnSettings();

    // The WHERE texts of the three searches; false when there is nothing to
    // run (a refusal has been shown). An empty filter lists every well.
    bool BuildFieldFilter(const QString& value, QString& filter);
    bool BuildDateFilter(QString& filter);
    bool BuildLocationFilter(QString& filter);

    // The sort direction of a column click, shared by every instance.
    static bool s_bAscending;

private:
    void ListRows();
    void UpdateOpenButton();
    int listedRow(int index) const;
};
