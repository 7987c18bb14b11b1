// The printed legend's collection on a seeded well: every distinct symbol and
// fill once, in the order found, with the texts the legend pages print.
#include "layers/legend/symbol_collection.h"
#include "platform/cp1252.h"
#include "platform/profile.h"
#include "support/recording_ui.h"
#include "support/schema/program_tables.h"
#include "symbols/symbol_categories.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Each test seeds its own rows for well W1 through the helpers and then runs a new collection over
// them. The tables start empty, so a test that needs a symbol has to add it to the library first.
class SymbolCollectionTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The profile points into the empty temporary folder, so settings have their defaults
        // until a test writes one, as the library-first test does.
        kv::setProfilePath(dir.filePath(QStringLiteral("KORVELAN32.INI")));
        kvtest::CreateProgramTables(tdb, false);
    }
    void TearDown() override { kv::setProfilePath(QString()); }

    void exec(const QString& sql, const QVariantList& p = {}) { tdb->execute(sql, p); }
    // Adds a library entry; the udc flag also decides the symbol type, so the two columns cannot
    // disagree. The scale of 240 is what the seeded-well test reads back from m_OriginalScale.
    void symbol(const QString& shortForm, const QString& category, const QString& longForm,
                const QString& file, const QString& udc = QStringLiteral("n")) {
        exec(
            QStringLiteral(
                "INSERT INTO KV_SYMBOL (SHORT_FORM, CATEGORY, LONG_FORM, FILENAME, ORIGINAL_SCALE, "
                "WIDTH, HEIGHT, REPEATABLE, UDC, SYMBOL_TYPE) VALUES (?, ?, ?, ?, 240, 50, 21, "
                "'y', ?, ?)"),
            {shortForm, category, longForm, file, udc,
             udc == QLatin1String("y") ? QStringLiteral("user-defined")
                                       : QStringLiteral("global")});
    }
    // An interval with one bed; the bed's key columns for its detail rows.
    void bed(double top, double base, const QString& rock, const QString& modifier = {},
             const QString& baseContact = {}) {
        // The interval and its rock row share well, log, top and base. The rock, together with the
        // bedding type "whole bed", completes the key that the detail rows repeat.
        exec(QStringLiteral(
                 "INSERT INTO KV_LITH_INTERVAL (UWI, LITH_LOG_ID, TOP_DEPTH, BASE_DEPTH) VALUES "
                 "('W1', 'GEOLOGIST', ?, ?)"),
             {top, base});
        // An empty modifier or contact is stored as NULL and not as an empty string, the way a bed
        // without one is represented here.
        exec(QStringLiteral(
                 "INSERT INTO KV_LITH_MAJOR_ROCK_TYPE (UWI, LITH_LOG_ID, TOP_DEPTH, BASE_DEPTH, "
                 "MAJOR_ROCK_TYPE, ROCK_MODIFIER, BEDDING_TYPE, BASE_BEDDING_CONTACT) VALUES "
                 "('W1', 'GEOLOGIST', ?, ?, ?, ?, 'whole bed', ?)"),
             {top, base, rock, modifier.isEmpty() ? QVariant() : QVariant(modifier),
              baseContact.isEmpty() ? QVariant() : QVariant(baseContact)});
    }
    // Depths and rock have to repeat those given to bed(), because they are the columns that tie
    // the row to its bed.
    void category(double top, double base, const QString& rock, const QString& category,
                  const QString& objType, const QString& generic = QStringLiteral("n")) {
        exec(QStringLiteral(
                 "INSERT INTO KV_LITH_CATEGORY_TYPE (UWI, LITH_LOG_ID, TOP_DEPTH, BASE_DEPTH, "
                 "MAJOR_ROCK_TYPE, BEDDING_TYPE, CATEGORY, OBJ_TYPE, IS_GENERIC) VALUES "
                 "('W1', 'GEOLOGIST', ?, ?, ?, 'whole bed', ?, ?, ?)"),
             {top, base, rock, category, objType, generic});
    }
    // The long form is the short form plus " placed", a text that the library never holds. A
    // caption such as "xyz placed (minerals)" therefore shows that the name came from the placed
    // row.
    void placed(double top, const QString& shortForm, const QString& category,
                const QString& generic) {
        exec(QStringLiteral(
                 "INSERT INTO KV_NBR_SYMBOL (UWI, TOP_DEPTH, BASE_DEPTH, LONG_FORM, SHORT_FORM, "
                 "CATEGORY, IS_GENERIC) VALUES ('W1', ?, ?, ?, ?, ?, ?)"),
             {top, top + 1, shortForm + QStringLiteral(" placed"), shortForm, category, generic});
    }

    // category|short form|file|legend text|caption, one line per entry.
    static QStringList lines(const SymbolDescArray& out) {
        // Empty fields are kept, so each line has four separators and a missing text shows up as
        // two of them side by side. Colours, hatch and scale are not included and are checked on
        // the entries themselves.
        QStringList l;
        for (const auto& d : out)
            l << QStringList{d->m_strCategory, d->m_strShortForm, d->m_strFileName,
                             d->m_strLegendText, d->m_strCaption}
                     .join(QLatin1Char('|'));
        return l;
    }

    // A new collection is made for each call, so nothing found earlier can hide an entry. The flag
    // for sedimentary structures and the query count are copied out because the object ends here;
    // they describe the latest call only.
    SymbolDescArray collect(double top, double base) {
        CSymbolCollection c(&tdb.db());
        c.SetDictionary(&refs);
        c.SetWell(QStringLiteral("W1"));
        c.SetDepthRange(top, base);
        SymbolDescArray out;
        c.Collect(out);
        sedStructures = c.m_bSedStructures;
        queries = c.m_nQueries;
        return out;
    }

    // The seeded well of the legend: rocks, colours, accessories, bed
    // categories, placed and user symbols, oil shows, contacts and fills.
    void seedWell() {
        // The rows are short form, category, long form and file name. Shale and claystone exist
        // only with a colour in their short form, "sh m gy" and "clyst gy", while the beds below
        // name plain sh and clyst; the collection has to find the coloured entry.
        for (const auto& s :
             std::vector<QStringList>{{"ss", "rock", "sandstone", "ss.wmf"},
                                      {"sh m gy", "rock", "shale", "shmgy.wmf"},
                                      {"cgl", "rock", "conglomerate", "cgl.wmf"},
                                      {"clyst gy", "rock", "claystone", "clystgy.wmf"},
                                      {"dol", "rock", "dolomite", "dol.wmf"},
                                      {"ls", "rock", "limestone", "ls.wmf"},
                                      {"calc", "cem", "calcite", "calccem.wmf"},
                                      {"chert", "nodules", "chert nodules", "chertnod.wmf"},
                                      {"intxl", "por", "intercrystalline", "intxl.wmf"},
                                      {"25%", "oilshow", "live 25", "live25.wmf"},
                                      {"50%", "oilshow", "live 50", "live50.wmf"},
                                      {"qos", "oilshow", "questionable", "qos.wmf"},
                                      {"pyr", "accessory", "pyrite", "pyr.wmf"},
                                      {"burrow", "c_other", "burrows", "burrow.wmf"},
                                      {"ripple", "xlam", "ripple lamination", "ripple.wmf"}})
            symbol(s[0], s[1], s[2], s[3]);
        // The file name is stored with capitals, yet the entry is expected as xyzminerals.wmf: the
        // name comes out in lower case.
        symbol(QStringLiteral("xyz"), QStringLiteral("minerals"), QStringLiteral("xyz mineral"),
               QStringLiteral("XYZminerals.wmf"), QStringLiteral("y"));
        symbol(QStringLiteral("qq"), accented, QStringLiteral("qq long"), QStringLiteral("qq.wmf"),
               QStringLiteral("y"));
        // Keys and values are both short form and category joined by a blank. "pyr rkc" leads to
        // "pyr accessory", which is how the rkc detail row below ends up in the accessory
        // category.
        refs.insert(QStringLiteral("intxl por"), QStringLiteral("intxl por"));
        refs.insert(QStringLiteral("pyr rkc"), QStringLiteral("pyr accessory"));

        // This bed starts above 1000, so collecting from 1000 to 2000 also checks that a bed
        // crossing the edge of the range counts.
        bed(990, 1010, QStringLiteral("ss"), {}, QStringLiteral("Sharp"));
        bed(1010, 1050, QStringLiteral("sh"), {}, QStringLiteral("Burrowed"));
        bed(1050, 1100, QStringLiteral("cgl"), {}, QStringLiteral("Calcrete"));
        bed(1100, 1150, QStringLiteral("clyst"));
        // The same rock as the first bed in other letters; it must not give a second entry.
        bed(1200, 1250, QStringLiteral("SS"));
        // Lies below 2000, so the 1000 to 2000 collection cannot take limestone from here. It
        // finds it in the description row at 1310 instead, which is why limestone comes last
        // there.
        bed(2100, 2200, QStringLiteral("ls"));
        // A thin-bed row carries symbol and category in one text: "chert nodules" becomes symbol
        // chert of category nodules.
        category(1010, 1050, QStringLiteral("sh"), QStringLiteral("tbd"),
                 QStringLiteral("chert nodules"));
        category(1010, 1050, QStringLiteral("sh"), QStringLiteral("por"), QStringLiteral("intxl"));
        // A contact given as a category row. It leads to iBored.wmf, while the bed whose base
        // contact is Burrowed gets iburrowed.wmf, so both appear in the result.
        category(1050, 1100, QStringLiteral("cgl"), QStringLiteral("cnt"),
                 QStringLiteral("burrowed"));
        // The row holds the category's code and QQ in capitals, while the library has the full
        // name and qq. The entry is found all the same and keeps the row's spelling.
        category(1100, 1150, QStringLiteral("clyst"), kv::CategoryCode(accented),
                 QStringLiteral("QQ"), QStringLiteral("y"));
        exec(QStringLiteral(
            "INSERT INTO KV_LITH_CATEGORY_SUBINTERVAL_2 (UWI, LITH_LOG_ID, TOP_DEPTH, BASE_DEPTH, "
            "MAJOR_ROCK_TYPE, BEDDING_TYPE, CATEGORY, SUB_TOP_DEPTH, SUB_BASE_DEPTH, OBJ_TYPE) "
            "VALUES "
            "('W1', 'GEOLOGIST', 1010, 1050, 'sh', 'whole bed', 'rkc', 1010, 1050, 'pyr')"));
        // Counts up so that each oil show lies in its own one-metre sub-interval, 1010 to 1011,
        // 1011 to 1012 and so on, and the rows stay distinct.
        int n = 0;
        // The values 25 and 25.9 fall in the same class and give one entry, 26 starts the next
        // one, and the questionable show has no percentage at all.
        for (const auto& [type, from] : std::vector<std::pair<QString, QVariant>>{
                 {"live", 25}, {"live", 25.9}, {"live", 26}, {"questionable", QVariant()}}) {
            exec(QStringLiteral(
                     "INSERT INTO KV_LITH_OIL_SHOW (UWI, LITH_LOG_ID, TOP_DEPTH, BASE_DEPTH, "
                     "MAJOR_ROCK_TYPE, BEDDING_TYPE, SUB_TOP_DEPTH, SUB_BASE_DEPTH, STAIN_TYPE, "
                     "STAIN_FROM) VALUES ('W1', 'GEOLOGIST', 1010, 1050, 'sh', 'whole bed', ?, ?, "
                     "?, ?)"),
                 {1010 + n, 1011 + n, type, from});
            ++n;
        }
        // There is no library entry for "gone", nor for "nod" below; both are passed over without
        // an entry or a message.
        placed(1100, QStringLiteral("gone"), QStringLiteral("minerals"), QStringLiteral("y"));
        placed(1200, QStringLiteral("xyz"), QStringLiteral("minerals"), QStringLiteral("y"));
        placed(1300, QStringLiteral("burrow"), QStringLiteral("bio"), QStringLiteral("n"));
        placed(1310, QStringLiteral("nod"), QStringLiteral("tbd"), QStringLiteral("n"));
        placed(1320, QStringLiteral("ripple"), QStringLiteral("xlam"), QStringLiteral("n"));
        exec(QStringLiteral(
            "INSERT INTO KV_DET_LITHOLOGY (UWI, GROUP_ID, MD_1, MD_2, MD_3, MD_4, MAJOR_ROCK_TYPE) "
            "VALUES ('W1', 'G', 1300, 1300, 1400, 1400, 'dol')"));
        exec(QStringLiteral(
            "INSERT INTO KV_DET_ACCESSARY (UWI, GROUP_ID, MD, CATEGORY, OBJ_TYPE) VALUES "
            "('W1', 'G', 1500, 'cem', 'calc')"));
        // "sand   []" and "sand" are one fill: the empty brackets and the blanks before them do
        // not count as part of the name. The reserved group's S is captioned Slides.
        exec(QStringLiteral(
            "INSERT INTO KV_GENERIC_CATEGORY (UWI, GROUP_ID, FILL_ID, TOP_DEPTH, BASE_DEPTH) "
            "VALUES "
            "('W1', 'FACIES A', 'sand   []', 1000, 1100), ('W1', 'FACIES A', 'sand', 1100, 1200), "
            "('W1', 'SYSTEM_RESERVED', 'S', 1200, 1300)"));
        // The red value 255.7 tests how fractions are treated, and the second fill has no pattern
        // and a lower-case "n" to cover the other side of each rule.
        exec(QStringLiteral(
            "INSERT INTO KV_FACIES_FILL_TYPES (GROUP_ID, FILL_ID, LONG_NAME, BG_COLOR_RED, "
            "BG_COLOR_GREEN, BG_COLOR_BLUE, FG_COLOR_RED, FG_COLOR_GREEN, FG_COLOR_BLUE, PATTERN, "
            "GRADIENT) VALUES ('FACIES A', 'sand', 'sand facies', 255.7, 128, 0, 0, 0, 0, "
            "'HS_CROSS', 'Y'), ('SYSTEM_RESERVED', 'S', 'slide', 1, 2, 3, 4, 5, 6, NULL, 'n')"));
        // Rock type and colour are joined for the lookup: sh with "m gy" is the shale already
        // found and adds nothing, while ls without a colour adds limestone.
        exec(QStringLiteral(
            "INSERT INTO KV_GEOLOGY_DESC_TEXT (UWI, TOP_DEPTH, BASE_DEPTH, HEADING, PL_ROCK_TYPE, "
            "PL_ROCK_COLOR) VALUES ('W1', 1300, 1310, 'A', 'sh', 'm gy'), "
            "('W1', 1310, 1320, 'B', 'ls', NULL)"));
    }

    QTemporaryDir dir;
    kvtest::TestDatabase tdb;
    QHash<QString, QString> refs;
    bool sedStructures = false;
    int queries = 0;
    // A category name with a byte above 127 (0xE9 in Windows-1252).
    const QString accented = QStringLiteral("g") + QChar(0xE9) + QStringLiteral("ode");
};

} // namespace

// The order is part of the contract: generic and user symbols, bed rocks by name, the other
// deposits and details, fills, contacts, and last the rocks of the descriptions. The index checks
// below depend on it, so a new seed row can shift them.
TEST_F(SymbolCollectionTest, SeededWellGivesEachEntryOnceInTheOrderFound) {
    kvtest::ScopedUi ui;
    seedWell();
    const SymbolDescArray out = collect(1000, 2000);
    const QString a = accented;
    EXPECT_EQ(
        lines(out),
        QStringList({
            "minerals|xyz|xyzminerals.wmf||xyz placed (minerals)",
            a + "|QQ|qq.wmf||qq long (" + a + ")",
            "rock|cgl|cgl.wmf|conglomerate| (Rock)",
            "rock|clyst gy|clystgy.wmf|claystone| (Rock)",
            "rock|sh m gy|shmgy.wmf|shale| (Rock)",
            "rock|ss|ss.wmf|sandstone| (Rock)",
            "rock|dol|dol.wmf|dolomite| (Rock)",
            "cem|calc|calccem.wmf|calcite| (Cement)",
            "nodules|chert|chertnod.wmf|chert nodules| (Nodules)",
            "por|intxl|intxl.wmf|Intercrystalline / interfragmental / intergranular| (Porosity)",
            "oilshow|25%|live25.wmf|live 25| (Oilshow)",
            "oilshow|50%|live50.wmf|live 50| (Oilshow)",
            "oilshow|qos|qos.wmf|questionable| (Oilshow)",
            "accessory|pyr|pyr.wmf|pyrite| (Accessory)",
            "c_other|burrow|burrow.wmf|burrows| (Sedimentary Structure)",
            "xlam|ripple|ripple.wmf|ripple lamination| (Laminations)",
            "FACIES A|sand|||FACIES A",
            "SYSTEM_RESERVED|S|||Slides",
            "Bed Contact|N/A|isharp.wmf||Sharp (Bed Contact)",
            "Bed Contact|N/A|iburrowed.wmf||Burrowed (Bed Contact)",
            "Bed Contact|N/A|iCaliche.wmf||Calcrete (Bed Contact)",
            "Bed Contact|N/A|iBored.wmf||burrowed (Bed Contact)",
            "rock|ls|ls.wmf|limestone| (Rock)",
        }));
    EXPECT_TRUE(sedStructures);
    // The placed symbols without a library entry must stay silent, so no box may have been shown.
    EXPECT_TRUE(ui->boxes.empty());
    // The fill swatch: components truncated, hatch by name, gradient by "y" in any case.
    const CSymbolDesc& fill = *out[16];
    // 255.7 gives 255: the fraction is cut off, where rounding up would leave the range of a
    // colour byte.
    EXPECT_EQ(fill.m_crFillBack, kv::RGB(255, 128, 0));
    EXPECT_EQ(fill.m_crFillFore, kv::RGB(0, 0, 0));
    EXPECT_EQ(fill.m_nHatch, 4);
    EXPECT_TRUE(fill.m_bGradient);
    EXPECT_EQ(fill.m_strUWI, QStringLiteral("W1"));
    // The fill without a pattern reports -1, which is distinct from the hatch number 4 of the
    // cross pattern.
    EXPECT_EQ(out[17]->m_nHatch, -1);
    EXPECT_FALSE(out[2]->IsFill());
    EXPECT_EQ(out[2]->m_OriginalScale.GetValue(0), 240.0);
}

// Covers the three meanings of a range: both ends 0, a sum that stands for the whole well, and a
// real span.
TEST_F(SymbolCollectionTest, RangeRules) {
    kvtest::ScopedUi ui;
    seedWell();
    // Both ends at 0 give nothing, unlike -5 and 5 below, which also add up to 0 but stand for the
    // whole well.
    EXPECT_TRUE(collect(0, 0).empty());
    // Never set, or summing to 0 or less: the whole well, the bed at 2100 too.
    for (const auto& [top, base] : {std::pair{-1.0, -1.0}, std::pair{-5.0, 5.0}}) {
        const QStringList all = lines(collect(top, base));
        EXPECT_TRUE(all.contains("rock|ls|ls.wmf|limestone| (Rock)")) << top;
        // Limestone ahead of shale proves that it came from the bed at 2100, in the rocks sorted
        // by name; from the description row it would follow at the end. The contains check above
        // is needed because indexOf gives -1 for a missing line, which would pass here.
        EXPECT_LT(all.indexOf("rock|ls|ls.wmf|limestone| (Rock)"),
                  all.indexOf("rock|sh m gy|shmgy.wmf|shale| (Rock)"));
    }
    // Only the bed crossing 1000 lies in 950..1005.
    EXPECT_EQ(lines(collect(950, 1005)).mid(0, 1),
              QStringList({"rock|ss|ss.wmf|sandstone| (Rock)"}));
    // Without a symbol-reference map the array is left as it is.
    CSymbolCollection c(&tdb.db());
    // One entry is put in beforehand, so the check can tell an array left alone from one that was
    // cleared or added to.
    SymbolDescArray out;
    out.push_back(std::make_unique<CSymbolDesc>());
    c.Collect(out);
    EXPECT_EQ(out.size(), 1u);
}

// The same two porosity rows are collected twice, with only the Well Specific setting changed in
// between. It decides whether the well's own symbol or the library's is used, and also the wording
// of the porosity texts.
TEST_F(SymbolCollectionTest, LibraryFirstOrderAndWellSymbols) {
    kvtest::ScopedUi ui;
    symbol(QStringLiteral("intxl"), QStringLiteral("por"), QStringLiteral("intercrystalline"),
           QStringLiteral("p.wmf"));
    symbol(QStringLiteral("org"), QStringLiteral("por"), QStringLiteral("organic"),
           QStringLiteral("o.wmf"));
    // The well has an "org" of its own beside the library's, with another long form, so the legend
    // text shows which of the two was taken.
    exec(QStringLiteral(
        "INSERT INTO KV_WELL_SYMBOL (UWI, SHORT_FORM, CATEGORY, LONG_FORM, FILENAME) VALUES "
        "('W1', 'org', 'por', 'own organic', 'own.wmf')"));
    // The bed is needed to carry the category rows. Its rock ss is not in the library here, so it
    // adds no entry and the size stays 2.
    bed(1000, 1100, QStringLiteral("ss"));
    category(1000, 1100, QStringLiteral("ss"), QStringLiteral("por"), QStringLiteral("intxl"));
    // Capitals again: ORG has to match org in both the well's table and the library.
    category(1000, 1100, QStringLiteral("ss"), QStringLiteral("por"), QStringLiteral("ORG"));
    // Well specific first (the default): the well's own "org" keeps its long form.
    SymbolDescArray out = collect(-1, -1);
    ASSERT_EQ(out.size(), 2u);
    EXPECT_EQ(out[0]->m_strLegendText,
              QStringLiteral("Intercrystalline / interfragmental / intergranular"));
    EXPECT_EQ(out[1]->m_strLegendText, QStringLiteral("own organic"));
    // A filled UWI marks a symbol of the well itself; under the library-first setting the same
    // entry comes back with it empty.
    EXPECT_EQ(out[1]->m_strUWI, QStringLiteral("W1"));
    // The new value takes effect because collect() builds a new collection for each call.
    kv::profile().writeString(QStringLiteral("General"), QStringLiteral("Well Specific"),
                              QStringLiteral("n"));
    out = collect(-1, -1);
    ASSERT_EQ(out.size(), 2u);
    EXPECT_EQ(out[0]->m_strLegendText,
              QStringLiteral("Intercrystalline - interfragmental - intergranular"));
    // With the library first, the porosity text is built on the library's "organic" and not on the
    // well's "own organic", and the parts are joined by dashes instead of slashes.
    EXPECT_EQ(out[1]->m_strLegendText, QStringLiteral("organic- bridged - intrafossil"));
    EXPECT_TRUE(out[1]->m_strUWI.isEmpty());
}

// The cost must depend on the distinct symbols and not on the number of beds, or a long well would
// send one lookup per bed.
TEST_F(SymbolCollectionTest, RepeatedSymbolsCostNoQuery) {
    kvtest::ScopedUi ui;
    symbol(QStringLiteral("ss"), QStringLiteral("rock"), QStringLiteral("sandstone"),
           QStringLiteral("ss.wmf"));
    bed(1000, 1010, QStringLiteral("ss"));
    collect(-1, -1);
    // The baseline: one bed without a contact.
    const int one = queries;
    // Nineteen more beds follow without gaps from 1010 to 1200, alternating SS and ss so that a
    // cache sensitive to case would show up as extra queries.
    for (int i = 1; i < 20; ++i)
        bed(1000 + 10 * i, 1010 + 10 * i, i % 2 ? QStringLiteral("SS") : QStringLiteral("ss"), {},
            QStringLiteral("Sharp"));
    // Two entries, the sandstone and the Sharp contact. The contact is new since the baseline, yet
    // the count below is unchanged, so contacts are resolved without a query.
    EXPECT_EQ(collect(-1, -1).size(), 2u);
    EXPECT_EQ(queries, one);
}

TEST(SymbolCollectionRules, OilShowClassesAndContactFiles) {
    // The fraction is dropped before the value is placed in the quarter that holds it: 25.9 counts
    // as 25 and gives 25%, 26 gives 50%, and 80 is above 75 and gives 100%. An empty or unreadable
    // number falls into the lowest class.
    const std::vector<std::pair<QString, QString>> live = {
        {"", "25%"},     {"25", "25%"},  {"25.9", "25%"}, {"26", "50%"},
        {"75.5", "75%"}, {"80", "100%"}, {"x", "25%"}};
    for (const auto& [from, text] : live)
        EXPECT_EQ(CSymbolCollection::OilShowText(QStringLiteral("live"), from), text)
            << from.toStdString();
    EXPECT_EQ(CSymbolCollection::OilShowText(QStringLiteral("Questionable"), {}),
              QStringLiteral("qos"));
    EXPECT_EQ(CSymbolCollection::OilShowText(QStringLiteral("fluorescence"), {}),
              QStringLiteral("fluor"));
    // A stain type without a class gives an empty text, not a default symbol.
    EXPECT_EQ(CSymbolCollection::OilShowText(QStringLiteral("dead"), {}), QString());
    // The second argument is the file used for a burrowed contact, which is how bed rows and
    // category rows get different ones. For a calcrete contact it has no effect.
    EXPECT_EQ(
        CSymbolCollection::ContactFileName(QStringLiteral("Burrowed"), QStringLiteral("iBored")),
        QStringLiteral("iBored.wmf"));
    EXPECT_EQ(CSymbolCollection::ContactFileName(QStringLiteral("Calcrete top"),
                                                 QStringLiteral("iburrowed")),
              QStringLiteral("iCaliche.wmf"));
    EXPECT_EQ(CSymbolCollection::GetCategoryCaption(QStringLiteral("TRACE FOSSILS")),
              QStringLiteral(" (Trace Fossils)"));
    // Minerals has no fixed caption; the entries of that category in the seeded well carry their
    // category inside their own caption.
    EXPECT_EQ(CSymbolCollection::GetCategoryCaption(QStringLiteral("minerals")), QString());
}

// An apostrophe is put in the well name, the rock and the symbol at once, so any query that builds
// its text without care fails. One table is then removed to check that the other collectors still
// run.
TEST_F(SymbolCollectionTest, QuotedValuesAreDataAndAFailingTableStopsOnlyItsCollector) {
    kvtest::ScopedUi ui;
    symbol(QStringLiteral("o'k"), QStringLiteral("rock"), QStringLiteral("quoted"), QStringLiteral("ok.wmf"));
    // Written out by hand because bed() stores its rows under W1.
    exec(QStringLiteral("INSERT INTO KV_LITH_INTERVAL (UWI, LITH_LOG_ID, TOP_DEPTH, BASE_DEPTH) VALUES "
                        "('W''1', 'GEOLOGIST', 1000, 1100)"));
    exec(QStringLiteral("INSERT INTO KV_LITH_MAJOR_ROCK_TYPE (UWI, LITH_LOG_ID, TOP_DEPTH, BASE_DEPTH, "
                        "MAJOR_ROCK_TYPE, BEDDING_TYPE, BASE_BEDDING_CONTACT) VALUES ('W''1', 'GEOLOGIST', 1000, "
                        "1100, 'o''k', 'whole bed', 'Sharp')"));
    // The accessory details are read after the rocks and before the contacts, so the failure falls
    // in the middle of the collection.
    exec(QStringLiteral("DROP TABLE KV_DET_ACCESSARY"));
    CSymbolCollection c(&tdb.db());
    c.SetDictionary(&refs);
    // No depth range is set on this collection, which means the whole well.
    c.SetWell(QStringLiteral("W'1"));
    SymbolDescArray out;
    c.Collect(out);
    // The rock was found before the failing table and the contact after it, so both entries
    // together show that the failure neither discards earlier results nor ends the run.
    EXPECT_EQ(lines(out), QStringList({"rock|o'k|ok.wmf|quoted| (Rock)", "Bed Contact|N/A|isharp.wmf||Sharp (Bed Contact)"}));
    ASSERT_EQ(ui->boxes.size(), 1u);
    EXPECT_EQ(ui->boxes[0].caption, QStringLiteral("Database Error"));
    // The style also carries other flags, so it is masked down to the icon before comparing.
    EXPECT_EQ(ui->boxes[0].style & kv::mb::IconMask, kv::mb::IconError);
}
