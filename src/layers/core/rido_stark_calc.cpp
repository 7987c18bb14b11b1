/*
 * Computes the samples of a well in two stages. BuildCoreRuns first joins photo sections into runs
 * of core, bridging gaps the facies allows; CalculateRidoStark then cuts each facies interval by
 * those runs, divides what is too long, and finally adds entries for lost core. The functions hold
 * no state and only read their sources, except RenumberRidoStark, which changes the rows it is
 * given. The lithology must be ordered by top depth, since the depth lookup stops at the first
 * deeper top.
 */
#include "layers/core/rido_stark_calc.h"

#include "data/core_analysis_buffer.h"
#include "data/generic_write_back.h"
#include "data/lith_interval_data.h"
#include "data/rido_stark_buffer.h"
#include "layers/core/core_common.h"

#include <algorithm>
#include <cmath>
#include <optional>

namespace kv::core {

namespace {
const QString kNA = QStringLiteral("NA");
const QString kLC = QStringLiteral("LC");

QString Fixed2(double v) {
    return QString::number(v, 'f', 2);
}
// Depths read from text: equal within far less than a hundredth.
bool SameDepth(double a, double b) {
    return std::fabs(a - b) < 1e-9;
}
bool Is(const QString& a, const QString& b) {
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

// The last interval whose top lies at or above the depth.
const CLithIntervalData* IntervalAt(const RidoStarkSources& src, double depth) {
    const CLithIntervalData* found = nullptr;
    for (const CLithIntervalData* iv : src.lith) {
        if (!iv)
            continue;
        // Only tops are compared, so a depth below an interval's base still finds that interval
        // until the next top is reached.
        if (iv->m_dTopDepth > depth)
            break;
        found = iv;
    }
    return found;
}

// The facies row of an interval: the first generic fill of its first component
// that passes the test.
template <class Test>
const LithSubRow* FirstFill(const CLithIntervalData& iv, Test test) {
    if (iv.m_Components.empty())
        return nullptr;
    for (const LithSubRow& f : iv.m_Components.front().m_GenericFills)
        if (test(f))
            return &f;
    return nullptr;
}
} // namespace

bool IsReservedSampleId(const QString& id) {
    return Is(id, kNA) || Is(id, kLC);
}

double SampleLengthToDepth(double length, bool metric) {
    // Centimetres become metres and inches become feet: 30 cm gives 0.3, 6 inches give 0.5.
    return length / (metric ? 100.0 : 12.0);
}

const CFillTypeData* FindFaciesFillType(const RidoStarkSources& src, const QString& fillId) {
    const QString key = (src.faciesId + QLatin1Char(' ') + fillId).trimmed();
    for (const CFillTypeData* t : src.fillTypes)
        if (t && Is((t->m_strGroupId + QLatin1Char(' ') + t->m_strFillId).trimmed(), key))
            return t;
    return nullptr;
}

double LcMaxAt(const RidoStarkSources& src, double depth) {
    const CLithIntervalData* iv = IntervalAt(src, depth);
    if (!iv)
        return 0.0;
    // No gap of zero or more is below -1, so here only sections that meet exactly are joined.
    if (iv->m_Components.empty())
        return -1.0;
    // The row is chosen by SYSTEM_INFO here, while CalculateRidoStark chooses it by GROUP_ID.
    const LithSubRow* f =
        FirstFill(*iv, [](const LithSubRow& r) { return Is(r.col("SYSTEM_INFO"), QStringLiteral("Facies")); });
    if (!f || src.faciesId.isEmpty())
        return 0.0;
    const CFillTypeData* t = FindFaciesFillType(src, f->col("FILL_ID"));
    return t ? SampleLengthToDepth(t->m_strLcMax.GetValue(0.0), src.metric) : 0.0;
}

double SnapToSectionBase(const CCoreAnalysisGroupData* group, double depth) {
    if (!group)
        return depth;
    for (const CCoreAnalysisData* c : group->m_analyses) {
        if (!c)
            break;
        for (const CoreAnalysisSection* s : c->m_sections) {
            if (!s)
                break;
            const double base = s->m_strBaseDepth.GetValue(0.0);
            // Within 0.05 inclusive, read as the hundredths the depths are kept in.
            if (std::fabs(base - depth) <= 0.05 + 1e-9)
                return base;
        }
    }
    return depth;
}

std::vector<CoreRun> BuildCoreRuns(const RidoStarkSources& src, double* maxBase, double* lastEnd) {
    std::vector<CoreRun> runs;
    std::optional<double> start, end;
    double deepest = -1.0;
    // Stores the open run but leaves start and end set; the callers reset or replace them, and
    // lastEnd reads end after the final call.
    auto close = [&] {
        if (start && end)
            runs.push_back({*start, *end, false});
    };
    if (src.group)
        for (const CCoreAnalysisData* c : src.group->m_analyses) {
            if (!c)
                break;
            deepest = std::max(deepest, c->m_strBaseDepth.GetValue(0.0));
            for (const CoreAnalysisSection* s : c->m_sections) {
                if (!s)
                    break;
                // A skipped spacer leaves a gap between its neighbours, which is then judged like
                // any other.
                if (IsSpacerSection(s))
                    continue;
                const double top = s->m_strTopDepth.GetValue(0.0), base = s->m_strBaseDepth.GetValue(0.0);
                if (Is(s->m_strType, QStringLiteral("Rubble"))) {
                    // Rubble ends the run before it and stands as a run of its own. Clearing both
                    // ends makes the next section start afresh, whatever the gap.
                    close();
                    runs.push_back({top, base, true});
                    start.reset();
                    end.reset();
                    continue;
                }
                if (!start)
                    start = top;
                if (!end) {
                    end = base;
                    continue;
                }
                const double gap = top - *end;
                // With a limit of 0.30 and a run ending at 10.00, a section at 10.20 extends the
                // run and one at 10.40 starts a new one. A gap equal to the limit also splits.
                if (SameDepth(*end, top) || gap < LcMaxAt(src, *end)) {
                    end = base;
                } else {
                    close();
                    start = top;
                    end = base;
                }
            }
        }
    close();
    if (maxBase)
        *maxBase = deepest;
    if (lastEnd)
        *lastEnd = end ? *end : -1.0;
    return runs;
}

std::vector<RidoStarkEntry> CalculateRidoStark(const RidoStarkSources& src) {
    double maxBase = -1.0, lastEnd = -1.0;
    const std::vector<CoreRun> runs = BuildCoreRuns(src, &maxBase, &lastEnd);
    std::vector<RidoStarkEntry> out;
    // Stays above any ordinary depth until an entry exists, so a well without entries gets no lost
    // core either.
    double lowestTop = 999999.0;
    int counter = 1;
    for (const CLithIntervalData* iv : src.lith) {
        if (!iv || iv->m_Components.empty())
            continue;
        const LithSubRow* e =
            FirstFill(*iv, [&](const LithSubRow& r) { return Is(r.col("GROUP_ID"), src.faciesId); });
        if (!e)
            continue;
        const CFillTypeData* type = FindFaciesFillType(src, e->col("FILL_ID"));
        if (!type)
            continue;
        const double min = SampleLengthToDepth(type->m_strSampleMin.GetValue(0.0), src.metric);
        const double max = SampleLengthToDepth(type->m_strSampleMax.GetValue(0.0), src.metric);
        // An empty or zero SAMPLE_MAX sets no upper limit.
        const bool limited = max > 0.0;
        const double eTop = e->subTop(), eBase = e->subBase();
        const QString baseText = Fixed2(eBase);
        const bool notSampled = Is(type->m_strText1, kNA);
        // A sample end on the facies base stays; any other end goes to a section base near it.
        auto snapEnd = [&](double d) {
            return Fixed2(d) != baseText ? SnapToSectionBase(src.group, d) : d;
        };
        auto sample = [&](double top, double base) {
            out.push_back({QString::number(counter), top, base, type->m_strText1});
            ++counter;
        };
        for (const CoreRun& r : runs) {
            // A run that merely touches the facies interval has no core in it.
            if (r.base <= eTop || r.top >= eBase)
                continue;
            double start = std::max(r.top, eTop);
            const double end = std::min(r.base, eBase);
            if (notSampled || r.rubble) {
                out.push_back({kNA, start, end, kNA});
                continue;
            }
            const double len = end - start;
            // The comparison at two decimals accepts a length that falls just under the minimum
            // through rounding, such as 0.2999999 against 0.30.
            if ((min <= len && (!limited || len <= max)) || Fixed2(len) == Fixed2(min)) {
                sample(start, snapEnd(end));
            } else if (limited && len > max) {
                // Takes the fewest equal pieces that fit the maximum: a length of 1.0 with a
                // maximum of 0.3 gives 4 pieces of 0.25. If even 1000 pieces are too long, 1001
                // are made.
                int n = 1001;
                for (int i = 2; i <= 1000; ++i)
                    if (len / i <= max) {
                        n = i;
                        break;
                    }
                const double piece = len / n;
                double carry = 0.0;
                for (int k = 0; k < n; ++k) {
                    const double pieceEnd = start + piece + carry;
                    const double snapped = snapEnd(pieceEnd);
                    // What snapping took away or added is made up in the next piece, so the ends
                    // do not drift. From 10.00 with pieces of 0.25, an end at 10.25 snapped to
                    // 10.22 carries 0.03, and the next end is 10.22 + 0.25 + 0.03 = 10.50.
                    carry = pieceEnd - snapped;
                    sample(start, snapped);
                    start = snapped;
                }
            } else {
                // Only stretches shorter than the minimum get here.
                out.push_back({kNA, start, end, kNA});
            }
        }
        for (const RidoStarkEntry& x : out)
            lowestTop = std::min(lowestTop, x.top);
    }

    // Lost core between the runs below the first entry, and below the last run.
    std::optional<double> prevBase;
    // These entries follow all the samples, so the result as a whole is not in depth order.
    for (const CoreRun& r : runs) {
        if (r.top < lowestTop)
            continue;
        if (prevBase && r.top > *prevBase)
            out.push_back({kLC, *prevBase, r.top, kLC});
        prevBase = r.base;
    }
    if (prevBase && *prevBase < maxBase) {
        const double gap = maxBase - *prevBase;
        // With the last run ending at 50.00 and the deepest core base at 50.20, a limit of 0.30
        // stretches the last entry to 50.20, provided it ended at 50.00; a limit of 0.10 adds a
        // lost core entry instead.
        if (gap <= LcMaxAt(src, lastEnd)) {
            if (!out.empty() && SameDepth(out.back().base, *prevBase))
                out.back().base = maxBase;
        } else {
            out.push_back({kLC, *prevBase, maxBase, kLC});
        }
    }
    return out;
}

// Reserved ids stay and use up no number: 5, NA, 9 becomes 1, NA, 2.
void RenumberRidoStark(const std::vector<CRidoStarkData*>& intervals) {
    int counter = 1;
    for (CRidoStarkData* r : intervals) {
        if (!r || IsReservedSampleId(r->m_strDsId))
            continue;
        r->m_strDsId = QString::number(counter++);
    }
}

} // namespace kv::core
