#pragma once
// The dialogs of the WS, DBL, flat-file lithology and core section exports,
// and the install function that registers every export dialog by name.
#include "platform/dialog.h"

class CDynaDatabase;

// Registers the export dialogs (Well as LAS, WS, Tov DBL, ASCII lithology,
// core data intervals) with the dialog registry.
void InstallExportDialogs();

// Selects (or deselects) every entry of a multiple-selection list.
void SetAllSelected(kv::Dialog& dlg, int listId, bool selected);
// The selection of a category list kept in a settings section: key
// "Category " + position, "y" when selected, "n" when not.
void RestoreListSelection(kv::Dialog& dlg, int listId, const QString& section);
void SaveListSelection(const kv::Dialog& dlg, int listId, const QString& section);

class CWSExportDlg : public kv::Dialog {
public:
    enum : int { IDD = 10356, IdList = 10636, IdSelectAll = 10401, IdClear = 10854, IdStep = 1049, IdExport = 11288 };
    CWSExportDlg(CDynaDatabase* db, QString logId, QString docUwi, QWidget* parent = nullptr);

    double m_curveStep = 0.5;

    bool onInitDialog() override;
    void doDataExchange(kv::DataExchange& dx) override;
    bool onCommand(int id, kv::Notify code) override;

    void FillCategoryList();
    void LoadCategorySelection();
    void SaveCategorySelection();
    bool IsCategorySelected(const QString& name) const;
    void OnExportWell();

private:
    CDynaDatabase* m_db;
    QString m_logId;
    QString m_docUwi;
};

class C_Tov_DblExportDlg : public kv::Dialog {
public:
    enum : int { IDD = 10271, IdWells = 10964, IdTarget = 11035, IdMultiple = 11036, IdNoChange = 11041,
                 IdDecToPct = 10795, IdPctToDec = 10796, IdChoose = 11034, IdSelectAll = 10401, IdClearAll = 10854,
                 IdExport = 5017 };
    C_Tov_DblExportDlg(CDynaDatabase* db, QWidget* parent = nullptr);

    QString m_target;
    int m_multiple = 0;
    int m_conversion = 0;
    QString m_folder;

    bool onInitDialog() override;
    void doDataExchange(kv::DataExchange& dx) override;
    bool onCommand(int id, kv::Notify code) override;
    void OnChooseTarget();
    void OnExportDbl();

private:
    CDynaDatabase* m_db;
};

class CFlatFileExportDlg : public kv::Dialog {
public:
    enum : int { IDD = 10434, IdList = 10610, IdBaseName = 1062, IdUwi = 1041, IdWellName = 1061, IdWell = 1038,
                 IdFileName = 1039, IdSelectAll = 1040, IdClearAll = 10562, IdExport = 5017 };
    CFlatFileExportDlg(CDynaDatabase* db, QWidget* parent = nullptr);

    QString m_baseName;
    QString m_uwi;
    QString m_wellName;
    bool m_bSelectAll = false; // every category chosen at the start

    bool onInitDialog() override;
    void doDataExchange(kv::DataExchange& dx) override;
    bool onCommand(int id, kv::Notify code) override;
    void OnPickWell();
    void OnFileName();
    void OnExportFlatFiles();

private:
    CDynaDatabase* m_db;
};

class CExportCoreDataDlg : public kv::Dialog {
public:
    enum : int { IDD = 12502, IdComma = 10974, IdTab = 10975, IdSpace = 10976, IdExport = 5017 };
    CExportCoreDataDlg(CDynaDatabase* db, QString uwi, QWidget* parent = nullptr);

    int m_format = -1;

    void doDataExchange(kv::DataExchange& dx) override;
    bool onCommand(int id, kv::Notify code) override;
    void OnExportCoreSections();

private:
    CDynaDatabase* m_db;
    QString m_uwi;
};
