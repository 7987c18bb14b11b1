#pragma once
// The print depth ranges of a well (vertical, horizontal and today print
// section), kept record by record in KV_WELL_SECTION; and the print dialog
// whose "Setup..." alternates between two ways of calling the printer's
// setup.
#include "forms/record_dialog.h"
#include "schema/well_sets.h"

#include <functional>
#include <memory>

class CDynaDatabase;
class CKelvaneDoc;

class CPrintSectionsDlg : public CRecordDialog {
public:
    enum : int { IDD = 10144, IdUwi = 1041, IdWellName = 1061, IdVertTop = 10567, IdVertBase = 10568,
                 IdHorzTop = 10571, IdHorzBase = 10572, IdTodayTop = 10573, IdTodayBase = 10574 };
    explicit CPrintSectionsDlg(QWidget* parent = nullptr);
    ~CPrintSectionsDlg() override;

    QString m_strUwi;
    QString m_strWellName;
    CKelvaneDoc* m_pDoc = nullptr;
    CDynaDatabase* m_pDatabase = nullptr; // without a document
    std::unique_ptr<CWellSectionSet> m_pSet;
    // A record was saved or deleted.
    bool m_bSectionChanged = false;

    CExtRecordset* OnGetRecordset() override;
    CExtRecordset* OnGetNavRecordset() override;
    void BuildFilter() override;
    void SetSortOrder() override;
    bool PrepareNewRecord() override;
    bool OnRecordSaved() override;
    bool OnRecordDeleted() override;
    void UpdateExtraButtons() override;
    void doDataExchange(kv::DataExchange& dx) override;
    bool onInitDialog() override;
};

// "Printer Driver Call Method" of "GENERAL": each print setup reads the
// method v and at once stores |v + 1| mod 2, so the next setup tries the
// other way; after the setup v is stored again.
class CExtPrintDialog {
public:
    int m_nCallMethod = 0;
    static int ReadCallMethod();
    static void WriteCallMethod(int method);
    // Runs the setup (given the method to use); returns what it returned.
    bool PrintSetup(const std::function<bool(int method)>& runSetup);
};

// Registers the Print Sections dialog.
void InstallPrintDialogs();
