#include "layers/fills/percent_view.h"

#include "app/app_dialogs.h"
#include "app/kelvane_doc.h"
#include "app/well_cache.h"
#include "common/db_transaction.h"
#include "common/dialog_registry.h"
#include "common/dyna_database.h"
#include "common/table_serials.h"
#include "data/percent_buffer.h"
#include "layers/fills/fill_group_dlgs.h"
#include "layers/fills/fill_paint.h"
#include "layers/fills/percent_builder.h"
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

CPercentView::~CPercentView() = default;

void CPercentView::OnLayerDoubleClick(int, int, int) {
    if (!CanEdit(false) || !m_pPercentBuffer)
        return;
    if (m_pBuilder && !m_pBuilder->m_bClosed) {
        m_pBuilder->show();
        m_pBuilder->raise();
        return;
    }
    // A window of the main window, so that it stays above the log.
    auto b = std::make_unique<CPercentBuilderDlg>(m_pPane ? m_pPane->window() : nullptr);
    b->m_pDoc = m_pDoc;
    b->m_pView = this;
    b->m_strLayerId = m_pLayer->m_ID;
    b->m_strDataGroup = m_pLayer->m_PERCENT_ID;
    b->m_pPercentBuffer = m_pPercentBuffer;
    b->m_bSoftEdges = m_nEdgeType == 1;
    b->m_ntSnap = m_ntSnap;
    b->LoadFillStyle();
    m_pBuilder = std::move(b);
    m_pBuilder->show();
}

CPercentBuilderDlg* CPercentView::Builder() const {
    return m_pBuilder && !m_pBuilder->m_bClosed ? m_pBuilder.get() : nullptr;
}

void CPercentView::OnLayerDragSelect(int flags, int, int) {
    constexpr int kShift = 0x4, kControl = 0x8;
    if (!Builder() || (flags & (kShift | kControl)))
        return;
    const double top = docx::PressDepth(m_pDoc), base = docx::DragDepth(m_pDoc);
    m_pBuilder->SetThickness(std::fabs(base - top));
    const QPoint press = m_pDoc->m_pressPoint;
    const double value = PixelToScaleValue((IsVertical() ? press.x() - m_rcLayer.left : press.y() - m_rcLayer.top));
    m_pBuilder->AddPercentInterval(top, base, value);
}

void CPercentView::AddContextMenuItems(std::vector<LayerMenuItem>& menu) {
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
        if (Builder())
            m_pBuilder->DeletePercent(id == 211, docx::CursorDepth(m_pDoc));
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
        m_nEdgeType = id == 260 ? 1 : 0;
        profile().writeString(QStringLiteral("General"), QStringLiteral("% Grade EDGE TYPE"), QString::number(m_nEdgeType));
        docx::RedrawAllViews(m_pDoc);
        return true;
    default:
        return CLayerView::OnCommand(id, extra);
    }
}

int CPercentView::SoftCorner(int dpiX, int layerWidth) {
    return std::min(40 * (dpiX / 96), int(std::trunc((layerWidth / 5) * 1.25)));
}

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
    if (m_pLayer->m_PERCENT_ID.isEmpty() && Database())
        StoreDataGroup(m_pLayer->m_ID);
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
    m_pLayer->m_PERCENT_ID = group;
    return true;
}

bool CPercentView::ChangeDataGroup(const QString& group) {
    if (!StoreDataGroup(group))
        return false;
    RefreshLayer();
    docx::RedrawAllViews(m_pDoc);
    return true;
}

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

void CPercentView::DrawHeading(DC& dc, int, int* line) {
    if (m_pLayer->m_X_SCALE_DISPLAY.contains(QLatin1Char('N'), Qt::CaseInsensitive))
        return;
    DrawTextCell(dc, 0, line, nullptr);
}

void CPercentView::DrawPrintHeading(DC& dc, int, int* line) {
    if (m_pLayer->m_X_SCALE_DISPLAY.contains(QLatin1Char('N'), Qt::CaseInsensitive))
        return;
    if (dc.isPrinting() || m_bPrintPass)
        DrawHeadingCell(dc, 0, line, nullptr);
}

double CPercentView::GetValueAt(int pos) {
    return PixelToScaleValue(pos);
}

QString CPercentView::GetValueText(int pos) {
    if (!m_pDoc || m_pDoc->m_modelessKind != 29)
        return {};
    return QString::number(kv::fills::PercentSnap(GetValueAt(pos), m_ntSnap.GetValue(0.01)), 'f', 2);
}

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
    for (int i = 0; i < buf.GetCount(); ++i)
        if (const CPercentData* row = buf.RowAt(i))
            if (row->m_strId.compare(m_pLayer->m_PERCENT_ID, Qt::CaseInsensitive) == 0)
                DrawPercentBar(dc, *row, L, R);
    if (m_strPattern.isEmpty() && m_bGradient)
        kv::fills::PaintRegionGradient(dc, m_rgnBars, m_rcLayer, m_crBack);
    else if (!m_strPattern.isEmpty())
        kv::fills::PaintRegionHatch(dc, m_rgnBars, m_strPattern, m_crFore, m_crBack);
}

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
        bar.top -= 1;
        bar.bottom += 1;
    } else {
        bar.top = std::min(p0, p1);
        bar.bottom = std::max(p0, p1);
    }
    if (bar.isEmpty())
        return;
    const int c = SoftCorner(dc.getDeviceCaps(DevCap::LogPixelsX), m_rcLayer.width());
    Region region = m_nEdgeType == 1 && c > 0 ? Region::roundRect(bar.left, bar.top, bar.right, bar.bottom, c, c)
                                              : Region::rect(bar);
    if (!vertical || (m_strPattern.isEmpty() && !m_bGradient))
        dc.fillRgn(region, solidBrush(m_crBack));
    m_rgnBars.combine(m_rgnBars, region, rgn::Or);
    m_rcPrevBed = bar;
    m_rgnPrevBed = region;
    m_nPrevHighEdge = vertical ? (R > L ? bar.right : bar.left) : (R > L ? bar.top : bar.bottom);
}
