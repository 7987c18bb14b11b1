/*
 * Fills a test database for the export tests, either with rows generated from the tables' own
 * column descriptions or with values the caller names. Rows are written through recordsets opened
 * on a filter that matches nothing, so opening reads no data and serves only to add. Generated key
 * values depend on the row number alone, which makes child rows match their parents, provided the
 * parents are stored first. Hand-made lithology rows keep the same order by adding a missing
 * interval, then a missing bed, then the detail. Seeding whole tables collects database errors as
 * text, while the single-row helpers let them reach the caller.
 */
#include "export_fixture.h"

#include "export/export_common.h"
#include "export/table_rows.h"
#include "platform/db_error.h"
#include "schema/digital_curve_sets.h"
#include "schema/schema_registry.h"

#include <QHash>
#include <QSet>

#include "platform/sql_text.h"

namespace kvtest {

// Row 0 packs a quote, a comma, a colon, an accented letter and a line break into one value; any
// other row gets plain text.
QString SeedText(int row) {
    return row == 0 ? QStringLiteral("A \"q\", b: c\u00e9\nd") : QStringLiteral("B2");
}

QString SeedRtf() {
    return QStringLiteral("{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl{\\f0\\fnil Arial;}}\\f0\\fs20 Fine, "
                          "grey\\par caf\\'e9}");
}

double SeedNumber(int row) { return row == 0 ? 12.5 : 0.2345; }

// Row 0 falls on midnight and row 1 has a time of day, so both a bare date and a full timestamp
// are covered.
QDateTime SeedTimestamp(int row) {
    return row == 0 ? QDateTime(QDate(2014, 3, 15), QTime(0, 0, 0)) : QDateTime(QDate(2020, 11, 2), QTime(13, 4, 5));
}

// Works in three steps: collect one recordset per table, widen the request to all parents, then
// fill the tables in registry order. A requested name that no class describes is passed over and
// is not reported among the refused tables.
QStringList SeedWellTables(CDynaDatabase& db, const QString& uwi, const QStringList& tables) {
    // The tables asked for and, through their foreign keys, their parents.
    std::vector<std::unique_ptr<CExtRecordset>> sets;
    QHash<QString, kv::TableDesc> descs;
    for (const CTableClassEntry& entry : AllTableClasses()) {
        std::unique_ptr<CExtRecordset> base = entry.create(&db);
        // Classes without a column description are dropped here, and where several classes
        // describe one table the first is kept.
        if (auto* rs = dynamic_cast<CDescribedSet*>(base.get()))
            if (!descs.contains(rs->DescribedTable().toUpper())) {
                descs.insert(rs->DescribedTable().toUpper(), rs->describeTable());
                sets.push_back(std::move(base));
            }
    }
    QSet<QString> wanted;
    QStringList todo;
    for (const QString& t : tables)
        todo << t.toUpper();
    // A work list instead of recursion: each table is expanded once, so a table that refers to
    // itself or a ring of references still ends.
    while (!todo.isEmpty()) {
        const QString t = todo.takeFirst();
        if (wanted.contains(t))
            continue;
        wanted.insert(t);
        for (const kv::ForeignKey& fk : descs.value(t).foreignKeys)
            todo << fk.refTable.toUpper();
    }
    QStringList refused;
    for (const std::unique_ptr<CExtRecordset>& base : sets) {
        auto* rs = static_cast<CDescribedSet*>(base.get());
        if (!wanted.contains(rs->DescribedTable().toUpper()))
            continue;
        const kv::TableDesc& desc = descs[rs->DescribedTable().toUpper()];
        // Columns of the primary, unique and foreign keys are never left null, and their text
        // follows the row number. Without the foreign key columns a child could point at a parent
        // that does not exist.
        QSet<QString> keys;
        for (const QString& k : desc.primaryKey)
            keys.insert(k);
        for (const QString& k : desc.uniqueKey)
            keys.insert(k);
        for (const kv::ForeignKey& fk : desc.foreignKeys)
            for (const QString& k : fk.columns)
                keys.insert(k);
        // A table keyed by the well alone holds one row of it.
        const bool oneRow = desc.primaryKey == QStringList{QStringLiteral("UWI")} || desc.uniqueKey == QStringList{QStringLiteral("UWI")};
        // The try block sits inside the loop, so a table that refuses its rows is noted and the
        // remaining ones are still filled.
        try {
            rs->m_filter = QStringLiteral("1 = 0");
            rs->Open();
            for (int row = 0; row < (oneRow ? 1 : 2); ++row) {
                rs->AddNew();
                for (int c = 0; c < rs->DescribedColumnCount(); ++c) {
                    const QString name = QString::fromLatin1(rs->DescribedColumnName(c));
                    const bool key = keys.contains(name);
                    // Row 1 leaves the columns that are no keys null, one in two.
                    if (row == 1 && !key && c % 2 == 1)
                        continue;
                    switch (rs->DescribedColumnKind(c)) {
                    // Long text columns get RTF in row 0 only. Other text that is no key uses the
                    // awkward row 0 value in both rows, while keys take A... or B2 by row so that
                    // the two rows stay distinct.
                    case ColKind::Text:
                        if (name == QLatin1String("UWI"))
                            rs->SetDescribedValue(c, uwi);
                        else if (!key && rs->DescribedColumnLength(c) >= 1000 && row == 0)
                            rs->SetDescribedValue(c, SeedRtf());
                        else
                            rs->SetDescribedValue(c, SeedText(key ? row : 0));
                        break;
                    case ColKind::Number:
                    case ColKind::NumberAsText:
                        rs->SetDescribedValue(c, kv::numberText(SeedNumber(row)));
                        break;
                    case ColKind::Timestamp:
                        rs->SetDescribedValue(c, SeedTimestamp(row));
                        break;
                    // Binary columns stay null; curves with real samples are added through
                    // AddSeedCurve.
                    case ColKind::LongBinary:
                        break;
                    }
                }
                rs->Update();
            }
            rs->Close();
        } catch (const kv::DbError& e) {
            refused << rs->DescribedTable() + QStringLiteral(": ") + e.text();
        }
    }
    return refused;
}

void InsertRow(CDynaDatabase& db, const QString& table, const RowValues& values) {
    std::unique_ptr<CDescribedSet> rs = kv::exports::CreateTableRecordset(table, &db);
    if (!rs)
        throw kv::DbError(QStringLiteral("no class for ") + table, QString());
    rs->m_filter = QStringLiteral("1 = 0");
    rs->Open();
    rs->AddNew();
    for (const auto& [name, value] : values) {
        int column = -1;
        for (int c = 0; c < rs->DescribedColumnCount(); ++c)
            if (QLatin1String(rs->DescribedColumnName(c)) == QLatin1String(name))
                column = c;
        // Thrown before Update, so a misspelt column name stores nothing. The comparison is exact,
        // including case.
        if (column < 0)
            throw kv::DbError(table + QStringLiteral(" has no column ") + QLatin1String(name), QString());
        rs->SetDescribedValue(column, value);
    }
    rs->Update();
    rs->Close();
}

namespace {
// Depths are compared as numbers, so "850.50" finds an interval stored as 850.5.
QString IntervalFilter(const QString& uwi, const QString& log, const QString& top, const QString& base) {
    return kv::exports::UwiFilter(uwi) + QStringLiteral(" AND LITH_LOG_ID = ") + kv::sqlQuote(log) + QStringLiteral(" AND TOP_DEPTH = ") +
           kv::sqlNumber(top.toDouble()) + QStringLiteral(" AND BASE_DEPTH = ") + kv::sqlNumber(base.toDouble());
}
void EnsureInterval(CDynaDatabase& db, const QString& uwi, const QString& log, const QString& top, const QString& base) {
    if (kv::exports::TableRows(&db, QStringLiteral("KV_LITH_INTERVAL"), IntervalFilter(uwi, log, top, base)).empty())
        InsertRow(db, QStringLiteral("KV_LITH_INTERVAL"), {{"UWI", uwi}, {"LITH_LOG_ID", log}, {"TOP_DEPTH", top}, {"BASE_DEPTH", base}});
}
} // namespace

// The bed filter extends the interval filter by rock and bedding, so the same rock in another
// interval does not count as present. Calling this twice with the same values adds nothing the
// second time.
void EnsureBed(CDynaDatabase& db, const QString& uwi, const QString& log, const QString& top, const QString& base,
               const QString& rock, const QString& bedding) {
    EnsureInterval(db, uwi, log, top, base);
    const QString bed = IntervalFilter(uwi, log, top, base) + QStringLiteral(" AND MAJOR_ROCK_TYPE = ") + kv::sqlQuote(rock) +
                        QStringLiteral(" AND BEDDING_TYPE = ") + kv::sqlQuote(bedding);
    if (kv::exports::TableRows(&db, QStringLiteral("KV_LITH_MAJOR_ROCK_TYPE"), bed).empty())
        InsertRow(db, QStringLiteral("KV_LITH_MAJOR_ROCK_TYPE"),
                  {{"UWI", uwi}, {"LITH_LOG_ID", log}, {"TOP_DEPTH", top}, {"BASE_DEPTH", base}, {"MAJOR_ROCK_TYPE", rock}, {"BEDDING_TYPE", bedding}});
}

void InsertLithRow(CDynaDatabase& db, const QString& table, const RowValues& values) {
    QHash<QString, QString> v;
    for (const auto& [name, value] : values)
        v.insert(QLatin1String(name), value.toString());
    // A row of this table is itself a bed, so only its interval is prepared. Going through
    // EnsureBed would insert the bed first, and the insert below would then repeat it.
    if (table == QLatin1String("KV_LITH_MAJOR_ROCK_TYPE"))
        EnsureInterval(db, v.value("UWI"), v.value("LITH_LOG_ID"), v.value("TOP_DEPTH"), v.value("BASE_DEPTH"));
    else
        EnsureBed(db, v.value("UWI"), v.value("LITH_LOG_ID"), v.value("TOP_DEPTH"), v.value("BASE_DEPTH"), v.value("MAJOR_ROCK_TYPE"),
                  v.value("BEDDING_TYPE"));
    InsertRow(db, table, values);
}

void AddSeedCurve(CDynaDatabase& db, const QString& uwi, const QString& id, const QString& units,
                  const std::vector<std::pair<double, double>>& samples, const QString& nullValue,
                  const QString& remark) {
    // Packs the samples, x before y, into the one binary value that the curve row stores.
    CXYBinary xy;
    for (const auto& [x, y] : samples)
        xy.Append(x, y);
    CDigitalCurveSet s(&db);
    s.m_filter = QStringLiteral("1 = 0");
    s.Open();
    s.AddNew();
    s.m_UWI = uwi;
    s.m_ID = id;
    s.m_UNITS = units;
    s.m_NULL_VALUE.SetText(nullValue);
    s.m_REMARK = remark;
    s.m_DIGITS = xy.GetBytes();
    s.Update();
    s.Close();
}

} // namespace kvtest
