#pragma once
// Printing a log from its track panes: the page host that the print job asks
// for depth windows and log pages, the legend of the printed range, the
// document's display state around a print, and the commands "Print Log"
// (57607) and "Print to TIFF" (10450) of the track pane.
#include "print/log_print_job.h"
#include "print/tiff_image.h"

#include <QString>

#include <functional>
#include <memory>
#include <utility>
#include <vector>

class CKelvaneDoc;
class CPaneView;
class CPrintToBMPDlg;
class QPrinter;

namespace kv {
class ProgressSink;
}

// The document's scale, depth window, header display and print marks as
// they were before a print; the destructor puts them back and recalibrates
// the document for the screen. Given a print job's options, the document is
// marked as printing with their print method and colour option until then.
class CPrintDocState {
public:
    explicit CPrintDocState(CKelvaneDoc& doc, const CLogPrintOptions* options = nullptr);
    ~CPrintDocState();
    CPrintDocState(const CPrintDocState&) = delete;
    CPrintDocState& operator=(const CPrintDocState&) = delete;

private:
    CKelvaneDoc& m_doc;
    int m_nScale;
    double m_dTop, m_dBottom, m_dPixelsPerUnit;
    int m_nHeaderHeight;
    QString m_strHeaderDisplay;
    bool m_bRedrawSuppressed;
};

// The track panes of a document's log in track order (filler panes left out).
std::vector<CPaneView*> TrackPanesOf(CKelvaneDoc& doc);

class CPaneLogPrintHost : public ILogPrintHost {
public:
    // The page's size in device pixels and its resolution.
    CPaneLogPrintHost(CKelvaneDoc& doc, std::vector<CPaneView*> panes, int width, int height, int dpi);
    ~CPaneLogPrintHost() override;

    int DepthDirection() const override;
    void PrepareLogPage(int scale, bool coreAccessories) override;
    double PixelsPerDepth() const override;
    int OverlapPixels() const override;
    int HeaderHeight(bool showHeader) override;
    int DeviceExtent() const override;
    void SetDepthWindow(double top, double bottom) override;
    void LayoutTitleBlock(CLogPrintOptions& options, int kind, double heightInches) override;
    void NextCorePage(CLogPrintOptions& options) override;
    void DrawLogPage(kv::DC& dc, const CLogPrintOptions& options, int xOffset, int yOffset) override;
    void CollectLegendSymbols(std::vector<CSymbolDesc>& symbols) override;

    // Draws every track over `length` pixels along the log from the context's
    // current origin, side by side (stacked on a horizontal log), with their
    // borders; `closing` adds the closing line. Returns the extent across.
    // `intervalBase`: the print's interval ends where `length` does.
    int DrawTracks(kv::DC& dc, int x, int y, int length, bool footer, bool closing, bool intervalBase);
    // The log frame's overlays over the tracks drawn from (x, y): its free
    // annotations and the markers of linked files, through the frame's print
    // branch. Nothing when the panes have no frame.
    void DrawFrameOverlays(kv::DC& dc, int x, int y);

    // The legend's depth range (the printed interval, else the chosen cores).
    double m_dPrintTop = 0, m_dPrintBottom = 0;
    double m_dCoreRangeTop = 0, m_dCoreRangeBase = 0;
    int m_nLegendCount = 0;
    // The page kind the layers are told (1 log page, 2 core page).
    int m_nPageKind = 0;

private:
    CKelvaneDoc& m_doc;
    std::vector<CPaneView*> m_panes;
    int m_w, m_h, m_dpi;
    QImage m_calibration; // a context of the page's resolution for the document
    std::unique_ptr<kv::DC> m_calDc;
};

// The print loop of "Print Log" over the document's panes: the options'
// pages onto the sink, the document restored afterwards. False with the
// reason when the job failed or was cancelled; `startFailed` tells that the
// document could not be started on the sink.
bool PrintLogPages(CKelvaneDoc& doc, const std::vector<CPaneView*>& panes, CLogPrintOptions& options,
                   IPageSink& sink, kv::ProgressSink* progress, QString* error, bool* startFailed = nullptr);

// Prints the options' pages on the application's printer (the print dialog
// first when it has none): the resolution check, the status dialog with
// printer and port, the main window held while the job runs, and the
// messages of a job that failed to start or ended in error.
void PrintLog(CPaneView& pane, CLogPrintOptions& options);
// Where Print Log's pages go for a printer (tests replace it; empty: the
// printer itself).
std::function<std::unique_ptr<IPageSink>(QPrinter&)>& PrintPageSinkMaker();

// The depth the first log page and the pages after it hold, in the log's
// unit, as the print lays out its log pages for `options` (scale, header,
// title block) on a page `extentInches` long at `dpi`. The document is left
// as it was.
std::pair<double, double> LogPageSpans(CKelvaneDoc& doc, const CLogPrintOptions& options,
                                       double extentInches, int dpi);

// Lays out the Print to TIFF image of the dialog's choices over the panes:
// report pages in paper-sized slots, the log in one piece, the chosen cores
// and the tops page, each drawn band by band. Keeps the document's state
// changes to the caller's CPrintDocState. False (after the message) when the
// custom title page is of a wrong version or damaged: no image then.
bool BuildTiffImage(CKelvaneDoc& doc, const std::vector<CPaneView*>& panes, const CPrintToBMPDlg& dlg,
                    CTiffImageJob& job);

// A core-magnify layer (object type 80) of the log sits on a displayed track.
bool IsCoreMagnifyShown(CPaneView& pane);

// The commands; the dialogs can be replaced for tests.
void OnPrintLog(CPaneView& pane);
void OnPrintToTiff(CPaneView& pane);
// Routes the pane's print commands here.
void InstallPrintCommands();
