// The fill-group dialogs driven headless: the group chooser and its
// maintenance form, the sort order with sample pictures, the fill type
// builder (new rows, patterns, colours, renaming a fill ID in its stored
// fills, refusals), the data-group chooser and the detailed lithology group
// and scale dialogs. Quoted names are stored as typed.
#include "app/app_dialogs.h"
#include "app/well_cache.h"
#include "common/dialog_registry.h"
#include "data/generic_write_back.h"
#include "forms/record_protocol.h"
#include "layers/fills/det_lith_dialogs.h"
#include "layers/fills/fill_group_dlgs.h"
#include "layers/texture/sort_list_ctrl.h"
#include "layers/fills/fill_type_builder_dlg.h"
#include "fills_fixture.h"

#include <gtest/gtest.h>

using P = CRecordProtocol;

namespace {

// Works every modal dialog of one kind with a function; ends it as the function leaves it.
class ModalSpy {
public:
    // setModalDriver hands back the driver it replaces, and that one is kept for the destructor.
    // The function is copied into the new driver, but whatever it captures by reference has to
    // outlive the spy. A QDialog that is not a kv::Dialog passes through with nothing done to it.
    explicit ModalSpy(std::function<void(kv::Dialog&)> work) {
        previous_ = kv::setModalDriver([work](QDialog& d) {
            if (auto* dlg = dynamic_cast<kv::Dialog*>(&d))
                work(*dlg);
        });
    }
    // Spies nest: of two in one test the later is destroyed first and puts the earlier one back,
    // which then restores the driver from before the test.
    ~ModalSpy() { kv::setModalDriver(std::move(previous_)); }

private:
    kv::ModalDriver previous_;
};

// GoogleTest builds a new instance for each test. The tests compare whole tables, so each relies
// on a database that holds only the rows it stored itself.
class FillDialogs : public ::testing::Test {
protected:
    FillDialogs() : f(47) {}
    CDynaDatabase& db() { return f.log.tdb.db(); }
    // The rows come back in display order, so comparing the result checks the order as well as the
    // contents.
    QStringList listed(const kv::Dialog& d, int id) const {
        QStringList out;
        for (int i = 0; i < d.count(id); ++i)
            out << d.stringAt(id, i);
        return out;
    }
    // The fixture's box list grows until a test clears it. A test that cares only about the latest
    // action has to clear it first.
    QStringList boxTexts() {
        QStringList out;
        for (const auto& b : f.ui->boxes)
            out << b.text;
        return out;
    }
    // Rows with numbers written as numbers (1.0 reads 1).
    std::vector<QStringList> rows(const QString& sql) {
        auto out = f.rows(sql);
        for (QStringList& r : out)
            for (QString& v : r) {
                bool ok = false;
                const double d = v.toDouble(&ok);
                if (ok)
                    v = QString::number(d);
            }
        return out;
    }
    kvtest::FillsFixture f;
};

} // namespace

TEST_F(FillDialogs, GroupChooserListsAndReturnsTheChosenGroup) {
    f.fillType("B'1", "x", kv::kBlack);
    f.fillType("A", "x", kv::kBlack);
    f.fillType("SYSTEM_RESERVED", "S", kv::kBlack);
    // This group is inserted by hand because it needs its TYPE set. The first listing, opened
    // without a type, must leave it out, and the second must show nothing else.
    f.exec("INSERT INTO KV_FACIES_FILL_TYPES (GROUP_ID, FILL_ID, TYPE) VALUES ('FAC', 'x', 'Facies')");
    // The dialog has to be registered before OpenRegisteredDialog can find it by its key.
    kv::fills::InstallFillGroupDialogs();
    QStringList seen;
    ModalSpy spy([&](kv::Dialog& d) {
        seen = listed(d, CGenericGroupDlg::IdGroups);
        EXPECT_TRUE(d.isItemShown(kv::IdOk));
        // In the chooser OK is shown and Delete is disabled; the maintenance form in the next test
        // has it the other way round.
        EXPECT_FALSE(d.isItemEnabled(CGenericGroupDlg::IdDelete));
        d.setCurSel(CGenericGroupDlg::IdGroups, d.findStringExact(CGenericGroupDlg::IdGroups, -1, "B'1"));
        // The button's ID ends the modal loop and becomes the return value of OpenRegisteredDialog
        // below.
        d.clickButton(kv::IdOk);
    });
    kv::DialogArgs args;
    args.db = &db();
    args.key = "L";
    ASSERT_EQ(kv::OpenRegisteredDialog(kv::dialogs::kGenericGroup, args), kv::IdOk);
    // B'1 was stored before A, so this also checks the sorting. SYSTEM_RESERVED is held back as a
    // reserved group and FAC because it is a facies group.
    EXPECT_EQ(seen, (QStringList{"A", "B'1"}));
    // any_cast to a value throws when out is empty or holds another type, so the line checks the
    // type as well as the name.
    EXPECT_EQ(std::any_cast<QString>(args.out), "B'1");

    // The facies form lists the facies groups; "Clear Field" ends with 5001.
    ModalSpy facies([&](kv::Dialog& d) {
        seen = listed(d, CGenericGroupDlg::IdGroups);
        d.clickButton(CGenericGroupDlg::IdClearField);
    });
    // The incoming value selects the group type. The rest of the arguments are reused from the
    // first opening.
    args.in = QStringLiteral("Facies");
    EXPECT_EQ(kv::OpenRegisteredDialog(kv::dialogs::kGenericGroup, args), CGenericGroupDlg::IdClearField);
    EXPECT_EQ(seen, QStringList{"FAC"});
}

TEST_F(FillDialogs, MaintenanceFormDeletesAGroupOnlyOnYes) {
    f.fillType("G'1", "SS", kv::kBlack);
    f.fillType("KEEP", "SS", kv::kBlack);
    // The layer refers to the group, which gives the deletion a reference to clear.
    f.layerColumn("LITHO_FACIES_ID", "G'1");
    f.fill("G'1", "SS   []", 1, 2);
    // No has to come first: both passes share one database, and Yes removes the group that the No
    // pass must find untouched.
    for (int answer : {kv::IdNo, kv::IdYes}) {
        CGenericGroupDlg dlg;
        dlg.m_pDatabase = &db();
        dlg.m_bAllowDelete = dlg.m_bMaintain = true;
        dlg.m_pDoc = f.log.doc.get();
        // show() returns at once, unlike a modal opening, so the test works the dialog directly
        // and needs no ModalSpy.
        dlg.show();
        EXPECT_FALSE(dlg.isItemShown(kv::IdOk));
        EXPECT_FALSE(dlg.isItemShown(CGenericGroupDlg::IdClearField));
        dlg.setCurSel(CGenericGroupDlg::IdGroups, dlg.findStringExact(CGenericGroupDlg::IdGroups, -1, "G'1"));
        // The answer is queued before the click because the question is raised and answered inside
        // clickButton.
        f.ui->answers = {answer};
        dlg.clickButton(CGenericGroupDlg::IdDelete);
        // This has to stop the test on failure, since back() on an empty list is undefined.
        ASSERT_FALSE(f.ui->boxes.empty());
        EXPECT_EQ(f.ui->boxes.back().caption, "Database Data Warning");
        const auto types = f.rows("SELECT GROUP_ID FROM KV_FACIES_FILL_TYPES ORDER BY GROUP_ID");
        const auto layer = f.rows("SELECT LITHO_FACIES_ID FROM KV_LOG_LAYER");
        if (answer == kv::IdNo) {
            EXPECT_EQ(types.size(), 2u);
            EXPECT_EQ(layer[0][0], "G'1");
        } else {
            ASSERT_EQ(types.size(), 1u);
            EXPECT_EQ(types[0][0], "KEEP");
            // The layer row itself remains; only its reference to the group is emptied.
            EXPECT_TRUE(layer[0][0].isEmpty());
        }
    }
    // The fills of the group stay.
    EXPECT_EQ(f.rows("SELECT COUNT(*) FROM KV_GENERIC_CATEGORY")[0][0].toInt(), 1);
}

TEST_F(FillDialogs, SortOrderShowsPicturesAndSavesByFillId) {
    // A and B share the name "Same", so an order saved by name could not tell them apart. The
    // sequence numbers checked further down hold only if the fill ID is the key.
    f.fillType("G", "A", kv::RGB(255, 0, 0), {}, {}, "Same");
    f.fillType("G", "B", kv::RGB(0, 255, 0), "HS_CROSS", {}, "Same", kv::RGB(0, 0, 255));
    f.fillType("G", "C'q", kv::RGB(0, 0, 100), {}, "y", "Other");
    CWellCache cache;
    cache.m_pDatabase = &db();
    cache.LoadKbElevation("SYSTEM");
    // Both dialogs below use this buffer through a plain pointer. The cache is declared before
    // them and is therefore destroyed after them.
    CFillTypeBuffer* buffer = cache.GetFillTypeBuffer("G");
    ASSERT_NE(buffer, nullptr);

    CSortOrderDialog dlg;
    dlg.m_pDatabase = &db();
    dlg.m_pFillTypeBuffer = buffer;
    dlg.m_bShowImages = 1;
    dlg.m_strTitle = "Fills for Group G";
    dlg.show();
    EXPECT_EQ(dlg.windowTitle(), "Fills for Group G");
    ASSERT_EQ(dlg.count(CSortOrderDialog::IdList), 3);
    ASSERT_EQ(dlg.m_images.size(), 3u);
    // Solid red; a blue cross hatch on white; a gradient that brightens to the right.
    EXPECT_EQ(kvtest::PixelColour(dlg.m_images[0], 16, 16), kv::RGB(255, 0, 0));
    // The exact place of a hatch line is not tested. The two flags gather over the 64 pixels of
    // the top left corner, and each colour must turn up at least once.
    bool blue = false, white = false;
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x) {
            const kv::ColorRef c = kvtest::PixelColour(dlg.m_images[1], x, y);
            blue = blue || c == kv::RGB(0, 0, 255);
            white = white || c == kv::kWhite;
        }
    EXPECT_TRUE(blue && white);
    // Both samples lie on row 16, at the first and the last of 32 columns, so only the horizontal
    // change counts.
    EXPECT_LT(kv::GetBValue(kvtest::PixelColour(dlg.m_images[2], 0, 16)),
              kv::GetBValue(kvtest::PixelColour(dlg.m_images[2], 31, 16)));

    // The rows A, B, C'q become C'q, A, B, which is why the save further down must give them 0, 1
    // and 2.
    dlg.MoveItem(2, 0);
    EXPECT_TRUE(dlg.m_bChanged);
    // Clearing asks nothing of the table.
    dlg.clickButton(CSortOrderDialog::IdClear);
    // SEQ_NO is still null in every row, so neither the move nor Clear has written anything; the
    // order reaches the table only with the save.
    EXPECT_TRUE(f.rows("SELECT SEQ_NO FROM KV_FACIES_FILL_TYPES WHERE SEQ_NO IS NOT NULL").empty());
    // Exit with moved rows asks; Yes saves keyed by fill ID.
    f.ui->answers = {kv::IdYes};
    dlg.clickButton(kv::IdOk);
    QMap<QString, int> seq;
    for (const QStringList& r : f.rows("SELECT FILL_ID, SEQ_NO FROM KV_FACIES_FILL_TYPES"))
        seq[r[0]] = int(r[1].toDouble());
    EXPECT_EQ(seq.value("C'q"), 0);
    EXPECT_EQ(seq.value("A"), 1);
    EXPECT_EQ(seq.value("B"), 2);
    EXPECT_TRUE(boxTexts().contains("Order Saved"));
    EXPECT_FALSE(dlg.m_bChanged);

    // Without pictures the list holds 20 rows, the missing ones "N/A".
    CSortOrderDialog plain;
    plain.m_pDatabase = &db();
    plain.m_pFillTypeBuffer = buffer;
    plain.show();
    // Three stored fills and 17 filler rows make up the 20.
    ASSERT_EQ(plain.count(CSortOrderDialog::IdList), 20);
    EXPECT_EQ(plain.stringAt(CSortOrderDialog::IdList, 19), "N/A");
    // The list is the sort list control: a row dragged down goes after its target.
    auto* list = dynamic_cast<CSortListCtrl*>(plain.item(CSortOrderDialog::IdList));
    ASSERT_NE(list, nullptr);
    // This reads the data kept with the row rather than its text, because two of the fills carry
    // the same name.
    const auto idAt = [&](int i) { return plain.itemData(CSortOrderDialog::IdList, i).toString(); };
    const QStringList before = {idAt(0), idAt(1)};
    ASSERT_NE(before[0], before[1]);
    // The three calls stand for press, move and release. Row 0 is dropped on the centre of row 1
    // and lands after it, so the first two rows change places.
    list->BeginDrag(0, list->visualItemRect(list->topLevelItem(0)).center());
    list->DragTo(list->visualItemRect(list->topLevelItem(1)).center());
    list->Drop();
    EXPECT_EQ(idAt(0), before[1]);
    EXPECT_EQ(idAt(1), before[0]);
    EXPECT_TRUE(plain.OrderChanged());
    f.ui->answers = {kv::IdNo};
    // True means the caller may go on. After No the changed mark is gone too, so the same move is
    // not asked about twice.
    EXPECT_TRUE(plain.CheckUnsavedOrder());
    EXPECT_FALSE(plain.OrderChanged());
    // Yes with a save the database refuses: said, and the moved order stays
    // shown, not taken for saved.
    list->BeginDrag(0, list->visualItemRect(list->topLevelItem(0)).center());
    list->DragTo(list->visualItemRect(list->topLevelItem(1)).center());
    list->Drop();
    ASSERT_TRUE(plain.OrderChanged());
    // With its table gone the save must fail, while the dialog still holds its rows. The drop
    // comes after the drag so that there is an order to save.
    db().execute("DROP TABLE KV_FACIES_FILL_TYPES");
    // "Order Saved" from the first dialog is still in the list and would spoil the last check of
    // this test.
    f.ui->boxes.clear();
    f.ui->answers = {kv::IdYes};
    // A failed save returns false, where No returned true: the caller must not go on while the
    // order is unsaved.
    EXPECT_FALSE(plain.CheckUnsavedOrder());
    EXPECT_TRUE(plain.OrderChanged());
    EXPECT_FALSE(boxTexts().contains("Order Saved"));
}

TEST_F(FillDialogs, BuilderStartsANewRowForAnEmptyGroupAndStoresItsChoices) {
    CFillTypeBuilderDlg dlg;
    dlg.m_pDatabase = &db();
    dlg.m_strGroupId = "G'1";
    dlg.m_strType = "Facies";
    dlg.show();
    EXPECT_EQ(dlg.windowTitle(), "Fills for 'G'1'");
    EXPECT_TRUE(dlg.isItemShown(CFillTypeBuilderDlg::IdSampling));
    // The group has no fills yet, so there is no record to edit until Add starts one.
    dlg.clickButton(P::ID_RECORD_ADD);
    dlg.setItemText(CFillTypeBuilderDlg::IdDescription, "Sand, \"clean\"");
    dlg.setItemText(CFillTypeBuilderDlg::IdShortName, "S'S");
    // The colour chooser takes its answer from this queue, so the colour has to be there before
    // the button is clicked.
    f.ui->colors = {kv::RGB(10, 20, 30)};
    dlg.clickButton(CFillTypeBuilderDlg::IdBackColor);
    // The selection is set from code, so the change message is sent by hand to run the dialog's
    // own handler. That handler is what turns the gradient button off.
    dlg.setCurSel(CFillTypeBuilderDlg::IdPattern, 3);
    dlg.sendCommand(CFillTypeBuilderDlg::IdPattern, kv::Notify::SelChange);
    EXPECT_FALSE(dlg.isItemEnabled(CFillTypeBuilderDlg::IdGradient));
    // A comma in the description is refused and nothing is written.
    dlg.clickButton(P::ID_FILE_SAVE);
    EXPECT_TRUE(boxTexts().contains("Fill ID cannot contain commas (,)"));
    EXPECT_TRUE(f.rows("SELECT FILL_ID FROM KV_FACIES_FILL_TYPES").empty());
    // Add is not clicked again: the refused save must leave the new record open with its other
    // entries in place.
    dlg.setItemText(CFillTypeBuilderDlg::IdDescription, "Sand \"clean\"");
    dlg.clickButton(P::ID_FILE_SAVE);
    // Pattern item 3 is stored by name as HS_DIAGCROSS and the chosen colour as three columns, 10,
    // 20 and 30. If the check fails, the texts of the boxes are printed, since a refusal would
    // explain a missing row.
    EXPECT_EQ(rows("SELECT GROUP_ID, FILL_ID, LONG_NAME, PATTERN, TYPE, BG_COLOR_RED, BG_COLOR_GREEN, "
                     "BG_COLOR_BLUE, FG_COLOR_RED FROM KV_FACIES_FILL_TYPES"),
              (std::vector<QStringList>{{"G'1", "S'S", "Sand \"clean\"", "HS_DIAGCROSS", "Facies", "10", "20", "30",
                                         "0"}}))
        << boxTexts().join('|').toStdString();

    // Shown again by an opener that names no type, the stored pattern
    // selects its own item, and the group is edited as the facies group it
    // is: a save keeps its type.
    CFillTypeBuilderDlg again;
    again.m_pDatabase = &db();
    again.m_strGroupId = "G'1";
    again.show();
    EXPECT_EQ(again.curSel(CFillTypeBuilderDlg::IdPattern), 3);
    EXPECT_EQ(again.itemText(CFillTypeBuilderDlg::IdShortName), "S'S");
    EXPECT_TRUE(again.isItemShown(CFillTypeBuilderDlg::IdSampling));
    again.setItemText(CFillTypeBuilderDlg::IdShortName, "SD");
    again.clickButton(P::ID_FILE_SAVE);
    // A single row shows that changing the ID updates the stored fill in place and does not add SD
    // beside S'S.
    EXPECT_EQ(rows("SELECT FILL_ID, TYPE FROM KV_FACIES_FILL_TYPES"), (std::vector<QStringList>{{"SD", "Facies"}}));
}

TEST_F(FillDialogs, RenamingAShortNameCarriesItIntoTheFreeStandingFills) {
    // The three stored fills probe how far the rename reaches: the ID with the bracket suffix, the
    // bare ID, and the suffixed ID in another group.
    f.fillType("G", "SS", kv::kBlack, {}, {}, "Sand");
    f.fill("G", "SS   []", 1, 2);
    f.fill("G", "SS", 3, 4);
    f.fill("OTHER", "SS   []", 5, 6);
    kv::fills::InstallFillTypeBuilder();
    ModalSpy spy([&](kv::Dialog& d) {
        // The driver sees every modal dialog opened meanwhile, so anything but the builder is left
        // alone.
        if (!dynamic_cast<CFillTypeBuilderDlg*>(&d))
            return;
        EXPECT_EQ(d.itemText(CFillTypeBuilderDlg::IdShortName), "SS");
        d.setItemText(CFillTypeBuilderDlg::IdShortName, "SD");
        // Saving comes before closing. The form is then left by Cancel, yet the opener must still
        // answer IdOk after the stored change.
        d.clickButton(P::ID_FILE_SAVE);
        d.clickButton(kv::IdCancel);
    });
    kv::DialogArgs args;
    args.db = &db();
    args.key = "G";
    args.in = kv::fills::FillTypeBuilderArgs{QString(), QString(), "SS", QString(), false};
    EXPECT_EQ(kv::OpenRegisteredDialog(kv::dialogs::kFillTypeBuilder, args), kv::IdOk);
    EXPECT_EQ(f.rows("SELECT FILL_ID FROM KV_FACIES_FILL_TYPES")[0][0], "SD");
    QStringList fills;
    for (const QStringList& r : f.rows("SELECT GROUP_ID, FILL_ID FROM KV_GENERIC_CATEGORY ORDER BY TOP_DEPTH"))
        fills << r[0] + "|" + r[1];
    // "SS   []" becomes "SD   []" with its suffix kept. The bare "SS" and the fill of the other
    // group keep their ID. The depths 1, 3 and 5 fix the order of the rows.
    EXPECT_EQ(fills, (QStringList{"G|SD   []", "G|SS", "OTHER|SS   []"}));
}

// A colour and a description typed, then another description picked from
// the list: "save first?" Yes stores the record as typed (not under the
// picked name), then moves to the picked fill; Cancel keeps the typing.
TEST_F(FillDialogs, SaveFirstYesStoresTheTypedRecordThenMovesToThePick) {
    f.fillType("G", "SS", kv::RGB(1, 2, 3), {}, {}, "Sand");
    f.fillType("G", "SX", kv::RGB(4, 5, 6), {}, {}, "Shale");
    CFillTypeBuilderDlg dlg;
    dlg.m_pDatabase = &db();
    dlg.m_strGroupId = "G";
    dlg.m_strType = "Facies";
    dlg.show();
    // The test does not assume which fill the dialog shows first; the other ID, name and colour
    // are all derived from this one.
    const QString shownId = dlg.itemText(CFillTypeBuilderDlg::IdShortName);
    ASSERT_TRUE(shownId == "SS" || shownId == "SX");
    const QString otherId = shownId == "SS" ? "SX" : "SS";
    const QString otherName = shownId == "SS" ? "Shale" : "Sand";
    // An ASSERT inside the lambda returns from the lambda only, so after a failure there the test
    // body still goes on.
    auto pickOther = [&](int answer) {
        dlg.setItemText(CFillTypeBuilderDlg::IdBgRed, "99");
        dlg.setItemText(CFillTypeBuilderDlg::IdDescription, "Typed sand");
        dlg.sendCommand(CFillTypeBuilderDlg::IdDescription, kv::Notify::EditChange);
        // Clearing first makes front() the question raised by this very pick.
        f.ui->boxes.clear();
        f.ui->answers = {answer};
        // The pick puts its own text in the field before the list tells of it.
        dlg.setCurSel(CFillTypeBuilderDlg::IdDescription,
                      dlg.findStringExact(CFillTypeBuilderDlg::IdDescription, -1, otherName));
        dlg.sendCommand(CFillTypeBuilderDlg::IdDescription, kv::Notify::SelChange);
        ASSERT_FALSE(boxTexts().isEmpty());
        ASSERT_EQ(boxTexts().front(), "Record has changed. Do you want to save first?");
    };
    // Cancel goes first because it leaves the dialog on the same record, from which the second
    // pick can start again.
    pickOther(kv::IdCancel);
    EXPECT_EQ(dlg.itemText(CFillTypeBuilderDlg::IdShortName), shownId);
    EXPECT_EQ(dlg.itemText(CFillTypeBuilderDlg::IdDescription), "Typed sand");
    EXPECT_EQ(dlg.itemText(CFillTypeBuilderDlg::IdBgRed), "99");
    pickOther(kv::IdYes);
    // The description must be "Typed sand", although the pick had already replaced that text in
    // the field when the question was asked.
    EXPECT_EQ(
        rows("SELECT FILL_ID, LONG_NAME, BG_COLOR_RED FROM KV_FACIES_FILL_TYPES WHERE FILL_ID = '" +
             shownId + "'"),
        (std::vector<QStringList>{{shownId, "Typed sand", "99"}}));
    // The picked fill keeps its own name and red value, 4 for Shale or 1 for Sand; the typed 99
    // must not reach it.
    EXPECT_EQ(rows("SELECT LONG_NAME, BG_COLOR_RED FROM KV_FACIES_FILL_TYPES WHERE FILL_ID = '" +
                   otherId + "'"),
              (std::vector<QStringList>{{otherName, shownId == "SS" ? "4" : "1"}}));
    EXPECT_EQ(dlg.itemText(CFillTypeBuilderDlg::IdShortName), otherId);
}

// The same pick answered No: one question, the typing let go (the stored row
// as it was), and the picked fill shown.
TEST_F(FillDialogs, SaveFirstNoDropsTheTypingAndShowsThePickAskingOnce) {
    f.fillType("G", "SS", kv::RGB(1, 2, 3), {}, {}, "Sand");
    f.fillType("G", "SX", kv::RGB(4, 5, 6), {}, {}, "Shale");
    // The whole table is recorded before the dialog opens, so the later comparison catches a
    // change in either row.
    const auto stored = rows("SELECT FILL_ID, LONG_NAME, BG_COLOR_RED FROM KV_FACIES_FILL_TYPES ORDER BY FILL_ID");
    CFillTypeBuilderDlg dlg;
    dlg.m_pDatabase = &db();
    dlg.m_strGroupId = "G";
    dlg.m_strType = "Facies";
    dlg.show();
    const QString shownId = dlg.itemText(CFillTypeBuilderDlg::IdShortName);
    ASSERT_TRUE(shownId == "SS" || shownId == "SX");
    const QString otherId = shownId == "SS" ? "SX" : "SS";
    const QString otherName = shownId == "SS" ? "Shale" : "Sand";
    dlg.setItemText(CFillTypeBuilderDlg::IdBgRed, "99");
    dlg.setItemText(CFillTypeBuilderDlg::IdDescription, "Typed sand");
    dlg.sendCommand(CFillTypeBuilderDlg::IdDescription, kv::Notify::EditChange);
    f.ui->boxes.clear();
    // Any further question would be answered Yes: the typing would be stored.
    f.ui->answers = {kv::IdNo, kv::IdYes, kv::IdYes};
    dlg.setCurSel(CFillTypeBuilderDlg::IdDescription,
                  dlg.findStringExact(CFillTypeBuilderDlg::IdDescription, -1, otherName));
    dlg.sendCommand(CFillTypeBuilderDlg::IdDescription, kv::Notify::SelChange);
    // Comparing the complete list makes a second question fail the test, whichever text it has.
    EXPECT_EQ(boxTexts(), QStringList{"Record has changed. Do you want to save first?"});
    EXPECT_EQ(rows("SELECT FILL_ID, LONG_NAME, BG_COLOR_RED FROM KV_FACIES_FILL_TYPES ORDER BY FILL_ID"), stored);
    EXPECT_EQ(dlg.itemText(CFillTypeBuilderDlg::IdShortName), otherId);
    EXPECT_EQ(dlg.itemText(CFillTypeBuilderDlg::IdDescription), otherName);
    // The red value is loaded afresh from the picked row, 1 for SS or 4 for SX, so nothing is left
    // of the typed 99.
    EXPECT_EQ(dlg.itemText(CFillTypeBuilderDlg::IdBgRed), otherId == "SS" ? "1" : "4");
}

TEST_F(FillDialogs, DataGroupChooserListsTheWellsGroupsAndTakesATypedOne) {
    // P'1 is stored at two depths and must be listed once; OTHER belongs to another well and must
    // not appear. The doubled quote in the SQL stores a single one.
    f.exec("INSERT INTO KV_PERCENT_LAYER (UWI, ID, TOP_DEPTH, BASE_DEPTH, PCTVAL) VALUES "
           "('W1', 'P''1', 1, 2, 10), ('W1', 'P''1', 2, 3, 10), ('W2', 'OTHER', 1, 2, 5)");
    QStringList seen;
    ModalSpy spy([&](kv::Dialog& d) {
        seen = listed(d, CPercentGroupDlg::IdGroups);
        EXPECT_EQ(d.windowTitle(), "L Data Group");
        EXPECT_EQ(d.itemText(CPercentGroupDlg::IdGroups), "P'1");
        d.setItemText(CPercentGroupDlg::IdGroups, "New'group");
        d.clickButton(kv::IdOk);
    });
    // The string works in both directions: it fills the field when the chooser opens and holds the
    // typed name after OK.
    QString group = "P'1";
    ASSERT_TRUE(kv::fills::ChooseDataGroup(nullptr, &db(), "L Data Group", "W1", group, true));
    EXPECT_EQ(seen, QStringList{"P'1"});
    EXPECT_EQ(group, "New'group");
}

TEST_F(FillDialogs, DetailedLithologyGroupsAndScalesAreRecordDialogsOfTheWell) {
    {
        // The well is given only here. The saved row must carry it, although the test enters
        // nothing but the group.
        CDetLithologyGroupDlg dlg(&db(), "W1");
        dlg.show();
        dlg.clickButton(P::ID_RECORD_ADD);
        dlg.setItemText(CDetLithologyGroupDlg::IdGroup, "D'1");
        dlg.clickButton(P::ID_FILE_SAVE);
    }
    EXPECT_EQ(f.rows("SELECT UWI, GROUP_ID FROM KV_DET_LITHOLOGY_GROUP"), (std::vector<QStringList>{{"W1", "D'1"}}));

    // The scale boxes follow the log's orientation; a new row starts at 0 to 0.
    CDetLithScaleDlg dlg(CDetLithScaleDlg::IddVertical, &db(), "W1", "D'1");
    dlg.show();
    EXPECT_EQ(dlg.windowTitle(), "Detailed Lithology Scale [D'1]");
    dlg.clickButton(P::ID_RECORD_ADD);
    // The text is compared as a number, so the decimals used to show the zero do not matter.
    EXPECT_EQ(dlg.itemText(CDetLithScaleDlg::IdTop).toDouble(), 0.0);
    EXPECT_FALSE(dlg.itemText(CDetLithScaleDlg::IdBase).isEmpty());
    dlg.setItemText(CDetLithScaleDlg::IdLeft, "0");
    dlg.setItemText(CDetLithScaleDlg::IdRight, "100");
    // The empty backup entry is a missing mandatory field.
    dlg.clickButton(P::ID_FILE_SAVE);
    EXPECT_TRUE(f.rows("SELECT GROUP_ID FROM KV_DET_LITHOLOGY_SCALE").empty());
    // The refused record is still open, so choosing a backup entry is enough to save it. Entry 1
    // is stored as the text "straight shift", not as its index.
    dlg.setCurSel(CDetLithScaleDlg::IdBackup, 1);
    dlg.clickButton(P::ID_FILE_SAVE);
    EXPECT_EQ(rows("SELECT UWI, GROUP_ID, LEFT_SCALE, RIGHT_SCALE, BACKUP_SCALE_TYPE FROM KV_DET_LITHOLOGY_SCALE"),
              (std::vector<QStringList>{{"W1", "D'1", "0", "100", "straight shift"}}))
        << boxTexts().join('|').toStdString();
}
