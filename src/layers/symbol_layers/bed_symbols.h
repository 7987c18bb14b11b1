#pragma once
// Bed-restricted symbol layers: symbols kept with the beds of one lithology
// log, drawn inside each bed in 20-pixel columns, and their modeless builder,
// which holds the selection and writes every change as one commit of the bed
// (old copy, new copy) with its undo step.
#include "layers/symbol_layers/entry_controls.h"
#include "layers/symbol_layers/symbol_kinds.h"
#include "layers/symbol_layers/symbol_layer_base.h"

#include <QDialog>
#include <QPointer>
#include <QString>

#include <memory>

class CLithIntervalBuffer;
class CLithIntervalData;
class CWellCache;
class QCheckBox;
class QComboBox;
class QKeyEvent;
class QLineEdit;
struct LithComponent;
struct LithSubRow;
struct LithSymbolItem;

namespace kv::symlayers {

class CBRCoreSymbolParentDlg;

class CBRSymbolViewParent : public CSymbolLayerBase {
public:
    CBRSymbolViewParent(CPaneView* pane, CKelvaneDoc* doc, CLogLayerSet& row, const BedSymbolKind& kind);
    ~CBRSymbolViewParent() override;

    const BedSymbolKind& m_kind;
    QString m_strUwi;
    QString m_strLithLogId;
    QString m_strCategoryCode; // user kind: the layer category's code
    CWellCache* m_pWellCache = nullptr;
    CLithIntervalBuffer* m_pBuffer = nullptr;
    int m_nFirstRow = -1, m_nLastRow = -1;
    // The favourites of the last context menu, by command offset.
    QStringList m_menuFavourites;
    // Occurrence boxes drawn in the last paint (tests read them).
    std::vector<kv::Rect> m_drawnBoxes;

    // ---- layer hooks ----------------------------------------------------------
    void RefreshLayer() override;
    void DrawLayer(kv::DC& dc, CPaneView* pane, int drawMode) override;
    bool IsAffectedByUpdate(int hint) const override { return AcceptsUpdateHint(unsigned(hint)); }
    double GetValueAt(int pos) override;
    bool OnLayerLButtonDown(int flags, int x, int y) override;
    bool OnLayerLButtonUp(int flags, int x, int y) override;
    void OnLayerClick(int flags, int x, int y) override;
    void OnLayerDoubleClick(int flags, int x, int y) override;
    void OnLayerDragSelect(int flags, int x, int y) override;
    void OnLayerMouseMove(int flags, int x, int y) override;
    bool OnLayerSetCursor() override;
    void AddContextMenuItems(std::vector<LayerMenuItem>& menu) override;
    bool OnCommand(int id, long long extra = 0) override;

    bool AcceptsUpdateHint(unsigned hint) const;
    // The kind's builder is the document's open dialog and this layer opened it.
    bool IsEditToolActive() const;
    CBRCoreSymbolParentDlg* Builder() const;
    // Opens this kind's builder (closing any other modeless dialog of the document).
    CBRCoreSymbolParentDlg* OpenBuilder();
    // Whether an entry of a component's general list is this kind's.
    bool IsKindEntry(const LithSubRow& entry) const;

    // The occurrence box of an entry's occurrence in layer pixels (20 wide at 96 dpi).
    kv::Rect OccurrenceBox(const LithSymbolItem& occ, int unit = 1) const;

    // Multi-delete over a band of layer pixels: one undo group, one repaint.
    int DeleteSymbolsInBand(const kv::Rect& band);
    // The frame: on the builder's selection, or a one-pixel mark at the snap column.
    void UpdateSymbolTracker();

private:
    void DrawBedOccurrences(kv::DC& dc, const LithComponent& c, const kv::Rect& clip, bool wellFirst,
                            const Paint& paint, bool editing);
    void DrawBedSymbols(kv::DC& dc, const LithSubRow& entry, int abundance, const kv::Rect& clip,
                        const kv::Rect& box, bool whole, bool wellFirst, const Paint& paint);
    int ColumnAt(int x) const;
    // The across-track pixel offset of a new symbol at a point: its column in
    // a vertical log, its 20-pixel row counted up from the layer's bottom edge
    // in a horizontal one.
    int AcrossAt(int x, int y) const;
    kv::Rect DragRect(Gesture gesture, QPoint layerPoint) const override;
    void SnapToNeighbourSymbol(double depth);
};

// ---- the builder ---------------------------------------------------------------------

class CBRCoreSymbolParentDlg : public QDialog {
    Q_OBJECT
public:
    CBRCoreSymbolParentDlg(CKelvaneDoc* doc, CBRSymbolViewParent* view, QWidget* parent = nullptr);
    ~CBRCoreSymbolParentDlg() override;

    CKelvaneDoc* m_pDoc = nullptr;
    CBRSymbolViewParent* m_pView = nullptr;
    CLithIntervalBuffer* m_pBuffer = nullptr;
    const BedSymbolKind* m_pKind = nullptr;

    // Switches.
    bool m_bIntervalEntry = true;
    bool m_bSnapToNearest = true;
    bool m_bResizing = false;

    // The selection. The indices are found again from the key before every
    // use: a reload of the buffer may have moved the bed, or dropped it.
    bool m_bSelected = false;
    int m_nRow = -1, m_nComponent = -1, m_nEntry = -1, m_nOccurrence = -1;
    kv::Rect m_rcSelected;
    QString m_strSelObjType, m_strSelCategory;
    struct SelectionKey {
        double bedTop = 0, bedBase = 0;
        QString rock, bedding;      // the component
        QString category, objType;  // the entry
        bool generic = false;
        double x = 0, top = 0, base = 0; // the occurrence
    } m_selKey;
    // Finds the selection again by its key; false (and no selection) when it is gone.
    bool ResolveSelection();
    // The found bed and the new symbol's interval.
    double m_dBedTop = 0, m_dBedBase = 0;
    double m_dNewTop = 0, m_dNewBase = 0;
    double m_dNewX = 0; // inches
    // The occurrence a probe hit last (Snap To Nearest reads its depths).
    double m_dProbeTop = 0, m_dProbeBase = 0;
    // Set while several writes make one user action: one repaint at the end.
    bool m_bBatch = false;

    // The chosen symbol: its library short form and library category.
    QString m_strChosenShort, m_strChosenLibCategory;

    // ---- controls ---------------------------------------------------------------
    SymbolChoiceLists m_lists; // the kind's picture lists; items: short form " [" long form "]"
    QComboBox* m_pAbundance = nullptr; // a drop-down list: "", "Trace" .. "Abundant"
    QLineEdit* m_pTop = nullptr;
    QLineEdit* m_pBase = nullptr;
    QCheckBox* m_pIntervalEntry = nullptr;
    QCheckBox* m_pSnap = nullptr;

    // ---- operations ----------------------------------------------------------------
    int FindBedAt(double depth);
    // Hit test (layer pixels): the row index (select) or component (probe) of
    // the occurrence under the point, -1 when none. A probe with a candidate
    // box tests overlap instead.
    int SelectBedAt(double depth, QPoint pt, bool select, const kv::Rect* candidate = nullptr);
    void SetNewInterval(double thickness);
    void ClearSelection();
    // Adds the chosen symbol over the new interval at m_dNewX; false when refused.
    bool AddChosenSymbols();
    bool AddSymbolToBed(const QString& category, const QString& objType, double x, double top,
                        double base);
    bool DeleteSymbolAt(QPoint pt);
    bool UpdateAbundance(const QString& word);
    bool ChangeSymbolType(const QString& code, const QString& shortForm);
    // The Save button: the selected occurrence takes Top, Base and the
    // abundance, and its entry the symbol chosen in the lists; with nothing
    // selected the chosen symbol is added (AddTypedSymbol). What is not
    // stored is said.
    bool SaveSymbols();
    // Save with nothing selected: the chosen symbol over top .. base in the
    // bed that holds them, at the column last pointed at; or why not, said.
    bool AddTypedSymbol(double top, double base);
    // Says why Save stored nothing; false.
    bool RefuseSave(const QString& why);
    // Moves or resizes the selection to a tracker rectangle (layer pixels).
    bool ApplyMoveResize(kv::Rect tracker);
    void SetChosenSymbol(const QString& shortForm, const QString& libCategory);
    // A favourite ("code:short" or a bare short form) becomes the chosen symbol
    // and the type a context-menu change gives the selection.
    bool SetTypeFromFavourite(const QString& text);
    QString m_strFavCode, m_strFavShort;
    QString AbundanceText() const;
    void SelectAbundance(const QString& word);
    // Fills the controls from the selection: its symbol chosen in the lists,
    // its abundance, Top and Base.
    void ShowSelection();
    void RefreshChangedBand(double top, double base);

    // The CATEGORY and OBJ_TYPE an entry of this kind gets for a chosen symbol;
    // false when the kind cannot store it (a user category without code).
    bool EntryNameFor(const QString& shortForm, const QString& libCategory, QString* category,
                      QString* objType) const;
    // The library short form and category of a stored entry (the list item it shows).
    void LibraryChoiceOf(const QString& category, const QString& objType, QString* shortForm,
                         QString* libCategory) const;
    // The library categories this kind's symbol list shows.
    QStringList LibraryCategories() const;
    void FillSymbolList();
    QString HelpTopic() const;

    void LoadSettings();
    void SaveSettings();
    // The Toolbox opens with the builder (while the flag holds) and closes with it.
    bool m_bShowToolbox = true;
    QString ToolboxCategory() const;
    void ShowToolbox();

protected:
    void keyPressEvent(QKeyEvent* e) override;

private:
    // Commits an edited copy of a cached bed; the cache is left as it was on failure.
    bool commitEdited(CLithIntervalData* held, std::unique_ptr<CLithIntervalData> edited,
                      const QString& label, const QString& caption);
    bool rebuildTexts(CLithIntervalData& bed, LithSubRow& entry);
    QString settingsSection() const;
    void rememberSelection(const CLithIntervalData& bed, const LithComponent& c, const LithSubRow& entry,
                           const LithSymbolItem& occ);
};

// The factory's maker for a bed kind.
CLayerView* MakeBedSymbolView(CPaneView* pane, CKelvaneDoc* doc, CLogLayerSet& row, int type);

} // namespace kv::symlayers

// The bed kinds under the names the layer factory knows them by.
#define KV_BED_SYMBOL_VIEW(Name, Type)                                                              \
    class Name : public kv::symlayers::CBRSymbolViewParent {                                        \
    public:                                                                                         \
        Name(CPaneView* pane, CKelvaneDoc* doc, CLogLayerSet& row)                                  \
            : CBRSymbolViewParent(pane, doc, row, *kv::symlayers::BedKindOfType(Type)) {}           \
    };
KV_BED_SYMBOL_VIEW(CSedStructureView, 29)
KV_BED_SYMBOL_VIEW(CTraceFossilsView, 31)
KV_BED_SYMBOL_VIEW(CRockAccessoryView, 36)
KV_BED_SYMBOL_VIEW(CBioturbationView, 41)
KV_BED_SYMBOL_VIEW(CBRGeoPermView, 42)
KV_BED_SYMBOL_VIEW(CBRDiagenesisView, 53)
KV_BED_SYMBOL_VIEW(CBRFracturesView, 55)
KV_BED_SYMBOL_VIEW(CBRGenericSymbolsView, 69)
#undef KV_BED_SYMBOL_VIEW
