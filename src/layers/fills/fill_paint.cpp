/*
 * Turns the stored description of a fill into a look and paints it. The functions at the top work
 * without a device: they resolve IDs, hatch names, channel values and captions. The painters build
 * on them, and on each other: a region painter makes the region the clip and then calls the
 * rectangle painter for the gradient or hatch.
 */
#include "layers/fills/fill_paint.h"

#include "common/drawing_helpers.h"
#include "common/device_units.h"
#include "data/category_rows.h"
#include "data/generic_write_back.h"
#include "layers/lithology/lithology_rules.h"
#include "logview/bed_frame.h"

#include <QImage>

#include <algorithm>
#include <cmath>

namespace kv::fills {

// "SAND   []" is cut at position 7 and trimmed to "SAND". "SAND []" gives the same, though
// IsFreeStandingFillId wants the ending with all three blanks.
QString FillIdProper(const QString& stored) {
    const int cut = stored.indexOf(QLatin1String("[]"));
    return (cut < 0 ? stored : stored.left(cut)).trimmed();
}

bool IsFreeStandingFillId(const QString& stored) {
    return stored.endsWith(QLatin1String(kFreeStandingTail));
}

int PatternIndexFromName(const QString& name) {
    return kv::lithology::HatchIndex(name.toUpper());
}

int HatchStyleFromName(const QString& name) {
    // The order must follow the indices of PatternIndexFromName, which is used directly as the
    // subscript.
    static const int styles[] = {hs::Horizontal, hs::Vertical, hs::FDiagonal,
                                 hs::BDiagonal,  hs::Cross,    hs::DiagCross};
    return styles[PatternIndexFromName(name)];
}

int PatternTileSize(int dpiX) {
    // Integer division rounds down: 120 dpi gives 10, 100 dpi gives 8. Below 12 dpi the quotient
    // is 0, and the minimum of 1 keeps the loops of PaintHatch advancing.
    return std::max(1, (dpiX * 8000 / 96) / 1000);
}

int GradientChannel(int c, int x, int w) {
    if (w <= 0)
        return std::min(255, c);
    // Aims at 280 in the last column and caps at 255, so full brightness comes early: with c = 100
    // and w = 200, column 100 gives 190 and column 173 already 255.
    return std::min(255, c + int((long long)x * (280 - c) / w));
}

ColorRef ChannelColour(double r, double g, double b) {
    auto ch = [](double v) {
        // Tested before the cast, since converting a NaN or an oversized double is undefined. The
        // mask wraps instead of clamping: 300.7 becomes 44 and -1 becomes 255.
        if (!std::isfinite(v) || std::fabs(v) > 2e9)
            return 0;
        return int((long long)std::trunc(v) & 0xFF);
    };
    return RGB(ch(r), ch(g), ch(b));
}

// Each pass covers the whole buffer before the next begins, so a match by an earlier rule beats a
// lower row that fits a later rule.
const CFillTypeData* FindFillType(const CFillTypeBuffer* buffer, const QString& group,
                                  const QString& fillIdProper) {
    if (!buffer)
        return nullptr;
    const QString key = (group + QLatin1Char(' ') + fillIdProper).toLower();
    const int n = buffer->GetCount();
    for (int i = 0; i < n; ++i)
        if (const CFillTypeData* t = buffer->RowAt(i))
            if ((t->m_strGroupId + QLatin1Char(' ') + t->m_strFillId).toLower().trimmed() == key)
                return t;
    for (int i = 0; i < n; ++i)
        if (const CFillTypeData* t = buffer->RowAt(i))
            if (t->m_strGroupId == group.toLower() && t->m_strFillId == fillIdProper.toLower())
                return t;
    for (int i = 0; i < n; ++i)
        if (const CFillTypeData* t = buffer->RowAt(i))
            if (t->m_strGroupId == group && t->m_strFillId == fillIdProper.toUpper())
                return t;
    return nullptr;
}

QString BuildFillText(const CFillTypeData& fill, const CGenericData& row) {
    if (row.m_strGroupId.compare(QLatin1String("SYSTEM_RESERVED"), Qt::CaseInsensitive) == 0) {
        if (row.m_strNumData1.IsNull())
            return QStringLiteral("S");
        // A value of 45 with no code reads "45° HS".
        const QString code = row.m_strTextData1.isEmpty() ? QStringLiteral("HS") : row.m_strTextData1;
        return row.m_strNumData1.GetText() + QStringLiteral("\u00B0 ") + code;
    }
    return row.m_strDisplayLongForm == QLatin1String("y") ? fill.m_strLongName : fill.m_strFillId;
}

QPoint AlignedTextAnchor(const Rect& rect, int w, int h, bool rotated, bool verticalLog,
                         const QString& horzAlign, const QString& vertAlign) {
    const bool cross = rotated && !verticalLog;
    const int across = rotated ? h : w;
    int along = rotated ? w : h;
    const QString ha = horzAlign.isEmpty() ? QStringLiteral("center") : horzAlign;
    const QString va = vertAlign.isEmpty() ? QStringLiteral("center") : vertAlign;
    int x = 0, y = 0;
    // Outside the cross-wise case x is the text's right edge and y its bottom. Centring a text 40
    // x 10 in a box 100 x 50 at the origin gives x = 100 - 50 + 20 = 70 and y = 25 + 5 = 30.
    if (ha == QLatin1String("left"))
        x = cross ? rect.left : rect.left + across;
    else if (ha == QLatin1String("right"))
        x = cross ? rect.right - h : rect.right;
    else if (ha == QLatin1String("center"))
        x = rect.right - (rect.right - rect.left) / 2 + (cross ? -(across / 2) : across / 2);
    if (va == QLatin1String("top"))
        y = rect.top + (cross ? 2 * along : along);
    else if (va == QLatin1String("bottom"))
        y = rect.bottom + (cross ? w : 0);
    else if (va == QLatin1String("center"))
        y = rect.top + (rect.bottom - rect.top) / 2 + (cross ? 3 * (along / 2) : along / 2);
    return {x, y};
}

QString WrapTextToFit(DC& dc, const QString& text, int room) {
    QString t = text;
    auto widest = [&](const QString& s) {
        int wmax = 0;
        for (const QString& line : s.split(QLatin1Char('\n')))
            wmax = std::max(wmax, dc.getTextExtent(line).width());
        return wmax;
    };
    if (widest(t) <= room)
        return t;
    t = t.trimmed();
    // Each turn uses up one blank, so the loop ends. A single word wider than room stays too wide.
    while (widest(t) > room) {
        const int blank = t.indexOf(QLatin1Char(' '), 1);
        if (blank < 0)
            break;
        t[blank] = QLatin1Char('\n');
    }
    return t;
}

void PaintMissingFill(DC& dc, const Rect& rect, const QString& storedFillId) {
    dc.fillRect(rect, solidBrush(RGB(192, 192, 192)));
    Font font;
    font.height = PointsToLogical(&dc, 7);
    font.weight = 400;
    font.faceName = QStringLiteral("Arial");
    const Font old = dc.selectFont(font);
    const int mode = dc.setBkMode(kTransparent);
    const ColorRef colour = dc.setTextColor(kBlack);
    dc.textOut(rect.left, rect.top, QStringLiteral("Fill ID ") + storedFillId + QStringLiteral(" missing"));
    dc.setTextColor(colour);
    dc.setBkMode(mode);
    dc.selectFont(old);
}

void PaintGradient(DC& dc, const Rect& rect, ColorRef colour) {
    const int w = rect.width();
    // Runs through w itself, so a width of 142 paints 143 columns.
    for (int x = 0; x <= w; ++x) {
        const ColorRef c = RGB(GradientChannel(GetRValue(colour), x, w), GradientChannel(GetGValue(colour), x, w),
                               GradientChannel(GetBValue(colour), x, w));
        dc.fillRect(Rect(rect.left + x, rect.top, rect.left + x + 1, rect.bottom), solidBrush(c));
    }
}

namespace {
QImage hatchTile(const QString& pattern, ColorRef fg, ColorRef bg) {
    const std::uint8_t* rows = kv::lithology::HatchRows(PatternIndexFromName(pattern));
    QImage bits(8, 8, QImage::Format_RGB32);
    // The highest bit of a row byte is the leftmost pixel.
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x)
            bits.setPixel(x, y, toQRgb(((rows[y] >> (7 - x)) & 1) ? bg : fg));
    return bits;
}
} // namespace

void PaintHatch(DC& dc, const Rect& rect, const QString& pattern, ColorRef fg, ColorRef bg) {
    const QImage bits = hatchTile(pattern, fg, bg);
    const int cell = PatternTileSize(dc.getDeviceCaps(DevCap::LogPixelsX));
    // Tiles are drawn whole and may pass the right and bottom edges, so a caller needing a sharp
    // border must clip.
    for (int y = rect.top; y <= rect.bottom; y += cell)
        for (int x = rect.left; x <= rect.right; x += cell)
            dc.stretchImage(x, y, cell, cell, bits, 0, 0, 8, 8);
}

void PaintRegionGradient(DC& dc, const Region& region, const Rect& span, ColorRef colour) {
    if (region.isEmpty())
        return;
    kv::logview::ClipGuard guard(dc);
    // Just the clip is converted to device units; span stays in drawing coordinates. The ramp
    // follows span, not the region, so regions painted with one span share one gradient.
    const Region clip = kv::logview::RegionToDevice(dc, region);
    dc.selectClipRgn(&clip);
    PaintGradient(dc, span, colour);
}

void PaintRegionHatch(DC& dc, const Region& region, const QString& pattern, ColorRef fg, ColorRef bg) {
    if (region.isEmpty())
        return;
    kv::logview::ClipGuard guard(dc);
    const Region clip = kv::logview::RegionToDevice(dc, region);
    dc.selectClipRgn(&clip);
    const Rect box = region.box();
    dc.fillRect(box, solidBrush(bg));
    PaintHatch(dc, box, pattern, fg, bg);
}

} // namespace kv::fills
