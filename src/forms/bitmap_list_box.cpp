/*
 * Keeps pictures in a map by key and rows as encoded strings, joined only when a row is painted.
 * The owner-draw hook installed by the constructor calls DrawItem, which decodes the row with
 * ParseItem and looks its key up with GetBitmap. A picture set or replaced later is therefore used
 * at the next painting without touching the rows.
 */
#include "forms/bitmap_list_box.h"

namespace {
constexpr kv::ColorRef kSelectedBack = kv::RGB(0, 0, 255);
}

CBitmapListBox::CBitmapListBox(QWidget* parent) : QListWidget(parent) {
    setUniformItemSizes(true);
    InstallOwnerDraw(
        this, [this](const DrawItemInfo& info) { DrawItem(info); }, [] { return kItemHeight; });
}

void CBitmapListBox::SetBitmap(quint16 key, const CExtBitmap& bitmap) {
    CExtBitmap copy;
    copy.CopyBitmap(&bitmap);
    // Replaces the picture already held for the key, if there is one; a pointer got earlier from
    // GetBitmap then sees the new picture.
    m_bitmaps[key] = copy;
}

const CExtBitmap* CBitmapListBox::GetBitmap(quint16 key) const {
    const auto it = m_bitmaps.find(key);
    return it == m_bitmaps.end() ? nullptr : &it->second;
}

QString CBitmapListBox::ItemString(const QString& text, quint16 key) {
    return QString::number(text.size()) + u' ' + text + u' ' + QString::number(key);
}

// Checks everything before writing to text and key, so a refused string leaves the caller's values
// alone. "8 Casing 9 12" has its first blank at 1 and length 8, so the second blank must be at 10;
// the text is "Casing 9" and the key 12.
bool CBitmapListBox::ParseItem(const QString& item, QString& text, quint16& key) {
    const qsizetype blank = item.indexOf(u' ');
    if (blank <= 0)
        return false;
    bool ok = false;
    const qsizetype length = item.left(blank).toLongLong(&ok);
    if (!ok || length < 0 || blank + 1 + length + 1 > item.size())
        return false;
    if (item.at(blank + 1 + length) != u' ')
        return false;
    const uint k = item.mid(blank + 1 + length + 1).toUInt(&ok);
    if (!ok || k > 0xFFFF)
        return false;
    text = item.mid(blank + 1, length);
    key = quint16(k);
    return true;
}

int CBitmapListBox::AddItem(const QString& text, quint16 key) {
    addItem(ItemString(text, key));
    return count() - 1;
}

bool CBitmapListBox::GetSelectedItem(QString& text, quint16& key) const {
    const QListWidgetItem* item = currentItem();
    // The current row can be unselected in Qt, so both are tested.
    if (!item || !item->isSelected())
        return false;
    return ParseItem(item->text(), text, key);
}

void CBitmapListBox::DrawItem(const DrawItemInfo& info) {
    if (info.item < 0 || info.item >= count() || !info.dc)
        return;
    QString text;
    quint16 key = 0;
    if (!ParseItem(item(info.item)->text(), text, key))
        return;
    kv::DC& dc = *info.dc;
    const kv::ColorRef back = info.selected ? kSelectedBack : kv::kWhite;
    dc.fillSolidRect(info.rect, back);
    if (info.selected)
        dc.frameRect(info.rect, kv::hatchBrush(kv::hs::Vertical, kv::kBlack));
    int textLeft = info.rect.left + 2;
    if (const CExtBitmap* bitmap = GetBitmap(key); bitmap && bitmap->HasHandle()) {
        CExtDC::DrawTransparentBitmap(dc, info.rect.left + 2, info.rect.top, *bitmap, kv::kWhite,
                                      0, 1);
        // With rect.left 0 and a picture 16 wide the text starts at 2 + 16 + 2 = 20; without a
        // picture it starts at 2.
        textLeft += bitmap->GetBitmapDimension().width() + 2;
    }
    kv::Rect textRect = info.rect;
    textRect.left = textLeft;
    dc.setBkMode(kv::kTransparent);
    dc.setTextColor(info.selected ? kv::kWhite : kv::kBlack);
    dc.drawText(text, textRect, kv::dt::SingleLine | kv::dt::VCenter);
}
