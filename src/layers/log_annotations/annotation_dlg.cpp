/*
 * Shows and edits stored annotations one row at a time, the row's fields and the controls being
 * kept in step by doDataExchange. Rows are limited to one well and, once a group is known, to that
 * group and a starting depth. m_strGroup ties the parts together: the filter, the defaults of new
 * rows, both lookup buttons and the result handed back to a modal caller use it. The form can run
 * modally through the registered maker or modeless beside the log, where the focused-row setters
 * and GoToDepth let outside code feed it positions.
 */
#include "layers/log_annotations/annotation_dlg.h"
#include "layers/log_annotations/anno_builder_dlg.h"

#include "app/app_dialogs.h"
#include "app/kelvane_doc.h"
#include "common/dialog_registry.h"
#include "common/field_exchange.h"
#include "common/window_helpers.h"
#include "forms/lookup_table.h"
#include "forms/query_filter.h"
#include "forms/record_boxes.h"
#include "forms/well_dlg.h"
#include "layers/log_annotations/annotation_view.h"
#include "schema/dictionary_sets.h"

using kv::Ctl;
namespace cs = kv::cs;

namespace {


// Labels and group boxes have id -1 because no code addresses them. The frames span x 4 to 304 (4
// + 300), and the Exit button ends at the same edge (254 + 50), inside the width of 310.
kv::DialogTemplate annotationTemplate() {
    using D = CAnnotationDlg;
    std::vector<kv::ControlEntry> c = RecordButtonBar();
    auto label = [&](const char* text, int x, int y, int w) {
        c.push_back({-1, Ctl::Static, QString::fromUtf8(text), x, y, w, 10});
    };
    c.push_back({D::IdGroupList, Ctl::PushButton, QStringLiteral("Group ID..."), 4, 24, 56, 12});
    c.push_back({D::IdGroup, Ctl::Edit, {}, 64, 24, 100, 12});
    c.push_back({D::IdAnnotationList, Ctl::PushButton, QStringLiteral("Annotations..."), 170, 24, 60, 12});
    c.push_back({-1, Ctl::GroupBox, QStringLiteral("Text"), 4, 40, 300, 120});
    label("Top:", 10, 54, 30);
    c.push_back({D::IdTop, Ctl::Edit, {}, 40, 52, 60, 12});
    label("Left:", 106, 54, 30);
    c.push_back({D::IdLeft, Ctl::Edit, {}, 136, 52, 50, 12});
    c.push_back({D::IdTextDisplay, Ctl::CheckBox, QStringLiteral("Display"), 192, 54, 50, 10, cs::TriState});
    label("Alignment", 10, 70, 40);
    c.push_back({D::IdAlign, Ctl::ComboBox, {}, 52, 68, 60, 80, cs::DropList});
    label("Font Size", 118, 70, 40);
    c.push_back({D::IdFontSize, Ctl::ComboBox, {}, 160, 68, 40, 80});
    label("Color", 10, 86, 40);
    c.push_back({D::IdTextColor, Ctl::ComboBox, {}, 52, 84, 80, 80, cs::DropList});
    c.push_back({D::IdTextBold, Ctl::CheckBox, QStringLiteral("Bold"), 140, 86, 34, 10, cs::TriState});
    c.push_back({D::IdTextItalic, Ctl::CheckBox, QStringLiteral("Italic"), 176, 86, 36, 10, cs::TriState});
    c.push_back({D::IdTextUnderline, Ctl::CheckBox, QStringLiteral("Underline"), 214, 86, 50, 10, cs::TriState});
    c.push_back({D::IdText, Ctl::Edit, {}, 10, 100, 288, 54, cs::Multiline});
    c.push_back({-1, Ctl::GroupBox, QStringLiteral("Heading"), 4, 164, 300, 30});
    label("Indicator:", 10, 176, 40);
    c.push_back({D::IdHeadInd, Ctl::Edit, {}, 52, 174, 20, 12});
    label("Color:", 78, 176, 24);
    c.push_back({D::IdHeadColor, Ctl::ComboBox, {}, 104, 174, 70, 80, cs::DropList});
    c.push_back({D::IdHeadBold, Ctl::CheckBox, QStringLiteral("Bold"), 180, 176, 34, 10, cs::TriState});
    c.push_back({D::IdHeadItalic, Ctl::CheckBox, QStringLiteral("Italic"), 214, 176, 36, 10, cs::TriState});
    c.push_back({D::IdHeadUnderline, Ctl::CheckBox, QStringLiteral("Underline"), 250, 176, 50, 10, cs::TriState});
    c.push_back({D::IdBox, Ctl::CheckBox, QStringLiteral("Box"), 10, 200, 40, 10, cs::TriState});
    c.push_back({-1, Ctl::GroupBox, QStringLiteral("Line"), 4, 212, 300, 48});
    c.push_back({D::IdLineDisplay, Ctl::CheckBox, QStringLiteral("Display"), 10, 224, 50, 10, cs::TriState});
    label("Head Top (Depth)", 64, 224, 64);
    c.push_back({D::IdHeadTop, Ctl::Edit, {}, 130, 222, 50, 12});
    label("Left", 184, 224, 20);
    c.push_back({D::IdHeadLeft, Ctl::Edit, {}, 206, 222, 40, 12});
    c.push_back({D::IdHeadArrow, Ctl::CheckBox, QStringLiteral("Arrow"), 250, 224, 40, 10, cs::TriState});
    label("Tail Top (Depth)", 64, 242, 64);
    c.push_back({D::IdTailTop, Ctl::Edit, {}, 130, 240, 50, 12});
    label("Left", 184, 242, 20);
    c.push_back({D::IdTailLeft, Ctl::Edit, {}, 206, 240, 40, 12});
    c.push_back({D::IdTailArrow, Ctl::CheckBox, QStringLiteral("Arrow"), 250, 242, 40, 10, cs::TriState});
    label("Display Scale:", 10, 268, 56);
    c.push_back({D::IdDisplayScale, Ctl::ComboBox, {}, 68, 266, 50, 100});
    c.push_back({kv::IdCancel, Ctl::PushButton, QStringLiteral("Exit"), 254, 266, 50, 14});
    return {D::IDD, QStringLiteral("Annotation"), 310, 286, std::move(c)};
}

} // namespace

// m_bGroupGiven is taken from the argument rather than from m_strGroup, because m_strGroup changes
// later as records are saved and groups are picked.
CAnnotationDlg::CAnnotationDlg(CKelvaneDoc* doc, CDynaDatabase* db, const QString& uwi, const QString& group,
                               QWidget* parent)
    : CWellRecordDialog(annotationTemplate(), db, uwi, parent), m_pDoc(doc), m_strGroup(group),
      m_bGroupGiven(!group.isEmpty()) {
    // These are the three fields doDataExchange checks with DDV_MandatoryField, so a change to one
    // list needs the same change in the other.
    m_arrMandatoryIDs = {IdGroup, IdLeft, IdTop};
}

// Builds the condition in steps, for example UWI, then GROUP_ID, then TEXT_Y >= 1500. The depth is
// nested under the group, so a Top without a group has no effect on the query.
void CAnnotationDlg::BuildFilter() {
    // Every value goes in quoted or parsed: the group may come from stored rows.
    CQueryFilter f;
    f.Text(QStringLiteral("UWI = "), m_strUwi);
    if (!m_strGroup.isEmpty()) {
        f.Text(QStringLiteral(" AND GROUP_ID = "), m_strGroup);
        // With the sort by TEXT_Y, "at least" makes the first row the annotation at the given
        // depth or the next deeper one, so the depth need not match a row exactly. Text that does
        // not parse as a number refuses the query.
        if (!m_pSet->m_TEXT_Y.IsNull() &&
            !f.Number(QStringLiteral(" AND TEXT_Y >= "), m_pSet->m_TEXT_Y, QStringLiteral("Top")))
            RefuseQuery();
    }
    ApplyFilter(f);
}

// BuildFilter relies on this order: within a group the smallest TEXT_Y that passes its depth
// condition comes first.
void CAnnotationDlg::SetSortOrder() {
    m_pSet->m_sort = QStringLiteral("GROUP_ID, TEXT_Y");
}

// The well is not among the controls, so the key is filled in here and its null mark cleared. The
// group is copied back from the row because the user may have typed another one; the next new row
// then starts in that group.
bool CAnnotationDlg::PrepareNewRecord() {
    m_pSet->m_UWI = m_strUwi;
    m_pSet->SetFieldNull(&m_pSet->m_UWI, false);
    m_strGroup = m_pSet->m_GROUP_ID;
    return true;
}

bool CAnnotationDlg::OnAddNew() {
    CAnnotationSet& s = *m_pSet;
    s.m_GROUP_ID = m_strGroup;
    s.m_TEXT_DISPLAY = QStringLiteral("Y");
    // Alignment is stored as a first letter, from which doDataExchange finds the entry "left".
    s.m_TEXT_ALIGNMENT = QStringLiteral("l");
    s.m_HEADING_IND = QStringLiteral(":");
    s.m_FONT_SIZE.SetValue(DefaultAnnotationFontSize());
    // The set identifies a field by its member's address. Each default assigned above is listed
    // here to clear its null mark, so a new default must be added in both places.
    for (void* field : std::initializer_list<void*>{&s.m_GROUP_ID, &s.m_TEXT_DISPLAY, &s.m_TEXT_ALIGNMENT,
                                                   &s.m_HEADING_IND, &s.m_FONT_SIZE})
        s.SetFieldNull(field, false);
    return true;
}

// The view is optional: the maker at the end sets none, hence the test before reloading.
bool CAnnotationDlg::OnRecordSaved() {
    if (m_pView)
        m_pView->Reload();
    return true;
}

bool CAnnotationDlg::OnRecordDeleted() {
    if (m_pView)
        m_pView->Reload();
    return true;
}

void CAnnotationDlg::doDataExchange(kv::DataExchange& dx) {
    CAnnotationSet& s = *m_pSet;
    // In query mode the fields hold search criteria, so the mandatory ones may be left blank.
    const bool check = !m_bQueryMode;
    DDX_FieldTextField(&dx, IdGroup, s.m_GROUP_ID, &s);
    DDV_MandatoryField(&dx, s.m_GROUP_ID, &s, check);
    DDX_FieldNumberText(&dx, IdTop, s.m_TEXT_Y, &s);
    DDV_MandatoryField(&dx, s.m_TEXT_Y.m_strText, &s, check);
    DDX_FieldNumberText(&dx, IdLeft, s.m_TEXT_X, &s);
    DDV_MandatoryField(&dx, s.m_TEXT_X.m_strText, &s, check);
    // The three texts stand for unchecked, checked and the third state, which is why the boxes are
    // created with TriState: a row can hold neither N nor Y.
    auto flag = [&](int id, QString& value) {
        DDX_FieldCheckText(&dx, id, value, &s, QStringLiteral("N"), QStringLiteral("Y"), QString());
    };
    flag(IdTextDisplay, s.m_TEXT_DISPLAY);
    // "left", "center", "right" are kept by their first letter and shown
    // again by the entry that begins with it.
    dx.prepareControl(IdAlign);
    // A stored "c" finds "center" at index 2. An empty value is sent straight to index 0, the
    // blank entry, instead of being searched for.
    const int shown = s.m_TEXT_ALIGNMENT.isEmpty() ? 0 : findString(IdAlign, 0, s.m_TEXT_ALIGNMENT);
    if (dx.loading()) {
        setCurSel(IdAlign, shown);
    } else if (curSel(IdAlign) != shown) {
        // Only a choice the user changed is written: a stored code no entry
        // begins with stays as stored.
        s.m_TEXT_ALIGNMENT = itemText(IdAlign).left(1);
        // Choosing "right" stores "r"; choosing the blank entry leaves an empty text, which is
        // written as null.
        s.SetFieldNull(&s.m_TEXT_ALIGNMENT, s.m_TEXT_ALIGNMENT.isEmpty());
    }
    DDX_FieldNumberText(&dx, IdFontSize, s.m_FONT_SIZE, &s);
    DDX_FieldCBItemDataNA(&dx, IdTextColor, s.m_TEXT_COLOR, &s);
    flag(IdTextBold, s.m_TEXT_BOLD);
    flag(IdTextItalic, s.m_TEXT_ITALIC);
    flag(IdTextUnderline, s.m_TEXT_UNDERLINE);
    DDX_FieldTextField(&dx, IdText, s.m_TEXT_DESC, &s);
    DDX_FieldTextField(&dx, IdHeadInd, s.m_HEADING_IND, &s);
    DDX_FieldCBItemDataNA(&dx, IdHeadColor, s.m_HEADING_COLOR, &s);
    flag(IdHeadBold, s.m_HEADING_BOLD);
    flag(IdHeadItalic, s.m_HEADING_ITALIC);
    flag(IdHeadUnderline, s.m_HEADING_UNDERLINE);
    flag(IdBox, s.m_BOX_DISPLAY);
    flag(IdLineDisplay, s.m_LINE_DISPLAY);
    DDX_FieldNumberText(&dx, IdHeadTop, s.m_LINE_HEAD_Y, &s);
    DDX_FieldNumberText(&dx, IdHeadLeft, s.m_LINE_HEAD_X, &s);
    flag(IdHeadArrow, s.m_LINE_HEAD_ARROW);
    DDX_FieldNumberText(&dx, IdTailTop, s.m_LINE_TAIL_Y, &s);
    DDX_FieldNumberText(&dx, IdTailLeft, s.m_LINE_TAIL_X, &s);
    flag(IdTailArrow, s.m_LINE_TAIL_ARROW);
    DDX_FieldNumberText(&dx, IdDisplayScale, s.m_DISPLAY_SCALE, &s);
}

// The combo boxes are filled before the records start and before updateData, because the exchange
// can select only entries that already exist.
bool CAnnotationDlg::onInitDialog() {
    // The blank entry must stay first, since doDataExchange uses index 0 for a row without an
    // alignment.
    for (const char* a : {"", "left", "center", "right"})
        addString(IdAlign, QString::fromLatin1(a));
    // Single steps from 6 to 20, then steps of two from 22 to 30, give 20 sizes.
    for (int size = 6; size <= 20; ++size)
        addString(IdFontSize, QString::number(size));
    for (int size = 22; size <= 30; size += 2)
        addString(IdFontSize, QString::number(size));
    for (const char* scale : {"0", "48", "96", "120", "160", "180", "240"})
        addString(IdDisplayScale, QString::fromLatin1(scale));
    FillColorTypeCombo(m_pDatabase, *this, IdTextColor, ReadNameIdRows<CColorTypeSet>);
    FillColorTypeCombo(m_pDatabase, *this, IdHeadColor, ReadNameIdRows<CColorTypeSet>);
    StartRecords(&CAnnotationSet::m_TEXT_Y);
    // A group fixed by the caller locks both ways of changing it, the edit and its lookup button.
    // Otherwise the group of the record just loaded becomes the current one.
    if (m_bGroupGiven) {
        setItemText(IdGroup, m_strGroup);
        enableItem(IdGroup, false);
        enableItem(IdGroupList, false);
    } else {
        m_strGroup = m_pSet->m_GROUP_ID;
    }
    updateData(false);
    setFocusTo(IdTop);
    return false;
}

bool CAnnotationDlg::onCommand(int id, kv::Notify code) {
    // Remembers the last position edit so that it is still known after the focus has moved
    // elsewhere. There is no return here, so the base class also receives the notification.
    if (code == kv::Notify::SetFocus &&
        (id == IdTop || id == IdLeft || id == IdHeadTop || id == IdHeadLeft || id == IdTailTop || id == IdTailLeft))
        m_nLastFocused = id;
    if (code == kv::Notify::Clicked && id == IdGroupList) {
        OnGroupList();
        return true;
    }
    if (code == kv::Notify::Clicked && id == IdAnnotationList) {
        OnAnnotationList();
        return true;
    }
    return CWellRecordDialog::onCommand(id, code);
}

void CAnnotationDlg::OnGroupList() {
    if (m_bQueryMode)
        return;
    CRecAnnotationGroupBox box;
    box.m_set.setConnection(m_pDatabase);
    box.m_strUWI = m_strUwi;
    if (RunLookupTable(box, this, QStringLiteral("Annotation Group List")) != kv::IdOk || m_nOpenMode == 2)
        return;
    m_strGroup = box.m_set.m_GROUP_ID;
    // Drops the old record's depth, which BuildFilter would otherwise apply to the new group: with
    // 1500 left in Top, an annotation at 900 would be filtered out.
    m_pSet->m_TEXT_Y.SetText(QString());
    QueryPickedRow(*this, {{IdGroup, m_strGroup}});
}

// Needs a current group because the list is confined to it. The picked row's depth goes in as Top,
// so the query starts at that depth.
void CAnnotationDlg::OnAnnotationList() {
    if (m_bQueryMode || m_strGroup.isEmpty())
        return;
    CRecAnnotationBox box;
    box.m_set.setConnection(m_pDatabase);
    box.m_strUWI = m_strUwi;
    box.m_strGroupID = m_strGroup;
    if (RunLookupTable(box, this, QStringLiteral("Annotation List")) != kv::IdOk || m_nOpenMode == 2)
        return;
    QueryPickedRow(*this, {{IdGroup, m_strGroup}, {IdTop, box.m_set.m_TEXT_Y.GetText()}});
}

namespace {
// The Top and Left edits of the row (text, head or tail) whose edit had the focus last.
std::pair<int, int> FocusedRow(int focused) {
    // Either edit of a pair selects the whole pair: focus in IdTailLeft gives IdTailTop and
    // IdTailLeft. The zeros mean that no position edit has been used yet, and the callers then do
    // nothing.
    switch (focused) {
    case CAnnotationDlg::IdTop:
    case CAnnotationDlg::IdLeft: return {CAnnotationDlg::IdTop, CAnnotationDlg::IdLeft};
    case CAnnotationDlg::IdHeadTop:
    case CAnnotationDlg::IdHeadLeft: return {CAnnotationDlg::IdHeadTop, CAnnotationDlg::IdHeadLeft};
    case CAnnotationDlg::IdTailTop:
    case CAnnotationDlg::IdTailLeft: return {CAnnotationDlg::IdTailTop, CAnnotationDlg::IdTailLeft};
    default: return {0, 0};
    }
}
} // namespace

// Changes only the control's text; the row's field follows at the next exchange from the controls.
void CAnnotationDlg::SetFocusedRowLeft(const QString& value) {
    if (const int left = FocusedRow(m_nLastFocused).second)
        setItemText(left, value);
}

void CAnnotationDlg::SetFocusedRowDepth(const QString& value) {
    if (const int top = FocusedRow(m_nLastFocused).first)
        setItemText(top, value);
}

// Passes no group, so the current m_strGroup applies; without one, BuildFilter leaves the depth
// out.
void CAnnotationDlg::GoToDepth(const QString& depth) {
    QueryPickedRow(*this, {{IdTop, depth}});
}

// The flag is set before the window exists, so onCancel takes the modeless path from the start.
bool CAnnotationDlg::CreateModeless() {
    m_bModeless = true;
    return create();
}

// Refreshes the document's views in both modes. A modeless form then takes itself down, so it must
// have been allocated with new.
void CAnnotationDlg::onCancel() {
    if (m_pDoc)
        m_pDoc->updateAllViews(nullptr);
    if (!m_bModeless) {
        CWellRecordDialog::onCancel();
        return;
    }
    destroyWindow();
    // The annotation builder is also registered as kind 2, so the kind alone does not show whose
    // entry this is. Comparing the pointer keeps another dialog's registration intact.
    if (m_pDoc && m_pDoc->m_modelessKind == 2 && m_pDoc->m_pModelessDialog == this) {
        m_pDoc->m_pModelessDialog = nullptr;
        m_pDoc->m_modelessKind = 0;
    }
    // Deletion waits for the event loop because this method is still running on the object.
    deleteLater();
}

// The context must be a CKelvaneDoc, as the cast does not check it. The dialog lives on the stack
// and has to run modally, since the modeless path of onCancel ends in deleteLater.
void InstallAnnotationRecordDialog() {
    kv::RegisterDialogMaker(kv::dialogs::kAnnotation, [](kv::DialogArgs& a) {
        auto* doc = static_cast<CKelvaneDoc*>(a.context);
        CAnnotationDlg dlg(doc, a.db, a.uwi, a.key, a.parent);
        // The optional starting depth has to be set before doModal, as onInitDialog starts the
        // records. An argument of another type gives a null pointer and is ignored.
        if (const auto* entry = std::any_cast<CNumberText>(&a.in); entry && !entry->IsNull())
            dlg.m_pSet->m_TEXT_Y = *entry;
        const int r = dlg.doModal();
        // The group is handed back whatever the dialog's result, so a caller can follow a group
        // change even after Exit.
        a.out = dlg.m_strGroup;
        return r;
    }, kv::RecordFormUse{});
}
