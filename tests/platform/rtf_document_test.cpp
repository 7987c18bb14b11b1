/*
 * Checks the RTF reader and writer against QTextDocument: hand-written input must give the
 * expected text and formats, and written output must survive being read back. Doc wraps a body in
 * a shared header, ReadRtf fills a document, and PlainText and FormatAt look at the result.
 * Generated supplies seeded random documents as RTF that is already written, so the round trip
 * compares writer output with writer output. Later tests cover damaged and very large input,
 * pasting at a cursor, and the conversion between RichCharFormat and QTextCharFormat.
 */
#include "platform/rtf_document.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QRandomGenerator>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextList>

namespace {

// A cursor without a selection reports the format of the character before it, so the position goes
// one past pos: character 0 is read from position 1. The cast is there because QTextCursor takes a
// non-const document; the cursor just reads.
QTextCharFormat FormatAt(const QTextDocument& doc, int pos) {
    QTextCursor c(const_cast<QTextDocument*>(&doc));
    c.setPosition(pos + 1);
    return c.charFormat();
}

const char* kHeader = "{\\rtf1\\ansi\\ansicpg1252\\deff0\\deflang1033{\\fonttbl{\\f0\\fswiss\\fcharset0 Arial;}"
                      "{\\f1\\froman\\fprq2\\fcharset0 Times New Roman;}}"
                      "{\\colortbl ;\\red255\\green0\\blue0;\\red0\\green0\\blue255;}"
                      "\\viewkind4\\uc1";

QString Doc(const char* body) {
    return QString::fromLatin1(kHeader) + QString::fromLatin1(body) + QLatin1String("}");
}

TEST(RtfRead, RunsOfHandWrittenInput) {
    // \fs counts half points, so \fs20 is 10 points and \fs28 is 14; rows without \fs expect RTF's
    // default of 12. In the \bin3 row the three bytes {}} are raw data, so their braces must not
    // close a group.
    struct Case {
        QString rtf;
        QString plain;
        int at;             // a character position to look at
        QString face;
        double points;
        bool bold, italic, underline, strike;
        QColor color;       // invalid: automatic
    } cases[] = {
        {Doc("\\pard\\f0\\fs20 Top: \\b sandstone\\b0\\par"), "Top: sandstone", 6, "Arial", 10, true, false, false, false, {}},
        {Doc("\\pard\\plain\\f1\\fs28\\i\\ul Shale\\ulnone  x\\par"), "Shale x", 1, "Times New Roman", 14, false, true, true, false, {}},
        {Doc("\\pard\\f0\\fs24\\strike\\cf1 red\\cf0  auto\\par"), "red auto", 0, "Arial", 12, false, false, false, true, QColor(255, 0, 0)},
        {Doc("\\pard\\f0 caf\\'e9\\par"), QString::fromUtf8("café"), 3, "Arial", 12, false, false, false, false, {}},
        {Doc("\\pard\\f0 \\u8364?5\\par"), QString::fromUtf8("€5"), 0, "Arial", 12, false, false, false, false, {}},
        {Doc("\\pard\\f0 a\\\\b\\{c\\}\\~d\\emdash\\endash\\bullet\\lquote\\rquote\\ldblquote\\rdblquote\\par"),
         QString::fromUtf8("a\\b{c}\u00a0d—–•‘’“”"), 0, "Arial", 12, false, false, false, false, {}},
        {Doc("{\\*\\generator Riched20;}{\\info{\\title x}}{\\stylesheet{ Normal;}}\\pard\\f0\\fs20 {\\pict\\wmetafile8 0102}text{\\*\\unknown hidden}\\par"),
         "text", 0, "Arial", 10, false, false, false, false, {}},
        {Doc("\\pard\\f0\\cf2\\bin3 {}}after\\par"), "after", 0, "Arial", 12, false, false, false, false, QColor(0, 0, 255)},
        {Doc("\\pard\\f0 one\\line two\\tab three\\par second\\par"), QString::fromUtf8("one\r\ntwo\tthree\r\nsecond"), 0, "Arial", 12, false, false, false, false, {}},
    };
    for (const Case& c : cases) {
        QTextDocument doc;
        kv::rtf::ReadRtf(c.rtf, &doc);
        // The last \par ends its paragraph without opening another, so no expected text has a
        // trailing line break. Both \line and \par come out as CR LF.
        EXPECT_EQ(kv::rtf::PlainText(&doc), c.plain) << c.rtf.toStdString();
        const QTextCharFormat f = FormatAt(doc, c.at);
        // value(0) gives an empty string when no family is set, so a missing font fails the
        // comparison instead of indexing an empty list.
        EXPECT_EQ(f.fontFamilies().toStringList().value(0), c.face) << c.rtf.toStdString();
        EXPECT_DOUBLE_EQ(f.fontPointSize(), c.points) << c.rtf.toStdString();
        EXPECT_EQ(f.fontWeight() >= QFont::DemiBold, c.bold) << c.rtf.toStdString();
        EXPECT_EQ(f.fontItalic(), c.italic) << c.rtf.toStdString();
        EXPECT_EQ(f.fontUnderline(), c.underline) << c.rtf.toStdString();
        EXPECT_EQ(f.fontStrikeOut(), c.strike) << c.rtf.toStdString();
        // Automatic colour means that no foreground is set. The brush style has to be tested,
        // because an unset brush still reports black as its colour and would look like explicit
        // black.
        if (c.color.isValid())
            EXPECT_EQ(f.foreground().color(), c.color) << c.rtf.toStdString();
        else
            EXPECT_EQ(f.foreground().style(), Qt::NoBrush) << c.rtf.toStdString();
    }
}

TEST(RtfRead, ParagraphFormats) {
    QTextDocument doc;
    kv::rtf::ReadRtf(Doc("\\pard\\qc\\li720\\fi-360\\ri144\\tx1440\\tx2880 centre\\par"
                         "\\pard\\qr right\\par\\pard\\qj just\\par"
                         "\\pard{\\pntext\\f1\\'B7\\tab}{\\*\\pn\\pnlvlblt\\pnf1\\pnindent0{\\pntxtb\\'B7}}\\fi-360\\li360 b1\\par"
                         "{\\pntext\\f1\\'B7\\tab}b2\\par\\pard plain\\par"),
                     &doc);
    // Six \par marks give six blocks; a seventh would mean that the final mark had opened an empty
    // paragraph.
    ASSERT_EQ(doc.blockCount(), 6);
    QTextBlock b = doc.begin();
    EXPECT_EQ(b.blockFormat().alignment() & Qt::AlignHorizontal_Mask, Qt::AlignHCenter);
    // RTF measures in twips and the document in pixels at 96 to the inch, so one pixel is 1440 /
    // 96 = 15 twips: \li720 is stored as 48 and multiplied back here.
    EXPECT_DOUBLE_EQ(b.blockFormat().leftMargin() * 15, 720);
    EXPECT_DOUBLE_EQ(b.blockFormat().textIndent() * 15, -360);
    EXPECT_DOUBLE_EQ(b.blockFormat().rightMargin() * 15, 144);
    // Fatal on a mismatch, since the next line indexes the second tab stop.
    ASSERT_EQ(b.blockFormat().tabPositions().size(), 2);
    EXPECT_DOUBLE_EQ(b.blockFormat().tabPositions()[1].position * 15, 2880);
    b = b.next();
    EXPECT_EQ(b.blockFormat().alignment() & Qt::AlignHorizontal_Mask, Qt::AlignRight);
    b = b.next();
    EXPECT_EQ(b.blockFormat().alignment() & Qt::AlignHorizontal_Mask, Qt::AlignJustify);
    b = b.next();
    ASSERT_NE(b.textList(), nullptr);
    EXPECT_EQ(b.text(), "b1"); // the bullet's own text is not part of the paragraph
    // The second bullet paragraph has no \pn group of its own. It stays in the same list because
    // the paragraph properties carry over until \pard, which then puts the last paragraph outside
    // the list.
    EXPECT_EQ(b.next().textList(), b.textList());
    EXPECT_EQ(b.next().next().textList(), nullptr);
}

// Documents made of random runs and paragraphs.
QString Generated(quint32 seed) {
    // The fixed seed makes a failing document reproducible. The order of the draws is part of
    // that: an added or moved call to rng changes what a seed stands for.
    QRandomGenerator rng(seed);
    QTextDocument doc;
    QTextCursor c(&doc);
    const QStringList faces = {"Arial", "Times New Roman", "Courier New"};
    const QString chars = QString::fromUtf8("abc xyz\t{}\\;é€—\u00a0Ω");
    const int paragraphs = 1 + int(rng.bounded(5));
    for (int p = 0; p < paragraphs; ++p) {
        // A new document already holds one block, so a block is inserted from the second paragraph
        // on.
        if (p > 0)
            c.insertBlock();
        QTextBlockFormat bf;
        bf.setAlignment(std::array{Qt::AlignLeft, Qt::AlignHCenter, Qt::AlignRight, Qt::AlignJustify}[rng.bounded(4)]);
        // Lengths are chosen as whole twips and divided by 15, so writing them as integers loses
        // nothing: 360 twips is 24 pixels.
        bf.setLeftMargin(int(rng.bounded(60)) * 360 / 15.0);
        bf.setTextIndent(-int(rng.bounded(3)) * 120 / 15.0);
        if (rng.bounded(2))
            bf.setTabPositions({QTextOption::Tab(1440 / 15.0, QTextOption::LeftTab)});
        c.setBlockFormat(bf);
        // May be zero, which leaves an empty paragraph in the document.
        const int runs = int(rng.bounded(4));
        for (int r = 0; r < runs; ++r) {
            QTextCharFormat f;
            f.setFontFamilies({faces[rng.bounded(3)]});
            // Steps of half a point, from 6 to 20.5, because \fs cannot hold anything finer.
            f.setFontPointSize(6 + rng.bounded(30) / 2.0);
            f.setFontWeight(rng.bounded(2) ? QFont::Bold : QFont::Normal);
            f.setFontItalic(rng.bounded(2));
            f.setFontUnderline(rng.bounded(2));
            f.setFontStrikeOut(rng.bounded(2));
            if (rng.bounded(2))
                f.setForeground(QColor(int(rng.bounded(256)), int(rng.bounded(256)), int(rng.bounded(256))));
            QString text;
            for (int k = 0, len = 1 + int(rng.bounded(8)); k < len; ++k)
                text += chars[rng.bounded(int(chars.size()))];
            c.insertText(text, f);
        }
    }
    return kv::rtf::WriteRtf(&doc);
}

// Reading and writing again must reproduce the text exactly. The text and block count are then
// compared as well, using a second document read from the rewritten RTF.
TEST(RtfRead, ReadWriteReadKeepsGeneratedDocuments) {
    for (quint32 seed = 1; seed <= 200; ++seed) {
        const QString first = Generated(seed);
        QTextDocument doc;
        kv::rtf::ReadRtf(first, &doc);
        const QString second = kv::rtf::WriteRtf(&doc);
        EXPECT_EQ(second.toStdString(), first.toStdString()) << seed;
        QTextDocument again;
        kv::rtf::ReadRtf(second, &again);
        EXPECT_EQ(kv::rtf::PlainText(&again), kv::rtf::PlainText(&doc)) << seed;
        EXPECT_EQ(again.blockCount(), doc.blockCount()) << seed;
    }
}

TEST(RtfRead, WriterUsesCodePageAndUnicode) {
    QTextDocument doc;
    doc.setPlainText(QString::fromUtf8("é€Ω"));
    const QString rtf = kv::rtf::WriteRtf(&doc);
    EXPECT_TRUE(rtf.contains("\\'e9")) << rtf.toStdString();
    EXPECT_TRUE(rtf.contains("\\'80")) << rtf.toStdString();
    EXPECT_TRUE(rtf.contains("\\u937?")) << rtf.toStdString();
    EXPECT_TRUE(rtf.startsWith("{\\rtf1\\ansi\\ansicpg1252"));
}

TEST(RtfRead, HostileInputReadsInLinearTime) {
    const int n = 100000;
    struct Case {
        const char* name;
        QString rtf;
    } cases[] = {
        {"deep", QLatin1String("{\\rtf1 ") + QString(n, u'{') + "x" + QString(n, u'}') + "y}"},
        {"unbalanced open", QLatin1String("{\\rtf1 ") + QString(n, u'{') + "text"},
        {"unbalanced close", QLatin1String("{\\rtf1 a}") + QString(n, u'}')},
        {"huge parameter", QLatin1String("{\\rtf1\\fs") + QString(n, u'9') + " \\li-" + QString(n, u'9') + " x}"},
        {"long word", QLatin1String("{\\rtf1\\") + QString(n, u'a') + " x}"},
        {"bin past end", QLatin1String("{\\rtf1 a\\bin99999999999 bcd}")},
        {"many words", QLatin1String("{\\rtf1 ") + QString("\\b\\i\\par x").repeated(n / 4) + "}"},
        {"escapes at end", QLatin1String("{\\rtf1 \\'")},
    };
    // The clock covers two reads and two writes. Damaged input need not keep its content, but
    // whatever was read must be stable: writing it, reading that and writing again gives the same
    // RTF.
    for (const Case& c : cases) {
        QElapsedTimer t;
        t.start();
        QTextDocument doc;
        kv::rtf::ReadRtf(c.rtf, &doc);
        const QString out = kv::rtf::WriteRtf(&doc);
        QTextDocument again;
        kv::rtf::ReadRtf(out, &again);
        EXPECT_EQ(kv::rtf::WriteRtf(&again).toStdString(), out.toStdString()) << c.name;
        // Generous: quadratic work on 100,000 would take minutes.
        EXPECT_LT(t.elapsed(), 20000) << c.name;
    }
    // Uses the table by index, so rows 0 and 5 must keep their places. The x under 100,000 groups
    // is dropped, yet the closing braces still balance and y is read at the outer level.
    QTextDocument deep;
    kv::rtf::ReadRtf(cases[0].rtf, &deep);
    EXPECT_EQ(kv::rtf::PlainText(&deep), "y");
    QTextDocument bin;
    // The \bin count exceeds both the remaining input and 32 bits; the rest is swallowed and the
    // text before it stays.
    kv::rtf::ReadRtf(cases[5].rtf, &bin);
    EXPECT_EQ(kv::rtf::PlainText(&bin), "a");
}

TEST(RtfRead, PlainTextAndPaste) {
    QTextDocument doc;
    // Input without an RTF header is taken as plain text, with a block for each line.
    kv::rtf::ReadRtf("line one\r\nline two", &doc);
    EXPECT_EQ(doc.blockCount(), 2);
    EXPECT_EQ(kv::rtf::PlainText(&doc), "line one\r\nline two");
    QTextCursor c(&doc);
    c.setPosition(5);
    // Position 5 lies just before "one". The space after \b0 is a delimiter and not text, and
    // without a \par the paragraph is not split, so a single bold X goes in.
    kv::rtf::InsertRtf(Doc("\\pard\\b X\\b0 "), c);
    EXPECT_EQ(kv::rtf::PlainText(&doc), "line Xone\r\nline two");
    EXPECT_EQ(FormatAt(doc, 5).fontWeight(), QFont::Bold);
}

TEST(RichCharFormat, StoredFormatSurvivesQt) {
    kv::RichCharFormat cf;
    cf.size = kv::kRichCharFormatSize;
    cf.mask = 0xE800001F;
    cf.effects = kv::cfe::Bold | kv::cfe::Underline;
    cf.height = 200;
    // Three different bytes, so red and blue exchanged in one direction of the conversion would
    // show.
    cf.textColor = 0x00112233;
    cf.charSet = 0;
    cf.pitchAndFamily = 0x22;
    cf.faceName = "Courier New";
    cf.weight = 700;
    cf.lcid = 1033;
    cf.kerning = 3;
    const kv::RichCharFormat back = kv::rtf::FromQtCharFormat(kv::rtf::ToQtCharFormat(cf));
    // Compares the low four bits, which hold the effects set above; higher bits may differ after
    // the conversion.
    EXPECT_EQ(back.effects & 0xF, cf.effects);
    EXPECT_EQ(back.height, 200);
    EXPECT_EQ(back.textColor, 0x00112233u);
    EXPECT_EQ(back.faceName, "Courier New");
    EXPECT_EQ(back.weight, 700);
    EXPECT_EQ(back.lcid, 1033u);
    EXPECT_EQ(back.kerning, 3);
    EXPECT_EQ(back.pitchAndFamily, 0x22);
}

} // namespace

// Stack left by earlier calls, in a pattern of its own.
[[gnu::noinline]] static void soilStack(unsigned char pattern) {
    volatile unsigned char junk[4096];
    for (unsigned char& b : const_cast<unsigned char(&)[4096]>(junk))
        b = pattern;
}

// One character format gives equal text formats whatever memory held
// before: a text box merging the same format twice keeps one format, and an
// untouched box compares equal to what it loaded.
TEST(RtfDocument, OneCharFormatGivesEqualTextFormatsWhateverTheStackHeld) {
    kv::RichCharFormat cf;
    cf.mask = kv::cfm::Bold | kv::cfm::Face | kv::cfm::Size | kv::cfm::Color;
    cf.effects = kv::cfe::Bold;
    cf.faceName = QStringLiteral("Arial");
    cf.height = 200;
    cf.textColor = 0x0000FF;
    // 0x11 and 0xEE differ in every bit, so a value picked up from unset memory can come out
    // different in a and b.
    soilStack(0x11);
    const QTextCharFormat a = kv::rtf::ToQtCharFormat(cf);
    soilStack(0xEE);
    const QTextCharFormat b = kv::rtf::ToQtCharFormat(cf);
    EXPECT_TRUE(a == b);
}
