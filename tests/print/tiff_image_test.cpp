// Print to TIFF output: the file's tags and rows read back with libtiff, a
// banded render equal to a one-band render, Cancel and the size limit.
#include "common/progress_sink.h"
#include "print/print_variants.h"
#include "print/tiff_image.h"
#include "support/recording_ui.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <tiffio.h>

namespace {

// A job with a report page on top and a "log" below whose stripes depend on
// the absolute row, so that a band seam in the wrong place shows.
CTiffImageJob sampleJob(int bandRows, int* pageDraws = nullptr) {
    // The height of 700 is no multiple of 64 or 333, so those band sizes end with a short band: 64
    // leaves 60 rows. The page covers rows 3 to 122 and the log 130 to 689; the rest shows the
    // background. The counter behind pageDraws has to outlive the job, because the lambda keeps
    // the pointer.
    CTiffImageJob job;
    job.m_nWidth = 97;
    job.m_nHeight = 700;
    job.m_nBandRows = bandRows;
    job.m_crBackground = kv::RGB(250, 240, 230);
    TiffImageSection page;
    page.rect = QRect(5, 3, 80, 120);
    page.drawPage = [pageDraws](kv::DC& dc) {
        if (pageDraws)
            ++*pageDraws;
        dc.selectPen(kv::makePen(kv::ps::Solid, 1, kv::RGB(0, 0, 255)));
        dc.selectBrush(kv::solidBrush(kv::RGB(255, 255, 0)));
        dc.rectangle(10, 10, 70, 110);
        dc.moveTo(0, 0);
        dc.lineTo(79, 119);
    };
    job.m_sections.push_back(page);
    TiffImageSection log;
    log.rect = QRect(0, 130, 97, 560);
    log.drawBand = [](kv::DC& dc, const QRect& visible) {
        // QRect's bottom is the last row inside, hence the <=, while the filled rectangle ends
        // before y + 1. Row 133, for example, gets a stripe from x = 33 to 62 with red 133.
        for (int y = visible.top(); y <= visible.bottom(); ++y)
            if (y % 7 == 0)
                dc.fillSolidRect(kv::Rect(y % 50, y, y % 50 + 30, y + 1), kv::RGB(y % 256, 0, 0));
    };
    job.m_sections.push_back(log);
    return job;
}

// Reads an image of 8-bit RGB samples stored pixel by pixel. If the file does not open, the result
// is a null image, which makes the caller's comparison fail.
QImage readTiff(const QString& path, std::map<int, uint32_t>* tags = nullptr) {
    TIFF* tif = TIFFOpen(QFile::encodeName(path).constData(), "r");
    if (!tif)
        return {};
    uint32_t w = 0, h = 0;
    TIFFGetField(tif, TIFFTAG_IMAGEWIDTH, &w);
    TIFFGetField(tif, TIFFTAG_IMAGELENGTH, &h);
    if (tags) {
        // libtiff writes through the pointer in the tag's own width, so the 16-bit and 32-bit tags
        // need separate variables.
        uint16_t v16 = 0;
        uint32_t v32 = 0;
        (*tags)[256] = w;
        (*tags)[257] = h;
        for (int tag : {258, 259, 262, 277, 284, 296, 274}) {
            // The reset keeps a tag without a value from repeating the one before it.
            v16 = 0;
            TIFFGetFieldDefaulted(tif, ttag_t(tag), &v16);
            (*tags)[tag] = v16;
        }
        TIFFGetField(tif, TIFFTAG_ROWSPERSTRIP, &v32);
        (*tags)[278] = v32;
    }
    QImage img(int(w), int(h), QImage::Format_RGB32);
    // One row takes three bytes per pixel, 291 for a width of 97.
    std::vector<unsigned char> row(TIFFScanlineSize(tif));
    for (uint32_t y = 0; y < h; ++y) {
        TIFFReadScanline(tif, row.data(), y, 0);
        for (uint32_t x = 0; x < w; ++x)
            img.setPixel(int(x), int(y), qRgb(row[3 * x], row[3 * x + 1], row[3 * x + 2]));
    }
    TIFFClose(tif);
    return img;
}

class CancelAfter : public kv::ProgressSink {
public:
    int calls = 0, limit = 1;
    // With limit 3 the first two calls return true, and the third returns false and makes
    // cancelled() true from then on.
    bool progress(double, const QString&) override { return ++calls < limit; }
    bool cancelled() const override { return calls >= limit; }
};

TEST(TiffImage, TagsAndTopRowFirst) {
    QTemporaryDir dir;
    const QString path = dir.filePath("log.tif");
    CTiffImageJob job = sampleJob(64);
    ASSERT_TRUE(job.Write(path, nullptr));
    std::map<int, uint32_t> tags;
    const QImage img = readTiff(path, &tags);
    EXPECT_EQ(tags[256], 97u);
    EXPECT_EQ(tags[257], 700u);
    EXPECT_EQ(tags[258], 8u);
    // 32773 is PackBits compression.
    EXPECT_EQ(tags[259], 32773u);
    EXPECT_EQ(tags[262], 2u);
    EXPECT_EQ(tags[277], 3u);
    EXPECT_EQ(tags[278], 1u);
    EXPECT_EQ(tags[284], 1u);
    EXPECT_EQ(tags[296], 2u); // inches: the image's resolution is stored
    EXPECT_EQ(tags[274], 1u);
    // The page's diagonal starts at its top-left corner, near the image's top.
    EXPECT_EQ(img.pixel(5, 3), qRgb(0, 0, 255));
    // The page begins at (5, 3), so the corner still shows the job's background.
    EXPECT_EQ(img.pixel(0, 0), qRgb(250, 240, 230));
}

TEST(TiffImage, BandsMatchOneBandPixelForPixel) {
    int draws = 0;
    // A band of 100000 rows covers the whole height, so this reference has no seams.
    const QImage one = sampleJob(100000).RenderWhole();
    for (int rows : {1, 7, 64, 333}) {
        QTemporaryDir dir;
        const QString path = dir.filePath("b.tif");
        CTiffImageJob job = sampleJob(rows, &draws);
        // The counter is shared by the jobs of all rounds and has to start from zero in each.
        draws = 0;
        ASSERT_TRUE(job.Write(path, nullptr));
        EXPECT_EQ(draws, 1) << rows; // the page is drawn once, whatever the bands
        EXPECT_EQ(readTiff(path), one) << rows;
    }
}

TEST(TiffImage, OnePixelWideAndCancel) {
    QTemporaryDir dir;
    CTiffImageJob narrow;
    // Without sections the file holds background alone, in rows of three bytes.
    narrow.m_nWidth = 1;
    narrow.m_nHeight = 5;
    ASSERT_TRUE(narrow.Write(dir.filePath("n.tif"), nullptr));
    EXPECT_EQ(readTiff(dir.filePath("n.tif")).size(), QSize(1, 5));

    CTiffImageJob job = sampleJob(50);
    CancelAfter cancel;
    // Write stops at the third progress call. It must also remove the rows already written, so no
    // partial file is left.
    cancel.limit = 3;
    EXPECT_FALSE(job.Write(dir.filePath("c.tif"), &cancel));
    EXPECT_FALSE(QFile::exists(dir.filePath("c.tif")));
}

TEST(TiffImage, CancelAtTheFileRendersNothing) {
    kvtest::ScopedUi ui;
    int draws = 0;
    CTiffImageJob job = sampleJob(50, &draws);
    // The empty name stands for a cancelled chooser. It ends the job before the page is drawn and
    // without a message box.
    ui->fileNames.push_back(QString()); // Cancel
    EXPECT_FALSE(RunTiffJob(job, nullptr));
    EXPECT_EQ(draws, 0);
    EXPECT_TRUE(ui->boxes.empty());
}

TEST(TiffImage, OverFourGigabytesIsRefused) {
    kvtest::ScopedUi ui;
    QTemporaryDir dir;
    CTiffImageJob job;
    job.m_nWidth = 30000;
    // 30000 * 50000 * 3 bytes are 4,500,000,000, above the 4,294,967,296 that the 32-bit offsets
    // of a classic TIFF can reach. The product does not fit in a 32-bit integer either.
    job.m_nHeight = 50000; // 4.5 GB of rows
    ui->fileNames.push_back(dir.filePath("big.tif"));
    EXPECT_FALSE(RunTiffJob(job, nullptr));
    ASSERT_EQ(ui->boxes.size(), 1u);
    EXPECT_FALSE(QFile::exists(dir.filePath("big.tif")));
}

TEST(TiffImage, PrintSizeMessage) {
    // The sizes are pixels at 96 per inch: 960 / 96 = 10 and 4800 / 96 = 50.
    EXPECT_EQ(PrintSizeMessage(960, 4800), QStringLiteral("Print Size: 10.00'' X 50.00''"));
}

} // namespace

// The file step for an image already made: the chosen name gets ".TIF" and
// holds the image pixel for pixel; a cancelled chooser writes nothing.
TEST(TiffImage, SaveImageAsTiffWritesTheImage) {
    kvtest::ScopedUi ui;
    QTemporaryDir dir;
    // Unequal sides and a single odd pixel off the diagonal would reveal swapped axes or a flipped
    // image.
    QImage image(40, 30, QImage::Format_RGB32);
    image.fill(qRgb(20, 200, 90));
    image.setPixel(3, 4, qRgb(255, 0, 0));
    ui->fileNames.push_back(dir.filePath(QStringLiteral("picture")));
    ASSERT_TRUE(kv::print::SaveImageAsTiff(image));
    const QImage back = readTiff(dir.filePath(QStringLiteral("picture.TIF")));
    ASSERT_EQ(back.size(), image.size());
    EXPECT_EQ(back.pixel(3, 4), qRgb(255, 0, 0));
    EXPECT_EQ(back.pixel(30, 20), qRgb(20, 200, 90));
    ui->fileNames.push_back(QString());
    EXPECT_FALSE(kv::print::SaveImageAsTiff(image));
    // A null image is refused as well.
    EXPECT_FALSE(kv::print::SaveImageAsTiff(QImage()));
}
