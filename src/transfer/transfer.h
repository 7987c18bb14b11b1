#pragma once
// Moving wells between databases through EXP files: a log (its layout and
// its well's rows), a well (every row of every table, its logs, its user
// symbols with their metafiles) or a whole database (every well, the
// dictionaries and the logs of no well) is written to one file; reading a
// file loads every section in one transaction, after every block was checked
// and every question asked, so a failed or cancelled read changes nothing.
// Among the questions: what the file would remove or change of the rows the
// database holds, row by row (the file is read once and rolled back to know it).
//
//   ExportReport e = ExportToFile(db, {.scope = Scope::Well, .uwi = "W1"}, "/tmp/w1.exp", &sink);
//   ImportReport i = ImportFromFile(db, "/tmp/w1.exp", {}, &sink);
//   for (const QString& line : ReportLines(i)) ...
#include "schema/archive_table.h"
#include "schema/replaced_rows.h"
#include "transfer/exp_file.h"

#include <QString>
#include <QStringList>

#include <vector>

class CDynaDatabase;

namespace kv {
class ProgressSink;
}

namespace kv::transfer {

enum class Scope {
    Log,      // one log's layout and the rows of its well
    Well,     // the rows of a well and all its logs
    Database, // every well, the dictionaries and the logs of no well
};

struct ExportRequest {
    Scope scope = Scope::Well;
    QString uwi;            // Log (empty or the log's primary well; another is refused), Well
    QString logId;          // Log; Well without a UWI: the well of this log
    bool insertMode = true; // false: UPDATE blocks (matching rows are updated, nothing deleted)
    QString homeDir;        // the symbol and linked files; empty: "Home Directory" of "General"
    QString dialect;        // of the connection; empty: MICROSOFT JET
    // The login exporting: only the wells it may see are read (a well or log
    // of another is refused; a database backup leaves them out). Empty: every well.
    QString userId;
};

struct TableRows {
    QString table;
    int rows = 0;
};

struct ExportReport {
    bool ok = false;
    bool cancelled = false;
    QString error;
    QString scope;                 // "LOG", "WELL", "DATABASE"
    QStringList wells;             // the UWIs written
    QStringList leftOut;           // the UWIs the login may not see, not written (counted, never shown)
    QString userId;                // that login
    std::vector<TableRows> tables; // rows per table, every section together
    QStringList warnings;          // files that could not be carried
    qint64 bytes = 0;
};

// The file's bytes in `out`; nothing when it fails or is cancelled.
ExportReport BuildExport(CDynaDatabase& db, const ExportRequest& request, ProgressSink* progress, QByteArray* out);
// Builds and writes the file whole (through a temporary file renamed into
// place): a failure or Cancel leaves no file and an existing one as it was.
ExportReport ExportToFile(CDynaDatabase& db, const ExportRequest& request, const QString& path,
                          ProgressSink* progress);

struct ImportRequest {
    QString homeDir;      // empty: "Home Directory" of "General"
    QString dialect;      // of the connection; empty: MICROSOFT JET
    QString databaseName; // empty: "Database Name" of "General"
    // The connected user: a file holding a stored well that is not on the
    // user's access list (the schema owner aside) is refused whole, as the
    // program refuses it. Empty: the caller has checked.
    QString userId;
};

// The caption of the question asked before an import deletes or changes
// rows the database holds (the unattended program answers it by --replace).
inline constexpr const char* kReplaceCaption = kv::kReplaceStoredDataCaption;

struct ImportReport {
    bool ok = false;
    bool cancelled = false;
    bool keptStoredRows = false; // No to replacing the stored rows: nothing changed
    // Of the rows the database held, measured before and after: the file
    // did not hold these (removed) or held them with other values (changed).
    long long storedRowsRemoved = 0;
    long long storedRowsChanged = 0;
    QString error;
    QString dataVersion;
    QString scope;
    QStringList wells;
    std::vector<kv::archive::ImportTableReport> tables; // every section together
    QStringList warnings;
    QStringList symbolErrors;
    QStringList filesWritten;
    QString home; // the folder they went into
};

ImportReport ImportBytes(CDynaDatabase& db, QByteArrayView bytes, const ImportRequest& request,
                         ProgressSink* progress);
ImportReport ImportFromFile(CDynaDatabase& db, const QString& path, const ImportRequest& request,
                            ProgressSink* progress);

// Registers the import of EXP files (File > Import Log / Well) with the
// imports that replace stored rows.
void InstallTransferImport();

// The home folder of an embedded database that lies in one (a folder with
// the symbol folder beside the database file); empty for any other.
QString DatabaseHome(CDynaDatabase& db);

// The result for the person who asked: rows per table, what was skipped and
// why, the warnings.
QStringList ReportLines(const ExportReport& report);
QStringList ReportLines(const ImportReport& report);

// A table whose rows a well's section carries by the well's column (not by
// its logs, nor a dictionary or the fill types).
bool CarriedByWell(const kv::archive::TableLayout& l);

// The choices of the window: every well (UWI and name, by UWI) and the logs
// whose primary well it is.
struct WellEntry {
    QString uwi;
    QString name;
};
std::vector<WellEntry> ListWells(CDynaDatabase& db);
QStringList ListLogs(CDynaDatabase& db, const QString& uwi);

} // namespace kv::transfer
