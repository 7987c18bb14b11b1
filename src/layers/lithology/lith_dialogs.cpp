/*
 * Drives three dialogs over a well's lithology tables and registers the makers that open them.
 * They read and write through the operations of lith_maintenance, and the two with lists keep the
 * rows they read in m_rows, in the list's order, so that a selected index leads back to the stored
 * bed. The contact angles tool is modeless: it holds the document's tool slot, takes depths
 * through SelectContactAt and UpdateContact, and after a write reads its list again and refreshes
 * the document. The integrity check and the interval deletion are modal; before deleting they test
 * that the well may be written, then ask, and afterwards announce the beds that went. The makers
 * set database, well and document before the window opens.
 */
#include "layers/lithology/lith_dialogs.h"

#include "app/app_dialogs.h"
#include "app/kelvane_doc.h"
#include "common/dialog_registry.h"
#include "common/message_box.h"
#include "common/number_text.h"
#include "common/window_helpers.h"
#include "forms/lookup_table.h"
#include "forms/record_boxes.h"
#include "forms/record_protocol.h"
#include "forms/well_dlg.h"
#include "layers/lithology/rock_type_builder.h"
#include "logview/doc_access.h"
#include "platform/interaction.h"
#include "platform/profile.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QScreen>

#include <cmath>

using namespace kv;
using namespace kv::lithology;
namespace docx = kv::logview::docx;

namespace {

// OK is hidden and marked as the default button, and onCommand answers it without doing anything,
// so it cannot end the tool; Exit does. Hover Select is hidden too, yet its state still passes
// through doDataExchange. Controls with id -1 are captions that are not read back.
kv::DialogTemplate contactTemplate() {
    using D = CBeddingContactDlg;
    using kv::Ctl;
    namespace cs = kv::cs;
    return {D::IDD,
            QStringLiteral("Bedding Contact Angles"),
            420,
            200,
            {
                {D::IdList, Ctl::ListCtrl, QString(), 7, 7, 406, 110, cs::MultiSel},
                {-1, Ctl::Static, QStringLiteral("Angle"), 7, 124, 50, 8},
                {D::IdAngle, Ctl::Edit, QString(), 7, 134, 50, 12},
                {-1, Ctl::Static, QStringLiteral("Encounter Extent"), 62, 124, 60, 8},
                {D::IdEncounter, Ctl::Edit, QString(), 62, 134, 60, 12},
                {-1, Ctl::Static, QStringLiteral("Departure Extent"), 127, 124, 60, 8},
                {D::IdDeparture, Ctl::Edit, QString(), 127, 134, 60, 12},
                {D::IdUpdate, Ctl::PushButton, QStringLiteral("Update"), 192, 133, 40, 14},
                {-1, Ctl::GroupBox, QStringLiteral("Change Range"), 4, 152, 370, 44},
                {-1, Ctl::Static, QStringLiteral("From "), 8, 164, 40, 8},
                {D::IdFrom, Ctl::Edit, QString(), 8, 174, 45, 12},
                {-1, Ctl::Static, QStringLiteral("To"), 57, 164, 40, 8},
                {D::IdTo, Ctl::Edit, QString(), 57, 174, 45, 12},
                {-1, Ctl::Static, QStringLiteral("Encounter Extent"), 106, 164, 60, 8},
                {D::IdRangeEncounter, Ctl::Edit, QString(), 106, 174, 60, 12},
                {-1, Ctl::Static, QStringLiteral("Departure Extent"), 170, 164, 60, 8},
                {D::IdRangeDeparture, Ctl::Edit, QString(), 170, 174, 60, 12},
                {-1, Ctl::Static, QStringLiteral("Angle"), 234, 164, 40, 8},
                {D::IdRangeAngle, Ctl::Edit, QString(), 234, 174, 40, 12},
                {D::IdApply, Ctl::PushButton, QStringLiteral("Apply"), 280, 173, 40, 14},
                {D::IdHoverSelect, Ctl::CheckBox, QStringLiteral("Hover Select"), 330, 124, 60, 10, cs::Hidden},
                {kv::IdOk, Ctl::PushButton, QStringLiteral("OK"), 330, 150, 40, 14, cs::Default | cs::Hidden},
                {kv::IdCancel, Ctl::PushButton, QStringLiteral("Exit"), 378, 180, 40, 14},
            }};
}

// Both well fields are read-only because CheckIntervals takes its key from the UWI field: its text
// comes from the well list in OnWell, not from typing. Exit is the default button, not Fix.
kv::DialogTemplate integrityTemplate() {
    using D = CLithIntegrityDlg;
    using kv::Ctl;
    namespace cs = kv::cs;
    return {D::IDD,
            QStringLiteral("Lithology Integrity"),
            220,
            80,
            {
                {D::IdWell, Ctl::PushButton, QStringLiteral("Well..."), 7, 7, 45, 14},
                {D::IdWellName, Ctl::Edit, QString(), 57, 8, 155, 12, cs::ReadOnly},
                {-1, Ctl::Static, QStringLiteral("UWI /API:"), 7, 28, 45, 8},
                {D::IdUwi, Ctl::Edit, QString(), 57, 26, 155, 12, cs::ReadOnly},
                {D::IdCheck, Ctl::PushButton, QStringLiteral("Check"), 7, 56, 45, 14},
                {D::IdFix, Ctl::PushButton, QStringLiteral("Fix"), 57, 56, 45, 14},
                {kv::IdCancel, Ctl::PushButton, QStringLiteral("Exit"), 167, 56, 45, 14, cs::Default},
            }};
}

// OK and Cancel have no handler of their own in this dialog. Rows go by Delete Selected, the
// list's menu or the Delete key, and are already gone from the database when the dialog closes.
kv::DialogTemplate deleteTemplate() {
    using D = CDelLogIntervalDlg;
    using kv::Ctl;
    namespace cs = kv::cs;
    return {D::IDD,
            QStringLiteral("Delete Lithology/Facies Interval"),
            330,
            200,
            {
                {D::IdList, Ctl::ListCtrl, QString(), 7, 7, 316, 160, cs::MultiSel},
                {D::IdDeleteSelected, Ctl::PushButton, QStringLiteral("Delete Selected"), 7, 176, 70, 14},
                {kv::IdOk, Ctl::PushButton, QStringLiteral("OK"), 219, 176, 50, 14, cs::Default},
                {kv::IdCancel, Ctl::PushButton, QStringLiteral("Cancel"), 273, 176, 50, 14},
            }};
}

// Stricter than ParseOptionalNumber, which accepts a blank text as "no value": here a blank is a
// failure as well. "12.5" gives 12.5, while "" and "12 ft" return false and leave *out alone, so a
// caller's starting value stands.
bool numberOf(const QString& text, double* out) {
    std::optional<double> v;
    if (!ParseOptionalNumber(text, &v) || !v)
        return false;
    *out = *v;
    return true;
}

} // namespace

// ---- bedding contact angles ------------------------------------------------------------------------

CBeddingContactDlg::CBeddingContactDlg(QWidget* parent) : Dialog(contactTemplate(), parent) {}

bool CBeddingContactDlg::onInitDialog() {
    Dialog::onInitDialog();
    // The list cannot be read without a database, and the writes refresh the document, so the
    // setup stops before anything is filled.
    if (!m_pDatabase || !m_pDoc)
        return false;
    const char* const headings[] = {"Rock Type",        "Rock Modifier",    "Bed Angle",       "Encounter Depth",
                                    "Departure Depth",  "Encounter Extent", "Departure Extent", "Covered Range"};
    // The column numbers are a contract with the rest of the class: 2 is read back as the angle, 3
    // and 4 as the bed's depths, 5 and 6 as the extents. Moving a heading means changing those
    // reads too.
    for (int c = 0; c < 8; ++c)
        insertColumn(IdList, c, QString::fromLatin1(headings[c]), c == 7 ? 120 : 70);
    Populate();
    const QString section = QStringLiteral("Dialog positions");
    int x = profile().readInt(section, QStringLiteral("CBeddingContactDlgX"), 10);
    int y = profile().readInt(section, QStringLiteral("CBeddingContactDlgY"), 10);
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        x = std::min(x, screen->availableGeometry().width());
        y = std::min(y, screen->availableGeometry().height());
    }
    // A stored coordinate of zero or less is replaced by 10, so a saved position of -5, 200 opens
    // at 10, 200.
    move(x <= 0 ? 10 : x, y <= 0 ? 10 : y);
    return true;
}

// Rebuilds list and m_rows together, since the write handlers use a list index directly as an
// index into m_rows. Clearing the list also drops the selection, which AfterWrite puts back.
void CBeddingContactDlg::Populate() {
    resetContent(IdList);
    m_rows = ListBedContacts(m_pDatabase, m_strUwi, m_bMetric);
    for (size_t i = 0; i < m_rows.size(); ++i) {
        const BedContactRow& r = m_rows[i];
        const int k = addString(IdList, r.rock);
        const QString cols[] = {r.rock, r.modifier, r.angle, r.top, r.base, r.encounter, r.departure, r.covered};
        // Starts at 1 because addString has already put the rock type into column 0.
        for (int c = 1; c < 8; ++c)
            setSubItemText(IdList, k, c, cols[c]);
    }
}

void CBeddingContactDlg::doDataExchange(kv::DataExchange& dx) {
    dx.text(IdAngle, m_strAngle);
    dx.text(IdEncounter, m_strEncounterExtent);
    dx.text(IdDeparture, m_strDepartureExtent);
    dx.text(IdFrom, m_strFrom);
    dx.text(IdTo, m_strTo);
    dx.text(IdRangeEncounter, m_strRangeEncounterExtent);
    dx.text(IdRangeDeparture, m_strRangeDepartureExtent);
    dx.text(IdRangeAngle, m_strRangeAngle);
    // The check box is exchanged as an int, so the bool travels through a local copy in both
    // directions.
    int hover = m_bHoverSelect;
    dx.check(IdHoverSelect, hover);
    m_bHoverSelect = hover != 0;
}

// One selected row loads its angle and extents into the upper fields; two or more fill the From
// and To of the range instead. An empty selection leaves the fields as they are.
void CBeddingContactDlg::OnClickContactList() {
    const std::vector<int> sel = selectedIndexes(IdList);
    if (sel.size() >= 2) {
        SelectRangeFromSelection();
        return;
    }
    if (sel.empty())
        return;
    // The members are brought up to date from the window first, because updateData(false) writes
    // all of them back: without this, text typed in the range fields would be replaced by older
    // values.
    updateData(true);
    m_strAngle = subItemText(IdList, sel.front(), 2);
    m_strEncounterExtent = subItemText(IdList, sel.front(), 5);
    m_strDepartureExtent = subItemText(IdList, sel.front(), 6);
    updateData(false);
}

// Takes the encounter depth (column 3) of the first and last entries of the selection. With rows
// at 1000.00, 1005.50 and 1010.25 selected in that order, From becomes 1000.00 and To 1010.25. The
// single-bed angle is cleared, as it belongs to no one row any more.
void CBeddingContactDlg::SelectRangeFromSelection() {
    const std::vector<int> sel = selectedIndexes(IdList);
    if (sel.empty())
        return;
    double a = 0, b = 0;
    numberOf(subItemText(IdList, sel.front(), 3).left(50), &a);
    numberOf(subItemText(IdList, sel.back(), 3).left(50), &b);
    updateData(true);
    m_strAngle.clear();
    m_strFrom = FormatFixed(a, 2);
    m_strTo = FormatFixed(b, 2);
    updateData(false);
}

// Writes the three upper fields to the first selected bed. UpdateBedContact compares them with the
// row as it was listed, so pressing Update with nothing altered ends quietly and without a
// refresh.
bool CBeddingContactDlg::OnUpdateButton() {
    if (!updateData(true))
        return false;
    const std::vector<int> sel = selectedIndexes(IdList);
    // The index is checked against m_rows, not the list, because m_rows is what it is about to
    // address.
    if (sel.empty() || size_t(sel.front()) >= m_rows.size())
        return false;
    const int index = sel.front();
    QString error;
    const WriteResult r = UpdateBedContact(m_pDatabase, m_strUwi, m_rows[size_t(index)], m_strAngle,
                                           m_strEncounterExtent, m_strDepartureExtent, &error);
    if (r == WriteResult::Unchanged)
        return false;
    if (r == WriteResult::NotANumber) {
        kv::appMessageBox(QStringLiteral("Enter a number."), mb::Ok);
        return false;
    }
    if (r == WriteResult::DbError)
        TaskModalMessageBox(this, error, QStringLiteral("Database Error"), mb::Ok);
    // Reached after a database error too, so that the list goes back to what is stored and the
    // failed entry does not look saved.
    AfterWrite(index);
    return r == WriteResult::Written;
}

// Writes the range fields to the beds of one log between From and To. Missing limits, or no value
// to set, come back as Unchanged and end without a message.
bool CBeddingContactDlg::OnApplyRange() {
    if (!updateData(true))
        return false;
    const std::vector<int> sel = selectedIndexes(IdList);
    // The range stays on one log: that of the selected bed, else the geologist's.
    QString log = QStringLiteral("GEOLOGIST");
    if (!sel.empty() && size_t(sel.front()) < m_rows.size())
        log = m_rows[size_t(sel.front())].logId;
    int changed = 0;
    QString error;
    const WriteResult r = ApplyBedContactRange(m_pDatabase, m_strUwi, log, m_strFrom, m_strTo, m_strRangeAngle,
                                               m_strRangeEncounterExtent, m_strRangeDepartureExtent, &changed, &error);
    if (r == WriteResult::Unchanged)
        return false;
    if (r == WriteResult::NotANumber) {
        kv::appMessageBox(QStringLiteral("Enter a number."), mb::Ok);
        return false;
    }
    if (r == WriteResult::DbError)
        TaskModalMessageBox(this, error, QStringLiteral("Database Error"), mb::Ok);
    // With nothing selected, -1 tells AfterWrite to leave the new list without a selection.
    AfterWrite(sel.empty() ? -1 : sel.front());
    return r == WriteResult::Written;
}

// Shows the stored state after a write attempt. The list is ordered by base depth and the contact
// writes do not alter depths, so the old index normally still points at the same bed and can be
// selected again.
void CBeddingContactDlg::AfterWrite(int index) {
    Populate();
    if (index >= 0 && index < count(IdList))
        setSel(IdList, index, true);
    if (m_pDoc)
        docx::RefreshData(m_pDoc, -1);
}

// Selects the rows whose encounter depth equals the given one to the hundredth and loads the last
// of them into the fields. A depth of 1234.567 rounds to 1234.57 and matches the row showing
// "1234.57".
void CBeddingContactDlg::SelectContactAt(double depth) {
    const double d = std::round(depth * 100) / 100;
    int last = -1;
    for (int i = 0; i < count(IdList); ++i) {
        // Each row is deselected as the loop passes it, so an earlier selection is gone even when
        // no depth matches.
        setSel(IdList, i, false);
        double top = 0;
        // Compared as whole hundredths (123457 against 123457), because two doubles that print
        // alike need not be equal.
        if (numberOf(subItemText(IdList, i, 3).left(50), &top) && std::llround(top * 100) == std::llround(d * 100)) {
            setSel(IdList, i, true);
            last = i;
        }
    }
    if (last < 0)
        return;
    updateData(true);
    m_strAngle = subItemText(IdList, last, 2);
    m_strEncounterExtent = subItemText(IdList, last, 5);
    m_strDepartureExtent = subItemText(IdList, last, 6);
    updateData(false);
}

// Turns two absolute depths into extents relative to the first selected bed and saves them at
// once. For a bed from 1000.00 to 1004.00, an encounter at 990 and a departure at 1010 give
// extents of -10.00 and 6.00.
void CBeddingContactDlg::UpdateContact(double encounter, double departure) {
    const double e = std::round(encounter * 100) / 100, d = std::round(departure * 100) / 100;
    const std::vector<int> sel = selectedIndexes(IdList);
    if (sel.empty())
        return;
    double top = 0, base = 0;
    if (!numberOf(subItemText(IdList, sel.front(), 3), &top) || !numberOf(subItemText(IdList, sel.front(), 4), &base))
        return;
    // The encounter may not lie below the bed's top nor the departure above its base, which keeps
    // the encounter extent at or below zero and the departure extent at or above it.
    if (e > top || d < base)
        return;
    updateData(true);
    m_strEncounterExtent = FormatFixed(e - top, 2);
    m_strDepartureExtent = FormatFixed(d - base, 2);
    updateData(false);
    OnUpdateButton();
}

bool CBeddingContactDlg::onCommand(int id, kv::Notify code) {
    // Both notifications are handled: a click on a row may come without a change of selection, and
    // the fields are to be loaded then as well.
    if (id == IdList && (code == kv::Notify::SelChange || code == kv::Notify::Clicked)) {
        OnClickContactList();
        return true;
    }
    if (code == kv::Notify::Clicked) {
        switch (id) {
        case IdUpdate: OnUpdateButton(); return true;
        case IdApply: OnApplyRange(); return true;
        case IdHoverSelect: m_bHoverSelect = checkState(IdHoverSelect) != 0; return true;
        // Swallowed on purpose of the modeless life of the tool: passed on to the base class, OK
        // would be handled there as an ordinary dialog's.
        case kv::IdOk: return true;
        default: break;
        }
    }
    return Dialog::onCommand(id, code);
}

void CBeddingContactDlg::onCancel() {
    profile().writeInt(QStringLiteral("Dialog positions"), QStringLiteral("CBeddingContactDlgX"), x());
    profile().writeInt(QStringLiteral("Dialog positions"), QStringLiteral("CBeddingContactDlgY"), y());
    if (m_pDoc)
        docx::RedrawAllViews(m_pDoc);
    // The maker created this dialog with new and nobody else deletes it. deleteLater waits for the
    // event loop, so the object outlives the handler that is still running.
    destroyWindow();
    deleteLater();
}

void CBeddingContactDlg::onDestroy() {
    // The slot is released only while it still holds this very window and kind; a tool that has
    // taken the slot since must not be thrown out by this one's end. Pointer, kind and owner view
    // are cleared together because the maker tests the first two as a pair.
    if (m_pDoc && m_pDoc->m_pModelessDialog == this && m_pDoc->m_modelessKind == kBeddingContactKind) {
        m_pDoc->m_pModelessDialog = nullptr;
        m_pDoc->m_modelessKind = 0;
        m_pDoc->m_pModelessOwnerView = nullptr;
    }
    Dialog::onDestroy();
}

// ---- integrity check --------------------------------------------------------------------------------

CLithIntegrityDlg::CLithIntegrityDlg(QWidget* parent) : Dialog(integrityTemplate(), parent) {}

bool CLithIntegrityDlg::onInitDialog() {
    const bool result = Dialog::onInitDialog();
    CenterOnDesktop(this);
    return result;
}

void CLithIntegrityDlg::OnWell() {
    CRecWellBox box;
    // The connection has to be set before the lookup runs, as the list is read through it. Leaving
    // the lookup with anything but OK keeps the well chosen earlier.
    box.m_set.setConnection(m_pDatabase);
    if (RunLookupTable(box, this, QStringLiteral("Well List")) != kv::IdOk)
        return;
    setItemText(IdWellName, box.m_set.m_WELL_NAME);
    setItemText(IdUwi, box.m_set.m_UWI);
    // A well the login may not change: the line says why and Fix is off.
    FollowWellMarkIn(this, m_pDatabase, box.m_set.m_UWI);
}

namespace {
// Nothing is written where the window may not write: said in the window's line
// and, for a press that reached here anyway, in a box. False then.
bool MayWriteOrSay(QWidget* window, CDynaDatabase* db, const QString& uwi, const QString& nothing) {
    if (FollowWellMarkIn(window, db, uwi))
        return true;
    // The box reads, for example, "Nothing is deleted: " followed by the reason. That reason is a
    // property of the top-level window, hence window->window().
    TaskModalMessageBox(window,
                        nothing + QStringLiteral(": ") +
                            window->window()->property(kReadOnlyWellProperty).toString(),
                        QStringLiteral("System Message"), mb::Ok | mb::IconInformation);
    return false;
}
} // namespace

// Runs the check, or with fix the check and deletion, for the well in the UWI field and shows the
// report. No well gives 0 without a message, a database failure -1.
int CLithIntegrityDlg::CheckIntervals(bool fix) {
    const QString uwi = itemText(IdUwi).left(20);
    if (uwi.isEmpty())
        return 0;
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    // Database errors come back in the result instead of being thrown, so the line that restores
    // the cursor is reached after a failure too.
    const IntegrityResult r = kv::lithology::CheckIntervals(m_pDatabase, uwi, fix);
    QGuiApplication::restoreOverrideCursor();
    // Announced only when the run succeeded: a failed one was rolled back, and its deleted list
    // may name beds that are still stored. A plain check leaves that list empty.
    if (r.ok)
        for (const auto& [top, base] : r.deleted)
            NoteBedRewritten(uwi, QStringLiteral("GEOLOGIST"), top, base);
    if (!r.ok) {
        TaskModalMessageBox(this, r.dbError, QStringLiteral("Database Error"), mb::Ok | mb::IconError);
        return -1;
    }
    // Every interval found or deleted is named: another user's bed may be among them.
    TaskModalMessageBox(this, IntegrityReport(r, fix), QStringLiteral("System Message"), mb::Ok);
    return r.errors;
}

bool CLithIntegrityDlg::onCommand(int id, kv::Notify code) {
    if (code == kv::Notify::Clicked) {
        switch (id) {
        case IdWell: OnWell(); return true;
        case IdCheck: CheckIntervals(false); return true;
        case IdFix: {
            // The question names the intervals that would go, so that nobody
            // deletes a colleague's bed without seeing it.
            const QString uwi = itemText(IdUwi).left(20);
            if (uwi.isEmpty()) {
                TaskModalMessageBox(this, QStringLiteral("Choose a well first (Well...)."),
                                    QStringLiteral("System Message"), mb::Ok | mb::IconInformation);
                return true;
            }
            // Never asked, then refused: a well the login may not change is said first.
            if (!MayWriteOrSay(this, m_pDatabase, uwi, QStringLiteral("Nothing is fixed")))
                return true;
            // A first run without fix gathers the rows for the question and writes nothing.
            const IntegrityResult found = kv::lithology::CheckIntervals(m_pDatabase, uwi, false);
            if (!found.ok) {
                TaskModalMessageBox(this, found.dbError, QStringLiteral("Database Error"), mb::Ok | mb::IconError);
                return true;
            }
            // Nothing to delete: no question that names a deletion.
            if (found.errors == 0) {
                TaskModalMessageBox(this, QStringLiteral("0 errors found: the lithology of this well needs no fix."),
                                    QStringLiteral("System Message"), mb::Ok | mb::IconInformation);
                return true;
            }
            QString question = QStringLiteral("Do you really want to fix the inconsistency.\n The offending "
                                              "lithology intervals will be deleted from the database.");
            if (!found.rows.isEmpty())
                question += QStringLiteral("\n\n") + found.rows.join(QLatin1Char('\n'));
            // No is the default answer. On Yes the check runs afresh, so the deletion works from
            // the intervals stored at that moment, not from the text of the question.
            if (TaskModalMessageBox(this, question, QStringLiteral("System Message"),
                                    mb::YesNo | mb::IconQuestion | mb::DefButton2) == IdYes)
                CheckIntervals(true);
            return true;
        }
        default: break;
        }
    }
    return Dialog::onCommand(id, code);
}

// ---- deletion of a well's intervals --------------------------------------------------------------------

CDelLogIntervalDlg::CDelLogIntervalDlg(QWidget* parent) : Dialog(deleteTemplate(), parent) {}

bool CDelLogIntervalDlg::onInitDialog() {
    Dialog::onInitDialog();
    if (QWidget* list = item(IdList)) {
        // Right click: menu 10346 "Delete Selected"; the Delete key does the same.
        list->setContextMenuPolicy(Qt::CustomContextMenu);
        // The signal gives the position in the list's own coordinates, while the menu is opened at
        // a screen point, hence the mapping.
        QObject::connect(list, &QWidget::customContextMenuRequested, this,
                         [this, list](const QPoint& at) { ShowListMenu(list->mapToGlobal(at)); });
        // Key presses go to the list that has the focus, not to the dialog, so the dialog watches
        // the list's events to see Delete.
        list->installEventFilter(this);
    }
    const char* const headings[] = {"Type", "Top Depth", "Base Depth", "Sample Qaulity", "No Data Desc."};
    for (int c = 0; c < 5; ++c)
        insertColumn(IdList, c, QString::fromLatin1(headings[c]), c < 4 ? 70 : 90);
    // Rows enter the list in the order of m_rows; DeleteSelected relies on that to get from a
    // selected index to the interval.
    m_rows = ListLogIntervals(m_pDatabase, m_strUwi);
    for (const LogIntervalRow& r : m_rows) {
        const int k = addString(IdList, r.type);
        setSubItemText(IdList, k, 1, r.top);
        setSubItemText(IdList, k, 2, r.base);
        setSubItemText(IdList, k, 3, r.sampleQuality);
        setSubItemText(IdList, k, 4, r.noData);
    }
    return true;
}

// The button, the menu entry and the Delete key end here. Permission is tested before the
// question, so nobody confirms a deletion that is then refused.
int CDelLogIntervalDlg::DeleteSelected() {
    const std::vector<int> sel = selectedIndexes(IdList);
    if (sel.empty() ||
        !MayWriteOrSay(this, m_pDatabase, m_strUwi, QStringLiteral("Nothing is deleted")))
        return 0;
    if (TaskModalMessageBox(this,
                            QStringLiteral("This will Delete the selected Lithology/Facies Intervals.\nThis action "
                                           "cannot be undone, do you wish to continue?"),
                            QStringLiteral("Delete Log Interval"), mb::YesNo | mb::IconError) != IdYes)
        return 0;
    // chosen[k], sel[k] and deleted[k] speak of the same interval; the loops below walk them by
    // that shared index.
    std::vector<LogIntervalRow> chosen;
    for (int i : sel)
        if (size_t(i) < m_rows.size())
            chosen.push_back(m_rows[size_t(i)]);
    std::vector<bool> deleted;
    QString error;
    // Intervals are deleted one by one, each in its own transaction, so some may be gone although
    // an error is reported. That is why deleted is followed below whatever error says.
    const int n = DeleteLogIntervals(m_pDatabase, m_strUwi, chosen, &deleted, &error);
    if (!error.isEmpty())
        TaskModalMessageBox(this, error, QStringLiteral("Database Error"), mb::Ok | mb::IconError);
    // The row's type holds the log's id, which is what the announcement needs to find the buffers
    // concerned.
    for (size_t k = 0; k < chosen.size() && k < deleted.size(); ++k)
        if (deleted[k])
            NoteBedRewritten(m_strUwi, chosen[k].type, chosen[k].top.toDouble(), chosen[k].base.toDouble(), m_pDoc);
    // Only the rows that went leave the list, from the bottom up.
    for (size_t k = sel.size(); k-- > 0;)
        if (k < deleted.size() && deleted[k]) {
            // List and m_rows lose the same index together, or a later press would pick the wrong
            // bed. With rows 2 and 5 chosen, 5 goes first; removing 2 first would turn 5 into 4.
            deleteString(IdList, sel[k]);
            m_rows.erase(m_rows.begin() + sel[k]);
        }
    if (m_pDoc)
        docx::RefreshData(m_pDoc, -1);
    return n;
}

void CDelLogIntervalDlg::ShowListMenu(const QPoint& global) {
    // The menu deletes itself on closing, and the QPointer then becomes null, so a stale pointer
    // is never followed here.
    if (m_pListMenu)
        m_pListMenu->close();
    // Not offered where the line says nothing is deleted.
    if (!WindowMayWrite(this))
        return;
    auto* menu = new QMenu(this);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    // Sent through onCommand under the menu's own id, so the entry takes the same way as the
    // button.
    QObject::connect(menu->addAction(QStringLiteral("Delete Selected")), &QAction::triggered, this,
                     [this] { onCommand(IdMenuDelete, kv::Notify::Clicked); });
    m_pListMenu = menu;
    // popup returns at once while the menu is still showing, which is why it lives on the heap and
    // not in this function.
    menu->popup(global);
}

bool CDelLogIntervalDlg::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress && watched == item(IdList) &&
        static_cast<QKeyEvent*>(event)->key() == Qt::Key_Delete) {
        DeleteSelected();
        // Returning true consumes the key, so the list does not act on it as well.
        return true;
    }
    return Dialog::eventFilter(watched, event);
}

bool CDelLogIntervalDlg::onCommand(int id, kv::Notify code) {
    if (code == kv::Notify::Clicked && (id == IdDeleteSelected || id == IdMenuDelete)) {
        DeleteSelected();
        return true;
    }
    return Dialog::onCommand(id, code);
}

// ---- makers ------------------------------------------------------------------------------------------

namespace kv::lithology {

// Each maker receives the caller's arguments and returns a dialog result. The modal ones keep
// their dialog on the stack; the contact tool has to outlive its maker.
void InstallLithologyDialogs() {
    kv::RegisterDialogMaker(kv::dialogs::kBeddingContactAngles, [](kv::DialogArgs& a) {
        // context is untyped: callers must pass a CKelvaneDoc or null. Without a document there is
        // no slot to hold the tool, so it is not opened.
        auto* doc = static_cast<CKelvaneDoc*>(a.context);
        if (!doc)
            return int(kv::IdCancel);
        // A document has one such tool at a time: asking again brings the open one forward and
        // counts as success.
        if (doc->m_modelessKind == kBeddingContactKind && doc->m_pModelessDialog) {
            PresentToolWindow(doc->m_pModelessDialog);
            return int(kv::IdOk);
        }
        // Another tool may be in the slot and may decline to give it up; then nothing is created.
        if (!doc->MakeWayForTool())
            return int(kv::IdCancel);
        auto* dlg = new CBeddingContactDlg(a.parent);
        // Database, document, well and units must be in place before create(), because
        // onInitDialog gives up without the first two and fills the list from the rest.
        dlg->m_pDatabase = a.db ? a.db : doc->GetDatabase();
        dlg->m_pDoc = doc;
        dlg->m_strUwi = doc->GetUwi();
        dlg->m_bMetric = docx::IsMetric(doc);
        dlg->create();
        dlg->show();
        // The kind given here is the one onDestroy compares before it frees the slot, so the two
        // must stay the same.
        doc->SetModelessDialog(dlg, kBeddingContactKind, doc->m_pCurrentLayerView);
        return int(kv::IdOk);
    });
    kv::RegisterDialogMaker(kv::dialogs::kLithIntegrity, [](kv::DialogArgs& a) {
        CLithIntegrityDlg dlg(a.parent);
        dlg.m_pDatabase = a.db;
        return dlg.doModal();
    });
    kv::RegisterDialogMaker(kv::dialogs::kDeleteLogInterval, [](kv::DialogArgs& a) {
        CDelLogIntervalDlg dlg(a.parent);
        // May be null: the dialog then works on the well named in the arguments and skips the
        // document refresh after a deletion.
        dlg.m_pDoc = static_cast<CKelvaneDoc*>(a.context);
        dlg.m_pDatabase = a.db;
        dlg.m_strUwi = dlg.m_pDoc ? kv::logview::docx::PrimaryUwi(dlg.m_pDoc) : a.uwi;
        // Opened on a well the login may not change, it shows why and offers no Delete.
        dlg.setProperty(kWritesWellProperty, dlg.m_strUwi);
        return dlg.doModal();
    });
}

} // namespace kv::lithology
