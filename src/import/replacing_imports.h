#pragma once
// Every import that can replace rows the database holds, registered by its
// definition where its window is registered: each asks through
// kv::WriteAfterAsking (what it would remove or change, measured on the
// database) before it writes. The registry lets a rule or a test reach them
// all without a list of its own.
//
//   for (const ReplacingImport& i : ReplacingImports())
//       CColumnImportResult r = i.run(db, {.uwi = "W1", .file = path});
#include "import/core_imports.h"

#include <QString>

#include <functional>
#include <vector>

class CDynaDatabase;

struct ReplacingImportRequest {
    QString uwi;   // the well it goes into
    QString log;   // the open log (whose layers name range and percent data)
    QString group; // the group, run or survey it goes into; empty: the import's own
    QString file;  // the file read: its columns in the order of the import's fields
};

struct ReplacingImport {
    QString name; // as its menu names it
    std::function<CColumnImportResult(CDynaDatabase& db, const ReplacingImportRequest& request)> run;
};

// Adds (or, by name, replaces) an import.
void RegisterReplacingImport(ReplacingImport import);
const std::vector<ReplacingImport>& ReplacingImports();
