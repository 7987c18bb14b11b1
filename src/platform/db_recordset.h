#pragma once
// A recordset over one ODBC statement: the derived class names its columns by
// binders in exchangeFields() (column order) and its table or query in
// defaultSql(); the base builds the SELECT, binds buffers (SQLBindCol), moves,
// and writes rows back with bound parameters.
//
// The current row is found again by a hidden row identity (SQLite rowid,
// PostgreSQL kv_row_id), never by matching values, so Edit and Delete touch
// exactly that row even among rows that look alike.
//
// Null rules: an empty text or number text, a timestamp with year 0 and an empty
// long binary are NULL, when read and when written.
//
// Changed fields: Edit() and AddNew() remember the members' values; Update()
// writes only the members that differ from them (or were marked dirty), and
// returns false (writing nothing) when none does. This holds for long binaries
// left out of the fetch as well. After an edit's Update the row is read again,
// so the recordset holds it as stored, other users' changes included.
#include "platform/db_connection.h"
#include "platform/db_ddl.h"
#include "platform/db_field_exchange.h"

#include <QString>

#include <memory>

namespace kv {

struct ColumnInfo {
    QString name;
    int sqlType = 0; // SQL_VARCHAR, SQL_TYPE_TIMESTAMP, ...
    qint64 precision = 0;
    int scale = 0;
    bool nullable = true;
};

class DbRecordset {
public:
    enum class OpenType {
        Dynaset,    // scrollable; rows edited or deleted here show so on later moves
        Snapshot,   // scrollable, same behaviour here
        ForwardOnly // MoveNext only; the fastest way through a table
    };
    enum Option : unsigned {
        NoOptions = 0,
        ReadOnly = 0x1, // no AddNew/Edit/Delete
    };
    enum class EditMode { None, Edit, AddNew };

    explicit DbRecordset(DbConnection* connection);
    virtual ~DbRecordset();
    DbRecordset(const DbRecordset&) = delete;
    DbRecordset& operator=(const DbRecordset&) = delete;

    DbConnection* connection() const { return connection_; }
    void setConnection(DbConnection* connection) { connection_ = connection; }

    // WHERE and ORDER BY text (without the keywords), Jet dialect; adapted for
    // the engine when the recordset opens. Values in them go through sqlQuote.
    QString m_filter;
    QString m_sort;
    // When false, long-binary columns are left out of the SELECT (and of later
    // fetches): their members keep their values, and are written back only
    // when given a new value (or marked dirty) in an edit.
    bool m_fetchLongBinaries = true;

    // Opens on `sql` or, when empty, on defaultSql(): a table name gives
    // "SELECT <bound columns> FROM <table>" with the row identity (updatable); a
    // text starting with SELECT is used as it is (read-only; WHERE/ORDER BY from
    // the filter and sort are appended). Positions on the first row. Returns
    // false without a connection; throws DbError on failure.
    bool open(OpenType type = OpenType::Snapshot, const QString& sql = {},
              unsigned options = NoOptions);
    // Lists tables through SQLTables; the exchange binds the result columns
    // (qualifier, owner, name, type, remarks) in order. Empty patterns: any.
    bool openCatalog(const QString& qualifier, const QString& owner, const QString& name,
                     const QString& type);
    void close();
    bool isOpen() const;
    // Runs the statement again with the current filter and sort.
    void requery();

    void moveFirst();
    void moveNext();
    void movePrev();
    void moveLast();
    // Relative to the current row; 0 re-reads the current row.
    void move(long long rows);
    bool isBOF() const;
    bool isEOF() const;
    // True after delete() until the next move.
    bool isDeleted() const;
    bool canUpdate() const;
    bool canScroll() const;

    // Starts a new row: every bound member becomes NULL (empty); the current row's
    // values come back after update() or cancelUpdate().
    void addNew();
    void edit();
    // INSERT or UPDATE of the changed fields; false when nothing changed. Throws
    // DbError without an edit pending or when the driver refuses (the edit then
    // stays pending so the caller may fix and retry, or cancel).
    bool update();
    void cancelUpdate();
    // Deletes the current row. Throws DbError when there is none.
    void deleteRow();
    EditMode editMode() const;
    // A pending Edit becomes a pending AddNew with the current values.
    bool editToAddNew();

    // Fields are named by the address of their member; nullptr means every field.
    // Setting null empties the member(s); setting non-null changes nothing.
    void setFieldNull(const void* member, bool null = true);
    bool isFieldNull(const void* member) const;
    // Differs from the value at edit()/addNew(), or was marked dirty (false
    // without an edit pending).
    bool isFieldDirty(const void* member) const;
    // Marks a field (nullptr: every field) to be written by the pending
    // update whatever its value; false takes the mark away.
    void setFieldDirty(const void* member, bool dirty = true);

    // Bound columns (binding order); valid once open.
    int fieldCount() const;
    ColumnInfo columnInfo(int field) const;
    // The current value of a bound column as the driver gives it as text
    // (timestamps "YYYY-MM-DD HH:MM:SS"); empty for NULL and long binaries.
    QString fieldValueText(int field) const;

    // The identity of the current stored row (SQLite rowid, PostgreSQL
    // kv_row_id): 0 when there is none (a read-only set, no current row, a
    // new row pending). Rows are found again by it after the set is read anew.
    long long rowIdentity() const;
    // The current row's bound columns (long binaries left empty) as stored
    // now, read by its identity into `out` without touching the members; `out`
    // is empty when the row is gone. False when the row cannot be read so (a
    // read-only set, no current row). Throws DbError.
    bool readStoredRow(QStringList* out);
    // The table the set reads and writes (empty for a query of its own).
    QString tableName() const;
    // The member a bound column is exchanged with (nullptr: no such column).
    const void* fieldMember(int field) const;
    // The characters the column bound to `member` holds (its text, or a
    // number's text): the width its binding made the table with, whatever the
    // data source declares; 0 when no text column is bound to it.
    int textCapacity(const void* member);

    // The columns as the exchange names them (Describe mode), and with the keys
    // the class declares, the table for the DDL.
    std::vector<ColumnDesc> describeColumns();
    TableDesc describeTable();

    // The statement last executed (after adaptation).
    QString lastSql() const;

protected:
    // Calls the binders of FieldExchange in column order.
    virtual void exchangeFields(FieldExchange& fx) = 0;
    // A table name, or a full SELECT for aggregate queries.
    virtual QString defaultSql() = 0;
    virtual QString defaultConnect() { return {}; }
    // Primary and foreign keys for the DDL; none by default.
    virtual void declareKeys(TableDesc& table) { (void)table; }
    // After each move that lands on a row (hook for derived layers).
    virtual void afterFetch() {}

public:
    struct Impl; // opaque

private:
    friend class FieldExchange;
    // One fetch (SQL_FETCH_* orientation) and the fix-up of the members; skips
    // rows deleted here in `direction`.
    void fetchRow(int orientation, long long offset, int direction);
    // Reads the current row again by its identity into the members.
    void rereadCurrentRow();
    // Binds the cursor's columns to the fields' buffers again.
    void rebindColumns();
    // Hands the connection the row's key values before a write (it may refuse).
    void askBeforeWrite();
    // Tells the statement watch of a write; `rowAsRead` adds the row id and
    // the current row's columns as read.
    void noteStatement(QString sql, QVariantList params, bool rowAsRead);
    DbConnection* connection_;
    std::unique_ptr<Impl> d_;
};

} // namespace kv
