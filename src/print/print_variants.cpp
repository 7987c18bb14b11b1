/*
 * Draws and saves log print images by fixed rules: template pages, paper sizes, survey pictures,
 * legend pages and a whole log as TIFF. The paper helpers share one table of six exact names, and
 * DrawSurveyPictures takes its slots from their pixel sizes. PrintToTiffOld fills in the print
 * choices itself, has the image job built, checks its size, renders it and passes the picture to
 * SaveImageAsTiff, which wraps it in a one-section job of its own. SetupImageLegendOld leaves the
 * drawing to its callback and only steers pages and remaining symbols.
 */
#include "print/print_variants.h"

#include "app/kelvane_doc.h"
#include "common/device_units.h"
#include "logview/pane_view.h"
#include "platform/interaction.h"
#include "print/pane_print.h"
#include "print/print_templates.h"
#include "print/report_page.h"
#include "print/tiff_image.h"
#include "print/tiff_print_dlg.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>
#include <cmath>

namespace kv::print {

namespace {

// Width and height in inches of an exactly named paper; false for others.
bool exactPaperInches(const QString& paper, double& w, double& h) {
    // Only letter case is forgiven: "Letter Portrait" matches, but "A4 portrait" or a text with an
    // extra blank does not. On a miss w and h keep their values.
    const QString p = paper.toLower();
    static const struct {
        const char* name;
        double w, h;
    } papers[] = {{"letter portrait", 8.5, 11},  {"letter landscape", 11, 8.5}, {"legal portrait", 8.5, 14},
                  {"legal landscape", 14, 8.5},  {"tabloid portrait", 11, 17},  {"tabloid landscape", 17, 11}};
    for (const auto& e : papers)
        if (p == QLatin1String(e.name)) {
            w = e.w;
            h = e.h;
            return true;
        }
    return false;
}

} // namespace

bool DrawTemplatePage(kv::DC& dc, CReportPage& page, const QString& path, bool titleMode) {
    if (!page.ReadTemplate(path, titleMode)) {
        kv::ui().messageBox(page.m_strError, {}, kv::mb::Ok);
        kv::ui().messageBox(page.m_strError, {}, kv::mb::Ok);
        return false;
    }
    page.LayoutPanes(dc);
    return true;
}

bool GetPaperRectExact(kv::DC& dc, const QString& paper, kv::Rect& out) {
    double w = 0, h = 0;
    if (!exactPaperInches(paper, w, h))
        return false;
    const int previous = dc.setMapMode(kv::mm::LoMetric);
    // In this mode a unit is 0.1 mm and y grows upwards, hence 254 units per inch and the negative
    // height. Letter portrait becomes 2159 by -2794 before conversion to device units. The
    // conversion depends on the mode in force, so the old mode is put back only afterwards.
    out = dc.lpToDp(kv::Rect(0, 0, int(w * 254), -int(h * 254)));
    dc.setMapMode(previous);
    return true;
}

QSize GetPaperPixelsExact(const QString& paper) {
    double w = 0, h = 0;
    if (!exactPaperInches(paper, w, h))
        return {};
    return {InchesToPixels(nullptr, 'x', w), InchesToPixels(nullptr, 'y', h)};
}

int DrawSurveyPictures(kv::DC& dc, const QString& home, const QString& uwi, const QString& paper, bool vertical) {
    const QSize page = GetPaperPixelsExact(paper);
    if (page.isEmpty())
        return 0;
    const QStringList bitmaps = GetSurveyBitmapNames(home, uwi);
    int drawn = 0;
    for (int i = 0; i < bitmaps.size(); ++i) {
        const QImage picture(bitmaps[i]);
        // A missing or unreadable picture is skipped but i still advances, so its slot stays blank
        // and the later pictures keep their places.
        if (picture.isNull())
            continue;
        // The slot of index i along the log, made square and inset by 40 pixels.
        const int length = vertical ? page.height() : page.width();
        // With a page of 816 by 1056 pixels on a vertical log, index 2 starts at y = 2112. The
        // square side is 816, and the inset leaves 40 to 776 across and 2152 to 2888 down.
        kv::Rect slot = vertical ? kv::Rect(0, i * length, page.width(), (i + 1) * length)
                                 : kv::Rect(i * length, 0, (i + 1) * length, page.height());
        const int side = std::min(slot.width(), slot.height());
        slot.right = slot.left + side;
        slot.bottom = slot.top + side;
        slot = kv::Rect(slot.left + 40, slot.top + 40, slot.right - 40, slot.bottom - 40);
        dc.stretchImage(slot.left, slot.top, slot.width(), slot.height(), picture, 0, 0, picture.width(),
                        picture.height());
        ++drawn;
    }
    return drawn;
}

bool SaveImageAsTiff(const QImage& image) {
    if (image.isNull())
        return false;
    CTiffImageJob job;
    job.m_nWidth = image.width();
    job.m_nHeight = image.height();
    TiffImageSection section;
    section.rect = QRect(0, 0, image.width(), image.height());
    // The lambda holds its own QImage, which shares the pixel data, so the section does not depend
    // on the caller's reference.
    section.drawPage = [image](kv::DC& dc) { dc.drawImage(0, 0, image); };
    job.m_sections.push_back(std::move(section));
    return RunTiffJob(job, nullptr);
}

int SetupImageLegendOld(const QString& paper, bool dynamic, const QString& legendFolder,
                        const QString& overflowFolder, std::vector<CSymbolDesc>& symbols,
                        const LegendPageDrawer& drawPage) {
    auto inFolder = [](const QString& folder, const QString& name) {
        return folder.isEmpty() ? name : QDir(folder).filePath(name);
    };
    int pages = 0;
    auto page = [&](const QString& path) {
        if (drawPage(path, symbols))
            ++pages;
        // A fixed legend empties the list after its first page, whatever was printed; a dynamic
        // one keeps the symbols not yet marked as printed. This runs even when drawPage fails, and
        // such a page is not counted.
        std::erase_if(symbols, [&](const CSymbolDesc& s) { return s.m_bPrinted != 0 || !dynamic; });
    };
    page(inFolder(legendFolder, LegendTemplateName(paper, 1, dynamic)));
    if (!dynamic) {
        // The second fixed page is drawn with an empty symbol list, so its content has to come
        // from the template.
        page(inFolder(legendFolder, LegendTemplateName(paper, 2, false)));
        return pages;
    }
    if (!symbols.empty())
        page(inFolder(legendFolder, LegendTemplateName(paper, 2, true)));
    while (!symbols.empty()) {
        const size_t before = symbols.size();
        page(inFolder(overflowFolder, OverflowTemplateName(paper)));
        // Without this stop, a symbol that fits on no page, or an overflow template that cannot be
        // read, would repeat the loop forever.
        if (symbols.size() == before)
            break;
    }
    return pages;
}

bool PrintToTiffOld(CPaneView& pane, QImage& bitmap) {
    // Cleared first, so every failure before rendering leaves a null image. If only the saving
    // fails, the rendered image stays in bitmap.
    bitmap = QImage();
    CKelvaneDoc* doc = pane.GetDocument();
    if (!doc)
        return false;
    CPrintToBMPDlg choices;
    choices.m_strPrintSection = QStringLiteral("User-defined Interval");
    choices.m_dFrom = doc->m_topDepth;
    choices.m_dTo = doc->m_bottomDepth;
    choices.m_strScale = QString::number(doc->m_logScale);
    choices.m_bHeader = 1;
    choices.m_bTitlePage = 1;
    choices.m_nSpecialTitlePage = 0;
    // The same name that HeaderTemplateName gives for letter portrait without logo.
    choices.m_strHeaderTemplate = QStringLiteral("headltp.tpt");
    choices.m_strPaperText = QStringLiteral("letter portrait");
    choices.m_nDpi = 96;
    {
        // The inner block ends the life of state and job once the image is rendered, before
        // SaveImageAsTiff starts.
        CPrintDocState state(*doc);
        CTiffImageJob job;
        if (!BuildTiffImage(*doc, TrackPanesOf(*doc), choices, job))
            return false;
        // One image in memory: the limit of the file is the limit here too.
        if (job.TooLarge() || job.m_nWidth <= 0 || job.m_nHeight <= 0) {
            kv::ui().messageBox(QStringLiteral("The image of %1 by %2 pixels is too large to be made in one piece. "
                                               "Choose a shorter interval or a smaller scale.")
                                    .arg(job.m_nWidth)
                                    .arg(job.m_nHeight),
                                QString(), kv::mb::Ok | kv::mb::IconError);
            return false;
        }
        bitmap = job.RenderWhole();
    }
    return SaveImageAsTiff(bitmap);
}

} // namespace kv::print
