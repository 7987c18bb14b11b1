#pragma once
// Set-up shared by the benchmarks: a scratch SQLite database of their own
// and the tables the lithology interval cache reads.
#include "platform/db_ddl.h"
#include "platform/profile.h"
#include "schema/generic_sets.h"
#include "schema/geo_property_sets.h"
#include "schema/lithology_sets.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTextStream>

#include <cstdlib>

namespace kvbench {

template <class Set> void CreateTable(CDynaDatabase& db) {
    Set s(&db);
    kv::createTable(db, s.DescribeTable());
}

// An odbc.ini in dir naming a SQLite file beside it, read before the first
// ODBC handle; the settings file goes there too unless the caller keeps its own.
inline void OpenScratchSqlite(CDynaDatabase& db, const QTemporaryDir& dir, const QString& dsn,
                              bool ownSettings = true) {
    const QString ini = dir.filePath(QStringLiteral("odbc.ini"));
    QFile f(ini);
    f.open(QIODevice::WriteOnly);
    QTextStream(&f) << "[" << dsn << "]\nDriver=SQLite3\nDatabase=" << dir.filePath(dsn.toLower() + ".db")
                    << "\nSyncPragma=OFF\n";
    f.close();
    setenv("ODBCINI", ini.toLocal8Bit().constData(), 1);
    if (ownSettings)
        kv::setProfilePath(dir.filePath(QStringLiteral("KORVELAN32.INI")));
    db.Open(dsn, QString(), QString());
}

// The interval table and every table whose rows the lithology interval cache
// loads with it.
inline void CreateLithologyTables(CDynaDatabase& db) {
    CreateTable<CLithIntervalSet>(db);
    CreateTable<CLithRockTypeSet>(db);
    CreateTable<CLithRockColorSet>(db);
    CreateTable<CLithRockClassSet>(db);
    CreateTable<CLithGrainSizeSet>(db);
    CreateTable<CLithOilShowSet>(db);
    CreateTable<CLithCatSubInterval1Set>(db);
    CreateTable<CLithCatSubInterval2Set>(db);
    CreateTable<CLithCatTypeSet>(db);
    CreateTable<CLithCarbonateTextureSet>(db);
    CreateTable<CLithInterbedSet>(db);
    CreateTable<CNBRSymbolSet>(db);
    CreateTable<CGenericSet>(db);
}

} // namespace kvbench
