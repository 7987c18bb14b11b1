// The sidewall core layer: a triangle pointing at the borehole wall for every
// core, filled when it was recovered, optionally labelled "run, core".
#include "layers/core_records/core_record_views.h"

#include "app/app_dialogs.h"
#include "app/kelvane_doc.h"
#include "app/well_cache.h"
#include "common/dialog_registry.h"
#include "common/dyna_database.h"
#include "common/well_read_door.h"
#include "data/welldata_buffers.h"
#include "layers/welldata/welldata_common.h"
#include "logview/deferred_report.h"
#include "logview/doc_access.h"
#include "logview/layer_fonts.h"
#include "logview/pane_view.h"
#include "platform/interaction.h"
#include "platform/sql_text.h"
#include "schema/log_sets.h"

#include <cmath>

using namespace kv;
using namespace kv::logview;

namespace {
// Draws a triangle with its tip on the layer's edge for each core in the window whose run is
// switched on. The cores come from the well cache's buffer, the display flags of the runs from a
// separate query, kept in m_runFlags under two-decimal run numbers so that 1 and 1.00 match.
// DrawLayer loads the rows, then compares the buffer with the state noted at the last flag read
// and calls ReadRunFlags if they differ. A double click leads to the run editor if the well has no
// runs, otherwise to the cores dialog.
QString runKey(double run) {
    return CNumberText(run, 2).GetText();
}
} // namespace

CSideWallCoreView::CSideWallCoreView(CPaneView* pane, CKelvaneDoc* doc, CLogLayerSet& row)
    : CLayerView(pane, doc, row) {
    RefreshLayer();
}

void CSideWallCoreView::RefreshLayer() {
    CLayerView::RefreshLayer();
    m_strUwi = welldata::LayerWellUwi(*m_pLayer, m_pDoc);
    m_strLithLogId = m_pDoc && m_pDoc->IsFaciesLog() ? QStringLiteral("Facies") : m_pLayer->m_LITH_LOG_ID;
    CWellCache* cache = m_pDoc ? m_pDoc->GetWellCache(m_strUwi) : nullptr;
    m_pBuffer = cache ? cache->GetSidewallCoreBuffer() : nullptr;
    m_bHasData = m_pBuffer != nullptr;
    // A refresh follows a save of the runs dialog: read the flags again.
    m_flagCount = -2;
}

void CSideWallCoreView::ReadRunFlags() {
    // Emptied before anything can fail, so a missing or closed database leaves every run hidden
    // instead of showing old flags.
    m_runFlags.clear();
    if (m_pBuffer) {
        // The buffer's state is noted before the query, so a failing query is not repeated on
        // every paint, but only after the next load or refresh.
        m_flagRows = m_pBuffer->m_pRows;
        m_flagTop = m_pBuffer->m_dLoadedTop;
        m_flagBase = m_pBuffer->m_dLoadedBase;
        m_flagCount = m_pBuffer->GetCount();
        m_flagSerial = m_pBuffer->m_nLoadSerial;
    }
    CDynaDatabase* db = Database();
    if (!db || !db->isOpen())
        return;
    ++m_nFlagReads;
    try {
        const auto rows = kv::SelectWellTexts(
            db, m_strUwi, QStringLiteral("SELECT RUN_NO, DISPLAY FROM KV_SIDEWALL_CORE_RUN WHERE UWI = ?"), {m_strUwi});
        for (const QStringList& r : rows) {
            const QString display = r.value(1);
            // An empty DISPLAY counts as shown, as do "y" and "Y"; any other text hides the run. A
            // run number that cannot be parsed is filed under 0.
            m_runFlags.insert(runKey(parseNumber(r.value(0)).value_or(0.0)),
                              display.isEmpty() || display.compare(QLatin1String("y"), Qt::CaseInsensitive) == 0);
        }
    } catch (const DbError& e) {
        // Reported once the paint is over; every run then counts as hidden.
        ReportAfterPaint(e.text(), QString(), mb::Ok | mb::IconError);
    }
}

// A core without a run number is hidden, and so is one whose run has no row in the run table. That
// differs from a run whose row has an empty DISPLAY, which is shown.
bool CSideWallCoreView::IsRunDisplayed(const CNumberText& runNo) const {
    if (runNo.IsNull())
        return false;
    return m_runFlags.value(runKey(runNo.GetValue(0.0)), false);
}

QString CSideWallCoreView::CoreLabel(const CSideWallCoreData& row) {
    return row.m_strRunNo.GetText() + QStringLiteral(", ") + row.m_strCoreNo.GetText();
}

void CSideWallCoreView::DrawSidewallCore(DC& dc, const CSideWallCoreData& row) {
    const double md = row.m_strMeasuredDepth.GetValue(0.0);
    if (!IsDepthDisplayable(md))
        return;
    if (!IsRunDisplayed(row.m_strRunNo))
        return;
    // Only "n" or "N" hides a single core; an empty value shows it. The run was tested first, so
    // this flag cannot bring back a core of a hidden run.
    if (row.m_strDisplay.compare(QLatin1String("n"), Qt::CaseInsensitive) == 0)
        return;
    // Both conditions must hold: a core not marked lost with 1.5 recovered is filled, while one
    // marked "Y" with 1.5, or one with no recovered value, is only outlined.
    const bool recovered = row.m_strLost.compare(QLatin1String("y"), Qt::CaseInsensitive) != 0 &&
                           row.m_strRecovered.GetValue(0.0) > 0;
    // Scales the symbol with the device: at 96 dots per inch the triangle is 15 long with a half
    // width of 7, at 600 it is 90 long with a half width of 45. The lower limit of 1 keeps it from
    // vanishing at low resolutions.
    const int s = std::max(1, dc.getDeviceCaps(DevCap::LogPixelsY) / 96);
    const int L = 15 * s;
    const int h = L / 2;
    const bool vertical = IsVertical();
    const int d = DepthToPixel(ToDisplayDepth(md, vertical ? 1 : 0));
    const Rect lr = m_rcLayer;
    // The first point is the tip, at the core's depth on the left edge of a vertical log or the
    // top edge of a horizontal one; the other two lie L further into the layer.
    QPoint pts[3];
    if (vertical) {
        const int x0 = lr.left;
        pts[0] = QPoint(x0, d);
        pts[1] = QPoint(x0 + L, d + h);
        pts[2] = QPoint(x0 + L, d - h);
    } else {
        const int y0 = lr.top;
        pts[0] = QPoint(d, y0);
        pts[1] = QPoint(d + h, y0 + L);
        pts[2] = QPoint(d - h, y0 + L);
    }
    // The filled form sets its own pen and brush and puts the old ones back. The outline relies on
    // the black pen that DrawLayer selected before its loop.
    if (recovered) {
        const Brush oldBrush = dc.selectBrush(solidBrush(kBlack));
        const Pen oldPen = dc.selectPen(makePen(ps::Solid, 1, kBlack));
        dc.polygon(pts, 3);
        dc.selectPen(oldPen);
        dc.selectBrush(oldBrush);
    } else {
        dc.moveTo(pts[0].x(), pts[0].y());
        dc.lineTo(pts[1].x(), pts[1].y());
        dc.lineTo(pts[2].x(), pts[2].y());
        dc.lineTo(pts[0].x(), pts[0].y());
    }
    // This flag decides only about the label, which is drawn when it is set; the triangle has been
    // drawn by now in either case.
    if (!m_pDoc || !m_pDoc->m_hideSidewallCores)
        return;
    const QString label = CoreLabel(row);
    m_drawnLabels << label;
    const RichCharFormat cf = GetLayerFont(QStringLiteral("RTF Sidewall Font"));
    const Font font = FontFromFormat(&dc, cf, -1, 0, 0);
    const Font oldFont = dc.selectFont(font);
    const ColorRef oldColour = dc.setTextColor(cf.textColor);
    // The label starts 18 * s from the edge, 3 * s beyond the end of the triangle.
    if (vertical)
        dc.textOut(lr.left + 18 * s, d, label);
    else
        dc.textOut(d, lr.top + 18 * s, label);
    dc.setTextColor(oldColour);
    dc.selectFont(oldFont);
}

void CSideWallCoreView::DrawLayer(DC& dc, CPaneView*, int) {
    ResetBedState();
    m_drawnLabels.clear();
    // Every pass draws: a repaint for another layer's change erases the band too.
    if (!m_bVisible || welldata::IsSystemLog(m_pDoc) || !m_bHasData || !m_pBuffer)
        return;
    // Has to come before the comparison below: a load can change the rows, their count or the
    // serial, and the flags are then read again in the same paint, before any core is tested
    // against them.
    m_pBuffer->LoadWindow(m_dMdTop, m_dMdBottom, false,
                          docx::TakePendingReload(m_pDoc, m_strUwi, m_strLithLogId, 1, true));
    // The run flags belong to the rows loaded: read again only after a load.
    if (m_flagRows != m_pBuffer->m_pRows || m_flagTop != m_pBuffer->m_dLoadedTop ||
        m_flagBase != m_pBuffer->m_dLoadedBase || m_flagCount != m_pBuffer->GetCount() ||
        m_flagSerial != m_pBuffer->m_nLoadSerial)
        ReadRunFlags();
    int first = 0, last = -1;
    if (!welldata::IntervalRowRange(*m_pBuffer, m_dMdTop, m_dMdBottom, &first, &last))
        return;
    ClipToLayer(dc);
    const Pen oldPen = dc.selectPen(makePen(ps::Solid, 1, kBlack));
    for (int i = first; i <= last; ++i) {
        const CSideWallCoreData* row = m_pBuffer->RowAt(i);
        if (!row)
            break;
        DrawSidewallCore(dc, *row);
    }
    dc.selectPen(oldPen);
    dc.selectClipRgn(nullptr);
}

void CSideWallCoreView::DrawHeading(DC& dc, int flag, int* line) {
    DrawTextCell(dc, flag, line, nullptr);
}

// Outside printing this draws nothing and leaves *line as it was.
void CSideWallCoreView::DrawPrintHeading(DC& dc, int flag, int* line) {
    if (dc.isPrinting() || m_bPrintPass)
        DrawHeadingCell(dc, flag, line, nullptr);
}

bool CSideWallCoreView::ShowLayerHelp() {
    return m_pPane && m_pPane->ShowHelpTopic(QStringLiteral("Chapter Four-Report Menu.htm#iiii"));
}

void CSideWallCoreView::OnLayerDoubleClick(int, int x, int y) {
    if (!m_pDoc || !CanEdit(false))
        return;
    CDynaDatabase* db = Database();
    QString firstRun;
    bool anyRun = false;
    try {
        // With no database the list is empty, which is treated like a well without runs.
        const auto rows = db ? kv::SelectWellTexts(db, m_strUwi, QStringLiteral("SELECT RUN_NO FROM KV_SIDEWALL_CORE_RUN WHERE UWI = ? "
                                                              "ORDER BY RUN_NO"),
                                               {m_strUwi})
                             : std::vector<QStringList>{};
        anyRun = !rows.empty();
        if (anyRun)
            firstRun = CNumberText(parseNumber(rows.front().value(0)).value_or(0.0), 0).GetText();
    } catch (const DbError& e) {
        ui().messageBox(e.text(), QString(), mb::Ok);
        anyRun = true; // the cores dialog takes the run of its first core
    }
    // A run has to exist first, because IsRunDisplayed hides cores whose run is not in the table.
    if (!anyRun) {
        m_pDoc->EditSidewallCoreRun(m_strUwi, CNumberText());
        return;
    }
    // Depth runs along y or x depending on the orientation. The dialog receives it rounded to a
    // whole number, so 1234.6 arrives as 1235.
    const double depth = docx::PixelToDepth(m_pDoc, IsVertical() ? y : x, docx::AccuracyStep(m_pDoc));
    DialogArgs a;
    a.parent = m_pPane;
    a.db = db;
    a.uwi = m_strUwi;
    a.key = firstRun;
    a.context = m_pDoc;
    a.in = CNumberText(std::round(depth), 0);
    OpenRegisteredDialog(dialogs::kSidewallCores, a);
    // Done whatever the dialog returned, as its result is not looked at here.
    docx::RefreshData(m_pDoc, -1);
    docx::RedrawAllViews(m_pDoc);
}
