/*
 * Lets the user choose or delete a fill group, put one group's fill types in order and choose a
 * data group, and paints sample pictures of fill types. The dialogs hold only the interface: fill
 * groups are read and written through the functions of fill_groups.h, whose failures come back as
 * text or as a DbError and end in a message box. A caller sets the public members before doModal
 * and reads the chosen group after it, mostly through the makers registered by name at the end.
 * The sort dialog lists the rows of a fill type buffer and tracks unsaved moves in two flags that
 * have to be cleared together.
 */
#include "layers/fills/fill_group_dlgs.h"
#include "layers/texture/sort_list_ctrl.h"

#include "app/app_dialogs.h"
#include "app/kelvane_app.h"
#include "app/well_cache.h"
#include "common/dialog_registry.h"
#include "common/dyna_database.h"
#include "data/generic_write_back.h"
#include "layers/fills/fill_groups.h"
#include "layers/fills/fill_paint.h"
#include "layers/fills/percent_builder.h"
#include "logview/doc_access.h"
#include "platform/db_error.h"
#include "platform/interaction.h"

#include <QIcon>
#include <QPixmap>
#include <QTreeWidget>

#include <any>

using kv::Ctl;
namespace cs = kv::cs;
namespace docx = kv::logview::docx;

namespace kv::fills {

QImage FillSample(const CFillTypeData& fill, QSize size) {
    QImage img = makeImage(size.width(), size.height(), 96);
    DC dc(&img);
    const Rect r(0, 0, size.width(), size.height());
    const ColorRef bg = ChannelColour(fill.m_strBgColorRed.GetValue(0), fill.m_strBgColorGreen.GetValue(0),
                                      fill.m_strBgColorBlue.GetValue(0));
    const ColorRef fg = ChannelColour(fill.m_strFgColorRed.GetValue(0), fill.m_strFgColorGreen.GetValue(0),
                                      fill.m_strFgColorBlue.GetValue(0));
    // The order of the tests decides: a fill with both a pattern and the gradient flag "y" is
    // painted as a hatch. The hatch uses the foreground colour on white, so the background colour
    // shows only in the gradient and solid cases.
    if (!fill.m_strPattern.isEmpty())
        PaintHatch(dc, r, fill.m_strPattern, fg, kWhite);
    else if (fill.m_strGradient == QLatin1String("y"))
        PaintGradient(dc, r, bg);
    else
        dc.fillSolidRect(r, bg);
    return img;
}

} // namespace kv::fills

// ---- Fill Groups ------------------------------------------------------------------

namespace {
kv::DialogTemplate groupTemplate() {
    using D = CGenericGroupDlg;
    return {D::IDD,
            QStringLiteral("Fill Groups"),
            277,
            190,
            {
                {D::IdGroups, Ctl::ComboBox, QString(), 7, 7, 200, 176, cs::Sort},
                {D::IdQuery, Ctl::PushButton, QStringLiteral("Query"), 215, 7, 55, 14},
                {kv::IdOk, Ctl::PushButton, QStringLiteral("Select"), 215, 25, 55, 14, cs::Default},
                {D::IdClearField, Ctl::PushButton, QStringLiteral("Clear Field"), 215, 43, 55, 14},
                {kv::IdCancel, Ctl::PushButton, QStringLiteral("Cancel"), 215, 61, 55, 14},
                {D::IdDelete, Ctl::PushButton, QStringLiteral("Delete"), 215, 169, 55, 14},
            }};
}
} // namespace

CGenericGroupDlg::CGenericGroupDlg(QWidget* parent) : Dialog(groupTemplate(), parent) {}

// In maintain mode the Select and Clear Field buttons are hidden, which leaves Delete and Cancel
// as the working ends of the dialog. Delete is enabled by its own flag, so a caller that wants
// maintenance has to set both.
bool CGenericGroupDlg::onInitDialog() {
    if (!m_strCaption.isEmpty())
        setWindowTitle(m_strCaption);
    Dialog::onInitDialog();
    FillList();
    enableItem(IdDelete, m_bAllowDelete);
    showItem(kv::IdOk, !m_bMaintain);
    showItem(IdClearField, !m_bMaintain);
    return true;
}

void CGenericGroupDlg::FillList() {
    resetContent(IdGroups);
    if (!m_pDatabase)
        return;
    // ListFillGroups reads the whole list before the first name is added, so a failed query leaves
    // the combo empty and the dialog still usable for Cancel.
    try {
        for (const QString& g : kv::fills::ListFillGroups(*m_pDatabase, m_strType))
            if (findStringExact(IdGroups, -1, g) < 0)
                addString(IdGroups, g);
    } catch (const kv::DbError& e) {
        kv::ui().messageBox(e.text(), QString(), kv::mb::Ok | kv::mb::IconError);
    }
    // Refilling has emptied the combo, so the caller's preset group has to be selected again here,
    // by its exact name.
    if (!m_strChosenGroup.isEmpty())
        setCurSel(IdGroups, findStringExact(IdGroups, -1, m_strChosenGroup));
}

void CGenericGroupDlg::doDataExchange(kv::DataExchange& dx) {
    dx.comboText(IdGroups, m_strChosenGroup);
}

bool CGenericGroupDlg::onCommand(int id, kv::Notify code) {
    // A double click counts as Select, but the choice must first be read into m_strChosenGroup,
    // because the caller takes it from there after the dialog has ended.
    if (id == IdGroups && code == kv::Notify::DoubleClicked) {
        if (updateData(true))
            endDialog(kv::IdOk);
        return true;
    }
    if (code != kv::Notify::Clicked)
        return Dialog::onCommand(id, code);
    switch (id) {
    case IdQuery:
        updateData(true);
        return true;
    // Ends with the button's own ID (5001) instead of OK, so that the caller can tell "clear the
    // field" from a choice. The combo text is read too, but the registered makers pass a group on
    // only for OK.
    case IdClearField:
        updateData(true);
        endDialog(IdClearField);
        return true;
    case kv::IdCancel:
        updateData(true);
        endDialog(kv::IdCancel);
        return true;
    case IdDelete:
        OnDelete();
        return true;
    default:
        return Dialog::onCommand(id, code);
    }
}

// Reads the combo first, since the group to delete is whatever it shows now. With no group or no
// database it returns without asking, and any answer but Yes leaves the dialog open with nothing
// changed.
void CGenericGroupDlg::OnDelete() {
    updateData(true);
    if (m_strChosenGroup.isEmpty() || !m_pDatabase)
        return;
    const int answer = kv::ui().messageBox(
        QStringLiteral("WARNING: This could affect other logs that may use these fills! \n\n") +
            QStringLiteral("Are you sure you want to delete this Fill Group and all of it's associated Fill Patterns?"),
        QStringLiteral("Database Data Warning"), kv::mb::YesNoCancel | kv::mb::IconError | kv::mb::TaskModal);
    if (answer != kv::IdYes)
        return;
    // Both statements in one transaction: a failure leaves the group whole.
    if (auto err = kv::fills::DeleteFillGroup(*m_pDatabase, m_strChosenGroup))
        kv::ui().messageBox(*err, QString(), kv::mb::Ok | kv::mb::IconError);
    else if (m_pDoc)
        docx::RefreshData(m_pDoc, 1 << 25);
    // Ending with Cancel keeps callers from taking the group just deleted as the user's choice.
    endDialog(kv::IdCancel);
}

// ---- Sort Order -----------------------------------------------------------------------

namespace {
kv::DialogTemplate sortTemplate() {
    using D = CSortOrderDialog;
    return {D::IDD,
            QStringLiteral("Sort Order"),
            242,
            310,
            {
                {D::IdList, Ctl::ListCtrl, QString(), 7, 7, 228, 260},
                {D::IdSave, Ctl::PushButton, QStringLiteral("Save Ordering"), 7, 272, 70, 14},
                {D::IdClear, Ctl::PushButton, QStringLiteral("Clear Ordering"), 85, 272, 70, 14},
                {D::IdSelectGroup, Ctl::PushButton, QStringLiteral("Select Group"), 165, 272, 70, 14},
                {kv::IdOk, Ctl::PushButton, QStringLiteral("Exit"), 96, 290, 50, 14, cs::Default},
            }};
}
const QString kSystemMessage = QStringLiteral("System Message");
} // namespace

CSortOrderDialog::CSortOrderDialog(QWidget* parent) : Dialog(sortTemplate(), parent) {}
CSortOrderDialog::~CSortOrderDialog() = default;

// The other methods find this control through item(IdList) and cast it to CSortListCtrl for its
// change flag and to QTreeWidget for its rows. With another widget here those casts would give
// null, and drags, icons and MoveItem would silently stop counting.
QWidget* CSortOrderDialog::createControl(const kv::ControlEntry& entry) {
    if (entry.id == IdList)
        return new CSortListCtrl(this);
    return Dialog::createControl(entry);
}

bool CSortOrderDialog::OrderChanged() const {
    const auto* list = dynamic_cast<const CSortListCtrl*>(item(IdList));
    return m_bChanged || (list && list->m_bOrderChanged);
}

QString CSortOrderDialog::Group() const {
    return m_pFillTypeBuffer ? m_pFillTypeBuffer->m_strGroupId : QString();
}

// The sample pictures are made before the list is filled, because FillList takes both its row
// count and its icons from them. m_bShowImages is an int that starts at -1, and only the value 1
// turns the pictures on.
bool CSortOrderDialog::onInitDialog() {
    Dialog::onInitDialog();
    setWindowTitle(m_strTitle);
    m_images.clear();
    if (m_pFillTypeBuffer && m_bShowImages == 1)
        MakeImages();
    // The column is added once per dialog object; a second initialisation would otherwise put
    // another "Long Name" column beside the first.
    if (!m_bColumnMade) {
        insertColumn(IdList, 0, QStringLiteral("Long Name"), 190, 0);
        m_bColumnMade = true;
        // Rows are put in order by dragging them within the list (its own drag).
        if (auto* tree = qobject_cast<QTreeWidget*>(item(IdList))) {
            tree->setRootIsDecorated(false);
            tree->setIconSize(QSize(32, 32));
        }
    }
    FillList();
    return true;
}

void CSortOrderDialog::MakeImages() {
    m_images.clear();
    if (!m_pFillTypeBuffer || Group().isEmpty())
        return;
    m_nImageCount = 0;
    for (int i = 0; i < m_pFillTypeBuffer->GetCount(); ++i) {
        const auto* fill = m_pFillTypeBuffer->RowAt(i);
        // Stopping at the first missing row, rather than skipping it, keeps picture i belonging to
        // buffer row i, which FillList relies on when it sets the icons.
        if (!fill)
            break;
        m_images.push_back(kv::fills::FillSample(*fill, QSize(32, 32)));
        ++m_nImageCount;
    }
}

void CSortOrderDialog::FillList() {
    if (!m_pFillTypeBuffer || Group().isEmpty())
        return;
    resetContent(IdList);
    // The picture count sets the number of rows; without pictures 20 rows are made. A group of 3
    // fill types shown without pictures thus gets 3 named rows and 17 "N/A" rows with an empty ID,
    // which saving passes over.
    const int rows = m_nImageCount > 0 ? m_nImageCount : 20;
    auto* tree = qobject_cast<QTreeWidget*>(item(IdList));
    for (int j = 0; j < rows; ++j) {
        const auto* fill = j < m_pFillTypeBuffer->GetCount() ? m_pFillTypeBuffer->RowAt(j) : nullptr;
        const int at = insertString(IdList, -1, fill ? fill->m_strLongName : QStringLiteral("N/A"));
        // Each row carries its fill ID, so that a drag keeps it with its name.
        setItemData(IdList, at, fill ? fill->m_strFillId : QString());
        QTreeWidgetItem* row = tree ? tree->topLevelItem(at) : nullptr;
        if (row) {
            // A row that accepts drops would take the dragged row as its child. Without that flag
            // a drag can only land between rows, so the list stays flat and every row keeps being
            // a top-level item.
            row->setFlags(row->flags() & ~Qt::ItemIsDropEnabled);
            if (j < int(m_images.size()))
                row->setIcon(0, QIcon(QPixmap::fromImage(m_images[size_t(j)])));
        }
    }
    // The rows now stand in buffer order, so both change flags are cleared: this one for MoveItem
    // and the control's own for drags. Leaving either set would make OrderChanged report a move
    // nobody made.
    m_bChanged = false;
    if (auto* list = dynamic_cast<CSortListCtrl*>(item(IdList)))
        list->m_bOrderChanged = false;
}

// `to` is the row's index after the move, since the row is taken out before it is put back. With
// A, B, C, D, moving 0 to 2 leaves B, C, D and then gives B, C, A, D. Indexes outside the list and
// a move onto itself return early and do not mark the order as changed.
void CSortOrderDialog::MoveItem(int from, int to) {
    const int n = count(IdList);
    if (from < 0 || from >= n || to < 0 || to >= n || from == to)
        return;
    if (auto* tree = qobject_cast<QTreeWidget*>(item(IdList))) {
        QTreeWidgetItem* row = tree->takeTopLevelItem(from);
        tree->insertTopLevelItem(to, row);
    }
    m_bChanged = true;
}

bool CSortOrderDialog::OnSaveOrdering() {
    const QString group = Group();
    if (group.isEmpty() || !m_pDatabase)
        return false;
    // Keyed by fill ID: two fill types of one long name keep their own places.
    // Rows matching no fill type ("N/A") are left out.
    QStringList shown;
    // Empty IDs are dropped before positions are given, so the numbers have no gaps: rows "b",
    // "N/A", "a" are stored as b = 0 and a = 1.
    for (int i = 0; i < count(IdList); ++i)
        if (const QString id = itemData(IdList, i).toString(); !id.isEmpty())
            shown << id;
    // On failure both change flags stay as they were, so leaving the dialog or choosing another
    // group asks about the order again.
    if (auto err = kv::fills::SaveFillOrdering(*m_pDatabase, group, shown)) {
        kv::ui().messageBox(*err, QStringLiteral("Database Error"), kv::mb::Ok | kv::mb::IconError);
        return false;
    }
    kv::ui().messageBox(QStringLiteral("Order Saved"), kSystemMessage, kv::mb::Ok | kv::mb::IconInformation);
    m_bChanged = false;
    if (auto* list = dynamic_cast<CSortListCtrl*>(item(IdList)))
        list->m_bOrderChanged = false;
    return true;
}

void CSortOrderDialog::OnClearOrdering() {
    kv::ui().messageBox(QStringLiteral("Warning: You are about to clear the ordering of this fill group\nAre you sure?"),
                        QStringLiteral("Warning: Clearing Fill Order"),
                        kv::mb::Ok | kv::mb::IconError | kv::mb::TaskModal);
}

// Has to run before anything that drops the shown order, that is before closing by Exit and before
// loading another group. True means the caller may go on, either because nothing had moved, the
// order was saved, or the user gave it up.
bool CSortOrderDialog::CheckUnsavedOrder() {
    if (!OrderChanged())
        return true;
    const int answer = kv::ui().messageBox(QStringLiteral("Order has changed, do you wish to save the order?"),
                                           kSystemMessage, kv::mb::YesNoCancel);
    if (answer == kv::IdCancel)
        return false;
    // A save the database refused has said why: the order stays shown.
    if (answer == kv::IdYes && !OnSaveOrdering())
        return false;
    // After No nothing is written and the rows are not moved back; only the flags are cleared, so
    // the same moves are not asked about twice.
    m_bChanged = false;
    if (auto* list = dynamic_cast<CSortListCtrl*>(item(IdList)))
        list->m_bOrderChanged = false;
    return true;
}

void CSortOrderDialog::OnSelectGroup() {
    if (!CheckUnsavedOrder())
        return;
    // No type is set, so the chooser lists the groups that are not facies groups, and its Delete
    // button stays disabled.
    CGenericGroupDlg dlg(this);
    dlg.m_pDatabase = m_pDatabase;
    if (dlg.doModal() != kv::IdOk)
        return;
    // The cache is a member, so it lives on after this call together with the buffer pointer taken
    // from it below; a local cache would be gone while the list still works from that buffer.
    m_wellCache = std::make_unique<CWellCache>();
    m_wellCache->m_pDatabase = m_pDatabase;
    m_wellCache->LoadKbElevation(QStringLiteral("SYSTEM"));
    m_pFillTypeBuffer = m_pDatabase ? m_wellCache->GetFillTypeBuffer(dlg.m_strChosenGroup) : nullptr;
    // Forgets the previous group's count. With pictures off MakeImages does not run, and an old
    // count would otherwise set the number of rows for the new group.
    m_nImageCount = -1;
    m_images.clear();
    if (m_bShowImages == 1)
        MakeImages();
    FillList();
    setWindowTitle(QStringLiteral("Fills for Group ") + dlg.m_strChosenGroup);
}

bool CSortOrderDialog::onCommand(int id, kv::Notify code) {
    if (code == kv::Notify::Clicked) {
        switch (id) {
        case IdSave:
            OnSaveOrdering();
            return true;
        case IdClear:
            OnClearOrdering();
            return true;
        case IdSelectGroup:
            OnSelectGroup();
            return true;
        default:
            break;
        }
    }
    return Dialog::onCommand(id, code);
}

void CSortOrderDialog::onOK() {
    if (CheckUnsavedOrder())
        endDialog(kv::IdOk);
}

// ---- Percent Data Group --------------------------------------------------------------

namespace {
kv::DialogTemplate percentGroupTemplate() {
    using D = CPercentGroupDlg;
    return {D::IDD,
            QStringLiteral("Percent Data Group"),
            186,
            60,
            {
                {-1, Ctl::Static, QStringLiteral("Data Group:"), 7, 9, 45, 8},
                {D::IdGroups, Ctl::ComboBox, QString(), 55, 7, 124, 100, cs::Sort},
                {kv::IdOk, Ctl::PushButton, QStringLiteral("OK"), 40, 38, 50, 14, cs::Default},
                {kv::IdCancel, Ctl::PushButton, QStringLiteral("Cancel"), 96, 38, 50, 14},
            }};
}
} // namespace

CPercentGroupDlg::CPercentGroupDlg(QWidget* parent) : Dialog(percentGroupTemplate(), parent) {}
CPercentGroupDlg::~CPercentGroupDlg() = default;

bool CPercentGroupDlg::onInitDialog() {
    if (!m_strCaption.isEmpty())
        setWindowTitle(m_strCaption);
    // A database or well set by the caller wins; the document only fills in what is missing. With
    // neither database the combo stays empty.
    CDynaDatabase* db = m_pDatabase ? m_pDatabase : (m_pDoc ? docx::Database(m_pDoc) : nullptr);
    const QString uwi = !m_strUwi.isEmpty() ? m_strUwi : (m_pDoc ? docx::PrimaryUwi(m_pDoc) : QString());
    resetContent(IdGroups);
    if (db) {
        try {
            for (const QString& g : CPercentBuilderDlg::ListDataGroups(*db, uwi, m_bPercentGroups))
                addString(IdGroups, g);
        } catch (const kv::DbError& e) {
            kv::ui().messageBox(e.text(), QString(), kv::mb::Ok | kv::mb::IconError);
        }
    }
    // The base initialisation comes after the filling here, while the Fill Groups dialog calls it
    // first and then selects its preset group itself.
    return Dialog::onInitDialog();
}

void CPercentGroupDlg::doDataExchange(kv::DataExchange& dx) {
    dx.comboText(IdGroups, m_strGroup);
}

namespace kv::fills {

// A null `db` falls back to the application's database. `group` goes in as the preset and is
// overwritten only on OK, so after Cancel the caller still has its old value.
bool ChooseDataGroup(QWidget* parent, CDynaDatabase* db, const QString& caption, const QString& uwi, QString& group,
                     bool percentGroups) {
    CPercentGroupDlg dlg(parent);
    if (!db)
        if (CKelvaneApp* app = theApp())
            db = app->GetDatabase();
    dlg.m_pDatabase = db;
    dlg.m_strCaption = caption;
    dlg.m_strUwi = uwi;
    dlg.m_strGroup = group;
    dlg.m_bPercentGroups = percentGroups;
    if (dlg.doModal() != IdOk)
        return false;
    group = dlg.m_strGroup;
    return true;
}

void InstallFillGroupDialogs() {
    // The layer pages and "Add Group ID": the chosen group, or 5001 to clear.
    RegisterDialogMaker(dialogs::kGenericGroup, [](DialogArgs& a) {
        CGenericGroupDlg dlg(a.parent);
        dlg.m_pDatabase = a.db;
        dlg.m_strCaption = a.key;
        // The pointer form of any_cast gives null when the argument holds no QString, and the type
        // then stays empty, which lists the groups other than facies.
        if (const auto* type = std::any_cast<QString>(&a.in))
            dlg.m_strType = *type;
        const int result = dlg.doModal();
        if (result == IdOk)
            a.out = dlg.m_strChosenGroup;
        return result;
    });
    // Group sorting (no context) chooses; the log's "Delete Generic Groups" maintains.
    RegisterDialogMaker(dialogs::kGenericGroups, [](DialogArgs& a) {
        CGenericGroupDlg dlg(a.parent);
        dlg.m_pDatabase = a.db;
        if (a.context) {
            dlg.m_strCaption = a.key;
            dlg.m_bAllowDelete = true;
            dlg.m_bMaintain = true;
            // The cast is unchecked, so whoever opens this dialog by name with a context must pass
            // the document; for the sort order dialog below the context must be a fill type buffer
            // instead.
            dlg.m_pDoc = static_cast<CKelvaneDoc*>(a.context);
        }
        const int result = dlg.doModal();
        if (result == IdOk)
            a.out = dlg.m_strChosenGroup;
        return result;
    });
    RegisterDialogMaker(dialogs::kFillSortOrder, [](DialogArgs& a) {
        CSortOrderDialog dlg(a.parent);
        dlg.m_pDatabase = a.db;
        dlg.m_pFillTypeBuffer = static_cast<CFillTypeBuffer*>(a.context);
        // Without a buffer the dialog opens with no rows and with pictures off, and the user fills
        // it through Select Group.
        if (dlg.m_pFillTypeBuffer) {
            dlg.m_bShowImages = 1;
            if (const auto* title = std::any_cast<QString>(&a.in))
                dlg.m_strTitle = *title;
        }
        return dlg.doModal();
    });
}

} // namespace kv::fills
