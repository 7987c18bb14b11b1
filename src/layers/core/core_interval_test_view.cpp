/*
 * Draws the layer's core interval tests as frames with number labels and turns mouse work into
 * changes of the stored tests. RefreshLayer binds the test buffer of the layer's well; DrawLayer
 * loads the rows in sight, and the label pass and the mouse work then use those rows. Editing
 * needs the modeless tool, which OpenTool creates and registers with the document; without it
 * presses are not taken and the menu gains no items. Drags end in an onFinished callback that
 * writes or deletes. A locked test takes its depths from Rido Stark samples by ID, so the samples
 * are loaded before such tests are drawn or made.
 */
#include "layers/core/core_interval_test_view.h"

#include "app/kelvane_doc.h"
#include "app/well_cache.h"
#include "data/core_test_buffer.h"
#include "data/rido_stark_buffer.h"
#include "layers/core/core_common.h"
#include "layers/core/core_interval_test_dlg.h"
#include "layers/core/core_test_common.h"
#include "layers/core/core_tool.h"
#include "layers/core/rido_stark_calc.h"
#include "common/number_text.h"
#include "logview/doc_access.h"
#include "logview/pane_view.h"
#include "platform/interaction.h"
#include "platform/profile.h"
#include "schema/log_sets.h"

#include <algorithm>
#include <cmath>
#include <memory>

using namespace kv;
using namespace kv::logview;

namespace {
// Ignores letter case, so a test typed with "ds1" still finds the sample "DS1".
bool SameId(const QString& a, const QString& b) {
    return a.compare(b, Qt::CaseInsensitive) == 0;
}
} // namespace

CCoreIntervalTestView::CCoreIntervalTestView(CPaneView* pane, CKelvaneDoc* doc, CLogLayerSet& row)
    : CLayerView(pane, doc, row) {
    // Virtual calls from the base constructor do not reach this class, so the layer's own refresh
    // is called here, by its qualified name.
    CCoreIntervalTestView::RefreshLayer();
}

CCoreIntervalTestView::~CCoreIntervalTestView() {
    // The tool edits through this view: it goes with it.
    if (m_pDoc && m_pDoc->m_pModelessOwnerView == this)
        m_pDoc->CloseModelessDialog();
}

void CCoreIntervalTestView::RefreshLayer() {
    CLayerView::RefreshLayer();
    // Each step depends on the one before: without a document there is no well cache, without a
    // cache no buffer, and m_bHasData is then false. Drawing and editing test m_pBuffer for this
    // reason.
    m_strUwi = core::LayerWellUwi(*m_pLayer, m_pDoc);
    m_pWellCache = m_pDoc ? m_pDoc->GetWellCache(m_strUwi) : nullptr;
    m_pBuffer = m_pWellCache ? m_pWellCache->GetCoreIntervalTestBuffer(m_pLayer->m_ID) : nullptr;
    m_bHasData = m_pBuffer != nullptr;
    m_tracker.m_pDoc = m_pDoc;
    // Both trackers get the same look: m_tracker drags out new tests, m_bandTracker the band to
    // delete.
    for (CRectTrackerBase* t : {static_cast<CRectTrackerBase*>(&m_tracker), &m_bandTracker}) {
        t->m_nStyle = CRectTrackerBase::solidLine | CRectTrackerBase::resizeInside;
        t->m_nHandleSize = 8;
        t->m_sizeMin = QPoint(1, 1);
    }
}

CRidoStarkDataBuffer* CCoreIntervalTestView::RidoStarkBuffer() const {
    return m_pWellCache ? m_pWellCache->GetRidoStarkDataBuffer() : nullptr;
}

// Null when no tool of this kind is open, and also when the open one is of another class.
// Callbacks ask again when a drag ends instead of keeping the pointer.
CCoreIntervalTestDlg* CCoreIntervalTestView::Tool() const {
    return dynamic_cast<CCoreIntervalTestDlg*>(core::ToolOfKind(m_pDoc, kToolKind));
}

// ---- Drawing ----------------------------------------------------------------------

bool CCoreIntervalTestView::TestDepths(const CCoreTestData& t, double* top, double* base) const {
    // A free test carries its depths itself. A locked one needs both of its samples; if one is
    // missing the answer is false, and `top` or `base` may then be half filled, so callers drop
    // the test.
    if (t.m_strTopId.isEmpty()) {
        *top = t.m_strTopDepth.GetValue(0.0);
        *base = t.m_strBaseDepth.GetValue(0.0);
        return true;
    }
    const CRidoStarkDataBuffer* samples = RidoStarkBuffer();
    if (!samples)
        return false;
    bool haveTop = false, haveBase = false;
    // When several samples match, the last one wins.
    for (int i = 0; i < samples->GetCount(); ++i) {
        const CRidoStarkData* s = samples->RowAt(i);
        if (!s)
            continue;
        if (SameId(s->m_strDsId, t.m_strTopId)) {
            *top = s->m_strTopDepth.GetValue(0.0);
            haveTop = true;
        }
        // A second test and not an "else": one sample can be both top and base, as in the tests
        // that FillRidoStarkIntervals makes.
        if (SameId(s->m_strDsId, t.m_strBaseId)) {
            *base = s->m_strBaseDepth.GetValue(0.0);
            haveBase = true;
        }
    }
    return haveTop && haveBase;
}

void CCoreIntervalTestView::DrawLayer(DC& dc, CPaneView*, int) {
    ResetBedState();
    if (!m_bVisible || core::IsSystemLog(m_pDoc) || !m_pBuffer)
        return;
    // Loading comes before the loop because it can replace the rows, and a row pointer taken
    // earlier would not outlast it. The samples are loaded here too, since TestDepths looks up the
    // IDs of locked tests in them.
    m_pBuffer->LoadWindow(m_dMdTop, m_dMdBottom, true, false);
    if (CRidoStarkDataBuffer* samples = RidoStarkBuffer())
        samples->LoadWindow(m_dMdTop, m_dMdBottom, true, true);
    ClipToLayer(dc);
    for (int i = 0; i < m_pBuffer->GetCount(); ++i) {
        const CCoreTestData* t = m_pBuffer->RowAt(i);
        if (!t)
            continue;
        DrawTest(dc, *t);
        // Keeps the highest test number met so far; WriteNewTest raises it as well.
        m_dHighest = std::max(m_dHighest, t->m_strTestId.GetValue(0.0));
    }
    // The clip is lifted again so that it does not cut what is drawn next on this device.
    dc.selectClipRgn(nullptr);
}

// A test that has no depths, has no height in pixels or lies outside the layer is left out.
void CCoreIntervalTestView::DrawTest(DC& dc, const CCoreTestData& t) {
    double top = 0.0, base = 0.0;
    if (!TestDepths(t, &top, &base))
        return;
    // At the depth the log shows (TVD, SSL), as the core and its plugs beside it.
    const Rect bar(m_rcLayer.left, DepthToPixel(ToDisplayDepth(top, 0)), m_rcLayer.right,
                   DepthToPixel(ToDisplayDepth(base, 0)));
    // Not normalised: a test whose top lies below its base draws nothing.
    if (bar.top >= bar.bottom || bar.intersected(m_rcLayer).isEmpty())
        return;
    const bool locked = !t.m_strTopId.isEmpty();
    const bool printing = dc.isPrinting() || m_bPrintPass;
    // On the screen the kind not being edited is grey.
    const bool other = !printing && locked != core::LockToRidoStark();
    // A frame of the bar's colour inside its blue edge, not a fill: the core
    // photo and the other layers under the test stay in sight.
    const int q = core::DeviceQ(dc);
    dc.frameRect(bar, solidBrush(RGB(0, 0, 255)));
    core::FrameInside(dc, bar, 1, 3 * q, other ? RGB(100, 100, 100) : RGB(255, 100, 100));
}

// Does not load again but uses the rows that DrawLayer read. It repeats the bar and the checks of
// DrawTest, so that a label appears only where a frame was drawn; a change to one belongs in the
// other.
void CCoreIntervalTestView::DrawLayerLabels(DC& dc) {
    m_labelBoxes.clear();
    if (!m_bVisible || core::IsSystemLog(m_pDoc) || !m_pBuffer)
        return;
    ClipToLayer(dc);
    for (int i = 0; i < m_pBuffer->GetCount(); ++i) {
        const CCoreTestData* t = m_pBuffer->RowAt(i);
        double top = 0.0, base = 0.0;
        if (!t || !TestDepths(*t, &top, &base))
            continue;
        const Rect bar(m_rcLayer.left, DepthToPixel(ToDisplayDepth(top, 0)), m_rcLayer.right,
                       DepthToPixel(ToDisplayDepth(base, 0)));
        if (bar.top >= bar.bottom || bar.intersected(m_rcLayer).isEmpty())
            continue;
        // The boxes are collected anew on each paint, in row order, with tests that are not drawn
        // left out.
        m_labelBoxes.push_back(
            core::DrawGenCatLabel(*this, dc, t->m_strTestId.GetText(), bar, true));
    }
    dc.selectClipRgn(nullptr);
}

void CCoreIntervalTestView::DrawHeading(DC& dc, int flag, int* line) {
    DrawTextCell(dc, flag, line, nullptr);
}

// On the screen this draws nothing; DrawHeading serves there.
void CCoreIntervalTestView::DrawPrintHeading(DC& dc, int flag, int* line) {
    if (dc.isPrinting() || m_bPrintPass)
        DrawHeadingCell(dc, flag, line, nullptr);
}

bool CCoreIntervalTestView::ShowLayerHelp() {
    return m_pPane && m_pPane->ShowHelpTopic(QStringLiteral("Chapter Eight-Lithology Layers.htm#ad"));
}

// ---- The tool and the mouse -------------------------------------------------------

void CCoreIntervalTestView::OpenTool(int x, int y) {
    // An open tool is only brought forward: it keeps its test and typing, and the click selects
    // nothing.
    if (CCoreIntervalTestDlg* tool = Tool()) {
        core::PresentToolWindow(tool);
        return;
    }
    // Another tool may hold the document's place. If it does not give way, this one is not opened.
    if (m_pDoc && !m_pDoc->MakeWayForTool())
        return;
    auto* tool = new CCoreIntervalTestDlg(core::ToolOwner());
    // The buffers and IDs must be in place before SelectTestAt below, which finds nothing without
    // them.
    tool->m_pBuffer = m_pBuffer;
    tool->m_pRidoStark = RidoStarkBuffer();
    tool->m_pDoc = m_pDoc;
    tool->m_strLayerId = m_pLayer->m_ID;
    tool->m_strUwi = m_strUwi;
    tool->create();
    // The pixel is turned into the depth the log shows and then into the stored depth, the reverse
    // of what drawing does.
    const double depth = ConvertDepth(docx::PixelToDepth(m_pDoc, y, 0.001), 0);
    if (CCoreTestData* t = tool->SelectTestAt(depth, true))
        tool->ShowTest(t);
    else // a new test starts where the user clicked
        tool->StartAt(std::round(depth * 100.0) / 100.0);
    // From here on Tool() can find the window, and the owner given here lets the destructor close
    // it together with the view.
    if (m_pDoc)
        m_pDoc->SetModelessDialog(tool, kToolKind, this);
    core::PresentToolWindow(tool);
    m_ptLast = QPoint(x, y);
}

void CCoreIntervalTestView::OnLayerDoubleClick(int, int x, int y) {
    OpenTool(x, y);
}

// While the tool is open the release is taken as well, as the press was.
bool CCoreIntervalTestView::OnLayerLButtonUp(int, int, int) {
    return Tool() != nullptr;
}

// Without the tool the press is left to others. With it, the press first selects and may then
// start a drag, depending on what lies under it.
bool CCoreIntervalTestView::OnLayerLButtonDown(int flags, int x, int y) {
    CCoreIntervalTestDlg* tool = Tool();
    if (!tool)
        return false;
    m_ptLast = QPoint(x, y);
    // A press on a test selects it, of either kind: "LockDS" chooses the
    // kind a drag makes, not which tests the user may look at.
    bool asked = false;
    const CCoreIntervalTestDlg::Pick pick =
        tool->SelectAtDepth(ConvertDepth(docx::PixelToDepth(m_pDoc, y, 0.001), 0), &asked);
    // The user keeps the typing, or the press went to the question.
    if (pick == CCoreIntervalTestDlg::Pick::Kept || asked)
        return true;
    // Shift starts the delete band even on top of a test. A plain press adds only where no test
    // was found, so a press on a test just shows it.
    if (flags & kShiftKey)
        DeleteTestsInBand(x, y);
    else if (pick == CCoreIntervalTestDlg::Pick::Nothing)
        AddTest(x, y);
    return true;
}

// Takes over `row`: it is deleted here if no number can be had or the commit fails, so callers
// must not touch it afterwards. Callers set only the depths and sample IDs; the rest is filled in
// here.
bool CCoreIntervalTestView::WriteNewTest(CCoreTestData* row) {
    QString error;
    // The next number comes from the database and not from m_dHighest, which knows only the rows
    // that were painted or added.
    const int next = core::NextStoredTestId(docx::Database(m_pDoc), m_strUwi, m_pLayer->m_ID, false, &error);
    if (next < 0) {
        delete row;
        core::ShowCommitError(error);
        return false;
    }
    m_dHighest = std::max(m_dHighest, double(next));
    row->m_strSinglePoint = QStringLiteral("n");
    row->m_strTestId.SetValue(next);
    row->m_strTestType = m_pLayer->m_ID;
    row->m_strUWI = m_strUwi;
    row->m_cStatus = CBufferDataObject::kAdded;
    // Read before the commit, after which the row is no longer this method's to read.
    const double base = row->m_strBaseDepth.GetValue(0.0);
    if (!m_pBuffer->CommitChange(nullptr, row, &error, QStringLiteral("Add Core Interval Test"))) {
        delete row;
        core::ShowCommitError(error);
        return false;
    }
    docx::RedrawAllViews(m_pDoc);
    // The new test is looked up at its base, which both searches count as inside, so the tool then
    // holds it and Save updates it.
    if (CCoreIntervalTestDlg* tool = Tool())
        if (CCoreTestData* t = tool->SelectTestAt(base))
            tool->ShowTest(t);
    return true;
}

void CCoreIntervalTestView::AddTest(int x, int y) {
    // One drag at a time: while a tracker is active a press starts nothing.
    if (!m_pBuffer || !m_pPane || m_pPane->ActiveTracker())
        return;
    if (core::LockToRidoStark()) {
        AddLockedTest(x, y);
        return;
    }
    // The callback is set before tracking starts, because the row can only be made once the drag
    // has ended.
    m_tracker.onFinished = [this](bool changed) {
        if (!changed)
            return;
        // A band dragged upward gives the same test as one dragged downward, since top and bottom
        // are put in order here.
        const Rect r = m_tracker.m_rect.normalized();
        const double top = ConvertDepth(docx::PixelToDepth(m_pDoc, r.top, 0.001), 0);
        const double base = ConvertDepth(docx::PixelToDepth(m_pDoc, r.bottom, 0.001), 0);
        // A press without movement gives equal depths and adds nothing.
        if (top == base)
            return;
        auto* row = new CCoreTestData();
        row->m_strTopDepth.SetValue(top);
        row->m_strBaseDepth.SetValue(base);
        WriteNewTest(row);
    };
    m_tracker.m_rectFixed = m_rcLayer; // the band starts across the layer
    m_tracker.TrackRubberBand(m_pPane, m_rcLayer.left, y, true);
}

// Gives the first sample that holds the depth, both ends included. Where 100–101 and 101–102 meet,
// a depth of 101 goes to the one that comes first in the buffer.
const CRidoStarkData* CCoreIntervalTestView::RidoStarkDepthAt(double depth, int* index) const {
    const CRidoStarkDataBuffer* samples = RidoStarkBuffer();
    if (!samples)
        return nullptr;
    for (int i = 0; i < samples->GetCount(); ++i) {
        const CRidoStarkData* s = samples->RowAt(i);
        if (s && s->m_strTopDepth.GetValue(0.0) <= depth && depth <= s->m_strBaseDepth.GetValue(0.0)) {
            if (index)
                *index = i;
            return s;
        }
    }
    return nullptr;
}

void CCoreIntervalTestView::AddLockedTest(int, int y) {
    // The samples in sight are loaded before the search. A press where there is no sample starts
    // no drag.
    if (CRidoStarkDataBuffer* samples = RidoStarkBuffer())
        samples->LoadWindow(m_dMdTop, m_dMdBottom, true, true);
    const CRidoStarkData* start = RidoStarkDepthAt(ConvertDepth(docx::PixelToDepth(m_pDoc, y, 0.001), 0));
    if (!start)
        return;
    // The sample is held by its key: every paint of the drag reads the
    // samples again, and a colleague's sample above moves every position.
    SampleKey held{start->m_strDsId, start->m_strTopDepth.GetValue(0.0), start->m_strBaseDepth.GetValue(0.0)};
    // `held` is captured by value, since this method has long returned when the drag ends.
    m_tracker.onFinished = [this, held](bool changed) {
        if (!changed)
            return;
        int first = -1;
        const CRidoStarkData* a = FindSample(held, &first);
        if (!a) {
            ui().messageBox(QStringLiteral("Another user has deleted the Rido Stark interval %1 (%2 – %3) or changed "
                                           "its ID or depths while you dragged. No test is added.")
                                .arg(held.id, FormatFixed(held.top, 2), FormatFixed(held.base, 2)),
                            QStringLiteral("System Verification"), mb::Ok | mb::IconInformation);
            docx::RedrawAllViews(m_pDoc);
            return;
        }
        int second = -1;
        // The end as dragged: a band dragged upward ends above its start.
        const CRidoStarkData* b = RidoStarkDepthAt(
            ConvertDepth(docx::PixelToDepth(m_pDoc, m_tracker.m_rect.bottom, 0.001), 0), &second);
        // A drag that ends where no sample lies, or that touches a sample with a reserved ID at
        // either end, adds nothing.
        if (!b || core::IsReservedSampleId(a->m_strDsId) || core::IsReservedSampleId(b->m_strDsId))
            return;
        // Upward: the upper sample gives the top and its ID, the lower one the base.
        const CRidoStarkData* upper = second >= first ? a : b;
        const CRidoStarkData* lower = second >= first ? b : a;
        // The test takes the full extent of its end samples and not the dragged pixels: from a
        // sample at 100–101 to one at 104–105 it runs from 100 to 105. Buffer positions decide
        // which is upper: a drag from position 4 to position 2 takes its top from 2 and its base
        // from 4. Start and end in one sample give a test of just that sample.
        const double top = upper->m_strTopDepth.GetValue(0.0), base = lower->m_strBaseDepth.GetValue(0.0);
        if (top == base)
            return;
        auto* row = new CCoreTestData();
        row->m_strTopDepth.SetValue(top);
        row->m_strBaseDepth.SetValue(base);
        row->m_strTopId = upper->m_strDsId;
        row->m_strBaseId = lower->m_strDsId;
        WriteNewTest(row);
    };
    m_tracker.m_rectFixed = m_rcLayer; // the band starts across the layer
    // The band starts at the top of the sample and not at the pressed pixel.
    m_tracker.TrackRubberBand(m_pPane, m_rcLayer.left, DepthToPixel(ToDisplayDepth(held.top, 0)), true);
}

const CRidoStarkData* CCoreIntervalTestView::FindSample(const SampleKey& key, int* index) const {
    const CRidoStarkDataBuffer* samples = RidoStarkBuffer();
    for (int i = 0; samples && i < samples->GetCount(); ++i) {
        const CRidoStarkData* s = samples->RowAt(i);
        // Compared exactly, unlike SameId: an ID that changed only in letter case, or a depth that
        // moved at all, counts as another sample, and the drag then adds nothing.
        if (s && s->m_strDsId == key.id && s->m_strTopDepth.GetValue(0.0) == key.top &&
            s->m_strBaseDepth.GetValue(0.0) == key.base) {
            if (index)
                *index = i;
            return s;
        }
    }
    return nullptr;
}

void CCoreIntervalTestView::DeleteTestsInBand(int x, int y) {
    if (!m_pPane || m_pPane->ActiveTracker())
        return;
    m_bandTracker.m_rect = Rect(x, y, x, y);
    // The tool is looked up when the drag ends, as it may have closed meanwhile; without it
    // nothing is deleted.
    m_bandTracker.onFinished = [this](bool changed) {
        CCoreIntervalTestDlg* tool = Tool();
        if (changed && tool) {
            const Rect r = m_bandTracker.m_rect;
            // The depths in the question follow the document's accuracy, while the search below
            // uses the fine step of 0.001.
            const double step = docx::AccuracyStep(m_pDoc);
            const QString question = QStringLiteral("Do you wish to delete all Core Interval Tests between ") +
                                     QString::number(docx::PixelToDepth(m_pDoc, r.top, step), 'f', 2) +
                                     QStringLiteral(" and ") +
                                     QString::number(docx::PixelToDepth(m_pDoc, r.bottom, step), 'f', 2) +
                                     QLatin1Char('?');
            // The tests are found one by one as the tool's current one:
            // typing held is offered before it goes.
            if (ui().messageBox(question, QStringLiteral("Delete Core Interval Tests"),
                                mb::YesNo) == IdYes &&
                tool->MayDropTyping()) {
                const Rect n = r.normalized();
                // Walks the band pixel by pixel, from its upper to its lower edge, so a band from
                // pixel 300 to 320 is searched at 21 depths. A deleted test is not found again on
                // the next pixel, because each step searches the buffer afresh. Only the kind that
                // "LockDS" chooses is found, since `anyKind` is not passed.
                for (int row = n.top; row <= n.bottom; ++row)
                    if (CCoreTestData* t = tool->SelectTestAt(
                            ConvertDepth(docx::PixelToDepth(m_pDoc, row, 0.001), 0)))
                        tool->DeleteTest(t);
            }
        }
        docx::RedrawAllViews(m_pDoc);
    };
    m_bandTracker.TrackRubberBand(m_pPane, x, y, true);
}

// ---- Menu and commands -------------------------------------------------------------

bool CCoreIntervalTestView::ShowContextMenu(int flags, int x, int y) {
    // The test under the pointer is selected before the menu is built, so that the tool shows what
    // the menu commands act on.
    if (CCoreIntervalTestDlg* tool = Tool()) {
        tool->activateWindow();
        if (tool->SelectAtDepth(ConvertDepth(docx::PixelToDepth(m_pDoc, y, 0.001), 0)) ==
            CCoreIntervalTestDlg::Pick::Kept)
            return true; // the user keeps the test and its typing: no menu
        tool->EnableFieldsForKind();
    }
    return CLayerView::ShowContextMenu(flags, x, y);
}

void CCoreIntervalTestView::AddContextMenuItems(std::vector<LayerMenuItem>& menu) {
    // The commands work through the tool, so they are offered only while it is open.
    if (!Tool())
        return;
    menu.push_back({IdLock, QStringLiteral("Lock to Rido Stark Intervals"), core::LockToRidoStark(), {}});
    menu.push_back({IdDelete, QStringLiteral("Delete"), false, {}});
    menu.push_back({IdFill, QStringLiteral("Fill Rido Stark Intervals"), false, {}});
    menu.push_back({IdRenumber, QStringLiteral("Renumber Intervals"), false, {}});
}

bool CCoreIntervalTestView::OnCommand(int id, long long extra) {
    if (id == 201)
        return true;
    if (CCoreIntervalTestDlg* tool = Tool()) {
        switch (id) {
        case IdLock:
            // Turns the setting over: the stored 1 becomes 0 and the other way round. It changes
            // before the typing is offered, so it stays changed even if the user then answers
            // Cancel.
            profile().writeInt(QStringLiteral("General"), QStringLiteral("LockDS"), core::LockToRidoStark() ? 0 : 1);
            if (m_pPane)
                m_pPane->update();
            // After the switch the test at the cursor is looked up again, in the newly chosen kind
            // only. If typing is kept, the tool holds on to its test.
            if (tool->MayDropTyping())
                if (CCoreTestData* t =
                        tool->SelectTestAt(ConvertDepth(docx::CursorDepth(m_pDoc), 0)))
                    tool->ShowTest(t);
            tool->EnableFieldsForKind();
            break;
        case IdDelete: DeleteTestAtMenuPoint(); break;
        case IdFill: FillRidoStarkIntervals(); break;
        case IdRenumber: RenumberIntervals(); break;
        default: break;
        }
    }
    // The commands handled above also go on to the base class, whose answer is returned.
    return CLayerView::OnCommand(id, extra);
}

// Searches again at the menu's point instead of using the tool's held test, so the row passed on
// comes straight from the buffer.
void CCoreIntervalTestView::DeleteTestAtMenuPoint() {
    CCoreIntervalTestDlg* tool = Tool();
    if (!tool)
        return;
    tool->activateWindow();
    // The test the menu's press selected, of either kind.
    if (CCoreTestData* t = tool->SelectTestAt(
            ConvertDepth(docx::PixelToDepth(m_pDoc, m_ptMenu.y(), 0.001), 0), true))
        tool->DeleteTest(t);
    docx::RedrawAllViews(m_pDoc);
}

// Replaces the stored tests with one locked test for each loaded sample whose ID is not reserved,
// as one undoable change. False means that nothing was replaced: a buffer was lacking, the user
// kept the typing, or the database failed.
bool CCoreIntervalTestView::FillRidoStarkIntervals() {
    CRidoStarkDataBuffer* samples = RidoStarkBuffer();
    CCoreTestTableBuffer* table = m_pWellCache ? m_pWellCache->GetCoreTestTableBuffer() : nullptr;
    if (!samples || !table)
        return false;
    // The tests are replaced: typing held for one is offered first.
    if (CCoreIntervalTestDlg* tool = Tool(); tool && !tool->MayDropTyping())
        return false;
    table->m_strTestType = m_pLayer->m_ID;
    samples->LoadWindow(m_dMdTop, m_dMdBottom, true, true);
    // The state before the change is read from the database and not from the layer's buffer, which
    // holds what was loaded for painting. The read can throw, so it is done before the new set is
    // built.
    std::unique_ptr<CCoreTestTableData> old;
    try {
        old.reset(core::StoredCoreTests(docx::Database(m_pDoc), m_strUwi));
    } catch (const DbError& e) {
        core::ShowCommitError(e.text());
        return false;
    }
    old->m_strTestType = m_pLayer->m_ID;
    old->m_cStatus = CBufferDataObject::kAdded;
    auto fresh = std::make_unique<CCoreTestTableData>();
    fresh->m_strUWI = m_strUwi;
    fresh->m_strTestType = m_pLayer->m_ID;
    fresh->m_cStatus = CBufferDataObject::kAdded;
    // Counts only the samples that are used: with a reserved one between two others, the tests are
    // numbered 1 and 2 without a gap.
    int number = 1;
    for (int i = 0; i < samples->GetCount(); ++i) {
        const CRidoStarkData* s = samples->RowAt(i);
        if (!s || core::IsReservedSampleId(s->m_strDsId))
            continue;
        auto* t = new CCoreTestData();
        // Top and base name the same sample, so the test spans exactly that sample.
        t->m_strTopId = t->m_strBaseId = s->m_strDsId;
        t->m_strSinglePoint = QStringLiteral("n");
        t->m_strTestId.SetValue(number++);
        t->m_strTestType = m_pLayer->m_ID;
        t->m_strUWI = m_strUwi;
        t->m_strTopDepth = s->m_strTopDepth;
        t->m_strBaseDepth = s->m_strBaseDepth;
        t->m_cStatus = CBufferDataObject::kAdded;
        fresh->m_tests.push_back(t);
    }
    QString error;
    if (!table->CommitChange(old.get(), fresh.get(), &error, QStringLiteral("Fill Core Test Interval [DS]"))) {
        core::ShowCommitError(error);
        return false;
    }
    // Let go only after a successful commit; on failure the early return lets the unique_ptr free
    // the set.
    fresh.release();
    docx::RefreshData(m_pDoc, CCoreTestBuffer::kUndoKind);
    FindToolTestAgain();
    return true;
}

// The order matters: the rows are read again first, and only then does the tool look for its test
// among them.
void CCoreIntervalTestView::FindToolTestAgain() {
    // The numbers the tool's test was stored under are gone: it is found
    // again in the rows read now, so that its Save updates that row.
    if (m_pBuffer)
        m_pBuffer->Reload();
    if (CCoreIntervalTestDlg* tool = Tool())
        tool->FindCurrentAgain();
}

bool CCoreIntervalTestView::RenumberIntervals() {
    // The numbers are about to change, so typing is settled first; Cancel stops the renumbering
    // before the database is touched.
    if (CCoreIntervalTestDlg* tool = Tool(); tool && !tool->MayDropTyping())
        return false;
    QString error;
    const bool ok = core::RenumberCoreTests(docx::Database(m_pDoc), m_strUwi, m_pLayer->m_ID, false, &error);
    if (!ok)
        ui().messageBox(error, QString(), mb::Ok | mb::IconError);
    // Bound and loaded again after success and failure alike.
    if (m_pWellCache)
        m_pBuffer = m_pWellCache->GetCoreIntervalTestBuffer(m_pLayer->m_ID);
    // Runs after a failure too, so that the tool holds a row from the buffer just read.
    FindToolTestAgain();
    docx::RedrawAllViews(m_pDoc);
    return ok;
}
