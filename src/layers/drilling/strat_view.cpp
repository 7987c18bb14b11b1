/*
 * Draws a well's stratigraphic units as columns in a vertical track or rows in a horizontal one,
 * one for each level shown. Both view classes share CStratUnitView and differ in their StratLevels
 * table. ReloadUnits loads the well's tops, builds the unit sequences and reads the display
 * options; DrawLayer rebuilds the sequences if the tops have been loaded again since, then draws
 * dividers, labels and edges. The menu commands flip bits in the layer's stored BITMASK and run
 * the same reload, so the stored value and the picture stay in step.
 */
#include "layers/drilling/strat_view.h"

#include "app/app_dialogs.h"
#include "app/kelvane_doc.h"
#include "app/well_cache.h"
#include "common/device_units.h"
#include "common/drawing_helpers.h"
#include "common/dyna_database.h"
#include "platform/sql_text.h"
#include "data/welldata_buffers.h"
#include "layers/welldata/welldata_common.h"
#include "logview/deferred_report.h"
#include "logview/doc_access.h"
#include "logview/layer_fonts.h"
#include "logview/pane_view.h"
#include "platform/interaction.h"
#include "platform/sql_text.h"
#include "schema/log_sets.h"

#include <algorithm>
#include <cmath>

using namespace kv;
using namespace kv::logview;

// The arrays are indexed by level, outermost first, which is why the bits are not in rising order.
// The two tables use separate bits of the one BITMASK value.
const StratLevels CExtFormationView::kLevels = {drilling::Hierarchy::Formation,
                                                {0x80, 0x40, 0x100},
                                                0x400,
                                                {"Show Groups", "Show Formations", "Show Members"},
                                                {"Group", "Formation", "Member"},
                                                "Chapter Eight-Lithology Layers.htm#t",
                                                false};

const StratLevels CAgeView::kLevels = {drilling::Hierarchy::Age,
                                       {0x800, 0x1000, 0x2000},
                                       0x4000,
                                       {"Show Eras", "Show Periods", "Show Stages"},
                                       {"Era", "Period", "Stage"},
                                       "Chapter Eight-Lithology Layers.htm#s",
                                       true};

CExtFormationView::CExtFormationView(CPaneView* pane, CKelvaneDoc* doc, CLogLayerSet& row)
    : CStratUnitView(pane, doc, row, kLevels) {}

CAgeView::CAgeView(CPaneView* pane, CKelvaneDoc* doc, CLogLayerSet& row)
    : CStratUnitView(pane, doc, row, kLevels) {}

// The levels are bound before the body runs, because RefreshLayer already needs their hierarchy
// and bits.
CStratUnitView::CStratUnitView(CPaneView* pane, CKelvaneDoc* doc, CLogLayerSet& row, const StratLevels& levels)
    : CLayerView(pane, doc, row), m_levels(levels) {
    m_bMenuEnabled = true;
    RefreshLayer();
}

CStratUnitView::~CStratUnitView() { ClearUnits(); }

void CStratUnitView::ClearUnits() {
    for (UnitSequence& s : m_units)
        s.clear();
}

void CStratUnitView::RefreshLayer() {
    CLayerView::RefreshLayer();
    ReloadUnits();
}

void CStratUnitView::ReloadUnits() {
    ClearUnits();
    m_strWellUwi = welldata::LayerWellUwi(*m_pLayer, m_pDoc);
    m_pWellCache = m_pDoc ? m_pDoc->GetWellCache(m_strWellUwi) : nullptr;
    m_pFormationBuffer = m_pWellCache ? m_pWellCache->GetFormationBuffer() : nullptr;
    m_bHasBuffer = m_pFormationBuffer != nullptr;
    if (!m_bHasBuffer)
        return;
    // The load comes before the build so that the serial noted there belongs to this load;
    // DrawLayer takes a different serial as a sign of stale units.
    m_pFormationBuffer->LoadWindow(0, 0, true, true);
    BuildUnitSequences();
    ReadOptions();
}

void CStratUnitView::ReadOptions() {
    if (!m_pLayer)
        return;
    // A null mask reads as 0: no level is shown and labels stand at the top. For the formation
    // table 1152 is 0x400 + 0x80, which shows groups alone with centred labels.
    const auto mask = static_cast<unsigned long long>(std::llround(m_pLayer->m_BITMASK.GetValue(0)));
    m_nLevels = 0;
    for (int i = 0; i < 3; ++i) {
        m_bShow[i] = (mask & m_levels.bits[i]) != 0;
        m_nLevels += m_bShow[i] ? 1 : 0;
    }
    // The stored bit means centred, so the flag is its opposite.
    m_bLabelAtTop = (mask & m_levels.centredBit) == 0;
}

void CStratUnitView::BuildUnitSequences() {
    ClearUnits();
    m_bHasRows = false;
    if (m_pFormationBuffer)
        m_nBuiltSerial = m_pFormationBuffer->m_nLoadSerial;
    CDynaDatabase* db = Database();
    if (!db || !db->isOpen())
        return;
    ++m_nBuilds;
    try {
        const std::vector<drilling::FormationTopRow> rows =
            drilling::ReadFormationTops(*db, m_strWellUwi, m_levels.hierarchy, &drilling::PeriodSymbol);
        m_bHasRows = !rows.empty();
        CKelvaneDoc* doc = m_pDoc;
        const QString uwi = m_strWellUwi;
        // The units keep depths already turned into the current depth mode, and PlaceUnit sends
        // them straight to pixels. After a change of mode they have to be built again.
        drilling::BuildSequences(
            rows, m_levels.hierarchy,
            [doc, uwi](double md) { return doc ? docx::MdToViewDepth(doc, uwi, md, 0) : md; }, m_units);
    } catch (const DbError& e) {
        // Never a half-built column: the layer shows nothing and says why once.
        ClearUnits();
        ReportAfterPaint(e.text(), QStringLiteral("Formation Tops"), mb::Ok | mb::IconWarning);
    }
}

void CStratUnitView::DrawLayer(DC& dc, CPaneView*, int) {
    ResetBedState();
    m_drawn.clear();
    // With no level shown there is nothing to divide the layer by, so the paint ends before the
    // column arithmetic.
    if (!m_bVisible || docx::ProjectId(m_pDoc).left(6) == QLatin1String("SYSTEM") || !m_bHasBuffer ||
        m_nLevels == 0)
        return;
    // The well's tops reloaded since the units were built (a formation edit).
    if (m_pFormationBuffer && m_pFormationBuffer->m_nLoadSerial != m_nBuiltSerial)
        BuildUnitSequences();
    // Tested after the rebuild above, which can change this flag.
    if (!m_bHasRows)
        return;
    // The dividers part the levels' columns of the data, not the heading
    // strip the track's other layers share.
    ClipToLayer(dc);
    if (IsVertical())
        DrawDividersVertical(dc);
    else
        DrawDividersHorizontal(dc);
    DrawLevels(dc);
    dc.selectClipRgn(nullptr);
}

void CStratUnitView::DrawDividersVertical(DC& dc) {
    if (m_nLevels < 2)
        return;
    const Pen old = dc.selectPen(makePen(ps::Dot, 1, RGB(192, 192, 192)));
    const Rect& r = m_rcLayer;
    const int W = r.right - r.left;
    const int n = m_nLevels;
    for (int i = 1; i < n; ++i) {
        // Uses the same whole-number division as LevelSpan, so dividers and unit edges meet. A
        // width of 100 with three levels puts them at 33 and 66, and the spare pixel stays at the
        // right.
        const int x = r.left + i * (W / n);
        dc.moveTo(x, r.top);
        dc.lineTo(x, r.bottom);
    }
    dc.selectPen(old);
}

void CStratUnitView::DrawDividersHorizontal(DC& dc) {
    if (m_nLevels < 2)
        return;
    const Pen old = dc.selectPen(makePen(ps::Dot, 1, RGB(192, 192, 192)));
    const Rect& r = m_rcLayer;
    const int H = r.bottom - r.top;
    const int n = m_nLevels;
    for (int i = 1; i < n; ++i) {
        const int y = r.bottom - i * (H / n);
        dc.moveTo(r.left, y);
        dc.lineTo(r.right, y);
    }
    dc.selectPen(old);
}

void CStratUnitView::DrawLevels(DC& dc) {
    const int k = welldata::DpiScale(dc);
    ClipToLayer(dc);
    // Narrows the clip by one scaled pixel at the top, so that units leave the layer's upper
    // border line free.
    const Region moved = Region::rect(m_rcLayer.left, m_rcLayer.top + k, m_rcLayer.right, m_rcLayer.bottom);
    dc.extSelectClipRgn(&moved, rgn::And);
    for (int level = 0; level < 3; ++level)
        if (m_bShow[level])
            DrawLevelList(dc, level);
}

void CStratUnitView::DrawLevelList(DC& dc, int level) {
    const UnitSequence& list = m_units[level];
    for (size_t i = 0; i < list.size(); ++i) {
        const CExtFormationBuffer& u = *list[i];
        // Tells the drawing methods to close the base edge. Units before the last leave it open
        // for the next unit's top edge, and a last unit without thickness, say 1500 to 1500, has
        // no base to draw.
        if (i + 1 == list.size())
            m_bLastUnit = !u.m_ntBase.IsNull() && u.GetBase() > u.GetTop();
        if (IsVertical())
            DrawUnitVertical(dc, u, level);
        else
            DrawUnitHorizontal(dc, u, level);
    }
    // Cleared for the next level, whose earlier units would otherwise be drawn as if each were its
    // last.
    m_bLastUnit = false;
}

// Gives the place of a level among those shown. With formations and members shown in a width of
// 300, the size is 150, and members start at left + 150 because one shown level precedes them.
void CStratUnitView::LevelSpan(int level, int* from, int* size) const {
    // At least 1, so the division below holds when no level is shown.
    const int n = std::max(1, m_nLevels);
    int s = 0;
    for (int i = 0; i < level; ++i)
        s += m_bShow[i] ? 1 : 0;
    if (m_nLevels <= 1)
        s = 0;
    const Rect& r = m_rcLayer;
    if (IsVertical()) {
        *size = (r.right - r.left) / n;
        *from = r.left + s * *size;
    } else {
        *size = (r.bottom - r.top) / n;
        *from = r.bottom - s * *size; // the row's lower edge
    }
}

Font CStratUnitView::UnitFont(DC& dc, bool vertical, ColorRef* color) const {
    Font font;
    // The text colour goes out through the pointer: plain black for the horizontal age labels,
    // otherwise the colour stored with the layer's font setting.
    if (!vertical && m_levels.arialHorizontal) {
        *color = kBlack;
        return welldata::ArialFont(dc, 10, 4, 0, true);
    }
    const int esc = vertical ? 2700 : 0;
    *color = CreateRtfFont(dc, QString::fromLatin1(kFormTopFont), esc, esc, font, -1);
    return font;
}

// Picks the text that fits along the unit and returns its width too. A thin unit takes its short
// name and skips the fitting, so its label may run past the unit.
QString CStratUnitView::FitLabel(DC& dc, const CExtFormationBuffer& unit, bool thin, int span, int margin,
                                 int* width) const {
    QString text = thin ? unit.GetShortName() : unit.GetName();
    if (text.isEmpty())
        text = unit.GetName();
    int w = dc.getTextExtent(text).width();
    // With span 40 and margin 5, a name 60 wide gives way to a short name 30 wide, since 35 is
    // under 40. A short name 50 wide would lose letters from its end until it is narrower than 35.
    if (!thin && margin + w >= span) {
        if (!unit.GetShortName().isEmpty()) {
            text = unit.GetShortName();
            w = dc.getTextExtent(text).width();
        }
        // The empty test ends the loop when the margin alone fills the span; the callers then draw
        // no label.
        while (margin + w >= span && !text.isEmpty()) {
            text.chop(1);
            w = dc.getTextExtent(text).width();
        }
    }
    *width = w;
    return text;
}

namespace {

// The pen, font and text settings of one unit's drawing, put back when it goes.
class UnitDcState {
public:
    // Text positions in the callers are worked out for the left and top alignment set here,
    // whatever the device had before.
    UnitDcState(DC& dc, const Pen& pen, const Font& font, ColorRef color) : dc_(dc) {
        oldPen_ = dc.selectPen(pen);
        oldFont_ = dc.selectFont(font);
        oldColor_ = dc.setTextColor(color);
        oldMode_ = dc.setBkMode(kOpaque);
        oldAlign_ = dc.textAlign();
        dc.setTextAlign(ta::Left | ta::Top);
    }
    ~UnitDcState() {
        dc_.setTextAlign(oldAlign_);
        dc_.setBkMode(oldMode_);
        dc_.setTextColor(oldColor_);
        dc_.selectFont(oldFont_);
        dc_.selectPen(oldPen_);
    }
    // A copy would put the old settings back a second time, so copying is ruled out.
    UnitDcState(const UnitDcState&) = delete;
    UnitDcState& operator=(const UnitDcState&) = delete;

private:
    DC& dc_;
    Pen oldPen_;
    Font oldFont_;
    ColorRef oldColor_ = kBlack;
    int oldMode_ = 0, oldAlign_ = 0;
};

} // namespace

CStratUnitView::UnitPlace CStratUnitView::PlaceUnit(DC& dc, const CExtFormationBuffer& unit, int margin) const {
    UnitPlace u;
    const double top = unit.GetTop();
    double base = unit.GetBase();
    // A missing base reads as 0 and gets a nominal 10 depth units: a top at 1200 is drawn to 1210.
    if (base == 0)
        base = top + 10;
    u.pTop = DepthToPixel(top);
    u.pBase = DepthToPixel(base);
    // Top and base fall on the same pixel, which depends on the depth scale as well as on the
    // unit.
    const bool thin = u.pTop == u.pBase;
    const int T = u.pBase - u.pTop;
    int w = 0;
    u.text = FitLabel(dc, unit, thin, T, margin, &w);
    // Centred, a unit from pixel 100 to 200 with text 40 wide starts its label at 200 - 50 - 20 =
    // 130. For labels at the top, the limit below brings the start back to pTop + margin.
    u.p = (m_bLabelAtTop ? u.pTop + margin : u.pBase - T / 2) - w / 2;
    if (u.p < u.pTop + margin || thin)
        u.p = u.pTop + margin;
    return u;
}

// An empty boundary counts as conformable. The match with "conf" is exact, so other spellings or
// letter case give a wave.
static bool unconformable(const QString& boundary) {
    return !boundary.isEmpty() && boundary != QLatin1String("conf");
}

void CStratUnitView::DrawUnitVertical(DC& dc, const CExtFormationBuffer& unit, int level) {
    const int k = welldata::DpiScale(dc);
    int x0 = 0, c = 0;
    LevelSpan(level, &x0, &c);
    const int x1 = x0 + c;
    const Pen pen = makePen(ps::Solid, k, kBlack);
    ColorRef color = kBlack;
    const Font font = UnitFont(dc, true, &color);
    // Declared after the pen and font, so it is destroyed before them and the device has its old
    // objects back by then.
    const UnitDcState state(dc, pen, font, color);
    const UnitPlace u = PlaceUnit(dc, unit, (m_levels.arialHorizontal ? 3 : 5) * k);
    const int pTop = u.pTop, pBase = u.pBase;
    // The turned text lies to the left of its drawing point, so half a text height is added: a
    // column 100 wide with text 16 high draws from x0 + 58 and fills 42 to 58.
    const int x = x0 + c / 2 + std::abs(font.height) / 2;
    if (!u.text.isEmpty()) {
        // The label goes before the edges, because its opaque background would wipe out lines
        // already drawn beneath it.
        dc.textOut(x, u.p, u.text);
        m_drawn.push_back({level, u.text, QPoint(x, u.p)});
    }

    // Both branches end at the top right corner, from which the shared line after them draws the
    // right side. That line ends at the base, ready for the closing edge.
    if (unconformable(unit.m_strTopBoundary)) {
        DrawWaveAcross(dc, x0, x1, pTop, pen);
        dc.moveTo(x0, pTop);
        dc.lineTo(x0, pBase);
        dc.moveTo(x1, pTop);
    } else {
        dc.moveTo(x0, pBase);
        dc.lineTo(x0, pTop);
        dc.lineTo(x1, pTop);
    }
    dc.lineTo(x1, pBase);
    if (m_bLastUnit) {
        if (unconformable(unit.m_strBaseBoundary))
            DrawWaveAcross(dc, x0, x1, pBase, pen);
        else
            dc.lineTo(x0, pBase);
    }
}

void CStratUnitView::DrawUnitHorizontal(DC& dc, const CExtFormationBuffer& unit, int level) {
    const int k = welldata::DpiScale(dc);
    int yR1 = 0, c = 0;
    LevelSpan(level, &yR1, &c);
    const int yR0 = yR1 - c;
    const Pen pen = makePen(ps::Solid, k, kBlack);
    ColorRef color = kBlack;
    const Font font = UnitFont(dc, false, &color);
    const UnitDcState state(dc, pen, font, color);
    const UnitPlace u = PlaceUnit(dc, unit, 3 * k);
    const int pTop = u.pTop, pBase = u.pBase;
    // Text 16 high in a row 60 high starts 22 below the row's upper edge, which centres it.
    const int y = yR0 + c / 2 - std::abs(font.height) / 2;
    if (!u.text.isEmpty()) {
        dc.textOut(u.p, y, u.text);
        m_drawn.push_back({level, u.text, QPoint(u.p, y)});
    }

    const bool waveTop = unconformable(unit.m_strTopBoundary);
    if (waveTop) {
        DrawWaveAlong(dc, yR1, yR0, pTop, pen);
        dc.moveTo(pTop, yR1);
        dc.lineTo(pBase, yR1);
        dc.lineTo(pBase, yR0);
    } else {
        dc.moveTo(pTop, yR1);
        dc.lineTo(pTop, yR0);
        dc.lineTo(pBase, yR0);
        dc.lineTo(pBase, yR1);
    }
    // The path above stops at the base, on the upper edge after a wave and on the lower edge
    // otherwise. The closing line runs back to pTop along that same edge.
    if (m_bLastUnit) {
        if (unconformable(unit.m_strBaseBoundary))
            DrawWaveAlong(dc, yR1, yR0, pBase, pen);
        else
            dc.lineTo(pTop, waveTop ? yR0 : yR1);
    }
}

// Draws a wavy boundary from x0 to x1 and gives the device back with the caller's pen and current
// position, since callers go on with their path.
void CStratUnitView::DrawWaveAcross(DC& dc, int x0, int x1, int y, const Pen& pen) {
    const int k = welldata::DpiScale(dc);
    const QPoint at = dc.currentPosition();
    // A white line first clears a straight edge already drawn at this depth.
    dc.selectPen(makePen(ps::Solid, k, kWhite));
    dc.moveTo(x0, y);
    dc.lineTo(x1, y);
    dc.selectPen(pen);
    const int oldDir = dc.setArcDirection(kCounterClockwise);
    bool below = true;
    // Half waves of 10 scaled pixels alternate below and above the line, and the last is cut at
    // x1. From 0 to 25 at scale 1 they cover 0 to 10, 10 to 20 and 20 to 25.
    for (int x = x0; x < x1; x += 10 * k, below = !below) {
        const int xe = std::min(x + 10 * k, x1);
        // Arcs run counterclockwise, so going from the left end to the right end gives the lower
        // half; swapping the ends gives the upper half.
        if (below)
            dc.arc(x, y - 5 * k, xe, y + 5 * k, x, y, xe, y);
        else
            dc.arc(x, y - 5 * k, xe, y + 5 * k, xe, y, x, y);
    }
    dc.setArcDirection(oldDir);
    dc.moveTo(at.x(), at.y());
}

void CStratUnitView::DrawWaveAlong(DC& dc, int y0, int y1, int x, const Pen& pen) {
    // y0 is the row's lower edge, y1 its upper edge (y1 < y0).
    const int k = welldata::DpiScale(dc);
    // Kept for the same reason as in DrawWaveAcross: the caller's path continues from here.
    const QPoint at = dc.currentPosition();
    dc.selectPen(makePen(ps::Solid, k, kWhite));
    dc.moveTo(x, y0);
    dc.lineTo(x, y1);
    dc.selectPen(pen);
    const int oldDir = dc.setArcDirection(kCounterClockwise);
    bool right = true;
    // Runs upwards, so the step is subtracted and the end is held at y1. From 100 to 75 at scale 1
    // the pieces end at 90, 80 and 75. Counterclockwise from the lower end gives the right-hand
    // half.
    for (int y = y0; y > y1; y -= 10 * k, right = !right) {
        const int ye = std::max(y - 10 * k, y1);
        if (right)
            dc.arc(x - 5 * k, ye, x + 5 * k, y, x, y, x, ye);
        else
            dc.arc(x - 5 * k, ye, x + 5 * k, y, x, ye, x, y);
    }
    dc.setArcDirection(oldDir);
    dc.moveTo(at.x(), at.y());
}

void CStratUnitView::DrawHeading(DC& dc, int, int* line) {
    int rows = 0;
    // A caller without a line counter gets a local one, so the titles start at row 0.
    DrawTitles(dc, line ? line : &rows, false);
}

void CStratUnitView::DrawPrintHeading(DC& dc, int, int* line) {
    // The print heading is skipped on a screen device unless a print pass is under way.
    if (!dc.isPrinting() && !m_bPrintPass)
        return;
    int rows = 0;
    DrawTitles(dc, line ? line : &rows, true);
}

void CStratUnitView::DrawTitles(DC& dc, int* rows, bool print) {
    // Emptied before the early return, so hidden headings leave no old titles behind.
    m_titles.clear();
    if (print)
        ClipToPrintHeading(dc);
    else
        ClipToHeading(dc);
    if (welldata::HeadingHidden(m_pLayer->m_X_SCALE_DISPLAY) || m_nLevels == 0)
        return;
    // Each title is a heading line of the layer: written across the strip it
    // takes a slot of the track's width (a layer alone in its track has its
    // titles over its columns), written along it takes a row; so the titles
    // stand apart from the track's other headings and its title.
    for (int i = 0; i < 3; ++i) {
        if (!m_bShow[i])
            continue;
        const QString title = QString::fromLatin1(m_levels.titles[i]);
        if (print)
            DrawHeadingCell(dc, 0, rows, &title);
        else
            DrawTextCell(dc, 0, rows, &title);
        // Level -1 marks the entry as a title; its position is left empty.
        m_titles.push_back({-1, title, QPoint()});
    }
}

bool CStratUnitView::ShowContextMenu(int flags, int x, int y) {
    return CLayerView::ShowContextMenu(flags, x, y);
}

// The ids tie in with OnCommand: 211 to 213 stand for the three levels in table order and 214 for
// the label position.
void CStratUnitView::AddContextMenuItems(std::vector<LayerMenuItem>& menu) {
    menu.push_back({210, m_pLayer->m_ID, false, {}});
    menu.push_back({});
    for (int i = 0; i < 3; ++i)
        menu.push_back({211 + i, QString::fromLatin1(m_levels.menu[i]), m_bShow[i], {}});
    menu.push_back({});
    menu.push_back({214, QStringLiteral("Display at top"), m_bLabelAtTop, {}});
}

// Handles ids 211 to 214 and passes the rest to the base class. The result is true even when a
// closed database or a missing row means that nothing changes.
bool CStratUnitView::OnCommand(int id, long long extra) {
    if ((extra >> 16) != 0 || (m_nMenuFlags & 0x4))
        return false;
    if (id < 211 || id > 214)
        return CLayerView::OnCommand(id, extra);
    CDynaDatabase* db = Database();
    if (!db || !db->isOpen())
        return true;
    const unsigned bit = id == 214 ? m_levels.centredBit : m_levels.bits[id - 211];
    try {
        // Other layer kinds keep their bits: toggle the stored value's one bit.
        const std::vector<QStringList> r = db->selectTexts(
            QStringLiteral("SELECT BITMASK FROM KV_LOG_LAYER WHERE PRJ_ID = ? AND LOG_CONFIG_ID = ? AND TRACK_ID = ? "
                           "AND ID = ?"),
            {m_pLayer->m_PRJ_ID, m_pLayer->m_LOG_CONFIG_ID, m_pLayer->m_TRACK_ID, m_pLayer->m_ID});
        if (r.empty())
            return true;
        const std::optional<double> stored = parseNumber(r.front().value(0));
        // Exclusive or flips the one bit: a stored 1152 with the formation bit 64 becomes 1216,
        // and the same command again brings back 1152. A blank stored value counts as 0.
        const auto mask = static_cast<unsigned long long>(std::llround(stored.value_or(0.0))) ^ bit;
        if (!UpdateLayerColumn(QStringLiteral("BITMASK"), sqlNumber(double(mask))))
            return true;
        // Set after the database write has succeeded, so a failed write leaves the layer's own
        // value unchanged.
        m_pLayer->m_BITMASK.SetValue(double(mask));
    } catch (const DbError& e) {
        ui().messageBox(e.text(), QString(), mb::Ok | mb::IconError);
        return CLayerView::OnCommand(id, extra);
    }
    docx::RefreshData(m_pDoc, ReloadMask::kFormations);
    // Reads the new mask through ReadOptions, so it must follow the assignment above and come
    // before the redraw.
    ReloadUnits();
    docx::RedrawAllViews(m_pDoc);
    return true;
}

void CStratUnitView::OnLayerDoubleClick(int, int, int) {
    if (!CanEdit(false) || !m_pDoc)
        return;
    // The formation tops form of the layer's well at the cursor depth.
    welldata::OpenWellForm(kv::dialogs::kFormation, m_pDoc, m_strWellUwi, m_pDoc->m_pressDepth.GetText());
}

bool CStratUnitView::ShowLayerHelp() {
    // Gives false when there is no pane to show the topic.
    return m_pPane && m_pPane->ShowHelpTopic(QString::fromLatin1(m_levels.helpTopic));
}
