/*
 * Runs a dialog that picks the curves of one group, numbers them and stores them with a common
 * scale, and a small second dialog around a slider. The first works on two parallel vectors,
 * m_curves and m_orders, whose index is also the list row; an order of 0 means not chosen.
 * onInitDialog fills them and LoadGroup lays the stored group over them, clicks renumber them, and
 * onOK checks the fields before SaveGroup writes everything in one transaction. The database,
 * well, group and scale type have to be set before the dialog runs.
 */
#include "layers/curve_derived/multi_array_dialogs.h"

#include "common/db_transaction.h"
#include "common/dyna_database.h"
#include "common/field_exchange.h"
#include "common/well_read_door.h"
#include "platform/interaction.h"

#include <QPainter>
#include <QSlider>
#include <QTreeWidget>

using kv::Ctl;
using kv::Notify;
namespace cs = kv::cs;

namespace {

// Labels carry -1 because no code looks them up. Cancel has an id of its own here instead of
// kv::IdCancel, so onCommand has to close the dialog for it.
kv::DialogTemplate channelTemplate() {
    using D = CMultiArrayChannelDlg;
    return {
        D::IDD,
        QStringLiteral("Multi Array Data Dialog"),
        320,
        200,
        {
            {-1, Ctl::Static, QStringLiteral("Group ID:"), 7, 9, 40, 8},
            {D::IdGroup, Ctl::Edit, QString(), 50, 7, 80, 12},
            {D::IdList, Ctl::ListCtrl, QString(), 7, 26, 180, 150},
            {-1, Ctl::Static, QStringLiteral("Left / Bottom"), 195, 28, 60, 8},
            {D::IdLeft, Ctl::Edit, QString(), 255, 26, 55, 12},
            {-1, Ctl::Static, QStringLiteral("Right / Top"), 195, 44, 60, 8},
            {D::IdRight, Ctl::Edit, QString(), 255, 42, 55, 12},
            {-1, Ctl::Static, QStringLiteral("Curve Units:"), 195, 60, 60, 8},
            {D::IdUnits, Ctl::ComboBox, QString(), 255, 58, 55, 80, cs::Sort},
            {D::IdUseCurveScale, Ctl::CheckBox, QStringLiteral("Use Curve Scale"), 195, 78, 100,
             10},
            {D::IdLogScale, Ctl::CheckBox, QStringLiteral("Log Scale"), 195, 94, 100, 10},
            {-1, Ctl::Static, QStringLiteral("Cycles:"), 195, 110, 40, 8},
            {D::IdCycles, Ctl::Edit, QString(), 255, 108, 55, 12},
            {kv::IdOk, Ctl::PushButton, QStringLiteral("OK"), 195, 140, 55, 14, cs::Default},
            {D::IdCancelButton, Ctl::PushButton, QStringLiteral("Cancel"), 255, 140, 55, 14},
            {D::IdDeleteGroup, Ctl::PushButton, QStringLiteral("Delete Group"), 195, 160, 115, 14},
        }};
}

// The chosen text itself is stored in UNITS, so respelling an entry does not change groups already
// saved. The combo box is created with cs::Sort, so this order need not be the one on screen.
const QStringList kUnits = {"ft",       "ft/hr",     "min/ft", "min/2ft", "m",    "min/m",
                            "min/0.2m", "min/0.25m", "%",      "ppm",     "units"};

} // namespace

CMultiArrayChannelDlg::CMultiArrayChannelDlg(QWidget* parent) : Dialog(channelTemplate(), parent) {
    // The scales start empty: the first curve marked may fill them.
    m_ntLeft.SetText(QString());
    m_ntRight.SetText(QString());
}

bool CMultiArrayChannelDlg::onInitDialog() {
    if (!m_pDatabase)
        return false;
    // LoadGroup derives the log check box from this text, so the dialog does not start without it.
    if (m_strScaleType.isEmpty()) {
        kv::ui().messageBox(QStringLiteral("Scale missing"), QString(), kv::mb::Ok);
        return false;
    }
    for (const QString& u : kUnits)
        addString(IdUnits, u);
    Dialog::onInitDialog();
    // Columns are added only while there are none, so initialising again does not double them.
    if (columnCount(IdList) == 0) {
        insertColumn(IdList, 0, QStringLiteral("Curve ID"), 150);
        insertColumn(IdList, 1, QStringLiteral("Order"), 150);
    }
    resetContent(IdList);
    m_curves.clear();
    m_orders.clear();
    m_nSelected = 0;
    try {
        // Each curve goes in at the top: the list reads in descending id order.
        for (const QStringList& r : kv::SelectWellTexts(m_pDatabase, m_strUWI,
                 QStringLiteral("SELECT ID FROM KV_DIGITAL_CURVE WHERE UWI = ? ORDER BY ID"),
                 {m_strUWI})) {
            // Both vectors grow at the same end in the same step, which keeps index i on the same
            // curve in each. Ids read as A, B, C end up as C, B, A.
            m_curves.insert(m_curves.begin(), r.value(0));
            m_orders.insert(m_orders.begin(), 0);
        }
    } catch (const kv::DbError& e) {
        // The query throws before any row is added, so after the message the dialog carries on
        // with an empty list.
        kv::ui().messageBox(e.text(), e.state(), kv::mb::Ok);
    }
    for (size_t i = 0; i < m_curves.size(); ++i)
        addString(IdList, m_curves[i]);
    // The tree is also the context object of the connection, so Qt drops the connection when the
    // tree is destroyed.
    if (auto* tree = qobject_cast<QTreeWidget*>(item(IdList)))
        QObject::connect(
            tree, &QTreeWidget::itemClicked, tree,
            [this, tree](QTreeWidgetItem* it, int) { OnClickList(tree->indexOfTopLevelItem(it)); });
    for (int i = 0; i < int(m_curves.size()); ++i)
        ShowRow(i, true);
    // Has to run after the rows exist, as it marks them, and before the next line, as it sets
    // m_bLogScale.
    LoadGroup();
    enableItem(IdCycles, m_bLogScale != 0);
    return true;
}

// Writes one row from m_orders: the number or a "not set" text, and the check box. The box is only
// written from the order and not read back, so m_orders remains the one source. The loaded flag
// just picks which of the two "not set" texts appears.
void CMultiArrayChannelDlg::ShowRow(int row, bool loaded) {
    const int order = m_orders[size_t(row)];
    setSubItemText(IdList, row, 1,
                   order > 0 ? QString::number(order)
                             : QString::fromLatin1(loaded ? kNotSetLoaded : kNotSet));
    if (auto* tree = qobject_cast<QTreeWidget*>(item(IdList)))
        if (QTreeWidgetItem* it = tree->topLevelItem(row))
            it->setCheckState(0, order > 0 ? Qt::Checked : Qt::Unchecked);
}

// Serves both directions: updateData(true) brings the controls into the members, updateData(false)
// puts the members on screen. m_strScaleType is not exchanged here; it follows the log check box
// in onCommand.
void CMultiArrayChannelDlg::doDataExchange(kv::DataExchange& dx) {
    DDX_NumberText(&dx, IdLeft, m_ntLeft);
    DDX_NumberText(&dx, IdRight, m_ntRight);
    // The text in this box becomes the key that SaveGroup and OnDeleteGroup use after their
    // callers' updateData(true).
    dx.text(IdGroup, m_strGroupId);
    dx.comboText(IdUnits, m_strUnits);
    dx.check(IdUseCurveScale, m_bUseCurveScale);
    dx.check(IdLogScale, m_bLogScale);
    DDX_NumberText(&dx, IdCycles, m_ntCycles);
}

void CMultiArrayChannelDlg::LoadGroup() {
    try {
        const auto group = m_pDatabase->selectTexts(
            QStringLiteral("SELECT LEFT_SCALE, RIGHT_SCALE, UNITS FROM KV_MULTICURVE_ARRAY_GROUP "
                           "WHERE UWI = ? AND GROUP_ID = ?"),
            {m_strUWI, m_strGroupId});
        // A group without a stored row is a new one: the curves stay unmarked and the log box is
        // off.
        if (group.empty()) {
            m_bLogScale = 0;
            updateData(false);
            return;
        }
        m_ntLeft.SetText(group.front().value(0));
        m_ntRight.SetText(group.front().value(1));
        m_strUnits = group.front().value(2);
        // Every text other than exactly "Linear" ticks the box, and the comparison is
        // case-sensitive.
        m_bLogScale = m_strScaleType != QLatin1String("Linear") ? 1 : 0;
        const auto rows = kv::SelectWellTexts(m_pDatabase, m_strUWI,
            QStringLiteral(
                "SELECT CURVE_ID, SEQ FROM KV_MULTICURVE_ARRAY WHERE UWI = ? AND GROUP_ID = ?"),
            {m_strUWI, m_strGroupId});
        // Matches stored members to rows by curve id. A member whose curve is not in the list gets
        // no row and is not counted.
        for (const QStringList& r : rows)
            for (size_t i = 0; i < m_curves.size(); ++i)
                if (m_curves[i] == r.value(0)) {
                    double seq = 0;
                    ParseDoubleText(r.value(1), seq);
                    // The fraction is cut off and the result is at least 1, because 0 would read
                    // as not chosen: a stored 2.7 becomes 2, and a stored 0 becomes 1.
                    m_orders[i] = std::max(1, int(seq));
                    ++m_nSelected;
                    ShowRow(int(i), true);
                }
    } catch (const kv::DbError& e) {
        kv::ui().messageBox(e.text(), e.state(), kv::mb::Ok);
    }
    updateData(false);
}

// Closes the gap left by a removed curve. With orders 1, 2, 3, 4 and 2 taken out, 3 becomes 2 and
// 4 becomes 3, while 1 stays.
void CMultiArrayChannelDlg::RenumberAfter(int order) {
    for (size_t i = 0; i < m_orders.size(); ++i)
        if (m_orders[i] > order) {
            --m_orders[i];
            ShowRow(int(i), false);
        }
}

void CMultiArrayChannelDlg::OnClickList(int row) {
    // Reads the controls first, so that text typed since the last exchange is not overwritten by
    // updateData(false) further down.
    updateData(true);
    // indexOfTopLevelItem returns -1 for an item that is not at the top level.
    if (row < 0 || row >= int(m_curves.size()))
        return;
    int& order = m_orders[size_t(row)];
    if (order <= 0) {
        // A newly marked curve goes to the end: with two chosen, the third gets 3.
        order = ++m_nSelected;
        ShowRow(row, false);
    } else {
        // order is a reference into m_orders and is about to become 0, so the old number is copied
        // first. Passing 0 to RenumberAfter would lower every chosen curve.
        const int removed = order;
        order = 0;
        --m_nSelected;
        ShowRow(row, false);
        RenumberAfter(removed);
    }
    // While either end is empty, both are taken from the clicked curve's scale row with the
    // smallest TOP_DEPTH. Once both are filled, later clicks leave them alone. A curve without a
    // scale row, or a failed read, changes nothing.
    if (m_bUseCurveScale &&
        (m_ntLeft.GetText().trimmed().isEmpty() || m_ntRight.GetText().trimmed().isEmpty())) {
        try {
            const auto scale = m_pDatabase->selectTexts(
                QStringLiteral("SELECT LEFT_SCALE, RIGHT_SCALE FROM KV_DIGITAL_CURVE_SCALE WHERE "
                               "UWI = ? AND CURVE_ID = ? "
                               "ORDER BY TOP_DEPTH"),
                {m_strUWI, m_curves[size_t(row)]});
            if (!scale.empty()) {
                m_ntLeft.SetText(scale.front().value(0));
                m_ntRight.SetText(scale.front().value(1));
                updateData(false);
            }
        } catch (const kv::DbError&) {
        }
    }
}

bool CMultiArrayChannelDlg::SaveGroup() {
    // An empty field is passed on as an empty QVariant, which keeps it distinct from a real 0.
    const QVariant left = m_ntLeft.IsNull() ? QVariant() : QVariant(m_ntLeft.GetValue(0));
    const QVariant right = m_ntRight.IsNull() ? QVariant() : QVariant(m_ntRight.GetValue(0));
    // The delete, the group row and the inserts belong together: run separately, a failure halfway
    // could leave the group without its curves.
    const auto error = kv::RunInTransaction(*m_pDatabase, [&] {
        // Old members go first, so curves unmarked in the list disappear and the ones still marked
        // can be inserted again without duplicates.
        m_pDatabase->execute(
            QStringLiteral("DELETE FROM KV_MULTICURVE_ARRAY WHERE UWI = ? AND GROUP_ID = ?"),
            {m_strUWI, m_strGroupId});
        // This return leaves the lambda, not SaveGroup. The members deleted above are gone, and
        // SaveGroup still reports success.
        if (m_nSelected <= 0)
            return; // the group row stays as it was
        const bool exists =
            !m_pDatabase
                 ->selectTexts(QStringLiteral("SELECT GROUP_ID FROM KV_MULTICURVE_ARRAY_GROUP "
                                              "WHERE UWI = ? AND GROUP_ID = ?"),
                               {m_strUWI, m_strGroupId})
                 .empty();
        // An existing row is updated rather than replaced, which keeps its FROM_RGB; the insert
        // gives a new row a starting value. The markers are positional and the two statements
        // differ: scales come first in the update, the keys and units first in the insert.
        if (exists)
            m_pDatabase->execute(
                QStringLiteral(
                    "UPDATE KV_MULTICURVE_ARRAY_GROUP SET LEFT_SCALE = ?, RIGHT_SCALE = ?, "
                    "UNITS = ? WHERE UWI = ? AND GROUP_ID = ?"),
                {left, right, m_strUnits, m_strUWI, m_strGroupId});
        else
            m_pDatabase->execute(
                QStringLiteral(
                    "INSERT INTO KV_MULTICURVE_ARRAY_GROUP (UWI, GROUP_ID, UNITS, FROM_RGB, "
                    "LEFT_SCALE, RIGHT_SCALE) VALUES (?, ?, ?, 16777215, ?, ?)"),
                {m_strUWI, m_strGroupId, m_strUnits, left, right});
        // Only rows with an order above 0 are written, each with its number as SEQ, which
        // LoadGroup reads back.
        for (size_t i = 0; i < m_curves.size(); ++i)
            if (m_orders[i] > 0)
                m_pDatabase->execute(
                    QStringLiteral("INSERT INTO KV_MULTICURVE_ARRAY (UWI, GROUP_ID, CURVE_ID, SEQ) "
                                   "VALUES (?, ?, ?, ?)"),
                    {m_strUWI, m_strGroupId, m_curves[i], double(m_orders[i])});
    });
    if (error) {
        kv::ui().messageBox(error->text(), error->state(), kv::mb::Ok);
        return false;
    }
    return true;
}

// The checks run in turn, and the first that fails shows its message and returns with the dialog
// still open.
void CMultiArrayChannelDlg::onOK() {
    if (!updateData(true))
        return;
    // Two zeros would also fail the equality test below; testing them first gives that case its
    // own message. Ends of 0 and 0 stop here, 5 and 5 stop at the next check.
    if (m_ntLeft.GetValue(0) == 0 && m_ntRight.GetValue(0) == 0) {
        kv::ui().messageBox(QStringLiteral("Scales are both zero (0)"),
                            QStringLiteral("System Error"), kv::mb::Ok | kv::mb::IconError);
        return;
    }
    // Equal ends leave nothing to map the values on.
    if (m_ntLeft.GetValue(0) == m_ntRight.GetValue(0)) {
        kv::ui().messageBox(QStringLiteral("The left and right scale values cannot be equal."),
                            QStringLiteral("System Error"), kv::mb::Ok | kv::mb::IconError);
        return;
    }
    if (m_strUnits.isEmpty()) {
        kv::ui().messageBox(QStringLiteral("Units are Empty"), QStringLiteral("System Error"),
                            kv::mb::Ok | kv::mb::IconError);
        return;
    }
    // Closes only after a successful save. Otherwise SaveGroup has already shown the error, and
    // the entries are still there for another try.
    if (SaveGroup())
        endDialog(kv::IdOk);
}

void CMultiArrayChannelDlg::OnDeleteGroup() {
    const int answer = kv::ui().messageBox(
        QStringLiteral("You are about to delete this group from the database.\n\n") +
            QStringLiteral("If you click Yes, you won't be able to undo this Delete operation.\n") +
            QStringLiteral("Are you sure you want to delete this Group?"),
        QStringLiteral("Database Message"), kv::mb::YesNoCancel | kv::mb::IconError);
    // No and Cancel both leave the dialog open with nothing changed.
    if (answer != kv::IdYes)
        return;
    updateData(true);
    // Members are deleted before the group row they refer to, and one transaction covers both, so
    // that a failure does not leave half a group.
    const auto error = kv::RunInTransaction(*m_pDatabase, [&] {
        m_pDatabase->execute(
            QStringLiteral("DELETE FROM KV_MULTICURVE_ARRAY WHERE UWI = ? AND GROUP_ID = ?"),
            {m_strUWI, m_strGroupId});
        m_pDatabase->execute(
            QStringLiteral("DELETE FROM KV_MULTICURVE_ARRAY_GROUP WHERE UWI = ? AND GROUP_ID = ?"),
            {m_strUWI, m_strGroupId});
    });
    if (error)
        kv::ui().messageBox(error->text(), error->state(), kv::mb::Ok);
    else
        m_bGroupDeleted = true;
    // The result is IdCancel whether or not the delete worked. A caller tells the cases apart by
    // m_bGroupDeleted, which is set only on success.
    endDialog(kv::IdCancel);
}

// Returns true for the clicks handled here; everything else, including the OK button, goes on to
// the base class.
bool CMultiArrayChannelDlg::onCommand(int id, Notify code) {
    if (code == Notify::Clicked) {
        switch (id) {
        case IdLogScale:
            updateData(true);
            enableItem(IdCycles, m_bLogScale != 0);
            // The scale type changes with the click itself, not on OK, so the member keeps the new
            // text even if the dialog is then cancelled.
            m_strScaleType = m_bLogScale ? QStringLiteral("Logarithmic") : QStringLiteral("Linear");
            return true;
        case IdUseCurveScale:
            updateData(true);
            return true;
        case IdDeleteGroup:
            OnDeleteGroup();
            return true;
        case IdCancelButton:
            endDialog(kv::IdCancel);
            return true;
        default:
            break;
        }
    }
    return Dialog::onCommand(id, code);
}

// ---- Multi Channel Scale ---------------------------------------------------------------

namespace {
// The slider is declared as Ctl::Custom, and createControl below supplies the real widget. The
// static is hidden and serves paintEvent as a measure of size.
kv::DialogTemplate scaleTemplate() {
    using D = CMultiArrayScaleDlg;
    return {D::IDD,
            QStringLiteral("Multi Channel Scale"),
            200,
            80,
            {
                {D::IdStatic, Ctl::Static, QString(), 7, 7, 60, 20, cs::Hidden},
                {D::IdSlider, Ctl::Custom, QStringLiteral("Slider1"), 7, 30, 186, 16},
                {kv::IdOk, Ctl::PushButton, QStringLiteral("OK"), 40, 58, 50, 14, cs::Default},
                {kv::IdCancel, Ctl::PushButton, QStringLiteral("Cancel"), 110, 58, 50, 14},
            }};
}
} // namespace

CMultiArrayScaleDlg::CMultiArrayScaleDlg(QWidget* parent) : Dialog(scaleTemplate(), parent) {}

bool CMultiArrayScaleDlg::onInitDialog() {
    Dialog::onInitDialog();
    // The cast gives null if the control is missing or is no QSlider, and the setup is then
    // skipped. With a range of 0 to 100 and a tick every 10, the handle starts on the middle tick
    // at 50.
    if (auto* slider = qobject_cast<QSlider*>(item(IdSlider))) {
        slider->setRange(0, 100);
        slider->setValue(50);
        slider->setTickInterval(10);
        slider->setTickPosition(QSlider::TicksBelow);
    }
    return true;
}

void CMultiArrayScaleDlg::paintEvent(QPaintEvent* event) {
    // The base paints first, so the rectangle lands on top of its background.
    Dialog::paintEvent(event);
    const QWidget* box = item(IdStatic);
    if (!box)
        return;
    QPainter painter(this);
    // Only the size comes from the hidden static; the corner is fixed at (30, 30) in the dialog's
    // own pixels, wherever the static itself is placed.
    painter.fillRect(QRect(QPoint(30, 30), box->size()), QColor(255, 0, 0));
}

// Steps in for the one id that needs a QSlider and leaves the other entries to the base. The
// dialog is the slider's parent, so Qt deletes it along with the dialog.
QWidget* CMultiArrayScaleDlg::createControl(const kv::ControlEntry& entry) {
    if (entry.id == IdSlider)
        return new QSlider(Qt::Horizontal, this);
    return Dialog::createControl(entry);
}
