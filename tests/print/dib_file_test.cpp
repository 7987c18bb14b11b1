// The device-independent bitmap: packed bitmaps from images and back, the
// header facts, the original writers (whole, parts, from an image), the
// clipboard, and the refusals.
#include "print/dib_file.h"
#include "support/recording_ui.h"

#include <QBuffer>
#include <QClipboard>
#include <QGuiApplication>
#include <QPixmap>
#include <QTemporaryDir>
#include <QtEndian>

#include <gtest/gtest.h>

namespace {

// A 5 x 3 image of 8 bits a pixel with a 256-entry table: pixel (x, y) is index x + 10 y.
QImage indexedImage() {
    QImage img(5, 3, QImage::Format_Indexed8);
    QVector<QRgb> table;
    for (int i = 0; i < 256; ++i)
        table << qRgb(i, 255 - i, (i * 7) % 256);
    img.setColorTable(table);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 5; ++x)
            img.setPixel(x, y, uint(x + 10 * y));
    return img;
}

// A core-header bitmap (12 bytes) of 4 bits a pixel, 2 x 1.
QByteArray coreBitmap() {
    QByteArray b(12 + 48 + 4, '\0');
    qToLittleEndian<quint32>(12, b.data());
    qToLittleEndian<quint16>(2, b.data() + 4);
    qToLittleEndian<quint16>(1, b.data() + 6);
    qToLittleEndian<quint16>(1, b.data() + 8);
    qToLittleEndian<quint16>(4, b.data() + 10);
    return b;
}

TEST(Dib, IndexedImageRoundTripsThroughAFile) {
    const QImage source = indexedImage();
    CDib dib;
    dib.Replace(CDib::FromBitmap(source));
    ASSERT_TRUE(dib.HasBitmap());
    EXPECT_EQ(dib.m_palette.size(), 256);
    EXPECT_EQ(CDib::BitsWidth(dib.m_hBits), 5);
    EXPECT_EQ(CDib::BitsHeight(dib.m_hBits), 3);
    EXPECT_EQ(CDib::PixelRows(dib.m_hBits), 40 + 1024);
    QTemporaryDir dir;
    ASSERT_TRUE(dib.Save(dir.filePath("a.bmp")));
    CDib back;
    EXPECT_TRUE(back.LoadFile(dir.filePath("a.bmp"))); // it has a palette
    EXPECT_EQ(back.m_hBits, dib.m_hBits);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 5; ++x)
            EXPECT_EQ(back.m_image.pixel(x, y), source.color(x + 10 * y)) << x << "," << y;
    EXPECT_EQ(back.ToBitmap().size(), QSize(5, 3));

    // The same written in two parts: header with colour table, then pixels.
    const QByteArray packed = dib.m_hBits;
    const int rows = CDib::PixelRows(packed);
    ASSERT_TRUE(CDib::WriteParts(packed.left(rows), packed.mid(rows), dir.filePath("b.bmp")));
    CDib parts;
    EXPECT_TRUE(parts.LoadFile(dir.filePath("b.bmp")));
    EXPECT_EQ(parts.m_hBits, packed);
    EXPECT_FALSE(CDib::WriteParts(coreBitmap(), packed.mid(rows), dir.filePath("c.bmp")));

    // A 24-bit image has no palette: held and paintable, but not "loaded".
    ASSERT_TRUE(CDib::SaveBitmap(dir.filePath("d.bmp"), source.convertToFormat(QImage::Format_RGB32)));
    CDib rgb;
    EXPECT_FALSE(rgb.LoadFile(dir.filePath("d.bmp")));
    ASSERT_TRUE(rgb.HasBitmap());
    EXPECT_EQ(rgb.m_image.pixel(4, 2), source.color(24));
}

TEST(Dib, HeaderFactsAndRefusals) {
    kvtest::ScopedUi ui;
    EXPECT_EQ(CDib::ColourTableSize(coreBitmap()), 48);
    QByteArray header;
    CDib::FillHeader(header, 7, 2, 8);
    qToLittleEndian<quint32>(10, header.data() + 32); // ten colours used
    EXPECT_EQ(CDib::ColourTableSize(header), 40);
    EXPECT_EQ(CDib::FillHeader(header, 7, 2, 3), 8u); // 4 bits: 4 bytes a row

    // The core header is read but not written.
    QBuffer out;
    out.open(QIODevice::WriteOnly);
    EXPECT_FALSE(CDib::WriteBits(coreBitmap(), out));
    EXPECT_TRUE(out.data().isEmpty());
    CDib core;
    core.m_hBits = coreBitmap();
    QTemporaryDir dir;
    EXPECT_FALSE(core.Save(dir.filePath("core.bmp")));
    ASSERT_EQ(ui->boxes.size(), 1u);
    EXPECT_EQ(ui->boxes[0].text, QStringLiteral("Couldn't save DIB"));

    // A negative width is dropped with its message; short or foreign files fail quietly.
    CDib wide;
    QByteArray bad = CDib::FromBitmap(indexedImage());
    qToLittleEndian<qint32>(-5, bad.data() + 4);
    wide.Replace(bad);
    EXPECT_TRUE(wide.m_hBits.isEmpty());
    EXPECT_EQ(ui->boxes.back().text, QStringLiteral("DIB is too large"));
    CDib none;
    EXPECT_FALSE(none.LoadBytes(QByteArray("BM\0\0", 4)));
    EXPECT_FALSE(none.LoadBytes(QByteArray(20, 'x')));
    EXPECT_EQ(ui->boxes.size(), 2u);

    // A duplicate is a block of its own.
    const QByteArray a = CDib::FromBitmap(indexedImage());
    const QByteArray b = CDib::DuplicateBlock(a);
    EXPECT_EQ(a, b);
    EXPECT_NE(a.constData(), b.constData());
    EXPECT_TRUE(CDib::DuplicateBlock({}).isEmpty());
}

TEST(Dib, ThroughTheClipboard) {
    QClipboard* clipboard = QGuiApplication::clipboard();
    ASSERT_NE(clipboard, nullptr);
    CDib dib;
    dib.Replace(CDib::FromBitmap(indexedImage()));
    ASSERT_TRUE(dib.CopyToClipboard());
    CDib pasted;
    EXPECT_TRUE(pasted.PasteFromClipboard());
    EXPECT_EQ(pasted.m_hBits, dib.m_hBits);
    EXPECT_EQ(pasted.m_palette, dib.m_palette);

    // Another program's image (no bitmap bytes): taken as 24 bits, no palette.
    QImage red(3, 2, QImage::Format_RGB32);
    red.fill(qRgb(200, 10, 10));
    clipboard->setImage(red);
    CDib image;
    EXPECT_FALSE(image.PasteFromClipboard());
    ASSERT_TRUE(image.HasBitmap());
    EXPECT_EQ(image.m_image.pixel(2, 1), qRgb(200, 10, 10));

    // Nothing that is a bitmap.
    clipboard->setText(QStringLiteral("text"));
    CDib text;
    EXPECT_FALSE(text.PasteFromClipboard());
    EXPECT_FALSE(text.HasBitmap());
}

} // namespace
