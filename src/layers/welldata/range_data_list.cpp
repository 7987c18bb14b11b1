/*
 * Keeps the intervals of one data group in memory and in step with their table. m_rows holds the
 * numbers and m_values the shown texts, both under the same index. Each change runs in a
 * transaction, marks the table as written, reports an error and then refills both from the table.
 * After a successful Add or Update the texts of the changed row are overwritten with the typed
 * numbers, so until the next Refill they can differ from m_rows.
 */
#include "layers/welldata/range_data_list.h"

#include "common/db_transaction.h"
#include "common/dyna_database.h"
#include "common/number_text.h"
#include "common/table_serials.h"
#include "layers/welldata/welldata_common.h"
#include "platform/interaction.h"
#include "platform/sql_text.h"

#include <cmath>

using namespace kv;

namespace {
// Lets tops that differ only by noise compare equal: 1000.12341 and 1000.12344 both become
// 1000.1234.
double round4(double v) {
    return std::round(v * 10000.0) / 10000.0;
}
double round2(double v) {
    return std::round(v * 100.0) / 100.0;
}
// A change that found no stored row rolls back like a database error.
void requireRow(long long affected, const CRangeDataList::Row& row) {
    // Thrown inside the transaction's work, so the caller gets it back as the transaction's error
    // and shows it like any other.
    if (affected == 0)
        throw DbError(QStringLiteral("The interval ") + FormatFixed(row.top, 2) + QLatin1Char('-') +
                          FormatFixed(row.base, 2) + QStringLiteral(" is no longer in the table."),
                      QString());
}
} // namespace

CRangeDataList::CRangeDataList(CDynaDatabase* db, int mode, QString uwi, QString group)
    : m_db(db), m_mode(mode), m_uwi(std::move(uwi)), m_group(std::move(group)) {
    m_values.m_pDatabase = db;
    m_values.m_nListMode = mode;
    // The filter is SQL text without bound parameters, so both names have to be quoted here.
    m_values.m_strFilter = QStringLiteral("UWI = ") + sqlQuote(m_uwi) + QStringLiteral(" AND ID = ") + sqlQuote(m_group);
    m_values.m_strSort = QStringLiteral("TOP_DEPTH");
}

QString CRangeDataList::Table() const {
    return m_mode == 1 ? QStringLiteral("KV_RANGE_DATA") : QStringLiteral("KV_PERCENT_LAYER");
}

QString CRangeDataList::ValueColumn() const {
    return m_mode == 1 ? QStringLiteral("NUM_DATA") : QStringLiteral("PCTVAL");
}

bool CRangeDataList::Refill() {
    // Emptied before anything can fail: after a failed refill no old index passes the range checks
    // of Update and Delete.
    m_rows.clear();
    if (!m_db)
        return false;
    try {
        if (!m_values.Requery())
            return false;
    } catch (const DbError&) {
        return false; // the list has shown the driver's text
    }
    for (int i = 0; i < m_values.GetItemCount(); ++i) {
        const QStringList t = m_values.GetItem(i);
        // Pushed in list order, so index i means the same row in m_rows and in the control. A text
        // that is no number becomes 0.
        m_rows.push_back({parseNumber(t.value(0)).value_or(0), parseNumber(t.value(1)).value_or(0),
                          parseNumber(t.value(2)).value_or(0)});
    }
    return true;
}

int CRangeDataList::FindRowByTop(double top) const {
    const double key = round4(top);
    for (size_t i = 0; i < m_rows.size(); ++i)
        if (round4(m_rows[i].top) == key)
            return int(i);
    return -1;
}

bool CRangeDataList::Add(double top, double base, double value) {
    // A top already listed becomes an update, which stores base and value unrounded; only a new
    // row is rounded. A value of 12.345678 is inserted as 12.35 but updated as 12.345678.
    const int existing = FindRowByTop(top);
    if (existing >= 0)
        return Update(existing, base, value);
    if (!m_db)
        return false;
    const auto error = RunInTransaction(*m_db, [&] {
        m_db->execute(QStringLiteral("INSERT INTO ") + Table() + QStringLiteral(" (UWI, ID, TOP_DEPTH, BASE_DEPTH, ") +
                          ValueColumn() + QStringLiteral(") VALUES (?, ?, ?, ?, ?)"),
                      {m_uwi, m_group, round2(top), round2(base), round2(value)});
    });
    // Also done after a failure; whoever compares the serial then reloads once more than needed.
    MarkTableWritten(Table());
    if (error)
        welldata::ReportDbError(*error, QStringLiteral("DB ERROR"));
    // Must come before the texts are set, because it replaces them.
    Refill();
    // The added row shows what was typed, to two decimals.
    if (const int i = FindRowByTop(round2(top)); !error && i >= 0) {
        top = round2(top);
        m_values.SetItemText(i, 0, FormatFixed(top, 2));
        m_values.SetItemText(i, 1, FormatFixed(base, 2));
        m_values.SetItemText(i, 2, FormatFixed(value, 2));
    }
    return !error;
}

bool CRangeDataList::Update(int i, double base, double value) {
    if (!m_db || i < 0 || i >= int(m_rows.size()))
        return false;
    // A copy, because Refill clears m_rows and row.top is needed afterwards.
    const Row row = m_rows[size_t(i)];
    const auto error = RunInTransaction(*m_db, [&] {
        requireRow(m_db->execute(QStringLiteral("UPDATE ") + Table() + QStringLiteral(" SET BASE_DEPTH = ?, ") +
                                     ValueColumn() + QStringLiteral(" = ? WHERE UWI = ? AND ID = ? AND TOP_DEPTH = ?"),
                                 {base, value, m_uwi, m_group, row.top}),
                   row);
    });
    MarkTableWritten(Table());
    if (error)
        welldata::ReportDbError(*error, QStringLiteral("DB ERROR"));
    Refill();
    // The updated row shows its base to two decimals and its value to five.
    if (!error)
        for (size_t k = 0; k < m_rows.size(); ++k)
            if (m_rows[k].top == row.top) {
                // The top was not changed and is read back the same way, so the exact comparison
                // finds the row again.
                m_values.SetItemText(int(k), 1, FormatFixed(base, 2));
                m_values.SetItemText(int(k), 2, FormatFixed(value, 5));
            }
    return !error;
}

bool CRangeDataList::Delete(const std::vector<int>& rows, bool confirm) {
    if (!m_db || rows.empty())
        return false;
    // Checked before the question and before the first DELETE: one bad index refuses the whole
    // request.
    for (int i : rows)
        if (i < 0 || i >= int(m_rows.size()))
            return false;
    if (confirm) {
        const bool many = rows.size() > 1;
        const QString text =
            (many ? QStringLiteral("You are about to delete multiple records from the database.\n\n")
                  : QStringLiteral("You are about to delete a record from the database.\n\n")) +
            QStringLiteral("If you click Yes, you won't be able to undo this Delete operation.\n") +
            (many ? QStringLiteral("Are you sure you want to delete these records?")
                  : QStringLiteral("Are you sure you want to delete this record?"));
        // No, Cancel and closing the box without Yes all leave the rows alone.
        if (ui().messageBox(text, QStringLiteral("Confirmation"), mb::YesNoCancel | mb::IconQuestion) != IdYes)
            return false;
    }
    const auto error = RunInTransaction(*m_db, [&] {
        for (int i : rows) {
            // m_rows stays as it is until the Refill below, so the indexes hold through the loop.
            // An index given twice finds nothing the second time, and the whole deletion rolls
            // back.
            const Row& row = m_rows[size_t(i)];
            requireRow(m_db->execute(QStringLiteral("DELETE FROM ") + Table() +
                                         QStringLiteral(" WHERE UWI = ? AND ID = ? AND TOP_DEPTH = ? AND BASE_DEPTH = ?"),
                                     {m_uwi, m_group, row.top, row.base}),
                       row);
        }
    });
    MarkTableWritten(Table());
    if (error)
        welldata::ReportDbError(*error, QStringLiteral("DB ERROR"));
    Refill();
    return !error;
}
