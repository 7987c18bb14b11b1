#include "forms/record_protocol.h"

#include "common/ext_recordset.h"
#include "common/message_box.h"
#include "common/well_read_door.h"
#include "common/well_write_guard.h"
#include "forms/generic3_button_dlg.h"
#include "forms/query_filter.h"
#include "platform/appmessage.h"
#include "platform/connection_watch.h"
#include "platform/db_error.h"
#include "platform/dialog.h"
#include "platform/interaction.h"
#include "platform/profile.h"

#include "platform/ini_file.h"

#include <QApplication>
#include <QTimer>
#include <utility>
#include <algorithm>
#include <memory>
#include <QGuiApplication>

namespace {
// A window once marked for one well's rows: every row it shows is asked for.
constexpr const char* kFollowsWellMarks = "kvFollowsWellMarks";

const char* const kConfirmation = "Confirmation";
const char* const kDataErrorExit =
    "Data error found!\n\nClick [YES] to make correction to the offending field(s).\n"
    "Click [NO] to exit without saving changes.";

int ask(const QString& text, unsigned style, const QString& caption = QString::fromLatin1(kConfirmation)) {
    return TaskModalMessageBox(nullptr, text, caption, style);
}

} // namespace

bool ExchangeKeepingReason(kv::Dialog& form, QString* reason) {
    const auto exchange = [&form] { return form.updateData(true); };
    QString said;
    auto previous = std::make_shared<kv::AppMessageRoutine>();
    *previous = kv::setAppMessageRoutine([&said, previous](const QString& text, unsigned style) {
        // Plain notes (the reasons) are kept for the box; questions still ask.
        if ((style & kv::mb::ButtonMask) == kv::mb::Ok) {
            said = text;
            return int(kv::IdOk);
        }
        return (*previous)(text, style);
    });
    bool ok = false;
    try {
        ok = exchange();
    } catch (...) {
        kv::setAppMessageRoutine(*previous);
        throw;
    }
    kv::setAppMessageRoutine(*previous);
    if (reason) {
        *reason = said.trimmed();
        // The box comes after the form: it says which field to mend.
        // A reason that names its field already (a date's does) is not
        // prefixed again.
        const QString field = ok ? QString() : form.fieldCaption(form.failedControl());
        const QString bare = field.startsWith(u'*') ? field.mid(1).trimmed() : field;
        if (!reason->isEmpty() && !field.isEmpty() &&
            !reason->startsWith(field + QLatin1Char(':')) &&
            !reason->startsWith(bare + QLatin1Char(':')))
            *reason = field + QStringLiteral(": ") + *reason;
    }
    return ok;
}

QString DataErrorText(const QString& reason, const QString& then) {
    QString text = QStringLiteral("Data error found!");
    if (!reason.isEmpty())
        text += QStringLiteral("\n\n") + reason;
    return text + QStringLiteral("\n\n") + then;
}

CRecordProtocol::CRecordProtocol() {
    // Any value but exactly "WHITE" (a missing key included) colours mandatory fields.
    m_bColorMandatory = kv::profile().readString(QStringLiteral("General"),
                                                 QStringLiteral("Mandatory Control Color"),
                                                 QString()) != QStringLiteral("WHITE");
    ownWriteWatch_ = kv::AddOwnWriteWatch([this](kv::DbConnection& db) { OwnWriteComing(db); });
}

CRecordProtocol::~CRecordProtocol() {
    kv::RemoveOwnWriteWatch(ownWriteWatch_);
}

void CRecordProtocol::MapOpenMode() {
    switch (m_nOpenMode) {
    case 2:
        m_nMode = 6;
        m_nOpenMode = 5;
        break;
    case 3:
    case 4:
        m_nMode = 3;
        break;
    case 6:
        m_nMode = 10;
        break;
    default:
        m_nMode = 7;
        m_nOpenMode = 5;
        break;
    }
}

// ---------------------------------------------------------------------------
// Dirty tracking and position

void CRecordProtocol::RememberRow() {
    snapshot_.clear();
    defaults_.clear();
    CExtRecordset* rs = OnGetRecordset();
    for (int i = 0, n = rs->GetFieldCount(); i < n; ++i)
        snapshot_ << rs->fieldValueText(i);
    hasSnapshot_ = true;
}

std::function<bool()> CRecordProtocol::SavedRowMatcher() {
    CExtRecordset* rs = OnGetRecordset();
    // A set without key columns builds its whole filter as the key: every row would match.
    if (!rs || rs->m_keyFilter.isEmpty() || rs->m_keyFilter == rs->m_filter)
        return {};
    return [rs, key = rs->m_keyFilter] {
        const QString kept = rs->m_keyFilter;
        rs->BuildKeyFilter();
        const bool same = rs->m_keyFilter == key;
        rs->m_keyFilter = kept;
        return same;
    };
}

bool CRecordProtocol::IsAnyFieldDirty() {
    CExtRecordset* rs = OnGetRecordset();
    if (!rs || !hasSnapshot_ || rs->editMode() == kv::DbRecordset::EditMode::None)
        return false;
    for (int i = 0, n = rs->GetFieldCount(); i < n && i < snapshot_.size(); ++i) {
        if (rs->fieldValueText(i) == snapshot_[i])
            continue;
        // A default the form put into the empty field, and the field shows still.
        if (snapshot_[i].isEmpty() && !defaults_.empty()) {
            const auto shown = defaults_.find(Form().controlOf(rs->fieldMember(i)));
            if (shown != defaults_.end() && Form().itemText(shown->first) == shown->second)
                continue;
        }
        return true;
    }
    return false;
}

bool CRecordProtocol::HasTyping() {
    // What is typed in query mode looks for rows: it is no record's typing.
    if (m_nMode == 3 || m_bQueryMode || ShowsNewAsBegun())
        return false;
    // A field left empty that must be filled (a new record not begun, or a
    // stored row as loaded) is not typing.
    const bool taken = ExchangeKeepingReason(Form(), nullptr);
    if (taken)
        return IsAnyFieldDirty();
    // A field the exchange refused stops it before the fields after it: what
    // the fields show tells the typing (a remark typed into a new record
    // whose mandatory top is still empty).
    if (m_nEditState == StateEditing && !loaded_.isEmpty())
        return !ShowsAsLoaded();
    if (m_nEditState == StateAdding && !shown_.isEmpty())
        return true; // not as begun (above)
    return IsAnyFieldDirty() || !Form().itemText(Form().failedControl()).trimmed().isEmpty();
}

bool CRecordProtocol::OfferToSaveTyping(bool mayKeep) {
    return !HasTyping() || AskBeforeExit(mayKeep);
}

bool CRecordProtocol::IsBlankOfAnyRow() {
    CExtRecordset* rs = OnGetRecordset();
    if (!rs || !rs->IsOpen())
        return false;
    // A stored row being edited whose fields were cleared is typing.
    const auto mode = rs->editMode();
    if (mode == kv::DbRecordset::EditMode::Edit ||
        (mode == kv::DbRecordset::EditMode::None && !(rs->IsBOF() && rs->IsEOF())))
        return false;
    for (const kv::ControlEntry& c : Form().dialogTemplate().controls)
        if ((c.kind == kv::Ctl::Edit || c.kind == kv::Ctl::ComboBox) && !Form().itemText(c.id).trimmed().isEmpty())
            return false;
    return true;
}

bool CRecordProtocol::AskBeforeExit(bool mayKeep) {
    // A new record nobody typed into is left without a word, and so is a
    // query (it holds no record's typing).
    if (m_nMode == 3 || m_bQueryMode || ShowsNewAsBegun())
        return true;
    QString reason;
    int answer = kv::IdNo;
    if (!MayWrite()) {
        // Nothing can be saved here: what was typed stays on view to be
        // copied, or is let go; never offered for saving.
        if (!HasTyping())
            return true;
        if (mayKeep && !UnsavableTypingMayGo(QStringLiteral("Exit")))
            return false;
        m_bExitChecked = true;
    } else if (!ExchangeKeepingReason(Form(), &reason)) {
        if (IsBlankOfAnyRow())
            return true;
        // The row as loaded, a field of it the save would refuse: nothing
        // was typed, so nothing is asked.
        m_bExitChecked = true;
        if (!ShowsAsLoaded()) {
            if (mayKeep)
                answer =
                    ask(DataErrorText(reason,
                                      QStringLiteral(
                                          "Click [YES] to make correction to the offending "
                                          "field(s).\nClick [NO] to exit without saving changes.")),
                        kv::mb::YesNo | kv::mb::IconQuestion, QStringLiteral("Data Error"));
            else
                ask(DataErrorText(reason,
                                  QStringLiteral("The form closes without saving changes.")),
                    kv::mb::Ok | kv::mb::IconWarning, QStringLiteral("Data Error"));
            if (answer == kv::IdYes)
                return false;
        }
    } else if (IsAnyFieldDirty()) {
        m_bExitChecked = true;
        answer = ask(QStringLiteral("Changes made to current record. Save it before exit?"),
                     (mayKeep ? kv::mb::YesNoCancel : kv::mb::YesNo) | kv::mb::IconQuestion);
        if (answer == kv::IdCancel)
            return false;
        if (answer == kv::IdYes)
            return SaveRecordImpl(true) || !mayKeep;
    } else {
        return true;
    }
    // Dropped: the stored row again, so that the close asks nothing more.
    kv::FormLoad load(&Form());
    DropPending();
    Form().updateData(false);
    return true;
}

bool WindowMayWrite(const QWidget* widget) {
    const QWidget* window = widget ? widget->window() : nullptr;
    return !window || window->property(kReadOnlyWellProperty).toString().isEmpty();
}

namespace {
ReadOnlyLineShower& LineShower() {
    static ReadOnlyLineShower shower;
    return shower;
}
} // namespace

ReadOnlyLineShower SetReadOnlyLineShower(ReadOnlyLineShower shower) {
    return std::exchange(LineShower(), std::move(shower));
}

void MarkWindowMayNotWrite(QWidget* widget, const QString& line, const QString& well) {
    QWidget* window = widget ? widget->window() : nullptr;
    if (!window || line.isEmpty())
        return;
    if (LineShower())
        LineShower()(*window, line);
    window->setProperty(kReadOnlyWellProperty, line);
    window->setProperty(kReadOnlyForWellProperty, well.isEmpty() ? QVariant() : QVariant(well));
    if (!well.isEmpty())
        window->setProperty(kFollowsWellMarks, true);
}

bool FollowWellMarkIn(QWidget* widget, CDynaDatabase* db, const QString& well) {
    QWidget* window = widget ? widget->window() : nullptr;
    if (!window || well.isEmpty())
        return WindowMayWrite(window);
    const QString markedFor = window->property(kReadOnlyForWellProperty).toString();
    // A line of the whole log or login stays whatever well is shown.
    if (markedFor.isEmpty() && !WindowMayWrite(window))
        return false;
    WellWriteQuestion question;
    question.uwi = well;
    question.why = QStringLiteral("Nothing is saved");
    question.tell = false;
    QString refusal;
    if (!MayWriteWell(db, question, &refusal)) {
        MarkWindowMayNotWrite(window, refusal, well);
        return false;
    }
    if (!markedFor.isEmpty()) {
        window->setProperty(kReadOnlyForWellProperty, QVariant());
        window->setProperty(kReadOnlyWellProperty, QVariant());
        if (LineShower())
            LineShower()(*window, QString());
    }
    return WindowMayWrite(window);
}

void CRecordProtocol::FollowWellMark() {
    QWidget* window = Form().window();
    CExtRecordset* rs = OnGetRecordset();
    const QString well = StoredRowWell();
    if (!window || !rs || well.isEmpty() || m_nMode == 3)
        return;
    const QString markedFor = window->property(kReadOnlyForWellProperty).toString();
    if (!markedFor.isEmpty() && markedFor.compare(well, Qt::CaseInsensitive) == 0)
        return;
    // Asked only where a row of another well was refused here before, and for
    // the log formats, which only their owner changes.
    if (!window->property(kFollowsWellMarks).toBool() && !kv::IsSystemWell(well))
        return;
    const bool before = WindowMayWrite(window);
    if (FollowWellMarkIn(window, rs->GetDatabase(), well) != before)
        UpdateButtons();
}

bool CRecordProtocol::RowsBelongToAWell() {
    CExtRecordset* rs = OnGetRecordset();
    if (!rs)
        return true;
    QString table = rs->tableName();
    if (table.isEmpty())
        table = rs->describeTable().name;
    // A query of its own (not a table) is not known.
    if (table.isEmpty() || table.contains(u' '))
        return true;
    const LogKeyedTables& logs = GetLogKeyedTables();
    if (logs.isLogTable(table) || !logs.logColumnsOf(table).isEmpty())
        return true;
    for (const kv::ColumnDesc& c : rs->describeColumns()) {
        const QString name = c.name.section(u'.', -1);
        if (name.compare(QLatin1String("UWI"), Qt::CaseInsensitive) == 0 ||
            name.endsWith(QLatin1String("_UWI"), Qt::CaseInsensitive))
            return true;
    }
    return false;
}

bool CRecordProtocol::MayWrite() {
    return m_nMode != 3 && WindowMayWrite(&Form());
}

bool CRecordProtocol::UnsavableTypingMayGo(const QString& leaving) {
    if (ShowsNewAsBegun() || !HasTyping())
        return true;
    m_bExitChecked = true;
    return ask(QStringLiteral("Changes made to the current record cannot be saved (the form's last "
                              "line says why)."
                              "\n\n%1 without them?")
                   .arg(leaving),
               kv::mb::YesNo | kv::mb::IconQuestion | kv::mb::DefButton2) == kv::IdYes;
}

bool CRecordProtocol::IsRecordModified() {
    if (!Form().updateData(true))
        return true;
    return IsAnyFieldDirty();
}

void CRecordProtocol::PositionOpened() {
    // The set is counted once when it opens, so that the navigation buttons
    // know the last row at once (a set reopened on one key shows no Next).
    CExtRecordset* rs = OnGetRecordset();
    count_ = -1;
    curIndex_ = (rs && rs->IsOpen() && !rs->IsBOF() && !rs->IsEOF()) ? 0 : -1;
    if (curIndex_ < 0) {
        count_ = 0;
        return;
    }
    if (!rs->CanScroll())
        return;
    long long n = 0;
    while (!rs->IsEOF()) {
        ++n;
        rs->MoveNext();
    }
    rs->MoveFirst();
    count_ = n;
}

void CRecordProtocol::PositionFirst() {
    CExtRecordset* rs = OnGetRecordset();
    curIndex_ = rs->IsEOF() ? -1 : 0;
}

void CRecordProtocol::PositionLast() {
    // The end is seen: count the rows once so that the index is known.
    CExtRecordset* rs = OnGetRecordset();
    long long n = 0;
    rs->MoveFirst();
    while (!rs->IsEOF()) {
        ++n;
        rs->MoveNext();
    }
    if (n > 0)
        rs->MoveLast();
    count_ = n;
    curIndex_ = n - 1;
}

void CRecordProtocol::PositionNext() {
    CExtRecordset* rs = OnGetRecordset();
    if (rs->IsEOF()) {
        count_ = curIndex_ + 1;
        curIndex_ = count_;
    } else {
        ++curIndex_;
    }
}

void CRecordProtocol::PositionPrev() {
    --curIndex_;
    if (curIndex_ < 0)
        curIndex_ = -1;
}

bool CRecordProtocol::IsOnFirstRecord() { return curIndex_ == 0; }

bool CRecordProtocol::IsOnLastRecord() { return count_ >= 0 && curIndex_ + 1 == count_; }

// ---------------------------------------------------------------------------

void CRecordProtocol::ShowDatabaseError(const QString& text) {
    TaskModalMessageBox(nullptr, text, QStringLiteral("Database Error"),
                        kv::mb::Ok | kv::mb::IconError);
}

void CRecordProtocol::ResetFilter() {
    if (CExtRecordset* rs = OnGetRecordset())
        rs->m_filter = rs->m_keyFilter;
}

void CRecordProtocol::ApplyFilter(const CQueryFilter& filter) {
    if (filter.Refused()) {
        queryRefused_ = true;
        return;
    }
    if (CExtRecordset* rs = OnGetRecordset())
        rs->m_filter = filter.Sql();
}

bool CRecordProtocol::OpenRecordset() {
    CExtRecordset* rs = OnGetRecordset();
    if (!rs)
        return false;
    kv::FormLoad load(&Form());
    if (rs->IsOpen())
        rs->Close();
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    struct CursorEnd {
        ~CursorEnd() { QGuiApplication::restoreOverrideCursor(); }
    } cursorEnd;
    if (m_nMode == 3)
        m_dwOpenOptions = CDynaRecordset::readOnly;
    // Append-only has no option of its own here: the mode keeps the form adding.
    hasSnapshot_ = false;
    bool opened = false;
    try {
        opened = rs->Open(m_nOpenType, m_strSQL, m_dwOpenOptions);
        PositionOpened();
        if (opened && !rs->IsBOF() && !rs->IsEOF()) {
            Form().updateData(false);
            OnRecordLoaded();
        }
    } catch (const kv::DbError& e) {
        ShowDatabaseError(e.text());
        throw;
    }
    return opened;
}

void CRecordProtocol::ApplyMode(bool bNotify) {
    kv::FormLoad load(&Form());
    CExtRecordset* rs = OnGetRecordset();
    const bool empty = !rs || !rs->IsOpen() || rs->IsBOF() || rs->IsEOF();
    switch (m_nMode) {
    case 3:
        if (empty)
            OnModeAppliedNew();
        else if (bNotify)
            OnModeAppliedExisting();
        break;
    case 4:
    case 5:
        OnRecordAdd();
        OnModeAppliedNew();
        break;
    case 6:
        OnRecordAdd();
        OnModeAppliedNew();
        m_nMode = 7;
        OnStartNewRecord();
        break;
    case 7:
        if (empty) {
            OnRecordAdd();
            OnModeAppliedNew();
        } else {
            BeginEdit();
            if (bNotify)
                OnModeAppliedExisting();
        }
        break;
    case 10:
        BeginEdit();
        if (bNotify)
            OnModeAppliedExisting();
        break;
    default:
        break;
    }
    if (m_nEditState == StateAdding)
        RememberShown();
}

void CRecordProtocol::OnRecordAdd() {
    kv::FormLoad load(&Form());
    UpdateButtons();
    if (m_nMode != 4 && m_nMode != 5 && m_nMode != 6 && m_nMode != 7)
        return;
    CExtRecordset* rs = OnGetRecordset();
    if (m_nEditState == StateAdding && ShowsNewAsBegun()) {
        // A new record nobody typed into is begun again, without a word.
        if (rs && rs->IsOpen())
            rs->CancelUpdate();
        m_nEditState = StateIdle;
    } else if (m_nEditState == StateAdding || m_nEditState == StateEditing) {
        // Where nothing can be saved the typing stays on view.
        if (MayWrite() ? !SaveRecordImpl(true) : HasTyping()) {
            UpdateButtons();
            return;
        }
        OnSavedBeforeAdd();
    }
    if (rs && rs->IsOpen() && rs->CanUpdate()) {
        rs->AddNew();
        RememberRow();
        m_nEditState = StateAdding;
        OnAddNew();
        Form().updateData(false);
        RememberShown();
    }
    UpdateButtons();
}

void CRecordProtocol::BeginEdit() {
    kv::FormLoad load(&Form());
    UpdateButtons();
    if (m_nMode != 6 && m_nMode != 7 && m_nMode != 10)
        return;
    if (m_nEditState == StateAdding || m_nEditState == StateEditing) {
        if (m_nEditState == StateEditing && (MayWrite() ? SaveRecordImpl(true) : !HasTyping())) {
            OnSavedBeforeEdit();
        } else {
            UpdateButtons();
            return;
        }
    }
    CExtRecordset* rs = OnGetRecordset();
    if (rs && rs->IsOpen() && rs->CanUpdate() && !rs->IsBOF() && !rs->IsEOF()) {
        rs->Edit();
        RememberRow();
        RememberStored();
        m_nEditState = StateEditing;
        OnEdit();
        Form().updateData(false);
        RememberLoaded();
    }
    UpdateButtons();
}

bool CRecordProtocol::SaveRecordImpl(bool takeControls) {
    if (m_nMode == 3)
        return false;
    if (!MayWrite()) {
        // Reached only past a disabled Save: the line says why.
        const QWidget* window = Form().window();
        ask(QStringLiteral("Nothing is saved: %1\n\nWhat you typed stays on view.")
                .arg(window ? window->property(kReadOnlyWellProperty).toString() : QString()),
            kv::mb::Ok | kv::mb::IconInformation, QStringLiteral("System Message"));
        return false;
    }
    QString reason;
    if (takeControls && !ExchangeKeepingReason(Form(), &reason)) {
        ask(DataErrorText(reason, QStringLiteral("Make correction to the offending field(s) first before "
                                                 "attempting to save again.")),
            kv::mb::Ok | kv::mb::IconError, QStringLiteral("Data Error"));
        return false;
    }
    CExtRecordset* rs = OnGetRecordset();
    m_bSavedNothing = false;
    if (!rs || !IsAnyFieldDirty()) {
        m_bSavedNothing = true;
        return true;
    }
    if (!ValidateRecord())
        return false;
    const bool adding = m_nEditState == StateAdding || rs->IsAdding();
    if (!adding && !IsPage()) {
        const int answer =
            ask(QStringLiteral("You have changed or updated an existing record.\n\nThis will not "
                               "be saved as a NEW record. \n\nDo you really want to change or "
                               "update an existing record?"),
                kv::mb::YesNo | kv::mb::IconQuestion | kv::mb::DefButton2);
        if (answer != kv::IdYes)
            return false;
    }
    if (!adding && (!TheirChangeAllowsSave() || !OnBeforeUpdate()))
        return false;
    std::function<bool()> isSaved;
    // The rows the form was browsing: the new record is shown among them.
    const QString browsing = rs->m_filter;
    if (adding) {
        if (!PrepareNewRecord() || !rs->AssignNewId())
            return false;
        rs->BuildKeyFilter();
        isSaved = SavedRowMatcher();
    }
    try {
        rs->Update();
        m_bChanged = true;
        if (adding)
            m_bAdded = true;
        OnRecordSaved();
    } catch (const kv::DbError& e) {
        ShowDatabaseError(e.text());
        const QString lower = e.text().toLower();
        if (lower.contains(QStringLiteral("integrity")) || lower.contains(QStringLiteral("unique")) ||
            lower.contains(QStringLiteral("duplicate")))
            TaskModalMessageBox(
                nullptr,
                QStringLiteral("You may have attempted to save a record that ALREADY EXISTS in "
                               "the database. Make changes to the MANDATORY fields and save "
                               "again.\n\nPress F1 or refer to the user manual for further "
                               "assistance."),
                QStringLiteral("Database Tips"), kv::mb::Ok | kv::mb::IconInformation);
        return false;
    }
    kv::FormLoad load(&Form());
    hasSnapshot_ = false;
    if (!adding) {
        // The row as written, with another user's changes the write kept.
        if (std::exchange(showStoredAfterSave_, false) && !rs->IsBOF() && !rs->IsEOF()) {
            Form().updateData(false);
            OnRecordLoaded();
        }
        RememberStored();
    }
    if (m_nMode != 5 && adding && m_nOpenType == 1) {
        // The new record stays on the form among the rows browsed before, with
        // the navigation that fits its place; when they do not hold it, the
        // form shows the rows of its key.
        auto showSaved = [&] {
            if (!isSaved || !rs->IsOpen() || rs->IsBOF() || rs->IsEOF() || !rs->CanScroll() || !MoveToRow(isSaved))
                return false;
            Form().updateData(false);
            OnRecordLoaded();
            UpdateButtons();
            return true;
        };
        bool shown = false;
        if (isSaved && !browsing.isEmpty()) {
            rs->m_filter = browsing;
            OpenRecordset();
            shown = showSaved();
        }
        if (!shown) {
            ResetFilter();
            OpenRecordset();
            if (!showSaved() && isSaved && rs->IsOpen() && !rs->IsBOF() && !rs->IsEOF()) {
                curIndex_ = 0;
                Form().updateData(false);
                OnRecordLoaded();
                UpdateButtons();
            }
        }
    }
    if (IsPage()) {
        // A page shows the row as stored: reopen on its key.
        rs->BuildKeyFilter();
        ResetFilter();
        OpenRecordset();
    }
    m_nEditState = StateIdle;
    if (m_bNotifyAfterSave) {
        OnAfterSaveNotify();
        m_bNotifyAfterSave = false;
    }
    return true;
}

int AskShortcutOptions(QWidget* parent) {
    CGeneric3ButtonDlg dlg(parent);
    dlg.m_strTitle = QStringLiteral("Shortcut Options");
    dlg.m_strMessage =
        QStringLiteral("Record saved successfully. Choose one of the following shortcuts.");
    dlg.m_strButton1 = QStringLiteral("Start New Record");
    dlg.m_strButton2 = QStringLiteral("Move to Next Record");
    dlg.m_strButton3 = QStringLiteral("Exit");
    dlg.m_strButton4 = QStringLiteral("Cancel");
    return dlg.doModal();
}

int CRecordProtocol::ShowShortcutOptions() { return AskShortcutOptions(&Form()); }

bool CRecordProtocol::NewButtonEnabled() const {
    return m_nMode != 3 && m_nMode != 5 && m_nMode != 10 && !m_bQueryMode;
}

void CRecordProtocol::DropPending() {
    CExtRecordset* rs = OnGetRecordset();
    if (rs && rs->IsOpen()) {
        rs->EditToAddNew();
        rs->MoveRelative(0);
    }
    hasSnapshot_ = false;
    m_nEditState = StateIdle;
}

namespace {
// What the user can change in a form's fields, in the order of its table.
QStringList ShownValues(kv::Dialog& form) {
    QStringList values;
    for (const kv::ControlEntry& c : form.dialogTemplate().controls) {
        if (c.id < 0)
            continue;
        if (c.kind == kv::Ctl::Edit || c.kind == kv::Ctl::ComboBox)
            values << form.itemText(c.id);
        else if (c.kind == kv::Ctl::CheckBox || c.kind == kv::Ctl::RadioButton)
            values << QString::number(form.checkState(c.id));
    }
    return values;
}
} // namespace

void CRecordProtocol::RememberShown() { shown_ = ShownValues(Form()); }

void CRecordProtocol::RememberLoaded() {
    loaded_ = ShownValues(Form());
}

bool CRecordProtocol::ShowsAsLoaded() {
    return m_nEditState == StateEditing && !loaded_.isEmpty() && ShownValues(Form()) == loaded_;
}

void CRecordProtocol::ShowDefault(int id, const QString& text) {
    const bool asLoaded = ShowsAsLoaded();
    const bool asBegun = ShowsNewAsBegun();
    {
        kv::FormLoad load(&Form());
        const int index = Form().findStringExact(id, -1, text);
        if (index >= 0)
            Form().setCurSel(id, index);
        else
            Form().setItemText(id, text);
    }
    defaults_[id] = Form().itemText(id);
    if (asLoaded)
        RememberLoaded();
    if (asBegun)
        RememberShown();
}

bool CRecordProtocol::ShowsNewAsBegun() {
    return m_nEditState == StateAdding && !shown_.isEmpty() && ShownValues(Form()) == shown_;
}

std::function<bool()> CRecordProtocol::ShownRowMatcher() {
    CExtRecordset* rs = OnGetRecordset();
    if (!rs || !rs->IsOpen() || rs->IsBOF() || rs->IsEOF())
        return {};
    if (const long long id = rs->rowIdentity())
        return [rs, id] { return rs->rowIdentity() == id; };
    // A set without row identities: by the key columns.
    const QString kept = rs->m_keyFilter;
    rs->BuildKeyFilter();
    std::function<bool()> byKey = SavedRowMatcher();
    rs->m_keyFilter = kept;
    return byKey;
}

bool CRecordProtocol::MoveToRow(const std::function<bool()>& isRow) {
    CExtRecordset* rs = OnGetRecordset();
    if (!rs || !rs->IsOpen() || rs->IsBOF() || rs->IsEOF())
        return false;
    long long index = 0;
    while (isRow && !rs->IsEOF() && !isRow()) {
        rs->MoveNext();
        ++index;
    }
    if (isRow && !rs->IsEOF()) {
        curIndex_ = index;
        return true;
    }
    if (rs->CanScroll())
        rs->MoveFirst();
    else
        rs->Requery();
    curIndex_ = rs->IsEOF() ? -1 : 0;
    return false;
}

void CRecordProtocol::ReadRecordAgain(bool tellGone) {
    kv::FormLoad load(&Form()); // read again: loaded, not typed
    CExtRecordset* rs = OnGetRecordset();
    if (!rs || !rs->IsOpen())
        return;
    rs->CancelUpdate();
    hasSnapshot_ = false;
    m_nEditState = StateIdle;
    // The row is known by what it is, not by its place: other users' rows
    // and renames move it in the list.
    const std::function<bool()> isShown = ShownRowMatcher();
    const QString name = RowName();
    bool gone = false;
    try {
        // Read from the table, not from what the cursor holds.
        rs->Requery();
        PositionOpened();
        gone = !MoveToRow(isShown) && isShown;
    } catch (const kv::DbError& e) {
        ShowDatabaseError(e.text());
    }
    if (rs->IsOpen() && !rs->IsBOF() && !rs->IsEOF()) {
        Form().updateData(false);
        OnRecordLoaded();
        // Editable again, as when the form showed the record first.
        BeginEdit();
    }
    UpdateButtons();
    if (gone && tellGone)
        ask(QStringLiteral("Another user has deleted %1 since you read it. The form shows the first record.").arg(name),
            kv::mb::Ok | kv::mb::IconInformation, QStringLiteral("System Verification"));
}

void CRecordProtocol::RememberStored() {
    storedAsRead_.clear();
    storedRowId_ = 0;
    ownWritesPending_ = false;
    CExtRecordset* rs = OnGetRecordset();
    try {
        if (rs && rs->IsOpen() && !rs->readStoredRow(&storedAsRead_))
            storedAsRead_.clear();
    } catch (const kv::DbError&) {
        storedAsRead_.clear(); // not known: nothing to compare with
    }
    if (!storedAsRead_.isEmpty()) {
        storedRowId_ = rs->rowIdentity();
        FollowWellMark();
    }
}

void CRecordProtocol::FollowStoredRow() {
    CExtRecordset* rs = OnGetRecordset();
    if (!rs || !rs->IsOpen() || rs->IsBOF() || rs->IsEOF())
        return;
    if (storedAsRead_.isEmpty() || storedRowId_ != rs->rowIdentity())
        RememberStored();
}

void CRecordProtocol::OwnWriteComing(kv::DbConnection& db) {
    // This program's own writes of the row (the form's own save, another
    // window of the program) are no other user's.
    if (ownWritesPending_ || storedAsRead_.isEmpty())
        return;
    CExtRecordset* rs = OnGetRecordset();
    if (!rs || rs->connection() != &db || !rs->IsOpen() || rs->rowIdentity() != storedRowId_)
        return;
    ownWritesPending_ = true;
    try {
        QStringList now;
        rowStoodBeforeOwnWrites_ = rs->readStoredRow(&now) && now == storedAsRead_;
    } catch (const kv::DbError&) {
        rowStoodBeforeOwnWrites_ = false;
    }
    // Once the action is over, with every write it makes.
    QTimer::singleShot(0, &Form(), [this] {
        if (!std::exchange(ownWritesPending_, false) || !rowStoodBeforeOwnWrites_)
            return;
        CExtRecordset* rs = OnGetRecordset();
        try {
            if (rs && rs->IsOpen())
                rs->readStoredRow(&storedAsRead_);
        } catch (const kv::DbError&) {
        }
    });
}

QString CRecordProtocol::FieldLabel(int field) {
    CExtRecordset* rs = OnGetRecordset();
    const int id = Form().controlOf(rs->fieldMember(field));
    const QString label = id >= 0 ? Form().fieldCaption(id) : QString();
    return label.isEmpty() ? rs->columnInfo(field).name : label;
}

QString CRecordProtocol::StoredRowWell() {
    CExtRecordset* rs = OnGetRecordset();
    if (!rs)
        return {};
    // A log's row belongs to its primary well.
    const LogKeyedTables& logs = GetLogKeyedTables();
    const QString column =
        logs.isLogTable(rs->tableName()) ? logs.wellColumn : QStringLiteral("UWI");
    for (int i = 0; i < rs->GetFieldCount() && i < storedAsRead_.size(); ++i)
        if (rs->columnInfo(i).name.compare(column, Qt::CaseInsensitive) == 0)
            return storedAsRead_.at(i);
    return {};
}

bool CRecordProtocol::TheirChangeAllowsSave() {
    showStoredAfterSave_ = false;
    CExtRecordset* rs = OnGetRecordset();
    if (!rs || storedAsRead_.isEmpty())
        return true;
    // What is known is of another row: this row's values are no other user's
    // change of it. The row is taken as it stands now.
    if (rs->rowIdentity() != storedRowId_) {
        RememberStored();
        return true;
    }
    QStringList now;
    try {
        // This program's own writes since count as read.
        if (std::exchange(ownWritesPending_, false) && rowStoodBeforeOwnWrites_ && !rs->readStoredRow(&storedAsRead_))
            return true;
        if (!rs->readStoredRow(&now))
            return true;
    } catch (const kv::DbError&) {
        return true; // the write meets the same error and reports it
    }
    const QString name = RowName();
    if (now.isEmpty()) {
        // A row of a well the login may no longer read is hidden, not
        // deleted: the write guard says why, and the typing stays on view.
        if (const QString well = StoredRowWell(); !well.isEmpty()) {
            WellWriteQuestion question;
            question.uwi = well;
            question.why = QStringLiteral("Nothing is saved");
            question.tell = false;
            QString refusal;
            kv::ForgetReadAccess(); // the row's going is news of the access list
            if (!MayWriteWell(rs->GetDatabase(), question, &refusal)) {
                // Known now: nothing here is offered for saving again.
                MarkWindowMayNotWrite(Form().window(), refusal, well);
                ask(refusal + QStringLiteral("\n\nWhat you typed stays on view."),
                    kv::mb::Ok | kv::mb::IconInformation, QStringLiteral("System Message"));
                return false;
            }
        }
        // Told once: the form then shows the first record.
        ask(QStringLiteral("Another user has deleted %1 since you read it. Nothing is saved. The form shows the "
                           "first record.")
                .arg(name),
            kv::mb::Ok | kv::mb::IconInformation, QStringLiteral("System Verification"));
        ReadRecordAgain(false);
        return false;
    }
    const auto shown = [](const QString& v) { return v.isEmpty() ? QStringLiteral("(empty)") : v; };
    QStringList theirs, mine;
    for (int i = 0; i < now.size() && i < storedAsRead_.size(); ++i) {
        if (now.at(i) == storedAsRead_.at(i))
            continue;
        showStoredAfterSave_ = true;
        if (i >= snapshot_.size() || rs->fieldValueText(i) == snapshot_.at(i))
            continue; // not typed here: theirs stays
        const QString label = FieldLabel(i);
        theirs << QStringLiteral("%1:\t%2").arg(label, shown(now.at(i)));
        mine << QStringLiteral("%1:\t%2").arg(label, shown(rs->fieldValueText(i)));
    }
    if (theirs.isEmpty())
        return true;
    const QString question =
        QStringLiteral("Another user has changed %1 since you read it.\n\nStored now:\n%2\n\nYour change:\n%3\n\n"
                       "Yes writes your change over theirs. No keeps theirs and reads %1 again.")
            .arg(name, theirs.join(u'\n'), mine.join(u'\n'));
    if (ask(question, kv::mb::YesNo | kv::mb::IconQuestion | kv::mb::DefButton2,
            QStringLiteral("System Verification")) == kv::IdYes)
        return true;
    showStoredAfterSave_ = false;
    ReadRecordAgain();
    return false;
}

void CRecordProtocol::AfterMoveToRow() {
    kv::FormLoad load(&Form());
    CExtRecordset* rs = OnGetRecordset();
    Form().updateData(false);
    OnRecordMoved();
    if (rs && rs->IsOpen() && !rs->IsBOF() && !rs->IsEOF())
        OnRecordLoaded();
}

int CRecordProtocol::AskToLeaveRow(const QString& leaving) {
    if (m_nEditState != StateAdding && m_nEditState != StateEditing)
        return kv::IdNo;
    if (ShowsNewAsBegun())
        return kv::IdNo; // a new record nobody typed into is left without a word
    if (!MayWrite()) {
        // Never offered for saving: let go, or kept on view.
        return UnsavableTypingMayGo(leaving) ? kv::IdNo : kv::IdCancel;
    }
    if (m_bNoSavePrompt)
        return kv::IdYes;
    // A refused field is said once, by the save that follows Yes; a record
    // with nothing typed in it (its mandatory fields empty) is left.
    const bool taken = ExchangeKeepingReason(Form(), nullptr);
    if (!taken)
        return IsBlankOfAnyRow() || ShowsAsLoaded() ? kv::IdNo : kv::IdYes;
    if (!IsAnyFieldDirty())
        return kv::IdYes; // nothing to write: the save writes nothing
    return ask(QStringLiteral("Would you like to save the current record?"),
               kv::mb::YesNoCancel | kv::mb::IconQuestion | kv::mb::DefButton3);
}

bool CRecordProtocol::OnMove(int nID) {
    kv::FormLoad load(&Form());
    UpdateButtons();
    if (m_nMode == 5 || m_bQueryMode)
        return true;
    CExtRecordset* rs = OnGetRecordset();
    if (!rs || !rs->IsOpen())
        return true;
    // Prev from a new record goes back to the record shown before it.
    const bool fromNew = m_nEditState == StateAdding;
    if (nID != 0 && (m_nEditState == StateAdding || m_nEditState == StateEditing)) {
        const int answer = AskToLeaveRow(QStringLiteral("Move to another record"));
        if (answer == kv::IdCancel)
            return true;
        if (answer == kv::IdYes) {
            if (!SaveRecordImpl(true))
                return false;
        } else {
            DropPending();
        }
    }
    OnBeforeMove();
    hasSnapshot_ = false;
    const bool empty = rs->IsBOF() && rs->IsEOF();
    switch (nID) {
    case 0:
        DropPending();
        break;
    case ID_RECORD_FIRST:
        if (!empty) {
            rs->CancelUpdate();
            rs->MoveFirst();
            PositionFirst();
        }
        break;
    case ID_RECORD_LAST:
        if (!empty) {
            rs->CancelUpdate();
            PositionLast();
        }
        break;
    case ID_RECORD_NEXT:
        if (!rs->IsEOF()) {
            rs->CancelUpdate();
            const bool wasDeleted = rs->IsDeleted();
            rs->MoveNext();
            if (wasDeleted) {
                if (count_ > 0)
                    --count_;
                if (rs->IsEOF())
                    count_ = curIndex_;
            } else {
                PositionNext();
            }
            if (rs->IsEOF() && !rs->IsBOF()) {
                // Back onto the last row: Next is then off.
                rs->MovePrev();
                if (rs->IsBOF()) {
                    curIndex_ = -1;
                    count_ = 0;
                } else {
                    curIndex_ = count_ - 1;
                }
            }
        }
        break;
    case ID_RECORD_PREV:
        if (fromNew && !empty && !rs->IsBOF() && !rs->IsEOF())
            break;
        if (!rs->IsBOF()) {
            rs->CancelUpdate();
            rs->MovePrev();
            PositionPrev();
            if (rs->IsBOF()) {
                rs->MoveFirst();
                PositionFirst();
            }
        }
        break;
    default:
        break;
    }
    AfterMoveToRow();
    m_nEditState = StateIdle;
    ApplyMode(true);
    UpdateButtons();
    return true;
}

QString CRecordProtocol::DeleteQuestion() {
    return QStringLiteral("You are about to delete a record from the database.\n\n") +
           QStringLiteral("If you click Yes, you won't be able to undo this Delete operation.\n") +
           QStringLiteral("Are you sure you want to delete this record?");
}

void CRecordProtocol::DeleteRecord(CExtRecordset* rs) {
    rs->Delete();
}

bool CRecordProtocol::ConfirmDelete() {
    const QString question = DeleteQuestion();
    return !question.isEmpty() &&
           ask(question, kv::mb::YesNoCancel | kv::mb::IconQuestion | kv::mb::DefButton3) == kv::IdYes;
}

void CRecordProtocol::OnRecordDelete() {
    UpdateButtons();
    if (m_nMode == 3 || m_nMode == 4 || m_nMode == 5 || m_nEditState != StateEditing)
        return;
    if (!m_bNoDeleteConfirm) {
        try {
            if (!ConfirmDelete())
                return;
        } catch (const kv::DbError& e) {
            ShowDatabaseError(e.text());
            return;
        }
    }
    CExtRecordset* rs = OnGetRecordset();
    try {
        if (CanDelete()) {
            rs->MoveRelative(0);
            hasSnapshot_ = false;
            DeleteRecord(rs);
            m_bChanged = true;
            m_bDeleted = true;
            OnRecordDeleted();
            m_nEditState = StateIdle;
            OnMove(ID_RECORD_NEXT);
        }
        UpdateButtons();
    } catch (const kv::DbError& e) {
        ShowDatabaseError(e.text());
    }
}

void CRecordProtocol::OnRecordRefresh() {
    kv::FormLoad load(&Form());
    UpdateButtons();
    CExtRecordset* rs = OnGetRecordset();
    if (m_bQueryMode) {
        if (rs && rs->IsOpen() && !rs->IsBOF() && !rs->IsEOF()) {
            rs->MovePrev();
            if (rs->IsBOF())
                rs->MoveFirst();
            else
                rs->MoveNext();
            if (!rs->IsBOF() && !rs->IsEOF())
                Form().updateData(false);
        } else if (rs && rs->IsOpen()) {
            Form().updateData(false);
        }
        m_bQueryMode = false;
        Form().refreshColors();
        ApplyMode(true);
    } else {
        OnMove(0);
    }
    UpdateButtons();
}

void CRecordProtocol::OnRecordQuery() {
    const bool before = std::exchange(tellNothingFound_, true);
    ToggleQueryMode(true);
    tellNothingFound_ = before;
}

bool CRecordProtocol::ToggleQueryMode(bool bTakeTypedValues) {
    kv::FormLoad load(&Form());
    CExtRecordset* rs = OnGetRecordset();
    if (!rs)
        return true;
    if (!m_bQueryMode) {
        // Query mode leaves the row shown: typing goes only as a move lets it
        // go (Yes saves, No drops, Cancel keeps the row and its typing).
        if (m_nEditState == StateAdding || m_nEditState == StateEditing) {
            const int answer = AskToLeaveRow(QStringLiteral("Look for another record"));
            if (answer == kv::IdCancel || (answer == kv::IdYes && !SaveRecordImpl(true))) {
                UpdateButtons();
                return false;
            }
        }
        if (rs->IsOpen() && !rs->IsBOF() && !rs->IsEOF()) {
            const bool suppressed = rs->m_suppressAfterMove;
            rs->m_suppressAfterMove = true;
            rs->MoveRelative(0);
            rs->m_suppressAfterMove = suppressed;
        } else if (rs->IsOpen()) {
            rs->CancelUpdate();
        }
        hasSnapshot_ = false;
        rs->SetFieldNull(nullptr, true);
        Form().updateData(false);
        m_nEditState = StateIdle;
        m_bQueryMode = true;
        Form().refreshColors();
        UpdateButtons();
        return true;
    }
    if (bTakeTypedValues)
        Form().updateData(true);
    queryRefused_ = false;
    const QString before = rs->m_filter;
    BuildFilter();
    if (queryRefused_) {
        // A typed value was refused: stay in query mode with what was typed.
        rs->m_filter = before;
        queryRefused_ = false;
        UpdateButtons();
        return true;
    }
    SetSortOrder();
    OnQueryApplied();
    // The row shown before, to go back to when the query finds nothing.
    const long long shownBefore = rs->IsOpen() ? rs->rowIdentity() : 0;
    const bool heldRows = rs->IsOpen() && !(rs->IsBOF() && rs->IsEOF());
    bool opened = OpenRecordset();
    if (opened && heldRows && tellNothingFound_ && rs->IsBOF() && rs->IsEOF()) {
        // The user's query found nothing: said, and the form goes back to
        // what it showed rather than to an empty new record. (A depth picked
        // on the log that no row covers gives the new record to fill in.)
        ask(QStringLiteral(
                "No record matches the query. The form shows the record it showed before."),
            kv::mb::Ok | kv::mb::IconInformation, QStringLiteral("System Message"));
        rs->m_filter = before;
        opened = OpenRecordset();
        if (opened && shownBefore &&
            MoveToRow([rs, shownBefore] { return rs->rowIdentity() == shownBefore; }))
            AfterMoveToRow();
    }
    if (opened)
        ApplyMode(true);
    OnQueryDone();
    m_bQueryMode = false;
    Form().refreshColors();
    UpdateButtons();
    return true;
}

void CRecordProtocol::UpdateButtons() {
    kv::Dialog& f = Form();
    CExtRecordset* nav = OnGetNavRecordset();
    const bool navOpen = nav && nav->IsOpen();
    const bool navEmpty = !navOpen || (nav->IsBOF() && nav->IsEOF());
    const bool scroll = navOpen && nav->CanScroll();
    f.enableItem(ID_RECORD_ADD, NewButtonEnabled());
    f.enableItem(ID_RECORD_REFRESH, m_nMode != 5);
    f.enableItem(ID_RECORD_DELETE, m_nMode != 3 && m_nMode != 4 && m_nMode != 5 &&
                                       m_nMode != 10 && m_nEditState == StateEditing &&
                                       !m_bQueryMode);
    f.enableItem(ID_FILE_SAVE, m_nMode != 3 && m_nMode != 5 && !m_bQueryMode);
    f.enableItem(ID_RECORD_QUERY, m_nOpenMode != 2 && m_nMode != 10);
    if (f.hasItem(ID_RECORD_QUERY))
        f.setItemText(ID_RECORD_QUERY, m_bQueryMode ? QStringLiteral("S?") : QStringLiteral("?"));
    const bool navBase = m_nMode != 10 && !navEmpty;
    // From a new record the stored ones are reached back, the first among them.
    const bool back = m_nEditState == StateAdding || !IsOnFirstRecord();
    f.enableItem(ID_RECORD_FIRST, navBase && scroll && back);
    f.enableItem(ID_RECORD_PREV, navBase && scroll && back);
    f.enableItem(ID_RECORD_LAST, navBase && scroll && !IsOnLastRecord());
    f.enableItem(ID_RECORD_NEXT, navBase && !IsOnLastRecord());
    UpdateExtraButtons();
    kv::ui().statusText(QStringLiteral("For Help, press F1"));
}

QColor CRecordProtocol::FieldColor(int id) const {
    auto listed = [id](const std::vector<int>& ids) {
        return std::find(ids.begin(), ids.end(), id) != ids.end();
    };
    if (m_bQueryMode)
        return listed(m_arrQueryIDs) ? QColor(255, 0, 0) : QColor();
    if (m_bColorMandatory && listed(m_arrMandatoryIDs))
        return QColor(255, 255, 0);
    return {};
}

bool CRecordProtocol::RouteCommand(int id) {
    switch (id) {
    case ID_RECORD_ADD:
        OnRecordAdd();
        return true;
    case ID_RECORD_REFRESH:
        OnRecordRefresh();
        return true;
    case ID_RECORD_DELETE:
        OnRecordDelete();
        return true;
    case ID_RECORD_QUERY:
        OnRecordQuery();
        return true;
    case ID_RECORD_FIRST:
    case ID_RECORD_LAST:
    case ID_RECORD_NEXT:
    case ID_RECORD_PREV:
        OnMove(id);
        return true;
    default:
        return false;
    }
}
