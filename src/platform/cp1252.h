#pragma once
// Windows-1252, the single-byte code page of the original platform's text
// files. Qt's core has no codec for it, so files read or write through here.
#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringView>

namespace kv {

// Every byte maps to one character; the five bytes the code page leaves
// undefined map to the C1 control of the same number, so any file round-trips.
QString fromCp1252(QByteArrayView bytes);

// Characters outside the code page become `replacement`.
QByteArray toCp1252(QStringView text, char replacement = '?');

// True when every character of the text has a byte in the code page.
bool fitsCp1252(QStringView text);

} // namespace kv
