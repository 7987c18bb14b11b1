#pragma once
// The builder dialogs of the texture and category layers. A builder is the
// document's one modeless tool dialog while it is open; the layer of its kind
// hands it the beds the user clicks and the bands the user drags, and the
// builder writes them through the shared sub-interval editor, then asks the
// views with its hint to repaint the changed depth band. Each kind adds its
// own controls for the entire interval and for the next sub-interval.
#include "layers/texture/sub_interval_edit.h"
#include "platform/help.h"
#include "layers/texture/texture_common.h"

#include <QDialog>
#include <QPointer>

class CExtSplitterWnd;
class CSplitFrame;
class CLayerView;


class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

class CTextureBuilderDlg : public QDialog, public kv::texture::ITextureBuilder {
public:
    struct Labels {
        QString caption;
        QString addSub, saveEntire, deleteSub, deleteEntire, entireFromSub;
        QString errorTitle;
        int hint = 0;
    };
    // Where the builder keeps its settings.
    struct Settings {
        QString section;             // "IntervalEntry" and the snap key live here
        QString snapKey = QStringLiteral("SnapTo");
        QString sizeKey;             // section "General"
        int sizeDefault = 100;       // hundredths
        QString positionX, positionY; // "Dialog positions" keys; empty: by template number
        int templateId = 0;
        QString edgeKey;             // "Soft Edges" box; empty: none
        QStringList sizes;           // items of the hidden size list
        bool widenPane = false;      // the layer's track is at least 2 inches wide while open
        bool reloadAfterAdd = false; // the document's lithology buffers reload after an added sub-interval
        bool redrawAll = false;      // after the hint's band, every view is redrawn as well
    };
    CTextureBuilderDlg(CKelvaneDoc* doc, CLithIntervalBuffer* buffer, int kind,
                       kv::texture::SubIntervalFamily family, Labels labels, Settings settings,
                       QWidget* parent = nullptr);
    ~CTextureBuilderDlg() override;

    bool IsMatrixMode() const override { return m_editor.m_family.matrix; }
    int Kind() const { return m_nKind; }

    // Registers the builder with the document (closing any other tool dialog).
    void Register();
    int SelectInterval(double depth);
    // Selects the bed at the cursor and shows its sub-interval row there in the sub line.
    void SelectSubIntervalAtCursor();
    bool AddSubInterval(double a, double b, const kv::texture::CSubIntervalEditor::RowFiller& fill);
    bool SaveEntire(const kv::texture::CSubIntervalEditor::RowFiller& fill, const QString& label = {});
    bool DeleteSubAt(double depth);
    bool DeleteEntire();
    bool UpdateSubAt(double depth, const kv::texture::CSubIntervalEditor::RowFiller& change,
                     const QString& label);
    // The views with the builder's hint, over the changed depth band.
    void RefreshViews();
    // Reloads the document's lithology buffers and takes the selected bed
    // again from the reloaded buffer.
    void ReloadLithology();
    // Widens the layer's track pane (its column, or row in horizontal logs) to
    // at least 2 inches while the builder is open; closing gives the old size back.
    void WidenPane(QWidget* pane);
    bool SnapToBeds() const;
    bool IntervalEntry() const;

    // ---- the controls' operations -------------------------------------------------------
    // Save: the entire interval from the controls (mandatory fields checked first).
    bool SaveEntireInterval(const QString& label = {});
    // Del: the entire-interval row.
    bool DeleteEntireInterval();
    // The sub-interval a..b from the sub line (mandatory fields checked first).
    bool AddSubIntervalFromControls(double a, double b);
    // The sub-interval of the size set, starting at the depth.
    bool AddSubIntervalOfSize(double start);
    double SubIntervalSize() const;
    void SetSubIntervalSize(double size);

    // What each kind's controls supply and show.
    virtual void FillEntire(LithSubRow& row) const { (void)row; }
    virtual void FillSub(LithSubRow& row) const { (void)row; }
    virtual bool CheckEntire() { return true; }
    virtual bool CheckSub() { return true; }
    virtual void ShowEntireRow(const LithSubRow* row) { (void)row; }
    virtual void ShowSubRow(const LithSubRow& row) { (void)row; }
    // The first sub-interval row starting below the bed's top (a default for the sub line).
    const LithSubRow* FirstSubRow();
    // The undo text of a Save without one of its own.
    virtual QString EntireSaveLabel() { return m_labels.saveEntire; }

    kv::texture::CSubIntervalEditor m_editor;
    Labels m_labels;
    Settings m_settings;
    QLabel* m_pBedText = nullptr;
    QCheckBox* m_pSnap = nullptr;
    QCheckBox* m_pIntervalEntry = nullptr;
    QCheckBox* m_pSoftEdges = nullptr;
    QComboBox* m_pSubSize = nullptr; // hidden: the size of the next sub-interval
    QPushButton* m_pSave = nullptr;
    QPushButton* m_pDelete = nullptr;

protected:
    QPointer<CExtSplitterWnd> m_pSplitter;
    QPointer<CSplitFrame> m_pFrame; // the splitter's frame, when it has one
    int m_nPaneIndex = -1;
    int m_nSavedPaneSize = -1;
    // The widened pane's size; through the frame so its total and scroll range follow.
    void SetPaneSize(int pixels);
    // Shows "Mandatory field cannot be empty." and gives the control the focus.
    static bool Mandatory(QWidget* control, const QString& value);
    void showBed();
    CKelvaneDoc* m_pDoc;
    CLithIntervalBuffer* m_pBuffer;

private:
    int m_nKind;
};

// Grain size (kind 11) and, with `texture`, carbonate texture (kind 24):
// an entire line and a sub line of type, sequence and size classes.
class CGrainSizeBuilderDlg : public CTextureBuilderDlg {
public:
    CGrainSizeBuilderDlg(CKelvaneDoc* doc, CLithIntervalBuffer* buffer, bool matrix,
                         bool texture = false);
    bool IsTexture() const { return m_bTexture; }

    QComboBox* m_pType = nullptr;        // "Grain", "Crystalline"
    QComboBox* m_pSequence = nullptr;    // "", "Coarsening Upwards", "Fining Upwards"
    QComboBox* m_pSizeFrom = nullptr;
    QComboBox* m_pSizeTo = nullptr;
    QComboBox* m_pScale = nullptr;       // hidden: "Amstrat", "Canstrat", "Wentworth"
    QComboBox* m_pSubType = nullptr;
    QComboBox* m_pSubSequence = nullptr;
    QComboBox* m_pSubSizeFrom = nullptr;
    QComboBox* m_pSubSizeTo = nullptr;
    QComboBox* m_pSubScale = nullptr;
    QLabel* m_pScaleText = nullptr;

    // The thickness and classes of the next sub-interval.
    void SetSubInterval(double thickness, const QString& from, const QString& to);
    // The entire interval's classes (a double click's class).
    void SetEntireSizes(const QString& from, const QString& to);
    // Menu commands: the entire or the sub-interval (at the cursor) sequence;
    // then the entire interval is saved as well.
    bool SetSequence(bool entire, bool fining, bool blocky);
    // Refills a line's class lists for its scale and type ("gs " / "xls " + scale, or "dunham").
    void FillSizeLists(bool entire);

    void FillEntire(LithSubRow& row) const override;
    void FillSub(LithSubRow& row) const override;
    bool CheckEntire() override;
    bool CheckSub() override;
    void ShowEntireRow(const LithSubRow* row) override;
    void ShowSubRow(const LithSubRow& row) override;
    // A new row, a changed sequence or plain data.
    QString EntireSaveLabel() override;
    // F1: the grain-size or carbonate builder's topic (the matrix mode's own).
    bool ShowHelp();

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    bool m_bTexture;
};

class CCarbonateTextureBuilderDlg : public CGrainSizeBuilderDlg {
public:
    CCarbonateTextureBuilderDlg(CKelvaneDoc* doc, CLithIntervalBuffer* buffer, bool matrix)
        : CGrainSizeBuilderDlg(doc, buffer, matrix, true) {
        kv::setWindowHelpTopic(this, [matrix] {
            return matrix ? QStringLiteral("::/Chapter Eight-Lithology Layers.htm#an>Velmora Help")
                          : QStringLiteral("::/Chapter Eight-Lithology Layers.htm#www>Velmora Help");
        });
    }
};

// Porosity grade (kind 6): grades, hatch pattern and its colour.
class CPorosityBuilderDlg : public CTextureBuilderDlg {
public:
    CPorosityBuilderDlg(CKelvaneDoc* doc, CLithIntervalBuffer* buffer);
    QLineEdit* m_pEntireGrade = nullptr;
    QLineEdit* m_pSubGrade = nullptr;
    QComboBox* m_pPattern = nullptr;
    QLabel* m_pPatternColor = nullptr;
    QPushButton* m_pColorButton = nullptr;
    kv::ColorRef m_crHatch = 0;

    static QString PatternNameFromSelection(int index);
    static int PatternIndexFromName(const QString& name);
    // Stores the chosen pattern in every porosity-grade layer of the active layer's log.
    bool OnPatternChanged();
    bool OnHatchColor();
    // A grade for the next sub-interval, then the sub-interval a..b.
    bool AddSubInterval(double a, double b, int grade);
    // The whole bed with the grade: its entire-interval row.
    bool AddIntervalAtCursor(int grade);

    void FillEntire(LithSubRow& row) const override;
    void FillSub(LithSubRow& row) const override;
    bool CheckEntire() override;
    bool CheckSub() override;
    void ShowEntireRow(const LithSubRow* row) override;
};

// Framework (kind 10): percentages with a questionable mark.
class CFrameworkBuilderDlg : public CTextureBuilderDlg {
public:
    CFrameworkBuilderDlg(CKelvaneDoc* doc, CLithIntervalBuffer* buffer);
    QComboBox* m_pEntirePercent = nullptr;
    QCheckBox* m_pEntireQuestionable = nullptr;
    QComboBox* m_pSubPercent = nullptr;
    QCheckBox* m_pSubQuestionable = nullptr;

    void SetEntirePercent(int percent);
    void SetEntireQuestionable(bool on);
    void SetSubPercent(int percent);
    void SetSubQuestionable(bool on);

    void FillEntire(LithSubRow& row) const override;
    void FillSub(LithSubRow& row) const override;
    bool CheckEntire() override;
    bool CheckSub() override;
    void ShowEntireRow(const LithSubRow* row) override;
    void ShowSubRow(const LithSubRow& row) override;
};

// Rounding (kind 9, a from and a to code for the entire interval) and sorting (kind 8).
class CCodeBuilderDlg : public CTextureBuilderDlg {
public:
    CCodeBuilderDlg(CKelvaneDoc* doc, CLithIntervalBuffer* buffer, bool rounding);
    bool IsRounding() const { return m_bRounding; }
    QComboBox* m_pEntireFrom = nullptr; // rounding 1448, sorting 5059
    QComboBox* m_pEntireTo = nullptr;   // rounding only (1449)
    QComboBox* m_pSubCode = nullptr;    // rounding 10470, sorting 5060

    void SetEntireFromCode(const QString& code);
    void SetEntireToCode(const QString& code);
    void SetSubCode(const QString& code);

    void FillEntire(LithSubRow& row) const override;
    void FillSub(LithSubRow& row) const override;
    bool CheckEntire() override;
    bool CheckSub() override;
    void ShowEntireRow(const LithSubRow* row) override;
    void ShowSubRow(const LithSubRow& row) override;

private:
    bool m_bRounding;
};

class CRoundingBuilderDlg : public CCodeBuilderDlg {
public:
    CRoundingBuilderDlg(CKelvaneDoc* doc, CLithIntervalBuffer* buffer) : CCodeBuilderDlg(doc, buffer, true) {}
};
class CSortingBuilderDlg : public CCodeBuilderDlg {
public:
    CSortingBuilderDlg(CKelvaneDoc* doc, CLithIntervalBuffer* buffer) : CCodeBuilderDlg(doc, buffer, false) {}
    void SetEntireCode(const QString& code) { SetEntireFromCode(code); }
};

// Porosity type (kind 5): the type the next click places.
class CPorosityTypeBuilderDlg : public CTextureBuilderDlg {
public:
    CPorosityTypeBuilderDlg(CKelvaneDoc* doc, CLithIntervalBuffer* buffer);
    QComboBox* m_pType = nullptr;
    void SetType(const QString& code);
    QString Type() const;
    void FillTypeList();
};

namespace kv::texture {
// The builder of a tool kind for a layer of its family (grain-size and
// carbonate builders in the given mode); null for an unknown kind.
CTextureBuilderDlg* CreateBuilder(CKelvaneDoc* doc, CLithIntervalBuffer* buffer, int kind,
                                  bool matrix);
CTextureBuilderDlg* OpenTextureBuilder(const CKelvaneDoc* doc, int kind);
// Whether an open builder serves a layer of this kind and mode (the carbonate
// texture layer takes it in either mode).
bool TakesOpenBuilder(const CTextureBuilderDlg* open, int kind, bool matrix);
// Opens (or brings up) the builder of a layer's kind and mode and selects the
// bed at the document's cursor depth.
CTextureBuilderDlg* OpenBuilderFor(CKelvaneDoc* doc, CLithIntervalBuffer* buffer, int kind, bool matrix,
                                   QWidget* pane = nullptr);
// The document's last drag as a sub-interval of the builder: the press and
// drag depths, snapped to the bed's top or base within a quarter inch when
// the builder snaps.
bool AddDraggedSubInterval(CTextureBuilderDlg& builder, CKelvaneDoc* doc,
                           const CSubIntervalEditor::RowFiller& fill);
// The same range as the builder's sub line gives it.
bool AddDraggedSubInterval(CTextureBuilderDlg& builder, CKelvaneDoc* doc);
// The snapped drag range (top <= base).
void DraggedRange(CTextureBuilderDlg& builder, CKelvaneDoc* doc, double* top, double* base);
// The band shown while the mouse is dragged with the builder open: along the
// depth axis from the press to the pointer, kept inside the builder's bed;
// across from `v0` to `v1` (pixels). False when the builder has no bed.
bool ShowDragBand(CLayerView& view, CKelvaneDoc* doc, CTextureBuilderDlg& builder, int v0, int v1);
} // namespace kv::texture
