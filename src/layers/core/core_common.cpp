/*
 * Holds the helpers the core photo layers share: measuring a core and its sections, moving
 * sections without leaving gaps or overlaps, recording the core group of a layer, and sizing a
 * track to its pictures. Section moves read old depths from the core, work out the new ones, then
 * write them back with a status letter. SnapAndPush closes a move against a neighbour, while
 * MoveAndPush keeps the dragged depths and lets PushSpans shift the rest. Width changes start in
 * FitTrackToPictureWidth, pass through FitTrackWidth, and reach the splitter later through
 * ResizePaneInFrame. Null depths count as 0 throughout.
 */
#include "layers/core/core_common.h"

#include <algorithm>

#include "app/depth_window.h"
#include "app/kelvane_doc.h"
#include "app/log_frame.h"
#include "app/track_splitter.h"
#include "common/dyna_database.h"
#include "common/number_text.h"
#include "data/core_analysis_buffer.h"
#include "layers/core/core_group_dlg.h"
#include "logview/deferred_report.h"
#include "logview/doc_access.h"
#include "logview/pane_view.h"
#include "logview/rect_tracker.h"
#include "platform/db_error.h"
#include "platform/interaction.h"
#include "platform/profile.h"
#include "platform/sql_text.h"
#include "schema/core_image_sets.h"
#include "schema/log_sets.h"

#include <QCursor>
#include <QTimer>
#include <QVariantMap>

#include <cmath>
#include <vector>

namespace kv::core {

namespace {
const QString kGeneral = QStringLiteral("General");

void ShowDbError(const kv::DbError& e) {
    kv::ui().messageBox(e.text(), QStringLiteral("System Message"), kv::mb::Ok | kv::mb::IconError);
}
} // namespace

// With neither a UWI in the row nor a document, the result is an empty string, so callers must be
// ready for that.
QString LayerWellUwi(const CLogLayerSet& layer, const CKelvaneDoc* doc) {
    if (!layer.m_UWI.isEmpty())
        return layer.m_UWI;
    return doc ? logview::docx::PrimaryUwi(doc) : QString();
}

// An ID shorter than six characters cannot match, since left(6) then returns the whole shorter
// text. A null document counts as an ordinary log.
bool IsSystemLog(const CKelvaneDoc* doc) {
    return doc &&
           logview::docx::ProjectId(doc).left(6).compare(QLatin1String("SYSTEM"), Qt::CaseInsensitive) == 0;
}

bool IsSpacerSection(const CoreAnalysisSection* s) {
    return CCoreAnalysisData::IsExcludedSection(s);
}

// The division is between integers, so 144 dots per inch give 1 and 192 give 2. Below 96 it would
// give 0, which the lower limit raises to 1 so that callers can multiply or divide by it.
int DeviceQ(const DC& dc) {
    return std::max(1, dc.getDeviceCaps(DevCap::LogPixelsX) / 96);
}

ColorRef StoredColor(const CNumberText& value, ColorRef fallback) {
    if (value.IsNull())
        return fallback;
    // Rounds before converting, then keeps the low 24 bits, so a stored 255 is pure red and a
    // stored -1 becomes white (0xFFFFFF).
    return ColorRef(std::llround(value.GetValue(0.0)) & 0xFFFFFF);
}

// Adds up base minus top section by section, so a stretch covered by two overlapping sections
// counts twice.
double RecoveredLength(const CCoreAnalysisData& core) {
    double sum = 0.0;
    for (const CoreAnalysisSection* s : core.m_sections)
        if (s && !IsSpacerSection(s))
            sum += s->m_strBaseDepth.GetValue(0.0) - s->m_strTopDepth.GetValue(0.0);
    return sum;
}

// Core length less recovered length: a core 100..110 with sections 100..104 and 104..109 lacks 1.
// The result is negative when the sections add up to more than the core.
double MissingCoreLength(const CCoreAnalysisData& core) {
    const double length = core.m_strBaseDepth.GetValue(0.0) - core.m_strTopDepth.GetValue(0.0);
    const double missing = length - RecoveredLength(core);
    // Summing decimal depths leaves tiny remainders. Without this cut a full core could report a
    // sliver of missing length.
    return std::fabs(missing) < 1e-9 ? 0.0 : missing;
}

// Drops the fraction, so 90.7 reads as 90, and a null orientation reads as 0. SectionPictureLength
// relies on the whole number for its exact comparison.
int Orientation(const CoreAnalysisSection& s) {
    return int(std::trunc(s.m_strOrient.GetValue(0.0)));
}

// Each edge is cut to a whole pixel before subtracting: 10.9 to 20.1 gives 20 - 10 = 10, where
// cutting the difference would give 9.
int SourceWidth(const CoreAnalysisSection& s) {
    return int(std::trunc(s.m_strPicRight.GetValue(0.0))) - int(std::trunc(s.m_strPicLeft.GetValue(0.0)));
}

int SourceHeight(const CoreAnalysisSection& s) {
    return int(std::trunc(s.m_strPicBottom.GetValue(0.0))) - int(std::trunc(s.m_strPicTop.GetValue(0.0)));
}

// Only exactly 90 and 270 turn the picture on its side. Other values, -90 included, use the
// height.
int SectionPictureLength(const CoreAnalysisSection& s) {
    const int o = Orientation(s);
    return (o == 90 || o == 270) ? SourceWidth(s) : SourceHeight(s);
}

// Works in three steps: settle where the dragged section lands, find the first section in its way,
// then walk from neighbour to neighbour laying them end to end. The early false returns come
// before anything is written, so the core is then unchanged.
bool SnapAndPush(CCoreAnalysisData& core, int index, double newTop, double newBase) {
    std::vector<CoreAnalysisSection*>& secs = core.m_sections;
    if (index < 0 || index >= int(secs.size()) || !secs[size_t(index)])
        return false;
    struct Old {
        double top, base;
    };
    // Depths as they were before the move. The searches and the walk below compare against these,
    // because the sections are rewritten along the way. Null sections get a 0..0 entry to keep the
    // indexes in step, and drawn() keeps those entries from being used.
    std::vector<Old> old;
    for (const CoreAnalysisSection* s : secs)
        old.push_back(s ? Old{s->m_strTopDepth.GetValue(0.0), s->m_strBaseDepth.GetValue(0.0)} : Old{0, 0});
    auto drawn = [&](int j) { return secs[size_t(j)] && !IsSpacerSection(secs[size_t(j)]); };
    // Reads the section without a null check, so call it only after drawn(j) has passed or for the
    // moved section, which was checked on entry. The same holds for unlocked().
    auto box = [&](int j) { return secs[size_t(j)]->m_strBoxId.GetText(); };
    auto unlocked = [&](int j) {
        return secs[size_t(j)]->m_strTopLock.GetValue(0.0) <= 0 && secs[size_t(j)]->m_strBaseLock.GetValue(0.0) <= 0;
    };
    const int n = int(secs.size());
    CoreAnalysisSection& moved = *secs[size_t(index)];
    // The resize test below compares depths exactly, so a caller resizing one edge must pass the
    // other edge back unaltered. Even a rounding difference would turn the resize into a move.
    const double oldTop = old[size_t(index)].top, oldBase = old[size_t(index)].base;
    // A resize snaps only the dragged edge, against the next section or the
    // core's edge on that side; the edge left alone keeps its depth, so no gap
    // opens there.
    if ((newTop != oldTop) != (newBase != oldBase)) {
        double t = oldTop, b = oldBase;
        if (newBase != oldBase) {
            // Starts at the core's base and comes up to the nearest section top at or below the
            // dragged edge. In a core 0..20 with the next section at 15, dragging the base of
            // 10..12 to 13 lands it on 15.
            b = core.m_strBaseDepth.GetValue(0.0);
            for (int j = 0; j < n; ++j)
                if (j != index && drawn(j) && old[size_t(j)].top >= newBase)
                    b = std::min(b, old[size_t(j)].top);
            // A locked edge that is dragged returns to its old depth. The call still succeeds and
            // marks the section 'u'.
            if (moved.m_strBaseLock.GetValue(0.0) == 1)
                b = oldBase;
        } else {
            t = core.m_strTopDepth.GetValue(0.0);
            for (int j = 0; j < n; ++j)
                if (j != index && drawn(j) && old[size_t(j)].base <= newTop)
                    t = std::max(t, old[size_t(j)].base);
            if (moved.m_strTopLock.GetValue(0.0) == 1)
                t = oldTop;
        }
        if (t >= b)
            return false;
        moved.m_strTopDepth.SetValue(t);
        moved.m_strBaseDepth.SetValue(b);
        moved.m_cStatus = 'u';
        return true;
    }
    const double L = newBase - newTop;
    // The leading edge decides the snap: the new top when moving up, the new base when moving
    // down.
    const bool upward = newTop < oldTop;
    const double edge = upward ? newTop : newBase;
    // The anchor is the first unlocked section in list order whose old range holds the leading
    // edge, ends included. With A at 0..4 and B at 4..6, dragging B to 1..3 makes A the anchor: B
    // lands at 0..2 and the walk below moves A to 2..6.
    int anchorIndex = -1;
    for (int j = 0; j < n && anchorIndex < 0; ++j)
        if (drawn(j) && unlocked(j) && old[size_t(j)].top <= edge && edge <= old[size_t(j)].base)
            anchorIndex = j;
    double anchor = 0;
    if (anchorIndex >= 0) {
        anchor = upward ? old[size_t(anchorIndex)].top : old[size_t(anchorIndex)].base;
    } else if (upward) {
        // The leading edge fell into a gap, or on a locked section, so the move closes up against
        // the nearest section end beyond it, or the core's top when there is none.
        anchor = core.m_strTopDepth.GetValue(0.0);
        for (int j = 0; j < n; ++j)
            if (drawn(j) && old[size_t(j)].base <= newTop)
                anchor = std::max(anchor, old[size_t(j)].base);
    } else {
        anchor = core.m_strBaseDepth.GetValue(0.0);
        for (int j = 0; j < n; ++j)
            if (drawn(j) && old[size_t(j)].top >= newBase)
                anchor = std::min(anchor, old[size_t(j)].top);
    }
    const double top = upward ? anchor : anchor - L, base = upward ? anchor + L : anchor;
    // A pinned edge wins over the snapped depth, so with one edge locked the section can change
    // its length here.
    const double t = moved.m_strTopLock.GetValue(0.0) == 1 ? oldTop : top;
    const double b = moved.m_strBaseLock.GetValue(0.0) == 1 ? oldBase : base;
    if (t >= b)
        return false;
    moved.m_strTopDepth.SetValue(t);
    moved.m_strBaseDepth.SetValue(b);

    // The first section in the way: the anchor's, else one of another box
    // lying inside the new range or holding the new top. One whose base only
    // touches the new top is not in the way: pushed, it would swap places.
    int first = anchorIndex;
    if (first < 0)
        for (int j = 0; j < n && first < 0; ++j)
            if (j != index && drawn(j) && box(j) != box(index) &&
                ((old[size_t(j)].top >= t && old[size_t(j)].base <= b) ||
                 (old[size_t(j)].top <= t && t < old[size_t(j)].base)))
                first = j;
    // Neighbours by the old depths: above, the largest base at or above the
    // section's top; below, the smallest top at or below its base.
    auto neighbour = [&](int j, bool above) {
        // Looks only at old depths, so sections already moved in this call do not change the order
        // of the walk.
        int best = -1;
        for (int k = 0; k < n; ++k) {
            if (k == j || !drawn(k))
                continue;
            if (above && old[size_t(k)].base <= old[size_t(j)].top &&
                (best < 0 || old[size_t(k)].base > old[size_t(best)].base))
                best = k;
            if (!above && old[size_t(k)].top >= old[size_t(j)].base &&
                (best < 0 || old[size_t(k)].top < old[size_t(best)].top))
                best = k;
        }
        return best;
    };
    bool pushed = false;
    // The side of the moved section where the pushed ones line up: below its base after a move up,
    // above its top after a move down.
    double boundary = upward ? b : t;
    // Sections of zero length at the same depth are neighbours of each other in both directions.
    // Without these marks the walk could circle between them for ever.
    std::vector<bool> seen(size_t(n), false);
    // Walks against the direction of the move, towards the place the section left, and ends on
    // reaching the moved section itself, since its old place takes up the shift.
    for (int j = first; j >= 0 && j != index && !seen[size_t(j)]; j = neighbour(j, !upward)) {
        seen[size_t(j)] = true;
        const Old& o = old[size_t(j)];
        // After a move down, sections wholly above the old place need no shift, and a section from
        // the moved one's own box also ends the walk.
        if (upward ? (o.top == oldTop && o.base == oldBase) : (o.base <= oldTop || box(j) == box(index)))
            break;
        CoreAnalysisSection& p = *secs[size_t(j)];
        const double length = o.base - o.top;
        // The near edge goes to the boundary and the far edge follows by the old length. The far
        // edge is measured from the depth actually held, so a pinned near edge still gives a
        // consistent section.
        if (upward) {
            if (p.m_strTopLock.GetValue(0.0) != 1)
                p.m_strTopDepth.SetValue(boundary);
            if (p.m_strBaseLock.GetValue(0.0) != 1)
                p.m_strBaseDepth.SetValue(p.m_strTopDepth.GetValue(0.0) + length);
            // Taken from the written depth rather than the planned one, because a locked edge may
            // have stayed put.
            boundary = p.m_strBaseDepth.GetValue(0.0);
        } else {
            if (p.m_strBaseLock.GetValue(0.0) != 1)
                p.m_strBaseDepth.SetValue(boundary);
            if (p.m_strTopLock.GetValue(0.0) != 1)
                p.m_strTopDepth.SetValue(p.m_strBaseDepth.GetValue(0.0) - length);
            boundary = p.m_strTopDepth.GetValue(0.0);
        }
        p.m_cStatus = 'm';
        pushed = true;
    }
    moved.m_cStatus = pushed ? 'm' : 'u';
    return true;
}

namespace {
// Tolerance for depths that should be equal but differ by rounding, so sections that merely touch
// are not taken to overlap. MoveAndPush and SectionsFitCore share it, so they judge contact alike.
constexpr double kDepthSlack = 1e-6;
}

bool PushSpans(std::vector<CoreSpan>& spans, int index, double newTop, double newBase, double lo, double hi,
               double slack) {
    if (index < 0 || index >= int(spans.size()) || newTop >= newBase)
        return false;
    // Sides are decided by the old middles, not by where the span is dropped. With B at 4..6 and C
    // at 6..9, dragging B to 8..10 pushes C to 10..13 instead of letting B jump over it. Equal
    // middles count as below.
    const double oldMiddle = (spans[size_t(index)].top + spans[size_t(index)].base) / 2;
    // Work on a copy: nothing changes when one does not fit.
    std::vector<CoreSpan> out = spans;
    std::vector<size_t> above, below;
    for (size_t j = 0; j < out.size(); ++j)
        if (int(j) != index)
            ((out[j].top + out[j].base) / 2 < oldMiddle ? above : below).push_back(j);
    // Nearest first on both sides, so that one push can pass on to the next span.
    std::sort(below.begin(), below.end(), [&](size_t a, size_t b) { return out[a].top < out[b].top; });
    std::sort(above.begin(), above.end(), [&](size_t a, size_t b) { return out[a].base > out[b].base; });
    double boundary = newBase;
    for (size_t j : below) {
        CoreSpan& p = out[j];
        // A span that is already clear stays where it is, so a gap soaks up the push. Only a
        // locked span that would really have to move refuses the change.
        if (p.top < boundary - slack) {
            if (p.locked)
                return false;
            const double length = p.base - p.top;
            p.top = boundary;
            p.base = boundary + length;
        }
        boundary = std::max(boundary, p.base);
    }
    // The boundary is now the lowest base on this side, so a span that already lay beyond hi
    // refuses the move too, even if nothing pushed it.
    if (boundary > hi + slack)
        return false;
    boundary = newTop;
    for (size_t j : above) {
        CoreSpan& p = out[j];
        if (p.base > boundary + slack) {
            if (p.locked)
                return false;
            const double length = p.base - p.top;
            p.base = boundary;
            p.top = boundary - length;
        }
        boundary = std::min(boundary, p.top);
    }
    if (boundary < lo - slack || newTop < lo - slack || newBase > hi + slack)
        return false;
    out[size_t(index)].top = newTop;
    out[size_t(index)].base = newBase;
    // The one place the caller's spans change, reached only after both sides have fitted.
    spans = std::move(out);
    return true;
}

// Unlike SnapAndPush, the section stays exactly where it was dropped, and a lock on either edge (a
// value above 0) holds the whole section in place. The dragged section's own lock is not
// consulted.
bool MoveAndPush(CCoreAnalysisData& core, int index, double newTop, double newBase) {
    std::vector<CoreAnalysisSection*>& secs = core.m_sections;
    if (index < 0 || index >= int(secs.size()) || !secs[size_t(index)])
        return false;
    // The drawn sections as spans; spacers take no room.
    std::vector<CoreAnalysisSection*> drawn;
    std::vector<CoreSpan> spans;
    int at = -1;
    for (int j = 0; j < int(secs.size()); ++j) {
        CoreAnalysisSection* s = secs[size_t(j)];
        // The dragged section is kept even if it is a spacer. Otherwise `at` would stay -1 and the
        // move would be refused.
        if (!s || (j != index && IsSpacerSection(s)))
            continue;
        if (j == index)
            at = int(drawn.size());
        // Both lists grow together, so one index names the same section in each. The write-back
        // below depends on that.
        drawn.push_back(s);
        spans.push_back({s->m_strTopDepth.GetValue(0.0), s->m_strBaseDepth.GetValue(0.0),
                         s->m_strTopLock.GetValue(0.0) > 0 || s->m_strBaseLock.GetValue(0.0) > 0});
    }
    const std::vector<CoreSpan> before = spans;
    if (!PushSpans(spans, at, newTop, newBase, core.m_strTopDepth.GetValue(0.0), core.m_strBaseDepth.GetValue(0.0),
                   kDepthSlack))
        return false;
    bool pushed = false;
    for (size_t j = 0; j < drawn.size(); ++j) {
        // Exact comparison is enough: PushSpans copies the spans and leaves the ones it does not
        // push untouched. Skipping those keeps their status as it was.
        if (int(j) == at || (spans[j].top == before[j].top && spans[j].base == before[j].base))
            continue;
        drawn[j]->m_strTopDepth.SetValue(spans[j].top);
        drawn[j]->m_strBaseDepth.SetValue(spans[j].base);
        drawn[j]->m_cStatus = 'm';
        pushed = true;
    }
    CoreAnalysisSection& moved = *drawn[size_t(at)];
    moved.m_strTopDepth.SetValue(newTop);
    moved.m_strBaseDepth.SetValue(newBase);
    moved.m_cStatus = pushed ? 'm' : 'u';
    return true;
}

// Checks only, changes nothing. A core without drawn sections fits, and so does a section of zero
// length, but one whose top lies below its base does not.
bool SectionsFitCore(const CCoreAnalysisData& core) {
    const double coreTop = core.m_strTopDepth.GetValue(0.0), coreBase = core.m_strBaseDepth.GetValue(0.0);
    std::vector<std::pair<double, double>> spans;
    for (const CoreAnalysisSection* s : core.m_sections) {
        if (!s || IsSpacerSection(s))
            continue;
        const double t = s->m_strTopDepth.GetValue(0.0), b = s->m_strBaseDepth.GetValue(0.0);
        if (t < coreTop - kDepthSlack || b > coreBase + kDepthSlack || t > b)
            return false;
        spans.emplace_back(t, b);
    }
    std::sort(spans.begin(), spans.end());
    // After sorting by top, comparing direct neighbours is enough, because no span ends above its
    // own top.
    for (size_t i = 1; i < spans.size(); ++i)
        if (spans[i].first < spans[i - 1].second - kDepthSlack)
            return false;
    return true;
}

// On unless the profile holds 0, as a missing entry reads as 1. WorkingTops has the same default,
// while RemoveLostCore is off until set.
bool ScaledCore() {
    return profile().readInt(kGeneral, QStringLiteral("Scaled Core"), 1) != 0;
}
bool RemoveLostCore() {
    return profile().readInt(kGeneral, QStringLiteral("Remove Lost Core"), 0) != 0;
}
bool WorkingTops() {
    return profile().readInt(kGeneral, QStringLiteral("Working Tops of Core"), 1) != 0;
}

// Updates the layer row first, then makes sure the well has a row for the group. Without a
// database it returns false and shows no message.
bool RecordLayerGroup(CDynaDatabase* db, CLogLayerSet& layer, const QString& uwi, const QString& group) {
    if (!db)
        return false;
    try {
        db->execute(QStringLiteral("UPDATE KV_LOG_LAYER SET CORE_ANALYSIS_GROUP_ID = ? WHERE PRJ_ID = ? AND "
                                   "LOG_CONFIG_ID = ? AND TRACK_ID = ? AND ID = ?"),
                    {group, layer.m_PRJ_ID, layer.m_LOG_CONFIG_ID, layer.m_TRACK_ID, layer.m_ID});
        CCoreAnalysisGroupSet groups(db);
        groups.m_filter = QStringLiteral("UWI = ") + sqlQuote(uwi) + QStringLiteral(" AND ID = ") + sqlQuote(group);
        groups.Open(CDynaRecordset::dynaset);
        // Adds the group only when the well does not have it yet, so choosing an existing group
        // creates no second row.
        if (groups.IsEOF()) {
            groups.AddNew();
            groups.m_UWI = uwi;
            groups.m_ID = group;
            groups.Update();
        }
        groups.Close();
    } catch (const kv::DbError& e) {
        ShowDbError(e);
        return false;
    }
    // Set last, after both database steps, so a caught error leaves the row in memory with its
    // former group.
    layer.m_CORE_ANALYSIS_GROUP_ID = group;
    return true;
}

// Without a database the chooser still opens, with an empty list, but recording then fails and the
// result is false.
bool ChooseLayerGroup(CDynaDatabase* db, CLogLayerSet& layer, const QString& uwi, const QString& current) {
    CCoreAnalysisLayerIDDlg dlg;
    dlg.m_strGroupId = current;
    if (db) {
        try {
            CCoreAnalysisGroupSet groups(db);
            groups.m_filter = QStringLiteral("UWI = ") + sqlQuote(uwi);
            groups.Open(CDynaRecordset::snapshot, {}, CDynaRecordset::readOnly);
            for (; !groups.IsEOF(); groups.MoveNext())
                dlg.m_groups << groups.m_ID;
            groups.Close();
        } catch (const kv::DbError&) {
            // The list stays partial; a typed ID is still accepted.
        }
    }
    // An ID of nothing but spaces counts as Cancel. The recorded ID is trimmed, so stray spaces do
    // not make a separate group.
    if (dlg.doModal() != kv::IdOk || dlg.m_strGroupId.trimmed().isEmpty())
        return false;
    return RecordLayerGroup(db, layer, uwi, dlg.m_strGroupId.trimmed());
}

// A database error gives the same empty result as a log without such a layer, and no message is
// shown.
QString FaciesLayerId(CDynaDatabase* db, const QString& logId) {
    if (!db)
        return {};
    try {
        CLogLayerSet layers(db);
        layers.m_filter = QStringLiteral("PRJ_ID = ") + sqlQuote(logId) + QStringLiteral(" AND OBJ_TYPE = 73");
        layers.Open(CDynaRecordset::snapshot, {}, CDynaRecordset::readOnly);
        // Field values mean something only while the set is on a row, so the end test comes first.
        const QString id = layers.IsEOF() ? QString() : layers.m_LITHO_FACIES_ID;
        layers.Close();
        return id;
    } catch (const kv::DbError&) {
        return {};
    }
}

// Goes from layer to track: the layer row supplies the track ID, and that track's row says whether
// it is displayed. A missing row or a database error counts as not shown.
bool IsMagnifyTrackShown(CDynaDatabase* db, const QString& logId, const QString& groupId) {
    if (!db)
        return false;
    try {
        CLogLayerSet layers(db);
        layers.m_filter = QStringLiteral("PRJ_ID = ") + sqlQuote(logId) +
                          QStringLiteral(" AND OBJ_TYPE = 80 AND CORE_ANALYSIS_GROUP_ID = ") + sqlQuote(groupId);
        layers.Open(CDynaRecordset::snapshot, {}, CDynaRecordset::readOnly);
        if (layers.IsEOF())
            return false;
        CLogTrackSet tracks(db);
        tracks.m_filter =
            QStringLiteral("PRJ_ID = ") + sqlQuote(logId) + QStringLiteral(" AND ID = ") + sqlQuote(layers.m_TRACK_ID);
        tracks.Open(CDynaRecordset::snapshot, {}, CDynaRecordset::readOnly);
        return !tracks.IsEOF() && tracks.m_DISPLAY.compare(QLatin1String("y"), Qt::CaseInsensitive) == 0;
    } catch (const kv::DbError&) {
        return false;
    }
}

void FrameInside(DC& dc, const Rect& box, int inset, int thickness, ColorRef color) {
    Rect r = box;
    r.inflate(-inset, -inset);
    // Draws one-pixel rings, each inside the last, and stops when no room is left. A box of 6 by 6
    // with inset 1 takes two rings, 4 and 2 pixels wide, whatever thickness is asked for.
    for (int k = 0; k < thickness && !r.isEmpty(); ++k, r.inflate(-1, -1))
        dc.frameRect(r, solidBrush(color));
}

bool FitTrackWidth(CPaneView* pane, double inches) {
    const double width = std::round(inches * 100.0) / 100.0;
    CLogTrackSet* track = pane ? pane->m_pTrack.get() : nullptr;
    CSplitFrame* frame = pane ? pane->GetFrame() : nullptr;
    // Half of the 0.01 inch step counts as no change. This ends repeated calls with the same width
    // here, before they queue another resize.
    if (!track || !frame || std::fabs(track->m_WIDTH.GetValue(0.0) - width) < 0.005)
        return false;
    // Shown, not stored: the width fits the pictures of this view, and the
    // log's layout keeps the width the user gave the track.
    const double stored = frame->StoredTrackWidth(track->m_ID, track->m_WIDTH.GetValue(0.0));
    frame->ShowTrackWidth(track->m_ID, stored, width);
    // The track in memory now holds the shown width, which is why FitTrackToPictureWidth asks the
    // frame for the user's width instead of reading it here.
    track->m_WIDTH.SetValue(width);
    // A pane being built is not in its splitter yet: the column follows once the event is over.
    QTimer::singleShot(0, pane, [pane, width] { ResizePaneInFrame(pane, width); });
    // True means the new width is accepted, while the column itself is resized later. The pane is
    // the timer's context object, so the resize is dropped if the pane is destroyed first.
    return true;
}

bool FitTrackToPictureWidth(CPaneView* pane, double widest, bool always) {
    const CLogTrackSet* track = pane ? pane->m_pTrack.get() : nullptr;
    CSplitFrame* frame = pane ? pane->GetFrame() : nullptr;
    if (!track || !frame)
        return false;
    // The width the user gave the track, whatever this window shows now.
    const double users = frame->StoredTrackWidth(track->m_ID, track->m_WIDTH.GetValue(0.0));
    // With a user width of 3.0, pictures 4.2 wide show the track at 4.2, and pictures 2.5 wide
    // bring it back to 3.0. With `always` the latter gives 2.5.
    return FitTrackWidth(pane, always ? widest : std::max(users, widest));
}

bool ResizePaneInFrame(CPaneView* pane, double inches) {
    CSplitFrame* frame = pane ? pane->GetFrame() : nullptr;
    CExtSplitterWnd* split = frame ? frame->GetSplitter() : nullptr;
    if (!split)
        return false;
    // A vertical splitter sets its panes side by side, so the width in inches applies to a column.
    // Otherwise the tracks are stacked and the same figure sets a row height.
    const bool vertical = split->IsVertical();
    const int count = vertical ? split->GetColumnCount() : split->GetRowCount();
    const int index = split->IndexOfPane(pane);
    if (index < 0)
        return false;
    const ScreenCalibration screen = LogicalInches(nullptr);
    const char axis = vertical ? 'X' : 'Y';
    const int pixels = CalibratedPixels(screen, axis, inches);
    int current = 0, minimum = 0;
    if (vertical)
        split->GetColumnInfo(index, current, minimum);
    else
        split->GetRowInfo(index, current, minimum);
    // Already the right size, which counts as success. Leaving here also keeps the origins of
    // later panes from being shifted.
    if (current == pixels)
        return true;
    // The layers of later panes know in inches where their track starts.
    const int perInch = std::max(1, CalibratedPixels(screen, axis, 1.0));
    // The change in inches, measured from the size on screen: 288 pixels at 96 per inch are 3.0,
    // so a new width of 4.2 moves later tracks by 1.2.
    const double delta = inches - double(std::max(0, current)) / perInch;
    for (int i = index + 1; i < count; ++i)
        if (auto* later = dynamic_cast<CPaneView*>(split->GetPane(vertical ? 0 : i, vertical ? i : 0)))
            for (const auto& view : later->m_layers)
                if (view)
                    view->m_dTrackOriginX += delta;
    // The later origins are already shifted when the frame applies the new size.
    frame->SetTrackPaneSize(index, pixels);
    pane->update();
    return true;
}

bool SetTrackerCursor(CPaneView* pane, const CRectTrackerBase& tracker) {
    if (!pane || tracker.m_rect.isEmpty())
        return false;
    // The pointer is converted from screen to pane coordinates, so the tracker's rectangle must be
    // in pane coordinates as well.
    const int hit = tracker.HitTest(pane->mapFromGlobal(QCursor::pos()));
    if (hit < 0)
        return false;
    pane->setCursor(CRectTrackerBase::CursorFor(hit));
    return true;
}

} // namespace kv::core
