#pragma once
// Device-independent bitmaps as metafiles carry them: an information header
// (the 12-byte core header, the 40-byte header or its longer successors), a
// colour table and the pixel rows, bottom-up or top-down. Every length is
// checked against the bytes given before anything is allocated.
#include <QByteArray>
#include <QImage>
#include <QString>

#include <cstdint>
#include <optional>

namespace kv {

// How the colour table of a bitmap is to be read.
namespace dibColors {
constexpr int Rgb = 0;     // RGB quads
constexpr int Palette = 1; // 16-bit indices into the selected palette
} // namespace dibColors

struct Dib {
    QImage image;          // RGB32, rows top to bottom; one-bit masks as Format_Mono on request
    bool bottomUp = true;  // rows were stored bottom row first
};

// Reads a bitmap whose header (with its colour table) and pixels lie apart.
// monoAsMask: a one-bit bitmap keeps its bits (0 and 1) in a Format_Mono
// image so that the device context colours it, as monochrome brushes draw.
std::optional<Dib> decodeDib(const char* info, qsizetype infoSize, const char* bits,
                             qsizetype bitsSize, int colorUse = dibColors::Rgb,
                             bool monoAsMask = false, QString* why = nullptr);
// Reads a packed bitmap: header, colour table and pixels one after the other.
std::optional<Dib> decodePackedDib(const char* data, qsizetype size, int colorUse = dibColors::Rgb,
                                   bool monoAsMask = false, QString* why = nullptr);

// Reads a device-dependent bitmap of the older metafiles: a 10-byte header
// (type, width, height, bytes a row, planes, bits a pixel), then the rows top
// to bottom. One bit a pixel keeps its bits in a Format_Mono image, for the
// device context to colour with its text and background colours; 4 and 8
// bits index the standard colours.
std::optional<Dib> decodeBitmap16(const char* data, qsizetype size, QString* why = nullptr);

// Bytes of the header and colour table of a packed bitmap; 0 when the
// header is not one.
qsizetype dibInfoSize(const char* data, qsizetype size, int colorUse = dibColors::Rgb);

} // namespace kv
