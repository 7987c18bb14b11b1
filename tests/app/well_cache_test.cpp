// The well cache: the reload-mask table, reloading by mask, the keys it gives
// the buffers of a second well, lithology and survey lookups.
#include "kelvane_doc_fixture.h"

#include "app/well_cache.h"
#include "data/casing_buffer.h"
#include "data/det_lithology_buffer.h"
#include "data/display_buffers.h"
#include "data/lith_interval_buffer.h"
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

namespace {

using logdoc_test::LogFixture;
using K = ReloadKind;

bool Has(const std::vector<ReloadKind>& kinds, ReloadKind k) {
    return std::find(kinds.begin(), kinds.end(), k) != kinds.end();
}

TEST(ReloadMaskTable, RowsSelectedByAMask) {
    EXPECT_TRUE(ReloadKindsFor(0x400000).empty());
    EXPECT_TRUE(ReloadKindsFor(0).empty());
    EXPECT_EQ(ReloadKindsFor(-1).size(), ReloadTable().size());
    // The shared bit selects every row that holds it.
    const std::vector<ReloadKind> shared = ReloadKindsFor(0x10000000);
    for (K k : {K::CorePointTests, K::CoreIntervalTests, K::DipMeters, K::VisualRanges, K::Casing, K::CorePlugs,
                K::MdtRuns, K::MultiArrays, K::GeoPermSymbols, K::Links, K::CoreAnalysis})
        EXPECT_TRUE(Has(shared, k));
    EXPECT_EQ(shared.size(), 11u);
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
        {int(0x80000000u), {K::CoreBoxes}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ReloadKindsFor(c.mask), c.kinds) << std::hex << c.mask;
}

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

TEST_F(WellCache, ReloadByMaskReadsTheTableAgain) {
    Exec("INSERT INTO KV_WELL_CASING_STRING (UWI, ID, LANDED_DEPTH) VALUES ('W1', 1, 300)");
    auto doc = Open();
    CWellCache* cache = doc->GetWellCache("");
    CCasingBuffer* casing = cache->GetCasingBuffer();
    ASSERT_EQ(casing->GetCount(), 1);
    EXPECT_EQ(casing->GetOwnerDocument(), doc.get());
    Exec("INSERT INTO KV_WELL_CASING_STRING (UWI, ID, LANDED_DEPTH) VALUES ('W1', 2, 900)");
    cache->Reload(0x1, 50.0); // lithology only
    EXPECT_EQ(casing->GetCount(), 1);
    cache->Reload(0x400000, 50.0); // selects nothing
    EXPECT_EQ(casing->GetCount(), 1);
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
    QString id;
    CLithIntervalBuffer* geologist = cache->GetLithIntervalBuffer(id);
    ASSERT_NE(geologist, nullptr);
    EXPECT_EQ(id, "GEOLOGIST");
    EXPECT_EQ(Scalar("SELECT BASE_DEPTH FROM KV_LITH_LOG WHERE UWI = 'W1' AND ID = 'GEOLOGIST'").toDouble(), 99999.0);
    QString again;
    EXPECT_EQ(cache->GetLithIntervalBuffer(again), geologist);
    QString lower = "geologist";
    EXPECT_EQ(cache->GetLithIntervalBuffer(lower), geologist);
    EXPECT_EQ(lower, "GEOLOGIST");

    QString nbr = "NBR1";
    ASSERT_NE(cache->GetLithIntervalBuffer(nbr), nullptr);
    EXPECT_EQ(Scalar("SELECT COUNT(*) FROM KV_LITH_INTERVAL WHERE LITH_LOG_ID = 'NBR1'"), "1");
    EXPECT_EQ(Scalar("SELECT BEDDING_TYPE FROM KV_LITH_MAJOR_ROCK_TYPE WHERE LITH_LOG_ID = 'NBR1'"), "NO BED");
    EXPECT_EQ(Scalar("SELECT MAJOR_ROCK_TYPE FROM KV_LITH_MAJOR_ROCK_TYPE WHERE LITH_LOG_ID = 'NBR1'"), "NA");

    QString group;
    ASSERT_NE(cache->GetDetailedLithologyBuffer(group), nullptr);
    EXPECT_EQ(group, "DETLITH");
    EXPECT_EQ(Scalar("SELECT COUNT(*) FROM KV_DET_LITHOLOGY_GROUP WHERE GROUP_ID = 'DETLITH'"), "1");
    EXPECT_NE(cache->GetDetLithScaleBuffer("DETLITH"), nullptr);
    EXPECT_EQ(cache->GetDetLithScaleBuffer("OTHER"), nullptr);
}

TEST_F(WellCache, SurveyGroupsAndConversions) {
    SeedSurvey("W1", "1");
    SeedSurvey("W1", "PLAN");
    auto doc = Open();
    CWellCache* cache = doc->GetWellCache("");
    QString id = "ALL";
    CDirSurveyPointBuffer* first = cache->GetSurveyPointBuffer(id);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(id, "1");
    EXPECT_EQ(first->GetCount(), 4);
    QString none = "NOPE";
    EXPECT_EQ(cache->GetSurveyPointBuffer(none), nullptr);
    // No "SYSTEM" group: survey '1' serves as the master.
    ASSERT_NE(doc->GetSurveyedWellCache("W1"), nullptr);
    EXPECT_EQ(cache->m_masterSurvey.surveyId, "1");
    EXPECT_DOUBLE_EQ(cache->MdToTvd(0.0, 0), 0.0);
    EXPECT_DOUBLE_EQ(cache->MdToTvd(750.0, 0), 740.0);
    EXPECT_DOUBLE_EQ(cache->MdToSsl(750.0, 0), 850.0 - 740.0);
    EXPECT_DOUBLE_EQ(cache->SslToMd(850.0 - 740.0, 0), 750.0);
    // No dips in the settings: RSD is the TVD.
    EXPECT_DOUBLE_EQ(cache->MdToRsd(750.0), 740.0);
    EXPECT_FALSE(cache->IsBeyondSurvey(1900.0, 3));
    QString message;
    EXPECT_TRUE(cache->ValidateSurvey("W1", message));
    // In TVD mode the window loads by MD.
    doc->m_depthMode = DepthMode::kTvd;
    doc->m_topDepth = 740.0;
    doc->m_bottomDepth = 980.0;
    double top = 0, base = 0;
    cache->WindowInMd(top, base);
    EXPECT_DOUBLE_EQ(top, 750.0);
    EXPECT_DOUBLE_EQ(base, 1000.0);
}

} // namespace
