#pragma once
// CREATE TABLE from a recordset's described columns, for SQLite and PostgreSQL.
// Text is case-insensitive (SQLite COLLATE NOCASE, PostgreSQL citext), numbers
// DOUBLE PRECISION, timestamps TIMESTAMP, long binaries BLOB / bytea. On
// PostgreSQL a hidden identity column kv_row_id gives every row its identity
// (SQLite has its rowid).
#include "platform/db_connection.h"
#include "platform/db_field_exchange.h"

#include <QStringList>

#include <vector>

namespace kv {

struct ForeignKey {
    QStringList columns;
    QString refTable;
    QStringList refColumns;
    bool cascadeDelete = true; // ON DELETE CASCADE: child rows follow their parent
    bool cascadeUpdate = false; // ON UPDATE CASCADE: child rows follow a change of the parent's key
};

struct TableDesc {
    QString name;
    std::vector<ColumnDesc> columns;
    QStringList primaryKey; // empty: none
    // A unique key for parents whose key columns may be NULL (a primary key
    // would refuse NULL on PostgreSQL); empty: none.
    QStringList uniqueKey;
    std::vector<ForeignKey> foreignKeys;
    // One row and several, in the words of the program's users ("bed",
    // "beds"); empty: the table has none.
    QString rowName;
    QString rowsName;
};

// The statements that create the table (PostgreSQL: the citext extension first),
// then an index on the columns of each foreign key that no key already leads.
// Throws DbError for an engine without a DDL or a column that is an expression.
QStringList createTableSql(const TableDesc& table, DbEngine engine);

// Creates the table on the connection unless it exists; true when created.
bool createTable(DbConnection& db, const TableDesc& table);

} // namespace kv
