/*
 * Runs a dialog that picks a log either from the wells found by a query or from the recently
 * opened logs. The first showing, the Search button and a header click all go through RunQuery,
 * which refills the well list and chooses its first row; choosing a well lists its logs. The
 * scroll bar and the page keys are turned into the same movement codes and handed to the well
 * list. Selecting in one log list clears the other, so that onOK finds a single choice.
 */
#include "forms/ext_open_log.h"

#include "forms/open_log_dlg.h"
#include "platform/db_error.h"
#include "platform/sql_text.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QScrollBar>
#include <QTreeWidget>

namespace {

using kv::Ctl;
namespace cs = kv::cs;

kv::DialogTemplate makeTemplate() {
    using D = CExtOpenLog;
    return {D::IDD,
            QStringLiteral("Open Log"),
            340,
            250,
            {
                {D::IdWellList, Ctl::ListCtrl, QString(), 7, 7, 312, 110},
                {D::IdScroll, Ctl::Custom, QString(), 320, 7, 10, 110},
                {-1, Ctl::Static, QStringLiteral("Logs"), 7, 122, 150, 9},
                {D::IdLogs, Ctl::ListBox, QString(), 7, 132, 150, 60, cs::Sort},
                {-1, Ctl::Static, QStringLiteral("Most Recently Opened Logs"), 165, 122, 165, 9},
                {D::IdRecent, Ctl::ListBox, QString(), 165, 132, 165, 60},
                {D::IdByName, Ctl::RadioButton, QStringLiteral("Search Well Name"), 7, 198, 90, 10, cs::Group},
                {D::IdByUwi, Ctl::RadioButton, QStringLiteral("Search UWI"), 100, 198, 80, 10},
                {D::IdQuery, Ctl::Edit, QString(), 7, 211, 180, 13, cs::Group},
                {D::IdSearch, Ctl::PushButton, QStringLiteral("&Search"), 192, 211, 50, 14},
                {kv::IdOk, Ctl::PushButton, QStringLiteral("Open"), 220, 230, 50, 14, cs::Default},
                {kv::IdCancel, Ctl::PushButton, QStringLiteral("Cancel"), 280, 230, 50, 14},
            }};
}

// The sort columns of the four well columns.
const char* const kSortColumns[] = {"WELL_NAME", "UWI", "SPUD_DATE", "DRILL_TOTAL_DEPTH"};

} // namespace

CExtOpenLog::CExtOpenLog(QWidget* parent) : Dialog(makeTemplate(), parent) {}

CExtOpenLog::~CExtOpenLog() = default;

// Builds the scroll bar, the one custom control of the template; other entries get null.
QWidget* CExtOpenLog::createControl(const kv::ControlEntry& entry) {
    if (entry.id != IdScroll)
        return nullptr;
    // A rocker: the ends take the list to its first and last page, the rest pages it.
    auto* bar = new QScrollBar(Qt::Vertical, this);
    // Resting at 5 in a range of 0 to 10 leaves room to move either way, whatever page is shown.
    // The bar does not tell where in the wells the list stands.
    bar->setRange(0, 10);
    bar->setValue(5);
    connect(bar, &QAbstractSlider::actionTriggered, this, [this, bar](int action) {
        const int proposed = bar->sliderPosition();
        int code = -1;
        switch (action) {
        case QAbstractSlider::SliderSingleStepSub:
        case QAbstractSlider::SliderPageStepSub: code = 2; break;
        case QAbstractSlider::SliderSingleStepAdd:
        case QAbstractSlider::SliderPageStepAdd: code = 3; break;
        case QAbstractSlider::SliderToMinimum: code = 6; break;
        case QAbstractSlider::SliderToMaximum: code = 7; break;
        // A drag counts only when it reaches an end: 0 gives the top, 10 the bottom, and positions
        // between them do nothing.
        case QAbstractSlider::SliderMove: code = proposed <= 0 ? 6 : proposed >= 10 ? 7 : -1; break;
        default: break;
        }
        // Qt has moved the slider position by now but not yet taken it over as the value, so
        // setting it here brings the bar back to the middle.
        bar->setSliderPosition(5);
        if (code >= 0)
            OnScroll(code);
    });
    return bar;
}

void CExtOpenLog::doDataExchange(kv::DataExchange& dx) {
    dx.text(IdQuery, m_strQuery);
    dx.radio(IdByName, m_nSearchIn);
}

bool CExtOpenLog::onInitDialog() {
    Dialog::onInitDialog();
    if (auto* tree = qobject_cast<QTreeWidget*>(item(IdWellList))) {
        // Attached before the first query, so the rows of that query reach the widget.
        m_wells.Attach(tree);
        tree->header()->setSectionsClickable(true);
        connect(tree->header(), &QHeaderView::sectionClicked, this, [this](int c) { OnColumnClick(c); });
        // Changes of the current row during a requery are ignored, since RunQuery chooses a well
        // itself once the list is filled. When the current item becomes null the row is -1, which
        // OnWellChosen ignores.
        connect(tree, &QTreeWidget::currentItemChanged, this,
                [this, tree](QTreeWidgetItem* now, QTreeWidgetItem*) {
                    if (!m_wells.m_bFilling)
                        OnWellChosen(tree->indexOfTopLevelItem(now));
                });
        tree->installEventFilter(this);
    }
    QString last;
    for (const QString& entry : RecentLogEntries(&last))
        addString(IdRecent, entry);
    // The last opened log is preselected; if the recent list lacks it, it is inserted at the top
    // first.
    if (!last.isEmpty()) {
        const int found = findStringExact(IdRecent, -1, last);
        setCurSel(IdRecent, found >= 0 ? found : insertString(IdRecent, 0, last));
    }
    return true;
}

void CExtOpenLog::showEvent(QShowEvent* event) {
    Dialog::showEvent(event);
    // A page is as many wells as the list shows: the first query waits for its size.
    if (!m_bQueried) {
        // A dialog can be shown more than once; the flag keeps a later showing from throwing away
        // the page and selection.
        m_bQueried = true;
        RunQuery();
    }
}

// A star fixes the ends of the text: "12*" becomes "12%" and finds values that begin with 12,
// while plain "12" becomes "%12%" and finds it anywhere. In "A*B*" the second star stays an
// ordinary character.
QString CExtOpenLog::QueryFilter(const QString& column, const QString& text) {
    if (text.isEmpty())
        return {};
    QString pattern = text;
    const int star = pattern.indexOf(u'*');
    if (star >= 0)
        pattern[star] = u'%';
    else
        pattern = u'%' + pattern + u'%';
    // The typed text is a value of the statement, never part of it.
    return column + QStringLiteral(" LIKE ") + kv::sqlQuote(pattern);
}

// Uses the query text and search choice last read from the controls. The Search button reads them
// first; a header click does not, so text typed since the last search has no effect on it.
void CExtOpenLog::RunQuery() {
    m_wells.m_pDatabase = m_pDatabase;
    m_wells.m_strFilter = QueryFilter(QString::fromLatin1(m_nSearchIn == 1 ? "UWI" : "WELL_NAME"), m_strQuery);
    m_wells.m_strSort = m_strSort;
    try {
        if (m_pDatabase)
            m_wells.Requery();
    } catch (const kv::DbError&) {
        // Shown by the list; the list stays empty.
    }
    // Cleared here because OnWellChosen returns at once for row -1 and would leave the previous
    // well's logs listed.
    resetContent(IdLogs);
    OnWellChosen(m_wells.GetItemCount() > 0 ? 0 : -1);
}

void CExtOpenLog::OnColumnClick(int column) {
    // The limit of 4 is the length of kSortColumns, whose order must follow the columns of the
    // list.
    if (column < 0 || column >= 4)
        return;
    m_strSort = QString::fromLatin1(kSortColumns[column]);
    RunQuery();
}

void CExtOpenLog::OnScroll(int code) {
    try {
        m_wells.MovePage(code);
    } catch (const kv::DbError&) {
        return;
    }
}

void CExtOpenLog::OnWellChosen(int row) {
    if (row < 0 || row >= m_wells.GetItemCount())
        return;
    // Column 1 is taken as the UWI, as in kSortColumns; a row too short for it gives an empty
    // text.
    const QString uwi = m_wells.GetItem(row).value(1);
    if (!FillWellLogList(*this, IdLogs, m_pDatabase, uwi))
        return;
    m_strUWI = uwi;
    // The first log is selected and the recent selection dropped, so the entry preselected by
    // onInitDialog lasts only until a well with logs is chosen. A well without logs leaves the
    // recent selection alone.
    if (count(IdLogs) > 0) {
        setCurSel(IdLogs, 0);
        setCurSel(IdRecent, -1);
    }
}

bool CExtOpenLog::onCommand(int id, kv::Notify code) {
    switch (id) {
    case IdSearch:
        if (code == kv::Notify::Clicked && updateData(true))
            RunQuery();
        return true;
    case IdLogs:
        // The other list is cleared only when this one has a selection; a change notice caused by
        // clearing this list therefore cannot clear the other in turn.
        if (code == kv::Notify::SelChange && curSel(IdLogs) >= 0)
            setCurSel(IdRecent, -1);
        if (code == kv::Notify::DoubleClicked)
            onOK();
        return true;
    case IdRecent:
        if (code == kv::Notify::SelChange && curSel(IdRecent) >= 0)
            setCurSel(IdLogs, -1);
        if (code == kv::Notify::DoubleClicked)
            onOK();
        return true;
    default:
        return Dialog::onCommand(id, code);
    }
}

// Closing with nothing selected in either list counts as Cancel and leaves the recent logs as they
// were.
void CExtOpenLog::onOK() {
    const int log = curSel(IdLogs), recent = curSel(IdRecent);
    m_strLogSel = log >= 0 ? stringAt(IdLogs, log) : QString();
    m_strRecentSel = recent >= 0 ? stringAt(IdRecent, recent) : QString();
    if (m_strLogSel.isEmpty() && m_strRecentSel.isEmpty()) {
        endDialog(kv::IdCancel);
        return;
    }
    // The chosen log goes first in the recent logs.
    const QString entry = m_strRecentSel.isEmpty() ? m_strLogSel : m_strRecentSel;
    QStringList entries;
    // The chosen entry is left out here and put in front below, so it appears once: A, B, C with C
    // chosen is saved as C, A, B.
    for (int i = 0; i < count(IdRecent); ++i)
        if (stringAt(IdRecent, i) != entry)
            entries << stringAt(IdRecent, i);
    entries.prepend(entry);
    SaveRecentLogEntries(entries, entry);
    endDialog(kv::IdOk);
}

void CExtOpenLog::onDestroy() {
    m_wells.Close();
    Dialog::onDestroy();
}

// Up on the first row and Down on the last turn the page like the page keys. Returning true keeps
// the tree from handling the same key again; arrows on other rows go on to the tree.
bool CExtOpenLog::eventFilter(QObject* watched, QEvent* event) {
    auto* tree = qobject_cast<QTreeWidget*>(item(IdWellList));
    if (watched == tree && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        const int row = tree->indexOfTopLevelItem(tree->currentItem());
        const int last = tree->topLevelItemCount() - 1;
        int code = -1;
        if (key == Qt::Key_PageUp || (key == Qt::Key_Up && row == 0))
            code = 2;
        else if (key == Qt::Key_PageDown || (key == Qt::Key_Down && row == last))
            code = 3;
        if (code >= 0) {
            OnScroll(code);
            return true;
        }
    }
    return Dialog::eventFilter(watched, event);
}
