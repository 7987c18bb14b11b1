/*
 * Lays out a log's panes along one track axis. CreateStatic must run first because it sizes the
 * row, column and pane tables; CreateView then fills the cells, and RecalcLayout turns ideal sizes
 * into current ones and hands them to the base splitter. SetInfo changes only ideal and minimum,
 * so a new size takes effect at the next RecalcLayout.
 */
#include "app/track_splitter.h"

#include "app/depth_window.h"

CExtSplitterWnd::CExtSplitterWnd(bool verticalLog, QWidget* parent)
    : kv::PaneSplitter(verticalLog ? Qt::Horizontal : Qt::Vertical, parent), m_bVertical(verticalLog) {}

bool CExtSplitterWnd::CreateStatic(int rows, int columns) {
    // A vertical log needs exactly one row and a horizontal one exactly one column: 1 x 5 passes
    // only for vertical, 5 x 1 only for horizontal.
    if (rows < 1 || columns < 1 || (m_bVertical ? rows != 1 : columns != 1))
        return false;
    m_nRows = rows;
    m_nCols = columns;
    // A tenth of an inch on the screen, measured like the track widths.
    const int tenth = CalibratedPixels(LogicalInches(nullptr), 'X', 0.1);
    m_rows.assign(rows, Info{tenth, tenth, -1});
    m_cols.assign(columns, Info{tenth, tenth, -1});
    m_panes.assign(IsVertical() ? columns : rows, nullptr);
    return true;
}

bool CExtSplitterWnd::CreateView(int row, int column, kv::View* view, int cx, int cy) {
    if (!view || row < 0 || row >= m_nRows || column < 0 || column >= m_nCols)
        return false;
    m_cols[column].ideal = cx;
    m_rows[row].ideal = cy;
    const int index = CellIndex(row, column);
    // A cell takes one view only; a second call for it returns false and keeps the first pane.
    if (m_panes[index])
        return false;
    m_panes[index] = view;
    view->setObjectName(QString::number(PaneId(row, column)));
    // Panes are added in cell order by the frame; keep the splitter's order.
    const int along = IsVertical() ? cx : cy;
    addPane(view, along);
    view->show();
    return true;
}

QWidget* CExtSplitterWnd::GetPane(int row, int column) const {
    if (row < 0 || row >= m_nRows || column < 0 || column >= m_nCols)
        return nullptr;
    return m_panes[CellIndex(row, column)];
}

void CExtSplitterWnd::GetInfo(const std::vector<Info>& infos, int index, int& current, int& minimum) {
    current = minimum = 0;
    if (index < 0 || index >= static_cast<int>(infos.size()))
        return;
    current = infos[index].current;
    minimum = infos[index].minimum;
}

void CExtSplitterWnd::SetInfo(std::vector<Info>& infos, int index, int ideal, int minimum) {
    if (index < 0 || index >= static_cast<int>(infos.size()))
        return;
    infos[index].ideal = ideal;
    infos[index].minimum = minimum;
}

int CExtSplitterWnd::GetGapSize(char) const {
    return gap();
}

int CExtSplitterWnd::IndexOfPane(const QWidget* pane) const {
    const int count = IsVertical() ? m_nCols : m_nRows;
    // A null pane skips the loop; otherwise it would match the first empty cell, whose entry is
    // null too.
    for (int i = 0; pane && i < count; ++i)
        if (GetPane(IsVertical() ? 0 : i, IsVertical() ? i : 0) == pane)
            return i;
    return -1;
}

void CExtSplitterWnd::RecalcLayout() {
    if (m_nRows == 0)
        return;
    std::vector<Info>& infos = TrackInfo();
    const int count = static_cast<int>(infos.size());
    for (int i = 0; i < count; ++i) {
        Info& info = infos[i];
        // The last entry ignores its ideal and minimum. For the others, with a minimum of 10, an
        // ideal of 8 gives 0 and an ideal of 10 stays 10.
        if (i == count - 1)
            info.current = kFillerLength;
        else
            info.current = info.ideal < info.minimum ? 0 : info.ideal;
        // The tables cover the whole grid from the start while panes are added one by one, so
        // sizes go only to panes that exist.
        if (i < paneCount())
            setPaneSize(i, info.current);
    }
    // Across the tracks the single row (column) takes the whole client.
    std::vector<Info>& across = IsVertical() ? m_rows : m_cols;
    if (!across.empty())
        across[0].current = IsVertical() ? height() : width();
    recalcLayout();
}
