// The curve maintenance dialog's lists and mapping, driven headless.
#include "curve_fixture.h"

#include "app/app_dialogs.h"
#include "common/dialog_registry.h"
#include "forms/generic3_button_dlg.h"
#include "layers/curves/curve_dialogs.h"
#include "schema/curve_analysis_sets.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QTest>

#include <gtest/gtest.h>

using kvtest::CurveFixture;

// Runs three curve dialogs against the fixture's test database and checks both what they show and
// what they leave in the tables. Each test seeds rows through the fixture, sets the dialog's
// connection and keys, and only then calls show(), because the lists and fields are filled by the
// time it returns. Message boxes never wait for a user: they collect in f.ui->boxes, and
// f.ui->answers supplies the replies, so a test can also prove that nothing was asked. Dialog
// makers and the modal driver are registered outside the fixture, so a test that replaces one puts
// it back before it ends.
TEST(CurveMaintenance, MapsALayerWhoseIdHoldsAQuote) {
    CurveFixture f;
    f.addCurveLayer(QStringLiteral("O'Neil GR"), QString());
    // Stored in reverse name order on purpose: the curve list shows AAA first, so row 1 further
    // down is GR'2 and the mapping check would fail on an unsorted list.
    f.addCurve(QStringLiteral("GR'2"), CurveFixture::samples({{1000, 1}}));
    f.addCurve(QStringLiteral("AAA"), CurveFixture::samples({{1000, 1}}));
    f.addScale(QStringLiteral("GR'2"), 1000, 0, 10);
    f.addScale(QStringLiteral("GR'2"), 500, 0, 20);
    CCurveMaintenanceDlg dlg;
    dlg.m_pDatabase = &f.tdb.db();
    dlg.m_strUWI = QStringLiteral("W1");
    dlg.m_strProjectId = QStringLiteral("LOG A");
    dlg.m_strLogConfigId = QStringLiteral("C1");
    dlg.show();
    auto* layers = qobject_cast<QListWidget*>(dlg.item(CCurveMaintenanceDlg::IdLayers));
    auto* curves = qobject_cast<QListWidget*>(dlg.item(CCurveMaintenanceDlg::IdCurves));
    auto* scales = qobject_cast<QListWidget*>(dlg.item(CCurveMaintenanceDlg::IdScales));
    ASSERT_TRUE(layers && curves && scales);
    ASSERT_EQ(layers->count(), 1);
    // The row is three tab-separated columns. The last one is empty because the layer was added
    // without a curve, and it fills with GR'2 after the mapping.
    EXPECT_EQ(layers->item(0)->text(), QStringLiteral("T\tO'Neil GR\t"));
    ASSERT_EQ(curves->count(), 2);
    layers->setCurrentRow(0);
    // The selection handlers are called directly after the row is set, so each step has run before
    // its result is checked: the layer handler stores the layer id, and the curve handler lets the
    // scale list show that curve's rows.
    dlg.OnLayerSelChange();
    EXPECT_EQ(dlg.m_strLayerId, QStringLiteral("O'Neil GR"));
    curves->setCurrentRow(1);
    dlg.OnCurveSelChange();
    // Scale rows in TOP_DEPTH order: 500 before 1000.
    ASSERT_EQ(scales->count(), 2);
    EXPECT_TRUE(scales->item(0)->text().startsWith(QStringLiteral("500")));
    dlg.clickButton(CCurveMaintenanceDlg::IdUpdateMapping);
    EXPECT_TRUE(dlg.m_bConfigChanged);
    EXPECT_TRUE(dlg.isVisible()); // Update Mapping stays open
    // Reads the row back from the database, since the list text alone would not prove that the
    // mapping was stored. The id is bound as a parameter, so its quote needs no escaping here.
    const auto rows =
        f.tdb->selectTexts(QStringLiteral("SELECT KV_DIGITAL_CURVE_ID FROM KV_LOG_LAYER WHERE ID = ?"), {QStringLiteral("O'Neil GR")});
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].value(0), QStringLiteral("GR'2"));
    EXPECT_EQ(layers->item(0)->text(), QStringLiteral("T\tO'Neil GR\tGR'2"));
    // A statement broken by the quote in either name would have shown up as an error box.
    EXPECT_TRUE(f.ui->boxes.empty());
}

// "Log Config Builder" from the dialog leaves the log's workspace width at
// the tracks' new total, as the log's own command does.
TEST(CurveMaintenance, LogConfigBuilderUpdatesTheWorkspaceWidth) {
    CurveFixture f;
    f.addCurveLayer();
    // Replaces the log builder with a function that opens no window: it sets the new track total,
    // reports a change through a.out and returns OK. The call hands back the maker registered
    // before, which is kept for restoring.
    const kv::DialogMaker old = kv::RegisterDialogMaker(kv::dialogs::kLogBuilder, [&](kv::DialogArgs& a) {
        f.doc->m_trackWidthSum = 7.25; // the builder widened the tracks
        a.out = true;
        return int(kv::IdOk);
    });
    CCurveMaintenanceDlg dlg;
    dlg.m_pDatabase = &f.tdb.db();
    dlg.m_pDoc = f.doc.get();
    dlg.m_strUWI = QStringLiteral("W1");
    dlg.m_strProjectId = QStringLiteral("LOG A");
    dlg.m_strLogConfigId = QStringLiteral("C1");
    dlg.show();
    dlg.clickButton(CCurveMaintenanceDlg::IdLogBuilder);
    // The lambda holds f and this test's other locals by reference, so it must not stay registered
    // once they are gone.
    kv::RegisterDialogMaker(kv::dialogs::kLogBuilder, old);
    EXPECT_TRUE(dlg.m_bConfigChanged);
    EXPECT_DOUBLE_EQ(f.doc->m_pConfigSet->m_WORKSPACE_WIDTH.GetValue(0), 7.25);
}

// The curve table is dropped before the dialog opens, so filling the lists fails inside show().
// Exactly one box is expected: the failure has to be reported, and reported once.
TEST(CurveMaintenance, ListErrorsAreReported) {
    CurveFixture f;
    f.tdb->execute(QStringLiteral("DROP TABLE KV_DIGITAL_CURVE"));
    CCurveMaintenanceDlg dlg;
    dlg.m_pDatabase = &f.tdb.db();
    dlg.m_strUWI = QStringLiteral("W1");
    dlg.m_strProjectId = QStringLiteral("LOG A");
    dlg.m_strLogConfigId = QStringLiteral("C1");
    dlg.show();
    ASSERT_EQ(f.ui->boxes.size(), 1u);
    EXPECT_EQ(f.ui->boxes[0].caption, QStringLiteral("Database Error"));
}

// The scale ends are checked when the row is saved, never while typed: "100"
// typed after a left scale of 1 is taken; 0 - 0 (or any equal pair) is refused
// at Save and the typed values stay.
TEST(CurveScaleDialog, EqualEndsAreRefusedAtSaveOnly) {
    CurveFixture f;
    CKVCurveScaleDlg dlg;
    dlg.m_set.setConnection(&f.tdb.db());
    dlg.m_strUWI = QStringLiteral("W1");
    dlg.m_strCurveId = QStringLiteral("GR");
    dlg.show();
    // Types as a user would, key by key, so that whatever the dialog does on each change runs for
    // every partial text. An ASSERT in a lambda leaves only the lambda; the test itself goes on
    // after the failure is recorded.
    auto type = [&](int id, const QString& text) {
        auto* edit = qobject_cast<QLineEdit*>(dlg.item(id));
        ASSERT_NE(edit, nullptr);
        edit->clear();
        QTest::keyClicks(edit, text);
    };
    auto click = [&](int id) {
        auto* button = qobject_cast<QAbstractButton*>(dlg.item(id));
        ASSERT_NE(button, nullptr);
        QTest::mouseClick(button, Qt::LeftButton);
    };
    // After a save the shortcuts start the next new record.
    kv::setModalDriver([](QDialog& d) { static_cast<kv::Dialog&>(d).clickButton(CGeneric3ButtonDlg::IdButton1); });
    // Fills one whole record with a depth range 100 long, so a top of 1000 gets a bottom of 1100.
    // The backup choice is set as well, which leaves the scale ends as the only thing that differs
    // between the rows typed here.
    auto newRow = [&](const QString& top, const QString& left, const QString& right) {
        type(CKVCurveScaleDlg::IdFrom, top);
        type(CKVCurveScaleDlg::IdTo, QString::number(top.toInt() + 100));
        type(CKVCurveScaleDlg::IdLeft, left);
        type(CKVCurveScaleDlg::IdRight, right);
        qobject_cast<QComboBox*>(dlg.item(CKVCurveScaleDlg::IdBackup))->setCurrentText(QStringLiteral("x 2"));
    };
    auto stored = [&] {
        return f.tdb->selectTexts(QStringLiteral("SELECT TOP_DEPTH, LEFT_SCALE, RIGHT_SCALE FROM KV_DIGITAL_CURVE_SCALE "
                                                 "ORDER BY TOP_DEPTH"));
    };
    newRow(QStringLiteral("1000"), QStringLiteral("1"), QStringLiteral("100"));
    // The streamed text is evaluated only when the check fails, so front() is not called on an
    // empty list.
    EXPECT_TRUE(f.ui->boxes.empty()) << f.ui->boxes.front().text.toStdString();
    // On its way to "100" the right field holds "1", equal to the left scale. A check made on each
    // keystroke would have complained or changed the text at that point.
    EXPECT_EQ(dlg.itemText(CKVCurveScaleDlg::IdRight), QStringLiteral("100"));
    click(CRecordProtocol::ID_FILE_SAVE);
    EXPECT_TRUE(f.ui->boxes.empty());
    auto rows = stored();
    ASSERT_EQ(rows.size(), 1u);
    // Compared as numbers, so the way the database writes them as text does not matter.
    EXPECT_EQ(rows[0][1].toDouble(), 1);
    EXPECT_EQ(rows[0][2].toDouble(), 100);
    // The pair 0 - 0 has a message of its own; other equal pairs, here 5 - 5, get the general one.
    const struct {
        const char* left;
        const char* right;
        const char* text;
    } refused[] = {{"0", "0", "Digital Curve Scales cannot be 0 - 0, please enter a range of values"},
                   {"5", "5", "Digital Curve Scales cannot be equal, please enter a range of values"}};
    for (const auto& r : refused) {
        // On the second pass this overwrites the values that were refused on the first, in the
        // record still being entered.
        newRow(QStringLiteral("2000"), QLatin1String(r.left), QLatin1String(r.right));
        EXPECT_TRUE(f.ui->boxes.empty()) << r.left; // nothing while typing
        click(CRecordProtocol::ID_FILE_SAVE);
        ASSERT_EQ(f.ui->boxes.size(), 1u) << r.left;
        EXPECT_EQ(f.ui->boxes[0].text, QLatin1String(r.text));
        EXPECT_EQ(dlg.itemText(CKVCurveScaleDlg::IdLeft), QLatin1String(r.left));
        EXPECT_EQ(dlg.itemText(CKVCurveScaleDlg::IdRight), QLatin1String(r.right));
        // Still only the row saved at 1000: the refused record at 2000 has not reached the table.
        EXPECT_EQ(stored().size(), 1u) << r.left;
        // Emptied so that the next pass can again expect no box while typing and exactly one after
        // Save.
        f.ui->boxes.clear();
    }
    // An empty driver ends the automatic button press, which would otherwise also act on modal
    // dialogs of later tests.
    kv::setModalDriver({});
}

// "Log Config Builder" from the dialog: the open log's configuration row takes
// the width the builder stored, as the log window's own builder command does.
TEST(CurveMaintenance, TheBuilderLeavesTheLogsWidthInTheOpenLog) {
    CurveFixture f;
    f.addCurveLayer(QStringLiteral("GR"), QString());
    // Starts from a known width that differs from the builder's 7.5, so the final check can pass
    // only if the dialog has overwritten the field.
    f.doc->m_pConfigSet->m_WORKSPACE_WIDTH.SetValue(4.0);
    const auto previous = kv::RegisterDialogMaker(kv::dialogs::kLogBuilder, [&](kv::DialogArgs& a) {
        f.doc->m_trackWidthSum = 7.5; // a track was added
        a.out = true;
        return int(kv::IdOk);
    });
    CCurveMaintenanceDlg dlg;
    dlg.m_pDatabase = &f.tdb.db();
    dlg.m_pDoc = f.doc.get();
    dlg.m_strUWI = QStringLiteral("W1");
    dlg.m_strProjectId = QStringLiteral("LOG A");
    dlg.m_strLogConfigId = QStringLiteral("C1");
    dlg.show();
    dlg.clickButton(CCurveMaintenanceDlg::IdLogBuilder);
    // Put back before f is destroyed, since the replacement refers to it.
    kv::RegisterDialogMaker(kv::dialogs::kLogBuilder, previous);
    EXPECT_DOUBLE_EQ(f.doc->m_pConfigSet->m_WORKSPACE_WIDTH.GetValue(0.0), 7.5);
    EXPECT_TRUE(dlg.m_bConfigChanged);
}

// A curve renamed in the Digital Curve form takes every row of the well keyed
// by its name along; another well's rows of the same name stay.
TEST(CurveDialog, ARenameCarriesTheRowsKeyedByTheCurvesName) {
    CurveFixture f;
    CDigitalCurveDataSet data(nullptr);
    CMultiArraySet members(nullptr);
    CWellCoreSet cores(nullptr);
    // The inserts below also go to the sample and core tables, so the tables of these recordsets
    // have to exist first.
    for (CDynaRecordset* rs : std::initializer_list<CDynaRecordset*>{&data, &members, &cores})
        f.tdb.createTable(*rs);
    // The old name contains a Greek letter, so the rename also has to find rows by a key outside
    // ASCII.
    const QString old = QString::fromUtf8("\u03c1B");
    // Both wells get identical rows under the same curve name. Only the UWI tells them apart, so
    // an update that left it out of its condition would show up in W2.
    for (const char* uwi : {"W1", "W2"}) {
        f.tdb->execute("INSERT INTO KV_DIGITAL_CURVE (UWI, ID, UNITS, DEPTH_UNITS) VALUES (?, ?, 'g/cm3', 'm')", {uwi, old});
        f.tdb->execute("INSERT INTO KV_DIGITAL_CURVE_SCALE (UWI, CURVE_ID, TOP_DEPTH, BOTTOM_DEPTH, LEFT_SCALE, "
                       "RIGHT_SCALE) VALUES (?, ?, 0, 0, 2, 3)",
                       {uwi, old});
        f.tdb->execute("INSERT INTO KV_DIGITAL_CURVE_DATA (UWI, CURVE_ID, DEPTH, AVE_VALUE) VALUES (?, ?, 500, 2.3)",
                       {uwi, old});
        f.tdb->execute("INSERT INTO KV_WELL_CORE (UWI, ID, KV_DIGITAL_CURVE_ID) VALUES (?, 'C1', ?)", {uwi, old});
    }
    CKVCurveDlg dlg;
    dlg.m_set.setConnection(&f.tdb.db());
    dlg.m_strUWI = QStringLiteral("W1");
    // Set before show() so that the form opens on this curve; the check on the name field confirms
    // it before anything is typed.
    dlg.m_set.m_ID = old;
    dlg.show();
    ASSERT_EQ(dlg.itemText(CKVCurveDlg::IdName), old);
    auto* name = qobject_cast<QLineEdit*>(dlg.item(CKVCurveDlg::IdName));
    ASSERT_NE(name, nullptr);
    name->clear();
    QTest::keyClicks(name, QStringLiteral("RHOB"));
    f.ui->answers = {kv::IdYes}; // change the existing record
    QTest::mouseClick(qobject_cast<QAbstractButton*>(dlg.item(CRecordProtocol::ID_FILE_SAVE)), Qt::LeftButton);
    EXPECT_TRUE(dlg.m_bDataChanged);
    auto ids = [&](const QString& table, const QString& column, const char* uwi) {
        // Table and column names cannot be bound as parameters, so they are put into the text,
        // while the well is bound.
        return f.tdb->selectTexts(QStringLiteral("SELECT %1 FROM %2 WHERE UWI = ?").arg(column, table), {uwi});
    };
    // The first element spells out std::pair and so fixes the type; the others can then be plain
    // braces.
    for (const auto& [table, column] : {std::pair{"KV_DIGITAL_CURVE", "ID"}, {"KV_DIGITAL_CURVE_SCALE", "CURVE_ID"},
                                        {"KV_DIGITAL_CURVE_DATA", "CURVE_ID"}, {"KV_WELL_CORE", "KV_DIGITAL_CURVE_ID"}}) {
        SCOPED_TRACE(table);
        // Comparing the whole result covers two failures at once: a row left under the old name,
        // and an extra row added under the new one.
        EXPECT_EQ(ids(table, column, "W1"), (std::vector<QStringList>{{"RHOB"}}));
        EXPECT_EQ(ids(table, column, "W2"), (std::vector<QStringList>{{old}}));
    }
}

// A curve whose units a LAS file spelt in capitals ("US/M", listed as
// "us/m"): browsing the curves asks nothing and writes nothing; a unit
// chosen from the list is still saved.
TEST(CurveDialog, UnitsSpeltOtherwiseThanTheListAreKeptAsStored) {
    CurveFixture f;
    for (const char* id : {"DT", "GR"})
        f.tdb->execute("INSERT INTO KV_DIGITAL_CURVE (UWI, ID, UNITS, DEPTH_UNITS) VALUES ('W1', ?, 'US/M', 'm')", {id});
    CKVCurveDlg dlg;
    dlg.m_set.setConnection(&f.tdb.db());
    dlg.m_strUWI = QStringLiteral("W1");
    dlg.show();
    ASSERT_EQ(dlg.itemText(CKVCurveDlg::IdName), "DT");
    EXPECT_EQ(dlg.itemText(CKVCurveDlg::IdUnits), "US/M");
    // Drops whatever opening the form may have reported, so that the check below speaks only of
    // moving to the next record.
    f.ui->boxes.clear();
    dlg.clickButton(CRecordProtocol::ID_RECORD_NEXT);
    EXPECT_EQ(dlg.itemText(CKVCurveDlg::IdName), "GR");
    EXPECT_TRUE(f.ui->boxes.empty()) << f.ui->boxes.front().text.toStdString();
    // Moving off DT is where a form that took "us/m" for a change to "US/M" would have saved it,
    // so DT is the row to read back.
    EXPECT_EQ(f.tdb->selectTexts("SELECT UNITS FROM KV_DIGITAL_CURVE WHERE ID = 'DT'"), (std::vector<QStringList>{{"US/M"}}));
    // Chosen from the list, the entry's spelling is saved.
    auto* units = qobject_cast<QComboBox*>(dlg.item(CKVCurveDlg::IdUnits));
    ASSERT_NE(units, nullptr);
    // MatchFixedString alone ignores case and would also accept an entry spelt "US/M". The case
    // flag makes sure that the list's own spelling is picked.
    const int usm = units->findText("us/m", Qt::MatchFixedString | Qt::MatchCaseSensitive);
    ASSERT_GE(usm, 0);
    units->setCurrentIndex(usm);
    // Qt sends activated only for a choice made by the user, not for setCurrentIndex, so the test
    // emits it to stand for the pick.
    emit units->activated(usm);
    f.ui->answers = {kv::IdYes};
    dlg.clickButton(CRecordProtocol::ID_FILE_SAVE);
    EXPECT_EQ(f.tdb->selectTexts("SELECT UNITS FROM KV_DIGITAL_CURVE WHERE ID = 'GR'"), (std::vector<QStringList>{{"us/m"}}));
}

// A curve of an imperial well as the LAS imports store it, its depth unit
// "f": the form shows "f" (also after a curve in "m"), browsing and closing with
// nothing typed ask nothing and keep "f"; "ft" picked from the list is saved.
TEST(CurveDialog, ADepthUnitTheListLacksIsShownAndKept) {
    CurveFixture f;
    f.tdb->execute("INSERT INTO KV_DIGITAL_CURVE (UWI, ID, UNITS, DEPTH_UNITS) VALUES ('W1', 'DT', "
                   "'us/m', 'm'), "
                   "('W1', 'GR', 'gAPI', 'f')");
    const auto stored = [&] {
        return f.tdb->selectTexts(
            "SELECT ID, UNITS, DEPTH_UNITS FROM KV_DIGITAL_CURVE ORDER BY ID");
    };
    // Taken before a form is opened, so the later comparison covers every row and all three
    // columns.
    const auto before = stored();
    {
        // The block ends this form's life before the second one opens on the same table.
        CKVCurveDlg dlg;
        dlg.m_set.setConnection(&f.tdb.db());
        dlg.m_strUWI = QStringLiteral("W1");
        dlg.show();
        ASSERT_EQ(dlg.itemText(CKVCurveDlg::IdName), "DT");
        EXPECT_EQ(dlg.itemText(CKVCurveDlg::IdDepthUnits), "m");
        // Yes is queued several times so that an unwanted question would be agreed to and its
        // change written. The fault would then show in the stored rows as well as in the list of
        // boxes.
        f.ui->answers.assign(4, kv::IdYes);
        dlg.clickButton(CRecordProtocol::ID_RECORD_NEXT);
        ASSERT_EQ(dlg.itemText(CKVCurveDlg::IdName), "GR");
        EXPECT_EQ(dlg.itemText(CKVCurveDlg::IdDepthUnits), "f");
        // Goes back to the curve in "m" and on again, so the form leaves the "f" record once
        // before it is closed on it.
        dlg.clickButton(CRecordProtocol::ID_RECORD_PREV);
        dlg.clickButton(CRecordProtocol::ID_RECORD_NEXT);
        dlg.close(); // its close box
        EXPECT_FALSE(dlg.isVisible());
    }
    QStringList asked;
    for (const auto& b : f.ui->boxes)
        asked << b.text;
    // Compared as a list of texts rather than by count, so that a failure prints the questions
    // that were asked.
    EXPECT_EQ(asked, QStringList());
    EXPECT_EQ(stored(), before);
    // The user's pick of "ft" is saved.
    CKVCurveDlg dlg;
    dlg.m_set.setConnection(&f.tdb.db());
    dlg.m_strUWI = QStringLiteral("W1");
    dlg.m_set.m_ID = QStringLiteral("GR");
    dlg.show();
    ASSERT_EQ(dlg.itemText(CKVCurveDlg::IdDepthUnits), "f");
    auto* units = qobject_cast<QComboBox*>(dlg.item(CKVCurveDlg::IdDepthUnits));
    ASSERT_NE(units, nullptr);
    const int ft = units->findText("ft", Qt::MatchFixedString | Qt::MatchCaseSensitive);
    ASSERT_GE(ft, 0);
    units->setCurrentIndex(ft);
    emit units->activated(ft);
    // Assigning replaces the unused Yes answers queued for the first form, leaving just one for
    // this save.
    f.ui->answers = {kv::IdYes};
    dlg.clickButton(CRecordProtocol::ID_FILE_SAVE);
    EXPECT_EQ(f.tdb->selectTexts("SELECT DEPTH_UNITS FROM KV_DIGITAL_CURVE WHERE ID = 'GR'"),
              (std::vector<QStringList>{{"ft"}}));
}
