/*
 * Finds which combo box of a tool bar lies under a point. SetCombos pairs each box with its item
 * index in m_combos, and both point queries go through comboAt, so index and box come from the
 * same match.
 */
#include "app/tool_bars.h"

#include <QComboBox>

const CComboToolBar::Combo* CComboToolBar::comboAt(QPoint point) const {
    for (const Combo& c : m_combos) {
        // Null entries are allowed, and a hidden box is skipped so that it can't claim a point.
        if (!c.box || !c.box->isVisibleTo(this))
            continue;
        // Left and top edges inside, right and bottom edges outside.
        const QRect r(c.box->mapTo(this, QPoint(0, 0)), c.box->size());
        if (r.contains(point))
            return &c;
    }
    return nullptr;
}

int CComboToolBar::ControlItemFromPoint(QPoint point) const {
    const Combo* c = comboAt(point);
    // -1 means that no combo box is under the point.
    return c ? c->item : -1;
}

QComboBox* CComboToolBar::ControlFromPoint(QPoint point) const {
    const Combo* c = comboAt(point);
    return c ? c->box : nullptr;
}

void CSelectionBar::SetCombos(QComboBox* layers, QComboBox* viewMode, QComboBox* scale, QComboBox* gotoDepth,
                              QComboBox* offset, QComboBox* accuracy) {
    m_combos = {{layers, 0}, {viewMode, 10}, {scale, 12}, {gotoDepth, 14}, {offset, 16}, {accuracy, 18}};
}

void CRTFLineBar::SetCombos(QComboBox* scales, QComboBox* style, QComboBox* thickness) {
    m_combos = {{scales, 4}, {style, 6}, {thickness, 8}};
}
