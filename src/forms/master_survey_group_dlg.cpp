/*
 * Edits the list of survey pieces of one well in memory and writes it back as a whole. m_pieces
 * and the rows of the list box run in the same order, and a row number serves as index into both,
 * so a change to one must be made to the other. Adding, changing and deleting set m_bModified;
 * SaveAndCalculate replaces the stored rows in one transaction and then runs the calculation,
 * whose success clears the flag. Leaving the dialog or switching wells first goes through
 * SettlePending, which asks about changes still pending.
 */
#include "forms/master_survey_group_dlg.h"

#include "common/db_transaction.h"
#include "common/dyna_database.h"
#include "common/number_text.h"
#include "common/window_helpers.h"
#include "forms/record_boxes.h"
#include "forms/well_dlg.h"
#include "platform/interaction.h"
#include "platform/sql_text.h"
#include "schema/survey_sets.h"

#include <cmath>

namespace {

const QString kSystemMessage = QStringLiteral("System Message");

kv::DialogTemplate makeTemplate() {
    using kv::Ctl;
    using D = CMasterSurveyGroupDlg;
    return {D::IDD,
            QStringLiteral("Master Survey Group"),
            260,
            190,
            {
                {D::IdUwiButton, Ctl::PushButton, QStringLiteral("UWI..."), 7, 7, 50, 14},
                {D::IdUwi, Ctl::Edit, QString(), 62, 8, 120, 12, kv::cs::ReadOnly},
                {-1, Ctl::Static, QStringLiteral("Top Depth"), 7, 28, 60, 8},
                {D::IdTopDepth, Ctl::Edit, QString(), 7, 38, 60, 12, kv::cs::ReadOnly},
                {D::IdSelectSurvey, Ctl::PushButton, QStringLiteral("Select Survey Group..."), 75, 27, 100, 10},
                {D::IdSurveyGroup, Ctl::Edit, QString(), 75, 38, 100, 12, kv::cs::ReadOnly},
                {D::IdAdd, Ctl::PushButton, QStringLiteral("Add"), 185, 28, 60, 14},
                {D::IdChange, Ctl::PushButton, QStringLiteral("Change"), 185, 46, 60, 14},
                {D::IdDelete, Ctl::PushButton, QStringLiteral("Delete"), 185, 64, 60, 14},
                {-1, Ctl::Static, QStringLiteral("Top Depth"), 7, 58, 50, 8},
                {-1, Ctl::Static, QStringLiteral("Survey Group"), 60, 58, 60, 8},
                {D::IdList, Ctl::ListBox, QString(), 7, 68, 170, 90},
                {D::IdCalculate, Ctl::PushButton, QStringLiteral("Calculate TVD"), 185, 120, 60, 14},
                {kv::IdCancel, Ctl::PushButton, QStringLiteral("Exit"), 185, 140, 60, 14, kv::cs::Default},
            }};
}

// Depth with two decimals, a tab, then the survey: 1234.5 and "A1" give "1234.50", tab, "A1".
QString EntryText(const CMasterSurveyGroupDlg::Piece& p) {
    return QString::asprintf("%0.2f", p.topDepth) + u'\t' + p.surveyId;
}

} // namespace

CMasterSurveyGroupDlg::CMasterSurveyGroupDlg(QWidget* parent) : Dialog(makeTemplate(), parent) {
    m_runLookup = [this](CRecordComboBox& box, const QString& caption) { return RunLookupTable(box, this, caption); };
}

void CMasterSurveyGroupDlg::doDataExchange(kv::DataExchange& dx) {
    dx.text(IdUwi, m_strUwi);
    // The depth goes to the control but is not read back, so the two decimals shown do not cut the
    // precision of m_dTopDepth.
    if (dx.loading())
        dx.dialog().setItemText(IdTopDepth, QString::asprintf("%0.2f", m_dTopDepth));
    dx.text(IdSurveyGroup, m_strSurveyGroup);
}

bool CMasterSurveyGroupDlg::onInitDialog() {
    CenterOnDesktop(this);
    const bool r = Dialog::onInitDialog();
    FillList();
    return r;
}

// Rebuilds m_pieces and the list box together from the database; without a database both end up
// empty. It leaves m_bModified alone, so a caller that drops edits must reset the flag itself.
void CMasterSurveyGroupDlg::FillList() {
    m_pieces.clear();
    resetContent(IdList);
    if (!m_pDatabase)
        return;
    try {
        CMasterDirSurveyGroupSet set(m_pDatabase);
        set.m_filter = QStringLiteral("UWI = ") + kv::sqlQuote(m_strUwi) + QStringLiteral(" AND GROUP_ID = 0");
        // InsertSorted looks for the first deeper piece and relies on this ascending order.
        set.m_sort = QStringLiteral("TOP_DEPTH ASC");
        set.Open(CDynaRecordset::snapshot);
        for (; !set.IsEOF(); set.MoveNext()) {
            // A null depth becomes 0.0 in the piece, while the row shows the field's own text.
            m_pieces.push_back({set.m_TOP_DEPTH.GetValue(0.0), set.m_DIR_SURVEY_ID});
            addString(IdList, set.m_TOP_DEPTH.GetText() + u'\t' + set.m_DIR_SURVEY_ID);
        }
        set.Close();
    } catch (const kv::DbError& e) {
        kv::ui().messageBox(e.text(), QString(), kv::mb::Ok | kv::mb::IconError);
    }
}

// Puts a piece before the first deeper one and returns its index. With pieces at 1000 and 2000, a
// depth of 1500 goes to index 1.
int CMasterSurveyGroupDlg::InsertSorted(double topDepth, const QString& surveyId) {
    // Rounded to the two decimals the list shows: 1234.567 becomes 1234.57.
    const Piece piece{std::round(topDepth * 100.0) / 100.0, surveyId};
    int at = int(m_pieces.size());
    for (int i = 0; i < int(m_pieces.size()); ++i)
        if (DoubleLess(piece.topDepth, m_pieces[size_t(i)].topDepth)) {
            at = i;
            break;
        }
    m_pieces.insert(m_pieces.begin() + at, piece);
    // m_pieces has already grown here, so an index of size minus one means the piece went to the
    // end, which the list box takes as -1. A depth of 2500 after 1000 and 2000 gives index 2 of 3
    // and so -1.
    insertString(IdList, at == int(m_pieces.size()) - 1 ? -1 : at, EntryText(piece));
    return at;
}

// Returns the index of a piece at this depth, or -1. It shows the message itself, so callers just
// return on a hit.
int CMasterSurveyGroupDlg::FindTopDepth(double topDepth, int skip) {
    for (int i = 0; i < int(m_pieces.size()); ++i)
        if (i != skip && DoubleEqual(m_pieces[size_t(i)].topDepth, topDepth)) {
            kv::ui().messageBox(QStringLiteral("Top depth already exists."), kSystemMessage,
                                kv::mb::Ok | kv::mb::IconError);
            return i;
        }
    return -1;
}

// Loads the selected piece into the fields, from where OnAdd and OnChange take their values.
void CMasterSurveyGroupDlg::OnSelChange() {
    const int sel = curSel(IdList);
    if (sel < 0 || sel >= int(m_pieces.size()))
        return;
    // The piece itself, not its text: a survey ID may hold blanks.
    m_dTopDepth = m_pieces[size_t(sel)].topDepth;
    m_strSurveyGroup = m_pieces[size_t(sel)].surveyId;
    updateData(false);
}

void CMasterSurveyGroupDlg::OnAdd() {
    // A refused depth returns before m_bModified is set, so no recalculation is asked for because
    // of it.
    if (FindTopDepth(m_dTopDepth) >= 0)
        return;
    InsertSorted(m_dTopDepth, m_strSurveyGroup);
    m_bModified = true;
}

void CMasterSurveyGroupDlg::OnChange() {
    const int sel = curSel(IdList);
    if (sel < 0)
        return;
    // The selected piece counts too: changing only the group of a piece is
    // refused as a duplicate (delete and add instead).
    if (FindTopDepth(m_dTopDepth) >= 0)
        return;
    // The old piece goes first, while sel still names it in both lists; the new depth may belong
    // elsewhere. Changing 1000 to 2500 in 1000, 2000, 3000 leaves 2000 and 3000, and the piece
    // then goes in at index 1.
    m_pieces.erase(m_pieces.begin() + sel);
    deleteString(IdList, sel);
    InsertSorted(m_dTopDepth, m_strSurveyGroup);
    m_bModified = true;
}

void CMasterSurveyGroupDlg::OnDelete() {
    const int sel = curSel(IdList);
    if (sel < 0 || sel >= int(m_pieces.size()))
        return;
    // The depth and survey fields keep their values, so a deleted piece that was loaded there can
    // be put back with Add.
    m_pieces.erase(m_pieces.begin() + sel);
    deleteString(IdList, sel);
    m_bModified = true;
}

// Two picks in a row: a survey of the well, then a point of that survey whose measured depth
// becomes the top depth. The fields change after both are confirmed, so cancelling either one
// leaves them as they were.
void CMasterSurveyGroupDlg::OnSelectSurveyGroup() {
    if (!m_pDatabase)
        return;
    CRecDirSurveyBox surveys;
    surveys.m_set.setConnection(m_pDatabase);
    surveys.m_strUWI = m_strUwi;
    if (m_runLookup(surveys, QStringLiteral("Choose Directional Survey")) != kv::IdOk)
        return;
    const QString survey = surveys.m_set.m_ID;
    // The whole ID is compared, in any letter case, so "System" is refused but "SYSTEM2" is not.
    if (survey.compare(QLatin1String("SYSTEM"), Qt::CaseInsensitive) == 0) {
        kv::ui().messageBox(QStringLiteral("Cannot use Master Survey Group."), kSystemMessage,
                            kv::mb::Ok | kv::mb::IconError);
        return;
    }
    CRecDirSurveyPointBox points;
    points.m_set.setConnection(m_pDatabase);
    points.m_strUWI = m_strUwi;
    points.m_strDirSurveyID = survey;
    if (m_runLookup(points, QStringLiteral("Choose Survey Start Point")) != kv::IdOk)
        return;
    m_dTopDepth = points.m_set.m_MEASURED_DEPTH.GetValue(0.0);
    m_strSurveyGroup = survey;
    updateData(false);
}

// With nothing pending the caller goes on at once. No lets it go on without saving, and Cancel
// holds it back.
bool CMasterSurveyGroupDlg::SettlePending(bool closing) {
    if (!m_bModified)
        return true;
    const int answer = kv::ui().messageBox(QStringLiteral("Master survey group updated. Please recalculate TVD."),
                                           kSystemMessage, kv::mb::YesNoCancel | kv::mb::IconInformation);
    if (answer == kv::IdYes) {
        // The flag tested below is cleared by a successful calculation, not by the write alone.
        // Pieces that were saved but not calculated therefore also keep the dialog on the same
        // well.
        SaveAndCalculate();
        // Closing stays open after the calculation; switching wells goes on
        // only when the pieces were written.
        return !closing && !m_bModified;
    }
    return answer == kv::IdNo;
}

void CMasterSurveyGroupDlg::OnUwiList() {
    if (!m_pDatabase)
        return;
    CRecWellBox wells;
    wells.m_set.setConnection(m_pDatabase);
    if (m_runLookup(wells, QStringLiteral("Well List")) != kv::IdOk)
        return;
    const QString uwi = wells.m_set.m_UWI;
    // Picking the current well again ends here, before the question and before FillList would
    // throw away unsaved edits.
    if (uwi == m_strUwi)
        return;
    // Here the first six letters decide, so "System01" is refused as well.
    if (uwi.left(6).compare(QLatin1String("SYSTEM"), Qt::CaseInsensitive) == 0) {
        kv::ui().messageBox(QStringLiteral("Cannot select system well."), kSystemMessage,
                            kv::mb::Ok | kv::mb::IconWarning);
        return;
    }
    // Has to run while m_strUwi still names the old well, because SaveAndCalculate writes the
    // pieces under that key.
    if (!SettlePending(false))
        return;
    m_strUwi = uwi;
    // After the answer No the flag is still set, although the edits are dropped when FillList
    // reads the new well.
    m_bModified = false;
    setItemText(IdUwi, m_strUwi);
    FillList();
}

// Returns false without a database or when the write fails. True means the pieces are stored, even
// if the calculation did not run or reported no success.
bool CMasterSurveyGroupDlg::SaveAndCalculate() {
    if (!m_pDatabase)
        return false;
    if (m_bModified) {
        // Deleting and inserting share one transaction, so a failure halfway keeps the old rows.
        // Since the rows are replaced as a whole, running this again with the same pieces gives
        // the same result.
        const auto error = kv::RunInTransaction(*m_pDatabase, [&] {
            m_pDatabase->execute(
                QStringLiteral("DELETE FROM KV_MASTER_DIR_SURVEY_GROUP WHERE UWI = ? AND GROUP_ID = 0"), {m_strUwi});
            for (const Piece& p : m_pieces)
                m_pDatabase->execute(QStringLiteral("INSERT INTO KV_MASTER_DIR_SURVEY_GROUP (UWI, GROUP_ID, TOP_DEPTH, "
                                                    "DIR_SURVEY_ID, WELL_PATH_CURVE_ID) VALUES (?, 0, ?, ?, NULL)"),
                                     {m_strUwi, p.topDepth, p.surveyId});
        });
        if (error) {
            // Rolled back: the list stays as edited and still to be written.
            kv::ui().messageBox(error->text(), QString(), kv::mb::Ok | kv::mb::IconError);
            return false;
        }
        // Set before the calculation, because the rows are already written whatever it returns.
        m_bDatabaseChanged = true;
    }
    // Without success m_bModified stays set, so the next call writes the pieces again and leaving
    // still asks.
    if (m_runCalculation && m_runCalculation(m_strUwi)) {
        m_bModified = false;
        m_bRecalculated = true;
        m_bDatabaseChanged = true;
    }
    return true;
}

bool CMasterSurveyGroupDlg::onCommand(int id, kv::Notify code) {
    if (id == IdList && code == kv::Notify::SelChange) {
        OnSelChange();
        return true;
    }
    if (code != kv::Notify::Clicked)
        return Dialog::onCommand(id, code);
    switch (id) {
    case IdAdd:
        OnAdd();
        return true;
    case IdChange:
        OnChange();
        return true;
    case IdDelete:
        OnDelete();
        return true;
    case IdSelectSurvey:
        OnSelectSurveyGroup();
        return true;
    case IdUwiButton:
        OnUwiList();
        return true;
    case IdCalculate:
        SaveAndCalculate();
        return true;
    default:
        return Dialog::onCommand(id, code);
    }
}

void CMasterSurveyGroupDlg::onCancel() {
    // Answering Yes calculates and keeps the dialog open, so the user has to choose Exit again.
    if (SettlePending(true))
        Dialog::onCancel();
}
