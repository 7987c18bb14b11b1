#include "common/number_text.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <clocale>
#include <cmath>
#include <cstdlib>
#include <locale.h>

namespace {

// One C locale for the whole program, so parsing ignores the user's locale.
locale_t cLocale() {
    static locale_t loc = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
    return loc;
}

} // namespace

bool ParseDoubleText(const QString& text, double& value) {
    // Only ASCII can be part of a number; stop at the first other character.
    QByteArray bytes;
    bytes.reserve(text.size());
    for (QChar c : text) {
        if (c.unicode() == 0 || c.unicode() > 0x7F)
            break;
        bytes.append(static_cast<char>(c.unicode()));
    }
    const char* begin = bytes.constData();
    char* end = nullptr;
    const double v = strtod_l(begin, &end, cLocale());
    if (end == begin)
        return false;
    value = v;
    return true;
}

namespace {
// Large enough for any double in fixed form (309 digits) plus the decimals.
using FixedBuffer = std::array<char, 400 + 64>;
// The length of the text written, 0 when it cannot be.
std::size_t WriteFixed(FixedBuffer& buf, double value, int decimals) {
    decimals = std::clamp(decimals, 0, 64);
    const auto r = std::to_chars(buf.data(), buf.data() + buf.size(), value, std::chars_format::fixed, decimals);
    return r.ec == std::errc() ? std::size_t(r.ptr - buf.data()) : 0;
}
} // namespace

QString FormatFixed(double value, int decimals) {
    FixedBuffer buf;
    const std::size_t n = WriteFixed(buf, value, decimals);
    return n ? QString::fromLatin1(buf.data(), qsizetype(n)) : QString();
}

double RoundedFixed(double value, int decimals, QString* text) {
    FixedBuffer buf;
    const std::size_t n = WriteFixed(buf, value, decimals);
    if (text)
        *text = QString::fromLatin1(buf.data(), qsizetype(n));
    double out = 0; // as an empty text reads
    std::from_chars(buf.data(), buf.data() + n, out);
    return out;
}

CNumberText::CNumberText() { SetDecimals(0); }

CNumberText::CNumberText(double value, int decimals, double auxValue) {
    m_dValue = value;
    SetDecimals(decimals);
    m_dAuxValue = auxValue;
    Format();
}

CNumberText::CNumberText(const QString& text) : m_strText(text) { SetDecimals(0); }

CNumberText::CNumberText(const QString& text, int length) : m_strText(text.left(qMax(0, length))) {
    SetDecimals(0);
}

void CNumberText::SetValue(double value) {
    m_dValue = value;
    Format();
}

void CNumberText::SetText(const QString& text) {
    m_strText = text;
    m_strText.remove(u',');
    Parse();
}

void CNumberText::Format() {
    m_strText = FormatFixed(m_dValue, m_nDecimals);
    Parse();
}

void CNumberText::Parse() { ParseDoubleText(m_strText, m_dValue); }

void CNumberText::TrimZeros() {
    if (m_strText.isEmpty())
        return;
    // Exponent forms ("1.5e+20") keep their digits: cutting the zeros of the
    // exponent would change the number.
    if (m_strText.contains(u'.') && !m_strText.contains(u'e', Qt::CaseInsensitive)) {
        if (m_strText.front() == u'.')
            m_strText.prepend(u'0');
        qsizetype n = m_strText.size();
        while (n > 0 && m_strText[n - 1] == u'0')
            --n;
        if (n > 0 && m_strText[n - 1] == u'.')
            --n;
        m_strText.truncate(n);
    }
    Parse();
}

void CNumberText::SetDecimals(int count) {
    m_nDecimals = count;
    m_nScale = 1;
    for (int i = 0; i < count && i < 18; ++i)
        m_nScale *= 10;
    // Literal texts for the usual counts: every number member of every row read
    // sets its decimals, and a literal is copied and dropped without a count.
    static const std::array<QString, 21> formats{
        QStringLiteral("%0.0lf"),
        QStringLiteral("%0.1lf"),
        QStringLiteral("%0.2lf"),
        QStringLiteral("%0.3lf"),
        QStringLiteral("%0.4lf"),
        QStringLiteral("%0.5lf"),
        QStringLiteral("%0.6lf"),
        QStringLiteral("%0.7lf"),
        QStringLiteral("%0.8lf"),
        QStringLiteral("%0.9lf"),
        QStringLiteral("%0.10lf"),
        QStringLiteral("%0.11lf"),
        QStringLiteral("%0.12lf"),
        QStringLiteral("%0.13lf"),
        QStringLiteral("%0.14lf"),
        QStringLiteral("%0.15lf"),
        QStringLiteral("%0.16lf"),
        QStringLiteral("%0.17lf"),
        QStringLiteral("%0.18lf"),
        QStringLiteral("%0.19lf"),
        QStringLiteral("%0.20lf")};
    m_strFormat = count >= 0 && count < int(formats.size())
                      ? formats[size_t(count)]
                      : QStringLiteral("%0.") + QString::number(count) + QStringLiteral("lf");
}

bool DoubleEqual(double a, double b) { return std::fabs(a - b) < kDoubleTolerance; }
bool DoubleNotEqual(double a, double b) { return !DoubleEqual(a, b); }
bool DoubleGreater(double a, double b) { return !DoubleEqual(a, b) && a > b; }
bool DoubleGreaterEqual(double a, double b) { return DoubleEqual(a, b) || a > b; }
bool DoubleLess(double a, double b) { return !DoubleEqual(a, b) && a < b; }
bool DoubleLessEqual(double a, double b) { return DoubleEqual(a, b) || a < b; }
