// Word-by-word translation through the geology dictionary, both ways, and
// descriptions turned into rich text with red bold headings.
#include "annotations/description_rtf.h"
#include "annotations/geology_dictionary.h"
#include "platform/rtf_document.h"

#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

#include <gtest/gtest.h>

namespace {

CGeologyDictionary Terms() {
    CGeologyDictionary g;
    g.Add("sst", "sandstone");
    g.Add("f", "fine");
    g.Add("gr", "grained");
    g.Add("f-m", "fine to medium");
    g.Add("1/2", "half");
    g.Add("SST", "never");          // stored in capitals: never matches
    g.Add("ls", "limestone");
    g.Add("lst", "limestone");      // entered after "ls": wins the way back
    g.Add("qtz", "Quartz");         // a capitalised long form is never found back
    return g;
}

TEST(GeologyTranslate, ShortToLongAndBack) {
    const CGeologyDictionary g = Terms();
    struct Case {
        const char* text;
        bool toLong;
        const char* out;
    } cases[] = {
        {"sst", true, "sandstone"},
        {"Sst", true, "Sandstone"},
        {"SST", true, "SANDSTONE"},
        {"(SST)", true, "(SANDSTONE)"},
        {"sst, f gr", true, "sandstone, fine grained"},
        {"f-m sst; 1/2 qtz", true, "fine to medium sandstone; half Quartz"},
        {"f - m", true, "fine - m"}, // spaced, the dash is a word of its own
        {"S", true, "S"},            // one capital letter is no word of capitals
        {"F", true, "Fine"},
        {"xyz  sst\t\r\nsst", true, "xyz  sandstone\t\r\nsandstone"},
        {"sstone", true, "sstone"},
        {"s\xc3\xa9st", true, "s\xc3\xa9st"}, // a non-ASCII letter belongs to the word
        {"", true, ""},
        {"sandstone", false, "sst"},
        {"Sandstone, FINE", false, "Sst, F"},
        {"limestone", false, "lst"},
        {"fine to medium", false, "f to medium"}, // long forms of several words never match
        {"quartz", false, "quartz"},
        {"", false, ""},
    };
    for (const Case& c : cases) {
        QString out = QStringLiteral("stale");
        g.Translate(QString::fromUtf8(c.text), out, c.toLong);
        EXPECT_EQ(out, QString::fromUtf8(c.out)) << c.text << (c.toLong ? " to long" : " to short");
    }
}

TEST(GeologyTranslate, LongToShortFollowsTheOrderEnteredWhateverTheHash) {
    // Many short forms share one long form: the one entered last wins,
    // also after an earlier short form is entered again with another long form.
    CGeologyDictionary g;
    for (int i = 0; i < 500; ++i)
        g.Add(QStringLiteral("s%1").arg(i), QStringLiteral("shale"));
    EXPECT_EQ(g.Translate(QStringLiteral("shale"), false), QStringLiteral("s499"));
    g.Add(QStringLiteral("s499"), QStringLiteral("mudstone"));
    EXPECT_EQ(g.Translate(QStringLiteral("shale"), false), QStringLiteral("s498"));
    EXPECT_EQ(g.Translate(QStringLiteral("mudstone"), false), QStringLiteral("s499"));
    g.Clear();
    EXPECT_EQ(g.Translate(QStringLiteral("shale"), false), QStringLiteral("shale"));
}

TEST(GeologyTranslate, RecasingFormRecasesEveryWord) {
    const CGeologyDictionary g = Terms();
    QString out;
    g.TranslateRecasing(QStringLiteral("SST Xyz xYZ ABC"), out);
    EXPECT_EQ(out, QStringLiteral("SANDSTONE Xyz xYZ ABC"));
    g.TranslateRecasing(QStringLiteral("Abc DEF"), out);
    EXPECT_EQ(out, QStringLiteral("Abc DEF"));
    g.TranslateRecasing(QStringLiteral("AbC"), out);
    EXPECT_EQ(out, QStringLiteral("Abc"));
}

// The characters of the document that are bold and red.
QString RedBold(const QString& rtf) {
    QTextDocument doc;
    kv::rtf::ReadRtf(rtf, &doc);
    QString out;
    for (QTextBlock b = doc.begin(); b.isValid(); b = b.next()) {
        for (int i = 0; i < b.length() - 1; ++i) {
            QTextCursor c(&doc);
            c.setPosition(b.position() + i + 1);
            const QTextCharFormat f = c.charFormat();
            if (f.fontWeight() >= QFont::Bold && f.foreground().color() == QColor(255, 0, 0) && !f.fontItalic() &&
                !f.fontUnderline())
                out += b.text().at(i);
        }
        out += QLatin1Char('|');
    }
    return out;
}

TEST(DescriptionRtf, HeadingsInRedBold) {
    kv::RichCharFormat font;
    font.size = kv::kRichCharFormatSize;
    font.mask = kv::cfm::Face | kv::cfm::Size | kv::cfm::Italic | kv::cfm::Underline;
    font.effects = kv::cfe::Italic | kv::cfe::Underline;
    font.faceName = QStringLiteral("Arial");
    font.height = 200;
    using kv::annotations::HeadingScope;
    struct Case {
        const char* text;
        HeadingScope scope;
        const char* redBold;
    } cases[] = {
        {"850.5 - 852m SS: (40%) f gr", HeadingScope::EveryLine, "850.5 - 852m SS:|"},
        {"SS: a: b\r\nSH: c\r\n:x\nno colon", HeadingScope::EveryLine, "SS:|SH:|||"},
        {"SS: a\r\nSH: c", HeadingScope::FirstOnly, "SS:||"},
        {"no colon\r\nSH: c", HeadingScope::FirstOnly, "no colon|SH:|"},
        {":x: y", HeadingScope::FirstOnly, "|"},
        {"", HeadingScope::EveryLine, "|"},
    };
    for (const Case& c : cases) {
        const QString rtf = kv::annotations::DescriptionRtf(QString::fromLatin1(c.text), font, c.scope);
        EXPECT_TRUE(kv::rtf::ContainsRtf(rtf));
        EXPECT_EQ(RedBold(rtf), QString::fromLatin1(c.redBold)) << c.text;
    }
    // The rest keeps the font, its italics and underline included.
    QTextDocument doc;
    kv::rtf::ReadRtf(kv::annotations::DescriptionRtf(QStringLiteral("SS: f gr"), font, HeadingScope::EveryLine),
                     &doc);
    QTextCursor c(&doc);
    c.setPosition(6);
    EXPECT_TRUE(c.charFormat().fontItalic());
    EXPECT_TRUE(c.charFormat().fontUnderline());
    EXPECT_EQ(c.charFormat().fontPointSize(), 10.0);
    EXPECT_EQ(doc.toPlainText(), QStringLiteral("SS: f gr"));
}

} // namespace
