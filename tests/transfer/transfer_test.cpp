// Moving wells through EXP files: a seeded well exported and read into fresh
// databases comes back equal, table by table, with its symbol files; UPDATE
// leaves the target's own annotations and tops alone; files of older versions
// read back with the table classes' rules; a cancelled or failed read changes
// nothing.
#include "common/progress_sink.h"
#include "forms/well_dlg.h"
#include "logview/layer_fonts.h"
#include "print/print_choices.h"
#include "print/report_data.h"
#include "print/title_block.h"
#include "schema/archive_layout.h"
#include "support/recording_ui.h"
#include "support/schema/archive_seed.h"
#include "support/schema/program_tables.h"
#include "support/test_database.h"
#include "support/test_role.h"
#include "transfer/transfer.h"
#include "well_seed.h"

#include <QTemporaryDir>

#include <algorithm>
#include <functional>
#include <random>
#include <string_view>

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
    // The questions name the well's fields as the program does.
    void SetUp() override { CWellDlg::InstallColumnLabels(); }
    QTemporaryDir home;
    kvtest::ScopedUi ui;
    QString Home() const { return home.path(); }
    // An UPDATE file of well W1 from a source database that `seed` fills.
    QByteArray UpdateFile(const std::function<void(CDynaDatabase&)>& seed, bool insertMode = false) {
        TestDatabase src(Engine::Sqlite);
        kvtest::CreateProgramTables(src);
        seed(src.db());
        QByteArray archive;
        const ExportReport e = BuildExport(
            src.db(), {.scope = Scope::Well, .uwi = "W1", .insertMode = insertMode, .homeDir = Home()}, nullptr, &archive);
        EXPECT_TRUE(e.ok) << e.error.toStdString();
        return archive;
    }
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
    const QByteArray archive = UpdateFile([&](CDynaDatabase& src) { kvtest::SeedWell(src, "W1", "LOG1", Home()); });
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

// UPDATE into a field database that holds the well with a dip group and one
// reading of its own: the file's group and readings come in beside them and
// nothing of the target is overwritten; reading the file again adds nothing.
TEST_F(WellTransfer, UpdateKeepsTheTargetsOnlyRowOfASeries) {
    const QByteArray archive = UpdateFile([](CDynaDatabase& src) {
        kvtest::Put(src, "KV_WELL", {{"UWI", "W1"}, {"WELL_NAME", "office"}});
        kvtest::Put(src, "KV_DIP_METER_GROUP", {{"UWI", "W1"}, {"GROUP_ID", "MWD"}});
        for (double depth : {1100.0, 1200.0, 1300.0})
            kvtest::Put(src, "KV_DIP_METER", {{"UWI", "W1"}, {"GROUP_ID", "MWD"}, {"DEPTH", depth}, {"DIP", 12.0}, {"TYPE", "bedding"}});
    });
    TestDatabase dst;
    kvtest::CreateProgramTables(dst);
    CDynaDatabase& db = dst.db();
    kvtest::Put(db, "KV_WELL", {{"UWI", "W1"}, {"WELL_NAME", "field"}});
    kvtest::Put(db, "KV_DIP_METER_GROUP", {{"UWI", "W1"}, {"GROUP_ID", "LOCAL"}});
    kvtest::Put(db, "KV_DIP_METER", {{"UWI", "W1"}, {"GROUP_ID", "LOCAL"}, {"DEPTH", 1000.0}, {"DIP", 7.0}, {"TYPE", "fault"}});
    ImportReport r = ImportBytes(db, archive, {.homeDir = Home()}, nullptr);
    ASSERT_TRUE(r.ok) << r.error.toStdString();
    QStringList lines = ReportLines(r);
    EXPECT_TRUE(lines.contains("KV_DIP_METER_GROUP: 1 added")) << lines.join('\n').toStdString();
    EXPECT_TRUE(lines.contains("KV_DIP_METER: 3 added")) << lines.join('\n').toStdString();
    EXPECT_EQ(Count(db, "KV_DIP_METER_GROUP", "UWI = 'W1' AND GROUP_ID IN ('LOCAL', 'MWD')"), 2);
    EXPECT_EQ(Count(db, "KV_DIP_METER", "GROUP_ID = 'LOCAL' AND DEPTH = 1000 AND DIP = 7 AND TYPE = 'fault'"), 1);
    EXPECT_EQ(Count(db, "KV_DIP_METER", "GROUP_ID = 'MWD' AND DIP = 12"), 3);
    // The well row has a key of its own: it is the file's now.
    EXPECT_EQ(Value(db, "SELECT WELL_NAME FROM KV_WELL WHERE UWI = 'W1'"), "office");

    r = ImportBytes(db, archive, {.homeDir = Home()}, nullptr);
    ASSERT_TRUE(r.ok) << r.error.toStdString();
    lines = ReportLines(r);
    EXPECT_TRUE(lines.contains("KV_DIP_METER: 0 added, 3 updated")) << lines.join('\n').toStdString();
    EXPECT_EQ(Count(db, "KV_DIP_METER"), 4);
    EXPECT_EQ(Count(db, "KV_DIP_METER_GROUP"), 2);
}

// Random rows of the well's series and one-record tables on both sides (a
// fixed seed, values from small sets so that equal rows and shared keys are
// common), the target also holding another well with rows of the same values
// and, now and then, the file's log name for that other well's log. An UPDATE
// or INSERT file of the source read into the target: every row of the other
// well stays; a file naming the other well's log is refused and changes
// nothing. Otherwise, INSERT: the well's rows are the file's; UPDATE: a row of
// a table with a key replaces the target's row of that key, every other
// target row stays and each file row is there once (an equal stored row
// stands for it).
TEST_F(WellTransfer, UpdateAddsTheFilesRowsAndChangesNoOtherTargetRow) {
    struct Series {
        const char* table;
        std::vector<const char*> key; // the declared key, empty: none
        std::function<kvtest::Row(std::mt19937&)> row;
    };
    auto pick = [](std::mt19937& g, std::initializer_list<const char*> from) {
        return QString::fromLatin1(*(from.begin() + std::uniform_int_distribution<size_t>(0, from.size() - 1)(g)));
    };
    auto depth = [](std::mt19937& g) { return double(std::uniform_int_distribution<int>(10, 13)(g) * 100); };
    const std::vector<Series> series = {
        {"KV_DIP_METER_GROUP", {}, [&](std::mt19937& g) { return kvtest::Row{{"UWI", "W1"}, {"GROUP_ID", pick(g, {"LOCAL", "MWD", "FMI"})}}; }},
        {"KV_DIP_METER", {}, [&](std::mt19937& g) {
             return kvtest::Row{{"UWI", "W1"}, {"GROUP_ID", pick(g, {"LOCAL", "MWD"})}, {"DEPTH", depth(g)},
                                {"DIP", double(std::uniform_int_distribution<int>(12, 13)(g))}, {"TYPE", pick(g, {"fault", "bedding"})}};
         }},
        {"KV_RANGE_DATA", {}, [&](std::mt19937& g) {
             const double top = depth(g);
             return kvtest::Row{{"UWI", "W1"}, {"ID", pick(g, {"GAS", "ROP"})}, {"TOP_DEPTH", top}, {"BASE_DEPTH", top + 50},
                                {"NUM_DATA", double(std::uniform_int_distribution<int>(1, 2)(g))}};
         }},
        {"KV_GENERIC_CATEGORY_GROUP", {"ID"}, [&](std::mt19937& g) {
             return kvtest::Row{{"UWI", "W1"}, {"ID", pick(g, {"Facies", "Cement", "Fossils"})}, {"TYPE", pick(g, {"1", "2"})}};
         }},
        {"KV_BIT_RECORD", {"BIT_NO"}, [&](std::mt19937& g) {
             return kvtest::Row{{"UWI", "W1"}, {"BIT_NO", pick(g, {"1", "2", "3"})}, {"MAKE", pick(g, {"Hughes", "Smith"})},
                                {"DEPTH_OUT", depth(g)}};
         }},
        {"KV_WELL_CASING_STRING", {"ID"}, [&](std::mt19937& g) {
             return kvtest::Row{{"UWI", "W1"}, {"ID", double(std::uniform_int_distribution<int>(1, 3)(g))},
                                {"HOLE_SIZE", double(std::uniform_int_distribution<int>(8, 9)(g))}};
         }},
        {"KV_DIRECTIONAL_SURVEY_POINT", {"DIR_SURVEY_ID", "MEASURED_DEPTH"}, [&](std::mt19937& g) {
             const double md = depth(g);
             return kvtest::Row{{"UWI", "W1"}, {"DIR_SURVEY_ID", pick(g, {"S1", "S2"})}, {"MEASURED_DEPTH", md},
                                {"TV_DEPTH", md - double(std::uniform_int_distribution<int>(0, 1)(g))}};
         }},
        {"KV_MDT_RUN", {"RUN_NO"}, [&](std::mt19937& g) {
             return kvtest::Row{{"UWI", "W1"}, {"RUN_NO", double(std::uniform_int_distribution<int>(1, 3)(g))},
                                {"GEOLOGIST", pick(g, {"anna", "ben"})}};
         }},
    };
    // Rows of one table as the snapshot gives them, one well's only.
    auto rowsOf = [](CDynaDatabase& db, const QString& table, const QString& uwi = QStringLiteral("W1")) {
        return kvtest::SnapshotTables(db, [&](const kv::archive::TableLayout& l) -> std::optional<QString> {
                   return l.table == table ? std::optional<QString>("UWI = " + kv::sqlQuote(uwi)) : std::nullopt;
               }).at(table);
    };
    // The other well's rows and every log with its layout.
    const auto otherWell = [](const kv::archive::TableLayout& l) -> std::optional<QString> {
        if (l.table == "KV_PROJECT" || l.table == "KV_LOG_CONFIGURATION")
            return QStringLiteral("1 = 1");
        if (l.columnIndex("UWI") >= 0)
            return QStringLiteral("UWI = 'W2'");
        return std::nullopt;
    };
    auto keyOf = [](const QString& row, const std::vector<const char*>& key) {
        QStringList parts;
        for (const QString& part : row.split('|'))
            for (const char* k : key)
                if (part.startsWith(QLatin1String(k) + '='))
                    parts << part;
        return parts.join('|');
    };
    std::mt19937 random(80);
    int refused = 0; // the draw holds both kinds of target
    for (int round = 0; round < 8; ++round) {
        const bool insert = round % 2 == 1;
        const bool logOfTheOtherWell = std::uniform_int_distribution<int>(0, 2)(random) == 0;
        SCOPED_TRACE(testing::Message() << "round " << round << (insert ? " INSERT" : " UPDATE")
                                        << (logOfTheOtherWell ? ", the log's name is the other well's" : ""));
        // Distinct rows per side, the key's rows once per key.
        auto fill = [&](CDynaDatabase& db, const Series& s, int rows, const QString& uwi = QStringLiteral("W1")) {
            for (int i = 0; i < rows; ++i) {
                kvtest::Row row = s.row(random);
                row.front().second = uwi;
                QStringList where;
                QVariantList values;
                for (const auto& cell : row) {
                    const std::string_view column(cell.first);
                    if (s.key.empty() || column == "UWI" ||
                        std::find(s.key.begin(), s.key.end(), column) != s.key.end()) {
                        where << QString::fromLatin1(cell.first) + " = ?";
                        values << cell.second;
                    }
                }
                if (db.selectTexts("SELECT COUNT(*) FROM " + QString::fromLatin1(s.table) + " WHERE " + where.join(" AND "), values)
                        .front()
                        .value(0)
                        .toInt() == 0)
                    kvtest::Put(db, s.table, row);
            }
        };
        std::map<QString, std::vector<QString>> file;
        const QByteArray archive = UpdateFile(
            [&](CDynaDatabase& src) {
                kvtest::Put(src, "KV_WELL", {{"UWI", "W1"}, {"WELL_NAME", "source"}});
                kvtest::Put(src, "KV_PROJECT", {{"ID", "Main"}, {"PRIMARY_UWI", "W1"}, {"REMARK", "source"}});
                kvtest::Put(src, "KV_LOG_CONFIGURATION", {{"PRJ_ID", "Main"}, {"ID", "C1"}, {"LOG_SCALE", 240.0}});
                for (const Series& s : series) {
                    fill(src, s, std::uniform_int_distribution<int>(0, 5)(random));
                    file[s.table] = rowsOf(src, s.table);
                }
            },
            insert);
        TestDatabase dst;
        kvtest::CreateProgramTables(dst);
        kvtest::Put(dst.db(), "KV_WELL", {{"UWI", "W1"}, {"WELL_NAME", "target"}});
        kvtest::Put(dst.db(), "KV_WELL", {{"UWI", "W2"}, {"WELL_NAME", "other"}});
        const QString owner = logOfTheOtherWell ? "W2" : "W1";
        kvtest::Put(dst.db(), "KV_PROJECT", {{"ID", "Main"}, {"PRIMARY_UWI", owner}, {"REMARK", "target"}});
        kvtest::Put(dst.db(), "KV_LOG_CONFIGURATION", {{"PRJ_ID", "Main"}, {"ID", "C2"}, {"LOG_SCALE", 500.0}});
        std::map<QString, std::vector<QString>> before;
        for (const Series& s : series) {
            fill(dst.db(), s, std::uniform_int_distribution<int>(0, 5)(random));
            fill(dst.db(), s, std::uniform_int_distribution<int>(0, 5)(random), "W2");
            before[s.table] = rowsOf(dst.db(), s.table);
        }
        const kvtest::TableSnapshot other = kvtest::SnapshotTables(dst.db(), otherWell);
        const ImportReport r = ImportBytes(dst.db(), archive, {.homeDir = Home()}, nullptr);
        if (logOfTheOtherWell) {
            ++refused;
            EXPECT_FALSE(r.ok);
            EXPECT_TRUE(r.error.contains("\"Main\" is a log of the well W2 (other)")) << r.error.toStdString();
            EXPECT_EQ(kvtest::SnapshotTables(dst.db(), otherWell), other);
            for (const Series& s : series)
                EXPECT_EQ(rowsOf(dst.db(), s.table), before[s.table]) << s.table;
            continue;
        }
        ASSERT_TRUE(r.ok) << r.error.toStdString();
        const kvtest::TableSnapshot otherAfter = kvtest::SnapshotTables(dst.db(), otherWell);
        for (const auto& [table, rows] : other)
            if (table != "KV_PROJECT" && table != "KV_LOG_CONFIGURATION")
                EXPECT_EQ(otherAfter.at(table), rows) << table.toStdString();
        EXPECT_EQ(Value(dst.db(), "SELECT PRIMARY_UWI FROM KV_PROJECT WHERE ID = 'Main'"), "W1");
        EXPECT_EQ(Value(dst.db(), "SELECT REMARK FROM KV_PROJECT WHERE ID = 'Main'"), "source");
        for (const Series& s : series) {
            std::vector<QString> expected = file[s.table];
            for (const QString& row : insert ? std::vector<QString>{} : before[s.table]) {
                if (!s.key.empty()) {
                    if (std::none_of(expected.begin(), expected.end(), [&](const QString& f) { return keyOf(f, s.key) == keyOf(row, s.key); }))
                        expected.push_back(row);
                } else if (std::find(file[s.table].begin(), file[s.table].end(), row) == file[s.table].end()) {
                    expected.push_back(row);
                }
            }
            std::sort(expected.begin(), expected.end());
            EXPECT_EQ(rowsOf(dst.db(), s.table), expected) << s.table;
        }
    }
    EXPECT_GT(refused, 0);
    EXPECT_LT(refused, 8);
}

// Two databases whose wells share a log name (names are unique only within one
// database): importing the file's well, INSERT or UPDATE, as the owner or as a
// login granted only the file's well, is refused in words naming both wells,
// and neither the other well's log nor its layout changes.
TEST_F(WellTransfer, AFileLogNamedLikeAnotherWellsLogIsRefusedAndChangesNothing) {
    std::map<bool, QByteArray> archives; // by INSERT
    for (const bool insert : {true, false})
        archives[insert] = UpdateFile([&](CDynaDatabase& src) { kvtest::SeedWell(src, "W1", "Main", Home()); }, insert);
    TestDatabase dst;
    kvtest::CreateProgramTables(dst);
    kvtest::SeedWell(dst.db(), "W2", "Main", Home() + "/w2");
    kvtest::TestRole anna(dst, "anna", kvtest::TestRole::Kind::Member);
    dst->execute("INSERT INTO KV_ACCESS_CONTROL_LIST (AC_GRANTEE_ID, AC_OBJECT_ID) VALUES (?, 'W1')", {anna.grantee()});
    const auto everything = [](const kv::archive::TableLayout&) -> std::optional<QString> { return QStringLiteral("1 = 1"); };
    const kvtest::TableSnapshot before = kvtest::SnapshotTables(dst.db(), everything);
    for (const bool insert : {true, false}) {
        for (const bool asAnna : {false, true}) {
            SCOPED_TRACE(testing::Message() << (insert ? "INSERT" : "UPDATE") << (asAnna ? " as anna" : ""));
            const QByteArray& archive = archives[insert];
            const ImportReport r = asAnna ? ImportBytes(anna.db(), archive, {.homeDir = Home(), .userId = anna.user()}, nullptr)
                                          : ImportBytes(dst.db(), archive, {.homeDir = Home()}, nullptr);
            EXPECT_FALSE(r.ok);
            // anna may not open W2: its UWI and name are not hers to learn.
            const QString other = asAnna ? "another well" : "the well W2 (Test well W2)";
            EXPECT_EQ(r.error, "The file cannot be imported: it holds the log \"Main\" of the well "
                               "W1 (Test well W1), and "
                               "\"Main\" is a log of " +
                                   other +
                                   " in this database. Log names are unique "
                                   "in a database: rename one of the two logs (Edit > Log...), "
                                   "then import again. Nothing "
                                   "was changed.");
            EXPECT_EQ(kvtest::SnapshotTables(dst.db(), everything), before);
        }
    }
}

// UPDATE into a database that holds the well with records of its own and an
// older copy of records the file corrects: each corrected record is there once,
// with the file's values, in place of the older copy; the target's own stay.
TEST_F(WellTransfer, UpdateCorrectsTheTargetsCopyOfARecordInPlace) {
    const QDateTime day(QDate(2026, 12, 1), QTime(0, 0));
    struct Record {
        const char* table;
        kvtest::Row file, old, own; // the file's copy, the target's older copy, the target's own record
        QString where;              // names the corrected record
        const char* column;         // holds the file's value there
    };
    const Record records[] = {
        {"KV_FORMATION", {{"ID", 1.0}, {"FORMATION", "Alpha Formation"}, {"SAMPLE_TOP_MD", 1000.0}},
         {{"ID", 1.0}, {"FORMATION", "Alpha Formation"}, {"SAMPLE_TOP_MD", 1001.0}},
         {{"ID", 2.0}, {"FORMATION", "Gamma Formation"}, {"SAMPLE_TOP_MD", 1040.0}},
         "FORMATION = 'Alpha Formation'", "SAMPLE_TOP_MD"},
        {"KV_BIT_RECORD", {{"BIT_NO", "3"}, {"MAKE", "corrected"}, {"DEPTH_OUT", 1500.0}}, {{"BIT_NO", "3"}, {"MAKE", "field"}},
         {{"BIT_NO", "7"}, {"MAKE", "own"}}, "BIT_NO = '3'", "MAKE"},
        {"KV_WELL_CASING_STRING", {{"ID", 1.0}, {"HOLE_SIZE", 12.0}}, {{"ID", 1.0}, {"HOLE_SIZE", 17.0}},
         {{"ID", 2.0}, {"HOLE_SIZE", 8.0}}, "ID = 1", "HOLE_SIZE"},
        {"KV_WELL_CORE", {{"ID", "C1"}, {"FORMATION", "corrected"}}, {{"ID", "C1"}, {"FORMATION", "field"}},
         {{"ID", "C2"}, {"FORMATION", "own"}}, "ID = 'C1'", "FORMATION"},
        {"KV_DIRECTIONAL_SURVEY", {{"ID", "S1"}, {"SURVEY_COMPANY", "corrected"}}, {{"ID", "S1"}, {"SURVEY_COMPANY", "field"}},
         {{"ID", "S2"}, {"SURVEY_COMPANY", "own"}}, "ID = 'S1'", "SURVEY_COMPANY"},
        {"KV_DIRECTIONAL_SURVEY_POINT", {{"DIR_SURVEY_ID", "S1"}, {"MEASURED_DEPTH", 1200.0}, {"TV_DEPTH", 1190.0}},
         {{"DIR_SURVEY_ID", "S1"}, {"MEASURED_DEPTH", 1200.0}, {"TV_DEPTH", 1195.0}},
         {{"DIR_SURVEY_ID", "S1"}, {"MEASURED_DEPTH", 1300.0}, {"TV_DEPTH", 1290.0}},
         "DIR_SURVEY_ID = 'S1' AND MEASURED_DEPTH = 1200", "TV_DEPTH"},
        {"KV_CURVE_ANALYSIS", {{"ID", 1.0}, {"ANALYSIS_METHOD", "corrected"}}, {{"ID", 1.0}, {"ANALYSIS_METHOD", "field"}},
         {{"ID", 2.0}, {"ANALYSIS_METHOD", "own"}}, "ID = 1", "ANALYSIS_METHOD"},
        {"KV_LITH_LOG", {{"ID", "GEOLOGIST"}, {"SOURCE", "corrected"}}, {{"ID", "GEOLOGIST"}, {"SOURCE", "field"}},
         {{"ID", "MUDLOGGER"}, {"SOURCE", "own"}}, "ID = 'GEOLOGIST'", "SOURCE"},
        {"KV_MORNING_REPORT", {{"REPORT_DATE", day}, {"FORMATION", "corrected"}}, {{"REPORT_DATE", day}, {"FORMATION", "field"}},
         {{"REPORT_DATE", day.addDays(1)}, {"FORMATION", "own"}}, "FORMATION IN ('corrected', 'field')", "FORMATION"},
        {"KV_MDT_RUN", {{"RUN_NO", 1.0}, {"GEOLOGIST", "corrected"}}, {{"RUN_NO", 1.0}, {"GEOLOGIST", "field"}},
         {{"RUN_NO", 2.0}, {"GEOLOGIST", "own"}}, "RUN_NO = 1", "GEOLOGIST"},
        {"KV_WELL_LOG_JOB", {{"JOB_ID", "J1"}, {"LOGGING_COMPANY", "corrected"}}, {{"JOB_ID", "J1"}, {"LOGGING_COMPANY", "field"}},
         {{"JOB_ID", "J2"}, {"LOGGING_COMPANY", "own"}}, "JOB_ID = 'J1'", "LOGGING_COMPANY"},
    };
    auto put = [](CDynaDatabase& db, const char* table, kvtest::Row row) {
        row.insert(row.begin(), {"UWI", "W1"});
        kvtest::Put(db, table, row);
    };
    const QByteArray archive = UpdateFile([&](CDynaDatabase& src) {
        kvtest::Put(src, "KV_WELL", {{"UWI", "W1"}, {"WELL_NAME", "office"}});
        for (const Record& r : records)
            put(src, r.table, r.file);
    });
    TestDatabase dst;
    kvtest::CreateProgramTables(dst);
    CDynaDatabase& db = dst.db();
    kvtest::Put(db, "KV_WELL", {{"UWI", "W1"}, {"WELL_NAME", "field"}});
    for (const Record& r : records) {
        put(db, r.table, r.old);
        put(db, r.table, r.own);
    }
    const ImportReport report = ImportBytes(db, archive, {.homeDir = Home()}, nullptr);
    ASSERT_TRUE(report.ok) << report.error.toStdString();
    for (const Record& r : records) {
        SCOPED_TRACE(r.table);
        EXPECT_EQ(Count(db, r.table, "UWI = 'W1' AND " + r.where), 1);
        const QVariant value = std::find_if(r.file.begin(), r.file.end(), [&](const auto& cell) {
                                   return std::string_view(cell.first) == r.column;
                               })->second;
        EXPECT_EQ(db.selectTexts(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE UWI = 'W1' AND %2 AND %3 = ?")
                                     .arg(r.table, r.where, r.column),
                                 {value})
                      .front()
                      .value(0),
                  "1");
        EXPECT_EQ(Count(db, r.table, "UWI = 'W1'"), 2);
    }
    EXPECT_TRUE(ReportLines(report).contains("KV_BIT_RECORD: 0 added, 1 updated")) << ReportLines(report).join('\n').toStdString();
}

// Every table of a well, from the registry: the file holds a row (a series:
// two) of each, the target its own rows of the same key filter (for a table
// whose key names one record: an older copy of the file's record) and another
// well's rows of the same values. UPDATE: a series keeps the target's rows and
// adds the file's; a record is updated in place, once, with the file's values.
// INSERT: the well's rows are the file's. Nothing of the other well changes.
TEST_F(WellTransfer, EveryWellTableKeepsASeriesAndCorrectsARecordInPlace) {
    using kv::archive::TableLayout;
    std::vector<const TableLayout*> tables;
    for (const TableLayout& l : kv::archive::AllLayouts())
        if (CarriedByWell(l))
            tables.push_back(&l);
    // The columns that name one record: the key filter's where it names one,
    // else the primary or unique key; none: a series.
    auto recordKey = [](const TableLayout& l) {
        QStringList key = kv::archive::RecordKey(l);
        if (key.isEmpty() && !kv::archive::Renumbered(l)) {
            const kv::TableDesc desc = kvtest::MakeSet(l, nullptr)->DescribeTable();
            key = desc.primaryKey.isEmpty() ? desc.uniqueKey : desc.primaryKey;
        }
        return key;
    };
    auto keyOf = [](const QString& row, const QStringList& key) {
        QStringList parts;
        for (const QString& part : row.split('|'))
            if (key.contains(part.section('=', 0, 0), Qt::CaseInsensitive))
                parts << part;
        return parts.join('|');
    };
    auto wellRows = [&](CDynaDatabase& db, const QString& uwi) {
        return kvtest::SnapshotTables(db, [&](const TableLayout& l) -> std::optional<QString> {
            const QString column = kvtest::WellColumnOf(l);
            return column.isEmpty() ? std::nullopt : std::optional<QString>(column + " = " + kv::sqlQuote(uwi));
        });
    };
    kvtest::TableSnapshot file;
    std::map<bool, QByteArray> archives; // by INSERT
    for (const bool insert : {false, true})
        archives[insert] = UpdateFile(
            [&](CDynaDatabase& src) {
                for (const TableLayout* l : tables) {
                    kvtest::PutTiedRow(src, *l, "W1", 1, Home());
                    if (recordKey(*l).isEmpty())
                        kvtest::PutTiedRow(src, *l, "W1", 2, Home());
                }
                file = wellRows(src, "W1");
            },
            insert);
    TestDatabase dst;
    kvtest::CreateProgramTables(dst);
    for (const TableLayout* l : tables) {
        kvtest::PutTiedRow(dst.db(), *l, "W1", 3, Home());
        kvtest::PutTiedRow(dst.db(), *l, "W2", 5, Home());
    }
    const kvtest::TableSnapshot other = wellRows(dst.db(), "W2");
    const kvtest::TableSnapshot target = wellRows(dst.db(), "W1");
    for (const bool insert : {false, true}) {
        SCOPED_TRACE(insert ? "INSERT" : "UPDATE");
        const ImportReport r = ImportBytes(dst.db(), archives[insert], {.homeDir = Home()}, nullptr);
        ASSERT_TRUE(r.ok) << r.error.toStdString();
        const kvtest::TableSnapshot after = wellRows(dst.db(), "W1");
        EXPECT_EQ(wellRows(dst.db(), "W2"), other);
        for (const TableLayout* l : tables) {
            const QStringList key = recordKey(*l);
            std::vector<QString> expected = file.at(l->table);
            if (!insert && key.isEmpty()) {
                // A stored row equal to a file row stands for it.
                std::vector<QString> stored = target.at(l->table);
                for (const QString& row : expected)
                    if (auto same = std::find(stored.begin(), stored.end(), row); same != stored.end())
                        stored.erase(same);
                expected.insert(expected.end(), stored.begin(), stored.end());
            } else if (!insert) {
                for (const QString& row : target.at(l->table))
                    if (std::none_of(expected.begin(), expected.end(),
                                     [&](const QString& f) { return keyOf(f, key) == keyOf(row, key); }))
                        expected.push_back(row);
            }
            EXPECT_EQ(after.at(l->table), kvtest::AsReadBack(l->table, expected))
                << l->table.toStdString() << (key.isEmpty() ? " (a series)" : " (one record)");
        }
    }
}

// A record the program reads one of per well or per day, corrected in the
// office and carried into a field database that holds the older copy by an
// UPDATE file: what the program reads there afterwards is the file's value,
// read the way it reads it (printing's sections, the core title block, the
// morning report page, the log's fonts), and the well holds the one record
// still.
TEST_F(WellTransfer, AnUpdateCorrectsTheRecordTheProgramReads) {
    const QDateTime day(QDate(2026, 12, 1), QTime(6, 0));
    struct Reading {
        const char* what;
        const char* table;
        kvtest::Row file, old;
        std::function<QString(CDynaDatabase&)> read; // as the program reads it for W1
        QString expected;
    };
    const Reading readings[] = {
        {"the print dialog's well section", "KV_WELL_SECTION",
         {{"VERT_PRINT_TOP_DEPTH", 1000.0}, {"VERT_PRINT_BASE_DEPTH", 1800.0}},
         {{"VERT_PRINT_TOP_DEPTH", 900.0}, {"VERT_PRINT_BASE_DEPTH", 1500.0}},
         [](CDynaDatabase& db) {
             const auto s = kv::print::ReadSections(&db, "W1", true, [](double md) { return md; });
             return QString::number(s.wellTop) + " to " + QString::number(s.wellBase);
         },
         "1000 to 1800"},
        {"the core title block", "KV_CORE_HEADER", {{"LOGGED_BY", "corrected"}}, {{"LOGGED_BY", "field"}},
         [](CDynaDatabase& db) {
             CLogPrintOptions o;
             PrepareTitleTexts(&db, "W1", "m", false, o);
             return o.m_strTitleLoggedBy;
         },
         "Logged by: corrected"},
        {"the morning report page", "KV_MORNING_REPORT", {{"REPORT_DATE", day}, {"REPORT_DEPTH", 1523.0}},
         {{"REPORT_DATE", day}, {"REPORT_DEPTH", 1532.0}},
         [](CDynaDatabase& db) {
             auto morning = MakeReportDataGroup("morning");
             morning->m_pDatabase = &db;
             morning->m_strUwi = "W1";
             return morning->Open() ? morning->GetFieldText("depth") : QStringLiteral("<not open>");
         },
         "1523.00 m"},
        {"the log's font of formation tops", "KV_RCH_FONTS",
         {{"TYPE", kv::logview::kFormTopFont}, {"FAMILY", "Verdana"}, {"HEIGHT", 240.0}},
         {{"TYPE", kv::logview::kFormTopFont}, {"FAMILY", "Arial"}, {"HEIGHT", 200.0}},
         [](CDynaDatabase& db) {
             kv::logview::InvalidateLayerFonts(&db);
             const kv::RichCharFormat cf = kv::logview::GetLayerFontFormat(&db, "W1", kv::logview::kFormTopFont, true);
             return cf.faceName + ' ' + QString::number(cf.height);
         },
         "Verdana 240"},
    };
    auto put = [](CDynaDatabase& db, const char* table, kvtest::Row row) {
        row.insert(row.begin(), {"UWI", "W1"});
        kvtest::Put(db, table, row);
    };
    const QByteArray archive = UpdateFile([&](CDynaDatabase& src) {
        kvtest::Put(src, "KV_WELL", {{"UWI", "W1"}, {"WELL_NAME", "office"}});
        for (const Reading& r : readings)
            put(src, r.table, r.file);
    });
    TestDatabase dst;
    kvtest::CreateProgramTables(dst);
    CDynaDatabase& db = dst.db();
    kvtest::Put(db, "KV_WELL", {{"UWI", "W1"}, {"WELL_NAME", "field"}});
    for (const Reading& r : readings)
        put(db, r.table, r.old);
    const ImportReport report = ImportBytes(db, archive, {.homeDir = Home()}, nullptr);
    ASSERT_TRUE(report.ok) << report.error.toStdString();
    for (const Reading& r : readings) {
        SCOPED_TRACE(r.what);
        EXPECT_EQ(r.read(db), r.expected);
        EXPECT_EQ(Count(db, r.table, "UWI = 'W1'"), 1);
    }
}

// The well's core description header is named so in the question, not
// "1 core", which would read as one of the well's cores.
TEST_F(WellTransfer, TheCoreDescriptionHeaderIsNamedInTheQuestion) {
    const QByteArray archive = UpdateFile(
        [](CDynaDatabase& src) {
            kvtest::Put(src, "KV_WELL", {{"UWI", "W1"}, {"WELL_NAME", "W"}});
            kvtest::Put(src, "KV_CORE_HEADER", {{"UWI", "W1"}, {"LOGGED_BY", "office"}});
        },
        true);
    TestDatabase dst;
    kvtest::CreateProgramTables(dst);
    kvtest::Put(dst.db(), "KV_WELL", {{"UWI", "W1"}, {"WELL_NAME", "W"}});
    kvtest::Put(dst.db(), "KV_CORE_HEADER", {{"UWI", "W1"}, {"LOGGED_BY", "field"}});
    ui->answers = {kv::IdNo};
    ImportBytes(dst.db(), archive, {.homeDir = Home()}, nullptr);
    ASSERT_EQ(ui->boxes.size(), 1u);
    const QString asked = ui->boxes[0].text;
    EXPECT_TRUE(asked.contains(QLatin1String("changed to the file's values: 1 core description header (")))
        << asked.toStdString();
    EXPECT_FALSE(asked.contains(QLatin1String("1 core ("))) << asked.toStdString();
    EXPECT_EQ(dst->selectTexts("SELECT LOGGED_BY FROM KV_CORE_HEADER").front().value(0), "field");
}

// A field database holding the well with rows of its own (a dip group and
// its reading, a top, a bed), and a file of the well written without Update:
// the import says what it would delete, in the words of the forms, and asks.
// No keeps every row and changes nothing; Yes replaces them, and the result
// counts the rows deleted.
TEST_F(WellTransfer, APlainImportAsksBeforeItDeletesTheTargetsOwnRows) {
    const QByteArray archive = UpdateFile(
        [](CDynaDatabase& src) {
            kvtest::Put(src, "KV_WELL", {{"UWI", "W1"}, {"WELL_NAME", "office"}});
            kvtest::Put(src, "KV_FORMATION", {{"UWI", "W1"}, {"ID", 1.0}, {"FORMATION", "Alpha Formation"}, {"SAMPLE_TOP_MD", 1000.0}});
        },
        true);
    TestDatabase dst;
    kvtest::CreateProgramTables(dst);
    CDynaDatabase& db = dst.db();
    kvtest::Put(db, "KV_WELL", {{"UWI", "W1"}, {"WELL_NAME", "field"}});
    kvtest::Put(db, "KV_DIP_METER_GROUP", {{"UWI", "W1"}, {"GROUP_ID", "LOCAL"}});
    kvtest::Put(db, "KV_DIP_METER", {{"UWI", "W1"}, {"GROUP_ID", "LOCAL"}, {"DEPTH", 1003.0}, {"DIP", 12.0}});
    kvtest::Put(db, "KV_FORMATION", {{"UWI", "W1"}, {"ID", 1.0}, {"FORMATION", "Gamma Formation"}, {"SAMPLE_TOP_MD", 1040.0}});
    kvtest::Put(db, "KV_LITH_LOG", {{"UWI", "W1"}, {"ID", "GEOLOGIST"}});
    kvtest::Put(db, "KV_LITH_INTERVAL", {{"UWI", "W1"}, {"LITH_LOG_ID", "GEOLOGIST"}, {"TOP_DEPTH", 1040.0}, {"BASE_DEPTH", 1050.0}});
    const auto everything = [](const kv::archive::TableLayout&) -> std::optional<QString> { return QStringLiteral("1 = 1"); };
    const kvtest::TableSnapshot before = kvtest::SnapshotTables(db, everything);

    ui->answers = {kv::IdNo};
    ImportReport r = ImportBytes(db, archive, {.homeDir = Home()}, nullptr);
    EXPECT_FALSE(r.ok);
    EXPECT_TRUE(r.keptStoredRows);
    EXPECT_EQ(r.error, "Not imported: the rows the database holds were kept. Nothing was changed.");
    ASSERT_EQ(ui->boxes.size(), 1u);
    EXPECT_EQ(ui->boxes[0].caption, kReplaceCaption);
    const QString asked = ui->boxes[0].text;
    // Row by row: what and where, and that the file does not hold them.
    for (const char* words :
         {"The well W1 (field):\n",
          "removed (the file does not hold them as they are): 1 lithology log (GEOLOGIST)",
          "1 bed (1040-1050: GEOLOGIST)", "1 formation top (1040: Gamma Formation)",
          "1 dip meter group (LOCAL)", "1 dip (1003: LOCAL)",
          "changed to the file's values: its well header [Well Name \"field\" becomes \"office\"].",
          "Replace them?"})
        EXPECT_TRUE(asked.contains(QLatin1String(words))) << words << " in " << asked.toStdString();
    EXPECT_EQ(kvtest::SnapshotTables(db, everything), before);

    ui->boxes.clear();
    ui->answers = {kv::IdYes};
    r = ImportBytes(db, archive, {.homeDir = Home()}, nullptr);
    ASSERT_TRUE(r.ok) << r.error.toStdString();
    EXPECT_EQ(ui->boxes.size(), 1u);
    const QStringList lines = ReportLines(r);
    EXPECT_TRUE(lines.value(0).startsWith("6 stored rows deleted, 2 rows added and 0 updated")) << lines.join('\n').toStdString();
    EXPECT_TRUE(lines.contains("KV_FORMATION: 1 added, 1 deleted")) << lines.join('\n').toStdString();
    EXPECT_TRUE(lines.contains("KV_LITH_INTERVAL: 0 added, 1 deleted")) << lines.join('\n').toStdString();
    EXPECT_EQ(Count(db, "KV_DIP_METER", "UWI = 'W1'"), 0);
    EXPECT_EQ(Value(db, "SELECT FORMATION FROM KV_FORMATION WHERE UWI = 'W1'"), "Alpha Formation");

    // A database without the well is not asked.
    TestDatabase fresh;
    kvtest::CreateProgramTables(fresh);
    ui->boxes.clear();
    r = ImportBytes(fresh.db(), archive, {.homeDir = Home()}, nullptr);
    ASSERT_TRUE(r.ok) << r.error.toStdString();
    EXPECT_TRUE(ui->boxes.empty());
    EXPECT_TRUE(ReportLines(r).value(0).startsWith("2 rows added and 0 updated")) << ReportLines(r).join('\n').toStdString();
}

// The team day's UPDATE ("Update the rows the target holds; delete
// nothing"): the field database holds the well with its own name, Pool and
// KB, a top the office moved, a bed the office described otherwise, and a
// top of its own. Before anything changes the import names every value it
// would change, the header's fields by the Well form's labels, found by
// reading the file once and rolling it back: No leaves every row as it was.
// Yes changes those values and deletes nothing: the field's own top and its
// rock of the bed stay, the bed holds the office's rock beside it, and the
// result says so. The same file read again changes nothing and asks nothing.
TEST_F(WellTransfer, AnUpdateImportAsksBeforeItChangesTheTargetsRows) {
    auto bed = [](CDynaDatabase& db, const char* rock) {
        const kvtest::Row at{{"UWI", "W1"}, {"LITH_LOG_ID", "GEOLOGIST"}, {"TOP_DEPTH", 1000.0}, {"BASE_DEPTH", 1005.0}};
        kvtest::Put(db, "KV_LITH_INTERVAL", at);
        kvtest::Row r = at;
        r.push_back({"MAJOR_ROCK_TYPE", rock});
        r.push_back({"BEDDING_TYPE", "main"});
        kvtest::Put(db, "KV_LITH_MAJOR_ROCK_TYPE", r);
    };
    const QByteArray archive = UpdateFile([&](CDynaDatabase& src) {
        kvtest::Put(src, "KV_WELL",
                    {{"UWI", "W1"},
                     {"WELL_NAME", "Team Well 5"},
                     {"FIELD_POOL_WILDCAT", "B-pool"},
                     {"KB_ELEV", 800.0}});
        kvtest::Put(src, "KV_LITH_LOG", {{"UWI", "W1"}, {"ID", "GEOLOGIST"}});
        kvtest::Put(src, "KV_FORMATION", {{"UWI", "W1"}, {"ID", 1.0}, {"FORMATION", "Alpha Formation"}, {"SAMPLE_TOP_MD", 1000.0}});
        bed(src, "ss");
    });
    TestDatabase dst;
    kvtest::CreateProgramTables(dst);
    CDynaDatabase& db = dst.db();
    kvtest::Put(db, "KV_WELL",
                {{"UWI", "W1"},
                 {"WELL_NAME", "Target Log"},
                 {"FIELD_POOL_WILDCAT", "target pool"},
                 {"KB_ELEV", 812.5}});
    kvtest::Put(db, "KV_LITH_LOG", {{"UWI", "W1"}, {"ID", "GEOLOGIST"}});
    kvtest::Put(db, "KV_FORMATION", {{"UWI", "W1"}, {"ID", 1.0}, {"FORMATION", "Alpha Formation"}, {"SAMPLE_TOP_MD", 1001.0}});
    kvtest::Put(db, "KV_FORMATION", {{"UWI", "W1"}, {"ID", 2.0}, {"FORMATION", "Gamma Formation"}, {"SAMPLE_TOP_MD", 1040.0}});
    bed(db, "coal");
    const auto everything = [](const kv::archive::TableLayout&) -> std::optional<QString> { return QStringLiteral("1 = 1"); };
    const kvtest::TableSnapshot before = kvtest::SnapshotTables(db, everything);

    ui->answers = {kv::IdNo};
    ImportReport r = ImportBytes(db, archive, {.homeDir = Home()}, nullptr);
    EXPECT_FALSE(r.ok);
    EXPECT_TRUE(r.keptStoredRows);
    ASSERT_EQ(ui->boxes.size(), 1u);
    EXPECT_EQ(ui->boxes[0].caption, kReplaceCaption);
    const QString asked = ui->boxes[0].text;
    for (const char* words : {"The well W1 (Target Log):\n  changed to the file's values: ",
                              "its well header [Well Name \"Target Log\" becomes \"Team Well 5\", "
                              "KB 812.5 becomes 800, Pool \"target "
                              "pool\" becomes \"B-pool\"], 1 formation top (1001: Alpha Formation "
                              "[SAMPLE_TOP_MD 1001 becomes 1000])."})
        EXPECT_TRUE(asked.contains(QLatin1String(words))) << words << " in " << asked.toStdString();
    EXPECT_FALSE(asked.contains("removed")) << asked.toStdString();
    EXPECT_EQ(kvtest::SnapshotTables(db, everything), before);

    ui->boxes.clear();
    ui->answers = {kv::IdYes};
    r = ImportBytes(db, archive, {.homeDir = Home()}, nullptr);
    ASSERT_TRUE(r.ok) << r.error.toStdString();
    EXPECT_EQ(ui->boxes.size(), 1u);
    EXPECT_EQ(
        Value(db, "SELECT WELL_NAME || '/' || FIELD_POOL_WILDCAT FROM KV_WELL WHERE UWI = 'W1'"),
        "Team Well 5/B-pool");
    EXPECT_EQ(Value(db, "SELECT KB_ELEV FROM KV_WELL WHERE UWI = 'W1'").toDouble(), 800.0);
    EXPECT_EQ(Value(db, "SELECT SAMPLE_TOP_MD FROM KV_FORMATION WHERE FORMATION = 'Alpha Formation'").toDouble(), 1000.0);
    EXPECT_EQ(Count(db, "KV_FORMATION", "FORMATION = 'Gamma Formation'"), 1);
    EXPECT_EQ(
        Count(db, "KV_LITH_MAJOR_ROCK_TYPE", "UWI = 'W1' AND MAJOR_ROCK_TYPE IN ('coal', 'ss')"),
        2);
    QStringList lines = ReportLines(r);
    EXPECT_TRUE(
        lines.value(0).startsWith("1 rows added and 4 updated, 2 of them with other values"))
        << lines.join('\n').toStdString();
    EXPECT_FALSE(lines.join('\n').contains("deleted")) << lines.join('\n').toStdString();
    EXPECT_TRUE(lines.contains(
        "The bed 1000.00-1005.00 of the lithology log GEOLOGIST of well W1 now holds the file's ss "
        "beside its own coal: an update deletes nothing, so the well's own rocks stay."))
        << lines.join('\n').toStdString();

    ui->boxes.clear();
    const kvtest::TableSnapshot corrected = kvtest::SnapshotTables(db, everything);
    r = ImportBytes(db, archive, {.homeDir = Home()}, nullptr);
    ASSERT_TRUE(r.ok) << r.error.toStdString();
    EXPECT_TRUE(ui->boxes.empty());
    EXPECT_EQ(kvtest::SnapshotTables(db, everything), corrected);
}

// The field's own descriptions of a bed the office also holds: an UPDATE
// file of that bed keeps the field's oil show and accessory (the file's rock
// is the stored one, updated where it stands) and asks nothing. A file whose
// bed holds another rock deletes nothing either: the stored rock and every
// description of it stay, the file's rock goes beside it, and the result
// says so.
TEST_F(WellTransfer, AnUpdateKeepsTheTargetsDescriptionsOfABedItAlsoHolds) {
    auto bed = [](CDynaDatabase& db, const char* rock) {
        const kvtest::Row at{{"UWI", "W1"}, {"LITH_LOG_ID", "GEOLOGIST"}, {"TOP_DEPTH", 1010.0}, {"BASE_DEPTH", 1020.0}};
        kvtest::Put(db, "KV_LITH_INTERVAL", at);
        kvtest::Row r = at;
        r.push_back({"MAJOR_ROCK_TYPE", rock});
        r.push_back({"BEDDING_TYPE", "main"});
        kvtest::Put(db, "KV_LITH_MAJOR_ROCK_TYPE", r);
        r.push_back({"CATEGORY", "GRAIN SIZE"});
        r.push_back({"OBJ_TYPE", "fn"});
        kvtest::Put(db, "KV_LITH_CATEGORY_TYPE", r);
    };
    auto office = [&](const char* rock) {
        return UpdateFile([&](CDynaDatabase& src) {
            kvtest::Put(src, "KV_WELL", {{"UWI", "W1"}, {"WELL_NAME", "Field Well"}});
            kvtest::Put(src, "KV_LITH_LOG", {{"UWI", "W1"}, {"ID", "GEOLOGIST"}});
            bed(src, rock);
        });
    };
    const QByteArray sameRock = office("ss"), otherRock = office("coal");
    TestDatabase dst;
    kvtest::CreateProgramTables(dst);
    CDynaDatabase& db = dst.db();
    kvtest::Put(db, "KV_WELL", {{"UWI", "W1"}, {"WELL_NAME", "Field Well"}});
    kvtest::Put(db, "KV_LITH_LOG", {{"UWI", "W1"}, {"ID", "GEOLOGIST"}});
    bed(db, "ss");
    // The well-site geologist's own descriptions of the bed.
    const kvtest::Row rock{{"UWI", "W1"},          {"LITH_LOG_ID", "GEOLOGIST"}, {"TOP_DEPTH", 1010.0},
                           {"BASE_DEPTH", 1020.0}, {"MAJOR_ROCK_TYPE", "ss"},    {"BEDDING_TYPE", "main"}};
    kvtest::Row show = rock;
    show.push_back({"STAIN_DISTRIBUTION", "spotty"});
    show.push_back({"STAIN_FROM", 20.0});
    kvtest::Put(db, "KV_LITH_OIL_SHOW", show);
    kvtest::Row accessory = rock;
    accessory.push_back({"CATEGORY", "ACCESSORIES"});
    accessory.push_back({"OBJ_TYPE", "crinoid"});
    kvtest::Put(db, "KV_LITH_CATEGORY_TYPE", accessory);
    const auto everything = [](const kv::archive::TableLayout&) -> std::optional<QString> { return QStringLiteral("1 = 1"); };
    const kvtest::TableSnapshot held = kvtest::SnapshotTables(db, everything);

    ImportReport r = ImportBytes(db, sameRock, {.homeDir = Home()}, nullptr);
    ASSERT_TRUE(r.ok) << r.error.toStdString();
    EXPECT_TRUE(ui->boxes.empty()) << ui->boxes[0].text.toStdString();
    EXPECT_EQ(kvtest::SnapshotTables(db, everything), held);

    r = ImportBytes(db, otherRock, {.homeDir = Home()}, nullptr);
    ASSERT_TRUE(r.ok) << r.error.toStdString();
    EXPECT_TRUE(ui->boxes.empty()) << ui->boxes[0].text.toStdString();
    EXPECT_EQ(
        Count(db, "KV_LITH_OIL_SHOW", "MAJOR_ROCK_TYPE = 'ss' AND STAIN_DISTRIBUTION = 'spotty'"),
        1);
    EXPECT_EQ(Count(db, "KV_LITH_CATEGORY_TYPE", "MAJOR_ROCK_TYPE = 'ss'"), 2);
    EXPECT_EQ(Count(db, "KV_LITH_MAJOR_ROCK_TYPE", "TOP_DEPTH = 1010"), 2);
    EXPECT_TRUE(ReportLines(r).contains(
        "The bed 1010.00-1020.00 of the lithology log GEOLOGIST of well W1 now holds the "
        "file's coal beside its own ss: an update deletes nothing, so the well's own "
        "rocks stay."))
        << ReportLines(r).join('\n').toStdString();
}

// A bed the target changed to coal, which the office's file holds as ss: the
// bed's major rock (its whole bed) is one, so an UPDATE makes the stored rock
// the file's, with the target's own description of it following, rather than
// a second major rock beside it. The question names the change before it is
// made, and the result counts the rock as changed, not added. A thin bed of
// the file still goes beside the target's.
TEST_F(WellTransfer, AnUpdateOverTheTargetsOwnBedLeavesOneMajorRock) {
    const kvtest::Row at{{"UWI", "W1"}, {"LITH_LOG_ID", "GEOLOGIST"}, {"TOP_DEPTH", 1000.0}, {"BASE_DEPTH", 1005.0}};
    auto rock = [&](CDynaDatabase& db, const char* type, const char* bedding, double pct) {
        kvtest::Row r = at;
        r.push_back({"MAJOR_ROCK_TYPE", type});
        r.push_back({"BEDDING_TYPE", bedding});
        r.push_back({"SEQ_NO", 0.0});
        r.push_back({"MAJOR_ROCK_TYPE_PCT", pct});
        kvtest::Put(db, "KV_LITH_MAJOR_ROCK_TYPE", r);
    };
    const QByteArray archive = UpdateFile([&](CDynaDatabase& src) {
        kvtest::Put(src, "KV_WELL", {{"UWI", "W1"}, {"WELL_NAME", "Team Well 12"}});
        kvtest::Put(src, "KV_LITH_LOG", {{"UWI", "W1"}, {"ID", "GEOLOGIST"}});
        kvtest::Put(src, "KV_LITH_INTERVAL", at);
        rock(src, "ss", "whole bed", 100);
        rock(src, "ls", "tbd", 10);
    });
    TestDatabase dst;
    kvtest::CreateProgramTables(dst);
    CDynaDatabase& db = dst.db();
    kvtest::Put(db, "KV_WELL", {{"UWI", "W1"}, {"WELL_NAME", "Team Well 12"}});
    kvtest::Put(db, "KV_LITH_LOG", {{"UWI", "W1"}, {"ID", "GEOLOGIST"}});
    kvtest::Put(db, "KV_LITH_INTERVAL", at);
    rock(db, "coal", "whole bed", 100);
    rock(db, "sh", "tbd", 20);
    // The target's own description of its rock.
    kvtest::Row accessory = at;
    accessory.push_back({"MAJOR_ROCK_TYPE", "coal"});
    accessory.push_back({"BEDDING_TYPE", "whole bed"});
    accessory.push_back({"CATEGORY", "ACCESSORIES"});
    accessory.push_back({"OBJ_TYPE", "pyr"});
    kvtest::Put(db, "KV_LITH_CATEGORY_TYPE", accessory);
    const auto everything = [](const kv::archive::TableLayout&) -> std::optional<QString> { return QStringLiteral("1 = 1"); };
    const kvtest::TableSnapshot before = kvtest::SnapshotTables(db, everything);
    auto rocks = [&] {
        QStringList out;
        for (const QStringList& row :
             db.selectTexts("SELECT MAJOR_ROCK_TYPE, BEDDING_TYPE, MAJOR_ROCK_TYPE_PCT FROM KV_LITH_MAJOR_ROCK_TYPE "
                            "ORDER BY BEDDING_TYPE, MAJOR_ROCK_TYPE"))
            out << row.value(0) + "/" + row.value(1) + "/" + QString::number(row.value(2).toDouble());
        return out;
    };

    ui->answers = {kv::IdNo};
    ImportReport r = ImportBytes(db, archive, {.homeDir = Home()}, nullptr);
    EXPECT_TRUE(r.keptStoredRows);
    ASSERT_EQ(ui->boxes.size(), 1u);
    const QString asked = ui->boxes[0].text;
    for (const char* words : {"changed to the file's values: 1 rock of a bed (1000-1005: GEOLOGIST, coal, whole bed "
                              "[Rock Type \"coal\" becomes \"ss\"])",
                              "1 category of a bed (1000-1005: GEOLOGIST, coal, whole bed, ACCESSORIES [Rock Type "
                              "\"coal\" becomes \"ss\"])"})
        EXPECT_TRUE(asked.contains(QLatin1String(words))) << words << " in " << asked.toStdString();
    EXPECT_FALSE(asked.contains("removed")) << asked.toStdString();
    EXPECT_EQ(kvtest::SnapshotTables(db, everything), before);

    ui->boxes.clear();
    ui->answers = {kv::IdYes};
    r = ImportBytes(db, archive, {.homeDir = Home()}, nullptr);
    ASSERT_TRUE(r.ok) << r.error.toStdString();
    EXPECT_EQ(rocks(), (QStringList{"ls/tbd/10", "sh/tbd/20", "ss/whole bed/100"}));
    EXPECT_EQ(Count(db, "KV_LITH_CATEGORY_TYPE", "MAJOR_ROCK_TYPE = 'ss' AND OBJ_TYPE = 'pyr'"), 1);
    EXPECT_EQ(Count(db, "KV_LITH_CATEGORY_TYPE"), 1);
    const QStringList lines = ReportLines(r);
    EXPECT_TRUE(lines.contains("KV_LITH_MAJOR_ROCK_TYPE: 1 added, 1 updated")) << lines.join('\n').toStdString();
    EXPECT_TRUE(lines.value(0).contains(" 1 of them with other values")) << lines.join('\n').toStdString();
    EXPECT_TRUE(lines.join('\n').contains("now holds the file's ls beside its own sh")) << lines.join('\n').toStdString();
    EXPECT_FALSE(lines.join('\n').contains("beside its own coal")) << lines.join('\n').toStdString();

    // Read again: nothing changes and nothing is asked.
    ui->boxes.clear();
    const kvtest::TableSnapshot after = kvtest::SnapshotTables(db, everything);
    r = ImportBytes(db, archive, {.homeDir = Home()}, nullptr);
    ASSERT_TRUE(r.ok) << r.error.toStdString();
    EXPECT_TRUE(ui->boxes.empty());
    EXPECT_EQ(kvtest::SnapshotTables(db, everything), after);
}

// The team day's header: the field typed Pool and KB into its well, which the
// office's well leaves empty. An UPDATE file of that well keeps both (an empty
// field in the file says nothing) and asks nothing; a file that holds another
// Pool asks first, and Yes changes the Pool and keeps the KB.
TEST_F(WellTransfer, AnUpdateKeepsTheTargetsValuesTheFileLeavesEmpty) {
    auto well = [&](const char* pool) {
        return UpdateFile([pool](CDynaDatabase& src) {
            kvtest::Row row{{"UWI", "W1"}, {"WELL_NAME", "Team Well 5"}, {"OPERATOR", "Northwind"}};
            if (pool)
                row.push_back({"FIELD_POOL_WILDCAT", pool});
            kvtest::Put(src, "KV_WELL", row);
        });
    };
    const QByteArray emptyPool = well(nullptr), otherPool = well("office pool");
    TestDatabase dst;
    kvtest::CreateProgramTables(dst);
    CDynaDatabase& db = dst.db();
    kvtest::Put(db, "KV_WELL", {{"UWI", "W1"}, {"WELL_NAME", "Team Well 5"}, {"OPERATOR", "Northwind"},
                                {"FIELD_POOL_WILDCAT", "target pool"}, {"KB_ELEV", 812.5}});
    const QString header = "SELECT FIELD_POOL_WILDCAT, KB_ELEV FROM KV_WELL WHERE UWI = 'W1'";
    auto stored = [&] {
        const auto rows = db.selectTexts(header);
        return rows.empty() ? QStringLiteral("<no row>")
                            : rows.front().value(0) + " / " + QString::number(rows.front().value(1).toDouble());
    };

    ImportReport r = ImportBytes(db, emptyPool, {.homeDir = Home()}, nullptr);
    ASSERT_TRUE(r.ok) << r.error.toStdString();
    EXPECT_TRUE(ui->boxes.empty()) << ui->boxes.front().text.toStdString();
    EXPECT_EQ(stored(), "target pool / 812.5");
    EXPECT_TRUE(ReportLines(r).contains("KV_WELL: 0 added, 1 updated")) << ReportLines(r).join('\n').toStdString();

    ui->answers = {kv::IdNo};
    r = ImportBytes(db, otherPool, {.homeDir = Home()}, nullptr);
    EXPECT_FALSE(r.ok);
    ASSERT_EQ(ui->boxes.size(), 1u);
    EXPECT_TRUE(ui->boxes[0].text.contains(
        "The well W1 (Team Well 5):\n  changed to the file's values: its well header "
        "[Pool \"target pool\" becomes \"office pool\"]."))
        << ui->boxes[0].text.toStdString();
    EXPECT_EQ(stored(), "target pool / 812.5");

    ui->boxes.clear();
    ui->answers = {kv::IdYes};
    r = ImportBytes(db, otherPool, {.homeDir = Home()}, nullptr);
    ASSERT_TRUE(r.ok) << r.error.toStdString();
    EXPECT_EQ(ui->boxes.size(), 1u);
    EXPECT_EQ(stored(), "office pool / 812.5");
}

// The same UPDATE file read twice into a database: the second read finds the
// description box and the top the first one stored and changes no row; a box
// whose text was corrected at the source is corrected in place.
TEST_F(WellTransfer, AnUpdateFileReadTwiceFindsItsOwnTextBoxes) {
    auto seed = [](const QString& text) {
        return [text](CDynaDatabase& src) {
            kvtest::Put(src, "KV_WELL", {{"UWI", "W1"}, {"WELL_NAME", "office"}});
            kvtest::Put(src, "KV_RTF_ANNOTATION", {{"UWI", "W1"}, {"GROUP_ID", "Main"}, {"ID", 7.0}, {"TEXT_DESC", text},
                                                  {"TEXT_X", 0.25}, {"TEXT_Y", 1000.67}});
            kvtest::Put(src, "KV_ANNOTATION", {{"UWI", "W1"}, {"GROUP_ID", "Old"}, {"ID", 3.0}, {"TEXT_DESC", "plain"}});
            kvtest::Put(src, "KV_FORMATION", {{"UWI", "W1"}, {"ID", 4.0}, {"FORMATION", "Alpha Formation"}, {"SAMPLE_TOP_MD", 1000.0}});
        };
    };
    const QByteArray archive = UpdateFile(seed("ss gy, vf gr"));
    const QByteArray corrected = UpdateFile(seed("ss gy, f gr, calc"));
    TestDatabase dst;
    kvtest::CreateProgramTables(dst);
    CDynaDatabase& db = dst.db();
    kvtest::Put(db, "KV_WELL", {{"UWI", "W1"}, {"WELL_NAME", "field"}});
    // The target's own box in the same group, elsewhere.
    kvtest::Put(db, "KV_RTF_ANNOTATION", {{"UWI", "W1"}, {"GROUP_ID", "Main"}, {"ID", 1.0}, {"TEXT_DESC", "own"},
                                          {"TEXT_X", 0.25}, {"TEXT_Y", 1040.0}});
    ImportReport r = ImportBytes(db, archive, {.homeDir = Home()}, nullptr);
    ASSERT_TRUE(r.ok) << r.error.toStdString();
    const auto everything = [](const kv::archive::TableLayout&) -> std::optional<QString> { return QStringLiteral("1 = 1"); };
    const kvtest::TableSnapshot first = kvtest::SnapshotTables(db, everything);
    EXPECT_EQ(Count(db, "KV_RTF_ANNOTATION", "UWI = 'W1'"), 2);

    r = ImportBytes(db, archive, {.homeDir = Home()}, nullptr);
    ASSERT_TRUE(r.ok) << r.error.toStdString();
    EXPECT_EQ(kvtest::SnapshotTables(db, everything), first);
    const QStringList lines = ReportLines(r);
    for (const char* line : {"KV_RTF_ANNOTATION: 0 added, 1 updated", "KV_ANNOTATION: 0 added, 1 updated",
                             "KV_FORMATION: 0 added, 1 updated"})
        EXPECT_TRUE(lines.contains(QLatin1String(line))) << line << " in " << lines.join('\n').toStdString();

    r = ImportBytes(db, corrected, {.homeDir = Home()}, nullptr);
    ASSERT_TRUE(r.ok) << r.error.toStdString();
    EXPECT_EQ(Count(db, "KV_RTF_ANNOTATION", "UWI = 'W1'"), 2);
    EXPECT_EQ(Value(db, "SELECT TEXT_DESC FROM KV_RTF_ANNOTATION WHERE UWI = 'W1' AND TEXT_Y > 1000 AND TEXT_Y < 1001"),
              "ss gy, f gr, calc");
    EXPECT_EQ(Value(db, "SELECT TEXT_DESC FROM KV_RTF_ANNOTATION WHERE UWI = 'W1' AND ID = 1"), "own");
}

// UPDATE of a lithology log the target holds with beds of its own: a file bed
// of a stored bed's depths is that bed, and its rocks go beside the stored
// ones, which stay (an update deletes nothing); a file bed that would overlap
// stored beds is left out with its rocks, and the summary says both.
TEST_F(WellTransfer, UpdateAddsToAStoredBedAndLeavesOutABedThatWouldOverlap) {
    auto bed = [](CDynaDatabase& db, double top, double base, const char* rock) {
        const kvtest::Row at{{"UWI", "W1"}, {"LITH_LOG_ID", "GEOLOGIST"}, {"TOP_DEPTH", top}, {"BASE_DEPTH", base}};
        kvtest::Put(db, "KV_LITH_INTERVAL", at);
        kvtest::Row r = at;
        r.push_back({"MAJOR_ROCK_TYPE", rock});
        r.push_back({"BEDDING_TYPE", "main"});
        kvtest::Put(db, "KV_LITH_MAJOR_ROCK_TYPE", r);
    };
    auto well = [](CDynaDatabase& db) {
        kvtest::Put(db, "KV_WELL", {{"UWI", "W1"}, {"WELL_NAME", "Team well"}});
        kvtest::Put(db, "KV_LITH_LOG", {{"UWI", "W1"}, {"ID", "GEOLOGIST"}, {"SOURCE", "GEOLOGIST"}});
    };
    const QByteArray archive = UpdateFile([&](CDynaDatabase& src) {
        well(src);
        bed(src, 1000, 1005, "ss");
        bed(src, 100, 120, "ls");
    });
    TestDatabase dst;
    kvtest::CreateProgramTables(dst);
    CDynaDatabase& db = dst.db();
    well(db);
    bed(db, 1000, 1005, "coal");
    bed(db, 100, 110, "ls");
    bed(db, 110, 120, "sh");
    const ImportReport r = ImportBytes(db, archive, {.homeDir = Home()}, nullptr);
    ASSERT_TRUE(r.ok) << r.error.toStdString();
    auto rocks = [&](const QString& where) {
        QStringList out;
        for (const QStringList& row : db.selectTexts("SELECT MAJOR_ROCK_TYPE FROM KV_LITH_MAJOR_ROCK_TYPE WHERE " + where +
                                                     " ORDER BY TOP_DEPTH"))
            out << row.value(0);
        return out;
    };
    EXPECT_EQ(rocks("TOP_DEPTH = 1000"), QStringList({"coal", "ss"}));
    EXPECT_EQ(rocks("TOP_DEPTH < 1000"), QStringList({"ls", "sh"}));
    EXPECT_EQ(Count(db, "KV_LITH_INTERVAL"), 3);
    EXPECT_EQ(Count(db, "KV_LITH_INTERVAL", "TOP_DEPTH = 100 AND BASE_DEPTH = 120"), 0);
    const QStringList lines = ReportLines(r);
    EXPECT_TRUE(lines.contains("KV_LITH_INTERVAL: 0 added, 1 updated, 1 skipped: they would overlap stored beds"))
        << lines.join('\n').toStdString();
    // Nothing is deleted, and the bed holding both is said.
    EXPECT_TRUE(
        lines.contains("KV_LITH_MAJOR_ROCK_TYPE: 1 added, 1 skipped: their bed was left out"))
        << lines.join('\n').toStdString();
    EXPECT_TRUE(lines.contains(
        "The bed 1000.00-1005.00 of the lithology log GEOLOGIST of well W1 now holds the file's "
        "ss beside its own coal: an update deletes nothing, so the well's own rocks stay."))
        << lines.join('\n').toStdString();
    EXPECT_TRUE(lines.contains("The bed 100.00-120.00 of the lithology log GEOLOGIST of well W1 was left out: it would "
                               "overlap the stored beds 100.00-110.00, 110.00-120.00."))
        << lines.join('\n').toStdString();
}

// The transfer program connects on its own: a file holding a stored well the
// user may not see is refused whole, in the program's words; a new well comes
// in, as a new log may be made, and a granted one is imported over.
TEST_F(WellTransfer, AStoredWellTheUserMayNotSeeIsNotImportedOver) {
    const QByteArray archive = UpdateFile([&](CDynaDatabase& src) { kvtest::SeedWell(src, "W1", "LOG1", Home()); });
    TestDatabase dst;
    kvtest::CreateProgramTables(dst);
    kvtest::TestRole anna(dst, "anna", kvtest::TestRole::Kind::Member);
    const ImportRequest asAnna{.homeDir = Home(), .userId = anna.user()};
    ImportReport r = ImportBytes(anna.db(), archive, asAnna, nullptr);
    ASSERT_TRUE(r.ok) << r.error.toStdString();

    dst->execute("UPDATE KV_WELL SET WELL_NAME = 'owner''s name' WHERE UWI = 'W1'");
    r = ImportBytes(anna.db(), archive, asAnna, nullptr);
    EXPECT_FALSE(r.ok);
    // On the server a member may not grant, and is not told the well is there.
    if (dst.isPostgres())
        EXPECT_TRUE(r.error.startsWith("The file cannot be imported: the UWI of its well W1 cannot be used in this "
                                       "database."))
            << r.error.toStdString();
    else
        EXPECT_TRUE(r.error.startsWith("The file cannot be imported: you (" + anna.grantee() +
                                       ") have no access to the well W1.") &&
                    r.error.contains("can grant it"))
            << r.error.toStdString();
    EXPECT_TRUE(r.error.endsWith("Nothing was changed.")) << r.error.toStdString();
    EXPECT_EQ(Value(dst.db(), "SELECT WELL_NAME FROM KV_WELL WHERE UWI = 'W1'"), "owner's name");

    dst->execute("INSERT INTO KV_ACCESS_CONTROL_LIST (AC_GRANTEE_ID, AC_OBJECT_ID) VALUES (?, 'W1')", {anna.grantee()});
    r = ImportBytes(anna.db(), archive, asAnna, nullptr);
    ASSERT_TRUE(r.ok) << r.error.toStdString();
    EXPECT_EQ(Value(dst.db(), "SELECT WELL_NAME FROM KV_WELL WHERE UWI = 'W1'"), "Test well W1");
}

// A login exports and backs up only the wells it may see: a well or a log of
// another is refused without a file, a backup of the database leaves it out
// and says so; PUBLIC opens every well.
TEST_F(WellTransfer, ALoginExportsAndBacksUpOnlyTheWellsItMaySee) {
    TestDatabase db;
    kvtest::CreateProgramTables(db);
    kvtest::SeedWell(db.db(), "W1", "LOG1", Home());
    kvtest::SeedWell(db.db(), "W2", "LOG2", Home() + "/w2");
    kvtest::TestRole anna(db, "anna", kvtest::TestRole::Kind::Member);
    db->execute("INSERT INTO KV_ACCESS_CONTROL_LIST (AC_GRANTEE_ID, AC_OBJECT_ID) VALUES (?, 'W1')", {anna.grantee()});
    // On the server a member may not grant: the well is not named (see
    // AHiddenWellIsAnsweredAsAMissingOne); the embedded database's user may.
    const bool told = !db.isPostgres();
    const QString notSeen = "Not exported: you (" + anna.grantee() + ") have no access to the well W2.";
    struct Case {
        ExportRequest request;
        bool ok;
        QString error;
    };
    const Case cases[] = {
        {{.scope = Scope::Well, .uwi = "W1", .homeDir = Home(), .userId = anna.user()}, true, {}},
        {{.scope = Scope::Well, .uwi = "W2", .homeDir = Home(), .userId = anna.user()},
         false,
         told ? notSeen : "There is no well \"W2\" in this database that you (" + anna.grantee() + ") may open."},
        {{.scope = Scope::Log, .logId = "LOG2", .homeDir = Home(), .userId = anna.user()},
         false,
         told ? notSeen : "There is no log \"LOG2\" in this database that you (" + anna.grantee() + ") may open."},
    };
    for (const Case& c : cases) {
        const QString path = home.filePath("out.exp");
        QFile::remove(path);
        const ExportReport e = ExportToFile(anna.db(), c.request, path, nullptr);
        EXPECT_EQ(e.ok, c.ok) << c.request.uwi.toStdString() << c.request.logId.toStdString();
        EXPECT_TRUE(e.error.startsWith(c.error)) << e.error.toStdString();
        EXPECT_EQ(QFile::exists(path), c.ok);
    }
    QByteArray backupBytes;
    const ExportReport backup = BuildExport(anna.db(), {.scope = Scope::Database, .homeDir = Home(), .userId = anna.user()},
                                            nullptr, &backupBytes);
    ASSERT_TRUE(backup.ok) << backup.error.toStdString();
    // The log formats' wells are everyone's.
    EXPECT_EQ(backup.wells, QStringList({"SYSTEM (I)", "SYSTEM (M)", "W1"}));
    // Said by their number: the report names no well the login may not see.
    // A shared server keeps even that from the login: the well's row is not
    // its to read.
    if (db.isPostgres())
        EXPECT_TRUE(backup.leftOut.isEmpty()) << backup.leftOut.join(", ").toStdString();
    else
        EXPECT_TRUE(ReportLines(backup).contains("1 well left out, as you (" + anna.grantee() +
                                                 ") have no access to it."))
            << ReportLines(backup).join(" | ").toStdString();
    // Nor does the other well's log travel as a log of no well.
    EXPECT_FALSE(backupBytes.contains("LOG2"));
    EXPECT_TRUE(backupBytes.contains("LOG1"));
    EXPECT_FALSE(ReportLines(backup).join('\n').contains("W2")) << ReportLines(backup).join(" | ").toStdString();
    db->execute("INSERT INTO KV_ACCESS_CONTROL_LIST (AC_GRANTEE_ID, AC_OBJECT_ID) VALUES ('PUBLIC', 'PUBLIC')");
    const ExportReport all =
        BuildExport(anna.db(), {.scope = Scope::Database, .homeDir = Home(), .userId = anna.user()}, nullptr, nullptr);
    EXPECT_EQ(all.wells, QStringList({"SYSTEM (I)", "SYSTEM (M)", "W1", "W2"}));
    EXPECT_TRUE(all.leftOut.isEmpty());
}

// A well the login may not see is answered as a well the database lacks,
// whether it is exported by itself or by one of its logs, and a file holding
// it is refused as a UWI that cannot be used: no answer tells the login the
// well is there. A login that may grant access (on the embedded database,
// any) is told to grant it instead.
TEST_F(WellTransfer, AHiddenWellIsAnsweredAsAMissingOne) {
    TestDatabase db;
    kvtest::CreateProgramTables(db);
    kvtest::SeedWell(db.db(), "W1", "LOG1", Home());
    kvtest::SeedWell(db.db(), "W2", "LOG2", Home() + "/w2");
    QByteArray fileOfW2;
    ASSERT_TRUE(BuildExport(db.db(), {.scope = Scope::Well, .uwi = "W2", .homeDir = Home()}, nullptr, &fileOfW2).ok);
    kvtest::TestRole anna(db, "anna", kvtest::TestRole::Kind::Member);
    db->execute("INSERT INTO KV_ACCESS_CONTROL_LIST (AC_GRANTEE_ID, AC_OBJECT_ID) VALUES (?, 'W1')", {anna.grantee()});
    // The answer with the name asked for blanked out.
    auto answer = [&](Scope scope, const QString& name) {
        ExportRequest r{.scope = scope, .homeDir = Home(), .userId = anna.user()};
        (scope == Scope::Log ? r.logId : r.uwi) = name;
        const ExportReport e = BuildExport(anna.db(), r, nullptr, nullptr);
        EXPECT_FALSE(e.ok) << name.toStdString();
        return QString(e.error).replace(name, "<NAME>");
    };
    // A whole well named by one of its logs (korvelan-transfer --log X --whole-well).
    auto wholeWellOf = [&](const QString& log) {
        const ExportReport e =
            BuildExport(anna.db(), {.scope = Scope::Well, .logId = log, .homeDir = Home(), .userId = anna.user()},
                        nullptr, nullptr);
        EXPECT_FALSE(e.ok) << log.toStdString();
        return QString(e.error).replace(log, "<NAME>");
    };
    const QString noSuchLog = "There is no log \"<NAME>\" in this database that you (" + anna.grantee() + ") may open.";
    EXPECT_EQ(wholeWellOf("LOG9"), noSuchLog);
    const ImportReport imported = ImportBytes(anna.db(), fileOfW2, {.homeDir = Home(), .userId = anna.user()}, nullptr);
    EXPECT_FALSE(imported.ok);
    EXPECT_TRUE(imported.error.endsWith("Nothing was changed.")) << imported.error.toStdString();
    if (!db.isPostgres()) {
        EXPECT_TRUE(answer(Scope::Well, "W2").contains("You can grant it yourself"));
        EXPECT_TRUE(imported.error.contains("You can grant it yourself")) << imported.error.toStdString();
        return;
    }
    EXPECT_EQ(answer(Scope::Well, "W2"), answer(Scope::Well, "W9"));
    EXPECT_EQ(answer(Scope::Log, "LOG2"), answer(Scope::Log, "LOG9"));
    EXPECT_EQ(wholeWellOf("LOG2"), noSuchLog);
    EXPECT_EQ(answer(Scope::Well, "W9"), "There is no well \"<NAME>\" in this database that you (" + anna.grantee() +
                                             ") may open.");
    EXPECT_FALSE(imported.error.contains("access")) << imported.error.toStdString();
    EXPECT_TRUE(imported.error.startsWith("The file cannot be imported: the UWI of its well W2 cannot be used"))
        << imported.error.toStdString();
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
        // A log named with another well is refused, with nothing written; with its own well it goes.
        QByteArray mixed;
        const ExportReport other = BuildExport(
            src.db(), {.scope = Scope::Log, .uwi = "W1", .logId = "LOG2", .homeDir = Home()}, nullptr, &mixed);
        EXPECT_FALSE(other.ok);
        EXPECT_TRUE(other.error.startsWith("The log \"LOG2\" is not a log of the well W1: a log is exported with its "
                                           "own well."))
            << other.error.toStdString();
        EXPECT_TRUE(mixed.isEmpty());
        QByteArray own;
        EXPECT_TRUE(BuildExport(src.db(), {.scope = Scope::Log, .uwi = "W2", .logId = "LOG2", .homeDir = Home()},
                                nullptr, &own)
                        .ok);
        EXPECT_TRUE(own.contains("LOG2"));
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

namespace {

// One well's file as an older program wrote it: blocks of rows with the given
// texts (every other column its version reads empty).
struct OldBlock {
    const char* table;
    std::vector<std::map<QString, QString>> rows;
    const char* clause = "DELETE";
};

QByteArray OldArchive(const char* version, const QString& uwi, const QString& log, const std::vector<OldBlock>& blocks) {
    kv::ArchiveWriter w;
    for (const OldBlock& b : blocks) {
        const kv::archive::TableLayout& l = *kv::archive::FindLayout(b.table);
        w.writeString("[TABLE]");
        w.writeString(b.table);
        w.writeString(b.clause);
        w.writeString("INSERT");
        w.writeCount(std::uint16_t(b.rows.size()));
        for (const auto& values : b.rows)
            w.append(kvtest::OldRow(l, version, values));
    }
    ExpFile file{version, "WELL", "2001-05-04T10:00:00", {ExpSection{uwi, "old well", {log}, w.bytes()}}};
    return WriteExpFile(file);
}

// The rows of a well and its log that the cases below read back.
std::vector<OldBlock> OldWell(const QString& uwi, const QString& log, const QString& orientation,
                              std::vector<OldBlock> more) {
    const std::map<QString, QString> bed = {{"UWI", uwi}, {"LITH_LOG_ID", "GEOLOGIST"}, {"TOP_DEPTH", "10"}, {"BASE_DEPTH", "20"}};
    auto plus = [](std::map<QString, QString> m, const std::map<QString, QString>& more) {
        m.insert(more.begin(), more.end());
        return m;
    };
    std::vector<OldBlock> blocks = {
        {"KV_WELL", {{{"UWI", uwi}, {"WELL_NAME", "old well"}}}},
        {"KV_PROJECT", {{{"ID", log}, {"PRIMARY_UWI", uwi}, {"OBJ_TYPE", orientation}}}},
        {"KV_LOG_CONFIGURATION", {{{"PRJ_ID", log}, {"ID", "C1"}}}},
        {"KV_LOG_TRACK", {{{"PRJ_ID", log}, {"LOG_CONFIG_ID", "C1"}, {"ID", "T1"}}}},
        {"KV_LITH_LOG", {{{"UWI", uwi}, {"ID", "GEOLOGIST"}}}},
        {"KV_LITH_INTERVAL", {bed}},
        {"KV_LITH_MAJOR_ROCK_TYPE", {plus(bed, {{"MAJOR_ROCK_TYPE", "sh"}, {"BEDDING_TYPE", "NO BED"}}),
                                     plus(bed, {{"MAJOR_ROCK_TYPE", "clyst"}, {"BEDDING_TYPE", "NO BED"}})}},
    };
    for (OldBlock& b : more)
        blocks.push_back(std::move(b));
    return blocks;
}

std::map<QString, QString> Layer(const QString& log, const char* id, const char* type,
                                 std::map<QString, QString> more = {}) {
    more.insert({{"PRJ_ID", log}, {"LOG_CONFIG_ID", "C1"}, {"TRACK_ID", "T1"}, {"ID", id}, {"OBJ_TYPE", type}});
    return more;
}

std::map<QString, QString> BedRow(const QString& uwi, const char* rock, std::map<QString, QString> more) {
    more.insert({{"UWI", uwi}, {"LITH_LOG_ID", "GEOLOGIST"}, {"TOP_DEPTH", "10"}, {"BASE_DEPTH", "20"},
                 {"MAJOR_ROCK_TYPE", rock}, {"BEDDING_TYPE", "NO BED"}});
    return more;
}

} // namespace

// Files written at versions below 3.3, 5.1.2 and 7.0 read back with the
// table classes' rules: each case a stored value after the reading.
TEST_F(WellTransfer, OlderFilesReadBackWithTheReadingRules) {
    struct Archive {
        const char* version;
        const char* uwi;
        const char* log;
        const char* orientation;
        const char* databaseName;
        std::vector<OldBlock> blocks;
        QStringList skipped; // tables passed over, with the reason in the warnings
    };
    const std::vector<Archive> archives = {
        {"3.2", "A", "LA", "horz", "METRIC",
         {{"KV_LOG_LAYER", {Layer("LA", "L1", "3"), Layer("LA", "L2", "1")}},
          {"KV_LITH_ROCK_COLOR", {BedRow("A", "sh", {{"SUB_TOP_DEPTH", "10"}, {"SUB_BASE_DEPTH", "12"}, {"COLOR", "lt gn"}}),
                                  BedRow("A", "clyst", {{"SUB_TOP_DEPTH", "10"}, {"SUB_BASE_DEPTH", "12"}, {"COLOR", "brn"}})}},
          {"KV_LITH_CATEGORY_TYPE", {BedRow("A", "sh", {{"CATEGORY", "c"}, {"OBJ_TYPE", "sh m cold"}})}},
          {"KV_SAMPLE_DESCRIPTION", {{{"UWI", "A"}, {"TOP_DEPTH", "10"}, {"BASE_DEPTH", "20"}, {"ROCK_TYPE", "ls"},
                                      {"COLOR", "vcol"}}}},
          {"KV_DET_LITHOLOGY", {{{"UWI", "A"}, {"GROUP_ID", "D"}, {"MAJOR_ROCK_TYPE", "SH"}, {"COLOR", "dk m cold"}}}},
          {"KV_OIL_STAINS", {{{"UWI", "A"}, {"TOP_DEPTH", "10"}}}},
          {"KV_LITH_INTERBEDS", {{{"UWI", "A"}}}}},
         {"KV_OIL_STAINS", "KV_LITH_INTERBEDS"}},
        {"3.2", "B", "LB", "vert", "IMPERIAL", {{"KV_LOG_LAYER", {Layer("LB", "L1", "1")}}}, {}},
        {"5.1.1", "C", "LC", "horz", "METRIC",
         {{"KV_LOG_LAYER", {Layer("LC", "L1", "3", {{"BITMASK", "9"}}), Layer("LC", "L2", "2", {{"BITMASK", "9"}})}},
          {"KV_LITH_CARB_TEXTURE", {BedRow("C", "sh", {{"SUB_TOP_DEPTH", "10"}, {"SUB_BASE_DEPTH", "12"},
                                                       {"COARSENING_SEQ", "Fining Upwards"}})}},
          {"KV_OIL_STAINS", {{{"UWI", "C"}, {"TOP_DEPTH", "10"}}}},
          {"KV_GEO_PERMEABILITY", {{{"UWI", "C"}, {"TOP_DEPTH", "10"}, {"PERMEABILITY_TYPE", "good"}}}},
          {"KV_LITH_INTERBEDS", {{{"UWI", "C"}}}}},
         {"KV_LITH_INTERBEDS"}},
        {"5.1.2", "D", "LD", "vert", "METRIC",
         {{"KV_LITH_CARB_TEXTURE", {BedRow("D", "sh", {{"SUB_TOP_DEPTH", "10"}, {"SUB_BASE_DEPTH", "12"},
                                                       {"COARSENING_SEQ", "Fining Upwards"}})}}},
         {}},
        {"6.9", "E", "LE", "vert", "METRIC",
         {{"KV_LOG_LAYER", {Layer("LE", "L1", "26", {{"FG_COLOR", "5"}, {"BITMASK", "2"}})}},
          {"KV_PERCENT_FILL", {{{"ID", "ss"}, {"LOG_ID", "LE"}, {"PATTERN", "dots"}}}},
          {"KV_LITH_INTERBEDS", {{{"UWI", "E"}}}}},
         {"KV_PERCENT_FILL", "KV_LITH_INTERBEDS"}},
        {"7.0", "F", "LF", "vert", "METRIC",
         {{"KV_LITH_INTERBEDS", {{{"UWI", "F"}, {"ID", "I1"}, {"MAIN_LITHOLOGY", "ss"}}}}}, {}},
    };
    struct Case {
        const char* sql;
        const char* expected;
    };
    const std::vector<Case> cases = {
        // 3.2: display bits from a horizontal log, the scale interval by units.
        {"SELECT BITMASK FROM KV_LOG_LAYER WHERE PRJ_ID = 'LA' AND ID = 'L1'", "6"},
        {"SELECT BITMASK FROM KV_LOG_LAYER WHERE PRJ_ID = 'LA' AND ID = 'L2'", "5"},
        {"SELECT SCALE_INTERVAL FROM KV_LOG_LAYER WHERE PRJ_ID = 'LA' AND ID = 'L1'", "50"},
        {"SELECT SCALE_INTERVAL FROM KV_LOG_LAYER WHERE PRJ_ID = 'LB'", "200"},
        {"SELECT BITMASK FROM KV_LOG_LAYER WHERE PRJ_ID = 'LB'", "4"},
        {"SELECT BACKUP_SCALE FROM KV_LOG_LAYER WHERE PRJ_ID = 'LB'", "N"},
        {"SELECT ROCK_MODIFIER FROM KV_LITH_MAJOR_ROCK_TYPE WHERE UWI = 'A' AND MAJOR_ROCK_TYPE = 'sh'", "m gy"},
        {"SELECT TVD_EXTENT_BASE FROM KV_LITH_MAJOR_ROCK_TYPE WHERE UWI = 'A' AND MAJOR_ROCK_TYPE = 'sh'", "300"},
        {"SELECT COLOR FROM KV_LITH_ROCK_COLOR WHERE UWI = 'A' AND MAJOR_ROCK_TYPE = 'sh'", "grn"},
        {"SELECT COLOR FROM KV_LITH_ROCK_COLOR WHERE UWI = 'A' AND MAJOR_ROCK_TYPE = 'clyst'", "cold"},
        {"SELECT OBJ_TYPE FROM KV_LITH_CATEGORY_TYPE WHERE UWI = 'A'", "sh m grn"},
        {"SELECT IS_GENERIC FROM KV_LITH_CATEGORY_TYPE WHERE UWI = 'A'", "n"},
        {"SELECT COLOR FROM KV_SAMPLE_DESCRIPTION WHERE UWI = 'A'", "grn"},
        {"SELECT COLOR FROM KV_DET_LITHOLOGY WHERE UWI = 'A'", "grn"},
        {"SELECT COUNT(*) FROM KV_OIL_STAINS WHERE UWI = 'A'", "0"},
        // 5.1.1: bits from the log for the kinds that follow it; no coarsening sequence yet.
        {"SELECT BITMASK FROM KV_LOG_LAYER WHERE PRJ_ID = 'LC' AND ID = 'L1'", "2"},
        {"SELECT BITMASK FROM KV_LOG_LAYER WHERE PRJ_ID = 'LC' AND ID = 'L2'", "1"},
        {"SELECT COARSENING_SEQ FROM KV_LITH_CARB_TEXTURE WHERE UWI = 'C'", ""},
        {"SELECT TYPE FROM KV_OIL_STAINS WHERE UWI = 'C'", "None"},
        {"SELECT PERMEABILITY_TYPE FROM KV_GEO_PERMEABILITY WHERE UWI = 'C'", "good"},
        // 5.1.2 is newer than 5.1.1.
        {"SELECT COARSENING_SEQ FROM KV_LITH_CARB_TEXTURE WHERE UWI = 'D'", "Fining Upwards"},
        // 6.9: a slide layer's colour; no percent fills, no interbeds.
        {"SELECT FG_COLOR FROM KV_LOG_LAYER WHERE PRJ_ID = 'LE'", "11"},
        {"SELECT BITMASK FROM KV_LOG_LAYER WHERE PRJ_ID = 'LE'", "1"},
        {"SELECT COUNT(*) FROM KV_PERCENT_FILL WHERE LOG_ID = 'LE'", "0"},
        {"SELECT COUNT(*) FROM KV_LITH_INTERBEDS WHERE UWI = 'E'", "0"},
        // 7.0: interbeds, with "MT" for what they lack.
        {"SELECT SEC_LITHOLOGY FROM KV_LITH_INTERBEDS WHERE UWI = 'F'", "MT"},
        {"SELECT BEDDING_TYPE FROM KV_LITH_INTERBEDS WHERE UWI = 'F'", "MT"},
        {"SELECT MAIN_LITHOLOGY FROM KV_LITH_INTERBEDS WHERE UWI = 'F'", "ss"},
    };
    TestDatabase tdb;
    kvtest::CreateProgramTables(tdb);
    for (const Archive& a : archives) {
        const QByteArray bytes = OldArchive(a.version, a.uwi, a.log, OldWell(a.uwi, a.log, a.orientation, a.blocks));
        const ImportReport r = ImportBytes(tdb.db(), bytes, {.homeDir = Home(), .databaseName = a.databaseName}, nullptr);
        ASSERT_TRUE(r.ok) << a.version << ' ' << a.uwi << ": " << r.error.toStdString();
        EXPECT_EQ(r.warnings.size(), a.skipped.size()) << a.uwi << ' ' << r.warnings.join('\n').toStdString();
        for (const QString& table : a.skipped)
            EXPECT_TRUE(ReportLines(r).filter(table + ": 0 added, 1 skipped: at data version " + a.version).size() == 1)
                << a.uwi << ' ' << ReportLines(r).join('\n').toStdString();
    }
    for (const Case& c : cases) {
        QString v = Value(tdb.db(), c.sql);
        if (const std::optional<double> d = kv::parseNumber(v); d && QString(c.expected) != "")
            v = kv::sqlNumber(*d); // numbers as the engine gives them back
        EXPECT_EQ(v, c.expected) << c.sql;
    }
}

// A hand-made or damaged well file whose delete clause of a well's table
// names no well reaches the rows of every well: the question names the other
// well's rows it would remove, and No keeps them.
TEST_F(WellTransfer, AClauseThatNamesNoWellIsAskedAboutByEveryWellsRows) {
    TestDatabase dst;
    kvtest::CreateProgramTables(dst);
    kvtest::Put(dst.db(), "KV_WELL", {{"UWI", "W2"}, {"WELL_NAME", "theirs"}});
    dst->execute("INSERT INTO KV_FORMATION (UWI, ID, FORMATION) VALUES ('W2', 1, 'Their top')");
    const QByteArray file = OldArchive("2015.0.0.1", "W1", "Main",
                                       {{"KV_WELL", {{{"UWI", "W1"}}}},
                                        {"KV_FORMATION", {{{"UWI", "W1"}, {"FORMATION", "Top"}}}, "DELETE FROM KV_FORMATION"}});
    ui->answers = {kv::IdNo};
    const ImportReport r = ImportBytes(dst.db(), file, {.homeDir = Home()}, nullptr);
    EXPECT_FALSE(r.ok);
    EXPECT_TRUE(r.keptStoredRows);
    ASSERT_EQ(ui->boxes.size(), 1u);
    const QString& question = ui->boxes[0].text;
    EXPECT_TRUE(question.contains("The well W2 (theirs):\n  removed (the file does not hold them as they are): 1 "
                                  "formation top"))
        << question.toStdString();
    EXPECT_EQ(Count(dst.db(), "KV_FORMATION", "UWI = 'W2'"), 1);
    EXPECT_EQ(Count(dst.db(), "KV_WELL", "UWI = 'W1'"), 0);
}

// A hand-made or damaged well file whose log blocks reach past the logs its
// section names (a row of another log, a delete clause of another log, its
// own log handed to another well) is refused in words, and nothing changes.
TEST_F(WellTransfer, AFileWhoseLogBlocksReachAnotherLogIsRefused) {
    TestDatabase dst;
    kvtest::CreateProgramTables(dst);
    kvtest::SeedWell(dst.db(), "W2", "Other", Home() + "/w2");
    const auto everything = [](const kv::archive::TableLayout&) -> std::optional<QString> { return QStringLiteral("1 = 1"); };
    const kvtest::TableSnapshot before = kvtest::SnapshotTables(dst.db(), everything);
    struct Case {
        OldBlock block;
        const char* error;
    } const cases[] = {
        {{"KV_LOG_CONFIGURATION", {{{"PRJ_ID", "Other"}, {"ID", "C9"}}}},
         "row 1 names the log \"Other\", which is not a log of this part of the file (Main)."},
        {{"KV_PROJECT", {{{"ID", "Main"}, {"PRIMARY_UWI", "W1"}}}, "DELETE FROM KV_PROJECT WHERE ID = 'Other'"},
         "its delete clause reaches the log \"Other\", which is not a log of this part of the file (Main)."},
        {{"KV_PROJECT", {{{"ID", "Main"}, {"PRIMARY_UWI", "W2"}}}},
         "row 1 gives the log \"Main\" to the well W2, but this part of the file is the well W1's."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.error);
        const QByteArray file = OldArchive("2015.0.0.1", "W1", "Main", {{"KV_WELL", {{{"UWI", "W1"}}}}, c.block});
        const ImportReport r = ImportBytes(dst.db(), file, {.homeDir = Home()}, nullptr);
        EXPECT_FALSE(r.ok);
        EXPECT_TRUE(r.error.contains(QLatin1String(c.error))) << r.error.toStdString();
        EXPECT_EQ(kvtest::SnapshotTables(dst.db(), everything), before);
    }
}
