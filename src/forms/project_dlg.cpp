/*
 * Edits log records on a form and carries the changes that reach beyond the record's own row.
 * Renaming a log moves the rows kept under its name and deleting it removes them, each in one
 * transaction, and the list of recently opened logs follows only after that has succeeded. These
 * paths share m_strStoredID, the name the row was read with: OnEdit takes it, OnAddNew clears it,
 * and Update and the delete methods find the stored rows by it, whatever has been typed since. The
 * lookup buttons write their picks to the record and the control together through ApplyPick.
 */
#include "forms/project_dlg.h"

#include "common/date_format.h"
#include "common/db_transaction.h"
#include "common/field_exchange.h"
#include "common/message_box.h"
#include "common/well_read_door.h"
#include "forms/open_log_dlg.h"
#include "forms/query_filter.h"
#include "forms/record_boxes.h"
#include "forms/well_dlg.h"
#include "platform/db_error.h"
#include "platform/sql_text.h"
#include "schema/uwi_tables.h"

#include <optional>

namespace {

using kv::Ctl;
namespace cs = kv::cs;
using P = CProjectDlg;

// The template and primary well edits are read-only, so the user changes them through the lookup
// button beside each one.
kv::DialogTemplate makeTemplate() {
    std::vector<kv::ControlEntry> c = RecordButtonBar();
    c.push_back({P::IdLogList, Ctl::PushButton, "Log...", 4, 24, 60, 12});
    c.push_back({P::IdId, Ctl::Edit, "", 68, 24, 140, 12});
    c.push_back({-1, Ctl::GroupBox, "Lithology Description Templates", 4, 40, 206, 46});
    c.push_back({P::IdInputButton, Ctl::PushButton, "Input...", 8, 52, 56, 12});
    c.push_back({P::IdInput, Ctl::Edit, "", 68, 52, 138, 12, cs::ReadOnly});
    c.push_back({P::IdOutputButton, Ctl::PushButton, "Output...", 8, 68, 56, 12});
    c.push_back({P::IdOutput, Ctl::Edit, "", 68, 68, 138, 12, cs::ReadOnly});
    c.push_back({-1, Ctl::Static, "Type:", 4, 94, 60, 8});
    c.push_back({P::IdType, Ctl::ComboBox, "", 68, 92, 80, 50});
    c.push_back({-1, Ctl::Static, "Remarks:", 4, 110, 60, 8});
    c.push_back({P::IdRemark, Ctl::Edit, "", 68, 108, 140, 30, cs::Multiline});
    c.push_back({-1, Ctl::Static, "Storage Units:", 4, 146, 60, 8});
    c.push_back({P::IdUnits, Ctl::ComboBox, "", 68, 144, 80, 50, cs::DropList});
    c.push_back({P::IdPrimaryWellButton, Ctl::PushButton, "Primary Well...", 4, 160, 60, 12});
    c.push_back({P::IdPrimaryUwi, Ctl::Edit, "", 68, 160, 140, 12, cs::ReadOnly});
    c.push_back({-1, Ctl::Static, "Start Date:", 4, 178, 60, 8});
    c.push_back({P::IdStartDate, Ctl::Edit, "", 68, 176, 80, 12});
    c.push_back({-1, Ctl::Static, "Finish Date:", 4, 194, 60, 8});
    c.push_back({P::IdEndDate, Ctl::Edit, "", 68, 192, 80, 12});
    c.push_back({P::IdLogBuilder, Ctl::PushButton, "Log Builder", 4, 212, 60, 14});
    c.push_back({P::IdWell, Ctl::PushButton, "Well", 68, 212, 60, 14});
    return {P::IDD, QStringLiteral("Log"), 216, 232, std::move(c)};
}

} // namespace

CProjectDlg::CProjectDlg(QWidget* parent) : CRecordDialog(makeTemplate(), parent) {
    // The same three fields are tested by the mandatory checks in doDataExchange; keep the two in
    // step.
    m_arrMandatoryIDs = {IdId, IdPrimaryUwi, IdStartDate};
}

CProjectDlg::~CProjectDlg() = default;

void CProjectDlg::BuildFilter() {
    // A name already in m_ID narrows the form to that log. The access term is then joined with
    // AND, and stands alone when there is no name, since a leading AND would not be valid SQL.
    CQueryFilter f;
    if (!m_set.m_ID.isEmpty())
        f.Start(QStringLiteral("ID = "), m_set.m_ID);
    // The logs of the wells the login may read, as every list of logs.
    if (const QString door = ReadableLogsTerm(m_set); !door.isEmpty())
        f.Raw((m_set.m_ID.isEmpty() ? QString() : QStringLiteral(" AND ")) + door);
    ApplyFilter(f);
}

bool CProjectDlgSet::Update() {
    const QString oldId = m_strStoredID;
    // A new record or an unchanged name needs no more than the plain update. The comparison is
    // exact, so "Log1" to "LOG1" counts as a rename and moves the dependent rows, but it skips the
    // check for a taken name, which could find the log itself.
    if (!IsEditing() || oldId.isEmpty() || oldId == m_ID)
        return CProjectSet::Update();
    CDynaDatabase& db = *GetDatabase();
    // Names compare without regard to case: only another log's name is taken.
    if (oldId.compare(m_ID, Qt::CaseInsensitive) != 0 &&
        !db.selectTexts(QStringLiteral("SELECT ID FROM KV_PROJECT WHERE ID = ?"), {m_ID}).empty())
        throw kv::DbError(QStringLiteral("The log was not renamed: the name %1 is already used by another log. "
                                         "Choose another name.")
                              .arg(m_ID),
                          QString());
    bool result = false;
    // The error comes back as a value and is thrown again before the recent list and m_strStoredID
    // are touched, so after a failed rename both still hold the old name.
    if (auto error = kv::RunInTransaction(db, [&] {
            // The log's row first, then its layout, annotations and links.
            result = CProjectSet::Update();
            MoveLogRows(db, oldId, m_ID);
            // Annotations move only when both tables exist, as a database without them can still
            // have its logs renamed.
            const QStringList present = db.tableNames();
            if (present.contains(QStringLiteral("KV_RTF_ANNOTATION"), Qt::CaseInsensitive) &&
                present.contains(QStringLiteral("KV_LINKS"), Qt::CaseInsensitive))
                MoveLogAnnotations(db, m_PRIMARY_UWI, oldId, m_ID);
        }))
        throw *error;
    // The recently opened logs ("V  name") follow the name: File > Open
    // offers the log as it is now.
    FollowRecentLogEntries(oldId, m_ID);
    // Lets a further rename start from the name now stored: after A to B, a change to C has to
    // move the rows of B.
    m_strStoredID = m_ID;
    return result;
}

bool CProjectDlg::OnEdit() {
    // Must run while m_ID still holds the name as read; once doDataExchange has copied a typed
    // name into m_ID, the old one cannot be recovered from it.
    m_set.m_strStoredID = m_set.m_ID;
    return true;
}

namespace {
// The well a stored log belongs to; none when no log bears the name.
std::optional<QString> StoredLogWell(CDynaDatabase& db, const QString& id) {
    // Table and column names cannot be bound as parameters, so they go through sqlName for the
    // engine in use, while the log's name is bound to the question mark.
    const LogKeyedTables& logs = RegisteredLogTables();
    const auto rows = db.selectTexts(QStringLiteral("SELECT ") + kv::sqlName(logs.wellColumn, db.engine()) +
                                         QStringLiteral(" FROM ") + kv::sqlName(logs.logTable, db.engine()) +
                                         QStringLiteral(" WHERE ") + kv::sqlName(logs.logKey, db.engine()) +
                                         QStringLiteral(" = ?"),
                                     {id});
    // No row and a row with a blank well are different answers: callers use value_or, which falls
    // back to the form's well only for the first and keeps an empty text for the second.
    if (rows.empty())
        return std::nullopt;
    return rows.front().value(0).trimmed();
}

// The name the row was read with: a name typed over it is not saved yet.
QString StoredLogId(const CProjectDlgSet& set) {
    // The stored name is empty for a record being added, or before OnEdit has run; m_ID then
    // stands in for it.
    return set.m_strStoredID.isEmpty() ? set.m_ID : set.m_strStoredID;
}
} // namespace

bool CProjectDlg::CanDelete() {
    // Tests the well shown in the record; DeleteQuestion asks again for the well the log is stored
    // with, which may differ after a pick on the form.
    return MayWriteWell(m_set.GetDatabase(), m_set.m_PRIMARY_UWI);
}

// Returns the question to put to the user, or an empty text when the delete is refused. The
// refusals come first, so the rows are counted only for a log that may go.
QString CProjectDlg::DeleteQuestion() {
    const QString id = StoredLogId(m_set);
    // The well the log is stored with, not one picked on the form since.
    const QString uwi = StoredLogWell(*m_set.GetDatabase(), id).value_or(m_set.m_PRIMARY_UWI);
    // The system wells' logs are the formats File > New copies, as the
    // well's Del says.
    if (kv::IsSystemWell(uwi)) {
        TaskModalMessageBox(nullptr, QStringLiteral("The log %1 is a log format that File > New copies: it cannot be "
                                                    "deleted.")
                                         .arg(id),
                            QStringLiteral("System Message"), kv::mb::Ok | kv::mb::IconError);
        return {};
    }
    // Refused before the question (the guard says why): a log format is its owner's.
    if (!MayWriteWell(m_set.GetDatabase(), uwi))
        return {};
    // An open log would go on drawing and writing a layout that is gone.
    if (const auto& openLogsOf = WellDialogServices().openLogsOf) {
        if (openLogsOf(uwi).contains(id, Qt::CaseInsensitive)) {
            TaskModalMessageBox(nullptr, QStringLiteral("The log %1 is not deleted: it is open. Close it (File > Close), then delete the "
                                "log in Edit > Log... again.")
                                    .arg(id),
                                QStringLiteral("System Message"), kv::mb::Ok | kv::mb::IconError);
            return {};
        }
    }
    // Every kind of row that goes, counted as the delete will take it.
    QStringList goes = LogRowsInWords(RowsOfLogToDelete(*m_set.GetDatabase(), uwi, id));
    // Joins the parts as a sentence would: x, y and z become "x, y and z", a single x stays "x",
    // and an empty list gives an empty text, which selects the "holds no layout" wording below.
    const QString last = goes.isEmpty() ? QString() : goes.takeLast();
    const QString rows = goes.isEmpty() ? last : goes.join(QStringLiteral(", ")) + QStringLiteral(" and ") + last;
    // All three values go into one arg() call, which replaces them in a single pass; with chained
    // calls a log name containing "%2" would itself be filled in.
    return QStringLiteral("You are about to delete the log %1 of the well %2%3.\n\nThe well's data and its "
                          "annotations (Data > Annotation...) stay.\n\nIf you click Yes, you won't be able to undo "
                          "this Delete operation.\nAre you sure you want to delete the log?")
        .arg(id, uwi,
             rows.isEmpty() ? QStringLiteral(", which holds no layout, text boxes or links")
                            : QStringLiteral(" with what it holds: ") + rows);
}

void CProjectDlg::DeleteRecord(CExtRecordset* rs) {
    CDynaDatabase& db = *m_set.GetDatabase();
    const QString id = StoredLogId(m_set);
    // Looked up before the transaction, because the log's row, which names the well, is gone
    // afterwards.
    const QString uwi = StoredLogWell(db, id).value_or(m_set.m_PRIMARY_UWI);
    if (auto error = kv::RunInTransaction(db, [&] {
            // The dependent rows go before the log's own row, and a failure in either step leaves
            // through the throw below, before the deleted and recent lists change.
            DeleteLogRows(db, uwi, id);
            rs->Delete();
        }))
        throw *error;
    m_deletedLogs << id;
    FollowRecentLogEntries(id, QString());
}

void CProjectDlg::SetSortOrder() {
    m_set.m_sort = QStringLiteral("ID");
}

bool CProjectDlg::OnAddNew() {
    // With no stored name, Update takes its plain path and does not treat the typed name as a
    // rename.
    m_set.m_strStoredID.clear();
    m_set.m_MEASURE_UNITS = QStringLiteral("M");
    TIMESTAMP_STRUCT today{};
    GetCurrentDate(today);
    const kv::DbTimestamp date = kv::DbTimestamp::fromDate(today.year, today.month, today.day);
    m_set.m_START_DATE = date;
    m_set.m_CREATION_DATE = date;
    // The record set identifies a field by its address. Clearing the null flags makes the three
    // defaults count as values.
    for (const void* f : {static_cast<const void*>(&m_set.m_MEASURE_UNITS),
                          static_cast<const void*>(&m_set.m_START_DATE),
                          static_cast<const void*>(&m_set.m_CREATION_DATE)})
        m_set.SetFieldNull(f, false);
    return true;
}

void CProjectDlg::UpdateExtraButtons() {
    setFocusTo(IdId);
}

void CProjectDlg::doDataExchange(kv::DataExchange& dx) {
    CProjectSet& s = m_set;
    // In query mode the fields are search terms and may stay blank, so the mandatory checks are
    // switched off.
    const bool check = !m_bQueryMode;
    DDX_FieldTextField(&dx, IdId, s.m_ID, &s);
    DDV_MandatoryField(&dx, s.m_ID, &s, check);
    DDX_FieldTextField(&dx, IdInput, s.m_INPUT_LITH_TP_ID, &s);
    DDX_FieldTextField(&dx, IdOutput, s.m_OUTPUT_LITH_TP_ID, &s);
    DDX_FieldCBText(&dx, IdType, s.m_OBJ_TYPE, &s);
    DDX_FieldTextField(&dx, IdRemark, s.m_REMARK, &s);
    // The units are stored as their letter ("Metric" -> "M"); a text another
    // program stored ("Metric", "m") is shown and kept as it is.
    DDX_FieldCBCode(&dx, IdUnits, s.m_MEASURE_UNITS, &s,
                    [](const QString& entry) { return entry.left(1); });
    DDX_FieldTextField(&dx, IdPrimaryUwi, s.m_PRIMARY_UWI, &s);
    DDV_MandatoryField(&dx, s.m_PRIMARY_UWI, &s, check);
    DDX_FieldDate(&dx, IdStartDate, s.m_START_DATE, &s);
    DDV_MandatoryEdit(&dx, IdStartDate, check);
    DDX_FieldDate(&dx, IdEndDate, s.m_END_DATE, &s);
    // Blanks around the name are dropped after the exchange, so " A1 " is kept as "A1" in both the
    // record and m_strLogName.
    s.m_ID = s.m_ID.trimmed();
    m_strLogName = s.m_ID;
}

bool CProjectDlg::onInitDialog() {
    // The connection has to be in place before BuildFilter, which hands the set to
    // ReadableLogsTerm; the filter and the sort order are in turn set before the base class
    // initialises.
    if (m_pLog)
        m_set.setConnection(m_pLog->GetDatabase());
    resetContent(IdType);
    addString(IdType, QStringLiteral("horz"));
    addString(IdType, QStringLiteral("vert"));
    resetContent(IdUnits);
    addString(IdUnits, QStringLiteral("Imperial"));
    addString(IdUnits, QStringLiteral("Metric"));
    BuildFilter();
    SetSortOrder();
    CRecordDialog::onInitDialog();
    limitText(IdId, 50);
    limitText(IdType, 10);
    limitText(IdRemark, 100);
    enableItem(ID_RECORD_ADD, false);
    updateData(false);
    return false;
}

bool CProjectDlg::onCommand(int id, kv::Notify code) {
    if (code == kv::Notify::Clicked) {
        switch (id) {
        case IdLogList:
            OnLogList();
            return true;
        case IdPrimaryWellButton:
        case IdInputButton:
        case IdOutputButton:
            OnPickColumn(id);
            return true;
        case IdLogBuilder:
            OnLogBuilder();
            return true;
        case IdWell:
            OnWell();
            return true;
        default:
            break;
        }
    }
    return CRecordDialog::onCommand(id, code);
}

void CProjectDlg::OnLogList() {
    if (m_bQueryMode)
        return;
    CRecProjectBox box;
    box.m_set.setConnection(m_set.GetDatabase());
    // The picked name is used only after OK; closing the list in another way leaves the current
    // record as it is.
    if (RunLookupTable(box, this, QStringLiteral("Log List")) == kv::IdOk)
        QueryPickedRow(*this, {{IdId, box.m_set.m_ID}});
}

// Each lookup passes its result on to ApplyPick together with the column and control it belongs
// to, so a cancelled list is handled there and not here.
void CProjectDlg::OnPickColumn(int buttonId) {
    if (m_bQueryMode)
        return;
    CDynaDatabase* db = m_set.GetDatabase();
    if (buttonId == IdPrimaryWellButton) {
        CRecWellBox box;
        box.m_set.setConnection(db);
        const int result = RunLookupTable(box, this, QStringLiteral("Well List"));
        ApplyPick(result, m_set.m_PRIMARY_UWI, IdPrimaryUwi, box.m_set.m_UWI);
        return;
    }
    CRecLithDescTpBox box;
    box.m_set.setConnection(db);
    const bool input = buttonId == IdInputButton;
    const int result =
        RunLookupTable(box, this,
                       input ? QStringLiteral("Input Geological Description Template List")
                             : QStringLiteral("Output Geological Description Template List"));
    ApplyPick(result, input ? m_set.m_INPUT_LITH_TP_ID : m_set.m_OUTPUT_LITH_TP_ID,
              input ? IdInput : IdOutput, box.m_set.m_TP_ID);
}

// The column must be a reference to a member of m_set, since its address tells SetFieldNull which
// field is meant; a local copy would not match. IdOk stores the key, ClearField makes the field
// null, and other results change nothing. The control is updated too, or the next exchange from
// the form would bring its old text back.
void CProjectDlg::ApplyPick(int result, QString& column, int fieldId, const QString& key) {
    // Not in the read-only, append-only or edit-current-record modes.
    if (m_nOpenMode != 2 && m_nOpenMode != 5)
        return;
    if (result == kv::IdOk) {
        column = key;
        m_set.SetFieldNull(&column, false);
        setItemText(fieldId, key);
    } else if (result == ClearField) {
        column.clear();
        m_set.SetFieldNull(&column, true);
        setItemText(fieldId, QString());
    }
}

void CProjectDlg::OnLogBuilder() {
    // A log still being added is saved first, so that the builder gets the name of a stored log;
    // if saving fails, the builder does not open.
    if (m_nEditState == StateAdding && !SaveRecord())
        return;
    WellDlgServices& services = WellDialogServices();
    if (services.logBuilder)
        services.logBuilder(m_set.GetDatabase(), m_set.m_ID, m_pLog);
}

void CProjectDlg::OnWell() {
    CWellDlg dlg(this);
    dlg.m_set.setConnection(m_set.GetDatabase());
    dlg.m_set.m_UWI = m_set.m_PRIMARY_UWI;
    dlg.m_pLog = m_pLog;
    dlg.m_strUnits = m_strUnits;
    dlg.doModal();
    // Overwritten on each visit, so the flag tells only about the latest run of the well dialog.
    m_bUWIChanged = dlg.m_bUWIChanged;
    if (dlg.m_bUWIMoved) {
        // The well dialog closed the log, and the project rows now carry the new UWI.
        m_pLog = dlg.m_pLog;
        // Only a record of the moved well follows: if well A became B, a record showing A now
        // shows B, while a record of well C stays. Without this the form would hold, and could
        // save, a UWI that no longer exists.
        if (m_set.m_PRIMARY_UWI == dlg.m_strMovedFrom) {
            m_set.m_PRIMARY_UWI = dlg.m_set.m_UWI;
            setItemText(IdPrimaryUwi, m_set.m_PRIMARY_UWI);
        }
    }
}
