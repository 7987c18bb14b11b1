/*
 * Copies the rows of one table into memory as text and answers lookups and orderings from that
 * copy. The constructor does all the database work; afterwards column() turns a name into a
 * position, text() fetches a value and NumberOf turns it into a double on demand. The orderBy
 * functions leave the rows in place and return row positions, which callers pass back to text() or
 * number().
 */
#include "export/table_rows.h"

#include "common/dyna_database.h"
#include "common/number_parse.h"
#include "schema/table_def.h"

#include <QDateTime>
#include <QtGlobal>

#include <algorithm>
#include <atomic>
#include <numeric>

namespace kv::exports {

namespace {
// text() returns references, so its empty answer needs an object that outlives the call.
const QString kEmpty;
std::atomic<long long> g_reads{0};
} // namespace

long long TableRows::ReadCount() { return g_reads.load(); }

// A table for which no recordset can be created leaves the object without columns or rows: size()
// is 0 and column() gives -1.
TableRows::TableRows(CDynaDatabase* db, const QString& table, const QString& filter, const RowHook& hook) {
    std::unique_ptr<CDescribedSet> rs = CreateTableRecordset(table, db);
    if (!rs)
        return;
    ++g_reads;
    const int n = rs->DescribedColumnCount();
    for (int c = 0; c < n; ++c)
        m_columns << QString::fromLatin1(rs->DescribedColumnName(c));
    rs->m_filter = filter;
    // Reading by row ID sets the stored order, which the stable sorts below fall back on for ties.
    rs->m_sort = db->rowIdColumn();
    // Long binaries are fetched for this one table only.
    rs->m_fetchLongBinaries = table.compare(QLatin1String("KV_DIGITAL_CURVE"), Qt::CaseInsensitive) == 0;
    rs->Open(CDynaRecordset::snapshot, {}, CDynaRecordset::readOnly);
    while (!rs->IsEOF()) {
        // Runs before each row is copied; an exception from the hook ends the read and the
        // construction.
        if (hook)
            hook(table);
        QStringList values;
        values.reserve(n);
        for (int c = 0; c < n; ++c) {
            switch (rs->DescribedColumnKind(c)) {
            case ColKind::Timestamp: {
                const QDateTime dt = rs->DescribedValue(c).toDateTime();
                values << (dt.isValid() ? dt.toString(Qt::ISODate) : QString());
                break;
            }
            case ColKind::LongBinary:
                // Base64 lets raw bytes share the text rows, so a reader must decode the value
                // first.
                values << QString::fromLatin1(rs->DescribedValue(c).toByteArray().toBase64());
                break;
            default:
                values << rs->DescribedValue(c).toString();
                break;
            }
        }
        m_rows.push_back(std::move(values));
        rs->MoveNext();
    }
    rs->Close();
}

int TableRows::column(const char* name) const {
    const int c = int(m_columns.indexOf(QLatin1String(name)));
    if (c < 0)
        qWarning("export: no column %s", name);
    return c;
}

// A position of -1 from column() gives an empty text, so an unknown name needs no check by the
// caller. A position past the last column is not caught.
const QString& TableRows::text(int row, int column) const {
    if (column < 0 || row < 0 || row >= size())
        return kEmpty;
    return m_rows[std::size_t(row)][column];
}

double TableRows::number(int row, const char* name, double def) const { return NumberOf(text(row, name), def); }

std::vector<int> TableRows::orderBy(const char* name, bool descending) const {
    std::vector<int> order(m_rows.size());
    std::iota(order.begin(), order.end(), 0);
    const int c = column(name);
    std::vector<double> keys(m_rows.size());
    // Keys are parsed once, before sorting. Text without a number gets -1e300: "100", "", "50"
    // gives rows 1, 2, 0 ascending and 0, 2, 1 descending.
    for (std::size_t i = 0; i < keys.size(); ++i)
        keys[i] = NumberOf(text(int(i), c), -1e300);
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
        return descending ? keys[std::size_t(a)] > keys[std::size_t(b)] : keys[std::size_t(a)] < keys[std::size_t(b)];
    });
    return order;
}

// Compares key by key; the first one that differs decides, and rows equal in all of them keep
// their stored order.
std::vector<int> TableRows::orderBy(std::initializer_list<SortKey> keys) const {
    std::vector<int> order(m_rows.size());
    std::iota(order.begin(), order.end(), 0);
    struct Key {
        int column;
        bool numeric, descending;
        std::vector<double> values;
    };
    std::vector<Key> ks;
    for (const SortKey& k : keys) {
        Key key{column(k.name), k.numeric, k.descending, {}};
        if (k.numeric)
            for (int r = 0; r < size(); ++r)
                key.values.push_back(NumberOf(text(r, key.column), -1e300));
        ks.push_back(std::move(key));
    }
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
        for (const Key& k : ks) {
            int c = 0;
            if (k.numeric) {
                const double x = k.values[std::size_t(a)], y = k.values[std::size_t(b)];
                c = x < y ? -1 : (x > y ? 1 : 0);
            } else {
                const QString& x = text(a, k.column);
                const QString& y = text(b, k.column);
                // Case breaks a tie only between texts otherwise equal, so "GR" comes just before
                // "gr".
                c = x.compare(y, Qt::CaseInsensitive);
                if (c == 0)
                    c = x.compare(y);
            }
            if (c != 0)
                return k.descending ? c > 0 : c < 0;
        }
        return false;
    });
    return order;
}

// Removes every comma before parsing: "1,250.5" gives 1250.5, and "1,5" gives 15. Text such as
// "12.5 ft" fails the full conversion and falls through to its leading number, 12.5.
double NumberOf(const QString& text, double def) {
    QString t = text;
    t.remove(u',');
    t = t.trimmed();
    if (t.isEmpty())
        return def;
    bool ok = false;
    const double v = t.toDouble(&ok);
    if (ok)
        return v;
    // A leading number followed by other text.
    const QByteArray bytes = t.toLatin1();
    double w = 0;
    if (kv::parseLeadingNumber(std::string_view(bytes.constData(), std::size_t(bytes.size())), w))
        return w;
    return def;
}

} // namespace kv::exports
