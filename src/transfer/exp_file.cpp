/*
 * Writes and reads the frame around the table blocks of a data-transfer file. Writer and reader go
 * through the same fields in the same order, so a change to one needs the same change in the
 * other. The blocks themselves pass through as opaque bytes.
 */
#include "transfer/exp_file.h"

namespace kv::transfer {

namespace {
const QString kMagic = QStringLiteral("KORVELAN EXP");
const QString kSection = QStringLiteral("[WELL]");
const QString kEnd = QStringLiteral("[END]");
} // namespace

QByteArray WriteExpFile(const ExpFile& file) {
    ArchiveWriter w;
    w.writeString(kMagic);
    w.writeString(file.dataVersion);
    w.writeString(file.scope);
    w.writeString(file.written);
    // The casts cut larger numbers off silently; BuildExport refuses more than 65535 sections or
    // logs before it comes here.
    w.writeCount(std::uint16_t(file.sections.size()));
    for (const ExpSection& s : file.sections) {
        w.writeString(kSection);
        w.writeString(s.uwi);
        w.writeString(s.wellName);
        w.writeCount(std::uint16_t(s.logs.size()));
        for (const QString& log : s.logs)
            w.writeString(log);
        w.writeU32(std::uint32_t(s.blocks.size()));
        w.append(s.blocks);
    }
    w.writeString(kEnd);
    return w.bytes();
}

ExpFile ReadExpFile(QByteArrayView bytes) {
    ArchiveReader in(bytes);
    ExpFile file;
    try {
        if (in.readString() != kMagic)
            throw ArchiveFormatError(QStringLiteral("It is not a data-transfer file of this program."));
        file.dataVersion = in.readString();
        file.scope = in.readString();
        file.written = in.readString();
        const int count = in.readCount();
        for (int i = 0; i < count; ++i) {
            // The marker shows at once when an earlier length or count was wrong.
            if (in.readString() != kSection)
                throw ArchiveFormatError(QStringLiteral("Section %1 does not begin with \"[WELL]\".").arg(i + 1));
            ExpSection s;
            s.uwi = in.readString();
            s.wellName = in.readString();
            const int logs = in.readCount();
            for (int l = 0; l < logs; ++l)
                s.logs << in.readString();
            const std::uint32_t length = in.readU32();
            // Tested before slicing, as sliced() requires a range inside the view.
            if (length > std::uint32_t(in.remaining()))
                throw ArchiveFormatError(QStringLiteral("Section %1 is cut short.").arg(i + 1));
            // Copied, so the result does not depend on `bytes` staying alive.
            s.blocks = bytes.sliced(in.pos(), qsizetype(length)).toByteArray();
            in.seek(in.pos() + qsizetype(length));
            file.sections.push_back(std::move(s));
        }
        if (in.readString() != kEnd || !in.atEnd())
            throw ArchiveFormatError(QStringLiteral("The file does not end where its sections end."));
    } catch (const ArchiveFormatError& e) {
        throw ArchiveFormatError(QStringLiteral("The file cannot be read: %1").arg(e.text()));
    }
    return file;
}

} // namespace kv::transfer
