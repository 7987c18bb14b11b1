/*
 * Draws the fills of one group along the depth axis of a log layer and lets the user edit them
 * with the mouse through a modeless fill entry window. RefreshLayer binds the layer to the well
 * cache's buffers, and DrawLayer paints only after that has set m_bHasData. OpenFillDialog hands
 * the same buffers to the entry window, and the mouse handlers pass it depths to select, add,
 * resize or delete. The press and drag depths are kept in the document, so the press, move and
 * release handlers work on shared state. The bed-restricted class takes its rows from the
 * lithology beds instead and reuses the painting and editing.
 */
#include "layers/fills/generic_category_view.h"

#include "app/app_dialogs.h"
#include "app/kelvane_doc.h"
#include "app/well_cache.h"
#include "common/db_transaction.h"
#include "common/device_units.h"
#include "common/message_box.h"
#include "common/dialog_registry.h"
#include "common/drawing_helpers.h"
#include "common/dyna_database.h"
#include "common/window_helpers.h"
#include "data/generic_write_back.h"
#include "data/lith_interval_buffer.h"
#include "layers/fills/fill_paint.h"
#include "layers/fills/generic_data_dlg.h"
#include "layers/fills/undo_batch.h"
#include "layers/lithology/facies_view.h"
#include "logview/bed_frame.h"
#include "logview/doc_access.h"
#include "logview/pane_view.h"
#include "platform/db_error.h"
#include "platform/interaction.h"
#include "schema/log_sets.h"

#include <algorithm>
#include <optional>
#include <cmath>

using namespace kv;
using namespace kv::logview;
using namespace kv::fills;

namespace {
// Bits of the flags argument of the mouse handlers; several can be set together, so test them with
// & and not with ==.
constexpr int kLeft = 0x1, kShift = 0x4, kControl = 0x8;

void showDbError(const kv::DbError& e) {
    TaskModalMessageBox(nullptr, e.text(), QStringLiteral("Database Error"), mb::Ok | mb::IconError);
}
bool isSystemProject(const CKelvaneDoc* doc) {
    // Only the first six characters count, in either case, so "System01" matches as well. Both
    // DrawLayer methods paint nothing for such a project.
    return docx::ProjectId(doc).left(6).compare(QLatin1String("SYSTEM"), Qt::CaseInsensitive) == 0;
}
// The generic row of a bed-restricted fill as the beds hold it.
CGenericData genericFrom(const LithSubRow& s) {
    // Returned by value, so the row lives only as long as the caller keeps it. A pointer to it
    // must not outlive the caller's own variable.
    CGenericData g;
    kv::fills::RowFromBedFill(s, g);
    return g;
}
} // namespace

CGenericCategoryView::CGenericCategoryView(CPaneView* pane, CKelvaneDoc* doc, CLogLayerSet& row)
    : CLayerView(pane, doc, row) {
    m_bMenuEnabled = true;
    // The multiple deletion's band: dotted, sized from inside.
    m_tracker.m_nStyle = CRectTrackerBase::dottedLine | CRectTrackerBase::resizeInside;
    m_tracker.m_sizeMin = QPoint(5, 5);
    m_tracker.m_nHandleSize = 6;
    // Named with its class because a constructor cannot reach an override in a derived class. For
    // type 49 this call stops after setting m_bBedRestricted, and the derived constructor then
    // does the real binding with its own RefreshLayer.
    CGenericCategoryView::RefreshLayer();
}

CGenericCategoryView::~CGenericCategoryView() {
    // The fill entry points at this layer: it goes with it.
    CloseFillDialog();
}

// True only if the chooser ended with IdOk and left a non-empty QString in args.out. The group is
// then set in the layer record in memory; storing it in the database is left to EnsureGroupRow.
bool CGenericCategoryView::AskGroup() {
    DialogArgs args;
    args.db = Database();
    args.uwi = m_strUwi;
    args.key = m_pLayer->m_ID;
    args.context = m_pDoc;
    args.in = m_pLayer.get(); // the layer's record (the chooser may set or clear its group)
    if (OpenRegisteredDialog(dialogs::kAddGroupId, args) != IdOk)
        return false;
    // The pointer form of any_cast gives null when out is empty or holds another type, where the
    // reference form would throw.
    const QString* chosen = std::any_cast<QString>(&args.out);
    if (!chosen || chosen->isEmpty())
        return false;
    m_pLayer->m_LITHO_FACIES_ID = *chosen;
    return true;
}

void CGenericCategoryView::StoreLayerGroup() {
    // Bound values and the full layer key: a typed group never becomes SQL, and
    // layers of other configurations keep their own group.
    Database()->execute(QStringLiteral("UPDATE KV_LOG_LAYER SET LITHO_FACIES_ID = ? WHERE PRJ_ID = ? AND "
                                       "LOG_CONFIG_ID = ? AND TRACK_ID = ? AND ID = ?"),
                        {m_pLayer->m_LITHO_FACIES_ID, m_pLayer->m_PRJ_ID, m_pLayer->m_LOG_CONFIG_ID,
                         m_pLayer->m_TRACK_ID, m_pLayer->m_ID});
}

// Inserts the group for this well if it is missing and points the layer at it. A group that exists
// but was just chosen still gets the layer update; one that exists and was not just chosen needs
// no write. A database error is thrown on to the caller, so call this inside a try block as both
// RefreshLayer methods do.
void CGenericCategoryView::EnsureGroupRow(const QString& dataGroup, bool chosenNow) {
    const bool exists = !Database()
                             ->selectTexts(QStringLiteral("SELECT ID FROM KV_GENERIC_CATEGORY_GROUP WHERE UWI = ? AND ID = ?"),
                                           {m_strUwi, dataGroup})
                             .empty();
    if (exists && !chosenNow)
        return;
    // Both statements share one transaction, so the layer is not left naming a group whose insert
    // failed.
    if (auto err = RunInTransaction(*Database(), [&] {
            if (!exists)
                Database()->execute(QStringLiteral("INSERT INTO KV_GENERIC_CATEGORY_GROUP (UWI, ID) VALUES (?, ?)"),
                                    {m_strUwi, dataGroup});
            StoreLayerGroup();
        }))
        throw *err;
}

void CGenericCategoryView::RefreshLayer() {
    const QString type = m_pLayer->m_OBJ_TYPE.GetText().trimmed();
    if (type == QLatin1String("57"))
        return;
    CLayerView::RefreshLayer();
    if (type == QLatin1String("49")) {
        m_bBedRestricted = true;
        return;
    }
    // Cleared before anything can fail: each early return below, and a database error, then leaves
    // a layer that draws nothing.
    m_bHasData = false;
    m_bDataBound = false;
    m_bMenuEnabled = true;
    if (!m_pDoc || !Database())
        return;
    m_strUwi = docx::PrimaryUwi(m_pDoc);
    m_pWellCache = m_pDoc->GetWellCache(m_strUwi);
    m_strLithLogId = m_pDoc->IsFaciesLog() ? QStringLiteral("Facies") : m_pLayer->m_LITH_LOG_ID;
    m_pLithBuffer = m_pWellCache ? m_pWellCache->GetLithIntervalBuffer(m_strLithLogId) : nullptr;
    // A reference into the layer record: assigning to it below changes the layer itself, not a
    // local copy.
    QString& group = m_pLayer->m_LITHO_FACIES_ID;
    m_bSystemGroup = group.contains(QLatin1String("SYSTEM_")) || type == QLatin1String("26") ||
                     type == QLatin1String("38");
    bool chosenNow = false;
    if (group.isEmpty()) {
        // A reserved layer reads its reserved group without writing it into
        // the team's layout; only a group the user chooses is stored.
        if (type == QLatin1String("26"))
            group = QStringLiteral("SYSTEM_RESERVED");
        else if (type == QLatin1String("38"))
            group = QStringLiteral("SYSTEM_RESERVED2");
        else if (type == QLatin1String("82"))
            group = QStringLiteral("SYSTEM_PERFORATION");
        else if (AskGroup())
            chosenNow = true;
        else
            return;
        // Checked again because the first test ran while the group was still empty. A type 82
        // layer without a group, for example, becomes a system layer only here, once
        // SYSTEM_PERFORATION has been filled in.
        m_bSystemGroup = m_bSystemGroup || group.contains(QLatin1String("SYSTEM_"));
    }
    // A user layer naming a system group shows that group.
    const QString dataGroup = DataGroup();
    try {
        if (chosenNow)
            EnsureGroupRow(dataGroup, true);
        // The layer's own group, which can differ from dataGroup on a reserved layer. CanUseTool
        // compares the entry window's group with this value.
        m_strGroupId = group;
        m_pGenericBuffer = m_pWellCache ? m_pWellCache->GetGenericBuffer(dataGroup, 0) : nullptr;
        m_bHasData = m_pGenericBuffer != nullptr;
        if (m_bHasData) {
            m_pFillTypeBuffer = m_pWellCache->GetFillTypeBuffer(dataGroup);
            m_bHasData = m_pFillTypeBuffer != nullptr;
            // The cache's fill types serve a system layer: marked with its ID.
            if (m_bHasData && m_bSystemGroup) {
                m_pFillTypeBuffer->m_bOwnerFlag = true;
                m_pFillTypeBuffer->m_strOwnerText = m_pLayer->m_ID;
            }
        }
        if (m_pGenericBuffer) {
            // These pointers lead into the buffer's rows. RepairStoredFills only writes to the
            // database, so they hold through its loop, and the buffers are reloaded only after it
            // has returned.
            std::vector<const CGenericData*> rows;
            for (int i = 0; i < m_pGenericBuffer->GetCount(); ++i)
                rows.push_back(m_pGenericBuffer->RowAt(i));
            if (RepairStoredFills(rows))
                ReloadGroupBuffers();
        }
    } catch (const kv::DbError& e) {
        showDbError(e);
        m_bHasData = false;
    }
    m_bDataBound = m_bHasData;
}

// Puts stored rows in order: a row of zero length is deleted, and on a layer that is not
// bed-restricted a row whose fill id has no "[]" gets a copy under the id with kFreeStandingTail.
// Returns true if the database was changed, which tells the caller that its buffers are out of
// date. Database errors pass through to the caller.
bool CGenericCategoryView::RepairStoredFills(const std::vector<const CGenericData*>& rows) {
    CDynaDatabase* db = Database();
    if (!db)
        return false;
    bool changed = false;
    static const QString where =
        QStringLiteral(" WHERE UWI = ? AND TOP_DEPTH = ? AND BASE_DEPTH = ? AND FILL_ID = ?");
    // The order must match the four placeholders in where: well, top, base, fill.
    auto key = [](const CGenericData& r, const QString& fill) {
        return QVariantList{r.m_strUWI, r.m_strTopDepth.GetValue(0), r.m_strBaseDepth.GetValue(0), fill};
    };
    auto exists = [&](const CGenericData& r, const QString& fill) {
        return !db->selectTexts(QStringLiteral("SELECT UWI FROM KV_GENERIC_CATEGORY") + where, key(r, fill)).empty();
    };
    for (const CGenericData* r : rows) {
        if (!r)
            break;
        // The buffer may hold a row that is no longer stored, so its existence is checked before
        // the delete. That way changed is set only for a real deletion and causes no needless
        // reload.
        if (r->m_strTopDepth.GetValue(0) == r->m_strBaseDepth.GetValue(0)) {
            if (exists(*r, r->m_strFillId)) {
                db->execute(QStringLiteral("DELETE FROM KV_GENERIC_CATEGORY") + where, key(*r, r->m_strFillId));
                changed = true;
            }
            continue;
        }
        // Bed-restricted rows take part only in the removal of zero-length fills above.
        if (m_bBedRestricted || r->m_strFillId.contains(QLatin1String("[]")))
            continue;
        if (!exists(*r, r->m_strFillId))
            continue;
        const QString tailed = r->m_strFillId + QLatin1String(kFreeStandingTail);
        if (exists(*r, tailed))
            break;
        // The new id comes first because its placeholder stands in the SELECT list, ahead of the
        // four in the WHERE clause.
        QVariantList params{tailed};
        params += key(*r, r->m_strFillId);
        // The copy takes every listed column from the old row except FILL_ID. A column added to
        // the table has to be added to both lists, in the same place, or the copy will lack its
        // value.
        db->execute(QStringLiteral("INSERT INTO KV_GENERIC_CATEGORY (UWI, GROUP_ID, FILL_ID, TOP_DEPTH, BASE_DEPTH, "
                                   "TEXT_VERT_ALIGNMENT, TEXT_HORZ_ALIGNMENT, TEXT_ORIENTATION, DISPLAY_FILL, "
                                   "DISPLAY_TEXT, DISPLAY_LONGFORM, DISPLAY_TEXT_OPAQUE, SYSTEM_INFO, NUM_DATA1, "
                                   "TEXT_DATA1) SELECT UWI, GROUP_ID, ?, TOP_DEPTH, BASE_DEPTH, "
                                   "TEXT_VERT_ALIGNMENT, TEXT_HORZ_ALIGNMENT, TEXT_ORIENTATION, DISPLAY_FILL, "
                                   "DISPLAY_TEXT, DISPLAY_LONGFORM, DISPLAY_TEXT_OPAQUE, SYSTEM_INFO, NUM_DATA1, "
                                   "TEXT_DATA1 FROM KV_GENERIC_CATEGORY") +
                        where,
                    params);
        changed = true;
    }
    return changed;
}

// For types 26, 38 and 82 the reserved group wins even when the layer record names another one.
// The row buffer, the fill types and the group filter in DrawLayer all use this result, so they
// stay on the same group. Keep the three names in step with the defaults in RefreshLayer.
QString CGenericCategoryView::DataGroup() const {
    const QString type = m_pLayer->m_OBJ_TYPE.GetText().trimmed();
    if (type == QLatin1String("26"))
        return QStringLiteral("SYSTEM_RESERVED");
    if (type == QLatin1String("38"))
        return QStringLiteral("SYSTEM_RESERVED2");
    if (type == QLatin1String("82"))
        return QStringLiteral("SYSTEM_PERFORATION");
    return m_pLayer->m_LITHO_FACIES_ID;
}

// Fetches both buffers and forces them to be read again after the database has changed. Without a
// row buffer the fill types are not looked up either, so m_bHasData becomes true only when both
// are present.
void CGenericCategoryView::ReloadGroupBuffers() {
    if (!m_pWellCache)
        return;
    const QString group = DataGroup();
    m_pGenericBuffer = m_pWellCache->GetGenericBuffer(group, 0);
    if (m_pGenericBuffer)
        kv::fills::ForceReload(*m_pGenericBuffer);
    m_pFillTypeBuffer = m_pGenericBuffer ? m_pWellCache->GetFillTypeBuffer(group) : nullptr;
    if (m_pFillTypeBuffer)
        kv::fills::ForceReload(*m_pFillTypeBuffer);
    m_bHasData = m_pGenericBuffer && m_pFillTypeBuffer;
    m_bDataBound = m_bHasData;
}

// Asks the database rather than the cached buffer. False also stands for a layer without a group,
// an unknown well or a failed query, whose error has then been shown already.
bool CGenericCategoryView::HasFillTypes() {
    const QString group = m_pLayer->m_LITHO_FACIES_ID;
    if (group.isEmpty() || m_strUwi.isEmpty() || !Database())
        return false;
    try {
        return !Database()
                    ->selectTexts(QStringLiteral("SELECT GROUP_ID FROM KV_FACIES_FILL_TYPES WHERE GROUP_ID = ?"),
                                  {group})
                    .empty();
    } catch (const kv::DbError& e) {
        showDbError(e);
        return false;
    }
}

bool CGenericCategoryView::IsEditing() const {
    return IsEditToolActive();
}

// True only while this layer's own entry window is open. The mouse handlers test it before they
// dereference m_pFillDlg, so it also serves as their null check.
bool CGenericCategoryView::IsEditToolActive() const {
    return m_pFillDlg && m_pFillDlg->m_strLayerId == m_pLayer->m_ID;
}

namespace kv::fills {
// Limits a drag to the one bed that holds its start and returns false, with both values untouched,
// when no bed qualifies. The direction comes from the order of start and end, and equal values
// count as downward. Each bed must have top <= base, as std::clamp requires.
bool ClampToBed(const std::vector<BedSpan>& beds, double* start, double* end, const BedSpan* reference) {
    const bool down = *end >= *start;
    // The probe lies 0.01 inside the drag, so a start on a shared boundary picks the bed the drag
    // enters. With beds 100-110 and 110-120, a drag from 110 to 125 probes 110.01 and becomes
    // 110-120, while one from 110 to 105 probes 109.99 and stays in the upper bed. With a
    // reference the start itself is tested.
    const double probe = reference ? *start : down ? *start + 0.01 : *start - 0.01;
    for (const BedSpan& b : beds) {
        // One end of the interval is open, and which one depends on the direction, so a depth on a
        // shared boundary belongs to one bed only.
        const bool holds = down ? (b.top <= probe && probe < b.base) : (b.top < probe && probe <= b.base);
        if (!holds)
            continue;
        // The bed must cover the whole reference. With reference 100-110 and a start at 115, the
        // bed 110-120 holds the start but is passed over, so an edge cannot move into a
        // neighbouring bed.
        if (reference && !(b.top <= reference->top && b.base >= reference->base))
            continue;
        *start = std::clamp(*start, b.top, b.base);
        *end = std::clamp(*end, b.top, b.base);
        return true;
    }
    return false;
}
} // namespace kv::fills

// Flags of 0 and bit 25 are accepted in both states, but while editing only if the entry window
// works on this layer's group. The value 2 counts only when not editing. The bed-restricted
// DrawLayer passes its draw mode here, so a refusal also skips the drawing.
bool CGenericCategoryView::CanUseTool(int flags) const {
    const bool bit25 = flags & (1 << 25);
    if (IsEditing())
        return (flags == 0 || bit25) && m_pFillDlg->m_strGroupId == m_strGroupId;
    return flags == 0 || bit25 || (flags & 2);
}

// Pixels divided by the screen's dots per inch: position 192 at 96 dots per inch gives 2.0.
// Returns 0 while not editing.
double CGenericCategoryView::GetValueAt(int pos) {
    if (!IsEditing())
        return 0.0;
    return double(pos) / double(IsVertical() ? screenDpiX() : screenDpiY());
}

bool CGenericCategoryView::ShowLayerHelp() {
    return m_pPane && m_pPane->ShowHelpTopic(QStringLiteral("Chapter Eight-Lithology Layers.htm#iiii"));
}

void CGenericCategoryView::DrawHeading(DC& dc, int, int* line) {
    DrawTextCell(dc, 0, line, nullptr);
}

void CGenericCategoryView::DrawPrintHeading(DC& dc, int, int* line) {
    if (dc.isPrinting() || m_bPrintPass)
        DrawHeadingCell(dc, 0, line, nullptr);
}

// Two sides come from the depths and the other two from the layer's rectangle. The result is
// neither normalized nor clipped; DrawFill does both.
Rect CGenericCategoryView::FillRect(double top, double base) const {
    const int t = DepthToPixel(ToDisplayDepth(top, 0)), b = DepthToPixel(ToDisplayDepth(base, 0));
    Rect r = m_rcLayer;
    if (IsVertical()) {
        r.top = t;
        r.bottom = b;
    } else {
        r.left = t;
        r.right = b;
    }
    return r;
}

bool CGenericCategoryView::DepthShown(double md) const {
    return IsDepthDisplayable(md);
}

void CGenericCategoryView::DrawLayer(DC& dc, CPaneView*, int) {
    ResetBedState();
    if (!m_bVisible || !m_pDoc || isSystemProject(m_pDoc) || !m_bHasData)
        return;
    // The fill types of the group whose rows the layer shows (a system layer's
    // reserved group), never whichever group the well cache made first.
    m_pFillTypeBuffer = m_pWellCache ? m_pWellCache->GetFillTypeBuffer(DataGroup()) : nullptr;
    if (!m_pFillTypeBuffer || !m_pGenericBuffer) {
        m_bHasData = false;
        return;
    }
    CGenericBuffer& buf = *m_pGenericBuffer;
    // The rows are loaded before the searches below, because the indexes found refer to the buffer
    // as it stands after loading.
    buf.LoadWindow(m_dMdTop, m_dMdBottom, false, m_bForceReload);
    m_nFirstRow = buf.FindByDepth(m_dMdTop, QStringLiteral(">="), 1);
    m_nLastRow = buf.FindByDepth(m_dMdBottom, QStringLiteral("<="), 1);
    // A negative index means that no row matched. If only the first search fails, drawing starts
    // at the last match; otherwise it starts one row early, so that a fill reaching into the
    // window from above is not missed.
    if ((m_nFirstRow < 0 && m_nLastRow < 0) || (m_nFirstRow > 0 && m_nLastRow < 0))
        return;
    if (m_nFirstRow < 0)
        m_nFirstRow = m_nLastRow;
    else
        m_nFirstRow = std::max(0, m_nFirstRow - 1);
    ClipToLayer(dc);
    const Rect data = GetDataRect();
    const QString group = DataGroup();
    for (int i = m_nFirstRow; i <= m_nLastRow && i < buf.GetCount(); ++i) {
        CGenericData* row = buf.RowAt(i);
        // The buffer can hold rows of other groups; only those of the data group are painted,
        // compared without regard to case.
        if (!row || row->m_strGroupId.compare(group, Qt::CaseInsensitive) != 0)
            continue;
        const double top = row->m_strTopDepth.GetValue(0), base = row->m_strBaseDepth.GetValue(0);
        if (!DepthShown(top) && !DepthShown(base))
            continue;
        Rect r = FillRect(top, base);
        DrawFill(dc, row, &data, &r);
    }
}

// Paints one row. The fill type is looked up by the row's id, the background is drawn by the first
// case that applies, and the text goes on top. Both DrawLayer methods end up here, one with rows
// of the generic buffer and one with rows built from bed fills.
void CGenericCategoryView::DrawFill(DC& dc, CGenericData* row, const Rect* dataRect, Rect* fillRect) {
    m_pCurrentRow = row;
    // The box is the visible part of the fill, so hatch, gradient and text are all placed within
    // it. A fill from pixel 50 to 300 in a data area that ends at 200 is treated as 50 to 200, and
    // centred text sits around 125 rather than 175.
    const Rect dev = dc.lpToDp(*fillRect).normalized().intersected(*dataRect);
    if (dev.isEmpty())
        return;
    ClipGuard guard(dc);
    const Region clip = Region::rect(dev);
    dc.selectClipRgn(&clip);
    const Rect box = dc.dpToLp(dev).normalized();
    // The const is cast away because the spare text of the shared fill type is set further down
    // for each row.
    CFillTypeData* type = const_cast<CFillTypeData*>(
        FindFillType(m_pFillTypeBuffer, m_pLayer->m_LITHO_FACIES_ID, FillIdProper(row->m_strFillId)));
    // An id without a fill type is still painted, with the id, so the user can see that an
    // interval is occupied.
    if (!type) {
        PaintMissingFill(dc, box, row->m_strFillId);
        return;
    }
    ColorRef bg = ChannelColour(type->m_strBgColorRed.GetValue(0), type->m_strBgColorGreen.GetValue(0),
                                type->m_strBgColorBlue.GetValue(0));
    ColorRef fg = ChannelColour(type->m_strFgColorRed.GetValue(0), type->m_strFgColorGreen.GetValue(0),
                                type->m_strFgColorBlue.GetValue(0));
    // The whole name is compared, so SYSTEM_RESERVED2 does not count here and keeps the colours of
    // its fill type. The other two take their colours from the layer record.
    const bool reserved = row->m_strGroupId.compare(QLatin1String("SYSTEM_RESERVED"), Qt::CaseInsensitive) == 0 ||
                          row->m_strGroupId.compare(QLatin1String("SYSTEM_PERFORATION"), Qt::CaseInsensitive) == 0;
    if (reserved) {
        bg = docx::ColorOf(int(m_pLayer->m_BG_COLOR.GetValue(0)));
        fg = docx::ColorOf(int(m_pLayer->m_FG_COLOR.GetValue(0)));
    }
    // The order decides what wins. A fill with its display off gets only a grey frame, whatever
    // else is set. A pattern comes before the reserved style and the gradient, so a gradient shows
    // only on a type without a pattern, and a reserved fill without one is solid foreground with a
    // black frame.
    if (row->m_strDisplayFill != QLatin1String("y")) {
        dc.frameRgn(Region::rect(box), solidBrush(RGB(192, 192, 192)), 1, 1);
    } else if (!type->m_strPattern.isEmpty()) {
        dc.fillRect(box, solidBrush(bg));
        PaintHatch(dc, box, type->m_strPattern, fg, bg);
    } else if (reserved) {
        dc.fillRect(box, solidBrush(fg));
        dc.frameRgn(Region::rect(box), solidBrush(kBlack), 1, 1);
    } else if (type->m_strGradient == QLatin1String("y")) {
        PaintGradient(dc, box, bg);
    } else {
        dc.fillRect(box, solidBrush(bg));
    }
    if (row->m_strDisplayText == QLatin1String("y") && !type->m_strLongName.isEmpty()) {
        // This test uses contains, so SYSTEM_RESERVED2 is included. The row's own text goes into
        // the fill type, which other rows share, and therefore has to be set again for each row
        // just before DrawAlignedText builds its text from it.
        if (m_pLayer->m_LITHO_FACIES_ID.contains(QLatin1String("SYSTEM_RESERVED")))
            type->m_strSpareText = m_pDoc && m_pDoc->IsFaciesLog() ? row->m_strTextData1 : row->m_strSystemInfo;
        DrawAlignedText(dc, type, &box, row);
    }
}

void CGenericCategoryView::DrawAlignedText(DC& dc, CFillTypeData* fill, const Rect* rect, CGenericData* row) {
    // Any value other than "h", an empty one included, means rotated text.
    const bool rotated = row->m_strTextOrientation != QLatin1String("h");
    const bool vertical = IsVertical();
    // Font angles are given in tenths of a degree, so 2700 is 270 degrees and 900 is 90 degrees.
    const int esc = rotated ? (vertical ? 2700 : 900) : 0;
    Font font;
    const ColorRef colour = CreateRtfFont(dc, QStringLiteral("RTF GenCat Font"), esc, vertical ? 0 : esc, font, 0);
    // The font has to be selected before wrapping and measuring, since both depend on the font in
    // the device context.
    const Font oldFont = dc.selectFont(font);
    const ColorRef oldColour = dc.setTextColor(colour);
    const int oldMode = dc.setBkMode(kOpaque);
    // Rotated text runs along the height of the box, so the height is then the limit for wrapping.
    const QString text = WrapTextToFit(dc, BuildFillText(*fill, *row), rotated ? rect->height() : rect->width());
    int w = 0, h = 0;
    for (const QString& line : text.split(QLatin1Char('\n'))) {
        const QSize e = dc.getTextExtent(line);
        w = std::max(w, e.width());
        h += e.height();
    }
    const QPoint at = AlignedTextAnchor(*rect, w, h, rotated, vertical, row->m_strTextHorzAlignment,
                                        row->m_strTextVertAlignment);
    const int mode = row->m_strDisplayTextOpaque == QLatin1String("y") ? kOpaque : kTransparent;
    if (rotated)
        DrawTextBox(dc, text, at.x(), at.y(), 16, mode, colour);
    else
        DrawScaledText(dc, text, at.x(), at.y(), 16, mode, colour);
    // The old font goes back before the local one is destroyed at the end of the method; a font
    // must not be released while it is still selected.
    dc.setBkMode(oldMode);
    dc.setTextColor(oldColour);
    dc.selectFont(oldFont);
}

void CGenericCategoryView::OnLayerDoubleClick(int, int x, int y) {
    if (!CanEdit(false))
        return;
    const double depth = m_pDoc->m_cursorDepth.GetValue(0);
    const double at = docx::PixelToDepth(m_pDoc, IsVertical() ? y : x, 0.01);
    // With the entry window already open, a double click acts in it and does not open a second
    // one.
    if (IsEditToolActive()) {
        PresentToolWindow(m_pFillDlg);
        // In edit mode: load the fill there, or with interval entry fill the bed.
        if (m_pFillDlg->m_bIntervalEntry) {
            docx::SetPressDepth(m_pDoc, depth);
            docx::SetDragDepth(m_pDoc, depth);
            EditIntervalAt(depth);
        } else {
            m_pFillDlg->SelectFillAt(at);
        }
        return;
    }
    if (!m_bHasData && !m_pLayer->m_LITHO_FACIES_ID.isEmpty())
        return; // bound to a group that failed to load
    OpenFillDialog(m_strUwi, m_pLayer->m_LITHO_FACIES_ID, m_pDoc->m_cursorDepth);
    docx::SetDragDepth(m_pDoc, docx::PressDepth(m_pDoc));
    // Asked again because OpenFillDialog can return without an entry window: the user may cancel
    // the group, the fill type builder may open instead, or the document may refuse the tool.
    if (IsEditToolActive())
        m_pFillDlg->SelectFillAt(at);
}

int CGenericCategoryView::MultiDelete(const Rect& band) {
    if (!m_pFillDlg || band.isEmpty())
        return 0;
    // Declining still redraws the views, which clears the band from the screen.
    if (ui().messageBox(QStringLiteral("Delete these Generic Fills?"), QStringLiteral("Confirm Multiple Delete"),
                        mb::YesNo | mb::TaskModal) != IdYes) {
        docx::RedrawAllViews(m_pDoc);
        return 0;
    }
    // Every fill the band touches goes, each deletion its own undo step.
    int deleted = 0;
    // The band is probed every second pixel along the depth axis, its far end excluded: 100 to 106
    // tries 100, 102 and 104. Only probes that deleted a fill are counted.
    const bool vertical = IsVertical();
    for (int along = vertical ? band.top : band.left; along < (vertical ? band.bottom : band.right); along += 2)
        if (m_pFillDlg->DeleteFillAt(docx::PixelToDepth(m_pDoc, along, 0.01)))
            ++deleted;
    docx::RedrawAllViews(m_pDoc);
    return deleted;
}

bool CGenericCategoryView::EditIntervalAt(double depth) {
    if (!m_pFillDlg || !m_pLithBuffer || m_pLithBuffer->GetCount() == 0)
        return false;
    // The search may return a bed that ends above the depth. With beds 100-110 and 120-130, a
    // depth of 115 finds the first but lies below its base, so nothing is added in the gap.
    const int i = m_pLithBuffer->FindByDepth(depth, QStringLiteral("<="), 1);
    const CLithIntervalData* bed = i >= 0 ? m_pLithBuffer->GetAt(i) : nullptr;
    if (!bed || depth < bed->m_dTopDepth || depth > bed->m_dBaseDepth)
        return false;
    // A point already in a fill adds nothing (the bed-restricted layer loads it).
    if (m_bBedRestricted ? m_pFillDlg->SelectFillAt(depth) : m_pFillDlg->FindFillIndexAt(depth) >= 0)
        return false;
    m_bDraggingEdge = false;
    return m_pFillDlg->AddInterval(bed->m_dTopDepth, bed->m_dBaseDepth);
}

// Opens the entry window, or the fill type builder if the group has no fill types yet. The well
// and the group are taken by value because both are replaced here when the user first has to
// choose a group.
void CGenericCategoryView::OpenFillDialog(QString uwi, QString groupId, CNumberText depth) {
    if (m_pLayer->m_LITHO_FACIES_ID.isEmpty()) {
        RefreshLayer(); // asks for a group
        if (m_pLayer->m_LITHO_FACIES_ID.isEmpty()) {
            ui().messageBox(QStringLiteral("You must first add a Group ID"), QStringLiteral("System Message"),
                            mb::Ok | mb::TaskModal);
            return;
        }
        groupId = m_pLayer->m_LITHO_FACIES_ID;
        uwi = m_strUwi;
    }
    DialogArgs args;
    args.db = Database();
    args.uwi = uwi;
    args.key = groupId;
    args.context = m_pDoc;
    if (!HasFillTypes()) {
        // A group without fill types gets them first; the entry is not opened.
        OpenRegisteredDialog(dialogs::kFillTypeBuilder, args);
        // The builder may have changed the fill types, so the document's data and this layer's
        // buffers are refreshed before the views are redrawn.
        docx::RefreshData(m_pDoc, 1 << 27);
        ReloadGroupBuffers();
        docx::RedrawAllViews(m_pDoc);
        return;
    }
    if (!m_pDoc->MakeWayForTool())
        return;
    // The window belongs to the unique_ptr until it has been created successfully; the early
    // return below destroys it. All its fields and the set's filter values are filled in before
    // create(), because the window loads its data from them.
    auto dlg = std::make_unique<CGenericDataDlg>(m_pPane ? m_pPane->window() : nullptr);
    dlg->m_pDoc = m_pDoc;
    dlg->m_pView = this;
    dlg->m_strLayerId = m_pLayer->m_ID;
    dlg->m_strUwi = uwi;
    dlg->m_strGroupId = groupId;
    dlg->m_strLithLogId = m_strLithLogId;
    dlg->m_pFillTypeBuffer = m_pFillTypeBuffer;
    dlg->m_pGenericBuffer = m_bBedRestricted ? nullptr : m_pGenericBuffer;
    dlg->m_bBedRestricted = m_bBedRestricted;
    dlg->m_pSet->m_GROUP_ID = groupId;
    dlg->m_pSet->m_TOP_DEPTH = depth;
    if (m_bBedRestricted)
        dlg->SetBedBuffer(m_pLithBuffer);
    dlg->create();
    if (dlg->isEnded())
        return; // the fill types could not be loaded: the window said so
    // From here on this view owns the window and CloseFillDialog deletes it. The document only
    // keeps a pointer to it, with the kind 28 and this view as its owner.
    m_pFillDlg = dlg.release();
    m_pDoc->SetModelessDialog(m_pFillDlg, 28, this);
}

// Ends the edit mode. It may be called with no window open, as the destructor does, and then only
// clears the saved rectangles.
void CGenericCategoryView::CloseFillDialog() {
    // This must come before m_pFillDlg is cleared: IsEditToolActive needs the window to know that
    // there is a frame to remove.
    if (m_pPane && IsEditToolActive()) {
        m_pPane->SetFrameOverlay(Rect(), m_crHighlight);
        BlitLayerBitmap();
    }
    m_rcLastSelection = Rect();
    m_rcHighlight = Rect();
    CGenericDataDlg* dlg = m_pFillDlg;
    // Cleared before the delete, so that code reached while the window is being destroyed does not
    // find it through this view.
    m_pFillDlg = nullptr;
    if (!dlg)
        return;
    // The document's pointer is reset only if it still refers to this window; another tool may
    // have taken its place.
    if (m_pDoc && m_pDoc->m_pModelessDialog == dlg) {
        m_pDoc->m_pModelessDialog = nullptr;
        m_pDoc->m_modelessKind = 0;
        m_pDoc->m_pModelessOwnerView = nullptr;
    }
    delete dlg;
}

// Returns the press and drag depths in the order of the drag, so an upward drag leaves top greater
// than base. ClampToBed reads the direction from that order, which is why the swap waits until
// OnLayerDragSelect.
bool CGenericCategoryView::DraggedRange(double* top, double* base) {
    *top = docx::PressDepth(m_pDoc);
    *base = docx::DragDepth(m_pDoc);
    return ClampRangeToBed(top, base);
}

// Leaves the range alone on a layer that is not bed-restricted. Otherwise it collects the beds
// anew on each call and cuts the range to one of them, or reports in the status line that there is
// no lithology and returns false.
bool CGenericCategoryView::ClampRangeToBed(double* top, double* base) {
    if (!m_bBedRestricted && ObjectType() != 49)
        return true;
    std::vector<kv::fills::BedSpan> beds;
    if (m_pLithBuffer)
        for (int i = 0; i < m_pLithBuffer->GetCount(); ++i)
            if (const CLithIntervalData* bed = m_pLithBuffer->GetAt(i))
                beds.push_back({bed->m_dTopDepth, bed->m_dBaseDepth});
    // An edge of the loaded fill stays within the fill's own bed.
    std::optional<kv::fills::BedSpan> reference;
    if (m_bDraggingEdge && m_pFillDlg && m_pFillDlg->GetSelectedFill()) {
        if (const CLithIntervalData* bed = m_pFillDlg->GetSelectedBed())
            reference = kv::fills::BedSpan{bed->m_dTopDepth, bed->m_dBaseDepth};
        else if (m_pLithBuffer) {
            // If the window knows no bed for the loaded fill, the bed found at the press depth is
            // used as the reference.
            const int i = m_pLithBuffer->FindByDepth(docx::PressDepth(m_pDoc), QStringLiteral("<="), 1);
            if (const CLithIntervalData* at = i >= 0 ? m_pLithBuffer->GetAt(i) : nullptr)
                reference = kv::fills::BedSpan{at->m_dTopDepth, at->m_dBaseDepth};
        }
    }
    if (!kv::fills::ClampToBed(beds, top, base, reference ? &*reference : nullptr)) {
        ui().statusText(QStringLiteral("No lithology @ ") + QString::number(*base, 'f', 2) +
                        QStringLiteral(" - Bed restricted layer"));
        return false;
    }
    ui().statusText(QString());
    return true;
}

void CGenericCategoryView::OnLayerClick(int flags, int x, int y) {
    // Shift and Ctrl belong to the multiple deletion and the resizing. A plain click sets both
    // depths to the same value, an empty range, and loads the fill under the pointer.
    if (!IsEditToolActive() || (flags & (kShift | kControl)))
        return;
    docx::SetPressDepth(m_pDoc, docx::CursorDepth(m_pDoc));
    docx::SetDragDepth(m_pDoc, docx::CursorDepth(m_pDoc));
    m_pFillDlg->SelectFillAt(docx::PixelToDepth(m_pDoc, IsVertical() ? y : x, 0.01));
}

void CGenericCategoryView::OnLayerDragSelect(int flags, int x, int y) {
    (void)x;
    (void)y;
    if (!IsEditToolActive() || (flags & kShift))
        return; // Shift draws the multiple deletion's band: it never adds
    CGenericDataDlg& d = *m_pFillDlg;
    // HitTestSelectionEdges armed at most one edge. That edge takes the drag end while the other
    // keeps its stored depth: a fill 100-110 with its base armed and a drag end of 112 becomes
    // 100-112. If no edge is armed, a Ctrl drag changes nothing.
    if ((flags & kControl) && d.m_bLoaded) {
        // An armed edge of the loaded fill moves to the drag end.
        const CGenericData* s = d.GetSelectedFill();
        const double end = docx::DragDepth(m_pDoc);
        if (s && d.m_bTopChanged)
            d.ResizeSelected(end, s->m_strBaseDepth.GetValue(0));
        else if (s && d.m_bBaseChanged)
            d.ResizeSelected(s->m_strTopDepth.GetValue(0), end);
        m_ptDown = QPoint();
    } else if (!(flags & kControl)) {
        double top = 0, base = 0;
        if (DraggedRange(&top, &base)) {
            // The range is put in order only now that the clamping is done. The length is rounded
            // to hundredths, so a range of 0.004 counts as empty and adds nothing, while 0.01 is
            // enough.
            if (top > base)
                std::swap(top, base);
            // Only a drag that showed its marker adds (a bed-restricted drag
            // outside every bed never did).
            if (std::round((base - top) * 100) > 0 && !m_rcMarker.isEmpty())
                d.AddInterval(top, base);
        }
    }
    m_rcLastSelection = Rect();
    m_bDraggingEdge = false;
}

// ---- editing with the mouse ------------------------------------------------------------

bool CGenericCategoryView::OnLayerLButtonDown(int flags, int x, int y) {
    if (!IsEditToolActive())
        return false;
    // Stored before anything else because RecheckSelectionEdges tests the edges at m_ptDown.
    m_ptDown = m_ptLast = QPoint(x, y);
    m_nMouseFlags = flags;
    m_bSnappedToBase = m_bSnappedToTop = false;
    m_rcMarker = Rect();
    if (flags & kShift) {
        MultiDelete(x, y);
        return true;
    }
    CGenericDataDlg& d = *m_pFillDlg;
    // Finds the bed of the loaded fill before the drag begins; ClampRangeToBed uses the window's
    // selected bed as the limit for a dragged edge.
    if (const CGenericData* s = d.m_bBedRestricted ? d.GetSelectedFill() : nullptr)
        d.FindRestrictingBed(s->m_strTopDepth.GetValue(0), s->m_strBaseDepth.GetValue(0));
    // A plain press forgets the loaded fill and its armed edge, so the drag that follows adds a
    // new interval. A Ctrl press keeps the fill and tests its edges again at the press point,
    // since the pointer may have moved since the last hover.
    if (!(flags & kControl)) {
        d.m_bLoaded = false;
        d.m_bTopChanged = d.m_bBaseChanged = d.m_bSaving = false;
    } else if (d.m_bLoaded) {
        RecheckSelectionEdges();
    }
    return false; // the pane tracks the drag
}

bool CGenericCategoryView::OnLayerLButtonUp(int flags, int x, int y) {
    (void)flags;
    if (!IsEditToolActive())
        return false;
    if (m_tracker.HitTest(QPoint(x, y)) != CRectTrackerBase::hitNothing)
        m_tracker.m_rect = Rect();
    // The pane took the drag end at the last move; snapping puts it on the edge.
    if (m_pFillDlg->m_bSnapToNearest && !m_rcMarker.isEmpty()) {
        double b = docx::DragDepth(m_pDoc);
        SnapToNearest(&b, SnapTolerance());
        // An end that snaps back onto the start would leave an empty range, so it is ignored. With
        // a press at 100, a drag end at 100.3 and a fill base at 100 within the tolerance, the end
        // stays at 100.3.
        if (b != docx::PressDepth(m_pDoc))
            docx::SetDragDepth(m_pDoc, b);
    }
    BlitLayerBitmap();
    m_ptLast = m_ptDown = QPoint();
    m_bDraggingEdge = false;
    return false;
}

void CGenericCategoryView::OnLayerMouseMove(int flags, int x, int y) {
    m_ptLast = QPoint(x, y);
    m_nMouseFlags = flags;
    if (!IsEditToolActive())
        return;
    ++m_nMoveCount;
    // There are three cases: Ctrl without the button hovers for an edge to resize, neither of them
    // leaves the plain arrow, and a held button updates the range being dragged, unless the
    // deletion band is being tracked.
    const bool ctrl = flags & kControl, left = flags & kLeft;
    if (ctrl && !left) {
        // Hovering to resize: the fill under the pointer is loaded and framed.
        const double depth = docx::CursorDepth(m_pDoc);
        docx::SetPressDepth(m_pDoc, depth);
        docx::SetDragDepth(m_pDoc, depth);
        m_pFillDlg->SelectFillAt(docx::PixelToDepth(m_pDoc, IsVertical() ? y : x, 0.01));
        HighlightSelection(m_pFillDlg->m_bLoaded);
        if (m_pFillDlg->m_bLoaded)
            HitTestSelectionEdges(x, y);
        else if (m_pPane)
            m_pPane->setCursor(Qt::ArrowCursor);
    } else if (!ctrl && !left) {
        if (m_pPane)
            m_pPane->setCursor(Qt::ArrowCursor);
        // Counting starts over while neither Ctrl nor the button is held, so the first move of a
        // plain drag brings the counter to 1. UpdateHoverInfo uses that to snap the start of the
        // drag once.
        m_nMoveCount = 0;
    } else if (!m_tracker.IsTracking()) {
        UpdateHoverInfo();
    }
}

// A quarter of an inch on screen, expressed as depth at the pointer, so snapping feels the same at
// every scale. If that is 24 pixels and a pixel covers 0.05 depth units, the tolerance is 1.2.
double CGenericCategoryView::SnapTolerance() const {
    const int at = IsVertical() ? m_ptLast.y() : m_ptLast.x();
    const int quarter = kv::InchesToPixels(nullptr, 'x', 0.25);
    return docx::PixelToDepth(m_pDoc, at + quarter, 0.01) - docx::PixelToDepth(m_pDoc, at, 0.01);
}

void CGenericCategoryView::UpdateHoverInfo() {
    if (!IsEditToolActive() || !m_pPane || !m_pDoc)
        return;
    CGenericDataDlg& d = *m_pFillDlg;
    // The selection base follows the pointer while the button is held.
    docx::SetDragDepth(m_pDoc, docx::CursorDepth(m_pDoc));
    double t = docx::PressDepth(m_pDoc), b = docx::DragDepth(m_pDoc);
    if (d.m_bSnapToNearest) {
        const double tolerance = SnapTolerance();
        if (m_nMoveCount <= 1) {
            // The drag has just begun: its start goes onto a nearby edge.
            SnapToNearest(&t, tolerance);
            // On the first move both ends are put at the snapped start, so the marker begins
            // empty.
            docx::SetPressDepth(m_pDoc, t);
            b = t;
        } else {
            SnapToNearest(&b, tolerance);
            // As on release, an end that would snap onto the start keeps the pointer's depth, so
            // the range does not collapse.
            if (b == docx::PressDepth(m_pDoc))
                b = docx::DragDepth(m_pDoc);
            else
                docx::SetDragDepth(m_pDoc, b);
        }
    }
    // The clamping changes only the local values and the marker. The document keeps the unclamped
    // depths, which is why DraggedRange clamps again when the drag ends.
    if (!ClampRangeToBed(&t, &b))
        return;
    const int pt = DepthToPixel(t), pb = DepthToPixel(b);
    const Rect r = IsVertical() ? Rect(m_rcLayer.left, pt, m_rcLayer.right, pb)
                                : Rect(pt, m_rcLayer.top, pb, m_rcLayer.bottom);
    // Set before the markers are drawn, because DrawResizeMarker starts from the pane's selection
    // rectangle and changes it.
    m_pPane->SetSelectionRect(r);
    if (d.m_bLoaded)
        DrawResizeMarker();
    else
        DrawSelectionMarker(false);
}

Rect CGenericCategoryView::SelectionRect() const {
    if (!IsEditToolActive() || !m_pFillDlg->m_bLoaded)
        return Rect();
    // The loaded fill's rectangle; kept while the pointer leaves the fill
    // during an edge hover (the dialog then keeps its loaded row).
    if (const CGenericData* s = m_pFillDlg->GetSelectedFill())
        m_rcLastSelection = FillRect(s->m_strTopDepth.GetValue(0), s->m_strBaseDepth.GetValue(0));
    return m_rcLastSelection;
}

void CGenericCategoryView::HighlightSelection(bool show) {
    if (!IsEditToolActive() || !m_pPane)
        return;
    Rect r = SelectionRect();
    if (r.isEmpty()) {
        m_rcHighlight = Rect();
        m_pPane->SetFrameOverlay(Rect(), m_crHighlight);
        return;
    }
    // Keeps the frame below or beside the heading when the loaded fill begins before the visible
    // data.
    if (IsVertical())
        r.top = std::max(r.top, HeaderHeight());
    else
        r.left = std::max(r.left, HeaderHeight());
    m_pPane->SetSelectionRect(r);
    if (!show) {
        m_pPane->SetFrameOverlay(Rect(), m_crHighlight);
        return;
    }
    m_pPane->SetFrameOverlay(r, kv::RGB(0, 0, 255));
    m_rcHighlight = r;
    // Remembers the background colour of the loaded fill, which is passed along when the frame is
    // removed. If the fill's display is off or its type is not found, the previous colour stays.
    const CGenericData* s = m_pFillDlg->GetSelectedFill();
    if (s && s->m_strDisplayFill == QLatin1String("y"))
        if (const CFillTypeData* type =
                FindFillType(m_pFillTypeBuffer, m_pLayer->m_LITHO_FACIES_ID, FillIdProper(s->m_strFillId)))
            m_crHighlight = ChannelColour(type->m_strBgColorRed.GetValue(0), type->m_strBgColorGreen.GetValue(0),
                                          type->m_strBgColorBlue.GetValue(0));
}

// Returns 1 for the top edge, 2 for the base edge and 0 for neither, and arms the window's flags
// to match. OnLayerDragSelect later acts on these flags, so each call sets or clears all of them.
int CGenericCategoryView::HitTestSelectionEdges(int x, int y) {
    if (!IsEditToolActive())
        return 0;
    CGenericDataDlg& d = *m_pFillDlg;
    const Rect r = SelectionRect();
    m_bDraggingEdge = false;
    const bool vertical = IsVertical();
    const int along = vertical ? y : x;
    const int first = vertical ? r.top : r.left, last = vertical ? r.bottom : r.right;
    // With edges at 200 and 260, positions 195 to 204 arm the top and 255 to 264 the base, while
    // 230 arms nothing. On a short fill the bands overlap and the top wins: with edges at 200 and
    // 206, position 203 arms the top.
    int edge = 0;
    if (!r.isEmpty()) {
        // Each band reaches 5 pixels either side of its edge, last line excluded.
        if (along >= first - 5 && along < first + 5)
            edge = 1;
        else if (along >= last - 5 && along < last + 5)
            edge = 2;
    }
    if (edge) {
        m_bDraggingEdge = true;
        d.m_bSaving = true;
        d.m_bTopChanged = edge == 1;
        d.m_bBaseChanged = edge == 2;
        if (m_pPane)
            m_pPane->setCursor(vertical ? Qt::SizeVerCursor : Qt::SizeHorCursor);
    } else {
        // No edge: a later Ctrl drag from here must not move an edge armed before.
        d.m_bSaving = false;
        d.m_bTopChanged = d.m_bBaseChanged = false;
        if (m_pPane && (m_nMouseFlags & kLeft))
            m_pPane->setCursor(Qt::ArrowCursor);
    }
    return edge;
}

void CGenericCategoryView::RecheckSelectionEdges() {
    if (IsEditToolActive())
        HitTestSelectionEdges(m_ptDown.x(), m_ptDown.y());
}

void CGenericCategoryView::DrawResizeMarker() {
    if (!IsEditToolActive() || !m_pPane)
        return;
    const Rect sel = SelectionRect();
    if (IsVertical() && !sel.isEmpty()) {
        // The pane's rectangle runs from the press to the drag end, while the marker should show
        // the fill as it would become. If the top of a fill at 200-260 is dragged to 220, the
        // rectangle 200-220 turns into 220-260, so top must take the old bottom before bottom is
        // replaced. A dragged base stops at the top of the fill.
        Rect m = m_pPane->SelectionRect();
        if (m_pFillDlg->m_bTopChanged) {
            m.top = m.bottom; // the drag end
            m.bottom = sel.bottom;
        } else if (m_pFillDlg->m_bBaseChanged) {
            m.bottom = std::max(m.bottom, sel.top);
        }
        m_pPane->SetSelectionRect(m);
    }
    DrawSelectionMarker(false);
}

void CGenericCategoryView::OnLayerKeyUp(int key, int repeat, int flags) {
    // Key 17 alone ends the resize hover: the frame goes and no edge counts as dragged. Other keys
    // are not passed on to the base class.
    if (key != 17)
        return;
    HighlightSelection(false);
    m_bDraggingEdge = false;
    CLayerView::OnLayerKeyUp(key, repeat, flags);
}

void CGenericCategoryView::EndKeyAction() {
    HighlightSelection(false);
}

void CGenericCategoryView::MultiDelete(int x, int y) {
    if (!m_pPane)
        return;
    // Set before tracking starts, because the tracker reports its result through it. The band is
    // copied before the tracker's rectangle is emptied. A band that was not changed or is empty
    // deletes nothing and only causes a redraw.
    m_tracker.onFinished = [this](bool changed) {
        const Rect band = m_tracker.m_rect.normalized();
        m_tracker.m_rect = Rect();
        if (changed && !band.isEmpty())
            MultiDelete(band);
        else
            docx::RedrawAllViews(m_pDoc);
    };
    m_tracker.TrackRubberBand(m_pPane, x, y, true);
}

bool CGenericCategoryView::ShowContextMenu(int flags, int x, int y) {
    // In edit mode the menu acts on the fill under the point.
    if (IsEditToolActive()) {
        // Loading the fill first lets AddContextMenuItems show its settings as check marks.
        docx::SetPressDepth(m_pDoc, docx::CursorDepth(m_pDoc));
        docx::SetDragDepth(m_pDoc, docx::CursorDepth(m_pDoc));
        m_pFillDlg->SelectFillAt(docx::PixelToDepth(m_pDoc, IsVertical() ? y : x, 0.01));
    }
    return CLayerView::ShowContextMenu(flags, x, y);
}

void CGenericCategoryView::AddContextMenuItems(std::vector<LayerMenuItem>& menu) {
    if (!m_pFillDlg)
        return;
    const CGenericDataDlg& d = *m_pFillDlg;
    // Null unless a fill is loaded; none of the setting items below is then checked.
    const CGenericData* loaded = d.m_bLoaded ? d.GetSelectedFill() : nullptr;
    menu.push_back({211, QStringLiteral("Delete")});
    LayerMenuItem fills{0, QStringLiteral("Fills"), false, {}};
    for (int i = 0; m_pFillTypeBuffer && i < m_pFillTypeBuffer->GetCount(); ++i) {
        QImage sample;
        if (!MakeFillBitmap(i, &sample))
            continue;
        // The id carries the index in the fill type buffer, not the place in the submenu. If type
        // 1 has no sample, types 0 and 2 get the ids 230 and 232, and OnCommand turns 232 back
        // into index 2.
        LayerMenuItem item{230 + i, m_pFillTypeBuffer->RowAt(i)->m_strFillId, false, {}};
        item.picture = std::move(sample);
        fills.children.push_back(std::move(item));
    }
    if (!fills.children.empty())
        menu.push_back(std::move(fills));
    menu.push_back({212, QStringLiteral("Display Fill"), loaded && d.m_bDisplayFill});
    menu.push_back({213, QStringLiteral("Display Text"), loaded && d.m_bDisplayText});
    menu.push_back({214, QStringLiteral("Display Long Form"), loaded && d.m_bDisplayLong});
    menu.push_back({215, QStringLiteral("Opaque Text"), loaded && d.m_bOpaqueText});
    // The label is also the stored value it is compared with, including case, so changing the text
    // would break the check mark.
    auto radio = [&](int id, const char* text, const QString& current) {
        return LayerMenuItem{id, QString::fromLatin1(text), loaded && current == QLatin1String(text), {}};
    };
    const QString vert = loaded ? loaded->m_strTextVertAlignment : QString();
    const QString horz = loaded ? loaded->m_strTextHorzAlignment : QString();
    menu.push_back({0, QStringLiteral("Vertical Align"), false,
                    {radio(216, "top", vert), radio(217, "bottom", vert), radio(218, "center", vert)}});
    menu.push_back({0, QStringLiteral("Horizontal Align"), false,
                    {radio(219, "left", horz), radio(220, "right", horz), radio(221, "center", horz)}});
    menu.push_back({222, QStringLiteral("Vertical Orientation"),
                    loaded && loaded->m_strTextOrientation == QLatin1String("v")});
    menu.push_back({223, QStringLiteral("Edit")});
}

bool CGenericCategoryView::OnCommand(int id, long long extra) {
    if ((extra >> 16) != 0 || (m_nMenuFlags & 0x4))
        return false;
    if (!m_pFillDlg)
        return CLayerView::OnCommand(id, extra);
    if (id == 201)
        return true;
    if (id == 211) {
        const QPoint p = m_ptMenu;
        m_pFillDlg->DeleteFillAt(docx::PixelToDepth(m_pDoc, IsVertical() ? p.y() : p.x(), 0.01));
        docx::RedrawAllViews(m_pDoc);
        return true;
    }
    // Each command acts on the fill under the point where the menu was opened.
    const QPoint p = m_ptMenu;
    // The fill is selected first because the command works on the loaded fill. The window numbers
    // its commands from 2 to 13, so 212 arrives as 2 and 223 as 13.
    if (id >= 212 && id <= 223) {
        m_pFillDlg->SelectFillAt(docx::PixelToDepth(m_pDoc, IsVertical() ? p.y() : p.x(), 0.01));
        m_pFillDlg->ApplyLayerCommand(id - 210);
        return true;
    }
    if (id >= 230) {
        m_pFillDlg->SelectFillAt(docx::PixelToDepth(m_pDoc, IsVertical() ? p.y() : p.x(), 0.01));
        m_pFillDlg->ChooseFill(id - 230);
        return CLayerView::OnCommand(id, extra);
    }
    return CLayerView::OnCommand(id, extra);
}

// Fails, leaving the bitmap untouched, for an index outside the buffer or a fill type of another
// group. AddContextMenuItems relies on this to leave such types out of the menu.
bool CGenericCategoryView::MakeFillBitmap(int index, QImage* bitmap) {
    const CFillTypeData* fill =
        m_pFillTypeBuffer && index >= 0 && index < m_pFillTypeBuffer->GetCount() ? m_pFillTypeBuffer->RowAt(index) : nullptr;
    if (!fill || !bitmap || fill->m_strGroupId.compare(m_pLayer->m_LITHO_FACIES_ID, Qt::CaseInsensitive) != 0)
        return false;
    *bitmap = CExtFaciesView::RenderFillMenuBitmap(*fill);
    return true;
}

// Moves a depth onto the edge of a neighbouring fill within the tolerance, trying the base above
// first and then the top below. The depth is rounded to hundredths in any case, even when nothing
// is near or no editing is going on.
void CGenericCategoryView::SnapToNearest(double* depth, double tolerance) {
    double d = std::round(*depth * 100.0) / 100.0;
    *depth = d;
    if (!IsEditing() || !m_pGenericBuffer)
        return;
    m_pCurrentRow = m_pFillDlg->GetSelectedFill();
    // The fill being resized must not attract its own edge, or small movements would be pulled
    // back to where they began. It is recognized by its two depths.
    auto isLoaded = [&](const CGenericData* r) {
        return m_bDraggingEdge && m_pCurrentRow && r->m_strTopDepth.GetValue(0) == m_pCurrentRow->m_strTopDepth.GetValue(0) &&
               r->m_strBaseDepth.GetValue(0) == m_pCurrentRow->m_strBaseDepth.GetValue(0);
    };
    const CNumberText at(d, 2, 0.0);
    if (const CGenericData* above = m_pGenericBuffer->RowAt(m_pGenericBuffer->FindInsertIndexInGroup(at));
        above && !isLoaded(above)) {
        const double b = above->m_strBaseDepth.GetValue(0);
        // With a base at 110 and a tolerance of 0.5, a depth of 110.3 snaps to 110, while 110.6
        // does not. A depth exactly on the base needs no move.
        if (d > b && b >= d - tolerance) {
            *depth = b;
            m_bSnappedToBase = true;
            m_ntSnapBase.SetValue(b);
            return;
        }
    }
    for (int i = 0; i < m_pGenericBuffer->GetCount(); ++i) {
        const CGenericData* r = m_pGenericBuffer->RowAt(i);
        // Rows of other groups and rows starting above the depth are passed over. Only the first
        // row that remains is tested: with a tolerance of 0.5, a depth of 119.8 snaps to a top at
        // 120 but not to one at 121.
        if (!r || r->m_strGroupId != m_pGenericBuffer->m_strGroupId || r->m_strTopDepth.GetValue(0) < d)
            continue;
        const double t = r->m_strTopDepth.GetValue(0);
        if (!isLoaded(r) && t > d && d + tolerance >= t) {
            *depth = t;
            m_bSnappedToTop = true;
            m_ntSnapTop.SetValue(t);
        }
        break;
    }
}

// ---- bed-restricted --------------------------------------------------------------------

CGenericCategoryViewBR::CGenericCategoryViewBR(CPaneView* pane, CKelvaneDoc* doc, CLogLayerSet& row)
    : CGenericCategoryView(pane, doc, row) {
    m_bBedRestricted = true;
    CGenericCategoryViewBR::RefreshLayer();
}

void CGenericCategoryViewBR::RefreshLayer() {
    if (m_pLayer->m_OBJ_TYPE.GetText().trimmed() == QLatin1String("57"))
        return;
    CLayerView::RefreshLayer();
    m_bHasData = false;
    m_bDataBound = false;
    m_bMenuEnabled = true;
    if (!m_pDoc || !Database())
        return;
    // The layer's own well is used if it names one, otherwise the document's primary well.
    m_strUwi = m_pLayer->m_UWI.isEmpty() ? docx::PrimaryUwi(m_pDoc) : m_pLayer->m_UWI;
    m_bBedRestricted = true;
    m_pWellCache = m_pDoc->GetWellCache(m_strUwi);
    if (m_pDoc->IsFaciesLog())
        m_pLayer->m_LITH_LOG_ID = QStringLiteral("Facies");
    m_strLithLogId = m_pLayer->m_LITH_LOG_ID;
    QString& group = m_pLayer->m_LITHO_FACIES_ID;
    bool chosenNow = false;
    if (group.isEmpty()) {
        if (!AskGroup())
            return;
        chosenNow = true;
    }
    try {
        if (chosenNow)
            EnsureGroupRow(group, true);
        m_strGroupId = group;
        // Looks up the cache, the beds and the fill types together; m_bHasData ends up true only
        // if the beds and the fill types were both found. It runs a second time after a repair, so
        // that the pointers match the reloaded cache.
        auto bind = [&] {
            m_pWellCache = m_pDoc->GetWellCache(m_strUwi);
            m_pLithBuffer = m_pWellCache ? m_pWellCache->GetLithIntervalBuffer(m_strLithLogId) : nullptr;
            m_bHasData = m_pLithBuffer != nullptr;
            m_pFillTypeBuffer = m_bHasData ? m_pWellCache->GetFillTypeBuffer(group) : nullptr;
            m_bHasData = m_pFillTypeBuffer != nullptr;
        };
        bind();
        if (m_pLithBuffer) {
            // Only zero-length fills are collected, since their removal is the one repair that
            // applies to bed-restricted rows.
            std::vector<CGenericData> flat;
            for (int i = 0; i < m_pLithBuffer->GetCount(); ++i)
                if (const CLithIntervalData* bed = m_pLithBuffer->GetAt(i))
                    for (const LithComponent& c : bed->m_Components)
                        for (const LithSubRow& f : c.m_GenericFills)
                            if (f.subTop() == f.subBase())
                                flat.push_back(genericFrom(f));
            // The pointers are taken only once flat is complete; adding to a vector can move its
            // elements and would leave earlier pointers dangling.
            std::vector<const CGenericData*> rows;
            for (const CGenericData& g : flat)
                rows.push_back(&g);
            if (RepairStoredFills(rows)) {
                kv::fills::ForceReload(*m_pLithBuffer);
                bind();
            }
        }
    } catch (const kv::DbError& e) {
        showDbError(e);
        m_bHasData = false;
    }
    m_bDataBound = m_bHasData;
}

void CGenericCategoryViewBR::DrawLayer(DC& dc, CPaneView*, int drawMode) {
    ResetBedState();
    if (!m_bVisible || !m_pDoc || isSystemProject(m_pDoc) || !m_bHasData || !CanUseTool(drawMode))
        return;
    if (!m_pLithBuffer || !m_pFillTypeBuffer)
        return;
    CLithIntervalBuffer& buf = *m_pLithBuffer;
    buf.LoadWindow(m_dMdTop, m_dMdBottom, false, false);
    m_pDoc->m_reloadFlags &= ~(1 << 25); // the fills are drawn from the beds as loaded now
    m_nFirstRow = buf.FindByDepth(m_dMdTop, QStringLiteral(">="), 1);
    m_nLastRow = buf.FindByDepth(m_dMdBottom, QStringLiteral("<="), 1);
    if ((m_nFirstRow < 0 && m_nLastRow < 0) || (m_nFirstRow > 0 && m_nLastRow < 0))
        return;
    m_nFirstRow = m_nFirstRow < 0 ? m_nLastRow : std::max(0, m_nFirstRow - 1);
    ClipToLayer(dc);
    const Rect data = GetDataRect();
    const QString group = m_pLayer->m_LITHO_FACIES_ID;
    // All beds in the buffer are visited; the group and depth tests inside pick the fills to
    // paint.
    for (int i = 0; i < buf.GetCount(); ++i) {
        const CLithIntervalData* bed = buf.GetAt(i);
        if (!bed)
            continue;
        for (const LithComponent& c : bed->m_Components)
            for (const LithSubRow& f : c.m_GenericFills) {
                if (f.col("GROUP_ID").compare(group, Qt::CaseInsensitive) != 0)
                    continue;
                // A local copy for this fill. DrawFill keeps its address in m_pCurrentRow, which
                // is why that pointer is cleared after the loop.
                CGenericData row = genericFrom(f);
                const double top = row.m_strTopDepth.GetValue(0), base = row.m_strBaseDepth.GetValue(0);
                if (!DepthShown(top) && !DepthShown(base))
                    continue;
                Rect r = FillRect(top, base);
                DrawFill(dc, &row, &data, &r);
            }
    }
    m_pCurrentRow = nullptr;
}

// Follows the same order as the base class, bases above before tops below, but looks through the
// fills of a bed rather than a sorted row buffer.
void CGenericCategoryViewBR::SnapToNearest(double* depth, double tolerance) {
    double d = std::round(*depth * 100.0) / 100.0;
    *depth = d;
    if (!IsEditing() || !m_pLithBuffer || !m_pFillDlg)
        return;
    m_pCurrentRow = m_pFillDlg->GetSelectedFill();
    // Without a loaded fill there is no edge to drag, so a flag left from an earlier hover is
    // dropped.
    if (!m_pCurrentRow)
        m_bDraggingEdge = false;
    // While an edge of the loaded fill is dragged, the fill itself is no target.
    auto isLoaded = [&](double top, double base) {
        return m_bDraggingEdge && m_pCurrentRow && top == m_pCurrentRow->m_strTopDepth.GetValue(0) &&
               base == m_pCurrentRow->m_strBaseDepth.GetValue(0);
    };
    // The fills of every group held by the bed the depth search finds.
    auto eachFill = [&](double at, const auto& visit) {
        // Only one bed is searched. The callers therefore shift the depth by the tolerance towards
        // the side on which they expect an edge.
        const int i = m_pLithBuffer->FindByDepth(at, QStringLiteral("<"), 1);
        const CLithIntervalData* bed = i >= 0 ? m_pLithBuffer->GetAt(i) : nullptr;
        if (!bed)
            return;
        for (const LithComponent& c : bed->m_Components)
            for (const LithSubRow& f : c.m_GenericFills)
                visit(f.num("TOP_DEPTH"), f.num("BASE_DEPTH"));
    };
    // The starting depth is kept apart because the callback changes d. Each fill of the bed is
    // thus measured from the same point, and if several bases match, the last one visited counts.
    const double d0 = d;
    bool moved = false;
    // For a depth of 110.3 and a tolerance of 0.5 the search goes to 109.8, which leads to the bed
    // above a boundary at 110, and a fill base at 110 matches. A base equal to the depth also
    // counts as a match, so no top is then tried.
    eachFill(d0 - tolerance, [&](double top, double base) {
        if (d0 >= base && base >= d0 - tolerance && !isLoaded(top, base)) {
            d = base;
            moved = true;
            m_bSnappedToBase = true;
            m_ntSnapBase.SetValue(base);
        }
    });
    if (!moved)
        eachFill(d + tolerance, [&](double top, double base) {
            // With a depth of 119.8 and a tolerance of 0.5 the bed is sought at 120.3, and a fill
            // top at 120 moves the depth there. A top at or above the depth is no target.
            if (top > d && d + tolerance >= top && !isLoaded(top, base)) {
                d = top;
                m_bSnappedToTop = true;
                m_ntSnapTop.SetValue(top);
            }
        });
    *depth = d;
}
