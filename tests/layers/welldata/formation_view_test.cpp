// The formation layer: label alignments, TVD and subsea lines, top lines with
// wavy boundaries and depth texts, alignment commands on the layer's own well,
// Ctrl-dragging labels by thirds, the SYSTEM template log.
#include "layers/welldata/formation_view.h"
#include "layers/welldata/welldata_fixture.h"

#include "data/welldata_buffers.h"
#include "layers/welldata/welldata_forms.h"
#include "logview/layer_fonts.h"

namespace {

using kvtest::WellDataLog;

class FormationLayer : public WellDataLog {
protected:
    void addTop(const QString& uwi, int id, double sampleMd, const QString& name, const QString& align,
                const QString& more = {}) {
        exec(QStringLiteral("INSERT INTO KV_FORMATION (UWI, ID, FORMATION, SAMPLE_TOP_MD, ALIGNMENT) VALUES (?, ?, ?, ?, ?)"),
             {uwi, double(id), name, sampleMd, align.isEmpty() ? QVariant() : QVariant(align)});
        if (!more.isEmpty())
            exec(QStringLiteral("UPDATE KV_FORMATION SET ") + more + QStringLiteral(" WHERE UWI = ? AND ID = ?"),
                 {uwi, double(id)});
    }
    CFormationView* view() { return layer<CFormationView>(); }
    kv::Rect labelOf(int i) { return view()->Buffer()->RowAt(i)->m_rcLabel; }
};

TEST_F(FormationLayer, LabelsFollowTheirAlignmentAndPosX) {
    addTop(QStringLiteral("W1"), 1, 1010, QStringLiteral("Alpha"), QStringLiteral("l"));
    addTop(QStringLiteral("W1"), 2, 1030, QStringLiteral("Beta"), QStringLiteral("c"));
    addTop(QStringLiteral("W1"), 3, 1050, QStringLiteral("Gamma"), QStringLiteral("r"));
    addTop(QStringLiteral("W1"), 4, 1070, QStringLiteral("Delta"), QStringLiteral("l"), QStringLiteral("POSX = 0.5"));
    addTop(QStringLiteral("W1"), 5, 1080, QStringLiteral("Hidden"), QStringLiteral("D"));
    addTop(QStringLiteral("W1"), 6, 1085, QStringLiteral("Unset"), QString());
    addLayer(23);
    makePane(200, 1200);
    ASSERT_NE(view(), nullptr);
    for (int dpi : {96, 300}) {
        render(dpi);
        const kv::Rect a = labelOf(0), b = labelOf(1), c = labelOf(2), d = labelOf(3);
        // A small margin, the same at both borders.
        const int margin = a.left;
        EXPECT_GE(margin, dpi / 24) << dpi;
        EXPECT_EQ(a.top, row(1010, dpi) - (a.height() / 2)) << dpi; // one line: anchor row +- height
        EXPECT_NEAR((b.left + b.right) / 2.0, 100, 1) << dpi;
        EXPECT_EQ(c.right, 200 - margin) << dpi;
        // POSX 0.5 inch; at 300 dpi the name would pass the track's edge and is moved inside.
        if (dpi == 96)
            EXPECT_EQ(d.left, dpi / 2);
        else
            EXPECT_EQ(d.right, 200 - margin);
        EXPECT_TRUE(labelOf(4).isEmpty());
        EXPECT_TRUE(labelOf(5).isEmpty());
    }
}

// A long name placed near an edge stays whole inside the track.
TEST_F(FormationLayer, ALongNameIsMovedInsideTheTrack) {
    addTop(QStringLiteral("W1"), 1, 1010, QStringLiteral("Second White Specks"), QStringLiteral("l"),
           QStringLiteral("POSX = 1.0"));
    addTop(QStringLiteral("W1"), 2, 1030, QStringLiteral("Second White Specks"), QStringLiteral("c"),
           QStringLiteral("POSX = 0.05"));
    addLayer(23);
    makePane(150, 1200);
    ASSERT_NE(view(), nullptr);
    render(96);
    for (int i : {0, 1}) {
        const kv::Rect r = labelOf(i);
        EXPECT_GE(r.left, 1) << i;
        EXPECT_LE(r.right, 149) << i;
        EXPECT_GT(r.width(), 60) << i;
    }
}

// A name at either side of the track leaves white between its letters and the
// track's borders, on the screen and on paper.
TEST_F(FormationLayer, NamesKeepClearOfTheTrackBorders) {
    addTop(QStringLiteral("W1"), 1, 1010, QStringLiteral("Mannville"), QStringLiteral("l"));
    addTop(QStringLiteral("W1"), 2, 1040, QStringLiteral("Mannville"), QStringLiteral("r"));
    addLayer(23);
    makePane(400, 1200);
    ASSERT_NE(view(), nullptr);
    for (int dpi : {96, 300}) {
        const QImage img = render(dpi);
        const int clear = dpi / 24 - 1;
        for (int i : {0, 1}) {
            const kv::Rect r = labelOf(i);
            ASSERT_GT(inkInRect(img, r.left, r.top, r.right, r.bottom), 0) << dpi << ' ' << i;
            EXPECT_EQ(inkInRect(img, 0, r.top, clear + 1, r.bottom), 0) << dpi << ' ' << i;
            EXPECT_EQ(inkInRect(img, img.width() - 1 - clear, r.top, img.width(), r.bottom), 0) << dpi << ' ' << i;
        }
    }
}

TEST_F(FormationLayer, TvdAndSubseaLinesNeedTvdAndKb) {
    exec(QStringLiteral("INSERT INTO KV_WELL (UWI, KB_ELEV) VALUES ('W1', 250)"));
    addTop(QStringLiteral("W1"), 1, 1010, QStringLiteral("NoTvd"), QStringLiteral("l"));
    addTop(QStringLiteral("W1"), 2, 1040, QStringLiteral("Tvd"), QStringLiteral("l"), QStringLiteral("SAMPLE_TOP_TVD = 990"));
    addTop(QStringLiteral("W2"), 1, 1010, QStringLiteral("NoKb"), QStringLiteral("l"), QStringLiteral("SAMPLE_TOP_TVD = 990"));
    addLayer(23);
    addLayer(23, QStringLiteral("UWI = 'W2', SEQ_NO = 2"), QStringLiteral("L2"));
    makePane(200, 1200);
    render();
    auto* primary = dynamic_cast<CFormationView*>(pane->m_layers[0].get());
    auto* other = dynamic_cast<CFormationView*>(pane->m_layers[1].get());
    ASSERT_TRUE(primary && other);
    const int one = primary->Buffer()->RowAt(0)->m_rcLabel.height();
    EXPECT_EQ(primary->Buffer()->RowAt(1)->m_rcLabel.height(), one + 2 * (one / 2));
    EXPECT_EQ(other->Buffer()->RowAt(0)->m_rcLabel.height(), one + one / 2);
}

TEST_F(FormationLayer, TopLinesWavyBoundaryAndDepthTexts) {
    EXPECT_EQ(CFormationView::TopLineDepthText(1200), QStringLiteral("0"));
    EXPECT_EQ(CFormationView::TopLineDepthText(1200.25), QStringLiteral("0.25"));
    EXPECT_EQ(CFormationView::TopLineDepthText(1234.5), QStringLiteral("34.5"));
    addTop(QStringLiteral("W1"), 1, 1020, QStringLiteral("Flat"), QString(), QStringLiteral("BOUNDARY_TYPE = 'CONF'"));
    addTop(QStringLiteral("W1"), 2, 1060, QStringLiteral("Wave"), QString(), QStringLiteral("BOUNDARY_TYPE = 'ERO'"));
    addLayer(23, QStringLiteral("DISPLAY_FORMAT = 1"));
    makePane(200, 1200);
    const QImage img = render();
    EXPECT_GE(darkInRow(img, row(1020), 0, 200), 190); // straight across
    // The wave: up in the left half, down in the right half (amplitude 200 / 4).
    const int y = row(1060);
    EXPECT_GT(inkInRect(img, 40, y - 52, 60, y - 40), 0);
    EXPECT_EQ(inkInRect(img, 40, y + 40, 60, y + 52), 0);
    EXPECT_GT(inkInRect(img, 140, y + 40, 160, y + 52), 0);
}

TEST_F(FormationLayer, AlignmentCommandsWriteTheLayersOwnWell) {
    addTop(QStringLiteral("W1"), 1, 1010, QStringLiteral("Primary"), QStringLiteral("l"));
    addTop(QStringLiteral("W'2"), 1, 1010, QStringLiteral("Correlated"), QStringLiteral("l"));
    addTop(QStringLiteral("W'2"), 2, 1050, QStringLiteral("Second"), QStringLiteral("D"));
    addLayer(23, QStringLiteral("UWI = 'W''2'"));
    makePane(200, 1200);
    render();
    CFormationView* v = view();
    ASSERT_EQ(v->Uwi(), QStringLiteral("W'2"));
    // A single command on the label: only that formation of the layer's well.
    const kv::Rect label = v->Buffer()->RowAt(0)->m_rcLabel;
    v->ShowContextMenu(0, label.left + 2, (label.top + label.bottom) / 2);
    EXPECT_TRUE(v->OnCommand(212));
    EXPECT_EQ(column(QStringLiteral("SELECT ALIGNMENT FROM KV_FORMATION ORDER BY UWI, ID")),
              (QStringList{QStringLiteral("r"), QStringLiteral("D"), QStringLiteral("l")})); // W'2 sorts first
    // A single command on empty space does nothing; an (All) command writes every formation.
    v->ShowContextMenu(0, 5, row(1095));
    v->OnCommand(213);
    EXPECT_EQ(column(QStringLiteral("SELECT ALIGNMENT FROM KV_FORMATION WHERE UWI = 'W''2' ORDER BY ID")),
              (QStringList{QStringLiteral("r"), QStringLiteral("D")}));
    v->OnCommand(216);
    EXPECT_EQ(column(QStringLiteral("SELECT ALIGNMENT FROM KV_FORMATION ORDER BY UWI, ID")),
              (QStringList{QStringLiteral("c"), QStringLiteral("c"), QStringLiteral("l")}));
}

TEST_F(FormationLayer, AFailedAlignmentLeavesTheTableAndShowsTheDriverText) {
    addTop(QStringLiteral("W1"), 1, 1010, QStringLiteral("A"), QStringLiteral("l"));
    addTop(QStringLiteral("W1"), 2, 1020, QStringLiteral("B"), QStringLiteral("l"));
    addLayer(23);
    makePane(200, 1200);
    render();
    kvtest::ForceFailure(tdb, QStringLiteral("KV_FORMATION"), QStringLiteral("UPDATE"));
    EXPECT_FALSE(view()->SetAlignment(QStringLiteral("c"), -1, true));
    EXPECT_EQ(column(QStringLiteral("SELECT ALIGNMENT FROM KV_FORMATION ORDER BY ID")),
              (QStringList{QStringLiteral("l"), QStringLiteral("l")}));
    ASSERT_FALSE(rui->boxes.empty());
    EXPECT_TRUE(rui->boxes.back().text.contains(QStringLiteral("forced failure")));
}

TEST_F(FormationLayer, DraggedLabelsAlignByThirds) {
    addTop(QStringLiteral("W1"), 1, 1010, QStringLiteral("Alpha"), QStringLiteral("l"));
    addLayer(23);
    makePane(300, 1200);
    render();
    CFormationView* v = view();
    QImage probe = kv::makeImage(1, 1, 96);
    kv::DC dc(&probe);
    struct Case {
        int left, right;
        const char* align;
        double posX;
    };
    // Layer 0..300: thirds end at 100 and 200 (inclusive); POSX from the left, centre or right edge.
    const Case cases[] = {{10, 90, "l", 10 / 96.0},
                          {80, 160, "c", (80 + 40 + 5) / 96.0},
                          {220, 290, "r", 290 / 96.0}};
    const kv::Rect lr = v->m_rcLayer;
    ASSERT_EQ(lr.width(), 300) << lr.left;
    for (const Case& c : cases) {
        const auto r = v->ComputeDrag(kv::Rect(lr.left + c.left, 200, lr.left + c.right, 230), &dc);
        EXPECT_EQ(r.alignment, QLatin1String(c.align)) << c.left;
        EXPECT_NEAR(r.posX, c.posX, 1e-9);
    }
    // Without the form open a Ctrl-press does nothing.
    const kv::Rect label = v->Buffer()->RowAt(0)->m_rcLabel;
    EXPECT_FALSE(v->OnLayerLButtonDown(0x8, label.left + 2, (label.top + label.bottom) / 2));
    // The write goes to the layer's well, a display depth and POSX rounded to 2 decimals.
    CFormationView::DragResult r;
    r.displayDepth = 1012.5;
    r.alignment = QStringLiteral("c");
    r.posX = 1.234;
    EXPECT_TRUE(v->ApplyDrag(0, r));
    EXPECT_EQ(rows(QStringLiteral("SELECT DISPLAY_DEPTH, ALIGNMENT, POSX FROM KV_FORMATION")).front(),
              (QStringList{QStringLiteral("1012.5"), QStringLiteral("c"), QStringLiteral("1.23")}));
}

// With the formation form open, a realigned or dragged label brings the form
// to that top; a correlated well's layer shows what its form saved.
TEST_F(FormationLayer, TheOpenFormFollowsTheLabelAndRefreshesItsOwnWell) {
    addTop(QStringLiteral("W1"), 1, 1010, QStringLiteral("Alpha"), QStringLiteral("l"));
    addTop(QStringLiteral("W1"), 2, 1030, QStringLiteral("Beta"), QStringLiteral("l"));
    addTop(QStringLiteral("W1"), 3, 1050, QStringLiteral("Gamma"), QStringLiteral("l"));
    addTop(QStringLiteral("W2"), 1, 1020, QStringLiteral("Other"), QStringLiteral("l"));
    addLayer(23);
    addLayer(23, QStringLiteral("UWI = 'W2', SEQ_NO = 2"), QStringLiteral("L2"));
    makePane(300, 1200);
    render();
    auto* v = dynamic_cast<CFormationView*>(pane->m_layers[0].get());
    auto* other = dynamic_cast<CFormationView*>(pane->m_layers[1].get());
    ASSERT_TRUE(v && other);
    v->OpenFormationDialog();
    auto* form = dynamic_cast<CFormationDlg*>(doc->m_pModelessDialog.data());
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(form->m_pSet->m_SAMPLE_TOP_MD.GetValue(0.0), 1010.0);
    // "Right" on Gamma's label.
    const kv::Rect gamma = v->Buffer()->RowAt(2)->m_rcLabel;
    v->ShowContextMenu(0, gamma.left + 2, (gamma.top + gamma.bottom) / 2);
    EXPECT_TRUE(v->OnCommand(212));
    EXPECT_EQ(form->m_pSet->m_SAMPLE_TOP_MD.GetValue(0.0), 1050.0);
    EXPECT_EQ(form->m_pSet->m_FORMATION, QStringLiteral("Gamma"));
    // Beta's label dragged: the form goes to Beta.
    CFormationView::DragResult r;
    r.displayDepth = 1032;
    r.alignment = QStringLiteral("c");
    EXPECT_TRUE(v->ApplyDrag(1, r));
    EXPECT_EQ(form->m_pSet->m_FORMATION, QStringLiteral("Beta"));
    doc->CloseModelessDialog();

    // The correlated well's form: what it saved shows on its layer.
    other->OpenFormationDialog();
    form = dynamic_cast<CFormationDlg*>(doc->m_pModelessDialog.data());
    ASSERT_NE(form, nullptr);
    exec(QStringLiteral("UPDATE KV_FORMATION SET FORMATION = 'Renamed' WHERE UWI = 'W2'"));
    ASSERT_TRUE(form->onSaved);
    form->onSaved();
    EXPECT_EQ(other->Buffer()->RowAt(0)->m_strFormation, QStringLiteral("Renamed"));
    doc->CloseModelessDialog();
}

TEST_F(FormationLayer, SystemLogsDrawNothing) {
    addTop(QStringLiteral("W1"), 1, 1010, QStringLiteral("Alpha"), QStringLiteral("l"));
    addLayer(23, QStringLiteral("DISPLAY_FORMAT = 1"));
    doc->m_pProjectSet->m_ID = QStringLiteral("system (m)");
    makePane(200, 1200);
    const QImage img = render();
    EXPECT_EQ(darkInRow(img, row(1010)), 0);
    EXPECT_TRUE(view()->AcceptsUpdateHint(1));
    EXPECT_FALSE(view()->IsAffectedByUpdate(0));
}

} // namespace

// The heading is Arial 9 by 4 points whatever the layer font says: a large
// "RTF Layer Font" leaves it as it was.
TEST_F(FormationLayer, HeadingKeepsItsOwnSmallFont) {
    addLayer(23, QStringLiteral("ID = 'FORMATION TOPS LONG'"));
    const auto headerInk = [this] {
        makePane(200, 600);
        const QImage img = render();
        int ink = 0;
        for (int y = 0; y < 96; ++y)
            for (int x = 0; x < 200; ++x)
                ink += dark(img, x, y) ? 1 : 0;
        return ink;
    };
    const int plain = headerInk();
    for (const char* uwi : {"W1", "SYSTEM (M)"})
        exec(QStringLiteral("INSERT INTO KV_RCH_FONTS (UWI, TYPE, HEIGHT, WEIGHT, FAMILY, TXT_CLR) "
                            "VALUES (?, 'RTF Layer Font', 1440, 700, 'Arial', 0)"),
             {QString::fromLatin1(uwi)});
    kv::logview::InvalidateLayerFonts(); // the rows are read again
    EXPECT_GT(plain, 10);
    EXPECT_EQ(headerInk(), plain);
}
