#pragma once
// An owner-drawn list box of pictures keyed by a 16-bit number. Each item is
// kept as one string: the text's length, a blank, the text, a blank and the
// key; it is read back by the length, so a text may hold blanks and digits.
// Items are 15 pixels high; a selected item is white on blue inside a black
// hatched frame, the picture 2 pixels from the left (white transparent).
#include "forms/bitmap_combo.h"

#include <QListWidget>

#include <map>

class CBitmapListBox : public QListWidget {
public:
    static constexpr int kItemHeight = 15;
    explicit CBitmapListBox(QWidget* parent = nullptr);

    // The picture of a key (a copy is kept).
    void SetBitmap(quint16 key, const CExtBitmap& bitmap);
    const CExtBitmap* GetBitmap(quint16 key) const;

    // Adds an item; its index.
    int AddItem(const QString& text, quint16 key);
    static QString ItemString(const QString& text, quint16 key);
    // False for a string not made by ItemString.
    static bool ParseItem(const QString& item, QString& text, quint16& key);
    // The selected item's text and key; false when none is selected.
    bool GetSelectedItem(QString& text, quint16& key) const;

    virtual void DrawItem(const DrawItemInfo& info);

private:
    std::map<quint16, CExtBitmap> m_bitmaps;
};
