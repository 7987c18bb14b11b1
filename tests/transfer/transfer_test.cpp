// Moving wells through EXP files: a seeded well exported and read into fresh
// databases comes back equal, table by table, with its symbol files; UPDATE
// leaves the target's own annotations and tops alone; files of older versions
// read back with the table classes' rules; a cancelled or failed read changes
// nothing.
#include "common/progress_sink.h"
#include "schema/archive_layout.h"
#include "support/recording_ui.h"
#include "support/schema/archive_seed.h"
#include "support/schema/program_tables.h"
#include "support/test_database.h"
#include "transfer/transfer.h"
#include "well_seed.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

using namespace kv::transfer;
using kvtest::TestDatabase;
using Engine = kvtest::TestDatabase::Engine;

int Count(CDynaDatabase& db, const QString& table, const QString& where = QString()) {
    return db.selectTexts("SELECT COUNT(*) FROM " + table + (where.isEmpty() ? QString() : " WHERE " + where))
        .front()
        .value(0)
        .toInt();
}

QString Value(CDynaDatabase& db, const QString& sql) {
    const auto rows = db.selectTexts(sql);
    return rows.empty() ? QStringLiteral("<no row>") : rows.front().value(0);
}

// Cancels once the work is `at` of the way.
class CancelAt final : public kv::ProgressSink {
public:
    explicit CancelAt(double at) : at_(at) {}
    bool progress(double fraction, const QString&) override {
        if (fraction >= at_)
            cancelled_ = true;
        return !cancelled_;
    }
    bool cancelled() const override { return cancelled_; }

private:
    double at_;
    bool cancelled_ = false;
};

class WellTransfer : public ::testing::Test {
protected:
    QTemporaryDir home;
    kvtest::ScopedUi ui;
    QString Home() const { return home.path(); }
};

// A seeded well (and every other table of it) from the embedded database into
// a fresh one of the run's engine (PostgreSQL in the server run) and on into a
// third: equal rows in every table, equal symbol files, nothing of another well.
TEST_F(WellTransfer, EveryTableKindComesBackEqualWithItsFiles) {
    kvtest::TableSnapshot seeded;
    QByteArray first;
    std::map<QString, QByteArray> files;
    {
        TestDatabase src(Engine::Sqlite);
        kvtest::CreateProgramTables(src);
        kvtest::SeedWell(src.db(), "W1", "LOG1", Home());
        kvtest::SeedEveryTable(src.db(), "W1", Home());
        kvtest::SeedWell(src.db(), "W2", "LOG2", Home() + "/other");
        seeded = kvtest::SnapshotTables(src.db(), kvtest::WellRows("W1", "LOG1"));
        const ExportReport e = BuildExport(src.db(), {.scope = Scope::Well, .uwi = "W1", .homeDir = Home()}, nullptr, &first);
        ASSERT_TRUE(e.ok) << e.error.toStdString();
        EXPECT_EQ(e.wells, QStringList{"W1"});
    }
    // The files travel in the archive: the target machine has none of them.
    for (const QString& f : kvtest::WellFiles("W1")) {
        files[f] = kvtest::ReadFile(Home() + "/" + f);
        ASSERT_TRUE(QFile::remove(Home() + "/" + f)) << f.toStdString();
    }
    auto check = [&](CDynaDatabase& db, const char* where) {
        const kvtest::TableSnapshot back = kvtest::SnapshotTables(db, kvtest::WellRows("W1", "LOG1"));
        int tablesWithRows = 0;
        for (const auto& [table, rows] : seeded) {
            EXPECT_EQ(back.at(table), kvtest::AsReadBack(table, rows)) << where << ' ' << table.toStdString();
            tablesWithRows += rows.empty() ? 0 : 1;
        }
        EXPECT_GT(tablesWithRows, 80) << where;
        EXPECT_EQ(Count(db, "KV_WELL", "UWI = 'W2'"), 0) << where;
        EXPECT_EQ(Count(db, "KV_PROJECT", "ID = 'LOG2'"), 0) << where;
        for (const auto& [f, bytes] : files)
            EXPECT_EQ(kvtest::ReadFile(Home() + "/" + f), bytes) << where << ' ' << f.toStdString();
    };
    QByteArray second;
    {
        TestDatabase mid;
        kvtest::CreateProgramTables(mid);
        const ImportReport r = ImportBytes(mid.db(), first, {.homeDir = Home()}, nullptr);
        ASSERT_TRUE(r.ok) << r.error.toStdString();
        EXPECT_TRUE(r.warnings.isEmpty()) << r.warnings.join('\n').toStdString();
        EXPECT_EQ(r.filesWritten.size(), 5) << r.filesWritten.join('\n').toStdString();
        check(mid.db(), "first read");
        const ExportReport e = BuildExport(mid.db(), {.scope = Scope::Well, .uwi = "W1", .homeDir = Home()}, nullptr, &second);
        ASSERT_TRUE(e.ok) << e.error.toStdString();
    }
    TestDatabase dst;
    kvtest::CreateProgramTables(dst);
    const ImportReport r = ImportBytes(dst.db(), second, {.homeDir = Home()}, nullptr);
    ASSERT_TRUE(r.ok) << r.error.toStdString();
    check(dst.db(), "second read");
    // The result names the rows per table.
    const QStringList lines = ReportLines(r);
    EXPECT_TRUE(lines.contains("KV_WELL: 1 added")) << lines.join('\n').toStdString();
    EXPECT_TRUE(lines.contains("KV_FORMATION: 5 added")) << lines.join('\n').toStdString();
}

// UPDATE into a database that holds the well with annotations and tops of its
// own: none of those changes; the archived ones are added; the well row is
// updated.
TEST_F(WellTransfer, UpdateChangesNoneOfTheTargetsAnnotationsOrTops) {
    QByteArray archive;
    {
        TestDatabase src(Engine::Sqlite);
        kvtest::CreateProgramTables(src);
        kvtest::SeedWell(src.db(), "W1", "LOG1", Home());
        const ExportReport e = BuildExport(src.db(), {.scope = Scope::Well, .uwi = "W1", .insertMode = false, .homeDir = Home()},
                                           nullptr, &archive);
        ASSERT_TRUE(e.ok) << e.error.toStdString();
    }
    TestDatabase dst;
    kvtest::CreateProgramTables(dst);
    CDynaDatabase& db = dst.db();
    kvtest::Put(db, "KV_WELL", {{"UWI", "W1"}, {"WELL_NAME", "target's name"}});
    for (int i = 1; i <= 3; ++i) {
        kvtest::Put(db, "KV_RTF_ANNOTATION", {{"UWI", "W1"}, {"GROUP_ID", "Notes"}, {"ID", double(i)},
                                              {"TEXT_DESC", QString("target note %1").arg(i)}});
        kvtest::Put(db, "KV_FORMATION", {{"UWI", "W1"}, {"ID", double(i)}, {"FORMATION", QString("Target top %1").arg(i)}});
    }
    kvtest::Put(db, "KV_ANNOTATION", {{"UWI", "W1"}, {"GROUP_ID", "Old"}, {"ID", 1.0}, {"TEXT_DESC", "target plain"}});
    // The target's own rows: annotations and tops up to ID 3 (plain ones up to 1).
    auto own = [](const kv::archive::TableLayout& l) -> std::optional<QString> {
        if (l.table == "KV_ANNOTATION")
            return QStringLiteral("ID <= 1");
        if (l.table == "KV_RTF_ANNOTATION" || l.table == "KV_FORMATION")
            return QStringLiteral("ID <= 3");
        return std::nullopt;
    };
    const kvtest::TableSnapshot before = kvtest::SnapshotTables(db, own);
    ASSERT_EQ(before.at("KV_FORMATION").size(), 3u);
    const ImportReport r = ImportBytes(db, archive, {.homeDir = Home()}, nullptr);
    ASSERT_TRUE(r.ok) << r.error.toStdString();
    EXPECT_EQ(kvtest::SnapshotTables(db, own), before);
    EXPECT_EQ(Count(db, "KV_RTF_ANNOTATION", "TEXT_DESC LIKE 'target%' AND ID <= 3"), 3);
    EXPECT_EQ(Count(db, "KV_FORMATION", "FORMATION LIKE 'Target%' AND ID <= 3"), 3);
    // The archived ones come after the target's.
    EXPECT_EQ(Count(db, "KV_RTF_ANNOTATION", "TEXT_DESC LIKE 'note%' AND ID > 3"), 2);
    EXPECT_EQ(Count(db, "KV_FORMATION", "FORMATION LIKE 'Top%' AND ID > 3"), 2);
    EXPECT_EQ(Count(db, "KV_ANNOTATION", "TEXT_DESC = 'plain' AND ID = 2"), 1);
    // A row that has a key of its own is updated in place.
    EXPECT_EQ(Value(db, "SELECT WELL_NAME FROM KV_WELL WHERE UWI = 'W1'"), "Test well W1");
    EXPECT_EQ(Count(db, "KV_WELL", "UWI = 'W1'"), 1);
}

// A log takes its own layout and its well's rows; a database takes every
// well, the logs of no well and the dictionaries.
TEST_F(WellTransfer, ALogAndADatabaseTakeWhatTheyName) {
    QByteArray log, all;
    {
        TestDatabase src(Engine::Sqlite);
        kvtest::CreateProgramTables(src);
        kvtest::SeedWell(src.db(), "W1", "LOG1", Home());
        kvtest::Put(src.db(), "KV_PROJECT", {{"ID", "LOG1B"}, {"PRIMARY_UWI", "W1"}, {"OBJ_TYPE", "horz"}});
        kvtest::Put(src.db(), "KV_LOG_CONFIGURATION", {{"PRJ_ID", "LOG1B"}, {"ID", "C1"}});
        kvtest::SeedWell(src.db(), "W2", "LOG2", Home() + "/w2");
        kvtest::Put(src.db(), "KV_PROJECT", {{"ID", "LONE"}, {"OBJ_TYPE", "vert"}});
        ExportReport e = BuildExport(src.db(), {.scope = Scope::Log, .logId = "LOG1", .homeDir = Home()}, nullptr, &log);
        ASSERT_TRUE(e.ok) << e.error.toStdString();
        e = BuildExport(src.db(), {.scope = Scope::Database, .homeDir = Home()}, nullptr, &all);
        ASSERT_TRUE(e.ok) << e.error.toStdString();
        EXPECT_TRUE(e.wells.contains("W1") && e.wells.contains("W2")) << e.wells.join(' ').toStdString();
        const ExportReport none = BuildExport(src.db(), {.scope = Scope::Log, .logId = "NOPE"}, nullptr, nullptr);
        EXPECT_FALSE(none.ok);
        EXPECT_EQ(none.error, "There is no log \"NOPE\" in this database.");
    }
    {
        TestDatabase dst;
        kvtest::CreateProgramTables(dst);
        ASSERT_TRUE(ImportBytes(dst.db(), log, {.homeDir = Home()}, nullptr).ok);
        EXPECT_EQ(Count(dst.db(), "KV_PROJECT", "ID = 'LOG1'"), 1);
        EXPECT_EQ(Count(dst.db(), "KV_PROJECT", "ID = 'LOG1B'"), 0);
        EXPECT_EQ(Count(dst.db(), "KV_LOG_LAYER", "PRJ_ID = 'LOG1'"), 1);
        EXPECT_EQ(Count(dst.db(), "KV_DIGITAL_CURVE", "UWI = 'W1'"), 1);
        EXPECT_EQ(Count(dst.db(), "KV_WELL", "UWI LIKE 'W%'"), 1);
    }
    TestDatabase dst;
    kvtest::CreateProgramTables(dst);
    const ImportReport r = ImportBytes(dst.db(), all, {.homeDir = Home()}, nullptr);
    ASSERT_TRUE(r.ok) << r.error.toStdString();
    EXPECT_EQ(r.scope, "DATABASE");
    EXPECT_EQ(Count(dst.db(), "KV_WELL", "UWI IN ('W1', 'W2')"), 2);
    EXPECT_EQ(Count(dst.db(), "KV_PROJECT", "ID IN ('LOG1', 'LOG1B', 'LOG2', 'LONE')"), 4);
    EXPECT_EQ(Count(dst.db(), "KV_SYMBOL", "SHORT_FORM = 'usr1'"), 1);
}

// Cancel part way through the reading, or a damaged second well: the
// database is as it was and no file is written.
TEST_F(WellTransfer, ACancelledOrFailedReadChangesNothing) {
    QByteArray archive;
    {
        TestDatabase src(Engine::Sqlite);
        kvtest::CreateProgramTables(src);
        kvtest::SeedWell(src.db(), "W1", "LOG1", Home());
        kvtest::SeedWell(src.db(), "W2", "LOG2", Home());
        CancelAt halfway(0.5);
        QByteArray nothing;
        const ExportReport cancelled =
            ExportToFile(src.db(), {.scope = Scope::Database, .homeDir = Home()}, Home() + "/cut.exp", &halfway);
        EXPECT_TRUE(cancelled.cancelled);
        EXPECT_FALSE(QFile::exists(Home() + "/cut.exp"));
        const ExportReport e = BuildExport(src.db(), {.scope = Scope::Database, .homeDir = Home()}, nullptr, &archive);
        ASSERT_TRUE(e.ok) << e.error.toStdString();
    }
    for (const QString& f : kvtest::WellFiles("W1"))
        QFile::remove(Home() + "/" + f);
    TestDatabase dst;
    kvtest::CreateProgramTables(dst);
    kvtest::Put(dst.db(), "KV_WELL", {{"UWI", "W1"}, {"WELL_NAME", "kept"}});
    const kvtest::TableSnapshot before = kvtest::SnapshotTables(dst.db());
    CancelAt halfway(0.5);
    ImportReport r = ImportBytes(dst.db(), archive, {.homeDir = Home()}, &halfway);
    EXPECT_FALSE(r.ok);
    EXPECT_TRUE(r.cancelled);
    EXPECT_EQ(r.error, "The import was cancelled; nothing was changed.");
    EXPECT_EQ(kvtest::SnapshotTables(dst.db()), before);
    EXPECT_FALSE(QFile::exists(Home() + "/symbol/W1/ws1.wmf"));
    // The last well's section cut short: refused before anything changes.
    ExpFile file = ReadExpFile(archive);
    file.sections.back().blocks.chop(7);
    r = ImportBytes(dst.db(), WriteExpFile(file), {.homeDir = Home()}, nullptr);
    EXPECT_FALSE(r.ok);
    EXPECT_TRUE(r.error.startsWith("W2: The archive is damaged")) << r.error.toStdString();
    EXPECT_EQ(kvtest::SnapshotTables(dst.db()), before);
    // Not an EXP file at all.
    r = ImportBytes(dst.db(), "plain text", {}, nullptr);
    EXPECT_FALSE(r.ok);
    EXPECT_TRUE(r.error.startsWith("The file cannot be read")) << r.error.toStdString();
}

} // namespace
