#pragma once
// Small metafiles written byte by byte from the published record layouts,
// without the program's recorder or its record constants, so that a mistake
// shared by the recorder and the players cannot hide. Each fixture draws one
// family of records into a 100 x 100 picture; the tests play them offscreen
// and check pixels, and the fuzz targets start from them.
//
// Standard metafiles (each behind a placeable header: 100 x 100 units at 96
// to the inch) number their objects from the lowest free slot; enhanced
// metafiles name theirs. The enhanced header declares a reference device of
// 1600 x 1200 pixels on 500 x 375 mm (3.2 pixels a millimetre) and a frame
// of 3125 hundredths of a millimetre: 100 reference pixels each way.
#include <QByteArray>
#include <QString>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <stdexcept>
#include <utility>
#include <vector>

namespace kvfix {

struct Bytes {
    QByteArray b;
    Bytes& u8(int v) {
        b.append(char(v & 0xFF));
        return *this;
    }
    Bytes& u16(int v) { return u8(v).u8(v >> 8); }
    Bytes& u32(std::uint32_t v) { return u16(int(v & 0xFFFF)).u16(int(v >> 16)); }
    Bytes& i32(std::int32_t v) { return u32(std::uint32_t(v)); }
    Bytes& f32(float v) {
        std::uint32_t bits;
        static_assert(sizeof bits == sizeof v);
        std::memcpy(&bits, &v, 4);
        return u32(bits);
    }
    Bytes& raw(const QByteArray& more) {
        b.append(more);
        return *this;
    }
    Bytes& words(std::initializer_list<int> ws) {
        for (int w : ws)
            u16(w);
        return *this;
    }
    Bytes& utf16(const QString& s) {
        for (QChar c : s)
            u16(c.unicode());
        return *this;
    }
};

// ---- bitmaps (shared by both formats) --------------------------------------

// BITMAPINFOHEADER: 40 bytes.
inline Bytes dibHeader(int w, int h, int bpp, int colorsUsed = 0) {
    Bytes d;
    d.u32(40).i32(w).i32(h).u16(1).u16(bpp).u32(0 /*BI_RGB*/).u32(0).i32(3780).i32(3780)
        .u32(std::uint32_t(colorsUsed)).u32(0);
    return d;
}

// 2 x 2, 24 bits, bottom-up: bottom row blue, green; top row red, white.
// Rows are padded to four bytes.
inline QByteArray dib24() {
    Bytes d = dibHeader(2, 2, 24);
    d.u8(0xFF).u8(0).u8(0).u8(0).u8(0xFF).u8(0).u8(0).u8(0);       // blue, green, pad
    d.u8(0).u8(0).u8(0xFF).u8(0xFF).u8(0xFF).u8(0xFF).u8(0).u8(0); // red, white, pad
    return d.b;
}

// 4 x 2, 8 bits, top-down (negative height), three colours used:
// top row 0 1 1 0, bottom row 2 2 2 2 with 0 black, 1 yellow, 2 magenta.
inline QByteArray dib8TopDown() {
    Bytes d = dibHeader(4, -2, 8, 3);
    d.u32(0x00000000).u32(0x00FFFF00).u32(0x00FF00FF); // RGBQUAD bytes: blue, green, red, 0
    d.u8(0).u8(1).u8(1).u8(0);
    d.u8(2).u8(2).u8(2).u8(2);
    return d.b;
}

// 8 x 2, 1 bit, bottom-up, colour 0 red and 1 cyan: bottom row 11110000,
// top row 00001111.
inline QByteArray dib1() {
    Bytes d = dibHeader(8, 2, 1);
    d.u32(0x00FF0000).u32(0x0000FFFF); // red, cyan
    d.u8(0xF0).u8(0).u8(0).u8(0);      // bottom row, padded
    d.u8(0x0F).u8(0).u8(0).u8(0);      // top row
    return d.b;
}

// 2 x 1, 4 bits, two colours: grey, orange.
inline QByteArray dib4() {
    Bytes d = dibHeader(2, 1, 4, 2);
    d.u32(0x00808080).u32(0x00FFA500); // grey; orange
    d.u8(0x01).u8(0).u8(0).u8(0);
    return d.b;
}

// Run-length 8 bits, 4 x 2, colours 0 black, 1 yellow, 2 magenta: the
// bottom row one run of magenta; the top row 1 0 1 given one by one (padded),
// then a run of one black.
inline QByteArray dibRle8() {
    Bytes d = dibHeader(4, 2, 8, 3);
    d.b[16] = 1; // BI_RLE8
    d.u32(0x00000000).u32(0x00FFFF00).u32(0x00FF00FF);
    d.u8(4).u8(2).u8(0).u8(0);             // 4 x magenta, end of line
    d.u8(0).u8(3).u8(1).u8(0).u8(1).u8(0); // 1 0 1, pad
    d.u8(1).u8(0).u8(0).u8(1);             // 1 x black, end of bitmap
    return d.b;
}

// Run-length 4 bits, 4 x 1, colours grey and orange: a run of four pixels
// alternating 0 and 1.
inline QByteArray dibRle4() {
    Bytes d = dibHeader(4, 1, 4, 2);
    d.b[16] = 2; // BI_RLE4
    d.u32(0x00808080).u32(0x00FFA500);
    d.u8(4).u8(0x01).u8(0).u8(1);
    return d.b;
}

// 1 x 1, 32 bits: dark green.
inline QByteArray dib32() {
    Bytes d = dibHeader(1, 1, 32);
    d.u8(0).u8(0x64).u8(0).u8(0);
    return d.b;
}

// ---- standard metafiles --------------------------------------------------

struct WmfBuilder {
    Bytes body;
    std::uint32_t maxRecord = 3;
    int objects = 0;
    // One record: its declared size in 16-bit words (header included), its
    // function number and its parameter bytes.
    WmfBuilder& rec(std::uint32_t sizeWords, int function, const Bytes& params) {
        if (params.b.size() % 2 || std::uint32_t(params.b.size() / 2 + 3) != sizeWords)
            throw std::logic_error("fixture record size does not match its parameters");
        body.u32(sizeWords).u16(function).raw(params.b);
        maxRecord = std::max(maxRecord, sizeWords);
        return *this;
    }
    WmfBuilder& rec(std::uint32_t sizeWords, int function, std::initializer_list<int> ws) {
        Bytes p;
        p.words(ws);
        return rec(sizeWords, function, p);
    }
    // Placeable header (22 bytes), metafile header (18 bytes), records, end record.
    QByteArray finish(int unitsPerInch = 96, int w = 100, int h = 100) const {
        Bytes head;
        head.u32(0x9AC6CDD7).u16(0).words({0, 0, w, h}).u16(unitsPerInch).u32(0);
        std::uint16_t sum = 0;
        for (int i = 0; i < 20; i += 2)
            sum ^= std::uint16_t(std::uint8_t(head.b[i]) | (std::uint8_t(head.b[i + 1]) << 8));
        head.u16(sum);
        const std::uint32_t total = 9 + std::uint32_t(body.b.size() / 2) + 3;
        head.u16(1).u16(9).u16(0x0300).u32(total).u16(objects).u32(maxRecord).u16(0);
        head.raw(body.b).u32(3).u16(0x0000);
        return head.b;
    }
};

// Objects, pens and brushes: a red pen and a blue brush in slots 0 and 1, a
// rectangle (10, 10)-(50, 40); slot 0 freed and taken again by a green pen
// 3 units wide that draws y = 70 from x 10 to 90; a hatched brush (cross,
// black) fills (60, 10)-(90, 40) without a pen (null pen in slot 2).
inline QByteArray wmfObjects() {
    WmfBuilder w;
    w.objects = 3;
    w.rec(8, 0x02FA, {0 /*PS_SOLID*/, 1, 0, 0x00FF, 0x0000});       // CreatePenIndirect red
    w.rec(7, 0x02FC, {0 /*BS_SOLID*/, 0x0000, 0x00FF, 0});           // CreateBrushIndirect blue
    w.rec(4, 0x012D, {0});                                           // SelectObject pen
    w.rec(4, 0x012D, {1});                                           // SelectObject brush
    w.rec(7, 0x041B, {40, 50, 10, 10});                              // Rectangle b, r, t, l
    w.rec(4, 0x01F0, {0});                                           // DeleteObject 0
    w.rec(8, 0x02FA, {0, 3, 0, 0xFF00, 0x0000});                     // pen green, slot 0
    w.rec(4, 0x012D, {0});
    w.rec(5, 0x0214, {70, 10});                                      // MoveTo y, x
    w.rec(5, 0x0213, {70, 90});                                      // LineTo y, x
    w.rec(7, 0x02FC, {2 /*BS_HATCHED*/, 0, 0, 4 /*HS_CROSS*/});      // slot 1 is taken: slot 2
    w.rec(4, 0x012D, {2});
    w.rec(4, 0x01F0, {0});                                           // drop the green pen
    w.rec(8, 0x02FA, {5 /*PS_NULL*/, 0, 0, 0, 0});                   // null pen, slot 0
    w.rec(4, 0x012D, {0});
    w.rec(4, 0x0102, {1 /*TRANSPARENT*/});                           // SetBkMode
    w.rec(7, 0x041B, {41, 91, 10, 60});
    return w.finish();
}

// Lines and polygons: a green poly-polygon of two nested squares with the
// alternate rule (a hole in the middle), a red triangle, and a black
// polyline along y = 95.
inline QByteArray wmfPolygons() {
    WmfBuilder w;
    w.objects = 4;
    w.rec(8, 0x02FA, {5, 0, 0, 0, 0});                      // null pen
    w.rec(7, 0x02FC, {0, 0xFF00, 0x0000, 0});               // green brush
    w.rec(4, 0x012D, {0});
    w.rec(4, 0x012D, {1});
    w.rec(4, 0x0106, {1 /*ALTERNATE*/});                    // SetPolyFillMode
    w.rec(22, 0x0538, {2, 4, 4, 10, 10, 60, 10, 60, 60, 10, 60, // PolyPolygon
                       25, 25, 45, 25, 45, 45, 25, 45});
    w.rec(7, 0x02FC, {0, 0x00FF, 0x0000, 0});               // red brush, slot 2
    w.rec(4, 0x012D, {2});
    w.rec(10, 0x0324, {3, 70, 10, 95, 60, 70, 60});         // Polygon
    w.rec(8, 0x02FA, {0, 1, 0, 0, 0});                      // black pen, slot 3
    w.rec(4, 0x012D, {3});
    w.rec(10, 0x0325, {3, 5, 95, 50, 95, 95, 95});          // Polyline
    return w.finish();
}

// Text: a 20-unit Arial in red, transparent, "WW" at (10, 10); an opaque
// text box (60, 60)-(90, 90) in yellow.
inline QByteArray wmfText() {
    WmfBuilder w;
    w.objects = 1;
    w.rec(15, 0x02FB, {-20, 0, 0, 0, 400, 0, 0, 0, 0, 0x7241, 0x6169, 0x006C}); // "Arial"
    w.rec(4, 0x012D, {0});
    w.rec(5, 0x0209, {0x00FF, 0x0000});             // SetTextColor red
    w.rec(4, 0x0102, {1});                          // SetBkMode transparent
    w.rec(7, 0x0521, {2, 0x5757, 10, 10});          // TextOut "WW" y, x
    w.rec(5, 0x0201, {0xFFFF, 0x0000});             // SetBkColor yellow
    w.rec(11, 0x0A32, {60, 60, 0, 2, 60, 60, 90, 90}); // ExtTextOut, opaque, no text
    return w.finish();
}

// Regions and clipping: region (10, 10)-(40, 30) filled blue, then clipped
// to and painted green left of x = 25; a red band y 50..100 clipped to x
// 50..80 without 60..70; after the clip is restored a red strip at y 95.
inline QByteArray wmfRegions() {
    WmfBuilder w;
    w.objects = 4;
    w.rec(7, 0x02FC, {0, 0x0000, 0x00FF, 0});               // 0: blue brush
    w.rec(20, 0x06FF, {0, 6, 0, 0, 34, 1, 2, 10, 10, 40, 30, // 1: CreateRegion
                       2, 10, 30, 10, 40, 2});              //    one scan, one pair
    w.rec(5, 0x0228, {1, 0});                               // FillRegion region, brush
    w.rec(7, 0x02FC, {0, 0xFF00, 0x0000, 0});               // 2: green brush
    w.rec(4, 0x012D, {2});
    w.rec(3, 0x001E, {});                                   // SaveDC
    w.rec(4, 0x012C, {1});                                  // SelectClipRegion
    w.rec(9, 0x061D, {0x0021, 0x00F0, 100, 25, 0, 0});      // PatBlt PATCOPY h, w, y, x
    w.rec(4, 0x0127, {0xFFFF});                             // RestoreDC -1
    w.rec(7, 0x02FC, {0, 0x00FF, 0x0000, 0});               // 3: red brush
    w.rec(4, 0x012D, {3});
    w.rec(3, 0x001E, {});
    w.rec(7, 0x0416, {100, 80, 50, 50});                    // IntersectClipRect b, r, t, l
    w.rec(7, 0x0415, {100, 70, 50, 60});                    // ExcludeClipRect
    w.rec(9, 0x061D, {0x0021, 0x00F0, 50, 100, 50, 0});
    w.rec(4, 0x0127, {0xFFFF});
    w.rec(9, 0x061D, {0x0021, 0x00F0, 5, 100, 95, 0});
    return w.finish();
}

// State and mapping: a red square drawn with the window origin moved inside
// a save lands at x 50; after the restore a blue one at 0; an anisotropic
// window of 200 on a viewport of 100 puts (100, 100)-(180, 180) at 50..90.
inline QByteArray wmfState() {
    WmfBuilder w;
    w.objects = 3;
    w.rec(7, 0x02FC, {0, 0x0000, 0x00FF, 0});  // 0: blue
    w.rec(7, 0x02FC, {0, 0x00FF, 0x0000, 0});  // 1: red
    w.rec(8, 0x02FA, {5, 0, 0, 0, 0});         // 2: null pen
    w.rec(4, 0x012D, {2});
    w.rec(4, 0x012D, {0});
    w.rec(3, 0x001E, {});
    w.rec(4, 0x012D, {1});
    w.rec(5, 0x020B, {0, std::uint16_t(-50)}); // SetWindowOrg y, x
    w.rec(7, 0x041B, {20, 20, 0, 0});
    w.rec(4, 0x0127, {0xFFFF});
    w.rec(7, 0x041B, {20, 20, 0, 0});
    w.rec(3, 0x001E, {});
    w.rec(4, 0x0103, {8});                     // SetMapMode anisotropic
    w.rec(5, 0x020C, {200, 200});              // SetWindowExt y, x
    w.rec(5, 0x020E, {100, 100});              // SetViewportExt
    w.rec(7, 0x041B, {180, 180, 100, 100});
    w.rec(4, 0x0127, {0xFFFF});
    return w.finish();
}

// Bitmaps: the 24-bit 2 x 2 stretched to (10, 10)-(30, 30); the 8-bit
// top-down 4 x 2 stretched to (10, 40)-(50, 50); the 1-bit 8 x 2 copied to
// (10, 60); the 4-bit 2 x 1 to (60, 60)-(80, 70); the 32-bit pixel inverted
// onto (60, 80)-(70, 90); a pattern brush of the 24-bit bitmap over
// (80, 10)-(100, 30).
inline QByteArray wmfBitmaps() {
    auto withDib = [](std::initializer_list<int> ws, const QByteArray& dib) {
        Bytes p;
        p.words(ws).raw(dib);
        return p;
    };
    WmfBuilder w;
    w.objects = 1;
    // StretchDIB: rop, usage, src h, w, y, x, dest h, w, y, x, bitmap.
    w.rec(42, 0x0F43, withDib({0x0020, 0x00CC, 0, 2, 2, 0, 0, 20, 20, 10, 10}, dib24()));
    // DibStretchBlt: rop, src h, w, y, x, dest h, w, y, x, bitmap.
    w.rec(43, 0x0B41, withDib({0x0020, 0x00CC, 2, 4, 0, 0, 10, 40, 40, 10}, dib8TopDown()));
    // DibBitBlt: rop, src y, x, h, w, dest y, x, bitmap.
    w.rec(39, 0x0940, withDib({0x0020, 0x00CC, 0, 0, 2, 8, 60, 10}, dib1()));
    w.rec(40, 0x0F43, withDib({0x0020, 0x00CC, 0, 1, 2, 0, 0, 10, 20, 60, 60}, dib4()));
    w.rec(36, 0x0F43, withDib({0x0008, 0x0033, 0, 1, 1, 0, 0, 10, 10, 80, 60}, dib32()));
    // DibCreatePatternBrush: style BS_DIBPATTERN, usage, bitmap.
    w.rec(33, 0x0142, withDib({5, 0}, dib24()));
    w.rec(4, 0x012D, {0});
    w.rec(9, 0x061D, {0x0021, 0x00F0, 20, 20, 10, 80});
    return w.finish();
}

// ---- enhanced metafiles --------------------------------------------------

struct EmfBuilder {
    Bytes body;
    int records = 0;
    int handles = 1;
    // One record: type, declared size in bytes (header included) and the rest.
    EmfBuilder& rec(std::uint32_t type, std::uint32_t size, const Bytes& rest) {
        if (std::uint32_t(rest.b.size() + 8) != size || size % 4)
            throw std::logic_error("fixture record size does not match its contents");
        body.u32(type).u32(size).raw(rest.b);
        ++records;
        return *this;
    }
    EmfBuilder& rec(std::uint32_t type, std::uint32_t size, std::initializer_list<std::int32_t> vs) {
        Bytes p;
        for (std::int32_t v : vs)
            p.i32(v);
        return rec(type, size, p);
    }
    QByteArray finish() const {
        const std::uint32_t total = 88 + std::uint32_t(body.b.size()) + 20;
        Bytes h;
        h.u32(1).u32(88);                          // EMR_HEADER
        h.i32(0).i32(0).i32(99).i32(99);           // bounds, reference pixels
        h.i32(0).i32(0).i32(3125).i32(3125);       // frame, 0.01 mm
        h.u32(0x464D4520).u32(0x10000).u32(total).u32(std::uint32_t(records + 2));
        h.u16(handles).u16(0).u32(0).u32(0).u32(0); // handles, reserved, description, palette
        h.i32(1600).i32(1200).i32(500).i32(375);   // device pixels, millimetres
        h.raw(body.b);
        h.u32(14).u32(20).u32(0).u32(16).u32(20); // EMR_EOF
        return h.b;
    }
};

constexpr std::int32_t kStock = std::int32_t(0x80000000u);

inline QByteArray emfObjects() {
    EmfBuilder e;
    e.handles = 4;
    e.rec(38, 28, {1, 0, 1, 0, 0x000000FF});        // CreatePen 1: solid, width 1, red
    e.rec(39, 24, {2, 0, 0x00FF0000, 0});           // CreateBrushIndirect 2: blue
    e.rec(37, 12, {1});                             // SelectObject
    e.rec(37, 12, {2});
    e.rec(43, 24, {10, 10, 50, 40});                // Rectangle
    e.rec(40, 12, {1});                             // DeleteObject
    e.rec(38, 28, {1, 0, 3, 0, 0x0000FF00});        // pen 1 again: green, 3 wide
    e.rec(37, 12, {1});
    e.rec(27, 16, {10, 70});                        // MoveToEx
    e.rec(54, 16, {90, 70});                        // LineTo
    e.rec(39, 24, {3, 2, 0x00000000, 4});           // brush 3: hatched cross, black
    e.rec(37, 12, {3});
    e.rec(37, 12, {kStock | 8});                    // NULL_PEN
    e.rec(18, 12, {1});                             // SetBkMode transparent
    e.rec(43, 24, {60, 10, 91, 41});
    return e.finish();
}

inline QByteArray emfPolygons() {
    EmfBuilder e;
    e.handles = 5;
    e.rec(38, 28, {1, 5, 0, 0, 0});                  // null pen
    e.rec(39, 24, {2, 0, 0x0000FF00, 0});            // green brush
    e.rec(37, 12, {1});
    e.rec(37, 12, {2});
    e.rec(19, 12, {1});                              // SetPolyFillMode alternate
    Bytes pp;                                        // PolyPolygon16
    pp.i32(10).i32(10).i32(60).i32(60).u32(2).u32(8).u32(4).u32(4);
    pp.words({10, 10, 60, 10, 60, 60, 10, 60, 25, 25, 45, 25, 45, 45, 25, 45});
    e.rec(91, 72, pp);
    e.rec(39, 24, {3, 0, 0x000000FF, 0});            // red brush
    e.rec(37, 12, {3});
    e.rec(3, 52, {70, 10, 95, 60, 3, 70, 10, 95, 60, 70, 60}); // Polygon, 32-bit points
    e.rec(38, 28, {4, 0, 1, 0, 0});                  // black pen
    e.rec(37, 12, {4});
    Bytes pl;                                        // Polyline16
    pl.i32(5).i32(95).i32(95).i32(95).u32(3).words({5, 95, 50, 95, 95, 95});
    e.rec(87, 40, pl);
    Bytes bz;                                        // PolyBezier16, straight
    bz.i32(0).i32(85).i32(90).i32(85).u32(4).words({0, 85, 30, 85, 60, 85, 90, 85});
    e.rec(85, 44, bz);
    return e.finish();
}

inline QByteArray emfText() {
    EmfBuilder e;
    e.handles = 2;
    Bytes f;                                          // ExtCreateFontIndirectW
    f.u32(1).i32(-20).i32(0).i32(0).i32(0).i32(400);
    f.u8(0).u8(0).u8(0).u8(0).u8(0).u8(0).u8(0).u8(0);
    f.utf16(QStringLiteral("Arial"));
    for (int i = 5; i < 32; ++i)
        f.u16(0);
    e.rec(82, 104, f);
    e.rec(37, 12, {1});
    e.rec(24, 12, {0x000000FF});                      // SetTextColor red
    e.rec(18, 12, {1});
    Bytes t;                                          // ExtTextOutW "WW"
    t.i32(0).i32(0).i32(-1).i32(-1).u32(1).f32(0).f32(0);
    t.i32(10).i32(10).u32(2).u32(76).u32(0).i32(0).i32(0).i32(0).i32(0).u32(0);
    t.utf16(QStringLiteral("WW"));
    e.rec(84, 80, t);
    e.rec(25, 12, {0x0000FFFF});                      // SetBkColor yellow
    Bytes o;                                          // ExtTextOutW, opaque box, no text
    o.i32(0).i32(0).i32(-1).i32(-1).u32(1).f32(0).f32(0);
    o.i32(60).i32(60).u32(0).u32(0).u32(2).i32(60).i32(60).i32(90).i32(90).u32(0);
    e.rec(84, 76, o);
    return e.finish();
}

// RGNDATA of one rectangle: 32-byte header and the rectangle.
inline Bytes emfRegion(int l, int t, int r, int b) {
    Bytes g;
    g.u32(32).u32(1).u32(1).u32(16).i32(l).i32(t).i32(r).i32(b).i32(l).i32(t).i32(r).i32(b);
    return g;
}

inline QByteArray emfRegions() {
    EmfBuilder e;
    e.handles = 4;
    e.rec(39, 24, {1, 0, 0x00FF0000, 0});             // blue
    e.rec(39, 24, {2, 0, 0x000000FF, 0});             // red
    e.rec(39, 24, {3, 0, 0x0000FF00, 0});             // green
    Bytes fill;                                       // FillRgn: bounds, size, brush, data
    fill.i32(10).i32(10).i32(40).i32(30).u32(48).u32(1).raw(emfRegion(10, 10, 40, 30).b);
    e.rec(71, 80, fill);
    e.rec(33, 8, Bytes());                            // SaveDC
    Bytes clip;                                       // ExtSelectClipRgn, RGN_COPY
    clip.u32(48).u32(5).raw(emfRegion(10, 10, 40, 30).b);
    e.rec(75, 64, clip);
    e.rec(37, 12, {3});
    e.rec(37, 12, {kStock | 8});
    e.rec(43, 24, {0, 0, 26, 101});                   // null pen: fills x 0..24
    e.rec(34, 12, {-1});                              // RestoreDC
    e.rec(37, 12, {2});
    e.rec(37, 12, {kStock | 8});
    e.rec(33, 8, Bytes());
    e.rec(30, 24, {50, 50, 80, 100});                 // IntersectClipRect
    e.rec(29, 24, {60, 50, 70, 100});                 // ExcludeClipRect
    e.rec(43, 24, {0, 50, 101, 101});
    e.rec(34, 12, {-1});
    e.rec(43, 24, {0, 95, 101, 101});
    return e.finish();
}

inline Bytes xform(float m11, float m12, float m21, float m22, float dx, float dy) {
    Bytes x;
    x.f32(m11).f32(m12).f32(m21).f32(m22).f32(dx).f32(dy);
    return x;
}

inline QByteArray emfState() {
    EmfBuilder e;
    e.handles = 3;
    e.rec(39, 24, {1, 0, 0x00FF0000, 0});             // blue
    e.rec(39, 24, {2, 0, 0x000000FF, 0});             // red
    e.rec(37, 12, {kStock | 8});
    e.rec(37, 12, {1});
    e.rec(33, 8, Bytes());
    e.rec(37, 12, {2});
    e.rec(35, 32, xform(1, 0, 0, 1, 50, 0));          // SetWorldTransform
    e.rec(43, 24, {0, 0, 21, 21});
    e.rec(34, 12, {-1});
    e.rec(43, 24, {0, 0, 21, 21});
    e.rec(33, 8, Bytes());
    e.rec(17, 12, {8});                               // SetMapMode anisotropic
    e.rec(9, 16, {200, 200});                         // SetWindowExtEx
    e.rec(11, 16, {100, 100});                        // SetViewportExtEx
    e.rec(43, 24, {100, 100, 180, 180});
    e.rec(34, 12, {-1});
    Bytes m = xform(2, 0, 0, 2, 0, 0);                // ModifyWorldTransform, MWT_SET
    m.u32(4);
    e.rec(36, 36, m);
    e.rec(43, 24, {10, 40, 20, 45});
    return e.finish();
}

inline QByteArray emfBitmaps() {
    EmfBuilder e;
    e.handles = 2;
    {   // StretchDIBits: bounds, dest x, y, src x, y, cx, cy, bitmap offsets, usage, rop, dest cx, cy
        Bytes r;
        r.i32(10).i32(10).i32(29).i32(29).i32(10).i32(10).i32(0).i32(0).i32(2).i32(2);
        r.u32(80).u32(40).u32(120).u32(16).u32(0).u32(0x00CC0020).i32(20).i32(20);
        r.raw(dib24());
        e.rec(81, 136, r);
    }
    {   // StretchBlt: bounds, dest, rop, src x, y, transform, background, usage, bitmap, src cx, cy
        Bytes r;
        r.i32(10).i32(40).i32(49).i32(49).i32(10).i32(40).i32(40).i32(10).u32(0x00CC0020);
        r.i32(0).i32(0).raw(xform(1, 0, 0, 1, 0, 0).b).u32(0).u32(0);
        r.u32(108).u32(52).u32(160).u32(8).i32(4).i32(2);
        r.raw(dib8TopDown());
        e.rec(77, 168, r);
    }
    {   // BitBlt of the 1-bit bitmap, unscaled.
        Bytes r;
        r.i32(10).i32(60).i32(17).i32(61).i32(10).i32(60).i32(8).i32(2).u32(0x00CC0020);
        r.i32(0).i32(0).raw(xform(1, 0, 0, 1, 0, 0).b).u32(0).u32(0);
        r.u32(100).u32(48).u32(148).u32(8);
        r.raw(dib1());
        e.rec(76, 156, r);
    }
    {   // StretchDIBits of the 4-bit bitmap.
        Bytes r;
        r.i32(60).i32(60).i32(79).i32(69).i32(60).i32(60).i32(0).i32(0).i32(2).i32(1);
        r.u32(80).u32(48).u32(128).u32(4).u32(0).u32(0x00CC0020).i32(20).i32(10);
        r.raw(dib4());
        e.rec(81, 132, r);
    }
    {   // StretchDIBits of the 32-bit pixel, inverted.
        Bytes r;
        r.i32(60).i32(80).i32(69).i32(89).i32(60).i32(80).i32(0).i32(0).i32(1).i32(1);
        r.u32(80).u32(40).u32(120).u32(4).u32(0).u32(0x00330008).i32(10).i32(10);
        r.raw(dib32());
        e.rec(81, 124, r);
    }
    {   // CreateDIBPatternBrushPt 1 of the 24-bit bitmap, then a pattern-only BitBlt.
        Bytes r;
        r.u32(1).u32(0).u32(32).u32(40).u32(72).u32(16).raw(dib24());
        e.rec(94, 88, r);
        e.rec(37, 12, {1});
        Bytes b;
        b.i32(80).i32(10).i32(99).i32(29).i32(80).i32(10).i32(20).i32(20).u32(0x00F00021);
        b.i32(0).i32(0).raw(xform(1, 0, 0, 1, 0, 0).b).u32(0).u32(0);
        b.u32(0).u32(0).u32(0).u32(0);
        e.rec(76, 100, b);
    }
    return e.finish();
}

// Paths: a red triangle filled from a path; then a rectangle path at
// (60, 60)-(100, 100) AND-ed into the clip, under a blue fill of the whole.
inline QByteArray emfPaths() {
    EmfBuilder e;
    e.handles = 3;
    e.rec(39, 24, {1, 0, 0x000000FF, 0});             // red
    e.rec(39, 24, {2, 0, 0x00FF0000, 0});             // blue
    e.rec(37, 12, {1});
    e.rec(37, 12, {kStock | 8});
    e.rec(59, 8, Bytes());                            // BeginPath
    Bytes tri;
    tri.i32(10).i32(10).i32(90).i32(90).u32(3).words({10, 10, 90, 10, 50, 90});
    e.rec(86, 40, tri);                               // Polygon16
    e.rec(60, 8, Bytes());                            // EndPath
    e.rec(62, 24, {10, 10, 90, 90});                  // FillPath
    e.rec(59, 8, Bytes());
    e.rec(43, 24, {60, 60, 101, 101});
    e.rec(60, 8, Bytes());
    e.rec(67, 12, {1});                               // SelectClipPath RGN_AND
    e.rec(37, 12, {2});
    e.rec(43, 24, {0, 0, 101, 101});
    return e.finish();
}

// 8 x 2, 24 bits, every pixel red.
inline QByteArray dib24Red8x2() {
    Bytes d = dibHeader(8, 2, 24);
    for (int i = 0; i < 16; ++i)
        d.u8(0).u8(0).u8(0xFF); // blue, green, red
    return d.b;
}

// MaskBlt of a red 8 x 2 bitmap at (10, 10) through the mask of dib1 (top row
// 00001111, bottom row 11110000): red where the mask bit is 1, the white
// ground kept where it is 0 (MAKEROP4(SRCCOPY, the destination)).
inline QByteArray emfMasks() {
    EmfBuilder e;
    Bytes r;
    r.i32(10).i32(10).i32(17).i32(11);                 // bounds
    r.i32(10).i32(10).i32(8).i32(2).u32(0xAACC0020);   // dest, rop
    r.i32(0).i32(0).raw(xform(1, 0, 0, 1, 0, 0).b).u32(0).u32(0); // src, transform, background, usage
    r.u32(128).u32(40).u32(168).u32(48);               // source header and bits
    r.i32(0).i32(0).u32(0).u32(216).u32(48).u32(264).u32(8); // mask corner, usage, header and bits
    r.raw(dib24Red8x2()).raw(dib1());
    e.rec(78, 272, r);
    return e.finish();
}

// PlgBlt of dib24 (top row red, white; bottom row blue, green) onto the
// square (20, 20)-(60, 60) mirrored left to right: the upper-left corner of
// the source goes to (60, 20).
inline QByteArray emfParallelogram() {
    EmfBuilder e;
    Bytes r;
    r.i32(20).i32(20).i32(59).i32(59);                 // bounds
    r.i32(60).i32(20).i32(20).i32(20).i32(60).i32(60); // upper-left, upper-right, lower-left
    r.i32(0).i32(0).i32(2).i32(2);                     // source
    r.raw(xform(1, 0, 0, 1, 0, 0).b).u32(0).u32(0);    // transform, background, usage
    r.u32(140).u32(40).u32(180).u32(16);               // source header and bits
    r.i32(0).i32(0).u32(0).u32(0).u32(0).u32(0).u32(0); // no mask
    r.raw(dib24());
    e.rec(79, 196, r);
    return e.finish();
}

// Text inside a path: "WW" in a 40-pixel font adds its outlines, which
// FillPath fills red (the text itself draws nothing).
inline QByteArray emfTextPath() {
    EmfBuilder e;
    e.handles = 3;
    Bytes f;                                          // ExtCreateFontIndirectW
    f.u32(1).i32(-40).i32(0).i32(0).i32(0).i32(700);
    f.u8(0).u8(0).u8(0).u8(0).u8(0).u8(0).u8(0).u8(0);
    f.utf16(QStringLiteral("Arial"));
    for (int i = 5; i < 32; ++i)
        f.u16(0);
    e.rec(82, 104, f);
    e.rec(37, 12, {1});
    e.rec(39, 24, {2, 0, 0x000000FF, 0});             // red brush
    e.rec(37, 12, {2});
    e.rec(37, 12, {kStock | 8});                      // NULL_PEN
    e.rec(18, 12, {1});                               // transparent
    e.rec(59, 8, Bytes());                            // BeginPath
    Bytes t;                                          // ExtTextOutW "WW" at (10, 10)
    t.i32(0).i32(0).i32(-1).i32(-1).u32(1).f32(0).f32(0);
    t.i32(10).i32(10).u32(2).u32(76).u32(0).i32(0).i32(0).i32(0).i32(0).u32(0);
    t.utf16(QStringLiteral("WW"));
    e.rec(84, 80, t);
    e.rec(60, 8, Bytes());                            // EndPath
    e.rec(62, 24, {10, 10, 90, 60});                  // FillPath
    return e.finish();
}

struct Fixture {
    const char* name;
    QByteArray (*bytes)();
};
inline const std::vector<Fixture>& wmfFixtures() {
    static const std::vector<Fixture> all = {{"objects", wmfObjects},   {"polygons", wmfPolygons},
                                             {"text", wmfText},         {"regions", wmfRegions},
                                             {"state", wmfState},       {"bitmaps", wmfBitmaps}};
    return all;
}
inline const std::vector<Fixture>& emfFixtures() {
    static const std::vector<Fixture> all = {
        {"objects", emfObjects}, {"polygons", emfPolygons}, {"text", emfText},
        {"regions", emfRegions}, {"state", emfState},       {"bitmaps", emfBitmaps},
        {"paths", emfPaths},     {"masks", emfMasks},   {"parallelogram", emfParallelogram},
        {"textpath", emfTextPath}};
    return all;
}

} // namespace kvfix
