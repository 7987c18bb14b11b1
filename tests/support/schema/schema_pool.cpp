#include "support/schema/schema_pool.h"

#include "schema/schema_registry.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <optional>
#include <unistd.h>

namespace kvtest::schema_pool {

namespace {

// What a schema holds beyond its rows: tables, columns, keys, indexes,
// grants, policies and triggers. A test that changed any of it (an upgrade
// test dropping a column, an access test granting a table) leaves a schema
// that is dropped, not parked.
const char* const kCatalogSql = R"(
SELECT md5(string_agg(x, '|' ORDER BY x)) FROM (
  SELECT 'r:' || c.relname || ':' || c.relkind::text || ':' || COALESCE(c.relacl::text, '') || ':'
         || c.relowner::regrole::text || ':' || c.relrowsecurity::text AS x
    FROM pg_class c WHERE c.relnamespace = (SELECT oid FROM pg_namespace WHERE nspname = ?)
  UNION ALL
  SELECT 'a:' || c.relname || '.' || a.attname || ':' || a.atttypid::text || ':' || a.attnotnull::text || ':'
         || a.atthasdef::text || ':' || COALESCE(a.attacl::text, '')
    FROM pg_attribute a JOIN pg_class c ON c.oid = a.attrelid
   WHERE c.relnamespace = (SELECT oid FROM pg_namespace WHERE nspname = ?) AND a.attnum > 0 AND NOT a.attisdropped
  UNION ALL
  SELECT 'k:' || conname || ':' || contype::text || ':' || COALESCE(array_to_string(conkey, ','), '') || ':'
         || confdeltype::text || confupdtype::text
    FROM pg_constraint WHERE connamespace = (SELECT oid FROM pg_namespace WHERE nspname = ?)
  UNION ALL
  SELECT 't:' || t.tgname FROM pg_trigger t JOIN pg_class c ON c.oid = t.tgrelid
   WHERE c.relnamespace = (SELECT oid FROM pg_namespace WHERE nspname = ?) AND NOT t.tgisinternal
  UNION ALL
  SELECT 'p:' || p.polname FROM pg_policy p JOIN pg_class c ON c.oid = p.polrelid
   WHERE c.relnamespace = (SELECT oid FROM pg_namespace WHERE nspname = ?)
  UNION ALL
  SELECT 'f:' || proname FROM pg_proc WHERE pronamespace = (SELECT oid FROM pg_namespace WHERE nspname = ?)
  UNION ALL
  SELECT 'n:' || COALESCE(nspacl::text, '') || ':' || nspowner::regrole::text
    FROM pg_namespace WHERE nspname = ?
) s)";

struct Schema {
    bool seeded = false;
    QString catalog;
    QStringList tables;                   // quoted names, in the order they were made (parents first)
    std::map<QString, QString> pristine;  // table -> rows and newest row version as parked
};

struct Pool {
    std::map<QString, Schema> live;                     // schema of a running test -> its record
    std::map<bool, std::pair<QString, Schema>> parked;  // seeded -> parked schema
    QString aux;                                        // helpers and the seed rows as made
    bool seedCopied = false;
    QStringList seededTables;                           // tables that hold seed rows, parents first
    std::map<QString, QString> columns;                 // program table -> its columns, lower case
};

Pool& pool() {
    static Pool p;
    return p;
}

QVariantList Times(const QString& value, int n) {
    QVariantList params;
    for (int i = 0; i < n; ++i)
        params << value;
    return params;
}

QString Catalog(CDynaDatabase& db, const QString& schema) {
    const auto rows = db.selectTexts(QString::fromLatin1(kCatalogSql), Times(schema, 7));
    return rows.empty() || rows[0].isEmpty() ? QString() : rows[0][0];
}

// The schema of this program's own helpers: the function that reads the
// tables' state, and a copy of the seed rows.
QString Aux(CDynaDatabase& db) {
    QString& aux = pool().aux;
    if (aux.isEmpty()) {
        const QString name = QStringLiteral("kvt_%1_aux").arg(getpid());
        db.execute(QStringLiteral("DROP SCHEMA IF EXISTS %1 CASCADE").arg(name));
        db.execute(QStringLiteral("CREATE SCHEMA %1").arg(name));
        // One statement planned per table: a UNION over a hundred tables costs
        // more to plan than the tables take to read.
        db.execute(QStringLiteral(
                       "CREATE FUNCTION %1.table_state(tables text) RETURNS TABLE(t text, s text) "
                       "LANGUAGE plpgsql AS $$ BEGIN "
                       "FOREACH t IN ARRAY string_to_array(tables, ',') LOOP "
                       "EXECUTE 'SELECT COUNT(*) || '':'' || COALESCE(MAX(xmin::text::bigint), 0) FROM ' || t "
                       "INTO s; RETURN NEXT; END LOOP; END $$")
                       .arg(name));
        aux = name;
    }
    return aux;
}

// Each table's row count and newest row version: any insert, update or
// delete since changes one of the two.
std::map<QString, QString> State(CDynaDatabase& db, const QStringList& tables) {
    std::map<QString, QString> state;
    if (tables.isEmpty()) // an empty text may reach the server as NULL
        return state;
    for (const QStringList& row : db.selectTexts(
             QStringLiteral("SELECT t, s FROM %1.table_state(?)").arg(Aux(db)), {tables.join(',')}))
        if (row.size() == 2)
            state[row[0]] = row[1];
    return state;
}

bool Empty(const QString& state) {
    return state.startsWith(QLatin1String("0:"));
}

// The tables of a schema, quoted, in the order they were made, each with its
// columns in order.
std::vector<std::pair<QString, QString>> Tables(CDynaDatabase& db, const QString& schema) {
    std::vector<std::pair<QString, QString>> out;
    for (const QStringList& row : db.selectTexts(
             QStringLiteral("SELECT c.relname, string_agg(lower(a.attname), ',' ORDER BY a.attnum) "
                            "FROM pg_class c JOIN pg_attribute a ON a.attrelid = c.oid "
                            "WHERE c.relnamespace = (SELECT oid FROM pg_namespace WHERE nspname = ?) "
                            "AND c.relkind = 'r' AND a.attnum > 0 AND NOT a.attisdropped "
                            "GROUP BY c.oid, c.relname ORDER BY c.oid"),
             {schema}))
        out.emplace_back('"' + QString(row.value(0)).replace('"', QStringLiteral("\"\"")) + '"', row.value(1));
    return out;
}

// The program's tables with their columns as the table classes describe them.
const std::map<QString, QString>& ProgramColumns(CDynaDatabase& db) {
    std::map<QString, QString>& columns = pool().columns;
    if (columns.empty()) {
        for (const CTableClassEntry& e : AllTableClasses()) {
            const kv::TableDesc desc = e.create(&db)->DescribeTable();
            QStringList names;
            for (const kv::ColumnDesc& c : desc.columns)
                names << c.name.toLower();
            names << QStringLiteral("kv_row_id");
            columns['"' + desc.name.toLower() + '"'] = names.join(',');
        }
    }
    return columns;
}

// True when every table is a program table with the program's columns.
bool AllProgramTables(CDynaDatabase& db, const std::vector<std::pair<QString, QString>>& tables) {
    const std::map<QString, QString>& columns = ProgramColumns(db);
    for (const auto& [table, cols] : tables) {
        auto it = columns.find(table.toLower());
        if (it == columns.end() || it->second != cols)
            return false;
    }
    return true;
}

bool ParkSchema(TestDatabase& tdb);

// Drops the parked schemas and the helpers when the test program ends.
class DropParked : public ::testing::Environment {
public:
    void TearDown() override {
        Pool& p = pool();
        QStringList names;
        for (const auto& [seeded, parked] : p.parked)
            names << parked.first;
        if (!p.aux.isEmpty())
            names << p.aux;
        if (names.isEmpty())
            return;
        try {
            CDynaDatabase db;
            db.Open(testDsn(), QString::fromLocal8Bit(std::getenv("KV_PG_USER")),
                    QString::fromLocal8Bit(std::getenv("KV_PG_PASSWORD")));
            for (const QString& n : names)
                db.execute(QStringLiteral("DROP SCHEMA IF EXISTS %1 CASCADE").arg(n));
            db.close();
        } catch (const kv::DbError&) {
            // A schema left behind costs nothing but room on a throw-away cluster.
        }
        p.parked.clear();
        p.aux.clear();
        p.seedCopied = false;
    }
};

[[maybe_unused]] ::testing::Environment* const dropParked = ::testing::AddGlobalTestEnvironment(new DropParked);

} // namespace

bool TakeParked(TestDatabase& tdb, bool seeded) {
    Pool& p = pool();
    auto it = p.parked.find(seeded);
    if (!tdb.isPostgres() || it == p.parked.end())
        return false;
    CDynaDatabase& db = tdb.db();
    const QString parkedName = it->second.first;
    const Schema& parked = it->second.second;
    try {
        // What the test made before asking: program tables only, and none that
        // the parked schema holds seed rows in.
        const auto existing = Tables(db, tdb.schema());
        if (!AllProgramTables(db, existing))
            return false;
        for (const auto& [table, cols] : existing)
            if (seeded && p.seededTables.contains(table, Qt::CaseInsensitive))
                return false;
        QStringList names;
        for (const auto& [table, cols] : existing)
            names << table;
        const std::map<QString, QString> rows = State(db, names);
        db.beginTransaction();
        try {
            // A lock held elsewhere on the test's tables makes it make its own.
            db.execute(QStringLiteral("SET LOCAL lock_timeout = '2s'"));
            for (const QString& t : names) {
                if (Empty(rows.at(t)))
                    continue;
                db.execute(QStringLiteral("INSERT INTO %1.%3 SELECT * FROM %2.%3").arg(parkedName, tdb.schema(), t));
                db.selectTexts(QStringLiteral("SELECT setval(pg_get_serial_sequence('%1.%2', 'kv_row_id'), "
                                              "(SELECT MAX(kv_row_id) FROM %1.%2))")
                                   .arg(parkedName, QString(t).replace('\'', QStringLiteral("''"))));
            }
            db.execute(QStringLiteral("DROP SCHEMA %1 CASCADE").arg(tdb.schema()));
            db.execute(QStringLiteral("ALTER SCHEMA %1 RENAME TO %2").arg(parkedName, tdb.schema()));
            db.commit();
        } catch (const kv::DbError&) {
            if (db.inTransaction())
                db.rollback();
            return false;
        }
        p.live[tdb.schema()] = parked;
        p.parked.erase(it);
        return true;
    } catch (const kv::DbError&) {
        return false;
    }
}

void MarkProgramTables(TestDatabase& tdb, bool seeded, const QStringList& created) {
    if (!tdb.isPostgres())
        return;
    Pool& p = pool();
    CDynaDatabase& db = tdb.db();
    try {
        const auto tables = Tables(db, tdb.schema());
        if (tables.size() != ProgramColumns(db).size() || !AllProgramTables(db, tables))
            return;
        // Seed rows are told apart only where every table was made just now.
        if (seeded && created.size() != qsizetype(tables.size()))
            return;
        Schema s;
        s.seeded = seeded;
        for (const auto& [table, cols] : tables)
            s.tables << table;
        s.catalog = Catalog(db, tdb.schema());
        s.pristine = State(db, s.tables);
        if (seeded && !p.seedCopied) {
            // The seed rows once per program, to put back what a test changed.
            const QString copy = Aux(db);
            for (const QString& t : s.tables)
                if (!Empty(s.pristine[t])) {
                    db.execute(QStringLiteral("CREATE TABLE %1.%2 AS SELECT * FROM %2").arg(copy, t));
                    p.seededTables << t;
                }
            p.seedCopied = true;
        }
        if (!seeded) {
            // Rows a test put in before asking for the tables go when it ends.
            for (auto& [table, state] : s.pristine)
                if (!Empty(state))
                    state = QStringLiteral("written");
        }
        p.live[tdb.schema()] = std::move(s);
        SetSchemaParkHook(&ParkSchema);
    } catch (const kv::DbError&) {
        // Not parked then: the test's schema is dropped as any other.
    }
}

namespace {

bool ParkSchema(TestDatabase& tdb) {
    Pool& p = pool();
    auto it = p.live.find(tdb.schema());
    if (!tdb.isPostgres() || it == p.live.end())
        return false;
    Schema s = std::move(it->second);
    p.live.erase(it);
    if (p.parked.count(s.seeded))
        return false;
    CDynaDatabase& db = tdb.db();
    try {
        if (Catalog(db, tdb.schema()) != s.catalog)
            return false;
        std::map<QString, QString> now = State(db, s.tables);
        QStringList changed;
        for (const QString& t : s.tables)
            if (now[t] != s.pristine[t])
                changed << t;
        if (!changed.isEmpty()) {
            db.beginTransaction();
            db.execute(QStringLiteral("SET LOCAL lock_timeout = '2s'"));
            // CASCADE empties the tables that refer to these too; the seed rows
            // of every emptied table are put back, parents first.
            db.execute(QStringLiteral("TRUNCATE %1 CASCADE").arg(changed.join(QStringLiteral(", "))));
            if (s.seeded) {
                now = State(db, p.seededTables);
                for (const QString& t : p.seededTables)
                    if (Empty(now[t]))
                        db.execute(QStringLiteral("INSERT INTO %2 SELECT * FROM %1.%2").arg(p.aux, t));
            }
            db.commit();
            s.pristine = State(db, s.tables);
        }
        const QString name = QStringLiteral("kvt_%1_park%2").arg(getpid()).arg(s.seeded ? 1 : 0);
        db.execute(QStringLiteral("ALTER SCHEMA %1 RENAME TO %2").arg(tdb.schema(), name));
        p.parked[s.seeded] = {name, std::move(s)};
        return true;
    } catch (const kv::DbError&) {
        if (db.inTransaction())
            db.rollback();
        return false;
    }
}

} // namespace

} // namespace kvtest::schema_pool
