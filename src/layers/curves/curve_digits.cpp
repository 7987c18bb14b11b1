/*
 * Edits the digits of one curve as a list of depth and value lines and stores them in the
 * database. The samples are loaded into CurveDigitLines, which the dialog changes by entering,
 * deleting and shifting lines; the samples behind m_pSamples are replaced only once a save has
 * succeeded. m_selection holds sorted line indexes that go stale when lines move, so the handlers
 * set it anew before RefreshList rebuilds the list. Field values reach the controls through
 * updateData(false) and come back through updateData(true). The Ignore NULL choice is kept as a
 * trailing digit of the layer's line pattern.
 */
#include "layers/curves/curve_digits.h"

#include "app/app_dialogs.h"
#include "app/kelvane_doc.h"
#include "common/dialog_registry.h"
#include "common/dyna_database.h"
#include "common/field_exchange.h"
#include "common/number_text.h"
#include "platform/interaction.h"
#include "platform/sql_text.h"
#include "schema/log_sets.h"

#include <QKeyEvent>
#include <QMenu>
#include <QTreeWidget>

#include <algorithm>

namespace kv::curves {

namespace {
// These four decimals also set how closely depths are told apart, because the searches below
// compare the parsed text and not the stored double.
QString depthText(double d) {
    return FormatFixed(d, 4);
}
QString valueText(double v) {
    return FormatFixed(v, 5);
}
double parsed(const QString& text) {
    double v = 0;
    ParseDoubleText(text, v);
    return v;
}
} // namespace

// Each line keeps the exact doubles beside their rounded text. The typed flag starts false, so a
// line nobody edits is saved from the doubles.
void CurveDigitLines::Load(const CXYBinary& samples) {
    m_lines.clear();
    m_lines.reserve(size_t(std::max(0, samples.GetCount())));
    for (int i = 0; i < samples.GetCount(); ++i) {
        const double d = samples.GetX(i), v = samples.GetY(i);
        m_lines.push_back({d, v, depthText(d), valueText(v), false});
    }
}

// Matches on the depth as displayed: a sample loaded at 100.00001 shows as 100.0000 and is found
// by an entry of 100. Returns -1 when no line shows that depth.
int CurveDigitLines::FindItemAtDepth(double depth) const {
    for (int i = 0; i < Count(); ++i)
        if (parsed(m_lines[size_t(i)].depthText) == depth)
            return i;
    return -1;
}

// Relies on the lines being in ascending depth. With lines at 100 and 101, a depth of 100.5 gives
// index 1; a depth beyond the last line gives Count(), which appends.
int CurveDigitLines::FindInsertIndex(double depth) const {
    for (int i = 0; i < Count(); ++i)
        if (parsed(m_lines[size_t(i)].depthText) >= depth)
            return i;
    return Count();
}

// Leaves the depth text alone, but the typed flag covers the whole line, so ToSamples will then
// take the depth from its text as well.
void CurveDigitLines::SetEntryAt(int i, const QString& text) {
    Line& l = m_lines[size_t(i)];
    l.valueText = text;
    l.value = parsed(text);
    l.typed = true;
}

// An entry at a depth already shown overwrites that line's value instead of adding a second line;
// otherwise the new line goes in at its sorted place. Returns the index of the line, which the
// dialog selects.
int CurveDigitLines::Enter(const QString& dText, const QString& vText) {
    const double d = parsed(dText);
    const int at = FindItemAtDepth(d);
    if (at >= 0) {
        SetEntryAt(at, vText);
        return at;
    }
    const int i = FindInsertIndex(d);
    m_lines.insert(m_lines.begin() + i, Line{d, parsed(vText), dText, vText, true});
    return i;
}

// Takes its own copy of the indexes, so the caller's list is not reordered. Indexes outside the
// lines are skipped.
void CurveDigitLines::Delete(std::vector<int> indexes) {
    std::sort(indexes.begin(), indexes.end());
    // A duplicate index would erase the neighbour that moved into the freed place.
    indexes.erase(std::unique(indexes.begin(), indexes.end()), indexes.end());
    for (auto it = indexes.rbegin(); it != indexes.rend(); ++it)
        if (*it >= 0 && *it < Count())
            m_lines.erase(m_lines.begin() + *it);
}

// Moves every line whose shown depth lies in from..to by the same distance, then removes the
// unmoved lines that the block now covers, so the order by depth holds. Returns false, with
// nothing changed, when no line lies in the range.
bool CurveDigitLines::Shift(double from, double to, double newFrom) {
    const double d = newFrom - from;
    int firstMoved = -1, lastMoved = -1;
    for (int i = 0; i < Count(); ++i) {
        Line& l = m_lines[size_t(i)];
        const double shown = parsed(l.depthText);
        if (shown >= from && shown <= to) {
            // The offset is added to the full double and the text is made from the result, so
            // repeated shifts of a loaded line do not build up display rounding.
            l.depth += d;
            l.depthText = depthText(l.depth);
            if (firstMoved < 0)
                firstMoved = i;
            lastMoved = i;
        }
    }
    if (firstMoved < 0)
        return false;
    std::vector<int> drop;
    // Moving down can only run over the lines after the block. Shifting 100..110 to a new start of
    // 105 gives an offset of 5, so following lines at depths up to 115 are dropped.
    if (d >= 0) {
        for (int i = lastMoved + 1; i < Count(); ++i)
            if (parsed(m_lines[size_t(i)].depthText) <= to + d)
                drop.push_back(i);
    } else {
        // Moving up runs over the lines before the block. Shifting 100..110 to 95 drops the
        // earlier lines at 95 or deeper.
        for (int i = 0; i < firstMoved; ++i)
            if (parsed(m_lines[size_t(i)].depthText) >= from + d)
                drop.push_back(i);
    }
    Delete(drop);
    return true;
}

// Binary search over the shown depths that returns the last line probed when there is no exact
// match. For 100, 101, 102 and a depth of 100.5 it probes index 1, then 0, and returns 0. An empty
// list also gives 0, so the caller must check Count() first.
int CurveDigitLines::ScrollIndex(double depth) const {
    int lo = 0, hi = Count() - 1, mid = 0;
    while (lo <= hi) {
        mid = lo + (hi - lo) / 2;
        const double d = parsed(m_lines[size_t(mid)].depthText);
        if (d < depth)
            lo = mid + 1;
        else if (d > depth)
            hi = mid - 1;
        else
            break;
    }
    return mid;
}

CXYBinary CurveDigitLines::ToSamples() const {
    CXYBinary xy;
    xy.SetAllocSizes(std::max(16, Count() * CXYBinary::kRecordSize), 0);
    for (const Line& l : m_lines) {
        // Typed lines are saved from what the user sees, passed through number texts set up with 4
        // and 5 decimals. Untouched lines keep their loaded doubles, so a save does not round them
        // to the display format.
        if (l.typed) {
            CNumberText d(0.0, 4), v(0.0, 5);
            d.SetText(l.depthText);
            d.SetValue(d.GetValue(0));
            v.SetText(l.valueText);
            v.SetValue(v.GetValue(0));
            xy.Append(d.GetValue(0), v.GetValue(0));
        } else {
            xy.Append(l.depth, l.value);
        }
    }
    return xy;
}

// Sets or clears the trailing digit without touching the rest of the pattern. An empty pattern
// counts as PtoP, so it becomes PtoP2 with the option on and PtoP with it off; PtoP2 with the
// option off goes back to PtoP.
QString PatternWithIgnoreNull(const QString& pattern, bool ignoreNull) {
    QString p = pattern.isEmpty() ? QStringLiteral("PtoP") : pattern;
    // Dropping the old digit first keeps repeated saves from growing the pattern to PtoP22.
    if (!p.isEmpty() && p.back().isDigit())
        p.chop(1);
    if (ignoreNull)
        p += QLatin1Char('2');
    return p;
}

// Returns true only when the digits were stored. The curve row is looked up first, because it may
// have been deleted while the editor was open, and the user is told if it is gone.
bool SaveCurveDigits(CDynaDatabase* db, const QString& dialect, const QString& uwi, const QString& curveId,
                     const CurveDigitLines& lines, CXYBinary& samples) {
    if (!db || !db->isOpen())
        return false;
    try {
        if (db->selectTexts(QStringLiteral("SELECT ID FROM KV_DIGITAL_CURVE WHERE UWI = ? AND ID = ?"), {uwi, curveId})
                .empty()) {
            ui().messageBox(QStringLiteral("The curve %1 of well %2 no longer exists: the digits were not saved.")
                                .arg(curveId, uwi),
                            QStringLiteral("Database Error"), mb::Ok | mb::IconError);
            return false;
        }
    } catch (const DbError& e) {
        ui().messageBox(e.text(), QStringLiteral("Database Error"), mb::Ok | mb::IconError);
        return false;
    }
    const CXYBinary fresh = lines.ToSamples();
    CDigitalCurveSet set(db);
    // The filter is plain SQL text, so both values are quoted here, unlike the bound parameters of
    // the query above.
    set.m_filter = QStringLiteral("UWI = %1 AND ID = %2").arg(sqlQuote(uwi), sqlQuote(curveId));
    if (!set.StoreDigits(dialect, fresh))
        return false;
    // Copied only after the store succeeded, so after a failure the caller still holds the samples
    // it had before.
    samples = fresh;
    return true;
}

bool StoreLinePattern(CLogLayerSet& layer, bool ignoreNull) {
    const QString p = PatternWithIgnoreNull(layer.m_LINE_PATTERN, ignoreNull);
    // An unchanged pattern counts as success and needs no open database.
    if (p == layer.m_LINE_PATTERN)
        return true;
    CDynaDatabase* db = layer.GetDatabase();
    if (!db || !db->isOpen())
        return false;
    try {
        db->beginTransaction();
        db->execute(QStringLiteral("UPDATE KV_LOG_LAYER SET LINE_PATTERN = ? WHERE PRJ_ID = ? AND LOG_CONFIG_ID = ? "
                                   "AND TRACK_ID = ? AND ID = ?"),
                    {p, layer.m_PRJ_ID, layer.m_LOG_CONFIG_ID, layer.m_TRACK_ID, layer.m_ID});
        db->commit();
    } catch (const DbError& e) {
        // beginTransaction can itself be what failed, in which case there is nothing to roll back.
        if (db->inTransaction())
            db->rollback();
        ui().messageBox(e.text(), QStringLiteral("Database Error"), mb::Ok | mb::IconError);
        return false;
    }
    // The row in memory follows only after the commit, so it does not run ahead of the table.
    layer.m_LINE_PATTERN = p;
    return true;
}

} // namespace kv::curves

// ---- value lists ----------------------------------------------------------------------

bool CCurveValuesList::AddRow(QString&, int index) {
    // The call for index 0 empties the list, and the loop below then inserts the whole curve in
    // one go. Without samples the list is left empty.
    if (index == 0)
        DeleteAllItems();
    if (!m_pSamples)
        return true;
    for (int k = 0; k < m_pSamples->GetCount(); ++k)
        InsertItem(k, {FormatFixed(m_pSamples->GetX(k), 4), FormatFixed(m_pSamples->GetY(k), 5)});
    return true;
}

// ---- the editor -------------------------------------------------------------------------

namespace {
kv::DialogTemplate editorTemplate() {
    using kv::Ctl;
    using D = CCurveEditorExtDlg;
    // The From and To fields are read-only because they are filled from the list selection. The
    // Exit button carries IdOk, so leaving goes through onOK and its question about unsaved
    // digits.
    return {D::IDD,
            QStringLiteral("Curve Digits"),
            260,
            210,
            {
                {D::IdList, Ctl::ListCtrl, QString(), 7, 7, 140, 196, kv::cs::MultiSel},
                {-1, Ctl::Static, QStringLiteral("Auto. Inc."), 155, 9, 45, 8},
                {D::IdAutoInc, Ctl::Edit, QString(), 200, 7, 50, 12},
                {D::IdIgnoreNull, Ctl::CheckBox, QStringLiteral("Ignore NULL"), 155, 24, 90, 10},
                {-1, Ctl::Static, QStringLiteral("Depth"), 155, 42, 45, 8},
                {D::IdDepth, Ctl::Edit, QString(), 200, 40, 50, 12},
                {-1, Ctl::Static, QStringLiteral("Value"), 155, 58, 45, 8},
                {D::IdValue, Ctl::Edit, QString(), 200, 56, 50, 12},
                {D::IdEnter, Ctl::PushButton, QStringLiteral("Enter"), 155, 74, 45, 14, kv::cs::Default},
                {D::IdDelete, Ctl::PushButton, QStringLiteral("Delete"), 205, 74, 45, 14},
                {-1, Ctl::Static, QStringLiteral("From Depth"), 155, 96, 45, 8},
                {D::IdFrom, Ctl::Edit, QString(), 200, 94, 50, 12, kv::cs::ReadOnly},
                {-1, Ctl::Static, QStringLiteral("To Depth"), 155, 112, 45, 8},
                {D::IdTo, Ctl::Edit, QString(), 200, 110, 50, 12, kv::cs::ReadOnly},
                {-1, Ctl::Static, QStringLiteral("New 'From' Depth"), 155, 128, 45, 16},
                {D::IdNewFrom, Ctl::Edit, QString(), 200, 126, 50, 12},
                {D::IdShift, Ctl::PushButton, QStringLiteral("Shift Data"), 155, 146, 95, 14},
                {D::IdSave, Ctl::PushButton, QStringLiteral("Save"), 155, 166, 45, 14},
                {D::IdScales, Ctl::PushButton, QStringLiteral("Curve Scales"), 205, 166, 45, 14},
                {kv::IdOk, Ctl::PushButton, QStringLiteral("Exit"), 155, 186, 95, 14},
            }};
}
} // namespace

CCurveEditorExtDlg::CCurveEditorExtDlg(QWidget* parent) : Dialog(editorTemplate(), parent) {
    m_AutoInc.SetText(QStringLiteral("1"));
    m_Depth.SetText(QString());
    m_Value.SetText(QString());
    m_FromDepth.SetText(QString());
    m_ToDepth.SetText(QString());
    m_NewFromDepth.SetText(QString());
}

void CCurveEditorExtDlg::doDataExchange(kv::DataExchange& dx) {
    DDX_NumberText(&dx, IdAutoInc, m_AutoInc);
    dx.check(IdIgnoreNull, m_bIgnoreNull);
    DDX_NumberText(&dx, IdDepth, m_Depth);
    DDX_NumberText(&dx, IdValue, m_Value);
    DDX_NumberText(&dx, IdFrom, m_FromDepth);
    DDX_NumberText(&dx, IdTo, m_ToDepth);
    DDX_NumberText(&dx, IdNewFrom, m_NewFromDepth);
}

// Without a database or samples only the base dialog is set up, and no lines are loaded.
bool CCurveEditorExtDlg::onInitDialog() {
    if (!m_pDatabase || !m_pSamples)
        return Dialog::onInitDialog();
    if (auto* list = qobject_cast<QTreeWidget*>(item(IdList))) {
        list->setHeaderLabels({QStringLiteral("Measured Depth"), QStringLiteral("Value")});
        list->setRootIsDecorated(false);
        list->setContextMenuPolicy(Qt::CustomContextMenu);
        QObject::connect(list, &QWidget::customContextMenuRequested, this,
                         [this](const QPoint& at) { OnListRightClick(at); });
        list->installEventFilter(this);
    }
    m_lines.Load(*m_pSamples);
    setWindowTitle(QStringLiteral("Curve ID: ") + m_strCurveId + QStringLiteral(" / NULL: ") +
                   FormatFixed(m_dNullValue, 2));
    Dialog::onInitDialog();
    RefreshList();
    if (auto* list = qobject_cast<QTreeWidget*>(item(IdList)); list && m_lines.Count() > 0)
        list->scrollToItem(list->topLevelItem(m_lines.ScrollIndex(m_StartDepth.GetValue(0))));
    return true;
}

// Rebuilds all rows from m_lines and selects the rows named in m_selection again. The entry fields
// are not touched, so callers set those themselves.
void CCurveEditorExtDlg::RefreshList() {
    auto* list = qobject_cast<QTreeWidget*>(item(IdList));
    if (!list)
        return;
    // Clearing and selecting rows can send list notifications. While this flag is up onCommand
    // ignores them; otherwise they would overwrite m_selection in the middle of the loop that
    // reads it.
    m_bFilling = true;
    list->clear();
    QList<QTreeWidgetItem*> items;
    items.reserve(m_lines.Count());
    for (int i = 0; i < m_lines.Count(); ++i)
        items << new QTreeWidgetItem(QStringList{m_lines.At(i).depthText, m_lines.At(i).valueText});
    list->addTopLevelItems(items);
    for (int i : m_selection)
        if (i >= 0 && i < list->topLevelItemCount()) {
            list->topLevelItem(i)->setSelected(true);
            list->scrollToItem(list->topLevelItem(i));
        }
    m_bFilling = false;
}

// The indexes must belong to existing lines, and they are sorted because the first and last become
// the ends of the depth range.
void CCurveEditorExtDlg::SelectLines(std::vector<int> indexes) {
    std::sort(indexes.begin(), indexes.end());
    m_selection = indexes;
    RefreshList();
    OnListClick();
}

// Two or more selected lines fill the From and To fields, a single line fills Depth and Value, and
// an empty selection leaves all five blank.
void CCurveEditorExtDlg::OnListClick() {
    if (m_selection.size() >= 2) {
        SelectRangeFromSelection();
    } else {
        for (CNumberText* n : {&m_FromDepth, &m_ToDepth, &m_NewFromDepth, &m_Depth, &m_Value})
            n->SetText(QString());
        if (m_selection.size() == 1) {
            m_Depth.SetText(m_lines.At(m_selection[0]).depthText);
            m_Value.SetText(m_lines.At(m_selection[0]).valueText);
        }
    }
    updateData(false);
}

void CCurveEditorExtDlg::SelectRangeFromSelection() {
    if (m_selection.empty())
        return;
    m_FromDepth.SetText(m_lines.At(m_selection.front()).depthText);
    m_ToDepth.SetText(m_lines.At(m_selection.back()).depthText);
    for (CNumberText* n : {&m_Depth, &m_Value, &m_NewFromDepth})
        n->SetText(QString());
}

void CCurveEditorExtDlg::OnListRightClick(const QPoint& at) {
    auto* list = qobject_cast<QTreeWidget*>(item(IdList));
    if (!list)
        return;
    m_Depth.SetText(QString());
    m_Value.SetText(QString());
    if (m_selection.size() == 1) {
        for (CNumberText* n : {&m_FromDepth, &m_ToDepth, &m_NewFromDepth})
            n->SetText(QString());
        const int clicked = list->indexOfTopLevelItem(list->itemAt(at));
        // A click below the last row hits no item, so the selected line is used instead.
        const int line = clicked >= 0 ? clicked : m_selection.front();
        m_Depth.SetText(m_lines.At(line).depthText);
        m_Value.SetText(m_lines.At(line).valueText);
    } else if (m_selection.size() > 1) {
        SelectRangeFromSelection();
    }
    updateData(false);
    if (m_pListMenu)
        m_pListMenu->close();
    auto* menu = new QMenu(this);
    // popup returns at once, so the menu must outlive this call; it is created on the heap and
    // deletes itself when closed.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    QObject::connect(menu->addAction(QStringLiteral("Delete")), &QAction::triggered, this, [this] { OnDelete(); });
    QObject::connect(menu->addAction(QStringLiteral("Select All")), &QAction::triggered, this,
                     [this] { OnSelectAll(); });
    m_pListMenu = menu;
    menu->popup(list->viewport()->mapToGlobal(at));
}

// Only the list's Delete key is taken over, so the key still edits text in the entry fields.
bool CCurveEditorExtDlg::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress && watched == item(IdList) &&
        static_cast<QKeyEvent*>(event)->key() == Qt::Key_Delete) {
        OnDelete();
        return true;
    }
    return Dialog::eventFilter(watched, event);
}

void CCurveEditorExtDlg::OnSelectAll() {
    std::vector<int> all(size_t(m_lines.Count()));
    for (int i = 0; i < m_lines.Count(); ++i)
        all[size_t(i)] = i;
    m_selection = all;
    RefreshList();
    // RefreshList suppresses the list's own notifications, so the range fields have to be filled
    // here.
    SelectRangeFromSelection();
    updateData(false);
}

void CCurveEditorExtDlg::OnEnter() {
    if (!updateData(true))
        return;
    if (m_selection.size() > 1 || m_Depth.IsNull() || m_Value.IsNull())
        return;
    const int at = m_lines.Enter(m_Depth.GetText(), m_Value.GetText());
    // Prepares the next depth for keying in a series: after 100 with an increment of 0.5 the field
    // shows 100.5 and the focus goes to the value. OnListClick is not called here, as it would put
    // back the depth just entered.
    CNumberText next(m_Depth.GetValue(0) + m_AutoInc.GetValue(0), 4);
    m_Depth = next;
    m_selection = {at};
    m_bDigitsChanged = true;
    RefreshList();
    updateData(false);
    setFocusTo(IdValue);
}

// Shared by delete and shift; m_bDeleteMode must be set just before the call. With no From and To,
// the Depth field stands in as a range of one depth, which is how a single selected line is
// handled.
void CCurveEditorExtDlg::ApplyRangeOperation() {
    if (!updateData(true))
        return;
    double from = m_FromDepth.GetValue(0), to = m_ToDepth.GetValue(0);
    if (m_FromDepth.IsNull() || m_ToDepth.IsNull()) {
        if (m_Depth.IsNull())
            return;
        from = to = m_Depth.GetValue(0);
    }
    if (m_bDeleteMode) {
        // The delete goes by the selected lines; the depths read above only decide whether to go
        // on.
        m_lines.Delete(m_selection);
        m_selection.clear();
    } else {
        if (m_NewFromDepth.IsNull())
            return;
        if (m_lines.Shift(from, to, m_NewFromDepth.GetValue(0)))
            m_selection.clear();
        for (CNumberText* n : {&m_FromDepth, &m_ToDepth, &m_NewFromDepth, &m_Depth, &m_Value})
            n->SetText(QString());
    }
    m_bDigitsChanged = true;
    RefreshList();
    updateData(false);
}

void CCurveEditorExtDlg::OnDelete() {
    m_bDeleteMode = true;
    ApplyRangeOperation();
}

void CCurveEditorExtDlg::OnShiftData() {
    m_bDeleteMode = false;
    ApplyRangeOperation();
}

bool CCurveEditorExtDlg::SaveDigits() {
    if (!updateData(true) || !m_pSamples)
        return false;
    const bool stored = kv::curves::SaveCurveDigits(m_pDatabase, m_strDialect, m_strUWI, m_strCurveId, m_lines,
                                                     *m_pSamples);
    // The pattern is stored whether or not the digits were, and its result does not affect the
    // return value.
    if (m_pLayerRow)
        kv::curves::StoreLinePattern(*m_pLayerRow, m_bIgnoreNull != 0);
    // A failed store keeps the flag: the edits are still unsaved.
    if (stored) {
        m_bDigitsChanged = false;
        m_bSaved = true;
    }
    return stored;
}

void CCurveEditorExtDlg::OnCurveScales() {
    kv::DialogArgs a;
    a.parent = this;
    a.db = m_pDatabase;
    a.uwi = m_strUWI;
    a.key = m_strCurveId;
    kv::OpenRegisteredDialog(kv::dialogs::kCurveScales, a);
    // The pointer form of any_cast gives null instead of throwing when the dialog left no bool
    // behind.
    if (const bool* changed = std::any_cast<bool>(&a.out); changed && *changed)
        m_bDigitsChanged = true;
}

void CCurveEditorExtDlg::onOK() {
    if (m_bDigitsChanged) {
        const int answer = kv::ui().messageBox(QStringLiteral("Digits have changed. Do you want to Save before Exiting?"),
                                               QStringLiteral("System Message"), kv::mb::YesNoCancel);
        // Cancel keeps the editor open with its edits; No falls through and closes without saving.
        if (answer == kv::IdCancel)
            return;
        if (answer == kv::IdYes)
            SaveDigits();
    }
    Dialog::onOK();
}

bool CCurveEditorExtDlg::onCommand(int id, kv::Notify code) {
    if (code == kv::Notify::Clicked) {
        switch (id) {
        case IdEnter: OnEnter(); return true;
        case IdDelete: OnDelete(); return true;
        case IdShift: OnShiftData(); return true;
        case IdSave: SaveDigits(); return true;
        case IdScales: OnCurveScales(); return true;
        case IdIgnoreNull:
            // Reads the new check state into m_bIgnoreNull. The tick counts as a change, so
            // leaving the editor asks about saving it.
            updateData(true);
            m_bDigitsChanged = true;
            return true;
        case IdSelectAll: OnSelectAll(); return true;
        default: break;
        }
    }
    if (id == IdList) {
        if (m_bFilling)
            return true;
        if (auto* list = qobject_cast<QTreeWidget*>(item(IdList))) {
            std::vector<int> sel;
            for (QTreeWidgetItem* it : list->selectedItems())
                sel.push_back(list->indexOfTopLevelItem(it));
            // selectedItems does not promise row order, and the range fields depend on the first
            // and last index.
            std::sort(sel.begin(), sel.end());
            m_selection = sel;
            OnListClick();
        }
        return true;
    }
    return Dialog::onCommand(id, code);
}
