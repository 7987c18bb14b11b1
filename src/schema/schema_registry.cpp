/*
 * Creates the database tables that are missing, fills them from tab-separated seed files and sets
 * up the embedded SQLite database with its ODBC data source. The table classes supply the
 * descriptions from which both the CREATE statements and the checks on seed columns are made. New
 * tables are first all created and then seeded, while a few template tables that already exist can
 * have just their missing rows added. The embedded set-up settles the data source before it opens
 * the database through it, and failures are thrown as database errors.
 */
#include "schema/schema_registry.h"

#include "schema/database_setup.h"

#include "platform/db_ddl.h"
#include "platform/odbc_installer.h"
#include "platform/sql_text.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QSet>
#include <QTextStream>

#include <cstdlib>

// Each call collects the entries afresh. Their order decides the order in which
// CreateMissingTables creates and seeds tables, so a new group has to come after the groups its
// tables refer to.
std::vector<CTableClassEntry> AllTableClasses() {
    // Parents before children: wells and projects first.
    std::vector<CTableClassEntry> all;
    for (auto list : {TableClassesFirst, TableClassesLayout, TableClassesLithology,
                      TableClassesSecond, TableClassesWellData})
        for (CTableClassEntry& e : list())
            all.push_back(std::move(e));
    return all;
}

namespace {

// Either character alone counts, so a lone carriage return is caught as well.
bool HasLineBreak(const QString& s) { return s.contains(u'\n') || s.contains(u'\r'); }

// One key column's value as it compares: numbers by value, texts without case.
QString seedKeyPart(const QString& value, kv::ColumnKind kind) {
    // Fifteen significant digits bring different spellings of one number to the same text: 100.5
    // and 100.50 both become 100.5, so a seed value matches what the database returns. A text that
    // doesn't parse is compared as it stands.
    if (kind == kv::ColumnKind::Number) {
        const auto v = kv::parseNumber(value);
        return v ? QString::number(*v, 'g', 15) : value;
    }
    return value.toLower();
}

// HY000 is the general ODBC error state. The noreturn mark tells the compiler that code after a
// call isn't reached, so callers can use an iterator right after checking it.
[[noreturn]] void fail(const QString& text) {
    throw kv::DbError(text, QStringLiteral("HY000"));
}

// Undoes the escapes that let a field hold tabs and line breaks. A backslash before any other
// character yields that character, so a doubled backslash gives one; a single backslash at the
// very end is kept. It has to run after the line has been split at tabs, or a decoded tab would
// split the field.
QString unescape(const QString& field) {
    if (!field.contains(QLatin1Char('\\')))
        return field;
    QString out;
    out.reserve(field.size());
    for (qsizetype i = 0; i < field.size(); ++i) {
        QChar c = field.at(i);
        if (c == QLatin1Char('\\') && i + 1 < field.size()) {
            // Stepping over the escaped character here keeps it from being read twice: a doubled
            // backslash followed by n gives a backslash and the letter n, not a line break.
            QChar n = field.at(++i);
            out += n == QLatin1Char('t') ? QChar(u'\t') : n == QLatin1Char('n') ? QChar(u'\n') : n;
        } else {
            out += c;
        }
    }
    return out;
}

} // namespace

// Inserts each row of the file without comparing it with the table, which suits a table that was
// just created.
int LoadSeedFile(CDynaDatabase& db, CExtRecordset& table, const QString& path) {
    return LoadSeedFile(db, table, path, false);
}

// Returns the number of rows inserted. With missingOnly, rows whose key is already stored are
// skipped and never updated, so changes made by users stay. It opens no transaction of its own:
// whether groups sent before a failure remain is up to the caller's transaction.
int LoadSeedFile(CDynaDatabase& db, CExtRecordset& table, const QString& path, bool missingOnly) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        fail(QStringLiteral("Cannot read the seed file %1.").arg(path));
    // Must stay alive and unchanged until the end, because the columns vector below holds pointers
    // into it.
    const kv::TableDesc desc = table.DescribeTable();
    const QStringList lines = QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'));
    if (lines.isEmpty() || lines.first().trimmed().isEmpty())
        return 0;
    // Header: column names, each one of the class's own (never taken as SQL).
    std::vector<const kv::ColumnDesc*> columns;
    QStringList names;
    for (const QString& raw : lines.first().split(QLatin1Char('\t'))) {
        // Trimming also removes the carriage return that a file with Windows line ends leaves on
        // the last column name.
        const QString name = raw.trimmed();
        auto it = std::find_if(desc.columns.begin(), desc.columns.end(), [&](const kv::ColumnDesc& c) {
            return c.name.compare(name, Qt::CaseInsensitive) == 0;
        });
        if (it == desc.columns.end())
            fail(QStringLiteral("%1: %2 is not a column of %3.").arg(path, name, desc.name));
        if (it->kind == kv::ColumnKind::LongBinary)
            fail(QStringLiteral("%1: long binary column %2 cannot be seeded.").arg(path, name));
        columns.push_back(&*it);
        // Uses the class's own spelling of the name and not the one from the file, quoted as the
        // engine needs it.
        names << kv::sqlName(it->name, db.engine());
    }
    // The keys already stored (text columns compare without regard to case,
    // as the database compares them), when only missing rows are wanted.
    std::vector<int> keyFields;
    QSet<QString> stored;
    if (missingOnly) {
        if (desc.primaryKey.isEmpty())
            fail(QStringLiteral("%1: %2 has no key to find missing rows by.").arg(path, desc.name));
        QStringList keyNames;
        for (const QString& k : desc.primaryKey) {
            const auto it = std::find_if(columns.begin(), columns.end(), [&](const kv::ColumnDesc* c) {
                return c->name.compare(k, Qt::CaseInsensitive) == 0;
            });
            if (it == columns.end())
                fail(QStringLiteral("%1: the key column %2 is missing.").arg(path, k));
            // Records where each key column stands in the file, in primary key order. With a
            // header of TITLE, SEQ_NO, ID and a key of ID, SEQ_NO this gives 2, 1, so stored keys
            // and file keys are joined in the same order whatever the header's order.
            keyFields.push_back(int(it - columns.begin()));
            keyNames << kv::sqlName((*it)->name, db.engine());
        }
        // One query fetches the stored keys up front, so checking a line needs no trip to the
        // database.
        for (const QStringList& r : db.selectTexts(QStringLiteral("SELECT %1 FROM %2")
                                                       .arg(keyNames.join(QStringLiteral(", ")),
                                                            kv::sqlName(desc.name, db.engine())))) {
            QStringList key;
            for (qsizetype i = 0; i < r.size(); ++i)
                key << seedKeyPart(r.at(i), columns[std::size_t(keyFields[std::size_t(i)])]->kind);
            stored.insert(key.join(QLatin1Char('\t')));
        }
    }
    QStringList marks;
    for (qsizetype i = 0; i < names.size(); ++i)
        marks << QStringLiteral("?");
    const QString head = QStringLiteral("INSERT INTO %1 (%2) VALUES ")
                             .arg(kv::sqlName(desc.name, db.engine()), names.join(QStringLiteral(", ")));
    const QString row = QStringLiteral("(") + marks.join(QStringLiteral(", ")) + QStringLiteral(")");
    // Rows go in groups, one statement each: a seed of a thousand rows is a
    // few dozen round trips to a server instead of a thousand.
    const qsizetype perStatement = std::max<qsizetype>(1, std::min<qsizetype>(64, 900 / std::max<qsizetype>(1, names.size())));
    // The values of the waiting rows lie here one after another in a flat list. The group size
    // keeps a statement to about 900 bound values: 10 columns would allow 90 rows but are held to
    // 64, 30 columns give 30 rows, and more than 900 columns still give 1.
    QVariantList pending;
    qsizetype pendingRows = 0;
    // Does nothing when no rows wait, so the last call also works for an empty file or one whose
    // row count fills the groups exactly.
    auto flush = [&] {
        if (pendingRows == 0)
            return;
        QStringList rows;
        for (qsizetype r = 0; r < pendingRows; ++r)
            rows << row;
        // The number of question marks, rows times columns, must equal the number of values in
        // pending, which is why both are reset together.
        db.execute(head + rows.join(QStringLiteral(", ")), pending);
        pending.clear();
        pendingRows = 0;
    };
    int added = 0;
    for (qsizetype n = 1; n < lines.size(); ++n) {
        QString line = lines.at(n);
        // Only the carriage return is cut, not other white space, because a trailing tab stands
        // for an empty last field.
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
        if (line.isEmpty())
            continue;
        const QStringList fields = line.split(QLatin1Char('\t'));
        // Messages give n + 1 because lines is counted from 0 while an editor counts from 1.
        if (fields.size() != qsizetype(columns.size()))
            fail(QStringLiteral("%1, line %2: %3 fields where the header names %4.")
                     .arg(path).arg(n + 1).arg(fields.size()).arg(columns.size()));
        if (missingOnly) {
            QStringList key;
            // The field is decoded before it is compared, since the stored keys come from the
            // database without escapes.
            for (int f : keyFields)
                key << seedKeyPart(unescape(fields.at(f)), columns[std::size_t(f)]->kind);
            if (stored.contains(key.join(QLatin1Char('\t'))))
                continue;
        }
        QVariantList params;
        for (size_t i = 0; i < columns.size(); ++i) {
            const QString value = unescape(fields.at(qsizetype(i)));
            // An empty field is stored as NULL for text columns too, so a seed file can't express
            // an empty string.
            if (value.isEmpty()) {
                params << QVariant();
                continue;
            }
            switch (columns[i]->kind) {
            case kv::ColumnKind::Number: {
                const auto v = kv::parseNumber(value);
                if (!v)
                    fail(QStringLiteral("%1, line %2: %3 is not a number.").arg(path).arg(n + 1).arg(value));
                params << *v;
                break;
            }
            case kv::ColumnKind::Timestamp: {
                // A full date and time is tried first; a bare date such as 2001-02-03 is then
                // taken as midnight of that day.
                QDateTime dt = QDateTime::fromString(value, QStringLiteral("yyyy-MM-dd HH:mm:ss"));
                if (!dt.isValid())
                    dt = QDateTime::fromString(value, QStringLiteral("yyyy-MM-dd"));
                if (!dt.isValid())
                    fail(QStringLiteral("%1, line %2: %3 is not a date.").arg(path).arg(n + 1).arg(value));
                params << dt;
                break;
            }
            default:
                params << value;
                break;
            }
        }
        pending += params;
        // With 250 rows in groups of 64, three statements go out here and the flush after the loop
        // sends the remaining 58.
        if (++pendingRows == perStatement)
            flush();
        ++added;
    }
    flush();
    return added;
}

// Returns the names of the tables it created, in order. Tables that already exist are neither
// altered nor seeded.
QStringList CreateMissingTables(CDynaDatabase& db, const std::vector<CTableClassEntry>& classes,
                                const QDir& seedDir) {
    QStringList created;
    // Starts a transaction only if the engine has them and the caller hasn't begun one; otherwise
    // commit and rollback are left to the caller.
    const bool tx = db.canTransact() && !db.inTransaction();
    if (tx)
        db.beginTransaction();
    try {
        const QStringList existing = db.tableNames();
        std::vector<std::pair<QString, const CTableClassEntry*>> fresh;
        for (const CTableClassEntry& entry : classes) {
            std::unique_ptr<CExtRecordset> rs = entry.create(&db);
            const kv::TableDesc desc = rs->DescribeTable();
            // Checking created as well covers two classes that describe the same table: the first
            // one wins.
            if (existing.contains(desc.name, Qt::CaseInsensitive) ||
                created.contains(desc.name, Qt::CaseInsensitive))
                continue;
            for (const QString& sql : kv::createTableSql(desc, db.engine())) {
                // On PostgreSQL the extension statement is left out once citext is installed; the
                // other statements for the table still run.
                if (sql.startsWith(QLatin1String("CREATE EXTENSION")) &&
                    !db.selectTexts(QStringLiteral("SELECT 1 FROM pg_extension WHERE extname = 'citext'")).empty())
                    continue;
                db.execute(sql);
            }
            created << desc.name;
            // Keeps a pointer into classes, which holds because that vector isn't changed during
            // the call.
            fresh.emplace_back(desc.name, &entry);
        }
        // Seeding waits until the tables exist, so a seed row may refer to any of them. A table
        // without a seed file simply stays empty.
        for (const auto& [name, entry] : fresh) {
            const QString path = seedDir.filePath(name + QStringLiteral(".tsv"));
            if (!QFileInfo::exists(path))
                continue;
            std::unique_ptr<CExtRecordset> rs = entry->create(&db);
            LoadSeedFile(db, *rs, path);
        }
        if (tx)
            db.commit();
    } catch (...) {
        // The transaction may already have ended by the time an error arrives, so it is checked
        // before rolling back. The original error is passed on.
        if (tx && db.inTransaction())
            db.rollback();
        throw;
    }
    return created;
}

QStringList CreateMissingTables(CDynaDatabase& db, const QDir& seedDir) {
    return CreateMissingTables(db, AllTableClasses(), seedDir);
}

// Returns the total of rows added. Tables or seed files that don't exist are passed over without
// an error, and a table created moments ago and already seeded gains nothing.
int AddMissingTemplateRows(CDynaDatabase& db, const QDir& seedDir) {
    // Parents before children.
    static const char* const kTables[] = {"KV_WELL", "KV_PROJECT", "KV_LOG_CONFIGURATION", "KV_LOG_TRACK",
                                          "KV_LOG_LAYER", "KV_LAYER_TYPE"};
    const QStringList existing = db.tableNames();
    int added = 0;
    for (const char* name : kTables) {
        const QString table = QString::fromLatin1(name);
        const QString path = seedDir.filePath(table + QStringLiteral(".tsv"));
        if (!existing.contains(table, Qt::CaseInsensitive) || !QFileInfo::exists(path))
            continue;
        for (const CTableClassEntry& entry : AllTableClasses()) {
            std::unique_ptr<CExtRecordset> rs = entry.create(&db);
            if (rs->DescribeTable().name.compare(table, Qt::CaseInsensitive) != 0)
                continue;
            added += LoadSeedFile(db, *rs, path, true);
            // The first class that describes the table is enough; going on could load the same
            // file again through another class.
            break;
        }
    }
    return added;
}

// The environment variable wins and is returned without checking that the folder exists. Next come
// the folders around the program, then the one fixed at build time, then a path relative to the
// working directory.
QDir DefaultSeedDir() {
    const QByteArray env = qgetenv("KORVELAN_SEED_DIR");
    if (!env.isEmpty())
        return QDir(QString::fromLocal8Bit(env));
    QDir dir(QCoreApplication::applicationDirPath());
    // Looks in the program's folder and up to five folders above it, so a program in /a/b/bin
    // finds /a/b/home/seed on the second pass. The search ends early at the root.
    for (int up = 0; up < 6; ++up) {
        if (QFileInfo(dir.filePath(QStringLiteral("home/seed"))).isDir())
            return QDir(dir.filePath(QStringLiteral("home/seed")));
        if (QFileInfo(dir.filePath(QStringLiteral("share/korvelan/seed"))).isDir())
            return QDir(dir.filePath(QStringLiteral("share/korvelan/seed")));
        if (!dir.cdUp())
            break;
    }
#ifdef KV_SOURCE_SEED_DIR
    if (QFileInfo(QStringLiteral(KV_SOURCE_SEED_DIR)).isDir())
        return QDir(QStringLiteral(KV_SOURCE_SEED_DIR));
#endif
    return QDir(QStringLiteral("home/seed"));
}

// The database path is worked out from the home folder once, here. A caller that changes homeDir
// afterwards must set databaseFile too.
EmbeddedSetup DefaultEmbeddedSetup() {
    EmbeddedSetup s;
    s.homeDir = QDir::home().filePath(QStringLiteral("Korvelan"));
    s.databaseFile = QDir(s.homeDir).filePath(QStringLiteral("korvelan.db"));
    s.odbcIni = kv::userOdbcIniPath();
    return s;
}

// False doesn't always mean failure: a source that already exists also gives false, but fills note
// and leaves error alone. Only a false result with an error text is a real failure.
bool RegisterUserDsn(const QString& odbcIni, const QString& dsn, const QString& databaseFile,
                     QString* note, QString* error) {
    const QString file = odbcIni.isEmpty() ? kv::userOdbcIniPath() : odbcIni;
    bool exists = false;
    QString why;
    const bool added = kv::addUserDataSource(dsn,
                                             {{QStringLiteral("Description"), QStringLiteral("Korvelan embedded database")},
                                              {QStringLiteral("Driver"), QStringLiteral("SQLite3")},
                                              {QStringLiteral("Database"), databaseFile},
                                              {QStringLiteral("Timeout"), QStringLiteral("10000")}},
                                             &why, &exists, file);
    if (exists && note)
        *note = QStringLiteral("Data source %1 is already in %2; left as it is.").arg(dsn, file);
    else if (added && note)
        *note = QStringLiteral("Data source %1 added to %2.").arg(dsn, file);
    else if (!added && !exists && error)
        *error = why;
    return added;
}

// The order matters: the paths and the existing data source are checked before anything is
// written, then the folder, the data source and the database follow. Returns the lines to show to
// the user.
QStringList SetUpEmbeddedDatabase(const EmbeddedSetup& setup, const QDir& seedDir) {
    QStringList report;
    // A line break would end the odbc.ini line and start keys of its own.
    if (HasLineBreak(setup.homeDir) || HasLineBreak(setup.databaseFile))
        fail(QStringLiteral("The home directory may not hold a line break: %1").arg(setup.homeDir.simplified()));
    // A source made by an earlier set-up may name another home's database:
    // opening it would set up (or fail on) a file other than the one reported.
    const QString named = kv::dataSourceValueInFile(setup.dsn, QStringLiteral("Database"), setup.odbcIni);
    // No Database value in the source counts as no conflict. A relative name is resolved against
    // the home folder and both paths are cleaned, so data/../korvelan.db equals korvelan.db there.
    // Links aren't resolved, so two routes to one file count as different.
    const bool elsewhere = !named.isEmpty() && QDir::cleanPath(QDir(setup.homeDir).absoluteFilePath(named)) !=
                                                   QDir::cleanPath(QFileInfo(setup.databaseFile).absoluteFilePath());
    if (elsewhere && !setup.repoint) {
        const QFileInfo old(named);
        const QString state = old.exists()      ? QStringLiteral("an existing file")
                              : old.dir().exists() ? QStringLiteral("a file that does not exist")
                                                   : QStringLiteral("a file whose folder does not exist");
        // Passing the values in a single arg() call fills the places in one pass, so a percent
        // sign in a path isn't mistaken for another place. The separate exception type lets a
        // caller tell this case from other errors.
        throw DataSourceElsewhere(
            QStringLiteral("Data source %1 (%2) names the database %3 (%4), not %5. Nothing was set up. "
                           "Add --repoint to point %1 at %5, or give --home %6 to set up the database it names.")
                .arg(setup.dsn, setup.odbcIni, named, state, setup.databaseFile, old.absolutePath()),
            QStringLiteral("HY000"));
    }
    // Also succeeds when the folder already exists, so a repeated set-up gets past this point.
    if (!QDir().mkpath(setup.homeDir))
        fail(QStringLiteral("Cannot create the home folder %1.").arg(setup.homeDir));
    QString note, error;
    // Only reached with repoint set, since the other case has thrown above.
    if (elsewhere) {
        if (!kv::setUserDataSourceValue(setup.dsn, QStringLiteral("Database"), setup.databaseFile, &error,
                                        setup.odbcIni))
            fail(error);
        note = QStringLiteral("Data source %1 now names %2 (it named %3).").arg(setup.dsn, setup.databaseFile, named);
    } else if (!RegisterUserDsn(setup.odbcIni, setup.dsn, setup.databaseFile, &note, &error) && !error.isEmpty()) {
        fail(error);
    }
    report << note;
    // Has to be read before the database is opened, because opening an SQLite file can create it.
    const bool existed = QFileInfo::exists(setup.databaseFile);
    // unixODBC reads this file for user data sources.
    qputenv("ODBCINI", setup.odbcIni.toLocal8Bit());
    // The environment must be set before this connection is opened, and the setting stays in force
    // for the rest of the process.
    CDynaDatabase db;
    db.Open(setup.dsn, QString(), QString()); // the embedded database has no password
    int templateRows = 0;
    const QStringList created = SetUpDatabase(db, seedDir, setup.units, nullptr, &templateRows);
    const QString rows = TemplateRowsAddedText(templateRows);
    // A new file is reported as created, and an existing one by what was added. If no table was
    // missing but template rows were, the report says the tables were up to date and the line on
    // the rows follows.
    if (!existed)
        report << QStringLiteral("Database %1 created with %2 tables.").arg(setup.databaseFile).arg(created.size());
    else if (created.isEmpty() && rows.isEmpty())
        report << QStringLiteral("Database %1 is up to date.").arg(setup.databaseFile);
    else if (created.isEmpty())
        report
            << QStringLiteral("Database %1: its tables were up to date.").arg(setup.databaseFile);
    else
        report << QStringLiteral("Database %1: added %2.").arg(setup.databaseFile, created.join(QStringLiteral(", ")));
    if (!rows.isEmpty())
        report << rows;
    return report;
}
