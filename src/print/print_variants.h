#pragma once
// Older forms of the image code, kept with their rules though no command
// reaches them: a template page drawn in one step, paper rectangles by exact
// paper name, the survey pictures drawn straight into their slots, the
// legend pages drawn as they are set up, the file step of Print to TIFF for an
// image already made, and Print to TIFF in one image with the standard title.
#include "common/symbol_desc.h"
#include "platform/dc.h"

#include <QImage>
#include <QSize>
#include <QString>

#include <functional>
#include <vector>

class CPaneView;
class CReportPage;

namespace kv::print {

// Reads `path` into the page and lays it out on `dc`; on failure the page's
// error text is shown twice and nothing is drawn.
bool DrawTemplatePage(kv::DC& dc, CReportPage& page, const QString& path, bool titleMode);

// The six papers by their exact names (any letter case): the page in device
// units of `dc` through the 0.1 mm mapping (its mode is put back), and in
// screen pixels. False, or an empty size, for any other text.
bool GetPaperRectExact(kv::DC& dc, const QString& paper, kv::Rect& out);
QSize GetPaperPixelsExact(const QString& paper);

// Draws the well's survey view pictures that exist, each stretched into its
// slot of the paper along the log (square, 40 pixels inside the page); the
// number drawn.
int DrawSurveyPictures(kv::DC& dc, const QString& home, const QString& uwi, const QString& paper, bool vertical);

// Asks for a TIFF file and writes the image into it; false when the user
// stopped or the write failed (said).
bool SaveImageAsTiff(const QImage& image);

// The legend pages of the image, each drawn as soon as it is set up: page 1
// of the paper, then page 2 (always for a fixed legend, for a dynamic one
// while symbols are left), then overflow pages while symbols are left; a page
// that places none of them ends the overflow. After each page the printed
// symbols go (all of them for a fixed legend). `drawPage` reads, lays out and
// draws one template with the symbols left (false when it cannot be read).
// Returns the number of pages drawn.
using LegendPageDrawer = std::function<bool(const QString& path, std::vector<CSymbolDesc>& symbols)>;
int SetupImageLegendOld(const QString& paper, bool dynamic, const QString& legendFolder,
                        const QString& overflowFolder, std::vector<CSymbolDesc>& symbols,
                        const LegendPageDrawer& drawPage);

// Renders the log's depth window at the document's scale, after the title
// page of "headltp.tpt", into one image (`bitmap`, the pane's image bitmap)
// and saves it with SaveImageAsTiff. False when nothing was written.
bool PrintToTiffOld(CPaneView& pane, QImage& bitmap);

} // namespace kv::print
