/*
 * Builds a list of a well's stored annotations for one group and returns the lines the user
 * selects. Opening restores the last used group, fills the group box from the database and then
 * fills the list. Choosing another group or switching the depth prefix queries the rows again and
 * rebuilds the list. OK copies the strings out of the list itself, so the caller gets the text
 * just as it was shown, prefix included.
 */
#include "layers/log_annotations/transfer_annotations_dlg.h"

#include "app/kelvane_doc.h"
#include "logview/doc_access.h"
#include "platform/db_error.h"
#include "platform/profile.h"
#include "platform/rtf_document.h"
#include "platform/sql_text.h"
#include "schema/annotation_sets.h"

#include <QListWidget>
#include <QSet>
#include <QTextDocument>

#include <algorithm>

using kv::Ctl;
namespace cs = kv::cs;
namespace docx = kv::logview::docx;

namespace {

const QString kGeneral = QStringLiteral("General");
const QString kGroupKey = QStringLiteral("Annotation Transfer Group");
const QString kDefaultGroup = QStringLiteral("lithtext1");

kv::DialogTemplate transferTemplate() {
    using D = CTranferAnnotationsDlg;
    std::vector<kv::ControlEntry> c;
    c.push_back({-1, Ctl::Static, QStringLiteral("Select Annotation Group"), 7, 7, 100, 10});
    c.push_back({D::IdGroup, Ctl::ComboBox, {}, 7, 18, 120, 100, cs::Sort});
    c.push_back({D::IdAddDepth, Ctl::CheckBox, QStringLiteral("Add Depth"), 140, 20, 60, 10});
    c.push_back({D::IdList, Ctl::ListBox, {}, 7, 36, 300, 150, cs::MultiSel});
    c.push_back({D::IdSelectAll, Ctl::PushButton, QStringLiteral("Select All"), 7, 192, 60, 14});
    c.push_back({kv::IdOk, Ctl::PushButton, QStringLiteral("OK"), 193, 192, 55, 14, cs::Default});
    c.push_back({kv::IdCancel, Ctl::PushButton, QStringLiteral("Cancel"), 252, 192, 55, 14});
    return {D::IDD, QStringLiteral("Transfer Annotations"), 314, 212, std::move(c)};
}

} // namespace

CTranferAnnotationsDlg::CTranferAnnotationsDlg(QWidget* parent) : kv::Dialog(transferTemplate(), parent) {}

// Runs in both directions: updateData(true) reads the controls into the members and
// updateData(false) writes them back. The flag travels as an int, and a value other than 1 reads
// as off.
void CTranferAnnotationsDlg::doDataExchange(kv::DataExchange& dx) {
    dx.comboText(IdGroup, m_strGroup);
    int add = m_bAddDepth ? 1 : 0;
    dx.check(IdAddDepth, add);
    m_bAddDepth = add == 1;
}

bool CTranferAnnotationsDlg::onInitDialog() {
    if (auto* list = qobject_cast<QListWidget*>(item(IdList)))
        list->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    if (!m_pDoc)
        return true;
    m_strGroup = kv::profile().readString(kGeneral, kGroupKey, kDefaultGroup);
    FillGroups();
    if (count(IdGroup) > 0) {
        int at = findStringExact(IdGroup, -1, m_strGroup);
        // The remembered group may not exist in this well, in which case the first entry is taken.
        // The name is then read back from the box, so m_strGroup matches the entry that is
        // selected. With an empty box the remembered name stays and FillList queries with it.
        if (at < 0)
            at = 0;
        setCurSel(IdGroup, at);
        m_strGroup = stringAt(IdGroup, at);
    }
    // Shows the group and the check box state before the list is built from the same two members.
    updateData(false);
    FillList();
    return true;
}

void CTranferAnnotationsDlg::FillGroups() {
    resetContent(IdGroup);
    if (!m_pDoc || !m_pDoc->GetDatabase())
        return;
    CRTFAnnotationSet set(m_pDoc->GetDatabase());
    set.m_filter = QStringLiteral("UWI = ") + kv::sqlQuote(m_pDoc->GetPrimaryUwi());
    set.m_sort = QStringLiteral("GROUP_ID");
    // A group has one row for each of its annotations, so names repeat. The set works on the
    // lower-case name: rows with "Tops" and "TOPS" give the single entry "tops", even when other
    // names sort between them.
    QSet<QString> added;
    try {
        if (!set.Open())
            return;
        for (; !set.IsEOF(); set.MoveNext()) {
            const QString group = set.m_GROUP_ID.toLower();
            if (added.contains(group))
                continue;
            added.insert(group);
            addString(IdGroup, group);
        }
        set.Close();
    } catch (const kv::DbError& e) {
        // Groups added before the error stay in the box.
        kv::ui().messageBox(e.text(), e.state(), kv::mb::Ok | kv::mb::IconError);
    }
}

void CTranferAnnotationsDlg::FillList() {
    resetContent(IdList);
    if (!m_pDoc || !m_pDoc->GetDatabase())
        return;
    if (m_strGroup.isEmpty())
        m_strGroup = kDefaultGroup;
    const bool metric = docx::IsMetric(m_pDoc);
    // Rich rows are read as rich text and taken as plain text.
    QTextDocument render;
    CRTFAnnotationSet set(m_pDoc->GetDatabase());
    set.m_filter = QStringLiteral("UWI = ") + kv::sqlQuote(m_pDoc->GetPrimaryUwi()) +
                   QStringLiteral(" AND GROUP_ID = ") + kv::sqlQuote(m_strGroup);
    // The list box has no Sort style, unlike the group box, so the lines keep this query order.
    set.m_sort = QStringLiteral("TEXT_Y");
    try {
        if (!set.Open())
            return;
        for (; !set.IsEOF(); set.MoveNext()) {
            // The marker is looked for anywhere in the text; text without it is loaded as it
            // stands.
            if (set.m_TEXT_DESC.contains(QLatin1String("\\rtf1")))
                kv::rtf::ReadRtf(set.m_TEXT_DESC, &render);
            else
                kv::rtf::SetPlainText(set.m_TEXT_DESC, &render);
            QString line;
            // With a depth text of 1250.5 a metric log gives "1250.5m: " before the annotation,
            // another log "1250.5ft: ".
            if (m_bAddDepth)
                line = set.m_TEXT_Y.GetText() + (metric ? QStringLiteral("m: ") : QStringLiteral("ft: "));
            line += kv::rtf::PlainText(&render);
            addString(IdList, line);
        }
        set.Close();
    } catch (const kv::DbError& e) {
        kv::ui().messageBox(e.text(), e.state(), kv::mb::Ok | kv::mb::IconError);
    }
}

void CTranferAnnotationsDlg::OnSelectAll() {
    const int n = count(IdList);
    for (int i = 0; i < n; ++i)
        setSel(IdList, i, true);
}

bool CTranferAnnotationsDlg::onCommand(int id, kv::Notify code) {
    if (id == IdGroup && code == kv::Notify::SelChange) {
        const int sel = curSel(IdGroup);
        // The entry is read by its index; the box's own text serves when no entry is selected.
        m_strGroup = sel >= 0 ? stringAt(IdGroup, sel) : itemText(IdGroup);
        FillList();
        return true;
    }
    if (id == IdAddDepth && code == kv::Notify::Clicked) {
        // Brings the new check state into m_bAddDepth, which FillList reads. The rebuild drops the
        // lines selected so far.
        updateData(true);
        FillList();
        return true;
    }
    if (id == IdSelectAll && code == kv::Notify::Clicked) {
        OnSelectAll();
        return true;
    }
    return kv::Dialog::onCommand(id, code);
}

void CTranferAnnotationsDlg::onOK() {
    updateData(true);
    m_result.clear();
    std::vector<int> selected = selectedIndexes(IdList);
    // Sorting the indexes puts the result in list order, whatever order the selection comes in.
    // With 1200 lines selected, the loop below stops after the 1000 that stand highest.
    std::sort(selected.begin(), selected.end());
    if (!selected.empty()) {
        if (count(IdList) > kMaxLines)
            kv::ui().messageBox(QStringLiteral("Only 1000 annotations Max.\n\nOnly the first 1000 will be transfered."),
                                QStringLiteral("Transfer Message"), kv::mb::Ok | kv::mb::IconInformation);
        for (size_t i = 0; i < selected.size() && int(i) < kMaxLines; ++i)
            m_result << stringAt(IdList, selected[i]);
    }
    // The group is remembered even when no line was selected. In that case the dialog still ends
    // with IdOk, so a caller must expect an empty m_result.
    kv::profile().writeString(kGeneral, kGroupKey, m_strGroup);
    endDialog(kv::IdOk);
}
