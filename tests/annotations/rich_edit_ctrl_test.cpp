// The rich-edit control: font records, formats applied and read back,
// formatting commands, the frame, conversions and rendering.
#include "annotations/rich_edit_ctrl.h"
#include "platform/rtf_document.h"
#include "platform/sql_text.h"
#include "schema/graphics_sets.h"
#include "support/recording_ui.h"
#include "support/test_database.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QImage>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QTextBlock>
#include <QTextCursor>
#include <QWidget>

#include <gtest/gtest.h>

namespace {

// Starts from the built-in format so that the fields not passed here keep its values. Heights are
// twentieths of a point: 200 is 10 points and is written to RTF as \fs20, in half points. Colours
// hold red in the low byte, so 0x0000FF is pure red.
kv::RichCharFormat Format(int height, const char* face, std::uint32_t effects, kv::ColorRef color) {
    kv::RichCharFormat cf = kv::annotations::BuiltInFontFormat(QStringLiteral("RTF Font"));
    cf.height = height;
    cf.faceName = QString::fromLatin1(face);
    cf.effects = effects;
    cf.textColor = color;
    return cf;
}

// Counts by walking the recordset to its end. Both values pass through sqlQuote because a well
// name may hold an apostrophe, as "O'Neil 1" does, which would otherwise end the SQL literal
// early.
int CountRows(CDynaDatabase& db, const QString& uwi, const QString& type) {
    CRichFontSet set(&db);
    set.m_filter = QStringLiteral("UWI = ") + kv::sqlQuote(uwi) + QStringLiteral(" AND TYPE = ") + kv::sqlQuote(type);
    set.Open(CRichFontSet::snapshot);
    int n = 0;
    for (; !set.IsEOF(); set.MoveNext())
        ++n;
    return n;
}

// GoogleTest builds a new fixture for each test, so the font table starts without rows left by
// another test.
class RichEditFonts : public ::testing::Test {
protected:
    void SetUp() override {
        CRichFontSet set(&tdb.db());
        tdb.createTable(set);
    }
    kvtest::TestDatabase tdb;
};

TEST_F(RichEditFonts, RecordsOfTheWellThenTheUnitSystemThenBuiltIn) {
    CExtRichEditCtrl ctrl;
    // The scope holds the database, the well and the metric flag; the flag picks the system row to
    // fall back on when the well has no row of its own.
    ctrl.m_fontScope = {&tdb.db(), QStringLiteral("O'Neil 1"), true};
    const QString key = QStringLiteral("RTF Track Font");
    // Nothing stored: the built-in format.
    EXPECT_FALSE(ctrl.LoadFontRecord(key));
    ctrl.ApplyProfileFont(key, true);
    EXPECT_EQ(ctrl.GetCharFormatSelection().height, 240);
    EXPECT_EQ(ctrl.GetCharFormatSelection().faceName, "Arial");

    // "SYSTEM (M)" serves a metric log without its own row, "SYSTEM (I)" an imperial one.
    CExtRichEditCtrl other;
    // A system row is stored like a well's row, with the system's name in place of the well's.
    other.m_fontScope = {&tdb.db(), QStringLiteral("SYSTEM (M)"), true};
    ASSERT_TRUE(other.SaveFontRecord(Format(300, "Courier New", 0, 0), key, false));
    other.m_fontScope.uwi = QStringLiteral("SYSTEM (I)");
    ASSERT_TRUE(other.SaveFontRecord(Format(320, "Times New Roman", 0, 0), key, false));
    ctrl.ApplyProfileFont(key, true);
    EXPECT_EQ(ctrl.GetCharFormatSelection().faceName, "Courier New");
    // The well still has no row, so changing the flag alone moves the lookup from "SYSTEM (M)" to
    // "SYSTEM (I)".
    ctrl.m_fontScope.metric = false;
    ctrl.ApplyProfileFont(key, true);
    EXPECT_EQ(ctrl.GetCharFormatSelection().faceName, "Times New Roman");

    // The well's own row wins; the flag writes the system row as well.
    const kv::RichCharFormat own = Format(200, "Arial", kv::cfe::Bold | kv::cfe::Italic, 0x0000FF);
    // The scope is imperial by now, so the flag writes to "SYSTEM (I)". That row already exists
    // from the save above and is updated in place, which is why its count stays at 1.
    ASSERT_TRUE(ctrl.SaveFontRecord(own, key, true));
    EXPECT_EQ(CountRows(tdb.db(), QStringLiteral("O'Neil 1"), key), 1);
    EXPECT_EQ(CountRows(tdb.db(), QStringLiteral("SYSTEM (I)"), key), 1);
    ASSERT_TRUE(ctrl.SaveFontRecord(own, key, false)); // an update, not a second row
    EXPECT_EQ(CountRows(tdb.db(), QStringLiteral("O'Neil 1"), key), 1);
    ctrl.ApplyProfileFont(key, true);
    EXPECT_EQ(ctrl.GetCharFormatSelection(), own);
}

TEST(RichEditCtrl, StoredFormatAppliedAndReadBackIsUnchanged) {
    CExtRichEditCtrl ctrl;
    ctrl.setPlainText(QStringLiteral("Sandstone, fine"));
    ctrl.selectAll();
    // The colour reads as blue 0x33, green 0x66 and red 0x99, from high byte to low; a swap of red
    // and blue on the way through Qt's colours would show in the comparison.
    kv::RichCharFormat cf = Format(260, "Courier New", kv::cfe::Underline, 0x00336699);
    cf.lcid = 1033;
    cf.weight = 400;
    ctrl.SetCharFormat(cf);
    EXPECT_EQ(ctrl.GetCharFormatSelection(), cf);
    // Read again from the text itself.
    QTextCursor c = ctrl.textCursor();
    // Dropping the selection and making it anew forces a second reading, so a format merely
    // remembered from SetCharFormat is not enough to pass.
    c.clearSelection();
    c.setPosition(0);
    ctrl.setTextCursor(c);
    ctrl.selectAll();
    const kv::RichCharFormat again = ctrl.GetCharFormatSelection();
    EXPECT_EQ(again.height, 260);
    EXPECT_EQ(again.faceName, "Courier New");
    EXPECT_EQ(again.textColor, 0x00336699u);
    // Just the low four effect bits are compared, so a difference in the higher bits does not fail
    // the second reading.
    EXPECT_EQ(again.effects & 0xF, kv::cfe::Underline);
    EXPECT_EQ(again.lcid, 1033u);
}

TEST(RichEditCtrl, BoldTogglesOnUniformTextAndSetsOnMixedText) {
    CExtRichEditCtrl ctrl;
    ctrl.setPlainText(QStringLiteral("abcdef"));
    QTextCursor c = ctrl.textCursor();
    c.setPosition(0);
    c.setPosition(3, QTextCursor::KeepAnchor);
    // textCursor() returns a copy; the selection of characters 0 to 3 reaches the control only
    // when the cursor is set back.
    ctrl.setTextCursor(c);
    ctrl.OnCommand(32792); // bold on "abc"
    ctrl.selectAll();
    // CommandCheck gives 0 for off, 1 for on and 2 for a selection that holds both.
    EXPECT_EQ(ctrl.CommandCheck(32792), 2); // mixed
    ctrl.OnCommand(32792);                  // mixed: turns bold on
    EXPECT_EQ(ctrl.CommandCheck(32792), 1);
    ctrl.OnCommand(32792); // all bold: turns it off
    EXPECT_EQ(ctrl.CommandCheck(32792), 0);
}

// The context menu pops up and the right click returns at once (a menu run
// in its own loop held whoever sent the click); the command chosen from a
// submenu reaches the control.
TEST(RichEditCtrl, ContextMenuPopsUpAndItsCommandsApply) {
    CExtRichEditCtrl ctrl;
    ctrl.setPlainText(QStringLiteral("abc"));
    ctrl.show();
    // Bold needs a selection to act on, and the check at the end reads the same one.
    ctrl.selectAll();
    QContextMenuEvent menuEvent(QContextMenuEvent::Mouse, QPoint(5, 5), ctrl.mapToGlobal(QPoint(5, 5)));
    QApplication::sendEvent(ctrl.viewport(), &menuEvent);
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    ASSERT_TRUE(menu);
    QMenu* formatting = nullptr;
    for (QAction* a : menu->actions())
        if (a->menu() && a->text() == QLatin1String("Apply Formatting"))
            formatting = a->menu();
    ASSERT_TRUE(formatting);
    for (QAction* a : formatting->actions())
        if (a->text() == QLatin1String("Bold"))
            a->trigger();
    EXPECT_EQ(ctrl.CommandCheck(32792), 1);
    // Triggering an action from code does not close its menu, so the popup is still open here.
    menu->close();
}

TEST(RichEditCtrl, TabsAndBullets) {
    CExtRichEditCtrl ctrl;
    ctrl.setPlainText(QStringLiteral("line"));
    ctrl.ApplyProfileFont(QStringLiteral("RTF Font"), false);
    EXPECT_EQ(ctrl.StartIndent(), 0);
    ctrl.TabRight();
    EXPECT_EQ(ctrl.StartIndent(), 360);
    ctrl.TabRight();
    EXPECT_EQ(ctrl.StartIndent(), 720);
    ctrl.TabLeft();
    EXPECT_EQ(ctrl.StartIndent(), 360);
    // Beyond the last stop TabRight leaves the indent as it is.
    QTextBlockFormat bf;
    // Indents are in twips while Qt's margin is in pixels, at 15 twips to a pixel: 12000 twips
    // become 800 pixels.
    bf.setLeftMargin(12000 / 15.0);
    bf.setTextIndent(0);
    // Unlike a selection, an edit made through the copied cursor changes the document at once, so
    // no setTextCursor is needed.
    ctrl.textCursor().mergeBlockFormat(bf);
    ctrl.TabRight();
    EXPECT_EQ(ctrl.StartIndent(), 12000);

    CExtRichEditCtrl b;
    b.setPlainText(QStringLiteral("item"));
    b.ToggleBullet();
    EXPECT_NE(b.textCursor().currentList(), nullptr);
    EXPECT_TRUE(b.GetRTF().contains("\\pnlvlblt"));
    // A hanging indent: the text stands 360 twips in and the first line is pulled back by the same
    // amount, which puts the bullet at the margin.
    EXPECT_TRUE(b.GetRTF().contains("\\li360\\fi-360"));
    b.ToggleBullet();
    EXPECT_EQ(b.textCursor().currentList(), nullptr);
}

TEST(RichEditCtrl, DeleteAskedFirst) {
    kvtest::ScopedUi ui;
    CAnnoRichEditCtrl ctrl;
    int deletes = 0, lineDeletes = 0;
    ctrl.m_onDelete = [&] { ++deletes; };
    ctrl.m_onDeleteLine = [&] { ++lineDeletes; };
    // The answers are used in order, one for each box: No and Cancel must both leave the
    // annotation alone, and Yes alone runs the callback.
    ui->answers = {kv::IdNo, kv::IdCancel, kv::IdYes};
    ctrl.OnCommand(10401);
    ctrl.OnCommand(10401);
    EXPECT_EQ(deletes, 0);
    ctrl.OnCommand(10401);
    EXPECT_EQ(deletes, 1);
    ASSERT_EQ(ui->boxes.size(), 3u);
    EXPECT_EQ(ui->boxes[0].text, "Are you sure you want to delete this annotation?");
    EXPECT_EQ(ui->boxes[0].caption, "Delete Annotation");
    ctrl.OnCommand(10427);
    EXPECT_EQ(lineDeletes, 1);
}

// The global point is worked out from where the widget stands at the time of the call, so the same
// local point maps elsewhere once a drag has moved the widget. A release reports no button as
// still held, as Qt does.
void Mouse(QWidget* w, QEvent::Type type, QPoint local, Qt::MouseButton button = Qt::LeftButton) {
    QMouseEvent e(type, QPointF(local), QPointF(w->mapToGlobal(local)), button,
                  type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::MouseButtons(button), Qt::NoModifier);
    QApplication::sendEvent(w, &e);
}

TEST(RichEditCtrl, FrameMovesAndHandlesSizeDownTo30) {
    QWidget pane;
    pane.resize(600, 600);
    CAnnoRichEditCtrl ctrl;
    int moved = 0;
    ctrl.m_onMoved = [&] { ++moved; };
    ASSERT_TRUE(ctrl.Create(QRect(100, 100, 200, 100), &pane));
    const int w = ctrl.GetFrameWidth();
    // Points are in the control's own coordinates; at 200 by 100 the last pixel is (199, 99).
    EXPECT_EQ(ctrl.HitTestFrame(QPoint(50, 1)), CExtRichEditCtrl::FramePart::Caption);
    EXPECT_EQ(ctrl.HitTestFrame(QPoint(1, 1)), CExtRichEditCtrl::FramePart::TopLeft);
    EXPECT_EQ(ctrl.HitTestFrame(QPoint(199, 99)), CExtRichEditCtrl::FramePart::BottomRight);
    EXPECT_EQ(ctrl.HitTestFrame(QPoint(50, 50)), CExtRichEditCtrl::FramePart::None);
    // Dragging the frame between handles moves the control.
    Mouse(&ctrl, QEvent::MouseButtonPress, QPoint(50, 1));
    Mouse(&ctrl, QEvent::MouseMove, QPoint(60, 21));
    Mouse(&ctrl, QEvent::MouseButtonRelease, QPoint(60, 21));
    // The pointer went from (50, 1) to (60, 21), so the control shifts by 10 and 20 with its size
    // unchanged.
    EXPECT_EQ(ctrl.geometry(), QRect(110, 120, 200, 100));
    // One call for the whole drag of press, move and release.
    EXPECT_EQ(moved, 1);
    // The bottom-right handle sizes it, never below 30 by 30.
    Mouse(&ctrl, QEvent::MouseButtonPress, QPoint(199, 99));
    // Far past the opposite corner, where the size would turn negative; the top-left corner must
    // stay put while the size stops at 30.
    Mouse(&ctrl, QEvent::MouseMove, QPoint(-500, -500));
    Mouse(&ctrl, QEvent::MouseButtonRelease, QPoint(-500, -500));
    EXPECT_EQ(ctrl.geometry(), QRect(110, 120, 30, 30));
    EXPECT_EQ(ctrl.GetInnerRectInParent(), QRect(110 + w, 120 + w, 30 - 2 * w, 30 - 2 * w));
    ctrl.MoveVertically(400);
    // MoveVertically places the bottom edge, not the top: the control is 30 high, so its top lands
    // at 370. QRect::bottom() is the last row inside, hence the 1 added. MoveHorizontally places
    // the left edge.
    EXPECT_EQ(ctrl.geometry().bottom() + 1, 400);
    ctrl.MoveHorizontally(5);
    EXPECT_EQ(ctrl.x(), 5);
}

TEST(RichEditCtrl, ConversionsNeedNoWindow) {
    kv::RichCharFormat cf = Format(200, "Arial", kv::cfe::Bold, 0x0000FF);
    const QString rtf = kv::annotations::PlainToRtf(QStringLiteral("one\r\ntwo"), cf);
    EXPECT_TRUE(rtf.startsWith("{\\rtf1"));
    EXPECT_TRUE(rtf.contains("\\fs20\\b\\cf1"));
    EXPECT_EQ(kv::annotations::RtfToPlain(rtf), "one\r\ntwo");
    kv::RichCharFormat red;
    // With only the colour in the mask, the other fields of this format are ignored, and the bold
    // of the original text survives.
    red.mask = kv::cfm::Color;
    red.textColor = 0x000000FF;
    const QString recoloured = kv::annotations::ApplyFormatToRtf(rtf, red);
    EXPECT_TRUE(recoloured.contains("\\red255\\green0\\blue0"));
    EXPECT_TRUE(recoloured.contains("\\b"));
}

TEST(RichEditCtrl, PastePrefersRtf) {
    CExtRichEditCtrl ctrl;
    QMimeData rich;
    rich.setData("text/rtf", "{\\rtf1{\\fonttbl{\\f0 Arial;}}\\f0\\b bold}");
    rich.setText("plain");
    ctrl.PasteFrom(&rich);
    EXPECT_EQ(ctrl.GetPlainText(), "bold");
    QMimeData plain;
    plain.setText("more");
    ctrl.PasteFrom(&plain);
    // The second paste goes in at the cursor, which the first left behind its text.
    EXPECT_EQ(ctrl.GetPlainText(), "boldmore");
}

// Renders a line of text at 96 and at 600 per inch: both wrap alike.
TEST(RichEditRender, WrapsAlikeAtEveryResolution) {
    const QString rtf = kv::annotations::PlainToRtf(
        QStringLiteral("Sandstone, fine grained, well sorted, calcareous cement, good porosity"),
        Format(200, "Arial", 0, 0));
    auto rowsWithInk = [&](int dpi) {
        // The same area of 1.5 by 1 inch in device pixels: 144 by 96 at 96 per inch, 900 by 600 at
        // 600.
        const QSize size(int(1.5 * dpi), int(1.0 * dpi));
        QImage img(size, QImage::Format_RGB32);
        img.fill(Qt::white);
        QPainter p(&img);
        kv::annotations::RenderRtf(p, rtf, QRect(QPoint(0, 0), size), dpi, dpi);
        // Painting must be finished before the pixels are read below.
        p.end();
        // Text lines: bands of rows with dark pixels, counted per inch-scaled band.
        int lines = 0;
        bool inLine = false;
        for (int y = 0; y < img.height(); ++y) {
            bool ink = false;
            for (int x = 0; x < img.width() && !ink; ++x)
                ink = qGray(img.pixel(x, y)) < 128;
            // A line is counted where ink follows a blank row, so rows within one band count once.
            if (ink && !inLine)
                ++lines;
            inLine = ink;
        }
        return lines;
    };
    const int screen = rowsWithInk(96);
    // At least two lines prove that the text was drawn and did wrap; without this, two blank
    // images would also compare equal.
    EXPECT_GE(screen, 2);
    EXPECT_EQ(rowsWithInk(600), screen);
}

} // namespace
