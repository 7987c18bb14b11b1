// The texts beds are drawn from: rock keys of mudrocks, fill texts, sample
// marks, contact abbreviations, hatch names; and the accessory layout tables.
#include "data/lith_interval_data.h"
#include "layers/lithology/lithology_boundary.h"
#include "layers/lithology/lithology_rules.h"
#include "layers/lithology/symbol_placement.h"
#include "platform/profile.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace kv::lithology;

namespace {

// Builds a colour row over a part of a bed. Whether it covers the whole bed, 100-110 for those
// made by mud(), decides if its colour is the bed's or just that of a band.
LithSubRow colourRow(double top, double base, const QString& colour, const QString& from = {},
                     const QString& to = {}) {
    LithSubRow r(LithTable::RockColor);
    r.setSubTop(top);
    r.setSubBase(base);
    r.col("COLOR") = colour;
    r.col("INTENSITY_FROM") = from;
    r.col("INTENSITY_TO") = to;
    return r;
}

// Makes a bed of any rock, not just mudrock; later tests use it for sandstone, limestone and
// dolomite. The depths are fixed at 100-110, and the colour rows below are chosen against them.
LithComponent mud(const QString& rock, const QString& modifier = {}) {
    LithComponent c;
    c.m_strMajorRockType = rock;
    c.m_strRockModifier = modifier;
    c.m_strTopDepth.SetValue(100);
    c.m_strBaseDepth.SetValue(110);
    return c;
}

} // namespace

// The rock text is first reduced by RockCode and then judged together with the modifier, the same
// two steps for each case. Case does not matter in either text.
TEST(LithRockKey, CodesAndMudrockColours) {
    struct Case {
        const char* rock;
        const char* modifier;
        bool coloured;
    } cases[] = {
        {"sh", "", true},      {"SH", "", true},          {"sh silty", "", true},
        {"clyst", "", true},   {"clyst sandy", "", true}, {"cly", "", true},
        {"sh", "blk", false},  {"sh", "BLK", false},      {"ss", "", false},
        {"a sh x", "", true},  {"abcsh x", "", false}, // "sh " no later than position 2
    };
    for (const Case& c : cases) {
        const QString code = RockCode(QString::fromLatin1(c.rock), true);
        // In "a sh x" the "sh " starts at position 2 and still counts; in "abcsh x" it starts at
        // position 3 and does not. A shale with the modifier "blk" is not coloured either.
        EXPECT_EQ(IsColouredMudrock(code, QString::fromLatin1(c.modifier)), c.coloured) << c.rock;
    }
    // Blanks around the code are cut, but text in front of a rock name is kept, as the next line
    // shows.
    EXPECT_EQ(RockCode(QStringLiteral("   sh "), true), QStringLiteral("sh"));
    EXPECT_EQ(RockCode(QStringLiteral("xxxxxxclyst "), true), QStringLiteral("xxxxxxclyst"));
}

// The text is the rock followed by its colour, and the colour comes from the modifier, from a row
// covering the bed, or from a default. Each block below sets up one of these sources.
TEST(LithRockKey, MudrockBedTexts) {
    LithComponent sh = mud("sh");
    // A shale without colour rows gets the default "m gy". A claystone gets plain "gy" further
    // down, as its texts carry no intensity.
    EXPECT_EQ(MudrockBedText(sh, 100, 110), QStringLiteral("sh m gy"));
    sh.m_RockColors.push_back(colourRow(100, 110, "gy", "dk", "lt"));
    // Two intensities are joined with a dash, "dk - lt". With a single one, as for the brown shale
    // below, neither the dash nor a second word appears.
    EXPECT_EQ(MudrockBedText(sh, 100, 110), QStringLiteral("sh dk - lt gy"));
    LithComponent one = mud("sh");
    one.m_RockColors.push_back(colourRow(100, 110, "brn", "dk"));
    EXPECT_EQ(MudrockBedText(one, 100, 110), QStringLiteral("sh dk brn"));
    LithComponent red = mud("sh");
    red.m_RockColors.push_back(colourRow(100, 110, "red"));
    // Red is not written by name but as "cold", and so is green for the claystone below. Brown in
    // a shale keeps its own name.
    EXPECT_EQ(MudrockBedText(red, 100, 110), QStringLiteral("sh cold"));
    // A row that does not cover the whole bed is a band, not the bed's colour.
    LithComponent band = mud("sh");
    band.m_RockColors.push_back(colourRow(102, 104, "blk"));
    EXPECT_EQ(MudrockBedText(band, 100, 110), QStringLiteral("sh m gy"));
    LithComponent clyst = mud("clyst");
    EXPECT_EQ(MudrockBedText(clyst, 100, 110), QStringLiteral("clyst gy"));
    clyst.m_RockColors.push_back(colourRow(100, 110, "grn", "dk"));
    EXPECT_EQ(MudrockBedText(clyst, 100, 110), QStringLiteral("clyst cold")); // grn and no intensity
    // A modifier takes the place of the colour and is written as it stands: "rd" stays "rd" here,
    // although a red colour row would become "cold".
    LithComponent mod = mud("cly", "rd");
    EXPECT_EQ(MudrockBedText(mod, 100, 110), QStringLiteral("cly rd"));
    // The plain fill of a black shale: rock, blank, modifier, lower case.
    EXPECT_EQ(RockFillText(QStringLiteral("SH"), QStringLiteral("BLK")), QStringLiteral("sh blk"));
    // The modifier is not added to this longer rock text, unlike for "SH" above. In the next line
    // a null modifier leaves no trailing blank.
    EXPECT_EQ(RockFillText(QStringLiteral("ss shaly"), QStringLiteral("x")), QStringLiteral("ss shaly"));
    EXPECT_EQ(RockFillText(QStringLiteral(" LS "), QString()), QStringLiteral("ls"));
}

// A quality gives its first letter as the mark, so "Good" becomes "G"; "Questionable" is the
// exception with "?". A null quality gives an empty mark.
TEST(LithRockKey, SampleMarks) {
    EXPECT_EQ(SampleQualityMark(QStringLiteral("Questionable")), QStringLiteral("?"));
    EXPECT_EQ(SampleQualityMark(QStringLiteral("Good")), QStringLiteral("G"));
    EXPECT_TRUE(SampleQualityMark(QString()).isEmpty());
    // These qualities are texts like the others, but they draw no mark. DrawsSampleMark therefore
    // has to be asked separately from SampleQualityMark.
    for (const char* none : {"Ore", "non ore", "N/A"})
        EXPECT_FALSE(DrawsSampleMark(QString::fromLatin1(none))) << none;
    EXPECT_TRUE(DrawsSampleMark(QStringLiteral("Poor")));
}

TEST(LithContacts, AbbreviationsAndLabels) {
    // The starting text shows that a failed lookup leaves the output alone. A caller has to go by
    // the return value, since an old label may still stand in the string.
    QString out = QStringLiteral("keep");
    EXPECT_FALSE(GetContactAbbreviation(QStringLiteral("Unknown"), &out));
    EXPECT_EQ(out, QStringLiteral("keep"));
    EXPECT_FALSE(GetContactAbbreviation(QString(), &out));
    const std::pair<const char*, const char*> abbreviations[] = {
        {"glossifungitesbc", "GLOSS"}, {"Caliche / Calcrete", "CAL"}, {"SEQUENCE BOUNDARY", "SB"},
        {"Questionable", "??"},        {"Firm Ground", "FG"},         {"Burrowed", "BURW"}};
    for (const auto& [name, label] : abbreviations) {
        ASSERT_TRUE(GetContactAbbreviation(QString::fromLatin1(name), &out)) << name;
        EXPECT_EQ(out, QString::fromLatin1(label)) << name;
    }
    // Surface labels of the contact drawing (symbol contacts only get them drawn).
    const std::pair<const char*, const char*> labels[] = {
        {"Sequence Boundary", "SB"}, {"Corrosional", "C"}, {"Dessication Cracks", "D"},
        {"max flood surface", "MFS"}, {"Not Visible", "NV"}, {"Firm Ground", "FG"}};
    for (const auto& [name, label] : labels) {
        ASSERT_TRUE(CLithologyBoundary::GetSurfaceAbbreviation(QString::fromLatin1(name), &out)) << name;
        EXPECT_EQ(out, QString::fromLatin1(label));
    }
    EXPECT_FALSE(CLithologyBoundary::GetSurfaceAbbreviation(QStringLiteral("Sharp"), &out));
    // These contacts count as shapes, not symbols, even where a label exists, as for "Firm
    // Ground". The upper-case "SHARP" shows that case is ignored here too.
    for (const char* shape : {"Sharp", "SHARP", "Gradational", "Hardgrounds", "Firm Ground", "Nodular",
                              "Rooted", "Caliche / Calcrete", "Exposure", "Truncation"})
        EXPECT_FALSE(CLithologyBoundary::IsSymbolContact(QString::fromLatin1(shape))) << shape;
    EXPECT_TRUE(CLithologyBoundary::IsSymbolContact(QStringLiteral("Glossifungites")));
}

TEST(LithContacts, HatchNames) {
    EXPECT_EQ(HatchIndex(QStringLiteral("hs_diagcross")), 5);
    EXPECT_EQ(HatchIndex(QStringLiteral("HS_VERTICAL")), 1);
    // A name that is not known gives 0 and not a negative value, so the result can be passed on to
    // HatchRows, which takes 0 as a valid index.
    EXPECT_EQ(HatchIndex(QStringLiteral("dots")), 0);
    EXPECT_EQ(HatchRows(0)[0], 0x00);
    EXPECT_EQ(HatchRows(0)[1], 0xFF);
    EXPECT_EQ(HatchRows(4)[3], 0x00);
    EXPECT_EQ(HatchRows(5)[1], 0xBE);
}

// ---- accessory layout --------------------------------------------------------------------

namespace {
// Points the profile at a file in a temporary directory, so settings of the machine do not reach
// the test. It has to be declared before a CSymbolPlacement, which reads its settings on
// construction. The destructor body resets the path before the directory member is removed.
struct Placement {
    QTemporaryDir dir;
    Placement() { kv::setProfilePath(dir.filePath(QStringLiteral("KORVELAN32.INI"))); }
    ~Placement() { kv::setProfilePath(QString()); }
};
} // namespace

TEST(LithAccessories, LayoutValuesAreClamped) {
    Placement p;
    {
        // The inner scope holds an object made before anything is written, so it shows the
        // defaults. The values written afterwards are seen by the new object below.
        CSymbolPlacement sp;
        EXPECT_EQ(sp.m_nSpacingPct, 50);
        EXPECT_EQ(sp.m_nCellWidth, 40);
        EXPECT_EQ(sp.m_nCellHeight, 20);
    }
    kv::profile().writeString(QStringLiteral("General"), QStringLiteral("Acc Spacing Pct"), QStringLiteral("150"));
    kv::profile().writeString(QStringLiteral("General"), QStringLiteral("Acc Cell Width"), QStringLiteral("5"));
    // 30 is compared with the width after that has been raised from 5 to 20. It is taller than
    // wide, so it becomes 20 / 3 = 6 in whole numbers; a third of the raw width would be 1.
    kv::profile().writeString(QStringLiteral("General"), QStringLiteral("Acc Cell Height"), QStringLiteral("30"));
    CSymbolPlacement sp;
    EXPECT_EQ(sp.m_nSpacingPct, 100);
    EXPECT_EQ(sp.m_nCellWidth, 20);
    EXPECT_EQ(sp.m_nCellHeight, 6); // taller than wide: a third of the width
}

// The count grows with thickness and falls with the scale number, but does not follow the
// percentage in a straight line: a bed of 10 at scale 240 gets 2.5 symbols at 10 percent, 6.67 at
// 25 and 40 at 90.
TEST(LithAccessories, CountsForPercentages) {
    Placement p;
    LithComponent bed = mud("ls");
    CSymbolPlacement sp;
    // The placement keeps a pointer, not a copy, so the new base depth set in the loop takes
    // effect without setting the bed again.
    sp.m_pBed = &bed;
    struct Case {
        double thickness;
        int scale;
        int percent;
        int count;
    } cases[] = {
        {1, 240, 10, 1},   // 0.25 rounds down, raised to 1
        {10, 240, 10, 3},  // 2.5 rounds up
        {10, 240, 3, 1},   // 1.43
        {10, 240, 25, 7},  // 6.67
        {10, 240, 90, 40}, // 40
        {10, 480, 90, 20}, // half the symbols at half the scale
        {21, 240, 50, 42},
    };
    for (const Case& c : cases) {
        // The top of the bed is 100, so adding the thickness to 100 makes the bed exactly that
        // thick.
        bed.m_strBaseDepth.SetValue(100 + c.thickness);
        sp.m_nScale = c.scale;
        EXPECT_EQ(sp.CountForPercent(c.percent), c.count) << c.thickness << " " << c.percent;
    }
}

// CollectEntries turns the components of a bed into a ranked list of what to draw. Here it is
// called repeatedly on changed input, and the sizes 1, 3, 4 and 5 also show that it rebuilds its
// list instead of adding to it.
TEST(LithAccessories, EntriesMergeAndRank) {
    Placement p;
    LithComponent whole = mud("ss");
    whole.m_strBeddingType = QStringLiteral("whole bed");
    LithComponent a = mud("ls"), b = mud("ls");
    a.m_strBeddingType = b.m_strBeddingType = QStringLiteral("stringers");
    a.m_strMajorRockTypePct.SetValue(20);
    b.m_strMajorRockTypePct.SetValue(31);
    std::vector<LithComponent> comps{whole, a, b};
    CSymbolPlacement sp;
    sp.m_pComponents = &comps;
    // Both pointers lead into the same vector, which holds copies of the components. Changes have
    // to be made in the vector's elements, and it must not be resized while the pointers are in
    // use.
    sp.m_pBed = &comps[0];
    sp.CollectEntries();
    ASSERT_EQ(sp.m_arrEntries.size(), 1u);
    // The two limestone stringers differ in percentage and are merged to their mean: (20 + 31) / 2
    // = 25.5, rounded up to 26. The whole bed itself gives no entry.
    EXPECT_EQ(sp.m_arrEntries[0].m_nPercent, 26);
    EXPECT_EQ(sp.m_arrEntries[0].m_strName, QStringLiteral("ls"));

    // Equal percentages are both kept; "interbedded" becomes "stringers";
    // quartz is left out of a sandstone but a cement ranks below thin beds.
    LithComponent c = mud("dol");
    c.m_strBeddingType = QStringLiteral("interbedded");
    c.m_strMajorRockTypePct.SetValue(20);
    LithSubRow qtz(LithTable::CategoryType), cem(LithTable::CategoryType);
    qtz.col("CATEGORY") = QStringLiteral("grain");
    qtz.col("OBJ_TYPE") = QStringLiteral("qtz");
    qtz.setNum("PCT_DISTRIBUTION", 40);
    cem.col("CATEGORY") = QStringLiteral("cem");
    cem.col("OBJ_TYPE") = QStringLiteral("calc");
    cem.setNum("PCT_DISTRIBUTION", 50);
    std::vector<LithComponent> more{whole, c, c};
    more[0].m_CategoryTypes[5].push_back(qtz);
    more[0].m_CategoryTypes[2].push_back(cem);
    // Both pointers have to move to the new vector together, as the bed is one of its components.
    sp.m_pComponents = &more;
    sp.m_pBed = &more[0];
    sp.CollectEntries();
    // Two dolomite entries and the cement make three. The cement has 50 percent and still comes
    // after the stringers with 20, so the kind ranks before the share.
    ASSERT_EQ(sp.m_arrEntries.size(), 3u);
    EXPECT_EQ(sp.m_arrEntries[0].m_strCategory, QStringLiteral("stringers"));
    EXPECT_EQ(sp.m_arrEntries[1].m_strCategory, QStringLiteral("stringers"));
    EXPECT_EQ(sp.m_arrEntries[2].m_strName, QStringLiteral("calc"));
    // Just the rock of the bed changes here, yet the quartz row now counts. Whether a grain is
    // left out depends on the rock it lies in.
    more[0].m_strMajorRockType = QStringLiteral("ls");
    sp.CollectEntries();
    EXPECT_EQ(sp.m_arrEntries.size(), 4u); // quartz grains in a limestone

    // The accessory builder's rock components (KV_LITH_CATEGORY_SUBINTERVAL_2,
    // "rkc") are grain rows too, with their TOTAL_FROM share.
    LithSubRow crin(LithTable::Subinterval2);
    crin.col("CATEGORY") = QStringLiteral("rkc");
    crin.col("OBJ_TYPE") = QStringLiteral("crin");
    crin.setNum("TOTAL_FROM", 10);
    more[0].m_Subintervals2[2].push_back(crin);
    sp.CollectEntries();
    ASSERT_EQ(sp.m_arrEntries.size(), 5u);
    // The entry is searched for instead of read at an index, so the test fixes its name, category
    // and share but not its rank.
    EXPECT_TRUE(std::any_of(sp.m_arrEntries.begin(), sp.m_arrEntries.end(), [](const PlacementEntry& e) {
        return e.m_strName == QLatin1String("crin") && e.m_strCategory == QLatin1String("rkc") && e.m_nPercent == 10;
    }));
}

TEST(LithAccessories, ShaleColourEntries) {
    Placement p;
    LithComponent s = mud("sh");
    s.m_strBeddingType = QStringLiteral("stringers");
    s.m_strMajorRockTypePct.SetValue(15);
    s.m_RockColors.push_back(colourRow(102, 104, "red"));
    // The red row covers 102-104 of a stringer from 100 to 110. It gives "cold", and the part
    // without a colour row adds the default "gy".
    auto colours = CSymbolPlacement::CollectShaleColors(s, QStringLiteral("sh"));
    ASSERT_EQ(colours.size(), 2u);
    EXPECT_EQ(colours[0], QStringLiteral("cold"));
    EXPECT_EQ(colours[1], QStringLiteral("gy"));
    LithComponent whole = mud("ss");
    whole.m_strBeddingType = QStringLiteral("whole bed");
    // The vector takes a copy of the stringer as it is now. The black row added to s further down
    // does not reach these entries.
    std::vector<LithComponent> comps{whole, s};
    CSymbolPlacement sp;
    sp.m_pComponents = &comps;
    sp.m_pBed = &comps[0];
    sp.CollectEntries();
    ASSERT_EQ(sp.m_arrEntries.size(), 2u);
    for (const PlacementEntry& e : sp.m_arrEntries)
        EXPECT_EQ(e.m_nPercent, 15);
    EXPECT_EQ(sp.m_arrEntries[0].m_strName, QStringLiteral("sh cold"));
    EXPECT_EQ(sp.m_arrEntries[1].m_strName, QStringLiteral("sh gy"));
    // A colour row over the whole stringer: no added grey.
    s.m_RockColors.push_back(colourRow(100, 110, "blk"));
    colours = CSymbolPlacement::CollectShaleColors(s, QStringLiteral("sh"));
    ASSERT_EQ(colours.size(), 2u);
    EXPECT_EQ(colours[1], QStringLiteral("blk"));
    // A claystone keeps only grey.
    LithComponent c = mud("clyst");
    c.m_RockColors.push_back(colourRow(100, 110, "blk"));
    // Black in a claystone becomes "cold", where a shale keeps "blk". The row covers the whole
    // bed, so no grey is added and one colour is left.
    colours = CSymbolPlacement::CollectShaleColors(c, QStringLiteral("clyst"));
    ASSERT_EQ(colours.size(), 1u);
    EXPECT_EQ(colours[0], QStringLiteral("cold"));
}

// ---- sub-record holders ------------------------------------------------------------------

#include "layers/lithology/struct_classes.h"

// Checks the holders before a row is set, after one is set, and after a null is passed in. The two
// kinds read different rows through the same getters.
TEST(LithSubRecords, HoldersCopyTheirRow) {
    CStructLithGrainSize grain;
    CStructLithCarbonateTexture texture;
    CStructLithologyBoundary none;
    // A holder without a row can be asked safely: its status is a blank character and its texts
    // are empty.
    EXPECT_EQ(none.GetStatus(), ' ');
    EXPECT_TRUE(none.GetSizeFrom().isEmpty());
    EXPECT_EQ(grain.GetKindName(), QStringLiteral("Grain Size"));
    EXPECT_EQ(texture.GetKindName(), QStringLiteral("Carbonate Texture"));
    LithSubRow g(LithTable::GrainSize);
    g.m_cStatus = 'u';
    g.setSubTop(100);
    g.setSubBase(105.5);
    g.col("SIZE_FROM") = QStringLiteral("f");
    g.col("COARSENING_SEQ") = QStringLiteral("C");
    g.col("PREFIX_CMT") = QStringLiteral("v");
    grain.SetFrom(&g);
    g.col("SIZE_FROM") = QStringLiteral("changed"); // the holder keeps its own copy
    EXPECT_EQ(grain.GetStatus(), 'u');
    EXPECT_EQ(grain.GetSizeFrom(), QStringLiteral("f"));
    EXPECT_EQ(grain.GetCoarseningSeq(), QStringLiteral("C"));
    EXPECT_DOUBLE_EQ(grain.GetSubBaseDepth().GetValue(0), 105.5);
    EXPECT_EQ(grain.GetPrefixCmt(), QStringLiteral("v"));
    // A null pointer is ignored and does not empty the holder. The copy of the earlier row stays
    // readable.
    grain.SetFrom(nullptr);
    EXPECT_EQ(grain.GetSizeFrom(), QStringLiteral("f"));
    LithSubRow t(LithTable::CarbTexture);
    t.col("SIZE_TO") = QStringLiteral("pkst");
    t.m_bFlag = true;
    texture.SetFrom(&t);
    EXPECT_EQ(texture.GetSizeTo(), QStringLiteral("pkst"));
    // The prefix was not set in this row. A value that is missing comes back as an empty text, not
    // as an error.
    EXPECT_TRUE(texture.GetPrefixCmt().isEmpty());
    EXPECT_FALSE(texture.Row()->m_bFlag); // the matrix flag is not copied
}
