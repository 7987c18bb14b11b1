// The percent builder and the percent lithology builder: each user action
// leaves an exact table, undo restores it and redo re-applies it; refusals
// write nothing; the sort order moves one rock.
#include "app/app_dialogs.h"
#include "app/kelvane_doc.h"
#include "app/system_options_sheet.h"
#include "common/dialog_registry.h"
#include "common/window_helpers.h"
#include "data/percent_buffer.h"
#include "layers/fills/pct_lith_builder.h"
#include "layers/fills/pct_lithology_view.h"
#include "layers/fills/percent_builder.h"
#include "layers/fills/percent_view.h"
#include "fills_fixture.h"
#include "logview/doc_access.h"

#include <QPointer>

#include <gtest/gtest.h>

namespace {

// Most tests here drive the member dialog b directly, once open() has wired it to the layer. Tests
// of the window or the mouse use the builder that the layer itself opens on a double click,
// reached through Builder(). The layer is bound to group P1 before a pane exists.
class PercentBuilder : public ::testing::Test {
protected:
    PercentBuilder() : f(48) { f.layerColumn(QStringLiteral("PERCENT_ID"), QStringLiteral("P1")); }
    // The id defaults to the group the layer is bound to. Passing another one makes a bystander
    // row at the same depths, which shows that an edit stays inside its group.
    void row(double top, double base, double v, const QString& id = QStringLiteral("P1")) {
        f.exec(QStringLiteral("INSERT INTO KV_PERCENT_LAYER (ID, UWI, TOP_DEPTH, BASE_DEPTH, PCTVAL) VALUES (?, 'W1', ?, ?, ?)"),
               {id, top, base, v});
    }
    // Stands in for opening the window: b gets the document, the view and the view's own percent
    // buffer, so dialog and layer work on one buffer object. It returns nothing because
    // ASSERT_TRUE only compiles in a void function.
    void open() {
        pane = f.pane();
        auto* v = dynamic_cast<CPercentView*>(pane->m_layers.at(0).get());
        ASSERT_TRUE(v && v->m_pPercentBuffer);
        b.m_pDoc = f.log.doc.get();
        b.m_pView = v;
        b.m_strLayerId = QStringLiteral("L");
        b.m_strDataGroup = QStringLiteral("P1");
        b.m_pPercentBuffer = v->m_pPercentBuffer;
    }
    // The layer on a linear 0 .. 100 scale over 200 pixels, drawn once so that it knows its place.
    CPercentView* placedLayer() {
        // With 100 % spread over 200 pixels one pixel is 0.5 %, so x = 24 from the layer's left
        // edge means 12 %. The scale columns are written before the pane is made.
        f.layerColumn(QStringLiteral("X_GRID_LEFT_SCALE"), 0);
        f.layerColumn(QStringLiteral("X_GRID_RIGHT_SCALE"), 100);
        f.layerColumn(QStringLiteral("X_GRID_TYPE"), QStringLiteral("Linear"));
        pane = f.pane(200, 600);
        auto* v = dynamic_cast<CPercentView*>(pane->m_layers.at(0).get());
        // A failed cast is handed on as null, since a function with a return value cannot use
        // ASSERT; the caller checks it.
        if (v)
            f.render(*pane);
        return v;
    }
    // One string for the whole table, so a single comparison also catches surplus or missing rows.
    // The numbers go through double so that an engine's own text form, such as 10.0 for 10, makes
    // no difference.
    QString table() {
        QStringList out;
        for (const QStringList& r : f.rows(QStringLiteral("SELECT ID, TOP_DEPTH, BASE_DEPTH, PCTVAL FROM KV_PERCENT_LAYER "
                                                          "ORDER BY ID, TOP_DEPTH")))
            out << QStringLiteral("%1:%2-%3=%4").arg(r[0]).arg(r[1].toDouble()).arg(r[2].toDouble()).arg(r[3].toDouble());
        return out.join(QLatin1Char(' '));
    }
    // Declaration order matters: members are destroyed from the last to the first, so b goes
    // before the pane and the document it points into.
    kvtest::FillsFixture f;
    std::unique_ptr<CPaneView> pane;
    CPercentBuilderDlg b;
};

// Rows that share a top and base form one sample, with one row for each rock. The tests load a
// sample into b with LoadSampleAt before they edit it.
class PctBuilder : public ::testing::Test {
protected:
    PctBuilder() : f(27) {}
    void row(double top, double base, const QString& heading, const QString& rock, double pct) {
        // The bound values follow the column order, so pct comes before rock here although the
        // parameters have them the other way round.
        f.exec(QStringLiteral("INSERT INTO KV_GEOLOGY_DESC_TEXT (UWI, TOP_DEPTH, BASE_DEPTH, HEADING, ROCK_PCT, "
                              "PL_ROCK_TYPE) VALUES ('W1', ?, ?, ?, ?, ?)"),
               {top, base, heading, pct, rock});
    }
    void open() {
        pane = f.pane();
        auto* v = dynamic_cast<CPctLithologyView*>(pane->m_layers.at(0).get());
        ASSERT_TRUE(v && v->m_pSampleBuffer);
        b.m_pDoc = f.log.doc.get();
        b.m_pSampleBuffer = v->m_pSampleBuffer;
    }
    // Sorting happens on the finished strings and is case sensitive, so a heading with a capital,
    // such as Sandstone, comes before dol at the same depths. Expected strings have to be written
    // in that order.
    QString table() {
        QStringList out;
        for (const QStringList& r : f.rows(QStringLiteral("SELECT TOP_DEPTH, BASE_DEPTH, HEADING, PL_ROCK_TYPE, ROCK_PCT "
                                                          "FROM KV_GEOLOGY_DESC_TEXT")))
            out << QStringLiteral("%1-%2:%3/%4=%5").arg(r[0].toDouble()).arg(r[1].toDouble()).arg(r[2], r[3]).arg(r[4].toDouble());
        out.sort(); // the engines collate differently
        return out.join(QLatin1Char(' '));
    }
    kvtest::FillsFixture f;
    std::unique_ptr<CPaneView> pane;
    CPctLithBuilderDlg b;
};

} // namespace

TEST_F(PercentBuilder, PaintSplitsTheIntervalBelowAndUndoesAsOne) {
    row(5, 30, 60);
    row(5, 30, 10, QStringLiteral("OTHER"));
    open();
    // The text of the table is kept, not the rows, so that undo can be checked with the same
    // comparison as the edit.
    const QString before = table();
    b.m_ntSnap.SetValue(5);
    ASSERT_TRUE(b.AddPercentInterval(20, 10, 33)); // a reversed drag; 33 snaps to 35
    // The painted 10-20 cuts the single row 5-30 into the rests 5-10 and 20-30, which keep their
    // 60. The OTHER row covers the same depths and stays whole.
    const QString after = QStringLiteral("OTHER:5-30=10 P1:5-10=60 P1:10-20=35 P1:20-30=60");
    EXPECT_EQ(table(), after);
    // One undo has to turn three rows back into one, so the cut and the insert must be recorded as
    // a single step.
    f.log.doc->OnUndo();
    EXPECT_EQ(table(), before);
    f.log.doc->OnRedo();
    EXPECT_EQ(table(), after);
}

TEST_F(PercentBuilder, PaintOverAnIntervalReplacesIt) {
    row(12, 18, 50);
    open();
    // The old row 12-18 lies wholly inside 10-20, so no rest of it remains above or below.
    ASSERT_TRUE(b.AddPercentInterval(10, 20, 40));
    EXPECT_EQ(table(), QStringLiteral("P1:10-20=40"));
    EXPECT_FALSE(b.AddPercentInterval(10, 10, 40)) << "no thickness";
}

TEST_F(PercentBuilder, DeleteAllReachesRowsOutsideTheWindow) {
    row(10, 20, 50);
    row(5000, 5010, 50); // far outside the window the buffer holds
    row(10, 20, 50, QStringLiteral("OTHER"));
    open();
    // Answers are queued before the call because the confirmation is asked inside DeletePercent.
    // On No it returns false and leaves the rows alone.
    f.ui->answers = {kv::IdNo};
    EXPECT_FALSE(b.DeletePercent(false, 0));
    EXPECT_EQ(table(), QStringLiteral("OTHER:10-20=50 P1:10-20=50 P1:5000-5010=50"));
    f.ui->answers = {kv::IdYes};
    ASSERT_TRUE(b.DeletePercent(false, 0));
    EXPECT_EQ(table(), QStringLiteral("OTHER:10-20=50"));
    // The undo must also bring back the row at 5000, so the deleted rows cannot be taken from the
    // layer's buffer alone.
    f.log.doc->OnUndo();
    EXPECT_EQ(table(), QStringLiteral("OTHER:10-20=50 P1:10-20=50 P1:5000-5010=50"));
}

TEST_F(PercentBuilder, FillStyleAndPatternNames) {
    open();
    b.m_strPattern = CPercentBuilderDlg::PatternName(3);
    ASSERT_TRUE(b.SaveFillStyle());
    const auto rows = f.rows(QStringLiteral("SELECT BG_COLOR_RED, FG_COLOR_RED, PATTERN, GRADIENT FROM KV_PERCENT_FILL"));
    ASSERT_EQ(rows.size(), 1u);
    // No colour was chosen in this test, so these are the builder's starting colours: no red in
    // the background, full red in the foreground.
    EXPECT_EQ(rows[0][0].toDouble(), 0);
    EXPECT_EQ(rows[0][1].toDouble(), 255);
    EXPECT_EQ(rows[0][2], QStringLiteral("HS_DIAGCROSS"));
    EXPECT_EQ(rows[0][3], QStringLiteral("n"));
    // PatternIndex is the reverse of PatternName: 3 gave HS_DIAGCROSS above and the name leads
    // back to 3. A null name falls to index 0.
    EXPECT_EQ(CPercentBuilderDlg::PatternIndex(QStringLiteral("HS_DIAGCROSS")), 3);
    EXPECT_EQ(CPercentBuilderDlg::PatternIndex(QStringLiteral("HS_CROSS")), 2);
    EXPECT_EQ(CPercentBuilderDlg::PatternIndex(QString()), 0);
}

// The builder's window: colours, pattern and snap step are taken from its
// controls and saved; "Edit Data" opens the group's values in the ranged-data
// list (mode 2); Exit leaves the layer's edit mode.
TEST_F(PercentBuilder, WindowSavesItsControlsAndEditsTheData) {
    pane = f.pane();
    auto* v = dynamic_cast<CPercentView*>(pane->m_layers.at(0).get());
    ASSERT_TRUE(v && v->m_pPercentBuffer);
    v->OnLayerDoubleClick(0, 50, 200);
    ASSERT_NE(v->Builder(), nullptr);
    // This is the layer's own builder, not the fixture's b. The reference is not used after the
    // Exit click below, when Builder() turns null.
    CPercentBuilderDlg& w = *v->Builder();
    EXPECT_EQ(w.windowTitle(), QStringLiteral("Percent Layer [L]"));
    f.ui->colors = {kv::RGB(1, 2, 3)};
    w.clickButton(CPercentBuilderDlg::IdBackColor);
    w.setCurSel(CPercentBuilderDlg::IdPattern, 5);
    // Setting the selection is followed by the change notice a user's choice would send; the
    // builder's reaction, here disabling the gradient, is tested through that notice.
    w.sendCommand(CPercentBuilderDlg::IdPattern, kv::Notify::SelChange);
    EXPECT_FALSE(w.isItemEnabled(CPercentBuilderDlg::IdGradient));
    w.setItemText(CPercentBuilderDlg::IdSnap, QStringLiteral("10"));
    w.clickButton(CPercentBuilderDlg::IdSave);
    const auto style = f.rows(QStringLiteral("SELECT BG_COLOR_RED, BG_COLOR_BLUE, PATTERN FROM KV_PERCENT_FILL"));
    ASSERT_EQ(style.size(), 1u);
    EXPECT_EQ(style[0][0].toDouble(), 1);
    EXPECT_EQ(style[0][1].toDouble(), 3);
    EXPECT_EQ(style[0][2], QStringLiteral("HS_HORIZONTAL"));
    // Unlike colours and pattern, the snap step goes to the profile and not to the fill table.
    // Save also hands it to the layer, which keeps its own copy for the read-out.
    EXPECT_EQ(kv::profile().readString(QStringLiteral("General"), QStringLiteral("SnapToPct"), QString()).toDouble(),
              10.0);
    EXPECT_DOUBLE_EQ(v->m_ntSnap.GetValue(0), 10);

    kv::DialogArgs seen;
    const auto previous = kv::RegisterDialogMaker(kv::dialogs::kRangeDataList, [&](kv::DialogArgs& a) {
        seen = a;
        return int(kv::IdOk);
    });
    w.clickButton(CPercentBuilderDlg::IdEditData);
    kv::RegisterDialogMaker(kv::dialogs::kRangeDataList, previous);
    EXPECT_EQ(seen.key, QStringLiteral("P1"));
    // This form of any_cast throws if the argument holds anything but an int, so a changed
    // argument type fails the test as well.
    EXPECT_EQ(std::any_cast<int>(seen.in), 2);

    w.clickButton(kv::IdCancel);
    EXPECT_EQ(v->Builder(), nullptr);
    std::vector<LayerMenuItem> menu;
    // The menu is asked for only after Exit, so its first entry reflects the layer without a
    // builder.
    v->AddContextMenuItems(menu);
    ASSERT_FALSE(menu.empty());
    EXPECT_EQ(menu.front().id, 270);
}

TEST_F(PctBuilder, LoadListsTheSample) {
    row(1010, 1020, QStringLiteral("Sandstone"), QStringLiteral("ss"), 60);
    row(1010, 1020, QStringLiteral("Limestone"), QStringLiteral("ls"), 40);
    open();
    ASSERT_EQ(b.LoadSampleAt(b.m_pSampleBuffer, 1015), 1);
    ASSERT_EQ(b.m_lines.size(), 2);
    // The line is looked up by content because the order of the rocks is not fixed. The percent is
    // padded to three digits, so 60 reads 060, and none means no pending change.
    EXPECT_TRUE(b.m_lines.contains(QStringLiteral("Sandstone [<ss>]\t060\tnone")));
    EXPECT_EQ(b.m_nTotal, 100);
    EXPECT_EQ(b.m_nRemaining, 0);
    // A depth outside the sample returns -1 and also clears the lines loaded just before, so no
    // stale rocks remain in the list.
    EXPECT_EQ(b.LoadSampleAt(b.m_pSampleBuffer, 1030), -1);
    EXPECT_TRUE(b.m_lines.isEmpty());
}

TEST_F(PctBuilder, PassesUpdateDeleteAddWithUndo) {
    row(1010, 1020, QStringLiteral("Sandstone"), QStringLiteral("ss"), 60);
    row(1010, 1020, QStringLiteral("Limestone"), QStringLiteral("ls"), 40);
    open();
    ASSERT_EQ(b.LoadSampleAt(b.m_pSampleBuffer, 1015), 1);
    const QString before = table();
    const int ss = b.m_lines.indexOf(QStringLiteral("Sandstone [<ss>]\t060\tnone"));
    // With two lines the indexes are 0 and 1, so one minus the first gives the other. The index is
    // still used after OnUpdate, which therefore must not reorder the lines.
    const int ls = 1 - ss;
    b.m_nSelected = ss;
    b.m_strRockType = QStringLiteral("ss [Sandstone]");
    b.m_ntPercent.SetValue(30);
    b.OnUpdate();
    b.m_nSelected = ls;
    f.ui->answers = {kv::IdYes};
    b.OnDelete();
    // For an added rock the text before the bracket becomes both heading and rock type, giving
    // dol/dol. The updated line keeps its old heading Sandstone although its text began with ss.
    b.m_strRockType = QStringLiteral("dol [Dolomite]");
    b.m_ntPercent.SetValue(20);
    b.OnAdd();
    ASSERT_TRUE(b.OnSave());
    const QString after = QStringLiteral("1010-1020:Sandstone/ss=30 1010-1020:dol/dol=20");
    EXPECT_EQ(table(), after);
    // A single undo takes back the update, the delete and the insert together, because one OnSave
    // wrote them.
    f.log.doc->OnUndo();
    EXPECT_EQ(table(), before);
    f.log.doc->OnRedo();
    EXPECT_EQ(table(), after);
}

TEST_F(PctBuilder, ResizeMovesEveryRowAndUndoes) {
    row(1010, 1020, QStringLiteral("Sandstone"), QStringLiteral("ss"), 60);
    row(1010, 1020, QStringLiteral("Limestone"), QStringLiteral("ls"), 40);
    open();
    ASSERT_EQ(b.LoadSampleAt(b.m_pSampleBuffer, 1015), 1);
    const QString before = table();
    // Only the base changes and no line is edited, yet saving must move both rows from 1020 to
    // 1025; otherwise the sample would fall apart into two intervals.
    b.m_dBase = 1025;
    ASSERT_TRUE(b.OnSave());
    EXPECT_EQ(table(), QStringLiteral("1010-1025:Limestone/ls=40 1010-1025:Sandstone/ss=60"));
    f.log.doc->OnUndo();
    EXPECT_EQ(table(), before);
}

TEST_F(PctBuilder, RefusalsWriteNothing) {
    row(1010, 1020, QStringLiteral("Sandstone"), QStringLiteral("ss"), 60);
    open();
    const QString before = table();
    // Limestone fails on the sum, 60 + 50 = 110. SANDSTONE would only reach 70, so it can fail
    // only as a duplicate, which shows that headings are compared without regard to case.
    struct Case {
        const char* heading;
        int pct;
        const char* message;
    } cases[] = {{"Limestone", 50, "Total Rock % must not exceed 100%"},
                 {"SANDSTONE", 10, "Duplicate records not allowed."}};
    for (const Case& c : cases) {
        // Loading again drops what the refused add left in the list, so the second case starts
        // from the stored Sandstone alone.
        ASSERT_EQ(b.LoadSampleAt(b.m_pSampleBuffer, 1015), 1);
        b.m_strRockType = QString::fromLatin1(c.heading) + QStringLiteral(" [x]");
        b.m_ntPercent.SetValue(c.pct);
        b.OnAdd();
        EXPECT_FALSE(b.OnSave());
        EXPECT_EQ(f.ui->boxes.back().text, QString::fromLatin1(c.message));
        EXPECT_EQ(table(), before);
    }
    // Top not above base: told, nothing written.
    b.SetSampleInterval(1030, 1030);
    b.m_strRockType = QStringLiteral("ss [x]");
    b.m_ntPercent.SetValue(10);
    b.OnAdd();
    EXPECT_FALSE(b.OnSave());
    EXPECT_EQ(f.ui->boxes.back().text, QStringLiteral("Top depth must be above Base depth!"));
    EXPECT_EQ(table(), before);
}

TEST(PctSortOrder, MoveFirstOntoThird) {
    // The empty last entry is dropped: the result below has three names.
    QStringList list{QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c"), QString()};
    CPctLithSortOrderDlg d(&list);
    d.OnSelChange(0);
    d.OnMove();
    // While a move is pending, selecting a row is the drop. The moved entry lands in front of the
    // chosen one, so a goes before c and ends at index 1, not 2.
    d.OnSelChange(2);
    EXPECT_EQ(d.m_strMoveText, QStringLiteral("Move"));
    d.OnOK();
    EXPECT_EQ(list, (QStringList{QStringLiteral("b"), QStringLiteral("a"), QStringLiteral("c")}));
}

// The window opened by name from the options: the same move through its list
// and button; OK writes the order back into the page's list, Cancel does not.
TEST(PctSortOrder, WindowMovesThroughItsControls) {
    kvtest::ScopedUi ui;
    // Registers the dialog under its name; OpenRegisteredDialog below depends on it.
    CPctLithSortOrderDlg::Install();
    QStringList list{QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c"), QString()};
    QStringList shown;
    // The driver plays the user while the modal dialog is open and has to close it itself. The
    // cast to a reference throws if a different dialog appears.
    const auto previous = kv::setModalDriver([&](QDialog& q) {
        auto& d = dynamic_cast<CPctLithSortOrderDlg&>(q);
        using D = CPctLithSortOrderDlg;
        d.setCurSel(D::IdList, 0);
        d.sendCommand(D::IdList, kv::Notify::SelChange);
        d.clickButton(D::IdMove);
        EXPECT_EQ(d.itemText(D::IdMove), QStringLiteral("Move Start"));
        d.setCurSel(D::IdList, 2);
        d.sendCommand(D::IdList, kv::Notify::SelChange);
        // The list is read before OK, so it shows that the move is visible at once, while the
        // caller's list is written only on OK.
        for (int i = 0; i < d.count(D::IdList); ++i)
            shown << d.stringAt(D::IdList, i);
        d.clickButton(kv::IdOk);
    });
    kv::DialogArgs args;
    // The dialog works on the caller's list through this pointer, so the list must live until the
    // dialog has closed.
    args.context = &list;
    EXPECT_EQ(kv::OpenRegisteredDialog(kv::dialogs::kPctLithSortOrder, args), kv::IdOk);
    kv::setModalDriver(previous);
    EXPECT_EQ(shown, (QStringList{QStringLiteral("b []"), QStringLiteral("a []"), QStringLiteral("c []")}));
    EXPECT_EQ(list, (QStringList{QStringLiteral("b"), QStringLiteral("a"), QStringLiteral("c")}));
}

TEST(PctLines, ParseAndFormat) {
    // Heading and symbol both contain a space, so the parts must be split at the brackets and
    // tabs. 040 is read as 40 and padded again by text(), which gives back the same line.
    const PctLithLine l = PctLithLine::Parse(QStringLiteral("Sand stone [<ss vf>]\t040\tupdate"));
    EXPECT_EQ(l.heading, QStringLiteral("Sand stone"));
    EXPECT_EQ(l.symbol, QStringLiteral("ss vf"));
    EXPECT_EQ(l.percent, 40);
    EXPECT_EQ(l.action, QStringLiteral("update"));
    EXPECT_EQ(l.text(), QStringLiteral("Sand stone [<ss vf>]\t040\tupdate"));
}

TEST_F(PercentBuilder, LayerDragAddsAndColoursComeFromTheChooser) {
    CPercentView* v = placedLayer();
    ASSERT_NE(v, nullptr);
    v->OnLayerDoubleClick(0, 10, f.y(1005));
    ASSERT_NE(v->Builder(), nullptr);
    v->Builder()->m_ntSnap.SetValue(5);
    // The layer's handler is called directly, so the depths and the press point that mouse events
    // would have left in the document are set by hand.
    kv::logview::docx::SetPressDepth(f.log.doc.get(), 1010);
    kv::logview::docx::SetDragDepth(f.log.doc.get(), 1020);
    f.log.doc->m_pressPoint = QPoint(v->m_rcLayer.left + 24, f.y(1010)); // 12 % of 200 pixels
    v->OnLayerDragSelect(0, 24, f.y(1020));
    // 12 % becomes 15 and not the nearer 10: snapping goes up to the next step.
    EXPECT_EQ(table(), QStringLiteral("P1:1010-1020=15"));
    // The add ends with the builder's Save: the fill style row is there.
    EXPECT_EQ(f.rows(QStringLiteral("SELECT COUNT(*) FROM KV_PERCENT_FILL"))[0][0].toInt(), 1);
    // The chooser takes the answers in order: a colour for the background, then an empty one that
    // stands for Cancel on the foreground.
    f.ui->colors = {kv::RGB(1, 2, 3), std::nullopt};
    EXPECT_TRUE(v->Builder()->OnBackColor());
    EXPECT_FALSE(v->Builder()->OnForeColor()) << "cancelled";
    EXPECT_EQ(v->Builder()->m_crBack, kv::RGB(1, 2, 3));
    ASSERT_TRUE(v->Builder()->SaveFillStyle());
    EXPECT_EQ(v->m_crBack, kv::RGB(1, 2, 3)) << "the layer takes the saved style";
}

TEST_F(PctBuilder, LayerOpensLoadsAndStartsSamples) {
    row(1010, 1020, QStringLiteral("Sandstone"), QStringLiteral("ss"), 60);
    pane = f.pane();
    auto* v = dynamic_cast<CPctLithologyView*>(pane->m_layers.at(0).get());
    ASSERT_NE(v, nullptr);
    // The cursor depth is set first because the double click is expected to load the sample at
    // that depth, here the one from 1010 to 1020.
    f.log.doc->m_cursorDepth.SetValue(1015);
    v->OnLayerDoubleClick(0, 10, f.y(1015));
    ASSERT_NE(v->Builder(), nullptr);
    EXPECT_EQ(v->Builder()->m_lines.size(), 1);
    EXPECT_EQ(v->Builder()->m_dStep, 5);
    // An upward drag: the press at 1040 is deeper than the end at 1030, and the builder must still
    // get the smaller depth as its top. The Sandstone line loaded before must be gone.
    kv::logview::docx::SetPressDepth(f.log.doc.get(), 1040);
    kv::logview::docx::SetDragDepth(f.log.doc.get(), 1030);
    f.log.doc->m_pressPoint = QPoint(10, f.y(1040));
    f.log.doc->m_dragPoint = QPoint(10, f.y(1030));
    v->OnLayerDragSelect(0, 10, f.y(1030));
    EXPECT_DOUBLE_EQ(v->Builder()->m_dTop, 1030);
    EXPECT_DOUBLE_EQ(v->Builder()->m_dBase, 1040);
    EXPECT_TRUE(v->Builder()->m_lines.isEmpty());
}

TEST_F(PercentBuilder, DataGroupsListedOnceAndChangedByTheLayerKey) {
    row(1, 2, 10, QStringLiteral("P1"));
    // P1 and p1 differ only in case and count as one group, so three rows give two groups. The
    // apostrophe in the third name would break SQL that pasted it in unescaped.
    row(3, 4, 10, QStringLiteral("p1"));
    row(1, 2, 10, QStringLiteral("G'2"));
    const QStringList groups = CPercentBuilderDlg::ListDataGroups(f.log.tdb.db(), QStringLiteral("W1"));
    EXPECT_EQ(groups.size(), 2);
    EXPECT_TRUE(groups.contains(QStringLiteral("G'2")));
    pane = f.pane();
    auto* v = dynamic_cast<CPercentView*>(pane->m_layers.at(0).get());
    ASSERT_NE(v, nullptr);
    ASSERT_TRUE(v->ChangeDataGroup(QStringLiteral("G'2")));
    EXPECT_EQ(f.rows(QStringLiteral("SELECT PERCENT_ID FROM KV_LOG_LAYER"))[0][0], QStringLiteral("G'2"));
    // The buffer is read from the view again after the change, so the check does not rest on a
    // pointer taken before it.
    ASSERT_NE(v->m_pPercentBuffer, nullptr);
    EXPECT_EQ(v->m_pPercentBuffer->m_strId, QStringLiteral("G'2"));
}

// The builder is the document's tool 29: one tool per document, closing the
// open one and closed by the next; while it is open the value under the
// pointer reads out snapped and a drag shows the bar-shaped marker; its
// position is kept across openings.
TEST_F(PercentBuilder, IsTheDocumentsOneToolAndReadsOutTheValue) {
    CPercentView* v = placedLayer();
    ASSERT_NE(v, nullptr);
    CKelvaneDoc& doc = *f.log.doc;
    QWidget main; // positions are kept against the main window
    main.resize(1200, 900);
    main.show();
    SetMainWindow(&main);
    // A QPointer turns null when its widget is destroyed, which is how the test sees that the
    // document closed the tool.
    QPointer<QWidget> other = new QWidget;
    doc.SetModelessDialog(other, 28, nullptr);
    EXPECT_EQ(v->GetValueText(24), QString()) << "no read-out without the builder";
    v->OnLayerDoubleClick(0, 10, f.y(1005));
    // This local b hides the fixture's member of the same name.
    CPercentBuilderDlg* b = v->Builder();
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(doc.m_modelessKind, 29);
    EXPECT_EQ(doc.m_pModelessDialog.data(), b);
    EXPECT_TRUE(other.isNull()) << "the open tool was closed";
    // The read-out: 12 % under the pointer snaps to 15 at a step of 5.
    b->m_ntSnap.SetValue(5);
    // The layer snaps with its own step, which it normally gets from the builder's Save. Nothing
    // is saved here, so both are set.
    v->m_ntSnap.SetValue(5);
    EXPECT_EQ(v->GetValueText(24), QStringLiteral("15.00"));
    // A drag from 1010 to 1020 at 12 %: the marker runs from 15 % to the zero side.
    kv::logview::docx::SetPressDepth(&doc, 1010);
    doc.m_cursorDepth.SetValue(1020);
    v->OnLayerLButtonDown(0x1, v->m_rcLayer.left + 24, f.y(1010));
    v->OnLayerMouseMove(0x1, v->m_rcLayer.left + 40, f.y(1020));
    // The value is fixed at the press: 12 % snaps to 15 %, which is 30 pixels. The pointer has
    // since moved to 40, but only its depth counts.
    EXPECT_EQ(v->m_rcMarker, kv::Rect(v->m_rcLayer.left, f.y(1010), v->m_rcLayer.left + 30, f.y(1020)));
    v->OnLayerLButtonUp(0, v->m_rcLayer.left + 40, f.y(1020));
    EXPECT_FALSE(v->m_bTracking);
    // Another tool closes the builder; the position it had comes back next time.
    b->move(123, 145);
    QPointer<QWidget> next = new QWidget;
    doc.SetModelessDialog(next, 28, nullptr);
    EXPECT_EQ(v->Builder(), nullptr);
    EXPECT_EQ(doc.m_pModelessDialog.data(), next.data());
    v->OnLayerDoubleClick(0, 10, f.y(1005));
    ASSERT_NE(v->Builder(), nullptr);
    // The cast makes sure that QWidget's own pos() is called, whatever the dialog class declares.
    EXPECT_EQ(static_cast<QWidget*>(v->Builder())->pos(), QPoint(123, 145));
    doc.CloseModelessDialog();
    EXPECT_EQ(v->Builder(), nullptr);
    EXPECT_EQ(v->GetValueText(24), QString());
    // The registered main window is a local of this test, so the pointer is cleared before it goes
    // out of scope.
    SetMainWindow(nullptr);
}

