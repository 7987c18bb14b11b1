/*
 * Draws the core point tests of one layer and lets the mouse add, pick and delete them.
 * RefreshLayer borrows the layer's buffer from the well cache, DrawLayer loads the rows of the
 * visible depth range, and the label pass and the hit tests walk the rows then held. Stored depths
 * go through ToDisplayDepth on their way to the screen, and depths taken from the screen go
 * through ConvertDepth before they are stored. Picking and deleting by the marker need the tool
 * dialog open, because FindPointTestAt answers -1 without it.
 */
#include "layers/core/core_point_test_view.h"

#include "app/kelvane_doc.h"
#include "app/well_cache.h"
#include "common/device_units.h"
#include "data/core_test_buffer.h"
#include "layers/core/core_common.h"
#include "layers/core/core_tool.h"
#include "layers/core/core_point_test_dlg.h"
#include "layers/core/core_test_common.h"
#include "logview/doc_access.h"
#include "logview/pane_view.h"
#include "platform/interaction.h"
#include "schema/log_sets.h"

#include <algorithm>
#include <cmath>
#include <memory>

using namespace kv;
using namespace kv::logview;

namespace {
// Also the reach of FindPointTestAt and TestOnRow, so the square drawn and the area that answers a
// click change together.
constexpr int kMarker = 10; // the marker square's side, screen pixels
} // namespace

CCorePointTestView::CCorePointTestView(CPaneView* pane, CKelvaneDoc* doc, CLogLayerSet& row)
    : CLayerView(pane, doc, row) {
    CCorePointTestView::RefreshLayer();
}

// The tool holds this view's buffer as a raw pointer, so it is closed with the view; a tool that
// belongs to another view stays open.
CCorePointTestView::~CCorePointTestView() {
    if (m_pDoc && m_pDoc->m_pModelessOwnerView == this)
        m_pDoc->CloseModelessDialog();
}

// Goes from well to cache to buffer, each step giving null when the one before it is missing. With
// a null buffer the drawing, the hit tests and AddPointTest all return early. The view does not
// own the buffer and never deletes it.
void CCorePointTestView::RefreshLayer() {
    CLayerView::RefreshLayer();
    m_strUwi = core::LayerWellUwi(*m_pLayer, m_pDoc);
    m_pWellCache = m_pDoc ? m_pDoc->GetWellCache(m_strUwi) : nullptr;
    m_pBuffer = m_pWellCache ? m_pWellCache->GetCorePointTestBuffer(m_pLayer->m_ID) : nullptr;
    m_bHasData = m_pBuffer != nullptr;
    m_bandTracker.m_nStyle = CRectTrackerBase::solidLine | CRectTrackerBase::resizeInside;
    m_bandTracker.m_nHandleSize = 8;
    m_bandTracker.m_sizeMin = QPoint(1, 1);
}

// Null when no tool of this kind is open; the callers use that as the test for whether the tool is
// there.
CCorePointTestDlg* CCorePointTestView::Tool() const {
    return dynamic_cast<CCorePointTestDlg*>(core::ToolOfKind(m_pDoc, kToolKind));
}

// ---- Drawing -------------------------------------------------------------------------

QString CCorePointTestView::DepthLabel(const QString& storedText, double depth, bool metric) {
    if (metric)
        return storedText;
    // Feet are split on the decimal text: the digits after the point are read as a whole number
    // and divided by 1e10. 1234.5 becomes "1234.5000000000", so the whole part is 1234, the
    // fraction 5000000000 / 1e10 = 0.5, and the label 1234' 6.00". A whole number of feet gets no
    // inches.
    const QString text = QString::number(depth, 'f', 10);
    const qsizetype point = text.indexOf(QLatin1Char('.'));
    const QString whole = point < 0 ? text : text.left(point);
    const double fraction = point < 0 ? 0.0 : text.mid(point + 1).toDouble() / 1e10;
    QString label = whole + QStringLiteral("' ");
    if (fraction != 0.0)
        label += QString::number(fraction * 12.0, 'f', 2) + QLatin1Char('"');
    return label;
}

void CCorePointTestView::DrawLayer(DC& dc, CPaneView*, int) {
    ResetBedState();
    // Cleared before the early return, so a hidden layer keeps no label rectangles from an earlier
    // paint.
    m_drawnLabels.clear();
    if (!m_bVisible || core::IsSystemLog(m_pDoc) || !m_pBuffer)
        return;
    // Reading may replace the buffer's rows, so a row pointer must not be kept across a paint.
    m_pBuffer->LoadWindow(m_dMdTop, m_dMdBottom, true, false);
    ClipToLayer(dc);
    for (int i = 0; i < m_pBuffer->GetCount(); ++i) {
        const CCoreTestData* t = m_pBuffer->RowAt(i);
        if (!t)
            continue;
        DrawPointTest(dc, *t);
        m_dHighest = std::max(m_dHighest, t->m_strTestId.GetValue(0.0));
    }
    dc.selectClipRgn(nullptr);
}

// Loads nothing itself: it relies on DrawLayer having read the visible range into the buffer.
void CCorePointTestView::DrawLayerLabels(DC& dc) {
    if (!m_bVisible || core::IsSystemLog(m_pDoc) || !m_pBuffer)
        return;
    ClipToLayer(dc);
    for (int i = 0; i < m_pBuffer->GetCount(); ++i)
        if (const CCoreTestData* t = m_pBuffer->RowAt(i))
            DrawPointTestLabel(dc, *t);
    dc.selectClipRgn(nullptr);
}

void CCorePointTestView::DrawPointTest(DC& dc, const CCoreTestData& t) {
    const int y = DepthToPixel(ToDisplayDepth(t.m_strTopDepth.GetValue(0.0), 0));
    const int left = m_rcLayer.left, right = m_rcLayer.right;
    Pen old = dc.selectPen(makePen(ps::Solid, 2, RGB(0, 0, 255)));
    dc.moveTo(left, y);
    dc.lineTo(right, y);
    // The marker is a mouse target, so it is left off paper. Its two diagonals cross the square
    // that stands on the left end of the line, the same square FindPointTestAt checks.
    if (!dc.isPrinting() && !m_bPrintPass) {
        dc.selectPen(makePen(ps::Solid, 1, RGB(255, 0, 0)));
        dc.moveTo(left, y);
        dc.lineTo(left + kMarker, y - kMarker);
        dc.moveTo(left, y - kMarker);
        dc.lineTo(left + kMarker, y);
    }
    // `old` is the pen from before the blue one; the blue pen handed back by the second selectPen
    // is not needed.
    dc.selectPen(old);
}

void CCorePointTestView::DrawPointTestLabel(DC& dc, const CCoreTestData& t) {
    const int y = DepthToPixel(ToDisplayDepth(t.m_strTopDepth.GetValue(0.0), 0));
    const int left = m_rcLayer.left, right = m_rcLayer.right;
    // Scales the font, the gap beside the marker and the box height for the device drawn on.
    const int q = core::DeviceQ(dc);
    const QString label = DepthLabel(t.m_strTopDepth.GetText(), t.m_strTopDepth.GetValue(0.0),
                                     docx::IsMetric(m_pDoc)) +
                          QStringLiteral(" \n- ") + t.m_strTestType;
    const Font oldFont =
        dc.selectFont(CreateLogFont(10 * q, 5 * q, 0, 0, 400, false, false, QStringLiteral("Arial")));
    const ColorRef oldColor = dc.setTextColor(kBlack);
    Rect box(left + kMarker * q, y - 15 * q, right, y);
    // CalcRect only measures and changes the rectangle it is given, so it works on a copy and
    // `box` keeps its full width.
    Rect measured = box;
    dc.drawText(label, measured, dt::CalcRect);
    // The label stands on its test's line: with y = 500 and a measured height of 22 it fills rows
    // 478 to 500.
    box.top = y - measured.height();
    // On a light ground of its own at its depth, beside the labels written
    // there before it (a plug's value).
    Rect ground = box;
    ground.right = std::min(right, box.left + measured.width() + 2);
    // The text and its white ground move by the same amount, and the ground is recorded after the
    // move, where it is really drawn.
    const int moved = TakeLabelRoomAcross(dc, ground);
    box.offset(moved, 0);
    ground.offset(moved, 0);
    dc.fillSolidRect(ground, kWhite);
    const int oldMode = dc.setBkMode(kTransparent);
    dc.drawText(label, box, dt::WordBreak);
    m_drawnLabels.push_back(ground);
    dc.setBkMode(oldMode);
    dc.setTextColor(oldColor);
    dc.selectFont(oldFont);
}

void CCorePointTestView::DrawHeading(DC& dc, int flag, int* line) {
    DrawTextCell(dc, flag, line, nullptr);
}

void CCorePointTestView::DrawPrintHeading(DC& dc, int flag, int* line) {
    if (dc.isPrinting() || m_bPrintPass)
        DrawHeadingCell(dc, flag, line, nullptr);
}

bool CCorePointTestView::ShowLayerHelp() {
    return m_pPane && m_pPane->ShowHelpTopic(QStringLiteral("Chapter Eight-Lithology Layers.htm#ab"));
}

// ---- The tool and the mouse ----------------------------------------------------------

void CCorePointTestView::OpenTool(int x, int y) {
    // The document may refuse to give up its present tool, and then nothing is opened.
    if (m_pDoc && !m_pDoc->MakeWayForTool())
        return;
    auto* tool = new CCorePointTestDlg(core::ToolOwner());
    tool->m_pDoc = m_pDoc;
    tool->m_strLayerId = m_pLayer->m_ID;
    tool->m_strUwi = m_strUwi;
    tool->m_pBuffer = m_pBuffer;
    if (m_pBuffer)
        m_pBuffer->LoadWindow(m_dMdTop, m_dMdBottom, true, false);
    // On a test's line (its marker's height about it) the dialog shows that
    // test; anywhere else a new test at the clicked depth, so that Save never
    // moves a test the user did not pick.
    const int i = TestOnRow(y);
    // Rounded to hundredths: 1234.5678 gives 123456.78, rounded to 123457, hence 1234.57. This
    // depth is set before create(), while a test found on the row is shown after it, because
    // ShowPointTest writes to the field.
    if (i < 0)
        tool->m_dDepth =
            std::round(ConvertDepth(docx::PixelToDepth(m_pDoc, y, 0.01), 0) * 100.0) / 100.0;
    tool->create();
    if (i >= 0)
        tool->ShowPointTest(m_pBuffer->RowAt(i));
    // Registering this view as the owner is what lets the destructor close the tool.
    if (m_pDoc)
        m_pDoc->SetModelessDialog(tool, kToolKind, this);
    core::PresentToolWindow(tool);
    m_ptLast = QPoint(x, y);
}

// The first double click opens the tool and stores nothing; with the tool open, a double click
// adds a test.
void CCorePointTestView::OnLayerDoubleClick(int, int x, int y) {
    if (CCorePointTestDlg* tool = Tool()) {
        core::PresentToolWindow(tool);
        AddPointTest(x, y);
        return;
    }
    OpenTool(x, y);
}

// The depth comes from the document's cursor, not from y; y serves only to find the new test's
// marker afterwards. True means the test was stored, even if the marker was not found.
bool CCorePointTestView::AddPointTest(int, int y) {
    CCorePointTestDlg* tool = Tool();
    if (!tool || !m_pBuffer)
        return false;
    QString error;
    const int next = core::NextStoredTestId(docx::Database(m_pDoc), m_strUwi, m_pLayer->m_ID, true, &error);
    if (next < 0) {
        core::ShowCommitError(error);
        return false;
    }
    m_dHighest = std::max(m_dHighest, double(next));
    auto* row = new CCoreTestData();
    // The cursor's depth is the shown one (TVD, SSL); the test keeps its MD.
    row->m_strTopDepth.SetValue(ConvertDepth(docx::CursorDepth(m_pDoc), 0));
    if (!docx::IsMetric(m_pDoc)) {
        // Feet keep the cursor depth's full precision (inches are not hundredths).
        row->m_strTopDepth.SetDecimals(10);
        row->m_strTopDepth.SetValue(
            ConvertDepth(m_pDoc->m_snappedDepth.GetValue(docx::CursorDepth(m_pDoc)), 0));
    }
    row->m_strSinglePoint = QStringLiteral("y");
    row->m_strTestId.SetValue(next);
    row->m_strTestType = m_pLayer->m_ID;
    row->m_strUWI = m_strUwi;
    row->m_cStatus = CBufferDataObject::kAdded;
    // The buffer keeps `row` if the commit succeeds; on failure it is still ours to delete.
    if (!m_pBuffer->CommitChange(nullptr, row, &error, QStringLiteral("Add Core Point Test"))) {
        delete row;
        core::ShowCommitError(error);
        return false;
    }
    // y - 1 because a marker ends just above its line: for a line at 300 the square holds rows 290
    // to 299, so row 300 itself would miss.
    const int i = FindPointTestAt(m_rcLayer.left, y - 1);
    if (i >= 0)
        tool->ShowPointTest(m_pBuffer->RowAt(i));
    if (m_pPane)
        m_pPane->update();
    return true;
}

int CCorePointTestView::TestOnRow(int y) const {
    if (!m_pBuffer)
        return -1;
    // Starting at 11 lets a distance of exactly 10 still count. Of two lines equally near, the
    // first in the buffer wins, since only a smaller distance replaces it.
    int best = -1, bestDistance = kMarker + 1;
    for (int i = 0; i < m_pBuffer->GetCount(); ++i) {
        const CCoreTestData* t = m_pBuffer->RowAt(i);
        if (!t)
            continue;
        const int distance =
            std::abs(DepthToPixel(ToDisplayDepth(t->m_strTopDepth.GetValue(0.0), 0)) - y);
        if (distance < bestDistance) {
            best = i;
            bestDistance = distance;
        }
    }
    return best;
}

// More than a lookup: it brings the tool to the front, whether or not a test is hit. Where markers
// overlap, the first in buffer order is returned.
int CCorePointTestView::FindPointTestAt(int x, int y) {
    CCorePointTestDlg* tool = Tool();
    if (!tool || !m_pBuffer)
        return -1;
    tool->activateWindow();
    const int left = m_rcLayer.left;
    for (int i = 0; i < m_pBuffer->GetCount(); ++i) {
        const CCoreTestData* t = m_pBuffer->RowAt(i);
        if (!t)
            continue;
        const int line = DepthToPixel(ToDisplayDepth(t->m_strTopDepth.GetValue(0.0), 0));
        if (left <= x && x < left + kMarker && line - kMarker <= y && y < line)
            return i;
    }
    return -1;
}

// Shift starts a delete band wherever it is pressed in the layer. A plain click is taken only on a
// marker; elsewhere false leaves it unhandled.
bool CCorePointTestView::OnLayerLButtonDown(int flags, int x, int y) {
    CCorePointTestDlg* tool = Tool();
    if (!tool)
        return false;
    if (flags & kShiftKey) {
        DeletePointTestsInBand(x, y);
        return true;
    }
    const int i = FindPointTestAt(x, y);
    if (i < 0)
        return false;
    tool->ShowPointTest(m_pBuffer->RowAt(i));
    return true;
}

bool CCorePointTestView::DeletePointTestAt(int x, int y) {
    const int i = FindPointTestAt(x, y);
    if (i < 0)
        return false;
    // Copied before the commit, because the row itself belongs to the buffer.
    std::unique_ptr<CCoreTestData> old(core::CopyOfTest(*m_pBuffer->RowAt(i), CBufferDataObject::kDeleted));
    // Whichever test the tool shows is let go first, so that a later Save cannot try to update a
    // deleted one.
    if (CCorePointTestDlg* tool = Tool())
        tool->ForgetCurrent();
    QString error;
    if (!m_pBuffer->CommitChange(old.get(), nullptr, &error, QStringLiteral("Delete Core Point Test"))) {
        core::ShowCommitError(error);
        return false;
    }
    if (m_pPane)
        m_pPane->update();
    return true;
}

void CCorePointTestView::DeletePointTestsInBand(int x, int y) {
    if (!m_pPane || m_pPane->ActiveTracker())
        return;
    m_bandTracker.m_rect = Rect(x, y, x, y);
    // Runs when the drag ends, after this method has returned. The tracker is a member, so the
    // callback does not outlive the view it captures.
    m_bandTracker.onFinished = [this](bool changed) {
        if (changed) {
            const Rect r = m_bandTracker.m_rect;
            const double step = docx::AccuracyStep(m_pDoc);
            const QString question = QStringLiteral("Do you wish to delete all Core Point Tests between ") +
                                     QString::number(docx::PixelToDepth(m_pDoc, r.top, step), 'f', 2) +
                                     QStringLiteral(" and ") +
                                     QString::number(docx::PixelToDepth(m_pDoc, r.bottom, step), 'f', 2) +
                                     QLatin1Char('?');
            if (ui().messageBox(question, QStringLiteral("Delete Core Point Tests"), mb::YesNo) == IdYes) {
                // An upward drag leaves top below bottom; without normalizing, the loop would not
                // run.
                const Rect n = r.normalized();
                // Asks for a marker on each pixel row, at 5 pixels from the left and so inside the
                // 10-pixel square, whatever x the band had. A test goes at the first row that
                // meets its marker, and the following rows can then find one whose marker lay
                // behind it. Each test is a separate commit.
                for (int row = n.top; row <= n.bottom; ++row)
                    DeletePointTestAt(m_rcLayer.left + 5, row);
            }
        }
        docx::RedrawAllViews(m_pDoc);
    };
    m_bandTracker.TrackRubberBand(m_pPane, x, y, true);
}

// ---- Menu and commands ------------------------------------------------------------

bool CCorePointTestView::ShowContextMenu(int flags, int x, int y) {
    // With the tool open, a right click on a marker first makes that test the one shown, and then
    // the menu opens.
    if (CCorePointTestDlg* tool = Tool()) {
        tool->activateWindow();
        const int i = FindPointTestAt(x, y);
        if (i >= 0)
            tool->ShowPointTest(m_pBuffer->RowAt(i));
    }
    return CLayerView::ShowContextMenu(flags, x, y);
}

void CCorePointTestView::AddContextMenuItems(std::vector<LayerMenuItem>& menu) {
    menu.push_back({IdRenumber, QStringLiteral("Renumber Tests"), false, {}});
    // Offered only with the tool open, since DeletePointTestAt finds nothing without it.
    if (Tool())
        menu.push_back({IdDelete, QStringLiteral("Delete"), false, {}});
}

bool CCorePointTestView::OnCommand(int id, long long extra) {
    switch (id) {
    // Ends here without reaching the base class; the two commands below still go on to it after
    // their work.
    case 201: return true;
    case IdRenumber: RenumberTests(); break;
    case IdDelete: DeletePointTestAt(m_ptMenu.x(), m_ptMenu.y()); break;
    default: break;
    }
    return CLayerView::OnCommand(id, extra);
}

bool CCorePointTestView::RenumberTests() {
    QString error;
    const bool ok = core::RenumberCoreTests(docx::Database(m_pDoc), m_strUwi, m_pLayer->m_ID, true, &error);
    if (!ok)
        ui().messageBox(error, QString(), mb::Ok | mb::IconError);
    // The numbering is done in the database, so the rows in the buffer are out of date. The buffer
    // must be reloaded before FindCurrentAgain, which searches its rows by depth.
    if (m_pWellCache)
        m_pBuffer = m_pWellCache->GetCorePointTestBuffer(m_pLayer->m_ID);
    if (m_pBuffer)
        m_pBuffer->Reload();
    // The numbers the tool's test was stored under are gone: found again.
    if (CCorePointTestDlg* tool = Tool())
        tool->FindCurrentAgain();
    docx::RedrawAllViews(m_pDoc);
    // The labels show depths, not numbers: say what the numbering did.
    if (ok) {
        // Counted after the reload. arg(n) fills both %1 places, and the layer id then takes %2.
        const int n = m_pBuffer ? m_pBuffer->GetCount() : 0;
        ui().messageBox(n > 1    ? QStringLiteral("The %1 tests of \"%2\" are numbered 1 to %1 by depth.")
                                       .arg(n)
                                       .arg(m_pLayer->m_ID)
                        : n == 1 ? QStringLiteral("The one test of \"%1\" is numbered 1.").arg(m_pLayer->m_ID)
                                 : QStringLiteral("\"%1\" holds no tests to number.").arg(m_pLayer->m_ID),
                        QStringLiteral("Renumber Tests"), mb::Ok | mb::IconInformation);
    }
    return ok;
}
