/*
 * Registers the makers for the sidetrack dialog and several well forms, so that other code can
 * open them by key without including their headers. A maker receives kv::DialogArgs, builds the
 * dialog on the stack, fills it from the arguments, runs it modally and returns its end code;
 * results go back through the out field. InstallSidetrackDialogs() has to run before one of these
 * keys is opened. The context is either the open log document or null, and the makers that use it
 * work with both.
 */
#include "sidetrack/install.h"

#include "app/app_dialogs.h"
#include "app/kelvane_doc.h"
#include "common/dialog_registry.h"
#include "forms/long_lat_dlg.h"
#include "forms/master_survey_group_dlg.h"
#include "forms/morning_report_dlg.h"
#include "forms/mud_work_dlgs.h"
#include "forms/wireline_dlgs.h"
#include "forms/uwi_format_dlg.h"
#include "forms/well_dlg.h"
#include "schema/well_sets.h"
#include "sidetrack/sidetrack_dlg.h"

namespace {

// The open log's depth conversions; none without a log.
DepthConversion MdToTvdOf(CKelvaneDoc* doc) {
    if (!doc)
        return {};
    // The lambda keeps the bare document pointer, so the conversion may be used only while the
    // document lives. This holds for a modal form opened from that document.
    return [doc](const QString& uwi, double md) { return doc->MdToTvd(uwi, md, 0); };
}

// The document's units, or "M" when the form was opened without a document.
QString UnitsOf(const kv::DialogArgs& a) {
    const auto* doc = static_cast<const CKelvaneDoc*>(a.context);
    return doc ? doc->m_units : QStringLiteral("M");
}

} // namespace

void InstallSidetrackDialogs() {
    using namespace kv::dialogs;
    kv::RegisterDialogMaker(kSidetrack, [](kv::DialogArgs& a) {
        // static_cast does no check at run time: whoever opens the dialog has to pass a
        // CKelvaneDoc or null as context.
        auto* doc = static_cast<CKelvaneDoc*>(a.context);
        CSidetrackDlg dlg(a.parent);
        dlg.m_pDatabase = a.db;
        dlg.m_strParentUwi = a.uwi;
        dlg.m_strHomeDir = ProfileHomeDirectory();
        // Without a document the log id, user id and parent name keep the dialog's own defaults.
        // The name also stays unset when the document has no well set.
        if (doc) {
            dlg.m_strOpenLogId = doc->GetLogId();
            dlg.m_strUserId = doc->Host().UserId();
            if (doc->m_pWellSet)
                dlg.m_strParentName = doc->m_pWellSet->m_WELL_NAME;
        }
        return dlg.doModal();
    });
    kv::RegisterDialogMaker(kLongLat, [](kv::DialogArgs& a) {
        CLongLatDlg dlg(a.parent);
        // The pointer form of any_cast yields null for an empty or differently typed input instead
        // of throwing, so the dialog then simply opens without preset texts.
        if (const auto* in = std::any_cast<WellDlgServices::LongLat>(&a.in))
            dlg.SetFromTexts(in->longitude, in->latitude);
        // The comparison is exact: "DMS" gives 1, while "dms" or no key gives 0.
        dlg.m_bDms = a.key == QLatin1String("DMS") ? 1 : 0;
        const int end = dlg.doModal();
        // The output is written on OK only; after a cancel the caller finds it as it was.
        if (end == kv::IdOk)
            a.out = WellDlgServices::LongLat{dlg.m_strLongitude, dlg.m_strLatitude};
        return end;
    });
    // The openers read back whether the database changed (pieces written or
    // recalculated), whatever the last answer was.
    kv::RegisterDialogMaker(kMasterSurveyGroup, [](kv::DialogArgs& a) {
        auto* doc = static_cast<CKelvaneDoc*>(a.context);
        CMasterSurveyGroupDlg dlg(a.parent);
        dlg.m_pDatabase = a.db;
        dlg.m_strUwi = a.uwi;
        QWidget* parent = a.parent;
        CDynaDatabase* db = a.db;
        // Runs the calculation as a nested dialog and captures copies of the pointers. It reports
        // true only when the output holds a bool that is true; no output or another type counts as
        // not done, and the nested dialog's end code is not looked at.
        dlg.m_runCalculation = [doc, db, parent](const QString& uwi) {
            kv::DialogArgs calc;
            calc.parent = parent;
            calc.db = db;
            calc.uwi = uwi;
            calc.context = doc;
            calc.in = kMasterSurveyGroup;
            kv::OpenRegisteredDialog(kTvdCalculation, calc);
            const bool* done = std::any_cast<bool>(&calc.out);
            return done && *done;
        };
        const int end = dlg.doModal();
        a.out = dlg.m_bDatabaseChanged;
        return end;
    });
    // The well record forms: from the log document (context = the document)
    // and from the well dialog (no document: its connection).
    kv::RegisterDialogMaker(kMorningReport, [](kv::DialogArgs& a) {
        auto* doc = static_cast<CKelvaneDoc*>(a.context);
        CMorningReportDlg dlg(a.db, a.uwi, a.parent);
        dlg.m_mdToTvd = MdToTvdOf(doc);
        if (doc)
            dlg.m_mdToSsl = [doc](const QString& uwi, double md) { return doc->MdToSsl(uwi, md, 0); };
        CDynaDatabase* db = a.db;
        // The callback is stored in the dialog it points to, so the pointer is valid for as long
        // as the callback can be called from it. The nested form thus opens on top of this one.
        QWidget* self = &dlg;
        dlg.m_openLithologies = [doc, db, self](const QString& uwi, const kv::DbTimestamp& date) {
            kv::DialogArgs lith;
            lith.parent = self;
            lith.db = db;
            lith.uwi = uwi;
            lith.context = doc;
            // Stored as kv::DbTimestamp, so the receiving maker has to cast to exactly that type
            // to get the date.
            lith.in = date;
            kv::OpenRegisteredDialog(kLithDescSummary, lith);
        };
        return dlg.doModal();
    }, kv::RecordFormUse{});
    kv::RegisterDialogMaker(kWirelineLogging, [](kv::DialogArgs& a) {
        CWirelineLoggingDlg dlg(a.db, a.uwi, UnitsOf(a), a.parent);
        dlg.m_mdToTvd = MdToTvdOf(static_cast<CKelvaneDoc*>(a.context));
        return dlg.doModal();
    }, kv::RecordFormUse{});
    // This form and the work schedule need only connection, well and parent, so they ignore the
    // context.
    kv::RegisterDialogMaker(kMudTypes, [](kv::DialogArgs& a) {
        CMudTypeDlg dlg(a.db, a.uwi, a.parent);
        return dlg.doModal();
    }, kv::RecordFormUse{});
    kv::RegisterDialogMaker(kWorkSchedule, [](kv::DialogArgs& a) {
        CWorkScheduleDlg dlg(a.db, a.uwi, a.parent);
        return dlg.doModal();
    }, kv::RecordFormUse{});
}
