/*
 * Collects the well, name, format and start depth of a new log and writes the log in one
 * transaction. The button handlers fill the members and controls; OnCreateLog then checks the
 * entries, the name and the rights on the well before WriteLog stores anything. m_projectSet links
 * these steps: the name check opens it, WriteLog adds the log's row through it, and after the
 * commit it is reopened on that row for the caller. A failed check or write keeps the dialog open
 * for another try.
 */
#include "forms/new_log_dlg.h"
#include "schema/access_sets.h"
#include "schema/well_access_policies.h"

#include "common/well_write_guard.h"

#include "common/date_format.h"
#include "common/dyna_database.h"
#include "common/message_box.h"
#include "common/text_validation.h"
#include "common/well_read_door.h"
#include "common/window_helpers.h"
#include "forms/log_structure_copier.h"
#include "forms/lookup_table.h"
#include "forms/record_boxes.h"
#include "forms/uwi_format_dlg.h"
#include "platform/db_error.h"
#include "platform/sql_text.h"
#include "schema/graphics_sets.h"
#include "schema/uwi_tables.h"
#include "schema/well_sets.h"

#include <QGuiApplication>

#include <cmath>
#include <memory>
#include <vector>

namespace {

using kv::Ctl;
using kv::sqlQuote;

// UWI, format, type and comments are read-only because the buttons fill them, and the units box is
// disabled because onInitDialog derives its value from the database. Create has its own id instead
// of the standard OK, so the dialog ends with IdOk through OnCreateLog, after the checks.
kv::DialogTemplate makeTemplate() {
    namespace cs = kv::cs;
    return {CNewLogDlg::IDD,
            QStringLiteral("New Log"),
            260,
            216,
            {
                {CNewLogDlg::IdUwiButton, Ctl::PushButton, QStringLiteral("UWI / API:"), 7, 8, 60, 14},
                {CNewLogDlg::IdUwi, Ctl::Edit, QString(), 72, 8, 120, 14, cs::ReadOnly},
                {CNewLogDlg::IdWellList, Ctl::PushButton, QStringLiteral("Well List..."), 198, 8, 55, 14},
                {-1, Ctl::Static, QStringLiteral("Well / Log Name:"), 7, 30, 62, 10},
                {CNewLogDlg::IdName, Ctl::Edit, QString(), 72, 28, 181, 14},
                {CNewLogDlg::IdLogFormat, Ctl::PushButton, QStringLiteral("Log Format..."), 7, 48, 60, 14},
                {CNewLogDlg::IdFormat, Ctl::Edit, QString(), 72, 48, 181, 14, cs::ReadOnly},
                {-1, Ctl::Static, QStringLiteral("Log Type:"), 7, 70, 62, 10},
                {CNewLogDlg::IdLogType, Ctl::Edit, QString(), 72, 68, 80, 14, cs::ReadOnly},
                {-1, Ctl::Static, QStringLiteral("Log Comments:"), 7, 88, 62, 10},
                {CNewLogDlg::IdComments, Ctl::Edit, QString(), 72, 88, 181, 40, cs::Multiline | cs::ReadOnly},
                {-1, Ctl::Static, QStringLiteral("Log Start Depth:"), 7, 136, 62, 10},
                {CNewLogDlg::IdStartDepth, Ctl::Edit, QString(), 72, 134, 80, 14},
                {-1, Ctl::Static, QStringLiteral("Storage Units:"), 7, 154, 62, 10},
                {CNewLogDlg::IdUnits, Ctl::ComboBox, QString(), 72, 152, 80, 60, cs::DropList | cs::Disabled},
                {CNewLogDlg::IdFacies, Ctl::CheckBox, QStringLiteral("Facies Interval"), 160, 152, 90, 12},
                {-1, Ctl::Static,
                 QStringLiteral("The database's units decide the storage units. An imperial database is set up "
                                "with \"korvelan-setup --units imperial\"."),
                 7, 168, 246, 20},
                {CNewLogDlg::IdCreate, Ctl::PushButton, QStringLiteral("Create"), 72, 192, 60, 14, cs::Default},
                {kv::IdCancel, Ctl::PushButton, QStringLiteral("Cancel"), 140, 192, 60, 14},
            }};
}

// Qt keeps override cursors on a stack, so each set needs one restore. Tying the pair to a scope
// covers the early returns and the exceptions in OnCreateLog.
struct WaitCursor {
    WaitCursor() { QGuiApplication::setOverrideCursor(Qt::WaitCursor); }
    ~WaitCursor() { QGuiApplication::restoreOverrideCursor(); }
};

void SystemBox(const QString& text, const QString& caption, unsigned icon) {
    TaskModalMessageBox(nullptr, text, caption, kv::mb::Ok | icon);
}

} // namespace

CNewLogDlg::CNewLogDlg(QWidget* parent) : Dialog(makeTemplate(), parent) {}
CNewLogDlg::~CNewLogDlg() = default;

// The format's remark has no member here: ChooseFormat writes it straight into its control, for
// display. The name limit of 50 is set a second time in onInitDialog, where it stops the typing
// itself.
void CNewLogDlg::doDataExchange(kv::DataExchange& dx) {
    dx.text(IdName, m_strName);
    dx.maxChars(m_strName, 50);
    dx.text(IdUwi, m_strUWI);
    dx.text(IdFormat, m_strFormat);
    dx.comboText(IdUnits, m_strUnits);
    dx.text(IdStartDepth, m_dStartDepth);
    dx.text(IdLogType, m_strLogType);
    dx.check(IdFacies, m_bFacies);
}

bool CNewLogDlg::onInitDialog() {
    resetContent(IdUnits);
    addString(IdUnits, QStringLiteral("Imperial"));
    addString(IdUnits, QStringLiteral("Metric"));
    limitText(IdName, 50);
    CenterOnDesktop(this);
    // An empty unit code counts as metric, like "M"; any other code selects Imperial. The text
    // must match one of the two strings added above, and updateData(false) then shows it in the
    // box.
    m_strUnits = (m_strDbUnits.isEmpty() || m_strDbUnits == QLatin1String("M")) ? QStringLiteral("Metric")
                                                                               : QStringLiteral("Imperial");
    updateData(false);
    m_bCorrelational = false;
    showItem(IdFacies, true);
    return true;
}

bool CNewLogDlg::onCommand(int id, kv::Notify code) {
    if (code == kv::Notify::Clicked) {
        switch (id) {
        case IdUwiButton: OnUWIButton(); return true;
        case IdWellList: OnWellList(); return true;
        case IdLogFormat: OnLogFormat(); return true;
        case IdCreate: OnCreateLog(); return true;
        // Reads the controls at once, so m_bFacies follows the check box without waiting for
        // Create.
        case IdFacies: updateData(true); return true;
        default: break;
        }
    }
    return Dialog::onCommand(id, code);
}

// Works on copies of the UWI and survey system, so a cancelled entry leaves both members as they
// were. A set m_uwiEntry takes the place of the format dialog and reports cancel by returning
// false.
void CNewLogDlg::OnUWIButton() {
    QString uwi = m_strUWI;
    QString system = m_strSurveySystem;
    if (m_uwiEntry) {
        if (!m_uwiEntry(uwi, system))
            return;
    } else {
        CUWIFormatDlg dlg(this);
        dlg.m_strUWI = uwi;
        dlg.m_pDatabase = m_pDatabase;
        dlg.m_strUnits = m_strUnits;
        if (dlg.doModal() != kv::IdOk)
            return;
        uwi = dlg.m_strUWI;
        system = dlg.m_strSurveySystem;
    }
    m_strUWI = uwi;
    m_strSurveySystem = system;
    // Updates this one control; a full updateData(false) would overwrite a typed name that has not
    // been read into m_strName yet.
    setItemText(IdUwi, m_strUWI);
}

// Runs the pick list over a record box; true when a row was chosen (the box's
// set stands on it).
template <class Box> bool PickRow(CNewLogDlg* parent, CDynaDatabase* db, Box& box, const QString& caption) {
    // The connection has to be in place before the list runs. The caller owns the box and the list
    // just points to it, so the chosen row can still be read once the list is gone.
    box.m_set.setConnection(db);
    CLookupTable list(parent);
    list.m_pBox = &box;
    list.m_strCaption = caption;
    return list.doModal() == kv::IdOk;
}

void CNewLogDlg::OnWellList() {
    CRecWellBox box;
    if (!PickRow(this, m_pDatabase, box, QStringLiteral("Well List")))
        return;
    // The well's name becomes the proposed log name and replaces whatever was typed. Whether a log
    // already uses it is checked on Create.
    m_strUWI = box.m_set.m_UWI;
    m_strName = box.m_set.m_WELL_NAME;
    setItemText(IdUwi, m_strUWI);
    setItemText(IdName, m_strName);
}

void CNewLogDlg::OnLogFormat() {
    CRecProjectBox box;
    // A log in the other unit system is no format for this database's wells.
    box.m_strUnits = m_strDbUnits.isEmpty() ? QStringLiteral("M") : m_strDbUnits;
    if (!PickRow(this, m_pDatabase, box, QStringLiteral("Log Format List")))
        return;
    ChooseFormat(box.m_set.m_ID, box.m_set.m_OBJ_TYPE, box.m_set.m_REMARK);
}

// Takes over a format unless its type is refused. The word in the id is matched in any letter
// case, but the type comparison is exact: "horz" is refused while "HORZ" passes. A refused format
// leaves the earlier format and its controls in place.
void CNewLogDlg::ChooseFormat(const QString& id, const QString& objType, const QString& remark) {
    if (id.toUpper().contains(QLatin1String("CORRELATIONAL")))
        m_bCorrelational = true;
    if (objType == QLatin1String("horz")) {
        SystemBox(QStringLiteral("Unrecognized Log Type."), QStringLiteral("System Message"), kv::mb::IconError);
        return;
    }
    setItemText(IdFormat, id);
    setItemText(IdLogType, objType);
    setItemText(IdComments, remark);
    m_strFormat = id;
    m_strLogType = objType;
}

void CNewLogDlg::OnCreateLog() {
    if (!updateData(true))
        return;
    if (!updateData(false))
        return;
    if (!ValidateNameChars(m_strName, QStringLiteral("Well / Log Name"), false))
        return;
    updateData(true);
    // The trimmed name is the key for all that follows: the duplicate check, the search for
    // leftovers, the log's own row and its configuration. A name of blanks becomes empty here and
    // is caught below.
    m_strName = m_strName.trimmed();
    setItemText(IdName, m_strName);
    // Empty keys would make a well or a log nobody can open again.
    if (m_strUWI.trimmed().isEmpty()) {
        SystemBox(QStringLiteral("Enter the UWI of the well, or pick a well from the Well List."),
                  QStringLiteral("System Message"), kv::mb::IconError);
        return;
    }
    if (m_strName.isEmpty()) {
        SystemBox(QStringLiteral("Enter a name in the 'Well / Log Name' box."), QStringLiteral("System Message"),
                  kv::mb::IconError);
        setFocusTo(IdName);
        return;
    }
    if (m_strFormat.isEmpty()) {
        SystemBox(QStringLiteral("Choose a log format with 'Log Format...'."), QStringLiteral("System Message"),
                  kv::mb::IconError);
        return;
    }
    if (!m_pDatabase)
        return;

    bool newWell = false;
    bool removeLeftovers = false;
    try {
        // The set is a member and may still be open from an earlier attempt; it is closed before
        // the connection and filter change.
        if (m_projectSet.IsOpen())
            m_projectSet.Close();
        m_projectSet.setConnection(m_pDatabase);
        m_projectSet.m_filter = QStringLiteral("ID = ") + sqlQuote(m_strName);
        m_projectSet.m_sort.clear();
        // When the name is free the set stays open and empty, and WriteLog adds the new row
        // through it. The same filter finds that row when the set is reopened after the commit.
        m_projectSet.Open(CDynaRecordset::dynaset);
        if (!m_projectSet.IsEOF()) {
            m_projectSet.Close();
            SystemBox(QStringLiteral("Log name has already been used. A new name will be suggested in the "
                                     "'Well / Log Name' box."),
                      QStringLiteral("System Information"), kv::mb::IconError);
            // Builds a suggestion, not a guaranteed free name; it is checked when Create is
            // pressed again. For a "VERT" log, "Well A" becomes "Well A VT", and if that is taken
            // too, "Well A VT 1".
            if (m_strName.contains(QLatin1String(" VT")) || m_strName.contains(QLatin1String(" HZ")))
                m_strName += QStringLiteral(" 1");
            else if (m_strLogType == QLatin1String("VERT"))
                m_strName += QStringLiteral(" VT");
            else if (m_strLogType == QLatin1String("HORZ"))
                m_strName += QStringLiteral(" HZ");
            else
                m_strName += QStringLiteral(" 1");
            setItemText(IdName, m_strName);
            return;
        }

        // A log of the name deleted by an earlier build may have left its
        // layout behind, which the copy would meet as a duplicate key.
        if (const auto left = RowsNamingLog(*m_pDatabase, m_strName); !left.empty()) {
            // No is the default button, so a plain Enter keeps the rows. Nothing is deleted at
            // this point: the answer travels in removeLeftovers, so the removal belongs to the
            // same transaction as the new log.
            const int answer = TaskModalMessageBox(
                nullptr,
                QStringLiteral("No log is named %1, but a log of that name deleted earlier left rows behind: %2.\n\n"
                               "Remove them and create the log? No keeps them; choose another name.")
                    .arg(m_strName, LogRowsInWords(left).join(QStringLiteral(", "))),
                QStringLiteral("System Message"), kv::mb::YesNo | kv::mb::IconQuestion | kv::mb::DefButton2);
            if (answer != kv::IdYes) {
                setFocusTo(IdName);
                return;
            }
            removeLeftovers = true;
        }

        WaitCursor wait;
        // Whether the UWI is taken, also by a well this login may not read.
        const bool exists = kv::WellStored(*m_pDatabase, m_strUWI);
        // A well the login may not see is not confirmed to it: its UWI is
        // one that cannot be used, nothing more.
        if (exists && !kv::MayReadWell(m_pDatabase, m_strUWI)) {
            SystemBox(kv::UnusableUwiText(QStringLiteral("The log %1 is not created").arg(m_strName)),
                      QStringLiteral("System Message"), kv::mb::IconError);
            return;
        }
        // A log on a well the user may not change would write its layout
        // onto that well: refused before anything is written.
        if (exists && !MayWriteWell(m_pDatabase, WellWriteQuestion{.uwi = m_strUWI,
                                                                   .why = QStringLiteral("The log %1 is not created")
                                                                              .arg(m_strName)}))
            return;
        // Four cases meet here. An existing well with an ordinary format needs a confirmation, and
        // with a correlational one goes on without a question. A new well with an ordinary format
        // goes on, and with a correlational one is refused.
        if (exists && !m_bCorrelational) {
            const int answer = TaskModalMessageBox(
                nullptr,
                QStringLiteral("You are about to create a new log for an existing well. Do you want to proceed?"),
                QStringLiteral("System Message"), kv::mb::YesNo | kv::mb::IconQuestion | kv::mb::DefButton2);
            if (answer != kv::IdYes)
                return;
        } else if (!exists && m_bCorrelational) {
            SystemBox(QStringLiteral("You must select a well to create a correlational log from."),
                      QStringLiteral("System Message"), kv::mb::IconInformation);
            return;
        }
        // Carried to WriteLog, which creates the well's rows just in this case.
        newWell = !exists;
    } catch (const kv::DbError& e) {
        // Up to here the database has only been read, so there is nothing to roll back.
        SystemBox(e.text(), QStringLiteral("Database Error"), kv::mb::IconError);
        return;
    }

    // One transaction for every row: a failure leaves nothing behind, so the
    // user can correct the entry and create again under the same name.
    bool ok = false;
    // WriteLog fails in two ways, by returning false or by throwing DbError. Both leave ok false
    // and meet in the rollback below.
    try {
        WaitCursor wait;
        m_pDatabase->BeginTrans();
        ok = WriteLog(newWell, removeLeftovers);
        if (ok)
            m_pDatabase->CommitTrans();
    } catch (const kv::DbError& e) {
        // An exception between AddNew and the end of Update can leave the set with a pending new
        // row. It is dropped here, before the set is closed, so that the next attempt starts
        // clean.
        if (m_projectSet.IsAdding())
            m_projectSet.CancelUpdate();
        SystemBox(e.text(), QStringLiteral("Database Error"), kv::mb::IconError);
        ok = false;
    }
    if (!ok) {
        try {
            m_pDatabase->Rollback();
        } catch (const kv::DbError&) {
            // The transaction is gone either way.
        }
        if (m_projectSet.IsOpen())
            m_projectSet.Close();
        return;
    }
    // The log is committed by now. A failed reopen is reported, but the dialog still ends with
    // IdOk because the log exists.
    try {
        // The caller takes the set over on the stored row.
        m_projectSet.Close();
        m_projectSet.Open(CDynaRecordset::dynaset);
    } catch (const kv::DbError& e) {
        SystemBox(e.text(), QStringLiteral("Database Error"), kv::mb::IconError);
    }
    endDialog(kv::IdOk);
}

// Expects a running transaction and m_projectSet open under the new name. Returns false when the
// structure copy fails and lets database errors pass to the caller, which rolls back in both
// cases. Begin, commit and rollback stay with OnCreateLog.
bool CNewLogDlg::WriteLog(bool newWell, bool leftovers) {
    const bool metric = m_strUnits == QLatin1String("Metric");
    // Comes first because it deletes by log name: run later, it could take rows that this same
    // call has just written.
    if (leftovers)
        DeleteLogRows(*m_pDatabase, m_strUWI, m_strName);
    if (newWell) {
        CWellSet well(m_pDatabase);
        well.m_filter = QStringLiteral("UWI = ") + sqlQuote(m_strUWI);
        well.Open(CDynaRecordset::dynaset);
        well.AddNew();
        well.m_UWI = m_strUWI;
        // A new well starts with the log's name, as the dialog has one box for both.
        well.m_WELL_NAME = m_strName;
        well.m_STORAGE_UNITS = metric ? QStringLiteral("Metric") : QStringLiteral("Imperial");
        // The facies mark is written to the row of a new well; for an existing well this method
        // leaves the row as it is.
        if (m_bFacies)
            well.m_CONFIDENTIAL_FORM = QStringLiteral("facies");
        well.Update();
        // An empty dialect is treated as Jet. There the companion rows in KV_WELL_2 and KV_WELL_3
        // are written by hand, and each delete clears a row left under the same UWI that would
        // otherwise stand beside or block the insert.
        if (m_pDatabase->m_dialect.isEmpty() || m_pDatabase->m_dialect == QLatin1String(kDialectJet)) {
            const QVariantList uwi{m_strUWI};
            m_pDatabase->execute(QStringLiteral("DELETE FROM KV_WELL_2 WHERE UWI = ?"), uwi);
            m_pDatabase->execute(QStringLiteral("INSERT INTO KV_WELL_2(UWI) values(?)"), uwi);
            m_pDatabase->execute(QStringLiteral("DELETE FROM KV_WELL_3 WHERE UWI = ?"), uwi);
            m_pDatabase->execute(QStringLiteral("INSERT INTO KV_WELL_3(UWI) values(?)"), uwi);
        }
    }

    m_projectSet.AddNew();
    m_projectSet.m_ID = m_strName;
    m_projectSet.m_OBJ_TYPE = m_strLogType;
    // The same choice is coded in two ways: the log's row holds "M" or "I", the well's row the
    // full word.
    m_projectSet.m_MEASURE_UNITS = metric ? QStringLiteral("M") : QStringLiteral("I");
    m_projectSet.m_PRIMARY_UWI = m_strUWI;
    m_projectSet.m_SURVEY_SYS = m_strSurveySystem;
    m_projectSet.m_TP_NAME = m_strFormat;
    // The log starts today, as Edit > Log's New starts one: its form holds the
    // start date mandatory.
    TIMESTAMP_STRUCT today{};
    GetCurrentDate(today);
    m_projectSet.m_START_DATE = kv::DbTimestamp::fromDate(today.year, today.month, today.day);
    m_projectSet.m_CREATION_DATE = m_projectSet.m_START_DATE;
    // The dates are assigned directly, so their null flags are cleared by hand to have them count
    // as values.
    m_projectSet.SetFieldNull(&m_projectSet.m_START_DATE, false);
    m_projectSet.SetFieldNull(&m_projectSet.m_CREATION_DATE, false);
    m_projectSet.Update();

    {
        // A format is itself a stored log, so source and target are the same database: the layout
        // is copied from the log named by m_strFormat to the one named m_strName.
        CProjectStructure copier;
        copier.m_pSrcDatabase = m_pDatabase;
        copier.m_pDatabase = m_pDatabase;
        copier.m_strSrcPrjId = m_strFormat;
        copier.m_strPrjId = m_strName;
        copier.m_strUWI = m_strUWI;
        copier.m_bKeepNames = true;
        if (!copier.CopyConfigurations(false, true)) {
            // The message is shown here because a false return carries no text. The caller then
            // undoes the well and log rows written above.
            SystemBox(QStringLiteral("Failed to create log configuration."), QStringLiteral("System Information"),
                      kv::mb::IconError);
            return false;
        }
    }

    // Gives the well the standard fonts it lacks. They are stored under a reserved UWI for each
    // unit system and compared by TYPE: if the standard has A, B and C and the well has B, then A
    // and C are added and the well's own B stays untouched.
    CRichFontSet system(m_pDatabase);
    system.m_filter = QStringLiteral("UWI =") + sqlQuote(metric ? QStringLiteral("SYSTEM (M)") : QStringLiteral("SYSTEM (I)"));
    system.Open(CDynaRecordset::snapshot);
    // The missing rows are held in memory and written after the standard set is closed, so nothing
    // is inserted while that set is being read.
    std::vector<std::unique_ptr<CRichFontSet>> missing;
    for (; !system.IsEOF(); system.MoveNext()) {
        CRichFontSet own(m_pDatabase);
        own.m_filter = QStringLiteral("UWI = ") + sqlQuote(m_strUWI) + QStringLiteral(" AND TYPE = ") +
                       sqlQuote(system.m_TYPE);
        own.Open(CDynaRecordset::snapshot);
        if (own.IsEOF()) {
            auto row = std::make_unique<CRichFontSet>();
            row->AssignFields(system);
            missing.push_back(std::move(row));
        }
    }
    system.Close();
    if (!missing.empty()) {
        CRichFontSet add(m_pDatabase);
        add.m_filter = QStringLiteral("UWI = ") + sqlQuote(m_strUWI);
        add.Open(CDynaRecordset::dynaset);
        for (const auto& row : missing) {
            add.AddNew();
            add.AssignFields(*row);
            // Has to follow AssignFields, which brings along the reserved UWI of the standard row;
            // without this line the font would be stored under that UWI again.
            add.m_UWI = m_strUWI;
            add.Update();
        }
    }

    // Updates rows in place, so it has to follow the structure copy that creates the log's
    // configuration. The depth is rounded to a whole number, halves away from zero: 1234.5 is
    // stored as 1235.
    m_pDatabase->execute(QStringLiteral("UPDATE KV_LOG_CONFIGURATION SET LOG_DEPTH = ") +
                         kv::sqlNumber(std::round(m_dStartDepth)) + QStringLiteral(" WHERE PRJ_ID = ") +
                         sqlQuote(m_strName));
    return true;
}
