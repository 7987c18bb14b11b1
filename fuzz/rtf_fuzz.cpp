// Fuzz target for the rich-text reader: any bytes as an RTF annotation are
// read into a document, written, read again and written again; the two
// writings must agree.
#include "fuzz_app.h"
#include "platform/rtf_document.h"

#include <QTextDocument>

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size) {
    fuzzApp();
    const QString text = QString::fromLatin1(reinterpret_cast<const char*>(data), qsizetype(size));
    QTextDocument first;
    kv::rtf::ReadRtf(text, &first);
    const QString written = kv::rtf::WriteRtf(&first);
    QTextDocument second;
    kv::rtf::ReadRtf(written, &second);
    if (kv::rtf::WriteRtf(&second) != written || kv::rtf::PlainText(&second) != kv::rtf::PlainText(&first))
        __builtin_trap();
    return 0;
}
