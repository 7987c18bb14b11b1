/*
 * Draws the label and depth mark of each bit's start and end depth in a log track, and lets the
 * user realign or drag those labels. RefreshLayer binds the well's cached bit buffer,
 * DrawLayerLabels loads the visible depth window into it, and DrawBitRecord leaves each label's
 * rectangle in its row. HitTestLabel reads those rectangles for the menu and for the drag, so it
 * knows labels only as they were last drawn. Both kinds of edit update KV_BIT_RECORD by well and
 * bit number, then refresh the document's bit data.
 */
#include "layers/drilling/bit_record_view.h"

#include "app/app_dialogs.h"
#include "app/kelvane_doc.h"
#include "app/well_cache.h"
#include "common/db_transaction.h"
#include "common/device_units.h"
#include "common/drawing_helpers.h"
#include "common/dyna_database.h"
#include "common/number_text.h"
#include "data/welldata_buffers.h"
#include "layers/welldata/welldata_common.h"
#include "logview/doc_access.h"
#include "logview/pane_view.h"
#include "logview/rect_tracker.h"
#include "forms/bit_record_sheet.h"
#include "platform/interaction.h"
#include "schema/log_sets.h"

#include <cmath>

using namespace kv;
using namespace kv::logview;

namespace {
constexpr int kControlKey = 0x8;
constexpr int kBitSheetKind = 40;
constexpr unsigned kRightEnd = 40, kCentred = 41, kLeftStart = 42;

// An empty code hides a label just as "D" or "d" does.
bool hidden(const QString& code) {
    return code.isEmpty() || code.compare(QLatin1String("D"), Qt::CaseInsensitive) == 0;
}
// Both letters mean the low-value side: left in a vertical track, bottom in a horizontal one. The
// callers test "c" next and put any other code at the right or top edge.
bool lowEdge(const QString& code) { return code == QLatin1String("l") || code == QLatin1String("b"); }
} // namespace

CBitRecordView::CBitRecordView(CPaneView* pane, CKelvaneDoc* doc, CLogLayerSet& row) : CLayerView(pane, doc, row) {
    m_bMenuEnabled = true;
    RefreshLayer();
}

CBitRecordView::~CBitRecordView() {
    // The tracker's callback captures this view and the tracker is freed with it, so the pane has
    // to let go of it first.
    if (m_pTracker && m_pPane)
        m_pPane->EndTracking(m_pTracker.get());
}

// Each step depends on the one before: the well picks the cache and the cache supplies the buffer.
// Without a document both stay null and DrawLayerLabels draws nothing. m_strUwi is also the key of
// the later UPDATE statements.
void CBitRecordView::RefreshLayer() {
    CLayerView::RefreshLayer();
    m_strUwi = welldata::LayerWellUwi(*m_pLayer, m_pDoc);
    m_pCache = m_pDoc ? m_pDoc->GetWellCache(m_strUwi) : nullptr;
    m_pBuffer = m_pCache ? m_pCache->GetBitRecordBuffer() : nullptr;
    m_bHasBuffer = m_pBuffer != nullptr;
}

// Bit 3 with neither make nor type gives "NB#3"; each field present adds one space and its text.
// OutLines cuts off the first three characters, so the prefix must keep that length.
QString CBitRecordView::InText(const CBitRecordData& row) {
    QString s = QStringLiteral("NB#") + row.m_strBitNo;
    if (!row.m_strMake.isEmpty())
        s += QLatin1Char(' ') + row.m_strMake;
    if (!row.m_strBitType.isEmpty())
        s += QLatin1Char(' ') + row.m_strBitType;
    return s;
}

QStringList CBitRecordView::OutLines(CBitRecordData& row) {
    QStringList lines;
    lines << QStringLiteral("Bit#") + InText(row).mid(3);
    // Without both depths there is no drilled length to show (not "-1").
    const QString drilled =
        row.m_strDepthIn.IsNull() || row.m_strDepthOut.IsNull() ? QString() : row.m_strDrilled.GetText();
    lines << drilled + QStringLiteral(" / ") + row.m_strRotatingHours.GetText() + QStringLiteral(" hrs");
    // Trims the number held in the row itself, which is why the row is not const here.
    row.m_strTbgGage.TrimZeros();
    if (row.m_strIadcInnerRows.isEmpty()) {
        // A gauge equal to 0 is written "I", the IADC dull grading code for a bit still in gauge.
        const QString gauge = DoubleEqual(row.m_strTbgGage.GetValue(0), 0) ? QStringLiteral("I")
                                                                           : row.m_strTbgGage.GetText();
        lines << QStringLiteral("Cond ") + row.m_strTbgTeeth + QLatin1Char('-') + row.m_strTbgBearing +
                     QLatin1Char('-') + gauge;
        // The blank line keeps the count at four, matching the graded branch.
        lines << QString();
    } else {
        // The dash at the end is deliberate: the grade runs on in the fourth line.
        lines << QStringLiteral("Cond ") + row.m_strIadcInnerRows + QLatin1Char('-') + row.m_strIadcOuterRows +
                     QLatin1Char('-') + row.m_strIadcMajorDullChar + QLatin1Char('-') + row.m_strIadcLocation +
                     QLatin1Char('-');
        // A sealed bearing's grade (a letter: E, F, N, X) is the grade of a
        // bit with sealed bearings, whatever the non-sealed box holds (its
        // 0 says nothing then); else the non-sealed grade.
        const QString sealed = row.m_strIadcSealedBearing.trimmed();
        const QString bearing = !sealed.isEmpty() ? sealed : row.m_strIadcNonsealedBearing;
        const QString gauge = DoubleEqual(row.m_strIadcGage.GetValue(0), 0) ? QStringLiteral("I")
                                                                            : row.m_strIadcGage.GetText();
        QString line4 = row.m_strIadcShowConeNo + QLatin1Char('-') + bearing + QLatin1Char('-') + gauge +
                        QLatin1Char('-') + row.m_strIadcOtherDullChar + QLatin1Char('-') + row.m_strIadcPulledReason1;
        if (!row.m_strIadcPulledReason2.isEmpty())
            line4 += QLatin1Char('-') + row.m_strIadcPulledReason2;
        lines << line4;
    }
    return lines;
}

void CBitRecordView::DrawLayer(DC&, CPaneView*, int) {
    // A bit's marks and labels are all label: they are written over the
    // other layers' shapes (a casing shoe at the same depth).
    ResetBedState();
}

void CBitRecordView::DrawLayerLabels(DC& dc) {
    if (!m_bVisible || welldata::IsSystemLog(m_pDoc) || !m_bHasBuffer || !m_pBuffer)
        return;
    m_pBuffer->LoadWindow(m_dMdTop, m_dMdBottom, false, false);
    // Gives up only when no bit is found on either side of the bottom depth.
    if (m_pBuffer->FindByDepth(m_dMdBottom, QStringLiteral("<="), 1) < 0 &&
        m_pBuffer->FindByDepth(m_dMdBottom, QStringLiteral(">="), 1) < 0)
        return;
    const int n = m_pBuffer->GetCount();
    for (int i = 0; i < n; ++i) {
        auto* row = static_cast<CBitRecordData*>(m_pBuffer->GetAt(i));
        if (!row)
            continue;
        ClipToLayer(dc);
        DrawBitRecord(dc, *row);
    }
    // Lifts the clip, so that later drawing on this DC is not held to this track.
    dc.selectClipRgn(nullptr);
}

void CBitRecordView::DrawBitRecord(DC& dc, CBitRecordData& row) {
    // Cleared before any return, so that a label not drawn this time cannot be hit at its old
    // place.
    row.m_rcInLabel = Rect();
    row.m_rcOutLabel = Rect();
    const QString& inCode = row.m_strInAlignment;
    const QString& outCode = row.m_strOutAlignment;
    if (hidden(inCode) && hidden(outCode))
        return;
    Font font;
    const ColorRef color = CreateRtfFont(dc, QStringLiteral("RTF Bit Font"), 0, 0, font, -1);
    const Font oldFont = dc.selectFont(font);
    const ColorRef oldColor = dc.setTextColor(color);
    const int oldMode = dc.setBkMode(kOpaque);
    const int h = dc.getTextMetrics().height;
    const Rect& lr = m_rcLayer;
    const bool vertical = IsVertical();
    const int W = lr.right - lr.left, H = lr.bottom - lr.top;

    auto text = [&](const QString& s, int x, int y, unsigned format) {
        Rect r;
        DrawScaledText(dc, s, x, y, format, kOpaque, color, 0, &r);
        // An empty box grows by one text height each way, giving it an area to unite and to hit.
        // With h = 12, a box of no size at (50, 200) becomes 50 to 62 by 200 to 212.
        if (r.isEmpty()) {
            r.right += h;
            r.bottom += h;
        }
        return r;
    };
    // The mark stays at the true depth, while the label may stand at a display depth of its own.
    // With a depth of 1500 and a display depth of 1480 the mark is at 1500 and the label starts
    // from 1480; a display depth of 0 keeps both together.
    auto pixels = [&](const CNumberText& depth, const CNumberText& display, int* mark, int* p) {
        const double d = ToDisplayDepth(depth.GetValue(0), 0);
        *mark = DepthToPixel(d);
        const double shown = display.GetValue(0);
        *p = shown == 0 ? *mark : DepthToPixel(ToDisplayDepth(shown, 0));
    };
    // Once the font is selected, each exit goes through here, because the next record and the
    // other layers draw on the same DC.
    auto finish = [&] {
        dc.setBkMode(oldMode);
        dc.setTextColor(oldColor);
        dc.selectFont(oldFont);
    };

    if (!hidden(inCode) && !row.m_strDepthIn.IsNull()) {
        // Returning here ends the whole record: the out label is not drawn either.
        if (!IsDepthDisplayable(row.m_strDepthIn.GetValue(0)))
            return finish();
        int mark = 0, p = 0;
        pixels(row.m_strDepthIn, row.m_strInDisplayDepth, &mark, &p);
        const double pos = row.m_strPosXIn.GetValue(0);
        if (vertical) {
            int x = lowEdge(inCode) ? 1 : inCode == QLatin1String("c") ? W / 2 : W - 1;
            // A nonzero position takes the place of the anchor chosen by the code, but the code
            // still decides which end of the text stands at x. SaveAlignment stores 0 to give the
            // anchor back its effect.
            if (pos != 0)
                x = lr.left + InchesToPixels(&dc, 'x', pos);
            const unsigned format = lowEdge(inCode) ? kLeftStart : inCode == QLatin1String("c") ? kCentred : kRightEnd;
            // The label stands whole in the track, wrapped downwards when too wide.
            const int m = LabelMargin(dc);
            const QStringList lines = WrapLabelLines(dc, {InText(row)}, W - 2 * m);
            x = KeepLabelWithin(dc, lines, x, format, lr.left + m, lr.right - m);
            // Room is asked for only after wrapping and the sideways shift, since the box must be
            // the one really drawn. The answer moves the label alone; the mark keeps its own
            // pixel.
            p += TakeLabelRoom(dc, LabelBox(dc, lines, x, format, p + h, h));
            Rect all;
            for (int i = 0; i < lines.size(); ++i) {
                const Rect r = text(lines[i], x, p + (i + 1) * h, format);
                all = i == 0 ? r : all.united(r);
            }
            row.m_rcInLabel = all;
        } else {
            int y = lowEdge(inCode) ? H - h - 1 : inCode == QLatin1String("c") ? H / 2 : 1;
            // In a horizontal track the position is a distance up from the bottom edge. It is
            // converted with the 'x' resolution because ComputeDrag stores it that way.
            if (pos != 0)
                y = lr.bottom + h - InchesToPixels(&dc, 'x', pos);
            // The offset equals the mark's width plus one pixel, so a label at its own depth
            // starts just past the mark. At 96 dpi that is 6 + 1 = 7 pixels.
            const int x = InchesToPixels(&dc, 'x', 0.0625) + 1 + p;
            row.m_rcInLabel = text(InText(row), x, y, kLeftStart);
        }
        // Drawn after the label, whose opaque background could otherwise cover it.
        DrawDepthMark(dc, mark);
    }

    if (!hidden(outCode) && !row.m_strDepthOut.IsNull()) {
        if (!IsDepthDisplayable(row.m_strDepthOut.GetValue(0)))
            return finish();
        int mark = 0, p = 0;
        pixels(row.m_strDepthOut, row.m_strOutDisplayDepth, &mark, &p);
        const double pos = row.m_strPosXOut.GetValue(0);
        QStringList lines = OutLines(row);
        Rect all;
        if (vertical) {
            int x = lowEdge(outCode) ? 1 : outCode == QLatin1String("c") ? W / 2 : W - 1;
            if (pos != 0)
                x = lr.left + InchesToPixels(&dc, 'x', pos);
            const unsigned format =
                lowEdge(outCode) ? kLeftStart : outCode == QLatin1String("c") ? kCentred : kRightEnd;
            // Whole in the track: lines too wide are wrapped, the label
            // growing upwards from its last line above the depth.
            const int m = LabelMargin(dc);
            lines = WrapLabelLines(dc, lines, W - 2 * m);
            x = KeepLabelWithin(dc, lines, x, format, lr.left + m, lr.right - m);
            // Counted after wrapping, because the block is placed from its bottom upwards and
            // extra lines raise its top.
            const int n = int(lines.size());
            p += TakeLabelRoom(dc, LabelBox(dc, lines, x, format, p - (n + 1) * h, h));
            for (int i = 0; i < n; ++i) {
                // With p = 300, h = 12 and four lines, the lines go at 240, 252, 264 and 276,
                // which leaves one text height free above the depth.
                const Rect r = text(lines[i], x, p - (n + 1 - i) * h, format);
                all = i == 0 ? r : all.united(r);
            }
            // Stretches the stored box over the free line below the text, down towards the depth.
            // ComputeDrag takes the bottom of this box as the label's depth.
            all = all.united(Rect(all.left, all.bottom, all.right, all.bottom + h));
        } else {
            // The block is four lines high: with H = 100 and h = 10 it starts at 59 for the low
            // edge and at 30 for the centre.
            int y = lowEdge(outCode) ? H - 4 * h - 1 : outCode == QLatin1String("c") ? H / 2 - 2 * h : 1;
            if (pos != 0)
                y = lr.bottom + h - InchesToPixels(&dc, 'x', pos);
            const int x = p - InchesToPixels(&dc, 'x', 0.0625) - 1;
            for (int i = 0; i < 4; ++i) {
                const Rect r = text(lines[i], x, y + i * h, kRightEnd);
                all = i == 0 ? r : all.united(r);
            }
        }
        row.m_rcOutLabel = all;
        DrawDepthMark(dc, mark);
    }
    finish();
}

// Two black blocks, each a sixteenth of an inch, meet corner to corner at the depth. In a vertical
// track with right edge 200, p = 300 and 6-pixel blocks, one covers 194 to 200 by 294 to 300, the
// other 188 to 194 by 300 to 306.
void CBitRecordView::DrawDepthMark(DC& dc, int p) {
    AvoidIntMin(&p);
    const int w = InchesToPixels(&dc, 'x', 0.0625), v = InchesToPixels(&dc, 'y', 0.0625);
    const Brush black = solidBrush(kBlack);
    const Rect& lr = m_rcLayer;
    if (IsVertical()) {
        dc.fillRect(Rect(lr.right - w, p - v, lr.right, p), black);
        dc.fillRect(Rect(lr.right - 2 * w, p, lr.right - w, p + v), black);
    } else {
        dc.fillRect(Rect(p - w, lr.top + v, p, lr.top + 2 * v), black);
        dc.fillRect(Rect(p, lr.top, p + w, lr.top + v), black);
    }
}

void CBitRecordView::DrawHeading(DC& dc, int flag, int* line) {
    const QString id = m_pLayer->m_ID;
    DrawTextCell(dc, flag, line, &id);
}

void CBitRecordView::DrawPrintHeading(DC& dc, int flag, int* line) {
    const QString id = m_pLayer->m_ID;
    DrawHeadingCell(dc, flag, line, &id);
}

// The order low, high, centre and the unbroken ids 211 to 216 are a contract with OnCommand, which
// works out the code from the id. Only the captions change with the track's direction; "Bottom"
// stores "l" as "Left" does.
void CBitRecordView::AddContextMenuItems(std::vector<LayerMenuItem>& menu) {
    const bool vertical = IsVertical();
    const QString low = vertical ? QStringLiteral("Left") : QStringLiteral("Bottom");
    const QString high = vertical ? QStringLiteral("Right") : QStringLiteral("Top");
    LayerMenuItem in{0, QStringLiteral("IN Alignment"), false, {}};
    in.children = {{211, low, false, {}}, {212, high, false, {}}, {213, QStringLiteral("Center"), false, {}}};
    LayerMenuItem out{0, QStringLiteral("OUT Alignment"), false, {}};
    out.children = {{214, low, false, {}}, {215, high, false, {}}, {216, QStringLiteral("Center"), false, {}}};
    menu.push_back(std::move(in));
    menu.push_back(std::move(out));
}

bool CBitRecordView::OnCommand(int id, long long extra) {
    if (id >= 211 && id <= 216) {
        static const char* const kCodes[3] = {"l", "r", "c"};
        // For id 215, (215 - 211) % 3 = 1 picks "r", and being above 213 it goes to the out label.
        SaveAlignment(QString::fromLatin1(kCodes[(id - 211) % 3]), id <= 213);
    }
    return CLayerView::OnCommand(id, extra);
}

// Returns the index of the first row hit, testing its in label before its out label where they
// overlap. On a miss the result is -1 and `which` is left as it was. The index holds only until
// the buffer is reloaded.
int CBitRecordView::HitTestLabel(QPoint point, int* which) const {
    if (!m_pBuffer)
        return -1;
    const int n = m_pBuffer->GetCount();
    for (int i = 0; i < n; ++i) {
        const auto* row = static_cast<const CBitRecordData*>(m_pBuffer->GetAt(i));
        if (!row)
            continue;
        if (!row->m_rcInLabel.isEmpty() && row->m_rcInLabel.contains(point.x(), point.y())) {
            if (which)
                *which = 0;
            return i;
        }
        if (!row->m_rcOutLabel.isEmpty() && row->m_rcOutLabel.contains(point.x(), point.y())) {
            if (which)
                *which = 1;
            return i;
        }
    }
    return -1;
}

bool CBitRecordView::ShowContextMenu(int flags, int x, int y) {
    const int hit = HitTestLabel(QPoint(x, y), nullptr);
    // A click beside the labels clears the number, and SaveAlignment then refuses to write.
    m_strMenuBitNo = hit >= 0 ? static_cast<const CBitRecordData*>(m_pBuffer->GetAt(hit))->m_strBitNo : QString();
    return CLayerView::ShowContextMenu(flags, x, y);
}

bool CBitRecordView::SaveAlignment(const QString& code, bool isIn) {
    // The bit right-clicked, by its number: a reload since the menu opened
    // may have moved the labels under the point.
    CDynaDatabase* db = Database();
    if (m_strMenuBitNo.isEmpty() || !db)
        return false;
    // The position is zeroed in the same statement, since a nonzero one would go on overriding the
    // new alignment when the label is drawn.
    const QString sql = isIn ? QStringLiteral("UPDATE KV_BIT_RECORD SET IN_ALIGNMENT = ?, POSX_IN = 0 "
                                              "WHERE UWI = ? AND BIT_NO = ?")
                             : QStringLiteral("UPDATE KV_BIT_RECORD SET OUT_ALIGNMENT = ?, POSX_OUT = 0 "
                                              "WHERE UWI = ? AND BIT_NO = ?");
    const QString bitNo = m_strMenuBitNo;
    const auto error = RunInTransaction(*db, [&] { db->execute(sql, {code, m_strUwi, bitNo}); });
    if (error)
        ui().messageBox(error->text(), error->stateNativeOrigin(), mb::Ok);
    docx::RefreshData(m_pDoc, ReloadMask::kBitRecords);
    return !error;
}

bool CBitRecordView::SheetOpen() const {
    return m_pDoc && m_pDoc->m_pBitRecordsSheet && m_pDoc->m_modelessKind == kBitSheetKind;
}

// False passes the click on, true consumes it. With the sheet open and Control held, even a click
// that misses the labels is consumed.
bool CBitRecordView::OnLayerLButtonDown(int flags, int x, int y) {
    if (!SheetOpen() || !(flags & kControlKey))
        return false;
    int which = 0;
    const int hit = HitTestLabel(QPoint(x, y), &which);
    if (hit < 0)
        return true;
    const auto* row = static_cast<const CBitRecordData*>(m_pBuffer->GetAt(hit));
    m_pTracker = std::make_unique<CExtRectTrackerBits>(which == 0 ? row->m_rcInLabel : row->m_rcOutLabel,
                                                       CRectTrackerBase::dottedLine);
    m_pTracker->m_pDoc = m_pDoc;
    if (m_pTracker->HitTest(QPoint(x, y)) == CRectTrackerBase::hitNothing)
        return true;
    // The bit's number is kept rather than its index, because the buffer may be reloaded before
    // the drag ends.
    m_strDragBitNo = row->m_strBitNo;
    m_bDragOut = which == 1;
    // Set before Track, so that a drag that ends at once still reaches FinishDrag.
    m_pTracker->onFinished = [this](bool changed) { FinishDrag(changed); };
    m_pTracker->Track(m_pPane, x, y, false);
    return true;
}

void CBitRecordView::FinishDrag(bool changed) {
    if (!changed || !m_pTracker || !m_pBuffer)
        return;
    int index = -1;
    for (int i = 0; i < m_pBuffer->GetCount() && index < 0; ++i)
        if (static_cast<const CBitRecordData*>(m_pBuffer->GetAt(i))->m_strBitNo == m_strDragBitNo)
            index = i;
    if (index < 0) {
        ui().messageBox(QStringLiteral("Another user has deleted bit %1 or changed its number while you dragged. "
                                       "Nothing is changed.")
                            .arg(m_strDragBitNo),
                        QStringLiteral("System Verification"), mb::Ok | mb::IconInformation);
        return;
    }
    // Nothing is drawn on this one-pixel image; it lends ComputeDrag a DC with the pane's
    // resolution for turning pixels into inches.
    QImage probe = makeImage(1, 1, m_pPane ? m_pPane->logicalDpiX() : 96);
    DC dc(&probe);
    const DragResult r = ComputeDrag(m_pTracker->m_rect.normalized(), m_bDragOut, &dc);
    if (m_bDragOut)
        ui().messageBox(QStringLiteral("New Out Display Depth ") + FormatFixed(r.displayDepth, 2), QString(), mb::Ok);
    SaveLabelPosition(index, r, m_bDragOut);
}

CBitRecordView::DragResult CBitRecordView::ComputeDrag(const Rect& r, bool isOut, const DC* dc) const {
    DragResult out;
    const bool vertical = IsVertical();
    const Rect& lr = m_rcLayer;
    // The edge facing the depth is the one that counts: the in label lies past its depth, so its
    // top or left is read; the out label lies before it, so its bottom or right is.
    const int pixel = vertical ? (isOut ? r.bottom : r.top) : (isOut ? r.right : r.left);
    const double depth = m_pDoc ? m_pDoc->PixelToDepth(pixel, docx::AccuracyStep(m_pDoc)) : pixel;
    out.displayDepth = std::round(depth * 100.0) / 100.0;
    if (vertical) {
        const int c = (r.left + r.right) / 2;
        const int t = (lr.right - lr.left) / 3;
        // The box's centre picks a third of the track. For a track from 0 to 300, a centre at 100
        // gives "l", 101 to 200 gives "c" and 201 gives "r".
        out.code = lr.left + t >= c ? QStringLiteral("l") : lr.right - t < c ? QStringLiteral("r") : QStringLiteral("c");
        if (out.code == QLatin1String("l")) {
            out.position = PixelsPerUnit(dc, 'x', lr.left + r.left);
            if (isOut && out.position < 0)
                out.position = 0;
        } else if (out.code == QLatin1String("c")) {
            out.position = PixelsPerUnit(dc, 'x', (r.right - r.left) / 2 + lr.left + r.left);
        } else {
            out.position = PixelsPerUnit(dc, 'x', lr.left + r.right);
        }
    } else {
        const int c = (r.top + r.bottom) / 2;
        const int t = (lr.bottom - lr.top) / 3;
        // Pixels grow downwards, so the top third stores "r", the high side, and the bottom third
        // "l".
        out.code = lr.top + t >= c ? QStringLiteral("r") : lr.bottom - t < c ? QStringLiteral("l") : QStringLiteral("c");
        out.position = PixelsPerUnit(dc, 'x', lr.bottom - r.top);
    }
    return out;
}

bool CBitRecordView::SaveLabelPosition(int index, const DragResult& r, bool isOut) {
    CDynaDatabase* db = Database();
    if (!db || !m_pBuffer || index < 0 || index >= m_pBuffer->GetCount())
        return false;
    auto* row = static_cast<CBitRecordData*>(m_pBuffer->GetAt(index));
    (isOut ? row->m_strPosXOut : row->m_strPosXIn).SetValue(r.position);
    const QString sql = isOut ? QStringLiteral("UPDATE KV_BIT_RECORD SET OUT_DISPLAY_DEPTH = ?, OUT_ALIGNMENT = ?, "
                                               "POSX_OUT = ? WHERE UWI = ? AND BIT_NO = ?")
                              : QStringLiteral("UPDATE KV_BIT_RECORD SET IN_DISPLAY_DEPTH = ?, IN_ALIGNMENT = ?, "
                                               "POSX_IN = ? WHERE UWI = ? AND BIT_NO = ?");
    // Both texts are copied out of the row now, because the refresh below may replace the rows,
    // and the sheet is requeried after it.
    const QString bitNo = row->m_strBitNo;
    const QString depthIn = row->m_strDepthIn.GetText();
    const auto error = RunInTransaction(
        *db, [&] { db->execute(sql, {r.displayDepth, r.code, r.position, m_strUwi, bitNo}); });
    if (error) {
        ui().messageBox(error->text(), error->stateNativeOrigin(), mb::Ok | mb::IconError);
        // The cache goes back to what is stored.
        docx::RefreshData(m_pDoc, ReloadMask::kBitRecords);
        return false;
    }
    docx::RefreshData(m_pDoc, ReloadMask::kBitRecords);
    // Requeried after the refresh and only while the sheet is open; the depth in tells it which
    // bit to look for.
    if (SheetOpen())
        RequeryBitSheet(m_pDoc->m_pBitRecordsSheet, depthIn);
    return true;
}

void CBitRecordView::OnLayerDoubleClick(int, int, int) {
    if (!CanEdit(false) || !m_pDoc)
        return;
    m_pDoc->ShowBitRecordsSheet(m_strUwi, m_pDoc->m_pressDepth);
}

bool CBitRecordView::ShowLayerHelp() {
    return m_pPane && m_pPane->ShowHelpTopic(QStringLiteral("Chapter Eight-Lithology Layers.htm#uuuu"));
}
