#pragma once
// The data-transfer program's window: export a log or a well to an EXP file,
// import one, or write the backup the program asked for. Each run shows the
// progress dialog with Cancel and then its result: rows per table, what was
// skipped and why. The window ends with the program's exit code.
#include "platform/dialog.h"
#include "transfer/transfer_params.h"

#include <QStringList>

class CDynaDatabase;

class CTransferDlg : public kv::Dialog {
public:
    enum : int {
        IDD = 10136,
        IdDatabase = 1001,
        IdExport = 1002,
        IdImport = 1003,
        IdWell = 1004,
        IdLog = 1005,
        IdUpdate = 1006,
        IdFile = 1007,
        IdBrowse = 1008,
        IdResult = 1009,
        IdStart = 1010,
    };
    // `db` stays the caller's; without one (not connected) nothing can start.
    CTransferDlg(const kv::transfer::TransferParameters& params, CDynaDatabase* db, QWidget* parent = nullptr);

    bool onInitDialog() override;
    bool onCommand(int id, kv::Notify code) override;

    // Runs what the window shows (the Start button). True when it was done.
    bool Run();
    // The exit code so far: 0 after a run that was done, 1 after one that
    // failed or was cancelled, or when nothing ran.
    int ExitCode() const { return m_nExitCode; }
    const QStringList& ResultLines() const { return m_result; }

private:
    void FillWells();
    void FillLogs();
    void UpdateControls();
    void ShowResult(const QStringList& lines);
    void Browse();

    kv::transfer::TransferParameters m_params;
    CDynaDatabase* m_pDb;
    int m_nExitCode = kv::transfer::ExitNotDone;
    bool m_bRunning = false;
    QStringList m_result;
};
