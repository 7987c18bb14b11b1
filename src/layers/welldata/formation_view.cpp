/*
 * Shows the formation tops of one well in a track, either as boundary lines with short texts or as
 * text blocks the user can realign and drag. RefreshLayer finds the well and its cached rows;
 * ForEachTop then feeds each row to DrawTopLine from DrawLayer, or to DrawLabel from
 * DrawLayerLabels. DrawLabel leaves two things behind for the mouse code: the label rectangle in
 * the row, which HitTestLabel searches, and the line height, which ComputeDrag uses. A drag runs
 * from OnLayerLButtonDown through the tracker's callback to FinishDrag, ComputeDrag and ApplyDrag.
 * Realigning and dragging both end in a transaction on KV_FORMATION, a refresh of the document and
 * a step of the open form to the same top.
 */
#include "layers/welldata/formation_view.h"

#include "app/kelvane_doc.h"
#include "app/well_cache.h"
#include "common/db_transaction.h"
#include "common/device_units.h"
#include "common/dialog_registry.h"
#include "common/dyna_database.h"
#include "common/number_text.h"
#include "app/app_dialogs.h"
#include "common/window_helpers.h"
#include "data/welldata_buffers.h"
#include "layers/welldata/welldata_common.h"
#include "layers/welldata/welldata_forms.h"
#include "logview/doc_access.h"
#include "logview/layer_fonts.h"
#include "logview/pane_view.h"
#include "logview/rect_tracker.h"
#include "platform/interaction.h"
#include "platform/sql_text.h"
#include "schema/log_sets.h"

#include <algorithm>
#include <cmath>

using namespace kv;
using namespace kv::logview;
using kv::welldata::DpiScale;

namespace {
constexpr int kControlKey = 0x8;
constexpr int kFormationDialogKind = 38;

// Commands 211 to 213 act on one label and 214 to 216 on the whole well, so each letter has two
// commands. In a horizontal track "l" stands for the bottom and "r" for the top, as DrawLabel
// places them.
QString alignmentLetter(int command) {
    switch (command) {
    case 211: case 214: return QStringLiteral("l");
    case 212: case 215: return QStringLiteral("r");
    default: return QStringLiteral("c");
    }
}

} // namespace

QString CFormationView::TopLineDepthText(double value) {
    // Rounding comes before the modulo so that a carry is not lost: 1234.56 becomes 123456, then
    // 3456, shown as 34.56, while 1299.999 becomes 130000 and shows 0 rather than 100.
    const long long hundredths = std::llround(value * 100.0) % 10000;
    return welldata::TrimmedNumber(double(hundredths) / 100.0, 2);
}

CFormationView::CFormationView(CPaneView* pane, CKelvaneDoc* doc, CLogLayerSet& row)
    : CLayerView(pane, doc, row) {
    RefreshLayer();
}

CFormationView::~CFormationView() {
    // The callback of the tracker holds a pointer to this view, so tracking is ended here, while
    // the tracker and the other members still exist.
    if (m_pTracker && m_pPane)
        m_pPane->EndTracking(m_pTracker.get());
}

void CFormationView::RefreshLayer() {
    // The base class goes first. Every pointer below depends on the one before it, so a layer with
    // no document, cache or buffer ends with m_bHasBuffer false and draws nothing.
    CLayerView::RefreshLayer();
    m_strUwi = welldata::LayerWellUwi(*m_pLayer, m_pDoc);
    m_pCache = m_pDoc ? m_pDoc->GetWellCache(m_strUwi) : nullptr;
    m_pBuffer = m_pCache ? m_pCache->GetFormationBuffer() : nullptr;
    m_bHasBuffer = m_pBuffer != nullptr;
}

void CFormationView::ReloadWindowData() {
    if (!m_pBuffer)
        return;
    m_pBuffer->LoadWindow(m_dMdTop, m_dMdBottom, false, true);
    if (m_pPane)
        m_pPane->update();
}

bool CFormationView::TopDepth(const CFormationData& row, int displayType, double* md) const {
    switch (displayType) {
    case 0:
        if (!row.m_strPrognosisTopTvd.IsNull()) {
            const double tvd = row.m_strPrognosisTopTvd.GetValue(0);
            // A prognosis is stored as true vertical depth and has to be converted. A negative
            // result, also used when there is no document, means no conversion was possible, and
            // the vertical depth then serves as the measured depth.
            double v = m_pDoc ? m_pDoc->TvdToMd(m_strUwi, tvd, 0) : -1;
            *md = v < 0 ? tvd : v;
            return true;
        }
        // Without a prognosis the sample top is already a measured depth.
        if (row.m_strSampleTopMd.IsNull())
            return false;
        *md = row.m_strSampleTopMd.GetValue(0);
        return true;
    case 2:
        if (row.m_strLogTopMd.IsNull())
            return false;
        *md = row.m_strLogTopMd.GetValue(0);
        return true;
    default:
        if (row.m_strSampleTopMd.IsNull())
            return false;
        *md = row.m_strSampleTopMd.GetValue(0);
        return true;
    }
}

// Picks the vertical depth that belongs to the display type, with no fallback: a prognosis top
// drawn at its sample depth because the prognosis is null gets no TVD line from the sample.
static const CNumberText& labelTvd(const CFormationData& row, int displayType) {
    if (displayType == 0)
        return row.m_strPrognosisTopTvd;
    if (displayType == 2)
        return row.m_strLogTopTvd;
    return row.m_strSampleTopTvd;
}

// Each top with the depth it shows (0 prognosis, 1 sample, 2 log; 1 when
// unset or unknown), the layer drawn or labelled, clipped to it.
void CFormationView::ForEachTop(DC& dc, const std::function<void(CFormationData&, int)>& draw) {
    if (!m_bVisible || welldata::IsSystemLog(m_pDoc) || !m_bHasBuffer || !m_pBuffer)
        return;
    const int n = m_pBuffer->GetCount();
    for (int i = 0; i < n; ++i) {
        CFormationData* row = m_pBuffer->RowAt(i);
        if (!row)
            continue;
        ClipToLayer(dc);
        // The stored type is truncated, then checked: 2.9 gives 2 (log), while 3 or -1 falls back
        // to 1 (sample), as a null does.
        int type = row->m_strDisplayType.IsNull() ? 1 : int(std::trunc(row->m_strDisplayType.GetValue(1)));
        if (type < 0 || type > 2)
            type = 1;
        m_nDisplayType = type;
        draw(*row, type);
    }
    // Lifts the clipping set for the rows, so that whatever is drawn next on this device context
    // is not confined to this layer.
    dc.selectClipRgn(nullptr);
}

bool CFormationView::DrawsTopLines() const {
    // The format is truncated too, so 1.7 still means top lines. A null or another value means the
    // label style.
    return !m_pLayer->m_DISPLAY_FORMAT.IsNull() && int(std::trunc(m_pLayer->m_DISPLAY_FORMAT.GetValue(0))) == 1;
}

void CFormationView::DrawLayer(DC& dc, CPaneView*, int) {
    ResetBedState();
    const bool topLine = DrawsTopLines();
    ForEachTop(dc, [&](CFormationData& row, int type) {
        // Clears the rectangle of the last paint in both styles, so that a top no longer labelled
        // cannot be hit by the mouse. This pass has to run before DrawLayerLabels, which fills the
        // rectangles in again.
        row.m_rcLabel = Rect();
        if (topLine)
            DrawTopLine(dc, row, type);
    });
}

// The names of the tops are written over the other layers' shapes (a casing
// shoe), and the labels of the track's other layers make way for them.
void CFormationView::DrawLayerLabels(DC& dc) {
    if (!DrawsTopLines())
        ForEachTop(dc, [&](CFormationData& row, int type) { DrawLabel(dc, row, type); });
}

bool CFormationView::OnScreen(int pixel, int margin) const {
    const Rect& r = m_rcLayer;
    return IsVertical() ? pixel >= r.top - margin && pixel <= r.bottom + margin
                        : pixel >= r.left - margin && pixel <= r.right + margin;
}

void CFormationView::DrawTopLine(DC& dc, CFormationData& row, int type) {
    double md = 0;
    if (!TopDepth(row, type, &md))
        return;
    if (m_pDoc && !m_pDoc->IsDepthConvertible(m_strUwi, md))
        return;
    const int p = DepthToPixel(docx::MdToViewDepth(m_pDoc, m_strUwi, md, 0));
    const bool vertical = IsVertical();
    const Rect lr = m_rcLayer;
    // Far outside the layer nothing of the line or its texts can show.
    if (!OnScreen(p, 200))
        return;
    const Pen oldPen = dc.selectPen(makePen(ps::Solid, 1, kBlack));
    const Brush oldBrush = dc.selectBrush(nullBrush());
    // An empty boundary type counts as conformable and gives a straight line; any text other than
    // "conf", in upper or lower case, gives the wavy one.
    const bool wavy = !row.m_strBoundaryType.isEmpty() &&
                      row.m_strBoundaryType.compare(QLatin1String("conf"), Qt::CaseInsensitive) != 0;
    const int L = vertical ? lr.width() : lr.height();
    // With a track 80 pixels across, each half is 40 wide and the amplitude is 20, so the two arcs
    // are half circles. At 81 the second half takes the odd pixel, as it runs to the far edge.
    const int amp = L / 4;
    if (!wavy) {
        if (vertical) {
            dc.moveTo(lr.left, p);
            dc.lineTo(lr.right, p);
        } else {
            dc.moveTo(p, lr.top);
            dc.lineTo(p, lr.bottom);
        }
    } else {
        const int half = L / 2;
        // Each arc is given by its box, a start and an end point, and the direction decides which
        // half of the ellipse is drawn. Clockwise would turn both bulges round, and the shift of
        // the depth text below would no longer fit.
        const int oldDir = dc.setArcDirection(kCounterClockwise);
        if (vertical) {
            const int mid = lr.left + half;
            dc.arc(lr.left, p - amp, mid, p + amp, mid, p, lr.left, p);  // bulges up
            dc.arc(mid, p - amp, lr.right, p + amp, mid, p, lr.right, p); // bulges down
        } else {
            const int mid = lr.top + half;
            dc.arc(p - amp, lr.top, p + amp, mid, p, mid, p, lr.top);      // bulges right
            dc.arc(p - amp, mid, p + amp, lr.bottom, p, mid, p, lr.bottom); // bulges left
        }
        dc.setArcDirection(oldDir);
    }
    dc.selectBrush(oldBrush);
    dc.selectPen(oldPen);

    // Labels: the depth modulo 100, the period's letter and the short name.
    Font font;
    const ColorRef color = CreateRtfFont(dc, QString::fromLatin1(kFormTopFont), 0, 0, font, 8);
    const Font oldFont = dc.selectFont(font);
    const ColorRef oldColor = dc.setTextColor(color);
    const int oldMode = dc.setBkMode(kTransparent);
    const int oldAlign = dc.textAlign();
    // The text shows the depth as stored, while the line stands at the converted one. A prognosis
    // with a TVD of 2150.5 that converts to an MD of 2230 is drawn at 2230 but reads 50.5.
    double stored = md;
    if (type == 0 && !row.m_strPrognosisTopTvd.IsNull())
        stored = row.m_strPrognosisTopTvd.GetValue(0);
    const QString depthText = TopLineDepthText(stored);
    const QString period = row.m_strPeriod.left(1).toUpper();
    // The member is the finer unit and wins over the formation when both have a short name.
    const QString shortName = row.m_strShortMember.isEmpty() ? row.m_strShortFormation : row.m_strShortMember;
    const int h = dc.getTextMetrics().height;
    // The wave bulges up on the left half of a vertical track, just where the depth text stands,
    // so that text is lifted by the amplitude. The texts below the line need no shift there; in a
    // horizontal track the texts on both sides are moved away.
    const int shift = wavy ? amp : 0;
    if (vertical) {
        dc.setTextAlign(ta::Left | ta::Bottom);
        dc.textOut(lr.left + 1, p - shift, depthText);
        dc.setTextAlign(ta::Left | ta::Top);
        dc.textOut(lr.left + 1, p + 1, period);
        dc.textOut(lr.left + dc.getTextExtent(QStringLiteral("X")).width() + 2, p + h / 2 + 1, shortName);
    } else {
        const int midY = (lr.top + lr.bottom) / 2;
        dc.setTextAlign(ta::Right | ta::Top);
        dc.textOut(p - 2 - shift, midY - h / 2, depthText);
        dc.setTextAlign(ta::Left | ta::Top);
        const int start = p + 2 + shift;
        dc.textOut(start, midY - h / 2, period);
        dc.textOut(start + dc.getTextMetrics().aveCharWidth + 1, midY, shortName);
    }
    // The device context is shared with the other layers, so each setting changed above is put
    // back, the font last.
    dc.setTextAlign(oldAlign);
    dc.setBkMode(oldMode);
    dc.setTextColor(oldColor);
    dc.selectFont(oldFont);
}

void CFormationView::DrawLabel(DC& dc, CFormationData& row, int type) {
    const QString& align = row.m_strAlignment;
    // An empty alignment or "D" hides the label. A missing formation name does so as well, even if
    // the row has a member name.
    if (align.isEmpty() || align.compare(QLatin1String("D"), Qt::CaseInsensitive) == 0 ||
        row.m_strFormation.isEmpty())
        return;
    double md = 0;
    if (!TopDepth(row, type, &md))
        return;
    if (m_pDoc && !m_pDoc->IsDepthConvertible(m_strUwi, md))
        return;
    const double displayDepth = row.m_strDisplayDepth.GetValue(0);
    // A display depth of 0, which a null also yields, means the label stands at the top itself.
    // Another value moves only the label: the top must still have a depth of its own that can be
    // converted, or the checks above end the drawing.
    const double anchorMd = displayDepth != 0 ? displayDepth : md;
    const int p = DepthToPixel(docx::MdToViewDepth(m_pDoc, m_strUwi, anchorMd, 0));
    if (!OnScreen(p, 400))
        return;

    Font font;
    CreateRtfFont(dc, QString::fromLatin1(kFormTopFont), 0, 0, font, -1);
    const Font oldFont = dc.selectFont(font);
    const ColorRef oldText = dc.setTextColor(docx::ColorOf(int(m_pLayer->m_FG_COLOR.GetValue(0))));
    const ColorRef oldBk = dc.setBkColor(docx::BackgroundColorOf(int(m_pLayer->m_BG_COLOR.GetValue(0))));
    const int oldMode = dc.setBkMode(kOpaque);
    const int oldAlign = dc.textAlign();
    const int lh = dc.getTextMetrics().height;
    // Kept for ComputeDrag, which has no font selected and needs the line height of the labels on
    // screen.
    m_nLineHeight = lh;

    const QChar a = align.front();
    const bool vertical = IsVertical();
    const Rect lr = m_rcLayer;
    const double posX = row.m_strPosX.GetValue(0);
    int x = 0, y = 0;
    int horz = ta::Left;
    if (vertical) {
        y = p;
        if (a == u'c') {
            x = lr.left + lr.width() / 2;
            horz = ta::Center;
        } else if (a == u'r' || a == u't') {
            x = lr.left + lr.width() - 1;
            horz = ta::Right;
        } else {
            x = lr.left + 1;
        }
        // POSX is an offset in inches that overrides the place given by the alignment, with 0 for
        // none. The alignment still decides which point of the text sits there: its left edge, its
        // centre or its right edge.
        if (posX != 0)
            x = lr.left + InchesToPixels(&dc, 'x', posX);
    } else {
        x = p;
        if (a == u'c')
            y = lr.top + lr.height() / 2 - lh;
        else if (a == u'r' || a == u't')
            y = lr.top + 1;
        else
            y = lr.top + lr.height() - 3 * lh - 1;
        // Undoes the offset taken in ComputeDrag, where the rectangle starts one line above the
        // text. With the bottom at 500, a line height of 12 and a rectangle dropped at 300, the
        // offset is 200 and y is 500 + 12 - 200 = 312, which puts the top of the rectangle back at
        // 300.
        if (posX != 0)
            y = lr.bottom + lh - InchesToPixels(&dc, 'x', posX);
    }

    QStringList lines{row.m_strMember.isEmpty() ? row.m_strFormation : row.m_strMember};
    const CNumberText& tvd = labelTvd(row, type);
    const double tvdValue = tvd.GetValue(0);
    if (tvdValue > 0) {
        lines << QStringLiteral("(TVD: ") + FormatFixed(tvdValue, 2) + QLatin1Char(')');
        // The subsea value is the kelly bushing elevation less the vertical depth: 850 less 2100
        // gives -1250.00. It is left out when the elevation is unknown, as a 0 would pass for a
        // real one.
        if (m_pCache && !m_pCache->m_kbElevation.IsNull())
            lines << QStringLiteral("(SSL: ") + FormatFixed(m_pCache->KbElevation() - tvdValue, 2) +
                         QLatin1Char(')');
    }
    // The left edge of each line is worked out by hand below, horz included, so the text is
    // written left aligned whatever the alignment of the row.
    dc.setTextAlign(ta::Left | ta::Top);
    std::vector<int> lefts, widths;
    Rect ink;
    const int margin = LabelMargin(dc);
    for (int i = 0; i < lines.size(); ++i) {
        const int w = dc.getTextExtent(lines[i]).width();
        int left = horz == ta::Center ? x - w / 2 : (horz == ta::Right ? x - w : x);
        // A name that would run past the track's edge is moved inside it, not
        // cut, and kept clear of the border line when the track has the room.
        if (vertical && w < lr.width() - 2) {
            // In a track from 100 to 200 with a margin of 4, a text 60 wide may start between 104
            // and 136. The margin shrinks to 1 when the text would not fit between the full ones.
            // With the width test above, this keeps the lower bound of the clamp from passing the
            // upper one, which std::clamp requires.
            const int m = w <= lr.width() - 2 * margin ? margin : 1;
            left = std::clamp(left, lr.left + m, lr.right - m - w);
        }
        lefts.push_back(left);
        widths.push_back(w);
        const Rect box(left, y + i * lh, left + w, y + (i + 1) * lh);
        ink = ink.isEmpty() ? box : ink.united(box);
    }
    // The label is measured in one pass and written in a second one because its y can still change
    // here. The rectangle kept for the mouse is built after the shift, so it matches the text on
    // screen.
    y += TakeLabelRoom(dc, ink);
    Rect label;
    for (int i = 0; i < lines.size(); ++i) {
        const int ly = y + i * lh;
        dc.textOut(lefts[size_t(i)], ly, lines[i]);
        // The box starts one line above the text. The horizontal offsets in DrawLabel and
        // ComputeDrag count on this extra line, so the three have to change together.
        const Rect box(lefts[size_t(i)], ly - lh, lefts[size_t(i)] + widths[size_t(i)], ly + lh);
        label = label.isEmpty() ? box : label.united(box);
    }
    row.m_rcLabel = label;
    dc.setTextAlign(oldAlign);
    dc.setBkMode(oldMode);
    dc.setBkColor(oldBk);
    dc.setTextColor(oldText);
    dc.selectFont(oldFont);
}

void CFormationView::DrawHeading(DC& dc, int flag, int* line) {
    // The formation heading keeps its own Arial 9 by 4, whatever the layer font.
    const QString id = m_pLayer->m_ID;
    DrawHeadingLine(dc, flag, line, m_rcLayer, false, &id, true);
}

void CFormationView::DrawPrintHeading(DC& dc, int flag, int* line) {
    const QString id = m_pLayer->m_ID;
    DrawHeadingCell(dc, flag, line, &id);
}

void CFormationView::AddContextMenuItems(std::vector<LayerMenuItem>& menu) {
    // Top lines have no label that could be aligned. The test matches DrawsTopLines.
    if (!m_pLayer->m_DISPLAY_FORMAT.IsNull() && int(m_pLayer->m_DISPLAY_FORMAT.GetValue(0)) == 1)
        return;
    const bool vertical = IsVertical();
    // The captions follow the orientation while the commands and stored letters stay the same, so
    // a label aligned left in a vertical track sits at the bottom in a horizontal one.
    const QString left = vertical ? QStringLiteral("Align Left") : QStringLiteral("Align Bottom");
    const QString right = vertical ? QStringLiteral("Align Right") : QStringLiteral("Align Top");
    menu.push_back({211, left, false, {}});
    menu.push_back({212, right, false, {}});
    menu.push_back({213, QStringLiteral("Center"), false, {}});
    menu.push_back({214, left + QStringLiteral(" (All)"), false, {}});
    menu.push_back({215, right + QStringLiteral(" (All)"), false, {}});
    menu.push_back({216, QStringLiteral("Center (All)"), false, {}});
}

bool CFormationView::OnCommand(int id, long long extra) {
    if (id >= 211 && id <= 216) {
        // The label is looked up at the point where the menu was opened. The commands for one
        // label do nothing when there is none, but are still reported as handled; those for all
        // work without a hit.
        const int hit = HitTestLabel(m_ptMenu);
        SetAlignment(alignmentLetter(id), hit, id >= 214);
        return true;
    }
    return CLayerView::OnCommand(id, extra);
}

static bool formationDialogOpen(const CKelvaneDoc* doc) {
    // The document has one place for its modeless dialog, so the kind is compared as well, or
    // another form could be taken for the formation form.
    return doc && doc->m_pModelessDialog && doc->m_modelessKind == kFormationDialogKind;
}

int CFormationView::HitTestLabel(QPoint point) const {
    if (!m_pBuffer)
        return -1;
    const int n = m_pBuffer->GetCount();
    for (int i = 0; i < n; ++i) {
        const CFormationData* row = m_pBuffer->RowAt(i);
        // Tops that were not labelled in the last paint have an empty rectangle and are passed
        // over. Where labels overlap, the first row in the buffer wins.
        if (row && !row->m_rcLabel.isEmpty() && row->m_rcLabel.contains(point.x(), point.y()))
            return i;
    }
    return -1;
}

bool CFormationView::SetAlignment(const QString& letter, int index, bool all) {
    if (index < 0 && !all)
        return false;
    CDynaDatabase* db = Database();
    if (!db)
        return false;
    // POSX is reset with the alignment because DrawLabel lets a nonzero offset override the place
    // the letter gives, and the new alignment would hardly show.
    QString sql = QStringLiteral("UPDATE KV_FORMATION SET ALIGNMENT = ? ,POSX =0  WHERE UWI = ?");
    if (!all) {
        const std::optional<double> id = parseNumber(m_pBuffer->RowAt(index)->m_strId);
        if (!id)
            return false;
        sql += QStringLiteral(" AND  ID = ") + sqlNumber(*id);
    }
    // Read before the write, since the refresh in AfterWrite may replace or move the rows and the
    // index would then no longer point to this top.
    const QString top = index >= 0 ? m_pBuffer->RowAt(index)->m_strSampleTopMd.GetText() : QString();
    const auto error = RunInTransaction(*db, [&] { db->execute(sql, {letter, m_strUwi}); });
    if (error)
        welldata::ReportDbError(*error, error->state());
    // Runs after a failed write too, so the views go back to what the table holds.
    AfterWrite();
    // An open form shows the realigned top; with none under the point it stays.
    if (index >= 0)
        ShowInForm(top);
    return !error;
}

void CFormationView::ShowInForm(const QString& sampleTopMd) {
    if (!formationDialogOpen(m_pDoc) || sampleTopMd.isEmpty())
        return;
    if (auto* form = dynamic_cast<CFormationDlg*>(m_pDoc->m_pModelessDialog.data()))
        form->GoToFormationAtDepth(sampleTopMd);
}

void CFormationView::AfterWrite() {
    if (!m_pDoc)
        return;
    docx::RefreshData(m_pDoc, ReloadMask::kFormations);
    docx::RedrawAllViews(m_pDoc);
}

bool CFormationView::OnLayerLButtonDown(int flags, int x, int y) {
    // Without the form or the Ctrl key the press is not taken, and false is returned.
    if (!formationDialogOpen(m_pDoc) || !(flags & kControlKey))
        return false;
    const int hit = HitTestLabel(QPoint(x, y));
    if (hit < 0)
        return false;
    m_pTracker = std::make_unique<CExtRectTrackerBits>(m_pBuffer->RowAt(hit)->m_rcLabel,
                                                       CRectTrackerBase::dottedLine);
    m_pTracker->m_pDoc = m_pDoc;
    if (m_pTracker->HitTest(QPoint(x, y)) == CRectTrackerBase::hitNothing)
        return false;
    // The drag remembers the ID and not the row index. The callback is set before Track starts, so
    // the end of the drag finds both in place.
    m_dragId = parseNumber(m_pBuffer->RowAt(hit)->m_strId);
    m_pTracker->onFinished = [this](bool changed) { FinishDrag(changed); };
    m_pTracker->Track(m_pPane, x, y, false);
    return true;
}

void CFormationView::FinishDrag(bool changed) {
    if (!changed || !m_pTracker || !m_pBuffer || !m_dragId)
        return;
    int index = -1;
    // Looks the dragged top up again by its ID. A row whose ID is not a number gives an empty
    // optional, which cannot equal m_dragId, as that was checked to hold a value.
    for (int i = 0; i < m_pBuffer->GetCount() && index < 0; ++i)
        if (parseNumber(m_pBuffer->RowAt(i)->m_strId) == m_dragId)
            index = i;
    if (index < 0) {
        ui().messageBox(QStringLiteral("Another user has deleted this formation top while you dragged it. "
                                       "Nothing is changed."),
                        QStringLiteral("System Verification"), mb::Ok | mb::IconInformation);
        return;
    }
    DC* dc = nullptr;
    // The drag ends outside a paint, so there is no device context at hand. A one pixel image with
    // the resolution of the pane lets ComputeDrag turn pixels into inches on the scale of the
    // screen; 96 is used without a pane.
    QImage probe = makeImage(1, 1, m_pPane ? m_pPane->logicalDpiX() : 96);
    DC probeDc(&probe);
    dc = &probeDc;
    const DragResult r = ComputeDrag(m_pTracker->m_rect.normalized(), dc);
    ui().statusText(QStringLiteral("New Display Depth ") + FormatFixed(r.displayDepth, 2));
    ApplyDrag(index, r);
}

// Turns the dropped rectangle into the values DrawLabel reads back. It relies on m_nLineHeight, so
// a label has to have been drawn before.
CFormationView::DragResult CFormationView::ComputeDrag(const Rect& tracked, const DC* dc) const {
    DragResult r;
    const bool vertical = IsVertical();
    const Rect lr = m_rcLayer;
    const int lh = m_nLineHeight;
    const int pixel = vertical ? tracked.bottom - 3 * lh : tracked.left;
    r.displayDepth = m_pDoc ? m_pDoc->PixelToDepth(pixel, docx::AccuracyStep(m_pDoc)) : pixel;
    const int c = vertical ? (tracked.left + tracked.right) / 2 : (tracked.top + tracked.bottom) / 2;
    if (vertical) {
        const int E = lr.width();
        // The centre of the label picks the third of the track it falls in. From 100 to 400, a
        // centre up to 200 gives "l", up to 300 "c" and beyond that "r". In a horizontal track the
        // top third gives "r" and the bottom one "l".
        r.alignment = c <= lr.left + E / 3 ? QStringLiteral("l")
                      : c <= lr.right - E / 3 ? QStringLiteral("c")
                                              : QStringLiteral("r");
    } else {
        const int E = lr.height();
        r.alignment = c <= lr.top + E / 3 ? QStringLiteral("r")
                      : c <= lr.bottom - E / 3 ? QStringLiteral("c")
                                               : QStringLiteral("l");
    }
    // The offset is measured to the point of the text that the alignment holds in DrawLabel, so a
    // right aligned label is measured to its right edge. In a horizontal track it counts upwards
    // from the bottom.
    int offset = 0;
    if (!vertical) {
        offset = lr.bottom - tracked.top;
    } else if (r.alignment == u"c") {
        const int W = tracked.width();
        offset = tracked.left - lr.left + W / 2 + W / 16;
    } else if (r.alignment == u"r") {
        offset = tracked.right - lr.left;
    } else {
        offset = tracked.left - lr.left;
    }
    r.posX = PixelsPerUnit(dc, 'x', offset);
    return r;
}

bool CFormationView::ApplyDrag(int index, const DragResult& r) {
    CDynaDatabase* db = Database();
    if (!db || !m_pBuffer || index < 0 || index >= m_pBuffer->GetCount())
        return false;
    CFormationData* row = m_pBuffer->RowAt(index);
    const std::optional<double> id = parseNumber(row->m_strId);
    if (!id)
        return false;
    // The offset is kept to a hundredth of an inch, so 1.237 is stored as 1.24.
    const double posX = std::round(r.posX * 100.0) / 100.0;
    QString sql = QStringLiteral("UPDATE KV_FORMATION SET ");
    QVariantList params;
    // A negative depth is no valid place; the column is then left out and keeps its value. The
    // parameters are added in the order of the question marks, so a column and its value have to
    // be added or moved together.
    if (r.displayDepth >= 0) {
        sql += QStringLiteral("DISPLAY_DEPTH = ?, ");
        params << r.displayDepth;
    }
    sql += QStringLiteral("ALIGNMENT = ?, POSX = ? WHERE UWI = ? AND ID = ") + sqlNumber(*id);
    params << r.alignment << posX << m_strUwi;
    // Both the text read here and the row changed below are used before AfterWrite, whose refresh
    // may replace the rows.
    const QString top = row->m_strSampleTopMd.GetText();
    const auto error = RunInTransaction(*db, [&] { db->execute(sql, params); });
    if (error)
        welldata::ReportDbError(*error, error->state());
    else
        row->m_strPosX.SetValue(posX);
    AfterWrite();
    ShowInForm(top);
    return !error;
}

void CFormationView::OnLayerDoubleClick(int, int, int) {
    if (!CanEdit(false))
        return;
    // A form that is already open is brought to the front instead of opening a second one. A new
    // form starts at the depth where the mouse was pressed.
    if (formationDialogOpen(m_pDoc)) {
        PresentToolWindow(m_pDoc->m_pModelessDialog);
        return;
    }
    welldata::OpenWellForm(kv::dialogs::kFormation, m_pDoc, m_strUwi, m_pDoc ? m_pDoc->m_pressDepth.GetText() : QString());
}

void CFormationView::OpenFormationDialog() {
    welldata::OpenWellForm(kv::dialogs::kFormation, m_pDoc, m_strUwi, QString());
}

bool CFormationView::ShowLayerHelp() {
    return m_pPane && m_pPane->ShowHelpTopic(QStringLiteral("Chapter Eight-Lithology Layers.htm#yyyy"));
}
