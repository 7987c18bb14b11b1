#pragma once
// A dialog base that opens where the settings keep its place: RestorePosition
// reads "<key>X" and "<key>Y" of section "Dialog positions" (10 when missing),
// keeps them 300 pixels inside the desktop's right and bottom edges, takes 10
// for a value of 0 or less, and moves the dialog there (size kept).
#include "platform/dialog.h"

class CParentDialog : public kv::Dialog {
public:
    CParentDialog(const kv::DialogTemplate& table, QWidget* parent = nullptr);

    int m_x = 0;
    int m_y = 0;

    void RestorePosition(const QString& key);
};
