#pragma once
// Older forms of the image code, kept with their rules though no command
// reaches them: a template page drawn in one step, paper rectangles by exact
// paper name, the survey pictures drawn straight into their slots, and the
// file step of Print to TIFF for an image already made.
#include "platform/dc.h"

#include <QImage>
#include <QSize>
#include <QString>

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

} // namespace kv::print
