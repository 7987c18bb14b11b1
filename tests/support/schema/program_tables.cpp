#include "support/schema/program_tables.h"

#include "platform/db_ddl.h"
#include "schema/schema_registry.h"
#include "schema/well_access_policies.h"
#include "support/schema/schema_pool.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

#include <unistd.h>

namespace kvtest {

namespace {

// What the template holds depends on the DDL, the seed rows and the code that
// loads them (the test program itself): all three go into its name.
QString templatePath(CDynaDatabase& db, const QDir& seedDir, bool seeded) {
    QCryptographicHash hash(QCryptographicHash::Sha1);
    for (const CTableClassEntry& e : AllTableClasses())
        for (const QString& sql : kv::createTableSql(e.create(&db)->DescribeTable(), db.engine()))
            hash.addData(sql.toUtf8());
    if (seeded) {
        for (const QString& name : seedDir.entryList({QStringLiteral("*.tsv")}, QDir::Files, QDir::Name)) {
            QFile f(seedDir.filePath(name));
            if (f.open(QIODevice::ReadOnly)) {
                hash.addData(name.toUtf8());
                hash.addData(f.readAll());
            }
        }
    }
    const QFileInfo program(QCoreApplication::applicationFilePath());
    hash.addData(program.filePath().toUtf8());
    hash.addData(QByteArray::number(program.lastModified().toMSecsSinceEpoch()));
    return QDir::temp().filePath(QStringLiteral("kvtest-template-%1-%2.db")
                                     .arg(getuid())
                                     .arg(QString::fromLatin1(hash.result().toHex().left(16))));
}

} // namespace

void CreateProgramTables(TestDatabase& tdb, bool seeded) {
    CDynaDatabase& db = tdb.db();
    const QDir seedDir = seeded ? DefaultSeedDir() : QDir(QStringLiteral("/nonexistent"));
    // Only an empty database takes the template; else only what is missing is added.
    if (tdb.isPostgres()) {
        // A schema parked by an earlier test of this program, else made and marked for the next.
        // As korvelan-setup leaves a shared database, the server holds the access
        // list. The policies are made before the schema is marked, so that it is
        // parked with them; a parked one, renamed, only has its helpers made
        // again (their text names the schema).
        if (schema_pool::TakeParked(tdb, seeded)) {
            InstallWellAccessPolicies(db);
        } else {
            const QStringList created = CreateMissingTables(db, seedDir);
            InstallWellAccessPolicies(db);
            schema_pool::MarkProgramTables(tdb, seeded, created);
        }
        return;
    }
    if (!db.tableNames().isEmpty()) {
        CreateMissingTables(db, seedDir);
        return;
    }
    const QString file = tdb.databaseFile();
    const QString tmpl = templatePath(db, seedDir, seeded);
    if (!QFileInfo::exists(tmpl)) {
        // The first test case makes the template from its own database.
        CreateMissingTables(db, seedDir);
        db.close();
        const QString part = tmpl + QStringLiteral(".%1").arg(getpid());
        QFile::remove(part);
        if (QFile::copy(file, part))
            QFile::rename(part, tmpl); // whole or not at all; a racing twin made the same
        QFile::remove(part);
    } else {
        db.close();
        QFile::remove(file);
        if (!QFile::copy(tmpl, file))
            throw kv::DbError(QStringLiteral("Cannot copy the test database template %1.").arg(tmpl),
                              QStringLiteral("HY000"));
        QFile(file).setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    }
    tdb.reopen();
}

} // namespace kvtest
