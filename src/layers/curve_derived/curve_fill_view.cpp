/*
 * Draws the filled areas beside, between or around log curves and stores the options behind them.
 * RefreshLayer loads one fill record into m_fill and binds the sample, scale and lithology
 * buffers. DrawLayer then prepares working samples, turns the walked curve lines into regions,
 * combines them by mode and paints the result as colour, hatch, rock or lithology. UseCurve points
 * the shared curve and scale members at one of the two curves, so it must run before rows or walks
 * are taken. Edits change a copy of the options, which SaveFillOptions writes before it refreshes
 * the layer.
 */
#include "layers/curve_derived/curve_fill_view.h"

#include "layers/curve_derived/fill_codes.h"
#include "layers/curve_derived/fill_dialogs.h"

#include "annotations/db_dictionary.h"
#include "app/app_dialogs.h"
#include "app/app_settings.h"
#include "app/kelvane_doc.h"
#include "app/well_cache.h"
#include "common/db_transaction.h"
#include "common/device_units.h"
#include "common/dialog_registry.h"
#include "common/dyna_database.h"
#include "data/curve_buffers.h"
#include "data/lith_interval_buffer.h"
#include "logview/bed_frame.h"
#include "logview/deferred_report.h"
#include "logview/doc_access.h"
#include "logview/pane_view.h"
#include "platform/folder_file.h"
#include "platform/interaction.h"
#include "platform/profile.h"
#include "platform/sql_text.h"
#include "schema/curve_analysis_sets.h"
#include "schema/log_sets.h"
#include "symbols/symbol.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>
#include <cmath>

using namespace kv;
using namespace kv::curves;
using namespace kv::curvefill;
using namespace kv::logview;

namespace {

// Bounds the polygon built from a long curve. OutlineSink keeps at most 99998 walked points and
// drops the rest, so an outline over the limit ends at the last point kept.
constexpr int kMaxOutlineVertices = 100000;

// Records the walked line of a curve as the vertices of an outline.
class OutlineSink : public CurveSink {
public:
    std::vector<QPoint> points;
    bool missing = false;
    // Moves and lines are recorded alike, so a break in the curve is bridged by the outline.
    // CutGaps takes such stretches out of the finished region.
    void MoveTo(QPoint p) override { add(p); }
    void LineTo(QPoint p, const PieceStyle&) override { add(p); }
    void ScaleMissing() override { missing = true; }

private:
    void add(QPoint p) {
        if (int(points.size()) >= kMaxOutlineVertices - 2)
            return; // room is kept for the two closing vertices
        // Only a repeat of the point just before is dropped; a line that returns to an earlier
        // pixel keeps its vertex.
        if (points.empty() || points.back() != p)
            points.push_back(p);
    }
};

double NumberOr(const CNumberText& n, double def) {
    return n.IsNull() ? def : n.GetValue(def);
}

} // namespace

namespace kv::curvefill {

// Adds interpolated points where samples lie more than `gap` apart. With gap 10 and step 200,
// samples 1000 (value 10) and 1500 (value 60) gain 1200 (30) and 1400 (50). Between 1000 and 1100
// nothing is added, as the first step already lies beyond the next sample.
CXYBinary DensifySamples(const CXYBinary& samples, double gap, double step) {
    const int n = samples.GetCount();
    bool needed = false;
    for (int i = 1; i < n && !needed; ++i)
        needed = samples.GetX(i) - samples.GetX(i - 1) > gap;
    // Evenly and closely sampled curves take this way out and come back as they are.
    if (!needed)
        return samples;
    CXYBinary out;
    for (int i = 0; i < n; ++i) {
        const double c = samples.GetX(i), v = samples.GetY(i);
        out.Append(c, v);
        if (i + 1 >= n)
            break;
        const double e = samples.GetX(i + 1), f = samples.GetY(i + 1);
        // From the first sample deeper than 30000 on, the rest is copied unchanged and the
        // interpolation ends.
        if (e > 30000) {
            for (int k = i + 1; k < n; ++k)
                out.Append(samples.GetX(k), samples.GetY(k));
            break;
        }
        // A gap stays one: nothing is filled in where no line is drawn.
        if (e - c <= gap || IsGapBefore(samples, i + 1))
            continue;
        // The lower bound of 1 matters only for callers that pass a gap below 1; otherwise e - c
        // is already larger. It keeps the divisor away from zero.
        const double span = std::max(1.0, e - c);
        // Starts one step after c and stops before e, so the stored samples themselves are never
        // repeated.
        for (double d = c + step; d < e; d += step)
            out.Append(d, v + (d - c) * (f - v) / span);
    }
    return out;
}

} // namespace kv::curvefill

// ---- construction and loading ----------------------------------------------------------

CCurveFillExt::CCurveFillExt(CPaneView* pane, CKelvaneDoc* doc, CLogLayerSet& layerRow)
    : CCurveView(pane, doc, layerRow) {
    m_bMenuEnabled = true;
    RefreshLayer();
}

CCurveFillExt::~CCurveFillExt() {
    if (m_pFillSet && m_pFillSet->IsOpen())
        m_pFillSet->Close();
}

bool CCurveFillExt::ShowLayerHelp() {
    return m_pPane &&
           m_pPane->ShowHelpTopic(QStringLiteral("Chapter Eight-Lithology Layers.htm#ag"));
}

void CCurveFillExt::RefreshLayer() {
    // The curve view's own refresh binds nothing for this type.
    CCurveView::RefreshLayer();
    // Everything is reset before the first early return. A missing database or fill record then
    // leaves the layer unloaded and DrawLayer paints nothing, with no pointer left from the
    // previous record.
    m_bLoaded = false;
    m_pMainSamples = m_pSecondSamples = nullptr;
    m_pMainScales = m_pSecondScales = nullptr;
    m_pLithBuffer = nullptr;
    m_pTvdScales = nullptr;
    CDynaDatabase* db = Database();
    if (!db || !db->isOpen())
        return;
    if (!m_pFillSet)
        m_pFillSet = std::make_unique<CCurveAnalysisSet>(db);
    if (!LoadFillRecord())
        return;
    m_pWellCache = m_pDoc ? m_pDoc->GetWellCache(CurveWell()) : nullptr;
    if (m_pWellCache) {
        // A fill with one curve uses that curve as the second as well, so the later code needs no
        // special case for an empty name.
        const QString second = m_fill.curve2.isEmpty() ? m_fill.curve1 : m_fill.curve2;
        m_pMainSamples = m_pWellCache->GetKVCurveBuffer(m_fill.curve1);
        m_pSecondSamples = m_pWellCache->GetKVCurveBuffer(second);
        m_pMainScales = m_pWellCache->GetCurveScaleBuffer(m_fill.curve1);
        m_pSecondScales = m_pWellCache->GetCurveScaleBuffer(second);
        QString lithLog = m_pLayer->m_LITH_LOG_ID;
        m_pLithBuffer = m_pWellCache->GetLithIntervalBuffer(lithLog);
        m_pTvdScales = m_pWellCache->GetCurveFillBuffer(QString::number(m_fill.id), m_fill.uwi);
    }
    m_bLithFill = m_fill.method == QLatin1String("LITH");
    // True for each named method other than SOLID, and for SOLID with a rock type. SOLID without
    // rock and an empty method are plain colour. LITH counts as well, but PaintFillRegion tests
    // m_bLithFill first.
    m_bPatternFill = (!m_fill.method.isEmpty() && m_fill.method != QLatin1String("SOLID")) ||
                     (m_fill.method == QLatin1String("SOLID") && !m_fill.rockType.isEmpty());
    // Only the fills along the well path use the TVD scale and the bed list.
    m_nTvdScaleRow = -1;
    m_arrContactRegions.clear();
    if (IsWellPathFill()) {
        LoadTvdScaleRows();
        FindTvdScaleRow(m_dMdTop);
        // On a horizontal log, a lithology fill along the well path needs a TVD scale at the top
        // of the view. If no row is found (-1), the user is asked for one and the rows are read
        // again.
        if (!IsVertical() && IsWellPathMode(m_fill.mode) && m_bLithFill && m_nTvdScaleRow < 0) {
            CCurveFillTVDScaleDlg dlg;
            dlg.m_set.setConnection(db);
            dlg.m_strUWI = m_fill.uwi;
            dlg.m_ntFillId.SetValue(m_fill.id);
            dlg.doModal();
            LoadTvdScaleRows();
        }
        BuildBedList();
    }
    m_bLoaded = true;
}

int CCurveFillExt::DatasetId() const {
    // DATASET is kept as text: read the number from it.
    double v = 1;
    // Text that isn't a number gives 1, and a fraction is cut off, so "2.7" gives 2.
    if (!ParseDoubleText(m_pLayer->m_DATASET.GetText().trimmed(), v))
        return 1;
    return int(v);
}

bool CCurveFillExt::LoadFillRecord() {
    CCurveAnalysisSet& set = *m_pFillSet;
    // The set is reused for each load, so it is closed before it gets a new filter.
    if (set.IsOpen())
        set.Close();
    // An empty DATASET is replaced by 1 in the layer row in memory; nothing is written to the
    // database here.
    if (m_pLayer->m_DATASET.GetText().trimmed().isEmpty())
        m_pLayer->m_DATASET.SetText(QStringLiteral("1"));
    const int id = DatasetId();
    set.m_filter = QStringLiteral("UWI = %1 AND ID = %2").arg(sqlQuote(CurveWell()), sqlNumber(id));
    try {
        set.Open(CDynaRecordset::snapshot);
    } catch (const DbError& e) {
        ui().messageBox(e.text(), e.state(), mb::Ok | mb::IconError);
        return false;
    }
    // BOF and EOF together mean that no row was found. The layer then stays unloaded.
    if (set.IsBOF() && set.IsEOF()) {
        set.Close();
        return false;
    }
    FillRecord& f = m_fill;
    // Reset as a whole first, so that no value of the previously loaded fill can remain.
    f = FillRecord{};
    f.uwi = set.m_UWI;
    f.id = int(set.m_ID.GetValue(id));
    f.curve1 = set.m_CURVE_1_ID;
    f.curve2 = set.m_CURVE_2_ID;
    f.method = set.m_ANALYSIS_METHOD;
    f.mode = set.m_ANALYSIS_MODE;
    // A null colour is kept as -1, which tells it apart from colour id 0.
    f.fgColor = int(NumberOr(set.m_AREA_FILL_FG_COLOR, -1));
    f.bgColor = int(NumberOr(set.m_AREA_FILL_BG_COLOR, -1));
    f.fillToValue = NumberOr(set.m_FILL_TO_VALUE, 0.0);
    f.surroundWidth = NumberOr(set.m_SURROUND_CURVE_WIDTH, 0.0);
    f.rockType = set.m_AREA_FILL_MAJOR_ROCK_TYPE;
    f.rockModifier = set.m_AREA_FILL_ROCK_MODIFIER;
    f.rockColor = set.m_AREA_FILL_ROCK_COLOR;
    return true;
}

void CCurveFillExt::PrepareSampleRanges() {
    if (!m_bVisible || !m_pFillSet || !m_bLoaded || !m_pMainSamples || !m_pSecondSamples ||
        m_pMainSamples->GetCount() <= 0 || m_pSecondSamples->GetCount() <= 0)
        return;
    const bool metric = docx::IsMetric(m_pDoc);
    // Spacing limits in the project's depth unit: points are added between samples more than 10
    // apart in steps of 200 for metric, and more than 30 apart in steps of 1500 otherwise.
    const double gap = metric ? 10.0 : 30.0, step = metric ? 200.0 : 1500.0;
    m_mainWork = DensifySamples(m_pMainSamples->RowAt(0)->m_Samples, gap, step);
    // When both names lead to the same buffer, the work is done once and copied.
    m_secondWork = m_pSecondSamples == m_pMainSamples
                       ? m_mainWork
                       : DensifySamples(m_pSecondSamples->RowAt(0)->m_Samples, gap, step);
    // The window reaches 25 depth units beyond the view on both sides, so lines that cross its
    // edges are included. A view from 1000 to 1200 takes samples from 975 to 1225.
    const double top = double(float(m_dMdTop)) - 25, base = double(float(m_dMdBottom)) + 25;
    SampleWindow(m_mainWork, top, base, &m_nMainFirst, &m_nMainLast);
    SampleWindow(m_secondWork, top, base, &m_nSecondFirst, &m_nSecondLast);
}

// Reduces both curves to the depths they share, as there is nothing to fill between them
// elsewhere. Curves from 1000 to 2000 and from 1200 to 2500 leave 1200 to 2000. If either range is
// unset (-1), nothing is changed.
void CCurveFillExt::AlignSampleRanges() {
    if (m_nMainFirst < 0 || m_nSecondFirst < 0 || m_nMainLast < 0 || m_nSecondLast < 0)
        return;
    const double top = std::max(m_mainWork.GetX(m_nMainFirst), m_secondWork.GetX(m_nSecondFirst));
    const double base = std::min(m_mainWork.GetX(m_nMainLast), m_secondWork.GetX(m_nSecondLast));
    m_dFillTop = top;
    m_dFillBase = base;
    // The indexes are moved inwards: the first sample at or below the shared top and the last at
    // or above the shared base, counted in depth.
    m_nMainFirst = m_mainWork.FindX(top, ">=");
    m_nMainLast = m_mainWork.FindX(base, "<=");
    m_nSecondFirst = m_secondWork.FindX(top, ">=");
    m_nSecondLast = m_secondWork.FindX(base, "<=");
}

double CCurveFillExt::ClampToFillRange(double md) const {
    // The two limits are ordered first: curves without a common depth give a top greater than the
    // base, and std::clamp is undefined for reversed limits.
    return std::clamp(md, std::min(m_dFillTop, m_dFillBase), std::max(m_dFillTop, m_dFillBase));
}

// ---- drawing ------------------------------------------------------------------

void CCurveFillExt::DrawLayer(DC& dc, CPaneView*, int) {
    ResetBedState();
    // Emptied for each drawing; the paint methods then add up in it what they fill.
    m_lastFill = Region();
    PrepareSampleRanges();
    if (!m_bVisible || !m_bLoaded || IsTemplateLog())
        return;
    // Empty drawing settings get their defaults in the layer row itself, so the walk and the
    // options see the same values.
    if (m_pLayer->m_X_GRID_TYPE.isEmpty())
        m_pLayer->m_X_GRID_TYPE = QStringLiteral("Linear");
    if (m_pLayer->m_LINE_PATTERN.isEmpty())
        m_pLayer->m_LINE_PATTERN = QStringLiteral("PtoP");
    if (m_pLayer->m_X_GRID_CYCLE.IsNull())
        m_pLayer->m_X_GRID_CYCLE.SetValue(1);
    if (!m_pMainSamples)
        return;
    ClipToLayer(dc);
    const QString& mode = m_fill.mode;
    // This mode has its own drawing method and leaves before the sample checks, so it also runs
    // when the main curve has no rows.
    if (mode == QLatin1String("STEER")) {
        DrawSteeringFill(dc);
        return;
    }
    if (m_pMainSamples->GetCount() <= 0 || m_nMainFirst < 0)
        return;
    // The fill range starts as that of the main curve. DrawTwoCurveFill narrows it further through
    // AlignSampleRanges.
    m_dFillTop = m_mainWork.GetX(m_nMainFirst);
    m_dFillBase = m_mainWork.GetX(m_nMainLast < 0 ? m_nMainFirst : m_nMainLast);
    // The well path part comes before the band drawing. In other modes the contact regions are
    // cleared, so DrawContactMarks finds none from an earlier mode.
    const bool wellPath = IsWellPathMode(mode);
    if (wellPath)
        DrawWellPathFill(dc);
    else
        m_arrContactRegions.clear();
    if (mode == QLatin1String("S") || wellPath) {
        if (m_bShowRocksOnly)
            FillBedRegionsWithRock(dc);
        else
            DrawSurroundFill(dc);
    } else if (IsOneCurveMode(mode)) {
        DrawOneCurveFill(dc);
    } else {
        DrawTwoCurveFill(dc);
    }
    DrawContactMarks(dc);
    // The text is collected during drawing and reported once painting is over. When printing it is
    // not reported. It is cleared either way, so it can't turn up again with the next drawing.
    if (!m_strOverflowText.isEmpty() && !dc.isPrinting() && !m_bPrintPass)
        ReportAfterPaint(m_strOverflowText, QStringLiteral("System Message - data overflow"),
                         mb::Ok | mb::IconInformation);
    m_strOverflowText.clear();
}

std::vector<CurveScaleRow> CCurveFillExt::RowsOf(const CKVCurveScaleBuffer* scales) const {
    std::vector<CurveScaleRow> rows;
    if (!scales)
        return rows;
    for (int i = 0; i < scales->GetCount(); ++i) {
        const CDigitalCurveScaleData* r = scales->RowAt(i);
        rows.push_back({r->m_dTopDepth, r->m_dBottomDepth, r->m_strBackupScaleType, r->m_dLeftScale,
                        r->m_dRightScale});
    }
    PrepareScaleRows(rows);
    return rows;
}

// The inherited drawing code reads these members, so they decide which curve a walk or value axis
// refers to. They stay on the last curve chosen; DrawTwoCurveFill therefore goes back to the main
// one before painting.
void CCurveFillExt::UseCurve(bool main) {
    m_pCurveBuffer = main ? m_pMainSamples : m_pSecondSamples;
    m_pScaleBuffer = main ? m_pMainScales : m_pSecondScales;
    m_dNullValue = (m_pCurveBuffer && m_pCurveBuffer->GetCount() > 0)
                       ? m_pCurveBuffer->RowAt(0)->m_dNullValue
                       : -999.25;
}

bool CCurveFillExt::IsScaleAscendingIn(const CKVCurveScaleBuffer* scales) const {
    const auto rows = RowsOf(scales);
    // Uses the scale row at the top of the view, with depths above 0 taken as 0. A scale from 0 to
    // 150 is ascending, one from 0.45 to -0.15 is not. Without a row, ascending is assumed.
    const int r = FindScaleRow(rows, std::max(0.0, m_dMdTop));
    if (r < 0)
        return true;
    return rows[size_t(r)].right > rows[size_t(r)].left;
}

bool CCurveFillExt::ClosesRight(const QString& curveName, const QString& mode,
                                bool ascending) const {
    // Tells which side the outline of a curve is closed on. The value modes depend on the
    // direction of the scale. A mode that isn't tested here, such as L, closes left.
    if (mode == QLatin1String("R") || mode == QLatin1String("RofM"))
        return true;
    if (mode == QLatin1String("FtoV") || mode == QLatin1String("FfrmV"))
        return !ascending;
    if (mode == QLatin1String("FVtoC"))
        return ascending;
    // BOTH gives the two curves opposite sides: right of curve 1 combined with left of curve 2
    // covers the stretches where curve 1 lies to the left. BOTH2ND swaps the sides for the
    // stretches after a crossing.
    if (mode == QLatin1String("BOTH"))
        return curveName.compare(m_fill.curve1, Qt::CaseInsensitive) == 0;
    if (mode == QLatin1String("BOTH2ND"))
        return curveName.compare(m_fill.curve2, Qt::CaseInsensitive) == 0;
    return false;
}

CurveWalk CCurveFillExt::FillWalk(const std::vector<CurveScaleRow>& rows, const CXYBinary& work, int first,
                                  int last) {
    // The curve layer's walk over the private densified samples, in its drawing pattern.
    CurveWalk w = MakeWalk(rows);
    // The walk holds only a pointer to the samples, so `work` has to outlive it.
    w.samples = &work;
    w.first = first;
    // An unset last index reduces the walk to the first sample.
    w.last = last < 0 ? first : last;
    w.nullValue = m_dNullValue;
    const QString& pattern = m_pLayer->m_LINE_PATTERN;
    // A pattern starting with Box is walked in steps, the others from point to point. A digit 2
    // anywhere in the pattern makes the walk skip null values.
    w.shape = pattern.startsWith(QLatin1String("Box")) ? CurveShape::Steps : CurveShape::PointToPoint;
    w.skipNulls = pattern.contains(QLatin1Char('2'));
    return w;
}

// Walks one curve and closes its line against an edge of the track, giving the whole area on one
// side of it. The draw methods get the final fill by combining such areas. An empty region means
// no samples, no scale or too few points.
Region CCurveFillExt::BuildCurveRegion(bool main, const QString& mode) {
    UseCurve(main);
    const CXYBinary& work = main ? m_mainWork : m_secondWork;
    const int first = main ? m_nMainFirst : m_nSecondFirst;
    const int last = main ? m_nMainLast : m_nSecondLast;
    if (first < 0 || work.GetCount() <= 0)
        return {};
    const QString name =
        main ? m_fill.curve1 : (m_fill.curve2.isEmpty() ? m_fill.curve1 : m_fill.curve2);
    // Relies on UseCurve above, since m_pScaleBuffer must already belong to this curve.
    m_bCloseLeft = !ClosesRight(name, mode, IsScaleAscendingIn(m_pScaleBuffer));

    const std::vector<CurveScaleRow> rows = ScaleRows();
    CurveWalk w = FillWalk(rows, work, first, last);
    // Copied before w.displayable is replaced, because the new test calls the old one. A missing
    // old test counts as true.
    const auto shown = w.displayable;
    const double fillTop = std::min(m_dFillTop, m_dFillBase);
    w.displayable = [shown, fillTop](double md) { return md >= fillTop && (!shown || shown(md)); };
    // Depths outside the fill range are drawn at its limits, so both curves of a pair start and
    // end at the same pixel.
    w.depthPixel = [this](double md) { return SamplePixel(ClampToFillRange(md)); };
    OutlineSink outline;
    if (m_bDecimate) {
        DecimatingSink dec(outline);
        WalkCurve(w, dec);
    } else {
        WalkCurve(w, outline);
    }
    if (outline.missing) {
        ui().statusText(QString::fromLatin1(kScaleMissingText));
        return {};
    }
    if (outline.points.size() < 2)
        return {};
    // The closing edge as a value offset: the low-value edge is the left in a
    // vertical log and the bottom in a horizontal one.
    const int width = LayerSize();
    const bool vertical = IsVertical();
    // In a vertical track 300 pixels wide the low edge is 0 and the high edge 300; in a horizontal
    // one it is the other way round.
    const int lowEdge = vertical ? 0 : width, highEdge = vertical ? width : 0;
    const int edge = m_bCloseLeft ? lowEdge : highEdge;
    std::vector<QPoint> poly;
    poly.reserve(outline.points.size() + 2);
    // One extra vertex on the edge at the first depth and one at the last turn the open line into
    // an area. ToLayer does the conversion, so x is the offset along the value axis and y the
    // depth for both orientations.
    poly.push_back(ToLayer(QPoint(edge, outline.points.front().y())));
    for (const QPoint& p : outline.points)
        poly.push_back(ToLayer(p));
    poly.push_back(ToLayer(QPoint(edge, outline.points.back().y())));
    return Region::polygon(poly, fill::Winding);
}

Region CCurveFillExt::BuildValueRegion(const QString& mode) {
    const Rect layer = m_rcLayer;
    // For these modes the whole layer is returned, so the intersection in DrawOneCurveFill leaves
    // the curve's region unchanged.
    if (mode == QLatin1String("L") || mode == QLatin1String("R"))
        return Region::rect(layer);
    UseCurve(true);
    const auto rows = ScaleRows();
    const ValueAxis axis = ValueAxisNow();
    const bool vertical = IsVertical();
    const int width = LayerSize();
    const int depthLow = vertical ? layer.top : layer.left,
              depthHigh = vertical ? layer.bottom : layer.right;
    const double v = m_fill.fillToValue;
    Region result;
    // Each scale row gets its own rectangle, as the same value can lie at a different offset under
    // the next scale.
    for (size_t i = 0; i < rows.size(); ++i) {
        const CurveScaleRow& row = rows[i];
        const bool ascending = row.right > row.left;
        int px;
        // A value above both ends of the scale goes to the edge where the scale is highest. In a
        // vertical track 300 wide, value 200 gives 300 on a scale from 0 to 150 and 0 on one from
        // 150 to 0.
        if (v > std::max(row.left, row.right))
            px = ascending == vertical ? width : 0; // pinned to the high-value edge
        else
            px = curves::ValueToX(axis, row, v, true, m_dNullValue);
        // Offsets along the value axis from the low-value side of the table:
        // "to the value" spans from the low edge, the others from the value.
        const bool fromLowEdge = mode == QLatin1String("FfrmV") ? !ascending : ascending;
        const int lowEdge = vertical ? 0 : width;
        const int highEdge = vertical ? width : 0;
        const int a = fromLowEdge ? lowEdge : px;
        const int b = fromLowEdge ? px : highEdge;
        int d0, d1;
        // A row with top and bottom both 0 applies to all depths. It replaces what was gathered so
        // far and ends the loop.
        const bool whole = row.top == 0 && row.bottom == 0;
        if (whole) {
            d0 = depthLow;
            d1 = depthHigh;
        } else {
            double base = row.bottom;
            // A row without a usable bottom reaches to the top of the next row, so tops 1000 and
            // 1500 give the first one 1000 to 1500. The last row is left open with a very large
            // depth.
            if (base <= row.top)
                base = i + 1 < rows.size() ? rows[i + 1].top : 1e9;
            d0 = SamplePixel(row.top);
            d1 = SamplePixel(std::min(base, 1e9));
        }
        const QPoint p0 = ToLayer(QPoint(std::min(a, b), std::min(d0, d1)));
        const QPoint p1 = ToLayer(QPoint(std::max(a, b), std::max(d0, d1)));
        // Sorted again after ToLayer, which can reverse the order of the corners.
        const Region r = Region::rect(std::min(p0.x(), p1.x()), std::min(p0.y(), p1.y()),
                                      std::max(p0.x(), p1.x()), std::max(p0.y(), p1.y()));
        if (whole) {
            result = r;
            break;
        }
        result.combine(result, r, rgn::Or);
    }
    return result;
}

void CCurveFillExt::CutGaps(Region& fill, bool main) {
    // Most curves have no gap in view: the fill region is left as it is.
    const Region bands = GapBands(main);
    if (!bands.isEmpty() && !fill.isEmpty())
        fill.combine(fill, bands, rgn::Diff);
}

Region CCurveFillExt::GapBands(bool main) {
    Region bands;
    const CKVCurveBuffer* buffer = main ? m_pMainSamples : m_pSecondSamples;
    if (!buffer || buffer->GetCount() <= 0)
        return bands;
    // The stored samples: the densified copy fills the gaps in.
    const CXYBinary& xy = buffer->RowAt(0)->m_Samples;
    int first = -1, last = -1;
    // Indexes of the working samples don't fit the stored ones, so the window is searched again
    // with the same margin of 25.
    SampleWindow(xy, double(float(m_dMdTop)) - 25, double(float(m_dMdBottom)) + 25, &first, &last);
    if (first < 0 || last < 0)
        return bands;
    const int width = LayerSize();
    // Starts at the second sample of the window, because each step looks back at the one before.
    for (int i = std::min(first, last) + 1; i <= std::max(first, last); ++i) {
        if (!IsGapBefore(xy, i))
            continue;
        const int a = SamplePixel(ClampToFillRange(xy.GetX(i - 1)));
        const int b = SamplePixel(ClampToFillRange(xy.GetX(i)));
        // The pixel of the last sample before the gap stays filled. Samples at pixels 100 and 140
        // give a band from 101 to 140; neighbours at 100 and 101 leave nothing to cut.
        const int lo = std::min(a, b) + 1, hi = std::max(a, b);
        if (hi <= lo)
            continue;
        // One unit beyond both value edges, so that no thin strip of the fill remains there.
        const QPoint p0 = ToLayer(QPoint(-1, lo)), p1 = ToLayer(QPoint(width + 1, hi));
        bands.combine(bands,
                      Region::rect(std::min(p0.x(), p1.x()), std::min(p0.y(), p1.y()), std::max(p0.x(), p1.x()),
                                   std::max(p0.y(), p1.y())),
                      rgn::Or);
    }
    return bands;
}

void CCurveFillExt::DrawTwoCurveFill(DC& dc) {
    // Has to run before the regions are built, since they clamp their depths to the range it sets.
    AlignSampleRanges();
    const QString& mode = m_fill.mode;
    const Region a = BuildCurveRegion(true, mode);
    const Region b = BuildCurveRegion(false, mode);
    Region result;
    const bool minus = mode == QLatin1String("RofM") || mode == QLatin1String("LofM");
    // RofM and LofM take what lies beside the main curve but not beside the second; the other
    // modes take what the two areas have in common.
    result.combine(a, b, minus ? rgn::Diff : rgn::And);
    if (mode == QLatin1String("BOTH")) {
        // Adds the stretches where the curves have changed sides. Without this, BOTH would fill
        // only up to each crossing.
        const Region a2 = BuildCurveRegion(true, QStringLiteral("BOTH2ND"));
        const Region b2 = BuildCurveRegion(false, QStringLiteral("BOTH2ND"));
        Region second;
        second.combine(a2, b2, rgn::And);
        result.combine(result, second, rgn::Or);
    }
    CutGaps(result, true);
    // With a shared buffer the gaps are the same and already cut.
    if (m_pSecondSamples != m_pMainSamples)
        CutGaps(result, false);
    UseCurve(true);
    if (m_bLithFill)
        PaintLithologyFill(dc, result);
    else
        PaintFillRegion(dc, result);
}

void CCurveFillExt::DrawOneCurveFill(DC& dc) {
    const Region a = BuildCurveRegion(true, m_fill.mode);
    // The value region limits the curve's area to one side of the fill value, scale row by scale
    // row.
    const Region v = BuildValueRegion(m_fill.mode);
    Region result;
    result.combine(a, v, rgn::And);
    CutGaps(result, true);
    PaintFillRegion(dc, result);
}

// The band of mode "S": one quadrilateral per walked segment, w on either side.
namespace {
class BandSink : public CurveSink {
public:
    BandSink(CCurveFillExt& view, DC& dc, int halfWidth) : v_(view), dc_(dc), w_(halfWidth) {}
    bool missing = false;
    void MoveTo(QPoint p) override {
        pen_ = p;
        has_ = true;
    }
    void LineTo(QPoint p, const PieceStyle&) override {
        // A line without a starting point only sets the pen, and a piece of zero length paints
        // nothing.
        if (has_ && p != pen_) {
            // The offset is applied along the value axis, not at right angles to the line, so the
            // band keeps its width in value direction on steep and flat pieces alike. ToLayer
            // turns it for horizontal logs.
            const QPoint q[4] = {v_.ToLayer(QPoint(pen_.x() - w_, pen_.y())),
                                 v_.ToLayer(QPoint(pen_.x() + w_, pen_.y())),
                                 v_.ToLayer(QPoint(p.x() + w_, p.y())),
                                 v_.ToLayer(QPoint(p.x() - w_, p.y()))};
            v_.PaintFillRegion(dc_, Region::polygon(q, 4, fill::Winding));
        }
        pen_ = p;
        has_ = true;
    }
    void ScaleMissing() override { missing = true; }

private:
    CCurveFillExt& v_;
    DC& dc_;
    int w_;
    QPoint pen_;
    bool has_ = false;
};
} // namespace

void CCurveFillExt::DrawSurroundFill(DC& dc) {
    UseCurve(true);
    const std::vector<CurveScaleRow> rows = ScaleRows();
    CurveWalk w = FillWalk(rows, m_mainWork, m_nMainFirst, m_nMainLast);
    // The stored width is that of the whole band in inches. If it comes to 24 pixels, 12 lie on
    // either side; an odd number loses its last pixel to the integer division.
    const int half = InchesToPixels(&dc, IsVertical() ? 'x' : 'y', m_fill.surroundWidth) / 2;
    BandSink band(*this, dc, half);
    WalkCurve(w, band);
    if (band.missing)
        ui().statusText(QString::fromLatin1(kScaleMissingText));
}

// ---- painting -----------------------------------------------------------------------

bool CCurveFillExt::IsMonochrome(const DC& dc) const {
    // Colour mode 2 forces black and white. Mode 0 leaves it to the device, which must have fewer
    // than two planes and fewer than two bits per pixel. Other modes are drawn in colour.
    const int mode = docx::ColorMode(m_pDoc);
    return mode == 2 || (mode == 0 && dc.getDeviceCaps(DevCap::Planes) < 2 &&
                         dc.getDeviceCaps(DevCap::BitsPixel) < 2);
}

ColorRef CCurveFillExt::FillColor(const DC& dc) const {
    return IsMonochrome(dc) ? kBlack : docx::ColorOf(m_fill.fgColor);
}

ColorRef CCurveFillExt::HatchBackColor(const DC& dc) const {
    return IsMonochrome(dc) ? kWhite : docx::ColorOf(m_fill.bgColor);
}

// Chooses the paint in a fixed order: lithology beds, then hatch, then plain colour, then rock
// pattern. A rock type takes precedence over the hatch, since the hatch branch requires an empty
// one.
void CCurveFillExt::PaintFillRegion(DC& dc, const Region& region) {
    if (region.isEmpty())
        return;
    m_lastFill.combine(m_lastFill, region, rgn::Or);
    if (m_bLithFill) {
        PaintLithologyFill(dc, region);
        return;
    }
    if (m_bPatternFill && m_fill.rockType.isEmpty()) {
        PaintHatchFill(dc, region);
        return;
    }
    if (m_fill.rockType.isEmpty()) {
        const Brush brush = solidBrush(FillColor(dc));
        const bool transparent =
            GetProfileString(QStringLiteral("General"), QStringLiteral("Transparent Curvefill"),
                             QStringLiteral("n")) == QLatin1String("y");
        // The see-through way needs an image to read back from. A device context without one gets
        // the opaque fill even when the setting is on.
        if (!transparent || !dc.image()) {
            dc.fillRgn(region, brush);
            return;
        }
        // See-through: the fill is ANDed over what lies under it.
        const Rect box = dc.lpToDp(region.box());
        // The picture must be taken before the fill covers it. ANDed back afterwards, white ground
        // leaves the pure fill colour and black lines stay black.
        const QImage under = dc.image()->copy(box.toQRect().translated(dc.imageOrigin()));
        dc.fillRgn(region, brush);
        // The copy is a rectangle, so drawing is clipped to the region; otherwise the AND would
        // also change pixels around the fill.
        ClipGuard guard(dc);
        Region clip = RegionToDevice(dc, region);
        dc.selectClipRgn(&clip);
        const QPoint at = dc.dpToLp(QPoint(box.left, box.top));
        dc.drawImage(at.x(), at.y(), under, rop::SrcAnd);
        return;
    }
    // A rock colour takes the place of the rock modifier when the symbol is looked up.
    PaintRockInRegion(dc, m_fill.rockType,
                      m_fill.rockColor.isEmpty() ? m_fill.rockModifier : m_fill.rockColor, region);
}

bool CCurveFillExt::PaintRockInRegion(DC& dc, const QString& rock, const QString& modifier,
                                      const Region& region) {
    return PaintRockPattern(*this, dc, rock, modifier, region);
}

namespace kv::curvefill {

// Fills a region with the tiles of a rock symbol. The symbol for rock and modifier is tried first,
// then the plain rock. False means that nothing was painted, also for an empty region or rock
// name.
bool PaintRockPattern(CLayerView& view, DC& dc, const QString& rock, const QString& modifier, const Region& region) {
    if (region.isEmpty() || rock.isEmpty())
        return false;
    CSymbol* symbol = view.GetFillRockSymbol(dc, QStringLiteral("rock"), rock, modifier);
    if (!symbol)
        symbol = view.GetRockSymbol(dc, rock);
    if (!symbol)
        return false;
    // Tiles line up with the log's depth origin across layers and tracks.
    const int origin = view.DepthToPixel(view.PageViewTop());
    view.FillPatternAligned(dc, *symbol, region,
                            view.IsVertical() ? QPoint(view.m_rcLayer.left, origin)
                                              : QPoint(origin, view.m_rcLayer.top));
    return true;
}

} // namespace kv::curvefill

QString CCurveFillExt::HatchFilePath(bool monochrome) const {
    const QString name = HatchFileName(HatchIndex(m_fill.method));
    const QString home = mapStoredPath(
        profile().readString(QStringLiteral("General"), QStringLiteral("Home Directory")));
    return fileInFolder(
        home + (monochrome ? QStringLiteral("/symbolm") : QStringLiteral("/symbol")), name);
}

void CCurveFillExt::PaintHatchFill(DC& dc, const Region& region) {
    if (region.isEmpty())
        return;
    CSymbol symbol;
    symbol.SetProperties(&dc, 240, HatchFilePath(false), HatchFilePath(true), 200, 2000, 2000, true,
                         200, 240, char(99), true, true, true, HatchBackColor(dc),
                         QStringLiteral("Cross Hatch"), QStringLiteral("XH"),
                         QStringLiteral("Hatch"));
    symbol.m_bPrintPass = m_bPrintPass;
    // Without a usable symbol or with its colour file missing, the area is left unpainted.
    if (!symbol.Prepare(dc, 240, 0, docx::ColorMode(m_pDoc)) ||
        !QFileInfo::exists(symbol.m_strColorFile))
        return;
    // Print passes use the bitmap made for the printer, even when the pass isn't drawn on a
    // printing device.
    const QImage& bmp =
        (dc.isPrinting() || m_bPrintPass) ? symbol.m_bmpPrinter : symbol.m_bmpScreen;
    if (bmp.isNull() || bmp.width() <= 0 || bmp.height() <= 0)
        return;
    // The tile in the two colours: the hatch's lines in the fill colour on its background.
    const ColorRef fg = FillColor(dc), bg = HatchBackColor(dc);
    // The loop below writes whole QRgb values through the scan lines, which requires 32 bits per
    // pixel.
    QImage tile = bmp.convertToFormat(QImage::Format_RGB32);
    const QRgb line = qRgb(GetRValue(fg), GetGValue(fg), GetBValue(fg));
    const QRgb back = qRgb(GetRValue(bg), GetGValue(bg), GetBValue(bg));
    for (int y = 0; y < tile.height(); ++y) {
        auto* px = reinterpret_cast<QRgb*>(tile.scanLine(y));
        for (int x = 0; x < tile.width(); ++x)
            px[x] = qGray(px[x]) < 128 ? line : back;
    }
    // Tiles line up with the log's depth origin across layers and tracks.
    const QPoint origin = IsVertical() ? QPoint(m_rcLayer.left, DepthToPixel(PageViewTop()))
                                       : QPoint(DepthToPixel(PageViewTop()), m_rcLayer.top);
    Region old;
    const bool hadClip = dc.getClipRgn(old);
    // The region is combined with the clipping already in force, so the tiles can't spill out of
    // the layer. If nothing is left, no clip has been set yet and there is nothing to restore.
    Region clip = RegionToDevice(dc, region);
    if (hadClip)
        clip.combine(clip, old, rgn::And);
    if (clip.isEmpty())
        return;
    dc.selectClipRgn(&clip);
    const Rect box = region.box();
    // The % operator keeps the sign of its left side: -5 % 32 is -5, while this gives 27. Regions
    // left of or above the origin need that.
    auto floorMod = [](int a, int b) { return ((a % b) + b) % b; };
    // Moves the start back to a tile border. With the origin at 10, a tile 32 wide and the box at
    // 100, 90 mod 32 is 26 and tiling starts at 74, which is 10 + 2 * 32.
    const int x0 = box.left - floorMod(box.left - origin.x(), tile.width());
    const int y0 = box.top - floorMod(box.top - origin.y(), tile.height());
    for (int y = y0; y < box.bottom; y += tile.height())
        for (int x = x0; x < box.right; x += tile.width())
            dc.drawImage(x, y, tile);
    RestoreClip(dc, hadClip, old);
}

void CCurveFillExt::PaintLithologyFill(DC& dc, const Region& region) {
    if (region.isEmpty() || !m_pLithBuffer)
        return;
    // DrawTwoCurveFill calls this method directly, so the area is recorded here too. Coming
    // through PaintFillRegion, it is simply united twice.
    m_lastFill.combine(m_lastFill, region, rgn::Or);
    const bool vertical = IsVertical();
    const QString& mode = m_fill.mode;
    if (!vertical && (mode == QLatin1String("S") || IsWellPathMode(mode))) {
        // Along a horizontal well the beds the path crosses are painted; the
        // intervals only behind a band, unless hidden.
        if (mode == QLatin1String("S") && !m_bHideBackFill)
            PaintLithologyByIntervals(dc, region);
        PaintBedRegions(dc, region);
        return;
    }
    PaintLithologyByIntervals(dc, region);
}

void CCurveFillExt::PaintLithologyByIntervals(DC& dc, const Region& region) {
    const bool vertical = IsVertical();
    // The beds are loaded for the depths in view before the rows are read.
    m_pLithBuffer->LoadWindow(m_dMdTop, m_dMdBottom, false, false);
    for (int i = 0; i < m_pLithBuffer->GetCount(); ++i) {
        const CLithIntervalData* bed = m_pLithBuffer->RowAt(i);
        // A bed without components has no rock to draw, so whatever is beneath shows through.
        if (!bed || bed->m_Components.empty())
            continue;
        const int t = SamplePixel(bed->m_dTopDepth), b = SamplePixel(bed->m_dBaseDepth);
        const Region band =
            vertical
                ? Region::rect(m_rcLayer.left, std::min(t, b), m_rcLayer.right, std::max(t, b))
                : Region::rect(std::min(t, b), m_rcLayer.top, std::max(t, b), m_rcLayer.bottom);
        Region part;
        // Beds that don't touch the fill are skipped before a symbol is looked up.
        if (part.combine(band, region, rgn::And) == rgn::NullRegion || part.isEmpty())
            continue;
        // The first component alone decides the pattern of the bed.
        const LithComponent& c = bed->m_Components.front();
        PaintRockInRegion(dc, c.m_strMajorRockType, c.m_strRockModifier, part);
    }
}

// ---- commands and editing -----------------------------------------------------------

namespace {
// AddContextMenuItems offers these ids and OnCommand answers them, so the two must be changed
// together.
constexpr int kShowRocksOnly = 212, kHideBackFill = 213, kTransparency = 214;
const QString kGeneral = QStringLiteral("General");
const QString kTransparentKey = QStringLiteral("Transparent Curvefill");
} // namespace

void CCurveFillExt::AddContextMenuItems(std::vector<LayerMenuItem>& menu) {
    menu.push_back({kShowRocksOnly, QStringLiteral("Show Rocks Only"), m_bShowRocksOnly});
    menu.push_back({kHideBackFill, QStringLiteral("Hide Back Fill"), m_bHideBackFill});
    // The first two ticks are members of this layer. Transparency lives in the profile and so
    // applies to all the curve fills that read it.
    menu.push_back(
        {kTransparency, QStringLiteral("Transparency"),
         GetProfileString(kGeneral, kTransparentKey, QStringLiteral("n")) == QLatin1String("y")});
    // Goes to CLayerView directly, passing over the curve view in between; OnCommand does the
    // same.
    CLayerView::AddContextMenuItems(menu);
}

bool CCurveFillExt::OnCommand(int id, long long extra) {
    if (id == kShowRocksOnly || id == kHideBackFill || id == kTransparency) {
        if (id == kShowRocksOnly)
            m_bShowRocksOnly = !m_bShowRocksOnly;
        else if (id == kHideBackFill)
            m_bHideBackFill = !m_bHideBackFill;
        else
            profile().writeString(kGeneral, kTransparentKey,
                                  GetProfileString(kGeneral, kTransparentKey,
                                                   QStringLiteral("n")) == QLatin1String("n")
                                      ? QStringLiteral("y")
                                      : QStringLiteral("n"));
        docx::RedrawAllViews(m_pDoc);
        return true;
    }
    return CLayerView::OnCommand(id, extra);
}

FillOptions CCurveFillExt::CurrentOptions() {
    return OptionsOf(m_fill, *m_pLayer, DatasetId());
}

namespace kv::curvefill {

FillOptions OptionsOf(const FillRecord& fill, CLogLayerSet& layer, int fillId) {
    // The defaults are written into the layer row that was passed in, so reading the options can
    // change it. StoreFillOptions then compares like with like and doesn't take a filled-in
    // default for an edit.
    if (layer.m_X_GRID_TYPE.isEmpty())
        layer.m_X_GRID_TYPE = QStringLiteral("Linear");
    if (layer.m_LINE_PATTERN.isEmpty())
        layer.m_LINE_PATTERN = QStringLiteral("PtoP");
    if (layer.m_X_GRID_CYCLE.IsNull())
        layer.m_X_GRID_CYCLE.SetValue(1);
    FillOptions o;
    CDBDictionary* dict = docx::Dictionary();
    o.fillId = fillId;
    o.curve1 = fill.curve1;
    o.curve2 = fill.curve2;
    o.modeIndex = FillModeIndex(fill.mode);
    o.patternIndex = FillTypeIndex(fill.method);
    o.patternCode = fill.method;
    // Without the dictionary both colour names stay empty.
    if (dict) {
        o.fgName = dict->m_colors.GetNameById(fill.fgColor);
        o.bgName = dict->m_colors.GetNameById(fill.bgColor);
    }
    o.rockType = fill.rockType;
    o.rockModifier = fill.rockModifier;
    o.rockColor = fill.rockColor;
    // Kept as text for the dialog, so 0.25 becomes "0.250". StoreFillOptions parses it again.
    o.width = QString::number(fill.surroundWidth, 'f', 3);
    o.fillValue = fill.fillToValue;
    o.linePattern = layer.m_LINE_PATTERN;
    o.gridType = layer.m_X_GRID_TYPE;
    o.logCycles = layer.m_X_GRID_CYCLE.GetValue(1);
    return o;
}

} // namespace kv::curvefill

namespace kv::curvefill {

// Writes the options into the fill row, new or existing, and into the layer row if that differs.
// The row passed in is updated to match. On a database error a message is shown and false is
// returned.
bool StoreFillOptions(CDynaDatabase& dbRef, CLogLayerSet& layer, const QString& uwi, const FillOptions& o) {
    CDynaDatabase* db = &dbRef;
    CDBDictionary* dict = docx::Dictionary();
    auto colorId = [dict](const QString& name) {
        return dict ? dict->m_colors.GetIdByName(name) : 8;
    };
    QString curve1 = o.curve1, curve2 = o.curve2;
    if (curve2.isEmpty())
        curve2 = curve1; // one-curve fills keep the main curve as the second
    const QString idText = QString::number(o.fillId);
    const int cycles = int(o.logCycles);
    // Saves the second UPDATE when only the fill itself has changed. The cycles are compared as
    // whole numbers, as they are stored that way.
    const bool layerChanged = idText != layer.m_DATASET.GetText().trimmed() ||
                              o.linePattern != layer.m_LINE_PATTERN ||
                              cycles != int(layer.m_X_GRID_CYCLE.GetValue(1)) ||
                              o.gridType != layer.m_X_GRID_TYPE;
    QVariant width;
    double w = 0;
    // A width that can't be read as a number leaves the variant empty, and NULL is stored.
    if (ParseDoubleText(o.width, w))
        width = w;
    auto orNull = [](const QString& s) { return s.isEmpty() ? QVariant() : QVariant(s); };
    // The order must match the column lists of both statements below: these eleven values, then
    // UWI and ID. The INSERT names its key columns last so that one parameter list fits both.
    const QVariantList values{curve1,
                              curve2,
                              o.patternCode,
                              FillModeCode(o.modeIndex),
                              double(colorId(o.fgName)),
                              double(colorId(o.bgName)),
                              o.fillValue,
                              width,
                              orNull(o.rockType),
                              orNull(o.rockModifier),
                              orNull(o.rockColor)};
    // The fill row and the layer row are written in one transaction, so a failure can't leave the
    // layer pointing at a fill that was never stored.
    const auto error = RunInTransaction(*db, [&] {
        const bool exists =
            !db->selectTexts(
                   QStringLiteral("SELECT ID FROM KV_CURVE_ANALYSIS WHERE UWI = ? AND ID = ?"),
                   {uwi, double(o.fillId)})
                 .empty();
        QVariantList params = values;
        params << uwi << double(o.fillId);
        if (exists)
            db->execute(
                QStringLiteral(
                    "UPDATE KV_CURVE_ANALYSIS SET CURVE_1_ID = ?, CURVE_2_ID = ?, ANALYSIS_METHOD "
                    "= ?, "
                    "ANALYSIS_MODE = ?, AREA_FILL_FG_COLOR = ?, AREA_FILL_BG_COLOR = ?, "
                    "FILL_TO_VALUE = ?, SURROUND_CURVE_WIDTH = ?, AREA_FILL_MAJOR_ROCK_TYPE = ?, "
                    "AREA_FILL_ROCK_MODIFIER = ?, AREA_FILL_ROCK_COLOR = ? WHERE UWI = ? AND ID = "
                    "?"),
                params);
        else
            db->execute(
                QStringLiteral(
                    "INSERT INTO KV_CURVE_ANALYSIS (CURVE_1_ID, CURVE_2_ID, ANALYSIS_METHOD, "
                    "ANALYSIS_MODE, AREA_FILL_FG_COLOR, AREA_FILL_BG_COLOR, FILL_TO_VALUE, "
                    "SURROUND_CURVE_WIDTH, AREA_FILL_MAJOR_ROCK_TYPE, AREA_FILL_ROCK_MODIFIER, "
                    "AREA_FILL_ROCK_COLOR, UWI, ID) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, "
                    "?)"),
                params);
        if (layerChanged)
            db->execute(
                QStringLiteral(
                    "UPDATE KV_LOG_LAYER SET DATASET = ?, LINE_PATTERN = ?, X_GRID_CYCLE = ?, "
                    "X_GRID_TYPE = ? WHERE PRJ_ID = ? AND LOG_CONFIG_ID = ? AND TRACK_ID = ? AND "
                    "ID = ?"),
                {idText, o.linePattern, double(cycles), o.gridType, layer.m_PRJ_ID,
                 layer.m_LOG_CONFIG_ID, layer.m_TRACK_ID, layer.m_ID});
    });
    if (error) {
        ui().messageBox(error->text(), QStringLiteral("Database Error"), mb::Ok | mb::IconError);
        return false;
    }
    // The row in memory follows only after the transaction has succeeded; a failed save leaves it
    // as it was.
    if (layerChanged) {
        layer.m_DATASET.SetText(idText);
        layer.m_LINE_PATTERN = o.linePattern;
        layer.m_X_GRID_CYCLE.SetValue(cycles);
        layer.m_X_GRID_TYPE = o.gridType;
    }
    return true;
}

} // namespace kv::curvefill

bool CCurveFillExt::SaveFillOptions(const FillOptions& o) {
    CDynaDatabase* db = Database();
    if (!db || !db->isOpen())
        return false;
    const QString uwi = CurveWell();
    if (!StoreFillOptions(*db, *m_pLayer, uwi, o))
        return false;
    const QString idText = QString::number(o.fillId);
    // The cached buffer was read before the write, so it is reloaded for this fill before
    // RefreshLayer binds it again.
    if (m_pWellCache)
        if (CCurveFillBuffer* fills = m_pWellCache->GetCurveFillBuffer(idText, uwi))
            fills->Reload();
    docx::RedrawAllViews(m_pDoc);
    RefreshLayer();
    return true;
}

bool CCurveFillExt::StoreFillType(int patternIndex) {
    FillOptions o = CurrentOptions();
    // Index and code are set together, because StoreFillOptions stores the code and never looks at
    // the index.
    o.patternIndex = patternIndex;
    o.patternCode = FillTypeCode(patternIndex);
    return SaveFillOptions(o);
}

bool CCurveFillExt::StoreFillMode(int modeIndex) {
    FillOptions o = CurrentOptions();
    // The index is enough here: the mode code is derived from it when the options are stored.
    o.modeIndex = modeIndex;
    return SaveFillOptions(o);
}

void CCurveFillExt::OnLayerDoubleClick(int, int, int) {
    if (!m_bLoaded || !CanEdit(false))
        return;
    // Fills along the well path first ask what to edit. Choice 2 opens the bedding contact angles
    // and ends here, cancelling or choosing nothing ends too, and the other choices go on to the
    // fill options.
    if (IsWellPathMode(m_fill.mode)) {
        CCurveFillWellPathOptDlg choose;
        if (choose.doModal() == IdCancel || choose.m_nChoice < 0)
            return;
        if (choose.m_nChoice == 2) {
            DialogArgs args;
            args.db = Database();
            args.uwi = CurveWell();
            args.context = m_pDoc;
            OpenRegisteredDialog(dialogs::kBeddingContactAngles, args);
            docx::RedrawAllViews(m_pDoc);
            return;
        }
    }
    EditFillOptions();
}

bool CCurveFillExt::EditFillOptions() {
    CCurveFillOptions dlg;
    dlg.m_pDatabase = Database();
    dlg.m_strUWI = CurveWell();
    // The dialog works on a copy, so Cancel leaves m_fill as it is. False is returned both for
    // Cancel and for a save that failed.
    dlg.SetOptions(CurrentOptions());
    if (dlg.doModal() != IdOk)
        return false;
    return SaveFillOptions(dlg.Options());
}
