#pragma once
// A library symbol: a placeable metafile (or a short text) with its size and
// scale rules, rendered once per device side and scale and drawn centred,
// stacked in a bed, repeated or tiled as a pattern fill.
#include "platform/dc.h"
#include "platform/wmf.h"

#include <QImage>
#include <QString>

#include <optional>
#include <vector>

namespace kv {

// What the symbol reads of the log document when tiling strips and paths.
struct SymbolDocState {
    int scale = 240;
    int drawingMode = 0;
    int colourMode = 0;
    int topDrawLimit = 0; // device y above which log content is not drawn
};

// Application-wide values the symbol layers set before drawing.
struct SymbolDrawSettings {
    int abundance = 0;         // 0 none, 1 trace, 2 occasional, 3 common, 4 abundant
    int headerLimit = 0;       // device y of the bottom of the track headings
    bool transparency = false; // the "Symbol Transparency" option
};
SymbolDrawSettings& symbolDrawSettings();

class CSymbol {
public:
    static constexpr int kMaxContactPoints = 50;

    CSymbol() = default;

    bool SetProperties(const DC* dc, int scale, const QString& colorFile, const QString& monoFile,
                       int originalScale, int width, int height, bool repeatable,
                       int minScreenScale, int minPrinterScale, char alignment, bool scaleX,
                       bool scaleY, bool hasBackground, ColorRef background,
                       const QString& longForm, const QString& shortForm, const QString& category);
    bool SetTextProperties(int scale, const QString& text, int originalScale, int width, int height,
                           bool repeatable, int minScreenScale, int minPrinterScale, char alignment,
                           bool scaleX, bool scaleY, const QString& longForm,
                           const QString& shortForm, const QString& category);
    bool SetTextAndRender(DC& dc, const QString& text);
    void SetGlobal(bool global) { m_bGlobal = global; }
    // Copies at most kMaxContactPoints points of a contact outline.
    void SetContacts(const QPoint* top, int topCount, const QPoint* base, int baseCount);

    bool Prepare(DC& dc, int scale, int drawingMode, int colourMode, int forcedWidth = 0,
                 int forcedHeight = 0);
    bool RenderMetafile(DC& dc, int drawingMode, int colourMode, int forcedWidth = 0,
                        int forcedHeight = 0);
    bool RenderColored(DC& dc, int drawingMode, int colourMode, ColorRef color, bool fill);
    // Prepare, or with a colour: the picture recoloured as RenderColored
    // makes it, at the scale Prepare takes. Recoloured pictures are kept
    // apart: PreparePlain puts the plain one back, so the next drawing of
    // the symbol renders nothing again.
    bool PrepareAs(DC& dc, int scale, int colourMode, const ColorRef* color);
    void PreparePlain(const DC& dc);
    bool RenderText(DC& dc, int drawingMode, int colourMode);
    bool PlayAt(DC& dc, int x, int y);
    // The extent PlayAt gives the metafile on the device.
    QSize GetPlaySize() const;
    QSize GetBitmapSize(const QImage& bitmap) const;
    // The step at which a pattern's tiles repeat. A rendered picture keeps a
    // pixel row and column beyond its extent; the next tile lays over them, so
    // the pattern runs on without a seam where tiles meet.
    QSize GetTileSize(const QImage& bitmap) const;
    QSize GetDrawSize(const DC& dc) const;

    bool DrawAtPoint(DC& dc, int x, int y, int scale, bool transparent, int drawingMode,
                     int colourMode);
    bool DrawAt(DC& dc, int x, int y, int right, int bottom, int scale, int drawingMode,
                int colourMode, bool centreHorizontally);
    bool DrawCentered(DC& dc, Rect cell, Rect clip, bool startArrow, int clipLimit, int scale,
                      bool vertical, int drawingMode, int colourMode);
    void DrawRangeArrows(DC& dc, const Rect& cell, bool startArrow);
    void DrawRangeLines(DC& dc, const Rect& cell, int x, int y, int w, int h);
    bool DrawInBed(DC& dc, const Rect& bed, const Rect& clip, int scale, int drawingMode,
                   int colourMode, const Region* clipRegion);
    void DrawTextAt(DC& dc, int x, int y);
    void DeleteMetafile() { m_hMetafile.reset(); }
    void ReleaseGdi();
    void ReleaseScreenBitmap();

    // ---- repetition and pattern fills --------------------------------------
    static int GetRunOffset(const Rect& r, int spacing, int width, int height, bool vertical);
    void DrawRepeated(DC& dc, Rect cell, Rect clip, int scale, int spacing, bool vertical,
                      int drawingMode, int colourMode, bool textFlag, bool transparent);
    // The symbols one after the other at the spacing, each taking places in
    // proportion to its weight (no weights: equal shares, alternating).
    static void DrawSequence(DC& dc, const Rect& cell, Rect clip, int scale,
                             const std::vector<CSymbol*>& symbols, int spacing, bool vertical,
                             int drawingMode, int colourMode, const std::vector<double>& weights = {});
    void DrawRepeatedWithText(DC& dc, const Rect& bed, const Rect& clip, int scale,
                              double spacingFactor, bool vertical, int drawingMode, int colourMode);
    void DrawWithCaption(DC& dc, const Rect& cell, const Rect& clip, int scale, int spacing,
                         bool vertical, int drawingMode, int colourMode, ColorRef textColor,
                         ColorRef background);
    void FillRegionAligned(DC& dc, const Region* region, const Rect& bounds, const Rect& start,
                           int drawingMode, int colourMode);
    void FillRegionGrid(DC& dc, const Rect& a, const Rect& b, const Region& region, int startX,
                        int startY, int endX, int endY, int drawingMode, int colourMode,
                        QPoint* endPoint = nullptr);
    void FillRegionIfInside(DC& dc, const Rect& a, const Rect& b, const Region& region, int startX,
                            int startY, int endX, int endY, int scale, int drawingMode,
                            int colourMode, QPoint* endPoint = nullptr);
    int FillPolygonBand(DC& dc, int count, const QPoint* points, int drawingMode, int offset,
                        int start, const Rect& band, const Rect* exclusion, Region* accumulated);
    int FillRectBand(DC& dc, const Rect& rect, int drawingMode, int offset, int start,
                     const Rect& band, const Rect* exclusion, Region* accumulated);
    int FillRegionExcluding(DC& dc, const Region* region, int drawingMode, int offset, int start,
                            const Region* exclusion, Region* accumulated);
    void TileStrip(DC& dc, int top);
    // usePath: the context's current (ended) path, AND-ed into the clip,
    // clips the tiles instead of the regions; the path is used up.
    void FillPath(DC& dc, const Region& region, const Region* second, bool usePath = false);
    void FillClipRegion(DC& dc, const Region& region, const Rect* rect);
    // Returns the number of points stored before the two closing points, or
    // -1 when the pattern gives no region or the buffer cannot hold the
    // outline (nothing beyond capacity is written).
    int MakePolygonRegions(Region& pattern, Region& result, Rect& box, const Rect& span,
                           QPoint* buffer, int capacity, int xOffset);

    // ---- identity and file ---------------------------------------------------
    QString m_strLongForm, m_strShortForm, m_strCategory;
    QString m_strColorFile, m_strMonoFile, m_strText;
    // ---- size and scale rules ------------------------------------------------
    int m_nOriginalScale = 0;
    int m_nWidth = 0, m_nHeight = 0;
    bool m_bRepeatable = false;
    int m_nMinScreenScale = 0, m_nMinPrinterScale = 0;
    char m_chAlignment = ' ';
    bool m_bScaleX = false, m_bScaleY = false;
    bool m_bHasBackground = false;
    ColorRef m_crBackground = kWhite;
    bool m_bGlobal = false;
    bool m_bNonGlobal = false;
    // ---- cached renderings ---------------------------------------------------
    QImage m_bmpScreen, m_bmpPrinter;
    QSize m_szTileScreen, m_szTilePrinter; // the pictures' extents (see GetTileSize)
    int m_nScreenScale = 0, m_nPrinterScale = -1;
    std::optional<Metafile> m_hMetafile;
    int m_nUnitsPerInch = 0;
    int m_nBitmapWidth = 0, m_nBitmapHeight = 0;
    int m_nRenderCount = 0; // renderings made, for callers that watch the cache
    // ---- drawing flags and geometry set by callers ---------------------------
    bool m_bPrintPass = false;
    bool m_bVertical = true;
    bool m_bClipToContacts = false, m_bUseTopContact = false;
    QPoint m_ptTopContact[kMaxContactPoints] = {}, m_ptBaseContact[kMaxContactPoints] = {};
    int m_nTopContactPoints = 0, m_nBaseContactPoints = 0;
    double m_dOffsetInches = 0.0;
    int m_nOffsetPixels = 0;
    bool m_bAccumulateLogical = false;
    const SymbolDocState* m_pDoc = nullptr;
    Rect m_rcStrip;
    // Top-left corners of the occurrences the last drawing call drew.
    std::vector<QPoint> m_vDrawnAt;

private:
    bool printerSide(const DC& dc) const { return dc.isPrinting() || m_bPrintPass; }
    QImage& sideBitmap(const DC& dc) { return printerSide(dc) ? m_bmpPrinter : m_bmpScreen; }
    const QImage& sideBitmap(const DC& dc) const {
        return printerSide(dc) ? m_bmpPrinter : m_bmpScreen;
    }
    bool renderImpl(DC& dc, int drawingMode, int colourMode, int forcedW, int forcedH,
                    const ColorRef* recolor, bool fill);
    void drawPlain(DC& dc, int x, int y, const QImage& bmp);
    void drawTransparent(DC& dc, int x, int y, const QImage& bmp);
    // Plays the metafile in drawing mode 2 with a colour file, else copies the bitmap.
    void drawTile(DC& dc, int x, int y, const QImage& bmp, int drawingMode);
    bool isTextSymbol() const { return m_strColorFile.isEmpty(); }

    // What a side's picture was made for: one made monochrome, for another
    // resolution or recoloured is not the one another drawing asks for.
    struct Made {
        bool mono = false;
        int dpiX = 0, dpiY = 0;
        std::optional<ColorRef> color;
        bool operator==(const Made&) const = default;
    };
    // A picture set aside with what it was made for.
    struct Aside {
        int scale = 0;
        Made made;
        QImage picture;
        QSize tile;
    };
    struct SideState {
        Made made;
        std::optional<Aside> plain;
        std::vector<Aside> recoloured; // the latest last
    };
    SideState m_screenState, m_printerState;
    SideState& sideState(const DC& dc) { return printerSide(dc) ? m_printerState : m_screenState; }
    Made madeFor(const DC& dc, int colourMode, const ColorRef* color) const;
    void setAside(const DC& dc);
};

} // namespace kv
