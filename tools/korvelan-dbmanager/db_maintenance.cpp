/*
 * Checks, repairs and compacts the database behind a connection and reports what was done as lines
 * of text. Maintain chooses by engine: PostgreSQL goes to VacuumPostgres, an SQLite file is
 * checked and compacted as asked, and other engines are turned down. For SQLite the order is
 * check, copy, REINDEX, second check, VACUUM, and each changing step first asks for the copy. A
 * DbError thrown on the way becomes the last line of the result.
 */
#include "db_maintenance.h"

#include "common/dyna_database.h"
#include "platform/db_error.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>

namespace kv::dbmanager {

namespace {

bool IsPostgres(CDynaDatabase& db) { return db.engine() == kv::DbEngine::PostgreSQL; }

// The problems PRAGMA integrity_check lists; empty when it says "ok".
QStringList Damage(CDynaDatabase& db) {
    QStringList found;
    // An intact database gives the single row "ok". SQLite stops listing after 100 problems by
    // default, so the reported count can be lower than the real one.
    for (const QStringList& row : db.selectTexts(QStringLiteral("PRAGMA integrity_check")))
        if (row.value(0) != QLatin1String("ok"))
            found << row.value(0);
    return found;
}

// Names at most three problems: five of them read "a; b; c (and 2 more)". An empty list gives an
// empty text.
QString Summary(const QStringList& damage) {
    const QStringList first = damage.mid(0, 3);
    return first.join(QStringLiteral("; ")) +
           (damage.size() > first.size() ? QStringLiteral(" (and %1 more)").arg(damage.size() - first.size())
                                         : QString());
}

// The file as it is now, beside it, under a name no earlier copy has.
bool KeepCopy(CDynaDatabase& db, const QString& file, QString* copy, QString* error) {
    // Everything written so far into the file itself, so one file is the whole database.
    try {
        db.selectTexts(QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)"));
    } catch (const kv::DbError&) {
        // Not in WAL mode, or nothing to write back.
    }
    const QString stamp = QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss"));
    // The stamp is exact to the second, so a second copy within the same second gets "-2" at its
    // end, the next "-3".
    QString name = file + QStringLiteral(".before-repair-") + stamp;
    for (int n = 2; QFileInfo::exists(name); ++n)
        name = file + QStringLiteral(".before-repair-%1-%2").arg(stamp).arg(n);
    QFile source(file);
    // QFile::copy does not overwrite an existing file, so an earlier copy cannot be lost here.
    // `copy` is set only after success, which the caller relies on.
    if (!source.copy(name)) {
        *error = QStringLiteral("No copy of %1 could be made (%2), so nothing was changed.").arg(file, source.errorString());
        return false;
    }
    *copy = name;
    return true;
}

// A table name cannot be bound as a value, so it is quoted as an identifier with inner quotes
// doubled: a"b becomes "a""b". Quoting also keeps capitals, which PostgreSQL would otherwise fold
// to lower case.
QString QuotedName(const QString& name) {
    return u'"' + QString(name).replace(u'"', QStringLiteral("\"\"")) + u'"';
}

// PostgreSQL refuses VACUUM inside a transaction block, so the connection must have no transaction
// open.
Result VacuumPostgres(CDynaDatabase& db) {
    Result r;
    // The server skips, with no more than a warning, every table the login
    // may not vacuum: only those it may are vacuumed, and the rest are named
    // as skipped with who can do them.
    const auto tables = db.selectTexts(QStringLiteral(
        "SELECT t.tablename, t.tableowner, "
        "CASE WHEN u.rolsuper OR pg_has_role(current_user, t.tableowner, 'MEMBER') THEN 1 ELSE 0 END "
        "FROM pg_tables t JOIN pg_roles u ON u.rolname = current_user "
        "WHERE t.schemaname = current_schema() ORDER BY t.tablename"));
    int vacuumed = 0;
    QStringList owners;
    for (const QStringList& row : tables) {
        if (row.value(2) != QLatin1String("1")) {
            // Each owner is named once in the message, however many tables are theirs.
            if (!owners.contains(row.value(1)))
                owners << row.value(1);
            continue;
        }
        db.execute(QStringLiteral("VACUUM (ANALYZE) ") + QuotedName(row.value(0)));
        ++vacuumed;
    }
    // With 12 tables listed and 9 vacuumed, 3 were skipped. An empty schema gives 0 and counts as
    // done.
    const qsizetype skipped = tables.size() - vacuumed;
    if (skipped == 0) {
        r.lines << QStringLiteral("%1 table(s) vacuumed and analysed.").arg(vacuumed);
        r.ok = true;
        return r;
    }
    r.lines << QStringLiteral("%1 of %2 table(s) vacuumed and analysed; %3 skipped: only the owner of a table (%4) or "
                              "a superuser may vacuum it. Run the database manager as that user.")
                   .arg(vacuumed)
                   .arg(tables.size())
                   .arg(skipped)
                   .arg(owners.join(QStringLiteral(", ")));
    // `ok` is not set on this path, so a run that skipped tables is not marked as done.
    return r;
}

} // namespace

QString Describe(CDynaDatabase& db, const QString& dataSource) {
    if (IsPostgres(db))
        return QStringLiteral("the PostgreSQL database of data source %1").arg(dataSource);
    const QString file = db.embeddedFile();
    return file.isEmpty() ? QStringLiteral("the database of data source %1").arg(dataSource)
                          : QStringLiteral("the database file %1").arg(file);
}

// On PostgreSQL `check` and `compact` have no effect. On an SQLite file with both false nothing is
// touched and the result is ok without a line.
Result Maintain(CDynaDatabase& db, bool check, bool compact) {
    Result r;
    try {
        if (IsPostgres(db))
            return VacuumPostgres(db);
        if (db.engine() != kv::DbEngine::SQLite) {
            r.lines << QStringLiteral("The database manager works on the embedded database and on PostgreSQL only.");
            return r;
        }
        const QString file = db.embeddedFile();
        if (file.isEmpty()) {
            r.lines << QStringLiteral("The data source names no database file.");
            return r;
        }
        // The copy is made once, just before the first step that changes the
        // file: a check that finds nothing to mend leaves the folder alone.
        QString copy;
        // A filled `copy` means the copy exists. When a repair is followed by compacting, the
        // second call returns at once, and the copy still shows the state before REINDEX.
        auto keepCopy = [&] {
            if (!copy.isEmpty())
                return true;
            QString error;
            if (!KeepCopy(db, file, &copy, &error)) {
                r.lines << error;
                return false;
            }
            r.lines << QStringLiteral("A copy of the database as it was is kept in %1.").arg(copy);
            return true;
        };
        if (check) {
            const QStringList damage = Damage(db);
            if (damage.isEmpty()) {
                r.lines << QStringLiteral("Check: no damage found.");
            } else {
                r.lines << QStringLiteral("Check: %1 problem(s) found: %2").arg(damage.size()).arg(Summary(damage));
                if (!keepCopy())
                    return r;
                // REINDEX builds the indexes anew from the tables, so it mends damage in indexes
                // but not in the tables themselves. That is why the check runs again.
                db.execute(QStringLiteral("REINDEX"));
                const QStringList left = Damage(db);
                if (!left.isEmpty()) {
                    r.lines << QStringLiteral("Rebuilding the indexes did not mend it: %1. The copy %2 holds the "
                                              "database as it was; restore a backup.")
                                   .arg(Summary(left), copy);
                    // Leaves before the compact step, so VACUUM does not rewrite a database that
                    // is still damaged.
                    return r;
                }
                r.lines << QStringLiteral("Repaired: every index was rebuilt and the check now finds no damage.");
            }
        }
        if (compact) {
            // VACUUM rewrites the whole file, so a copy is wanted even when the check found
            // nothing or was not asked for.
            if (!keepCopy())
                return r;
            const qint64 before = QFileInfo(file).size();
            db.execute(QStringLiteral("VACUUM"));
            // Sizes are rounded up to whole KB: 1024 bytes give 1, 1025 give 2. The size is read
            // through a new QFileInfo because an existing one may keep the old value.
            r.lines << QStringLiteral("Compacted: %1 KB before, %2 KB now.")
                           .arg((before + 1023) / 1024)
                           .arg((QFileInfo(file).size() + 1023) / 1024);
        }
        r.ok = true;
    } catch (const kv::DbError& e) {
        // Lines gathered before the error stay, so the user still learns where a copy was put.
        r.lines << e.text();
        r.ok = false;
    }
    return r;
}

} // namespace kv::dbmanager
