#pragma once
// The exit dialog and the backup folder chooser of the application.
#include "platform/dialog.h"

// "Exit System": ends with 10211 (Start Backup), IdOk (Exit without Backup)
// or IdCancel.
class CExitDlg : public kv::Dialog {
public:
    enum { IDC_START_BACKUP = 10211 };
    explicit CExitDlg(QWidget* parent = nullptr);
    bool onInitDialog() override;
    bool onCommand(int id, kv::Notify code) override;
};

// "Backup To": the home directory's BACKUP folder, or another folder chosen
// with the folder chooser. Choosing an entry creates the folder and ends the
// dialog with IdOk; m_strFolder holds it.
class CBackupToDlg : public kv::Dialog {
public:
    enum { IDC_FOLDERS = 10495 };
    explicit CBackupToDlg(QWidget* parent = nullptr);
    bool onInitDialog() override;
    bool onCommand(int id, kv::Notify code) override;
    QString m_strFolder;

private:
    QString m_strHome;
};

// The backup file of a day: folder, "/", YYMMDD and the two-digit number, ".exp".
QString BackupFileName(const QString& folder, const QString& date, unsigned sequence);
