// Fuzz target for the data-transfer archive's block decoder: the first bytes
// choose a table layout, a data version, a dialect and the target's units and
// log orientation (which the reading rules of old layer rows use); the rest
// is decoded as rows of that layout, then as a sequence of table blocks, then
// as an EXP file of the data-transfer program. No database and no files are
// touched. A declared length beyond the input must fail before anything is
// allocated (the reader checks every length against what is left).
#include "schema/archive_layout.h"
#include "transfer/exp_file.h"

#include <cstdint>

namespace {

// Seeds name versions by their index here: append, never reorder.
const char* const kVersions[] = {"",        "1.8",     "1.9",     "3.2",       "5.0",        "5.1.1",
                                 "6.0.1.0", "7.0.0.0", "9.0.0.3", "10.0.0.13", "12.0.0.0",  "2015.0.0.0",
                                 "2016.0.2.0", "5.1.2", "6.9", "7.0.1.0", "8.0.0.0", "11.0.0.0", "4.9"};
const char* const kDialects[] = {"MICROSOFT JET", "ORACLE", "SYBASE", "WATCOM"};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size) {
    using namespace kv::archive;
    const std::vector<TableLayout>& layouts = AllLayouts();
    if (size < 3 || layouts.empty())
        return 0;
    const TableLayout& layout = layouts[data[0] % layouts.size()];
    DecodeOptions o;
    o.dataVersion = QString::fromLatin1(kVersions[data[1] % (sizeof kVersions / sizeof *kVersions)]);
    o.dialect = QString::fromLatin1(kDialects[data[2] % 4]);
    o.imperial = (data[2] & 4) != 0;
    const bool horizontal = (data[2] & 8) != 0;
    o.projectType = [horizontal](const QString&) { return horizontal ? QStringLiteral("HORZ") : QStringLiteral("vert"); };
    const QByteArrayView rest(reinterpret_cast<const char*>(data) + 3, qsizetype(size - 3));
    (void)RowsCarryNoValues(layout, o.dataVersion, o.dialect);
    try {
        kv::ArchiveReader in(rest);
        QStringList seen;
        for (int i = 0; i < 64 && !in.atEnd(); ++i) {
            const qsizetype before = in.pos();
            (void)DecodeRow(in, layout, o, &seen);
            if (in.pos() == before)
                break; // a row that reads nothing (WATCOM curves, every column later)
        }
    } catch (const kv::ArchiveFormatError&) {
    }
    try {
        (void)DecodeBlocks(rest, o);
    } catch (const kv::ArchiveFormatError&) {
    }
    // The reader's first pass steps over the rows it does not keep.
    try {
        (void)ScanBlocks(rest, o, [](const TableLayout&) { return false; });
    } catch (const kv::ArchiveFormatError&) {
    }
    // The EXP file around the blocks, and the blocks of each of its wells.
    try {
        const kv::transfer::ExpFile file = kv::transfer::ReadExpFile(rest);
        for (const kv::transfer::ExpSection& s : file.sections) {
            DecodeOptions so = o;
            so.dataVersion = file.dataVersion;
            (void)DecodeBlocks(s.blocks, so);
        }
    } catch (const kv::ArchiveFormatError&) {
    }
    return 0;
}
