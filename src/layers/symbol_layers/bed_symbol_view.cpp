#include "annotations/db_dictionary.h"
#include "app/kelvane_doc.h"
#include "app/well_cache.h"
#include "common/device_units.h"
#include "common/message_box.h"
#include "data/lith_interval_buffer.h"
#include "layers/symbol_layers/bed_symbols.h"
#include "logview/doc_access.h"
#include "logview/pane_view.h"
#include "layers/symbol_layers/user_categories.h"
#include "platform/interaction.h"
#include "schema/log_sets.h"
#include "symbols/symbol.h"

#include <algorithm>
#include <cmath>

using namespace kv;
namespace docx = kv::logview::docx;

namespace kv::symlayers {

namespace {
constexpr int kColumn = 20;
constexpr int kMkShift = 0x4, kMkControl = 0x8;
constexpr int kGeneralList = 5; // the component's general symbol list
bool isSystemLog(const CKelvaneDoc* doc) {
    return docx::ProjectId(doc).left(6).compare(QLatin1String("SYSTEM"), Qt::CaseInsensitive) == 0;
}
} // namespace

CBRSymbolViewParent::CBRSymbolViewParent(CPaneView* pane, CKelvaneDoc* doc, CLogLayerSet& row,
                                         const BedSymbolKind& kind)
    : CSymbolLayerBase(pane, doc, row, kind.helpTopic), m_kind(kind) {
    CBRSymbolViewParent::RefreshLayer();
}

CBRSymbolViewParent::~CBRSymbolViewParent() {
    // A builder opened by this view must not call back into it.
    if (CBRCoreSymbolParentDlg* b = Builder(); b && b->m_pView == this)
        b->m_pView = nullptr;
    m_pBuffer = nullptr;
}

void CBRSymbolViewParent::RefreshLayer() {
    CSymbolLayerBase::RefreshLayer();
    m_pBuffer = nullptr;
    m_strUwi = m_pLayer->m_UWI.isEmpty() ? (m_pDoc ? docx::PrimaryUwi(m_pDoc) : QString()) : m_pLayer->m_UWI;
    m_strLithLogId = m_pDoc && m_pDoc->IsFaciesLog() ? QStringLiteral("Facies") : m_pLayer->m_LITH_LOG_ID;
    m_pWellCache = m_pDoc ? m_pDoc->GetWellCache(m_strUwi) : nullptr;
    m_pBuffer = m_pWellCache ? m_pWellCache->GetLithIntervalBuffer(m_strLithLogId) : nullptr;
    m_bDataBound = m_pBuffer != nullptr;
    // A user layer without a category asks for one at every refresh until it has one.
    if (m_kind.generic && m_pLayer->m_GENERIC_SYMBOL_ID.isEmpty() &&
        !CreateUserSymbolCategory(m_pDoc, *m_pLayer)) {
        TaskModalMessageBox(nullptr, QStringLiteral("Failed to create Symbol category"),
                            QStringLiteral("Symbol Error"), mb::IconError);
    }
    if (m_kind.generic)
        m_strCategoryCode = LookupRefCategory(m_pDoc ? docx::Database(m_pDoc) : nullptr,
                                              m_pLayer->m_GENERIC_SYMBOL_ID.toLower());
    m_nSnapColumn = -1;
}

bool CBRSymbolViewParent::AcceptsUpdateHint(unsigned hint) const {
    return hint == 0 || (m_kind.acceptsBit2 && (hint & 0x2)) || (hint & m_kind.hintBits);
}

bool CBRSymbolViewParent::IsEditToolActive() const {
    return m_pDoc && m_pDoc->m_pModelessDialog && m_pDoc->m_modelessKind == m_kind.builderKind;
}

CBRCoreSymbolParentDlg* CBRSymbolViewParent::Builder() const {
    if (!IsEditToolActive())
        return nullptr;
    return qobject_cast<CBRCoreSymbolParentDlg*>(m_pDoc->m_pModelessDialog.data());
}

bool CBRSymbolViewParent::IsKindEntry(const LithSubRow& entry) const {
    if (m_kind.generic)
        return entry.m_bFlag && !m_strCategoryCode.isEmpty() &&
               entry.col("CATEGORY").compare(m_strCategoryCode, Qt::CaseInsensitive) == 0;
    return !entry.m_bFlag && m_kind.categories.contains(entry.category());
}

Rect CBRSymbolViewParent::OccurrenceBox(const LithSymbolItem& occ, int unit) const {
    const double base = occ.base == 0.0 ? occ.top : occ.base;
    Rect r;
    if (IsVertical()) {
        r.left = int(std::lround(occ.code * 96.0)) * unit;
        r.right = r.left + kColumn * unit;
        r.top = PixelOfDepth(occ.top);
        r.bottom = PixelOfDepth(base);
        if (r.bottom <= r.top)
            r.bottom = r.top + 1;
    } else {
        r.left = PixelOfDepth(occ.top);
        r.right = PixelOfDepth(base);
        if (r.right <= r.left)
            r.right = r.left + 1;
        r.bottom = m_rcLayer.bottom - int(std::lround(occ.code * 96.0)) * unit;
        r.top = r.bottom - kColumn * unit;
    }
    return r;
}

// ---- drawing ----------------------------------------------------------------------------

void CBRSymbolViewParent::DrawLayer(DC& dc, CPaneView*, int drawMode) {
    ResetBedState();
    m_drawnBoxes.clear();
    if (!m_bVisible || !m_pDoc || !m_pBuffer || isSystemLog(m_pDoc))
        return;
    if (!AcceptsUpdateHint(unsigned(drawMode)))
        return;
    const bool vertical = IsVertical();
    if (!vertical && !m_kind.horizontal)
        return;
    CLithIntervalBuffer& buf = *m_pBuffer;
    buf.LoadWindow(m_dMdTop, m_dMdBottom, false, docx::TakePendingReload(m_pDoc, m_strUwi, m_strLithLogId, 1, true));
    m_nFirstRow = buf.FindByDepth(m_dMdTop, QStringLiteral(">="), 1);
    m_nLastRow = buf.FindByDepth(m_dMdBottom, QStringLiteral("<"), 1);
    if (m_nLastRow < 0)
        return;
    const int first = m_nFirstRow < 0 ? m_nLastRow : std::max(0, m_nFirstRow - 1);
    ClipToLayer(dc);
    const Rect layer = GetLayerRect();
    Rect clip;
    switch (m_kind.clip) {
    case ClipKind::Device: clip = dc.getClipBox(); break;
    case ClipKind::LayerBelowHeader: clip = layer; break;
    case ClipKind::DataRect: clip = dc.dpToLp(GetDataRect()); break;
    }
    const bool wellFirst = WellSpecificFirst();
    const Paint paint = PaintSettings();
    const bool editing = IsEditToolActive();
    for (int i = first; i <= m_nLastRow && i < buf.GetCount(); ++i) {
        const CLithIntervalData* iv = buf.GetAt(i);
        if (!iv)
            continue;
        if (!IsDepthDisplayable(iv->m_dTopDepth))
            break;
        const int t = PixelOfDepth(iv->m_dTopDepth), b = PixelOfDepth(iv->m_dBaseDepth);
        const Rect bed = vertical ? Rect(layer.left, t, layer.right, b) : Rect(t, layer.top, b, layer.bottom);
        if (!bed.intersects(layer) || iv->m_Components.empty())
            continue;
        DrawBedOccurrences(dc, iv->m_Components.front(), clip, wellFirst, paint, editing);
    }
    dc.selectClipRgn(nullptr);
}

void CBRSymbolViewParent::DrawBedOccurrences(DC& dc, const LithComponent& c, const Rect& clip, bool wellFirst,
                                             const Paint& paint, bool editing) {
    const auto& list = c.m_CategoryTypes[kGeneralList];
    if (list.empty())
        return;
    const int oldMode = dc.setBkMode(kTransparent);
    const int unit = DeviceUnit(&dc);
    const int header = HeaderHeight();
    const bool vertical = IsVertical();
    for (const LithSubRow& entry : list) {
        // An entry without occurrences is skipped; the bed's others still draw.
        if (!IsKindEntry(entry) || entry.m_Items.empty())
            continue;
        for (const LithSymbolItem& occ : entry.m_Items) {
            Rect box = OccurrenceBox(occ, 1);
            bool whole = true;
            if (vertical) {
                box.left = InchesToPixels(&dc, 'x', occ.code);
                box.right = box.left + kColumn * unit;
                if (box.top < header) {
                    box.top = header;
                    whole = false;
                }
            } else {
                const int p = InchesToPixels(&dc, 'x', occ.code);
                const int bottom = m_kind.clip == ClipKind::DataRect ? GetLayerRect().bottom : m_rcLayer.bottom;
                box.bottom = bottom - p;
                box.top = box.bottom - kColumn * unit;
                if (box.left < header) {
                    box.left = header;
                    whole = false;
                }
            }
            if (box.bottom <= box.top)
                box.bottom = box.top + 1;
            if (editing) {
                dc.fillSolidRect(box, kEditFill);
                dc.frameRect(box, kv::solidBrush(kEditFrame));
            }
            if (!box.intersects(clip))
                continue;
            m_drawnBoxes.push_back(box);
            DrawBedSymbols(dc, entry, occ.count, clip, box, whole, wellFirst, paint);
        }
    }
    dc.setBkMode(oldMode);
}

void CBRSymbolViewParent::DrawBedSymbols(DC& dc, const LithSubRow& entry, int abundance, const Rect& clip,
                                         const Rect& box, bool whole, bool wellFirst, const Paint& paint) {
    if (!clip.intersects(box))
        return;
    const QString name = BedLibraryName(entry.category(), entry.col("OBJ_TYPE"), m_kind.nameWithCategory);
    if (CSymbol* symbol = LookupSymbol(m_pDictionary, m_strUwi, name, wellFirst))
        PaintSymbol(dc, *symbol, box, SymbolBand(clip, box), whole, abundance, IsBoxColourCategory(entry.category()),
                    paint);
}

// ---- mouse ----------------------------------------------------------------------------

double CBRSymbolViewParent::GetValueAt(int pos) {
    if (!IsEditToolActive())
        return 0.0;
    return double(pos) / 96.0;
}

int CBRSymbolViewParent::ColumnAt(int x) const {
    // The column whose right end is the first multiple of 20 at or after x,
    // pulled back inside the layer.
    const int right = ((std::max(x, 1) + kColumn - 1) / kColumn) * kColumn;
    int start = right - kColumn;
    if (start > m_rcLayer.right - kColumn && start >= kColumn)
        start -= kColumn;
    return start;
}

int CBRSymbolViewParent::AcrossAt(int x, int y) const {
    return IsVertical() ? ColumnAt(x) : RowOffsetAt(y);
}

void CBRSymbolViewParent::OnLayerMouseMove(int flags, int x, int y) {
    m_ptLast = QPoint(x, y);
    m_nLastFlags = flags;
}

bool CBRSymbolViewParent::OnLayerLButtonDown(int flags, int x, int y) {
    CBRCoreSymbolParentDlg* b = Builder();
    if (!b)
        return false;
    m_nLastFlags = flags;
    m_ptPress = QPoint(x, y);
    if (!(flags & kMkControl))
        b->m_bResizing = false;
    const double depth = docx::CursorDepth(m_pDoc);
    m_bPressOnSelection = false;
    if (b->FindBedAt(depth) < 0)
        return false;
    if (!(flags & kMkShift)) {
        if (!(flags & kMkControl))
            b->SelectBedAt(depth, m_ptPress, true);
        m_bPressOnSelection = b->m_bSelected && b->m_rcSelected.contains(x, y);
        if (!b->m_bSelected) {
            m_nSnapColumn = AcrossAt(x, y);
            m_dStart = depth;
            if (b->m_bSnapToNearest)
                SnapToNeighbourSymbol(depth);
        }
    }
    // The pane's tracking turns the gesture into a click, a drag or a double click.
    return false;
}

bool CBRSymbolViewParent::OnLayerLButtonUp(int, int, int) {
    if (IsEditToolActive())
        m_pDoc->m_layerDrag = false;
    return false;
}

void CBRSymbolViewParent::OnLayerClick(int flags, int, int) {
    CBRCoreSymbolParentDlg* b = Builder();
    if (!b || (flags & kMkControl) || b->m_bSelected)
        return;
    const double depth = m_dStart;
    if (b->FindBedAt(depth) < 0)
        return;
    b->m_dNewX = double(std::max(m_nSnapColumn, 0)) / 96.0;
    b->m_dNewTop = depth;
    b->SetNewInterval(m_pDoc->m_accuracyStep);
    b->AddChosenSymbols();
}

void CBRSymbolViewParent::OnLayerDragSelect(int flags, int x, int y) {
    CBRCoreSymbolParentDlg* b = Builder();
    if (!b)
        return;
    const QPoint press = m_ptPress;
    if (flags & kMkShift) {
        DeleteSymbolsInBand(Rect(press.x(), press.y(), x, y).normalized());
        return;
    }
    if (b->m_bSelected && m_bPressOnSelection) {
        Rect r = b->m_rcSelected;
        const int d = IsVertical() ? y - press.y() : x - press.x();
        const int across = IsVertical() ? x - press.x() : y - press.y();
        if (flags & kMkControl) {
            // Ctrl: the edge nearer the press follows the mouse.
            b->m_bResizing = true;
            if (IsVertical()) {
                if (std::abs(press.y() - r.top) <= std::abs(press.y() - r.bottom))
                    r.top += d;
                else
                    r.bottom += d;
            } else if (std::abs(press.x() - r.left) <= std::abs(press.x() - r.right)) {
                r.left += d;
            } else {
                r.right += d;
            }
        } else if (IsVertical()) {
            r = Rect(r.left + across, r.top + d, r.right + across, r.bottom + d);
        } else {
            r = Rect(r.left + d, r.top + across, r.right + d, r.bottom + across);
        }
        b->ApplyMoveResize(r.normalized());
        b->ClearSelection();
        return;
    }
    if (b->m_bSelected)
        return;
    // A new symbol over the dragged depths.
    double top = m_dStart, base = docx::DragDepth(m_pDoc);
    if (base < top)
        std::swap(top, base);
    if (!(base > top))
        return;
    const int span = std::abs((IsVertical() ? y - press.y() : x - press.x()));
    if (span < 5)
        base = top + 5.0 / std::max(docx::PixelsPerUnit(m_pDoc), 1e-9);
    if (b->FindBedAt(top) < 0)
        return;
    b->m_dNewX = double(std::max(m_nSnapColumn, 0)) / 96.0;
    b->m_dNewTop = top;
    b->SetNewInterval(base - top);
    b->AddChosenSymbols();
}

void CBRSymbolViewParent::OnLayerDoubleClick(int flags, int x, int y) {
    (void)flags;
    if (m_pLayer->m_LITH_LOG_ID.contains(QLatin1String("NBR")))
        return;
    CBRCoreSymbolParentDlg* b = Builder();
    if (!b) {
        OpenBuilder();
        return;
    }
    const double depth = docx::CursorDepth(m_pDoc);
    const QPoint pt(x, y);
    if (!b->m_bIntervalEntry) {
        b->SelectBedAt(depth, pt, true);
        return;
    }
    if (b->FindBedAt(depth) < 0)
        return;
    if (b->SelectBedAt(depth, pt, true) >= 0)
        return;
    b->m_dNewX = double(AcrossAt(x, y)) / 96.0;
    b->m_dNewTop = b->m_dBedTop;
    b->m_dNewBase = b->m_dBedBase;
    b->AddChosenSymbols();
}

void CBRSymbolViewParent::SnapToNeighbourSymbol(double depth) {
    CBRCoreSymbolParentDlg* b = Builder();
    if (!b)
        return;
    // An eighth of an inch as a depth span at the cursor.
    const int px = PixelOfDepth(depth);
    const double d = std::abs(ConvertDepth(docx::PixelToDepth(m_pDoc, px + 12, 0.01), 0) -
                              ConvertDepth(docx::PixelToDepth(m_pDoc, px, 0.01), 0));
    const int across = IsVertical() ? m_nSnapColumn + kColumn / 2 : m_ptPress.y();
    auto probe = [&](double at) {
        const int along = PixelOfDepth(at);
        return b->SelectBedAt(at, IsVertical() ? QPoint(across, along) : QPoint(along, across), false) >= 0;
    };
    if (probe(depth - d))
        m_dStart = b->m_dProbeBase;
    else if (probe(depth + d))
        m_dStart = b->m_dProbeTop;
}

int CBRSymbolViewParent::DeleteSymbolsInBand(const Rect& band) {
    CBRCoreSymbolParentDlg* b = Builder();
    if (!b || band.isEmpty() || !m_pBuffer)
        return 0;
    if (ui().messageBox(QStringLiteral("Delete these Symbols?"), QStringLiteral("Confirm Multiple Delete"),
                        mb::YesNo | mb::IconQuestion) != IdYes)
        return 0;
    int deleted = 0;
    const bool vertical = IsVertical();
    b->m_bBatch = true;
    b->ClearSelection();
    // Each occurrence is removed once: probing walks the band and every hit goes.
    for (int across = vertical ? band.left : band.top; across < (vertical ? band.right : band.bottom); ++across)
        for (int along = vertical ? band.top : band.left; along < (vertical ? band.bottom : band.right); ++along) {
            const QPoint pt = vertical ? QPoint(across, along) : QPoint(along, across);
            const double depth = ConvertDepth(docx::PixelToDepth(m_pDoc, along, 0.01), 0);
            if (b->SelectBedAt(depth, pt, false) < 0)
                continue;
            m_pBuffer->m_bNewUndoGroup = deleted == 0;
            if (b->DeleteSymbolAt(pt))
                ++deleted;
        }
    m_pBuffer->m_bNewUndoGroup = true;
    b->m_bBatch = false;
    b->ClearSelection();
    m_pDoc->m_layerDrag = false;
    docx::RedrawAllViews(m_pDoc);
    return deleted;
}

// ---- context menu ------------------------------------------------------------------------

void CBRSymbolViewParent::AddContextMenuItems(std::vector<LayerMenuItem>& menu) {
    if (!IsEditToolActive())
        return;
    const int base = FavouriteCommandBase(m_kind.type);
    m_menuFavourites = KindFavourites(m_pDictionary, m_pDoc ? docx::Database(m_pDoc) : nullptr, m_kind.type,
                                      m_pLayer->m_GENERIC_SYMBOL_ID.toLower())
                           .mid(0, MaxMenuFavourites(base));
    AddSymbolMenuItems(menu, m_kind.generic ? m_pLayer->m_GENERIC_SYMBOL_ID : QLatin1String(m_kind.popupTitle),
                       m_menuFavourites, m_kind.type, base);
}

bool CBRSymbolViewParent::OnCommand(int id, long long extra) {
    CBRCoreSymbolParentDlg* b = Builder();
    if (b && id == 210) {
        b->DeleteSymbolAt(m_ptMenu);
        docx::RedrawAllViews(m_pDoc);
        return true;
    }
    const int base = FavouriteCommandBase(m_kind.type);
    if (b && id >= base && id < base + int(m_menuFavourites.size()) && id < kAbundanceCommand) {
        const double depth =
            ConvertDepth(docx::PixelToDepth(m_pDoc, IsVertical() ? m_ptMenu.y() : m_ptMenu.x(), 0.01), 0);
        b->SetTypeFromFavourite(m_menuFavourites[id - base]);
        if (b->SelectBedAt(depth, m_ptMenu, true) >= 0)
            b->ChangeSymbolType(b->m_strFavCode, b->m_strFavShort);
        return true;
    }
    if (b && id >= 310 && id <= 314) {
        const double depth = ConvertDepth(docx::PixelToDepth(m_pDoc, IsVertical() ? m_ptMenu.y() : m_ptMenu.x(), 0.01), 0);
        if (b->SelectBedAt(depth, m_ptMenu, true) >= 0)
            b->UpdateAbundance(AbundanceWord(id - 310));
        return true;
    }
    return CSymbolLayerBase::OnCommand(id, extra);
}

CLayerView* MakeBedSymbolView(CPaneView* pane, CKelvaneDoc* doc, CLogLayerSet& row, int type) {
    switch (type) {
    case 29: return new CSedStructureView(pane, doc, row);
    case 31: return new CTraceFossilsView(pane, doc, row);
    case 36: return new CRockAccessoryView(pane, doc, row);
    case 41: return new CBioturbationView(pane, doc, row);
    case 42: return new CBRGeoPermView(pane, doc, row);
    case 53: return new CBRDiagenesisView(pane, doc, row);
    case 55: return new CBRFracturesView(pane, doc, row);
    case 69: return new CBRGenericSymbolsView(pane, doc, row);
    default: return nullptr;
    }
}

} // namespace kv::symlayers
