#pragma once
// Owner-drawn combo and list boxes whose items carry a picture beside their
// text. Each item holds a record with its text and its own copy of the
// picture; one painting routine serves these boxes and the symbol boxes.
#include "forms/bitmap_utils.h"

#include <QComboBox>
#include <QListWidget>
#include <QString>

#include <functional>
#include <memory>

class QAbstractItemView;

namespace kv {
struct ControlEntry;
}

// What an owner-drawn item is to paint.
struct DrawItemInfo {
    static constexpr unsigned DrawEntire = 1, SelectChange = 2, FocusChange = 4;
    kv::DC* dc = nullptr;
    int item = -1;
    kv::Rect rect;
    bool selected = false;
    bool focused = false;
    unsigned action = DrawEntire;
};

class CBmpItem {
public:
    QString m_strText;
    CExtBitmap m_bitmap;
    int m_nWidth = 0; // size of the last picture drawn (at creation: of the one given)
    int m_nHeight = 0;

    // Background, picture (white transparent, centred vertically, never above
    // the top edge) and the text after it on one line.
    void Draw(kv::DC& dc, const kv::Rect& rect, bool selected, const QString& text,
              const CExtBitmap* bitmap);
    // The focus rectangle round the record's own text.
    void DrawFocus(kv::DC& dc, const kv::Rect& rect);
};

// Paints the items of a list or combo view through `draw`, each `height()`
// pixels high.
void InstallOwnerDraw(QAbstractItemView* view, std::function<void(const DrawItemInfo&)> draw,
                      std::function<int()> height);

// The colours of item painting: the highlight colours when selected, else the
// window colours.
kv::ColorRef ItemBackgroundColor(bool selected);
kv::ColorRef ItemTextColor(bool selected);

class CBmpComboBox : public QComboBox {
public:
    explicit CBmpComboBox(QWidget* parent = nullptr, bool sorted = false);
    // For a dialog's createControl: sorting from the entry's style.
    CBmpComboBox(const kv::ControlEntry& entry, QWidget* parent);

    // Adds at the end (or the sorted place) with a copy of the bitmap; -1 when
    // it cannot be added.
    int AddBitmapItem(const QString& text, const CExtBitmap* bitmap);
    // At an index, -1 for the end.
    int InsertBitmapItem(int index, const QString& text, const CExtBitmap* bitmap);
    void ResetContent() { clear(); }
    CBmpItem* GetItemRecord(int index) const;

    virtual void DrawItem(const DrawItemInfo& info);
    // The record's picture width, 40 without a record.
    virtual int MeasureItem(const CBmpItem* record) const;
    int CompareItem(const CBmpItem* a, const CBmpItem* b) const;
    int itemHeight() const { return m_nItemHeight; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    bool m_bSorted = false;
    int m_nItemHeight = 40;
};

class CBmpListBox : public QListWidget {
public:
    explicit CBmpListBox(QWidget* parent = nullptr, bool sorted = false);
    CBmpListBox(const kv::ControlEntry& entry, QWidget* parent);

    int AddBitmapItem(const QString& text, const CExtBitmap* bitmap);
    int InsertBitmapItem(int index, const QString& text, const CExtBitmap* bitmap);
    void ResetContent() { clear(); }
    CBmpItem* GetItemRecord(int index) const;

    virtual void DrawItem(const DrawItemInfo& info);
    virtual int MeasureItem(const CBmpItem* record) const;
    int CompareItem(const CBmpItem* a, const CBmpItem* b) const;
    int itemHeight() const { return m_nItemHeight; }

private:
    bool m_bSorted = false;
    int m_nItemHeight = 40;
};
