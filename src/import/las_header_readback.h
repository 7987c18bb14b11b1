#pragma once
// How the header a LAS writer of this program wrote reads back with the
// program's own LAS reader: the bytes of its version and well sections, as
// written, read whole by the reader, and each value the writer meant to carry
// compared with the value the reader takes from them. A value the line
// cannot hold (a LAS value ends at its first colon, holds no line break, and
// in a LAS 2.0 value blank runs read as one) is named, so that the writer can
// say what its file holds.
//
//   std::vector<kv::las::MeantValue> meant{{"COMP", "ACME: Oil"}};
//   for (const QString& line : kv::las::HeaderValuesNotReadBack(headerBytes, meant, 2.0)) ...
#include <QByteArray>
#include <QString>
#include <QStringList>

#include <vector>

namespace kv::las {

// A value of the version or well section as the writer meant it: the
// item's mnemonic and the stored value (compared without its outer blanks);
// `number` compares it as a number.
struct MeantValue {
    QString mnemonic;
    QString value;
    bool number = false;
};

// The values of `meant` that the header `bytes` (the ~V and ~W sections as
// written, in the file's encoding; a LAS 3.0 header of `version` 3.0) does not
// give back, each as `COMP "ACME: Oil" reads back as "ACME"`; empty when
// every one comes back as meant.
QStringList HeaderValuesNotReadBack(const QByteArray& bytes, const std::vector<MeantValue>& meant,
                                    double version);

} // namespace kv::las
