#pragma once
// Windows metafiles (the standard 16-bit record format): a reader that checks
// every length against the data it was given and refuses anything that does
// not fit, a player that draws the records through a device context, and a
// recorder that writes them. The placeable header that symbol files carry in
// front is read and written here too.
#include "platform/dc.h"

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

namespace kv {

// Record function numbers.
namespace wmf {
constexpr std::uint16_t Eof = 0x0000, SaveDC = 0x001E, RealizePalette = 0x0035,
                        SetPalEntries = 0x0037, CreatePalette = 0x00F7, SetBkMode = 0x0102,
                        SetMapMode = 0x0103, SetROP2 = 0x0104, SetRelAbs = 0x0105,
                        SetPolyFillMode = 0x0106, SetStretchBltMode = 0x0107,
                        SetTextCharExtra = 0x0108, RestoreDC = 0x0127, InvertRegion = 0x012A,
                        PaintRegion = 0x012B, SelectClipRegion = 0x012C, SelectObject = 0x012D,
                        SetTextAlign = 0x012E, ResizePalette = 0x0139,
                        DibCreatePatternBrush = 0x0142, SetLayout = 0x0149, DeleteObject = 0x01F0,
                        CreatePatternBrush = 0x01F9, SetBkColor = 0x0201, SetTextColor = 0x0209,
                        SetTextJustification = 0x020A, SetWindowOrg = 0x020B, SetWindowExt = 0x020C,
                        SetViewportOrg = 0x020D, SetViewportExt = 0x020E, OffsetWindowOrg = 0x020F,
                        OffsetViewportOrg = 0x0211, LineTo = 0x0213, MoveTo = 0x0214,
                        OffsetClipRgn = 0x0220, FillRegion = 0x0228, SetMapperFlags = 0x0231,
                        SelectPalette = 0x0234, CreatePenIndirect = 0x02FA,
                        CreateFontIndirect = 0x02FB, CreateBrushIndirect = 0x02FC, Polygon = 0x0324,
                        Polyline = 0x0325, ScaleWindowExt = 0x0410, ScaleViewportExt = 0x0412,
                        ExcludeClipRect = 0x0415, IntersectClipRect = 0x0416, Ellipse = 0x0418,
                        FloodFill = 0x0419, Rectangle = 0x041B, SetPixel = 0x041F,
                        FrameRegion = 0x0429, AnimatePalette = 0x0436, TextOut = 0x0521,
                        PolyPolygon = 0x0538, ExtFloodFill = 0x0548, RoundRect = 0x061C,
                        PatBlt = 0x061D, Escape = 0x0626, CreateRegion = 0x06FF, Arc = 0x0817,
                        Pie = 0x081A, Chord = 0x0830, BitBlt = 0x0922, DibBitBlt = 0x0940,
                        ExtTextOut = 0x0A32, StretchBlt = 0x0B23, DibStretchBlt = 0x0B41,
                        SetDibToDev = 0x0D33, StretchDib = 0x0F43;
}

// One record: where its parameters start in the metafile's bytes and how
// many 16-bit words they hold.
struct WmfRecord {
    std::uint32_t offset = 0; // of the record header
    std::uint32_t paramWords = 0;
    std::uint16_t function = 0;
};

class Metafile {
public:
    // Reads a standard metafile (without a placeable header). Returns none,
    // with the reason, when any length does not fit the data.
    static std::optional<Metafile> fromBytes(const QByteArray& bytes, QString* error = nullptr);

    const QByteArray& bytes() const { return bytes_; }
    int objectCount() const { return objects_; }
    const std::vector<WmfRecord>& records() const { return records_; }

    // Parameter words of a record; reading past its end gives 0.
    std::uint16_t word(const WmfRecord& r, std::uint32_t index) const;
    std::int16_t param(const WmfRecord& r, std::uint32_t index) const {
        return std::int16_t(word(r, index));
    }
    ColorRef color(const WmfRecord& r, std::uint32_t index) const;
    // In place; ignored past the record's end.
    void setWord(const WmfRecord& r, std::uint32_t index, std::uint16_t value);
    void setColor(const WmfRecord& r, std::uint32_t index, ColorRef c);

    // Plays every record into the device context. The context's state is
    // the same afterwards as before.
    bool play(DC& dc) const;

private:
    QByteArray bytes_;
    std::vector<WmfRecord> records_;
    int objects_ = 0;
};

// Builds a metafile record by record, in the shape of a device context.
class MetafileRecorder {
public:
    MetafileRecorder() = default;

    // Drawing objects take the lowest free slot; the slot is returned.
    int createPen(const Pen& pen);
    int createBrush(const Brush& brush); // solid, hatched or null
    int createFont(const Font& font);
    void selectObject(int slot);
    void deleteObject(int slot);

    void setMapMode(int mode);
    void setWindowOrg(int x, int y);
    void setWindowExt(int cx, int cy);
    void setViewportOrg(int x, int y);
    void setViewportExt(int cx, int cy);
    void setBkMode(int mode);
    void setBkColor(ColorRef c);
    void setTextColor(ColorRef c);
    void setTextAlign(int align);
    void setPolyFillMode(int mode);
    void setROP2(int mode);
    void saveDC();
    void restoreDC(int level);
    void intersectClipRect(int l, int t, int r, int b);
    void excludeClipRect(int l, int t, int r, int b);

    void moveTo(int x, int y);
    void lineTo(int x, int y);
    void rectangle(int l, int t, int r, int b);
    void roundRect(int l, int t, int r, int b, int w, int h);
    void ellipse(int l, int t, int r, int b);
    void arc(int l, int t, int r, int b, int xs, int ys, int xe, int ye);
    void chord(int l, int t, int r, int b, int xs, int ys, int xe, int ye);
    void pie(int l, int t, int r, int b, int xs, int ys, int xe, int ye);
    void polygon(const QPoint* pts, int n);
    void polyline(const QPoint* pts, int n);
    void polyPolygon(const QPoint* pts, const int* counts, int polygons);
    void textOut(int x, int y, const QString& text);
    void patBlt(int x, int y, int w, int h, std::uint32_t rop);
    void setPixel(int x, int y, ColorRef c);
    // Any record, for tests and for records without a call of their own.
    void rawRecord(std::uint16_t function, const std::vector<std::uint16_t>& params);

    // The whole metafile: header, records and the end record.
    QByteArray finish() const;

private:
    void add(std::uint16_t function, std::initializer_list<int> params);
    int takeSlot();
    std::vector<std::uint16_t> words_;
    std::vector<bool> slots_;
    std::uint32_t maxRecord_ = 3;
};

// ---- placeable metafiles ---------------------------------------------------
constexpr std::uint32_t kPlaceableKey = 0x9AC6CDD7u;
constexpr int kPlaceableHeaderSize = 22;

struct PlaceableHeader {
    std::int16_t left = 0, top = 0;
    std::uint16_t right = 0, bottom = 0; // read unsigned
    std::uint16_t unitsPerInch = 0;
};

// The 22-byte header: key, handle 0, box, units per inch, reserved 0, checksum.
QByteArray placeableHeaderBytes(int unitsPerInch, int width, int height);
// Reads the header in front of a placeable file; none for a short file or a wrong key.
std::optional<PlaceableHeader> readPlaceableHeader(const QByteArray& bytes);

// Windows-1252 text of the metafile records.
QString fromCp1252(const char* data, int size);
QByteArray toCp1252(const QString& text);

} // namespace kv
