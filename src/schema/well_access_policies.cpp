#include "schema/well_access_policies.h"

#include "common/db_transaction.h"
#include "common/well_read_door.h"
#include "platform/db_error.h"
#include "platform/sql_text.h"
#include "schema/access_sets.h"
#include "schema/schema_registry.h"
#include "schema/uwi_tables.h"
#include "schema/well_sets.h"

#include <QCryptographicHash>

#include <map>

namespace {

const QString& AclTable() {
    static const QString table = CAccessCtlListSet(nullptr).DescribeTable().name;
    return table;
}

const QString& WellTable() {
    static const QString table = CWellSet(nullptr).DescribeTable().name;
    return table;
}

bool IsWellKey(const QString& column) {
    return column.compare(QLatin1String("UWI"), Qt::CaseInsensitive) == 0 ||
           column.compare(QLatin1String("WB_UWI"), Qt::CaseInsensitive) == 0;
}

QString Name(const QString& name) { return kv::sqlName(name, kv::DbEngine::PostgreSQL).toLower(); }

// The system wells, as SQL literals.
QString SystemWellList() {
    QStringList out;
    for (const QString& uwi : kv::SystemWells())
        out << kv::sqlQuote(uwi);
    return out.join(QStringLiteral(", "));
}

// Whether the connected login may change the rows of the well `uwi` (SQL
// expressions): the owner's members every well; others no system well, and
// the wells granted to them or PUBLIC, and a well not stored yet or stored
// by their own transaction (they are creating it). `cached` makes the list
// a subquery, which the server runs once per statement.
QString WellWrite(const QString& uwi, bool cached) {
    const QString list = cached ? QStringLiteral("coalesce((SELECT kv_acl_writable()), '{}')")
                                : QStringLiteral("kv_acl_writable()");
    return QStringLiteral("(%1 IS NULL OR %1 = '' OR %1 = ANY (%2) OR (%1 NOT IN (%3) AND kv_well_is_new(%1)))")
        .arg(uwi, list, SystemWellList());
}

// Whether the connected login may read the rows of the well `uwi`: one
// lookup in the list of the wells it may read, made once per statement, so
// that the server finds the rows by the table's index (the program's text
// columns compare by an operator the server may not put before a policy).
// The well table adds a well the login is making: an UPDATE's new row must
// be readable (a UWI change).
QString WellRead(const QString& uwi, bool wellTable = false) {
    return QStringLiteral("(%1 IS NULL OR %1 = ANY (coalesce((SELECT kv_acl_readable()), '{}'))%2)")
        .arg(uwi, wellTable ? QStringLiteral(" OR kv_well_is_new(%1)").arg(uwi) : QString());
}

struct Install {
    QStringList functions; // the helpers: their text holds the schema's name
    QStringList policies;  // the index and the tables' policies
};

// The type the server gives a column, for the helpers' arguments.
QString ColumnType(CDynaDatabase& db, const QString& table, const QString& column) {
    const auto rows = db.selectTexts(QStringLiteral("SELECT format_type(a.atttypid, NULL) FROM pg_attribute a WHERE "
                                                    "a.attrelid = to_regclass(?) AND a.attname = ?"),
                                     {table.toLower(), column.toLower()});
    if (rows.empty() || rows.front().value(0).isEmpty())
        throw kv::DbError(QStringLiteral("The column %1 of the table %2 is missing.").arg(column, table),
                          QStringLiteral("42703"));
    return rows.front().value(0);
}

Install MakeInstall(CDynaDatabase& db, const QStringList& present) {
    Install out;
    const LogKeyedTables& logs = RegisteredLogTables();
    const auto where = db.selectTexts(QStringLiteral(
        "SELECT quote_ident(current_schema()), (SELECT quote_ident(n.nspname) FROM pg_extension e JOIN pg_namespace n "
        "ON n.oid = e.extnamespace WHERE e.extname = 'citext')"));
    if (where.empty() || where.front().value(0).isEmpty())
        throw kv::DbError(QStringLiteral("The connection has no schema to install the access rules in."),
                          QStringLiteral("3F000"));
    QString path = where.front().value(0);
    const QString ext = where.front().value(1);
    if (!ext.isEmpty() && ext != path)
        path += QStringLiteral(", ") + ext;
    path += QStringLiteral(", pg_temp");
    const QString acl = Name(AclTable());
    const QString grantee = ColumnType(db, AclTable(), QStringLiteral("AC_GRANTEE_ID"));
    const QString object = ColumnType(db, AclTable(), QStringLiteral("AC_OBJECT_ID"));
    const QString uwi = ColumnType(db, WellTable(), QStringLiteral("UWI"));
    const QString logKey = ColumnType(db, logs.logTable, logs.logKey);
    // Each helper reads the list as its owner (the list's rows are not all
    // the caller's to read) with a fixed path, for the login that connected
    // (session_user: inside them current_user is the owner), and is STABLE:
    // a statement's subquery calls it once. They take no argument, which
    // keeps the policies' lists usable as index conditions.
    // (PL/pgSQL keeps each helper's plan for the session: every statement of
    // a login calls them.)
    const QString head = QStringLiteral("CREATE OR REPLACE FUNCTION %1 RETURNS %2 LANGUAGE plpgsql STABLE SECURITY "
                                        "DEFINER SET search_path = ") +
                         path + QStringLiteral(" AS $kv$ BEGIN RETURN (%3); END $kv$");
    out.functions << head.arg(QStringLiteral("kv_acl_owner()"), QStringLiteral("boolean"),
                              QStringLiteral("SELECT coalesce((SELECT pg_has_role(session_user, n.nspowner, 'MEMBER') FROM "
                                             "pg_namespace n WHERE n.nspname = current_schema()), false)"));
    out.functions << head.arg(QStringLiteral("kv_acl_every()"), QStringLiteral("boolean"),
                              QStringLiteral("SELECT kv_acl_owner() OR EXISTS (SELECT 1 FROM %1 WHERE "
                                             "ac_grantee_id = 'PUBLIC' AND ac_object_id = 'PUBLIC')")
                                  .arg(acl));
    out.functions << head.arg(QStringLiteral("kv_acl_wells()"), object + QStringLiteral(" ARRAY"),
                              QStringLiteral("SELECT coalesce(array_agg(DISTINCT ac_object_id), '{}') FROM %1 WHERE "
                                             "ac_grantee_id IN ('PUBLIC', upper(session_user::text)::%2)")
                                  .arg(acl, grantee));
    // Every well the login may read: the granted ones (all for the owner's
    // members and a grant of every well to PUBLIC, and always those the list
    // names, stored or not), the system wells, no well (''), and the wells
    // its transaction is making.
    const QString systemWells = QStringLiteral("CAST(string_to_array('|%1', '|') AS %2 ARRAY)")
                                    .arg(kv::SystemWells().join(u'|'), uwi);
    // A list of wells: every stored well (those `where` keeps) under the first
    // condition that holds, none otherwise, and then `more`.
    auto wells = [&](const std::vector<std::pair<QString, QString>>& cases, const QString& more) {
        QString sql = QStringLiteral("SELECT CASE");
        for (const auto& [when, where] : cases)
            sql += QStringLiteral(" WHEN %1 THEN (SELECT coalesce(array_agg(uwi), '{}') FROM %2%3)")
                       .arg(when, Name(WellTable()), where);
        return sql + QStringLiteral(" ELSE '{}' END || ") + more;
    };
    const QString granted = QStringLiteral("CAST(kv_acl_wells() AS %1 ARRAY)").arg(uwi);
    out.functions << head.arg(
        QStringLiteral("kv_acl_readable()"), uwi + QStringLiteral(" ARRAY"),
        wells({{QStringLiteral("kv_acl_every()"), QString()}},
              QStringLiteral("%1 || %2 || CASE WHEN pg_current_xact_id_if_assigned() IS NULL THEN '{}' ELSE (SELECT "
                             "coalesce(array_agg(w.uwi), '{}') FROM %3 w WHERE w.xmin::text::bigint >= "
                             "(pg_current_xact_id_if_assigned()::text::bigint & 4294967295) AND pg_xact_status((((pg_"
                             "current_xact_id_if_assigned()::text::bigint >> 32) << 32) | w.xmin::text::bigint)::text::"
                             "xid8) = 'in progress') END")
                  .arg(granted, systemWells, Name(WellTable()))));
    // Every well the login may change: all for the owner's members; else no
    // system well, and the granted ones (all with a grant of every well to PUBLIC).
    out.functions << head.arg(
        QStringLiteral("kv_acl_writable()"), uwi + QStringLiteral(" ARRAY"),
        wells({{QStringLiteral("kv_acl_owner()"), QString()},
               {QStringLiteral("kv_acl_every()"), QStringLiteral(" WHERE uwi <> ALL (%1)").arg(systemWells)}},
              QStringLiteral("(SELECT coalesce(array_agg(x), '{}') FROM unnest(%1) x WHERE x <> ALL (%2))")
                  .arg(granted, systemWells)));
    // Every log the login may read: the logs of those wells, and no log ('').
    out.functions << head.arg(
        QStringLiteral("kv_acl_logs()"), logKey + QStringLiteral(" ARRAY"),
        QStringLiteral("SELECT coalesce((SELECT array_agg(p.%1) FROM %2 p WHERE p.%3 IS NULL OR p.%3 = ANY "
                       "(coalesce((SELECT kv_acl_readable()), '{}'))), '{}') || CAST('' AS %4)")
            .arg(Name(logs.logKey), Name(logs.logTable), Name(logs.wellColumn), logKey));
    // A row of the well table that this transaction made is not yet anyone's:
    // visible to it and in progress, it is its own (also from a savepoint).
    out.functions << head.arg(
        QStringLiteral("kv_well_is_new(well %1)").arg(uwi), QStringLiteral("boolean"),
        QStringLiteral("SELECT NOT EXISTS (SELECT 1 FROM %1 w WHERE w.uwi = $1 AND pg_xact_status(((("
                       "pg_current_xact_id_if_assigned()::text::bigint >> 32) << 32) | w.xmin::text::bigint)::text::"
                       "xid8) IS DISTINCT FROM 'in progress')")
            .arg(Name(WellTable())));
    // A log's rows are its primary well's; rows of no stored log are nobody's.
    out.functions << head.arg(QStringLiteral("kv_log_writable(log %1)").arg(logKey),
                              QStringLiteral("boolean"),
                              QStringLiteral("SELECT coalesce((SELECT %1 FROM %2 p WHERE p.%3 = $1 LIMIT 1), true)")
                                  .arg(WellWrite(QStringLiteral("p.") + Name(logs.wellColumn), false),
                                       Name(logs.logTable), Name(logs.logKey)));
    // Counted every well's entries for any login: gone, a login counts the
    // entries it may read.
    out.functions << QStringLiteral("DROP FUNCTION IF EXISTS kv_acl_entries(%1)").arg(object);
    // What a log of a well the login may not read needs of the well to open
    // (empty, with a note): whether it is stored, and its storage units, as
    // the well's key (which refuses a second row) tells it anyway. Nothing
    // else of the row: it is the well's data.
    out.functions << QStringLiteral("DROP FUNCTION IF EXISTS kv_well_stored(%1)").arg(uwi);
    out.functions << QStringLiteral("CREATE OR REPLACE FUNCTION kv_well_units(well %1) RETURNS text LANGUAGE sql "
                                    "STABLE SECURITY DEFINER SET search_path = %2 AS $kv$ SELECT "
                                    "coalesce(storage_units::text, '') FROM %3 WHERE uwi = $1 LIMIT 1 $kv$")
                         .arg(uwi, path, Name(WellTable()));

    // A well's UWI names its rows in every table and its entries in the
    // list: only a login that may change the list changes it, and every row
    // naming the well follows in the same statement (parents first, so that
    // a child's key follows its parent's by its cascade or finds it moved).
    // Refused with the reason to anyone else, from any client (not as a
    // missing right: the program words those as a table right to ask for).
    {
        std::map<QString, QString> types; // "table.column" -> the server's type
        for (const QStringList& r : db.selectTexts(QStringLiteral(
                 "SELECT c.relname || '.' || a.attname, format_type(a.atttypid, NULL) FROM pg_attribute a JOIN "
                 "pg_class c ON c.oid = a.attrelid WHERE c.relnamespace = (SELECT oid FROM pg_namespace WHERE "
                 "nspname = current_schema()) AND c.relkind IN ('r', 'p') AND a.attnum > 0 AND NOT a.attisdropped "
                 "AND (a.attname IN ('uwi', 'wb_uwi') OR a.attname LIKE '%\\_uwi')")))
            types[r.value(0)] = r.value(1);
        QString moves;
        QStringList done;
        auto move = [&](const QString& table, const QString& column) {
            const QString t = Name(table), c = Name(column);
            const auto type = types.find(t + u'.' + c);
            if (t == Name(WellTable()) || type == types.end() || done.contains(t + u'.' + c))
                return;
            done << t + u'.' + c;
            moves += QStringLiteral(" UPDATE %1 SET %2 = CAST(NEW.uwi AS %3) WHERE %2 = CAST(OLD.uwi AS %3);")
                         .arg(t, c, type->second);
        };
        for (const UwiColumn& k : UwiKeyedTables())
            move(k.table, k.column);
        for (const UwiColumn& r : UwiReferenceColumns())
            move(r.table, r.column);
        // Entries left under the new UWI were for no stored well (the key
        // refuses a stored one): they do not open the renamed well to anybody.
        moves += QStringLiteral(" DELETE FROM %1 WHERE ac_object_id = CAST(NEW.uwi AS %2); UPDATE %1 SET "
                                "ac_object_id = CAST(NEW.uwi AS %2) WHERE ac_object_id = CAST(OLD.uwi AS %2);")
                     .arg(acl, object);
        out.functions << QStringLiteral(
                             "CREATE OR REPLACE FUNCTION kv_well_uwi_moved() RETURNS trigger LANGUAGE plpgsql "
                             "SECURITY DEFINER SET search_path = %1 AS $kv$ BEGIN IF NOT kv_acl_owner() THEN RAISE "
                             "EXCEPTION USING MESSAGE = format('%2', OLD.uwi, (SELECT "
                             "n.nspowner::regrole::text FROM pg_namespace n WHERE n.nspname = current_schema())); "
                             "END IF;%3 RETURN NULL; END $kv$")
                             .arg(path, kv::UwiChangeRefusalText(QStringLiteral("%s"), QStringLiteral("%s"))
                                            .replace(u'\'', QStringLiteral("''")),
                                  moves);
        out.policies << QStringLiteral("DROP TRIGGER IF EXISTS kv_well_uwi ON %1").arg(Name(WellTable()));
        out.policies << QStringLiteral("CREATE TRIGGER kv_well_uwi AFTER UPDATE OF uwi ON %1 FOR EACH ROW WHEN "
                                       "(OLD.uwi::text IS DISTINCT FROM NEW.uwi::text) EXECUTE FUNCTION "
                                       "kv_well_uwi_moved()")
                            .arg(Name(WellTable()));
    }

    // The lookups of the policies: a login's entries and one well's.
    out.policies << QStringLiteral("CREATE INDEX IF NOT EXISTS kv_acl_grantee ON %1 (ac_grantee_id, ac_object_id)")
                        .arg(acl);
    out.policies << QStringLiteral("CREATE INDEX IF NOT EXISTS kv_acl_object ON %1 (ac_object_id)").arg(acl);
    auto policies = [&](const QString& table, const QString& read, const QString& write) {
        const QString t = Name(table);
        out.policies << QStringLiteral("ALTER TABLE %1 ENABLE ROW LEVEL SECURITY").arg(t);
        for (const char* p : {"kv_well_read", "kv_well_insert", "kv_well_update", "kv_well_delete"})
            out.policies << QStringLiteral("DROP POLICY IF EXISTS %1 ON %2").arg(QLatin1String(p), t);
        out.policies << QStringLiteral("CREATE POLICY kv_well_read ON %1 FOR SELECT USING %2").arg(t, read);
        out.policies << QStringLiteral("CREATE POLICY kv_well_insert ON %1 FOR INSERT WITH CHECK %2").arg(t, write);
        out.policies << QStringLiteral("CREATE POLICY kv_well_update ON %1 FOR UPDATE USING %2 WITH CHECK %2")
                            .arg(t, write);
        out.policies << QStringLiteral("CREATE POLICY kv_well_delete ON %1 FOR DELETE USING %2").arg(t, write);
    };
    for (const WellAccessTable& w : WellAccessTables()) {
        if (!present.contains(w.table, Qt::CaseInsensitive))
            continue;
        const QString column = Name(w.table) + u'.' + Name(w.column);
        if (w.byLog)
            policies(w.table,
                     w.layout ? QStringLiteral("(true)")
                              : QStringLiteral("(%1 IS NULL OR %1 = ANY (coalesce((SELECT kv_acl_logs()), '{}')))")
                                    .arg(column),
                     QStringLiteral("(%1 IS NULL OR %1 = '' OR (SELECT kv_acl_owner()) OR "
                                    "kv_log_writable(%1))")
                         .arg(column));
        else
            policies(w.table,
                     w.layout ? QStringLiteral("(true)")
                              : WellRead(column, w.table.compare(WellTable(), Qt::CaseInsensitive) == 0),
                     WellWrite(column, true));
    }
    // The list itself: a login reads its own entries and those of the wells
    // it may read (its login's, as the helpers read it); only the owner's
    // members change it.
    policies(AclTable(),
             QStringLiteral("(ac_grantee_id IN ('PUBLIC', upper(session_user::text)::%1) OR %2)")
                 .arg(grantee, WellRead(QStringLiteral("ac_object_id"))),
             QStringLiteral("((SELECT kv_acl_owner()))"));
    return out;
}

QString Stamp(const QStringList& statements) {
    QCryptographicHash hash(QCryptographicHash::Sha1);
    for (const QString& s : statements)
        hash.addData(s.toUtf8());
    return QStringLiteral("korvelan well access ") + QString::fromLatin1(hash.result().toHex().left(20));
}

// The stamps the last install left on two of its helpers.
QString StoredStamp(CDynaDatabase& db, const QString& function) {
    const auto rows = db.selectTexts(
        QStringLiteral("SELECT obj_description(to_regprocedure(?), 'pg_proc')"), {function});
    return rows.empty() ? QString() : rows.front().value(0);
}

} // namespace

const std::vector<WellAccessTable>& WellAccessTables() {
    static const std::vector<WellAccessTable> tables = [] {
        std::vector<WellAccessTable> out;
        const LogKeyedTables& logs = RegisteredLogTables();
        QStringList seen;
        for (const CTableClassEntry& entry : AllTableClasses()) {
            const kv::TableDesc desc = entry.create(nullptr)->DescribeTable();
            if (seen.contains(desc.name, Qt::CaseInsensitive) ||
                desc.name.compare(AclTable(), Qt::CaseInsensitive) == 0)
                continue;
            seen << desc.name;
            WellAccessTable t{desc.name, {}, false};
            // A layout row names the well its data comes from, but it is its log's.
            for (const QString& column : logs.logColumnsOf(desc.name))
                if (desc.primaryKey.contains(column, Qt::CaseInsensitive)) {
                    t.column = column;
                    t.byLog = true;
                    t.layout = true;
                    break;
                }
            if (t.column.isEmpty())
                for (const kv::ColumnDesc& c : desc.columns)
                    if (IsWellKey(c.name)) {
                        t.column = c.name;
                        break;
                    }
            if (t.column.isEmpty() && logs.isLogTable(desc.name)) {
                t.column = logs.wellColumn;
                t.layout = true;
            }
            if (t.column.isEmpty()) {
                const QStringList byLog = logs.logColumnsOf(desc.name);
                if (!byLog.isEmpty()) {
                    t.column = byLog.front();
                    t.byLog = true;
                }
            }
            if (!t.column.isEmpty())
                out.push_back(t);
        }
        return out;
    }();
    return tables;
}

bool InstallWellAccessPolicies(CDynaDatabase& db) {
    if (db.engine() != kv::DbEngine::PostgreSQL)
        return false;
    const QStringList present = db.tableNames();
    const LogKeyedTables& logs = RegisteredLogTables();
    if (!present.contains(AclTable(), Qt::CaseInsensitive) || !present.contains(WellTable(), Qt::CaseInsensitive) ||
        !present.contains(logs.logTable, Qt::CaseInsensitive))
        return false;
    const Install install = MakeInstall(db, present);
    const QString functions = Stamp(install.functions), policies = Stamp(install.policies);
    const QString ownerFn = QStringLiteral("kv_acl_owner()"), everyFn = QStringLiteral("kv_acl_every()");
    const bool functionsCurrent = StoredStamp(db, ownerFn) == functions;
    const bool policiesCurrent = StoredStamp(db, everyFn) == policies;
    if (functionsCurrent && policiesCurrent)
        return false;
    // One transaction: a login never meets half the rules; an error is the caller's.
    if (auto error = kv::RunInTransaction(db, [&] {
            if (!functionsCurrent)
                for (const QString& sql : install.functions)
                    db.execute(sql);
            if (!policiesCurrent)
                for (const QString& sql : install.policies)
                    db.execute(sql);
            db.execute(QStringLiteral("COMMENT ON FUNCTION %1 IS %2").arg(ownerFn, kv::sqlQuote(functions)));
            db.execute(QStringLiteral("COMMENT ON FUNCTION %1 IS %2").arg(everyFn, kv::sqlQuote(policies)));
        }))
        throw *error;
    return true;
}

namespace kv {

namespace {
// Whether the schema holds the policies' helper of that name.
bool HasHelper(CDynaDatabase& db, const QString& name) {
    if (db.engine() != DbEngine::PostgreSQL)
        return false;
    return !db.selectTexts(QStringLiteral("SELECT 1 FROM pg_proc p JOIN pg_namespace n ON n.oid = p.pronamespace "
                                          "WHERE p.proname = ? AND n.nspname = current_schema()"),
                           {name})
                .empty();
}
} // namespace

bool WellStored(CDynaDatabase& db, const QString& uwi) { return StoredWellUnits(db, uwi).has_value(); }

std::optional<QString> StoredWellUnits(CDynaDatabase& db, const QString& uwi) {
    auto rows = db.selectTexts(QStringLiteral("SELECT STORAGE_UNITS FROM ") + WellTable() +
                                   QStringLiteral(" WHERE UWI = ?"),
                               {uwi});
    if (!rows.empty())
        return rows.front().value(0);
    if (!HasHelper(db, QStringLiteral("kv_well_units")))
        return std::nullopt;
    rows = db.selectTexts(QStringLiteral("SELECT CASE WHEN u IS NULL THEN 0 ELSE 1 END, u FROM (SELECT "
                                         "kv_well_units(?) AS u) x"),
                          {uwi});
    if (rows.empty() || rows.front().value(0) != QLatin1String("1"))
        return std::nullopt;
    return rows.front().value(1);
}

long long AccessEntriesOfWell(CDynaDatabase& db, const QString& uwi) {
    const auto rows =
        db.selectTexts(QStringLiteral("SELECT COUNT(*) FROM ") + AclTable() + QStringLiteral(" WHERE AC_OBJECT_ID = ?"),
                       {uwi});
    return rows.empty() ? 0 : rows.front().value(0).toLongLong();
}

QString UwiChangeRefusalText(const QString& uwi, const QString& owner) {
    return QStringLiteral("The UWI of the well %1 was not changed: the access list names each well by its UWI, and "
                          "only the owner of the database schema (%2) may change the list. The owner can change the "
                          "UWI.")
        .arg(uwi, owner);
}

} // namespace kv
