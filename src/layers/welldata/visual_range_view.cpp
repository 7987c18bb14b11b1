/*
 * Draws a well's visual ranges as arched arrows in a log track and lets the user add, move,
 * resize, turn and delete them with the mouse. RefreshLayer and ApplyVisualGroup bind the row
 * buffer of the layer's data group, which painting, hit tests and edits all read. Mouse editing
 * works only while the modeless range form is open: a press notes the point and may take hold of a
 * range, moves keep a preview rectangle with its depths, and the end of the drag goes to AddRange
 * or MoveRange. Row changes pass through Commit, while the group and line width are written
 * directly to KV_LOG_LAYER.
 */
#include "layers/welldata/visual_range_view.h"

#include "app/app_dialogs.h"
#include "app/kelvane_doc.h"
#include "app/well_cache.h"
#include "common/db_transaction.h"
#include "common/device_units.h"
#include "common/dialog_registry.h"
#include "common/dyna_database.h"
#include "common/number_text.h"
#include "common/table_serials.h"
#include "data/range_buffer.h"
#include "layers/welldata/welldata_common.h"
#include "layers/welldata/welldata_forms.h"
#include "logview/doc_access.h"
#include "logview/pane_view.h"
#include "platform/interaction.h"
#include "platform/sql_text.h"
#include "schema/log_sets.h"

#include <QGuiApplication>

#include <cmath>
#include <utility>

using namespace kv;
using namespace kv::logview;

namespace {
// IsEditToolActive compares this with the document's modeless kind, so another open modeless form
// does not turn on editing here.
constexpr int kVisualRangeKind = 41;
// Bits tested in the flags argument of the mouse handlers.
constexpr int kLeftButton = 0x0001, kControlKey = 0x0008;

// A function-local static, built on first use, so the hook is valid however early SetGroupChooser
// is called. It starts empty, and ChooseVisualGroup tests for that.
CVisualRangeView::GroupChooser& groupChooser() {
    static CVisualRangeView::GroupChooser chooser;
    return chooser;
}
} // namespace

// Hands back the previous chooser, so a caller that installs one for a while can put the old one
// back.
CVisualRangeView::GroupChooser CVisualRangeView::SetGroupChooser(GroupChooser chooser) {
    return std::exchange(groupChooser(), std::move(chooser));
}

CVisualRangeView::CVisualRangeView(CPaneView* pane, CKelvaneDoc* doc, CLogLayerSet& row)
    : CLayerView(pane, doc, row) {
    // A virtual call inside a constructor runs this class's version. The question about a missing
    // data group can therefore appear while the layer is still being built.
    RefreshLayer();
}

// Rebinds the well, its cache and the row buffer. The buffer stays null without a document or a
// cache, so every user of it has to test for that.
void CVisualRangeView::RefreshLayer() {
    CLayerView::RefreshLayer();
    m_bMenuEnabled = true;
    m_strUwi = m_pDoc ? docx::PrimaryUwi(m_pDoc) : QString();
    m_pCache = m_pDoc ? m_pDoc->GetWellCache(m_strUwi) : nullptr;
    if (m_pLayer->m_VISUAL_GROUP_ID.isEmpty()) {
        const QString text = QStringLiteral("There is no data group selected for Layer '") + m_pLayer->m_ID +
                             QStringLiteral("' in Track '") + m_pLayer->m_TRACK_ID + QStringLiteral("'\n") +
                             QStringLiteral("Would you like to choose one now?");
        if (ui().messageBox(text, QStringLiteral("Chose Data Group"), mb::YesNoCancel | mb::IconQuestion) == IdYes)
            ChooseVisualGroup();
    }
    // Read after the question above, because a yes may have changed the group ID. Row indexes
    // belong to one buffer, so the selection is dropped along with the old one.
    m_pBuffer = m_pCache ? m_pCache->GetVisualRangeBuffer(m_pLayer->m_VISUAL_GROUP_ID) : nullptr;
    m_nSelected = -1;
}

// True means m_pDoc is not null and a modeless dialog is open; Form and the code behind it rely on
// this and do not test the document again.
bool CVisualRangeView::IsEditToolActive() const {
    return m_pDoc && m_pDoc->m_pModelessDialog && m_pDoc->m_modelessKind == kVisualRangeKind;
}

// The chooser works on a copy of the group ID, so a cancelled choice leaves the layer as it was.
bool CVisualRangeView::ChooseVisualGroup() {
    QString group = m_pLayer->m_VISUAL_GROUP_ID;
    if (!groupChooser()) {
        ui().statusText(QStringLiteral("The group chooser is not available."));
        return false;
    }
    if (!groupChooser()(m_pDoc, QStringLiteral("Visual Ranges"), group))
        return false;
    return ApplyVisualGroup(group);
}

// Stores the group on the layer row and makes sure the well has a row for that group. The members
// change only after the database work has succeeded, so the screen and the table keep naming the
// same group.
bool CVisualRangeView::ApplyVisualGroup(const QString& group) {
    CDynaDatabase* db = Database();
    if (!db)
        return false;
    // Both statements share one transaction, so a failed insert does not leave the layer pointing
    // at a group the well has no row for.
    const auto error = RunInTransaction(*db, [&] {
        db->execute(QStringLiteral("UPDATE KV_LOG_LAYER SET VISUAL_GROUP_ID = ? WHERE PRJ_ID = ? AND "
                                   "LOG_CONFIG_ID = ? AND TRACK_ID = ? AND ID = ?"),
                    {group, m_pLayer->m_PRJ_ID, m_pLayer->m_LOG_CONFIG_ID, m_pLayer->m_TRACK_ID, m_pLayer->m_ID});
        // The group may already exist for this well, and then a second insert would duplicate it.
        const auto rows = db->selectTexts(
            QStringLiteral("SELECT GROUP_ID FROM KV_VISUAL_RANGE_GROUP WHERE UWI = ? AND GROUP_ID = ?"),
            {m_strUwi, group});
        if (rows.empty())
            db->execute(QStringLiteral("INSERT INTO KV_VISUAL_RANGE_GROUP(UWI, GROUP_ID) values(?, ?)"),
                        {m_strUwi, group});
    });
    if (error) {
        // The old group stays bound.
        welldata::ReportDbError(*error, error->state());
        return false;
    }
    m_pLayer->m_VISUAL_GROUP_ID = group;
    m_pBuffer = m_pCache ? m_pCache->GetVisualRangeBuffer(group) : nullptr;
    return true;
}

// Writes the width to the layer row first and changes the member only on success, so a failed
// update leaves the drawn width as it was.
bool CVisualRangeView::SetLineWidth(int width) {
    CDynaDatabase* db = Database();
    if (!db)
        return false;
    const auto error = RunInTransaction(*db, [&] {
        db->execute(QStringLiteral("UPDATE KV_LOG_LAYER SET LINE_WIDTH = ") + sqlNumber(width) +
                        QStringLiteral(" WHERE PRJ_ID = ? AND LOG_CONFIG_ID = ? AND TRACK_ID = ? AND ID = ?"),
                    {m_pLayer->m_PRJ_ID, m_pLayer->m_LOG_CONFIG_ID, m_pLayer->m_TRACK_ID, m_pLayer->m_ID});
    });
    if (error) {
        welldata::ReportDbError(*error, error->state());
        return false;
    }
    m_pLayer->m_LINE_WIDTH.SetText(QString::number(width));
    if (m_pPane)
        m_pPane->update();
    return true;
}

// Height of the arch in pixels: half the length for short ranges, capped at 7 per unit of scale.
// With s = 1 a length of 4 gives 2, a length of 14 gives 7, and anything longer stays at 7.
int CVisualRangeView::ArchAmplitude(int length, int s) {
    return std::min(7 * s, int(0.5 * s * length));
}

// Paints the rows that fall in the visible depth window. The clip region set here must be removed
// again on each way out after ClipToLayer.
void CVisualRangeView::DrawLayer(DC& dc, CPaneView*, int) {
    ResetBedState();
    // Closing the form ends editing, so the highlight must not outlive it.
    if (!IsEditToolActive())
        m_nSelected = -1;
    if (!m_bVisible || welldata::IsSystemLog(m_pDoc) || !m_pBuffer)
        return;
    ClipToLayer(dc);
    // The table's write serial is compared with the one seen at the last paint. A difference means
    // the table was written in between, and LoadWindow is then told to reload.
    const int writes = TableWriteSerial(QStringLiteral("KV_VISUAL_RANGE"));
    m_pBuffer->LoadWindow(m_dMdTop, m_dMdBottom, false, m_bReloadEveryPaint || writes != m_nSeenWrites);
    m_nSeenWrites = writes;
    // First row at or below the window top; together with the last row above the bottom it bounds
    // what is drawn.
    int first = m_pBuffer->FindByDepth(m_dMdTop, QStringLiteral(">="), 1);
    const int last = m_pBuffer->FindByDepth(m_dMdBottom, QStringLiteral("<"), 1);
    if (first < 0 && last < 0) {
        dc.selectClipRgn(nullptr);
        return;
    }
    if (last >= 0) {
        // Starts one row early, since a range that begins above the window may still reach into
        // it. With first = 4 and last = 6, rows 3 to 6 are drawn. When no row was found from the
        // window top down, only the last one above the bottom is tried.
        first = first < 0 ? last : std::max(0, first - 1);
        for (int i = first; i <= last; ++i)
            if (const CVisualRangeData* row = m_pBuffer->RowAt(i))
                DrawVisualRange(dc, *row, i == m_nSelected);
    }
    dc.selectClipRgn(nullptr);
}

// Draws one range as an arch along its depths with an arrowhead at the top. The position is stored
// in inches, measured from the left edge of a vertical track or from the bottom edge of a
// horizontal one.
void CVisualRangeView::DrawVisualRange(DC& dc, const CVisualRangeData& row, bool selected) {
    const int s = welldata::DpiScale(dc);
    const int width = s * int(std::trunc(m_pLayer->m_LINE_WIDTH.GetValue(1)));
    const ColorRef color = m_pLayer->m_FG_COLOR.IsNull() ? kBlack : docx::ColorOf(int(m_pLayer->m_FG_COLOR.GetValue(0)));
    const bool vertical = IsVertical();
    const bool increasing = row.m_strDirType.GetValue(0) > 0;
    const Rect data = m_rcLayer;
    const int posX = InchesToPixels(&dc, 'x', row.m_strPosX.GetValue(0));
    // The baseline of an increasing range is shifted by the full arch height and its arch bends
    // back, so both directions fill the same strip. In a vertical track with s = 1, left = 100 and
    // posX = 20, a decreasing range runs from 120 out to 127 and an increasing one from 127 back
    // to 120.
    int x = vertical ? data.left + posX : data.bottom - posX;
    if (increasing)
        x += vertical ? 7 * s : -7 * s;
    // Rows hold measured depths, which must be converted to the depth the view shows before they
    // can become pixels.
    const int t = DepthToPixel(docx::MdToViewDepth(m_pDoc, m_strUwi, row.m_strTopDepth.GetValue(0), 0));
    const int b = DepthToPixel(docx::MdToViewDepth(m_pDoc, m_strUwi, row.m_strBaseDepth.GetValue(0), 0));
    const int length = b - t;
    // Also protects the division by length further down.
    if (length <= 0)
        return;
    // The arch bulges from x towards the unshifted position.
    const int sign = vertical ? (increasing ? -1 : 1) : (increasing ? 1 : -1);
    // The highlight is filled before the arch is drawn, otherwise it would cover it.
    if (selected) {
        const int a = x + sign * 7 * s;
        const Rect band = vertical ? Rect(std::min(x, a), t, std::max(x, a), b) : Rect(t, std::min(x, a), b, std::max(x, a));
        dc.fillSolidRect(band, kv::RGB(200, 200, 200));
    }
    const Pen oldPen = dc.selectPen(makePen(ps::Solid, width, color));
    const Brush oldBrush = dc.selectBrush(solidBrush(color));
    const int amplitude = ArchAmplitude(length, s);
    // Half a sine wave is spread over the length, one point per pixel. A length of 90 gives steps
    // of 2 degrees, so the arch is widest 45 pixels below the top and returns to the baseline at
    // the end.
    const double stepAngle = 180.0 / length;
    double angle = 0;
    if (vertical)
        dc.moveTo(x, t);
    else
        dc.moveTo(t, x);
    for (int p = t; p <= b && angle <= 180.0; ++p, angle += stepAngle) {
        const int offset = int(amplitude * std::sin(angle * 3.1415926535 / 180.0));
        if (vertical)
            dc.lineTo(x + sign * offset, p);
        else
            dc.lineTo(p, x + sign * offset);
    }
    // A slanted triangle at the top end, closed by repeating its first point. It sits at the top
    // for both directions; only its slant is mirrored.
    std::vector<QPoint> head;
    if (vertical) {
        const int d = increasing ? 1 : -1;
        head = {{x, t - s}, {x + d * 5 * s, t + 10 * s}, {x - d * 5 * s, t + 5 * s}, {x, t - s}};
    } else {
        const int d = increasing ? -1 : 1;
        head = {{t - s, x}, {t + 10 * s, x + d * 5 * s}, {t + 5 * s, x - d * 5 * s}, {t - s, x}};
    }
    dc.polygon(head.data(), int(head.size()));
    dc.selectBrush(oldBrush);
    dc.selectPen(oldPen);
}

// The "Incr." mark takes a heading row of its own, so that the track's other
// headings stand apart from it.
void CVisualRangeView::DrawHeading(DC& dc, int flag, int* line) {
    const QString empty;
    DrawTextCell(dc, flag, line, &empty);
    if (welldata::HeadingHidden(m_pLayer->m_X_SCALE_DISPLAY))
        return;
    // The row is taken before the fit test, so the headings after it keep their places even when
    // the mark itself is left out. A hidden heading returns earlier and takes no row. Without a
    // counter the mark goes to row 0.
    const int row = line ? (*line)++ : 0;
    if (!HeadingRowsFit(dc, row, 1))
        return;
    ClipToHeading(dc);
    DrawIncrMark(dc, false, row);
}

void CVisualRangeView::DrawPrintHeading(DC& dc, int flag, int* line) {
    // Runs only for a printer or during a print pass.
    if (!dc.isPrinting() && !m_bPrintPass)
        return;
    const QString empty;
    DrawHeadingCell(dc, flag, line, &empty);
    const int row = line ? (*line)++ : 0;
    if (!HeadingRowsFit(dc, row, 1))
        return;
    ClipToPrintHeading(dc);
    DrawIncrMark(dc, true, row);
}

// Draws the word "Incr." with an arrow that points towards growing positions: to the right in a
// vertical track, upwards in a horizontal one. The print form always uses the vertical layout.
void CVisualRangeView::DrawIncrMark(DC& dc, bool print, int row) {
    const int s = welldata::DpiScale(dc);
    const bool vertical = IsVertical() || print;
    const ColorRef color = m_pLayer->m_FG_COLOR.IsNull() ? kBlack : docx::ColorOf(int(m_pLayer->m_FG_COLOR.GetValue(0)));
    Font font;
    CreateRtfLayerFont(dc, vertical ? 0 : 900, vertical ? 2700 : 0, font, -1);
    const Font oldFont = dc.selectFont(font);
    // Heading rows are a quarter inch high, so this eighth of an inch is the middle of a row. On
    // paper, row 2 puts the arrow 0.5 + 0.125 = 0.625 inch below the layer.
    const int h = InchesToPixels(&dc, vertical ? 'y' : 'x', 0.125);
    const Rect lr = m_rcLayer;
    // The row's far side, from the layer's end on paper, from the strip's
    // data edge on the screen.
    const int rowStart = InchesToPixels(&dc, vertical ? 'y' : 'x', 0.25 * row);
    const Pen oldPen = dc.selectPen(makePen(ps::Solid, s, color));
    const Brush oldBrush = dc.selectBrush(solidBrush(color));
    const int oldMode = dc.setBkMode(kTransparent);
    const ColorRef oldColor = dc.setTextColor(color);
    if (print) {
        // On paper the mark lies in the heading cell below the layer.
        const int y = lr.bottom + rowStart + h;
        const int oldAlign = dc.setTextAlign(ta::Right | ta::Top);
        dc.textOut(lr.right - 2 * h, y - dc.getTextMetrics().height / 2, QStringLiteral("Incr."));
        dc.setTextAlign(oldAlign);
        dc.moveTo(lr.right - 2 * h, y);
        dc.lineTo(lr.right, y);
        const QPoint tri[] = {{lr.right, y}, {lr.right - h, y + h / 3}, {lr.right - h, y - h / 3}};
        dc.polygon(tri, 3);
    } else if (vertical) {
        // On the screen, rows are counted back from the strip's data edge, so a higher row number
        // moves the mark further from the data.
        const int H = HeadingStripLength(dc) - rowStart;
        const int oldAlign = dc.setTextAlign(ta::Right | ta::Top);
        dc.textOut(lr.right - 2 * h, H - h - dc.getTextMetrics().height / 2, QStringLiteral("Incr."));
        dc.setTextAlign(oldAlign);
        dc.moveTo(lr.right - 2 * h, H - h);
        dc.lineTo(lr.right, H - h);
        const QPoint tri[] = {{lr.right, H - h}, {lr.right - h, H - h - h / 3}, {lr.right - h, H - h + h / 3}};
        dc.polygon(tri, 3);
    } else {
        const int H = HeadingStripLength(dc) - rowStart;
        const int oldAlign = dc.setTextAlign(ta::Center | ta::Top);
        dc.textOut(H - h, lr.bottom - h, QStringLiteral("Incr."));
        dc.setTextAlign(oldAlign);
        dc.moveTo(H - h, lr.top + 2 * h);
        dc.lineTo(H - h, lr.top);
        const QPoint tri[] = {{H - h, lr.top}, {H - h - h / 3, lr.top + h}, {H - h + h / 3, lr.top + h}};
        dc.polygon(tri, 3);
    }
    dc.setTextColor(oldColor);
    dc.setBkMode(oldMode);
    dc.selectBrush(oldBrush);
    dc.selectPen(oldPen);
    dc.selectFont(oldFont);
}

// The strip a range occupies on the screen, 10 pixels wide whatever the line width. Hit tests,
// overlap tests and cursor choice all use it, so they agree with each other. At 96 pixels per inch
// a position of 1.25 lies 120 pixels from the edge.
Rect CVisualRangeView::MarkRect(const CVisualRangeData& row) const {
    const int ppi = m_pPane ? m_pPane->logicalDpiX() : 96;
    const int pos = int(row.m_strPosX.GetValue(0) * ppi);
    const int t = DepthToPixel(docx::MdToViewDepth(m_pDoc, m_strUwi, row.m_strTopDepth.GetValue(0), 0));
    const int b = DepthToPixel(docx::MdToViewDepth(m_pDoc, m_strUwi, row.m_strBaseDepth.GetValue(0), 0));
    if (IsVertical())
        return Rect(m_rcLayer.left + pos, t, m_rcLayer.left + pos + 10, b);
    return Rect(t, m_rcLayer.bottom - pos - 10, b, m_rcLayer.bottom - pos);
}

// Returns the buffer index of the first range under the point, or -1. The index holds only until
// the buffer changes.
int CVisualRangeView::HitTestRange(int x, int y) const {
    if (!m_pBuffer)
        return -1;
    for (int i = 0; i < std::max(0, m_pBuffer->GetCount()); ++i) {
        const CVisualRangeData* row = m_pBuffer->RowAt(i);
        if (row && MarkRect(*row).contains(x, y))
            return i;
    }
    return -1;
}

// Tells whether the candidate would cover another range. A range being moved passes its own index
// as the exception, since it may overlap its old place; a new range passes -1 to be tested against
// all.
bool CVisualRangeView::OverlapsMark(const Rect& candidate, int except) const {
    if (!m_pBuffer)
        return false;
    for (int i = 0; i < std::max(0, m_pBuffer->GetCount()); ++i) {
        const CVisualRangeData* row = m_pBuffer->RowAt(i);
        if (i != except && row && !MarkRect(*row).intersected(candidate.normalized()).isEmpty())
            return true;
    }
    return false;
}

// Takes over both rows: a null oldRow means an addition, a null newRow a deletion. oldRow is freed
// here in every case, newRow only when the change fails, so callers must not touch either
// afterwards. The caller must already have checked m_pBuffer.
bool CVisualRangeView::Commit(CVisualRangeData* oldRow, CVisualRangeData* newRow, const QString& label,
                              const QString& caption) {
    QString error;
    const bool ok = m_pBuffer->CommitChange(oldRow, newRow, &error, label, false);
    if (!ok) {
        if (!error.isEmpty())
            ui().messageBox(error, caption, mb::Ok | mb::IconError);
        delete newRow;
    }
    delete oldRow;
    if (ok)
        docx::RedrawAllViews(m_pDoc);
    return ok;
}

// Builds a row from two depths in either order and the press point. It returns false without a
// change when the range has no height or would cover another one.
bool CVisualRangeView::AddRange(double a, double b, int pressX, int pressY, int direction) {
    if (!m_pBuffer)
        return false;
    // Depths are kept to two decimals, and the equality test follows the rounding: 1200.001 and
    // 1200.004 both become 1200.00 and add nothing.
    const double top = std::round(std::min(a, b) * 100.0) / 100.0;
    const double base = std::round(std::max(a, b) * 100.0) / 100.0;
    if (top == base)
        return false;
    const int ppi = m_pPane ? m_pPane->logicalDpiX() : 96;
    auto* row = new CVisualRangeData();
    row->m_cStatus = CBufferDataObject::kAdded;
    row->m_strTopDepth = CNumberText(top, 2);
    row->m_strBaseDepth = CNumberText(base, 2);
    row->m_strDirType = CNumberText(direction > 0 ? 1 : 0, 0);
    const double posX = IsVertical() ? double(pressX - m_rcLayer.left) / ppi
                                     : double(m_rcLayer.bottom - pressY - 10) / ppi;
    row->m_strPosX = CNumberText(posX, 2);
    row->m_strUWI = m_strUwi;
    row->m_strGroupId.SetText(m_pLayer->m_VISUAL_GROUP_ID);
    if (OverlapsMark(MarkRect(*row), -1)) {
        delete row;
        return false;
    }
    const QString label = QStringLiteral("Add Visual Range Data [") + row->m_strTopDepth.GetText() +
                          QLatin1Char('-') + row->m_strBaseDepth.GetText() + QLatin1Char(']');
    return Commit(nullptr, row, label, QStringLiteral("Update Visual Range Data Error"));
}

// Gives a range new depths and a new position across the track; a resize comes through here as
// well, with only one depth changed.
bool CVisualRangeView::MoveRange(int index, const Rect& trackedIn) {
    if (!m_pBuffer || index < 0 || index >= m_pBuffer->GetCount() || !m_pDoc)
        return false;
    const Rect tracked = trackedIn.normalized();
    const CVisualRangeData* cur = m_pBuffer->RowAt(index);
    // Works on two copies, so the buffer's own row stays untouched until Commit, and a refused
    // move only has to free them.
    auto* oldRow = (new CVisualRangeData())->CopyFrom(*cur);
    auto* newRow = (new CVisualRangeData())->CopyFrom(*cur);
    oldRow->m_cStatus = newRow->m_cStatus = CBufferDataObject::kUpdated;
    const bool vertical = IsVertical();
    const double step = docx::AccuracyStep(m_pDoc);
    // A drag on the log gives the depths it showed; a rectangle alone gives its pixels'.
    const bool held = m_bHoverDepths;
    // The flag serves one call only. If it stayed set, a later call with just a rectangle would
    // take the depths of an old drag.
    m_bHoverDepths = false;
    const double top = held ? m_dHoverTop : m_pDoc->PixelToDepth(vertical ? tracked.top : tracked.left, step);
    const double base = held ? m_dHoverBase : m_pDoc->PixelToDepth(vertical ? tracked.bottom : tracked.right, step);
    newRow->m_strTopDepth = CNumberText(std::round(top * 100) / 100, 2);
    newRow->m_strBaseDepth = CNumberText(std::round(base * 100) / 100, 2);
    const int ppi = m_pPane ? m_pPane->logicalDpiX() : 96;
    newRow->m_strPosX = CNumberText(vertical ? double(tracked.left - m_rcLayer.left) / ppi
                                             : double(m_rcLayer.bottom - tracked.bottom) / ppi,
                                    2);
    if (OverlapsMark(MarkRect(*newRow), index)) {
        delete oldRow;
        delete newRow;
        return false;
    }
    const QString label = QStringLiteral("Moving Data [") + oldRow->m_strTopDepth.GetText() + QLatin1Char('-') +
                          oldRow->m_strBaseDepth.GetText() + QLatin1Char(']');
    return Commit(oldRow, newRow, label, label);
}

// Passes a copy marked as deleted and no new row, which is how Commit tells a deletion from an
// update.
bool CVisualRangeView::DeleteRange(int index) {
    if (!m_pBuffer || index < 0 || index >= m_pBuffer->GetCount())
        return false;
    auto* oldRow = (new CVisualRangeData())->CopyFrom(*m_pBuffer->RowAt(index));
    oldRow->m_cStatus = CBufferDataObject::kDeleted;
    const QString label = QStringLiteral("Delete Data [") + oldRow->m_strTopDepth.GetText() + QLatin1Char('-') +
                          oldRow->m_strBaseDepth.GetText() + QLatin1Char(']');
    return Commit(oldRow, nullptr, label, label);
}

// Changes only the direction field, 1 for increasing and 0 for decreasing; DrawVisualRange treats
// any value above 0 as increasing.
bool CVisualRangeView::SetEnergyDirection(int index, bool increasing) {
    if (!m_pBuffer || index < 0 || index >= m_pBuffer->GetCount())
        return false;
    const CVisualRangeData* cur = m_pBuffer->RowAt(index);
    auto* oldRow = (new CVisualRangeData())->CopyFrom(*cur);
    auto* newRow = (new CVisualRangeData())->CopyFrom(*cur);
    oldRow->m_cStatus = newRow->m_cStatus = CBufferDataObject::kUpdated;
    newRow->m_strDirType = CNumberText(increasing ? 1 : 0, 0);
    const QString label = QStringLiteral("Changing Energy Direction [") + cur->m_strTopDepth.GetText() +
                          QLatin1Char('-') + cur->m_strBaseDepth.GetText() + QLatin1Char(']');
    return Commit(oldRow, newRow, label, label);
}

void CVisualRangeView::AddContextMenuItems(std::vector<LayerMenuItem>& menu) {
    if (!IsEditToolActive())
        return;
    const double w = m_pLayer->m_LINE_WIDTH.GetValue(0);
    menu.push_back({211, QStringLiteral("Increasing"), false, {}});
    menu.push_back({212, QStringLiteral("Decreasing"), false, {}});
    menu.push_back({213, QStringLiteral("Delete"), false, {}});
    menu.push_back({});
    LayerMenuItem popup{0, QStringLiteral("Line Width"), false, {}};
    // Exactly one width is ticked: a missing width or one below 2 counts as thin, 2 as medium,
    // anything above as thick.
    popup.children = {{214, QStringLiteral("Thin"), m_pLayer->m_LINE_WIDTH.IsNull() || w < 2, {}},
                      {215, QStringLiteral("Med."), !m_pLayer->m_LINE_WIDTH.IsNull() && w == 2, {}},
                      {216, QStringLiteral("Thick"), w > 2, {}}};
    menu.push_back(std::move(popup));
}

// Selects the range under the pointer before the menu opens, so the user sees which one the
// commands will act on. A click beside the ranges clears the selection.
bool CVisualRangeView::ShowContextMenu(int flags, int x, int y) {
    if (IsEditToolActive()) {
        // The form goes to the clicked range.
        if (CVisualRangeDlg* form = Form())
            form->ShowRangeAt(FormatFixed(DepthAt(x, y), 2));
        m_nSelected = HitTestRange(x, y);
        if (m_pPane)
            m_pPane->update();
    }
    return CLayerView::ShowContextMenu(flags, x, y);
}

bool CVisualRangeView::OnCommand(int id, long long extra) {
    // Tests again at the point where the menu was opened, because the pointer has since moved to
    // the menu item.
    const int hit = HitTestRange(m_ptMenu.x(), m_ptMenu.y());
    auto followed = [this] {
        if (CVisualRangeDlg* form = Form())
            form->ShowRangeAt(m_pDoc->m_cursorDepth.GetText());
    };
    switch (id) {
    case 211: case 212:
        if (hit >= 0)
            SetEnergyDirection(hit, id == 211);
        followed();
        break;
    case 213:
        if (hit >= 0)
            DeleteRange(hit);
        followed();
        break;
    case 214: case 215: case 216:
        // Menu IDs 214 to 216 become widths 1 to 3; renumbering them would change the stored
        // width.
        SetLineWidth(id - 213);
        break;
    default:
        break;
    }
    // The base class sees each command too, but this layer's own IDs count as handled even when no
    // range was hit.
    return CLayerView::OnCommand(id, extra) || (id >= 211 && id <= 216);
}

// Opens the range form for the layer's well and group, starting at the document's cursor depth.
void CVisualRangeView::OnLayerDoubleClick(int, int, int) {
    if (!CanEdit(false))
        return;
    DialogArgs args;
    args.db = Database();
    args.uwi = m_strUwi;
    args.key = m_pLayer->m_VISUAL_GROUP_ID;
    args.context = m_pDoc;
    if (m_pDoc)
        args.in = m_pDoc->m_cursorDepth.GetText();
    OpenRegisteredDialog(kv::dialogs::kVisualRange, args);
}

// Null when the form is closed or the open dialog is of another type, so callers must test it.
CVisualRangeDlg* CVisualRangeView::Form() const {
    return IsEditToolActive() ? dynamic_cast<CVisualRangeDlg*>(m_pDoc->m_pModelessDialog.data()) : nullptr;
}

// Only the coordinate along the depth axis matters: y in a vertical track, x in a horizontal one.
double CVisualRangeView::DepthAt(int x, int y) const {
    return m_pDoc ? m_pDoc->PixelToDepth(IsVertical() ? y : x, docx::AccuracyStep(m_pDoc)) : 0.0;
}

// Picks the cursor for the first range whose depths include the point, wherever the point lies
// across the track. With arm set it also notes which end is being resized.
Qt::CursorShape CVisualRangeView::SetTrackCursor(int x, int y, bool arm) {
    if (!IsEditToolActive() || m_bDragging || !m_pBuffer)
        return Qt::ArrowCursor;
    const bool vertical = IsVertical();
    const int along = vertical ? y : x;
    for (int i = 0; i < m_pBuffer->GetCount(); ++i) {
        const CVisualRangeData* row = m_pBuffer->RowAt(i);
        if (!row)
            continue;
        const Rect mark = MarkRect(*row);
        const int t = vertical ? mark.top : mark.left, b = vertical ? mark.bottom : mark.right;
        if (along < t || along > b)
            continue;
        const Qt::CursorShape sizing = vertical ? Qt::SizeVerCursor : Qt::SizeHorCursor;
        // The 7 pixels at either end resize, the rest moves. For a mark from 100 to 150, 100 to
        // 107 takes the top and 143 to 150 the base. The top is tested first, so it wins on a mark
        // too short for both zones.
        if (along - t <= 7) {
            if (arm)
                m_bResizeTop = true;
            return sizing;
        }
        if (b - along <= 7) {
            if (arm)
                m_bResizeBase = true;
            return sizing;
        }
        return Qt::SizeAllCursor;
    }
    return Qt::ArrowCursor;
}

// Sets a cursor only while Ctrl is held or a drag is running; false leaves the choice to the
// caller. During a drag the shape follows the armed end, not whatever lies under the pointer.
bool CVisualRangeView::OnLayerSetCursor() {
    if (!m_pPane || !IsEditToolActive() || m_ptMouse.x() < 0)
        return false;
    if (!(QGuiApplication::keyboardModifiers() & Qt::ControlModifier) && !m_bDragging)
        return false;
    const Qt::CursorShape shape =
        m_bDragging ? (m_bResizeTop || m_bResizeBase ? (IsVertical() ? Qt::SizeVerCursor : Qt::SizeHorCursor)
                                                     : Qt::SizeAllCursor)
                    : SetTrackCursor(m_ptMouse.x(), m_ptMouse.y(), false);
    m_pPane->setCursor(shape);
    return true;
}

bool CVisualRangeView::OnLayerLButtonDown(int flags, int x, int y) {
    if (!IsEditToolActive())
        return false;
    // Each press starts from a clean state, so nothing left from an earlier drag can steer this
    // one.
    m_nSelected = -1;
    m_bDragging = m_bResizeTop = m_bResizeBase = false;
    m_ptPress = m_ptMouse = QPoint(x, y);
    m_dPressDepth = DepthAt(x, y);
    // With Ctrl the press takes hold of an existing range; without it, the drag draws a new one.
    if (flags & kControlKey) {
        m_nSelected = HitTestRange(x, y);
        if (m_nSelected < 0) {
            // Anywhere along a range's depths across the track takes it too.
            const int along = IsVertical() ? y : x;
            for (int i = 0; m_pBuffer && i < m_pBuffer->GetCount() && m_nSelected < 0; ++i)
                if (const CVisualRangeData* row = m_pBuffer->RowAt(i)) {
                    const Rect mark = MarkRect(*row);
                    if (along >= (IsVertical() ? mark.top : mark.left) && along <= (IsVertical() ? mark.bottom : mark.right))
                        m_nSelected = i;
                }
        }
        // Must come before m_bDragging is set: SetTrackCursor returns at once during a drag, and
        // no end would be armed for resizing.
        SetTrackCursor(x, y, true);
        m_bDragging = m_nSelected >= 0;
    }
    if (m_pPane)
        m_pPane->update();
    // The pane goes on tracking the press: the drag ends in OnLayerDragSelect.
    return false;
}

void CVisualRangeView::OnLayerMouseMove(int flags, int x, int y) {
    if ((flags & kControlKey) && !(flags & kLeftButton))
        SetTrackCursor(x, y, false);
    m_ptMouse = QPoint(x, y);
    if ((flags & kLeftButton) && IsEditToolActive())
        UpdateHoverInfo();
}

// Works out the depths the drag stands for now and shows them as the selection rectangle. The
// depths are also kept in members, so MoveRange can store them without going back through whole
// pixels.
void CVisualRangeView::UpdateHoverInfo() {
    if (!IsEditToolActive() || !m_pPane || m_ptMouse.x() < 0)
        return;
    const bool vertical = IsVertical();
    const double now = DepthAt(m_ptMouse.x(), m_ptMouse.y());
    double top = m_dPressDepth, base = now;
    int across = vertical ? m_ptPress.x() : m_ptPress.y();
    if (m_bDragging) {
        // The index is tested before the buffer is used, since RefreshLayer can reset the
        // selection to -1 in the middle of a drag.
        const CVisualRangeData* row = m_nSelected >= 0 && m_nSelected < m_pBuffer->GetCount()
                                          ? m_pBuffer->RowAt(m_nSelected)
                                          : nullptr;
        if (!row)
            return;
        top = row->m_strTopDepth.GetValue(0);
        base = row->m_strBaseDepth.GetValue(0);
        if (m_bResizeTop)
            top = now;
        else if (m_bResizeBase)
            base = now;
        else {
            // A move shifts both ends by the distance from the press depth. A range of 1200 to
            // 1210 pressed at 1204 and now at 1207 becomes 1203 to 1213.
            top += now - m_dPressDepth;
            base += now - m_dPressDepth;
        }
        across = vertical ? m_ptMouse.x() : m_ptMouse.y();
    }
    // A resized end may be pulled past the other one. Dragging the top of 1200 to 1210 down to
    // 1215 gives 1210 to 1215.
    m_dHoverTop = std::min(top, base);
    m_dHoverBase = std::max(top, base);
    const int a = DepthToPixel(docx::MdToViewDepth(m_pDoc, m_strUwi, m_dHoverTop, 0));
    const int b = DepthToPixel(docx::MdToViewDepth(m_pDoc, m_strUwi, m_dHoverBase, 0));
    const Rect r = vertical ? Rect(across, a, across + 10, b) : Rect(a, across - 10, b, across);
    m_pPane->SetSelectionRect(r);
    DrawSelectionMarker(true);
}

// Leaves the drag flags and the selected index alone, because OnLayerDragSelect still needs them.
bool CVisualRangeView::OnLayerLButtonUp(int, int, int) {
    if (!IsEditToolActive())
        return false;
    BlitLayerBitmap();
    if (m_pPane)
        m_pPane->setCursor(Qt::ArrowCursor);
    return false;
}

void CVisualRangeView::OnLayerClick(int, int, int) {
    // A click without a drag adds nothing; the Ctrl selection is dropped.
    m_bDragging = m_bResizeTop = m_bResizeBase = false;
}

// Ends a drag by turning the preview into a stored change. Without the form nothing is stored,
// since the direction of a new range comes from it.
void CVisualRangeView::OnLayerDragSelect(int, int x, int y) {
    CVisualRangeDlg* form = Form();
    if (!form || !m_pPane)
        return;
    m_ptMouse = QPoint(x, y);
    // Run once more for the release point, so the rectangle and the kept depths match where the
    // button was let go.
    UpdateHoverInfo();
    Rect candidate = m_pPane->SelectionRect().normalized();
    BlitLayerBitmap();
    m_pPane->SetSelectionRect(Rect());
    // The drag state is copied before it is cleared, so each early return below leaves the layer
    // ready for the next press.
    const bool dragging = m_bDragging;
    const int index = m_nSelected;
    m_bDragging = m_bResizeTop = m_bResizeBase = false;
    if (candidate.isEmpty())
        return;
    // A moved range is not tested against itself, otherwise a short move would be refused.
    if (OverlapsMark(candidate, dragging ? index : -1)) {
        docx::RedrawAllViews(m_pDoc);
        return;
    }
    if (dragging) {
        // Tells MoveRange to use the depths from UpdateHoverInfo instead of the rectangle's
        // pixels.
        m_bHoverDepths = true;
        MoveRange(index, candidate);
    } else {
        AddRange(m_dPressDepth, DepthAt(x, y), m_ptPress.x(), m_ptPress.y(), form->Direction());
        docx::RefreshData(m_pDoc, 0x10018000);
    }
    form->ShowRangeAt(m_pDoc->m_cursorDepth.GetText());
    docx::RedrawAllViews(m_pDoc);
}

bool CVisualRangeView::ShowLayerHelp() {
    return m_pPane && m_pPane->ShowHelpTopic(QStringLiteral("Chapter Eight-Lithology Layers.htm#pppp"));
}
