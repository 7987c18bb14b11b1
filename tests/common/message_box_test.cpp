/*
 * Covers message boxes, the string table, stored dialog positions and small widget helpers without
 * a user in front of the screen. A scoped recorder stands in for the user interface: it hands out
 * prepared answers and keeps the boxes and status texts it receives, which the tests then compare.
 * The string lookup, the main window and the profile path outlive a single call, so the tests that
 * set them also reset them. Geometry is compared through frame rectangles, since these include
 * whatever border the platform adds.
 */
#include "common/message_box.h"
#include "common/window_helpers.h"
#include "platform/dialogunits.h"
#include "platform/interaction.h"
#include "platform/profile.h"
#include "print_qstring.h"
#include "support/recording_ui.h"

#include <QComboBox>
#include <QDialog>
#include <QListWidget>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

using namespace kv::mb;

// The answers are used up in order, No for the first box and Cancel for the second. The task modal
// flag is added when it is missing and does no harm when the caller has already given it.
TEST(MessageBox, EveryBoxIsTaskModal) {
    kvtest::ScopedUi ui;
    ui->answers = {kv::IdNo, kv::IdCancel};
    EXPECT_EQ(TaskModalMessageBox(nullptr, "Delete?", "Korvelan", YesNo | IconQuestion), kv::IdNo);
    EXPECT_EQ(TaskModalMessageBox(nullptr, "Go on?", "", OkCancel | TaskModal), kv::IdCancel);
    ASSERT_EQ(ui->boxes.size(), 2u);
    EXPECT_EQ(ui->boxes[0].style, YesNo | IconQuestion | TaskModal);
    EXPECT_EQ(ui->boxes[0].caption, "Korvelan");
    EXPECT_EQ(ui->boxes[1].style, OkCancel | TaskModal);
}

// A message that only has an OK button needs no decision, so it goes to the status bar and the
// call returns 0, even with a warning icon. An error icon still forces a box.
TEST(MessageBox, ApplicationRuleSendsPlainOkMessagesToTheStatusBar) {
    kvtest::ScopedUi ui;
    kv::setApplicationCaption("Korvelan");
    EXPECT_EQ(AppMessageBox("Saved.", Ok, 0), 0);
    EXPECT_EQ(AppMessageBox("Look out.", Ok | IconWarning, 0), 0);
    EXPECT_EQ(ui->statusTexts, (std::vector<QString>{"Saved.", "Look out."}));
    EXPECT_TRUE(ui->boxes.empty());

    // Styles without an icon get one that fits their buttons, such as a question mark for Yes and
    // No. An icon given by the caller is kept, and RetryCancel gets none.
    struct Case { unsigned style; unsigned shown; };
    const Case cases[] = {
        {Ok | IconError, Ok | IconError},
        {OkCancel, OkCancel | IconWarning},
        {YesNo, YesNo | IconQuestion},
        {YesNoCancel, YesNoCancel | IconQuestion},
        {YesNo | IconInformation, YesNo | IconInformation},
        {RetryCancel, RetryCancel},
    };
    for (const Case& c : cases)
        AppMessageBox("Text", c.style, 0);
    // The two messages above must not have opened a box, or box i would no longer belong to case
    // i. The count has to be right before the boxes are indexed.
    ASSERT_EQ(ui->boxes.size(), std::size(cases));
    for (size_t i = 0; i < std::size(cases); ++i) {
        EXPECT_EQ(ui->boxes[i].style, cases[i].shown | TaskModal) << i;
        EXPECT_EQ(ui->boxes[i].caption, "Korvelan");
    }
}

// Without a lookup function every text tried is empty, so the first check relies on none being
// installed. The lookup is removed again for the same reason. Comparison with an array respects
// letter case.
TEST(MessageBox, StringTableLookup) {
    EXPECT_EQ(LoadResString(2002), "");
    SetStringTableLookup([](unsigned id) {
        return id == 2002 ? QStringLiteral("Mandatory field cannot be empty.") : QString();
    });
    EXPECT_EQ(LoadResString(2002), "Mandatory field cannot be empty.");
    EXPECT_TRUE(IsResStringInArray({"a", "Mandatory field cannot be empty."}, 2002));
    EXPECT_FALSE(IsResStringInArray({"a"}, 2002));
    SetStringTableLookup(nullptr);
    EXPECT_TRUE(IsInStringArray({"Sand", "Shale"}, "Shale"));
    EXPECT_FALSE(IsInStringArray({"Sand", "Shale"}, "shale"));
}

// Gives each test its own empty profile in a temporary directory. The main window is a local of
// the test body and is already destroyed when TearDown runs, so the pointer has to be cleared
// there.
class DialogPositionTest : public ::testing::Test {
protected:
    QTemporaryDir dir;
    void SetUp() override { kv::setProfilePath(dir.filePath("KORVELAN32.INI")); }
    void TearDown() override {
        SetMainWindow(nullptr);
        kv::setProfilePath(QString());
    }
};

// Each coordinate falls back to 10 on its own when it is missing, zero, negative or not a number:
// with x at 250 and y at "abc" the result is (250, 10).
TEST_F(DialogPositionTest, MissingOrNonPositivePositionsGiveTen) {
    EXPECT_EQ(StoredDialogPosition(10349), QPoint(10, 10));
    kv::profile().writeInt("Dialog positions", "10349x", -20);
    kv::profile().writeInt("Dialog positions", "10349y", 0);
    EXPECT_EQ(StoredDialogPosition(10349), QPoint(10, 10));
    kv::profile().writeInt("Dialog positions", "10349x", 250);
    kv::profile().writeString("DIALOG POSITIONS", "10349Y", "abc");
    EXPECT_EQ(StoredDialogPosition(10349), QPoint(250, 10));
    kv::profile().writeInt("Dialog positions", "10349y", 75);
    QDialog dialog;
    dialog.resize(200, 100); // fits on the screen there, which the place is kept on
    RestoreDialogPosition(&dialog, 10349);
    EXPECT_EQ(dialog.pos(), QPoint(250, 75));
}

TEST_F(DialogPositionTest, SaveKeepsTheDialogWithinTheMainWindow) {
    QDialog dialog;
    // The right edge is at 1200 + 200 = 1400, beyond the 1280 of the main window. Without borders
    // x is therefore stored as 1280 - 200 = 1080, while y fits and is kept.
    dialog.setGeometry(1200, 40, 200, 100);
    SaveDialogPosition(&dialog, 10400); // no main window: nothing stored
    EXPECT_EQ(kv::profile().readInt("Dialog positions", "10400x", -1), -1);

    QMainWindow main;
    main.setGeometry(0, 0, 1280, 1024);
    SetMainWindow(&main);
    SaveDialogPosition(&dialog, 10400);
    const int mainWidth = main.frameGeometry().width();
    EXPECT_EQ(kv::profile().readInt("Dialog positions", "10400x", -1),
              mainWidth - dialog.frameGeometry().width());
    EXPECT_EQ(kv::profile().readInt("Dialog positions", "10400y", -1), dialog.frameGeometry().top());

    // Now only y is too large. Without borders it is stored as 1024 - 100 = 924, and x stays 30.
    dialog.move(30, 2000);
    SaveDialogPosition(&dialog, 10400);
    const QRect m = main.frameGeometry();
    EXPECT_EQ(kv::profile().readInt("Dialog positions", "10400x", -1), 30);
    EXPECT_EQ(kv::profile().readInt("Dialog positions", "10400y", -1),
              m.top() + m.height() - dialog.frameGeometry().height());
}

// Clamping keeps a point at least 300 pixels from the right and bottom edges: without borders
// (5000, 5000) becomes (980, 600). A point inside is unchanged, and so is any point when there is
// no window.
TEST(WindowHelpers, ClampAndText) {
    QMainWindow window;
    window.setGeometry(0, 0, 1280, 900);
    const QRect r = window.frameGeometry();
    int x = 5000, y = 5000;
    ClampToWindowRect(&window, x, y);
    // Left plus width is used because QRect::right() is one pixel less.
    EXPECT_EQ(x, r.left() + r.width() - 300);
    EXPECT_EQ(y, r.top() + r.height() - 300);
    x = 100, y = 100;
    ClampToWindow(&window, &x, &y);
    EXPECT_EQ(x, 100);
    EXPECT_EQ(y, 100);
    ClampToWindowRect(nullptr, x, y);
    EXPECT_EQ(x, 100);

    QLineEdit edit;
    SetWindowDouble(&edit, 2.5);
    EXPECT_EQ(edit.text(), "2.500000");
    SetWindowDouble(&edit, 2.5, "%.2lf m");
    EXPECT_EQ(edit.text(), "2.50 m");
    SetWindowDouble(&edit, 3.25, "%s"); // not a number format: the default
    EXPECT_EQ(edit.text(), "3.250000");
    // Written in full, 1e40 has 41 digits, a point and six decimals, 48 characters in all; the
    // text is cut to 31.
    SetWindowDouble(&edit, 1e40);
    EXPECT_EQ(edit.text().size(), 31);
    QLabel label;
    SetWidgetText(&label, "Depth");
    EXPECT_EQ(GetWidgetText(&label), "Depth");
}

} // namespace

namespace {

// Offsets are given in dialog units, which depend on a font. For a dialog that is its own font,
// and the parent's frame corner is added, because a top-level window is positioned on the screen.
// A child control uses the parent's font and no corner, as its position is already relative to the
// parent.
TEST(WindowHelpers, PositionInParentInDialogUnits) {
    QDialog parent;
    parent.setGeometry(100, 80, 600, 400);
    QDialog dialog(&parent);
    dialog.resize(200, 120);
    const kv::DialogBaseUnits units = kv::dialogBaseUnits(dialog.font());
    PositionInParent(&dialog, 8, 16);
    EXPECT_EQ(dialog.pos(), parent.frameGeometry().topLeft() +
                                QPoint(kv::dluToPixelsX(8, units), kv::dluToPixelsY(16, units)));
    EXPECT_EQ(dialog.size(), QSize(200, 120));

    // A child control is placed within its parent.
    QLabel label(&parent);
    PositionInParent(&label, 4, 8);
    const kv::DialogBaseUnits parentUnits = kv::dialogBaseUnits(parent.font());
    EXPECT_EQ(label.pos(), QPoint(kv::dluToPixelsX(4, parentUnits), kv::dluToPixelsY(8, parentUnits)));

    // Without a parent nothing moves.
    QDialog alone;
    alone.move(33, 44);
    // Read back instead of assuming (33, 44), so the check holds wherever the move put the window.
    const QPoint before = alone.pos();
    PositionInParent(&alone, 50, 50);
    EXPECT_EQ(alone.pos(), before);
    // There is nothing to compare here; the call only has to return.
    PositionInParent(nullptr, 1, 1);
}

// Only data held as a string is replaced, by the number 0. Numbers stay as they are, and an item
// without data does not gain any. Null widgets are accepted.
TEST(WindowHelpers, ClearStringItemData) {
    QComboBox combo;
    combo.addItem("text", QString("kept in a string"));
    combo.addItem("number", 42);
    combo.addItem("none");
    ClearComboStringData(&combo);
    EXPECT_EQ(combo.itemData(0), QVariant(0));
    EXPECT_EQ(combo.itemData(1), QVariant(42));
    EXPECT_FALSE(combo.itemData(2).isValid());
    EXPECT_EQ(combo.count(), 3);

    QListWidget list;
    list.addItem("a");
    list.item(0)->setData(Qt::UserRole, QString("s"));
    list.addItem("b");
    list.item(1)->setData(Qt::UserRole, 7);
    ClearListStringData(&list);
    EXPECT_EQ(list.item(0)->data(Qt::UserRole), QVariant(0));
    EXPECT_EQ(list.item(1)->data(Qt::UserRole), QVariant(7));
    ClearComboStringData(nullptr);
    ClearListStringData(nullptr);
}

} // namespace
