// The Sneider rock type layer: six columns (I A, I B, I C, I D, II, III) of
// percentage texts over each core interval, "TR" for a trace.
#include "layers/core_records/core_record_views.h"

#include "app/app_dialogs.h"
#include "app/kelvane_doc.h"
#include "app/well_cache.h"
#include "common/device_units.h"
#include "data/core_buffers.h"
#include "layers/symbol_layers/symbol_kinds.h"
#include "layers/welldata/welldata_common.h"
#include "logview/doc_access.h"
#include "logview/pane_view.h"
#include "schema/log_sets.h"
#include "symbols/symbol.h"

using namespace kv;
using namespace kv::logview;

namespace kv::core_records {

// Draws every interval as six columns side by side, each with its text centred or repeated along
// the interval. RefreshLayer takes the well's buffer from the document's cache; DrawLayer loads
// the depth window, picks the rows and passes them to DrawRockTypeInterval, which gets its texts
// from RockTypeText and the rendered symbols from TextSymbol. The two heading methods claim one
// heading row after the name and have DrawColumnLabels fill it, splitting the layer width in six
// as well. A double click opens the editor at the depth clicked.
QString RockTypeText(const CCorePermeabilityData& row, int k) {
    const CNumberText* values[] = {&row.m_strATypePct, &row.m_strBTypePct, &row.m_strCTypePct,
                                   &row.m_strDTypePct,  &row.m_strOneTypePct, &row.m_strTwoTypePct};
    if (k < 0 || k > 5)
        return {};
    const CNumberText& v = *values[k];
    const double d = v.GetValue(0.0);
    // A negative value is a trace. A null reads as 0 and, like a stored 0, gives no text: -1 gives
    // "TR", 0 leaves the column blank and 35 gives its own text.
    if (d < 0)
        return QStringLiteral("TR");
    return d != 0 ? v.GetText() : QString();
}

} // namespace kv::core_records

namespace {
// Same order as the values in RockTypeText: "II" stands over the one-type percentage and "III"
// over the two-type percentage.
const char* const kColumnLabels[] = {"lA", "lB", "lC", "lD", "II", "III"};
} // namespace

CCorePermeabilityView::CCorePermeabilityView(CPaneView* pane, CKelvaneDoc* doc, CLogLayerSet& row)
    : CLayerView(pane, doc, row) {
    RefreshLayer();
}

CCorePermeabilityView::~CCorePermeabilityView() = default;

// Without a document or a cache the buffer is null and m_bHasData false, and DrawLayer then
// returns without drawing. A facies log uses a fixed log id in place of the one in the layer row;
// DrawLayer asks for pending reloads under that id.
void CCorePermeabilityView::RefreshLayer() {
    CLayerView::RefreshLayer();
    m_strUwi = welldata::LayerWellUwi(*m_pLayer, m_pDoc);
    m_strLithLogId = m_pDoc && m_pDoc->IsFaciesLog() ? QStringLiteral("Facies") : m_pLayer->m_LITH_LOG_ID;
    CWellCache* cache = m_pDoc ? m_pDoc->GetWellCache(m_strUwi) : nullptr;
    m_pBuffer = cache ? cache->GetCorePermeabilityBuffer() : nullptr;
    m_bHasData = m_pBuffer != nullptr;
}

void CCorePermeabilityView::DrawRockTypeInterval(DC& dc, const CCorePermeabilityData& row) {
    const double top = row.m_strTopDepth.GetValue(0.0), base = row.m_strBaseDepth.GetValue(0.0);
    if (!IsDepthDisplayable(top) && !IsDepthDisplayable(base))
        return;
    const bool vertical = IsVertical();
    const int T = DepthToPixel(ToDisplayDepth(top, 0));
    const int B = DepthToPixel(ToDisplayDepth(base, 0));
    const Rect lr = m_rcLayer;
    Rect interval = vertical ? Rect(lr.left, T, lr.right, B) : Rect(T, lr.top, B, lr.bottom);
    // An interval of zero thickness has an empty rectangle that intersects nothing; the second
    // test lets it through instead of dropping it as off screen.
    if (interval.intersected(dc.getClipBox()).isEmpty() && !interval.isEmpty())
        return;
    const int header = HeaderHeight();
    // Moves the start of the interval out from under the heading, so that the texts are laid out
    // from the visible part.
    if (vertical)
        interval.top = std::max(interval.top, header);
    else
        interval.left = std::max(interval.left, header);
    const int size = LayerSize();
    // Counting in thousandths of a pixel keeps the remainder of the division: a width of 100 gives
    // 16666, so the columns start at 0, 16, 33, 49, 66 and 83, where a rounded width of 16 would
    // put the last at 80. The wide type keeps the product from overflowing.
    const long long columnMilli = (long long)size * 1000 / 6;
    // The gap between columns is 1 pixel at 96 dots per inch and 6 at 600; below 96 the division
    // gives 0, so 1 is forced.
    const int gap = std::max(1, dc.getDeviceCaps(DevCap::LogPixelsX) / 96);
    const bool centred = kv::symlayers::ArrowedSubintervals(m_pDictionary);
    const int scale = docx::LogScale(m_pDoc);
    const int step = kv::symlayers::RepeatStep(m_pDictionary, docx::Units(m_pDoc) == QLatin1String("M"), scale,
                                docx::PixelsPerUnit(m_pDoc));
    const int colourMode = docx::ColorMode(m_pDoc);
    for (int k = 0; k < 6; ++k) {
        const int from = int(k * columnMilli / 1000);
        const int to = from + int(columnMilli / 1000) - gap;
        // The column runs on to the end of the layer, while the cell below stops at the interval's
        // base. Clipping to the column means that a text taller than a thin interval is not cut at
        // the base, yet cannot run into the next column.
        Rect column = vertical ? Rect(lr.left + from, interval.top, lr.left + to, lr.bottom)
                               : Rect(interval.left, lr.top + from, lr.right, lr.top + to);
        const QString text = kv::core_records::RockTypeText(row, k);
        if (text.isEmpty())
            continue;
        m_drawnTexts << QString::number(k + 1) + QLatin1Char(':') + text;
        const Region clip = Region::rect(dc.lpToDp(column));
        dc.selectClipRgn(&clip);
        const Rect cell = vertical ? Rect(column.left, interval.top, column.right, interval.bottom)
                                   : Rect(interval.left, column.top, interval.right, column.bottom);
        CSymbol& symbol = TextSymbol(dc, text, scale);
        if (centred)
            symbol.DrawCentered(dc, cell, column, false, header, scale, vertical, 0, colourMode);
        else
            symbol.DrawRepeated(dc, cell, column, scale, step, vertical, 0, colourMode, true, true);
    }
    // A column's clip may still be selected here; the layer's clip must be back before the next
    // interval is drawn.
    ClipToLayer(dc);
}

CSymbol& CCorePermeabilityView::TextSymbol(DC& dc, const QString& text, int scale) {
    // The few texts of a log ("TR" and the percentages) are rendered once per device.
    const QString key = QStringLiteral("%1|%2|%3|%4")
                            .arg(text)
                            .arg(scale)
                            .arg(dc.getDeviceCaps(DevCap::LogPixelsX))
                            .arg(dc.isPrinting() ? 1 : 0);
    // A new key yields an empty slot, which is filled below. With the resolution in the key, "TR"
    // at 96 and at 600 dots per inch gets two entries, so a screen rendering is not reused on a
    // printer.
    std::unique_ptr<CSymbol>& symbol = m_textSymbols[key];
    if (!symbol) {
        symbol = std::make_unique<CSymbol>();
        symbol->SetTextProperties(scale, text, 240, 0, 0, true, 600, 600, 'c', false, false, text, text, QString());
        symbol->SetTextAndRender(dc, text);
    }
    return *symbol;
}

void CCorePermeabilityView::DrawLayer(DC& dc, CPaneView*, int) {
    ResetBedState();
    m_drawnTexts.clear();
    // Every paint draws: the update hint only decides whether the pane repaints.
    if (!m_bVisible || welldata::IsSystemLog(m_pDoc) || !m_bHasData || !m_pBuffer)
        return;
    // Must come before the searches, since the row numbers they return refer to the rows loaded
    // now.
    m_pBuffer->LoadWindow(m_dMdTop, m_dMdBottom, false,
                          docx::TakePendingReload(m_pDoc, m_strUwi, m_strLithLogId, 0x800000, true));
    const int first = m_pBuffer->FindByDepth(m_dMdTop, QStringLiteral(">="), 1);
    const int last = m_pBuffer->FindByDepth(m_dMdBottom, QStringLiteral("<="), 1);
    if (last < 0)
        return;
    // Steps back one row, because the interval before the first hit may begin above the window and
    // still reach into it: a first hit at row 4 starts at row 3. With no hit at or below the
    // window top, only the last row can reach in.
    const int start = first < 0 ? last : std::max(0, first - 1);
    ClipToLayer(dc);
    for (int i = start; i <= last; ++i)
        if (const CCorePermeabilityData* row = m_pBuffer->RowAt(i))
            DrawRockTypeInterval(dc, *row);
    dc.selectClipRgn(nullptr);
}

void CCorePermeabilityView::DrawColumnLabels(DC& dc, int linesUsed, bool print) {
    // Stays false if the row does not fit, and turns true only after all six labels are drawn.
    m_bLabelsDrawn = false;
    const bool vertical = IsVertical();
    const char axis = vertical ? 'y' : 'x';
    // The labels stand in the quarter-inch row they took, the last of the
    // lines in use, as the other heading lines are stacked: at a fixed place
    // above the header's bottom another layer's scale line crossed them.
    const int row = std::max(0, linesUsed - 1);
    if (!HeadingRowsFit(dc, row, 1))
        return;
    const int strip = HeadingStripLength(dc);
    const int lineHeight = InchesToPixels(&dc, axis, 0.25);
    const Font font = CreateLogFont(PointsToLogical(&dc, 10), PointsToLogical(&dc, 4), vertical ? 0 : 900,
                                    vertical ? 0 : 900, 400, false, false, QStringLiteral("Arial"));
    const Font oldFont = dc.selectFont(font);
    const int oldMode = dc.setBkMode(kTransparent);
    const Rect lr = m_rcLayer;
    // For print the row is measured outwards from the end of the layer, on screen backwards from
    // the end of the heading strip. For row 1 that is 0.5 inch past the layer, or 0.25 inch before
    // the strip's end.
    const int bottom = print ? (vertical ? lr.bottom : lr.right) + InchesToPixels(&dc, axis, (row + 1) * 0.25)
                             : strip - InchesToPixels(&dc, axis, row * 0.25);
    const int size = LayerSize();
    m_rcColumnLabels = vertical ? Rect(lr.left, bottom - lineHeight, lr.right, bottom)
                                : Rect(bottom - lineHeight, lr.top, bottom, lr.bottom);
    for (int k = 0; k < 6; ++k) {
        // Both edges come from k, so neighbouring cells share an edge and the last ends exactly at
        // the layer width: for 100 the cells are 0 to 16, 16 to 33 and so on up to 83 to 100.
        const int from = k * size / 6, to = (k + 1) * size / 6;
        Rect cell = vertical ? Rect(lr.left + from, bottom - lineHeight, lr.left + to, bottom)
                             : Rect(bottom - lineHeight, lr.top + from, bottom, lr.top + to);
        dc.drawText(QString::fromLatin1(kColumnLabels[k]), cell, dt::Center | dt::SingleLine | dt::Bottom);
    }
    dc.setBkMode(oldMode);
    dc.selectFont(oldFont);
    m_bLabelsDrawn = true;
}

void CCorePermeabilityView::DrawHeading(DC& dc, int flag, int* line) {
    // Kept because drawing the name may move *line. Starting at 1, a name that leaves it there
    // gives 2 and puts the labels in row 1; a name that moves it to 2 gives 3 and puts them in row
    // 2.
    const int row = line ? *line : 0;
    DrawTextCell(dc, flag, line, nullptr);
    // The column labels take the row after the name's (a name written across takes none).
    if (line)
        *line = std::max(*line, row) + 1;
    ClipToHeading(dc);
    DrawColumnLabels(dc, line ? *line : 0, false);
}

// Counts rows as DrawHeading does, but places the labels for print and sets no heading clip.
void CCorePermeabilityView::DrawPrintHeading(DC& dc, int flag, int* line) {
    const int row = line ? *line : 0;
    DrawHeadingCell(dc, flag, line, nullptr);
    if (line)
        *line = std::max(*line, row) + 1;
    DrawColumnLabels(dc, line ? *line : 0, true);
}

bool CCorePermeabilityView::ShowLayerHelp() {
    return m_pPane && m_pPane->ShowHelpTopic(QStringLiteral("Chapter Eight-Lithology Layers.htm#z"));
}

void CCorePermeabilityView::OnLayerDoubleClick(int, int x, int y) {
    if (!m_pDoc || !CanEdit(false))
        return;
    // The cursor depth must be updated first, since the next line reads it back as the editor's
    // start depth. Depth runs along y in a vertical log and along x in a horizontal one.
    docx::UpdateCursorDepth(m_pDoc, IsVertical() ? y : x);
    CNumberText start(docx::CursorDepth(m_pDoc), 2);
    m_pDoc->EditCorePermeability(m_strUwi, start);
}
