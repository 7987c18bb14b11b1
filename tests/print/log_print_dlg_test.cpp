// The Print Log dialog's values: settings saved and read back, template
// names per paper, the first section per choice and the rules between its
// choices.
#include "platform/profile.h"
#include "print/log_print_dlg.h"
#include "support/recording_ui.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Each test works on a profile file in its own temporary directory. The path is set before the
// test body and reset in TearDown while the directory still exists, so settings saved by one test
// cannot reach the next.
class PrintLogDlg : public ::testing::Test {
protected:
    QTemporaryDir dir;
    kvtest::ScopedUi ui;
    void SetUp() override { kv::setProfilePath(dir.filePath("KORVELAN32.INI")); }
    void TearDown() override { kv::setProfilePath(QString()); }
};

TEST_F(PrintLogDlg, SettingsRoundTrip) {
    CExtLogPrintDlg a;
    a.m_coreIds = {QStringLiteral("C1"), QStringLiteral("C2"), QStringLiteral("C3")};
    a.m_dTodayTop = 1200;
    // The third decimal matters: the line text shows depths to two decimals, so getting 1300.456
    // back proves that the number itself was stored.
    a.m_dTodayBase = 1300.456;
    a.m_strPaper = QStringLiteral("legal landscape");
    a.CheckTitle(3);
    a.CheckLegend(true);
    a.m_strComment1 = QStringLiteral("Remark\nwith a break");
    // The pick comes after the depths are set, because the section lines are built from them. The
    // profile then keeps the bare name "Today Section" without its depths.
    a.PickSection(a.SectionLines()[2]);
    a.m_strLogScale = QStringLiteral("480 ");
    a.m_selectedCores = {0, 2};
    a.m_dPageMargin = 0.25;
    a.m_nColorOption = 2;
    a.m_bViews[2] = true;
    a.SaveSettings();
    EXPECT_EQ(kv::profile().readString(QStringLiteral("Quillane Print Settings"), QStringLiteral("Print Section")),
              QStringLiteral("Today Section"));

    CExtLogPrintDlg b;
    b.m_coreIds = a.m_coreIds;
    b.m_dTodayTop = 1;
    b.m_dTodayBase = 2; // other depths: the stored line is found by its name
    b.LoadSettings();
    EXPECT_EQ(b.m_strPaper, QStringLiteral("legal landscape"));
    EXPECT_TRUE(b.m_bBoreHoleTitle);
    EXPECT_FALSE(b.m_bTitlePage);
    EXPECT_TRUE(b.m_bDynamicLegend);
    EXPECT_FALSE(b.m_bLegend);
    // The line break is dropped, not turned into a space, so the two words around it run together.
    EXPECT_EQ(b.m_strComment1, QStringLiteral("Remarkwith a break"));
    // The text is rebuilt from this dialog's own depths, 1 and 2, while the interval end stays at
    // the saved 1300.456.
    EXPECT_EQ(b.m_strPrintSection, QStringLiteral("Today Section (1.00 to 2.00)"));
    EXPECT_DOUBLE_EQ(b.m_dIntervalTo, 1300.456);
    EXPECT_EQ(b.m_strLogScale, QStringLiteral("480 "));
    EXPECT_EQ(b.m_selectedCores, (QList<int>{0, 2}));
    EXPECT_DOUBLE_EQ(b.m_dPageMargin, 0.25);
    EXPECT_EQ(b.m_nColorOption, 2);
    EXPECT_TRUE(b.m_bViews[2]);

    // A stored core line past the list is ignored.
    CExtLogPrintDlg c;
    // The saved selection is {0, 2}. With one core in the list index 0 still fits and index 2 does
    // not.
    c.m_coreIds = {QStringLiteral("C1")};
    c.LoadSettings();
    EXPECT_EQ(c.m_selectedCores, (QList<int>{0}));
}

TEST_F(PrintLogDlg, TemplatesAndFirstSection) {
    struct Case {
        const char* paper;
        bool logo, dynamic;
        const char *header, *legend1, *overflow, *footer;
    };
    // The name endings follow the paper: ltp, tabl and lgp here. A4 has no templates of its own in
    // this table and gets the letter portrait names.
    const Case cases[] = {
        {"letter portrait", false, false, "headltp.tpt", "legltp1.tpt", "overflowltp.tpt", "footltp.tpt"},
        {"tabloid landscape", true, true, "headltabl.tpt", "dynlegtabl1.tpt", "overflowtabl.tpt", "foottabl.tpt"},
        {"legal portrait", false, true, "headlgp.tpt", "dynleglgp1.tpt", "overflowlgp.tpt", "footlgp.tpt"},
        {"A4", false, false, "headltp.tpt", "legltp1.tpt", "overflowltp.tpt", "footltp.tpt"},
    };
    for (const Case& c : cases) {
        CExtLogPrintDlg d;
        d.m_strPaper = QString::fromLatin1(c.paper);
        d.m_bLogo = c.logo; // no logo file: the logo header name, no temp.tpt
        d.m_bDynamicLegend = c.dynamic;
        CLogPrintOptions o;
        ASSERT_TRUE(d.Build(o));
        EXPECT_EQ(o.m_strHeaderTemplate, QString::fromLatin1(c.header)) << c.paper;
        EXPECT_EQ(o.m_strLegendTemplate1, QString::fromLatin1(c.legend1)) << c.paper;
        EXPECT_EQ(o.m_strOverflowTemplate, QString::fromLatin1(c.overflow)) << c.paper;
        EXPECT_EQ(o.m_strTopsTemplate, QString::fromLatin1(c.footer)) << c.paper;
        EXPECT_FALSE(o.m_bPrintLogo);
    }
    struct First {
        void (*set)(CExtLogPrintDlg&);
        int section;
    };
    // Lower sections win: a title page gives 1 although the default dialog also has a log section
    // chosen, which alone gives 3. The cases for 4, 5 and 0 therefore set the section to "None"
    // first.
    const First firsts[] = {
        {[](CExtLogPrintDlg& d) { d.CheckTitle(1); }, 1},
        {[](CExtLogPrintDlg& d) { d.m_bLocationMap = true; }, 1},
        {[](CExtLogPrintDlg& d) { d.CheckLegend(true); }, 2},
        {[](CExtLogPrintDlg& d) { d.m_bViews[4] = true; d.m_strHomeDir.clear(); }, 2},
        {[](CExtLogPrintDlg&) {}, 3},
        {[](CExtLogPrintDlg& d) { d.m_strPrintSection = QStringLiteral("None"); d.m_selectedCores = {0}; }, 4},
        {[](CExtLogPrintDlg& d) { d.m_strPrintSection = QStringLiteral("None"); d.m_bFormationTops = true; }, 5},
        {[](CExtLogPrintDlg& d) { d.m_strPrintSection = QStringLiteral("None"); }, 0},
    };
    for (const First& f : firsts) {
        CExtLogPrintDlg d;
        // One core must be listed so that the selection {0} in the core case points at something.
        d.m_coreIds = {QStringLiteral("C1")};
        f.set(d);
        CLogPrintOptions o;
        ASSERT_TRUE(d.Build(o));
        EXPECT_EQ(o.m_nSection, f.section);
    }
}

TEST_F(PrintLogDlg, RulesBetweenChoices) {
    CExtLogPrintDlg d;
    d.CheckTitle(0);
    // The second choice replaces the first, as the title pages exclude each other. The two kinds
    // of legend below do the same.
    d.CheckTitle(2);
    EXPECT_FALSE(d.m_bTitlePage);
    EXPECT_TRUE(d.m_bCoreTitle2);
    d.CheckLegend(false);
    EXPECT_TRUE(d.m_bLegend);
    EXPECT_FALSE(d.m_bDynamicLegend);
    d.m_dLithTop = 100.456;
    d.m_dLithBase = 200.444;
    // Picking this line rounds the depth to two decimals, 100.456 to 100.46.
    d.PickSection(d.SectionLines()[4]);
    EXPECT_DOUBLE_EQ(d.m_dIntervalFrom, 100.46);
    // Scales are held as the number followed by one space. The leading blank goes and a trailing
    // one is added, the form ScaleRatio is given below.
    EXPECT_EQ(CExtLogPrintDlg::NormaliseScale(QStringLiteral(" 240")), QStringLiteral("240 "));
    EXPECT_EQ(d.ScaleRatio(QStringLiteral("240 ")), 240);
    QString why;
    d.m_strLogScale = QStringLiteral("abc");
    EXPECT_FALSE(d.Validate(&why));
    // The scale is made valid again before the margin is tried, so the next refusal can only come
    // from the margin of 1.5.
    d.m_strLogScale = QStringLiteral("240 ");
    d.m_dPageMargin = 1.5;
    EXPECT_FALSE(d.Validate(&why));
    d.m_dPageMargin = 0.5;
    EXPECT_TRUE(d.Validate(&why));

    // Imperial: inches per 100 ft.
    CExtLogPrintDlg imperial;
    imperial.m_strUnits = QStringLiteral("I");
    EXPECT_EQ(imperial.ScaleList().first(), QStringLiteral("0.25 "));
    // 100 ft are 1200 inches, and 1200 / 5 gives the ratio 240.
    EXPECT_EQ(imperial.ScaleRatio(QStringLiteral("5 ")), 240);

    // Horizontal log: core title pages cleared, selected cores give no core pages.
    CExtLogPrintDlg h;
    h.m_coreIds = {QStringLiteral("C1")};
    // The core is both listed and selected, so only the switch to a horizontal log can account for
    // the core pages being off. It has to come after CheckTitle(1) to have a title page to clear.
    h.m_selectedCores = {0};
    h.CheckTitle(1);
    h.OnHorizontalLog();
    CLogPrintOptions o;
    ASSERT_TRUE(h.Build(o));
    EXPECT_FALSE(o.m_bCoreTitlePage);
    EXPECT_FALSE(o.m_bPrintCores);
    EXPECT_EQ(o.m_chCoreState, 'u');
}

} // namespace
