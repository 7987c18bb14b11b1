/*
 * Keeps decoded photos in a list ordered by last use, keyed by lower-case name and both
 * reductions. Photo moves a hit to the front or decodes a miss, and Trim then drops entries from
 * the back until the budget holds.
 */
#include "common/core_photo_cache.h"

#include "platform/folder_file.h"
#include "platform/photo_file.h"

namespace kv {

CorePhotoCache& CorePhotoCache::instance() {
    static CorePhotoCache cache;
    return cache;
}

std::shared_ptr<const QImage> CorePhotoCache::Photo(const QString& storedName, int reduce, int reduceY) {
    // Rounds down to a supported step: 3 becomes 2, 5 becomes 4, and zero or less becomes 1.
    auto step = [](int r) { return r >= 8 ? 8 : r >= 4 ? 4 : r >= 2 ? 2 : 1; };
    reduce = step(reduce);
    reduceY = reduceY <= 0 ? reduce : step(reduceY);
    const QString key = storedName.toLower() + QLatin1Char('|') + QString::number(reduce) + QLatin1Char('x') +
                        QString::number(reduceY);
    for (auto it = m_entries.begin(); it != m_entries.end(); ++it)
        if (it->key == key) {
            m_entries.splice(m_entries.begin(), m_entries, it);
            return m_entries.front().image;
        }
    const QString path = storedName.isEmpty() ? QString() : mapStoredPath(storedName);
    // A failed load is cached too, as a null image of 0 bytes, so the file is not tried again
    // while its entry lasts.
    auto image = std::make_shared<const QImage>(path.isEmpty() ? QImage() : loadPhotoFile(path, kPhotoAllocationLimit, nullptr, reduce, reduceY));
    ++m_decodes;
    Entry e{key, image, image->sizeInBytes()};
    m_used += e.bytes;
    m_entries.push_front(std::move(e));
    Trim();
    return image;
}

void CorePhotoCache::SetBudget(qint64 bytes) {
    m_budget = bytes;
    Trim();
}

void CorePhotoCache::Clear() {
    m_entries.clear();
    m_used = 0;
    m_decodes = 0;
}

void CorePhotoCache::Trim() {
    // The newest entry stays even when it alone exceeds the budget.
    while (m_used > m_budget && m_entries.size() > 1) {
        // Subtract before pop_back, which destroys the entry holding the size.
        m_used -= m_entries.back().bytes;
        m_entries.pop_back();
    }
}

} // namespace kv
