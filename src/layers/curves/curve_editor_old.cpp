/*
 * Edits a curve's depth and value pairs on m_Work and shows them from index m_nFirst. onInitDialog
 * fills m_Work from *m_pSource, so the owner sets the members before the dialog starts. onCommand
 * parses the edit fields and calls the sample methods; a change that succeeds moves the page and
 * sets m_bDigitsChanged. Save writes m_Work to the database and only then back to *m_pSource, and
 * Exit asks about unsaved digits before closing.
 */
#include "layers/curves/curve_editor_old.h"

#include "app/app_dialogs.h"
#include "common/dialog_registry.h"
#include "common/dyna_database.h"
#include "layers/curves/curve_digits.h"
#include "platform/interaction.h"
#include "platform/sql_text.h"
#include "schema/digital_curve_sets.h"
#include "schema/log_sets.h"

#include <algorithm>

namespace {
kv::DialogTemplate oldEditorTemplate() {
    using D = CCurveEditorDlg;
    using kv::Ctl;
    // The numbers are x, y, width and height: the list spans x 7 to 187, the strip beside it 188
    // to 196, and the entry column starts at 200.
    return {D::IDD,
            QStringLiteral("Curve Editor"),
            300,
            200,
            {
                {D::IdList, Ctl::ListBox, QString(), 7, 7, 180, 180},
                {D::IdScroll, Ctl::Static, QString(), 188, 7, 8, 180},
                {D::IdDepth, Ctl::Edit, QString(), 200, 7, 90, 12},
                {D::IdValue, Ctl::Edit, QString(), 200, 22, 90, 12},
                {D::IdAutoInc, Ctl::Edit, QString(), 200, 37, 90, 12},
                {D::IdEnter, Ctl::PushButton, QStringLiteral("Enter"), 200, 52, 44, 14},
                {D::IdDelete, Ctl::PushButton, QStringLiteral("Del"), 246, 52, 44, 14},
                {D::IdFrom, Ctl::Edit, QString(), 200, 72, 90, 12},
                {D::IdTo, Ctl::Edit, QString(), 200, 87, 90, 12},
                {D::IdNewFrom, Ctl::Edit, QString(), 200, 102, 90, 12},
                {D::IdShift, Ctl::PushButton, QStringLiteral("Shift"), 200, 117, 90, 14},
                {D::IdGoTo, Ctl::Edit, QString(), 200, 135, 90, 12},
                {D::IdIgnoreNulls, Ctl::CheckBox, QStringLiteral("Ignore Nulls"), 200, 150, 90, 10},
                {D::IdScales, Ctl::PushButton, QStringLiteral("Curve Scales"), 200, 163, 44, 14},
                {D::IdSave, Ctl::PushButton, QStringLiteral("Save"), 246, 163, 44, 14},
                {D::IdExit, Ctl::PushButton, QStringLiteral("Exit"), 200, 180, 90, 14},
            }};
}
} // namespace

CCurveEditorDlg::CCurveEditorDlg(QWidget* parent) : Dialog(oldEditorTemplate(), parent) {}

QString CCurveEditorDlg::LineText(double depth, double value) {
    QString s = QString::asprintf("%11.5f  %16.5f", depth, value);
    // The widths in the format are minimums, so a huge number makes the line longer: 1e300 alone
    // prints 301 digits before the point and gets the notice instead.
    if (s.size() > 260)
        s = QStringLiteral("***Values too large to display***");
    return s;
}

QStringList CCurveEditorDlg::PageLines() const {
    QStringList out;
    // The last page may be short: with 25 samples, m_nFirst 10 and 20 per page, indexes 10 to 24
    // give 15 lines.
    for (int i = m_nFirst; i < std::min(m_Work.GetCount(), m_nFirst + m_nPerPage); ++i)
        out << LineText(m_Work.GetX(i), m_Work.GetY(i));
    return out;
}

void CCurveEditorDlg::showPage() {
    resetContent(IdList);
    for (const QString& l : PageLines())
        addString(IdList, l);
}

bool CCurveEditorDlg::onInitDialog() {
    Dialog::onInitDialog();
    if (m_pSource)
        m_Work = *m_pSource;
    // FindX answers with a negative index when no sample fits, for instance when the start depth
    // lies past the last one; the page then opens at index 0.
    m_nFirst = std::max(0, m_Work.FindX(m_dStartDepth, ">="));
    showPage();
    return true;
}

bool CCurveEditorDlg::Scroll(int delta) {
    const int last = std::max(0, m_Work.GetCount() - 1);
    // The first line may go as far as the last sample: of 50 samples, a move of 20 from index 40
    // stops at 49. On an empty curve both limits are 0, so each call ends in the message.
    const int next = std::clamp(m_nFirst + delta, 0, last);
    if (next == m_nFirst) {
        kv::ui().messageBox(QStringLiteral("No more digits."), QStringLiteral("System Information"),
                            kv::mb::Ok | kv::mb::IconInformation);
        return false;
    }
    m_nFirst = next;
    showPage();
    return true;
}

void CCurveEditorDlg::GoToDepth(double depth) {
    // A depth before the first sample has nothing at or below it, so the search turns to the other
    // side. If both fail, as on an empty curve, the page stays where it was.
    int i = m_Work.FindX(depth, "<=");
    if (i < 0)
        i = m_Work.FindX(depth, ">=");
    if (i >= 0) {
        m_nFirst = i;
        showPage();
    }
}

bool CCurveEditorDlg::EnterSample(double depth, double value) {
    if (!m_Work.Insert(depth, value)) {
        kv::ui().messageBox(QStringLiteral("Failed to add/update digit."), QStringLiteral("Curve Error"),
                            kv::mb::Ok | kv::mb::IconError);
        return false;
    }
    // Puts the entered sample near the middle of the page: at index 35 with 20 per page the page
    // starts at 25. Near the top the difference goes negative and is held at 0.
    m_nFirst = std::max(0, m_Work.FindX(depth, "=") - m_nPerPage / 2);
    m_bDigitsChanged = true;
    showPage();
    return true;
}

bool CCurveEditorDlg::DeleteSample(double depth) {
    if (!m_Work.RemoveX(depth)) {
        kv::ui().messageBox(QStringLiteral("Failed to delete digit."), QStringLiteral("Curve Error"),
                            kv::mb::Ok | kv::mb::IconError);
        return false;
    }
    // The removed depth can no longer be found itself, so the page centres on its next neighbour,
    // or on the previous one when the tail was removed. With no samples left, i is -1 and the page
    // start becomes 0.
    int i = m_Work.FindX(depth, ">=");
    if (i < 0)
        i = m_Work.FindX(depth, "<=");
    m_nFirst = std::max(0, i - m_nPerPage / 2);
    m_bDigitsChanged = true;
    showPage();
    return true;
}

bool CCurveEditorDlg::ShiftSamples(double from, double to, double newFrom) {
    if (from == newFrom || !m_Work.ShiftRange(from, to, newFrom))
        return false;
    // The page follows the samples to their new depth, which works only after ShiftRange has moved
    // them.
    GoToDepth(newFrom);
    m_bDigitsChanged = true;
    return true;
}

bool CCurveEditorDlg::Save() {
    if (!m_bDigitsChanged || !m_pDatabase)
        return false;
    CDigitalCurveSet set(m_pDatabase);
    set.m_filter = QStringLiteral("UWI = %1 AND ID = %2").arg(kv::sqlQuote(m_strUWI), kv::sqlQuote(m_strCurveId));
    if (!set.StoreDigits(m_strDialect, m_Work))
        return false;
    // The owner's samples change only once the database has taken the digits, so a failed store
    // leaves the source, m_Work and the changed flag as they were.
    if (m_pSource)
        *m_pSource = m_Work;
    m_bDigitsChanged = false;
    m_bSaved = true;
    return true;
}

void CCurveEditorDlg::Exit() {
    if (m_bDigitsChanged) {
        const int a = kv::ui().messageBox(QStringLiteral("Would you like to save the digits?"),
                                          QStringLiteral("Confirmation"), kv::mb::YesNoCancel | kv::mb::DefButton3);
        if (a == kv::IdCancel)
            return;
        // A save the database refused has said why: the digits stay in the
        // editor, as Yes did not store them.
        if (a == kv::IdYes && !Save())
            return;
    }
    // Reached after No as well as after a successful save, so the line pattern goes to the layer
    // row even when the digits are dropped; only Cancel or a failed save skips it.
    if (m_pLayerRow)
        kv::curves::StoreLinePattern(*m_pLayerRow, checkState(IdIgnoreNulls) == 1);
    endDialog(kv::IdOk);
}

bool CCurveEditorDlg::onCommand(int id, kv::Notify code) {
    if (code != kv::Notify::Clicked)
        return Dialog::onCommand(id, code);
    double d = 0, v = 0;
    auto num = [this](int ctl, double& out) { return ParseDoubleText(itemText(ctl), out); };
    switch (id) {
    case IdEnter:
        if (num(IdDepth, d) && num(IdValue, v) && EnterSample(d, v)) {
            // The step typed in the dialog takes the place of m_dAutoInc. After entering 1200 with
            // a step of 0.5, the depth field reads 1200.50000, ready for the next value.
            double inc = m_dAutoInc;
            num(IdAutoInc, inc);
            setItemText(IdDepth, QString::asprintf("%.5f", d + inc));
        }
        return true;
    case IdDelete:
        if (num(IdDepth, d))
            DeleteSample(d);
        return true;
    case IdShift: {
        double to = 0, nf = 0;
        if (num(IdFrom, d) && num(IdTo, to) && num(IdNewFrom, nf))
            ShiftSamples(d, to, nf);
        return true;
    }
    case IdScales: {
        kv::DialogArgs a;
        a.db = m_pDatabase;
        a.uwi = m_strUWI;
        a.key = m_strCurveId;
        kv::OpenRegisteredDialog(kv::dialogs::kCurveScales, a);
        // The pointer form of any_cast gives null when a.out holds no bool, so a dialog that
        // reports nothing counts as no change.
        if (const bool* c = std::any_cast<bool>(&a.out); c && *c)
            m_bOptionsChanged = m_bSaved = true;
        return true;
    }
    case IdIgnoreNulls:
        m_bOptionsChanged = true;
        return true;
    case IdSave:
        Save();
        return true;
    case IdExit:
        Exit();
        return true;
    default:
        return Dialog::onCommand(id, code);
    }
}
