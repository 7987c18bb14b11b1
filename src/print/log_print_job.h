#pragma once
// The print loop of a log print: one page loop over a page sink (a printer
// queue, a PDF file or images at a given resolution), each page chosen by
// the page sequence and drawn as a report page (title, location map,
// survey, legend, tops) or as a log page through the host.
#include "common/symbol_desc.h"
#include "platform/dc.h"
#include "print/page_sequence.h"

#include <QImage>
#include <QString>

#include <memory>
#include <vector>

class CDynaDatabase;
class QPrinter;

namespace kv {
class ProgressSink;
}

// Where pages go.
class IPageSink {
public:
    virtual ~IPageSink() = default;
    virtual bool BeginDocument(const QString& name) = 0;
    // A monochrome job (asked before the document begins): the pages come
    // out in grey, whatever colour is left on them.
    virtual void SetMonochrome(bool mono) = 0;
    // Starts a page; its context draws in device pixels.
    virtual kv::DC* BeginPage() = 0;
    virtual bool EndPage() = 0;
    // Why the last EndPage failed, as the print spooler numbers it: -5 out
    // of memory, -4 out of disk space, -3 user abort, -2 application abort,
    // any other negative value a general error.
    virtual int EndPageError() const { return -1; }
    virtual void EndDocument() = 0;
    virtual void Abort() = 0;
    virtual int Width() const = 0;  // HORZRES
    virtual int Height() const = 0; // VERTRES
    virtual int Dpi() const = 0;
    // The whole sheet in device pixels, about the origin the page's context
    // draws from (a printer's lies at its printable part, inside the sheet).
    virtual kv::Rect Paper() const { return kv::Rect(0, 0, Width(), Height()); }
};

// Pages as images at a resolution (tests, previews).
class CImagePageSink : public IPageSink {
public:
    CImagePageSink(double widthInches, double heightInches, int dpi);
    bool BeginDocument(const QString&) override { return true; }
    void SetMonochrome(bool mono) override { m_bMono = mono; }
    kv::DC* BeginPage() override;
    bool EndPage() override;
    void EndDocument() override {}
    void Abort() override { m_pages.clear(); }
    int Width() const override { return m_w; }
    int Height() const override { return m_h; }
    int Dpi() const override { return m_dpi; }
    std::vector<QImage> m_pages;

private:
    int m_w, m_h, m_dpi;
    bool m_bMono = false;
    std::unique_ptr<kv::DC> m_dc;
};

// Pages on a QPrinter: a print queue or a PDF file.
class CPrinterPageSink : public IPageSink {
public:
    explicit CPrinterPageSink(QPrinter& printer);
    ~CPrinterPageSink() override;
    bool BeginDocument(const QString& name) override;
    // The printer prints in grey.
    void SetMonochrome(bool mono) override;
    kv::DC* BeginPage() override;
    bool EndPage() override;
    void EndDocument() override;
    void Abort() override;
    int EndPageError() const override;
    int Width() const override;
    int Height() const override;
    int Dpi() const override;
    kv::Rect Paper() const override;

private:
    QPrinter& m_printer;
    std::unique_ptr<class QPainter> m_painter;
    std::unique_ptr<kv::DC> m_dc;
    bool m_bFirst = true;
};

// What the print job needs of the log beyond the page sequence.
class ILogPrintHost : public IPrintPageHost {
public:
    // Draws the tracks of the current depth window (log page) or core page,
    // with borders and closing lines, from the given offsets.
    virtual void DrawLogPage(kv::DC& dc, const CLogPrintOptions& options, int xOffset, int yOffset) {
        (void)dc, (void)options, (void)xOffset, (void)yOffset;
    }
    // The legend's symbols of the printed range.
    virtual void CollectLegendSymbols(std::vector<CSymbolDesc>& symbols) { symbols.clear(); }
};

struct ReportSettings {
    CDynaDatabase* database = nullptr;
    QString uwi;
    QString homeDir;
    QString units = QStringLiteral("M");
    QString titleFolder;  // folder of header and tops templates
    // Legend pages 1 and 2 ("REPORT" or "REPORTI"), and the overflow pages
    // ("REPORT"), each in colour; a monochrome print takes their "M" twins.
    QString legendFolder, legendFolderMono;
    QString overflowFolder, overflowFolderMono;
    // "SubArrows" of "General" is "TRUE".
    bool subArrows = false;
};

class CLogPrintJob {
public:
    CLogPrintJob(CLogPrintOptions& options, ILogPrintHost& host, IPageSink& sink, ReportSettings settings);

    // Runs the loop; false when the job could not start, was cancelled or
    // a page failed (m_strError says which, m_bStartFailed for the first).
    bool Run(kv::ProgressSink* progress = nullptr, const QString& documentName = {});

    // "Printing Error: EndPage failed." and the reason for a spooler code.
    static QString EndPageErrorText(int code);
    // Whether the colour option prints monochrome on the page's device.
    bool Monochrome(const kv::DC& dc) const;

    std::vector<QString> m_captions; // one per page printed
    QString m_strError;
    bool m_bStartFailed = false;

private:
    enum class Failure { Twice, Once, Overflow };
    void PrintPage(kv::DC& dc);
    // False when the template could not be read (its text has been shown).
    bool ReportPage(kv::DC& dc, const QString& path, bool titleMode, std::vector<CSymbolDesc>* symbols,
                    Failure failure, bool legend = false);
    void RemovePrinted();

    CLogPrintOptions& m_o;
    ILogPrintHost& m_host;
    IPageSink& m_sink;
    ReportSettings m_s;
    std::vector<CSymbolDesc> m_legendSymbols;
    int m_nMarginX = 0, m_nMarginY = 0;
    // An EndPage failure of the page loop is reported only while set; the
    // overflow legend pages end their own pages and clear it.
    bool m_bReportEndPageError = true;
    // An overflow page's EndPage failed: the job stops after this page.
    bool m_bStop = false;
};
