// Byte-written metafiles of each record family, played offscreen and
// checked at pixels the published layouts put them.
#include "platform/metafile_fixtures.h"

#include "platform/dib.h"
#include "platform/emf.h"
#include "platform/wmf.h"

#include <QFile>

#include <gtest/gtest.h>

#include <map>
#include <string>

using namespace kv;

namespace {

struct Probe {
    int x, y;
    ColorRef color;
};

ColorRef px(const QImage& img, int x, int y) {
    return fromQRgb(img.pixel(x, y));
}

constexpr ColorRef kRed = RGB(255, 0, 0), kGreen = RGB(0, 255, 0), kBlue = RGB(0, 0, 255),
                   kYellow = RGB(255, 255, 0), kMagenta = RGB(255, 0, 255),
                   kCyan = RGB(0, 255, 255);

// What each family draws, the same in both formats.
const std::map<std::string, std::vector<Probe>>& probes() {
    static const std::map<std::string, std::vector<Probe>> all = {
        {"objects",
         {{10, 20, kRed}, {49, 25, kRed}, {30, 25, kBlue}, {50, 70, kGreen}, {50, 65, kWhite},
          {95, 25, kWhite}}},
        {"polygons",
         {{15, 15, kGreen}, {35, 35, kWhite}, {50, 50, kGreen}, {75, 50, kRed}, {50, 95, kBlack},
          {5, 5, kWhite}}},
        {"text", {{75, 75, kYellow}, {59, 59, kWhite}, {90, 90, kWhite}}},
        {"regions",
         {{15, 20, kGreen}, {35, 20, kBlue}, {5, 20, kWhite}, {45, 20, kWhite}, {15, 35, kWhite},
          {55, 75, kRed}, {65, 75, kWhite}, {75, 75, kRed}, {45, 75, kWhite}, {85, 75, kWhite},
          {5, 97, kRed}}},
        {"state", {{60, 10, kRed}, {10, 10, kBlue}, {70, 70, kBlue}, {30, 60, kWhite}}},
        {"bitmaps",
         {{15, 15, kRed},      {25, 15, kWhite},    {15, 25, kBlue},
          {25, 25, kGreen},    {15, 42, kBlack},    {25, 42, kYellow},
          {45, 42, kBlack},    {30, 47, kMagenta},  {11, 60, kRed},
          {15, 60, kCyan},     {11, 61, kCyan},     {15, 61, kRed},
          {65, 65, RGB(128, 128, 128)},             {75, 65, RGB(255, 165, 0)},
          {65, 85, RGB(255, 155, 255)},             {80, 10, kRed},
          {81, 10, kWhite},    {80, 11, kBlue},     {81, 11, kGreen},
          {5, 5, kWhite}}},
        {"paths", {{50, 30, kRed}, {50, 50, kRed}, {15, 80, kWhite}, {80, 80, kBlue}, {5, 5, kWhite}}},
        // Enhanced only: the masked and the parallelogram transfers, text in a path.
        {"masks", {{14, 10, kRed}, {17, 10, kRed}, {10, 10, kWhite}, {13, 10, kWhite}, {10, 11, kRed},
                   {13, 11, kRed}, {14, 11, kWhite}, {17, 11, kWhite}, {10, 12, kWhite}}},
        {"parallelogram", {{50, 30, kRed}, {30, 30, kWhite}, {50, 50, kBlue}, {30, 50, kGreen}, {10, 10, kWhite},
                           {70, 30, kWhite}}},
        {"textpath", {{5, 5, kWhite}, {95, 95, kWhite}}},
    };
    return all;
}

// Format-only extras: the enhanced state fixture also scales by a world
// transform, and its polygon fixture draws a Bézier.
const std::map<std::string, std::vector<Probe>>& emfExtras() {
    static const std::map<std::string, std::vector<Probe>> all = {
        {"state", {{30, 85, kBlue}, {30, 78, kWhite}}},
        {"polygons", {{45, 85, kBlack}}},
    };
    return all;
}

void checkProbes(const QImage& img, const std::vector<Probe>& list) {
    for (const Probe& p : list)
        EXPECT_EQ(px(img, p.x, p.y), p.color) << "at " << p.x << ", " << p.y;
}

int countIn(const QImage& img, const QRect& r, ColorRef c, bool inside) {
    int n = 0;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            if (r.contains(x, y) == inside && px(img, x, y) == c)
                ++n;
    return n;
}

// Family-specific checks that are not single pixels.
void checkFamily(const std::string& name, const QImage& img) {
    if (name == "objects") {
        // The cross hatch draws black lines over a transparent background.
        QRect box(61, 11, 29, 29);
        EXPECT_GT(countIn(img, box, kBlack, true), 50);
        EXPECT_GT(countIn(img, box, kWhite, true), 300);
    } else if (name == "textpath") {
        // The glyph outlines are filled red inside the text's box and nowhere else.
        QRect box(10, 10, 80, 50);
        EXPECT_GT(countIn(img, box, kRed, true), 100);
        EXPECT_EQ(countIn(img, box, kRed, false), 0);
        EXPECT_EQ(countIn(img, QRect(0, 0, 100, 100), kBlack, true), 0); // no text drawn outside the path
    } else if (name == "text") {
        QRect box(10, 10, 50, 30);
        EXPECT_GT(countIn(img, box, kRed, true), 20);
        EXPECT_EQ(countIn(img, box, kRed, false), 0);
    }
}

QImage playWmf(const QByteArray& file) {
    QImage img = makeImage(100, 100, 96);
    auto head = readPlaceableHeader(file);
    EXPECT_TRUE(head);
    if (!head)
        return img;
    auto mf = Metafile::fromBytes(file.mid(kPlaceableHeaderSize));
    EXPECT_TRUE(mf);
    if (!mf)
        return img;
    DC dc(&img);
    EXPECT_TRUE(mf->play(dc));
    return img;
}

QImage playEmf(const QByteArray& file, QString* why = nullptr) {
    QImage img = makeImage(100, 100, 96);
    auto mf = EnhMetafile::fromBytes(file, why);
    EXPECT_TRUE(mf) << (why ? why->toStdString() : std::string());
    if (!mf)
        return img;
    DC dc(&img);
    EXPECT_TRUE(mf->play(dc, Rect(0, 0, 100, 100)));
    return img;
}

} // namespace

TEST(MetafileFixtures, StandardRecordFamiliesPlayToTheirPixels) {
    for (const kvfix::Fixture& f : kvfix::wmfFixtures()) {
        SCOPED_TRACE(f.name);
        QImage img = playWmf(f.bytes());
        checkProbes(img, probes().at(f.name));
        checkFamily(f.name, img);
    }
}

TEST(MetafileFixtures, PlaceableHeaderGivesTheBoxAndScalesThePicture) {
    QByteArray file = kvfix::wmfState();
    auto head = readPlaceableHeader(file);
    ASSERT_TRUE(head);
    EXPECT_EQ(head->left, 0);
    EXPECT_EQ(head->right, 100);
    EXPECT_EQ(head->bottom, 100);
    EXPECT_EQ(head->unitsPerInch, 96);
    // Played into twice the box, as the symbol and picture code map it.
    auto mf = Metafile::fromBytes(file.mid(kPlaceableHeaderSize));
    ASSERT_TRUE(mf);
    QImage img = makeImage(200, 200, 96);
    DC dc(&img);
    dc.setMapMode(mm::Anisotropic);
    dc.setWindowExt(head->right - head->left, head->bottom - head->top);
    dc.setViewportExt(200, 200);
    mf->play(dc);
    EXPECT_EQ(px(img, 120, 20), kRed);
    EXPECT_EQ(px(img, 20, 20), kBlue);
    EXPECT_EQ(px(img, 60, 120), kWhite);
    // The picture's own viewport replaces the caller's, as the platform plays it.
    EXPECT_EQ(px(img, 70, 70), kBlue);
}

TEST(MetafileFixtures, EnhancedRecordFamiliesPlayToTheirPixels) {
    for (const kvfix::Fixture& f : kvfix::emfFixtures()) {
        SCOPED_TRACE(f.name);
        QString why;
        QImage img = playEmf(f.bytes(), &why);
        checkProbes(img, probes().at(f.name));
        auto extra = emfExtras().find(f.name);
        if (extra != emfExtras().end())
            checkProbes(img, extra->second);
        checkFamily(f.name, img);
    }
}

TEST(MetafileFixtures, EnhancedFrameMapsOntoTheTarget) {
    // The 100-pixel frame onto a 200-pixel target at an offset, with the
    // context's own mapping moved: the picture follows the target.
    auto mf = EnhMetafile::fromBytes(kvfix::emfState());
    ASSERT_TRUE(mf);
    QImage img = makeImage(260, 260, 96);
    DC dc(&img);
    dc.setViewportOrg(30, 40);
    dc.setTextColor(RGB(1, 2, 3));
    mf->play(dc, Rect(0, 0, 200, 200));
    EXPECT_EQ(px(img, 30 + 120, 40 + 20), kRed);
    EXPECT_EQ(px(img, 30 + 20, 40 + 20), kBlue);
    EXPECT_EQ(px(img, 30 + 140, 40 + 140), kBlue);
    EXPECT_EQ(px(img, 10, 10), kWhite);
    EXPECT_EQ(dc.viewportOrg(), QPoint(30, 40));
    EXPECT_EQ(dc.textColor(), RGB(1, 2, 3));
    EXPECT_EQ(dc.mapMode(), mm::Text);
}

namespace {

QByteArray setU32(QByteArray b, int at, std::uint32_t v) {
    for (int i = 0; i < 4; ++i)
        b[at + i] = char((v >> (8 * i)) & 0xFF);
    return b;
}

// Offset of the first record of a type after the header.
int recordAt(const QByteArray& b, std::uint32_t type) {
    auto v = [&](int at) {
        return std::uint32_t(std::uint8_t(b[at])) | (std::uint32_t(std::uint8_t(b[at + 1])) << 8) |
               (std::uint32_t(std::uint8_t(b[at + 2])) << 16) |
               (std::uint32_t(std::uint8_t(b[at + 3])) << 24);
    };
    int pos = 0;
    while (pos + 8 <= b.size()) {
        if (v(pos) == type)
            return pos;
        if (v(pos + 4) < 8)
            break;
        pos += int(v(pos + 4));
    }
    return -1;
}

} // namespace

TEST(MetafileFixtures, EnhancedLengthsAndOffsetsAreChecked) {
    const QByteArray bitmaps = kvfix::emfBitmaps(), polys = kvfix::emfPolygons(),
                     text = kvfix::emfText();
    const int sdib = recordAt(bitmaps, emr::StretchDIBits);
    const int pp = recordAt(polys, emr::PolyPolygon16);
    const int eto = recordAt(text, emr::ExtTextOutW);
    ASSERT_GT(sdib, 0);
    ASSERT_GT(pp, 0);
    ASSERT_GT(eto, 0);
    struct Case {
        const char* what;
        QByteArray bytes;
    } cases[] = {
        {"cut short", bitmaps.left(bitmaps.size() - 4)},
        {"declared size beyond the data", setU32(bitmaps, 48, std::uint32_t(bitmaps.size() + 4))},
        {"not a header", setU32(bitmaps, 40, 0x12345678)},
        {"record size not a multiple of four", setU32(bitmaps, sdib + 4, 135)},
        {"record beyond the end", setU32(bitmaps, sdib + 4, 0x7FFFFFF0)},
        {"bitmap bits beyond the record", setU32(bitmaps, sdib + 60, 0x100)},
        {"bitmap header offset wrapping", setU32(bitmaps, sdib + 48, 0xFFFFFFF0)},
        {"point count beyond the record", setU32(polys, pp + 28, 0x40000000)},
        {"polygon counts beyond the points", setU32(polys, pp + 32, 9)},
        {"text beyond the record", setU32(text, eto + 44, 0x20000000)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QString why;
        EXPECT_FALSE(EnhMetafile::fromBytes(c.bytes, &why));
        EXPECT_FALSE(why.isEmpty());
    }
}

// Source parts at the ends of the number range (a fuzzed file's) draw nothing of the bitmap and
// compute no corner past the int range.
TEST(MetafileFixtures, BlitSourcePartsAtTheRangesEndsDrawNothing) {
    const int plg = recordAt(kvfix::emfParallelogram(), emr::PlgBlt);
    const int mask = recordAt(kvfix::emfMasks(), emr::MaskBlt);
    ASSERT_GT(plg, 0);
    ASSERT_GT(mask, 0);
    const std::uint32_t far = 0x99999999u; // -1717986919
    QByteArray file = kvfix::emfParallelogram();
    for (int at : {48, 52, 56, 60})
        file = setU32(file, plg + at, far);
    QImage img = playEmf(file);
    EXPECT_EQ(px(img, 40, 40), kWhite);
    file = kvfix::emfMasks();
    for (int at : {44, 48})
        file = setU32(file, mask + at, far);
    file = setU32(file, mask + 80 + 20 + 0, far); // the mask's corner
    img = playEmf(file);
    EXPECT_EQ(px(img, 12, 10), kWhite);
}

// Fonts wider than the drawing engine renders: the fuzz target's find (a
// bold Arial 134,217,728 units wide, played into the target's small image)
// and the text fixtures with such a font at the small sizes whose stretched
// glyphs FreeType failed to render. Each plays; the text is drawn.
TEST(MetafileFixtures, FontsWiderThanTheEngineRendersPlay) {
    QFile found(QStringLiteral(KV_METAFILE_DATA_DIR "/emf/font-width.emf"));
    ASSERT_TRUE(found.open(QIODevice::ReadOnly));
    const auto mf = EnhMetafile::fromBytes(found.readAll());
    ASSERT_TRUE(mf);
    for (const QSize size : {QSize(64, 48), QSize(100, 100), QSize(800, 600)}) {
        QImage img = makeImage(size.width(), size.height(), 96);
        DC dc(&img);
        EXPECT_TRUE(mf->play(dc, Rect(2, 2, size.width() - 2, size.height() - 2)));
    }

    const int font = recordAt(kvfix::emfText(), 82), text = recordAt(kvfix::emfText(), 84);
    ASSERT_GT(font, 0);
    ASSERT_GT(text, 0);
    for (const int height : {-40, -56, -63}) {
        SCOPED_TRACE(height);
        QByteArray emf = setU32(kvfix::emfText(), font + 12, std::uint32_t(height));
        emf = setU32(emf, font + 16, 134217728u);  // width
        emf = setU32(emf, font + 28, 700u);        // bold
        emf = setU32(emf, text + 76, 0x00260040u); // "@&"
        QImage img = playEmf(emf);
        EXPECT_GT(countIn(img, QRect(0, 0, 100, 100), kRed, true), 20);

        QByteArray wmf = kvfix::wmfText();
        const int wmfFont = kPlaceableHeaderSize + 18 + 6; // the CreateFontIndirect's parameters
        wmf[wmfFont] = char(height & 0xFF), wmf[wmfFont + 1] = char((height >> 8) & 0xFF);
        wmf[wmfFont + 2] = char(0xFF), wmf[wmfFont + 3] = char(0x7F); // width 32767
        wmf[wmfFont + 8] = char(700 & 0xFF), wmf[wmfFont + 9] = char(700 >> 8);
        const int wmfText = wmf.indexOf(QByteArray("\x21\x05\x02\x00WW", 6));
        ASSERT_GT(wmfText, 0);
        wmf[wmfText + 4] = '@', wmf[wmfText + 5] = '&';
        img = playWmf(wmf);
        EXPECT_GT(countIn(img, QRect(0, 0, 100, 100), kRed, true), 20);
    }
}

TEST(MetafileFixtures, BitmapsThatDoNotFitTheirRecordAreSkipped) {
    // A bitmap header claiming more rows than the record holds: the file is
    // read, the picture record draws nothing, the rest plays.
    QByteArray file = kvfix::wmfBitmaps();
    const int dibAt = kPlaceableHeaderSize + 18 + 6 + 22; // first StretchDIB's bitmap
    file = setU32(file, dibAt + 8, 5000);                  // biHeight
    QImage img = playWmf(file);
    EXPECT_EQ(px(img, 15, 15), kWhite);
    EXPECT_EQ(px(img, 30, 47), kMagenta);
}

// The older BitBlt and StretchBlt records carry a device-dependent bitmap:
// rows top to bottom; a one-bit bitmap's zeros take the text colour, its
// ones the background colour.
TEST(MetafileFixtures, DeviceBitmapsOfTheOlderBlitsPlay) {
    kvfix::Bytes bitmap; // 8 x 2, one bit: top row 11110000, bottom row 00001111
    bitmap.u16(0).u16(8).u16(2).u16(2).u8(1).u8(1).u8(0xF0).u8(0).u8(0x0F).u8(0);
    kvfix::WmfBuilder w;
    w.rec(5, 0x0209, {0x00FF, 0x0000}); // SetTextColor red
    w.rec(5, 0x0201, {0x0000, 0x00FF}); // SetBkColor blue
    kvfix::Bytes blit;                  // BitBlt: rop, src y, x, h, w, dest y, x, bitmap
    blit.words({0x0020, 0x00CC, 0, 0, 2, 8, 10, 10}).raw(bitmap.b);
    w.rec(18, 0x0922, blit);
    kvfix::Bytes stretch; // StretchBlt: rop, src h, w, y, x, dest h, w, y, x, bitmap
    stretch.words({0x0020, 0x00CC, 2, 8, 0, 0, 20, 40, 40, 10}).raw(bitmap.b);
    w.rec(20, 0x0B23, stretch);
    const QImage img = playWmf(w.finish());
    for (const Probe& p :
         {Probe{10, 10, kBlue}, Probe{17, 10, kRed}, Probe{10, 11, kRed}, Probe{17, 11, kBlue},
          Probe{12, 45, kBlue}, Probe{45, 45, kRed}, Probe{12, 55, kRed}, Probe{45, 55, kBlue}})
        EXPECT_EQ(px(img, p.x, p.y), p.color) << p.x << "," << p.y;
    // A bitmap that claims more rows than it carries draws nothing.
    QString why;
    EXPECT_FALSE(decodeBitmap16(bitmap.b.constData(), bitmap.b.size() - 1, &why));
    EXPECT_FALSE(why.isEmpty());
}

TEST(Dib, DecodesDepthsTablesAndRowOrder) {
    struct Case {
        const char* what;
        QByteArray dib;
        std::vector<Probe> pixels;
    } cases[] = {
        {"24 bits bottom-up",
         kvfix::dib24(),
         {{0, 0, kRed}, {1, 0, kWhite}, {0, 1, kBlue}, {1, 1, kGreen}}},
        {"8 bits top-down",
         kvfix::dib8TopDown(),
         {{0, 0, kBlack}, {1, 0, kYellow}, {3, 1, kMagenta}}},
        {"1 bit", kvfix::dib1(), {{0, 0, kRed}, {4, 0, kCyan}, {0, 1, kCyan}, {4, 1, kRed}}},
        {"4 bits", kvfix::dib4(), {{0, 0, RGB(128, 128, 128)}, {1, 0, RGB(255, 165, 0)}}},
        {"32 bits", kvfix::dib32(), {{0, 0, RGB(0, 100, 0)}}},
        {"run-length 8 bits",
         kvfix::dibRle8(),
         {{0, 1, kMagenta},
          {3, 1, kMagenta},
          {0, 0, kYellow},
          {1, 0, kBlack},
          {2, 0, kYellow},
          {3, 0, kBlack}}},
        {"run-length 4 bits",
         kvfix::dibRle4(),
         {{0, 0, RGB(128, 128, 128)}, {1, 0, RGB(255, 165, 0)}, {3, 0, RGB(255, 165, 0)}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto dib = decodePackedDib(c.dib.constData(), c.dib.size());
        ASSERT_TRUE(dib);
        for (const Probe& p : c.pixels)
            EXPECT_EQ(fromQRgb(dib->image.pixel(p.x, p.y)), p.color) << p.x << "," << p.y;
    }
    // 16 bits: five bits a channel by default, bit fields when given.
    kvfix::Bytes d555 = kvfix::dibHeader(1, 1, 16);
    d555.u16(0x7C00).u16(0);
    auto red555 = decodePackedDib(d555.b.constData(), d555.b.size());
    ASSERT_TRUE(red555);
    EXPECT_EQ(fromQRgb(red555->image.pixel(0, 0)), kRed);
    kvfix::Bytes d565;
    d565.u32(40).i32(1).i32(1).u16(1).u16(16).u32(3).u32(0).i32(0).i32(0).u32(0).u32(0);
    d565.u32(0xF800).u32(0x07E0).u32(0x001F).u16(0x07E0).u16(0);
    auto green565 = decodePackedDib(d565.b.constData(), d565.b.size());
    ASSERT_TRUE(green565);
    EXPECT_EQ(fromQRgb(green565->image.pixel(0, 0)), kGreen);
}

TEST(Dib, RefusesWhatDoesNotFit) {
    const QByteArray good = kvfix::dib24();
    auto withU32 = [&](int at, std::uint32_t v) { return setU32(good, at, v); };
    struct Case {
        const char* what;
        QByteArray dib;
    } cases[] = {
        {"bits cut off", good.left(good.size() - 1)},
        {"header cut off", good.left(30)},
        {"taller than its bits", withU32(8, 3)},
        {"huge", withU32(4, 0x7FFFFFFF)},
        {"zero width", withU32(4, 0)},
        {"unknown header size", withU32(0, 20)},
        {"run-length compressed 24 bits", withU32(16, 1)},
        {"run-length runs beyond their bytes", kvfix::dibRle8().left(kvfix::dibRle8().size() - 6)},
        {"run-length stored top-down", setU32(kvfix::dibRle8(), 8, std::uint32_t(-2))},
        {"colour table larger than the depth", setU32(kvfix::dib4(), 32, 17)},
        {"colour table cut off", kvfix::dib8TopDown().left(45)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QString why;
        EXPECT_FALSE(decodePackedDib(c.dib.constData(), c.dib.size(), dibColors::Rgb, false, &why));
        EXPECT_FALSE(why.isEmpty());
    }
}
