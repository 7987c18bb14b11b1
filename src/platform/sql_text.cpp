/*
 * Turns values and names into text that can stand in an SQL statement, and number text back into
 * doubles. Numbers go through std::to_chars and std::from_chars, which ignore the process locale,
 * so a decimal comma setting does not reach a statement. sqlNumber builds on numberText, and
 * sqlName on isReservedWord. The one thing kept between calls is the reserved word set.
 */
#include "platform/sql_text.h"

#include "platform/db_connection.h"

#include <QSet>

#include <algorithm>
#include <charconv>
#include <cmath>

namespace kv {

// An empty text gives '' and not NULL; a caller who wants NULL has to write it.
QString sqlQuote(const QString& text) {
    QString out;
    out.reserve(text.size() + 2);
    out += QLatin1Char('\'');
    for (QChar c : text) {
        if (c == QLatin1Char('\''))
            out += QLatin1Char('\'');
        out += c;
    }
    out += QLatin1Char('\'');
    return out;
}

QString numberText(double value) {
    if (!std::isfinite(value))
        return {};
    // Fixed notation of a double can run long: about 310 characters for the largest values and
    // under 330 for the smallest, so 400 holds them.
    char buf[400];
    auto res = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::fixed);
    if (res.ec != std::errc())
        return {};
    std::size_t n = static_cast<std::size_t>(res.ptr - buf);
    // Negative zero prints as "-0"; it is folded to "0" so that both zeros read the same.
    if (n == 2 && buf[0] == '-' && buf[1] == '0')
        return QStringLiteral("0");
    return QString::fromLatin1(buf, static_cast<qsizetype>(n));
}

QString sqlNumber(double value) {
    QString t = numberText(value);
    return t.isEmpty() ? QStringLiteral("NULL") : t;
}

QString sqlFixed(double value, int decimals) {
    if (!std::isfinite(value))
        return QStringLiteral("NULL");
    // Room for the sign, 309 digits, the point and the 30 decimals that the clamp below lets
    // through.
    char buf[400 + 32];
    auto res = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::fixed, std::clamp(decimals, 0, 30));
    if (res.ec != std::errc())
        return QStringLiteral("NULL");
    return QString::fromLatin1(buf, static_cast<qsizetype>(res.ptr - buf));
}

std::optional<double> parseNumber(const QString& text) {
    QByteArray bytes = text.trimmed().toLatin1();
    if (bytes.isEmpty())
        return std::nullopt;
    const char* first = bytes.constData();
    const char* last = first + bytes.size();
    // std::from_chars takes a leading minus but no plus, so the plus is stepped over. A lone "+"
    // then leaves nothing to parse and gives no value.
    if (*first == '+')
        ++first;
    double v = 0;
    auto res = std::from_chars(first, last, v, std::chars_format::general);
    // The whole text must be a number: "12.5 m" and "1,000" stop before the end and are refused.
    // "inf" and "nan" do parse, so the finite check turns them away.
    if (res.ec != std::errc() || res.ptr != last || !std::isfinite(v))
        return std::nullopt;
    return v;
}

bool isReservedWord(const QString& name) {
    // Reserved in PostgreSQL (including the words that cannot name a column) or
    // in SQLite, where they cannot stand as a bare column name.
    static const QSet<QString> words = [] {
        const char* list[] = {
            "ABORT", "ADD", "ALL", "ALTER", "ANALYSE", "ANALYZE", "AND", "ANY", "ARRAY", "AS", "ASC",
            "ASYMMETRIC", "AUTHORIZATION", "AUTOINCREMENT", "BETWEEN", "BINARY", "BOTH", "CASE",
            "CAST", "CHECK", "COLLATE", "COLLATION", "COLUMN", "COMMIT", "CONCURRENTLY",
            "CONSTRAINT", "CREATE", "CROSS", "CURRENT_CATALOG", "CURRENT_DATE", "CURRENT_ROLE",
            "CURRENT_SCHEMA", "CURRENT_TIME", "CURRENT_TIMESTAMP", "CURRENT_USER", "DEFAULT",
            "DEFERRABLE", "DELETE", "DESC", "DISTINCT", "DO", "DROP", "ELSE", "END", "ESCAPE",
            "EXCEPT", "EXISTS", "FALSE", "FETCH", "FOR", "FOREIGN", "FREEZE", "FROM", "FULL",
            "GRANT", "GROUP", "HAVING", "ILIKE", "IN", "INDEX", "INITIALLY", "INNER", "INSERT",
            "INTERSECT", "INTO", "IS", "ISNULL", "JOIN", "LATERAL", "LEADING", "LEFT", "LIKE",
            "LIMIT", "LOCALTIME", "LOCALTIMESTAMP", "NATURAL", "NOT", "NOTNULL", "NULL", "OFFSET",
            "ON", "ONLY", "OR", "ORDER", "OUTER", "OVERLAPS", "PLACING", "PRIMARY", "REFERENCES",
            "RETURNING", "RIGHT", "ROWID", "SELECT", "SESSION_USER", "SET", "SIMILAR", "SOME",
            "SYMMETRIC", "SYSTEM_USER", "TABLE", "TABLESAMPLE", "THEN", "TO", "TRAILING",
            "TRANSACTION", "TRUE", "UNION", "UNIQUE", "UPDATE", "USER", "USING", "VALUES",
            "VARIADIC", "VERBOSE", "WHEN", "WHERE", "WINDOW", "WITH"};
        // Runs once, at the first call; later calls share the finished set.
        QSet<QString> set;
        for (const char* w : list)
            set.insert(QString::fromLatin1(w));
        return set;
    }();
    // The list is in capitals, so "order" and "Order" match as well.
    return words.contains(name.toUpper());
}

// Names that reach the quoting are words of the list, which hold no double quote, so nothing needs
// doubling. "Order" becomes "order" in quotes on PostgreSQL and keeps its case elsewhere.
QString sqlName(const QString& name, DbEngine engine) {
    if (!isReservedWord(name))
        return name;
    return QLatin1Char('"') + (engine == DbEngine::PostgreSQL ? name.toLower() : name) + QLatin1Char('"');
}

} // namespace kv
