#pragma once
// "Export Well LAS file": the categories to write, the depth interval and step
// of the log data, then the file.
#include "platform/dialog.h"

class CDynaDatabase;

class CExportWellLasDlg : public kv::Dialog {
public:
    enum : int { IDD = 10355, IdList = 10636, IdTop = 1546, IdBase = 1547, IdStep = 1049, IdAll = 1013, IdClear = 10854 };
    CExportWellLasDlg(CDynaDatabase* db, QString uwi, QWidget* parent = nullptr);

    double m_top = 0;
    double m_base = 0;
    double m_step = 1.0;

    bool onInitDialog() override;
    void doDataExchange(kv::DataExchange& dx) override;
    bool onCommand(int id, kv::Notify code) override;
    void onOK() override;

    void FillCategoryList();
    void RestoreCategorySelection();
    void SaveCategorySelection();
    QStringList SelectedCategories() const;
    // The file dialog and the export; false when nothing was written.
    bool ExportWell();

private:
    CDynaDatabase* m_db;
    QString m_uwi;
};
