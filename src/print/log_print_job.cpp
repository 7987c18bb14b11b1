#include "print/log_print_job.h"

#include "common/progress_sink.h"
#include "platform/interaction.h"
#include "print/report_page.h"

#include <QDir>
#include <QPainter>
#include <QPrinter>

CImagePageSink::CImagePageSink(double widthInches, double heightInches, int dpi)
    : m_w(int(widthInches * dpi)), m_h(int(heightInches * dpi)), m_dpi(dpi) {}

kv::DC* CImagePageSink::BeginPage() {
    m_pages.push_back(kv::makeImage(m_w, m_h, m_dpi));
    m_dc = std::make_unique<kv::DC>(&m_pages.back());
    m_dc->setPrinting(true);
    return m_dc.get();
}

bool CImagePageSink::EndPage() {
    m_dc.reset();
    return true;
}

CPrinterPageSink::CPrinterPageSink(QPrinter& printer) : m_printer(printer) {}
CPrinterPageSink::~CPrinterPageSink() { Abort(); }

bool CPrinterPageSink::BeginDocument(const QString& name) {
    m_printer.setDocName(name.left(31));
    m_painter = std::make_unique<QPainter>();
    if (!m_painter->begin(&m_printer)) {
        m_painter.reset();
        return false;
    }
    m_bFirst = true;
    return true;
}

kv::DC* CPrinterPageSink::BeginPage() {
    if (!m_painter)
        return nullptr;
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
    m_dc.reset();
    if (m_painter)
        m_painter->end();
    m_painter.reset();
}

void CPrinterPageSink::Abort() {
    m_dc.reset();
    if (m_painter) {
        m_printer.abort();
        m_painter->end();
        m_painter.reset();
    }
}

int CPrinterPageSink::Width() const { return m_printer.width(); }
int CPrinterPageSink::Height() const { return m_printer.height(); }
int CPrinterPageSink::Dpi() const { return m_printer.resolution(); }

CLogPrintJob::CLogPrintJob(CLogPrintOptions& options, ILogPrintHost& host, IPageSink& sink, ReportSettings settings)
    : m_o(options), m_host(host), m_sink(sink), m_s(std::move(settings)) {}

namespace {
// The page sequence asks the job, which keeps the legend's symbols, whether
// any are left; everything else goes to the log's host.
class JobHost : public IPrintPageHost {
public:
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

bool CLogPrintJob::Run(kv::ProgressSink* progress, const QString& documentName) {
    JobHost sequenceHost(m_host, m_legendSymbols);
    if (!m_sink.BeginDocument(documentName)) {
        m_strError = QStringLiteral("Could not start print job.");
        return false;
    }
    const double margin = std::clamp(m_o.m_dPageMargin, 0.0, 1.0);
    m_nMarginX = int(margin * m_sink.Dpi());
    m_nMarginY = int(margin * m_sink.Dpi());
    if (m_o.m_bBlankFirstPage) {
        if (!m_sink.BeginPage() || !m_sink.EndPage()) {
            m_sink.Abort();
            m_strError = QStringLiteral("Printing Error: StartPage failed.");
            return false;
        }
    }
    while (SelectNextPrintPage(m_o, sequenceHost)) {
        if (progress && !progress->progress(0.0, m_o.m_strPageCaption)) {
            m_sink.Abort();
            m_strError = QStringLiteral("user aborted");
            return false;
        }
        kv::DC* dc = m_sink.BeginPage();
        if (!dc) {
            m_sink.Abort();
            m_strError = QStringLiteral("Printing Error: StartPage failed.");
            return false;
        }
        m_captions.push_back(m_o.m_strPageCaption);
        PrintPage(*dc);
        if (!m_sink.EndPage()) {
            m_sink.Abort();
            m_strError = QStringLiteral("Printing Error: EndPage failed. General error. May have run out of disk space "
                                        "or memory.");
            return false;
        }
    }
    m_sink.EndDocument();
    return true;
}

void CLogPrintJob::ReportPage(kv::DC& dc, const QString& path, bool titleMode, std::vector<CSymbolDesc>* symbols,
                              bool twice) {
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
    const bool ok = symbols ? page.PrepareTemplate(path, symbols) : page.ReadTemplate(path, titleMode);
    if (ok) {
        dc.saveDC();
        dc.setViewportOrg(m_nMarginX, m_nMarginY);
        page.LayoutPanes(dc);
        dc.restoreDC(-1);
        return;
    }
    kv::ui().messageBox(page.m_strError, {}, kv::mb::Ok);
    if (twice)
        kv::ui().messageBox(page.m_strError, {}, kv::mb::Ok);
}

void CLogPrintJob::RemovePrinted() {
    std::erase_if(m_legendSymbols, [&](const CSymbolDesc& s) { return s.m_bPrinted != 0 || !m_o.m_bDynamicLegend; });
    m_legendSymbols.shrink_to_fit();
}

void CLogPrintJob::PrintPage(kv::DC& dc) {
    auto inFolder = [](const QString& folder, const QString& name) {
        return folder.isEmpty() ? name : QDir(folder).filePath(name);
    };
    switch (m_o.m_nSection) {
    case 1:
        if (m_o.m_bTitlePage) {
            ReportPage(dc, inFolder(m_s.titleFolder, m_o.m_strHeaderTemplate), true, nullptr, false);
            m_o.m_bTitlePage = false;
        } else if (m_o.m_bLocationMap) {
            ReportPage(dc, m_o.m_strLocationMapFile, false, nullptr, true);
            m_o.m_bLocationMap = false;
        }
        return;
    case 2: {
        bool* views[] = {&m_o.m_bTopDownView, &m_o.m_bPerspectiveView, &m_o.m_bAzimuthView, &m_o.m_bEndView,
                         &m_o.m_bMultiView};
        for (int i = 0; i < 5; ++i)
            if (*views[i]) {
                *views[i] = false;
                ReportPage(dc, m_o.m_strSurveyTemplates[size_t(i)], false, nullptr, true);
                return;
            }
        if (m_o.m_nLegendPage == 0 && !m_o.m_bDynamicLegend)
            return;
        if (m_o.m_bDynamicLegend && m_o.m_nLegendPage == 0)
            m_o.m_nLegendPage = 1;
        if (m_o.m_nLegendPage == 1 && !m_o.m_strLegendTemplate1.isEmpty()) {
            m_host.CollectLegendSymbols(m_legendSymbols);
            ReportPage(dc, inFolder(m_s.legendFolder, m_o.m_strLegendTemplate1), false, &m_legendSymbols, true);
            RemovePrinted();
        } else if (m_o.m_nLegendPage == 2 && !m_o.m_strLegendTemplate2.isEmpty()) {
            ReportPage(dc, inFolder(m_s.legendFolder, m_o.m_strLegendTemplate2), false, &m_legendSymbols, false);
            RemovePrinted();
        } else if (m_o.m_nLegendPage == 3) {
            // Overflow pages while symbols are left; a page that places
            // nothing ends them, so that symbols no slot takes cannot make
            // the step repeat without end.
            kv::DC* page = &dc;
            while (page && !m_legendSymbols.empty() && m_o.m_bDynamicLegend) {
                const size_t before = m_legendSymbols.size();
                ReportPage(*page, inFolder(m_s.legendFolder, m_o.m_strOverflowTemplate), false, &m_legendSymbols,
                           false);
                RemovePrinted();
                if (m_legendSymbols.empty() || m_legendSymbols.size() == before)
                    break;
                m_sink.EndPage();
                page = m_sink.BeginPage();
                if (page)
                    m_captions.push_back(m_o.m_strPageCaption);
            }
        }
        ++m_o.m_nLegendPage;
        return;
    }
    case 3:
    case 4: {
        dc.fillSolidRect(kv::Rect(0, 0, m_sink.Width(), m_sink.Height()), kv::kWhite);
        const bool vertical = m_host.DeviceExtent() == m_sink.Height();
        m_host.DrawLogPage(dc, m_o, vertical ? m_nMarginX : 0, vertical ? 0 : m_nMarginY);
        return;
    }
    case 5:
        ReportPage(dc, inFolder(m_s.titleFolder, m_o.m_strTopsTemplate), false, nullptr, false);
        return;
    default:
        return;
    }
}
