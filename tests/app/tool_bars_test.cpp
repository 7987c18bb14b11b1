// The selection bar and the line bar find the combo box under a point from
// the boxes' current rectangles: both operations agree on every point, docked
// or floating; a hover over a selection-bar combo shows its tip after the
// delay with the status line left alone, and a caught press opens the box.
#include "app/tool_bars.h"
#include "support/recording_ui.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QMainWindow>
#include <QWidget>

#include <gtest/gtest.h>

namespace {

QComboBox* combo(QToolBar* bar, int width, const QString& tip) {
    auto* c = new QComboBox(bar);
    c->setFixedWidth(width);
    c->setToolTip(tip);
    c->addItems({QStringLiteral("1"), QStringLiteral("2")});
    bar->addWidget(c);
    return c;
}
void spacer(QToolBar* bar) {
    auto* w = new QWidget(bar);
    w->setFixedWidth(9);
    bar->addWidget(w);
}

struct SelectionBarHost {
    QMainWindow frame;
    CSelectionBar* bar = new CSelectionBar(&frame);
    QComboBox* boxes[6] = {};
    QAction* button = nullptr;
    SelectionBarHost() {
        frame.addToolBar(bar);
        boxes[0] = combo(bar, 180, QStringLiteral("Layer Selection List"));
        spacer(bar);
        button = bar->addAction(QStringLiteral("E"));
        bar->addSeparator();
        for (int i = 0; i < 5; ++i)
            bar->addAction(QStringLiteral("B%1").arg(i));
        spacer(bar);
        const char* tips[5] = {"Current Log View Mode", "Log Scales", "Go to Depth", "Depth Offset of Active Layer",
                               "Screen Accuracy"};
        for (int i = 0; i < 5; ++i) {
            boxes[i + 1] = combo(bar, 60, QLatin1String(tips[i]));
            spacer(bar);
        }
        bar->SetCombos(boxes[0], boxes[1], boxes[2], boxes[3], boxes[4], boxes[5]);
        frame.resize(1200, 200);
        frame.show();
        QApplication::setActiveWindow(&frame);
    }
    QRect rectOf(QComboBox* c) const { return QRect(c->mapTo(bar, QPoint(0, 0)), c->size()); }
};

// Every point of the table gives the same box from both operations.
void checkPoints(CComboToolBar* bar, const std::vector<std::pair<QPoint, QComboBox*>>& points,
                 const std::map<QComboBox*, int>& items) {
    for (const auto& [pt, want] : points) {
        SCOPED_TRACE(QStringLiteral("%1,%2").arg(pt.x()).arg(pt.y()).toStdString());
        EXPECT_EQ(bar->ControlFromPoint(pt), want);
        EXPECT_EQ(bar->ControlItemFromPoint(pt), want ? items.at(want) : -1);
    }
}

std::vector<std::pair<QPoint, QComboBox*>> edgePoints(const QRect& r, QComboBox* box) {
    return {{r.center(), box},
            {r.topLeft(), box},
            {QPoint(r.left(), r.bottom()), box},
            {QPoint(r.left() + r.width(), r.top()), nullptr},  // right edge: outside
            {QPoint(r.left(), r.top() + r.height()), nullptr}, // bottom edge: outside
            {QPoint(r.left() - 1, r.center().y()), nullptr}};
}

} // namespace

TEST(ToolBarCombos, SelectionBarPointsAgreeDockedAndFloating) {
    kvtest::ScopedUi ui;
    SelectionBarHost h;
    const int items[6] = {0, 10, 12, 14, 16, 18};
    std::map<QComboBox*, int> byBox;
    for (int i = 0; i < 6; ++i)
        byBox[h.boxes[i]] = items[i];
    for (int pass = 0; pass < 2; ++pass) {
        SCOPED_TRACE(pass ? "floating" : "docked");
        std::vector<std::pair<QPoint, QComboBox*>> points;
        for (QComboBox* c : h.boxes) {
            auto e = edgePoints(h.rectOf(c), c);
            // A point left of a box may lie on the previous box's right edge or in a gap: outside either way.
            points.insert(points.end(), e.begin(), e.end());
        }
        points.push_back({h.bar->actionGeometry(h.button).center(), nullptr}); // a button
        checkPoints(h.bar, points, byBox);
        EXPECT_EQ(h.bar->HitTest(h.bar->actionGeometry(h.button).center()), 2);
        EXPECT_EQ(h.bar->HitTest(h.rectOf(h.boxes[2]).center()), -1); // a combo box is not a button
        // Floating: a window of its own, laid out top to bottom.
        h.frame.removeToolBar(h.bar);
        h.bar->setParent(nullptr, Qt::Tool);
        h.bar->setOrientation(Qt::Vertical);
        h.bar->show();
        h.bar->adjustSize();
        QApplication::processEvents();
    }
    EXPECT_NE(h.rectOf(h.boxes[1]).top(), h.rectOf(h.boxes[0]).top());
    delete h.bar;
}

TEST(ToolBarCombos, LineBarItemsAndNoTips) {
    kvtest::ScopedUi ui;
    QMainWindow frame;
    auto* bar = new CRTFLineBar(&frame);
    frame.addToolBar(bar);
    for (int i = 0; i < 3; ++i)
        bar->addAction(QStringLiteral("A%1").arg(i));
    bar->addSeparator();
    QComboBox* boxes[3];
    for (int i = 0; i < 3; ++i) {
        boxes[i] = combo(bar, 80, QString());
        spacer(bar);
    }
    bar->SetCombos(boxes[0], boxes[1], boxes[2]);
    frame.resize(900, 100);
    frame.show();
    QApplication::setActiveWindow(&frame);
    std::map<QComboBox*, int> byBox{{boxes[0], 4}, {boxes[1], 6}, {boxes[2], 8}};
    std::vector<std::pair<QPoint, QComboBox*>> points;
    for (QComboBox* c : boxes) {
        auto e = edgePoints(QRect(c->mapTo(bar, QPoint(0, 0)), c->size()), c);
        points.insert(points.end(), e.begin(), e.end());
    }
    checkPoints(bar, points, byBox);
    // A hover over a line-bar box shows no tip.
    const QPoint p = QRect(boxes[1]->mapTo(bar, QPoint(0, 0)), boxes[1]->size()).center();
    bar->OnMouseMove(p, Qt::NoButton);
    bar->OnTimer();
    EXPECT_EQ(bar->tipWindow(), nullptr);
}

TEST(ToolBarCombos, HoverShowsTheComboTipAndLeavesTheStatusLine) {
    kvtest::ScopedUi ui;
    SelectionBarHost h;
    ASSERT_EQ(QApplication::activeWindow(), &h.frame);
    const QPoint p = h.rectOf(h.boxes[2]).center();
    ui->statusTexts.clear();
    h.bar->OnMouseMove(p, Qt::NoButton);
    EXPECT_TRUE(h.bar->timerRunning());
    EXPECT_EQ(h.bar->tipWindow(), nullptr);
    h.bar->OnTimer();
    ASSERT_NE(h.bar->tipWindow(), nullptr);
    EXPECT_EQ(h.bar->shownButton(), 12);
    h.bar->OnMouseMove(p, Qt::NoButton);
    EXPECT_TRUE(ui->statusTexts.empty());
}

TEST(ToolBarCombos, CaughtPressOpensTheCombo) {
    kvtest::ScopedUi ui;
    SelectionBarHost h;
    const QPoint p = h.rectOf(h.boxes[5]).center();
    // Not holding the mouse: the box gets its own press, nothing is handed on.
    EXPECT_FALSE(h.bar->OnLButtonDown(p));
    h.bar->grabMouse();
    EXPECT_TRUE(h.bar->OnLButtonDown(p));
    EXPECT_TRUE(h.boxes[5]->view()->isVisible());
    EXPECT_EQ(QWidget::mouseGrabber(), nullptr);
    h.boxes[5]->hidePopup();
    // Over a button the press goes to the bar's ordinary handling.
    h.bar->grabMouse();
    EXPECT_FALSE(h.bar->OnLButtonDown(h.bar->actionGeometry(h.button).center()));
}
