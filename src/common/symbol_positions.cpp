/*
 * Shifts a list of depths and drops, in step, the entries of a parallel list, so that both stay
 * matched by index. The new lists are built aside and replace the arguments only after the loop.
 */
#include "common/symbol_positions.h"

#include "common/number_text.h"
#include "platform/sql_text.h"

#include <QStringList>

namespace {

// An x entry: a plain number is written with two decimals, anything else
// (a symbol code with its count) as it stands.
QString xEntry(const QString& text) {
    if (auto v = kv::parseNumber(text))
        return FormatFixed(*v, 2);
    return text;
}

} // namespace

void ParseSymbolList(double top, double base, double offset, QString& x, QString& y) {
    const QStringList xs = x.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    const QStringList ys = y.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    QString outX, outY;
    for (qsizetype i = 0; i < ys.size(); ++i) {
        const QString& entry = ys.at(i);
        qsizetype sep = entry.indexOf(QLatin1Char(','));
        if (sep < 0)
            sep = entry.indexOf(QLatin1Char('^'));
        QString moved;
        if (sep < 0) {
            const auto d = kv::parseNumber(entry);
            if (!d)
                continue;
            const double m = *d + offset;
            // With top 100, base 110 and offset 5, "95" moves to 100.00 and stays, while "105"
            // moves to 110 and is dropped.
            if (!(DoubleGreaterEqual(m, top) && m < base))
                continue;
            moved = FormatFixed(m, 2);
        } else {
            const auto a = kv::parseNumber(entry.left(sep));
            const auto b = kv::parseNumber(entry.mid(sep + 1));
            if (!a || !b)
                continue;
            const double ma = *a + offset;
            const double mb = *b + offset;
            // Unlike a single depth, a pair may end on the base: in that interval "98,105" becomes
            // "103.00,110.00".
            if (!(DoubleGreaterEqual(ma, top) && ma < base && DoubleLessEqual(mb, base) &&
                  mb > top))
                continue;
            moved = FormatFixed(ma, 2) + entry.at(sep) + FormatFixed(mb, 2);
        }
        outY += moved + QLatin1Char(' ');
        // x may be the shorter list; a depth past its end is kept without a partner.
        if (i < xs.size())
            outX += xEntry(xs.at(i)) + QLatin1Char(' ');
    }
    x = outX;
    y = outY;
}
