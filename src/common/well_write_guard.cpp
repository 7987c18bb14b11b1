#include "common/well_write_guard.h"

#include "platform/db_error.h"

#include <QRegularExpression>

#include <utility>

namespace {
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
        if (quote.isNull()) {
            if (c == u'\'' || c == u'"')
                quote = c;
            continue;
        }
        if (c == quote) {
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

QString Unquoted(const QString& literal) {
    return literal.mid(1, literal.size() - 2).replace(QStringLiteral("''"), QStringLiteral("'"));
}

// The value at `pos` in the original text: a parameter (counted among the
// marks before it) or a quoted literal.
void TakeValue(const QString& sql, const QString& blank, qsizetype pos, const QVariantList& params,
               QStringList& out) {
    if (blank.at(pos) == u'?') {
        const qsizetype index = blank.left(pos).count(u'?');
        if (index < params.size() && !params.at(index).isNull())
            out << params.at(index).toString();
        return;
    }
    if (sql.at(pos) == u'\'') {
        qsizetype end = pos + 1;
        while (end < sql.size()) {
            if (sql.at(end) == u'\'' && (end + 1 >= sql.size() || sql.at(end + 1) != u'\''))
                break;
            end += sql.at(end) == u'\'' ? 2 : 1;
        }
        out << Unquoted(sql.mid(pos, end - pos + 1));
    }
}
} // namespace

WellWriteGuard SetWellWriteGuard(WellWriteGuard guard) {
    return std::exchange(Guard(), std::move(guard));
}

bool HasWellWriteGuard() {
    return bool(Guard());
}

bool MayWriteWell(CDynaDatabase* db, const WellWriteQuestion& question, QString* error) {
    const WellWriteGuard& g = Guard();
    return question.uwi.isEmpty() || !g || g(db, question, error);
}

bool MayWriteWell(CDynaDatabase* db, const QString& uwi, QString* error) {
    return MayWriteWell(db, WellWriteQuestion{.uwi = uwi}, error);
}

void RequireWellWrite(CDynaDatabase* db, const QString& uwi) {
    QString error;
    if (!MayWriteWell(db, WellWriteQuestion{.uwi = uwi, .tell = false}, &error))
        throw kv::DbError(error, QString());
}

QStringList WellsOfStatement(const QString& sql, const QVariantList& params) {
    QStringList wells;
    const QString blank = Blanked(sql);
    // UWI = value, wherever it stands (WHERE, SET, a sub-select).
    static const QRegularExpression equals(QStringLiteral(R"((?<!\w)UWI\s*=\s*(?=[?']))"),
                                           QRegularExpression::CaseInsensitiveOption);
    for (auto it = equals.globalMatch(blank); it.hasNext();) {
        const auto m = it.next();
        TakeValue(sql, blank, m.capturedEnd(), params, wells);
    }
    // INSERT INTO t (..., UWI, ...) VALUES (..., value, ...)
    static const QRegularExpression insert(
        QStringLiteral(R"(^\s*INSERT\s+INTO\s+[\w."\[\]]+\s*\(([^)]*)\)\s*VALUES\s*\()"),
        QRegularExpression::CaseInsensitiveOption);
    if (const auto m = insert.match(blank); m.hasMatch()) {
        const QStringList columns = m.captured(1).split(u',');
        qsizetype column = -1;
        for (qsizetype i = 0; i < columns.size(); ++i) {
            QString name = columns.at(i).trimmed();
            name.remove(u'[').remove(u']').remove(u'"');
            if (name.compare(QLatin1String("UWI"), Qt::CaseInsensitive) == 0)
                column = i;
        }
        if (column >= 0) {
            // Walk the values to the column's, at depth 0.
            qsizetype pos = m.capturedEnd();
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
    wells.removeAll(QString());
    return wells;
}
