#include "forms/generic3_button_dlg.h"
#include "forms/long_lat_depth_dlg.h"
#include "forms/uwi_format_dlg.h"
#include "forms/well_abstract_dlg.h"
#include "forms/well_dlg.h"
#include "platform/profile.h"
#include "platform/sql_text.h"
#include "schema/access_sets.h"
#include "schema/archive_layout.h"
#include "schema/project_sets.h"
#include "schema/replaced_rows.h"
#include "schema/schema_registry.h"
#include "schema/uwi_tables.h"
#include "support/qt_print.h"
#include "support/recording_ui.h"
#include "support/schema/archive_seed.h"
#include "support/schema/program_tables.h"
#include "support/test_database.h"
#include "support/test_role.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QKeyEvent>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <QCheckBox>
#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <optional>

namespace {

using W = CWellDlg;
using P = CRecordProtocol;
const QChar kDeg(0x00B0);

class FakeLog : public IWellDlgLog {
public:
    explicit FakeLog(CDynaDatabase* db) : db_(db) {}
    CDynaDatabase* GetDatabase() override { return db_; }
    QString GetPrimaryUwi() override { return uwi; }
    double MdToTvd(const QString& u, double md) override {
        asked.push_back(u);
        return stations.empty() ? -1 : md * 0.9;
    }
    std::vector<SurveyStation> MasterSurveyStations() override { return stations; }
    void RefreshData(int mask) override { refreshes.push_back(mask); }
    void CloseDocument() override { closed = true; }
    void SetStatusPaneText(const QString& text, int pane) override { status[pane] = text; }

    QString uwi = "W1";
    std::vector<SurveyStation> stations;
    std::vector<QString> asked;
    std::vector<int> refreshes;
    std::map<int, QString> status;
    bool closed = false;

private:
    CDynaDatabase* db_;
};

// Ends every modal dialog a test opens: the shortcut options with Cancel, and
// whatever the test's own handler is given.
class ModalScript {
public:
    ModalScript() {
        previous_ = kv::setModalDriver([this](QDialog& d) {
            if (auto* uwi = dynamic_cast<CUWIFormatDlg*>(&d); uwi && onUwi) {
                onUwi(*uwi);
                return;
            }
            if (auto* abs = dynamic_cast<CWellAbstractDlg*>(&d); abs && onAbstract) {
                onAbstract(*abs);
                return;
            }
            if (auto* md = dynamic_cast<CLongLatDepthDlg*>(&d); md && onDepth) {
                onDepth(*md);
                return;
            }
            if (auto* g = dynamic_cast<CGeneric3ButtonDlg*>(&d)) {
                g->endDialog(4);
                return;
            }
            static_cast<kv::ModalWindow&>(d).endDialog(kv::IdCancel);
        });
    }
    ~ModalScript() { kv::setModalDriver(previous_); }
    std::function<void(CUWIFormatDlg&)> onUwi;
    std::function<void(CWellAbstractDlg&)> onAbstract;
    std::function<void(CLongLatDepthDlg&)> onDepth;

private:
    kv::ModalDriver previous_;
};

class WellDialog : public ::testing::Test {
protected:
    void SetUp() override {
        CWellSet well(&tdb.db());
        tdb.createTable(well);
        CProjectSet project(&tdb.db());
        tdb.createTable(project);
        tdb->execute(
            "INSERT INTO KV_WELL (UWI, WELL_NAME, STORAGE_UNITS, ORIGINAL_UNITS, KB_ELEV) VALUES "
            "('W1', 'Alpha', 'Metric', 'Metric', 812.5), "
            "('W2', 'O''Brien 7', 'Metric', 'Metric', 700), "
            "('W3', 'Zulu', 'Metric', 'Metric', 650)");
        tdb->execute(
            "INSERT INTO KV_PROJECT (ID, PRIMARY_UWI) VALUES ('LOG A', 'W1'), ('LOG B', 'W1'), "
            "('LOG C', 'W2')");
        kv::setProfilePath(home.filePath("KORVELAN32.INI"));
        kv::profile().writeString("General", "Home Directory", home.path());
    }
    void TearDown() override { kv::setProfilePath(QString()); }

    // The form on `uwi` (empty: every well), on this login's connection or another's.
    void open(W& dlg, const QString& uwi, const QString& units = "M", CDynaDatabase* db = nullptr) {
        dlg.m_set.setConnection(db ? db : &tdb.db());
        dlg.m_set.m_UWI = uwi;
        dlg.m_strUnits = units;
        dlg.show();
    }
    QString column(const QString& col, const QString& uwi) {
        const auto rows = tdb->selectTexts("SELECT " + col + " FROM KV_WELL WHERE UWI = ?", {uwi});
        return rows.empty() ? QString("<none>") : rows[0].at(0);
    }
    // The questions and messages that named another user since the last look.
    QStringList Blamed() {
        QStringList out;
        for (const kvtest::ShownBox& b : ui->boxes)
            if (b.text.contains("Another user"))
                out << b.text;
        ui->boxes.clear();
        return out;
    }
    QStringList projectUwis() {
        QStringList out;
        for (const auto& r : tdb->selectTexts("SELECT PRIMARY_UWI FROM KV_PROJECT ORDER BY ID"))
            out << r.at(0);
        return out;
    }

    kvtest::TestDatabase tdb;
    kvtest::ScopedUi ui;
    ModalScript modal;
    QTemporaryDir home;
};

TEST_F(WellDialog, NewWellTakesTheUnitDefaults) {
    for (const QString units : {"M", "I"}) {
        SCOPED_TRACE(units.toStdString());
        W dlg;
        open(dlg, "NONE", units);
        // No row: the form starts a new record.
        EXPECT_EQ(dlg.m_nEditState, P::StateAdding);
        const QString text = units == "M" ? "Metric" : "Imperial";
        EXPECT_EQ(dlg.itemText(1072), text);
        EXPECT_EQ(dlg.itemText(1073), text);
        EXPECT_EQ(dlg.itemText(1070), "Alberta");
        EXPECT_EQ(dlg.itemText(1071), "Canada");
        EXPECT_EQ(dlg.itemText(W::IdHoleDirection), "Vertical");
        EXPECT_EQ(dlg.itemText(W::IdUwiButton), units == "M" ? "UWI" : "API");
        EXPECT_EQ(dlg.isItemEnabled(W::IdCounty), units == "I");
        EXPECT_EQ(dlg.itemText(W::IdLicenseLabel), units == "M" ? "License #:" : "Permit #");
    }
}

// The labels a question names changed well values by are the form's own:
// every column the form shows is listed with the control that shows it, and
// nothing else.
TEST_F(WellDialog, TheColumnLabelsAreTheFieldsTheFormShows) {
    W dlg;
    open(dlg, "W1");
    std::vector<std::pair<QString, int>> shown;
    for (int i = 0; i < dlg.m_set.GetFieldCount(); ++i)
        if (const int id = dlg.controlOf(dlg.m_set.fieldMember(i)); id >= 0)
            shown.push_back({dlg.m_set.columnInfo(i).name.toUpper(), id});
    std::vector<std::pair<QString, int>> listed;
    for (const auto& [column, id] : W::ColumnControls())
        listed.push_back({QString::fromLatin1(column), id});
    std::sort(shown.begin(), shown.end());
    std::sort(listed.begin(), listed.end());
    EXPECT_EQ(listed, shown);
    W::InstallColumnLabels();
    EXPECT_EQ(kv::ColumnLabel("KV_WELL", "FIELD_POOL_WILDCAT"), "Pool");
    EXPECT_EQ(kv::ColumnLabel("KV_WELL", "KB_ELEV"), "KB");
    EXPECT_EQ(kv::ColumnLabel("KV_WELL", "WELL_NAME"), "Well Name");
}

// Edit > Well... > New with the UWI of a well the login may not see: told as
// any UWI that cannot be used, so that nothing confirms the hidden well, and
// nothing is written.
TEST_F(WellDialog, ANewWellUnderTheUwiOfAHiddenWellIsToldAsAnUnusableUwi) {
    CAccessCtlListSet list(&tdb.db());
    tdb.createTable(list);
    kvtest::TestRole geo(tdb, "geo", kvtest::TestRole::Kind::Member);
    W dlg;
    open(dlg, "NONE", "M", &geo.db());
    ASSERT_EQ(dlg.m_nEditState, P::StateAdding);
    modal.onUwi = [](CUWIFormatDlg& d) {
        d.setItemText(CUWIFormatDlg::IdName, "W1");
        d.clickButton(kv::IdOk);
    };
    dlg.clickButton(W::IdUwiButton);
    dlg.setItemText(W::IdName, "Mine");
    ui->boxes.clear();
    dlg.clickButton(P::ID_FILE_SAVE);
    QStringList said;
    for (const auto& b : ui->boxes)
        said << b.text;
    EXPECT_TRUE(said.contains("Not saved: that UWI cannot be used. Type another UWI, or pick a well from the Well "
                              "List."))
        << said.join(" | ").toStdString();
    EXPECT_FALSE(said.join(" ").contains("access")) << said.join(" | ").toStdString();
    EXPECT_EQ(column("WELL_NAME", "W1"), "Alpha");
}

// "Faulted" and "Deviated" hold Y or N: a click ticks the box, the next one clears it.
TEST_F(WellDialog, TheYesNoBoxesHaveTwoStates) {
    W dlg;
    open(dlg, "W1");
    for (int id : {1102, 1079}) {
        auto* box = qobject_cast<QCheckBox*>(dlg.item(id));
        ASSERT_NE(box, nullptr) << id;
        ASSERT_EQ(box->checkState(), Qt::Unchecked);
        QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(4, box->height() / 2));
        EXPECT_EQ(box->checkState(), Qt::Checked) << id;
    }
    dlg.clickButton(P::ID_FILE_SAVE);
    EXPECT_EQ(column("DEVIATION_IND", "W1"), "Y");
    EXPECT_EQ(column("FAULTED_IND", "W1"), "Y");
}

// Operator and Surf. Location take what their columns hold: values as long
// as a LAS header carries them, typed key by key, are stored whole.
TEST_F(WellDialog, LongHeaderValuesTypedAreStoredWhole) {
    W dlg;
    open(dlg, "W1");
    const QString op = QString("ACME Exploration and Production ").repeated(4).left(120);
    const QString loc = QString("Sec 12 T5N R3W, 660 ft FNL and 1980 ft FEL, ").repeated(3).left(119);
    for (const auto& [id, text] : {std::pair{1063, op}, std::pair{1069, loc}}) {
        auto* e = qobject_cast<QLineEdit*>(dlg.item(id));
        ASSERT_NE(e, nullptr) << id;
        e->setFocus();
        e->selectAll();
        QTest::keyClicks(e, text);
        EXPECT_EQ(e->text(), text) << id;
    }
    ui->answers.assign(4, kv::IdYes);
    dlg.clickButton(P::ID_FILE_SAVE);
    EXPECT_EQ(column("OPERATOR", "W1"), op);
    EXPECT_EQ(column("SURFACE_LOCATION", "W1"), loc);
}

TEST_F(WellDialog, StorageUnitsMustMatchTheDatabase) {
    W dlg;
    open(dlg, "W1");
    ASSERT_EQ(dlg.m_nEditState, P::StateEditing);
    dlg.setCurSel(1072, dlg.findStringExact(1072, -1, "Imperial"));
    dlg.clickButton(P::ID_FILE_SAVE);
    ASSERT_FALSE(ui->boxes.empty());
    EXPECT_EQ(ui->boxes.back().text, "Storage Units does not match database units.");
    EXPECT_EQ(ui->boxes.back().caption, "System Message");
    EXPECT_EQ(column("STORAGE_UNITS", "W1"), "Metric");
    EXPECT_EQ(dlg.m_nEditState, P::StateEditing);
}

TEST_F(WellDialog, NameFilterKeepsApostrophesAsData) {
    W dlg;
    dlg.m_set.m_WELL_NAME = "O'Brien 7";
    open(dlg, "");
    EXPECT_EQ(dlg.m_set.m_filter, "WELL_NAME >= 'O''Brien 7'");
    EXPECT_EQ(dlg.itemText(W::IdName), "O'Brien 7");
    EXPECT_EQ(dlg.itemText(W::IdUwi), "W2");

    // Query by form with a quote in the typed name.
    dlg.clickButton(P::ID_RECORD_QUERY);
    dlg.setItemText(W::IdName, "O'Brien 7");
    dlg.setItemText(W::IdUwi, "W2' OR '1'='1");
    ui->boxes.clear();
    dlg.clickButton(P::ID_RECORD_QUERY);
    // The typed quote is data: no well matches, which is said, and the form
    // shows the well it showed.
    ASSERT_EQ(ui->boxes.size(), 1u);
    EXPECT_EQ(ui->boxes[0].text,
              "No record matches the query. The form shows the record it showed before.");
    EXPECT_EQ(dlg.m_set.m_filter, "WELL_NAME >= 'O''Brien 7'");
    EXPECT_EQ(dlg.itemText(W::IdUwi), "W2");
}

TEST_F(WellDialog, EnterInQueryModeAppliesTheQuery) {
    W dlg;
    open(dlg, "");
    EXPECT_EQ(dlg.itemText(W::IdUwi), "W1");
    dlg.clickButton(P::ID_RECORD_QUERY);
    ASSERT_TRUE(dlg.m_bQueryMode);
    dlg.setItemText(W::IdName, "Zulu");
    dlg.setFocusTo(W::IdName);
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QApplication::sendEvent(&dlg, &enter);
    EXPECT_FALSE(dlg.m_bQueryMode);
    EXPECT_FALSE(dlg.isEnded());
    EXPECT_EQ(dlg.itemText(W::IdUwi), "W3");
    // Outside query mode Enter does nothing.
    QApplication::sendEvent(&dlg, &enter);
    EXPECT_FALSE(dlg.isEnded());
    EXPECT_EQ(dlg.itemText(W::IdUwi), "W3");
}

TEST_F(WellDialog, MeasuredDepthFillsTheTvdThroughTheLog) {
    FakeLog log(&tdb.db());
    log.stations = {{0, 0, 0}, {2000, 10, 10}};
    W dlg;
    dlg.m_pLog = &log;
    open(dlg, "W1");
    // Loading the record fills nothing.
    EXPECT_TRUE(log.asked.empty());
    dlg.setItemText(W::IdTallyMd, "1500");
    EXPECT_EQ(dlg.itemText(W::IdTallyTvd), "1350.00");
    ASSERT_EQ(log.asked.size(), 1u);
    EXPECT_EQ(log.asked[0], "W1");
    dlg.setItemText(W::IdLoggerMd, "100.5x");
    EXPECT_EQ(dlg.itemText(W::IdLoggerTvd), "90.45");
    dlg.setItemText(W::IdStrapMd, "abc");
    EXPECT_EQ(dlg.itemText(W::IdStrapTvd), "");

    // Without a survey the TVD field is left alone.
    log.stations.clear();
    dlg.setItemText(W::IdTallyMd, "1800");
    EXPECT_EQ(dlg.itemText(W::IdTallyTvd), "1350.00");
}

// Two logins with the same well in the form: anna saves Pool "A-pool", then
// ben, who read the well before, saves "B-pool". He is asked before his save
// writes over hers; No keeps hers and shows it, and his next save (after that
// read) asks nothing. Yes writes over a colleague's change.
TEST_F(WellDialog, ASaveOverAColleaguesSaveSinceTheReadAsksFirst) {
    CAccessCtlListSet access(&tdb.db());
    tdb.createTable(access);
    tdb->execute("INSERT INTO KV_ACCESS_CONTROL_LIST (AC_GRANTEE_ID, AC_OBJECT_ID) VALUES ('PUBLIC', 'PUBLIC')");
    kvtest::TestRole anna(tdb, "anna", kvtest::TestRole::Kind::Member);
    kvtest::TestRole ben(tdb, "ben", kvtest::TestRole::Kind::Member);
    const int pool = 1067;
    W hers, his;
    for (auto [dlg, db] : {std::pair{&hers, &anna.db()}, std::pair{&his, &ben.db()}}) {
        open(*dlg, "W1", "M", db);
        ASSERT_EQ(dlg->m_nEditState, P::StateEditing);
    }
    hers.setItemText(pool, "A-pool");
    hers.clickButton(P::ID_FILE_SAVE);
    ASSERT_EQ(column("FIELD_POOL_WILDCAT", "W1"), "A-pool");
    EXPECT_EQ(Blamed(), QStringList());

    his.setItemText(pool, "B-pool");
    ui->answers = {kv::IdYes, kv::IdNo}; // an existing record: Yes; over hers: No
    his.clickButton(P::ID_FILE_SAVE);
    const QStringList asked = Blamed();
    ASSERT_EQ(asked.size(), 1);
    EXPECT_TRUE(asked.front().startsWith("Another user has changed the well W1 since you read it.")) << asked.front().toStdString();
    EXPECT_TRUE(asked.front().contains("Stored now:\nPool:\tA-pool\n\nYour change:\nPool:\tB-pool\n")) << asked.front().toStdString();
    EXPECT_EQ(column("FIELD_POOL_WILDCAT", "W1"), "A-pool");
    EXPECT_EQ(his.itemText(pool), "A-pool") << "No reads the well again";

    his.setItemText(pool, "B-pool");
    his.clickButton(P::ID_FILE_SAVE);
    EXPECT_EQ(Blamed(), QStringList());
    EXPECT_EQ(column("FIELD_POOL_WILDCAT", "W1"), "B-pool");

    hers.setItemText(pool, "C-pool");
    ui->answers = {kv::IdYes, kv::IdYes};
    hers.clickButton(P::ID_FILE_SAVE);
    EXPECT_EQ(Blamed().size(), 1);
    EXPECT_EQ(column("FIELD_POOL_WILDCAT", "W1"), "C-pool");
    // Her own save is no colleague's.
    hers.setItemText(pool, "D-pool");
    hers.clickButton(P::ID_FILE_SAVE);
    EXPECT_EQ(Blamed(), QStringList());
    EXPECT_EQ(column("FIELD_POOL_WILDCAT", "W1"), "D-pool");
}

// The form on every well (as Edit > Well opens it without a log), on the
// second well by name. Another login renames that well so that it sorts
// first, adds a well where it stood, and changes its Pool: the Pool typed
// here is asked about, named by its label, and No shows the same well as
// stored now; Save then writes that well alone. A change of a field not
// typed here (KB) is kept without a question and shown after the save. New
// then Save adds a well beside it.
TEST_F(WellDialog, NoToAColleaguesChangeShowsTheSameWellAndSaveWritesOnlyIt) {
    std::unique_ptr<CDynaDatabase> colleague = tdb.openSecondConnection();
    const auto wells = [this] {
        return tdb->selectTexts("SELECT UWI, WELL_NAME, FIELD_POOL_WILDCAT, KB_ELEV FROM KV_WELL ORDER BY UWI");
    };
    const int pool = 1067;
    W dlg;
    open(dlg, "");
    ASSERT_EQ(dlg.itemText(W::IdUwi), "W1");
    dlg.clickButton(P::ID_RECORD_NEXT);
    ASSERT_EQ(dlg.itemText(W::IdUwi), "W2");
    ASSERT_EQ(dlg.m_nEditState, P::StateEditing);

    colleague->execute("UPDATE KV_WELL SET WELL_NAME = 'Aaron 7', FIELD_POOL_WILDCAT = 'their pool' WHERE UWI = 'W2'");
    colleague->execute("INSERT INTO KV_WELL (UWI, WELL_NAME, STORAGE_UNITS, ORIGINAL_UNITS) VALUES "
                       "('W0', 'Abel', 'Metric', 'Metric')");
    auto before = wells();
    dlg.setItemText(pool, "my pool");
    ui->answers = {kv::IdYes, kv::IdNo}; // an existing record: Yes; over theirs: No
    dlg.clickButton(P::ID_FILE_SAVE);
    QStringList asked = Blamed();
    ASSERT_EQ(asked.size(), 1);
    EXPECT_EQ(asked.front(), "Another user has changed the well W2 since you read it.\n\nStored now:\nPool:\ttheir pool\n\n"
                             "Your change:\nPool:\tmy pool\n\nYes writes your change over theirs. No keeps theirs and "
                             "reads the well W2 again.");
    EXPECT_EQ(wells(), before);
    EXPECT_EQ(dlg.itemText(W::IdUwi), "W2") << "No shows another well";
    EXPECT_EQ(dlg.itemText(W::IdName), "Aaron 7");
    EXPECT_EQ(dlg.itemText(pool), "their pool");

    dlg.setItemText(pool, "my pool");
    ui->answers = {kv::IdYes};
    dlg.clickButton(P::ID_FILE_SAVE);
    EXPECT_EQ(Blamed(), QStringList());
    before[2][2] = "my pool"; // W2, by UWI
    EXPECT_EQ(wells(), before);

    // Their KB, not typed here: kept and shown, nothing asked.
    colleague->execute("UPDATE KV_WELL SET KB_ELEV = 901 WHERE UWI = 'W2'");
    dlg.setItemText(pool, "my pool 2");
    ui->answers = {kv::IdYes};
    dlg.clickButton(P::ID_FILE_SAVE);
    EXPECT_EQ(Blamed(), QStringList());
    EXPECT_EQ(column("FIELD_POOL_WILDCAT", "W2"), "my pool 2");
    EXPECT_EQ(column("KB_ELEV", "W2").toDouble(), 901.0);
    EXPECT_EQ(dlg.itemText(W::IdKb).toDouble(), 901.0) << "the form keeps showing the KB they replaced";
    EXPECT_EQ(dlg.itemText(W::IdUwi), "W2");

    // New, then Save: a well beside it.
    before = wells();
    dlg.clickButton(P::ID_RECORD_ADD);
    dlg.setItemText(W::IdUwi, "W9");
    dlg.setItemText(W::IdName, "Nine");
    ui->answers = {};
    dlg.clickButton(P::ID_FILE_SAVE);
    const auto after = wells();
    ASSERT_EQ(after.size(), before.size() + 1);
    EXPECT_EQ(after.back().mid(0, 2), (QStringList{"W9", "Nine"}));
    EXPECT_EQ(std::vector<QStringList>(after.begin(), after.end() - 1), before);
}

// Another login deletes the well shown in the form; a Save of what was typed
// here is told once that the well is gone, nothing is saved, and the form
// shows the first well.
TEST_F(WellDialog, ASaveOfAWellAColleagueDeletedIsToldOnce) {
    std::unique_ptr<CDynaDatabase> colleague = tdb.openSecondConnection();
    W dlg;
    open(dlg, "");
    dlg.clickButton(P::ID_RECORD_NEXT);
    ASSERT_EQ(dlg.itemText(W::IdUwi), "W2");
    colleague->execute("DELETE FROM KV_WELL WHERE UWI = 'W2'");
    dlg.setItemText(1067, "my pool");
    ui->answers = {kv::IdYes, kv::IdOk, kv::IdOk};
    dlg.clickButton(P::ID_FILE_SAVE);
    EXPECT_EQ(Blamed(), QStringList{"Another user has deleted the well W2 since you read it. Nothing is saved. The "
                                    "form shows the first record."});
    EXPECT_EQ(column("WELL_NAME", "W2"), "<none>");
    EXPECT_EQ(dlg.itemText(W::IdUwi), "W1");
}

TEST(WellCoordinates, ParseAndFormat) {
    struct Case {
        QString text;
        double expected;
    };
    const Case cases[] = {
        {QString("53") + kDeg + "30'36.000000", 53.51},
        {QString("53.51000000") + kDeg, 53.51},
        {"53.51", 53.51},
        {"53'30", 0},                       // apostrophe without a degree sign
        {QString(kDeg) + "30'36", 0},       // degree sign first
        {QString("114") + kDeg + "'", 114}, // apostrophe right after the sign
        {"", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        EXPECT_NEAR(ParseCoordinateText(c.text).Decimal(), c.expected, 1e-9);
    }
    EXPECT_EQ(FormatCoordinateText(53.51, false), QString("53.51000000") + kDeg);
    const QString dms = FormatCoordinateText(53.51, true);
    EXPECT_TRUE(dms.startsWith(QString("53") + kDeg + "30'")) << dms.toStdString();
    EXPECT_NEAR(ParseCoordinateText(dms).Decimal(), 53.51, 1e-6);
}

TEST(WellCoordinates, SurveyInterpolationAndHemispheres) {
    const std::vector<SurveyStation> s = {{100, 0, 0}, {200, 10, -20}, {300, 30, -40}};
    auto mid = InterpolateSurvey(s, 150);
    ASSERT_TRUE(mid);
    EXPECT_DOUBLE_EQ(mid->north, 5);
    EXPECT_DOUBLE_EQ(mid->east, -10);
    EXPECT_TRUE(InterpolateSurvey(s, 300));
    EXPECT_FALSE(InterpolateSurvey(s, 50));
    EXPECT_FALSE(InterpolateSurvey(s, 301));
    // Between stations that turn, the point lies on the arc: a level quarter
    // turn of radius 100 from north to east, halfway round.
    const double quarter = 50 * M_PI;
    const std::vector<SurveyStation> turn = {{0, 0, 0, 90, 0}, {quarter, 100, 100, 90, 90}};
    const auto half = InterpolateSurvey(turn, quarter / 2);
    ASSERT_TRUE(half);
    EXPECT_NEAR(half->north, 100 * std::sqrt(0.5), 1e-3);
    EXPECT_NEAR(half->east, 100 - 100 * std::sqrt(0.5), 1e-3);
    EXPECT_NEAR(half->azimuth, 45, 1e-6);

    // North-west: north raises the latitude, east lowers the west longitude.
    GeoPosition nw{53.0, 114.0, "N", "W"};
    const GeoPosition a = OffsetPosition(nw, 1000, 1000);
    EXPECT_GT(a.latitude, 53.0);
    EXPECT_LT(a.longitude, 114.0);
    EXPECT_EQ(a.ns, "N");
    EXPECT_EQ(a.ew, "W");
    // South-east: the same offsets move the other way.
    GeoPosition se{33.0, 151.0, "S", "E"};
    const GeoPosition b = OffsetPosition(se, 1000, 1000);
    EXPECT_LT(b.latitude, 33.0);
    EXPECT_GT(b.longitude, 151.0);
    EXPECT_EQ(b.ns, "S");
    EXPECT_EQ(b.ew, "E");
    // About 111 km per degree of latitude.
    EXPECT_NEAR((a.latitude - 53.0) * 111250, 1000, 5);
}

TEST_F(WellDialog, BottomHoleFromTheSurveyConvertsFeet) {
    FakeLog log(&tdb.db());
    log.stations = {{0, 0, 0}, {1000, 0, 0}, {2000, 1000, 0}};
    std::optional<WellDlgServices::DepthChoice> depth = WellDlgServices::DepthChoice{1500, false};
    WellDialogServices().measuredDepth = [&] { return depth; };
    tdb->execute("UPDATE KV_WELL SET STORAGE_UNITS = 'Imperial', SURFACE_LATITUDE = ?, "
                 "SURFACE_LONGITUDE = ?, SURFACE_NS = 'N', SURFACE_EW = 'W' WHERE UWI = 'W3'",
                 {QString("53.00000000") + kDeg, QString("114") + kDeg + "0'0"});
    W dlg;
    dlg.m_pLog = &log;
    open(dlg, "W3", "I");
    dlg.clickButton(W::IdBaseFromSurvey);
    WellDialogServices().measuredDepth = nullptr;
    const QString lat = dlg.itemText(W::IdBaseLat);
    ASSERT_TRUE(lat.endsWith(kDeg)) << lat.toStdString();
    // 500 ft north (the mean of the stations) is 152.4 m.
    const double expected = OffsetPosition({53.0, 114.0, "N", "W"}, 152.4, 0).latitude;
    EXPECT_NEAR(ParseCoordinateText(lat).Decimal(), expected, 1e-8);
    EXPECT_EQ(lat.section('.', 1).size(), 9); // eight decimals and the sign
    EXPECT_NEAR(ParseCoordinateText(dlg.itemText(W::IdBaseLong)).Decimal(), 114.0, 1e-8);
    EXPECT_EQ(dlg.itemText(1094), "N");
}

TEST_F(WellDialog, EnterMeasuredDepthAsksForTheDepthAndDms) {
    FakeLog log(&tdb.db());
    log.stations = {{0, 0, 0}, {1000, 0, 0}, {2000, 1000, 0}};
    tdb->execute("UPDATE KV_WELL SET SURFACE_LATITUDE = ?, SURFACE_LONGITUDE = ?, "
                 "SURFACE_NS = 'N', SURFACE_EW = 'W' WHERE UWI = 'W3'",
                 {QString("53.00000000") + kDeg, QString("114.00000000") + kDeg});
    W dlg;
    dlg.m_pLog = &log;
    open(dlg, "W3");
    // Cancel leaves the coordinates alone.
    QString caption;
    modal.onDepth = [&](CLongLatDepthDlg& d) {
        caption = d.windowTitle();
        EXPECT_EQ(d.itemText(CLongLatDepthDlg::IdDepth), "0");
        EXPECT_EQ(d.checkState(CLongLatDepthDlg::IdDms), 0);
        d.clickButton(kv::IdCancel);
    };
    dlg.clickButton(W::IdIcpFromSurvey);
    EXPECT_EQ(caption, "Enter Measured Depth");
    EXPECT_EQ(dlg.itemText(W::IdIcpLat), "");
    // A depth with DMS ticked writes degrees, minutes and seconds.
    modal.onDepth = [](CLongLatDepthDlg& d) {
        d.setItemText(CLongLatDepthDlg::IdDepth, "1500");
        d.clickButton(CLongLatDepthDlg::IdDms);
        EXPECT_EQ(d.m_bDms, 1);
        d.clickButton(kv::IdOk);
    };
    dlg.clickButton(W::IdIcpFromSurvey);
    const QString lat = dlg.itemText(W::IdIcpLat);
    EXPECT_TRUE(lat.contains('\'')) << lat.toStdString();
    EXPECT_GT(ParseCoordinateText(lat).Decimal(), 53.0);
}

TEST_F(WellDialog, AbstractGoesWithTheRecord) {
    modal.onAbstract = [](CWellAbstractDlg& d) {
        d.setItemText(CWellAbstractDlg::IdText, "It's a keeper");
        d.clickButton(kv::IdOk);
    };
    W dlg;
    open(dlg, "W1");
    dlg.clickButton(W::IdAbstract);
    EXPECT_EQ(column("REMARK", "W1"), "");
    ui->answers = {kv::IdYes};
    dlg.clickButton(P::ID_FILE_SAVE);
    EXPECT_EQ(column("REMARK", "W1"), "It's a keeper");
}

class WellUwiMove : public WellDialog {
protected:
    void SetUp() override {
        WellDialog::SetUp();
        QDir(home.path()).mkpath("symbol/W1");
        QDir(home.path()).mkpath("SymbolM/W1");
        QFile f(home.filePath("symbol/W1/rock.wmf"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("x");
    }
    // Changes the UWI through the format dialog and saves.
    void changeAndSave(W& dlg, const QString& uwi) {
        modal.onUwi = [uwi](CUWIFormatDlg& d) {
            d.setItemText(CUWIFormatDlg::IdName, uwi);
            d.clickButton(kv::IdOk);
        };
        dlg.clickButton(W::IdUwiButton);
        EXPECT_EQ(dlg.itemText(W::IdUwi), uwi);
        dlg.clickButton(P::ID_FILE_SAVE);
    }
};

TEST_F(WellUwiMove, SaveMovesProjectsAndFoldersTogether) {
    // The home directory as a Windows installation stored it.
    kv::profile().writeString("General", "Home Directory",
                              "C:" + QString(home.path()).replace('/', '\\') + "\\");
    FakeLog log(&tdb.db());
    W dlg;
    dlg.m_pLog = &log;
    open(dlg, "W1");
    changeAndSave(dlg, "W1 NEW");
    EXPECT_EQ(column("WELL_NAME", "W1 NEW"), "Alpha");
    EXPECT_EQ(column("WELL_NAME", "W1"), "<none>");
    EXPECT_EQ(projectUwis(), QStringList({"W1 NEW", "W1 NEW", "W2"}));
    EXPECT_TRUE(QFile::exists(home.filePath("symbol/W1 NEW/rock.wmf")));
    EXPECT_TRUE(QDir(home.filePath("SymbolM/W1 NEW")).exists());
    EXPECT_FALSE(QDir(home.filePath("symbol/W1")).exists());
    EXPECT_TRUE(dlg.m_bUWIChanged);
    EXPECT_TRUE(dlg.m_bUWIMoved);
    EXPECT_TRUE(log.closed);
    EXPECT_EQ(dlg.m_pLog, nullptr);
    bool told = false;
    for (const auto& b : ui->boxes)
        told = told || (b.text.startsWith("You have changed the UWI identifying your well.") &&
                        b.caption == "System Informaion");
    EXPECT_TRUE(told);
}

// The access list names the well by its UWI: a UWI change in the form takes
// the well's entries along, so that its grantees keep it and a well made
// later under the old UWI is open to nobody.
TEST_F(WellUwiMove, TheGranteesKeepTheWellUnderItsNewUwi) {
    CAccessCtlListSet list(&tdb.db());
    tdb.createTable(list);
    tdb->execute("INSERT INTO KV_ACCESS_CONTROL_LIST (AC_GRANTEE_ID, AC_OBJECT_ID) VALUES ('ANNA', 'W1'), "
                 "('CARL', 'W1'), ('CARL', 'W2')");
    W dlg;
    open(dlg, "W1");
    changeAndSave(dlg, "W1 NEW");
    EXPECT_EQ(column("WELL_NAME", "W1 NEW"), "Alpha");
    QStringList entries;
    for (const QStringList& r : tdb->selectTexts("SELECT AC_GRANTEE_ID, AC_OBJECT_ID FROM KV_ACCESS_CONTROL_LIST "
                                                  "ORDER BY AC_OBJECT_ID, AC_GRANTEE_ID"))
        entries << r.join('/');
    EXPECT_EQ(entries, QStringList({"ANNA/W1 NEW", "CARL/W1 NEW", "CARL/W2"}));
    bool named = false;
    for (const auto& b : ui->boxes)
        named = named || (b.caption == "Change UWI" && b.text.contains("moved to the UWI W1 NEW: ") &&
                          b.text.contains("2 access list entries (ANNA; CARL)"));
    EXPECT_TRUE(named) << "the move names the entries it moves";
}

// The wells of the log formats keep their UWI, as they are kept from Del.
TEST_F(WellUwiMove, TheLogFormatsKeepTheirWellsUwi) {
    tdb->execute("INSERT INTO KV_WELL (UWI, WELL_NAME, STORAGE_UNITS) VALUES ('SYSTEM', 'Formats', 'Metric')");
    tdb->execute("INSERT INTO KV_PROJECT (ID, PRIMARY_UWI, SURVEY_SYS) VALUES ('SYSTEM', 'SYSTEM', 'Name')");
    W dlg;
    open(dlg, "SYSTEM");
    changeAndSave(dlg, "FORMATS");
    EXPECT_EQ(column("WELL_NAME", "SYSTEM"), "Formats");
    EXPECT_EQ(column("WELL_NAME", "FORMATS"), "<none>");
    EXPECT_EQ(projectUwis(), QStringList({"W1", "W1", "W2", "SYSTEM"}));
    ASSERT_FALSE(ui->boxes.empty());
    EXPECT_EQ(ui->boxes.back().text,
              "The well SYSTEM holds the log formats that File > New copies: its UWI cannot be changed.");
}

TEST_F(WellUwiMove, AFailedRenameChangesNothing) {
    // The target folder of the second rename is taken.
    QDir(home.path()).mkpath("SymbolM/W9/keep");
    W dlg;
    open(dlg, "W1");
    changeAndSave(dlg, "W9");
    EXPECT_EQ(column("WELL_NAME", "W1"), "Alpha");
    EXPECT_EQ(column("WELL_NAME", "W9"), "<none>");
    EXPECT_EQ(projectUwis(), QStringList({"W1", "W1", "W2"}));
    EXPECT_TRUE(QFile::exists(home.filePath("symbol/W1/rock.wmf")));
    EXPECT_FALSE(QDir(home.filePath("symbol/W9")).exists());
    EXPECT_FALSE(dlg.m_bUWIMoved);
    bool fileError = false;
    for (const auto& b : ui->boxes)
        fileError = fileError || b.caption == "File Error";
    EXPECT_TRUE(fileError);
    // The edit is still pending: a second try after clearing the way succeeds.
    QDir(home.filePath("SymbolM/W9")).removeRecursively();
    ui->answers = {kv::IdYes};
    dlg.clickButton(P::ID_FILE_SAVE);
    EXPECT_EQ(column("WELL_NAME", "W9"), "Alpha");
    EXPECT_EQ(projectUwis(), QStringList({"W9", "W9", "W2"}));
}

TEST_F(WellUwiMove, NoHomeDirectoryRefusesTheSave) {
    kv::profile().writeString("General", "Home Directory", "");
    W dlg;
    open(dlg, "W1");
    changeAndSave(dlg, "W7");
    ASSERT_FALSE(ui->boxes.empty());
    EXPECT_EQ(ui->boxes.back().text, "Home Directory is invalid!");
    EXPECT_EQ(ui->boxes.back().caption, "INI Error");
    EXPECT_EQ(column("WELL_NAME", "W1"), "Alpha");
    EXPECT_EQ(projectUwis(), QStringList({"W1", "W1", "W2"}));
}

// Every table of the schema, with a row of well W1 in each that has a UWI or
// names a well.
class WellUwiMoveAll : public WellUwiMove {
protected:
    void SetUp() override {
        WellUwiMove::SetUp();
        CreateMissingTables(tdb.db(), QDir(home.filePath("no-seed")));
        QStringList filled{"KV_WELL"};
        auto fill = [&](const QString& table) {
            if (filled.contains(table))
                return;
            filled << table;
            for (const CTableClassEntry& e : AllTableClasses()) {
                const kv::TableDesc desc = e.create(&tdb.db())->DescribeTable();
                if (desc.name != table)
                    continue;
                QStringList cols, marks;
                QVariantList values;
                for (const kv::ColumnDesc& c : desc.columns) {
                    if (c.kind == kv::ColumnKind::Timestamp || c.kind == kv::ColumnKind::LongBinary)
                        continue;
                    cols << kv::sqlName(c.name, tdb->engine());
                    marks << "?";
                    if (c.name.endsWith("UWI", Qt::CaseInsensitive))
                        values << QString("W1");
                    else if (c.kind == kv::ColumnKind::Number)
                        values << 1.0;
                    else
                        values << QString("X");
                }
                tdb->execute("INSERT INTO " + table + " (" + cols.join(", ") + ") VALUES (" +
                                 marks.join(", ") + ")",
                             values);
                return;
            }
        };
        // In the registry's order: parents before the children that follow them.
        for (const UwiColumn& t : UwiKeyedTables())
            fill(t.table);
        for (const UwiColumn& r : UwiReferenceColumns())
            fill(r.table);
    }
    // Rows naming each well, table by table ("KV_X.UWI=1/0").
    QStringList census() {
        QStringList out;
        auto add = [&](const QString& table, const QString& col) {
            const auto n = [&](const char* uwi) {
                return tdb->selectTexts("SELECT COUNT(*) FROM " + table + " WHERE " + col + " = ?",
                                        {QString(uwi)})
                    .at(0)
                    .at(0);
            };
            out << table + "." + col + "=" + n("W1") + "/" + n("W9");
        };
        for (const UwiColumn& t : UwiKeyedTables())
            add(t.table, t.column);
        for (const UwiColumn& r : UwiReferenceColumns())
            add(r.table, r.column);
        return out;
    }
    void moveWell() {
        MoveWellUwi(tdb.db(), "W1", "W9", home.path(), [&] {
            tdb->execute("UPDATE KV_WELL SET UWI = 'W9' WHERE UWI = 'W1'");
        });
    }
};

TEST_F(WellUwiMoveAll, EveryRowOfTheWellMovesOrNone) {
    QStringList tables;
    for (const UwiColumn& t : UwiKeyedTables())
        tables << t.table;
    ASSERT_GT(tables.size(), 50);
    // A curve of the same ID under the new UWI stops the move part way.
    const qsizetype failing = tables.indexOf("KV_DIGITAL_CURVE");
    ASSERT_GT(failing, 0);
    ASSERT_LT(failing, tables.size() - 1);
    tdb->execute("INSERT INTO KV_DIGITAL_CURVE (UWI, ID) VALUES ('W9', 'X')");
    const QStringList before = census();
    const QRegularExpression hasOld("=[1-9][0-9]*/");
    for (const QString& line : before)
        EXPECT_TRUE(hasOld.match(line).hasMatch()) << line.toStdString();
    EXPECT_THROW(moveWell(), kv::DbError);
    EXPECT_EQ(census(), before);
    EXPECT_TRUE(QFile::exists(home.filePath("symbol/W1/rock.wmf")));
    EXPECT_TRUE(QDir(home.filePath("SymbolM/W1")).exists());
    EXPECT_FALSE(QDir(home.filePath("symbol/W9")).exists());

    tdb->execute("DELETE FROM KV_DIGITAL_CURVE WHERE UWI = 'W9'");
    moveWell();
    const QRegularExpression allNew("=0/[1-9][0-9]*$");
    for (const QString& line : census())
        EXPECT_TRUE(allNew.match(line).hasMatch()) << line.toStdString();
    // The project rows of the fixture and the filled one.
    EXPECT_EQ(projectUwis(), QStringList({"W9", "W9", "W2", "W9"}));
    EXPECT_TRUE(QFile::exists(home.filePath("symbol/W9/rock.wmf")));
    EXPECT_FALSE(QDir(home.filePath("symbol/W1")).exists());
}

// The rows a well holds, told as a geologist reads them: counts as the
// locale writes them, one row and several, the tables without words summed.
TEST(WellHoldingsInWords, NamesTheRowsByTheirWords) {
    const QLocale was;
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    WellHoldings held;
    held.rows = {{"KV_RCH_FONTS", 16}, {"KV_WELL_2", 3}, {"KV_LITH_INTERVAL", 1000}, {"KV_CORE_ROW_DATA", 1}};
    EXPECT_EQ(HeldRowsInWords(held), QStringList({"16 text box fonts", "1,000 beds", "4 other rows"}));
    held.rows = {{"KV_LITH_INTERVAL", 1}, {"KV_WELL_2", 1}};
    EXPECT_EQ(HeldRowsInWords(held), QStringList({"1 bed", "1 other row"}));
    QLocale::setDefault(was);
}

// Del on a well names what it holds and deletes all of it with the well's
// row, in one transaction: no table keeps a row of the well nor of its logs.
// Another well's log keeps its layout, also a layer that shows the deleted
// well's data. The wells of the log formats are refused.
TEST_F(WellUwiMoveAll, DelDeletesTheWellWithEverythingItHolds) {
    const LogKeyedTables& logs = RegisteredLogTables();
    std::vector<std::pair<QString, QString>> named = logs.columns;
    named.emplace_back(logs.logTable, logs.logKey);
    // A layout row of each kind for W1's log and for W2's, and a layer of
    // W2's log that shows W1's data.
    std::map<QString, QStringList> keys;
    for (const CTableClassEntry& e : AllTableClasses()) {
        const kv::TableDesc desc = e.create(&tdb.db())->DescribeTable();
        keys[desc.name] = desc.primaryKey;
    }
    for (const QString log : {"LOG A", "LOG C"})
        for (const auto& [table, column] : logs.columns) {
            QStringList columns{column};
            QVariantList values{log};
            for (const QString& key : keys[table])
                if (key != column) {
                    columns << key;
                    values << QString("K");
                }
            tdb->execute("INSERT INTO " + table + " (" + columns.join(", ") + ") VALUES (" +
                             QStringList(values.size(), "?").join(", ") + ")",
                         values);
        }
    tdb->execute("INSERT INTO KV_LOG_LAYER (PRJ_ID, LOG_CONFIG_ID, TRACK_ID, ID, UWI) "
                 "VALUES ('LOG C', 'K', 'K', 'shows W1', 'W1')");
    tdb->execute("INSERT INTO KV_LITH_INTERVAL (UWI, LITH_LOG_ID, TOP_DEPTH, BASE_DEPTH) VALUES ('W2', 'GEOLOGIST', 1, 2)");
    const auto ofLog = [&](const QString& log) {
        int n = 0;
        for (const auto& [table, column] : named)
            n += tdb->selectTexts("SELECT COUNT(*) FROM " + table + " WHERE " + column + " = ?", {log}).at(0).at(0).toInt();
        return n;
    };
    ASSERT_GT(ofLog("LOG A"), 5);
    const int ofLogC = ofLog("LOG C");
    // While a log of the well is open: refused, nothing deleted.
    const QStringList before = census();
    WellDialogServices().openLogsOf = [](const QString& uwi) { return uwi == "W1" ? QStringList{"LOG A"} : QStringList{}; };
    {
        W dlg;
        open(dlg, "W1");
        ui->answers = {kv::IdYes};
        dlg.clickButton(CRecordProtocol::ID_RECORD_DELETE);
    }
    WellDialogServices().openLogsOf = nullptr;
    EXPECT_EQ(census(), before);
    ASSERT_EQ(ui->boxes.size(), 1u);
    EXPECT_EQ(ui->boxes.front().text, "The well W1 is not deleted: its log LOG A is open. Close it (File > Close), "
                                      "then delete the well in Edit > Well... again.");
    ui->boxes.clear();
    {
        W dlg;
        open(dlg, "W1");
        ui->answers = {kv::IdYes};
        dlg.clickButton(CRecordProtocol::ID_RECORD_DELETE);
    }
    ASSERT_FALSE(ui->boxes.empty());
    const QString asked = ui->boxes.front().text;
    EXPECT_TRUE(asked.startsWith("You are about to delete the well W1 (Alpha) and everything it holds:\n\n"
                                 "The well W1 (Alpha):\n  deleted: "))
        << asked.toStdString();
    // What it holds in words: its logs by name, rows by the registry's words.
    for (const QString log : {"LOG A", "LOG B", "X"})
        EXPECT_TRUE(asked.contains("the log " + log + ",")) << asked.toStdString();
    EXPECT_TRUE(asked.contains("1 bed (")) << asked.toStdString();
    EXPECT_TRUE(asked.contains("1 text box font (")) << asked.toStdString();
    EXPECT_FALSE(asked.contains("the log LOG C")) << asked.toStdString();
    for (const QString& line : census()) {
        const QString expected = line.startsWith("KV_LOG_LAYER.UWI=") ? "=1/0" : "=0/0";
        EXPECT_TRUE(line.endsWith(expected)) << line.toStdString();
    }
    for (const QString log : {"LOG A", "LOG B", "X"})
        EXPECT_EQ(ofLog(log), 0) << log.toStdString();
    EXPECT_EQ(ofLog("LOG C"), ofLogC);
    EXPECT_EQ(tdb->selectTexts("SELECT COUNT(*) FROM KV_LITH_INTERVAL WHERE UWI = 'W2'").at(0).at(0), "1");
    EXPECT_EQ(column("WELL_NAME", "W2"), "O'Brien 7");

    tdb->execute("INSERT INTO KV_WELL (UWI, WELL_NAME, STORAGE_UNITS) VALUES ('SYSTEM', 'Formats', 'Metric')");
    ui->boxes.clear();
    {
        W dlg;
        open(dlg, "SYSTEM");
        ui->answers = {kv::IdYes};
        dlg.clickButton(CRecordProtocol::ID_RECORD_DELETE);
    }
    EXPECT_EQ(column("WELL_NAME", "SYSTEM"), "Formats");
    ASSERT_FALSE(ui->boxes.empty());
    EXPECT_EQ(ui->boxes.front().text,
              "The well SYSTEM holds the log formats that File > New copies: it cannot be deleted.");
}

// A deleted well's entries of the access list go with it when the login may
// change the list, so that a well made again under the UWI is not open to the
// old grantees; a login that may not is told which entries stay and why.
TEST_F(WellDialog, DelTakesTheWellsAccessEntriesOrSaysWhyTheyStay) {
    CAccessCtlListSet list(&tdb.db());
    tdb.createTable(list);
    tdb->execute("INSERT INTO KV_ACCESS_CONTROL_LIST (AC_GRANTEE_ID, AC_OBJECT_ID) VALUES ('PUBLIC', 'PUBLIC'), "
                 "('ANNA', 'W3'), ('CARL', 'W3'), ('ANNA', 'W2')");
    const auto entries = [&] {
        QStringList out;
        for (const QStringList& r : tdb->selectTexts("SELECT AC_GRANTEE_ID, AC_OBJECT_ID FROM KV_ACCESS_CONTROL_LIST "
                                                      "ORDER BY AC_OBJECT_ID, AC_GRANTEE_ID"))
            out << r.join('/');
        return out;
    };
    {
        W dlg;
        open(dlg, "W3");
        ui->answers = {kv::IdYes};
        dlg.clickButton(CRecordProtocol::ID_RECORD_DELETE);
    }
    ASSERT_FALSE(ui->boxes.empty());
    EXPECT_TRUE(ui->boxes.front().text.contains("2 access list entries (ANNA; CARL)"))
        << ui->boxes.front().text.toStdString();
    EXPECT_EQ(column("WELL_NAME", "W3"), "<none>");
    EXPECT_EQ(entries(), QStringList({"PUBLIC/PUBLIC", "ANNA/W2"}));
    if (!tdb.isPostgres())
        return; // the access list is advisory: every login may change it

    // A member of the team who may write the well but not change the list.
    kvtest::TestRole member(tdb, "member", kvtest::TestRole::Kind::Member);
    tdb->execute("INSERT INTO KV_ACCESS_CONTROL_LIST (AC_GRANTEE_ID, AC_OBJECT_ID) VALUES (?, 'W2')",
                 {member.grantee()});
    ui->boxes.clear();
    {
        W dlg;
        open(dlg, "W2", "M", &member.db());
        ui->answers = {kv::IdYes};
        dlg.clickButton(CRecordProtocol::ID_RECORD_DELETE);
    }
    ASSERT_FALSE(ui->boxes.empty());
    const QString asked = ui->boxes.front().text;
    EXPECT_TRUE(asked.contains("The access list keeps the well's entries for ANNA, " + member.grantee() +
                               ": only the owner of the database schema"))
        << asked.toStdString();
    EXPECT_TRUE(asked.contains("a well made again under the UWI W2 is open to them")) << asked.toStdString();
    EXPECT_EQ(column("WELL_NAME", "W2"), "<none>");
    EXPECT_EQ(entries(), QStringList({"PUBLIC/PUBLIC", "ANNA/W2", member.grantee() + "/W2"}));
}

// A well holding one row in every table of a well and of a log (its log
// K1), beside another well with rows in the same tables wherever their keys
// let them stand.
class WellRowsEverywhere : public ::testing::Test {
protected:
    void SetUp() override {
        kvtest::CreateProgramTables(tdb);
        kv::setProfilePath(home.filePath("KORVELAN32.INI"));
        kv::profile().writeString("General", "Home Directory", home.path());
        kvtest::SeedOneRowEach(tdb.db(), "W1", home.path());
        // As the form stores them: the units, and the UWI typed as a name.
        tdb->execute("UPDATE KV_WELL SET STORAGE_UNITS = 'Metric' WHERE UWI = 'W1'");
        tdb->execute("UPDATE KV_PROJECT SET SURVEY_SYS = 'Name' WHERE ID = ?", {QString(kvtest::kTiedLog)});
        // A row of a log is the log's, whatever well it names.
        const LogKeyedTables& logs = RegisteredLogTables();
        for (const kv::archive::TableLayout& l : kv::archive::AllLayouts())
            if (!kvtest::WellColumnOf(l).isEmpty() && logs.logColumnsOf(l.table).isEmpty() &&
                logs.logTable.compare(l.table, Qt::CaseInsensitive) != 0) {
                try {
                    kvtest::PutTiedRow(tdb.db(), l, "W2", 2, home.path());
                } catch (const kv::DbError&) {
                    // a key that leaves the well out: W1's row holds it
                }
            }
    }
    void TearDown() override { kv::setProfilePath(QString()); }
    // The rows of a well, table by table.
    kvtest::TableSnapshot RowsOf(const QString& uwi) {
        return kvtest::SnapshotTables(tdb.db(), [uwi](const kv::archive::TableLayout& l) -> std::optional<QString> {
            const QString column = kvtest::WellColumnOf(l);
            if (column.isEmpty())
                return std::nullopt;
            return column + " = " + kv::sqlQuote(uwi);
        });
    }
    // The tables whose rows differ, with the rows on each side alone.
    static std::string Differences(const kvtest::TableSnapshot& a, const kvtest::TableSnapshot& b) {
        std::string out;
        for (const auto& [table, rows] : a) {
            const auto other = b.find(table);
            const std::vector<QString> theirs = other == b.end() ? std::vector<QString>() : other->second;
            if (rows == theirs)
                continue;
            out += table.toStdString() + ":";
            for (const QString& r : rows)
                if (std::find(theirs.begin(), theirs.end(), r) == theirs.end())
                    out += "\n  - " + r.toStdString();
            for (const QString& r : theirs)
                if (std::find(rows.begin(), rows.end(), r) == rows.end())
                    out += "\n  + " + r.toStdString();
            out += "\n";
        }
        return out;
    }
    // The text of the last box of that caption shown since the last look.
    QString Asked(const QString& caption) {
        QString text;
        for (const kvtest::ShownBox& b : ui->boxes)
            if (b.caption == caption)
                text = b.text;
        ui->boxes.clear();
        return text;
    }
    W* Open(const QString& uwi) {
        dlg = std::make_unique<W>();
        dlg->m_set.setConnection(&tdb.db());
        dlg->m_set.m_UWI = uwi;
        dlg->m_strUnits = "M";
        dlg->show();
        return dlg.get();
    }

    kvtest::TestDatabase tdb;
    kvtest::ScopedUi ui;
    ModalScript modal;
    QTemporaryDir home;
    std::unique_ptr<W> dlg;
};

// Del: the question names every row that goes, counted from the database
// (what the schema's cascades take with the well's rows too); No keeps every
// table as it was; Yes takes nothing but what was named, and the other well
// keeps every row.
TEST_F(WellRowsEverywhere, DelNamesEveryRowThatGoesAndNoKeepsThemAll) {
    const kvtest::TableSnapshot before = kvtest::SnapshotTables(tdb.db());
    const kvtest::TableSnapshot other = RowsOf("W2");
    ASSERT_GT(other.size(), 20u);
    for (const int answer : {kv::IdNo, kv::IdYes}) {
        W& form = *Open("W1");
        ui->boxes.clear();
        ui->answers = {answer};
        form.clickButton(P::ID_RECORD_DELETE);
        const QString question = Asked("Delete Well");
        ASSERT_TRUE(question.startsWith("You are about to delete the well W1 (p1) and everything it holds:\n\n"
                                        "The well W1 (p1):\n  deleted: "))
            << question.toStdString();
        if (answer == kv::IdNo) {
            EXPECT_EQ(Differences(before, kvtest::SnapshotTables(tdb.db())), "") << "No keeps every row";
            continue;
        }
        EXPECT_GT(kvtest::ExpectLossesNamed(before, kvtest::SnapshotTables(tdb.db()), question, kvtest::kTiedLog, "Del"),
                  20);
        for (const auto& [table, rows] : RowsOf("W1"))
            EXPECT_EQ(rows, std::vector<QString>()) << table.toStdString() << ": every row of the well goes";
        EXPECT_EQ(Differences(other, RowsOf("W2")), "");
    }
}

// A UWI change moves every row of the well: the question names what it
// moves, No keeps every table as it was, and Yes loses no row (every row of
// the well stands under the new UWI as it stood) and leaves the other well
// as it was.
TEST_F(WellRowsEverywhere, AUwiChangeNamesWhatItMovesAndLosesNoRow) {
    const kvtest::TableSnapshot before = kvtest::SnapshotTables(tdb.db());
    const kvtest::TableSnapshot other = RowsOf("W2");
    // The rows as they stand under the new UWI, and the rows that name the well.
    kvtest::TableSnapshot moved, naming;
    for (const auto& [table, rows] : before) {
        moved[table];
        naming[table];
        for (const QString& row : rows) {
            QStringList cells = row.split('|');
            for (QString& cell : cells) {
                const QString name = cell.section('=', 0, 0);
                if ((name == "UWI" || name == "WB_UWI" || name.endsWith("_UWI")) && cell.section('=', 1) == "W1")
                    cell = name + "=W9";
            }
            moved[table].push_back(cells.join('|'));
            if (moved[table].back() != row)
                naming[table].push_back(row);
        }
        std::sort(moved[table].begin(), moved[table].end());
    }
    modal.onUwi = [](CUWIFormatDlg& d) {
        d.setItemText(CUWIFormatDlg::IdName, "W9");
        d.clickButton(kv::IdOk);
    };
    for (const int answer : {kv::IdNo, kv::IdYes}) {
        W& form = *Open("W1");
        form.clickButton(W::IdUwiButton);
        ASSERT_EQ(form.itemText(W::IdUwi), "W9");
        ui->boxes.clear();
        ui->answers = {kv::IdYes, answer}; // an existing record; the move
        form.clickButton(P::ID_FILE_SAVE);
        const QString question = Asked("Change UWI");
        ASSERT_TRUE(question.startsWith("The well W1 (p1) takes the UWI W9. This changes the rows the database "
                                        "holds:\n\nThe well W1 (p1):\n  moved to the UWI W9: "))
            << question.toStdString();
        EXPECT_FALSE(question.contains("deleted:")) << question.toStdString();
        // Every row that names the well is named, as moved.
        kvtest::TableSnapshot none;
        for (const auto& [table, rows] : naming)
            none[table];
        EXPECT_GT(kvtest::ExpectLossesNamed(naming, none, question, kvtest::kTiedLog, "UWI change"), 20);
        if (answer == kv::IdNo) {
            EXPECT_EQ(Differences(before, kvtest::SnapshotTables(tdb.db())), "") << "No keeps every row";
            EXPECT_EQ(form.itemText(W::IdUwi), "W9") << "No keeps what was typed";
            continue;
        }
        // The header as the form saved it (its own fields as it shows
        // them), under the new UWI; every other row as it stood.
        kvtest::TableSnapshot now = kvtest::SnapshotTables(tdb.db());
        EXPECT_EQ(tdb->selectTexts("SELECT UWI FROM KV_WELL WHERE UWI IN ('W1', 'W9')"),
                  (std::vector<QStringList>{{"W9"}}));
        now.erase("KV_WELL");
        moved.erase("KV_WELL");
        EXPECT_EQ(Differences(moved, now), "");
        EXPECT_EQ(Differences(other, RowsOf("W2")), "");
    }
}

// A colleague stores a row of the well while the Del's question is open:
// after Yes it is asked about before anything goes, and No keeps it and the
// well.
TEST_F(WellRowsEverywhere, ARowStoredWhileDelAsksIsAskedAboutBeforeItGoes) {
    const auto casings = [&] {
        return tdb->selectTexts("SELECT COUNT(*) FROM KV_WELL_CASING_STRING WHERE UWI = 'W1'").front().value(0).toInt();
    };
    const int seeded = casings();
    for (const int last : {kv::IdNo, kv::IdYes}) {
        SCOPED_TRACE(last == kv::IdNo ? "No" : "Yes");
        W& form = *Open("W1");
        ui->boxes.clear();
        ui->answers = {kv::IdYes, last};
        int shown = 0;
        ui->whileShown = [&](const kvtest::ShownBox&) {
            if (shown++ == 0)
                tdb->execute("INSERT INTO KV_WELL_CASING_STRING (UWI, ID, OBJ_TYPE, CASING_SIZE, LANDED_DEPTH) "
                             "VALUES ('W1', 9876, 'Production', 177.8, 2345.6)");
        };
        form.clickButton(P::ID_RECORD_DELETE);
        ui->whileShown = {};
        std::vector<QString> asked;
        for (const kvtest::ShownBox& b : ui->boxes)
            if (b.caption == "Delete Well")
                asked.push_back(b.text);
        ASSERT_EQ(asked.size(), 2u);
        EXPECT_FALSE(asked[0].contains("2345.6")) << asked[0].toStdString();
        EXPECT_TRUE(asked[1].contains("2345.6")) << asked[1].toStdString();
        const int wells = tdb->selectTexts("SELECT COUNT(*) FROM KV_WELL WHERE UWI = 'W1'").front().value(0).toInt();
        EXPECT_EQ(wells, last == kv::IdNo ? 1 : 0);
        EXPECT_EQ(casings(), last == kv::IdNo ? seeded + 1 : 0);
        if (last == kv::IdNo)
            tdb->execute("DELETE FROM KV_WELL_CASING_STRING WHERE ID = 9876");
    }
}

} // namespace
