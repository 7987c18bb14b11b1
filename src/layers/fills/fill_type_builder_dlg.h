#pragma once
// "Fill Type Builder": the fill types of one fill group, record by record:
// short name, description, colours, hatch pattern, gradient and, for facies
// groups, the sampling settings. A renamed fill type keeps its stored fills.
#include "common/fill_type_args.h"
#include "forms/record_dialog.h"
#include "platform/dc.h"

#include <QString>

#include <memory>
#include <utility>
#include <vector>

class CDynaDatabase;
class CFillTypesSet;
class CKelvaneDoc;

class CFillTypeBuilderDlg : public CRecordDialog {
public:
    enum : int {
        IDD = 10225,
        IdDescription = 10636,
        IdShortName = 10929,
        IdBackColor = 10926,
        IdForeColor = 10927,
        IdSample = 10828,
        IdGradient = 10948,
        IdPattern = 10943,
        IdBgRed = 10935,
        IdBgGreen = 10938,
        IdBgBlue = 10939,
        IdFgRed = 10940,
        IdFgGreen = 10941,
        IdFgBlue = 10942,
        IdSamplingLabel = 11251,
        IdSampling = 11252,
        IdSampleLabel = 11253,
        IdSample2 = 11254,
        IdSampleMinLabel = 11255,
        IdSampleMin = 11256,
        IdSampleMaxLabel = 11257,
        IdSampleMax = 11258,
        IdLostCoreLabel = 11259,
        IdLostCore = 11260,
        IdCodeLabel = 11261,
        IdCode = 11262,
        IdSizeNote = 11292,
    };
    explicit CFillTypeBuilderDlg(QWidget* parent = nullptr);
    ~CFillTypeBuilderDlg() override;

    std::unique_ptr<CFillTypesSet> m_pSet;
    CKelvaneDoc* m_pDoc = nullptr;
    CDynaDatabase* m_pDatabase = nullptr; // the set's connection
    QString m_strGroupId;
    QString m_strType;
    bool m_bBedRestricted = false;
    QString m_strNewFillId;
    QString m_strFillId; // the short name as last shown
    QString m_strLongName, m_strPattern, m_strSampling;
    bool m_bGradient = false;
    kv::ColorRef m_crBack = kv::kBlack, m_crFore = kv::kBlack;
    bool m_bLongNameChanged = false, m_bFillIdChanged = false, m_bPatternChanged = false;
    // The description as last typed (while m_bLongNameChanged): a pick from
    // the list has already put the chosen text in the field.
    QString m_strTypedDescription;

    // ---- record dialog hooks --------------------------------------------------------
    CExtRecordset* OnGetRecordset() override;
    CExtRecordset* OnGetNavRecordset() override;
    void BuildFilter() override;
    void SetSortOrder() override;
    bool PrepareNewRecord() override;
    bool OnRecordSaved() override;

    void doDataExchange(kv::DataExchange& dx) override;
    bool onInitDialog() override;
    bool onCommand(int id, kv::Notify code) override;
    bool onHelpInfo() override;

    void FillDescriptionList();
    // Selects the pattern item of the stored PATTERN and clears the change flags.
    void ShowStoredPattern();
    // The sample as the area shows it.
    QImage SamplePicture() const;
    void RepaintSample();
    bool OnSave();
    void OnDelete();
    void OnNew();
    void OnChooseColor(bool back);
    void OnDescriptionChosen();
    std::vector<std::pair<QString, QString>> m_renamed; // fill ids renamed, old to new

private:
    void TakeColoursFromRow();
    bool StorePatternChoice();
    bool IsFacies() const;
    QString m_strSavedFillId;
    bool m_bRowSaved = false;
};

namespace kv::fills {
// Registers the builder by name: db, key = group, context = CKelvaneDoc*
// (may be null), in = QString type or FillTypeBuilderArgs. Ends with IdOk.
void InstallFillTypeBuilder();
} // namespace kv::fills
