// Every layer kind the factory builds, as the template log sets it up, drawn
// on a well with no rows at all, and again after the layer's display row was
// there and went away. None may read a row that is not there (the sanitizer
// build shows what a plain build lets pass). And every kind that reads depth
// rows of the well draws a deviated well's rows at the depth the log shows,
// in MD, TVD and SSL alike, and again in the repaint that follows a re-read.
#include "annotations/db_dictionary.h"
#include "common/xy_binary.h"
#include "layers/core/core_interval_test_view.h"
#include "layers/core/core_mag_view.h"
#include "layers/core_records/core_record_views.h"
#include "layers/oilshow/oil_show_rules.h"
#include "layers/symbol_layers/symbol_kinds.h"
#include "layers/welldata/well_core_view.h"
#include "logview/doc_access.h"
#include "logview/layer_factory.h"
#include "logview/layer_fonts.h"
#include "logview/layer_view.h"
#include "platform/dialog.h"
#include "platform/read_door.h"
#include "platform/wmf.h"
#include "print/pane_print.h"
#include "print/tiff_print_dlg.h"
#include "program/program_parts.h"
#include "schema/graphics_sets.h"
#include "schema/schema_registry.h"
#include "schema/well_table_rules.h"
#include "support/layer_log.h"
#include "support/lith_seed.h"
#include "symbols/symbol.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <numeric>

namespace {

class LayerKindsDraw : public kvtest::LayerLog {
protected:
    LayerKindsDraw() { trackWidth = 2; }
    void InstallMakers() override {
        static bool installed = false;
        if (!installed)
            InstallProgramParts();
        installed = true;
    }
    void SetUp() override {
        LayerLog::SetUp();
        // Questions a layer asks for its data group are cancelled, as a user may.
        kv::setModalDriver([this](QDialog& d) {
            asked << QString::fromLatin1(d.metaObject()->className());
            if (auto* w = dynamic_cast<kv::ModalWindow*>(&d))
                w->endDialog(kv::IdCancel);
            else
                d.reject();
        });
        const QDir seed(QStringLiteral(KV_SOURCE_DIR "/../home/seed"));
        AddMissingTemplateRows(tdb.db(), seed);
        QFile header(seed.filePath(QStringLiteral("KV_LOG_LAYER.tsv")));
        ASSERT_TRUE(header.open(QIODevice::ReadOnly));
        columns = QString::fromUtf8(header.readLine()).trimmed().split(QLatin1Char('\t'));
    }

    // The template's first layer of each kind the factory builds.
    std::vector<std::pair<int, QStringList>> TemplateLayers() {
        std::vector<std::pair<int, QStringList>> out;
        for (int type = 1; type <= kv::logview::kMaxLayerType; ++type) {
            if (!kv::logview::HasLayerMaker(type))
                continue;
            const auto keys = tdb->selectTexts(
                QStringLiteral("SELECT LOG_CONFIG_ID, TRACK_ID, ID FROM KV_LOG_LAYER WHERE PRJ_ID = 'SYSTEM' AND "
                               "OBJ_TYPE = ? ORDER BY TRACK_ID, SEQ_NO"),
                {double(type)});
            EXPECT_FALSE(keys.empty()) << "the template has no layer of type " << type;
            if (!keys.empty())
                out.emplace_back(type, keys.front());
        }
        return out;
    }
    // The template layer, as layer L1 of track T1 of LOG A.
    void CopyLayer(const QStringList& key) {
        exec(QStringLiteral("DELETE FROM KV_LOG_LAYER WHERE PRJ_ID = 'LOG A'"));
        QStringList select;
        for (const QString& c : columns)
            select << (c == QLatin1String("PRJ_ID")          ? QStringLiteral("'LOG A'")
                       : c == QLatin1String("LOG_CONFIG_ID") ? QStringLiteral("'C1'")
                       : c == QLatin1String("TRACK_ID")      ? QStringLiteral("'T1'")
                       : c == QLatin1String("ID")            ? QStringLiteral("'L1'")
                       : c == QLatin1String("DISPLAY")       ? QStringLiteral("'Y'")
                                                             : c);
        exec(QStringLiteral("INSERT INTO KV_LOG_LAYER (") + columns.join(QLatin1String(", ")) +
                 QStringLiteral(") SELECT ") + select.join(QLatin1String(", ")) +
                 QStringLiteral(" FROM KV_LOG_LAYER WHERE PRJ_ID = 'SYSTEM' AND LOG_CONFIG_ID = ? AND TRACK_ID = ? "
                                "AND ID = ?"),
             {key[0], key[1], key[2]});
    }
    void DrawAll() {
        render();
        // The printed pass reads the headings another way.
        pane->m_bPrintPass = true;
        render(300);
        pane->m_bPrintPass = false;
    }

    QStringList columns;
    QStringList asked;
};

TEST_F(LayerKindsDraw, EveryKindDrawsWithNoRowsAndWithItsDisplayRowGone) {
    const auto layers = TemplateLayers();
    ASSERT_GE(layers.size(), 73u);
    for (const auto& [type, key] : layers) {
        SCOPED_TRACE(QStringLiteral("type %1, template layer %2").arg(type).arg(key.join(QLatin1Char('/'))).toStdString());
        // No rows at all: nothing of the well, no display row.
        CopyLayer(key);
        CPaneView& p = makePane(200, 700);
        ASSERT_EQ(p.m_layers.size(), 1u);
        DrawAll();
        // A display row that the layer read, then deleted behind it: the layer
        // reads its rows again and draws without it.
        exec(QStringLiteral("INSERT INTO KV_LAYER_DISPLAY (PRJ_ID, LOG_CONFIG_ID, TRACK_ID, ID, REF_ID, NUM1, NUM2, "
                            "TXT1) SELECT 'LOG A', 'C1', 'T1', 'L1', DIP_ID, 255, 2, 'V' FROM KV_LOG_LAYER "
                            "WHERE PRJ_ID = 'LOG A' AND ID = 'L1'"));
        makePane(200, 700);
        DrawAll();
        exec(QStringLiteral("DELETE FROM KV_LAYER_DISPLAY"));
        for (auto& layer : pane->m_layers) {
            layer->RefreshLayer();
            layer->ReloadLayerBuffer(doc->GetWellCache(QStringLiteral("W1")));
        }
        DrawAll();
        EXPECT_EQ(pane->m_layers.front()->m_pDisplayRow, nullptr);
        pane.reset();
    }
}

// A plug's value, its sample code, an interval test's number and a core's
// label with its recovery at one depth of the Core track: each is written
// clear of the others, the core's label within its core, the code and the
// number at their depth.
TEST_F(LayerKindsDraw, ValueCodeAndTestNumberAtOneDepthOfTheCoreTrackDoNotOverlap) {
    addLayer(60, QStringLiteral(
                     "CORE_PLUG_DATA_ID = 'Porosity Measured', KV_DIGITAL_CURVE_ID = 'PLUGS', "
                     "LINE_COLOR = 1"));
    exec(QStringLiteral(
        "INSERT INTO KV_DIGITAL_CURVE (UWI, ID, UNITS) VALUES ('W1', 'PLUGS', 'pu')"));
    exec(QStringLiteral(
        "INSERT INTO KV_DIGITAL_CURVE_SCALE (UWI, CURVE_ID, TOP_DEPTH, BOTTOM_DEPTH, LEFT_SCALE, "
        "RIGHT_SCALE) VALUES ('W1', 'PLUGS', 0, 0, 0, 25)"));
    exec(QStringLiteral(
        "INSERT INTO KV_CORE_PLUG_DATA (UWI, GROUP_ID, TOP_DEPTH, BASE_DEPTH, SAMPLE_NO, "
        "SAMPLE_CODE, POR_MEAS) VALUES ('W1', '1', 1010, 1011, '5', 'H', 19.7)"));
    addLayer(61, QStringLiteral("SEQ_NO = 2"), QStringLiteral("CODES"));
    addLayer(74, QStringLiteral("SEQ_NO = 3"), QStringLiteral("TESTS"));
    exec(QStringLiteral(
        "INSERT INTO KV_CORE_TEST (UWI, TEST_ID, TEST_TYPE, SINGLE_POINT, TOP_DEPTH, BASE_DEPTH) "
        "VALUES ('W1', 1, 'TESTS', 'n', 1009.5, 1011.5)"));
    addLayer(21, QStringLiteral("SEQ_NO = 4"), QStringLiteral("CORES"));
    exec(QStringLiteral(
        "INSERT INTO KV_WELL_CORE (UWI, ID, TOP_DEPTH, BASE_DEPTH, RECOVERED_AMOUNT) "
        "VALUES ('W1', '1', 1005.5, 1015.5, 9.005)"));
    kv::profile().writeString(QStringLiteral("General"), QStringLiteral("Display Digits W1L1"),
                              QStringLiteral("y"));
    CPaneView& p = makePane(120, 600);
    ASSERT_EQ(p.m_layers.size(), 4u);
    auto* plugs = dynamic_cast<CCorePlugDataView*>(p.m_layers[0].get());
    auto* codes = dynamic_cast<CCoreSampleCodeView*>(p.m_layers[1].get());
    auto* tests = dynamic_cast<CCoreIntervalTestView*>(p.m_layers[2].get());
    auto* cores = dynamic_cast<CWellCoreView*>(p.m_layers[3].get());
    ASSERT_TRUE(plugs && codes && tests && cores);
    const QImage img = render();
    ASSERT_EQ(plugs->m_labelBoxes.size(), 1u);
    ASSERT_EQ(codes->m_labelPatches.size(), 1u);
    ASSERT_EQ(tests->m_labelBoxes.size(), 1u);
    ASSERT_EQ(cores->m_labelBoxes.size(), 1u);
    const kv::Rect core = cores->m_labelBoxes[0];
    EXPECT_GE(core.top, row(1005.5));
    EXPECT_LE(core.bottom, row(1015.5));
    EXPECT_GT(inkInRect(img, core.left, core.top, core.right, core.bottom), 0);
    const std::vector<kv::Rect> labels{plugs->m_labelBoxes[0], codes->m_labelPatches[0],
                                       tests->m_labelBoxes[0], core};
    for (size_t a = 0; a < labels.size(); ++a)
        for (size_t b = a + 1; b < labels.size(); ++b)
            EXPECT_FALSE(labels[a].intersects(labels[b])) << a << " over " << b;
    EXPECT_EQ(codes->m_drawnLabels, QStringList{QStringLiteral("5H")});
    // The plug's code and the test's number stand at the depth of what they
    // name (both at 1010.5 m), beside each other rather than one pushed down.
    for (const kv::Rect& r : {codes->m_labelPatches[0], tests->m_labelBoxes[0]})
        EXPECT_LE(std::abs((r.top + r.bottom) / 2 - row(1010.5)), 2) << r.top;
}

// A deviated well: vertical to 1000, then a quarter of a metre of TVD per
// metre of MD. Its rows lie at MD 1080-1090, TVD 1020-1022.5 (SSL -170 to
// -172.5 under a kelly bushing at 850): in a window of 1000-1100 the TVD band
// stands 600 pixels above the MD band.
class LayerKindsAtTheirDepth : public LayerKindsDraw {
protected:
    static constexpr double kTop = 1080, kBase = 1090;
    void SetUp() override {
        LayerKindsDraw::SetUp();
        oldDictionary = kv::logview::docx::SetDictionaryOverride(&dictionary);
    }
    void TearDown() override {
        LayerKindsDraw::TearDown();
        kv::logview::docx::SetDictionaryOverride(oldDictionary);
    }
    // A library symbol under `key`: a solid tile.
    void AddTile(const QString& key) {
        if (dictionary.m_symbols.count(key))
            return;
        kv::MetafileRecorder rec;
        rec.selectObject(rec.createBrush(kv::solidBrush(kv::kBlack)));
        rec.selectObject(rec.createPen(kv::makePen(kv::ps::Solid, 0, kv::kBlack)));
        // A patterned tile has one corner inked: a tile out of step shows.
        const int end = patternedTiles ? 3 : 10;
        const QPoint pts[] = {{-1, -1}, {end, -1}, {end, end}, {-1, end}};
        rec.polygon(pts, 4);
        const QString f = tiles.filePath(QString(key).replace(QLatin1Char(' '), QLatin1Char('_')) +
                                         QStringLiteral(".wmf"));
        QFile file(f);
        if (file.open(QIODevice::WriteOnly))
            file.write(kv::placeableHeaderBytes(96, 8, 8) + rec.finish());
        file.close();
        auto symbol = std::make_unique<kv::CSymbol>();
        const QString shortForm = key.section(QLatin1Char(' '), 0, 0);
        const QString category = key.section(QLatin1Char(' '), 1);
        symbol->SetProperties(nullptr, 240, f, f, 240, 8, 8, true, 900, 900, ' ', false, false,
                              false, kv::kWhite, shortForm, shortForm, category);
        dictionary.m_symbols[key] = std::move(symbol);
    }
    // A symbol of each symbol kind in the bed: an entry of the bed for each
    // kind of the bed, a free-standing row for each free kind, each in its
    // kind's first category, and the library symbol each is drawn with.
    void SeedSymbols() {
        for (const kv::symlayers::BedSymbolKind& k : kv::symlayers::BedKinds()) {
            // The user's kind takes a category of the user's own, marked generic.
            const QString category = k.generic ? QStringLiteral("usr") : k.categories.value(0);
            if (category.isEmpty())
                continue;
            const QString objType = QStringLiteral("s%1").arg(k.type) +
                                    (k.nameWithCategory || category.endsWith(QLatin1Char('_'))
                                         ? QString()
                                         : QStringLiteral(" c_other"));
            exec(QStringLiteral(
                     "INSERT INTO KV_LITH_CATEGORY_TYPE (UWI, LITH_LOG_ID, TOP_DEPTH, BASE_DEPTH, "
                     "MAJOR_ROCK_TYPE, BEDDING_TYPE, CATEGORY, OBJ_TYPE, PCT_DISTRIBUTION, SEQ_NO, "
                     "DISPLAY_X, DISPLAY_Y, IS_GENERIC) VALUES ('W1', 'GEOLOGIST', ?, ?, 'ls', "
                     "'whole bed', ?, ?, 0, ?, '0.21|3.00', ?, ?)"),
                 {kTop, kBase, category, objType, double(10 + k.type),
                  QStringLiteral("%1,%2").arg(kTop + 2, 0, 'f', 2).arg(kTop + 8, 0, 'f', 2),
                  k.generic ? QStringLiteral("Y") : QStringLiteral("N")});
            AddTile(kv::symlayers::BedLibraryName(category, objType, k.nameWithCategory));
        }
        for (const kv::symlayers::FreeSymbolKind& k : kv::symlayers::FreeKinds()) {
            const QString category = k.categories.value(0);
            if (category.isEmpty())
                continue;
            const QString shortForm = QStringLiteral("s%1").arg(k.type);
            exec(QStringLiteral(
                     "INSERT INTO KV_NBR_SYMBOL (UWI, TOP_DEPTH, BASE_DEPTH, POS_X, LONG_FORM, "
                     "SHORT_FORM, CATEGORY, ABUNDANCE, BED_RESTRICTED) "
                     "VALUES ('W1', ?, ?, 0.2, ?, ?, ?, 3, 'n')"),
                 {kTop + 2, kTop + 8, shortForm, shortForm, category});
            AddTile(k.key == kv::symlayers::FreeKeyRule::BioCOther
                        ? shortForm + QStringLiteral(" c_other")
                    : k.key == kv::symlayers::FreeKeyRule::RockAccessory &&
                            category == QLatin1String("tbd")
                        ? shortForm
                        : shortForm + QLatin1Char(' ') + category);
        }
    }
    // The library symbols of the kinds that draw a bed's or a sample's rows
    // with them: the porosity type seeded, every class of oil show and the
    // percent lithology's rock.
    void AddBedRowSymbols() {
        AddTile(QStringLiteral("vug por"));
        // A sample's percent of sandstone and its rock's pattern.
        AddTile(QStringLiteral("ss rock"));
        exec(QStringLiteral(
                 "INSERT INTO KV_GEOLOGY_DESC_TEXT (UWI, TOP_DEPTH, BASE_DEPTH, HEADING, ROCK_PCT, "
                 "PL_ROCK_TYPE) VALUES ('W1', ?, ?, 'Sandstone', 60, 'ss')"),
             {kTop, kBase});
        for (const kv::oilshow::ShowClass c : kv::oilshow::kAllClasses)
            AddTile(kv::oilshow::ShowSymbolKey(c).toLower());
        exec(QStringLiteral("UPDATE KV_LITH_OIL_SHOW SET STAIN_TYPE = 'live', STAIN_FROM = 40"));
    }
    CDBDictionary dictionary;
    CDBDictionary* oldDictionary = nullptr;
    bool patternedTiles = false;
    QTemporaryDir tiles;
    void SeedDeviatedWell() {
        exec(QStringLiteral("INSERT INTO KV_WELL (UWI, KB_ELEV) VALUES ('W1', 850)"));
        exec(QStringLiteral("INSERT INTO KV_DIRECTIONAL_SURVEY (UWI, ID, TIE_IN_DEPTH, TIE_IN_TVD) "
                            "VALUES ('W1', '1', 0, 0)"));
        const double stations[][3] = {
            {0, 0, 0}, {1000, 1000, 0}, {1200, 1050, 75}, {9000, 3000, 75}};
        for (const auto& st : stations)
            exec(
                QStringLiteral(
                    "INSERT INTO KV_DIRECTIONAL_SURVEY_POINT (UWI, DIR_SURVEY_ID, MEASURED_DEPTH, "
                    "TV_DEPTH, DEVIATION_ANGLE, DEVIATION_AZIMUTH) VALUES ('W1', '1', ?, ?, ?, 0)"),
                {st[0], st[1], st[2]});
        // One row of the well's data each kind reads, between kTop and kBase.
        const QVariantList band{kTop, kBase};
        exec(QStringLiteral("INSERT INTO KV_CORE_ANALYSIS_GROUP (UWI, ID) VALUES ('W1', 'G1')"));
        exec(QStringLiteral("INSERT INTO KV_CORE_ANALYSIS (UWI, GROUP_ID, ID, GRAPHIC_FILE, "
                            "TOP_DEPTH, BASE_DEPTH, "
                            "RECOVERED) VALUES ('W1', 'G1', 'C1', 'core.png', ?, ?, 10)"),
             band);
        exec(QStringLiteral("INSERT INTO KV_CORE_ANALYSIS_SECTIONS (UWI, GROUP_ID, "
                            "CORE_ANALYSIS_ID, GRAPHIC_FILE, "
                            "TOP_DEPTH, BASE_DEPTH, PIC_TOP, PIC_LEFT, PIC_BOTTOM, PIC_RIGHT, "
                            "BOX_ID, ORIENT, TYPE, "
                            "TOP_LOCK, BASE_LOCK) VALUES ('W1', 'G1', 'C1', 'core.png', ?, ?, 0, "
                            "0, 100, 300, 0, 0, "
                            "'Core', 0, 0)"),
             {kTop, kBase - 2}); // the core's last 2 m are lost
        exec(QStringLiteral(
                 "INSERT INTO KV_WELL_CORE (UWI, ID, TOP_DEPTH, BASE_DEPTH, RECOVERED_AMOUNT) "
                 "VALUES ('W1', '1', ?, ?, 8)"),
             band);
        exec(QStringLiteral("INSERT INTO KV_CORE_TEST (UWI, TEST_ID, TEST_TYPE, SINGLE_POINT, "
                            "TOP_DEPTH, BASE_DEPTH) "
                            "VALUES ('W1', 1, 'L1', 'n', ?, ?)"),
             band);
        exec(QStringLiteral("INSERT INTO KV_CORE_TEST (UWI, TEST_ID, TEST_TYPE, SINGLE_POINT, "
                            "TOP_DEPTH, BASE_DEPTH) "
                            "VALUES ('W1', 2, 'L1', 'y', ?, ?)"),
             {kTop + 5, kTop + 5});
        exec(QStringLiteral("INSERT INTO KV_RIDO_STARK (UWI, DS_ID, TOP_DEPTH, BASE_DEPTH) VALUES "
                            "('W1', '7', ?, ?)"),
             band);
        exec(QStringLiteral(
                 "INSERT INTO KV_CORE_BOX_DATA (UWI, BOX_NUMBER, CORE_NUMBER, CORE_TOP_DEPTH, "
                 "CORE_BASE_DEPTH, ROW_NUMBER) VALUES ('W1', 1, 1, ?, ?, 1)"),
             band);
        exec(QStringLiteral(
                 "INSERT INTO KV_CORE_PLUG_DATA (UWI, GROUP_ID, TOP_DEPTH, BASE_DEPTH, SAMPLE_NO, "
                 "SAMPLE_CODE, POR_MEAS, GAS_PERM_KAIR) VALUES ('W1', 'G1', ?, ?, '1', 'V', 12, "
                 "100)"),
             {kTop + 2, kTop + 3});
        exec(QStringLiteral(
            "INSERT INTO KV_SIDEWALL_CORE_RUN (UWI, RUN_NO, DISPLAY) VALUES ('W1', 1, 'Y')"));
        exec(QStringLiteral(
                 "INSERT INTO KV_SIDEWALL_CORE (UWI, RUN_NO, CORE_NO, MEASURED_DEPTH, RECOVERED) "
                 "VALUES ('W1', 1, 1, ?, 100)"),
             {kTop + 5});
        // A bed with a row in every table of a bed, an interbed, a fill and a symbol.
        kvtest::LithSeed bed;
        bed.seedDb = &tdb.db();
        bed.seedUwi = QStringLiteral("W1");
        bed.seedLog = QStringLiteral("GEOLOGIST");
        bed.fullBed(kTop, kBase);
        bed.symbol(kTop + 4, kTop + 6, 50);
        // Its base contact as the builder stores it.
        exec(QStringLiteral("UPDATE KV_LITH_MAJOR_ROCK_TYPE SET BASE_BEDDING_CONTACT = 'Sharp'"));
        bed.fill(kTop, kBase, QStringLiteral("BLK"), QStringLiteral("Lith"), QString(),
                 QStringLiteral("SYSTEM_RESERVED2")); // a stain bound to the bed
        // The codes the texture kinds write: framework, sorting, rounding and a porosity type.
        bed.subinterval(1, kTop, kBase, QStringLiteral("ls"), kTop, kBase, QStringLiteral("fwk"));
        bed.subinterval(2, kTop, kBase, QStringLiteral("ls"), kTop, kBase, QStringLiteral("rnd"));
        exec(QStringLiteral(
            "UPDATE KV_LITH_CATEGORY_SUBINTERVAL_2 SET OBJ_TYPE = CASE CATEGORY WHEN 'srt' "
            "THEN 'w' ELSE 'rdd' END"));
        // A carbonate texture and a grain size of the matrix, and one of the grains.
        exec(QStringLiteral("UPDATE KV_LITH_CARB_TEXTURE SET SIZE_FROM = 'wkest'"));
        exec(QStringLiteral(
                 "INSERT INTO KV_LITH_CARB_TEXTURE (UWI, LITH_LOG_ID, TOP_DEPTH, BASE_DEPTH, "
                 "MAJOR_ROCK_TYPE, BEDDING_TYPE, SUB_TOP_DEPTH, SUB_BASE_DEPTH, SIZE_FROM, MATRIX) "
                 "VALUES ('W1', 'GEOLOGIST', ?, ?, 'ls', 'whole bed', ?, ?, 'pkst', 'n')"),
             {kTop, kBase, kTop, kTop + 5});
        exec(
            QStringLiteral(
                "INSERT INTO KV_LITH_GRAIN_SIZE (UWI, LITH_LOG_ID, TOP_DEPTH, BASE_DEPTH, "
                "MAJOR_ROCK_TYPE, BEDDING_TYPE, SUB_TOP_DEPTH, SUB_BASE_DEPTH, SIZE_FROM, SIZE_TO, "
                "PREFIX_CMT) VALUES ('W1', 'GEOLOGIST', ?, ?, 'ls', 'whole bed', ?, ?, 'vf', 'f', "
                "'y')"),
            {kTop, kBase, kTop, kTop + 5});
        exec(QStringLiteral(
                 "INSERT INTO KV_LITH_CATEGORY_TYPE (UWI, LITH_LOG_ID, TOP_DEPTH, BASE_DEPTH, "
                 "MAJOR_ROCK_TYPE, BEDDING_TYPE, CATEGORY, OBJ_TYPE, PCT_DISTRIBUTION, SEQ_NO, "
                 "DISPLAY_X, DISPLAY_Y, IS_GENERIC) VALUES ('W1', 'GEOLOGIST', ?, ?, 'ls', "
                 "'whole bed', 'por', 'vug', 10, 2, '0.21|3.00', ?, 'N')"),
             {kTop, kBase, QStringLiteral("%1").arg(kTop + 5, 0, 'f', 2)});
        exec(
            QStringLiteral("INSERT INTO KV_BIT_RECORD (UWI, BIT_NO, BIT_SIZE, DEPTH_IN, DEPTH_OUT, "
                           "IN_ALIGNMENT, OUT_ALIGNMENT) VALUES ('W1', '1', 8.5, ?, ?, 'r', 'r')"),
            band);
        exec(QStringLiteral(
                 "INSERT INTO KV_WELL_FORMATION_TEST (UWI, RUN_NO, TEST_NO, TOP_DEPTH, BASE_DEPTH) "
                 "VALUES ('W1', 1, 1, ?, ?)"),
             band);
        exec(QStringLiteral("INSERT INTO KV_SLIDE_ROTATE (UWI, TOP_DEPTH, BASE_DEPTH, STATUS) "
                            "VALUES ('W1', ?, ?, 'Slide')"),
             band);
        exec(QStringLiteral(
                 "INSERT INTO KV_FORMATION (UWI, ID, FORMATION, SAMPLE_TOP_MD, LOG_TOP_MD, "
                 "DISPLAY_DEPTH, ALIGNMENT) VALUES ('W1', '1', 'Alpha', ?, ?, ?, 'c')"),
             {kTop + 5, kTop + 5, kTop + 5});
        exec(QStringLiteral("INSERT INTO KV_DIP_METER (UWI, GROUP_ID, DEPTH, DIP, AZIM) VALUES "
                            "('W1', 'G1', ?, 30, 90)"),
             {kTop + 5});
        const QVariantList mid{kTop + 5};
        exec(QStringLiteral("INSERT INTO KV_DRILLING_SCHEDULE (UWI, TOP_DEPTH, DRILLING_DATE) "
                            "VALUES ('W1', ?, '2026-12-03')"),
             mid);
        exec(QStringLiteral(
                 "INSERT INTO KV_WELL_CASING_STRING (UWI, ID, LANDED_DEPTH) VALUES ('W1', 1, ?)"),
             mid);
        exec(QStringLiteral("INSERT INTO KV_MDT_RUN (UWI, RUN_NO, DISPLAY) VALUES ('W1', 1, 'Y')"));
        exec(QStringLiteral(
                 "INSERT INTO KV_MDT (UWI, RUN_NO, SEQ_NO, MEASURED_DEPTH) VALUES ('W1', 1, 1, ?)"),
             mid);
        exec(QStringLiteral("INSERT INTO KV_VISUAL_RANGE (UWI, GROUP_ID, TOP_DEPTH, BASE_DEPTH) "
                            "VALUES ('W1', 'G1', ?, ?)"),
             band);
        exec(QStringLiteral("INSERT INTO KV_RANGE_DATA (UWI, ID, TOP_DEPTH, BASE_DEPTH, NUM_DATA) "
                            "VALUES ('W1', 'G1', ?, ?, 50)"),
             band);
        exec(QStringLiteral("INSERT INTO KV_PERCENT_LAYER (ID, UWI, TOP_DEPTH, BASE_DEPTH, PCTVAL) "
                            "VALUES ('G1', 'W1', ?, ?, 30)"),
             band);
        exec(QStringLiteral("INSERT INTO KV_GRAPHICS (UWI, GROUP_ID, TOP_DEPTH, BASE_DEPTH) VALUES "
                            "('W1', 'G1', ?, ?)"),
             band);
        exec(QStringLiteral("INSERT INTO KV_CORE_PERMEABILITY (UWI, GROUP_ID, TOP_DEPTH, "
                            "BASE_DEPTH, A_TYPE_PCT, "
                            "B_TYPE_PCT, C_TYPE_PCT, D_TYPE_PCT, ONE_TYPE_PCT, TWO_TYPE_PCT) "
                            "VALUES ('W1', '0', ?, ?, 20, 20, 20, 20, 10, 10)"),
             band);
        exec(
            QStringLiteral("INSERT INTO KV_GEO_PERMEABILITY (UWI, GROUP_ID, TOP_DEPTH, BASE_DEPTH) "
                           "VALUES ('W1', 'G1', ?, ?)"),
            band);
        exec(
            QStringLiteral("INSERT INTO KV_OIL_STAINS (UWI, GROUP_ID, TOP_DEPTH, BASE_DEPTH, TYPE) "
                           "VALUES ('W1', 1, ?, ?, 'live')"),
            band);
        // A detailed lithology bed: its corners' depths, and their places across the scale.
        exec(QStringLiteral(
            "INSERT INTO KV_DET_LITHOLOGY_SCALE (UWI, GROUP_ID, TOP_DEPTH, BASE_DEPTH, "
            "LEFT_SCALE, RIGHT_SCALE) VALUES ('W1', 'GEOLOGIST', 0, 0, 0, 100)"));
        exec(QStringLiteral(
                 "INSERT INTO KV_DET_LITHOLOGY (UWI, GROUP_ID, MD_1, TVD_1, MD_2, TVD_2, MD_3, "
                 "TVD_3, MD_4, TVD_4, MAJOR_ROCK_TYPE, SEQ_NO) "
                 "VALUES ('W1', 'GEOLOGIST', ?, 0, ?, 100, ?, 0, ?, 100, 'ss', 0)"),
             {kTop, kTop, kBase, kBase});
        // A fill of each group the template's category layers show, and a perforation.
        for (const char* group : {"Fills", "Bed Fills", "Facies"}) {
            exec(
                QStringLiteral(
                    "INSERT INTO KV_FACIES_FILL_TYPES (GROUP_ID, FILL_ID, LONG_NAME, BG_COLOR_RED, "
                    "BG_COLOR_GREEN, BG_COLOR_BLUE, FG_COLOR_RED, FG_COLOR_GREEN, FG_COLOR_BLUE) "
                    "VALUES (?, 'F1', 'Fill', 200, 0, 0, 0, 0, 0)"),
                {QString::fromLatin1(group)});
            // Stored as the program stores a fill of an interval (one bound to
            // a bed without the interval's mark); a facies says so.
            const bool bedBound = qstrcmp(group, "Bed Fills") == 0;
            exec(QStringLiteral("INSERT INTO KV_GENERIC_CATEGORY (UWI, GROUP_ID, FILL_ID, "
                                "TOP_DEPTH, BASE_DEPTH, "
                                "SYSTEM_INFO) VALUES ('W1', ?, ?, ?, ?, ?)"),
                 {QString::fromLatin1(group),
                  bedBound ? QStringLiteral("F1") : QStringLiteral("F1   []"), kTop, kBase,
                  qstrcmp(group, "Facies") == 0 ? QVariant(QStringLiteral("Facies")) : QVariant()});
        }
        exec(QStringLiteral(
                 "INSERT INTO KV_GENERIC_CATEGORY (UWI, GROUP_ID, FILL_ID, TOP_DEPTH, BASE_DEPTH) "
                 "VALUES ('W1', 'SYSTEM_PERFORATION', 'P   []', ?, ?)"),
             band);
        // A facies bed of the facies log with its fill, as the builder stores them.
        kvtest::LithSeed facies;
        facies.seedDb = &tdb.db();
        facies.seedUwi = QStringLiteral("W1");
        facies.seedLog = QStringLiteral("Facies");
        facies.bed(kTop, kBase);
        facies.comp(kTop, kBase, QStringLiteral("ls"), QStringLiteral("facies"), 100);
        exec(QStringLiteral("INSERT INTO KV_GENERIC_CATEGORY (UWI, GROUP_ID, FILL_ID, TOP_DEPTH, "
                            "BASE_DEPTH, DISPLAY_FILL, SYSTEM_INFO) VALUES ('W1', 'Facies', 'F1', ?, ?, "
                            "'y', 'Facies')"),
             band);
        // A text box of the layer's annotation group, an inch wide and half an inch high.
        exec(QStringLiteral(
                 "INSERT INTO KV_RTF_ANNOTATION (UWI, GROUP_ID, ID, TEXT_DESC, TEXT_X, TEXT_Y, "
                 "TEXT_RIGHT, TEXT_BOTTOM, TEXT_DISPLAY, BOX_DISPLAY) "
                 "VALUES ('W1', 'G1', 1, ?, 0.25, ?, 1, 0.5, 'Y', 'Y')"),
             {QStringLiteral("{\\rtf1\\ansi Sand: fine grained\\par}"), kTop + 5});
        // Curves sampled over the band, a fill under one and a multi-array group of both.
        CXYBinary samples;
        for (double d = kTop; d <= kBase; d += 0.5)
            samples.Append(d, 60 + 40 * std::sin(d));
        for (const char* curve : {"GR", "RHOB"}) {
            exec(QStringLiteral(
                     "INSERT INTO KV_DIGITAL_CURVE (UWI, ID, UNITS, DEPTH_UNITS, NULL_VALUE, "
                     "DIGITS) VALUES ('W1', ?, 'gapi', 'm', -999.25, ?)"),
                 {QString::fromLatin1(curve), samples.GetBytes()});
            exec(QStringLiteral(
                     "INSERT INTO KV_DIGITAL_CURVE_SCALE (UWI, CURVE_ID, TOP_DEPTH, "
                     "BOTTOM_DEPTH, LEFT_SCALE, RIGHT_SCALE) VALUES ('W1', ?, 0, 0, 0, 150)"),
                 {QString::fromLatin1(curve)});
        }
        exec(QStringLiteral("INSERT INTO KV_CURVE_ANALYSIS (UWI, ID, CURVE_1_ID, ANALYSIS_METHOD, "
                            "ANALYSIS_MODE, AREA_FILL_FG_COLOR, AREA_FILL_BG_COLOR, FILL_TO_VALUE) "
                            "VALUES ('W1', 1, 'GR', 'SOLID', 'BOTH', 1, 7, 0)"));
        exec(QStringLiteral("INSERT INTO KV_MULTICURVE_ARRAY_GROUP (UWI, GROUP_ID, LEFT_SCALE, "
                            "RIGHT_SCALE, UNITS, FROM_RGB, MID_RGB, TO_RGB) "
                            "VALUES ('W1', '1', 0, 150, 'gapi', 16777215, 33023, 0)"));
        exec(QStringLiteral("INSERT INTO KV_MULTICURVE_ARRAY (UWI, GROUP_ID, CURVE_ID, SEQ) VALUES "
                            "('W1', '1', 'GR', 1), ('W1', '1', 'RHOB', 2)"));
    }
    // The layer shows the groups the rows were put in, and nothing asks for one.
    void ShowSeededGroups() {
        exec(QStringLiteral(
            "UPDATE KV_LOG_LAYER SET CORE_ANALYSIS_GROUP_ID = 'G1', VISUAL_GROUP_ID = 'G1', "
            "ANNOTATION_GROUP_ID = 'G1', GRAPHICS_ID = 'G1', CORE_PLUG_DATA_ID = 'G1', "
            "DIP_ID = 'G1', PERCENT_ID = 'G1', LITH_LOG_ID = 'GEOLOGIST', "
            "KV_DIGITAL_CURVE_ID = COALESCE(KV_DIGITAL_CURVE_ID, 'GR'), DATASET = "
            "COALESCE(DATASET, '1'), "
            "X_GRID_LEFT_SCALE = COALESCE(X_GRID_LEFT_SCALE, 0), "
            "X_GRID_RIGHT_SCALE = COALESCE(X_GRID_RIGHT_SCALE, 100) "
            "WHERE PRJ_ID = 'LOG A'"));
    }
    // The window of a depth mode: the one holding the rows, or one as long
    // 1000 further down, where the well has none (its grid falls alike).
    // A change of mode reads the data again, as View > TVD does.
    void SetWindow(int mode, bool away) {
        const bool changed = doc->m_depthMode != mode;
        doc->m_depthMode = mode;
        const double shift = away ? 1000 : 0;
        doc->m_topDepth = mode == DepthMode::kSsl ? -150 - shift : 1000 + shift;
        doc->m_bottomDepth = mode == DepthMode::kSsl ? -250 - shift : 1100 + shift;
        if (changed)
            doc->RefreshData(ReloadMask::kAll);
    }
    // The pixel rows at which the two pictures differ (what the rows drew).
    static std::vector<int> DifferingRows(const QImage& a, const QImage& b) {
        std::vector<int> out;
        for (int y = 96; y < std::min(a.height(), b.height()); ++y)
            for (int x = 0; x < std::min(a.width(), b.width()); ++x)
                if (a.pixel(x, y) != b.pixel(x, y)) {
                    out.push_back(y);
                    break;
                }
        return out;
    }
};

// A kind that draws nothing of the well's rows in MD must be one that reads
// no table of depth rows of the well (a depth scale, a survey's path or a
// picture group the log reads anyway): it is left out. Every other kind draws
// its rows where the log shows them. The core photo magnifier draws the core
// around a depth the user picks (right-click in it) at the photo's own scale,
// its ruler over the whole track: its red line at the picked depth stands
// where the log shows that depth.

TEST_F(LayerKindsAtTheirDepth, EveryKindDrawsItsRowsAtTheShownDepthInEveryDepthMode) {
    SeedDeviatedWell();
    SeedSymbols();
    AddBedRowSymbols();
    const auto layers = TemplateLayers();
    ASSERT_GE(layers.size(), 73u);
    QStringList checked, skipped;
    // The tables of the well that the kind reads as it is built and drawn
    // (every read of a well's rows passes the read door).
    QSet<QString> reads;
    struct DoorGuard {
        kv::ReadDoor old;
        ~DoorGuard() { kv::SetReadDoor(std::move(old)); }
    } door;
    door.old = kv::SetReadDoor([&reads, &door](kv::DbConnection& c, const QString& table,
                                               const QString& column, const QString& where) {
        reads.insert(table.toUpper());
        return door.old ? door.old(c, table, column, where) : QString();
    });
    // The well's rows read afresh for each kind: what it reads is its own,
    // beyond what the log reads for a track without layers of its well.
    auto freshReads = [&] {
        for (CWellCache* cache : doc->m_wellCaches)
            delete cache;
        doc->m_wellCaches.clear();
        reads.clear();
    };
    exec(QStringLiteral("DELETE FROM KV_LOG_LAYER WHERE PRJ_ID = 'LOG A'"));
    makePane(200, 1100);
    doc->m_depthMode = DepthMode::kSsl; // as each kind finds it
    freshReads();
    doc->GetWellCache(QStringLiteral("W1"));
    for (const bool away : {true, false}) {
        SetWindow(DepthMode::kMd, away);
        render();
    }
    const QSet<QString> logReads = reads;
    pane.reset();
    for (const auto& [type, key] : layers) {
        SCOPED_TRACE(QStringLiteral("type %1, template layer %2")
                         .arg(type)
                         .arg(key.join(QLatin1Char('/')))
                         .toStdString());
        freshReads();
        CopyLayer(key);
        ShowSeededGroups();
        CPaneView& p = makePane(200, 1100);
        ASSERT_EQ(p.m_layers.size(), 1u);
        CLayerView* layer = p.m_layers.front().get();
        bool drawsRows = true;
        for (const int mode : {DepthMode::kMd, DepthMode::kTvd, DepthMode::kSsl}) {
            SCOPED_TRACE(mode == DepthMode::kMd ? "MD" : mode == DepthMode::kTvd ? "TVD" : "SSL");
            SetWindow(mode, true);
            const QImage away = render();
            SetWindow(mode, false);
            auto* magnifier = dynamic_cast<CCorePhotoMagView*>(layer);
            if (magnifier) {
                const int at = layer->DepthToPixel(layer->ToDisplayDepth(kTop + 5, 0));
                kv::logview::docx::UpdateCursorDepth(doc.get(), at);
                magnifier->ShowContextMenu(0, 10, at);
            }
            const QImage here = render();
            const std::vector<int> drawn = DifferingRows(here, away);
            // The repaint that follows the program's re-read of colleagues'
            // changes (hint -1, taken by any layer of the track that reads on
            // every hint; the band erased) draws the rows as well.
            p.m_lUpdateHint = -1;
            p.m_rcLastInvalid = kv::Rect(0, 0, p.width(), p.height());
            EXPECT_TRUE(DifferingRows(render(), here).empty())
                << "a repaint for a re-read lost what was drawn";
            if (mode == DepthMode::kMd && drawn.empty()) {
                // A kind that reads no table of depth rows of the well holds
                // none (a depth scale, a heading); one that reads them draws them.
                QStringList depthTables;
                for (const QString& table : reads - logReads)
                    if (const WellTableRule* rule = FindWellTableRule(table);
                        rule && !rule->depthColumns.empty())
                        depthTables << table;
                depthTables.sort();
                EXPECT_TRUE(depthTables.isEmpty())
                    << "reads " << depthTables.join(QLatin1Char(' ')).toStdString()
                    << " and draws none of the rows in MD";
                drawsRows = false;
                break;
            }
            // Where the log shows the rows, by the conversion the log owns.
            const int top = layer->DepthToPixel(layer->ToDisplayDepth(kTop, 0));
            const int base = layer->DepthToPixel(layer->ToDisplayDepth(kBase, 0));
            const int md = layer->DepthToPixel(kTop);
            ASSERT_LT(top, base);
            if (magnifier) {
                std::vector<int> red;
                for (int y = 96; y < here.height(); ++y)
                    for (int x = 0; x < here.width(); ++x)
                        if (here.pixel(x, y) == qRgb(255, 0, 0)) {
                            red.push_back(y);
                            break;
                        }
                if (red.empty()) {
                    ADD_FAILURE() << "no line at the picked depth";
                    continue;
                }
                EXPECT_GE(red.front(), top - 2);
                EXPECT_LE(red.back(), base + 2) << "(MD at " << md << ")";
                continue;
            }
            const auto inBand = std::count_if(drawn.begin(), drawn.end(),
                                              [&](int y) { return top - 2 <= y && y <= base + 2; });
            EXPECT_GT(inBand, 0) << "nothing drawn at " << top << "-" << base;
            // Nothing stands elsewhere: not at the measured depth in TVD or
            // SSL (a label may stand a little above or below its row, an MDT
            // point's symbol up to an inch above the depth its leader shows).
            const auto elsewhere = std::count_if(
                drawn.begin(), drawn.end(), [&](int y) { return y < top - 96 || y > base + 40; });
            EXPECT_EQ(elsewhere, 0)
                << "drawn outside " << top << "-" << base << " (MD at " << md << ")";
        }
        (drawsRows ? checked : skipped) << QString::number(type);
        pane.reset();
    }
    std::printf("checked kinds: %s\nleft out (they read no depth rows of the well, or are not "
                "seeded yet): %s\n",
                qPrintable(checked.join(QLatin1Char(' '))),
                qPrintable(skipped.join(QLatin1Char(' '))));
    EXPECT_FALSE(checked.isEmpty());
}

// Print to TIFF draws a page taller than a band band by band, each band a
// slice of the page. Every kind of the registry, its rows seeded, its library
// symbols patterned (a tile with one corner inked) and its texture profiles
// and curve fill patterned with a rock, draws in bands of 2048 rows, and of a
// few rows that no tile divides, what its page draws in one piece, row for
// row: tiles anchored to the page's window do not start again at a band's
// edge.
TEST_F(LayerKindsAtTheirDepth, EveryKindDrawsInTiffBandsWhatItsPageDraws) {
    patternedTiles = true;
    SeedDeviatedWell();
    SeedSymbols();
    AddBedRowSymbols();
    AddTile(QStringLiteral("ls rock")); // the bed's rock
    // The texture profiles filled with the bed's rock.
    kv::profile().writeString(QStringLiteral("General"), QStringLiteral("GSF_P"),
                              QStringLiteral("TRUE"));
    exec(QStringLiteral("UPDATE KV_CURVE_ANALYSIS SET AREA_FILL_MAJOR_ROCK_TYPE = 'ss'"));
    const auto layers = TemplateLayers();
    ASSERT_GE(layers.size(), 73u);
    for (const auto& [type, key] : layers) {
        SCOPED_TRACE(QStringLiteral("type %1, template layer %2")
                         .arg(type)
                         .arg(key.join(QLatin1Char('/')))
                         .toStdString());
        CopyLayer(key);
        ShowSeededGroups();
        CPaneView& p = makePane(200, 1100);
        SetWindow(DepthMode::kMd, false);
        // 1005 - 1100 m at 1:240 and 300 dpi under a one-inch header: the
        // rows at 1080 - 1090 cross the band edge at image row 4096.
        doc->m_pConfigSet->m_WORKSPACE_WIDTH.SetValue(trackWidth); // the image as wide as the track
        CPrintToBMPDlg dlg;
        dlg.m_strDbUnits = QStringLiteral("M");
        dlg.m_strPrintSection = QStringLiteral("User-defined Interval");
        dlg.m_dFrom = 1005;
        dlg.m_dTo = 1100;
        dlg.m_strScale = QStringLiteral("240");
        dlg.m_bHeader = 1;
        dlg.m_dMargin = 0;
        dlg.m_nDpi = 300;
        QImage whole;
        std::vector<std::pair<int, QImage>> banded;
        {
            CPrintDocState state(*doc);
            CTiffImageJob job;
            ASSERT_TRUE(BuildTiffImage(*doc, {&p}, dlg, job));
            ASSERT_GT(job.m_nHeight, 4096 + 300);
            for (const int rows : {2048, 97}) {
                job.m_nBandRows = rows;
                banded.emplace_back(rows, job.RenderWhole());
            }
            job.m_nBandRows = job.m_nHeight;
            whole = job.RenderWhole();
        }
        // A row is unlike the page's where more than 2 of its pixels differ
        // (a wide line's edge at a band's edge may fall a pixel either way).
        for (const auto& [rows, image] : banded) {
            std::vector<int> apart;
            for (int y = 0; y < whole.height(); ++y) {
                const QRgb* a = reinterpret_cast<const QRgb*>(image.constScanLine(y));
                const QRgb* b = reinterpret_cast<const QRgb*>(whole.constScanLine(y));
                if (std::inner_product(a, a + whole.width(), b, 0, std::plus<>(),
                                       std::not_equal_to<>()) > 2)
                    apart.push_back(y);
            }
            EXPECT_TRUE(apart.empty()) << apart.size() << " rows of " << rows
                                       << "-row bands unlike the page, the first at "
                                       << (apart.empty() ? -1 : apart.front());
        }
        pane.reset();
    }
}

// A page writes a rich-text label as the screen does: the screen's font
// scaled to the page, not one sized in points at the page's resolution, whose
// characters come out wider in proportion (a 4-point character is 5 pixels
// on the screen, 17 at 300 dpi). The dip meter's legend in its 6 and 10
// points, and every rich-text font the set-up stores in its own size and in
// the sizes the labels ask for, write each text in no more of an inch on a
// 300-dpi page than on the screen.
TEST_F(LayerKindsDraw, RichTextLabelsAreNoWiderOnAPageThanOnTheScreen) {
    const auto layers = TemplateLayers();
    const auto dip =
        std::find_if(layers.begin(), layers.end(), [](const auto& l) { return l.first == 63; });
    ASSERT_NE(dip, layers.end());
    CopyLayer(dip->second);
    CPaneView& p = makePane(200, 700);
    ASSERT_EQ(p.m_layers.size(), 1u);
    const CLayerView* view = p.m_layers.front().get();
    QImage screenImage = kv::makeImage(1, 1, 96), pageImage = kv::makeImage(1, 1, 300);
    kv::DC screen(&screenImage), page(&pageImage);
    page.setPrinting(true);
    struct Label {
        QString what;
        std::function<void(kv::DC&, kv::Font&)> font;
        QStringList texts;
    };
    std::vector<Label> labels;
    for (const int size : {6, 10})
        labels.push_back(
            {QStringLiteral("dip meter legend, %1 pt").arg(size),
             [view, size](kv::DC& dc, kv::Font& f) { view->CreateRtfLayerFont(dc, 0, 0, f, size); },
             {"> 180\u00b0", "< 180\u00b0", "0", "10", "20", "40", "60", "80", "25%", "100%",
              "Quality", "Dip Meter"}});
    // The character formats the set-up stores.
    CRichFontSet fonts(&tdb.db());
    ASSERT_GT(LoadSeedFile(tdb.db(), fonts,
                           DefaultSeedDir().filePath(QStringLiteral("KV_RCH_FONTS.tsv"))),
              0);
    kv::logview::InvalidateLayerFonts();
    const std::vector<QStringList> types = tdb->selectTexts(
        QStringLiteral("SELECT DISTINCT TYPE FROM KV_RCH_FONTS WHERE UWI = 'SYSTEM (M)'"));
    ASSERT_GT(types.size(), 10u);
    for (const QStringList& t : types)
        for (const int size : {-1, 6, 8, 9, 10})
            labels.push_back({QStringLiteral("%1, %2 pt").arg(t[0]).arg(size),
                              [view, type = t[0], size](kv::DC& dc, kv::Font& f) {
                                  view->CreateRtfFont(dc, type, 0, 0, f, size);
                              },
                              {"Belly River", "BLRV", "1663.00", "Sfc 9 5/8\"", "Dec 2",
                               "Bit 1: 8 1/2\" PDC", "5H"}});
    QStringList wider;
    for (const Label& l : labels) {
        kv::Font onScreen, onPage;
        l.font(screen, onScreen);
        l.font(page, onPage);
        screen.selectFont(onScreen);
        page.selectFont(onPage);
        for (const QString& text : l.texts)
            if (page.getTextExtent(text).width() / 300.0 >
                screen.getTextExtent(text).width() / 96.0)
                wider << l.what + QStringLiteral(": ") + text;
    }
    EXPECT_TRUE(wider.isEmpty()) << wider.size() << " texts wider on the page, "
                                 << wider.mid(0, 8).join(QStringLiteral("; ")).toStdString();
}

} // namespace
