#include "app/kelvane_doc.h"
#include "app/rows_rewritten.h"

#include "app/deferred_reloads.h"
#include "app/pane_rebuilds.h"
#include "app/log_windows.h"
#include "app/depth_selection.h"
#include "app/depth_window.h"
#include "app/well_cache.h"
#include "common/device_units.h"
#include "common/window_helpers.h"
#include "common/dyna_database.h"
#include "common/well_write_guard.h"
#include "data/lith_interval_buffer.h"
#include "platform/connection_watch.h"
#include "data/buffer.h"
#include "forms/record_protocol.h"
#include "import/las_unwrap.h"
#include "platform/db_error.h"
#include "platform/interaction.h"
#include "platform/mainframe.h"
#include "platform/pixels.h"
#include "platform/propertysheet.h"
#include "platform/profile.h"
#include "platform/read_door.h"
#include "platform/sql_text.h"
#include "schema/drilling_sets.h"
#include "schema/log_sets.h"
#include "schema/project_sets.h"
#include "schema/well_access_policies.h"
#include "schema/well_sets.h"

#include <QEvent>
#include <QHash>
#include <QCoreApplication>
#include <QPointer>
#include <QRegularExpression>
#include <QThread>
#include <QTimer>
#include <QWidget>

#include <algorithm>
#include <cmath>
#include <exception>
#include <limits>
#include <map>
#include <optional>
#include <set>
#include <memory>
#include <utility>
#include <vector>

namespace {

// How the master survey group is made, in the window that opens next.
const QString kMasterSurveyHow =
    QStringLiteral("\n\nIn the Master Survey Group window that opens now: type the Top Depth it starts at, press "
                   "\"Select Survey Group...\" and choose the well's directional survey (imported with Import > "
                   "Surveys), then Add, Calculate TVD and Exit. The window is also under Options > Master Survey "
                   "Group....");

} // namespace

namespace {

CKelvaneDocHost g_defaultHost;
CKelvaneDocHost* g_host = nullptr;

const QString kGeneral = QStringLiteral("General");
const QString kSystemMessage = QStringLiteral("System Message");

// One change a buffer wrote, replayed through that buffer. It keeps what it
// left stored (after the change, after its undo) and replays over anything
// else only when the user says so: a colleague may have changed the rows since.
class BufferUndoAction : public CUndoAction {
public:
    BufferUndoAction(CBuffer* buffer, const QString& label, CBufferDataObject* oldCopy,
                     CBufferDataObject* newCopy)
        : m_buffer(buffer), m_label(label), m_old(oldCopy), m_new(newCopy) {
        m_leftAfter = m_buffer->StoredRowPrint(afterKey());
    }
    bool UndoChange(QString& error, bool& refresh) override {
        if (!ConfirmStoredAsLeft(afterKey(), m_leftAfter, m_old.get(), true))
            return false;
        if (!m_buffer->UndoChange(m_old.get(), m_new.get(), &error, &refresh, true))
            return false;
        m_leftBefore = m_buffer->StoredRowPrint(beforeKey());
        return true;
    }
    bool RedoChange(QString& error, bool& refresh) override {
        if (!ConfirmStoredAsLeft(beforeKey(), m_leftBefore, m_new.get(), false))
            return false;
        if (!m_buffer->RedoChange(m_old.get(), m_new.get(), &error, &refresh, true))
            return false;
        m_leftAfter = m_buffer->StoredRowPrint(afterKey());
        return true;
    }
    bool Declined() const override { return m_declined; }
    QStringList ReplayRows(bool undo) const override {
        const QString buffer = QString::number(quintptr(m_buffer)) + u':';
        const QString compared = m_buffer->StoredRowKey(undo ? afterKey() : beforeKey());
        const QString written = m_buffer->StoredRowKey(undo ? beforeKey() : afterKey());
        if (compared.isEmpty())
            return {};
        return {buffer + compared, buffer + written};
    }
    void SetRowReplayedInGroup(bool replayed) override { m_replayedInGroup = replayed; }
    CBuffer* Buffer() const { return m_buffer; }
    // The row was written since without an action of its own: what is stored
    // there now is what this document left. `done`: the action is in the undo
    // list (its undo compares with what it left after), else in the redo list
    // (its redo compares with what its undo left before). True when the row
    // is this action's.
    bool RowRewritten(CBuffer* buffer, const CBufferDataObject* row, bool done) {
        if (buffer != m_buffer)
            return false;
        const QString key = m_buffer->StoredRowKey(row);
        const CBufferDataObject* mine = done ? afterKey() : beforeKey();
        if (key.isEmpty() || m_buffer->StoredRowKey(mine) != key)
            return false;
        QString& left = done ? m_leftAfter : m_leftBefore;
        if (!left.isNull())
            left = m_buffer->StoredRowPrint(mine);
        return true;
    }

    // The row the action compares in its list (`done`: the undo list) and
    // what it left stored there (null: not known).
    const CBufferDataObject* RowIn(bool done) const { return done ? afterKey() : beforeKey(); }
    bool Adds() const { return !m_old && m_new; }
    QString& LeftIn(bool done) { return done ? m_leftAfter : m_leftBefore; }

private:
    // Where the change left its row, and where its undo left the row before it.
    const CBufferDataObject* afterKey() const { return m_new ? m_new.get() : m_old.get(); }
    const CBufferDataObject* beforeKey() const { return m_old ? m_old.get() : m_new.get(); }
    // `gives`: the state the replay writes there (null: none, it deletes).
    bool ConfirmStoredAsLeft(const CBufferDataObject* key, const QString& left, const CBufferDataObject* gives,
                             bool undo) {
        m_declined = false;
        // This program's own writes since are what it left.
        kv::FollowOwnWritesNow();
        if (left.isNull() || m_replayedInGroup)
            return true; // not known: nothing to compare with
        const QString now = m_buffer->StoredRowPrint(key);
        if (now.isNull() || now == left)
            return true;
        const QString verb = undo ? QStringLiteral("Undo") : QStringLiteral("Redo");
        QString what = m_buffer->StoredRowName(key);
        if (what.isEmpty())
            what = QStringLiteral("what \"%1\" wrote").arg(m_label);
        const bool gone = now == u"=";
        QString question = QStringLiteral("Another user has %1 %2 since you wrote it.")
                               .arg(gone ? QStringLiteral("deleted") : QStringLiteral("changed"), what);
        const QString storedNow = gone ? QString() : m_buffer->StoredRowSummary(key);
        const QString yours = gives ? m_buffer->RowSummary(gives) : QStringLiteral("(deleted)");
        if (!storedNow.isEmpty() && !yours.isEmpty())
            question += QStringLiteral("\n\nStored now:\t%1\n%2 gives:\t%3").arg(storedNow, verb, yours) +
                        m_buffer->StoredRowChanges(key, gives, verb);
        question += QStringLiteral("\n\nYes: %1 %2 over their change. No keeps theirs; nothing is %3.")
                        .arg(verb, m_label, undo ? QStringLiteral("undone") : QStringLiteral("redone"));
        if (kv::ui().messageBox(question, QStringLiteral("System Verification"),
                                kv::mb::YesNo | kv::mb::IconQuestion | kv::mb::DefButton2 | kv::mb::TaskModal) ==
            kv::IdYes)
            return true;
        m_declined = true;
        return false;
    }

    CBuffer* m_buffer;
    QString m_label;
    std::unique_ptr<CBufferDataObject> m_old;
    std::unique_ptr<CBufferDataObject> m_new;
    QString m_leftAfter;  // stored after the change (or its redo)
    QString m_leftBefore; // stored after its undo
    bool m_declined = false;
    bool m_replayedInGroup = false; // an earlier action of the group replayed the row
};

// A handler reached from a widget's signal: nothing may escape into Qt.
template <class F>
void Guarded(F&& f) {
    try {
        f();
    } catch (...) {
        kv::reportCurrentException();
    }
}

bool ContainsYes(const QString& text) { return text.contains(u'Y') || text.contains(u'y'); }

} // namespace

CKelvaneDocHost* SetKelvaneDocHost(CKelvaneDocHost* host) { return std::exchange(g_host, host); }
CKelvaneDocHost& KelvaneDocHost() { return g_host ? *g_host : g_defaultHost; }
CKelvaneDoc* GetActiveLogDoc() { return KelvaneDocHost().ActiveDocument(); }

// ---- Construction and closing ----------------------------------------------

CKelvaneDoc::CKelvaneDoc() : m_host(KelvaneDocHost()) { Construct(); }
CKelvaneDoc::CKelvaneDoc(CKelvaneDocHost& host) : m_host(host) { Construct(); }

void CKelvaneDoc::Construct() {
    kv::IniFile& ini = kv::profile();
    m_tvdCutOff = ini.readString(kGeneral, QStringLiteral("TVD_cutoff"), QStringLiteral("n")) == u"y";
    m_ohReferenceDepth.SetDecimals(2);
    m_snappedDepth.SetDecimals(10);
    m_hideSidewallCores =
        ini.readString(kGeneral, QStringLiteral("Sidewall Core Display"), QStringLiteral("y")) == u"n";
    m_wellPathInd = ini.readInt(kGeneral, QStringLiteral("Well Path Ind"), 1);
    m_pDatabase = m_host.Database();
    m_userId = m_host.UserId();
    m_dataSourceText = m_host.DataSourceText();
    const int blank = m_dataSourceText.indexOf(u' ');
    m_dataSourceTail = blank < 0 ? QString() : m_dataSourceText.mid(blank + 1);
    m_pProjectSet = new CProjectSet(nullptr);
    m_pWellSet = new CWellSet(nullptr);
    m_pConfigSet = new CLogConfigSet(nullptr);
    m_pWellSectionSet = new CWellSectionSet(nullptr);
    m_pMainFrame = m_host.MainFrame();
    m_cursorDepth.SetDecimals(2);
    m_showBeddingLines = ini.readString(kGeneral, QStringLiteral("Bedding Lines")) != u"FALSE";
    m_showAccessories = ini.readString(kGeneral, QStringLiteral("Accessories")) != u"FALSE";
    m_pUndoRedo = new CUndoRedo(*this, kUndoLimit);
    m_showCrossHairs = ini.readString(kGeneral, QStringLiteral("Show XHairs"), QStringLiteral("n")) == u"y";
    m_pressDepth.SetDecimals(2);
    m_dragDepth.SetDecimals(2);
    m_pressValue.SetDecimals(5);
    m_dragValue.SetDecimals(5);
    MapCommands();
}

CKelvaneDoc::~CKelvaneDoc() {
    // The log goes: no rebuild of its panes waits any more, and no tool's end
    // asks for one.
    m_bRebuildAfterTools = false;
    // The window top is stored first; a failure must not stop the closing.
    // Only a top the user moved is stored: an untouched close leaves a
    // colleague's top, and a log another user deleted gets no write at all.
    try {
        if (!m_pConfigSet->m_ID.isEmpty() && m_pDatabase && m_pDatabase->isOpen() &&
            kv::sqlFixed(ViewDepthToMd(GetUwi(), m_topDepth, 0), 0) != m_storedLogDepth &&
            !m_pDatabase->selectTexts(QStringLiteral("SELECT ID FROM KV_PROJECT WHERE ID = ?"), {GetLogId()}).empty())
            SaveLogDepth(m_topDepth);
    } catch (...) {
    }
    // Windows first, then what they read and show: the modeless dialog and the
    // sheet's pages may hold buffers of the caches and read the log's rows as
    // they close. Nothing is offered for saving now (onClosing did, while the
    // log stood): what it would save through is being taken down.
    for (QWidget* tool : {m_pModelessDialog.data(), m_pBitRecordsSheet.data()})
        kv::ForgetWork(tool);
    CloseModelessDialog();
    // A window deleted later reaches the document no more.
    m_pToolWatch.reset();
    for (kv::DbRecordset* rs : std::initializer_list<kv::DbRecordset*>{m_pProjectSet, m_pWellSet, m_pConfigSet,
                                                                        m_pWellSectionSet}) {
        try {
            if (rs->isOpen())
                rs->close();
        } catch (...) {
        }
    }
    delete m_pProjectSet;
    m_pProjectSet = nullptr;
    delete m_pWellSet;
    m_pWellSet = nullptr;
    delete m_pConfigSet;
    m_pConfigSet = nullptr;
    delete m_pWellSectionSet;
    m_pWellSectionSet = nullptr;
    // No recorded action may outlive the buffers it replays through.
    delete m_pUndoRedo;
    m_pUndoRedo = nullptr;
    for (CWellCache* cache : m_wellCaches)
        delete cache;
    m_wellCaches.clear();
}

bool CKelvaneDoc::OpenLogRows(CProjectSet& project, bool hasAccess) {
    project.CopyValuesTo(*m_pProjectSet);
    m_pProjectSet->setConnection(m_pDatabase);
    m_pConfigSet->setConnection(m_pDatabase);
    m_hasAccess = hasAccess;
    m_descTemplate.Load(m_pDatabase, m_pProjectSet->m_INPUT_LITH_TP_ID, m_pProjectSet->m_OUTPUT_LITH_TP_ID);
    try {
        m_pConfigSet->m_filter = QStringLiteral("PRJ_ID = ") + kv::sqlQuote(m_pProjectSet->m_ID);
        m_pConfigSet->m_sort = QStringLiteral("SEQ_NO");
        if (!m_pConfigSet->Open())
            return false;
        if (!m_pConfigSet->IsEOF())
            ReadLog();
        m_pConfigSet->Close();
    } catch (const kv::DbError& e) {
        if (m_pConfigSet->IsOpen())
            m_pConfigSet->Close();
        kv::ui().messageBox(e.text(), QString(), kv::mb::Ok | kv::mb::IconWarning);
        return false;
    }
    return true;
}

void CKelvaneDoc::ReadLog() {
    m_isVertical = m_pProjectSet->m_OBJ_TYPE.compare(QLatin1String("horz"), Qt::CaseInsensitive) != 0;
    const QString uwi = m_pProjectSet->m_PRIMARY_UWI;
    const QString filter = QStringLiteral("UWI = ") + kv::sqlQuote(uwi);
    // The log's frame, also of a well the user may not read (the log opens empty).
    kv::LogFrameReads frame;
    m_pWellSet->setConnection(m_pDatabase);
    QString storageUnits;
    if (!uwi.isEmpty()) {
        m_pWellSet->m_filter = filter;
        m_pWellSet->Open();
        const bool read = !m_pWellSet->IsEOF();
        m_pWellSet->Close();
        // The server keeps the row of a well the login may not read: its log
        // still opens (empty) in the well's units.
        storageUnits = read ? m_pWellSet->m_STORAGE_UNITS
                            : kv::StoredWellUnits(*m_pDatabase, uwi).value_or(QString());
    }
    m_pWellSectionSet->setConnection(m_pDatabase);
    if (!uwi.isEmpty()) {
        m_pWellSectionSet->m_filter = filter;
        m_pWellSectionSet->Open();
        m_pWellSectionSet->Close();
    }
    if (m_isVertical) {
        m_printTopDepth = m_pWellSectionSet->m_VERT_PRINT_TOP_DEPTH.GetValue(0.0);
        m_printBaseDepth = m_pWellSectionSet->m_VERT_PRINT_BASE_DEPTH.GetValue(0.0);
    } else {
        m_printTopDepth = m_pWellSectionSet->m_HORZ_PRINT_TOP_DEPTH.GetValue(0.0);
        m_printBaseDepth = m_pWellSectionSet->m_HORZ_PRINT_BASE_DEPTH.GetValue(0.0);
    }
    m_topDepth = m_pConfigSet->m_LOG_DEPTH.IsNull() ? m_printTopDepth : m_pConfigSet->m_LOG_DEPTH.m_dValue;
    m_storedLogDepth = kv::sqlFixed(m_topDepth, 0);
    m_bottomDepth = m_topDepth - 1.0;
    const QString units = storageUnits.left(1).toUpper();
    m_units = (units == u"M" || units == u"I") ? units : QStringLiteral("M");
    // A damaged scale (1e300) stays within int like any stored extent.
    m_logScale = kv::clampPixels(m_pConfigSet->m_LOG_SCALE.GetValue(0.0));
    m_largeScale = m_logScale <= 120;
    SumTrackWidths();
}

void CKelvaneDoc::ReadWellHeader() {
    const QString uwi = m_pProjectSet->m_PRIMARY_UWI;
    if (uwi.isEmpty() || !m_pDatabase)
        return;
    try {
        m_pWellSet->setConnection(m_pDatabase);
        m_pWellSet->m_filter = QStringLiteral("UWI = ") + kv::sqlQuote(uwi);
        m_pWellSet->Open();
        // Gone, or no longer the user's to read: nothing of it stays shown.
        if (m_pWellSet->IsEOF())
            m_pWellSet->setFieldNull(nullptr);
        m_pWellSet->Close();
    } catch (const kv::DbError&) {
        if (m_pWellSet->IsOpen())
            m_pWellSet->Close();
        return;
    }
    if (m_host.ActiveDocument() == this)
        if (ISelectionBar* bar = SelectionBar())
            bar->SetStatusPaneText(3, QStringLiteral("KB: ") + m_pWellSet->m_KB_ELEV.GetText());
}

void CKelvaneDoc::SumTrackWidths() {
    CLogTrackSet tracks(m_pDatabase);
    tracks.m_filter = QStringLiteral("PRJ_ID = ") + kv::sqlQuote(m_pProjectSet->m_ID) +
                      QStringLiteral(" AND LOG_CONFIG_ID = ") + kv::sqlQuote(m_pConfigSet->m_ID);
    tracks.m_sort = QStringLiteral("SEQ_NO, ID");
    try {
        if (!tracks.Open())
            return;
        double sum = 0.0;
        for (; !tracks.IsEOF(); tracks.MoveNext())
            if (!tracks.m_DISPLAY.startsWith(u'N'))
                sum += tracks.m_WIDTH.GetValue(0.0);
        m_trackWidthSum = sum;
        tracks.Close();
    } catch (const kv::DbError&) {
        // The previous sum stays.
    }
}

QString CKelvaneDoc::GetLogId() const { return m_pProjectSet ? m_pProjectSet->m_ID : QString(); }
QString CKelvaneDoc::GetUwi() const { return m_pProjectSet ? m_pProjectSet->m_PRIMARY_UWI : QString(); }

bool CKelvaneDoc::IsFaciesLog() const {
    return m_pWellSet && m_pWellSet->m_CONFIDENTIAL_FORM.compare(QLatin1String("facies"), Qt::CaseInsensitive) == 0;
}

CWellCache* CKelvaneDoc::FindWellCache(const QString& uwi) const {
    for (CWellCache* c : m_wellCaches)
        if (c && c->m_strUwi.compare(uwi, Qt::CaseInsensitive) == 0)
            return c;
    return nullptr;
}

CWellCache* CKelvaneDoc::GetWellCache(const QString& uwiIn) {
    const QString uwi = uwiIn.isEmpty() ? GetUwi() : uwiIn;
    if (CWellCache* found = FindWellCache(uwi))
        return found;
    auto* cache = new CWellCache;
    cache->m_strUwi = uwi;
    cache->m_pDatabase = m_pDatabase;
    cache->m_pDoc = this;
    cache->m_margin = m_host.Lookahead(m_units == u"M");
    m_wellCaches.push_back(cache);
    cache->LoadKbElevation(uwi);
    return cache;
}

CWellCache* CKelvaneDoc::GetSurveyedWellCache(const QString& uwi) {
    CWellCache* cache = FindWellCache(uwi);
    if (!cache)
        return nullptr;
    // Read the master group the way a reload of its kind does, but without
    // changing the margin the cache gives its buffers.
    if (!cache->m_masterSurvey.IsLoaded())
        cache->LoadSurveyGroup(cache->m_strUwi, QStringLiteral("SYSTEM"), false);
    return cache->m_masterSurvey.IsLoaded() ? cache : nullptr;
}

// Watches the registered tool window: however it goes (Exit, Escape, its close
// box, its own hide), once its own closing code has run the document's slot is
// given back, the layers leave their edit mode and the window is deleted.
class CToolWindowWatch : public QObject {
public:
    explicit CToolWindowWatch(CKelvaneDoc& doc) : m_doc(doc) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Hide && !event->spontaneous()) {
            QPointer<QWidget> window = qobject_cast<QWidget*>(watched);
            QTimer::singleShot(0, this, [this, window] {
                if (window && window->isHidden())
                    m_doc.ReleaseModelessDialog(window);
            });
        }
        return false;
    }

private:
    CKelvaneDoc& m_doc;
};

void CKelvaneDoc::SetModelessDialog(QWidget* dialog, int kind, CLayerView* owner) {
    if (m_pModelessDialog && m_pModelessDialog != dialog)
        CloseModelessDialog();
    m_modelessUndoHook = nullptr;
    m_modelessRebind = nullptr;
    m_pModelessDialog = dialog;
    m_modelessKind = kind;
    m_pModelessOwnerView = owner;
    WatchToolWindow(dialog);
}

void CKelvaneDoc::WatchToolWindow(QWidget* dialog) {
    if (!dialog)
        return;
    // A child of the main window, beside the track it edits.
    QRect edited;
    if (m_pMainFrame) {
        kv::View* pane = m_pMainFrame->activeView();
        if (!pane || pane->document() != this)
            pane = views().empty() ? nullptr : views().front();
        if (pane && pane->isVisible())
            edited = QRect(pane->mapToGlobal(QPoint(0, 0)), pane->size());
    }
    AdoptToolWindow(dialog, edited);
    kv::AttachToLog(dialog, this);
    // A record form's typing holds back what would close it, and is offered
    // for saving when the program closes it. Typing is judged by the fields
    // against what was loaded: the form's exchange would take the focus.
    if (kv::RecordFormIn(dialog))
        kv::HoldReloadsWhile(
            dialog,
            [dialog] {
                CRecordProtocol* form = kv::RecordFormIn(dialog);
                return dialog->isVisible() && (kv::HoldsTyping(dialog) || (form && form->IsAnyFieldDirty()));
            },
            [dialog](bool mayKeep) { return kv::OfferToSaveTypingIn(dialog, mayKeep); });
    if (!m_pToolWatch)
        m_pToolWatch = std::make_unique<CToolWindowWatch>(*this);
    dialog->removeEventFilter(m_pToolWatch.get());
    dialog->installEventFilter(m_pToolWatch.get());
    // A window deleted by its own code leaves no kind or owner behind.
    QObject::connect(dialog, &QObject::destroyed, m_pToolWatch.get(), [this] {
        if (!m_pModelessDialog && !m_pBitRecordsSheet) {
            m_modelessKind = 0;
            m_pModelessOwnerView = nullptr;
        }
        ToolsClosed();
    });
}

void CKelvaneDoc::ReleaseModelessDialog(QWidget* dialog) {
    if (!dialog)
        return;
    // The slot may already have been cleared by the window's own closing code.
    const bool sheet = dialog == m_pBitRecordsSheet;
    const bool held = m_pModelessDialog == dialog || (sheet && m_modelessKind == 40);
    if (sheet)
        m_pBitRecordsSheet = nullptr;
    if (held || (!m_pModelessDialog && !m_pBitRecordsSheet)) {
        m_pModelessDialog = nullptr;
        m_modelessKind = 0;
        m_pModelessOwnerView = nullptr;
        m_modelessUndoHook = nullptr;
        m_modelessRebind = nullptr;
    m_modelessRebind = nullptr;
    }
    if (m_pToolWatch)
        dialog->removeEventFilter(m_pToolWatch.get());
    dialog->deleteLater();
    if (held)
        updateAllViews(nullptr);
    ToolsClosed();
}

bool CKelvaneDoc::MayCloseLog() {
    for (QWidget* tool : {m_pModelessDialog.data(), m_pBitRecordsSheet.data()})
        if (tool)
            kv::AttachToLog(tool, this);
    return kv::MayCloseWindowsOfLog(this);
}

void CKelvaneDoc::onClosing() {
    // A rebuild waiting for a tool is moot: the panes go with the log.
    m_bRebuildAfterTools = false;
    for (QWidget* tool : {m_pModelessDialog.data(), m_pBitRecordsSheet.data()})
        if (tool)
            kv::AttachToLog(tool, this);
    // Every window open on the log offers its typing, then closes.
    kv::CloseWindowsOfLog(this);
}

bool CKelvaneDoc::MayCloseModelessDialog() {
    for (QWidget* tool : {m_pModelessDialog.data(), m_pBitRecordsSheet.data()})
        if (tool && !kv::OfferToSaveWork(tool, true))
            return false;
    return true;
}

bool CKelvaneDoc::MakeWayForTool(const QWidget* handingOver) {
    if (!handingOver || m_pModelessDialog != handingOver) {
        if (!MayCloseModelessDialog())
            return false;
        CloseModelessDialog();
        return true;
    }
    // The tool in the slot hands it over: the sheet beside it makes way now.
    if (QWidget* sheet = m_pBitRecordsSheet) {
        if (!kv::OfferToSaveWork(sheet, true))
            return false;
        kv::OfferToSaveWork(sheet);
        ReleaseEditObjects();
    }
    return true;
}

void CKelvaneDoc::CloseModelessDialog() {
    // A tool holding typing offers to save it first, as its own Exit does.
    for (QWidget* tool : {m_pModelessDialog.data(), m_pBitRecordsSheet.data()})
        if (tool)
            kv::OfferToSaveWork(tool);
    if (QWidget* dialog = m_pModelessDialog) {
        if (m_pToolWatch)
            dialog->removeEventFilter(m_pToolWatch.get());
        // Closed by the program, not by the user: the tool asks nothing.
        dialog->setProperty(kForcedCloseProperty, true);
        dialog->close();
        // Closing may have deleted it (a dialog that deletes itself on close).
        if (m_pModelessDialog)
            delete m_pModelessDialog.data();
        m_pModelessDialog = nullptr;
    }
    if (m_pToolWindow) {
        delete m_pToolWindow;
        m_pToolWindow = nullptr;
        m_host.RecalcFrameLayout();
    }
    ReleaseEditObjects();
    m_modelessKind = 0;
    m_pModelessOwnerView = nullptr;
    m_modelessUndoHook = nullptr;
    m_modelessRebind = nullptr;
    ToolsClosed();
}

void CKelvaneDoc::ReleaseEditObjects() {
    // The sheet's window goes before its pages, so it never shows a deleted page.
    if (m_pBitRecordsSheet)
        m_pBitRecordsSheet->close();
    m_pBitRecordsSheet = nullptr;
    for (QPointer<QWidget>* page : {&m_pBitRecordsPage, &m_pDrillPipePage, &m_pPumpsPage, &m_pBitGradePage}) {
        delete page->data();
        *page = nullptr;
    }
}

// ---- Depth window and pixels ------------------------------------------------

bool CKelvaneDoc::HeaderShown() const { return ContainsYes(m_pConfigSet->m_HEADER_DISPLAY); }

void CKelvaneDoc::CalibrateScreen(const kv::DC* dc) {
    m_pixelsPerUnit = ComputePixelsPerUnit(CalibrateDevice(dc), m_isVertical, m_logScale, m_units == u"M");
}

void CKelvaneDoc::ComputeHeaderHeight(const kv::DC* dc) {
    m_headerHeight = 0;
    if (HeaderShown())
        m_headerHeight =
            kv::InchesToPixels(dc, m_isVertical ? 'y' : 'x', m_pConfigSet->m_HEADER_LENGTH.GetValue(0.0));
    m_host.SetHeaderHeight(m_headerHeight);
}

void CKelvaneDoc::UpdateWindowBottom() {
    if (views().empty() || !views().front())
        return;
    const kv::View* view = views().front();
    const double headerLength = m_pConfigSet->m_HEADER_LENGTH.GetValue(0.0);
    int h = 0;
    if (HeaderShown()) {
        if (m_isVertical)
            h = kv::clampPixels(headerLength * view->logicalDpiX());
        else
            h = InchesToPixels(DeviceDpi{view->logicalDpiX(), view->logicalDpiY()}, 'x', headerLength);
    }
    if (!(m_pixelsPerUnit > 0.0)) {
        m_bottomDepth = m_topDepth;
        return;
    }
    const double extra = WindowExtraDepth();
    if (m_isVertical) {
        const double span = std::fabs((view->height() - h) / m_pixelsPerUnit);
        if (span > 0.0)
            m_bottomDepth = m_depthMode == DepthMode::kSsl ? m_topDepth - span - extra : m_topDepth + span + extra;
        else
            m_bottomDepth = m_topDepth;
    } else {
        const double f = (view->width() - h) / m_pixelsPerUnit;
        double span = std::floor(f);
        if (span == 0.0)
            span = f;
        m_bottomDepth = span > 0.0 ? m_topDepth + span + extra : m_topDepth;
    }
}

double CKelvaneDoc::VisibleBottomDepth() const {
    if (m_bottomDepth == m_topDepth)
        return m_bottomDepth;
    const double extra = WindowExtraDepth();
    const double shown = m_bottomDepth - GetDepthDirection() * extra;
    // A window shorter than the extra shows nothing past its top.
    return (shown - m_topDepth) * GetDepthDirection() > 0 ? shown : m_topDepth;
}

int CKelvaneDoc::DepthToPixel(double depth, QString* message) const {
    const double v = m_pixelsPerUnit * (GetDepthDirection() * (depth - m_topDepth)) + m_headerHeight;
    // Out of the integer range the pixel saturates on its own side (a depth far
    // below the window must not come back at the top).
    long long p;
    if (std::isnan(v))
        p = std::numeric_limits<int>::min();
    else if (v >= 2147483647.0)
        p = std::numeric_limits<int>::max();
    else if (v <= -2147483648.0)
        p = std::numeric_limits<int>::min();
    else
        p = static_cast<long long>(std::trunc(v));
    if (p < kLowestDepthPixel || p > kHighestDepthPixel) {
        if (message)
            *message = QStringLiteral("Distance between curve points cannot be accurately displayed at this scale");
        p = p < kLowestDepthPixel ? kLowestDepthPixel : kHighestDepthPixel;
    }
    return int(p);
}

double CKelvaneDoc::DepthToPixelExact(double depth) const {
    const double v = m_pixelsPerUnit * (GetDepthDirection() * (depth - m_topDepth)) + m_headerHeight;
    if (v < kLowestDepthPixel)
        return kLowestDepthPixel;
    if (v > kHighestDepthPixel)
        return kHighestDepthPixel;
    return v;
}

double CKelvaneDoc::PixelToDepthExact(double pixel) const {
    if (!(m_pixelsPerUnit > 0.0))
        return m_topDepth;
    return (pixel - m_headerHeight) / m_pixelsPerUnit * GetDepthDirection() + m_topDepth;
}

double CKelvaneDoc::PixelToDepth(int pixel, double step) {
    const double result = SnapToStep(PixelToDepthExact(pixel), step);
    m_snappedDepth.SetValue(result);
    return result;
}

void CKelvaneDoc::UpdateCursorDepth(int pixel) {
    if (pixel < m_headerHeight || DoubleLessEqual(m_accuracyStep, 0.0))
        return;
    const double d = PixelToDepthExact(pixel);
    int decimals = 2;
    if (m_logScale == 1) {
        decimals = 3;
        if (m_accuracyStep == 0.01)
            m_accuracyStep = 0.001;
    }
    const double snapped = SnapToStep(d, m_accuracyStep);
    m_cursorDepth.SetDecimals(decimals);
    m_cursorDepth.SetValue(snapped);
    m_snappedDepth.SetValue(snapped);
}

double CKelvaneDoc::GetGridIntervals(double base, double& minorStep) const {
    minorStep = -1.0;
    if (DoubleLessEqual(base, 0.0))
        return 0.0;
    const bool metric = m_units.compare(QLatin1String("M"), Qt::CaseInsensitive) == 0;
    const int n = m_logScale;
    double major;
    if (n == 1) {
        major = base / 100.0;
        minorStep = major;
    } else if (n <= 10) {
        major = base / 50.0;
        minorStep = base / (metric ? 50.0 : 40.0);
    } else if (n <= 20) {
        major = base / 10.0;
        minorStep = base / (metric ? 10.0 : 8.0);
    } else if (n <= 48) {
        major = base / 5.0;
        minorStep = base / (metric ? 5.0 : 4.0);
    } else if (n <= 120) {
        major = base * 0.5;
    } else if (n >= 4800) {
        major = base * 15.0;
    } else if (n >= 2400) {
        major = base * 10.0;
    } else if (n >= 1200) {
        major = base * 5.0;
    } else if (n >= 480) {
        major = base * 2.0;
    } else {
        major = base;
    }
    // Three decimals, then hundredths toward zero (guarded against 0.29 * 100 = 28.999...).
    const double rounded = std::round(major * 1000.0) / 1000.0;
    major = std::trunc(rounded * 100.0 + 1e-7) / 100.0;
    if (minorStep <= 0.0)
        minorStep = major;
    if (m_isVertical && m_depthMode == DepthMode::kSsl) {
        major = -major;
        minorStep = -minorStep;
    }
    return major;
}

double CKelvaneDoc::GetMajorGridInterval() const {
    const CNumberText& grid = m_pConfigSet->m_Y_GRID_MAJOR;
    if (grid.IsNull() || grid.m_dValue <= 0.0)
        return 0.0;
    const double y = grid.m_dValue;
    const int n = m_logScale;
    double step;
    if (n <= 1)
        step = y / 100.0;
    else if (n <= 5) {
        step = y / 50.0;
        if (DoubleLessEqual(step, 0.2))
            step = 0.25;
    } else if (n <= 20)
        step = y / 10.0;
    else if (n <= 48)
        step = y / 5.0;
    else if (n <= 120)
        step = y * 0.5;
    else if (n >= 4800)
        step = y * 15.0;
    else if (n >= 2400)
        step = y * 10.0;
    else if (n >= 1200)
        step = y * 5.0;
    else if (n >= 480)
        step = y * 2.0;
    else
        step = y;
    return (m_isVertical && m_depthMode == DepthMode::kSsl) ? -step : step;
}

bool CKelvaneDoc::SaveLogDepth(double depth) {
    if (!m_pDatabase)
        return false;
    try {
        const double md = ViewDepthToMd(GetUwi(), depth, 0);
        m_pDatabase->ExecuteSQL(QStringLiteral("UPDATE KV_LOG_CONFIGURATION SET LOG_DEPTH = ") +
                                kv::sqlFixed(md, 0) + QStringLiteral(" WHERE PRJ_ID = ") +
                                kv::sqlQuote(m_pConfigSet->m_PRJ_ID) + QStringLiteral(" AND ID = ") +
                                kv::sqlQuote(m_pConfigSet->m_ID));
        m_storedLogDepth = kv::sqlFixed(md, 0);
        return true;
    } catch (const kv::DbError&) {
        return false;
    }
}

// ---- Depth modes --------------------------------------------------------------

double CKelvaneDoc::MdToViewDepth(const QString& uwi, double md, int flag) {
    if (m_isVertical) {
        switch (m_depthMode) {
        case DepthMode::kTvd: return MdToTvd(uwi, md, flag);
        case DepthMode::kSsl: return MdToSsl(uwi, md, flag);
        case DepthMode::kRsd: return MdToRsd(uwi, md, flag);
        default: return md;
        }
    }
    switch (m_depthMode) {
    case DepthMode::kVs: return MdToVs(uwi, md, flag);
    case DepthMode::kOh: return MdToOh(uwi, md, flag);
    default: return md;
    }
}

double CKelvaneDoc::ViewDepthToMd(const QString& uwi, double depth, int flag) {
    if (m_isVertical) {
        switch (m_depthMode) {
        case DepthMode::kTvd: return TvdToMd(uwi, depth, flag);
        case DepthMode::kSsl: return SslToMd(uwi, depth, flag);
        case DepthMode::kRsd: return RsdToMd(uwi, depth, flag);
        default: return depth;
        }
    }
    switch (m_depthMode) {
    case DepthMode::kVs: return VsToMd(uwi, depth, flag);
    case DepthMode::kOh: return OhToMd(uwi, depth, flag);
    default: return depth;
    }
}

double CKelvaneDoc::MdToTvd(const QString& uwi, double md, int flag) {
    CWellCache* c = GetSurveyedWellCache(uwi);
    return c ? c->MdToTvd(md, flag) : -1.0;
}

double CKelvaneDoc::MdToSsl(const QString& uwi, double md, int flag) {
    CWellCache* c = GetSurveyedWellCache(uwi);
    return c ? c->MdToSsl(md, flag) : -1.0;
}

double CKelvaneDoc::MdToRsd(const QString& uwi, double md, int /*flag*/) {
    CWellCache* c = GetSurveyedWellCache(uwi);
    return c ? c->MdToRsd(md) : -1.0;
}

double CKelvaneDoc::MdToVs(const QString& uwi, double md, int /*flag*/) {
    CWellCache* c = GetSurveyedWellCache(uwi);
    return c ? c->MdToSectionDistance(md) : -1.0;
}

double CKelvaneDoc::MdToOh(const QString& uwi, double md, int flag) {
    CWellCache* c = GetSurveyedWellCache(uwi);
    if (!c)
        return -1.0;
    return c->MdToSectionDistance(md) - MdToVs(uwi, m_ohReferenceDepth.GetValue(0.0), flag);
}

double CKelvaneDoc::TvdToMd(const QString& uwi, double tvd, int flag) {
    CWellCache* c = GetSurveyedWellCache(uwi);
    return c ? c->TvdToMd(tvd, flag) : -1.0;
}

double CKelvaneDoc::SslToMd(const QString& uwi, double ssl, int flag) {
    CWellCache* c = GetSurveyedWellCache(uwi);
    return c ? c->SslToMd(ssl, flag) : -1.0;
}

double CKelvaneDoc::RsdToMd(const QString& uwi, double rsd, int flag) {
    // Reduced depths are taken back as true vertical depths.
    CWellCache* c = GetSurveyedWellCache(uwi);
    return c ? c->TvdToMd(rsd, flag) : -1.0;
}

namespace {

// The MD of a section distance along the stations, in whole depth units.
double SectionTargetToMd(CWellCache& cache, double target) {
    SurveyGroupEntry* group = cache.GetMasterSurvey();
    CDirSurveyPointBuffer* points = group ? group->points : nullptr;
    return points ? SurveySectionDistanceToMd(*points, target) : -1.0;
}

} // namespace

double CKelvaneDoc::VsToMd(const QString& uwi, double vs, int /*flag*/) {
    CWellCache* c = GetSurveyedWellCache(uwi);
    if (!c)
        return -1.0;
    if (vs <= 0.0)
        return 0.0;
    return SectionTargetToMd(*c, vs);
}

double CKelvaneDoc::OhToMd(const QString& uwi, double oh, int /*flag*/) {
    CWellCache* c = GetSurveyedWellCache(uwi);
    if (!c)
        return -1.0;
    const double target = oh + c->MdToSectionDistance(m_ohReferenceDepth.GetValue(0.0));
    if (target <= 0.0)
        return 0.0;
    return SectionTargetToMd(*c, target);
}

bool CKelvaneDoc::IsDepthConvertible(const QString& uwi, double md) {
    if (m_depthMode == DepthMode::kMd || !m_isVertical)
        return true;
    CWellCache* c = GetSurveyedWellCache(uwi);
    if (!c)
        return false;
    if (m_depthMode == DepthMode::kTvd || m_depthMode == DepthMode::kSsl || m_depthMode == DepthMode::kRsd)
        return !c->IsBeyondSurvey(md, 3);
    return true;
}

void CKelvaneDoc::SelectDepthModeName() {
    ISelectionBar* bar = SelectionBar();
    if (!bar)
        return;
    const int i = bar->FindItem(SelectionBarId::kDepthMode, DepthModeName(m_depthMode));
    if (i >= 0)
        bar->SetCurrentIndex(SelectionBarId::kDepthMode, i);
}

bool CKelvaneDoc::SetDepthMode(int mode) {
    if (mode == m_depthMode)
        return true;
    if (!MayCloseModelessDialog()) {
        SelectDepthModeName();
        return false;
    }
    CloseModelessDialog();
    if (mode >= DepthMode::kTvd && mode <= DepthMode::kRsd) {
        const QString system = QStringLiteral("SYSTEM");
        // The list may grow while the dialog runs: walk it by index.
        for (size_t i = 0; i < m_wellCaches.size(); ++i) {
            CWellCache* c = m_wellCaches[i];
            if (c && !c->GetSurveyGroup(system)) {
                kv::ui().messageBox(QStringLiteral("Master survey group does not exist. Please create it.") +
                                        kMasterSurveyHow,
                                    kSystemMessage, kv::mb::Ok | kv::mb::IconInformation);
                m_host.RunMasterSurveyGroupDialog(*this, c->m_strUwi);
            }
        }
        bool primaryFound = false;
        for (CWellCache* c : m_wellCaches)
            if (c && c->m_strUwi == GetUwi() && c->GetSurveyGroup(system)) {
                primaryFound = true;
                break;
            }
        if (!primaryFound) {
            kv::ui().messageBox(QStringLiteral("Master survey group for primary well does not exist."),
                                kSystemMessage, kv::mb::Ok | kv::mb::IconInformation);
            SelectDepthModeName();
            return false;
        }
        for (CWellCache* c : m_wellCaches) {
            QString message;
            // A group the dialog has just made is read now.
            if (c)
                c->GetSurveyGroup(system);
            if (c && !c->ValidateSurvey(c->m_strUwi, message)) {
                kv::ui().messageBox(message, kSystemMessage, kv::mb::Ok | kv::mb::IconError);
                SelectDepthModeName();
                return false;
            }
        }
    }
    const QString primary = GetUwi();
    const double md = ViewDepthToMd(primary, m_topDepth, 0);
    m_depthMode = mode;
    if (mode == DepthMode::kOh) {
        // Set before the top is converted: OH distances start at the deepest casing.
        m_ohReferenceDepth.SetValue(0.0);
        try {
            CCasingStringSet casing(m_pDatabase);
            casing.m_filter = QStringLiteral("UWI = ") + kv::sqlQuote(primary);
            if (casing.Open()) {
                double deepest = 0.0;
                for (; !casing.IsEOF(); casing.MoveNext())
                    deepest = std::max(deepest, casing.m_LANDED_DEPTH.GetValue(0.0));
                casing.Close();
                m_ohReferenceDepth.SetValue(deepest);
            }
        } catch (const kv::DbError&) {
            m_ohReferenceDepth.SetValue(0.0);
        }
    }
    m_topDepth = MdToViewDepth(primary, md, 0);
    UpdateWindowBottom();
    SelectDepthModeName();
    RefreshData(ReloadMask::kAll);
    return true;
}

// ---- Refresh, redraw, layout, undo ------------------------------------------

void CKelvaneDoc::RefreshData(int mask) {
    ++m_nDataSerial;
    if (mask & ReloadMask::kKbElevation)
        ReadWellHeader();
    const double margin = m_host.Lookahead(m_units == u"M");
    for (size_t i = 0; i < m_wellCaches.size(); ++i)
        if (m_wellCaches[i])
            m_wellCaches[i]->Reload(mask, margin);
    m_host.WaitCursor(true);
    updateAllViews(nullptr, kRowsReadAgainHint, &mask);
    m_host.WaitCursor(false);
}

void CKelvaneDoc::LithologyWritten(const QString& uwi, const QString& lithLogId) {
    if (uwi.isEmpty())
        return;
    for (CKelvaneDoc* other : m_host.LogDocuments())
        if (other != this && other->FindWellCache(uwi)) {
            other->MarkPendingReload(uwi, lithLogId, 1);
            other->updateAllViews(nullptr);
        }
}

void CKelvaneDoc::MarkPendingReload(const QString& uwi, const QString& lithLogId, int bits) {
    if (m_reloadFlags != 0 && (m_reloadUwi != uwi || m_reloadLithLogId != lithLogId)) {
        if (CWellCache* cache = FindWellCache(m_reloadUwi))
            cache->ReloadLithIntervals(m_reloadUwi, m_reloadLithLogId, false);
        m_reloadFlags = 0;
    }
    if (m_reloadUwi != uwi || m_reloadLithLogId != lithLogId)
        m_reloadFlags = 0;
    m_reloadUwi = uwi;
    m_reloadLithLogId = lithLogId;
    m_reloadFlags |= bits;
}

void CKelvaneDoc::RedrawAllViews() {
    m_host.WaitCursor(true);
    updateAllViews(nullptr);
    m_host.WaitCursor(false);
}

bool CKelvaneDocHost::RebuildActiveLogLayout(CKelvaneDoc& doc, const kv::PaneRebuild& by) {
    doc.LetGoOfPanes(by.UserCommand());
    return false;
}

bool CKelvaneDoc::RecalcLogLayout(const kv::PaneRebuild& by) {
    return m_host.RebuildActiveLogLayout(*this, by);
}

namespace {
// A reload asked for while a tool was open, run once it closed.
const kv::PaneRebuild kWaitedRebuild("a reload that waited for the open tools", false,
                                     [](CKelvaneDoc& doc) { doc.RebuildLayoutKeepingTools(); });
} // namespace

void CKelvaneDoc::RebuildLayoutKeepingTools() {
    if (m_pModelessDialog || m_pBitRecordsSheet) {
        m_bRebuildAfterTools = true;
        return;
    }
    RecalcLogLayout(kWaitedRebuild);
}

bool CKelvaneDoc::MayRebuildPanes(bool mayKeep) {
    for (QWidget* tool : {m_pModelessDialog.data(), m_pBitRecordsSheet.data()})
        if (tool)
            kv::AttachToLog(tool, this);
    // Every window of the log is asked, as File > Close asks them (a text box
    // goes with its pane); a tool that follows the panes by its key keeps its
    // typing across them. Kept: nothing is armed here. A command that asks
    // before it changes anything (the Log Configuration Builder) does not go
    // on, and leaves no rebuild behind to close the user's next tool; a
    // rebuild of a change already made waits (RebuildOnceLetGo).
    const bool follows = m_modelessRebind && m_pModelessDialog && !m_pBitRecordsSheet;
    return kv::MayRebuildPanesOfLog(this, mayKeep, follows ? m_pModelessDialog.data() : nullptr);
}

void CKelvaneDoc::RebuildOnceLetGo() {
    // A tool the user kept holds the rebuild until it closes; a text box or
    // another window until nothing holds typing any more.
    if (m_pModelessDialog || m_pBitRecordsSheet)
        m_bRebuildAfterTools = true;
    else
        kv::RebuildLayoutLater(GetUwi());
}

bool CKelvaneDoc::LetGoOfPanes(bool mayKeep) {
    if (!MayRebuildPanes(mayKeep))
        return false;
    m_bRebuildAfterTools = false;
    const bool follows = m_modelessRebind && m_pModelessDialog && !m_pBitRecordsSheet;
    if (!follows && (m_pModelessDialog || m_pBitRecordsSheet || m_pToolWindow))
        CloseModelessDialog();
    // Nothing of the document points into the panes that go.
    m_pModelessOwnerView = nullptr;
    m_pCurrentLayerView = nullptr;
    m_pEditToolOwner = nullptr;
    return true;
}

void CKelvaneDoc::BindToPanes() {
    if (!m_pModelessDialog || !m_modelessRebind)
        return;
    // The tool's layer found again by its key; a layer gone closes the tool.
    if (CLayerView* view = m_modelessRebind())
        m_pModelessOwnerView = view;
    else
        CloseModelessDialog();
}

void CKelvaneDoc::ToolsClosed() {
    if (!m_bRebuildAfterTools || m_pModelessDialog || m_pBitRecordsSheet)
        return;
    m_bRebuildAfterTools = false;
    kv::RebuildLayoutLater(GetUwi());
}

// ---- This program's own writes past the buffers ------------------------------
//
// A dialog's statement, a tool's or a shift writes beds without the log's
// buffer: the beds it changes that stood as read (in a buffer, or as an undo
// step left them) count as read as stored after it, so that only another
// connection's change is ever called another user's. Rows the program moves
// (a shift of depths) take the undo steps of their well with them: replayed,
// they would write the rows back at their old depths.
namespace {

using BedKey = CLithIntervalBuffer::BedKey;

struct OwnBedWrite {
    CKelvaneDoc* doc = nullptr;
    QString uwi;
    QString log;
    double lo = 0;
    double hi = 0;
    std::vector<BedKey> prints;                 // beds as read that stood as stored
    std::vector<std::pair<BedKey, bool>> steps; // undo steps (key, in the undo list) that did
    bool readAgain = false; // the beds as read are held as stored after it, rows too
};

struct OwnWrites {
    std::vector<OwnBedWrite> beds;
    QStringList movedWells;
    bool posted = false;
    int replaying = 0;
};

OwnWrites& Own() {
    static OwnWrites own;
    return own;
}

bool Meets(const BedKey& key, double lo, double hi) {
    return double(key.first) / 100.0 <= hi + 0.005 && double(key.second) / 100.0 >= lo - 0.005;
}

std::optional<BedKey> BedKeyOfRow(const CBufferDataObject* row) {
    const auto* bed = dynamic_cast<const CLithIntervalData*>(row);
    if (!bed)
        return std::nullopt;
    return CLithIntervalBuffer::BedKeyOf(bed->m_dTopDepth, bed->m_dBaseDepth);
}

// The nearest step of `buffer` for each bed in each list: `f(action, key, done)`.
template <class F>
void ForNearestBedSteps(CKelvaneDoc& doc, CLithIntervalBuffer* buffer, F&& f) {
    std::set<std::pair<BedKey, bool>> seen;
    doc.m_pUndoRedo->ForNearestActions([&](CUndoAction& a, bool done) {
        auto* b = dynamic_cast<BufferUndoAction*>(&a);
        if (!b || b->Buffer() != buffer)
            return false;
        const std::optional<BedKey> key = BedKeyOfRow(b->RowIn(done));
        if (key && seen.insert({*key, done}).second)
            f(*b, *key, done);
        return false;
    });
}

// An UPDATE that gives a column a value computed from the column itself
// (TOP_DEPTH = TOP_DEPTH + 100): rows move, as a shift moves them.
bool MovesRows(const QString& sql) {
    static const QRegularExpression update(QStringLiteral(R"(^\s*UPDATE\s+\S+\s+SET\s+(.*?)(?:\bWHERE\b|$))"),
                                           QRegularExpression::CaseInsensitiveOption |
                                               QRegularExpression::DotMatchesEverythingOption);
    static const QRegularExpression fromItself(QStringLiteral(R"((?<![\w.])(\w+)\s*=\s*[^,=]*?(?<![\w.])\1(?!\w))"),
                                               QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch m = update.match(sql);
    return m.hasMatch() && fromItself.match(m.captured(1)).hasMatch();
}

void FollowOwnWrites(bool mayDrop);

void PostFollow() {
    OwnWrites& own = Own();
    if (own.posted || !QCoreApplication::instance())
        return;
    own.posted = true;
    QTimer::singleShot(0, QCoreApplication::instance(), [] {
        Own().posted = false;
        FollowOwnWrites(true);
    });
}

// What a statement's text says of the rows it changes, read once per text:
// bulk writes send one text many times with other parameters.
struct StatementShape {
    // The values a column is given or compared with: written in the text,
    // or the parameters (0-based) that carry them.
    struct Column {
        QStringList literals;
        std::vector<int> params;
        QStringList of(const QVariantList& values) const {
            QStringList out = literals;
            for (int p : params)
                if (p < values.size() && !values.at(p).isNull())
                    out << values.at(p).toString();
            out.removeDuplicates();
            out.removeAll(QString());
            return out;
        }
    };
    bool moves = false; // an UPDATE moving rows (a shift)
    bool beds = false;  // a table of the beds
    bool bedRows = false; // a table a log's beds are read from (their fills too)
    Column uwi, log, top, base;
    // Names no well: it may change the rows of every well.
    bool namesNoWell() const { return uwi.literals.isEmpty() && uwi.params.empty(); }
};

// The tables a log's beds are read from, each detail table of the bed's layout.
bool BedsReadFrom(const QString& table) {
    static const QStringList tables = [] {
        QStringList out;
        for (int t = 0; t < int(LithTable::Count); ++t)
            out << LithLayout(LithTable(t)).table;
        return out;
    }();
    return table.startsWith(QLatin1String("KV_LITH_"), Qt::CaseInsensitive) || tables.contains(table, Qt::CaseInsensitive);
}

const StatementShape& ShapeOf(const QString& sql) {
    static QHash<QString, StatementShape> shapes;
    if (const auto it = shapes.constFind(sql); it != shapes.cend())
        return *it;
    if (shapes.size() > 512)
        shapes.clear();
    StatementShape shape;
    qsizetype start = 0;
    while (start < sql.size() && sql.at(start).isSpace())
        ++start;
    const bool update = QStringView(sql).mid(start, 6).compare(QLatin1String("UPDATE"), Qt::CaseInsensitive) == 0;
    shape.moves = update && MovesRows(sql);
    const QString table = TableOfStatement(sql);
    shape.beds = table.startsWith(QLatin1String("KV_LITH_"), Qt::CaseInsensitive);
    shape.bedRows = BedsReadFrom(table);
    if (shape.moves || shape.beds || shape.bedRows) {
        // Each parameter as a mark that names it.
        static const QString kMark = QStringLiteral("\x01?");
        QVariantList marks;
        for (qsizetype i = 0, n = sql.count(u'?'); i < n; ++i)
            marks << kMark + QString::number(i);
        const bool interbeds = table.compare(QLatin1String("KV_LITH_INTERBEDS"), Qt::CaseInsensitive) == 0;
        const std::pair<StatementShape::Column*, QString> columns[] = {
            {&shape.uwi, QStringLiteral("UWI")},
            {&shape.log, interbeds ? QStringLiteral("ID") : QStringLiteral("LITH_LOG_ID")},
            {&shape.top, QStringLiteral("TOP_DEPTH")},
            {&shape.base, QStringLiteral("BASE_DEPTH")}};
        for (const auto& [column, name] : columns)
            for (const QString& value : ValuesOfStatement(sql, marks, name)) {
                if (value.startsWith(kMark))
                    column->params.push_back(value.mid(kMark.size()).toInt());
                else
                    column->literals << value;
            }
    }
    return *shapes.insert(sql, shape);
}

// A statement that names no well (a fill's rename, for every well's beds):
// each open log's beds that stand as read and as stored are held as stored
// after it, rows and all, so that the log draws what is stored and no later
// save takes this program's own write for another user's.
void BedsOfEveryWellComing(kv::DbConnection& db, const std::vector<CKelvaneDoc*>& docs) {
    OwnWrites& own = Own();
    for (CKelvaneDoc* doc : docs) {
        if (!doc || doc->GetDatabase() != &db || !doc->m_pUndoRedo)
            continue;
        for (CWellCache* cache : doc->m_wellCaches) {
            if (!cache)
                continue;
            for (const auto& [log, buffer] : cache->LithIntervalBuffers()) {
                if (!buffer || buffer->WritingNow() || !buffer->HoldsReadPrintsIn(-1e9, 1e9))
                    continue;
                OwnBedWrite w{.doc = doc, .uwi = cache->m_strUwi, .log = log, .lo = -1e9, .hi = 1e9,
                              .readAgain = true};
                try {
                    const std::map<BedKey, QString> stored = buffer->StoredBedPrints(w.lo, w.hi);
                    w.prints = buffer->ReadPrintsMatching(w.lo, w.hi, stored);
                    ForNearestBedSteps(*doc, buffer, [&](BufferUndoAction& b, const BedKey& key, bool done) {
                        const auto now = stored.find(key);
                        if (!b.LeftIn(done).isNull() &&
                            b.LeftIn(done) == (now == stored.end() ? QStringLiteral("=") : now->second))
                            w.steps.push_back({key, done});
                    });
                } catch (const kv::DbError&) {
                    continue; // the statement meets the same error
                }
                own.beds.push_back(std::move(w));
                PostFollow();
            }
        }
    }
}

void OwnStatementComing(kv::DbConnection& db, const QString& sql, const QVariantList& params) {
    OwnWrites& own = Own();
    if (own.replaying)
        return; // an undo step keeps what it leaves itself
    // The open logs live in the program's thread; a worker's connection is no log's.
    if (!QCoreApplication::instance() || QThread::currentThread() != QCoreApplication::instance()->thread())
        return;
    // Every write passes here (a long import too): the cheap tests first.
    const std::vector<CKelvaneDoc*> docs = KelvaneDocHost().LogDocuments();
    if (std::none_of(docs.begin(), docs.end(), [&](CKelvaneDoc* d) { return d && d->GetDatabase() == &db; }))
        return;
    const StatementShape& shape = ShapeOf(sql);
    if (!shape.moves && shape.bedRows && shape.namesNoWell()) {
        BedsOfEveryWellComing(db, docs);
        return;
    }
    if (!shape.moves && !shape.beds)
        return;
    const QStringList wells = shape.uwi.of(params);
    if (wells.size() != 1)
        return;
    const QString uwi = wells.front();
    if (shape.moves) {
        if (!own.movedWells.contains(uwi, Qt::CaseInsensitive))
            own.movedWells << uwi;
        PostFollow();
        return;
    }
    // Only a log holding the well's beds follows them.
    if (std::none_of(docs.begin(), docs.end(),
                     [&](CKelvaneDoc* d) { return d && d->GetDatabase() == &db && d->FindWellCache(uwi); }))
        return;
    const QStringList logs = shape.log.of(params);
    if (logs.size() != 1)
        return;
    // The beds the statement names by their depths; one that names none may
    // reach any bed of the log.
    double lo = -1e9, hi = 1e9;
    const QStringList depths = shape.top.of(params) + shape.base.of(params);
    if (!depths.isEmpty()) {
        lo = 1e9;
        hi = -1e9;
        for (const QString& d : depths) {
            bool ok = false;
            const double v = d.toDouble(&ok);
            if (!ok)
                return;
            lo = std::min(lo, v);
            hi = std::max(hi, v);
        }
    }
    for (CKelvaneDoc* doc : docs) {
        if (!doc || doc->GetDatabase() != &db || !doc->m_pUndoRedo)
            continue;
        CWellCache* cache = doc->FindWellCache(uwi);
        CLithIntervalBuffer* buffer = cache ? cache->FindLithIntervalBuffer(logs.front()) : nullptr;
        if (!buffer || buffer->WritingNow())
            continue;
        const bool followed = std::any_of(own.beds.begin(), own.beds.end(), [&](const OwnBedWrite& w) {
            return w.doc == doc && w.uwi.compare(uwi, Qt::CaseInsensitive) == 0 &&
                   w.log.compare(logs.front(), Qt::CaseInsensitive) == 0 && w.lo <= lo && w.hi >= hi;
        });
        if (followed)
            continue;
        std::vector<std::pair<BufferUndoAction*, std::pair<BedKey, bool>>> steps;
        ForNearestBedSteps(*doc, buffer, [&](BufferUndoAction& b, const BedKey& key, bool done) {
            if (Meets(key, lo, hi) && !b.LeftIn(done).isNull())
                steps.push_back({&b, {key, done}});
        });
        if (steps.empty() && !buffer->HoldsReadPrintsIn(lo, hi))
            continue;
        OwnBedWrite w{.doc = doc, .uwi = uwi, .log = logs.front(), .lo = lo, .hi = hi};
        try {
            const std::map<BedKey, QString> stored = buffer->StoredBedPrints(lo, hi);
            w.prints = buffer->ReadPrintsMatching(lo, hi, stored);
            for (const auto& [b, step] : steps) {
                const auto now = stored.find(step.first);
                if (b->LeftIn(step.second) == (now == stored.end() ? QStringLiteral("=") : now->second))
                    w.steps.push_back(step);
            }
        } catch (const kv::DbError&) {
            continue; // the statement meets the same error
        }
        own.beds.push_back(std::move(w));
        PostFollow();
    }
}

void FollowOwnWrites(bool mayDrop) {
    OwnWrites& own = Own();
    const std::vector<OwnBedWrite> beds = std::exchange(own.beds, {});
    const std::vector<CKelvaneDoc*> docs = KelvaneDocHost().LogDocuments();
    auto open = [&](CKelvaneDoc* doc) { return doc && std::find(docs.begin(), docs.end(), doc) != docs.end(); };
    for (const OwnBedWrite& w : beds) {
        if (!open(w.doc) || !w.doc->m_pUndoRedo)
            continue;
        CWellCache* cache = w.doc->FindWellCache(w.uwi);
        CLithIntervalBuffer* buffer = cache ? cache->FindLithIntervalBuffer(w.log) : nullptr;
        if (!buffer)
            continue;
        std::map<BedKey, QString> stored;
        try {
            stored = buffer->StoredBedPrints(w.lo, w.hi);
        } catch (const kv::DbError&) {
            continue;
        }
        buffer->TakeReadPrints(w.prints, stored);
        if (w.readAgain) {
            try {
                buffer->TakeStoredBeds(w.prints);
            } catch (const kv::DbError&) {
                // Drawn as read; the next read of the log brings them.
            }
            w.doc->updateAllViews(nullptr);
        }
        ForNearestBedSteps(*w.doc, buffer, [&](BufferUndoAction& b, const BedKey& key, bool done) {
            if (std::find(w.steps.begin(), w.steps.end(), std::make_pair(key, done)) == w.steps.end())
                return;
            const auto now = stored.find(key);
            b.LeftIn(done) = now == stored.end() ? QStringLiteral("=") : now->second;
        });
    }
    if (!mayDrop || own.replaying || own.movedWells.isEmpty())
        return;
    const QStringList moved = std::exchange(own.movedWells, {});
    for (CKelvaneDoc* doc : docs)
        if (doc && doc->m_pUndoRedo)
            doc->m_pUndoRedo->DropActions([&](CUndoAction& a) {
                auto* b = dynamic_cast<BufferUndoAction*>(&a);
                return b && b->Buffer() && moved.contains(b->Buffer()->WellOfRows(), Qt::CaseInsensitive);
            });
}

const bool g_ownWritesFollowed = [] {
    kv::AddOwnStatementWatch(OwnStatementComing);
    kv::SetOwnWritesFollower([] { FollowOwnWrites(false); });
    return true;
}();

struct ReplayScope {
    ReplayScope() { ++Own().replaying; }
    ~ReplayScope() { --Own().replaying; }
};

} // namespace

void FollowOwnWritesOfProgram() {
    (void)g_ownWritesFollowed;
    FollowOwnWrites(true);
}

bool CKelvaneDoc::MayReplay(bool undo) {
    if (!m_pUndoRedo)
        return false;
    const int front = m_pUndoRedo->FrontUndoGroup();
    const CUndoAction* frontAction = m_pUndoRedo->FrontUndoAction();
    const int groups = CUndoRedo::GroupCounter();
    if (!kv::MayRebuildPanesOfLog(this, true, nullptr, true))
        return false;
    // A box typed in was closed by the answer; an untouched one closes when
    // the rows are read again and its row is gone. A new box's first words
    // join the step of its adding: a step too.
    const bool joined = m_pUndoRedo->FrontUndoGroup() == front && m_pUndoRedo->FrontUndoAction() != frontAction;
    if (CUndoRedo::GroupCounter() == groups && !joined)
        // A new box let go empty went with its own steps: that was the undo.
        return m_pUndoRedo->FrontUndoGroup() == front;
    kv::ui().messageBox(undo ? QStringLiteral("What was typed in the text box is saved; nothing was undone. The saved "
                                              "typing is now the last change: Edit > Undo takes it back first.")
                             : QStringLiteral("What was typed in the text box is saved; nothing was redone. A new "
                                              "change ends what could be redone."),
                        kSystemMessage, kv::mb::Ok | kv::mb::IconInformation);
    return false;
}

void CKelvaneDoc::OnUndo() {
    if (!MayReplay(true))
        return;
    FollowOwnWritesOfProgram();
    {
        ReplayScope replay;
        m_pUndoRedo->Undo();
    }
    AfterUndoRedo();
}

void CKelvaneDoc::OnRedo() {
    if (!MayReplay(false))
        return;
    FollowOwnWritesOfProgram();
    {
        ReplayScope replay;
        m_pUndoRedo->Redo();
    }
    AfterUndoRedo();
}

void CKelvaneDoc::AfterUndoRedo() {
    const std::function<void()> hook = m_pModelessDialog ? m_modelessUndoHook : std::function<void()>();
    // Typing in the tool is asked about after the undo, never before: a save
    // first would be what the undo takes back (or would end the redo). Cancel
    // keeps the tool open over the data read again, as Refresh Data does.
    if (!hook && MayCloseModelessDialog())
        CloseModelessDialog();
    RefreshData(ReloadMask::kAll);
    if (hook && m_pModelessDialog)
        hook();
}

bool CKelvaneDoc::AddAction(int kind, const QString& label, CBuffer* buffer, CBufferDataObject* oldCopy,
                            CBufferDataObject* newCopy, bool newGroup) {
    if (!m_pUndoRedo || !buffer) {
        delete oldCopy;
        delete newCopy;
        return false;
    }
    return m_pUndoRedo->AddAction(kind, label, std::make_unique<BufferUndoAction>(buffer, label, oldCopy, newCopy),
                                  newGroup);
}

void NoteRowsRewritten(const std::function<bool(const CBuffer&)>& which, const CBufferDataObject& row,
                       CKelvaneDoc* also) {
    std::vector<CKelvaneDoc*> docs = KelvaneDocHost().LogDocuments();
    if (also && std::find(docs.begin(), docs.end(), also) == docs.end())
        docs.push_back(also);
    for (CKelvaneDoc* d : docs)
        if (d && d->m_pUndoRedo)
            d->m_pUndoRedo->ForNearestActions([&](CUndoAction& a, bool done) {
                auto* b = dynamic_cast<BufferUndoAction*>(&a);
                return b && b->Buffer() && which(*b->Buffer()) && b->RowRewritten(b->Buffer(), &row, done);
            });
}

void CKelvaneDoc::ForgetUndoOfRow(CBuffer* buffer, const CBufferDataObject& row) {
    if (!m_pUndoRedo || !buffer)
        return;
    const QString key = buffer->StoredRowKey(&row);
    if (key.isEmpty())
        return;
    m_pUndoRedo->DropActions([&](CUndoAction& a) {
        auto* b = dynamic_cast<BufferUndoAction*>(&a);
        return b && b->Buffer() == buffer &&
               (buffer->StoredRowKey(b->RowIn(true)) == key || buffer->StoredRowKey(b->RowIn(false)) == key);
    });
}

bool CKelvaneDoc::NewestStepAddsRow(CBuffer* buffer, const CBufferDataObject& row) const {
    if (!m_pUndoRedo || !buffer || m_pUndoRedo->FrontUndoGroup() != CUndoRedo::GroupCounter())
        return false;
    const auto* b = dynamic_cast<const BufferUndoAction*>(m_pUndoRedo->FrontUndoAction());
    const QString key = buffer->StoredRowKey(&row);
    return b && b->Buffer() == buffer && b->Adds() && !key.isEmpty() && buffer->StoredRowKey(b->RowIn(true)) == key;
}

void CKelvaneDoc::RowRewritten(CBuffer* buffer, const CBufferDataObject* row) {
    if (!m_pUndoRedo || !buffer || !row)
        return;
    m_pUndoRedo->ForNearestActions([&](CUndoAction& a, bool done) {
        auto* b = dynamic_cast<BufferUndoAction*>(&a);
        return b && b->RowRewritten(buffer, row, done);
    });
}

void CKelvaneDoc::BeginReplay() {
    m_ownsReplayTransaction = m_pDatabase && m_pDatabase->BeginTrans();
}

bool CKelvaneDoc::EndReplay(bool commit, QString& error) {
    if (!std::exchange(m_ownsReplayTransaction, false))
        return commit;
    try {
        if (commit) {
            m_pDatabase->CommitTrans();
            return true;
        }
    } catch (const kv::DbError& e) {
        error = e.text();
    }
    try {
        m_pDatabase->Rollback();
    } catch (const kv::DbError&) {
        // The first error is the one reported.
    }
    // The caches followed the replay that was rolled back: the command reads
    // them again (OnUndo, OnRedo).
    return false;
}

void CKelvaneDoc::RestoreUndoWindow(double windowTop) {
    m_topDepth = windowTop;
    UpdateWindowBottom();
    updateAllViews(nullptr);
}

// ---- Scale, accuracy, depth ---------------------------------------------------

ISelectionBar* CKelvaneDoc::SelectionBar() const { return m_host.SelectionBar(); }

bool CKelvaneDoc::UsesRatioScales() const { return m_units == u"M" || m_host.UsesRatioScales(); }

void CKelvaneDoc::UpdateConfig(const QString& column, const QString& value) {
    if (!m_pDatabase)
        return;
    m_pDatabase->ExecuteSQL(QStringLiteral("UPDATE KV_LOG_CONFIGURATION SET ") + column + QStringLiteral(" = ") +
                            value + QStringLiteral(" WHERE PRJ_ID = ") + kv::sqlQuote(m_pConfigSet->m_PRJ_ID) +
                            QStringLiteral(" AND ID = ") + kv::sqlQuote(m_pConfigSet->m_ID));
}

void CKelvaneDoc::ShowScaleList() {
    ISelectionBar* bar = SelectionBar();
    if (!bar)
        return;
    bar->FillScaleBoxes(m_units);
    // A scale the list does not hold (typed earlier) is shown as its text.
    const QString scaleText = ScaleBoxText(m_logScale, UsesRatioScales());
    const int scaleItem = bar->FindItem(SelectionBarId::kScale, scaleText);
    bar->SetCurrentIndex(SelectionBarId::kScale, scaleItem);
    if (scaleItem < 0)
        bar->SetEditText(SelectionBarId::kScale, scaleText);
}

void CKelvaneDoc::ActivateLog() {
    ISelectionBar* bar = SelectionBar();
    const bool imperial = m_units != u"M";
    if (bar) {
        bar->EnableControl(SelectionBarId::kDepthMode, true);
        bar->EnableControl(SelectionBarId::kLayerName, true);
    }
    ShowScaleList();
    const QString logInc = m_pConfigSet->m_LOG_INC.GetText();
    m_accuracyStep = AccuracyFromStoredText(logInc, imperial);
    if (bar) {
        // The list of this log's units: the last log's may be of the others.
        bar->Clear(SelectionBarId::kAccuracy);
        for (const QString& item : AccuracyItems(imperial))
            bar->InsertItem(SelectionBarId::kAccuracy, -1, item);
        int found = -1;
        if (imperial && m_accuracyStep < 1.0) {
            found = bar->FindItem(SelectionBarId::kAccuracy, InchText(m_accuracyStep * 12.0));
        } else {
            const int decimals = imperial ? 0 : 2;
            const QString want = QString::number(m_accuracyStep, 'f', decimals);
            for (int i = 0; i < bar->Count(SelectionBarId::kAccuracy) && found < 0; ++i) {
                double v = 0.0;
                if (ParseDoubleText(bar->ItemText(SelectionBarId::kAccuracy, i), v) &&
                    QString::number(v, 'f', decimals) == want)
                    found = i;
            }
        }
        if (found >= 0)
            bar->SetCurrentIndex(SelectionBarId::kAccuracy, found);
        const QString mode = m_depthMode == DepthMode::kTvd   ? QStringLiteral("TVD")
                             : m_depthMode == DepthMode::kSsl ? QStringLiteral("SSL")
                                                              : QStringLiteral("MD");
        const int modeItem = bar->FindItem(SelectionBarId::kDepthMode, mode);
        if (modeItem >= 0)
            bar->SetCurrentIndex(SelectionBarId::kDepthMode, modeItem);
        bar->SetStatusPaneText(3, QStringLiteral("KB: ") + m_pWellSet->m_KB_ELEV.GetText());
    }
    m_host.LoadSymbolCatalog(*this);
}

bool CKelvaneDoc::ApplyScaleText(const QString& text) {
    ISelectionBar* bar = SelectionBar();
    int scale = 0;
    const bool ok = UsesRatioScales() ? ParseRatioScaleText(text, scale) : ParseInchScaleText(text, scale);
    if (!ok) {
        if (bar) {
            bar->SelectEditText(SelectionBarId::kScale);
            bar->SetStatusPaneText(0, UsesRatioScales()
                                          ? QStringLiteral("Scales run from 1:1 to 1:5000; %1 is not one.").arg(text)
                                          : QStringLiteral("Scales run from 0.25\" to 50\"; %1 is not one.").arg(text));
        }
        return false;
    }
    m_logScale = scale;
    CalibrateScreen(nullptr);
    UpdateWindowBottom();
    // The parsed number is written, never the typed text.
    UpdateConfig(QStringLiteral("LOG_SCALE"), QString::number(scale));
    m_pConfigSet->m_LOG_SCALE.SetValue(scale);
    m_largeScale = m_logScale <= 120;
    updateAllViews(nullptr);
    return true;
}

void CKelvaneDoc::OnScaleComboSetFocus() {
    if (ISelectionBar* bar = SelectionBar())
        m_lastScaleText = bar->EditText(SelectionBarId::kScale);
}

void CKelvaneDoc::OnScaleComboSelChange() {
    Guarded([this] {
        ISelectionBar* bar = SelectionBar();
        if (!bar)
            return;
        const QString text = bar->ChosenText(SelectionBarId::kScale);
        if (text.isEmpty())
            return;
        m_lastScaleText = text;
        ApplyScaleText(text);
    });
}

void CKelvaneDoc::OnScaleComboKillFocus() {
    OnScaleComboEnter();
    // Left with a refused scale: the box shows the log's scale again.
    ISelectionBar* bar = SelectionBar();
    if (bar && bar->EditText(SelectionBarId::kScale) != m_lastScaleText)
        bar->SetEditText(SelectionBarId::kScale, ScaleBoxText(m_logScale, UsesRatioScales()));
}

void CKelvaneDoc::OnScaleComboEnter() {
    Guarded([this] {
        ISelectionBar* bar = SelectionBar();
        if (!bar)
            return;
        // A refused scale stays selected in the box for correction.
        const QString text = bar->EditText(SelectionBarId::kScale);
        if (!text.isEmpty() && text != m_lastScaleText && ApplyScaleText(text))
            m_lastScaleText = text;
    });
}

void CKelvaneDoc::SetLogScale(int scale) {
    ISelectionBar* bar = SelectionBar();
    const QString text = ScaleBoxText(scale, UsesRatioScales());
    if (bar) {
        bar->SetCurrentIndex(SelectionBarId::kScale, -1);
        bar->SetEditText(SelectionBarId::kScale, text);
    }
    ApplyScaleText(text);
}

bool CKelvaneDoc::ApplyDepthText(const QString& text) {
    double depth = 0.0;
    if (!ParseDepthText(text, depth)) {
        if (ISelectionBar* bar = SelectionBar())
            bar->SelectEditText(SelectionBarId::kDepth);
        return false;
    }
    m_topDepth = depth;
    UpdateWindowBottom();
    SaveLogDepth(m_topDepth);
    updateAllViews(nullptr);
    return true;
}

void CKelvaneDoc::OnDepthComboSetFocus() {
    if (m_interactionLock)
        return;
    if (ISelectionBar* bar = SelectionBar())
        m_lastDepthText = bar->EditText(SelectionBarId::kDepth);
}

void CKelvaneDoc::ApplyDepthCombo() {
    Guarded([this] {
        ISelectionBar* bar = SelectionBar();
        if (m_interactionLock || !bar)
            return;
        const QString text = bar->ChosenText(SelectionBarId::kDepth);
        m_lastDepthText = text;
        ApplyDepthText(text);
    });
}

void CKelvaneDoc::OnDepthComboKillFocus() {
    if (ISelectionBar* bar = SelectionBar(); bar && bar->EditText(SelectionBarId::kDepth) == m_lastDepthText)
        return;
    OnDepthComboEnter();
}

void CKelvaneDoc::OnDepthComboEnter() {
    Guarded([this] {
        ISelectionBar* bar = SelectionBar();
        if (m_interactionLock || !bar)
            return;
        const QString text = bar->EditText(SelectionBarId::kDepth);
        if (text.trimmed().isEmpty())
            return; // nothing typed: nothing to remember or apply
        m_lastDepthText = text;
        QStringList& recent = bar->RecentDepths();
        if (!recent.contains(text)) {
            while (recent.size() >= 5)
                recent.removeAt(4);
            recent.prepend(text);
        }
        double depth = 0.0;
        if (!ParseDepthText(text, depth)) {
            bar->SelectEditText(SelectionBarId::kDepth);
            return;
        }
        if (bar->FindItem(SelectionBarId::kDepth, text, true) < 0) {
            while (bar->Count(SelectionBarId::kDepth) >= 10)
                bar->RemoveItem(SelectionBarId::kDepth, 9);
            bar->InsertItem(SelectionBarId::kDepth, 0, text);
        }
        ApplyDepthText(text);
    });
}

void CKelvaneDoc::OnAccuracyComboSelChange() {
    Guarded([this] {
        ISelectionBar* bar = SelectionBar();
        if (!bar)
            return;
        const QString text = bar->ChosenText(SelectionBarId::kAccuracy);
        if (text.isEmpty())
            return;
        double step = 0.0;
        if (!ParseAccuracyText(text, step)) {
            bar->SelectEditText(SelectionBarId::kAccuracy);
            return;
        }
        m_accuracyStep = step;
        const QString stored = QString::number(step, 'g', 15);
        UpdateConfig(QStringLiteral("LOG_INC"), stored);
        m_pConfigSet->m_LOG_INC.SetText(stored);
        updateAllViews(nullptr);
    });
}

void CKelvaneDoc::SetAccuracy(double value, const QString& text) {
    ISelectionBar* bar = SelectionBar();
    if (!bar)
        return;
    bar->SetCurrentIndex(SelectionBarId::kAccuracy, -1);
    QString prefix = text;
    if (prefix.isEmpty() && m_units != u"M" && value < 1.0) {
        prefix = InchText(value * 12.0); // an imperial log lists feet below 1 in inches
    } else if (prefix.isEmpty()) {
        prefix = QString::number(value, 'f', 2);
        while (prefix.endsWith(u'0'))
            prefix.chop(1);
        if (prefix.endsWith(u'.'))
            prefix.chop(1);
    }
    // The item itself before one that begins with it ("0.2" before "0.25").
    int item = bar->FindItem(SelectionBarId::kAccuracy, prefix, false);
    if (item < 0)
        item = bar->FindItem(SelectionBarId::kAccuracy, prefix, true);
    if (item >= 0)
        bar->SetCurrentIndex(SelectionBarId::kAccuracy, item);
    OnAccuracyComboSelChange();
}

void CKelvaneDoc::ToggleHeader() {
    const QString shown = HeaderShown() ? QStringLiteral("N") : QStringLiteral("Y");
    m_pConfigSet->m_HEADER_DISPLAY = shown;
    UpdateWindowBottom();
    UpdateConfig(QStringLiteral("HEADER_DISPLAY"), kv::sqlQuote(shown));
    updateAllViews(nullptr);
}

void CKelvaneDoc::GoToDepth() {
    if (m_interactionLock)
        return;
    double depth = 0.0;
    if (!m_host.AskGoToDepth(depth))
        return;
    if (m_pModelessDialog && m_pModelessOwnerView)
        m_host.EndAnnotationEdit(m_pModelessOwnerView);
    const QString text = QString::number(depth, 'f', 0);
    if (ISelectionBar* bar = SelectionBar()) {
        bar->SetCurrentIndex(SelectionBarId::kDepth, -1);
        bar->SetEditText(SelectionBarId::kDepth, text);
    }
    m_lastDepthText = text;
    ApplyDepthText(text);
}

// ---- Commands -----------------------------------------------------------------

namespace {

struct ScaleCommand {
    int id;
    int scale;
    bool inch;
};
constexpr ScaleCommand kScaleCommands[] = {
    {10335, 5, false},    {10334, 10, false},   {10333, 15, false},   {10332, 20, false},
    {10251, 48, false},   {10252, 96, false},   {10253, 120, false},  {10254, 160, false},
    {10420, 200, false},  {10255, 240, false},  {10256, 360, false},  {10257, 480, false},
    {10421, 500, false},  {10258, 600, false},  {10259, 1200, false}, {10280, 4800, true},
    {10279, 2400, true},  {10269, 1200, true},  {10270, 600, true},   {10271, 240, true},
    {10272, 120, true},   {10274, 80, true},    {10275, 60, true},    {10273, 48, true},
    {10276, 40, true},    {10277, 30, true},    {10278, 24, true},
};

struct AccuracyCommand {
    int id;
    double value;
    double inches; // > 0: an inch item
    double checked;
};
constexpr AccuracyCommand kAccuracyCommands[] = {
    {10261, 5, 0, 5},           {10267, 2, 0, 2},          {10262, 1, 0, 1},
    {10263, 0.5, 0, 0.5},       {10264, 0.25, 0, 0.25},    {10265, 0.2, 0, 0.2},
    {10266, 0.1, 0, 0.1},       {10441, 0.05, 0, 0.05},    {10440, 0.02, 0, 0.02},
    {10336, 0.01, 0, 0.01},     {10435, 6, 6, 0.5},        {10436, 3, 3, 0.25},
    {10437, 2, 2, 1.0 / 6.0},   {10439, 1, 1, 1.0 / 12.0}, {10438, 0.5, 0.5, 1.0 / 24.0},
};

struct ModeCommand {
    int id;
    int mode;
    bool enabled;
};
constexpr ModeCommand kModeCommands[] = {
    {10293, DepthMode::kMd, true}, {10294, DepthMode::kTvd, true}, {10295, DepthMode::kSsl, true},
    {10442, DepthMode::kVs, false}, {10443, DepthMode::kOh, false},
};

// View > Refresh Data: everything read again, the panes built again.
const kv::PaneRebuild kRefreshRebuild("View > Refresh Data", true, [](CKelvaneDoc& doc) {
    doc.RefreshData(ReloadMask::kAll);
    // A tool that follows the panes keeps its typing across them, not its
    // caret: while it holds typing the panes are built once it lets them.
    if (doc.m_modelessRebind && kv::WindowHoldsWork(doc.m_pModelessDialog.data())) {
        kv::RebuildLayoutLater(doc.GetUwi());
        return;
    }
    // Typing in the log's windows is asked about as every rebuild asks it;
    // a window the user keeps holds the rebuild until it lets the panes go.
    doc.RecalcLogLayout(kRefreshRebuild);
});

} // namespace

void CKelvaneDoc::MapCommands() {
    mapCommand(10203, [this] { kRefreshRebuild.Run(*this); });
    mapCommand(59670, [this] { RedrawAllViews(); });
    mapCommand(10405, [] {
        CLasUnwrapDlg dlg;
        dlg.doModal();
    });
    mapCommand(6046, [this] { RenameLog(); });
    mapCommand(6047, [this] { EditWell(); });
    mapCommand(10204, [this] { OnShiftData(); });
    mapCommand(10359, [this] { OnUndo(); });
    mapCommand(10360, [this] { OnRedo(); });
    mapUpdate(10359, [this](kv::CmdUI& ui) {
        QString description;
        const bool can = m_pUndoRedo->CanUndo(&description);
        ui.setText(can ? QStringLiteral("Undo ") + description : QStringLiteral("Undo"));
        ui.enable(can);
    });
    mapUpdate(10360, [this](kv::CmdUI& ui) {
        QString description;
        const bool can = m_pUndoRedo->CanRedo(&description);
        ui.setText(can ? QStringLiteral("Redo ") + description : QStringLiteral("Redo"));
        ui.enable(can);
    });
    for (const ModeCommand& c : kModeCommands) {
        mapCommand(c.id, [this, c] {
            if (SetDepthMode(c.mode))
                RefreshData(ReloadMask::kAll);
        });
        mapUpdate(c.id, [this, c](kv::CmdUI& ui) {
            ui.enable(c.enabled);
            ui.setCheck(m_depthMode == c.mode ? 1 : 0);
        });
    }
    for (const ScaleCommand& c : kScaleCommands) {
        mapCommand(c.id, [this, c] { SetLogScale(c.scale); });
        mapUpdate(c.id, [this, c](kv::CmdUI& ui) {
            const bool imperial = m_units == u"I";
            ui.enable(c.inch ? imperial : (m_units == u"M" || UsesRatioScales()));
            bool checked = m_logScale == c.scale;
            if (c.id == 10277 || c.id == 10278)
                checked = checked && imperial;
            ui.setCheck(checked ? 1 : 0);
        });
    }
    for (const AccuracyCommand& c : kAccuracyCommands) {
        mapCommand(c.id, [this, c] { SetAccuracy(c.value, c.inches > 0 && c.inches < 3 ? InchText(c.inches) : QString()); });
        mapUpdate(c.id, [this, c](kv::CmdUI& ui) {
            ui.enable(true);
            ui.setCheck(DoubleEqual(m_accuracyStep, c.checked) ? 1 : 0);
        });
    }
    mapCommand(6055, [this] { ToggleHeader(); });
    mapUpdate(6055, [this](kv::CmdUI& ui) { ui.setCheck(HeaderShown() ? 1 : 0); });
    mapCommand(10250, [this] { GoToDepth(); });
    MapDocumentCommands();
}

// ---- The record-form view -------------------------------------------------------

CKelvaneView::CKelvaneView(QWidget* parent) : kv::View(parent) {}

void CKelvaneView::onDraw(kv::DC& /*dc*/) {}
