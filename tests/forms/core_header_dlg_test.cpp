// The core / sample header in both formats, driven headless.
#include "forms/core_header_dlg.h"

#include "common/date_format.h"
#include "platform/sql_text.h"
#include "support/recording_ui.h"
#include "support/schema/program_tables.h"
#include "support/test_database.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLineEdit>
#include <QTest>

namespace {

using P = CRecordProtocol;
using D = CCoreHeaderDlg;

// gtest builds a new fixture object for each test, so the database, the recorded boxes and the
// queued answers are not shared between tests.
class CoreHeader : public ::testing::Test {
protected:
    void SetUp() override {
        kvtest::CreateProgramTables(tdb, false);
        // Nested modal dialogs are ended at once with result 4, so none waits for a user. The cast
        // is unchecked: what reaches the driver must be a kv::ModalWindow. The driver is global
        // state, which is why the old one is kept for TearDown.
        previous = kv::setModalDriver([](QDialog& d) { static_cast<kv::ModalWindow&>(d).endDialog(4); });
    }
    void TearDown() override { kv::setModalDriver(previous); }
    // The database and the well are set before show(), because the tests expect the record for
    // this well to be loaded as soon as open() returns.
    void open(CCoreHeaderDlg& dlg) {
        dlg.m_pDatabase = &tdb.db();
        dlg.m_strUwi = QStringLiteral("W1");
        dlg.show();
    }
    QString scalar(const QString& sql) {
        const auto rows = tdb->selectTexts(sql);
        if (rows.empty())
            return QStringLiteral("<none>");
        QString v = rows.front().value(0);
        if (const auto d = kv::parseNumber(v))
            v = kv::numberText(*d);
        return v;
    }
    kvtest::TestDatabase tdb;
    kvtest::ScopedUi ui;
    kv::ModalDriver previous;
};

TEST_F(CoreHeader, ANewHeaderIsDatedTodayAndNeedsItsDepths) {
    CCoreHeaderDlg dlg;
    open(dlg);
    EXPECT_EQ(dlg.m_nEditState, int(P::StateAdding));
    EXPECT_FALSE(dlg.isItemShown(P::ID_RECORD_ADD));
    EXPECT_TRUE(dlg.isItemShown(P::ID_FILE_SAVE));
    TIMESTAMP_STRUCT today{};
    GetCurrentDate(today);
    EXPECT_EQ(dlg.m_pSet->m_CORE_DATE.year, today.year);
    EXPECT_EQ(dlg.m_pSet->m_CORE_DATE.day, today.day);
    EXPECT_FALSE(dlg.itemText(D::IdDate).isEmpty());
    // Both depths are still empty here, so the save has to be refused and leave the table without
    // a row.
    dlg.clickButton(P::ID_FILE_SAVE);
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM KV_CORE_HEADER")), QStringLiteral("0"));
    bool mandatory = false;
    for (const auto& b : ui->boxes)
        mandatory |= b.text.contains(QStringLiteral("Mandatory field cannot be empty."));
    EXPECT_TRUE(mandatory);
    // The same dialog must recover from the refusal: once both depths are filled, the second save
    // stores the row.
    dlg.setItemText(D::IdTop, QStringLiteral("1000"));
    dlg.setItemText(D::IdBase, QStringLiteral("1100"));
    dlg.clickButton(P::ID_FILE_SAVE);
    EXPECT_EQ(scalar(QStringLiteral("SELECT BASE_DEPTH FROM KV_CORE_HEADER WHERE UWI = 'W1'")), QStringLiteral("1100"));
    EXPECT_EQ(dlg.itemText(D::IdKb), QStringLiteral("n/a")); // no well row
    EXPECT_EQ(dlg.itemText(D::IdGround), QStringLiteral("n/a"));
}

TEST_F(CoreHeader, WellRecordDataAndHoleIdWithoutCommas) {
    // GROUND is left out of the insert and shows as "0.00", unlike the "n/a" shown when the well
    // has no row at all. The commas in HOLE_ID are dropped for display, so 'A,1,2' becomes A12.
    tdb->execute(QStringLiteral("INSERT INTO KV_WELL (UWI, KB_ELEV, UTM_EAST, HOLE_ID) VALUES ('W1', 812.5, 455000, 'A,1,2')"));
    CCoreHeaderDlg dlg;
    open(dlg);
    EXPECT_EQ(dlg.itemText(D::IdKb), QStringLiteral("812.50"));
    EXPECT_EQ(dlg.itemText(D::IdGround), QStringLiteral("0.00"));
    EXPECT_EQ(dlg.itemText(D::IdUtmEast), QStringLiteral("455000.00"));
    EXPECT_EQ(dlg.itemText(D::IdHoleId), QStringLiteral("A12"));
}

TEST_F(CoreHeader, SlabbedValuesAndBothFormatsOnOneRow) {
    // "x" and NULL both show as an unchecked box, yet must survive the save; writing "N" for each
    // unchecked box would fail the last two cases.
    struct Case {
        const char* stored; // nullptr: NULL
        int shown;
        const char* saved; // after a save with the box as shown
    } cases[] = {{"Y", 1, "Y"},
                 {"N", 0, "N"},
                 {"x", 0, "x"},
                 {nullptr, 0, "<null>"}}; // a box left as shown keeps the value
    for (const Case& c : cases) {
        tdb->execute(QStringLiteral("DELETE FROM KV_CORE_HEADER"));
        tdb->execute(QStringLiteral("INSERT INTO KV_CORE_HEADER (UWI, TOP_DEPTH, BASE_DEPTH, SLABBED, LABORATORY) "
                                    "VALUES ('W1', 1000, 1100, ?, 'LAB')"),
                     {c.stored ? QVariant(QString::fromLatin1(c.stored)) : QVariant()});
        CCoreHeaderDlg dlg;
        open(dlg);
        EXPECT_EQ(dlg.checkState(D::IdSlabbed), c.shown) << (c.stored ? c.stored : "null");
        // Changing another field gives the save something to write while the Slabbed box stays
        // untouched.
        dlg.setItemText(D::IdLoggedBy, QStringLiteral("JS"));
        // Queued before the click, because the save has finished by the time clickButton returns.
        ui->answers.push_back(kv::IdYes);
        dlg.clickButton(P::ID_FILE_SAVE);
        EXPECT_EQ(scalar(QStringLiteral("SELECT COALESCE(SLABBED, '<null>') FROM KV_CORE_HEADER")),
                  QString::fromLatin1(c.saved));
        // The standard format keeps what it does not show.
        EXPECT_EQ(scalar(QStringLiteral("SELECT LABORATORY FROM KV_CORE_HEADER")), QStringLiteral("LAB"));
    }
    // The alternate format reads the row left by the last loop pass: LAB from the insert, JS from
    // the standard dialog. Add is shown here because a stored record was found; a new header hides
    // it.
    CCoreHeaderDlgAlt alt;
    open(alt);
    EXPECT_EQ(alt.windowTitle(), QStringLiteral("Core / Sample Header (Alternate)"));
    EXPECT_EQ(alt.itemText(D::IdLaboratory), QStringLiteral("LAB"));
    EXPECT_EQ(alt.itemText(D::IdLoggedBy), QStringLiteral("JS"));
    EXPECT_TRUE(alt.isItemShown(P::ID_RECORD_ADD));
}

TEST_F(CoreHeader, ARefusedFieldSaysWhyInTheBoxAndSlabbedHasTwoStates) {
    CCoreHeaderDlg dlg;
    open(dlg);
    dlg.setItemText(D::IdTop, QStringLiteral("1000"));
    dlg.setItemText(D::IdBase, QStringLiteral("11x0"));
    // Emptied so that back() below is a box raised by this save and not by opening the dialog.
    ui->boxes.clear();
    dlg.clickButton(P::ID_FILE_SAVE);
    ASSERT_FALSE(ui->boxes.empty());
    EXPECT_TRUE(ui->boxes.back().text.startsWith(QStringLiteral("Data error found!"))) << ui->boxes.back().text.toStdString();
    EXPECT_TRUE(ui->boxes.back().text.contains(QStringLiteral("Enter a number.")))
        << ui->boxes.back().text.toStdString();
    EXPECT_EQ(ui->boxes.back().caption, QStringLiteral("Data Error"));
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM KV_CORE_HEADER")), QStringLiteral("0"));
    // A click checks, the next unchecks: no third state that would store nothing.
    auto* slabbed = qobject_cast<QCheckBox*>(dlg.item(D::IdSlabbed));
    ASSERT_NE(slabbed, nullptr);
    slabbed->click();
    EXPECT_EQ(dlg.checkState(D::IdSlabbed), 1);
    slabbed->click();
    EXPECT_EQ(dlg.checkState(D::IdSlabbed), 0);
    // The third click leaves the box checked, which is why the save below must store 'Y'.
    slabbed->click();
    dlg.setItemText(D::IdBase, QStringLiteral("1100"));
    // The remark takes what its column holds.
    auto* remark = qobject_cast<QLineEdit*>(dlg.item(D::IdDepthRemark));
    ASSERT_NE(remark, nullptr);
    remark->clear();
    // Typed key by key, since simulated keys pass through the line edit's validator and input
    // limits, while setting the text in code bypasses a validator.
    QTest::keyClicks(remark, QStringLiteral("+1.5 m core-to-log shift"));
    EXPECT_EQ(remark->text(), QStringLiteral("+1.5 m core-to-log shift"));
    dlg.clickButton(P::ID_FILE_SAVE);
    EXPECT_EQ(scalar(QStringLiteral("SELECT SLABBED FROM KV_CORE_HEADER")), QStringLiteral("Y"));
    EXPECT_EQ(scalar(QStringLiteral("SELECT ON_DEPTH_REMARK FROM KV_CORE_HEADER")),
              QStringLiteral("+1.5 m core-to-log shift"));
}

} // namespace
