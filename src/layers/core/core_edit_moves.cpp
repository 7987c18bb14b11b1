// Edit Core of the Core Graphics tool: a core's ID, depths, recovered length
// and scale changed through the New Core ID dialog. Neighbours the new extent
// reaches are pushed whole; a locked one turns the push into an offer to
// compress the pushed cores. Everything is written in one group commit.
#include "app/kelvane_doc.h"
#include "data/core_analysis_buffer.h"
#include "layers/core/core_analysis_dlg.h"
#include "layers/core/core_common.h"
#include "layers/core/core_id_dlg.h"
#include "logview/doc_access.h"
#include "platform/interaction.h"

#include <algorithm>
#include <cmath>
#include <memory>

using namespace kv;

namespace {

double Top(const CCoreAnalysisData& c) { return c.m_strTopDepth.GetValue(0.0); }
double Base(const CCoreAnalysisData& c) { return c.m_strBaseDepth.GetValue(0.0); }
QString Fixed2(double v) { return QString::number(v, 'f', 2); }
// Cuts to whole hundredths instead of rounding, so 10.129 becomes 1012. Digits past the second
// decimal have no say in the length tests of CheckCoreEdit.
long long Hundredths(double v) { return static_cast<long long>(std::trunc(v * 100)); }

} // namespace

CCoreAnalysisGroupData* CCoreAnalysisDlg::Group() const {
    return m_pGroupBuffer && m_pGroupBuffer->GetCount() > 0 ? m_pGroupBuffer->RowAt(0) : nullptr;
}

// The result is one of three kinds: empty for an accepted edit, the word "resize" for a core that
// gets shorter, or a text for the user. EditCore stops on the third kind. A 10-20 core edited to
// 10-18 gives 800 against 1000 and returns "resize" before the later tests are reached.
QString CCoreAnalysisDlg::CheckCoreEdit(const CCoreAnalysisData& core, double newTop, double newBase,
                                        double newRecovered) {
    const long long newLen = Hundredths(newBase) - Hundredths(newTop);
    const long long oldLen = Hundredths(Base(core)) - Hundredths(Top(core));
    if (newLen < oldLen)
        return QStringLiteral("resize");
    if (Hundredths(newBase) < Hundredths(newTop))
        return QStringLiteral("Core base is higher than top");
    if (newLen < Hundredths(newRecovered))
        return QStringLiteral("Core smaller than recovered amount");
    return {};
}

// Walks from the edited core to its neighbours in one direction and appends an entry to m_moves
// for each core the push reaches. The shift is negative going up and positive going down, and
// shrinks by the gap it closes. With a top at 100, a neighbour ending at 95 and a shift of -8, the
// neighbour moves by 100 - 95 - 8 = -3. EditCore ignores the returned text and works from m_moves.
QString CCoreAnalysisDlg::CollectCoreMoves(const CCoreAnalysisData& start, double shift, bool upward) {
    QString lines;
    const CCoreAnalysisGroupData* g = Group();
    if (!g)
        return lines;
    const CCoreAnalysisData* core = g->FindMatching(&start);
    if (!core)
        return lines;
    for (const CCoreAnalysisData* n = upward ? kv::core::FindCoreAbove(*g, *core) : kv::core::FindCoreBelow(*g, *core); n;
         n = upward ? kv::core::FindCoreAbove(*g, *n) : kv::core::FindCoreBelow(*g, *n)) {
        if (upward) {
            // The test is strict: a shift of -5 into a gap of 5 makes the cores touch and ends the
            // walk. The group still holds the old depths here, so the gap can be measured from
            // them.
            if (!(shift < Base(*n) - Top(*core)))
                break;
            shift = Top(*core) - Base(*n) + shift;
        } else {
            if (!(shift > Top(*n) - Base(*core)))
                break;
            shift -= Top(*n) - Base(*core);
        }
        CCoreMove m;
        m.m_dTopShift = m.m_dBaseShift = shift;
        m.m_bUpward = upward ? 1 : 0;
        m.m_strId = n->m_strId;
        m.m_strGraphicFile = n->m_strGraphicFile;
        // A locked core is recorded and the walk goes on past it; the flag makes EditCore offer
        // the compressed fit and tells ResizeCoresToFit where to stop.
        m.m_bLocked = kv::core::HasLockedSection(*n) ? 1 : 0;
        m_moves.push_back(m);
        lines += QStringLiteral("ID: ") + n->m_strId + (m.m_bLocked ? QStringLiteral(" - locked") : QString()) +
                 QStringLiteral(" - move ") + Fixed2(shift) + u'\n';
        core = n;
    }
    return lines;
}

// Runs the dialog on the current core, builds the move list and asks before writing. The group is
// not changed until ApplyCoreMoves or ResizeCoresToFit commits a copy, so the earlier returns need
// no undo.
bool CCoreAnalysisDlg::EditCore() {
    if (!ReloadCores())
        return false;
    CCoreAnalysisData* core = GetCurrentCore();
    if (!core)
        return false;
    m_moves.clear();
    CCoreIDDlg dlg(logview::docx::IsMetric(m_pDoc), this);
    dlg.m_bEditMode = true;
    dlg.m_pCoreBuffer = m_pCoreBuffer;
    dlg.m_strId = core->m_strId;
    dlg.m_dTop = Top(*core);
    dlg.m_dBase = Base(*core);
    dlg.m_dRecovered = core->m_strRecovered.GetValue(0.0);
    // Greyed fields show what is stored too, not the dialog's defaults.
    dlg.m_strGraphicFile = core->m_strGraphicFile;
    if (!core->m_sections.empty() && core->m_sections.front())
        dlg.m_strOrientation = QString::number(kv::core::Orientation(*core->m_sections.front()));
    const double scale = core->m_strScalePct.GetValue(0.0);
    // A stored scale of 0 or less is shown as 100, and the test for changes uses the shown value,
    // so this substitute does not count as an edit.
    const double shownScale = scale > 0 ? scale : 100;
    dlg.m_fScale = shownScale;
    if (dlg.doModal() != IdOk)
        return false;
    const double newTop = dlg.m_dTop, newBase = dlg.m_dBase, newRecovered = dlg.m_dRecovered;
    const double newScale = dlg.m_fScale;
    const QString newId = dlg.m_strId;
    // In edit mode the dialog's OK sets the recovered length to base minus top. A 10-20 core
    // stored with 9.50 recovered comes back with 10.00 and counts as changed.
    const bool recoveredChanged = Fixed2(newRecovered) != Fixed2(core->m_strRecovered.GetValue(0.0));
    if (Fixed2(newBase) == Fixed2(Base(*core)) && Fixed2(newTop) == Fixed2(Top(*core)) &&
        Fixed2(newScale) == Fixed2(shownScale) && !recoveredChanged &&
        newId == core->m_strId)
        return false;
    const QString check = CheckCoreEdit(*core, newTop, newBase, newRecovered);
    if (!check.isEmpty() && check != QLatin1String("resize")) {
        ui().messageBox(check, QStringLiteral("Invalid Data"), mb::Ok | mb::IconError);
        return false;
    }
    const bool locked = kv::core::HasLockedSection(*core);
    // The edited core has to be the first entry: ApplyCoreMoves gives the new ID, scale and
    // recovered length to that one, and ResizeCoresToFit takes the size of the push from it.
    CCoreMove edited;
    edited.m_dTopShift = locked ? 0 : newTop - Top(*core);
    edited.m_dBaseShift = locked ? 0 : newBase - Base(*core);
    edited.m_nCoreIndex = m_nCoreIndex;
    edited.m_strId = core->m_strId;
    edited.m_strGraphicFile = core->m_strGraphicFile;
    edited.m_dRecovered = newRecovered;
    m_moves.push_back(edited);
    bool upOnly = true;
    double topShift = 0, baseShift = 0;
    // Only growth can reach a neighbour. A top going from 100 to 98 starts a walk with -2, while
    // 100 to 103 opens a gap and collects nothing.
    if (Top(*core) > newTop) {
        topShift = newTop - Top(*core);
        CollectCoreMoves(*core, topShift, true);
    }
    if (newBase > Base(*core)) {
        baseShift = newBase - Base(*core);
        CollectCoreMoves(*core, baseShift, false);
        upOnly = false;
    }
    // One locked core in the list rules out the plain push, and answering No to the offer leaves
    // the group as it was.
    if (std::any_of(m_moves.begin(), m_moves.end(), [](const CCoreMove& m) { return m.m_bLocked != 0; })) {
        const QString ask = upOnly ? QStringLiteral("Locked Sections above\n------------\n\nResize cores below to fit?")
                                   : QStringLiteral("Locked Sections below\n------------\n\nResize cores above to fit?");
        if (ui().messageBox(ask, QStringLiteral("Core Resize"), mb::YesNo) == IdYes)
            return ResizeCoresToFit(upOnly);
        return false;
    }
    QString ask = QStringLiteral("Moving Core ID: ") + core->m_strId;
    if (topShift != 0)
        ask += QStringLiteral("  Top by ") + Fixed2(topShift) + u' ';
    if (baseShift != 0)
        ask += QStringLiteral("  Base by ") + Fixed2(baseShift) + u' ';
    ask += QStringLiteral("\n----------\n");
    if (m_moves.size() > 1)
        ask += QStringLiteral("\n\nThis will result in the repositioning of ") + QString::number(m_moves.size() - 1) +
               QStringLiteral(" other cores");
    if (ui().messageBox(ask, QStringLiteral("Core Move"), mb::YesNo) != IdYes)
        return false;
    if (m_moves.size() == 1 && locked) {
        ui().messageBox(QStringLiteral("Action interrupted by locked section"), QStringLiteral("Invalid Data"),
                        mb::Ok | mb::IconError);
        return false;
    }
    return ApplyCoreMoves(newRecovered, newScale, newId, recoveredChanged);
}

// The length is read from the core's present depths, so both have to be set before the call.
void CCoreAnalysisDlg::FitSectionsInPlace(CCoreAnalysisData& core) {
    kv::core::LaySectionsEndToEnd(core, Base(core) - Top(core), true);
}

namespace {

// Moves the sections by the top shift; false when one now ends below the core.
bool ShiftSectionsInPlace(CCoreAnalysisData& c, double shift) {
    bool beyond = false;
    for (CoreAnalysisSection* s : c.m_sections) {
        if (!s)
            continue;
        s->m_strTopDepth.SetValue(s->m_strTopDepth.GetValue(0.0) + shift);
        s->m_strBaseDepth.SetValue(s->m_strBaseDepth.GetValue(0.0) + shift);
        s->m_cStatus = 'm';
        // Base(c) must already be the new base. If the top of a 10-20 core moves to 12 and the
        // base stays, its 10-20 section becomes 12-22, ends below 20 and makes the result false.
        beyond = beyond || s->m_strBaseDepth.GetValue(0.0) > Base(c);
    }
    return !beyond;
}

} // namespace

// Applies m_moves to a copy of the group and commits it as one change. The edited core has its
// sections laid out anew when refit is set or they no longer fit, unless one is locked; a pushed
// core is refitted only when its sections end below its base.
bool CCoreAnalysisDlg::ApplyCoreMoves(double newRecovered, double newScale, const QString& newId, bool refit) {
    CCoreAnalysisGroupData* g = Group();
    if (!g || m_moves.empty())
        return false;
    auto* copy = (new CCoreAnalysisGroupData())->CopyFrom(*g);
    bool first = true;
    for (const CCoreMove& m : m_moves) {
        CCoreAnalysisData* c = copy->FindByTwoKeys(m.m_strId, m.m_strGraphicFile);
        if (!c)
            break;
        c->m_strBaseDepth.SetValue(Base(*c) + m.m_dBaseShift);
        c->m_strTopDepth.SetValue(Top(*c) + m.m_dTopShift);
        const bool fits = ShiftSectionsInPlace(*c, m.m_dTopShift);
        if (first) {
            c->m_strRecovered.SetValue(newRecovered);
            c->m_strScalePct.SetValue(newScale);
            if (newId != c->m_strId)
                c->m_strId = newId;
            // The edited core's sections share its recovered length again, in the same write.
            if ((refit || !fits) && !kv::core::HasLockedSection(*c))
                kv::core::LaySectionsEndToEnd(*c, newRecovered, false);
        } else if (!fits) {
            FitSectionsInPlace(*c);
        }
        first = false;
    }
    return CommitGroupCopy(copy);
}

// Takes ownership of copy at once, so the early return and a refused commit both free it.
bool CCoreAnalysisDlg::WriteGroupCopy(CCoreAnalysisGroupBuffer* buffer, const CCoreAnalysisGroupData& current,
                                      CCoreAnalysisGroupData* copy) {
    std::unique_ptr<CCoreAnalysisGroupData> owned(copy);
    if (!buffer)
        return false;
    copy->SetStatus('u');
    copy->m_cStatus = 'u';
    std::unique_ptr<CCoreAnalysisGroupData> before((new CCoreAnalysisGroupData())->CopyFrom(current));
    before->m_cStatus = current.m_cStatus;
    QString error;
    if (!buffer->CommitChange(before.get(), copy, &error, QStringLiteral("Update Core and Sections"))) {
        ui().messageBox(error.isEmpty() ? QStringLiteral("Update?") : error, QStringLiteral("System Message"),
                        mb::Ok | mb::IconInformation | mb::TaskModal);
        return false;
    }
    owned.release(); // the buffer holds it now
    return true;
}

// Takes over the copy on both paths. The reload, the redraw and the clearing of m_bDirty follow
// only a successful write, so after a failed one the edit still counts as unsaved if it did
// before.
bool CCoreAnalysisDlg::CommitGroupCopy(CCoreAnalysisGroupData* copy) {
    CCoreAnalysisGroupData* g = Group();
    if (!g) {
        delete copy;
        return false;
    }
    if (!WriteGroupCopy(m_pGroupBuffer, *g, copy))
        return false;
    logview::docx::RefreshData(m_pDoc, CCoreAnalysisBuffer::kReloadMask);
    ShowCore();
    m_bDirty = false;
    UpdateButtons();
    logview::docx::RedrawAllViews(m_pDoc);
    return true;
}

// Shares the room left beside the lock among the cores before it, in proportion to their lengths.
// Take three touching cores of length 10 at 100-130, the first with its base lowered by 3: the
// room is 27, and they become 103-112, 112-121 and 121-130, so the far end stays put.
bool CCoreAnalysisDlg::ResizeCoresToFit(bool upOnly) {
    CCoreAnalysisGroupData* g = Group();
    if (!g || m_moves.empty())
        return false;
    QString summary;
    double total = 0, highest = 0, lowest = 0;
    int n = 0;
    for (const CCoreMove& m : m_moves) {
        if (m.m_bLocked)
            break;
        const CCoreAnalysisData* c = g->FindByTwoKeys(m.m_strId, m.m_strGraphicFile);
        if (!c)
            return false;
        summary += c->m_strId + QStringLiteral(" (") + Fixed2(Top(*c)) + u'-' + Fixed2(Base(*c)) + QStringLiteral(")\n");
        total += Base(*c) - Top(*c);
        highest = n == 0 ? Top(*c) : std::min(highest, Top(*c));
        lowest = n == 0 ? Base(*c) : std::max(lowest, Base(*c));
        ++n;
    }
    // The total is the divisor of the shares below, so zero has to leave here.
    if (total == 0)
        return false;
    const double d = upOnly ? m_moves.front().m_dTopShift : m_moves.front().m_dBaseShift;
    // Growth upward gives a negative d and growth downward a positive one, so both forms take the
    // growth off the total: 30 + -3 or 30 - 3.
    const double room = upOnly ? total + d : total - d;
    if (room <= 0) {
        // No room is left beside the lock: the cores would lose all length.
        ui().messageBox(QStringLiteral("There is no room left to fit the cores between the locked sections."),
                        QStringLiteral("Core Resize"), mb::Ok | mb::IconError);
        return false;
    }
    summary += QStringLiteral("Total area: ") + Fixed2(total) + QStringLiteral(" between ") + Fixed2(highest) +
               QStringLiteral(" and ") + Fixed2(lowest) + QStringLiteral(" affecting ") + QString::number(n) +
               QStringLiteral(" cores");
    if (ui().messageBox(summary, QStringLiteral("Core Resize"), mb::YesNo) != IdYes)
        return false;
    auto* copy = (new CCoreAnalysisGroupData())->CopyFrom(*g);
    double prevTop = 0, prevBase = 0;
    int k = 0;
    for (const CCoreMove& m : m_moves) {
        if (m.m_bLocked)
            break;
        CCoreAnalysisData* c = copy->FindByTwoKeys(m.m_strId, m.m_strGraphicFile);
        if (!c) {
            delete copy;
            return false;
        }
        const double len = room * ((Base(*c) - Top(*c)) / total);
        double top = 0, base = 0;
        // The edited core is offset by d and the others are laid against it without gaps: going
        // up, a base takes the previous top; going down, a top takes the previous base.
        if (k == 0) {
            if (upOnly) {
                base = Base(*c) + d;
                top = base - len;
            } else {
                top = Top(*c) + d;
                base = top + len;
            }
        } else if (upOnly) {
            base = prevTop;
            top = base - len;
        } else {
            top = prevBase;
            base = top + len;
        }
        c->m_strTopDepth.SetValue(top);
        c->m_strBaseDepth.SetValue(base);
        // The recovered length is cut to the new length but never raised: 9.5 in a core pressed to
        // 9 becomes 9, while 8 stays 8.
        if (base - top < c->m_strRecovered.GetValue(0.0))
            c->m_strRecovered.SetValue(base - top);
        FitSectionsInPlace(*c);
        prevTop = top;
        prevBase = base;
        ++k;
    }
    return CommitGroupCopy(copy);
}
