#pragma once
// An ODBC connection over unixODBC (wide API: SQLWCHAR is UTF-16, like QString).
// Knows the real engine behind the data source (SQL_DBMS_NAME) and rewrites the
// few Jet-only SQL forms for it, so code above keeps the Jet dialect.
#include "platform/db_error.h"

#include <QString>
#include <QStringList>
#include <QHash>
#include <QVariant>

#include <functional>
#include <memory>
#include <vector>

namespace kv {

// The engine the driver reports. Both embedded SQLite and shared PostgreSQL
// databases are spoken to in the Jet dialect; adaptSql() bridges the gap.
enum class DbEngine { Unknown, SQLite, PostgreSQL, Other };

// One entry of the driver manager's data-source list.
struct DataSourceEntry {
    QString name;   // the DSN
    QString driver; // the driver description the driver manager gives
};

// Walks the user's and the system's data sources (SQLDataSources). Throws
// DbError when the driver manager fails other than by reaching the end.
class DataSourceLister {
public:
    DataSourceLister();
    ~DataSourceLister();
    DataSourceLister(const DataSourceLister&) = delete;
    DataSourceLister& operator=(const DataSourceLister&) = delete;

    // False at the end of the list (the entry is then left unchanged).
    bool first(DataSourceEntry& entry);
    bool next(DataSourceEntry& entry);

private:
    bool fetch(bool first, DataSourceEntry& entry);
    void* env_ = nullptr;
};

// Every data source, in the driver manager's order.
std::vector<DataSourceEntry> listDataSources();

class DbConnection {
public:
    DbConnection();
    virtual ~DbConnection();
    DbConnection(const DbConnection&) = delete;
    DbConnection& operator=(const DbConnection&) = delete;

    // Seconds the driver may take to log in; set before open(). Default 30.
    void setLoginTimeout(int seconds) { loginTimeout_ = seconds; }
    int loginTimeout() const { return loginTimeout_; }

    // Connects with SQLConnect. User and password travel only as arguments:
    // they are never put into a connect string, stored or logged. Throws DbError
    // (the connection is then closed). An empty password is passed as empty.
    void open(const QString& dsn, const QString& user, const QString& password);
    void close();
    bool isOpen() const { return dbc_ != nullptr; }

    const QString& dataSourceName() const { return dsn_; }
    // SQL_DBMS_NAME as the driver reports it ("SQLite", "PostgreSQL").
    const QString& dbmsName() const { return dbmsName_; }
    DbEngine engine() const { return engine_; }
    // The hidden column by which recordsets find their current row again:
    // "rowid" on SQLite, "kv_row_id" on PostgreSQL (added by the DDL).
    QString rowIdColumn() const;
    // Whether the table carries the row identity (a PostgreSQL table made
    // without our DDL does not: its recordsets are then read-only). Cached;
    // statements that change the schema clear the cache.
    bool tableHasRowId(const QString& table);

    // Rewrites the Jet-only forms of a statement or a WHERE/ORDER BY fragment for
    // the engine: #Jun 05, 2004# dates, Right([col], n), [bracketed] names.
    // Text inside single-quoted literals is never touched.
    QString adaptSql(const QString& sql) const;

    // Runs a statement (adapted) with optional bound parameters: QString as
    // text, double/int as DOUBLE, QByteArray as long binary, QDateTime as
    // timestamp, a null QVariant as NULL. Returns the row count (-1 when the
    // driver does not say). Throws DbError.
    long long execute(const QString& sql, const QVariantList& params = {});
    // Runs a query and returns every row as texts (NULL as a null QString).
    // Meant for set-up code and tests, not for bulk reading.
    std::vector<QStringList> selectTexts(const QString& sql, const QVariantList& params = {});

    // Table names of the data source (SQLTables, type TABLE).
    QStringList tableNames();
    bool tableExists(const QString& table);
    // The embedded database's file (SQLite's main database); empty on another
    // engine or for a database held in memory.
    QString embeddedFile();

    // Manual-commit transactions; commit/rollback return to auto-commit.
    // Turning auto-commit back on commits whatever is pending, so a transaction
    // that cannot be rolled back (nor, after a failed commit, rolled back
    // instead) is never handed to auto-commit: the connection is closed without
    // committing and the DbError says so (isOpen() is then false).
    bool canTransact() const { return canTransact_; }
    void beginTransaction();
    void commit();
    void rollback();
    bool inTransaction() const { return inTransaction_; }
    // Counts the transactions begun on this connection.
    unsigned transactionSerial() const { return transactionSerial_; }
    // Counts the statements and recordset rows that changed (or tried to
    // change) rows through this connection: what is derived from the tables
    // is computed again only when it moved.
    unsigned long long writeSerial() const { return writeSerial_; }
    void noteWrite() { ++writeSerial_; }
    // Names this opening of this connection, unique in the process (0 while
    // closed): a cache keyed by it never serves one database's rows to
    // another connection that came to live at the same address.
    unsigned long long openSerial() const { return openSerial_; }

    // Asked before rows change: execute() passes an INSERT, UPDATE or DELETE
    // with its parameters; a recordset passes, before it writes or deletes a
    // row of `table`, the values that row holds (before and after an edit) in
    // each column rowWriteKeys(table) names that it has. Throwing a DbError
    // refuses the write, and nothing is sent. The base allows every write and
    // names no column.
    virtual void beforeWrite(const QString& sql, const QVariantList& params);
    virtual void beforeRowWrite(const QString& table, const QString& column, const QStringList& keyValues);
    virtual QStringList rowWriteKeys(const QString& table) const {
        (void)table;
        return {};
    }
    // A statement prepared once and run many times (DbPrepared) is read once
    // for what beforeWrite would look for: the keys its text names and the
    // parameters that carry one, by column. Each run then passes those values
    // to beforeRowWrite (no column and no values for a row of no key that
    // still counts).
    struct PreparedKey {
        QString column;
        QStringList keys;           // named in the text
        std::vector<int> params;    // the parameters (0-based) that carry one
    };
    struct PreparedWrite {
        bool write = false;       // an INSERT, UPDATE or DELETE
        bool keyless = false;     // asks beforeRowWrite(table, {}, {}) at each run
        QString table;
        std::vector<PreparedKey> keys;
    };
    virtual PreparedWrite preparedWrite(const QString& sql) const;

    // Test seam: when set, asked before each SQLEndTran (true for a commit);
    // returning true makes that call fail as a driver's would.
    void setEndTransactionFault(std::function<bool(bool commit)> fault) {
        endTransactionFault_ = std::move(fault);
    }

    // Raw ODBC handles (SQLHENV, SQLHDBC) for the recordset layer and benchmarks.
    void* environmentHandle() const;
    void* connectionHandle() const { return dbc_; }

    // Builds the DbError for a failed call on a handle (SQLGetDiagRec).
    static DbError errorFor(short handleType, void* handle, int returnCode);

private:
    // SQLEndTran through the fault seam; returns the ODBC return code.
    short endTran(bool commit, DbError* fault);
    void endTransaction(bool commit);
    // Disconnects without committing the open transaction.
    void abandon();

    void* dbc_ = nullptr;
    QString dsn_;
    QString dbmsName_;
    DbEngine engine_ = DbEngine::Unknown;
    int loginTimeout_ = 30;
    bool canTransact_ = false;
    bool inTransaction_ = false;
    unsigned transactionSerial_ = 0;
    unsigned long long writeSerial_ = 0;
    unsigned long long openSerial_ = 0;
    QHash<QString, bool> rowIdTables_;
    std::function<bool(bool)> endTransactionFault_;
};

// The process-wide ODBC environment (ODBC 3), allocated on first use. Tests
// set ODBCINI before the first call so unixODBC reads their own DSN file.
void* odbcEnvironment();

} // namespace kv
