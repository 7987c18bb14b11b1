#pragma once
// Enhanced metafiles (the 32-bit record format): a reader that checks every
// record, count and offset against the data before anything is taken from
// it, and a player that draws the records through a device context into a
// target rectangle. The player keeps the metafile's own mapping (map mode,
// window and viewport, world transform) and hands the device context device
// pixels, so the context's mapping is left as the caller set it.
#include "platform/dc.h"
#include "platform/metafile_common.h"

#include <QByteArray>
#include <QImage>
#include <QRect>
#include <QString>
#include <QTransform>

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

namespace kv {

// Record types.
namespace emr {
constexpr std::uint32_t Header = 1, PolyBezier = 2, Polygon = 3, Polyline = 4, PolyBezierTo = 5,
                        PolylineTo = 6, PolyPolyline = 7, PolyPolygon = 8, SetWindowExtEx = 9,
                        SetWindowOrgEx = 10, SetViewportExtEx = 11, SetViewportOrgEx = 12,
                        SetBrushOrgEx = 13, Eof = 14, SetPixelV = 15, SetMapperFlags = 16,
                        SetMapMode = 17, SetBkMode = 18, SetPolyFillMode = 19, SetRop2 = 20,
                        SetStretchBltMode = 21, SetTextAlign = 22, SetTextColor = 24,
                        SetBkColor = 25, OffsetClipRgn = 26, MoveToEx = 27, ExcludeClipRect = 29,
                        IntersectClipRect = 30, ScaleViewportExtEx = 31, ScaleWindowExtEx = 32,
                        SaveDC = 33, RestoreDC = 34, SetWorldTransform = 35,
                        ModifyWorldTransform = 36, SelectObject = 37, CreatePen = 38,
                        CreateBrushIndirect = 39, DeleteObject = 40, Ellipse = 42, Rectangle = 43,
                        RoundRect = 44, Arc = 45, Chord = 46, Pie = 47, SelectPalette = 48,
                        LineTo = 54, ArcTo = 55, SetArcDirection = 57, BeginPath = 59,
                        EndPath = 60, CloseFigure = 61, FillPath = 62, StrokeAndFillPath = 63,
                        StrokePath = 64, FlattenPath = 65, WidenPath = 66, SelectClipPath = 67,
                        AbortPath = 68, GdiComment = 70, FillRgn = 71, FrameRgn = 72,
                        InvertRgn = 73, PaintRgn = 74, ExtSelectClipRgn = 75, BitBlt = 76,
                        StretchBlt = 77, MaskBlt = 78, PlgBlt = 79, SetDIBitsToDevice = 80, StretchDIBits = 81,
                        ExtCreateFontIndirectW = 82, ExtTextOutA = 83, ExtTextOutW = 84,
                        PolyBezier16 = 85, Polygon16 = 86, Polyline16 = 87, PolyBezierTo16 = 88,
                        PolylineTo16 = 89, PolyPolyline16 = 90, PolyPolygon16 = 91,
                        CreateMonoBrush = 93, CreateDibPatternBrushPt = 94, ExtCreatePen = 95;
}
constexpr std::uint32_t kEmfSignature = 0x464D4520u; // " EMF"

class EmfPlayer;

struct EmfRecord {
    std::uint32_t offset = 0; // of the record in the metafile's bytes
    std::uint32_t type = 0;
    std::uint32_t size = 0; // bytes, header included
};

class EnhMetafile {
public:
    // Reads an enhanced metafile. Returns none, with the reason, when any
    // record, count or offset does not fit the data.
    static std::optional<EnhMetafile> fromBytes(const QByteArray& bytes, QString* error = nullptr);
    // Whether the bytes begin with an enhanced metafile header.
    static bool looksLikeEmf(const QByteArray& bytes);

    const QByteArray& bytes() const { return bytes_; }
    const std::vector<EmfRecord>& records() const { return records_; }
    int handleCount() const { return handles_; }
    // The picture's frame in hundredths of a millimetre (right and bottom inside).
    Rect frame() const { return frame_; }
    // The reference device: pixels and millimetres.
    QSize devicePixels() const { return devPx_; }
    QSize deviceMillimeters() const { return devMm_; }

    // Little-endian values inside a record; 0 past its end.
    std::uint32_t u32(const EmfRecord& r, std::uint32_t at) const;
    std::int32_t i32(const EmfRecord& r, std::uint32_t at) const { return std::int32_t(u32(r, at)); }
    std::uint16_t u16(const EmfRecord& r, std::uint32_t at) const;
    // Bytes [at, at + n) of a record; null unless they lie inside it.
    const char* data(const EmfRecord& r, std::uint32_t at, std::uint32_t n) const;

    // Plays every record so that the frame fills the target rectangle
    // (logical units of the context). The context's state is kept.
    bool play(DC& dc, const Rect& target) const;
    // Hands the records in order to a callback, which may play them through
    // the player; a false return ends the enumeration.
    using RecordProc = std::function<bool(EmfPlayer&, const EmfRecord&)>;
    bool enumerate(DC& dc, const Rect& target, const RecordProc& proc) const;
    // The picture at its frame's size for the given resolution, on white.
    QImage toImage(int dpi = 96) const;

private:
    QByteArray bytes_;
    std::vector<EmfRecord> records_;
    int handles_ = 0;
    Rect frame_;
    QSize devPx_, devMm_;
};

// Plays one metafile record by record; the enumeration callback of the
// drawing helpers hands each record here. The context's state is restored
// when the player goes.
class EmfPlayer {
public:
    EmfPlayer(const EnhMetafile& mf, DC& dc, const Rect& target);
    ~EmfPlayer();
    EmfPlayer(const EmfPlayer&) = delete;
    EmfPlayer& operator=(const EmfPlayer&) = delete;

    void playRecord(const EmfRecord& r);
    DC& dc() { return dc_; }
    const EnhMetafile& metafile() const { return mf_; }

private:
    struct Mapping {
        int mapMode = mm::Text;
        QPointF wOrg, vOrg;
        QSizeF wExt{1, 1}, vExt{1, 1};
        QTransform world;
        Pen pen;   // as selected, in logical units
        Font font; // likewise
        bool penExplicit = false;
    };
    QTransform toDevice() const; // logical to device pixels
    QPoint dev(double x, double y) const;
    Rect devRect(const EmfRecord& r, std::uint32_t at) const;
    bool straight() const; // no turn or shear
    void applyObjects();
    void select(std::uint32_t index);
    bool points(const EmfRecord& r, std::uint32_t countAt, std::uint32_t pointsAt, bool small,
                std::vector<QPoint>& out) const;
    void polyPoly(const EmfRecord& r, bool small, bool polygons);
    std::optional<Region> regionData(const EmfRecord& r, std::uint32_t at, std::uint32_t n,
                                     bool logical) const;
    void rectShape(const EmfRecord& r);
    void text(const EmfRecord& r, bool wide);
    void blit(const EmfRecord& r);
    // MaskBlt and PlgBlt: a bitmap drawn through a one-bit mask, into a
    // rectangle or a parallelogram.
    void maskBlit(const EmfRecord& r);
    void plgBlit(const EmfRecord& r);
    // The source part of the bitmap at `srcAt` (usage, header and bits), with
    // the pixels whose bit in the mask at `maskAt` is 0 made transparent.
    QImage maskedSource(const EmfRecord& r, std::uint32_t srcAt, std::uint32_t maskAt, const QRect& part,
                        bool* hasMask) const;

    const EnhMetafile& mf_;
    DC& dc_;
    int base_ = 0, depth_ = 0;
    QTransform play_; // reference device to the context's device pixels
    double pxPerMmX_ = 96 / 25.4, pxPerMmY_ = 96 / 25.4;
    Mapping m_;
    std::vector<Mapping> saved_;
    MetaObjectTable objects_;
};

} // namespace kv
