#include "forms/db_prop_page.h"

#include "common/ext_recordset.h"
#include "common/message_box.h"
#include "platform/db_error.h"
#include "platform/interaction.h"

#include <utility>
#include <QPushButton>

CDBPropPageParent::CDBPropPageParent(kv::DialogTemplate tmpl, QWidget* parent)
    : PropertyPage(std::move(tmpl), parent) {}

CDBPropPageParent::~CDBPropPageParent() = default;

bool CDBPropPageParent::onInitDialog() {
    MapOpenMode();
    SetSortOrder();
    OpenRecordset();
    PropertyPage::onInitDialog();
    ApplyMode(true);
    UpdateButtons();
    return true;
}

void CDBPropPageParent::DisableRecordButtons() {
    for (int id : {ID_RECORD_ADD, ID_RECORD_DELETE, ID_RECORD_FIRST, ID_RECORD_PREV,
                   ID_RECORD_QUERY, ID_RECORD_NEXT, ID_RECORD_LAST})
        enableItem(id, false);
}

bool CDBPropPageParent::SaveWithShortcuts() {
    UpdateButtons();
    OfferShortcuts();
    if (!OfferShortcuts()) {
        DisableRecordButtons();
        if (!SaveRecord(true))
            return false;
        const bool nothing = m_bSavedNothing;
        m_bStayAfterSave = true;
        ApplyMode(false);
        m_bSavedNothing = nothing;
        return true;
    }
    CExtRecordset* rs = OnGetRecordset();
    const QString browsing = rs ? rs->m_filter : QString();
    if (!SaveRecord(true))
        return false;
    if (m_bSavedNothing) {
        UpdateButtons();
        return true;
    }
    OnBeforeShortcuts();
    m_bStayAfterSave = false;
    UpdateButtons();
    if (NewButtonEnabled()) {
        // The save reopened the page on the saved row alone: the rows browsed
        // before come back, so that Move to Next Record and the navigation
        // reach the others.
        ShowSavedAmong(browsing);
        // The choice says the record is saved; what is stored otherwise than
        // typed is said before it, while the saved record is still shown.
        if (!m_savedAs.isEmpty())
            TaskModalMessageBox(nullptr,
                                QStringLiteral("Stored otherwise than typed:\n") +
                                    m_savedAs.join(QLatin1Char('\n')),
                                QStringLiteral("Database Message"),
                                kv::mb::Ok | kv::mb::IconInformation);
        m_savedAs.clear();
        m_bShortcutsShown = true;
        switch (ShowShortcutOptions()) {
        case 2:
            OnMove(ID_RECORD_NEXT);
            return true;
        case 1:
            m_nMode = 6;
            break;
        case 3:
            CloseForm();
            return true;
        default:
            m_bStayAfterSave = true;
            break;
        }
    } else {
        m_bStayAfterSave = true;
    }
    ApplyMode(false);
    UpdateButtons();
    return true;
}

void CDBPropPageParent::ShowSavedAmong(const QString& browsing) {
    CExtRecordset* rs = OnGetRecordset();
    if (!rs || browsing.isEmpty() || rs->m_filter == browsing || !rs->IsOpen() || rs->IsBOF() ||
        rs->IsEOF())
        return;
    const std::function<bool()> isSaved = ShownRowMatcher();
    if (!isSaved)
        return;
    const QString alone = rs->m_filter;
    try {
        rs->m_filter = browsing;
        OpenRecordset();
        if (!MoveToRow(isSaved)) {
            // Not among them (a new row outside the rows browsed): shown alone.
            rs->m_filter = alone;
            OpenRecordset();
            return;
        }
    } catch (const kv::DbError&) {
        return; // said by OpenRecordset
    }
    kv::FormLoad load(this);
    updateData(false);
    OnRecordLoaded();
    UpdateButtons();
}

void CDBPropPageParent::NoteStoredAs(int id, const QString& note) {
    if (note.isEmpty())
        m_storedAs.erase(id);
    else
        m_storedAs[id] = note;
}

bool CDBPropPageParent::OnRecordSaved() {
    m_savedAs.clear();
    for (const auto& [id, note] : m_storedAs)
        m_savedAs << note;
    m_storedAs.clear();
    return true;
}

bool CDBPropPageParent::OnRecordSave() {
    m_savedAs.clear();
    m_bShortcutsShown = false;
    if (!SaveWithShortcuts())
        return false;
    // The Shortcut Options said it, whichever the user chose.
    if (std::exchange(m_bShortcutsShown, false))
        return true;
    if (m_bSavedNothing) {
        // Nothing differed from the stored row: say so rather than claim a save.
        TaskModalMessageBox(nullptr, QStringLiteral("No field was changed: nothing was saved."),
                            QStringLiteral("Database Message"), kv::mb::Ok | kv::mb::IconInformation);
        return true;
    }
    // What is stored in another form than it was typed is said here.
    QString text = QStringLiteral("Record saved successfully.");
    if (!m_savedAs.isEmpty())
        text += QStringLiteral("\n\nStored otherwise than typed:\n") + m_savedAs.join(QLatin1Char('\n'));
    m_savedAs.clear();
    TaskModalMessageBox(nullptr, text, QStringLiteral("Database Message"), kv::mb::Ok | kv::mb::IconInformation);
    return true;
}

void CDBPropPageParent::CloseForm() {
    if (kv::PropertySheet* s = sheet())
        s->pressButton(kv::IdCancel);
}

bool CDBPropPageParent::onSetActive() {
    UpdateButtons();
    // Kept in front after a refused leave (an OK or a page change): what is
    // typed stays as it is, not loaded over.
    if (m_keptOnPage)
        return true;
    return PropertyPage::onSetActive();
}

bool CDBPropPageParent::KeepOnPage() {
    m_keptOnPage = true;
    return false;
}

bool CDBPropPageParent::onKillActive() {
    m_keptOnPage = false;
    if (m_nMode == 3)
        return true;
    if (m_bQueryMode) {
        // A query left unapplied is dropped: the page shows its row again.
        OnRecordRefresh();
        return true;
    }
    if (!MayWrite()) {
        // Never offered for saving: let go with the page, or kept on it.
        if (!UnsavableTypingMayGo(QStringLiteral("Leave the page")))
            return KeepOnPage();
        if (HasTyping())
            OnMove(0);
        return true;
    }
    QString reason;
    if (!ExchangeKeepingReason(*this, &reason)) {
        // The row as loaded, or a new record nobody typed into: a field the
        // save would refuse is no typing.
        if (ShowsAsLoaded() || ShowsNewAsBegun()) {
            OnMove(0);
            return true;
        }
        const int answer = TaskModalMessageBox(
            nullptr,
            DataErrorText(reason, QStringLiteral("Click [YES] to make correction to the offending field(s).\n"
                                                 "Click [NO] to exit without saving changes.")),
            QStringLiteral("Data Error"), kv::mb::YesNo | kv::mb::IconQuestion);
        // Yes is to correct the field: the page stays in front with it.
        if (answer != kv::IdNo)
            return KeepOnPage();
        m_bExitChecked = true;
        return true;
    }
    if (IsAnyFieldDirty()) {
        m_bExitChecked = true;
        const int answer = TaskModalMessageBox(
            nullptr, QStringLiteral("Changes made to current record. Save it before exit?"),
            QStringLiteral("Confirmation"), kv::mb::YesNoCancel | kv::mb::IconQuestion);
        if (answer == kv::IdCancel)
            return KeepOnPage();
        if (answer == kv::IdYes) {
            if (!SaveRecord(true))
                return KeepOnPage(); // the save failed: stay with the edits
            ApplyMode(true);
            return true;
        }
        // No: the change is dropped, the row shows as stored.
        OnMove(0);
        return true;
    }
    return true;
}

bool CDBPropPageParent::onApply() {
    // OK saves what each page holds only where the window may write.
    if (!MayWrite())
        return true;
    return PropertyPage::onApply();
}

bool CDBPropPageParent::onQueryCancel() {
    return AskBeforeExit(true);
}

bool CDBPropPageParent::onCommand(int id, kv::Notify code) {
    if (code == kv::Notify::Clicked) {
        if (id == ID_FILE_SAVE) {
            OnRecordSave();
            return true;
        }
        if (RouteCommand(id))
            return true;
    }
    return PropertyPage::onCommand(id, code);
}

QColor CDBPropPageParent::controlColor(int id) const { return FieldColor(id); }

// ---------------------------------------------------------------------------

CDBPropertySheet::CDBPropertySheet(const QString& caption, QWidget* parent, int selectPage)
    : PropertySheet(caption, parent, selectPage) {}

bool CDBPropertySheet::CreateModeless() {
    m_bModal = false;
    setWindowFlag(Qt::WindowStaysOnTopHint, true);
    return create();
}

bool CDBPropertySheet::onInitDialog() {
    const bool ok = PropertySheet::onInitDialog();
    if (!m_bModal && !button(IdExit))
        addButton(IdExit, QStringLiteral("&Exit"));
    return ok;
}

void CDBPropertySheet::OnExit() {
    if (kv::PropertyPage* page = activePage()) {
        if (!page->onQueryCancel())
            return;
        page->onReset();
    }
    if (m_pDocument && m_pDocument->ModelessKind() == 40)
        m_pDocument->ReloadBitRecords();
    destroyWindow();
}

bool CDBPropertySheet::onCommand(int id, kv::Notify code) {
    if (id == IdExit && code == kv::Notify::Clicked) {
        OnExit();
        return true;
    }
    return PropertySheet::onCommand(id, code);
}

void CDBPropertySheet::onDestroy() {
    PropertySheet::onDestroy();
    if (!m_bModal && m_pDocument)
        m_pDocument->ReleaseEditObjects();
}

void CDBPropertySheet::ApplyToActivePage(const QString& value) {
    auto* page = dynamic_cast<CDBPropPageParent*>(activePage());
    if (!page)
        return;
    page->m_bQueryMode = false;
    if (!page->ToggleQueryMode(true))
        return;
    page->SetQueryKey(value);
    page->ToggleQueryMode(false);
}
