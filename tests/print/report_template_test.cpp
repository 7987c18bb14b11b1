// Report templates: the parser's messages and units, slots filled from a
// symbol list and written back, and panes drawn on an image.
#include "print/report_page.h"
#include "support/recording_ui.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// The file is opened without text mode, so line ends reach the parser exactly as the literals give
// them. The QFile closes as the function returns, which flushes the bytes before a caller opens
// the returned path.
QString writeFile(const QTemporaryDir& dir, const QString& name, const QByteArray& text) {
    const QString path = dir.filePath(name);
    QFile f(path);
    f.open(QIODevice::WriteOnly);
    f.write(text);
    return path;
}

// One template with its expected outcome. The error is compared as a whole, and just for failing
// cases, so the leading and trailing blanks in some messages are part of them. The name also
// becomes the name of the test and has to stay unique.
struct ParseCase {
    const char* name;
    QByteArray text;
    bool ok;
    QString error;
};

class TemplateParse : public ::testing::TestWithParam<ParseCase> {};

TEST_P(TemplateParse, MessagesCarryLineNumbers) {
    const ParseCase& c = GetParam();
    QTemporaryDir dir;
    CReportPage page;
    // The banner is on by default and would add a pane after those of the template.
    page.m_bBanner = false;
    const bool ok = page.ReadTemplate(writeFile(dir, "t.tpt", c.text), false);
    EXPECT_EQ(ok, c.ok) << c.name;
    if (!c.ok)
        EXPECT_EQ(page.m_strError, c.error) << c.name;
}

const QByteArray kLong = "BeginPane[0,0,10,10,s]\n/" + QByteArray(5998, 'x') + "\nBogus[1]\n";

INSTANTIATE_TEST_SUITE_P(
    Cases, TemplateParse,
    ::testing::Values(
        ParseCase{"empty", "", true, {}},
        ParseCase{"blank before bracket", "x\nBeginPane [0,0,1,1,s]\n", false,
                  "Line 2: BeginPane command not found."},
        ParseCase{"endpane without brackets", "BeginPane[0,0,1,1,s]\nEndPane\nBeginPane[0,0,1,1,s]\n", false,
                  "Line 3: Unrecognized command."},
        ParseCase{"mixed case", "beGINpane[0,0,1,1,S]\nDRAWLINE[1,0,0,5,5]\nendPANE[]\n", true, {}},
        ParseCase{"blank inside keyword", "BeginPane[0,0,1,1,s]\nDraw Line[1,0,0,5,5]\n", false,
                  "Line 2: Unrecognized command."},
        ParseCase{"two data groups", "BeginPane[0,0,1,1,s]\nDataGroup[well]\nDataGroup[mud]\n", false,
                  "Line 3: Only one DataGroup command per pane is allowed."},
        ParseCase{"two fonts", "BeginPane[0,0,1,1,s]\nFont[Arial]\nFont[Times]\n", false,
                  "Line 3: Only one Font command per pane is allowed."},
        ParseCase{"data before group", "BeginPane[0,0,1,1,s]\nDrawData[uwi,0,0,l,3,n]\n", false,
                  "Line 2: DataGroup command must come before DrawData."},
        ParseCase{"unknown group", "BeginPane[0,0,1,1,s]\nDataGroup[nothing]\nEndPane[]\n", true, {}},
        ParseCase{"mode m short", "BeginPane[0,0,1,1,m]\n", false, " Incorrect parameters."},
        ParseCase{"unknown mode", "BeginPane[0,0,1,1,q]\n", false, " Unrecognized column specification."},
        ParseCase{"empty parameter", "BeginPane[0,,1,1,s]\n", false, " Incorrect parameters."},
        ParseCase{"alignment word", "BeginPane[0,0,1,1,s]\nDrawText[a,1,1,right,3,n]\n", false,
                  " Unrecognized text alignment parameter."},
        ParseCase{"no alignment", "BeginPane[0,0,1,1,s]\nDrawText[a,1,1,,3,n]\n", false,
                  " Incorrect alignment parameters. -"},
        ParseCase{"empty style", "BeginPane[0,0,1,1,s]\nDrawText[a,1,1,l,3, ]\n", false,
                  " Incorrect font style parameters. "},
        ParseCase{"text with comma", "BeginPane[0,0,1,1,s]\nDrawText[a,b,1,l,3,n]\n", false,
                  " Incorrect x coord parameters. "},
        ParseCase{"no text", "BeginPane[0,0,1,1,s]\nDrawText[ ,1,1,l,3,n]\n", false,
                  " Incorrect text parameters. "},
        ParseCase{"y missing", "BeginPane[0,0,1,1,s]\nDrawText[a,1,y,l,3,n]\n", false,
                  " Incorrect y coord parameters."},
        ParseCase{"size", "BeginPane[0,0,1,1,s]\nDrawText[a,1,1,l,z,n]\n", false,
                  " Incorrect font size parameters. "},
        ParseCase{"long line split", kLong, false, "Line 4: Unrecognized command."},
        ParseCase{"comments and noise", "junk\nBeginPane[0,0,1,1,s]\n  / DrawQ[1]\n\nplain text\nEndPane[]\nBogus[\n",
                  true, {}}),
    [](const auto& info) {
        std::string n = info.param.name;
        // Test names may hold just letters, digits and underscores, so "mode m short" becomes
        // mode_m_short. The cast matters because isalnum is undefined for negative char values.
        for (char& ch : n)
            if (!isalnum(static_cast<unsigned char>(ch)))
                ch = '_';
        return n;
    });

TEST(TemplateParse, MissingFileNamesThePath) {
    CReportPage page;
    // A failed open is reported through the return value and m_strError, with the whole path and
    // no line number.
    EXPECT_FALSE(page.ReadTemplate(QStringLiteral("/nonexistent/x.tpt"), false));
    EXPECT_EQ(page.m_strError, QStringLiteral("/nonexistent/x.tpt can not be opened for processing."));
}

// One template is read twice, in print units (tenths of a millimetre) and in bitmap units (pixels
// at 96 per inch). The conversion happens while reading, so m_bBitmapUnits has to be set before
// ReadTemplate.
TEST(TemplateParse, UnitsCaseAndComments) {
    QTemporaryDir dir;
    const QString path = writeFile(dir, "u.tpt",
                                   "BeginPane[5,10,20,30,m,0,4]\n"
                                   "DrawText[comment1,12.7,10,R,3,bi]\n"
                                   "DrawText[Comment1,1,1,c,3,n]\n"
                                   "Font[Courier New]\n"
                                   "DrawText[after,1,1,l,3,u]\n"
                                   "FrameRndRect[3,0,0,10,10]\n"
                                   "DrawLine[1,0,0,10,10]\n"
                                   "DrawMetafile[x.wmf,12.7,1]\n"
                                   "EndPane[]\n");
    for (bool bitmap : {false, true}) {
        CReportPage page;
        page.m_bBitmapUnits = bitmap;
        page.m_strComment1 = QStringLiteral("first comment");
        ASSERT_TRUE(page.ReadTemplate(path, false)) << page.m_strError.toStdString();
        ASSERT_EQ(page.m_panes.size(), 2u); // the banner comes last
        const CRptPane& pane = *page.m_panes[0];
        // 20 mm becomes 200 tenths, or 20 * 96 / 25.4 = 75.6 cut to 75 pixels. The row step of 4
        // mm becomes 40, or 15.1 cut to 15.
        EXPECT_EQ(pane.m_pBeginPane->m_cx, bitmap ? 75 : 200);
        EXPECT_EQ(pane.m_pBeginPane->m_nRowStep, bitmap ? 15 : 40);
        // Font is not stored as a command, so the indexes below pass over it: the third DrawText
        // is 2 and the metafile is 5.
        ASSERT_EQ(pane.m_commands.size(), 6u);
        auto* t1 = dynamic_cast<CRptDrawText*>(pane.m_commands[0].get());
        EXPECT_EQ(t1->m_strText, QStringLiteral("first comment"));
        // The fraction is dropped before the conversion: 12 mm gives 120 or 45, where 12.7 mm
        // would have given 127 or 48.
        EXPECT_EQ(t1->m_x, bitmap ? 45 : 120); // 12.7 read as 12
        EXPECT_EQ(t1->m_strAlign, QStringLiteral("r"));
        EXPECT_EQ(t1->m_strStyle, QStringLiteral("bi"));
        EXPECT_EQ(t1->m_pFont, nullptr);
        // The placeholder is matched by case. The lower-case comment1 was replaced by the page's
        // comment, while this spelling stays as literal text.
        EXPECT_EQ(dynamic_cast<CRptDrawText*>(pane.m_commands[1].get())->m_strText, QStringLiteral("Comment1"));
        // A Font command applies to the texts after it. The first text stands before it and keeps
        // a null m_pFont, so null is a normal value there. The face name is stored in lower case.
        auto* t3 = dynamic_cast<CRptDrawText*>(pane.m_commands[2].get());
        ASSERT_NE(t3->m_pFont, nullptr);
        EXPECT_EQ(t3->m_pFont->m_strFace, QStringLiteral("courier new"));
        EXPECT_EQ(dynamic_cast<CRptFrameRndRect*>(pane.m_commands[3].get())->m_nPen, bitmap ? 0 : 3);
        // A metafile's position follows another rule than a text's: 12.7 mm keeps its fraction and
        // stays in tenths, 127, in both unit modes.
        EXPECT_EQ(dynamic_cast<CRptDrawWMF*>(pane.m_commands[5].get())->m_x, 127);
    }
}

TEST(TemplateParse, StripAndOffsetMovePanesInBitmapUnits) {
    QTemporaryDir dir;
    const QString path = writeFile(dir, "s.tpt", "BeginPane[10,10,5,5,s]\n");
    CReportPage page;
    page.m_bBanner = false;
    page.m_bBitmapUnits = true;
    page.m_nStrip = 2;
    // The strip height is in tenths and is cut to whole millimetres before it is multiplied: 2794
    // gives 279, and two strips give 558. With 279.4 the sum would be 571.8 mm and y would come
    // out as 2161 instead of 2158.
    page.m_rcStrip = kv::Rect(0, 0, 2000, 2794);
    page.m_nYOffset = 3;
    ASSERT_TRUE(page.ReadTemplate(path, false));
    // y = 10 + 2 * 279 + 3 mm
    EXPECT_EQ(page.m_panes[0]->m_pBeginPane->m_y, int(571 * 96 / 25.4));
    // Strip and offset move y alone; x is still 10 mm, 37.8 cut to 37.
    EXPECT_EQ(page.m_panes[0]->m_pBeginPane->m_x, 37);
}

TEST(TemplateParse, NoPanesLeavesTheBanner) {
    QTemporaryDir dir;
    CReportPage page;
    // A template without any command is not an error. The single pane checked below is the banner,
    // which m_bBanner adds by default.
    ASSERT_TRUE(page.ReadTemplate(writeFile(dir, "n.tpt", "nothing here\n"), false));
    ASSERT_EQ(page.m_panes.size(), 1u);
    EXPECT_EQ(page.m_panes[0]->m_pBeginPane->m_cx, 2000);
}

TEST(CommandText, ParametersAndWriteBack) {
    QString list = QStringLiteral(" 12.5, abc,,x]");
    int v = 0;
    // The parse functions take their parameter off the front of the list, so the order of these
    // calls matters.
    EXPECT_TRUE(CRptCommand::ParseInt(list, v));
    EXPECT_EQ(v, 12);
    // A parameter that fails is consumed as well: "abc" is gone after this call, and ParseText
    // meets the empty parameter behind it.
    EXPECT_FALSE(CRptCommand::ParseInt(list, v));
    QString t;
    EXPECT_FALSE(CRptCommand::ParseText(list, t)); // empty parameter
    EXPECT_EQ(CRptCommand::GetKeyword(QStringLiteral("DrawText [x]")), QStringLiteral("drawtext"));
    EXPECT_EQ(CRptCommand::GetKeyword(QStringLiteral("/ c")), QStringLiteral("/"));
    // An empty string counts as digits, so this check alone does not prove that a number is
    // present.
    EXPECT_TRUE(CRptCommand::IsDigits(QString()));
    QString l2;
    EXPECT_FALSE(CRptCommand::ExtractBrackets(QStringLiteral("X]1,2["), l2));
    QString second;
    EXPECT_TRUE(CRptCommand::ExtractBrackets(QStringLiteral("X[1,2] [def]"), l2, &second));
    // The first group keeps its closing bracket, which ends the last parameter of the list, while
    // the second group comes back without brackets.
    EXPECT_EQ(l2, QStringLiteral("1,2]"));
    EXPECT_EQ(second, QStringLiteral("def"));
    EXPECT_FALSE(CRptCommand::HasBalancedParentheses(QStringLiteral("(()")));

    // A slot writes itself back as a plain DrawText: the category and the index (lith, 2) are
    // dropped and the other parameters are kept. While the slot is free, its text is the default
    // from the second pair of brackets.
    CRptDrawDynamicText slot;
    slot.m_strLine = QStringLiteral("DrawDynamicText[lith, 2, 10, 20, r, 3, n][Default]");
    ASSERT_TRUE(slot.Parse(true));
    QString out;
    slot.WriteTo(out);
    EXPECT_EQ(out, QStringLiteral("DrawText[Default, 10, 20, r, 3, n]\n"));
    // Once m_bFree is false, the slot writes m_strText in place of the default.
    slot.m_bFree = false;
    slot.m_strText = QStringLiteral("Sandstone");
    out.clear();
    slot.WriteTo(out);
    EXPECT_EQ(out, QStringLiteral("DrawText[Sandstone, 10, 20, r, 3, n]\n"));
}

TEST(PrepareTemplate, FillsSlotsAndOverflow) {
    QTemporaryDir dir;
    kvtest::ScopedUi ui;
    // The question mark in SymbolDirectory stands for m_strHomeDir. A category has one text slot
    // and one metafile slot here, and one symbol fills both.
    const QString path = writeFile(dir, "legend.tpt",
                                   "SymbolDirectory[?\\symbol]\n"
                                   "BeginPane[0,0,100,100,s]\n"
                                   "DrawDynamicText[lithology,0,30,10,r,3,n]\n"
                                   "DrawDynamicMetafile[lithology,0,5,5]\n"
                                   "DrawDynamicText[overflow,1,30,20,r,3,n]\n"
                                   "DrawDynamicMetafile[overflow,1,5,15]\n"
                                   "DrawDynamicText[accessory,-1,30,30,r,3,n][none]\n"
                                   "EndPane[]\n");
    // Four lithology symbols compete for one lithology pair and one overflow pair. They are served
    // in list order: the first takes its own category's slots, the second goes to overflow, and
    // the last two find nothing free.
    std::vector<CSymbolDesc> symbols(4);
    symbols[0] = {QStringLiteral("lithology"), QStringLiteral("Sand, fine"), QStringLiteral("ss.wmf")};
    symbols[1] = {QStringLiteral("lithology"), QStringLiteral("Shale"), QStringLiteral("sh.wmf")};
    symbols[2] = {QStringLiteral("lithology"), QStringLiteral("Coal"), QStringLiteral("co.wmf")};
    symbols[3].m_strCategory = QStringLiteral("lithology");
    symbols[3].m_strName = QStringLiteral("Reef");
    symbols[3].m_strLegendLabel = QStringLiteral("R1");
    symbols[3].m_nFaciesColour = 255;
    symbols[3].m_nPatternColour = 0;
    symbols[3].m_nPatternType = 4;
    CReportPage page;
    page.m_bBanner = false;
    page.m_strHomeDir = dir.path();
    // The call succeeds even though two symbols found no slot. A caller learns which ones are left
    // from m_bPrinted.
    ASSERT_TRUE(page.PrepareTemplate(path, &symbols)) << page.m_strError.toStdString();
    EXPECT_EQ(symbols[0].m_bPrinted, 1);
    EXPECT_EQ(symbols[1].m_bPrinted, 1); // into the overflow slot
    EXPECT_EQ(symbols[2].m_bPrinted, 0); // no free slot left
    EXPECT_EQ(symbols[3].m_bPrinted, 0);
    ASSERT_EQ(page.m_panes.size(), 1u);
    QStringList texts;
    QStringList files;
    // Commands keep the order of the template, so the expected lists follow the slots. The
    // accessory slot got no symbol and yields its default "none".
    for (auto& c : page.m_panes[0]->m_commands) {
        if (auto* t = dynamic_cast<CRptDrawText*>(c.get()))
            texts << t->m_strText;
        if (auto* w = dynamic_cast<CRptDrawWMF*>(c.get()))
            files << w->m_strFile;
    }
    // The comma of the description cannot split the parameter.
    EXPECT_EQ(texts, (QStringList{QStringLiteral("Sand\u201A fine"), QStringLiteral("Shale"), QStringLiteral("none")}));
    // The paths are lower-cased while the template is read and keep their backslashes. The
    // metafiles do not exist here; reading a template does not need them.
    EXPECT_EQ(files, (QStringList{dir.path().toLower() + QStringLiteral("\\symbol\\ss.wmf"),
                                  dir.path().toLower() + QStringLiteral("\\symbol\\sh.wmf")}));
    // The temporary template is gone.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("legend.tpt")});
}

TEST(PrepareTemplate, FaciesEntryWritesAFaciesBox) {
    QTemporaryDir dir;
    // There is no EndPane in this template; the end of the file is enough to complete the pane.
    const QString path = writeFile(dir, "f.tpt",
                                   "BeginPane[0,0,100,100,s]\n"
                                   "DrawDynamicText[overflow,0,30,10,r,3,n]\n"
                                   "DrawDynamicMetafile[overflow,0,5,5]\n");
    std::vector<CSymbolDesc> symbols(1);
    symbols[0].m_strCategory = QStringLiteral("facies");
    symbols[0].m_strName = QStringLiteral("Reef");
    symbols[0].m_strLegendLabel = QStringLiteral("R1");
    symbols[0].m_nFaciesColour = 255;
    symbols[0].m_nPatternColour = 0;
    symbols[0].m_nPatternType = 4;
    CReportPage page;
    page.m_bBanner = false;
    ASSERT_TRUE(page.PrepareTemplate(path, &symbols));
    auto& cmds = page.m_panes[0]->m_commands;
    ASSERT_EQ(cmds.size(), 2u);
    // The text joins the symbol's name with its legend label in parentheses.
    EXPECT_EQ(dynamic_cast<CRptDrawText*>(cmds[0].get())->m_strText, QStringLiteral("Reef ( R1 )"));
    auto* box = dynamic_cast<CRptDrawWMF*>(cmds[1].get());
    EXPECT_EQ(box->m_strFile, QStringLiteral("facies\\facies"));
    // The second bracket group carries the look of the box: facies colour 255, pattern colour 0
    // and pattern type 4, as set above. In a colour value the low byte is red, so 255 is pure red.
    EXPECT_TRUE(box->m_strLine.endsWith(QStringLiteral("[$255,0,4,0]")));
    // Drawn: a red box with a black outline.
    QImage img = kv::makeImage(400, 400, 96);
    kv::DC dc(&img);
    page.m_bBitmapUnits = false;
    page.LayoutPanes(dc);
    int red = 0;
    for (int y = 0; y < 400; ++y)
        for (int x = 0; x < 400; ++x)
            red += img.pixel(x, y) == qRgb(255, 0, 0);
    // Just pure red pixels are counted, and the low bound leaves room for the outline and the
    // pattern.
    EXPECT_GT(red, 50);
}

TEST(PrepareTemplate, EmptyListReadsAsIs) {
    QTemporaryDir dir;
    const QString path = writeFile(dir, "e.tpt", "BeginPane[0,0,1,1,s]\nDrawDynamicText[x,0,1,1,r,3,n][d]\n");
    std::vector<CSymbolDesc> none;
    CReportPage a, b;
    // With no symbols the slots are not filled with their defaults either: the "d" is not written,
    // unlike the "none" of an unfilled slot when there are symbols to place.
    ASSERT_TRUE(a.PrepareTemplate(path, &none));
    ASSERT_TRUE(b.ReadTemplate(path, false));
    EXPECT_EQ(a.m_panes.size(), b.m_panes.size());
    EXPECT_EQ(a.m_panes[0]->m_commands.size(), 0u); // slots are skipped when read
}

TEST(ReportDraw, PanesLandAtTheirPositions) {
    QTemporaryDir dir;
    const QString path = writeFile(dir, "d.tpt",
                                   "BeginPane[10,20,50,30,s]\n"
                                   "FrameRect[3,0,0,50,30]\n"
                                   "DrawText[HEADER,25,5,c,5,b]\n"
                                   "EndPane[]\n");
    CReportPage page;
    page.m_bBanner = false;
    // This has to come before ReadTemplate, which converts the coordinates as it reads them.
    page.m_bBitmapUnits = true;
    ASSERT_TRUE(page.ReadTemplate(path, false));
    QImage img = kv::makeImage(400, 400, 96);
    kv::DC dc(&img);
    page.LayoutPanes(dc);
    // 10 mm = 37 px, 20 mm = 75 px, the frame's right and bottom edges outside.
    EXPECT_EQ(page.m_rcExtent.right, 37 + 188);
    EXPECT_EQ(page.m_rcExtent.bottom, 75 + 113);
    EXPECT_EQ(img.pixel(37, 100), qRgb(0, 0, 0));
    EXPECT_EQ(img.pixel(36, 100), qRgb(255, 255, 255));
    int dark = 0; // the text sits near the top centre
    // The text is centred 25 mm into the pane, at about x = 37 + 94 = 131, and starts 5 mm down,
    // at about y = 93. The window lies inside the frame, so the frame's own pixels are not
    // counted.
    for (int y = 80; y < 110; ++y)
        for (int x = 100; x < 160; ++x)
            dark += qGray(img.pixel(x, y)) < 128;
    EXPECT_GT(dark, 20);
}

TEST(ReportDraw, PrintUnitsDrawOnAPrinterScale) {
    QTemporaryDir dir;
    const QString path = writeFile(dir, "p.tpt", "BeginPane[10,10,20,20,s]\nDrawLine[2,0,0,20,0]\nEndPane[]\n");
    CReportPage page;
    page.m_bBanner = false;
    ASSERT_TRUE(page.ReadTemplate(path, false));
    QImage img = kv::makeImage(600, 600, 300);
    kv::DC dc(&img);
    page.LayoutPanes(dc);
    // 10 mm at 300 dpi is 118 px.
    EXPECT_NEAR(page.m_panes[0]->m_rcDevice.left, 118, 1);
    EXPECT_NEAR(page.m_panes[0]->m_rcDevice.top, 118, 1);
    // Drawing in print units must leave the context in text mode, or later drawing in pixels would
    // be scaled.
    EXPECT_EQ(dc.mapMode(), kv::mm::Text);
    // The line of 20 mm runs from about x = 118 to 354, so x = 150 lies well inside it.
    EXPECT_LT(qGray(img.pixel(150, 118)), 128);
}

TEST(ReportDraw, PanesLeftAndAboveKeepTheExtentAtZero) {
    QTemporaryDir dir;
    CReportPage page;
    page.m_bBanner = false;
    page.m_bBitmapUnits = true;
    // The pane ends 40 mm left of and above the origin. Its right edge would be -188 + 37 = -151,
    // but the extent starts at zero and does not go below it.
    ASSERT_TRUE(page.ReadTemplate(writeFile(dir, "n.tpt", "BeginPane[-50,-50,10,10,s]\n"), false));
    QImage img = kv::makeImage(100, 100, 96);
    kv::DC dc(&img);
    page.LayoutPanes(dc);
    EXPECT_EQ(page.m_rcExtent.right, 0);
    EXPECT_EQ(page.m_rcExtent.bottom, 0);
}

} // namespace
