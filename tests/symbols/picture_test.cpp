/*
 * Loads raster images, placeable metafiles and enhanced metafiles into CIPicture and checks the
 * sizes it derives and the pixels it draws. The tests write a file into a temporary directory,
 * load it, then render through a DC onto a white QImage whose resolution plays the device's. Raw
 * sizes are in hundredths of a millimetre, so the expected pixels are raw / 2540 x dpi. Inner
 * blocks end the DC before its image is read.
 */
#include "support/recording_ui.h"
#include "symbols/picture.h"
#include "symbols/symbol_files.h"
#include "platform/metafile_fixtures.h"
#include "platform/picture_file.h"

#include <QBuffer>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace kv;

namespace {

// The dpi goes into the PNG and gives the picture its physical size: 96 pixels at 96 dpi are one
// inch, 2540 raw units. The file name is fixed, so a second call for the same directory overwrites
// the first file.
QString writePng(const QTemporaryDir& dir, int w, int h, int dpi) {
    QImage img = makeImage(w, h, dpi, 0, RGB(0, 0, 255));
    QString path = dir.filePath("pic.png");
    img.save(path, "PNG");
    return path;
}

// Unites a 1 x 1 rectangle for each pixel that is not white, alpha masked off. An all-white image
// gives a null QRect.
QRect inkBox(const QImage& img) {
    QRect box;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            if ((img.pixel(x, y) & 0xFFFFFF) != 0xFFFFFF)
                box |= QRect(x, y, 1, 1);
    return box;
}

} // namespace

TEST(Picture, OneInchRendersAtScaleAndResolution) {
    QTemporaryDir dir;
    QString path = writePng(dir, 96, 96, 96);
    CIPicture pic;
    ASSERT_TRUE(pic.LoadFromFile(path));
    EXPECT_EQ(pic.m_nRawWidth, 2540);
    EXPECT_EQ(pic.m_nRawHeight, 2540);
    EXPECT_GT(pic.GetDataSize(), 0);
    for (double scale : {1.0, 0.5}) {
        QImage img = makeImage(200, 200, 96);
        {
            DC dc(&img);
            ASSERT_TRUE(pic.Render(dc, scale, 10, 20, nullptr, false));
        }
        int side = int(96 * scale);
        EXPECT_EQ(inkBox(img), QRect(10, 20, side, side));
        // m_rcDrawn carries the y offset but not the x: at scale 0.5 the ink starts at (10, 20),
        // while the rectangle is (0, 20, 48, 68).
        EXPECT_EQ(pic.m_rcDrawn, Rect(0, 20, side, 20 + side));
    }
    // Into a target on a vertical log: its width, the height by scale.
    QImage img = makeImage(300, 300, 96);
    {
        DC dc(&img);
        Rect target(0, 0, 150, 10);
        ASSERT_TRUE(pic.GetRenderSize(&dc));
        ASSERT_TRUE(pic.Render(dc, 1.0, 0, 0, &target, false));
    }
    EXPECT_EQ(inkBox(img).size(), QSize(150, 96));
}

TEST(Picture, DeviceAdjustedSizesOnAPrinterResolution) {
    QTemporaryDir dir;
    QString path = writePng(dir, 96, 48, 96);
    QImage page = makeImage(10, 10, 600);
    DC dc(&page);
    CIPicture pic;
    pic.m_pDC = &dc;
    ASSERT_TRUE(pic.LoadFromFile(path));
    // The factor is the whole part of 600 / 96 = 6.25, so one inch becomes 6 x 2540 and not 6.25 x
    // 2540.
    EXPECT_EQ(pic.m_nWidth, 6 * 2540);
    EXPECT_EQ(pic.m_nHeight, 6 * 1270);
    // The first argument picks the unit: 0 gives device pixels (one inch at 600 dpi), 2 gives
    // inches (48 / 96).
    EXPECT_NEAR(pic.GetWidthPixels(0, false), 600.0, 0.5);
    EXPECT_NEAR(pic.GetHeightPixels(2, false), 0.5, 0.001);
    // Below 96 dpi the factor stays 1.
    QImage low = makeImage(10, 10, 72);
    DC lowDc(&low);
    pic.m_pDC = &lowDc;
    ASSERT_TRUE(pic.LoadFromFile(path));
    EXPECT_EQ(pic.m_nWidth, 2540);
    // GetRenderSize overwrites m_nWidth in another unit: 2540 hundredths of a millimetre become 72
    // pixels at 72 dpi.
    EXPECT_TRUE(pic.GetRenderSize(&lowDc));
    EXPECT_EQ(pic.m_nWidth, 72);
}

TEST(Picture, NotAnImageLoadsNothingAndSaysNothing) {
    kvtest::ScopedUi ui;
    QTemporaryDir dir;
    QString path = dir.filePath("notes.txt");
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("just text");
    }
    CIPicture pic;
    EXPECT_FALSE(pic.LoadFromFile(path));
    EXPECT_FALSE(pic.LoadFromFile(dir.filePath("missing.png")));
    QImage img = makeImage(10, 10, 96);
    DC dc(&img);
    EXPECT_FALSE(pic.Render(dc, 1.0, 0, 0, nullptr, false));
    EXPECT_TRUE(ui->boxes.empty());
    EXPECT_FALSE(pic.LoadFromResource(4711, "PNG"));
    ASSERT_EQ(ui->boxes.size(), 1u);
    EXPECT_EQ(ui->boxes[0].text, "Can't load resource");
}

TEST(Picture, PlaceableMetafilesPlayThroughTheDeviceContext) {
    QTemporaryDir dir;
    QString path = kvtest::writeSymbol(dir, "pic.wmf", kvtest::symbolMetafile(), 500, 210, 254);
    CIPicture pic;
    ASSERT_TRUE(pic.LoadFromFile(path));
    // At 254 units per inch a unit is 0.1 mm, so 500 units are 5000 raw. On the 254 dpi image
    // below a unit is one pixel.
    EXPECT_EQ(pic.m_nRawWidth, 5000);
    EXPECT_EQ(pic.m_nRawHeight, 2100);
    QImage img = makeImage(600, 300, 254);
    {
        DC dc(&img);
        ASSERT_TRUE(pic.Render(dc, 1.0, 0, 0, nullptr, false));
    }
    QRect box = inkBox(img);
    EXPECT_EQ(box.topLeft(), QPoint(0, 0));
    EXPECT_NEAR(box.width(), 500, 2);
    EXPECT_NEAR(box.height(), 210, 2);
}

TEST(Picture, EnhancedMetafilesLoadAndPlay) {
    // Pictures and core photos kept as enhanced metafiles draw rather than
    // showing as missing.
    QTemporaryDir dir;
    QString path = dir.filePath("core.emf");
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(kvfix::emfState());
    }
    CIPicture pic;
    ASSERT_TRUE(pic.LoadFromFile(path));
    EXPECT_TRUE(pic.HasPicture());
    EXPECT_EQ(pic.m_nRawWidth, 3125);
    EXPECT_EQ(pic.m_nRawHeight, 3125);
    QImage img = makeImage(300, 300, 96);
    {
        DC dc(&img);
        Rect target(0, 0, 200, 200);
        ASSERT_TRUE(pic.Render(dc, 1.0, 0, 0, &target, true));
    }
    // At its natural size the picture would end at pixel 118, so colour at 120 and 140 shows that
    // it was stretched to the 200 x 200 target.
    EXPECT_EQ(fromQRgb(img.pixel(120, 20)), RGB(255, 0, 0));
    EXPECT_EQ(fromQRgb(img.pixel(140, 140)), RGB(0, 0, 255));
    EXPECT_EQ(fromQRgb(img.pixel(250, 250)), kWhite);

    // The image form, as the core photo cache reads files.
    QImage photo = loadPictureImage(path);
    ASSERT_FALSE(photo.isNull());
    EXPECT_EQ(photo.size(), QSize(118, 118)); // 31.25 mm at 96 dpi
    EXPECT_EQ(fromQRgb(photo.pixel(5, 5)), RGB(0, 0, 255));
    QImage wmf = pictureImage(kvfix::wmfState());
    ASSERT_EQ(wmf.size(), QSize(100, 100));
    EXPECT_EQ(fromQRgb(wmf.pixel(60, 10)), RGB(255, 0, 0));
    EXPECT_TRUE(pictureImage(QByteArray("no picture")).isNull());
}
