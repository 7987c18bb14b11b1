// The dialog makers of the core records family.
#include "layers/core_records/core_record_dialogs.h"

#include "app/app_dialogs.h"
#include "app/kelvane_doc.h"
#include "common/dialog_registry.h"
#include "forms/core_header_dlg.h"
#include "logview/doc_access.h"

namespace {

// The context is cast without a runtime check, so whoever runs one of these dialogs must put a
// CKelvaneDoc or null there.
CKelvaneDoc* DocOf(const kv::DialogArgs& a) {
    return static_cast<CKelvaneDoc*>(a.context);
}

// The pointer form of any_cast gives null instead of throwing, so an empty input or one of another
// type, such as a plain double, counts as no entry.
CNumberText EntryOf(const kv::DialogArgs& a) {
    if (const CNumberText* n = std::any_cast<CNumberText>(&a.in))
        return *n;
    return CNumberText();
}

template <class Dlg>
void Bind(Dlg& dlg, const kv::DialogArgs& a) {
    dlg.m_pDoc = DocOf(a);
    dlg.m_pDatabase = a.db;
    dlg.m_strUwi = a.uwi;
}

// Both dialogs are built but only the chosen one runs. Unlike Bind, a missing database or well is
// taken from the document.
int RunHeader(kv::DialogArgs& a, bool alternate) {
    CCoreHeaderDlg standard(a.parent, false);
    CCoreHeaderDlgAlt other(a.parent);
    CCoreHeaderDlg& dlg = alternate ? static_cast<CCoreHeaderDlg&>(other) : standard;
    CKelvaneDoc* doc = DocOf(a);
    dlg.m_pDatabase = a.db ? a.db : kv::logview::docx::Database(doc);
    dlg.m_strUwi = a.uwi.isEmpty() ? kv::logview::docx::PrimaryUwi(doc) : a.uwi;
    if (doc)
        dlg.m_strUnits = kv::logview::docx::Units(doc);
    return dlg.doModal();
}

} // namespace

// Each maker keeps its dialog on the stack for one modal run, so results must be copied into the
// arguments before it returns.
void InstallCoreRecordDialogs() {
    kv::RegisterDialogMaker(kv::dialogs::kCorePlugs, [](kv::DialogArgs& a) {
        CCorePlugDlg dlg(a.parent);
        Bind(dlg, a);
        dlg.m_StartDepth = CNumberText(EntryOf(a).GetValue(0.0), 2);
        // GetValue(0.0) has turned a null entry into 0, so it is emptied again here; otherwise no
        // depth would look like a request for depth 0.
        if (EntryOf(a).IsNull())
            dlg.m_StartDepth = EmptyNumber(2);
        dlg.m_strGroup = a.key.isEmpty() ? QStringLiteral("1") : a.key;
        return dlg.doModal();
    }, kv::RecordFormUse{});
    kv::RegisterDialogMaker(kv::dialogs::kCorePermeability, [](kv::DialogArgs& a) {
        CCorePermeabilityDlg dlg(a.parent);
        Bind(dlg, a);
        dlg.m_strStartDepth = EntryOf(a).GetText();
        return dlg.doModal();
    }, kv::RecordFormUse{});
    kv::RegisterDialogMaker(kv::dialogs::kSidewallCoreRun, [](kv::DialogArgs& a) {
        CSideWallCoreRunDlg dlg(a.parent);
        Bind(dlg, a);
        dlg.m_strRunFilter = a.key;
        const int r = dlg.doModal();
        // Read after the modal loop ends, this tells the caller whether a run was saved,
        // separately from the dialog result.
        a.out = dlg.m_bSaved;
        return r;
    }, kv::RecordFormUse{kv::DialogContext::OpenLog, {QStringLiteral("1")}});
    kv::RegisterDialogMaker(kv::dialogs::kSidewallCores, [](kv::DialogArgs& a) {
        CSideWallCoreDlg dlg(a.parent);
        Bind(dlg, a);
        dlg.m_strRunNo = a.key;
        // This dialog takes its start depth as text, so the entry is passed on without a numeric
        // conversion.
        dlg.m_strStartDepth = EntryOf(a).GetText();
        return dlg.doModal();
    }, kv::RecordFormUse{kv::DialogContext::OpenLog, {QStringLiteral("1")}});
    kv::RegisterDialogMaker(kv::dialogs::kCoreBoxes, [](kv::DialogArgs& a) {
        CCoreBoxDataDlg dlg(a.parent);
        Bind(dlg, a);
        dlg.m_Top = CNumberText(EntryOf(a).GetValue(0.0), 2);
        return dlg.doModal();
    });
    kv::RegisterDialogMaker(kv::dialogs::kCoreHeader, [](kv::DialogArgs& a) { return RunHeader(a, false); });
    kv::RegisterDialogMaker(kv::dialogs::kCoreHeaderAlt, [](kv::DialogArgs& a) { return RunHeader(a, true); }, kv::RecordFormUse{});
}
