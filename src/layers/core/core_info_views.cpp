/*
 * Draws two layers over the cores of a well: the depths that no core section covers, as red bars,
 * and an outline of one group's cores and sections with labels. The lost depths are read from the
 * database for the whole well, kept in m_lostCore and read again when the load serial of the core
 * buffer has changed. The outline layer asks for a group if none is set and loads its buffer when
 * it draws. Its DrawLayer also collects the label positions that DrawLayerLabels paints, so it has
 * to run first.
 */
#include "layers/core/core_info_views.h"

#include "app/kelvane_doc.h"
#include "app/well_cache.h"
#include "common/device_units.h"
#include "common/dyna_database.h"
#include "data/core_analysis_buffer.h"
#include "layers/core/core_common.h"
#include "logview/doc_access.h"
#include "logview/pane_view.h"
#include "platform/db_error.h"
#include "platform/sql_text.h"
#include "schema/core_image_sets.h"
#include "schema/log_sets.h"

#include <algorithm>

using namespace kv;
using namespace kv::logview;

namespace kv::core {

// Sorting by start lets one pass join ranges that overlap or touch within 1e-6. The larger end is
// kept because a range may lie inside the one before: 10-20, 12-15 and 20-25 become 10-25.
std::vector<std::pair<double, double>> MergedGaps(std::vector<std::pair<double, double>> gaps) {
    std::sort(gaps.begin(), gaps.end());
    std::vector<std::pair<double, double>> out;
    for (const auto& g : gaps) {
        if (!out.empty() && g.first <= out.back().second + 1e-6)
            out.back().second = std::max(out.back().second, g.second);
        else
            out.push_back(g);
    }
    return out;
}

// Collects the gaps within each core first, then takes out what sections of other cores hold. Take
// a core at 100-110 with sections 101-104 and 104-108, and a second at 107-109 filled by its
// section: the gaps are 100-101 and 108-110, the held range is 101-109, and the result is 100-101
// and 109-110.
std::vector<std::pair<double, double>> ComputeLostCore(CDynaDatabase* db, const QString& uwi,
                                                       std::vector<std::pair<double, double>>* gaps,
                                                       QString* readError) {
    if (readError)
        readError->clear();
    std::vector<std::pair<double, double>> out;
    std::vector<std::pair<double, double>> covered; // every drawn section of the cores read
    if (!db)
        return out;
    try {
        CCoreAnalysisSet cores(db);
        // The filter names the well and no group, so that a core in one group can cover a gap in
        // another.
        cores.m_filter = QStringLiteral("UWI = ") + sqlQuote(uwi);
        cores.m_sort = QStringLiteral("TOP_DEPTH");
        cores.Open(CDynaRecordset::snapshot, {}, CDynaRecordset::readOnly);
        for (; !cores.IsEOF(); cores.MoveNext()) {
            // c is the depth down to which the core is accounted for; it starts at the core's top
            // and moves to the base of each section that is not a spacer.
            double c = cores.m_TOP_DEPTH.GetValue(0.0);
            const double b = cores.m_BASE_DEPTH.GetValue(0.0);
            CCoreAnalysisSectionsSet sections(db);
            sections.m_filter = QStringLiteral("UWI = ") + sqlQuote(uwi) + QStringLiteral(" AND GROUP_ID = ") +
                                sqlQuote(cores.m_GROUP_ID) + QStringLiteral(" AND CORE_ANALYSIS_ID = ") +
                                sqlQuote(cores.m_ID) + QStringLiteral(" AND GRAPHIC_FILE = ") +
                                sqlQuote(cores.m_GRAPHIC_FILE);
            // The walk compares a section's top with the end of the one before, so it depends on
            // this order.
            sections.m_sort = QStringLiteral("TOP_DEPTH");
            sections.Open(CDynaRecordset::snapshot, {}, CDynaRecordset::readOnly);
            for (; !sections.IsEOF(); sections.MoveNext()) {
                CoreAnalysisSection s;
                s.m_strType = sections.m_TYPE;
                // A spacer neither moves c nor counts as cover, so its length becomes part of a
                // gap.
                if (IsSpacerSection(&s))
                    continue;
                const double top = sections.m_TOP_DEPTH.GetValue(0.0);
                if (c < top)
                    out.emplace_back(c, top);
                c = sections.m_BASE_DEPTH.GetValue(0.0);
                covered.emplace_back(top, c);
            }
            sections.Close();
            // What remains below the last section is a gap too; for a core without sections that
            // is its whole length.
            if (c < b)
                out.emplace_back(c, b);
        }
        cores.Close();
    } catch (const DbError& e) {
        // What was found so far is drawn.
        if (readError)
            *readError = e.text();
    }
    // A depth that a sleeve of another core or photo (another group's) holds
    // is not lost: only what no sleeve covers is.
    std::vector<std::pair<double, double>> lost;
    const std::vector<std::pair<double, double>> held = MergedGaps(std::move(covered));
    const std::vector<std::pair<double, double>> between = MergedGaps(std::move(out));
    if (gaps)
        *gaps = between;
    // top is a copy that moves down as held ranges eat into the gap. With a gap of 10-20 and held
    // ranges 12-14 and 18-25, the loop stores 10-12 and 14-18, then stops at 25 with no tail left.
    for (auto [top, base] : between) {
        for (const auto& [from, to] : held) {
            if (to <= top || from >= base)
                continue;
            if (from > top)
                lost.emplace_back(top, from);
            top = std::max(top, to);
            if (top >= base)
                break;
        }
        if (top < base)
            lost.emplace_back(top, base);
    }
    return lost;
}

} // namespace kv::core

// ---- lost core ------------------------------------------------------------------

CCoreAnalysisLCView::CCoreAnalysisLCView(CPaneView* pane, CKelvaneDoc* doc, CLogLayerSet& row)
    : CLayerView(pane, doc, row) {
    RefreshLayer();
}

void CCoreAnalysisLCView::RefreshLayer() {
    CLayerView::RefreshLayer();
    m_strUwi = core::LayerWellUwi(*m_pLayer, m_pDoc);
    CWellCache* cache = m_pDoc ? m_pDoc->GetWellCache(m_strUwi) : nullptr;
    // A layer without a group falls back to group "1" here, where the information layer asks the
    // user.
    QString group = m_pLayer->m_CORE_ANALYSIS_GROUP_ID.isEmpty() ? QStringLiteral("1")
                                                                   : m_pLayer->m_CORE_ANALYSIS_GROUP_ID;
    m_pCoreBuffer = cache ? cache->GetCoreAnalysisBuffer(group) : nullptr;
    m_lostCore.clear();
    if (m_pCoreBuffer) {
        m_pCoreBuffer->LoadWindow(m_dMdTop, m_dMdBottom, true, false);
        ReadLostCore();
    }
}

// The buffer lends only its load serial, which marks how fresh the list is; the depths come from
// the database.
void CCoreAnalysisLCView::ReadLostCore() {
    m_lostCore = core::ComputeLostCore(docx::Database(m_pDoc), m_strUwi);
    m_nLostSerial = m_pCoreBuffer ? m_pCoreBuffer->m_nLoadSerial : 0;
}

void CCoreAnalysisLCView::DrawLayer(DC& dc, CPaneView*, int) {
    ResetBedState();
    // Hidden layers and the template log show nothing, like every layer.
    if (!m_bVisible || core::IsSystemLog(m_pDoc))
        return;
    // The cores read again since (a section deleted, moved or added): their gaps too.
    if (m_pCoreBuffer && m_pCoreBuffer->m_nLoadSerial != m_nLostSerial)
        ReadLostCore();
    ClipToLayer(dc);
    const int option = IsVertical() ? 1 : 0;
    for (const auto& [top, base] : m_lostCore) {
        Rect r = m_rcLayer;
        r.top = DepthToPixel(ToDisplayDepth(top, option));
        r.bottom = DepthToPixel(ToDisplayDepth(base, option));
        dc.fillSolidRect(r, RGB(255, 0, 0));
    }
    dc.selectClipRgn(nullptr);
}

// ---- core information -------------------------------------------------------------

CCoreAnalysisInformationView::CCoreAnalysisInformationView(CPaneView* pane, CKelvaneDoc* doc, CLogLayerSet& row)
    : CLayerView(pane, doc, row) {
    RefreshLayer();
}

void CCoreAnalysisInformationView::RefreshLayer() {
    CLayerView::RefreshLayer();
    m_strUwi = core::LayerWellUwi(*m_pLayer, m_pDoc);
    m_dPrevCoreBase = -1;
    // Dropped before the question is asked, so that a cancelled choice leaves no buffer and
    // DrawLayer shows nothing.
    m_pGroupBuffer = nullptr;
    if (m_pLayer->m_CORE_ANALYSIS_GROUP_ID.isEmpty()) {
        // Stops a second question: a refresh that comes in while the choice is still open returns
        // at once.
        if (m_bAsking)
            return;
        m_bAsking = true;
        const bool chosen = core::ChooseLayerGroup(docx::Database(m_pDoc), *m_pLayer, m_strUwi, QString());
        m_bAsking = false;
        if (!chosen)
            return;
    }
    CWellCache* cache = m_pDoc ? m_pDoc->GetWellCache(m_strUwi) : nullptr;
    QString group = m_pLayer->m_CORE_ANALYSIS_GROUP_ID;
    m_pGroupBuffer = cache ? cache->GetCoreAnalysisGroupBuffer(group) : nullptr;
}

int CCoreAnalysisInformationView::PixelOf(double md) const {
    return DepthToPixel(ToDisplayDepth(md, IsVertical() ? 1 : 0));
}

void CCoreAnalysisInformationView::DrawLayer(DC& dc, CPaneView*, int) {
    ResetBedState();
    // Cleared ahead of the early returns, so that DrawLayerLabels does not paint the labels of an
    // earlier drawing.
    m_labels.clear();
    m_labelPoints.clear();
    if (!m_bVisible || core::IsSystemLog(m_pDoc) || !m_pGroupBuffer)
        return;
    m_pGroupBuffer->LoadWindow(m_dMdTop, m_dMdBottom, true, false);
    // A group with no row yet has no row array (count -1).
    const CCoreAnalysisGroupData* g = m_pGroupBuffer->GetCount() > 0 ? m_pGroupBuffer->RowAt(0) : nullptr;
    if (!g)
        return;
    ClipToLayer(dc);
    // -1 stands for no core yet; it cannot exceed a top of 0 or more, so the first core shows no
    // overlap.
    m_dPrevCoreBase = -1;
    m_clrCore = core::StoredColor(g->m_strCoreColor, RGB(150, 150, 255));
    m_clrRubble = core::StoredColor(g->m_strRubbleColor, RGB(150, 255, 150));
    m_clrPreserved = core::StoredColor(g->m_strPreservedColor, RGB(255, 150, 150));
    const int q = core::DeviceQ(dc);
    const int oldMode = dc.setBkMode(kTransparent);
    const ColorRef oldColor = dc.setTextColor(kBlack);
    const Font oldFont = dc.selectFont(CreateLogFont(PointsToLogical(&dc, 10), PointsToLogical(&dc, 4), 0, 0, 400,
                                                     false, false, QStringLiteral("Arial")));
    for (const CCoreAnalysisData* c : g->m_analyses) {
        if (!c)
            break;
        const double top = c->m_strTopDepth.GetValue(0.0), base = c->m_strBaseDepth.GetValue(0.0);
        // Cores outside the window and cores of zero length are passed over, and neither kind
        // touches m_dPrevCoreBase.
        if (m_dMdTop > base || top > m_dMdBottom || base - top == 0.0)
            continue;
        Rect box = m_rcLayer;
        box.top = PixelOf(top);
        box.bottom = PixelOf(base);
        // Frames, not fills: the layers beneath in the track (the Cores
        // layer's recovery box and label) stay in sight.
        dc.frameRect(box, solidBrush(RGB(255, 0, 0)));
        // The comparison is with one earlier core. If that ended at 110 and this one starts at
        // 108, the stretch 108-110 is hatched and marked.
        if (m_dPrevCoreBase > top) {
            Rect over = box;
            over.bottom = PixelOf(m_dPrevCoreBase);
            dc.fillRect(over, hatchBrush(hs::DiagCross, RGB(0, 255, 255)));
            m_labelPoints.emplace_back(QPoint(m_rcLayer.left + 1, box.top + 2),
                                       QStringLiteral("Overlap??"));
            m_labels << QStringLiteral("Overlap??");
        }
        bool complete = true;
        for (const CoreAnalysisSection* s : c->m_sections) {
            if (!s) {
                // A null section ends the loop and leaves m_dPrevCoreBase as it was, so this
                // core's base is not used in the next overlap test.
                complete = false;
                break;
            }
            if (core::IsSpacerSection(s))
                continue;
            Rect sb(m_rcLayer.left + 10 * q, PixelOf(s->m_strTopDepth.GetValue(0.0)), m_rcLayer.right - 10 * q,
                    PixelOf(s->m_strBaseDepth.GetValue(0.0)));
            // Type names are compared without regard to case, and a type other than these two
            // takes the core colour.
            const ColorRef fill = s->m_strType.compare(QLatin1String("Rubble"), Qt::CaseInsensitive) == 0
                                      ? m_clrRubble
                                      : s->m_strType.compare(QLatin1String("Preserved"), Qt::CaseInsensitive) == 0
                                            ? m_clrPreserved
                                            : m_clrCore;
            dc.frameRect(sb, solidBrush(kBlack));
            core::FrameInside(dc, sb, 1, 2 * q, fill);
            const QString core = QStringLiteral("Core: ") + c->m_strId;
            // The box ID is shown one higher than stored, so 0 reads as "Slv: 1".
            const QString sleeve =
                QStringLiteral("Slv: ") + QString::number(std::llround(s->m_strBoxId.GetValue(0.0) + 1));
            dc.textOut(sb.left, sb.top, core);
            m_labelPoints.emplace_back(QPoint(sb.left + sb.width() / 4, sb.top + sb.height() / 2),
                                       sleeve);
            m_labels << core << sleeve;
        }
        if (complete)
            m_dPrevCoreBase = base;
    }
    dc.selectFont(oldFont);
    dc.setTextColor(oldColor);
    dc.setBkMode(oldMode);
    dc.selectClipRgn(nullptr);
}

void CCoreAnalysisInformationView::DrawLayerLabels(DC& dc) {
    if (m_labelPoints.empty())
        return;
    ClipToLayer(dc);
    const int oldMode = dc.setBkMode(kTransparent);
    const ColorRef oldColor = dc.setTextColor(kBlack);
    const Font oldFont =
        dc.selectFont(CreateLogFont(PointsToLogical(&dc, 10), PointsToLogical(&dc, 4), 0, 0, 400,
                                    false, false, QStringLiteral("Arial")));
    for (const auto& [at, text] : m_labelPoints)
        dc.textOut(at.x(), at.y(), text);
    dc.selectFont(oldFont);
    dc.setTextColor(oldColor);
    dc.setBkMode(oldMode);
    dc.selectClipRgn(nullptr);
}

void CCoreAnalysisInformationView::DrawHeading(DC& dc, int flag, int* line) {
    DrawTextCell(dc, flag, line, nullptr);
}

void CCoreAnalysisInformationView::DrawPrintHeading(DC& dc, int flag, int* line) {
    if (dc.isPrinting() || m_bPrintPass)
        DrawHeadingCell(dc, flag, line, nullptr);
}

bool CCoreAnalysisInformationView::ShowLayerHelp() {
    return m_pPane && m_pPane->ShowHelpTopic(QStringLiteral("Chapter Eight-Lithology Layers.htm#af"));
}

void CCoreAnalysisInformationView::AddContextMenuItems(std::vector<LayerMenuItem>& menu) {
    menu.push_back({});
    menu.push_back({211, QStringLiteral("Change Group"), false, {}});
    menu.push_back({});
}

bool CCoreAnalysisInformationView::OnCommand(int id, long long extra) {
    if (id == 211) {
        ChangeGroup();
        docx::RedrawAllViews(m_pDoc);
    }
    // The base class sees 211 as well, and the command counts as handled whatever it answers.
    return CLayerView::OnCommand(id, extra) || id == 211;
}

// RefreshLayer reads the group ID back from the layer row, so it runs after a choice has been
// made; a cancelled one keeps the current buffer.
void CCoreAnalysisInformationView::ChangeGroup() {
    if (core::ChooseLayerGroup(docx::Database(m_pDoc), *m_pLayer, m_strUwi, m_pLayer->m_CORE_ANALYSIS_GROUP_ID))
        RefreshLayer();
}
