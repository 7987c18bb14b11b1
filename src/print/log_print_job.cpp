/*
 * Drives a print job one page at a time and supplies the two places its pages can go: images in
 * memory or a QPrinter. The job asks the page sequence which page comes next, opens it on the
 * sink, draws a report template or a log page on it and closes it. The options record is shared
 * state: the sequence and the drawing both change it, and the flags of printed pages are cleared,
 * so a finished run leaves it altered. Legend symbols stay in the job from one legend page to the
 * next until placed. A sink expects its document begun first, then each page begun and ended in
 * turn.
 */
#include "print/log_print_job.h"

#include <QPageLayout>

#include "common/device_units.h"
#include "common/progress_sink.h"
#include "platform/interaction.h"
#include "print/report_page.h"

#include <QDir>
#include <QPainter>
#include <QPrinter>

// The pixel size is cut, not rounded: 8.5 by 11 inches at 75 dpi gives 637 by 825 pixels.
CImagePageSink::CImagePageSink(double widthInches, double heightInches, int dpi)
    : m_w(int(widthInches * dpi)), m_h(int(heightInches * dpi)), m_dpi(dpi) {}

kv::DC* CImagePageSink::BeginPage() {
    // The context points into this vector, and growing it can move the images, so the previous
    // page must be ended before another begins.
    m_pages.push_back(kv::makeImage(m_w, m_h, m_dpi));
    m_dc = std::make_unique<kv::DC>(&m_pages.back());
    m_dc->setPrinting(true);
    return m_dc.get();
}

bool CImagePageSink::EndPage() {
    // The overflow legend ends its own pages and the page loop then calls EndPage once more.
    // Remembering whether a context was open keeps that extra call from converting the last page
    // again.
    const bool open = m_dc != nullptr;
    // The context goes first, so nothing is still painting on the image when it is replaced below.
    m_dc.reset();
    // As a printer in grey prints the page.
    if (open && m_bMono && !m_pages.empty()) {
        QImage& page = m_pages.back();
        const int dpm = page.dotsPerMeterX();
        // The step through Grayscale8 drops the colour; RGB32 then gives back a 32-bit image. The
        // resolution is put back afterwards on both axes from the horizontal figure.
        page = page.convertToFormat(QImage::Format_Grayscale8).convertToFormat(QImage::Format_RGB32);
        page.setDotsPerMeterX(dpm);
        page.setDotsPerMeterY(dpm);
    }
    return true;
}

CPrinterPageSink::CPrinterPageSink(QPrinter& printer) : m_printer(printer) {}
// A document still open is dropped here. After EndDocument the painter is gone and Abort has
// nothing left to do.
CPrinterPageSink::~CPrinterPageSink() { Abort(); }

bool CPrinterPageSink::BeginDocument(const QString& name) {
    // The caller cuts a title where its rule says so; a report's title keeps the whole UWI.
    m_printer.setDocName(name);
    m_painter = std::make_unique<QPainter>();
    if (!m_painter->begin(&m_printer)) {
        // Without a painter BeginPage returns null and Abort does not touch the printer, so a
        // failed start leaves no half-open document.
        m_painter.reset();
        return false;
    }
    m_bFirst = true;
    return true;
}

void CPrinterPageSink::SetMonochrome(bool mono) {
    // Only true has an effect; false leaves the colour mode the printer already has.
    if (mono)
        m_printer.setColorMode(QPrinter::GrayScale);
}

kv::DC* CPrinterPageSink::BeginPage() {
    if (!m_painter)
        return nullptr;
    // Starting the painter already opens the first sheet, so newPage is called from the second
    // page on; calling it for the first would put an empty sheet in front.
    if (!m_bFirst && !m_printer.newPage())
        return nullptr;
    m_bFirst = false;
    m_dc = std::make_unique<kv::DC>(m_painter.get(), &m_printer);
    m_dc->setPrinting(true);
    return m_dc.get();
}

bool CPrinterPageSink::EndPage() {
    m_dc.reset();
    return m_printer.printerState() != QPrinter::Error;
}

void CPrinterPageSink::EndDocument() {
    // The context draws through the painter, so it is released before the painter ends.
    m_dc.reset();
    if (m_painter)
        m_painter->end();
    m_painter.reset();
}

void CPrinterPageSink::Abort() {
    m_dc.reset();
    if (m_painter) {
        // The abort is requested while the painter is still active, since ending it first would
        // close the document as a complete one.
        m_printer.abort();
        m_painter->end();
        m_painter.reset();
    }
}

int CPrinterPageSink::EndPageError() const {
    // Only an aborted printer is told apart (-3, user abort); every other failure is reported as
    // general.
    return m_printer.printerState() == QPrinter::Aborted ? -3 : -1;
}

int CPrinterPageSink::Width() const { return m_printer.width(); }
int CPrinterPageSink::Height() const { return m_printer.height(); }
int CPrinterPageSink::Dpi() const { return m_printer.resolution(); }

kv::Rect CPrinterPageSink::Paper() const {
    const QPageLayout layout = m_printer.pageLayout();
    const int res = m_printer.resolution();
    const QRect full = layout.fullRectPixels(res);
    // The context's origin is the corner of the printable part unless the printer uses the full
    // page. With a 2550 by 3300 sheet and 75 pixel margins the result is (-75, -75, 2475, 3225);
    // in full page mode it is (0, 0, 2550, 3300).
    const QPoint origin = m_printer.fullPage() ? full.topLeft() : layout.paintRectPixels(res).topLeft();
    return kv::Rect(full.left() - origin.x(), full.top() - origin.y(), full.left() + full.width() - origin.x(),
                    full.top() + full.height() - origin.y());
}

// Options, host and sink are held by reference and must outlive the job; the settings are its own
// copy.
CLogPrintJob::CLogPrintJob(CLogPrintOptions& options, ILogPrintHost& host, IPageSink& sink, ReportSettings settings)
    : m_o(options), m_host(host), m_sink(sink), m_s(std::move(settings)) {}

namespace {
// The page sequence asks the job, which keeps the legend's symbols, whether
// any are left; everything else goes to the log's host.
class JobHost : public IPrintPageHost {
public:
    // The symbol list is held by reference, so LegendSymbolsLeft answers for the list as it stands
    // at each call, after printed symbols have been removed.
    JobHost(IPrintPageHost& host, const std::vector<CSymbolDesc>& symbols) : h(host), s(symbols) {}
    int DepthDirection() const override { return h.DepthDirection(); }
    void PrepareLogPage(int scale, bool acc) override { h.PrepareLogPage(scale, acc); }
    double PixelsPerDepth() const override { return h.PixelsPerDepth(); }
    int OverlapPixels() const override { return h.OverlapPixels(); }
    int HeaderHeight(bool show) override { return h.HeaderHeight(show); }
    int DeviceExtent() const override { return h.DeviceExtent(); }
    void SetDepthWindow(double top, double bottom) override { h.SetDepthWindow(top, bottom); }
    void LayoutTitleBlock(CLogPrintOptions& o, int kind, double inches) override { h.LayoutTitleBlock(o, kind, inches); }
    void NextCorePage(CLogPrintOptions& o) override { h.NextCorePage(o); }
    bool LegendSymbolsLeft() const override { return !s.empty(); }

private:
    IPrintPageHost& h;
    const std::vector<CSymbolDesc>& s;
};
} // namespace

QString CLogPrintJob::EndPageErrorText(int code) {
    QString reason;
    switch (code) {
    case -5:
        reason = QStringLiteral(" Not enough memory.");
        break;
    case -4:
        reason = QStringLiteral(" Not enough disk space.");
        break;
    case -3:
        reason = QStringLiteral(" User Abort.");
        break;
    case -2:
        reason = QStringLiteral(" Application Abort.");
        break;
    default:
        reason = QStringLiteral(" General error. May have run out of disk space or memory.");
    }
    return QStringLiteral("Printing Error: EndPage failed.") + reason;
}

bool CLogPrintJob::Monochrome(const kv::DC& dc) const {
    return kv::IsMonochromeOutput(dc, m_o.m_nColorOption);
}

bool CLogPrintJob::Run(kv::ProgressSink* progress, const QString& documentName) {
    JobHost sequenceHost(m_host, m_legendSymbols);
    m_strError.clear();
    m_bStartFailed = false;
    m_bStop = false;
    // The sink turns grey only for colour option 2. Monochrome also takes the page's device into
    // account, and that answer picks the legend templates.
    m_sink.SetMonochrome(m_o.m_nColorOption == 2);
    if (!m_sink.BeginDocument(documentName)) {
        m_bStartFailed = true;
        m_strError = QStringLiteral("Could not start print job.");
        return false;
    }
    // The margin is held between 0 and 1 inch and counted in device pixels: 0.25 inch at 600 dpi
    // gives 150 on both axes.
    const double margin = std::clamp(m_o.m_dPageMargin, 0.0, 1.0);
    m_nMarginX = int(margin * m_sink.Dpi());
    m_nMarginY = int(margin * m_sink.Dpi());
    // Each failure after the document has begun goes through here, so the sink is aborted before
    // Run returns. An image sink loses the pages made so far.
    auto fail = [this](const QString& error) {
        m_sink.Abort();
        m_strError = error;
        return false;
    };
    // This page is outside the page sequence and adds no entry to m_captions.
    if (m_o.m_bBlankFirstPage) {
        kv::DC* dc = m_sink.BeginPage();
        if (!dc)
            return fail(QStringLiteral("Printing Error: StartPage failed."));
        // An empty text in light grey: the paper gets one blank page.
        dc->setTextColor(kv::RGB(200, 200, 200));
        dc->textOut(0, 0, QString());
        if (!m_sink.EndPage())
            return fail(EndPageErrorText(m_sink.EndPageError()));
    }
    // PrintPage clears the flag or advances the legend step of what it printed, so the next call
    // sees a record with that page taken out.
    while (SelectNextPrintPage(m_o, sequenceHost)) {
        // Cancel in the status dialog: the job is dropped, as the spooler
        // rejects a cancelled job at the page's end.
        if (progress && !progress->progress(0.0, m_o.m_strPageCaption))
            return fail(EndPageErrorText(-3));
        // Set again for each page, because an overflow legend step clears it.
        m_bReportEndPageError = true;
        kv::DC* dc = m_sink.BeginPage();
        if (!dc)
            return fail(QStringLiteral("Printing Error: StartPage failed."));
        m_captions.push_back(m_o.m_strPageCaption);
        PrintPage(*dc);
        if (m_bStop)
            return fail(m_strError);
        // EndPage is called whatever the flag says; the flag only decides whether its failure ends
        // the job.
        if (!m_sink.EndPage() && m_bReportEndPageError)
            return fail(EndPageErrorText(m_sink.EndPageError()));
    }
    m_sink.EndDocument();
    return true;
}

// Lays one template on the page. With a symbol list the template is prepared for a legend, without
// one it is simply read. PrintPage ignores the result, so a template that cannot be read does not
// stop the job.
bool CLogPrintJob::ReportPage(kv::DC& dc, const QString& path, bool titleMode, std::vector<CSymbolDesc>* symbols,
                              Failure failure, bool legend) {
    CReportPage page;
    page.m_pDatabase = m_s.database;
    page.m_strUwi = m_s.uwi;
    page.m_strHomeDir = m_s.homeDir;
    page.m_strUnits = m_s.units;
    page.m_bFormatUwi = m_o.m_bAerUwiFormat;
    page.m_nMetafileMode = m_o.m_nPrintMethod;
    page.m_nColourMode = m_o.m_nColorOption;
    page.m_bVertical = true;
    page.m_bBanner = false;
    if (titleMode) {
        page.m_strComment1 = m_o.m_strRemark1;
        page.m_strComment2 = m_o.m_strRemark2;
    }
    if (legend) {
        // Overflow pages count as dynamic whatever their template is called; legend pages 1 and 2
        // both go by the name of the first template.
        page.m_bDynamicLegend = failure == Failure::Overflow || m_o.m_strLegendTemplate1.contains(u"dyn");
        page.m_bSubArrows = m_s.subArrows;
        page.m_nLegendCount = symbols ? int(symbols->size()) : 0;
    }
    const bool ok = symbols ? page.PrepareTemplate(path, symbols) : page.ReadTemplate(path, titleMode);
    if (ok) {
        // A page laid on a larger paper than the one printed (a letter
        // template on A5) is reduced whole rather than cut at the edge.
        const QSize room(m_sink.Width() - m_nMarginX, m_sink.Height() - m_nMarginY);
        const double scale = CReportPage::FitScale(page.DrawnSize(dc), room);
        QPainter* painter = dc.painter();
        if (scale < 1 && painter) {
            // The translation comes before the scaling, so the margin keeps its full size in
            // device pixels and only the report shrinks.
            painter->save();
            painter->translate(m_nMarginX, m_nMarginY);
            painter->scale(scale, scale);
            kv::DC fitted(painter, painter->device());
            fitted.setPrinting(dc.isPrinting());
            page.LayoutPanes(fitted);
            painter->restore();
            return true;
        }
        dc.saveDC();
        dc.setViewportOrg(m_nMarginX, m_nMarginY);
        page.LayoutPanes(dc);
        dc.restoreDC(-1);
        return true;
    }
    if (failure == Failure::Overflow) {
        kv::ui().messageBox(QStringLiteral("Failed to print overflow legend"), page.m_strError,
                            kv::mb::Ok | kv::mb::IconError);
        return false;
    }
    kv::ui().messageBox(page.m_strError, {}, kv::mb::Ok);
    // Twice shows the same text a second time, as the location map, the survey views and the first
    // legend page ask for.
    if (failure == Failure::Twice)
        kv::ui().messageBox(page.m_strError, {}, kv::mb::Ok);
    return false;
}

void CLogPrintJob::RemovePrinted() {
    // A dynamic legend keeps what found no place: of 30 symbols with 24 printed, 6 stay for the
    // next page. Any other legend empties the list, printed or not, so no overflow is left.
    std::erase_if(m_legendSymbols, [&](const CSymbolDesc& s) { return s.m_bPrinted != 0 || !m_o.m_bDynamicLegend; });
    m_legendSymbols.shrink_to_fit();
}

void CLogPrintJob::PrintPage(kv::DC& dc) {
    auto inFolder = [](const QString& folder, const QString& name) {
        return folder.isEmpty() ? name : QDir(folder).filePath(name);
    };
    // Each call handles one step of the section. With both a title page and a location map chosen,
    // the first call prints the title and the second the map.
    switch (m_o.m_nSection) {
    case 1:
        if (m_o.m_bTitlePage) {
            ReportPage(dc, inFolder(m_s.titleFolder, m_o.m_strHeaderTemplate), true, nullptr, Failure::Once);
            m_o.m_bTitlePage = false;
        } else if (m_o.m_bLocationMap) {
            ReportPage(dc, m_o.m_strLocationMapFile, false, nullptr, Failure::Twice);
            m_o.m_bLocationMap = false;
        }
        return;
    case 2: {
        // The order must match m_strSurveyTemplates, which is read with the same index. One view
        // is printed per call, and the legend's turn comes only when no view is left.
        bool* views[] = {&m_o.m_bTopDownView, &m_o.m_bPerspectiveView, &m_o.m_bAzimuthView, &m_o.m_bEndView,
                         &m_o.m_bMultiView};
        for (int i = 0; i < 5; ++i)
            if (*views[i]) {
                *views[i] = false;
                ReportPage(dc, m_o.m_strSurveyTemplates[size_t(i)], false, nullptr, Failure::Twice);
                return;
            }
        if (m_o.m_nLegendPage == 0 && !m_o.m_bDynamicLegend)
            return;
        if ((m_o.m_bDynamicLegend || m_o.m_strLegendTemplate1.contains(u"dyn")) && m_o.m_nLegendPage == 0)
            m_o.m_nLegendPage = 1;
        // Legend templates of the colour the page prints in.
        const bool mono = Monochrome(dc);
        const QString& legendFolder = mono ? m_s.legendFolderMono : m_s.legendFolder;
        const QString& overflowFolder = mono ? m_s.overflowFolderMono : m_s.overflowFolder;
        if (m_o.m_nLegendPage == 1 && !m_o.m_strLegendTemplate1.isEmpty()) {
            // Symbols are collected for legend page 1 only; page 2 and the overflow pages work on
            // what RemovePrinted left.
            m_host.CollectLegendSymbols(m_legendSymbols);
            ReportPage(dc, inFolder(legendFolder, m_o.m_strLegendTemplate1), false, &m_legendSymbols, Failure::Twice,
                       true);
            RemovePrinted();
        } else if (m_o.m_nLegendPage == 2 && !m_o.m_strLegendTemplate2.isEmpty()) {
            ReportPage(dc, inFolder(legendFolder, m_o.m_strLegendTemplate2), false, &m_legendSymbols, Failure::Once,
                       true);
            RemovePrinted();
        } else if (m_o.m_nLegendPage == 3) {
            // Overflow pages while symbols are left, each ended here; the
            // loop's own EndPage after them is not reported. A page that
            // places nothing ends them, so that symbols no slot takes cannot
            // make the step repeat without end.
            m_bReportEndPageError = false;
            // The first overflow page uses the sheet Run has opened; later ones are begun here.
            // With 50 symbols and 20 placed per page the list goes 50, 30, 10, 0 over three pages.
            kv::DC* page = &dc;
            while (page && !m_legendSymbols.empty() && m_o.m_bDynamicLegend) {
                const size_t before = m_legendSymbols.size();
                ReportPage(*page, inFolder(overflowFolder, m_o.m_strOverflowTemplate), false, &m_legendSymbols,
                           Failure::Overflow, true);
                RemovePrinted();
                if (!m_sink.EndPage()) {
                    m_strError = EndPageErrorText(m_sink.EndPageError());
                    // Run does not report its own EndPage failure after this step, so this flag is
                    // what carries the error out to it.
                    m_bStop = true;
                    return;
                }
                if (m_legendSymbols.empty() || m_legendSymbols.size() == before)
                    page = nullptr;
                else if ((page = m_sink.BeginPage()))
                    m_captions.push_back(m_o.m_strPageCaption);
            }
        }
        // The step moves on even when its template name is empty and nothing was drawn, so the
        // legend cannot stay on the same step.
        ++m_o.m_nLegendPage;
        return;
    }
    case 3:
    case 4: {
        dc.fillSolidRect(kv::Rect(0, 0, m_sink.Width(), m_sink.Height()), kv::kWhite);
        // The margin shifts the log only across its depth axis. On a 2550 by 3300 page an extent
        // of 3300 means depth runs down the page and x is shifted; an extent of 2550 shifts y
        // instead.
        const bool vertical = m_host.DeviceExtent() == m_sink.Height();
        m_host.DrawLogPage(dc, m_o, vertical ? m_nMarginX : 0, vertical ? 0 : m_nMarginY);
        return;
    }
    case 5:
        ReportPage(dc, inFolder(m_s.titleFolder, m_o.m_strTopsTemplate), false, nullptr, Failure::Once);
        return;
    default:
        return;
    }
}
