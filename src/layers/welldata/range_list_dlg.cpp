/*
 * Keeps a list of depth intervals and three edits in step through m_list, which supplies both the
 * rows and the list control. A click on a single line copies its texts into the edits; Add and
 * Delete then look the row up by the typed top depth, which serves as its key. Changes go through
 * m_list, after which Changed() redraws the document's views.
 */
#include "layers/welldata/range_list_dlg.h"

#include "app/kelvane_doc.h"
#include "common/window_helpers.h"
#include "platform/interaction.h"
#include "platform/sql_text.h"

#include <QTreeWidget>

using kv::Ctl;
namespace cs = kv::cs;

namespace {

// Labels share the id -1 because no code here addresses them. The list takes several selected
// lines, which OnDelete can remove in one go.
kv::DialogTemplate listTemplate() {
    using D = CRangeDataListDlg;
    std::vector<kv::ControlEntry> c;
    c.push_back({-1, Ctl::Static, QStringLiteral("Top"), 4, 4, 50, 10});
    c.push_back({D::IdTop, Ctl::Edit, {}, 4, 14, 50, 12});
    c.push_back({-1, Ctl::Static, QStringLiteral("Base"), 58, 4, 50, 10});
    c.push_back({D::IdBase, Ctl::Edit, {}, 58, 14, 50, 12});
    c.push_back({-1, Ctl::Static, QStringLiteral("Value"), 112, 4, 50, 10});
    c.push_back({D::IdValue, Ctl::Edit, {}, 112, 14, 50, 12});
    c.push_back({D::IdAdd, Ctl::PushButton, QStringLiteral("Add"), 166, 13, 30, 14, cs::Default});
    c.push_back({D::IdDelete, Ctl::PushButton, QStringLiteral("Delete"), 200, 13, 30, 14});
    c.push_back({D::IdList, Ctl::ListCtrl, {}, 4, 32, 226, 150, cs::MultiSel});
    c.push_back({D::IdConfirm, Ctl::CheckBox, QStringLiteral("Confirm Delete"), 4, 188, 80, 10});
    c.push_back({kv::IdCancel, Ctl::PushButton, QStringLiteral("Exit"), 180, 186, 50, 14});
    return {D::IDD, QString(), 236, 206, std::move(c)};
}

} // namespace

CRangeDataListDlg::CRangeDataListDlg(CKelvaneDoc* doc, CDynaDatabase* db, const QString& uwi,
                                     int mode, const QString& group, QWidget* parent)
    : kv::Dialog(listTemplate(), parent), m_pDoc(doc), m_list(db, mode, uwi, group), m_nMode(mode),
      m_strGroup(group) {
    setHelpTopic(mode == 2 ? QStringLiteral("::/Chapter Eight-Lithology Layers.htm#ai>Velmora Help")
                           : QStringLiteral("::/Chapter Eight-Lithology Layers.htm#aj>Velmora Help"));
}

bool CRangeDataListDlg::onInitDialog() {
    kv::Dialog::onInitDialog();
    RestoreDialogPosition(this, IDD);
    // The list control fills the dialog's list from the table.
    CRangeValuesList& values = m_list.Values();
    // The control is attached before its columns are added, and Refill comes last so that it fills
    // a finished table.
    values.Attach(qobject_cast<QTreeWidget*>(item(IdList)));
    values.InsertColumnItem(QStringLiteral("Top Depth"), 0, 70);
    values.InsertColumnItem(QStringLiteral("Base Depth"), 1, 70);
    values.InsertColumnItem(m_list.ValueHeading(), 2, 70);
    setCheck(IdConfirm, m_bConfirmDelete ? 1 : 0);
    setWindowTitle(QStringLiteral("ID: ") + m_strGroup);
    m_list.Refill();
    return true;
}

// Reads the edits in order and stops at the first bad one, so outputs before it are already
// written: with top "1200" and base "abc", *top becomes 1200, base and value keep their old
// contents and the focus moves to the base edit.
bool CRangeDataListDlg::ReadFields(double* top, double* base, double* value) {
    const int ids[] = {IdTop, IdBase, IdValue};
    double* out[] = {top, base, value};
    for (int k = 0; k < 3; ++k) {
        const std::optional<double> v = kv::parseNumber(itemText(ids[k]));
        if (!v) {
            kv::ui().messageBox(QStringLiteral("Enter a number."), QString(),
                                kv::mb::Ok | kv::mb::IconError);
            setFocusTo(ids[k]);
            return false;
        }
        *out[k] = *v;
    }
    m_bConfirmDelete = checkState(IdConfirm) == 1;
    return true;
}

// Needs exactly one selected line; with none or several the edits keep their texts.
void CRangeDataListDlg::OnListClick() {
    const std::vector<int> sel = selectedIndexes(IdList);
    if (sel.size() != 1 || sel.front() >= int(m_list.Rows().size()))
        return;
    const QStringList texts = m_list.Texts(sel.front());
    setItemText(IdTop, texts.value(0));
    setItemText(IdBase, texts.value(1));
    setItemText(IdValue, texts.value(2));
}

void CRangeDataListDlg::Changed() {
    if (m_pDoc)
        m_pDoc->RedrawAllViews();
}

void CRangeDataListDlg::OnAddOrUpdate() {
    double top = 0, base = 0, value = 0;
    if (!ReadFields(&top, &base, &value))
        return;
    const std::vector<int> sel = selectedIndexes(IdList);
    if (sel.size() > 1)
        return;
    // A row with the typed top is updated, whatever is selected; others are added.
    const int found = m_list.FindRowByTop(top);
    // Update takes base and value but no top, so a top cannot be moved: with the row at 1200
    // selected and 1205 typed, a row is added at 1205 and the one at 1200 stays.
    if (found >= 0)
        m_list.Update(found, base, value);
    else
        m_list.Add(top, base, value);
    Changed();
    // The row is looked up again because its index may differ after the change; when it is not
    // found, no line is selected.
    if (const int shown = m_list.FindRowByTop(top); shown >= 0)
        setSel(IdList, shown, true);
}

void CRangeDataListDlg::OnDelete() {
    double top = 0, base = 0, value = 0;
    // Read here as well, since the path with several selected lines skips ReadFields.
    m_bConfirmDelete = checkState(IdConfirm) == 1;
    std::vector<int> rows = selectedIndexes(IdList);
    // With at most one line selected the typed top decides, not the selection: if the line at 1200
    // is selected but 1300 is typed, the row at 1300 goes. All three edits must hold numbers,
    // although only the top is used.
    if (rows.size() <= 1) {
        if (!ReadFields(&top, &base, &value))
            return;
        const int found = m_list.FindRowByTop(top);
        if (found < 0)
            return;
        rows = {found};
    }
    m_list.Delete(rows, m_bConfirmDelete);
    Changed();
}

bool CRangeDataListDlg::onCommand(int id, kv::Notify code) {
    // Both notifications are taken, so the edits also follow a selection that changes without a
    // click.
    if (id == IdList && (code == kv::Notify::Clicked || code == kv::Notify::SelChange)) {
        OnListClick();
        return true;
    }
    if (code == kv::Notify::Clicked) {
        switch (id) {
        case IdAdd:
            OnAddOrUpdate();
            return true;
        case IdDelete:
            OnDelete();
            return true;
        case IdConfirm:
            m_bConfirmDelete = checkState(IdConfirm) == 1;
            return true;
        default:
            break;
        }
    }
    return kv::Dialog::onCommand(id, code);
}

void CRangeDataListDlg::onCancel() {
    SaveDialogPosition(this, IDD);
    kv::Dialog::onCancel();
}
