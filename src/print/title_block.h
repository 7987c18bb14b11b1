#pragma once
// The texts of the title block that opens a core log or a bore-hole log:
// lines from the well row and the core header row of the log's well.
#include "print/log_print_options.h"

class CDynaDatabase;

// Fills the title lines of `options` (the UWI line empty when the well has
// no row, and then no title block prints). A database error is shown and
// the lines prepared so far stay.
void PrepareTitleTexts(CDynaDatabase* db, const QString& uwi, const QString& units, bool boreHole,
                       CLogPrintOptions& options);

namespace kv {
class DC;
struct Rect;
} // namespace kv

namespace kv::print {

// The block width in inches: the workspace width, at least 8 (8 when empty).
double TitleBlockWidth(double workspaceWidth, bool empty);
// The remark's height in pixels, word-wrapped in a block of `width` inches
// and `titleHeight` inches (vertical axis), with the block's text font.
int MeasureTitleRemark(kv::DC& dc, const QString& remark, double width, double titleHeight);

// The printed blocks on the first log page, `page` at the context's origin:
// compact (core log, bore-hole log on a vertical log) and extended
// (alternate core log) on vertical logs; rotated (bore-hole log on a
// horizontal log), `length` being the block size of the layout step.
void DrawCompactTitleBlock(kv::DC& dc, const CLogPrintOptions& o, const kv::Rect& page, double width,
                           const QString& title);
void DrawExtendedTitleBlock(kv::DC& dc, const CLogPrintOptions& o, const kv::Rect& page, double width);
void DrawRotatedTitleBlock(kv::DC& dc, const CLogPrintOptions& o, const kv::Rect& page, double width, int length);

// The image's title block in `title` (laid out there: its bottom and right
// are set); the block of a core log, an alternate core log (`extended`) or a
// bore-hole log, on a vertical or horizontal log.
void DrawImageTitleBlock(kv::DC& dc, const CLogPrintOptions& o, kv::Rect& title, double width, bool boreHole,
                         bool extended, bool vertical, const QString& logoPath);

// The band of an expanded core page: the page's width set to the workspace
// width and its height to the band's, framed, with the two lines centred.
void DrawCorePageHeader(kv::DC& dc, const CLogPrintOptions& o, const kv::Rect& page, double workspaceWidth,
                        bool vertical);

} // namespace kv::print
