/*
 * Places pattern tiles, draws text, gradients, styled lines and bitmaps on a device context, and
 * converts or edits image and metafile data. The functions keep no state between calls, so results
 * depend on the arguments and on what is selected in the context. Text is measured with the
 * current font, which the caller must select first. The text functions that change colour or
 * background mode put them back before returning. GetTileOrigin builds on GetPatternTileRect, and
 * WriteDibFile accepts the byte layout that BitmapToDib produces.
 */
#include "common/drawing_helpers.h"

#include "common/device_units.h"

#include <QFile>

#include <climits>
#include <cmath>

namespace kv {

// Tiles along the depth axis are counted from depth zero, not from the top of the view, so a
// pattern keeps its place when the view scrolls. An empty region returns false and leaves out
// untouched.
bool GetPatternTileRect(Rect& out, const Region& region, double topDepth, double depth, int tileW,
                        int tileH, bool vertical, double scale, int depthMode, int offset,
                        bool keep) {
    if (region.isEmpty())
        return false;
    // A tile of no size would divide by zero; it steps by one pixel instead.
    tileW = std::max(1, tileW);
    tileH = std::max(1, tileH);
    Rect box = region.box();
    long long topPx = (long long)std::trunc(topDepth * scale);
    if (vertical) {
        // Mode 4 mirrors the depth about the top depth: with top 100, depth 105 counts as 95.
        double d = depthMode == 4 ? 2 * topDepth - depth : depth;
        long long k = (long long)std::trunc(d * scale / tileH);
        // Starts one tile before the one holding the depth, so the depth itself is covered. With
        // top 100, depth 105, scale 10 and tile height 8, k is 1050 / 8 = 131 and top is 8 * 130 -
        // 1000 = 40, while the depth lies at 50.
        out.top = int(tileH * (k - 1) - topPx);
        out.bottom = box.bottom;
        if (!keep) {
            // Moves the left edge back until offset plus edge is a multiple of the tile width:
            // offset 3, left 10 and width 8 give 10 - 13 % 8 = 5. Neighbouring regions with the
            // same offset therefore line up.
            out.left = box.left - ((offset + box.left) % tileW);
            out.right = box.right;
        }
    } else {
        if (!keep) {
            long long k = (long long)std::trunc(depth * scale / tileW);
            out.left = int(tileW * (k - 1) - topPx);
            out.right = box.right;
        }
        out.top = box.top - ((offset + box.top) % tileH);
        out.bottom = box.bottom;
    }
    return true;
}

QPoint GetTileOrigin(const Region& region, double topDepth, double depth, int tileW, int tileH,
                     bool vertical, double scale, int depthMode, int offset, bool keep) {
    Rect r;
    // An empty region is the one case that fails, and it is reported as (-1, -1).
    if (!GetPatternTileRect(r, region, topDepth, depth, tileW, tileH, vertical, scale, depthMode,
                            offset, keep))
        return QPoint(-1, -1);
    if (keep)
        return vertical ? QPoint(0, r.top) : QPoint(r.left, r.top);
    return QPoint(r.left, r.top);
}

void GetTileOrigin(int* x, int* y, const Region& region, double topDepth, double depth, int tileW,
                   int tileH, bool vertical, double scale, int depthMode, int offset, bool keep) {
    QPoint p = GetTileOrigin(region, topDepth, depth, tileW, tileH, vertical, scale, depthMode,
                             offset, keep);
    if (x)
        *x = p.x();
    if (y)
        *y = p.y();
}

// Moves the smallest int up by one so that the value can be negated without overflow; a null
// pointer is accepted.
void AvoidIntMin(int* value) {
    if (value && *value == INT_MIN)
        *value = INT_MIN + 1;
}

namespace {

// The whole text must match, in either case. The drawing functions below shift this label when
// printing, and DrawTextBox also draws it in black and exempts it from trimming at the clip edge.
bool isScaleChange(const QString& text) {
    return text.compare(QLatin1String("SCALE CHANGE"), Qt::CaseInsensitive) == 0;
}

// CalcRect computes the size without drawing. NoPrefix makes an ampersand count as a character, as
// it does in the drawing calls that use this size.
QSize measure(DC& dc, const QString& text) {
    Rect r(0, 0, 0, 0);
    dc.drawText(text, r, dt::CalcRect | dt::NoPrefix);
    return QSize(r.width(), r.height());
}

} // namespace

bool DrawScaledText(DC& dc, const QString& text, int x, int y, unsigned flags, int bkMode,
                    ColorRef color, int angle, Rect* out) {
    ColorRef oldColor = dc.setTextColor(color);
    int oldMode = dc.setBkMode(bkMode);
    QSize s = measure(dc, text);
    int w = s.width(), h = s.height();
    if (isScaleChange(text) && dc.isPrinting())
        y -= 35;
    if (x == INT_MIN || y == INT_MIN) {
        AvoidIntMin(&x);
        AvoidIntMin(&y);
    }
    // The box reaches k text sizes to each side of the point, so the point is its centre and the
    // flags decide where the text sits inside. The products are formed in 64 bits.
    long long k = angle == 2700 ? 2 : 1;
    Rect r(int(x - k * w), int(y - k * h), int(x + k * w), int(y + k * h));
    // Reports the part of the box the text fills when k is 1. A text 40 wide at x 100 has the box
    // 60 to 140: left aligned it fills 60 to 100, centred 80 to 120, right aligned 100 to 140. The
    // height stays that of the whole box.
    if (out) {
        *out = r;
        int full = r.width();
        if (flags & dt::Right)
            out->left = r.left + full / 2;
        else if (flags & dt::Center) {
            out->left = r.left + full / 4;
            out->right = r.right - full / 4;
        } else
            out->right = r.left + full / 2;
    }
    dc.drawText(text, r, flags | dt::NoPrefix | dt::NoClip);
    dc.setBkMode(oldMode);
    dc.setTextColor(oldColor);
    return true;
}

bool DrawScaledTextSimple(DC& dc, const QString& text, int x, int y, unsigned flags, int bkMode,
                          ColorRef color) {
    ColorRef oldColor = dc.setTextColor(color);
    int oldMode = dc.setBkMode(bkMode);
    QSize s = measure(dc, text);
    if (isScaleChange(text) && dc.isPrinting())
        y -= 35;
    if (x == INT_MIN || y == INT_MIN) {
        AvoidIntMin(&x);
        AvoidIntMin(&y);
    }
    // Here the point is the top left corner and the box is exactly the measured size, so only
    // dt::Center moves it: a text 40 wide at x 100 then starts at 80.
    Rect r(x, y, x + s.width(), y + s.height());
    if (flags & dt::Center)
        r.offset(-s.width() / 2, 0);
    dc.drawText(text, r, flags | dt::NoPrefix | dt::NoClip);
    dc.setBkMode(oldMode);
    dc.setTextColor(oldColor);
    return true;
}

// Places text that runs along the y axis, so the measured width w is used vertically and the
// height h horizontally. The context's font has to be turned already; kTextRotateDown only tells
// which way it runs.
bool DrawTextBox(DC& dc, const QString& textIn, int x, int y, unsigned flags, int bkMode,
                 ColorRef color) {
    QString text = textIn;
    int oldMode = dc.setBkMode(bkMode);
    QSize s = measure(dc, text);
    int w = s.width(), h = s.height();
    bool down = flags & kTextRotateDown;
    // The two directions lie on opposite sides of the anchor. Centred on x 100 with h 10, the
    // anchor is 95 with the rotate flag and 105 without, and both texts cover 95 to 105.
    int xa = x;
    if (down && (flags & dt::Center))
        xa = x - h / 2;
    else if (flags & dt::Center)
        xa = x + h / 2;
    else if (flags & dt::Right)
        xa = x + h;
    // Both directions cover the same stretch although they start at opposite ends. With y 200 and
    // w 60, dt::VCenter covers 170 to 230, dt::Bottom 200 to 260, and neither flag 140 to 200.
    int ya;
    if (down)
        ya = (flags & dt::VCenter) ? y + w / 2 : (flags & dt::Bottom) ? y + w : y;
    else
        ya = (flags & dt::VCenter) ? y - w / 2 : (flags & dt::Bottom) ? y : y - w;
    if (dc.isPrinting()) {
        // The background is filled before the trimming below, while w still describes the full
        // text, so the box keeps its full length.
        if (bkMode != kTransparent) {
            Rect box = down ? Rect(xa, ya - w, xa + h, ya) : Rect(xa - h, ya, xa, ya + w);
            dc.fillSolidRect(box, dc.bkColor());
        }
        if (!isScaleChange(text)) {
            Rect clip = dc.getClipBox();
            int removed = 0;
            // Drops leading characters while the text's start lies beyond the clip box. Each pass
            // removes one character and adds its width, so the loop ends at the latest with an
            // empty text.
            while (!text.isEmpty()) {
                bool outside =
                    down ? (ya - removed >= clip.bottom) : (ya + removed + h <= clip.top);
                if (!outside)
                    break;
                removed += dc.getTextExtent(text.left(1)).width();
                text.remove(0, 1);
            }
            // Only the background mode needs restoring here, as the text colour has not been
            // changed yet.
            if (text.isEmpty()) {
                dc.setBkMode(oldMode);
                return true;
            }
        }
    }
    ColorRef oldColor;
    if (isScaleChange(text)) {
        if (dc.isPrinting())
            xa -= 70;
        oldColor = dc.setTextColor(kBlack);
        dc.textOut(xa, ya, text);
    } else {
        oldColor = dc.setTextColor(color);
        Rect r(xa, ya, xa + w, ya + h);
        dc.drawText(text, r, flags | dt::NoPrefix | dt::NoClip | dt::WordBreak);
    }
    dc.setTextColor(oldColor);
    dc.setBkMode(oldMode);
    return true;
}

// Aligns by moving the start point by the text's extent, so the flags never reach textOut. Colour
// and background mode are left as the caller set them.
void TextOutAligned(DC& dc, const QString& text, bool /*vertical*/, int x, int y, unsigned flags) {
    QSize s = dc.getTextExtent(text);
    if (flags & dt::Center)
        x -= s.width() / 2;
    else if (flags & dt::Right)
        x -= s.width();
    if (flags & dt::VCenter)
        y -= s.height() / 2;
    else if (flags & dt::Bottom)
        y -= s.height();
    dc.textOut(x, y, text);
}

bool BuildShapeRegion(Region& out, const QPoint c[4], int shapeType, int fillMode) {
    if (shapeType != 4 || !c)
        return false;
    // These are all four triangles that four corners can form. Their union is the convex outline
    // of the points, so the corners may come in any order, even one whose edges would cross.
    const int tri[4][3] = {{0, 1, 2}, {0, 1, 3}, {2, 3, 0}, {2, 3, 1}};
    Region parts[4];
    for (int i = 0; i < 4; ++i) {
        QPoint p[3] = {c[tri[i][0]], c[tri[i][1]], c[tri[i][2]]};
        parts[i] = Region::polygon(p, 3, fillMode);
    }
    Region a, b;
    a.combine(parts[0], parts[1], rgn::Or);
    b.combine(parts[2], parts[3], rgn::Or);
    int kind = out.combine(a, b, rgn::Or);
    // An empty result, such as from four corners on one line, gives false.
    return kind == rgn::Simple || kind == rgn::Complex;
}

// Builds a 40-byte bitmap header followed by 32-bit pixels, with no colour table. An image of 10 x
// 5 has a stride of 40, 200 bytes of pixels and 240 bytes in all. A null image or compression 3
// gives an empty array, which WriteDibFile refuses.
QByteArray BitmapToDib(const QImage& bitmap, int compression) {
    if (compression == 3 || bitmap.isNull())
        return {};
    QImage img = bitmap.convertToFormat(QImage::Format_RGB32);
    const int w = img.width(), h = img.height(), bits = 32;
    qsizetype stride = ((qsizetype(w) * bits + 31) / 32) * 4;
    qsizetype imageSize = stride * h;
    QByteArray out;
    out.resize(40 + imageSize);
    // Header fields are written byte by byte, lowest first, so their layout does not depend on the
    // machine's byte order.
    auto put32 = [&](int at, std::uint32_t v) {
        for (int i = 0; i < 4; ++i)
            out[at + i] = char((v >> (8 * i)) & 0xFF);
    };
    auto put16 = [&](int at, std::uint16_t v) {
        out[at] = char(v & 0xFF);
        out[at + 1] = char(v >> 8);
    };
    out.fill(0);
    put32(0, 40);
    put32(4, std::uint32_t(w));
    put32(8, std::uint32_t(h));
    put16(12, 1);
    put16(14, bits);
    put32(16, std::uint32_t(compression));
    put32(20, std::uint32_t(imageSize));
    for (int y = 0; y < h; ++y) {
        // A positive height in the header means the bottom row comes first, so the rows are copied
        // in reverse.
        const uchar* src = img.constScanLine(h - 1 - y);
        std::memcpy(out.data() + 40 + stride * y, src, size_t(w) * 4);
    }
    return out;
}

bool WriteDibFile(const QString& fileName, const QByteArray& dib) {
    // Checked before the file is opened, because opening for writing empties an existing file.
    if (dib.size() < 40)
        return false;
    QFile f(fileName);
    if (!f.open(QIODevice::WriteOnly))
        return false;
    // The cast to an unsigned byte keeps values of 128 and more from being sign-extended over the
    // higher bytes.
    auto rd = [&](int at, int n) {
        std::uint32_t v = 0;
        for (int i = 0; i < n; ++i)
            v |= std::uint32_t(std::uint8_t(dib[at + i])) << (8 * i);
        return v;
    };
    std::uint32_t headerSize = rd(0, 4);
    std::uint32_t bits = rd(14, 2);
    // A colour table only for up to 8 bits per pixel.
    std::uint32_t table = bits <= 8 ? 4u * (1u << bits) : 0u;
    QByteArray head;
    auto put = [&](std::uint32_t v, int n) {
        for (int i = 0; i < n; ++i)
            head.append(char((v >> (8 * i)) & 0xFF));
    };
    head.append("BM");
    put(std::uint32_t(dib.size()) + 14, 4);
    put(0, 2);
    put(0, 2);
    // The offset of the pixels from the start of the file, counting the 14 bytes of this file
    // header. A 40-byte header with 32-bit pixels gives 54; with 8-bit pixels the table adds 1024,
    // giving 1078.
    put(headerSize + table + 14, 4);
    f.write(head);
    f.write(dib);
    return true;
}

int FillGradientRect(const Rect* rect, DC* dc, ColorRef color) {
    if (!rect || !dc)
        return -1;
    int w = rect->width();
    if (w <= 0)
        return 0;
    int c0[3] = {GetRValue(color), GetGValue(color), GetBValue(color)};
    for (int i = 0; i < w; ++i) {
        int c[3];
        for (int k = 0; k < 3; ++k)
            c[k] = std::min(255, c0[k] + i * (280 - c0[k]) / w);
        dc->fillSolidRect(Rect(rect->left + i, rect->top, rect->left + i + 1, rect->bottom),
                          RGB(c[0], c[1], c[2]));
    }
    return 0;
}

// The gradient spans range when one is given, and rect only clips it, so parts painted in separate
// calls with the same range join without a seam. Without a range the gradient spans rect itself.
int FillSteppedGradient(const Rect* rect, DC* dc, ColorRef color, bool horizontal,
                        const Rect* range) {
    if (!rect || !dc)
        return -1;
    Rect rg = range ? *range : *rect;
    int saved = 0;
    if (range) {
        saved = dc->saveDC();
        dc->intersectClipRect(*rect);
    }
    int step = DeviceUnit(dc);
    int length = horizontal ? rg.width() : rg.height();
    if (length > 0) {
        // The added 1 keeps the colour changing on long ranges, where the division gives 0: step 1
        // over length 400 gives 1, over length 50 gives 5.
        int inc = step * 200 / length + 1;
        int c[3] = {GetRValue(color), GetGValue(color), GetBValue(color)};
        int start = horizontal ? rg.left : rg.top, end = horizontal ? rg.right : rg.bottom;
        for (int p = start; p < end; p += step) {
            Rect band = horizontal ? Rect(p, rg.top, std::min(p + step, end), rg.bottom)
                                   : Rect(rg.left, p, rg.right, std::min(p + step, end));
            dc->fillSolidRect(band, RGB(c[0], c[1], c[2]));
            for (int& v : c)
                if (v < 255 - inc)
                    v += inc;
        }
    }
    if (range)
        dc->restoreDC(saved);
    return 1;
}

void DrawTransparentBitmap(DC& dc, const QImage& bitmap, int x, int y, ColorRef transparent) {
    if (bitmap.isNull())
        return;
    // The bitmap's size in the destination's logical units.
    QPoint o = dc.dpToLp(QPoint(0, 0)), e = dc.dpToLp(QPoint(bitmap.width(), bitmap.height()));
    // Subtracting two converted points cancels the context's origin and leaves only its scale.
    dc.transparentBlt(x, y, e.x() - o.x(), e.y() - o.y(), bitmap, 0, 0, bitmap.width(),
                      bitmap.height(), transparent);
}

void DrawLineByStyle(DC& dc, const QString& styleIn, const Rect& rect) {
    QString style = styleIn.toLower();
    if (style == QLatin1String("straight")) {
        int y = rect.top + rect.height() / 2;
        dc.moveTo(rect.left, y);
        dc.lineTo(rect.right, y);
        return;
    }
    if (style != QLatin1String("wavy") && style != QLatin1String("sine"))
        return;
    int top = rect.top + rect.height() / 4;
    bool up = true;
    // Arcs are 5 units wide and are not shortened at the end, so a width of 12 draws three arcs
    // and reaches 15.
    for (int x = rect.left; x < rect.right; x += 5) {
        if (up) // upper half, from the right end round to the left
            dc.arc(x, top, x + 5, top + 5, x + 5, top + 2, x, top + 2);
        else
            dc.arc(x, top, x + 5, top + 5, x, top + 2, x + 5, top + 2);
        // A sine line turns every second arc over to form a wave; a wavy line repeats the same
        // upper half as a row of bumps.
        if (style == QLatin1String("sine"))
            up = !up;
    }
}

void AddStylePoints(const DC* dc, std::vector<QPoint>& points, const Rect& rect,
                    const QString& styleIn) {
    // A list that already has points is kept, so the points are worked out once and a caller must
    // clear the list to get new ones.
    if (!points.empty())
        return;
    int s = dc ? DeviceUnit(dc) : 1;
    int h = rect.height();
    QString style = styleIn.toLower();
    if (style == QLatin1String("straight")) {
        points.push_back(QPoint(0, h / 2));
        points.push_back(QPoint(20, h / 2));
    } else if (style == QLatin1String("wavy")) {
        // Forms a zigzag scaled by the device unit. For unit 1, height 10 and a rectangle at the
        // origin the points are (0, 0), (5, 10), (10, 0) and (15, 10).
        points.push_back(rect.topLeft());
        points.push_back(QPoint(s * (h / 2), s * h));
        points.push_back(QPoint(s * h, 0));
        points.push_back(QPoint(s * (h / 2) + s * h, s * h));
    }
}

void RecolorTextAndPens(Metafile& mf, ColorRef color) {
    for (const WmfRecord& r : mf.records()) {
        if (r.function == wmf::SetTextColor)
            mf.setColor(r, 0, color);
        else if (r.function == wmf::CreatePenIndirect && mf.param(r, 1) != 50)
            mf.setColor(r, 3, color);
    }
}

void RecolorTextAndBrushes(Metafile& mf, ColorRef color) {
    for (const WmfRecord& r : mf.records()) {
        if (r.function == wmf::SetTextColor)
            mf.setColor(r, 0, color);
        else if (r.function == wmf::CreateBrushIndirect && mf.color(r, 1) != kWhite)
            mf.setColor(r, 1, color);
    }
}

void CollectPolygons(const Metafile& mf, PolygonCollector& c) {
    for (const WmfRecord& r : mf.records()) {
        if (r.function != wmf::Polygon)
            continue;
        int n = mf.word(r, 0);
        // Never more than the arrays hold; the count says what was copied.
        int copy = std::min(n, PolygonCollector::kCapacity);
        if (copy < n)
            c.truncated = true;
        // The first polygon goes to a and each later one overwrites b from its start, so b ends up
        // with the last. Points beyond countB may be left from a longer polygon. Since seenFirst
        // stays in the collector, a further call with the same one fills only b.
        auto& dst = c.seenFirst ? c.b : c.a;
        for (int i = 0; i < copy; ++i)
            dst[size_t(i)] = QPoint(mf.param(r, 1 + 2 * std::uint32_t(i)),
                                    mf.param(r, 2 + 2 * std::uint32_t(i)));
        (c.seenFirst ? c.countB : c.countA) = copy;
        c.seenFirst = true;
    }
}

// Plays the record unchanged; returning true lets the enumeration go on to the next one.
bool PlayEnhancedRecordProc(EmfPlayer& player, const EmfRecord& record) {
    player.playRecord(record);
    return true;
}

} // namespace kv
