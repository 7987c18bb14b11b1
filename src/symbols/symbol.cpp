/*
 * Turns a symbol, given as a metafile or as a short text, into a picture for the screen or the
 * printer and places it: once, centred in a cell, repeated along a row or column, or tiled over a
 * region. Prepare and PrepareAs work out the effective scale, keep the picture in hand while it
 * still fits, and otherwise render through renderImpl or RenderText. Screen and printer have their
 * own picture, scale, tile size and state, chosen by the device context. Several fill methods do
 * not prepare and draw what is in hand, so Prepare has to run before them. Positions drawn at
 * collect in m_vDrawnAt.
 */
#include "symbols/symbol.h"

#include "common/device_units.h"
#include "common/drawing_helpers.h"
#include "symbols/metafile_symbol.h"

#include <cmath>

namespace kv {

// One instance shared by the whole program, made on the first call. It is handed out by reference,
// so a change to abundance, transparency or headerLimit shows in the next drawing without any
// symbol being rendered again.
SymbolDrawSettings& symbolDrawSettings() {
    static SymbolDrawSettings s;
    return s;
}

namespace {

bool isMonochrome(const DC& dc, int colourMode) {
    return IsMonochromeOutput(dc, colourMode);
}

// Goes through the context's logical units, so a point size keeps its meaning at another
// resolution. The negative height follows the Windows font convention: it asks for the height of
// the characters, not of the line cell.
Font arialPoints(const DC& dc, int points, int weight) {
    return CreateLogFont(-PointsToLogical(&dc, points), 0, 0, 0, weight, false, false,
                         QStringLiteral("Arial"));
}

// Rows run from top to bottom and the highest bit is the leftmost pixel: a row of 0x80 sets column
// 0 alone. DrawRangeArrows combines the image with AND, so the white pixels leave the drawing
// below as it was.
QImage arrowPattern(const std::uint8_t rows[8]) {
    QImage img(8, 8, QImage::Format_Mono);
    img.setColorTable({qRgb(0, 0, 0), qRgb(255, 255, 255)});
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x)
            img.setPixel(x, y, (rows[y] & (0x80 >> x)) ? 1 : 0); // a set bit is white
    return img;
}

} // namespace

// ---- properties ----------------------------------------------------------------

bool CSymbol::SetProperties(const DC*, int scale, const QString& colorFile, const QString& monoFile,
                            int originalScale, int width, int height, bool repeatable,
                            int minScreenScale, int minPrinterScale, char alignment, bool scaleX,
                            bool scaleY, bool hasBackground, ColorRef background,
                            const QString& longForm, const QString& shortForm,
                            const QString& category) {
    m_strColorFile = colorFile;
    m_strMonoFile = monoFile;
    // Drops the text of an earlier use; SetTextProperties stores its own after this method has
    // returned.
    m_strText.clear();
    m_nOriginalScale = originalScale;
    m_nWidth = width;
    m_nHeight = height;
    m_bRepeatable = repeatable;
    m_nMinScreenScale = minScreenScale;
    m_nMinPrinterScale = minPrinterScale;
    m_chAlignment = alignment;
    m_bScaleX = scaleX;
    m_bScaleY = scaleY;
    m_bHasBackground = hasBackground;
    m_crBackground = background;
    m_strLongForm = longForm;
    m_strShortForm = shortForm;
    m_strCategory = category;
    // A negative scale stands for the original one, so the symbol starts at its native size.
    m_nScreenScale = scale < 0 ? originalScale : scale;
    // No printer scale is chosen yet. Prepare stores one, and renderImpl replaces a value of zero
    // or less by the original scale.
    m_nPrinterScale = -1;
    return true;
}

bool CSymbol::SetTextProperties(int scale, const QString& text, int originalScale, int width,
                                int height, bool repeatable, int minScreenScale,
                                int minPrinterScale, char alignment, bool scaleX, bool scaleY,
                                const QString& longForm, const QString& shortForm,
                                const QString& category) {
    // A text symbol has no picture files and no background of its own, hence the empty names,
    // false and white.
    SetProperties(nullptr, scale, QString(), QString(), originalScale, width, height, repeatable,
                  minScreenScale, minPrinterScale, alignment, scaleX, scaleY, false, kWhite,
                  longForm, shortForm, category);
    // Has to follow SetProperties, which clears the text.
    m_strText = text;
    return true;
}

// Renders at once instead of leaving it to Prepare, which compares scale, resolution and colour
// but not the text and would go on using the picture of the old words.
bool CSymbol::SetTextAndRender(DC& dc, const QString& text) {
    m_strText = text;
    return RenderText(dc, 0, 0);
}

// Copies the two contact outlines into arrays of fixed size. Points past kMaxContactPoints are
// dropped, and a null pointer or a negative count gives an empty outline, for which the copies
// below do nothing.
void CSymbol::SetContacts(const QPoint* top, int topCount, const QPoint* base, int baseCount) {
    m_nTopContactPoints = top ? std::clamp(topCount, 0, kMaxContactPoints) : 0;
    m_nBaseContactPoints = base ? std::clamp(baseCount, 0, kMaxContactPoints) : 0;
    std::copy(top, top + m_nTopContactPoints, m_ptTopContact);
    std::copy(base, base + m_nBaseContactPoints, m_ptBaseContact);
}

// Frees the printer's picture with those set aside for it, and the metafile kept for playback,
// which both sides share. The screen's picture stays; ReleaseScreenBitmap drops that one.
void CSymbol::ReleaseGdi() {
    m_bmpPrinter = QImage();
    m_printerState = SideState();
    m_hMetafile.reset();
}

// ---- rendering -----------------------------------------------------------------

namespace {
// A pattern's first column and the column one period on are the same place
// of the pattern: strokes the picture cut at its edges left part of their ink
// in each. Both get the ink of both (the darker of each channel), and the
// same for the rows, so tiles laid a period apart meet without a light seam.
void JoinTileEdges(QImage& img, int periodX, int periodY) {
    // The pixels are read and written as full colours, which an indexed image can't take, so other
    // formats are converted first.
    if (img.format() != QImage::Format_RGB32 && img.format() != QImage::Format_ARGB32)
        img = img.convertToFormat(QImage::Format_RGB32);
    // Per channel the smaller value wins: 200 and 90 give 90. Alpha goes the other way, so the
    // more opaque pixel counts.
    auto darker = [](QRgb a, QRgb b) {
        return qRgba(std::min(qRed(a), qRed(b)), std::min(qGreen(a), qGreen(b)), std::min(qBlue(a), qBlue(b)),
                     std::max(qAlpha(a), qAlpha(b)));
    };
    // The period is itself the index of the second column, so it has to lie inside the picture: a
    // period of 40 needs a width of 41 or more.
    if (periodX < img.width())
        for (int y = 0; y < img.height(); ++y) {
            const QRgb joined = darker(img.pixel(0, y), img.pixel(periodX, y));
            img.setPixel(0, y, joined);
            img.setPixel(periodX, y, joined);
        }
    // Runs after the columns and reads their result, so the four corner pixels end up with the ink
    // of all four.
    if (periodY < img.height())
        for (int x = 0; x < img.width(); ++x) {
            const QRgb joined = darker(img.pixel(x, 0), img.pixel(x, periodY));
            img.setPixel(x, 0, joined);
            img.setPixel(x, periodY, joined);
        }
}

// The scale a symbol is rendered at on a side whose smallest scale is `minScale`.
int EffectiveScale(int scale, int originalScale, int minScale) {
    // Scales are denominators: a larger one gives a smaller picture. With an original of 100 and a
    // smallest scale of 400, 50 becomes 100, 200 stays and 1000 becomes 400. The first test wins,
    // so a scale below the original is not compared with minScale.
    return scale < originalScale ? originalScale : std::min(scale, minScale);
}

// The room one occurrence of a picture `drawn` big takes where the
// occurrences of a row are laid out. On paper, where the symbol's smallest
// scale differs from the screen's, it is the screen's picture enlarged to the
// page's resolution, so that paper repeats a symbol as often as the screen
// does (its own picture may be smaller).
QSize LayoutSize(const CSymbol& s, const DC& dc, const QSize& drawn, int scale) {
    const bool printer = dc.isPrinting() || s.m_bPrintPass;
    // Without a metafile or its units the screen's size can't be worked out, so the picture's own
    // size stands. m_nUnitsPerInch is set by renderImpl, so Prepare has to come before this.
    if (!printer || s.m_strColorFile.isEmpty() || drawn.isEmpty() || s.m_nUnitsPerInch <= 0)
        return drawn;
    // The same fallback as in renderImpl, so that the sizes worked out here agree with the
    // pictures made there.
    auto rendered = [&s](int e) { return e > 0 ? e : std::max(1, s.m_nOriginalScale); };
    const int paper = rendered(EffectiveScale(scale, s.m_nOriginalScale, s.m_nMinPrinterScale));
    const int screen = rendered(EffectiveScale(scale, s.m_nOriginalScale, s.m_nMinScreenScale));
    if (paper == screen)
        return drawn;
    // The screen's picture in its pixels (as the rendering sizes it at 96
    // dpi), then in the page's: dpi / 96 device pixels a screen pixel.
    auto onScreen = [&](int units, int dpi) {
        // For 1000 units at 1000 per inch, an original scale of 100 and a screen scale of 200,
        // this is 48 pixels plus the extra one renderImpl adds, 49. At 600 dpi the next line makes
        // 306 of it.
        const int px = int(std::ceil(double(units) * s.m_nOriginalScale / screen * 96 / s.m_nUnitsPerInch)) + 1;
        return int(std::lround(double(px) * dpi / 96));
    };
    return QSize(onScreen(s.m_nWidth, dc.getDeviceCaps(DevCap::LogPixelsX)),
                 onScreen(s.m_nHeight, dc.getDeviceCaps(DevCap::LogPixelsY)));
}
} // namespace

// Makes sure the side this context belongs to has a picture, or in drawing mode 2 a metafile, for
// the scale asked. Nothing is rendered if what is in hand still fits; the forced sizes take part
// only in a rendering and are not compared.
bool CSymbol::Prepare(DC& dc, int scale, int drawingMode, int colourMode, int forcedWidth,
                      int forcedHeight) {
    bool printer = printerSide(dc);
    int minScale = printer ? m_nMinPrinterScale : m_nMinScreenScale;
    int effective = EffectiveScale(scale, m_nOriginalScale, minScale);
    // A reference, so that the assignment further down reaches the field of the right side.
    int& stored = printer ? m_nPrinterScale : m_nScreenScale;
    // A metafile kept for playback counts as the rendering of its scale too.
    // The picture in hand serves in any colour (a recoloured one is asked for
    // through PrepareAs), not one made monochrome or for another resolution.
    bool upToDate =
        !sideBitmap(dc).isNull() || (drawingMode == 2 && m_hMetafile && !isTextSymbol());
    Made context = madeFor(dc, colourMode, nullptr);
    // Takes over the colour of the picture in hand, which leaves monochrome state and resolution
    // to decide the comparison.
    context.color = sideState(dc).made.color;
    if (upToDate && stored == effective && sideState(dc).made == context)
        return true;
    // Has to be stored before rendering: renderImpl reads the scale back from this field and is
    // not given it as an argument.
    stored = effective;
    if (isTextSymbol())
        return RenderText(dc, drawingMode, colourMode);
    return RenderMetafile(dc, drawingMode, colourMode, forcedWidth, forcedHeight);
}

// Collects what a picture depends on besides its scale. Prepare and PrepareAs compare this record
// with the one stored at the last rendering; a colour left unset means the picture's own colours.
CSymbol::Made CSymbol::madeFor(const DC& dc, int colourMode, const ColorRef* color) const {
    Made m;
    // A text symbol's picture is the same in every colour mode.
    m.mono = !isTextSymbol() && isMonochrome(dc, colourMode);
    m.dpiX = dc.getDeviceCaps(DevCap::LogPixelsX);
    m.dpiY = dc.getDeviceCaps(DevCap::LogPixelsY);
    if (color)
        m.color = *color;
    return m;
}

// Moves the side's picture out of use but keeps it for later, together with its scale, record and
// tile size. A plain picture has a single place, where it replaces the one before; recoloured ones
// share a short list. The side is left without a picture.
void CSymbol::setAside(const DC& dc) {
    QImage& picture = sideBitmap(dc);
    if (picture.isNull())
        return;
    const bool printer = printerSide(dc);
    SideState& state = sideState(dc);
    Aside a{printer ? m_nPrinterScale : m_nScreenScale, state.made, std::move(picture),
            printer ? m_szTilePrinter : m_szTileScreen};
    // Makes the side plainly empty after the move, as later isNull tests decide on it whether to
    // render.
    picture = QImage();
    if (!a.made.color) {
        state.plain = std::move(a);
        return;
    }
    // A few colours are in use at once (the abundances): the oldest goes.
    constexpr std::size_t kKept = 8;
    // Removes an entry for the same scale and record, so the search in PrepareAs finds at most one
    // match.
    std::erase_if(state.recoloured, [&](const Aside& k) { return k.scale == a.scale && k.made == a.made; });
    // PrepareAs takes a picture out of the list when it uses it, and it comes back at the end when
    // set aside again. The front is therefore the one that has lain unused longest.
    if (state.recoloured.size() >= kKept)
        state.recoloured.erase(state.recoloured.begin());
    state.recoloured.push_back(std::move(a));
}

// Like Prepare, but for a given colour, and it looks among the pictures set aside before
// rendering. A null colour goes to Prepare, which accepts a recoloured picture in hand;
// PreparePlain is what brings the plain one back.
bool CSymbol::PrepareAs(DC& dc, int scale, int colourMode, const ColorRef* color) {
    if (!color)
        return Prepare(dc, scale, 0, colourMode);
    const bool printer = printerSide(dc);
    const int effective =
        EffectiveScale(scale, m_nOriginalScale, printer ? m_nMinPrinterScale : m_nMinScreenScale);
    int& stored = printer ? m_nPrinterScale : m_nScreenScale;
    SideState& state = sideState(dc);
    const Made want = madeFor(dc, colourMode, color);
    if (!sideBitmap(dc).isNull() && stored == effective && state.made == want)
        return true;
    // Comes before the search, because it can remove and add entries of the list and would make an
    // iterator into it invalid. It also saves the current picture, which would be overwritten
    // below.
    setAside(dc);
    for (auto it = state.recoloured.begin(); it != state.recoloured.end(); ++it)
        if (it->scale == effective && it->made == want) {
            // Picture, tile size, record and scale change together. If one were left behind, the
            // next Prepare would take the picture for something else or GetTileSize would step by
            // the wrong period.
            sideBitmap(dc) = std::move(it->picture);
            (printer ? m_szTilePrinter : m_szTileScreen) = it->tile;
            state.made = want;
            stored = effective;
            // The entry's picture has been moved out, so the empty shell must not be found again.
            state.recoloured.erase(it);
            return true;
        }
    // RenderColored takes its scale from this field, as in Prepare.
    stored = effective;
    return RenderColored(dc, 0, colourMode, *color, false);
}

// Undoes PrepareAs: the recoloured picture is set aside and the plain one returns with its scale
// and tile size. A side that already holds a plain picture is left alone.
void CSymbol::PreparePlain(const DC& dc) {
    SideState& state = sideState(dc);
    if (!state.made.color)
        return;
    setAside(dc);
    // No plain picture was kept. The side stays empty, and a later Prepare for a bitmap renders
    // one.
    if (!state.plain)
        return;
    Aside& a = *state.plain;
    const bool printer = printerSide(dc);
    sideBitmap(dc) = std::move(a.picture);
    (printer ? m_szTilePrinter : m_szTileScreen) = a.tile;
    (printer ? m_nPrinterScale : m_nScreenScale) = a.scale;
    state.made = a.made;
    state.plain.reset();
}

// The side's state goes too, and with it the pictures set aside for the screen. With no bitmap
// left, Prepare can't match on the scale alone and renders again for bitmap drawing.
void CSymbol::ReleaseScreenBitmap() {
    m_bmpScreen = QImage();
    m_screenState = SideState();
}

bool CSymbol::RenderMetafile(DC& dc, int drawingMode, int colourMode, int forcedWidth,
                             int forcedHeight) {
    return renderImpl(dc, drawingMode, colourMode, forcedWidth, forcedHeight, nullptr, false);
}

// The colour goes to text and pens; with fill set, a second pass gives the brushes the symbol's
// background colour.
bool CSymbol::RenderColored(DC& dc, int drawingMode, int colourMode, ColorRef color, bool fill) {
    return renderImpl(dc, drawingMode, colourMode, 0, 0, &color, fill);
}

// Loads the metafile, works out its size in pixels for the side's stored scale, recolours it if
// asked, then either keeps it for playback (drawing mode 2) or plays it into a new bitmap. If the
// file can't be used, the symbol turns into a text symbol showing "?".
bool CSymbol::renderImpl(DC& dc, int drawingMode, int colourMode, int forcedW, int forcedH,
                         const ColorRef* recolor, bool fill) {
    bool printer = printerSide(dc);
    QImage& target = printer ? m_bmpPrinter : m_bmpScreen;
    QSize& tile = printer ? m_szTilePrinter : m_szTileScreen;
    int scale = printer ? m_nPrinterScale : m_nScreenScale;
    // Cleared before anything can fail, so no outcome leaves the picture or tile size of an
    // earlier rendering behind.
    target = QImage();
    tile = QSize();
    ++m_nRenderCount;
    sideState(dc).made = madeFor(dc, colourMode, recolor);
    bool mono = isMonochrome(dc, colourMode);
    int upi = 0;
    QSize box;
    auto mf = LoadMetafileBits(mono ? m_strMonoFile : m_strColorFile, &upi, &box);
    // Units per inch of 0 would divide by zero: such a file is as bad as a missing one.
    if (!mf || upi <= 0) {
        // Clearing the names changes the symbol itself, not just this picture. The drawing methods
        // test m_strColorFile before playing a metafile, so with an empty name they draw the "?"
        // even in mode 2.
        m_strColorFile.clear();
        m_strMonoFile.clear();
        m_strText = QStringLiteral("?");
        return RenderText(dc, 0, 0);
    }
    // The box in the file replaces the size given to SetProperties; PlayAt and LayoutSize count on
    // these units.
    m_nWidth = box.width();
    m_nHeight = box.height();
    // The scale is a divisor below, so zero or less is replaced, and an original scale of zero
    // becomes 1.
    if (scale <= 0)
        scale = std::max(1, m_nOriginalScale);
    int dpiX = dc.getDeviceCaps(DevCap::LogPixelsX), dpiY = dc.getDeviceCaps(DevCap::LogPixelsY);
    // 500 units at 1000 per inch, with an original scale of 100 drawn at 200 on a 96 dpi device,
    // give 500 * 100 / 200 * 96 / 1000 = 24 pixels. A fraction rounds up, so a small symbol
    // doesn't vanish.
    int pw = int(std::ceil(double(m_nWidth) * m_nOriginalScale / scale * dpiX / upi));
    int ph = int(std::ceil(double(m_nHeight) * m_nOriginalScale / scale * dpiY / upi));
    pw = std::max(0, pw);
    ph = std::max(0, ph);
    // One pixel more than the size the picture is scaled to, so that strokes on its right and
    // lower edge still land in the bitmap. The pattern repeats after pw and ph, not after bw and
    // bh.
    int bw = pw + 1, bh = ph + 1;
    bool forced = forcedW > 0 || forcedH > 0;
    if (forcedW > 0)
        bw = forcedW;
    if (forcedH > 0)
        bh = forcedH;
    // A forced picture fills its bitmap entirely, without the extra pixel. If one side is forced,
    // the other takes its bitmap size as well.
    int vx = forced ? bw : pw, vy = forced ? bh : ph;
    if (recolor) {
        // Done on the loaded metafile before it is kept or played, so playback and bitmap show the
        // same colours.
        RecolorTextAndPens(*mf, *recolor);
        if (fill)
            RecolorTextAndBrushes(*mf, m_crBackground);
    }
    m_nUnitsPerInch = upi;
    m_nBitmapWidth = bw;
    m_nBitmapHeight = bh;
    // For a picture without extent the tile stays empty, and GetTileSize then falls back to the
    // bitmap's size.
    if (vx > 0 && vy > 0)
        tile = QSize(vx, vy);
    // For playback the metafile itself is kept and the bitmap stays null. The bitmap sizes set
    // above still matter: PlayAt and GetBitmapSize use them.
    if (drawingMode == 2 && !m_strColorFile.isEmpty()) {
        m_hMetafile = std::move(mf);
        return true;
    }
    QImage img = makeImage(bw, bh, dpiX, dpiY);
    {
        // The inner block ends this context before the image is joined, converted or stored below.
        DC mem(&img);
        // Reaches text whose records set no colour of their own.
        if (recolor)
            mem.setTextColor(*recolor);
        // This mapping scales x and y independently, from metafile units to pixels. The extents
        // are kept at 1 or more because a zero extent can't be mapped.
        mem.setMapMode(mm::Anisotropic);
        mem.setWindowExt(std::max(1, m_nWidth), std::max(1, m_nHeight));
        mem.setViewportExt(std::max(1, vx), std::max(1, vy));
        if (vx > 0 && vy > 0)
            mf->play(mem);
    }
    // Joining needs the extra column and row, which a forced picture lacks, and makes sense only
    // for a pattern laid tile against tile.
    if (m_bRepeatable && !forced && vx > 0 && vy > 0 && vx < bw && vy < bh)
        JoinTileEdges(img, vx, vy);
    target = mono ? toMonochrome(img) : img;
    return true;
}

// Draws the text black on white in a bitmap just large enough for it. Drawing mode and colour mode
// are ignored, and the record is stored as a plain one to match.
bool CSymbol::RenderText(DC& dc, int, int) {
    QImage& target = sideBitmap(dc);
    target = QImage();
    ++m_nRenderCount;
    sideState(dc).made = madeFor(dc, 0, nullptr);
    int dpiX = dc.getDeviceCaps(DevCap::LogPixelsX), dpiY = dc.getDeviceCaps(DevCap::LogPixelsY);
    Font f = arialPoints(dc, 10, 400);
    QSize ext;
    {
        // The text is measured in a one-pixel image of the target's resolution, as its size in
        // pixels depends on that and the real image can't be made before the size is known.
        QImage probe = makeImage(1, 1, dpiX, dpiY);
        DC m(&probe);
        m.selectFont(f);
        ext = m.getTextExtent(m_strText);
    }
    m_nBitmapWidth = ext.width();
    m_nBitmapHeight = ext.height();
    // An empty text is no failure: the picture stays null, the sizes are zero, and methods that
    // step by the size must check for that.
    if (ext.isEmpty())
        return true;
    QImage img = makeImage(ext.width(), ext.height(), dpiX, dpiY);
    {
        DC m(&img);
        m.selectFont(f);
        m.setTextColor(kBlack);
        m.setBkColor(kWhite);
        Rect r(0, 0, ext.width(), ext.height());
        m.drawText(m_strText, r, dt::Center | dt::VCenter | dt::SingleLine | dt::NoPrefix);
    }
    target = img;
    return true;
}

// Plays the kept metafile with its corner at x, y. The position is added to the viewport origin,
// so it counts in device units, unlike the logical position drawPlain passes on. Returns false,
// and records no position, if no metafile is kept.
bool CSymbol::PlayAt(DC& dc, int x, int y) {
    if (!m_hMetafile)
        return false;
    // The mapping is replaced for the playback; restoring it keeps the caller's coordinates and
    // the next occurrence right.
    int saved = dc.saveDC();
    dc.setMapMode(mm::Anisotropic);
    dc.setWindowExt(std::max(1, m_nWidth), std::max(1, m_nHeight));
    const QSize played = GetPlaySize();
    dc.setViewportExt(played.width(), played.height());
    dc.offsetViewportOrg(x, y);
    m_hMetafile->play(dc);
    dc.restoreDC(saved);
    m_vDrawnAt.push_back(QPoint(x, y));
    return true;
}

// On the screen the extra pixel of renderImpl is taken off again, so a bitmap 25 wide is played 24
// wide. A print pass plays the symbol 10 units larger than its bitmap instead.
QSize CSymbol::GetPlaySize() const {
    if (m_bPrintPass)
        return QSize(m_nBitmapWidth + 10, m_nBitmapHeight + 10);
    return QSize(std::max(1, m_nBitmapWidth - 1), std::max(1, m_nBitmapHeight - 1));
}

// In drawing mode 2 there is no bitmap, and the size worked out by the last rendering stands in.
// Those two fields are shared by screen and printer, so the side wanted must be the one rendered
// last.
QSize CSymbol::GetBitmapSize(const QImage& bitmap) const {
    if (bitmap.isNull())
        return QSize(m_nBitmapWidth, m_nBitmapHeight);
    return bitmap.size();
}

// Gives the step at which a pattern repeats, 40 for a bitmap 41 wide. The side is recognised by
// the address of the member, so callers must pass a reference to it; with a copy the result is the
// whole bitmap's size.
QSize CSymbol::GetTileSize(const QImage& bitmap) const {
    const QSize tile = &bitmap == &m_bmpPrinter ? m_szTilePrinter : &bitmap == &m_bmpScreen ? m_szTileScreen : QSize();
    const QSize whole = GetBitmapSize(bitmap);
    if (tile.isEmpty() || tile.width() > whole.width() || tile.height() > whole.height())
        return whole;
    return tile;
}

// Nothing is rendered here, so the size is current only after a Prepare for the same context.
QSize CSymbol::GetDrawSize(const DC& dc) const {
    return GetBitmapSize(dc.isPrinting() ? m_bmpPrinter : m_bmpScreen);
}

// The position is recorded even if the picture is null, so m_vDrawnAt tells where the symbol was
// placed and not whether ink appeared.
void CSymbol::drawPlain(DC& dc, int x, int y, const QImage& bmp) {
    m_vDrawnAt.push_back(QPoint(x, y));
    if (!bmp.isNull())
        dc.drawImage(x, y, bmp);
}

// White is passed as the transparent colour, which lets what lies below show through the symbol's
// ground.
void CSymbol::drawTransparent(DC& dc, int x, int y, const QImage& bmp) {
    m_vDrawnAt.push_back(QPoint(x, y));
    if (!bmp.isNull())
        DrawTransparentBitmap(dc, bmp, x, y, kWhite);
}

// Falls back to the bitmap if mode 2 is asked but no metafile is kept, so fills can ask for
// playback without checking first.
void CSymbol::drawTile(DC& dc, int x, int y, const QImage& bmp, int drawingMode) {
    if (drawingMode == 2 && !m_strColorFile.isEmpty() && m_hMetafile)
        PlayAt(dc, x, y);
    else
        drawPlain(dc, x, y, bmp);
}

// ---- single occurrences --------------------------------------------------------

bool CSymbol::DrawAtPoint(DC& dc, int x, int y, int scale, bool transparent, int drawingMode,
                          int colourMode) {
    m_vDrawnAt.clear();
    Prepare(dc, scale, drawingMode, colourMode);
    // A failed load in Prepare has cleared the file name by now, so the "?" picture takes the
    // bitmap path below.
    if (drawingMode == 2 && !m_strColorFile.isEmpty())
        return PlayAt(dc, x, y);
    const QImage& bmp = dc.isPrinting() ? m_bmpPrinter : m_bmpScreen;
    if (transparent)
        drawTransparent(dc, x, y, bmp);
    else
        drawPlain(dc, x, y, bmp);
    return true;
}

// Centres the symbol along one axis and leaves the other at x or y. With x 10, right 110 and a
// width of 40, it moves 30 to x 40. A symbol too big for the room is placed one pixel in from the
// near edge.
bool CSymbol::DrawAt(DC& dc, int x, int y, int right, int bottom, int scale, int drawingMode,
                     int colourMode, bool centreHorizontally) {
    m_vDrawnAt.clear();
    Prepare(dc, scale, drawingMode, colourMode);
    QSize s = GetBitmapSize(sideBitmap(dc));
    if (centreHorizontally)
        x += std::max(1, (right - s.width() - x) / 2);
    else
        y += std::max(1, (bottom - s.height() - y) / 2);
    if (drawingMode == 2 && !m_strColorFile.isEmpty())
        return PlayAt(dc, x, y);
    drawPlain(dc, x, y, sideBitmap(dc));
    return true;
}

// Draws the text straight into the context, without a bitmap. It adds to m_vDrawnAt without
// clearing it, so positions of earlier calls stay.
void CSymbol::DrawTextAt(DC& dc, int x, int y) {
    int saved = dc.saveDC();
    dc.selectFont(arialPoints(dc, 9, 400));
    dc.setTextColor(kBlack);
    dc.setBkColor(kWhite);
    dc.setBkMode(kOpaque);
    dc.textOut(x, y, m_strText);
    dc.restoreDC(saved);
    m_vDrawnAt.push_back(QPoint(x, y));
}

// Draws one symbol in the middle of a cell, and in a long cell adds arrows at the ends and lines
// from the ends towards the symbol.
bool CSymbol::DrawCentered(DC& dc, Rect cell, Rect clip, bool startArrow, int clipLimit, int scale,
                           bool vertical, int drawingMode, int colourMode) {
    m_vDrawnAt.clear();
    Prepare(dc, scale, drawingMode, colourMode);
    QSize s = GetBitmapSize(sideBitmap(dc));
    const int W = s.width(), H = s.height();
    if (vertical) {
        // A cell shorter than the symbol moves up by half the lack and keeps its height. With H 30
        // and a cell from 10 to 30, it becomes 5 to 25 and the symbol starts at 6, close to
        // centred on the old middle.
        if (cell.height() < H) {
            int shift = (H - cell.height()) / 2;
            cell.top -= shift;
            cell.bottom -= shift;
        }
        if (clip.height() < H) {
            // The clip, in contrast, grows to the symbol's height. Its upper edge is limited last,
            // so that growing can't take it past clipLimit.
            clip.top -= (H - clip.height()) / 2;
            clip.bottom = clip.top + H;
            clip.top = std::max(clip.top, clipLimit);
        }
    } else {
        if (cell.width() < W) {
            int shift = (W - cell.width()) / 2;
            cell.left -= shift;
            cell.right -= shift;
        }
        if (clip.width() < W) {
            clip.left -= (W - clip.width()) / 2;
            clip.right = clip.left + W;
            clip.left = std::max(clip.left, clipLimit);
        }
    }
    // On the printer a text symbol is written as real text instead of as a bitmap, so the font has
    // to be selected here.
    bool printerText = printerSide(dc) && isTextSymbol();
    int saved = 0;
    if (printerText) {
        saved = dc.saveDC();
        dc.selectFont(arialPoints(dc, m_bPrintPass ? 8 : 9, 400));
        dc.setBkColor(kWhite);
        dc.setTextColor(kBlack);
        dc.setBkMode(kOpaque);
    }
    // Kept before the cut below: the arrows mark the ends of the full cell, while symbol and lines
    // are placed in the part above the clip's lower edge.
    Rect whole = cell;
    cell.bottom = std::min(cell.bottom, clip.bottom);
    int x = cell.left + std::max(1, (cell.width() - W) / 2);
    int y = cell.top + std::max(1, (cell.height() - H) / 2);
    // Must be set before the two range methods, which take the direction from this field.
    m_bVertical = vertical;
    int extent = vertical ? cell.height() : cell.width();
    // The range marks need more than twice the symbol's height, in a row as well: a symbol 20 high
    // gets them from an extent of 41 on.
    if (extent > 2 * H) {
        DrawRangeArrows(dc, whole, startArrow);
        DrawRangeLines(dc, cell, x, y, W, H);
    }
    if (printerText) {
        dc.textOut(x, y, m_strText);
        m_vDrawnAt.push_back(QPoint(x, y));
    } else if (drawingMode == 2 && !m_strColorFile.isEmpty()) {
        PlayAt(dc, x, y);
    } else if (m_bPrintPass) {
        drawPlain(dc, x, y, sideBitmap(dc));
    } else {
        drawTransparent(dc, x, y, sideBitmap(dc));
    }
    if (printerText)
        dc.restoreDC(saved);
    return true;
}

// Puts an arrow at the far end of the cell and, with startArrow, one at the near end as well. Each
// pattern is 8 by 8 pixels enlarged by the device unit, so arrows keep a visible size on a fine
// printer.
void CSymbol::DrawRangeArrows(DC& dc, const Rect& cell, bool startArrow) {
    static const std::uint8_t up[8] = {0xE7, 0xC3, 0x81, 0x00, 0xFF, 0xFF, 0xFF, 0xFF};
    static const std::uint8_t down[8] = {0xFF, 0xFF, 0xFF, 0xFF, 0x00, 0x81, 0xC3, 0xE7};
    static const std::uint8_t left[8] = {0xEF, 0xCF, 0x8F, 0x0F, 0x0F, 0x8F, 0xCF, 0xEF};
    static const std::uint8_t right[8] = {0xF7, 0xF3, 0xF1, 0xF0, 0xF0, 0xF1, 0xF3, 0xF7};
    // A device unit is at least one pixel, whatever the resolution.
    const int u = DeviceUnit(&dc), v = DeviceUnitY(&dc);
    ColorRef oldText = dc.setTextColor(RGB(85, 85, 85));
    ColorRef oldBk = dc.setBkColor(kWhite);
    int oldMode = dc.setBkMode(kTransparent);
    auto put = [&](const std::uint8_t* rows, int x, int y) {
        dc.stretchImage(x, y, 8 * u, 8 * v, arrowPattern(rows), 0, 0, 8, 8, rop::SrcAnd);
    };
    if (m_bVertical) {
        // The arrow is 8 units wide, so 4 back from the middle centres it. The lower one starts 9
        // units above the edge: its own 8 and a margin of 1.
        int x = cell.left + cell.width() / 2 - 4 * u;
        if (startArrow)
            put(up, x, cell.top + v);
        put(down, x, cell.bottom - 9 * v);
    } else {
        // Measured up from the lower edge. With units of 1, a bottom of 100 and a height of 40,
        // this is 25: the arrow covers 75 to 83, about the cell's middle at 80.
        int k = v + cell.height() / 2 + 4 * u;
        if (startArrow)
            put(left, cell.left + 1, cell.bottom - k);
        put(right, cell.right - 9 * v, cell.bottom - k);
    }
    // The three settings are put back one by one, as this method doesn't save the context.
    dc.setBkMode(oldMode);
    dc.setBkColor(oldBk);
    dc.setTextColor(oldText);
}

// Draws lines from the cell's ends towards the symbol, whose corner and size are x, y, w and h.
// The abundance setting picks the style: 0 grey, 1 and 2 broken, 4 double width, other values
// plain black.
void CSymbol::DrawRangeLines(DC& dc, const Rect& cell, int x, int y, int w, int h) {
    const int u = DeviceUnit(&dc);
    const int abundance = symbolDrawSettings().abundance;
    Pen pen = abundance == 0   ? makePen(ps::Solid, u, RGB(100, 100, 100))
              : abundance == 4 ? makePen(ps::Solid, 2 * u, kBlack)
                               : makePen(ps::Solid, u, kBlack);
    Pen old = dc.selectPen(pen);
    auto seg = [&](int x0, int y0, int x1, int y1) {
        dc.moveTo(x0, y0);
        dc.lineTo(x1, y1);
    };
    const bool broken = abundance == 1 || abundance == 2;
    // Dash length and distance from dash to dash. With a device unit of 2, abundance 1 draws 2 in
    // every 8 and abundance 2 draws 8 in every 16.
    const int len = abundance == 1 ? u : 4 * u, step = abundance == 1 ? 4 * u : 8 * u;
    if (m_bVertical) {
        // The solid lines stop one unit clear of the symbol: ys lies u above it, and ye works out
        // as y + h + u.
        const int ys = y - u, ye = ys + h + 2 * u;
        const int c = cell.left + (cell.width() / 2 - 1);
        if (!broken) {
            seg(c, cell.bottom, c, ye);
            seg(c, cell.top, c, ys);
        } else {
            for (int r = cell.bottom; r >= ye; r -= step)
                seg(c, r, c, r - len);
            for (int t = cell.top; t <= ye; t += step)
                seg(c, t, c, t + len);
        }
    } else {
        const int yl = cell.top + (cell.height() / 2 - u);
        const int stopRight = x - 3 * u + w, stopLeft = x - 3 * u;
        if (!broken) {
            seg(cell.right, yl, stopRight, yl);
            seg(cell.left, yl, stopLeft, yl);
        } else {
            for (int r = cell.right; r >= stopRight; r -= step)
                seg(r, yl, r - len, yl);
            for (int t = cell.left; t <= stopLeft; t += step)
                seg(t, yl, t + len, yl);
        }
    }
    // The pen made here lives only as long as this method, so the old one is selected again before
    // it goes.
    dc.selectPen(old);
}

bool CSymbol::DrawInBed(DC& dc, const Rect& bed, const Rect& clip, int scale, int drawingMode,
                        int colourMode, const Region* clipRegion) {
    m_vDrawnAt.clear();
    // Tested before Prepare, so a bed outside the clip costs no rendering. False means that
    // nothing was to be drawn.
    if (!bed.intersects(clip))
        return false;
    Prepare(dc, scale, drawingMode, colourMode);
    if (clipRegion) {
        Region r = *clipRegion;
        // The clip region counts in device units, so the caller's region is moved by the viewport
        // origin, and in a print pass by the window origin too. The region selected here is still
        // in force on return.
        QPoint shift = m_bPrintPass ? dc.viewportOrg() - dc.windowOrg() : dc.viewportOrg();
        r.offset(shift.x(), shift.y());
        dc.selectClipRgn(&r);
    } else {
        Region r = Region::rect(dc.lpToDp(bed.intersected(clip)).normalized());
        dc.selectClipRgn(&r);
    }
    const QImage& bmp = sideBitmap(dc);
    QSize s = GetBitmapSize(bmp);
    const int W = s.width(), H = s.height();
    // The loops below step by the size, so a zero would keep them from ending.
    if (W <= 0 || H <= 0)
        return true;
    if (m_bRepeatable) {
        // A pattern advances by its period, one pixel less than the bitmap, so the joined edge
        // columns and rows fall on each other.
        const QSize step = GetTileSize(bmp);
        for (int y = bed.top; y < bed.bottom; y += step.height())
            for (int x = bed.left; x < bed.right; x += step.width())
                drawTile(dc, x, y, bmp, drawingMode);
        return true;
    }
    if (m_bHasBackground && !isMonochrome(dc, colourMode)) {
        if (dc.isPrinting() && drawingMode != 2) {
            // On paper the ground is laid as images one pixel larger than the step, so neighbours
            // overlap and leave no gap.
            QImage tile = makeImage(W + 1, H + 1, dc.getDeviceCaps(DevCap::LogPixelsX),
                                    dc.getDeviceCaps(DevCap::LogPixelsY), m_crBackground);
            for (int y = bed.top; y < bed.bottom; y += H)
                for (int x = bed.left; x < bed.right; x += W)
                    dc.drawImage(x, y, tile);
        } else {
            dc.fillSolidRect(bed, m_crBackground);
        }
    }
    // A symbol that doesn't repeat is stacked in a single column: for 'r' against the right edge,
    // but not left of 0, otherwise against the left edge.
    int x = m_chAlignment == 'r' ? std::max(0, bed.right - W) : bed.left;
    for (int y = bed.top; y < bed.bottom; y += H)
        drawTile(dc, x, y, bmp, drawingMode);
    return true;
}

// ---- repetition ------------------------------------------------------------------

int CSymbol::GetRunOffset(const Rect& r, int spacing, int, int, bool vertical) {
    // Finds the margin that centres a run in its cell. For a spacing of 30 and an extent of 100,
    // 100 / 29 gives 3 places and a margin of (100 - 90) / 2 = 5. A spacing of 1 or less counts as
    // 2 to keep the divisor above zero; a run longer than the cell gets margin 0.
    int n = spacing <= 1 ? 2 : spacing;
    int e = vertical ? r.height() : r.width();
    int count = std::max(1, e / (n - 1));
    return std::max(0, (e - count * n) / 2);
}

// Repeats the symbol down a column or along a row at a fixed spacing. At least one occurrence is
// drawn if the symbol has a height, even in a cell too small for it.
void CSymbol::DrawRepeated(DC& dc, Rect cell, Rect clip, int scale, int spacing, bool vertical,
                           int drawingMode, int colourMode, bool textFlag, bool transparent) {
    m_vDrawnAt.clear();
    Prepare(dc, scale, drawingMode, colourMode);
    const QSize s = GetBitmapSize(sideBitmap(dc));
    // The occurrences take the places the screen gives them, each picture
    // centred in its place.
    const QSize laid = LayoutSize(*this, dc, s, scale);
    const int W = laid.width(), H = laid.height();
    const int dx = (W - s.width()) / 2, dy = (H - s.height()) / 2;
    if (vertical) {
        // In a column, cell and clip grow to the symbol's height around their middle. In a row,
        // the cell is just shifted by half the lack and keeps its width, while the clip grows.
        if (cell.height() < H) {
            cell.top -= (cell.top + H - cell.bottom) / 2;
            cell.bottom = cell.top + H;
        }
        if (clip.height() < H) {
            clip.top -= (clip.top + H - clip.bottom) / 2;
            clip.bottom = clip.top + H;
        }
    } else {
        if (cell.width() < W) {
            int shift = (W - cell.width()) / 2;
            cell.left -= shift;
            cell.right -= shift;
        }
        if (clip.width() < W) {
            clip.left -= (W - clip.width()) / 2;
            clip.right = clip.left + W;
        }
    }
    if (H <= 0)
        return;
    // A spacing below one pixel would never advance.
    spacing = std::max(1, spacing);
    const bool asText = (printerSide(dc) && isTextSymbol()) || textFlag;
    int saved = dc.saveDC();
    if (asText) {
        dc.selectFont(arialPoints(dc, m_bPrintPass ? 8 : 9, 400));
        dc.setBkMode(kOpaque);
        // The text flag reverses the writing, white on black, and forces text output on the screen
        // too.
        dc.setTextColor(textFlag ? kWhite : kBlack);
        dc.setBkColor(textFlag ? kBlack : kWhite);
    }
    Rect dclip = dc.lpToDp(clip).normalized();
    auto occurrence = [&](int x, int y) {
        if (asText) {
            dc.textOut(x, y, m_strText);
            m_vDrawnAt.push_back(QPoint(x, y));
        } else if (drawingMode == 2 && !m_strColorFile.isEmpty()) {
            PlayAt(dc, x + dx, y + dy);
        } else if (transparent) {
            drawTransparent(dc, x + dx, y + dy, sideBitmap(dc));
        } else {
            drawPlain(dc, x + dx, y + dy, sideBitmap(dc));
        }
    };
    if (vertical) {
        int limit = symbolDrawSettings().headerLimit;
        // The limit is compared in device units, after the conversion of the clip; drawing may
        // begin one line below it.
        if (limit > 0)
            dclip.top = std::max(dclip.top, limit + 1);
        if (m_bClipToContacts) {
            Region top = Region::polygon(m_ptTopContact, m_nTopContactPoints, fill::Winding);
            Region clipRgn;
            // The contact outlines apply to a cell that meets the top one; m_bUseTopContact then
            // picks which outline clips. Other cells keep the plain rectangle.
            if (top.rectInRegion(dc.lpToDp(cell).normalized()))
                clipRgn = m_bUseTopContact ? top
                                           : Region::polygon(m_ptBaseContact, m_nBaseContactPoints,
                                                             fill::Winding);
            else
                clipRgn = Region::rect(dclip);
            dc.selectClipRgn(&clipRgn);
        }
        const int x = cell.left + std::max(1, (cell.width() - W) / 2);
        const int o = GetRunOffset(cell, spacing, W, H, true);
        const int l = std::min(cell.height(), spacing);
        // If the spacing fits the cell, the first symbol starts at the margin itself; otherwise it
        // is centred. A cell of 20 with spacing 30 and H 10 gives 10 - 5 = 5, so the symbol covers
        // 5 to 15.
        int y = cell.top + o + (l == spacing ? 0 : l / 2 - H / 2);
        // For a cell from 0 to 100, spacing 30 and H 10 the symbols start at 5, 35 and 65; after
        // 65, 65 + 10 + 30 exceeds 100 and the run ends. The sums are 64 bits wide so that a huge
        // spacing can't overflow them.
        for (long long k = 1;; ++k) {
            occurrence(x, y);
            if ((long long)y + H + spacing > cell.bottom)
                break;
            y += spacing;
            if (!((long long)cell.top + o + k * spacing < (long long)cell.bottom + o))
                break;
        }
    } else {
        // A row may reach one symbol's width past the clip on either side, so symbols at the ends
        // aren't cut.
        dclip.left -= W;
        dclip.right += W;
        Region clipRgn = Region::rect(dclip);
        dc.selectClipRgn(&clipRgn);
        const int y = cell.top + std::max(1, (cell.height() - H) / 2);
        const int o = GetRunOffset(cell, spacing, W, H, false);
        const int l = std::min(cell.width(), spacing) / 2;
        // Here the first symbol sits in the middle of its spacing: with a width of 100, spacing 30
        // and W 10, at 5 + 15 - 5 = 15, then at 45 and 75.
        int x = cell.left + o + l - W / 2;
        for (long long k = 1;; ++k) {
            occurrence(x, y);
            if ((long long)x + W + spacing > cell.right)
                break;
            x += spacing;
            if (!((long long)cell.left + o + k * spacing < cell.right))
                break;
        }
    }
    dc.restoreDC(saved);
}

// Draws one run made of several symbols, taking turns according to their weights. Null symbols are
// left out together with their weight, a missing weight counts as 1 and a negative one as 0.
void CSymbol::DrawSequence(DC& dc, const Rect& cell, Rect clip, int scale,
                           const std::vector<CSymbol*>& symbols, int spacing, bool vertical,
                           int drawingMode, int colourMode, const std::vector<double>& weights) {
    std::vector<CSymbol*> list;
    std::vector<double> share;
    for (size_t i = 0; i < symbols.size(); ++i)
        if (symbols[i]) {
            list.push_back(symbols[i]);
            share.push_back(i < weights.size() ? std::max(0.0, weights[i]) : 1.0);
        }
    if (list.empty())
        return;
    double total = 0;
    for (double w : share)
        total += w;
    // With no weight above zero no place could be given out, so the symbols share equally.
    if (!(total > 0)) {
        share.assign(share.size(), 1.0);
        total = double(share.size());
    }
    // The symbol of each place in turn: whichever lags most behind its share
    // (ties to the earlier one), so that over the run the places follow the
    // weights; equal weights alternate.
    std::vector<double> credit(list.size(), 0.0);
    std::vector<size_t> order;
    auto at = [&](size_t k) -> CSymbol* {
        // Places are worked out on demand and remembered, so looking ahead for the next symbol
        // doesn't change the order. For shares 2 and 1, credits of 2 and 1 pick the first, then 1
        // and 2 the second, then 3 and 0 the first: the order is 0, 1, 0 and repeats.
        while (order.size() <= k) {
            size_t best = 0;
            for (size_t i = 0; i < credit.size(); ++i) {
                credit[i] += share[i];
                // The small tolerance keeps rounding errors from deciding a tie, which goes to the
                // earlier symbol.
                if (credit[i] > credit[best] + 1e-9)
                    best = i;
            }
            credit[best] -= total;
            order.push_back(best);
        }
        return list[order[k]];
    };
    // Done for the whole list before drawing starts: the run needs the size of the next symbol as
    // well as the current one, and a symbol listed twice keeps the positions of both its turns.
    for (CSymbol* s : list) {
        s->m_vDrawnAt.clear();
        s->Prepare(dc, scale, drawingMode, colourMode);
    }
    spacing = std::max(1, spacing);
    auto sizeOf = [&](CSymbol* s) { return s->GetBitmapSize(s->sideBitmap(dc)); };
    // The first symbol stands for the whole run when the clip is widened and, in a column, when
    // the start is worked out.
    const QSize first = sizeOf(list[0]);
    int saved = dc.saveDC();
    dc.selectFont(arialPoints(dc, 9, 400));
    dc.setTextColor(kBlack);
    dc.setBkColor(kWhite);
    dc.setBkMode(kOpaque);
    auto draw = [&](CSymbol* s, int x, int y) {
        if (s->printerSide(dc) && s->isTextSymbol()) {
            dc.textOut(x, y, s->m_strText);
            s->m_vDrawnAt.push_back(QPoint(x, y));
        } else if (drawingMode == 2 && !s->m_strColorFile.isEmpty()) {
            s->PlayAt(dc, x, y);
        } else {
            s->drawTransparent(dc, x, y, s->sideBitmap(dc));
        }
    };
    Rect dclip = dc.lpToDp(clip).normalized();
    if (vertical) {
        dclip.bottom += first.height();
        Region r = Region::rect(dclip);
        dc.selectClipRgn(&r);
        const int o = GetRunOffset(cell, spacing, first.width(), first.height(), true);
        const int f = std::min(cell.height(), spacing) / 2 - first.height() / 2;
        for (long long k = 0;; ++k) {
            CSymbol* s = at(size_t(k));
            QSize sz = sizeOf(s);
            int y = int(cell.top + o + f + k * spacing);
            draw(s, cell.left + std::max(1, (cell.width() - sz.width()) / 2), y);
            CSymbol* next = at(size_t(k + 1));
            // The run goes on only if the next symbol, with its own height, still ends inside the
            // cell.
            if (sizeOf(next).height() + (long long)cell.top + o + f + (k + 1) * spacing >
                cell.bottom)
                break;
            if ((long long)cell.top + o + (k + 1) * spacing >= cell.bottom)
                break;
        }
    } else {
        dclip.right += first.width();
        Region r = Region::rect(dclip);
        dc.selectClipRgn(&r);
        size_t i = 0;
        // A row starts at the cell's left edge, without the margin a column gets.
        for (long long x = cell.left; x < cell.right; x += spacing, ++i) {
            CSymbol* s = at(i);
            QSize sz = sizeOf(s);
            draw(s, int(x), cell.top + std::max(1, (cell.height() - sz.height()) / 2));
            CSymbol* next = at(i + 1);
            if (x + sizeOf(next).width() + spacing > cell.right)
                break;
        }
    }
    dc.restoreDC(saved);
}

// Spreads symbols evenly over a bed, the wished gap being a multiple of the symbol's size. The
// real gap is then stretched so that the last symbol ends near the far edge.
void CSymbol::DrawRepeatedWithText(DC& dc, const Rect& bed, const Rect& clip, int scale,
                                   double spacingFactor, bool vertical, int drawingMode,
                                   int colourMode) {
    m_vDrawnAt.clear();
    Prepare(dc, scale, drawingMode, colourMode);
    QSize s = GetBitmapSize(sideBitmap(dc));
    const int W = s.width(), H = s.height(), h = bed.height(), w = bed.width();
    if (H <= 0 || W <= 0)
        return;
    // A symbol more than one pixel larger than the bed is left out altogether.
    if (vertical ? H > h + 1 : W > w + 1)
        return;
    int saved = dc.saveDC();
    Region r = Region::rect(dc.lpToDp(clip).normalized());
    dc.selectClipRgn(&r);
    dc.selectFont(arialPoints(dc, 9, 400));
    dc.setTextColor(kBlack);
    dc.setBkColor(kWhite);
    dc.setBkMode(kOpaque);
    const int size = vertical ? H : W, room = vertical ? h : w;
    const int from = vertical ? bed.top : bed.left, to = vertical ? bed.bottom : bed.right;
    double m = spacingFactor < 0 ? 1.0 : spacingFactor;
    // Counts the gaps, not the symbols. For room 100, size 10 and factor 1, 88 / 20 gives 4; the
    // gap becomes (100 - 50 - 2) / 4 = 12, and five symbols start at 1, 23, 45, 67 and 89.
    long long count = (long long)std::trunc((room - size - 2) / (size * m + size));
    while (count <= 0) {
        // If not even two symbols fit, the wished gap shrinks by a fifth of the symbol's size at a
        // time, until they do or the factor falls below zero. Stopping there keeps the divisor
        // above zero.
        m -= 0.2;
        if (m < 0)
            break;
        count = (long long)std::trunc((room - size - 2) / (size * m + size));
    }
    // A count below zero (a bed shorter than the symbol) places one symbol.
    count = std::max(0LL, count);
    long long gap = 0, pos;
    if (count != 0) {
        gap = (to - (count + 1) * size - from - 2) / count;
        pos = from + 1;
    } else {
        // A single symbol is centred in the bed.
        pos = from + (room - size) / 2;
    }
    // The gap can come out negative; a step of at least 1 makes sure the loop ends.
    const long long step = std::max(1LL, size + gap);
    const int across =
        vertical ? bed.left + std::max(1, (w - W) / 2) : bed.top + std::max(1, (h - H) / 2);
    do {
        int x = vertical ? across : int(pos), y = vertical ? int(pos) : across;
        if (dc.isPrinting() && isTextSymbol()) {
            dc.textOut(x, y, m_strText);
            m_vDrawnAt.push_back(QPoint(x, y));
        } else if (!vertical && drawingMode == 2 && !m_strColorFile.isEmpty()) {
            PlayAt(dc, x, y);
        } else {
            drawTransparent(dc, x, y, sideBitmap(dc));
        }
        pos += step;
    } while (pos + size <= to && pos < to);
    dc.restoreDC(saved);
}

// Repeats the symbol's text in bold with the given colours. The picture itself isn't drawn here;
// its size just sets the positions and the end of the run.
void CSymbol::DrawWithCaption(DC& dc, const Rect& cell, const Rect& clip, int scale, int spacing,
                              bool vertical, int drawingMode, int colourMode, ColorRef textColor,
                              ColorRef background) {
    m_vDrawnAt.clear();
    Prepare(dc, scale, drawingMode, colourMode);
    QSize s = GetBitmapSize(sideBitmap(dc));
    const int W = s.width(), H = s.height();
    if (H <= 0)
        return;
    spacing = std::max(1, spacing);
    int saved = dc.saveDC();
    dc.selectFont(arialPoints(dc, dc.isPrinting() ? 10 : 12, 700));
    dc.setTextColor(textColor);
    dc.setBkColor(background);
    dc.setBkMode(kOpaque);
    const int o = GetRunOffset(cell, spacing, W, H, vertical);
    if (vertical) {
        // A column is centred on the width of the first character, not on that of the whole text.
        const int firstW = m_strText.isEmpty() ? 0 : dc.getTextExtent(m_strText.left(1)).width();
        const int d = H / 2;
        const int x = cell.left + std::max(1, (cell.width() - firstW) / 2);
        const int q = std::min(cell.height(), spacing) / 2 - d;
        int limit = symbolDrawSettings().headerLimit;
        if (limit > 0)
            limit += 1;
        // A run that starts at or below the header limit is clipped to its cell, cut at the clip's
        // lower edge. One that starts higher keeps the clip the context came with.
        if (cell.top + o >= limit) {
            Rect c = cell;
            c.bottom = std::min(c.bottom, clip.bottom);
            Region r = Region::rect(dc.lpToDp(c).normalized());
            dc.selectClipRgn(&r);
        }
        int y = cell.top + o + q;
        for (long long k = 1;; ++k) {
            dc.textOut(x, y, m_strText);
            m_vDrawnAt.push_back(QPoint(x, y));
            if ((long long)y + H + spacing > cell.bottom)
                break;
            y += spacing;
            if (!((long long)cell.top + o + k * spacing < (long long)cell.bottom + o))
                break;
        }
    } else {
        Rect dclip = dc.lpToDp(clip).normalized();
        dclip.left -= W;
        dclip.right += W;
        Region r = Region::rect(dclip);
        dc.selectClipRgn(&r);
        const int y = cell.top + std::max(1, (cell.height() - H) / 2);
        int x = cell.left + o + std::min(cell.width(), spacing) / 2 - W / 2;
        for (;;) {
            dc.textOut(x, y, m_strText);
            m_vDrawnAt.push_back(QPoint(x, y));
            if ((long long)x + W + spacing > cell.right)
                break;
            x += spacing;
        }
    }
    dc.restoreDC(saved);
}

// ---- pattern fills -----------------------------------------------------------------

void CSymbol::FillRegionAligned(DC& dc, const Region* region, const Rect& bounds, const Rect& start,
                                int drawingMode, int) {
    // Fills a region with the picture in hand, which the caller must have prepared. The grid hangs
    // on the corner of start and not on the region, so areas filled with the same start join
    // without a break in the pattern.
    m_vDrawnAt.clear();
    if (!region || !dc.isValid())
        return;
    Region clip;
    clip.combine(Region::rect(bounds), *region, rgn::And);
    QPoint shift = m_bPrintPass ? dc.viewportOrg() - dc.windowOrg() : dc.viewportOrg();
    clip.offset(shift.x(), shift.y());
    dc.selectClipRgn(&clip);
    const QImage& bmp = dc.isPrinting() ? m_bmpPrinter : m_bmpScreen;
    QSize s = GetTileSize(bmp);
    if (s.width() > 0 && s.height() > 0)
        for (int y = start.top; y < bounds.bottom; y += s.height())
            for (int x = start.left; x < start.right; x += s.width())
                drawTile(dc, x, y, bmp, drawingMode);
    // Takes the clipping off entirely; a clip set by the caller before the call doesn't come back.
    dc.selectClipRgn(nullptr);
}

void CSymbol::FillRegionGrid(DC& dc, const Rect& a, const Rect& b, const Region& region, int startX,
                             int startY, int endX, int endY, int drawingMode, int,
                             QPoint* endPoint) {
    // Tiles a grid whose start and end are device positions, using the picture in hand. The caller
    // must have prepared it.
    m_vDrawnAt.clear();
    Region clip, ab;
    ab.combine(Region::rect(a), Region::rect(b), rgn::And);
    if (clip.combine(region, ab, rgn::And) == rgn::NullRegion)
        return;
    dc.selectClipRgn(&clip);
    const QImage& bmp = sideBitmap(dc);
    QSize s = GetTileSize(bmp);
    if (s.width() <= 0 || s.height() <= 0)
        return;
    const int clipBottom = clip.box().bottom;
    int x = startX, y = startY;
    for (y = startY; y < endY; y += s.height()) {
        // Rows below the clip can't show, so the loop ends early, and y then holds that row.
        if (y > clipBottom)
            break;
        for (x = startX; x < endX; x += s.width()) {
            if (drawingMode == 2 && !m_strColorFile.isEmpty() && m_hMetafile) {
                PlayAt(dc, x, y);
            } else {
                // drawPlain expects logical positions, so the device position is converted. PlayAt
                // above takes it unchanged, because it shifts the viewport.
                QPoint l = dc.dpToLp(QPoint(x, y));
                drawPlain(dc, l.x(), l.y(), bmp);
            }
        }
    }
    // Tells the caller where the grid stopped, past the tiles drawn. On the early returns above,
    // the caller's value is left untouched.
    if (endPoint)
        *endPoint = QPoint(x, y);
}

void CSymbol::FillRegionIfInside(DC& dc, const Rect& a, const Rect& b, const Region& region,
                                 int startX, int startY, int endX, int endY, int scale,
                                 int drawingMode, int colourMode, QPoint* endPoint) {
    m_vDrawnAt.clear();
    // Both tests come before Prepare, so a rejected call renders nothing and leaves endPoint
    // untouched.
    if (!region.rectInRegion(a) || !region.rectInRegion(b))
        return;
    Prepare(dc, scale, drawingMode, colourMode);
    Region clip, ab;
    ab.combine(Region::rect(a), Region::rect(b), rgn::And);
    if (clip.combine(region, ab, rgn::And) != rgn::NullRegion)
        dc.selectClipRgn(&clip);
    const QImage& bmp = sideBitmap(dc);
    QSize s = GetTileSize(bmp);
    if (s.width() <= 0 || s.height() <= 0)
        return;
    int x = startX, y = startY;
    for (y = startY; y < endY; y += s.height())
        for (x = startX; x < endX; x += s.width())
            drawTile(dc, x, y, bmp, drawingMode);
    if (endPoint)
        *endPoint = QPoint(x, y);
}

int CSymbol::FillPolygonBand(DC& dc, int count, const QPoint* points, int drawingMode, int offset,
                             int start, const Rect& band, const Rect* exclusion,
                             Region* accumulated) {
    // Fewer than three points enclose no area. As in FillRegionExcluding, -1 reports failure and 1
    // a completed call.
    if (!points || count < 3)
        return -1;
    const bool printing = dc.isPrinting();
    if (printing && accumulated && m_bAccumulateLogical) {
        Region area;
        if (area.combine(Region::polygon(points, count, fill::Winding), Region::rect(band),
                         rgn::And) == rgn::Error)
            return -1;
        // The area is collected in the caller's logical coordinates, before the conversion below.
        // Clearing the pointer then keeps FillRegionExcluding from adding the same area again in
        // device units.
        accumulated->combine(*accumulated, area, rgn::Or);
        accumulated = nullptr;
    }
    // A copy, since the conversion to device units overwrites the points and the caller's outline
    // must stay as it is. On the screen the points are used as given, as device positions.
    std::vector<QPoint> pts(points, points + count);
    Rect bandD = band, exclD = exclusion ? *exclusion : Rect();
    if (printing) {
        dc.lpToDp(pts.data(), count);
        bandD = dc.lpToDp(band).normalized();
        if (exclusion)
            exclD = dc.lpToDp(*exclusion).normalized();
    }
    Region area;
    if (area.combine(Region::polygon(pts, fill::Winding), Region::rect(bandD), rgn::And) ==
        rgn::Error)
        return -1;
    Region excl = Region::rect(exclD);
    return FillRegionExcluding(dc, &area, drawingMode, offset, start, exclusion ? &excl : nullptr,
                               accumulated);
}

int CSymbol::FillRectBand(DC& dc, const Rect& rect, int drawingMode, int offset, int start,
                          const Rect& band, const Rect* exclusion, Region* accumulated) {
    // The corners go round the rectangle in order; in another order the outline would cross
    // itself.
    QPoint corners[4] = {rect.topLeft(), QPoint(rect.right, rect.top), rect.bottomRight(),
                         QPoint(rect.left, rect.bottom)};
    return FillPolygonBand(dc, 4, corners, drawingMode, offset, start, band, exclusion,
                           accumulated);
}

int CSymbol::FillRegionExcluding(DC& dc, const Region* region, int drawingMode, int offset,
                                 int start, const Region* exclusion, Region* accumulated) {
    m_vDrawnAt.clear();
    const bool printing = dc.isPrinting();
    // The offset in inches holds for both sides; the one in pixels is added on the screen alone.
    const int o = InchesToPixels(&dc, 'X', m_dOffsetInches) + (printing ? 0 : m_nOffsetPixels);
    if (!region)
        return -1;
    // Paper asks for playback; drawTile still takes the bitmap if no metafile is kept.
    if (printing)
        drawingMode = 2;
    const QImage& bmp = printing ? m_bmpPrinter : m_bmpScreen;
    Region clip = *region;
    if (exclusion)
        clip.combine(*region, *exclusion, rgn::Diff);
    // Taken from the whole region and not from the reduced clip, so an exclusion cuts a hole in
    // the pattern but doesn't shift it.
    Rect box = region->box();
    if (m_bPrintPass) {
        QPoint wo = dc.windowOrg();
        clip.offset(-wo.x(), -wo.y());
    } else if (m_bVertical) {
        // Moves the grid's origin back by the offsets and pins the other axis to start, so bands
        // filled one after another with the same start continue one pattern. The tiles outside the
        // region fall to the clip.
        box.left -= offset + o;
        box.top = start;
        box = dc.dpToLp(box).normalized();
    } else {
        box.top -= offset + o;
        box.left = start;
        box = dc.dpToLp(box).normalized();
    }
    dc.selectClipRgn(&clip);
    QSize s = GetTileSize(bmp);
    if (s.width() > 0 && s.height() > 0)
        for (int y = box.top; y < box.bottom; y += s.height())
            for (int x = box.left; x < box.right; x += s.width())
                drawTile(dc, x, y, bmp, drawingMode);
    // The whole region is recorded as filled, the excluded part included.
    if (accumulated)
        accumulated->combine(*accumulated, *region, rgn::Or);
    return 1;
}

// Lays the picture in hand along the document's strip, one row high. Without a document there is
// neither a draw limit nor a drawing mode, so nothing happens.
void CSymbol::TileStrip(DC& dc, int top) {
    m_vDrawnAt.clear();
    if (!m_pDoc)
        return;
    const QImage& bmp = sideBitmap(dc);
    QSize s = GetBitmapSize(bmp);
    if (s.width() <= 0 || s.height() <= 0)
        return;
    // Both edges are held at or below the draw limit. For top 10 and a height of 20, a limit of 15
    // leaves 15 to 30; a limit of 50 makes both edges 50, and the strip is skipped.
    int rowTop = std::max(top, m_pDoc->topDrawLimit);
    int rowBottom = std::max(top + s.height(), m_pDoc->topDrawLimit);
    if (rowTop == rowBottom)
        return;
    int saved = dc.saveDC();
    Region clip = Region::rect(m_rcStrip.left, rowTop, m_rcStrip.right, rowBottom);
    dc.selectClipRgn(&clip);
    // Runs up to one picture past the right edge; the clip trims the excess.
    for (int x = m_rcStrip.left; x < m_rcStrip.right + s.width(); x += s.width()) {
        if (dc.isPrinting()) {
            if (m_pDoc->drawingMode == 2 && !m_strColorFile.isEmpty() && m_hMetafile)
                PlayAt(dc, x, top);
            else
                drawTransparent(dc, x, top, bmp);
        } else if (symbolDrawSettings().transparency) {
            drawTransparent(dc, x, top, bmp);
        } else {
            drawPlain(dc, x, top, bmp);
        }
    }
    dc.restoreDC(saved);
}

// Tiles a region given in device units, narrowed by a second one if there is one, with the picture
// in hand. Even when the path does the clipping, the region's box still decides how far the tiles
// reach.
void CSymbol::FillPath(DC& dc, const Region& region, const Region* second, bool usePath) {
    m_vDrawnAt.clear();
    if (!m_pDoc || region.box().isEmpty())
        return;
    Region clip = region;
    if (second)
        clip.combine(region, *second, rgn::And);
    if (clip.isEmpty())
        return;
    // With the path flag the tiles are clipped to the context's current path.
    if (usePath)
        dc.selectClipPath(rgn::And);
    else
        dc.selectClipRgn(&clip);
    const QImage& bmp = sideBitmap(dc);
    QSize s = GetTileSize(bmp);
    Rect box = dc.dpToLp(region.box()).normalized();
    // Columns start at the device's left edge, not at the region's, so separate regions show the
    // pattern at the same horizontal position. Rows start at the top of the region's own box.
    const int left = dc.dpToLp(QPoint(0, 0)).x();
    if (s.width() > 0 && s.height() > 0)
        for (int y = box.top; y < box.bottom; y += s.height())
            for (int x = left; x < box.right; x += s.width())
                drawTile(dc, x, y, bmp, m_pDoc->drawingMode);
    dc.selectClipRgn(nullptr);
}

void CSymbol::FillClipRegion(DC& dc, const Region& region, const Rect* rect) {
    if (rect) {
        Region r = Region::rect(*rect);
        FillPath(dc, region, &r);
    } else {
        FillPath(dc, region, nullptr);
    }
}

// Lays copies of a contact outline side by side across a span and turns them into one region.
// Returns the number of points stored without the two closing ones, -1 if there is nothing to
// build and -2 if the buffer is too small.
int CSymbol::MakePolygonRegions(Region& pattern, Region& result, Rect& box, const Rect& span,
                                QPoint* buffer, int capacity, int xOffset) {
    const QPoint* pat = m_bUseTopContact ? m_ptTopContact : m_ptBaseContact;
    const int n = m_bUseTopContact ? m_nTopContactPoints : m_nBaseContactPoints;
    pattern = Region::polygon(pat, n, fill::Winding);
    if (pattern.isEmpty() || !buffer)
        return -1;
    box = pattern.box();
    const int w = box.width();
    // The width is the step of the loop below, so a flat outline would never get on.
    if (w <= 0)
        return -1;
    int stored = 0;
    // Room is kept for the two closing points; an outline that needs more
    // than the caller's buffer is refused, not cut.
    auto store = [&](QPoint p) {
        if (stored >= capacity - 2)
            return false;
        buffer[stored++] = p;
        return true;
    };
    long long next = span.left;
    // One width past the span, so that the outline covers its right end fully.
    const long long beyond = (long long)span.right + w;
    for (long long c = span.left; c <= beyond; c += w) {
        // Shifts the copy so that its first point falls where the last copy ended. Points at x 0,
        // 10 and 20 over a span from 100 give 100, 110, 120 and then 120, 130, 140.
        const long long d = next - pat[0].x();
        bool reachedLast = false;
        long long lastX = 0;
        for (int i = 0; i < n; ++i) {
            if (pat[i].x() > (long long)span.right + w / n)
                break;
            QPoint q(int(pat[i].x() + d), pat[i].y());
            // The end of one copy and the start of the next coincide if their heights agree; the
            // point is then stored once.
            if (!(stored > 0 && buffer[stored - 1] == q)) {
                if (!store(q))
                    return -2;
            }
            if (i == n - 1) {
                reachedLast = true;
                lastX = q.x();
            }
            if (q.x() > beyond)
                break;
        }
        next = reachedLast ? lastX : 0;
    }
    if (stored == 0)
        return -1;
    // Brings the outline back to the height of its first point, so that the edge closing the
    // polygon runs level below or above the copies.
    buffer[stored] = QPoint(buffer[stored - 1].x(), pat[0].y());
    buffer[stored + 1] = pat[0];
    // The offset is applied last, to the closing points too, so the comparisons above work on
    // unshifted positions.
    for (int i = 0; i < stored + 2; ++i)
        buffer[i].rx() += xOffset;
    // The polygon closes by itself, so the second closing point stays in the buffer for the caller
    // and isn't passed on.
    result = Region::polygon(buffer, stored + 1, fill::Winding);
    return stored;
}

} // namespace kv
