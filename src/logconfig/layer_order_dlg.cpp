/*
 * Lets the user reorder, show and hide a pane's layers and choose the active one, working on list
 * box text until OK. A line carries the visible and active marks as its first two characters and
 * the layer's index in the pane's list as item data; an extra line without data stands for the
 * value grid. The handlers rewrite these lines and set m_bModified. OK reads them back, writes the
 * database in one transaction, and then changes the views and the pane's list to match.
 */
#include "logconfig/layer_order_dlg.h"

#include "common/dyna_database.h"
#include "common/message_box.h"
#include "common/number_text.h"
#include "common/window_helpers.h"
#include "logconfig/log_config_store.h"
#include "logview/layer_view.h"
#include "platform/db_error.h"
#include "platform/sql_text.h"
#include "schema/log_sets.h"

#include <cmath>

namespace lc = kv::logconfig;
using kv::Ctl;
namespace cs = kv::cs;

const QString CLayerOrderDlg::kMovableGrid = QStringLiteral("-- Movable Grid --");
const QString CLayerOrderDlg::kUnmovableGrid = QStringLiteral("-- Unmovable Grid --");

namespace {

using D = CLayerOrderDlg;

kv::DialogTemplate makeTemplate() {
    std::vector<kv::ControlEntry> c;
    c.push_back({D::IdList, Ctl::ListBox, "", 6, 6, 150, 150});
    c.push_back({D::IdActive, Ctl::PushButton, "Active (>)", 164, 6, 60, 14});
    c.push_back({D::IdShowAll, Ctl::PushButton, "Show All", 164, 26, 60, 14});
    c.push_back({D::IdHideAll, Ctl::PushButton, "Hide All", 164, 46, 60, 14});
    c.push_back({D::IdShowHide, Ctl::PushButton, "Show/Hide", 164, 66, 60, 14});
    c.push_back({D::IdMove, Ctl::PushButton, "Move", 164, 86, 60, 14});
    c.push_back({kv::IdOk, Ctl::PushButton, "OK", 164, 122, 60, 14, cs::Default});
    c.push_back({kv::IdCancel, Ctl::PushButton, "Cancel", 164, 142, 60, 14});
    return {D::IDD, QStringLiteral("Layers Organizer"), 230, 162, std::move(c)};
}

} // namespace

CLayerOrderDlg::CLayerOrderDlg(QWidget* parent) : kv::Dialog(makeTemplate(), parent) {}

bool CLayerOrderDlg::HasMovableGrid(int objType) {
    for (int t : {1, 13, 14, 28, 39, 48, 50, 51, 60, 71})
        if (t == objType)
            return true;
    return false;
}

bool CLayerOrderDlg::onInitDialog() {
    kv::Dialog::onInitDialog();
    FillList();
    CenterOnDesktop(this);
    return true;
}

// The first character is Y or N for visible, the second > or a blank for active, then a tab and
// the ID: a shown active layer "GR" starts with "Y>". The handlers edit these positions directly,
// so the layout must stay as it is.
QString CLayerOrderDlg::lineOf(CLayerView* view) const {
    return QString(view->m_bVisible ? QLatin1Char('Y') : QLatin1Char('N')) +
           QString(view == m_pActiveLayer ? QLatin1Char('>') : QLatin1Char(' ')) + QLatin1Char('\t') +
           view->m_pLayer->m_ID;
}

void CLayerOrderDlg::FillList() {
    resetContent(IdList);
    if (!m_pLayers)
        return;
    for (size_t i = 0; i < m_pLayers->size(); ++i) {
        CLayerView* view = (*m_pLayers)[i].get();
        const int at = addString(IdList, lineOf(view));
        // The index into m_pLayers moves with the line, so viewAt finds the right view after
        // reordering. It stays valid because the pane's list is not touched before OK.
        setItemData(IdList, at, QVariant(int(i)));
    }
    insertGridLine();
}

CLayerView* CLayerOrderDlg::viewAt(int index) const {
    // The grid line has no item data and so yields null, which also keeps it out of the layers
    // collected by onOK.
    const QVariant data = itemData(IdList, index);
    if (!data.isValid() || !m_pLayers)
        return nullptr;
    const int i = data.toInt();
    return i >= 0 && i < int(m_pLayers->size()) ? (*m_pLayers)[size_t(i)].get() : nullptr;
}

bool CLayerOrderDlg::isGrid(int index) const {
    const QString line = stringAt(IdList, index);
    return line == kMovableGrid || line == kUnmovableGrid;
}

int CLayerOrderDlg::gridLine() const {
    for (int i = 0; i < count(IdList); ++i)
        if (isGrid(i))
            return i;
    return -1;
}

void CLayerOrderDlg::removeGridLine() {
    const int at = gridLine();
    if (at >= 0)
        deleteString(IdList, at);
}

// Adds the grid line for the layer marked active, provided that its data or depth grid is switched
// on. Callers remove an old grid line first, as this method does not look for one.
void CLayerOrderDlg::insertGridLine() {
    int active = -1;
    for (int i = 0; i < count(IdList); ++i)
        if (stringAt(IdList, i).mid(1, 1) == QLatin1String(">")) {
            active = i;
            break;
        }
    CLayerView* view = active >= 0 ? viewAt(active) : nullptr;
    if (!view)
        return;
    const CLogLayerSet& row = *view->m_pLayer;
    if (!row.m_X_GRID_DISPLAY.contains(QLatin1Char('Y'), Qt::CaseInsensitive) &&
        !row.m_Y_GRID_DISPLAY.contains(QLatin1Char('Y'), Qt::CaseInsensitive))
        return;
    const int layers = count(IdList);
    if (!HasMovableGrid(int(row.m_OBJ_TYPE.GetValue(0)))) {
        insertString(IdList, layers, kUnmovableGrid);
        return;
    }
    // DISPLAY_FORMAT holds how many layers stand above the grid. With four layers, 2 puts the grid
    // between the second and third; null, a negative value or 4 and above puts it at the end.
    int at = layers;
    if (!row.m_DISPLAY_FORMAT.IsNull()) {
        const double format = row.m_DISPLAY_FORMAT.GetValue(0);
        if (format >= 0 && format < layers)
            at = int(format);
    }
    insertString(IdList, at, kMovableGrid);
}

void CLayerOrderDlg::OnActive() {
    // The grid line depends on the active layer's settings, so it is taken out before the mark
    // moves and built anew afterwards.
    removeGridLine();
    const int sel = curSel(IdList);
    if (sel >= 0 && sel < count(IdList) && stringAt(IdList, sel).mid(1, 1) != QLatin1String(">")) {
        for (int i = 0; i < count(IdList); ++i) {
            QString line = stringAt(IdList, i);
            if (line.mid(1, 1) == QLatin1String(">")) {
                // A line is changed by deleting and inserting it, which drops its item data. The
                // data is read beforehand and set again, or viewAt would lose the layer.
                const QVariant data = itemData(IdList, i);
                line[1] = QLatin1Char(' ');
                deleteString(IdList, i);
                insertString(IdList, i, line);
                setItemData(IdList, i, data);
            }
        }
        QString line = stringAt(IdList, sel);
        const QVariant data = itemData(IdList, sel);
        line[1] = QLatin1Char('>');
        deleteString(IdList, sel);
        insertString(IdList, sel, line);
        setItemData(IdList, sel, data);
        m_bModified = true;
    }
    insertGridLine();
}

void CLayerOrderDlg::OnShowHide() {
    const int sel = curSel(IdList);
    if (sel < 0 || isGrid(sel))
        return;
    QString line = stringAt(IdList, sel);
    const QVariant data = itemData(IdList, sel);
    line[0] = line.at(0) == QLatin1Char('Y') ? QLatin1Char('N') : QLatin1Char('Y');
    deleteString(IdList, sel);
    insertString(IdList, sel, line);
    setItemData(IdList, sel, data);
    setCurSel(IdList, sel);
    m_bModified = true;
}

void CLayerOrderDlg::SetAllDisplay(QChar flag) {
    // Replacing the lines disturbs the selection, so it is remembered here and restored after the
    // loop.
    const int sel = curSel(IdList);
    for (int i = 0; i < count(IdList); ++i) {
        if (isGrid(i))
            continue;
        QString line = stringAt(IdList, i);
        const QVariant data = itemData(IdList, i);
        line[0] = flag;
        deleteString(IdList, i);
        insertString(IdList, i, line);
        setItemData(IdList, i, data);
    }
    setCurSel(IdList, sel);
    m_bModified = true;
}

// The button's caption is the state of the move: "Move Start" means that the next selection of
// another line is the target. A second click on the button calls the move off.
void CLayerOrderDlg::OnMove() {
    setItemText(IdMove, itemText(IdMove) == QLatin1String("Move Start") ? QStringLiteral("Move")
                                                                        : QStringLiteral("Move Start"));
}

void CLayerOrderDlg::OnSelect(int index) {
    if (index < 0)
        return;
    // The line selected before is the one that moves, and the line selected now gives the place.
    // An unmovable grid line stays where it is, but the move still counts as finished.
    if (itemText(IdMove) == QLatin1String("Move Start") && m_nMoveFrom >= 0 && index != m_nMoveFrom) {
        if (stringAt(IdList, m_nMoveFrom) != kUnmovableGrid) {
            const QString line = stringAt(IdList, m_nMoveFrom);
            const QVariant data = itemData(IdList, m_nMoveFrom);
            deleteString(IdList, m_nMoveFrom);
            const int at = index > m_nMoveFrom ? index - 1 : index;
            insertString(IdList, at, line);
            // A moved grid line has no data to restore and must remain without it, since that is
            // how viewAt tells it from a layer.
            if (data.isValid())
                setItemData(IdList, at, data);
        }
        setItemText(IdMove, QStringLiteral("Move"));
        m_nMoveFrom = -1;
        setCurSel(IdList, -1);
        m_bModified = true;
        return;
    }
    m_nMoveFrom = index;
}

void CLayerOrderDlg::onOK() {
    // With no changes, OK ends like Cancel, so RunLayerOrganizer leaves the pane as it is.
    if (!m_bModified || !m_pLayers || !m_pDatabase) {
        endDialog(kv::IdCancel);
        return;
    }
    // The grid line's place, then the layer lines alone.
    const int grid = gridLine();
    const bool movable = grid >= 0 && stringAt(IdList, grid) == kMovableGrid;
    struct Line {
        CLayerView* view;
        bool visible;
        bool active;
    };
    std::vector<Line> lines;
    for (int i = 0; i < count(IdList); ++i) {
        if (i == grid)
            continue;
        const QString text = stringAt(IdList, i);
        if (CLayerView* view = viewAt(i))
            lines.push_back({view, text.at(0) == QLatin1Char('Y'), text.mid(1, 1) == QLatin1String(">")});
    }
    QString position;
    if (movable) {
        // Without the grid line this is the number of layers. With four layers, a grid at index 2
        // is stored as 2, and one at index 4, below them all, as NULL, which insertGridLine reads
        // as the end.
        const int remaining = count(IdList) - 1;
        position = grid == remaining ? QString() : QString::number(grid);
    }
    CLayerView* active = nullptr;
    for (const Line& l : lines)
        if (l.active) {
            active = l.view;
            break;
        }
    // The track row needs an active layer's ID; when no line is marked, the first line supplies
    // it.
    const CLayerView* named = active ? active : (lines.empty() ? nullptr : lines.front().view);
    try {
        lc::InTransaction(*m_pDatabase, [&] {
            int n = 0;
            for (const Line& l : lines) {
                ++n;
                const CLogLayerSet& row = *l.view->m_pLayer;
                QString sql = QStringLiteral("UPDATE KV_LOG_LAYER SET SEQ_NO = ") + QString::number(n) +
                              QStringLiteral(", DISPLAY = ") +
                              kv::sqlQuote(l.visible ? QStringLiteral("Y") : QStringLiteral("N"));
                // Only the active layer's DISPLAY_FORMAT describes a grid place, and only for
                // types with a movable grid; for other layers the column is left out of the
                // statement.
                if (l.active && movable)
                    sql += QStringLiteral(", DISPLAY_FORMAT = ") +
                           (position.isEmpty() ? QStringLiteral("NULL") : position);
                sql += QStringLiteral(" WHERE ") +
                       lc::OneLayerFilter(row.m_PRJ_ID, row.m_LOG_CONFIG_ID, row.m_TRACK_ID, row.m_ID);
                m_pDatabase->ExecuteSQL(sql);
            }
            if (named && !named->m_pLayer->m_TRACK_ID.isEmpty()) {
                const CLogLayerSet& row = *named->m_pLayer;
                m_pDatabase->ExecuteSQL(QStringLiteral("UPDATE KV_LOG_TRACK SET ACTIVE_LAYER_ID = ") +
                                        kv::sqlQuote(row.m_ID) + QStringLiteral(" WHERE ") +
                                        lc::OneTrackFilter(row.m_PRJ_ID, row.m_LOG_CONFIG_ID, row.m_TRACK_ID));
            }
        });
    } catch (const kv::DbError& e) {
        // Database and pane stay as they were.
        TaskModalMessageBox(nullptr, e.text(), QString(), kv::mb::Ok | kv::mb::IconWarning);
        return;
    }
    // Written: now the views and the pane's list follow.
    std::vector<std::unique_ptr<CLayerView>> reordered;
    for (const Line& l : lines) {
        l.view->m_bVisible = l.visible;
        l.view->m_bActive = l.active;
        if (l.active && movable) {
            // The row in memory gets the same text as the database; an empty position corresponds
            // to the NULL written there.
            l.view->m_pLayer->m_DISPLAY_FORMAT.SetText(position);
        }
        // Ownership moves from the pane's list to the new one in line order. The moved entry is
        // left null, so the loop after this one can tell which views are still to be taken.
        for (auto& owned : *m_pLayers)
            if (owned.get() == l.view) {
                reordered.push_back(std::move(owned));
                break;
            }
    }
    // A view that had no line in the list box is kept at the end instead of being destroyed with
    // the old list.
    for (auto& rest : *m_pLayers)
        if (rest)
            reordered.push_back(std::move(rest));
    *m_pLayers = std::move(reordered);
    m_pActiveLayer = active;
    endDialog(kv::IdOk);
}

bool CLayerOrderDlg::onCommand(int id, kv::Notify code) {
    if (id == IdList) {
        if (code == kv::Notify::SelChange)
            OnSelect(curSel(IdList));
        else if (code == kv::Notify::DoubleClicked)
            OnShowHide();
        return true;
    }
    if (code == kv::Notify::Clicked) {
        switch (id) {
        case IdActive: OnActive(); return true;
        case IdShowAll: SetAllDisplay(QLatin1Char('Y')); return true;
        case IdHideAll: SetAllDisplay(QLatin1Char('N')); return true;
        case IdShowHide: OnShowHide(); return true;
        case IdMove: OnMove(); return true;
        default: break;
        }
    }
    return kv::Dialog::onCommand(id, code);
}
