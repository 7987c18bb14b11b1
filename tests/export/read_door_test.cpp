// A login reads only the wells the access list grants it: every table keyed
// by a well, and every export of a well, as a login granted one well of a
// database holding two, then again once that grant is revoked.
#include "export/dbl_export.h"
#include "export/flat_file_export.h"
#include "export/las_curve_export.h"
#include "export/table_rows.h"
#include "export/well_las_export.h"
#include "export_fixture.h"

#include "common/well_read_door.h"
#include "schema/uwi_tables.h"
#include "schema/well_sets.h"
#include "support/recording_ui.h"
#include "support/schema/program_tables.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>

namespace {

// Seeds two wells with the same tables and the same curve, grants the login one of them, and then
// reads and exports through a connection switched to that login. Set-up depends on its order: rows
// and grant go in first and the read login is set last, because from then on the connection no
// longer sees every well. Two tests take the grant away halfway and repeat their reads, so the
// refusal has to follow the access list as it stands and not an earlier answer. The third asks the
// door itself about names that need no grant.
const QString kMine = QStringLiteral("W MINE");
const QString kOther = QStringLiteral("W OTHER");
const QString kLogin = QStringLiteral("GEO");

class ReadDoor : public ::testing::Test {
protected:
    void SetUp() override {
        kvtest::CreateProgramTables(tdb, true);
        QStringList tables;
        for (const QString& c : CWellLasExport::CategoryNames())
            tables << CWellLasExport::TablesOfCategory(c);
        // Both wells get the same seeding, so a table that shows just one of them does so because
        // of the grant and not because the other has no rows there.
        for (const QString& uwi : {kMine, kOther}) {
            const QStringList refused = kvtest::SeedWellTables(tdb.db(), uwi, tables);
            ASSERT_TRUE(refused.isEmpty()) << refused.join('\n').toStdString();
            kvtest::AddSeedCurve(tdb.db(), uwi, "GR", "API", {{100, 10}, {100.5, 20}}, "");
        }
        tdb->execute("INSERT INTO KV_ACCESS_CONTROL_LIST (AC_GRANTEE_ID, AC_OBJECT_ID, AC_PERMISSION) "
                     "VALUES (?, ?, 'ALL')",
                     {kLogin, kMine});
        // The test's connection reads as the login from here on (on
        // PostgreSQL it is the schema's owner, who reads every well).
        kv::SetReadLogin(&tdb.db(), kLogin);
    }
    // The empty login lifts the restriction again; gtest calls this before it destroys the
    // fixture's members.
    void TearDown() override { kv::SetReadLogin(&tdb.db(), QString()); }

    void Revoke(const QString& uwi) {
        tdb->execute("DELETE FROM KV_ACCESS_CONTROL_LIST WHERE AC_GRANTEE_ID = ? AND AC_OBJECT_ID = ?", {kLogin, uwi});
    }

    // The wells of a table's rows as the login reads them.
    QStringList WellsIn(const UwiColumn& t) {
        kv::exports::TableRows rows(&tdb.db(), t.table, QString());
        QStringList wells;
        // A negative index skips the loop and gives an empty list, which the checks for absent
        // wells would accept. The count of tables that still show the granted well guards against
        // passing that way.
        const int column = rows.column(t.column.toUpper().toLatin1().constData());
        for (int r = 0; r < rows.size() && column >= 0; ++r)
            wells << rows.text(r, column);
        wells.removeDuplicates();
        return wells;
    }

    // Every export of a well; what the user is told.
    struct Export {
        const char* name;
        std::function<QString(ReadDoor&, const QString& uwi)> run;
    };
    // The lambdas capture nothing and take the fixture as an argument, so one entry can run for
    // either well and again after the grant is gone. Every run builds its own exporter, so no
    // object loaded under the grant is used once it is revoked.
    static std::vector<Export> Exports() {
        return {
            {"LAS curves",
             [](ReadDoor& t, const QString& uwi) {
                 CLasCurveExport e(&t.tdb.db(), uwi, {});
                 QString error;
                 // Loading is a step of its own that can already fail. Its error text is returned
                 // in place of the export's message, so a refusal is seen whichever of the two
                 // steps raises it.
                 if (!e.Load(&error))
                     return error;
                 CLasCurveExport::Options o;
                 o.curves << "GR";
                 return e.Export(t.dir.filePath("curves.las"), o).message;
             }},
            {"well as LAS",
             [](ReadDoor& t, const QString& uwi) {
                 CWellLasExport e(&t.tdb.db(), uwi);
                 e.m_categories = CWellLasExport::CategoryNames();
                 e.m_top = 0;
                 e.m_base = 200;
                 e.m_step = 1;
                 return e.Export(t.dir.filePath("well.las")).message;
             }},
            {"lithology flat files",
             [](ReadDoor& t, const QString& uwi) {
                 CFlatFileExport e(&t.tdb.db(), uwi, t.dir.filePath("lith"));
                 e.m_entries = CFlatFileExport::CategoryEntries();
                 return e.Export().message;
             }},
            {"DBL",
             [](ReadDoor& t, const QString& uwi) {
                 CDblExport e(&t.tdb.db());
                 e.m_target = t.dir.filePath("wells.dbl");
                 return e.Export({{uwi, uwi}}).message;
             }},
        };
    }

    kvtest::TestDatabase tdb;
    kvtest::ScopedUi ui;
    QTemporaryDir dir;
};

TEST_F(ReadDoor, EveryWellTableShowsOnlyTheGrantedWell) {
    int seen = 0;
    for (const UwiColumn& t : UwiKeyedTables()) {
        const QStringList wells = WellsIn(t);
        EXPECT_FALSE(wells.contains(kOther)) << t.table.toStdString();
        seen += wells.contains(kMine) ? 1 : 0;
    }
    // The seeded tables still read the granted well.
    EXPECT_GT(seen, 10);
    CWellSet list(&tdb.db());
    list.Open();
    QStringList listed;
    for (; !list.IsEOF(); list.MoveNext())
        listed << list.m_UWI;
    EXPECT_TRUE(listed.contains(kMine));
    EXPECT_FALSE(listed.contains(kOther));

    Revoke(kMine);
    for (const UwiColumn& t : UwiKeyedTables()) {
        const QStringList wells = WellsIn(t);
        EXPECT_FALSE(wells.contains(kMine) || wells.contains(kOther)) << t.table.toStdString();
    }
}

TEST_F(ReadDoor, EveryExportOfAnUngrantedWellIsRefusedByName) {
    for (const Export& e : Exports()) {
        SCOPED_TRACE(e.name);
        EXPECT_FALSE(e.run(*this, kMine).contains("no access"));
        // The other well is exported to the same target paths the granted one just used, so the
        // scan after the loop covers what both runs left there.
        const QString refusal = e.run(*this, kOther);
        EXPECT_TRUE(refusal.contains("you (GEO) have no access to the well " + kOther)) << refusal.toStdString();
    }
    // Nothing of the other well reached a file.
    for (const QFileInfo& f : QDir(dir.path()).entryInfoList(QDir::Files)) {
        QFile file(f.filePath());
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        // The name is plain ASCII, so its bytes are the same in UTF-8 and Windows-1252 and the
        // search works for either encoding.
        EXPECT_FALSE(file.readAll().contains(kOther.toUtf8())) << f.fileName().toStdString();
    }

    Revoke(kMine);
    for (const Export& e : Exports()) {
        SCOPED_TRACE(e.name);
        EXPECT_TRUE(e.run(*this, kMine).contains("you (GEO) have no access to the well " + kMine));
    }
}

TEST_F(ReadDoor, OnlyTheThreeSystemWellsAreEveryones) {
    for (const char* uwi : {"SYSTEM", "SYSTEM (M)", "SYSTEM (I)"})
        EXPECT_TRUE(kv::MayReadWell(&tdb.db(), uwi)) << uwi;
    // Near misses of the three names: another suffix, an open bracket, a longer word and lower
    // case. The match has to cover the whole name and its case, since a test on the prefix would
    // let a well called SYSTEMS through.
    for (const char* uwi : {"SYSTEM (North)", "SYSTEM (", "SYSTEMS", "system"})
        EXPECT_FALSE(kv::MayReadWell(&tdb.db(), uwi)) << uwi;
    // Without a login (a tool's connection) every well reads.
    kv::SetReadLogin(&tdb.db(), QString());
    EXPECT_TRUE(kv::MayReadWell(&tdb.db(), kOther));
}

} // namespace
