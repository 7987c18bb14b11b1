/*
 * Draws one lithology or facies track of a well log, bed by bed down the depth window.
 * RefreshLayer settles the well and binds its buffers; DrawLayer then loads the window and, for a
 * whole bed, fills the rock pattern, lays interbeds over it, finishes the base and places the
 * accessories. Neighbouring beds are linked through members: DrawBedBase leaves the shape of a
 * contact in m_rgnContact and the next DrawRockFill cuts its pattern around it, so beds must be
 * drawn in depth order. m_pLastRockSymbol carries the upper bed's pattern to that contact.
 */
#include "layers/lithology/lithology_view.h"

#include "annotations/db_dictionary.h"
#include "app/kelvane_doc.h"
#include "app/well_cache.h"
#include "common/device_units.h"
#include "common/number_text.h"
#include "data/annotation_buffers.h"
#include "data/core_buffers.h"
#include "data/core_rows.h"
#include "data/lith_interval_buffer.h"
#include "layers/lithology/lithology_rules.h"
#include "layers/lithology/symbol_placement.h"
#include "logview/bed_frame.h"
#include "logview/doc_access.h"
#include "logview/pane_view.h"
#include "platform/profile.h"
#include "schema/log_sets.h"
#include "symbols/symbol.h"

#include <algorithm>
#include <cmath>

using namespace kv;
using namespace kv::logview;
using namespace kv::lithology;

namespace kv::lithology {
PrintState& printState() {
    static PrintState state;
    return state;
}
} // namespace kv::lithology

namespace {
// An interval can carry this value in its no-data text and still be drawn as rock; other non-empty
// texts replace the rock by a label.
bool isInterbedMark(const QString& noData) {
    return noData.compare(QLatin1String("IB"), Qt::CaseInsensitive) == 0;
}
int unitOf(const DC& dc) {
    return DeviceUnit(&dc);
}
} // namespace

CLithologyView::CLithologyView(CPaneView* pane, CKelvaneDoc* doc, CLogLayerSet& row)
    : CLayerView(pane, doc, row) {
    m_bMenuEnabled = true;
    CLithologyView::RefreshLayer();
}

CLithologyView::~CLithologyView() = default;

bool CLithologyView::IsFaciesKind() const {
    return GetLayerKind().compare(QLatin1String("Facies"), Qt::CaseInsensitive) == 0;
}

// Walks from the document to the well cache to the buffers and passes null down the chain, so a
// missing link leaves m_bHasData false and DrawLayer draws nothing. The well and log ids must be
// set before the call.
void CLithologyView::BindBuffers() {
    m_pWellCache = m_pDoc ? m_pDoc->GetWellCache(m_strUwi) : nullptr;
    m_pIntervalBuffer = m_pWellCache ? m_pWellCache->GetLithIntervalBuffer(m_strLithLogId) : nullptr;
    m_pInterbedBuffer = m_pIntervalBuffer ? m_pWellCache->GetLithInterbedBuffer() : nullptr;
    m_pInterbeds = m_pInterbedBuffer;
    m_bHasData = m_pIntervalBuffer && m_pInterbedBuffer;
    m_bDataBound = m_bHasData;
}

void CLithologyView::RefreshLayer() {
    CLayerView::RefreshLayer();
    // The layer's own well when it names one (a correlated well), else the log's.
    m_strUwi = m_pLayer->m_UWI.isEmpty() ? (m_pDoc ? docx::PrimaryUwi(m_pDoc) : QString())
                                         : m_pLayer->m_UWI;
    // Facies layers use this fixed log id; for the other kinds DrawLayer takes the id from the
    // layer row at each draw.
    if (IsFaciesKind())
        m_strLithLogId = QStringLiteral("Facies");
    BindBuffers();
}

bool CLithologyView::ShowLayerHelp() {
    const QString topic = IsFaciesKind() ? QStringLiteral("Chapter Eight-Lithology Layers.htm#ggggg")
                                         : QStringLiteral("Chapter Eight-Lithology Layers.htm#ah");
    return m_pPane && m_pPane->ShowHelpTopic(topic);
}

void CLithologyView::DrawHeading(DC& dc, int, int* line) {
    DrawTextCell(dc, 0, line, nullptr);
}

void CLithologyView::DrawPrintHeading(DC& dc, int, int* line) {
    if (dc.isPrinting() || m_bPrintPass)
        DrawHeadingCell(dc, 0, line, nullptr);
}

// ---- geometry -----------------------------------------------------------------------

int CLithologyView::PixelOfDepth(double md) const {
    return DepthToPixel(ToDisplayDepth(md, 0));
}

Rect CLithologyView::BedRect(double top, double base) const {
    // Depth runs down the page in a vertical log and from left to right in a horizontal one; the
    // other two sides come from the layer.
    const int t = PixelOfDepth(top), b = PixelOfDepth(base);
    return IsVertical() ? Rect(m_rcLayer.left, t, m_rcLayer.right, b)
                        : Rect(t, m_rcLayer.top, b, m_rcLayer.bottom);
}

QPoint CLithologyView::PatternOrigin(DC& dc) const {
    const bool vertical = IsVertical();
    int across = InchesToPixels(&dc, vertical ? 'x' : 'y', m_dTrackOriginX);
    if (!dc.isPrinting() && !m_bPrintPass)
        across += m_nTrackPixelOffset;
    // The pixel at which display depth 0 would lie: tiles keep their depths
    // whatever the window, so patterns run on across beds and while scrolling.
    const double ppu = docx::PixelsPerUnit(m_pDoc);
    const double top = PageViewTop();
    // With top 1000 at pixel 50 and 10 pixels per unit, depth 0 falls at 50 - 10000 = -9950. After
    // scrolling to 1005 at pixel 50 it is -10000, a shift of 50 pixels, the same as that of the
    // beds. The product is held in 64 bits and the remainder brings it within int range.
    const long long zero = (long long)DepthToPixel(top) - (long long)std::llround(top * ppu);
    const int along = int(zero % 1000000LL);
    return vertical ? QPoint(-across, along) : QPoint(along, -across);
}

CSymbol* CLithologyView::FindRockSymbol(const QString& text) const {
    const QString key = SymbolKey(m_pDictionary, text, QStringLiteral("rock"));
    return FindLibrarySymbol(m_pDictionary, m_strUwi, key);
}

// ---- drawing ---------------------------------------------------------------------------

void CLithologyView::DrawLayer(DC& dc, CPaneView*, int drawMode) {
    m_nPass = drawMode;
    ResetBedState();
    if (!m_bVisible || !m_pDoc)
        return;
    if (docx::ProjectId(m_pDoc).left(6).compare(QLatin1String("SYSTEM"), Qt::CaseInsensitive) == 0)
        return;
    if (!m_bHasData)
        return;
    dc.selectClipRgn(nullptr);
    // The id is read afresh because the layer row may name another log since the last draw; the
    // interval buffer is then fetched for it and has to be tested again.
    m_strLithLogId = IsFaciesKind() ? QStringLiteral("Facies") : m_pLayer->m_LITH_LOG_ID;
    m_pIntervalBuffer = m_pWellCache ? m_pWellCache->GetLithIntervalBuffer(m_strLithLogId) : nullptr;
    m_bHasData = m_pIntervalBuffer && m_pInterbedBuffer;
    if (!m_bHasData)
        return;
    m_bInterbedLinesOff = profile().readString(QStringLiteral("General"),
                                               QStringLiteral("Interbed Line Display"),
                                               QStringLiteral("y")) == QLatin1String("n");
    m_bShowContacts = m_pDoc->m_showBeddingLines;
    CLithIntervalBuffer& buf = *m_pIntervalBuffer;
    // A change the document marked for this well and log reloads the window once.
    buf.LoadWindow(m_dMdTop, m_dMdBottom, false, docx::TakePendingReload(m_pDoc, m_strUwi, m_strLithLogId, 1, true));
    m_pInterbedBuffer->LoadWindow(m_dMdTop, m_dMdBottom, false, false);
    const int mode = GetDepthMode();
    // The row search works on measured depth and is not used in these two modes. The whole buffer
    // is walked instead, and rows outside the layer drop out at the empty-intersection test.
    if (mode == DepthMode::kVs || mode == DepthMode::kOh) {
        m_nFirstRow = 0;
        m_nLastRow = buf.GetCount() - 1;
    } else {
        m_nFirstRow = buf.FindByDepth(m_dMdTop, QStringLiteral(">="), 1);
        m_nLastRow = buf.FindByDepth(m_dMdBottom, QStringLiteral("<"), 1);
    }
    if (m_nLastRow < 0)
        return;
    // One row is stepped back to catch a bed that starts above the window. With tops 100, 110 and
    // 120 and a window of 112 to 118, the first row found is 2 and the last is 1; starting at 1
    // draws the bed from 110. When no row is found for the window's top, only the last row is
    // tried.
    const int start = m_nFirstRow < 0 ? m_nLastRow : std::max(0, m_nFirstRow - 1);
    ClipToLayer(dc);
    const Rect layer = GetLayerRect();
    const bool vertical = IsVertical();
    CSymbolPlacement placement;
    m_rgnContact = Region();
    m_rgnContactUnion = Region();
    m_pLastRockSymbol = nullptr;
    for (int i = start; i <= m_nLastRow && i < buf.GetCount(); ++i) {
        CLithIntervalData* iv = buf.GetAt(i);
        if (!iv)
            continue;
        if (vertical && !IsDepthDisplayable(iv->m_dTopDepth))
            break;
        Rect bed = BedRect(iv->m_dTopDepth, iv->m_dBaseDepth);
        m_dCurrentTop = ToDisplayDepth(iv->m_dTopDepth, 0);
        Rect visible = bed.intersected(layer);
        if (visible.isEmpty())
            continue;
        if (!iv->m_strNoDataDesc.isEmpty() && !isInterbedMark(iv->m_strNoDataDesc)) {
            DrawNoDataInterval(dc, iv->m_strNoDataDesc, bed, visible);
            continue;
        }
        Rect column;
        // Narrows bed and visible in place, so the fills, contacts and accessories below stay
        // clear of the mark's column.
        const bool hasColumn = ReserveSampleColumn(dc, iv->m_strSampleQual, bed, visible, &column);
        for (const LithComponent& c : iv->m_Components) {
            if (c.m_strBeddingType == QLatin1String("facies")) {
                if (IsFaciesKind())
                    DrawFaciesComponent(dc, *iv, c, bed, visible);
                continue;
            }
            if (c.m_strBeddingType != QLatin1String("whole bed"))
                continue;
            m_rcBed = bed;
            m_rcBedVisible = visible;
            const QString code = RockCode(c.m_strMajorRockType, true);
            // Clearing the pointer shows afterwards whether this component drew a pattern, since
            // DrawRockFill sets it only when it finds a symbol. Otherwise the earlier symbol is
            // put back, while drewRock tells DrawBedBase not to draw a contact with it.
            CSymbol* before = m_pLastRockSymbol;
            m_pLastRockSymbol = nullptr;
            if (IsColouredMudrock(code, c.m_strRockModifier)) {
                m_bShaleBed = true;
                DrawShaleBed(dc, c, iv->m_dTopDepth, iv->m_dBaseDepth, bed, visible);
            } else {
                m_bShaleBed = false;
                DrawRockFill(dc, c.m_strMajorRockType, c.m_strRockModifier, bed, visible);
            }
            const bool drewRock = m_pLastRockSymbol != nullptr;
            if (!drewRock)
                m_pLastRockSymbol = before;
            if (isInterbedMark(iv->m_strNoDataDesc)) {
                if (!m_bInterbedLinesOff) {
                    ClipGuard guard(dc);
                    DrawInterbedBands(dc, iv->m_dTopDepth, iv->m_dBaseDepth, iv->m_strSampleQual);
                } else {
                    // The wedge routine ends with no clip set when it has drawn, hence the
                    // ClipToLayer after it.
                    DrawInterbedWedge(dc, *iv);
                    ClipToLayer(dc);
                }
            }
            // Comes after the fill and the interbeds: it uses the symbol just drawn and replaces
            // m_rgnContact, which the fill above still needed from the previous bed.
            DrawBedBase(dc, *iv, c, i, bed, visible, drewRock);
            if (m_pDoc->m_showAccessories && AccessoriesAllowed(dc, iv->m_dTopDepth)) {
                placement.m_pDoc = m_pDoc;
                placement.m_pDict = m_pDictionary;
                placement.m_pComponents = &iv->m_Components;
                placement.m_pBed = &c;
                placement.m_rcBed = bed;
                placement.m_rcLayer = layer;
                placement.m_nScale = docx::LogScale(m_pDoc);
                placement.m_strUWI = m_pLayer->m_UWI == docx::PrimaryUwi(m_pDoc) ? QString()
                                                                                 : m_pLayer->m_UWI;
                placement.m_bVertical = vertical;
                placement.m_pView = this;
                ClipToLayer(dc);
                placement.SetBed(dc, int(std::trunc(m_pLayer->m_DISPLAY_FORMAT.GetValue(0))));
            }
            ClipToLayer(dc);
        }
        if (hasColumn && !IsFaciesKind())
            DrawSampleMark(dc, iv->m_strSampleQual, column, visible);
        ClipToLayer(dc);
    }
    m_rgnContact = Region();
    m_rgnContactUnion = Region();
}

bool CLithologyView::AccessoriesAllowed(DC& dc, double intervalTop) {
    const PrintState& ps = printState();
    const bool printing = dc.isPrinting() || m_bPrintPass;
    if (!printing || ps.pageKind != 1 || ps.coreAccessories || !m_pWellCache)
        return true;
    CWellCoreBuffer* cores = m_pWellCache->GetWellCoreBuffer();
    if (!cores)
        return true;
    for (int i = 0; i < cores->GetCount(); ++i) {
        const CWellCoreData* core = cores->RowAt(i);
        if (!core)
            continue;
        const double top = core->m_strTopDepth.GetValue(0), base = core->m_strBaseDepth.GetValue(0);
        // The range includes the core's top and excludes its base. For a core from 1000 to 1010,
        // accessories are suppressed for beds starting at 1000 and 1005 but not for one starting
        // at 1010. A bed from 998 to 1005 keeps its accessories, as only its top is compared.
        if (DoubleLessEqual(top, intervalTop) && DoubleGreater(base, intervalTop))
            return false;
    }
    return true;
}

int CLithologyView::DrawingMode(const DC& dc) const {
    return docx::SymbolDrawingMode(m_pDoc, dc.isPrinting() || m_bPrintPass);
}

void CLithologyView::DrawRockFill(DC& dc, const QString& rock, const QString& modifier,
                                  const Rect& bed, const Rect& visible) {
    ClipToLayer(dc);
    dc.setBkMode(kOpaque);
    const QString text = RockFillText(rock, modifier);
    CSymbol* symbol = FindRockSymbol(text);
    const int unit = unitOf(dc);
    const bool vertical = IsVertical();
    // Without a library symbol the bed shows a question mark. That symbol lives on the stack, so
    // m_pLastRockSymbol must not point to it; it is left alone, and DrawLayer takes that as no
    // rock drawn.
    if (!symbol) {
        CSymbol question;
        question.SetTextProperties(docx::LogScale(m_pDoc), QStringLiteral("?"), 240, 0, 0, true, 600,
                                   600, char(99), false, false, QString(), QString(), QString());
        question.m_bPrintPass = m_bPrintPass;
        question.SetTextAndRender(dc, QStringLiteral("?"));
        question.DrawInBed(dc, bed, visible, docx::LogScale(m_pDoc), DrawingMode(dc), docx::ColorMode(m_pDoc),
                           nullptr);
        ClipToLayer(dc);
        return;
    }
    symbol->m_bPrintPass = m_bPrintPass;
    symbol->Prepare(dc, docx::LogScale(m_pDoc), DrawingMode(dc), docx::ColorMode(m_pDoc));
    Region fill = Region::rect(visible);
    bool contactCut = false;
    Rect contactBox;
    if (!m_rgnContact.isEmpty()) {
        contactBox = m_rgnContact.box();
        const int visTop = vertical ? visible.top : visible.left;
        const int boxEnd = vertical ? contactBox.bottom : contactBox.right;
        // The contact shape matters only when it reaches the visible part. With a visible top of
        // 200 and a contact box from 190 to 210, the area is extended up to 190 and the shape then
        // removed, so the pattern meets the contact on both sides of the straight bed top.
        if (boxEnd >= visTop) {
            Rect r = visible;
            if (vertical)
                r.top = std::min(r.top, contactBox.top);
            else
                r.left = std::min(r.left, contactBox.left);
            fill = Region::rect(r);
            fill.combine(fill, m_rgnContact, rgn::Diff);
            m_rgnContactUnion.combine(m_rgnContactUnion, m_rgnContact, rgn::Or);
            contactCut = true;
        }
    }
    FillPatternAligned(dc, *symbol, fill, PatternOrigin(dc));
    if (m_bShowContacts) {
        ClipGuard guard(dc);
        if (contactCut) {
            // frameRgn outlines the entire region. Insetting the clip by one unit hides the
            // strokes along the straight outer edges and leaves the line that follows the contact.
            Rect c = vertical ? Rect(visible.left + unit, contactBox.top + unit, visible.right - unit,
                                     visible.bottom - unit)
                              : Rect(contactBox.left + unit, visible.top + unit,
                                     visible.right - unit, visible.bottom - unit);
            const Region clip = Region::rect(dc.lpToDp(c).normalized());
            dc.selectClipRgn(&clip);
            dc.frameRgn(fill, solidBrush(kBlack), unit, unit);
        } else {
            const Region clip = Region::rect(dc.lpToDp(visible).normalized());
            dc.selectClipRgn(&clip);
            // m_dCurrentTop is already a display depth, so it goes to DepthToPixel directly. The
            // clip to visible drops this line when the top lies outside the window, so a bed that
            // is cut off gets no false top.
            const int p = DepthToPixel(m_dCurrentTop);
            const Rect line = vertical ? Rect(bed.left, p, bed.right, p + unit)
                                       : Rect(p, bed.top, p + unit, bed.bottom);
            dc.fillRect(line, solidBrush(kBlack));
        }
    }
    m_pLastRockSymbol = symbol;
    ClipToLayer(dc);
}

void CLithologyView::DrawShaleBed(DC& dc, const LithComponent& c, double top, double base,
                                  const Rect& bed, const Rect& visible) {
    // The whole bed is painted first, so stretches without a colour row show the bed's own colour.
    // The modifier is already part of the text, hence the empty argument.
    DrawRockFill(dc, MudrockBedText(c, top, base), QString(), bed, visible);
    const QString code = RockCode(c.m_strMajorRockType, false);
    const bool vertical = IsVertical();
    for (const LithSubRow& row : c.m_RockColors) {
        const double st = row.subTop(), sb = row.subBase();
        if (DoubleEqual(st, top) && DoubleEqual(sb, base))
            continue;
        // Bands take their place by display depth like the bed itself.
        Rect band = bed;
        if (vertical) {
            band.top = PixelOfDepth(st);
            band.bottom = PixelOfDepth(sb);
        } else {
            band.left = PixelOfDepth(st);
            band.right = PixelOfDepth(sb);
        }
        const Rect bandVisible = band.intersected(visible);
        if (bandVisible.isEmpty())
            continue;
        // DrawRockFill works through members, so they are set aside around the call. With contacts
        // off a band gets no top line, with the contact region empty it is not cut, and the
        // restored symbol makes the base contact use the whole bed's pattern and not the last
        // band's.
        const Region keep = m_rgnContact;
        m_rgnContact = Region();
        const QString text = code + QLatin1Char(' ') + MudrockColourText(c, code, st, sb);
        const bool contacts = m_bShowContacts;
        m_bShowContacts = false;
        CSymbol* last = m_pLastRockSymbol;
        DrawRockFill(dc, text, QString(), band, bandVisible);
        m_pLastRockSymbol = last;
        m_bShowContacts = contacts;
        m_rgnContact = keep;
    }
}

void CLithologyView::DrawNoDataInterval(DC& dc, const QString& text, const Rect& bed,
                                        const Rect& visible) {
    ClipToLayer(dc);
    // The label is placed in the full bed, so it moves with the bed while scrolling; only the
    // frame at the end follows the visible part.
    const Rect b = bed.normalized();
    dc.fillRect(Rect(b.left, b.top, b.left + 3, b.bottom), solidBrush(kBlack));
    dc.fillRect(Rect(b.right - 3, b.top, b.right, b.bottom), solidBrush(kBlack));
    Font f;
    f.faceName = QStringLiteral("Arial");
    f.weight = 700;
    f.height = -PointsToLogical(&dc, 8);
    f.width = PointsToLogical(&dc, 3);
    if (!IsVertical())
        f.escapement = f.orientation = 900;
    const Font old = dc.selectFont(f);
    const int oldMode = dc.setBkMode(kTransparent);
    const ColorRef oldColor = dc.setTextColor(kBlack);
    Rect r = b;
    dc.drawText(text, r, dt::Center | dt::VCenter | dt::SingleLine | dt::NoPrefix);
    dc.setTextColor(oldColor);
    dc.setBkMode(oldMode);
    dc.selectFont(old);
    dc.frameRect(visible.normalized(), solidBrush(kBlack));
}

void CLithologyView::DrawInterbedWedge(DC& dc, const CLithIntervalData& iv) {
    if (!m_pInterbedBuffer)
        return;
    const int idx = m_pInterbedBuffer->FindByDepth(iv.m_dTopDepth, QStringLiteral("="), 1);
    const CLithInterbedData* ib = idx >= 0 ? m_pInterbedBuffer->RowAt(idx) : nullptr;
    if (!ib || !IsDepthDisplayable(iv.m_dTopDepth) || !IsDepthDisplayable(iv.m_dBaseDepth))
        return;
    // The wedge is laid out across a vertical column; horizontal logs show the fill only.
    if (!IsVertical())
        return;
    const Rect bed(m_rcLayer.left, PixelOfDepth(iv.m_dTopDepth), m_rcLayer.right,
                   PixelOfDepth(iv.m_dBaseDepth));
    Rect visible = bed.intersected(GetLayerRect());
    // Keeps the wedge out of the heading, since the fills below run without a clip region.
    visible.top = std::max(visible.top, HeaderHeight());
    if (visible.isEmpty())
        return;
    const int width = bed.right - bed.left;
    // Percentages lose their fraction, and multiplying before dividing keeps the integer result:
    // 200 pixels at 30 percent give 60, while 30 / 100 would be 0. With 50 percent at the base,
    // the dividing edge runs from right - 60 at the top to right - 100 at the bottom.
    const int topW = width * int(std::trunc(ib->m_strTopPercent.GetValue(0))) / 100;
    const int baseW = width * int(std::trunc(ib->m_strBasePercent.GetValue(0))) / 100;
    if (topW == 0 && baseW == 0)
        return;
    const QPoint wedge[4] = {{bed.right - topW, bed.top},
                             {bed.right, bed.top},
                             {bed.right, bed.bottom},
                             {bed.right - baseW, bed.bottom}};
    CSymbol* mainSym =
        FindRockSymbol(RockFillText(ib->m_strMainLithology, QString()));
    CSymbol* secSym = FindRockSymbol(RockFillText(ib->m_strSecLithology, QString()));
    if (!mainSym || !secSym)
        return;
    const Region wedgeRgn = Region::polygon(wedge, 4, fill::Winding);
    // Both rocks tile from the bed's left edge and top row: the phase follows
    // the bed, so it holds while scrolling and breaks only at the bed's contacts.
    const QPoint origin = bed.topLeft();
    {
        ClipGuard guard(dc);
        dc.selectClipRgn(nullptr);
        // The secondary rock covers the visible bed first, and the main rock then covers what lies
        // outside the wedge. In the reverse order the secondary rock would hide the main one.
        Region all = Region::rect(visible);
        FillPatternAligned(dc, *secSym, all, origin);
        Region main = all;
        main.combine(main, wedgeRgn, rgn::Diff);
        FillPatternAligned(dc, *mainSym, main, origin);
    }
    const Region clip = Region::rect(dc.lpToDp(visible).normalized());
    dc.selectClipRgn(&clip);
    const int unit = unitOf(dc);
    const Pen old = dc.selectPen(makePen(ps::Solid, 2 * unit, kBlack));
    auto edge = [&](int shift) {
        dc.moveTo(wedge[0].x() + shift, wedge[0].y());
        dc.lineTo(wedge[3].x() + shift, wedge[3].y());
    };
    // The codes are searched for within the text. (DM) draws the dividing edge once, (CM) a pair
    // of lines five units to either side of it, and (MM) these three lines together.
    const QString& type = ib->m_strBeddingType;
    if (type.contains(QLatin1String("(DM)")))
        edge(0);
    if (type.contains(QLatin1String("(CM)"))) {
        edge(-5 * unit);
        edge(5 * unit);
    }
    if (type.contains(QLatin1String("(MM)"))) {
        edge(0);
        edge(-5 * unit);
        edge(5 * unit);
    }
    dc.selectPen(old);
    dc.selectClipRgn(nullptr);
}

bool CLithologyView::ReserveSampleColumn(DC& dc, const QString& quality, Rect& bed, Rect& visible,
                                         Rect* column) {
    if (quality.isEmpty())
        return false;
    // The two extra units hold the separator line that DrawSampleMark draws at the column's left
    // edge. With a widest character of 18 and a right edge at 300, the column is 280 to 300 and
    // the bed now ends at 280.
    const int w = dc.getTextMetrics().maxCharWidth + 2;
    Rect col = bed;
    col.left = bed.right - w;
    if (column)
        *column = col;
    bed.right = col.left;
    visible.right = std::min(visible.right, col.left);
    return true;
}

void CLithologyView::DrawSampleMark(DC& dc, const QString& quality, const Rect& column,
                                    const Rect& visible) {
    if (!DrawsSampleMark(quality))
        return;
    const QString mark = SampleQualityMark(quality);
    const int scale = docx::LogScale(m_pDoc);
    CSymbol text;
    text.SetTextProperties(scale, mark, 240, 0, 0, true, 600, 600, char(99), false, false,
                           QString(), QString(), QString());
    text.m_bPrintPass = m_bPrintPass;
    text.SetTextAndRender(dc, mark);
    Rect visColumn = column;
    if (IsVertical()) {
        visColumn.top = std::max(column.top, visible.top);
        visColumn.bottom = std::min(column.bottom, visible.bottom);
    } else {
        // Both ends are held at or past the heading, so a column hidden behind it ends up with
        // zero width instead of a negative one.
        const int offset = HeaderHeight();
        visColumn.left = std::max(std::max(column.left, visible.left), offset);
        visColumn.right = std::max(std::min(column.right, visible.right), offset);
    }
    ClipToLayer(dc);
    dc.fillRect(Rect(column.left, column.top, column.left + 2, column.bottom), solidBrush(kBlack));
    text.DrawRepeatedWithText(dc, column, visColumn, scale, 0.25, IsVertical(), DrawingMode(dc),
                              docx::ColorMode(m_pDoc));
    ClipToLayer(dc);
}

void CLithologyView::DrawBedBase(DC& dc, const CLithIntervalData& iv, const LithComponent& c,
                                 int row, const Rect& bed, const Rect& visible, bool drewRock) {
    const double base = c.m_strBaseDepth.GetValue(iv.m_dBaseDepth);
    const bool vertical = IsVertical();
    const int unit = unitOf(dc);
    // The contact from the bed above has been used by now. Clearing it here keeps it from cutting
    // the next bed when this one has no contact.
    m_rgnContact = Region();
    if (m_bShowContacts && !c.m_strBaseBeddingContact.isEmpty() && drewRock && m_pLastRockSymbol) {
        // The contact reaches into the next bed: the region below the base
        // that the upper bed's pattern takes.
        double below = base;
        const int next = m_pIntervalBuffer->FindByDepth(base, QStringLiteral("="), 1);
        if (next >= 0 && m_pIntervalBuffer->GetAt(next))
            below = m_pIntervalBuffer->GetAt(next)->m_dBaseDepth;
        // Without a usable next bed the contact gets room of eight line units: at 4 pixels per
        // depth unit and a unit of 1 that is 8 / 4 = 2. The lower bound avoids a division by zero.
        if (!(below > base))
            below = base + 8.0 * unit / std::max(1e-9, docx::PixelsPerUnit(m_pDoc));
        const BedContact contact{c.m_strBaseBeddingContact, base, below};
        Rect area = bed;
        if (vertical) {
            area.top = PixelOfDepth(base);
            area.bottom = PixelOfDepth(below);
        } else {
            area.left = PixelOfDepth(base);
            area.right = PixelOfDepth(below);
        }
        const Rect layer = GetLayerRect();
        // DrawContactSymbol leaves its result in m_rgnSurface, so that is emptied before the call
        // and moved to m_rgnContact after it.
        m_rgnSurface = Region();
        {
            ClipGuard guard(dc);
            DrawContactSymbol(dc, true, contact, m_pLastRockSymbol, area, layer, false);
        }
        m_rgnContact = m_rgnSurface;
        m_rgnSurface = Region();
        ClipToLayer(dc);
    }
    const bool lastOfLoop = row >= m_nLastRow;
    const int following = m_pIntervalBuffer->FindByDepth(base, QStringLiteral("="), 1);
    // When a bed follows directly, its DrawRockFill draws the line between the two and needs
    // m_rgnContact, so nothing is drawn here. Only the last row and a bed above a gap draw their
    // own base.
    if (!lastOfLoop && following >= 0)
        return;
    if (!m_bShowContacts)
        return;
    ClipGuard guard(dc);
    if (!m_rgnContact.isEmpty()) {
        Rect box = m_rgnContact.box();
        // Moving the clip's near edge by three units hides the part of the outline where the shape
        // joins this bed, so the far side remains.
        if (vertical)
            box.top += 3 * unit;
        else
            box.left += 3 * unit;
        const Region clip = Region::rect(dc.lpToDp(box).normalized());
        dc.selectClipRgn(&clip);
        dc.frameRgn(m_rgnContact, solidBrush(kBlack), unit, unit);
        m_rgnContact = Region();
    } else {
        const Region clip = Region::rect(dc.lpToDp(GetLayerRect()).normalized());
        dc.selectClipRgn(&clip);
        const Rect line = vertical ? Rect(bed.left, bed.bottom - unit, bed.right, bed.bottom)
                                   : Rect(bed.right - unit, bed.top, bed.right, bed.bottom);
        dc.fillRect(line, solidBrush(kBlack));
    }
    (void)visible;
}
