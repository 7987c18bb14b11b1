/*
 * Draws a well's sampled core intervals as labelled boxes and, while its tool window is open,
 * turns mouse drags and menu commands into changes of them. The view keeps no interval of its own:
 * the tool holds the current one, and the view asks it for the row index after the buffer has been
 * read. The interval tracker's rectangle doubles as the selection mark, with an empty one meaning
 * that nothing is selected. Single edits go through the tool, while calculating and renumbering
 * write the whole set through the table buffer and then let the tool find its interval again.
 */
#include "layers/core/rido_stark_view.h"

#include "app/kelvane_doc.h"
#include "app/well_cache.h"
#include "common/device_units.h"
#include "data/core_analysis_buffer.h"
#include "data/generic_write_back.h"
#include "data/lith_interval_buffer.h"
#include "data/rido_stark_buffer.h"
#include "layers/core/core_common.h"
#include "layers/core/core_tool.h"
#include "layers/core/rido_stark_dlg.h"
#include "logview/doc_access.h"
#include "logview/pane_view.h"
#include "platform/db_error.h"
#include "platform/interaction.h"
#include "platform/profile.h"
#include "schema/core_plug_sets.h"
#include "schema/log_sets.h"

#include <algorithm>
#include <memory>

using namespace kv;
using namespace kv::logview;

namespace {
const QString kGeneral = QStringLiteral("General");
const QString kSnapKey = QStringLiteral("Rido Stark Snap");
// Shared by both whole-set writes, Calculate and Renumber, so they carry the same undo text.
const QString kTableUndo = QStringLiteral("Update Rido Stark [Table]");


// A band no higher than the tracker's minimum (a click without a drag, the
// mouse at most moved across) dragged nothing out.
bool Dragged(bool changed, const Rect& band) {
    // Normalizing first lets an upward drag count too: a band from 200 up to 190 has height 10 and
    // passes, one from 200 to 201 has height 1 and does not.
    return changed && band.normalized().height() > 1;
}

// Ignores case, so an ID stored as "lc" gets the same colours as "LC".
bool Is(const QString& a, const char* b) {
    return a.compare(QLatin1String(b), Qt::CaseInsensitive) == 0;
}

// The well's stored intervals as one set, read from the table itself: the old
// side of a whole-set change when the well cache holds no set for the well, so
// that undo still brings back what was there.
CRidoStarkTableData* StoredSet(CDynaDatabase* db, const QString& uwi) {
    // The caller owns the returned set. A well without rows gives an empty set, not null, and
    // Renumber relies on that to stop early. Both callers catch DbError around this call.
    auto* set = new CRidoStarkTableData();
    set->m_strUWI = uwi;
    set->m_cStatus = CBufferDataObject::kUpdated;
    CRidoStarkDataSet rs(db);
    rs.m_filter = CExtRecordset::SqlTextTerm("UWI", uwi);
    rs.m_sort = QStringLiteral("TOP_DEPTH");
    rs.Open(CDynaRecordset::snapshot);
    for (; !rs.IsEOF(); rs.MoveNext()) {
        auto* row = new CRidoStarkData();
        // The recordset moves on to the next record, so each row takes its own copy of the values.
        row->CopyFromRecordset(rs);
        set->m_Intervals.push_back(row);
    }
    rs.Close();
    return set;
}
} // namespace

CRidoStarkView::CRidoStarkView(CPaneView* pane, CKelvaneDoc* doc, CLogLayerSet& row)
    : CCoreAnalysisView(pane, doc, row, false) {
    // Qualified because virtual calls made during construction do not reach a derived class. The
    // base constructor cannot bind the Rido-Stark buffers for the same reason, so it is done here.
    CRidoStarkView::RefreshLayer();
}

void CRidoStarkView::RefreshLayer() {
    // The photo layer's bindings (group, cores) stay as construction made them.
    CLayerView::RefreshLayer();
    m_strUwi = core::LayerWellUwi(*m_pLayer, m_pDoc);
    m_pWellCache = m_pDoc ? m_pDoc->GetWellCache(m_strUwi) : nullptr;
    m_pRidoStarkTable = nullptr;
    m_pRidoStarkBuffer = m_pWellCache ? m_pWellCache->GetRidoStarkDataBuffer() : nullptr;
    // True in the end only when both the interval buffer and the table buffer exist. Drawing,
    // calculating and renumbering test just this flag before using those pointers, so it must be
    // set again whenever they are.
    m_bRidoData = m_pRidoStarkBuffer != nullptr;
    if (m_pRidoStarkBuffer) {
        m_pRidoStarkTable = m_pWellCache->GetRidoStarkTableBuffer();
        m_bRidoData = m_pRidoStarkTable != nullptr;
    }
    m_intervalTracker.m_pDoc = m_pDoc;
    m_intervalTracker.m_nStyle = CRectTrackerBase::solidLine | CRectTrackerBase::resizeInside;
    // DrawLayer paints its handles with this same size, which keeps the painted squares in step
    // with the tracker's.
    m_intervalTracker.m_nHandleSize = 8;
    m_intervalTracker.m_sizeMin = QPoint(1, 1);
    m_bandTracker.m_nStyle = CRectTrackerBase::solidLine | CRectTrackerBase::resizeInside;
    m_bandTracker.m_nHandleSize = 8;
    m_bandTracker.m_sizeMin = QPoint(1, 1);
}

// Looked up at each use rather than stored, since the user may close the tool at any time. The
// cast gives null for no tool or one of another class, so callers must test the result.
CRidoStarkDlg* CRidoStarkView::Tool() const {
    return dynamic_cast<CRidoStarkDlg*>(core::ToolOfKind(m_pDoc, kToolKind));
}

bool CRidoStarkView::ShowLayerHelp() {
    return m_pPane && m_pPane->ShowHelpTopic(QStringLiteral("Chapter Eight-Lithology Layers.htm#ac"));
}

bool CRidoStarkView::OnLayerSetCursor() {
    // Over the current interval's frame: its sizing or moving cursor.
    return Tool() && core::SetTrackerCursor(m_pPane, m_intervalTracker);
}

// ---- Drawing ----------------------------------------------------------------------

void CRidoStarkView::DrawLayer(DC& dc, CPaneView*, int) {
    ResetBedState();
    if (!m_bVisible || core::IsSystemLog(m_pDoc) || !m_bRidoData)
        return;
    // Reads the rows of the visible depth range anew. Row pointers and indexes from before this
    // call must not be used after it.
    m_pRidoStarkBuffer->LoadWindow(m_dMdTop, m_dMdBottom, true, true);
    ClipToLayer(dc);
    for (int i = 0; i < m_pRidoStarkBuffer->GetCount(); ++i)
        if (const CRidoStarkData* row = m_pRidoStarkBuffer->RowAt(i))
            DrawInterval(dc, *row);
    CRidoStarkDlg* tool = Tool();
    // The current interval is found by its key in the rows just read.
    const int current = tool ? tool->CurrentIndex() : -1;
    // The tracker's rectangle serves here as the selection mark: once emptied, no frame is drawn
    // even if the tool still has a current interval. Printouts leave the frame out.
    if (!dc.isPrinting() && tool && !m_intervalTracker.m_rect.isEmpty() && current >= 0) {
        if (const CRidoStarkData* row = m_pRidoStarkBuffer->RowAt(current)) {
            // Computed again from the stored depths at each paint, so the frame follows scrolling,
            // a change of scale and edits made elsewhere.
            const Rect at(m_rcLayer.left, DepthToPixel(ToDisplayDepth(row->m_strTopDepth.GetValue(0.0), 0)),
                          m_rcLayer.right, DepthToPixel(ToDisplayDepth(row->m_strBaseDepth.GetValue(0.0), 0)));
            // A drag in progress keeps its own rectangle (the pane draws it over this).
            if (!m_intervalTracker.IsTracking())
                m_intervalTracker.m_rect = at;
            const Rect r = at.normalized();
            dc.frameRect(r, solidBrush(kBlack));
            const int hs = m_intervalTracker.m_nHandleSize;
            // Handles lie inside the frame, given by their top left corners. For a frame from
            // (100, 50) to (200, 90) and size 8, mx is (100 + 200 - 8) / 2 = 146 and my is (50 +
            // 90 - 8) / 2 = 66, so they start at x 100, 146 or 192 and at y 50, 66 or 82.
            const int mx = (r.left + r.right - hs) / 2, my = (r.top + r.bottom - hs) / 2;
            for (const QPoint pt : {QPoint(r.left, r.top), QPoint(r.right - hs, r.top), QPoint(r.left, r.bottom - hs),
                                    QPoint(r.right - hs, r.bottom - hs), QPoint(mx, r.top), QPoint(mx, r.bottom - hs),
                                    QPoint(r.left, my), QPoint(r.right - hs, my)})
                dc.fillSolidRect(Rect(pt.x(), pt.y(), pt.x() + hs, pt.y() + hs), kBlack);
        }
    }
    // Lifts the clipping set by ClipToLayer so that it does not cut off what is drawn next on this
    // device context.
    dc.selectClipRgn(nullptr);
}

void CRidoStarkView::DrawInterval(DC& dc, const CRidoStarkData& row) {
    const Rect box(m_rcLayer.left, DepthToPixel(ToDisplayDepth(row.m_strTopDepth.GetValue(0.0), 0)), m_rcLayer.right,
                   DepthToPixel(ToDisplayDepth(row.m_strBaseDepth.GetValue(0.0), 0)));
    const QString& id = row.m_strDsId;
    // An interval without an ID gets neither fill nor frame. IDs other than the two tested below
    // keep the grey fill and black frame.
    if (!id.isEmpty()) {
        ColorRef fill = RGB(175, 175, 175), frame = kBlack;
        if (Is(id, "NA")) {
            fill = RGB(0, 120, 0);
            frame = RGB(0, 200, 0);
        } else if (Is(id, "LC")) {
            fill = RGB(120, 0, 255);
            frame = RGB(200, 0, 0);
        }
        dc.fillRect(box, solidBrush(fill));
        dc.frameRect(box, solidBrush(frame));
    }
    core::DrawGenCatLabel(*this, dc, id, box);
}

// ---- The tool --------------------------------------------------------------------

void CRidoStarkView::OpenTool(int x, int y) {
    // Open already (also when the window system hid it): brought before the user.
    if (CRidoStarkDlg* tool = Tool()) {
        core::PresentToolWindow(tool);
        return;
    }
    if (!m_pRidoStarkBuffer)
        return;
    if (m_pDoc && !m_pDoc->MakeWayForTool())
        return;
    // The tool looks up its interval among the buffer's rows, so they are loaded before it is
    // created.
    m_pRidoStarkBuffer->LoadWindow(m_dMdTop, m_dMdBottom, true, true);
    auto* tool = new CRidoStarkDlg(core::ToolOwner());
    // Document, buffer, well and click depth are all set before create(), so the dialog has them
    // when it starts up.
    tool->m_pDoc = m_pDoc;
    tool->m_pBuffer = m_pRidoStarkBuffer;
    tool->m_strUwi = m_strUwi;
    // The depth axis runs along y in a vertical log and along x otherwise, so the matching
    // coordinate of the click is taken.
    tool->m_dClickDepth = ConvertDepth(docx::PixelToDepth(m_pDoc, IsVertical() ? y : x, 0.001), 0);
    tool->create();
    if (m_pDoc)
        m_pDoc->SetModelessDialog(tool, kToolKind, this);
    core::PresentToolWindow(tool);
    m_ptLast = QPoint(x, y);
    // The click may have landed where there is no interval; then the tracker is left as it was.
    if (tool->HasCurrent())
        SelectRowRect(tool->CurrentIndex());
    docx::RedrawAllViews(m_pDoc);
}

void CRidoStarkView::OnLayerDoubleClick(int, int x, int y) {
    OpenTool(x, y);
}

void CRidoStarkView::SelectRowRect(int index) {
    // An index out of range, such as the -1 of CurrentIndex for no row, yields an empty rectangle
    // and so clears the selection.
    const CRidoStarkData* row =
        m_pRidoStarkBuffer && index >= 0 && index < m_pRidoStarkBuffer->GetCount() ? m_pRidoStarkBuffer->RowAt(index)
                                                                                  : nullptr;
    m_intervalTracker.m_rect = row ? Rect(m_rcLayer.left, DepthToPixel(ToDisplayDepth(row->m_strTopDepth.GetValue(0.0), 0)),
                                          m_rcLayer.right, DepthToPixel(ToDisplayDepth(row->m_strBaseDepth.GetValue(0.0), 0)))
                                   : Rect();
}

int CRidoStarkView::SnapPixel(int y) const {
    if (!m_pRidoStarkBuffer)
        return -1;
    // The catch distance is an eighth of an inch in screen pixels, so it feels the same at any
    // depth scale.
    const int b = InchesToPixels(nullptr, 'y', 0.125);
    // Strict overlap: two stretches that merely touch do not meet, and neither does one without
    // height.
    auto meets = [](int t1, int b1, int t2, int b2) { return std::max(t1, t2) < std::min(b1, b2); };
    for (int i = 0; i < m_pRidoStarkBuffer->GetCount(); ++i) {
        const CRidoStarkData* row = m_pRidoStarkBuffer->RowAt(i);
        if (!row)
            continue;
        const int top = DepthToPixel(ToDisplayDepth(row->m_strTopDepth.GetValue(0.0), 0));
        const int base = DepthToPixel(ToDisplayDepth(row->m_strBaseDepth.GetValue(0.0), 0));
        // Looks first at the strip above y, then at the one below. With b = 12 and y = 200, an
        // interval drawn from 150 to 195 overlaps 188 to 200 and gives its base, 195; one from 205
        // to 260 overlaps 200 to 212 and gives its top, 205. The first row in buffer order that
        // meets either strip decides.
        if (meets(top, base, y - b, y))
            return base;
        if (meets(top, base, y, y + b))
            return top;
    }
    // Callers take only positive results, so -1 leaves their pixel unchanged.
    return -1;
}

bool CRidoStarkView::OnLayerLButtonDown(int flags, int x, int y) {
    CRidoStarkDlg* tool = Tool();
    if (!tool)
        return false;
    // The press works with the tool's fields: the user sees them.
    if (!core::ToolWindowShown(tool))
        core::PresentToolWindow(tool);
    // Handled before any selection, so a band delete does not first change the tool's current
    // interval.
    if (flags & kShiftKey) {
        DeleteIntervalsInBand(x, y);
        return true;
    }
    // A drag is already running; its rectangle and callback must not be replaced halfway. The
    // press still counts as handled.
    if (!m_pPane || m_pPane->ActiveTracker())
        return true;
    m_ptLast = QPoint(x, y);
    bool asked = false;
    // Picking uses a fine step of 0.001 so that the depth stays close to the pixel pressed. Depths
    // that are to be stored use the document's accuracy step instead.
    const CRidoStarkDlg::Pick pick =
        tool->SelectAtDepth(ConvertDepth(docx::PixelToDepth(m_pDoc, y, 0.001), 0), &asked);
    if (pick == CRidoStarkDlg::Pick::Kept) {
        Repaint(); // the user keeps the interval and its typing
        return true;
    }
    // The tracker stays inside the layer, below the log header.
    Rect bound = m_rcLayer;
    bound.top = std::max(bound.top, HeaderHeight());
    m_intervalTracker.m_rectBound = bound;
    if (pick == CRidoStarkDlg::Pick::Interval) {
        // The press selects the interval under it, whatever was selected
        // before: a drag from there moves or sizes that interval, never makes
        // one. A press that went to a question only selects.
        SelectRowRect(tool->CurrentIndex());
        // After a question the button press is long over, so no drag may start from it; -1 stands
        // for no hit.
        const int hit = asked ? -1 : m_intervalTracker.HitTest(QPoint(x, y));
        if (hit >= 0 && hit <= 8) {
            // Set before Track starts, as the callback is what saves the drag. It replaces the one
            // left by an earlier press, which may have been the callback that creates intervals.
            m_intervalTracker.onFinished = [this](bool changed) {
                if (changed)
                    ApplyDraggedSelection();
                Repaint();
            };
            m_intervalTracker.Track(m_pPane, x, y, false);
        } else {
            Repaint();
        }
        return true;
    }
    if (asked) {
        m_intervalTracker.m_rect = Rect();
        Repaint();
        return true;
    }
    // Where there is no interval a drag makes a new one.
    m_intervalTracker.m_rect = Rect();
    // Read once and captured by the callback, so both ends of one drag follow the same setting.
    const bool snap = profile().readInt(kGeneral, kSnapKey, 0) != 0;
    int start = y;
    if (snap) {
        const int s = SnapPixel(y);
        if (s >= 1)
            start = s;
    }
    m_intervalTracker.onFinished = [this, snap](bool changed) {
        // A plain click on empty core ends here: the tiny band is cleared and no interval is
        // written.
        if (!Dragged(changed, m_intervalTracker.m_rect)) {
            m_intervalTracker.m_rect = Rect();
            Repaint();
            return;
        }
        if (snap) {
            const int s = SnapPixel(m_intervalTracker.m_rect.bottom);
            if (s > 0)
                m_intervalTracker.m_rect.bottom = s;
        }
        NewIntervalFromTracker();
    };
    // Only the vertical extent comes from the mouse; the band takes its width from the layer.
    m_intervalTracker.m_rectFixed = m_rcLayer; // the band starts across the layer
    m_intervalTracker.TrackRubberBand(m_pPane, m_rcLayer.left, start, false);
    return true;
}

void CRidoStarkView::NewIntervalFromTracker() {
    CRidoStarkDlg* tool = Tool();
    if (!tool)
        return;
    // Normalized so that a band dragged upwards still gives the smaller pixel row as top.
    const Rect r = m_intervalTracker.m_rect.normalized();
    const double step = docx::AccuracyStep(m_pDoc);
    const double top = ConvertDepth(docx::PixelToDepth(m_pDoc, r.top, step), 0);
    const double base = ConvertDepth(docx::PixelToDepth(m_pDoc, r.bottom, step), 0);
    // The old interval is let go before New, so the depths set below belong to a fresh interval
    // and not to the one last shown.
    tool->ForgetCurrent();
    tool->New();
    // Set after New, which fills the fields itself and would overwrite them. ShowFields then
    // brings them into the controls before Add.
    tool->m_dBase = base;
    tool->m_dTop = top;
    tool->ShowFields();
    // When the interval was not added, the band must not stay behind looking like a selection.
    if (!tool->Add())
        m_intervalTracker.m_rect = Rect();
    Repaint();
}

void CRidoStarkView::ApplyDraggedSelection() {
    CRidoStarkDlg* tool = Tool();
    if (!tool || m_intervalTracker.m_rect.isEmpty() || !tool->HasCurrent())
        return;
    const double step = docx::AccuracyStep(m_pDoc);
    const double top = ConvertDepth(docx::PixelToDepth(m_pDoc, m_intervalTracker.m_rect.top, step), 0);
    const double base = ConvertDepth(docx::PixelToDepth(m_pDoc, m_intervalTracker.m_rect.bottom, step), 0);
    // Each end goes through the tool's own check, which does not take a depth inside another
    // interval. A single Save afterwards writes both ends as one undoable change.
    tool->SetDepthFromLayer(top, true);
    tool->SetDepthFromLayer(base, false);
    tool->Save();
}

void CRidoStarkView::DeleteIntervalsInBand(int x, int y) {
    if (!m_pPane || m_pPane->ActiveTracker())
        return;
    // Starts without height, so a press released on the spot is dismissed by Dragged.
    m_bandTracker.m_rect = Rect(x, y, x, y);
    m_bandTracker.onFinished = [this](bool changed) {
        CRidoStarkDlg* tool = Tool();
        const Rect r = m_bandTracker.m_rect;
        if (!Dragged(changed, r) || !tool) {
            docx::RedrawAllViews(m_pDoc);
            return;
        }
        const double step = docx::AccuracyStep(m_pDoc);
        const double top = docx::PixelToDepth(m_pDoc, r.top, step);
        const double base = docx::PixelToDepth(m_pDoc, r.bottom, step);
        const QString question = QStringLiteral("Do you wish to delete all Rido Stark Intervals between ") +
                                 QString::number(top, 'f', 2) + QStringLiteral(" and ") +
                                 QString::number(base, 'f', 2) + QLatin1Char('?');
        // The intervals are found one by one as the tool's current one:
        // typing held is offered before it goes.
        if (ui().messageBox(question, QStringLiteral("Delete Rido Stark Intervals"), mb::YesNo) !=
                IdYes ||
            !tool->MayDropTyping()) {
            docx::RedrawAllViews(m_pDoc);
            return;
        }
        const Rect n = r.normalized();
        // Walks the band one pixel row at a time and deletes whatever interval holds that depth.
        // An interval the band only partly covers goes as a whole: drawn from 100 to 160, it is
        // found at row 150 by a band from 150 to 200. Each deletion is an undo step of its own.
        for (int row = n.top; row <= n.bottom; ++row)
            if (tool->FindIntervalAtDepth(ConvertDepth(docx::PixelToDepth(m_pDoc, row, 0.001), 0)))
                tool->DeleteCurrent(false); // asked above, once for the band
        m_intervalTracker.m_rect = Rect();
        docx::RedrawAllViews(m_pDoc);
    };
    m_bandTracker.TrackRubberBand(m_pPane, x, y, true);
}

// ---- Menu and commands ----------------------------------------------------------

bool CRidoStarkView::ShowContextMenu(int flags, int x, int y) {
    // The interval under the cursor becomes current before the menu opens, so Delete acts on what
    // the user pointed at.
    if (CRidoStarkDlg* tool = Tool())
        if (tool->SelectAtDepth(ConvertDepth(docx::PixelToDepth(m_pDoc, y, 0.001), 0)) ==
            CRidoStarkDlg::Pick::Kept)
            return true; // the user keeps the interval and its typing: no menu
    return CLayerView::ShowContextMenu(flags, x, y);
}

void CRidoStarkView::AddContextMenuItems(std::vector<LayerMenuItem>& menu) {
    // The commands work on the tool's interval or the whole set and are offered only while the
    // tool is open.
    if (!Tool())
        return;
    menu.push_back({IdCalculate, QStringLiteral("Calculate Rido Stark Intervals"), false, {}});
    menu.push_back({IdRenumber, QStringLiteral("Renumber Intervals"), false, {}});
    menu.push_back({});
    menu.push_back({IdDelete, QStringLiteral("Delete"), false, {}});
}

bool CRidoStarkView::OnCommand(int id, long long extra) {
    switch (id) {
    // Ends here, while the other commands go on to CLayerView after their own work.
    case 201: return true;
    case IdCalculate: CalculateIntervals(); break;
    case IdRenumber: RenumberIntervals(); break;
    case IdDelete:
        if (CRidoStarkDlg* tool = Tool()) {
            // Called with its default argument, so the user is asked first, unlike in the band
            // delete.
            tool->DeleteCurrent();
            m_intervalTracker.m_rect = Rect();
        }
        break;
    case IdToggleSnap:
        // Offered by no menu: the same setting as the tool's check box.
        profile().writeInt(kGeneral, kSnapKey, profile().readInt(kGeneral, kSnapKey, 0) == 0 ? 1 : 0);
        break;
    default: break;
    }
    return CLayerView::OnCommand(id, extra);
}

// ---- Calculation and renumbering --------------------------------------------------

void CRidoStarkView::FindToolRowAgain() {
    // The whole set was written anew: the tool finds its interval in the rows
    // read now (its ID may have changed), so that its Save updates that row.
    m_intervalTracker.m_rect = Rect();
    CRidoStarkDlg* tool = Tool();
    if (!tool || !m_pRidoStarkBuffer)
        return;
    // Must come before FindCurrentAgain, which would otherwise search rows from before the write.
    m_pRidoStarkBuffer->LoadWindow(m_dMdTop, m_dMdBottom, true, true);
    tool->FindCurrentAgain();
    if (tool->HasCurrent())
        SelectRowRect(tool->CurrentIndex());
}

bool CRidoStarkView::GatherSources(core::RidoStarkSources* src, QString* missing) {
    CDynaDatabase* db = docx::Database(m_pDoc);
    src->faciesId = core::FaciesLayerId(db, docx::ProjectId(m_pDoc));
    src->metric = docx::IsMetric(m_pDoc);
    // Each missing source fills the reason the caller shows. Without a well cache the reason stays
    // empty, and the calculation then ends without a message.
    if (src->faciesId.isEmpty()) {
        *missing = QStringLiteral("an interpreted facies layer in the log");
        return false;
    }
    if (m_pGroupBuffer)
        m_pGroupBuffer->LoadWindow(m_dMdTop, m_dMdBottom, true, false);
    src->group = Group();
    if (!src->group) {
        *missing = QStringLiteral("a core photo group for the layer");
        return false;
    }
    if (!m_pWellCache)
        return false;
    // Facies fills are loaded with the lithology log "Facies".
    QString lithLog = m_pLayer->m_LITH_LOG_ID.isEmpty() ? QStringLiteral("Facies") : m_pLayer->m_LITH_LOG_ID;
    // The source lists receive the buffers' own row pointers, not copies. They are good only until
    // those buffers are loaded again, so the calculation has to follow directly.
    if (CLithIntervalBuffer* lith = m_pWellCache->GetLithIntervalBuffer(lithLog)) {
        lith->LoadWindow(m_dMdTop, m_dMdBottom, true, true);
        for (int i = 0; i < lith->GetCount(); ++i)
            src->lith.push_back(lith->RowAt(i));
    }
    if (CFillTypeBuffer* types = m_pWellCache->GetFillTypeBuffer(src->faciesId))
        for (int i = 0; i < types->GetCount(); ++i)
            src->fillTypes.push_back(types->RowAt(i));
    return true;
}

bool CRidoStarkView::CalculateIntervals() {
    if (!m_bRidoData)
        return false;
    // Every interval is replaced: typing held for one is offered first.
    if (CRidoStarkDlg* tool = Tool(); tool && !tool->MayDropTyping())
        return false;
    core::RidoStarkSources src;
    QString missing;
    // An empty reason means there is nothing to tell the user, so the message box is skipped.
    if (!GatherSources(&src, &missing)) {
        if (!missing.isEmpty())
            ui().messageBox(QStringLiteral("Rido Stark intervals cannot be calculated without ") + missing + QLatin1Char('.'),
                            QStringLiteral("Calculate Rido Stark Intervals"), mb::Ok | mb::IconInformation);
        return false;
    }
    // Uses the row pointers gathered above and returns entries that carry their own ID, depths and
    // description for the new rows.
    const std::vector<core::RidoStarkEntry> entries = core::CalculateRidoStark(src);
    std::unique_ptr<CRidoStarkTableData> old;
    auto fresh = std::make_unique<CRidoStarkTableData>();
    fresh->m_cStatus = CBufferDataObject::kUpdated;
    fresh->m_strUWI = m_strUwi;
    for (const core::RidoStarkEntry& e : entries) {
        auto* row = new CRidoStarkData();
        row->m_strUWI = m_strUwi;
        row->m_strDsId = e.id;
        row->m_strTopDepth.SetValue(e.top);
        row->m_strBaseDepth.SetValue(e.base);
        row->m_strDscrip = e.description;
        fresh->m_Intervals.push_back(row);
    }
    QString error;
    try {
        // Read from the database just before the write, so that undo returns to the set stored at
        // that moment and not only to the rows in the visible range.
        old.reset(StoredSet(docx::Database(m_pDoc), m_strUwi));
    } catch (const DbError& e) {
        core::ShowCommitError(e.text());
        return false;
    }
    // On failure both sets are still owned here and are freed on return.
    if (!m_pRidoStarkTable->CommitChange(old.get(), fresh.get(), &error, kTableUndo)) {
        core::ShowCommitError(error);
        return false;
    }
    // Only after a successful commit, since the buffer then owns the set and a second owner would
    // free it twice. The old set stays with this method and is freed at its end.
    fresh.release(); // the buffer keeps it
    docx::RefreshData(m_pDoc, CRidoStarkDataBuffer::kUndoKind);
    // Comes after the refresh, so the tool looks for its interval among the rows as they are now
    // stored.
    FindToolRowAgain();
    return true;
}

bool CRidoStarkView::RenumberIntervals() {
    if (!m_bRidoData)
        return false;
    if (CRidoStarkDlg* tool = Tool(); tool && !tool->MayDropTyping())
        return false;
    std::unique_ptr<CRidoStarkTableData> old;
    try {
        old.reset(StoredSet(docx::Database(m_pDoc), m_strUwi));
    } catch (const DbError& e) {
        core::ShowCommitError(e.text());
        return false;
    }
    // Nothing to number: leaves without a message and without an empty undo step.
    if (old->m_Intervals.empty())
        return false;
    // Numbering changes the rows in place, so it works on a copy; the old set must keep its former
    // IDs for undo.
    auto copy = std::make_unique<CRidoStarkTableData>();
    copy->CopyFrom(*old);
    copy->m_cStatus = CBufferDataObject::kUpdated;
    copy->m_strUWI = m_strUwi;
    for (CRidoStarkData* r : copy->m_Intervals)
        r->m_strUWI = m_strUwi;
    // The set was read in order of top depth, so the rows are handed over from the shallowest
    // down.
    core::RenumberRidoStark(copy->m_Intervals);
    QString error;
    if (!m_pRidoStarkTable->CommitChange(old.get(), copy.get(), &error, kTableUndo)) {
        core::ShowCommitError(error);
        return false;
    }
    // As in CalculateIntervals, the buffer owns the set once the commit has succeeded.
    copy.release();
    docx::RefreshData(m_pDoc, CRidoStarkDataBuffer::kUndoKind);
    FindToolRowAgain();
    return true;
}
