/*
 * Holds the rules for oil show rows without any user interface: which symbols a row is drawn with,
 * when two shows count as equal, and how a new piece is fitted among those already in a bed. Rows
 * carry a status letter, 'a' for added, 'u' for changed and 'd' for deleted, and the lookup,
 * comparison and fitting code passes over rows marked 'd'. ApplySubShow edits the component it is
 * given in place, so a caller that may still back out passes a copy.
 */
#include "layers/oilshow/oil_show_rules.h"

#include "common/number_text.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace kv::oilshow {

// None gives an empty string. The switch has no default, so a compiler can warn when a new class
// is left out.
QString ShowClassWord(ShowClass c) {
    switch (c) {
    case ShowClass::Pct100: return QStringLiteral("100%");
    case ShowClass::Pct75: return QStringLiteral("75%");
    case ShowClass::Pct50: return QStringLiteral("50%");
    case ShowClass::Pct25: return QStringLiteral("25%");
    case ShowClass::Fluor: return QStringLiteral("fluor");
    case ShowClass::Dos: return QStringLiteral("dos");
    case ShowClass::Qos: return QStringLiteral("qos");
    case ShowClass::None: break;
    }
    return {};
}

// Pct25 gives "25% oilshow". None would leave just " oilshow", so callers should test for it
// first.
QString ShowSymbolKey(ShowClass c) {
    return ShowClassWord(c) + QStringLiteral(" oilshow");
}

namespace {
// Blank or unreadable text gives -1, which keeps it apart from a real 0 percent.
int wholePercent(const QString& text) {
    double v = 0.0;
    if (text.trimmed().isEmpty() || !ParseDoubleText(text, v))
        return -1;
    return int(v); // truncation toward zero: 25.9 counts as 25
}
bool isStain(const LithSubRow& r, const char* word) {
    return r.col("STAIN_TYPE").compare(QLatin1String(word), Qt::CaseInsensitive) == 0;
}
} // namespace

// The larger of the two percents decides, and each limit belongs to the lower class: "20" and "60"
// give Pct75, and "25.9" counts as 25 and gives Pct25. One blank value is ignored; two give None.
ShowClass LivePercentClass(const QString& from, const QString& to) {
    const int p = std::max(wholePercent(from), wholePercent(to));
    if (p < 0)
        return ShowClass::None;
    if (p <= 25)
        return ShowClass::Pct25;
    if (p <= 50)
        return ShowClass::Pct50;
    if (p <= 75)
        return ShowClass::Pct75;
    return ShowClass::Pct100;
}

// Returns the symbols in order, at most two. A dead stain adds a second symbol to a live or
// questionable stain but not to fluorescence.
std::vector<ShowClass> ShowSymbolsInRect(const LithSubRow& row) {
    const bool dead = !row.col("HYDROCARBON_TYPE").trimmed().isEmpty();
    if (isStain(row, "live")) {
        const ShowClass c = LivePercentClass(row.col("STAIN_FROM"), row.col("STAIN_TO"));
        if (c == ShowClass::None)
            return {}; // not even the dead stain
        if (dead)
            return {c, ShowClass::Dos};
        return {c};
    }
    if (isStain(row, "fluorescence"))
        return {ShowClass::Fluor};
    if (isStain(row, "questionable")) {
        if (dead)
            return {ShowClass::Qos, ShowClass::Dos};
        return {ShowClass::Qos};
    }
    if (dead)
        return {ShowClass::Dos};
    return {};
}

// The single-symbol counterpart of ShowSymbolsInRect, with different results for a dead stain:
// beside a live stain it is ignored, and beside a questionable one the result is None.
ShowClass ChooseShowSymbol(const LithSubRow& row) {
    const bool dead = !row.col("HYDROCARBON_TYPE").trimmed().isEmpty();
    if (isStain(row, "live"))
        return LivePercentClass(row.col("STAIN_FROM"), row.col("STAIN_TO"));
    if (isStain(row, "fluorescence"))
        return ShowClass::Fluor;
    if (isStain(row, "questionable"))
        return dead ? ShowClass::None : ShowClass::Qos;
    return dead ? ShowClass::Dos : ShowClass::None;
}

// Returns the first component that is a "whole bed" or "facies", or null. The pointer leads into
// the bed and lasts no longer than its component list stays unchanged.
const LithComponent* ShowComponent(const CLithIntervalData& bed) {
    for (const LithComponent& c : bed.m_Components)
        if (c.m_strBeddingType.compare(QLatin1String("whole bed"), Qt::CaseInsensitive) == 0 ||
            c.m_strBeddingType.compare(QLatin1String("facies"), Qt::CaseInsensitive) == 0)
            return &c;
    return nullptr;
}

LithComponent* ShowComponent(CLithIntervalData& bed) {
    // Casting const away is allowed here because the bed was passed in as non-const.
    return const_cast<LithComponent*>(ShowComponent(static_cast<const CLithIntervalData&>(bed)));
}

// Finds the show whose limits equal the given ones within the tolerance of DoubleEqual, or -1.
// Deleted rows are skipped so that a removed show is not taken for the current one.
int WholeBedShowIndex(const LithComponent& c, double top, double base) {
    for (size_t i = 0; i < c.m_OilShows.size(); ++i) {
        const LithSubRow& r = c.m_OilShows[i];
        if (r.m_cStatus == 'd')
            continue;
        if (DoubleEqual(r.subTop(), top) && DoubleEqual(r.subBase(), base))
            return int(i);
    }
    return -1;
}

// Stain and dead stain must match exactly, including case. Percents compare as numbers, so "25"
// equals "25.00"; a blank equals only another blank, not 0.
bool SameShow(const LithSubRow& row, const ShowValues& v) {
    if (row.col("STAIN_TYPE") != v.stain || row.col("HYDROCARBON_TYPE") != v.dead)
        return false;
    const QString stored = row.col("STAIN_FROM").trimmed(), chosen = v.percent.trimmed();
    if (stored.isEmpty() || chosen.isEmpty())
        return stored.isEmpty() && chosen.isEmpty();
    double a = 0, b = 0;
    if (!ParseDoubleText(stored, a) || !ParseDoubleText(chosen, b))
        return stored == chosen;
    return DoubleEqual(a, b);
}

// Compares the remaining shows regardless of their order in the list: both sides are sorted by top
// and then base, and matched pair by pair.
bool SameShows(const LithComponent& a, const LithComponent& b) {
    auto live = [](const LithComponent& c) {
        std::vector<const LithSubRow*> rows;
        for (const LithSubRow& r : c.m_OilShows)
            if (r.m_cStatus != 'd')
                rows.push_back(&r);
        std::sort(rows.begin(), rows.end(), [](const LithSubRow* x, const LithSubRow* y) {
            return DoubleLess(x->subTop(), y->subTop()) ||
                   (DoubleEqual(x->subTop(), y->subTop()) && DoubleLess(x->subBase(), y->subBase()));
        });
        return rows;
    };
    const auto ra = live(a), rb = live(b);
    if (ra.size() != rb.size())
        return false;
    for (size_t i = 0; i < ra.size(); ++i) {
        const LithSubRow &x = *ra[i], &y = *rb[i];
        if (!DoubleEqual(x.subTop(), y.subTop()) || !DoubleEqual(x.subBase(), y.subBase()) ||
            !SameShow(x, {y.col("STAIN_TYPE"), y.col("STAIN_FROM"), y.col("HYDROCARBON_TYPE")}))
            return false;
    }
    return true;
}

namespace {
LithSubRow newShow(const LithComponent& c, double top, double base, const ShowValues& v) {
    LithSubRow r(LithTable::OilShow);
    r.m_strSpare = c.m_strMajorRockType;
    r.setSubTop(top);
    r.setSubBase(base);
    r.col("STAIN_TYPE") = v.stain;
    r.col("STAIN_FROM") = v.percent;
    r.col("HYDROCARBON_TYPE") = v.dead;
    r.m_cStatus = 'a';
    return r;
}
double r2(double v) {
    return std::round(v * 100.0) / 100.0;
}
} // namespace

// Puts a show from T to B into the list, cuts the pieces it overlaps and returns its index. The
// whole-bed row is left alone. Insertions wait until the loop ends, since they would invalidate
// the row reference and the indexes. The new row goes before the first piece starting at or below
// B, so the pieces should already be in depth order.
int ApplySubShow(LithComponent& c, double bedTop, double bedBase, double T, double B, const ShowValues& v) {
    T = r2(T);
    B = r2(B);
    auto& rows = c.m_OilShows;
    const int whole = WholeBedShowIndex(c, bedTop, bedBase);
    int insertAt = -1;
    LithSubRow lower;
    bool split = false;
    for (size_t i = 0; i < rows.size(); ++i) {
        LithSubRow& r = rows[i];
        if (int(i) == whole || r.m_cStatus == 'd')
            continue;
        const double t = r.subTop(), b = r.subBase();
        if (DoubleLessEqual(b, T))
            continue;
        if (DoubleGreaterEqual(t, B)) {
            if (insertAt < 0)
                insertAt = int(i);
            continue;
        }
        // A row that is still an addition stays 'a' even when it is cut.
        if (r.m_cStatus != 'a')
            r.m_cStatus = 'u';
        if (DoubleLess(t, T) && DoubleGreater(b, B)) {
            // The new show lies inside: the part above stays, the part below follows it.
            lower = r;
            // With 100.20 to 101.00 stored and 100.50 to 100.75 new, the old row keeps 100.20 to
            // 100.50 and a copy covers 100.75 to 101.00. One copy is enough as long as the pieces
            // do not overlap each other.
            lower.setSubTop(B);
            lower.m_cStatus = 'a';
            split = true;
            r.setSubBase(T);
            continue;
        }
        // For a new show from 100.50 to 100.75, a piece from 100.60 to 101.00 now starts at
        // 100.75, and one from 100.20 to 100.60 now ends at 100.50. A piece from 100.60 to 100.70
        // gets both changes, so its top passes its base and it is marked deleted below.
        if (DoubleGreaterEqual(t, T) && DoubleGreater(B, t))
            r.setSubTop(B);
        if (DoubleGreater(b, T) && DoubleLessEqual(b, B))
            r.setSubBase(T);
        if (DoubleGreaterEqual(r.subTop(), r.subBase()))
            r.m_cStatus = 'd';
    }
    if (insertAt < 0)
        insertAt = int(rows.size());
    rows.insert(rows.begin() + insertAt, newShow(c, T, B, v));
    if (split)
        rows.insert(rows.begin() + insertAt + 1, lower);
    return insertAt;
}

// Rounds rather than truncates: 0.29 times 100 falls just under 29 in floating point and would
// otherwise be stored as 28.
int SizeToProfile(double size) {
    return int(std::lround(size * 100.0));
}

double SizeFromProfile(int hundredths) {
    return double(hundredths) / 100.0;
}

} // namespace kv::oilshow
