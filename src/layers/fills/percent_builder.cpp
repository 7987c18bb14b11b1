/*
 * Edits the intervals of one percent layer's data group, and that layer's fill style, from a
 * modeless window. The layer view creates the dialog, hands it document, group and buffer, and
 * sends it drags and delete commands. AddPercentInterval and DeletePercent pass their work to Run,
 * which opens a transaction and an undo batch; Write depends on both and is called only inside
 * that work. The style goes from the controls to the members, then to the fill table, and from
 * there back into the view.
 */
#include "layers/fills/percent_builder.h"

#include "app/app_dialogs.h"
#include "app/kelvane_app.h"
#include "app/kelvane_doc.h"
#include "common/db_transaction.h"
#include "common/dialog_registry.h"
#include "common/dyna_database.h"
#include "common/message_box.h"
#include "common/table_serials.h"
#include "common/well_read_door.h"
#include "common/window_helpers.h"
#include "data/percent_buffer.h"
#include "layers/fills/percent_view.h"
#include "layers/fills/undo_batch.h"
#include "logview/doc_access.h"
#include "platform/profile.h"
#include "layers/fills/fill_paint.h"
#include "platform/interaction.h"
#include "schema/log_sets.h"

#include <QLabel>
#include <QPixmap>

#include <cmath>
#include <vector>

using namespace kv;

namespace {
struct Row {
    double top, base, value;
};
} // namespace

namespace {
kv::DialogTemplate builderTemplate() {
    using D = CPercentBuilderDlg;
    using kv::Ctl;
    return {D::IDD,
            QStringLiteral("Percent Layer"),
            190,
            150,
            {
                {D::IdBackColor, Ctl::PushButton, QStringLiteral("Back Color"), 7, 7, 55, 14},
                {D::IdForeColor, Ctl::PushButton, QStringLiteral("Fore Color"), 67, 7, 55, 14},
                {D::IdGradient, Ctl::CheckBox, QStringLiteral("Gradient"), 130, 9, 50, 10},
                {-1, Ctl::Static, QStringLiteral("Pattern:"), 7, 28, 30, 8},
                {D::IdPattern, Ctl::ComboBox, QString(), 40, 26, 143, 100, kv::cs::DropList},
                {-1, Ctl::Static, QStringLiteral("Snap to %"), 7, 46, 40, 8},
                {D::IdSnap, Ctl::ComboBox, QString(), 50, 44, 50, 100},
                {D::IdSoftEdges, Ctl::CheckBox, QStringLiteral("Soft Edges"), 110, 46, 60, 10},
                {D::IdSample, Ctl::Picture, QString(), 7, 64, 176, 30, kv::cs::Border},
                {D::IdSave, Ctl::PushButton, QStringLiteral("Save"), 7, 102, 55, 14},
                {D::IdEditData, Ctl::PushButton, QStringLiteral("Edit Data"), 67, 102, 55, 14},
                {kv::IdCancel, Ctl::PushButton, QStringLiteral("Exit"), 128, 102, 55, 14, kv::cs::Default},
                {kv::IdOk, Ctl::PushButton, QStringLiteral("OK"), 0, 0, 10, 10, kv::cs::Hidden},
            }};
}
} // namespace

CPercentBuilderDlg::CPercentBuilderDlg(QWidget* parent) : Dialog(builderTemplate(), parent) {
    setHelpTopic(QStringLiteral("Chapter Eight-Lithology Layers.htm#ai"));
}

// The position is stored only if onInitDialog ran to its end; the snap step is stored in either
// case.
CPercentBuilderDlg::~CPercentBuilderDlg() {
    if (m_bStarted)
        SaveDialogPosition(this, IDD);
    CNumberText step(m_ntSnap.GetValue(0), 2, 0.0);
    profile().writeString(QStringLiteral("General"), QStringLiteral("SnapToPct"), step.GetText());
    // The document's tool slot, while it still names this builder.
    if (m_pDoc && m_pDoc->m_modelessKind == kPercentBuilderKind && m_pDoc->m_pModelessDialog == this) {
        m_pDoc->m_pModelessDialog = nullptr;
        m_pDoc->m_modelessKind = 0;
        m_pDoc->m_pModelessOwnerView = nullptr;
    }
}

// The lists are filled before the base call because doDataExchange can select a pattern only among
// items already there. m_bStarted comes last: from then on OnSave reads the controls.
bool CPercentBuilderDlg::onInitDialog() {
    setWindowTitle(Caption());
    for (const QString& item : PatternItems())
        addString(IdPattern, item);
    for (const char* step : {"0.01", "0.1", "1", "5", "10", "20"})
        addString(IdSnap, QString::fromLatin1(step));
    Dialog::onInitDialog();
    RestoreDialogPosition(this, IDD);
    m_bStarted = true;
    return true;
}

bool CPercentBuilderDlg::onHelpInfo() {
    if (CKelvaneApp* app = theApp())
        app->ShowHelpTopic(QStringLiteral("Chapter Eight-Lithology Layers.htm#ai"));
    return true;
}

// Loading fills the controls from the members, saving does the reverse. Both directions end by
// updating the Gradient box and the sample, so either call refreshes the picture.
void CPercentBuilderDlg::doDataExchange(kv::DataExchange& dx) {
    if (dx.loading()) {
        setCurSel(IdPattern, PatternIndex(m_strPattern));
        setCheck(IdGradient, m_bGradient ? 1 : 0);
        setCheck(IdSoftEdges, m_bSoftEdges ? 1 : 0);
        CNumberText shown(m_ntSnap.GetValue(0), 2, 0.0);
        shown.TrimZeros();
        setItemText(IdSnap, shown.GetText());
    } else {
        m_strPattern = PatternName(curSel(IdPattern));
        m_bGradient = checkState(IdGradient) == 1;
        m_bSoftEdges = checkState(IdSoftEdges) == 1;
        bool ok = false;
        const double step = itemText(IdSnap).trimmed().toDouble(&ok);
        // Text that is no number, or a step of zero or less, leaves the last good step in place,
        // as can happen halfway through typing.
        if (ok && step > 0)
            m_ntSnap.SetValue(step);
    }
    // A pattern takes precedence over a gradient when painting, so the box is enabled only for the
    // blank item (0) or no selection (-1).
    enableItem(IdGradient, curSel(IdPattern) <= 0);
    if (auto* label = qobject_cast<QLabel*>(item(IdSample)))
        label->setPixmap(QPixmap::fromImage(SamplePicture()));
}

QImage CPercentBuilderDlg::SamplePicture() const {
    QImage img = makeImage(176 * 3 / 2, 30 * 3 / 2, 96);
    DC dc(&img);
    const Rect r(0, 0, img.width(), img.height());
    if (!m_strPattern.isEmpty())
        kv::fills::PaintHatch(dc, r, m_strPattern, m_crFore, m_crBack);
    else if (m_bGradient)
        kv::fills::PaintGradient(dc, r, m_crBack);
    else
        dc.fillSolidRect(r, m_crBack);
    return img;
}

bool CPercentBuilderDlg::OnSave() {
    if (m_bStarted)
        updateData(true);
    CNumberText step(m_ntSnap.GetValue(0), 2, 0.0);
    profile().writeString(QStringLiteral("General"), QStringLiteral("SnapToPct"), step.GetText());
    if (m_pView)
        m_pView->m_ntSnap = m_ntSnap;
    return SaveFillStyle();
}

bool CPercentBuilderDlg::onCommand(int id, kv::Notify code) {
    using kv::Notify;
    if (id == IdPattern && code == Notify::SelChange) {
        updateData(true);
        return true;
    }
    if (id == IdSnap && (code == Notify::SelChange || code == Notify::EditChange)) {
        // The chosen entry is copied into the edit text first, because doDataExchange reads the
        // step from the text and not from the selection.
        if (code == Notify::SelChange && curSel(IdSnap) >= 0)
            setItemText(IdSnap, stringAt(IdSnap, curSel(IdSnap)));
        updateData(true);
        profile().writeString(QStringLiteral("General"), QStringLiteral("SnapToPct"), itemText(IdSnap));
        if (m_pView)
            m_pView->m_ntSnap = m_ntSnap;
        return true;
    }
    if (code != Notify::Clicked)
        return Dialog::onCommand(id, code);
    switch (id) {
    case IdBackColor:
    case IdForeColor:
        if (id == IdBackColor ? OnBackColor() : OnForeColor())
            updateData(false);
        return true;
    case IdGradient:
        updateData(true);
        return true;
    case IdSoftEdges:
        updateData(true);
        // The setting must be written before the redraw: the view's DrawLayer takes the edge type
        // from it, not from this dialog.
        profile().writeString(QStringLiteral("General"), QStringLiteral("% Grade EDGE TYPE"),
                              m_bSoftEdges ? QStringLiteral("1") : QStringLiteral("0"));
        if (m_pDoc)
            logview::docx::RedrawAllViews(m_pDoc);
        return true;
    case IdSave:
        OnSave();
        return true;
    case IdEditData:
        OnEditData();
        return true;
    default:
        return Dialog::onCommand(id, code);
    }
}

// With m_bClosed set, the view's Builder() returns null even while the document's slot still names
// this dialog. The document pointer is copied because the view creates the dialog to delete itself
// on close, so no member is read after the base call.
void CPercentBuilderDlg::onCancel() {
    // Exit: the window goes (and with it the tool slot); the layer leaves its edit mode.
    m_bClosed = true;
    SaveDialogPosition(this, IDD);
    CKelvaneDoc* doc = m_pDoc;
    Dialog::onCancel();
    if (doc)
        logview::docx::RedrawAllViews(doc);
}

// The order must match the names in PatternName, which go by list position: item 4, the upward
// hatch, is stored as HS_BDIAGONAL. Item 0 means no pattern.
QStringList CPercentBuilderDlg::PatternItems() {
    return {QString(),
            QStringLiteral("Downward hatch (left to right) at 45 degrees"),
            QStringLiteral("Horizontal and vertical crosshatch"),
            QStringLiteral("Crosshatch at 45 degrees"),
            QStringLiteral("Upward hatch (left to right) at 45 degrees"),
            QStringLiteral("Horizontal hatch"),
            QStringLiteral("Vertical hatch")};
}

QString CPercentBuilderDlg::PatternName(int index) {
    static const char* names[] = {"",           "HS_FDIAGONAL",  "HS_CROSS",   "HS_DIAGCROSS",
                                  "HS_BDIAGONAL", "HS_HORIZONTAL", "HS_VERTICAL"};
    return index > 0 && index < 7 ? QString::fromLatin1(names[index]) : QString();
}

int CPercentBuilderDlg::PatternIndex(const QString& stored) {
    if (stored.isEmpty())
        return 0;
    // Starts at 1 because every string contains the empty name of item 0, which would match at
    // once.
    for (int i = 1; i < 7; ++i)
        if (stored.contains(PatternName(i)))
            return i;
    return 0;
}

void CPercentBuilderDlg::SetThickness(double x) {
    m_ntThickness.SetValue(std::max(x, 0.0));
    m_ntThickness.TrimZeros();
}

QString CPercentBuilderDlg::Uwi() const {
    // The buffer's well: a correlated well's layer keeps its own rows.
    return m_pPercentBuffer ? m_pPercentBuffer->m_strUWI : QString();
}

// The frame around each change to the rows. m_pUndo points at a local batch only while work runs,
// so Write cannot be used outside it. A DbError thrown by Write comes back here as err; after a
// success the batch goes to the undo stack and the views are redrawn.
bool CPercentBuilderDlg::Run(const QString& errorCaption, const std::function<void()>& work) {
    if (!m_pPercentBuffer || !m_pPercentBuffer->GetDatabase())
        return false;
    kv::fills::UndoBatch undo;
    m_pUndo = &undo;
    auto err = RunInTransaction(*m_pPercentBuffer->GetDatabase(), work);
    m_pUndo = nullptr;
    if (err) {
        // The buffer may already hold the writes that succeeded before the failing one, so it is
        // read again. The batch is not flushed, which keeps the failed action off the undo stack.
        kv::fills::ForceReload(*m_pPercentBuffer);
        ui().messageBox(err->text(), errorCaption, mb::Ok);
        return false;
    }
    undo.flush(m_pDoc ? m_pDoc->GetUndoStack() : nullptr);
    if (m_pDoc)
        logview::docx::RedrawAllViews(m_pDoc);
    return true;
}

// Status 'a' has no old row and ignores the old depths; 'd' has no new row and ignores the new
// ones; 'u' uses both. Old and new row carry the same value, so an update can change depths only.
void CPercentBuilderDlg::Write(double oldTop, double oldBase, double top, double base, double value, char status,
                               const QString& label) {
    auto make = [&](double t, double b) {
        auto* r = new CPercentData();
        r->m_strId = m_strDataGroup;
        r->m_strUWI = Uwi();
        r->m_strTopDepth.SetValue(t);
        r->m_strBaseDepth.SetValue(b);
        r->m_strPctVal.SetDecimals(5);
        r->m_strPctVal.SetValue(value);
        r->m_cStatus = status;
        return r;
    };
    // The old row is freed here on every path. The new row is deleted here only when CommitChange
    // refuses it, otherwise it is left to the buffer.
    std::unique_ptr<CPercentData> oldRow(status == 'a' ? nullptr : make(oldTop, oldBase));
    CPercentData* newRow = status == 'd' ? nullptr : make(top, base);
    QString error;
    m_pUndo->add(CPercentBuffer::kUndoKind, label, m_pPercentBuffer, oldRow.get(), newRow);
    if (!m_pPercentBuffer->CommitChange(oldRow.get(), newRow, &error, label, true, false)) {
        delete newRow;
        throw kv::DbError(error.isEmpty() ? QStringLiteral("The percent row could not be written.") : error, QString());
    }
}

// Clears the range and then adds the new interval, querying afresh after each step so that later
// steps see earlier writes. With 100 to 110 stored, painting 103 to 106 cuts that row to 100 to
// 103, adds 106 to 110 with the old value, and finally adds 103 to 106.
bool CPercentBuilderDlg::AddPercentInterval(double top, double base, double value) {
    if (top > base)
        std::swap(top, base);
    if (!(base - top > 5e-11))
        return false;
    const double v = kv::fills::PercentSnap(value, m_ntSnap.GetValue(0.01));
    const bool added = Run(QStringLiteral("Add Percent Data Error"), [&] {
        CDynaDatabase* db = m_pPercentBuffer->GetDatabase();
        auto query = [&](const QString& clause, const QVariantList& extra) {
            QVariantList p{Uwi(), m_strDataGroup};
            p += extra;
            std::vector<Row> out;
            for (const QStringList& r :
                 db->selectTexts(QStringLiteral("SELECT TOP_DEPTH, BASE_DEPTH, PCTVAL FROM KV_PERCENT_LAYER WHERE "
                                                "UWI = ? AND ID = ? AND ") +
                                     clause + QStringLiteral(" ORDER BY TOP_DEPTH"),
                                 p))
                out.push_back({r[0].toDouble(), r[1].toDouble(), r[2].toDouble()});
            return out;
        };
        // The row around the top is cut to end there. If it also reaches past base, the part below
        // becomes a new row.
        const auto atTop = query(QStringLiteral("TOP_DEPTH <= ? AND BASE_DEPTH >= ?"), {top, top});
        if (!atTop.empty()) {
            const Row r = atTop.front();
            Write(r.top, r.base, r.top, top, r.value, 'u', QStringLiteral("Update Percent Data"));
            if (r.base > base)
                Write(0, 0, base, r.base, r.value, 'a', QStringLiteral("Add Percent Data"));
        }
        // A row that spanned both ends was split above, and its remainder already begins at base,
        // so this update leaves it as it is. Any other row across base is shortened to begin
        // there.
        const auto atBase = query(QStringLiteral("TOP_DEPTH <= ? AND BASE_DEPTH >= ?"), {base, base});
        if (!atBase.empty()) {
            const Row r = atBase.front();
            Write(r.top, r.base, base, r.base, r.value, 'u', QStringLiteral("Update Percent Data"));
        }
        // Also removes rows that the cuts left without thickness: painting 100 to 105 over 100 to
        // 110 first turns that row into 100 to 100, and this query finds it.
        for (const Row& r : query(QStringLiteral("TOP_DEPTH >= ? AND BASE_DEPTH <= ?"), {top, base}))
            Write(r.top, r.base, 0, 0, r.value, 'd', QStringLiteral("Delete Multiple Percent Data"));
        Write(0, 0, top, base, v, 'a', QStringLiteral("Add Percent Data"));
    });
    // The add ends as Save does: the step and the fill style stored.
    if (added)
        OnSave();
    // Reports on the interval alone. The style is written in a transaction of its own, so its
    // failure does not take back the rows.
    return added;
}

// Any answer but Yes ends the call before a transaction opens. A single delete asks nothing, and
// returns true even if no interval lies at the depth.
bool CPercentBuilderDlg::DeletePercent(bool single, double depth) {
    if (!m_pPercentBuffer)
        return false;
    if (!single &&
        TaskModalMessageBox(nullptr,
                            QStringLiteral("Are you sure you want to delete all data from Percent layer ") +
                                m_strLayerId + QLatin1Char('?'),
                            QStringLiteral("Delete Percent ") + m_strLayerId + QStringLiteral(" Data Warning"),
                            mb::YesNoCancel | mb::IconWarning) != IdYes)
        return false;
    return Run(QStringLiteral("Delete Percent Data Error"), [&] {
        // For a single delete the top counts as inside and the base does not: with 100 to 110 and
        // 110 to 120 stored, depth 110 picks the second row.
        CDynaDatabase* db = m_pPercentBuffer->GetDatabase();
        // Every row of the group, not only those the window holds.
        const auto rows = single ? kv::SelectWellTexts(db, Uwi(), QStringLiteral("SELECT TOP_DEPTH, BASE_DEPTH, PCTVAL FROM "
                                                                  "KV_PERCENT_LAYER WHERE UWI = ? AND ID = ? AND "
                                                                  "TOP_DEPTH <= ? AND BASE_DEPTH > ? ORDER BY TOP_DEPTH"),
                                                   {Uwi(), m_strDataGroup, depth, depth})
                                 : kv::SelectWellTexts(db, Uwi(), QStringLiteral("SELECT TOP_DEPTH, BASE_DEPTH, PCTVAL FROM "
                                                                  "KV_PERCENT_LAYER WHERE UWI = ? AND ID = ? ORDER BY "
                                                                  "TOP_DEPTH"),
                                                   {Uwi(), m_strDataGroup});
        for (const QStringList& r : rows) {
            Write(r[0].toDouble(), r[1].toDouble(), 0, 0, r[2].toDouble(), 'd',
                  single ? QStringLiteral("Delete Percent Data") : QStringLiteral("Delete Multiple Percent Data"));
            if (single)
                break;
        }
    });
}

// Replaces the style row by a delete and an insert in one transaction, so a failed insert does not
// lose the old style and repeated saves leave one row. An empty pattern is stored as NULL.
bool CPercentBuilderDlg::SaveFillStyle() {
    CDynaDatabase* db = m_pPercentBuffer ? m_pPercentBuffer->GetDatabase() : nullptr;
    if (!db || !m_pDoc)
        return false;
    const QString logId = logview::docx::ProjectId(m_pDoc);
    auto err = RunInTransaction(*db, [&] {
        db->execute(QStringLiteral("DELETE FROM KV_PERCENT_FILL WHERE LOG_ID = ? AND ID = ?"), {logId, m_strLayerId});
        db->execute(QStringLiteral("INSERT INTO KV_PERCENT_FILL (LOG_ID, ID, BG_COLOR_RED, BG_COLOR_GREEN, "
                                   "BG_COLOR_BLUE, FG_COLOR_RED, FG_COLOR_GREEN, FG_COLOR_BLUE, PATTERN, GRADIENT) "
                                   "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                    {logId, m_strLayerId, GetRValue(m_crBack), GetGValue(m_crBack), GetBValue(m_crBack),
                     GetRValue(m_crFore), GetGValue(m_crFore), GetBValue(m_crFore),
                     m_strPattern.isEmpty() ? QVariant() : QVariant(m_strPattern),
                     m_bGradient ? QStringLiteral("y") : QStringLiteral("n")});
    });
    if (err) {
        ui().messageBox(err->text(), QString(), mb::Ok | mb::IconError);
        return false;
    }
    if (m_pView)
        m_pView->LoadFillStyle();
    return true;
}

bool CPercentBuilderDlg::OnBackColor() {
    return ui().chooseColor(m_crBack, QStringLiteral("Back Color"));
}

bool CPercentBuilderDlg::OnForeColor() {
    return ui().chooseColor(m_crFore, QStringLiteral("Fore Color"));
}

// Does nothing without a view. The round trip through PatternIndex and PatternName reduces the
// stored text to a plain hatch name, or to none if it contains no known one.
void CPercentBuilderDlg::LoadFillStyle() {
    if (!m_pView)
        return;
    m_pView->LoadFillStyle();
    m_crBack = m_pView->m_crBack;
    m_crFore = m_pView->m_crFore;
    m_strPattern = PatternName(PatternIndex(m_pView->m_strPattern));
    m_bGradient = m_pView->m_bGradient;
}

// Names that differ only in case count as one, and the first spelling read is kept: Sand and SAND
// give one entry.
QStringList CPercentBuilderDlg::ListDataGroups(CDynaDatabase& db, const QString& uwi, bool percentGroups) {
    const auto rows = kv::SelectWellTexts(&db, uwi, percentGroups ? QStringLiteral("SELECT ID FROM KV_PERCENT_LAYER WHERE UWI = ?")
                                                   : QStringLiteral("SELECT ID FROM KV_RANGE_DATA WHERE UWI = ?"),
                                     {uwi});
    QStringList out;
    for (const QStringList& r : rows)
        if (!out.contains(r.value(0), Qt::CaseInsensitive))
            out << r.value(0);
    return out;
}

// Does not go through Run, so this dialog records no undo group here. The redraw comes last
// because it paints from the buffer just read again.
void CPercentBuilderDlg::OnEditData() {
    kv::DialogArgs args;
    args.db = m_pPercentBuffer ? m_pPercentBuffer->GetDatabase() : nullptr;
    args.uwi = Uwi();
    args.key = m_strDataGroup;
    args.context = m_pDoc;
    args.in = 2;
    kv::OpenRegisteredDialog(kv::dialogs::kRangeDataList, args);
    // The list writes the table itself: the layer reads it again.
    kv::MarkTableWritten(QStringLiteral("KV_PERCENT_LAYER"));
    if (m_pPercentBuffer)
        kv::fills::ForceReload(*m_pPercentBuffer);
    if (m_pDoc)
        kv::logview::docx::RedrawAllViews(m_pDoc);
}
