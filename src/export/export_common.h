#pragma once
// What the exports share: how they end (written, refused, stopped by the
// user, failed), the filter of a well's rows, and the table classes by name.
#include <QString>

#include <functional>
#include <memory>

class CDynaDatabase;
class CDescribedSet;

namespace kv::exports {

struct ExportResult {
    enum Status { Written, Refused, Cancelled, Failed };
    Status status = Written;
    QString message; // what the user is told (empty when nothing is to be said)
    QString caption;
    bool ok() const { return status == Written; }
    static ExportResult written() { return {}; }
    static ExportResult fail(Status s, QString message, QString caption) {
        return {s, std::move(message), std::move(caption)};
    }
};

// Shows the result's message (error icon unless written) when there is one.
void ShowResult(const ExportResult& result, unsigned iconWhenWritten);

// "UWI = 'value'", the value quoted.
QString UwiFilter(const QString& uwi);

// A new recordset of the registered table class of that table (any case),
// on `db`; null for a table no class describes.
std::unique_ptr<CDescribedSet> CreateTableRecordset(const QString& table, CDynaDatabase* db);

// Called before each row an export reads; a test throws kv::DbError from it
// to stand for a database that fails in the middle of a table.
using RowHook = std::function<void(const QString& table)>;

} // namespace kv::exports
