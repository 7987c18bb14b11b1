#pragma once
// The sub-interval builder base and the oil show builder: a modeless dialog
// that describes the shows of a lithology bed as a whole and in pieces of a
// chosen thickness. Every change rewrites the bed's KV_LITH_OIL_SHOW rows in
// one transaction through the lithology-interval buffer, with one undo step.
#include "common/number_text.h"
#include "layers/oilshow/oil_show_rules.h"

#include <QDialog>
#include <QPointer>
#include <QString>

#include <memory>

class CBuffer;
class CKelvaneDoc;
class CLithIntervalBuffer;
class CLithIntervalData;
class CPaneView;
class QComboBox;
class QLabel;

class CSubintervalParentDlg : public QDialog {
public:
    CSubintervalParentDlg(int templateId, QWidget* parent);

    int m_nValidationMode = 0; // 0 none, 1 whole-bed save, 2 sub-interval save
    CNumberText m_ntEntirePct{QString()};
    CNumberText m_ntSubPct{QString()};
    CNumberText m_ntSize{0.25, 2};
    CKelvaneDoc* m_pDoc = nullptr;
    CLithIntervalBuffer* m_pBuffer = nullptr;
    // The private copy of the bed being edited; top 0 and base -1 when none.
    std::unique_ptr<CLithIntervalData> m_pBed;
    // The pane may go before the builder (the main window deletes both).
    QPointer<CPaneView> m_pPane;
    int m_nTemplateId = 0;

    virtual void ApplyAtSelection() {}
    virtual int SelectIntervalAt(CBuffer* buffer, double depth) {
        (void)buffer;
        (void)depth;
        return -1;
    }
    virtual void ShowSubShowAtCursor() {}
    virtual int GetUpdateHint() const { return 0; }
    virtual int GetDialogKind() const { return 0; }
    virtual int GetTemplateId() const { return 0; }
    // Controls to members (save) or members to controls; false when refused.
    virtual bool DoDataExchange(bool save) {
        (void)save;
        return true;
    }

    void SetSubintervalSize(double size);
    void RedrawChangedRange();
    bool HasBed() const;
    void ClearBed();

protected:
    // Exit, Escape or the close box: the position is kept (the document's
    // watch then gives the slot back and deletes the window).
    void hideEvent(QHideEvent* event) override;
};

class COilShowBuilderDlg : public CSubintervalParentDlg {
public:
    explicit COilShowBuilderDlg(QWidget* parent = nullptr);
    ~COilShowBuilderDlg() override;

    QComboBox* m_pSubStainBox = nullptr;
    QString m_strEntireDead, m_strSubDead, m_strEntireStain, m_strSubStain;
    QString m_strLabel = QStringLiteral("Not Exists");

    // Controls, after construction; filled by InitDialog.
    QComboBox *m_cbEntireStain = nullptr, *m_cbEntirePct = nullptr, *m_cbEntireDead = nullptr;
    QComboBox *m_cbSubPct = nullptr, *m_cbSubDead = nullptr, *m_cbSize = nullptr;
    QLabel* m_lblSelection = nullptr;

    void InitDialog();
    bool DoDataExchange(bool save) override;
    int SelectIntervalAt(CBuffer* buffer, double depth) override;
    void ShowSubShowAtCursor() override;
    void ApplyAtSelection() override;
    int GetUpdateHint() const override { return 0x40; }
    int GetDialogKind() const override { return 7; }
    int GetTemplateId() const override { return 10412; }

    bool SaveEntireShow();
    bool DeleteEntireShow();
    bool DeleteSubShowAtCursor();
    void SetEntireShow(const QString& stain, int percent, const QString& dead);
    void SetSubShow(const QString& stain, int percent, const QString& dead);
    bool SetEntireDeadStainCode(const QString& code);

    // The depth the next sub-interval show starts at (the document's selection top).
    double SelectionTop() const;
    // After Edit > Undo or Redo: the copy of the picked bed is taken again
    // from the log as the undo left it (the fields keep what is typed), so
    // that a save compares with that, not with the bed before the undo.
    void FollowUndo();

private:
    // Writes an edited copy of the selected bed; the bed is selected again
    // from the buffer afterwards, whatever the outcome.
    bool commitBed(std::unique_ptr<CLithIntervalData> edited, const QString& label);
    int selectedRow() const;
    double m_dSelectedTop = 0.0; // the held bed the copy was taken from
    void fillDeadStainLists();
};

namespace kv::oilshow {
// The document's open oil show builder, or null.
COilShowBuilderDlg* OpenBuilder(CKelvaneDoc* doc);
} // namespace kv::oilshow
