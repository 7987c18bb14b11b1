// Every import that can replace stored rows, from where it is registered: a
// database holding rows of its own in every table of the registry (a well
// and its log in every table of a well or a log, the dictionaries, the
// favourites, the fill and symbol tables, and a second well no file names),
// a file naming one of the well's beds or cores, or a backup of a whole
// database; every stored row the import removes or changes anywhere (found
// by the test's own dump of every table before and after) is named in its
// question, and No leaves every table as it was.
#include "common/core_graphic_profile.h"
#include "import/ags_import.h"
#include "import/install.h"
#include "import/mapped_imports.h"
#include "import/replacing_imports.h"
#include "platform/db_error.h"
#include "platform/sql_text.h"
#include "schema/archive_layout.h"
#include "schema/replaced_rows.h"
#include "schema/schema_registry.h"
#include "schema/uwi_tables.h"
#include "support/recording_ui.h"
#include "support/schema/archive_seed.h"
#include "support/schema/program_tables.h"
#include "support/test_database.h"
#include "transfer/transfer.h"
#include "well_seed.h"

#include <QDateTime>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <algorithm>
#include <map>

#include <gtest/gtest.h>

namespace {

using kvtest::TestDatabase;
using Engine = kvtest::TestDatabase::Engine;

// The values the tied rows share (archive_seed): key numbers 1, key texts K1.
constexpr const char* kWell = "W1";
constexpr const char* kLog = kvtest::kTiedLog;
// A well of the database that no file names.
constexpr const char* kOtherWell = "W2";

// Every table the registry knows, once each, as the database names it.
std::vector<kv::TableDesc> RegistryTables(CDynaDatabase& db) {
    std::vector<kv::TableDesc> out;
    const QStringList present = db.tableNames();
    for (const CTableClassEntry& entry : AllTableClasses()) {
        kv::TableDesc desc = entry.create(nullptr)->DescribeTable();
        if (!present.contains(desc.name, Qt::CaseInsensitive) ||
            std::any_of(out.begin(), out.end(), [&](const kv::TableDesc& d) {
                return d.name.compare(desc.name, Qt::CaseInsensitive) == 0;
            }))
            continue;
        std::erase_if(desc.columns, [](const kv::ColumnDesc& c) { return c.name.contains(u'('); });
        out.push_back(std::move(desc));
    }
    return out;
}

// The test's own dump of every table of the registry: every column of every
// row as text (numbers as values, bytes as hex), rows sorted. A table whose
// rows a file brings back under new numbers leaves its ID out.
kvtest::TableSnapshot DumpEveryTable(CDynaDatabase& db) {
    kvtest::TableSnapshot out;
    const bool pg = db.engine() == kv::DbEngine::PostgreSQL;
    for (const kv::TableDesc& desc : RegistryTables(db)) {
        const auto layout = std::find_if(kv::archive::AllLayouts().begin(), kv::archive::AllLayouts().end(), [&](const kv::archive::TableLayout& l) {
            return l.table.compare(desc.name, Qt::CaseInsensitive) == 0;
        });
        const bool renumbered = layout != kv::archive::AllLayouts().end() &&
                                (layout->special == kv::archive::Special::Annotation ||
                                 layout->special == kv::archive::Special::RtfAnnotation ||
                                 layout->special == kv::archive::Special::Formation);
        QStringList columns;
        std::vector<bool> number;
        for (const kv::ColumnDesc& c : desc.columns) {
            if (renumbered && c.name.compare(QLatin1String("ID"), Qt::CaseInsensitive) == 0)
                continue;
            const QString name = kv::sqlName(c.name, db.engine());
            columns << (c.kind != kv::ColumnKind::LongBinary ? name
                        : pg                             ? "ENCODE(" + name + ", 'hex')"
                                                         : "HEX(" + name + ")");
            number.push_back(c.kind == kv::ColumnKind::Number);
        }
        std::vector<QString>& rows = out[desc.name];
        for (QStringList row :
             db.selectTexts("SELECT " + columns.join(", ") + " FROM " + kv::sqlName(desc.name, db.engine()))) {
            for (qsizetype i = 0; i < row.size(); ++i) {
                bool ok = false;
                const double d = number[size_t(i)] ? row[i].toDouble(&ok) : 0.0;
                if (ok)
                    row[i] = QString::number(d, 'g', 15);
            }
            rows.push_back(row.join(u'|'));
        }
        std::sort(rows.begin(), rows.end());
    }
    return out;
}

// A row by the registry's columns in a table no archive carries: the well's
// UWI where a column names a well, the tied values elsewhere.
void PutRegistryRow(CDynaDatabase& db, const kv::TableDesc& desc, const QString& uwi) {
    QStringList names, marks;
    QVariantList values;
    for (const kv::ColumnDesc& c : desc.columns) {
        const QString n = c.name.toUpper();
        names << kv::sqlName(c.name, db.engine());
        marks << "?";
        if (n == "UWI" || n.endsWith("_UWI") || n == "AC_OBJECT_ID")
            values << uwi;
        else if (c.kind == kv::ColumnKind::Number)
            values << 1.0;
        else if (c.kind == kv::ColumnKind::Timestamp)
            values << QDateTime(QDate(2004, 6, 1), QTime(0, 0));
        else if (c.kind == kv::ColumnKind::LongBinary)
            values << QByteArray("bytes");
        else
            values << QString::fromLatin1(kvtest::kTiedLog).left(c.maxLength);
    }
    db.execute("INSERT INTO " + kv::sqlName(desc.name, db.engine()) + " (" + names.join(", ") + ") VALUES (" +
                   marks.join(", ") + ")",
               values);
}

// Rows of the database's own in every table of the registry: the well and
// its log in every table of a well or a log, one row in every other table
// (dictionaries, favourites, fill and symbol tables), and the second well's
// rows in every table of a well that names no log.
void SeedEveryTable(CDynaDatabase& db, const QString& home) {
    kvtest::SeedOneRowEach(db, kWell, home);
    const LogKeyedTables& logs = RegisteredLogTables();
    QStringList carried;
    // A table whose key the set-up's rows hold already has rows of its own.
    auto put = [](const std::function<void()>& row) {
        try {
            row();
        } catch (const kv::DbError&) {
        }
    };
    for (const kv::archive::TableLayout& l : kv::archive::AllLayouts()) {
        carried << l.table;
        if (!kvtest::KeyedByWellOrLog(l))
            put([&] { kvtest::PutTiedRow(db, l, QString(), 1, home); });
        else if (!kvtest::WellColumnOf(l).isEmpty() && logs.logColumnsOf(l.table).isEmpty() && !logs.isLogTable(l.table))
            kvtest::PutTiedRow(db, l, kOtherWell, 2, home);
    }
    for (const kv::TableDesc& desc : RegistryTables(db))
        if (!carried.contains(desc.name, Qt::CaseInsensitive))
            put([&] { PutRegistryRow(db, desc, kWell); });
}

// A file for an import: its path and the group it goes into.
struct ImportFile {
    QString what;
    QString path;
    QString group;
    // Rows of the group the import replaces, where the tied rows hold another.
    std::function<void(CDynaDatabase&)> seed;
};
using FileMaker = std::function<std::vector<ImportFile>(QTemporaryDir& dir)>;

QString Write(QTemporaryDir& dir, const QString& name, const QByteArray& bytes) {
    kvtest::WriteFile(dir.filePath(name), bytes);
    return dir.filePath(name);
}

// One line naming the seeded row: depths and numbers 1, texts K1.
QByteArray MappedLine(MappedKind kind, const QStringList& ids) {
    const CMappedImport imp(kind, ids);
    QStringList values;
    for (const CMappedField& f : imp.fields)
        values << (f.type == CMappedField::Text || f.type == CMappedField::Orientation ? QStringLiteral("K1")
                                                                                      : QStringLiteral("1"));
    return values.join(u',').toLatin1() + '\n';
}

// An EXP file of the well holding one bed of it (at the seeded depths), with
// Update or without, or a backup of the whole database holding the well (its
// dictionaries and favourites as korvelan-setup leaves them).
QByteArray ExpFile(const QString& home, bool update, bool backup = false) {
    TestDatabase src(Engine::Sqlite);
    kvtest::CreateProgramTables(src);
    CDynaDatabase& db = src.db();
    kvtest::Put(db, "KV_WELL", {{"UWI", kWell}, {"WELL_NAME", "office"}});
    kvtest::Put(db, "KV_LITH_LOG", {{"UWI", kWell}, {"ID", kLog}});
    const kvtest::Row at{{"UWI", kWell}, {"LITH_LOG_ID", kLog}, {"TOP_DEPTH", 1.0}, {"BASE_DEPTH", 1.0}};
    kvtest::Put(db, "KV_LITH_INTERVAL", at);
    kvtest::Row rock = at;
    rock.push_back({"MAJOR_ROCK_TYPE", "K1"});
    rock.push_back({"BEDDING_TYPE", "K1"});
    kvtest::Put(db, "KV_LITH_MAJOR_ROCK_TYPE", rock);
    QByteArray bytes;
    const kv::transfer::ExportReport e = kv::transfer::BuildExport(
        db,
        {.scope = backup ? kv::transfer::Scope::Database : kv::transfer::Scope::Well,
         .uwi = backup ? QString() : QString(kWell),
         .insertMode = !update,
         .homeDir = home},
        nullptr, &bytes);
    EXPECT_TRUE(e.ok) << e.error.toStdString();
    return bytes;
}

// The file of each registered import, by its name. An import registered
// without one here fails the test: it must be brought under the rule.
std::map<QString, FileMaker> Files(const QString& home) {
    std::map<QString, FileMaker> files;
    for (MappedKind kind : {MappedKind::DipMeter, MappedKind::Mdt, MappedKind::Perforation, MappedKind::Range,
                            MappedKind::Percent, MappedKind::Survey, MappedKind::Slide})
        files[CMappedImport::Title(kind)] = [kind](QTemporaryDir& dir) {
            const QStringList ids = kind == MappedKind::Range || kind == MappedKind::Percent ? QStringList{"K1"}
                                                                                            : QStringList{};
            // MDT runs are numbers.
            const QString group = kind == MappedKind::Mdt ? QStringLiteral("1") : QStringLiteral("K1");
            // Perforations and slides are fills of their own groups; range
            // and percent data are named by the log's layers.
            std::function<void(CDynaDatabase&)> seed;
            if (kind == MappedKind::Perforation || kind == MappedKind::Slide)
                seed = [kind](CDynaDatabase& db) {
                    const bool perf = kind == MappedKind::Perforation;
                    kvtest::Put(db, "KV_GENERIC_CATEGORY",
                                {{"UWI", kWell}, {"GROUP_ID", perf ? "SYSTEM_PERFORATION" : "SYSTEM_RESERVED"},
                                 {"FILL_ID", perf ? "P" : "S"}, {"TOP_DEPTH", 1.0}, {"BASE_DEPTH", 2.0}});
                };
            if (kind == MappedKind::Range || kind == MappedKind::Percent)
                seed = [kind](CDynaDatabase& db) {
                    db.execute(QStringLiteral("UPDATE KV_LOG_LAYER SET OBJ_TYPE = ?, PERCENT_ID = ? WHERE PRJ_ID = ?"),
                               {kind == MappedKind::Range ? 71.0 : 48.0, "K1", kLog});
                };
            return std::vector<ImportFile>{{"one line", Write(dir, "mapped.txt", MappedLine(kind, ids)), group, seed}};
        };
    files["Core Data Import"] = [](QTemporaryDir& dir) {
        QStringList values;
        for (const CCorePlugImport::Field& f : CCorePlugImport::Fields())
            values << (f.text ? QStringLiteral("K1") : QStringLiteral("1"));
        // The import replaces plug group 1.
        auto seed = [](CDynaDatabase& db) {
            kvtest::Put(db, "KV_CORE_PLUG_DATA_GROUP", {{"UWI", kWell}, {"GROUP_ID", "1"}});
            kvtest::Put(db, "KV_CORE_PLUG_DATA", {{"UWI", kWell}, {"GROUP_ID", "1"}, {"TOP_DEPTH", 1.0},
                                                  {"BASE_DEPTH", 2.0}, {"SAMPLE_NO", "S1"}, {"POR_MEAS", 12.0}});
        };
        return std::vector<ImportFile>{{"one plug", Write(dir, "plugs.txt", values.join(u',').toLatin1() + '\n'), {}, seed}};
    };
    files["Core Photo Import"] = [](QTemporaryDir& dir) {
        CCoreGraphicProfile one;
        one.records = {{0, 0, 10, 100}};
        EXPECT_TRUE(one.StoreFile(dir.filePath("one.cgp")));
        // Core ID, graphic, profile, top, sleeve length, scale.
        return std::vector<ImportFile>{
            {"one core", Write(dir, "photos.txt", "K1,k1.jpg,one.cgp,1,1,100\n"), "K1", {}}};
    };
    files["Import AGS Data"] = [](QTemporaryDir& dir) {
        QStringList fields(CAgsImport::kFieldCount);
        fields[0] = kWell;
        fields[1] = "AGS Well";
        return std::vector<ImportFile>{{"one well", Write(dir, "wells.txt", fields.join(u'\t').toUtf8() + '\n'), {}, [](CDynaDatabase& db) {
                 kvtest::Put(db, "KV_PROJECT", {{"ID", CAgsImport::kTemplate}, {"OBJ_TYPE", "vert"}});
             }}};
    };
    // The log's curve layer shows the seeded curve: its samples are replaced.
    files["ASCII Curve Import"] = [](QTemporaryDir& dir) {
        auto seed = [](CDynaDatabase& db) {
            db.execute(QStringLiteral("UPDATE KV_LOG_LAYER SET OBJ_TYPE = 1, KV_DIGITAL_CURVE_ID = ? WHERE PRJ_ID = ?"),
                       {"K1", kLog});
        };
        return std::vector<ImportFile>{{"one sample", Write(dir, "curve.txt", "1,5\n"), {}, seed}};
    };
    files["Survey Import (columns)"] = [](QTemporaryDir& dir) {
        return std::vector<ImportFile>{{"one station", Write(dir, "survey.txt", "1 5 5\n"), "K1", {}}};
    };
    files["Curve Import (columns)"] = [](QTemporaryDir& dir) {
        return std::vector<ImportFile>{{"one sample", Write(dir, "curve.txt", "1 5\n"), "K1", {}}};
    };
    // A LAS file of one curve named as the seeded one, in the well's units:
    // its samples are merged into the stored ones.
    const QByteArray las = "~Version\n VERS. 2.0 : v\n WRAP. NO : w\n"
                           "~Well\n STRT.F 1 : s\n STOP.F 2 : s\n STEP.F 1 : s\n NULL. -999.25 : n\n"
                           "~Curve\n DEPT.F : depth\n K1  .p1 : the curve\n~A\n1 5\n2 6\n";
    for (const char* name : {"LAS Import", "LAS Reader"})
        files[name] = [las](QTemporaryDir& dir) {
            return std::vector<ImportFile>{{"one curve", Write(dir, "curve.las", las), "K1", {}}};
        };
    files["Import Log / Well"] = [home](QTemporaryDir& dir) {
        return std::vector<ImportFile>{{"a plain file", Write(dir, "plain.exp", ExpFile(home, false)), {}, {}},
                                       {"an Update file", Write(dir, "update.exp", ExpFile(home, true)), {}, {}},
                                       {"a database backup", Write(dir, "backup.exp", ExpFile(home, false, true)), {}, {}}};
    };
    return files;
}

class ImportsThatReplace : public ::testing::Test {
protected:
    QTemporaryDir home;
    kvtest::ScopedUi ui;
    void SetUp() override {
        InstallImportDialogs();
        kv::transfer::InstallTransferImport();
    }
};

TEST_F(ImportsThatReplace, EveryImportNamesEveryStoredRowItWouldRemoveOrChangeAndNoKeepsThemAll) {
    const std::map<QString, FileMaker> files = Files(home.path());
    ASSERT_FALSE(ReplacingImports().empty());
    for (const ReplacingImport& import : ReplacingImports()) {
        const auto maker = files.find(import.name);
        if (maker == files.end()) {
            ADD_FAILURE() << import.name.toStdString() << ": no file for this import in the test";
            continue;
        }
        QTemporaryDir dir;
        for (const ImportFile& file : maker->second(dir)) {
            const std::string where = import.name.toStdString() + ", " + file.what.toStdString();
            TestDatabase tdb;
            kvtest::CreateProgramTables(tdb);
            CDynaDatabase& db = tdb.db();
            SeedEveryTable(db, home.path());
            if (file.seed)
                file.seed(db);
            const kvtest::TableSnapshot before = DumpEveryTable(db);
            for (const auto& [table, rows] : before)
                EXPECT_FALSE(rows.empty()) << where << ": no row of its own in " << table.toStdString();
            const ReplacingImportRequest request{.uwi = kWell, .log = kLog, .group = file.group, .file = file.path};

            // No: every table as it was. An import that asks nothing has
            // nothing to replace, and is done.
            ui->boxes.clear();
            ui->answers = {kv::IdNo, kv::IdNo, kv::IdNo};
            CColumnImportResult r = import.run(db, request);
            const auto asked = std::find_if(ui->boxes.begin(), ui->boxes.end(), [](const kvtest::ShownBox& b) {
                return b.caption == QLatin1String(kv::kReplaceStoredDataCaption);
            });
            const QString question = asked == ui->boxes.end() ? QString() : asked->text;
            if (!question.isEmpty()) {
                EXPECT_EQ(DumpEveryTable(db), before) << where;
                EXPECT_TRUE(r.keptStoredRows) << where;
                EXPECT_FALSE(r.ok) << where;
                // Yes: what went or changed is what the question named.
                ui->boxes.clear();
                ui->answers = {};
                r = import.run(db, request);
            }
            ASSERT_TRUE(r.ok) << where << ": " << r.message.toStdString();
            const int tablesTouched = kvtest::ExpectLossesNamed(before, DumpEveryTable(db), question, kLog, where);
            // Each file names a row the well holds.
            EXPECT_GT(tablesTouched, 0) << where;
        }
    }
}

// A colleague stores a row between the question and the Yes: the write that
// would now take it too is not made on the old answer; the new question names
// it, and No keeps both.
TEST(WriteAfterAsking, RowsStoredSinceTheQuestionAreAskedAboutBeforeTheyGo) {
    kvtest::ScopedUi ui;
    TestDatabase tdb;
    kvtest::CreateProgramTables(tdb);
    CDynaDatabase& db = tdb.db();
    const auto insert = [&](int id) {
        db.execute(QStringLiteral("INSERT INTO KV_WELL_CASING_STRING (UWI, ID, OBJ_TYPE, CASING_SIZE, LANDED_DEPTH) "
                                  "VALUES ('W1', ?, 'Production', 177.8, ?)"),
                   {id, 1000 + 10 * id});
    };
    insert(1);
    insert(2);
    const auto write = [&] {
        db.execute(QStringLiteral("DELETE FROM KV_WELL_CASING_STRING WHERE UWI = 'W1' AND ID >= 2"));
        return true;
    };
    const auto stored = [&] {
        return db.selectTexts(QStringLiteral("SELECT COUNT(*) FROM KV_WELL_CASING_STRING")).front().value(0).toInt();
    };
    for (const int last : {kv::IdNo, kv::IdYes}) {
        SCOPED_TRACE(last == kv::IdNo ? "No" : "Yes");
        ui->boxes.clear();
        ui->answers = {kv::IdYes, last};
        int shown = 0;
        ui->whileShown = [&](const auto&) {
            if (shown++ == 0)
                insert(3); // hers, while the first question is up
        };
        bool kept = false;
        const bool written = kv::WriteAfterAsking(db, {.wells = {"W1"}}, write, nullptr, &kept);
        ui->whileShown = {};
        ASSERT_EQ(ui->boxes.size(), 2u);
        EXPECT_NE(ui->boxes[0].text, ui->boxes[1].text);
        EXPECT_EQ(written, last == kv::IdYes);
        EXPECT_EQ(kept, last == kv::IdNo);
        EXPECT_EQ(stored(), last == kv::IdNo ? 3 : 1);
        if (last == kv::IdNo)
            db.execute(QStringLiteral("DELETE FROM KV_WELL_CASING_STRING WHERE ID = 3"));
    }
}

// What a write removed or changed, found by comparing the rows before and
// after it: texts compare by their characters (the tables' columns ignore
// case); the rows of another well than the one the write is meant for count
// as well.
#define DIPS_OF(uwi)                                                                                    \
    "INSERT INTO KV_DIP_METER (UWI, GROUP_ID, DEPTH, TYPE) VALUES ('" uwi "', 'G1', 1000, 'sand');"      \
    "INSERT INTO KV_DIP_METER (UWI, GROUP_ID, DEPTH, TYPE) VALUES ('" uwi "', 'G1', 1000, 'sand');"      \
    "INSERT INTO KV_DIP_METER (UWI, GROUP_ID, DEPTH, TYPE) VALUES ('" uwi "', 'G1', 1001, 'shale')"

TEST(StoredRowsReplaced, AWriteIsMeasuredRowByRowOnTheDatabase) {
    struct Case {
        const char* what;
        const char* write;
        long long removed, replaced; // removed, and removed or changed
    };
    const Case cases[] = {
        {"nothing changed", "UPDATE KV_FORMATION SET FORMATION = FORMATION", 0, 0},
        {"a text changed in case only, in both wells", "UPDATE KV_FORMATION SET FORMATION = 'SAND TOP' WHERE ID = 1", -1, 2},
        {"a row removed of each well", "DELETE FROM KV_FORMATION WHERE ID = 2", 2, 2},
        {"another well's rows changed", "UPDATE KV_FORMATION SET FORMATION = 'x' WHERE UWI = 'W2'", -1, 2},
        {"another well's row removed", "DELETE FROM KV_FORMATION WHERE UWI = 'W2' AND ID = 1", 1, 1},
        // Dips have no key: equal rows are counted, and a changed one is a removed one.
        {"dips written again as they were",
         "DELETE FROM KV_DIP_METER WHERE UWI = 'W1';" DIPS_OF("W1"), 0, 0},
        {"one of two equal dips removed",
         "DELETE FROM KV_DIP_METER WHERE UWI = 'W1' AND DEPTH = 1000;"
         "INSERT INTO KV_DIP_METER (UWI, GROUP_ID, DEPTH, TYPE) VALUES ('W1', 'G1', 1000, 'sand')", 1, 1},
        {"both equal dips of each well removed", "DELETE FROM KV_DIP_METER WHERE DEPTH = 1000", 4, 4},
        {"a dip's text changed in case only, in both wells", "UPDATE KV_DIP_METER SET TYPE = 'SHALE' WHERE DEPTH = 1001", 2, 2},
        {"another well's dip written again as it was",
         "DELETE FROM KV_DIP_METER WHERE UWI = 'W2' AND DEPTH = 1001;"
         "INSERT INTO KV_DIP_METER (UWI, GROUP_ID, DEPTH, TYPE) VALUES ('W2', 'G1', 1001, 'shale')", 0, 0},
        {"a dip added", "INSERT INTO KV_DIP_METER (UWI, GROUP_ID, DEPTH) VALUES ('W1', 'G1', 1002)", 0, 0},
    };
    for (const Case& c : cases) {
        TestDatabase tdb;
        kvtest::CreateProgramTables(tdb);
        CDynaDatabase& db = tdb.db();
        for (const char* uwi : {"W1", "W2"}) {
            db.execute("INSERT INTO KV_FORMATION (UWI, ID, FORMATION) VALUES (?, 1, 'Sand top')", {uwi});
            db.execute("INSERT INTO KV_FORMATION (UWI, ID, FORMATION) VALUES (?, 2, 'Shale')", {uwi});
        }
        for (const char* statement : {DIPS_OF("W1") ";" DIPS_OF("W2")})
            for (const QString& one : QString::fromLatin1(statement).split(u';'))
                db.execute(one);
        const QStringList write = QString::fromLatin1(c.write).split(u';');
        for (const char* scope : {"w1", "W1"}) { // the second trial finds the same: nothing was left behind
            kv::TrialEnd end = kv::TrialEnd::Stopped;
            const std::vector<kv::ReplacedRow> rows = kv::WriteUnlessItReplaces(
                db, {.wells = {QString::fromLatin1(scope)}},
                [&] {
                    for (const QString& one : write)
                        db.execute(one);
                    return true;
                },
                &end);
            const long long removed =
                std::count_if(rows.begin(), rows.end(), [](const kv::ReplacedRow& r) { return r.removed; });
            if (c.removed >= 0)
                EXPECT_EQ(removed, c.removed) << c.what;
            EXPECT_EQ((long long)rows.size(), c.replaced) << c.what;
            EXPECT_EQ(end, rows.empty() ? kv::TrialEnd::Committed : kv::TrialEnd::RolledBack) << c.what;
            if (rows.empty())
                break;
        }
    }
}

// Trials one after another on one connection each measure by their own
// scope: a row of the well the first was meant for counts in the second,
// and nothing a trial watched with records a write outside a trial.
TEST(StoredRowsReplaced, TrialsOnOneConnectionEachMeasureByTheirOwnScope) {
    TestDatabase tdb;
    kvtest::CreateProgramTables(tdb);
    CDynaDatabase& db = tdb.db();
    for (const char* uwi : {"W1", "W2"}) {
        db.execute("INSERT INTO KV_FORMATION (UWI, ID, FORMATION) VALUES (?, 1, 'Sand top')", {uwi});
        db.execute("INSERT INTO KV_FORMATION (UWI, ID, FORMATION) VALUES (?, 2, 'Shale')", {uwi});
    }
    const auto trial = [&](const char* well, const char* write, kv::TrialEnd* end) {
        return kv::WriteUnlessItReplaces(
            db, {.wells = {QString::fromLatin1(well)}},
            [&] {
                db.execute(QString::fromLatin1(write));
                return true;
            },
            end);
    };
    // The connection's own tables hold no row once a trial is over.
    const auto leftOver = [&] {
        long long rows = 0;
        if (db.engine() == kv::DbEngine::SQLite)
            for (const QStringList& t : db.selectTexts("SELECT name FROM sqlite_temp_master WHERE type = 'table'"))
                rows += db.selectTexts("SELECT COUNT(*) FROM temp." + kv::sqlName(t.value(0), db.engine()))
                            .front()
                            .value(0)
                            .toLongLong();
        return rows;
    };
    kv::TrialEnd end = kv::TrialEnd::Stopped;
    EXPECT_TRUE(trial("W1", "UPDATE KV_FORMATION SET FORMATION = FORMATION WHERE UWI = 'W1'", &end).empty());
    EXPECT_EQ(end, kv::TrialEnd::Committed);
    db.execute("UPDATE KV_FORMATION SET FORMATION = 'Coal' WHERE UWI = 'W2' AND ID = 2");
    db.execute("DELETE FROM KV_FORMATION WHERE UWI = 'W1' AND ID = 2");
    EXPECT_EQ(leftOver(), 0);
    std::vector<kv::ReplacedRow> rows = trial("W2", "UPDATE KV_FORMATION SET FORMATION = 'x' WHERE UWI = 'W1'", &end);
    EXPECT_EQ(end, kv::TrialEnd::RolledBack);
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].well, "W1");
    db.execute("INSERT INTO KV_FORMATION (UWI, ID, FORMATION) VALUES ('W1', 3, 'Chalk')");
    EXPECT_EQ(leftOver(), 0);
    rows = trial("W2", "DELETE FROM KV_FORMATION WHERE UWI = 'W2' AND ID = 2", &end);
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].well, "W2");
    EXPECT_TRUE(rows[0].removed);
    EXPECT_EQ(leftOver(), 0);
}

} // namespace
