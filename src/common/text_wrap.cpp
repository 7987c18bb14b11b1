#include "common/text_wrap.h"

namespace kv {

namespace {

int widthOf(const DC& dc, const QString& s) {
    return s.isEmpty() ? 0 : dc.getTextExtent(s).width();
}

// The longest prefix of `s` (at least one character) that fits.
int fittingChars(const DC& dc, const QString& s, int width, int maxChars) {
    int lo = 1, hi = std::min<int>(s.size(), maxChars);
    while (lo < hi) {
        const int mid = (lo + hi + 1) / 2;
        if (widthOf(dc, s.left(mid)) <= width)
            lo = mid;
        else
            hi = mid - 1;
    }
    return lo;
}

void wrapParagraph(const DC& dc, const QString& para, int width, int maxChars, QStringList& out) {
    if (para.isEmpty()) {
        out << QString();
        return;
    }
    int pos = 0;
    const int n = para.size();
    while (pos < n) {
        // Take words while the line fits.
        int end = pos;
        int lastFit = -1;
        while (end < n) {
            int next = end;
            while (next < n && para[next] == QLatin1Char(' '))
                ++next;
            while (next < n && para[next] != QLatin1Char(' '))
                ++next;
            const QString candidate = para.mid(pos, next - pos);
            if (next - pos > maxChars || widthOf(dc, candidate.trimmed()) > width)
                break;
            lastFit = next;
            end = next;
        }
        if (lastFit < 0) {
            // The first word alone is too wide: break it.
            const int k = fittingChars(dc, para.mid(pos), width, maxChars);
            out << para.mid(pos, k);
            pos += k;
        } else {
            QString line = para.mid(pos, lastFit - pos);
            while (line.endsWith(QLatin1Char(' ')))
                line.chop(1);
            out << line;
            pos = lastFit;
        }
        // The blanks where a line broke do not start the next one.
        while (pos < n && para[pos] == QLatin1Char(' '))
            ++pos;
    }
}

} // namespace

QStringList WrapTextLines(const DC& dc, const QString& text, int width, int maxChars) {
    QStringList out;
    if (text.isEmpty())
        return out;
    width = std::max(1, width);
    maxChars = std::max(1, maxChars);
    QString t = text;
    t.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    t.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    const QStringList paras = t.split(QLatin1Char('\n'));
    for (const QString& p : paras)
        wrapParagraph(dc, p, width, maxChars, out);
    return out;
}

} // namespace kv
