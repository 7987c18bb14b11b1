/*
 * Paints a log's annotations over the tracks (wrapped text, an optional filled box, an optional
 * leader line) and finds the one under a click while the builder dialog is editing. Attach binds
 * the device and SetOrigin the depth window, both before Draw, which loads that window into the
 * buffer and walks its rows in depth order. For each row, DrawTextBox leaves the measured
 * rectangle in m_textRect, and DrawBox and the selection tracker read it from there, so they must
 * come after it. Leader lines place their ends on their own through LineEnd. PickAt walks the same
 * buffer and hands the row it hits to the builder.
 */
#include "layers/log_annotations/annotation_drawer.h"

#include "annotations/db_dictionary.h"
#include "app/kelvane_doc.h"
#include "app/log_frame.h"
#include "common/device_units.h"
#include "common/rtf_text.h"
#include "common/text_wrap.h"
#include "data/annotation_write_back.h"
#include "layers/log_annotations/anno_builder_dlg.h"
#include "logview/doc_access.h"
#include "logview/layer_view.h"
#include "schema/log_sets.h"

#include <QWidget>

#include <algorithm>
#include <cmath>

using namespace kv;
namespace docx = kv::logview::docx;

namespace {
// The "Printer Font Scaler" of a fresh set-up.
constexpr int kDefaultFontScaler = 45;

// Just the exact capital "Y" counts; an empty flag is a no. Tests written against "N" elsewhere
// work the other way round: there an empty flag still shows the item.
bool Yes(const QString& flag) {
    return flag == QLatin1String("Y");
}

// Measured in both the text and the heading font: the heights give the line spacing, the widths
// tell which font runs wider, and both extents serve as part of the wrap cache's key.
const QString kSample = QStringLiteral("iii III mmm MMM www WWW");

// A width of 0 leaves the character width to the font's own proportions, as in GDI's LOGFONT;
// otherwise the caller's width squeezes or stretches the letters.
Font AnnoFont(int height, int width, bool bold, bool italic, bool underline,
              bool naturalWidth = false) {
    Font f;
    f.faceName = QStringLiteral("Arial");
    f.height = height;
    f.width = naturalWidth ? 0 : width;
    f.escapement = 0;
    f.orientation = 2700;
    f.weight = bold ? 700 : 400;
    f.italic = italic;
    f.underline = underline;
    f.charSet = 0;          // ANSI
    f.pitchAndFamily = 2;   // variable pitch
    return f;
}

} // namespace

CAnnotations::CAnnotations() = default;

// Keeps the bare pointers, so they have to stay valid for as long as drawing or picking goes on.
// The calibration is taken here once, so a change of device needs a new Attach. A null frame is
// tolerated by Draw; a null device, document or buffer makes it draw nothing.
void CAnnotations::Attach(DC* dc, QWidget* frame, CKelvaneDoc* doc, CRTFAnnoBuffer* buffer) {
    m_pDC = dc;
    m_pFrame = frame;
    m_pDoc = doc;
    m_pBuffer = buffer;
    // One resolution per binding: the screen's, or the printer's own.
    m_cal = LogicalInches(dc && dc->isPrinting() ? dc : nullptr);
}

// The two depths bound the rows that Draw loads. crossOrigin shifts the drawing across the tracks:
// it is added to x on a vertical log and to y on a horizontal one.
void CAnnotations::SetOrigin(int crossOrigin, double topDepth, double bottomDepth) {
    m_dOffset = crossOrigin;
    m_dWindowTop = topDepth;
    m_dWindowBase = bottomDepth;
}

// Null unless the document's modeless dialog is of kind 2 and really is the builder. A non-null
// result also proves m_pDoc is set, and callers use the document on the strength of that.
CAnnoBuilderDlg* CAnnotations::Builder() const {
    if (!m_pDoc || m_pDoc->m_modelessKind != 2)
        return nullptr;
    return dynamic_cast<CAnnoBuilderDlg*>(m_pDoc->m_pModelessDialog.data());
}

bool CAnnotations::BuilderActive() const {
    return Builder() && m_pDoc->m_annotationMode;
}

bool CAnnotations::Printing() const {
    return m_pDC && m_pDC->isPrinting();
}

// Whole screen pixels per device pixel ratio, rounded down: 600 dpi gives 6, 120 dpi gives 1, and
// 72 dpi would give 0 and is raised to 1 so that pen widths and steps never vanish.
int CAnnotations::DpiFactor() const {
    return m_pDC ? std::max(1, m_pDC->getDeviceCaps(DevCap::LogPixelsX) / 96) : 1;
}

int CAnnotations::DpiFactorY() const {
    return m_pDC ? std::max(1, m_pDC->getDeviceCaps(DevCap::LogPixelsY) / 96) : 1;
}

int CAnnotations::Px(char axis, double inches) const {
    return CalibratedPixels(m_cal, axis, inches);
}

// A frame that is not a CSplitFrame, or a position in no track, counts as column 0, for which the
// per-track corrections in print come to nothing.
int CAnnotations::TrackColumn(double inches) const {
    auto* frame = dynamic_cast<CSplitFrame*>(m_pFrame);
    return frame ? std::max(0, frame->TrackIndexAt(inches)) : 0;
}

// The height of all tracks together on a horizontal log. Positions there are measured upwards from
// it, so 0 inches lies on the bottom edge.
int CAnnotations::AcrossPixels() const {
    return Px('Y', m_pDoc ? m_pDoc->m_trackWidthSum : 0.0);
}

// Colour mode 2 forces black; in other modes the device is asked, and with no device the answer is
// no.
bool CAnnotations::Monochrome() const {
    const int mode = m_pDoc ? docx::ColorMode(m_pDoc) : 0;
    return mode == 2 || (m_pDC && IsMonochromeOutput(*m_pDC, mode));
}

ColorRef CAnnotations::ColorOfType(int id) const {
    return Monochrome() ? kBlack : docx::ColorOf(id);
}

// Serves both leader lines and box outlines. An id of 0 or less means the row has no colour of its
// own, so the current layer's foreground is taken, or id 0 without a layer.
ColorRef CAnnotations::LineColor(const CRTFAnnoData& row) const {
    const int id = int(row.m_strTextColor.GetValue(0));
    if (id > 0)
        return ColorOfType(id);
    CLayerView* layer = m_pDoc ? m_pDoc->m_pCurrentLayerView : nullptr;
    return ColorOfType(layer && layer->m_pLayer ? int(layer->m_pLayer->m_FG_COLOR.GetValue(0)) : 0);
}

void CAnnotations::Draw() {
    // Cleared before the early returns, so a pass that draws nothing leaves no tracker from the
    // last one.
    m_rcTracker = QRect();
    if (!m_pDC || !m_pDoc || !m_pBuffer || !m_pDC->painter())
        return;
    CLayerView* layer = m_pDoc->m_pCurrentLayerView;
    m_pBuffer->LoadWindow(m_dWindowTop, m_dWindowBase, false, false);
    const int count = m_pBuffer->GetCount();
    if (count <= 0)
        return;
    // Five rows of margin on each side catch notes anchored just outside the window whose text
    // reaches into it. With 40 rows, a first match at 12 starts at 7, and a last match at 37 stops
    // at 39, the end of the buffer.
    const int first = std::max(0, m_pBuffer->FindByDepth(m_dWindowTop, QStringLiteral("<="), 1) - 5);
    int last = std::max(m_pBuffer->FindByDepth(m_dWindowBase, QStringLiteral("<="), 1),
                        m_pBuffer->FindByDepth(m_dWindowBase, QStringLiteral(">="), 1));
    if (last < 0)
        return;
    last = std::min(count - 1, last + 5);
    m_textRect = Rect();

    const bool printing = Printing();
    const bool vertical = m_pDoc->m_isVertical;
    Rect clip = m_pFrame ? Rect::fromQRect(m_pFrame->rect()) : Rect();
    if (printing && layer) {
        const int top = layer->DepthToPixel(layer->m_dViewTop);
        const int base = layer->DepthToPixel(layer->m_dViewBottom);
        const int across = AcrossPixels();
        clip = vertical ? Rect(0, top, across, base) : Rect(top, 1, base, across);
    }
    if (clip.isEmpty() && m_pFrame && m_pFrame->window())
        clip = Rect::fromQRect(m_pFrame->window()->rect());
    // Keeps notes off the header, which takes the start of the depth axis: the top of a vertical
    // log, the left of a horizontal one.
    if (vertical)
        clip.top = std::max(clip.top, m_pDoc->m_headerHeight);
    else
        clip.left = std::max(clip.left, m_pDoc->m_headerHeight);

    const int saved = m_pDC->saveDC();
    if (!printing)
        m_pDC->intersectClipRect(clip);
    else
        m_pDC->selectClipRgn(nullptr);
    for (int i = first; i <= last; ++i) {
        const CRTFAnnoData* row = m_pBuffer->RowAt(i);
        if (!row)
            break;
        // Leaving the loop, not just skipping the row, relies on the buffer being sorted by depth.
        // On paper the margin rows below the window are dropped here; on the screen the clip cuts
        // them.
        if (printing && row->m_strTextY.GetValue(0) > m_dWindowBase)
            break;
        DrawAnnotation(*row);
        DrawSelectMarker(*row);
    }
    m_pDC->restoreDC(saved);
    m_nFirstDrawn = first;
    m_nLastDrawn = last;
}

void CAnnotations::DrawAnnotation(const CRTFAnnoData& row) {
    CAnnoBuilderDlg* builder = Builder();
    // The row being edited gets a dotted leader line and a tracker rectangle.
    const bool selected = builder && m_pDoc->m_annotationMode && builder->IsEditing(row);
    // With its text switched off a row can still show its leader line. This path leaves before the
    // text is measured, so it sets no tracker.
    if (row.m_strTextDisplay == QLatin1String("N")) {
        DrawLeaderLine(row, selected);
        return;
    }
    const int textId = int(row.m_strTextColor.GetValue(0));
    const int headId = int(row.m_strHeadingColor.GetValue(0));
    const ColorRef text = ColorOfType(textId > 0 ? textId : 0);
    const ColorRef heading = ColorOfType(headId > 0 ? headId : 0);
    // An empty alignment becomes a blank, which DrawTextBox reads as "keep the stored box size";
    // any other letter shrinks the box to its words.
    const QChar align = row.m_strTextAlignment.isEmpty() ? QLatin1Char(' ') : row.m_strTextAlignment.at(0).toUpper();
    CLayerView* layer = m_pDoc->m_pCurrentLayerView;
    if (!layer || !layer->IsDepthDisplayable(row.m_strTextY.GetValue(0)))
        return;
    const bool vertical = m_pDoc->m_isVertical;
    // A box is measured by its text, filled, and the text drawn over it.
    if (Yes(row.m_strBoxDisplay)) {
        DrawTextBox(row, text, heading, align, vertical, true);
        DrawBox(row);
    }
    DrawTextBox(row, text, heading, align, vertical);
    if (Yes(row.m_strLineDisplay))
        DrawLeaderLine(row, selected);
    if (selected)
        m_rcTracker = m_textRect.toQRect().adjusted(-1, -1, 1, 1);
}

// Places the box, wraps the text into it, writes it line by line and leaves the final rectangle in
// m_textRect. With measureOnly the same steps run without output, so the measuring pass and the
// drawing pass arrive at the same rectangle.
void CAnnotations::DrawTextBox(const CRTFAnnoData& row, ColorRef textColor, ColorRef headingColor, QChar alignment,
                               bool vertical, bool measureOnly) {
    DC& dc = *m_pDC;
    CLayerView* layer = m_pDoc->m_pCurrentLayerView;
    const bool printing = Printing();
    const int fontSize = int(row.m_strFontSize.GetValue(0));
    // Characters half as wide as high on the screen, and a page writes the
    // screen's font scaled to it.
    const int screenHeight = PointsToLogical(nullptr, fontSize);
    int height = ScreenFontToDevice(&dc, screenHeight, 'y');
    int width = ScreenFontToDevice(&dc, screenHeight / 2, 'x');
    if (printing) {
        // The height is already the point size on the printer: the stored
        // printed-font percentage scales it from its default, 45, which
        // prints the text at its size (taken as a percentage it printed every
        // note at under half its size).
        const CDBDictionary* dict = docx::Dictionary();
        const int scaler = dict && dict->m_nPrinterFontScaler > 0 ? dict->m_nPrinterFontScaler : kDefaultFontScaler;
        // Multiplied before dividing to keep whole-number precision: a height of 100 stays 100 at
        // a scaler of 45 and becomes 200 at 90.
        height = height * scaler / kDefaultFontScaler;
        width = width * scaler / kDefaultFontScaler;
    }
    const Font textFont = AnnoFont(height, width, Yes(row.m_strTextBold), Yes(row.m_strTextItalic),
                                   Yes(row.m_strTextUnderline), m_bNaturalWidth);
    const Font headFont =
        AnnoFont(height, width, Yes(row.m_strHeadingBold), Yes(row.m_strHeadingItalic),
                 Yes(row.m_strHeadingUnderline), m_bNaturalWidth);
    // Each row's box is its own: a row that draws none leaves no earlier
    // row's rectangle for its frame or its tracker.
    m_textRect = Rect();
    if (!layer)
        return;
    const double depth = layer->ToDisplayDepth(row.m_strTextY.GetValue(0), 0);
    if (depth == -1)
        return;

    const double textX = row.m_strTextX.GetValue(0);
    const int H = AcrossPixels();
    int left, top;
    if (vertical) {
        top = layer->DepthToPixel(depth);
        left = Px('X', textX);
    } else {
        left = layer->DepthToPixel(depth);
        top = H - Px('Y', textX);
    }
    // A printed note is moved by a few pixels for each track before it. In column 2 at a factor of
    // 6 that is int(6 * 1.5 * 2) = 18 pixels to the left on a vertical log.
    if (printing) {
        const int c = TrackColumn(textX);
        if (vertical)
            left -= int(DpiFactor() * 1.5 * c);
        else
            top -= int(DpiFactor() * 0.75 * c);
    }
    const double w = row.m_strTextRight.GetValue(0), h = row.m_strTextBottom.GetValue(0);
    const bool sized = w > 0 && h > 0;
    int right, bottom;
    // Without a stored width and height this rectangle is provisional: it just gives the width to
    // wrap to, and the measured extents replace its right and bottom at the end.
    if (!sized) {
        const int layerRight = layer->GetLayerRect().right;
        if (vertical) {
            right = layerRight - (alignment == QLatin1Char(' ') ? left : 0);
            bottom = Px('Y', 2.0);
        } else {
            right = Px('X', 2.0);
            bottom = H - (alignment == QLatin1Char(' ') ? top : 0);
        }
    } else {
        right = left + Px('X', w);
        bottom = top + Px('Y', h);
        // On a vertical page the height is 90% of the stored inches at 96 to the inch, times the
        // factor: 2 inches give int(1.8 * 96) = 172, and at a factor of 6 that makes 1032 pixels.
        if (printing && vertical)
            bottom = top + int((h - h * 10 / 100) * 96) * DpiFactor();
    }
    const int off = int(m_dOffset);
    if (vertical) {
        left += off;
        right += off;
    } else {
        top += off;
        bottom += off;
        QPoint corners[2] = {QPoint(left, top), QPoint(right, bottom)};
        dc.dpToLp(corners, 2);
        left = corners[0].x();
        top = corners[0].y();
        right = corners[1].x();
        bottom = corners[1].y();
    }

    // A box without words (a frame the user drew) stands at its own size;
    // without one there is nothing to draw.
    if (row.m_strTextDesc.isEmpty()) {
        if (sized)
            m_textRect = Rect(left, top, right, bottom);
        return;
    }

    const Font oldFont = dc.selectFont(textFont);
    const QSize textSample = dc.getTextExtent(kSample);
    dc.selectFont(headFont);
    const QSize headSample = dc.getTextExtent(kSample);
    // The taller font sets the spacing for all lines, so a line that mixes heading and text never
    // runs into the next.
    const int lineHeight = std::max(textSample.height(), headSample.height());

    // Wrapped as an edit control as wide as the box would wrap it; a box
    // narrower than an inch (an unsized box far across the layer) takes two.
    int wrapWidth = right - left - (printing && vertical ? fontSize * 4 : 0);
    if (wrapWidth < Px('X', 1.0))
        wrapWidth = Px('X', 2.0);
    // Breaks are measured in the font that runs wider, so a line fits whether it is written as
    // heading, as text or as both.
    const Font& wrapFont = textSample.width() >= headSample.width() ? textFont : headFont;
    dc.selectFont(wrapFont);
    const QStringList lines = WrappedLines(row.m_strTextDesc, wrapWidth, wrapFont, textSample, headSample);
    m_lastLines.clear();

    const int oldMode = dc.setBkMode(kTransparent);
    const ColorRef oldColor = dc.textColor();
    // On each wrapped line the heading runs up to and including the first indicator. With ":" the
    // line "Top: sand" gives "Top:" in the heading font and " sand" in the text font. An empty
    // indicator means no headings.
    const QString& indicator = row.m_strHeadingInd;
    int widest = 0;
    int drawn = 0;
    for (int n = 0; n < lines.size(); ++n) {
        const QString& line = lines[n];
        const int y = top + n * lineHeight;
        int x = left;
        QString rest = line;
        const int at = indicator.isEmpty() ? -1 : line.indexOf(indicator);
        if (at >= 0) {
            const QString head = line.left(at + indicator.size());
            dc.selectFont(headFont);
            dc.setTextColor(headingColor);
            if (!measureOnly)
                dc.textOut(x, y, head);
            // Has to be measured while the heading font is still selected, since the rest of the
            // line starts where the heading ends.
            x += dc.getTextExtent(head).width();
            rest = line.mid(at + indicator.size());
        }
        if (rest.isEmpty()) {
            // An empty line, or one that is only a heading, ends the text.
            if (at >= 0) {
                ++drawn;
                m_lastLines << line;
                widest = std::max(widest, x - left);
            }
            break;
        }
        dc.selectFont(textFont);
        dc.setTextColor(textColor);
        if (!measureOnly)
            dc.textOut(x, y, rest);
        x += dc.getTextExtent(rest).width();
        widest = std::max(widest, x - left);
        m_lastLines << line;
        ++drawn;
    }
    dc.setTextColor(oldColor);
    dc.setBkMode(oldMode);
    dc.selectFont(oldFont);

    // Only a sized box with a blank alignment keeps its stored size. Otherwise it closes round the
    // lines written: three lines of 16 pixels put the bottom 48 below the top. The print margin
    // taken off the wrap width is added back here.
    if (alignment != QLatin1Char(' ') || !sized) {
        right = left + widest + (printing && vertical ? fontSize * 4 : 0);
        bottom = top + drawn * lineHeight;
    }
    m_textRect = Rect(left, top, right, bottom);
}

// Caches the wrapped lines by text, one entry for each. A different width, font or device kind
// wraps the text again and replaces the entry. The returned reference points into the cache and
// may not outlive the next call, which is why the caller takes a copy.
const QStringList& CAnnotations::WrappedLines(const QString& desc, int width, const Font& font, QSize textSample,
                                              QSize headSample) {
    DC& dc = *m_pDC;
    // The samples' extents stand for the fonts on this device at this zoom.
    auto same = [&](const Wrapped& w) {
        // Compares just the font fields that AnnoFont varies; face, character set and pitch are
        // the same for every note. A new varying field there must be added here too, or old line
        // breaks would be reused.
        return w.width == width && w.textSample == textSample && w.headSample == headSample &&
               w.height == font.height && w.fontWidth == font.width && w.weight == font.weight &&
               w.italic == font.italic && w.underline == font.underline && w.printing == dc.isPrinting();
    };
    auto it = m_wrapped.find(desc);
    if (it != m_wrapped.end() && same(*it))
        return it->lines;
    constexpr qsizetype kKept = 4096;
    // When full, the whole cache is dropped rather than its oldest entries. Wrapping a known text
    // again adds no entry and so does not trigger this.
    if (it == m_wrapped.end() && m_wrapped.size() >= kKept)
        m_wrapped.clear();
    Wrapped w{width,         textSample,  headSample,        font.height,     font.width, font.weight,
              font.italic,   font.underline, dc.isPrinting(), {}};
    // A rich-text row of the group shows its plain text, not its RTF codes.
    w.lines = WrapTextLines(dc, LooksLikeRtf(desc) ? RtfToPlainText(desc) : desc, width, 254);
    return m_wrapped.insert(desc, std::move(w))->lines;
}

// Uses m_textRect as the measuring pass left it, and must run before the words are written because
// the fill covers what lies beneath.
void CAnnotations::DrawBox(const CRTFAnnoData& row) {
    Rect r = m_textRect;
    r.inflate(1, 1);
    if (r.isEmpty())
        return;
    DC& dc = *m_pDC;
    dc.fillSolidRect(r, dc.bkColor());
    // On paper the outline is a screen pixel wide, not one of the printer's.
    const int across = Printing() ? std::max(DpiFactor(), DpiFactorY()) : 1;
    // A thick outline is built from nested one-pixel frames going inwards: six of them at a factor
    // of 6. A small box stops early once nothing is left inside.
    for (int i = 0; i < across && !r.isEmpty(); ++i, r.inflate(-1, -1))
        dc.frameRect(r, solidBrush(LineColor(row)));
}

// Turns a stored offset across the tracks and a depth into a device point. It uses the current
// layer view unchecked, so callers must make sure there is one, as DrawLeaderLine does.
QPoint CAnnotations::LineEnd(double x, double depth) const {
    CLayerView* layer = m_pDoc->m_pCurrentLayerView;
    const bool printing = Printing();
    if (m_pDoc->m_isVertical) {
        int px = Px('X', x);
        if (printing)
            px -= int(DpiFactor() * 1.5 * TrackColumn(x));
        return QPoint(px + int(m_dOffset), layer->DepthToPixel(depth));
    }
    int px = layer->DepthToPixel(depth);
    int py = AcrossPixels() - Px('Y', x);
    if (printing) {
        // On a horizontal page the depth position is drawn back by 2 pixels for each whole 100:
        // 1250 becomes 1250 - 24 = 1226.
        px -= 2 * (px / 100);
        py += int(DpiFactorY() * 1.5 * TrackColumn(x));
    }
    return QPoint(px, py + int(m_dOffset));
}

void CAnnotations::DrawLeaderLine(const CRTFAnnoData& row, bool dotted) {
    if (row.m_strLineDisplay == QLatin1String("N") || !m_pDoc->m_pCurrentLayerView)
        return;
    const QPoint head = LineEnd(row.m_strLineHeadX.GetValue(0), row.m_strLineHeadY.GetValue(0));
    const QPoint tail = LineEnd(row.m_strLineTailX.GetValue(0), row.m_strLineTailY.GetValue(0));
    DC& dc = *m_pDC;
    // The line's thickness is read from m_strBoxAlignment. Blank or non-numeric text converts to 0
    // and is raised to 1; "2" at a factor of 6 gives a pen 12 wide.
    const int thickness = std::max(1, int(row.m_strBoxAlignment.trimmed().toDouble()));
    const Pen old = dc.selectPen(makePen(dotted ? ps::Dot : ps::Solid, thickness * DpiFactor(), LineColor(row)));
    DrawRun(dc, head, tail, row.m_strLineStyle, DpiFactor());
    dc.selectPen(old);
}

// An empty style or "straight" is one plain line. "wavy" sets arcs that all bulge to the same
// side, and any other style alternates the sides.
void CAnnotations::DrawRun(DC& dc, QPoint head, QPoint tail, const QString& style, int dpiFactor) {
    if (style.isEmpty() || style == QLatin1String("straight")) {
        dc.moveTo(head.x(), head.y());
        dc.lineTo(tail.x(), tail.y());
        return;
    }
    // An arc's side depends on the drawing direction as well as on its end points, so the
    // direction is fixed here and put back afterwards.
    const int oldDir = dc.setArcDirection(kCounterClockwise);
    const Brush oldBrush = dc.selectBrush(nullBrush());
    for (const Arc& a : WavyArcs(head, tail, dpiFactor, style != QLatin1String("wavy")))
        dc.arc(a.box.left, a.box.top, a.box.right, a.box.bottom, a.start.x(), a.start.y(), a.end.x(), a.end.y());
    dc.selectBrush(oldBrush);
    dc.setArcDirection(oldDir);
}

// Cuts the line into arcs about one step long, working from the lower coordinate to the higher, so
// swapping head and tail gives the same run. At a factor of 1 the step is 10, the half-height 3
// and the inflation 1; at 6 they are 60, 20 and 6.
std::vector<CAnnotations::Arc> CAnnotations::WavyArcs(QPoint p1, QPoint p2, int dpiFactor, bool alternate) {
    std::vector<Arc> arcs;
    const int step = 10 * std::max(1, dpiFactor);
    const int inflate = step / 10;
    const int third = step / 3;
    bool swap = false;
    auto add = [&](Rect box, QPoint a, QPoint b) {
        box.inflate(inflate, inflate);
        // With the arc direction fixed, exchanging start and end draws the other half of the
        // ellipse, which puts the bulge on the opposite side.
        if (swap)
            std::swap(a, b);
        arcs.push_back({box, a, b});
        if (alternate)
            swap = !swap;
    };
    constexpr int kMaxArcs = 100000; // a line across any page ends long before
    // Two equal points give no arcs, which also keeps the division by the length further down from
    // meeting a zero.
    if (p1 == p2)
        return arcs;
    if (p1.y() == p2.y()) {
        const int y = p1.y();
        const int hi = std::max(p1.x(), p2.x());
        // Steps are not shortened at the end: from 0 to 25 with a step of 10 the arcs start at 0,
        // 10 and 20, and the last one ends at 30.
        for (int x = std::min(p1.x(), p2.x()); x < hi && int(arcs.size()) < kMaxArcs; x += step)
            add(Rect(x, y - third, x + step, y + third), QPoint(x, y), QPoint(x + step, y));
        return arcs;
    }
    if (p1.x() == p2.x()) {
        const int x = p1.x();
        const int hi = std::max(p1.y(), p2.y());
        for (int y = std::min(p1.y(), p2.y()); y < hi && int(arcs.size()) < kMaxArcs; y += step)
            add(Rect(x - third, y, x + third, y + step), QPoint(x, y), QPoint(x, y + step));
        return arcs;
    }
    // Ordered left to right so that x only grows; dirY alone carries whether the line rises or
    // falls.
    const QPoint from = p1.x() < p2.x() ? p1 : p2;
    const QPoint to = p1.x() < p2.x() ? p2 : p1;
    const double dx = std::abs(to.x() - from.x()), dy = std::abs(to.y() - from.y());
    const double length = std::hypot(dx, dy);
    const double angle = std::asin(dy / length);
    // The step is split along the line's slope: for 30 across and 40 down, a step of 10 becomes 6
    // and 8, giving five arcs. A steep line may round stepX to 0, but then y still advances and
    // the loop ends.
    const int stepX = int(std::lround(step * std::cos(angle)));
    const int stepY = int(std::lround(step * std::sin(angle)));
    const int dirY = to.y() > from.y() ? 1 : -1;
    QPoint a = from;
    while (int(arcs.size()) < kMaxArcs) {
        const QPoint b(a.x() + stepX, a.y() + dirY * stepY);
        // Past the other end along either axis: the run is over.
        if (b.x() > to.x() || (dirY > 0 ? b.y() > to.y() : b.y() < to.y()))
            break;
        Rect box = Rect(std::min(a.x(), b.x()), std::min(a.y(), b.y()), std::max(a.x(), b.x()),
                        std::max(a.y(), b.y()));
        // A nearly upright or level piece would have a box too flat to show a curve, so it is
        // widened to at least a third of a step. With a third of 3, a width of 1 grows by 1 on
        // each side to 3.
        if (box.width() < third) {
            const int grow = (third - box.width() + 1) / 2;
            box.left -= grow;
            box.right += grow;
        }
        if (box.height() < third) {
            const int grow = (third - box.height() + 1) / 2;
            box.top -= grow;
            box.bottom += grow;
        }
        add(box, a, b);
        a = b;
    }
    return arcs;
}

// A red dot of 10 units whose bounding square starts at the note's anchor. It is drawn for rows
// with hidden text too, so they can be found while editing.
void CAnnotations::DrawSelectMarker(const CRTFAnnoData& row) {
    CAnnoBuilderDlg* builder = Builder();
    CLayerView* layer = m_pDoc->m_pCurrentLayerView;
    if (!builder || !m_pDoc->m_annotationMode || !builder->m_bShowSelectBox || !layer)
        return;
    const double x = row.m_strTextX.GetValue(0);
    const double depth = row.m_strTextY.GetValue(0);
    int left, top;
    if (m_pDoc->m_isVertical) {
        left = Px('X', x) + int(m_dOffset);
        top = layer->DepthToPixel(depth);
    } else {
        left = layer->DepthToPixel(depth);
        top = AcrossPixels() + int(m_dOffset) - Px('Y', x);
    }
    DC& dc = *m_pDC;
    const Pen oldPen = dc.selectPen(makePen(ps::Dot, 1, kBlack));
    const Brush oldBrush = dc.selectBrush(solidBrush(RGB(255, 0, 0)));
    dc.ellipse(left, top, left + 10, top + 10);
    dc.selectBrush(oldBrush);
    dc.selectPen(oldPen);
}

// Returns the index of the first row whose box holds the point, after loading it into the builder,
// or -1. Where boxes overlap, the row earlier in the buffer wins.
int CAnnotations::PickAt(double depth, int x, int y) {
    CAnnoBuilderDlg* builder = Builder();
    if (!builder || !m_pDoc->m_annotationMode || !m_pDoc->m_pCurrentLayerView || !m_pBuffer)
        return -1;
    const int count = m_pBuffer->GetCount();
    const bool vertical = m_pDoc->m_isVertical;
    for (int i = 0; i < count; ++i) {
        const CRTFAnnoData* row = m_pBuffer->RowAt(i);
        if (!row)
            break;
        const double top = row->m_strTextY.GetValue(0);
        // Rows come sorted by depth, so the first one anchored below the clicked depth ends the
        // search.
        if (top > depth)
            return -1;
        const double tx = row->m_strTextX.GetValue(0);
        QPoint anchor = vertical ? QPoint(Px('X', tx), m_pDoc->DepthToPixel(top))
                                 : QPoint(m_pDoc->DepthToPixel(top), AcrossPixels() + int(m_dOffset) - Px('Y', tx));
        const double w = row->m_strTextRight.GetValue(0), h = row->m_strTextBottom.GetValue(0);
        // A row without a stored size is given a target of 100 by 20 pixels at its anchor, since
        // its measured extent is not kept.
        const QSize size = w > 0 && h > 0 ? QSize(Px('X', w), Px('Y', h)) : QSize(100, 20);
        const QRect box(anchor, size);
        if (!box.contains(x, y))
            continue;
        // The row is loaded and the flags are set first; updateData(false) then copies the values
        // out to the controls, as in MFC, so it has to come last.
        builder->LoadRow(*row, false);
        builder->m_bEditing = true;
        builder->m_bFresh = true;
        // Mode 0 edits a row whose text is shown, mode 1 one whose text is switched off.
        builder->m_nMode = Yes(row->m_strTextDisplay) ? 0 : 1;
        builder->UpdateTitle();
        builder->updateData(false);
        if (m_pFrame)
            m_pFrame->update(box);
        return i;
    }
    return -1;
}
