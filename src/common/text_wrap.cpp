#include "common/text_wrap.h"

#include <QHash>

namespace kv {

namespace {

// Widths of the paragraph's pieces between word boundaries: the sum of the
// widths of its words and blank runs, each measured once (and the device
// context keeps what it measured, so words that come back cost nothing).
class PieceWidths {
public:
    PieceWidths(const DC& dc, const QString& para) : dc_(dc), para_(para) {
        int start = 0, sum = 0;
        prefix_.insert(0, 0);
        for (int i = 1; i <= int(para.size()); ++i)
            if (i == int(para.size()) || (para[i] == QLatin1Char(' ')) != (para[i - 1] == QLatin1Char(' '))) {
                sum += dc.getTextExtent(para.mid(start, i - start)).width();
                prefix_.insert(i, sum);
                start = i;
            }
    }
    // Other points (a word too wide for the line) are measured on their own.
    int of(int from, int to) const {
        const auto a = prefix_.constFind(from), b = prefix_.constFind(to);
        if (a != prefix_.constEnd() && b != prefix_.constEnd())
            return *b - *a;
        return to > from ? dc_.getTextExtent(para_.mid(from, to - from)).width() : 0;
    }

private:
    const DC& dc_;
    const QString& para_;
    QHash<int, int> prefix_;
};

// The longest piece from `pos` (at least one character) that fits.
int fittingChars(const PieceWidths& w, int pos, int n, int width, int maxChars) {
    int lo = 1, hi = std::min(n - pos, maxChars);
    while (lo < hi) {
        const int mid = (lo + hi + 1) / 2;
        if (w.of(pos, pos + mid) <= width)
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
    const PieceWidths widths(dc, para);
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
            // The candidate line without the blanks at its end.
            int last = next;
            while (last > pos && para[last - 1] == QLatin1Char(' '))
                --last;
            if (next - pos > maxChars || widths.of(pos, last) > width)
                break;
            lastFit = next;
            end = next;
        }
        if (lastFit < 0) {
            // The first word alone is too wide: break it.
            const int k = fittingChars(widths, pos, n, width, maxChars);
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
