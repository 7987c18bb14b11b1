#pragma once
// A picture loaded from a file, from bytes in memory or from the program's
// resources (any image Qt reads, a placeable or an enhanced metafile), with its size in
// hundredths of a millimetre, rendered into a device context at a scale or
// into a rectangle.
#include "platform/dc.h"
#include "platform/emf.h"
#include "platform/wmf.h"

#include <QByteArray>
#include <QImage>
#include <QString>

#include <optional>

namespace kv {

class CIPicture {
public:
    CIPicture() = default;
    virtual ~CIPicture() { Release(); }

    bool LoadFromFile(const QString& path);
    bool LoadFromMemory(const char* bytes, qsizetype count);
    bool LoadFromGlobal(const QByteArray& block);
    // A resource of the program: ":/<type>/<id>".
    bool LoadFromResource(int id, const QString& type);
    qsizetype GetDataSize() const { return m_Data.size(); }
    // unit 2 gives inches, anything else device pixels.
    double GetWidthPixels(int unit, bool deviceAdjusted) const;
    double GetHeightPixels(int unit, bool deviceAdjusted) const;
    bool Render(DC& dc, double scale, int x, int y, const Rect* target, bool fillRect);
    bool GetRenderSize(const DC* dc);
    void Release();
    bool HasPicture() const {
        return !m_image.isNull() || m_metafile.has_value() || m_enhanced.has_value();
    }

    const DC* m_pDC = nullptr; // not owned
    qsizetype m_nDataSize = 0;
    int m_nHeight = 0, m_nRawHeight = 0;
    int m_nWidth = 0, m_nRawWidth = 0;
    bool m_bVertical = true;
    QByteArray m_Data;
    Rect m_rcDrawn;

private:
    bool takeSizes();
    QImage m_image;
    std::optional<Metafile> m_metafile;
    std::optional<EnhMetafile> m_enhanced;
    int m_metaW = 0, m_metaH = 0; // metafile units of the picture
};

} // namespace kv
