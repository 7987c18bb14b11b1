/*
 * Checks several form controls: a dialog that remembers its place, combo and list boxes that carry
 * a number with each item, a few framework shells, and the paged well list. Settings go to a
 * profile file in a temporary directory, set up by a fixture that the well list tests extend with
 * a database of five wells. Those tests set a height, pattern or width on the list, call Requery,
 * and then read the visible rows or the stored settings back.
 */
#include "forms/bitmap_list_box.h"
#include "forms/framework_shells.h"
#include "forms/item_data_combo.h"
#include "forms/parent_dialog.h"
#include "forms/well_list_ctrl.h"
#include "platform/profile.h"
#include "support/qt_print.h"
#include "support/recording_ui.h"
#include "support/test_database.h"

#include <QApplication>
#include <QPainter>
#include <QScreen>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Gives each test an empty profile file of its own, so positions and widths kept by one test
// cannot reach the next. TearDown runs before the members are destroyed, so the path is reset
// while the directory still exists.
class ProfileTest : public ::testing::Test {
protected:
    QTemporaryDir dir;
    void SetUp() override { kv::setProfilePath(dir.filePath("KORVELAN32.INI")); }
    void TearDown() override { kv::setProfilePath(QString()); }
};

TEST_F(ProfileTest, ParentDialogOpensAtItsKeptPlace) {
    CParentDialog dlg(kv::DialogTemplate{9000, "Kept", 100, 50, {}});
    EXPECT_EQ(dlg.m_x, 0);
    EXPECT_EQ(dlg.m_y, 0);
    const QSize size = dlg.size();
    dlg.RestorePosition("Kept"); // never stored: 10, 10
    EXPECT_EQ(dlg.QWidget::pos(), QPoint(10, 10));
    const QRect desk = dlg.screen()->geometry();
    struct Case { int x, y; QPoint expected; };
    // A negative coordinate sends both to 10, even where the other is valid. Values too far out
    // are held 300 short of the right and bottom edges: on a 1920 x 1080 screen at the origin,
    // 100000, 100000 becomes 1620, 780.
    const Case cases[] = {
        {120, 80, {120, 80}},
        {-20, 0, {10, 10}},
        {100000, 100000, {desk.left() + desk.width() - 300, desk.top() + desk.height() - 300}},
    };
    for (const Case& c : cases) {
        // The keys are the name given to RestorePosition followed by X or Y.
        kv::profile().writeInt("Dialog positions", "KeptX", c.x);
        kv::profile().writeInt("Dialog positions", "KeptY", c.y);
        dlg.RestorePosition("Kept");
        EXPECT_EQ(dlg.QWidget::pos(), c.expected) << c.x << "," << c.y;
        EXPECT_EQ(QPoint(dlg.m_x, dlg.m_y), c.expected);
        // Restoring moves the dialog without resizing it.
        EXPECT_EQ(dlg.size(), size);
    }
}

// Data need not be unique: two entries share 65280, and a search returns the first.
// GetSelectedData returns the index and hands the data out through its argument, which keeps its
// old value (-7 here) when nothing is selected.
TEST(ItemDataCombo, AddSelectAndReadByData) {
    CItemDataComboBox combo;
    EXPECT_EQ(combo.AddStringWithData("red", 255), 0);
    EXPECT_EQ(combo.AddStringWithData("green", 65280), 1);
    EXPECT_EQ(combo.AddStringWithData("also green", 65280), 2);
    qint64 data = -7;
    combo.setCurrentIndex(-1);
    EXPECT_EQ(combo.GetSelectedData(data), -1);
    EXPECT_EQ(data, -7); // nothing selected: the data stays
    EXPECT_EQ(combo.SelectByData(65280), 1); // the first entry with the data
    EXPECT_EQ(combo.GetSelectedData(data), 1);
    EXPECT_EQ(data, 65280);
    EXPECT_EQ(combo.SelectByData(12345), -1); // the selection is cleared first
    EXPECT_EQ(combo.currentIndex(), -1);

    CMyComboBox plain;
    plain.addItem("x");
    EXPECT_EQ(plain.count(), 1);
}

TEST(FrameworkShells, ViewsDrawNothing) {
    for (auto make : {&CtextView::CreateObject, &CViewTMPLT::CreateObject}) {
        // The factory returns a plain pointer, and the unique_ptr takes over its deletion.
        std::unique_ptr<kv::View> view(make());
        ASSERT_NE(view, nullptr);
        view->resize(40, 30);
        QImage img(40, 30, QImage::Format_RGB32);
        img.fill(QColor(10, 20, 30));
        kv::DC dc(&img);
        view->onDraw(dc);
        EXPECT_EQ(img.pixel(20, 15), QColor(10, 20, 30).rgb());
    }
    EXPECT_NE(dynamic_cast<CtextView*>(std::unique_ptr<kv::View>(CtextView::CreateObject()).get()), nullptr);
    CExtMenu menu;
    menu.addAction("Item");
    EXPECT_EQ(menu.actions().size(), 1);
}

// An item is stored as length, blank, text, blank, key. Reading takes exactly as many characters
// as the length says, so "7 12 ab 3 65535" gives the text "12 ab 3" although it holds blanks and
// digits itself.
TEST(BitmapListBox, ItemStringsReadBackByTheirLength) {
    struct Case { const char* text; quint16 key; const char* stored; };
    const Case cases[] = {
        {"Sandstone", 7, "9 Sandstone 7"},
        {"12 ab 3", 65535, "7 12 ab 3 65535"}, // blanks and digits in the text
        {"", 0, "0  0"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(CBitmapListBox::ItemString(c.text, c.key), c.stored);
        QString text;
        quint16 key = 1;
        ASSERT_TRUE(CBitmapListBox::ParseItem(c.stored, text, key)) << c.stored;
        EXPECT_EQ(text, c.text);
        EXPECT_EQ(key, c.key);
    }
    // Each string breaks one rule: among them a length beyond the text, a missing key, no blank
    // after the third character, a key above 65535 and a negative length. The caller's text must
    // stay as it was.
    for (const char* bad : {"", "x y 1", "20 short 1", "3 abc", "3 abcd1", "3 abc 70000", "-1 a 1"}) {
        QString text = "kept";
        quint16 key = 9;
        EXPECT_FALSE(CBitmapListBox::ParseItem(bad, text, key)) << bad;
        EXPECT_EQ(text, "kept");
    }

    CBitmapListBox box;
    box.AddItem("Limestone", 3);
    box.AddItem("Shale 2", 4);
    QString text;
    quint16 key = 0;
    EXPECT_FALSE(box.GetSelectedItem(text, key));
    box.setCurrentRow(1);
    ASSERT_TRUE(box.GetSelectedItem(text, key));
    EXPECT_EQ(text, "Shale 2");
    EXPECT_EQ(key, 4);
}

TEST(BitmapListBox, PaintsSelectedOnBlueWithThePictureTransparent) {
    QImage pic(6, 6, QImage::Format_RGB32);
    pic.fill(Qt::white);
    pic.setPixel(1, 1, qRgb(255, 0, 0));
    CBitmapListBox box;
    // The picture belongs to key 5 and not to a row; the item added with key 5 picks it up when it
    // is painted.
    box.SetBitmap(5, CExtBitmap(pic));
    box.AddItem("x", 5);
    auto paint = [&](bool selected) {
        QImage img = kv::makeImage(80, CBitmapListBox::kItemHeight, 96, 96, kv::RGB(0, 128, 0));
        kv::DC dc(&img);
        DrawItemInfo info;
        info.dc = &dc;
        info.item = 0;
        info.rect = kv::Rect(0, 0, 80, CBitmapListBox::kItemHeight);
        info.selected = selected;
        box.DrawItem(info);
        return img;
    };
    const QImage sel = paint(true);
    EXPECT_EQ(sel.pixel(40, 7), qRgb(0, 0, 255));      // blue inside
    EXPECT_EQ(sel.pixel(2 + 1, 1), qRgb(255, 0, 0));   // the picture 2 pixels in
    EXPECT_EQ(sel.pixel(2 + 3, 3), qRgb(0, 0, 255));   // its white is transparent
    EXPECT_EQ(sel.pixel(40, 0), qRgb(0, 0, 0));        // the hatched frame's top edge
    // On a white row the picture's white cannot be told from the background, so transparency is
    // judged on the blue row above.
    const QImage plain = paint(false);
    EXPECT_EQ(plain.pixel(40, 7), qRgb(255, 255, 255));
    EXPECT_EQ(plain.pixel(2 + 3, 3), qRgb(255, 255, 255));
    EXPECT_EQ(plain.pixel(2 + 1, 1), qRgb(255, 0, 0));
}

// Adds a database with five wells to the profile fixture, with the list reading from it in UWI
// order.
class WellList : public ProfileTest {
protected:
    kvtest::TestDatabase tdb;
    kvtest::ScopedUi ui;
    void SetUp() override {
        // GoogleTest calls just the most derived SetUp, so without this line the profile path
        // would not be set.
        ProfileTest::SetUp();
        CWellSet set(&tdb.db());
        tdb.createTable(set);
        tdb->execute("INSERT INTO KV_WELL (UWI, WELL_NAME, SPUD_DATE, DRILL_TOTAL_DEPTH) VALUES "
                     "('100A', 'Alpha Creek', '2004-06-05 00:00:00', 2500.5), "
                     "('100B', 'Beta', NULL, NULL), ('200C', 'Gamma alpha', NULL, 1200), "
                     "('300D', 'Delta', NULL, NULL), ('300E', 'Echo', NULL, NULL)");
        list.m_pDatabase = &tdb.db();
        list.m_strSort = "UWI";
    }
    // Texts of one column for the rows on the current page, not for all wells found.
    QStringList column(int c) const {
        QStringList out;
        for (int i = 0; i < list.GetItemCount(); ++i)
            out << list.GetItem(i).value(c);
        return out;
    }
    // Declared after the database, so it is destroyed first and its database pointer stays valid
    // throughout.
    CWellListCtrl list;
};

TEST_F(WellList, PagesFromItsHeightAndShowsTheWellColumns) {
    list.SetListGeometry(100, 13); // (87 x 1000 / 14) / 1000 - 1 = 5 rows
    ASSERT_TRUE(list.Requery());
    EXPECT_EQ(list.m_nPageSize, 5);
    EXPECT_EQ(list.Columns(), QStringList({"Well Name", "UWI", "Spud Date", "Total Depth"}));
    ASSERT_EQ(list.GetItemCount(), 5);
    EXPECT_EQ(list.GetItem(0), QStringList({"Alpha Creek", "100A", "Jun 5, 2004", "2500.5"}));
    EXPECT_EQ(list.GetItem(1), QStringList({"Beta", "100B", "", ""}));
    // (60 - 13) x 1000 / 14 = 3357, which makes 3 whole rows, less 1 = 2.
    list.SetListGeometry(60, 13); // 2 rows a page
    ASSERT_TRUE(list.Requery());
    EXPECT_EQ(column(1), QStringList({"100A", "100B"}));
    list.MovePage(3);
    EXPECT_EQ(column(1), QStringList({"200C", "300D"}));
    // A month or day out of range gives an empty text, the same as a missing date.
    EXPECT_EQ(CWellListCtrl::SpudDateText(kv::DbTimestamp{2004, 13, 1}), "");
    EXPECT_EQ(CWellListCtrl::SpudDateText(kv::DbTimestamp{2004, 12, 32}), "");
}

TEST_F(WellList, SearchPatternOverNameAndUwi) {
    // Room for 26 rows, so all matches stand on one page and column(1) sees each of them.
    list.SetListGeometry(400, 13);
    struct Case { const char* pattern; bool exact; QStringList uwis; };
    // Name and UWI are both searched, and one match is enough: "*A" takes 100A by its UWI and 100B
    // by its name "Beta". Without the exact flag case is ignored.
    const Case cases[] = {
        {"", false, {"100A", "100B", "200C", "300D", "300E"}},
        {"alpha", false, {"100A", "200C"}},        // contained, any case
        {"alpha", true, {"200C"}},                 // contained, exact case
        {"*A", false, {"100A", "100B", "200C", "300D"}}, // ends with (names and UWIs)
        {"300*", false, {"300D", "300E"}},         // starts with
        {"nothing", false, {}},
    };
    for (const Case& c : cases) {
        // The list holds a pointer to the flag, so this copy has to live until Requery has read
        // it.
        bool exact = c.exact;
        list.m_pCaseFlag = &exact;
        list.m_strPattern = c.pattern;
        ASSERT_TRUE(list.Requery());
        EXPECT_EQ(column(1), c.uwis) << c.pattern << " " << c.exact;
    }
}

TEST_F(WellList, ColumnWidthsAreKept) {
    const int avg = QFontMetrics(QApplication::font()).averageCharWidth();
    EXPECT_EQ(list.m_nWidths[0], 40 * avg);
    EXPECT_EQ(list.m_nWidths[3], 15 * avg);
    // Profile columns count from 1 and the array from 0, so "Column2" is m_nWidths[1]. Requery is
    // what loads a stored width.
    kv::profile().writeInt("WellList Setup", "Column2", 77);
    ASSERT_TRUE(list.Requery());
    EXPECT_EQ(list.m_nWidths[1], 77);
    list.m_nWidths[2] = 123;
    list.Close();
    EXPECT_EQ(kv::profile().readInt("WellList Setup", "Column3", -1), 123);
    // Close also writes widths that were left at their default; the fallback of -1 would show a
    // key that was not stored.
    EXPECT_EQ(kv::profile().readInt("WellList Setup", "Column1", -1), 40 * avg);
}

} // namespace
