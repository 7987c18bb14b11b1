/*
 * Shades a strip of a log layer as a chain of four-cornered polygons between two lists of pixel
 * points. RefreshLayer reads the fill record and binds the sample, scale and lithology buffers.
 * DrawLayer then turns the samples into the lists m_first and m_second, moves one or both
 * according to the side number, and has CVirtualPoints add points in place before CCurveFill::Draw
 * paints. The lists meet through equal depth pixels: PairByDepth drops a point without a partner,
 * so the added points decide how finely the fill follows the curves. Both lists must run in
 * ascending depth, and lithology contacts have to go in before CVirtualPoints::Complete.
 */
#include "layers/curve_derived/older_curve_fill.h"

#include "layers/curve_derived/fill_codes.h"
#include "layers/curve_derived/fill_dialogs.h"

#include "annotations/db_dictionary.h"
#include "app/kelvane_doc.h"
#include "app/well_cache.h"
#include "common/device_units.h"
#include "common/dyna_database.h"
#include "common/number_text.h"
#include "data/curve_buffers.h"
#include "data/lith_interval_buffer.h"
#include "logview/deferred_report.h"
#include "logview/doc_access.h"
#include "logview/pane_view.h"
#include "platform/db_error.h"
#include "platform/interaction.h"
#include "schema/log_sets.h"

#include <algorithm>
#include <cmath>

using namespace kv;
using namespace kv::curves;
using namespace kv::curvefill;
using namespace kv::logview;

namespace kv::curvefill {

// The numbers are compared as ranges later: 2 and 3 fill one side of two curves, 5 and above need
// a single curve, and 8 to 10 are cut at the fill value. A new code has to fit these ranges. The
// fallback 4 fills between two curves without a side test.
int OlderSideNumber(const QString& code) {
    static const std::pair<const char*, int> sides[] = {{"RofM", 2}, {"LofM", 3}, {"L", 5},     {"R", 6},
                                                        {"S", 7},    {"FtoV", 8}, {"FfrmV", 9}, {"FVtoC", 10}};
    for (const auto& [name, number] : sides)
        if (code == QLatin1String(name))
            return number;
    return 4;
}

// Results 0 to 5 go straight to hatchBrush in CCurveFill::Draw. The negative results are markers:
// -99 selects rock painting and -999 ends as a solid brush.
int OlderPatternNumber(const QString& code) {
    static const std::pair<const char*, int> patterns[] = {{"HORZ", 0},  {"VERT", 1},  {"FDIAG", 2},
                                                           {"BDIAG", 3}, {"CROSS", 4}, {"DCROS", 5},
                                                           {"LITH", -99}};
    if (code.isEmpty())
        return 4;
    for (const auto& [name, number] : patterns)
        if (code == QLatin1String(name))
            return number;
    return -999;
}

// For "sh" with the description "hard dk gy" and no colour text, "dk gy" is found at 5 and "gy" at
// 8, so the earlier one wins and the result is "sh dk gy rock" and "dk gy". Rocks other than shale
// and clay ignore the description and use just the colour text. The paint callback in DrawLayer
// takes these texts apart again, so their layout has to stay in step with it.
std::pair<QString, QString> OlderRockTexts(const QString& rock, const QString& colour, const QString& description) {
    const bool shale = rock == QLatin1String("sh");
    const bool clay = rock == QLatin1String("clyst") || rock == QLatin1String("cly");
    QString chosen;
    if (shale || clay) {
        static const QStringList shaleWords{QStringLiteral("lt gy"), QStringLiteral("dk gy"), QStringLiteral("m gy"),
                                            QStringLiteral("dk rd"), QStringLiteral("blk"),   QStringLiteral("gy"),
                                            QStringLiteral("grn"),   QStringLiteral("brn"),   QStringLiteral("cold")};
        static const QStringList clayWords{QStringLiteral("gy"), QStringLiteral("cold"), QStringLiteral("grn")};
        // The earliest accepted word of the description; the longer at the same place.
        int best = -1;
        // The blanks at both ends let the search match whole words at the start and end of the
        // text too. A word with punctuation attached, such as "gy,", does not match.
        const QString text = QLatin1Char(' ') + description.simplified() + QLatin1Char(' ');
        for (const QString& w : shale ? shaleWords : clayWords) {
            const int at = int(text.indexOf(QLatin1Char(' ') + w + QLatin1Char(' ')));
            if (at >= 0 && (best < 0 || at < best)) {
                best = at;
                chosen = w;
            }
        }
        // A colour text of the bed overrides the word found in the description, and for shale it
        // still passes through the replacements below.
        if (!colour.trimmed().isEmpty())
            chosen = colour.trimmed();
        // Shale always leaves here with a colour: "cold" becomes "grn", and plain "gy" or no
        // colour becomes "m gy".
        if (shale) {
            if (chosen == QLatin1String("cold"))
                chosen = QStringLiteral("grn");
            else if (chosen.isEmpty() || chosen == QLatin1String("gy"))
                chosen = QStringLiteral("m gy");
        }
    } else if (!colour.trimmed().isEmpty()) {
        chosen = colour.trimmed();
    }
    const QString first = rock + (chosen.isEmpty() ? QString() : QLatin1Char(' ') + chosen) + QStringLiteral(" rock");
    // Without a colour the second text carries the " rock" ending, as in "gy rock"; the paint
    // callback cuts that ending off.
    const QString second = chosen.isEmpty() ? (shale ? QStringLiteral("m gy") : QStringLiteral("gy")) + QStringLiteral(" rock")
                                            : chosen;
    return {first, second};
}

} // namespace kv::curvefill

namespace {
// Index pairs of the points of two boundaries at the same depth, in order.
std::vector<std::pair<size_t, size_t>> PairByDepth(const BoundaryList& a, const BoundaryList& b, bool vertical);
} // namespace

// ---- extra points ----------------------------------------------------------------------------

BoundaryPoint CVirtualPoints::MakeAt(const BoundaryList& list, size_t before, int depth) const {
    // Needs before >= 1 and a valid index, since it reads the neighbours on both sides. The new
    // point inherits texts and fillPixel from the upper one, so a point added inside a labelled
    // bed keeps that bed's rock.
    const BoundaryPoint& upper = list[before - 1];
    const BoundaryPoint& lower = list[before];
    BoundaryPoint p = upper;
    (m_bVertical ? p.y : p.x) = depth;
    // With 100 at depth 10 and 200 at depth 20, a point at depth 13 gets 100 + 100 * 3 / 10 = 130.
    // In step mode it keeps the upper value 100, because a sample holds until the next.
    const int d0 = Depth(upper), d1 = Depth(lower);
    if (m_bPointToPoint && d1 != d0)
        SetValue(p, Value(upper) + int(std::lround(double(Value(lower) - Value(upper)) * (depth - d0) / (d1 - d0))));
    // One null neighbour is enough to make the new point null, so a gap is not narrowed by points
    // added inside it.
    p.null = upper.null || lower.null;
    return p;
}

// Adds a point strictly inside the first segment that encloses the depth. A depth already present
// changes nothing, and one beyond either end of the list is ignored, so a boundary is never
// extended past its samples.
void CVirtualPoints::InsertDepth(BoundaryList& list, int depth) {
    for (size_t i = 1; i < list.size(); ++i) {
        const int d0 = Depth(list[i - 1]), d1 = Depth(list[i]);
        if (depth == d0 || depth == d1)
            return;
        if (depth > d0 && depth < d1) {
            list.insert(list.begin() + std::ptrdiff_t(i), MakeAt(list, i, depth));
            return;
        }
    }
}

// Both ends of a bed are inserted before its points are labelled, so that a fill step can start
// exactly at the contact. Where beds overlap, the later one in the vector overwrites the texts.
void CVirtualPoints::InsertContacts(const std::vector<Contact>& contacts) {
    for (const Contact& c : contacts) {
        for (BoundaryList* list : {&m_first, &m_second}) {
            InsertDepth(*list, c.top);
            InsertDepth(*list, c.base);
            for (BoundaryPoint& p : *list) {
                // The base is excluded because a fill step takes its texts from its upper point.
                // For a bed from 100 to 140, the point at 140 starts the next bed's step. Taking
                // min and max lets top and base come in either order.
                if (Depth(p) >= std::min(c.top, c.base) && Depth(p) < std::max(c.top, c.base)) {
                    p.text1 = c.text1;
                    p.text2 = c.text2;
                }
            }
        }
    }
}

// The list that starts earlier gets a point at the other's start, giving the two a common first
// depth. Nothing is added if it ends before that depth.
void CVirtualPoints::AlignStarts() {
    if (m_first.empty() || m_second.empty())
        return;
    const int a = Depth(m_first.front()), b = Depth(m_second.front());
    if (a < b)
        InsertDepth(m_first, b);
    else if (b < a)
        InsertDepth(m_second, a);
}

// Afterwards the two lists have points at the same depths wherever their ranges overlap. Points
// outside the overlap stay without a partner and are dropped by PairByDepth.
void CVirtualPoints::AlignDepths() {
    // Depths are collected before any insertion, so the second pass offers just the points the
    // second list had to begin with.
    std::vector<int> firstDepths, secondDepths;
    for (const BoundaryPoint& p : m_first)
        firstDepths.push_back(Depth(p));
    for (const BoundaryPoint& p : m_second)
        secondDepths.push_back(Depth(p));
    for (int d : firstDepths)
        InsertDepth(m_second, d);
    for (int d : secondDepths)
        InsertDepth(m_first, d);
}

namespace {
// A merge walk that advances the list with the smaller depth, so both must be ascending. Depths
// 10, 20, 30 against 20, 25, 30 give the index pairs (1,0) and (2,2). Repeated depths are paired
// one for one.
std::vector<std::pair<size_t, size_t>> PairByDepth(const BoundaryList& a, const BoundaryList& b, bool vertical) {
    std::vector<std::pair<size_t, size_t>> pairs;
    auto depth = [vertical](const BoundaryPoint& p) { return vertical ? p.y : p.x; };
    size_t i = 0, j = 0;
    while (i < a.size() && j < b.size()) {
        const int da = depth(a[i]), db = depth(b[j]);
        if (da == db)
            pairs.emplace_back(i++, j++);
        else if (da < db)
            ++i;
        else
            ++j;
    }
    return pairs;
}
} // namespace

// Splits a step where the boundaries change sides; otherwise its polygon would be a bow tie and
// SideTakes would judge both halves together. With the first going from 100 to 200 and the second
// from 180 to 120 over depths 10 to 20, the slopes are 10 and -6, so they meet at 10 + 80 / 16 =
// 15 with value 150. In step mode the values are constant between samples, so there is nothing to
// split.
void CVirtualPoints::InsertCrossings() {
    if (!m_bPointToPoint)
        return;
    const auto pairs = PairByDepth(m_first, m_second, m_bVertical);
    // From the bottom up, so that the earlier indexes stay valid.
    for (size_t k = pairs.size(); k-- > 1;) {
        const auto [i0, j0] = pairs[k - 1];
        const auto [i1, j1] = pairs[k];
        const BoundaryPoint &f0 = m_first[i0], &f1 = m_first[i1], &s0 = m_second[j0], &s1 = m_second[j1];
        const int before = Value(f0) - Value(s0), after = Value(f1) - Value(s1);
        if (!((before < 0 && after > 0) || (before > 0 && after < 0)))
            continue;
        const double d0 = Depth(f0), d1 = Depth(f1);
        // A segment without change of depth counts as a very steep one.
        const double mf = d1 == d0 ? 1e10 : (Value(f1) - Value(f0)) / (d1 - d0);
        const double ms = d1 == d0 ? 1e10 : (Value(s1) - Value(s0)) / (d1 - d0);
        // Two points at the same depth give both slopes 1e10; leaving here avoids a division by
        // zero below.
        if (mf == ms)
            continue;
        const double at = d0 + (Value(s0) - Value(f0)) / (mf - ms);
        const int depth = int(std::lround(at));
        // A crossing that rounds onto one of the two end depths is dropped, because there is no
        // pixel row between them to hold it. Depths 10 and 11, for example, can never take one.
        if (depth <= d0 || depth >= d1)
            continue;
        const int value = int(std::lround(Value(f0) + (at - d0) * mf));
        // The copies are made before the inserts, which may move the elements that f0 and s0 refer
        // to.
        BoundaryPoint p = f0, q = s0;
        (m_bVertical ? p.y : p.x) = depth;
        (m_bVertical ? q.y : q.x) = depth;
        SetValue(p, value);
        SetValue(q, value);
        m_first.insert(m_first.begin() + std::ptrdiff_t(i0 + 1), p);
        m_second.insert(m_second.begin() + std::ptrdiff_t(j0 + 1), q);
    }
}

// Gives null points a position but leaves their null flag set, so Draw still treats them as gaps,
// and a point already filled is not used as a source for the next. With 100 at depth 10 and 160 at
// depth 40, a null at depth 20 gets 120. At the ends of the list the nearest valid value is
// copied, and a list of nothing but nulls stays as it is.
void CVirtualPoints::InterpolateNulls() {
    for (BoundaryList* list : {&m_first, &m_second}) {
        BoundaryList& l = *list;
        for (size_t i = 0; i < l.size(); ++i) {
            if (!l[i].null)
                continue;
            int before = int(i) - 1, after = int(i) + 1;
            while (before >= 0 && l[size_t(before)].null)
                --before;
            while (after < int(l.size()) && l[size_t(after)].null)
                ++after;
            if (before < 0 && after >= int(l.size()))
                continue;
            if (before < 0) {
                SetValue(l[i], Value(l[size_t(after)]));
            } else if (after >= int(l.size()) || !m_bPointToPoint) {
                SetValue(l[i], Value(l[size_t(before)]));
            } else {
                const BoundaryPoint &a = l[size_t(before)], &b = l[size_t(after)];
                const int da = Depth(a), db = Depth(b);
                SetValue(l[i], da == db ? Value(a)
                                        : Value(a) + int(std::lround(double(Value(b) - Value(a)) *
                                                                     (Depth(l[i]) - da) / (db - da))));
            }
        }
    }
}

// The order matters: InsertCrossings looks just at paired points, so the depths have to be aligned
// first. Nulls come last so that null points added by the earlier steps also get a position.
void CVirtualPoints::Complete() {
    AlignStarts();
    AlignDepths();
    InsertCrossings();
    InterpolateNulls();
}

// ---- one fill ----------------------------------------------------------------------------------

bool CCurveFill::SideTakes(int firstValue, int secondValue, bool& previous) const {
    if (m_nSide != 2 && m_nSide != 3)
        return true;
    // "Right" is the high-value side: right in a vertical log, up in a horizontal one.
    const int diff = m_bVertical ? secondValue - firstValue : firstValue - secondValue;
    // Equal sums give no direction, so the step stays on the side of the one judged before it. In
    // a vertical log, sums of 210 for the first and 310 for the second give a difference of 100,
    // which side 2 fills and side 3 leaves out.
    const bool right = diff == 0 ? previous : diff > 0;
    previous = right;
    return m_nSide == 2 ? right : !right;
}

// The lists are borrowed through the two pointers and must outlive the call; with either unset,
// m_filled is left empty. The background colour and opaque mode set below give the gaps between
// hatch lines m_crBack, and both are restored at the end.
void CCurveFill::Draw(DC& dc) {
    m_filled = Region();
    if (!m_pFirst || !m_pSecond)
        return;
    const BoundaryList& f = *m_pFirst;
    const BoundaryList& s = *m_pSecond;
    const auto pairs = PairByDepth(f, s, m_bVertical);
    auto depth = [this](const BoundaryPoint& p) { return m_bVertical ? p.y : p.x; };
    auto value = [this](const BoundaryPoint& p) { return m_bVertical ? p.x : p.y; };
    auto at = [this](int v, int d) { return m_bVertical ? QPoint(v, d) : QPoint(d, v); };
    // Curves that coincide from the very first step count as "right" until they part.
    bool previous = true;
    const ColorRef oldBk = dc.setBkColor(m_crBack);
    const int oldMode = dc.setBkMode(kOpaque);
    // The two lists walk together over the depths they share.
    for (size_t k = 0; k + 1 < pairs.size(); ++k) {
        const size_t i = pairs[k].first, si = pairs[k].second;
        size_t m = k + 1;
        // Without bridging, a step with a null at any corner is left out. With bridging, it
        // stretches from the last valid pair to the next one: if pairs 1 and 2 of 0 to 3 are null,
        // step 0 reaches pair 3, and steps 1 and 2 are skipped because they start on a null.
        if (f[i].null || s[si].null || f[pairs[m].first].null || s[pairs[m].second].null) {
            if (!m_bBridgeNulls || f[i].null || s[si].null)
                continue;
            while (m < pairs.size() && (f[pairs[m].first].null || s[pairs[m].second].null))
                ++m;
            // No fully valid pair follows, so no later step could be closed either.
            if (m >= pairs.size())
                break;
        }
        const size_t j = pairs[m].first, sj = pairs[m].second;
        QPoint q[4];
        // The corners go down the first boundary and back up the second, so the outline does not
        // cross itself.
        if (m_bPointToPoint) {
            q[0] = at(value(f[i]), depth(f[i]));
            q[1] = at(value(f[j]), depth(f[j]));
            q[2] = at(value(s[sj]), depth(s[sj]));
            q[3] = at(value(s[si]), depth(s[si]));
        } else {
            // Each sample holds until the next.
            q[0] = at(value(f[i]), depth(f[i]));
            q[1] = at(value(f[i]), depth(f[j]));
            q[2] = at(value(s[si]), depth(s[sj]));
            q[3] = at(value(s[si]), depth(s[si]));
        }
        // Adding the values at both ends compares the middle of the step; just the sign of the
        // difference counts, so the sums need no halving.
        if (!SideTakes(value(f[i]) + value(f[j]), value(s[si]) + value(s[sj]), previous))
            continue;
        Region region = Region::polygon(q, 4, fill::Winding);
        if (m_nSide >= 8 && m_nSide <= 10) {
            // Cut at the value: "to" keeps the low-value side, "from" the high-value side.
            Rect cut = m_rcData;
            // In a vertical log with data from 0 to 500 and the value at 200, side 8 keeps 0 to
            // 200 and side 9 keeps 200 to 500. Side 10 keeps the whole rectangle, because
            // DrawLayer has already put its boundaries at the value.
            const int px = f[i].fillPixel;
            const bool lowSide = m_nSide == 8;
            if (m_nSide != 10) {
                if (m_bVertical)
                    (lowSide ? cut.right : cut.left) = px;
                else
                    (lowSide ? cut.top : cut.bottom) = px;
            }
            Region clip = Region::rect(cut.normalized());
            if (region.combine(region, clip, rgn::And) == rgn::NullRegion || region.isEmpty())
                continue;
        }
        if (region.isEmpty())
            continue;
        // Recorded ahead of the painting, so m_filled also covers rock steps for which no paint
        // callback is set.
        m_filled.combine(m_filled, region, rgn::Or);
        if (m_bRockFill) {
            if (m_paintRock)
                m_paintRock(dc, region, f[i]);
            continue;
        }
        const Brush brush = m_nPattern == -999 || m_nPattern < 0 || m_nPattern > 5 ? solidBrush(m_crPattern)
                                                                                 : hatchBrush(m_nPattern, m_crPattern);
        dc.fillRgn(region, brush);
    }
    dc.setBkMode(oldMode);
    dc.setBkColor(oldBk);
}

// ---- the layer ---------------------------------------------------------------------------------

CCurveFillView::CCurveFillView(CPaneView* pane, CKelvaneDoc* doc, CLogLayerSet& layerRow)
    : CCurveView(pane, doc, layerRow) {
    m_bMenuEnabled = true;
    // This can already open the options dialog while the layer is being constructed, when its well
    // has no fill record yet.
    RefreshLayer();
}

bool CCurveFillView::ShowLayerHelp() {
    return m_pPane && m_pPane->ShowHelpTopic(QStringLiteral("Chapter Eight-Lithology Layers.htm#ag"));
}

// Writes "1" into an empty DATASET of the layer row, so the query and the options dialog use the
// same record number. m_fill is replaced just when a row is found; on false it keeps its former
// content.
bool CCurveFillView::QueryFillRecord() {
    CDynaDatabase* db = Database();
    if (!db || !db->isOpen())
        return false;
    if (m_pLayer->m_DATASET.GetText().trimmed().isEmpty())
        m_pLayer->m_DATASET.SetText(QStringLiteral("1"));
    double id = 1;
    ParseDoubleText(m_pLayer->m_DATASET.GetText().trimmed(), id);
    const auto rows = db->selectTexts(
        QStringLiteral("SELECT CURVE_1_ID, CURVE_2_ID, ANALYSIS_METHOD, ANALYSIS_MODE, AREA_FILL_FG_COLOR, "
                       "AREA_FILL_BG_COLOR, FILL_TO_VALUE, SURROUND_CURVE_WIDTH, AREA_FILL_MAJOR_ROCK_TYPE, "
                       "AREA_FILL_ROCK_MODIFIER, AREA_FILL_ROCK_COLOR FROM KV_CURVE_ANALYSIS WHERE UWI = ? AND ID = ?"),
        {CurveWell(), double(int(id))});
    if (rows.empty())
        return false;
    // The indexes follow the column order of the SELECT above, so a column added in the middle
    // shifts the ones after it.
    const QStringList& r = rows.front();
    // Text that does not parse gives the default instead: -1 for the colours and 0 for the value
    // and the width.
    auto number = [&](int i, double def) {
        double v = def;
        return ParseDoubleText(r.value(i), v) ? v : def;
    };
    FillRecord& f = m_fill;
    f = FillRecord{};
    f.uwi = CurveWell();
    f.id = int(id);
    f.curve1 = r.value(0);
    f.curve2 = r.value(1);
    f.method = r.value(2);
    f.mode = r.value(3);
    f.fgColor = int(number(4, -1));
    f.bgColor = int(number(5, -1));
    f.fillToValue = number(6, 0);
    f.surroundWidth = number(7, 0);
    f.rockType = r.value(8);
    f.rockModifier = r.value(9);
    f.rockColor = r.value(10);
    return true;
}

void CCurveFillView::RefreshLayer() {
    CLayerView::RefreshLayer();
    // Bindings are cleared first so that any early return leaves the layer unbound; DrawLayer
    // tests m_bDataBound before it touches the sample buffers.
    m_bDataBound = false;
    m_pFirstSamples = m_pSecondSamples = nullptr;
    m_pFirstScales = m_pSecondScales = nullptr;
    m_pLithBuffer = nullptr;
    try {
        // Template logs do not ask for options. Elsewhere a cancelled dialog or a failed store
        // leaves the layer unbound, and after a successful store the record is read again.
        if (!QueryFillRecord()) {
            // No record yet: the options make one.
            if (!m_pDoc || IsTemplateLog() || !EditOptions() || !QueryFillRecord())
                return;
        }
    } catch (const DbError& e) {
        ReportAfterPaint(e.text(), QStringLiteral("Database Error"), mb::Ok | mb::IconError);
        return;
    }
    m_nSide = OlderSideNumber(m_fill.mode);
    m_nPattern = OlderPatternNumber(m_fill.method);
    m_bLith = m_nPattern == -99 && !m_fill.rockType.isEmpty();
    m_crPattern = docx::ColorOf(m_fill.fgColor);
    m_crBack = docx::ColorOf(m_fill.bgColor);
    m_pWellCache = m_pDoc ? m_pDoc->GetWellCache(CurveWell()) : nullptr;
    if (!m_pWellCache)
        return;
    // With one curve, or with no second curve named, both buffers are those of curve 1, so the
    // binding test below needs no special case.
    const bool oneCurve = m_nSide >= 5;
    const QString second = oneCurve || m_fill.curve2.isEmpty() ? m_fill.curve1 : m_fill.curve2;
    m_pFirstSamples = m_pWellCache->GetKVCurveBuffer(m_fill.curve1);
    m_pSecondSamples = m_pWellCache->GetKVCurveBuffer(second);
    m_pFirstScales = m_pWellCache->GetCurveScaleBuffer(m_fill.curve1);
    m_pSecondScales = m_pWellCache->GetCurveScaleBuffer(second);
    m_pLithBuffer = m_pWellCache->GetLithIntervalBuffer(m_pLayer->m_LITH_LOG_ID);
    m_pWellCache->GetCurveFillBuffer(QString::number(m_fill.id), CurveWell());
    // Just the samples decide whether the layer can draw. Without a lithology buffer,
    // LithologyContacts simply returns nothing.
    m_bDataBound = m_pFirstSamples && m_pSecondSamples;
}

bool CCurveFillView::BuildBoundary(CKVCurveBuffer* samples, CKVCurveScaleBuffer* scales, const QString& curve,
                                   double top, double base, BoundaryList& out) {
    out.clear();
    if (!samples || samples->GetCount() <= 0)
        return false;
    // These inherited members are switched to the wanted curve before ScaleRows and ValueAxisNow,
    // which take no curve argument. They stay on the last curve built.
    m_pCurveBuffer = samples;
    m_pScaleBuffer = scales;
    const CXYBinary& xy = samples->RowAt(0)->m_Samples;
    m_dNullValue = samples->RowAt(0)->m_dNullValue;
    const std::vector<CurveScaleRow> rows = ScaleRows();
    const ValueAxis axis = ValueAxisNow();
    for (int i = 0; i < xy.GetCount(); ++i) {
        const double md = xy.GetX(i);
        // Case 10 in DrawLayer repeats this test to match points with samples; the two must stay
        // identical.
        if (md < top || md > base || !IsDepthDisplayable(md))
            continue;
        const int row = FindScaleRow(rows, md);
        // A sample without a scale row abandons the whole boundary, leaving out partly filled, and
        // DrawLayer then paints nothing.
        if (row < 0) {
            ReportAfterPaint(QStringLiteral("No Scales Defined for curve ") + curve + QStringLiteral(" @depth ") +
                                 QString::number(md, 'f', 2),
                             QStringLiteral("System Message"), mb::Ok | mb::IconInformation);
            return false;
        }
        const CurveScaleRow& r = rows[size_t(row)];
        BoundaryPoint p;
        const double v = xy.GetY(i);
        // A null sample stays in the list with its flag set, so that the gap can be skipped or
        // bridged when drawing.
        p.null = v == m_dNullValue;
        const QPoint at = ToLayer(QPoint(curves::ValueToX(axis, r, v, true, m_dNullValue), SamplePixel(md)));
        p.x = at.x();
        p.y = at.y();
        // Worked out per sample because the scale row, and with it the pixel of the fill value,
        // can change with depth.
        const QPoint fill = ToLayer(QPoint(curves::ValueToX(axis, r, m_fill.fillToValue, true, m_dNullValue), 0));
        p.fillPixel = IsVertical() ? fill.x() : fill.y();
        out.push_back(p);
    }
    return true;
}

// Gives one contact per bed in the depth window, in pixels. Beds without components, or whose top
// is not displayable, are left out, and their points keep empty texts.
std::vector<CVirtualPoints::Contact> CCurveFillView::LithologyContacts() {
    std::vector<CVirtualPoints::Contact> contacts;
    if (!m_pLithBuffer)
        return contacts;
    m_pLithBuffer->LoadWindow(m_dMdTop, m_dMdBottom, false, false);
    for (int i = 0; i < m_pLithBuffer->GetCount(); ++i) {
        const CLithIntervalData* bed = m_pLithBuffer->RowAt(i);
        if (!bed || bed->m_Components.empty() || !IsDepthDisplayable(bed->m_dTopDepth))
            continue;
        // The whole bed's component, else the first.
        const LithComponent* c = &bed->m_Components.front();
        for (const LithComponent& k : bed->m_Components)
            if (k.m_strBeddingType == QLatin1String("whole bed")) {
                c = &k;
                break;
            }
        QString colour;
        if (!c->m_RockColors.empty() && !c->m_RockColors.front().m_values.empty())
            colour = c->m_RockColors.front().m_values.front();
        const auto [text1, text2] = OlderRockTexts(c->m_strMajorRockType, colour, c->m_strLithDesc);
        contacts.push_back({SamplePixel(bed->m_dTopDepth), SamplePixel(bed->m_dBaseDepth), text1, text2});
    }
    return contacts;
}

void CCurveFillView::DrawLayer(DC& dc, CPaneView*, int) {
    ResetBedState();
    m_lastFill.m_filled = Region();
    if (!m_bVisible || !m_bDataBound || docx::ProjectId(m_pDoc).startsWith(QLatin1String("SYSTEM")) ||
        m_pFirstSamples->GetCount() <= 0 || m_pSecondSamples->GetCount() <= 0)
        return;
    if (m_pLayer->m_X_GRID_TYPE.isEmpty())
        m_pLayer->m_X_GRID_TYPE = QStringLiteral("Linear");
    if (m_pLayer->m_LINE_PATTERN.isEmpty())
        m_pLayer->m_LINE_PATTERN = QStringLiteral("PtoP");
    if (m_pLayer->m_X_GRID_CYCLE.IsNull())
        m_pLayer->m_X_GRID_CYCLE.SetValue(1);
    // The depths both curves share in the window.
    const CXYBinary& a = m_pFirstSamples->RowAt(0)->m_Samples;
    const CXYBinary& b = m_pSecondSamples->RowAt(0)->m_Samples;
    if (a.GetCount() <= 0 || b.GetCount() <= 0)
        return;
    // A window of 1000 to 1200 with curves over 950 to 1150 and 1020 to 1300 leaves 1020 to 1150.
    // This relies on samples sorted by ascending depth.
    const double top = std::max({m_dMdTop, a.GetX(0), b.GetX(0)});
    const double base = std::min({m_dMdBottom, a.GetX(a.GetCount() - 1), b.GetX(b.GetCount() - 1)});
    if (base < top)
        return;
    ClipToLayer(dc);
    const bool oneCurve = m_nSide >= 5;
    if (!BuildBoundary(m_pFirstSamples, m_pFirstScales, m_fill.curve1, top, base, m_first))
        return;
    const bool vertical = IsVertical();
    // The copy gives the second boundary the same depths, null flags and fill pixels, so the
    // single-curve sides below just move its value coordinate. Sides 2 to 4 replace it with the
    // second curve.
    m_second = m_first;
    switch (m_nSide) {
    // Sides 8 and 9 start as the same fill as side 5; the cut at the value follows in
    // CCurveFill::Draw.
    case 5: case 8: case 9: // to the low-value edge
        for (BoundaryPoint& p : m_second)
            (vertical ? p.x : p.y) = vertical ? m_rcLayer.left : m_rcLayer.bottom;
        break;
    case 6:
        for (BoundaryPoint& p : m_second)
            (vertical ? p.x : p.y) = vertical ? m_rcLayer.right : 0;
        break;
    case 7: {
        // The band is centred on the curve by moving the boundaries apart by half the width each.
        // Half is a whole number, so 9 pixels give 4 on either side.
        const int half = InchesToPixels(&dc, vertical ? 'x' : 'y', m_fill.surroundWidth) / 2;
        for (BoundaryPoint& p : m_first)
            (vertical ? p.x : p.y) -= half;
        for (BoundaryPoint& p : m_second)
            (vertical ? p.x : p.y) += half;
        break;
    }
    case 10: {
        // The curve's points on the low side of the value sit on it.
        const CXYBinary& xy = m_pFirstSamples->RowAt(0)->m_Samples;
        // k counts boundary points while i counts samples, and k advances just for samples that
        // BuildBoundary kept.
        size_t k = 0;
        for (int i = 0; i < xy.GetCount() && k < m_first.size(); ++i) {
            const double md = xy.GetX(i);
            if (md < top || md > base || !IsDepthDisplayable(md))
                continue;
            BoundaryPoint& p = m_first[k];
            // Compares curve values rather than pixels, so the direction of the scale does not
            // matter. For a fill value of 50, a sample of 40 is moved onto the value and gives no
            // width, while one of 70 keeps its place.
            if (xy.GetY(i) < m_fill.fillToValue)
                (vertical ? p.x : p.y) = p.fillPixel;
            (vertical ? m_second[k].x : m_second[k].y) = p.fillPixel;
            ++k;
        }
        break;
    }
    default:
        if (!oneCurve &&
            !BuildBoundary(m_pSecondSamples, m_pSecondScales,
                           m_fill.curve2.isEmpty() ? m_fill.curve1 : m_fill.curve2, top, base, m_second))
            return;
        break;
    }
    const QString& pattern = m_pLayer->m_LINE_PATTERN;
    const bool pointToPoint = pattern.contains(QLatin1String("PtoP"));
    CVirtualPoints extra(m_first, m_second, pointToPoint, vertical);
    const bool rockFill = m_nPattern == -99 || !m_fill.rockType.isEmpty();
    // Contacts go in before Complete, so that points added later between labelled ones inherit the
    // bed's texts through MakeAt.
    if (m_bLith)
        extra.InsertContacts(LithologyContacts());
    extra.Complete();

    CCurveFill& fill = m_lastFill;
    fill.m_pFirst = &m_first;
    fill.m_pSecond = &m_second;
    fill.m_nSide = m_nSide;
    fill.m_nPattern = m_nPattern;
    const bool mono = docx::ColorMode(m_pDoc) == 2 ||
                      (dc.getDeviceCaps(DevCap::Planes) < 2 && dc.getDeviceCaps(DevCap::BitsPixel) < 2);
    fill.m_crPattern = mono ? kBlack : m_crPattern;
    fill.m_crBack = mono ? kWhite : m_crBack;
    fill.m_bVertical = vertical;
    fill.m_bPointToPoint = pointToPoint;
    // A trailing "2" asks for gaps to be bridged, so "PtoP2" means straight lines between samples
    // that also run across nulls.
    fill.m_bBridgeNulls = pattern.endsWith(QLatin1Char('2'));
    fill.m_bRockFill = rockFill;
    fill.m_rcData = m_rcLayer;
    // From "sh dk gy rock" the first word "sh" is the rock, and the colour is the second text
    // without its " rock" ending. Points outside the lithology beds have no texts and fall back to
    // the rock of the fill record.
    fill.m_paintRock = [this](DC& d, const Region& region, const BoundaryPoint& p) {
        if (!p.text1.isEmpty())
            PaintRockPattern(*this, d, p.text1.section(QLatin1Char(' '), 0, 0), p.text2.section(QStringLiteral(" rock"), 0, 0), region);
        else
            PaintRockPattern(*this, d, m_fill.rockType,
                             m_fill.rockColor.isEmpty() ? m_fill.rockModifier : m_fill.rockColor, region);
    };
    fill.Draw(dc);
}

namespace {
constexpr int kIdItem = 210, kOptions = 211;
}

void CCurveFillView::AddContextMenuItems(std::vector<LayerMenuItem>& menu) {
    menu.push_back({kIdItem, m_pLayer->m_ID});
    menu.push_back({0, QString()});
    menu.push_back({kOptions, QStringLiteral("Options")});
    CLayerView::AddContextMenuItems(menu);
}

bool CCurveFillView::OnCommand(int id, long long extra) {
    // Command 201 is reported as handled without doing anything, so the base class never receives
    // it.
    if (id == 201)
        return true;
    if (id == kOptions) {
        EditOptions();
        return true;
    }
    return CLayerView::OnCommand(id, extra);
}

void CCurveFillView::OnLayerDoubleClick(int, int, int) {
    EditOptions();
}

// Returns true just when the dialog was accepted and the options were stored; RefreshLayer relies
// on this before it queries again.
bool CCurveFillView::EditOptions() {
    CDynaDatabase* db = Database();
    if (!db || !db->isOpen() || !CanEdit(false))
        return false;
    double id = 1;
    ParseDoubleText(m_pLayer->m_DATASET.GetText().trimmed(), id);
    FillOptions o = OptionsOf(m_fill, *m_pLayer, int(id));
    if (o.patternCode.isEmpty())
        o.patternCode = QStringLiteral("CROSS");
    CCurveFillOptions dlg;
    dlg.m_pDatabase = db;
    dlg.m_strUWI = CurveWell();
    dlg.SetOptions(o);
    if (dlg.doModal() != IdOk)
        return false;
    if (!StoreFillOptions(*db, *m_pLayer, CurveWell(), dlg.Options()))
        return false;
    if (QueryFillRecord()) {
        m_nSide = OlderSideNumber(m_fill.mode);
        m_nPattern = OlderPatternNumber(m_fill.method);
    }
    if (m_pPane)
        m_pPane->update();
    return true;
}
