/*
 * Prints a document's track panes, either page by page to a printer or as one long image to a TIFF
 * file. Print Log runs from OnPrintLog through PrintLog and PrintLogPages into a print job, which
 * asks CPaneLogPrintHost for page windows and drawing. Print to TIFF lays out a list of sections
 * with TiffBuilder and draws them later, band by band, through the closures stored in them. Both
 * paths borrow the live document's scale, depth window, header display and calibration, so a
 * CPrintDocState must stand around layout and drawing to put them back. Within a page the order is
 * scale, calibration, header height, depth window, then drawing.
 */
#include "print/pane_print.h"

#include "annotations/db_dictionary.h"
#include "app/kelvane_app.h"
#include "app/kelvane_doc.h"
#include "app/log_frame.h"
#include "common/date_format.h"
#include "common/device_units.h"
#include "common/number_text.h"
#include "import/progress_dlg_sink.h"
#include "layers/legend/symbol_collection.h"
#include "layers/lithology/lithology_view.h"
#include "logview/band_window.h"
#include "logview/doc_access.h"
#include "logview/pane_view.h"
#include "platform/db_error.h"
#include "platform/folder_file.h"
#include "platform/ini_file.h"
#include "platform/interaction.h"
#include "platform/printer_settings.h"
#include "platform/profile.h"
#include "platform/sql_text.h"
#include "print/log_print_dlg.h"
#include "print/page_header.h"
#include "print/print_templates.h"
#include "print/print_variants.h"
#include "print/printing_dlg.h"
#include "print/report_page.h"
#include "print/tiff_print_dlg.h"
#include "print/title_block.h"
#include "schema/log_sets.h"
#include "schema/project_sets.h"
#include "schema/well_sets.h"

#include <QDir>
#include <QFileInfo>
#include <QPainter>
#include <QPrinter>
#include <QPrinterInfo>

#include <algorithm>
#include <cmath>

using kv::logview::docx::Dictionary;

namespace {

bool yes(const QString& s) { return s.compare(u"y", Qt::CaseInsensitive) == 0; }

CLogConfigSet& config(CKelvaneDoc& doc) { return *doc.m_pConfigSet; }

// A null width gives 0, which callers can't tell from a stored 0; those that need the difference
// ask IsNull() on the field as well.
double workspaceWidth(CKelvaneDoc& doc) {
    const CNumberText& w = config(doc).m_WORKSPACE_WIDTH;
    return w.IsNull() ? 0.0 : w.GetValue(0.0);
}

// The legend's symbols of a measured depth range of the well.
void collectSymbols(CKelvaneDoc& doc, double mdTop, double mdBase, std::vector<CSymbolDesc>& out, int* count) {
    // Emptied before the early return, so without a dictionary or a database the caller gets no
    // symbols rather than those of an earlier call. The count is left untouched in that case.
    out.clear();
    CDBDictionary* dict = Dictionary();
    if (!dict || !doc.GetDatabase())
        return;
    CSymbolCollection collection(doc.GetDatabase());
    collection.SetDictionary(&dict->m_symbolRefs);
    collection.SetWell(doc.GetPrimaryUwi());
    collection.SetDepthRange(mdTop, mdBase);
    SymbolDescArray found;
    collection.Collect(found);
    out.reserve(found.size());
    // Copies go out, because the collection and its result array end with this function. Null
    // entries are dropped, so the count below can be smaller than the number found.
    for (const auto& s : found)
        if (s)
            out.push_back(*s);
    if (count)
        *count = int(out.size());
}

} // namespace

// ---- the document around a print -----------------------------------------------

CPrintDocState::CPrintDocState(CKelvaneDoc& doc, const CLogPrintOptions* options)
    : m_doc(doc), m_nScale(doc.m_logScale), m_dTop(doc.m_topDepth), m_dBottom(doc.m_bottomDepth),
      m_dPixelsPerUnit(doc.m_pixelsPerUnit), m_nHeaderHeight(doc.m_headerHeight),
      m_strHeaderDisplay(doc.m_pConfigSet->m_HEADER_DISPLAY), m_bRedrawSuppressed(doc.m_redrawSuppressed) {
    // The job serves events (its status dialog, the progress): a paint of
    // the log's window meanwhile would calibrate the document for the screen
    // under the page being drawn. The window is drawn again at the end.
    m_doc.m_redrawSuppressed = true;
    // Without options the document is saved and its repaint held back, but it isn't marked as
    // printing. LogPageSpans and Print to TIFF use it that way.
    if (options) {
        m_doc.m_bPrinting = true;
        m_doc.m_printMethod = options->m_nPrintMethod;
        m_doc.m_colorOption = options->m_nColorOption;
    }
    // Symbols are rendered again for the printer's resolution (and colour).
    if (CDBDictionary* dict = Dictionary())
        dict->ReleaseSymbolGraphics();
}

// Puts back what the constructor saved. The printing flag, print method and colour option are not
// saved but set to their idle values, so one of these objects must not live inside another: the
// inner one's end would switch off the outer one's print.
CPrintDocState::~CPrintDocState() {
    m_doc.m_logScale = m_nScale;
    // Worked out again from the restored scale rather than saved: 1:120 counts as a large scale,
    // 1:240 doesn't, and neither does 0.
    m_doc.m_largeScale = m_nScale > 0 && m_nScale <= 120;
    m_doc.m_pConfigSet->m_HEADER_DISPLAY = m_strHeaderDisplay;
    m_doc.m_topDepth = m_dTop;
    m_doc.m_bottomDepth = m_dBottom;
    m_doc.m_pixelsPerUnit = m_dPixelsPerUnit;
    m_doc.m_headerHeight = m_nHeaderHeight;
    m_doc.m_bPrinting = false;
    m_doc.m_redrawSuppressed = m_bRedrawSuppressed;
    m_doc.m_printMethod = 0;
    m_doc.m_colorOption = 0;
    kv::lithology::printState() = {};
    if (CDBDictionary* dict = Dictionary())
        dict->ReleaseSymbolGraphics();
    // Last, because the views are to be painted with the old scale, window and header, and with
    // redraw no longer held back by this job.
    m_doc.updateAllViews(nullptr);
}

// The panes in the order DrawTracks lays them out, by column. Filler panes are left out, as they
// would take up width on the page. The stable sort keeps panes of the same column in the order the
// document lists them.
std::vector<CPaneView*> TrackPanesOf(CKelvaneDoc& doc) {
    std::vector<CPaneView*> panes;
    for (kv::View* v : doc.views())
        if (auto* pane = dynamic_cast<CPaneView*>(v); pane && !pane->m_bFiller)
            panes.push_back(pane);
    std::stable_sort(panes.begin(), panes.end(),
                     [](const CPaneView* a, const CPaneView* b) { return a->m_nColumn < b->m_nColumn; });
    return panes;
}

// ---- the page host ---------------------------------------------------------------

CPaneLogPrintHost::CPaneLogPrintHost(CKelvaneDoc& doc, std::vector<CPaneView*> panes, int width, int height, int dpi)
    : m_doc(doc), m_panes(std::move(panes)), m_w(width), m_h(height), m_dpi(dpi),
      m_calibration(kv::makeImage(8, 8, dpi)) {
    // The 8 by 8 image serves to carry the resolution: its context turns inches into pixels,
    // measures text and calibrates the document. The context points at m_calibration, so the image
    // must stay in place as long as the context is in use.
    m_calDc = std::make_unique<kv::DC>(&m_calibration);
    m_calDc->setPrinting(true);
}

CPaneLogPrintHost::~CPaneLogPrintHost() = default;

int CPaneLogPrintHost::DepthDirection() const { return m_doc.GetDepthDirection(); }

// The scale and the lithology print state are set before the calibration. PixelsPerDepth reads the
// document's value after it, so a caller must come here before asking for it, as SelectLogPage
// does.
void CPaneLogPrintHost::PrepareLogPage(int scale, bool coreAccessories) {
    m_doc.m_logScale = scale;
    m_nPageKind = 1;
    kv::lithology::printState() = {1, coreAccessories};
    m_doc.CalibrateScreen(m_calDc.get());
}

double CPaneLogPrintHost::PixelsPerDepth() const { return m_doc.m_pixelsPerUnit; }

int CPaneLogPrintHost::OverlapPixels() const {
    // Measured along the depth axis: y for a vertical log, x for a horizontal one. At 300 dpi a
    // quarter inch is 75 pixels.
    return std::max(0, InchesToPixels(m_calDc.get(), m_doc.IsVerticalLog() ? 'y' : 'x', 0.25));
}

// Asking for the height also changes the document: the display setting stays in its configuration
// and the page is drawn with it. It holds until the next call or until CPrintDocState puts the old
// one back.
int CPaneLogPrintHost::HeaderHeight(bool showHeader) {
    m_doc.m_pConfigSet->m_HEADER_DISPLAY = showHeader ? QStringLiteral("Y") : QStringLiteral("N");
    m_doc.ComputeHeaderHeight(m_calDc.get());
    return m_doc.m_headerHeight;
}

int CPaneLogPrintHost::DeviceExtent() const { return m_doc.IsVerticalLog() ? m_h : m_w; }

// The window is kept twice. The document draws by its own copy, and the host's copy tells
// CollectLegendSymbols which depths the legend has to cover.
void CPaneLogPrintHost::SetDepthWindow(double top, double bottom) {
    m_doc.m_topDepth = top;
    m_doc.m_bottomDepth = bottom;
    m_dPrintTop = top;
    m_dPrintBottom = bottom;
}

// Runs after SelectLogPage has set a full-length window, and works out the page bottom again with
// the block taken off. With 3300 pixels, a 600 pixel header, a 900 pixel block and 10 pixels per
// unit the page holds 180 units instead of 270.
void CPaneLogPrintHost::LayoutTitleBlock(CLogPrintOptions& o, int kind, double titleHeight) {
    (void)kind;
    kv::DC& dc = *m_calDc;
    const bool vertical = m_doc.IsVerticalLog();
    const double width = kv::print::TitleBlockWidth(workspaceWidth(m_doc), config(m_doc).m_WORKSPACE_WIDTH.IsNull());
    // The remark's height (only when the well has a core header row).
    double h = 0;
    if (!o.m_strTitleInterval.isEmpty() || !o.m_strCoreTitleRemark.isEmpty())
        h = kv::print::MeasureTitleRemark(dc, QStringLiteral("Remark: \r\n") + o.m_strCoreTitleRemark.section(u'\n', 1),
                                          width, titleHeight) /
            double(dc.getDeviceCaps(kv::DevCap::LogPixelsX));
    const int header = HeaderHeight(o.m_bLogHeader);
    int block = 0;
    const bool any = o.m_bCoreTitlePage || o.m_bAltCoreTitlePage || o.m_bBoreHoleTitlePage;
    // A vertical log makes room for each of the three kinds of block, a horizontal one for the
    // bore hole block alone. The eighth inch added below is kept in every case.
    if (vertical && any)
        block = InchesToPixels(&dc, 'y', h + 0.25 + titleHeight);
    else if (!vertical && o.m_bBoreHoleTitlePage)
        block = InchesToPixels(&dc, 'x', h + 0.25 + titleHeight);
    block += InchesToPixels(&dc, 'y', 0.125);
    kv::profile().writeInt(QStringLiteral("Core Header Length"), QStringLiteral("Length"), block);
    // DrawLogPage hands this height to the rotated bore hole block, so it has to be set before the
    // page is drawn.
    o.m_nCorePageHeaderHeight = block;
    const int dir = DepthDirection();
    const double ppd = PixelsPerDepth();
    // Written as a negated test so that a NaN is refused along with zero and negative values,
    // before the division.
    if (!(ppd > 0))
        return;
    o.m_dPageBottom = double(DeviceExtent() - header - block) / ppd * dir + o.m_dPageTop;
    // The window and caption change when some depth is left beside the block; otherwise the
    // document keeps the window SelectLogPage gave it. The bottom is held at the interval's base
    // here again, since it was just computed afresh.
    if (dir * (o.m_dPageTop - o.m_dPageBottom) < 0) {
        if (dir * (o.m_dPageBottom - o.m_dIntervalBase) > 0)
            o.m_dPageBottom = o.m_dIntervalBase;
        SetDepthWindow(o.m_dPageTop, o.m_dPageBottom);
        o.m_strPageCaption = QString::asprintf("Interval: %.2lf to %.2lf\nPrinting: %.2lf to %.2lf", o.m_dIntervalTop,
                                               o.m_dIntervalBase, o.m_dPageTop, o.m_dPageBottom)
                                 .left(100);
    }
}

// Steps through the chosen cores and their pages by m_chCoreState. State 'b' opens the core at
// m_nCoreIndex and 'c' asks whether that core has depth left; either one raises setUp, and the
// next turn of the loop lays out a page and returns with its caption. Returning without a caption
// tells SelectNextPrintPage that section 4 is done.
void CPaneLogPrintHost::NextCorePage(CLogPrintOptions& o) {
    // Cleared on each call and filled again when a core is opened, so a core's first page carries
    // the header band and its following pages don't.
    o.m_strCorePageHeader.clear();
    o.m_strCorePageSubHeader.clear();
    bool setUp = false, firstPage = true;
    const int dir = DepthDirection();
    while (o.m_bPrintCores) {
        if (setUp) {
            m_nPageKind = 2;
            kv::lithology::printState() = {2, true};
            // Scale and large-scale flag go in before the calibration, and the header height is
            // asked after it. The pixels per depth read below belong to this core's scale, not to
            // the log's.
            m_doc.m_logScale = o.m_nCoreScale;
            m_doc.m_largeScale = o.m_nCoreScale <= 120;
            m_doc.CalibrateScreen(m_calDc.get());
            const int header = HeaderHeight(o.m_bCoreHeaderOnPage);
            const bool vertical = m_doc.IsVerticalLog();
            // One inch along the depth axis on a core's first page, nothing on the pages after it.
            // DrawLogPage takes the same height off the page through m_nCorePageHeaderHeight.
            const int band = o.m_strCorePageHeader.isEmpty() ? 0 : InchesToPixels(m_calDc.get(), vertical ? 'y' : 'x', 1.0);
            o.m_nCorePageHeaderHeight = band;
            const double ppd = PixelsPerDepth();
            if (!(ppd > 0)) {
                o.m_bPrintCores = false;
                return;
            }
            // The page starts where the last one ended. For a core just opened the bottom was set
            // to the interval's top, so its first page starts there, and the overlap is left out
            // because nothing precedes it.
            o.m_dPageTop = o.m_dPageBottom;
            if (!firstPage && o.m_bPageOverlap)
                o.m_dPageTop -= dir * (OverlapPixels() / ppd);
            // With 3300 pixels, no header, a 300 pixel band and 100 pixels per unit the page
            // covers 30 units; with dir -1 the bottom lies 30 below the top in value.
            o.m_dPageBottom = dir * (double(DeviceExtent() - header - band) / ppd) + o.m_dPageTop;
            if (DoubleGreaterEqual(dir * (o.m_dPageTop - o.m_dPageBottom), 0.0)) {
                // No depth fits on a page: the section ends rather than loop.
                o.m_bPrintCores = false;
                return;
            }
            if (dir * (o.m_dPageBottom - o.m_dIntervalBase) > 0)
                o.m_dPageBottom = o.m_dIntervalBase;
            SetDepthWindow(o.m_dPageTop, o.m_dPageBottom);
            const QString id = o.m_nCoreIndex >= 0 && o.m_nCoreIndex < o.m_coreIds.size() ? o.m_coreIds[o.m_nCoreIndex]
                                                                                          : QString();
            o.m_strPageCaption = QString::asprintf("Core #: %s\nInterval: %.2lf to %.2lf\nPrinting: %.2lf to %.2lf",
                                                   qPrintable(id), o.m_dIntervalTop, o.m_dIntervalBase, o.m_dPageTop,
                                                   o.m_dPageBottom)
                                     .left(100);
            return;
        }
        if (o.m_chCoreState == 'b') {
            // Past the last core the flag goes off with the caption still empty, so the job moves
            // on to section 5.
            if (o.m_nCoreIndex < 0 || o.m_nCoreIndex >= o.m_coreIds.size()) {
                o.m_bPrintCores = false;
                return;
            }
            o.m_bCoreHeaderOnPage = o.m_bCoreHeader;
            try {
                CWellCoreSet core(m_doc.GetDatabase());
                core.setConnection(m_doc.GetDatabase());
                core.m_filter = QStringLiteral("UWI = ") + kv::sqlQuote(m_doc.GetPrimaryUwi()) +
                                QStringLiteral(" AND ID = ") + kv::sqlQuote(o.m_coreIds[o.m_nCoreIndex]);
                if (!core.Open(CDynaRecordset::snapshot) || core.IsEOF()) {
                    // A chosen core without a row is skipped.
                    ++o.m_nCoreIndex;
                    continue;
                }
                const QString uwi = m_doc.GetPrimaryUwi();
                // The table holds measured depths while page windows are in the depths of the
                // view, so both ends are converted before they are compared with page tops and
                // bottoms.
                o.m_dIntervalTop = m_doc.MdToViewDepth(uwi, core.m_TOP_DEPTH.GetValue(0.0), 1);
                o.m_dIntervalBase = m_doc.MdToViewDepth(uwi, core.m_BASE_DEPTH.GetValue(0.0), 1);
                o.m_dPageTop = o.m_dPageBottom = o.m_dIntervalTop;
                o.m_strCorePageHeader =
                    QStringLiteral("Expanded Core Log (1:%1) %2")
                        .arg(o.m_nCoreScale)
                        .arg(FormatStampDateByName(core.m_CORING_DATE, QStringLiteral("MMM DD, YY")))
                        .left(100);
                // The last argument is the core's measured length, not the difference of the
                // converted depths printed beside it; the two need not agree.
                const CPrintToBMPDlg::CoreTexts texts = CPrintToBMPDlg::CoreCaption(
                    core.m_ID, QString::asprintf("%.2lf", o.m_dIntervalTop), QString::asprintf("%.2lf", o.m_dIntervalBase),
                    core.m_RECOVERED_AMOUNT.m_strText, QString(), m_doc.m_units.toLower(), o.m_nCoreScale,
                    core.m_BASE_DEPTH.GetValue(0.0) - core.m_TOP_DEPTH.GetValue(0.0));
                o.m_strCorePageSubHeader = texts.caption;
            } catch (const kv::DbError&) {
                // A database error ends the whole core section, while a chosen core without a row
                // costs just that core.
                o.m_bPrintCores = false;
                return;
            }
            // Set before the page is laid out, so the next call starts by testing whether this
            // core goes on.
            o.m_chCoreState = 'c';
            setUp = true;
            firstPage = true;
            continue;
        }
        if (o.m_chCoreState == 'c') {
            o.m_bCoreHeaderOnPage = false;
            // The core is finished when the page bottom has reached its base or the last page had
            // no length. A core from 1000 to 1060 with 30 units a page and no overlap gives two
            // pages; the third call finds the bottom at 1060 and opens the next core.
            if (DoubleGreaterEqual(dir * (o.m_dPageBottom - o.m_dIntervalBase), 0.0) ||
                DoubleEqual(o.m_dPageTop, o.m_dPageBottom)) {
                ++o.m_nCoreIndex;
                o.m_chCoreState = 'b';
            } else {
                setUp = true;
                firstPage = false;
            }
            continue;
        }
        // A state other than 'b' and 'c' ends the cores; without this the loop would never leave.
        o.m_bPrintCores = false;
    }
}

// Draws the panes side by side from x, y, each with its own onDraw and then its borders, and
// returns their total size across the depth axis in pixels. A vertical log moves on in x, a
// horizontal one in y. The viewport origin is 0, 0 afterwards, so a caller that needs another one
// must set it again.
int CPaneLogPrintHost::DrawTracks(kv::DC& dc, int x, int y, int length, bool footer, bool closing,
                                   bool intervalBase) {
    const bool vertical = m_doc.IsVerticalLog();
    const bool wasPrinting = dc.isPrinting();
    dc.setPrinting(true);
    int across = 0;
    for (CPaneView* pane : m_panes) {
        dc.setViewportOrg(x, y);
        const double inches = pane->m_pTrack->m_WIDTH.GetValue(0.0);
        // Track widths are stored in inches: 2.5 inches at 300 dpi make 750 pixels across,
        // whatever the pane measures on the screen. The other side is the page length the caller
        // passed.
        const int size = InchesToPixels(&dc, vertical ? 'x' : 'y', inches);
        const int w = vertical ? size : length, h = vertical ? length : size;
        pane->m_rcClient = kv::Rect(0, 0, w, h);
        // Taken after the viewport origin is set, as the device rectangle depends on it. The
        // border clipping below uses it too.
        pane->m_rcDevice = dc.lpToDp(pane->m_rcClient);
        pane->m_bDrawFooter = footer;
        // Warnings are meant for the screen, so they are off during the print pass and then go
        // back to what the user had. The other print flags are simply cleared after the draw.
        const bool warnings = pane->m_bShowWarnings;
        pane->m_bShowWarnings = false;
        pane->m_bPrintPass = true;
        pane->m_bPrintIntervalBase = intervalBase;
        pane->onDraw(dc);
        pane->m_bPrintPass = false;
        pane->m_bPrintIntervalBase = false;
        pane->m_bShowWarnings = warnings;
        pane->m_bDrawFooter = false;
        // Borders and the closing line.
        const kv::Region clip = kv::Region::rect(pane->m_rcDevice);
        // Keeps the two pixel wide border lines from spilling into the neighbouring track.
        dc.selectClipRgn(&clip);
        const kv::Brush oldBrush = dc.selectBrush(kv::solidBrush(kv::kBlack));
        const kv::Pen oldPen = dc.selectPen(kv::makePen(kv::ps::Solid, 2, kv::kBlack));
        const bool left = yes(pane->m_pTrack->m_LEFT_BORDER), right = yes(pane->m_pTrack->m_RIGHT_BORDER);
        kv::Rect r = pane->m_rcClient;
        // A track that hides its header border has its lines begin below the header. When the log
        // shows no header there is nothing to leave out, and they run the full length.
        if (pane->m_pTrack->m_SHOW_HEADER_BORDER == u"N" && m_doc.HeaderShown()) {
            const double header = config(m_doc).m_HEADER_LENGTH.GetValue(0.0);
            if (vertical)
                r.top += InchesToPixels(&dc, 'y', header);
            else
                r.left += InchesToPixels(&dc, 'x', header);
        }
        if (vertical) {
            dc.moveTo(r.left, r.top);
            if (left)
                dc.lineTo(r.left, r.bottom);
            dc.moveTo(r.right - 1, r.top);
            if (right)
                dc.lineTo(r.right - 1, r.bottom);
            if (closing) {
                dc.moveTo(r.left, r.bottom - 2);
                dc.lineTo(r.right - 1, r.bottom - 2);
            }
            x += w;
        } else {
            // On a horizontal log the track's right border runs along its upper edge and its left
            // border along the lower one. The closing line stands upright at the far end of the
            // depth axis.
            dc.moveTo(r.left, r.top);
            if (right)
                dc.lineTo(r.right, r.top);
            dc.moveTo(r.left, r.bottom - 1);
            if (left)
                dc.lineTo(r.right, r.bottom - 1);
            if (closing) {
                dc.moveTo(r.right - 2, r.top);
                dc.lineTo(r.right - 2, r.bottom - 1);
            }
            y += h;
        }
        dc.selectPen(oldPen);
        dc.selectBrush(oldBrush);
        dc.selectClipRgn(nullptr);
        across += size;
    }
    dc.setViewportOrg(0, 0);
    dc.setPrinting(wasPrinting);
    return across;
}

// Draws the annotations and link markers that belong to the whole frame, taken from the first
// pane; without panes or a frame it draws nothing. The saved context level undoes whatever the
// overlays select or move.
void CPaneLogPrintHost::DrawFrameOverlays(kv::DC& dc, int x, int y) {
    CSplitFrame* frame = m_panes.empty() ? nullptr : m_panes.front()->GetFrame();
    if (!frame)
        return;
    const bool wasPrinting = dc.isPrinting();
    const int level = dc.saveDC();
    dc.setPrinting(true);
    dc.setViewportOrg(x, y);
    frame->DrawFrameAnnotations(dc);
    frame->DrawLinkMarkers(dc);
    dc.restoreDC(level);
    dc.setPrinting(wasPrinting);
}

// Draws one page in the window the page sequence chose: first a title block or core header at the
// start of the page, then the tracks behind it, then the overlays. The document must still hold
// the scale, header setting and window of this page.
void CPaneLogPrintHost::DrawLogPage(kv::DC& dc, const CLogPrintOptions& constOptions, int x, int y) {
    auto& o = const_cast<CLogPrintOptions&>(constOptions); // the title flags are consumed here
    const bool vertical = m_doc.IsVerticalLog();
    kv::Rect page(0, 0, m_w, m_h);
    const double width = kv::print::TitleBlockWidth(workspaceWidth(m_doc), config(m_doc).m_WORKSPACE_WIDTH.IsNull());
    auto shorten = [&](int band) {
        if (vertical) {
            page.bottom -= band;
            y = band;
        } else {
            page.right -= band;
            x = band;
        }
    };
    // Holds for the first log page, where the page top was copied from the interval's top, so an
    // exact comparison works. Each flag is cleared once its block is handled, so later pages have
    // no block.
    if (o.m_nSection == 3 && !o.m_strCoreTitleBlock.isEmpty() && o.m_dPageTop == o.m_dIntervalTop &&
        (o.m_bCoreTitlePage || o.m_bAltCoreTitlePage || o.m_bBoreHoleTitlePage)) {
        dc.setViewportOrg(x, y);
        bool extended = false;
        if (o.m_bCoreTitlePage) {
            if (vertical)
                kv::print::DrawCompactTitleBlock(dc, o, page, width, QStringLiteral("Core Log"));
            o.m_bCoreTitlePage = false;
        }
        if (o.m_bBoreHoleTitlePage) {
            if (vertical)
                kv::print::DrawCompactTitleBlock(dc, o, page, width, QStringLiteral("Bore Hole Log"));
            else
                kv::print::DrawRotatedTitleBlock(dc, o, page, width, o.m_nCorePageHeaderHeight);
            o.m_bBoreHoleTitlePage = false;
        }
        if (o.m_bAltCoreTitlePage) {
            if (vertical)
                kv::print::DrawExtendedTitleBlock(dc, o, page, width);
            o.m_bAltCoreTitlePage = false;
            extended = true;
        }
        dc.setViewportOrg(0, 0);
        const double textWidth = std::max(8.0, workspaceWidth(m_doc));
        kv::Font font;
        font.faceName = QStringLiteral("Arial");
        font.height = kv::PointsToLogical(&dc, 9);
        font.width = kv::PointsToLogical(&dc, 4);
        const kv::Font old = dc.selectFont(font);
        // CalcRect measures the wrapped remark and draws nothing. The width is the workspace's but
        // at least 8 inches, so a narrow log doesn't make the remark grow very long.
        kv::Rect measured(0, 0, InchesToPixels(&dc, 'x', textWidth), 0);
        dc.drawText(o.m_strCoreTitleRemark, measured, kv::dt::CalcRect | kv::dt::WordBreak);
        dc.selectFont(old);
        // The block's lines stand at fixed inches whether or not the well
        // has a core header remark: its height is kept for them always.
        int band = measured.bottom - measured.top;
        // Besides the remark, the band takes 2.375 inches, or 3.125 for the extended block.
        // LayoutTitleBlock reserves the same fixed parts when it shortens the depth window;
        // changing one without the other shifts the tracks against their page.
        band += InchesToPixels(&dc, 'x', extended ? 2.75 : 2.0);
        band += InchesToPixels(&dc, 'x', 0.125) + InchesToPixels(&dc, 'x', 0.25);
        shorten(band);
    }
    if (o.m_nSection == 4 && !o.m_strCorePageHeader.isEmpty()) {
        dc.setViewportOrg(x, y);
        const CNumberText& ws = config(m_doc).m_WORKSPACE_WIDTH;
        kv::print::DrawCorePageHeader(dc, o, page, ws.IsNull() ? 8.5 : ws.GetValue(0.0), vertical);
        dc.setViewportOrg(0, 0);
        shorten(o.m_nCorePageHeaderHeight);
    }
    const int dir = DepthDirection();
    // The log goes on when the base is not reached, also allowing for rounding: a bottom that
    // falls short of the base by less than the comparison's tolerance counts as having reached it.
    const bool continues = dir * (o.m_dPageBottom - o.m_dIntervalBase) < 0 &&
                           !DoubleGreaterEqual(dir * (o.m_dPageBottom - o.m_dIntervalBase), 0.0);
    const int extent = vertical ? m_h : m_w;
    // The last page's tracks stop at the interval's base instead of running to the paper's edge.
    // With 3300 pixels of page and the base at pixel 1800 they are 1800 long.
    const int length = continues ? extent : std::min(extent, m_doc.DepthToPixel(o.m_dIntervalBase));
    // An exact comparison, because the page steps assign the base itself to the bottom when a page
    // would run past it.
    const bool lastPage = o.m_dPageBottom == o.m_dIntervalBase;
    const bool footer = lastPage && ((o.m_bPrintLog && o.m_bLogFooter && o.m_nSection == 3) ||
                                     (o.m_bPrintCores && o.m_bCoreFooter && o.m_nSection == 4));
    DrawTracks(dc, x, y, length, footer, !continues, !continues);
    // The frame's overlays over the page's tracks, where the tracks begin.
    DrawFrameOverlays(dc, x, y);
}

// The print window is in view depths and has to be converted, while the core range was read
// straight from the core table and is in measured depths already. Top and base both at or below
// zero mean that no interval was given, and the core range stands in.
void CPaneLogPrintHost::CollectLegendSymbols(std::vector<CSymbolDesc>& symbols) {
    const QString uwi = m_doc.GetPrimaryUwi();
    double top = m_dPrintTop, base = m_dPrintBottom;
    if (top <= 0 && base <= 0) {
        top = m_dCoreRangeTop;
        base = m_dCoreRangeBase;
    } else {
        top = m_doc.ViewDepthToMd(uwi, top, 1);
        base = m_doc.ViewDepthToMd(uwi, base, 1);
    }
    collectSymbols(m_doc, top, base, symbols, &m_nLegendCount);
}

// ---- Print Log ---------------------------------------------------------------------

namespace {

// Gathers what the report pages of a job need. Units other than "M" are treated as "I". Without a
// home folder the template folders stay empty.
ReportSettings reportSettings(CKelvaneDoc& doc) {
    ReportSettings s;
    s.database = doc.GetDatabase();
    s.uwi = doc.GetPrimaryUwi();
    s.homeDir = kv::print::HomeDirectory();
    s.units = doc.m_units == u"M" ? QStringLiteral("M") : QStringLiteral("I");
    if (!s.homeDir.isEmpty()) {
        s.titleFolder = kv::print::TemplateFolder(s.homeDir, s.units);
        s.legendFolder = kv::print::TemplateFolder(s.homeDir, s.units);
        s.legendFolderMono = kv::print::TemplateFolder(s.homeDir, s.units, true);
        // The overflow templates come from the "M" folder whatever the log's units are;
        // TiffBuilder::Build does the same.
        s.overflowFolder = kv::print::TemplateFolder(s.homeDir, QStringLiteral("M"));
        s.overflowFolderMono = kv::print::TemplateFolder(s.homeDir, QStringLiteral("M"), true);
    }
    s.subArrows = kv::profile().readString(QStringLiteral("General"), QStringLiteral("SubArrows"),
                                           QStringLiteral("FALSE")) == QLatin1String("TRUE");
    return s;
}

// The range of the chosen cores (measured depths) for a legend without an interval.
void coreRange(CKelvaneDoc& doc, const CLogPrintOptions& o, CPaneLogPrintHost& host) {
    // The host starts with the interval of the whole job, so a legend printed before the first log
    // page already has a range.
    host.m_dPrintTop = o.m_dIntervalTop;
    host.m_dPrintBottom = o.m_dIntervalBase;
    // The cores are read when no interval was given and cores are to be printed; otherwise the
    // interval set above is enough.
    if (!(o.m_dIntervalTop <= 0 && o.m_dIntervalBase <= 0 && o.m_bPrintCores))
        return;
    bool first = true;
    for (const QString& id : o.m_coreIds) {
        try {
            CWellCoreSet core(doc.GetDatabase());
            core.setConnection(doc.GetDatabase());
            core.m_filter = QStringLiteral("UWI = ") + kv::sqlQuote(doc.GetPrimaryUwi()) + QStringLiteral(" AND ID = ") +
                            kv::sqlQuote(id);
            if (!core.Open(CDynaRecordset::snapshot) || core.IsEOF()) {
                first = false;
                continue;
            }
            const double t = core.m_TOP_DEPTH.GetValue(0.0), b = core.m_BASE_DEPTH.GetValue(0.0);
            if (first) {
                host.m_dCoreRangeTop = t;
                host.m_dCoreRangeBase = b;
            } else {
                // The range grows to hold the cores together: 1000 to 1060 and 1200 to 1260 give
                // 1000 to 1260, with the gap between them included.
                host.m_dCoreRangeTop = std::min(host.m_dCoreRangeTop, t);
                host.m_dCoreRangeBase = std::max(host.m_dCoreRangeBase, b);
            }
        } catch (const kv::DbError&) {
        }
        first = false;
    }
}

// Fills the title lines of a core or bore-hole title block.
void prepareTitle(CKelvaneDoc& doc, CLogPrintOptions& o) {
    // The texts must be there before the job runs, because LayoutTitleBlock measures the remark
    // and DrawLogPage skips the block when its text is empty.
    if (o.m_bCoreTitlePage || o.m_bAltCoreTitlePage || o.m_bBoreHoleTitlePage)
        PrepareTitleTexts(doc.GetDatabase(), doc.GetPrimaryUwi(), doc.m_units, o.m_bBoreHoleTitlePage, o);
}

} // namespace

// Runs a whole print job into the sink. False means it didn't complete; the reason, if the job has
// one, goes to error, and startFailed tells a job that never began from one that broke off. Both
// pointers may be null.
bool PrintLogPages(CKelvaneDoc& doc, const std::vector<CPaneView*>& panes, CLogPrintOptions& options, IPageSink& sink,
                   kv::ProgressSink* progress, QString* error, bool* startFailed) {
    // Declared first so that it is destroyed last: the document is put back after the job and the
    // host are gone.
    CPrintDocState state(doc, &options);
    CPaneLogPrintHost host(doc, panes, sink.Width(), sink.Height(), sink.Dpi());
    coreRange(doc, options, host);
    prepareTitle(doc, options);
    CLogPrintJob job(options, host, sink, reportSettings(doc));
    const QString title = doc.title();
    const bool ok = job.Run(progress, title.size() >= 32 ? title.left(31) : title);
    if (!ok && error)
        *error = job.m_strError;
    if (startFailed)
        *startFailed = job.m_bStartFailed;
    return ok;
}

// Finds how much depth the first page and the next one hold by running the page step without
// drawing. The first span can differ from the second, as SelectLogPage drops the header after the
// first page. 0 means that no page fits.
std::pair<double, double> LogPageSpans(CKelvaneDoc& doc, const CLogPrintOptions& options,
                                       double extentInches, int dpi) {
    // The negated comparison refuses a NaN extent as well as zero and negative ones.
    if (!(extentInches > 0) || dpi <= 0)
        return {0, 0};
    CPrintDocState state(doc);
    const int extent = int(std::lround(extentInches * dpi));
    const int across = 8 * dpi;
    const bool vertical = doc.IsVerticalLog();
    // Just the depth extent matters here, so the other side is a nominal 8 inches and the host
    // gets no panes.
    CPaneLogPrintHost host(doc, {}, vertical ? across : extent, vertical ? extent : across, dpi);
    CLogPrintOptions o;
    o.m_bPrintLog = true;
    o.m_nLogScale = options.m_nLogScale > 0 ? options.m_nLogScale : 240;
    o.m_bLogHeader = options.m_bLogHeader;
    o.m_bPageOverlap = options.m_bPageOverlap;
    o.m_bCoreTitlePage = options.m_bCoreTitlePage;
    o.m_bAltCoreTitlePage = options.m_bAltCoreTitlePage;
    o.m_bBoreHoleTitlePage = options.m_bBoreHoleTitlePage;
    // An interval longer than any two pages, from the log's window top.
    const int dir = host.DepthDirection();
    o.m_dIntervalTop = o.m_dPageTop = o.m_dPageBottom = doc.m_topDepth;
    // The base lies so far off in the direction of depth that neither page is cut short by the end
    // of the interval.
    o.m_dIntervalBase = doc.m_topDepth + dir * 1e7;
    o.m_nSection = 3;
    prepareTitle(doc, o);
    double spans[2] = {0, 0};
    for (double& span : spans) {
        const double before = o.m_dPageBottom;
        SelectLogPage(o, host);
        // A bottom that hasn't moved means the step gave up, so this span and any after it stay 0.
        if (o.m_dPageBottom == before)
            break;
        span = std::abs(o.m_dPageBottom - o.m_dPageTop);
    }
    return {spans[0], spans[1]};
}

// ---- Print to TIFF -------------------------------------------------------------------

namespace {

// Paper of 8.5 by 11 inches gives 816 by 1056 pixels at 96 dpi. Both sides are rounded to the
// nearest pixel.
QSize paperPixels(const QString& paper, int dpi) {
    const QSizeF in = kv::print::PaperInches(paper);
    return {int(std::lround(in.width() * dpi)), int(std::lround(in.height() * dpi))};
}

// The log pass of the image: scale, header display and depth window.
struct ImagePass {
    // One pass is the scale, header setting and window a stretch of tracks is drawn with. Top and
    // base are view depths, so a core's measured depths are converted before they are stored here.
    int scale = 240;
    bool header = false;
    double top = 0, base = 0;
};

// What the bands draw with, kept by the job: a calibration context of the
// image's resolution and the page host over the panes.
struct TiffDrawState {
    TiffDrawState(CKelvaneDoc& doc, const std::vector<CPaneView*>& panes, int dpi)
        : image(kv::makeImage(8, 8, dpi)), cal(&image), host(doc, panes, 8, 8, dpi) {
        cal.setPrinting(true);
    }
    // Must stay declared before cal, which takes the image's address while it is being built.
    QImage image;
    kv::DC cal;
    CPaneLogPrintHost host;
};

// Lays the image out as a row of sections along the depth axis. Report pages are drawn at once and
// kept as pictures; tracks are stored as a closure and drawn when the file is written, so a long
// log needs no image of its full length here. The builder is gone by then, so what the closures
// use has to belong to the job.
class TiffBuilder {
public:
    // Members are initialised in the order they are declared: the state needs dpi, and cal and
    // host refer into the state. The resolution is raised to 96 if the dialog asks for less.
    TiffBuilder(CKelvaneDoc& doc, const std::vector<CPaneView*>& panes, const CPrintToBMPDlg& dlg, CTiffImageJob& job)
        : doc(doc), dlg(dlg), job(job), dpi(std::max(96, dlg.m_nDpi)),
          state(std::make_shared<TiffDrawState>(doc, panes, dpi)), cal(state->cal), host(state->host) {
        // The band closures hold plain pointers to the context and the host inside this state. The
        // job's share keeps them alive after the builder has ended.
        job.m_owned.push_back(state);
    }

    bool Build();

private:
    // The sections share one document, so a pass must be put in before anything is measured for
    // it. Scale and header setting go before the calibration, the header height after it. The band
    // closure in tracksSection repeats these steps and has to match them.
    void apply(const ImagePass& p) {
        doc.m_logScale = p.scale;
        doc.m_pConfigSet->m_HEADER_DISPLAY = p.header ? QStringLiteral("Y") : QStringLiteral("N");
        doc.CalibrateScreen(&cal);
        doc.ComputeHeaderHeight(&cal);
        doc.m_topDepth = p.top;
        doc.m_bottomDepth = p.base;
    }
    // Gives the pixel position of the pass's base, never below 0, and leaves the document set to
    // that pass.
    int lengthOf(const ImagePass& p) {
        apply(p);
        return std::max(0, doc.DepthToPixel(p.base));
    }
    // A report page drawn once from a template.
    bool reportSlot(const QString& path, bool titleMode, std::vector<CSymbolDesc>* symbols = nullptr);
    void addPage(const QImage& page) {
        TiffImageSection s;
        s.rect = place(page.width(), page.height());
        // The closure keeps its own QImage, whose pixels are shared rather than copied, so the
        // page lives as long as its section.
        s.drawPage = [page](kv::DC& dc) { dc.drawImage(0, 0, page); };
        job.m_sections.push_back(std::move(s));
    }
    // Reserves the next stretch along the depth axis. With a margin of 30 a vertical page of 816
    // by 1056 lands at 30, 30 and the next section starts at y 1086. A horizontal log grows in x
    // instead.
    QRect place(int across, int along) {
        const QRect r = vertical ? QRect(margin, margin + pos, across, along) : QRect(margin + pos, margin, along, across);
        pos += along;
        maxAcross = std::max(maxAcross, across);
        return r;
    }
    QImage renderReport(const QString& path, bool titleMode, std::vector<CSymbolDesc>* symbols, bool* ok);
    void tracksSection(const ImagePass& pass, bool footerFlag);

    CKelvaneDoc& doc;
    const CPrintToBMPDlg& dlg;
    CTiffImageJob& job;
    int dpi;
    std::shared_ptr<TiffDrawState> state;
    kv::DC& cal;
    CPaneLogPrintHost& host;
    bool vertical = true;
    // pos is the length used so far without the margin, and maxAcross the widest section placed.
    // Build makes the final image size from them, so a section added without place() must update
    // both by hand.
    int margin = 0, pos = 0, maxAcross = 0;
    QString home, units, paperText;
    QSize paper;
};

// Draws a template on a canvas that holds both its own paper and the chosen one, then cuts or
// shrinks the result to the chosen paper. On a failed read the user is told, ok becomes false and
// the returned page is blank.
QImage TiffBuilder::renderReport(const QString& path, bool titleMode, std::vector<CSymbolDesc>* symbols, bool* ok) {
    // The page is laid out on the paper of its template; a paper smaller
    // than that takes the whole page reduced to fit.
    const QSize laid = paperPixels(kv::print::TemplatePaper(paperText), dpi);
    const QSize canvas(std::max(paper.width(), laid.width()), std::max(paper.height(), laid.height()));
    QImage page = kv::makeImage(canvas.width(), canvas.height(), dpi);
    CReportPage report;
    report.m_pDatabase = doc.GetDatabase();
    report.m_strUwi = doc.GetPrimaryUwi();
    report.m_strHomeDir = home;
    report.m_strUnits = units;
    report.m_bFormatUwi = dlg.m_bEub > 0;
    report.m_nMetafileMode = 2;
    report.m_nColourMode = 1;
    report.m_bVertical = vertical;
    report.m_bBanner = false;
    if (titleMode) {
        report.m_strComment1 = dlg.m_strLine1;
        report.m_strComment2 = dlg.m_strLine2;
    }
    // A symbol list marks a legend page and takes the other way of reading the template.
    const bool read = symbols ? report.PrepareTemplate(path, symbols) : report.ReadTemplate(path, titleMode);
    if (ok)
        *ok = read;
    if (!read) {
        kv::ui().messageBox(report.m_strError, {}, kv::mb::Ok);
        return page;
    }
    QSize drawn;
    {
        // The context lives in its own block so that it has let go of the page before the page is
        // copied or painted from.
        kv::DC dc(&page);
        dc.setPrinting(true);
        report.LayoutPanes(dc);
        drawn = report.DrawnSize(dc).boundedTo(canvas);
    }
    if (canvas == paper)
        return page;
    const double scale = CReportPage::FitScale(drawn, paper);
    // A drawing that fits is cut to the paper from the top-left corner at full size; it is not
    // enlarged.
    if (scale >= 1)
        return page.copy(QRect(QPoint(0, 0), paper));
    QImage fitted = kv::makeImage(paper.width(), paper.height(), dpi);
    QPainter painter(&fitted);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    // With a scale of 0.5 a drawing of 1600 by 1000 pixels is reduced to 800 by 500. At least one
    // pixel is kept each way, so the target rectangle can't be empty.
    const QSize to(std::max(1, int(drawn.width() * scale)), std::max(1, int(drawn.height() * scale)));
    painter.drawImage(QRect(QPoint(0, 0), to), page, QRect(QPoint(0, 0), drawn));
    return fitted;
}

bool TiffBuilder::reportSlot(const QString& path, bool titleMode, std::vector<CSymbolDesc>* symbols) {
    bool ok = false;
    QImage page = renderReport(path, titleMode, symbols, &ok);
    if (ok) // a page that cannot be read is left out of the image
        addPage(page);
    return ok;
}

// Adds the tracks of one pass as a single section. The length is measured now, to reserve the
// space, and the drawing is left to the closure, which may run once for each band.
void TiffBuilder::tracksSection(const ImagePass& pass, bool footerFlag) {
    const int length = lengthOf(pass);
    const int across = InchesToPixels(&cal, vertical ? 'x' : 'y', workspaceWidth(doc));
    // The footer is printed after the log's end: the section holds it whole.
    const int footer =
        footerFlag ? InchesToPixels(&cal, vertical ? 'y' : 'x', doc.m_pConfigSet->m_HEADER_LENGTH.GetValue(0.0)) : 0;
    TiffImageSection s;
    s.rect = place(across, length + std::max(0, footer));
    const int sectionLength = length;
    CKelvaneDoc* d = &doc;
    CPaneLogPrintHost* h = &host;
    kv::DC* calDc = &cal;
    const bool vert = vertical;
    // The pass is captured by value because the caller's copy is gone when the band is drawn. The
    // document is held by pointer, so it must stay open until the file is written.
    s.drawBand = [d, h, pass, sectionLength, footerFlag, vert, calDc](kv::DC& dc,
                                                                      const QRect& visible) {
        // A band is a slice of one page of the whole interval: the page's
        // depth window and header, drawn from the section's top and cut to
        // the band. Whatever a page places by its window (the header, the
        // scales, a label kept whole at an edge) stands once, where the page
        // puts it, not again at each band's top.
        d->m_logScale = pass.scale;
        d->m_pConfigSet->m_HEADER_DISPLAY = pass.header ? QStringLiteral("Y") : QStringLiteral("N");
        d->CalibrateScreen(calDc);
        d->ComputeHeaderHeight(calDc);
        d->m_topDepth = pass.top;
        d->m_bottomDepth = pass.base;
        // The layers draw the rows whose marks can reach the band: its
        // depths widened by more than a label or symbol stands off its row.
        const int reach = InchesToPixels(calDc, vert ? 'y' : 'x', 2.0);
        // At 300 dpi the reach is 600 pixels: a band from row 3000 to 3299 asks for the depths of
        // pixels 2400 to 3900. The + 1 is there because QRect's bottom() and right() name the last
        // pixel inside.
        const int first = (vert ? visible.top() : visible.left()) - reach;
        const int last = (vert ? visible.bottom() : visible.right()) + 1 + reach;
        // Comes after the document's window is set, since the pixels are turned into depths
        // through it, and stays in force until the band is drawn.
        const kv::logview::BandDepthWindow band(d->PixelToDepthExact(first),
                                                d->PixelToDepthExact(last));
        // DrawTracks and the overlays work with the viewport origin, and DrawTracks leaves it at
        // 0, 0. The band's own origin is kept here and set again at the end.
        const QPoint origin = dc.viewportOrg();
        // The section ends at its interval's base.
        h->DrawTracks(dc, origin.x(), origin.y(), sectionLength, footerFlag, false, true);
        h->DrawFrameOverlays(dc, origin.x(), origin.y());
        dc.setViewportOrg(origin.x(), origin.y());
    };
    job.m_sections.push_back(std::move(s));
}

// Adds the sections in the order they stand in the image: custom title page, title, legend, map,
// views, log, cores, formation tops. A report page that can't be read is left out and the build
// goes on; false comes back just when loading the custom title page stops the command.
bool TiffBuilder::Build() {
    // The image is calibrated as a page at the dialog's resolution, whatever the screen.
    vertical = doc.IsVerticalLog();
    job.m_nDpi = dpi;
    margin = InchesToPixels(&cal, 'x', std::clamp(dlg.m_dMargin, 0.0, 1.0));
    home = dlg.m_strHomeDir.isEmpty() ? kv::print::HomeDirectory() : dlg.m_strHomeDir;
    units = doc.m_units == u"M" ? QStringLiteral("M") : QStringLiteral("I");
    paperText = dlg.m_strPaperText.isEmpty() ? QStringLiteral("letter portrait") : dlg.m_strPaperText;
    paper = paperPixels(paperText, dpi);
    const QString titleFolder = home.isEmpty() ? QString() : kv::print::TemplateFolder(home, units);
    auto inFolder = [](const QString& folder, const QString& name) {
        return folder.isEmpty() ? name : QDir(folder).filePath(name);
    };
    const int ratio = dlg.ScaleRatio(dlg.m_strScale);
    const int coreRatio = dlg.ScaleRatio(dlg.m_strCoreScale);
    ImagePass log;
    // A scale text that gives no positive ratio falls back to 1:240 for the log, and to 1:120 for
    // the cores further down.
    log.scale = ratio > 0 ? ratio : 240;
    log.header = dlg.m_bHeader > 0;
    // The two depths are sorted, so the range may be entered either way round. An empty range
    // prints no log.
    log.top = std::min(dlg.m_dFrom, dlg.m_dTo);
    log.base = std::max(dlg.m_dFrom, dlg.m_dTo);
    const bool printLog = dlg.m_strPrintSection != u"None" && log.base > log.top;

    // A custom title page: the page header's pages, one slot each.
    if (!dlg.m_strCustomTitlePage.isEmpty()) {
        auto header = std::make_shared<CPageElementsObj>();
        header->m_pDatabase = doc.GetDatabase();
        header->m_strUwi = doc.GetPrimaryUwi();
        bool loaded = false;
        if (!LoadImagePageHeader(dlg.m_strCustomTitlePage, *header, &loaded))
            return false;
        if (loaded) {
            // These pages are placed by AddPageHeaderPages and not by place(), so the margin
            // across, the position and the greatest width are seen to here. The pages just added
            // are the last m_nPageCount sections of the job.
            const int length = AddPageHeaderPages(job, *header, margin + pos, dpi);
            for (size_t i = job.m_sections.size() - size_t(header->m_nPageCount); i < job.m_sections.size(); ++i)
                job.m_sections[i].rect.translate(margin, 0);
            pos += length;
            maxAcross = std::max(maxAcross, int(std::lround(header->m_dPaperWidth * dpi)));
            // Handed to the job because its pages are drawn from the header after Build has
            // returned.
            job.m_owned.push_back(header);
        }
    }
    // Title page.
    if (dlg.m_bTitlePage > 0) {
        if (dlg.m_nSpecialTitlePage == 0 && !dlg.m_strHeaderTemplate.isEmpty()) {
            reportSlot(inFolder(titleFolder, dlg.m_strHeaderTemplate), true);
        } else if (dlg.m_nSpecialTitlePage == 1) {
            CLogPrintOptions o;
            const bool boreHole = dlg.m_strHeaderTemplate == u"bore hole";
            PrepareTitleTexts(doc.GetDatabase(), doc.GetPrimaryUwi(), doc.m_units, boreHole, o);
            const bool extended = dlg.m_strHeaderTemplate == u"alt core";
            const double width = kv::print::TitleBlockWidth(workspaceWidth(doc), doc.m_pConfigSet->m_WORKSPACE_WIDTH.IsNull());
            // The name is joined to the LOGO folder under home, so kv::isSingleFileName must
            // accept it first. When one of these conditions fails the block gets an empty path.
            const QString logo = dlg.m_bLogo > 0 && !dlg.m_strLogoFile.isEmpty() && kv::isSingleFileName(dlg.m_strLogoFile) && !home.isEmpty()
                                     ? QDir(home).filePath(QStringLiteral("LOGO/") + dlg.m_strLogoFile)
                                     : QString();
            // The block lays itself out in its area; measure it first.
            QImage probe = kv::makeImage(8, 8, dpi);
            kv::Rect area(0, 0, InchesToPixels(&cal, 'x', 3.0), InchesToPixels(&cal, 'y', 3.0));
            {
                kv::DC pdc(&probe);
                kv::Rect measured = area;
                // First of two runs: this one draws into the tiny probe image just to have the
                // rectangle set to the block's size, without the logo. The second run draws into
                // an image made to that size.
                kv::print::DrawImageTitleBlock(pdc, o, measured, width, boreHole, extended, vertical, QString());
                area = measured;
            }
            const int w = std::max(1, area.right - area.left), hgt = std::max(1, area.bottom - area.top);
            // One pixel more than measured each way leaves room for a line on the far edge. A
            // horizontal log swaps the two sides.
            QImage block = kv::makeImage(vertical ? w + 1 : hgt + 1, vertical ? hgt + 1 : w + 1, dpi);
            {
                kv::DC bdc(&block);
                kv::Rect r(0, 0, 0, 0);
                kv::print::DrawImageTitleBlock(bdc, o, r, width, boreHole, extended, vertical, logo);
            }
            addPage(block);
        }
    }
    // Legend pages (a slot each).
    if (dlg.m_bLegend > 0) {
        const QString legendFolder = home.isEmpty() ? QString() : kv::print::TemplateFolder(home, units, dlg.m_bMono > 0);
        const QString overflowFolder = home.isEmpty() ? QString() : kv::print::TemplateFolder(home, QStringLiteral("M"), dlg.m_bMono > 0);
        std::vector<CSymbolDesc> symbols;
        // Without a log there is no interval to search, so the legend is set up with an empty
        // symbol list. The collection wants measured depths, hence the conversion.
        if (printLog) {
            const QString uwi = doc.GetPrimaryUwi();
            collectSymbols(doc, doc.ViewDepthToMd(uwi, log.top, 1), doc.ViewDepthToMd(uwi, log.base, 1), symbols, nullptr);
        }
        // The legend setup calls back with a template and the symbol list; the page is drawn and
        // placed at once, and the answer says whether the template could be read.
        kv::print::SetupImageLegendOld(paperText, dlg.m_bDynaLegend > 0, legendFolder, overflowFolder, symbols,
                                       [&](const QString& path, std::vector<CSymbolDesc>& left) {
                                           return reportSlot(path, false, &left);
                                       });
    }
    // Location map and survey views.
    if (dlg.m_bMap > 0 && !dlg.m_strLocationMapTemplate.isEmpty())
        reportSlot(dlg.m_strLocationMapTemplate, false);
    for (int v = 0; v < 5; ++v)
        if (dlg.m_views[size_t(v)] > 0) {
            // The template is written for this well just before it is drawn; an empty path means
            // there is none, and the view is skipped.
            const QString t = kv::print::WriteSurveyViewTemplate(home, units, paperText, v, doc.GetPrimaryUwi());
            if (!t.isEmpty())
                reportSlot(t, false);
        }
    // The log in one piece.
    if (printLog)
        tracksSection(log, log.header);
    // Cores (vertical logs only): a caption band, then the tracks over the core.
    if (vertical)
        for (int c = 0; c < dlg.m_coreCaptions.size(); ++c) {
            ImagePass core;
            core.scale = coreRatio > 0 ? coreRatio : 120;
            core.header = dlg.m_bCoreHeader > 0;
            const QString uwi = doc.GetPrimaryUwi();
            // The core lists run in parallel by index. value() gives an empty text for a missing
            // entry, which reads as depth 0, so a shorter list does no harm to the loop.
            core.top = doc.MdToViewDepth(uwi, dlg.m_coreTops.value(c).toDouble(), 1);
            core.base = doc.MdToViewDepth(uwi, dlg.m_coreBases.value(c).toDouble(), 1);
            const int across = InchesToPixels(&cal, 'x', workspaceWidth(doc));
            const int gap = InchesToPixels(&cal, 'y', 0.5), band = InchesToPixels(&cal, 'y', 1.0);
            // A half inch gap goes before each caption; the caption band itself is one inch high.
            pos += gap;
            QImage caption = kv::makeImage(std::max(1, across), band, dpi);
            {
                kv::DC cdc(&caption);
                cdc.frameRect(kv::Rect(0, 0, caption.width(), band), kv::solidBrush(kv::kBlack));
                CLogPrintOptions o;
                o.m_strCorePageHeader = dlg.m_coreTitles.value(c);
                o.m_strCorePageSubHeader = dlg.m_coreCaptions.value(c);
                o.m_nCorePageHeaderHeight = band;
                kv::print::DrawCorePageHeader(cdc, o, kv::Rect(0, 0, caption.width(), band),
                                              caption.width() / double(dpi), true);
            }
            addPage(caption);
            // A core without length keeps its caption band but gets no tracks.
            if (core.base > core.top)
                tracksSection(core, core.header);
        }
    // Formation tops.
    if (dlg.m_bTops > 0)
        reportSlot(inFolder(titleFolder, kv::print::TopsTemplateName(paperText)), false);

    const int ws = InchesToPixels(&cal, 'x', workspaceWidth(doc) + 0.1);
    // At 96 dpi, 5000 pixels of sections with a margin of 48 on both ends and 0.2 inch to spare
    // make 5115 pixels.
    const int along = pos + 2 * margin + InchesToPixels(&cal, 'x', 0.2);
    // The workspace width plus a tenth of an inch is the least size across, even when no section
    // is that wide.
    const int across = std::max(maxAcross + 2 * margin, ws);
    job.m_nWidth = vertical ? across : along;
    job.m_nHeight = vertical ? along : across;
    job.m_crBackground = kv::logview::docx::BackgroundColorOf(int(doc.m_pConfigSet->m_BG_COLOR.GetValue(0.0)));
    return true;
}

} // namespace

// The document is changed while the image is laid out, so the caller must hold a CPrintDocState.
// The sections are drawn later and need a second one then, as OnPrintToTiff shows.
bool BuildTiffImage(CKelvaneDoc& doc, const std::vector<CPaneView*>& panes, const CPrintToBMPDlg& dlg,
                    CTiffImageJob& job) {
    return TiffBuilder(doc, panes, dlg, job).Build();
}

// ---- the commands -------------------------------------------------------------------

bool IsCoreMagnifyShown(CPaneView& pane) {
    // The project is taken from the pane's active layer. Without one there is nothing to look up,
    // and the print isn't held back.
    if (!pane.m_pActiveLayer || !pane.m_pActiveLayer->m_pLayer || !pane.GetDocument())
        return false;
    CDynaDatabase* db = pane.GetDocument()->GetDatabase();
    try {
        CLogLayerSet layers(db);
        layers.setConnection(db);
        layers.m_filter = QStringLiteral("PRJ_ID = ") + kv::sqlQuote(pane.m_pActiveLayer->m_pLayer->m_PRJ_ID) +
                          QStringLiteral(" AND OBJ_TYPE = 80");
        if (!layers.Open(CDynaRecordset::snapshot))
            return false;
        for (; !layers.IsEOF(); layers.MoveNext()) {
            // A hidden magnify layer prints nothing and does not stand in the way.
            if (layers.m_DISPLAY.compare(QLatin1String("n"), Qt::CaseInsensitive) == 0)
                continue;
            CLogTrackSet track(db);
            track.setConnection(db);
            track.m_filter = QStringLiteral("PRJ_ID = ") + kv::sqlQuote(layers.m_PRJ_ID) + QStringLiteral(" AND ID = ") +
                             kv::sqlQuote(layers.m_TRACK_ID);
            // Both the layer and its track must be on display. The defaults differ: an empty
            // DISPLAY counts as shown for the layer, which is skipped for "n" alone, but as hidden
            // for the track, which needs "y".
            if (track.Open(CDynaRecordset::snapshot) && !track.IsEOF() && yes(track.m_DISPLAY))
                return true;
        }
    } catch (const kv::DbError&) {
    }
    // A database error also ends here, so printing goes ahead when the tables can't be read.
    return false;
}

namespace {

bool refuseCoreMagnify(CPaneView& pane) {
    if (!IsCoreMagnifyShown(pane))
        return false;
    // The refusal says how to get past it and offers to do it.
    const int answer = kv::ui().messageBox(
        QStringLiteral("Please disable your Core Magnify track before printing.\n\n"
                       "Hide the Core Magnify track now? Then choose Print again. (Right-click on the core "
                       "photos > Toggle Magnify View shows it again.)"),
        QStringLiteral("Core Magnify Print Error"), kv::mb::YesNo | kv::mb::IconQuestion);
    if (answer == kv::IdYes)
        pane.HideCoreMagnifyTracks(); // the layout is rebuilt: the pane is not used after this
    // True for either answer: the command stops, and after hiding the track the user chooses Print
    // again.
    return true;
}

// The file a print goes to when `file` exists: itself when the user lets it
// be replaced, another one the user chooses, or none (nothing is printed).
QString OtherPrintFile(const QString& file) {
    const int answer = kv::ui().messageBox(
        QStringLiteral("%1 already exists.\n\nYes replaces it; No prints to another file; Cancel prints nothing.")
            .arg(QDir::toNativeSeparators(file)),
        QStringLiteral("Print Log"), kv::mb::YesNoCancel | kv::mb::IconWarning);
    if (answer == kv::IdYes)
        return file;
    if (answer != kv::IdNo)
        return {};
    QString to = kv::ui().saveFileName(QStringLiteral("Print to File"), QFileInfo(file).absoluteFilePath(),
                                       QStringLiteral("PDF Files (*.pdf)|*.pdf||"));
    // A name typed without an ending gets one: "log" becomes "log.pdf", while "log.v2" is kept as
    // it is.
    if (!to.isEmpty() && QFileInfo(to).suffix().isEmpty())
        to += QStringLiteral(".pdf");
    return to;
}

double logWidth(const std::vector<CPaneView*>& panes) {
    double w = 0;
    for (const CPaneView* p : panes)
        w += p->m_pTrack->m_WIDTH.GetValue(0.0);
    return w;
}

} // namespace

// Lets a caller replace the page sink that PrintLog uses. It returns a reference to one function
// shared by the program, empty at first, in which case PrintLog makes a CPrinterPageSink.
std::function<std::unique_ptr<IPageSink>(QPrinter&)>& PrintPageSinkMaker() {
    static std::function<std::unique_ptr<IPageSink>(QPrinter&)> maker;
    return maker;
}

// Prints with options already chosen. The steps depend on each other: the printer is settled, then
// its paper, then resolution and output file are checked, and after that the sink is made and the
// job run. Leaving before the sink prints nothing.
void PrintLog(CPaneView& pane, CLogPrintOptions& options) {
    CKelvaneDoc* doc = pane.GetDocument();
    if (!doc)
        return;
    // The application's printer; without one the print dialog chooses it
    // (and it stays the application's printer).
    CKelvaneApp* app = theApp();
    std::optional<kv::PrinterSelection> selection = app ? app->m_printer : std::nullopt;
    if (!selection && app) {
        kv::PrinterSelection chosen;
        if (!app->RunPrintSetupDialog(chosen))
            return;
        app->m_printer = chosen;
        selection = chosen;
    }
    QPrinter printer(QPrinter::HighResolution);
    // The paper the dialog showed and the user kept is the paper printed.
    kv::print::PrepareLogPrinter(selection, options.m_strPaper, printer);
    // Checked after the printer has been prepared, since that may change its resolution.
    if (printer.resolution() < 96) {
        kv::ui().messageBox(QStringLiteral("Error: DPI is lower than 96 dots per inch and needs to be adjusted.\nPlease "
                                           "check your printer settings."),
                            QStringLiteral("Printing Error: DPI to low"), kv::mb::Ok | kv::mb::IconError);
        return;
    }
    // A print to a file never writes over an earlier one unasked; a file
    // chosen instead stays the printer's file.
    if (const QString file = printer.outputFileName(); !file.isEmpty() && QFileInfo::exists(file)) {
        const QString to = OtherPrintFile(file);
        if (to.isEmpty())
            return;
        printer.setOutputFileName(to);
        if (app && app->m_printer)
            app->m_printer->device = app->m_printer->port = to;
    }
    // Made when paper, resolution and output file are settled, because the job takes its page size
    // and dpi from the sink.
    std::unique_ptr<IPageSink> sink =
        PrintPageSinkMaker() ? PrintPageSinkMaker()(printer) : std::make_unique<CPrinterPageSink>(printer);
    const std::vector<CPaneView*> panes = TrackPanesOf(*doc);
    QString error;
    bool ok = true, startFailed = false;
    {
        // Nothing the user does on the main window can scroll, close or
        // disconnect the log under the job; the status dialog takes input.
        CMainWindowHold hold;
        CPrintingDlg status(&pane);
        status.m_strDocument = doc->title();
        status.m_strPrinter = selection && !selection->device.isEmpty() ? selection->device : printer.printerName();
        status.m_strPort = selection && !selection->port.isEmpty() ? selection->port : QStringLiteral("CUPS");
        status.create();
        ok = PrintLogPages(*doc, panes, options, *sink, &status, &error, &startFailed);
        // The window may already be gone when the job ends, so it is closed just if it still
        // shows. The hold on the main window ends with this block, before the messages below.
        if (status.isVisible())
            status.destroyWindow();
    }
    if (startFailed) {
        kv::ui().messageBox(QStringLiteral("Could not start print job."), QString(), kv::mb::Ok | kv::mb::IconError);
        kv::ui().messageBox(QStringLiteral("user aborted"), QString(), kv::mb::Ok);
    } else if (!ok && !error.isEmpty()) {
        kv::ui().messageBox(error, QStringLiteral("System Information"), kv::mb::Ok | kv::mb::IconError);
    } else if (ok && !printer.outputFileName().isEmpty() && QFileInfo::exists(printer.outputFileName())) {
        kv::ui().messageBox(QStringLiteral("The log is printed to the file %1.")
                                .arg(QDir::toNativeSeparators(printer.outputFileName())),
                            QStringLiteral("Print Log"), kv::mb::Ok | kv::mb::IconInformation);
    }
}

// Asks for the options, prints, and keeps the application's printer settings in order around the
// print. Cancelling the dialog leaves both the stored choices and the printer as they were here.
void OnPrintLog(CPaneView& pane) {
    if (refuseCoreMagnify(pane))
        return;
    CKelvaneDoc* doc = pane.GetDocument();
    if (!doc)
        return;
    const std::vector<CPaneView*> panes = TrackPanesOf(*doc);
    CKelvaneApp* app = theApp();
    CExtLogPrintDlg dlg;
    dlg.SetDocument(doc);
    dlg.m_dLogWidth = logWidth(panes);
    if (app) {
        // The dialog offers the application's stored log printer, and saves
        // it with its settings.
        CPrinterSettings& store = app->PrinterStore();
        // Used when the dialog opens and again after its printer setup. The setup callback keeps a
        // copy of it, and the store it refers to belongs to the application, so both outlast the
        // call.
        auto showStore = [&store, app](CExtLogPrintDlg& d) {
            d.m_printer = store.Selection();
            d.m_strPrinterName = app->GetPrinterSettingsName();
            // A print to a file names the whole file, not the printer's short name.
            if (const auto& s = store.Selection(); s && kv::printsToFile(*s))
                d.m_strPrinterName = QDir::toNativeSeparators(s->port);
            d.m_strPrintQuality = store.Selection() ? QString::number(store.m_nPrintQuality) : QString();
        };
        showStore(dlg);
        dlg.m_bMetricStyle = app->m_bMetricStyleScales != 0;
        dlg.m_fnPrinterSetup = [app, showStore](CExtLogPrintDlg& d) {
            if (!app->IsPrinterSet())
                return false;
            showStore(d);
            return true;
        };
        dlg.m_pPrinterStore = &store;
    }
    if (dlg.doModal() != kv::IdOk || !dlg.m_pOptions)
        return;
    CPrintToBMPDlg::KeepPrintLogChoices(dlg);
    // The options are taken over from the dialog, which no longer owns them while the job changes
    // them page by page.
    std::unique_ptr<CLogPrintOptions> options = std::move(dlg.m_pOptions);
    // Makes the stored log printer current for PrintLog. RestorePrinter below is its counterpart,
    // so a way out added between the two must call it as well.
    if (app)
        app->SelectSavedPrinter();
    PrintLog(pane, *options);
    if (app) {
        // A printer the print dialog chose for this print stays the log
        // prints' printer, as Print Setup's does: else Print Log would go on
        // saying "printer not set..." and asking again.
        // So does a file chosen instead of one that existed.
        const std::optional<kv::PrinterSelection> used = app->m_printer;
        const auto stored = app->PrinterStore().Selection();
        // Printers are compared by port and device; a change in other settings alone doesn't
        // replace the stored one.
        const bool chosenNow = used && (!stored || stored->port != used->port || stored->device != used->device);
        app->RestorePrinter();
        if (chosenNow)
            app->PrinterStore().Replace(used);
    }
}

// Runs in two stages under one hold on the main window: lay out the image, ask for the file, then
// write it. The job stands outside both print states because the bands drawn in the second use
// what the layout stored in it.
void OnPrintToTiff(CPaneView& pane) {
    if (refuseCoreMagnify(pane))
        return;
    CKelvaneDoc* doc = pane.GetDocument();
    if (!doc) {
        kv::ui().messageBox(QStringLiteral("Cannot print null document"), QStringLiteral("bmp print error"), kv::mb::Ok);
        return;
    }
    const std::vector<CPaneView*> panes = TrackPanesOf(*doc);
    CPrintToBMPDlg dlg;
    dlg.SetDocument(doc);
    dlg.m_dLogWidth = logWidth(panes);
    if (CKelvaneApp* app = theApp()) {
        dlg.m_bMetricStyle = app->m_bMetricStyleScales != 0;
        dlg.m_strDbUnits = doc->m_units;
        dlg.PaperFromPrinter(app->m_printer);
    }
    if (dlg.doModal() != kv::IdOk)
        return;
    // Marks the TIFF print in the profile while it runs. Failing to build, cancelling the file
    // chooser and writing the file all lead to the line that clears it; the earlier returns come
    // before it is set.
    kv::profile().writeInt(QStringLiteral("General"), QStringLiteral("TIFF"), 1);
    kv::profile().writeInt(QStringLiteral("General"), QStringLiteral("Log Orient Vert"), doc->IsVerticalLog() ? 1 : 0);
    {
        // The image is drawn from the document while the progress dialog
        // serves events: the main window takes no input until it is written.
        CMainWindowHold hold;
        // The image is laid out once in the print state, which blanks the
        // log on the screen; the size and the file are asked with the log
        // drawn as it was, and the bands are drawn in the print state again.
        QString path;
        CTiffImageJob job;
        bool built = false;
        {
            CPrintDocState state(*doc);
            built = BuildTiffImage(*doc, panes, dlg, job);
        }
        if (built) {
            kv::ui().messageBox(PrintSizeMessage(job.m_nWidth, job.m_nHeight, job.m_nDpi),
                                QStringLiteral("Print Size"), kv::mb::Ok);
            // The file chooser starts in the program's home folder.
            const QString home = kv::print::HomeDirectory();
            path = ChooseTiffFile(job, home.isEmpty() ? QDir::homePath() : home);
        }
        bool written = false;
        // The path is empty both when the layout was stopped and when no file was chosen, so one
        // test covers the two.
        if (!path.isEmpty()) {
            // The bands set the document's scale, header and window again as they draw, so it has
            // to be saved and restored a second time.
            CPrintDocState state(*doc);
            CProgressDlgSink progress(&pane, QStringLiteral("Print to TIFF"));
            written = WriteTiffFile(job, path, &progress);
        }
        if (written)
            SayTiffWritten(job, path);
    }
    kv::profile().writeInt(QStringLiteral("General"), QStringLiteral("TIFF"), 0);
    // Outside the hold, and also run when nothing was written.
    doc->RefreshData(-1);
}

void InstallPrintCommands() {
    // Id 57607 runs Print Log and any other id that reaches this hook prints to TIFF, so a further
    // print command needs a branch of its own. The hook returns true even when the user cancels.
    CPaneView::s_printCommand = [](CPaneView& pane, int id) {
        if (id == 57607)
            OnPrintLog(pane);
        else
            OnPrintToTiff(pane);
        return true;
    };
}
