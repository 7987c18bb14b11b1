#include "common/rtf_text.h"

#include "platform/cp1252.h"

#include <vector>

namespace kv {

bool LooksLikeRtf(const QString& text) {
    return text.trimmed().startsWith(QLatin1String("{\\rtf"));
}

namespace {

// Destinations whose text is not part of the document's body.
bool IsSkippedDestination(const QString& word) {
    static const char* const kSkip[] = {"fonttbl", "colortbl", "stylesheet", "info", "pict", "header",
                                        "footer", "headerl", "headerr", "footerl", "footerr", "object",
                                        "themedata", "colorschememapping", "latentstyles", "datastore",
                                        "listtable", "listoverridetable", "rsidtbl", "generator", "xmlnstbl",
                                        "mmathPr", "filetbl", "revtbl", "fldinst", "bkmkstart", "bkmkend"};
    for (const char* s : kSkip)
        if (word == QLatin1String(s))
            return true;
    return false;
}

struct GroupState {
    bool skip = false;
    int unicodeSkip = 1;
};

} // namespace

QString RtfToPlainText(const QString& text) {
    if (!LooksLikeRtf(text))
        return text;
    QString out;
    std::vector<GroupState> stack;
    GroupState cur;
    int pendingSkip = 0; // characters to drop after a \u escape
    const qsizetype n = text.size();
    qsizetype i = 0;
    auto put = [&](QChar c) {
        if (pendingSkip > 0) {
            --pendingSkip;
            return;
        }
        if (!cur.skip)
            out += c;
    };
    while (i < n) {
        const QChar c = text[i];
        if (c == u'{') {
            stack.push_back(cur);
            ++i;
            pendingSkip = 0;
            continue;
        }
        if (c == u'}') {
            if (!stack.empty()) {
                cur = stack.back();
                stack.pop_back();
            }
            ++i;
            pendingSkip = 0;
            continue;
        }
        if (c == u'\r' || c == u'\n') {
            ++i;
            continue;
        }
        if (c != u'\\') {
            put(c);
            ++i;
            continue;
        }
        // A control symbol or word.
        ++i;
        if (i >= n)
            break;
        const QChar s = text[i];
        if (s == u'\\' || s == u'{' || s == u'}') {
            put(s);
            ++i;
            continue;
        }
        if (s == u'\'') {
            // \'hh: a byte of the code page.
            bool ok = false;
            const int byte = i + 2 < n ? text.mid(i + 1, 2).toInt(&ok, 16) : 0;
            i += ok ? 3 : 1;
            if (ok) {
                const char b = char(byte);
                const QString ch = fromCp1252(QByteArrayView(&b, 1));
                put(ch.isEmpty() ? QChar(u'?') : ch[0]);
            }
            continue;
        }
        if (s == u'*') {
            // \* marks a destination a reader may ignore.
            cur.skip = true;
            ++i;
            continue;
        }
        if (s == u'~') {
            put(QChar(0xA0));
            ++i;
            continue;
        }
        if (s == u'-' || s == u'_') {
            if (s == u'_')
                put(u'-');
            ++i;
            continue;
        }
        if (s == u'\r' || s == u'\n') {
            // A backslash before a line break is a paragraph.
            if (!cur.skip)
                out += u'\n';
            ++i;
            continue;
        }
        if (!s.isLetter()) {
            ++i;
            continue;
        }
        qsizetype w = i;
        while (w < n && text[w].isLetter() && text[w].unicode() < 128)
            ++w;
        const QString word = text.mid(i, w - i);
        i = w;
        bool hasParam = false;
        int param = 0;
        {
            qsizetype p = i;
            if (p < n && text[p] == u'-')
                ++p;
            qsizetype digits = p;
            while (digits < n && text[digits].isDigit())
                ++digits;
            if (digits > p) {
                param = text.mid(i, digits - i).toInt();
                hasParam = true;
                i = digits;
            }
        }
        if (i < n && text[i] == u' ')
            ++i; // the delimiter blank belongs to the word
        if (IsSkippedDestination(word)) {
            cur.skip = true;
        } else if (word == QLatin1String("par") || word == QLatin1String("line") ||
                   word == QLatin1String("sect") || word == QLatin1String("page")) {
            if (!cur.skip)
                out += u'\n';
        } else if (word == QLatin1String("tab")) {
            put(u'\t');
        } else if (word == QLatin1String("uc") && hasParam) {
            cur.unicodeSkip = param;
        } else if (word == QLatin1String("u") && hasParam) {
            const int code = param < 0 ? param + 65536 : param;
            if (!cur.skip)
                out += QChar(char16_t(code));
            pendingSkip = cur.unicodeSkip;
            continue;
        } else if (word == QLatin1String("emdash")) {
            put(QChar(0x2014));
        } else if (word == QLatin1String("endash")) {
            put(QChar(0x2013));
        } else if (word == QLatin1String("bullet")) {
            put(QChar(0x2022));
        } else if (word == QLatin1String("lquote")) {
            put(QChar(0x2018));
        } else if (word == QLatin1String("rquote")) {
            put(QChar(0x2019));
        } else if (word == QLatin1String("ldblquote")) {
            put(QChar(0x201C));
        } else if (word == QLatin1String("rdblquote")) {
            put(QChar(0x201D));
        }
        pendingSkip = word == QLatin1String("u") ? pendingSkip : 0;
    }
    // The control gives no line break after the last paragraph.
    while (out.endsWith(u'\n'))
        out.chop(1);
    return out;
}

} // namespace kv
