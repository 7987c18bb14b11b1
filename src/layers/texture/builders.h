#pragma once
// The builder dialogs of the texture and category layers. A builder is the
// document's one modeless tool dialog while it is open; the layer of its kind
// hands it the beds the user clicks and the bands the user drags, and the
// builder writes them through the shared sub-interval editor, then asks the
// views with its hint to repaint the changed depth band.
#include "layers/texture/sub_interval_edit.h"
#include "layers/texture/texture_common.h"

#include <QDialog>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;

class CTextureBuilderDlg : public QDialog, public kv::texture::ITextureBuilder {
public:
    struct Labels {
        QString caption;
        QString addSub, saveEntire, deleteSub, deleteEntire, entireFromSub;
        QString errorTitle;
        int hint = 0;
    };
    CTextureBuilderDlg(CKelvaneDoc* doc, CLithIntervalBuffer* buffer, int kind,
                       kv::texture::SubIntervalFamily family, Labels labels, QWidget* parent = nullptr);
    ~CTextureBuilderDlg() override;

    bool IsMatrixMode() const override { return m_editor.m_family.matrix; }
    int Kind() const { return m_nKind; }

    // Registers the builder with the document (closing any other tool dialog).
    void Register();
    int SelectInterval(double depth);
    bool AddSubInterval(double a, double b, const kv::texture::CSubIntervalEditor::RowFiller& fill);
    bool SaveEntire(const kv::texture::CSubIntervalEditor::RowFiller& fill);
    bool DeleteSubAt(double depth);
    bool DeleteEntire();
    bool UpdateSubAt(double depth, const kv::texture::CSubIntervalEditor::RowFiller& change,
                     const QString& label);
    // The views with the builder's hint, over the changed depth band.
    void RefreshViews();
    bool SnapToBeds() const;
    bool IntervalEntry() const;

    kv::texture::CSubIntervalEditor m_editor;
    Labels m_labels;
    QLabel* m_pBedText = nullptr;
    QCheckBox* m_pSnap = nullptr;
    QCheckBox* m_pIntervalEntry = nullptr;
    QLineEdit* m_pEntireValue = nullptr;
    QLineEdit* m_pSubValue = nullptr;
    QComboBox* m_pSequence = nullptr; // texture builders: "", "Fining Upwards", "Coarsening Upwards"

protected:
    void closeEvent(QCloseEvent* e) override;

private:
    void showBed();
    CKelvaneDoc* m_pDoc;
    CLithIntervalBuffer* m_pBuffer;
    int m_nKind;
};

namespace kv::texture {
// The builder of a tool kind for a layer of its family (grain-size and
// carbonate builders in the given mode); null for an unknown kind.
CTextureBuilderDlg* CreateBuilder(CKelvaneDoc* doc, CLithIntervalBuffer* buffer, int kind,
                                  bool matrix);
CTextureBuilderDlg* OpenTextureBuilder(const CKelvaneDoc* doc, int kind);
// Opens (or brings up) the builder of a layer's kind and mode and selects the
// bed at the document's cursor depth.
CTextureBuilderDlg* OpenBuilderFor(CKelvaneDoc* doc, CLithIntervalBuffer* buffer, int kind, bool matrix);
// The document's last drag as a sub-interval of the builder: the press and
// drag depths, snapped to the bed's top or base within a quarter inch when
// the builder snaps.
bool AddDraggedSubInterval(CTextureBuilderDlg& builder, CKelvaneDoc* doc,
                           const CSubIntervalEditor::RowFiller& fill);
} // namespace kv::texture
