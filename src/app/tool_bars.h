#pragma once
// The main frame's two bars with combo boxes between their buttons: the
// "Selection" bar and the "RTF Lines and Boxes" bar. Each finds the combo box
// under a point of the bar from the boxes' current rectangles, read anew on
// every call, so the answer follows the bar docked or floating.
#include "forms/hover_toolbar.h"

#include <vector>

class QComboBox;

class CComboToolBar : public CToolTips {
public:
    using CToolTips::CToolTips;
    int ControlItemFromPoint(QPoint point) const override;
    QComboBox* ControlFromPoint(QPoint point) const override;

protected:
    struct Combo {
        QComboBox* box = nullptr;
        int item = -1; // the box's item index among the bar's items
    };
    // The first box, in test order, whose rectangle holds the point.
    const Combo* comboAt(QPoint point) const;
    std::vector<Combo> m_combos;
};

class CSelectionBar : public CComboToolBar {
public:
    using CComboToolBar::CComboToolBar;
    // Layer selection, log view mode, log scale, go to depth, depth offset, screen accuracy.
    void SetCombos(QComboBox* layers, QComboBox* viewMode, QComboBox* scale, QComboBox* gotoDepth,
                   QComboBox* offset, QComboBox* accuracy);
};

class CRTFLineBar : public CComboToolBar {
public:
    using CComboToolBar::CComboToolBar;
    // Display scale, line style, line thickness.
    void SetCombos(QComboBox* scales, QComboBox* style, QComboBox* thickness);
};
