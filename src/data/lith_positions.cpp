// DISPLAY_X / DISPLAY_Y position lists of lithology sub-rows.
#include "common/message_box.h"
#include "common/number_text.h"
#include "data/lith_interval_buffer.h"
#include "platform/interaction.h"

#include <QByteArray>
#include <QRegularExpression>

#include <charconv>

namespace {

// The number at the start of `text` (after leading blanks), as "%lf" reads it.
bool leadingNumber(const QString& text, double& value) {
    const QByteArray b = text.trimmed().toLatin1();
    const char* p = b.constData();
    const char* end = p + b.size();
    // from_chars rejects a leading plus sign, so it is skipped here. Text after the number is
    // ignored, and a failed read leaves value as it was.
    if (p != end && *p == '+')
        ++p;
    auto r = std::from_chars(p, end, value);
    return r.ec == std::errc();
}

// Reports through the caller's list when there is one; otherwise it falls back to a modal box.
// Cutting the list short is left to the caller.
void tooMany(QStringList* messages) {
    const QString text = QStringLiteral("Too many symbols.");
    if (messages)
        messages->push_back(text);
    else
        TaskModalMessageBox(nullptr, text, QString(), kv::mb::IconError);
}

} // namespace

namespace {

// The blank-separated words of a text, read one at a time without copies.
class Words {
public:
    // Keeps only the pointer, so the text must outlive this object and stay unchanged while it is
    // read. Null reads as an empty text.
    explicit Words(const QString* text) : text_(text) {}
    // The next word as a number; false at the end of the text or at a word
    // that does not start with one.
    bool nextNumber(double& value) {
        if (!text_)
            return false;
        const qsizetype n = text_->size();
        while (pos_ < n && text_->at(pos_).isSpace())
            ++pos_;
        if (pos_ >= n)
            return false;
        // The whole word is consumed before it is converted, so even a word that fails is not read
        // again by the next call.
        const qsizetype start = pos_;
        while (pos_ < n && !text_->at(pos_).isSpace())
            ++pos_;
        char buf[64];
        qsizetype k = 0;
        // Only the leading ASCII characters, at most 64, reach the conversion. A word that starts
        // with a non-ASCII character leaves k at 0, and the empty range then fails to convert.
        for (qsizetype i = start; i < pos_ && k < qsizetype(sizeof buf); ++i) {
            const char16_t c = text_->at(i).unicode();
            if (c > 0x7F)
                break;
            buf[k++] = char(c);
        }
        const char* p = buf;
        if (k > 0 && *p == '+')
            ++p;
        return std::from_chars(p, buf + k, value).ec == std::errc();
    }

private:
    const QString* text_;
    qsizetype pos_ = 0;
};

} // namespace

void CLithIntervalBuffer::ParseValueList(std::vector<LithDisplayPoint>* points,
                                         const QString* xText, const QString* yText) {
    if (!points)
        return;
    points->clear();
    Words xs(xText), ys(yText);
    LithDisplayPoint p;
    // Points are paired by position and reading stops at the first missing or unreadable number in
    // either list: "1 2 3" with "10 20" gives (1,10) and (2,20), and the lone 3 is dropped.
    while (xs.nextNumber(p.x) && ys.nextNumber(p.y))
        points->push_back(p);
}

// Takes both texts by value because the loop consumes them from the front, pairing the nth code
// word with the nth range word until either runs out.
void CLithIntervalBuffer::ParseSymbolList(std::vector<LithSymbolItem>* items, QString code,
                                          QString range) {
    if (!items)
        return;
    items->clear();
    code = code.trimmed();
    range = range.trimmed();
    // Lives outside the loop so that a word without a bar inherits the last count read: "5|2 7
    // 9|4" with three ranges gives counts 2, 2 and 4.
    double count = 0.0;
    for (;;) {
        QString item;
        const qsizetype sp = code.indexOf(QLatin1Char(' '));
        if (sp < 0) {
            // The last word is accepted only with a bar. Once it is taken, code is empty, so this
            // same test ends the loop on the next pass.
            if (!code.contains(QLatin1Char('|')))
                break;
            item = code;
            code.clear();
        } else {
            item = code.left(sp);
            code = code.mid(sp + 1);
        }
        LithSymbolItem s;
        const qsizetype bar = item.indexOf(QLatin1Char('|'));
        if (bar >= 0) {
            double c = 0.0;
            if (leadingNumber(item.mid(bar + 1), c))
                count = c;
            leadingNumber(item.left(bar), s.code);
        } else {
            leadingNumber(item, s.code);
        }
        const qsizetype rs = range.indexOf(QLatin1Char(' '));
        const QString r = rs < 0 ? range : range.left(rs);
        range = rs < 0 ? QString() : range.mid(rs + 1);
        qsizetype sep = r.indexOf(QLatin1Char(','));
        if (sep < 0)
            sep = r.indexOf(QLatin1Char('^'));
        // An empty or separator-free range ends the list, and the symbol read in this pass is not
        // stored.
        if (sep < 0)
            break;
        leadingNumber(r.left(sep), s.top);
        leadingNumber(r.mid(sep + 1), s.base);
        s.count = int(count);
        items->push_back(s);
        // Trimming drops repeated blanks, which would otherwise put a blank at index 0 and yield
        // an empty word.
        code = code.trimmed();
        range = range.trimmed();
    }
}

bool CLithIntervalBuffer::FormatSymbolList(double top, double base,
                                           std::vector<LithSymbolItem>* items, QString* codeText,
                                           QString* rangeText, int maxLength,
                                           QStringList* messages) {
    QString code, range;
    bool fitted = true;
    if (items) {
        for (size_t i = 0; i < items->size(); ++i) {
            LithSymbolItem& s = (*items)[i];
            // Items outside the interval are left out of the texts but stay in the vector. The
            // test uses the stored depths, before any snapping.
            if (!(DoubleGreaterEqual(s.top, top) && s.base <= base))
                continue;
            // Snapping writes through the reference, so the caller's item changes along with the
            // text.
            if (s.snapTop)
                s.top = top;
            if (s.snapBase)
                s.base = base;
            const QString c = FormatFixed(s.code, 2) + QLatin1Char('|') + FormatFixed(s.count, 2);
            const QString r = FormatFixed(s.top, 2) + QLatin1Char(',') + FormatFixed(s.base, 2);
            // Both lengths are tested before either text grows, so codes and ranges keep matching
            // entry for entry.
            if (code.size() + c.size() > maxLength || range.size() + r.size() > maxLength) {
                tooMany(messages);
                // Drops this item and everything after it, leaving the vector in step with the
                // shortened text. The erase invalidates s, so the loop must end here.
                items->erase(items->begin() + qsizetype(i), items->end());
                fitted = false;
                break;
            }
            if (!code.isEmpty())
                code += QLatin1Char(' ');
            if (!range.isEmpty())
                range += QLatin1Char(' ');
            code += c;
            range += r;
        }
    }
    if (codeText)
        *codeText = code;
    if (rangeText)
        *rangeText = range;
    return fitted;
}

bool CLithIntervalBuffer::FormatValueList(double top, double base,
                                          std::vector<LithDisplayPoint>* points, QString* xText,
                                          QString* yText, int maxLength, QStringList* messages) {
    QString xs, ys;
    bool fitted = true;
    if (points) {
        for (size_t i = 0; i < points->size(); ++i) {
            const LithDisplayPoint& p = (*points)[i];
            // A y exactly at base is excluded, unlike the symbol test, which accepts a base equal
            // to the interval's.
            if (!(DoubleGreaterEqual(p.y, top) && base > p.y))
                continue;
            // The trailing blank is part of the entry and counts towards maxLength; ParseValueList
            // skips it when reading back.
            const QString x = FormatFixed(p.x, 2) + QLatin1Char(' ');
            const QString y = FormatFixed(p.y, 2) + QLatin1Char(' ');
            if (xs.size() + x.size() > maxLength || ys.size() + y.size() > maxLength) {
                tooMany(messages);
                points->erase(points->begin() + qsizetype(i), points->end());
                fitted = false;
                break;
            }
            xs += x;
            ys += y;
        }
    }
    // With null points both outputs are still overwritten, with empty text, and the result is
    // true.
    if (xText)
        *xText = xs;
    if (yText)
        *yText = ys;
    return fitted;
}
