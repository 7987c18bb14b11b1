/*
 * Fills combo boxes from the choice dictionary and exchanges their short forms with strings or
 * recordset columns. FillFromChoiceBuffer adds one category's rows as item texts, and ShortFormOf
 * cuts such a text back to what is stored. Loading selects the matching entry and then records, as
 * properties on the box, the text shown and the value behind it; saving compares against that
 * record to decide between the loaded value and the short form of the text.
 */
#include "forms/choice_combo.h"

#include "common/dyna_recordset.h"
#include "common/field_exchange.h"
#include "platform/dialog.h"
#include "platform/profile.h"

#include <QAbstractItemView>
#include <QKeyEvent>
#include <QLineEdit>

namespace {

QString trimTrailing(const QString& s) {
    qsizetype n = s.size();
    while (n > 0 && s.at(n - 1).isSpace())
        --n;
    return s.left(n);
}

// What a box showed as its value was loaded, and the value: a save of the box
// still showing that keeps the value as stored (its case, its line ends and
// trailing blanks), for the entry chosen for it stands for it.
constexpr const char* kLoadedShown = "kvChoiceLoadedShown";
constexpr const char* kLoadedValue = "kvChoiceLoadedValue";

// Call this after the selection has been made, since it reads back what the box shows at that
// moment.
void rememberLoaded(kv::Dialog& dlg, QComboBox* box, int id, const QString& value) {
    box->setProperty(kLoadedShown, dlg.itemText(id));
    box->setProperty(kLoadedValue, value);
}

// The value to store: the loaded one while the box shows it as loaded, or
// shows the entry standing for it (the list filled again since).
QString savedValue(kv::Dialog& dlg, const QComboBox* box, int id) {
    const QString shown = dlg.itemText(id);
    const QVariant loaded = box->property(kLoadedShown);
    if (loaded.isValid()) {
        const QString value = box->property(kLoadedValue).toString();
        if (shown == loaded.toString())
            return value;
        // Covers a list refilled after the load, where the entry's long form may now read
        // differently. With "SS" loaded and "ss  [sandstone]" on show, the two short forms compare
        // equal without case, so "SS" is returned and not "ss". Text that is not the current
        // entry's falls through to its own short form.
        const bool anEntry =
            box->currentIndex() >= 0 && box->itemText(box->currentIndex()) == shown;
        if (anEntry && !value.isEmpty() &&
            ShortFormOf(shown).compare(ShortFormOf(value), Qt::CaseInsensitive) == 0)
            return value;
    }
    return ShortFormOf(shown);
}

} // namespace

bool WellSpecificSymbols() {
    return kv::profile().readString(QStringLiteral("General"), QStringLiteral("Well Specific"),
                                    QStringLiteral("y")) != QLatin1String("n");
}

QString ShortFormOf(const QString& text) {
    const qsizetype bracket = text.indexOf(u'[');
    return trimTrailing(bracket < 0 ? text : text.left(bracket));
}

QString ChoiceItemText(const QString& shortForm, const QString& longForm) {
    if (longForm.isEmpty())
        return shortForm;
    return shortForm + QStringLiteral("  [") + longForm + u']';
}

bool ChoiceCategoryMatches(const QString& rowCategory, const QString& boxCategory, bool exact) {
    return exact ? rowCategory == boxCategory : rowCategory.startsWith(boxCategory);
}

void SelectChoiceByShortForm(QComboBox* box, const QString& text) {
    if (!box)
        return;
    const QString wanted = ShortFormOf(text).toLower();
    for (int i = 0; i < box->count(); ++i) {
        if (ShortFormOf(box->itemText(i)).toLower() == wanted) {
            box->setCurrentIndex(i);
            return;
        }
    }
    // The order matters: clearing the index also empties the edit line, so the unmatched text has
    // to go in afterwards.
    box->setCurrentIndex(-1);
    if (box->isEditable())
        box->setEditText(text);
}

QString GetChoiceText(const QComboBox* box) {
    if (!box)
        return {};
    if (box->isEditable() && !box->currentText().isEmpty())
        return box->currentText();
    if (box->currentIndex() >= 0)
        return box->itemText(box->currentIndex());
    return {};
}

CExtChoiceCbx::CExtChoiceCbx(QWidget* parent, bool dropList, bool sorted)
    : QComboBox(parent), m_bSorted(sorted) {
    setEditable(!dropList);
    setInsertPolicy(QComboBox::NoInsert);
}

CExtChoiceCbx::CExtChoiceCbx(const kv::ControlEntry& entry, QWidget* parent)
    : CExtChoiceCbx(parent, entry.style & kv::cs::DropList, entry.style & kv::cs::Sort) {}

int CExtChoiceCbx::AddString(const QString& text) {
    int at = count();
    if (m_bSorted) {
        at = 0;
        // Passing entries that compare equal puts a duplicate after the ones already there: adding
        // "b" to "a", "B", "c" gives position 2.
        while (at < count() && QString::compare(itemText(at), text, Qt::CaseInsensitive) <= 0)
            ++at;
    }
    const QString edit = isEditable() ? currentText() : QString();
    const int sel = currentIndex();
    insertItem(at, text);
    // Qt selects the first item inserted into an empty box and shows its text, so the empty
    // selection and any typed text are put back.
    if (sel < 0) { // adding never selects
        setCurrentIndex(-1);
        if (isEditable())
            setEditText(edit);
    }
    return at;
}

bool CExtChoiceCbx::FillFromChoiceBuffer() {
    if (!m_pChoiceBuffer)
        return false;
    const QString remembered = GetChoiceText();
    clear();
    // A prefix search starts at the first category not less than the prefix. The rows are sorted
    // by category, so the matches lie together and the loop can stop at the first mismatch: for
    // "li" it may begin at "lith" and end at "oil".
    int index = m_pChoiceBuffer->findCategory(m_strCategory, !m_bExactCategory);
    if (index >= 0) {
        for (; index < m_pChoiceBuffer->choiceCount(); ++index) {
            const std::optional<ChoiceRow> row = m_pChoiceBuffer->choiceAt(index);
            if (!row || !ChoiceCategoryMatches(row->category, m_strCategory, m_bExactCategory))
                break;
            AddString(ChoiceItemText(row->shortForm, row->longForm));
        }
    }
    SelectChoiceByShortForm(remembered);
    return true;
}

void CExtChoiceCbx::keyPressEvent(QKeyEvent* event) {
    // Typing opens the list first, as the list boxes of the forms do.
    if (!event->text().isEmpty() && event->text().at(0).isPrint() && !view()->isVisible())
        showPopup();
    QComboBox::keyPressEvent(event);
}

void DDX_ChoiceCombo(kv::DataExchange* pDX, int id, QString& value) {
    if (!pDX->dialog().item(id))
        return;
    pDX->bind(id, &value);
    auto* box = qobject_cast<QComboBox*>(pDX->prepareControl(id));
    if (!box)
        return;
    if (pDX->saving()) {
        value = savedValue(pDX->dialog(), box, id);
        return;
    }
    if (value.isEmpty()) {
        box->setCurrentIndex(-1);
        if (box->isEditable())
            box->setEditText(QString());
    } else {
        SelectChoiceByShortForm(box, value);
    }
    rememberLoaded(pDX->dialog(), box, id, value);
}

void DDX_ChoiceComboEx(kv::DataExchange* pDX, int id, QString& value, CDynaRecordset* recordset,
                       int maxLength) {
    if (!pDX->dialog().item(id))
        return;
    pDX->bind(id, &value);
    auto* box = qobject_cast<QComboBox*>(pDX->prepareControl(id));
    if (!box)
        return;
    if (pDX->saving()) {
        const QString shortForm = savedValue(pDX->dialog(), box, id);
        // Checked while value still holds the stored text, because the check takes both the new
        // short form and the old value.
        DDV_FieldCapacity(pDX, shortForm, value, recordset, &value, maxLength);
        value = shortForm;
        if (recordset)
            recordset->SetFieldNull(&value, shortForm.isEmpty());
        return;
    }
    const bool null =
        recordset ? !recordset->IsOpen() || recordset->IsFieldNull(&value) : value.isEmpty();
    if (!null) {
        SelectChoiceByShortForm(box, value);
    } else {
        box->setCurrentIndex(-1);
        if (box->isEditable())
            box->setEditText(QString());
    }
    // A null column is remembered as empty text, so saving an untouched box sets the column null
    // again whatever value itself holds.
    rememberLoaded(pDX->dialog(), box, id, null ? QString() : value);
}
