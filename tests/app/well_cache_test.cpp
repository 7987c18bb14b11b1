// The well cache: the reload-mask table, reloading by mask, the keys it gives
// the buffers of a second well, lithology and survey lookups.
#include "kelvane_doc_fixture.h"

#include "app/well_cache.h"
#include "data/annotation_buffers.h"
#include "data/annotation_write_back.h"
#include "data/casing_buffer.h"
#include "data/core_analysis_buffer.h"
#include "data/core_test_buffer.h"
#include "data/curve_write_back.h"
#include "data/generic_write_back.h"
#include "data/symbol_write_back.h"
#include "data/det_lithology_buffer.h"
#include "data/display_buffers.h"
#include "data/lith_interval_buffer.h"
#include "data/master_survey.h"
#include "data/percent_buffer.h"
#include "data/range_buffer.h"
#include "data/welldata_buffers.h"
#include "schema/dictionary_sets.h"
#include "schema/lithology_sets.h"
#include "schema/percent_lith_sets.h"
#include "schema/schema_registry.h"
#include "schema/test_sets.h"

#include <QDir>

#include <algorithm>
#include <cmath>
#include <functional>
#include <set>

namespace {

using logdoc_test::LogFixture;
using K = ReloadKind;

// Membership only; the tests that care about reload order compare whole vectors instead.
bool Has(const std::vector<ReloadKind>& kinds, ReloadKind k) {
    return std::find(kinds.begin(), kinds.end(), k) != kinds.end();
}

TEST(ReloadMaskTable, RowsSelectedByAMask) {
    // A bit that no row holds. The reload tests further down use it again as a mask that must
    // change nothing.
    EXPECT_TRUE(ReloadKindsFor(0x400000).empty());
    EXPECT_TRUE(ReloadKindsFor(0).empty());
    // Every bit: every kind once, in the order they reload.
    const std::vector<ReloadKind> all = ReloadKindsFor(-1);
    // Relies on RidoStark being the last enumerator and on the values running from 0 without gaps.
    // A kind added after it makes this count wrong until the line names the new last one.
    ASSERT_EQ(all.size(), size_t(K::RidoStark) + 1);
    for (size_t i = 0; i < all.size(); ++i)
        EXPECT_EQ(all[i], ReloadKind(i)) << i;
    // The shared bit selects every row that holds it.
    const std::vector<ReloadKind> shared = ReloadKindsFor(0x10000000);
    for (K k : {K::CorePointTests, K::CoreIntervalTests, K::DipMeters, K::VisualRanges, K::Casing, K::CorePlugs,
                K::MdtRuns, K::MultiArrays, K::GeoPermSymbols, K::Links, K::CoreAnalysis, K::RidoStark})
        EXPECT_TRUE(Has(shared, k));
    // Together with the loop above this fixes the exact set: the twelve kinds are present and
    // there is no thirteenth. Their order is not checked here.
    EXPECT_EQ(shared.size(), 12u);
    // Compared as whole vectors, so both the kinds and their order count. A bit may select several
    // rows, and a kind may answer to several bits: VisualRanges appears under 0x10000 and 0x8000.
    const struct {
        int mask;
        std::vector<ReloadKind> kinds;
    } cases[] = {
        {0x1, {K::LithIntervals}},
        {0x2000, {K::MasterSurvey}},
        {0x800, {K::Slides, K::GenericAndFillTypes}},
        {0x100000, {K::OilStains, K::GenericAndFillTypes}},
        {0x20000, {K::CorePointTests, K::CoreIntervalTests, K::SedSymbols, K::Percent}},
        {0x40000, {K::RangeData, K::TraceSymbols}},
        {0x4000, {K::KbElevation, K::MultiArrays, K::CoreAnalysis}},
        {0x10, {K::BitRecords, K::GeoPermSymbols}},
        {0x10000, {K::VisualRanges, K::CurveFills, K::Links, K::RidoStark}},
        {0x8000, {K::VisualRanges}},
        {0x80, {K::DipMeters, K::Curves}},
        {0x40, {K::CorePlugs, K::WellTests}},
        {0x200, {K::DetailedLithology}},
        {0x8000000, {K::GenericAndFillTypes}},
        {int(0x80000000u), {K::CoreBoxes}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ReloadKindsFor(c.mask), c.kinds) << std::hex << c.mask;
}

// Adds the six tables these tests fill or query on top of those LogFixture provides. They start
// empty; each test inserts its own rows.
class WellCache : public LogFixture {
protected:
    void SetUp() override {
        LogFixture::SetUp();
        CDipMeterSet dips(&tdb.db());
        CPercentSet percent(&tdb.db());
        CRangeDataSet ranges(&tdb.db());
        CVisualRangeSet visual(&tdb.db());
        CFavoritesSet favorites(&tdb.db());
        CDetLithologyGroupSet detGroups(&tdb.db());
        for (CDynaRecordset* s :
             std::initializer_list<CDynaRecordset*>{&dips, &percent, &ranges, &visual, &favorites, &detGroups})
            tdb.createTable(*s);

    }
};

// The kinds kept by group, test type or family: every table, and rows of
// both wells inside the window (the second well has one more of each).
class WellCacheKinds : public WellCache {
protected:
    std::unique_ptr<CKelvaneDoc> doc;
    double d = 0.0; // a depth inside the window

    // The document is opened before the rows go in because their depths are taken from its window.
    // The buffers under test are therefore first asked for after SetUp, when the rows exist.
    void SetUp() override {
        WellCache::SetUp();
        CreateMissingTables(tdb.db(), AllTableClasses(), QDir(QStringLiteral("/nonexistent")));
        doc = Open();
        d = doc->m_topDepth + 5.0;
        for (const char* uwi : {"W1", "W2"})
            Exec("INSERT INTO KV_CORE_ANALYSIS_GROUP (UWI, ID) VALUES (?, 'P')", {uwi});
        Exec("INSERT INTO KV_MULTICURVE_ARRAY_GROUP (UWI, GROUP_ID) VALUES ('W2', 'M')");
        // Group H gets one fill type and G two, so a count tells which group a buffer has read.
        Exec("INSERT INTO KV_FACIES_FILL_TYPES (GROUP_ID, FILL_ID) VALUES ('H', 'other')");
        for (int i = 0; i < 2; ++i)
            Exec("INSERT INTO KV_FACIES_FILL_TYPES (GROUP_ID, FILL_ID) VALUES ('G', ?)", {QString("fill%1").arg(i)});
        // W1 gets one row of each kind and W2 two. A buffer for W2 that ignored the well would
        // find three, and one that read the wrong well would find one.
        AddRows("W1", 0);
        AddRows("W2", 0);
        AddRows("W2", 1);
        // A rich-text annotation far below the window: they are held for the whole well.
        Exec("INSERT INTO KV_RTF_ANNOTATION (UWI, GROUP_ID, ID, TEXT_Y) VALUES ('W2', 'A', 99, ?)", {d + 50000.0});
    }

    // One row of every kind for a well, the i-th of its kind.
    void AddRows(const QString& uwi, int i) {
        // Row i sits i below d, which is 5 below the top of the window: for i = 2 that is 7 below
        // the top. Callers pass a new i for each further row of a well, since the ids are built
        // from it too.
        const double t = d + i;
        const QVariantList k{uwi, t, t + 0.5};
        Exec("INSERT INTO KV_CORE_TEST (UWI, TEST_ID, TEST_TYPE, SINGLE_POINT, TOP_DEPTH, BASE_DEPTH) "
             "VALUES (?, ?, 'PERM', 'n', ?, ?)", {uwi, i + 1, t, t + 0.5});
        // The same test type as above but marked as a single point, which sends it to the point
        // buffer instead of the interval buffer. Ids start at 11 to stay apart from the interval
        // ids, which start at 1.
        Exec("INSERT INTO KV_CORE_TEST (UWI, TEST_ID, TEST_TYPE, SINGLE_POINT, TOP_DEPTH, BASE_DEPTH) "
             "VALUES (?, ?, 'PERM', 'y', ?, ?)", {uwi, i + 11, t, t + 0.5});
        Exec("INSERT INTO KV_CORE_ANALYSIS (UWI, GROUP_ID, ID, TOP_DEPTH, BASE_DEPTH) VALUES (?, 'P', ?, ?, ?)",
             {uwi, QString("C%1").arg(i), t, t + 0.5});
        for (const char* table : {"KV_ANNOTATION", "KV_RTF_ANNOTATION"})
            Exec(QString("INSERT INTO %1 (UWI, GROUP_ID, ID, TEXT_Y) VALUES (?, 'A', ?, ?)").arg(table),
                 {uwi, i + 1, t});
        // Pairs of category and bed-restricted flag. Fractures come twice because the cache keeps
        // a buffer for each value of the flag.
        const char* symbols[][2] = {{"diagenesis", "n"}, {"fractures", "n"}, {"fractures", "y"},
                                    {"geo perm", "n"},   {"bio", "n"},       {"trace fossils", "n"},
                                    {"rkc", "n"}};
        for (const auto& c : symbols)
            Exec("INSERT INTO KV_NBR_SYMBOL (UWI, TOP_DEPTH, BASE_DEPTH, CATEGORY, BED_RESTRICTED, IS_GENERIC) "
                 "VALUES (?, ?, ?, ?, ?, 'n')",
                 {uwi, t, t + 0.5, c[0], c[1]});
        Exec("INSERT INTO KV_GEO_PERMEABILITY (UWI, GROUP_ID, TOP_DEPTH, BASE_DEPTH) VALUES (?, '0', ?, ?)", k);
        // One row in each of two groups, so that each oil-stain buffer gains one row per call, as
        // the other kinds do.
        for (int group : {1, 2})
            Exec("INSERT INTO KV_OIL_STAINS (UWI, GROUP_ID, TOP_DEPTH, BASE_DEPTH) VALUES (?, ?, ?, ?)",
                 {uwi, group, t, t + 0.5});
        Exec("INSERT INTO KV_MULTICURVE_ARRAY (UWI, GROUP_ID, CURVE_ID) VALUES (?, 'M', ?)",
             {uwi, QString("C%1").arg(i)});
        Exec("INSERT INTO KV_GENERIC_CATEGORY (UWI, GROUP_ID, FILL_ID, TOP_DEPTH, BASE_DEPTH) "
             "VALUES (?, 'G', 'sand   []', ?, ?)", k);
    }

    // Pairs an accessor with a way to count, so one loop can treat all kinds alike. get calls the
    // accessor afresh each time, which lets a test check that the same buffer comes back.
    struct Kind {
        const char* name;
        std::function<CBuffer*()> get;
        std::function<int(CBuffer*)> rows; // rows of the kind held by the buffer
    };
    static int Count(CBuffer* b) { return b->GetCount(); }

    // The lambdas keep the raw cache pointer, so the returned list must not be used after the
    // cache is gone. The names are the keys that the reload test lists for each mask.
    std::vector<Kind> Kinds(CWellCache* c) {
        // The core analysis accessors take their key as a non-const reference. Each lambda holds
        // its own copy and is mutable so that it can pass it on.
        QString analysis = "P", group = "P";
        return {
            {"interval tests", [=] { return c->GetCoreIntervalTestBuffer("PERM"); }, Count},
            {"point tests", [=] { return c->GetCorePointTestBuffer("PERM"); }, Count},
            {"test table", [=] { return c->GetCoreTestTableBuffer(); },
             [](CBuffer* b) {
                 // This buffer has one row that gathers all the tests of the well. AddRows inserts
                 // two tests per call, so halving gives the number of calls: 4 tests count as 2.
                 // Any other number of rows gives -1, which matches no expected count.
                 auto* t = static_cast<CCoreTestTableBuffer*>(b);
                 return t->GetCount() == 1 ? int(t->RowAt(0)->m_tests.size()) / 2 : -1;
             }},
            {"core analysis", [=]() mutable { return c->GetCoreAnalysisBuffer(analysis); }, Count},
            {"core analysis group", [=]() mutable { return c->GetCoreAnalysisGroupBuffer(group); },
             [](CBuffer* b) {
                 // Here too the rows of interest hang below a single row, that of group 'P', so
                 // its analyses are counted; -1 marks a missing or repeated group.
                 auto* g = static_cast<CCoreAnalysisGroupBuffer*>(b);
                 return g->GetCount() == 1 ? int(g->RowAt(0)->m_analyses.size()) : -1;
             }},
            {"annotations", [=] { return c->GetAnnotationBuffer("A"); }, Count},
            {"rtf annotations", [=] { return c->GetRtfAnnotationBuffer("A"); }, Count},
            {"diagenesis", [=] { return c->GetDiagenesisBuffer(); }, Count},
            {"fractures", [=] { return c->GetFractureBuffer(0); }, Count},
            {"bed fractures", [=] { return c->GetFractureBuffer(1); }, Count},
            {"geo perm symbols", [=] { return c->GetGeoPermSymbolBuffer(); }, Count},
            {"bioturbation", [=] { return c->GetBioturbationBuffer(); }, Count},
            {"sed structures", [=] { return c->GetSedStructureBuffer(); }, Count},
            {"trace fossils", [=] { return c->GetTraceFossilBuffer(); }, Count},
            {"rock accessories", [=] { return c->GetRockAccessoryBuffer(); }, Count},
            {"geo permeability", [=] { return c->GetGeoPermeabilityBuffer(); }, Count},
            {"oil stains 1", [=] { return c->GetOilStainBuffer("1"); }, Count},
            {"oil stains 2", [=] { return c->GetOilStainBuffer("2"); }, Count},
            {"multi array", [=] { return c->GetMultiArrayBuffer("M"); }, Count},
            {"generic", [=] { return c->GetGenericBuffer("G", 0); }, Count},
        };
    }
};

// Opens every kind for the second well and checks the count, that a second request gives the same
// pointer, and that the buffer belongs to the document.
TEST_F(WellCacheKinds, EachKindLoadsTheRowsOfItsOwnWell) {
    CWellCache* second = doc->GetWellCache("W2");
    for (const Kind& k : Kinds(second)) {
        SCOPED_TRACE(k.name);
        CBuffer* b = k.get();
        ASSERT_NE(b, nullptr);
        // The rich-text annotations hold the one far below the window too.
        EXPECT_EQ(k.rows(b), std::string(k.name) == "rtf annotations" ? 3 : 2);
        EXPECT_EQ(k.get(), b); // made once
        EXPECT_EQ(b->GetOwnerDocument(), doc.get());
    }
    // The primary well's rich-text annotations sit beside the second well's own.
    CRTFAnnoBuffer* primary = second->GetPrimaryRtfAnnotationBuffer("A");
    ASSERT_NE(primary, nullptr);
    EXPECT_NE(static_cast<CBuffer*>(primary), second->GetRtfAnnotationBuffer("A"));
    EXPECT_EQ(primary->m_strUWI, "W1");
    EXPECT_EQ(primary->GetCount(), 1);
    EXPECT_NE(second->GetOilStainBuffer("1"), second->GetOilStainBuffer("2"));
    // The second argument is part of the key, so 0 and 1 give separate buffers for one group.
    EXPECT_NE(static_cast<CBuffer*>(second->GetGenericBuffer("G", 1)), second->GetGenericBuffer("G", 0));
    QString noGroup;
    EXPECT_EQ(second->GetCoreAnalysisBuffer(noGroup), nullptr);
    EXPECT_EQ(second->GetMultiArrayBuffer("NONE"), nullptr); // a group without rows is not kept
    // The first well's caches read its own rows.
    CWellCache* first = doc->GetWellCache("W1");
    // W2 buffers of the same type already exist at this point, so these checks also show that the
    // two caches do not share their lists.
    EXPECT_EQ(first->GetCoreIntervalTestBuffer("PERM")->GetCount(), 1);
    EXPECT_EQ(first->GetCorePointTestBuffer("PERM")->m_strUWI, "W1");
    EXPECT_EQ(second->GetCoreIntervalTestBuffer("PERM")->m_strUWI, "W2");
    EXPECT_EQ(second->GetCorePointTestBuffer("PERM")->m_strUWI, "W2");
}

TEST_F(WellCacheKinds, FillTypesComeFromTheCacheWithoutAWell) {
    // Built by hand with just a database and a name, with no document behind it. Fill types are
    // looked up by group alone and so still load.
    CWellCache system;
    system.m_pDatabase = &tdb.db();
    system.m_strUwi = "SYSTEM";
    system.LoadKbElevation("SYSTEM");
    CFillTypeBuffer* fills = system.GetFillTypeBuffer("G");
    ASSERT_NE(fills, nullptr);
    EXPECT_EQ(fills->GetCount(), 2);
    EXPECT_EQ(system.GetFillTypeBuffer(""), fills);
    EXPECT_EQ(system.GetFillTypeBuffer("H")->GetCount(), 1);
    // Accessors that need a well have none here.
    EXPECT_EQ(system.GetCoreIntervalTestBuffer("PERM"), nullptr);
    EXPECT_EQ(system.GetRtfAnnotationBuffer("A"), nullptr);
    EXPECT_EQ(system.GetGenericBuffer("G", 0), nullptr);
}

// The single fill-type buffer follows the group asked for; the verbose set-up
// of a graphics buffer loads what GetGraphicBuffer loads and says each step.
TEST_F(WellCacheKinds, SingleFillTypesAndTheVerboseGraphicsSetUp) {
    CWellCache system;
    system.m_pDatabase = &tdb.db();
    system.m_strUwi = "SYSTEM";
    CFillTypeBuffer* single = system.GetSingleFillTypeBuffer("G");
    ASSERT_NE(single, nullptr);
    EXPECT_EQ(single->GetCount(), 2);
    // Both hold group G, but the single buffer is re-keyed by later calls. Were it also the list
    // element, asking for H would change what holders of the G buffer see.
    EXPECT_NE(single, system.GetFillTypeBuffer("G")); // not a list element
    // H now holds 'other' from SetUp and 'more', two rows, the same number G had. The count shows
    // that H was read in full; the group id checked below shows that the buffer really switched.
    Exec("INSERT INTO KV_FACIES_FILL_TYPES (GROUP_ID, FILL_ID) VALUES ('H', 'more')");
    EXPECT_EQ(system.GetSingleFillTypeBuffer("H"), single);
    EXPECT_EQ(single->GetCount(), 2); // re-keyed and read again
    EXPECT_EQ(single->m_strGroupId, "H");

    // One row inside the window and one 5000 below it. The count of the caller's buffer is
    // compared with that of the cache's own, so both must treat the far row alike.
    for (double top : {d, d + 5000.0})
        Exec("INSERT INTO KV_GRAPHICS (UWI, GROUP_ID, TOP_DEPTH, BASE_DEPTH) VALUES ('W2', '0', ?, ?)",
             {top, top + 1.0});
    CWellCache* second = doc->GetWellCache("W2");
    // Drops the texts left by opening the document, so that what follows comes from this call
    // alone.
    ui->statusTexts.clear();
    CGraphicBuffer own;
    EXPECT_EQ(second->SetUpGraphicBufferVerbose(&own), &own);
    // Each step is said, the load's own texts between them.
    std::vector<QString> steps;
    // Keeps the step texts and the closing empty one, and drops what the load itself reports in
    // between, so the test does not depend on those messages.
    for (const QString& t : ui->statusTexts)
        if (t.startsWith(QLatin1String("Initializing")) || t.startsWith(QLatin1String("..")) || t.isEmpty())
            steps.push_back(t);
    EXPECT_EQ(steps, (std::vector<QString>{"Initializing Graphics CGraphicBuffer...", "..setting buffer range ",
                                           "..setting view range ", ""}));
    EXPECT_EQ(ui->statusTexts.back(), QString()); // the last step empties the bar
    EXPECT_EQ(own.m_strUWI, "W2");
    EXPECT_EQ(own.GetCount(), second->GetGraphicBuffer()->GetCount());
    EXPECT_GE(own.GetCount(), 0);
    EXPECT_EQ(second->SetUpGraphicBufferVerbose(nullptr), nullptr);
}

// Works in three stages: make every buffer, add one more row of each kind behind their backs, then
// reload mask by mask and see which buffers notice.
TEST_F(WellCacheKinds, AReloadMaskReloadsExactlyItsKinds) {
    CWellCache* second = doc->GetWellCache("W2");
    std::vector<Kind> kinds = Kinds(second);
    std::vector<CBuffer*> buffers;
    std::vector<int> before;
    for (const Kind& k : kinds) {
        // The pointers are taken once and used to the end. A reload must refresh the existing
        // buffers in place, not replace them.
        buffers.push_back(k.get());
        ASSERT_NE(buffers.back(), nullptr) << k.name;
        before.push_back(k.rows(buffers.back()));
    }
    CFillTypeBuffer* fills = second->GetFillTypeBuffer("G");
    ASSERT_EQ(fills->GetCount(), 2);
    // Adds the third row of each kind for W2 to the tables only. A buffer keeps its old count
    // until a mask selects its kind.
    AddRows("W2", 2);
    Exec("INSERT INTO KV_FACIES_FILL_TYPES (GROUP_ID, FILL_ID) VALUES ('G', 'fill9')");
    // The kinds each mask is expected to refresh for the first time. The steps build on each
    // other, so a kind belongs to the first step that reaches it.
    const struct {
        int mask;
        std::set<std::string> kinds;
    } steps[] = {
        {0x400000, {}},
        {0x2, {"annotations", "rtf annotations"}},
        {0x20000, {"interval tests", "point tests", "test table", "sed structures"}},
        {0x100000, {"oil stains 1", "oil stains 2", "generic"}},
        {0x4000, {"multi array", "core analysis", "core analysis group"}},
        {0x40000000, {"fractures", "bed fractures"}},
        {0x10, {"geo perm symbols"}},
        {0x20000000, {"diagenesis"}},
        {0x1000000, {"bioturbation"}},
        {0x40000, {"trace fossils"}},
        {0x80000, {"rock accessories"}},
        {0x800000, {"geo permeability"}},
    };
    // Everything refreshed so far. Every step checks all kinds against it, so a mask that reloads
    // too much fails as surely as one that reloads too little.
    std::set<std::string> reloaded;
    for (const auto& step : steps) {
        second->Reload(step.mask, 100.0);
        reloaded.insert(step.kinds.begin(), step.kinds.end());
        for (size_t i = 0; i < kinds.size(); ++i)
            EXPECT_EQ(kinds[i].rows(buffers[i]), before[i] + (reloaded.count(kinds[i].name) ? 1 : 0))
                << kinds[i].name << " after mask " << std::hex << step.mask;
        // Fill types share a reload kind with the generic buffer, so they go from 2 to 3 at the
        // 0x100000 step together with it.
        EXPECT_EQ(fills->GetCount(), reloaded.count("generic") ? 3 : 2) << std::hex << step.mask;
    }
    // Guards the table above: the eleven masks that select something must between them reach all
    // twenty kinds, so a kind added to Kinds without a step fails here.
    EXPECT_EQ(reloaded.size(), kinds.size());
}

TEST_F(WellCache, ReloadByMaskReadsTheTableAgain) {
    Exec("INSERT INTO KV_WELL_CASING_STRING (UWI, ID, LANDED_DEPTH) VALUES ('W1', 1, 300)");
    auto doc = Open();
    CWellCache* cache = doc->GetWellCache("");
    CCasingBuffer* casing = cache->GetCasingBuffer();
    ASSERT_EQ(casing->GetCount(), 1);
    EXPECT_EQ(casing->GetOwnerDocument(), doc.get());
    // Written straight to the table, so the buffer still reports one string until a mask that
    // includes casing is used.
    Exec("INSERT INTO KV_WELL_CASING_STRING (UWI, ID, LANDED_DEPTH) VALUES ('W1', 2, 900)");
    cache->Reload(0x1, 50.0); // lithology only
    EXPECT_EQ(casing->GetCount(), 1);
    cache->Reload(0x400000, 50.0); // selects nothing
    EXPECT_EQ(casing->GetCount(), 1);
    // Goes through the document, not the cache, and also sets the margin of 100 that the last
    // check of this test finds on the casing buffer.
    doc->RefreshData(0x400);
    EXPECT_EQ(casing->GetCount(), 2);
    Exec("UPDATE KV_WELL SET KB_ELEV = 875 WHERE UWI = 'W1'");
    cache->Reload(0x4000, 50.0);
    EXPECT_EQ(cache->KbElevation(), 875.0);
    // Every bit, no margins: the margin stays -1 for buffers made afterwards.
    cache->Reload(-1, -1.0);
    EXPECT_EQ(cache->m_margin, -1.0);
    EXPECT_EQ(cache->GetSlideBuffer()->m_dUpperMargin, -1.0);
    EXPECT_EQ(casing->m_dUpperMargin, 100.0); // the look-ahead of the last refresh
}

TEST_F(WellCache, SecondWellReadsItsOwnRows) {
    for (const char* uwi : {"W1", "W2"}) {
        Exec("INSERT INTO KV_DIP_METER (UWI, GROUP_ID, DEPTH, DIP, AZIM) VALUES (?, 'G', 100, 5, 10)", {uwi});
        Exec("INSERT INTO KV_PERCENT_LAYER (ID, UWI, TOP_DEPTH, BASE_DEPTH, PCTVAL) VALUES ('P', ?, 10, 20, 30)", {uwi});
        Exec("INSERT INTO KV_RANGE_DATA (UWI, ID, TOP_DEPTH, BASE_DEPTH) VALUES (?, 'R', 10, 20)", {uwi});
        Exec("INSERT INTO KV_VISUAL_RANGE (UWI, GROUP_ID, TOP_DEPTH, BASE_DEPTH) VALUES (?, 'V', 10, 20)", {uwi});
    }
    // A second dip for W2 only, giving counts of 2 and 1, so that the two wells can be told apart
    // by count as well as by UWI.
    Exec("INSERT INTO KV_DIP_METER (UWI, GROUP_ID, DEPTH, DIP, AZIM) VALUES ('W2', 'G', 200, 6, 11)");
    auto doc = Open();
    CWellCache* second = doc->GetWellCache("W2");
    EXPECT_EQ(second->GetDipMeterBuffer("G")->m_strUWI, "W2");
    EXPECT_EQ(second->GetDipMeterBuffer("G")->GetCount(), 2);
    EXPECT_EQ(doc->GetWellCache("W1")->GetDipMeterBuffer("G")->GetCount(), 1);
    EXPECT_EQ(second->GetPercentBuffer("P")->m_strUWI, "W2");
    EXPECT_EQ(second->GetRangeDataBuffer("R")->m_strUWI, "W2");
    EXPECT_EQ(second->GetVisualRangeBuffer("V")->m_strUWI, "W2");
    // Keyed lists return the same buffer for the same key; an empty key the first.
    EXPECT_EQ(second->GetPercentBuffer(""), second->GetPercentBuffer("P"));
    EXPECT_NE(second->GetDipMeterBuffer("H"), second->GetDipMeterBuffer("G"));
    // The buffers of every cache record on the cache's document.
    EXPECT_EQ(second->GetPercentBuffer("P")->GetOwnerDocument(), doc.get());
}

TEST_F(WellCache, FavouritesWithoutRowsAreNotKept) {
    auto doc = Open();
    CWellCache* cache = doc->GetWellCache("");
    // The miss must not be remembered: the same request after the insert has to query the table
    // again and find the row.
    EXPECT_EQ(cache->GetFavoritesBuffer("Rocks"), nullptr);
    Exec("INSERT INTO KV_FAVORITES (CATEGORY, LONG_FORM, SHORT_FORM) VALUES ('Rocks', 'Sandstone', 'ss')");
    CFavoritesBuffer* f = cache->GetFavoritesBuffer("Rocks");
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->GetCount(), 1);
}

TEST_F(WellCache, LithologyLogsAreMadeOnFirstUse) {
    // A lithology load reads many tables: every table, empty.
    CreateMissingTables(tdb.db(), AllTableClasses(), QDir(QStringLiteral("/nonexistent")));
    auto doc = Open();
    CWellCache* cache = doc->GetWellCache("");
    // The id goes in and out: left unset, it comes back as the name of the log that was chosen,
    // here GEOLOGIST.
    QString id;
    CLithIntervalBuffer* geologist = cache->GetLithIntervalBuffer(id);
    ASSERT_NE(geologist, nullptr);
    EXPECT_EQ(id, "GEOLOGIST");
    EXPECT_EQ(Scalar("SELECT BASE_DEPTH FROM KV_LITH_LOG WHERE UWI = 'W1' AND ID = 'GEOLOGIST'").toDouble(), 99999.0);
    QString again;
    EXPECT_EQ(cache->GetLithIntervalBuffer(again), geologist);
    // Ids are matched without regard to case, and the caller's string is rewritten in upper case.
    // Without that, "geologist" would end up as a second log beside the first.
    QString lower = "geologist";
    EXPECT_EQ(cache->GetLithIntervalBuffer(lower), geologist);
    EXPECT_EQ(lower, "GEOLOGIST");

    QString nbr = "NBR1";
    ASSERT_NE(cache->GetLithIntervalBuffer(nbr), nullptr);
    // A log that starts out with no intervals gets one, along with a major rock type row that
    // carries the placeholder values checked next.
    EXPECT_EQ(Scalar("SELECT COUNT(*) FROM KV_LITH_INTERVAL WHERE LITH_LOG_ID = 'NBR1'"), "1");
    EXPECT_EQ(Scalar("SELECT BEDDING_TYPE FROM KV_LITH_MAJOR_ROCK_TYPE WHERE LITH_LOG_ID = 'NBR1'"), "NO BED");
    EXPECT_EQ(Scalar("SELECT MAJOR_ROCK_TYPE FROM KV_LITH_MAJOR_ROCK_TYPE WHERE LITH_LOG_ID = 'NBR1'"), "NA");

    // Works like the lithology id: an unset group is filled in with the default, and its row in
    // the group table is there afterwards.
    QString group;
    ASSERT_NE(cache->GetDetailedLithologyBuffer(group), nullptr);
    EXPECT_EQ(group, "DETLITH");
    EXPECT_EQ(Scalar("SELECT COUNT(*) FROM KV_DET_LITHOLOGY_GROUP WHERE GROUP_ID = 'DETLITH'"), "1");
    EXPECT_NE(cache->GetDetLithScaleBuffer("DETLITH"), nullptr);
    // Unlike the lithology lookups, this one does not make what it cannot find; an unknown group
    // gives null.
    EXPECT_EQ(cache->GetDetLithScaleBuffer("OTHER"), nullptr);
}

TEST_F(WellCache, SurveyGroupsAndConversions) {
    SeedSurvey("W1", "1");
    SeedSurvey("W1", "PLAN");
    auto doc = Open();
    CWellCache* cache = doc->GetWellCache("");
    // Not the name of a group. The lookup settles on survey '1', although PLAN exists too, and
    // writes the chosen id back.
    QString id = "ALL";
    CDirSurveyPointBuffer* first = cache->GetSurveyPointBuffer(id);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(id, "1");
    EXPECT_EQ(first->GetCount(), 4);
    QString none = "NOPE";
    EXPECT_EQ(cache->GetSurveyPointBuffer(none), nullptr);
    // No "SYSTEM" group: survey '1' serves as the master.
    ASSERT_NE(doc->GetSurveyedWellCache("W1"), nullptr);
    // cache was fetched with an empty name and the line above asks for W1; both mean the primary
    // well, so the master survey shows up in this cache.
    EXPECT_EQ(cache->m_masterSurvey.surveyId, "1");
    EXPECT_DOUBLE_EQ(cache->MdToTvd(0.0, 0), 0.0);
    // MD 750 lies on the minimum-curvature arc from 500 (0 degrees) to 1000
    // (20 degrees), half way round it; the stored 480 m of TVD between the
    // stations against the arc's own is shared out along the course.
    const double beta = 20 * M_PI / 180, radius = 500 / beta;
    // Numbers: beta is 0.3491 and radius 1432.39, so the full arc drops 489.91 and half of it
    // 248.73. The stored drop is 480, or 9.91 less, and half the course takes half of that. The
    // result is 500 + 248.73 - 4.95 = 743.78.
    const double tvd750 = 500 + radius * std::sin(beta / 2) + 0.5 * (480 - radius * std::sin(beta));
    EXPECT_NEAR(cache->MdToTvd(750.0, 0), tvd750, 1e-6);
    // At a station the stored value comes back exactly: 500 down to the first station plus the 480
    // between the two.
    EXPECT_DOUBLE_EQ(cache->MdToTvd(1000.0, 0), 980.0);
    // Work done with no log open (an import) reads the same master survey and
    // converts as the log does.
    for (double md : {0.0, 250.0, 750.0, 1000.2, 1733.3, 2400.0})
        EXPECT_DOUBLE_EQ(StoredMasterSurveyMdToTvd(&tdb.db(), "W1", md), cache->MdToTvd(md, 0)) << md;
    // A well without a survey gives -1, so callers must test for it before using the result as a
    // depth.
    EXPECT_EQ(StoredMasterSurveyMdToTvd(&tdb.db(), "NO WELL", 750.0), -1.0);
    // SSL is 850 less the TVD, 106.22 at MD 750. The next check goes the other way and has to
    // return to 750.
    EXPECT_NEAR(cache->MdToSsl(750.0, 0), 850.0 - tvd750, 1e-6);
    EXPECT_NEAR(cache->SslToMd(850.0 - tvd750, 0), 750.0, 1e-6);
    // No dips in the settings: RSD is the TVD.
    EXPECT_NEAR(cache->MdToRsd(750.0), tvd750, 1e-6);
    EXPECT_FALSE(cache->IsBeyondSurvey(1900.0, 3));
    QString message;
    EXPECT_TRUE(cache->ValidateSurvey("W1", message));
    // In TVD mode the window loads by MD.
    doc->m_depthMode = DepthMode::kTvd;
    // The window limits are now TVDs, 743.78 to 980. WindowInMd has to turn them back into the
    // measured depths they came from, 750 and 1000.
    doc->m_topDepth = tvd750;
    doc->m_bottomDepth = 980.0;
    double top = 0, base = 0;
    cache->WindowInMd(top, base);
    EXPECT_NEAR(top, 750.0, 1e-6);
    EXPECT_DOUBLE_EQ(base, 1000.0);
}

} // namespace
