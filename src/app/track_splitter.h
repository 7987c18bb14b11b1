#pragma once
// The track splitter of a log frame: a single row of columns (vertical log)
// or a single column of rows (horizontal log), each pane kept at its track's
// width, the last (filler) pane 3000 pixels long, 2 pixels between panes, and
// a pane origin the frame moves to scroll across the tracks. Track widths
// cannot be changed by dragging.
#include "platform/docview.h"

#include <vector>

class CExtSplitterWnd : public kv::PaneSplitter {
public:
    // Length the filler (last) pane is laid out with, whatever the window size.
    static constexpr int kFillerLength = 3000;

    // A vertical log lays its panes out side by side, a horizontal one stacked.
    explicit CExtSplitterWnd(bool verticalLog, QWidget* parent = nullptr);

    // Stores the grid (one of rows or columns must be 1); false when neither is.
    // Every minimum and ideal size starts at 0.1 inch on the calibrated screen.
    bool CreateStatic(int rows, int columns);
    // Puts `view` into the cell with the initial size; the cell's ideal size
    // along the track axis becomes cx (columns) or cy (rows).
    bool CreateView(int row, int column, kv::View* view, int cx, int cy);

    QWidget* GetPane(int row, int column) const;
    // The index of a pane along the track axis, or -1 when it is not one of them.
    int IndexOfPane(const QWidget* pane) const;
    int GetRowCount() const { return m_nRows; }
    int GetColumnCount() const { return m_nCols; }
    // Current (laid out) and minimum size of a column or row.
    void GetColumnInfo(int column, int& current, int& minimum) const { GetInfo(m_cols, column, current, minimum); }
    void GetRowInfo(int row, int& current, int& minimum) const { GetInfo(m_rows, row, current, minimum); }
    void SetColumnInfo(int column, int ideal, int minimum) { SetInfo(m_cols, column, ideal, minimum); }
    void SetRowInfo(int row, int ideal, int minimum) { SetInfo(m_rows, row, ideal, minimum); }
    // Pixels between two panes along an axis ('X' or other).
    int GetGapSize(char axis) const;
    // Track axis: every entry but the last gets its ideal size (0 below its
    // minimum), the last kFillerLength; then the panes are placed from the origin.
    void RecalcLayout();
    // Pane control ID of a cell: 0xE900 + 4 * row + column.
    static int PaneId(int row, int column) { return 0xE900 + 4 * row + column; }

    bool IsVertical() const { return m_bVertical; }

private:
    struct Info {
        int minimum = 0;
        int ideal = 0;
        int current = -1;
    };
    static void GetInfo(const std::vector<Info>& infos, int index, int& current, int& minimum);
    static void SetInfo(std::vector<Info>& infos, int index, int ideal, int minimum);
    std::vector<Info>& TrackInfo() { return IsVertical() ? m_cols : m_rows; }
    int CellIndex(int row, int column) const { return IsVertical() ? column : row; }

    bool m_bVertical = true;
    int m_nRows = 0;
    int m_nCols = 0;
    std::vector<Info> m_rows;
    std::vector<Info> m_cols;
    std::vector<kv::View*> m_panes;
};
