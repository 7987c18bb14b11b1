/*
 * Turns RTF text into the blocks of a QTextDocument and back, and converts single character
 * formats between Qt's form, the stored rich-edit form and the font chooser's. Reading is one
 * pass: the reader keeps a stack of character states for the braces, gathers text of one state
 * into a run, and inserts the run when the state or the paragraph changes. Writing builds the body
 * first, because the font and colour tables that stand before it are filled while the fragments
 * are met. Fields Qt has no place for travel as user properties, so that converting back can find
 * them.
 */
#include "platform/rtf_document.h"

#include "platform/cp1252.h"

#include <QColor>
#include <QHash>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextList>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

namespace kv::rtf {
namespace {

// User properties of a character format: fields Qt has no place for.
constexpr int kPropCharSet = QTextFormat::UserProperty + 41;
constexpr int kPropPitchFamily = QTextFormat::UserProperty + 42;
// Holds the raw bytes of an Extra, written by ToQtCharFormat and read back by FromQtCharFormat.
constexpr int kPropExtra = QTextFormat::UserProperty + 43;

constexpr int kMaxWord = 32;          // letters of a control word
constexpr int kMaxParam = 1000000000; // parameters are clamped to this
constexpr double kMinPoints = 1.0;
// In points; twice this is 3276, the upper limit of \fs in half points.
constexpr double kMaxPoints = 1638.0;

// Where text goes at the moment: into the document, into one of the two tables, or nowhere. Pn and
// Skip both drop text, but Pn still listens for the bullet word.
enum class Dest { Body, FontTable, ColorTable, Pn, Skip };

// What an opening brace saves and its closing brace restores. The destination is part of it, so a
// table or a skipped group ends by itself when its group closes. Sizes are half points: 24 is 12
// points.
struct CharState {
    int font = -1; // -1: the default font
    int halfPoints = 24;
    bool bold = false, italic = false, underline = false, strike = false;
    int color = 0, highlight = 0;
    int uc = 1;
    Dest dest = Dest::Body;
    friend bool operator==(const CharState&, const CharState&) = default;
};

// Not saved by braces: it lasts over groups and paragraph marks until \pard. That lets \pnlvlblt,
// read inside the \pn group, still mark the paragraph after that group has closed. Lengths are
// twips.
struct ParaState {
    Qt::Alignment align = Qt::AlignLeft;
    int li = 0, fi = 0, ri = 0;
    QList<int> tabs;
    bool bullet = false;
};

// The low four bits of pitchFamily are the pitch from \fprq, the high four the index of the family
// word: \fswiss\fprq2 gives 0x22.
struct FontEntry {
    QString face;
    int charSet = 0;
    int pitchFamily = 0;
};

// An entry without components stays automatic, which FormatOf takes as no colour at all.
struct ColorEntry {
    bool automatic = true;
    QColor color;
};

// Groups whose text must not reach the body. The bullet text in pntext is among them, because the
// list made at the end of Run draws its own bullet.
bool IsSkippedDestination(QStringView word) {
    static const char* const kSkip[] = {
        "info", "stylesheet", "pict", "object", "listtable", "listoverridetable", "pntext", "header",
        "footer", "headerl", "headerr", "headerf", "footerl", "footerr", "footerf", "footnote",
        "annotation", "themedata", "colorschememapping", "latentstyles", "datastore", "rsidtbl",
        "generator", "xmlnstbl", "mmathPr", "filetbl", "revtbl", "fldinst", "bkmkstart", "bkmkend",
        "field", "shp", "nonshppict", "pntxta", "pntxtb", "listtext", "author", "operator", "title"};
    for (const char* s : kSkip)
        if (word == QLatin1String(s))
            return true;
    return false;
}

// Reads one RTF group into the document at the cursor. It holds references to the text and the
// cursor, so both must outlive it, and it is made for a single Run, which does not reset the
// state.
class Reader {
public:
    Reader(const QString& text, QTextCursor& cursor, bool wholeDocument)
        : m_text(text), m_cursor(cursor), m_whole(wholeDocument) {}

    void Run();

private:
    void Flush();
    void PutChar(QChar c);
    void PutText(QChar c);
    void EndParagraph();
    void ApplyParagraph();
    void ControlWord(QStringView word, bool hasParam, int param);
    QTextCharFormat FormatOf(const CharState& s) const;
    bool Skipping() const { return m_overflow > 0 || m_state.dest == Dest::Skip; }

    const QString& m_text;
    QTextCursor& m_cursor;
    bool m_whole;
    qsizetype m_pos = 0;
    CharState m_state;
    std::vector<CharState> m_stack;
    int m_overflow = 0; // groups opened beyond kMaxDepth
    // Set by \* and taken by the next control word, which is then skipped with its group if it is
    // unknown.
    bool m_ignorable = false;
    int m_pendingSkip = 0;
    ParaState m_para;
    // A paragraph has ended but the block after it is not made yet, so that a closing \par need
    // not leave an empty paragraph behind.
    bool m_pendingPar = false;
    int m_deff = 0;
    QHash<int, FontEntry> m_fonts;
    int m_fontNumber = 0;
    QString m_fontName;
    std::vector<ColorEntry> m_colors;
    ColorEntry m_colorEntry;
    // Text not yet inserted, all of it in the state m_runState.
    QString m_run;
    CharState m_runState;
    std::vector<QTextBlock> m_bullets;
};

// An unknown font number falls back to the default font, and a missing or nameless font to Arial.
QTextCharFormat Reader::FormatOf(const CharState& s) const {
    QTextCharFormat f;
    auto font = m_fonts.constFind(s.font < 0 ? m_deff : s.font);
    if (font == m_fonts.constEnd())
        font = m_fonts.constFind(m_deff);
    const QString face = font != m_fonts.constEnd() && !font->face.isEmpty() ? font->face : QStringLiteral("Arial");
    f.setFontFamilies(QStringList{face});
    if (font != m_fonts.constEnd()) {
        if (font->charSet)
            f.setProperty(kPropCharSet, font->charSet);
        if (font->pitchFamily)
            f.setProperty(kPropPitchFamily, font->pitchFamily);
    }
    f.setFontPointSize(std::clamp(s.halfPoints / 2.0, kMinPoints, kMaxPoints));
    f.setFontWeight(s.bold ? QFont::Bold : QFont::Normal);
    f.setFontItalic(s.italic);
    f.setFontUnderline(s.underline);
    f.setFontStrikeOut(s.strike);
    // Index 0, automatic entries and indexes outside the table set no brush, which the writer in
    // turn takes as no colour.
    if (s.color > 0 && size_t(s.color) < m_colors.size() && !m_colors[size_t(s.color)].automatic)
        f.setForeground(m_colors[size_t(s.color)].color);
    if (s.highlight > 0 && size_t(s.highlight) < m_colors.size() && !m_colors[size_t(s.highlight)].automatic)
        f.setBackground(m_colors[size_t(s.highlight)].color);
    return f;
}

void Reader::Flush() {
    if (m_run.isEmpty())
        return;
    // The state the run began in counts here, since the current one may have changed already.
    m_cursor.insertText(m_run, FormatOf(m_runState));
    m_run.clear();
}

void Reader::ApplyParagraph() {
    // Starts from the block's own format and overwrites alignment, margins and tabs, because
    // insertBlock has copied those of the block before.
    QTextBlockFormat bf = m_cursor.blockFormat();
    bf.setAlignment(m_para.align);
    bf.setLeftMargin(m_para.li / kTwipsPerUnit);
    bf.setTextIndent(m_para.fi / kTwipsPerUnit);
    bf.setRightMargin(m_para.ri / kTwipsPerUnit);
    QList<QTextOption::Tab> tabs;
    for (int t : m_para.tabs)
        tabs.append(QTextOption::Tab(t / kTwipsPerUnit, QTextOption::LeftTab));
    bf.setTabPositions(tabs);
    m_cursor.setBlockFormat(bf);
    // Bullets are noted here and made into lists at the end of Run: insertBlock copies list
    // membership too, so a list made now would take in the paragraphs that follow.
    if (m_para.bullet && (m_bullets.empty() || m_bullets.back() != m_cursor.block()))
        m_bullets.push_back(m_cursor.block());
}

// Text of the body; a pending paragraph mark becomes a block first.
void Reader::PutText(QChar c) {
    // Control characters and the document's own frame marks are no text.
    const char16_t u = c.unicode();
    if ((u < 0x20 && u != u'\t') || u == 0xFDD0 || u == 0xFDD1 || u == 0x7F)
        return;
    // insertText would split the block at a paragraph separator, past the bookkeeping of pending
    // marks and paragraph formats.
    if (u == QChar::ParagraphSeparator)
        c = QChar::LineSeparator;
    if (m_pendingPar) {
        Flush();
        m_cursor.insertBlock();
        m_pendingPar = false;
    }
    if (!m_run.isEmpty() && !(m_runState == m_state))
        Flush();
    if (m_run.isEmpty())
        m_runState = m_state;
    m_run.append(c);
}

void Reader::PutChar(QChar c) {
    if (m_pendingSkip > 0) {
        --m_pendingSkip;
        return;
    }
    if (m_overflow > 0)
        return;
    switch (m_state.dest) {
    case Dest::Body:
        PutText(c);
        break;
    case Dest::FontTable:
        if (c == u';') {
            FontEntry& e = m_fonts[m_fontNumber];
            e.face = m_fontName.trimmed().left(kFaceNameMax).trimmed();
            m_fontName.clear();
        } else if (m_fontName.size() < 256 && c.unicode() >= 0x20 && c.unicode() != 0x7F) {
            m_fontName.append(c);
        }
        break;
    case Dest::ColorTable:
        // A semicolon ends an entry. In "\colortbl ;\red255;" the first one stores the automatic
        // entry 0 and the second makes red entry 1.
        if (c == u';') {
            if (m_colors.size() < 4096)
                m_colors.push_back(m_colorEntry);
            m_colorEntry = ColorEntry();
        }
        break;
    default:
        break;
    }
}

// The format belongs to the paragraph that the mark ends, so the run goes in before the format is
// applied. Two marks in a row leave an empty paragraph: the second finds the first still pending
// and makes its block.
void Reader::EndParagraph() {
    if (Skipping() || m_state.dest != Dest::Body)
        return;
    if (m_pendingPar) {
        Flush();
        m_cursor.insertBlock();
    }
    Flush();
    ApplyParagraph();
    m_pendingPar = true;
}

void Reader::ControlWord(QStringView word, bool hasParam, int param) {
    // The \* mark counts for one word, whether or not that word is known.
    const bool ignorable = m_ignorable;
    m_ignorable = false;
    auto is = [&](const char* w) { return word == QLatin1String(w); };
    // A bare \b and \b1 switch on, \b0 switches off.
    auto on = [&] { return !hasParam || param != 0; };

    // Destinations.
    if (is("fonttbl")) {
        m_state.dest = Dest::FontTable;
        return;
    }
    if (is("colortbl")) {
        m_state.dest = Dest::ColorTable;
        return;
    }
    // Tested before the \* rule below, since the bullet group arrives as {\*\pn\pnlvlblt} and
    // would be skipped there.
    if (is("pn")) {
        m_state.dest = Dest::Pn;
        return;
    }
    if (IsSkippedDestination(word) || (ignorable && m_state.dest != Dest::Skip)) {
        m_state.dest = Dest::Skip;
        return;
    }
    if (Skipping())
        return;

    // Unicode escapes count in every destination (font names too).
    if (is("uc") && hasParam) {
        m_state.uc = std::clamp(param, 0, 16);
        return;
    }
    if (is("u") && hasParam) {
        PutChar(QChar(char16_t(param < 0 ? param + 65536 : param)));
        m_pendingSkip = m_state.uc;
        return;
    }
    if (m_state.dest == Dest::FontTable) {
        FontEntry& e = m_fonts[m_fontNumber];
        if (is("f") && hasParam) {
            // A number starts another entry. The reference e still means the one before and must
            // not be used after the insertion, which may move the table's contents.
            m_fontNumber = param;
            m_fonts[param];
        } else if (is("fcharset") && hasParam) {
            e.charSet = std::clamp(param, 0, 255);
        } else if (is("fprq") && hasParam) {
            e.pitchFamily = (e.pitchFamily & 0xF0) | std::clamp(param, 0, 15);
        } else {
            static const char* const kFamilies[] = {"fnil", "froman", "fswiss", "fmodern", "fscript", "fdecor"};
            for (int k = 0; k < 6; ++k)
                if (is(kFamilies[k]))
                    e.pitchFamily = (e.pitchFamily & 0x0F) | (k << 4);
        }
        return;
    }
    if (m_state.dest == Dest::ColorTable) {
        const int v = std::clamp(param, 0, 255);
        if (!is("red") && !is("green") && !is("blue"))
            return;
        if (m_colorEntry.automatic) {
            // The first component makes the entry a colour; the others start at 0.
            m_colorEntry.automatic = false;
            m_colorEntry.color = QColor(0, 0, 0);
        }
        if (is("red"))
            m_colorEntry.color.setRed(v);
        else if (is("green"))
            m_colorEntry.color.setGreen(v);
        else
            m_colorEntry.color.setBlue(v);
        return;
    }
    if (m_state.dest == Dest::Pn) {
        if (is("pnlvlblt"))
            m_para.bullet = true;
        return;
    }

    // The body.
    if (is("par")) {
        EndParagraph();
    } else if (is("line")) {
        PutChar(QChar::LineSeparator);
    } else if (is("tab")) {
        PutChar(u'\t');
    } else if (is("pard")) {
        // Clears the bullet along with alignment, margins and tabs.
        m_para = ParaState();
    } else if (is("plain")) {
        const int uc = m_state.uc;
        const Dest dest = m_state.dest;
        m_state = CharState();
        m_state.uc = uc;
        m_state.dest = dest;
    } else if (is("deff") && hasParam) {
        m_deff = param;
    } else if (is("f") && hasParam) {
        m_state.font = param;
    } else if (is("fs") && hasParam) {
        m_state.halfPoints = std::clamp(param, 2, 3276);
    } else if (is("b")) {
        m_state.bold = on();
    } else if (is("i")) {
        m_state.italic = on();
    } else if (is("ul")) {
        m_state.underline = on();
    } else if (is("ulnone")) {
        m_state.underline = false;
    } else if (is("strike")) {
        m_state.strike = on();
    } else if (is("cf") && hasParam) {
        m_state.color = std::max(0, param);
    } else if ((is("highlight") || is("cb")) && hasParam) {
        m_state.highlight = std::max(0, param);
    } else if (is("ql")) {
        m_para.align = Qt::AlignLeft;
    } else if (is("qc")) {
        m_para.align = Qt::AlignHCenter;
    } else if (is("qr")) {
        m_para.align = Qt::AlignRight;
    } else if (is("qj")) {
        m_para.align = Qt::AlignJustify;
    } else if (is("li") && hasParam) {
        // 31680 twips are 22 inches, at 1440 to the inch.
        m_para.li = std::clamp(param, -31680, 31680);
    } else if (is("fi") && hasParam) {
        m_para.fi = std::clamp(param, -31680, 31680);
    } else if (is("ri") && hasParam) {
        m_para.ri = std::clamp(param, -31680, 31680);
    } else if (is("tx") && hasParam) {
        if (m_para.tabs.size() < 64)
            m_para.tabs.append(std::clamp(param, 0, 31680));
    } else if (is("emdash")) {
        PutChar(QChar(0x2014));
    } else if (is("endash")) {
        PutChar(QChar(0x2013));
    } else if (is("bullet")) {
        PutChar(QChar(0x2022));
    } else if (is("lquote")) {
        PutChar(QChar(0x2018));
    } else if (is("rquote")) {
        PutChar(QChar(0x2019));
    } else if (is("ldblquote")) {
        PutChar(QChar(0x201C));
    } else if (is("rdblquote")) {
        PutChar(QChar(0x201D));
    }
}

void Reader::Run() {
    // Text before the group is passed over; without an RTF group nothing is inserted.
    const qsizetype start = m_text.indexOf(QLatin1String("{\\rtf"));
    if (start < 0)
        return;
    const qsizetype n = m_text.size();
    m_pos = start;
    int depth = 0;
    // Font 0 exists from the start, so an initial default of 0 can be looked up even without a
    // font table.
    m_fonts[0];
    while (m_pos < n) {
        const QChar c = m_text[m_pos];
        if (c == u'{') {
            ++m_pos;
            m_pendingSkip = 0;
            if (int(m_stack.size()) >= kMaxDepth || m_overflow > 0) {
                // Groups nested too deep are counted, not stored. Their closing braces count back
                // down, so the braces of the stored groups still match.
                ++m_overflow;
                continue;
            }
            m_stack.push_back(m_state);
            ++depth;
            continue;
        }
        if (c == u'}') {
            ++m_pos;
            m_pendingSkip = 0;
            m_ignorable = false;
            if (m_overflow > 0) {
                --m_overflow;
                continue;
            }
            if (m_stack.empty())
                break;
            // The last font name may lack its semicolon; it is then taken when the group closes.
            if (m_state.dest == Dest::FontTable && !m_fontName.trimmed().isEmpty()) {
                m_fonts[m_fontNumber].face = m_fontName.trimmed().left(kFaceNameMax).trimmed();
            }
            if (m_state.dest == Dest::FontTable)
                m_fontName.clear();
            m_state = m_stack.back();
            m_stack.pop_back();
            if (--depth == 0)
                break; // the document's group is closed
            continue;
        }
        // Bare line breaks just wrap the source; a paragraph ends at \par or at a backslash right
        // before the break.
        if (c == u'\r' || c == u'\n') {
            ++m_pos;
            continue;
        }
        if (c != u'\\') {
            PutChar(c);
            ++m_pos;
            continue;
        }
        ++m_pos;
        if (m_pos >= n)
            break;
        const QChar s = m_text[m_pos];
        if (s == u'\\' || s == u'{' || s == u'}') {
            PutChar(s);
            ++m_pos;
            continue;
        }
        if (s == u'\'') {
            int byte = -1;
            // Two hex digits are one byte of code page 1252, whatever the font's character set:
            // \'e9 is 233, é. If they are missing, the quote alone is passed and what follows is
            // read as text.
            if (m_pos + 2 < n) {
                bool ok = false;
                const int v = QStringView(m_text).mid(m_pos + 1, 2).toInt(&ok, 16);
                if (ok && v >= 0)
                    byte = v;
            }
            if (byte < 0) {
                ++m_pos;
                continue;
            }
            m_pos += 3;
            const char b = char(byte);
            const QString ch = fromCp1252(QByteArrayView(&b, 1));
            PutChar(ch[0]);
            continue;
        }
        if (s == u'*') {
            m_ignorable = true;
            ++m_pos;
            continue;
        }
        if (s == u'~') {
            PutChar(QChar(0xA0));
            ++m_pos;
            continue;
        }
        if (s == u'_') {
            PutChar(QChar(0x2011));
            ++m_pos;
            continue;
        }
        if (s == u'\r' || s == u'\n') {
            ++m_pos;
            EndParagraph();
            continue;
        }
        if (!(s.unicode() < 128 && s.isLetter())) {
            ++m_pos; // \- and other symbols
            continue;
        }
        qsizetype w = m_pos;
        while (w < n && m_text[w].unicode() < 128 && m_text[w].isLetter())
            ++w;
        const QStringView word = QStringView(m_text).mid(m_pos, w - m_pos);
        m_pos = w;
        bool hasParam = false;
        long long param = 0;
        bool negative = false;
        // A minus belongs to the number if a digit follows; otherwise it stays in the text.
        if (m_pos < n && m_text[m_pos] == u'-' && m_pos + 1 < n && m_text[m_pos + 1].isDigit()) {
            negative = true;
            ++m_pos;
        }
        while (m_pos < n && m_text[m_pos].unicode() >= '0' && m_text[m_pos].unicode() <= '9') {
            hasParam = true;
            // Growth stops at the limit while further digits are still consumed. The largest value
            // reached is 9999999999, which a long long holds, and the clamp after the loop brings
            // it into the range of int.
            if (param < kMaxParam)
                param = param * 10 + (m_text[m_pos].unicode() - '0');
            ++m_pos;
        }
        param = std::min<long long>(param, kMaxParam);
        if (negative)
            param = -param;
        // One space ends the word and belongs to it; a second one is text.
        if (m_pos < n && m_text[m_pos] == u' ')
            ++m_pos;
        if (word.size() > kMaxWord) {
            m_ignorable = false;
            continue;
        }
        // Comes before the depth test: braces inside binary data must not be counted, even in a
        // group that is ignored.
        if (word == QLatin1String("bin")) {
            // Binary data: skipped, never past the end.
            m_pos += std::min<qsizetype>(std::max<long long>(param, 0), n - m_pos);
            continue;
        }
        // Words in groups nested too deep would change the state of the deepest stored group, and
        // the change would outlast them.
        if (m_overflow > 0) {
            continue;
        }
        // If ControlWord put a character, as \emdash does, PutChar has already lowered the count.
        // An unchanged count means the word itself still has to be counted.
        const int pending = m_pendingSkip;
        ControlWord(word, hasParam, int(param));
        if (pending > 0 && m_pendingSkip == pending)
            --m_pendingSkip; // a control word stands for one fallback character
    }
    Flush();
    // A last paragraph without its mark has no format yet. With a pending mark the two modes
    // differ: a whole document drops it, so "a\par b\par" gives two paragraphs, while inserted
    // text makes the block, so that what stood after the cursor keeps a paragraph of its own.
    if (!m_pendingPar)
        ApplyParagraph();
    else if (!m_whole) {
        m_cursor.insertBlock();
    }
    // Consecutive bullet paragraphs form one list.
    QTextList* list = nullptr;
    QTextBlock previous;
    for (const QTextBlock& b : m_bullets) {
        if (!b.isValid())
            continue;
        if (list && previous.isValid() && previous.next() == b) {
            list->add(b);
        } else {
            QTextListFormat lf;
            lf.setStyle(QTextListFormat::ListDisc);
            // Without an indent of its own the list leaves the text at the margins read from the
            // paragraph.
            lf.setIndent(0);
            QTextCursor c(b);
            const QTextBlockFormat keep = b.blockFormat();
            list = c.createList(lf);
            // The list takes the block; its margins stay as the paragraph gave them.
            QTextBlockFormat now = c.blockFormat();
            now.setLeftMargin(keep.leftMargin());
            now.setTextIndent(keep.textIndent());
            now.setIndent(keep.indent());
            c.setBlockFormat(now);
        }
        previous = b;
    }
}

// ---- writer ----

QString TwipsWord(const char* word, double units) {
    // Zero gives no word, because the \pard before it has already reset the value.
    const int tw = int(std::lround(units * kTwipsPerUnit));
    return tw == 0 ? QString() : QStringLiteral("\\%1%2").arg(QLatin1String(word)).arg(tw);
}

void AppendEscaped(QString& out, QStringView text) {
    for (QChar c : text) {
        const char16_t u = c.unicode();
        if (u == u'\\' || u == u'{' || u == u'}') {
            out += u'\\';
            out += c;
        } else if (u == u'\t') {
            // The space ends the word; without it a following letter would join it.
            out += QLatin1String("\\tab ");
        } else if (u == 0x2028 || u == u'\n' || u == u'\r') {
            out += QLatin1String("\\line ");
        } else if (u == 0xA0) {
            out += QLatin1String("\\~");
        } else if (u >= 0x20 && u < 0x7F) {
            out += c;
        } else if (u < 0x20 || u == 0x7F) {
            // control characters carry nothing
        } else if (fitsCp1252(QStringView(&c, 1))) {
            const QByteArray b = toCp1252(QStringView(&c, 1));
            out += QStringLiteral("\\'%1").arg(uint(uchar(b[0])), 2, 16, QLatin1Char('0'));
        } else {
            // The signed cast turns codes from 0x8000 up into the negative numbers the reader adds
            // 65536 to.
            out += QStringLiteral("\\u%1?").arg(int(qint16(u)));
        }
    }
}

// The formatting of a fragment, as table indexes and half points. Colour 0 stands for none; the
// table's colours count from 1.
struct WriteState {
    int font = 0, halfPoints = 24, color = 0, highlight = 0;
    bool bold = false, italic = false, underline = false, strike = false;
    friend bool operator==(const WriteState&, const WriteState&) = default;
};

} // namespace

// Looks for the group anywhere in the text, as Reader::Run does, so words before it do not matter.
bool ContainsRtf(const QString& text) {
    return text.contains(QLatin1String("{\\rtf"));
}

// Replaces the document's content. Text without an RTF group is taken as plain text here, whereas
// InsertRtf inserts nothing for it.
void ReadRtf(const QString& rtf, QTextDocument* doc) {
    doc->clear();
    if (!ContainsRtf(rtf)) {
        SetPlainText(rtf, doc);
        return;
    }
    QTextCursor cursor(doc);
    cursor.beginEditBlock();
    Reader(rtf, cursor, true).Run();
    cursor.endEditBlock();
}

// Works on the caller's own cursor, which ends behind the inserted text. The edit block makes the
// insertion one undo step.
void InsertRtf(const QString& rtf, QTextCursor& cursor) {
    cursor.beginEditBlock();
    Reader(rtf, cursor, false).Run();
    cursor.endEditBlock();
}

void SetPlainText(const QString& text, QTextDocument* doc) {
    QString t = text;
    // Pairs go first, else the next replacement would turn one \r\n into two line breaks.
    t.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    t.replace(u'\r', u'\n');
    t.removeIf([](QChar c) {
        const char16_t u = c.unicode();
        return (u < 0x20 && u != u'\t' && u != u'\n') || u == 0xFDD0 || u == 0xFDD1 || u == 0x7F;
    });
    // Keeps such text in one block, as the RTF reader does, so that \n alone starts a new one.
    t.replace(QChar::ParagraphSeparator, QChar::LineSeparator);
    doc->setPlainText(t);
}

// Blocks "a" and "b" give "a\r\nb", with no break after the last. A line separator inside a block
// gives the same break, so the two cannot be told apart afterwards.
QString PlainText(const QTextDocument* doc) {
    QString out;
    for (QTextBlock b = doc->begin(); b.isValid(); b = b.next()) {
        if (b != doc->begin())
            out += QLatin1String("\r\n");
        QString t = b.text();
        t.replace(QChar::LineSeparator, QLatin1String("\r\n"));
        out += t;
    }
    return out;
}

// Gives one group: header, font table, colour table if there are colours, then the paragraphs.
// Character fields outside WriteState are not written, those in kPropExtra among them.
QString WriteRtf(const QTextDocument* doc) {
    // Fonts and colours in the order they are met.
    QStringList faces;
    QList<int> charSets, pitchFamilies;
    QList<QRgb> colors;
    auto faceOf = [](const QTextCharFormat& f) {
        const QStringList fams = f.fontFamilies().toStringList();
        return fams.isEmpty() || fams.first().isEmpty() ? QStringLiteral("Arial") : fams.first();
    };
    auto fontIndex = [&](const QTextCharFormat& f) {
        const QString face = faceOf(f);
        int i = int(faces.indexOf(face));
        if (i < 0) {
            faces.append(face);
            // The first format met with a face decides its character set and pitch; later ones
            // share that entry.
            charSets.append(f.property(kPropCharSet).toInt());
            pitchFamilies.append(f.property(kPropPitchFamily).toInt());
            i = int(faces.size()) - 1;
        }
        return i;
    };
    auto colorIndex = [&](const QBrush& b) {
        if (b.style() == Qt::NoBrush)
            return 0;
        // Transparency is dropped, so colours that differ in nothing else share one entry.
        const QRgb rgb = b.color().rgb() | 0xFF000000u;
        int i = int(colors.indexOf(rgb));
        if (i < 0) {
            colors.append(rgb);
            i = int(colors.size()) - 1;
        }
        // Shifted by one, because entry 0 of the written table is the automatic colour.
        return i + 1;
    };

    QString body;
    WriteState last;
    for (QTextBlock b = doc->begin(); b.isValid(); b = b.next()) {
        const QTextBlockFormat bf = b.blockFormat();
        // Starts the paragraph from its defaults, so left alignment and zero margins need no
        // words.
        body += QLatin1String("\\pard");
        const Qt::Alignment a = bf.alignment() & Qt::AlignHorizontal_Mask;
        if (a & Qt::AlignHCenter)
            body += QLatin1String("\\qc");
        else if (a & Qt::AlignJustify)
            body += QLatin1String("\\qj");
        else if ((a & Qt::AlignRight) || (a & Qt::AlignTrailing))
            body += QLatin1String("\\qr");
        body += TwipsWord("li", bf.leftMargin());
        body += TwipsWord("fi", bf.textIndent());
        body += TwipsWord("ri", bf.rightMargin());
        for (const QTextOption::Tab& t : bf.tabPositions())
            body += QStringLiteral("\\tx%1").arg(int(std::lround(t.position * kTwipsPerUnit)));
        // The pntext group holds a literal bullet and tab for readers that do not know \pn; this
        // reader skips it and takes \pnlvlblt.
        if (b.textList())
            body += QLatin1String("{\\pntext\\bullet\\tab}{\\*\\pn\\pnlvlblt}");
        bool first = true;
        for (auto it = b.begin(); !it.atEnd(); ++it) {
            const QTextFragment frag = it.fragment();
            if (!frag.isValid())
                continue;
            const QTextCharFormat f = frag.charFormat();
            WriteState s;
            s.font = fontIndex(f);
            // Rounded to half points, so 10.5 points are \fs21. A format without a size counts as
            // 12 points.
            s.halfPoints = f.hasProperty(QTextFormat::FontPointSize) ? int(std::lround(f.fontPointSize() * 2)) : 24;
            s.bold = f.fontWeight() >= QFont::DemiBold;
            s.italic = f.fontItalic();
            s.underline = f.fontUnderline();
            s.strike = f.fontStrikeOut();
            s.color = colorIndex(f.foreground());
            s.highlight = colorIndex(f.background());
            // The \plain comes first, so attributes that went off need no word. The first fragment
            // of a paragraph states its format even if it is unchanged.
            if (first || !(s == last)) {
                body += QStringLiteral("\\plain\\f%1\\fs%2").arg(s.font).arg(s.halfPoints);
                if (s.bold)
                    body += QLatin1String("\\b");
                if (s.italic)
                    body += QLatin1String("\\i");
                if (s.underline)
                    body += QLatin1String("\\ul");
                if (s.strike)
                    body += QLatin1String("\\strike");
                if (s.color)
                    body += QStringLiteral("\\cf%1").arg(s.color);
                if (s.highlight)
                    body += QStringLiteral("\\highlight%1").arg(s.highlight);
                // Without this space, text starting with a digit would run into the last number:
                // \fs24 before "7" would read as \fs247.
                body += u' ';
                last = s;
                first = false;
            }
            AppendEscaped(body, frag.text());
        }
        // The last paragraph gets its mark too; ReadRtf leaves that one pending, so the number of
        // paragraphs stays the same. The line break is skipped on reading.
        body += QLatin1String("\\par\n");
    }

    QString out = QStringLiteral("{\\rtf1\\ansi\\ansicpg1252\\deff0\\uc1{\\fonttbl");
    // A document without text has met no font, but \deff0 needs an entry 0 to refer to.
    if (faces.isEmpty()) {
        faces.append(QStringLiteral("Arial"));
        charSets.append(0);
        pitchFamilies.append(0);
    }
    static const char* const kFamilies[] = {"fnil", "froman", "fswiss", "fmodern", "fscript", "fdecor"};
    for (int i = 0; i < faces.size(); ++i) {
        // Undoes the packing of the reader: 0x22 gives family 2, \fswiss, and pitch 2. Families
        // beyond the list are written as its last word.
        const int family = std::clamp((pitchFamilies[i] >> 4) & 0xF, 0, 5);
        out += QStringLiteral("{\\f%1\\%2\\fcharset%3").arg(i).arg(QLatin1String(kFamilies[family])).arg(charSets[i]);
        if (pitchFamilies[i] & 0xF)
            out += QStringLiteral("\\fprq%1").arg(pitchFamilies[i] & 0xF);
        out += u' ';
        QString face;
        AppendEscaped(face, faces[i]);
        // A semicolon inside the name would end the entry early.
        face.remove(u';');
        out += face + QLatin1String(";}");
    }
    out += u'}';
    if (!colors.isEmpty()) {
        // The lone semicolon is the automatic entry 0, so the first real colour is number 1.
        out += QLatin1String("{\\colortbl ;");
        for (QRgb c : colors)
            out += QStringLiteral("\\red%1\\green%2\\blue%3;").arg(qRed(c)).arg(qGreen(c)).arg(qBlue(c));
        out += u'}';
    }
    out += u'\n';
    out += body;
    out += u'}';
    return out;
}

// ---- character formats ----

namespace {
// The fields of a RichCharFormat that Qt's format cannot hold. They are copied as raw bytes, so
// the struct must stay trivially copyable: no QString or other owning member.
struct Extra {
    std::uint32_t size, reserved, lcid;
    std::int32_t offset;
    std::uint16_t weight, kerning;
    std::int16_t spacing, style;
    std::uint8_t pitchAndFamily, underlineType, animation, revAuthor;
    bool isProtected;
};
} // namespace

// Fields whose mask bit is missing are left unset in the Qt format. The pitch and the Extra block
// are stored whatever the mask says.
QTextCharFormat ToQtCharFormat(const RichCharFormat& cf) {
    QTextCharFormat f;
    // The bold bit outranks the numeric weight, which is asked only when the mask lacks Bold.
    // Either way the result is plain bold or normal; the exact number survives in Extra.
    if (cf.mask & cfm::Bold)
        f.setFontWeight((cf.effects & cfe::Bold) ? QFont::Bold : QFont::Normal);
    else if (cf.mask & cfm::Weight)
        f.setFontWeight(cf.weight >= 600 ? QFont::Bold : QFont::Normal);
    if (cf.mask & cfm::Italic)
        f.setFontItalic(cf.effects & cfe::Italic);
    if (cf.mask & cfm::Underline)
        f.setFontUnderline(cf.effects & cfe::Underline);
    if (cf.mask & cfm::StrikeOut)
        f.setFontStrikeOut(cf.effects & cfe::StrikeOut);
    // Twips to points: 240 gives 12. Zero and negative heights leave the size unset.
    if ((cf.mask & cfm::Size) && cf.height > 0)
        f.setFontPointSize(std::clamp(cf.height / 20.0, kMinPoints, kMaxPoints));
    if ((cf.mask & cfm::Face) && !cf.faceName.isEmpty())
        f.setFontFamilies(QStringList{cf.faceName});
    // The lowest byte is red: 0x00FF8000 gives red 0, green 128 and blue 255.
    auto rgb = [](std::uint32_t c) { return QColor(int(c & 0xFF), int((c >> 8) & 0xFF), int((c >> 16) & 0xFF)); };
    // An empty brush means the automatic colour, and FromQtCharFormat turns it back into the
    // AutoColor bit.
    if (cf.mask & cfm::Color)
        f.setForeground((cf.effects & cfe::AutoColor) ? QBrush() : QBrush(rgb(cf.textColor)));
    if (cf.mask & cfm::BackColor)
        f.setBackground((cf.effects & cfe::AutoBackColor) ? QBrush() : QBrush(rgb(cf.backColor)));
    if (cf.mask & cfm::CharSet)
        f.setProperty(kPropCharSet, int(cf.charSet));
    f.setProperty(kPropPitchFamily, int(cf.pitchAndFamily));
    // The bytes are compared when formats are merged: the padding too is
    // set, else equal formats compare unequal by chance.
    Extra e;
    std::memset(&e, 0, sizeof e);
    e.size = cf.size;
    e.reserved = cf.reserved;
    e.lcid = cf.lcid;
    e.offset = cf.offset;
    e.weight = cf.weight;
    e.kerning = cf.kerning;
    e.spacing = cf.spacing;
    e.style = cf.style;
    e.pitchAndFamily = cf.pitchAndFamily;
    e.underlineType = cf.underlineType;
    e.animation = cf.animation;
    e.revAuthor = cf.revAuthor;
    e.isProtected = (cf.effects & cfe::Protected) != 0;
    f.setProperty(kPropExtra, QByteArray(reinterpret_cast<const char*>(&e), sizeof e));
    return f;
}

// Rebuilds the stored form. The mask is the same for all formats, so which fields the source had
// marked as valid is not kept.
RichCharFormat FromQtCharFormat(const QTextCharFormat& f) {
    RichCharFormat cf;
    cf.size = kRichCharFormatSize;
    cf.mask = cfm::Common;
    const bool bold = f.fontWeight() >= QFont::DemiBold;
    cf.weight = bold ? 700 : 400;
    const QByteArray extra = f.property(kPropExtra).toByteArray();
    // Formats that did not come from ToQtCharFormat, such as those made by ReadRtf, have no such
    // bytes and keep the defaults set above.
    if (extra.size() == int(sizeof(Extra))) {
        Extra e;
        std::memcpy(&e, extra.constData(), sizeof e);
        cf.size = e.size;
        cf.reserved = e.reserved;
        cf.lcid = e.lcid;
        cf.offset = e.offset;
        // The stored weight is used while it agrees with the present boldness. With 300 stored,
        // normal text gets 300 back, but text made bold since then gets 700.
        if ((e.weight >= 600) == bold)
            cf.weight = e.weight;
        cf.kerning = e.kerning;
        cf.spacing = e.spacing;
        cf.style = e.style;
        cf.underlineType = e.underlineType;
        cf.animation = e.animation;
        cf.revAuthor = e.revAuthor;
        if (e.isProtected)
            cf.effects |= cfe::Protected;
    }
    if (bold)
        cf.effects |= cfe::Bold;
    if (f.fontItalic())
        cf.effects |= cfe::Italic;
    if (f.fontUnderline())
        cf.effects |= cfe::Underline;
    if (f.fontStrikeOut())
        cf.effects |= cfe::StrikeOut;
    // Points to twips, the inverse of ToQtCharFormat; a format without a size counts as 12 points,
    // 240 twips.
    cf.height = f.hasProperty(QTextFormat::FontPointSize) ? int(std::lround(f.fontPointSize() * 20)) : 240;
    const QStringList fams = f.fontFamilies().toStringList();
    cf.faceName = fams.isEmpty() ? QStringLiteral("Arial") : fams.first().left(kFaceNameMax);
    // Packs the components with red in the lowest byte, the inverse of rgb in ToQtCharFormat.
    auto ref = [](const QColor& c) { return std::uint32_t(c.red()) | (std::uint32_t(c.green()) << 8) | (std::uint32_t(c.blue()) << 16); };
    if (f.foreground().style() == Qt::NoBrush)
        cf.effects |= cfe::AutoColor;
    else
        cf.textColor = ref(f.foreground().color());
    if (f.background().style() == Qt::NoBrush)
        cf.effects |= cfe::AutoBackColor;
    else
        cf.backColor = ref(f.background().color());
    cf.charSet = std::uint8_t(f.property(kPropCharSet).toInt());
    cf.pitchAndFamily = std::uint8_t(f.property(kPropPitchFamily).toInt());
    return cf;
}

FontChoice ToFontChoice(const RichCharFormat& f) {
    FontChoice c;
    c.font.faceName = f.faceName.isEmpty() ? QStringLiteral("Arial") : f.faceName;
    c.font.weight = (f.effects & cfe::Bold) ? 700 : 400;
    c.font.italic = (f.effects & cfe::Italic) != 0;
    c.font.underline = (f.effects & cfe::Underline) != 0;
    c.font.strikeOut = (f.effects & cfe::StrikeOut) != 0;
    c.font.charSet = f.charSet;
    // Twips are twentieths of a point and the chooser wants tenths: 240 becomes 120, which is 12
    // points.
    c.pointSize10 = f.height / 2;
    c.font.height = fontHeightForPointSize(c.pointSize10);
    c.color = f.textColor;
    c.withColor = true;
    return c;
}

// Lays the choice over the format given as f, a copy, so that fields the chooser does not know,
// such as offset, spacing and language, come through unchanged.
RichCharFormat FromFontChoice(const FontChoice& c, RichCharFormat f) {
    f.faceName = c.font.faceName.left(kFaceNameMax);
    // The four effects are cleared first, so that one switched off in the chooser goes away; other
    // bits, such as Protected, stay.
    f.effects &= ~(cfe::Bold | cfe::Italic | cfe::Underline | cfe::StrikeOut);
    if (c.font.weight >= 600)
        f.effects |= cfe::Bold;
    if (c.font.italic)
        f.effects |= cfe::Italic;
    if (c.font.underline)
        f.effects |= cfe::Underline;
    if (c.font.strikeOut)
        f.effects |= cfe::StrikeOut;
    // Tenths of a point back to twips: 105, or 10.5 points, becomes 210.
    f.height = c.pointSize10 * 2;
    f.charSet = std::uint8_t(c.font.charSet);
    if (c.withColor)
        f.textColor = c.color;
    return f;
}

} // namespace kv::rtf
