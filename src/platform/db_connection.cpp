/*
 * Runs SQL over ODBC for one connection and turns driver failures into DbError. open connects,
 * reads the DBMS name and derives the engine from it; the engine then decides how adaptSql
 * rewrites Jet syntax, how Params binds timestamps and how tables and row ids are looked up.
 * execute and selectTexts both allocate a Statement, bind the parameters, adapt the text and send
 * it, and execute tells the write watches beforehand. A transaction runs from beginTransaction to
 * commit or rollback; when neither can end it, abandon drops the connection so that pending work
 * is not committed.
 */
#include "platform/db_connection.h"
#include "platform/connection_watch.h"

#include "platform/odbc_util.h"
#include "platform/sql_text.h"

#include <QDate>
#include <atomic>
#include <QRegularExpression>
#include <QLocale>
#include <QTime>

namespace kv {

namespace odbc {

// Call it right after the failing call: the next ODBC call on the same handle replaces the
// diagnostics that errorFor reads.
[[noreturn]] void raise(SQLSMALLINT handleType, SQLHANDLE handle, SQLRETURN rc) {
    throw DbConnection::errorFor(handleType, handle, rc);
}

// For refusals without a driver diagnostic, with a state chosen by the caller. The error skips
// InWords, so state 08003 from here does not count as a lost connection.
[[noreturn]] void refuse(const QString& text, const QString& state) {
    throw DbError(text, state, 0, SQL_ERROR);
}

Statement::Statement(SQLHDBC dbc) {
    if (!dbc)
        refuse(QStringLiteral("Not connected to a data source."), QStringLiteral("08003"));
    SQLRETURN rc = SQLAllocHandle(SQL_HANDLE_STMT, dbc, &h_);
    if (!ok(rc)) {
        h_ = SQL_NULL_HSTMT;
        raise(SQL_HANDLE_DBC, dbc, rc);
    }
}

Statement::~Statement() {
    if (h_)
        SQLFreeHandle(SQL_HANDLE_STMT, h_);
}

// Whole seconds carry no fraction, which keeps the text equal to the form adaptSql gives date
// literals. A fraction of 250000000 billionths adds .250, and anything under a millisecond is
// dropped.
QString timestampText(const DbTimestamp& ts) {
    QString s = QString::asprintf("%04d-%02u-%02u %02u:%02u:%02u", int(ts.year), unsigned(ts.month),
                                  unsigned(ts.day), unsigned(ts.hour), unsigned(ts.minute),
                                  unsigned(ts.second));
    if (ts.fraction >= 1000000)
        s += QString::asprintf(".%03u", unsigned(ts.fraction / 1000000));
    return s;
}

// The driver keeps both pointers and reads them when the statement executes, not here. The value
// and its indicator must therefore stay at the same address until then, however many parameters
// are added after them, and the Params object must outlive the execution. Parameters are numbered
// in the order they are added.
void Params::bind(SQLSMALLINT cType, SQLSMALLINT sqlType, SQLULEN columnSize, SQLSMALLINT digits,
                  SQLPOINTER data, SQLLEN bufferLength, SQLLEN* ind) {
    SQLRETURN rc = SQLBindParameter(stmt_, next_++, SQL_PARAM_INPUT, cType, sqlType, columnSize,
                                    digits, data, bufferLength, ind);
    check(rc, SQL_HANDLE_STMT, stmt_);
}

void Params::addNull() {
    inds_.push_back(SQL_NULL_DATA);
    texts_.emplace_back();
    bind(SQL_C_WCHAR, SQL_WVARCHAR, 1, 0, w(texts_.back()), 0, &inds_.back());
}

void Params::addText(const QString& text) {
    // An empty string is sent as NULL, just like a null one.
    if (text.isEmpty())
        return addNull();
    texts_.push_back(text);
    QString& t = texts_.back();
    // ODBC wants this length in bytes but the column size in characters: abc gives 6 and 3 with a
    // two-byte SQLWCHAR.
    inds_.push_back(SQLLEN(t.size()) * SQLLEN(sizeof(SQLWCHAR)));
    SQLSMALLINT type = t.size() > 4000 ? SQL_WLONGVARCHAR : SQL_WVARCHAR;
    bind(SQL_C_WCHAR, type, SQLULEN(t.size()), 0, w(t), inds_.back(), &inds_.back());
}

void Params::addDouble(double v) {
    doubles_.push_back(v);
    inds_.push_back(0);
    bind(SQL_C_DOUBLE, SQL_DOUBLE, 15, 0, &doubles_.back(), 0, &inds_.back());
}

void Params::addBigInt(long long v) {
    ints_.push_back(SQLBIGINT(v));
    inds_.push_back(0);
    bind(SQL_C_SBIGINT, SQL_BIGINT, 19, 0, &ints_.back(), 0, &inds_.back());
}

void Params::addTimestamp(const DbTimestamp& ts) {
    if (ts.isNull())
        return addNull();
    if (engine_ == DbEngine::SQLite) {
        // Stored as text in one fixed form, so Jet date literals (rewritten to
        // the same form) compare equal.
        texts_.push_back(timestampText(ts));
        QString& t = texts_.back();
        inds_.push_back(SQLLEN(t.size()) * SQLLEN(sizeof(SQLWCHAR)));
        bind(SQL_C_WCHAR, SQL_WVARCHAR, SQLULEN(t.size()), 0, w(t), inds_.back(), &inds_.back());
        return;
    }
    stamps_.push_back(ts);
    // The parameter is declared with 3 decimal digits, so finer ones are cut to match: 123456789
    // becomes 123000000.
    stamps_.back().fraction = ts.fraction / 1000000 * 1000000; // milliseconds
    inds_.push_back(0);
    bind(SQL_C_TYPE_TIMESTAMP, SQL_TYPE_TIMESTAMP, 23, 3, &stamps_.back(), 0, &inds_.back());
}

void Params::addBinary(const QByteArray& bytes) {
    if (bytes.isEmpty()) {
        inds_.push_back(SQL_NULL_DATA);
        bytes_.emplace_back();
        bind(SQL_C_BINARY, SQL_LONGVARBINARY, 1, 0, nullptr, 0, &inds_.back());
        return;
    }
    // Kept shared with the caller's array: an input parameter is only read,
    // and a curve's block may be hundreds of megabytes.
    bytes_.push_back(bytes);
    const QByteArray& b = bytes_.back();
    inds_.push_back(SQLLEN(b.size()));
    // constData does not detach the shared array, as data would; the cast is there because ODBC
    // takes a non-const pointer for input too.
    bind(SQL_C_BINARY, SQL_LONGVARBINARY, SQLULEN(b.size()), 0, const_cast<char*>(b.constData()), inds_.back(),
         &inds_.back());
}

void Params::addVariant(const QVariant& v) {
    if (v.isNull() || !v.isValid())
        return addNull();
    switch (v.typeId()) {
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
        return addDouble(v.toDouble());
    case QMetaType::QByteArray:
        return addBinary(v.toByteArray());
    case QMetaType::QDateTime:
        return addTimestamp(DbTimestamp::fromDateTime(v.toDateTime()));
    case QMetaType::QDate:
        return addTimestamp(DbTimestamp::fromDateTime(v.toDate().startOfDay()));
    default:
        // Other types go as their text, and one whose text is empty ends as NULL in addText.
        return addText(v.toString());
    }
}

} // namespace odbc

using namespace odbc;

// ---------------------------------------------------------------------------

void* odbcEnvironment() {
    // Created at the first call and shared by the whole process. If the allocation throws, the
    // static stays unset and the next call tries again.
    static SQLHENV env = [] {
        SQLHENV h = SQL_NULL_HENV;
        if (!ok(SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &h)))
            refuse(QStringLiteral("The ODBC driver manager could not be initialised."),
                   QStringLiteral("HY001"));
        // Has to come before a connection handle is allocated: ODBC demands a declared version
        // first.
        SQLSetEnvAttr(h, SQL_ATTR_ODBC_VERSION, reinterpret_cast<SQLPOINTER>(SQL_OV_ODBC3), 0);
        return h;
    }();
    return env;
}

namespace {
// The driver's text, or words a user can act on for the refusals of a
// shared server: a missing right (42501) and a lost connection.
// What the first failing call learnt of a lost connection: the calls after it
// only find the connection gone, and say the same reason until one connects.
std::atomic<bool> g_endedByServer{false};

// Besides choosing the words, this reports a lost connection, so building an error has that side
// effect. State 42501 is answered first; then a lost connection is recognised by its state or by
// phrases in the text; other text passes unchanged.
QString InWords(const QString& text, const QString& state) {
    // A shared server's refusals a user can act on, said in words instead
    // of the driver's text.
    if (state == QLatin1String("42501")) {
        static const QRegularExpression denied(QStringLiteral("permission denied for (\\w+) \"?([\\w.]+)"));
        const QRegularExpressionMatch m = denied.match(text);
        const QString what = m.hasMatch() ? QStringLiteral("the %1 %2").arg(m.captured(1), m.captured(2))
                                          : QStringLiteral("a table of the program");
        return QStringLiteral("The database refused: you lack a right on %1 (permission denied). The owner of the "
                              "database or an administrator gives the rights, by making you a member of the team's "
                              "users group (README, \"A shared PostgreSQL database\", step 5).")
            .arg(what);
    }
    const bool lost = state == QLatin1String("08S01") || state == QLatin1String("08003") ||
                      state.startsWith(QLatin1String("57P")) ||
                      text.contains(QLatin1String("connection has been lost"), Qt::CaseInsensitive) ||
                      text.contains(QLatin1String("connection lost"), Qt::CaseInsensitive) ||
                      text.contains(QLatin1String("terminating connection"), Qt::CaseInsensitive);
    if (lost)
        NoteConnectionLost();
    if (lost && text.contains(QLatin1String("administrator command")))
        g_endedByServer = true;
    if (lost)
        return QStringLiteral("The connection to the database was lost (%1). Nothing more can be read or saved on "
                              "it: File > Disconnect, then Connect again; what is open stays as it is.")
            .arg(g_endedByServer ? QStringLiteral("the server ended it") : QStringLiteral("the network or the server"));
    return text;
}
} // namespace

DbError DbConnection::errorFor(short handleType, void* handle, int returnCode) {
    if (returnCode == SQL_INVALID_HANDLE)
        return DbError(QStringLiteral("Invalid ODBC handle."), QStringLiteral("HY000"), 0,
                       returnCode);
    QString text;
    QString firstState;
    int firstNative = 0;
    // Records are numbered from 1 and read until none is left, 19 at most. Their texts are joined
    // by line breaks, while the state and native code come from the first, which ODBC ranks
    // highest.
    for (SQLSMALLINT rec = 1; rec < 20; ++rec) {
        SQLWCHAR state[6] = {};
        SQLINTEGER native = 0;
        SQLWCHAR msg[1024];
        SQLSMALLINT len = 0;
        SQLRETURN rc = SQLGetDiagRecW(handleType, handle, rec, state, &native, msg,
                                      SQLSMALLINT(std::size(msg)), &len);
        if (!ok(rc))
            break;
        if (rec == 1) {
            firstState = fromW(state, 5);
            firstNative = int(native);
        }
        if (!text.isEmpty())
            text += QLatin1Char('\n');
        // len is the full length of the message even when the buffer cut it short, so it is held
        // to the 1023 characters that fit.
        text += fromW(msg, std::min<qsizetype>(len, qsizetype(std::size(msg)) - 1));
    }
    if (text.isEmpty())
        text = QStringLiteral("The ODBC call failed without a diagnostic.");
    return DbError(InWords(text, firstState), firstState, firstNative, returnCode);
}


// ---------------------------------------------------------------------------

DataSourceLister::DataSourceLister() : env_(odbcEnvironment()) {}
DataSourceLister::~DataSourceLister() = default;

bool DataSourceLister::first(DataSourceEntry& entry) { return fetch(true, entry); }
bool DataSourceLister::next(DataSourceEntry& entry) { return fetch(false, entry); }

// The driver manager keeps the position in the environment, which the listers share here, so one
// listing should be finished before another begins. At the end of the list entry is left as it
// was.
bool DataSourceLister::fetch(bool first, DataSourceEntry& entry) {
    if (!env_)
        return false;
    SQLWCHAR name[SQL_MAX_DSN_LENGTH + 1];
    SQLWCHAR desc[256];
    SQLSMALLINT nameLen = 0, descLen = 0;
    SQLRETURN rc = SQLDataSourcesW(env_, first ? SQL_FETCH_FIRST : SQL_FETCH_NEXT, name,
                                   SQLSMALLINT(std::size(name)), &nameLen, desc,
                                   SQLSMALLINT(std::size(desc)), &descLen);
    if (rc == SQL_NO_DATA)
        return false;
    check(rc, SQL_HANDLE_ENV, env_);
    entry.name = fromW(name, std::min<qsizetype>(nameLen, qsizetype(std::size(name)) - 1));
    entry.driver = fromW(desc, std::min<qsizetype>(descLen, qsizetype(std::size(desc)) - 1));
    return true;
}

std::vector<DataSourceEntry> listDataSources() {
    std::vector<DataSourceEntry> out;
    DataSourceLister lister;
    DataSourceEntry e;
    for (bool more = lister.first(e); more; more = lister.next(e))
        out.push_back(e);
    return out;
}

// ---------------------------------------------------------------------------

DbConnection::DbConnection() = default;

DbConnection::~DbConnection() {
    close();
}

void* DbConnection::environmentHandle() const {
    return odbcEnvironment();
}

void DbConnection::open(const QString& dsn, const QString& user, const QString& password) {
    // An open connection is given up first, with a rollback if a transaction is pending; a failed
    // open therefore leaves the object closed.
    close();
    SQLHENV env = odbcEnvironment();
    SQLHDBC dbc = SQL_NULL_HDBC;
    check(SQLAllocHandle(SQL_HANDLE_DBC, env, &dbc), SQL_HANDLE_ENV, env);
    // Must be set before the connect call to have an effect.
    SQLSetConnectAttr(dbc, SQL_ATTR_LOGIN_TIMEOUT,
                      reinterpret_cast<SQLPOINTER>(static_cast<intptr_t>(loginTimeout_)), 0);
    // The password goes to the driver as an argument and is kept nowhere here.
    SQLRETURN rc = SQLConnectW(dbc, w(dsn), SQLSMALLINT(dsn.size()), w(user), SQLSMALLINT(user.size()),
                               w(password), SQLSMALLINT(password.size()));
    if (!ok(rc)) {
        DbError err = errorFor(SQL_HANDLE_DBC, dbc, rc);
        SQLFreeHandle(SQL_HANDLE_DBC, dbc);
        throw err;
    }
    dbc_ = dbc;
    dsn_ = dsn;
    g_endedByServer = false;
    static std::atomic<unsigned long long> openings{0};
    // Counts over all connections of the process, so two openings do not share a number; 0 stands
    // for closed.
    openSerial_ = ++openings;

    SQLWCHAR buf[256] = {};
    SQLSMALLINT len = 0;
    // SQLGetInfoW reports bytes, hence the division: with a two-byte SQLWCHAR, SQLite comes back
    // as 12 and gives 6 characters.
    if (ok(SQLGetInfoW(dbc, SQL_DBMS_NAME, buf, sizeof buf, &len)))
        dbmsName_ = fromW(buf, len / qsizetype(sizeof(SQLWCHAR)));
    if (dbmsName_.contains(QLatin1String("SQLite"), Qt::CaseInsensitive))
        engine_ = DbEngine::SQLite;
    else if (dbmsName_.contains(QLatin1String("PostgreSQL"), Qt::CaseInsensitive))
        engine_ = DbEngine::PostgreSQL;
    else
        engine_ = DbEngine::Other;
    SQLUSMALLINT txn = 0;
    canTransact_ = ok(SQLGetInfoW(dbc, SQL_TXN_CAPABLE, &txn, sizeof txn, nullptr)) &&
                   txn != SQL_TC_NONE;
    try {
        if (engine_ == DbEngine::SQLite) {
            // SQLite as a rule does not enforce foreign keys unless the connection asks for it, so
            // this is sent at every open. execute needs dbc_ and engine_, which are set by now.
            execute(QStringLiteral("PRAGMA foreign_keys = ON"));
            // A write's measurement copies the well's rows into temporary
            // tables and reads them and the well's twice: page caches that
            // hold a well's curves (up to 32 MiB each, taken as used). Not
            // temp_store = MEMORY: its freed pages leave the C heap's mmap
            // threshold high, and an export's large buffers then cost three
            // times as much to grow.
            execute(QStringLiteral("PRAGMA cache_size = -32768"));
            execute(QStringLiteral("PRAGMA temp.cache_size = -32768"));
        }
    } catch (...) {
        close();
        throw;
    }
}

// Reports no ODBC error, since the destructor comes through here too: a failed rollback is
// answered by abandon, not by an exception.
void DbConnection::close() {
    if (!dbc_)
        return;
    if (inTransaction_) {
        if (!ok(endTran(false, nullptr))) {
            abandon();
            return;
        }
        inTransaction_ = false;
    }
    SQLDisconnect(dbc_);
    SQLFreeHandle(SQL_HANDLE_DBC, dbc_);
    dbc_ = nullptr;
    openSerial_ = 0;
    dsn_.clear();
    dbmsName_.clear();
    engine_ = DbEngine::Unknown;
    rowIdTables_.clear();
}

QString DbConnection::rowIdColumn() const {
    switch (engine_) {
    case DbEngine::SQLite:
        return QStringLiteral("rowid");
    case DbEngine::PostgreSQL:
        // A column that a table may lack, unlike SQLite's built-in rowid, so tableHasRowId should
        // be asked first.
        return QStringLiteral("kv_row_id");
    default:
        return {};
    }
}

bool DbConnection::tableHasRowId(const QString& table) {
    if (engine_ == DbEngine::SQLite)
        return true;
    if (engine_ != DbEngine::PostgreSQL)
        return false;
    // Lower case both as cache key and for the query, because PostgreSQL folds unquoted names that
    // way: Wells is looked up as wells.
    const QString key = table.toLower();
    auto it = rowIdTables_.constFind(key);
    if (it != rowIdTables_.constEnd())
        return *it;
    // The system catalogue directly: information_schema's views take many
    // times longer, and this is asked once per table a connection writes.
    const bool has = !selectTexts(QStringLiteral("SELECT 1 FROM pg_catalog.pg_attribute a "
                                                 "JOIN pg_catalog.pg_class c ON c.oid = a.attrelid "
                                                 "JOIN pg_catalog.pg_namespace n ON n.oid = c.relnamespace "
                                                 "WHERE n.nspname = current_schema() AND c.relname = ? "
                                                 "AND a.attname = 'kv_row_id' AND NOT a.attisdropped"),
                                  {key})
                          .empty();
    rowIdTables_.insert(key, has);
    return has;
}

void DbConnection::beforeWrite(const QString& sql, const QVariantList& params) {
    (void)sql;
    (void)params;
}

void DbConnection::beforeRowWrite(const QString& table, const QString& column, const QStringList& keyValues) {
    (void)table;
    (void)column;
    (void)keyValues;
}

namespace {
// A statement's first word, upper case: enough to tell what it does.
QString HeadOf(const QString& sql) {
    return sql.trimmed().left(8).toUpper();
}
bool ChangesRows(const QString& head) {
    return head.startsWith(QLatin1String("INSERT")) || head.startsWith(QLatin1String("UPDATE")) ||
           head.startsWith(QLatin1String("DELETE"));
}
} // namespace

DbConnection::PreparedWrite DbConnection::preparedWrite(const QString& sql) const {
    PreparedWrite w;
    w.write = ChangesRows(HeadOf(sql));
    return w;
}

// Returns the number of rows the driver reports, which stays -1 when it does not know, or 0 when
// the statement touched none and the driver answered SQL_NO_DATA.
long long DbConnection::execute(const QString& sql, const QVariantList& params) {
    {
        const QString head = HeadOf(sql);
        // These can change a table's columns or the current schema, so the answers cached by
        // tableHasRowId may no longer hold.
        if (head.startsWith(QLatin1String("CREATE")) || head.startsWith(QLatin1String("DROP")) ||
            head.startsWith(QLatin1String("ALTER")) || head.startsWith(QLatin1String("SET")))
            rowIdTables_.clear();
        else if (ChangesRows(head)) {
            // Counted and announced before the statement is sent, so a write that then fails has
            // been counted as well. The watches get the text as passed in, before adaptSql changes
            // it.
            ++writeSerial_;
            beforeWrite(sql, params);
            NoteOwnWrite(*this);
            NoteOwnStatement(*this, sql, params);
        }
    }
    Statement st(dbc_);
    Params ps(st.get(), engine_);
    for (const QVariant& v : params)
        ps.addVariant(v);
    QString text = adaptSql(sql);
    SQLRETURN rc = SQLExecDirectW(st.get(), w(text), SQLINTEGER(text.size()));
    if (rc == SQL_NO_DATA)
        return 0;
    check(rc, SQL_HANDLE_STMT, st.get());
    SQLLEN rows = -1;
    SQLRowCount(st.get(), &rows);
    return rows;
}

// Reads the whole result into memory as text, one list per row. A NULL becomes a null QString and
// an empty value an empty one that is not null, so callers can tell them apart.
std::vector<QStringList> DbConnection::selectTexts(const QString& sql, const QVariantList& params) {
    Statement st(dbc_);
    Params ps(st.get(), engine_);
    for (const QVariant& v : params)
        ps.addVariant(v);
    QString text = adaptSql(sql);
    check(SQLExecDirectW(st.get(), w(text), SQLINTEGER(text.size())), SQL_HANDLE_STMT, st.get());
    SQLSMALLINT cols = 0;
    check(SQLNumResultCols(st.get(), &cols), SQL_HANDLE_STMT, st.get());
    std::vector<QStringList> rows;
    std::vector<SQLWCHAR> buf(4096);
    for (;;) {
        SQLRETURN rc = SQLFetch(st.get());
        if (rc == SQL_NO_DATA)
            break;
        check(rc, SQL_HANDLE_STMT, st.get());
        QStringList row;
        for (SQLUSMALLINT c = 1; c <= SQLUSMALLINT(cols); ++c) {
            QString value;
            bool null = false;
            // Long values arrive in pieces, and each SQLGetData call continues where the last
            // stopped. A text of 10000 characters comes as 4095, 4095 and 1810; the first two
            // calls return SQL_SUCCESS_WITH_INFO, the last SQL_SUCCESS, which ends the loop.
            for (;;) {
                SQLLEN ind = 0;
                rc = SQLGetData(st.get(), c, SQL_C_WCHAR, buf.data(),
                                SQLLEN(buf.size() * sizeof(SQLWCHAR)), &ind);
                if (rc == SQL_NO_DATA)
                    break;
                check(rc, SQL_HANDLE_STMT, st.get());
                if (ind == SQL_NULL_DATA) {
                    null = true;
                    break;
                }
                qsizetype room = qsizetype(buf.size()) - 1;
                // ind holds the bytes that were left before this call, not those copied, or
                // SQL_NO_TOTAL when the driver cannot say. At most room characters are in the
                // buffer, as the terminator takes one place.
                qsizetype got = (ind == SQL_NO_TOTAL || ind / 2 > room) ? room : ind / 2;
                value += fromW(buf.data(), got);
                if (rc == SQL_SUCCESS)
                    break;
            }
            row << (null ? QString() : (value.isNull() ? QString(QLatin1String("")) : value));
        }
        rows.push_back(row);
    }
    return rows;
}

QString DbConnection::embeddedFile() {
    if (engine_ != DbEngine::SQLite)
        return {};
    for (const QStringList& row : selectTexts(QStringLiteral("PRAGMA database_list")))
        if (row.value(1) == QLatin1String("main"))
            return row.value(2);
    return {};
}

QStringList DbConnection::tableNames() {
    QStringList names;
    if (engine_ == DbEngine::SQLite) {
        for (const QStringList& r : selectTexts(QStringLiteral(
                 "SELECT name FROM sqlite_master WHERE type = 'table' ORDER BY name")))
            names << r.value(0);
        return names;
    }
    if (engine_ == DbEngine::PostgreSQL) {
        // The tables of the current schema that the role may use in any way,
        // as information_schema.tables lists them, read from the catalogue.
        for (const QStringList& r : selectTexts(QStringLiteral(
                 "SELECT c.relname FROM pg_catalog.pg_class c "
                 "JOIN pg_catalog.pg_namespace n ON n.oid = c.relnamespace "
                 "WHERE n.nspname = current_schema() AND c.relkind IN ('r', 'p') "
                 "AND (pg_has_role(c.relowner, 'USAGE') "
                 "OR has_table_privilege(c.oid, 'SELECT, INSERT, UPDATE, DELETE, TRUNCATE, REFERENCES, TRIGGER') "
                 "OR has_any_column_privilege(c.oid, 'SELECT, INSERT, UPDATE, REFERENCES')) "
                 "ORDER BY c.relname")))
            names << r.value(0);
        return names;
    }
    // Other engines are asked through the ODBC catalogue call. Without a connection the engine is
    // Unknown, so control gets here and Statement throws instead of an empty list being returned.
    Statement st(dbc_);
    QString type = QStringLiteral("TABLE");
    check(SQLTablesW(st.get(), nullptr, 0, nullptr, 0, nullptr, 0, w(type), SQLSMALLINT(type.size())),
          SQL_HANDLE_STMT, st.get());
    SQLWCHAR buf[256];
    SQLLEN ind = 0;
    SQLBindCol(st.get(), 3, SQL_C_WCHAR, buf, sizeof buf, &ind);
    while (ok(SQLFetch(st.get())))
        if (ind > 0)
            names << fromW(buf, std::min<qsizetype>(ind / 2, 255));
    return names;
}

// Reads the full list each time and ignores case, so Wells finds wells.
bool DbConnection::tableExists(const QString& table) {
    return tableNames().contains(table, Qt::CaseInsensitive);
}

void DbConnection::beginTransaction() {
    if (!dbc_)
        refuse(QStringLiteral("Not connected to a data source."), QStringLiteral("08003"));
    if (inTransaction_)
        refuse(QStringLiteral("A transaction is already in progress."), QStringLiteral("25000"));
    // ODBC has no call that begins a transaction: with auto-commit off, the next statement starts
    // one. The flag is set after this succeeds, so a refused switch leaves no transaction on
    // record.
    check(SQLSetConnectAttr(dbc_, SQL_ATTR_AUTOCOMMIT,
                            reinterpret_cast<SQLPOINTER>(SQL_AUTOCOMMIT_OFF), 0),
          SQL_HANDLE_DBC, dbc_);
    inTransaction_ = true;
    ++transactionSerial_;
}

short DbConnection::endTran(bool commit, DbError* fault) {
    // When the installed hook returns true the driver is not called and the end counts as failed.
    // There is no driver diagnostic in that case, so the error is handed back through fault.
    if (endTransactionFault_ && endTransactionFault_(commit)) {
        if (fault)
            *fault = DbError(QStringLiteral("The driver could not end the transaction."),
                             QStringLiteral("HY000"), 0, SQL_ERROR);
        return SQL_ERROR;
    }
    return SQLEndTran(SQL_HANDLE_DBC, dbc_, commit ? SQL_COMMIT : SQL_ROLLBACK);
}

// There are three ways out once a transaction is open. The driver ends it and auto-commit returns;
// or a commit fails, the rollback works, and the first error is thrown with the connection still
// open; or nothing ends it, and the connection is dropped before the error is thrown.
void DbConnection::endTransaction(bool commit) {
    if (!dbc_ || !inTransaction_)
        refuse(QStringLiteral("No transaction is in progress."), QStringLiteral("25000"));
    DbError fault;
    SQLRETURN rc = endTran(commit, &fault);
    if (ok(rc)) {
        inTransaction_ = false;
        // After the end, not before: switching auto-commit on inside an open transaction commits
        // it.
        SQLSetConnectAttr(dbc_, SQL_ATTR_AUTOCOMMIT,
                          reinterpret_cast<SQLPOINTER>(SQL_AUTOCOMMIT_ON), 0);
        return;
    }
    // Taken before the rollback below, whose own diagnostics would replace these. An empty text in
    // fault means the driver failed, not the hook.
    const DbError failure = fault.text().isEmpty() ? errorFor(SQL_HANDLE_DBC, dbc_, rc) : fault;
    // A failed commit leaves the work pending: it is rolled back, not left to
    // the auto-commit that follows.
    if (commit && ok(endTran(false, nullptr))) {
        inTransaction_ = false;
        SQLSetConnectAttr(dbc_, SQL_ATTR_AUTOCOMMIT,
                          reinterpret_cast<SQLPOINTER>(SQL_AUTOCOMMIT_ON), 0);
        throw failure;
    }
    // Nothing can end the transaction without committing it: drop the
    // connection, and its work with it.
    abandon();
    throw DbError(failure.text() +
                      QStringLiteral("\nThe connection to the data source was closed: its "
                                     "uncommitted changes were discarded."),
                  failure.state(), failure.nativeCode(), failure.returnCode());
}

void DbConnection::abandon() {
    SQLHDBC dbc = dbc_;
    // Auto-commit stays off throughout. Some drivers refuse to disconnect
    // inside a transaction (SQLite): one more rollback is tried first then.
    bool disconnected = ok(SQLDisconnect(dbc));
    if (!disconnected && ok(endTran(false, nullptr)))
        disconnected = ok(SQLDisconnect(dbc));
    // A handle that will not disconnect is left alone: it is never used
    // again, so its work is never committed.
    if (disconnected)
        SQLFreeHandle(SQL_HANDLE_DBC, dbc);
    // With no handle, the next Statement refuses with state 08003 until open is called again.
    dbc_ = nullptr;
    openSerial_ = 0;
    inTransaction_ = false;
    dsn_.clear();
    dbmsName_.clear();
    engine_ = DbEngine::Unknown;
    rowIdTables_.clear();
}

void DbConnection::commit() { endTransaction(true); }
void DbConnection::rollback() { endTransaction(false); }

// ---------------------------------------------------------------------------
// Jet forms

namespace {

bool identStart(QChar c) { return c.isLetter() || c == QLatin1Char('_'); }
bool identChar(QChar c) { return c.isLetterOrNumber() || c == QLatin1Char('_'); }

bool plainIdentifier(const QString& s) {
    if (s.isEmpty() || !identStart(s.at(0)))
        return false;
    return std::all_of(s.begin(), s.end(), identChar);
}

// A date of a Jet literal: "Jun 05, 2004", "6/5/2004", "2004-06-05", each with an
// optional time.
std::optional<QDateTime> parseJetDate(const QString& raw) {
    const QString text = raw.simplified();
    // The C locale gives English month names whatever language the user has set.
    const QLocale c = QLocale::c();
    static const char* dateForms[] = {"MMM d, yyyy", "MMMM d, yyyy", "M/d/yyyy", "yyyy-M-d",
                                      "yyyy/M/d", "d-MMM-yyyy"};
    static const char* timeForms[] = {"", " H:mm:ss", " H:mm", " h:mm:ss AP", " h:mm AP"};
    for (const char* tf : timeForms) {
        for (const char* df : dateForms) {
            QString form = QString::fromLatin1(df) + QString::fromLatin1(tf);
            // The whole text must fit a form, so a date with a time fails the forms without one
            // and goes on to the later ones. The month comes first with slashes: 6/5/2004 is the
            // fifth of June, at midnight.
            QDateTime dt = c.toDateTime(text, form);
            if (dt.isValid())
                return dt;
        }
    }
    return std::nullopt;
}

} // namespace

// Copies the statement from left to right and rewrites what is Jet's own: dates between number
// signs, names in square brackets and the Right function. Each branch moves i past what it
// consumed, and what it appends to out is not scanned again. Other engines get the text unchanged.
QString DbConnection::adaptSql(const QString& sql) const {
    if (engine_ != DbEngine::SQLite && engine_ != DbEngine::PostgreSQL)
        return sql;
    QString out;
    out.reserve(sql.size() + 16);
    const qsizetype n = sql.size();
    qsizetype i = 0;
    while (i < n) {
        const QChar ch = sql.at(i);
        if (ch == QLatin1Char('\'')) {
            // Copy a literal whole ('' inside stays).
            qsizetype j = i + 1;
            while (j < n) {
                if (sql.at(j) == QLatin1Char('\'')) {
                    if (j + 1 < n && sql.at(j + 1) == QLatin1Char('\'')) {
                        j += 2;
                        continue;
                    }
                    break;
                }
                ++j;
            }
            // For a literal that is not closed j equals n; mid stops at the end of the text and
            // the loop ends.
            out += sql.mid(i, j - i + 1);
            i = j + 1;
            continue;
        }
        if (ch == QLatin1Char('#')) {
            qsizetype j = sql.indexOf(QLatin1Char('#'), i + 1);
            if (j > i) {
                if (auto dt = parseJetDate(sql.mid(i + 1, j - i - 1))) {
                    // #6/5/2004# gives 2004-06-05 00:00:00 as a quoted literal, the same form
                    // timestampText binds.
                    QString lit = sqlQuote(dt->toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")));
                    out += engine_ == DbEngine::PostgreSQL ? QStringLiteral("TIMESTAMP ") + lit : lit;
                    i = j + 1;
                    continue;
                }
            }
        }
        if (ch == QLatin1Char('[')) {
            qsizetype j = sql.indexOf(QLatin1Char(']'), i + 1);
            if (j > i) {
                QString name = sql.mid(i + 1, j - i - 1);
                if (plainIdentifier(name)) {
                    out += sqlName(name, engine_);
                } else {
                    // A name that is not a plain identifier goes into double quotes, and a quote
                    // inside it is doubled: [Well name] keeps its blank this way.
                    name.replace(QLatin1Char('"'), QStringLiteral("\"\""));
                    out += QLatin1Char('"') + name + QLatin1Char('"');
                }
                i = j + 1;
                continue;
            }
        }
        // A letter after a digit does not start a word, so 1e5 is copied character by character.
        if (identStart(ch) && (i == 0 || !identChar(sql.at(i - 1)))) {
            qsizetype j = i;
            while (j < n && identChar(sql.at(j)))
                ++j;
            const QString word = sql.mid(i, j - i);
            qsizetype k = j;
            while (k < n && sql.at(k).isSpace())
                ++k;
            if (word.compare(QLatin1String("Right"), Qt::CaseInsensitive) == 0 && k < n &&
                sql.at(k) == QLatin1Char('(')) {
                // Find the arguments at depth 0 (skipping literals).
                int depth = 0;
                qsizetype comma = -1, close = -1;
                for (qsizetype m = k; m < n && close < 0; ++m) {
                    QChar c2 = sql.at(m);
                    // A comma or bracket inside a literal must not count. A doubled quote reads as
                    // two literals side by side, which skips the same text.
                    if (c2 == QLatin1Char('\'')) {
                        ++m;
                        while (m < n && sql.at(m) != QLatin1Char('\''))
                            ++m;
                        continue;
                    }
                    if (c2 == QLatin1Char('('))
                        ++depth;
                    else if (c2 == QLatin1Char(')')) {
                        if (--depth == 0)
                            close = m;
                    } else if (c2 == QLatin1Char(',') && depth == 1 && comma < 0)
                        comma = m;
                }
                // Both a separating comma and the closing bracket must have been found; otherwise
                // the word is copied and the scan goes on after it.
                if (comma > 0 && close > comma) {
                    // Each argument goes through adaptSql itself, so a nested Right or a bracketed
                    // name inside it is rewritten too.
                    const QString a = adaptSql(sql.mid(k + 1, comma - k - 1)).trimmed();
                    const QString b = adaptSql(sql.mid(comma + 1, close - comma - 1)).trimmed();
                    // A negative start counts from the end in SQLite: Right(Code, 3) becomes
                    // substr(Code, -(3)), and the inner brackets keep an expression such as n - 1
                    // whole under the minus. PostgreSQL's right takes text and an integer, hence
                    // the casts.
                    if (engine_ == DbEngine::SQLite)
                        out += QStringLiteral("substr(%1, -(%2))").arg(a, b);
                    else
                        out += QStringLiteral("right(CAST(%1 AS text), CAST(%2 AS integer))").arg(a, b);
                    i = close + 1;
                    continue;
                }
            }
            out += word;
            i = j;
            continue;
        }
        out += ch;
        ++i;
    }
    return out;
}

} // namespace kv
