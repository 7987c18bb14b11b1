/*
 * Puts a dialog around a record box that the caller owns and sets in m_pBox before the dialog
 * opens. On opening, the box is attached to an edit field and a list, then requeried. After that
 * the dialog mostly forwards: the query button to Refill, the scroll bar to MovePage, the select
 * button to SelectCurrentRecord. The box is detached when the dialog is destroyed, so it must
 * outlive the dialog.
 */
#include "forms/lookup_table.h"

#include "common/window_helpers.h"
#include "forms/record_combo_box.h"
#include "platform/db_error.h"

#include <QLineEdit>
#include <QListWidget>
#include <QScrollBar>
#include <QVBoxLayout>

namespace {

// The list and the scroll bar are Custom entries, so their widgets come from createControl.
kv::DialogTemplate lookupTemplate(int id) {
    using kv::Ctl;
    return {id,
            QStringLiteral("Lookup Table"),
            377,
            242,
            {
                {CLookupTable::IdLabel, Ctl::Static, QString(), 8, 8, 152, 8},
                {CLookupTable::IdList, Ctl::Custom, QString(), 4, 20, 301, 210},
                {CLookupTable::IdScroll, Ctl::Custom, QString(), 305, 32, 10, 64},
                {CLookupTable::IdQuery, Ctl::PushButton, QStringLiteral("Query"), 317, 20, 50, 14},
                {kv::IdOk, Ctl::PushButton, QStringLiteral("Select"), 317, 36, 50, 14, kv::cs::Default},
                {CLookupTable::IdClearField, Ctl::PushButton, QStringLiteral("Clear Field"), 317, 56, 50, 14},
                {kv::IdCancel, Ctl::PushButton, QStringLiteral("Cancel"), 317, 72, 50, 14},
            }};
}

// The simple combo box: an edit field above an always-open list.
class SimpleCombo : public QWidget {
public:
    explicit SimpleCombo(QWidget* parent) : QWidget(parent) {
        auto* layout = new QVBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(1);
        edit = new QLineEdit(this);
        list = new QListWidget(this);
        list->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
        layout->addWidget(edit);
        // Stretch 1 gives the list the height that the edit field leaves over.
        layout->addWidget(list, 1);
    }
    QLineEdit* edit;
    QListWidget* list;
};

} // namespace

CLookupTable::CLookupTable(QWidget* parent) : Dialog(lookupTemplate(IDD), parent) {}

CLookupTable::CLookupTable(int templateId, QWidget* parent)
    : Dialog(lookupTemplate(templateId), parent) {}

CLookupTable::~CLookupTable() {
    // m_pBox stays set after onDestroy, so Detach can run a second time here.
    if (m_pBox)
        m_pBox->Detach();
}

QWidget* CLookupTable::createControl(const kv::ControlEntry& entry) {
    if (entry.id == IdList)
        return new SimpleCombo(this);
    if (entry.id == IdScroll) {
        auto* bar = new QScrollBar(Qt::Vertical, this);
        bar->setRange(0, 10);
        bar->setValue(5);
        // Qt emits actionTriggered after moving the slider position but before the value follows,
        // so setting the position back to 5 in the handler cancels the step and leaves room to
        // page both ways.
        QObject::connect(bar, &QScrollBar::actionTriggered, bar, [this, bar](int action) {
            switch (action) {
            case QAbstractSlider::SliderSingleStepSub: OnVScroll(SbLineUp, 0); break;
            case QAbstractSlider::SliderSingleStepAdd: OnVScroll(SbLineDown, 0); break;
            case QAbstractSlider::SliderPageStepSub: OnVScroll(SbPageUp, 0); break;
            case QAbstractSlider::SliderPageStepAdd: OnVScroll(SbPageDown, 0); break;
            default: break;
            }
            // The thumb stays in the middle: the bar is a pager.
            bar->setSliderPosition(5);
        });
        QObject::connect(bar, &QScrollBar::sliderReleased, bar, [this, bar] {
            OnVScroll(SbThumbPosition, bar->sliderPosition());
            bar->setSliderPosition(5);
        });
        return bar;
    }
    return nullptr;
}

void CLookupTable::attachBox() {
    if (!m_pBox)
        return;
    if (auto* combo = dynamic_cast<SimpleCombo*>(item(IdList))) {
        m_pBox->Attach(combo->edit, combo->list);
        // A double click takes the same path as Select, including its refusal when no record can
        // be selected.
        QObject::connect(combo->list, &QListWidget::itemDoubleClicked, combo,
                         [this](QListWidgetItem*) { onOK(); });
    }
}

bool CLookupTable::onInitDialog() {
    Dialog::onInitDialog();
    attachBox();
    if (m_pBox)
        m_pBox->SetWindowText(QString());
    CenterOnDesktop(this);
    if (!m_strCaption.isEmpty())
        setWindowTitle(m_strCaption);
    if (auto* bar = dynamic_cast<QScrollBar*>(item(IdScroll))) {
        bar->setRange(0, 10);
        bar->setValue(5);
    }
    // The box's page holds as many rows as its list shows: the list gets its
    // height from the control's layout, which has not run before the first show.
    if (auto* combo = dynamic_cast<SimpleCombo*>(item(IdList)); combo && combo->layout())
        combo->layout()->activate();
    if (m_pBox) {
        // A failed query must not keep the dialog from opening, and the label is set either way.
        try {
            m_pBox->Requery();
        } catch (const kv::DbError&) {
            // Shown by the box; the list stays empty.
        }
        setItemText(IdLabel, m_pBox->m_strLabel);
    }
    return true;
}

void CLookupTable::onOK() {
    // When the box cannot select a record, the dialog stays open. The text is read before
    // endDialog because onDestroy detaches the box.
    if (m_pBox && m_pBox->SelectCurrentRecord()) {
        m_strText = m_pBox->GetWindowText();
        endDialog(kv::IdOk);
    }
}

void CLookupTable::onDestroy() {
    if (m_pBox)
        m_pBox->Detach();
    Dialog::onDestroy();
}

void CLookupTable::OnQuery() {
    if (!m_pBox)
        return;
    try {
        m_pBox->Refill();
    } catch (const kv::DbError&) {
        // Shown by the box.
    }
}

void CLookupTable::OnVScroll(int code, int pos) {
    if (!m_pBox)
        return;
    // A thumb position counts only at the ends of the 0 to 10 range: 0 becomes SbTop, 10 becomes
    // SbBottom, and 4, for example, returns without paging.
    if (code == SbThumbPosition) {
        if (pos <= 0)
            code = SbTop;
        else if (pos >= 10)
            code = SbBottom;
        else
            return;
    }
    m_pBox->MovePage(code);
}

void CLookupTable::SelectItem(int index) {
    if (m_pBox)
        m_pBox->SetCurSel(index);
}

bool CLookupTable::onCommand(int id, kv::Notify code) {
    if (code == kv::Notify::Clicked) {
        if (id == IdQuery) {
            OnQuery();
            return true;
        }
        if (id == IdClearField) {
            // The button's own id is the dialog result, which lets the caller tell clearing from
            // selecting and cancelling; m_strText is not set on this path.
            endDialog(IdClearField);
            return true;
        }
    }
    return Dialog::onCommand(id, code);
}
