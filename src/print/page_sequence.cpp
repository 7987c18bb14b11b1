/*
 * Steps a print job through five numbered sections and leaves the caption of the page to print
 * next in the options. SelectNextPrintPage runs the current section's step; a step that sets no
 * caption sends the job on to the next section, until one does or the sections run out.
 * SelectLogPage cuts the log interval into depth windows that follow one another, asking the host
 * for the scale first, then for the header height, and then setting the window. Progress lives in
 * the options, so a job must pass the same object on every call.
 */
#include "print/page_sequence.h"

#include "common/number_text.h"

#include <cmath>

// Tests in print order, so the earliest wanted section wins: a legend with the log gives 2. 0
// means nothing to print, and SelectNextPrintPage then ends at once, as it takes sections 1 to 5.
int CLogPrintOptions::FirstSection() const {
    if (m_bTitlePage || m_bCoreTitlePage || m_bAltCoreTitlePage || m_bBoreHoleTitlePage || m_bLocationMap)
        return 1;
    if (m_nLegendPage > 0 || m_bDynamicLegend || m_bTopDownView || m_bPerspectiveView || m_bAzimuthView ||
        m_bEndView || m_bMultiView)
        return 2;
    if (m_bPrintLog)
        return 3;
    if (m_bPrintCores)
        return 4;
    if (m_bFormationTops)
        return 5;
    return 0;
}

namespace {

void titleSection(CLogPrintOptions& o) {
    if (o.m_bTitlePage)
        o.m_strPageCaption = QStringLiteral("Title Page");
    else if (o.m_bLocationMap)
        o.m_strPageCaption = QStringLiteral("Location Map");
}

void legendSection(CLogPrintOptions& o, const IPrintPageHost& host) {
    const int n = o.m_nLegendPage;
    if (!o.m_bDynamicLegend) {
        if (n == 1)
            o.m_strPageCaption = QStringLiteral("Legend Page 1");
        else if (n == 2)
            o.m_strPageCaption = QStringLiteral("Legend Page 2");
        else if (n >= 3)
            o.m_nLegendPage = 0;
    } else {
        // The counter starts at 0 for a dynamic legend: page 1 prints at 0,
        // page 2 at 2 and the overflow pages at 3 (1 is the step between).
        if (n == 0)
            o.m_strPageCaption = QStringLiteral("Legend Page 1");
        else if (n == 2 || n == 3) {
            if (host.LegendSymbolsLeft())
                o.m_strPageCaption = n == 2 ? QStringLiteral("Legend Page 2") : QStringLiteral("Legend Page 3");
            else
                o.m_nLegendPage = -1; // nothing left: no further legend page
        }
        if (o.m_nLegendPage > 3)
            o.m_nLegendPage = -1;
    }
    const struct {
        bool flag;
        const char* caption;
    } views[] = {{o.m_bTopDownView, "Survey [Top Down]"},
                 {o.m_bPerspectiveView, "Survey [Perspective]"},
                 {o.m_bAzimuthView, "Survey [Azimuth]"},
                 {o.m_bEndView, "Survey [End View]"},
                 {o.m_bMultiView, "Survey [Multi View]"}};
    for (const auto& v : views)
        if (v.flag) {
            // The flag stays set here, so the same view is chosen again until the caller clears
            // it.
            o.m_strPageCaption = QString::fromLatin1(v.caption);
            break;
        }
}

} // namespace

void SelectLogPage(CLogPrintOptions& o, IPrintPageHost& host) {
    if (!o.m_bPrintLog)
        return;
    const int dir = host.DepthDirection();
    // Multiplying by dir makes one test serve both depth directions. A page bottom at the base
    // leaves the caption empty, which ends the section.
    if (DoubleGreaterEqual(dir * (o.m_dPageBottom - o.m_dIntervalBase), 0.0))
        return;
    if (!DoubleEqual(o.m_dPageTop, o.m_dPageBottom))
        o.m_dPageTop = o.m_dPageBottom;
    host.PrepareLogPage(o.m_nLogScale, o.m_bCoreAccessories);
    const double ppd = host.PixelsPerDepth();
    if (!(ppd > 0) || !std::isfinite(ppd))
        return;
    if (!DoubleEqual(o.m_dPageTop, o.m_dIntervalTop)) {
        o.m_bLogHeader = false;
        o.m_bCoreTitlePage = false;
        o.m_bAltCoreTitlePage = false;
        if (o.m_bPageOverlap) {
            const int overlap = std::max(0, host.OverlapPixels());
            o.m_dPageTop -= dir * (overlap / ppd);
        }
    }
    const int header = host.HeaderHeight(o.m_bLogHeader);
    // Top 1000 with 3000 pixels, a 600 pixel header and 10 pixels per unit gives a bottom of 1240,
    // or 760 when dir is -1.
    o.m_dPageBottom = dir * (double(host.DeviceExtent() - header) / ppd) + o.m_dPageTop;
    // A header as long as the page leaves no depth: no caption is set, so the section ends.
    if (DoubleGreaterEqual(dir * (o.m_dPageTop - o.m_dPageBottom), 0.0))
        return;
    if (DoubleGreater(dir * (o.m_dPageBottom - o.m_dIntervalBase), 0.0))
        o.m_dPageBottom = o.m_dIntervalBase;
    host.SetDepthWindow(o.m_dPageTop, o.m_dPageBottom);
    o.m_strPageCaption = QString::asprintf("Log Interval: %.2lf to %.2lf\nPrinting: %.2lf to %.2lf", o.m_dIntervalTop,
                                           o.m_dIntervalBase, o.m_dPageTop, o.m_dPageBottom)
                             .left(100);
    // Title blocks come after the window and caption, since a block shortens the first and may
    // replace the second.
    if (o.m_bCoreTitlePage)
        host.LayoutTitleBlock(o, 0, 2.0);
    if (o.m_bAltCoreTitlePage)
        host.LayoutTitleBlock(o, 1, 2.75);
    if (o.m_bBoreHoleTitlePage)
        host.LayoutTitleBlock(o, 2, 2.0);
}

bool SelectNextPrintPage(CLogPrintOptions& o, IPrintPageHost& host) {
    bool cont = o.m_nSection >= 1 && o.m_nSection <= 5;
    o.m_strPageCaption.clear();
    while (cont && o.m_strPageCaption.isEmpty()) {
        switch (o.m_nSection) {
        case 1: titleSection(o); break;
        case 2: legendSection(o, host); break;
        case 3: SelectLogPage(o, host); break;
        case 4:
            if (o.m_bPrintCores)
                host.NextCorePage(o);
            break;
        case 5:
            if (o.m_bFormationTops) {
                o.m_strPageCaption = QStringLiteral("Footer");
                o.m_bFormationTops = false;
            }
            break;
        default: break;
        }
        if (o.m_strPageCaption.isEmpty()) {
            ++o.m_nSection;
            if (o.m_nSection < 1 || o.m_nSection > 5)
                cont = false;
        }
    }
    return cont;
}
