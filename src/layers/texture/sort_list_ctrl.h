#pragma once
// A report list whose rows the user puts in a new order by dragging one onto
// another: the dragged row is taken out and put in at the index of the row it
// was dropped on (so a row dragged down lands after that row, one dragged up
// before it), whole, with every column. The owner reads and clears
// m_bOrderChanged.
#include <QPoint>
#include <QTreeWidget>

class CSortListCtrl : public QTreeWidget {
public:
    explicit CSortListCtrl(QWidget* parent = nullptr);

    bool m_bDragging = false;
    int m_nDragIndex = -1;
    int m_nDropIndex = -1;
    QPoint m_ptDragStart;
    bool m_bOrderChanged = false;

    // The drag steps the mouse handlers run (points in viewport coordinates).
    void BeginDrag(int index, QPoint press);
    void DragTo(QPoint point);
    void Drop();

protected:
    void mousePressEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;

private:
    int m_nPressIndex = -1;
    QPoint m_ptPress;
};
