#include "app/track_splitter.h"

#include "common/device_units.h"

CExtSplitterWnd::CExtSplitterWnd(bool verticalLog, QWidget* parent)
    : kv::PaneSplitter(verticalLog ? Qt::Horizontal : Qt::Vertical, parent), m_bVertical(verticalLog) {}

bool CExtSplitterWnd::CreateStatic(int rows, int columns) {
    if (rows < 1 || columns < 1 || (m_bVertical ? rows != 1 : columns != 1))
        return false;
    m_nRows = rows;
    m_nCols = columns;
    const int tenth = kv::InchesToPixels(nullptr, 'X', 0.1);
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

void CExtSplitterWnd::GetColumnInfo(int column, int& current, int& minimum) const {
    current = minimum = 0;
    if (column < 0 || column >= m_nCols)
        return;
    current = m_cols[column].current;
    minimum = m_cols[column].minimum;
}

void CExtSplitterWnd::GetRowInfo(int row, int& current, int& minimum) const {
    current = minimum = 0;
    if (row < 0 || row >= m_nRows)
        return;
    current = m_rows[row].current;
    minimum = m_rows[row].minimum;
}

void CExtSplitterWnd::SetColumnInfo(int column, int ideal, int minimum) {
    if (column < 0 || column >= m_nCols)
        return;
    m_cols[column].ideal = ideal;
    m_cols[column].minimum = minimum;
}

void CExtSplitterWnd::SetRowInfo(int row, int ideal, int minimum) {
    if (row < 0 || row >= m_nRows)
        return;
    m_rows[row].ideal = ideal;
    m_rows[row].minimum = minimum;
}

int CExtSplitterWnd::GetGapSize(char) const {
    return gap();
}

void CExtSplitterWnd::RecalcLayout() {
    if (m_nRows == 0)
        return;
    std::vector<Info>& infos = TrackInfo();
    const int count = static_cast<int>(infos.size());
    for (int i = 0; i < count; ++i) {
        Info& info = infos[i];
        if (i == count - 1)
            info.current = kFillerLength;
        else
            info.current = info.ideal < info.minimum ? 0 : info.ideal;
        if (i < paneCount())
            setPaneSize(i, info.current);
    }
    // Across the tracks the single row (column) takes the whole client.
    std::vector<Info>& across = IsVertical() ? m_rows : m_cols;
    if (!across.empty())
        across[0].current = IsVertical() ? height() : width();
    recalcLayout();
}
