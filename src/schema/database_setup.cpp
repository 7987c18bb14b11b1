/*
 * Creates or completes the program's tables in a database and words what a connected role or
 * database lacks. SetUpSharedDatabase connects, refuses other engines and missing rights, then
 * hands the connection to SetUpDatabase, which makes the changes in one transaction where it can
 * open one. The order inside is fixed: extension and schema ownership, the units check, tables,
 * the layer rename, template rows, units, and access rules last. The functions whose names start
 * with Missing change nothing in the database; they only query it or build text.
 */
#include "schema/database_setup.h"

#include "common/connect_errors.h"
#include "schema/schema_registry.h"
#include "schema/well_access_policies.h"

namespace {

bool hasCitext(CDynaDatabase& db) {
    return !db.selectTexts(QStringLiteral("SELECT 1 FROM pg_extension WHERE extname = 'citext'")).empty();
}

// Case-insensitive text columns need citext; a database owner may add it (it
// is a trusted extension), others need an administrator once.
void ensureCitext(CDynaDatabase& db) {
    // Looking first means that a role without the right to create extensions still passes when
    // citext is already there.
    if (hasCitext(db))
        return;
    try {
        db.execute(QStringLiteral("CREATE EXTENSION IF NOT EXISTS citext"));
    } catch (const kv::DbError& e) {
        // PostgreSQL refuses every further statement in a transaction after an error, so the
        // rollback has to come before the database name can be asked for. If that fails too, the
        // name stays empty and the message speaks of the data source instead. The error thrown at
        // the end keeps the state and codes of the first failure, not of the second.
        QString database;
        try {
            db.rollback();
            database = db.selectTexts(QStringLiteral("SELECT current_database()")).at(0).value(0);
        } catch (const kv::DbError&) {
        }
        throw kv::DbError(
            QStringLiteral("The role may not create the extension citext (%1). A database administrator must run, "
                           "connected to the database %2:\n    CREATE EXTENSION citext;\nthen run korvelan-setup again.")
                .arg(e.text().simplified(), database.isEmpty() ? QStringLiteral("of the data source") : database),
            e.state(), e.nativeCode(), e.returnCode());
    }
}

// The role that sets the database up owns its schema: the program takes the
// schema's owner for the owner of the access list. A fresh database's public
// schema belongs to pg_database_owner, which the database's owner may hand on.
void takeSchemaOwnership(CDynaDatabase& db) {
    // Columns of the one row: the quoted schema name, 1 when the role already owns the schema, 1
    // when it has the rights of the owner's role. No row comes back when current_schema() is null,
    // that is, when the search path names no usable schema.
    const auto rows = db.selectTexts(QStringLiteral(
        "SELECT quote_ident(n.nspname), "
        "CASE WHEN pg_get_userbyid(n.nspowner) = current_user THEN 1 ELSE 0 END, "
        "CASE WHEN pg_has_role(current_user, n.nspowner, 'USAGE') THEN 1 ELSE 0 END "
        "FROM pg_namespace n WHERE n.nspname = current_schema()"));
    // Only the pair 0 and 1 goes on to ALTER SCHEMA. A role that may not take the schema is no
    // error here; set-up continues with the owner unchanged.
    if (rows.empty() || rows.front().value(1) == QLatin1String("1") || rows.front().value(2) != QLatin1String("1"))
        return;
    // The name is the server's own, quoted by the server.
    db.execute(QStringLiteral("ALTER SCHEMA %1 OWNER TO CURRENT_USER").arg(rows.front().value(0)));
}

// Layer kind 81 draws the core that no photo section covers; earlier set-ups
// named it for lab curves. The templates' layer takes the kind's name, so the
// template rows added below do not bring it a second time.
void NameTheLostCoreLayerKind(CDynaDatabase& db) {
    // PostgreSQL folds unquoted names to lower case, hence the case-insensitive lookups. Both
    // updates also require the old name, so a layer or kind that a user has renamed keeps its
    // name, and a second run changes nothing.
    const QStringList tables = db.tableNames();
    const QString oldName = QStringLiteral("Core Analysis (Lab Curves)"), name = QStringLiteral("Core Analysis (Lost Core)");
    if (tables.contains(QStringLiteral("KV_LAYER_TYPE"), Qt::CaseInsensitive))
        db.execute(QStringLiteral("UPDATE KV_LAYER_TYPE SET NAME = ? WHERE ID = 81 AND NAME = ?"), {name, oldName});
    // A layer is skipped when its track already has one under the new name; renaming it as well
    // would leave two layers with the same project, configuration, track and ID.
    if (tables.contains(QStringLiteral("KV_LOG_LAYER"), Qt::CaseInsensitive))
        db.execute(QStringLiteral("UPDATE KV_LOG_LAYER SET ID = ? WHERE OBJ_TYPE = 81 AND ID = ? AND PRJ_ID IN "
                                  "('SYSTEM', 'SYSTEM (I)') AND NOT EXISTS (SELECT 1 FROM KV_LOG_LAYER L WHERE "
                                  "L.PRJ_ID = KV_LOG_LAYER.PRJ_ID AND L.LOG_CONFIG_ID = KV_LOG_LAYER.LOG_CONFIG_ID "
                                  "AND L.TRACK_ID = KV_LOG_LAYER.TRACK_ID AND L.ID = ?)"),
                   {name, oldName, name});
}

} // namespace

// " Metric " and "m" both give "M", while "feet" gives an empty string. SetUpDatabase reads an
// empty value as no choice, so a caller that wants to refuse a wrong word must test for it before
// passing the result on.
QString UnitsOption(const QString& value) {
    const QString v = value.trimmed().toLower();
    if (v == QLatin1String("metric") || v == QLatin1String("m"))
        return QStringLiteral("M");
    if (v == QLatin1String("imperial") || v == QLatin1String("i"))
        return QStringLiteral("I");
    return QString();
}

// 1 gives "1 template row added", 3 gives "3 template rows added". SetUpSharedDatabase relies on
// the empty text for zero to tell that there is nothing to report.
QString TemplateRowsAddedText(int rows) {
    if (rows <= 0)
        return {};
    return QStringLiteral("%1 template %2 added (system wells, template logs and layer types the "
                          "database lacked).")
        .arg(rows)
        .arg(rows == 1 ? QStringLiteral("row") : QStringLiteral("rows"));
}

QStringList SetUpDatabase(CDynaDatabase& db, const QDir& seedDir, const QString& units,
                          bool* accessRulesChanged, int* templateRowsAdded) {
    const bool pg = db.engine() == kv::DbEngine::PostgreSQL;
    // When the caller has already begun a transaction, none is opened here, and commit and
    // rollback on the normal paths stay with the caller.
    const bool tx = db.canTransact() && !db.inTransaction();
    if (tx)
        db.beginTransaction();
    try {
        // Both steps precede table creation because the case-insensitive text columns need citext
        // to exist.
        if (pg) {
            ensureCitext(db);
            takeSchemaOwnership(db);
        }
        // Units asked of a database that keeps others: refused before
        // anything changes, never converted.
        if (!units.isEmpty() && db.tableExists(QStringLiteral("KV_SYSTEM_SETUP"))) {
            // On a new database the table is not there yet, so this check is skipped. The first
            // row decides, trimmed and in upper case, so a stored "m " agrees with "M".
            const auto kept =
                db.selectTexts(QStringLiteral("SELECT MEASURE_UNITS FROM KV_SYSTEM_SETUP"));
            const QString stored =
                kept.empty() ? QString() : kept.front().value(0).trimmed().toUpper();
            // An empty stored value is no conflict, but it is not filled in either: the update
            // further down runs only when KV_SYSTEM_SETUP has just been created.
            if (!stored.isEmpty() && stored != units.trimmed().toUpper()) {
                // Any letter other than "I" is worded as metric.
                auto words = [](const QString& u) {
                    return u == QLatin1String("I") ? QStringLiteral("imperial")
                                                   : QStringLiteral("metric");
                };
                // Thrown inside the try block on purpose: citext and the schema's owner may
                // already have changed above, and the handler's rollback undoes them when the
                // transaction was opened here.
                throw UnitsOfExistingDatabase(
                    QStringLiteral("The database keeps its depths in %1 units; --units %2 chooses "
                                   "the units of a new database only, and an existing database "
                                   "is never converted. The database was left as it was.")
                        .arg(words(stored), words(units.trimmed().toUpper())),
                    QStringLiteral("HY000"));
            }
        }
        // The names returned also decide whether the units are written: only a KV_SYSTEM_SETUP
        // created in this run takes them, so a later run cannot change the units of existing
        // depths. The value is stored as given, so callers pass the letter itself.
        const QStringList created = CreateMissingTables(db, seedDir);
        NameTheLostCoreLayerKind(db);
        const int templateRows = AddMissingTemplateRows(db, seedDir);
        if (templateRowsAdded)
            *templateRowsAdded = templateRows;
        // The installation's units are chosen once, with its first set-up.
        if (!units.isEmpty() && created.contains(QStringLiteral("KV_SYSTEM_SETUP"), Qt::CaseInsensitive))
            db.execute(QStringLiteral("UPDATE KV_SYSTEM_SETUP SET MEASURE_UNITS = ?"), {units});
        // The server holds the access list on every table of a well, the new ones too.
        const bool rules = pg && InstallWellAccessPolicies(db);
        // On SQLite the policies are not installed and this is false. Both out values are written
        // before the commit, so they count only when the function returns normally.
        if (accessRulesChanged)
            *accessRulesChanged = rules;
        if (tx)
            db.commit();
        return created;
    } catch (...) {
        // ensureCitext may already have rolled back, so the open transaction is checked again
        // before another rollback.
        if (tx && db.inTransaction())
            db.rollback();
        // Rethrows the same object, so a caller can still catch UnitsOfExistingDatabase apart from
        // other database errors.
        throw;
    }
}

QStringList SetUpSharedDatabase(const QString& dsn, const QString& user, const QString& password,
                                const QDir& seedDir, const QString& units) {
    CDynaDatabase db;
    try {
        db.Open(dsn, user, password);
    } catch (const kv::DbError& e) {
        // The password goes to ConnectFailureText, not into the message arguments. State and codes
        // are carried over so that callers can still tell the failures apart.
        throw kv::DbError(QStringLiteral("Cannot connect to the data source %1: %2")
                              .arg(dsn, ConnectFailureText(e, password)),
                          e.state(), e.nativeCode(), e.returnCode());
    }
    if (db.engine() != kv::DbEngine::PostgreSQL)
        throw kv::DbError(QStringLiteral("The data source %1 is not a PostgreSQL database (its driver says %2); "
                                         "korvelan-setup --dsn sets up shared PostgreSQL databases.")
                              .arg(dsn, db.dbmsName()),
                          QStringLiteral("HY000"));
    // Tables that are there but out of the role's reach are a missing right,
    // which setting up cannot mend.
    const QString rights = MissingRightsMessage(db, user);
    // Any text stops the set-up, so a role that can read the tables but not change them is refused
    // here too. 42501 is PostgreSQL's state for insufficient privilege.
    if (!rights.isEmpty())
        throw kv::DbError(rights, QStringLiteral("42501"));
    // Must be counted before the set-up: zero is what later separates a first set-up, reported by
    // the number of tables, from an addition, reported by their names.
    const qsizetype before = db.tableNames().size();
    bool rules = false;
    int templateRows = 0;
    const QStringList created = SetUpDatabase(db, seedDir, units, &rules, &templateRows);
    // Asked while the connection is still open; the report lines below are built after it is
    // closed.
    const QString where = QStringLiteral("%1 (%2)").arg(
        dsn, db.selectTexts(QStringLiteral("SELECT current_database() || '.' || current_schema()")).at(0).value(0));
    db.close();
    const QString held = QStringLiteral("The server now holds the access list to wells on every table of a well "
                                        "(for every program and SQL tool).");
    const QString rows = TemplateRowsAddedText(templateRows);
    if (created.isEmpty() && !rules && rows.isEmpty())
        return {QStringLiteral("Database %1 is up to date.").arg(where)};
    // With no table created, three template rows and unchanged rules, the report has two lines:
    // the tables were up to date, and "3 template rows added". The line on the access list follows
    // only when the rules changed.
    QStringList report;
    if (created.isEmpty())
        report << QStringLiteral("Database %1: its tables were up to date.").arg(where);
    else if (before == 0)
        report << QStringLiteral("Database %1 set up with %2 tables.").arg(where).arg(created.size());
    else
        report << QStringLiteral("Database %1: added %2.").arg(where, created.join(QStringLiteral(", ")));
    if (!rows.isEmpty())
        report << rows;
    if (rules)
        report << held;
    return report;
}

// Takes the table names from the registered classes themselves, so a newly registered class is
// checked without a list to maintain here. A table described by several classes is named once.
QStringList MissingProgramTables(CDynaDatabase& db) {
    const QStringList existing = db.tableNames();
    QStringList missing;
    for (const CTableClassEntry& entry : AllTableClasses()) {
        const QString name = entry.create(&db)->DescribeTable().name;
        if (!existing.contains(name, Qt::CaseInsensitive) && !missing.contains(name, Qt::CaseInsensitive))
            missing << name;
    }
    return missing;
}

QString MissingTablesMessage(const QString& dataSource, const QStringList& missing, bool postgres,
                             const QString& userId) {
    // With seven missing tables the text lists five and adds " and 2 more"; with exactly five
    // nothing is added. The full count still appears in the message.
    const int shown = 5;
    QString tables = missing.mid(0, shown).join(QStringLiteral(", "));
    if (missing.size() > shown)
        tables += QStringLiteral(" and %1 more").arg(missing.size() - shown);
    const QString command = postgres ? QStringLiteral("korvelan-setup --dsn %1 --user %2").arg(dataSource, userId)
                                     : QStringLiteral("korvelan-setup");
    return QStringLiteral("The database of the data source %1 is not set up for Korvelan: it lacks %2 of the "
                          "program's tables (%3).\n\nRun %4 (it adds only what is missing), then connect again.")
        .arg(dataSource)
        .arg(missing.size())
        .arg(tables, command);
}

// Checks from the widest right to the narrowest and reports the first that is missing: use of the
// schema, reading, then writing. Only the last case sets readOnly, so callers need both the text
// and the flag to tell a blocked role from one that can still look at logs.
QString MissingRightsMessage(CDynaDatabase& db, const QString& userId, bool* readOnly) {
    // Cleared before the first return, so the flag never keeps a value from an earlier call.
    if (readOnly)
        *readOnly = false;
    if (db.engine() != kv::DbEngine::PostgreSQL)
        return {};
    // The schema the program's tables are looked for in: the first of the
    // search path that exists, also when the role may not use it (the
    // server's own current_schema() passes over such a schema).
    QString schema;
    const QString user = db.selectTexts(QStringLiteral("SELECT current_user")).at(0).value(0);
    // For a search path of "$user", public and the role ann, the schema ann is tried first and
    // public next. Quoted entries lose their quotes and keep their case; others are lowered, as
    // the server does with unquoted names.
    for (QString name : db.selectTexts(QStringLiteral("SELECT current_setting('search_path')")).at(0).value(0).split(
             QLatin1Char(','))) {
        name = name.trimmed();
        if (name.startsWith(QLatin1Char('"')) && name.endsWith(QLatin1Char('"')) && name.size() >= 2)
            name = name.mid(1, name.size() - 2);
        else
            name = name.toLower();
        if (name == QLatin1String("$user"))
            name = user;
        // The catalog lists schemas whether or not the role may use them, which is why it is asked
        // here.
        if (!db.selectTexts(QStringLiteral("SELECT 1 FROM pg_namespace WHERE nspname = ?"), {name}).empty()) {
            schema = name;
            break;
        }
    }
    if (schema.isEmpty())
        return {};
    // The access list is the owner's: a team's users may read it but not change
    // it, so its write rights are no missing right.
    const auto rows = db.selectTexts(QStringLiteral(
        "SELECT n.nspname, pg_get_userbyid(n.nspowner), "
        "CASE WHEN has_schema_privilege(n.oid, 'USAGE') THEN 1 ELSE 0 END, "
        "(SELECT count(*) FROM pg_class c WHERE c.relnamespace = n.oid AND c.relkind IN ('r', 'p') "
        "AND c.relname LIKE 'kv\\_%'), "
        "(SELECT count(*) FROM pg_class c WHERE c.relnamespace = n.oid AND c.relkind IN ('r', 'p') "
        "AND c.relname LIKE 'kv\\_%' AND NOT has_table_privilege(c.oid, 'SELECT')), "
        "(SELECT count(*) FROM pg_class c WHERE c.relnamespace = n.oid AND c.relkind IN ('r', 'p') "
        "AND c.relname LIKE 'kv\\_%' AND c.relname <> 'kv_access_control_list' "
        "AND NOT (has_table_privilege(c.oid, 'INSERT') AND "
        "has_table_privilege(c.oid, 'UPDATE') AND has_table_privilege(c.oid, 'DELETE'))) "
        "FROM pg_namespace n WHERE n.nspname = ?"),
        {schema});
    // Guards the fixed indexes below: 0 schema, 1 owner, 2 USAGE flag, 3 tables, 4 unreadable, 5
    // unwritable. A table counts as unwritable when any one of the three write rights is missing;
    // they are tested one by one because has_table_privilege with a list is satisfied by a single
    // match. The escaped underscore in the LIKE pattern matches only a real underscore.
    if (rows.empty() || rows.front().size() < 6)
        return {};
    const QStringList& r = rows.front();
    const QString owner = r[1].toUpper();
    const int tables = r[3].toInt(), unreadable = r[4].toInt(), unwritable = r[5].toInt();
    // No program tables means that set-up is needed, not rights; MissingProgramTables covers that
    // case.
    if (tables == 0)
        return {};
    const QString whoGives = QStringLiteral(
        "The owner of the database (%1) or an administrator gives the rights, by making you a member of the "
        "team's users group (README, \"A shared PostgreSQL database\", step 5). korvelan-setup cannot help: the "
        "tables are there.")
                            .arg(owner);
    const QString who = userId.isEmpty() ? user.toUpper() : userId.toUpper();
    // Tested before the table counts, because without USAGE the tables cannot be reached even by a
    // role that holds rights on them.
    if (r[2] != QLatin1String("1"))
        return QStringLiteral("You (%1) may not use the schema %2, which holds the program's %3 tables: the right "
                              "USAGE on the schema is missing, and so are the rights on its tables.\n\n")
                   .arg(who, schema)
                   .arg(tables) +
               whoGives;
    if (unreadable > 0)
        return QStringLiteral("You (%1) may not read %2 of the program's %3 tables in the schema %4: the right "
                              "SELECT on them is missing.\n\n")
                   .arg(who)
                   .arg(unreadable)
                   .arg(tables)
                   .arg(schema) +
               whoGives;
    // For example, 40 tables with 0 unreadable and 3 unwritable arrive here: a message is returned
    // and readOnly is set, while a single unreadable table would have returned above with the flag
    // still false.
    if (unwritable > 0) {
        if (readOnly)
            *readOnly = true;
        return QStringLiteral("You (%1) may read the program's tables but not change %2 of them: the rights "
                              "INSERT, UPDATE and DELETE are missing. You can look at logs; what you save is "
                              "refused.\n\n")
                   .arg(who)
                   .arg(unwritable) +
               whoGives;
    }
    return {};
}
