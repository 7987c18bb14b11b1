/*
 * Draws the porosity, framework, rounding and sorting tracks of a log and turns clicks, drags and
 * menu commands on them into edits. RefreshLayer binds a well's bed buffer, which drawing depends
 * on; DrawLayer then walks the beds of the depth window, and DrawComponent splits a bed's rows
 * into spans that the subclasses paint through DrawSpan, while porosity type replaces that step
 * with symbols. Editing runs through the open builder of the view's tool kind: without one, the
 * mouse and menu handlers leave the data alone. Command numbers handed out in AddBuilderMenuItems
 * are decoded again by arithmetic in OnBuilderCommand, so the two must change together.
 */
#include "layers/texture/category_views.h"

#include "annotations/db_dictionary.h"
#include "app/kelvane_doc.h"
#include "app/well_cache.h"
#include "common/number_text.h"
#include "data/lith_interval_buffer.h"
#include "layers/lithology/lithology_rules.h"
#include "layers/lithology/soft_bars.h"
#include "layers/texture/builders.h"
#include "layers/texture/texture_common.h"
#include "logview/bed_frame.h"
#include "logview/doc_access.h"
#include "logview/pane_view.h"
#include "platform/profile.h"
#include "schema/log_sets.h"
#include "common/db_transaction.h"
#include "common/field_exchange.h"
#include "common/dyna_database.h"
#include "platform/interaction.h"
#include "symbols/symbol.h"

#include <QLineEdit>

#include <algorithm>
#include <cmath>

using namespace kv;
using namespace kv::logview;
using namespace kv::texture;

namespace {
// The position found here is also the slot in the component's sub-interval arrays (see RowsOf), so
// the order of the name lists must match the order of those arrays. The match is case-sensitive.
int categoryIndex(const char* const* list, int n, const QString& category) {
    for (int i = 0; i < n; ++i)
        if (category == QLatin1String(list[i]))
            return i;
    return -1;
}
// Tests just the first six characters of the project id, in either case, so an id such as
// "system01" counts too. DrawLayer paints no beds for such a log.
bool isSystemLog(const CKelvaneDoc* doc) {
    return docx::ProjectId(doc).left(6).compare(QLatin1String("SYSTEM"), Qt::CaseInsensitive) == 0;
}
} // namespace

// ---- shared frame -----------------------------------------------------------------

CCategoryLayerView::CCategoryLayerView(CPaneView* pane, CKelvaneDoc* doc, CLogLayerSet& row,
                                       int toolKind, int hint, QString category)
    : CLayerView(pane, doc, row), m_nToolKind(toolKind), m_nHint(hint),
      m_strCategory(std::move(category)) {
    // Virtual calls made in a constructor do not reach a subclass, and the qualified name makes
    // that plain. A subclass with its own RefreshLayer has to run it from its own constructor.
    CCategoryLayerView::RefreshLayer();
}

bool CCategoryLayerView::IsEditToolActive() const { return IsToolOpen(m_pDoc, m_nToolKind); }

// A hint of 0 asks for every layer. Otherwise one shared bit is enough: the general texture bit or
// a bit of this view's own hint.
bool CCategoryLayerView::CanUseTool(int hint) const {
    return hint == 0 || (hint & kHintTexture) || (hint & m_nHint);
}

// Binds the view to its data in a fixed order: the well, then the log id, then the well's cache,
// then the bed buffer, each step using the one before. A null at any step leaves m_bDataBound
// false, and DrawLayer then paints nothing.
void CCategoryLayerView::RefreshLayer() {
    CLayerView::RefreshLayer();
    m_strUwi = m_pLayer->m_UWI.isEmpty() ? (m_pDoc ? docx::PrimaryUwi(m_pDoc) : QString())
                                         : m_pLayer->m_UWI;
    // A facies document reads its beds under the fixed id "Facies", whatever log id the layer row
    // carries.
    m_strLithLogId = m_pDoc && m_pDoc->IsFaciesLog() ? QStringLiteral("Facies")
                                                     : m_pLayer->m_LITH_LOG_ID;
    m_pWellCache = m_pDoc ? m_pDoc->GetWellCache(m_strUwi) : nullptr;
    QString log = m_strLithLogId;
    m_pLithBuffer = m_pWellCache ? m_pWellCache->GetLithIntervalBuffer(log) : nullptr;
    m_bDataBound = m_pLithBuffer != nullptr;
    RemoveDuplicateSubRows(m_pDoc, m_strUwi, m_pLithBuffer);
}

// Takes the first component that is either the whole bed or the facies one; a bed with neither is
// not drawn. The result points into the bed's own component list, so it holds only until that list
// changes.
LithComponent* CCategoryLayerView::DrawnComponent(CLithIntervalData& bed) const {
    for (LithComponent& c : bed.m_Components)
        if (c.m_strBeddingType == QLatin1String("whole bed") ||
            c.m_strBeddingType.compare(QLatin1String("facies"), Qt::CaseInsensitive) == 0)
            return &c;
    return nullptr;
}

// The categories are split over two arrays with their own name lists, and the second is searched
// only when the first has no match. A category in neither list gives null, which DrawComponent
// treats as nothing to draw.
std::vector<LithSubRow>* CCategoryLayerView::RowsOf(LithComponent& c) const {
    int i = categoryIndex(kSub1Categories, 5, m_strCategory);
    if (i >= 0)
        return &c.m_Subintervals1[i];
    i = categoryIndex(kSub2Categories, 6, m_strCategory);
    return i >= 0 ? &c.m_Subintervals2[i] : nullptr;
}

// The depths span one axis and the layer's full extent the other. The edges are not put in order
// here, so users of the rectangle normalize it before they measure or clip.
Rect CCategoryLayerView::SpanRect(double top, double base) const {
    const int t = DepthToPixel(ToDisplayDepth(top, 1)), b = DepthToPixel(ToDisplayDepth(base, 1));
    return IsVertical() ? Rect(m_rcLayer.left, t, m_rcLayer.right, b)
                        : Rect(t, m_rcLayer.top, b, m_rcLayer.bottom);
}

int CCategoryLayerView::DrawingMode(const DC& dc) const {
    return docx::SymbolDrawingMode(m_pDoc, dc.isPrinting() || m_bPrintPass);
}

// Three different fallbacks apply: no colour set gives mid grey, an id missing from a loaded
// dictionary gives black, and without a dictionary the id is resolved by docx::ColorOf.
ColorRef CCategoryLayerView::LayerColor() const {
    if (m_pLayer->m_FG_COLOR.IsNull())
        return kv::RGB(128, 128, 128);
    const int id = int(m_pLayer->m_FG_COLOR.GetValue(0));
    if (m_pDictionary) {
        for (int i = 0; i < m_pDictionary->m_colors.GetCount(); ++i)
            if (DoubleEqual(m_pDictionary->m_colors.RowAt(i)->m_strId.GetValue(0), id))
                return ColorRef(m_pDictionary->m_colors.GetColorAt(i));
        return kBlack;
    }
    return docx::ColorOf(id);
}

// Paints the entire-interval row only where no sub-interval covers it. For a bed of 100 to 110
// with subs at 102 to 104 and 106 to 107, the entire row fills 100 to 102, 104 to 106 and 107 to
// 110. This counts on rows sorted by top depth: a row listed after a deeper one would be painted
// over a stretch already filled.
void CCategoryLayerView::DrawComponent(DC& dc, LithComponent& c) {
    std::vector<LithSubRow>* rows = RowsOf(c);
    if (!rows || rows->empty())
        return;
    const double top = c.m_strTopDepth.GetValue(0), base = c.m_strBaseDepth.GetValue(0);
    // The drawing takes the last entire-interval row.
    LithSubRow* entire = nullptr;
    // The entire-interval row carries no flag of its own; it is recognised by having the
    // component's top and base, compared with the tolerance of DoubleEqual. A sub-interval that
    // covers the full bed therefore counts as the entire one.
    for (LithSubRow& r : *rows)
        if (DoubleEqual(r.subTop(), top) && DoubleEqual(r.subBase(), base))
            entire = &r;
    // The depth down to which the bed has been dealt with; it starts at the bed's top and moves
    // down past each sub-interval.
    double g = top;
    auto shown = [this](double a, double b) { return IsDepthDisplayable(a) || IsDepthDisplayable(b); };
    for (LithSubRow& r : *rows) {
        if (&r == entire)
            continue;
        if (entire) {
            if (DoubleLess(g, r.subTop()) && shown(g, r.subTop()))
                DrawSpan(dc, *entire, SpanRect(g, r.subTop()), true);
            // The maximum keeps an overlapped row from moving the mark back up: after 102 to 106,
            // a row of 103 to 104 leaves it at 106, so 104 to 106 is not filled again.
            g = std::max(g, r.subBase());
        }
        if (shown(r.subTop(), r.subBase()))
            DrawSpan(dc, r, SpanRect(r.subTop(), r.subBase()), false);
    }
    // The rest below the last sub-interval. With an entire row and no subs the mark is still at
    // the top, so this one call paints the full bed.
    if (entire && DoubleLess(g, base) && shown(g, base))
        DrawSpan(dc, *entire, SpanRect(g, base), true);
}

void CCategoryLayerView::DrawLayer(DC& dc, CPaneView*, int drawMode) {
    // The state of the last pass is dropped before the early returns, so a layer that is now
    // hidden or unbound does not keep spans from an older picture.
    ResetBedState();
    m_spans.clear();
    if (!m_bVisible || !m_pDoc || !m_bDataBound || !m_pLithBuffer || isSystemLog(m_pDoc) ||
        !CanUseTool(drawMode))
        return;
    CLithIntervalBuffer& buf = *m_pLithBuffer;
    // A change the document marked for this well and log reloads the window once.
    buf.LoadWindow(m_dMdTop, m_dMdBottom, false, docx::TakePendingReload(m_pDoc, m_strUwi, m_strLithLogId, 1, true));
    m_nFirstRow = buf.FindByDepth(m_dMdTop, QStringLiteral(">="), 1);
    m_nLastRow = buf.FindByDepth(m_dMdBottom, QStringLiteral("<"), 1);
    // No bed starts above the window's bottom, so none can reach into it.
    if (m_nLastRow < 0)
        return;
    // Steps back one row so that a bed starting above the window and reaching into it is drawn
    // too. A first match at row 5 starts the loop at 4, a match at row 0 stays at 0, and with no
    // match at all the last row is the only one left to draw.
    m_nFirstRow = m_nFirstRow < 0 ? m_nLastRow : std::max(0, m_nFirstRow - 1);
    ClipToLayer(dc);
    for (int i = m_nFirstRow; i <= m_nLastRow && i < buf.GetCount(); ++i) {
        CLithIntervalData* bed = buf.GetAt(i);
        if (!bed)
            continue;
        if (LithComponent* c = DrawnComponent(*bed)) {
            DrawComponent(dc, *c);
            // Called once per bed after its spans, which lets a subclass finish the bed as a
            // whole; porosity grade adds its hatch and outline there.
            AfterBed(dc);
        }
    }
    ClipToLayer(dc);
    RestoreViewportOrg(dc);
}

void CCategoryLayerView::DrawHeading(DC& dc, int, int* line) { DrawTextCell(dc, 0, line, nullptr); }

void CPorosityGradeView::DrawHeading(DC& dc, int, int* line) { DrawGradeHeading(dc, line, false); }

void CPorosityGradeView::DrawPrintHeading(DC& dc, int, int* line) {
    if (dc.isPrinting() || m_bPrintPass)
        DrawGradeHeading(dc, line, true);
}

// An "N" in the layer's scale display setting, in either case, switches the heading off. Scale
// labels need a Linear grid type and a row position of 0 or more from DrawHeadingRow.
void CPorosityGradeView::DrawGradeHeading(DC& dc, int* line, bool print) {
    if (!line || m_pLayer->m_X_SCALE_DISPLAY.contains(QLatin1Char('N'), Qt::CaseInsensitive))
        return;
    const QString text = m_pLayer->m_ID + QStringLiteral(" (") + m_pLayer->m_X_GRID_SCALE_UNITS + QLatin1Char(')');
    const int position = DrawHeadingRow(*this, dc, line, print, text);
    if (position >= 0 && m_pLayer->m_X_GRID_TYPE.trimmed().compare(QLatin1String("Linear"), Qt::CaseInsensitive) == 0)
        DrawScaleLabels(dc, position, true, print ? 8u : 0u, 2700, print);
}

void CCategoryLayerView::DrawPrintHeading(DC& dc, int, int* line) {
    if (dc.isPrinting() || m_bPrintPass)
        DrawHeadingCell(dc, 0, line, nullptr);
}

// The spacing of repeated symbols in pixels, from the dictionary's frequency for metric or
// imperial logs, or 2 without a dictionary. At scale 240, frequency 2 and 5 pixels per unit it is
// 1 + 240 * 2 / 240 * 5 = 11. The leading 1 keeps the step from being 0 when the product truncates
// to nothing.
int CCategoryLayerView::SymbolStep() const {
    double f = 2.0;
    if (m_pDictionary)
        f = docx::Units(m_pDoc).compare(QLatin1String("M"), Qt::CaseInsensitive) == 0
                ? m_pDictionary->m_dSymbolFrequency
                : m_pDictionary->m_dImpSymbolFrequency;
    return 1 + int(std::trunc(docx::LogScale(m_pDoc) * f / 240.0 * docx::PixelsPerUnit(m_pDoc)));
}

// Fills a span with copies of the texts, and with several texts hands them over together as one
// sequence. Empty lists and spans outside the clip box leave before a symbol is built, which also
// makes symbols[0] valid below.
void CCategoryLayerView::DrawRepeatedTexts(DC& dc, const QStringList& texts, const Rect& span) {
    const Rect clip = dc.getClipBox();
    if (texts.isEmpty() || span.normalized().intersected(clip).isEmpty())
        return;
    const int scale = docx::LogScale(m_pDoc);
    const int step = SymbolStep();
    // The drawing calls take plain pointers, so this list owns the symbols and must live until
    // those calls have returned.
    std::vector<std::unique_ptr<CSymbol>> owned;
    std::vector<CSymbol*> symbols;
    for (const QString& t : texts) {
        auto s = std::make_unique<CSymbol>();
        s->SetTextProperties(scale, t, 240, 0, 0, true, 600, 600, char(99), false, false, QString(),
                             QString(), QString());
        s->m_bPrintPass = m_bPrintPass;
        symbols.push_back(s.get());
        owned.push_back(std::move(s));
    }
    const Rect visible = span.normalized().intersected(GetLayerRect());
    if (symbols.size() > 1)
        CSymbol::DrawSequence(dc, span.normalized(), visible, scale, symbols, step, IsVertical(), DrawingMode(dc),
                              docx::ColorMode(m_pDoc));
    else
        symbols[0]->DrawRepeated(dc, span.normalized(), visible, scale, step, IsVertical(), DrawingMode(dc),
                                 docx::ColorMode(m_pDoc), true, true);
    ClipToLayer(dc);
}

// Draws the text once in the middle of the span, where DrawRepeatedTexts would tile it. Framework,
// rounding and sorting use it for sub-intervals when the dictionary asks for arrows.
void CCategoryLayerView::DrawTextCentered(DC& dc, const QString& text, const Rect& span) {
    const Rect clip = dc.getClipBox();
    if (span.normalized().intersected(clip).isEmpty())
        return;
    const int scale = docx::LogScale(m_pDoc);
    CSymbol s;
    s.SetTextProperties(scale, text, 240, 0, 0, true, 600, 600, char(99), false, false, QString(), QString(),
                        QString());
    s.m_bPrintPass = m_bPrintPass;
    // A span cut at the top of the data area is drawn without its arrow there.
    const BedFrame f(IsVertical(), true);
    // BedFrame addresses a rectangle by axis: d0 and d1 run along the depth, v0 and v1 across it,
    // so the same code serves vertical and horizontal logs. With a header of 50 pixels, a cell of
    // 20 to 80 becomes 50 to 80 and counts as cut.
    Rect cell = span.normalized();
    const bool cut = f.d0(cell) < HeaderHeight();
    if (cut)
        f.setD0(cell, HeaderHeight());
    s.DrawCentered(dc, cell, cell.intersected(GetLayerRect()), !cut, HeaderHeight(), scale, IsVertical(),
                   DrawingMode(dc), docx::ColorMode(m_pDoc));
    ClipToLayer(dc);
}

void CCategoryLayerView::FillSubSpanRed(DC& dc, const Rect& span) {
    // Not above the top of the data area.
    const BedFrame f(IsVertical(), true);
    Rect cell = span.normalized();
    // Both ends are clamped, so a span wholly inside the header shrinks to nothing: with a header
    // of 50, a span of 10 to 30 becomes 50 to 50 and the empty check skips it.
    f.setD0(cell, std::max(f.d0(cell), HeaderHeight()));
    f.setD1(cell, std::max(f.d1(cell), HeaderHeight()));
    if (!cell.isEmpty())
        dc.fillRect(cell, solidBrush(kv::RGB(255, 0, 0)));
}

// ---- porosity grade -----------------------------------------------------------------

CPorosityGradeView::CPorosityGradeView(CPaneView* pane, CKelvaneDoc* doc, CLogLayerSet& row)
    : CCategoryLayerView(pane, doc, row, kToolPorosityGrade, kHintPorosityGrade,
                         QStringLiteral("por")) {
    // The base constructor has already run its own refresh but could not reach this override, so
    // the edge type and pattern would stay unread without this call. The base part runs a second
    // time as a result.
    CPorosityGradeView::RefreshLayer();
}

void CPorosityGradeView::RefreshLayer() {
    CCategoryLayerView::RefreshLayer();
    m_nEdgeType = profile().readInt(QStringLiteral("General"), QStringLiteral("Por Grade EDGE TYPE"), 0);
    // The hatch pattern's name is kept in the layer's digital curve id column; SetPattern writes
    // it to the same place.
    m_strPattern = m_pLayer->m_PPDM_DIGITAL_CURVE_ID;
}

bool CPorosityGradeView::ShowLayerHelp() {
    return m_pPane && m_pPane->ShowHelpTopic(QStringLiteral("Chapter Eight-Lithology Layers.htm#c"));
}

// The value readout under the mouse, rounded to a whole percent. It is empty unless the porosity
// tool is open.
QString CPorosityGradeView::GetValueText(int pos) {
    if (!IsEditToolActive())
        return {};
    return QString::number(std::lround(GetValueAt(pos))) + QLatin1Char('%');
}

// Sizes the corner at one and a quarter scale divisions, up to a cap of 40 pixels at 96 dpi. For a
// scale of 0 to 40 in steps of 10 and a layer 125 pixels wide there are 4 divisions, 125 / 4 gives
// 31 in whole pixels, and 31 * 1.25 truncates to 38.
int CPorosityGradeView::GetSoftEdgeRadius(const DC& dc) const {
    const CLogLayerSet& l = *m_pLayer;
    double s = 1;
    for (const CNumberText* c : {&l.m_X_INC_CYCLE, &l.m_X_MINOR_CYCLE, &l.m_X_MAJOR_CYCLE})
        if (!c->IsNull()) {
            // The first step that is set wins, in the order increment, minor, major; with none set
            // the step stays 1.
            s = c->GetValue(1);
            break;
        }
    const double lo = l.m_X_GRID_LEFT_SCALE.GetValue(0), hi = l.m_X_GRID_RIGHT_SCALE.GetValue(0);
    const int cap = 40 * std::max(1, dc.getDeviceCaps(DevCap::LogPixelsX) / 96);
    // A step of 0, or one larger than the whole scale, yields 0 divisions. The check that follows
    // must stay ahead of w / n, which would otherwise divide by zero.
    const int n = s == 0 ? 0 : int(std::trunc(std::fabs(hi - lo) / s));
    // No whole division of the scale: the cap alone.
    if (n <= 0)
        return cap;
    const int w = LayerSize();
    return std::min(cap, int(std::trunc((w / n) * 1.25)));
}

// The edge type is read again for each pass because the menu of another porosity view can have
// changed it in the profile. The collected bed region is emptied so that nothing of an earlier
// pass gets outlined.
void CPorosityGradeView::DrawLayer(DC& dc, CPaneView* pane, int drawMode) {
    m_nEdgeType = profile().readInt(QStringLiteral("General"), QStringLiteral("Por Grade EDGE TYPE"), 0);
    m_rgnBed = Region();
    CCategoryLayerView::DrawLayer(dc, pane, drawMode);
}

// Paints one bar and adds its shape to the bed's region; the outline is left to AfterBed so that
// it runs round all bars of the bed together. While the tool is open, the highlight colours
// replace the layer's colour. A bar that was not drawn adds neither shape nor span.
void CPorosityGradeView::DrawSpan(DC& dc, LithSubRow& row, const Rect& spanIn, bool entire) {
    ColorRef color = LayerColor();
    if (IsEditToolActive())
        color = entire ? kEntireHighlight : kSubHighlight;
    Region bar;
    if (!DrawGradeBar(dc, row, dc.getClipBox(), spanIn.normalized(), solidBrush(color), false, &bar))
        return;
    m_rgnBed.combine(m_rgnBed, bar, rgn::Or);
    const BedFrame f(IsVertical(), true);
    m_spans.push_back({f.d0(spanIn.normalized()), f.d1(spanIn.normalized()),
                       QString::number(GradeOf(row)), entire});
}

// The larger of the two totals, each cut to a whole number first: 12.9 and 15.2 give 15.
int CPorosityGradeView::GradeOf(const LithSubRow& row) {
    return std::max(int(std::trunc(row.num("TOTAL_FROM"))), int(std::trunc(row.num("TOTAL_TO"))));
}

// Draws the bar from the scale's zero to the row's grade over the given span, and returns false
// without touching the contact state when the scale has no limits or the span is outside the clip.
// The final shape goes to `out` when the caller wants it.
bool CPorosityGradeView::DrawGradeBar(DC& dc, const LithSubRow& row, const Rect& clip, Rect span,
                                      const Brush& brush, bool deviceCorner, Region* out) {
    const CLogLayerSet& l = *m_pLayer;
    if (l.m_X_GRID_LEFT_SCALE.IsNull() || l.m_X_GRID_RIGHT_SCALE.IsNull())
        return false;
    if (span.intersected(clip).isEmpty())
        return false;
    const int grade = GradeOf(row);
    const double lo = l.m_X_GRID_LEFT_SCALE.GetValue(0), hi = l.m_X_GRID_RIGHT_SCALE.GetValue(0);
    const BedFrame f(IsVertical(), true);
    const int origin = f.v0(m_rcLayer);
    const int a = origin + ValueToPixel(0, lo, hi), b = origin + ValueToPixel(grade, lo, hi);
    // On a reversed scale the zero lies beyond the grade. With a linear 40 to 0 scale over 200
    // pixels, zero is at 200 and grade 10 at 150, so the ends are sorted here; a and b stay
    // unsorted for DrawSoftBarEnds, which is told which end is which.
    f.setV0(span, std::min(a, b));
    f.setV1(span, std::max(a, b));
    Region bar;
    const bool soft = m_nEdgeType == 1;
    if (soft) {
        // A soft bar is one pixel longer at either end of its depth range, so it overlaps the bars
        // next to it.
        f.setD0(span, f.d0(span) - 1);
        f.setD1(span, f.d1(span) + 1);
        int r = GetSoftEdgeRadius(dc);
        // Works in whole multiples of the device factor: at 300 dpi the factor is 300 / 96 = 3,
        // and a radius of 100 becomes 33 and then 99.
        if (deviceCorner) // the corner at 96 dpi, scaled to the device
            r = std::min(40, r / std::max(1, dc.getDeviceCaps(DevCap::LogPixelsX) / 96)) *
                std::max(1, dc.getDeviceCaps(DevCap::LogPixelsX) / 96);
        bar = Region::roundRect(span.left, span.top, span.right, span.bottom, r, r);
        if (deviceCorner)
            bar.combine(bar, Region::rect(clip), rgn::And);
        // The first call takes part in shaping the region and so comes before the fill; the
        // second, with strokes on, comes after it, as the fill would paint over the lines.
        DrawSoftBarEnds(dc, span, &bar, a, b, false);
        // The bar's top takes the shape of its contact with the bar drawn above it.
        m_bScaleAscending = !(lo > hi);
        DrawContacts(dc, &bar, span, true, true);
    } else {
        bar = Region::rect(span);
    }
    dc.fillRgn(bar, brush);
    if (soft)
        DrawSoftBarEnds(dc, span, &bar, a, b, true);
    // From here on the bar is kept as the neighbour of the next one. A span that was skipped above
    // does not get here, so the next bar is shaped against the last bar really drawn.
    m_rcLastBar = span;
    m_nLastValueEnd = b;
    // The next bar's top contact is shaped against this one.
    const BedFrame side(IsVertical(), !(lo > hi));
    // The edges are taken with a frame that knows the scale's direction, so that high and low
    // follow the values and not the pixel order.
    m_rcPrevBed = span;
    m_nPrevHighEdge = side.high(span);
    m_nPrevLowEdge = side.low(span);
    m_rgnPrevBed = bar;
    if (out)
        *out = bar;
    return true;
}

void CPorosityGradeView::DrawSoftBarEnds(DC& dc, const Rect& span, Region* bar, int zero, int valueEnd,
                                         bool strokes) {
    kv::lithology::DrawSoftBarEnds(*this, dc, span, bar, zero, valueEnd, strokes);
}

// Writes the pattern to all layers of type 14 in this log configuration, an empty name as NULL.
// The view's own copies change only after the transaction has succeeded, so a failed write leaves
// the picture matching the database.
bool CPorosityGradeView::SetPattern(const QString& pattern) {
    CDynaDatabase* db = m_pDoc ? m_pDoc->GetDatabase() : nullptr;
    if (!db)
        return false;
    const auto err = RunInTransaction(*db, [&] {
        db->execute(QStringLiteral("UPDATE KV_LOG_LAYER SET PPDM_DIGITAL_CURVE_ID = ? WHERE PRJ_ID = ? "
                                   "AND LOG_CONFIG_ID = ? AND OBJ_TYPE = 14"),
                    {pattern.isEmpty() ? QVariant() : QVariant(pattern), m_pLayer->m_PRJ_ID,
                     m_pLayer->m_LOG_CONFIG_ID});
    });
    if (err) {
        ui().messageBox(err->text(), QString(), mb::Ok | mb::IconError);
        return false;
    }
    m_pLayer->m_PPDM_DIGITAL_CURVE_ID = pattern;
    m_strPattern = pattern;
    return true;
}

// Hatches and outlines the bed's bars as one region. The hatch comes first so that the black frame
// stays on top of it, and it is left out while the tool is open, where the highlight colours have
// to stay readable.
void CPorosityGradeView::AfterBed(DC& dc) {
    if (m_rgnBed.isEmpty())
        return;
    if (!m_strPattern.isEmpty() && !IsEditToolActive())
        FillRegionPattern(dc, m_rgnBed, m_strPattern, LayerColor(),
                          ColorRef(profile().readInt(QStringLiteral("General"),
                                                     QStringLiteral("Porosity Grade Hatch Color"), 0)));
    ClipToLayer(dc);
    // The frame is one pixel wide at 96 dpi and grows in whole steps, to 3 pixels at 300 dpi.
    const int w = std::max(1, dc.getDeviceCaps(DevCap::LogPixelsX) / 96);
    dc.frameRgn(m_rgnBed, solidBrush(kBlack), w, w);
    // Emptied for the next bed; otherwise its hatch and frame would take in this bed's bars again.
    m_rgnBed = Region();
}

// ---- framework -------------------------------------------------------------------------

QString FrameworkText(const QString& totalFrom, const QString& totalTo) {
    // Text is held back only when both totals are blank; one of them is enough to show a value.
    if (totalFrom.trimmed().isEmpty() && totalTo.trimmed().isEmpty())
        return {};
    double a = 0, b = 0;
    ParseDoubleText(totalFrom, a);
    ParseDoubleText(totalTo, b);
    // The sign carries the questionable mark and the size is the larger magnitude: -35 and 20 give
    // "?35", 10 and 25 give "25". The cut to whole numbers comes first, so -0.5 becomes 0 and
    // loses its mark.
    const long long ia = (long long)std::trunc(a), ib = (long long)std::trunc(b);
    const long long v = std::llabs(ia) > std::llabs(ib) ? std::llabs(ia) : std::llabs(ib);
    return ((ia < 0 || ib < 0) ? QStringLiteral("?") : QString()) + QString::number(v);
}

CFrameworkView::CFrameworkView(CPaneView* pane, CKelvaneDoc* doc, CLogLayerSet& row)
    : CCategoryLayerView(pane, doc, row, kToolFramework, kHintFramework, QStringLiteral("fwk")) {}

// Unlike the base, this looks for the one kind that fits the document, so in a bed holding both
// components the facies one is drawn in a facies log and the whole-bed one elsewhere.
LithComponent* CFrameworkView::DrawnComponent(CLithIntervalData& bed) const {
    const QString kind = m_pDoc && m_pDoc->IsFaciesLog() ? QStringLiteral("facies") : QStringLiteral("whole bed");
    for (LithComponent& c : bed.m_Components)
        if (c.m_strBeddingType.compare(kind, Qt::CaseInsensitive) == 0)
            return &c;
    return nullptr;
}

// The red highlight is painted ahead of the check for empty text, so a sub-interval without a
// percentage still shows up while the tool is open, and text drawn afterwards lies over the red.
void CFrameworkView::DrawSpan(DC& dc, LithSubRow& row, const Rect& span, bool entire) {
    const QString text = FrameworkText(row.col("TOTAL_FROM"), row.col("TOTAL_TO"));
    if (!entire && IsEditToolActive())
        FillSubSpanRed(dc, span);
    if (text.isEmpty())
        return;
    if (!entire && m_pDictionary && m_pDictionary->m_options.m_bSubArrows)
        DrawTextCentered(dc, text, span);
    else
        DrawRepeatedTexts(dc, {text}, span);
    const BedFrame f(IsVertical(), true);
    m_spans.push_back({f.d0(span.normalized()), f.d1(span.normalized()), text, entire});
}

bool CFrameworkView::ShowLayerHelp() {
    return m_pPane && m_pPane->ShowHelpTopic(QStringLiteral("Chapter Eight-Lithology Layers.htm#d"));
}

// ---- rounding and sorting -------------------------------------------------------------

QString CCodeLayerView::CodeText(const QString& code) const {
    // The key is the code followed by the category's word: "sbang" becomes "sbangrounding" and
    // shows "a". A dictionary reference can replace the key and is looked up in lower case, but
    // the table below is compared case-sensitively, so the replacement must be spelled exactly
    // like one of its keys. Other keys give an empty text.
    const bool rounding = m_strCategory == QLatin1String("rnd");
    QString key = code + (rounding ? QStringLiteral("rounding") : QStringLiteral("sorting"));
    if (m_pDictionary) {
        const QString ref = m_pDictionary->m_symbolRefs.value(key.toLower());
        if (!ref.isEmpty())
            key = ref;
    }
    static const std::pair<const char*, const char*> kCodes[] = {
        {"v angrounding", "vA"}, {"angrounding", "A"},  {"sbangrounding", "a"},
        {"sbrddrounding", "r"},  {"rddrounding", "R"},  {"w rddrounding", "wR"},
        {"v psorting", "vP"},    {"psorting", "P"},     {"modsorting", "M"},
        {"modly wsorting", "mW"}, {"wsorting", "W"},
    };
    for (const auto& [k, text] : kCodes)
        if (key == QLatin1String(k))
            return QLatin1String(text);
    return {};
}

// With arrows on, a sub-interval shows its first code alone and OBJ_TYPE_TO plays no part.
// Otherwise both codes are used, and the span's text joins them, as in "A/R".
void CCodeLayerView::DrawSpan(DC& dc, LithSubRow& row, const Rect& span, bool entire) {
    if (!entire && IsEditToolActive())
        FillSubSpanRed(dc, span);
    const BedFrame f(IsVertical(), true);
    if (!entire && m_pDictionary && m_pDictionary->m_options.m_bSubArrows) {
        // One code centred in the span with extent arrows; rounding shows "?" for a code without text.
        QString text = CodeText(row.col("OBJ_TYPE"));
        if (text.isEmpty() && m_strCategory == QLatin1String("rnd"))
            text = QStringLiteral("?");
        if (text.isEmpty())
            return;
        DrawTextCentered(dc, text, span);
        m_spans.push_back({f.d0(span.normalized()), f.d1(span.normalized()), text, entire});
        return;
    }
    QString a = CodeText(row.col("OBJ_TYPE")), b = CodeText(row.col("OBJ_TYPE_TO"));
    // If just the second code has a text it moves to the first place, so after this an empty first
    // text means there is nothing to draw.
    if (a.isEmpty()) {
        a = b;
        b.clear();
    }
    if (a.isEmpty())
        return;
    DrawRepeatedTexts(dc, b.isEmpty() ? QStringList{a} : QStringList{a, b}, span);
    m_spans.push_back({f.d0(span.normalized()), f.d1(span.normalized()),
                       b.isEmpty() ? a : a + QLatin1Char('/') + b, entire});
}

CRoundingView::CRoundingView(CPaneView* pane, CKelvaneDoc* doc, CLogLayerSet& row)
    : CCodeLayerView(pane, doc, row, kToolRounding, kHintRounding, QStringLiteral("rnd")) {}
bool CRoundingView::ShowLayerHelp() {
    return m_pPane && m_pPane->ShowHelpTopic(QStringLiteral("Chapter Eight-Lithology Layers.htm#f"));
}

CSortingView::CSortingView(CPaneView* pane, CKelvaneDoc* doc, CLogLayerSet& row)
    : CCodeLayerView(pane, doc, row, kToolSorting, kHintSorting, QStringLiteral("srt")) {}
bool CSortingView::ShowLayerHelp() {
    return m_pPane && m_pPane->ShowHelpTopic(QStringLiteral("Chapter Eight-Lithology Layers.htm#g"));
}

// ---- porosity type --------------------------------------------------------------------

CPorosityTypeView::CPorosityTypeView(CPaneView* pane, CKelvaneDoc* doc, CLogLayerSet& row)
    : CCategoryLayerView(pane, doc, row, kToolPorosityType, kHintPorosityType, QStringLiteral("por")) {}

std::vector<LithSubRow>* CPorosityTypeView::RowsOf(LithComponent& c) const {
    return &c.m_CategoryTypes[0]; // "por" leads the category-type lists
}

// Pairs the rows of this category with their library symbols and leaves out those without one, so
// such types take no share in the distribution. The pairs point into `rows`, which must not grow
// or shrink while they are in use.
std::vector<std::pair<LithSubRow*, CSymbol*>> CPorosityTypeView::TypesWithSymbols(std::vector<LithSubRow>& rows) const {
    std::vector<std::pair<LithSubRow*, CSymbol*>> out;
    for (LithSubRow& r : rows)
        if (r.category() == m_strCategory)
            if (CSymbol* s = TypeSymbol(r.col("OBJ_TYPE")))
                out.emplace_back(&r, s);
    return out;
}

// Draws in one of two ways, chosen by the layer's display format: 2 spreads the types' symbols
// along the bed by share, and other values put a symbol at each stored point.
void CPorosityTypeView::DrawComponent(DC& dc, LithComponent& c) {
    std::vector<LithSubRow>* rows = RowsOf(c);
    if (!rows || rows->empty())
        return;
    const bool vertical = IsVertical();
    const double top = c.m_strTopDepth.GetValue(0), base = c.m_strBaseDepth.GetValue(0);
    // Depths go through the log's depth mode in both orientations.
    if (!IsDepthDisplayable(top) && !IsDepthDisplayable(base))
        return;
    auto pixel = [&](double d) { return DepthToPixel(ToDisplayDepth(d, 1)); };
    Rect bed = vertical ? Rect(m_rcLayer.left, pixel(top), m_rcLayer.right, pixel(base))
                        : Rect(pixel(top), m_rcLayer.top, pixel(base), m_rcLayer.bottom);
    const Rect clip = dc.getClipBox();
    const Rect visible = bed.normalized().intersected(clip);
    if (visible.isEmpty())
        return;
    const int scale = docx::LogScale(m_pDoc);
    if (int(m_pLayer->m_DISPLAY_FORMAT.GetValue(0)) == 2) {
        // Distribution: the types' symbols in order of their share, largest first.
        if (!vertical)
            return;
        struct Share {
            CSymbol* symbol;
            int value;
            QString type;
        };
        std::vector<Share> shares;
        for (const auto& [r, s] : TypesWithSymbols(*rows)) {
            // Shares are cut to whole percents before they are compared. Rows of 30, 50 and 30 end
            // up as 50, the second 30, then the first 30.
            const int value = int(std::trunc(r->num("PCT_DISTRIBUTION")));
            // Before the first one whose share is not larger: of equal shares the later comes first.
            auto at = std::find_if(shares.begin(), shares.end(), [&](const Share& x) { return x.value <= value; });
            shares.insert(at, {s, value, r->col("OBJ_TYPE")});
        }
        if (shares.empty())
            return;
        std::vector<CSymbol*> symbols;
        std::vector<double> weights;
        for (const Share& x : shares) {
            x.symbol->m_bPrintPass = m_bPrintPass;
            symbols.push_back(x.symbol);
            weights.push_back(x.value);
            m_sequence << x.type;
        }
        // Each type takes places along the bed in proportion to its share.
        CSymbol::DrawSequence(dc, bed.normalized(), visible.intersected(GetLayerRect()), scale, symbols,
                              SymbolStep(), vertical, DrawingMode(dc), docx::ColorMode(m_pDoc), weights);
        ClipToLayer(dc);
        return;
    }
    for (const auto& [r, s] : TypesWithSymbols(*rows)) {
        s->m_bPrintPass = m_bPrintPass;
        for (const LithDisplayPoint& p : r->m_Points) {
            if (!IsDepthDisplayable(p.y))
                break;
            const int at = pixel(p.y);
            if (vertical)
                s->DrawAt(dc, m_rcLayer.left, at, m_rcLayer.right, m_rcLayer.bottom, scale, DrawingMode(dc),
                          docx::ColorMode(m_pDoc), true);
            else
                s->DrawAt(dc, at, m_rcLayer.top, m_rcLayer.right, m_rcLayer.bottom, scale, DrawingMode(dc),
                          docx::ColorMode(m_pDoc), true);
            // Keeps the pixel at which the mark's symbol starts along the depth axis.
            m_marks.push_back(at);
        }
    }
}

bool CPorosityTypeView::ShowLayerHelp() {
    return m_pPane && m_pPane->ShowHelpTopic(QStringLiteral("Chapter Eight-Lithology Layers.htm#b"));
}

// ---- editing ------------------------------------------------------------------------

namespace {
// The Shift and Ctrl bits of the mouse flags. Clicks and drags made with either key held do not
// reach the builder.
constexpr int kShiftOrCtrl = 0x4 | 0x8;
}

void CCategoryLayerView::OnLayerDoubleClick(int, int x, int y) {
    if (!CanEdit(false))
        return;
    // Must be read before OpenBuilderFor, after which a builder would be found in any case. The
    // double click that opens the builder thus only opens it, and a later one acts on the bed.
    const bool wasOpen = OpenTextureBuilder(m_pDoc, m_nToolKind) != nullptr;
    CTextureBuilderDlg* b = OpenBuilderFor(m_pDoc, m_pLithBuffer, m_nToolKind, false, m_pPane);
    if (b && wasOpen)
        OnBuilderDoubleClick(*b, x, y);
}

// With the builder open a plain click selects the bed at the cursor depth, unless the view's
// clicks add data. The added piece starts at the press depth, which need not be the cursor depth.
void CCategoryLayerView::OnLayerClick(int flags, int, int) {
    if (flags & kShiftOrCtrl)
        return;
    CTextureBuilderDlg* b = OpenTextureBuilder(m_pDoc, m_nToolKind);
    if (!b)
        return;
    if (!ClickAddsStep()) {
        b->SelectInterval(docx::CursorDepth(m_pDoc));
        return;
    }
    // A click adds a sub-interval one depth step long where the mouse went down.
    b->SetSubIntervalSize(docx::AccuracyStep(m_pDoc));
    // The size set just before decides the length here, and it stays in the builder for later
    // sub-intervals.
    b->AddSubIntervalOfSize(docx::PressDepth(m_pDoc));
}

bool CCategoryLayerView::AddDragged(CTextureBuilderDlg& b, int, int) { return AddDraggedSubInterval(b, m_pDoc); }

void CCategoryLayerView::OnLayerDragSelect(int flags, int x, int y) {
    if (flags & kShiftOrCtrl)
        return;
    if (CTextureBuilderDlg* b = OpenTextureBuilder(m_pDoc, m_nToolKind))
        AddDragged(*b, x, y);
}

// Shows the band only while the left button, bit 0x1, is down and a builder is open.
void CCategoryLayerView::OnLayerMouseMove(int flags, int, int) {
    if (!(flags & 0x1))
        return;
    CTextureBuilderDlg* b = OpenTextureBuilder(m_pDoc, m_nToolKind);
    if (!b)
        return;
    int v0 = 0, v1 = 0;
    DragBandAcross(&v0, &v1);
    ShowDragBand(*this, m_pDoc, *b, v0, v1);
}

bool CCategoryLayerView::OnLayerLButtonUp(int flags, int x, int y) {
    // The layer's stored picture is put back before the base class handles the release, so that
    // the drag band does not stay on the screen.
    if (OpenTextureBuilder(m_pDoc, m_nToolKind))
        BlitLayerBitmap();
    return CLayerView::OnLayerLButtonUp(flags, x, y);
}

void CCategoryLayerView::DragBandAcross(int* v0, int* v1) const {
    const BedFrame f(IsVertical(), true);
    *v0 = f.v0(m_rcLayer);
    *v1 = f.v1(m_rcLayer);
}

// The band runs from the scale's zero to the grade where the button went down, rounded to a whole
// number, so it previews a bar rather than covering the full track as in the base.
void CPorosityGradeView::DragBandAcross(int* v0, int* v1) const {
    const CLogLayerSet& l = *m_pLayer;
    const double lo = l.m_X_GRID_LEFT_SCALE.GetValue(0), hi = l.m_X_GRID_RIGHT_SCALE.GetValue(0);
    const BedFrame f(IsVertical(), true);
    const int origin = f.v0(m_rcLayer);
    const int grade = int(std::lround(PixelToScaleValue(IsVertical() ? m_ptDown.x() : m_ptDown.y())));
    *v0 = origin + ValueToPixel(0, lo, hi);
    *v1 = origin + ValueToPixel(grade, lo, hi);
}

void CCategoryLayerView::AddContextMenuItems(std::vector<LayerMenuItem>& menu) {
    if (CTextureBuilderDlg* b = OpenTextureBuilder(m_pDoc, m_nToolKind)) {
        // Selecting first makes the builder's controls show the row at the cursor before the menu
        // offers to change or delete it.
        b->SelectSubIntervalAtCursor();
        AddBuilderMenuItems(menu);
    }
}

void CCategoryLayerView::AddBuilderMenuItems(std::vector<LayerMenuItem>& menu) {
    menu.push_back({211, QStringLiteral("Delete Sub"), false, {}});
    menu.push_back({212, QStringLiteral("Delete Entire"), false, {}});
}

// Returns whether the command was dealt with, not whether anything was deleted. Number 201 is
// taken and does nothing.
bool CCategoryLayerView::OnBuilderCommand(CTextureBuilderDlg& b, int id) {
    const double depth = docx::CursorDepth(m_pDoc);
    switch (id) {
    case 201:
        return true;
    case 211:
        b.DeleteSubAt(depth);
        return true;
    case 212:
        // DeleteEntireInterval has no depth argument and works on the builder's selected bed, so
        // the bed under the cursor must be selected first.
        b.SelectInterval(depth);
        b.DeleteEntireInterval();
        return true;
    default:
        return false;
    }
}

// The builder's commands get the first try, and the base class sees those they decline. With no
// builder open, or an extra value above 16 bits, the command goes straight to the base.
bool CCategoryLayerView::OnCommand(int id, long long extra) {
    CTextureBuilderDlg* b = OpenTextureBuilder(m_pDoc, m_nToolKind);
    if (!b || extra > 0xFFFF)
        return CLayerView::OnCommand(id, extra);
    return OnBuilderCommand(*b, id) || CLayerView::OnCommand(id, extra);
}

// ---- porosity grade editing ----------------------------------------------------------

void CPorosityGradeView::OnBuilderDoubleClick(CTextureBuilderDlg& b, int x, int y) {
    // Acts only when the builder's interval entry box is on. The bed at the cursor is selected
    // before the grade is written to it, and the grade is the scale value at the click rounded to
    // the nearest whole number, so 12.6 becomes 13.
    auto* p = dynamic_cast<CPorosityBuilderDlg*>(&b);
    if (!p || !p->IntervalEntry())
        return;
    p->SelectInterval(docx::CursorDepth(m_pDoc));
    p->AddIntervalAtCursor(int(std::lround(GetValueAt(IsVertical() ? x : y))));
}

bool CPorosityGradeView::AddDragged(CTextureBuilderDlg& b, int x, int y) {
    auto* p = dynamic_cast<CPorosityBuilderDlg*>(&b);
    if (!p)
        return false;
    // The grade is the scale value under the mouse.
    m_pDoc->m_dragValue.SetValue(GetValueAt(IsVertical() ? x : y));
    // The range comes from the document's drag, snapped and ordered by DraggedRange; the mouse
    // position passed in supplies just the grade.
    double top = 0, base = 0;
    DraggedRange(b, m_pDoc, &top, &base);
    return p->AddSubInterval(top, base, int(std::lround(m_pDoc->m_dragValue.GetValue(0))));
}

void CPorosityGradeView::AddBuilderMenuItems(std::vector<LayerMenuItem>& menu) {
    CCategoryLayerView::AddBuilderMenuItems(menu);
    // Read again so that the tick below shows the current setting. Values other than 1 count as a
    // hard edge, both here and when drawing.
    m_nEdgeType = profile().readInt(QStringLiteral("General"), QStringLiteral("Por Grade EDGE TYPE"), 0);
    menu.push_back({260, QStringLiteral("Soft Edge"), m_nEdgeType == 1, {}});
    menu.push_back({261, QStringLiteral("Hard Edge"), m_nEdgeType != 1, {}});
    menu.push_back({262, QStringLiteral("Change Scale"), false, {}});
}

// Commands that leave the switch by `break` end in a redraw of all views: the edge type is a
// profile setting shared by the porosity views, so repainting this one would not be enough. The
// others return on their own.
bool CPorosityGradeView::OnBuilderCommand(CTextureBuilderDlg& b, int id) {
    switch (id) {
    case 260:
    case 261:
        m_nEdgeType = id == 260 ? 1 : 0;
        profile().writeInt(QStringLiteral("General"), QStringLiteral("Por Grade EDGE TYPE"), m_nEdgeType);
        break;
    case 262:
        if (m_pPane)
            m_pPane->OnLayerConfiguration(2);
        return true;
    case 211:
    case 212:
        CCategoryLayerView::OnBuilderCommand(b, id);
        break;
    default:
        return CCategoryLayerView::OnBuilderCommand(b, id);
    }
    if (m_pDoc)
        m_pDoc->RedrawAllViews();
    return true;
}

// ---- framework editing --------------------------------------------------------------

void CFrameworkView::AddBuilderMenuItems(std::vector<LayerMenuItem>& menu) {
    // Builds twenty entries of 5 to 100 percent with consecutive numbers from `first`. From 221,
    // the seventh entry is 227 and reads "35%", and OnBuilderCommand gets it back as 5 * (227 -
    // 220).
    auto percents = [](int first) {
        std::vector<LayerMenuItem> items;
        for (int i = 1; i <= 20; ++i)
            items.push_back({first + i - 1, QString::number(5 * i) + QLatin1Char('%'), false, {}});
        return items;
    };
    menu.push_back({0, QStringLiteral("Sub Interval"), false, percents(221)});
    menu.push_back({0, QStringLiteral("Entire Interval"), false, percents(261)});
    menu.push_back({0, QStringLiteral("Questionable"), false,
                    {{281, QStringLiteral("Sub Yes"), false, {}},
                     {282, QStringLiteral("Sub No"), false, {}},
                     {283, QStringLiteral("Entire Yes"), false, {}},
                     {284, QStringLiteral("Entire No"), false, {}}}});
    CCategoryLayerView::AddBuilderMenuItems(menu);
}

// Settings for the sub-interval are only put into the controls and wait for the next one to be
// added, whereas those for the entire interval are saved at once.
bool CFrameworkView::OnBuilderCommand(CTextureBuilderDlg& b, int id) {
    auto* fw = dynamic_cast<CFrameworkBuilderDlg*>(&b);
    if (!fw)
        return CCategoryLayerView::OnBuilderCommand(b, id);
    static const double kSizes[] = {0.1, 0.2, 0.25, 0.5, 1, 2, 3, 4, 5, 10, 15, 20};
    if (id >= 221 && id <= 240) {
        fw->SetSubPercent(5 * (id - 220)); // the next sub-interval takes it
        return true;
    }
    // The range matches the twelve sizes of the table: 241 picks 0.1, 245 picks 1 and 252 picks
    // 20. A size added to the table needs a wider range here.
    if (id >= 241 && id <= 252) {
        fw->SetSubIntervalSize(kSizes[id - 241]);
        return true;
    }
    if (id >= 261 && id <= 280) {
        fw->SetEntirePercent(5 * (id - 260));
        fw->SaveEntireInterval();
        return true;
    }
    switch (id) {
    case 281:
    case 282:
        fw->SetSubQuestionable(id == 281);
        return true;
    case 283:
    case 284:
        fw->SetEntireQuestionable(id == 283);
        fw->SaveEntireInterval();
        return true;
    default:
        return CCategoryLayerView::OnBuilderCommand(b, id);
    }
}

// ---- rounding and sorting editing ---------------------------------------------------

QStringList CCodeLayerView::MenuCodes() const {
    // A code's place in the list becomes its command number, and the codes are written as CodeText
    // expects them, ready to take the category's word at the end.
    if (m_strCategory == QLatin1String("rnd"))
        return {"v ang", "ang", "sbang", "sbrdd", "rdd", "w rdd"};
    return {"v p", "p", "mod", "modly w", "w"};
}

// Each popup numbers its codes from its own base. The second and third bases are ten apart, so a
// list of more than ten codes would run into the next popup's numbers; rounding has six and
// sorting five.
void CCodeLayerView::AddBuilderMenuItems(std::vector<LayerMenuItem>& menu) {
    const QStringList codes = MenuCodes();
    auto popup = [&](int first) {
        std::vector<LayerMenuItem> items;
        for (int i = 0; i < codes.size(); ++i)
            items.push_back({first + i, codes[i], false, {}});
        return items;
    };
    menu.push_back({0, QStringLiteral("Sub Interval"), false, popup(221)});
    menu.push_back({0, QStringLiteral("Entire Interval"), false, popup(251)});
    if (m_strCategory == QLatin1String("rnd"))
        menu.push_back({0, QStringLiteral(" - Alternate"), false, popup(261)});
    CCategoryLayerView::AddBuilderMenuItems(menu);
}

// Decodes the popups by subtracting the same bases: 252 sets the entire interval's first code to
// the list's second entry, "ang" for rounding, and saves it.
bool CCodeLayerView::OnBuilderCommand(CTextureBuilderDlg& b, int id) {
    auto* cb = dynamic_cast<CCodeBuilderDlg*>(&b);
    const QStringList codes = MenuCodes();
    const int n = int(codes.size());
    if (!cb)
        return CCategoryLayerView::OnBuilderCommand(b, id);
    if (id >= 221 && id < 221 + n) {
        cb->SetSubCode(codes[id - 221]);
        return true;
    }
    if (id >= 251 && id < 251 + n) {
        cb->SetEntireFromCode(codes[id - 251]);
        cb->SaveEntireInterval();
        return true;
    }
    // Only rounding has a second code for the entire interval; with sorting these numbers fall
    // through to the base class.
    if (cb->IsRounding() && id >= 261 && id < 261 + n) {
        cb->SetEntireToCode(codes[id - 261]);
        cb->SaveEntireInterval();
        return true;
    }
    return CCategoryLayerView::OnBuilderCommand(b, id);
}

// Resolves the type to a library key in the porosity category and looks it up for this well.
// Callers must expect null, for a type that has no symbol.
CSymbol* CPorosityTypeView::TypeSymbol(const QString& type) const {
    const QString key = kv::lithology::SymbolKey(m_pDictionary, type, QStringLiteral("por"));
    return kv::lithology::FindLibrarySymbol(m_pDictionary, m_strUwi, key);
}

// Places a mark of the builder's chosen type at the press depth. Type and symbol are checked
// before anything is stored, since a mark without a symbol would be left out by TypesWithSymbols
// and not show in the track.
void CPorosityTypeView::OnLayerClick(int flags, int, int) {
    if (flags & kShiftOrCtrl)
        return;
    auto* b = dynamic_cast<CPorosityTypeBuilderDlg*>(OpenTextureBuilder(m_pDoc, m_nToolKind));
    if (!b)
        return;
    const QString type = b->Type();
    if (type.isEmpty()) {
        ui().messageBox(FieldExchangeMessage(IDS_MANDATORY_FIELD), QString(), mb::Ok | mb::IconWarning);
        return;
    }
    if (!TypeSymbol(type)) {
        ui().messageBox(QStringLiteral("Symbology not available for the selected accessory."),
                        QStringLiteral("System Message"), mb::Ok | mb::IconInformation);
        return;
    }
    const double depth = docx::PressDepth(m_pDoc);
    // The views are repainted only if the editor reports that the mark was added.
    if (b->m_editor.AddMark(depth, type, b->m_labels.addSub))
        b->RefreshViews();
}

const QStringList& CPorosityTypeView::MenuTypes() {
    // One type per picture: the picture of 224 is the type it selects.
    static const QStringList types{"rthy", "fenst", "frac", "intxl", "intoolic", "mld", "org", "pp", "vugy"};
    return types;
}

// Offers the types as small pictures. A type without a symbol is skipped, but the numbers come
// from its place in the full list, so the ones after it keep theirs: without the second type the
// menu holds 221, 223 and so on.
void CPorosityTypeView::AddBuilderMenuItems(std::vector<LayerMenuItem>& menu) {
    std::vector<LayerMenuItem> pictures;
    const QStringList& types = MenuTypes();
    for (int i = 0; i < types.size(); ++i) {
        CSymbol* s = TypeSymbol(types[i]);
        if (!s)
            continue;
        QImage img(32, 32, QImage::Format_ARGB32);
        img.fill(Qt::white);
        {
            // The device context ends with this block, so painting on the image is finished before
            // the image is copied into the menu entry.
            DC dc(&img);
            s->Prepare(dc, 120, 0, docx::ColorMode(m_pDoc));
            s->DrawAt(dc, 0, 0, 32, 32, 120, 0, docx::ColorMode(m_pDoc), true);
        }
        pictures.push_back({221 + i, types[i], false, {}, img});
    }
    menu.push_back({0, QStringLiteral("Types"), false, pictures});
    // The base entries are not added, since marks have no entire interval to delete; 211 here
    // removes a mark.
    menu.push_back({211, QStringLiteral("Delete"), false, {}});
}

bool CPorosityTypeView::OnBuilderCommand(CTextureBuilderDlg& b, int id) {
    auto* pt = dynamic_cast<CPorosityTypeBuilderDlg*>(&b);
    // The upper limit belongs to the nine entries of MenuTypes; a longer list needs a higher one.
    if (pt && id >= 221 && id <= 229) {
        pt->SetType(MenuTypes()[id - 221]);
        return true;
    }
    if (id == 201)
        return true;
    if (id != 211)
        return false;
    // A mark is hit when the menu point lies in the 10 pixels below the mark's pixel.
    const int along = IsVertical() ? m_ptMenu.y() : m_ptMenu.x();
    // The test runs in pixels, so the reach stays the same at any log scale: a mark at pixel 300
    // is hit from 300 to 310, both included. The position is the point where the menu was opened,
    // not where the entry was chosen.
    auto hit = [&](double markDepth) {
        const int p = DepthToPixel(ToDisplayDepth(markDepth, 1));
        return along >= p && along <= p + 10;
    };
    if (b.m_editor.DeleteMark(docx::CursorDepth(m_pDoc), hit, b.m_labels.deleteSub))
        b.RefreshViews();
    return true;
}
