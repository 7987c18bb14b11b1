#pragma once
// The database manager's work on one connection. The embedded database
// (SQLite) is checked page by page, its indexes rebuilt when the check finds
// damage, and compacted; a copy of the file as it was is kept before either
// changes it, and none when nothing is changed. A PostgreSQL database has its tables vacuumed and analysed.
#include <QString>
#include <QStringList>

class CDynaDatabase;

namespace kv::dbmanager {

struct Result {
    bool ok = false;
    QStringList lines; // what was done, one line a step
};

// What the manager works on: "the database file F" or "the PostgreSQL database of data source D".
QString Describe(CDynaDatabase& db, const QString& dataSource);

// Embedded: checks, keeps a copy and rebuilds the indexes when damaged and
// checks again; with `compact` keeps a copy (one a run) and compacts. PostgreSQL: vacuums and analyses every
// table of the connection's schema (`check` and `compact` alike).
Result Maintain(CDynaDatabase& db, bool check, bool compact);

} // namespace kv::dbmanager
