// Rido-Stark samples computed from core sections and facies, on rows built in
// memory: sample lengths, "NA" and "LC" entries, runs joined over short gaps,
// piece ends snapped to section bases and IDs running on across facies.
#include "data/core_analysis_buffer.h"
#include "data/generic_write_back.h"
#include "data/lith_interval_data.h"
#include "data/rido_stark_buffer.h"
#include "layers/core/rido_stark_calc.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

using namespace kv::core;

namespace {

// Depths are in metres. Cases that leave out the type get "Core", which the calculation samples;
// "Slough", "rubble" and "Empty" are the other types used here.
struct Section {
    double top, base;
    const char* type = "Core";
};

// One metric well: a core photo group, facies intervals of group "FG" and its fill types.
struct Well {
    CCoreAnalysisGroupData group;
    std::vector<std::unique_ptr<CLithIntervalData>> lith;
    std::vector<std::unique_ptr<CFillTypeData>> types;

    // Nothing checks the sections against the piece's own depths, so a case can leave part of a
    // piece uncovered: core(1000, 1002, {{1000, 1000.3}}) has 1.70 m without a section.
    void core(double top, double base, std::vector<Section> sections) {
        auto* c = new CCoreAnalysisData();
        c->m_strTopDepth.SetValue(top);
        c->m_strBaseDepth.SetValue(base);
        for (const Section& s : sections) {
            auto* cs = new CoreAnalysisSection();
            cs->m_strTopDepth.SetValue(s.top);
            cs->m_strBaseDepth.SetValue(s.base);
            cs->m_strType = QString::fromLatin1(s.type);
            c->m_sections.push_back(cs);
        }
        group.m_analyses.push_back(c);
    }
    // SAMPLE_MIN, SAMPLE_MAX and LC_MAX in centimetres; a negative value is left empty.
    void fillType(const char* id, double min, double max, double lc, const char* text1) {
        auto t = std::make_unique<CFillTypeData>();
        t->m_strGroupId = QStringLiteral("FG");
        t->m_strFillId = QString::fromLatin1(id);
        t->m_strText1 = QString::fromLatin1(text1);
        if (min >= 0)
            t->m_strSampleMin.SetValue(min);
        // Zero passes this test and is stored, so an empty and a zero SAMPLE_MAX reach the
        // calculation as two different inputs, though both are expected to mean no upper limit.
        if (max >= 0)
            t->m_strSampleMax.SetValue(max);
        if (lc >= 0)
            t->m_strLcMax.SetValue(lc);
        types.push_back(std::move(t));
    }
    // Without a component the interval has depths but no fill at all, and the fill argument is
    // ignored. LcMaxAt tells this apart from a fill whose type can't be found.
    void facies(double top, double base, const char* fill, bool withComponent = true) {
        auto iv = std::make_unique<CLithIntervalData>();
        iv->m_dTopDepth = top;
        iv->m_dBaseDepth = base;
        if (withComponent) {
            LithComponent c;
            LithSubRow f(LithTable::GenericFill);
            // fillType() and sources() both write "FG", so every sample expected below also
            // depends on the group being matched without regard to case.
            f.col("GROUP_ID") = QStringLiteral("fg"); // the facies group in another case
            f.col("FILL_ID") = QString::fromLatin1(fill);
            f.col("SYSTEM_INFO") = QStringLiteral("Facies");
            f.setSubTop(top);
            f.setSubBase(base);
            c.m_GenericFills.push_back(f);
            iv->m_Components.push_back(c);
        }
        lith.push_back(std::move(iv));
    }
    // The result holds plain pointers into this Well, including the address of its group member.
    // The Well must therefore outlive the sources and any copy of them, and must not be moved
    // meanwhile. Intervals and fill types keep the order in which the case added them.
    RidoStarkSources sources() const {
        RidoStarkSources s;
        s.group = &group;
        for (const auto& i : lith)
            s.lith.push_back(i.get());
        for (const auto& t : types)
            s.fillTypes.push_back(t.get());
        s.faciesId = QStringLiteral("FG");
        s.metric = true;
        return s;
    }
};

// Two decimals hide floating-point noise in the computed depths, but also any error well under a
// centimetre. The order of the entries is kept, so comparing the lists checks that too.
QStringList Texts(const std::vector<RidoStarkEntry>& entries) {
    QStringList out;
    for (const RidoStarkEntry& e : entries)
        out << e.id + QLatin1Char(' ') + QString::number(e.top, 'f', 2) + QLatin1Char(' ') +
                   QString::number(e.base, 'f', 2) + QLatin1Char(' ') + e.description;
    return out;
}

struct Case {
    const char* name;
    std::function<void(Well&)> seed;
    QStringList want;
};

TEST(RidoStarkCalculation, SamplesNaAndLostCore) {
    const std::vector<Case> cases = {
        {"an overlap of 0.30 is one sample",
         [](Well& w) {
             w.fillType("SS", 25, 50, 5, "Sandstone");
             w.core(1000, 1000.3, {{1000, 1000.3}});
             w.facies(1000, 1001, "SS");
         },
         {"1 1000.00 1000.30 Sandstone"}},
        {"1.20 is three samples of 0.40",
         [](Well& w) {
             // 1.20 over the maximum of 0.50 is 2.4. Two pieces of 0.60 would be too long, so
             // three equal pieces of 0.40 are the fewest that fit.
             w.fillType("SS", 25, 50, 5, "Sandstone");
             w.core(1000, 1001.2, {{1000, 1001.2}});
             w.facies(1000, 1001.2, "SS");
         },
         {"1 1000.00 1000.40 Sandstone", "2 1000.40 1000.80 Sandstone", "3 1000.80 1001.20 Sandstone"}},
        {"0.10 is too short: NA",
         [](Well& w) {
             w.fillType("SS", 25, 50, 5, "Sandstone");
             w.core(1000, 1000.1, {{1000, 1000.1}});
             w.facies(1000, 1001, "SS");
         },
         {"NA 1000.00 1000.10 NA"}},
        {"0.25 equals the minimum: one sample",
         [](Well& w) {
             w.fillType("SS", 25, 50, 5, "Sandstone");
             // Both 1000.25 and the difference of 0.25 are exact in binary, so this tests the
             // comparison at the limit itself and not a rounding error.
             w.core(1000, 1000.25, {{1000, 1000.25}});
             w.facies(1000, 1001, "SS");
         },
         {"1 1000.00 1000.25 Sandstone"}},
        {"a facies whose TEXT1 is NA is not sampled whatever its length",
         [](Well& w) {
             // The text is lower case here, yet the entry comes out as "NA". At 1.20 the stretch
             // would otherwise make three samples; it stays one entry because SAMPLE_MAX does not
             // split what is not sampled.
             w.fillType("SH", 25, 50, 5, "na");
             w.core(1000, 1001.2, {{1000, 1001.2}});
             w.facies(1000, 1001.2, "SH");
         },
         {"NA 1000.00 1001.20 NA"}},
        {"rubble is not sampled and breaks the run",
         [](Well& w) {
             w.fillType("SS", 25, 50, 5, "Sandstone");
             // The type "rubble" is matched in lower case. Its 1.20 stays one "NA" entry, while
             // the "Empty" section, 0.10 long and so over the 0.05 limit, becomes lost core.
             w.core(1000, 1001.6, {{1000, 1000.3}, {1000.3, 1001.5, "rubble"}, {1001.5, 1001.6, "Empty"}});
             w.facies(1000, 1002, "SS");
         },
         {"1 1000.00 1000.30 Sandstone", "NA 1000.30 1001.50 NA", "LC 1001.50 1001.60 LC"}},
        {"a gap of 0.04 under LC_MAX 5 cm keeps one run",
         [](Well& w) {
             // With a maximum of 50 the joined run of 0.64 would be cut in two for its length,
             // which would look like a split at the gap. 200 rules that out.
             w.fillType("SS", 25, 200, 5, "Sandstone");
             w.core(1000, 1000.64, {{1000, 1000.3}, {1000.34, 1000.64}});
             w.facies(1000, 1001, "SS");
         },
         {"1 1000.00 1000.64 Sandstone"}},
        {"a gap of 0.06 splits the runs and is lost core",
         [](Well& w) {
             w.fillType("SS", 25, 200, 5, "Sandstone");
             // Lost core is listed after the samples, not sorted in by depth: the entry from
             // 1000.30 follows sample 2, which starts at 1000.36.
             w.core(1000, 1000.66, {{1000, 1000.3}, {1000.36, 1000.66}});
             w.facies(1000, 1001, "SS");
         },
         {"1 1000.00 1000.30 Sandstone", "2 1000.36 1000.66 Sandstone", "LC 1000.30 1000.36 LC"}},
        {"IDs run on across facies; NA is not counted",
         [](Well& w) {
             w.fillType("SS", 25, 50, 5, "Sandstone");
             w.fillType("LS", 25, 50, 5, "Limestone");
             w.core(1000, 1000.9, {{1000, 1000.9}});
             w.facies(1000, 1000.4, "SS");
             // The two "LS" intervals touch but are measured apart. Joined they would be 0.50 long
             // and give one sample; apart, the first is 0.10 and too short, the second 0.40 and
             // sampled.
             w.facies(1000.4, 1000.5, "LS");
             w.facies(1000.5, 1000.9, "LS");
         },
         {"1 1000.00 1000.40 Sandstone", "NA 1000.40 1000.50 NA", "2 1000.50 1000.90 Limestone"}},
        {"a piece end within 0.05 of a section base goes to it, the next piece keeps the grid",
         [](Well& w) {
             w.fillType("SS", 25, 50, 5, "Sandstone");
             // The grid ends are 1000.40, 1000.80 and 1001.20. The first moves to the section base
             // at 1000.45, and sample 2 starts there but still ends at 1000.80, so it is 0.35 long
             // instead of 0.40.
             w.core(1000, 1001.2, {{1000, 1000.45}, {1000.45, 1001.2}});
             w.facies(1000, 1001.2, "SS");
         },
         {"1 1000.00 1000.45 Sandstone", "2 1000.45 1000.80 Sandstone", "3 1000.80 1001.20 Sandstone"}},
        {"a section base 0.06 away is not taken",
         [](Well& w) {
             w.fillType("SS", 25, 50, 5, "Sandstone");
             w.core(1000, 1001.2, {{1000, 1000.46}, {1000.46, 1001.2}});
             w.facies(1000, 1001.2, "SS");
         },
         {"1 1000.00 1000.40 Sandstone", "2 1000.40 1000.80 Sandstone", "3 1000.80 1001.20 Sandstone"}},
        {"an empty SAMPLE_MAX sets no upper limit",
         [](Well& w) {
             w.fillType("SS", 25, -1, 5, "Sandstone");
             w.core(1000, 1001.2, {{1000, 1001.2}});
             w.facies(1000, 1001.2, "SS");
         },
         {"1 1000.00 1001.20 Sandstone"}},
        {"a zero SAMPLE_MAX sets no upper limit",
         [](Well& w) {
             w.fillType("SS", 25, 0, 5, "Sandstone");
             w.core(1000, 1003, {{1000, 1003}});
             w.facies(1000, 1003, "SS");
         },
         {"1 1000.00 1003.00 Sandstone"}},
        {"core below the last section is lost core",
         [](Well& w) {
             w.fillType("SS", 25, 50, 5, "Sandstone");
             // The facies ends at 1001, but the lost core runs on to the base of the core piece at
             // 1002.
             w.core(1000, 1002, {{1000, 1000.3}});
             w.facies(1000, 1001, "SS");
         },
         {"1 1000.00 1000.30 Sandstone", "LC 1000.30 1002.00 LC"}},
        {"a short tail within LC_MAX widens the last entry",
         [](Well& w) {
             w.fillType("SS", 25, 50, 5, "Sandstone");
             // The 0.03 left below the section is under the limit of 0.05, so the sample's base
             // moves down to 1000.33 and no "LC" entry is made.
             w.core(1000, 1000.33, {{1000, 1000.3}});
             w.facies(1000, 1001, "SS");
         },
         {"1 1000.00 1000.33 Sandstone"}},
        {"runs above the first entry give no lost core",
         [](Well& w) {
             w.fillType("SS", 25, 50, 5, "Sandstone");
             // The section at 990 has no facies and so no entry. The 9.70 between it and the next
             // section is not reported, as lost core is counted from the first entry down.
             w.core(990, 1000.3, {{990, 990.3}, {1000, 1000.3}});
             w.facies(1000, 1001, "SS");
         },
         {"1 1000.00 1000.30 Sandstone"}},
        {"a facies without its fill type gives nothing",
         [](Well& w) {
             w.fillType("SS", 25, 50, 5, "Sandstone");
             w.core(1000, 1000.3, {{1000, 1000.3}});
             w.facies(1000, 1001, "XX");
         },
         {}},
    };
    for (const Case& c : cases) {
        // Each case needs a new Well, because seeding adds to what is already there.
        Well w;
        c.seed(w);
        EXPECT_EQ(Texts(CalculateRidoStark(w.sources())), c.want) << c.name;
    }
}

TEST(RidoStarkCalculation, LostCoreLimitAndSnapping) {
    Well w;
    w.fillType("SS", 25, 50, 5, "Sandstone");
    w.core(1000, 1001, {{1000, 1000.5, "Slough"}, {1000.5, 1001}});
    w.facies(1000, 1000.6, "SS");
    // A missing component gives -1, while a fill without a type gives 0, as does a depth above the
    // facies. The three intervals here set these answers side by side.
    w.facies(1000.6, 1000.8, "ss", false);
    w.facies(1000.8, 1001, "NONE");
    const RidoStarkSources s = w.sources();
    EXPECT_DOUBLE_EQ(LcMaxAt(s, 999), 0.0);     // above every interval
    EXPECT_DOUBLE_EQ(LcMaxAt(s, 1000.3), 0.05); // 5 cm
    EXPECT_DOUBLE_EQ(LcMaxAt(s, 1000.7), -1.0); // no components
    EXPECT_DOUBLE_EQ(LcMaxAt(s, 1000.9), 0.0);  // no fill type
    RidoStarkSources imperial = s;
    imperial.metric = false;
    // The same stored 5 is divided by 12 instead of 100 when the well is not metric, as inches are
    // turned into feet.
    EXPECT_NEAR(LcMaxAt(imperial, 1000.3), 5.0 / 12.0, 1e-12);
    RidoStarkSources noFacies = s;
    noFacies.faciesId.clear();
    EXPECT_DOUBLE_EQ(LcMaxAt(noFacies, 1000.3), 0.0);

    // Spacers count for snapping; the first section within 0.05 wins.
    EXPECT_DOUBLE_EQ(SnapToSectionBase(&w.group, 1000.45), 1000.5);
    // Snapping works from both sides: 1000.55 lies below the base at 1000.5 and goes up to it. At
    // 1000.44 the distance is 0.06 and the depth comes back unchanged.
    EXPECT_DOUBLE_EQ(SnapToSectionBase(&w.group, 1000.55), 1000.5);
    EXPECT_DOUBLE_EQ(SnapToSectionBase(&w.group, 1000.44), 1000.44);
    EXPECT_DOUBLE_EQ(SnapToSectionBase(nullptr, 1000.45), 1000.45);
}

TEST(RidoStarkCalculation, RenumberKeepsLostCoreAndNotSampled) {
    std::vector<std::unique_ptr<CRidoStarkData>> rows;
    std::vector<CRidoStarkData*> list;
    // "lc", "NA" and "Na" keep their spelling and use up no number. The empty ID and "9999" are
    // numbered like the rest, so "7", "", "9999" and "3" become 1 to 4.
    for (const char* id : {"7", "lc", "", "NA", "9999", "Na", "3"}) {
        rows.push_back(std::make_unique<CRidoStarkData>());
        rows.back()->m_strDsId = QString::fromLatin1(id);
        list.push_back(rows.back().get());
    }
    // The rows are changed in place through the pointers. No depths were set on them, so the
    // numbers follow the order of the list.
    RenumberRidoStark(list);
    QStringList ids;
    for (const CRidoStarkData* r : list)
        ids << r->m_strDsId;
    EXPECT_EQ(ids, (QStringList{"1", "lc", "2", "NA", "3", "Na", "4"}));
}

} // namespace
