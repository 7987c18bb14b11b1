/*
 * Checks how a well identifier is put together from its parts, taken apart again and edited in its
 * dialog. The compose and split functions are tested on their own first, without a database. The
 * dialog tests then open it on an identifier and a unit system, type into single items and press
 * OK. What they compare is the chosen form, the message for a refused value and the changed flag.
 * A stored project row can decide the form, so the fixture creates the tables before any dialog
 * opens.
 */
#include "forms/uwi_format_dlg.h"
#include "platform/profile.h"
#include "schema/project_sets.h"
#include "schema/well_sets.h"
#include "support/recording_ui.h"
#include "support/test_database.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

using D = CUWIFormatDlg;

class UwiFormat : public ::testing::Test {
protected:
    // The tables are made from the record sets themselves and start empty, so a dialog finds a
    // stored form only after addProject.
    void SetUp() override {
        CProjectSet project(&tdb.db());
        tdb.createTable(project);
        CWellSet well(&tdb.db());
        tdb.createTable(well);
    }
    // Ties an identifier to the form it was entered in, which the dialog looks up when it opens.
    void addProject(const QString& id, const QString& uwi, const QString& form) {
        tdb->execute("INSERT INTO KV_PROJECT (ID, PRIMARY_UWI, SURVEY_SYS) VALUES (?, ?, ?)",
                     {id, uwi, form});
    }
    // Opens the dialog as doModal would start it.
    void open(D& dlg, const QString& uwi, const QString& units) {
        // The members are set before show(), because opening splits the identifier and picks the
        // form from them.
        dlg.m_strUWI = uwi;
        dlg.m_pDatabase = &tdb.db();
        dlg.m_strUnits = units;
        dlg.show();
    }
    kvtest::TestDatabase tdb;
    kvtest::ScopedUi ui;
};

TEST(UwiCompose, DlsAndNtsRoundTrip) {
    DlsUwiParts dls;
    dls.system = 1;
    dls.locEx = "00";
    dls.lsd = 4;
    dls.section = 16;
    dls.township = 35;
    dls.range = 12;
    dls.direction = "W";
    dls.meridian = 5;
    dls.roadAllowance = "0";
    dls.event = 0;
    // Numbers are padded to fixed widths: system 1, locEx 00, lsd 04, section 16, township 035,
    // range 12, then W5 and the closing 00, 16 characters in all.
    EXPECT_EQ(ComposeDlsUwi(dls), "100041603512W500");
    DlsUwiParts back;
    SplitDlsUwi("100041603512W500", back);
    EXPECT_EQ(ComposeDlsUwi(back), "100041603512W500");
    EXPECT_EQ(back.township, 35);
    EXPECT_EQ(back.direction, "W");

    NtsUwiParts nts;
    nts.locEx = "00";
    nts.quarter = "A";
    nts.unit = 12;
    nts.block = "B";
    nts.primaryQuad = 94;
    nts.letterQuad = "H";
    nts.sixteenth = 16;
    // The leading 2 comes from a default, as no system is set here. The unit 12 becomes 012 and
    // the quad 94 becomes 094.
    EXPECT_EQ(ComposeNtsUwi(nts), "200A012B094H1600");
    NtsUwiParts ntsBack;
    SplitNtsUwi("200A012B094H1600", ntsBack);
    EXPECT_EQ(ComposeNtsUwi(ntsBack), "200A012B094H1600");
    EXPECT_EQ(ntsBack.primaryQuad, 94);

    // Empty one-character parts are blanks and read back empty.
    NtsUwiParts blanks = nts;
    blanks.quarter.clear();
    blanks.block.clear();
    const QString withBlanks = ComposeNtsUwi(blanks);
    // The blanks hold the places of the missing parts. Without them all later parts would move
    // left and be split at the wrong positions.
    EXPECT_EQ(withBlanks, "200 012 094H1600");
    NtsUwiParts blanksBack;
    SplitNtsUwi(withBlanks, blanksBack);
    EXPECT_EQ(blanksBack.quarter, "");
    EXPECT_EQ(ComposeNtsUwi(blanksBack), withBlanks);

    // A two-digit system number makes 17 characters.
    dls.system = 12;
    // The system number is not cut to one digit, so the text grows by one. The dialog's length
    // check, tested below, catches this.
    EXPECT_EQ(ComposeDlsUwi(dls).size(), 17);

    // A short text fills only the parts it reaches.
    DlsUwiParts partial;
    // "1AB0416" ends after the section. The township stays 0 and the direction keeps its default
    // "W".
    SplitDlsUwi("1AB0416", partial);
    EXPECT_EQ(partial.locEx, "AB");
    EXPECT_EQ(partial.lsd, 4);
    EXPECT_EQ(partial.section, 16);
    EXPECT_EQ(partial.township, 0);
    EXPECT_EQ(partial.direction, "W");
}

TEST_F(UwiFormat, OpeningSplitsByUnitsAndStoredForm) {
    {
        D dlg;
        // No project row exists yet, so the form follows from the identifier itself, which begins
        // with 1.
        open(dlg, "100041603512W500", "M");
        EXPECT_EQ(dlg.m_strSurveySystem, "DLS");
        EXPECT_EQ(dlg.itemText(D::IdDlsTownship), "35");
        EXPECT_EQ(dlg.itemText(D::IdDlsLocEx), "00");
        EXPECT_EQ(dlg.itemText(D::IdForm), "DLS");
    }
    {
        // The log's stored form wins over the first digit.
        addProject("LOG1", "100041603512W500", "Name");
        D dlg;
        open(dlg, "100041603512W500", "M");
        EXPECT_EQ(dlg.m_strSurveySystem, "Name");
        EXPECT_EQ(dlg.itemText(D::IdName), "100041603512W500");
    }
    {
        D dlg;
        // With no identifier to go by, the form depends on the units text: "Metric" opens as DLS
        // and "M", in the next block, as Name.
        open(dlg, "", "Metric");
        EXPECT_EQ(dlg.itemText(D::IdForm), "DLS");
    }
    {
        D dlg;
        open(dlg, "", "M");
        EXPECT_EQ(dlg.itemText(D::IdForm), "Name");
    }
    {
        // Imperial: "API / Name" in place of "Name".
        D dlg;
        open(dlg, "42-123-45678", "I");
        EXPECT_EQ(dlg.itemText(D::IdForm), "API / Name");
        EXPECT_EQ(dlg.itemText(D::IdNameGroup), "API Code / Name");
        EXPECT_EQ(dlg.findStringExact(D::IdForm, -1, "Name"), -1);
        EXPECT_EQ(dlg.itemText(D::IdName), "42-123-45678");
        // OK on an untouched identifier closes the dialog and reports the form, but no change of
        // the identifier.
        dlg.clickButton(kv::IdOk);
        EXPECT_EQ(dlg.dialogResult(), kv::IdOk);
        EXPECT_EQ(dlg.m_strSurveySystem, "API / Name");
        EXPECT_FALSE(dlg.m_bUWIChanged);
    }
}

TEST_F(UwiFormat, OkComposesAndChecksEachRule) {
    struct Case {
        int id;
        QString text;
        QString message; // empty: accepted
    };
    // Each case alters one item of a valid identifier, so the message belongs to that item. System
    // "12" passes as a number and fails only on the total of 17 characters.
    const Case cases[] = {
        {D::IdDlsLocEx, "0", "Must have two characters and they cannot be spaces."},
        {D::IdDlsLocEx, "0 ", "Must have two characters and they cannot be spaces."},
        {D::IdDlsRoad, "B", "Only 0 or A is allowed."},
        {D::IdDlsSection, "37", "Enter an integer between 1 and 36."},
        {D::IdDlsSystem, "12", "UWI must be exactly 16 characters long."},
        {D::IdDlsRoad, "A", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        // The recorder outlives each dialog. Without the clear, a message from an earlier case
        // could satisfy the check of a later one.
        ui->boxes.clear();
        D dlg;
        open(dlg, "100041603512W500", "M");
        dlg.setItemText(c.id, c.text);
        dlg.clickButton(kv::IdOk);
        if (c.message.isEmpty()) {
            EXPECT_TRUE(dlg.isEnded());
            EXPECT_EQ(dlg.m_strUWI, "100041603512WA00");
            EXPECT_TRUE(dlg.m_bUWIChanged);
            EXPECT_EQ(dlg.m_strOldUWI, "100041603512W500");
        } else {
            EXPECT_FALSE(dlg.isEnded());
            // ASSERT and not EXPECT, since back() on an empty list would be undefined.
            ASSERT_FALSE(ui->boxes.empty());
            EXPECT_EQ(ui->boxes.back().text, c.message);
        }
    }
}

TEST_F(UwiFormat, NameFormChecksCharactersAndSameUwiIsNoChange) {
    D dlg;
    // No row is stored and the text does not begin with a digit, so it opens as Name.
    open(dlg, "MY WELL", "M");
    EXPECT_EQ(dlg.m_strSurveySystem, "Name");
    dlg.setItemText(D::IdName, "A/B");
    dlg.clickButton(kv::IdOk);
    EXPECT_FALSE(dlg.isEnded());
    ASSERT_EQ(ui->boxes.size(), 1u);
    EXPECT_TRUE(ui->boxes[0].text.startsWith("UWI may only contain"));
    // The refused dialog is still open and is used again. The blank is an allowed character, and
    // going back to the opening text counts as no change, despite the attempt in between.
    dlg.setItemText(D::IdName, "MY WELL");
    dlg.clickButton(kv::IdOk);
    EXPECT_TRUE(dlg.isEnded());
    EXPECT_FALSE(dlg.m_bUWIChanged);
}

TEST_F(UwiFormat, ChangingTheFormResetsTheParts) {
    D dlg;
    open(dlg, "100041603512W500", "M");
    // The row is looked up by its text because the entries depend on the units. The change message
    // is then sent by hand.
    dlg.setCurSel(D::IdForm, dlg.findStringExact(D::IdForm, -1, "NTS"));
    dlg.sendCommand(D::IdForm, kv::Notify::SelChange);
    EXPECT_EQ(dlg.m_strSurveySystem, "NTS");
    EXPECT_EQ(dlg.m_strUWI, "");
    EXPECT_EQ(dlg.m_dls.township, 0);
    // A reset gives the parts their defaults, not plain zeros: the system goes back to 1 while the
    // township becomes 0.
    EXPECT_EQ(dlg.m_dls.system, 1);
    EXPECT_EQ(dlg.itemText(D::IdUwi), "");
    // The focus moves to an item of the new form, ready for typing.
    EXPECT_EQ(dlg.focusId(), int(D::IdNtsLocEx));
}

} // namespace
