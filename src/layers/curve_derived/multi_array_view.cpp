/*
 * Draws a group of curves as an image: one column of coloured cells per curve, one band per depth
 * sample, with a heading of colour bar, scale ends and curve ids. RefreshLayer binds the group's
 * buffer; on each draw DrawLayer loads the depth window, BuildTable checks the curves and fills
 * the sample table when its sources changed, and DrawImage paints from that table. The scales and
 * colours come from the group's first row and are shared by image and heading. Commands change the
 * colours or the chosen group in storage, then redraw all views.
 */
#include "layers/curve_derived/multi_array_view.h"

#include "layers/curve_derived/multi_array_dialogs.h"

#include "app/app_dialogs.h"
#include "app/kelvane_doc.h"
#include "app/well_cache.h"
#include "common/db_transaction.h"
#include "common/device_units.h"
#include "common/dialog_registry.h"
#include "common/dyna_database.h"
#include "data/curve_buffers.h"
#include "data/curve_write_back.h"
#include "layers/curves/curve_text.h"
#include "layers/curves/curve_walk.h"
#include "logview/deferred_report.h"
#include "logview/doc_access.h"
#include "logview/pane_view.h"
#include "platform/interaction.h"
#include "schema/log_sets.h"

#include <algorithm>
#include <array>
#include <cmath>

using namespace kv;
using namespace kv::logview;
using namespace kv::multiarray;

namespace {
constexpr int kChangeColorScale = 211;

// The value passes through a 64-bit integer because C++ leaves a negative floating value converted
// straight to an unsigned type undefined. By this route -1 becomes 0xFFFFFFFF.
ColorRef ColorOr(const CNumberText& n, ColorRef def) {
    return n.IsNull() ? def : ColorRef(std::uint32_t(std::int64_t(n.GetValue(0))));
}
double NumberOr(const CNumberText& n, double def) {
    return n.IsNull() ? def : n.GetValue(def);
}
} // namespace

CMultiArrayView::CMultiArrayView(CPaneView* pane, CKelvaneDoc* doc, CLogLayerSet& layerRow)
    : CLayerView(pane, doc, layerRow) {
    RefreshLayer();
}

CMultiArrayView::~CMultiArrayView() = default;

bool CMultiArrayView::ShowLayerHelp() {
    return m_pPane &&
           m_pPane->ShowHelpTopic(QStringLiteral("Chapter Eight-Lithology Layers.htm#dddd"));
}

// Looks up the group again from the layer row; the layer's own well comes before the log's primary
// one. Without a group it returns early with m_bDataBound false, which makes DrawLayer stop, and
// the scales and colours keep their previous values.
void CMultiArrayView::RefreshLayer() {
    CLayerView::RefreshLayer();
    const QString uwi = m_pLayer->m_UWI.isEmpty() ? docx::PrimaryUwi(m_pDoc) : m_pLayer->m_UWI;
    m_pWellCache = m_pDoc ? m_pDoc->GetWellCache(uwi) : nullptr;
    m_pGroupBuffer = (m_pWellCache && !m_pLayer->m_MULTI_ID.isEmpty())
                         ? m_pWellCache->GetMultiArrayBuffer(m_pLayer->m_MULTI_ID)
                         : nullptr;
    m_bDataBound = m_pGroupBuffer != nullptr;
    // An empty record cannot match a group that has curves, so the next BuildTable has to fill the
    // table afresh.
    m_builtFrom.clear();
    m_builtCounts.clear();
    if (!m_pGroupBuffer)
        return;
    m_bMenuEnabled = true;
    m_table.Reset();
    // The buffer may still be empty here, since DrawLayer loads the window later. What is read now
    // lasts until the next BuildTable, which reads the same row again.
    if (m_pGroupBuffer->GetCount() > 0) {
        const CMultiArrayData* r = m_pGroupBuffer->RowAt(0);
        m_dLeftScale = NumberOr(r->m_strLeftScale, 0);
        m_dRightScale = NumberOr(r->m_strRightScale, 0);
        m_crFrom = ColorOr(r->m_strFromRgb, kWhite);
        m_crTo = ColorOr(r->m_strToRgb, 0);
        m_crMid = ColorOr(r->m_strMidRgb, RGB(255, 128, 0));
    }
}

Mapping CMultiArrayView::MappingNow() const {
    Mapping m;
    // The match is exact: any other text, an empty one included, selects the logarithmic mapping.
    // That mapping in turn needs a cycle count of at least 1, or every value lands on pixel 0.
    m.linear = m_pLayer->m_X_GRID_TYPE == QLatin1String("Linear");
    m.hasCycles = !m_pLayer->m_X_GRID_CYCLE.IsNull();
    m.cycles = m_pLayer->m_X_GRID_CYCLE.GetValue(0);
    m.vertical = IsVertical();
    m.width = m_rcLayer.right - m_rcLayer.left;
    m.height = m_rcLayer.bottom - m_rcLayer.top;
    m.left = m_dLeftScale;
    m.right = m_dRightScale;
    return m;
}

// Builds the mapping anew for a single value. DrawImage takes the mapping once per pass instead
// and calls the free function directly.
ColorRef CMultiArrayView::ValueToColor(double value) const {
    return multiarray::ValueToColor(MappingNow(), m_crFrom, m_crMid, m_crTo, value);
}

// Needs at least one row in the group, which DrawLayer checks first. Returns false when the image
// must not be drawn: a curve has no record or too few samples, the depths differ, or the table
// cannot be held.
bool CMultiArrayView::BuildTable() {
    const int curves = m_pGroupBuffer->GetCount();
    // Scales and colours come from the group on every draw; NULL colours read 0.
    const CMultiArrayData* first = m_pGroupBuffer->RowAt(0);
    m_dLeftScale = NumberOr(first->m_strLeftScale, 0);
    m_dRightScale = NumberOr(first->m_strRightScale, 0);
    m_crFrom = ColorOr(first->m_strFromRgb, 0);
    m_crTo = ColorOr(first->m_strToRgb, 0);
    m_crMid = ColorOr(first->m_strMidRgb, 0);

    std::vector<const CXYBinary*> arrays;
    std::vector<const void*> from;
    std::vector<int> counts;
    QStringList ids;
    for (int h = 0; h < curves; ++h) {
        const QString id = m_pGroupBuffer->RowAt(h)->m_strCurveId;
        ids << id;
        // When m_curveSource is set it replaces the well cache as the supplier of curves.
        CKVCurveBuffer* buffer =
            m_curveSource ? m_curveSource(id)
                          : (m_pWellCache ? m_pWellCache->GetKVCurveBuffer(id) : nullptr);
        if (!buffer || buffer->GetCount() <= 0)
            return false; // no curve record: no image
        const CXYBinary& xy = buffer->RowAt(0)->m_Samples;
        const int n = xy.GetCount();
        if (n < 2) {
            ReportAfterPaint(QStringLiteral("Curve ") + id +
                                 QStringLiteral(" does not have any data"),
                             QString(), mb::Ok);
            return false;
        }
        if (h > 0) {
            // The first curve is the reference for all the others. A different count, or a single
            // depth off by 1e-6 or more, is enough to refuse the group.
            const CXYBinary& a = *arrays.front();
            bool same = n == a.GetCount();
            for (int i = 0; same && i < n; ++i)
                same = std::abs(xy.GetX(i) - a.GetX(i)) < 1e-6;
            if (!same) {
                // Curves are paired sample by sample: another depth list would be drawn at wrong
                // depths.
                ReportAfterPaint(
                    QStringLiteral("Curve ") + id +
                        QStringLiteral(
                            " does not have the same number of values as other curves selected"),
                    QString(), mb::Ok);
                return false;
            }
        }
        arrays.push_back(&xy);
        from.push_back(buffer->RowAt(0));
        counts.push_back(n);
    }
    m_curveIds = ids;
    // Set ahead of the reuse test below, so that DrawImage looks for gaps in the samples of this
    // pass even when the table is kept.
    m_pDepths = arrays.front();
    // The table is kept when the sample records, their counts, the group and the row count are all
    // as they were at the last build. Addresses and counts are compared, not sample values, so a
    // change made in place shows after RefreshLayer has cleared the record.
    if (from == m_builtFrom && counts == m_builtCounts && m_builtGroup == m_pLayer->m_MULTI_ID &&
        m_table.GetRowCount() == counts.front())
        return true;
    // Counts real builds, not draws, because a reused table has already returned above.
    ++m_nTableBuilds;
    const int n = counts.front();
    m_table.Reset();
    // One column more than the curves, as column 0 holds the depth. SetValue refuses columns
    // beyond this count, and neither Reset nor Allocate sets it.
    m_table.SetColumnCount(curves + 1);
    // A failed Allocate leaves zero rows, so the row count in the reuse test keeps a later draw
    // from taking the empty table as current.
    if (!m_table.Allocate(curves + 1, n))
        return false;
    m_table.m_strCurveIds.clear();
    for (const QString& id : ids)
        m_table.m_strCurveIds += id + QLatin1Char('-');
    for (int h = 0; h < curves; ++h) {
        const CXYBinary& xy = *arrays[size_t(h)];
        for (int i = 0; i < n; ++i) {
            // The depths are taken from the first curve alone, as the loop above has found the
            // others equal to them.
            if (h == 0)
                m_table.SetValue(xy.GetX(i), i, 0);
            m_table.SetValue(xy.GetY(i), i, h + 1);
        }
    }
    // Recorded after the fill, so the record describes a complete table.
    m_builtFrom = from;
    m_builtCounts = counts;
    m_builtGroup = m_pLayer->m_MULTI_ID;
    return true;
}

void CMultiArrayView::DrawLayer(DC& dc, CPaneView*, int) {
    ResetBedState();
    // Every pass draws: a repaint for another layer's change erases the band too.
    if (!m_bVisible || kv::curves::IsTemplateLogId(docx::ProjectId(m_pDoc)) || !m_bDataBound ||
        !m_pGroupBuffer)
        return;
    // Loading can change the number of rows, so the count is tested after it and not together with
    // the checks above.
    m_pGroupBuffer->LoadWindow(m_dMdTop, m_dMdBottom, false, false);
    if (m_pGroupBuffer->GetCount() <= 0)
        return;
    ClipToLayer(dc);
    if (!BuildTable())
        return;
    DrawImage(dc);
}

// Relies on BuildTable having succeeded in the same pass, for the table as well as for m_pDepths.
void CMultiArrayView::DrawImage(DC& dc) {
    const int rows = m_table.GetRowCount();
    const int curves = m_table.GetColumnCount() - 1;
    if (rows <= 0 || curves <= 0)
        return;
    const bool vertical = IsVertical();
    const int across =
        vertical ? m_rcLayer.right - m_rcLayer.left : m_rcLayer.bottom - m_rcLayer.top;
    // Whole pixels per curve: 205 pixels for 10 curves give 20 each and leave the last 5
    // unpainted. With more curves than pixels the width is 0 and nothing is drawn. GetValueText
    // uses the width of the latest draw.
    m_nCellWidth = across / curves;
    if (m_nCellWidth <= 0)
        return;
    const Mapping m = MappingNow();
    // GetRow gives null outside the table, so callers must keep i between 0 and rows - 1.
    auto depthAt = [&](int i) { return m_table.GetRow(i, nullptr)[0]; };
    // The first row at or above the window's top: the band reaching into view.
    int lo = 0, hi = rows - 1;
    // Binary search over ascending depths. With 100, 101, 102, 103 and a top of 101.5, mid is 2,
    // then 1, and row 1 is found. The middle is rounded up because lo = mid would otherwise repeat
    // forever once lo and hi are neighbours. If all depths lie below the top, row 0 is kept.
    while (lo < hi) {
        const int mid = (lo + hi + 1) / 2;
        if (depthAt(mid) <= m_dMdTop)
            lo = mid;
        else
            hi = mid - 1;
    }
    int nextFree = INT_MIN;
    for (int i = lo; i < rows; ++i) {
        const double d = depthAt(i);
        if (d > m_dMdBottom)
            break;
        // Each sample reaches to the next sample's depth; the last one, and the
        // last before a gap between two runs (no data there), by the step before it.
        const bool last = i + 1 >= rows || (m_pDepths && curves::IsGapBefore(*m_pDepths, i + 1));
        // With samples at 100 and 100.5 and then a gap, the second reaches to 101. The first row
        // of the table has no step before it and takes 0.5.
        const double next = !last ? depthAt(i + 1) : d + (i > 0 ? d - depthAt(i - 1) : 0.5);
        // At the depth the log shows (TVD, SSL).
        int p0 = DepthToPixel(ToDisplayDepth(d, 0)), p1 = DepthToPixel(ToDisplayDepth(next, 0));
        // Display depth can decrease while measured depth grows, as on a rising stretch of a well,
        // so the two ends are put in order first.
        if (p1 < p0)
            std::swap(p0, p1);
        // Samples closer together than a pixel would otherwise give an empty rectangle.
        if (p1 == p0)
            ++p1;
        // One band per depth pixel: samples that fall on painted pixels are passed over.
        if (p1 <= nextFree)
            continue;
        // A band that starts on painted pixels is cut to its free part: after a band ending at 11,
        // one from 10 to 13 is painted from 11 to 13.
        p0 = std::max(p0, nextFree);
        nextFree = p1;
        const double* row = m_table.GetRow(i, nullptr);
        // Starts at 1 because slot 0 of the row is the depth; cell k begins at (k - 1) cell
        // widths.
        for (int k = 1; k <= curves; ++k) {
            const int a = (k - 1) * m_nCellWidth, b = k * m_nCellWidth;
            const Rect cell = vertical ? Rect(m_rcLayer.left + a, p0, m_rcLayer.left + b, p1)
                                       : Rect(p0, m_rcLayer.top + a, p1, m_rcLayer.top + b);
            dc.fillRect(cell,
                        solidBrush(multiarray::ValueToColor(m, m_crFrom, m_crMid, m_crTo, row[k])));
        }
    }
}

// Gives the id of the curve at an offset across the layer, not a sample value. With cells 20 wide,
// offsets up to 20 give the first curve and 21 to 40 the second; past the last curve the text is
// empty.
QString CMultiArrayView::GetValueText(int pos) {
    if (m_nCellWidth <= 0)
        return {};
    int k = 1;
    if (pos > m_nCellWidth)
        k = (pos + m_nCellWidth - 1) / m_nCellWidth;
    const QStringList ids = m_table.m_strCurveIds.split(QLatin1Char('-'), Qt::SkipEmptyParts);
    if (k > ids.size())
        return {};
    return ids.at(k - 1);
}

// ---- heading ---------------------------------------------------------------------------

void CMultiArrayView::DrawHeading(DC& dc, int, int* line) {
    DrawHeadingBand(dc, line, false);
}

void CMultiArrayView::DrawPrintHeading(DC& dc, int, int* line) {
    // m_bPrintPass lets the print heading through on a device that does not itself report
    // printing.
    if (!dc.isPrinting() && !m_bPrintPass)
        return;
    DrawHeadingBand(dc, line, true);
}

void CMultiArrayView::DrawHeadingBand(DC& dc, int* line, bool print) {
    if (print)
        ClipToPrintHeading(dc);
    else
        ClipToHeading(dc);
    // A layer whose scale display holds an N in either case leaves before *line is raised, so it
    // takes up no heading line.
    if (m_pLayer->m_X_SCALE_DISPLAY.contains(QLatin1Char('N'), Qt::CaseInsensitive))
        return;
    const int oldMode = dc.setBkMode(kTransparent);
    // Scales the bar's margins and height from 96 dots per inch: at 600 it is 6, which makes the
    // bar 60 pixels high. The lower limit of 1 keeps the bar visible on coarser devices.
    const int d = std::max(1, dc.getDeviceCaps(DevCap::LogPixelsX) / 96);
    // The counter is shared with the caller. Each step moves this layer's scale line by a quarter
    // inch further down.
    ++*line;
    const int headingBottom = HeadingStripLength(dc);
    // A horizontal log gets just a frame here, so all the code after this block can count on a
    // vertical one.
    if (!IsVertical()) {
        dc.frameRect(
            Rect(headingBottom - 12, m_rcLayer.top + 2, headingBottom - 2, m_rcLayer.bottom - 2),
            solidBrush(RGB(255, 0, 0)));
        dc.setBkMode(oldMode);
        return;
    }
    const Rect bar(
        m_rcLayer.left + 2 * d, print ? m_rcLayer.bottom + 2 * d : headingBottom - 12 * d,
        m_rcLayer.right - 2 * d, print ? m_rcLayer.bottom + 12 * d : headingBottom - 2 * d);
    const int barWidth = bar.right - bar.left;
    if (barWidth > 0) {
        Mapping m = MappingNow();
        // The mapping must span the bar and not the layer, or the ramp would not end where the bar
        // does. Each pixel becomes a value and then a colour through the function the image uses,
        // so both show the same colour for a value.
        m.width = barWidth;
        for (int x = 0; x < barWidth; ++x) {
            double v;
            if (m.linear)
                v = m.left + (m.right - m.left) * x / barWidth;
            else if (!m.hasCycles || m.cycles < 1)
                break;
            else
                v = LogPixelToValue(m, x);
            dc.fillRect(Rect(bar.left + x, bar.top, bar.left + x + 1, bar.bottom),
                        solidBrush(multiarray::ValueToColor(m, m_crFrom, m_crMid, m_crTo, v)));
        }
    }
    // Title, scale values and the curve ids.
    const int hh = headingBottom;
    const int y = print ? InchesToPixels(&dc, 'y', 0.25 * *line) + m_rcLayer.bottom
                        : hh - InchesToPixels(&dc, 'y', 0.25 * *line);
    Font font;
    font.height = -InchesToPixels(&dc, 'y', 0.11);
    const Font oldFont = dc.selectFont(font);
    dc.setTextColor(kBlack);
    dc.setTextAlign(ta::Center | ta::Bottom);
    const int titleY = print ? m_rcLayer.bottom + hh - InchesToPixels(&dc, 'y', 0.5)
                             : m_rcLayer.top + InchesToPixels(&dc, 'y', 0.5);
    dc.textOut((m_rcLayer.left + m_rcLayer.right) / 2, titleY, m_pLayer->m_ID);
    const int colorMode = docx::ColorMode(m_pDoc);
    // Mode 2 forces black and mode 0 leaves it to the device, where one plane of one bit means
    // monochrome. Other modes use the layer's line colour.
    const bool mono = colorMode == 2 || (colorMode == 0 && dc.getDeviceCaps(DevCap::Planes) <= 1 &&
                                         dc.getDeviceCaps(DevCap::BitsPixel) <= 1);
    const Pen oldPen = dc.selectPen(makePen(
        ps::Solid, 2, mono ? kBlack : docx::ColorOf(int(m_pLayer->m_LINE_COLOR.GetValue(0)))));
    dc.moveTo(m_rcLayer.left, y);
    dc.lineTo(m_rcLayer.right, y);
    dc.selectPen(oldPen);
    const QString left = QString::number(m_dLeftScale, 'f', 2),
                  right = QString::number(m_dRightScale, 'f', 2);
    // Text is centred on its point, so moving it by half its width puts it flush with the layer's
    // edge: a 30 pixel text at left edge 100 is centred on 115.
    dc.textOut(m_rcLayer.left + dc.getTextExtent(left).width() / 2, y, left);
    dc.textOut(m_rcLayer.right - dc.getTextExtent(right).width() / 2, y, right);
    if (m_pGroupBuffer && m_pGroupBuffer->GetCount() > 0) {
        const int n = m_pGroupBuffer->GetCount();
        // The same whole division as in DrawImage, so the ids stand in line with their image
        // columns.
        const int column = (m_rcLayer.right - m_rcLayer.left) / n;
        Font rotated = font;
        // Tenths of a degree: at 270 degrees the text reads downwards.
        rotated.escapement = rotated.orientation = 2700;
        dc.selectFont(rotated);
        dc.setTextAlign(ta::Left | ta::Top);
        const int idY = print ? m_rcLayer.bottom + InchesToPixels(&dc, 'y', 0.35)
                              : hh - InchesToPixels(&dc, 'y', 0.35);
        for (int i = 0; i < n && column > 0 && m_rcLayer.left + i * column < m_rcLayer.right; ++i) {
            const QString id = m_pGroupBuffer->RowAt(i)->m_strCurveId;
            const int h = dc.getTextExtent(id).height();
            // Turned text extends to the left of its anchor by its height, so half of that is
            // added to centre it: in a column 40 wide, text 12 high is anchored at 26 and covers
            // 14 to 26. Subtracting the width makes each id end at idY.
            dc.textOut(m_rcLayer.left + i * column + column / 2 + h / 2,
                       idY - dc.getTextExtent(id).width(), id);
        }
    }
    dc.selectFont(oldFont);
    dc.setBkMode(oldMode);
}

// ---- commands --------------------------------------------------------------------------

void CMultiArrayView::AddContextMenuItems(std::vector<LayerMenuItem>& menu) {
    menu.push_back({kChangeColorScale, QStringLiteral("Change Color Scale")});
    CLayerView::AddContextMenuItems(menu);
}

bool CMultiArrayView::OnCommand(int id, long long extra) {
    // Reported as handled with no action, so the base class does not get it.
    if (id == 201)
        return true;
    if (id == kChangeColorScale) {
        ChangeColorScale();
        return true;
    }
    return CLayerView::OnCommand(id, extra);
}

void CMultiArrayView::ChangeColorScale() {
    DialogArgs args;
    args.db = Database();
    args.context = m_pDoc;
    // The order from, mid, to has to match the indexes read back below.
    args.in = std::array<ColorRef, 3>{m_crFrom, m_crMid, m_crTo};
    if (OpenRegisteredDialog(dialogs::kChooseColors, args) != IdOk)
        return;
    // The pointer form of any_cast gives null for another type instead of throwing, so a dialog
    // that returned nothing usable changes nothing.
    const auto* chosen = std::any_cast<std::array<ColorRef, 3>>(&args.out);
    if (!chosen)
        return;
    m_crFrom = (*chosen)[0];
    m_crMid = (*chosen)[1];
    m_crTo = (*chosen)[2];
    if (m_pGroupBuffer && m_pGroupBuffer->GetCount() > 0) {
        // The group's first row carries the colours, so just that row is changed, as an old and
        // new pair. The old copy is freed here in either case, the new one just when the commit
        // fails; after a success it must not be deleted here.
        auto* oldRow = (new CMultiArrayData())->CopyFrom(*m_pGroupBuffer->RowAt(0));
        auto* newRow = (new CMultiArrayData())->CopyFrom(*oldRow);
        newRow->m_strFromRgb.SetValue(double(m_crFrom));
        newRow->m_strToRgb.SetValue(double(m_crTo));
        newRow->m_strMidRgb.SetValue(double(m_crMid));
        newRow->m_cStatus = 'u';
        QString error;
        if (!m_pGroupBuffer->CommitChange(oldRow, newRow, &error,
                                          QStringLiteral("Change Color Scale"))) {
            if (!error.isEmpty())
                ui().messageBox(error, QStringLiteral("System Message"), mb::Ok | mb::IconError);
            delete newRow;
        }
        delete oldRow;
    }
    docx::RedrawAllViews(m_pDoc);
}

void CMultiArrayView::OnLayerDoubleClick(int, int, int) {
    CMultiArrayChannelDlg dlg;
    dlg.m_pDatabase = Database();
    dlg.m_strUWI = docx::PrimaryUwi(m_pDoc);
    dlg.m_strScaleType =
        m_pLayer->m_X_GRID_TYPE.isEmpty() ? QStringLiteral("Linear") : m_pLayer->m_X_GRID_TYPE;
    dlg.m_strGroupId = m_pLayer->m_MULTI_ID;
    dlg.m_ntCycles.SetText(m_pLayer->m_X_GRID_CYCLE.GetText());
    const int result = dlg.doModal();
    // A deletion inside the dialog matters when it was closed without OK: the layer must then let
    // go of the group it still names.
    if (result == IdOk)
        StoreGroupChoice(dlg.m_strGroupId, dlg.m_strScaleType, dlg.m_ntCycles.GetValue(0),
                         dlg.m_ntLeft.GetValue(0), dlg.m_ntRight.GetValue(0));
    else if (dlg.m_bGroupDeleted)
        DetachGroup();
}

// The layer row and the group's scales change in one transaction, and the members follow after it
// succeeds. After an error the view therefore still matches what is stored.
bool CMultiArrayView::StoreGroupChoice(const QString& groupId, const QString& scaleType,
                                       double cycles, double left, double right) {
    CDynaDatabase* db = Database();
    if (!db || !db->isOpen())
        return false;
    const QString uwi = docx::PrimaryUwi(m_pDoc);
    const auto error = RunInTransaction(*db, [&] {
        db->execute(QStringLiteral(
                        "UPDATE KV_LOG_LAYER SET X_GRID_CYCLE = ?, X_GRID_TYPE = ?, MULTI_ID = ? "
                        "WHERE PRJ_ID = ? AND LOG_CONFIG_ID = ? AND TRACK_ID = ? AND ID = ?"),
                    {cycles, scaleType, groupId, m_pLayer->m_PRJ_ID, m_pLayer->m_LOG_CONFIG_ID,
                     m_pLayer->m_TRACK_ID, m_pLayer->m_ID});
        // The values are bound by position, so the right scale comes before the left one here.
        db->execute(
            QStringLiteral("UPDATE KV_MULTICURVE_ARRAY_GROUP SET RIGHT_SCALE = ?, LEFT_SCALE = ? "
                           "WHERE UWI = ? AND GROUP_ID = ?"),
            {right, left, uwi, groupId});
    });
    if (error) {
        ui().messageBox(error->text(), QStringLiteral("System Message"), mb::Ok | mb::IconError);
        return false;
    }
    m_pLayer->m_X_GRID_CYCLE.SetValue(cycles);
    m_pLayer->m_X_GRID_TYPE = scaleType;
    m_pLayer->m_MULTI_ID = groupId;
    m_dLeftScale = left;
    m_dRightScale = right;
    // The document's data is refreshed before RefreshLayer looks up the group, so the layer binds
    // to the refreshed state.
    if (m_pDoc)
        m_pDoc->RefreshData(CMultiArrayBuffer::kUndoKind);
    RefreshLayer();
    docx::RedrawAllViews(m_pDoc);
    return true;
}

// Clears the layer's reference and leaves the group's own rows alone. With an empty id
// RefreshLayer finds no buffer, and the image is no longer drawn.
bool CMultiArrayView::DetachGroup() {
    CDynaDatabase* db = Database();
    if (!db || !db->isOpen())
        return false;
    const auto error = RunInTransaction(*db, [&] {
        db->execute(
            QStringLiteral(
                "UPDATE KV_LOG_LAYER SET MULTI_ID = '' WHERE PRJ_ID = ? AND LOG_CONFIG_ID = ? "
                "AND TRACK_ID = ? AND ID = ?"),
            {m_pLayer->m_PRJ_ID, m_pLayer->m_LOG_CONFIG_ID, m_pLayer->m_TRACK_ID, m_pLayer->m_ID});
    });
    if (error) {
        ui().messageBox(error->text(), QStringLiteral("System Message"), mb::Ok | mb::IconError);
        return false;
    }
    // These values stay, because RefreshLayer returns before reading scales when there is no
    // group. Equal ends send values to the low end of the linear mapping instead of dividing by
    // zero.
    m_dLeftScale = m_dRightScale = -1;
    m_pLayer->m_MULTI_ID.clear();
    if (m_pDoc)
        m_pDoc->RefreshData(CMultiArrayBuffer::kUndoKind);
    RefreshLayer();
    docx::RedrawAllViews(m_pDoc);
    return true;
}
