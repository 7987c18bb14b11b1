#pragma once
// The EXP file of the data-transfer program: what precedes and follows the
// table blocks of the archive. A file holds one section per well (and, for a
// whole database, one without a well for the dictionaries and the logs of no
// well), each the table blocks of that well, read with the well as the
// blocks' context:
//
//   "KORVELAN EXP"  data version  scope ("LOG", "WELL", "DATABASE")  written (ISO date)
//   count of sections, then per section:
//     "[WELL]"  UWI  well name  count of logs, the log IDs  32-bit length of the blocks  the blocks
//   "[END]"
//
// Every text in the archive's string form, counts as 16 bits, all little-endian.
#include "common/archive_codec.h"

#include <QString>
#include <QStringList>

#include <vector>

namespace kv::transfer {

struct ExpSection {
    QString uwi;        // empty: the section of no well
    QString wellName;
    QStringList logs;   // the logs (project IDs) whose layout the section carries
    QByteArray blocks;  // table blocks
};

struct ExpFile {
    QString dataVersion;
    QString scope;      // "LOG", "WELL" or "DATABASE"
    QString written;    // when, ISO 8601
    std::vector<ExpSection> sections;
};

QByteArray WriteExpFile(const ExpFile& file);
// Throws ArchiveFormatError naming what is wrong (not an EXP file, cut short,
// anything after the end).
ExpFile ReadExpFile(QByteArrayView bytes);

} // namespace kv::transfer
