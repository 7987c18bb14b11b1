#pragma once
#include <utility>
#include <vector>
// Global Data Shift: moves the chosen data kinds of one well that lie below a
// depth, or inside one interval, to a new top depth.
//
//   CGlobalDataShiftDlg dlg(parent);
//   dlg.m_strUWI = uwi;            // the log's well
//   dlg.m_pDatabase = db;          // the document's connection
//   dlg.m_strDialect = dialect;    // the application's dialect name
//   dlg.m_runBackup = [] { ... };  // the application's backup
//   if (dlg.doModal() == kv::IdOk) doc.RefreshData(dlg.m_nReloadFlags);
//
// The list holds the data kinds and, below an expanded kind (double click),
// its group entries: three blanks and a curve, detailed-lithology or
// annotation group ID. A run goes through the list in order and runs the rule
// of every selected kind (an expanded kind only through its selected groups).
#include "forms/dips_dlg.h"
#include "platform/dialog.h"

#include <QString>

#include <cstdint>
#include <functional>

class CDynaDatabase;

class CGlobalDataShiftDlg : public kv::Dialog {
public:
    enum : int {
        IDD = 10103,
        IdWellName = 10357,
        IdUwi = 1041,
        IdDataGroups = 10350,
        IdSelectAll = 10358,
        IdSelectNone = 10359,
        IdTopDepthMode = 10355,
        IdTopDepth = 10356,
        IdIntervalMode = 10354,
        IdIntervalTop = 1760,
        IdIntervalBase = 1761,
        IdNewTopDepth = 10353,
    };
    explicit CGlobalDataShiftDlg(QWidget* parent = nullptr);

    QString m_strWellName;
    QString m_strUWI;
    double m_dTopDepth = 0;
    double m_dIntervalTop = 0;
    double m_dIntervalBase = 0;
    double m_dNewTopDepth = 0;
    int m_nShiftMode = 0; // 0 "Top Depth", 1 "Interval"
    CDynaDatabase* m_pDatabase = nullptr;
    QString m_strDialect;
    // The kinds' reload flags of the last run, for the caller's reload.
    std::uint32_t m_nReloadFlags = 0;
    // Runs the application's backup; unset, the backup is not available.
    std::function<void()> m_runBackup;
    // The well's MD and TVD as they stand before the shift (formation dips
    // apply from a TVD); unset: a vertical well.
    WellDepthConversion m_depths;
    // Rows moved by the last run, per chosen entry in list order.
    std::vector<std::pair<QString, long long>> m_movedRows;
    // The closing summary of a run: rows per entry and what the shift leaves alone.
    static QString ShiftSummary(const std::vector<std::pair<QString, long long>>& moved);

    void doDataExchange(kv::DataExchange& dx) override;
    bool onInitDialog() override;
    bool onCommand(int id, kv::Notify code) override;
    void onOK() override;

    void FillDataKinds();
    void OnDblClkDataGroups();
    // Reads entry `index`: true when it names a kind to run (with its group
    // filter); kind name and filter carry over from the entries before.
    bool ParseListItem(int index, QString& kind, QString& group) const;

    // The reload flags of a list entry's kind (0 for unknown names).
    static std::uint32_t ReloadFlagsOf(const QString& kind);
    // The 37 kind names.
    static QStringList DataKindNames();

private:
    // The entry with the caret, -1 for none.
    int caretIndex() const;
    bool isGroupEntry(int index) const;
};
