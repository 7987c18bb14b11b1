#pragma once
// Free-standing symbol layers: rows of KV_NBR_SYMBOL with their own depths,
// across-track position and abundance, each drawn as a 20-pixel column, and
// their modeless entry dialog, which writes single rows with undo.
#include "layers/symbol_layers/entry_controls.h"
#include "layers/symbol_layers/symbol_kinds.h"
#include "layers/symbol_layers/symbol_layer_base.h"

#include <QDialog>
#include <QString>

#include <memory>

class CLithIntervalBuffer;
class CNBRSymbolBuffer;
class CNBRSymbolData;
class CWellCache;
class QCheckBox;
class QComboBox;
class QKeyEvent;
class QLineEdit;

namespace kv::symlayers {

class CNBRSymbolDlgParent;

class CNBRParentSymbolView : public CSymbolLayerBase {
public:
    CNBRParentSymbolView(CPaneView* pane, CKelvaneDoc* doc, CLogLayerSet& row, const FreeSymbolKind& kind);
    ~CNBRParentSymbolView() override;

    const FreeSymbolKind& m_kind;
    QString m_strUwi;
    QString m_strCategory; // user kind: the layer's category word (lower case)
    CWellCache* m_pWellCache = nullptr;
    CNBRSymbolBuffer* m_pSymbols = nullptr;
    CLithIntervalBuffer* m_pBeds = nullptr;
    void SnapToNearest(double depth);
    std::vector<kv::Rect> m_drawnBoxes;

    void RefreshLayer() override;
    void DrawLayer(kv::DC& dc, CPaneView* pane, int drawMode) override;
    bool IsAffectedByUpdate(int hint) const override { return AcceptsUpdateHint(unsigned(hint)); }
    double GetValueAt(int pos) override;
    bool OnLayerLButtonDown(int flags, int x, int y) override;
    void OnLayerMouseMove(int flags, int x, int y) override;
    bool OnLayerSetCursor() override;
    void AddContextMenuItems(std::vector<LayerMenuItem>& menu) override;
    bool OnCommand(int id, long long extra = 0) override;
    QStringList m_menuFavourites;
    void OnLayerClick(int flags, int x, int y) override;
    void OnLayerDoubleClick(int flags, int x, int y) override;
    void OnLayerDragSelect(int flags, int x, int y) override;

    bool AcceptsUpdateHint(unsigned hint) const;
    // The kind's dialog is the document's open dialog and this layer opened it.
    bool IsEditToolActive() const;
    CNBRSymbolDlgParent* Dialog() const;
    CNBRSymbolDlgParent* OpenDialog();
    // The column of a row in layer pixels (hit geometry, 20 pixels wide).
    kv::Rect SymbolRect(const CNBRSymbolData& row) const;
    int SnapToColumn(int x) const;
    int DeleteSymbolsInRect(const kv::Rect& band);
    bool IsOwnRow(const CNBRSymbolData& row) const;
    // The frame: on the dialog's selection, or a mark where a new symbol starts.
    void SetupItemTracker();
    // With "Dbl Click Interval Entry" on: a symbol over the bed under the point.
    bool SetIntervalFromBed(QPoint layerPoint);
    // The lithology bed holding a depth, -1 when none.
    int FindBedAt(double depth);

protected:
    // The frame handle a press takes on the selection (the generic layer
    // resizes by edge strips instead of handles).
    virtual int GrabAt(QPoint panePoint, int flags);
    kv::Rect DragRect(Gesture gesture, QPoint layerPoint) const override;
    // The rectangle (layer pixels), the depths and the column a move or
    // resize of the selection gives at a point.
    kv::Rect MoveResizeRect(QPoint layerPoint, double* top, double* base, double* x) const;

private:
    void DrawSymbolRow(kv::DC& dc, const CNBRSymbolData& row, bool wellFirst, const Paint& paint, bool editing);
    // The press dropped a selection on empty ground: a click ends there, a drag still adds.
    bool m_bPressDeselected = false;
};

class CNBRSymbolDlgParent : public QDialog {
    Q_OBJECT
public:
    CNBRSymbolDlgParent(CKelvaneDoc* doc, CNBRParentSymbolView* view, QWidget* parent = nullptr);

    CKelvaneDoc* m_pDoc = nullptr;
    CNBRParentSymbolView* m_pView = nullptr;
    CNBRSymbolBuffer* m_pBuffer = nullptr;
    bool m_bIntervalEntry = true;
    bool m_bSnapToNearest = true;
    bool m_bResizing = false;
    // The selected row: its index is found again by its values before every
    // use (a reload of the buffer moves rows); -1 when none.
    int m_nSelected = -1;
    kv::Rect m_rcSelected;
    std::unique_ptr<CNBRSymbolData> m_pSelKey;
    int SelectedIndex();
    QString m_strChosenShort, m_strChosenLong, m_strChosenCategory;
    SymbolChoiceLists m_lists; // the kind's picture lists: short form " [" long form "]"
    QComboBox* m_pAbundance = nullptr; // a drop-down list: "", "Trace" .. "Abundant"
    QLineEdit* m_pTop = nullptr;
    QLineEdit* m_pBase = nullptr;
    QCheckBox* m_pIntervalEntry = nullptr;
    QCheckBox* m_pSnap = nullptr;

    // The Save button: the selected row takes Top, Base, the abundance and
    // the symbol chosen in the lists; with no selection a symbol is added over
    // Top to Base at the current column.
    bool ApplyEntry();
    void LoadDialogSettings();
    void SaveDialogSettings();
    // Where the settings go, taken when they were read: the dialog may outlive its view.
    QString m_strSettingsName;
    // The user symbol dialog keeps its position under its template number and never writes its switches.
    int m_nPositionTemplate = 0;
    // Opens the kind's Toolbox beside the dialog unless one is open.
    void ShowToolbox();
    QString HelpTopic() const;
    ~CNBRSymbolDlgParent() override;

    // The row under a point (layer pixels), -1 when none; with load it becomes
    // the selection and fills the controls and the lists.
    int PickSymbolAt(QPoint pt, bool load);
    int PickAndShowSymbolAt(QPoint pt, bool load) { return PickSymbolAt(pt, load); }
    // The row of the kind whose column holds the point, looked for from the
    // first row at or below a depth; rows thinner than the mouse accuracy are
    // said so and passed over.
    int FindSymbolNear(double depth, QPoint pt);
    // The press: the first own row up to the first at or below the depth
    // whose box holds the point becomes the selection (lists untouched);
    // none clears it. Its index or -1.
    int SelectSymbolContaining(double depth, QPoint pt);
    // Shows a row's symbol as the choice of the lists.
    void SelectSymbolInList(const CNBRSymbolData& row);
    // A new row of the chosen symbol; false when refused, with the reason in
    // `why` (empty: said already, as a write the buffer reported).
    bool AddSymbol(double top, double base, double x, QString* why = nullptr);
    // Writes exactly the selected row with new depths and position.
    bool MoveSymbol(double top, double base, double x);
    bool DeleteRow(int index, bool newGroup);
    bool DeleteSelectedSymbol();
    bool UpdateAbundance(const QString& word);
    void ClearSelection();
    void SetChosenSymbol(const QString& shortForm, const QString& category, const QString& longForm = {});
    // A favourite ("code:short" or a bare short form) becomes the chosen symbol.
    bool SelectFavourite(const QString& text);
    // Gives a row the chosen symbol: its short form, long form and category.
    bool ReplaceWithChosenSymbol(int index);

protected:
    void keyPressEvent(QKeyEvent* e) override;

private:
    bool selectRockFavourite(const QString& code, const QString& shortForm);
    bool commit(CNBRSymbolData* oldRow, CNBRSymbolData* newRow, const QString& label, bool newGroup);
    void afterWrite();
    void select(int index);
};

CLayerView* MakeFreeSymbolView(CPaneView* pane, CKelvaneDoc* doc, CLogLayerSet& row, int type);

} // namespace kv::symlayers

#define KV_FREE_SYMBOL_VIEW(Name, Type)                                                             \
    class Name : public kv::symlayers::CNBRParentSymbolView {                                       \
    public:                                                                                         \
        Name(CPaneView* pane, CKelvaneDoc* doc, CLogLayerSet& row)                                  \
            : CNBRParentSymbolView(pane, doc, row, *kv::symlayers::FreeKindOfType(Type)) {}         \
    };
KV_FREE_SYMBOL_VIEW(CNBRSedStructuresView, 34)
KV_FREE_SYMBOL_VIEW(CNBRTraceFossilsView, 35)
KV_FREE_SYMBOL_VIEW(CNBRRockAccessoriesView, 37)
KV_FREE_SYMBOL_VIEW(CNBRBioturbationView, 44)
KV_FREE_SYMBOL_VIEW(CDiagenesisView, 52)
KV_FREE_SYMBOL_VIEW(CFracturesView, 54)
KV_FREE_SYMBOL_VIEW(CNBRGeoPermView, 59)
KV_FREE_SYMBOL_VIEW(CGenericUserSymbolView, 68)
#undef KV_FREE_SYMBOL_VIEW
