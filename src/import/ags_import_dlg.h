#pragma once
// The "Import AGS data" dialog: choose a well list, import it, and read the
// problems in the box below.
#include "platform/dialog.h"

class CDynaDatabase;

class CImportAGSDataDlg : public kv::Dialog {
public:
    enum : int { IDD = 10219, IdFile = 10913, IdPath = 10914, IdImport = 5015, IdProgress = 10915, IdProblems = 10916 };
    explicit CImportAGSDataDlg(QWidget* parent = nullptr);

    CDynaDatabase* m_pDatabase = nullptr;
    QString m_strFilePath;
    QString m_strFileTitle;
    QString m_strProblems;

    void doDataExchange(kv::DataExchange& dx) override;
    bool onCommand(int id, kv::Notify code) override;

    void OnFile();
    void OnImport();
    // Imports the chosen list and shows what came of it.
    void ReadAllLines();
};
