/*
 * Checks which dictionary entries the symbol combo and list offer, which symbol each entry
 * resolves to and what gets painted for it. The fixture builds a small dictionary in memory, with
 * a real picture file in a temporary folder, and points a combo at it. Each test then changes the
 * combo's public settings, fills it again and compares the item texts. The drawing tests paint an
 * item into an image and look at its pixels. The last test switches the same combo from symbols to
 * fill types and then to line shapes.
 */
#include "forms/forms_fixtures.h"
#include "forms/symbol_choice.h"
#include "platform/profile.h"
#include "symbols/symbol_files.h"

#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Item texts of a combo in display order. The list box is not a QComboBox, so its test reads the
// items in loops of its own.
QStringList entries(const QComboBox& box) {
    QStringList out;
    for (int i = 0; i < box.count(); ++i)
        out << box.itemText(i);
    return out;
}

class SymbolChoice : public ::testing::Test {
protected:
    // Builds one case for each reason to offer or skip an entry: general rows, a well's own row, a
    // duplicate, another well's row, a symbol without a file and a row without a symbol.
    void SetUp() override {
        // The profile lives in the fixture's temporary folder, so a setting written by one test
        // does not reach the next.
        kv::setProfilePath(dir.filePath("KORVELAN32.INI"));
        QDir(dir.path()).mkpath("symbol");
        file = kvtest::writeSymbol(dir, "symbol/a.wmf", kvtest::symbolMetafile());
        // The text goes in twice, as the third and fourth arguments. noFile gets an empty one and
        // so has no picture to show.
        auto init = [&](kv::CSymbol& s, const QString& colour) {
            s.SetProperties(nullptr, -1, colour, colour, 200, 50, 21, false, 480, 960, ' ', true,
                            true, false, kv::kWhite, "x", "x", "x");
        };
        init(general, file);
        init(wellOwn, file);
        init(noFile, QString());
        dict.add("rock", "ss", "sandstone", 1);
        dict.add("rock", "ss", "sandstone", 1, "W1");
        dict.add("rock", "ss", "sandstone", 1); // a duplicate general row
        dict.add("rock", "ls", "limestone", 2, "W2");
        dict.add("rock", "sh", "shale", 3);
        dict.add("rock", "nf", "no file", 4);
        dict.add("rock", "zz", "no symbol", 5);
        dict.add("c_other", "biotrb", "bioturbated", 1);
        dict.add("c_other", "nod", "nodules", 2);
        dict.add("geo perm", "a", "good", 1);
        dict.sortRows();
        // The keys are lower case: code, then category, with the well in front for a well's own
        // symbol. Row "ss" of W1 is thus "w1 ss rock".
        dict.symbols["ss rock"] = &general;
        dict.symbols["w1 ss rock"] = &wellOwn;
        dict.symbols["w2 ls rock"] = &general;
        dict.symbols["sh rock"] = &general;
        dict.symbols["nf rock"] = &noFile;
        dict.symbols["biotrb c_other"] = &general;
        dict.symbols["nod c_other"] = &general;
        dict.symbols["a geo perm"] = &general;
        box.m_pChoiceBuffer = &dict;
        box.m_strCategory = "rock";
        box.m_strQualifier = "rock";
        box.m_strUWI = "W1";
    }
    // Runs before the members are destroyed, so the profile path is reset while the temporary
    // folder still exists.
    void TearDown() override { kv::setProfilePath(QString()); }

    QTemporaryDir dir;
    QString file;
    kv::CSymbol general, wellOwn, noFile;
    kvtest::MemoryDictionary dict;
    // Declared after the dictionary and therefore destroyed before it, since it keeps a pointer to
    // it.
    CBmpChoiceCbx box{nullptr, false};
};

} // namespace

TEST_F(SymbolChoice, OffersEntriesWithPicturesOnceAndOnlyOfTheOpenWell) {
    ASSERT_TRUE(box.FillFromChoiceBuffer());
    // The general and the well's own row both appear; W2's row and entries
    // without a symbol or without a picture file do not.
    EXPECT_EQ(entries(box), QStringList({"ss [sandstone]", "ss [sandstone]", "sh [shale]"}));

    // Without a choice buffer there is nothing to fill from, and the call returns false.
    CBmpChoiceCbx empty;
    EXPECT_FALSE(empty.FillFromChoiceBuffer());
    box.m_bAddEmpty = true;
    box.m_bShowLongForm = false; // entries without their long form still find their symbols
    ASSERT_TRUE(box.FillFromChoiceBuffer());
    EXPECT_EQ(entries(box), QStringList({"", "ss", "ss", "sh"}));
}

TEST_F(SymbolChoice, FiltersOfTheCombo) {
    box.m_strQualifier = "c_other";
    box.m_strCategory = "c_other";
    // "biotrb" is left out until the filter text names its long form "bioturbated". With
    // filterText set, the filter also narrows the list, and a part of the long form is enough:
    // "nodul" finds "nodules".
    const struct {
        const char* filter;
        bool filterText;
        QStringList want;
    } cases[] = {
        {"", false, {"nod [nodules]"}},
        {"bioturbated", false, {"biotrb [bioturbated]", "nod [nodules]"}},
        {"bioturbated", true, {"biotrb [bioturbated]"}},
        {"nodul", true, {"nod [nodules]"}},
    };
    for (const auto& c : cases) {
        box.m_strFilterText = c.filter;
        box.m_bFilterText = c.filterText;
        ASSERT_TRUE(box.FillFromChoiceBuffer());
        EXPECT_EQ(entries(box), c.want) << c.filter;
    }
    box.m_bFilterText = false;
    box.m_strCategory = "geo perm";
    box.m_strQualifier = "geo perm";
    ASSERT_TRUE(box.FillFromChoiceBuffer());
    // Entries of "geo perm" are shown in capitals, though the row holds "a" and "good".
    EXPECT_EQ(entries(box), QStringList({"A [GOOD]"}));
}

TEST_F(SymbolChoice, WellSpecificSettingChoosesTheSymbol) {
    const struct {
        const char* setting;
        bool generalFirst;
        kv::CSymbol* want;
    } cases[] = {
        {nullptr, false, &wellOwn}, // default "y"
        {"y", false, &wellOwn},
        {"n", false, &general},
        {"y", true, &general},
    };
    // The row without a setting must stay first: it tests the default, and once a later row has
    // written the profile the value remains there.
    for (const auto& c : cases) {
        if (c.setting)
            kv::profile().writeString("General", "Well Specific", c.setting);
        box.m_bGeneralFirst = c.generalFirst;
        EXPECT_EQ(box.FindItemSymbol("ss [sandstone]"), c.want) << (c.setting ? c.setting : "-");
    }
    box.m_bGeneralFirst = false;
    kv::profile().writeString("General", "Well Specific", "y");
    EXPECT_EQ(box.FindItemSymbol("sh [shale]"), &general); // no well symbol: the general one
    // The symbol exists but has no picture file, which the combo requires.
    EXPECT_EQ(box.FindItemSymbol("nf [no file]"), nullptr);

    CBmpChoiceLbx list;
    list.m_pChoiceBuffer = &dict;
    list.m_strCategory = list.m_strQualifier = "rock";
    list.m_strUWI = "W1";
    EXPECT_EQ(list.FindItemSymbol("nf [no file]"), &noFile); // the list takes any symbol
    ASSERT_TRUE(list.FillFromChoiceBuffer());
    QStringList got;
    for (int i = 0; i < list.count(); ++i)
        got << list.item(i)->text();
    // Unlike the combo, the list shows "ss" once although both a general and a W1 row exist. "ls"
    // belongs to W2 and "zz" has no symbol, so both are missing.
    EXPECT_EQ(got, QStringList({"ss [sandstone]", "sh [shale]", "nf [no file]"}));
    list.m_strItemFilter = "s";
    ASSERT_TRUE(list.FillMatching());
    got.clear();
    for (int i = 0; i < list.count(); ++i)
        got << list.item(i)->text();
    // FillMatching does not ask for a symbol, so "zz" appears. The "s" may stand anywhere in the
    // entry, as in "no symbol"; "nf [no file]" has none.
    EXPECT_EQ(got, QStringList({"ss [sandstone]", "sh [shale]", "zz [no symbol]"}));
}

TEST_F(SymbolChoice, ItemsDrawTheirSymbolPicture) {
    ASSERT_TRUE(box.FillFromChoiceBuffer());
    // The green ground makes the red of the picture easy to count. The count only has to pass a
    // low threshold, so the exact scaling does not matter.
    QImage img = kv::makeImage(300, 40, 96, 96, kv::RGB(0, 128, 0));
    kv::DC dc(&img);
    box.DrawItem({&dc, 0, kv::Rect(0, 0, 300, 40), false, false, DrawItemInfo::DrawEntire});
    int red = 0;
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 300; ++x)
            red += img.pixel(x, y) == qRgb(255, 0, 0);
    EXPECT_GT(red, 10);
    EXPECT_TRUE(wellOwn.m_bmpScreen.isNull()); // the picture is dropped after drawing
}

TEST_F(SymbolChoice, FillTypesAndLineShapes) {
    // "T" and "t" differ only in case, one row belongs to another group and one has no name. Of
    // these only "Trace [T]" is ever offered.
    kvtest::MemoryFillTypes fills;
    fills.rows = {
        {"SYSTEM_RESERVED", "S", "Stain", 10, 20, 30, 0, 0, 0, "", ""},
        {"SYSTEM_RESERVED", "T", "Trace", 200, 0, 0, 0, 0, 0, "", ""},
        {"SYSTEM_RESERVED", "t", "Trace", 200, 0, 0, 0, 0, 0, "", ""},
        {"other", "X", "Other", 0, 0, 0, 0, 0, 0, "", ""},
        {"SYSTEM_RESERVED", "H", "", 255, 255, 255, 0, 0, 255, "HS_CROSS", ""},
    };
    box.m_bFillTypes = true;
    box.m_pFillBuffer = &fills;
    box.m_strFillGroup = "SYSTEM_RESERVED";
    // The qualifier selects among the fill types: "oil stains" leaves Trace and a blank, the empty
    // one leaves Stain, and another text gives both and a blank.
    const struct {
        const char* qualifier;
        QStringList want;
    } cases[] = {
        {"oil stains", {"Trace [T]", ""}},
        {"", {"Stain [S]"}},
        {"other", {"Stain [S]", "Trace [T]", ""}},
    };
    for (const auto& c : cases) {
        box.m_strQualifier = c.qualifier;
        ASSERT_TRUE(box.FillFromChoiceBuffer());
        EXPECT_EQ(entries(box), c.want) << c.qualifier;
    }
    box.m_strFillGroup = "SYSTEM_RESERVED";
    // Back to the qualifier whose only entry is Stain, so item 0 below is known to be the 10, 20,
    // 30 fill.
    box.m_strQualifier = "";
    ASSERT_TRUE(box.FillFromChoiceBuffer());
    QImage img = kv::makeImage(300, 40, 96, 96, kv::RGB(0, 128, 0));
    kv::DC dc(&img);
    box.DrawItem({&dc, 0, kv::Rect(0, 0, 300, 40), false, false, DrawItemInfo::DrawEntire});
    EXPECT_EQ(img.pixel(50, 20), qRgb(10, 20, 30)); // the sample in the fill's background
    fills.rows.erase(fills.rows.begin());           // a fill type that is gone: nothing drawn
    QImage gone = kv::makeImage(300, 40, 96, 96, kv::RGB(0, 128, 0));
    kv::DC dc2(&gone);
    // The combo still lists "Stain [S]", but its row has left the buffer. The type is looked up
    // when drawing, so the sample area keeps the green ground.
    box.DrawItem({&dc2, 0, kv::Rect(0, 0, 300, 40), false, true,
                  DrawItemInfo::DrawEntire | DrawItemInfo::FocusChange});
    EXPECT_EQ(gone.pixel(50, 20), qRgb(0, 128, 0));

    QStringList shapes = {"straight", "wavy"};
    // Fill types are switched off before line styles are switched on, so the next fill takes the
    // shape names as they stand, in their order.
    box.m_bFillTypes = false;
    box.m_bLineStyles = true;
    box.m_pLineStyles = &shapes;
    ASSERT_TRUE(box.FillFromChoiceBuffer());
    EXPECT_EQ(entries(box), shapes);
    QImage line = kv::makeImage(300, 40, 96, 96, kv::RGB(0, 128, 0));
    kv::DC dc3(&line);
    box.DrawItem({&dc3, 0, kv::Rect(0, 0, 300, 40), false, false, DrawItemInfo::DrawEntire});
    // The straight line runs through the middle of the 40 pixel high item: black at y 20, not at y
    // 10.
    EXPECT_EQ(line.pixel(150, 20), qRgb(0, 0, 0));
    EXPECT_NE(line.pixel(150, 10), qRgb(0, 0, 0));
}
