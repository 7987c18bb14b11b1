/*
 * Draws a percent layer as bars that run from the scale's zero to each interval's value, and turns
 * mouse drags into new intervals while the builder is open. RefreshLayer binds the layer to a
 * well, a data group, a buffer and a fill style; DrawLayer then loads the visible depths and draws
 * the bars one by one. Bars share state: each one leaves its outline for the next, and all of them
 * add to one region that is filled at the end. Editing goes to the builder, which writes through
 * the same buffer and asks for a redraw.
 */
#include "layers/fills/percent_view.h"

#include "app/app_dialogs.h"
#include "app/kelvane_doc.h"
#include "app/well_cache.h"
#include "common/db_transaction.h"
#include "common/dialog_registry.h"
#include "common/device_units.h"
#include "common/drawing_helpers.h"
#include "common/dyna_database.h"
#include "common/table_serials.h"
#include "common/window_helpers.h"
#include "data/percent_buffer.h"
#include "layers/fills/fill_group_dlgs.h"
#include "layers/fills/fill_paint.h"
#include "layers/fills/percent_builder.h"
#include "layers/lithology/soft_bars.h"
#include "logview/bed_frame.h"
#include "logview/doc_access.h"
#include "logview/pane_view.h"
#include "platform/db_error.h"
#include "platform/interaction.h"
#include "platform/profile.h"
#include "platform/sql_text.h"
#include "schema/log_sets.h"
#include "schema/percent_lith_sets.h"

#include <algorithm>
#include <cmath>

using namespace kv;
using namespace kv::logview;


namespace kv::fills {
// Rounds to two decimals, then goes up to the next multiple of the step: with step 5, 42.3 leaves
// a remainder of 2.3 and becomes 45, 3 becomes 5, and 40 and 0 stay. The remainder is also
// compared with the step itself because of binary fractions: 0.3 with step 0.1 leaves almost 0.1,
// not 0, and would otherwise move up to 0.4. A step of zero or less only rounds.
double PercentSnap(double value, double step) {
    const double v = std::round(value * 100.0) / 100.0;
    if (!(step > 0))
        return v;
    const double m = std::fmod(v, step);
    if (std::fabs(m) < 1e-9 || std::fabs(m - step) < 1e-9)
        return v;
    if (v < step)
        return step;
    return v - m + step;
}
} // namespace kv::fills

CPercentView::CPercentView(CPaneView* pane, CKelvaneDoc* doc, CLogLayerSet& row) : CLayerView(pane, doc, row) {
    m_nEdgeType = 1;
    CPercentView::RefreshLayer();
}

CPercentView::~CPercentView() {
    // The builder edits this layer: it goes with it.
    if (m_pDoc && m_pDoc->m_modelessKind == kPercentBuilderKind)
        if (auto* b = dynamic_cast<CPercentBuilderDlg*>(m_pDoc->m_pModelessDialog.data()); b && b->m_pView == this) {
            // The link is cut before the close, so that nothing the builder does while closing
            // reaches a view that is being destroyed.
            b->m_pView = nullptr;
            m_pDoc->CloseModelessDialog();
        }
}

void CPercentView::OnLayerDoubleClick(int, int, int) {
    if (!CanEdit(false) || !m_pPercentBuffer || !m_pDoc)
        return;
    if (CPercentBuilderDlg* open = Builder()) {
        PresentToolWindow(open);
        return;
    }
    // The document's one tool: opening the builder closes any other.
    if (!m_pDoc->MakeWayForTool())
        return;
    auto* b = new CPercentBuilderDlg();
    b->setAttribute(Qt::WA_DeleteOnClose);
    b->m_pDoc = m_pDoc;
    b->m_pView = this;
    b->m_strLayerId = m_pLayer->m_ID;
    b->m_strDataGroup = m_pLayer->m_PERCENT_ID;
    b->m_pPercentBuffer = m_pPercentBuffer;
    b->m_bSoftEdges = m_nEdgeType == 1;
    b->m_ntSnap = m_ntSnap;
    // Must follow the assignment of m_pView, since the builder loads the style through the view.
    // The window is shown only after all fields are set and the document knows its tool.
    b->LoadFillStyle();
    m_pDoc->SetModelessDialog(b, kPercentBuilderKind, this);
    b->show();
}

// Null also when the builder belongs to another percent layer, or when it has been closed but
// still occupies the document's slot.
CPercentBuilderDlg* CPercentView::Builder() const {
    if (!m_pDoc || m_pDoc->m_modelessKind != kPercentBuilderKind)
        return nullptr;
    auto* b = dynamic_cast<CPercentBuilderDlg*>(m_pDoc->m_pModelessDialog.data());
    return b && b->m_pView == this && !b->m_bClosed ? b : nullptr;
}

// The drag gives the depth range, but the value comes from the point of the press, so sideways
// movement does not alter it. Drags with Shift or Control are left alone. AddPercentInterval puts
// the two depths in order and snaps the value.
void CPercentView::OnLayerDragSelect(int flags, int, int) {
    constexpr int kShift = 0x4, kControl = 0x8;
    CPercentBuilderDlg* b = Builder();
    if (!b || (flags & (kShift | kControl)))
        return;
    const double top = docx::PressDepth(m_pDoc), base = docx::DragDepth(m_pDoc);
    b->SetThickness(std::fabs(base - top));
    const QPoint press = m_pDoc->m_pressPoint;
    const double value = PixelToScaleValue((IsVertical() ? press.x() - m_rcLayer.left : press.y() - m_rcLayer.top));
    b->AddPercentInterval(top, base, value);
    BlitLayerBitmap();
}

bool CPercentView::OnLayerLButtonDown(int flags, int x, int y) {
    if (Builder()) {
        m_ptPress = m_ptMouse = QPoint(x, y);
        m_bTracking = true;
    }
    return CLayerView::OnLayerLButtonDown(flags, x, y);
}

void CPercentView::OnLayerMouseMove(int flags, int x, int y) {
    m_ptMouse = QPoint(x, y);
    if (m_bTracking && (flags & 0x1))
        UpdateHoverInfo();
}

bool CPercentView::OnLayerLButtonUp(int flags, int x, int y) {
    if (m_bTracking)
        BlitLayerBitmap();
    m_bTracking = false;
    m_ptPress = m_ptMouse = QPoint();
    return CLayerView::OnLayerLButtonUp(flags, x, y);
}

// Marks the bar that releasing the button would add. The pointer value is snapped first and then
// turned back into a pixel: with step 5, a press at 42.3 shows a bar that ends at 45. Without a
// readable value or with a missing scale end, the marker stays as it was.
void CPercentView::UpdateHoverInfo() {
    if (!m_bTracking || !Builder() || !m_pPane || m_pLayer->m_X_GRID_LEFT_SCALE.IsNull() ||
        m_pLayer->m_X_GRID_RIGHT_SCALE.IsNull())
        return;
    const bool vertical = IsVertical();
    // The snapped value under the press, as the read-out shows it.
    const QString text = GetValueText(vertical ? m_ptPress.x() - m_rcLayer.left : m_ptPress.y() - m_rcLayer.top);
    bool ok = false;
    const double value = text.toDouble(&ok);
    if (!ok)
        return;
    const double L = m_pLayer->m_X_GRID_LEFT_SCALE.GetValue(0), R = m_pLayer->m_X_GRID_RIGHT_SCALE.GetValue(0);
    const int origin = vertical ? m_rcLayer.left : m_rcLayer.top;
    const int p = origin + ValueToPixel(value, L, R);
    // The bar grows from the scale's zero side: the left, or the right when the scale runs backwards.
    const int side = origin + ValueToPixel(std::min(L, R), L, R);
    const int a = DepthToPixel(ToDisplayDepth(docx::PressDepth(m_pDoc), 0));
    const int c = DepthToPixel(ToDisplayDepth(docx::CursorDepth(m_pDoc), 0));
    const Rect r = vertical ? Rect(std::min(p, side), std::min(a, c), std::max(p, side), std::max(a, c))
                            : Rect(std::min(a, c), std::min(p, side), std::max(a, c), std::max(p, side));
    m_rcMarker = r;
    m_pPane->SetMarkerOverlay(r, m_crMarker, false);
}

void CPercentView::AddContextMenuItems(std::vector<LayerMenuItem>& menu) {
    // Delete and edge commands are offered only while this layer's builder is open, import and
    // change of group only while it is not.
    if (Builder()) {
        menu.push_back({210, m_pLayer->m_ID});
        menu.push_back({0, QString()});
        menu.push_back({211, QStringLiteral("Delete")});
        menu.push_back({212, QStringLiteral("Delete All Data")});
        menu.push_back({260, QStringLiteral("Soft Edge"), m_nEdgeType == 1});
        menu.push_back({261, QStringLiteral("Hard Edge"), m_nEdgeType == 0});
        menu.push_back({262, QStringLiteral("Change Scale")});
    } else {
        menu.push_back({270, QStringLiteral("Import Percent Data")});
        menu.push_back({271, QStringLiteral("Change Data Group - ") + m_pLayer->m_PERCENT_ID});
    }
}

bool CPercentView::OnCommand(int id, long long extra) {
    switch (id) {
    case 210:
        return true;
    case 211:
    case 212:
        if (CPercentBuilderDlg* b = Builder())
            b->DeletePercent(id == 211, docx::CursorDepth(m_pDoc));
        docx::RedrawAllViews(m_pDoc);
        return true;
    case 262:
        if (m_pPane)
            m_pPane->OnLayerConfiguration(2);
        return true;
    case 270: {
        DialogArgs args;
        args.db = Database();
        args.uwi = m_strUwi;
        args.key = QStringLiteral("2|") + m_pLayer->m_PERCENT_ID + QLatin1Char('|') + m_pLayer->m_PRJ_ID;
        args.context = m_pDoc;
        OpenRegisteredDialog(dialogs::kRangeImport, args);
        // The import writes the table by itself, so the table is marked before the layer is
        // refreshed and redrawn.
        MarkTableWritten(QStringLiteral("KV_PERCENT_LAYER"));
        RefreshLayer();
        docx::RedrawAllViews(m_pDoc);
        return CLayerView::OnCommand(id, extra);
    }
    case 271: {
        // The chooser lists the groups stored for the open log's primary well.
        QString group = m_pLayer->m_PERCENT_ID;
        if (kv::fills::ChooseDataGroup(m_pPane, Database(), m_pLayer->m_ID + QStringLiteral(" Data Group"),
                                       docx::PrimaryUwi(m_pDoc), group, true))
            ChangeDataGroup(group);
        return CLayerView::OnCommand(id, extra);
    }
    case 260:
    case 261:
        // Writing the setting is what makes the choice last: DrawLayer reads the edge type from
        // there again. Other percent layers read the same setting and change with it.
        m_nEdgeType = id == 260 ? 1 : 0;
        profile().writeString(QStringLiteral("General"), QStringLiteral("% Grade EDGE TYPE"), QString::number(m_nEdgeType));
        docx::RedrawAllViews(m_pDoc);
        return true;
    default:
        return CLayerView::OnCommand(id, extra);
    }
}

// Both divisions are whole-number ones. At 96 dpi a layer 200 wide gives min(40, 50) = 40, and one
// 100 wide gives min(40, 25) = 25; 300 dpi counts as 3 times 96. Below 96 dpi, or with a width
// under 5, the result is 0 and DrawPercentBar uses hard edges.
int CPercentView::SoftCorner(int dpiX, int layerWidth) {
    return std::min(40 * (dpiX / 96), int(std::trunc((layerWidth / 5) * 1.25)));
}

// The order matters: the well must be known before its cache is fetched, and the group name filled
// in before the buffer is asked for. Without a cache the buffer is null and the layer counts as
// unbound.
void CPercentView::RefreshLayer() {
    CLayerView::RefreshLayer();
    m_nEdgeType = profile().readInt(QStringLiteral("General"), QStringLiteral("% Grade EDGE TYPE"), 0);
    m_rgnBars = Region();
    if (!m_pDoc)
        return;
    m_strUwi = m_pLayer->m_UWI.isEmpty() ? docx::PrimaryUwi(m_pDoc) : m_pLayer->m_UWI;
    const int snap = profile().readInt(QStringLiteral("General"), QStringLiteral("SnapToPct"), 5);
    m_ntSnap.SetValue(snap == 0 ? 0.01 : double(snap));
    LoadFillStyle();
    m_pWellCache = m_pDoc->GetWellCache(m_strUwi);
    // A layer without a group reads the group of its own name; the team's
    // layout is not written by a reading.
    if (m_pLayer->m_PERCENT_ID.isEmpty())
        m_pLayer->m_PERCENT_ID = m_pLayer->m_ID;
    m_pPercentBuffer = m_pWellCache ? m_pWellCache->GetPercentBuffer(m_pLayer->m_PERCENT_ID) : nullptr;
    m_bHasBuffer = m_pPercentBuffer != nullptr;
    m_bDataBound = m_bHasBuffer;
}

bool CPercentView::StoreDataGroup(const QString& group) {
    CDynaDatabase* db = Database();
    if (!db)
        return false;
    // Bound values and the layer's whole key (with its configuration).
    if (auto err = RunInTransaction(*db, [&] {
            db->execute(QStringLiteral("UPDATE KV_LOG_LAYER SET PERCENT_ID = ? WHERE PRJ_ID = ? AND "
                                       "LOG_CONFIG_ID = ? AND TRACK_ID = ? AND ID = ?"),
                        {group, m_pLayer->m_PRJ_ID, m_pLayer->m_LOG_CONFIG_ID, m_pLayer->m_TRACK_ID,
                         m_pLayer->m_ID});
        })) {
        ui().messageBox(err->text(), QString(), mb::Ok | mb::IconError);
        return false;
    }
    // Changed only after the table accepted the new group, so that an error leaves the layer on
    // its old one.
    m_pLayer->m_PERCENT_ID = group;
    return true;
}

// The refresh is needed to fetch the new group's buffer. An open builder would keep the group and
// buffer it was given, but the menu offers this change only while the layer has none.
bool CPercentView::ChangeDataGroup(const QString& group) {
    if (!StoreDataGroup(group))
        return false;
    RefreshLayer();
    docx::RedrawAllViews(m_pDoc);
    return true;
}

// Without a stored row the present colours, pattern and gradient stay. Database errors are shown
// here and not passed on, which matters because the constructor reaches this method through
// RefreshLayer.
void CPercentView::LoadFillStyle() {
    CDynaDatabase* db = Database();
    if (!db || !m_pDoc)
        return;
    try {
        CPercentFillSet set(db);
        set.m_filter = QStringLiteral("LOG_ID = ") + sqlQuote(docx::ProjectId(m_pDoc)) + QStringLiteral(" AND ID = ") +
                       sqlQuote(m_pLayer->m_ID);
        set.Open();
        if (!set.IsEOF()) {
            m_crBack = kv::fills::ChannelColour(set.m_BG_COLOR_RED.GetValue(0), set.m_BG_COLOR_GREEN.GetValue(0),
                                                set.m_BG_COLOR_BLUE.GetValue(0));
            m_crFore = kv::fills::ChannelColour(set.m_FG_COLOR_RED.GetValue(0), set.m_FG_COLOR_GREEN.GetValue(0),
                                                set.m_FG_COLOR_BLUE.GetValue(0));
            m_strPattern = set.m_PATTERN;
            m_bGradient = set.m_GRADIENT == QLatin1String("y");
        }
        set.Close();
    } catch (const kv::DbError& e) {
        ui().messageBox(e.text(), QString(), mb::Ok | mb::IconError);
    }
}

bool CPercentView::ShowLayerHelp() {
    return m_pPane && m_pPane->ShowHelpTopic(QStringLiteral("Chapter Eight-Lithology Layers.htm#ai"));
}

void CPercentView::DrawHeading(DC& dc, int, int* line) { DrawPercentHeading(dc, line, false); }

void CPercentView::DrawPrintHeading(DC& dc, int, int* line) {
    if (dc.isPrinting() || m_bPrintPass)
        DrawPercentHeading(dc, line, true);
}

// Draws the layer's name and unit, and for a linear grid the scale values. The line counter is
// shared by the headings: this one takes its row from it and moves it on. A hidden scale returns
// before that and uses up no row.
void CPercentView::DrawPercentHeading(DC& dc, int* line, bool print) {
    m_scaleValues.clear();
    if (!line || m_pLayer->m_X_SCALE_DISPLAY.contains(QLatin1Char('N'), Qt::CaseInsensitive))
        return;
    const bool vertical = IsVertical();
    const char axis = vertical ? 'y' : 'x';
    // Rows of 0.35 inch: on screen stacked upwards from the header's bottom,
    // when printing counted from the layer's edge.
    const int row = InchesToPixels(&dc, axis, 0.35);
    // With a strip of 100 pixels and rows of 34, row 0 covers 66 to 100 on screen, row 1 covers 32
    // to 66, and row 3 would end at -2 and is not drawn, though it is still counted.
    const int k = (*line)++;
    int a = 0, b = 0;
    if (print) {
        a = (vertical ? m_rcLayer.bottom : m_rcLayer.right) + k * row;
        b = a + row;
        ClipToPrintHeading(dc);
    } else {
        b = HeadingStripLength(dc) - k * row;
        a = b - row;
        ClipToHeading(dc);
    }
    if (b <= 0)
        return;
    const int mode = docx::ColorMode(m_pDoc);
    // Mode 2 forces black text. Mode 0 does so only on a device with one plane and one bit per
    // pixel; otherwise the heading takes the layer's back colour.
    const bool mono = mode == 2 || (mode == 0 && dc.getDeviceCaps(DevCap::Planes) <= 1 &&
                                    dc.getDeviceCaps(DevCap::BitsPixel) <= 1);
    const ColorRef colour = mono ? kBlack : m_crBack;
    SetTextOrientation();
    const int esc = m_nTextEscapement > 0 ? (vertical ? 2700 : 900) : 0;
    Font font;
    CreateRtfLayerFont(dc, esc, esc, font, -1);
    const Font oldFont = dc.selectFont(font);
    const int oldMode = dc.setBkMode(kTransparent);
    const QString text = m_pLayer->m_ID + QStringLiteral(" (") + m_pLayer->m_X_GRID_SCALE_UNITS + QLatin1Char(')');
    const int across = vertical ? (m_rcLayer.left + m_rcLayer.right) / 2 : (m_rcLayer.top + m_rcLayer.bottom) / 2;
    const int along = (a + b) / 2;
    const int x = vertical ? across : along, y = vertical ? along : across;
    if (esc != 0)
        DrawTextBox(dc, text, x, y, 0x25, kTransparent, colour);
    else
        DrawScaledText(dc, text, x, y, 0x25, kTransparent, colour);
    dc.selectFont(oldFont);
    dc.setBkMode(oldMode);
    if (m_pLayer->m_X_GRID_TYPE.trimmed().compare(QLatin1String("Linear"), Qt::CaseInsensitive) == 0) {
        // The sign differs because the rows are counted from opposite ends; either way the values
        // lie on the side of the title where the counting starts.
        const int offset = InchesToPixels(&dc, axis, 0.07);
        DrawScaleValues(dc, print ? along - offset : along + offset, colour);
    }
}

// The first positive one of the minor, major and increment cycles sets the number of divisions, so
// a scale from 0 to 100 with 4 divisions is labelled 0, 25, 50, 75 and 100. A scale from 100 to 0
// works too, as the step is then negative. A cycle below 1 truncates to 0 and draws nothing.
void CPercentView::DrawScaleValues(DC& dc, int position, ColorRef colour) {
    const CLogLayerSet& l = *m_pLayer;
    if (l.m_X_GRID_LEFT_SCALE.IsNull() || l.m_X_GRID_RIGHT_SCALE.IsNull())
        return;
    int n = 0;
    for (const CNumberText* c : {&l.m_X_MINOR_CYCLE, &l.m_X_MAJOR_CYCLE, &l.m_X_INC_CYCLE})
        if (!c->IsNull() && c->GetValue(0) > 0) {
            n = int(c->GetValue(0));
            break;
        }
    if (n <= 0)
        return;
    const double L = l.m_X_GRID_LEFT_SCALE.GetValue(0), R = l.m_X_GRID_RIGHT_SCALE.GetValue(0);
    const bool vertical = IsVertical();
    Font font;
    CreateRtfLayerFont(dc, 0, 0, font, 9);
    const Font oldFont = dc.selectFont(font);
    const int oldMode = dc.setBkMode(kTransparent);
    const ColorRef oldColour = dc.setTextColor(colour);
    const int start = vertical ? m_rcLayer.left : m_rcLayer.top;
    const int first = start + ValueToPixel(L, L, R), last = start + ValueToPixel(R, L, R);
    for (int i = 0; i <= n; ++i) {
        const double v = L + i * (R - L) / n;
        CNumberText value(v, 5);
        value.TrimZeros();
        const QString text = value.GetText();
        m_scaleValues << text;
        const QSize ext = dc.getTextExtent(text);
        const int len = vertical ? ext.width() : ext.height();
        const int pixel = start + ValueToPixel(v, L, R);
        // The first inside the scale's start, the last inside its end, the others centred.
        int from = pixel - len / 2;
        // On pixels 0 to 200 with labels 20 wide, the first starts at 0, the middle one at 90 and
        // the last at 180, so the end labels are not cut off.
        if (i == 0)
            from = first <= last ? pixel : pixel - len;
        else if (i == n)
            from = first <= last ? pixel - len : pixel;
        if (vertical)
            dc.textOut(from, position - ext.height() / 2, text);
        else
            dc.textOut(position - ext.width() / 2, from, text);
    }
    dc.setTextColor(oldColour);
    dc.selectFont(oldFont);
    dc.setBkMode(oldMode);
}

double CPercentView::GetValueAt(int pos) {
    return PixelToScaleValue(pos);
}

// Empty while no percent builder is the document's tool; UpdateHoverInfo then gets no number and
// stops.
QString CPercentView::GetValueText(int pos) {
    if (!m_pDoc || m_pDoc->m_modelessKind != kPercentBuilderKind)
        return {};
    return QString::number(kv::fills::PercentSnap(GetValueAt(pos), m_ntSnap.GetValue(0.01)), 'f', 2);
}

// Works in two passes: the loop shapes the bars and gathers them in m_rgnBars, then the gradient
// or pattern is painted once over that region, so it runs on from bar to bar. The group is set on
// the buffer before the load, and rows of another group are skipped.
void CPercentView::DrawLayer(DC& dc, CPaneView*, int) {
    ResetBedState();
    if (!m_bVisible || !m_pDoc || !m_pPercentBuffer)
        return;
    if (docx::ProjectId(m_pDoc).startsWith(QLatin1String("SYSTEM")))
        return;
    m_nEdgeType = profile().readInt(QStringLiteral("General"), QStringLiteral("% Grade EDGE TYPE"), 0);
    m_rgnBars = Region();
    CPercentBuffer& buf = *m_pPercentBuffer;
    buf.m_strId = m_pLayer->m_PERCENT_ID;
    buf.LoadWindow(m_dMdTop, m_dMdBottom, false, false);
    if (buf.GetCount() == 0)
        return;
    if (buf.FindByDepth(m_dMdBottom, QStringLiteral("<"), 1) < 0)
        return;
    if (m_pLayer->m_X_GRID_LEFT_SCALE.IsNull() || m_pLayer->m_X_GRID_RIGHT_SCALE.IsNull())
        return;
    const double L = m_pLayer->m_X_GRID_LEFT_SCALE.GetValue(0), R = m_pLayer->m_X_GRID_RIGHT_SCALE.GetValue(0);
    ClipGuard guard(dc);
    ClipToLayer(dc);
    m_rcPrevBed = Rect();
    m_softBars.clear();
    for (int i = 0; i < buf.GetCount(); ++i)
        if (const CPercentData* row = buf.RowAt(i))
            if (row->m_strId.compare(m_pLayer->m_PERCENT_ID, Qt::CaseInsensitive) == 0)
                DrawPercentBar(dc, *row, L, R);
    // A pattern wins over the gradient. With neither, nothing is painted here, as DrawPercentBar
    // has already filled each bar.
    if (m_strPattern.isEmpty() && m_bGradient)
        kv::fills::PaintRegionGradient(dc, m_rgnBars, m_rcLayer, m_crBack);
    else if (!m_strPattern.isEmpty())
        kv::fills::PaintRegionHatch(dc, m_rgnBars, m_strPattern, m_crFore, m_crBack);
    // The edge strokes of soft bars go over whatever filled them.
    for (SoftBar& b : m_softBars)
        kv::lithology::DrawSoftBarEnds(*this, dc, b.bar, &m_rgnBars, b.zero, b.valueEnd, true);
}

// Cuts the interval to the layer, then sets the bar's extent from the pixels of 0 and of the
// value: on a linear scale of 0 to 100 over 200 pixels, 45 percent spans 90. A bar whose top depth
// cannot be displayed is skipped as a whole.
void CPercentView::DrawPercentBar(DC& dc, const CPercentData& row, double L, double R) {
    const double top = row.m_strTopDepth.GetValue(0), base = row.m_strBaseDepth.GetValue(0);
    if (!IsDepthDisplayable(top))
        return;
    const bool vertical = IsVertical();
    const int t = DepthToPixel(ToDisplayDepth(top, 0)), b = DepthToPixel(ToDisplayDepth(base, 0));
    Rect band = m_rcLayer;
    if (vertical) {
        band.top = t;
        band.bottom = b;
    } else {
        band.left = t;
        band.right = b;
    }
    band = band.normalized().intersected(m_rcLayer);
    if (band.isEmpty())
        return;
    const int start = vertical ? m_rcLayer.left : m_rcLayer.top;
    const int p0 = start + ValueToPixel(0.0, L, R);
    const int p1 = start + ValueToPixel(row.m_strPctVal.GetValue(0), L, R);
    Rect bar = band;
    if (vertical) {
        bar.left = std::min(p0, p1);
        bar.right = std::max(p0, p1);
        // One extra pixel at each end makes neighbours overlap: bands 50 to 80 and 80 to 100
        // become 49 to 81 and 79 to 101, with no gap between them.
        bar.top -= 1;
        bar.bottom += 1;
    } else {
        bar.top = std::min(p0, p1);
        bar.bottom = std::max(p0, p1);
    }
    // A value of 0 has no width and ends here, leaving the earlier bar as the one the next is
    // shaped against.
    if (bar.isEmpty())
        return;
    const int c = SoftCorner(dc.getDeviceCaps(DevCap::LogPixelsX), m_rcLayer.width());
    const bool soft = m_nEdgeType == 1 && c > 0;
    Region region;
    if (soft) {
        region = Region::roundRect(bar.left, bar.top, bar.right, bar.bottom, c, c);
        // Its zero end squared off on the layer's edge, its top shaped
        // against the value end of the bar above.
        kv::lithology::DrawSoftBarEnds(*this, dc, bar, &region, p0, p1, false);
        m_bScaleAscending = !(L > R);
        DrawContacts(dc, &region, bar, true, true);
        m_softBars.push_back({bar, p0, p1});
    } else {
        region = Region::rect(bar);
    }
    // On a vertical layer with a pattern or gradient the fill is left to DrawLayer; a horizontal
    // layer gets the solid colour underneath in every case.
    if (!vertical || (m_strPattern.isEmpty() && !m_bGradient))
        dc.fillRgn(region, solidBrush(m_crBack));
    m_rgnBars.combine(m_rgnBars, region, rgn::Or);
    // Stored last, because the soft ends above are shaped against the previous bar and need its
    // values until then. DrawLayer clears the rectangle before the first bar.
    m_rcPrevBed = bar;
    m_rgnPrevBed = region;
    m_nPrevHighEdge = vertical ? (R > L ? bar.right : bar.left) : (R > L ? bar.top : bar.bottom);
    m_nPrevLowEdge = vertical ? (R > L ? bar.left : bar.right) : (R > L ? bar.bottom : bar.top);
}
