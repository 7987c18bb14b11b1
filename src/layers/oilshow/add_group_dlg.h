#pragma once
// "Add Group ID": the small dialog a generic-category layer without a fill
// group shows, to type a new group ID or pick an existing group of the well.
#include <QDialog>
#include <QString>

class CKelvaneDoc;
class CLogLayerSet;
class QLineEdit;

class CAddGenericGroupDlg : public QDialog {
public:
    explicit CAddGenericGroupDlg(QWidget* parent = nullptr);

    CLogLayerSet* m_pLayerRecord = nullptr; // may be closed
    CKelvaneDoc* m_pDoc = nullptr;
    QString m_strGroupId; // at most 30 characters
    QString m_strLayerId;
    QString m_strGroupType; // "Facies" lists facies groups

    QLineEdit* m_pEdit = nullptr;

    void InitDialog();
    bool DoDataExchange(bool save);
    // OK: an empty ID is refused and the dialog stays open.
    void OnOK();
    // "Select Group": the fill group chooser; its "Clear Field" empties the layer's value only.
    void OnSelectGroup();
    void accept() override { OnOK(); }
};

namespace kv::oilshow {
// Registers "Add Group ID" by name: db, key = layer ID, context = CKelvaneDoc*,
// in = QString group type; out = the group ID on OK.
void InstallAddGroupDialog();
} // namespace kv::oilshow
