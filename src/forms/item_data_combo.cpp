/*
 * Keeps a 64-bit number as each entry's user data, so code can select by number and not by text.
 */
#include "forms/item_data_combo.h"

int CItemDataComboBox::AddStringWithData(const QString& text, qint64 data) {
    addItem(text, data);
    return count() - 1;
}

int CItemDataComboBox::GetSelectedData(qint64& data) const {
    const int index = currentIndex();
    if (index >= 0)
        data = itemData(index).toLongLong();
    return index;
}

int CItemDataComboBox::SelectByData(qint64 data) {
    setCurrentIndex(-1);
    for (int i = 0; i < count(); ++i) {
        const QVariant v = itemData(i);
        // An entry without data is skipped, since its invalid variant would convert to 0.
        if (v.isValid() && v.toLongLong() == data) {
            setCurrentIndex(i);
            return i;
        }
    }
    return -1;
}
