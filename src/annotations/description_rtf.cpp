/*
 * Builds the text in a QTextDocument and writes that out as RTF. The body format goes on the whole
 * text first and the heading format is merged over it afterwards; in the reverse order the body's
 * weight and colour would overwrite the headings.
 */
#include "annotations/description_rtf.h"

#include "platform/rtf_document.h"

#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

namespace kv::annotations {

namespace {

// The fields of the font a description takes: size, colour, face, character
// set, weight and the three effects.
RichCharFormat BodyFormat(RichCharFormat f) {
    // The mask is only narrowed, so a field the caller left out stays out.
    f.mask &= cfm::Size | cfm::Color | cfm::Face | cfm::CharSet | cfm::Weight | cfm::Bold | cfm::Italic |
              cfm::Underline;
    return f;
}

QTextCharFormat HeadingFormat() {
    RichCharFormat f;
    f.size = kRichCharFormatSize;
    // Italic and underline are in the mask but not in the effects, which switches them off inside
    // a heading.
    f.mask = cfm::Bold | cfm::Italic | cfm::Underline | cfm::Color;
    f.effects = cfe::Bold;
    f.textColor = 0x0000FF; // red
    return rtf::ToQtCharFormat(f);
}

void MarkHeading(QTextDocument& doc, int start, int colon) {
    QTextCursor c(&doc);
    c.setPosition(start);
    // Cursor positions lie between characters, so the extra 1 takes in the colon.
    c.setPosition(colon + 1, QTextCursor::KeepAnchor);
    c.mergeCharFormat(HeadingFormat());
}

} // namespace

QString DescriptionRtf(const QString& text, const RichCharFormat& font, HeadingScope scope) {
    QTextDocument doc;
    rtf::SetPlainText(text, &doc);
    QTextCursor all(&doc);
    all.select(QTextCursor::Document);
    all.mergeCharFormat(rtf::ToQtCharFormat(BodyFormat(font)));
    for (QTextBlock b = doc.begin(); b.isValid(); b = b.next()) {
        const int colon = int(b.text().indexOf(QLatin1Char(':')));
        if (scope == HeadingScope::FirstOnly) {
            if (colon < 0)
                continue;
            // The range starts at the top of the text, so lines without a colon above this one
            // become part of the heading.
            if (b.position() + colon > 0)
                MarkHeading(doc, 0, b.position() + colon);
            break;
        }
        if (colon > 0)
            MarkHeading(doc, b.position(), b.position() + colon);
    }
    return rtf::WriteRtf(&doc);
}

} // namespace kv::annotations
