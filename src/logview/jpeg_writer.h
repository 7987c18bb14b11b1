#pragma once
// The log pane's JPEG writer: a device-independent image (the packed form of
// a 40-byte header, the colour table and the rows, bottom row first) written
// as a baseline JPEG file. Nothing of the program offers a JPEG file yet.
#include <QByteArray>
#include <QString>

#include <array>
#include <cstdint>
#include <vector>

namespace kv::logview {

// A 16-bit pixel of five bits a channel (red in bits 10-14, green 5-9, blue
// 0-4) widened to bytes: 0, 16, 24, 32, ..., 240, 248, 255.
std::array<std::uint8_t, 3> Rgb555ToBytes(std::uint16_t pixel);

// The image's rows as red, green and blue bytes, top row first, for 1, 4, 8,
// 16, 24 and 32 bits a pixel (palette images through their colour table);
// false for anything else or a short image.
bool DibToRgbRows(const QByteArray& dib, int* width, int* height, std::vector<std::uint8_t>* rgb);

// Writes the image with the quality (0-100) as a baseline JPEG; false for a
// quality above 100, an empty image or file name, an image it cannot read, or
// a file that cannot be written (no partial file is left).
bool WriteJpegFile(const QByteArray& dib, int quality, const QString& fileName);

} // namespace kv::logview
