/*
 * Sets up what a log document needs to run without the application: a test database, combo boxes
 * for the selection bar and prepared dialog answers. SetUp connects the host to the database,
 * creates the tables and stores one log before the test body runs. Open then passes that log's
 * project row and the host to a new document, which asks the host for the connection, the bar and
 * the dialogs. Tests change rows with Exec and read back what the document stored with Scalar and
 * Number. A closing document may still write, so it has to go before the fixture's database does.
 */
#pragma once
// A log in a test database and a host that stands in for the application:
// the connection, the selection bar's boxes and the dialogs' answers.
#include "app/depth_selection.h"
#include "app/kelvane_doc.h"
#include "schema/drilling_sets.h"
#include "schema/geo_property_sets.h"
#include "schema/geology_desc_sets.h"
#include "schema/graphics_sets.h"
#include "schema/log_sets.h"
#include "schema/project_sets.h"
#include "schema/survey_sets.h"
#include "schema/well_sets.h"

#include "support/recording_ui.h"
#include "support/test_database.h"

#include <QComboBox>
#include <QVariant>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

namespace logdoc_test {

class TestHost : public CKelvaneDocHost {
public:
    // Null until SetUp points it at the fixture's database; the host does not own it.
    CDynaDatabase* db = nullptr;
    // Matters for imperial logs only, since the filler below gives metric logs the ratio list
    // either way.
    bool ratioScales = true;
    CSelectionBarBoxes bar;
    QComboBox scale, depth, accuracy, mode;
    bool goToAnswer = false;
    double goToDepth = 0.0;
    // The wells whose survey dialog was requested, in the order of the requests.
    std::vector<QString> surveyDialogs;
    std::function<void(const QString&)> onSurveyDialog;

    TestHost() {
        // setEditText works on editable boxes only, and the tests use it to play typed input. The
        // mode box stays a fixed list.
        for (QComboBox* b : {&scale, &depth, &accuracy})
            b->setEditable(true);
        bar.SetBox(SelectionBarId::kScale, &scale);
        bar.SetBox(SelectionBarId::kDepth, &depth);
        bar.SetBox(SelectionBarId::kAccuracy, &accuracy);
        bar.SetBox(SelectionBarId::kDepthMode, &mode);
        mode.addItems({"MD", "TVD", "SSL"});
        // Both boxes are cleared first because the filler can run again for a log with other
        // units. The inch scales appear only for an imperial log with ratioScales off.
        bar.SetScaleFiller([this](const QString& units) {
            scale.clear();
            accuracy.clear();
            if (units == "M" || ratioScales)
                scale.addItems({"1:48", "1:240", "1:480", "1:1200"});
            else
                scale.addItems({"1\"", "2\"", "5\"", "10\""});
            accuracy.addItems({"5", "2", "1", "0.5", "0.25", "0.2", "0.1", "0.05", "0.02", "0.01"});
        });
    }
    CDynaDatabase* Database() override { return db; }
    bool UsesRatioScales() override { return ratioScales; }
    ISelectionBar* SelectionBar() override { return &bar; }
    // The depth is written even when the answer is false, so the caller has to go by the return
    // value.
    bool AskGoToDepth(double& d) override {
        d = goToDepth;
        return goToAnswer;
    }
    // Notes the well before running the callback, which can play a user who creates the survey.
    // The result is false even then, so the document has to look in the database to learn that a
    // survey now exists.
    bool RunMasterSurveyGroupDialog(CKelvaneDoc&, const QString& uwi) override {
        surveyDialogs.push_back(uwi);
        if (onSurveyDialog)
            onSurveyDialog(uwi);
        return false;
    }
};

// The tables a log reads, with one vertical metric log "LOG-1" of well "W1".
class LogFixture : public ::testing::Test {
protected:
    kvtest::ScopedUi ui;
    kvtest::TestDatabase tdb;
    TestHost host;

    void SetUp() override {
        host.db = &tdb.db();
        CProjectSet project(&tdb.db());
        CWellSet well(&tdb.db());
        CLogConfigSet config(&tdb.db());
        CLogTrackSet track(&tdb.db());
        CWellSectionSet section(&tdb.db());
        CDirSurveySet survey(&tdb.db());
        CDirSurveyPointSet point(&tdb.db());
        CCasingStringSet casing(&tdb.db());
        CGraphicsSet graphics(&tdb.db()); // every full reload reads the well's graphics
        CRockPropertySet properties(&tdb.db()); // every opened log loads its description templates
        CLithDescTpSet templates(&tdb.db());
        // Each table is created from its recordset, so the columns here follow the classes the
        // document reads with. A table that only one test needs is created in that test.
        for (CDynaRecordset* s : std::initializer_list<CDynaRecordset*>{&project, &well, &config, &track, &section,
                                                                         &survey, &point, &casing, &graphics,
                                                                         &properties, &templates})
            tdb.createTable(*s);
        Exec("INSERT INTO KV_PROJECT (ID, OBJ_TYPE, PRIMARY_UWI) VALUES ('LOG-1', 'vert', 'W1')");
        Exec("INSERT INTO KV_WELL (UWI, STORAGE_UNITS, KB_ELEV) VALUES ('W1', 'METRIC', 850)");
        Exec("INSERT INTO KV_WELL (UWI, STORAGE_UNITS, KB_ELEV) VALUES ('W2', 'METRIC', 900)");
        // The starting point the tests rely on: scale 1:240, step 0.5, top at 1000 and header off.
        // W2 above belongs to no log and serves as a second well.
        Exec("INSERT INTO KV_LOG_CONFIGURATION (PRJ_ID, ID, SEQ_NO, LOG_SCALE, LOG_INC, LOG_DEPTH, HEADER_DISPLAY) "
             "VALUES ('LOG-1', 'MAIN', 1, 240, 0.5, 1000, 'N')");
    }

    void Exec(const QString& sql, const QVariantList& params = {}) { tdb->execute(sql, params); }

    // The first column of the first row, or "<none>".
    QString Scalar(const QString& select, const QVariantList& params = {}) {
        const std::vector<QStringList> rows = tdb->selectTexts(select, params);
        return rows.empty() || rows[0].isEmpty() ? QStringLiteral("<none>") : rows[0][0];
    }
    // A number of the database as a double.
    double Number(const QString& select, const QVariantList& params = {}) {
        return Scalar(select, params).toDouble();
    }

    // A survey "SYSTEM" of a well: straight down to 500, then building 2 degrees per 30.
    void SeedSurvey(const QString& uwi, const QString& id = QStringLiteral("SYSTEM")) {
        Exec("INSERT INTO KV_DIRECTIONAL_SURVEY (UWI, ID, TIE_IN_DEPTH, TIE_IN_TVD) VALUES (?, ?, 0, 0)", {uwi, id});
        // Measured depth, vertical depth and deviation angle. Vertical depth never exceeds
        // measured depth, and the station at 1000 with 980 lets the depth mode tests expect exact
        // values.
        const double stations[][3] = {{500, 500, 0}, {1000, 980, 20}, {1500, 1440, 30}, {2000, 1880, 35}};
        for (const auto& s : stations)
            Exec("INSERT INTO KV_DIRECTIONAL_SURVEY_POINT (UWI, DIR_SURVEY_ID, MEASURED_DEPTH, TV_DEPTH, "
                 "DEVIATION_ANGLE, DEVIATION_AZIMUTH, VERTICAL_SECTION) VALUES (?, ?, ?, ?, ?, 90, 0)",
                 {uwi, id, s[0], s[1], s[2]});
    }

    // Opens the log as the log frame does.
    std::unique_ptr<CKelvaneDoc> Open(const QString& logId = QStringLiteral("LOG-1")) {
        auto doc = std::make_unique<CKelvaneDoc>(host);
        CProjectSet project(&tdb.db());
        project.m_filter = QStringLiteral("ID = '") + logId + QStringLiteral("'");
        // Expectations rather than assertions, since the fatal ones of GoogleTest need a function
        // that returns void.
        EXPECT_TRUE(project.Open());
        EXPECT_FALSE(project.IsEOF());
        EXPECT_TRUE(doc->OpenLogRows(project, true));
        project.Close();
        return doc;
    }
};

} // namespace logdoc_test
