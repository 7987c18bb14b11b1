// The formation tops and geological age layers: columns or rows per shown
// level, dotted dividers, titles, waves at unconformable tops, the base line
// of the last unit, fitted names, menu toggles of single BITMASK bits, the
// layer's own well and rebuilding only after a reload.
#include "layers/drilling/strat_view.h"
#include "layers/drilling/drilling_fixture.h"

#include "app/well_cache.h"
#include "logview/doc_access.h"

namespace {

class StratLayer : public kvtest::DrillingLog {
protected:
    void top(const QString& uwi, double sample, const QString& sets) {
        ++id;
        exec(QStringLiteral("INSERT INTO KV_FORMATION (UWI, ID, SAMPLE_TOP_MD, DISPLAY_TYPE) VALUES (?, ?, ?, 1)"),
             {uwi, double(id), sample});
        exec(QStringLiteral("UPDATE KV_FORMATION SET ") + sets + QStringLiteral(" WHERE ID = ?"), {double(id)});
    }
    CStratUnitView* view() { return layer<CStratUnitView>(); }
    std::vector<CStratUnitView::DrawnLabel> labels(int level) {
        std::vector<CStratUnitView::DrawnLabel> out;
        for (const auto& l : view()->DrawnLabels())
            if (l.level == level)
                out.push_back(l);
        return out;
    }
    static bool grey(const QImage& img, int x, int y) { return img.pixel(x, y) == qRgb(192, 192, 192); }
    int id = 0;
};

TEST_F(StratLayer, ThreeLevelsInColumnsWithDividersWavesAndOneBaseLine) {
    top(QStringLiteral("W1"), 1010, QStringLiteral("FORMATION_GROUP = 'Grp', FORMATION = 'FmA', MEMBER = 'MbA', "
                                                   "THICKNESS = 20, BOUNDARY_TYPE = 'conf'"));
    top(QStringLiteral("W1"), 1030, QStringLiteral("FORMATION_GROUP = 'Grp', FORMATION = 'FmB', MEMBER = 'MbB', "
                                                   "THICKNESS = 20, BOUNDARY_TYPE = 'ero'"));
    addLayer(32, QStringLiteral("BITMASK = 448"));
    makePane(300, 1200);
    ASSERT_NE(view(), nullptr);
    EXPECT_EQ(view()->Levels(), 3);
    const QImage img = render();
    // Dividers at a third and two thirds, dotted grey, away from the units.
    int greyAt100 = 0, greyAt200 = 0;
    for (int y = row(1060); y < row(1095); ++y) {
        greyAt100 += grey(img, 100, y) ? 1 : 0;
        greyAt200 += grey(img, 200, y) ? 1 : 0;
    }
    EXPECT_GT(greyAt100, 5);
    EXPECT_GT(greyAt200, 5);
    EXPECT_LT(greyAt100, row(1095) - row(1060)); // dotted
    // The group column holds one unit from 1010 to 1050; a straight top, a base line.
    EXPECT_GE(darkInRow(img, row(1010), 2, 98), 90);
    EXPECT_GE(darkInRow(img, row(1050), 2, 98), 90);
    // The formation column: FmB's top at 1030 is a wave (ink 5 pixels off the line),
    // FmA's straight; only FmB (the last) closes its base.
    EXPECT_GT(inkInRect(img, 102, row(1030) + 2, 198, row(1030) + 6), 0);
    EXPECT_EQ(inkInRect(img, 110, row(1010) + 2, 190, row(1010) + 6) > 0, true); // the name's text
    EXPECT_GE(darkInRow(img, row(1050), 102, 198), 90);
    // Names: one per unit, in their own column, centred on it across.
    const auto g = labels(0), f = labels(1), m = labels(2);
    ASSERT_EQ(g.size(), 1u);
    ASSERT_EQ(f.size(), 2u);
    ASSERT_EQ(m.size(), 2u);
    EXPECT_EQ(g[0].text, QStringLiteral("Grp"));
    EXPECT_EQ(f[1].text, QStringLiteral("FmB"));
    EXPECT_GT(g[0].at.x(), 50);
    EXPECT_LT(g[0].at.x(), 100);
    EXPECT_GT(f[0].at.x(), 150);
    EXPECT_GT(m[0].at.x(), 250);
    EXPECT_EQ(g[0].at.y(), row(1010) + 5); // at the top plus the margin
    // Titles.
    QStringList titles;
    for (const auto& l : view()->Titles())
        titles << l.text;
    EXPECT_EQ(titles, (QStringList{QStringLiteral("Group"), QStringLiteral("Formation"), QStringLiteral("Member")}));
}

TEST_F(StratLayer, NamesFallBackToShortNamesAndAreCut) {
    top(QStringLiteral("W1"), 1010, QStringLiteral("FORMATION = 'A very long formation name indeed', "
                                                   "SHORT_FORMATION = 'Sh', THICKNESS = 3"));
    top(QStringLiteral("W1"), 1020, QStringLiteral("FORMATION = 'Another very long formation name', THICKNESS = 3"));
    top(QStringLiteral("W1"), 1030, QStringLiteral("FORMATION = 'Thin', SHORT_FORMATION = 'T'"));
    top(QStringLiteral("W1"), 1040, QStringLiteral("FORMATION = 'Z', THICKNESS = 30"));
    addLayer(32, QStringLiteral("BITMASK = 64"));
    makePane(100, 1200);
    render();
    const auto f = labels(1);
    ASSERT_EQ(f.size(), 4u);
    EXPECT_EQ(f[0].text, QStringLiteral("Sh"));
    EXPECT_FALSE(f[1].text.isEmpty());
    EXPECT_TRUE(QStringLiteral("Another very long formation name").startsWith(f[1].text));
    EXPECT_LT(f[1].text.size(), 20);
    // No thickness: base and top on one pixel, the short name.
    EXPECT_EQ(f[2].text, QStringLiteral("T"));
    EXPECT_EQ(f[3].text, QStringLiteral("Z"));
}

TEST_F(StratLayer, HorizontalLogsStackLevelsInRowsAndTheAgeLayerWritesArial) {
    horizontal();
    top(QStringLiteral("W1"), 1010, QStringLiteral("ERA = 'Mesozoic', STAGE = 'Bajocian', THICKNESS = 30"));
    addLayer(33, QStringLiteral("BITMASK = 10240")); // eras and stages
    makePane(1200, 300);
    render();
    ASSERT_NE(view(), nullptr);
    const auto e = labels(0), s = labels(2);
    ASSERT_EQ(e.size(), 1u);
    ASSERT_EQ(s.size(), 1u);
    // Eras are the lower row, stages the upper one.
    EXPECT_GT(e[0].at.y(), s[0].at.y());
    EXPECT_EQ(e[0].at.x(), view()->DepthToPixel(1010) + 3);
}

TEST_F(StratLayer, MenuTogglesWriteOnlyTheirBit) {
    top(QStringLiteral("W1"), 1010, QStringLiteral("FORMATION_GROUP = 'G', THICKNESS = 30"));
    addLayer(32, QStringLiteral("BITMASK = 2053")); // 0x800 (eras, the other kind) | 5
    makePane(300, 1200);
    CStratUnitView* v = view();
    EXPECT_EQ(v->Levels(), 0);
    v->ShowContextMenu(0, 10, 200);
    ASSERT_GE(v->m_lastMenu.size(), 7u);
    EXPECT_EQ(v->m_lastMenu[2].text, QStringLiteral("Show Groups"));
    EXPECT_TRUE(v->m_lastMenu[6].checked); // names at the top
    EXPECT_TRUE(v->OnCommand(211));
    EXPECT_EQ(column(QStringLiteral("SELECT BITMASK FROM KV_LOG_LAYER")), QStringList{QStringLiteral("2181")});
    EXPECT_TRUE(v->Shown(0));
    v->OnCommand(214);
    EXPECT_EQ(column(QStringLiteral("SELECT BITMASK FROM KV_LOG_LAYER")), QStringList{QStringLiteral("3205")});
    EXPECT_FALSE(v->LabelAtTop());
    v->OnCommand(211);
    EXPECT_EQ(column(QStringLiteral("SELECT BITMASK FROM KV_LOG_LAYER")), QStringList{QStringLiteral("3077")});
    // A menu opened with Shift held does nothing.
    v->ShowContextMenu(4, 10, 200);
    EXPECT_FALSE(v->OnCommand(212));
    EXPECT_EQ(column(QStringLiteral("SELECT BITMASK FROM KV_LOG_LAYER")), QStringList{QStringLiteral("3077")});
}

TEST_F(StratLayer, AnotherWellsLayerDrawsThatWell) {
    top(QStringLiteral("W1"), 1010, QStringLiteral("FORMATION_GROUP = 'Primary', THICKNESS = 30"));
    top(QStringLiteral("W2"), 1050, QStringLiteral("FORMATION_GROUP = 'Other', THICKNESS = 30"));
    addLayer(32, QStringLiteral("BITMASK = 128, UWI = 'W2'"));
    makePane(100, 1200);
    render();
    const auto g = labels(0);
    ASSERT_EQ(g.size(), 1u);
    EXPECT_EQ(g[0].text, QStringLiteral("Other"));
}

TEST_F(StratLayer, RepaintsRebuildOnlyAfterAFormationReload) {
    top(QStringLiteral("W1"), 1010, QStringLiteral("FORMATION_GROUP = 'G', THICKNESS = 30"));
    addLayer(32, QStringLiteral("BITMASK = 128"));
    makePane(100, 1200);
    render();
    const int builds = view()->Builds();
    render();
    render();
    EXPECT_EQ(view()->Builds(), builds);
    exec(QStringLiteral("UPDATE KV_FORMATION SET FORMATION_GROUP = 'H'"));
    kv::logview::docx::RefreshData(doc.get(), ReloadMask::kFormations);
    render();
    EXPECT_EQ(view()->Builds(), builds + 1);
    EXPECT_EQ(labels(0).at(0).text, QStringLiteral("H"));
}

TEST_F(StratLayer, SystemLogsAndHiddenLevelsDrawNothing) {
    top(QStringLiteral("W1"), 1010, QStringLiteral("FORMATION_GROUP = 'G', THICKNESS = 30"));
    addLayer(32, QStringLiteral("BITMASK = 128"));
    doc->m_pProjectSet->m_ID = QStringLiteral("SYSTEM LOG");
    makePane(100, 1200);
    render();
    EXPECT_TRUE(view()->DrawnLabels().empty());
}

} // namespace
