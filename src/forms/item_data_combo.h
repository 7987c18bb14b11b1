#pragma once
// Combo boxes that keep a number with each entry (CItemDataComboBox), and one
// that is the plain combo box (CMyComboBox).
#include <QComboBox>

class CItemDataComboBox : public QComboBox {
public:
    using QComboBox::QComboBox;

    // Adds the text at the end with its number; the entry's index.
    int AddStringWithData(const QString& text, qint64 data);
    // The selected entry's index (-1 when none) and its number.
    int GetSelectedData(qint64& data) const;
    // Clears the selection, then selects the first entry holding the number;
    // its index, or -1.
    int SelectByData(qint64 data);
};

class CMyComboBox : public QComboBox {
public:
    using QComboBox::QComboBox;
};
