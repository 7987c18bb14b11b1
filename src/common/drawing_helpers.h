#pragma once
// Drawing routines shared by the layers, the legend and the printed pages:
// the phase of repeating fill patterns, text at a point, four-cornered
// regions, gradients, transparent bitmaps, packed bitmaps and files, styled
// lines, and the filters over library metafile records.
#include "platform/dc.h"
#include "platform/emf.h"
#include "platform/wmf.h"

#include <QByteArray>
#include <QImage>

#include <array>
#include <vector>

namespace kv {

// Text flags the routines read (the device context's formatted-text flags).
constexpr unsigned kTextRotateDown = 0x200;

bool GetPatternTileRect(Rect& out, const Region& region, double topDepth, double depth, int tileW,
                        int tileH, bool vertical, double scale, int depthMode, int offset,
                        bool keep);
// The first tile's top-left corner; (-1, -1) when the region is empty.
QPoint GetTileOrigin(const Region& region, double topDepth, double depth, int tileW, int tileH,
                     bool vertical, double scale, int depthMode, int offset, bool keep);
void GetTileOrigin(int* x, int* y, const Region& region, double topDepth, double depth, int tileW,
                   int tileH, bool vertical, double scale, int depthMode, int offset, bool keep);
void AvoidIntMin(int* value);

// Angle 0 or 2700; the rectangle, when given, receives where the text lies.
bool DrawScaledText(DC& dc, const QString& text, int x, int y, unsigned flags, int bkMode,
                    ColorRef color, int angle = 0, Rect* out = nullptr);
bool DrawScaledTextSimple(DC& dc, const QString& text, int x, int y, unsigned flags, int bkMode,
                          ColorRef color);
// Text with a turned font that the caller selected.
bool DrawTextBox(DC& dc, const QString& text, int x, int y, unsigned flags, int bkMode,
                 ColorRef color);
void TextOutAligned(DC& dc, const QString& text, bool vertical, int x, int y, unsigned flags);

// Shape type 4 only: the union of the four triangles of the corners.
bool BuildShapeRegion(Region& out, const QPoint corners[4], int shapeType, int fillMode);

// A packed device-independent bitmap: a 40-byte header and 32-bit pixels
// bottom-up; empty for compression 3.
QByteArray BitmapToDib(const QImage& bitmap, int compression = 0);
bool WriteDibFile(const QString& fileName, const QByteArray& dib);

int FillGradientRect(const Rect* rect, DC* dc, ColorRef color);
int FillSteppedGradient(const Rect* rect, DC* dc, ColorRef color, bool horizontal,
                        const Rect* range);
void DrawTransparentBitmap(DC& dc, const QImage& bitmap, int x, int y, ColorRef transparent);
void DrawLineByStyle(DC& dc, const QString& style, const Rect& rect);
void AddStylePoints(const DC* dc, std::vector<QPoint>& points, const Rect& rect,
                    const QString& style);

// Metafile record filters, in place.
void RecolorTextAndPens(Metafile& mf, ColorRef color);
void RecolorTextAndBrushes(Metafile& mf, ColorRef color);

// The points of the first polygon record go to A, those of later ones to B.
struct PolygonCollector {
    static constexpr int kCapacity = 2499;
    std::array<QPoint, kCapacity> a{}, b{};
    int countA = 0, countB = 0;
    bool seenFirst = false;
    bool truncated = false; // a polygon had more points than the arrays hold
};
void CollectPolygons(const Metafile& mf, PolygonCollector& collector);

// Enhanced metafile enumeration callback: plays the record and goes on.
bool PlayEnhancedRecordProc(EmfPlayer& player, const EmfRecord& record);

} // namespace kv
