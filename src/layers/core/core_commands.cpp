// The core photo layer's popup menu, its commands and the opening of the
// Core Graphics tool.
#include "app/app_dialogs.h"
#include "app/kelvane_doc.h"
#include "app/pane_rebuilds.h"
#include "common/dialog_registry.h"
#include "common/dyna_database.h"
#include "data/core_analysis_buffer.h"
#include "layers/core/core_analysis_dlg.h"
#include "layers/core/core_analysis_view.h"
#include "layers/core/core_common.h"
#include "layers/core/core_tool.h"
#include "logview/doc_access.h"
#include "logview/pane_view.h"
#include "platform/db_error.h"
#include "platform/interaction.h"
#include "platform/profile.h"
#include "platform/sql_text.h"
#include "schema/log_sets.h"

#include <cmath>
#include <optional>
#include <memory>

using namespace kv;
using namespace kv::logview;

namespace {
// Profile section that holds the popup menu's on/off settings; ToggleProfile reads and writes
// under it.
const QString kGeneral = QStringLiteral("General");

void ShowCommitError(const QString& error) {
    ui().messageBox(error, QStringLiteral("System Message"), mb::Ok | mb::IconInformation);
}

// `def` stands in for a key that was not stored yet, so it must be the state the user sees before
// the first toggle: with 1 the first call writes 0, with 0 it writes 1. Any stored value other
// than 0 counts as on and becomes 0.
void ToggleProfile(const QString& key, int def) {
    profile().writeInt(kGeneral, key, profile().readInt(kGeneral, key, def) == 0 ? 1 : 0);
}

// The cached core's own copy to commit against.
CCoreAnalysisData* CopyOf(const CCoreAnalysisData& c) {
    // The caller owns the returned copy. The status is set on its own line, so that the copy
    // starts with the source's status whatever CopyFrom does with it.
    auto* copy = (new CCoreAnalysisData())->CopyFrom(c);
    copy->m_cStatus = c.m_cStatus;
    return copy;
}
// Core photos > Toggle Magnify View: the magnifier's track shown or hidden.
const kv::PaneRebuild kMagnifyToggledRebuild("Core photos > Toggle Magnify View", true, [](CKelvaneDoc& doc) {
    // The shown tracks have changed by now, so their widths are summed again before the layout is
    // calculated from them.
    doc.SumTrackWidths();
    doc.RecalcLogLayout(kMagnifyToggledRebuild);
});

} // namespace

// The document holds one modeless dialog for all its tools, so the kind is checked before the
// cast. Callers ask here each time and keep no pointer of their own, because the tool can be
// closed between two events.
CCoreAnalysisDlg* CCoreAnalysisView::CoreTool() const {
    if (!m_pDoc || m_pDoc->m_modelessKind != kToolKind || !m_pDoc->m_pModelessDialog)
        return nullptr;
    return dynamic_cast<CCoreAnalysisDlg*>(m_pDoc->m_pModelessDialog.data());
}

void CCoreAnalysisView::Repaint() {
    if (m_pPane)
        m_pPane->update();
}

void CCoreAnalysisView::OpenCoreTool(int x, int y) {
    // With the tool already open the click point is ignored: its window comes forward and keeps
    // its section.
    if (CCoreAnalysisDlg* tool = CoreTool()) {
        core::PresentToolWindow(tool);
        return;
    }
    if (!m_pCoreBuffer || !m_pGroupBuffer)
        return;
    // Asked before anything is created, so a refusal leaves no half-made tool behind.
    if (m_pDoc && !m_pDoc->MakeWayForTool())
        return;
    m_pCoreBuffer->LoadWindow(m_dMdTop, m_dMdBottom, true, false);
    auto* tool = new CCoreAnalysisDlg(core::ToolOwner());
    // The dialog deletes itself when it closes; nothing in this class may delete it.
    tool->setAttribute(Qt::WA_DeleteOnClose);
    // The buffers, the click depth and the group are handed over before show(), so they are in
    // place when the dialog first appears.
    tool->m_pCoreBuffer = m_pCoreBuffer;
    tool->m_pGroupBuffer = m_pGroupBuffer;
    tool->m_pDoc = m_pDoc;
    tool->m_dClickDepth = DepthOfPixel(IsVertical() ? y : x);
    tool->m_strGroupId = GroupId();
    tool->m_strCaption = QStringLiteral("Core Group ") + GroupId();
    tool->m_pView = this;
    tool->show();
    if (m_pDoc) {
        m_pDoc->SetModelessDialog(tool, kToolKind, this);
        // Undo and Redo keep the tool; it follows the restored rows.
        m_pDoc->m_modelessUndoHook = [this] { NotifyCoreTool(); };
    }
    core::PresentToolWindow(tool);
    m_ptPopup = QPoint(x, y);
    // Has to follow SetModelessDialog: PlaceTracker finds the tool through CoreTool(), which looks
    // in the document.
    UpdateSelectionRect();
    docx::RedrawAllViews(m_pDoc);
}

void CCoreAnalysisView::NotifyCoreTool() {
    CCoreAnalysisDlg* tool = CoreTool();
    if (!tool)
        return;
    // The tool's section where it still is, else the core at the window's top;
    // the core list follows the restored cores.
    const CoreAnalysisSection* s = tool->GetCurrentSection();
    // The middle of the section is used because its edges can be shared with a neighbour: 100 to
    // 102 gives 101. It is kept as a plain number, since `s` may no longer be valid once the edits
    // are saved and the list is filled again.
    const double depth = s ? (s->m_strTopDepth.GetValue(0.0) + s->m_strBaseDepth.GetValue(0.0)) / 2 : m_dMdTop;
    tool->AskToSaveEdits();
    tool->FillCoreList();
    tool->SelectCoreAtDepth(depth);
    UpdateSelectionRect();
}

bool CCoreAnalysisView::OnLayerSetCursor() {
    return ToolOpen() && core::SetTrackerCursor(m_pPane, m_tracker);
}

void CCoreAnalysisView::OnLayerDoubleClick(int, int x, int y) {
    OpenCoreTool(x, y);
}

int CCoreAnalysisView::UpdateSelectionRect() {
    PlaceTracker();
    Repaint();
    return 0;
}

// The rectangle is ignored. The data is reloaded first, so that the redraw of all views works from
// the stored rows.
void CCoreAnalysisView::RefreshAfterEdit(const Rect*) {
    docx::RefreshData(m_pDoc, CCoreAnalysisBuffer::kReloadMask);
    docx::RedrawAllViews(m_pDoc);
}

// With the tool open the layer takes the press and returns true. The section at the pointer is
// selected and framed first; then a modifier key starts a group gesture, a press on the frame
// starts a drag, and a press elsewhere leaves no frame.
bool CCoreAnalysisView::OnLayerLButtonDown(int flags, int x, int y) {
    CCoreAnalysisDlg* tool = CoreTool();
    if (!tool)
        return false;
    m_ptPopup = QPoint(x, y);
    const int coreIndex = tool->SelectCoreAtDepth(DepthOfPixel(y));
    PlaceTracker();
    // Tested before the plain drag, so that a press with Ctrl or Shift does not also start the
    // resize tracker.
    if (flags & (kShiftKey | kControlKey)) {
        // Ctrl moves cores, Shift makes or removes lost core, both stretch sections.
        StartShiftGesture(flags, x, y);
        return true;
    }
    if (!m_tracker.m_rect.isEmpty()) {
        const int hit = m_tracker.HitTest(QPoint(x, y));
        // A negative hit means the press missed the frame. A pane that is already running a
        // tracker gets no second one.
        if (hit >= 0 && m_pPane && !m_pPane->ActiveTracker()) {
            // Kept for FinishSectionTrack, which runs after the drag and must know which edge was
            // held to decide which depths to read.
            m_nTrackHit = hit;
            m_tracker.onFinished = [this](bool changed) {
                if (changed)
                    FinishSectionTrack();
            };
            m_tracker.Track(m_pPane, x, y, false);
            return true;
        }
        m_tracker.m_rect = Rect();
    }
    if (coreIndex < 0)
        m_tracker.m_rect = Rect();
    Repaint();
    return true;
}

// Starts from an empty rectangle, so without a tool, a core or a section no frame is left. The
// press handler relies on that when it tests isEmpty().
void CCoreAnalysisView::PlaceTracker() {
    m_tracker.m_rect = Rect();
    CCoreAnalysisDlg* tool = CoreTool();
    const CCoreAnalysisData* c = tool ? tool->GetCurrentCore() : nullptr;
    const CoreAnalysisSection* s = tool ? tool->GetCurrentSection() : nullptr;
    if (!c || !s)
        return;
    const int o = core::Orientation(*s);
    // A photo turned by 90 or 270 degrees lies on its side, so its stored height runs across the
    // track.
    const int across = (o == 90 || o == 270) ? core::SourceHeight(*s) : core::SourceWidth(*s);
    // At least 48 pixels, half an inch at 96 per inch. A source 600 across with factor 0.5 and
    // divisor 1 gives 300; with divisor 10 it would be 30 and is raised to 48.
    const int width = std::max(48, int(std::trunc(across * ScaleFactor(*c) / ScaleDivisor())));
    m_tracker.m_rect = Rect(m_rcLayer.left, PixelOf(s->m_strTopDepth.GetValue(0.0)), m_rcLayer.left + width,
                            PixelOf(s->m_strBaseDepth.GetValue(0.0)));
}

// Turns the dragged frame back into depths. An edge that was not held stays at kNoDepth, and
// ResizeSection then puts in the stored depth, so that edge picks up no rounding from pixels.
void CCoreAnalysisView::FinishSectionTrack() {
    double newTop = kNoDepth, newBase = kNoDepth;
    const Rect r = m_tracker.m_rect;
    if (m_nTrackHit == CRectTrackerBase::hitTop || m_nTrackHit == CRectTrackerBase::hitMiddle)
        newTop = ConvertDepth(docx::PixelToDepth(m_pDoc, r.top, 0.001), IsVertical() ? 1 : 0);
    if (m_nTrackHit == CRectTrackerBase::hitBottom || m_nTrackHit == CRectTrackerBase::hitMiddle)
        newBase = ConvertDepth(docx::PixelToDepth(m_pDoc, r.bottom, 0.001), IsVertical() ? 1 : 0);
    // A move keeps the section's length: its two edges are read from pixels
    // separately, and their rounding must not stretch the picture.
    const CCoreAnalysisDlg* tool = CoreTool();
    const CoreAnalysisSection* s = tool ? tool->GetCurrentSection() : nullptr;
    // A section of 100.00 to 101.50 dropped with its top at 102.30 gets the base 103.80, whatever
    // pixel its lower edge ended on.
    if (m_nTrackHit == CRectTrackerBase::hitMiddle && s && newTop != kNoDepth)
        newBase = newTop + (s->m_strBaseDepth.GetValue(0.0) - s->m_strTopDepth.GetValue(0.0));
    ResizeSection(newTop, newBase);
}

// Checks the dragged depths against the core and the locks, asks the user once, and then takes one
// of three ways: MoveSection when neighbours are in the way, SnapSection on Yes, or the exact
// depths on No. Every refusal after the depths are known clears the frame.
bool CCoreAnalysisView::ResizeSection(double newTop, double newBase) {
    CCoreAnalysisDlg* tool = CoreTool();
    if (!tool || !m_pCoreBuffer)
        return false;
    if (newTop == newBase) {
        ui().messageBox(QStringLiteral("Top and Base are the same depth.\n\n*Check Mouse Accuracy"),
                        QStringLiteral("Resize Error"), mb::Ok | mb::IconError);
        return false;
    }
    const CCoreAnalysisData* c = tool->GetCurrentCore();
    const CoreAnalysisSection* s = tool->GetCurrentSection();
    if (!c || !s)
        return false;
    if (newTop == kNoDepth)
        newTop = s->m_strTopDepth.GetValue(0.0);
    if (newBase == kNoDepth)
        newBase = s->m_strBaseDepth.GetValue(0.0);
    // Both limits are tested before the message is shown, so a section that sticks out at both
    // ends is reported once.
    QString msg;
    if (newTop < c->m_strTopDepth.GetValue(0.0))
        msg += QStringLiteral("Cannot move section above core top depth\n");
    if (newBase > c->m_strBaseDepth.GetValue(0.0))
        msg += QStringLiteral("Cannot move section below core base depth\n");
    if (!msg.isEmpty()) {
        ui().messageBox(msg, QStringLiteral("Data Error"), mb::Ok | mb::IconError);
        m_tracker.m_rect = Rect();
        return false;
    }
    // A lock on either edge refuses the whole drag, even a resize by the other edge. The reload
    // draws the section at its stored depths again.
    if (s->m_strTopLock.GetValue(0.0) > 0 || s->m_strBaseLock.GetValue(0.0) > 0) {
        ui().messageBox(QStringLiteral("Core is locked!"), QStringLiteral("Cannot Move Locked Sleeves"), mb::Ok);
        m_tracker.m_rect = Rect();
        RefreshAfterEdit(nullptr);
        return false;
    }
    bool overlap = false;
    // Both comparisons are strict, so sections that only touch do not overlap: 100 to 101 beside
    // 101 to 102 passes. Spacers are left out because they may be covered. Pieces with the same
    // box ID are left out too and are caught later by SectionsFitCore.
    for (const CoreAnalysisSection* o : c->m_sections)
        if (o && !core::IsSpacerSection(o) && o->m_strBoxId.GetText() != s->m_strBoxId.GetText() &&
            newBase > o->m_strTopDepth.GetValue(0.0) && newTop < o->m_strBaseDepth.GetValue(0.0))
            overlap = true;
    // One question per drag, saying what each answer does.
    const bool moved = newTop != s->m_strTopDepth.GetValue(0.0) && newBase != s->m_strBaseDepth.GetValue(0.0);
    // Box IDs count from 0 and the user sees them from 1, so box 0 is "Sleeve 1".
    const QString where = QStringLiteral("Sleeve ") + QString::number(std::llround(s->m_strBoxId.GetValue(0.0) + 1)) +
                          QStringLiteral(" to ") + QString::number(newTop, 'f', 2) + QStringLiteral(" - ") +
                          QString::number(newBase, 'f', 2) + QStringLiteral("?\n\n");
    const QString verb = moved ? QStringLiteral("Move ") : QStringLiteral("Resize ");
    // The caption says the same as the question.
    const QString caption = moved ? QStringLiteral("Confirm Move") : QStringLiteral("Confirm Resize");
    // A section dragged onto its neighbours takes the dragged depths and pushes
    // them aside; sections never swap places, overlap or outgrow their core.
    if (overlap) {
        if (ui().messageBox(verb + where + QStringLiteral("The sections in its way are pushed aside, end to end."),
                            caption, mb::YesNo | mb::IconQuestion) != IdYes) {
            m_tracker.m_rect = Rect();
            RefreshAfterEdit(nullptr);
            return false;
        }
        return MoveSection(newTop, newBase);
    }
    const int answer =
        ui().messageBox(verb + where +
                            QStringLiteral("Yes: snap it against the next section or the core's edge.\n"
                                           "No: place it exactly at the dragged depths.\n"
                                           "Cancel: leave it as it is."),
                        caption, mb::YesNoCancel | mb::IconQuestion);
    if (answer == IdYes)
        return SnapSection(newTop, newBase);
    // Anything but Yes or No counts as Cancel, so nothing is written without a clear answer.
    if (answer != IdNo) {
        m_tracker.m_rect = Rect();
        RefreshAfterEdit(nullptr);
        return false;
    }

    // The edit is made on `copy` while `before` keeps the old state; the core held by the buffer
    // is not touched before the commit. Both are smart pointers, so the way out through
    // MoveSection below frees them.
    std::unique_ptr<CCoreAnalysisData> before(CopyOf(*c));
    std::unique_ptr<CCoreAnalysisData> copy(CopyOf(*c));
    copy->m_cStatus = 'u';
    // The index comes from the tool's core but is used on the copy, which works only as long as
    // the copy keeps its sections in the same order.
    CoreAnalysisSection& cs = *copy->m_sections[size_t(tool->m_nSectionIndex)];
    if (cs.m_strTopLock.GetValue(0.0) <= 0)
        cs.m_strTopDepth.SetValue(newTop);
    if (cs.m_strBaseLock.GetValue(0.0) <= 0)
        cs.m_strBaseDepth.SetValue(newBase);
    cs.m_cStatus = 'u';
    // The overlap test above passes over the pieces of the section's own box
    // (a split sleeve): laid over one of them, it pushes as a move does.
    if (!core::SectionsFitCore(*copy))
        return MoveSection(newTop, newBase);
    // Always: a resize that fills the core leaves no stale RECOVERED for Fit Sections.
    copy->m_strRecovered.SetValue(core::RecoveredLength(*copy));
    // release() hands the copy to CommitCoreEdit, which deletes it on failure; `before` stays
    // owned here and must outlive the call.
    return CommitCoreEdit(before.get(), copy.release(), QStringLiteral("Update Core Section"));
}

// Snaps the moved section to the neighbour boundary in the direction of the
// move, keeping its length, and pushes the sections in its way to the other
// side, end to end; an edge locked with 1 keeps its depth.
bool CCoreAnalysisView::SnapSection(double newTop, double newBase) {
    CCoreAnalysisDlg* tool = CoreTool();
    const CCoreAnalysisData* c = tool ? tool->GetCurrentCore() : nullptr;
    const CoreAnalysisSection* s = tool ? tool->GetCurrentSection() : nullptr;
    if (!c || !s)
        return false;
    std::unique_ptr<CCoreAnalysisData> before(CopyOf(*c));
    std::unique_ptr<CCoreAnalysisData> copy(CopyOf(*c));
    // Changes the depths in the copy only. When it cannot be done, the copy is dropped and nothing
    // is written.
    if (!core::SnapAndPush(*copy, tool->m_nSectionIndex, newTop, newBase))
        return false;
    // MoveSection makes new copies from the stored core, so nothing of the failed snap carries
    // over into the push.
    if (!core::SectionsFitCore(*copy))
        return MoveSection(newTop, newBase);
    copy->m_cStatus = 'u';
    copy->m_strRecovered.SetValue(core::RecoveredLength(*copy));
    return CommitCoreEdit(before.get(), copy.release(), QStringLiteral("Update Core Section"));
}

bool CCoreAnalysisView::MoveSection(double newTop, double newBase) {
    CCoreAnalysisDlg* tool = CoreTool();
    const CCoreAnalysisData* c = tool ? tool->GetCurrentCore() : nullptr;
    if (!c)
        return false;
    std::unique_ptr<CCoreAnalysisData> before(CopyOf(*c));
    std::unique_ptr<CCoreAnalysisData> copy(CopyOf(*c));
    // Works on the copy, so a push that fails halfway leaves the stored core as it was. This is
    // the last way out for a drag: there is no further fallback, only the message.
    if (!core::MoveAndPush(*copy, tool->m_nSectionIndex, newTop, newBase)) {
        ui().messageBox(QStringLiteral("The sections do not fit in the core that way: a section would leave the "
                                       "core or move a locked section."),
                        QStringLiteral("Data Error"), mb::Ok | mb::IconError);
        m_tracker.m_rect = Rect();
        RefreshAfterEdit(nullptr);
        return false;
    }
    copy->m_cStatus = 'u';
    // Sections may have changed length or place, so the recovered length is worked out again from
    // the final depths and written in the same commit.
    copy->m_strRecovered.SetValue(core::RecoveredLength(*copy));
    return CommitCoreEdit(before.get(), copy.release(), QStringLiteral("Update Core Section"));
}

// The single write behind resize, snap and move. It takes over `newCore` in every case: deleted
// here when the commit fails, left with the buffer when it succeeds. `oldCore` stays with the
// caller.
bool CCoreAnalysisView::CommitCoreEdit(CCoreAnalysisData* oldCore, CCoreAnalysisData* newCore, const QString& undo) {
    CCoreAnalysisDlg* tool = CoreTool();
    if (!tool || !m_pCoreBuffer) {
        delete newCore;
        return false;
    }
    // The buffer is pointed at the tool's core and section before the commit, so both agree on
    // which one is being edited.
    m_pCoreBuffer->m_nCurAnalysis = tool->m_nCoreIndex;
    m_pCoreBuffer->m_nCurSection = tool->m_nSectionIndex;
    QString error;
    if (!m_pCoreBuffer->CommitChange(oldCore, newCore, &error, undo)) {
        delete newCore;
        ShowCommitError(error);
        // After a failed write the views are loaded again too, so the dragged picture goes back to
        // the stored depths.
        RefreshAfterEdit(nullptr);
        return false;
    }
    RefreshAfterEdit(nullptr);
    // The order matters: the data is reloaded first, then the tool shows the new rows, and only
    // then is the frame placed from the tool's section.
    tool->ShowCore();
    PlaceTracker();
    return true;
}

// The release is not used here; a finished drag arrives through the tracker's onFinished callback.
bool CCoreAnalysisView::OnLayerLButtonUp(int, int, int) {
    return false;
}

// With the tool open the section under the pointer is selected first, because the menu's commands
// act on the tool's current section. The point is kept for SplitSection, which cuts there. Where
// there is no section, no menu is shown.
bool CCoreAnalysisView::ShowContextMenu(int flags, int x, int y) {
    m_ptPopup = QPoint(x, y);
    CCoreAnalysisDlg* tool = CoreTool();
    if (tool) {
        tool->SelectCoreAtDepth(DepthOfPixel(y));
        UpdateSelectionRect();
        if (!tool->GetCurrentSection())
            return false;
    }
    return CLayerView::ShowContextMenu(flags, x, y);
}

void CCoreAnalysisView::AddContextMenuItems(std::vector<LayerMenuItem>& menu) {
    const bool removeLost = core::RemoveLostCore();
    const bool scaled = core::ScaledCore();
    CCoreAnalysisDlg* tool = CoreTool();
    if (tool) {
        const CoreAnalysisSection* s = tool->GetCurrentSection();
        // The check mark follows the edge that ToggleSectionLock would change: the top lock while
        // working on tops, otherwise the base lock.
        const bool locked =
            s && (core::WorkingTops() ? s->m_strTopLock : s->m_strBaseLock).GetValue(0.0) > 0;
        menu.push_back({211, QStringLiteral("Split"), false, {}});
        menu.push_back({213, QStringLiteral("Lock Section"), locked, {}});
        menu.push_back({});
        menu.push_back({231, QStringLiteral("Remove all Locks'"), false, {}});
        menu.push_back({});
        menu.push_back({221, QStringLiteral("Core"), false, {}});
        menu.push_back({224, QStringLiteral("Empty"), false, {}});
        menu.push_back({222, QStringLiteral("Slough"), false, {}});
        menu.push_back({223, QStringLiteral("Rubble"), false, {}});
        menu.push_back({225, QStringLiteral("Rubble Removed"), false, {}});
        menu.push_back({226, QStringLiteral("Preserved"), false, {}});
        // Checked while the "Remove Lost Core" setting is off, so the mark means that a Shift drag
        // creates lost core.
        menu.push_back({217, QStringLiteral("Lost Core Mode: Create"), !removeLost, {}});
        menu.push_back({218, QStringLiteral("Scaled View"), scaled, {}});
        menu.push_back({});
        menu.push_back({215, QStringLiteral("Delete Core"), false, {}});
        menu.push_back({});
        menu.push_back({229, QStringLiteral("Add Lost Core to Lithology"), false, {}});
        menu.push_back({});
        menu.push_back({251, QStringLiteral("Toggle Magnify View"), m_bMagnifyShown, {}});
        return;
    }
    // Without the tool the menu offers only what concerns the whole layer; changing the group or
    // importing photos is not offered while a section is being edited.
    menu.push_back({251, QStringLiteral("Toggle Magnify View"), m_bMagnifyShown, {}});
    menu.push_back({218, QStringLiteral("Scaled View"), scaled, {}});
    menu.push_back({});
    menu.push_back({219, QStringLiteral("Change Group"), false, {}});
    menu.push_back({});
    menu.push_back({220, QStringLiteral("Core Photo Import"), false, {}});
    menu.push_back({});
    menu.push_back({229, QStringLiteral("Add Lost Core to Lithology"), false, {}});
    menu.push_back({});
}

// A `break` passes the command on to the base class. The section commands do this when the tool is
// closed, and Change Group and the import do it when the tool is open, so a command from elsewhere
// is held to the same conditions as the menu.
bool CCoreAnalysisView::OnCommand(int id, long long extra) {
    const bool tool = ToolOpen();
    switch (id) {
    case 211:
        if (!tool)
            break;
        SplitSection();
        UpdateSelectionRect();
        return true;
    case 213:
        if (!tool)
            break;
        ToggleSectionLock();
        return true;
    case 231:
        if (!tool)
            break;
        RemoveAllLocks();
        return true;
    case 221: case 222: case 223: case 224: case 225: case 226: {
        if (!tool)
            break;
        // Ordered by command ID, not by place in the menu: 224 takes index 3, "Empty", although
        // the menu shows it second. A new type needs its ID and its name at matching places.
        static const char* const names[] = {"Core", "Slough", "Rubble", "Empty", "Rubble Removed", "Preserved"};
        SetSectionType(QString::fromLatin1(names[id - 221]));
        return true;
    }
    case 215:
        if (!tool)
            break;
        // Asks first; one undo brings the core back.
        CoreTool()->DeleteCore();
        UpdateSelectionRect();
        return true;
    case 217:
        if (!tool)
            break;
        ToggleProfile(QStringLiteral("Remove Lost Core"), 0);
        return true;
    case 218:
        // The setting counts as on until it is stored, so the first toggle turns scaling off. The
        // divisor changes the drawn widths, hence the new fit of the track and the new frame.
        ToggleProfile(QStringLiteral("Scaled Core"), 1);
        FitTrackToPictures();
        UpdateSelectionRect();
        return true;
    case 229:
        AddLostCoreToLithology();
        return true;
    case 251:
        // Switched before the call, because ToggleMagnifyView writes this flag to the track and
        // switches it back itself when the database refuses.
        m_bMagnifyShown = !m_bMagnifyShown;
        ToggleMagnifyView();
        return true;
    case 219:
        if (tool)
            break;
        ChangeGroup();
        docx::RedrawAllViews(m_pDoc);
        return true;
    case 220:
        if (tool)
            break;
    {
        DialogArgs args;
        args.db = docx::Database(m_pDoc);
        args.uwi = m_strUwi;
        args.key = GroupId();
        args.context = m_pDoc;
        OpenRegisteredDialog(kv::dialogs::kCorePhotoImport, args);
    }
        // Done whatever the dialog's outcome, since its result is not looked at.
        docx::RefreshData(m_pDoc, 0x10004000);
        docx::RedrawAllViews(m_pDoc);
        return true;
    default: break;
    }
    return CLayerView::OnCommand(id, extra);
}

// The type is changed through the tool's own save. The section is shown first so that the tool's
// other fields hold its current values; the type is set after that, so ShowSection cannot
// overwrite it. The dirty flag is raised only around UpdateSection.
void CCoreAnalysisView::SetSectionType(const QString& type) {
    CCoreAnalysisDlg* tool = CoreTool();
    if (!tool || !tool->GetCurrentSection())
        return;
    tool->ShowSection(tool->m_nCoreIndex, tool->m_nSectionIndex);
    tool->m_strType = type;
    tool->LoadControls();
    tool->m_bDirty = true;
    tool->UpdateSection();
    tool->m_bDirty = false;
    tool->UpdateButtons();
}

// The section is cut at the popup point in one write: the upper part keeps
// the row, the lower part becomes a new section, and one undo restores both.
void CCoreAnalysisView::SplitSection() {
    CCoreAnalysisDlg* tool = CoreTool();
    if (!tool || !m_pCoreBuffer)
        return;
    const CCoreAnalysisData* c = tool->GetCurrentCore();
    const CoreAnalysisSection* s = tool->GetCurrentSection();
    if (!c || !s)
        return;
    const double depth = docx::PixelToDepth(m_pDoc, m_ptPopup.y(), 0.001);
    const double top = s->m_strTopDepth.GetValue(0.0), base = s->m_strBaseDepth.GetValue(0.0);
    // The cut must lie strictly inside the section, otherwise one of the two parts would have no
    // length.
    if (depth <= top || depth >= base)
        return;
    const int o = core::Orientation(*s);
    const int n = core::SectionPictureLength(*s);
    const int t = PixelOf(top), b = PixelOf(base);
    // The pixel height is the divisor of the next step, so a section too thin to cover a pixel is
    // not cut.
    if (b <= t)
        return;
    // Picture pixels per screen pixel. A picture 800 long drawn over 200 pixels gives 4, so a cut
    // 50 below the top leaves 200 to the upper part and 600 to the lower. Both are truncated, so
    // they can add up to one pixel less than the whole.
    const double ratio = double(n) / double(b - t);
    const int upper = int(std::trunc((m_ptPopup.y() - t) * ratio));
    const int lower = int(std::trunc((b - m_ptPopup.y()) * ratio));

    std::unique_ptr<CCoreAnalysisData> before(CopyOf(*c));
    CCoreAnalysisData* copy = CopyOf(*c);
    copy->SetStatus('u'); // every section rewritten: the cut and the new part together
    CoreAnalysisSection& up = *copy->m_sections[size_t(tool->m_nSectionIndex)];
    // The lower part is copied before the upper one is changed, so it starts with the full
    // section's base depth, picture rectangle, box ID and locks.
    auto* low = new CoreAnalysisSection(up);
    up.m_strBaseDepth.SetValue(depth);
    // The photo's shallow end is its top, left, bottom or right edge for 0, 90, 180 and 270. The
    // upper part keeps that edge and moves the opposite one; the lower part does the reverse.
    switch (o) {
    case 0: up.m_strPicBottom.SetValue(up.m_strPicTop.GetValue(0.0) + upper); break;
    case 90: up.m_strPicRight.SetValue(up.m_strPicLeft.GetValue(0.0) + upper); break;
    case 180: up.m_strPicTop.SetValue(up.m_strPicBottom.GetValue(0.0) - upper); break;
    case 270: up.m_strPicLeft.SetValue(up.m_strPicRight.GetValue(0.0) - upper); break;
    default: break;
    }
    // Only the new edge at the cut loses its lock. The upper part's top and the lower part's base
    // keep theirs.
    if (up.m_strBaseLock.GetValue(0.0) > 0)
        up.m_strBaseLock.SetValue(0);
    low->m_strTopDepth.SetValue(depth);
    switch (o) {
    case 0: low->m_strPicTop.SetValue(low->m_strPicBottom.GetValue(0.0) - lower); break;
    case 90: low->m_strPicLeft.SetValue(low->m_strPicRight.GetValue(0.0) - lower); break;
    case 180: low->m_strPicBottom.SetValue(low->m_strPicTop.GetValue(0.0) + lower); break;
    case 270: low->m_strPicRight.SetValue(low->m_strPicLeft.GetValue(0.0) + lower); break;
    default: break;
    }
    if (low->m_strTopLock.GetValue(0.0) > 0)
        low->m_strTopLock.SetValue(0);
    // The copy took the status 'u' from the upper part; 'm' sets the new part apart from the
    // sections that already have a row. From push_back on it belongs to the core's copy.
    low->m_cStatus = 'm';
    copy->m_sections.push_back(low);
    m_pCoreBuffer->m_nCurAnalysis = tool->m_nCoreIndex;
    m_pCoreBuffer->m_nCurSection = tool->m_nSectionIndex;
    QString error;
    if (!m_pCoreBuffer->CommitChange(before.get(), copy, &error, QStringLiteral("Update Core Section"))) {
        delete copy;
        ShowCommitError(error);
        return;
    }
    RefreshAfterEdit(nullptr);
    tool->SelectCoreAtDepth(depth);
}

void CCoreAnalysisView::ToggleSectionLock() {
    CCoreAnalysisDlg* tool = CoreTool();
    if (!tool || !m_pCoreBuffer)
        return;
    const CCoreAnalysisData* c = tool->GetCurrentCore();
    const CoreAnalysisSection* s = tool->GetCurrentSection();
    if (!c || !s)
        return;
    std::unique_ptr<CCoreAnalysisData> before(CopyOf(*c));
    CCoreAnalysisData* copy = CopyOf(*c);
    copy->m_cStatus = 'u';
    CoreAnalysisSection& cs = *copy->m_sections[size_t(tool->m_nSectionIndex)];
    CNumberText& lock = core::WorkingTops() ? cs.m_strTopLock : cs.m_strBaseLock;
    // Any value above 0 counts as locked and becomes 0; otherwise the lock is set to 1, so the
    // command switches back and forth.
    lock.SetValue(lock.GetValue(0.0) > 0 ? 0 : 1);
    cs.m_cStatus = 'u';
    m_pCoreBuffer->m_nCurAnalysis = tool->m_nCoreIndex;
    m_pCoreBuffer->m_nCurSection = tool->m_nSectionIndex;
    QString error;
    if (!m_pCoreBuffer->CommitChange(before.get(), copy, &error, QStringLiteral("Update Locks"))) {
        delete copy;
        ShowCommitError(error);
        return;
    }
    RefreshAfterEdit(nullptr);
    tool->ShowCore();
}

// Clears both locks of every section in every core of the group. All of it goes into one group
// commit, so one undo brings the locks back together.
void CCoreAnalysisView::RemoveAllLocks() {
    CCoreAnalysisGroupData* g = Group();
    if (!g || !m_pGroupBuffer)
        return;
    if (ui().messageBox(QStringLiteral("Are you sure you want to remove all locks?"), QString(), mb::YesNo) != IdYes)
        return;
    std::unique_ptr<CCoreAnalysisGroupData> before((new CCoreAnalysisGroupData())->CopyFrom(*g));
    auto* copy = (new CCoreAnalysisGroupData())->CopyFrom(*g);
    for (CCoreAnalysisData* c : copy->m_analyses)
        if (c)
            for (CoreAnalysisSection* s : c->m_sections)
                if (s) {
                    s->m_strTopLock.SetValue(0);
                    s->m_strBaseLock.SetValue(0);
                }
    copy->SetStatus('u');
    copy->m_cStatus = 'u';
    QString error;
    if (!m_pGroupBuffer->CommitChange(before.get(), copy, &error, QStringLiteral("Remove Locks"))) {
        delete copy;
        ShowCommitError(error);
        return;
    }
    RefreshAfterEdit(nullptr);
}

void CCoreAnalysisView::ToggleMagnifyView() {
    CDynaDatabase* db = docx::Database(m_pDoc);
    if (!db)
        return;
    double width = 0.0;
    try {
        CLogLayerSet layers(db);
        layers.m_filter = QStringLiteral("PRJ_ID = ") + sqlQuote(m_pLayer->m_PRJ_ID) +
                          QStringLiteral(" AND OBJ_TYPE = 80 AND CORE_ANALYSIS_GROUP_ID = ") + sqlQuote(GroupId());
        layers.Open(CDynaRecordset::snapshot, {}, CDynaRecordset::readOnly);
        // The magnifier's track is found through a layer of type 80 in the same project that shows
        // the same group. Without one nothing is written, but the layout is still built again
        // below.
        if (!layers.IsEOF()) {
            CLogTrackSet tracks(db);
            tracks.m_filter = QStringLiteral("PRJ_ID = ") + sqlQuote(m_pLayer->m_PRJ_ID) + QStringLiteral(" AND ID = ") +
                              sqlQuote(layers.m_TRACK_ID);
            tracks.Open(CDynaRecordset::dynaset);
            if (!tracks.IsEOF()) {
                tracks.Edit();
                tracks.m_DISPLAY = m_bMagnifyShown ? QStringLiteral("Y") : QStringLiteral("N");
                width = tracks.m_WIDTH.GetValue(0.0);
                tracks.Update();
            }
            tracks.Close();
        }
        layers.Close();
    } catch (const DbError& e) {
        // Memory follows the database: the check mark goes back.
        m_bMagnifyShown = !m_bMagnifyShown;
        ui().messageBox(e.text(), QStringLiteral("System Message"), mb::Ok | mb::IconError);
        return;
    }
    if (!m_pDoc)
        return;
    (void)width; // the log's width is the sum of its shown tracks
    // The layout is built anew, this view with it: a tool open over this layer
    // opens again over the new view, at the section it showed.
    CKelvaneDoc* doc = m_pDoc;
    // Copied by value, because the rebuild destroys this view and the layer row with it.
    const QString trackId = m_pLayer->m_TRACK_ID, layerId = m_pLayer->m_ID;
    // Stays empty when no tool is open, and then none is opened after the rebuild.
    std::optional<double> toolDepth;
    if (CCoreAnalysisDlg* tool = CoreTool()) {
        // Open edits are settled while the old tool still exists. The section is read only
        // afterwards, since saving can change its depths.
        tool->AskToSaveEdits();
        const CoreAnalysisSection* s = tool->GetCurrentSection();
        toolDepth = s ? (s->m_strTopDepth.GetValue(0.0) + s->m_strBaseDepth.GetValue(0.0)) / 2 : m_dMdTop;
    }
    // From here on `this` may be gone: only the local copies may be used, which is why
    // ReopenCoreTool is static.
    kMagnifyToggledRebuild.Run(*doc);
    if (toolDepth)
        ReopenCoreTool(doc, trackId, layerId, *toolDepth);
}

void CCoreAnalysisView::ReopenCoreTool(CKelvaneDoc* doc, const QString& trackId, const QString& layerId,
                                       double depth) {
    for (kv::View* v : doc->views()) {
        auto* pane = dynamic_cast<CPaneView*>(v);
        if (!pane)
            continue;
        for (const auto& layer : pane->m_layers) {
            auto* view = dynamic_cast<CCoreAnalysisView*>(layer.get());
            // The new view is known by its track and layer IDs, as no old pointer survives the
            // rebuild. The first match is used and ends the search.
            if (view && view->m_pLayer && view->m_pLayer->m_TRACK_ID == trackId && view->m_pLayer->m_ID == layerId) {
                const int along = view->DepthToPixel(depth);
                // The depth goes into the coordinate that runs along the log, y when vertical and
                // x when not, because OpenCoreTool turns that same one back into the click depth.
                view->OpenCoreTool(view->IsVertical() ? 0 : along, view->IsVertical() ? along : 0);
                return;
            }
        }
    }
}

// The layer is refreshed only when the chooser reports a new choice; a cancelled one leaves the
// shown group alone.
void CCoreAnalysisView::ChangeGroup() {
    // The groups of the layer's own well.
    if (core::ChooseLayerGroup(docx::Database(m_pDoc), *m_pLayer, m_strUwi, GroupId()))
        RefreshLayer();
}
