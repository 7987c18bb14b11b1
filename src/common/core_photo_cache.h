#pragma once
// Core photographs decoded when first drawn and shared by every view that
// names the same file (any letter case). Decoded photos are kept under a
// memory budget: the least recently drawn go first, and a view holding one
// keeps it alive while it draws.
#include <QImage>
#include <QString>

#include <list>
#include <memory>

namespace kv {

class CorePhotoCache {
public:
    static CorePhotoCache& instance();

    // The photo of a stored file name (a Windows path is mapped onto this
    // machine); a null image when the file is missing, unreadable, an
    // enhanced metafile or too large.
    // `reduce` (1, 2, 4 or 8): the photo at that fraction of its size, kept
    // apart from the others; a view that draws a photo much smaller than its
    // pixels asks for a reduced one. `reduceY` (0: as `reduce`) gives the
    // height its own fraction, `reduce` then being the width's: a picture
    // squeezed along the depth only keeps its full width.
    std::shared_ptr<const QImage> Photo(const QString& storedName, int reduce = 1, int reduceY = 0);

    void SetBudget(qint64 bytes);
    qint64 Budget() const { return m_budget; }
    qint64 UsedBytes() const { return m_used; }
    int DecodeCount() const { return m_decodes; }
    void Clear();

private:
    struct Entry {
        QString key;
        std::shared_ptr<const QImage> image;
        qint64 bytes = 0;
    };
    void Trim();

    std::list<Entry> m_entries; // most recently used first
    qint64 m_budget = 768LL * 1024 * 1024;
    qint64 m_used = 0;
    int m_decodes = 0;
};

} // namespace kv
