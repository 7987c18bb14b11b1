/*
 * Reads a well's title page texts from the database into the print options, and draws them as a
 * framed block of labelled lines with a remark and a logo. The drawing functions take their texts
 * from those options, so the options have to be filled beforehand. Upright blocks set three
 * columns across the page; rotated ones turn the text by 90 degrees and stack the columns from the
 * bottom up. A block grows with the measured height of its remark, so measuring and drawing must
 * keep using the same body font. The band with the core page header is drawn separately, from its
 * own two texts.
 */
#include "print/title_block.h"

#include "common/dyna_recordset.h"
#include "platform/db_error.h"
#include "platform/interaction.h"
#include "platform/sql_text.h"
#include "schema/core_image_sets.h"
#include "schema/well_sets.h"

namespace {
// Gives a date such as "Mar 07, 2004", with the day padded to two digits. A null date or a month
// outside 1 to 12 gives an empty string, which also keeps the index into months within its twelve
// entries.
QString dateLong(const kv::DbTimestamp& ts) {
    static const char* const months[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                         "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    if (ts.isNull() || ts.month < 1 || ts.month > 12)
        return {};
    return QStringLiteral("%1 %2, %3")
        .arg(QLatin1String(months[ts.month - 1]))
        .arg(ts.day, 2, 10, QLatin1Char('0'))
        .arg(ts.year, 4, 10, QLatin1Char('0'));
}
} // namespace

// Fills the title texts from the first well row and the first core header row of the UWI. The two
// rows are independent: if one is absent, its texts keep the values they had on entry while the
// other's are still set.
void PrepareTitleTexts(CDynaDatabase* db, const QString& uwi, const QString& units, bool boreHole,
                       CLogPrintOptions& o) {
    o.m_strCoreTitleBlock.clear();
    if (!db)
        return;
    // The unit goes behind each elevation and depth in lower case: "FT" turns a KB of 512.3 into
    // "KB: 512.3 (ft)". Empty units count as metres.
    const QString unit = units.isEmpty() ? QStringLiteral("m") : units.toLower();
    const QString u = QStringLiteral(" (") + unit + u')';
    const QString filter = QStringLiteral("UWI = ") + kv::sqlQuote(uwi);
    CCoreHeaderSet core(db);
    CWellSet well(db);
    core.setConnection(db);
    well.setConnection(db);
    core.m_filter = filter;
    well.m_filter = filter;
    // An error from either set ends the reading and is shown to the user; texts assigned before it
    // stay in the options. The core set opens first, so if that fails the well row isn't read
    // either.
    try {
        core.Open(CDynaRecordset::snapshot);
        well.Open(CDynaRecordset::snapshot);
        if (well.IsOpen() && !well.IsEOF()) {
            // The label is stored even if the column is empty, so "Location: " still prints
            // without a value. The drawing code leaves out only texts that are wholly empty.
            o.m_strTitleWellName = QStringLiteral("Well Name: ") + well.m_WELL_NAME;
            o.m_strTitleLocation = QStringLiteral("Location: ") + well.m_SHORT_NAME;
            o.m_strCoreTitleBlock = QStringLiteral("UWI: ") + well.m_UWI;
            o.m_strTitleKb = QStringLiteral("KB: ") + well.m_KB_ELEV.m_strText + u;
            o.m_strTitleGround = QStringLiteral("Ground / Collar: ") + well.m_GROUND_ELEV.m_strText + u;
            o.m_strTitleRig = QStringLiteral("Rig#: ") + well.m_AGENT + u' ' + well.m_RIG_NO.m_strText;
            o.m_strTitleLicence = QStringLiteral("Lic.#: ") + well.m_WELL_NO;
            o.m_strTitleCasing = QStringLiteral("Casing: ") + well.m_CASING_FLANGE_ELEV.m_strText + u;
            o.m_strTitleHoleId = QStringLiteral("Hole ID: ") + well.m_HOLE_ID;
            o.m_strTitleUtmEast = QStringLiteral("UTM East: ") + well.m_UTM_EAST.m_strText;
            o.m_strTitleUtmNorth = QStringLiteral("UTM North: ") + well.m_UTM_NORTH.m_strText;
        }
        if (well.IsOpen())
            well.Close();
        if (core.IsOpen() && !core.IsEOF()) {
            // Only "Y" in either case reads as Yes; an empty column or any other value becomes No.
            const QString slabbed = core.m_SLABBED.toUpper().isEmpty() ? QStringLiteral("N") : core.m_SLABBED.toUpper();
            o.m_strTitleInterval = (boreHole ? QStringLiteral("Logged Interval: ") : QStringLiteral("Cored Interval: ")) +
                                   core.m_TOP_DEPTH.m_strText + u + QStringLiteral(" to ") +
                                   core.m_BASE_DEPTH.m_strText + u;
            // A bore hole has no slabbed line. The empty text makes the drawing loops skip that
            // place.
            o.m_strTitleSlabbed = boreHole ? QString()
                                           : QStringLiteral("Slabbed: ") +
                                                 (slabbed == u"Y" ? QStringLiteral("Yes") : QStringLiteral("No"));
            o.m_strTitleQuality = (boreHole ? QStringLiteral("Sample Quality: ") : QStringLiteral("Core Quality: ")) +
                                  core.m_QA;
            o.m_strTitleLoggedBy = QStringLiteral("Logged by: ") + core.m_LOGGED_BY;
            o.m_strTitleDate = QStringLiteral("Date: ") + dateLong(core.m_CORE_DATE);
            o.m_strTitleDepthCorrection = QStringLiteral("Depth Correction: ") + core.m_ON_DEPTH_REMARK;
            // The line break puts the remark's body below its label, and drawRotatedBody splits at
            // this same "\r\n". With the label in front, the remark text is non-empty once a core
            // row was read, even if the row has no remarks.
            o.m_strCoreTitleRemark = QStringLiteral("Remark:  \r\n") + core.m_REMARKS;
            o.m_strTitleTotalRecovery = QStringLiteral("% Total Recovery: ") + core.m_TOTAL_CORE_RECOV.m_strText;
            o.m_strTitleCalcRecovery = QStringLiteral("% Calc. Recovery: ") + core.m_CALC_CORE_RECOV.m_strText;
            o.m_strTitleCasingDepth = QStringLiteral("Csg Depth (MD): ") + core.m_CASING_DEPTH.m_strText + u;
            o.m_strTitleLease = QStringLiteral("Lease#: ") + core.m_WELL_LEASE;
            o.m_strTitleLab = QStringLiteral("Lab.: ") + core.m_LABORATORY;
            // Total depth and core point come from the base and top of the core header, the same
            // two columns as the interval text above.
            o.m_strTitleTotalDepth = QStringLiteral("Total Depth (MD): ") + core.m_BASE_DEPTH.m_strText + u;
            o.m_strTitleCorePoint = QStringLiteral("Core Point (MD): ") + core.m_TOP_DEPTH.m_strText + u;
        }
        if (core.IsOpen())
            core.Close();
    } catch (const kv::DbError& e) {
        kv::ui().messageBox(e.text(), e.state(), kv::mb::Ok);
    }
}

// ---- layout and drawing of the blocks ------------------------------------------

#include "common/device_units.h"
#include "common/drawing_helpers.h"
#include "platform/dc.h"

#include <QImage>

#include <algorithm>

namespace kv::print {

namespace {

// The font of a block: bold underlined 12 point for the title, plain 9 point for the lines and the
// remark. Escapement counts in tenths of a degree, so 900 makes the text read upwards.
kv::Font blockFont(const kv::DC& dc, bool title, bool rotated) {
    kv::Font f;
    f.faceName = QStringLiteral("Arial");
    f.height = PointsToLogical(&dc, title ? 12 : 9);
    f.width = PointsToLogical(&dc, title ? 5 : 4);
    f.weight = title ? 700 : 400;
    f.underline = title;
    f.escapement = f.orientation = rotated ? 900 : 0;
    return f;
}

// Inches to device pixels, by the horizontal resolution here and by the vertical one in inY. The
// line offsets and the frame height below both go through in(), so change them together or the
// lines drift against the frame.
int in(const kv::DC& dc, double inches) { return InchesToPixels(&dc, 'x', inches); }
int inY(const kv::DC& dc, double inches) { return InchesToPixels(&dc, 'y', inches); }

// One row of a block: its distance from the top and the texts of the three columns. The pointers
// refer to strings of the caller's options, which must outlive the drawing; a null pointer leaves
// the column blank.
struct Line {
    double inches;
    const QString* text[3];
};

// The offsets count from the origin of the DC, not from the frame. A block placed elsewhere has to
// move the viewport first, as DrawImageTitleBlock does.
void drawLines(kv::DC& dc, const std::vector<Line>& lines, const int columns[3]) {
    for (const Line& l : lines)
        for (int c = 0; c < 3; ++c)
            if (l.text[c] && !l.text[c]->isEmpty())
                DrawScaledTextSimple(dc, *l.text[c], columns[c], in(dc, l.inches), dt::SingleLine, kTransparent,
                                     kBlack);
}

// Draws nothing if logos are off, the path is empty or the image can't be read, so a missing logo
// file doesn't stop the print.
void drawLogo(kv::DC& dc, const CLogPrintOptions& o, const QString& path, int squareLeft, int originX) {
    if (!o.m_bPrintLogo || path.isEmpty())
        return;
    QImage logo(path);
    if (logo.isNull())
        return;
    const int side = in(dc, 1.0);
    // Scale 1.0: the picture at its own resolution, cut to the square.
    const double dpi = logo.dotsPerMeterX() > 0 ? logo.dotsPerMeterX() * 0.0254 : 96.0;
    // Width and height are each limited to one inch on their own, and the whole picture is
    // stretched into the result. At 300 dpi, a 200 by 80 pixel picture of 96 dpi comes to 625 by
    // 250 and is drawn 300 by 250. A picture without a stored resolution counts as 96 dpi.
    const int w = std::min(side, int(logo.width() * dc.getDeviceCaps(DevCap::LogPixelsX) / dpi));
    const int h = std::min(side, int(logo.height() * dc.getDeviceCaps(DevCap::LogPixelsY) / dpi));
    (void)squareLeft;
    // The top lies 1/16 inch below the frame, which starts at 0.25 inch; the callers leave the
    // same gap at the side.
    dc.stretchImage(originX, in(dc, 0.3125), w, h, logo, 0, 0, logo.width(), logo.height());
}

// The compact and extended blocks share all but their lines and sizes.
void drawUpright(kv::DC& dc, const CLogPrintOptions& o, const kv::Rect& page, double width, const QString& title,
                 bool extended) {
    // The clip region spans the whole device area and replaces the one in force; restoreDC at the
    // end brings the old one back.
    const kv::Region clip = kv::Region::rect(kv::Rect(0, 0, dc.getDeviceCaps(DevCap::HorzRes),
                                                      dc.getDeviceCaps(DevCap::VertRes)));
    dc.saveDC();
    dc.selectClipRgn(&clip);
    const double titleHeight = extended ? 2.75 : 2.0;
    const int W = in(dc, width);
    const kv::Font oldFont = dc.selectFont(blockFont(dc, false, false));
    kv::Rect remark(page.left, page.top, W, page.top + inY(dc, titleHeight));
    // CalcRect draws nothing: it sets the bottom of the rectangle to the height the wrapped remark
    // needs. The frame and the final position of the remark both build on that result.
    dc.drawText(o.m_strCoreTitleRemark, remark, dt::CalcRect | dt::WordBreak | dt::NoClip | dt::NoPrefix);
    kv::Rect block = remark;
    // The frame's height is the remark plus the fixed lines. In an extended block at 400 dpi, a
    // remark of 120 pixels gives 120 + 1100 = 1220 below the page top.
    block.bottom += in(dc, titleHeight); // the lines' height, remark or none
    if (!extended)
        block.bottom += in(dc, 0.125);
    // Measuring may have changed the right edge as well, so the frame is set back to the full
    // width.
    block.right = W;
    block.top += in(dc, 0.25);
    dc.frameRect(block, kv::solidBrush(kBlack));
    const int g = in(dc, 0.125);
    // The last inch on the right is kept for the logo and the rest is split in three. With 8
    // inches at 300 dpi and a left edge of 0, c is (2400 - 300) / 3 = 700.
    const int c = (W - block.left - in(dc, 1.0)) / 3;
    const int columns[3] = {block.left + g, c + g, 2 * c + g};
    dc.selectFont(blockFont(dc, true, false));
    if (extended) {
        // The extent depends on the selected font, so the title font has to be chosen before this.
        // The text is then drawn from its left end, whereas the compact title is centred by a
        // flag.
        const int tw = dc.getTextExtent(title).width();
        DrawScaledTextSimple(dc, title, W / 2 - tw / 2, in(dc, 0.25), dt::SingleLine, kTransparent, kBlack);
    } else {
        DrawScaledTextSimple(dc, title, W / 2, in(dc, 0.25), dt::SingleLine | dt::Center, kTransparent, kBlack);
    }
    dc.selectFont(blockFont(dc, false, false));
    if (extended)
        drawLines(dc,
                  {{0.5, {&o.m_strTitleWellName, &o.m_strTitleLocation, &o.m_strTitleGround}},
                   {0.75, {&o.m_strCoreTitleBlock, &o.m_strTitleKb, &o.m_strTitleUtmEast}},
                   {1.0, {&o.m_strTitleHoleId, &o.m_strTitleQuality, &o.m_strTitleUtmNorth}},
                   {1.25, {&o.m_strTitleCasingDepth, &o.m_strTitleLoggedBy, &o.m_strTitleSlabbed}},
                   {1.5, {&o.m_strTitleCorePoint, &o.m_strTitleDate, &o.m_strTitleLab}},
                   {1.75, {&o.m_strTitleTotalDepth, &o.m_strTitleLicence, &o.m_strTitleCalcRecovery}},
                   {2.0, {&o.m_strTitleRig, &o.m_strTitleLease, &o.m_strTitleTotalRecovery}},
                   {2.25, {&o.m_strTitleDepthCorrection, nullptr, nullptr}}},
                  columns);
    else
        drawLines(dc,
                  {{0.5, {&o.m_strTitleWellName, nullptr, &o.m_strTitleGround}},
                   {0.75, {&o.m_strCoreTitleBlock, &o.m_strTitleLocation, &o.m_strTitleUtmEast}},
                   {1.0, {&o.m_strTitleHoleId, &o.m_strTitleKb, &o.m_strTitleUtmNorth}},
                   {1.25, {&o.m_strTitleInterval, &o.m_strTitleQuality, &o.m_strTitleSlabbed}},
                   {1.5, {nullptr, &o.m_strTitleLoggedBy, nullptr}},
                   {1.75, {&o.m_strTitleDepthCorrection, &o.m_strTitleDate, nullptr}}},
                  columns);
    // The measured rectangle moves down unchanged in height, to 0.25 inch below the last line: 2.5
    // after 2.25 in the extended block, 2.0 after 1.75 in the compact one.
    kv::Rect r = remark;
    const int down = in(dc, extended ? 2.5 : 2.0);
    r.top += down;
    r.bottom += down;
    r.left = block.left + g;
    // The left edge moved in by g, which alone would narrow the text and could wrap it into more
    // lines than were measured. The extra inch on the right outweighs that.
    r.right += in(dc, 1.0);
    dc.drawText(o.m_strCoreTitleRemark, r,
                dt::WordBreak | dt::NoClip | dt::NoPrefix | (extended ? 0u : unsigned(dt::ExpandTabs)));
    drawLogo(dc, o, o.m_strLogoFile, block.right - in(dc, 1.0), block.right - in(dc, 1.0) - in(dc, 0.0625));
    dc.selectFont(oldFont);
    dc.restoreDC(-1);
}

// Draws the lines of the compact block turned by 90 degrees: rows advance to the right and columns
// upwards. It leaves its own font selected, so the caller must bracket the call with saveDC and
// restoreDC.
void drawRotatedBody(kv::DC& dc, const CLogPrintOptions& o, const kv::Rect& region, int remarkLeft,
                     const QString& logoPath) {
    dc.frameRect(region, kv::solidBrush(kBlack));
    // The three bands are counted from the bottom, with one inch left over at the top. A region
    // from 0 to 2400 at 300 dpi gives f = 700 and the band bottoms 2400, 1700 and 1000.
    const int f = (region.bottom - region.top - in(dc, 1.0)) / 3;
    const int b1 = region.bottom, b2 = region.bottom - f, b3 = region.bottom - 2 * f;
    dc.selectFont(blockFont(dc, true, true));
    DrawTextBox(dc, QStringLiteral("Bore Hole Log"), region.left + 2, region.bottom / 2, 548, kTransparent, kBlack);
    dc.selectFont(blockFont(dc, false, true));
    // These offsets are 0.25 inch smaller than in the upright compact block because the callers
    // start the region 0.25 inch in: 0.25 + 0.25 puts the first row at 0.5 again.
    const struct {
        double offset;
        const QString* text[3];
    } lines[] = {{0.25, {&o.m_strTitleWellName, nullptr, &o.m_strTitleGround}},
                 {0.5, {&o.m_strCoreTitleBlock, &o.m_strTitleLocation, &o.m_strTitleUtmEast}},
                 {0.75, {&o.m_strTitleHoleId, &o.m_strTitleKb, &o.m_strTitleUtmNorth}},
                 {1.0, {&o.m_strTitleInterval, &o.m_strTitleQuality, &o.m_strTitleSlabbed}},
                 {1.25, {nullptr, &o.m_strTitleLoggedBy, nullptr}},
                 {1.5, {&o.m_strTitleDepthCorrection, &o.m_strTitleDate, nullptr}}};
    const int bottoms[3] = {b1, b2, b3};
    for (const auto& l : lines)
        for (int b = 0; b < 3; ++b)
            if (l.text[b] && !l.text[b]->isEmpty())
                DrawTextBox(dc, *l.text[b], region.left + in(dc, l.offset), bottoms[b] - in(dc, 0.125), 544,
                            kTransparent, kBlack);
    const QStringList remark = o.m_strCoreTitleRemark.split(QStringLiteral("\r\n"));
    // A font height may be negative, by the convention that it then means the character height, so
    // the step between remark lines takes its absolute value.
    const int step = std::abs(blockFont(dc, false, true).height);
    // An empty piece at the end is skipped. A remark with only its label splits into "Remark:  "
    // and "", and just the label is drawn. The position follows the index, so blank lines within
    // the remark keep their space.
    for (int i = 0; i < remark.size(); ++i)
        if (i + 1 < remark.size() || !remark[i].isEmpty())
            DrawTextBox(dc, remark[i], remarkLeft + in(dc, 2.0) + i * step, b1 - in(dc, 0.125), 592, kTransparent,
                        kBlack);
    drawLogo(dc, o, logoPath, region.left, region.left + in(dc, 0.0625));
}

} // namespace

// The block is at least 8 inches wide: a workspace of 5.5 gives 8, one of 11 gives 11. An empty
// workspace gives 8 whatever its width.
double TitleBlockWidth(double workspaceWidth, bool empty) { return empty ? 8.0 : std::max(8.0, workspaceWidth); }

// Returns the height of the remark in pixels when wrapped to the given width in inches. CalcRect
// overwrites the bottom, so titleHeight is just the starting size. The caller's font is selected
// again afterwards.
int MeasureTitleRemark(kv::DC& dc, const QString& remark, double width, double titleHeight) {
    const kv::Font old = dc.selectFont(blockFont(dc, false, false));
    kv::Rect r(0, 0, in(dc, width), inY(dc, titleHeight));
    dc.drawText(remark, r, dt::CalcRect | dt::WordBreak);
    dc.selectFont(old);
    return r.bottom - r.top;
}

void DrawCompactTitleBlock(kv::DC& dc, const CLogPrintOptions& o, const kv::Rect& page, double width,
                           const QString& title) {
    drawUpright(dc, o, page, width, title, false);
}

void DrawExtendedTitleBlock(kv::DC& dc, const CLogPrintOptions& o, const kv::Rect& page, double width) {
    drawUpright(dc, o, page, width, QStringLiteral("Core Log"), true);
}

// Here length runs along the x axis and the width in inches runs down the page. The height
// measured for the remark therefore extends the frame to the right.
void DrawRotatedTitleBlock(kv::DC& dc, const CLogPrintOptions& o, const kv::Rect& page, double width, int length) {
    dc.saveDC();
    const kv::Region clip = kv::Region::rect(kv::Rect(0, 0, dc.getDeviceCaps(DevCap::HorzRes),
                                                      dc.getDeviceCaps(DevCap::VertRes)));
    dc.selectClipRgn(&clip);
    const int rh = MeasureTitleRemark(dc, o.m_strCoreTitleRemark, width, 2.0);
    kv::Rect region(page.left + in(dc, 0.25), page.top, page.left + length, in(dc, width));
    if (!o.m_strCoreTitleRemark.isEmpty())
        region.right += rh + in(dc, 0.125);
    drawRotatedBody(dc, o, region, page.left, o.m_strLogoFile);
    dc.restoreDC(-1);
}

// Only the left and top of title are used on entry; on return it holds the rectangle the block
// takes up, from which the caller can place what follows. Nothing outside title is changed, as the
// DC is saved and restored.
void DrawImageTitleBlock(kv::DC& dc, const CLogPrintOptions& o, kv::Rect& title, double width, bool boreHole,
                         bool extended, bool vertical, const QString& logoPath) {
    const double titleHeight = extended ? 2.75 : 2.0;
    const int measured = MeasureTitleRemark(dc, o.m_strCoreTitleRemark, width, titleHeight);
    const int extra = in(dc, titleHeight); // the lines' height, remark or none
    dc.saveDC();
    if (vertical) {
        // At 400 dpi, a compact block with a remark of 120 pixels is 120 + 800 + 50 = 970 high.
        title.bottom = title.top + measured + extra + in(dc, 0.125);
        title.right = title.left + in(dc, width);
        // Everything after this is drawn relative to the block's own corner, which the fixed
        // offsets in drawLines and drawLogo rely on.
        dc.offsetViewportOrg(title.left, title.top);
        const kv::Rect frame(0, in(dc, 0.25), title.right - title.left - in(dc, 0.05), title.bottom - title.top);
        dc.frameRect(frame, kv::solidBrush(kBlack));
        const int g = in(dc, 0.125);
        const int c = (title.right - title.left - in(dc, 1.0)) / 3;
        const int columns[3] = {g, c + g, 2 * c + g};
        dc.selectFont(blockFont(dc, true, false));
        DrawScaledTextSimple(dc, boreHole ? QStringLiteral("Bore Hole Log") : QStringLiteral("Core Log"),
                             (title.right - title.left) / 2, in(dc, 0.25), dt::SingleLine | dt::Center, kTransparent,
                             kBlack);
        dc.selectFont(blockFont(dc, false, false));
        // Stands for a blank column. In a compact block the rows at 2.0 and 2.25 consist of
        // nothing else, so its last visible row is the one at 1.75.
        const QString* none = nullptr;
        drawLines(dc,
                  {{0.5, {&o.m_strTitleWellName, &o.m_strTitleLocation, &o.m_strTitleGround}},
                   {0.75, {&o.m_strCoreTitleBlock, &o.m_strTitleKb, &o.m_strTitleUtmEast}},
                   {1.0, {&o.m_strTitleHoleId, &o.m_strTitleQuality, &o.m_strTitleUtmNorth}},
                   {1.25, {extended ? &o.m_strTitleCasingDepth : &o.m_strTitleInterval, &o.m_strTitleLoggedBy,
                           &o.m_strTitleSlabbed}},
                   {1.5, {extended ? &o.m_strTitleCorePoint : none, &o.m_strTitleDate,
                          extended ? &o.m_strTitleLab : none}},
                   {1.75, {extended ? &o.m_strTitleTotalDepth : &o.m_strTitleDepthCorrection,
                           extended ? &o.m_strTitleLicence : none, extended ? &o.m_strTitleCalcRecovery : none}},
                   {2.0, {extended ? &o.m_strTitleRig : none, extended ? &o.m_strTitleLease : none,
                          extended ? &o.m_strTitleTotalRecovery : none}},
                   {2.25, {extended ? &o.m_strTitleDepthCorrection : none, none, none}}},
                  columns);
        kv::Rect r(g, in(dc, extended ? 2.5 : 2.0), g + in(dc, width) + in(dc, 1.0),
                   in(dc, extended ? 2.5 : 2.0) + measured);
        dc.drawText(o.m_strCoreTitleRemark, r, dt::WordBreak | dt::ExpandTabs | dt::NoClip | dt::NoPrefix);
        // drawLogo checks the option flag, but here the path alone decides. The flag is set in a
        // copy because the caller's options are const.
        CLogPrintOptions logo = o;
        logo.m_bPrintLogo = !logoPath.isEmpty();
        const int square = title.right - title.left - in(dc, 1.0);
        drawLogo(dc, logo, logoPath, square, square - in(dc, 0.0625));
    } else {
        // For a horizontal log the axes swap: a title at left 40, top 10 moves to left 10, top 40,
        // and the width runs downwards. The copy is needed because left is overwritten before it
        // is read for top. The extended choice only lengthens the block here, since the rotated
        // body has one set of lines.
        const kv::Rect old = title;
        title.left = old.top;
        title.top = old.left;
        title.right = title.left + measured + extra + in(dc, 0.125);
        title.bottom = title.top + in(dc, width);
        dc.offsetViewportOrg(title.left, title.top);
        const kv::Rect region(in(dc, 0.25), 0, title.right - title.left - in(dc, 0.05), title.bottom - title.top);
        CLogPrintOptions logo = o;
        logo.m_bPrintLogo = !logoPath.isEmpty();
        drawRotatedBody(dc, logo, region, 0, logoPath);
    }
    dc.restoreDC(-1);
}

// Draws the framed band with the core page header and its sub-header. An empty header suppresses
// the whole band, even if a sub-header is set.
void DrawCorePageHeader(kv::DC& dc, const CLogPrintOptions& o, const kv::Rect& page, double workspaceWidth,
                        bool vertical) {
    if (o.m_strCorePageHeader.isEmpty())
        return;
    dc.saveDC();
    const kv::Region clip = kv::Region::rect(kv::Rect(0, 0, dc.getDeviceCaps(DevCap::HorzRes),
                                                      dc.getDeviceCaps(DevCap::VertRes)));
    dc.selectClipRgn(&clip);
    kv::Font big;
    big.faceName = QStringLiteral("Arial");
    big.height = PointsToLogical(&dc, 12);
    big.width = PointsToLogical(&dc, 6);
    big.weight = 700;
    // The sub-header font takes over face and weight, so only its size is set.
    kv::Font small = big;
    small.height = PointsToLogical(&dc, 10);
    small.width = PointsToLogical(&dc, 5);
    kv::Rect band = page;
    if (vertical) {
        band.right = band.left + in(dc, workspaceWidth);
        band.bottom = band.top + o.m_nCorePageHeaderHeight;
        dc.frameRect(band, kv::solidBrush(kBlack));
        // The titles stand in the middle of what the paper shows of the
        // band: a log wider than the paper printed cut keeps them whole.
        const int shown = std::max(band.left + 1, std::min(band.right, dc.getDeviceCaps(DevCap::HorzRes)));
        // With a band from 0 to 4400 on paper 2400 wide, shown is 2400 and cx 1200 instead of
        // 2200. Both titles get this same point and differ in font and flag. The lower limit of
        // one pixel keeps shown beyond the left edge.
        const int cx = band.left + (shown - band.left) / 2, cy = band.top + (band.bottom - band.top) / 2;
        dc.selectFont(big);
        DrawScaledText(dc, o.m_strCorePageHeader, cx, cy, 33, kTransparent, kBlack);
        dc.selectFont(small);
        DrawScaledText(dc, o.m_strCorePageSubHeader, cx, cy, 41, kTransparent, kBlack);
    } else {
        band.bottom = band.top + inY(dc, workspaceWidth);
        band.right = band.left + o.m_nCorePageHeaderHeight;
        dc.frameRect(band, kv::solidBrush(kBlack));
        // The band runs down the page here, so the visible part is limited by the paper's height
        // instead of its width.
        const int shown = std::max(band.top + 1, std::min(band.bottom, dc.getDeviceCaps(DevCap::VertRes)));
        const int cx = band.left + (band.right - band.left) / 2, cy = band.top + (shown - band.top) / 2;
        // Both fonts were built upright, the small one as a copy made earlier, so each needs the
        // rotation before it is selected.
        big.escapement = big.orientation = small.escapement = small.orientation = 900;
        dc.selectFont(big);
        DrawTextBox(dc, o.m_strCorePageHeader, cx, cy, 548, kTransparent, kBlack);
        dc.selectFont(small);
        DrawTextBox(dc, o.m_strCorePageSubHeader, cx, cy, 550, kTransparent, kBlack);
    }
    dc.restoreDC(-1);
}

} // namespace kv::print
