#include "common/rtf_text.h"

#include "platform/rtf_document.h"

#include <QTextDocument>

namespace kv {

bool LooksLikeRtf(const QString& text) {
    return text.trimmed().startsWith(QLatin1String("{\\rtf"));
}

QString RtfToPlainText(const QString& text) {
    if (!LooksLikeRtf(text))
        return text;
    // One reader for every rich text of the program: the annotation editor's.
    QTextDocument doc;
    rtf::ReadRtf(text, &doc);
    QString out = rtf::PlainText(&doc);
    out.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    // The control gives no line break after the last paragraph.
    while (out.endsWith(u'\n'))
        out.chop(1);
    return out;
}

} // namespace kv
