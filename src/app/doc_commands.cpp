// The log document's data-entry commands: the record dialogs of the primary
// well, the imports and exports, and a few log tools. The dialogs belong to
// their subsystems and open by name through the dialog registry; this file
// fixes what each is handed and what the log reloads when it closes.
#include "app/kelvane_doc.h"
#include "app/log_windows.h"

#include "app/app_dialogs.h"
#include "app/app_settings.h"
#include "app/kelvane_app.h"
#include "app/pane_rebuilds.h"
#include "app/well_cache.h"
#include "common/dialog_registry.h"
#include "common/well_write_guard.h"
#include "common/window_helpers.h"
#include "data/annotation_write_back.h"
#include "data/buffer.h"
#include "data/core_buffers.h"
#include "data/doc_services.h"
#include "data/lith_interval_buffer.h"
#include "data/welldata_buffers.h"
#include "forms/well_dlg.h"
#include "platform/db_error.h"
#include "platform/interaction.h"
#include "platform/mainframe.h"
#include "schema/project_sets.h"
#include "schema/well_sets.h"

#include <QGuiApplication>

namespace {
const QString kGeneral = QStringLiteral("General");

// Generic groups deleted: the layers that showed them are built again.
const kv::PaneRebuild kGenericGroupsRebuild("Edit > Delete Generic Groups", true, [](CKelvaneDoc& doc) {
    // The data is read again before the panes are built, so that the new layers start from the
    // groups that are left.
    doc.RefreshData(0x8000000);
    doc.RecalcLogLayout(kGenericGroupsRebuild);
});

// The pointer form of any_cast gives null instead of throwing, so a dialog that returned nothing,
// or another type, yields the fallback. The type must match exactly: a window stored as QDialog*
// is not found when QWidget* is asked for.
template <class T>
T OutOr(const std::any& out, T fallback) {
    if (const T* v = std::any_cast<T>(&out))
        return *v;
    return fallback;
}
} // namespace

// The common way to open a registered dialog on this log. An empty `uwi` means the document's own
// well, and `args.in` is filled only when the caller has an entry. The document itself is the
// context, so a dialog that needs another context has to be opened by hand, as
// EditDirectionalSurvey does.
int CKelvaneDoc::OpenDialog(const QString& name, const QString& uwi, const CNumberText* entry, const QString& key,
                            std::any* out) {
    kv::DialogArgs args;
    args.parent = m_pMainFrame ? static_cast<QWidget*>(m_pMainFrame) : m_host.MainFrame();
    args.db = m_pDatabase;
    args.uwi = uwi.isEmpty() ? GetUwi() : uwi;
    args.key = key;
    args.context = this;
    if (entry)
        args.in = *entry;
    const int result = kv::OpenRegisteredDialog(name, args);
    // A window left open on the log is known to it.
    if (QWidget* const* window = std::any_cast<QWidget*>(&args.out); window && *window)
        kv::AttachToLog(*window, this);
    // Handed over last, because the move empties `args.out` and the test for an open window above
    // still needs it.
    if (out)
        *out = std::move(args.out);
    return result;
}

// Accepts null so that callers can pass a cache getter's result unchecked; nothing is then loaded
// or redrawn. Otherwise the buffer is loaded for the depths the document shows now, and the views
// are updated only after the load, so that they draw the new records.
void CKelvaneDoc::ReloadBufferForWindow(CBuffer* buffer) {
    if (!buffer)
        return;
    m_host.WaitCursor(true);
    buffer->LoadWindow(m_topDepth, m_bottomDepth, true, true);
    updateAllViews(nullptr);
    m_host.WaitCursor(false);
}

// False means that the well has no cache, that the cache gave no buffer for this log, or that the
// reload itself failed. In the last case the views are still updated, since the buffer may have
// changed.
bool CKelvaneDoc::ReloadLithInterval(const QString& uwi, const QString& lithLogId, double top, double base) {
    CWellCache* cache = FindWellCache(uwi);
    QString id = lithLogId;
    CLithIntervalBuffer* buffer = cache ? cache->GetLithIntervalBuffer(id) : nullptr;
    if (!buffer)
        return false;
    m_host.WaitCursor(true);
    const bool ok = buffer->ReloadInterval(top, base, 0);
    updateAllViews(nullptr);
    m_host.WaitCursor(false);
    return ok;
}

QString CKelvaneDoc::GetMajorRockTypeAt(const QString& uwi, const QString& lithLogId, double depth) {
    CWellCache* cache = FindWellCache(uwi);
    QString id = lithLogId;
    CLithIntervalBuffer* buffer = cache ? cache->GetLithIntervalBuffer(id) : nullptr;
    QString rock;
    for (int i = 0; buffer && i < buffer->GetCount(); ++i) {
        CLithIntervalData* bed = buffer->GetAt(i);
        // A bed includes its top but not its base: at depth 100, between beds 90-100 and 100-110,
        // the second one answers. Only the first bed that contains the depth is looked at.
        if (depth < bed->m_dTopDepth || depth >= bed->m_dBaseDepth)
            continue;
        // The whole-bed component has precedence. If it is absent or names no rock type, the loop
        // below takes the first component that has one.
        if (const LithComponent* whole = buffer->GetWholeBedComponent(bed))
            rock = whole->m_strMajorRockType;
        // A bed of thin beds only: the first of them.
        for (size_t k = 0; rock.isEmpty() && k < bed->m_Components.size(); ++k)
            rock = bed->m_Components[k].m_strMajorRockType;
        break;
    }
    // Reached with an empty text also when the well is not cached or no bed covers the depth, so
    // the message appears in those cases too.
    if (rock.isEmpty())
        kv::ui().statusText(QStringLiteral("Major rock type of whole bed or thin bed does not exist."));
    return rock;
}

// Null when no document is active or when the active one is not a CKelvaneDoc; callers must test
// the result.
CKelvaneDoc* GetActiveKelvaneDocChecked() {
    return dynamic_cast<CKelvaneDoc*>(GetActiveKelvaneDoc());
}

// Nothing is read again here after the dialog closes. Casing and wireline logging work the same
// way, unlike the record dialogs that reload a buffer.
void CKelvaneDoc::EditAbandonmentPlug(const QString& uwi, const CNumberText& entry) {
    OpenDialog(kv::dialogs::kAbandonmentPlug, uwi, &entry);
}

// The dialog reports the annotation group through `out`, and only that group's buffer is read
// again. Without a group the log stays as it is.
void CKelvaneDoc::EditAnnotation(const QString& uwi, const CNumberText& entry) {
    std::any out;
    OpenDialog(kv::dialogs::kAnnotation, uwi, &entry, {}, &out);
    const QString group = OutOr<QString>(out, QString());
    if (CWellCache* cache = FindWellCache(uwi); cache && !group.isEmpty())
        ReloadBufferForWindow(cache->GetAnnotationBuffer(group));
}

void CKelvaneDoc::EditCasing(const QString& uwi, const CNumberText& entry) {
    OpenDialog(kv::dialogs::kCasing, uwi, &entry);
}

void CKelvaneDoc::EditDirectionalSurvey(const QString& uwi, const CNumberText& entry, bool prognosis) {
    (void)entry;
    // The survey dialog works for the well dialog too: it takes the log as
    // its services and reloads every buffer through them when stations changed.
    std::unique_ptr<IWellDlgLog> log = MakeWellDlgLog(*this);
    // Filled by hand because this dialog expects the log services as its context and the document
    // pointer as its input, where OpenDialog would pass the document and a number. `context` is a
    // raw pointer into `log`, so `log` must stay alive until the dialog call has returned.
    kv::DialogArgs args;
    args.parent = m_pMainFrame ? static_cast<QWidget*>(m_pMainFrame) : m_host.MainFrame();
    args.db = m_pDatabase;
    args.uwi = uwi.isEmpty() ? GetUwi() : uwi;
    args.key = prognosis ? QStringLiteral("Prognosis") : QString();
    args.context = log.get();
    args.in = this;
    kv::OpenRegisteredDialog(kv::dialogs::kDirSurveys, args);
    // The master group read again whole: its stations and its start point.
    if (CWellCache* cache = FindWellCache(args.uwi); cache && cache->m_masterSurvey.IsLoaded()) {
        // Done only when the master survey was already loaded, and whatever the dialog returned.
        cache->LoadSurveyGroup(cache->m_strUwi, QStringLiteral("SYSTEM"), false);
        updateAllViews(nullptr);
    }
}

void CKelvaneDoc::EditDrillingSchedule(const QString& uwi, const CNumberText& entry) {
    OpenDialog(kv::dialogs::kDrillingSchedule, uwi, &entry);
    if (CWellCache* cache = FindWellCache(uwi))
        ReloadBufferForWindow(cache->GetLoadedDrillingScheduleBuffer());
}

void CKelvaneDoc::EditSidewallCoreRun(const QString& uwi, const CNumberText& entry) {
    OpenDialog(kv::dialogs::kSidewallCoreRun, uwi, &entry, QStringLiteral("1"));
    if (CWellCache* cache = FindWellCache(uwi))
        ReloadBufferForWindow(cache->GetSidewallCoreBuffer());
}

void CKelvaneDoc::EditWellCore(const QString& uwi, const CNumberText& entry) {
    CNumberText e = entry;
    // Menu commands pass a null entry; the core dialog is handed 0 in its place. The caller's
    // entry is const, hence the copy.
    if (e.IsNull())
        e.SetValue(0.0);
    OpenDialog(kv::dialogs::kWellCore, uwi, &e);
    if (CWellCache* cache = FindWellCache(uwi))
        ReloadBufferForWindow(cache->GetLoadedWellCoreBuffer());
}

void CKelvaneDoc::EditCorePermeability(const QString& uwi, const CNumberText& entry) {
    OpenDialog(kv::dialogs::kCorePermeability, uwi, &entry);
    if (CWellCache* cache = FindWellCache(uwi))
        ReloadBufferForWindow(cache->GetCorePermeabilityBuffer());
}

void CKelvaneDoc::EditWellTest(const QString& uwi, const CNumberText& entry) {
    OpenDialog(kv::dialogs::kWellTest, uwi, &entry);
    if (CWellCache* cache = FindWellCache(uwi))
        ReloadBufferForWindow(cache->GetLoadedWellTestBuffer());
}

void CKelvaneDoc::EditWirelineLogging(const QString& uwi, const CNumberText& entry) {
    OpenDialog(kv::dialogs::kWirelineLogging, uwi, &entry);
}

// The `uwi` argument is ignored: the dialog and the reload both use the document's own well, so
// the two always concern the same one.
void CKelvaneDoc::EditMdtRun(const QString& uwi, const CNumberText& entry) {
    (void)uwi;
    std::any out;
    OpenDialog(kv::dialogs::kMdtRun, GetUwi(), &entry, QStringLiteral("1"), &out);
    const QString run = OutOr<QString>(out, QString());
    if (CWellCache* cache = FindWellCache(GetUwi()); cache && !run.isEmpty()) {
        // Set before the buffer is fetched and loaded, and left on the cache afterwards.
        cache->m_margin = 10.0;
        ReloadBufferForWindow(cache->GetMdtBuffer(run));
    }
}

void CKelvaneDoc::EditFormation(const QString& uwi, const CNumberText& entry) {
    (void)uwi;
    // Asked before anything opens: if the tool window now open does not give way, the command ends
    // without a dialog.
    if (!MakeWayForTool())
        return;
    // The elevation text travels as the dialog's key; it stays empty when the well has no cache.
    QString kb;
    if (CWellCache* cache = FindWellCache(GetUwi()))
        kb = cache->m_kbElevation.GetText();
    std::any out;
    OpenDialog(kv::dialogs::kFormation, GetUwi(), &entry, kb, &out);
    // The dialog hands its window back through `out`. Only then is it registered as the log's
    // modeless dialog, under kind 38 and with the current layer view as its owner.
    if (QWidget* w = OutOr<QWidget*>(out, nullptr))
        SetModelessDialog(w, 38, m_pCurrentLayerView);
}

void CKelvaneDoc::ShowBitRecordsSheet(const QString& uwi, const CNumberText& entry) {
    // A second request brings the open sheet forward instead of opening another. Both the pointer
    // and kind 40 must agree, since `m_modelessKind` is shared with the other tool windows.
    if (m_pBitRecordsSheet && m_modelessKind == 40) {
        PresentToolWindow(m_pBitRecordsSheet);
        return;
    }
    // Cleared before the dialog opens, so that the member stays null if no window comes back.
    m_pBitRecordsSheet = nullptr;
    std::any out;
    OpenDialog(kv::dialogs::kBitRecords, uwi, &entry, m_units, &out);
    if (QWidget* w = OutOr<QWidget*>(out, nullptr)) {
        // The sheet has its own pointer, so its owner view and kind are set here and not through
        // SetModelessDialog. WatchToolWindow comes after these fields are set.
        m_pBitRecordsSheet = w;
        m_pModelessOwnerView = m_pCurrentLayerView;
        m_modelessKind = 40;
        WatchToolWindow(w);
    }
}

void CKelvaneDoc::ShowDescriptionTransfer() {
    // Tested before MakeWayForTool, so that asking for the window again shows it and does not ask
    // it to make way for itself.
    if (m_pModelessDialog && m_modelessKind == 13) {
        PresentToolWindow(m_pModelessDialog);
        return;
    }
    if (!MakeWayForTool())
        return;
    std::any out;
    OpenDialog(kv::dialogs::kDescriptionTransfer, GetUwi(), nullptr, {}, &out);
    if (QWidget* w = OutOr<QWidget*>(out, nullptr))
        SetModelessDialog(w, 13, nullptr);
}

void CKelvaneDoc::ShowCoreDescription(const QString& type) {
    // Not the log's modeless dialog: it stays open on its own.
    OpenDialog(kv::dialogs::kDescription, GetUwi(), nullptr, type);
}

void CKelvaneDoc::ShowSurveyImport() {
    std::any out;
    OpenDialog(kv::dialogs::kSurveyImport, GetUwi(), nullptr, {}, &out);
    const QString group = OutOr<QString>(out, QString());
    // No group came back, so there is nothing to calculate: the log's data is refreshed and the
    // question is skipped.
    if (group.isEmpty()) {
        RefreshData(-1);
        return;
    }
    // Only Yes opens the calculation, with the imported group as its key; No and Cancel both end
    // the command.
    if (kv::ui().messageBox(QStringLiteral("You have imported new surveys, do you wish to perform TVD / Well Path "
                                           "calculations?"),
                            QStringLiteral("System Message"), kv::mb::YesNoCancel | kv::mb::TaskModal) == kv::IdYes)
        OpenDialog(kv::dialogs::kTvdCalculation, GetUwi(), nullptr, group);
}

void CKelvaneDoc::ToggleCrossHairs() {
    const bool wasOn = m_showCrossHairs;
    m_showCrossHairs = !m_showCrossHairs;
    // The flag is already off when the views redraw, so the lines drawn before disappear.
    // Switching the cross hairs on causes no redraw here.
    if (wasOn)
        RedrawAllViews();
    WriteProfileString(kGeneral, QStringLiteral("Show XHairs"), m_showCrossHairs ? QStringLiteral("y") : QStringLiteral("n"));
}

void CKelvaneDoc::ToggleTvdCutOff() {
    // The flag changes before the views are updated, so that they draw with the new setting, and
    // the choice is stored as "y" or "n".
    m_tvdCutOff = !m_tvdCutOff;
    WriteProfileString(kGeneral, QStringLiteral("TVD_cutoff"), m_tvdCutOff ? QStringLiteral("y") : QStringLiteral("n"));
    updateAllViews(nullptr);
}

void CKelvaneDoc::ReloadBitRecords() {
    if (CWellCache* cache = FindWellCache(GetUwi()))
        ReloadBufferForWindow(cache->GetLoadedBitRecordBuffer());
}

// Loads the buffer directly and not through ReloadBufferForWindow, because the views get their own
// hint here, followed by a full redraw. Both happen even when the well has no formation buffer.
void CKelvaneDoc::ReloadFormations(const QString& uwi) {
    if (CWellCache* cache = FindWellCache(uwi))
        if (CBuffer* b = cache->GetLoadedFormationBuffer())
            b->LoadWindow(m_topDepth, m_bottomDepth, true, true);
    updateAllViews(nullptr, 0x10000);
    RedrawAllViews();
}

// Connects command numbers to this document's handlers. The handlers run long after this function
// has returned, so they capture `this` and copies of local values, never references to them.
// `empty` is the null entry for commands that come from a menu and have no depth.
void CKelvaneDoc::MapDocumentCommands() {
    const CNumberText empty;
    auto on = [this](int id, std::function<void()> f) { mapCommand(id, std::move(f)); };
    // Plain record dialogs, imports and exports: the dialog with this log, nothing after.
    const std::pair<int, const QString*> plain[] = {
        {6045, &kv::dialogs::kMorningReport},     {10213, &kv::dialogs::kWorkSchedule},
        {10214, &kv::dialogs::kMudTypes},
        {10352, &kv::dialogs::kSidetrack},        {10353, &kv::dialogs::kCoreHeader},
        {10428, &kv::dialogs::kCoreHeaderAlt},    {10355, &kv::dialogs::kWellAbstract},
        {10357, &kv::dialogs::kSurveyExport},
        {10416, &kv::dialogs::kDipMeterImport},   {10418, &kv::dialogs::kMdtImport},
        {10456, &kv::dialogs::kDeleteLogInterval}, {10459, &kv::dialogs::kRidoStarkExport},
        {10460, &kv::dialogs::kCoreSleeveExport},  {10461, &kv::dialogs::kCorePointTestExport},
        {10462, &kv::dialogs::kCoreIntervalTestExport}, {10465, &kv::dialogs::kWellLasExport},
        {10466, &kv::dialogs::kWsExport},          {10467, &kv::dialogs::kFormationDips},
        {10471, &kv::dialogs::kCoreDataIntervalsExport},
    };
    for (const auto& [id, name] : plain) {
        // The name is copied out of the table because the table is local and gone by the time the
        // command runs.
        const QString dialog = *name;
        on(id, [this, dialog] { OpenDialog(dialog); });
    }
    // The plugs typed in or imported are drawn when the dialog closes: read
    // again, and a well's first plugs get the layer's scale.
    const std::pair<int, const QString*> plugs[] = {{10346, &kv::dialogs::kCorePlugs},
                                                    {10363, &kv::dialogs::kCoreDataImport}};
    for (const auto& [id, name] : plugs)
        on(id, [this, dialog = *name] {
            OpenDialog(dialog);
            // The data is refreshed before the views get the hint, so that they find the new plugs
            // when they handle it. This happens whatever the dialog returned. `form` is a local
            // variable, so a view may use its address only during the call.
            RefreshData(0x10000040);
            QString form = kv::dialogs::kCorePlugs;
            updateAllViews(nullptr, kRecordsEnteredHint, &form);
        });
    // Core photos go by default to the group the log's photo layers show, and
    // are drawn when the import ends.
    on(10455, [this] {
        QString group;
        try {
            const auto rows = m_pDatabase->selectTexts(
                QStringLiteral("SELECT CORE_ANALYSIS_GROUP_ID, OBJ_TYPE FROM KV_LOG_LAYER WHERE PRJ_ID = ? AND "
                               "OBJ_TYPE IN (70, 72, 75, 80, 81) AND CORE_ANALYSIS_GROUP_ID IS NOT NULL "
                               "ORDER BY OBJ_TYPE"),
                {m_pProjectSet ? m_pProjectSet->m_ID : QString()});
            // The rows come ordered by object type, so a layer of type 70 decides before one of
            // type 72. The query leaves out nulls but not blank texts, which are skipped here.
            for (const QStringList& r : rows)
                if (!r.value(0).trimmed().isEmpty()) {
                    group = r.value(0).trimmed();
                    break;
                }
        } catch (const kv::DbError&) {
            // The dialog offers the well's groups.
        }
        OpenDialog(kv::dialogs::kCorePhotoImport, {}, nullptr, group);
        // Runs after the dialog whether or not a group was found or the import was carried out.
        RefreshData(0x10004000);
    });
    on(57602, [this] {
        // The question comes first: when the answer is no, the document stays open.
        if (MayCloseLog())
            closeDocument();
    });
    on(2, [this] { ShowCoreDescription(QStringLiteral("core")); });
    on(6029, [this] { ShowCoreDescription(QStringLiteral("sample")); });
    on(6035, [this, empty] { EditAnnotation(GetUwi(), empty); });
    on(6036, [this, empty] { EditFormation(GetUwi(), empty); });
    on(6037, [this, empty] { EditDirectionalSurvey(GetUwi(), empty); });
    on(10292, [this, empty] { EditDirectionalSurvey(GetUwi(), empty); });
    on(10446, [this, empty] { EditDirectionalSurvey(GetUwi(), empty, true); });
    on(6038, [this, empty] { ShowBitRecordsSheet(GetUwi(), empty); });
    on(6040, [this, empty] { EditWellCore(GetUwi(), empty); });
    on(6041, [this, empty] { EditWellTest(GetUwi(), empty); });
    on(6042, [this, empty] { EditCasing(GetUwi(), empty); });
    on(6043, [this, empty] { EditAbandonmentPlug(GetUwi(), empty); });
    on(6044, [this, empty] { EditWirelineLogging(GetUwi(), empty); });
    on(10344, [this, empty] { EditSidewallCoreRun(GetUwi(), empty); });
    on(10419, [this, empty] { EditMdtRun(GetUwi(), empty); });
    on(10210, [this] { ShowDescriptionTransfer(); });
    on(5, [this] { ShowSurveyImport(); });
    on(10282, [this] { ShowSurveyImport(); });
    on(10240, [this] {
        std::any out;
        OpenDialog(kv::dialogs::kPrintSections, GetUwi(), nullptr, {}, &out);
        // Without a true result from the dialog, or without a section row, the log keeps its print
        // depths.
        if (!OutOr<bool>(out, false) || !m_pWellSectionSet)
            return;
        // The dialog saved a section and its row is now the document's: the
        // log takes its print depths.
        m_printTopDepth = (m_isVertical ? m_pWellSectionSet->m_VERT_PRINT_TOP_DEPTH : m_pWellSectionSet->m_HORZ_PRINT_TOP_DEPTH).GetValue(0.0);
        m_printBaseDepth = (m_isVertical ? m_pWellSectionSet->m_VERT_PRINT_BASE_DEPTH : m_pWellSectionSet->m_HORZ_PRINT_BASE_DEPTH).GetValue(0.0);
    });
    on(10291, [this] {
        std::any out;
        OpenDialog(kv::dialogs::kMasterSurveyGroup, GetUwi(), nullptr, {}, &out);
        // Everything is read again only when the dialog reports true; a dialog that returns
        // nothing counts as false.
        if (OutOr<bool>(out, false))
            RefreshData(-1);
    });
    on(10341, [this] { ToggleCrossHairs(); });
    // The check mark is taken from the flag at each menu update, so it is right however the flag
    // was changed.
    mapUpdate(10341, [this](kv::CmdUI& ui) { ui.setCheck(m_showCrossHairs ? 1 : 0); });
    on(10458, [this] { ToggleTvdCutOff(); });
    mapUpdate(10458, [this](kv::CmdUI& ui) { ui.setCheck(m_tvdCutOff ? 1 : 0); });
    on(10349, [this] {
        const int result = OpenDialog(kv::dialogs::kGenericGroups, GetUwi(), nullptr, GetLogId());
        // The panes are built again for results other than IdOk and 5001; with those two the log
        // stays as it is.
        if (result != kv::IdOk && result != 5001)
            kGenericGroupsRebuild.Run(*this);
    });
    on(10429, [this] {
        OpenDialog(kv::dialogs::kOldSurveyImport);
        RefreshData(-1);
    });
    on(10430, [this] {
        OpenDialog(kv::dialogs::kOldSurveyImport);
        RefreshData(-1);
    });
    // The symbols may have changed their pictures, names or rows: everything reloads.
    on(10338, [this] {
        if (OpenDialog(kv::dialogs::kMetafileOptions) == kv::IdOk)
            RefreshData(-1);
    });
    // This command and the next share one dialog and differ only in the number before the bars:
    // the key is "2||" or "1||" followed by the log's ID.
    on(10453, [this] { OpenDialog(kv::dialogs::kRangeImport, GetUwi(), nullptr, QStringLiteral("2||") + GetLogId()); });
    on(10454, [this] { OpenDialog(kv::dialogs::kRangeImport, GetUwi(), nullptr, QStringLiteral("1||") + GetLogId()); });
    // Slides and perforations are written for this log's orientation.
    on(10445, [this] { OpenDialog(kv::dialogs::kSlideRotateImport, GetUwi(), nullptr, GetLogId()); });
    on(10468, [this] { OpenDialog(kv::dialogs::kPerforationImport, GetUwi(), nullptr, GetLogId()); });
    on(10431, [] {});
    // The ASCII curve import maps onto this log's curve layers and reloads the curves.
    for (int id : {10377, 10379})
        on(id, [this] {
            // The import door of the main frame has asked whether the well may be written.
            if (OpenDialog(kv::dialogs::kAsciiImport, GetUwi(), nullptr, m_pProjectSet ? m_pProjectSet->m_ID : QString()) !=
                kv::IdCancel)
                RefreshData(0x80);
        });
    // These commands are enabled whatever the state of the log, so their handlers must cope with a
    // well that has no data yet.
    for (int id : {5, 10249, 10282, 10357, 10363, 10379, 10416, 10418, 10429, 10430, 10431, 10465})
        mapUpdate(id, [](kv::CmdUI& ui) { ui.enable(true); });
}
