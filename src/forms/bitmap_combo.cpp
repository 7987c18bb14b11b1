/*
 * Draws combo box and list box rows as a bitmap followed by text. Each item added through the
 * bitmap methods carries a shared record with its text and picture in a private item role. A
 * delegate installed on the view turns each Qt paint request into a DrawItemInfo and hands it to
 * the box's DrawItem, which fetches the record and lets it paint itself. The combo box sends its
 * closed selection field through the same DrawItem, so the field and the popup rows look alike.
 * Within one DrawItem call, Draw must run before DrawFocus.
 */
#include "forms/bitmap_combo.h"

#include "common/drawing_helpers.h"
#include "platform/dialog.h"

#include <QAbstractItemDelegate>
#include <QAbstractItemView>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QPainter>
#include <QPalette>
#include <QStyleOptionComboBox>
#include <QStylePainter>

#include <functional>

// Lets a QVariant hold the shared pointer, so it must stand before the first fromValue or value
// call on that type.
Q_DECLARE_METATYPE(std::shared_ptr<CBmpItem>)

namespace {

// Set well above Qt::UserRole so that low user roles stay free for other item data.
constexpr int kRecordRole = Qt::UserRole + 0x100;

kv::ColorRef fromQColor(const QColor& c) {
    return kv::RGB(c.red(), c.green(), c.blue());
}

// A null bitmap, or one without a handle, gives a record with text only, and its width and height
// are not set here.
std::shared_ptr<CBmpItem> makeRecord(const QString& text, const CExtBitmap* bitmap) {
    auto record = std::make_shared<CBmpItem>();
    record->m_strText = text;
    if (bitmap && bitmap->HasHandle()) {
        record->m_bitmap.CopyBitmap(bitmap);
        record->m_nWidth = bitmap->GetBitmapDimension().width();
        record->m_nHeight = bitmap->GetBitmapDimension().height();
    }
    return record;
}

// Returns a bare pointer although the shared pointer read here is a temporary: the item's own data
// keeps the record alive. The pointer must not be kept after the item is removed or its data
// replaced. An item without a record gives null.
CBmpItem* recordOf(const QVariant& v) {
    return v.canConvert<std::shared_ptr<CBmpItem>>() ? v.value<std::shared_ptr<CBmpItem>>().get()
                                                     : nullptr;
}

// Finds the place after the last item that sorts before or equal to the text, ignoring case, so
// equal texts keep the order in which they were added. With "Bit", "casing", "Pump", adding
// "CASING" passes the first two and gives 2. The scan stops at the first greater text, so the
// items must already be in order.
int sortedIndex(int count, const std::function<QString(int)>& textAt, const QString& text) {
    int at = 0;
    while (at < count && QString::compare(textAt(at), text, Qt::CaseInsensitive) <= 0)
        ++at;
    return at;
}

kv::Font fontOf(const QFont& f, const QPaintDevice* device) {
    kv::Font font;
    font.faceName = f.family();
    // A font set in points has no positive pixel size, so its size is worked out from the device
    // resolution: 9 points at 96 dpi is 9 * 96 / 72 = 12 pixels, stored as height -12.
    const int px = f.pixelSize() > 0
                       ? f.pixelSize()
                       : qRound(f.pointSizeF() * (device ? device->logicalDpiY() : 96) / 72.0);
    font.height = -px;
    font.weight = f.weight() >= QFont::Bold ? 700 : 400;
    font.italic = f.italic();
    return font;
}

// Paints the items of a box through its DrawItem.
class OwnerDrawDelegate : public QAbstractItemDelegate {
public:
    OwnerDrawDelegate(QObject* parent, std::function<void(const DrawItemInfo&)> draw,
                      std::function<int()> height)
        : QAbstractItemDelegate(parent), draw_(std::move(draw)), height_(std::move(height)) {}

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override {
        // Saved and restored around the drawing so that one row's font, colours and pens don't
        // carry over into what the view paints next.
        painter->save();
        kv::DC dc(painter, painter->device());
        dc.selectFont(fontOf(option.font, painter->device()));
        DrawItemInfo info;
        info.dc = &dc;
        info.item = index.row();
        info.rect = kv::Rect::fromQRect(option.rect);
        info.selected = option.state & QStyle::State_Selected;
        info.focused = option.state & QStyle::State_HasFocus;
        // Every request repaints the whole row; the focus flag is added only for the focused row,
        // which makes DrawItem draw the frame as well.
        info.action = DrawItemInfo::DrawEntire | (info.focused ? DrawItemInfo::FocusChange : 0u);
        draw_(info);
        painter->restore();
    }
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex&) const override {
        // The height is asked for through the callback at each call, so the delegate keeps no copy
        // of its own.
        return QSize(option.rect.width(), height_());
    }

private:
    std::function<void(const DrawItemInfo&)> draw_;
    std::function<int()> height_;
};

void drawFocusRect(kv::DC& dc, const kv::Rect& r) {
    const kv::Pen oldPen = dc.selectPen(kv::makePen(kv::ps::Dot, 0, dc.textColor()));
    // The null brush keeps the rectangle hollow; a filled one would cover the text already drawn
    // beneath it.
    const kv::Brush oldBrush = dc.selectBrush(kv::nullBrush());
    dc.rectangle(r);
    dc.selectPen(oldPen);
    dc.selectBrush(oldBrush);
}

} // namespace

void InstallOwnerDraw(QAbstractItemView* view, std::function<void(const DrawItemInfo&)> draw,
                      std::function<int()> height) {
    // A view does not take ownership of its delegate, so the view is also made its parent and
    // deletes it. Whatever the two callbacks capture must live as long as the view.
    view->setItemDelegate(new OwnerDrawDelegate(view, std::move(draw), std::move(height)));
}

kv::ColorRef ItemBackgroundColor(bool selected) {
    // Read from the application palette at each call, so a changed palette shows at the next
    // repaint.
    const QPalette pal = QGuiApplication::palette();
    return fromQColor(pal.color(selected ? QPalette::Highlight : QPalette::Base));
}

kv::ColorRef ItemTextColor(bool selected) {
    const QPalette pal = QGuiApplication::palette();
    return fromQColor(pal.color(selected ? QPalette::HighlightedText : QPalette::Text));
}

void CBmpItem::Draw(kv::DC& dc, const kv::Rect& rect, bool selected, const QString& text,
                    const CExtBitmap* bitmap) {
    const kv::ColorRef bk = ItemBackgroundColor(selected);
    const kv::ColorRef fg = ItemTextColor(selected);
    dc.setBkColor(bk);
    dc.fillSolidRect(rect, bk);
    kv::Rect textRect = rect;
    if (bitmap && bitmap->HasHandle()) {
        m_nWidth = bitmap->GetBitmapDimension().width();
        m_nHeight = bitmap->GetBitmapDimension().height();
        // Centres the bitmap vertically: a 16 pixel bitmap in a 20 pixel row starts 2 down. A 24
        // pixel one would give -2 and is held at the top edge instead of starting above the row.
        int dy = (rect.height() - m_nHeight) / 2;
        if (dy < 0)
            dy = 0;
        CExtDC::DrawTransparentBitmap(dc, rect.left, rect.top + dy, *bitmap, kv::kWhite, 0, 1);
        // Leaves 5 pixels between bitmap and text; a 16 pixel wide bitmap puts the text 21 from
        // the left edge. Without a bitmap the text starts at the edge.
        textRect.left = rect.left + m_nWidth + 5;
    }
    dc.setBkColor(bk);
    dc.setTextColor(fg);
    dc.drawText(text, textRect, kv::dt::SingleLine | kv::dt::VCenter);
}

// Frames the text rather than the row. The CalcRect pass only shrinks the rectangle to the text's
// size, then it is moved down to the middle: text 16 high in a row of 40 moves by 20 - 8 = 12. It
// relies on the width Draw stored and the text colour Draw set.
void CBmpItem::DrawFocus(kv::DC& dc, const kv::Rect& rect) {
    kv::Rect r(rect.left + m_nWidth + 5, rect.top, rect.right, rect.bottom);
    dc.drawText(m_strText, r, kv::dt::SingleLine | kv::dt::CalcRect);
    const int h = r.height();
    r.offset(0, rect.height() / 2 - h / 2);
    drawFocusRect(dc, r);
}

// ---------------------------------------------------------------------------

CBmpComboBox::CBmpComboBox(QWidget* parent, bool sorted) : QComboBox(parent), m_bSorted(sorted) {
    setEditable(false);
    m_nItemHeight = MeasureItem(nullptr);
    InstallOwnerDraw(
        view(), [this](const DrawItemInfo& info) { DrawItem(info); },
        [this] { return m_nItemHeight; });
}

CBmpComboBox::CBmpComboBox(const kv::ControlEntry& entry, QWidget* parent)
    : CBmpComboBox(parent, entry.style & kv::cs::Sort) {}

int CBmpComboBox::AddBitmapItem(const QString& text, const CExtBitmap* bitmap) {
    const int at = m_bSorted ? sortedIndex(
                                   count(), [this](int i) { return itemText(i); }, text)
                             : count();
    return InsertBitmapItem(at, text, bitmap);
}

// An index out of range appends. The index is used as given even in a sorted box, so AddBitmapItem
// is the call that keeps the order.
int CBmpComboBox::InsertBitmapItem(int index, const QString& text, const CExtBitmap* bitmap) {
    if (index < 0 || index > count())
        index = count();
    const int sel = currentIndex();
    insertItem(index, text);
    // The combo box can refuse an item, for instance when it is at its maximum count; the record
    // must then not be attached to whatever item stands at that index.
    if (index >= count() || itemText(index) != text)
        return -1;
    setItemData(index, QVariant::fromValue(makeRecord(text, bitmap)), kRecordRole);
    // Qt selects the first item put into an empty box by itself; this brings back the state of no
    // selection.
    if (sel < 0)
        setCurrentIndex(-1);
    return index;
}

CBmpItem* CBmpComboBox::GetItemRecord(int index) const {
    return index >= 0 && index < count() ? recordOf(itemData(index, kRecordRole)) : nullptr;
}

void CBmpComboBox::DrawItem(const DrawItemInfo& info) {
    if (info.item < 0 || !info.dc)
        return;
    CBmpItem* record = GetItemRecord(info.item);
    if (!record)
        return;
    // The background fill in Draw would wipe out a focus frame, so the frame comes second.
    if (info.action & (DrawItemInfo::DrawEntire | DrawItemInfo::SelectChange))
        record->Draw(*info.dc, info.rect, info.selected, record->m_strText, &record->m_bitmap);
    if (info.action & DrawItemInfo::FocusChange)
        record->DrawFocus(*info.dc, info.rect);
}

int CBmpComboBox::MeasureItem(const CBmpItem* record) const {
    return record ? record->m_nWidth : 40;
}

int CBmpComboBox::CompareItem(const CBmpItem* a, const CBmpItem* b) const {
    const int c = QString::compare(a ? a->m_strText : QString(), b ? b->m_strText : QString());
    return c < 0 ? -1 : c > 0 ? 1 : 0;
}

void CBmpComboBox::paintEvent(QPaintEvent*) {
    // The frame as usual, the selection field drawn by the item painting.
    QStylePainter painter(this);
    QStyleOptionComboBox opt;
    initStyleOption(&opt);
    // Text and icon are cleared from the option because the item's record draws them in the field
    // below.
    opt.currentText.clear();
    opt.currentIcon = QIcon();
    painter.drawComplexControl(QStyle::CC_ComboBox, opt);
    if (currentIndex() < 0)
        return;
    const QRect field =
        style()->subControlRect(QStyle::CC_ComboBox, &opt, QStyle::SC_ComboBoxEditField, this);
    kv::DC dc(&painter, this);
    dc.selectFont(fontOf(font(), this));
    DrawItemInfo info;
    info.dc = &dc;
    info.item = currentIndex();
    info.rect = kv::Rect::fromQRect(field);
    // The closed field shows its item in the highlight colours while the box has the keyboard
    // focus.
    info.selected = hasFocus();
    info.focused = hasFocus();
    info.action = DrawItemInfo::DrawEntire | (hasFocus() ? DrawItemInfo::FocusChange : 0u);
    DrawItem(info);
}

void CBmpComboBox::keyPressEvent(QKeyEvent* event) {
    // Typing a printable character opens the list first; the key still goes on to the base class,
    // so it also takes part in Qt's search by typing.
    if (!event->text().isEmpty() && event->text().at(0).isPrint() && !view()->isVisible())
        showPopup();
    QComboBox::keyPressEvent(event);
}

// ---------------------------------------------------------------------------

CBmpListBox::CBmpListBox(QWidget* parent, bool sorted) : QListWidget(parent), m_bSorted(sorted) {
    m_nItemHeight = MeasureItem(nullptr);
    // All rows share one height, so the view need not measure each of them.
    setUniformItemSizes(true);
    InstallOwnerDraw(
        this, [this](const DrawItemInfo& info) { DrawItem(info); },
        [this] { return m_nItemHeight; });
}

CBmpListBox::CBmpListBox(const kv::ControlEntry& entry, QWidget* parent)
    : CBmpListBox(parent, entry.style & kv::cs::Sort) {}

int CBmpListBox::AddBitmapItem(const QString& text, const CExtBitmap* bitmap) {
    const int at = m_bSorted ? sortedIndex(
                                   count(), [this](int i) { return item(i)->text(); }, text)
                             : count();
    return InsertBitmapItem(at, text, bitmap);
}

int CBmpListBox::InsertBitmapItem(int index, const QString& text, const CExtBitmap* bitmap) {
    if (index < 0 || index > count())
        index = count();
    auto* row = new QListWidgetItem(text);
    // The record is attached before the row goes in, so the row is complete when the list first
    // sees it. The list then owns the row.
    row->setData(kRecordRole, QVariant::fromValue(makeRecord(text, bitmap)));
    insertItem(index, row);
    // Gives -1 when the row did not land at the requested index, as happens if Qt's own sorting is
    // switched on for the list. The qualified name is needed because the local variable hides the
    // method.
    return QListWidget::row(row) == index ? index : -1;
}

CBmpItem* CBmpListBox::GetItemRecord(int index) const {
    return index >= 0 && index < count() ? recordOf(item(index)->data(kRecordRole)) : nullptr;
}

void CBmpListBox::DrawItem(const DrawItemInfo& info) {
    if (info.item < 0 || !info.dc)
        return;
    CBmpItem* record = GetItemRecord(info.item);
    if (!record)
        return;
    if (info.action & (DrawItemInfo::DrawEntire | DrawItemInfo::SelectChange))
        record->Draw(*info.dc, info.rect, info.selected, record->m_strText, &record->m_bitmap);
    if (info.action & DrawItemInfo::FocusChange)
        record->DrawFocus(*info.dc, info.rect);
}

int CBmpListBox::MeasureItem(const CBmpItem* record) const {
    return record ? record->m_nWidth : 40;
}

// A null record counts as empty text, so it compares as less than a record with text and equal to
// another null.
int CBmpListBox::CompareItem(const CBmpItem* a, const CBmpItem* b) const {
    const int c = QString::compare(a ? a->m_strText : QString(), b ? b->m_strText : QString());
    return c < 0 ? -1 : c > 0 ? 1 : 0;
}
