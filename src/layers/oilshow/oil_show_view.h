#pragma once
// The oil show layer (type 17): for every bed of its lithology log, the
// whole-bed show and the sub-interval shows of the bed's whole-bed component,
// each drawn as a library symbol down its range. While its builder is open
// clicks and drags enter shows and the context menu fills the builder.
#include "layers/oilshow/oil_show_rules.h"
#include "layers/symbol_layers/symbol_layer_base.h"

#include <QPoint>
#include <QString>

class CLithIntervalBuffer;
class CWellCache;
class COilShowBuilderDlg;

namespace kv {
class CSymbol;
}

class COilShowView : public kv::symlayers::CSymbolLayerBase {
public:
    COilShowView(CPaneView* pane, CKelvaneDoc* doc, CLogLayerSet& row);
    ~COilShowView() override;

    QString m_strUwi;
    QString m_strLithLogId;
    CWellCache* m_pWellCache = nullptr;
    CLithIntervalBuffer* m_pBuffer = nullptr;
    int m_nFirstRow = -1, m_nLastRow = -1;
    kv::CSymbol* m_pSymbols[7] = {};
    QPoint m_ptPress;

    void RefreshLayer() override;
    void DrawLayer(kv::DC& dc, CPaneView* pane, int drawMode) override;
    bool IsAffectedByUpdate(int hint) const override { return AcceptsUpdateHint(hint); }
    bool AcceptsUpdateHint(int hint) const;
    bool IsEditToolActive() const;
    COilShowBuilderDlg* Builder() const;
    // Opens the builder (closing any other modeless dialog of the document).
    COilShowBuilderDlg* OpenBuilder();

    void OnLayerDoubleClick(int flags, int x, int y) override;
    bool OnLayerLButtonDown(int flags, int x, int y) override;
    bool OnLayerLButtonUp(int flags, int x, int y) override;
    void OnLayerClick(int flags, int x, int y) override;
    void OnLayerDragSelect(int flags, int x, int y) override;
    void UpdateHoverInfo() override;
    void AddContextMenuItems(std::vector<LayerMenuItem>& menu) override;
    bool OnCommand(int id, long long extra = 0) override;

    // Looks the seven show symbols up; false when any is missing.
    bool PrepareShowSymbols();
    kv::CSymbol* SymbolOf(kv::oilshow::ShowClass c) const;

private:
    void DrawComponentShows(kv::DC& dc, const LithComponent& c, const Paint& paint);
    void DrawShowInRect(kv::DC& dc, const LithSubRow& row, const kv::Rect& clip, const kv::Rect& box,
                        const Paint& paint);
    void DrawShowCentered(kv::DC& dc, const LithSubRow& row, const kv::Rect& clip, kv::Rect box, const Paint& paint);
    kv::Rect RangeRect(double top, double base) const;
};

// The sub-interval layers' view base: nothing builds it or derives from it;
// it keeps the mouse protocol of the oil show layer for layers to come.
class CSubintervalTypeParentView : public CLayerView {
public:
    CSubintervalTypeParentView(CPaneView* pane, CKelvaneDoc* doc, CLogLayerSet& row);

    QString m_strText1, m_strText2;
    int m_nMouse[4] = {0, 0, 0, 0};

    bool IsEditToolActive() const { return false; }
    bool OnLayerLButtonDown(int flags, int x, int y) override;
    bool OnLayerLButtonUp(int flags, int x, int y) override;
    void OnLayerClick(int flags, int x, int y) override;
    void OnLayerDragSelect(int flags, int x, int y) override;
    void UpdateHoverInfo() override;
    void DrawHeading(kv::DC& dc, int flag, int* line) override;
    void OnLayerMouseMove(int flags, int x, int y) override;
    // The builder the mouse drives; none for this base.
    virtual COilShowBuilderDlg* Builder() const { return nullptr; }
};

namespace kv::oilshow {
// The mouse protocol the sub-interval views share.
void PressOnLayer(CLayerView& view, CKelvaneDoc* doc, COilShowBuilderDlg* builder, int x, int y);
void ReleaseOnLayer(CLayerView& view, CKelvaneDoc* doc);
// The document's drag limits across the log: the view's pane in screen coordinates.
void SetDragLimits(CLayerView& view, CKelvaneDoc* doc);
void ClickOnLayer(CKelvaneDoc* doc, COilShowBuilderDlg* builder, int flags);
void DragOnLayer(CKelvaneDoc* doc, COilShowBuilderDlg* builder);
void HoverOnLayer(CLayerView& view, CKelvaneDoc* doc, COilShowBuilderDlg* builder);
} // namespace kv::oilshow
