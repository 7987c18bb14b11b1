#pragma once
// Column binding of a recordset: a recordset's exchange function calls one
// binder per column, in column order. The same calls, run in Describe mode,
// give the column list of the SELECT and of the CREATE TABLE, so the table
// class is the one source of truth for its columns.
#include <QByteArray>
#include <QDateTime>
#include <QString>

#include <cstdint>

namespace kv {

class DbRecordset;

// Same layout as ODBC's SQL_TIMESTAMP_STRUCT, so it is bound directly. A
// timestamp with year 0 is NULL (it is what a NULL column reads as).
struct DbTimestamp {
    std::int16_t year = 0;
    std::uint16_t month = 0;
    std::uint16_t day = 0;
    std::uint16_t hour = 0;
    std::uint16_t minute = 0;
    std::uint16_t second = 0;
    std::uint32_t fraction = 0; // nanoseconds

    bool isNull() const { return year == 0; }
    QDateTime toDateTime() const; // invalid when null
    static DbTimestamp fromDateTime(const QDateTime& dt);
    static DbTimestamp fromDate(int year, int month, int day, int hour = 0, int minute = 0,
                                int second = 0);
    friend bool operator==(const DbTimestamp&, const DbTimestamp&) = default;
};

// What a column is, for the DDL and for how it travels: text (case-insensitive
// text column), a number kept as text by the program but numeric in the
// database, a timestamp, a long binary.
enum class ColumnKind : std::uint8_t { Text, Number, Timestamp, LongBinary };

struct ColumnDesc {
    QString name;    // column name or SQL expression ("MAX(ID)")
    ColumnKind kind = ColumnKind::Text;
    int maxLength = 255; // characters, for text
};

class FieldExchange {
public:
    enum Operation {
        Describe, // record the columns; members are not touched
        Fixup,    // a row was fetched: move the column values into the members
    };
    // Kept so exchange functions read as usual; only output columns exist.
    enum FieldType { outputColumn = 0 };

    FieldExchange(DbRecordset& recordset, Operation op) : rs_(recordset), op_(op) {}

    Operation operation() const { return op_; }
    DbRecordset& recordset() const { return rs_; }
    void setFieldType(FieldType) {}

    // Empty text is NULL both ways. maxLength is the column's width in the
    // table's DDL and the size of its fetch buffer; a stored text longer than
    // that (the tables hold any length) is fetched whole all the same.
    void text(const char* column, QString& value, int maxLength = 255);
    // A number held as text. Numeric (DOUBLE PRECISION) in the database; read
    // as a double and written here as its shortest exact decimal text in fixed
    // notation ("12.5", "100", "0.0001"); written back as a parsed double, never
    // as typed text. A text that is not a number fails the update with DbError.
    void number(const char* column, QString& text, int maxLength = 255);
    void timestamp(const char* column, DbTimestamp& value);
    // Fetched with SQLGetData after the bound columns; skipped entirely while
    // the recordset's m_fetchLongBinaries is false (the member keeps its value).
    void longBinary(const char* column, QByteArray& value);

    // In Fixup: whether the column just exchanged was NULL.
    bool lastWasNull() const { return lastNull_; }
    // In Fixup, after number(): the value fetched (what the text parses to).
    double lastNumber() const { return lastNumber_; }
    // Index (binding order) of the next column.
    int fieldIndex() const { return index_; }

private:
    friend class DbRecordset;
    DbRecordset& rs_;
    Operation op_;
    int index_ = 0;
    bool lastNull_ = false;
    double lastNumber_ = 0;
};

} // namespace kv
