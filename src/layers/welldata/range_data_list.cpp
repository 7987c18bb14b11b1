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
double round4(double v) {
    return std::round(v * 10000.0) / 10000.0;
}
double round2(double v) {
    return std::round(v * 100.0) / 100.0;
}
// A change that found no stored row rolls back like a database error.
void requireRow(long long affected, const CRangeDataList::Row& row) {
    if (affected == 0)
        throw DbError(QStringLiteral("The interval ") + row.topText + QLatin1Char('-') + row.baseText +
                          QStringLiteral(" is no longer in the table."),
                      QString());
}
} // namespace

CRangeDataList::CRangeDataList(CDynaDatabase* db, int mode, QString uwi, QString group)
    : m_db(db), m_mode(mode), m_uwi(std::move(uwi)), m_group(std::move(group)) {}

QString CRangeDataList::Table() const {
    return m_mode == 1 ? QStringLiteral("KV_RANGE_DATA") : QStringLiteral("KV_PERCENT_LAYER");
}

QString CRangeDataList::ValueColumn() const {
    return m_mode == 1 ? QStringLiteral("NUM_DATA") : QStringLiteral("PCTVAL");
}

bool CRangeDataList::Refill() {
    m_rows.clear();
    if (!m_db)
        return false;
    try {
        const auto rows = m_db->selectTexts(QStringLiteral("SELECT TOP_DEPTH, BASE_DEPTH, ") + ValueColumn() +
                                                QStringLiteral(" FROM ") + Table() +
                                                QStringLiteral(" WHERE UWI = ? AND ID = ? ORDER BY TOP_DEPTH"),
                                            {m_uwi, m_group});
        for (const QStringList& r : rows) {
            Row row;
            row.top = parseNumber(r.value(0)).value_or(0);
            row.base = parseNumber(r.value(1)).value_or(0);
            row.value = parseNumber(r.value(2)).value_or(0);
            row.topText = FormatFixed(row.top, 2);
            row.baseText = FormatFixed(row.base, 2);
            row.valueText = r.value(2).isEmpty() ? QString() : FormatFixed(row.value, 2);
            m_rows.push_back(row);
        }
        return true;
    } catch (const DbError& e) {
        welldata::ReportDbError(e, QStringLiteral("DB ERROR"));
        return false;
    }
}

int CRangeDataList::FindRowByTop(double top) const {
    const double key = round4(top);
    for (size_t i = 0; i < m_rows.size(); ++i)
        if (round4(m_rows[i].top) == key)
            return int(i);
    return -1;
}

bool CRangeDataList::Add(double top, double base, double value) {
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
    MarkTableWritten(Table());
    if (error)
        welldata::ReportDbError(*error, QStringLiteral("DB ERROR"));
    Refill();
    return !error;
}

bool CRangeDataList::Update(int i, double base, double value) {
    if (!m_db || i < 0 || i >= int(m_rows.size()))
        return false;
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
    // The updated row shows its value to five decimals.
    if (!error)
        for (Row& r : m_rows)
            if (r.top == row.top)
                r.valueText = FormatFixed(r.value, 5);
    return !error;
}

bool CRangeDataList::Delete(const std::vector<int>& rows, bool confirm) {
    if (!m_db || rows.empty())
        return false;
    for (int i : rows)
        if (i < 0 || i >= int(m_rows.size()))
            return false;
    if (confirm) {
        const bool many = rows.size() > 1;
        const QString text =
            (many ? QStringLiteral("You are about to delete multiple records from the database.\n\n")
                  : QStringLiteral("You are about to delete a record from the database.\n\n")) +
            QStringLiteral("If you click Yes, you wont be able to undo this Delete operation.\n") +
            (many ? QStringLiteral("Are you sure you want to delete these records?")
                  : QStringLiteral("Are you sure you want to delete this record?"));
        if (ui().messageBox(text, QStringLiteral("Confirmation"), mb::YesNoCancel | mb::IconQuestion) != IdYes)
            return false;
    }
    const auto error = RunInTransaction(*m_db, [&] {
        for (int i : rows) {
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
