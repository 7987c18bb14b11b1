/*
 * Turns key values into SQL text, hands out new IDs and trims text for the CTableSet templates.
 * Nothing here depends on the table class, so it is compiled once. The templates join the value
 * texts into filters, and NextMaxId takes such a filter to number rows within their scope.
 */
#include "schema/table_def.h"

#include "platform/sql_text.h"

namespace tabledef {

QString TextValueSql(const QString& text) { return kv::sqlQuote(text); }

QString NumberValueSql(const CNumberText& value) {
    // From the parsed value, never the typed text; a text that is no number
    // compares as NULL and so matches nothing.
    if (value.IsNull())
        return QStringLiteral("NULL");
    std::optional<double> v = kv::parseNumber(value.m_strText);
    return v ? kv::sqlNumber(*v) : QStringLiteral("NULL");
}

double NextMaxId(CDynaDatabase* db, const QString& table, const QString& idColumn,
                 const QString& filter) {
    if (!db)
        throw kv::DbError(QStringLiteral("No database connection."), QString());
    QString sql = QStringLiteral("SELECT MAX(%1) FROM %2").arg(idColumn, table);
    if (!filter.isEmpty())
        sql += QStringLiteral(" WHERE ") + filter;
    const std::vector<QStringList> rows = db->selectTexts(sql);
    // MAX over no rows still returns one row, holding NULL, so the null test is what gives the
    // first ID 1. A MAX of 7 gives 8.
    if (rows.empty() || rows.front().isEmpty() || rows.front().front().isNull())
        return 1;
    std::optional<double> max = kv::parseNumber(rows.front().front());
    return max ? *max + 1 : 1;
}

double TakeSequenceValue(CDynaDatabase* db, const QString& name) {
    if (!db)
        throw kv::DbError(QStringLiteral("No database connection."), QString());
    const std::vector<QStringList> rows = db->selectTexts(
        QStringLiteral("SELECT NEXT_VALUE FROM KV_SEQUENCE WHERE NAME = ?"), {name});
    if (rows.empty() || rows.front().isEmpty())
        throw kv::DbError(QStringLiteral("The counter \"%1\" is missing from KV_SEQUENCE.").arg(name), QString());
    std::optional<double> v = kv::parseNumber(rows.front().front());
    // A stored 7 is returned and 8 written back; a value that is no number counts as 1.
    const double next = v ? *v : 1;
    db->execute(QStringLiteral("UPDATE KV_SEQUENCE SET NEXT_VALUE = ? WHERE NAME = ?"),
                {next + 1, name});
    return next;
}

void TrimTrailing(QString& text) {
    qsizetype n = text.size();
    while (n > 0 && text.at(n - 1).isSpace())
        --n;
    if (n < text.size())
        text.truncate(n);
}

} // namespace tabledef
