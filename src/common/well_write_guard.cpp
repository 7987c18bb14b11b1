/*
 * Asks an installed guard whether a write to a well may go ahead, and finds in a statement's text
 * which wells and which table it touches. The May functions answer with a bool, while the Require
 * functions throw kv::DbError with the guard's message. The statement readers match patterns on a
 * blanked copy of the text and take the values from the original or from the parameters. The guard
 * and the table list are held once for the whole program and are replaced through their Set
 * functions.
 */
#include "common/well_write_guard.h"

#include "common/dyna_database.h"
#include "common/well_read_door.h"
#include "platform/db_error.h"

#include <QHash>
#include <QRegularExpression>

#include <utility>

namespace {
// A local static is built on first use, so the guard can be set even while other globals are still
// being initialised.
WellWriteGuard& Guard() {
    static WellWriteGuard guard;
    return guard;
}

// The statement with every quoted literal and identifier blanked to spaces of
// the same length, so that positions stay and nothing inside them is matched.
QString Blanked(const QString& sql) {
    QString out = sql;
    QChar quote;
    for (qsizetype i = 0; i < out.size(); ++i) {
        const QChar c = out.at(i);
        // The quote marks themselves stay in the copy, so that a pattern can still find where a
        // literal begins.
        if (quote.isNull()) {
            if (c == u'\'' || c == u'"')
                quote = c;
            continue;
        }
        if (c == quote) {
            // A doubled quote is a character of the text and does not end it: both are blanked and
            // the scan stays inside, as in 'O''NEIL'.
            if (i + 1 < out.size() && out.at(i + 1) == quote) {
                out[i] = u' ';
                out[++i] = u' ';
                continue;
            }
            quote = QChar();
            continue;
        }
        out[i] = u' ';
    }
    return out;
}

// Expects the outer quotes to be present: 'O''NEIL' becomes O'NEIL.
QString Unquoted(const QString& literal) {
    return literal.mid(1, literal.size() - 2).replace(QStringLiteral("''"), QStringLiteral("'"));
}

// The value at `pos` in the original text: a parameter (counted among the
// marks before it) or a quoted literal.
void TakeValue(const QString& sql, const QString& blank, qsizetype pos, const QVariantList& params,
               QStringList& out) {
    // Marks are counted in the blanked text, so a question mark inside a literal does not shift
    // the index. A null parameter names no value and is skipped.
    if (blank.at(pos) == u'?') {
        const qsizetype index = blank.left(pos).count(u'?');
        if (index < params.size() && !params.at(index).isNull())
            out << params.at(index).toString();
        return;
    }
    if (sql.at(pos) == u'\'') {
        qsizetype end = pos + 1;
        while (end < sql.size()) {
            // A quote ends the literal only when no second one follows; a doubled one is stepped
            // over as a pair.
            if (sql.at(end) == u'\'' && (end + 1 >= sql.size() || sql.at(end + 1) != u'\''))
                break;
            end += sql.at(end) == u'\'' ? 2 : 1;
        }
        out << Unquoted(sql.mid(pos, end - pos + 1));
    }
}
} // namespace

// Hands back the guard that was set before, so a caller can restore it afterwards.
WellWriteGuard SetWellWriteGuard(WellWriteGuard guard) {
    return std::exchange(Guard(), std::move(guard));
}

bool HasWellWriteGuard() {
    return bool(Guard());
}

bool MayWriteWell(CDynaDatabase* db, const WellWriteQuestion& question, QString* error) {
    const WellWriteGuard& g = Guard();
    // The guard is not asked when the question names neither a well nor every well, and without a
    // guard all writes pass. A question about every well carries no uwi, so the flag must be
    // tested too.
    return (question.uwi.isEmpty() && !question.everyWell) || !g || g(db, question, error);
}

bool MayWriteWell(CDynaDatabase* db, const QString& uwi, QString* error) {
    return MayWriteWell(db, WellWriteQuestion{.uwi = uwi}, error);
}

void RequireWellWrite(CDynaDatabase* db, const QString& uwi) {
    QString error;
    if (MayWriteWell(db, WellWriteQuestion{.uwi = uwi, .tell = false}, &error))
        return;
    // A login without the right to change rows is refused as the server
    // refuses a missing right, so that what the program writes on its own
    // (a curve's scale record) stays as quiet as the server's refusal left it.
    bool missingRight = false;
    // If this lookup fails, the flag stays false and the guard's refusal is still what gets
    // thrown, not the lookup's error.
    try {
        missingRight = !kv::LoginMayChangeRows(db);
    } catch (const kv::DbError&) {
    }
    throw kv::DbError(error, missingRight ? QStringLiteral("42501") : QString());
}

void RequireEveryWellWrite(CDynaDatabase* db, const QString& why) {
    QString error;
    if (!MayWriteWell(db, WellWriteQuestion{.why = why, .tell = false, .everyWell = true}, &error))
        throw kv::DbError(error, QString());
}

// Answers without telling the user, and counts a database error as no.
bool MayChangeLayout(CDynaDatabase* db, const QString& logUwi) {
    if (!db || !db->isOpen())
        return false;
    try {
        if (db->engine() == kv::DbEngine::PostgreSQL) {
            // to_regclass gives null for a table that does not exist, which makes the privilege
            // null and the CASE 0. The right is needed on both tables.
            const auto rows = db->selectTexts(QStringLiteral(
                "SELECT CASE WHEN has_table_privilege(to_regclass('kv_log_layer'), 'UPDATE') AND "
                "has_table_privilege(to_regclass('kv_log_track'), 'UPDATE') THEN 1 ELSE 0 END"));
            if (rows.empty() || rows.front().value(0) != QLatin1String("1"))
                return false;
        }
        return MayWriteWell(db, WellWriteQuestion{.uwi = logUwi, .tell = false});
    } catch (const kv::DbError&) {
        return false;
    }
}

QStringList WellsOfStatement(const QString& sql, const QVariantList& params) {
    return ValuesOfStatement(sql, params, QStringLiteral("UWI"));
}

// Collects the values a statement gives to one column, in two passes: first each "column = value",
// then the column's place in an INSERT list. For "UPDATE T SET A = ? WHERE UWI = ?" the match ends
// at the second mark; one mark stands before it, so parameter 1 is taken.
QStringList ValuesOfStatement(const QString& sql, const QVariantList& params, const QString& name) {
    const QString& wanted = name;
    QStringList wells;
    const QString blank = Blanked(sql);
    // column = value, wherever it stands (WHERE, SET, a sub-select).
    // Compiled once per column name: every write passes here.
    thread_local QHash<QString, QRegularExpression> compiled;
    auto found = compiled.find(wanted);
    // The look-behind keeps UWI from matching the end of a longer name such as OLD_UWI, while
    // T.UWI still matches. The look-ahead does not consume the value, so the match ends exactly at
    // its first character.
    if (found == compiled.end())
        found = compiled.insert(wanted, QRegularExpression(QStringLiteral(R"((?<!\w)%1\s*=\s*(?=[?']))")
                                                               .arg(QRegularExpression::escape(wanted)),
                                                           QRegularExpression::CaseInsensitiveOption));
    const QRegularExpression& equals = *found;
    for (auto it = equals.globalMatch(blank); it.hasNext();) {
        const auto m = it.next();
        TakeValue(sql, blank, m.capturedEnd(), params, wells);
    }
    // INSERT INTO t (..., column, ...) VALUES (..., value, ...)
    static const QRegularExpression insert(
        QStringLiteral(R"(^\s*INSERT\s+INTO\s+[\w."\[\]]+\s*\(([^)]*)\)\s*VALUES\s*\()"),
        QRegularExpression::CaseInsensitiveOption);
    if (const auto m = insert.match(blank); m.hasMatch()) {
        const QStringList columns = m.captured(1).split(u',');
        qsizetype column = -1;
        for (qsizetype i = 0; i < columns.size(); ++i) {
            QString listed = columns.at(i).trimmed();
            listed.remove(u'[').remove(u']').remove(u'"');
            if (listed.compare(wanted, Qt::CaseInsensitive) == 0)
                column = i;
        }
        if (column >= 0) {
            // Walk the values to the column's, at depth 0.
            qsizetype pos = m.capturedEnd();
            // Commas inside a nested call do not separate values. In VALUES (F(?, ?), ?) the walk
            // to column 1 passes the call and stops after its comma, where two marks stand before
            // the value, so parameter 2 is taken.
            int depth = 0;
            qsizetype index = 0;
            while (pos < blank.size() && index < column) {
                const QChar c = blank.at(pos);
                if (c == u'(')
                    ++depth;
                else if (c == u')')
                    --depth;
                else if (c == u',' && depth == 0)
                    ++index;
                // The closing bracket of the list came before the wanted column: there are fewer
                // values than columns, and index stays short of column, so nothing is taken.
                if (depth < 0)
                    break;
                ++pos;
            }
            while (pos < blank.size() && blank.at(pos).isSpace())
                ++pos;
            if (index == column && pos < blank.size())
                TakeValue(sql, blank, pos, params, wells);
        }
    }
    wells.removeDuplicates();
    // A null QString equals an empty one, so empty values go as well.
    wells.removeAll(QString());
    return wells;
}

// Reads the original text, since blanking would wipe out a quoted table name. "[dbo].[KV_WELL]"
// gives KV_WELL; without a dot lastIndexOf is -1 and the whole name is kept. Other statements give
// an empty name.
QString TableOfStatement(const QString& sql) {
    static const QRegularExpression target(
        QStringLiteral(R"(^\s*(?:INSERT\s+INTO|UPDATE|DELETE\s+FROM)\s+([\w."\[\]]+))"),
        QRegularExpression::CaseInsensitiveOption);
    const auto m = target.match(sql);
    if (!m.hasMatch())
        return {};
    QString name = m.captured(1);
    name.remove(u'[').remove(u']').remove(u'"');
    return name.mid(name.lastIndexOf(u'.') + 1);
}

namespace {
LogKeyedTables& LogTables() {
    static LogKeyedTables tables;
    return tables;
}
} // namespace

void SetLogKeyedTables(LogKeyedTables tables) {
    LogTables() = std::move(tables);
}

// The reference is to the shared list, so a later SetLogKeyedTables changes what it shows.
const LogKeyedTables& GetLogKeyedTables() {
    return LogTables();
}

// One table may be listed with several columns, so all matches are gathered.
QStringList LogKeyedTables::logColumnsOf(const QString& table) const {
    QStringList out;
    for (const auto& [t, column] : columns)
        if (t.compare(table, Qt::CaseInsensitive) == 0)
            out << column;
    return out;
}

bool LogKeyedTables::isLogTable(const QString& table) const {
    // Without the first test, an empty table name would match while no log table has been set.
    return !logTable.isEmpty() && logTable.compare(table, Qt::CaseInsensitive) == 0;
}
