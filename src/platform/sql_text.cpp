#include "platform/sql_text.h"

#include <charconv>
#include <cmath>

namespace kv {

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
    char buf[400];
    auto res = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::fixed);
    if (res.ec != std::errc())
        return {};
    std::size_t n = static_cast<std::size_t>(res.ptr - buf);
    if (n == 2 && buf[0] == '-' && buf[1] == '0')
        return QStringLiteral("0");
    return QString::fromLatin1(buf, static_cast<qsizetype>(n));
}

QString sqlNumber(double value) {
    QString t = numberText(value);
    return t.isEmpty() ? QStringLiteral("NULL") : t;
}

std::optional<double> parseNumber(const QString& text) {
    QByteArray bytes = text.trimmed().toLatin1();
    if (bytes.isEmpty())
        return std::nullopt;
    const char* first = bytes.constData();
    const char* last = first + bytes.size();
    if (*first == '+')
        ++first;
    double v = 0;
    auto res = std::from_chars(first, last, v, std::chars_format::general);
    if (res.ec != std::errc() || res.ptr != last || !std::isfinite(v))
        return std::nullopt;
    return v;
}

} // namespace kv
