// The geological description family: its forms registered by name.
#include "descriptions/install.h"

#include "annotations/log_annotations.h"
#include "app/app_dialogs.h"
#include "app/kelvane_doc.h"
#include "app/log_windows.h"
#include "common/dialog_registry.h"
#include "descriptions/geology_desc_text_dlg.h"
#include "descriptions/geology_dict_dlg.h"
#include "descriptions/links_dlg.h"
#include "descriptions/lith_desc_summary_dlg.h"
#include "descriptions/transfer_dlgs.h"
#include "logview/doc_access.h"

namespace {

// The cast is unchecked: whoever opens one of these forms with a context must put a CKelvaneDoc
// there, or null.
CKelvaneDoc* DocOf(const kv::DialogArgs& a) {
    return static_cast<CKelvaneDoc*>(a.context);
}

QWidget* MainParent(const kv::DialogArgs& a) {
    return a.parent;
}

} // namespace

// Ties each form to its name through a maker that copies the arguments into the form's members and
// then runs it. The members are set before doModal or create, because onInitDialog reads them.
// Modal forms live on the stack and hand their outcome back in a.out; modeless ones live on the
// heap and outlast the maker.
void InstallDescriptionDialogs() {
    namespace d = kv::dialogs;
    kv::RegisterDialogMaker(d::kGeologyDictionary, [](kv::DialogArgs& a) {
        CGeologyDictDlg dlg(a.parent);
        dlg.m_pDatabase = a.db;
        const int result = dlg.doModal();
        // Passed back whatever the result code, because the form is left through its Exit button,
        // which is a cancel.
        a.out = dlg.Saved();
        return result;
    }, kv::RecordFormUse{kv::DialogContext::Nothing});
    // Modeless; the form stays open on its own and deletes itself.
    kv::RegisterDialogMaker(d::kDescription, [](kv::DialogArgs& a) {
        auto* dlg = new CGeologyDescTextDlg(MainParent(a));
        dlg->m_pDoc = DocOf(a);
        dlg->m_strKind = a.key.isEmpty() ? QStringLiteral("sample") : a.key;
        dlg->m_strUwi = kv::logview::docx::PrimaryUwi(dlg->m_pDoc);
        dlg->m_bModeless = true;
        dlg->onGone = [dlg] { dlg->deleteLater(); };
        dlg->create();
        dlg->show();
        // Known to its log: closing the log asks about its typing and closes it.
        kv::AttachToLog(dlg, dlg->m_pDoc.get());
        // Says only that the form was opened; it is still on screen when the caller gets this.
        return int(kv::IdOk);
    }, kv::RecordFormUse{kv::DialogContext::OpenLog, {QStringLiteral("core"), QStringLiteral("sample")}});
    // The log's modeless dialog of kind 13.
    kv::RegisterDialogMaker(d::kDescriptionTransfer, [](kv::DialogArgs& a) {
        CKelvaneDoc* doc = DocOf(a);
        auto* dlg = new CGeoTextTransferDlg(MainParent(a));
        dlg->m_pDoc = doc;
        dlg->m_strUwi = kv::logview::docx::PrimaryUwi(doc);
        dlg->m_bModeless = true;
        dlg->onGone = [doc, dlg] {
            // The document's slot is cleared only while it still holds this very dialog, so a
            // later one that took the slot is not forgotten.
            if (doc && doc->m_pModelessDialog == dlg && doc->m_modelessKind == 13) {
                doc->m_pModelessDialog = nullptr;
                doc->m_modelessKind = 0;
            }
            // onGone is called from the dialog's own onDestroy, so the object is still in use here
            // and its deletion has to wait for the event loop.
            dlg->deleteLater();
        };
        dlg->create();
        dlg->show();
        a.out = static_cast<QWidget*>(dlg);
        return int(kv::IdOk);
    }, kv::RecordFormUse{});
    kv::RegisterDialogMaker(d::kTransferSampleDescriptions, [](kv::DialogArgs& a) {
        CTransferSampleDescDlg dlg(a.parent);
        dlg.m_pDoc = DocOf(a);
        const int result = dlg.doModal();
        // After a cancel a.out is left alone, and a caller looking for a list of lines finds none.
        if (result == kv::IdOk)
            a.out = dlg.m_result;
        return result;
    });
    kv::RegisterDialogMaker(d::kLithDescSummary, [](kv::DialogArgs& a) {
        CLithDescSummaryDlg dlg(a.parent);
        dlg.m_pDoc = DocOf(a);
        dlg.m_pDatabase = a.db;
        dlg.m_strUwi = a.uwi;
        // The pointer form of any_cast gives null for an empty or different value, and the report
        // date then keeps its default.
        if (const auto* date = std::any_cast<kv::DbTimestamp>(&a.in))
            dlg.m_ReportDate = *date;
        return dlg.doModal();
    });
    kv::RegisterDialogMaker(d::kLinks, [](kv::DialogArgs& a) {
        CLinksDlg dlg(a.parent);
        dlg.m_pDoc = DocOf(a);
        dlg.m_pDatabase = a.db;
        dlg.m_strUwi = a.uwi;
        dlg.m_strLogId = a.key;
        if (const auto* t = std::any_cast<kv::annotations::LinkTarget>(&a.in)) {
            dlg.m_bNewLink = !t->existing;
            // An existing link passes its depth text on unchanged; a new one has its numbers
            // formatted, so 1234.5 becomes 1234.50.
            dlg.m_strDepth = t->existing ? t->depthText : CNumberText(t->depth, 2).GetText();
            dlg.m_strCross = t->existing ? t->crossText : CNumberText(t->crossInches, 2).GetText();
        }
        return dlg.doModal();
    });
}
