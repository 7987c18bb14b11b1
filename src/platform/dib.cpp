/*
 * Decodes Windows bitmaps held in memory into Qt images. For device-independent bitmaps,
 * readHeader checks the header and works out where the colour table and the pixels lie; decodeDib
 * relies on those checks when it reads both, using expandRunLength for run-length data and Channel
 * for masked pixels. decodePackedDib splits a single block into header and pixels and passes them
 * to decodeDib, while decodeBitmap16 handles a separate format with a ten-byte header. Images come
 * out with the top row first, and bottomUp records the stored order. A failed decode returns
 * nullopt and puts the reason in why, if the caller gave one.
 */
#include "platform/dib.h"

#include <algorithm>
#include <bit>
#include <vector>

namespace kv {

namespace {

// Larger bitmaps are refused rather than allocated.
constexpr std::uint64_t kMaxPixels = std::uint64_t(1) << 26;

std::uint16_t u16(const char* p) {
    // Going through uint8_t keeps a byte of 0x80 or more from being sign-extended where char is
    // signed. Reading byte by byte also works at odd addresses and on either byte order.
    return std::uint16_t(std::uint8_t(p[0]) | (std::uint8_t(p[1]) << 8));
}
std::uint32_t u32(const char* p) {
    // The high half is widened before the shift, since shifting a promoted int by 16 could run
    // into its sign bit.
    return u16(p) | (std::uint32_t(u16(p + 2)) << 16);
}

// Colours of palette indices without a palette: the sixteen standard colours,
// then a grey ramp.
QRgb paletteIndexColor(std::uint16_t i) {
    static const QRgb vga[16] = {0xFF000000, 0xFF800000, 0xFF008000, 0xFF808000,
                                 0xFF000080, 0xFF800080, 0xFF008080, 0xFFC0C0C0,
                                 0xFF808080, 0xFFFF0000, 0xFF00FF00, 0xFFFFFF00,
                                 0xFF0000FF, 0xFFFF00FF, 0xFF00FFFF, 0xFFFFFFFF};
    if (i < 16)
        return vga[i];
    // Only the low byte counts from here on, so index 0x80 gives grey 128 and index 0x100 wraps to
    // black.
    int g = i & 0xFF;
    return qRgb(g, g, g);
}

struct Header {
    std::uint32_t size = 0;
    std::int64_t width = 0, height = 0;
    int bpp = 0;
    std::uint32_t compression = 0, sizeImage = 0, colorsUsed = 0;
    std::uint32_t masks[3] = {0, 0, 0};
    qsizetype tableAt = 0;  // offset of the colour table
    qsizetype entries = 0;  // colour table entries
    int entrySize = 4;
    qsizetype infoSize = 0; // header, masks and colour table
};

// Always returns false, so a bool function can report and leave in one statement; callers that
// return an optional ignore the result.
bool fail(QString* why, const char* text) {
    if (why)
        *why = QString::fromLatin1(text);
    return false;
}

// Fills h from the first n bytes and rejects what decodeDib cannot read. On success the header,
// masks and colour table are known to lie within n, which lets decodeDib index the table without
// further checks. After a failure h may be partly filled and must not be used.
bool readHeader(const char* p, qsizetype n, int colorUse, Header& h, QString* why) {
    if (!p || n < 12)
        return fail(why, "bitmap header cut off");
    h.size = u32(p);
    if (h.size == 12) {
        h.width = u16(p + 4);
        // The short header's width is unsigned but its height is signed: 0xFFFF reads as -1, one
        // row stored top-down.
        h.height = std::int16_t(u16(p + 6));
        h.bpp = u16(p + 10);
        // With palette colours an entry is a 16-bit index; otherwise this header has three-byte
        // colours, without the fourth byte the longer headers carry.
        h.entrySize = colorUse == dibColors::Palette ? 2 : 3;
        h.tableAt = 12;
    } else if (h.size >= 40) {
        if (n < 40 || std::uint64_t(h.size) > std::uint64_t(n))
            return fail(why, "bitmap header cut off");
        h.width = std::int32_t(u32(p + 4));
        h.height = std::int32_t(u32(p + 8));
        h.bpp = u16(p + 14);
        h.compression = u32(p + 16);
        h.sizeImage = u32(p + 20);
        h.colorsUsed = u32(p + 32);
        h.entrySize = colorUse == dibColors::Palette ? 2 : 4;
        h.tableAt = qsizetype(h.size);
        if (h.compression == 3 || h.compression == 6) {
            // Channel masks: inside the longer headers, else behind the header.
            qsizetype at = 40;
            // A header of 52 bytes or more holds the masks itself at offset 40, so the table still
            // starts at h.size. For a shorter one the masks push the table back, to offset 52 with
            // three masks.
            if (h.size < 52) {
                if (n < 40 + 12)
                    return fail(why, "bitmap masks cut off");
                h.tableAt = 40 + (h.compression == 6 ? 16 : 12);
                if (h.tableAt > n)
                    return fail(why, "bitmap masks cut off");
            }
            for (int i = 0; i < 3; ++i)
                h.masks[i] = u32(p + at + 4 * i);
        }
    } else {
        return fail(why, "unknown bitmap header");
    }
    if (h.width <= 0 || h.height == 0)
        return fail(why, "empty bitmap");
    switch (h.bpp) {
    case 1:
    case 4:
    case 8:
        if (h.colorsUsed > (1u << h.bpp))
            return fail(why, "bitmap colour table too large");
        // Zero colours used means a full table: 2, 16 or 256 entries.
        h.entries = h.colorsUsed ? h.colorsUsed : (1 << h.bpp);
        break;
    case 16:
    case 24:
    case 32:
        if (h.colorsUsed > 65536)
            return fail(why, "bitmap colour table too large");
        // These pixels hold colours themselves, so a table here is never looked up. It is still
        // counted, because the pixels of a packed bitmap start after it.
        h.entries = h.colorsUsed;
        break;
    case 0:
        if (h.compression != 4 && h.compression != 5)
            return fail(why, "bitmap without bits per pixel");
        break;
    default:
        return fail(why, "bits per pixel not read");
    }
    const bool rle = (h.compression == 1 && h.bpp == 8) || (h.compression == 2 && h.bpp == 4);
    if (h.compression != 0 && h.compression != 3 && h.compression != 4 && h.compression != 5 &&
        !rle)
        return fail(why, "compressed bitmap not read");
    // Run-length rows are expanded bottom-up and decodeDib flips them without looking at the sign
    // of the height.
    if (rle && h.height < 0)
        return fail(why, "run-length bitmap stored top-down");
    if ((h.compression == 3) && h.bpp != 16 && h.bpp != 32)
        return fail(why, "bit fields on a bitmap that has no such pixels");
    // Summed in 64 bits so that a huge header size cannot wrap past the check. A 40-byte header
    // with 256 four-byte entries gives 40 + 1024 = 1064.
    std::uint64_t info = std::uint64_t(h.tableAt) + std::uint64_t(h.entries) * h.entrySize;
    if (info > std::uint64_t(n))
        return fail(why, "bitmap colour table cut off");
    h.infoSize = qsizetype(info);
    return true;
}

// The shift and width of a channel mask, to scale it to eight bits.
struct Channel {
    int shift = 0, bits = 0;
    explicit Channel(std::uint32_t m) {
        if (!m)
            return;
        shift = std::countr_zero(m);
        // Wider masks are held to eight bits, and value() drops their surplus low bits: a 10-bit
        // channel loses two.
        bits = std::min(8, std::popcount(m >> shift));
    }
    int value(std::uint32_t px, std::uint32_t mask) const {
        // A missing mask gives 0. It also has to leave here because the loop below steps by bits
        // and would never end with a step of 0.
        if (!bits)
            return 0;
        std::uint32_t v = (px & mask) >> shift;
        int width = std::popcount(mask >> shift);
        if (width > 8)
            v >>= width - 8;
        // Spread the top bits into the low ones: 5 bits of 31 give 255.
        std::uint32_t out = v << (8 - bits);
        // Each pass copies the filled top bits further down. For 5 bits, 31 becomes 248, and 248
        // >> 5 adds 7 to make 255; narrow channels need more passes.
        for (int s = bits; s < 8; s += bits)
            out |= out >> s;
        return int(out & 0xFF);
    }
};

// Expands run-length pixels (8 bits: one index a byte; 4 bits: two a byte,
// high half first) into one index a pixel, rows bottom-up as stored. Pixels
// that no run reaches keep index 0. False when the runs leave the bytes or
// the bitmap.
bool expandRunLength(const std::uint8_t* p, qsizetype n, int w, int h, bool four,
                     std::vector<std::uint8_t>& out) {
    out.assign(size_t(w) * size_t(h), 0);
    qsizetype i = 0;
    int x = 0, row = 0;
    auto put = [&](int index) {
        // Pixels outside the bitmap are dropped, but x still advances, so an overlong run is cut
        // at the right edge and does not wrap into the next row.
        if (x < w && row < h)
            out[size_t(row) * size_t(w) + size_t(x)] = std::uint8_t(index);
        ++x;
    };
    while (i + 1 < n) {
        const int count = p[i], value = p[i + 1];
        i += 2;
        if (count > 0) { // a run of one index (4 bits: two alternating)
            for (int k = 0; k < count; ++k)
                put(four ? ((k & 1) ? value & 0x0F : value >> 4) : value);
            continue;
        }
        if (value == 0) { // end of line
            x = 0;
            ++row;
        } else if (value == 1) { // end of bitmap
            return true;
        } else if (value == 2) { // move right and up
            if (i + 1 >= n)
                return false;
            x += p[i];
            row += p[i + 1];
            i += 2;
        } else { // `value` pixels given one by one, padded to a 16-bit boundary
            // Four-bit pixels share bytes, rounded up: 5 pixels take 3 bytes and one of padding.
            // The check below leaves the padding out, so data may end without it.
            const qsizetype bytes = four ? (value + 1) / 2 : value;
            if (i + bytes > n)
                return false;
            for (int k = 0; k < value; ++k)
                put(four ? ((k & 1) ? p[i + k / 2] & 0x0F : p[i + k / 2] >> 4) : p[i + k]);
            i += bytes + (bytes & 1);
        }
        // row may equal h, because an end-of-line mark after the last row is legal; put() draws
        // nothing there.
        if (row > h)
            return false;
    }
    return true; // runs that end without their mark keep what they drew
}

} // namespace

// Gives the offset of the pixels in a packed bitmap, or 0 when the header is not readable.
qsizetype dibInfoSize(const char* data, qsizetype size, int colorUse) {
    Header h;
    return readHeader(data, size, colorUse, h, nullptr) ? h.infoSize : 0;
}

// Takes header and pixels as separate blocks, so they need not be adjacent. monoAsMask matters
// only for one-bit bitmaps: they then stay one bit deep and their colour table is ignored.
std::optional<Dib> decodeDib(const char* info, qsizetype infoSize, const char* bits,
                             qsizetype bitsSize, int colorUse, bool monoAsMask, QString* why) {
    Header h;
    if (!readHeader(info, infoSize, colorUse, h, why))
        return std::nullopt;
    Dib dib;
    dib.bottomUp = h.height > 0;
    // The height is held in 64 bits, so negating even the lowest 32-bit value does not overflow.
    const std::int64_t height = h.height < 0 ? -h.height : h.height;
    if (h.compression == 4 || h.compression == 5) {
        // JPEG or PNG inside the bitmap.
        qsizetype n = h.sizeImage ? std::min<qsizetype>(bitsSize, h.sizeImage) : bitsSize;
        if (!bits || n <= 0) {
            fail(why, "bitmap bits cut off");
            return std::nullopt;
        }
        dib.image = QImage::fromData(reinterpret_cast<const uchar*>(bits), int(n))
                        .convertToFormat(QImage::Format_RGB32);
        dib.bottomUp = false;
        if (dib.image.isNull()) {
            fail(why, "embedded image not read");
            return std::nullopt;
        }
        return dib;
    }
    // This comes before the stride is computed and the sizes are narrowed to int, so both stay in
    // range. 8192 by 8192 is exactly the limit and passes.
    if (std::uint64_t(h.width) * std::uint64_t(height) > kMaxPixels) {
        fail(why, "bitmap too large");
        return std::nullopt;
    }
    const bool rle = h.compression == 1 || h.compression == 2;
    // Rows are padded to 32 bits: 5 pixels of 24 bits are 120 bits, which round up to 128, or 16
    // bytes.
    const std::uint64_t stride = (std::uint64_t(h.width) * h.bpp + 31) / 32 * 4;
    // Run-length data has no fixed size to compare, so expandRunLength checks its own bounds.
    // Clamping at 0 keeps a negative size from turning into a huge unsigned one.
    if (!bits || (!rle && stride * std::uint64_t(height) >
                              std::uint64_t(std::max<qsizetype>(bitsSize, 0)))) {
        fail(why, "bitmap bits cut off");
        return std::nullopt;
    }
    const int w = int(h.width), hh = int(height);
    // Colour table.
    std::vector<QRgb> table(size_t(h.bpp <= 8 ? (1 << h.bpp) : 0), 0xFF000000u);
    for (qsizetype i = 0; i < h.entries && size_t(i) < table.size(); ++i) {
        const char* e = info + h.tableAt + i * h.entrySize;
        if (h.entrySize == 2)
            table[size_t(i)] = paletteIndexColor(u16(e));
        else
            table[size_t(i)] = qRgb(std::uint8_t(e[2]), std::uint8_t(e[1]), std::uint8_t(e[0]));
    }
    const bool mask = monoAsMask && h.bpp == 1;
    dib.image = QImage(w, hh, mask ? QImage::Format_Mono : QImage::Format_RGB32);
    if (dib.image.isNull()) {
        fail(why, "bitmap too large");
        return std::nullopt;
    }
    if (mask)
        dib.image.setColorTable({qRgb(0, 0, 0), qRgb(255, 255, 255)});
    std::uint32_t m[3] = {h.masks[0], h.masks[1], h.masks[2]};
    // Uncompressed pixels bring no masks, so the standard layouts apply: 5-5-5 for 16 bits and
    // 8-8-8 for 32. With bit fields the masks from the header stand.
    if (h.compression == 0 && h.bpp == 16) {
        m[0] = 0x7C00;
        m[1] = 0x03E0;
        m[2] = 0x001F;
    } else if (h.compression == 0 && h.bpp == 32) {
        m[0] = 0xFF0000;
        m[1] = 0x00FF00;
        m[2] = 0x0000FF;
    }
    const Channel cr(m[0]), cg(m[1]), cb(m[2]);
    if (rle) {
        const qsizetype n = h.sizeImage ? std::min<qsizetype>(bitsSize, h.sizeImage) : bitsSize;
        std::vector<std::uint8_t> index;
        if (!expandRunLength(reinterpret_cast<const std::uint8_t*>(bits), n, w, hh,
                             h.compression == 2, index)) {
            fail(why, "run-length bits cut off");
            return std::nullopt;
        }
        for (int row = 0; row < hh; ++row) {
            auto* dst = reinterpret_cast<QRgb*>(dib.image.scanLine(hh - 1 - row));
            for (int x = 0; x < w; ++x)
                dst[x] = table[index[size_t(row) * size_t(w) + size_t(x)] % table.size()];
        }
        return dib;
    }
    for (int row = 0; row < hh; ++row) {
        const auto* src =
            reinterpret_cast<const std::uint8_t*>(bits) + std::uint64_t(row) * stride;
        int y = dib.bottomUp ? hh - 1 - row : row;
        if (mask) {
            std::uint8_t* dst = dib.image.scanLine(y);
            // Both sides keep the leftmost pixel in the top bit, so bytes are copied as they are.
            // Only the used bytes are taken, since the padding of the two rows may differ.
            std::copy(src, src + (w + 7) / 8, dst);
            continue;
        }
        auto* dst = reinterpret_cast<QRgb*>(dib.image.scanLine(y));
        for (int x = 0; x < w; ++x) {
            switch (h.bpp) {
            case 1:
                // The leftmost pixel is the highest bit: x 10 is in byte 1, shifted down by 5.
                dst[x] = table[(src[x >> 3] >> (7 - (x & 7))) & 1];
                break;
            case 4:
                dst[x] = table[(src[x >> 1] >> ((x & 1) ? 0 : 4)) & 0x0F];
                break;
            case 8:
                dst[x] = table[src[x]];
                break;
            case 16: {
                std::uint32_t px = src[2 * x] | (src[2 * x + 1] << 8);
                dst[x] = qRgb(cr.value(px, m[0]), cg.value(px, m[1]), cb.value(px, m[2]));
                break;
            }
            case 24:
                dst[x] = qRgb(src[3 * x + 2], src[3 * x + 1], src[3 * x]);
                break;
            case 32: {
                const std::uint8_t* s = src + 4 * x;
                // The top byte is cast first because shifting it as an int could reach the sign
                // bit.
                std::uint32_t px = s[0] | (s[1] << 8) | (s[2] << 16) | (std::uint32_t(s[3]) << 24);
                dst[x] = qRgb(cr.value(px, m[0]), cg.value(px, m[1]), cb.value(px, m[2]));
                break;
            }
            default:
                break;
            }
        }
    }
    return dib;
}

// Reads a ten-byte header with width at 2, height at 4, bytes per row at 6, planes at 8 and bits
// per pixel at 9, followed by rows stored top-down. There is no colour table, so 4-bit and 8-bit
// pixels take their colours from paletteIndexColor.
std::optional<Dib> decodeBitmap16(const char* data, qsizetype size, QString* why) {
    if (!data || size < 10) {
        fail(why, "bitmap header cut off");
        return std::nullopt;
    }
    const int w = u16(data + 2), h = u16(data + 4), rowBytes = u16(data + 6);
    const int planes = std::uint8_t(data[8]), bpp = std::uint8_t(data[9]);
    if (w <= 0 || h <= 0) {
        fail(why, "empty bitmap");
        return std::nullopt;
    }
    if (planes != 1 || (bpp != 1 && bpp != 4 && bpp != 8 && bpp != 16 && bpp != 24 && bpp != 32)) {
        fail(why, "bits per pixel not read");
        return std::nullopt;
    }
    // The row length comes from the data, so it must hold w pixels, and all rows must fit behind
    // the header. The loops below read without further checks on the strength of this.
    if (std::uint64_t(rowBytes) * 8 < std::uint64_t(w) * std::uint64_t(bpp) ||
        10 + std::uint64_t(rowBytes) * std::uint64_t(h) > std::uint64_t(size)) {
        fail(why, "bitmap bits cut off");
        return std::nullopt;
    }
    Dib dib;
    dib.bottomUp = false;
    dib.image = QImage(w, h, bpp == 1 ? QImage::Format_Mono : QImage::Format_RGB32);
    if (dib.image.isNull()) {
        fail(why, "bitmap too large");
        return std::nullopt;
    }
    if (bpp == 1)
        dib.image.setColorTable({qRgb(0, 0, 0), qRgb(255, 255, 255)});
    const auto* bits = reinterpret_cast<const std::uint8_t*>(data + 10);
    for (int y = 0; y < h; ++y) {
        const std::uint8_t* src = bits + qsizetype(y) * rowBytes;
        if (bpp == 1) {
            std::copy(src, src + (w + 7) / 8, dib.image.scanLine(y));
            continue;
        }
        auto* dst = reinterpret_cast<QRgb*>(dib.image.scanLine(y));
        for (int x = 0; x < w; ++x) {
            switch (bpp) {
            case 4:
                dst[x] = paletteIndexColor((src[x >> 1] >> ((x & 1) ? 0 : 4)) & 0x0F);
                break;
            case 8:
                dst[x] = paletteIndexColor(src[x]);
                break;
            case 16: {
                const int px = src[2 * x] | (src[2 * x + 1] << 8);
                // Each 5-bit channel is scaled to the full range, so 31 gives 255 and 16 gives
                // 131.
                dst[x] = qRgb(((px >> 10) & 31) * 255 / 31, ((px >> 5) & 31) * 255 / 31,
                              (px & 31) * 255 / 31);
                break;
            }
            case 24:
                dst[x] = qRgb(src[3 * x + 2], src[3 * x + 1], src[3 * x]);
                break;
            default:
                dst[x] = qRgb(src[4 * x + 2], src[4 * x + 1], src[4 * x]);
                break;
            }
        }
    }
    return dib;
}

std::optional<Dib> decodePackedDib(const char* data, qsizetype size, int colorUse,
                                   bool monoAsMask, QString* why) {
    Header h;
    if (!readHeader(data, size, colorUse, h, why))
        return std::nullopt;
    // The header is parsed here only to find where the pixels start, and decodeDib parses it
    // again. infoSize never exceeds size, so the remaining length cannot be negative.
    return decodeDib(data, h.infoSize, data + h.infoSize, size - h.infoSize, colorUse, monoAsMask,
                     why);
}

} // namespace kv
