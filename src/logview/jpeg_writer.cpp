/*
 * Turns a packed bitmap in memory into a JPEG file. WriteJpegFile checks its arguments, has
 * DibToRgbRows unpack the image into top-down RGB bytes, and only then opens the file and lets
 * compress feed the rows to libjpeg. An image that cannot be read therefore leaves the disk
 * untouched. Failures come back as false, those inside libjpeg by way of a long jump.
 */
#include "logview/jpeg_writer.h"

#include <QFile>

#include <csetjmp>
#include <cstdio>
#include <cstring>

#include <jpeglib.h>

namespace kv::logview {

namespace {

std::uint32_t u32(const char* p) {
    std::uint32_t v;
    // Copied rather than cast, because a field in a byte buffer need not be aligned for its type.
    std::memcpy(&v, p, 4);
    return v;
}
std::int32_t i32(const char* p) {
    std::int32_t v;
    std::memcpy(&v, p, 4);
    return v;
}
std::uint16_t u16(const char* p) {
    std::uint16_t v;
    std::memcpy(&v, p, 2);
    return v;
}

// libjpeg's own error handler ends the process: a failure comes back here instead.
struct JpegError {
    // Must stay the first member: onJpegError turns the pointer to it back into a pointer to the
    // whole JpegError.
    jpeg_error_mgr mgr;
    std::jmp_buf jump;
};
// libjpeg does not expect its error_exit to return, so this jumps back to the setjmp in compress.
[[noreturn]] void onJpegError(j_common_ptr info) {
    std::longjmp(reinterpret_cast<JpegError*>(info->err)->jump, 1);
}

// Kept free of objects with destructors: a failure jumps out of it.
bool compress(std::FILE* out, int width, int height, std::uint8_t* rows, int quality) {
    jpeg_compress_struct c;
    JpegError err;
    c.err = jpeg_std_error(&err.mgr);
    err.mgr.error_exit = onJpegError;
    // Gives 0 when set and 1 when an error jumps back. It has to precede the first libjpeg call
    // that can fail. The file stays open here, as closing it is the caller's job.
    if (setjmp(err.jump)) {
        jpeg_destroy_compress(&c);
        return false;
    }
    jpeg_create_compress(&c);
    jpeg_stdio_dest(&c, out);
    c.image_width = JDIMENSION(width);
    c.image_height = JDIMENSION(height);
    c.input_components = 3;
    c.in_color_space = JCS_RGB;
    // Picks its defaults from the input colour space, so that is set before this call, and the
    // quality after it, or the defaults would replace it.
    jpeg_set_defaults(&c);
    // The last argument keeps the quantisation values within 8 bits, which baseline JPEG needs.
    jpeg_set_quality(&c, quality, TRUE);
    jpeg_start_compress(&c, TRUE);
    while (c.next_scanline < c.image_height) {
        // libjpeg moves next_scanline on with each written row, so it serves as both loop counter
        // and row index.
        JSAMPROW row = rows + std::size_t(c.next_scanline) * std::size_t(width) * 3;
        jpeg_write_scanlines(&c, &row, 1);
    }
    jpeg_finish_compress(&c);
    jpeg_destroy_compress(&c);
    return true;
}

} // namespace

std::array<std::uint8_t, 3> Rgb555ToBytes(std::uint16_t pixel) {
    static const std::array<std::uint8_t, 32> widen = [] {
        std::array<std::uint8_t, 32> t{};
        t[0] = 0;
        for (int k = 1; k <= 30; ++k)
            t[k] = std::uint8_t(8 * (k + 1));
        t[31] = 255;
        return t;
    }();
    // The top bit is ignored: 0x7C00 splits into 31, 0, 0 and gives 255, 0, 0.
    return {widen[(pixel >> 10) & 31], widen[(pixel >> 5) & 31], widen[pixel & 31]};
}

bool DibToRgbRows(const QByteArray& dib, int* width, int* height, std::vector<std::uint8_t>* rgb) {
    // The fixed header fields below are read without further checks, so all 40 bytes must be
    // there.
    if (dib.size() < 40 || !width || !height || !rgb)
        return false;
    const char* d = dib.constData();
    const std::uint32_t headerSize = u32(d);
    const std::int32_t w = i32(d + 4);
    const std::int32_t h = i32(d + 8);
    const int bits = u16(d + 14);
    const std::uint32_t compression = u32(d + 16);
    std::uint32_t colours = u32(d + 32);
    if (headerSize < 40 || w <= 0 || h == 0 || compression != 0)
        return false;
    if (bits != 1 && bits != 4 && bits != 8 && bits != 16 && bits != 24 && bits != 32)
        return false;
    const bool bottomUp = h > 0;
    // Widened before the sign change, because the lowest 32-bit value has no positive counterpart
    // in 32 bits.
    const std::int64_t rows = bottomUp ? h : -std::int64_t(h);
    // A count of 0 stands for the full palette, 16 entries at 4 bits. Above 8 bits the count is
    // dropped and the pixels are read from right after the header.
    if (bits <= 8 && colours == 0)
        colours = 1u << bits;
    if (bits > 8)
        colours = 0;
    // Rows are padded to 4 bytes: 5 pixels at 24 bits fill 15 bytes and take 16.
    const std::int64_t stride = ((std::int64_t(w) * bits + 31) / 32) * 4;
    const std::int64_t tableAt = headerSize;
    const std::int64_t pixelsAt = tableAt + std::int64_t(colours) * 4;
    if (colours > 256 || pixelsAt + stride * rows > dib.size() || std::int64_t(w) * rows > (1LL << 28))
        return false;
    rgb->assign(std::size_t(w) * std::size_t(rows) * 3, 0);
    for (std::int64_t y = 0; y < rows; ++y) {
        // The rows are stored bottom row first unless the height is negative.
        const std::int64_t stored = bottomUp ? rows - 1 - y : y;
        const auto* row = reinterpret_cast<const std::uint8_t*>(d + pixelsAt + stored * stride);
        std::uint8_t* out = rgb->data() + std::size_t(y) * std::size_t(w) * 3;
        for (std::int32_t x = 0; x < w; ++x, out += 3) {
            // Stays -1 for 16 bits and more, where the colour is written directly and the palette
            // step is skipped.
            int index = -1;
            switch (bits) {
            // The leftmost pixel sits in the highest bits: pixel 0 is shifted by 7 here, and by 4
            // in the next case.
            case 1: index = (row[x / 8] >> (7 - x % 8)) & 1; break;
            case 4: index = (row[x / 2] >> (x % 2 ? 0 : 4)) & 15; break;
            case 8: index = row[x]; break;
            case 16: {
                const auto c = Rgb555ToBytes(std::uint16_t(row[2 * x] | (row[2 * x + 1] << 8)));
                out[0] = c[0], out[1] = c[1], out[2] = c[2];
                break;
            }
            default: { // 24 and 32: blue, green, red in the file
                const std::uint8_t* p = row + std::size_t(x) * std::size_t(bits / 8);
                out[0] = p[2], out[1] = p[1], out[2] = p[0];
                break;
            }
            }
            if (index >= 0) {
                // A palette may be shorter than the bit depth allows. By now `rgb` is partly
                // filled while width and height are still unset, so a caller must not use it after
                // false.
                if (std::uint32_t(index) >= colours)
                    return false;
                const auto* q = reinterpret_cast<const std::uint8_t*>(d + tableAt + index * 4);
                out[0] = q[2], out[1] = q[1], out[2] = q[0];
            }
        }
    }
    *width = w;
    *height = int(rows);
    return true;
}

bool WriteJpegFile(const QByteArray& dib, int quality, const QString& fileName) {
    if (quality > 100 || dib.isEmpty() || fileName.isEmpty())
        return false;
    int w = 0, h = 0;
    std::vector<std::uint8_t> rgb;
    if (!DibToRgbRows(dib, &w, &h, &rgb))
        return false;
    std::FILE* out = std::fopen(QFile::encodeName(fileName).constData(), "wb");
    if (!out)
        return false;
    bool ok = compress(out, w, h, rgb.data(), quality);
    // Closed whether or not the compression worked, and before the file is removed; a failed close
    // counts as well, since the last buffered bytes are written then.
    ok = std::fclose(out) == 0 && ok;
    if (!ok)
        QFile::remove(fileName);
    return ok;
}

} // namespace kv::logview
