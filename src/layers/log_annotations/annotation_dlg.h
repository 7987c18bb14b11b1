#pragma once
// "Annotation": the plain-text annotations of a well (KV_ANNOTATION) record by
// record. The document's "Annotation..." opens it modally for the log's well
// (kv::dialogs::kAnnotation) and reloads the group it showed last.
#include "forms/well_record_dialog.h"
#include "schema/annotation_sets.h"

class CKelvaneDoc;
class CAnnotationView;

class CAnnotationDlg : public CWellRecordDialog<CAnnotationSet> {
public:
    enum : int {
        IDD = 164,
        IdGroup = 1591,
        IdTop = 1593,
        IdLeft = 1592,
        IdTextDisplay = 1613,
        IdAlign = 1609,
        IdFontSize = 1610,
        IdTextColor = 1611,
        IdTextBold = 1614,
        IdTextItalic = 1595,
        IdTextUnderline = 1596,
        IdText = 1594,
        IdHeadInd = 1599,
        IdHeadColor = 1615,
        IdHeadBold = 1268,
        IdHeadItalic = 1597,
        IdHeadUnderline = 1598,
        IdBox = 1600,
        IdLineDisplay = 1602,
        IdHeadTop = 1604,
        IdHeadLeft = 1605,
        IdHeadArrow = 1603,
        IdTailTop = 1607,
        IdTailLeft = 1608,
        IdTailArrow = 1606,
        IdDisplayScale = 1188,
        IdGroupList = 1612,
        IdAnnotationList = 10430,
    };

    // `group`: the group to show only (its controls disabled); empty shows
    // every annotation of the well until one is chosen.
    CAnnotationDlg(CKelvaneDoc* doc, CDynaDatabase* db, const QString& uwi, const QString& group,
                   QWidget* parent = nullptr);

    void BuildFilter() override;
    void SetSortOrder() override;
    bool PrepareNewRecord() override;
    bool OnAddNew() override;
    bool OnRecordSaved() override;
    bool OnRecordDeleted() override;
    void doDataExchange(kv::DataExchange& dx) override;
    bool onInitDialog() override;
    bool onCommand(int id, kv::Notify code) override;
    void onCancel() override;

    void OnGroupList();
    void OnAnnotationList();
    // Nothing in the program calls these three or CreateModeless.
    void SetFocusedRowLeft(const QString& value);
    void SetFocusedRowDepth(const QString& value);
    void GoToDepth(const QString& depth);
    bool CreateModeless();

    CKelvaneDoc* m_pDoc;
    QString m_strGroup;
    bool m_bGroupGiven = false;
    bool m_bModeless = false;
    CAnnotationView* m_pView = nullptr;
    int m_nLastFocused = 0;
};

void InstallAnnotationRecordDialog();
