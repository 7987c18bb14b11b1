/*
 * Lets the user reorder tree rows with the mouse. A left press only notes the row and point; once
 * the mouse has moved the platform's drag distance, the move handler starts a drag, and DragTo
 * then keeps the target row up to date. Releasing the button runs DragTo once more and then Drop,
 * which moves the item and raises m_bOrderChanged.
 */
#include "layers/texture/sort_list_ctrl.h"

#include <QApplication>
#include <QHeaderView>
#include <QMouseEvent>
#include <QScrollBar>

CSortListCtrl::CSortListCtrl(QWidget* parent) : QTreeWidget(parent) {
    setRootIsDecorated(false);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setDragDropMode(QAbstractItemView::NoDragDrop); // the control runs its own drag
}

void CSortListCtrl::BeginDrag(int index, QPoint press) {
    if (index < 0 || index >= topLevelItemCount())
        return;
    m_bDragging = true;
    m_nDragIndex = m_nDropIndex = index;
    m_ptDragStart = press;
}

// The list scrolls one step per mouse move past an edge, as no timer runs. Where no row is hit,
// the last target stays.
void CSortListCtrl::DragTo(QPoint point) {
    if (!m_bDragging)
        return;
    // Only the depth along the list follows the mouse; past an edge the list scrolls a line.
    const QRect area = viewport()->rect();
    if (point.y() < area.top())
        verticalScrollBar()->triggerAction(QAbstractSlider::SliderSingleStepSub);
    else if (point.y() > area.bottom())
        verticalScrollBar()->triggerAction(QAbstractSlider::SliderSingleStepAdd);
    // The press point's x is used, so moving sideways off the list keeps the target.
    QTreeWidgetItem* item = itemAt(QPoint(m_ptDragStart.x(), point.y()));
    if (!item)
        return;
    m_nDropIndex = indexOfTopLevelItem(item);
    setCurrentItem(item); // the drop highlight
}

void CSortListCtrl::Drop() {
    if (!m_bDragging)
        return;
    m_bDragging = false;
    clearSelection(); // no drop highlight is left behind
    if (m_nDropIndex == m_nDragIndex || m_nDragIndex < 0 || m_nDragIndex >= topLevelItemCount() ||
        m_nDropIndex < 0)
        return;
    QTreeWidgetItem* item = takeTopLevelItem(m_nDragIndex);
    if (!item)
        return;
    // The index counts rows after the removal: in A B C D, dragging 0 onto 2 gives B C A D, and 3
    // onto 1 gives A D B C.
    insertTopLevelItem(std::min(m_nDropIndex, topLevelItemCount()), item);
    m_bOrderChanged = true;
}

void CSortListCtrl::mousePressEvent(QMouseEvent* e) {
    QTreeWidget::mousePressEvent(e);
    const QPoint p = e->position().toPoint();
    QTreeWidgetItem* item = e->button() == Qt::LeftButton ? itemAt(p) : nullptr;
    m_nPressIndex = item ? indexOfTopLevelItem(item) : -1;
    m_ptPress = p;
}

void CSortListCtrl::mouseMoveEvent(QMouseEvent* e) {
    const QPoint p = e->position().toPoint();
    if (!m_bDragging && m_nPressIndex >= 0 && (e->buttons() & Qt::LeftButton) &&
        (p - m_ptPress).manhattanLength() >= QApplication::startDragDistance())
        BeginDrag(m_nPressIndex, m_ptPress);
    if (m_bDragging) {
        // The base handler is bypassed during a drag, since it could change the selection itself.
        DragTo(p);
        return;
    }
    QTreeWidget::mouseMoveEvent(e);
}

void CSortListCtrl::mouseReleaseEvent(QMouseEvent* e) {
    m_nPressIndex = -1;
    if (m_bDragging && (e->button() == Qt::LeftButton || e->button() == Qt::RightButton)) {
        DragTo(e->position().toPoint());
        Drop();
        return;
    }
    QTreeWidget::mouseReleaseEvent(e);
}
