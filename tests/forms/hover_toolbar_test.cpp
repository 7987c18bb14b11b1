/*
 * Steps a toolbar through its hover tips without real waiting: the test hands mouse positions to
 * the move handler and calls the timer handler itself. A move onto a button starts the timer, the
 * timer call shows the tip, and a press or leaving the bar takes it down. Status prompts are
 * caught by the recording UI. The steps share one bar, so their order matters.
 */
#include "common/message_box.h"
#include "forms/hover_toolbar.h"
#include "support/recording_ui.h"

#include <QAction>
#include <QApplication>
#include <QMainWindow>
#include <gtest/gtest.h>

namespace {

QString tipTexts(unsigned id) {
    switch (id) {
    case 901:
        return "Show Text";
    case 902:
        return "Show Line";
    case 57345:
        return "For Help, press F1";
    case 5001:
        // The part before the line break is the status prompt, as the check on "Shows the text"
        // below confirms.
        return "Shows the text\nText";
    default:
        return {};
    }
}

} // namespace

TEST(HoverToolBar, TipsAfterTheDelaysAndPromptsWhileOn) {
    kvtest::ScopedUi ui;
    SetStringTableLookup(&tipTexts);
    QMainWindow frame;
    auto* bar = new CToolTips(&frame);
    frame.addToolBar(bar);
    QAction* a = bar->addAction("A");
    a->setData(5001);
    bar->addSeparator();
    QAction* b = bar->addAction("B");
    QAction* c = bar->addAction("C");
    // One ID per position, separators included, so B has index 2. The last 0 gives C no tip
    // string.
    const unsigned ids[] = {901, 0, 902, 0};
    bar->SetTipIDs(ids, 4);
    frame.show();
    // Tips need their window to be active, as the last step shows from the other side.
    QApplication::setActiveWindow(&frame);
    ASSERT_EQ(QApplication::activeWindow(), &frame);
    const QPoint pa = bar->actionGeometry(a).center(), pb = bar->actionGeometry(b).center(),
                 pc = bar->actionGeometry(c).center();
    EXPECT_EQ(bar->HitTest(pa), 0);
    EXPECT_EQ(bar->HitTest(pb), 2);

    bar->OnMouseMove(pa, Qt::NoButton);
    EXPECT_TRUE(bar->timerRunning());
    EXPECT_EQ(bar->currentDelay(), 800);
    EXPECT_EQ(bar->tipWindow(), nullptr);
    bar->OnTimer(); // rested long enough
    ASSERT_NE(bar->tipWindow(), nullptr);
    EXPECT_EQ(bar->shownButton(), 0);
    // With a tip up, moving to a neighbour waits only 150 instead of 800.
    EXPECT_EQ(bar->currentDelay(), 150);

    ui->statusTexts.clear();
    bar->OnMouseMove(pb, Qt::NoButton); // the next button: after the short delay
    EXPECT_EQ(bar->tipWindow(), nullptr);
    EXPECT_TRUE(bar->timerRunning());
    bar->OnTimer();
    EXPECT_EQ(bar->shownButton(), 2);
    bar->OnMouseMove(pb, Qt::NoButton);
    ASSERT_FALSE(ui->statusTexts.empty());

    bar->OnMouseMove(pa, Qt::NoButton);
    bar->OnTimer();
    bar->OnMouseMove(pa, Qt::NoButton);
    EXPECT_EQ(ui->statusTexts.back(), "Shows the text"); // the command's prompt

    bar->OnMouseMove(pc, Qt::NoButton); // a button without a tip string: an empty tip
    bar->OnTimer();
    ASSERT_NE(bar->tipWindow(), nullptr);
    EXPECT_EQ(bar->shownButton(), 3);

    bar->OnLButtonDown(); // pressing hides the tip and stops the timer
    EXPECT_EQ(bar->tipWindow(), nullptr);
    EXPECT_FALSE(bar->tipsOn());
    EXPECT_FALSE(bar->timerRunning());
    EXPECT_EQ(bar->currentDelay(), 800);

    bar->OnMouseMove(pa, Qt::NoButton);
    bar->OnTimer();
    // Leaving brings back the idle prompt and the long delay.
    bar->OnMouseMove(QPoint(-5, -5), Qt::NoButton); // leaving the bar
    EXPECT_EQ(bar->tipWindow(), nullptr);
    EXPECT_EQ(ui->statusTexts.back(), "For Help, press F1");
    EXPECT_EQ(bar->currentDelay(), 800);

    QWidget other; // another window active: nothing shows
    other.show();
    QApplication::setActiveWindow(&other);
    bar->OnMouseMove(pa, Qt::NoButton);
    EXPECT_FALSE(bar->timerRunning());
    // The lookup outlives this test, so it is cleared for the next ones.
    SetStringTableLookup(nullptr);
}
