/*
 * Reads rows of a table or query into the members of a derived class and writes changed members
 * back. The class's exchangeFields names the columns: open() runs it to describe them, builds and
 * executes the SELECT, binds a buffer per column and fetches the first row; fetchRow() runs it
 * again after a successful fetch to fill the members. Editing starts with addNew() or edit(),
 * which save the members, and ends with update(), which writes the differences, or cancelUpdate(),
 * which restores them. Rows are addressed by the row identity selected beside the columns. Impl
 * remembers rows updated or deleted here, because the open cursor may still show them as they
 * were.
 */
#include "platform/db_recordset.h"
#include "platform/connection_watch.h"
#include "platform/read_door.h"

#include "platform/odbc_util.h"
#include "platform/sql_text.h"

#include <charconv>
#include <cmath>
#include <unordered_map>
#include <unordered_set>
#include <variant>

namespace kv {

using namespace odbc;

namespace {

using Value = std::variant<QString, DbTimestamp, QByteArray>;

// Timestamp members may be ODBC's own struct of the same layout: touched bytewise.
DbTimestamp loadStamp(const void* member) {
    DbTimestamp ts;
    // Copying avoids reading a foreign struct through a DbTimestamp pointer, which the language's
    // aliasing rules forbid.
    std::memcpy(&ts, member, sizeof ts);
    return ts;
}
void storeStamp(void* member, const DbTimestamp& ts) {
    std::memcpy(member, &ts, sizeof ts);
}

// One column: its description, the member it fills and the buffers the driver writes into. The
// statement holds the addresses of wbuf's data, number, stamp and ind, so while it is bound the
// fields must not be copied elsewhere or reallocated.
struct Field {
    QString name;
    ColumnKind kind = ColumnKind::Text;
    int maxLength = 255;
    void* member = nullptr;
    SQLUSMALLINT selectPos = 0; // 1-based position in the SELECT; 0 when not selected
    // Fetch buffers.
    std::vector<SQLWCHAR> wbuf;
    // A text longer than its buffer, read whole after the fetch that cut it;
    // taken in place of the buffer while wholeFetch is the set's fetch count.
    QString whole;
    // Fetch counts start at 1, since fetchOne() counts before it fetches, so 0 matches no fetch.
    std::uint64_t wholeFetch = 0;
    double number = 0;
    DbTimestamp stamp;
    QByteArray bytes;
    // The driver's length in bytes, or SQL_NULL_DATA. It starts as NULL so that a field the driver
    // has not filled yet does not read as a value.
    SQLLEN ind = SQL_NULL_DATA;
};

// Empty text, a timestamp of year 0 and empty bytes stand for NULL. addNew() relies on this: a
// member left in that state is not named in the INSERT unless it is marked dirty.
bool isNullValue(const Field& f) {
    switch (f.kind) {
    case ColumnKind::Text:
    case ColumnKind::Number:
        return static_cast<const QString*>(f.member)->isEmpty();
    case ColumnKind::Timestamp:
        return loadStamp(f.member).isNull();
    case ColumnKind::LongBinary:
        return static_cast<const QByteArray*>(f.member)->isEmpty();
    }
    return true;
}

// Takes a snapshot of the member. Qt's strings and byte arrays share their data until one side
// changes, so saving a whole row at each edit costs little even with large binaries.
Value valueOf(const Field& f) {
    switch (f.kind) {
    case ColumnKind::Text:
    case ColumnKind::Number:
        return *static_cast<const QString*>(f.member);
    case ColumnKind::Timestamp:
        return loadStamp(f.member);
    case ColumnKind::LongBinary:
        return *static_cast<const QByteArray*>(f.member);
    }
    return QString();
}

// The value must come from a field of the same kind, or std::get throws. Saved rows and overlays
// are therefore kept in field order and matched by index.
void assign(const Field& f, const Value& v) {
    switch (f.kind) {
    case ColumnKind::Text:
    case ColumnKind::Number:
        *static_cast<QString*>(f.member) = std::get<QString>(v);
        break;
    case ColumnKind::Timestamp:
        storeStamp(f.member, std::get<DbTimestamp>(v));
        break;
    case ColumnKind::LongBinary:
        *static_cast<QByteArray*>(f.member) = std::get<QByteArray>(v);
        break;
    }
}

void clearMember(const Field& f) {
    switch (f.kind) {
    case ColumnKind::Text:
    case ColumnKind::Number:
        static_cast<QString*>(f.member)->clear();
        break;
    case ColumnKind::Timestamp:
        storeStamp(f.member, DbTimestamp());
        break;
    case ColumnKind::LongBinary:
        static_cast<QByteArray*>(f.member)->clear();
        break;
    }
}

bool sameValue(const Field& f, const Value& v) {
    switch (f.kind) {
    case ColumnKind::Text:
    case ColumnKind::Number: {
        // Null and empty are one value.
        const QString& a = *static_cast<const QString*>(f.member);
        const QString& b = std::get<QString>(v);
        return a.size() == b.size() && (a.isEmpty() || a == b);
    }
    case ColumnKind::Timestamp:
        return loadStamp(f.member) == std::get<DbTimestamp>(v);
    case ColumnKind::LongBinary: {
        const QByteArray& a = *static_cast<const QByteArray*>(f.member);
        const QByteArray& b = std::get<QByteArray>(v);
        // An untouched member still shares its data with the saved copy, so comparing the pointers
        // settles the usual case without reading a large binary through.
        return a.size() == b.size() && (a.constData() == b.constData() || a == b);
    }
    }
    return true;
}

// Copies UTF-16 units into a string, reusing its buffer when it is not shared.
void setText(QString& s, const SQLWCHAR* p, qsizetype n) {
    if (s.isDetached() && s.capacity() >= n) {
        s.resize(n);
        if (n)
            std::memcpy(static_cast<void*>(s.data()), p, size_t(n) * sizeof(QChar));
    } else {
        // Resizing a shared string would first copy the old text only to overwrite it, so a new
        // string is built instead.
        s = fromW(p, n);
    }
}

// The shortest fixed text that reads back as v, for a value of at most six
// decimals under 1e9 (depths, counts, shares: nearly every stored number): the
// fewest decimals whose rounding reads back exactly is that text, found several
// times faster than by the general conversion. 0 for any other value.
qsizetype shortFixedText(double v, char* out) {
    constexpr double kPow10[] = {1, 10, 100, 1000, 10000, 100000, 1000000};
    // Written as a negation so that NaN, which fails each comparison, is turned away too. Below
    // 1e9 the largest scaled value is 1e15, under 2^53, so n is an exact integer in a double and
    // fits long long.
    if (!(std::fabs(v) < 1e9))
        return 0;
    for (int k = 0; k < int(std::size(kPow10)); ++k) {
        // For 12.5 the first pass rounds to 12, which does not read back; the second gives n =
        // 125, and 125 / 10 is 12.5, so one decimal is enough and the text is "12.5".
        const double n = std::nearbyint(v * kPow10[k]);
        // Both exact, so the quotient is the decimal n / 10^k rounded once.
        if (n / kPow10[k] != v)
            continue;
        long long i = static_cast<long long>(n);
        char* p = out;
        if (i < 0) {
            *p++ = '-';
            i = -i;
        }
        char digits[24];
        int d = 0;
        do {
            digits[d++] = char('0' + i % 10);
            i /= 10;
        } while (i);
        // Pads to at least one digit before the point. For 0.05, k is 2 and n is 5: the digits,
        // stored last first, grow from "5" to "500" and come out as "0.05".
        while (d <= k)
            digits[d++] = '0';
        for (int j = d - 1; j >= k; --j)
            *p++ = digits[j];
        if (k) {
            *p++ = '.';
            for (int j = k - 1; j >= 0; --j)
                *p++ = digits[j];
        }
        return qsizetype(p - out);
    }
    return 0;
}

void setNumberText(QString& s, double v) {
    // Fixed notation of a double can take some 310 characters for the largest values and about 330
    // for the smallest, so the buffer has room for both.
    char buf[400];
    qsizetype n = shortFixedText(v, buf);
    if (!n) {
        auto res = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed);
        // Infinity and NaN become an empty text, which the rest of the recordset treats as NULL.
        n = res.ec == std::errc() && std::isfinite(v) ? qsizetype(res.ptr - buf) : 0;
    }
    if (n == 2 && buf[0] == '-' && buf[1] == '0') {
        buf[0] = '0';
        n = 1;
    }
    if (s.isDetached() && s.capacity() >= n) {
        s.resize(n);
        QChar* d = s.data();
        for (qsizetype i = 0; i < n; ++i)
            d[i] = QLatin1Char(buf[i]);
    } else {
        s = QString::fromLatin1(buf, n);
    }
}

bool startsWithSelect(const QString& sql) {
    QString t = sql.trimmed();
    return t.startsWith(QLatin1String("SELECT"), Qt::CaseInsensitive) &&
           (t.size() == 6 || t.at(6).isSpace());
}

// Tells a name that can be quoted from an expression such as MAX(ID) or a dotted name. Quoting an
// expression would turn it into the name of a column that does not exist, and a set with one
// cannot be updated.
bool plainName(const QString& s) {
    if (s.isEmpty() || !(s.at(0).isLetter() || s.at(0) == QLatin1Char('_')))
        return false;
    for (QChar c : s)
        if (!(c.isLetterOrNumber() || c == QLatin1Char('_')))
            return false;
    return true;
}

} // namespace

struct DbRecordset::Impl {
    std::vector<Field> fields;
    SQLHSTMT stmt = SQL_NULL_HSTMT;
    bool open = false;
    bool catalog = false;
    OpenType type = OpenType::Snapshot;
    unsigned options = 0;
    bool updatable = false;
    bool scrollable = false;
    QString table;
    QString sql;
    QString requestedSql;
    // Both flags true means there is no row at all, which is the state before opening and of an
    // empty result; one flag alone means the cursor has run off that end.
    bool bof = true, eof = true, deleted = false;
    bool fetchedLongBinaries = true;
    std::uint64_t fetchCount = 0; // fetches into the bound buffers, for Field::wholeFetch

    // Position of the row identity in the SELECT; 0 when the set cannot be updated through it, and
    // then rowId carries no meaning.
    SQLUSMALLINT rowIdPos = 0;
    SQLBIGINT rowId = 0;
    SQLLEN rowIdInd = SQL_NULL_DATA;

    EditMode mode = EditMode::None;
    std::vector<Value> saved; // values at edit()/addNew(), restored after an add
    std::unordered_set<size_t> markedDirty; // fields set dirty by hand for this edit
    // "SELECT <columns> FROM <table>" of an updatable open: the same columns at
    // the same places, so one row can be read again into the bound buffers.
    QString selectHead;

    // Keyed by row identity, with values in field order. A static cursor need not show changes
    // made after it was opened, so fetchRow() lays these values over what the cursor returns.
    std::unordered_map<long long, std::vector<Value>> overlays; // rows updated here
    std::unordered_set<long long> deletedRows;                  // rows deleted here

    // Runs before the members are destroyed, so the statement is gone before the buffers it is
    // bound to.
    ~Impl() { freeStatement(); }
    void freeStatement() {
        if (stmt) {
            SQLFreeHandle(SQL_HANDLE_STMT, stmt);
            stmt = SQL_NULL_HSTMT;
        }
    }
    // Callers name a field by the address of its member, so this works only for members that
    // exchangeFields hands over.
    Field* find(const void* member) {
        for (Field& f : fields)
            if (f.member == member)
                return &f;
        return nullptr;
    }
};

// ---------------------------------------------------------------------------
// Field exchange

void FieldExchange::text(const char* column, QString& value, int maxLength) {
    DbRecordset::Impl& d = *rs_.d_;
    // Fields are appended in the order of the calls, and the Fixup pass finds them again by that
    // index alone. exchangeFields must therefore make the same calls in the same order in both
    // modes.
    if (op_ == Describe) {
        Field f;
        f.name = QString::fromLatin1(column);
        f.kind = ColumnKind::Text;
        f.maxLength = maxLength > 0 ? maxLength : 255;
        f.member = &value;
        d.fields.push_back(std::move(f));
        ++index_;
        return;
    }
    Field& f = d.fields[size_t(index_++)];
    if (f.ind == SQL_NULL_DATA) {
        lastNull_ = true;
        value.clear();
        return;
    }
    lastNull_ = false;
    // The last fetch found this text longer than its buffer, so the buffer holds only its
    // beginning and the separately read text is used.
    if (f.wholeFetch == d.fetchCount) {
        value = f.whole;
        return;
    }
    // The indicator counts bytes: 10 bytes are 5 UTF-16 units. When the driver cannot tell the
    // length, the buffer's full width is assumed, and the limit keeps the copy from running past
    // the buffer.
    qsizetype units = f.ind == SQL_NO_TOTAL ? f.maxLength : qsizetype(f.ind / SQLLEN(sizeof(SQLWCHAR)));
    units = std::min<qsizetype>(units, f.maxLength);
    setText(value, f.wbuf.data(), units);
}

void FieldExchange::number(const char* column, QString& textValue, int maxLength) {
    DbRecordset::Impl& d = *rs_.d_;
    if (op_ == Describe) {
        Field f;
        f.name = QString::fromLatin1(column);
        f.kind = ColumnKind::Number;
        f.maxLength = maxLength > 0 ? maxLength : 255;
        f.member = &textValue;
        d.fields.push_back(std::move(f));
        ++index_;
        return;
    }
    Field& f = d.fields[size_t(index_++)];
    // lastNumber_ is left alone here and may still hold an earlier column's value, so a caller has
    // to look at lastWasNull() before using it.
    if (f.ind == SQL_NULL_DATA) {
        lastNull_ = true;
        textValue.clear();
        return;
    }
    lastNull_ = false;
    lastNumber_ = f.number;
    setNumberText(textValue, f.number);
}

void FieldExchange::timestamp(const char* column, DbTimestamp& value) {
    DbRecordset::Impl& d = *rs_.d_;
    if (op_ == Describe) {
        Field f;
        f.name = QString::fromLatin1(column);
        f.kind = ColumnKind::Timestamp;
        f.member = &value;
        d.fields.push_back(std::move(f));
        ++index_;
        return;
    }
    Field& f = d.fields[size_t(index_++)];
    lastNull_ = f.ind == SQL_NULL_DATA;
    storeStamp(&value, lastNull_ ? DbTimestamp() : f.stamp);
}

void FieldExchange::longBinary(const char* column, QByteArray& value) {
    DbRecordset::Impl& d = *rs_.d_;
    if (op_ == Describe) {
        Field f;
        f.name = QString::fromLatin1(column);
        f.kind = ColumnKind::LongBinary;
        f.maxLength = 0;
        f.member = &value;
        d.fields.push_back(std::move(f));
        ++index_;
        return;
    }
    Field& f = d.fields[size_t(index_++)];
    // The flag is read at the time of the exchange as well as at open(), so turning it off while
    // the set is open stops the copy into the member at once.
    if (!f.selectPos || !rs_.m_fetchLongBinaries) {
        lastNull_ = false;
        return; // not fetched: the member keeps its value
    }
    lastNull_ = f.ind == SQL_NULL_DATA;
    if (lastNull_)
        value.clear();
    else
        value = f.bytes;
}

// ---------------------------------------------------------------------------

DbRecordset::DbRecordset(DbConnection* connection)
    : connection_(connection), d_(std::make_unique<Impl>()) {}

// Defined here, where Impl is complete, because unique_ptr needs the full type to delete it.
DbRecordset::~DbRecordset() = default;

std::vector<ColumnDesc> DbRecordset::describeColumns() {
    // An open set's fields hold the buffers its statement is bound to: they
    // are set aside as they are (a copy would leave the driver writing into
    // freed memory at the next fetch) and put back after.
    std::vector<Field> keep;
    keep.swap(d_->fields);
    FieldExchange fx(*this, FieldExchange::Describe);
    exchangeFields(fx);
    std::vector<ColumnDesc> cols;
    for (const Field& f : d_->fields)
        cols.push_back({f.name, f.kind, f.maxLength});
    // Swapping vectors exchanges their storage without moving the elements, so the bound addresses
    // stay valid. A closed set keeps the new descriptions instead, which is what lets
    // textCapacity() find a member before the first open.
    if (d_->open)
        d_->fields.swap(keep);
    return cols;
}

// The table's name is the class's default source, so this makes sense for a class whose default is
// a table and not a SELECT. declareKeys() comes last and adds to a description that already has
// its columns.
TableDesc DbRecordset::describeTable() {
    TableDesc t;
    t.name = defaultSql().trimmed();
    t.columns = describeColumns();
    declareKeys(t);
    return t;
}

QString DbRecordset::lastSql() const { return d_->sql; }
bool DbRecordset::isOpen() const { return d_->open; }
bool DbRecordset::isBOF() const { return d_->bof; }
bool DbRecordset::isEOF() const { return d_->eof; }
bool DbRecordset::isDeleted() const { return d_->deleted; }
bool DbRecordset::canUpdate() const { return d_->open && d_->updatable; }
bool DbRecordset::canScroll() const { return d_->open && d_->scrollable; }
DbRecordset::EditMode DbRecordset::editMode() const { return d_->mode; }
int DbRecordset::fieldCount() const { return int(d_->fields.size()); }

// A pending edit is dropped without restoring the members, unlike cancelUpdate(): they keep the
// values they have. The field descriptions and the last SQL text also outlive the close.
void DbRecordset::close() {
    Impl& d = *d_;
    d.freeStatement();
    d.open = false;
    d.catalog = false;
    d.bof = d.eof = true;
    d.deleted = false;
    d.mode = EditMode::None;
    d.saved.clear();
    d.overlays.clear();
    d.deletedRows.clear();
}

namespace {

// Works for any statement whose columns stand at the fields' selectPos: the set's own cursor, a
// catalog listing, or the one-row SELECT of rereadCurrentRow().
void bindColumns(SQLHSTMT stmt, std::vector<Field>& fields) {
    for (Field& f : fields) {
        if (!f.selectPos)
            continue;
        SQLRETURN rc = SQL_SUCCESS;
        switch (f.kind) {
        case ColumnKind::Text:
            // One unit more than the width, for the terminating null the driver writes: a width of
            // 255 gives 256 units.
            f.wbuf.assign(size_t(f.maxLength) + 1, 0);
            rc = SQLBindCol(stmt, f.selectPos, SQL_C_WCHAR, f.wbuf.data(),
                            SQLLEN(f.wbuf.size() * sizeof(SQLWCHAR)), &f.ind);
            break;
        case ColumnKind::Number:
            rc = SQLBindCol(stmt, f.selectPos, SQL_C_DOUBLE, &f.number, 0, &f.ind);
            break;
        case ColumnKind::Timestamp:
            rc = SQLBindCol(stmt, f.selectPos, SQL_C_TYPE_TIMESTAMP, &f.stamp, sizeof f.stamp, &f.ind);
            break;
        case ColumnKind::LongBinary:
            break; // SQLGetData after the fetch
        }
        check(rc, SQL_HANDLE_STMT, stmt);
    }
}

} // namespace

// Returns false when there is no open connection to work on; a statement that fails throws instead
// and leaves the set closed.
bool DbRecordset::open(OpenType type, const QString& sql, unsigned options) {
    if (!connection_ || !connection_->isOpen())
        return false;
    // The old statement has to go before the fields are cleared below, since it is bound to their
    // buffers. The arguments are then kept for requery().
    close();
    Impl& d = *d_;
    d.type = type;
    d.options = options;
    d.requestedSql = sql;

    d.fields.clear();
    {
        FieldExchange fx(*this, FieldExchange::Describe);
        exchangeFields(fx);
    }
    const QString source = sql.isEmpty() ? defaultSql().trimmed() : sql.trimmed();
    // Remembered because the flag may change while the set is open, whereas the SELECT, and so
    // what fetchOne() can read, is fixed from here on.
    d.fetchedLongBinaries = m_fetchLongBinaries;

    // Bound columns first, then the long binaries read by SQLGetData, then the
    // row identity.
    QString select;
    SQLUSMALLINT pos = 0;
    bool plainColumns = true;
    if (startsWithSelect(source)) {
        select = source;
        // A given SELECT is taken as it stands, so its columns must follow the order of the
        // exchange calls, long binaries included. Such a set is read-only.
        for (Field& f : d.fields)
            f.selectPos = ++pos;
        plainColumns = false;
        d.table.clear();
    } else {
        QStringList cols;
        for (Field& f : d.fields) {
            f.selectPos = 0;
            if (f.kind == ColumnKind::LongBinary)
                continue;
            f.selectPos = ++pos;
            if (!plainName(f.name))
                plainColumns = false;
            cols << (plainName(f.name) ? sqlName(f.name, connection_->engine()) : f.name);
        }
        // With fields A (text), B (long binary) and C (text), A gets position 1, C 2 and B 3, and
        // the row identity 4. When long binaries are not fetched, B stays at 0 and the identity
        // takes 3.
        for (Field& f : d.fields) {
            if (f.kind != ColumnKind::LongBinary || !m_fetchLongBinaries)
                continue;
            f.selectPos = ++pos;
            cols << (plainName(f.name) ? sqlName(f.name, connection_->engine()) : f.name);
        }
        d.table = source;
        const QString rowId = connection_->rowIdColumn();
        // Writing needs one table named plainly, columns that are real columns, and an identity to
        // address a row by. The question to the connection about the table stands last, so it is
        // asked only when everything else holds.
        d.updatable = plainName(source) && plainColumns && !rowId.isEmpty() &&
                      !(options & ReadOnly) && !d.fields.empty() &&
                      connection_->tableHasRowId(source);
        if (d.updatable) {
            d.rowIdPos = ++pos;
            cols << rowId;
        } else {
            d.rowIdPos = 0;
        }
        select = QStringLiteral("SELECT ") + cols.join(QStringLiteral(", ")) + QStringLiteral(" FROM ") +
                 (plainName(source) ? sqlName(source, connection_->engine()) : source);
        // Taken before the filter and the order are added, because rereadCurrentRow() appends its
        // own WHERE to it.
        d.selectHead = d.updatable ? select : QString();
    }
    if (!plainColumns && startsWithSelect(source))
        d.updatable = false;
    // The read door: a table's rows of a well pass the connection's access
    // rule, whatever window or program reads them.
    QString door;
    if (!startsWithSelect(source)) {
        for (const Field& f : d.fields) {
            // Takes the part after the last dot, so that a column bound as T.UWI is recognised as
            // well. The first match decides.
            const QString column = f.name.section(u'.', -1);
            if (column.compare(QLatin1String("UWI"), Qt::CaseInsensitive) == 0) {
                door = ReadDoorCondition(*connection_, source, f.name, m_filter.trimmed());
                break;
            }
        }
    }
    // The filter goes into parentheses because AND binds tighter than OR: without them, a filter
    // "a OR b" after the door's condition would let in rows that match b alone.
    if (!door.isEmpty())
        select += QStringLiteral(" WHERE ") + door +
                  (m_filter.trimmed().isEmpty() ? QString() : QStringLiteral(" AND (") + m_filter + u')');
    else if (!m_filter.trimmed().isEmpty())
        select += QStringLiteral(" WHERE ") + m_filter;
    if (!m_sort.trimmed().isEmpty())
        select += QStringLiteral(" ORDER BY ") + m_sort;
    d.sql = connection_->adaptSql(select);

    SQLHDBC dbc = connection_->connectionHandle();
    check(SQLAllocHandle(SQL_HANDLE_STMT, dbc, &d.stmt), SQL_HANDLE_DBC, dbc);
    d.scrollable = type != OpenType::ForwardOnly;
    if (d.scrollable) {
        SQLRETURN rc = SQLSetStmtAttr(d.stmt, SQL_ATTR_CURSOR_TYPE,
                                      reinterpret_cast<SQLPOINTER>(SQL_CURSOR_STATIC), 0);
        // A driver that refuses a static cursor still gives a usable set, which then moves forward
        // only; canScroll() tells the caller.
        if (!ok(rc))
            d.scrollable = false;
    }
    try {
        SQLRETURN rc = SQLExecDirectW(d.stmt, w(d.sql), SQLINTEGER(d.sql.size()));
        if (rc != SQL_NO_DATA)
            check(rc, SQL_HANDLE_STMT, d.stmt);
        SQLSMALLINT cols = 0;
        check(SQLNumResultCols(d.stmt, &cols), SQL_HANDLE_STMT, d.stmt);
        // Extra columns do no harm, but a missing one would leave a field bound to a position that
        // is not there.
        if (cols < SQLSMALLINT(pos))
            refuse(QStringLiteral("The query returns fewer columns than the recordset binds."),
                   QStringLiteral("07009"));
        bindColumns(d.stmt, d.fields);
        if (d.rowIdPos)
            check(SQLBindCol(d.stmt, d.rowIdPos, SQL_C_SBIGINT, &d.rowId, 0, &d.rowIdInd),
                  SQL_HANDLE_STMT, d.stmt);
        // The set must count as open before the first fetch, since moveFirst() refuses a closed
        // one. If anything in this block throws, close() frees the statement and resets the flags
        // before the error goes on.
        d.open = true;
        moveFirst();
    } catch (...) {
        close();
        throw;
    }
    return true;
}

bool DbRecordset::openCatalog(const QString& qualifier, const QString& owner, const QString& name,
                              const QString& type) {
    if (!connection_ || !connection_->isOpen())
        return false;
    close();
    Impl& d = *d_;
    d.fields.clear();
    {
        FieldExchange fx(*this, FieldExchange::Describe);
        exchangeFields(fx);
    }
    SQLUSMALLINT pos = 0;
    // The positions follow the result of SQLTables, so the class has to bind its members in that
    // order: catalog, schema, table name, type, remarks.
    for (Field& f : d.fields)
        f.selectPos = ++pos;
    d.updatable = false;
    d.scrollable = false;
    d.rowIdPos = 0;
    d.table.clear();
    // Besides showing in lastSql(), this keeps the text non-empty, which moveFirst() demands of a
    // forward-only set.
    d.sql = QStringLiteral("SQLTables");
    SQLHDBC dbc = connection_->connectionHandle();
    check(SQLAllocHandle(SQL_HANDLE_STMT, dbc, &d.stmt), SQL_HANDLE_DBC, dbc);
    try {
        QString q = qualifier, o = owner, n = name, t = type;
        // A null pointer tells SQLTables not to restrict by that argument, whereas an empty string
        // can be a condition of its own, such as tables without a catalog.
        auto arg = [](QString& s) { return s.isEmpty() ? nullptr : w(s); };
        SQLRETURN rc;
        // A statement working asynchronously answers SQL_STILL_EXECUTING until it is done, and the
        // same call is repeated to ask again.
        do {
            rc = SQLTablesW(d.stmt, arg(q), SQLSMALLINT(q.size()), arg(o), SQLSMALLINT(o.size()),
                            arg(n), SQLSMALLINT(n.size()), arg(t), SQLSMALLINT(t.size()));
        } while (rc == SQL_STILL_EXECUTING);
        check(rc, SQL_HANDLE_STMT, d.stmt);
        bindColumns(d.stmt, d.fields);
        d.open = true;
        d.catalog = true;
        moveFirst();
        d.bof = d.eof;
    } catch (...) {
        close();
        throw;
    }
    return true;
}

// Opens again with the arguments of the last open() but with the filter and sort as they are now.
// Overlays and the list of deleted rows are emptied on the way, so the rows come fresh from the
// database. A pending edit is lost.
void DbRecordset::requery() {
    if (!d_->open)
        refuse(QStringLiteral("The recordset is not open."));
    if (d_->catalog)
        refuse(QStringLiteral("A catalog listing cannot be queried again."));
    open(d_->type, d_->requestedSql, d_->options);
}

// ---------------------------------------------------------------------------
// Moving

namespace {

// Reads the long binaries of the current row (after the bound columns).
void readLongBinaries(SQLHSTMT stmt, std::vector<Field>& fields) {
    for (Field& f : fields) {
        if (f.kind != ColumnKind::LongBinary || !f.selectPos)
            continue;
        f.bytes.clear();
        f.ind = SQL_NULL_DATA;
        // A first chunk; a longer value tells its whole size, and the rest comes
        // in one more call.
        constexpr SQLLEN kChunk = 65536;
        f.bytes.resize(kChunk);
        SQLLEN ind = 0;
        SQLRETURN rc = SQLGetData(stmt, f.selectPos, SQL_C_BINARY, f.bytes.data(), kChunk, &ind);
        // ind was set to SQL_NULL_DATA above and stays so, which is how the exchange recognises a
        // NULL here.
        if (rc == SQL_NO_DATA || ind == SQL_NULL_DATA) {
            f.bytes.clear();
            continue;
        }
        check(rc, SQL_HANDLE_STMT, stmt);
        // Plain success means the value fitted into the first chunk; a longer one is reported as
        // success with a warning and goes on below.
        if (rc == SQL_SUCCESS) {
            f.bytes.resize(qsizetype(std::min(ind, kChunk)));
            f.ind = f.bytes.size();
            continue;
        }
        // `ind` said how much there was before the call (or SQL_NO_TOTAL).
        qsizetype have = kChunk;
        // For a value of 100000 bytes the first call delivers 65536 and reports 100000, so 34464
        // remain and the next call asks for exactly that. If the driver cannot tell the size, the
        // loop goes on in chunks of 65536.
        SQLLEN remaining = ind == SQL_NO_TOTAL ? SQL_NO_TOTAL : ind - kChunk;
        for (;;) {
            // At least one byte is asked for, so the call does not get a buffer of no length.
            const SQLLEN want = remaining == SQL_NO_TOTAL ? kChunk : std::max<SQLLEN>(remaining, 1);
            f.bytes.resize(have + qsizetype(want));
            rc = SQLGetData(stmt, f.selectPos, SQL_C_BINARY, f.bytes.data() + have, want, &ind);
            if (rc == SQL_NO_DATA)
                break;
            check(rc, SQL_HANDLE_STMT, stmt);
            if (rc == SQL_SUCCESS) {
                have += qsizetype(ind == SQL_NO_TOTAL ? want : std::min(ind, want));
                break;
            }
            have += qsizetype(want);
            remaining = ind == SQL_NO_TOTAL ? SQL_NO_TOTAL : ind - want;
        }
        // Cuts off what was added for a call that brought less than asked for, or nothing.
        f.bytes.resize(have);
        f.ind = f.bytes.size();
    }
}

// A text column is bound with a buffer of its binding's width, which holds
// nearly every stored value; a longer one (a table holds texts of any length:
// another program wrote it, or a data source declares less than it holds) is
// read again whole from the driver. Only a fetch the driver reported with a
// warning can have cut one, so the fast path looks at nothing more.
void readWholeTexts(SQLHSTMT stmt, std::vector<Field>& fields, std::uint64_t fetch) {
    for (Field& f : fields) {
        if (f.kind != ColumnKind::Text || !f.selectPos || f.ind == SQL_NULL_DATA)
            continue;
        // The indicator gives the full length in bytes even when the text was cut. With a width of
        // 10 the buffer has room for 20 bytes of text, so an indicator of 30 means 15 units of
        // which 5 are lost.
        const SQLLEN room = SQLLEN((f.wbuf.size() - 1) * sizeof(SQLWCHAR));
        if (f.ind != SQL_NO_TOTAL && f.ind <= room)
            continue;
        // The driver gives the column from its start again (it is bound, and
        // no part of it was read by SQLGetData yet).
        std::vector<SQLWCHAR> buf(f.ind == SQL_NO_TOTAL ? size_t(4 * f.wbuf.size())
                                                        : size_t(f.ind / SQLLEN(sizeof(SQLWCHAR))) + 1);
        QString text;
        for (;;) {
            SQLLEN ind = 0;
            const SQLRETURN rc =
                SQLGetData(stmt, f.selectPos, SQL_C_WCHAR, buf.data(), SQLLEN(buf.size() * sizeof(SQLWCHAR)), &ind);
            if (rc == SQL_NO_DATA)
                break;
            check(rc, SQL_HANDLE_STMT, stmt);
            if (ind == SQL_NULL_DATA)
                break;
            // Each piece ends in a null that is not part of the text, so a buffer of n units
            // yields n - 1.
            const qsizetype fits = qsizetype(buf.size()) - 1;
            const qsizetype got =
                ind == SQL_NO_TOTAL ? fits : std::min<qsizetype>(fits, qsizetype(ind / SQLLEN(sizeof(SQLWCHAR))));
            text += fromW(buf.data(), got);
            if (rc == SQL_SUCCESS)
                break;
            // The indicator told how much was left before this call. Taking away what was just
            // read gives the rest, and the buffer is sized to take it in one more piece, plus the
            // null.
            if (ind != SQL_NO_TOTAL && ind / SQLLEN(sizeof(SQLWCHAR)) > fits)
                buf.resize(size_t(ind / SQLLEN(sizeof(SQLWCHAR)) - fits) + 1);
        }
        f.whole = text;
        // Ties the text to this fetch. After the next one the numbers differ and the exchange goes
        // back to the buffer without anything having to be cleared.
        f.wholeFetch = fetch;
    }
}

} // namespace

// One fetch in the given orientation; false when it left the rows.
static bool fetchOne(DbRecordset::Impl& d, SQLSMALLINT orientation, SQLLEN offset) {
    SQLRETURN rc;
    // Counted even if the fetch then fails, so that a long text of the previous row cannot be
    // taken for the new one.
    ++d.fetchCount;
    // A forward-only cursor can just fetch the next row, so orientation and offset are ignored for
    // it; move() and moveFirst() have refused any other step by then.
    if (d.scrollable)
        rc = SQLFetchScroll(d.stmt, orientation, offset);
    else
        rc = SQLFetch(d.stmt);
    if (rc == SQL_NO_DATA)
        return false;
    check(rc, SQL_HANDLE_STMT, d.stmt);
    if (rc == SQL_SUCCESS_WITH_INFO)
        readWholeTexts(d.stmt, d.fields, d.fetchCount);
    if (d.fetchedLongBinaries)
        readLongBinaries(d.stmt, d.fields);
    return true;
}

void DbRecordset::move(long long rows) {
    // The move itself with its direction; 0 means re-read the current row.
    Impl& d = *d_;
    if (!d.open)
        refuse(QStringLiteral("The recordset is not open."));
    if (d.mode != EditMode::None) {
        // Moving drops a pending edit, restoring the row as it was.
        cancelUpdate();
    }
    SQLSMALLINT orientation = SQL_FETCH_RELATIVE;
    SQLLEN offset = SQLLEN(rows);
    // Tells fetchRow() which way to go on from a deleted row. Re-reading the current row (0)
    // counts as forward, so if that row was deleted here the set lands on the one after it.
    int direction = rows < 0 ? -1 : 1;
    if (!d.scrollable && rows != 1)
        refuse(QStringLiteral("The recordset moves forward only."), QStringLiteral("HY106"));
    // Single steps use the plain next and previous fetches; other distances stay relative.
    // Stepping on from beyond an end is refused, yet stepping back from there is allowed, unless
    // the set is empty and both flags are up.
    if (rows == 1) {
        if (d.eof)
            refuse(QStringLiteral("Attempt to move past the last row."), QStringLiteral("HY109"));
        orientation = SQL_FETCH_NEXT;
        offset = 0;
    } else if (rows == -1) {
        if (d.bof)
            refuse(QStringLiteral("Attempt to move before the first row."), QStringLiteral("HY109"));
        orientation = SQL_FETCH_PRIOR;
        offset = 0;
    } else if (rows == 0 && (d.bof || d.eof)) {
        refuse(QStringLiteral("No current row."), QStringLiteral("HY109"));
    }
    fetchRow(orientation, offset, direction);
}

// Fetches until it finds a row not deleted here or leaves the rows, then sets the flags and fills
// the members. All moves end in this method, so flags, overlays and afterFetch() are dealt with in
// one place.
void DbRecordset::fetchRow(int orientation, long long offset, int direction) {
    Impl& d = *d_;
    SQLSMALLINT o = SQLSMALLINT(orientation);
    SQLLEN off = SQLLEN(offset);
    for (;;) {
        if (!fetchOne(d, o, off)) {
            // No row at the first or last position means the result is empty, told by both flags.
            // Otherwise only the flag of the end that was passed goes up.
            if (o == SQL_FETCH_FIRST || o == SQL_FETCH_LAST) {
                d.bof = d.eof = true;
            } else if (direction > 0) {
                d.eof = true;
                d.bof = false;
            } else {
                d.bof = true;
                d.eof = false;
            }
            // The members are not touched on this path: they still hold the row that was current
            // before the move, so isEOF() and isBOF() must be asked before using them.
            d.deleted = false;
            return;
        }
        if (d.rowIdPos && d.rowIdInd != SQL_NULL_DATA && !d.deletedRows.empty() &&
            d.deletedRows.count(d.rowId)) {
            // A row deleted through this recordset: step over it.
            o = direction < 0 ? SQL_FETCH_PRIOR : SQL_FETCH_NEXT;
            // The step after a deleted row is a single one in the direction of the move.
            // moveLast() passes -1 for this reason: going forward from a deleted last row would
            // run off the end although earlier rows exist.
            off = 0;
            if (!d.scrollable)
                o = SQL_FETCH_NEXT;
            continue;
        }
        break;
    }
    d.bof = d.eof = false;
    d.deleted = false;
    FieldExchange fx(*this, FieldExchange::Fixup);
    exchangeFields(fx);
    // The cursor may still return the values from before an update made here, so the stored ones
    // replace them. Fields outside the SELECT are passed over and their members keep what they
    // hold.
    if (d.rowIdPos && !d.overlays.empty()) {
        auto it = d.overlays.find(d.rowId);
        if (it != d.overlays.end())
            for (size_t i = 0; i < d.fields.size() && i < it->second.size(); ++i)
                if (d.fields[i].selectPos)
                    assign(d.fields[i], it->second[i]);
    }
    // Comes last, so it sees the members in their final state, overlay included. It is not called
    // when the move left the rows.
    afterFetch();
}

void DbRecordset::moveFirst() {
    Impl& d = *d_;
    if (!d.open)
        refuse(QStringLiteral("The recordset is not open."));
    if (d.mode != EditMode::None)
        cancelUpdate();
    if (!d.scrollable) {
        // Both flags up is the state close() leaves, so in effect this admits the call from
        // open(). Once a row has been read, a forward-only cursor cannot return to the first.
        if (!(d.bof && d.eof) || d.sql.isEmpty())
            refuse(QStringLiteral("The recordset moves forward only."), QStringLiteral("HY106"));
        // The first fetch after opening.
        fetchRow(SQL_FETCH_NEXT, 0, 1);
        // fetchRow() took this for running off the end and raised one flag; the second makes an
        // empty result look the same as on a scrollable set.
        if (d.eof)
            d.bof = true;
        return;
    }
    fetchRow(SQL_FETCH_FIRST, 0, 1);
}

void DbRecordset::moveLast() {
    Impl& d = *d_;
    if (!d.open)
        refuse(QStringLiteral("The recordset is not open."));
    if (!d.scrollable)
        refuse(QStringLiteral("The recordset moves forward only."), QStringLiteral("HY106"));
    if (d.mode != EditMode::None)
        cancelUpdate();
    fetchRow(SQL_FETCH_LAST, 0, -1);
}

void DbRecordset::moveNext() { move(1); }
void DbRecordset::movePrev() { move(-1); }

// ---------------------------------------------------------------------------
// Editing

void DbRecordset::addNew() {
    Impl& d = *d_;
    if (!d.open)
        refuse(QStringLiteral("The recordset is not open."));
    if (!d.updatable)
        refuse(QStringLiteral("The recordset is read-only."), QStringLiteral("HY092"));
    if (d.mode != EditMode::None)
        cancelUpdate();
    // The current members are saved before they are cleared, because update() and cancelUpdate()
    // both bring them back. No current row is needed, so a row can be added to an empty set.
    d.saved.clear();
    for (const Field& f : d.fields)
        d.saved.push_back(valueOf(f));
    // Long binaries left out of the fetch too: a new row starts empty.
    for (const Field& f : d.fields)
        clearMember(f);
    d.markedDirty.clear();
    d.mode = EditMode::AddNew;
    d.deleted = false; // a form no longer shows the row as deleted
}

void DbRecordset::edit() {
    Impl& d = *d_;
    if (!d.open)
        refuse(QStringLiteral("The recordset is not open."));
    if (!d.updatable)
        refuse(QStringLiteral("The recordset is read-only."), QStringLiteral("HY092"));
    if (d.mode != EditMode::None)
        cancelUpdate();
    // Without a row identity there would be nothing for the UPDATE to address, so such a row
    // cannot be edited.
    if (d.bof || d.eof || d.deleted || d.rowIdInd == SQL_NULL_DATA)
        refuse(QStringLiteral("No current row to edit."), QStringLiteral("HY109"));
    d.saved.clear();
    for (const Field& f : d.fields)
        d.saved.push_back(valueOf(f));
    d.markedDirty.clear();
    d.mode = EditMode::Edit;
}

// Turns a pending edit into a new row with the same contents. From then on the non-empty members
// are written, not just the changed ones, and the saved values still belong to the original row,
// which comes back after the insert.
bool DbRecordset::editToAddNew() {
    Impl& d = *d_;
    if (d.mode != EditMode::Edit)
        return false;
    d.mode = EditMode::AddNew;
    return true;
}

// Does nothing when no edit is pending, so it may be called at any time. Assignments made to the
// members since addNew() or edit() are lost.
void DbRecordset::cancelUpdate() {
    Impl& d = *d_;
    if (d.mode == EditMode::None)
        return;
    for (size_t i = 0; i < d.fields.size() && i < d.saved.size(); ++i)
        assign(d.fields[i], d.saved[i]);
    d.saved.clear();
    d.markedDirty.clear();
    d.mode = EditMode::None;
}

static bool dirtyField(const DbRecordset::Impl& d, size_t i) {
    const Field& f = d.fields[i];
    if (d.mode == DbRecordset::EditMode::None)
        return false;
    // A long binary left out of the fetch is written when it was given a value
    // (its member then differs from what it held at the edit) or marked dirty.
    if (d.markedDirty.count(i))
        return true;
    // A new row names only the columns that have a value, leaving the others to the table's
    // defaults. To write an explicit NULL, mark the empty field dirty.
    if (d.mode == DbRecordset::EditMode::AddNew)
        return !isNullValue(f);
    if (d.mode == DbRecordset::EditMode::Edit)
        return i < d.saved.size() && !sameValue(f, d.saved[i]);
    return false;
}

static void bindValue(Params& ps, const Field& f) {
    switch (f.kind) {
    case ColumnKind::Text:
        ps.addText(*static_cast<const QString*>(f.member));
        break;
    case ColumnKind::Number: {
        const QString& t = *static_cast<const QString*>(f.member);
        if (t.isEmpty()) {
            ps.addNull();
            break;
        }
        // The refusal is thrown while the parameters are gathered, before the statement runs. The
        // edit stays pending, so the user can correct the text and update again.
        std::optional<double> v = parseNumber(t);
        if (!v)
            refuse(QStringLiteral("The value '%1' of column %2 is not a number.").arg(t, f.name),
                   QStringLiteral("22018"));
        ps.addDouble(*v);
        break;
    }
    case ColumnKind::Timestamp:
        ps.addTimestamp(loadStamp(f.member));
        break;
    case ColumnKind::LongBinary:
        ps.addBinary(*static_cast<const QByteArray*>(f.member));
        break;
    }
}

namespace {
// A value as the statement watch is given it.
QVariant watchedValue(ColumnKind kind, const Value& v) {
    if (const auto* t = std::get_if<QString>(&v)) {
        if (kind != ColumnKind::Number)
            return *t;
        if (t->isEmpty())
            return QVariant();
        // Given as a number, as it is bound. A text that does not parse is passed on as it is,
        // since the refusal belongs to bindValue().
        const std::optional<double> n = parseNumber(*t);
        return n ? QVariant(*n) : QVariant(*t);
    }
    if (const auto* ts = std::get_if<DbTimestamp>(&v))
        return ts->isNull() ? QVariant() : QVariant(ts->toDateTime());
    return QVariant(std::get<QByteArray>(v));
}
} // namespace

void DbRecordset::noteStatement(QString sql, QVariantList params, bool rowAsRead) {
    // Leaves early when nobody listens, because collecting the row's values below costs time on
    // each write.
    if (!HasOwnStatementWatches())
        return;
    const Impl& d = *d_;
    if (rowAsRead) {
        // The row's text and number columns as read name it past its row id.
        params << QVariant(qlonglong(d.rowId));
        for (size_t i = 0; i < d.fields.size(); ++i) {
            const Field& f = d.fields[i];
            if (!f.selectPos || (f.kind != ColumnKind::Text && f.kind != ColumnKind::Number))
                continue;
            // During an edit the members already hold the new values, so the saved ones are taken;
            // a delete has no edit pending and its members are the row as read.
            const Value before = d.mode == EditMode::Edit && i < d.saved.size() ? d.saved[i] : valueOf(f);
            const QVariant v = watchedValue(f.kind, before);
            // Empty values are left out because "column = NULL" is true for no row. The text being
            // extended is this method's own copy, so the statement that gets executed is not
            // affected.
            if (v.isNull() || (v.typeId() == QMetaType::QString && v.toString().isEmpty()))
                continue;
            sql += QStringLiteral(" AND ") + sqlName(f.name, connection_->engine()) + QStringLiteral(" = ?");
            params << v;
        }
    }
    NoteOwnStatement(*connection_, sql, params);
}

// Must run before the statement is executed. For each key column the connection names for this
// table, it passes on the key values of the row that is about to change.
void DbRecordset::askBeforeWrite() {
    connection_->noteWrite();
    NoteOwnWrite(*connection_);
    const Impl& d = *d_;
    for (const QString& key : connection_->rowWriteKeys(d.table))
        for (size_t i = 0; i < d.fields.size(); ++i) {
            const Field& f = d.fields[i];
            if (f.kind != ColumnKind::Text || f.name.compare(key, Qt::CaseInsensitive) != 0)
                continue;
            QStringList values{*static_cast<const QString*>(f.member)};
            // An edit may change the key itself and so move the row from one key to another; both
            // the new and the old value are then passed on.
            if (d.mode == EditMode::Edit && i < d.saved.size())
                if (const QString* before = std::get_if<QString>(&d.saved[i]))
                    values << *before;
            connection_->beforeRowWrite(d.table, f.name, values);
            break;
        }
}

// Writes the pending edit and returns true, or returns false when nothing had changed. If it
// throws before the write is done, the edit stays pending with the members as typed.
bool DbRecordset::update() {
    Impl& d = *d_;
    if (!d.open || d.mode == EditMode::None)
        refuse(QStringLiteral("Update without AddNew or Edit."), QStringLiteral("HY010"));
    std::vector<size_t> dirty;
    for (size_t i = 0; i < d.fields.size(); ++i)
        if (dirtyField(d, i))
            dirty.push_back(i);
    // An INSERT or UPDATE without columns would not be valid SQL. For an empty new row this also
    // brings back the row that was current.
    if (dirty.empty()) {
        cancelUpdate();
        return false;
    }
    askBeforeWrite();
    Statement st(connection_->connectionHandle());
    Params ps(st.get(), connection_->engine());
    QString sql;
    // Kept aside because the mode is reset before the last use of this answer is over in the
    // branches below.
    const bool adding = d.mode == EditMode::AddNew;
    QVariantList told; // the values bound, for the statement watch
    if (HasOwnStatementWatches())
        for (size_t i : dirty)
            told << watchedValue(d.fields[i].kind, valueOf(d.fields[i]));
    if (adding) {
        QStringList cols, marks;
        for (size_t i : dirty) {
            cols << sqlName(d.fields[i].name, connection_->engine());
            marks << QStringLiteral("?");
            bindValue(ps, d.fields[i]);
        }
        sql = QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                  .arg(sqlName(d.table, connection_->engine()), cols.join(QStringLiteral(", ")),
                       marks.join(QStringLiteral(", ")));
    } else {
        QStringList sets;
        for (size_t i : dirty) {
            sets << sqlName(d.fields[i].name, connection_->engine()) + QStringLiteral(" = ?");
            bindValue(ps, d.fields[i]);
        }
        // Bound after the SET values because its placeholder stands last in the text; the
        // parameters follow the order of the question marks.
        ps.addBigInt(d.rowId);
        sql = QStringLiteral("UPDATE %1 SET %2 WHERE %3 = ?")
                  .arg(sqlName(d.table, connection_->engine()), sets.join(QStringLiteral(", ")),
                       connection_->rowIdColumn());
    }
    noteStatement(sql, told, !adding);
    SQLRETURN rc = SQLExecDirectW(st.get(), w(sql), SQLINTEGER(sql.size()));
    if (rc != SQL_NO_DATA)
        check(rc, SQL_HANDLE_STMT, st.get());
    SQLLEN rows = -1;
    SQLRowCount(st.get(), &rows);
    // The row was gone by the time of the write, for instance deleted by someone else. A count of
    // -1 means the driver does not know, and that is accepted.
    if (rows == 0 || rc == SQL_NO_DATA)
        refuse(QStringLiteral("No rows were affected by the update or delete operation."),
               QStringLiteral("01001"));
    if (adding) {
        // The row that was current comes back, as before AddNew.
        cancelUpdate();
    } else {
        d.saved.clear();
        d.markedDirty.clear();
        d.mode = EditMode::None;
        // The row as stored now: other users' changes to the columns not
        // written here come along. Should that read fail, the write stands
        // and the members keep the values written.
        try {
            rereadCurrentRow();
        } catch (const DbError&) {
        }
        // Replaced as a whole with the members as they now stand, whether or not the re-read
        // worked. Scrolling away and back then shows this state and not the cursor's older copy.
        std::vector<Value>& ov = d.overlays[d.rowId];
        ov.clear();
        for (const Field& f : d.fields)
            ov.push_back(valueOf(f));
    }
    return true;
}

void DbRecordset::rereadCurrentRow() {
    Impl& d = *d_;
    // A set opened for reading has no head to build on, and a row without identity cannot be
    // looked up; both leave the members alone.
    if (d.selectHead.isEmpty() || d.rowIdInd == SQL_NULL_DATA)
        return;
    Statement st(connection_->connectionHandle());
    Params ps(st.get(), connection_->engine());
    ps.addBigInt(d.rowId);
    const QString sql = connection_->adaptSql(d.selectHead + QStringLiteral(" WHERE ") +
                                              connection_->rowIdColumn() + QStringLiteral(" = ?"));
    check(SQLExecDirectW(st.get(), w(sql), SQLINTEGER(sql.size())), SQL_HANDLE_STMT, st.get());
    // The row's columns land in the fields' fetch buffers, as a move would
    // leave them; the cursor's columns are bound to the buffers again after.
    try {
        // The row identity is not bound here, so rowId goes on naming the current row.
        bindColumns(st.get(), d.fields);
        ++d.fetchCount;
        const SQLRETURN rc = SQLFetch(st.get());
        // If the row has vanished in the meantime, the members keep the values just written.
        if (rc != SQL_NO_DATA) {
            check(rc, SQL_HANDLE_STMT, st.get());
            if (rc == SQL_SUCCESS_WITH_INFO)
                readWholeTexts(st.get(), d.fields, d.fetchCount);
            if (d.fetchedLongBinaries)
                readLongBinaries(st.get(), d.fields);
            FieldExchange fx(*this, FieldExchange::Fixup);
            exchangeFields(fx);
        }
    } catch (...) {
        // On failure too the cursor gets its own bindings back before the error travels on, or
        // later moves would depend on a half-finished re-read.
        rebindColumns();
        throw;
    }
    rebindColumns();
}

// 0 stands for no stored row: closed, beyond the ends, deleted here, or a new row not written yet.
// During an edit the identity is still given.
long long DbRecordset::rowIdentity() const {
    const Impl& d = *d_;
    if (!d.open || !d.rowIdPos || d.bof || d.eof || d.deleted || d.rowIdInd == SQL_NULL_DATA ||
        d.mode == EditMode::AddNew)
        return 0;
    return d.rowId;
}

// Reads the row from the database and not from the cursor or the members, for example to compare a
// pending edit with what is stored. False means there is no current row to look for; true with an
// empty list means the row no longer exists.
bool DbRecordset::readStoredRow(QStringList* out) {
    Impl& d = *d_;
    out->clear();
    const long long id = rowIdentity();
    if (!id || d.table.isEmpty())
        return false;
    QStringList cols;
    for (const Field& f : d.fields)
        if (f.kind != ColumnKind::LongBinary)
            cols << sqlName(f.name, connection_->engine());
    const auto rows = connection_->selectTexts(QStringLiteral("SELECT ") + cols.join(QStringLiteral(", ")) +
                                                   QStringLiteral(" FROM ") + sqlName(d.table, connection_->engine()) +
                                                   QStringLiteral(" WHERE ") + connection_->rowIdColumn() +
                                                   QStringLiteral(" = ?"),
                                               {QVariant(qlonglong(id))});
    if (rows.empty())
        return true;
    // By field, as the members are: long binaries empty.
    qsizetype at = 0;
    // The query leaves long binaries out, so its texts are counted separately: for fields A, B
    // (long binary) and C the row {a, c} becomes {a, "", c}, which lines up with the field
    // indexes.
    for (const Field& f : d.fields)
        *out << (f.kind == ColumnKind::LongBinary ? QString() : rows.front().value(at++));
    return true;
}

// Empty for a set that cannot be updated, so a name returned here is that of a table this set can
// write to.
QString DbRecordset::tableName() const {
    return d_->updatable ? d_->table : QString();
}

const void* DbRecordset::fieldMember(int field) const {
    const Impl& d = *d_;
    return field >= 0 && size_t(field) < d.fields.size() ? d.fields[size_t(field)].member : nullptr;
}

// Gives 0 for an unknown member and for kinds that are not typed as text. Numbers have a width
// too, because the program holds them as text.
int DbRecordset::textCapacity(const void* member) {
    if (!member)
        return 0;
    // A set never opened knows its columns once described.
    if (d_->fields.empty() && !d_->open)
        describeColumns();
    for (const Field& f : d_->fields) {
        if (f.member != member)
            continue;
        if (f.kind == ColumnKind::Number)
            return f.maxLength;
        if (f.kind != ColumnKind::Text)
            return 0;
        // The width the table was made with. The data source's declared width
        // is not taken: a PostgreSQL source without MaxVarcharSize declares 255
        // for a column that holds any length (the connection says so once).
        return f.maxLength;
    }
    return 0;
}

void DbRecordset::rebindColumns() {
    Impl& d = *d_;
    if (!d.stmt)
        return;
    // Binding also clears the text buffers, so the current row's values live on in the members and
    // not there.
    bindColumns(d.stmt, d.fields);
    if (d.rowIdPos)
        check(SQLBindCol(d.stmt, d.rowIdPos, SQL_C_SBIGINT, &d.rowId, 0, &d.rowIdInd),
              SQL_HANDLE_STMT, d.stmt);
}

void DbRecordset::deleteRow() {
    Impl& d = *d_;
    if (!d.open)
        refuse(QStringLiteral("The recordset is not open."));
    if (!d.updatable)
        refuse(QStringLiteral("The recordset is read-only."), QStringLiteral("HY092"));
    // Moves drop a pending edit quietly, but a delete refuses, so the caller has to decide between
    // update() and cancelUpdate() first.
    if (d.mode != EditMode::None)
        refuse(QStringLiteral("Delete while an edit is pending."), QStringLiteral("HY010"));
    if (d.bof || d.eof || d.deleted || d.rowIdInd == SQL_NULL_DATA)
        refuse(QStringLiteral("No current row to delete."), QStringLiteral("HY109"));
    askBeforeWrite();
    Statement st(connection_->connectionHandle());
    Params ps(st.get(), connection_->engine());
    ps.addBigInt(d.rowId);
    const QString sql =
        QStringLiteral("DELETE FROM %1 WHERE %2 = ?")
            .arg(sqlName(d.table, connection_->engine()), connection_->rowIdColumn());
    noteStatement(sql, {}, true);
    SQLRETURN rc = SQLExecDirectW(st.get(), w(sql), SQLINTEGER(sql.size()));
    if (rc != SQL_NO_DATA)
        check(rc, SQL_HANDLE_STMT, st.get());
    SQLLEN rows = -1;
    SQLRowCount(st.get(), &rows);
    if (rows == 0 || rc == SQL_NO_DATA)
        refuse(QStringLiteral("No rows were affected by the update or delete operation."),
               QStringLiteral("01001"));
    // Noted only after the database confirmed the delete. Until the next move the set stays on the
    // row: the members keep their values, isDeleted() is true, and rowIdentity() gives 0.
    d.deletedRows.insert(d.rowId);
    d.overlays.erase(d.rowId);
    d.deleted = true;
}

// ---------------------------------------------------------------------------
// Field state

void DbRecordset::setFieldNull(const void* member, bool null) {
    if (!null)
        return;
    Impl& d = *d_;
    // Lets a set that was never opened clear its members: the fields are described first, so that
    // their addresses are known.
    if (d.fields.empty() && !d.open) {
        FieldExchange fx(*this, FieldExchange::Describe);
        exchangeFields(fx);
    }
    if (!member) {
        for (const Field& f : d.fields)
            clearMember(f);
        return;
    }
    if (Field* f = d.find(member))
        clearMember(*f);
}

// Without a pending edit there is nothing to mark. A null pointer applies to all fields. Taking a
// mark away does not hide a real change: dirtyField() still finds a value that differs from the
// saved one.
void DbRecordset::setFieldDirty(const void* member, bool dirty) {
    Impl& d = *d_;
    if (d.mode == EditMode::None)
        return;
    for (size_t i = 0; i < d.fields.size(); ++i) {
        if (member && d.fields[i].member != member)
            continue;
        if (dirty)
            d.markedDirty.insert(i);
        else
            d.markedDirty.erase(i);
    }
}

// An address that belongs to no field counts as null. On a set whose columns were not described
// yet, that is true of any member.
bool DbRecordset::isFieldNull(const void* member) const {
    Impl& d = *d_;
    if (const Field* f = d.find(member))
        return isNullValue(*f);
    return true;
}

bool DbRecordset::isFieldDirty(const void* member) const {
    const Impl& d = *d_;
    for (size_t i = 0; i < d.fields.size(); ++i)
        if (d.fields[i].member == member)
            return dirtyField(d, i);
    return false;
}

ColumnInfo DbRecordset::columnInfo(int field) const {
    const Impl& d = *d_;
    ColumnInfo info;
    if (field < 0 || size_t(field) >= d.fields.size())
        refuse(QStringLiteral("Invalid field index %1.").arg(field), QStringLiteral("07009"));
    const Field& f = d.fields[size_t(field)];
    info.name = f.name;
    // Without an open result that has this column the driver cannot be asked, so the type follows
    // from the field's kind, and the other values keep their defaults.
    if (!d.open || !f.selectPos) {
        info.sqlType = f.kind == ColumnKind::LongBinary ? SQL_LONGVARBINARY
                       : f.kind == ColumnKind::Timestamp ? SQL_TYPE_TIMESTAMP
                       : f.kind == ColumnKind::Number    ? SQL_DOUBLE
                                                         : SQL_VARCHAR;
        return info;
    }
    SQLWCHAR name[256];
    SQLSMALLINT nameLen = 0, type = 0, digits = 0, nullable = 0;
    SQLULEN size = 0;
    check(SQLDescribeColW(d.stmt, f.selectPos, name, SQLSMALLINT(std::size(name)), &nameLen, &type,
                          &size, &digits, &nullable),
          SQL_HANDLE_STMT, d.stmt);
    // The name as the class binds it (PostgreSQL reports folded lower case).
    const QString driverName = fromW(name, std::min<qsizetype>(nameLen, 255));
    // A difference in case alone keeps the class's spelling. A name that really differs, as for a
    // given SELECT whose columns have other names, is taken from the driver.
    if (driverName.compare(f.name, Qt::CaseInsensitive) != 0)
        info.name = driverName;
    info.sqlType = type;
    info.precision = qint64(size);
    info.scale = digits;
    // A driver that does not know whether the column takes NULL is read as a yes.
    info.nullable = nullable != SQL_NO_NULLS;
    return info;
}

// Reads the member and not the fetch buffer, so during an edit it gives the value as typed. Long
// binaries and null timestamps give an empty text.
QString DbRecordset::fieldValueText(int field) const {
    const Impl& d = *d_;
    if (field < 0 || size_t(field) >= d.fields.size())
        refuse(QStringLiteral("Invalid field index %1.").arg(field), QStringLiteral("07009"));
    const Field& f = d.fields[size_t(field)];
    switch (f.kind) {
    case ColumnKind::Text:
    case ColumnKind::Number:
        return *static_cast<const QString*>(f.member);
    case ColumnKind::Timestamp: {
        const DbTimestamp ts = loadStamp(f.member);
        return ts.isNull() ? QString() : timestampText(ts);
    }
    case ColumnKind::LongBinary:
        return {};
    }
    return {};
}

// ---------------------------------------------------------------------------

QDateTime DbTimestamp::toDateTime() const {
    if (isNull())
        return {};
    // QTime counts milliseconds, so finer parts are cut off: a fraction of 123456789 nanoseconds
    // becomes 123. A timestamp with such parts does not survive a round trip through QDateTime.
    return QDateTime(QDate(year, month, day), QTime(hour, minute, second, int(fraction / 1000000)));
}

DbTimestamp DbTimestamp::fromDateTime(const QDateTime& dt) {
    DbTimestamp ts;
    // An invalid date turns into the null timestamp, the counterpart of toDateTime(), so NULL
    // survives the trip both ways.
    if (!dt.isValid())
        return ts;
    const QDate date = dt.date();
    const QTime time = dt.time();
    ts.year = std::int16_t(date.year());
    ts.month = std::uint16_t(date.month());
    ts.day = std::uint16_t(date.day());
    ts.hour = std::uint16_t(time.hour());
    ts.minute = std::uint16_t(time.minute());
    ts.second = std::uint16_t(time.second());
    // Milliseconds to nanoseconds: 123 becomes 123000000. The largest value, 999000000, fits the
    // 32-bit field.
    ts.fraction = std::uint32_t(time.msec()) * 1000000u;
    return ts;
}

// The parts are stored without being checked, so a valid date is up to the caller. A year of 0
// makes the result null whatever the other parts are, and the fraction stays 0.
DbTimestamp DbTimestamp::fromDate(int year, int month, int day, int hour, int minute, int second) {
    DbTimestamp ts;
    ts.year = std::int16_t(year);
    ts.month = std::uint16_t(month);
    ts.day = std::uint16_t(day);
    ts.hour = std::uint16_t(hour);
    ts.minute = std::uint16_t(minute);
    ts.second = std::uint16_t(second);
    return ts;
}

} // namespace kv
