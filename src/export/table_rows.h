#pragma once
// The rows an export needs of one table, read once through the table's
// class: every value as text (numbers as fetched, timestamps as QDateTime
// text), in the order the rows were stored. Exports sort and sample these
// in memory instead of asking the database at every depth.
#include "export/export_common.h"

#include <QStringList>

#include <vector>

class CDynaDatabase;

namespace kv::exports {

class TableRows {
public:
    // Reads the rows of `filter` (a WHERE text whose values are quoted);
    // throws kv::DbError.
    TableRows(CDynaDatabase* db, const QString& table, const QString& filter, const RowHook& hook = {});

    // Tables read so far in this process (each read is one statement).
    static long long ReadCount();

    int size() const { return int(m_rows.size()); }
    bool empty() const { return m_rows.empty(); }
    // Column position by name; -1 when the table has no such column.
    int column(const char* name) const;
    const QString& text(int row, int column) const;
    const QString& text(int row, const char* name) const { return text(row, column(name)); }
    // The value of a number text; `def` when empty or not a number.
    double number(int row, const char* name, double def = 0) const;

    // Row positions ordered by a number column (stable: ties keep their stored order).
    std::vector<int> orderBy(const char* name, bool descending = false) const;
    // By several columns: numbers by value, texts by name (any case first), each
    // ascending unless `descending`; ties keep their stored order.
    struct SortKey {
        const char* name;
        bool numeric = true;
        bool descending = false;
    };
    std::vector<int> orderBy(std::initializer_list<SortKey> keys) const;

private:
    QStringList m_columns;
    std::vector<QStringList> m_rows;
};

// Number text to double (commas dropped, leading number); `def` when none.
double NumberOf(const QString& text, double def = 0);

} // namespace kv::exports
