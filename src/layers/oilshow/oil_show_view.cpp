/*
 * Draws the oil shows of each bed down the log track and turns mouse and menu input into calls on
 * the modeless builder dialog. RefreshLayer binds the well's lithology buffer, DrawLayer loads the
 * beds of the depth window from it, and DrawComponentShows walks one component's shows by depth.
 * The seven symbol pointers are shared state: PrepareShowSymbols must fill them before SymbolOf is
 * asked. The free functions in the middle hold the mouse protocol, so that the oil show view and
 * the sub-interval base at the end behave alike, each passing in its own builder.
 */
#include "layers/oilshow/oil_show_view.h"

#include "annotations/db_dictionary.h"
#include "app/kelvane_doc.h"
#include "app/well_cache.h"
#include "common/window_helpers.h"
#include "data/lith_interval_buffer.h"
#include "layers/oilshow/oil_show_builder.h"
#include "layers/symbol_layers/symbol_kinds.h"
#include "logview/doc_access.h"
#include "logview/pane_view.h"
#include "schema/log_sets.h"
#include "symbols/menu_picture.h"
#include "symbols/symbol.h"

#include <QPointer>

#include <algorithm>

using namespace kv;
using namespace kv::oilshow;
namespace docx = kv::logview::docx;

namespace {
// Only the first six characters count, in either case, so a project id such as "System2" matches
// too; DrawLayer draws nothing for such a log.
bool isSystemLog(const CKelvaneDoc* doc) {
    return docx::ProjectId(doc).left(6).compare(QLatin1String("SYSTEM"), Qt::CaseInsensitive) == 0;
}
// Gives the place in kAllClasses, which is not the enum's value: the enum has Dos before Qos, the
// array has Qos at 5 and Dos at 6. None is not in the array and gives -1.
int classIndex(ShowClass c) {
    for (int i = 0; i < 7; ++i)
        if (kAllClasses[i] == c)
            return i;
    return -1;
}
} // namespace

COilShowView::COilShowView(CPaneView* pane, CKelvaneDoc* doc, CLogLayerSet& row)
    : CSymbolLayerBase(pane, doc, row, "Chapter Eight-Lithology Layers.htm#e") {
    m_bMenuEnabled = true;
    COilShowView::RefreshLayer();
}

// A builder still registered with the document must not keep a pointer to a pane this view leaves,
// so it is cleared here. A builder that was opened from another pane keeps its own pointer.
COilShowView::~COilShowView() {
    if (COilShowBuilderDlg* b = Builder(); b && b->m_pPane == m_pPane)
        b->m_pPane = nullptr;
}

// The buffer and the bound flag are cleared before the first early return, so a view without a
// document or a well cache ends up unbound and DrawLayer and OpenBuilder stop at the null buffer.
void COilShowView::RefreshLayer() {
    CLayerView::RefreshLayer();
    m_pBuffer = nullptr;
    m_bDataBound = false;
    if (!m_pDoc)
        return;
    m_strUwi = m_pLayer->m_UWI.isEmpty() ? docx::PrimaryUwi(m_pDoc) : m_pLayer->m_UWI;
    m_strLithLogId = m_pDoc->IsFaciesLog() ? QStringLiteral("Facies") : m_pLayer->m_LITH_LOG_ID;
    m_pWellCache = m_pDoc->GetWellCache(m_strUwi);
    m_pBuffer = m_pWellCache ? m_pWellCache->GetLithIntervalBuffer(m_strLithLogId) : nullptr;
    m_bDataBound = m_pBuffer != nullptr;
}

// Takes a hint of 0 or one with bit 0x2 or 0x40 set: 3 passes because of its bit 0x2, 4 does not.
// DrawLayer puts its draw mode through the same test.
bool COilShowView::AcceptsUpdateHint(int hint) const {
    return hint == 0 || (hint & 2) || (hint & 0x40);
}

// Kind 7 is the number OpenBuilder registers its dialog under; the two must stay the same, or an
// open builder would no longer be found.
bool COilShowView::IsEditToolActive() const {
    return m_pDoc && m_pDoc->m_pModelessDialog && m_pDoc->m_modelessKind == 7;
}

// The qualified name reaches the free function of the namespace. The member OpenBuilder calls this
// method, so an unqualified call would recurse.
COilShowBuilderDlg* COilShowView::Builder() const {
    return IsEditToolActive() ? kv::oilshow::OpenBuilder(m_pDoc) : nullptr;
}

// Returns the builder that is already open, brought forward, before it tries to make a new one.
// Null means that there is no document or buffer, or that the current tool did not make way. The
// document, buffer and pane are set before InitDialog runs.
COilShowBuilderDlg* COilShowView::OpenBuilder() {
    if (!m_pDoc || !m_pBuffer)
        return nullptr;
    if (COilShowBuilderDlg* open = Builder()) {
        PresentToolWindow(open);
        return open;
    }
    if (!m_pDoc->MakeWayForTool())
        return nullptr;
    auto* dlg = new COilShowBuilderDlg(nullptr);
    dlg->m_pDoc = m_pDoc;
    dlg->m_pBuffer = m_pBuffer;
    dlg->m_pPane = m_pPane;
    // At its saved place first: taken in as the document's tool, it then
    // opens beside the track when that place is the screen's corner.
    dlg->InitDialog();
    m_pDoc->SetModelessDialog(dlg, 7, this);
    // Undo and Redo close the builder as before, or ask about what is typed
    // in it: its copy of the bed follows the undo first.
    m_pDoc->m_modelessUndoHook = [doc = m_pDoc, dlg = QPointer<COilShowBuilderDlg>(dlg)] {
        // The hook stays with the document and may be called after the dialog is gone; the
        // QPointer is null by then. The test after FollowUndo closes the document's tool only
        // while it is still this dialog, so another tool is left open.
        if (!dlg)
            return;
        dlg->FollowUndo();
        if (doc->m_pModelessDialog.data() == static_cast<QWidget*>(dlg.data()) && doc->MayCloseModelessDialog())
            doc->CloseModelessDialog();
    };
    dlg->show();
    return dlg;
}

// Goes through all seven classes even after one is missing, so SymbolOf can still give those that
// were found. One missing symbol makes the result false, and then DrawComponentShows draws nothing
// and the menu leaves out its two symbol lists.
bool COilShowView::PrepareShowSymbols() {
    const bool wellFirst = kv::symlayers::WellSpecificFirst();
    bool all = true;
    for (int i = 0; i < 7; ++i) {
        m_pSymbols[i] = kv::symlayers::LookupSymbol(m_pDictionary ? m_pDictionary : docx::Dictionary(), m_strUwi,
                                                    ShowSymbolKey(kAllClasses[i]), wellFirst);
        all = all && m_pSymbols[i];
    }
    return all;
}

// Null for None and for a symbol the last PrepareShowSymbols did not find, so callers test the
// result.
CSymbol* COilShowView::SymbolOf(ShowClass c) const {
    const int i = classIndex(c);
    return i < 0 ? nullptr : m_pSymbols[i];
}

// Depth runs down a vertical log and across a horizontal one; the other two edges are the layer's.
// The edges are not put in order here, so the drawing code normalizes the rectangle before it uses
// it.
Rect COilShowView::RangeRect(double top, double base) const {
    const int t = PixelOfDepth(top), b = PixelOfDepth(base);
    Rect r = GetLayerRect();
    if (IsVertical()) {
        r.top = t;
        r.bottom = b;
    } else {
        r.left = t;
        r.right = b;
    }
    return r;
}

void COilShowView::DrawLayer(DC& dc, CPaneView*, int drawMode) {
    ResetBedState();
    if (!m_bVisible || !m_pDoc || isSystemLog(m_pDoc) || !m_pBuffer)
        return;
    if (!AcceptsUpdateHint(drawMode))
        return;
    CLithIntervalBuffer& buf = *m_pBuffer;
    // A lithology change the document noted for this well and log reloads the beds.
    buf.LoadWindow(m_dMdTop, m_dMdBottom, false, docx::TakePendingReload(m_pDoc, m_strUwi, m_strLithLogId, 1, true));
    m_nFirstRow = buf.FindByDepth(m_dMdTop, QStringLiteral(">="), 1);
    m_nLastRow = buf.FindByDepth(m_dMdBottom, QStringLiteral("<"), 1);
    if (m_nLastRow < 0)
        return;
    // Starts one row before the one found for the window's top, so that a bed reaching into the
    // window from above is drawn as well: 5 gives 4, and 0 stays 0. When no row was found there,
    // only the last row is drawn.
    const int first = m_nFirstRow < 0 ? m_nLastRow : std::max(0, m_nFirstRow - 1);
    ClipToLayer(dc);
    const Paint paint = PaintSettings();
    for (int i = first; i <= m_nLastRow && i < buf.GetCount(); ++i) {
        const CLithIntervalData* bed = buf.GetAt(i);
        if (!bed)
            continue;
        if (const LithComponent* c = ShowComponent(*bed))
            DrawComponentShows(dc, *c, paint);
    }
    dc.selectClipRgn(nullptr);
}

// Paints the whole-bed show only where no sub-interval show lies. In a bed 100 to 110 with sub
// shows 102 to 104 and 103 to 106 it covers 100 to 102 and 106 to 110.
void COilShowView::DrawComponentShows(DC& dc, const LithComponent& c, const Paint& paint) {
    if (c.m_OilShows.empty())
        return;
    const int oldMode = dc.setBkMode(kTransparent);
    // The background mode was changed above, so this early exit has to put it back just as the
    // normal end does.
    if (!PrepareShowSymbols()) {
        dc.setBkMode(oldMode);
        return;
    }
    const Rect clip = dc.getClipBox();
    const double top = c.m_strTopDepth.GetValue(0), base = c.m_strBaseDepth.GetValue(0);
    const int whole = WholeBedShowIndex(c, top, base);
    // Sub-interval shows by depth, so that the gaps between them are found whatever the row order.
    std::vector<const LithSubRow*> subs;
    // Further rows over the whole bed are stale copies of the whole-bed show, not sub-intervals.
    for (const LithSubRow& r : c.m_OilShows)
        if (r.m_cStatus != 'd' && !(DoubleEqual(r.subTop(), top) && DoubleEqual(r.subBase(), base)))
            subs.push_back(&r);
    std::stable_sort(subs.begin(), subs.end(),
                     [](const LithSubRow* a, const LithSubRow* b) { return a->subTop() < b->subTop(); });
    const bool editing = IsEditToolActive();
    const int dataTop = HeaderHeight();
    auto shown = [this](double a, double b) { return IsDepthDisplayable(a) || IsDepthDisplayable(b); };
    // An empty or reversed stretch, as between two touching or overlapping sub shows, draws
    // nothing. Without a whole-bed row the index is -1 and the gaps stay blank.
    auto drawWhole = [&](double from, double to) {
        if (whole >= 0 && DoubleLess(from, to) && shown(from, to))
            DrawShowInRect(dc, c.m_OilShows[size_t(whole)], clip, RangeRect(from, to), paint);
    };
    double previous = top;
    for (const LithSubRow* s : subs) {
        drawWhole(previous, s->subTop());
        // The larger base is kept, because a sub show may end inside an earlier one: after 102 to
        // 108, a show 103 to 105 leaves the position at 108. This comes before the visibility
        // test, so a sub show that is skipped still takes its stretch from the whole-bed show.
        previous = std::max(previous, s->subBase());
        if (!shown(s->subTop(), s->subBase()))
            continue;
        Rect box = RangeRect(s->subTop(), s->subBase());
        if (editing) {
            // Nothing above the data area is tinted.
            Rect tint = box.normalized();
            if (IsVertical()) {
                // Both edges are moved, so a box that lies wholly in the header becomes empty:
                // with the data starting at 50, 10 to 30 turns into 50 to 50 and is not filled.
                tint.top = std::max(tint.top, dataTop);
                tint.bottom = std::max(tint.bottom, dataTop);
            } else {
                tint.left = std::max(tint.left, dataTop);
                tint.right = std::max(tint.right, dataTop);
            }
            if (!tint.isEmpty())
                dc.fillSolidRect(tint, RGB(255, 0, 0));
        }
        // The arrowed setting draws a sub show as one centred symbol instead of a repeated column.
        // The whole-bed show is repeated in both cases.
        if (paint.arrowed)
            DrawShowCentered(dc, *s, clip, box, paint);
        else
            DrawShowInRect(dc, *s, clip, box, paint);
    }
    drawWhole(previous, base);
    dc.setBkMode(oldMode);
}

void COilShowView::DrawShowInRect(DC& dc, const LithSubRow& row, const Rect& clip, const Rect& box,
                                  const Paint& paint) {
    const Rect band = SymbolBand(clip, box.normalized());
    if (band.isEmpty())
        return;
    const std::vector<ShowClass> classes = ShowSymbolsInRect(row);
    if (classes.empty())
        return;
    std::vector<CSymbol*> symbols;
    for (ShowClass k : classes)
        if (CSymbol* s = SymbolOf(k)) {
            s->Prepare(dc, paint.scale, 0, paint.colourMode);
            symbols.push_back(s);
        }
    // A pair is drawn complete or not at all, since one symbol alone would look like a different
    // show.
    if (symbols.size() != classes.size())
        return;
    if (symbols.size() == 1)
        symbols[0]->DrawRepeated(dc, box.normalized(), band, paint.scale, paint.step, IsVertical(), 0,
                                 paint.colourMode, false, true);
    else
        CSymbol::DrawSequence(dc, box.normalized(), band, paint.scale, symbols, paint.step, IsVertical(), 0,
                              paint.colourMode);
    ClipToLayer(dc);
}

// The box is passed by value because it is cut at the header here. The flag tells DrawCentered
// whether the box is still the full range: with the data starting at 50, a box 30 to 90 becomes 50
// to 90 and is no longer whole.
void COilShowView::DrawShowCentered(DC& dc, const LithSubRow& row, const Rect& clip, Rect box, const Paint& paint) {
    box = box.normalized();
    if (!clip.intersects(box))
        return;
    const int dataTop = HeaderHeight();
    bool whole = true;
    if (IsVertical() && box.top < dataTop) {
        box.top = dataTop;
        whole = false;
    } else if (!IsVertical() && box.left < dataTop) {
        box.left = dataTop;
        whole = false;
    }
    CSymbol* s = SymbolOf(ChooseShowSymbol(row));
    if (!s)
        return;
    s->Prepare(dc, paint.scale, 0, paint.colourMode);
    s->DrawCentered(dc, box, SymbolBand(clip, box), whole, dataTop, paint.scale, IsVertical(), 0, paint.colourMode);
    ClipToLayer(dc);
}

// ---- mouse ---------------------------------------------------------------------------

namespace kv::oilshow {

// Moves an open builder to the bed under the cursor and then to the sub show there; the double
// click and the context menu make the same two calls in the same order. The drag flag and the
// limits are set without a builder too, and ReleaseOnLayer clears the flag.
void PressOnLayer(CLayerView& view, CKelvaneDoc* doc, COilShowBuilderDlg* builder, int x, int y) {
    if (!doc)
        return;
    if (builder) {
        builder->SelectIntervalAt(builder->m_pBuffer, docx::CursorDepth(doc));
        builder->ShowSubShowAtCursor();
    }
    doc->m_layerDrag = true;
    SetDragLimits(view, doc);
    (void)x;
    (void)y;
}

void SetDragLimits(CLayerView& view, CKelvaneDoc* doc) {
    if (!doc || !view.m_pPane)
        return;
    // The pane's client rectangle in screen coordinates, as the log frame's
    // read-out box reads the limits.
    const CPaneView* pane = view.m_pPane;
    const QPoint first = pane->mapToGlobal(QPoint(0, 0));
    const QPoint last = pane->mapToGlobal(QPoint(pane->width(), pane->height()));
    // The limits run across the log, so a vertical log takes x and a horizontal one y, with the
    // lower edge first. A pane 200 wide and 600 high at (50, 100) gives 50 and 250, or 700 and
    // 100.
    doc->m_dragAnchor1 = view.IsVertical() ? first.x() : last.y();
    doc->m_dragAnchor2 = view.IsVertical() ? last.x() : first.y();
}

void ReleaseOnLayer(CLayerView& view, CKelvaneDoc* doc) {
    if (doc)
        doc->m_layerDrag = false;
    view.BlitLayerBitmap();
}

// A click with Shift or Control held enters nothing. The size is set first because
// ApplyAtSelection takes no size of its own.
void ClickOnLayer(CKelvaneDoc* doc, COilShowBuilderDlg* builder, int flags) {
    constexpr int kShift = 0x4, kControl = 0x8;
    if (!builder || !doc || (flags & (kShift | kControl)))
        return;
    builder->SetSubintervalSize(docx::AccuracyStep(doc));
    builder->ApplyAtSelection();
}

void DragOnLayer(CKelvaneDoc* doc, COilShowBuilderDlg* builder) {
    if (!builder || !doc)
        return;
    double top = doc->m_pressDepth.GetValue(0.0), end = doc->m_dragDepth.GetValue(0.0);
    // A drag towards smaller depths is turned round and written back, so the document's two depths
    // are in order before the show is applied: a press at 105 and an end at 102.5 become 102.5 and
    // 105, size 2.5.
    if (top > end) {
        std::swap(top, end);
        doc->m_pressDepth.SetValue(top);
        doc->m_dragDepth.SetValue(end);
    }
    const double size = end - top;
    if (size < 0)
        return;
    builder->SetSubintervalSize(size);
    builder->ApplyAtSelection();
}

void HoverOnLayer(CLayerView& view, CKelvaneDoc* doc, COilShowBuilderDlg* builder) {
    if (!builder || !doc || !builder->HasBed() || builder->m_pBed->m_dTopDepth < 0 || builder->m_pBed->m_dBaseDepth < 0)
        return;
    double end = doc->m_dragDepth.GetValue(0.0);
    // Keeps the drag inside the selected bed: in a bed 100 to 110 an end at 112.3 becomes 110. The
    // clamp needs a top that is not below the base.
    end = std::clamp(end, builder->m_pBed->m_dTopDepth, builder->m_pBed->m_dBaseDepth);
    doc->m_dragDepth.SetValue(end);
    view.DrawSelectionMarker(false);
}

} // namespace kv::oilshow

void COilShowView::OnLayerDoubleClick(int, int, int) {
    if (!CanEdit(false))
        return;
    if (COilShowBuilderDlg* b = OpenBuilder()) {
        b->SelectIntervalAt(m_pBuffer, docx::CursorDepth(m_pDoc));
        b->ShowSubShowAtCursor();
    }
}

bool COilShowView::OnLayerLButtonDown(int, int x, int y) {
    // Holds the press point only while the button is down; the release resets it.
    m_ptPress = QPoint(x, y);
    PressOnLayer(*this, m_pDoc, Builder(), x, y);
    return false;
}

bool COilShowView::OnLayerLButtonUp(int, int, int) {
    ReleaseOnLayer(*this, m_pDoc);
    m_ptPress = QPoint();
    return false;
}

void COilShowView::OnLayerClick(int flags, int, int) {
    ClickOnLayer(m_pDoc, Builder(), flags);
}

void COilShowView::OnLayerDragSelect(int, int, int) {
    DragOnLayer(m_pDoc, Builder());
}

void COilShowView::UpdateHoverInfo() {
    HoverOnLayer(*this, m_pDoc, Builder());
}

// ---- menu ----------------------------------------------------------------------------

void COilShowView::AddContextMenuItems(std::vector<LayerMenuItem>& menu) {
    COilShowBuilderDlg* b = Builder();
    if (!b)
        return;
    // The builder moves to the place under the cursor before the menu opens, so the chosen command
    // acts there and not on an earlier selection.
    b->SelectIntervalAt(m_pBuffer, docx::CursorDepth(m_pDoc));
    b->ShowSubShowAtCursor();
    if (PrepareShowSymbols()) {
        LayerMenuItem sub{0, QStringLiteral("Sub Interval"), false, {}};
        LayerMenuItem entire{0, QStringLiteral("Entire Interval"), false, {}};
        // Each item shows its symbol's picture, prepared at scale 120.
        for (int i = 0; i < 7; ++i) {
            LayerMenuItem s{221 + i, ShowClassWord(kAllClasses[i]), false, {}};
            LayerMenuItem e{251 + i, ShowClassWord(kAllClasses[i]), false, {}};
            if (CSymbol* symbol = SymbolOf(kAllClasses[i])) {
                s.picture = kv::SymbolMenuPicture(*symbol, 120);
                e.picture = s.picture;
            }
            sub.children.push_back(std::move(s));
            entire.children.push_back(std::move(e));
        }
        menu.push_back(sub);
        menu.push_back(entire);
    }
    LayerMenuItem alt{0, QStringLiteral(" - Alternate"), false, {}};
    const char* names[] = {"Albertite", "Asphalt", "Bitumen", "Grahamite", "Kerogen",
                           "Pitch",     "Pyrobitumen", "Sapropel", "Tar", "Unknown"};
    // The position in this list picks the code in OnCommand, so the two lists must keep the same
    // order: Kerogen is item 4, command 265 and code "ker".
    for (int i = 0; i < 10; ++i)
        alt.children.push_back({261 + i, QLatin1String(names[i]), false, {}});
    menu.push_back(alt);
    menu.push_back({211, QStringLiteral("Delete Sub"), false, {}});
    menu.push_back({212, QStringLiteral("Delete Entire"), false, {}});
}

// Commands with anything in bits 16 to 31 of the extra value are refused. Without an open builder
// the base class gets the command, as it does for an id outside the ranges below.
bool COilShowView::OnCommand(int id, long long extra) {
    if (m_nMenuFlags & 0x4)
        return false; // the menu was opened with Shift held: it commands nothing
    if ((extra >> 16) & 0xFFFF)
        return false;
    COilShowBuilderDlg* b = Builder();
    if (!b)
        return CLayerView::OnCommand(id, extra);
    struct Show {
        const char* stain;
        int pct;
        const char* dead;
    };
    // In the order of kAllClasses, which the menu ids follow: 226 is the questionable show and 227
    // the dead stain. A change of order in one place must be made in the other.
    static const Show shows[7] = {{"live", 100, ""}, {"live", 75, ""},           {"live", 50, ""}, {"live", 25, ""},
                                  {"fluorescence", 0, ""}, {"questionable", 100, ""}, {"", 0, "bit"}};
    static const double sizes[12] = {0.1, 0.2, 0.25, 0.5, 1, 2, 3, 4, 5, 10, 15, 20};
    static const char* codes[10] = {"albt", "asph", "bit", "gil", "ker", "pitch", "pyrbit", "sapl", "tar", "unknown"};
    if (id == 201)
        return true;
    if (id == 211) {
        b->DeleteSubShowAtCursor();
        return true;
    }
    if (id == 212) {
        b->DeleteEntireShow();
        return true;
    }
    if (id >= 221 && id <= 227) {
        const Show& s = shows[id - 221];
        b->SetSubShow(QLatin1String(s.stain), s.pct, QLatin1String(s.dead));
        return true;
    }
    if (id >= 231 && id <= 242) {
        b->SetSubintervalSize(sizes[id - 231]);
        return true;
    }
    if (id >= 251 && id <= 257) {
        const Show& s = shows[id - 251];
        // The entire show is set and saved in one go, while the sub show above is handed over in a
        // single call.
        b->SetEntireShow(QLatin1String(s.stain), s.pct, QLatin1String(s.dead));
        b->SaveEntireShow();
        return true;
    }
    if (id >= 261 && id <= 270) {
        b->SetEntireDeadStainCode(QLatin1String(codes[id - 261]));
        return true;
    }
    return CLayerView::OnCommand(id, extra);
}

// ---- the sub-interval view base ---------------------------------------------------------

CSubintervalTypeParentView::CSubintervalTypeParentView(CPaneView* pane, CKelvaneDoc* doc, CLogLayerSet& row)
    : CLayerView(pane, doc, row) {}

// The base's Builder() is null, so a press here only sets the drag flag and limits, and clicks,
// drags and hovers do nothing until a derived view supplies a builder.
bool CSubintervalTypeParentView::OnLayerLButtonDown(int, int x, int y) {
    PressOnLayer(*this, m_pDoc, Builder(), x, y);
    return false;
}

bool CSubintervalTypeParentView::OnLayerLButtonUp(int, int, int) {
    ReleaseOnLayer(*this, m_pDoc);
    return false;
}

void CSubintervalTypeParentView::OnLayerClick(int flags, int, int) {
    ClickOnLayer(m_pDoc, Builder(), flags);
}

void CSubintervalTypeParentView::OnLayerDragSelect(int, int, int) {
    DragOnLayer(m_pDoc, Builder());
}

void CSubintervalTypeParentView::UpdateHoverInfo() {
    HoverOnLayer(*this, m_pDoc, Builder());
}

void CSubintervalTypeParentView::DrawHeading(DC&, int, int*) {}

void CSubintervalTypeParentView::OnLayerMouseMove(int, int, int) {}
