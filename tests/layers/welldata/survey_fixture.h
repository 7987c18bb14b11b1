/*
 * Gives each test its own database, recorded user interface and profile file, so that nothing
 * carries over between tests. SetUp creates the tables, hands the database to host and inserts one
 * project, well and log configuration; tests then add survey rows with the Seed helpers. Open
 * builds a document on the same host and database, and the readers fetch stored values straight
 * from the tables.
 */
#pragma once
// A test database with every table, a log "LOG-1" of well "W1" and helpers to
// seed survey groups, stations and master rows.
#include "app/kelvane_doc.h"
#include "platform/profile.h"
#include "schema/project_sets.h"

#include "support/recording_ui.h"
#include "support/schema/program_tables.h"
#include "support/test_database.h"

#include <QTemporaryDir>
#include <QVariant>

#include <gtest/gtest.h>

#include <memory>

namespace survey_test {

// Lends the document its database and answers the master dialog with masterChanged, without
// showing a window and counting the calls.
class Host : public CKelvaneDocHost {
public:
    // Not owned; null until SetUp points it at tdb.
    CDynaDatabase* db = nullptr;
    int masterDialogs = 0;
    bool masterChanged = false;
    CDynaDatabase* Database() override { return db; }
    bool RunMasterSurveyGroupDialog(CKelvaneDoc&, const QString&) override {
        ++masterDialogs;
        return masterChanged;
    }
};

class SurveyFixture : public ::testing::Test {
public:
    kvtest::ScopedUi ui;
    kvtest::TestDatabase tdb;
    Host host;
    QTemporaryDir profileDir;

    // The path is reset before profileDir is destroyed with the fixture.
    void TearDown() override { kv::setProfilePath(QString()); }

    // A derived fixture with its own SetUp must call this one before it uses host or the tables.
    void SetUp() override {
        kv::setProfilePath(profileDir.filePath("KORVELAN32.INI"));
        kvtest::CreateProgramTables(tdb, false);
        host.db = &tdb.db();
        Exec("INSERT INTO KV_PROJECT (ID, OBJ_TYPE, PRIMARY_UWI) VALUES ('LOG-1', 'vert', 'W1')");
        Exec("INSERT INTO KV_WELL (UWI, STORAGE_UNITS, KB_ELEV) VALUES ('W1', 'METRIC', 850)");
        Exec("INSERT INTO KV_LOG_CONFIGURATION (PRJ_ID, ID, SEQ_NO, LOG_SCALE, LOG_INC, LOG_DEPTH, HEADER_DISPLAY) "
             "VALUES ('LOG-1', 'MAIN', 1, 240, 0.5, 1000, 'N')");
    }

    void Exec(const QString& sql, const QVariantList& params = {}) { tdb->execute(sql, params); }
    QString Scalar(const QString& select, const QVariantList& params = {}) {
        const auto rows = tdb->selectTexts(select, params);
        return rows.empty() || rows[0].isEmpty() ? QStringLiteral("<none>") : rows[0][0];
    }
    // No row, NULL and a stored zero all give 0 here; use Scalar where the difference matters.
    double Number(const QString& select, const QVariantList& params = {}) { return Scalar(select, params).toDouble(); }
    int Count(const QString& select, const QVariantList& params = {}) { return Scalar(select, params).toInt(); }

    // A group tied in and kicked off at (md, tvd, inc, az, n, e), plane and DLSC given.
    void SeedGroup(const QString& uwi, const QString& id, double md = 0, double tvd = 0, double inc = 0,
                   double az = 0, double n = 0, double e = 0, double plane = 0, double dlsc = 30,
                   const QString& prognosis = QStringLiteral("N")) {
        // Parameters bind by position, so the six tie-in values are passed a second time for the
        // kick-off columns.
        Exec("INSERT INTO KV_DIRECTIONAL_SURVEY (UWI, ID, SURVEY_TYPE, VERT_SECTION_PLANE, DLSC, PROGNOSIS, "
             "TIE_IN_DEPTH, TIE_IN_TVD, TIEIN_INC, TIEIN_AZ, TIEIN_N, TIEIN_E, TIEIN_VSEC, TIEIN_DOGLEG, "
             "KICK_OFF_DEPTH, KICK_OFF_TVD, KICKOFF_INC, KICKOFF_AZ, KICKOFF_N, KICKOFF_E, KICKOFF_VSEC, "
             "KICKOFF_DOGLEG) VALUES (?, ?, 'gyroscopic', ?, ?, ?, ?, ?, ?, ?, ?, ?, 0, 0, ?, ?, ?, ?, ?, ?, 0, 0)",
             {uwi, id, plane, dlsc, prognosis, md, tvd, inc, az, n, e, md, tvd, inc, az, n, e});
    }
    void SeedStation(const QString& uwi, const QString& id, double md, double inc, double az,
                     const QString& misrun = QStringLiteral("N")) {
        // The computed columns, such as TV_DEPTH, are left NULL.
        Exec("INSERT INTO KV_DIRECTIONAL_SURVEY_POINT (UWI, DIR_SURVEY_ID, MEASURED_DEPTH, DEVIATION_ANGLE, "
             "DEVIATION_AZIMUTH, MISRUN, ALIGNMENT) VALUES (?, ?, ?, ?, ?, ?, 'r')",
             {uwi, id, md, inc, az, misrun});
    }
    void SeedMaster(const QString& uwi, double top, const QString& id, const QString& curve = {}) {
        Exec("INSERT INTO KV_MASTER_DIR_SURVEY_GROUP (UWI, TOP_DEPTH, GROUP_ID, DIR_SURVEY_ID, WELL_PATH_CURVE_ID) "
             "VALUES (?, ?, 0, ?, ?)",
             {uwi, top, id, curve.isEmpty() ? QVariant() : QVariant(curve)});
    }
    double PointValue(const QString& uwi, const QString& id, double md, const char* column) {
        // A column name cannot be bound, so it is put into the text. The depth is compared
        // exactly, so pass the seeded number.
        return Number(QStringLiteral("SELECT %1 FROM KV_DIRECTIONAL_SURVEY_POINT WHERE UWI = ? AND DIR_SURVEY_ID = ? "
                                     "AND MEASURED_DEPTH = ?")
                          .arg(QLatin1String(column)),
                      {uwi, id, md});
    }
    QString PointText(const QString& uwi, const QString& id, double md, const char* column) {
        return Scalar(QStringLiteral("SELECT %1 FROM KV_DIRECTIONAL_SURVEY_POINT WHERE UWI = ? AND DIR_SURVEY_ID = ? "
                                     "AND MEASURED_DEPTH = ?")
                          .arg(QLatin1String(column)),
                      {uwi, id, md});
    }

    // The caller owns the document, which must not outlive host. EXPECT is used because ASSERT
    // needs a void function, so the document is returned even when a step fails.
    std::unique_ptr<CKelvaneDoc> Open() {
        auto doc = std::make_unique<CKelvaneDoc>(host);
        CProjectSet project(&tdb.db());
        project.m_filter = QStringLiteral("ID = 'LOG-1'");
        EXPECT_TRUE(project.Open());
        EXPECT_TRUE(doc->OpenLogRows(project, true));
        project.Close();
        return doc;
    }
};

} // namespace survey_test
