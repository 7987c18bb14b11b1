/*
 * Checks metafile recording, parsing and playback by comparing pixels and by damaging valid files.
 * One scene is drawn both directly into a DC and through a MetafileRecorder, whose bytes go
 * through Metafile::fromBytes and play. Other tests patch single words of a recorded file, mix in
 * raw records, recolour a pen record before playback, and check the placeable header and text
 * encoding.
 */
#include "platform/wmf.h"

#include <gtest/gtest.h>

using namespace kv;

namespace {

ColorRef px(const QImage& img, int x, int y) {
    return fromQRgb(img.pixel(x, y));
}

// The same drawing, once straight into a context and once into a recorder;
// D is either.
template <class D> void drawScene(D& d) {
    // The window of 500 by 210 maps to a viewport of 250 by 105, so coordinates are halved: x 490
    // lands at 245, inside the 260 wide image.
    d.setMapMode(mm::Anisotropic);
    d.setWindowOrg(0, 0);
    d.setWindowExt(500, 210);
    d.setViewportExt(250, 105);
    d.setBkMode(kTransparent);
    d.setTextColor(RGB(0, 0, 128));
    d.moveTo(10, 10);
    d.lineTo(490, 10);
    QPoint poly[4] = {{20, 40}, {200, 40}, {150, 200}, {20, 150}};
    d.polygon(poly, 4);
    d.ellipse(250, 40, 350, 140);
    d.rectangle(360, 40, 480, 100);
    d.arc(360, 110, 480, 200, 480, 155, 360, 155);
    QPoint line[3] = {{10, 205}, {100, 180}, {200, 205}};
    d.polyline(line, 3);
    d.textOut(220, 150, QStringLiteral("Ab"));
}

// Pen, brush and font must stay the same as in recorded(), or the pixel comparison between the two
// fails for reasons unrelated to playback.
QImage direct(int dpi) {
    QImage img = makeImage(260, 120, dpi);
    DC dc(&img);
    dc.selectPen(makePen(ps::Solid, 4, RGB(200, 0, 0)));
    dc.selectBrush(hatchBrush(hs::DiagCross, RGB(0, 128, 0)));
    Font f;
    f.height = -40;
    f.weight = 700;
    dc.selectFont(f);
    drawScene(dc);
    return img;
}

QByteArray recorded() {
    MetafileRecorder rec;
    Pen pen = makePen(ps::Solid, 4, RGB(200, 0, 0));
    // Creating the pen first puts its record directly after the 18-byte header, where
    // CorruptFilesAreRefused patches it. Objects are selected by the slot number returned here.
    int p = rec.createPen(pen);
    rec.selectObject(p);
    int b = rec.createBrush(hatchBrush(hs::DiagCross, RGB(0, 128, 0)));
    rec.selectObject(b);
    Font f;
    f.height = -40;
    f.weight = 700;
    int fo = rec.createFont(f);
    rec.selectObject(fo);
    drawScene(rec);
    return rec.finish();
}

// Takes the array by value, so the caller's bytes stay intact and calls can be nested. Words are
// little-endian: 0x7FFF is stored as FF 7F.
QByteArray withWord(QByteArray b, int byteOffset, std::uint16_t v) {
    b[byteOffset] = char(v & 0xFF);
    b[byteOffset + 1] = char(v >> 8);
    return b;
}

} // namespace

TEST(Metafile, RecordedDrawingPlaysBackToTheSamePixels) {
    // The same recording must match direct drawing at both resolutions.
    for (int dpi : {96, 600}) {
        SCOPED_TRACE(dpi);
        QImage want = direct(dpi);
        auto mf = Metafile::fromBytes(recorded());
        ASSERT_TRUE(mf);
        QImage got = makeImage(260, 120, dpi);
        {
            DC dc(&got);
            EXPECT_TRUE(mf->play(dc));
        }
        EXPECT_EQ(got, want);
    }
}

TEST(Metafile, PlaybackLeavesTheCallersStateAlone) {
    MetafileRecorder rec;
    rec.setMapMode(mm::Anisotropic);
    rec.setWindowExt(10, 10);
    rec.setTextColor(RGB(1, 2, 3));
    rec.saveDC();
    rec.restoreDC(-5); // would reach into the caller's saves
    rec.restoreDC(-1);
    auto mf = Metafile::fromBytes(rec.finish());
    ASSERT_TRUE(mf);
    QImage img = makeImage(10, 10, 96);
    DC dc(&img);
    // Saved before playback, so the restore at the end succeeds only if the recorded restoreDC(-5)
    // did not pop this level.
    int level = dc.saveDC();
    dc.setViewportExt(5, 5);
    mf->play(dc);
    // The recording set an anisotropic mode and another text colour; the defaults seen here show
    // that playback put the caller's values back.
    EXPECT_EQ(dc.mapMode(), mm::Text);
    EXPECT_EQ(dc.textColor(), kBlack);
    EXPECT_TRUE(dc.restoreDC(level));
}

TEST(Metafile, CorruptFilesAreRefused) {
    QByteArray good = recorded();
    ASSERT_TRUE(Metafile::fromBytes(good));
    // Sizes in the file count 16-bit words. Bytes 6 to 9 hold the file size, so 4 means 8 bytes,
    // less than the header; byte 2 holds the header size, normally 9. At byte 18, a record size of
    // 2 is below the 3 words taken by size and function.
    struct Case {
        const char* what;
        QByteArray bytes;
    };
    // The first record starts at byte 18; the pen record is 8 words long.
    std::vector<Case> cases = {
        {"empty", QByteArray()},
        {"header only part", good.left(10)},
        {"size beyond data", good.left(good.size() - 2)},
        {"size below header", withWord(withWord(good, 6, 4), 8, 0)},
        {"bad header size", withWord(good, 2, 8)},
        {"record shorter than its header", withWord(good, 18, 2)},
        {"record beyond end", withWord(good, 18, 0x7FFF)},
        {"pen record too short", withWord(withWord(good, 18, 5), 20, 0)},
    };
    for (const Case& c : cases) {
        QString why;
        EXPECT_FALSE(Metafile::fromBytes(c.bytes, &why)) << c.what;
    }
    // A polygon whose point count runs past its record.
    MetafileRecorder rec;
    QPoint tri[3] = {{0, 0}, {5, 0}, {0, 5}};
    rec.polygon(tri, 3);
    QByteArray poly = rec.finish();
    // The untouched file must load, so that the refusals below can be put down to the changed
    // count.
    ASSERT_TRUE(Metafile::fromBytes(poly));
    // The count sits at byte 24: 18 for the file header, 4 for the record size and 2 for the
    // function. Four points need eight coordinates, but the record holds six.
    EXPECT_FALSE(Metafile::fromBytes(withWord(poly, 24, 4)));
    EXPECT_FALSE(Metafile::fromBytes(withWord(poly, 24, 0xFFFF)));
}

TEST(Metafile, RecordsOfOtherProgramsPlayOrAreSkipped) {
    MetafileRecorder rec;
    rec.setMapMode(mm::Anisotropic);
    rec.setWindowExt(20, 20);
    rec.setViewportExt(20, 20);
    // A palette takes object slot 0, so the pen lands in slot 1.
    rec.rawRecord(wmf::CreatePalette, {0x0300, 2, 0x00FF, 0, 0xFF00, 0});
    rec.rawRecord(wmf::SelectPalette, {0});
    rec.rawRecord(wmf::RealizePalette, {});
    // An escape carrying a comment.
    rec.rawRecord(wmf::Escape, {15, 4, 0x4241, 0x4443});
    // A stretched device-independent bitmap: skipped whole.
    std::vector<std::uint16_t> dib = {0x0020, 0x00CC, 2, 2, 0, 0, 2, 2, 0,
                                      0,      40,     0, 2, 0, 2, 0, 1, 24};
    // The 20 words complete the bitmap: 12 finish its 40-byte header and 8 hold two rows of 8
    // bytes, each being two 3-byte pixels padded to a multiple of four.
    dib.resize(dib.size() + 20, 0xFFFF);
    rec.rawRecord(wmf::DibStretchBlt, dib);
    rec.rawRecord(wmf::SetStretchBltMode, {3});
    int pen = rec.createPen(makePen(ps::Solid, 0, RGB(255, 0, 0)));
    // Raw records that create objects must count as slots in the recorder too, or the pen would be
    // selected by the wrong number on playback.
    EXPECT_EQ(pen, 1);
    rec.selectObject(pen);
    rec.moveTo(0, 5);
    rec.lineTo(20, 5);
    rec.rawRecord(0x0999, {1, 2, 3}); // unknown record
    auto mf = Metafile::fromBytes(rec.finish());
    ASSERT_TRUE(mf);
    QImage img = makeImage(20, 20, 96);
    {
        DC dc(&img);
        EXPECT_TRUE(mf->play(dc));
    }
    EXPECT_EQ(px(img, 3, 5), RGB(255, 0, 0));
}

TEST(Metafile, RecordsCanBeRecolouredInPlace) {
    MetafileRecorder rec;
    int p = rec.createPen(makePen(ps::Solid, 0, RGB(255, 0, 0)));
    rec.selectObject(p);
    rec.moveTo(0, 1);
    rec.lineTo(10, 1);
    auto mf = Metafile::fromBytes(rec.finish());
    ASSERT_TRUE(mf);
    for (const WmfRecord& r : mf->records())
        if (r.function == wmf::CreatePenIndirect) {
            // The index counts parameter words: style, two words of width, then the colour at 3.
            EXPECT_EQ(mf->color(r, 3), RGB(255, 0, 0));
            mf->setColor(r, 3, RGB(0, 0, 255));
        }
    // Playback comes after the change, so a blue line shows that play uses the edited record.
    QImage img = makeImage(10, 3, 96);
    {
        DC dc(&img);
        mf->play(dc);
    }
    EXPECT_EQ(px(img, 4, 1), RGB(0, 0, 255));
}

TEST(Metafile, PlaceableHeader) {
    QByteArray h = placeableHeaderBytes(254, 500, 210);
    ASSERT_EQ(h.size(), kPlaceableHeaderSize);
    auto ph = readPlaceableHeader(h);
    ASSERT_TRUE(ph);
    EXPECT_EQ(ph->right, 500);
    EXPECT_EQ(ph->bottom, 210);
    EXPECT_EQ(ph->unitsPerInch, 254);
    // One byte short of a full header.
    EXPECT_FALSE(readPlaceableHeader(h.left(21)));
    QByteArray wrong = h;
    // Spoils the key that opens the header.
    wrong[0] = 0;
    EXPECT_FALSE(readPlaceableHeader(wrong));
}

TEST(Metafile, TextIsWindows1252) {
    // The length is passed explicitly. Byte 0x80 tells the code page from Latin-1, where it would
    // be a control character instead of the euro sign.
    QByteArray raw("\x80\xE9", 2);
    EXPECT_EQ(fromCp1252(raw.constData(), 2), QString::fromUtf8("\u20AC\u00E9"));
    EXPECT_EQ(toCp1252(QString::fromUtf8("\u20AC\u00E9")), raw);
}
