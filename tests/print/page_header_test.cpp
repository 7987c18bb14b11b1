// The well summary page header: its file read and written, damaged files
// refused, and its blocks drawn at their layout positions.
#include "print/page_header.h"
#include "print/tiff_image.h"
#include "schema/well_sets.h"
#include "support/recording_ui.h"
#include "support/test_database.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtEndian>

#include <gtest/gtest.h>

namespace {

// Builds a whole header file in memory. Write() gives the contents without the version, so the
// version goes in front as a little-endian double of 8 bytes. The header's own fields therefore
// start at offset 8.
QByteArray fileBytes(const CPageElementsObj& h, double version = 1.0001) {
    QByteArray out(8, '\0');
    quint64 bits;
    // Copies the bits of the double into an integer of the same size, so that the byte order can
    // be fixed on any machine.
    std::memcpy(&bits, &version, 8);
    qToLittleEndian<quint64>(bits, out.data());
    return out + h.Write();
}

TEST(PageHeaderFile, RoundTripAndAppendedPictures) {
    CPageElementsObj a;
    a.m_nPageCount = 3;
    a.m_well.m_bEnabled = true;
    a.m_well.m_nOption = 77;
    a.m_strPaperName = QString(300, u'x'); // a long string takes the 16-bit prefix
    a.m_pictures.push_back(std::make_unique<CBlock_Graphic>());
    a.m_pictures[0]->m_strPath = QStringLiteral("logo.png");
    const QByteArray bytes = fileBytes(a);
    CPageElementsObj b;
    // The target already owns a picture. Loading adds to the list and does not replace it, so the
    // one from the file ends up at index 1.
    b.m_pictures.push_back(std::make_unique<CBlock_Graphic>());
    ASSERT_EQ(CPageElementsObj::LoadBytes(bytes, b), CPageElementsObj::LoadResult::Ok);
    EXPECT_EQ(b.m_nPageCount, 3);
    EXPECT_EQ(b.m_well.m_nOption, 77);
    EXPECT_TRUE(b.m_well.m_bEnabled);
    EXPECT_EQ(b.m_strPaperName.size(), 300);
    ASSERT_EQ(b.m_pictures.size(), 2u);
    EXPECT_EQ(b.m_pictures[1]->m_strPath, QStringLiteral("logo.png"));
    // With its earlier picture removed, the loaded header must write exactly the bytes of the
    // original, which covers the fields not compared one by one.
    b.m_pictures.erase(b.m_pictures.begin());
    EXPECT_EQ(b.Write(), a.Write());
}

TEST(PageHeaderFile, BadFilesAreRefused) {
    CPageElementsObj good;
    const QByteArray bytes = fileBytes(good);
    // Loads into a fresh header each time, so a refused file cannot affect the next case.
    auto load = [](const QByteArray& b) {
        CPageElementsObj h;
        return CPageElementsObj::LoadBytes(b, h);
    };
    EXPECT_EQ(load(fileBytes(good, 1.0)), CPageElementsObj::LoadResult::WrongVersion);
    EXPECT_EQ(load(bytes.left(bytes.size() - 1)), CPageElementsObj::LoadResult::Damaged);
    // Four bytes are fewer than the version alone takes, and that counts as damage, not as a wrong
    // version.
    EXPECT_EQ(load(bytes.left(4)), CPageElementsObj::LoadResult::Damaged);
    QByteArray pages = bytes;
    // Offset 16 is the version's 8 bytes plus 4 for the frame colour and 4 for the width.
    qToLittleEndian<qint32>(100000, pages.data() + 16); // page count
    EXPECT_EQ(load(pages), CPageElementsObj::LoadResult::Damaged);
    // The offset is 8 + 12 + 7 + 9 + 16 + 4 = 56. A short string takes one length byte plus its
    // characters, 1 + 6 for "Letter" and 1 + 8 for "Portrait", so the sum holds only while the
    // default header keeps these strings.
    QByteArray pictures = bytes;
    // version, frame colour, width, pages, "Letter", "Portrait", two doubles, corners
    qToLittleEndian<qint32>(0x7FFFFFFF, pictures.data() + 8 + 12 + 7 + 9 + 16 + 4);
    // Either kind of refusal will do, as long as the huge value is not accepted.
    EXPECT_NE(load(pictures), CPageElementsObj::LoadResult::Ok);

    kvtest::ScopedUi ui;
    QTemporaryDir dir;
    QFile f(dir.filePath("old.hdr"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(fileBytes(good, 0.5));
    f.close();
    CPageElementsObj h;
    bool loaded = true;
    EXPECT_FALSE(LoadImagePageHeader(dir.filePath("old.hdr"), h, &loaded));
    ASSERT_EQ(ui->boxes.size(), 1u);
    EXPECT_EQ(ui->boxes[0].text, QStringLiteral("Wrong Version of File, Cannot Open"));
    EXPECT_EQ(ui->boxes[0].caption, QStringLiteral("Error Reading Ext Report File"));
    // A file that cannot be opened is named; the image goes on without the
    // title page only when the user agrees.
    ui->answers = {kv::IdNo, kv::IdYes};
    // The first queued answer is No, so the call returns false and the image is given up.
    EXPECT_FALSE(LoadImagePageHeader(dir.filePath("missing.hdr"), h, &loaded));
    ASSERT_EQ(ui->boxes.size(), 2u);
    EXPECT_TRUE(ui->boxes[1].text.contains(QStringLiteral("missing.hdr")));
    EXPECT_EQ(ui->boxes[1].style & kv::mb::ButtonMask, kv::mb::YesNo);
    // The second answer is Yes. The result says whether to go on, and loaded says whether a header
    // was read, so here they differ.
    EXPECT_TRUE(LoadImagePageHeader(dir.filePath("missing.hdr"), h, &loaded));
    EXPECT_FALSE(loaded);
}

TEST(PageHeaderDraw, BlocksAtTheirPositionsOnEveryPage) {
    kvtest::ScopedUi ui;
    kvtest::TestDatabase tdb;
    CWellSet well(nullptr);
    tdb.createTable(well);
    tdb->execute(QStringLiteral("INSERT INTO KV_WELL (UWI, OPERATOR) VALUES ('W1', 'Acme')"));
    CPageElementsObj h;
    h.m_pDatabase = &tdb.db();
    h.m_strUwi = QStringLiteral("W1");
    h.m_nPageCount = 3;
    h.m_bRoundCorners = false;
    h.m_crFrame = kv::RGB(255, 0, 0);
    h.m_elev.m_bEnabled = true; // 10, 230, 380 x 65 layout units
    CTiffImageJob job;
    // 8.5 inches at 96 dpi. At this size one layout unit is one pixel, and a page of 11 inches is
    // 1056 pixels high.
    job.m_nWidth = 816;
    const int height = AddPageHeaderPages(job, h, 0);
    job.m_nHeight = height;
    EXPECT_EQ(height, 3 * 1056);
    ASSERT_EQ(job.m_sections.size(), 3u);
    const QImage img = job.RenderWhole();
    for (int page = 0; page < 3; ++page) {
        const int top = page * 1056;
        // Row 231 on the first page, one pixel inside the block's top at 230. Page two has the
        // same edge 1056 pixels lower.
        EXPECT_EQ(img.pixel(100, top + 230 + 1), qRgb(255, 0, 0)) << page; // top edge of the frame
        EXPECT_EQ(img.pixel(11, top + 260), qRgb(255, 0, 0)) << page;      // left edge
        EXPECT_NE(img.pixel(100, top + 225), qRgb(255, 0, 0)) << page;
    }
    EXPECT_EQ(h.m_strUwi, QStringLiteral("W1"));

    // Frame width 0: no frame.
    CPageElementsObj bare;
    bare.m_pDatabase = &tdb.db();
    bare.m_strUwi = QStringLiteral("W1");
    bare.m_nFrameWidth = 0;
    bare.m_crFrame = kv::RGB(255, 0, 0);
    // A block is switched on so that there is something a frame could surround. The whole page is
    // then searched for the frame colour.
    bare.m_elev.m_bEnabled = true;
    QImage page = kv::makeImage(816, 1056, 96);
    kv::DC dc(&page);
    bare.Draw(dc);
    int red = 0;
    for (int y = 0; y < page.height(); ++y)
        for (int x = 0; x < page.width(); ++x)
            red += page.pixel(x, y) == qRgb(255, 0, 0);
    EXPECT_EQ(red, 0);
}

TEST(PageHeaderDraw, ListRowsAndGridCellsAtTheirLayoutPositions) {
    kvtest::ScopedUi ui;
    kvtest::TestDatabase tdb;
    CWellSet well(nullptr);
    tdb.createTable(well);
    tdb->execute(QStringLiteral("INSERT INTO KV_WELL (UWI, OPERATOR) VALUES ('W1', 'Acme')"));
    CPageElementsObj h;
    h.m_pDatabase = &tdb.db();
    h.m_strUwi = QStringLiteral("W1");
    h.m_crFrame = kv::RGB(255, 0, 0);
    h.m_well.m_bEnabled = true;   // 200, 20, 580 x 200
    h.m_elev.m_bEnabled = true;   // 10, 230, 380 x 65
    h.m_elev.m_bGrid = true;
    QImage page = kv::makeImage(816, 1056, 96);
    kv::DC dc(&page);
    h.Draw(dc);
    // The well block: ten rows a caption height plus 3 apart, each underlined
    // to 5 units short of the block's right edge.
    dc.selectFont(h.CreateHeaderFont(dc, h.m_well.m_headFont.width, h.m_well.m_headFont.height, true));
    const QSize cap = dc.getTextExtent(QStringLiteral("Bottom Hole Location:    "));
    // The row pitch is measured with the block's own caption font, so the check does not depend on
    // the fonts installed.
    const int step = cap.height() + 3;
    for (int i = 0; i < 10; ++i) {
        // With a caption height of 12, for example, the pitch is 15 and the first underline lies
        // at 20 + 15 + 12 = 47.
        const int y = 20 + step * (i + 1) + cap.height();
        // The block ends at 200 + 580 = 780, so the underlines stop at 775: 770 is on the line and
        // 778 past it.
        EXPECT_EQ(qGray(page.pixel(770, y)), 0) << i;
        EXPECT_NE(qGray(page.pixel(778, y)), 0) << i;
    }
    // The elevations grid: heading cells filled with the frame colour, six
    // columns of 63 pixels, and no rounded block frame.
    EXPECT_EQ(page.pixel(12, 232), qRgb(255, 0, 0));
    EXPECT_EQ(page.pixel(10 + 63 * 5 + 2, 232), qRgb(255, 0, 0));
    // Six columns of 63 end at 10 + 378 = 388. The sample at 391 is beyond them and beyond the
    // block's right edge at 390.
    EXPECT_NE(page.pixel(10 + 63 * 6 + 3, 232), qRgb(255, 0, 0));
    dc.selectFont(h.CreateHeaderFont(dc, h.m_elev.m_headFont.width, h.m_elev.m_headFont.height, true));
    const int cell = dc.getTextExtent(QStringLiteral("Abc")).height() + 6;
    EXPECT_NE(page.pixel(12, 230 + cell + 3), qRgb(255, 0, 0)); // the value row is not filled
}

TEST(PageHeaderDraw, ScalingAndLightColours) {
    CPageElementsObj h;
    QImage img = kv::makeImage(10, 10, 300);
    kv::DC dc(&img);
    dc.setPrinting(true);
    // 200 layout units at 96 to the inch become 625 pixels at 300 dpi. The scale comes from the
    // resolution and not from the image, which is only 10 pixels wide.
    EXPECT_EQ(h.GetBlockDeviceRect(dc, h.m_well).left, int(200 * 300 / 96.0));
    EXPECT_EQ(h.Length(dc, 96), 300);
    EXPECT_TRUE(CPageElementsObj::IsLightColor(kv::RGB(255, 255, 200)));
    EXPECT_FALSE(CPageElementsObj::IsLightColor(kv::RGB(0, 0, 128)));
    h.EnableAllBlocks(true);
    EXPECT_TRUE(h.m_logging.m_bEnabled);
    kvtest::ScopedUi ui;
    CBlock_Graphic g;
    // The queued name answers the file dialog. Choosing a picture both stores its path and
    // switches the block on.
    ui->fileNames.push_back(QStringLiteral("/tmp/pic.png"));
    EXPECT_TRUE(h.ChoosePicture(g));
    EXPECT_TRUE(g.m_bEnabled);
    EXPECT_EQ(g.m_strPath, QStringLiteral("/tmp/pic.png"));
}

} // namespace
