/*
 * Checks bitmap copying, monochrome conversion, drawing and the picture-bearing combo and list
 * boxes by painting into memory images and reading single pixels back. The usual input is a
 * generated picture with a red block and one black corner pixel, so a wrong offset or a cut edge
 * shows as a wrong colour at a known point. Targets start out green, and a pixel still green
 * afterwards was left unpainted. The box tests fill a DrawItemInfo with a device, an item index
 * and a rectangle, then call DrawItem.
 */
#include "forms/bitmap_combo.h"
#include "forms/bitmap_utils.h"

#include <QPainter>
#include <gtest/gtest.h>

using kv::ColorRef;

namespace {

constexpr ColorRef kRed = kv::RGB(255, 0, 0);
constexpr ColorRef kGreen = kv::RGB(0, 128, 0);

// QImage::pixel resolves the colour table of an indexed image, so this also reads the 1-bit result
// of MakeMonochrome.
ColorRef px(const QImage& img, int x, int y) {
    return kv::fromQRgb(img.pixel(x, y));
}

// w x h, white with a red w/2 x h/2 block at the top left and one black pixel at (w-1, h-1).
QImage picture(int w, int h) {
    QImage img(w, h, QImage::Format_RGB32);
    img.fill(Qt::white);
    QPainter p(&img);
    p.fillRect(0, 0, w / 2, h / 2, QColor(255, 0, 0));
    // The painter has to be finished before the image is written directly and returned.
    p.end();
    img.setPixel(w - 1, h - 1, 0xFF000000u);
    return img;
}

// Returns the index of the last column holding c in rows y0 to y1 - 1, not a number of columns; -1
// means the colour is absent.
int columnsWith(const QImage& img, ColorRef c, int y0, int y1) {
    int last = -1;
    for (int x = 0; x < img.width(); ++x)
        for (int y = y0; y < y1; ++y)
            if (px(img, x, y) == c)
                last = x;
    return last;
}

} // namespace

TEST(BitmapUtils, CopyAndMonochromeKeepTheStoredSize) {
    CExtBitmap src(picture(8, 6));
    CExtBitmap copy;
    EXPECT_FALSE(copy.CopyBitmap(nullptr));
    ASSERT_TRUE(copy.CopyBitmap(&src));
    EXPECT_EQ(copy.GetBitmapDimension(), QSize(8, 6));
    EXPECT_EQ(px(copy.image(), 1, 1), kRed);
    src.DeleteObject(); // the copy is its own
    EXPECT_EQ(px(copy.image(), 7, 5), kv::kBlack);

    // Red must turn white while black stays black. A half-brightness threshold would fail here,
    // since qGray gives 87 for pure red.
    ASSERT_TRUE(copy.MakeMonochrome());
    EXPECT_EQ(copy.GetBitmapDimension(), QSize(8, 6));
    EXPECT_EQ(copy.image().depth(), 1);
    EXPECT_EQ(px(copy.image(), 1, 1), kv::kWhite);
    EXPECT_EQ(px(copy.image(), 7, 5), kv::kBlack);

    QImage noBlack(4, 4, QImage::Format_RGB32);
    noBlack.fill(QColor(10, 200, 30));
    CExtBitmap light(noBlack);
    light.MakeMonochrome();
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x)
            EXPECT_EQ(px(light.image(), x, y), kv::kWhite);
}

TEST(BitmapUtils, DrawingPlainPixelwiseAndTransparent) {
    const CExtBitmap bmp(picture(8, 6));
    struct Case {
        const char* name;
        // deviceKind reaches the transparent call alone; the two plain rows carry a 0 that is not
        // read.
        int mode, deviceKind;
        bool transparent, printing;
        ColorRef atWhite; // where the picture is white
    } cases[] = {
        {"block", 0, 0, false, false, kv::kWhite},
        {"pixel by pixel", 1, 0, false, false, kv::kWhite},
        {"transparent", 0, 1, true, false, kGreen},
        {"transparent, pixel mode", 1, 1, true, false, kGreen},
        {"transparent on a printer prints white", 0, 1, true, true, kv::kWhite},
        {"device kind 2 draws plainly", 0, 2, true, false, kv::kWhite},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QImage img = kv::makeImage(20, 20, 96, 96, kGreen);
        kv::DC dc(&img);
        dc.setPrinting(c.printing);
        if (c.transparent)
            CExtDC::DrawTransparentBitmap(dc, 3, 4, bmp, kv::kWhite, c.mode, c.deviceKind);
        else
            CExtDC::DrawBitmap(dc, 3, 4, bmp, c.mode);
        // The picture covers x 3 to 10 and y 4 to 9. Its red block ends at (3 + 3, 4 + 2) = (6,
        // 6), the black corner lands on (3 + 7, 4 + 5) = (10, 9), and x = 2 and x = 11 lie just
        // outside.
        EXPECT_EQ(px(img, 3, 4), kRed);
        EXPECT_EQ(px(img, 6, 6), kRed);
        EXPECT_EQ(px(img, 10, 9), kv::kBlack);
        EXPECT_EQ(px(img, 9, 8), c.atWhite);
        EXPECT_EQ(px(img, 2, 4), kGreen);
        EXPECT_EQ(px(img, 11, 4), kGreen);
    }
    // The pixels are still there, but with a stored size of 0 x 0 neither call may draw any of
    // them.
    CExtBitmap unsized(picture(8, 6));
    unsized.SetBitmapDimension(QSize(0, 0));
    QImage img = kv::makeImage(20, 20, 96, 96, kGreen);
    kv::DC dc(&img);
    CExtDC::DrawBitmap(dc, 0, 0, unsized, 0);
    CExtDC::DrawTransparentBitmap(dc, 0, 0, unsized, kv::kWhite, 0, 1);
    EXPECT_EQ(columnsWith(img, kRed, 0, 20), -1);
}

TEST(BitmapBoxes, ItemPaintingPlacesPictureTextAndFocus) {
    CBmpComboBox box;
    QImage tall = picture(20, 60);
    CExtBitmap small(picture(12, 10));
    CExtBitmap big(tall);
    EXPECT_EQ(box.AddBitmapItem("with", &small), 0);
    EXPECT_EQ(box.AddBitmapItem("none", nullptr), 1);
    EXPECT_EQ(box.AddBitmapItem("tall", &big), 2);
    small.DeleteObject(); // the item keeps its own copy
    EXPECT_EQ(box.itemHeight(), 40);
    EXPECT_EQ(box.MeasureItem(box.GetItemRecord(0)), 12);
    EXPECT_EQ(box.MeasureItem(nullptr), 40);

    const ColorRef window = ItemBackgroundColor(false);
    const ColorRef textColor = ItemTextColor(false);
    // Paints one row on a fresh green image, so each call shows just what that one DrawItem did.
    auto render = [&](int item, bool selected, bool focus) {
        QImage img = kv::makeImage(200, 40, 96, 96, kGreen);
        kv::DC dc(&img);
        DrawItemInfo info;
        info.dc = &dc;
        info.item = item;
        info.rect = kv::Rect(0, 0, 200, 40);
        info.selected = selected;
        info.action = DrawItemInfo::DrawEntire | (focus ? DrawItemInfo::FocusChange : 0u);
        box.DrawItem(info);
        return img;
    };

    QImage a = render(0, false, false);
    EXPECT_EQ(px(a, 0, 15), kRed);    // picture at the left edge, (40 - 10) / 2 down
    EXPECT_EQ(px(a, 0, 14), window);  // above it: background
    EXPECT_EQ(px(a, 10, 24), window); // its white is transparent
    EXPECT_EQ(px(a, 11, 24), kv::kBlack);
    EXPECT_EQ(px(a, 150, 2), window); // the whole row is filled
    // 200 stands for "no text found" and fails the upper bound below. The x > 11 condition keeps
    // the picture's black corner pixel in column 11 from counting as text.
    int firstText = 200;
    for (int x = 0; x < 200; ++x)
        for (int y = 0; y < 40; ++y)
            if (px(a, x, y) != window && px(a, x, y) != kRed && x > 11)
                firstText = std::min(firstText, x);
    EXPECT_GE(firstText, 17); // text after 12 + 5
    EXPECT_LT(firstText, 30);

    QImage s = render(0, true, false);
    EXPECT_EQ(px(s, 150, 2), ItemBackgroundColor(true));

    QImage n0 = render(1, false, false); // no picture: text at the left edge, focus 5 in
    int left = 200;
    for (int x = 0; x < 200; ++x)
        for (int y = 0; y < 40; ++y)
            if (px(n0, x, y) != window)
                left = std::min(left, x);
    EXPECT_LE(left, 2);
    QImage n = render(1, false, true);
    bool focusAt5 = false;
    for (int y = 0; y < 40; ++y)
        focusAt5 |= px(n, 5, y) == textColor;
    EXPECT_TRUE(focusAt5);

    QImage t = render(2, false, false); // taller than the item: from the top edge
    // Centring would give (40 - 60) / 2 = -10 and end the 30 red rows at row 19; red at row 29
    // proves the top edge is used.
    EXPECT_EQ(px(t, 0, 0), kRed);
    EXPECT_EQ(px(t, 9, 29), kRed);

    QImage none = render(-1, false, true);
    EXPECT_EQ(px(none, 100, 20), kGreen);
}

TEST(BitmapBoxes, SortedBoxesAndListTwin) {
    CBmpComboBox box(nullptr, true);
    for (const char* t : {"shale", "Coal", "sand", "anhydrite"})
        box.AddBitmapItem(t, nullptr);
    QStringList got;
    for (int i = 0; i < box.count(); ++i)
        got << box.itemText(i);
    EXPECT_EQ(got, QStringList({"anhydrite", "Coal", "sand", "shale"}));
    EXPECT_EQ(box.GetItemRecord(1)->m_strText, "Coal");
    // The box sorts without regard to case, but CompareItem does not: 'a' (97) is above 'C' (67),
    // hence 1.
    EXPECT_EQ(box.CompareItem(box.GetItemRecord(0), box.GetItemRecord(1)), 1); // byte-wise
    box.ResetContent();
    EXPECT_EQ(box.count(), 0);

    CBmpListBox list;
    CExtBitmap pic(picture(10, 10));
    EXPECT_EQ(list.AddBitmapItem("b", &pic), 0);
    EXPECT_EQ(list.InsertBitmapItem(0, "a", nullptr), 0);
    // Inserting "a" at 0 moved "b" to index 1, and its record with the picture width moved along.
    EXPECT_EQ(list.GetItemRecord(1)->m_nWidth, 10);
    QImage img = kv::makeImage(100, 40, 96, 96, kGreen);
    kv::DC dc(&img);
    list.DrawItem({&dc, 1, kv::Rect(0, 0, 100, 40), false, false, DrawItemInfo::DrawEntire});
    EXPECT_EQ(px(img, 0, 15), kRed);
}
