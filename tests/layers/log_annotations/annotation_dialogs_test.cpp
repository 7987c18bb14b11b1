// The annotation record dialog over KV_ANNOTATION and the annotation transfer
// picker over KV_RTF_ANNOTATION, driven headless on the test database.
#include "anno_fixture.h"

#include "app/app_dialogs.h"
#include "common/dialog_registry.h"
#include "forms/lookup_table.h"
#include "forms/record_combo_box.h"
#include "forms/record_protocol.h"
#include "layers/log_annotations/annotation_dlg.h"
#include "layers/log_annotations/transfer_annotations_dlg.h"
#include "platform/profile.h"

#include <gtest/gtest.h>

namespace {

using P = CRecordProtocol;
using D = CAnnotationDlg;

class AnnotationDialogs : public kvtest::AnnoLog {
protected:
    // Adds a row to KV_ANNOTATION, the record dialog's table, whereas the inherited add() fills
    // KV_RTF_ANNOTATION. The group is bound, so a name such as G'1 needs no escaping here.
    void addPlain(const QString& group, double y, const QString& text, const QString& align = "l") {
        exec("INSERT INTO KV_ANNOTATION (UWI, GROUP_ID, ID, TEXT_DESC, TEXT_X, TEXT_Y, TEXT_ALIGNMENT) "
             "VALUES ('W1', ?, ?, ?, 0.5, ?, ?)",
             {group, nextId++, text, y, align});
    }
    // Collects the texts of the message boxes recorded so far, for checks and for failure output.
    QStringList shownTexts() const {
        QStringList out;
        for (const auto& b : rui->boxes)
            out << b.text;
        return out;
    }
    // Goes up with each addPlain() call, so rows of one test get different IDs even across groups.
    int nextId = 1;
};

// The quote in G'1 also takes the group name through the dialog's own load and save. The word
// "center" is picked, "c" is stored, and a second dialog turns the letter back into the word.
TEST_F(AnnotationDialogs, ANewRecordStartsWithTheDefaultsAndStoresAlignmentByItsLetter) {
    D dlg(doc.get(), &tdb.db(), "W1", "G'1");
    dlg.show();
    // A given group is shown and both of its controls are off.
    EXPECT_EQ(dlg.itemText(D::IdGroup), "G'1");
    EXPECT_FALSE(dlg.isItemEnabled(D::IdGroup));
    EXPECT_FALSE(dlg.isItemEnabled(D::IdGroupList));
    dlg.clickButton(P::ID_RECORD_ADD);
    EXPECT_EQ(dlg.checkState(D::IdTextDisplay), 1);
    EXPECT_EQ(dlg.itemText(D::IdAlign), "left");
    EXPECT_EQ(dlg.itemText(D::IdHeadInd), ":");
    EXPECT_EQ(dlg.itemText(D::IdFontSize), "10");
    dlg.setItemText(D::IdTop, "1020");
    dlg.setItemText(D::IdLeft, "0.5");
    // Starting at -1 searches the list from its first entry; the selection is then made by the
    // index found.
    dlg.setCurSel(D::IdAlign, dlg.findStringExact(D::IdAlign, -1, "center"));
    dlg.setItemText(D::IdText, "Sand: fine");
    dlg.clickButton(P::ID_FILE_SAVE);
    EXPECT_EQ(rows("SELECT GROUP_ID, TEXT_Y, TEXT_ALIGNMENT, TEXT_DISPLAY, HEADING_IND, FONT_SIZE FROM KV_ANNOTATION"),
              (std::vector<QStringList>{{"G'1", "1020", "c", "Y", ":", "10"}}))
        << shownTexts().join('|').toStdString();
    // Shown again by its word.
    D again(doc.get(), &tdb.db(), "W1", "G'1");
    again.show();
    EXPECT_EQ(again.itemText(D::IdAlign), "center");
    EXPECT_EQ(again.itemText(D::IdText), "Sand: fine");
}

TEST_F(AnnotationDialogs, NewRecordsTakeTheSystemOptionsFontSize) {
    kv::profile().writeString(QStringLiteral("General"), QStringLiteral("AnnoFont"), QStringLiteral("14"));
    // Writing the profile changes nothing in the dictionary by itself; this call reads the value
    // into m_nAnnoFontSize, so it has to be repeated after each write.
    dictionary.LoadSystemOptions(QStringLiteral("M"));
    EXPECT_EQ(dictionary.m_nAnnoFontSize, 14);
    D dlg(doc.get(), &tdb.db(), "W1", "G1");
    dlg.show();
    dlg.clickButton(P::ID_RECORD_ADD);
    EXPECT_EQ(dlg.itemText(D::IdFontSize), "14");
    // A size no font has falls back to 10.
    kv::profile().writeString(QStringLiteral("General"), QStringLiteral("AnnoFont"), QStringLiteral("0"));
    dictionary.LoadSystemOptions(QStringLiteral("M"));
    EXPECT_EQ(dictionary.m_nAnnoFontSize, 10);
}

TEST_F(AnnotationDialogs, EmptyKeysAreRefusedWithTheMandatoryMessage) {
    for (int emptied : {D::IdGroup, D::IdTop, D::IdLeft}) {
        // Cleared in each round, or the message left by the round before would satisfy the check
        // below.
        rui->boxes.clear();
        D dlg(doc.get(), &tdb.db(), "W1", QString());
        dlg.show();
        dlg.clickButton(P::ID_RECORD_ADD);
        // All three keys get valid values first and then one is blanked, so a refusal can come
        // only from the field under test.
        dlg.setItemText(D::IdGroup, "G1");
        dlg.setItemText(D::IdTop, "1020");
        dlg.setItemText(D::IdLeft, "0.5");
        dlg.setItemText(emptied, "");
        dlg.clickButton(P::ID_FILE_SAVE);
        // Neither table may gain a row: count() looks at KV_RTF_ANNOTATION, the next query at
        // KV_ANNOTATION.
        EXPECT_EQ(count(), 0);
        EXPECT_EQ(column("SELECT COUNT(*) FROM KV_ANNOTATION"), QStringList{"0"}) << emptied;
        EXPECT_TRUE(shownTexts().join("|").contains("Mandatory field cannot be empty.")) << emptied;
    }
}

TEST_F(AnnotationDialogs, AGivenGroupShowsItsRowsFromTheStartDepth) {
    addPlain("G'1", 1010, "above", "r");
    addPlain("G'1", 1030, "below", "r");
    addPlain("OTHER", 1040, "other group");
    D dlg(doc.get(), &tdb.db(), "W1", "G'1");
    // The start depth is set before show(), which loads the rows. With 1020 the row at 1010 is
    // passed over and the one at 1030 comes up first.
    dlg.m_pSet->m_TEXT_Y.SetValue(1020);
    dlg.show();
    EXPECT_EQ(dlg.itemText(D::IdText), "below");
    EXPECT_EQ(dlg.itemText(D::IdAlign), "right");
    // Next on the last row stays there; the row at 1040 belongs to another group and must not be
    // reached.
    dlg.clickButton(P::ID_RECORD_NEXT);
    EXPECT_EQ(dlg.itemText(D::IdText), "below");
    // Without a group every annotation of the well, by group and depth.
    D all(doc.get(), &tdb.db(), "W1", QString());
    all.show();
    EXPECT_TRUE(all.isItemEnabled(D::IdGroup));
    EXPECT_EQ(all.itemText(D::IdText), "above");
    // No group was given, so m_strGroup takes the one of the record shown.
    EXPECT_EQ(all.m_strGroup, "G'1");
}

TEST_F(AnnotationDialogs, PickListsQueryTheChosenGroupAndDepth) {
    addPlain("A'1", 1010, "a one");
    addPlain("B'2", 1020, "b two");
    addPlain("B'2", 1030, "b three");
    exec("INSERT INTO KV_RTF_ANNOTATION (UWI, GROUP_ID, ID, TEXT_DESC, TEXT_X, TEXT_Y) VALUES ('W1', 'B''2', 1, 'x', 0, 1)");
    D dlg(doc.get(), &tdb.db(), "W1", QString());
    dlg.show();
    EXPECT_EQ(dlg.itemText(D::IdText), "a one");
    // Each list answers with its last entry.
    auto old = kv::setModalDriver([](QDialog& d) {
        // The cast is unchecked, so this driver may be in place only while the two list buttons
        // open lookup tables. The group list ends with B'2, which lands on its first row at 1020;
        // the annotation list then ends with the row at 1030.
        auto& table = static_cast<CLookupTable&>(d);
        table.SelectItem(table.m_pBox->GetCount() - 1);
        table.onOK();
    });
    dlg.clickButton(D::IdGroupList);
    EXPECT_EQ(dlg.m_strGroup, "B'2");
    EXPECT_EQ(dlg.itemText(D::IdText), "b two");
    dlg.clickButton(D::IdAnnotationList);
    kv::setModalDriver(old);
    EXPECT_EQ(dlg.itemText(D::IdText), "b three");
    EXPECT_TRUE(shownTexts().isEmpty()) << shownTexts().join('|').toStdString();
}

TEST_F(AnnotationDialogs, FocusedRowWritesAndGoToDepth) {
    addPlain("G1", 1010, "one");
    addPlain("G1", 1030, "three");
    D dlg(doc.get(), &tdb.db(), "W1", "G1");
    dlg.show();
    // Names the control that gets the focus and the pair of fields that must then be written.
    // Focus on either the left or the top field selects the whole row, as the text case (top) and
    // the head case (left) show.
    struct Case {
        int focused, left, top;
    } cases[] = {{D::IdTop, D::IdLeft, D::IdTop}, {D::IdHeadLeft, D::IdHeadLeft, D::IdHeadTop},
                 {D::IdTailTop, D::IdTailLeft, D::IdTailTop}};
    for (const Case& c : cases) {
        // The focus notification is sent by hand, as no real focus moves in a headless run.
        dlg.sendCommand(c.focused, kv::Notify::SetFocus);
        dlg.SetFocusedRowLeft("1.25");
        dlg.SetFocusedRowDepth("1044");
        EXPECT_EQ(dlg.itemText(c.left), "1.25") << c.focused;
        EXPECT_EQ(dlg.itemText(c.top), "1044") << c.focused;
    }
    // The loop left 1.25 and 1044 typed into the current record, so it is refreshed before moving
    // on. Depth 1025 lies between the two rows and gives the next deeper one, at 1030.
    dlg.clickButton(P::ID_RECORD_REFRESH);
    dlg.GoToDepth("1025");
    EXPECT_EQ(dlg.itemText(D::IdText), "three");
}

TEST_F(AnnotationDialogs, TheDocumentsAnnotationCommandOpensItByName) {
    InstallAnnotationRecordDialog();
    addPlain("G1", 1010, "one");
    // Cancels the dialog as soon as it runs modally, so the call below returns instead of waiting
    // for a user.
    auto old = kv::setModalDriver([](QDialog& d) { static_cast<kv::Dialog&>(d).endDialog(kv::IdCancel); });
    kv::DialogArgs args;
    args.db = &tdb.db();
    args.uwi = "W1";
    args.context = doc.get();
    args.in = CNumberText();
    kv::OpenRegisteredDialog(kv::dialogs::kAnnotation, args);
    kv::setModalDriver(old);
    // The group comes back even though the dialog was cancelled. any_cast throws unless args.out
    // holds exactly a QString.
    EXPECT_EQ(std::any_cast<QString>(args.out), "G1");
    // The registration outlives this test, so it is replaced by an empty maker.
    kv::RegisterDialogMaker(kv::dialogs::kAnnotation, {});
}

// ---- transfer ------------------------------------------------------------------

class Transfer : public kvtest::AnnoLog {
protected:
    void SetUp() override {
        AnnoLog::SetUp();
        // Runs these tests with an empty modal driver and keeps the previous one for TearDown.
        old = kv::setModalDriver({});
    }
    void TearDown() override {
        kv::setModalDriver(old);
        AnnoLog::TearDown();
    }
    std::unique_ptr<CTranferAnnotationsDlg> open() {
        auto dlg = std::make_unique<CTranferAnnotationsDlg>();
        // The document must be set before show(), since the lists are already filled when the
        // tests read them right after open().
        dlg->m_pDoc = doc.get();
        dlg->show();
        return dlg;
    }
    kv::ModalDriver old;
};

TEST_F(Transfer, GroupsOnceInLowerCaseSortedAndTheSavedGroupShown) {
    // Zeta and ZETA fold into one entry, so four rows give three groups. LithText1 matches the
    // saved group in lower case.
    add({.id = 1, .group = "Zeta"});
    add({.id = 2, .group = "ZETA"});
    add({.id = 3, .group = "alpha"});
    add({.id = 4, .group = "LithText1"});
    auto dlg = open();
    QStringList groups;
    for (int i = 0; i < dlg->count(CTranferAnnotationsDlg::IdGroup); ++i)
        groups << dlg->stringAt(CTranferAnnotationsDlg::IdGroup, i);
    EXPECT_EQ(groups, (QStringList{"alpha", "lithtext1", "zeta"}));
    EXPECT_EQ(dlg->m_strGroup, "lithtext1");
    // An absent saved group gives the first one.
    kv::profile().writeString("General", "Annotation Transfer Group", "gone");
    // The new dialog is opened before the assignment destroys the old one, so it reads the profile
    // value just written above.
    dlg = open();
    EXPECT_EQ(dlg->m_strGroup, "alpha");
}

TEST_F(Transfer, LinesArePlainTextsWithTheDepthWhenAsked) {
    add({.id = 1, .y = 1010.5, .text = "Sand: fine", .group = "lithtext1"});
    add({.id = 2, .y = 1020, .text = "{\\rtf1\\ansi {\\b Shale:} grey\\par}", .group = "lithtext1"});
    auto dlg = open();
    ASSERT_EQ(dlg->count(CTranferAnnotationsDlg::IdList), 2);
    EXPECT_EQ(dlg->stringAt(CTranferAnnotationsDlg::IdList, 0), "Sand: fine");
    // Trimmed because the closing \par may leave white space behind the plain text.
    EXPECT_EQ(dlg->stringAt(CTranferAnnotationsDlg::IdList, 1).trimmed(), "Shale: grey");
    for (const auto& [units, word] : {std::pair{"M", "m: "}, {"I", "ft: "}}) {
        doc->m_units = units;
        doc->m_pProjectSet->m_MEASURE_UNITS = units;
        // Unchecked first so that the click turns the option on in both rounds; otherwise the
        // second click would turn it off. The click also rebuilds the lines, now with the new unit
        // word.
        dlg->setCheck(CTranferAnnotationsDlg::IdAddDepth, 0);
        dlg->clickButton(CTranferAnnotationsDlg::IdAddDepth);
        const QString first = dlg->stringAt(CTranferAnnotationsDlg::IdList, 0);
        EXPECT_TRUE(first.endsWith(QString(word) + "Sand: fine")) << qPrintable(first);
        EXPECT_TRUE(first.startsWith("1010.5")) << qPrintable(first);
    }
}

TEST_F(Transfer, AtMostAThousandSelectedLinesAfterTheMessage) {
    for (int i = 0; i < 1500; ++i)
        add({.id = i + 1, .y = 1000.0 + i * 0.01, .text = QString("line %1").arg(i), .group = "lithtext1"});
    auto dlg = open();
    ASSERT_EQ(dlg->count(CTranferAnnotationsDlg::IdList), 1500);
    dlg->clickButton(CTranferAnnotationsDlg::IdSelectAll);
    dlg->clickButton(kv::IdOk);
    // ASSERT rather than EXPECT, because the box is indexed next and a missing one would be read
    // out of bounds.
    ASSERT_EQ(rui->boxes.size(), 1u);
    EXPECT_EQ(rui->boxes[0].caption, "Transfer Message");
    EXPECT_EQ(rui->boxes[0].text, "Only 1000 annotations Max.\n\nOnly the first 1000 will be transfered.");
    ASSERT_EQ(dlg->m_result.size(), 1000);
    EXPECT_EQ(dlg->m_result.front(), "line 0");
    EXPECT_EQ(dlg->m_result.back(), "line 999");
}

TEST_F(Transfer, OkWithNothingSelectedReturnsNoneAndStoresTheGroup) {
    add({.id = 1, .group = "g2"});
    add({.id = 2, .group = "lithtext1"});
    auto dlg = open();
    // Index 0 is g2, which sorts before lithtext1. The selection change is sent separately, and it
    // is what makes the dialog take over the new group.
    dlg->setCurSel(CTranferAnnotationsDlg::IdGroup, 0);
    dlg->sendCommand(CTranferAnnotationsDlg::IdGroup, kv::Notify::SelChange);
    EXPECT_EQ(dlg->m_strGroup, "g2");
    dlg->clickButton(kv::IdOk);
    EXPECT_TRUE(dlg->m_result.isEmpty());
    EXPECT_TRUE(rui->boxes.empty());
    // OK stores the group even when no line was selected, so the next dialog can start with it.
    EXPECT_EQ(kv::profile().readString("General", "Annotation Transfer Group"), "g2");
    EXPECT_TRUE(dlg->isEnded());
}

TEST_F(Transfer, WithoutGroupsTheSavedGroupsRowsAreListed) {
    auto dlg = open();
    EXPECT_EQ(dlg->count(CTranferAnnotationsDlg::IdGroup), 0);
    EXPECT_EQ(dlg->count(CTranferAnnotationsDlg::IdList), 0);
    // With an empty group list there is no first entry to fall back to, so the saved name stays.
    EXPECT_EQ(dlg->m_strGroup, "lithtext1");
}

} // namespace
