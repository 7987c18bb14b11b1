#pragma once
// A rich-edit character format: the fields the font rows of the log keep for
// each display element (face, size, effects, colours and the rest), held in the
// widths the stored rows were written with, so a row converts to a format and
// back without change.
#include <QString>

#include <cstdint>

namespace kv {

// Effect bits of `effects` (and the matching bits of `mask`).
namespace cfe {
constexpr std::uint32_t Bold = 0x1;
constexpr std::uint32_t Italic = 0x2;
constexpr std::uint32_t Underline = 0x4;
constexpr std::uint32_t StrikeOut = 0x8;
constexpr std::uint32_t Protected = 0x10;
} // namespace cfe

// The size a stored format carries in `size` (the ANSI structure it came from).
constexpr std::uint32_t kRichCharFormatSize = 84;
// Characters of the face name, without the terminating zero of the stored form.
constexpr int kFaceNameMax = 31;

struct RichCharFormat {
    std::uint32_t size = 0;      // structure size of the stored form
    std::uint32_t mask = 0;      // which fields are valid
    std::uint32_t effects = 0;   // cfe:: bits
    std::int32_t height = 0;     // twips (1/20 point)
    std::int32_t offset = 0;     // baseline offset, twips
    std::uint32_t textColor = 0; // 0x00BBGGRR
    std::uint8_t charSet = 0;
    std::uint8_t pitchAndFamily = 0;
    QString faceName; // at most kFaceNameMax characters
    std::uint16_t weight = 0;
    std::int16_t spacing = 0;
    std::uint32_t backColor = 0; // 0x00BBGGRR
    std::uint32_t lcid = 0;
    std::uint32_t reserved = 0;
    std::int16_t style = 0;
    std::uint16_t kerning = 0;
    std::uint8_t underlineType = 0;
    std::uint8_t animation = 0;
    std::uint8_t revAuthor = 0;

    friend bool operator==(const RichCharFormat&, const RichCharFormat&) = default;
};

} // namespace kv
