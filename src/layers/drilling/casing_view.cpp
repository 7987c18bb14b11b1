/*
 * Draws the casing strings of the layer's well, a triangular shoe at each landed depth with a
 * three-line label beside it, and lets the user change how they look. DrawLayer works out which
 * rows the window needs and DrawLayerLabels reuses that range, so it has to run second. The
 * display option members are a working copy of one row at a time: LoadDisplayOptions fills them,
 * and drawing, the menu and saving read them. Menu commands and drags both hold their string by
 * key, look it up again, and end in SaveCasingDisplay. Both work only while the casing dialog is
 * open.
 */
#include "layers/drilling/casing_view.h"

#include "app/app_dialogs.h"
#include "app/kelvane_doc.h"
#include "app/well_cache.h"
#include "common/device_units.h"
#include "common/dialog_registry.h"
#include "common/drawing_helpers.h"
#include "common/number_text.h"

#include <algorithm>
#include <any>
#include <iterator>
#include <vector>
#include "common/window_helpers.h"
#include "data/casing_buffer.h"
#include "forms/casing_dlgs.h"
#include "layers/welldata/welldata_common.h"
#include "logview/doc_access.h"
#include "logview/pane_view.h"
#include "logview/rect_tracker.h"
#include "platform/interaction.h"
#include "schema/log_sets.h"

#include <cmath>

using namespace kv;
using namespace kv::logview;

namespace {
// Bits tested in the flags: Ctrl in those of a mouse press, Shift in those kept from the menu
// click.
constexpr int kControlKey = 0x8;
constexpr int kShiftKey = 0x4;
// Marks the document's modeless dialog as the casing one. OnLayerDoubleClick registers the dialog
// under this number and DialogOpen compares against it, so the two must agree.
constexpr int kCasingDialogKind = 43;

// Only "n" or "N" switches an option off. An empty field counts as on, so a row with no stored
// options shows everything.
bool isNo(const QString& s) { return s.compare(QLatin1String("n"), Qt::CaseInsensitive) == 0; }
QString yesNo(bool on) { return on ? QStringLiteral("y") : QStringLiteral("n"); }
} // namespace

CCasingView::CCasingView(CPaneView* pane, CKelvaneDoc* doc, CLogLayerSet& row) : CLayerView(pane, doc, row) {
    m_bMenuEnabled = true;
    // Held as a function so that the scale prompt can be replaced. It returns false when no scale
    // was chosen, and OnCommand also accepts an empty one.
    m_scaleChooser = [this](int* scale) { return RunCasingViewScaleDialog(m_pPane, scale); };
    RefreshLayer();
}

CCasingView::~CCasingView() {
    // The pane was handed a raw pointer to the tracker, so tracking has to end before the
    // unique_ptr frees it.
    if (m_pTracker && m_pPane)
        m_pPane->EndTracking(m_pTracker.get());
}

void CCasingView::RefreshLayer() {
    // The order matters: the well gives the cache and the cache gives the buffer. A missing link
    // leaves m_pBuffer null, which the drawing and search methods test before they use it.
    CLayerView::RefreshLayer();
    m_strUwi = welldata::LayerWellUwi(*m_pLayer, m_pDoc);
    m_pCache = m_pDoc ? m_pDoc->GetWellCache(m_strUwi) : nullptr;
    m_pBuffer = m_pCache ? m_pCache->GetCasingBuffer() : nullptr;
}

// Matches the whole name in either case: "LINER" gives "Lnr", while a type outside the table, such
// as "Liner 7", is returned unchanged.
QString CCasingView::AbbreviateType(const QString& type) {
    static const char* const kTypes[6][2] = {{"Conductor", "Cndctr"}, {"Intermediate", "Intrm"},
                                             {"Liner", "Lnr"},        {"Production", "Prod"},
                                             {"Surface", "Sfc"},      {"Tubing", "Tub"}};
    for (const auto& t : kTypes)
        if (type.compare(QLatin1String(t[0]), Qt::CaseInsensitive) == 0)
            return QString::fromLatin1(t[1]);
    return type;
}

// Overwrites the shared option members with those of one row. When the row does not exist they
// keep their earlier values, so a caller that goes on to save must have a valid index.
void CCasingView::LoadDisplayOptions(int index) {
    const auto* row = m_pBuffer ? static_cast<const CCasingData*>(m_pBuffer->GetAt(index)) : nullptr;
    if (!row)
        return;
    m_bShowLeft = !isNo(row->m_strShowLeft);
    m_bShowRight = !isNo(row->m_strShowRight);
    m_bAbbreviate = !isNo(row->m_strAbrv);
    m_bShowText = !isNo(row->m_strShowText);
    // Any stored value other than "1" or "2" reads as 3, centred. That includes an empty field and
    // the 9 that FinishDrag stores.
    m_nTextAlign = row->m_strTextAlign == QLatin1String("1") ? 1 : row->m_strTextAlign == QLatin1String("2") ? 2 : 3;
    // A missing scale means full size, and fractions are cut off, so 87.9 becomes 87.
    m_nScale = row->m_strViewScale.IsNull() ? 100 : int(std::trunc(row->m_strViewScale.GetValue(100)));
}

void CCasingView::DrawLayer(DC& dc, CPaneView*, int) {
    ResetBedState();
    // -1 marks an empty range. It is set before the early returns so that DrawLayerLabels and the
    // drag test cannot use the range of an earlier paint.
    m_nFirstDrawn = m_nLastDrawn = -1;
    if (!m_bVisible || welldata::IsSystemLog(m_pDoc) || !m_pBuffer)
        return;
    // The window is loaded before the searches, because the indexes they return refer to the rows
    // held at that moment.
    m_pBuffer->LoadWindow(m_dMdTop, m_dMdBottom, false, false);
    const int first = m_pBuffer->FindByDepth(m_dMdTop, QStringLiteral(">="), 1);
    // A string landed at the window's base is drawn: a print ending there shows it.
    const int last = m_pBuffer->FindByDepth(m_dMdBottom, QStringLiteral("<="), 1);
    if (last < 0)
        return;
    // Starts one string early, since a label runs down from its depth and may reach into the
    // window from above. With strings landed at 500, 1500 and 2500 and a window of 1000 to 2000,
    // first and last are both 1, so rows 0 and 1 are drawn. When nothing lands at or below the
    // top, only the last string above is taken.
    const int start = first < 0 ? last : std::max(0, first - 1);
    m_nFirstDrawn = start;
    m_nLastDrawn = last;
    ClipToLayer(dc);
    for (int i = start; i <= last; ++i) {
        auto* row = static_cast<CCasingData*>(m_pBuffer->GetAt(i));
        if (!row)
            continue;
        LoadDisplayOptions(i);
        DrawCasing(dc, *row);
    }
    dc.selectClipRgn(nullptr);
}

void CCasingView::DrawCasing(DC& dc, CCasingData& row) {
    const double landed = row.m_strLandedDepth.GetValue(0);
    if (!IsDepthDisplayable(landed))
        return;
    // Each shoe is a small solid triangle of a fixed size on paper, whatever
    // the track's width and the log's scale: its side on the casing (the
    // track's edge), its base on the landed depth, pointing into the hole.
    // The string's size option (10-100 %) scales it.
    const double stored = row.m_strViewScale.GetValue(0);
    // Missing, zero or negative sizes give 100 and larger ones are capped at 100. A stored 50
    // halves both sides of the triangle, which still never shrink below 2 pixels.
    const double s = stored > 0 ? std::min(stored, 100.0) : 100;
    const int along = std::max(2, InchesToPixels(&dc, 'x', kShoeLengthInches * s / 100.0));
    const int across = std::max(2, InchesToPixels(&dc, 'x', kShoeWidthInches * s / 100.0));
    const int y = DepthToPixel(ToDisplayDepth(landed, 0));
    const Rect& lr = m_rcLayer;
    const bool vertical = IsVertical();
    const int span = vertical ? lr.right - lr.left : lr.bottom - lr.top;
    // At most half the track's width, so that the left and right shoes cannot overlap in a narrow
    // track. With a span of 9 pixels each is at most 4 wide.
    const int w = std::min(across, std::max(1, span / 2));
    // The shoe at one edge; inward is +1 from the left (bottom) edge, -1 from the right (top) one.
    auto shoe = [&](int edge, int inward) {
        std::vector<QPoint> pts;
        if (vertical)
            pts = {QPoint(edge, y - along), QPoint(edge, y), QPoint(edge + inward * w, y)};
        else
            pts = {QPoint(y - along, edge), QPoint(y, edge), QPoint(y, edge + inward * w)};
        return Region::polygon(pts, fill::Winding);
    };
    const ColorRef color = m_pLayer->m_FG_COLOR.IsNull() ? kBlack : docx::ColorOf(int(m_pLayer->m_FG_COLOR.GetValue(0)));
    const Brush brush = solidBrush(color);
    // On a horizontal log the track is turned: its top edge takes the place of the right side and
    // its bottom edge that of the left.
    if (m_bShowRight)
        dc.fillRgn(vertical ? shoe(lr.right, -1) : shoe(lr.top, 1), brush);
    if (m_bShowLeft)
        dc.fillRgn(vertical ? shoe(lr.left, 1) : shoe(lr.bottom, -1), brush);
}

void CCasingView::DrawLayerLabels(DC& dc) {
    if (m_nFirstDrawn < 0 || !m_pBuffer)
        return;
    ClipToLayer(dc);
    for (int i = m_nFirstDrawn; i <= m_nLastDrawn; ++i) {
        auto* row = static_cast<CCasingData*>(m_pBuffer->GetAt(i));
        if (!row || !IsDepthDisplayable(row->m_strLandedDepth.GetValue(0)))
            continue;
        // The option members still hold the last row that was loaded, so they are read again for
        // each string before its text is laid out.
        LoadDisplayOptions(i);
        DrawCasingText(dc, *row);
    }
    dc.selectClipRgn(nullptr);
}

void CCasingView::DrawCasingText(DC& dc, CCasingData& row) {
    // Cleared before the test below, so that a string whose text is hidden leaves no old rectangle
    // for a Ctrl press to catch.
    row.m_rcLabel = QRect();
    if (!m_bShowText)
        return;
    // Whole-number factor that keeps the spacing in proportion on finer devices: 1 at 96 dpi, 3 at
    // 300 and 6 at 600.
    const int k = std::max(1, dc.getDeviceCaps(DevCap::LogPixelsX) / 96);
    const bool vertical = IsVertical();
    double depth = row.m_strLandedDepth.GetValue(0);
    // The stored value is an offset from the landed depth, not a depth, so a dragged label follows
    // its string when the landed depth is edited.
    if (!row.m_strDisplayDepth.IsNull())
        depth += row.m_strDisplayDepth.GetValue(0);
    int y = DepthToPixel(ToDisplayDepth(depth, 0));
    // Keeps the pixel of the depth itself, before the gap below is added. TakeLabelRoom is given
    // both this and the box.
    const int at = y;
    if (vertical)
        y += InchesToPixels(&dc, 'x', 0.125);
    Font font;
    const ColorRef color = CreateRtfFont(dc, QStringLiteral("RTF Casing String Font"), 0, 0, font, -1);
    const Font oldFont = dc.selectFont(font);
    const ColorRef oldColor = dc.setTextColor(color);
    const bool metric = docx::Units(m_pDoc) == QLatin1String("M");
    const QStringList lines{m_bAbbreviate ? AbbreviateType(row.m_strObjType) : row.m_strObjType,
                            row.m_strCasingSize.GetText() + (metric ? QStringLiteral("mm") : QStringLiteral("\"")),
                            QStringLiteral("@ ") + row.m_strLandedDepth.GetText() +
                                (metric ? QStringLiteral("m") : QStringLiteral("ft"))};
    const Rect& lr = m_rcLayer;
    int c = 0, u = 0, w = 0;
    if (row.m_strPosX.IsNull()) {
        c = vertical ? (lr.right - lr.left) / 2 : (lr.bottom - lr.top) / 2;
        u = vertical ? lr.left + 5 * k : lr.bottom - 20 * k;
        w = vertical ? lr.right - 5 * k : lr.top + 15 * k;
    } else {
        // A dragged label has one stored position, used for all three alignments. The alignment
        // then only changes how the text sits on that point.
        c = u = w = InchesToPixels(&dc, 'x', row.m_strPosX.GetValue(0));
    }
    const int pos = m_nTextAlign == 1 ? u : m_nTextAlign == 2 ? w : c;
    const unsigned format = !vertical ? dt::Center : m_nTextAlign == 1 ? dt::Right : m_nTextAlign == 2 ? 0u : dt::Center;
    if (vertical) {
        // Each line's bottom at its y, the lines 10k apart.
        const int h = dc.getTextMetrics().height;
        Rect box = LabelBox(dc, lines, pos, format, y - h, h);
        // The lines stand at y, y + 10k and y + 20k, so the box runs from one text height above
        // the first to the last one's base. The result of TakeLabelRoom then moves all three
        // together.
        box.bottom = y + 20 * k;
        y += TakeLabelRoom(dc, box, at);
    }
    // Written on the log's background, as the track's other labels are, so
    // that a grid drawn across the track does not run through the text.
    Rect all;
    for (int i = 0; i < 3; ++i) {
        Rect r;
        if (vertical)
            DrawScaledText(dc, lines[i], pos, y + 10 * k * i, format, kOpaque, color, 0, &r);
        else
            DrawScaledText(dc, lines[i], y, pos + 8 * k * i, format, kOpaque, color, 0, &r);
        all = i == 0 ? r : all.united(r);
    }
    // The union of the three lines is kept on the row. OnLayerLButtonDown tests the mouse against
    // it, so a label can be dragged only where it was last painted.
    row.m_rcLabel = all.toQRect();
    dc.setTextColor(oldColor);
    dc.selectFont(oldFont);
}

void CCasingView::DrawHeading(DC& dc, int flag, int* line) {
    const QString id = m_pLayer->m_ID;
    DrawTextCell(dc, flag, line, &id);
}

void CCasingView::DrawPrintHeading(DC& dc, int flag, int* line) {
    const QString id = m_pLayer->m_ID;
    DrawHeadingCell(dc, flag, line, &id);
}

// Picks by depth alone, wherever across the track the point lies: the first string landed at or
// below it. With strings at 500 and 1500, a click at 900 gives the one at 1500.
int CCasingView::FindCasingAtPoint(QPoint point) const {
    if (!m_pBuffer || !m_pDoc)
        return -1;
    // A horizontal log runs depth along x.
    const int pixel = IsVertical() ? point.y() : point.x();
    const double depth = m_pDoc->PixelToDepth(pixel, docx::AccuracyStep(m_pDoc));
    return m_pBuffer->FindByDepth(docx::ViewDepthToMd(m_pDoc, m_strUwi, depth, 0), QStringLiteral(">="), 1);
}

// A row index goes stale when the buffer is read again, so a string is remembered by its number
// and landed depth. Empty values count as 0.
std::optional<CCasingView::StringKey> CCasingView::KeyOf(int index) const {
    const auto* row = m_pBuffer && index >= 0 ? static_cast<const CCasingData*>(m_pBuffer->GetAt(index)) : nullptr;
    if (!row)
        return std::nullopt;
    return StringKey{row->m_strId.GetValue(0.0), row->m_strLandedDepth.GetValue(0.0)};
}

int CCasingView::FindString(const StringKey& key) const {
    for (int i = 0; m_pBuffer && i < m_pBuffer->GetCount(); ++i) {
        const auto* row = static_cast<const CCasingData*>(m_pBuffer->GetAt(i));
        // Both values must match exactly. A string whose number or landed depth was edited in the
        // meantime therefore counts as gone.
        if (row && row->m_strId.GetValue(0.0) == key.id && row->m_strLandedDepth.GetValue(0.0) == key.landed)
            return i;
    }
    return -1;
}

// Returns -1 silently when no key was held, and with a message when the held string can no longer
// be found. Callers must not write on -1.
int CCasingView::FindHeldString(const std::optional<StringKey>& key) const {
    if (!key)
        return -1;
    const int index = FindString(*key);
    if (index < 0)
        ui().messageBox(QStringLiteral("Another user has deleted casing string %1 landed at %2 or changed its number "
                                       "or landed depth since you chose it. Nothing is changed.")
                            .arg(FormatFixed(key->id, 0), FormatFixed(key->landed, 2)),
                        QStringLiteral("System Verification"), mb::Ok | mb::IconInformation);
    return index;
}

bool CCasingView::DialogOpen() const {
    return m_pDoc && m_pDoc->m_pModelessDialog && m_pDoc->m_modelessKind == kCasingDialogKind;
}

void CCasingView::SyncDialog() {
    if (DialogOpen())
        SyncCasingDialog(m_pDoc->m_pModelessDialog, docx::CursorDepthText(m_pDoc));
}

bool CCasingView::ShowContextMenu(int flags, int x, int y) {
    const int index = FindCasingAtPoint(QPoint(x, y));
    // The key is taken when the menu opens, because the command arrives later, when the rows may
    // have moved.
    m_menuKey = KeyOf(index);
    if (DialogOpen()) {
        SyncDialog();
        // Loads the options of the clicked string so that the ticks in the menu show its state and
        // not that of the last string painted.
        LoadDisplayOptions(index);
    }
    return CLayerView::ShowContextMenu(flags, x, y);
}

void CCasingView::AddContextMenuItems(std::vector<LayerMenuItem>& menu) {
    if (!DialogOpen())
        return;
    // These ids appear again in kOptionCommands and in the switch of OnCommand. A new item needs
    // all three.
    menu.push_back({220, QStringLiteral("Show Left"), m_bShowLeft, {}});
    menu.push_back({230, QStringLiteral("Show Right"), m_bShowRight, {}});
    menu.push_back({240, QStringLiteral("Abrv."), m_bAbbreviate, {}});
    menu.push_back({250, QStringLiteral("Text Left."), m_nTextAlign == 1, {}});
    menu.push_back({260, QStringLiteral("Text Right."), m_nTextAlign == 2, {}});
    menu.push_back({270, QStringLiteral("Text Center."), m_nTextAlign == 3, {}});
    menu.push_back({280, QStringLiteral("Show Text"), m_bShowText, {}});
    menu.push_back({281, QStringLiteral("View Scale"), false, {}});
}

bool CCasingView::OnCommand(int id, long long extra) {
    if (extra > 0xFFFF || (m_nMenuFlags & kShiftKey))
        return CLayerView::OnCommand(id, extra);
    if (id == 201)
        return true;
    static constexpr int kOptionCommands[] = {220, 230, 240, 250, 260, 270, 280, 281};
    if (std::find(std::begin(kOptionCommands), std::end(kOptionCommands), id) == std::end(kOptionCommands))
        return CLayerView::OnCommand(id, extra);
    // The string right-clicked, found again by its key: a paint or a reload
    // since then has drawn other strings and moved the rows. Its options as
    // stored are the ones the command changes.
    const int index = FindHeldString(m_menuKey);
    if (m_menuKey && index < 0) {
        docx::RedrawAllViews(m_pDoc);
        // The base class still gets the command, but the result is true whatever it answers.
        return CLayerView::OnCommand(id, extra) || true;
    }
    // Toggles must start from the stored options of this string, as a paint since the menu opened
    // has left another row's values in the members.
    LoadDisplayOptions(index);
    switch (id) {
    case 220: m_bShowLeft = !m_bShowLeft; break;
    case 230: m_bShowRight = !m_bShowRight; break;
    case 240: m_bAbbreviate = !m_bAbbreviate; break;
    case 280: m_bShowText = !m_bShowText; break;
    case 250: m_nTextAlign = 1; break;
    case 260: m_nTextAlign = 2; break;
    case 270: m_nTextAlign = 3; break;
    case 281: {
        int scale = m_nScale;
        if (m_scaleChooser && m_scaleChooser(&scale))
            m_nScale = scale;
        break;
    }
    default:
        return CLayerView::OnCommand(id, extra);
    }
    SaveCasingDisplay(Rect(), -1, -1.0);
    docx::RedrawAllViews(m_pDoc);
    return CLayerView::OnCommand(id, extra) || true;
}

// Writes all the option members to one row, not just the one that changed, so they must have been
// loaded from that row first. A depth above 0 means a drag, with rect as the dropped label; the
// menu passes -1 for both index and depth.
bool CCasingView::SaveCasingDisplay(const Rect& rect, int index, double depth) {
    // The string under the last right click, as the rows stand now (the
    // scale dialog may have let a reload in).
    if (index < 0)
        index = FindHeldString(m_menuKey);
    if (index < 0 || !m_pBuffer || index >= m_pBuffer->GetCount())
        return false;
    auto* cached = static_cast<CCasingData*>(m_pBuffer->GetAt(index));
    // The commit takes the row as it was and as it should be. Both are copies, so the cached row
    // is not altered here if the commit fails.
    auto* oldRow = (new CCasingData())->CopyFrom(*cached);
    oldRow->m_cStatus = 'u';
    auto* newRow = (new CCasingData())->CopyFrom(*cached);
    newRow->m_cStatus = 'u';
    newRow->m_strTextAlign = QString::number(m_nTextAlign);
    newRow->m_strAbrv = yesNo(m_bAbbreviate);
    newRow->m_strShowLeft = yesNo(m_bShowLeft);
    newRow->m_strShowRight = yesNo(m_bShowRight);
    newRow->m_strShowText = yesNo(m_bShowText);
    newRow->m_strViewScale.SetValue(m_nScale);
    if (depth > 0) {
        QImage probe = makeImage(1, 1, m_pPane ? m_pPane->logicalDpiX() : 96);
        DC dc(&probe);
        const int centre = IsVertical() ? (rect.left + rect.right) / 2 : rect.bottom - (rect.bottom - rect.top) / 2;
        newRow->m_strPosX.SetValue(PixelsPerUnit(&dc, 'x', centre));
        // A label dropped at 1512 on a string landed at 1500 stores 12, which DrawCasingText adds
        // back to the landed depth.
        newRow->m_strDisplayDepth.SetValue(depth - cached->m_strLandedDepth.GetValue(0));
    } else {
        // A menu command drops the dragged position across the track, so that the chosen alignment
        // takes effect again.
        newRow->m_strPosX.SetText(QString());
    }
    QString error;
    const bool ok = m_pBuffer->CommitChange(oldRow, newRow, &error, QStringLiteral("Update casing display"));
    if (!ok) {
        // The new row is freed here only after a failure; after a successful commit it is left to
        // the buffer. The old copy is freed either way.
        delete newRow;
        ui().messageBox(error, QStringLiteral("System Message"), mb::Ok | mb::IconInformation);
    }
    delete oldRow;
    // Done after a failure too, so that the view shows what is stored. Row pointers and indexes
    // taken earlier should not be used past this point.
    docx::RefreshData(m_pDoc, ReloadMask::kAll);
    return ok;
}

double CCasingView::DragDepth(const Rect& r) const {
    // A vertical log's label runs down from its depth, so its top edge marks the place. On a
    // horizontal log the lines are centred on the depth, so the middle does.
    const int pixel = IsVertical() ? r.top : (r.left + r.right) / 2;
    return m_pDoc ? m_pDoc->PixelToDepth(pixel, docx::AccuracyStep(m_pDoc)) : pixel;
}

bool CCasingView::OnLayerLButtonDown(int flags, int x, int y) {
    if (!DialogOpen())
        return false;
    SyncDialog();
    // With the dialog open, a press without Ctrl only passes the cursor depth to the dialog and
    // still counts as handled.
    if (!(flags & kControlKey) || !m_pBuffer)
        return true;
    for (int i = std::max(0, m_nFirstDrawn); i <= m_nLastDrawn; ++i) {
        const auto* row = static_cast<const CCasingData*>(m_pBuffer->GetAt(i));
        if (!row || !row->m_rcLabel.contains(x, y))
            continue;
        m_pTracker = std::make_unique<CExtRectTrackerBits>(Rect::fromQRect(row->m_rcLabel), CRectTrackerBase::dottedLine);
        m_pTracker->m_pDoc = m_pDoc;
        if (m_pTracker->HitTest(QPoint(x, y)) == CRectTrackerBase::hitNothing)
            return true;
        // The key and the callback are set before tracking starts, since FinishDrag does nothing
        // without a key.
        m_dragKey = KeyOf(i);
        m_pTracker->onFinished = [this](bool changed) { FinishDrag(changed); };
        m_pTracker->Track(m_pPane, x, y, false);
        break;
    }
    return true;
}

void CCasingView::FinishDrag(bool changed) {
    if (!changed || !m_pTracker || !m_dragKey)
        return;
    // The dragged string found again: the rows may have been read again
    // between the press and the release.
    const int index = FindHeldString(m_dragKey);
    if (index < 0) {
        docx::RedrawAllViews(m_pDoc);
        return;
    }
    const Rect r = m_pTracker->m_rect.normalized();
    // SaveCasingDisplay writes every option, so the string's own are loaded first. Otherwise it
    // would take on those of the last string painted.
    LoadDisplayOptions(index);
    // Stored as 9 and read back as 3, so the text is centred on the saved point, which is the
    // middle of the dropped label.
    m_nTextAlign = 9;
    SaveCasingDisplay(r, index, DragDepth(r));
}

void CCasingView::OnLayerDoubleClick(int, int x, int y) {
    if (!CanEdit(false) || !m_pDoc)
        return;
    if (DialogOpen()) {
        PresentToolWindow(m_pDoc->m_pModelessDialog);
        return;
    }
    const double depth = m_pDoc->PixelToDepth(IsVertical() ? y : x, 0.01);
    // The open tool may refuse to give way, and then no casing dialog is opened.
    if (!m_pDoc->MakeWayForTool())
        return;
    kv::DialogArgs args;
    args.db = Database();
    args.uwi = docx::PrimaryUwi(m_pDoc);
    args.key = QStringLiteral("modeless");
    args.context = m_pDoc;
    args.in = CNumberText(depth, 2);
    kv::OpenRegisteredDialog(kv::dialogs::kCasing, args);
    // The pointer form of any_cast gives null instead of throwing when no widget came back.
    // Registering the widget makes DialogOpen true, which enables the menu items and dragging.
    if (const auto* w = std::any_cast<QWidget*>(&args.out); w && *w)
        m_pDoc->SetModelessDialog(*w, kCasingDialogKind, this);
}

bool CCasingView::ShowLayerHelp() {
    return m_pPane && m_pPane->ShowHelpTopic(QStringLiteral("Chapter Eight-Lithology Layers.htm#vvvv"));
}
