/*
 * Lets a user grant and revoke access to wells by adding and deleting rows that pair a grantee
 * with a well's UWI. The list boxes hold the working state: they are filled with display text from
 * the database, and the selected text is turned back into grantees and UWIs when a button is
 * pressed. Granting and revoking take the same path: collect the selection, check the user's
 * authority, ask for confirmation, write inside a transaction, report, then refresh the lists the
 * change affects. The transaction also installs the access policies before it touches a row, so
 * the server's rules and the list change together. Database errors are caught and shown here and
 * do not reach the caller.
 */
#include "forms/well_access_dlg.h"
#include "platform/help.h"

#include "common/dyna_database.h"
#include "common/message_box.h"
#include "common/text_validation.h"
#include "common/window_helpers.h"
#include "forms/record_boxes.h"
#include "forms/well_dlg.h"
#include "platform/db_error.h"
#include "platform/sql_text.h"
#include "schema/access_sets.h"
#include "schema/well_access_policies.h"
#include "schema/well_sets.h"

#include <QGuiApplication>
#include <QListWidget>

#include <algorithm>

namespace {

using kv::Ctl;
namespace cs = kv::cs;

const char* const kVerification = "System Verification";

// Qt keeps override cursors on a stack, so each set needs exactly one restore. Tying the pair to a
// scope keeps it balanced on early returns and exceptions, and lets guards nest, as when the grant
// refills the well list.
struct WaitCursor {
    WaitCursor() { QGuiApplication::setOverrideCursor(Qt::WaitCursor); }
    ~WaitCursor() { QGuiApplication::restoreOverrideCursor(); }
};

// Turns a list's drawing off while it is refilled.
struct NoRedraw {
    // An id with no control gives a null widget, and the guard then does nothing.
    NoRedraw(kv::Dialog& dlg, int id) : w(dlg.item(id)) {
        if (w)
            w->setUpdatesEnabled(false);
    }
    // Drawing is turned back on whatever its state was before, so an inner guard on the same list
    // would end the outer one's effect early. Keep guards on one list in separate scopes.
    ~NoRedraw() {
        if (w)
            w->setUpdatesEnabled(true);
    }
    QWidget* w;
};

void showDbError(const kv::DbError& e) {
    TaskModalMessageBox(nullptr, e.text(), QString(), kv::mb::Ok | kv::mb::IconError);
}

// The second button, No, is the default, so pressing Enter by habit changes nothing. Any result
// other than Yes counts as a refusal.
bool askYesNo(const QString& text) {
    return TaskModalMessageBox(nullptr, text, QString::fromLatin1(kVerification),
                               kv::mb::YesNo | kv::mb::IconQuestion | kv::mb::DefButton2) ==
           kv::IdYes;
}

// Refuses a change of the list to a user who may not make it.
bool MayChangeAccess(CDynaDatabase* db) {
    // A refusal and a failed authority query both end in false with a message already shown, so
    // callers simply return.
    try {
        const AccessAuthority a = QueryAccessAuthority(*db);
        if (a.allowed)
            return true;
        TaskModalMessageBox(
            nullptr,
            QStringLiteral("Only the owner of the database schema (%1) may grant or "
                           "revoke access to wells.")
                .arg(a.owner),
            QStringLiteral("System Information"), kv::mb::Ok | kv::mb::IconError);
    } catch (const kv::DbError& e) {
        showDbError(e);
    }
    return false;
}

// On PostgreSQL a typed grantee should be one of the database's logins (or
// PUBLIC): a typing error would grant nobody. The logins are offered, and the
// owner may still grant a login to be made later.
bool IsLoginOrPublic(CDynaDatabase* db, const QString& grantee) {
    // These cases pass without a question. The grant hands in just the typed name, so an empty one
    // means the grantees were picked from the list.
    if (grantee.isEmpty() || grantee.compare(QLatin1String("PUBLIC"), Qt::CaseInsensitive) == 0 ||
        db->engine() != kv::DbEngine::PostgreSQL)
        return true;
    try {
        // Both sides are compared in upper case because the grant stores grantees that way, while
        // a role name may be in lower case. Roles that cannot log in do not count as a match.
        if (!db->selectTexts(QStringLiteral("SELECT 1 FROM pg_roles WHERE rolcanlogin AND upper(rolname) = ?"),
                             {grantee.toUpper()})
                 .empty())
            return true;
        QStringList logins;
        for (const QStringList& r :
             db->selectTexts(QStringLiteral("SELECT upper(rolname) FROM pg_roles WHERE rolcanlogin ORDER BY 1")))
            logins << r.value(0);
        // Yes lets the unknown name through, so this question is a second confirmation after the
        // one about the grant itself.
        return askYesNo(QStringLiteral("%1 is not a login of this database.\n\nThe logins are: %2, and PUBLIC for "
                                       "every user.\n\nGrant access to %1 all the same?")
                            .arg(grantee.toUpper(), logins.join(QStringLiteral(", "))));
    } catch (const kv::DbError& e) {
        showDbError(e);
    }
    // Reached after a database error: a name that could not be checked is not granted.
    return false;
}

// The grantees of the list; to grant, also the server's logins and PUBLIC.
// An error the driver reports ends the list quietly.
void FillGrantees(CDynaDatabase* db, kv::Dialog& dlg, int listId, bool withLogins = false) {
    NoRedraw nr(dlg, listId);
    dlg.resetContent(listId);
    // Names are collected first and put into the list after the try block, so those read before an
    // error are still shown.
    QStringList names;
    try {
        CAccCtlGranteeSet set(db);
        set.m_sort = QStringLiteral("AC_GRANTEE_ID");
        set.Open(CDynaRecordset::snapshot);
        for (; !set.IsEOF(); set.MoveNext())
            names << set.m_AC_GRANTEE_ID;
        if (withLogins) {
            names << QStringLiteral("PUBLIC");
            if (db->engine() == kv::DbEngine::PostgreSQL)
                for (const QStringList& r : db->selectTexts(
                         QStringLiteral("SELECT upper(rolname) FROM pg_roles WHERE rolcanlogin ORDER BY 1")))
                    names << r.value(0);
        }
    } catch (const kv::DbError& e) {
        // A negative return code is the quiet case; other errors are shown.
        if (e.returnCode() >= 0)
            showDbError(e);
    }
    // A login that already has an entry comes from both sources, as PUBLIC may. A stored ANNA and
    // a login anna, read as ANNA, become one line.
    names.removeDuplicates();
    for (const QString& name : names)
        dlg.addString(listId, name);
}

// "A", "A and B", "A, B and C".
// "A, B and C"; past a screenful of names, the first ones and how many more,
// so that a question about hundreds of wells still fits on the screen.
QString Enumerated(const QStringList& items) {
    // With 14 names the text is the first 12 followed by " and 2 more".
    constexpr qsizetype kNamedAtMost = 12;
    if (items.size() > kNamedAtMost)
        return QStringList(items.mid(0, kNamedAtMost)).join(QStringLiteral(", ")) +
               QStringLiteral(" and %1 more").arg(items.size() - kNamedAtMost);
    // Joining nothing gives an empty text and joining one item gives the item itself, so neither
    // needs a separator.
    if (items.size() < 2)
        return items.join(QString());
    // For A, B and C the first two are joined to "A, B", then " and C" is added.
    return QStringList(items.mid(0, items.size() - 1)).join(QStringLiteral(", ")) + QStringLiteral(" and ") +
           items.last();
}

void FillWells(CDynaDatabase* db, kv::Dialog& dlg, int listId) {
    WaitCursor wait;
    NoRedraw nr(dlg, listId);
    dlg.resetContent(listId);
    // The authority query is inside the try as well, so if it fails the error is shown and the
    // list stays empty.
    try {
        // Whoever may change the access list on the server may grant every
        // well stored, also one no entry names yet (made or brought in
        // since): the list is not kept to the wells the list lets the
        // granter read. The server's own rule still decides what it gives.
        // Where the list is only advisory (no logins of the database's own),
        // every login may write it: the wells it reads are listed.
        if (const AccessAuthority a = QueryAccessAuthority(*db); a.allowed && !a.advisory) {
            for (const QStringList& r :
                 db->selectTexts(QStringLiteral("SELECT WELL_NAME, UWI FROM KV_WELL ORDER BY WELL_NAME, UWI")))
                dlg.addString(listId, WellEntryText(r.value(0), r.value(1)));
            // The guards restore the cursor and the drawing on this early return too.
            return;
        }
        CWellSet set(db);
        // Just the name and UWI of each row are used below, so the long binary columns need not be
        // read.
        set.m_fetchLongBinaries = false;
        set.m_sort = QStringLiteral("WELL_NAME");
        set.Open(CDynaRecordset::snapshot, {}, CDynaRecordset::readOnly);
        for (; !set.IsEOF(); set.MoveNext())
            dlg.addString(listId, WellEntryText(set.m_WELL_NAME, set.m_UWI));
    } catch (const kv::DbError& e) {
        showDbError(e);
    }
}

// Every well entry of a grantee, with the well's name when KV_WELL has it.
void FillGranteeWells(CDynaDatabase* db, kv::Dialog& dlg, const QString& grantee, int listId) {
    NoRedraw nr(dlg, listId);
    // Cleared before the test for an empty grantee, so a call with an empty name is the way to
    // empty the list.
    dlg.resetContent(listId);
    if (grantee.isEmpty())
        return;
    WaitCursor wait;
    try {
        CAccCtlWellSet set(db);
        set.m_sort = QStringLiteral("AC_OBJECT_ID");
        QString sql;
        // Oracle gets its outer join through the (+) mark in the filter and leaves the statement
        // text empty; other dialects get a full statement with LEFT OUTER JOIN. Both keep an entry
        // whose UWI has no row in KV_WELL, so it can still be seen and revoked.
        if (db->m_dialect == QLatin1String(kDialectOracle)) {
            set.m_filter = QStringLiteral("AC_GRANTEE_ID= ") + kv::sqlQuote(grantee) +
                           QStringLiteral(" AND UWI(+) =AC_OBJECT_ID");
        } else {
            sql = QStringLiteral(
                "SELECT A.AC_GRANTEE_ID, A.AC_OBJECT_ID, A.AC_PERMISSION, W.WELL_NAME "
                "FROM KV_ACCESS_CONTROL_LIST A LEFT OUTER JOIN KV_WELL W "
                "ON W.UWI = A.AC_OBJECT_ID");
            // The filter is plain SQL text rather than a bound parameter, so the name has to go
            // through sqlQuote. An apostrophe in it would otherwise end the literal.
            set.m_filter = QStringLiteral("A.AC_GRANTEE_ID = ") + kv::sqlQuote(grantee);
            // Replaces the unqualified sort set above, to match the table alias used in this
            // statement.
            set.m_sort = QStringLiteral("A.AC_OBJECT_ID");
        }
        set.Open(CDynaRecordset::snapshot, sql);
        for (; !set.IsEOF(); set.MoveNext())
            dlg.addString(listId, WellEntryText(set.m_WELL_NAME, set.m_AC_OBJECT_ID));
    } catch (const kv::DbError& e) {
        showDbError(e);
    }
}

void selectAll(kv::Dialog& dlg, int listId, bool select) {
    for (int i = 0, n = dlg.count(listId); i < n; ++i)
        dlg.setSel(listId, i, select);
}

// Deletes the access rows of the pairs in one transaction; an error rolls all back.
bool RevokePairs(CDynaDatabase* db, const std::vector<std::pair<QString, QString>>& pairs) {
    WaitCursor wait;
    // False means the transaction was not begun here. Commit and rollback are then left to whoever
    // began it.
    const bool own = db->BeginTrans();
    try {
        // The server holds what the list says (the tables of a newer program too).
        InstallWellAccessPolicies(*db);
        // A pair that no longer has a row deletes nothing and raises no error, so revoking
        // something already gone still succeeds.
        for (const auto& [grantee, uwi] : pairs)
            db->execute(QStringLiteral("DELETE FROM KV_ACCESS_CONTROL_LIST WHERE AC_GRANTEE_ID = ? "
                                       "AND AC_OBJECT_ID = ?"),
                        {grantee, uwi});
        if (own)
            db->CommitTrans();
        return true;
    } catch (const kv::DbError& e) {
        showDbError(e);
        // The first error has been shown already; a failing rollback must not escape or replace
        // it.
        try {
            if (own)
                db->Rollback();
        } catch (const kv::DbError&) {
        }
        return false;
    }
}

// Said once the revoke is stored.
void TellRevoked(const QString& whom, const QString& what) {
    TaskModalMessageBox(nullptr,
                        QStringLiteral("%1 may no longer see %2. An open log of the well empties at its next read "
                                       "(View > Refresh Data, or when that program is brought to the front).")
                            .arg(whom, what),
                        QStringLiteral("Revoke Access"), kv::mb::Ok | kv::mb::IconInformation);
}

void deleteSelected(kv::Dialog& dlg, int listId) {
    NoRedraw nr(dlg, listId);
    // Indexes are deleted from the highest down, because each deletion moves the later entries up.
    // With 1 and 3 selected, deleting 1 first would move entry 3 to 2, and the next call would
    // remove the wrong line.
    std::vector<int> sel = dlg.selectedIndexes(listId);
    std::sort(sel.begin(), sel.end());
    for (auto it = sel.rbegin(); it != sel.rend(); ++it)
        dlg.deleteString(listId, *it);
}

// Both lists are sorted by the control, so an entry's index says nothing about the order in which
// it was added. The code therefore reads entries back by their text instead of keeping a parallel
// array.
kv::DialogTemplate grantTemplate() {
    using D = CGrantAccessDlg;
    return {D::IDD,
            QStringLiteral("Grant Access"),
            330,
            230,
            {
                {-1, Ctl::Static, "Granter:", 6, 8, 40, 8},
                {D::IdGranter, Ctl::Edit, "", 50, 6, 100, 12, cs::ReadOnly},
                {-1, Ctl::Static, "Granter's Well List", 6, 24, 150, 8},
                {D::IdWellsAll, Ctl::PushButton, "All", 110, 22, 24, 11},
                {D::IdWellsNone, Ctl::PushButton, "None", 136, 22, 24, 11},
                {D::IdWells, Ctl::ListBox, "", 6, 36, 154, 130, cs::MultiSel | cs::Sort},
                {-1, Ctl::Static, "Grantees", 170, 24, 60, 8},
                {D::IdGranteesAll, Ctl::PushButton, "All", 270, 22, 24, 11},
                {D::IdGranteesNone, Ctl::PushButton, "None", 296, 22, 24, 11},
                {D::IdGrantees, Ctl::ListBox, "", 170, 36, 154, 130, cs::MultiSel | cs::Sort},
                {-1, Ctl::Static, "New Well (UWI)", 6, 172, 80, 8},
                {D::IdNewWell, Ctl::Edit, "", 6, 182, 154, 12},
                {-1, Ctl::Static, "New Grantee", 170, 172, 80, 8},
                {D::IdNewGrantee, Ctl::Edit, "", 170, 182, 154, 12, cs::Uppercase},
                {D::IdPrev, Ctl::PushButton, "Prev 100", 6, 208, 40, 14, cs::Disabled},
                {D::IdNext, Ctl::PushButton, "Next 100", 50, 208, 40, 14, cs::Disabled},
                {D::IdGrant, Ctl::PushButton, "Grant Access", 200, 208, 64, 14, cs::Default},
                {kv::IdCancel, Ctl::PushButton, "Close", 270, 208, 54, 14},
            }};
}

// The grantee list on the left takes a single selection and is read with curSel, while the other
// two lists take several and are read with selectedIndexes. Changing a list's style means changing
// how it is read.
kv::DialogTemplate revokeTemplate() {
    using D = CRevokeAccessDlg;
    return {
        D::IDD,
        QStringLiteral("Revoke Access"),
        340,
        250,
        {
            {-1, Ctl::Static, "Granter:", 6, 8, 40, 8},
            {D::IdGranter, Ctl::Edit, "", 50, 6, 100, 12, cs::ReadOnly},
            {-1, Ctl::GroupBox, "Revoke Access (Grantee View)", 4, 22, 164, 200},
            {-1, Ctl::Static, "Grantees", 8, 32, 60, 8},
            {D::IdGrantees, Ctl::ListBox, "", 8, 42, 156, 60, cs::Sort},
            {-1, Ctl::Static, "Grantee's Well List", 8, 106, 80, 8},
            {D::IdWellsAll, Ctl::PushButton, "All", 112, 104, 24, 11},
            {D::IdWellsNone, Ctl::PushButton, "None", 138, 104, 24, 11},
            {D::IdGranteeWells, Ctl::ListBox, "", 8, 116, 156, 84, cs::MultiSel | cs::Sort},
            {D::IdRevokeGranteeView, Ctl::PushButton, "Revoke Access (Grantee View)", 8, 204, 156,
             14},
            {-1, Ctl::GroupBox, "Revoke Access (Well View)", 172, 22, 164, 200},
            {D::IdPickWell, Ctl::PushButton, "Well Name ...", 176, 32, 60, 12},
            {D::IdWellName, Ctl::Edit, "", 238, 32, 94, 12, cs::ReadOnly},
            {-1, Ctl::Static, "UWI:", 176, 50, 30, 8},
            {D::IdUwi, Ctl::Edit, "", 238, 48, 94, 12, cs::ReadOnly},
            {D::IdWellGranteesAll, Ctl::PushButton, "All", 280, 64, 24, 11},
            {D::IdWellGranteesNone, Ctl::PushButton, "None", 306, 64, 24, 11},
            {D::IdWellGrantees, Ctl::ListBox, "", 176, 78, 156, 122, cs::MultiSel | cs::Sort},
            {D::IdRevokeWellView, Ctl::PushButton, "Revoke Access (Well View)", 176, 204, 156, 14},
            {D::IdPrev, Ctl::PushButton, "Prev 100", 6, 228, 40, 14, cs::Disabled},
            {D::IdNext, Ctl::PushButton, "Next 100", 50, 228, 40, 14, cs::Disabled},
            {kv::IdCancel, Ctl::PushButton, "Close", 280, 228, 54, 14},
        }};
}

} // namespace

// ---------------------------------------------------------------------------

QString WellEntryText(const QString& wellName, const QString& uwi) {
    // UwiOfWellEntry reads this layout back, so the two must change together. The UWI stands last,
    // in brackets, and an empty name still gives an entry that can be parsed.
    return wellName + QStringLiteral(" [") + uwi + u']';
}

QString UwiOfWellEntry(const QString& entry) {
    // Searching from the end lets the well name contain brackets. In "Alpha [B] [100]" the last
    // '[' is at 10 and the last ']' at 14, so the three characters from 11 on, "100", are
    // returned. This relies on the UWI itself having no '['.
    const qsizetype open = entry.lastIndexOf(u'[');
    const qsizetype close = entry.lastIndexOf(u']');
    // Text without a bracket pair in this order gives an empty UWI.
    if (open < 0 || close <= open)
        return {};
    return entry.mid(open + 1, close - open - 1);
}

// ---------------------------------------------------------------------------
// Grant Access

CGrantAccessDlg::CGrantAccessDlg(QWidget* parent) : Dialog(grantTemplate(), parent) {}

void CGrantAccessDlg::doDataExchange(kv::DataExchange& dx) {
    dx.text(IdGranter, m_strGranter);
    dx.text(IdNewGrantee, m_strNewGrantee);
    dx.text(IdNewWell, m_strNewWell);
}

bool CGrantAccessDlg::onInitDialog() {
    // Changed before the base call, because nothing later in this method puts the member into its
    // edit box.
    m_strGranter = m_strGranter.toUpper();
    Dialog::onInitDialog();
    CenterOnDesktop(this);
    FillWells(m_pDatabase, *this, IdWells);
    FillGrantees(m_pDatabase, *this, IdGrantees, true);
    return true;
}

bool CGrantAccessDlg::onCommand(int id, kv::Notify code) {
    if (code == kv::Notify::Clicked) {
        switch (id) {
        case IdWellsAll:
        case IdWellsNone:
            selectAll(*this, IdWells, id == IdWellsAll);
            // A typed UWI takes precedence over the selection in OnGrantAccess, so one left here
            // would silently override the wells just picked. The member and the edit box are
            // cleared together to stay in step.
            m_strNewWell.clear();
            setItemText(IdNewWell, QString());
            return true;
        case IdGranteesAll:
        case IdGranteesNone:
            selectAll(*this, IdGrantees, id == IdGranteesAll);
            return true;
        case IdGrant:
            OnGrantAccess();
            return true;
        default:
            break;
        }
    } else if (code == kv::Notify::SelChange) {
        if (id == IdWells) {
            m_strNewWell.clear();
            setItemText(IdNewWell, QString());
            return true;
        }
        if (id == IdGrantees) {
            // A typed grantee also wins over the selected ones, so picking in the list drops it.
            m_strNewGrantee.clear();
            setItemText(IdNewGrantee, QString());
            return true;
        }
    }
    return Dialog::onCommand(id, code);
}

void CGrantAccessDlg::OnGrantAccess() {
    // Brings the typed well and grantee into the members, which the checks below read.
    if (!updateData(true))
        return;
    if (!ValidateNameChars(m_strNewWell, QStringLiteral("UWI"), false))
        return;
    const std::vector<int> wellSel = selectedIndexes(IdWells);
    const std::vector<int> granteeSel = selectedIndexes(IdGrantees);
    if ((m_strNewWell.isEmpty() && wellSel.empty()) ||
        (m_strNewGrantee.isEmpty() && granteeSel.empty())) {
        TaskModalMessageBox(nullptr, QStringLiteral("Either wells or grantees not specified."),
                            QStringLiteral("System Information"), kv::mb::Ok);
        return;
    }
    // Asked before the confirmation, so a user without the right is not led through questions
    // first.
    if (!MayChangeAccess(m_pDatabase))
        return;
    QStringList wells, wellNames;
    // A typed UWI replaces the list selection instead of adding to it. It is not looked up in
    // KV_WELL here, so access can be granted for a well that is not stored yet.
    if (!m_strNewWell.isEmpty()) {
        wells << m_strNewWell;
        wellNames << m_strNewWell;
    } else {
        for (int i = 0, n = count(IdWells); i < n; ++i)
            if (isSelected(IdWells, i)) {
                // The two lists run in parallel: the bare UWI goes into the row, the full entry
                // text into the messages.
                wells << UwiOfWellEntry(stringAt(IdWells, i));
                wellNames << stringAt(IdWells, i);
            }
    }
    const QString newGrantee = m_strNewGrantee.trimmed();
    QStringList grantees;
    if (!newGrantee.isEmpty()) {
        // Stored in upper case whether typed or picked, so the same grantee does not get entries
        // in two spellings.
        grantees << newGrantee.toUpper();
    } else {
        for (int i = 0, n = count(IdGrantees); i < n; ++i)
            if (isSelected(IdGrantees, i))
                grantees << stringAt(IdGrantees, i).toUpper();
    }
    const QString whom = Enumerated(grantees);
    const QString what = (wells.size() == 1 ? QStringLiteral("the well ") : QStringLiteral("the wells ")) +
                         Enumerated(wellNames);
    if (!askYesNo(QStringLiteral("Do you really want to GRANT %1 access to %2?").arg(whom, what)))
        return;
    if (!IsLoginOrPublic(m_pDatabase, newGrantee))
        return;

    WaitCursor wait;
    // The counters count pairs of well and grantee, not wells: 3 wells for 2 grantees make 6
    // attempts.
    int granted = 0;
    int skipped = 0;

    CDynaDatabase* db = m_pDatabase;
    const bool own = db->BeginTrans();
    // A refused row is skipped; on PostgreSQL a savepoint keeps the
    // transaction usable after it.
    const bool savepoints = db->inTransaction();
    // Errors outside the inner try, such as a failing policy installation or SAVEPOINT, end the
    // whole grant. A refused row costs just that row.
    try {
        InstallWellAccessPolicies(*db);
        CAccessCtlListSet set(db);
        // The set is used just to add rows, and this filter keeps entries with a named grantee
        // from being loaded.
        set.m_filter = QStringLiteral("AC_GRANTEE_ID = ''");
        set.Open(CDynaRecordset::dynaset);
        for (const QString& uwi : wells) {
            for (const QString& grantee : grantees) {
                if (savepoints)
                    db->execute(QStringLiteral("SAVEPOINT kv_grant_row"));
                try {
                    set.AddNew();
                    set.m_AC_GRANTEE_ID = grantee;
                    set.m_AC_OBJECT_ID = uwi;
                    set.Update();
                    if (savepoints)
                        db->execute(QStringLiteral("RELEASE SAVEPOINT kv_grant_row"));
                    // Counted after the row is written and its savepoint released, so an error in
                    // either counts as skipped.
                    ++granted;
                } catch (const kv::DbError&) {
                    ++skipped;
                    // Leaves the add mode, so that the next AddNew starts from a fresh record. The
                    // rollback to the savepoint then undoes the failed statement and keeps the
                    // rows granted before it.
                    set.CancelUpdate();
                    if (savepoints)
                        db->execute(QStringLiteral("ROLLBACK TO SAVEPOINT kv_grant_row"));
                }
            }
        }
        set.Close();
        // Commits the rows that went through even when others were skipped.
        if (own)
            db->CommitTrans();
    } catch (const kv::DbError& e) {
        showDbError(e);
        try {
            if (own)
                db->Rollback();
        } catch (const kv::DbError&) {
        }
        // Returns without the report and the refills, so the lists and the selection stay ready
        // for another try.
        return;
    }
    // Refilling loses the selection, so each list is reloaded just when a name was typed for it.
    // After a grant made from the lists the same picks remain for the next one.
    if (!m_strNewWell.isEmpty())
        FillWells(db, *this, IdWells);
    if (!newGrantee.isEmpty())
        FillGrantees(db, *this, IdGrantees, true);
    // Said once it is stored; an entry already on the list is not stored twice.
    QString told = granted > 0 ? QStringLiteral("%1 may now see %2. An open log shows the well at View > Refresh Data "
                                                "or when the program is brought to the front.")
                                     .arg(whom, what)
                               : QStringLiteral("Nothing was granted.");
    // With 3 wells, 2 grantees and one pair already stored, granted is 5 and skipped is 1, which
    // reads "1 of the 6 entries was already on the access list or refused, and was not stored
    // again."
    if (skipped > 0)
        told += QStringLiteral("\n\n%1 of the %2 entries %3 already on the access list or refused, and %4 not "
                               "stored again.")
                    .arg(skipped)
                    .arg(granted + skipped)
                    .arg(skipped == 1 ? QStringLiteral("was") : QStringLiteral("were"),
                         skipped == 1 ? QStringLiteral("was") : QStringLiteral("were"));
    TaskModalMessageBox(nullptr, told, QStringLiteral("Grant Access"), kv::mb::Ok | kv::mb::IconInformation);
}

// ---------------------------------------------------------------------------
// Revoke Access

CRevokeAccessDlg::CRevokeAccessDlg(QWidget* parent) : Dialog(revokeTemplate(), parent) {}

// The well name is not exchanged here: SetWell writes it straight to its box and OnRevokeWellView
// reads it from there.
void CRevokeAccessDlg::doDataExchange(kv::DataExchange& dx) {
    dx.text(IdGranter, m_strGranter);
    dx.text(IdUwi, m_strUWI);
}

bool CRevokeAccessDlg::onInitDialog() {
    m_strGranter = m_strGranter.toUpper();
    Dialog::onInitDialog();
    CenterOnDesktop(this);
    FillGrantees(m_pDatabase, *this, IdGrantees);
    // No grantee is picked yet, so the empty name just clears the well list.
    FillGranteeWells(m_pDatabase, *this, QString(), IdGranteeWells);
    return true;
}

bool CRevokeAccessDlg::onCommand(int id, kv::Notify code) {
    if (code == kv::Notify::Clicked) {
        switch (id) {
        case IdWellsAll:
        case IdWellsNone:
            selectAll(*this, IdGranteeWells, id == IdWellsAll);
            return true;
        case IdWellGranteesAll:
        case IdWellGranteesNone:
            selectAll(*this, IdWellGrantees, id == IdWellGranteesAll);
            return true;
        case IdPickWell:
            OnPickWell();
            return true;
        case IdRevokeGranteeView:
            OnRevokeGranteeView();
            return true;
        case IdRevokeWellView:
            OnRevokeWellView();
            return true;
        default:
            break;
        }
    } else if (code == kv::Notify::SelChange && id == IdGrantees) {
        // The well list follows the picked grantee, which is what lets OnRevokeGranteeView pair
        // its entries with the current grantee.
        FillGranteeWells(m_pDatabase, *this, stringAt(IdGrantees, curSel(IdGrantees)),
                         IdGranteeWells);
        return true;
    }
    return Dialog::onCommand(id, code);
}

bool CRevokeAccessDlg::onHelpInfo() {
    kv::showHelp(QStringLiteral("::/Chapter One-File Menu.htm#e>Velmora Help"));
    return true;
}

void CRevokeAccessDlg::OnPickWell() {
    CRecWellBox box;
    box.m_set.setConnection(m_pDatabase);
    // Cancelling the lookup keeps the well and grantees shown before. Otherwise the choice is read
    // from the current row of the box's record set.
    if (RunLookupTable(box, this, QStringLiteral("Well List")) == kv::IdOk)
        SetWell(box.m_set.m_WELL_NAME, box.m_set.m_UWI);
}

void CRevokeAccessDlg::SetWell(const QString& wellName, const QString& uwi) {
    setItemText(IdWellName, wellName);
    m_strUWI = uwi;
    // The box must be set along with the member: OnRevokeWellView calls updateData(true), which
    // reads the UWI back from the box and would overwrite a value held in the member alone.
    setItemText(IdUwi, uwi);
    NoRedraw nr(*this, IdWellGrantees);
    resetContent(IdWellGrantees);
    try {
        CAccessCtlListSet set(m_pDatabase);
        // Lists the grantees with an entry for this very UWI. A PUBLIC entry appears as a line of
        // its own and is revoked separately from those of single logins.
        set.m_filter = CExtRecordset::SqlTextTerm("AC_OBJECT_ID", uwi);
        set.m_sort = QStringLiteral("AC_GRANTEE_ID");
        set.Open(CDynaRecordset::snapshot, {}, CDynaRecordset::readOnly);
        for (; !set.IsEOF(); set.MoveNext())
            addString(IdWellGrantees, set.m_AC_GRANTEE_ID);
    } catch (const kv::DbError& e) {
        if (e.returnCode() >= 0)
            showDbError(e);
    }
}

void CRevokeAccessDlg::OnRevokeGranteeView() {
    const std::vector<int> wells = selectedIndexes(IdGranteeWells);
    // A negative index means that no grantee is picked.
    const int granteeAt = curSel(IdGrantees);
    // A click that revokes nothing says what is missing.
    if (granteeAt < 0 || wells.empty()) {
        TaskModalMessageBox(nullptr,
                            granteeAt < 0 ? QStringLiteral("Pick the grantee first, then the wells to revoke in the "
                                                           "grantee's well list.")
                                          : QStringLiteral("Pick the wells to revoke in the grantee's well list "
                                                           "first. Nothing was revoked."),
                            QStringLiteral("System Information"), kv::mb::Ok | kv::mb::IconInformation);
        return;
    }
    if (!MayChangeAccess(m_pDatabase))
        return;
    const QString grantee = stringAt(IdGrantees, granteeAt);
    QStringList wellNames;
    for (int i : wells)
        wellNames << stringAt(IdGranteeWells, i);
    const QString what =
        (wellNames.size() == 1 ? QStringLiteral("the well ") : QStringLiteral("the wells ")) + Enumerated(wellNames);
    if (!askYesNo(QStringLiteral("Do you really want to REVOKE the access of %1 to %2?").arg(grantee, what)))
        return;
    std::vector<std::pair<QString, QString>> pairs;
    for (int i = 0, n = count(IdGranteeWells); i < n; ++i)
        if (isSelected(IdGranteeWells, i))
            pairs.emplace_back(grantee, UwiOfWellEntry(stringAt(IdGranteeWells, i)));
    // RevokePairs has shown the error by then, and the lists stay as they were, matching what is
    // stored.
    if (!RevokePairs(m_pDatabase, pairs))
        return;
    TellRevoked(grantee, what);
    deleteSelected(*this, IdGranteeWells);
    // A grantee with no entry left should drop out of the list, so it is reloaded. While wells
    // remain it is left alone, which keeps the grantee selected for a further revoke.
    if (count(IdGranteeWells) == 0)
        FillGrantees(m_pDatabase, *this, IdGrantees);
    // The well view may still show the access just revoked, so it is reset: its list takes all
    // grantees, and the well is cleared so that they are not taken for the grantees of that well.
    FillGrantees(m_pDatabase, *this, IdWellGrantees);
    m_strUWI.clear();
    setItemText(IdWellName, QString());
    setItemText(IdUwi, QString());
}

void CRevokeAccessDlg::OnRevokeWellView() {
    // Reads m_strUWI from its box, which SetWell fills and OnRevokeGranteeView clears; an empty
    // value means that no well is picked.
    if (!updateData(true))
        return;
    const std::vector<int> grantees = selectedIndexes(IdWellGrantees);
    if (grantees.empty()) {
        TaskModalMessageBox(nullptr,
                            m_strUWI.isEmpty() ? QStringLiteral("Pick the well first with \"Well Name ...\", then "
                                                                "the grantees whose access to it is revoked.")
                                               : QStringLiteral("Pick the grantees whose access is revoked first. "
                                                                "Nothing was revoked."),
                            QStringLiteral("System Information"), kv::mb::Ok | kv::mb::IconInformation);
        return;
    }
    // After a revoke in the grantee view this list holds every grantee and no
    // well is picked: say what is missing rather than do nothing.
    if (m_strUWI.isEmpty()) {
        TaskModalMessageBox(nullptr, QStringLiteral("Pick the well first with \"Well Name ...\"."),
                            QStringLiteral("System Information"), kv::mb::Ok | kv::mb::IconInformation);
        return;
    }
    if (!MayChangeAccess(m_pDatabase))
        return;
    QStringList granteeNames;
    for (int i : grantees)
        granteeNames << stringAt(IdWellGrantees, i);
    const QString well = QStringLiteral("the well ") + WellEntryText(itemText(IdWellName), m_strUWI);
    if (!askYesNo(QStringLiteral("Do you really want to REVOKE the access of %1 to %2?")
                      .arg(Enumerated(granteeNames), well)))
        return;
    std::vector<std::pair<QString, QString>> pairs;
    for (int i = 0, n = count(IdWellGrantees); i < n; ++i)
        if (isSelected(IdWellGrantees, i))
            pairs.emplace_back(stringAt(IdWellGrantees, i), m_strUWI);
    if (!RevokePairs(m_pDatabase, pairs))
        return;
    TellRevoked(Enumerated(granteeNames), well);
    // Done after the revoke has succeeded, so a line disappears just when its row is gone.
    deleteSelected(*this, IdWellGrantees);
    // Reloaded in case one of the grantees lost the last entry. This also drops the selected
    // grantee, so the well list beside it is emptied next rather than left showing wells of
    // nobody.
    FillGrantees(m_pDatabase, *this, IdGrantees);
    FillGranteeWells(m_pDatabase, *this, QString(), IdGranteeWells);
}
