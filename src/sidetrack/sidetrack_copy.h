#pragma once
// A sidetrack: a new well that shares the upper hole of its parent. The copy
// takes the parent's rows above a depth, by the rule each well table has
// (schema/well_table_rules.h), and the open log's layout, into a new well and
// log, in one transaction: it is all there or nothing is.
//
//   SidetrackRequest r{"W1", "W1-ST", "W1 ST", "950", "W1 LOG", "ANNA"};
//   SidetrackCheck c = CheckSidetrack(db, r);
//   if (c.ok && CopySidetrack(db, r, c.depth, &sink)) CopyWellSymbolFiles(home, r.parentUwi, r.newUwi);
#include <QByteArray>
#include <QString>
#include <QStringList>

#include <functional>

class CDynaDatabase;

namespace kv {
class ProgressSink;
}

namespace kv::sidetrack {

struct SidetrackRequest {
    QString parentUwi; // the well to sidetrack
    QString newUwi;
    QString newName;   // the new well's name and the new log's ID
    QString depthText; // as typed
    QString openLogId; // the open log, whose layout the new log takes
    QString userId;    // who asks: the parent must be open to them
};

struct SidetrackCheck {
    bool ok = false;
    // A field left empty: nothing to say, nothing done.
    bool silent = false;
    QString message; // why the request is refused (caption "Sidetrack Message")
    double depth = 0;
    QString parentName; // the parent's WELL_NAME
};

inline constexpr const char* kMessageCaption = "Sidetrack Message";

// Checks a request against the database before anything is written. Throws
// kv::DbError.
SidetrackCheck CheckSidetrack(CDynaDatabase& db, const SidetrackRequest& request);

// Copies the parent's rows and the open log into the new well and log, in one
// transaction. The sink hears "Copying <table>..." for each table and may
// cancel: false then, with nothing written. A database error rolls everything
// back and is thrown (kv::DbError). Checks are the caller's (CheckSidetrack).
bool CopySidetrack(CDynaDatabase& db, const SidetrackRequest& request, double depth,
                   kv::ProgressSink* sink = nullptr);

// The parent's metafiles ("*.wmf") of the folders "symbol" and "symbolm" of
// the home directory, copied into folders named after the new UWI (a file of
// the same name is replaced). Returns what failed, one line each; empty when
// all went well. `home` may be a stored (Windows) path.
QStringList CopyWellSymbolFiles(const QString& home, const QString& parentUwi, const QString& newUwi);

// Keeps the samples of a curve's block (16-byte records, x first) whose depth
// is not greater than `depth` (plain comparison), in their order, in one pass.
// True when any was dropped.
bool KeepSamplesAtOrAbove(QByteArray& digits, double depth);

} // namespace kv::sidetrack
