// Moves of the core photo layer that rewrite several sections or cores at
// once: Ctrl drags (the section's core moves and pushes or pulls its
// neighbours, or the sections between locks are scaled), Shift drags (lost
// core created or removed), Ctrl+Shift drags (sections stretched toward one
// end of the core), closing the gap of a spacer, and the lost core of the
// well written into the interpreted lithology. Every move is built in a copy
// of the group and written in one commit: one undo entry, nothing half done.
#include "app/kelvane_doc.h"
#include "app/well_cache.h"
#include "common/dyna_database.h"
#include "data/core_analysis_buffer.h"
#include "data/lith_interval_buffer.h"
#include "layers/core/core_analysis_dlg.h"
#include "layers/core/core_analysis_view.h"
#include "layers/core/core_common.h"
#include "layers/core/core_info_views.h"
#include "logview/doc_access.h"
#include "logview/pane_view.h"
#include "platform/db_error.h"
#include "platform/interaction.h"
#include "platform/profile.h"
#include "schema/log_sets.h"

#include <algorithm>
#include <cmath>
#include <memory>

using namespace kv;
using namespace kv::logview;

namespace {

// Top and Base read the stored depth with 0.0 as the fallback value. Depths grow downward
// throughout, so a positive amount moves a core down and a negative one moves it up.
double Top(const CCoreAnalysisData& c) { return c.m_strTopDepth.GetValue(0.0); }
double Base(const CCoreAnalysisData& c) { return c.m_strBaseDepth.GetValue(0.0); }
double Top(const CoreAnalysisSection& s) { return s.m_strTopDepth.GetValue(0.0); }
double Base(const CoreAnalysisSection& s) { return s.m_strBaseDepth.GetValue(0.0); }
// A lock counts as set for a stored value above zero. The two edges of a section lock separately,
// and Locked is true as soon as one of them is set.
bool TopLocked(const CoreAnalysisSection& s) { return s.m_strTopLock.GetValue(0.0) > 0; }
bool BaseLocked(const CoreAnalysisSection& s) { return s.m_strBaseLock.GetValue(0.0) > 0; }
bool Locked(const CoreAnalysisSection& s) { return TopLocked(s) || BaseLocked(s); }

void ShowError(const QString& text, const QString& caption) {
    ui().messageBox(text, caption, mb::Ok | mb::IconError | mb::TaskModal);
}

// The drawn sections of a core by top depth (indexes into m_sections).
std::vector<int> DrawnSections(const CCoreAnalysisData& c) {
    // The result holds indexes, not pointers, so the same index addresses a section of the
    // original group and its counterpart in a copy. m_sections itself keeps its order.
    std::vector<int> order;
    for (int i = 0; i < int(c.m_sections.size()); ++i)
        if (!kv::core::IsSpacerSection(c.m_sections[size_t(i)]))
            order.push_back(i);
    // The sort is stable: sections with equal tops stay in their stored order, so repeated calls
    // on the same core give the same sequence.
    std::stable_sort(order.begin(), order.end(),
                     [&](int a, int b) { return Top(*c.m_sections[size_t(a)]) < Top(*c.m_sections[size_t(b)]); });
    return order;
}

using kv::core::FindCoreAbove;
using kv::core::FindCoreBelow;
using kv::core::HasLockedSection;
using kv::core::ShiftCore;

// The lowest (from the top down) or highest (from the bottom up) locked edge; -1 when none.
double OuterLockedEdge(const CCoreAnalysisData& c, bool fromBottom) {
    // -1 marks the absence of a lock, which is why the caller tests for >= 0 before it compares
    // the edge with a section.
    double edge = -1;
    std::vector<int> order = DrawnSections(c);
    if (fromBottom)
        std::reverse(order.begin(), order.end());
    // No early exit here: each locked edge overwrites the one before, so the last one met wins.
    // With a locked top at 10 and a locked base at 20 further down, the walk from the top returns
    // 20 and the walk from the bottom returns 10.
    for (int i : order) {
        const CoreAnalysisSection& s = *c.m_sections[size_t(i)];
        if (!fromBottom) {
            if (TopLocked(s))
                edge = Top(s);
            if (BaseLocked(s))
                edge = Base(s);
        } else {
            if (BaseLocked(s))
                edge = Base(s);
            if (TopLocked(s))
                edge = Top(s);
        }
    }
    return edge;
}

// Each step searches again from the core just found, so the walk goes outward one core at a time
// and returns the nearest core with a lock. A null result means that no core on this side holds
// one.
const CCoreAnalysisData* LockedCoreAbove(const CCoreAnalysisGroupData& g, const CCoreAnalysisData& c) {
    for (const CCoreAnalysisData* o = FindCoreAbove(g, c); o; o = FindCoreAbove(g, *o))
        if (HasLockedSection(*o))
            return o;
    return nullptr;
}

// The downward twin of LockedCoreAbove: the first core below with a lock is the nearest one, and
// the search does not look past it.
const CCoreAnalysisData* LockedCoreBelow(const CCoreAnalysisGroupData& g, const CCoreAnalysisData& c) {
    for (const CCoreAnalysisData* o = FindCoreBelow(g, c); o; o = FindCoreBelow(g, *o))
        if (HasLockedSection(*o))
            return o;
    return nullptr;
}

// Lays sections one after another, each keeping its gap to the section
// before it and its length, both scaled; downward from a position or upward.
struct Layer {
    double pos;   // where the next section starts (downward) or ends (upward)
    double prev;  // the old edge the next gap is measured from
    double factor;
    bool down;

    // With pos and prev at 100 and a factor of 0.5, a section from 102 to 106 has a gap of 2 and a
    // length of 4; it is laid from 101 to 103, and pos becomes 103, prev 106. `old` must come from
    // the untouched group and `out` from the copy, because prev is read from `old` after `out` is
    // written.
    void Lay(const CoreAnalysisSection& old, CoreAnalysisSection& out) {
        const double len = Base(old) - Top(old);
        if (down) {
            // A section that overlaps the one before it would give a negative gap. Held at zero,
            // it is laid directly against its neighbour, and the overlap is not carried over.
            const double gap = std::max(0.0, Top(old) - prev);
            const double top = pos + gap * factor;
            out.m_strTopDepth.SetValue(top);
            out.m_strBaseDepth.SetValue(top + len * factor);
            pos = top + len * factor;
            prev = Base(old);
        } else {
            // Upward the roles swap: the gap lies under the section, between its base and the old
            // top of the section below, and pos ends at the new top.
            const double gap = std::max(0.0, prev - Base(old));
            const double base = pos - gap * factor;
            out.m_strBaseDepth.SetValue(base);
            out.m_strTopDepth.SetValue(base - len * factor);
            pos = base - len * factor;
            prev = Top(old);
        }
    }
};

// Anchors of the locks of one core. Toward a lock the upper anchor comes
// from the lowest section with a lock, the lower one from the highest; between
// two locks of the dragged core the other way round (the outermost locks).
double AnchorOf(const CCoreAnalysisData& c, bool upper, bool between) {
    // The walk returns at the first section with a lock, so its direction decides which lock
    // counts. For upper without between it starts at the bottom and finds the lowest lock; with
    // between it starts at the top and finds the topmost one.
    std::vector<int> order = DrawnSections(c);
    const bool fromBottom = upper ? !between : between;
    if (fromBottom)
        std::reverse(order.begin(), order.end());
    for (int i : order) {
        const CoreAnalysisSection& s = *c.m_sections[size_t(i)];
        // Where both edges of the section are locked, the base is the anchor, for the upper and
        // the lower side alike.
        if (Locked(s))
            return BaseLocked(s) ? Base(s) : Top(s);
    }
    // Without a lock an edge of the core stands in: its base for an upper anchor and its top for a
    // lower one, the edge that faces the dragged core, or the core's own outer edges when the
    // anchors lie inside it.
    return upper ? (between ? Top(c) : Base(c)) : (between ? Base(c) : Top(c));
}

// The section of `core` that matches the tool's section (box, top and base); -1 when none.
int SectionIndexIn(const CCoreAnalysisData& core, const CoreAnalysisSection* s) {
    if (!s)
        return -1;
    // The tool's section and the group's are different objects, so box and depths are compared,
    // not addresses. The stored texts must agree exactly, and the first match wins when two
    // sections carry the same three texts.
    for (int i = 0; i < int(core.m_sections.size()); ++i) {
        const CoreAnalysisSection* o = core.m_sections[size_t(i)];
        if (o && o->m_strBoxId.GetText() == s->m_strBoxId.GetText() &&
            o->m_strTopDepth.GetText() == s->m_strTopDepth.GetText() &&
            o->m_strBaseDepth.GetText() == s->m_strBaseDepth.GetText())
            return i;
    }
    return -1;
}

// Scale factor of the stretched side; 1 where the old distance is nil (the side then keeps its lengths).
double Factor(double newDistance, double oldDistance) {
    // The nearly zero test comes first, so the divisions after it never divide by zero. A quotient
    // of zero or less means the edge was dragged onto or past the anchor; 1 then keeps lengths
    // from turning negative. An old distance of 10 and a new one of 8 give 0.8, a new one of -2
    // gives 1.
    if (std::abs(oldDistance) < 1e-9 || !std::isfinite(newDistance / oldDistance) || newDistance / oldDistance <= 0)
        return 1.0;
    return newDistance / oldDistance;
}

} // namespace

namespace kv::core {

// Spacers and null entries are passed over, so a lock value stored on a spacer does not hold a
// core in place.
bool HasLockedSection(const CCoreAnalysisData& c) {
    for (const CoreAnalysisSection* s : c.m_sections)
        if (s && !IsSpacerSection(s) && Locked(*s))
            return true;
    return false;
}

// The base must lie strictly deeper than the base of `c`. Walks that feed the result back in as
// `c` therefore get deeper with each step and come to an end. Cores that overlap `c` are not
// found, and neither are cores of another group id; of those left, the one with the highest top is
// taken.
const CCoreAnalysisData* FindCoreBelow(const CCoreAnalysisGroupData& g, const CCoreAnalysisData& c) {
    const CCoreAnalysisData* best = nullptr;
    for (const CCoreAnalysisData* o : g.m_analyses)
        if (o && o != &c && o->m_strGroupId == c.m_strGroupId && Top(*o) >= Base(c) && Base(*o) > Base(c) &&
            (!best || Top(*o) < Top(*best)))
            best = o;
    return best;
}

// Mirrored, with a strictly higher top as the condition that lets upward walks end. A core whose
// base equals the top of `c` counts as above, so touching cores are found.
const CCoreAnalysisData* FindCoreAbove(const CCoreAnalysisGroupData& g, const CCoreAnalysisData& c) {
    const CCoreAnalysisData* best = nullptr;
    for (const CCoreAnalysisData* o : g.m_analyses)
        if (o && o != &c && o->m_strGroupId == c.m_strGroupId && Base(*o) <= Top(c) && Top(*o) < Top(c) &&
            (!best || Base(*o) > Base(*best)))
            best = o;
    return best;
}

// The core's edges and its sections move by the same amount, so gaps and lengths inside the core
// stay as they are. With drawnOnly the spacers keep their stored depths while the rest moves past
// them.
void ShiftCore(CCoreAnalysisData& c, double amount, bool drawnOnly) {
    c.m_strTopDepth.SetValue(Top(c) + amount);
    c.m_strBaseDepth.SetValue(Base(c) + amount);
    for (CoreAnalysisSection* s : c.m_sections)
        if (s && (!drawnOnly || !IsSpacerSection(s))) {
            s->m_strTopDepth.SetValue(Top(*s) + amount);
            s->m_strBaseDepth.SetValue(Base(*s) + amount);
        }
}

// `length` is shared out in proportion to the present lengths: sections of 2 and 3 laid into a
// length of 10 become 4 and 6. Gaps between the sections disappear. Without drawn sections, or
// with a total length of zero or less, nothing is touched and the result is false.
bool LaySectionsEndToEnd(CCoreAnalysisData& c, double length, bool keepLocks) {
    const std::vector<int> order = DrawnSections(c);
    double sum = 0;
    for (int i : order)
        sum += Base(*c.m_sections[size_t(i)]) - Top(*c.m_sections[size_t(i)]);
    if (order.empty() || sum <= 0)
        return false;
    const double top = Top(c), base = Base(c);
    double running = top;
    for (int i : order) {
        CoreAnalysisSection& s = *c.m_sections[size_t(i)];
        // The length is taken before either edge is written. Computed later, it would mix the new
        // top with the old base.
        const double len = length * ((Base(s) - Top(s)) / sum);
        // Unlocked edges are held within the core, so a `length` greater than the core cannot push
        // a section out past its base.
        if (!keepLocks || !TopLocked(s))
            s.m_strTopDepth.SetValue(std::max(running, top));
        if (!keepLocks || !BaseLocked(s))
            s.m_strBaseDepth.SetValue(std::min(running + len, base));
        s.m_cStatus = 'm';
        // The next section starts at the base actually stored, not at running + len. A locked base
        // or the limit at the core's base thus carries over to the sections below.
        running = Base(s);
    }
    return true;
}

} // namespace kv::core

// ---- gestures --------------------------------------------------------------------------------

bool CCoreAnalysisView::StartShiftGesture(int flags, int x, int y) {
    // Nothing starts without a tracked rectangle, without a pane or while the pane already runs
    // another tracker; false leaves the mouse press to the caller.
    if (m_tracker.m_rect.isEmpty() || !m_pPane || m_pPane->ActiveTracker())
        return false;
    const int hit = m_tracker.HitTest(QPoint(x, y));
    if (hit < 0)
        return false;
    // The rectangle is copied before tracking because the tracker changes it during the drag. The
    // finish handler needs both states to measure the movement.
    const Rect before = m_tracker.m_rect;
    const bool ctrl = (flags & kControlKey) != 0, shift = (flags & kShiftKey) != 0;
    m_nTrackHit = hit;
    // The handler is set before Track is called, so it is in place however soon the drag ends. It
    // takes the start rectangle, the keys and the click position by value, since it can run after
    // this method has returned.
    m_tracker.onFinished = [this, before, ctrl, shift, y](bool changed) {
        if (!changed)
            return;
        const Rect after = m_tracker.m_rect;
        const int opt = IsVertical() ? 1 : 0;
        auto depth = [&](int pixel, double step) { return ConvertDepth(docx::PixelToDepth(m_pDoc, pixel, step), opt); };
        // The distance is measured at the bottom edge in fine steps of 0.001, and its sign gives
        // the direction. The edges passed on for a Ctrl drag are rounded to the document's
        // accuracy step instead, so they can differ slightly from this amount.
        const double amount = depth(after.bottom, 0.001) - depth(before.bottom, 0.001);
        if (ctrl && shift) {
            if (amount != 0)
                StretchSections(amount);
        } else if (ctrl) {
            const double step = docx::AccuracyStep(m_pDoc);
            MoveSectionWithCores(depth(after.top, step), depth(after.bottom, step), amount, depth(y, 0.001));
        } else {
            ShiftDragSection(amount);
        }
        // These two calls also follow a move that was refused or declined. The tracker is then
        // placed anew from the depths in force, not left where the mouse dropped it.
        PlaceTracker();
        Repaint();
    };
    m_tracker.Track(m_pPane, x, y, false);
    return true;
}

// Writes a group copy at once; on success the tool follows the new depths.
bool CCoreAnalysisView::WriteGroupCopy(CCoreAnalysisGroupData* copy, double selectDepth) {
    // Takes over `copy` in every case: it is deleted here when there is no group, and otherwise
    // handed on to the dialog's writer. Callers must not use or delete it afterwards, whatever the
    // result.
    CCoreAnalysisGroupData* g = Group();
    if (!g) {
        delete copy;
        return false;
    }
    if (!CCoreAnalysisDlg::WriteGroupCopy(m_pGroupBuffer, *g, copy))
        return false;
    RefreshAfterEdit(nullptr);
    // The cores are read again before the tool selects by depth, so the search runs on the depths
    // just written.
    if (m_pCoreBuffer)
        m_pCoreBuffer->LoadWindow(m_dMdTop, m_dMdBottom, true, true);
    if (CCoreAnalysisDlg* tool = CoreTool())
        tool->SelectCoreAtDepth(selectDepth);
    return true;
}

bool CCoreAnalysisView::CommitGroupEdit(CCoreAnalysisGroupData* copy) {
    // The question comes after the whole copy has been built, so No only has to delete it; the
    // group shown was never changed.
    if (ui().messageBox(QStringLiteral("Update?"), QString(), mb::YesNo) != IdYes) {
        delete copy;
        return false;
    }
    // The depth for the new selection is read from the tool's core before the write, so it is the
    // base from before the move. Without a current core it is 0.0.
    CCoreAnalysisDlg* tool = CoreTool();
    const CCoreAnalysisData* c = tool ? tool->GetCurrentCore() : nullptr;
    return WriteGroupCopy(copy, c ? Base(*c) : 0.0);
}

// ---- Ctrl: the section moves with its core --------------------------------------------------

int CCoreAnalysisView::MoveSectionWithCores(double newTop, double newBase, double amount, double clickDepth) {
    // The result is 0 when the move was written and 1 for everything else: no selection, a
    // refusal, or No to the question. A core without locks in reach goes to
    // MoveCoreWithNeighbours; otherwise the sections between the locks and the dragged one are
    // scaled.
    CCoreAnalysisDlg* tool = CoreTool();
    if (!tool || !m_pCoreBuffer || !m_pGroupBuffer)
        return 1;
    // Both buffers are read again before the selection, so that the tool's core and the group's
    // core carry the same texts. SectionIndexIn would not find the section if one side were out of
    // date.
    m_pCoreBuffer->LoadWindow(m_dMdTop, m_dMdBottom, true, true);
    m_pGroupBuffer->LoadWindow(m_dMdTop, m_dMdBottom, true, true);
    if (tool->SelectCoreAtDepth(clickDepth) < 0)
        return 1;
    const CCoreAnalysisData* toolCore = tool->GetCurrentCore();
    const CoreAnalysisSection* toolSection = tool->GetCurrentSection();
    CCoreAnalysisGroupData* g = Group();
    if (!toolCore || !toolSection || !g || amount == 0)
        return 1;
    // The tool's core comes from a different buffer, so its counterpart in the group is looked up
    // first. From here on all depths are read from the group.
    const CCoreAnalysisData* core = g->FindMatching(toolCore);
    if (!core)
        return 1;
    const int sectionIndex = SectionIndexIn(*core, toolSection);
    if (sectionIndex < 0 || sectionIndex >= int(core->m_sections.size()) || !core->m_sections[size_t(sectionIndex)])
        return 1;
    const CoreAnalysisSection& section = *core->m_sections[size_t(sectionIndex)];
    const bool down = amount > 0;

    // The neighbours the move reaches, and the locked cores in its way.
    const CCoreAnalysisData* lockedBelow = nullptr;
    const CCoreAnalysisData* lockedAbove = nullptr;
    // `reached` says that the drag ends inside a gap between cores, and `reach` is the edge on the
    // far side of that gap. They serve only the offer to snap.
    bool reached = false;
    double reach = 0;
    {
        // `remaining` is what is left of the drag after the gaps passed so far. With the core's
        // base at 100, the next top at 103 and a drag of 2, it falls to -1: the neighbour is not
        // pushed, and 103 becomes the snap edge. A drag of 5 leaves 2, and the search goes on from
        // that neighbour's base.
        double base = Base(*core), remaining = amount;
        for (const CCoreAnalysisData* c = FindCoreBelow(*g, *core); c; c = FindCoreBelow(*g, *c)) {
            if (Top(*c) > base) {
                // On an upward move the cores below only follow while they touch, so the first gap
                // ends the search. A lock in the core behind that gap is still noted.
                if (!down) {
                    if (HasLockedSection(*c))
                        lockedBelow = c;
                    break;
                }
                remaining -= Top(*c) - base;
                if (remaining <= 0) {
                    reached = true;
                    reach = Top(*c);
                    if (HasLockedSection(*c))
                        lockedBelow = c;
                    break;
                }
            }
            base = Base(*c);
            if (HasLockedSection(*c)) {
                lockedBelow = c;
                break;
            }
        }
        double top = Top(*core);
        // Going up, `remaining` starts negative and each gap raises it toward zero. A drag of -5
        // over a gap of 2 leaves -3, and the search goes on; at zero or above the drag has ended
        // in the gap.
        remaining = amount;
        for (const CCoreAnalysisData* c = FindCoreAbove(*g, *core); c; c = FindCoreAbove(*g, *c)) {
            if (top > Base(*c)) {
                if (down) {
                    if (HasLockedSection(*c))
                        lockedAbove = c;
                    break;
                }
                remaining += top - Base(*c);
                if (remaining >= 0) {
                    reached = true;
                    reach = Base(*c);
                    if (HasLockedSection(*c))
                        lockedAbove = c;
                    break;
                }
            }
            top = Top(*c);
            if (HasLockedSection(*c)) {
                lockedAbove = c;
                break;
            }
        }
    }
    // Locks inside the dragged section's own core.
    bool lockAboveInCore = false, locksBothSides = false, lockBelowInCore = false;
    // A lock inside the dragged core lies nearer than one in another core, so it replaces the lock
    // found by the walks above. The sections come in order of depth, so locks above the dragged
    // section are normally known before those below it are met. A lock on the dragged section
    // itself counts for neither side.
    for (int i : DrawnSections(*core)) {
        const CoreAnalysisSection& s = *core->m_sections[size_t(i)];
        if (!Locked(s))
            continue;
        if (Base(s) < Base(section)) {
            lockAboveInCore = true;
            lockedAbove = nullptr;
        } else if (Base(s) > Base(section)) {
            lockBelowInCore = true;
            lockedBelow = nullptr;
            if (lockAboveInCore)
                locksBothSides = true;
        }
    }

    const bool coreLocked = HasLockedSection(*core);
    // Without any lock the lengths stay and only positions change. A snap closes the gap exactly:
    // with the core's base at 100, the edge at 103 and the section's top at 90, the new top is 93.
    if (!coreLocked && !lockedAbove && !lockedBelow) {
        double top = newTop;
        if (reached && ui().messageBox(QStringLiteral("Snap to Core?"), QStringLiteral("Moving Cores"), mb::YesNo) == IdYes) {
            const double gap = down ? reach - Base(*core) : Top(*core) - reach;
            top = down ? Top(section) + gap : Top(section) - gap;
        }
        return MoveCoreWithNeighbours(*core, section, top) ? 0 : 1;
    }

    // Locks in the way: the sections between the lock(s) and the dragged section are scaled.
    std::unique_ptr<CCoreAnalysisGroupData> copy((new CCoreAnalysisGroupData())->CopyFrom(*g));
    // The core must be found in the copy before its counterpart is dereferenced further down.
    if (!copy->FindMatching(core))
        return 1;
    if (Locked(section) && !locksBothSides) {
        ShowError(QStringLiteral("Section is Locked"), QStringLiteral("Error in Move"));
        return 1;
    }
    // The copy has the same cores, and the same sections at the same indexes, as the group. All
    // sums below read the group and write the copy, so a depth already moved never enters a later
    // calculation.
    auto counterpart = [&](const CCoreAnalysisData& c) { return copy->FindMatching(&c); };
    auto sectionOf = [](CCoreAnalysisData& c, int i) -> CoreAnalysisSection& { return *c.m_sections[size_t(i)]; };
    const std::vector<int> own = DrawnSections(*core);
    const auto at = std::find(own.begin(), own.end(), sectionIndex);
    const size_t pos = size_t(at - own.begin());
    // `pos` is the dragged section's place among the drawn sections in order of depth: smaller
    // places lie above it, greater ones below. It is not an index into m_sections.
    CCoreAnalysisData& ownCopy = *counterpart(*core);

    if (locksBothSides || (coreLocked && lockAboveInCore && lockBelowInCore)) {
        // Both locks in the own core: only the sections between the anchors move.
        const double upper = AnchorOf(*core, true, true), lower = AnchorOf(*core, false, true);
        // With the upper anchor at 100 and the section's top dragged from 110 to 108, the factor
        // is 0.8: the sections between 100 and 110 shrink into the 8 that are left. The core's own
        // top and base are not written, as both anchors lie inside it.
        const double fAbove = Factor(newTop - upper, Top(section) - upper);
        const double fBelow = Base(section) == lower ? Factor(lower - newTop, lower - Top(section))
                                                     : Factor(lower - newBase, lower - Base(section));
        Layer up{upper, upper, fAbove, true};
        for (size_t k = 0; k < pos; ++k) {
            const CoreAnalysisSection& s = *core->m_sections[size_t(own[k])];
            // Sections above the anchor stay where they are. The Layer starts at the anchor, so
            // the first one laid keeps its scaled distance from it.
            if (Top(s) >= upper)
                up.Lay(s, sectionOf(ownCopy, own[k]));
        }
        CoreAnalysisSection& dragged = sectionOf(ownCopy, sectionIndex);
        dragged.m_strTopDepth.SetValue(newTop);
        // Where the dragged section's base is the lower anchor itself it must not move, so only
        // the top follows the mouse and the section changes its length.
        if (Base(section) != lower)
            dragged.m_strBaseDepth.SetValue(newBase);
        Layer low{newBase, Base(section), fBelow, true};
        for (size_t k = pos + 1; k < own.size(); ++k) {
            const CoreAnalysisSection& s = *core->m_sections[size_t(own[k])];
            // The sections are in order of depth, so the first one that ends below the anchor
            // closes the part that is scaled.
            if (Base(s) > lower)
                break;
            low.Lay(s, sectionOf(ownCopy, own[k]));
        }
        return CommitGroupEdit(copy.release()) ? 0 : 1;
    }

    // At most one side still has its lock inside the dragged core; the other can have one in
    // another core. The upper side is handled first and covers the case of locks on both sides.
    const bool towardAbove = lockAboveInCore || lockedAbove;
    const bool towardBelow = lockBelowInCore || lockedBelow;
    if (towardAbove) {
        // From the core holding the upper anchor down to the dragged core, scaled toward the anchor.
        const CCoreAnalysisData* anchorCore = lockAboveInCore ? core : lockedAbove;
        const double upper = AnchorOf(*anchorCore, true, false);
        const double fAbove = Factor(newTop - upper, Top(section) - upper);
        // The chain runs from the core with the anchor down to the dragged one, since each core is
        // placed at the new base of the core before it. If the walk ends without meeting the
        // dragged core, nothing is written.
        std::vector<const CCoreAnalysisData*> chain{anchorCore};
        while (chain.back() != core) {
            const CCoreAnalysisData* next = FindCoreBelow(*g, *chain.back());
            if (!next)
                return 1;
            chain.push_back(next);
        }
        Layer lay{upper, upper, fAbove, true};
        double prevBase = 0;
        for (size_t n = 0; n < chain.size(); ++n) {
            const CCoreAnalysisData& c = *chain[n];
            CCoreAnalysisData& cc = *counterpart(c);
            // Each further core starts at the new base of the core above, which closes the gap
            // between them. Setting lay.prev to the core's old top keeps the first section's
            // distance from that top, and the jump between the cores is not counted as a gap.
            if (n > 0) {
                cc.m_strTopDepth.SetValue(prevBase);
                lay.prev = Top(c);
            }
            // `end` follows the lowest edge laid so far. It keeps the core's base from ending up
            // above its last section.
            double end = n > 0 ? prevBase : upper;
            for (int i : DrawnSections(c)) {
                if (&c == core && i == sectionIndex)
                    break;
                const CoreAnalysisSection& s = *c.m_sections[size_t(i)];
                // In the anchor's core the sections that end at or above the anchor are held by
                // the lock and keep their depths.
                if (n == 0 && Base(s) <= upper)
                    continue;
                lay.Lay(s, sectionOf(cc, i));
                end = lay.pos;
            }
            if (&c != core) {
                // In the first core only the part below the anchor is scaled: an anchor at 100, a
                // base at 110 and a factor of 0.8 give a new base of 108. In the cores after it
                // the whole length is scaled, measured from the new top.
                const double scaled = n == 0 ? upper + (Base(c) - upper) * fAbove
                                             : prevBase + (Base(c) - Top(c)) * fAbove;
                cc.m_strBaseDepth.SetValue(std::max(end, scaled));
                prevBase = Base(cc);
                lay.pos = prevBase;
            }
        }
        // The dragged section takes both edges from the mouse, not from the Layer, so it can
        // change its length with a factor of its own.
        CoreAnalysisSection& dragged = sectionOf(ownCopy, sectionIndex);
        dragged.m_strTopDepth.SetValue(newTop);
        dragged.m_strBaseDepth.SetValue(newBase);
        if (!towardBelow) {
            // Everything below follows unscaled, the gaps between the cores closed.
            Layer rest{newBase, Base(section), 1.0, true};
            // Here the factor is 1, so lengths and gaps stay. The first gap is measured from the
            // section's old base and laid from its new one.
            for (size_t k = pos + 1; k < own.size(); ++k)
                rest.Lay(*core->m_sections[size_t(own[k])], sectionOf(ownCopy, own[k]));
            // The part of the core under the dragged section keeps its length: with the old
            // section base at 115, the core's base at 120 and a new section base of 113, the core
            // ends at 118. The greater value wins, so that a section laid deeper still lies
            // inside.
            ownCopy.m_strBaseDepth.SetValue(std::max(rest.pos, newBase + Base(*core) - Base(section)));
            double prev = Base(ownCopy);
            // The walk goes over the old depths in the group while prev carries the new base from
            // core to core. That is why the neighbour is looked for in `g` and not in the copy,
            // where the depths are already changing.
            for (const CCoreAnalysisData* c = FindCoreBelow(*g, *core); c; c = FindCoreBelow(*g, *c)) {
                CCoreAnalysisData& cc = *counterpart(*c);
                cc.m_strTopDepth.SetValue(prev);
                Layer l{prev, Top(*c), 1.0, true};
                for (int i : DrawnSections(*c))
                    l.Lay(*c->m_sections[size_t(i)], sectionOf(cc, i));
                cc.m_strBaseDepth.SetValue(std::max(l.pos, prev + Base(*c) - Top(*c)));
                prev = Base(cc);
            }
        } else {
            // Locks below too, in another core: the part below is scaled toward the lower anchor.
            const CCoreAnalysisData* lowCore = lockBelowInCore ? core : lockedBelow;
            // The highest lock of the lower core is the anchor. The distance from the new section
            // base down to it is divided by the old distance, so the part in between just fills
            // the space left.
            const double lower = AnchorOf(*lowCore, false, false);
            const double fBelow = Factor(lower - newBase, lower - Base(section));
            Layer rest{newBase, Base(section), fBelow, true};
            // When the lower lock lies in the dragged core itself, the sections from the anchor on
            // stay, and so does the core's base. Otherwise all sections under the dragged one are
            // scaled.
            for (size_t k = pos + 1; k < own.size(); ++k) {
                const CoreAnalysisSection& s = *core->m_sections[size_t(own[k])];
                if (lowCore == core && Top(s) >= lower)
                    break;
                rest.Lay(s, sectionOf(ownCopy, own[k]));
            }
            if (lowCore != core) {
                ownCopy.m_strBaseDepth.SetValue(
                    std::max(rest.pos, newBase + (Base(*core) - Base(section)) * fBelow));
                double prev = Base(ownCopy);
                for (const CCoreAnalysisData* c = FindCoreBelow(*g, *core); c; c = FindCoreBelow(*g, *c)) {
                    // A core that starts at or below the anchor is beyond the part being scaled
                    // and keeps its depths.
                    if (Top(*c) >= lower)
                        break;
                    CCoreAnalysisData& cc = *counterpart(*c);
                    cc.m_strTopDepth.SetValue(prev);
                    Layer l{prev, Top(*c), fBelow, true};
                    for (int i : DrawnSections(*c)) {
                        if (Top(*c->m_sections[size_t(i)]) >= lower)
                            break;
                        l.Lay(*c->m_sections[size_t(i)], sectionOf(cc, i));
                    }
                    // The core with the lower lock keeps its base; only its top and the sections
                    // above the anchor move. The cores on the way there are scaled over their
                    // whole length.
                    if (c != lowCore)
                        cc.m_strBaseDepth.SetValue(std::max(l.pos, prev + (Base(*c) - Top(*c)) * fBelow));
                    prev = Base(cc);
                    if (c == lowCore)
                        break;
                }
            }
        }
        return CommitGroupEdit(copy.release()) ? 0 : 1;
    }

    if (towardBelow) {
        // The mirror image: scaled up from the lower anchor, everything above follows unscaled.
        const CCoreAnalysisData* anchorCore = lockBelowInCore ? core : lockedBelow;
        const double lower = AnchorOf(*anchorCore, false, false);
        const double fBelow = Factor(lower - newBase, lower - Base(section));
        std::vector<const CCoreAnalysisData*> chain{anchorCore};
        // This time the chain climbs from the core with the lower anchor to the dragged one, so
        // every step below works with bases where the branch above used tops.
        while (chain.back() != core) {
            const CCoreAnalysisData* next = FindCoreAbove(*g, *chain.back());
            if (!next)
                return 1;
            chain.push_back(next);
        }
        Layer lay{lower, lower, fBelow, false};
        double prevTop = 0;
        for (size_t n = 0; n < chain.size(); ++n) {
            const CCoreAnalysisData& c = *chain[n];
            CCoreAnalysisData& cc = *counterpart(c);
            if (n > 0) {
                cc.m_strBaseDepth.SetValue(prevTop);
                lay.prev = Base(c);
            }
            double start = n > 0 ? prevTop : lower;
            // The sections are taken from the bottom up because the Layer grows upward, each one
            // resting on the top of the section laid before it.
            std::vector<int> order = DrawnSections(c);
            std::reverse(order.begin(), order.end());
            for (int i : order) {
                if (&c == core && i == sectionIndex)
                    break;
                const CoreAnalysisSection& s = *c.m_sections[size_t(i)];
                if (n == 0 && Top(s) >= lower)
                    continue;
                lay.Lay(s, sectionOf(cc, i));
                start = lay.pos;
            }
            if (&c != core) {
                // With the anchor at 200, the core's top at 190 and a factor of 0.8, the new top
                // is 192. The smaller of this and the last section's top is stored, so the core
                // still encloses its sections.
                const double scaled = n == 0 ? lower - (lower - Top(c)) * fBelow
                                             : prevTop - (Base(c) - Top(c)) * fBelow;
                cc.m_strTopDepth.SetValue(std::min(start, scaled));
                prevTop = Top(cc);
                lay.pos = prevTop;
            }
        }
        CoreAnalysisSection& dragged = sectionOf(ownCopy, sectionIndex);
        dragged.m_strTopDepth.SetValue(newTop);
        dragged.m_strBaseDepth.SetValue(newBase);
        Layer rest{newTop, Top(section), 1.0, false};
        // k is unsigned, so it is tested before it is lowered: for pos 2 the places 1 and 0 are
        // visited, and for pos 0 none at all.
        for (size_t k = pos; k-- > 0;)
            rest.Lay(*core->m_sections[size_t(own[k])], sectionOf(ownCopy, own[k]));
        ownCopy.m_strTopDepth.SetValue(std::min(rest.pos, newTop - (Top(section) - Top(*core))));
        double prev = Top(ownCopy);
        // The cores above come along without scaling, each with its base set on the new top of the
        // core below it. The gaps between them close on this side as well.
        for (const CCoreAnalysisData* c = FindCoreAbove(*g, *core); c; c = FindCoreAbove(*g, *c)) {
            CCoreAnalysisData& cc = *counterpart(*c);
            cc.m_strBaseDepth.SetValue(prev);
            Layer l{prev, Base(*c), 1.0, false};
            std::vector<int> order = DrawnSections(*c);
            std::reverse(order.begin(), order.end());
            for (int i : order)
                l.Lay(*c->m_sections[size_t(i)], sectionOf(cc, i));
            cc.m_strTopDepth.SetValue(std::min(l.pos, prev - (Base(*c) - Top(*c))));
            prev = Top(cc);
        }
        return CommitGroupEdit(copy.release()) ? 0 : 1;
    }
    return 1;
}

bool CCoreAnalysisView::MoveCoreWithNeighbours(const CCoreAnalysisData& core, const CoreAnalysisSection& section,
                                               double newTop) {
    CCoreAnalysisGroupData* g = Group();
    if (!g)
        return false;
    auto* copy = (new CCoreAnalysisGroupData())->CopyFrom(*g);
    // The shift is measured at the section's top but applied to the whole core, so the section
    // keeps its place inside it. A zero shift is refused before anything is written.
    const double shift = newTop - Top(section);
    CCoreAnalysisData* moved = copy->FindMatching(&core);
    if (!moved || shift == 0) {
        delete copy;
        return false;
    }
    ShiftCore(*moved, shift);
    // Pushes the chain above (an upward move: only the overlap; a downward one:
    // touching cores follow) and, mirrored, the chain below.
    auto push = [&](bool above) {
        // Distances are read from the group, never from the copy, although the dragged core has
        // already been shifted there. The order of the two push calls therefore has no influence
        // on the result.
        const CCoreAnalysisData* prev = &core;
        double amount = 0;
        bool first = true;
        for (const CCoreAnalysisData* o = above ? FindCoreAbove(*g, core) : FindCoreBelow(*g, core); o;
             o = above ? FindCoreAbove(*g, *o) : FindCoreBelow(*g, *o)) {
            // Touching means exactly equal depths, without a tolerance; the smallest gap already
            // ends a chain that only follows.
            const bool touches = above ? Base(*o) == Top(*prev) : Top(*o) == Base(*prev);
            if (first) {
                // An upward shift of -5 against a gap of 2 leaves -3 for the neighbour. A shift of
                // -1 would give +1, which is cut to zero, so the neighbour stays. On a downward
                // shift the core above follows by the full shift, but only if it touched.
                if (above)
                    amount = shift < 0 ? std::min(0.0, Top(*prev) - Base(*o) + shift) : (touches ? shift : 0);
                else
                    amount = shift > 0 ? std::max(0.0, shift - (Top(*o) - Base(*prev))) : (touches ? shift : 0);
                if (amount == 0 || HasLockedSection(*o))
                    return;
            } else if (above) {
                if (amount > 0) {
                    if (!touches)
                        return;
                } else {
                    // Each further gap uses up part of the push: -3 across a gap of 2 leaves -1,
                    // and another gap of 1 brings it to zero, where the chain ends. `amount` is
                    // shared by the whole chain, so the gaps must be taken in order, from the
                    // inside outward.
                    amount += Top(*prev) - Base(*o);
                    if (amount >= 0)
                        return;
                }
            } else {
                // Below, a push has a positive amount and gaps reduce it toward zero. A negative
                // amount means that the cores follow upward, unreduced, until the first gap.
                if (amount < 0) {
                    if (!touches)
                        return;
                } else {
                    amount -= Top(*o) - Base(*prev);
                    if (amount <= 0)
                        return;
                }
            }
            first = false;
            if (CCoreAnalysisData* c = copy->FindMatching(o))
                ShiftCore(*c, amount);
            prev = o;
        }
    };
    push(true);
    push(false);
    // Written without the question CommitGroupEdit asks. The core is selected again by its base
    // from before the move.
    return WriteGroupCopy(copy, Base(core));
}

// ---- Shift: lost core -----------------------------------------------------------------------

int CCoreAnalysisView::ShiftDragSection(double amount) {
    // Works on the section already selected in the tool, with no new selection at the click. The
    // result is 0 for a drag that was written, a drag of zero or one held back by a lock; 1 stands
    // for a missing selection, a failed step or No to the question.
    CCoreAnalysisDlg* tool = CoreTool();
    CCoreAnalysisGroupData* g = Group();
    const CCoreAnalysisData* toolCore = tool ? tool->GetCurrentCore() : nullptr;
    const CoreAnalysisSection* toolSection = tool ? tool->GetCurrentSection() : nullptr;
    if (!toolCore || !toolSection || !g || m_tracker.m_rect.isEmpty())
        return 1;
    if (amount == 0)
        return 0;
    const CCoreAnalysisData* core = g->FindMatching(toolCore);
    const int i = core ? SectionIndexIn(*core, toolSection) : -1;
    if (!core || i < 0 || i >= int(core->m_sections.size()) || !core->m_sections[size_t(i)])
        return 1;
    const CoreAnalysisSection& section = *core->m_sections[size_t(i)];
    const bool remove = kv::core::RemoveLostCore();
    // The limits of the locks: a refused drag writes nothing and says nothing.
    const double lowest = OuterLockedEdge(*core, false), highest = OuterLockedEdge(*core, true);
    // Only locks beyond the dragged section count here. A locked edge that is the section's own
    // base or top does not pass the strict comparison.
    const bool lockBelowSection = lowest >= 0 && lowest > Base(section);
    const bool lockAboveSection = highest >= 0 && highest < Top(section);
    // The side to check is the side that will move. Removing with an upward drag and creating with
    // a downward one both move what lies below; the other two combinations move what lies above.
    const bool checkBelow = (amount < 0) == remove;
    if (checkBelow ? (LockedCoreBelow(*g, *core) || lockBelowSection)
                   : (LockedCoreAbove(*g, *core) || lockAboveSection))
        return 0;
    return (remove ? RemoveLostCore(*core, section, amount) : CreateLostCore(*core, section, amount)) ? 0 : 1;
}

bool CCoreAnalysisView::CreateLostCore(const CCoreAnalysisData& core, const CoreAnalysisSection& section,
                                       double amount) {
    CCoreAnalysisGroupData* g = Group();
    if (!g || amount == 0)
        return false;
    std::unique_ptr<CCoreAnalysisGroupData> copy((new CCoreAnalysisGroupData())->CopyFrom(*g));
    CCoreAnalysisData* c = copy->FindMatching(&core);
    if (!c)
        return false;
    // The gap opens behind the movement: dragging a section from 100 to 105 up by 2 puts it at 98
    // to 103 and leaves 103 to 105 empty above the next one. The core grows by the same amount at
    // its top, or at its base for a downward drag.
    const bool up = amount < 0;
    (up ? c->m_strTopDepth : c->m_strBaseDepth).SetValue((up ? Top(core) : Base(core)) + amount);
    for (int i : DrawnSections(core)) {
        const CoreAnalysisSection& s = *core.m_sections[size_t(i)];
        // The dragged section is included. With it move all sections on the side it is dragged
        // toward; those on the other side keep their depths.
        if (up ? Top(s) <= Top(section) : Top(s) >= Top(section)) {
            CoreAnalysisSection& cs = *c->m_sections[size_t(i)];
            cs.m_strTopDepth.SetValue(Top(s) + amount);
            cs.m_strBaseDepth.SetValue(Base(s) + amount);
        }
    }
    // All cores found on that side move by the full amount, across any gaps between them, so their
    // distances from each other stay. The last argument leaves the spacers in these cores at their
    // stored depths.
    for (const CCoreAnalysisData* o = up ? FindCoreAbove(*g, core) : FindCoreBelow(*g, core); o;
         o = up ? FindCoreAbove(*g, *o) : FindCoreBelow(*g, *o))
        if (CCoreAnalysisData* oc = copy->FindMatching(o))
            ShiftCore(*oc, amount, true);
    if (ui().messageBox(QStringLiteral("Create LC?"), QString(), mb::YesNo) != IdYes)
        return false;
    return WriteGroupCopy(copy.release(), Base(core));
}

bool CCoreAnalysisView::RemoveLostCore(const CCoreAnalysisData& core, const CoreAnalysisSection& section,
                                       double amount) {
    CCoreAnalysisGroupData* g = Group();
    if (!g || amount == 0)
        return false;
    const std::vector<int> order = DrawnSections(core);
    // The section is found by its address, so `section` must be an element of core.m_sections; an
    // equal section from the tool would not be found.
    const auto at = std::find_if(order.begin(), order.end(),
                                 [&](int i) { return core.m_sections[size_t(i)] == &section; });
    if (at == order.end())
        return false;
    const bool down = amount > 0;
    // The gap is the free stretch in front of the section in the direction of the drag: up to the
    // next drawn section or, for the outermost one, up to the edge of the core. Overlapping
    // sections count as no gap.
    double gap = 0;
    if (down)
        gap = (at + 1 != order.end() ? Top(*core.m_sections[size_t(*(at + 1))]) : Base(core)) - Base(section);
    else
        gap = Top(section) - (at != order.begin() ? Base(*core.m_sections[size_t(*(at - 1))]) : Top(core));
    gap = std::max(0.0, gap);
    // A drag longer than the gap is refused as a whole and not shortened. The small tolerance lets
    // a drag that closes the gap exactly pass despite rounding in the subtraction.
    if (std::abs(amount) > gap + 1e-9)
        return false;
    std::unique_ptr<CCoreAnalysisGroupData> copy((new CCoreAnalysisGroupData())->CopyFrom(*g));
    CCoreAnalysisData* c = copy->FindMatching(&core);
    if (!c)
        return false;
    // Down: the core's top and the sections down to this one follow; up: its base and those below.
    (down ? c->m_strTopDepth : c->m_strBaseDepth).SetValue((down ? Top(core) : Base(core)) + amount);
    for (int i : order) {
        const CoreAnalysisSection& s = *core.m_sections[size_t(i)];
        if (down ? Top(s) <= Top(section) : Top(s) >= Top(section)) {
            CoreAnalysisSection& cs = *c->m_sections[size_t(i)];
            cs.m_strTopDepth.SetValue(Top(s) + amount);
            cs.m_strBaseDepth.SetValue(Base(s) + amount);
        }
    }
    // `amount` is negative on an upward drag, so adding it also makes the gap smaller. A core from
    // 100 to 120 with a gap of 3 closed by 2 from above becomes 102 to 120; 1 of the gap remains,
    // and 17 is stored as recovered.
    const double remaining = down ? gap - amount : gap + amount;
    c->m_strRecovered.SetValue(Base(*c) - Top(*c) - remaining);
    // The cores behind the movement are pulled along, those above on a downward drag. This is the
    // opposite side to CreateLostCore, where the cores in front are pushed away.
    for (const CCoreAnalysisData* o = down ? FindCoreAbove(*g, core) : FindCoreBelow(*g, core); o;
         o = down ? FindCoreAbove(*g, *o) : FindCoreBelow(*g, *o))
        if (CCoreAnalysisData* oc = copy->FindMatching(o))
            ShiftCore(*oc, amount, true);
    if (ui().messageBox(QStringLiteral("Remove LC?"), QString(), mb::YesNo) != IdYes)
        return false;
    return WriteGroupCopy(copy.release(), Base(section));
}

// ---- Ctrl+Shift: stretching ----------------------------------------------------------------

bool CCoreAnalysisView::StretchSections(double amount) {
    CCoreAnalysisDlg* tool = CoreTool();
    CCoreAnalysisGroupData* g = Group();
    const CCoreAnalysisData* toolCore = tool ? tool->GetCurrentCore() : nullptr;
    const CoreAnalysisSection* toolSection = tool ? tool->GetCurrentSection() : nullptr;
    // A spacer cannot be stretched. It is turned away here, before DrawnSections, which leaves
    // spacers out, is searched for the index.
    if (!toolCore || !toolSection || !g || kv::core::IsSpacerSection(toolSection) || amount == 0)
        return false;
    const CCoreAnalysisData* core = g->FindMatching(toolCore);
    const int index = core ? SectionIndexIn(*core, toolSection) : -1;
    if (!core || index < 0 || index >= int(core->m_sections.size()))
        return false;
    std::unique_ptr<CCoreAnalysisGroupData> copy((new CCoreAnalysisGroupData())->CopyFrom(*g));
    CCoreAnalysisData* c = copy->FindMatching(core);
    if (!c)
        return false;
    const std::vector<int> order = DrawnSections(*core);
    const auto at = std::find(order.begin(), order.end(), index);
    if (at == order.end())
        return false;
    const CoreAnalysisSection& section = *core->m_sections[size_t(index)];
    auto lockOne = [](const CoreAnalysisSection& s) {
        return s.m_strTopLock.GetValue(0.0) == 1 || s.m_strBaseLock.GetValue(0.0) == 1;
    };
    if (amount < 0) {
        // Upward, the sections from the core's top to the dragged base share the shorter space.
        // With the core's top at 100, the base at 110 and a drag of -2 the factor is 0.8: two
        // sections of 5 become 104 to 108 and 100 to 104.
        const double span = Base(section) - Top(*core);
        if (span <= 0)
            return false;
        const double factor = (span + amount) / span;
        double edge = Base(section) + amount; // the base the next section up takes
        // The loop has no end condition because an iterator must not go below begin(). The topmost
        // section always breaks out before --it could do so.
        for (auto it = at;; --it) {
            const CoreAnalysisSection& s = *core->m_sections[size_t(*it)];
            CoreAnalysisSection& cs = *c->m_sections[size_t(*it)];
            if (!BaseLocked(s))
                cs.m_strBaseDepth.SetValue(edge);
            const bool topmost = it == order.begin();
            const bool aboveLocked = !topmost && BaseLocked(*core->m_sections[size_t(*(it - 1))]);
            // The topmost section keeps its top, so the stretch ends there, and a section under a
            // locked base keeps the top that borders on it. In both cases the length follows from
            // the edges and not from the factor.
            if (!Locked(s) && !topmost && !aboveLocked)
                cs.m_strTopDepth.SetValue(Base(cs) - (Base(s) - Top(s)) * factor);
            // The new top becomes the base of the next section up, so gaps between the sections
            // close. A locked top was left in place, and the section above is joined to it there.
            edge = Top(cs);
            if (lockOne(s) || topmost)
                break;
        }
        // The core is only ever widened here: its top moves up if a section now starts above it,
        // and otherwise stays.
        for (int i : order)
            if (Top(*c->m_sections[size_t(i)]) < Top(*c))
                c->m_strTopDepth.SetValue(Top(*c->m_sections[size_t(i)]));
    } else {
        // Downward, the space from the section's top to the core's base is shared. With 110 and
        // 120 and a drag of 2 the factor is again 0.8, and the last section keeps its base as the
        // fixed end.
        const double span = Base(*core) - Top(section);
        if (span <= 0)
            return false;
        const double factor = (span - amount) / span;
        double edge = Top(section) + amount;
        for (auto it = at; it != order.end(); ++it) {
            const CoreAnalysisSection& s = *core->m_sections[size_t(*it)];
            CoreAnalysisSection& cs = *c->m_sections[size_t(*it)];
            if (!TopLocked(s))
                cs.m_strTopDepth.SetValue(edge);
            const bool last = it + 1 == order.end();
            const bool belowLocked = !last && TopLocked(*core->m_sections[size_t(*(it + 1))]);
            if (!Locked(s) && !last && !belowLocked)
                cs.m_strBaseDepth.SetValue(Top(cs) + (Base(s) - Top(s)) * factor);
            edge = Base(cs);
            // A lock ends the run after its own section has been handled, so nothing beyond it is
            // changed.
            if (lockOne(s))
                break;
        }
        for (int i : order)
            if (Base(*c->m_sections[size_t(i)]) > Base(*c))
                c->m_strBaseDepth.SetValue(Base(*c->m_sections[size_t(i)]));
    }
    return WriteGroupCopy(copy.release(), Base(*core));
}

// ---- closing the gap of a spacer ------------------------------------------------------------

void CCoreAnalysisView::RemoveGapAfterSpacerEdit(double top, double base) {
    CCoreAnalysisDlg* tool = CoreTool();
    if (!tool || !m_pCoreBuffer || !m_pGroupBuffer)
        return;
    // This setting picks the side that moves: when it is on, the sections and cores below the
    // spacer come up; when it is off, those above come down. All choices on `tops` further down
    // follow from this.
    const bool tops = kv::core::WorkingTops();
    m_pCoreBuffer->LoadWindow(m_dMdTop, m_dMdBottom, true, true);
    m_pGroupBuffer->LoadWindow(m_dMdTop, m_dMdBottom, true, true);
    const CCoreAnalysisData* toolCore = tool->GetCurrentCore();
    if (!toolCore)
        return;
    // On No the gap stays and fitting the sections is offered instead. The selection goes to a
    // depth 0.1 below the given base first, because FitSections takes no core and works on what
    // the tool has selected.
    if (ui().messageBox(QStringLiteral("Remove Gap?"), QString(), mb::YesNo) != IdYes) {
        tool->SelectCoreAtDepth(base + 0.1);
        if (ui().messageBox(QStringLiteral("Fit Section in Core?"), QString(), mb::YesNo) == IdYes)
            tool->FitSections();
        return;
    }
    CCoreAnalysisGroupData* g = Group();
    const CCoreAnalysisData* core = g ? g->FindMatching(toolCore) : nullptr;
    const int index = core ? SectionIndexIn(*core, tool->GetCurrentSection()) : -1;
    const CoreAnalysisSection* spacer =
        core && index >= 0 && index < int(core->m_sections.size()) ? core->m_sections[size_t(index)] : nullptr;
    const QString name = toolCore->m_strId + u'/' + toolCore->m_strGraphicFile;
    if (!spacer) {
        ShowError(QStringLiteral("Warning: Failed to find sections in Core ") + name,
                  QStringLiteral("DragCore:Remove Gap Error"));
        return;
    }
    if (!kv::core::IsSpacerSection(spacer))
        return;
    // Only locks on the side that would move stand in the way. A locked section on the other side
    // of the spacer does not stop the gap from being closed.
    if (HasLockedSection(*core))
        for (int i : DrawnSections(*core)) {
            const CoreAnalysisSection& s = *core->m_sections[size_t(i)];
            if (Locked(s) && (tops ? Top(s) > Top(*spacer) : Top(s) < Top(*spacer))) {
                ShowError(QStringLiteral("Cannot remove gap, core has locked section(s) that interfere."),
                          QStringLiteral("Error: Locked Core"));
                return;
            }
        }
    std::unique_ptr<CCoreAnalysisGroupData> copy((new CCoreAnalysisGroupData())->CopyFrom(*g));
    CCoreAnalysisData* c = copy->FindMatching(core);
    if (!c)
        return;
    // The spacer's length is the distance for everything that moves. One without length leaves
    // nothing to close, so the work ends before any question of neighbours arises.
    const double len = Base(*spacer) - Top(*spacer);
    if (len <= 0)
        return;
    for (int i : DrawnSections(*core)) {
        const CoreAnalysisSection& s = *core->m_sections[size_t(i)];
        CoreAnalysisSection& cs = *c->m_sections[size_t(i)];
        if (tops && Top(s) > Top(*spacer)) {
            cs.m_strTopDepth.SetValue(Top(s) - len);
            cs.m_strBaseDepth.SetValue(Base(s) - len);
        } else if (!tops && Top(s) < Top(*spacer)) {
            cs.m_strTopDepth.SetValue(Top(s) + len);
            cs.m_strBaseDepth.SetValue(Base(s) + len);
        }
    }
    (tops ? c->m_strBaseDepth : c->m_strTopDepth).SetValue(tops ? Base(*core) - len : Top(*core) + len);
    // Computed from the copy after its sections and its edge have been moved, so the stored value
    // agrees with the new depths.
    c->m_strRecovered.SetValue(kv::core::RecoveredLength(*c));
    // The cores beyond follow by the spacer's length; locked ones stay.
    const CCoreAnalysisData* prev = core;
    for (const CCoreAnalysisData* o = tops ? FindCoreBelow(*g, *core) : FindCoreAbove(*g, *core); o;
         o = tops ? FindCoreBelow(*g, *o) : FindCoreAbove(*g, *o)) {
        // Two steps of the walk that give the same id and graphic file mean the search did not get
        // to a new core. The walk stops there, but the moves made so far are still written.
        if (o->m_strId == prev->m_strId && o->m_strGraphicFile == prev->m_strGraphicFile) {
            ShowError(QStringLiteral("Warning: Get failed on Core ") + o->m_strId + u'/' + o->m_strGraphicFile,
                      QStringLiteral("DragCore:Remove Gap Error"));
            break;
        }
        // Set before the checks that skip a core, so a locked or empty core still counts as the
        // previous one in the next step.
        prev = o;
        if (HasLockedSection(*o)) {
            ShowError(QStringLiteral("Cannot move Core ID ") + o->m_strId +
                          QStringLiteral(" because it has locked sections."),
                      QStringLiteral("Error: Locked Core"));
            continue;
        }
        if (o->m_sections.empty()) {
            ShowError(QStringLiteral("Core ID ") + o->m_strId + QStringLiteral(" has no sections??"),
                      QStringLiteral("Error: Move Core Failed"));
            continue;
        }
        if (CCoreAnalysisData* oc = copy->FindMatching(o))
            ShiftCore(*oc, tops ? -len : len);
    }
    WriteGroupCopy(copy.release(), top);
}

// ---- lost core into the interpreted lithology -----------------------------------------------

std::vector<std::pair<double, double>> CCoreAnalysisView::CollectLostCore() const {
    // What the lost core layer paints, whichever group this layer shows: a
    // stretch that another group's sleeve holds is core, not lost.
    return kv::core::ComputeLostCore(docx::Database(m_pDoc), m_strUwi);
}

namespace {
QString Stretches(const std::vector<std::pair<double, double>>& list) {
    // Depths are written with two decimals, so a stretch from 100 to 102.5 reads "100.00 –
    // 102.50". An empty list gives an empty text.
    QStringList out;
    for (const auto& [top, base] : list)
        out << QStringLiteral("%1 – %2").arg(top, 0, 'f', 2).arg(base, 0, 'f', 2);
    return out.join(QStringLiteral(", "));
}

// Why Add Lost Core to Lithology added nothing: `gaps` are the cores' gaps
// between their sleeves, `already` the lost core stored as such before.
QString NothingToAddText(const std::vector<std::pair<double, double>>& gaps, const QStringList& already) {
    // The order of the tests matters. Intervals already stored explain the result best and come
    // first; without them, no gaps means a complete core, and gaps that are left must have been
    // covered by other sleeves.
    QString text = QStringLiteral("Nothing was added to the Interpreted Lithology: ");
    if (!already.isEmpty())
        return text + QStringLiteral("every lost core interval (%1) is a \"Lost Core\" bed there already.")
                          .arg(already.join(QStringLiteral(", ")));
    if (gaps.empty())
        return text + QStringLiteral("no core of the well has lost core; its sleeves lie end to end.");
    return text + QStringLiteral("no core is lost. The gaps between sleeves (%1) are each held by a sleeve of "
                                 "another core or photo group, so that depth was recovered.")
                      .arg(Stretches(gaps));
}
} // namespace

void CCoreAnalysisView::AddLostCoreToLithology() {
    if (ui().messageBox(QStringLiteral("This Action can only be undone immediately after it is executed.\n\n"
                                       "Do you wish to add Lost Core intervals to the Interpreted Lithology Layer?"),
                        QStringLiteral("Add Lost Core to Interpreted Lithology"), mb::YesNo) != IdYes)
        return;
    m_strLostCoreErrors.clear();
    // `gaps` receives all gaps between sleeves, also those that do not count as lost. The message
    // at the end needs them to tell a core without gaps from one whose gaps are covered elsewhere.
    std::vector<std::pair<double, double>> gaps;
    QString readError;
    m_lostCore = kv::core::ComputeLostCore(docx::Database(m_pDoc), m_strUwi, &gaps, &readError);
    // A part read is no answer: an unread sleeve may hold a stretch found lost.
    if (!readError.isEmpty()) {
        m_lostCore.clear();
        ui().messageBox(
            QStringLiteral("The cores of the well could not be read, so the lost core is not "
                           "known: %1\n\nNothing was added to the Interpreted Lithology.")
                .arg(readError),
            QStringLiteral("Errors Adding Lost Core"),
            mb::Ok | mb::IconInformation | mb::TaskModal);
        return;
    }
    int written = 0;
    QStringList already; // lost core stored as such before
    // A facies log uses a fixed log id; other documents take the one set on the layer. Without a
    // well cache the buffer is null, and each interval is then reported as an error and skipped.
    QString lithLog = m_pDoc && m_pDoc->IsFaciesLog() ? QStringLiteral("Facies") : m_pLayer->m_LITH_LOG_ID;
    CLithIntervalBuffer* lith = m_pWellCache ? m_pWellCache->GetLithIntervalBuffer(lithLog) : nullptr;
    // The beds of one run are one undo step: the first starts it, the
    // others (and the neighbours a bed resizes) join it.
    bool firstWritten = true;
    for (const auto& [top, base] : m_lostCore) {
        if (!lith) {
            m_strLostCoreErrors += QStringLiteral("No interpreted lithology ( %1 - %2 )\n")
                                       .arg(top, 0, 'f', 2)
                                       .arg(base, 0, 'f', 2);
            continue;
        }
        // The window is loaded for each interval, so the comparison below looks at the beds stored
        // around exactly these depths.
        lith->LoadWindow(top, base, false, false);
        // Added before (the command run again): nothing to add.
        bool stored = false;
        for (int i = 0; i < lith->GetCount() && !stored; ++i) {
            const CLithIntervalData* bed = lith->GetAt(i);
            // A bed counts as already added only if its text matches and both depths agree within
            // 0.005, half of the last decimal shown. A bed that merely overlaps the interval does
            // not.
            stored = bed && bed->m_strNoDataDesc == QStringLiteral("Lost Core") && std::fabs(bed->m_dTopDepth - top) < 0.005 &&
                     std::fabs(bed->m_dBaseDepth - base) < 0.005;
        }
        if (stored) {
            already << QStringLiteral("%1 – %2").arg(top, 0, 'f', 2).arg(base, 0, 'f', 2);
            continue;
        }
        auto* row = new CLithIntervalData();
        row->m_dTopDepth = top;
        row->m_dBaseDepth = base;
        row->m_strNoDataDesc = QStringLiteral("Lost Core");
        row->m_cStatus = 'a';
        QString error;
        // Stays true until a bed has been written. If the first interval fails, the next one
        // starts the undo step, so there is no step without a beginning.
        lith->m_bNewUndoGroup = firstWritten;
        if (!lith->CommitChange(nullptr, row, &error, QStringLiteral("Add Lost Core"), false)) {
            // After a failed commit the row still belongs to this method and is freed here; after
            // a successful one it must not be touched.
            delete row;
            m_strLostCoreErrors += error + QStringLiteral(" ( %1 - %2 )").arg(top, 0, 'f', 2).arg(base, 0, 'f', 2) +
                                   u'\n';
        } else {
            firstWritten = false;
            ++written;
        }
    }
    // The flag lives in the shared buffer and outlasts this run. Left at false, the next edit of
    // the lithology would join the lost core's undo step.
    if (lith)
        lith->m_bNewUndoGroup = true;
    // Errors are shown even if other beds were written. The explanation for an empty run appears
    // only when there were no errors, and a run that succeeded ends without a message.
    if (!m_strLostCoreErrors.isEmpty())
        ui().messageBox(m_strLostCoreErrors, QStringLiteral("Errors Adding Lost Core"),
                        mb::Ok | mb::IconInformation | mb::TaskModal);
    else if (written == 0)
        ui().messageBox(NothingToAddText(gaps, already), QStringLiteral("Add Lost Core to Interpreted Lithology"),
                        mb::Ok | mb::IconInformation | mb::TaskModal);
    docx::RefreshData(m_pDoc, -1);
}
