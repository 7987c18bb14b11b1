// The digit editor's lines (enter, insert, delete, shift), saving the samples
// back into the curve row, and the value lists.
#include "curve_fixture.h"

#include "layers/curves/curve_digits.h"
#include "layers/curves/curve_editor_old.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QMenu>
#include <QTest>
#include <QTreeWidget>

#include <gtest/gtest.h>

using namespace kv::curves;
using kvtest::CurveFixture;

namespace {
// Tests the digit editing from the bottom up: first the line list alone, then the two editors and
// the value list that work on a curve's samples. The helpers build samples from bare depths, each
// value a tenth of its depth, and compare lines by their depth text. Edits stay in the editor's
// own lines or copy until a save, which writes the curve row and then brings the caller's samples
// up to date. The tests therefore look at the caller's samples before and after saving, and make
// the database refuse a save to see that the edits survive.
CXYBinary depths(std::initializer_list<double> ds) {
    CXYBinary xy;
    for (double d : ds)
        xy.Append(d, d / 10);
    return xy;
}
// Compares what a user would read, four decimals, so depths that differ only beyond that look
// equal here. Counts and indexes have to tell such lines apart.
std::vector<QString> depthTexts(const CurveDigitLines& l) {
    std::vector<QString> out;
    for (int i = 0; i < l.Count(); ++i)
        out.push_back(l.At(i).depthText);
    return out;
}
std::vector<QString> texts(std::initializer_list<const char*> t) {
    std::vector<QString> out;
    for (const char* s : t)
        out.push_back(QString::fromLatin1(s));
    return out;
}
} // namespace

TEST(CurveDigitLines, EnterInsertDeleteAndShift) {
    CurveDigitLines l;
    l.Load(depths({100, 101, 102, 103, 104}));
    // An existing depth changes its value only; a new one goes in order.
    EXPECT_EQ(l.Enter(QStringLiteral("101"), QStringLiteral("7")), 1);
    EXPECT_EQ(l.Count(), 5);
    EXPECT_EQ(l.At(1).valueText, QStringLiteral("7"));
    // This depth differs from 100 only in the fifth decimal and prints as "100.0000" too, yet it
    // becomes a new line at index 1 and raises the count from 5 to 6.
    EXPECT_EQ(l.Enter(QStringLiteral("100.00001"), QStringLiteral("1")), 1); // depths compare exactly
    EXPECT_EQ(l.Count(), 6);
    // Both indexes count in the list as it stands before the call: 1 is 100.00001 and 4 is 103. If
    // the first removal shifted the second index, 104 would go instead of 103.
    l.Delete({1, 4});
    EXPECT_EQ(depthTexts(l), texts({"100.0000", "101.0000", "102.0000", "104.0000"}));

    // Shift moves the lines from one depth to another, ends included, so that the first lands on
    // newFrom. Moving 101 and 102 to 103.5 adds 2.5 and gives 103.5 and 104.5; 103, which the
    // block passes over, disappears along with 104. A move onto the same depth counts as done and
    // changes nothing. A range without lines, such as 101.2 to 101.8, returns false and leaves the
    // list alone.
    struct Case {
        double from, to, newFrom;
        bool moved;
        std::vector<QString> result;
    } cases[] = {
        {101, 102, 103.5, true, texts({"100.0000", "103.5000", "104.5000"})}, // 104 covered and dropped
        {101, 102, 101, true, texts({"100.0000", "101.0000", "102.0000", "103.0000", "104.0000"})},
        {101.2, 101.8, 110, false, texts({"100.0000", "101.0000", "102.0000", "103.0000", "104.0000"})},
        {103, 104, 100.5, true, texts({"100.0000", "100.5000", "101.5000"})}, // up: 101, 102 dropped
    };
    for (const Case& c : cases) {
        // Shift changes the lines in place, so each case loads its own list.
        CurveDigitLines s;
        s.Load(depths({100, 101, 102, 103, 104}));
        EXPECT_EQ(s.Shift(c.from, c.to, c.newFrom), c.moved) << c.from;
        EXPECT_EQ(depthTexts(s), c.result) << c.from << " -> " << c.newFrom;
    }
}

TEST(CurveDigitLines, OnlyTypedEntriesAreRounded) {
    CXYBinary xy;
    xy.Append(100.123456789, 1.123456789);
    xy.Append(101, 2);
    CurveDigitLines l;
    l.Load(xy);
    // The depth matches the second sample, so its value is replaced and the count stays 2. The
    // typed 3.1234567 is kept to five decimals as 3.12346, while the untouched first sample must
    // keep all its digits.
    l.Enter(QStringLiteral("101"), QStringLiteral("3.1234567"));
    const CXYBinary out = l.ToSamples();
    ASSERT_EQ(out.GetCount(), 2);
    EXPECT_DOUBLE_EQ(out.GetX(0), 100.123456789);
    EXPECT_DOUBLE_EQ(out.GetY(0), 1.123456789);
    EXPECT_DOUBLE_EQ(out.GetY(1), 3.12346);
    // The ignore-null choice is carried by a trailing 2 on the pattern name: added when on,
    // removed when off. An empty pattern counts as PtoP.
    EXPECT_EQ(PatternWithIgnoreNull(QStringLiteral("Box"), true), QStringLiteral("Box2"));
    EXPECT_EQ(PatternWithIgnoreNull(QStringLiteral("PtoP2"), false), QStringLiteral("PtoP"));
    EXPECT_EQ(PatternWithIgnoreNull(QString(), true), QStringLiteral("PtoP2"));
    EXPECT_EQ(PatternWithIgnoreNull(QString(), false), QStringLiteral("PtoP"));
}

TEST(CurveDigitEditor, SaveRoundTripsAndAFailureKeepsCacheAndFlag) {
    CurveFixture f;
    f.addCurveLayer(QStringLiteral("GR"), QStringLiteral("GR"), QStringLiteral("Box"));
    f.addCurve(QStringLiteral("GR"), CurveFixture::samples({{1000, 10}, {1001, 20}, {1002, 30}}));
    f.addScale(QStringLiteral("GR"), 0, 0, 150);
    auto pane = f.makePane(QStringLiteral("T"));
    CCurveView* v = f.curveView(*pane);
    // A reference, not a copy: the dialog gets this address below, so the counts checked later are
    // those of the view's own buffer.
    CXYBinary& cache = v->m_pCurveBuffer->RowAt(0)->m_Samples;

    CCurveEditorExtDlg dlg;
    dlg.m_pDatabase = &f.tdb.db();
    dlg.m_pSamples = &cache;
    dlg.m_strUWI = QStringLiteral("W1");
    dlg.m_strCurveId = QStringLiteral("GR");
    dlg.m_pLayerRow = v->m_pLayer.get();
    // The save also writes the layer's line pattern through this row, so the row needs a
    // connection.
    dlg.m_pLayerRow->setConnection(&f.tdb.db());
    dlg.show();
    dlg.setItemText(CCurveEditorExtDlg::IdDepth, QStringLiteral("1003"));
    dlg.setItemText(CCurveEditorExtDlg::IdValue, QStringLiteral("40"));
    dlg.clickButton(CCurveEditorExtDlg::IdEnter);
    // After Enter the depth field moves on from 1003 to 1004, ready for the next value in samples
    // spaced 1 apart.
    EXPECT_EQ(dlg.itemText(CCurveEditorExtDlg::IdDepth), QStringLiteral("1004.0000"));
    EXPECT_TRUE(dlg.m_bDigitsChanged);
    EXPECT_EQ(cache.GetCount(), 3); // the cache waits for the save
    dlg.setCheck(CCurveEditorExtDlg::IdIgnoreNull, 1);
    dlg.clickButton(CCurveEditorExtDlg::IdSave);
    EXPECT_FALSE(dlg.m_bDigitsChanged);
    EXPECT_EQ(cache.GetCount(), 4);
    const auto stored = f.tdb->selectTexts(QStringLiteral("SELECT ID FROM KV_DIGITAL_CURVE WHERE ID = 'GR'"));
    ASSERT_EQ(stored.size(), 1u);
    CDigitalCurveSet set(&f.tdb.db());
    set.m_filter = QStringLiteral("ID = 'GR'");
    ASSERT_TRUE(set.Open());
    // Each sample takes 16 bytes, so the four samples are stored as 64.
    EXPECT_EQ(set.m_DIGITS.size(), 4 * 16);
    CXYBinary back;
    back.SetBytes(set.m_DIGITS);
    EXPECT_DOUBLE_EQ(back.GetX(3), 1003);
    EXPECT_DOUBLE_EQ(back.GetY(3), 40);
    set.Close();
    // The layer began as "Box"; checking the ignore-null box turned it into "Box2" in the same
    // save.
    EXPECT_EQ(f.tdb->selectTexts(QStringLiteral("SELECT LINE_PATTERN FROM KV_LOG_LAYER WHERE ID = 'GR'"))[0].value(0),
              QStringLiteral("Box2"));

    // The curve row is gone: nothing is stored, the cache and the flag stay.
    f.tdb->execute(QStringLiteral("DELETE FROM KV_DIGITAL_CURVE"));
    dlg.setItemText(CCurveEditorExtDlg::IdDepth, QStringLiteral("1010"));
    dlg.setItemText(CCurveEditorExtDlg::IdValue, QStringLiteral("50"));
    dlg.m_selection.clear();
    dlg.clickButton(CCurveEditorExtDlg::IdEnter);
    // Remembered so that the later check requires a box from this save, not one left from before.
    const size_t before = f.ui->boxes.size();
    dlg.clickButton(CCurveEditorExtDlg::IdSave);
    EXPECT_TRUE(dlg.m_bDigitsChanged);
    // Four, not five: the line entered at 1010 must not reach the view while the database does not
    // hold it, and the flag still marks it as unsaved.
    EXPECT_EQ(cache.GetCount(), 4);
    ASSERT_GT(f.ui->boxes.size(), before);
    EXPECT_EQ(f.ui->boxes.back().caption, QStringLiteral("Database Error"));
}

// Depths are listed with four decimals and values with five, so 1001.5 and 20.25 become
// "1001.5000" and "20.25000".
TEST(CurveValueLists, CurveLines) {
    CurveFixture f;
    f.addCurve(QStringLiteral("GR"), CurveFixture::samples({{1000, 10}, {1001.5, 20.25}}));
    CCurveValuesList list;
    list.m_pDatabase = &f.tdb.db();
    list.m_strFilter = QStringLiteral("UWI = 'W1' AND ID = 'GR'");
    const CXYBinary xy = CurveFixture::samples({{1000, 10}, {1001.5, 20.25}});
    list.m_pSamples = &xy;
    ASSERT_TRUE(list.Requery());
    ASSERT_EQ(list.GetItemCount(), 2);
    EXPECT_EQ(list.GetItem(1), QStringList({"1001.5000", "20.25000"}));
}

TEST(OlderCurveEditor, WorksOnItsOwnCopyUntilSaved) {
    CurveFixture f;
    f.addCurve(QStringLiteral("GR"), CurveFixture::samples({{1000, 10}, {1001, 20}, {1002, 30}}));
    // The same samples as in the stored row, but in a separate object, so it shows whether the
    // editor touches its caller's data.
    CXYBinary source = CurveFixture::samples({{1000, 10}, {1001, 20}, {1002, 30}});
    CCurveEditorDlg dlg;
    dlg.m_pDatabase = &f.tdb.db();
    dlg.m_pSource = &source;
    dlg.m_strUWI = QStringLiteral("W1");
    dlg.m_strCurveId = QStringLiteral("GR");
    dlg.show();
    EXPECT_EQ(dlg.PageLines().size(), 3);
    EXPECT_EQ(CCurveEditorDlg::LineText(1000, 10), QStringLiteral(" 1000.00000          10.00000"));
    EXPECT_TRUE(dlg.EnterSample(1003, 40));
    EXPECT_TRUE(dlg.DeleteSample(1000));
    // No sample lies at 999, so the call returns false and also tells the user.
    EXPECT_FALSE(dlg.DeleteSample(999));
    EXPECT_EQ(f.ui->boxes.back().text, QStringLiteral("Failed to delete digit."));
    EXPECT_EQ(source.GetCount(), 3);
    EXPECT_TRUE(dlg.Save());
    // One sample was added and one deleted, so the count is 3 both before and after the save. Only
    // the depths, now 1001 to 1003, show that the edits arrived.
    EXPECT_EQ(source.GetCount(), 3);
    EXPECT_DOUBLE_EQ(source.GetX(0), 1001);
    EXPECT_DOUBLE_EQ(source.GetX(2), 1003);
    // With the first line already at the top of the page, scrolling back has nowhere to go and is
    // refused with a message.
    dlg.m_nFirst = 0;
    EXPECT_FALSE(dlg.Scroll(-1));
    EXPECT_EQ(f.ui->boxes.back().text, QStringLiteral("No more digits."));
    // Exit, Yes to saving, and the database refuses: said, and the editor
    // stays with the digits; No then leaves.
    EXPECT_TRUE(dlg.EnterSample(1004, 50));
    f.tdb->execute(QStringLiteral("DROP TABLE KV_DIGITAL_CURVE"));
    f.ui->boxes.clear();
    // One answer is enough for two boxes: Yes goes to the question about saving, and the refusal
    // that follows only informs.
    f.ui->answers = {kv::IdYes};
    dlg.clickButton(CCurveEditorDlg::IdExit);
    EXPECT_FALSE(dlg.isEnded());
    ASSERT_EQ(f.ui->boxes.size(), 2u); // the question, then the database's refusal
    f.ui->answers = {kv::IdNo};
    dlg.clickButton(CCurveEditorDlg::IdExit);
    EXPECT_TRUE(dlg.isEnded());
}

// The list's right-click popup (Delete, Select All) and the Delete key, as a
// user reaches them.
TEST(CurveDigitEditor, ListPopupAndDeleteKey) {
    CurveFixture f;
    // Declared before the dialog, which is given its address, so it is destroyed after the dialog.
    CXYBinary samples = depths({1000, 1001, 1002, 1003, 1004});
    CCurveEditorExtDlg dlg;
    dlg.m_pDatabase = &f.tdb.db();
    dlg.m_pSamples = &samples;
    dlg.m_strUWI = QStringLiteral("W1");
    dlg.m_strCurveId = QStringLiteral("GR");
    dlg.show();
    auto* list = qobject_cast<QTreeWidget*>(dlg.item(CCurveEditorExtDlg::IdList));
    ASSERT_NE(list, nullptr);
    // The rectangle is in viewport coordinates, which is why the events below go to the viewport
    // and not to the list itself.
    auto rowPoint = [&](int i) { return list->visualItemRect(list->topLevelItem(i)).center(); };
    auto rightClick = [&](int i) {
        QTest::mouseClick(list->viewport(), Qt::RightButton, {}, rowPoint(i));
        // QTest's right click sends only the mouse events, so the context menu event that opens
        // the popup is sent separately, with the position mapped to the screen as well.
        QContextMenuEvent menu(QContextMenuEvent::Mouse, rowPoint(i), list->viewport()->mapToGlobal(rowPoint(i)));
        QApplication::sendEvent(list->viewport(), &menu);
    };
    auto popupAction = [&](const char* text) -> QAction* {
        // Returns null when there is no popup or no such entry, so the caller can assert on it
        // before triggering the action.
        if (!dlg.m_pListMenu)
            return nullptr;
        for (QAction* a : dlg.m_pListMenu->actions())
            if (a->text() == QLatin1String(text))
                return a;
        return nullptr;
    };
    // A right click on one line: its depth and value into the fields, then the popup.
    rightClick(1);
    EXPECT_EQ(dlg.itemText(CCurveEditorExtDlg::IdDepth), dlg.m_lines.At(1).depthText);
    ASSERT_NE(popupAction("Delete"), nullptr);
    ASSERT_NE(popupAction("Select All"), nullptr);
    // "Delete" removes the selected line.
    popupAction("Delete")->trigger();
    CurveDigitLines expected;
    expected.Load(depths({1000, 1002, 1003, 1004}));
    EXPECT_EQ(depthTexts(dlg.m_lines), depthTexts(expected));
    EXPECT_TRUE(dlg.m_bDigitsChanged);
    // "Select All" selects every line and takes their range.
    rightClick(0);
    popupAction("Select All")->trigger();
    EXPECT_EQ(list->selectedItems().size(), 4);
    EXPECT_EQ(dlg.itemText(CCurveEditorExtDlg::IdFrom), dlg.m_lines.At(0).depthText);
    EXPECT_EQ(dlg.itemText(CCurveEditorExtDlg::IdTo), dlg.m_lines.At(3).depthText);
    // The Delete key in the list deletes the selection.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, rowPoint(2));
    list->setFocus();
    QTest::keyClick(list, Qt::Key_Delete);
    EXPECT_EQ(dlg.m_lines.Count(), 3);
    // With 1003 gone, 1004 moves up from index 3 to index 2.
    EXPECT_EQ(dlg.m_lines.At(2).depthText, expected.At(3).depthText);
}
