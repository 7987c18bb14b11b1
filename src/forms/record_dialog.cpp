/*
 * Runs a data-entry window over a recordset by joining the dialog's events to the record protocol.
 * On start it maps the open mode, opens the rows and applies the mode, which may begin an edit or
 * a new record. Later clicks arrive in onCommand and go to a save, an open or the protocol's
 * routing, while closing passes through onCancel. Both sides share the protocol's mode, edit state
 * and exit flag.
 */
#include "forms/record_dialog.h"

#include "common/ext_recordset.h"
#include "common/window_helpers.h"
#include "platform/interaction.h"

#include <QGuiApplication>
#include <QScreen>

std::vector<kv::ControlEntry> RecordButtonBar(int x, int y) {
    using kv::Ctl;
    using P = CRecordProtocol;
    std::vector<kv::ControlEntry> bar;
    auto add = [&](int id, const char* text, int w) {
        bar.push_back({id, Ctl::PushButton, QString::fromLatin1(text), x, y, w, 14});
        // Moves the captured x on, so each button starts where the last ended: from x = 4 the
        // second starts at 24 and the row ends at 180.
        x += w;
    };
    add(P::ID_FILE_SAVE, "&Save", 20);
    add(P::ID_RECORD_REFRESH, "Undo", 20);
    add(P::ID_RECORD_ADD, "&New", 20);
    add(P::ID_RECORD_DELETE, "Del", 20);
    add(P::ID_RECORD_FIRST, "First", 20);
    add(P::ID_RECORD_PREV, "Prev", 20);
    add(P::ID_RECORD_QUERY, "?", 16);
    add(P::ID_RECORD_NEXT, "Next", 20);
    add(P::ID_RECORD_LAST, "Last", 20);
    return bar;
}

CRecordDialog::CRecordDialog(kv::DialogTemplate tmpl, QWidget* parent)
    : Dialog(std::move(tmpl), parent) {
    setDragBySurface(true);
}

CRecordDialog::~CRecordDialog() { kv::ui().statusText(QStringLiteral("For Help, press F1")); }

bool CRecordDialog::onInitDialog() {
    // Must come first: OpenRecordset reads the mapped mode to choose read-only, and ApplyMode
    // needs the opened rows to tell an empty set.
    MapOpenMode();
    SetSortOrder();
    OpenRecordset();
    Dialog::onInitDialog();
    ApplyMode(true);
    UpdateButtons();
    setDragBySurface(!m_bLockPosition);
    if (m_bPositionOnOpen) {
        if (m_chPosition == 't') {
            QScreen* screen = QGuiApplication::primaryScreen();
            const int desktopW = screen ? screen->availableGeometry().width() : 0;
            const int half = width() / 2;
            // A 1920 wide desktop and an 800 wide form give x = 960 - 400 = 560; a form wider than
            // the desktop starts at 0.
            move(half < desktopW / 2 ? desktopW / 2 - half : 0, 0);
        } else {
            CenterOnDesktop(this);
        }
    }
    return true;
}

bool CRecordDialog::OnRecordSave() {
    UpdateButtons();
    if (!SaveRecord())
        return false;
    m_bStayAfterSave = false;
    if (NewButtonEnabled()) {
        switch (ShowShortcutOptions()) {
        case 2:
            OnMove(ID_RECORD_NEXT);
            return true;
        case 1:
            // Mode 6 makes the ApplyMode below add a new record and then fall back to mode 7.
            m_nMode = 6;
            break;
        case 3:
            CloseForm();
            break;
        default:
            m_bStayAfterSave = true;
            break;
        }
    } else {
        m_bStayAfterSave = true;
    }
    // Exit may have ended the dialog already; applying the mode would begin another edit on it.
    if (!isEnded())
        ApplyMode(false);
    UpdateButtons();
    return true;
}

bool CRecordDialog::SaveFirstBeforeAnother(bool changed) {
    if (!changed)
        return true;
    const int answer = kv::ui().messageBox(
        QStringLiteral("Record has changed. Do you want to save first?"),
        QStringLiteral("System Message"), kv::mb::YesNoCancel | kv::mb::IconQuestion);
    if (answer == kv::IdCancel)
        return false;
    if (answer == kv::IdYes)
        return SaveRecord();
    kv::FormLoad load(this);
    // Drops the pending edit before the controls are refilled, so that they show the stored row.
    DropPending();
    updateData(false);
    return true;
}

void CRecordDialog::CloseForm() { sendCommand(kv::IdCancel); }

void CRecordDialog::OnFileOpen() {
    if (m_bQueryMode) {
        OnRecordQuery();
        return;
    }
    if (m_nOpenMode == 2 && !SaveRecord())
        return;
    if (m_nOpenMode == 2 || m_nOpenMode == 3)
        CloseHoldingFrame();
}

// HasTyping is still consulted once the exit was checked, so typing kept by an earlier Cancel is
// offered again.
void CRecordDialog::onCancel() {
    // A save that fails, or Cancel, keeps the dialog open, so the edits are not lost.
    // Asked once: after an answer that let the typing go, nothing more is asked.
    if (m_nMode == 3 || (m_bExitChecked && !HasTyping()) || AskBeforeExit(true))
        Dialog::onCancel();
}

void CRecordDialog::onOK() {
    // An Exit bound to OK (or Enter on a hidden OK) leaves as Exit does: the
    // typing is offered first, never dropped without a word.
    onCancel();
}

void CRecordDialog::onStarted() {
    // What the form's own start put in the fields is no typing either.
    if (m_nEditState == StateAdding)
        RememberShown();
    else if (m_nEditState == StateEditing)
        RememberLoaded();
}

void CRecordDialog::onDestroy() {
    Dialog::onDestroy();
    if (!m_bExitChecked && !isEnded()) {
        // Set before onCancel, so a form without typing closes with no further check.
        m_bExitChecked = true;
        onCancel();
    }
}

bool CRecordDialog::onCommand(int id, kv::Notify code) {
    if (code == kv::Notify::Clicked) {
        if (id == ID_FILE_SAVE) {
            OnRecordSave();
            return true;
        }
        if (id == ID_FILE_OPEN) {
            OnFileOpen();
            return true;
        }
        // Takes the record buttons only; any other id falls through to the base dialog.
        if (RouteCommand(id))
            return true;
    }
    return Dialog::onCommand(id, code);
}

QColor CRecordDialog::controlColor(int id) const { return FieldColor(id); }
