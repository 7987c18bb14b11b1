#include "common/dyna_database.h"

#include "common/well_write_guard.h"

#include "common/db_settings.h"
#include "common/message_box.h"
#include "common/well_read_door.h"
#include "platform/interaction.h"
#include "platform/odbc_util.h"
#include "platform/read_door.h"
#include "platform/sql_text.h"

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QHash>
#include <QMutex>
#include <QSet>
#include <QRegularExpression>

#include <atomic>
#include <optional>

namespace {
// The read door's state of each open connection: its login and the rule
// read for it.
struct ReadState {
    QString login;
    std::optional<kv::WellReadAccess> access;
    quint64 epoch = 0;
    std::optional<bool> mayChange; // the login's rights to change rows
    quint64 changeEpoch = 0;
    bool namedFromOutside = false;
};

QMutex g_readMutex;
QHash<const CDynaDatabase*, ReadState>& ReadStates() {
    static QHash<const CDynaDatabase*, ReadState> states;
    return states;
}

// A rule read holds for one user action: a log's many reads ask once, and the
// next action reads the access list afresh, so a grant or revoke by another
// login shows at once. It moves on when the program has done what it was
// asked and waits for input, and when a connection of this program writes
// the access list.
std::atomic<quint64> g_accessEpoch{1};

void NewAccessEpoch() { ++g_accessEpoch; }

// Called under g_readMutex.
void ForgetAtEveryWait() {
    static QAbstractEventDispatcher* watched = nullptr;
    QCoreApplication* app = QCoreApplication::instance();
    QAbstractEventDispatcher* dispatcher = app ? QAbstractEventDispatcher::instance(app->thread()) : nullptr;
    if (!dispatcher || dispatcher == watched)
        return;
    watched = dispatcher;
    QObject::connect(dispatcher, &QAbstractEventDispatcher::aboutToBlock, dispatcher, NewAccessEpoch);
    QObject::connect(dispatcher, &QObject::destroyed, [] {
        QMutexLocker lock(&g_readMutex);
        watched = nullptr;
    });
}

// Empty login: every well. Else the rule of this user action.
std::optional<kv::WellReadAccess> ReadAccessOf(CDynaDatabase* db) {
    QString login;
    quint64 epoch = 0;
    {
        QMutexLocker lock(&g_readMutex);
        const auto it = ReadStates().constFind(db);
        if (it == ReadStates().cend() || it->login.isEmpty())
            return std::nullopt;
        epoch = g_accessEpoch.load();
        if (it->access && it->epoch == epoch)
            return it->access;
        login = it->login;
        ForgetAtEveryWait();
    }
    kv::WellReadAccess access = kv::ReadWellAccess(db, login);
    QMutexLocker lock(&g_readMutex);
    ReadState& state = ReadStates()[db];
    state.access = access;
    state.epoch = epoch;
    return access;
}

// The one well a reader's condition keeps to: `UWI = value` with neither OR,
// NOT nor a sub-select anywhere, so that every row it gives is of that well.
// Empty otherwise.
QString OnlyWellOf(const QString& where) {
    if (where.isEmpty())
        return {};
    const QStringList wells = WellsOfStatement(where, {});
    if (wells.size() != 1)
        return {};
    static const QRegularExpression literal(QStringLiteral("'(?:[^']|'')*'"));
    static const QRegularExpression widening(QStringLiteral(R"(\b(OR|NOT|SELECT)\b|\?)"),
                                             QRegularExpression::CaseInsensitiveOption);
    QString bare = where;
    bare.replace(literal, QStringLiteral("''"));
    return bare.contains(widening) ? QString() : wells.front();
}

QString DoorCondition(kv::DbConnection& connection, const QString& table, const QString& wellColumn,
                      const QString& where) {
    // A layer row names the well its data comes from; the log's format is
    // read whole, and the layer's own rows pass the door.
    if (table.compare(QLatin1String("KV_LOG_LAYER"), Qt::CaseInsensitive) == 0)
        return {};
    auto* db = dynamic_cast<CDynaDatabase*>(&connection);
    if (!db)
        return {};
    const std::optional<kv::WellReadAccess> access = ReadAccessOf(db);
    if (!access || access->every)
        return {};
    // A log's reads name their well: one look at the rule, and the statement
    // stays as it was.
    if (const QString uwi = OnlyWellOf(where); !uwi.isEmpty())
        return access->allows(uwi) ? QString() : QStringLiteral("1 = 0");
    QStringList values;
    for (const QString& uwi : kv::SystemWells() + access->wells)
        values << kv::sqlQuote(uwi);
    return wellColumn + QStringLiteral(" IN (") + values.join(u',') + u')';
}

// Installed with the connection class, so no program goes without it.
const bool g_doorInstalled = [] {
    kv::SetReadDoor(DoorCondition);
    return true;
}();
} // namespace

namespace kv {
void SetReadLogin(CDynaDatabase* db, const QString& login) {
    QMutexLocker lock(&g_readMutex);
    ReadStates()[db] = ReadState{.login = login};
}

QString ReadLogin(const CDynaDatabase* db) {
    QMutexLocker lock(&g_readMutex);
    return ReadStates().value(db).login;
}

void SetWellsNamedFromOutside(CDynaDatabase* db, bool outside) {
    QMutexLocker lock(&g_readMutex);
    ReadStates()[db].namedFromOutside = outside;
}

bool WellsNamedFromOutside(const CDynaDatabase* db) {
    QMutexLocker lock(&g_readMutex);
    return ReadStates().value(db).namedFromOutside;
}

bool LoginMayChangeRows(CDynaDatabase* db) {
    if (!db || !db->isOpen() || db->engine() != DbEngine::PostgreSQL)
        return true;
    quint64 epoch = 0;
    {
        QMutexLocker lock(&g_readMutex);
        epoch = g_accessEpoch.load();
        const auto it = ReadStates().constFind(db);
        if (it != ReadStates().cend() && it->mayChange && it->changeEpoch == epoch)
            return *it->mayChange;
        ForgetAtEveryWait();
    }
    // Any right to change a table of the program beside the access list (the
    // owner's) is a right to change wells; the server's policies say which.
    const auto rows = db->selectTexts(QStringLiteral(
        "SELECT CASE WHEN to_regclass('kv_well') IS NULL THEN 1 WHEN EXISTS (SELECT 1 FROM pg_class c "
        "WHERE c.relnamespace = (SELECT relnamespace FROM pg_class WHERE oid = to_regclass('kv_well')) "
        "AND c.relkind IN ('r', 'p') AND c.relname LIKE 'kv\\_%' AND c.relname <> 'kv_access_control_list' "
        "AND (has_table_privilege(c.oid, 'INSERT') OR has_table_privilege(c.oid, 'UPDATE') OR "
        "has_table_privilege(c.oid, 'DELETE'))) THEN 1 ELSE 0 END"));
    const bool may = rows.empty() || rows.front().value(0) != QLatin1String("0");
    QMutexLocker lock(&g_readMutex);
    ReadState& state = ReadStates()[db];
    state.mayChange = may;
    state.changeEpoch = epoch;
    return may;
}

bool MayReadWell(CDynaDatabase* db, const QString& uwi) {
    if (!db || uwi.isEmpty())
        return true;
    const std::optional<WellReadAccess> access = ReadAccessOf(db);
    return !access || access->allows(uwi);
}

void ForgetReadAccess() {
    NewAccessEpoch();
}
} // namespace kv

CDynaDatabase::CDynaDatabase() {
    (void)g_doorInstalled;
}

CDynaDatabase::~CDynaDatabase() {
    QMutexLocker lock(&g_readMutex);
    ReadStates().remove(this);
}

namespace {
// The widest text column the tables bind (remarks, reports).
constexpr int kLongTextWidth = 40000;

// The width, in characters, the driver declares for the first column of a
// query; 0 when it declares none.
long long DeclaredWidth(CDynaDatabase& db, const QString& sql) {
    using namespace kv::odbc;
    Statement st(db.connectionHandle());
    check(SQLExecDirectW(st.get(), w(sql), SQLINTEGER(sql.size())), SQL_HANDLE_STMT, st.get());
    SQLWCHAR name[256];
    SQLSMALLINT nameLen = 0, type = 0, digits = 0, nullable = 0;
    SQLULEN size = 0;
    check(SQLDescribeColW(st.get(), 1, name, SQLSMALLINT(std::size(name)), &nameLen, &type, &size, &digits,
                          &nullable),
          SQL_HANDLE_STMT, st.get());
    return (long long)size;
}

// psqlODBC declares every text column of the tables (citext) as wide as the
// data source's MaxVarcharSize, 255 when the line is missing. The program
// reads and keeps longer texts whole all the same, but other programs on the
// data source cut them, so the user is told once per data source and run.
void TellOfNarrowTextSource(CDynaDatabase& db) {
    if (db.engine() != kv::DbEngine::PostgreSQL)
        return;
    static QMutex mutex;
    static QSet<QString> told;
    {
        QMutexLocker lock(&mutex);
        if (told.contains(db.dataSourceName()))
            return;
    }
    long long width = 0;
    try {
        const auto has =
            db.selectTexts(QStringLiteral("SELECT CASE WHEN to_regtype('citext') IS NULL THEN 0 ELSE 1 END"));
        if (has.empty() || has.front().value(0) != QLatin1String("1"))
            return; // no table of the program yet
        width = DeclaredWidth(db, QStringLiteral("SELECT CAST(NULL AS citext)"));
    } catch (const kv::DbError&) {
        return; // the connection's first real use says what is wrong
    }
    if (width <= 0 || width >= kLongTextWidth)
        return;
    {
        QMutexLocker lock(&mutex);
        if (told.contains(db.dataSourceName()))
            return;
        told.insert(db.dataSourceName());
    }
    kv::ui().messageBox(
        QStringLiteral("The data source %1 declares its text columns %2 characters wide: it is set up without "
                       "MaxVarcharSize. The tables hold longer texts (remarks up to %3 characters). Korvelan "
                       "reads and saves them whole, but other programs on this data source may cut them: add "
                       "MaxVarcharSize=%3 to the data source %1 (odbc.ini).")
            .arg(db.dataSourceName())
            .arg(width)
            .arg(kLongTextWidth),
        QStringLiteral("Connect"), kv::mb::Ok | kv::mb::IconWarning);
}
} // namespace

bool CDynaDatabase::Open(const QString& dsn, const QString& user, const QString& password,
                         bool useCursorLib) {
    (void)useCursorLib; // the drivers scroll by themselves
    kv::SetReadLogin(this, QString());
    open(dsn, user, password);
    TellOfNarrowTextSource(*this);
    // The login reads what the access list grants it.
    kv::SetReadLogin(this, user);
    return true;
}

bool CDynaDatabase::TryExecuteSQL(const QString& sql, bool quiet) {
    try {
        execute(sql);
        return true;
    } catch (const kv::DbError& e) {
        if (!quiet)
            TaskModalMessageBox(nullptr, e.text() + QLatin1Char('\n') + e.stateNativeOrigin(),
                                QString(), kv::mb::Ok);
        return false;
    }
}

bool CDynaDatabase::BeginTrans() {
    if (!canTransact() || inTransaction())
        return false;
    beginTransaction();
    return true;
}

bool CDynaDatabase::CommitTrans() {
    if (!inTransaction())
        return false;
    commit();
    return true;
}

bool CDynaDatabase::Rollback() {
    if (!inTransaction())
        return false;
    rollback();
    return true;
}

CDataSource::CDataSource() : lister_(std::make_unique<kv::DataSourceLister>()) {}
CDataSource::~CDataSource() = default;

static QString entryText(const kv::DataSourceEntry& e) {
    return e.name + QStringLiteral(" (") + e.driver + QLatin1Char(')');
}

bool CDataSource::GetFirstDataSource(QString& entry) {
    kv::DataSourceEntry e;
    if (!lister_ || !lister_->first(e))
        return false;
    entry = entryText(e);
    return true;
}

bool CDataSource::GetNextDataSource(QString& entry) {
    kv::DataSourceEntry e;
    if (!lister_ || !lister_->next(e))
        return false;
    entry = entryText(e);
    return true;
}

QString DialectFromDataSourceEntry(const QString& entry) {
    const QString upper = entry.toUpper();
    if (upper.contains(QLatin1String("SYBASE")))
        return QString::fromLatin1(kDialectSybase);
    if (upper.contains(QLatin1String("ORACLE")))
        return QString::fromLatin1(kDialectOracle);
    return QString::fromLatin1(kDialectJet);
}

QString DataSourceNameFromEntry(const QString& entry) {
    const qsizetype paren = entry.indexOf(QLatin1Char('('));
    if (paren < 0)
        return {};
    // The text before "(" less its last character, the blank of " (".
    return entry.left(paren > 0 ? paren - 1 : 0);
}

bool DynasetSettingFor(const QString& dialect) {
    const QString def = dialect == QLatin1String(kDialectJet) ? QStringLiteral("y") : QStringLiteral("n");
    return DbProfileString(QStringLiteral("General"), QStringLiteral("Dynaset"), def) ==
           QLatin1String("y");
}

bool CursorLibSettingFor(const QString& dialect) {
    const QString def = dialect == QLatin1String(kDialectOracle) ? QStringLiteral("y") : QStringLiteral("n");
    return DbProfileString(QStringLiteral("General"), QStringLiteral("CursorLib"), def) ==
           QLatin1String("y");
}

bool DataSourceNeedsPassword(const QString& entry) {
    const qsizetype paren = entry.indexOf(QLatin1Char('('));
    const QString driver = paren < 0 ? QString() : entry.mid(paren);
    // An entry without a driver (a damaged odbc.ini) goes to the driver
    // manager, whose answer names the fault.
    if (driver.trimmed() == QLatin1String("()"))
        return false;
    return !driver.contains(QLatin1String("SQLite"), Qt::CaseInsensitive);
}

void CDynaDatabase::RequireWells(const QStringList& uwis) {
    for (const QString& uwi : uwis) {
        if (uwi.isEmpty())
            continue;
        const bool cached = inTransaction() && m_allowedSerial == transactionSerial();
        if (cached && m_allowedWells.contains(uwi))
            continue;
        RequireWellWrite(this, uwi);
        if (!inTransaction())
            continue;
        if (!cached) {
            m_allowedWells.clear();
            m_allowedSerial = transactionSerial();
        }
        m_allowedWells << uwi;
    }
}

QStringList CDynaDatabase::WellsOfLogs(const QStringList& logs) {
    const LogKeyedTables& t = GetLogKeyedTables();
    QStringList wells;
    if (t.logTable.isEmpty())
        return wells;
    const QString sql = QStringLiteral("SELECT ") + kv::sqlName(t.wellColumn, engine()) + QStringLiteral(" FROM ") +
                        kv::sqlName(t.logTable, engine()) + QStringLiteral(" WHERE ") +
                        kv::sqlName(t.logKey, engine()) + QStringLiteral(" = ?");
    for (const QString& log : logs)
        if (!log.isEmpty())
            for (const QStringList& row : selectTexts(sql, {log}))
                wells << row.value(0);
    wells.removeDuplicates();
    return wells;
}

bool CDynaDatabase::NamesWells(const QString& table, const QString& column) {
    if (column.compare(QLatin1String("UWI"), Qt::CaseInsensitive) == 0)
        return true;
    const LogKeyedTables& t = GetLogKeyedTables();
    return t.isLogTable(table) && column.compare(t.wellColumn, Qt::CaseInsensitive) == 0;
}

QStringList CDynaDatabase::rowWriteKeys(const QString& table) const {
    const LogKeyedTables& t = GetLogKeyedTables();
    QStringList keys{QStringLiteral("UWI")};
    keys << t.logColumnsOf(table);
    if (t.isLogTable(table))
        keys << t.logKey << t.wellColumn;
    return keys;
}

void CDynaDatabase::beforeWrite(const QString& sql, const QVariantList& params) {
    if (sql.contains(QLatin1String("KV_ACCESS_CONTROL_LIST"), Qt::CaseInsensitive))
        kv::ForgetReadAccess();
    if (!HasWellWriteGuard())
        return;
    RequireWells(WellsOfStatement(sql, params));
    const QString table = TableOfStatement(sql);
    for (const QString& column : rowWriteKeys(table).mid(1)) {
        const QStringList values = ValuesOfStatement(sql, params, column);
        if (!values.isEmpty())
            RequireWells(NamesWells(table, column) ? values : WellsOfLogs(values));
    }
}

kv::DbConnection::PreparedWrite CDynaDatabase::preparedWrite(const QString& sql) const {
    PreparedWrite w = DbConnection::preparedWrite(sql);
    if (!w.write)
        return w;
    w.keyless = sql.contains(QLatin1String("KV_ACCESS_CONTROL_LIST"), Qt::CaseInsensitive);
    w.table = TableOfStatement(sql);
    // The values the statement names, read once with a mark for each
    // parameter: a mark that comes back names the parameter that holds one.
    static const QString kMark = QStringLiteral("\x01?");
    QVariantList marks;
    for (qsizetype i = 0, n = sql.count(u'?'); i < n; ++i)
        marks << kMark + QString::number(i);
    for (const QString& column : rowWriteKeys(w.table)) {
        PreparedKey key{.column = column};
        for (const QString& value : ValuesOfStatement(sql, marks, column)) {
            if (value.startsWith(kMark))
                key.params.push_back(value.mid(kMark.size()).toInt());
            else
                key.keys << value;
        }
        if (!key.keys.isEmpty() || !key.params.empty())
            w.keys.push_back(std::move(key));
    }
    return w;
}

void CDynaDatabase::beforeRowWrite(const QString& table, const QString& column, const QStringList& keyValues) {
    // A row of a table without wells, such as the access list's.
    if (column.isEmpty() && keyValues.isEmpty())
        kv::ForgetReadAccess();
    if (!HasWellWriteGuard() || keyValues.isEmpty())
        return;
    RequireWells(NamesWells(table, column) ? keyValues : WellsOfLogs(keyValues));
}
