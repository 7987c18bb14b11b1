/*
 * Launches the well, project and access dialogs and connects them to the rest of the program.
 * InstallWellDialogServices fills a shared table with callbacks that pack their arguments into a
 * DialogArgs, open a dialog by its registered name and unpack its answer from the out field.
 * DocWellLog presents an open document to a dialog as an IWellDlgLog. EditWell and RenameLog lend
 * such a link to their dialog, and must look at it again afterwards, because the dialog can close
 * the document through it.
 */
#include "app/app_dialogs.h"

#include "app/kelvane_app.h"
#include "app/kelvane_doc.h"
#include "app/main_frame.h"
#include "app/well_cache.h"
#include "common/dialog_registry.h"
#include "data/master_survey.h"
#include "data/welldata_buffers.h"
#include "forms/long_lat_depth_dlg.h"
#include "forms/project_dlg.h"
#include "forms/well_abstract_dlg.h"
#include "forms/well_access_dlg.h"
#include "forms/well_dlg.h"
#include "platform/db_error.h"
#include "platform/interaction.h"
#include "platform/sql_text.h"

namespace {

// Keeps only a reference to the document, so the link must not be used once the document is
// closed.
class DocWellLog final : public IWellDlgLog {
public:
    explicit DocWellLog(CKelvaneDoc& doc) : doc_(doc) {}
    CKelvaneDoc& Document() const { return doc_; }
    CDynaDatabase* GetDatabase() override { return doc_.m_pDatabase; }
    QString GetPrimaryUwi() override { return doc_.GetPrimaryUwi(); }
    // A well without a surveyed cache answers -1.0, so a caller has to test for that value before
    // using the result as a depth.
    double MdToTvd(const QString& uwi, double md) override {
        CWellCache* cache = doc_.GetSurveyedWellCache(uwi);
        return cache ? cache->MdToTvd(md, 0) : -1.0;
    }
    // Misrun and null rows are left out, so positions in the result need not match rows of the
    // survey: with row 1 of three misrun, row 2 becomes station 1. A missing cache, master survey
    // or point list gives an empty vector.
    std::vector<SurveyStation> MasterSurveyStations() override {
        std::vector<SurveyStation> out;
        CWellCache* cache = doc_.GetWellCache(doc_.GetPrimaryUwi());
        SurveyGroupEntry* master = cache ? cache->GetMasterSurvey() : nullptr;
        if (!master || !master->points)
            return out;
        const int n = master->points->GetCount();
        for (int i = 0; i < n; ++i) {
            const auto* p = master->points->RowAt(i);
            if (p && !p->m_bMisrun)
                out.push_back({p->m_dMeasuredDepth, p->m_strDeviationN.GetValue(0), p->m_strDeviationE.GetValue(0),
                               p->m_strDeviationAngle.GetValue(0), p->m_strDeviationAzimuth.GetValue(0)});
        }
        return out;
    }
    void RefreshData(int mask) override { doc_.RefreshData(mask); }
    void CloseDocument() override { doc_.closeDocument(); }
    void SetStatusPaneText(const QString& text, int pane) override {
        if (CKelvaneApp* app = theApp(); app && app->GetMainFrame())
            app->GetMainFrame()->SetStatusPaneText(text, pane);
    }

private:
    CKelvaneDoc& doc_;
};

// Drops the dialog's end code, so it suits services that do not care about OK or Cancel. The
// arguments come by reference so that a caller can still read what the dialog left in out.
void openByName(const QString& name, kv::DialogArgs& args) {
    kv::OpenRegisteredDialog(name, args);
}

} // namespace

std::unique_ptr<IWellDlgLog> MakeWellDlgLog(CKelvaneDoc& doc) {
    return std::make_unique<DocWellLog>(doc);
}

void InstallWellDialogServices() {
    using namespace kv::dialogs;
    // The slots below are assigned anew on each call, while the two makers are registered only
    // when their names are still free, so a maker registered earlier stays in force.
    WellDlgServices& s = WellDialogServices();
    // A question about changed well rows names their fields as the Well form does.
    CWellDlg::InstallColumnLabels();
    // The well dialog's own "Enter Measured Depth" question is built here.
    if (!kv::IsDialogRegistered(kMeasuredDepth))
        kv::RegisterDialogMaker(kMeasuredDepth, [](kv::DialogArgs& a) {
            CLongLatDepthDlg ask(a.parent);
            const int end = ask.doModal();
            // Filled only on OK; after any other end out stays as it came.
            if (end == kv::IdOk)
                a.out = WellDlgServices::DepthChoice{ask.m_dDepth, ask.m_bDms != 0};
            return end;
        });
    // The open log's "Well Abstract" writes the well's remark itself.
    if (!kv::IsDialogRegistered(kWellAbstract))
        kv::RegisterDialogMaker(kWellAbstract,
                                [](kv::DialogArgs& a) { return RunWellAbstract(a.db, a.uwi, a.parent); });
    // The name is captured by copy because the callback lives on in the table after this function
    // has returned.
    auto forWell = [](const QString& name) {
        return [name](const QString& uwi, CDynaDatabase* db) {
            kv::DialogArgs a;
            a.db = db;
            a.uwi = uwi;
            openByName(name, a);
        };
    };
    s.workSchedule = forWell(kWorkSchedule);
    s.mudTypes = forWell(kMudTypes);
    s.detLithology = forWell(kDetLithology);
    // UWIs are compared without regard to case, and a document that has no project set is passed
    // over because it has no log ID to give.
    s.openLogsOf = [](const QString& uwi) {
        QStringList logs;
        if (CKelvaneApp* app = theApp())
            for (CKelvaneDoc* doc : app->LogDocuments())
                if (doc->GetUwi().compare(uwi, Qt::CaseInsensitive) == 0 && doc->m_pProjectSet)
                    logs << doc->m_pProjectSet->m_ID;
        return logs;
    };
    s.curves = [](const QString& uwi, CDynaDatabase* db) {
        kv::DialogArgs a;
        a.db = db;
        a.uwi = uwi;
        openByName(kCurves, a);
        // The pointer form of any_cast gives null when out is empty or holds another type, so a
        // dialog that reports nothing counts as no change.
        const bool* changed = std::any_cast<bool>(&a.out);
        return changed && *changed;
    };
    s.dirSurveys = [](const QString& uwi, CDynaDatabase* db, IWellDlgLog* log) {
        kv::DialogArgs a;
        a.db = db;
        a.uwi = uwi;
        a.context = log;
        openByName(kDirSurveys, a);
    };
    s.longLat = [](const QString& latitude, const QString& longitude,
                   bool dms) -> std::optional<WellDlgServices::LongLat> {
        kv::DialogArgs a;
        // The parameters arrive latitude first but LongLat is filled longitude first. Both are
        // strings, so an exchanged pair would compile without complaint.
        a.in = WellDlgServices::LongLat{longitude, latitude};
        a.key = dms ? QStringLiteral("DMS") : QString();
        if (kv::OpenRegisteredDialog(kLongLat, a) != kv::IdOk)
            return std::nullopt;
        if (const auto* out = std::any_cast<WellDlgServices::LongLat>(&a.out))
            return *out;
        return std::nullopt;
    };
    // Goes through the registry like the others and so reaches the maker registered above, unless
    // another one took the name first. Cancel and an answer of another type both come back as
    // nullopt.
    s.measuredDepth = []() -> std::optional<WellDlgServices::DepthChoice> {
        kv::DialogArgs a;
        if (kv::OpenRegisteredDialog(kMeasuredDepth, a) != kv::IdOk)
            return std::nullopt;
        if (const auto* out = std::any_cast<WellDlgServices::DepthChoice>(&a.out))
            return *out;
        return std::nullopt;
    };
    s.logBuilder = [](CDynaDatabase* db, const QString& projectId, IWellDlgLog* log) {
        kv::DialogArgs a;
        a.db = db;
        a.key = projectId;
        // Opened from an open log's record dialog, the builder works on that
        // log's document (its width and orientation); otherwise it has none.
        if (auto* open = dynamic_cast<DocWellLog*>(log)) {
            a.context = &open->Document();
        } else {
            // A null log ends up here too, since dynamic_cast of null gives null; context and in
            // are then both null pointers.
            a.context = log;
            a.in = log; // tells the maker the context is no document
        }
        openByName(kLogBuilder, a);
    };
}

void RunWellDialog(QWidget* parent, CDynaDatabase* db, const QString& units) {
    CWellDlg dlg(parent);
    dlg.m_set.setConnection(db);
    // An empty string keeps the units the dialog was constructed with.
    if (!units.isEmpty())
        dlg.m_strUnits = units;
    dlg.doModal();
}

void RunProjectDialog(QWidget* parent, CDynaDatabase* db, const QString& units) {
    CProjectDlg dlg(parent);
    dlg.m_set.setConnection(db);
    if (!units.isEmpty())
        dlg.m_strUnits = units;
    dlg.doModal();
}

void RunGrantAccessDialog(CDynaDatabase* db, const QString& userId) {
    CGrantAccessDlg dlg;
    dlg.m_pDatabase = db;
    dlg.m_strGranter = userId;
    dlg.doModal();
}

void RunRevokeAccessDialog(CDynaDatabase* db, const QString& userId) {
    CRevokeAccessDlg dlg;
    dlg.m_pDatabase = db;
    dlg.m_strGranter = userId;
    dlg.doModal();
}

// ---- the log document's own well and log commands ------------------------------

void CKelvaneDoc::EditWell() {
    // Kept for the comparison after the dialog, as the form can move on to another well.
    QString uwi = GetPrimaryUwi();
    // A well the login may not read (its access taken back) would show as an
    // empty new record: the form opens on the wells the login may read
    // instead, and says why.
    try {
        if (QString refusal; !kv::MayReadWellOrSay(
                m_pDatabase, uwi, QStringLiteral("The Well form shows the wells you may read"),
                &refusal)) {
            kv::ui().messageBox(refusal, QStringLiteral("System Message"),
                                kv::mb::Ok | kv::mb::IconInformation);
            uwi.clear();
        }
    } catch (const kv::DbError& e) {
        kv::ui().messageBox(e.text(), QStringLiteral("Database Error"), kv::mb::Ok | kv::mb::IconError);
        // When the right to read cannot be determined, the form is not opened at all.
        return;
    }
    // Declared before the dialog so that it is destroyed after it; the dialog holds only a raw
    // pointer to the link.
    std::unique_ptr<IWellDlgLog> log = MakeWellDlgLog(*this);
    CWellDlg dlg(theApp() ? theApp()->GetMainFrame() : nullptr);
    dlg.m_pLog = log.get();
    dlg.m_set.setConnection(m_pDatabase);
    dlg.m_set.m_UWI = uwi;
    dlg.m_strUnits = m_units;
    dlg.doModal();
    // Closed through the link (a UWI change): this document is gone.
    if (!dlg.m_pLog || dlg.m_bUWIMoved)
        return;
    // The header and its KB as stored: the form may have ended on another
    // well, or on an empty record.
    ReadWellHeader();
    // The views are redrawn only if the form ended on the well it was opened with. After a refusal
    // uwi is empty, so only an empty final record matches.
    if (dlg.m_set.m_UWI == uwi)
        RedrawAllViews();
}

void CKelvaneDoc::RenameLog() {
    if (!m_pProjectSet)
        return;
    // Copied before the dialog runs, because the search below needs the ID the log had when it was
    // opened.
    const QString oldId = m_pProjectSet->m_ID;
    const QString uwi = GetPrimaryUwi();
    std::unique_ptr<IWellDlgLog> log = MakeWellDlgLog(*this);
    bool deleted = false;
    {
        CProjectDlg dlg(theApp() ? theApp()->GetMainFrame() : nullptr);
        dlg.m_pLog = log.get();
        dlg.m_set.setConnection(m_pDatabase);
        dlg.m_set.m_ID = oldId;
        dlg.m_strUnits = m_units;
        dlg.doModal();
        // Nothing of the document may be touched past this point, so the return comes before any
        // use of m_pProjectSet.
        if (!dlg.m_pLog || dlg.m_bUWIChanged)
            return; // the log was closed through the link
        // Read while the dialog still exists; it only chooses the wording of the closing message.
        deleted = dlg.m_deletedLogs.contains(oldId);
    }
    try {
        // Looks for the log under its old ID. If log A was renamed to B, the search for A finds no
        // row and the log is closed; if the row is still there, the set stays open on it and the
        // log carries on. The filter is changed between Close and Open so that the new query uses
        // it.
        if (m_pProjectSet->IsOpen())
            m_pProjectSet->Close();
        m_pProjectSet->m_filter = QStringLiteral("ID = ") + kv::sqlQuote(oldId) +
                                  QStringLiteral(" AND PRIMARY_UWI = ") + kv::sqlQuote(uwi);
        m_pProjectSet->Open();
        if (!m_pProjectSet->IsEOF())
            return;
    } catch (const kv::DbError& e) {
        // After a database error the set is left closed and the log stays open, since its fate is
        // unknown.
        if (m_pProjectSet->IsOpen())
            m_pProjectSet->Close();
        kv::ui().messageBox(e.text(), QStringLiteral("Database Error"), kv::mb::Ok | kv::mb::IconError);
        return;
    }
    kv::ui().messageBox(deleted ? QStringLiteral("You have deleted your active Log. It will now close")
                                : QStringLiteral("You have renamed your active Log. It will now close"),
                        QStringLiteral("Database Message"), kv::mb::Ok | kv::mb::IconInformation);
    // The dialog's save moved every row that names the log with its own.
    closeDocument();
}

