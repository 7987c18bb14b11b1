/*
 * Joins the log configuration dialogs to the places that open them. InstallLogConfigDialogs stores
 * the functions above it in the dialog registry and in static hooks of the pane view and the
 * builder. The registry functions unpack DialogArgs, run a dialog and report changes through
 * args.out; the pane functions take their keys from the pane's track and active layer and put
 * accepted results back into the pane.
 */
#include "logconfig/install.h"

#include "app/app_dialogs.h"
#include "app/kelvane_doc.h"
#include "common/dialog_registry.h"
#include "forms/well_dlg.h"
#include "logconfig/layer_order_dlg.h"
#include "logconfig/layer_sheet.h"
#include "logconfig/log_builder_dlg.h"
#include "logconfig/log_config_dlg.h"
#include "logconfig/log_track_dlg.h"
#include "logview/layer_view.h"
#include "logview/pane_view.h"
#include "platform/db_error.h"
#include "platform/sql_text.h"
#include "schema/log_sets.h"
#include "schema/project_sets.h"

namespace kv::logconfig {

namespace {

int RunBuilder(kv::DialogArgs& args) {
    // From the log record dialog the caller is an IWellDlgLog (no document);
    // from the log frame it is the open log's document.
    CKelvaneDoc* doc = nullptr;
    // The type held in args.in decides how context may be read: casting it to a document is right
    // only when no IWellDlgLog pointer was passed.
    if (args.in.type() != typeid(IWellDlgLog*))
        doc = static_cast<CKelvaneDoc*>(args.context);
    CDynaDatabase* db = args.db ? args.db : (doc ? doc->m_pDatabase : nullptr);
    if (!db)
        return kv::IdCancel;
    // The dialog keeps a pointer to this set, so the set is declared first and outlives it. A
    // missing project or a failed read ends as Cancel before a window appears.
    CProjectSet project(db);
    try {
        project.m_filter = QStringLiteral("ID = ") + kv::sqlQuote(args.key);
        if (!project.Open(CDynaRecordset::snapshot) || project.IsEOF())
            return kv::IdCancel;
    } catch (const kv::DbError&) {
        return kv::IdCancel;
    }
    CLogBuilderDlg dlg(nullptr);
    dlg.m_pDoc = doc;
    dlg.m_pDatabase = db;
    dlg.m_pProjectSet = &project;
    const int result = dlg.doModal();
    // The changed flag is reported apart from the result, so a caller can see modifications even
    // when the dialog did not end with OK.
    args.out = dlg.m_bModified;
    return result;
}

int RunConfiguration(kv::DialogArgs& args) {
    auto* doc = static_cast<CKelvaneDoc*>(args.context);
    if (!doc || !doc->m_pProjectSet)
        return kv::IdCancel;
    CLogConfigDlg dlg(args.parent);
    dlg.m_pProjectSet = doc->m_pProjectSet;
    dlg.m_pDatabase = args.db ? args.db : doc->m_pDatabase;
    dlg.m_strConfigId = args.key;
    dlg.m_strUnits = doc->m_units;
    dlg.m_bMetricStyleScales = doc->Host().UsesRatioScales();
    const int result = dlg.doModal();
    // The open document keeps its own configuration row, which takes over the edited values. After
    // a deletion there is nothing valid to copy, so the row is left alone and args.out alone tells
    // the caller.
    if ((dlg.m_bChanged || dlg.m_bDeleted) && doc->m_pConfigSet && !dlg.m_bDeleted)
        doc->m_pConfigSet->CopyFrom(dlg.m_set);
    args.out = dlg.m_bChanged || dlg.m_bDeleted;
    return result;
}

bool RunPaneTrackDialog(CPaneView& pane, bool* tracksChanged) {
    CKelvaneDoc* doc = pane.GetDocument();
    if (!doc || !pane.m_pTrack || !doc->m_pConfigSet)
        return false;
    CLogTrackDlg dlg(&pane);
    dlg.m_pConfigSet = doc->m_pConfigSet;
    dlg.m_strTrackId = pane.m_pTrack->m_ID;
    dlg.m_pDoc = doc;
    dlg.doModal();
    // Adding or deleting a track changes the set of tracks, which copying one row cannot express.
    // That case goes out through tracksChanged, while the return value stands for an edit of this
    // pane's own track.
    if (tracksChanged)
        *tracksChanged = dlg.m_bAdded || dlg.m_bDeleted;
    if (!dlg.m_bChanged || dlg.m_bAdded || dlg.m_bDeleted)
        return false;
    pane.m_pTrack->CopyFrom(dlg.m_set);
    return true;
}

bool RunLayerOrganizer(CPaneView& pane) {
    CKelvaneDoc* doc = pane.GetDocument();
    CLayerOrderDlg dlg(nullptr);
    dlg.m_pLayers = &pane.m_layers;
    dlg.m_pActiveLayer = pane.m_pActiveLayer;
    dlg.m_pDatabase = doc ? doc->m_pDatabase : nullptr;
    if (dlg.doModal() != kv::IdOk)
        return false;
    // The dialog has already reordered pane.m_layers through the pointer it was given; the active
    // layer is a separate copy and has to be taken back here.
    pane.m_pActiveLayer = dlg.m_pActiveLayer;
    return true;
}

bool RunPaneLayerSheet(CPaneView& pane, int startPage) {
    CKelvaneDoc* doc = pane.GetDocument();
    if (!pane.m_pActiveLayer || !pane.m_pActiveLayer->m_pLayer || !pane.m_pTrack)
        return false;
    // This set is never opened here. It carries the connection and the three key fields from which
    // RunLayerSheet builds the layer's filter.
    CLogTrackSet track(doc ? doc->m_pDatabase : pane.m_pTrack->GetDatabase());
    track.m_PRJ_ID = pane.m_pTrack->m_PRJ_ID;
    track.m_LOG_CONFIG_ID = pane.m_pTrack->m_LOG_CONFIG_ID;
    track.m_ID = pane.m_pTrack->m_ID;
    return RunLayerSheet(&pane, track, pane.m_pActiveLayer->m_pLayer->m_ID, doc, startPage);
}

// The curve maintenance dialog's "Track Config": the track record dialog on
// the document's configuration, showing the given track first.
int RunTrackConfiguration(kv::DialogArgs& args) {
    auto* doc = static_cast<CKelvaneDoc*>(args.context);
    if (!doc || !doc->m_pConfigSet)
        return kv::IdCancel;
    CLogTrackDlg dlg(args.parent);
    dlg.m_pConfigSet = doc->m_pConfigSet;
    dlg.m_strTrackId = args.key;
    dlg.m_pDoc = doc;
    const int result = dlg.doModal();
    args.out = dlg.m_bChanged || dlg.m_bAdded || dlg.m_bDeleted;
    return result;
}

// Its "Layer Config": the layer property sheet on one layer of a track of the
// document's configuration.
int RunLayerConfiguration(kv::DialogArgs& args) {
    auto* doc = static_cast<CKelvaneDoc*>(args.context);
    // Two keys are needed: the track ID travels in args.in and the layer ID in args.key. The
    // pointer form of any_cast yields null instead of throwing when args.in holds another type.
    const QString* trackId = std::any_cast<QString>(&args.in);
    if (!doc || !doc->m_pConfigSet || !trackId || args.key.isEmpty())
        return kv::IdCancel;
    CLogTrackSet track(args.db ? args.db : doc->m_pDatabase);
    track.m_PRJ_ID = doc->m_pConfigSet->m_PRJ_ID;
    track.m_LOG_CONFIG_ID = doc->m_pConfigSet->m_ID;
    track.m_ID = *trackId;
    return RunLayerSheet(args.parent, track, args.key, doc) ? kv::IdOk : kv::IdCancel;
}

} // namespace

void InstallLogConfigDialogs() {
    kv::RegisterDialogMaker(kv::dialogs::kLogBuilder, RunBuilder);
    kv::RegisterDialogMaker(kv::dialogs::kLogConfiguration, RunConfiguration);
    kv::RegisterDialogMaker(kv::dialogs::kTrackConfiguration, RunTrackConfiguration);
    kv::RegisterDialogMaker(kv::dialogs::kLayerConfiguration, RunLayerConfiguration);
    CPaneView::s_trackDialog = RunPaneTrackDialog;
    CPaneView::s_layerOrganizer = RunLayerOrganizer;
    CPaneView::s_layerSheet = RunPaneLayerSheet;
    // The builder's hook has no start page, so the adapter passes 0, the first page, and hands on
    // the log's well for use when no document is open.
    CLogBuilderDlg::s_layerSheet = [](QWidget* parent, CLogTrackSet& track, const QString& layerId,
                                      CKelvaneDoc* doc, const QString& logUwi) {
        return RunLayerSheet(parent, track, layerId, doc, 0, logUwi);
    };
}

} // namespace kv::logconfig
