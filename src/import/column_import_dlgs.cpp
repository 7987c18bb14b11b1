/*
 * Runs the dialogs that import delimited files by dragging file columns onto fields or curves. The
 * core plug and core photo dialogs share a base that keeps the mapping in its two lists, as row
 * marks and column texts, and leaves field list, file choice and import to the derived class. The
 * ASCII curve dialog instead keeps its state in m_map and redraws its lists from it after a
 * change. Opening a file asks for the delimiter, scans the columns and fills the preview; mapping
 * follows, and import comes last. CListDragDrop turns mouse events into the drop calls of both
 * kinds.
 */
#include "import/column_import_dlgs.h"

#include "common/dyna_database.h"
#include "common/line_source.h"
#include "data/doc_services.h"
#include "import/delimited_lines.h"
#include "import/progress_dlg_sink.h"
#include "platform/cp1252.h"
#include "platform/db_error.h"
#include "platform/desktop_open.h"
#include "platform/ini_file.h"
#include "platform/interaction.h"

#include <QApplication>
#include <QIcon>
#include <QPainter>
#include <QPixmap>
#include <QDesktopServices>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QTreeWidget>
#include <QFile>
#include <QFileInfo>
#include <QUrl>

namespace {

using kv::Ctl;
namespace cs = kv::cs;

constexpr unsigned kError = kv::mb::Ok | kv::mb::IconError;
constexpr unsigned kInfo = kv::mb::Ok | kv::mb::IconInformation;
// Captions and patterns alternate between bars, and a double bar closes the list.
const char* const kDataFilter =
    "All Files (*.*) |*.*|ASCII files (*.asc) |*.asc |CSV files (*.csv) |*.csv|Text files (*.txt) |*.txt||";
// The pictures of the list rows: a column or field sheet, with a tick once it is mapped.
QIcon SheetIcon(bool ticked) {
    QPixmap pm(16, 16);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setPen(QColor(64, 64, 64));
    p.setBrush(Qt::white);
    p.drawRect(2, 1, 11, 13);
    if (ticked) {
        p.setPen(QPen(QColor(0, 128, 0), 2));
        p.drawLine(4, 8, 7, 11);
        p.drawLine(7, 11, 13, 3);
    } else {
        // Draws three text lines, at 4, 7 and 10.
        for (int y = 4; y <= 11; y += 3)
            p.drawLine(4, y, 11, y);
    }
    return QIcon(pm);
}

QIcon MarkIcon(bool mapped) {
    // Built on the first call and not at program start, because a QPixmap needs the running
    // application object.
    static const QIcon icons[2] = {SheetIcon(false), SheetIcon(true)};
    return icons[mapped ? 1 : 0];
}

// The depth column's mark: a sheet with a depth scale.
QIcon DepthIcon() {
    static const QIcon icon = [] {
        QPixmap pm(16, 16);
        pm.fill(Qt::transparent);
        QPainter p(&pm);
        p.setPen(QColor(64, 64, 64));
        p.setBrush(QColor(255, 255, 200));
        p.drawRect(2, 1, 11, 13);
        p.setPen(QColor(0, 0, 160));
        // The ticks at 3 and 9 are short and those at 6 and 12 long, which gives the look of a
        // scale.
        for (int y = 3; y <= 12; y += 3)
            p.drawLine(3, y, y % 2 ? 7 : 10, y);
        return QIcon(pm);
    }();
    return icon;
}

// Marks of the ASCII import's rows, kept as the rows' item data (the image
// numbers of the original lists).
constexpr int kRowFree = 6, kColumnMapped = 1, kDepthColumn = 3, kCurveMapped = 2;

const QString kInstruction = QStringLiteral(
    "Click and Drag with the Left Mouse button. Drag the columns of the data file over to the corresponding field");

// The radio buttons must stay together and in this order: the data exchange names just the first
// one, and the position of the chosen one is used as the delimiter code. Cancel is hidden but
// keeps its ID.
kv::DialogTemplate delimTemplate() {
    return {CDirSurveyImportDelimDlg::IDD,
            QStringLiteral("Set Delimiter"),
            298,
            121,
            {
                {kv::IdOk, Ctl::PushButton, QStringLiteral("&Finish"), 241, 100, 50, 14, cs::Default},
                {-1, Ctl::Static, QStringLiteral("Example"), 7, 7, 100, 8},
                {CDirSurveyImportDelimDlg::IdExample, Ctl::Edit, QString(), 7, 18, 284, 60,
                 cs::Multiline | cs::ReadOnly},
                {CDirSurveyImportDelimDlg::IdComma, Ctl::RadioButton, QStringLiteral("Comma"), 7, 85, 60, 10, cs::Group},
                {CDirSurveyImportDelimDlg::IdTab, Ctl::RadioButton, QStringLiteral("TAB"), 77, 85, 60, 10},
                {CDirSurveyImportDelimDlg::IdSpace, Ctl::RadioButton, QStringLiteral("Space"), 147, 85, 60, 10},
                {kv::IdCancel, Ctl::PushButton, QStringLiteral("Cancel"), 185, 100, 50, 14, cs::Hidden},
            }};
}

// One layout serves the core plug and the core photo dialog. The orientation and sleeve controls
// start hidden and are shown by the photo dialog, while the plug dialog hides the group controls.
// The title is replaced by the derived dialogs.
kv::DialogTemplate mappingTemplate() {
    using D = CDragDropImportDlg;
    return {D::IDD,
            QStringLiteral("Directional Survey Import"),
            525,
            367,
            {
                {D::IdOpenFile, Ctl::PushButton, QStringLiteral("Open File"), 7, 7, 60, 14},
                {D::IdOpenMapping, Ctl::PushButton, QStringLiteral("Open Mapping File"), 72, 7, 70, 14},
                {D::IdSaveMapping, Ctl::PushButton, QStringLiteral("Save Mapping File"), 147, 7, 70, 14},
                {D::IdClearAll, Ctl::PushButton, QStringLiteral("Clear All Mapping"), 222, 7, 70, 14},
                {D::IdGroupLabel, Ctl::Static, QStringLiteral("Choose Survey Group:"), 300, 10, 80, 8},
                {D::IdGroup, Ctl::ComboBox, QString(), 385, 7, 130, 100},
                {-1, Ctl::Static, kInstruction, 7, 26, 510, 8},
                {D::IdColumns, Ctl::ListCtrl, QString(), 7, 38, 200, 170},
                {D::IdImport, Ctl::PushButton, QStringLiteral("&Import"), 215, 110, 50, 14},
                {D::IdFields, Ctl::ListCtrl, QString(), 273, 38, 245, 170},
                {D::IdEditFile, Ctl::PushButton, QStringLiteral("Edit Data File"), 7, 214, 70, 14},
                {D::IdReload, Ctl::PushButton, QStringLiteral("Reload Data File"), 82, 214, 70, 14},
                {D::IdOrientLabel, Ctl::Static, QStringLiteral("Orientation:"), 300, 217, 50, 8, cs::Hidden},
                {D::IdOrient, Ctl::ComboBox, QString(), 355, 214, 50, 80, cs::DropList | cs::Hidden},
                {D::IdSleeveUnitLabel, Ctl::Static, QStringLiteral("Sleeve Length in:"), 412, 217, 60, 8, cs::Hidden},
                {D::IdSleeveUnit, Ctl::ComboBox, QString(), 475, 214, 42, 80, cs::DropList | cs::Hidden},
                {-1, Ctl::Static, QStringLiteral("Sample portion of file"), 7, 232, 150, 8},
                {D::IdPreview, Ctl::Edit, QString(), 7, 243, 510, 100, cs::Multiline | cs::ReadOnly},
                {kv::IdOk, Ctl::PushButton, QStringLiteral("Exit"), 467, 348, 50, 14},
            }};
}

kv::DialogTemplate asciiTemplate() {
    using D = CDragDropASCII_ImportDlg;
    return {D::IDD,
            QStringLiteral("ASCII Curve Import"),
            524,
            350,
            {
                {D::IdOpenFile, Ctl::PushButton, QStringLiteral("Open File"), 7, 7, 60, 14},
                {D::IdOpenMapping, Ctl::PushButton, QStringLiteral("Open Mapping File"), 72, 7, 70, 14},
                {D::IdSaveMapping, Ctl::PushButton, QStringLiteral("Save Mapping File"), 147, 7, 70, 14},
                {D::IdClearAll, Ctl::PushButton, QStringLiteral("Clear All Mapping"), 222, 7, 70, 14},
                {-1, Ctl::Static, QStringLiteral("Choose Depth Column:"), 300, 10, 80, 8},
                {D::IdDepth, Ctl::ComboBox, QString(), 385, 7, 130, 100, cs::DropList},
                {-1, Ctl::Static, kInstruction, 7, 26, 510, 8},
                {D::IdColumns, Ctl::ListCtrl, QString(), 7, 38, 200, 170},
                {D::IdImport, Ctl::PushButton, QStringLiteral("Import"), 215, 110, 50, 14},
                {D::IdCurves, Ctl::ListCtrl, QString(), 273, 38, 245, 170},
                {D::IdAppend, Ctl::CheckBox, QStringLiteral("Append Data To Curve"), 273, 212, 120, 10},
                {D::IdEditFile, Ctl::PushButton, QStringLiteral("Edit Data File"), 7, 214, 70, 14},
                {D::IdReload, Ctl::PushButton, QStringLiteral("Reload Data File"), 82, 214, 70, 14},
                {-1, Ctl::Static, QStringLiteral("File Preview"), 7, 232, 150, 8},
                {D::IdPreview, Ctl::Edit, QString(), 7, 243, 510, 85, cs::Multiline | cs::ReadOnly},
                {kv::IdOk, Ctl::PushButton, QStringLiteral("Exit"), 467, 331, 50, 14, cs::Default},
            }};
}

QString FileNameOf(const QString& path) { return QFileInfo(path).fileName(); }

} // namespace

// An empty path or a file that does not exist gives false without asking the desktop.
bool OpenWithDesktop(const QString& path) {
    return !path.isEmpty() && QFileInfo::exists(path) && kv::openWithDesktop(path);
}

// ---- the delimiter dialog -------------------------------------------------------

CDirSurveyImportDelimDlg::CDirSurveyImportDelimDlg(QWidget* parent) : Dialog(delimTemplate(), parent) {}

QString CDirSurveyImportDelimDlg::ExampleFor(const QString& sample, int code) {
    // The replacement is done on a copy, so the sample can be shown again with another delimiter.
    // With the comma, "1,2" becomes "1<column-break>2".
    QString text = sample;
    return text.replace(kv::delim::DelimiterText(code), QStringLiteral("<column-break>"));
}

void CDirSurveyImportDelimDlg::doDataExchange(kv::DataExchange& dx) {
    dx.text(IdExample, m_strExample);
    dx.radio(IdComma, m_nDelimiter);
}

bool CDirSurveyImportDelimDlg::onInitDialog() {
    Dialog::onInitDialog();
    // The caller passes the raw sample in m_strExample, which UpdateExample overwrites, so it has
    // to be saved before that call.
    m_strSample = m_strExample;
    UpdateExample();
    return true;
}

bool CDirSurveyImportDelimDlg::onCommand(int id, kv::Notify code) {
    if (code == kv::Notify::Clicked && (id == IdComma || id == IdTab || id == IdSpace)) {
        UpdateExample();
        return true;
    }
    return Dialog::onCommand(id, code);
}

void CDirSurveyImportDelimDlg::UpdateExample() {
    // Fetches the chosen radio button, and also the shown text into m_strExample. The new example
    // is therefore made from m_strSample, or the breaks of the last choice would remain in it.
    updateData(true);
    m_strExample = ExampleFor(m_strSample, m_nDelimiter);
    setItemText(IdExample, m_strExample);
}

DelimiterQuestion DefaultDelimiterQuestion() {
    // The code goes in as the preselected delimiter and is changed only on OK; any other way out
    // returns false and leaves it as it was.
    return [](const QString& sample, int& code) {
        CDirSurveyImportDelimDlg dlg;
        dlg.m_nDelimiter = code;
        dlg.m_strExample = sample;
        if (dlg.doModal() != kv::IdOk)
            return false;
        code = dlg.m_nDelimiter;
        return true;
    };
}

// ---- the base of the mapping dialogs --------------------------------------------

CDragDropImportDlg::CDragDropImportDlg(QWidget* parent) : Dialog(mappingTemplate(), parent) {}

void CDragDropImportDlg::doDataExchange(kv::DataExchange& dx) {
    dx.comboText(IdGroup, m_strGroup);
    dx.comboText(IdOrient, m_strOrientation);
}

void CDragDropImportDlg::ResetMapping(const QString& path) {
    // Opening with Truncate is the whole job: the file is emptied, or created if it is missing,
    // and closed when f goes out of scope.
    QFile f(path);
    f.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Text); // a file error is ignored
}

// Also called by OnReloadDataFile on a dialog that is already built, so each step must stand being
// repeated. Combo entries and list columns are added just when there are none, and the rows are
// filled anew. Without a database it stops before anything is set up.
bool CDragDropImportDlg::onInitDialog() {
    if (!m_pDatabase)
        return false;
    Dialog::onInitDialog();
    if (count(IdOrient) == 0)
        for (const char* o : {"0", "90", "180", "270"})
            addString(IdOrient, QString::fromLatin1(o));
    resetContent(IdColumns);
    if (columnCount(IdColumns) == 0)
        insertColumn(IdColumns, 0, QStringLiteral("Data Column"), 250);
    resetContent(IdFields);
    if (columnCount(IdFields) == 0) {
        insertColumn(IdFields, 0, QStringLiteral("Field"), 250);
        insertColumn(IdFields, 1, QStringLiteral("Mapped Column"), 200);
    }
    // Both fills are supplied by the derived dialog and must come before the file is opened, since
    // fields have to be there to be mapped.
    FillFieldList();
    FillGroupList();
    // The drag rules read the row marks that SetMark stores. DropColumn tests the same marks
    // again, because the release point may differ from the last row checked.
    m_drag.canDrag = [this](int row) { return itemData(IdColumns, row).toInt() != kMappedColumn; };
    m_drag.canDrop = [this](int row) { return itemData(IdFields, row).toInt() != kMappedField; };
    m_drag.drop = [this](int column, int field) { DropColumn(column, field); };
    m_drag.contextMenu = [this](const QPoint& at) { ShowContextMenu(at); };
    m_drag.Attach(qobject_cast<QTreeWidget*>(item(IdColumns)), qobject_cast<QTreeWidget*>(item(IdFields)));
    AddFileMenu();
    // A newly opened dialog asks for its file at once. A reload already has the path and skips the
    // question.
    if (!m_nReload)
        OpenDataFile();
    return true;
}

void CDragDropImportDlg::AddFileMenu() {
    // A second call would move the controls down and enlarge the window again, so an existing bar
    // ends it.
    if (findChild<QMenuBar*>())
        return;
    auto* bar = new QMenuBar(this);
    QMenu* file = bar->addMenu(QStringLiteral("&File"));
    const std::pair<int, const char*> items[] = {
        {10362, "&Open"}, {10361, "Open &Mapping file"}, {10371, "Save Mapping file"}};
    // The init-capture gives the lambda its own copy of the ID, because a structured binding could
    // not be captured by plain name before C++20.
    for (const auto& [id, text] : items)
        file->addAction(QString::fromLatin1(text), this, [this, id = id] { onCommand(id, kv::Notify::Clicked); });
    // The controls move down under the bar; the window grows by its height.
    const int h = bar->sizeHint().height();
    // Direct children only: a nested widget moves with its parent and would otherwise be shifted
    // twice.
    for (QWidget* w : findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        if (w != bar)
            w->move(w->x(), w->y() + h);
    setFixedSize(width(), height() + h);
    bar->setGeometry(0, 0, width(), h);
}

int CDragDropImportDlg::RowAt(int listId, const QPoint& globalPos) const {
    return CListDragDrop::RowAt(qobject_cast<QTreeWidget*>(item(listId)), globalPos);
}

// ---- dragging columns onto fields ---------------------------------------------------

int CListDragDrop::RowAt(const QTreeWidget* tree, const QPoint& globalPos) {
    if (!tree)
        return -1;
    // Works from a screen position, so it can be asked about either list, whichever widget
    // received the mouse event.
    const QPoint local = tree->viewport()->mapFromGlobal(globalPos);
    // A point beside the visible rows, for instance over the list's header, counts as no row.
    if (!tree->viewport()->rect().contains(local))
        return -1;
    QTreeWidgetItem* row = tree->itemAt(local);
    return row ? tree->indexOfTopLevelItem(row) : -1;
}

void CListDragDrop::Attach(QTreeWidget* source, QTreeWidget* target) {
    // The filter is taken off the former lists while the members still point to them, so those
    // lists cannot start a drag any more. Either list may be null.
    for (QTreeWidget* t : {m_source, m_target})
        if (t)
            t->viewport()->removeEventFilter(this);
    m_source = source;
    m_target = target;
    for (QTreeWidget* t : {m_source, m_target})
        if (t)
            t->viewport()->installEventFilter(this);
}

// Follows one drag through three events. A left press notes the row, the first move with the
// button down decides whether it may be dragged, and the release hands source and target row to
// drop. Returning true keeps an event from the list, and returning false lets the list handle it
// too.
bool CListDragDrop::eventFilter(QObject* watched, QEvent* event) {
    const bool onSource = m_source && watched == m_source->viewport();
    const bool onTarget = m_target && watched == m_target->viewport();
    const QEvent::Type type = event->type();
    if ((!onSource && !onTarget) ||
        (type != QEvent::MouseButtonPress && type != QEvent::MouseMove && type != QEvent::MouseButtonRelease))
        return QObject::eventFilter(watched, event);
    auto* me = static_cast<QMouseEvent*>(event);
    const QPoint global = me->globalPosition().toPoint();
    // A right press on either list opens the menu and is not passed on, so it does not change the
    // selection.
    if (type == QEvent::MouseButtonPress && me->button() == Qt::RightButton) {
        if (contextMenu)
            contextMenu(global);
        return true;
    }
    if (onSource && type == QEvent::MouseButtonPress && me->button() == Qt::LeftButton) {
        m_nDragItem = RowAt(m_source, global);
        m_bDragging = false;
        // The press is passed on so that a plain click still selects the row.
        return false;
    }
    if (onSource && type == QEvent::MouseMove && (me->buttons() & Qt::LeftButton) && m_nDragItem >= 0) {
        if (!m_bDragging) {
            // A mapped column (or the depth column) is not dragged again.
            if (canDrag && !canDrag(m_nDragItem)) {
                // Forgetting the row ends this attempt; later moves fall through to the list until
                // the next press.
                m_nDragItem = -1;
                return true;
            }
            m_bDragging = true;
            // This block runs once per drag, at its first accepted move.
            m_nDropTarget = -1;
            if (QTreeWidgetItem* row = m_source->topLevelItem(m_nDragItem))
                m_source->setCurrentItem(row);
        }
        ShowDragImage(global);
        // Qt keeps sending the moves to the list where the button was pressed, even when the
        // pointer is over the other one. The target row is therefore looked up by screen position,
        // and the cursor is set on the source list.
        m_nDropTarget = RowAt(m_target, global);
        // Without a canDrop rule every row accepts the drop.
        const bool takes = m_nDropTarget >= 0 && (!canDrop || canDrop(m_nDropTarget));
        m_source->viewport()->setCursor(takes ? Qt::ArrowCursor : Qt::ForbiddenCursor);
        // The row under the cursor is highlighted as the drop target.
        if (m_target) {
            QTreeWidgetItem* row = m_nDropTarget >= 0 ? m_target->topLevelItem(m_nDropTarget) : nullptr;
            // A row that refuses the drop is highlighted as well; the forbidden cursor is what
            // tells the user.
            m_target->setCurrentItem(row);
            if (!row)
                m_target->clearSelection();
        }
        return true;
    }
    if (onSource && type == QEvent::MouseButtonRelease && me->button() == Qt::LeftButton) {
        // The drag state is copied and reset before drop is called, because the drop handler may
        // rebuild both lists.
        const bool dragged = m_bDragging;
        const int row = m_nDragItem;
        m_bDragging = false;
        m_nDragItem = -1;
        m_nDropTarget = -1;
        HideDragImage();
        m_source->viewport()->unsetCursor();
        if (m_target)
            m_target->clearSelection();
        // Releasing outside the target rows still calls drop, with a target row of -1, which the
        // DropColumn methods of both dialog kinds refuse.
        if (dragged && drop)
            drop(row, RowAt(m_target, global));
        // After a mere click the release goes on to the list, which has already seen the press.
        return dragged;
    }
    return QObject::eventFilter(watched, event);
}

void CListDragDrop::ShowDragImage(const QPoint& global) {
    // The picture is taken once at the start of a drag; later calls just move it.
    if (!m_pDragImage) {
        QTreeWidgetItem* row = m_source ? m_source->topLevelItem(m_nDragItem) : nullptr;
        if (!row)
            return;
        m_pDragImage = new QLabel(m_source->window(), Qt::ToolTip | Qt::FramelessWindowHint);
        m_pDragImage->setObjectName(QStringLiteral("DragImage"));
        // The image takes no mouse events, so it cannot get between the pointer and the lists.
        m_pDragImage->setAttribute(Qt::WA_TransparentForMouseEvents);
        m_pDragImage->setPixmap(m_source->viewport()->grab(m_source->visualItemRect(row)));
        m_pDragImage->adjustSize();
    }
    // Beside the pointer, so that the row under it stays visible.
    m_pDragImage->move(global + QPoint(12, 12));
    m_pDragImage->show();
}

void CListDragDrop::HideDragImage() {
    // Deleting null does nothing, so this may be called after a click without a drag.
    // ShowDragImage needs the pointer to read null afterwards to take a new picture for the next
    // drag.
    delete m_pDragImage.data();
}

void CDragDropImportDlg::ClearMappingAt(const QPoint& globalPos) {
    // The menu works on the field list, wherever it was opened.
    ClearMapping(RowAt(IdFields, globalPos));
}

namespace {
// Menu 10259 ("DRAGDLG PP"): its items route as commands of the dialog.
void ShowMappingPopup(kv::Dialog* dlg, const QPoint& globalPos) {
    // Shown without a loop of its own, so that the dialog's modal loop carries it.
    auto* menu = new QMenu(dlg);
    menu->setObjectName(QStringLiteral("DRAGDLG PP"));
    // The menu outlives this function, since popup returns at once; it deletes itself when it
    // closes.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    // The entry without a text becomes the separator. "Switch Action" is handled by the ASCII
    // curve dialog; the field mapping dialogs pass it on to the base class.
    const std::pair<int, const char*> items[] = {{10366, "Clear Mapping"}, {10367, "Clear All Mapping"},
                                                 {10368, "Open File"},     {10369, "Open Map File"},
                                                 {10370, "Save Map File"}, {0, nullptr},
                                                 {10381, "Switch Action"}};
    for (const auto& [id, text] : items) {
        if (!text) {
            menu->addSeparator();
            continue;
        }
        menu->addAction(QString::fromLatin1(text), dlg, [dlg, id = id] { dlg->onCommand(id, kv::Notify::Clicked); });
    }
    menu->popup(globalPos);
}
} // namespace

void CDragDropImportDlg::ShowContextMenu(const QPoint& globalPos) {
    // The command arrives after the user has moved to a menu item, so the row is found later from
    // this stored point and not from the pointer.
    m_ptContext = globalPos;
    ShowMappingPopup(this, globalPos);
}

// A button, the File menu and the context menu use different IDs for the same action, and they are
// brought together here. The open, load, save and import calls end in code of the derived dialog.
bool CDragDropImportDlg::onCommand(int id, kv::Notify code) {
    if (code != kv::Notify::Clicked)
        return Dialog::onCommand(id, code);
    switch (id) {
    case IdOpenFile:
    case 10362:
    case 10368:
        OpenDataFile();
        return true;
    case IdOpenMapping:
    case 10361:
    case 10369:
        LoadMappingFile();
        return true;
    case IdSaveMapping:
    case 10371:
    case 10370:
        SaveMappingFile();
        return true;
    case IdClearAll:
    case 10367:
        ClearAllMapping();
        return true;
    case 10366:
        ClearMappingAt(m_ptContext);
        return true;
    case IdImport:
        OnImport();
        return true;
    case IdEditFile:
        OnEditDataFile();
        return true;
    case IdReload:
        OnReloadDataFile();
        return true;
    default:
        return Dialog::onCommand(id, code);
    }
}

void CDragDropImportDlg::SetMark(int listId, int row, Mark mark) {
    // The item data is the real state that dragging, import and CurrentMapping read; icon and
    // check box just show it. It is stored before the test for the list item, so it holds even if
    // there is nothing to draw on.
    setItemData(listId, row, int(mark));
    auto* list = qobject_cast<QTreeWidget*>(item(listId));
    QTreeWidgetItem* it = list ? list->topLevelItem(row) : nullptr;
    if (!it)
        return;
    const bool mapped = mark != kFree;
    it->setIcon(0, MarkIcon(mapped));
    // Only the columns carry the check box; the program sets it, the user does not.
    if (listId == IdColumns) {
        it->setFlags(it->flags() & ~Qt::ItemIsUserCheckable);
        it->setCheckState(0, mapped ? Qt::Checked : Qt::Unchecked);
    }
}

void CDragDropImportDlg::AddField(const QString& caption, int index) {
    // The caption shown here is also the key of the field in CurrentMapping and in
    // ApplyFieldMapping. The mark goes to the row the list reports, which need not be the index
    // asked for.
    const int at = insertString(IdFields, index, caption.left(50));
    SetMark(IdFields, at, kFree);
}

QString CDragDropImportDlg::FieldForColumn(int n) const {
    // The field list holds the shown names, so the number is first turned into the name the header
    // gives that column.
    const QString name = ColumnShown(QStringLiteral("Column %1").arg(n));
    for (int i = 0; i < count(IdFields); ++i)
        if (subItemText(IdFields, i, 1) == name)
            return stringAt(IdFields, i);
    return QString();
}

// Takes a caption and a "Column n" key as a mapping file holds them and marks both sides. Upper
// and lower case do not matter, so a file written with other capitals still fits.
void CDragDropImportDlg::ApplyFieldMapping(const QString& caption, const QString& key) {
    const QString column = ColumnShown(key);
    for (int i = 0; i < count(IdFields); ++i)
        if (stringAt(IdFields, i).compare(caption, Qt::CaseInsensitive) == 0) {
            SetMark(IdFields, i, kMappedField);
            setSubItemText(IdFields, i, 1, column);
        }
    for (int i = 0; i < count(IdColumns); ++i)
        if (stringAt(IdColumns, i).compare(column, Qt::CaseInsensitive) == 0)
            SetMark(IdColumns, i, kMappedColumn);
}

void CDragDropImportDlg::ClearAllMapping() {
    for (int i = 0; i < count(IdFields); ++i) {
        SetMark(IdFields, i, kFree);
        setSubItemText(IdFields, i, 1, QString());
    }
    for (int i = 0; i < count(IdColumns); ++i)
        SetMark(IdColumns, i, kFree);
}

void CDragDropImportDlg::ClearMapping(int fieldRow) {
    // A menu opened away from the field rows gives -1 and changes nothing.
    if (fieldRow < 0 || fieldRow >= count(IdFields))
        return;
    // The column name must be read before the cell is emptied, as it is the only link to the row
    // in the column list.
    const QString column = subItemText(IdFields, fieldRow, 1);
    SetMark(IdFields, fieldRow, kFree);
    setSubItemText(IdFields, fieldRow, 1, QString());
    for (int i = 0; i < count(IdColumns); ++i)
        if (stringAt(IdColumns, i) == column) {
            SetMark(IdColumns, i, kFree);
            break;
        }
}

bool CDragDropImportDlg::DropColumn(int columnRow, int fieldRow) {
    if (columnRow < 0 || columnRow >= count(IdColumns) || fieldRow < 0 || fieldRow >= count(IdFields))
        return false;
    // A column feeds at most one field by dragging and a field takes one column; to change a pair,
    // its mapping has to be cleared first.
    if (itemData(IdColumns, columnRow).toInt() == kMappedColumn || itemData(IdFields, fieldRow).toInt() == kMappedField)
        return false;
    setSubItemText(IdFields, fieldRow, 1, stringAt(IdColumns, columnRow).left(50));
    SetMark(IdFields, fieldRow, kMappedField);
    SetMark(IdColumns, columnRow, kMappedColumn);
    return true;
}

// Reads the mapping back out of the lists. Captions holds the fields in list order, mapped or not,
// while mapped holds just the marked ones. The shown names are turned back into "Column n": with
// the header "Depth,Perm", a field showing "Perm" is stored as "Column 2".
CFieldMapping CDragDropImportDlg::CurrentMapping() const {
    CFieldMapping m;
    for (int i = 0; i < count(IdFields); ++i) {
        m.captions.push_back(stringAt(IdFields, i));
        if (itemData(IdFields, i).toInt() == kMappedField)
            m.mapped[stringAt(IdFields, i)] = ColumnKey(subItemText(IdFields, i, 1));
    }
    return m;
}

// Reads the file twice: first a few lines for the delimiter question, then up to 101 lines to
// count columns with the delimiter chosen. The caller's skip test decides which lines are comments
// or headings to pass over. The count stays at -1 if no line is left, and then no columns are
// listed.
void CDragDropImportDlg::ScanColumns(const std::function<bool(const QString&)>& skip) {
    m_nColumnCount = -1;
    m_columnNames.clear();
    // The delimiter question shows the file's first lines, as the user knows them.
    {
        kv::LineSource head;
        if (head.openFile(m_strDataFile)) {
            QStringList first;
            std::string_view raw;
            // Looks for five usable lines but gives up after 200, so a long block of skipped lines
            // does not hold up the question.
            while (first.size() < 5 && head.lineNumber() < 200 && head.next(raw)) {
                const QString line = kv::fromCp1252(QByteArrayView(raw.data(), qsizetype(raw.size()))).trimmed();
                if (!line.isEmpty() && !skip(line))
                    first << line;
            }
            if (!first.isEmpty()) {
                const QString sample = first.join(QStringLiteral("\r\n"));
                // The guess is offered as the preselected choice; m_nDelimiter changes only if the
                // user confirms.
                int code = kv::delim::GuessDelimiter(sample, m_nDelimiter);
                if (m_askDelimiter && m_askDelimiter(sample, code))
                    m_nDelimiter = code;
            }
        }
    }
    // A second source starts again at the top of the file, now that the delimiter is settled.
    kv::LineSource in;
    if (!in.openFile(m_strDataFile)) {
        kv::ui().messageBox(QStringLiteral("Failed to open data file."), QString(), kError);
        return;
    }
    int examined = 0;
    bool first = true;
    std::string_view raw;
    while (examined < 101 && in.next(raw)) {
        QString line = kv::fromCp1252(QByteArrayView(raw.data(), qsizetype(raw.size())));
        // The skip test sees the line as it is in the file, before blanks are collapsed.
        if (skip(line))
            continue;
        CollapseBlankRuns(line, m_nDelimiter);
        if (line.isEmpty())
            continue;
        const QString delimiter = kv::delim::DelimiterText(m_nDelimiter);
        // Only the first line that remains can name the columns. It is counted like the others, so
        // a header wider than the data still adds columns.
        if (first) {
            const QStringList fields = SplitFields(line, delimiter);
            if (IsHeaderLine(fields))
                for (const QString& f : fields)
                    m_columnNames << f.trimmed();
        }
        first = false;
        // The widest line decides: lines of 4, 6 and 5 columns give 6.
        m_nColumnCount = std::max(m_nColumnCount, CountColumns(line, delimiter));
        ++examined;
    }
    if (in.failed())
        kv::ui().messageBox(QStringLiteral("Failed to open data file."), QString(), kError);
}

// Turns "Column n" into the header's name for that column, if it has a usable one. For the header
// "Depth,Perm,Perm", column 1 is shown as "Depth" while columns 2 and 3 keep their numbers,
// because the lists find rows by text and two equal names could not be told apart.
QString CDragDropImportDlg::ColumnShown(const QString& column) const {
    bool ok = false;
    // The prefix with its blank is seven characters long, so the number starts at position 7.
    const int n = column.startsWith(QLatin1String("Column ")) ? column.mid(7).toInt(&ok) : 0;
    if (!ok || n < 1 || n > m_columnNames.size())
        return column;
    const QString name = m_columnNames[n - 1].left(50);
    // A column the header leaves unnamed, or names as another, keeps its number.
    if (name.isEmpty() || m_columnNames.count(m_columnNames[n - 1]) > 1 || name.startsWith(QLatin1String("Column ")))
        return column;
    return name;
}

// The reverse of ColumnShown, found by trying each named column, so a change to the naming rules
// there needs none here. A text that fits no column, such as a number beyond the header's names,
// comes back unchanged.
QString CDragDropImportDlg::ColumnKey(const QString& shown) const {
    for (int n = 1; n <= m_columnNames.size(); ++n) {
        const QString key = QStringLiteral("Column %1").arg(n);
        if (ColumnShown(key) == shown)
            return key;
    }
    return shown;
}

// Builds the column list from a new scan, with all its rows free. The field list is not touched,
// so callers must clear it first: TakeDataFile does so directly and a reload by filling the fields
// again.
void CDragDropImportDlg::ReadPreview() {
    if (m_strDataFile.isEmpty())
        return;
    ScanDataFile();
    resetContent(IdColumns);
    for (int n = 1; n <= m_nColumnCount; ++n) {
        const int at = addString(IdColumns, ColumnShown(QStringLiteral("Column %1").arg(n)));
        SetMark(IdColumns, at, kFree);
    }
    kv::LineSource in;
    if (!in.openFile(m_strDataFile)) {
        kv::ui().messageBox(QStringLiteral("Failed to open data file."), QString(), kError);
        return;
    }
    QString text;
    std::string_view raw;
    // The preview takes up to 2000 lines and leaves the delimiters as they are in the file.
    while (in.lineNumber() < 2000 && in.next(raw))
        text += kv::fromCp1252(QByteArrayView(raw.data(), qsizetype(raw.size()))) + QStringLiteral("\r\n");
    setItemText(IdPreview, text);
}

void CDragDropImportDlg::TakeDataFile(const QString& path, const QString& titlePrefix) {
    // Old mappings name columns of the former file and must go before the new columns are listed.
    ClearAllMapping();
    m_strDataFile = path;
    setWindowTitle(titlePrefix + FileNameOf(path));
    ReadPreview();
}

void CDragDropImportDlg::OnImport() {
    // Brings the group and orientation choices into their members, which the photo import passes
    // on.
    if (!updateData(true))
        return;
    bool any = false;
    for (int i = 0; i < count(IdFields) && !any; ++i)
        any = itemData(IdFields, i).toInt() == kMappedField;
    if (!any) {
        kv::ui().messageBox(QStringLiteral("No Columns Mapped"), QStringLiteral("Error"), kv::mb::Ok);
        return;
    }
    if (m_strDataFile.isEmpty()) {
        kv::ui().messageBox(QStringLiteral("No File Name -- Import File Missing!"), QStringLiteral("Error"), kv::mb::Ok);
        return;
    }
    // The derived dialog returns a message naming what is lacking; an empty text lets the import
    // go ahead.
    const QString missing = CheckMandatoryFields();
    if (!missing.isEmpty()) {
        kv::ui().messageBox(missing, QStringLiteral("Import Error"), kError);
        return;
    }
    ImportData();
}

void CDragDropImportDlg::OnEditDataFile() {
    if (!m_strDataFile.isEmpty() && !OpenWithDesktop(m_strDataFile))
        kv::ui().messageBox(QStringLiteral("No program is installed to open %1.").arg(m_strDataFile),
                            QStringLiteral("System Information"), kError);
}

void CDragDropImportDlg::OnReloadDataFile() {
    // The flag must be set around onInitDialog, or the reload would ask for a file name. The
    // fields are filled anew there, so a reload also drops the mappings.
    m_nReload = 1;
    onInitDialog();
    ReadPreview();
    m_nReload = 0;
}

// The shared part of opening a mapping file; the load function supplies what differs between plugs
// and photos. A data file has to be chosen first, because the mapping is shown on its columns.
void CDragDropImportDlg::LoadMappingWith(const QString& title, const QString& filter, const MappingLoader& load) {
    if (m_strDataFile.isEmpty()) {
        kv::ui().messageBox(QStringLiteral("No Data File selected yet"), QStringLiteral("System Message"), kError);
        return;
    }
    const QString path = kv::ui().openFileName(title, QString(), filter);
    if (path.isEmpty())
        return;
    // Cleared before loading, so a file that is refused leaves no mapping behind.
    ClearAllMapping();
    m_strMappingFile = path;
    CFieldMapping mapping;
    QString why;
    if (!load(path, mapping, &why)) {
        kv::ui().messageBox(why, QStringLiteral("INI Error"), kError);
        return;
    }
    for (const auto& [caption, column] : mapping.mapped)
        ApplyFieldMapping(caption, column);
}

void CDragDropImportDlg::WriteMappingWith(const MappingSaver& save) {
    QString why;
    if (save(m_strMappingFile, CurrentMapping(), &why))
        return;
    // The caption is chosen by the first word of the error text, so rewording the home directory
    // message in the save code would change it to "Warning".
    const bool home = why.startsWith(QLatin1String("Home"));
    kv::ui().messageBox(why, home ? QStringLiteral("INI Error") : QStringLiteral("Warning"), home ? kError : kInfo);
}

// Chooses the name and then calls WriteMappingSection of the derived dialog, which comes back
// through WriteMappingWith with its own importer.
void CDragDropImportDlg::SaveMappingWith(const QString& title, const QString& filter, const QString& extension) {
    const QString path = kv::ui().saveFileName(title, QString(), filter);
    if (path.isEmpty())
        return;
    // The ending is added if it is missing, in any case of letters: "wells" becomes "wells.cdm",
    // and "wells.CDM" stays.
    m_strMappingFile = path.endsWith(extension, Qt::CaseInsensitive) ? path : path + extension;
    WriteMappingSection();
}

void CDragDropImportDlg::ShowResult(const CColumnImportResult& r) {
    // The user cancelled and knows it, so no message follows.
    if (r.cancelled)
        return;
    // Keeping the stored rows was the user's own choice, so it is shown as information and not as
    // an error.
    kv::ui().messageBox(r.message, QStringLiteral("Database Message"), r.ok || r.keptStoredRows ? kInfo : kError);
    if (r.ok && m_pDoc)
        m_pDoc->RefreshData(0x10000040);
}

// ---- core plugs -------------------------------------------------------------------

CDragDropCoreImportDlg::CDragDropCoreImportDlg(QWidget* parent) : CDragDropImportDlg(parent) {
    setHelpTopic(QStringLiteral("Chapter One-File Menu.htm#jj"));
}

bool CDragDropCoreImportDlg::onInitDialog() {
    if (!CDragDropImportDlg::onInitDialog())
        return false;
    // The base call may already have opened a file and set a title with its name; the plain title
    // is for the case where none was chosen.
    if (m_strDataFile.isEmpty())
        setWindowTitle(QStringLiteral("Core Plug Data Import"));
    showItem(IdGroup, false);
    showItem(IdGroupLabel, false);
    return true;
}

QString CDragDropCoreImportDlg::CheckMandatoryFields() {
    // The rule for needed fields lives in the importer, so a temporary one is given the current
    // mapping and asked.
    CCorePlugImport imp;
    imp.mapping = CurrentMapping();
    return imp.CheckMandatoryFields();
}

void CDragDropCoreImportDlg::FillFieldList() {
    int i = 0;
    // The importer's field table sets the captions and their order, so a new field there appears
    // here without further change.
    for (const auto& f : CCorePlugImport::Fields())
        AddField(QString::fromUtf8(f.caption), i++);
}

void CDragDropCoreImportDlg::OpenDataFile() {
    const QString path = kv::ui().openFileName(QStringLiteral("Open Core Plug Data File"), QString(),
                                               QString::fromLatin1(kDataFilter));
    if (!path.isEmpty())
        TakeDataFile(path, QStringLiteral("Core Plug Data Import -- "));
}

void CDragDropCoreImportDlg::ScanDataFile() {
    ScanColumns([](const QString& line) { return HoldsHeaderChar(line, kv::delim::kHeaderChars, false); });
}

void CDragDropCoreImportDlg::ImportData() {
    CCorePlugImport imp;
    imp.dataFile = m_strDataFile;
    imp.delimiterCode = m_nDelimiter;
    imp.mapping = CurrentMapping();
    CProgressDlgSink sink(this, QStringLiteral("Core Plug Data Import"));
    ShowResult(imp.Import(*m_pDatabase, m_strUwi, &sink));
}

void CDragDropCoreImportDlg::LoadMappingFile() {
    LoadMappingWith(QStringLiteral("Core Plug Data Mapping File"), QStringLiteral("Core Plug Data Map files (*.cdm) |*.cdm||"),
                    [](const QString& path, CFieldMapping& m, QString* why) {
                        CCorePlugImport imp;
                        const bool ok = imp.LoadMapping(path, why);
                        // The mapping is copied out even when loading fails; LoadMappingWith does
                        // not use it in that case.
                        m = imp.mapping;
                        return ok;
                    });
}

void CDragDropCoreImportDlg::WriteMappingSection() {
    WriteMappingWith([](const QString& path, const CFieldMapping& m, QString* why) {
        CCorePlugImport imp;
        // Saving goes through an importer object as well, so that the class that reads the file
        // format also writes it.
        imp.mapping = m;
        return imp.SaveMapping(path, why);
    });
}

void CDragDropCoreImportDlg::SaveMappingFile() {
    SaveMappingWith(QStringLiteral("Core Plug Data Mapping File"), QStringLiteral("Core Plug Data Map files (*.cdm) |*.cdm||"),
                    QStringLiteral(".cdm"));
}

// ---- core photos -------------------------------------------------------------------

CDragDropCorePhotoImportDlg::CDragDropCorePhotoImportDlg(QWidget* parent) : CDragDropImportDlg(parent) {
    setHelpTopic(QStringLiteral("Chapter One-File Menu.htm#ggg"));
}

bool CDragDropCorePhotoImportDlg::onInitDialog() {
    if (!CDragDropImportDlg::onInitDialog())
        return false;
    if (m_strDataFile.isEmpty())
        setWindowTitle(QStringLiteral("Core Photo Import"));
    setItemText(IdGroupLabel, QStringLiteral("Core Photo Group"));
    showItem(IdOrient, true);
    showItem(IdOrientLabel, true);
    m_strOrientation = QStringLiteral("90");
    // Sleeve lengths of a list whose header names no unit: metres in a metric
    // well, inches otherwise, unless the user picks another.
    showItem(IdSleeveUnit, true);
    showItem(IdSleeveUnitLabel, true);
    if (count(IdSleeveUnit) == 0)
        for (const char* u : {"m", "cm", "mm", "ft", "in"})
            addString(IdSleeveUnit, QString::fromLatin1(u));
    // A unit picked earlier survives a reload; the default applies just while none is set.
    if (m_strSleeveUnit.isEmpty())
        m_strSleeveUnit = m_bMetric ? QStringLiteral("m") : QStringLiteral("in");
    setCurSel(IdSleeveUnit, findStringExact(IdSleeveUnit, -1, m_strSleeveUnit));
    // Pushes the group and orientation members into their boxes. It has to come last, after the
    // base class has filled the lists and the defaults are set.
    updateData(false);
    return true;
}

bool CDragDropCorePhotoImportDlg::onCommand(int id, kv::Notify code) {
    // Records that the user picked an orientation, which ImportData turns into
    // orientationByPicture being off. Both notes are taken in passing, and the notification still
    // goes on to the base class.
    if (id == IdOrient && code == kv::Notify::SelChange)
        m_bOrientationChosen = true;
    if (id == IdSleeveUnit && code == kv::Notify::SelChange && curSel(IdSleeveUnit) >= 0)
        m_strSleeveUnit = stringAt(IdSleeveUnit, curSel(IdSleeveUnit));
    return CDragDropImportDlg::onCommand(id, code);
}

QString CDragDropCorePhotoImportDlg::CheckMandatoryFields() {
    CCorePhotoImport imp;
    imp.mapping = CurrentMapping();
    return imp.CheckMandatoryFields();
}

void CDragDropCorePhotoImportDlg::FillFieldList() {
    int i = 0;
    for (const auto& f : CCorePhotoImport::Fields())
        AddField(QString::fromLatin1(f.caption), i++);
}

// Called from the base class during set-up. On a database error the box stays empty and the dialog
// remains open.
void CDragDropCorePhotoImportDlg::FillGroupList() {
    resetContent(IdGroup);
    QStringList groups;
    try {
        groups = CCorePhotoImport::GroupsOf(*m_pDatabase, m_strUwi);
    } catch (const kv::DbError& e) {
        kv::ui().messageBox(e.text(), e.state(), kv::mb::Ok);
        return;
    }
    // The group the log's photo layers show is offered even before it holds a photo.
    if (!m_strGroup.trimmed().isEmpty() && !groups.contains(m_strGroup.trimmed()))
        groups.prepend(m_strGroup.trimmed());
    for (const QString& g : groups)
        addString(IdGroup, g);
    if (groups.isEmpty()) {
        kv::ui().messageBox(QStringLiteral("There are currently no core photo groups defined for this well\n"
                                           "Please create a core photo group to import into first."),
                            QStringLiteral("System Message"), kError);
        return;
    }
    // A group given by the caller is kept; otherwise the first one found is preselected.
    if (m_strGroup.isEmpty())
        m_strGroup = groups.front();
}

void CDragDropCorePhotoImportDlg::OpenDataFile() {
    const QString path = kv::ui().openFileName(QStringLiteral("Open Core Photo Data File"), QString(),
                                               QString::fromLatin1(kDataFilter));
    if (!path.isEmpty())
        TakeDataFile(path, QStringLiteral("Core Photo Data Import -- "));
}

void CDragDropCorePhotoImportDlg::ScanDataFile() {
    ScanColumns([](const QString& line) { return HoldsHeaderChar(line, kv::delim::kPhotoHeaderChars, false); });
}

void CDragDropCorePhotoImportDlg::ImportData() {
    CCorePhotoImport imp;
    imp.dataFile = m_strDataFile;
    imp.delimiterCode = m_nDelimiter;
    imp.group = m_strGroup;
    imp.orientation = m_strOrientation;
    // As long as the user has not touched the orientation box, the importer is told to go by the
    // picture, even though the box shows 90.
    imp.orientationByPicture = !m_bOrientationChosen;
    imp.metric = m_bMetric;
    imp.sleeveUnit = m_strSleeveUnit;
    imp.mapping = CurrentMapping();
    CProgressDlgSink sink(this, QStringLiteral("Core Photo Import"));
    const CColumnImportResult r = imp.Import(*m_pDatabase, m_strUwi, &sink);
    // The case is recognised by its message, so this text must match the importer's word for word
    // to get its own caption.
    if (!r.ok && r.message == u"No Core Photo Group selected to import into") {
        kv::ui().messageBox(r.message, QStringLiteral("Import Errror"), kv::mb::Ok);
        return;
    }
    if (r.cancelled)
        return;
    // Reports like ShowResult but refreshes the document with another value, which is why the
    // shared method is not called here.
    kv::ui().messageBox(r.message, QStringLiteral("Database Message"), r.ok || r.keptStoredRows ? kInfo : kError);
    if (r.ok && m_pDoc)
        m_pDoc->RefreshData(0x10004000);
}

void CDragDropCorePhotoImportDlg::LoadMappingFile() {
    LoadMappingWith(QStringLiteral("Core Photo Mapping File"), QStringLiteral("Core Photo Map files (*.cpm) |*.cpm||"),
                    [](const QString& path, CFieldMapping& m, QString* why) {
                        CCorePhotoImport imp;
                        const bool ok = imp.LoadMapping(path, why);
                        m = imp.mapping;
                        return ok;
                    });
}

void CDragDropCorePhotoImportDlg::WriteMappingSection() {
    WriteMappingWith([](const QString& path, const CFieldMapping& m, QString* why) {
        CCorePhotoImport imp;
        imp.mapping = m;
        return imp.SaveMapping(path, why);
    });
}

void CDragDropCorePhotoImportDlg::SaveMappingFile() {
    SaveMappingWith(QStringLiteral("Core Photo Mapping File"), QStringLiteral("Core Photo Map files (*.cpm) |*.cpm||"),
                    QStringLiteral(".cpm"));
}

// ---- the ASCII curve import ----------------------------------------------------------

CDragDropASCII_ImportDlg::CDragDropASCII_ImportDlg(QWidget* parent) : Dialog(asciiTemplate(), parent) {
    setHelpTopic(QStringLiteral("Chapter One-File Menu.htm#mm"));
}

bool CDragDropASCII_ImportDlg::onInitDialog() {
    if (!m_pDatabase)
        return false;
    Dialog::onInitDialog();
    if (columnCount(IdCurves) == 0) {
        insertColumn(IdCurves, 0, QStringLiteral("Curve Layer"), 150);
        insertColumn(IdCurves, 1, QStringLiteral("Curve ID"), 100);
        insertColumn(IdCurves, 2, QStringLiteral("Mapped Data"), 100);
        insertColumn(IdCurves, 3, QStringLiteral("Action"), 100);
    }
    if (columnCount(IdColumns) == 0) {
        insertColumn(IdColumns, 0, QStringLiteral("Data Column"), 150);
        insertColumn(IdColumns, 1, QStringLiteral("Depth ID"), 150);
    }
    setCheck(IdAppend, m_nAppend);
    try {
        // Rebuilds the curve rows from the database, so a reload starts without mappings. If it
        // fails, the error is shown and the dialog still opens with the rows it has.
        m_map.FillCurveList(*m_pDatabase, m_strProjectId);
    } catch (const kv::DbError& e) {
        kv::ui().messageBox(e.text() + u'\n' + e.state(), QString(), kError);
    }
    ShowLists();
    // Columns are dragged onto curve layers, as in the other mapping imports.
    m_drag.canDrag = [this](int row) {
        // Rows are zero-based and column names start at 1, hence the added 1. These rules ask
        // m_map directly and do not read the marks of the rows.
        return row != m_map.depthColumn && m_map.FindRowForColumn(row + 1) < 0;
    };
    m_drag.canDrop = [this](int row) { return row < int(m_map.curves.size()) && !m_map.curves[std::size_t(row)].IsMapped(); };
    m_drag.drop = [this](int column, int curve) { DropColumn(column, curve); };
    m_drag.contextMenu = [this](const QPoint& at) { ShowContextMenu(at); };
    // Attached again on each reload, which is harmless because Attach first takes the filter off
    // the lists it had.
    m_drag.Attach(qobject_cast<QTreeWidget*>(item(IdColumns)), qobject_cast<QTreeWidget*>(item(IdCurves)));
    if (!m_nReload)
        OnOpenFile();
    return true;
}

void CDragDropASCII_ImportDlg::ShowContextMenu(const QPoint& globalPos) {
    m_ptContext = globalPos;
    ShowMappingPopup(this, globalPos);
}

void CDragDropASCII_ImportDlg::OnClearMapping() {
    // The row comes from the point where the menu was opened. Away from the curve rows it is -1,
    // which ClearMapping ignores, as SwitchAction does below.
    m_map.ClearMapping(CListDragDrop::RowAt(qobject_cast<QTreeWidget*>(item(IdCurves)), m_ptContext));
    ShowLists();
}

void CDragDropASCII_ImportDlg::OnSwitchAction() {
    m_map.SwitchAction(CListDragDrop::RowAt(qobject_cast<QTreeWidget*>(item(IdCurves)), m_ptContext));
    ShowLists();
}

bool CDragDropASCII_ImportDlg::onCommand(int id, kv::Notify code) {
    // The depth box reports a changed selection and not a click, so it must be handled before the
    // test that sends other notifications away.
    if (id == IdDepth && code == kv::Notify::SelChange) {
        OnSelchangeDepthColumn();
        return true;
    }
    if (code != kv::Notify::Clicked)
        return Dialog::onCommand(id, code);
    switch (id) {
    case IdOpenFile:
    case 10368:
        OnOpenFile();
        return true;
    case IdOpenMapping:
    case 10369:
        OnOpenMappingFile();
        return true;
    case IdSaveMapping:
    case 10370:
        OnSaveMappingFile();
        return true;
    case IdClearAll:
    case 10367:
        m_map.ClearAllMapping();
        ShowLists();
        return true;
    case 10366:
        OnClearMapping();
        return true;
    case 10381:
        OnSwitchAction();
        return true;
    case IdImport:
        OnImport();
        return true;
    case IdAppend:
        // Affects the columns dropped from now on; curves already mapped keep their action until
        // it is switched.
        m_nAppend = checkState(IdAppend);
        return true;
    case IdEditFile:
        if (!m_map.dataFile.isEmpty() && !OpenWithDesktop(m_map.dataFile))
            kv::ui().messageBox(QStringLiteral("No program is installed to open %1.").arg(m_map.dataFile),
                                QStringLiteral("System Information"), kError);
        return true;
    case IdReload:
        // As in the other dialogs, the flag keeps onInitDialog from asking for a file. The
        // delimiter is asked again by ReadDataFile.
        m_nReload = 1;
        onInitDialog();
        ReadDataFile();
        m_nReload = 0;
        return true;
    default:
        return Dialog::onCommand(id, code);
    }
}

void CDragDropASCII_ImportDlg::ShowLists() {
    // Row marks: a mapped curve and a mapped column show a ticked sheet, the
    // depth column the depth mark; both kinds of column are checked.
    auto* curves = qobject_cast<QTreeWidget*>(item(IdCurves));
    auto* columns = qobject_cast<QTreeWidget*>(item(IdColumns));
    // Both lists are thrown away and rebuilt from m_map, so a change made to the list rows alone
    // would be lost at the next call.
    resetContent(IdCurves);
    for (const auto& r : m_map.curves) {
        const int at = addString(IdCurves, r.layer);
        setSubItemText(IdCurves, at, 1, r.curveId);
        setSubItemText(IdCurves, at, 2, r.mapped);
        setSubItemText(IdCurves, at, 3, r.action);
        setItemData(IdCurves, at, r.IsMapped() ? kCurveMapped : kRowFree);
        if (QTreeWidgetItem* it = curves ? curves->topLevelItem(at) : nullptr)
            it->setIcon(0, MarkIcon(r.IsMapped()));
    }
    resetContent(IdColumns);
    for (int i = 0; i < m_map.columns.size(); ++i) {
        const int at = addString(IdColumns, m_map.columns[i]);
        const bool depth = i == m_map.depthColumn;
        const bool mapped = m_map.FindRowForColumn(i + 1) >= 0;
        setSubItemText(IdColumns, at, 1, depth ? QStringLiteral("DEPTH") : QString());
        // The depth mark comes first, so a column that a mapping file also gave to a curve is
        // still shown as depth.
        setItemData(IdColumns, at, depth ? kDepthColumn : mapped ? kColumnMapped : kRowFree);
        if (QTreeWidgetItem* it = columns ? columns->topLevelItem(at) : nullptr) {
            it->setIcon(0, depth ? DepthIcon() : MarkIcon(mapped));
            // The check box shows the state and cannot be clicked, so the lists and m_map cannot
            // drift apart.
            it->setFlags(it->flags() & ~Qt::ItemIsUserCheckable);
            it->setCheckState(0, depth || mapped ? Qt::Checked : Qt::Unchecked);
        }
    }
}

void CDragDropASCII_ImportDlg::OnOpenFile() {
    const QString path =
        kv::ui().openFileName(QStringLiteral("Open ASCII Data File"), QString(), QString::fromLatin1(kDataFilter));
    if (path.isEmpty())
        return;
    // The mapped texts mean columns of the former file. They are cleared after a name was chosen,
    // so backing out of the file dialog keeps them.
    m_map.ClearAllMapping();
    m_map.dataFile = path;
    ReadDataFile();
}

// Settles the delimiter, scans the columns and then fills the depth box, the lists and the
// preview. The question may come twice: first with a line from the middle, where data is likelier
// than headings, and again with the first data line if it was not confirmed.
void CDragDropASCII_ImportDlg::ReadDataFile() {
    if (m_map.dataFile.isEmpty())
        return;
    resetContent(IdDepth);
    bool confirmed = false;
    // The delimiter is asked with a line from the middle of the file.
    {
        QFile f(m_map.dataFile);
        QString sample;
        if (f.open(QIODevice::ReadOnly)) {
            f.seek(f.size() / 2);
            // The middle of the file usually falls inside a line, so the rest of that line is
            // thrown away and the next line with text is used. In a file of a single line this
            // leaves the sample empty.
            f.readLine();
            while (!f.atEnd() && sample.isEmpty())
                sample = kv::fromCp1252(f.readLine()).trimmed();
        }
        int code = m_map.delimiterCode;
        // Without a question function the delimiter code stays as it is and counts as not
        // confirmed.
        confirmed = m_askDelimiter && m_askDelimiter(sample, code);
        if (confirmed)
            m_map.delimiterCode = code;
    }
    QString why;
    if (!m_map.ScanDataFile(&why))
        kv::ui().messageBox(why, QString(), kError);
    // Not confirmed on the middle sample: asked again with the first data line.
    if (!confirmed && !m_map.firstDataLine.isEmpty() && m_askDelimiter) {
        int code = m_map.delimiterCode;
        // A new scan is needed only for another delimiter; with the same one the columns just
        // counted still hold.
        if (m_askDelimiter(m_map.firstDataLine, code) && code != m_map.delimiterCode) {
            m_map.delimiterCode = code;
            if (!m_map.ScanDataFile(&why))
                kv::ui().messageBox(why, QString(), kError);
        }
    }
    for (const QString& c : m_map.columns)
        addString(IdDepth, c);
    // Zero or -1 columns means that no data line was found. Otherwise the first entry is selected,
    // which agrees with the depth column that a successful scan sets.
    if (m_map.columnCount <= 0)
        kv::ui().messageBox(QStringLiteral("Warning: No numeric data blocks found in file!"),
                            QStringLiteral("No Data in File"), kError);
    else
        setCurSel(IdDepth, 0);
    ShowLists();
    setItemText(IdPreview, m_map.Preview());
}

bool CDragDropASCII_ImportDlg::DropColumn(int columnRow, int curveRow) {
    // The rules are checked by m_map, and the lists are redrawn only if it took the column.
    if (!m_map.DropColumn(columnRow, curveRow, m_nAppend == 1))
        return false;
    ShowLists();
    return true;
}

void CDragDropASCII_ImportDlg::OnSelchangeDepthColumn() {
    // No selection comes as -1, which SetDepthColumn ignores. The redraw shows the new depth mark
    // and a curve that may have lost its column.
    m_map.SetDepthColumn(curSel(IdDepth));
    ShowLists();
}

void CDragDropASCII_ImportDlg::OnOpenMappingFile() {
    if (m_map.dataFile.isEmpty()) {
        kv::ui().messageBox(QStringLiteral("No Data File selected yet"), QStringLiteral("System Message"), kError);
        return;
    }
    const QString path = kv::ui().openFileName(QStringLiteral("Open ASCII Curve Mapping File"), QString(),
                                               QStringLiteral("ASCII Curve Map files (*.acm) |*.acm||"));
    if (path.isEmpty())
        return;
    if (!m_map.LoadMapping(path))
        kv::ui().messageBox(QStringLiteral("Home Directory is invalid!"), QStringLiteral("INI Error"), kError);
    // Redrawn after a failure too, because LoadMapping has already cleared the old mappings by
    // then.
    ShowLists();
}

void CDragDropASCII_ImportDlg::OnSaveMappingFile() {
    // SaveMapping makes the same test, but here it comes before the user is asked for a file name.
    if (std::none_of(m_map.curves.begin(), m_map.curves.end(), [](const auto& r) { return r.IsMapped(); })) {
        kv::ui().messageBox(QStringLiteral("There are no mappings to save"), QStringLiteral("File Error"), kError);
        return;
    }
    QString path = kv::ui().saveFileName(QStringLiteral("Save Curve Mapping File"), QString(),
                                         QStringLiteral("ASCII Curve Map files (*.acm) |*.acm||"));
    if (path.isEmpty())
        return;
    if (!path.endsWith(QLatin1String(".acm"), Qt::CaseInsensitive))
        path += QStringLiteral(".acm");
    QString why;
    if (!m_map.SaveMapping(path, &why))
        kv::ui().messageBox(why, QStringLiteral("INI Error"), kError);
}

void CDragDropASCII_ImportDlg::OnImport() {
    CProgressDlgSink sink(this, QStringLiteral("ASCII Curve Import"));
    // Missing mappings or a missing file name are not tested here; Import checks them and returns
    // the message.
    const CAsciiCurveMapping::Result r = m_map.Import(*m_pDatabase, m_strUwi, &sink);
    if (r.cancelled)
        return;
    if (!r.ok) {
        // Each refusal under the caption of what stopped it: only the file's
        // own faults are parsing errors.
        using F = CAsciiCurveMapping::Failure;
        const QString caption = r.failure == F::File       ? QStringLiteral("File Parsing Error")
                                : r.failure == F::Database ? QStringLiteral("Database Error")
                                : r.failure == F::Mapping  ? QStringLiteral("ASCII Curve Import")
                                : r.failure == F::Nothing  ? QStringLiteral("Database Message")
                                                           : QStringLiteral("Error");
        // The user's No keeps what the database holds: that is no failure.
        kv::ui().messageBox(r.message, caption,
                            r.failure == F::Input ? kv::mb::Ok : r.keptStoredRows ? kInfo : kError);
        return;
    }
    // The document is refreshed before the closing message, so the views are told of the new
    // samples while the message is still to come.
    if (m_pDoc)
        m_pDoc->RefreshData(0x80);
    kv::ui().messageBox(r.message, QStringLiteral("Database Message"), kInfo);
}
