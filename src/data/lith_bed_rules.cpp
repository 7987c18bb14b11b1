// The rules that keep the beds of a lithology log from overlapping, the
// fitting of a bed's sub-rows to its depths, and undo/redo replay.
#include "common/dyna_database.h"
#include "common/message_box.h"
#include "common/number_text.h"
#include "data/lith_interval_buffer.h"
#include "platform/db_error.h"
#include "platform/interaction.h"

#include <algorithm>
#include <memory>
#include <vector>

namespace {

void markChanged(LithSubRow& r) {
    if (r.m_cStatus != 'a')
        r.m_cStatus = 'u';
}

void setComponentDepths(CLithIntervalData* r) {
    for (LithComponent& c : r->m_Components) {
        c.m_strTopDepth = CNumberText(r->m_dTopDepth, 2);
        c.m_strBaseDepth = CNumberText(r->m_dBaseDepth, 2);
    }
}

CLithIntervalData* copyOf(const CLithIntervalData* src, char status) {
    auto* c = new CLithIntervalData;
    c->CopyFrom(src);
    c->m_cStatus = status;
    return c;
}

// The two copies of one neighbour's change, kept until the writes are over.
struct UndoCopies {
    std::unique_ptr<CLithIntervalData> before, after;
};

UndoCopies copies(const CLithIntervalData* before, const CLithIntervalData* after, char status) {
    UndoCopies c;
    if (before)
        c.before.reset(copyOf(before, status));
    c.after.reset(copyOf(after, status));
    return c;
}

// Records the neighbours' actions as one undo group, which the bed's own
// action (recorded by CommitChange next) joins. The group is new unless the
// caller has the bed join the step it is writing (several beds of one
// command): the neighbours then join that step too.
void registerGroup(CLithIntervalBuffer& buf, const QString& label,
                   std::vector<UndoCopies>& actions) {
    for (UndoCopies& a : actions)
        if (buf.RegisterUndo(label, a.before.release(), a.after.release(), buf.m_bNewUndoGroup))
            buf.m_bNewUndoGroup = false;
}

bool sameDepths(const CLithIntervalData* before, double top, double base) {
    return before && DoubleEqual(before->m_dTopDepth, top) &&
           DoubleEqual(before->m_dBaseDepth, base);
}

// Clipping of an extent (the rule shared by sub-rows and symbol items).
// Returns true when the extent changed.
bool clipExtent(const CLithIntervalData* before, double top, double base, double& st, double& sb) {
    if (before && DoubleEqual(st, before->m_dTopDepth) && DoubleEqual(sb, before->m_dBaseDepth)) {
        if (DoubleNotEqual(st, top) || DoubleNotEqual(sb, base)) {
            st = top;
            sb = base;
            return true;
        }
        return false;
    }
    bool changed = false;
    if (top > st) {
        st = top;
        changed = true;
    }
    if (sb > base) {
        sb = base;
        changed = true;
    }
    return changed;
}

} // namespace

// ---------------------------------------------------------------------------
// Adding and resizing

bool CLithIntervalBuffer::CacheStoredBeds(double top, double base, QString* error,
                                          const CLithIntervalData* keep, bool* keepStored) {
    if (!db())
        return true;
    // A window without a bed holds no row array: it is an empty one, and the
    // stored beds are read into it all the same.
    if (!m_pRows)
        m_pRows = new CRowArray;
    // The gap between the held extent and the range is read too: the cache
    // then holds every bed of the extent it claims once the write widens it.
    const double from = std::min(top, m_dLoadedTop), to = std::max(base, m_dLoadedBase);
    std::vector<std::pair<double, double>> missing, stored;
    try {
        const auto rows = db()->selectTexts(
            QStringLiteral("SELECT TOP_DEPTH, BASE_DEPTH FROM KV_LITH_INTERVAL WHERE UWI = ? AND LITH_LOG_ID = ? "
                           "AND TOP_DEPTH <= ? AND BASE_DEPTH >= ? ORDER BY TOP_DEPTH"),
            {m_strUWI, m_strLithLogId, to + 0.005, from - 0.005});
        for (const QStringList& r : rows) {
            bool okTop = false, okBase = false;
            const double t = r.value(0).toDouble(&okTop), b = r.value(1).toDouble(&okBase);
            if (!okTop || !okBase)
                continue;
            stored.emplace_back(t, b);
            bool cached = false;
            for (int k = 0; k < GetCount() && !cached; ++k)
                cached = DoubleEqual(GetAt(k)->m_dTopDepth, t) && DoubleEqual(GetAt(k)->m_dBaseDepth, b);
            if (!cached)
                missing.emplace_back(t, b);
        }
    } catch (const kv::DbError& e) {
        if (error)
            *error = e.text();
        return false;
    }
    // A held bed that is no longer stored (another user deleted or moved it)
    // leaves the cache, or the rules would see it beside the stored ones.
    if (keep && keepStored)
        *keepStored = std::any_of(stored.begin(), stored.end(), [&](const auto& s) {
            return DoubleEqual(keep->m_dTopDepth, s.first) && DoubleEqual(keep->m_dBaseDepth, s.second);
        });
    for (int k = GetCount() - 1; k >= 0; --k) {
        const CLithIntervalData* held = GetAt(k);
        if (held == keep || held->m_dTopDepth > to + 0.005 || held->m_dBaseDepth < from - 0.005)
            continue;
        const bool isStored = std::any_of(stored.begin(), stored.end(), [&](const auto& s) {
            return DoubleEqual(held->m_dTopDepth, s.first) && DoubleEqual(held->m_dBaseDepth, s.second);
        });
        if (!isStored)
            RemoveAt(k);
    }
    for (const auto& [t, b] : missing)
        ReloadInterval(t, b, 0);
    return true;
}

int CLithIntervalBuffer::AddIntervalIfFree(CLithIntervalData* before, CLithIntervalData* after,
                                           QString* error) {
    if (!after)
        return -1;
    const double Nt = after->m_dTopDepth, Nb = after->m_dBaseDepth;
    const int i = FindByDepth(Nb, QStringLiteral("<"), 1);
    if (i >= 0) {
        const CLithIntervalData* bed = GetAt(i);
        if (DoubleGreaterEqual(bed->m_dTopDepth, Nt) && Nb > bed->m_dTopDepth) {
            m_nOverlapKind = 2;
            return 1;
        }
        if (bed->m_dBaseDepth > Nt && DoubleLessEqual(bed->m_dBaseDepth, Nb)) {
            m_nOverlapKind = 2;
            return 1;
        }
        if (Nt > bed->m_dTopDepth && bed->m_dBaseDepth > Nb) {
            m_nOverlapKind = 1;
            return 1;
        }
    }
    setComponentDepths(after);
    if (!WriteChange(before, after, error, false))
        return -1;
    RemoveCachedInterval(before, error);
    InsertCachedInterval(after, error);
    return 0;
}

namespace {

struct Neighbours {
    CLithIntervalData* upper = nullptr;
    CLithIntervalData* lower = nullptr;
    bool encloses = false;
    std::vector<const CLithIntervalData*> enclosed;
};

// "the stored bed 10.00 – 20.00 (ss)" or "the stored beds ... and ...".
QString storedBeds(const std::vector<const CLithIntervalData*>& beds) {
    QStringList names;
    for (const CLithIntervalData* b : beds)
        names << CLithIntervalBuffer::BedLabel(*b);
    const QString last = names.isEmpty() ? QString() : names.takeLast();
    if (names.isEmpty())
        return QStringLiteral("the stored bed ") + last;
    return QStringLiteral("the stored beds ") + names.join(QStringLiteral(", ")) + QStringLiteral(" and ") + last;
}

std::vector<const CLithIntervalData*> overlapped(const CLithIntervalData* upper, const CLithIntervalData* lower) {
    std::vector<const CLithIntervalData*> out;
    if (upper)
        out.push_back(upper);
    if (lower && lower != upper)
        out.push_back(lower);
    return out;
}

Neighbours findNeighbours(CLithIntervalBuffer& buf, double Nt, double Nb,
                          const CLithIntervalData* skip) {
    Neighbours n;
    int start = buf.FindByDepth(Nt, QStringLiteral("<"), 1);
    if (start < 0)
        start = 0;
    for (int k = start; k < buf.GetCount(); ++k) {
        CLithIntervalData* bed = buf.GetAt(k);
        if (DoubleLessEqual(Nb, bed->m_dTopDepth))
            break;
        if (skip && DoubleEqual(bed->m_dTopDepth, skip->m_dTopDepth) &&
            DoubleEqual(bed->m_dBaseDepth, skip->m_dBaseDepth))
            continue;
        if (DoubleGreaterEqual(bed->m_dTopDepth, Nt) && DoubleLessEqual(bed->m_dBaseDepth, Nb)) {
            n.encloses = true;
            n.enclosed.push_back(bed);
        }
        if (!n.upper && DoubleGreaterEqual(Nt, bed->m_dTopDepth) && bed->m_dBaseDepth > Nt)
            n.upper = bed;
        if (!n.lower && bed->m_dTopDepth < Nb && DoubleLessEqual(Nb, bed->m_dBaseDepth))
            n.lower = bed;
    }
    return n;
}

} // namespace

int CLithIntervalBuffer::AddBed(CLithIntervalData*, CLithIntervalData* after, QString* error) {
    if (!after)
        return 1;
    const double Nt = after->m_dTopDepth, Nb = after->m_dBaseDepth;
    const Neighbours nb = findNeighbours(*this, Nt, Nb, nullptr);
    const QString yours = BedDepthsText(Nt, Nb);
    if (nb.encloses) {
        if (error)
            *error = QStringLiteral("Your bed %1 was not saved: it would cover %2 completely. To change that "
                                    "bed, click it and save; to replace it, delete it first.")
                         .arg(yours, storedBeds(nb.enclosed));
        return 1;
    }
    CLithIntervalData* U = nb.upper;
    CLithIntervalData* L = nb.lower;
    if (!U && !L)
        return 1;
    const bool interbed = m_nOverlapKind == 1;
    const auto met = overlapped(U, L);
    const QString theirs = storedBeds(met);
    // Two beds met are spoken of as two.
    const bool two = met.size() > 1;
    const QString question =
        interbed ? QStringLiteral("Your bed %1 lies inside %2.\n\nDo you want to ADD an interbedded interval?")
                       .arg(yours, theirs)
                 : QStringLiteral("Your bed %1 overlaps %2.\n\nDo you want to RESIZE the existing %3?")
                       .arg(yours, theirs, two ? QStringLiteral("intervals") : QStringLiteral("interval"));
    if (TaskModalMessageBox(nullptr, question, QString(),
                            kv::mb::YesNo | kv::mb::IconQuestion | kv::mb::DefButton2) != kv::IdYes) {
        if (error)
            *error = interbed ? QStringLiteral("Your bed %1 was not saved and %2 stays as it was. To enter it "
                                               "inside, save again and answer Yes; else change its depths.")
                                    .arg(yours, theirs)
                              : (two ? QStringLiteral("Your bed %1 was not saved and %2 stay as they were. Change "
                                                      "your bed's depths to fit beside them, or save again and answer "
                                                      "Yes to shorten them.")
                                     : QStringLiteral("Your bed %1 was not saved and %2 stays as it was. Change your "
                                                      "bed's depths to fit beside it, or save again and answer Yes to "
                                                      "shorten it."))
                                    .arg(yours, theirs);
        return 1;
    }

    std::unique_ptr<CLithIntervalData> upper, split, lower;
    if (U) {
        upper.reset(copyOf(U, 'u'));
        if (DoubleEqual(U->m_dTopDepth, Nt)) {
            upper->m_dTopDepth = Nb;
            upper->m_dBaseDepth = U->m_dBaseDepth;
        } else {
            upper->m_dBaseDepth = Nt;
        }
        upper->SetComponentsStatus(' ');
        setComponentDepths(upper.get());
        if (U == L && U->m_dTopDepth < Nt && !DoubleEqual(U->m_dTopDepth, Nt) &&
            U->m_dBaseDepth > Nb && !DoubleEqual(U->m_dBaseDepth, Nb)) {
            // A new bed: every component and sub-row is written under its depths.
            split.reset(copyOf(U, 'a'));
            split->m_dTopDepth = Nb;
            split->SetStatus('a');
            setComponentDepths(split.get());
            // Fitted against the bed it comes from, so that the rows that
            // spanned that bed span the split and are kept, each of them.
            FitSubRowsToInterval(U, split.get());
        }
    }
    if (L && L != U) {
        lower.reset(copyOf(L, 'u'));
        lower->m_dTopDepth = Nb;
        lower->SetComponentsStatus(' ');
        setComponentDepths(lower.get());
    }
    setComponentDepths(after);
    // A neighbour someone else changed since it was read is not cut back from
    // that old read without a question.
    std::unique_ptr<CLithIntervalData> storedU, storedL; // undo gives back what was stored
    if ((upper && !confirmUnchangedSinceRead(U, upper.get(), nullptr, error, &storedU)) ||
        (lower && !confirmUnchangedSinceRead(L, lower.get(), nullptr, error, &storedL)))
        return -1;

    // The beds of one add are written together: a failure leaves the table,
    // the cache and the undo stack as they were.
    std::vector<UndoCopies> actions;
    const bool own = beginWrite();
    bool ok = true;
    // Each neighbour is copied for undo after its write, as written (sub-rows
    // fitted to its depths, the base contact the new bed takes over cleared),
    // so that redo writes exactly what this add wrote.
    if (upper) {
        // The new bed takes over the base contact only where it cut U's base;
        // the remainder below a bed added at U's top keeps its own.
        ok = WriteChange(U, upper.get(), error, !DoubleEqual(upper->m_dBaseDepth, U->m_dBaseDepth));
        actions.push_back(copies(storedU ? storedU.get() : U, upper.get(), 'u'));
    }
    if (ok && split) {
        ok = WriteChange(nullptr, split.get(), error, false);
        actions.push_back(copies(nullptr, split.get(), 'a'));
    }
    if (ok && lower) {
        ok = WriteChange(L, lower.get(), error, false);
        actions.push_back(copies(storedL ? storedL.get() : L, lower.get(), 'u'));
    }
    if (ok)
        ok = WriteChange(nullptr, after, error, false);
    if (!endWrite(own, ok, error))
        return -1;
    if (upper)
        RemoveCachedInterval(U, error);
    if (lower)
        RemoveCachedInterval(L, error);
    InsertCachedInterval(upper.release(), error);
    InsertCachedInterval(after, error);
    InsertCachedInterval(split.release(), error);
    InsertCachedInterval(lower.release(), error);
    registerGroup(*this, QStringLiteral("Add Rock"), actions);
    return 0;
}

int CLithIntervalBuffer::ResizeBed(CLithIntervalData* before, CLithIntervalData* after,
                                   QString* error) {
    if (!before || !after)
        return -1;
    if (DoubleNotEqual(before->m_dTopDepth, after->m_dTopDepth) &&
        DoubleNotEqual(before->m_dBaseDepth, after->m_dBaseDepth)) {
        if (error)
            *error = QStringLiteral("You may only resize either top or base at a time.");
        return -1;
    }
    // A bed turned inside out would be dropped by the next load (it overlaps itself).
    if (DoubleGreaterEqual(after->m_dTopDepth, after->m_dBaseDepth)) {
        if (error)
            *error = QStringLiteral("The top of a bed must lie above its base.");
        return -1;
    }
    // Without the beds the neighbours are unknown: nothing can be written safely.
    if (GetCount() < 0) {
        if (error)
            *error = QStringLiteral("The lithology intervals are not loaded: the bed was not resized.");
        return -1;
    }
    const double At = after->m_dTopDepth, Ab = after->m_dBaseDepth;
    const Neighbours nb = findNeighbours(*this, At, Ab, before);
    if (nb.encloses) {
        if (error)
            *error = QStringLiteral("The bed %1 was not resized to %2: it would cover %3 completely. Resize it "
                                    "to the edge of that bed, or delete that bed first.")
                         .arg(BedDepthsText(before->m_dTopDepth, before->m_dBaseDepth), BedDepthsText(At, Ab),
                              storedBeds(nb.enclosed));
        return 1;
    }
    CLithIntervalData* U = nb.upper;
    CLithIntervalData* L = nb.lower;
    std::unique_ptr<CLithIntervalData> upper, lower;
    if (U) {
        upper.reset(copyOf(U, 'u'));
        upper->m_dBaseDepth = At;
        upper->SetComponentsStatus(' ');
        setComponentDepths(upper.get());
    }
    if (L) {
        lower.reset(copyOf(L, 'u'));
        lower->m_dTopDepth = Ab;
        lower->SetComponentsStatus(' ');
        setComponentDepths(lower.get());
    }
    setComponentDepths(after);
    std::unique_ptr<CLithIntervalData> storedU, storedL; // undo gives back what was stored
    if ((upper && !confirmUnchangedSinceRead(U, upper.get(), nullptr, error, &storedU)) ||
        (lower && !confirmUnchangedSinceRead(L, lower.get(), nullptr, error, &storedL)))
        return -1;
    std::vector<UndoCopies> actions;
    const bool own = beginWrite();
    bool ok = true;
    if (upper) {
        ok = WriteChange(U, upper.get(), error, false);
        actions.push_back(copies(storedU ? storedU.get() : U, upper.get(), 'u')); // as written, as in AddBed
    }
    if (ok && lower) {
        ok = WriteChange(L, lower.get(), error, false);
        actions.push_back(copies(storedL ? storedL.get() : L, lower.get(), 'u'));
    }
    if (ok)
        ok = WriteChange(before, after, error, false);
    if (!endWrite(own, ok, error))
        return -1;
    RemoveCachedInterval(U, error);
    RemoveCachedInterval(before, error);
    RemoveCachedInterval(L, error);
    InsertCachedInterval(upper.release(), error);
    InsertCachedInterval(after, error);
    InsertCachedInterval(lower.release(), error);
    registerGroup(*this, QStringLiteral("Resize Interval(s)"), actions);
    return 0;
}

// ---------------------------------------------------------------------------
// Fitting sub-rows

void CLithIntervalBuffer::ClipSubRow(const CLithIntervalData* before, double top, double base,
                                     LithSubRow& row) {
    if (row.m_cStatus == 'd')
        return;
    // A row without an extent describes no part of the bed to clip.
    if (row.col(row.m_kind == LithTable::GenericFill ? "TOP_DEPTH" : "SUB_TOP_DEPTH").isEmpty() &&
        row.col(row.m_kind == LithTable::GenericFill ? "BASE_DEPTH" : "SUB_BASE_DEPTH").isEmpty())
        return;
    double st = row.subTop(), sb = row.subBase();
    const bool wholeOld =
        before && DoubleEqual(st, before->m_dTopDepth) && DoubleEqual(sb, before->m_dBaseDepth);
    if (clipExtent(before, top, base, st, sb)) {
        row.setSubTop(st);
        row.setSubBase(sb);
        markChanged(row);
    }
    if (!wholeOld && DoubleGreaterEqual(st, sb))
        row.m_cStatus = 'd';
}

bool CLithIntervalBuffer::fitValueList(const CLithIntervalData* before, double top, double base,
                                       LithSubRow& row, double value) {
    if (row.m_cStatus == 'd' || sameDepths(before, top, base))
        return false;
    std::vector<LithDisplayPoint> pts = row.m_Points;
    QString x, y;
    // A list too long to write again keeps its stored texts: nothing is dropped.
    if (!FormatValueList(top, base, &pts, &x, &y, 1000, &m_pendingMessages))
        return false;
    if (x == row.col("DISPLAY_X") && y == row.col("DISPLAY_Y"))
        return false;
    row.col("DISPLAY_X") = x;
    row.col("DISPLAY_Y") = y;
    ParseValueList(&row.m_Points, &x, &y);
    if (row.m_Points.empty() && !(value > 0))
        row.m_cStatus = 'd';
    else
        markChanged(row);
    return true;
}

bool CLithIntervalBuffer::fitSymbolList(const CLithIntervalData* before, double top, double base,
                                        LithSubRow& row, double value) {
    if (sameDepths(before, top, base))
        return false;
    std::vector<LithSymbolItem> items;
    for (LithSymbolItem s : row.m_Items) {
        if (s.top > base || s.base < top)
            continue;
        if (s.top < base && base < s.base)
            s.base = base;
        if (s.top < top && top < s.base)
            s.top = top;
        s.snapTop = 0;
        s.snapBase = 0;
        if (before) {
            s.snapTop = s.top == before->m_dTopDepth ? 1 : 0;
            s.snapBase = s.base == before->m_dBaseDepth ? 1 : 0;
        }
        items.push_back(s);
    }
    QString x, y;
    if (!FormatSymbolList(top, base, &items, &x, &y, 1000, &m_pendingMessages))
        return false;
    if (x == row.col("DISPLAY_X") && y == row.col("DISPLAY_Y"))
        return false;
    row.col("DISPLAY_X") = x;
    row.col("DISPLAY_Y") = y;
    ParseSymbolList(&row.m_Items, x, y);
    if (row.m_Items.empty() && !(value > 0))
        row.m_cStatus = 'd';
    else
        markChanged(row);
    return true;
}

void CLithIntervalBuffer::FitSubRowsToInterval(CLithIntervalData* before,
                                               CLithIntervalData* after) {
    if (!after || after->m_cStatus == 'd')
        return;
    const double T = after->m_dTopDepth, B = after->m_dBaseDepth;
    // Duplicates are looked for among the rows this fitting clipped: two rows
    // that the user keeps with the same extent are both kept, and so are rows
    // that spanned the whole bed and moved with it.
    auto fitList = [&](std::vector<LithSubRow>& list, int flagKind, bool duplicates = true) {
        double pt = 0, pb = 0;
        char pf = ' ';
        for (LithSubRow& r : list) {
            if (r.m_cStatus == 'd')
                continue;
            const double ot = r.subTop(), ob = r.subBase();
            const bool wholeBed = sameDepths(before, ot, ob);
            ClipSubRow(before, T, B, r);
            if (r.m_cStatus == 'd')
                continue;
            const char flag = flagKind == 0 ? ' ' : (r.m_bFlag ? 'y' : 'n');
            const bool clipped =
                !wholeBed && (DoubleNotEqual(ot, r.subTop()) || DoubleNotEqual(ob, r.subBase()));
            if (duplicates && clipped && DoubleEqual(r.subTop(), pt) && DoubleEqual(r.subBase(), pb) &&
                flag == pf)
                r.m_cStatus = 'd';
            pt = r.subTop();
            pb = r.subBase();
            pf = flag;
        }
    };
    for (LithComponent& c : after->m_Components) {
        fitList(c.m_RockColors, 0);
        fitList(c.m_Classifications, 0);
        fitList(c.m_OilShows, 0);
        for (auto& l : c.m_Subintervals1)
            fitList(l, 0);
        for (int k = 0; k < 6; ++k)
            if (k != 2)
                fitList(c.m_Subintervals2[k], 0);
        // Categories the program does not know share one list: no duplicates there.
        fitList(c.m_OtherSubintervals1, 0, false);
        fitList(c.m_OtherSubintervals2, 0, false);
        fitList(c.m_GrainSizes, 1);
        fitList(c.m_CarbTextures, 1);
        for (LithSubRow& r : c.m_Subintervals2[2]) {
            ClipSubRow(before, T, B, r);
            if (r.m_cStatus != 'd')
                fitValueList(before, T, B, r, r.num("TOTAL_FROM"));
        }
        for (int k = 0; k < 5; ++k)
            for (LithSubRow& r : c.m_CategoryTypes[k])
                fitValueList(before, T, B, r, r.num("PCT_DISTRIBUTION"));
        for (LithSubRow& r : c.m_CategoryTypes[5]) {
            if (r.m_cStatus == 'd' || r.col("DISPLAY_X").isEmpty() || r.col("DISPLAY_Y").isEmpty())
                continue;
            if (r.category() == QLatin1String("cnt")) {
                fitValueList(before, T, B, r, r.num("PCT_DISTRIBUTION"));
                continue;
            }
            if (sameDepths(before, T, B))
                continue;
            for (LithSymbolItem& s : r.m_Items)
                clipExtent(before, T, B, s.top, s.base);
            fitSymbolList(before, T, B, r, r.num("PCT_DISTRIBUTION"));
            if (r.m_cStatus != 'd') {
                if (r.m_Items.empty() && !(r.num("PCT_DISTRIBUTION") > 0))
                    r.m_cStatus = 'd';
                else
                    markChanged(r);
            }
        }
        const double ct = c.m_strTopDepth.IsNull() ? T : c.m_strTopDepth.GetValue(0);
        const double cb = c.m_strBaseDepth.IsNull() ? B : c.m_strBaseDepth.GetValue(0);
        QString prevGroup;
        double pt = 0, pb = 0;
        bool first = true;
        for (LithSubRow& f : c.m_GenericFills) {
            const double ot = f.subTop(), ob = f.subBase();
            const bool wholeBed = sameDepths(before, ot, ob);
            ClipSubRow(before, ct, cb, f);
            const bool moved =
                !wholeBed && (DoubleNotEqual(ot, f.subTop()) || DoubleNotEqual(ob, f.subBase()));
            if (f.m_cStatus != 'd' && !first && moved && f.col("GROUP_ID") == prevGroup &&
                DoubleEqual(ot, pt) && DoubleEqual(ob, pb))
                f.m_cStatus = 'd';
            prevGroup = f.col("GROUP_ID");
            pt = ot;
            pb = ob;
            first = false;
        }
    }
}

// ---------------------------------------------------------------------------
// Undo and redo: a change replays as the deletion of one state and the
// addition of the other, with every component and sub-row of the added state
// marked as added, in one transaction: a failure (a database error, a No to
// the overlap question) leaves the table and the cache as they were.

bool CLithIntervalBuffer::replayChange(const CLithIntervalData* removeState,
                                       const CLithIntervalData* addState, char s,
                                       QString* error) {
    if (s != 'a' && s != 'd' && s != 'u') {
        if (error)
            *error = QStringLiteral("Unknown m_cStatus: [%1]").arg(QLatin1Char(s));
        return false;
    }
    if (!MayWriteRows(error))
        return false;
    // The beds the replay writes are no longer known as read; every other
    // held bed stays checked against a colleague's change.
    {
        double lo = 1e300, hi = -1e300;
        for (const CLithIntervalData* st : {removeState, addState})
            if (st) {
                lo = std::min(lo, st->m_dTopDepth);
                hi = std::max(hi, st->m_dBaseDepth);
            }
        if (lo <= hi)
            notePrintsAfterWrite(lo, hi, nullptr);
    }
    if (!db())
        return false;
    const bool was = m_bReplaying;
    m_bReplaying = true;
    const bool own = beginWrite();
    bool ok = true;
    // A bed no longer stored (deleted since by a tool without an undo step, or
    // by a colleague the user chose to undo over) leaves nothing to take out.
    bool removeStored = removeState != nullptr;
    if (removeState) {
        CLithIntervalData stored;
        try {
            removeStored = readStoredBed(removeState->m_dTopDepth, removeState->m_dBaseDepth, &stored);
        } catch (const kv::DbError&) {
            // the step below meets the same error and reports it
        }
    }
    if (removeStored) {
        CLithIntervalData copy; // ours: the cached twin is what leaves the cache
        copy.CopyFrom(removeState);
        copy.m_cStatus = 'd';
        ok = CommitChange(&copy, nullptr, error, QString(), true);
    }
    if (ok && addState) {
        auto copy = std::make_unique<CLithIntervalData>();
        copy->CopyFrom(addState);
        copy->SetStatus('a');
        for (LithComponent& c : copy->m_Components)
            for (LithSubRow& f : c.m_GenericFills)
                f.m_cStatus = 'a';
        ok = CommitChange(nullptr, copy.get(), error, QString(), true);
        if (ok)
            copy.release(); // cached now (or gone with a refresh of the document)
    }
    // The cache followed the steps: read it again once they are rolled back.
    // Inside a caller's transaction that caller rolls back and reads again.
    if (!ok && own)
        m_reloadAfterWrite = true;
    ok = endWrite(own, ok, error);
    m_bReplaying = was;
    return ok;
}

bool CLithIntervalBuffer::UndoChange(CBufferDataObject* oldCopy, CBufferDataObject* newCopy,
                                     QString* error, bool* refresh, bool) {
    (void)refresh;
    const auto* before = static_cast<const CLithIntervalData*>(oldCopy);
    const auto* after = static_cast<const CLithIntervalData*>(newCopy);
    const char s = after ? after->m_cStatus : before ? before->m_cStatus : ' ';
    return replayChange((s == 'a' || s == 'u') ? after : nullptr,
                        (s == 'd' || s == 'u') ? before : nullptr, s, error);
}

bool CLithIntervalBuffer::RedoChange(CBufferDataObject* oldCopy, CBufferDataObject* newCopy,
                                     QString* error, bool* refresh, bool) {
    (void)refresh;
    const auto* before = static_cast<const CLithIntervalData*>(oldCopy);
    const auto* after = static_cast<const CLithIntervalData*>(newCopy);
    const char s = after ? after->m_cStatus : before ? before->m_cStatus : ' ';
    return replayChange((s == 'd' || s == 'u') ? before : nullptr,
                        (s == 'a' || s == 'u') ? after : nullptr, s, error);
}
