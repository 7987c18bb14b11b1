#pragma once
// The rows behind the ranged data list: the intervals of one data group of a
// well with their values, in ranged data (KV_RANGE_DATA, mode 1) or percent
// data (KV_PERCENT_LAYER, mode 2). The list control reads them from the table
// and shows them; every change acts on the stored values of its row, is
// written at once, reports a row that is gone or a database error, and
// refills the list from the table.
#include "layers/welldata/range_values_list.h"

#include <QString>
#include <QStringList>

#include <vector>

class CDynaDatabase;

class CRangeDataList {
public:
    struct Row {
        double top = 0, base = 0, value = 0; // as stored
    };

    CRangeDataList(CDynaDatabase* db, int mode, QString uwi, QString group);

    // Reads the group from the table through the list control; false after a
    // database error (reported).
    bool Refill();
    const std::vector<Row>& Rows() const { return m_rows; }
    // The texts the list shows for row i: top, base, value.
    QStringList Texts(int i) const { return m_values.GetItem(i); }
    // The list control: attach it to the widget that shows the rows.
    CRangeValuesList& Values() { return m_values; }
    // The row whose stored top equals `top` to 4 decimals; -1 when none.
    int FindRowByTop(double top) const;

    // Adds a row (the values to 2 decimals), or updates the row with that top.
    bool Add(double top, double base, double value);
    // Sets the base and value of row i.
    bool Update(int i, double base, double value);
    // Deletes the rows (after asking when `confirm`), all in one transaction.
    bool Delete(const std::vector<int>& rows, bool confirm);

    QString ValueColumn() const;
    QString Table() const;
    QString ValueHeading() const { return m_mode == 1 ? QStringLiteral("Value") : QStringLiteral("%"); }

private:
    CDynaDatabase* m_db;
    int m_mode;
    QString m_uwi, m_group;
    std::vector<Row> m_rows;
    CRangeValuesList m_values;
};
