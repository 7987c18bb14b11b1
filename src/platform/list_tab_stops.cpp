/*
 * Installs an item delegate that lets the style draw the row without its text, then draws the
 * tab-separated parts itself, each starting at a stop.
 */
#include "platform/list_tab_stops.h"

#include <algorithm>

#include <QApplication>
#include <QFontMetrics>
#include <QListWidget>
#include <QPainter>
#include <QStyledItemDelegate>

namespace kv {
namespace {

class TabStopDelegate : public QStyledItemDelegate {
public:
    TabStopDelegate(std::vector<int> stops, QObject* parent) : QStyledItemDelegate(parent), m_stops(std::move(stops)) {}

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        QStyleOptionViewItem opt = option;
        initStyleOption(&opt, index);
        const QString text = opt.text;
        // With the text cleared, the style paints only background, selection and the like;
        // otherwise the raw line would lie under the columns.
        opt.text.clear();
        const QWidget* widget = opt.widget;
        QStyle* style = widget ? widget->style() : QApplication::style();
        style->drawControl(QStyle::CE_ItemViewItem, &opt, painter, widget);
        const QRect area = style->subElementRect(QStyle::SE_ItemViewItemText, &opt, widget).adjusted(2, 0, -2, 0);
        const bool selected = opt.state & QStyle::State_Selected;
        painter->save();
        painter->setFont(opt.font);
        painter->setPen(opt.palette.color(selected ? QPalette::HighlightedText : QPalette::Text));
        const QFontMetrics fm(opt.font);
        int x = 0;
        const QStringList parts = text.split(QLatin1Char('\t'));
        for (int i = 0; i < parts.size(); ++i) {
            if (i > 0) {
                // The stop must lie strictly beyond the end of the text so far. With stops 50 and
                // 120, a first part 60 wide sends the second to 120.
                auto next = std::find_if(m_stops.begin(), m_stops.end(), [&](int s) { return s > x; });
                x = next != m_stops.end() ? *next : x + fm.horizontalAdvance(QLatin1Char(' '));
            }
            // A part that starts beyond the right edge gets width 0 rather than a negative one.
            const QRect cell(area.left() + x, area.top(), std::max(0, area.width() - x), area.height());
            painter->drawText(cell, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, parts[i]);
            x += fm.horizontalAdvance(parts[i]);
        }
        painter->restore();
    }

private:
    std::vector<int> m_stops;
};

} // namespace

void setListTabStops(QListWidget* list, std::vector<int> stops) {
    if (!list)
        return;
    // The search in paint takes the first stop that fits, so it relies on ascending order.
    std::sort(stops.begin(), stops.end());
    // A view does not own its delegate; the list as parent deletes it.
    list->setItemDelegate(new TabStopDelegate(std::move(stops), list));
}

} // namespace kv
