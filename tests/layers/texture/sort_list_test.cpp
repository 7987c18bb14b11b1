// The reorderable list driven by synthetic mouse events.
#include "layers/texture/sort_list_ctrl.h"

#include <QMouseEvent>
#include <QApplication>

#include <gtest/gtest.h>

namespace {

// The 120-character tail makes the first column's text long, so the later comparison of text(0)
// also shows whether a move kept it in full.
QString longText(int i) { return QStringLiteral("Item %1 ").arg(i) + QString(120, QLatin1Char('x')); }

void fill(CSortListCtrl& list, int n) {
    list.setColumnCount(2);
    for (int i = 1; i <= n; ++i)
        list.addTopLevelItem(new QTreeWidgetItem(QStringList{longText(i), QStringLiteral("second %1").arg(i)}));
}

// Reads each row's original number from the second column: "second 3".mid(7) skips the seven
// characters of "second " and leaves 3. The numbers count from 1, while row indexes count from 0.
std::vector<int> order(CSortListCtrl& list) {
    std::vector<int> out;
    for (int i = 0; i < list.topLevelItemCount(); ++i)
        out.push_back(list.topLevelItem(i)->text(1).mid(7).toInt());
    return out;
}

QPoint centre(CSortListCtrl& list, int index) {
    return list.visualItemRect(list.topLevelItem(index)).center();
}

// The held buttons are the state after the event, as Qt expects: left for a press, none for its
// release. sendEvent delivers before it returns, so the event can live on the stack.
void mouse(CSortListCtrl& list, QEvent::Type type, QPoint p, Qt::MouseButton button, Qt::MouseButtons held) {
    QMouseEvent e(type, p, list.viewport()->mapToGlobal(p), button, held, Qt::NoModifier);
    QApplication::sendEvent(list.viewport(), &e);
}

void drag(CSortListCtrl& list, int from, int to) {
    // Both points are taken before the press, while the rows still stand in their first order.
    const QPoint a = centre(list, from), b = centre(list, to);
    mouse(list, QEvent::MouseButtonPress, a, Qt::LeftButton, Qt::LeftButton);
    // A first step of 20 pixels towards the target passes Qt's default start-drag distance of 10.
    // With from equal to to it goes up, and the next move comes back to the same row.
    mouse(list, QEvent::MouseMove, a + QPoint(0, a.y() < b.y() ? 20 : -20), Qt::NoButton, Qt::LeftButton);
    mouse(list, QEvent::MouseMove, b, Qt::NoButton, Qt::LeftButton);
    mouse(list, QEvent::MouseButtonRelease, b, Qt::LeftButton, Qt::NoButton);
}

} // namespace

TEST(SortList, DroppedItemTakesTheTargetsIndexWhole) {
    struct Case {
        int from, to;
        std::vector<int> order;
        bool changed;
    };
    const Case cases[] = {
        {2, 5, {1, 2, 4, 5, 6, 3, 7}, true}, // downward: after the target
        {5, 1, {1, 6, 2, 3, 4, 5, 7}, true}, // upward: before it
        {3, 3, {1, 2, 3, 4, 5, 6, 7}, false},
    };
    for (const Case& c : cases) {
        CSortListCtrl list;
        list.resize(400, 400);
        fill(list, 7);
        list.show();
        drag(list, c.from, c.to);
        EXPECT_EQ(order(list), c.order) << c.from << " -> " << c.to;
        EXPECT_EQ(list.m_bOrderChanged, c.changed);
        EXPECT_FALSE(list.m_bDragging);
        EXPECT_TRUE(list.selectedItems().isEmpty()); // no highlight left at the drop
        for (int i = 0; i < 7; ++i)
            EXPECT_EQ(list.topLevelItem(i)->text(0), longText(c.order[size_t(i)]));
    }
}

TEST(SortList, ClickWithoutDragChangesNothing) {
    CSortListCtrl list;
    list.resize(400, 400);
    fill(list, 4);
    list.show();
    const QPoint p = centre(list, 1);
    mouse(list, QEvent::MouseButtonPress, p, Qt::LeftButton, Qt::LeftButton);
    mouse(list, QEvent::MouseButtonRelease, p, Qt::LeftButton, Qt::NoButton);
    EXPECT_EQ(order(list), (std::vector<int>{1, 2, 3, 4}));
    EXPECT_FALSE(list.m_bOrderChanged);
}
