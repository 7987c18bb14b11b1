// Oil stains: the older table's rows moved into the reserved group one
// transaction each, the bed-restricted layer's group and clean-up, the
// captions drawn on the fills and the entry dialog's mix and "Black" fill.
#include "layers/oilshow/oil_stain_views.h"
#include "oilshow_fixture.h"
#include "schema/well_sets.h"
#include "support/force_failure.h"

#include "data/category_rows.h"
#include "data/generic_write_back.h"

#include <QComboBox>
#include <QLineEdit>

#include <gtest/gtest.h>

using kvtest::OilShowFixture;

namespace {

// Writes the six stain fills into the reserved group, with the name in both LONG_NAME and TEXT1.
// Passing false for withBlack leaves out the BLK row and gives five fills, the state in which the
// entry dialog refuses to open.
void seedStainFills(OilShowFixture& f, bool withBlack = true) {
    struct Fill {
        const char* id;
        const char* name;
        int r, g, b;
    };
    const Fill fills[] = {{"BLK", "Black", 0, 0, 0},          {"DK BRN", "Dark Brown", 128, 64, 0},
                          {"MD BRN", "Medium Brown", 179, 89, 0}, {"LT BRN", "Light Brown", 158, 124, 52},
                          {"BG", "Beige", 225, 206, 166},     {"BN", "Barren", 221, 221, 221}};
    for (const Fill& fl : fills) {
        // Wrapping both sides in QLatin1String compares the characters; a plain == on two const
        // char pointers would compare addresses.
        if (!withBlack && QLatin1String(fl.id) == QLatin1String("BLK"))
            continue;
        f.exec(QStringLiteral("INSERT INTO KV_FACIES_FILL_TYPES (GROUP_ID, FILL_ID, LONG_NAME, BG_COLOR_RED, "
                              "BG_COLOR_GREEN, BG_COLOR_BLUE, TEXT1) VALUES ('SYSTEM_RESERVED2', ?, ?, ?, ?, ?, ?)"),
               {QLatin1String(fl.id), QLatin1String(fl.name), fl.r, fl.g, fl.b, QLatin1String(fl.name)});
    }
}

// Reads the rows of every well and group, one joined string per row in order of top depth. The
// missing WHERE matters: a row written for the wrong well or group shows up in the count.
QStringList generic(OilShowFixture& f) {
    return f.column(QStringLiteral("SELECT GROUP_ID, FILL_ID, TOP_DEPTH, BASE_DEPTH FROM KV_GENERIC_CATEGORY ORDER BY "
                                   "TOP_DEPTH"));
}

} // namespace

TEST(OilStainConversion, ColoursBecomeTheGroupsFills) {
    OilShowFixture f(4);
    // Each older colour number is paired with the fill ID expected in the new row, which carries
    // three spaces and a pair of brackets after the plain ID. Two cases cover inexact numbers:
    // 1000 matches no listed colour and becomes black like 0, and 78.9 gives the same dark brown
    // as 78.
    const std::pair<double, const char*> cases[] = {{0, "BLK   []"},     {78, "DK BRN   []"}, {151, "MD BRN   []"},
                                                    {204, "LT BRN   []"}, {223, "BG   []"},     {230, "BN   []"},
                                                    {1000, "BLK   []"},  {78.9, "DK BRN   []"}};
    // The tops run 10, 12, 14 up to 24, each interval one unit thick. Since they rise in the order
    // of the cases, sorting the result by TOP_DEPTH lines row i up with cases[i].
    int depth = 10;
    for (const auto& [colour, fill] : cases) {
        f.exec(QStringLiteral("INSERT INTO KV_OIL_STAINS (UWI, TOP_DEPTH, BASE_DEPTH, COLOR, TYPE) VALUES ('W1', ?, ?, ?, "
                              "'x')"),
               {depth, depth + 1, colour});
        depth += 2;
    }
    // A row of a second well with a convertible colour. The conversion is asked for W1 only, so
    // this row has to stay in the older table.
    f.exec(QStringLiteral("INSERT INTO KV_OIL_STAINS (UWI, TOP_DEPTH, BASE_DEPTH, COLOR) VALUES ('W2', 1, 2, 78)"));
    QString error;
    // The return value is the number of rows moved, here one for each case.
    EXPECT_EQ(kv::oilshow::ConvertOldStains(f.log.tdb.db(), QStringLiteral("W1"), &error), 8);
    EXPECT_TRUE(error.isEmpty()) << error.toStdString();
    const QStringList fills = f.column(QStringLiteral("SELECT FILL_ID, GROUP_ID, DISPLAY_FILL, TEXT_ORIENTATION FROM "
                                                      "KV_GENERIC_CATEGORY WHERE UWI = 'W1' ORDER BY TOP_DEPTH"));
    // Stops the test on a wrong count, because the loop below indexes eight entries.
    ASSERT_EQ(fills.size(), 8);
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(fills[i], QString::fromLatin1(cases[i].second) + QStringLiteral("|SYSTEM_RESERVED2|y|h"));
    EXPECT_EQ(f.column(QStringLiteral("SELECT UWI FROM KV_OIL_STAINS")), QStringList({"W2"}));
    // A second run finds nothing to convert.
    EXPECT_EQ(kv::oilshow::ConvertOldStains(f.log.tdb.db(), QStringLiteral("W1"), &error), 0);
    // Still eight over all wells: the second run added no copies, and the W2 row was not converted
    // along the way.
    EXPECT_EQ(generic(f).size(), 8);
}

// A move is an insert into the generic table and a delete from the older one, and the two must
// succeed or fail together. If the insert survived a failed delete, the next run would convert the
// same row again and leave a duplicate.
TEST(OilStainConversion, FailureLeavesNoDuplicateAndIsReportedOnce) {
    OilShowFixture f(4);
    f.exec(QStringLiteral("INSERT INTO KV_OIL_STAINS (UWI, TOP_DEPTH, BASE_DEPTH, COLOR) VALUES ('W1', 10, 11, 78)"));
    f.exec(QStringLiteral("INSERT INTO KV_OIL_STAINS (UWI, TOP_DEPTH, BASE_DEPTH, COLOR) VALUES ('W1', 12, 13, 151)"));
    // Only deletes on the older table are made to fail, so the rows can be read and inserted but
    // not removed. Both inserts must therefore be undone.
    kvtest::ForceFailure(f.log.tdb, QStringLiteral("KV_OIL_STAINS"), QStringLiteral("DELETE"));
    // The layer converts at construction; its failure shows once.
    f.log.addLayer(QStringLiteral("T"), {QStringLiteral("S"), 38, 2});
    auto pane = f.pane();
    EXPECT_TRUE(generic(f).isEmpty());
    EXPECT_EQ(f.column(QStringLiteral("SELECT COUNT(*) FROM KV_OIL_STAINS")), QStringList({"2"}));
    // Two rows fail to move, so a message for each row would give 2 here. Boxes are counted by
    // caption so that other messages do not disturb the result.
    int errors = 0;
    for (const auto& b : f.ui->boxes)
        errors += b.caption == QLatin1String("Database Error") ? 1 : 0;
    EXPECT_EQ(errors, 1);
}

// Both tracks hold a layer with the same ID, L, and the same type. Only the track identifies which
// row to update, so an update keyed on the layer ID alone would also change the row of T2.
TEST(OilStainLayer, BedLayerWithoutGroupGetsItInItsOwnRowOnly) {
    OilShowFixture f(57);
    f.log.addTrack(QStringLiteral("T2"), QStringLiteral("L"), QStringLiteral("N"), QStringLiteral("N"));
    f.log.addLayer(QStringLiteral("T2"), {QStringLiteral("L"), 57, 1});
    seedStainFills(f);
    f.bed(10, 15);
    // Making the pane for track T is what assigns the group; T2 is never opened here. The variable
    // is not used again.
    auto pane = f.pane();
    EXPECT_EQ(f.column(QStringLiteral("SELECT TRACK_ID, LITHO_FACIES_ID FROM KV_LOG_LAYER ORDER BY TRACK_ID")),
              QStringList({"T|SYSTEM_RESERVED2", "T2|"}));
    // The group must also be entered for the well itself, exactly once.
    EXPECT_EQ(f.column(QStringLiteral("SELECT UWI, ID FROM KV_GENERIC_CATEGORY_GROUP")), QStringList({"W1|SYSTEM_RESERVED2"}));
}

TEST(OilStainLayer, CleanUpSparesOtherGroups) {
    OilShowFixture f(4);
    // Stores a fill row and returns an object with the same group, fill and depths, so the list
    // handed to the clean-up agrees with the table.
    auto row = [&](const char* group, double top, double base) {
        f.exec(QStringLiteral("INSERT INTO KV_GENERIC_CATEGORY (UWI, GROUP_ID, FILL_ID, TOP_DEPTH, BASE_DEPTH) VALUES "
                              "('W1', ?, 'BG', ?, ?)"),
               {QLatin1String(group), top, base});
        CGenericData g;
        g.m_strGroupId = QLatin1String(group);
        g.m_strFillId = QStringLiteral("BG");
        g.m_strTopDepth.SetValue(top);
        g.m_strBaseDepth.SetValue(base);
        return g;
    };
    // The first two rows have no thickness and differ only in their group, and the third is one
    // unit thick. Just the first meets both conditions for removal, an empty interval and the
    // requested group, so the expected count is 1.
    const std::vector<CGenericData> fills = {row("SYSTEM_RESERVED2", 12, 12), row("OTHER", 12, 12),
                                             row("SYSTEM_RESERVED2", 13, 14)};
    EXPECT_EQ(kv::oilshow::DeleteEmptyBedFills(f.log.tdb.db(), QStringLiteral("W1"), QStringLiteral("SYSTEM_RESERVED2"),
                                               fills),
              1);
    // What is left is the empty row of OTHER at 12 and the reserved row from 13 to 14. A delete
    // that matched on depths without the group would have taken the OTHER row too.
    EXPECT_EQ(f.column(QStringLiteral("SELECT GROUP_ID FROM KV_GENERIC_CATEGORY ORDER BY GROUP_ID, TOP_DEPTH")),
              QStringList({"OTHER", "SYSTEM_RESERVED2"}));
    EXPECT_EQ(f.column(QStringLiteral("SELECT TOP_DEPTH FROM KV_GENERIC_CATEGORY WHERE GROUP_ID = 'SYSTEM_RESERVED2'")).size(), 1);
}

// The caption colour is decided by fill ID alone, since no colour is set on the fill objects. The
// ID is accepted both plain and in its stored form with the brackets, as the two BG cases show.
TEST(OilStainCaption, BlackOnPaleFillsWhiteElsewhere) {
    const std::pair<const char*, bool> cases[] = {{"BG", true},  {"BN", true},      {"LT BRN", true},
                                                  {"BG   []", true}, {"DK BRN", false}, {"MD BRN", false},
                                                  {"BLK", false}};
    for (const auto& [id, black] : cases) {
        CFillTypeData fill;
        fill.m_strFillId = QLatin1String(id);
        EXPECT_EQ(kv::oilshow::StainCaptionIsBlack(fill), black) << id;
    }
    // The caption text is the first letter of TEXT1 in upper case, so "beige" gives "B". An empty
    // TEXT1 gives no caption and must not be indexed.
    CFillTypeData fill;
    fill.m_strText1 = QStringLiteral("beige");
    EXPECT_EQ(kv::oilshow::StainCaption(fill), QStringLiteral("B"));
    fill.m_strText1.clear();
    EXPECT_TRUE(kv::oilshow::StainCaption(fill).isEmpty());
}

// Captions drawn on the fills: black on light brown, white on dark brown, none when too short.
TEST(OilStainCaption, RenderedOnTheFill) {
    // Counts pixels by brightness instead of comparing letter shapes, so the result does not
    // depend on the font. With ten pixels per unit, the interval 10 to 15 covers rows 196 to 246.
    OilShowFixture f(38);
    seedStainFills(f);
    auto add = [&](const char* fill, double top, double base) {
        f.exec(QStringLiteral("INSERT INTO KV_GENERIC_CATEGORY (UWI, GROUP_ID, FILL_ID, TOP_DEPTH, BASE_DEPTH, "
                              "DISPLAY_FILL, DISPLAY_TEXT, TEXT_ORIENTATION) VALUES ('W1', 'SYSTEM_RESERVED2', ?, ?, ?, "
                              "'y', 'y', 'h')"),
               {QLatin1String(fill), top, base});
    };
    add("LT BRN   []", 10, 15);
    add("DK BRN   []", 20, 25);
    add("DK BRN   []", 30, 30.1);
    auto pane = f.pane();
    const QImage img = f.render(*pane);
    // Leaves out the outer rows and the two columns at each side, so borders are not taken for
    // caption pixels. For 10 to 15 it scans rows 197 to 244.
    auto countIn = [&](double top, double base, auto test) {
        int n = 0;
        for (int y = f.y(top) + 1; y < f.y(base) - 1; ++y)
            for (int x = 2; x < img.width() - 2; ++x)
                n += test(img.pixel(x, y)) ? 1 : 0;
        return n;
    };
    // Neither fill colour counts by itself: qGray gives 124 for the light brown and 76 for the
    // dark brown, both between the limits of 40 and 240. Whatever is counted must have been drawn
    // over the fill.
    auto dark = [](QRgb c) { return qGray(c) < 40; };
    auto white = [](QRgb c) { return qGray(c) > 240; };
    EXPECT_GT(countIn(10, 15, dark), 0);
    EXPECT_EQ(countIn(10, 15, white), 0);
    EXPECT_GT(countIn(20, 25, white), 0);
    // A tenth of a unit is one pixel: filled, no caption.
    int whiteInShort = 0;
    // The interval 30 to 30.1 spans rows 396 to 397, and countIn trims its range until nothing is
    // left and would report 0 whatever was drawn. The row is therefore scanned directly.
    for (int x = 2; x < img.width() - 2; ++x)
        whiteInShort += white(img.pixel(x, f.y(30))) ? 1 : 0;
    EXPECT_EQ(whiteInShort, 0);
}

// The dialog keeps the mix in one of two columns of the row, depending on the form named in the
// document's well set. Each half also checks that the other column stays empty, so a mix is not
// stored twice.
TEST(OilStainDialog, MixGoesToSystemInfoOrToTextDataInAFaciesLog) {
    OilShowFixture f(4);
    COilStainsExtDlg dlg;
    dlg.m_pDoc = f.log.doc.get();
    dlg.SetMixText(QStringLiteral("Water"));
    CGenericData row;
    dlg.OnPrepareFillRow(row);
    EXPECT_EQ(row.m_strSystemInfo, QStringLiteral("Water"));
    EXPECT_TRUE(row.m_strTextData1.isEmpty());

    // The same dialog object is used before and after the well set appears, so the form has to be
    // looked up at each call and not remembered from construction.
    f.log.doc->m_pWellSet = new CWellSet(&f.log.tdb.db());
    f.log.doc->m_pWellSet->m_CONFIDENTIAL_FORM = QStringLiteral("Facies");
    CGenericData facies;
    dlg.SetMixText(QStringLiteral("Gas"));
    dlg.OnPrepareFillRow(facies);
    EXPECT_EQ(facies.m_strTextData1, QStringLiteral("Gas"));
    EXPECT_TRUE(facies.m_strSystemInfo.isEmpty());
    // Cleared first, so that the "Gas" found afterwards can only have come from the loaded row.
    // Loading must read the same column that saving wrote.
    dlg.m_strMix.clear();
    dlg.OnLoadFillRow(facies);
    EXPECT_EQ(dlg.m_strMix, QStringLiteral("Gas"));
}

// A mix another program stored longer than its column's width goes back
// whole through the window's exchange and into the row it saves.
TEST(OilStainDialog, AStoredMixLongerThanItsFieldIsKeptWhole) {
    OilShowFixture f(4);
    COilStainsExtDlg dlg;
    dlg.m_pDoc = f.log.doc.get();
    // Fifteen repeats of 23 characters plus "end" make 348 characters. The closing word shows at
    // once if the tail has been cut off.
    const QString mix = QString("Oil and water, patchy; ").repeated(15) + "end";
    CGenericData stored;
    stored.m_strSystemInfo = mix;
    dlg.OnLoadFillRow(stored);
    // Passing false sends the loaded mix to the controls and passing true reads it back, so a
    // length limit in either direction would shorten the text or make the exchange fail.
    dlg.updateData(false);
    ASSERT_TRUE(dlg.updateData(true));
    CGenericData row;
    dlg.OnPrepareFillRow(row);
    EXPECT_EQ(row.m_strSystemInfo, mix);
    // The second way in: the mix is set directly, without loading a row, and must reach the saved
    // row just as whole.
    dlg.SetMixText(mix);
    CGenericData again;
    dlg.OnPrepareFillRow(again);
    EXPECT_EQ(again.m_strSystemInfo, mix);
}

// The entry starts on the "Black" fill, so it cannot open without one. The user gets a single
// message and the edit tool is off again; once black is the only fill in the table, opening works.
TEST(OilStainDialog, WithoutBlackFillTheDialogCloses) {
    OilShowFixture f(38);
    seedStainFills(f, false);
    auto pane = f.pane();
    auto* view = dynamic_cast<COilStainViewExt*>(pane->m_layers[0].get());
    ASSERT_NE(view, nullptr);
    view->OpenFillDialog(QStringLiteral("W1"), QStringLiteral("SYSTEM_RESERVED2"), CNumberText());
    EXPECT_FALSE(view->IsEditToolActive());
    ASSERT_EQ(f.ui->boxes.size(), 1u);
    EXPECT_EQ(f.ui->boxes[0].text, QStringLiteral("Failed to load Oil Stain Fill"));
    EXPECT_EQ(f.ui->boxes[0].caption, QStringLiteral("ERROR"));

    // Emptied so that the final check sees only messages from the second attempt.
    f.ui->boxes.clear();
    f.exec(QStringLiteral("DELETE FROM KV_FACIES_FILL_TYPES"));
    seedStainFills(f, true);
    f.exec(QStringLiteral("DELETE FROM KV_FACIES_FILL_TYPES WHERE FILL_ID <> 'BLK'"));
    // The table was changed behind the view's back by plain SQL. The buffers are reloaded before
    // the second opening so that the view works with the new fills.
    view->ReloadGroupBuffers();
    view->OpenFillDialog(QStringLiteral("W1"), QStringLiteral("SYSTEM_RESERVED2"), CNumberText());
    EXPECT_TRUE(view->IsEditToolActive());
    EXPECT_EQ(view->StainDialog()->m_strFillId, QStringLiteral("BLK"));
    EXPECT_TRUE(f.ui->boxes.empty());
}

// A double click opens the entry as a window (template 10471): its fill list
// shows the group's fills with their samples and starts on "Black"; an
// interval typed with a fill and a mix is saved, and undo takes it away.
TEST(OilStainDialog, OpensOnDoubleClickSavesAnIntervalAndUndoRemovesIt) {
    OilShowFixture f(38);
    seedStainFills(f);
    auto pane = f.pane();
    f.render(*pane);
    auto* view = dynamic_cast<COilStainViewExt*>(pane->m_layers[0].get());
    ASSERT_NE(view, nullptr);
    // Column 50 is the middle of the default pane width, and depth 10 lies at pixel row 196.
    f.doubleClick(*pane, 50, f.y(10));
    COilStainsExtDlg* dlg = view->StainDialog();
    ASSERT_NE(dlg, nullptr);
    EXPECT_TRUE(dlg->isVisible());
    EXPECT_EQ(dlg->templateId(), 10471);
    EXPECT_EQ(dlg->windowTitle(), QStringLiteral("Oil Stains"));
    EXPECT_EQ(f.log.doc->m_modelessKind, 36);
    // The document holds the open window along with its kind number, and closing has to reset
    // both.
    EXPECT_EQ(f.log.doc->m_pModelessDialog, dlg);
    auto* fills = dynamic_cast<QComboBox*>(dlg->item(CGenericDataDlg::IdFills));
    ASSERT_NE(fills, nullptr);
    EXPECT_EQ(fills->count(), 6);
    EXPECT_TRUE(fills->currentText().startsWith(QStringLiteral("Black"))) << fills->currentText().toStdString();
    auto* mix = dynamic_cast<QComboBox*>(dlg->item(COilStainsExtDlg::IdMix));
    ASSERT_NE(mix, nullptr);
    EXPECT_EQ(mix->count(), 3);
    ASSERT_NE(dlg->item(CGenericDataDlg::IdIntervalEntry), nullptr);
    ASSERT_NE(dlg->item(CGenericDataDlg::IdSnapToNearest), nullptr);

    // The user picks Medium Brown and Gas, types the interval and saves.
    const int brown = fills->findText(QStringLiteral("Medium Brown"), Qt::MatchStartsWith);
    // findText returns -1 when nothing matches, and setting that index would merely clear the
    // selection.
    ASSERT_GE(brown, 0);
    fills->setCurrentIndex(brown);
    // Qt sends activated only for a choice made by the user, not for setCurrentIndex, so the
    // signal is emitted by hand to let the dialog react to the new fill.
    emit fills->activated(brown);
    mix->setCurrentIndex(mix->findText(QStringLiteral("Gas")));
    dlg->setItemText(CGenericDataDlg::IdTop, QStringLiteral("12"));
    dlg->setItemText(CGenericDataDlg::IdBase, QStringLiteral("14"));
    ASSERT_TRUE(dlg->clickButton(CGenericDataDlg::IdSave));
    EXPECT_EQ(f.column(QStringLiteral("SELECT FILL_ID, SYSTEM_INFO, TOP_DEPTH, BASE_DEPTH FROM KV_GENERIC_CATEGORY")).size(), 1);
    const auto rows = f.log.tdb.db().selectTexts(
        QStringLiteral("SELECT FILL_ID, SYSTEM_INFO, TOP_DEPTH, BASE_DEPTH, GROUP_ID FROM KV_GENERIC_CATEGORY"));
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0][0], QStringLiteral("MD BRN   []"));
    EXPECT_EQ(rows[0][1], QStringLiteral("Gas"));
    // Compared as numbers, so the way the database writes a depth, as 12 or 12.0, makes no
    // difference.
    EXPECT_EQ(rows[0][2].toDouble(), 12.0);
    EXPECT_EQ(rows[0][3].toDouble(), 14.0);
    EXPECT_EQ(rows[0][4], QStringLiteral("SYSTEM_RESERVED2"));

    // The "Stains" popup shows each fill's sample.
    pane->OnRButtonDown(0, 50, f.y(13));
    // Depth 13 is inside the interval just saved. The pointer refers into the view's last menu, so
    // it may be used only until that menu is built again.
    const LayerMenuItem* stains = nullptr;
    for (const LayerMenuItem& m : view->m_lastMenu)
        if (m.text == QLatin1String("Stains"))
            stains = &m;
    ASSERT_NE(stains, nullptr);
    ASSERT_EQ(stains->children.size(), 6u);
    for (const LayerMenuItem& item : stains->children)
        EXPECT_FALSE(item.picture.isNull()) << item.text.toStdString();

    // Saving was the only edit, so a single undo must leave the table empty.
    f.log.doc->OnUndo();
    EXPECT_TRUE(generic(f).isEmpty());
}

// Both layers open their entry as a window; Escape closes it and the
// document and the layer forget it.
TEST(OilStainDialog, EscapeClosesTheEntry) {
    // Each type gets a fresh fixture, so no window or document state carries over. The bed from 5
    // to 20 covers the click at 10, which the bed-restricted layer depends on.
    for (const int type : {38, 57}) {
        OilShowFixture f(type);
        seedStainFills(f);
        f.bed(5, 20);
        auto pane = f.pane();
        f.render(*pane);
        // The cast goes to the common base class because the loop handles both kinds of layer.
        auto* view = dynamic_cast<CGenericCategoryView*>(pane->m_layers[0].get());
        ASSERT_NE(view, nullptr);
        f.doubleClick(*pane, 50, f.y(10));
        auto* dlg = dynamic_cast<COilStainsExtDlg*>(view->m_pFillDlg.get());
        ASSERT_NE(dlg, nullptr) << type;
        EXPECT_TRUE(dlg->isVisible()) << type;
        EXPECT_EQ(dlg->windowTitle(), type == 38 ? QStringLiteral("Oil Stains") : QStringLiteral("Oil Stains (BR)"));
        EXPECT_EQ(f.log.doc->m_modelessKind, type == 38 ? 36 : 23);
        // QDialog calls reject when Escape is pressed. The dialog may be gone afterwards, so the
        // checks below look only at the view and the document.
        dlg->reject();
        EXPECT_EQ(view->m_pFillDlg, nullptr) << type;
        EXPECT_EQ(f.log.doc->m_pModelessDialog, nullptr) << type;
        EXPECT_EQ(f.log.doc->m_modelessKind, 0) << type;
    }
}

// A facies layer of the same well, built first, makes the well cache's first
// fill-type buffer: the stain layer still draws and offers its own group's fills.
TEST(OilStainLayer, DrawsItsOwnGroupBesideAFaciesLayer) {
    OilShowFixture f(73);
    // Limited to layer L, which becomes the facies layer with a group of its own. The stain layer
    // S is added later and gets no group here.
    f.exec(QStringLiteral("UPDATE KV_LOG_LAYER SET LITHO_FACIES_ID = 'FAC' WHERE ID = 'L'"));
    f.exec(QStringLiteral("INSERT INTO KV_FACIES_FILL_TYPES (GROUP_ID, FILL_ID, LONG_NAME, BG_COLOR_RED, BG_COLOR_GREEN, "
                          "BG_COLOR_BLUE) VALUES ('FAC', 'CH', 'Channel', 0, 0, 255)"));
    seedStainFills(f);
    f.exec(QStringLiteral("INSERT INTO KV_GENERIC_CATEGORY (UWI, GROUP_ID, FILL_ID, TOP_DEPTH, BASE_DEPTH, DISPLAY_FILL, "
                          "DISPLAY_TEXT, TEXT_ORIENTATION) VALUES ('W1', 'SYSTEM_RESERVED2', 'LT BRN   []', 10, 15, "
                          "'y', 'n', 'h')"));
    f.log.addTrack(QStringLiteral("T2"), QStringLiteral("S"), QStringLiteral("N"), QStringLiteral("N"));
    f.log.addLayer(QStringLiteral("T2"), {QStringLiteral("S"), 38, 1});
    // The order of these two panes is the point of the test: the facies pane comes first and stays
    // alive while the stain pane is made and drawn.
    auto facies = f.pane();
    auto stains = f.log.makePane(QStringLiteral("T2"));
    auto* view = dynamic_cast<COilStainViewExt*>(stains->m_layers.at(0).get());
    ASSERT_NE(view, nullptr);
    const QImage img = f.log.render(*stains);
    // Light brown across the fill, never the grey of a missing fill type.
    int brown = 0, grey = 0;
    for (int y = f.y(10) + 2; y < f.y(15) - 2; ++y)
        for (int x = 2; x < img.width() - 2; ++x) {
            // Exact colours are compared over rows 198 to 243. The interval has its caption
            // switched off, so the fill is not broken by letters.
            brown += img.pixel(x, y) == qRgb(158, 124, 52) ? 1 : 0;
            grey += img.pixel(x, y) == qRgb(192, 192, 192) ? 1 : 0;
        }
    EXPECT_GT(brown, 100);
    EXPECT_EQ(grey, 0);
    ASSERT_NE(view->m_pFillTypeBuffer, nullptr);
    EXPECT_EQ(view->m_pFillTypeBuffer->m_strGroupId, QStringLiteral("SYSTEM_RESERVED2"));
    // Its fills menu: the stains, and nothing of the facies group.
    view->OpenFillDialog(QStringLiteral("W1"), QStringLiteral("SYSTEM_RESERVED2"), CNumberText());
    // The dialog must be open before the menu is requested, as the entries are gathered for the
    // active edit tool.
    ASSERT_TRUE(view->IsEditToolActive());
    std::vector<LayerMenuItem> menu;
    view->AddContextMenuItems(menu);
    QStringList offered;
    for (const LayerMenuItem& item : menu)
        if (item.text == QLatin1String("Stains"))
            for (const LayerMenuItem& c : item.children)
                offered << c.text;
    // Sorted so that the order of the menu does not matter. "Channel" from the facies group would
    // make the lists differ.
    offered.sort();
    EXPECT_EQ(offered, (QStringList{"Barren", "Beige", "Black", "Dark Brown", "Light Brown", "Medium Brown"}));
}
