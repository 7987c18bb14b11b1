#pragma once
// The column-mapping import dialogs of well data: one dialog class serves
// every kind (dip meter, MDT, perforations, range and percent data, survey
// stations, slides); the named classes fix the kind. The work is done by
// CMappedImport; the dialog shows the lists and passes the choices on.
#include "import/column_import_dlgs.h"
#include "import/mapped_imports.h"

#include <functional>

class CDragDropMappedImportDlg : public CDragDropImportDlg {
public:
    CDragDropMappedImportDlg(MappedKind kind, QWidget* parent = nullptr);

    MappedKind m_kind;
    CMappedImport m_import;
    QString m_strProjectId;     // range and percent: the log whose layers give the data IDs
    QString m_strPreselectedId; // range and percent: the layer the dialog was opened from
    bool m_bHorizontal = false;
    // Slides: asks the orientation options (verbal, merged); false keeps them.
    std::function<bool(bool& verbal, bool& merged)> m_askSlideOptions;

    bool onInitDialog() override;
    QString CheckMandatoryFields() override;
    void FillFieldList() override;
    void FillGroupList() override;
    void ImportData() override;
    void OpenDataFile() override;
    void LoadMappingFile() override;
    void ScanDataFile() override;
    void WriteMappingSection() override;
    void SaveMappingFile() override;

private:
    bool m_bEnded = false; // the group list found nothing to import into
    QString MapFilter() const;
    QString MapTitle() const;
};

class CDragDropDipMeterImportDlg : public CDragDropMappedImportDlg {
public:
    explicit CDragDropDipMeterImportDlg(QWidget* parent = nullptr) : CDragDropMappedImportDlg(MappedKind::DipMeter, parent) {}
};
class CDragDropImportMDTdlg : public CDragDropMappedImportDlg {
public:
    explicit CDragDropImportMDTdlg(QWidget* parent = nullptr) : CDragDropMappedImportDlg(MappedKind::Mdt, parent) {}
};
class CDragDropImportPerforationsDlg : public CDragDropMappedImportDlg {
public:
    explicit CDragDropImportPerforationsDlg(QWidget* parent = nullptr)
        : CDragDropMappedImportDlg(MappedKind::Perforation, parent) {}
};
// Kind 1 range data, kind 2 percent data.
class CDragDropImportRangeDlg : public CDragDropMappedImportDlg {
public:
    explicit CDragDropImportRangeDlg(int kind, QWidget* parent = nullptr)
        : CDragDropMappedImportDlg(kind == 2 ? MappedKind::Percent : MappedKind::Range, parent) {}
};
class CDragDropSurveyImportDlg : public CDragDropMappedImportDlg {
public:
    explicit CDragDropSurveyImportDlg(QWidget* parent = nullptr) : CDragDropMappedImportDlg(MappedKind::Survey, parent) {}
};
class CDragDropImportSlidesDlg : public CDragDropMappedImportDlg {
public:
    explicit CDragDropImportSlidesDlg(QWidget* parent = nullptr) : CDragDropMappedImportDlg(MappedKind::Slide, parent) {}
};
