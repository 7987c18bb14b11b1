#pragma once
// Which page a log print job prints next, before every page: the section
// state machine over the print options and the pagination of the log
// interval into page-long depth windows.
#include "print/log_print_options.h"

// What the page sequence needs of the document and the printer.
class IPrintPageHost {
public:
    virtual ~IPrintPageHost() = default;
    // -1 when depths grow upward on the page, else 1.
    virtual int DepthDirection() const = 0;
    // Sets the log scale, the log page kind and the core-accessories flag
    // and calibrates the document for the printer.
    virtual void PrepareLogPage(int scale, bool coreAccessories) = 0;
    virtual double PixelsPerDepth() const = 0;
    // A quarter inch in printer pixels along the depth axis.
    virtual int OverlapPixels() const = 0;
    // Stores the header display setting and gives the header height in pixels.
    virtual int HeaderHeight(bool showHeader) = 0;
    // VERTRES for a vertical log, HORZRES for a horizontal one.
    virtual int DeviceExtent() const = 0;
    virtual void SetDepthWindow(double top, double bottom) = 0;
    // Title blocks of the first log page (kind 0 core, 1 alternate core,
    // 2 bore hole); a block shortens the page and may replace the caption.
    virtual void LayoutTitleBlock(CLogPrintOptions& options, int kind, double heightInches) {
        (void)options, (void)kind, (void)heightInches;
    }
    // Section 4: the next expanded core page (sets the caption, or leaves
    // it empty when no core page is left).
    virtual void NextCorePage(CLogPrintOptions& options) { (void)options; }
    // Dynamic legend: symbols still to print.
    virtual bool LegendSymbolsLeft() const { return false; }
};

// Chooses the next page and sets its caption; false when the job is done.
bool SelectNextPrintPage(CLogPrintOptions& options, IPrintPageHost& host);

// The log section's step alone (used by Print to TIFF as well).
void SelectLogPage(CLogPrintOptions& options, IPrintPageHost& host);
