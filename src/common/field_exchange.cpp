#include "common/field_exchange.h"

#include <QComboBox>

#include <QLabel>
#include <QLineEdit>

#include "common/date_format.h"
#include "common/dyna_recordset.h"
#include "common/message_box.h"
#include "common/number_text.h"
#include "common/text_validation.h"
#include "platform/db_error.h"
#include "platform/dialog.h"
#include "platform/pixels.h"
#include "platform/sql_text.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace {

QString ownMessage(unsigned id) {
    switch (id) {
    case IDS_MANDATORY_FIELD:
        return QStringLiteral("Mandatory field cannot be empty.");
    case IDS_A_GREATER_B:
        return QStringLiteral("A must be greater than B.");
    case IDS_EMPTY_FIELD_EXPECTED:
        return QStringLiteral("An empty field is expected.");
    case IDS_A_GREATER_EQUAL_B:
        return QStringLiteral("A must be greater than or equal to B.");
    case 2014:
        return QStringLiteral("Invalid date. Enter the date and time as MMM DD, YYYY HH:MM.");
    case 2015:
        return QStringLiteral("Invalid date. Enter the date and time as MM/DD/YYYY HH:MM.");
    case 2016:
        return QStringLiteral("Invalid date. Enter the date and time as YYYY/MM/DD HH:MM.");
    case 2017:
        return QStringLiteral("Invalid date. Enter the date and time as MM-DD-YYYY HH:MM.");
    case 2018:
        return QStringLiteral("Invalid date. Enter the date and time as YYYY-MM-DD HH:MM.");
    case 2020:
        return QStringLiteral("Invalid date. Enter the date as MMM DD, YYYY.");
    case 2021:
        return QStringLiteral("Invalid date. Enter the date as MM/DD/YYYY.");
    case 2022:
        return QStringLiteral("Invalid date. Enter the date as YYYY/MM/DD.");
    case 2023:
        return QStringLiteral("Invalid date. Enter the date as MM-DD-YYYY.");
    case 2024:
        return QStringLiteral("Invalid date. Enter the date as YYYY-MM-DD.");
    case IDS_PARSE_REAL:
        return QStringLiteral("Enter a number.");
    case IDS_PARSE_REAL_RANGE:
        return QStringLiteral("Enter a number between %1 and %2.");
    case IDS_PARSE_STRING_SIZE:
        return QStringLiteral("Enter no more than %1 characters.");
    default:
        return {};
    }
}

// Shows a string-table message (OK only, no icon) and fails the exchange.
[[noreturn]] void failWith(CDataExchange* pDX, unsigned id) {
    pDX->message(FieldExchangeMessage(id), kv::mb::Ok);
    pDX->fail();
}

bool checking(CDataExchange* pDX, bool check) {
    return check && pDX->saving();
}

// A bound column is null when its recordset is closed or reports it null;
// without a recordset, when the member is empty.
bool columnNull(CDynaRecordset* rs, const void* member, bool memberEmpty) {
    if (!rs)
        return memberEmpty;
    return !rs->IsOpen() || rs->IsFieldNull(member);
}

void setColumnNull(CDynaRecordset* rs, const void* member) {
    if (rs)
        rs->SetFieldNull(member);
}

bool isNaEntry(const QString& text) {
    const QString upper = text.toUpper();
    return upper.isEmpty() || upper == QLatin1String("N/A") || upper == QLatin1String("NONE");
}

// The number check of an edit: a decimal number, blanks around it allowed.
bool isNumberText(const QString& text) {
    return kv::parseNumber(text).has_value();
}

bool hasLetter(const QString& text) {
    for (QChar c : text)
        if (c.isLetter())
            return true;
    return false;
}

// A number field takes no more typing than its save accepts (a shorter limit
// the form set stays); text the program puts in is kept whole.
void limitTyping(kv::Dialog& dlg, int id, int maxLength) {
    QWidget* w = dlg.item(id);
    if (auto* combo = qobject_cast<QComboBox*>(w))
        w = combo->lineEdit();
    if (!w || maxLength <= 0)
        return;
    const int set = w->property("kvLimit").toInt();
    if (set <= 0 || set > maxLength)
        dlg.limitText(id, maxLength);
}

// A field bound to a text column takes as many characters as the column
// holds, whatever limit the form or its template gives it: the width is kept
// with the field, so that no later limit of the form narrows it.
void limitToColumn(kv::Dialog& dlg, int id, CDynaRecordset* rs, const void* member, int fallback) {
    const int width = FieldCapacity(rs, member, fallback);
    QWidget* w = dlg.item(id);
    if (auto* combo = qobject_cast<QComboBox*>(w))
        w = combo->lineEdit();
    if (!w || width <= 0)
        return;
    w->setProperty("kvColumnWidth", width);
    dlg.limitText(id, width);
}

void checkLength(CDataExchange* pDX, const QString& text, int maxLength) {
    if (text.size() > maxLength) {
        pDX->message(FieldExchangeMessage(IDS_PARSE_STRING_SIZE).arg(maxLength),
                     kv::mb::Ok | kv::mb::IconWarning);
        pDX->fail();
    }
}

// The role marking the entry a drop list got for a stored value none of its
// own entries holds.
constexpr int kStoredEntryRole = Qt::UserRole + 0x5e7;

// Shows a stored value in a combo box: its entry when one equals it (in any
// case), else in the edit field of a box one types into. A drop list, which
// has no edit field, gets an entry of the value itself, so that it shows what
// is stored and an unchanged save keeps it; the entry added for the record
// shown before goes first. Returns the index selected (-1: none).
int showStoredValue(kv::Dialog& dlg, int id, const QString& value) {
    auto* box = qobject_cast<QComboBox*>(dlg.item(id));
    if (box && !box->isEditable())
        for (int i = box->count() - 1; i >= 0; --i)
            if (box->itemData(i, kStoredEntryRole).toBool())
                box->removeItem(i);
    const int index = value.isEmpty() ? -1 : dlg.findStringExact(id, -1, value);
    if (index >= 0 || !box || box->isEditable() || value.isEmpty()) {
        dlg.setCurSel(id, index);
        if (index < 0 || dlg.itemText(id) != value)
            dlg.setItemText(id, value);
        return index;
    }
    box->addItem(value, {});
    box->setItemData(box->count() - 1, true, kStoredEntryRole);
    // Where it stands now (a sorted list may have placed it elsewhere).
    const int added = box->findData(true, kStoredEntryRole);
    dlg.setCurSel(id, added);
    return added;
}

// Removes the entry a list got for the code of the record shown before
// (showStoredCode); a load does so before it looks for its entry.
void dropStoredEntry(kv::Dialog& dlg, int id) {
    if (auto* box = qobject_cast<QComboBox*>(dlg.item(id)))
        for (int i = box->count() - 1; i >= 0; --i)
            if (box->itemData(i, kStoredEntryRole).toBool())
                box->removeItem(i);
}

// A list whose entries carry codes behind their texts (colours, layer kinds)
// shows a stored code by the entry carrying it (`found`, an index without the
// entry of the record before); a code none of them carries gets an entry of
// its own, naming the code, so that the list shows what is stored and an
// untouched save keeps it (the entry's data, -1, changes nothing).
int showStoredCode(kv::Dialog& dlg, int id, int found, const QString& code) {
    auto* box = qobject_cast<QComboBox*>(dlg.item(id));
    if (found >= 0 || !box || code.isEmpty()) {
        dlg.setCurSel(id, found);
        return found;
    }
    if (box->isEditable()) {
        dlg.setCurSel(id, -1);
        dlg.setItemText(id, code);
        return -1;
    }
    box->addItem(code, -1);
    box->setItemData(box->count() - 1, true, kStoredEntryRole);
    const int added = box->findData(true, kStoredEntryRole);
    dlg.setCurSel(id, added);
    return added;
}

// Whether the entry selected is the one a stored code got (showStoredCode).
bool isStoredEntry(kv::Dialog& dlg, int id, int sel) {
    auto* box = qobject_cast<QComboBox*>(dlg.item(id));
    return box && sel >= 0 && box->itemData(sel, kStoredEntryRole).toBool();
}

// A bound field's typing limit: the form's own, never more than the column holds.
int typingLimit(CDynaRecordset* rs, const void* member, int maxLength) {
    const int capacity = FieldCapacity(rs, member, maxLength);
    return maxLength > 0 ? std::min(maxLength, capacity) : capacity;
}

// Date fields read and write in the current date format. The two formats
// without a full year ("MMM DD, YY", "MMM DD") cannot carry a date both ways,
// so their fields use "MMM DD, YYYY": a date is never shown blank and then
// saved as null.
class FieldDateFormat {
public:
    FieldDateFormat() : saved_(CurrentDateFormat()) {
        if (saved_ == QLatin1String("MMM DD, YY") || saved_ == QLatin1String("MMM DD")) {
            SetCurrentDateFormat(QStringLiteral("MMM DD, YYYY"));
            swapped_ = true;
        }
    }
    ~FieldDateFormat() {
        if (swapped_)
            SetCurrentDateFormat(saved_);
    }
    FieldDateFormat(const FieldDateFormat&) = delete;
    FieldDateFormat& operator=(const FieldDateFormat&) = delete;

private:
    QString saved_;
    bool swapped_ = false;
};

// The text of the label that names a control (its mnemonic buddy), without
// the "&", a leading "*" and a trailing colon; empty when it has none.
QString FieldLabel(const QWidget* control) {
    if (!control || !control->parentWidget())
        return {};
    for (const QLabel* label : control->parentWidget()->findChildren<QLabel*>())
        if (label->buddy() == control) {
            QString t = label->text();
            t.remove(u'&');
            t = t.trimmed();
            if (t.startsWith(u'*'))
                t = t.mid(1).trimmed();
            while (t.endsWith(u':'))
                t.chop(1);
            return t.trimmed();
        }
    return {};
}

} // namespace

QString DateFieldMessage(const QString& label, const QString& message, bool dateOnly) {
    // The field by its label, and the ISO form that every field takes as well.
    QString text = message;
    if (text.endsWith(u'.'))
        text.chop(1);
    if (CurrentDateFormat() != QLatin1String("YYYY-MM-DD"))
        text += dateOnly ? QStringLiteral(" or YYYY-MM-DD") : QStringLiteral(" or YYYY-MM-DD HH:MM");
    text += u'.';
    return label.isEmpty() ? text : label + QStringLiteral(": ") + text;
}

namespace {

void exchangeDate(CDataExchange* pDX, int id, TIMESTAMP_STRUCT& value, CDynaRecordset* rs,
                  bool dateOnly) {
    QWidget* control = pDX->prepareEditControl(id);
    kv::Dialog& dlg = pDX->dialog();
    const FieldDateFormat format;
    if (pDX->loading()) {
        // An empty date field shows the form it takes.
        if (auto* edit = qobject_cast<QLineEdit*>(control))
            edit->setPlaceholderText(CurrentDateFormat() + (dateOnly ? QString() : QStringLiteral(" HH:MM")));
        if (columnNull(rs, &value, value.year == 0 && value.month == 0))
            dlg.setItemText(id, QString());
        else
            SetWindowDate(control, value, dateOnly);
        return;
    }
    const QString text = dlg.itemText(id);
    if (text.isEmpty()) {
        value = TIMESTAMP_STRUCT{};
        setColumnNull(rs, &value);
        return;
    }
    // The date as loaded: the field shows it without its seconds (or its
    // time), which stay as stored.
    if (!columnNull(rs, &value, value.year == 0 && value.month == 0) &&
        text == FormatWindowDate(value, dateOnly))
        return;
    TIMESTAMP_STRUCT parsed{};
    if (!ParseDateFieldText(text, parsed, dateOnly)) {
        const unsigned msg = DateMessageId(CurrentDateFormat(), dateOnly);
        pDX->message(DateFieldMessage(FieldLabel(control), msg ? FieldExchangeMessage(msg) : QStringLiteral("Invalid date."),
                                      dateOnly),
                     kv::mb::Ok);
        pDX->fail();
    }
    value = parsed;
}

TIMESTAMP_STRUCT& asOdbc(kv::DbTimestamp& ts) {
    // The same layout (checked where the binders are defined).
    return *reinterpret_cast<TIMESTAMP_STRUCT*>(&ts);
}

} // namespace

QString FieldExchangeMessage(unsigned id) {
    const QString text = LoadResString(id);
    return text.isEmpty() ? ownMessage(id) : text;
}

unsigned DateMessageId(const QString& format, bool dateOnly) {
    static const char* const kFormats[] = {"MMM DD, YYYY", "MM/DD/YYYY", "YYYY/MM/DD", "MM-DD-YYYY",
                                           "YYYY-MM-DD"};
    for (unsigned i = 0; i < 5; ++i)
        if (format == QLatin1String(kFormats[i]))
            return (dateOnly ? IDS_BAD_DATE_FIRST : IDS_BAD_DATETIME_FIRST) + i;
    return 0;
}

// ---------------------------------------------------------------------------
// Validation

void DDV_Greater(CDataExchange* pDX, double a, double b, bool check) {
    if (checking(pDX, check) && !(a > b))
        failWith(pDX, IDS_A_GREATER_B);
}

void DDV_FieldGreater(CDataExchange* pDX, int id, double a, double b, bool check) {
    if (!checking(pDX, check))
        return;
    pDX->prepareEditControl(id);
    DDV_Greater(pDX, a, b, check);
}

void DDV_GreaterEqual(CDataExchange* pDX, double a, double b, bool check) {
    if (checking(pDX, check) && !DoubleGreaterEqual(a, b))
        failWith(pDX, IDS_A_GREATER_EQUAL_B);
}

void DDV_FieldGreaterEqual(CDataExchange* pDX, int id, double a, double b, bool check) {
    if (!checking(pDX, check))
        return;
    pDX->prepareEditControl(id);
    DDV_GreaterEqual(pDX, a, b, check);
}

void DDV_MandatoryEdit(CDataExchange* pDX, int id, bool check) {
    if (!checking(pDX, check))
        return;
    pDX->prepareEditControl(id);
    if (pDX->dialog().itemText(id).isEmpty())
        failWith(pDX, IDS_MANDATORY_FIELD);
}

void DDV_MandatoryText(CDataExchange* pDX, const QString& value, bool check) {
    if (checking(pDX, check) && IsBlank(value))
        failWith(pDX, IDS_MANDATORY_FIELD);
}

void DDV_MandatoryTextCtrl(CDataExchange* pDX, int id, const QString& value, bool check) {
    if (!checking(pDX, check))
        return;
    pDX->prepareEditControl(id);
    DDV_MandatoryText(pDX, value, check);
}

void DDV_MandatoryField(CDataExchange* pDX, const QString& value, CDynaRecordset* recordset,
                        bool check) {
    if (!checking(pDX, check))
        return;
    DDV_MandatoryText(pDX, value, check);
    if (recordset && recordset->IsFieldNull(&value))
        failWith(pDX, IDS_MANDATORY_FIELD);
}

void DDV_EmptyText(CDataExchange* pDX, const QString& value, bool check) {
    if (checking(pDX, check) && !value.isEmpty())
        failWith(pDX, IDS_EMPTY_FIELD_EXPECTED);
}

void DDV_EmptyTextCtrl(CDataExchange* pDX, int id, const QString& value, bool check) {
    if (!checking(pDX, check))
        return;
    pDX->prepareEditControl(id);
    DDV_EmptyText(pDX, value, check);
}

void DDV_LengthRange(CDataExchange* pDX, double from, double to, double min, double max,
                     bool check) {
    if (!checking(pDX, check))
        return;
    const double length = std::fabs(to - from);
    if (length >= min && length <= max)
        return;
    const QString text =
        QStringLiteral("The length from %1 to %2 must be between %3 and %4")
            .arg(FormatFixed(from, 2), FormatFixed(to, 2), FormatFixed(min, 2), FormatFixed(max, 2))
            .left(99);
    pDX->message(text, kv::mb::Ok);
    pDX->fail();
}

void DDV_FieldLengthRange(CDataExchange* pDX, int id, double from, double to, double min,
                          double max, bool check) {
    if (!checking(pDX, check))
        return;
    pDX->prepareEditControl(id);
    DDV_LengthRange(pDX, from, to, min, max, check);
}

void DDV_MinMaxDoubleIf(CDataExchange* pDX, double value, double min, double max, bool check) {
    if (checking(pDX, check))
        pDX->minMax(value, min, max);
}

void DDV_FieldMinMaxDoubleIf(CDataExchange* pDX, int id, double value, double min, double max,
                             bool check) {
    if (!checking(pDX, check))
        return;
    pDX->prepareEditControl(id);
    DDV_MinMaxDoubleIf(pDX, value, min, max, check);
}

void DDV_FileNameText(CDataExchange* pDX, int id, const QString& value, bool strict) {
    pDX->prepareEditControl(id);
    if (pDX->loading()) {
        pDX->dialog().setItemText(id, value);
        return;
    }
    // The check shows its own error box.
    if (!ValidateFileNameChars(pDX->dialog().itemText(id), QStringLiteral("Text Field"), strict))
        pDX->fail();
}

// ---------------------------------------------------------------------------
// Exchanges

int FieldCapacity(CDynaRecordset* recordset, const void* member, int limit) {
    const int capacity = recordset ? recordset->textCapacity(member) : 0;
    return capacity > 0 ? capacity : limit;
}

void DDV_FieldCapacity(CDataExchange* pDX, const QString& text, const QString& held,
                       CDynaRecordset* recordset, const void* member, int limit) {
    if (!pDX->saving() || text == held)
        return;
    // A stored text longer than the width (another program wrote it; the
    // table takes any length) may be edited within its own length.
    checkLength(pDX, text, std::max(FieldCapacity(recordset, member, limit), int(held.size())));
}

void DDX_NumberText(CDataExchange* pDX, int id, CNumberText& value) {
    pDX->bind(id, &value);
    pDX->bind(id, &value.m_strText);
    pDX->prepareEditControl(id);
    kv::Dialog& dlg = pDX->dialog();
    if (pDX->loading()) {
        dlg.setItemText(id, value.m_strText);
        return;
    }
    const QString text = dlg.itemText(id);
    if (!text.isEmpty() && !isNumberText(text))
        failWith(pDX, IDS_PARSE_REAL);
    value.m_strText = text;
    value.Parse();
}

void DDX_FieldNumberText(CDataExchange* pDX, int id, CNumberText& value, CDynaRecordset* recordset,
                         int maxLength) {
    pDX->bind(id, &value);
    pDX->bind(id, &value.m_strText);
    pDX->prepareEditControl(id);
    kv::Dialog& dlg = pDX->dialog();
    if (pDX->loading()) {
        const bool null = columnNull(recordset, &value.m_strText, value.m_strText.isEmpty());
        limitTyping(dlg, id, typingLimit(recordset, &value.m_strText, maxLength));
        dlg.setItemText(id, null ? QString() : value.m_strText);
        return;
    }
    const QString text = dlg.itemText(id);
    DDV_FieldCapacity(pDX, text, value.m_strText, recordset, &value.m_strText, maxLength);
    if (text.isEmpty()) {
        value.m_strText.clear();
        setColumnNull(recordset, &value.m_strText);
        return;
    }
    // A letter (an exponent form such as 1e5) is refused with the same
    // message as any other text that is not a plain number.
    if (!isNumberText(text) || hasLetter(text))
        failWith(pDX, IDS_PARSE_REAL);
    value.m_strText = text;
    value.Parse();
}

namespace {
// A whole number of a day's hours and minutes (800, 2359) as a clock shows it.
QString clockText(const QString& stored) {
    const std::optional<double> v = kv::parseNumber(stored);
    if (!v || *v < 0 || *v >= 2400 || *v != std::floor(*v))
        return stored;
    return QStringLiteral("%1").arg(int(*v), 4, 10, QLatin1Char('0'));
}
} // namespace

void DDX_FieldClockTime(CDataExchange* pDX, int id, CNumberText& value, CDynaRecordset* recordset) {
    if (pDX->loading()) {
        DDX_FieldNumberText(pDX, id, value, recordset);
        kv::Dialog& dlg = pDX->dialog();
        if (const QString shown = dlg.itemText(id); !shown.isEmpty())
            dlg.setItemText(id, clockText(shown));
        return;
    }
    // The stored time as the field shows it is no change of it.
    const QString held = value.m_strText;
    if (!held.isEmpty() && !columnNull(recordset, &value.m_strText, false) &&
        pDX->dialog().itemText(id) == clockText(held)) {
        pDX->bind(id, &value);
        pDX->bind(id, &value.m_strText);
        pDX->prepareEditControl(id);
        return;
    }
    DDX_FieldNumberText(pDX, id, value, recordset);
}

void DDX_CBNumberText(CDataExchange* pDX, int id, CNumberText& value) {
    pDX->bind(id, &value);
    pDX->bind(id, &value.m_strText);
    pDX->prepareControl(id);
    kv::Dialog& dlg = pDX->dialog();
    if (pDX->loading()) {
        showStoredValue(dlg, id, value.m_strText);
        return;
    }
    const QString text = dlg.itemText(id);
    if (!text.isEmpty() && !isNumberText(text))
        failWith(pDX, IDS_PARSE_REAL);
    value.m_strText = text;
    value.Parse();
}

void DDX_CBStringText(CDataExchange* pDX, int id, QString& value) {
    pDX->bind(id, &value);
    pDX->prepareControl(id);
    kv::Dialog& dlg = pDX->dialog();
    if (pDX->saving()) {
        value = dlg.itemText(id);
        return;
    }
    // An empty value shows no entry (the one a stored value of the row
    // before got goes too).
    showStoredValue(dlg, id, value);
}

void DDX_CBItemDataNA(CDataExchange* pDX, int id, int& value) {
    pDX->bind(id, &value);
    pDX->prepareControl(id);
    kv::Dialog& dlg = pDX->dialog();
    if (pDX->loading()) {
        dropStoredEntry(dlg, id);
        int found = -1;
        for (int i = 0, n = dlg.count(id); i < n && found < 0; ++i)
            if (dlg.itemData(id, i).toInt() == value)
                found = i;
        showStoredCode(dlg, id, found, QString::number(value));
        return;
    }
    const int sel = dlg.curSel(id);
    if (sel < 0 || isStoredEntry(dlg, id, sel))
        return;
    const int data = dlg.itemData(id, sel).toInt();
    value = (data != -1 && isNaEntry(dlg.stringAt(id, sel))) ? 0 : data;
}

void DDX_FieldCBItemDataNA(CDataExchange* pDX, int id, CNumberText& value,
                           CDynaRecordset* recordset) {
    pDX->bind(id, &value);
    pDX->bind(id, &value.m_strText);
    pDX->prepareControl(id);
    kv::Dialog& dlg = pDX->dialog();
    const bool null = columnNull(recordset, &value.m_strText, value.m_strText.isEmpty());
    // The entry whose code is the stored number itself (11.5 is no entry 11's).
    const auto holdsStored = [&](int i) {
        bool ok = false;
        const int data = dlg.itemData(id, i).toInt(&ok);
        return ok && !null && !isStoredEntry(dlg, id, i) && double(data) == value.m_dValue;
    };
    if (pDX->loading()) {
        dropStoredEntry(dlg, id);
        int found = -1;
        for (int i = 0, n = null ? 0 : dlg.count(id); i < n && found < 0; ++i)
            if (holdsStored(i))
                found = i;
        showStoredCode(dlg, id, found, null ? QString() : value.m_strText);
        return;
    }
    const int sel = dlg.curSel(id);
    // No choice, the stored code's own entry, or the entry loaded: the value stays as stored.
    if (sel < 0 || isStoredEntry(dlg, id, sel) || holdsStored(sel))
        return;
    const int data = dlg.itemData(id, sel).toInt();
    if (data == -1)
        return;
    if (isNaEntry(dlg.stringAt(id, sel))) {
        value.m_strText.clear();
        setColumnNull(recordset, &value.m_strText);
        return;
    }
    value.SetText(QString::number(data));
}

void DDX_FieldCBStringDataNA(CDataExchange* pDX, int id, QString& value,
                             CDynaRecordset* recordset) {
    pDX->bind(id, &value);
    pDX->prepareControl(id);
    kv::Dialog& dlg = pDX->dialog();
    const bool null = columnNull(recordset, &value, value.isEmpty());
    // The entry carrying the stored code, in any case (the stored spelling stays).
    const auto holdsStored = [&](int i) {
        const QVariant data = dlg.itemData(id, i);
        return !null && data.isValid() && !isStoredEntry(dlg, id, i) &&
               data.toString().compare(value, Qt::CaseInsensitive) == 0;
    };
    if (pDX->loading()) {
        dropStoredEntry(dlg, id);
        int found = -1;
        for (int i = 0, n = null ? 0 : dlg.count(id); i < n && found < 0; ++i)
            if (holdsStored(i))
                found = i;
        showStoredCode(dlg, id, found, null ? QString() : value);
        return;
    }
    const int sel = dlg.curSel(id);
    if (sel < 0 || isStoredEntry(dlg, id, sel) || holdsStored(sel))
        return;
    const QVariant data = dlg.itemData(id, sel);
    if (!data.isValid() || data.toString() == QLatin1String("-1"))
        return;
    if (isNaEntry(dlg.stringAt(id, sel))) {
        value.clear();
        setColumnNull(recordset, &value);
        return;
    }
    value = data.toString();
}

void DDX_FieldCBCode(CDataExchange* pDX, int id, QString& value, CDynaRecordset* recordset,
                     const std::function<QString(const QString& entry)>& codeOf) {
    pDX->bind(id, &value);
    pDX->prepareControl(id);
    kv::Dialog& dlg = pDX->dialog();
    const bool null = columnNull(recordset, &value, value.isEmpty());
    const auto holdsStored = [&](int i) {
        return !null && !isStoredEntry(dlg, id, i) && codeOf(dlg.stringAt(id, i)) == value;
    };
    if (pDX->loading()) {
        dropStoredEntry(dlg, id);
        // Of entries sharing a code (a letter), the last stands for it.
        int found = -1;
        for (int i = null ? -1 : dlg.count(id) - 1; i >= 0 && found < 0; --i)
            if (holdsStored(i))
                found = i;
        showStoredCode(dlg, id, found, null ? QString() : value);
        return;
    }
    const int sel = dlg.curSel(id);
    if (sel < 0 || isStoredEntry(dlg, id, sel) || holdsStored(sel))
        return;
    value = codeOf(dlg.stringAt(id, sel));
    if (value.isEmpty())
        setColumnNull(recordset, &value);
}

void DDX_FieldCBText(CDataExchange* pDX, int id, QString& value, CDynaRecordset* recordset,
                     int maxLength) {
    pDX->bind(id, &value);
    pDX->prepareControl(id);
    kv::Dialog& dlg = pDX->dialog();
    if (pDX->loading()) {
        limitToColumn(dlg, id, recordset, &value, maxLength);
        if (columnNull(recordset, &value, value.isEmpty())) {
            showStoredValue(dlg, id, QString());
            return;
        }
        // The entry equal to the value (a prefix match would show, and save,
        // a longer entry than the column holds); where it matches without
        // regard to case, the field shows the stored spelling, so that a save
        // keeps it ("US/M" stays "US/M"). A value no entry holds is shown as
        // stored, a drop list's included.
        showStoredValue(dlg, id, value);
        return;
    }
    QString text = dlg.itemText(id);
    // A drop list cannot show the stored spelling: its entry that differs
    // only in case stands for the stored value. A box one types into shows
    // the stored spelling, so there an entry chosen in another case is the
    // user's choice.
    const auto* box = qobject_cast<const QComboBox*>(dlg.item(id));
    if ((!box || !box->isEditable()) && text != value && text.compare(value, Qt::CaseInsensitive) == 0)
        text = value;
    if (text.isEmpty()) {
        value.clear();
        setColumnNull(recordset, &value);
        return;
    }
    DDV_FieldCapacity(pDX, text, value, recordset, &value, maxLength);
    value = text;
}

void DDX_FieldCheckText(CDataExchange* pDX, int id, QString& value, CDynaRecordset* recordset,
                        const QString& uncheckedText, const QString& checkedText,
                        const QString& indeterminateText) {
    pDX->bind(id, &value);
    pDX->prepareControl(id);
    kv::Dialog& dlg = pDX->dialog();
    const bool null = columnNull(recordset, &value, value.isEmpty());
    // A text stored in another case ("y" for "Y") shows as the box it stands for.
    const auto is = [&value](const QString& text) {
        return value.compare(text, Qt::CaseInsensitive) == 0;
    };
    int loaded = 0;
    if (!null && !is(uncheckedText)) {
        if (is(checkedText))
            loaded = 1;
        else if (is(indeterminateText))
            loaded = 2;
    }
    if (pDX->loading()) {
        dlg.setCheck(id, loaded);
        return;
    }
    // The box as the value loads it: the value stays as stored (a text of
    // none of the three kept, a null left null).
    if (dlg.checkState(id) == loaded)
        return;
    switch (dlg.checkState(id)) {
    case 1:
        value = checkedText;
        break;
    case 2:
        value = indeterminateText;
        break;
    default:
        if (!null)
            value = uncheckedText;
        break;
    }
}

void DDX_FieldCheckNumberText(CDataExchange* pDX, int id, CNumberText& value,
                              CDynaRecordset* recordset) {
    pDX->bind(id, &value);
    pDX->bind(id, &value.m_strText);
    pDX->prepareControl(id);
    kv::Dialog& dlg = pDX->dialog();
    int loaded = 0;
    if (!columnNull(recordset, &value.m_strText, value.m_strText.isEmpty())) {
        if (value.m_dValue == 2)
            loaded = 1;
        else if (value.m_dValue == 3)
            loaded = 2;
    }
    if (pDX->loading()) {
        dlg.setCheck(id, loaded);
        return;
    }
    // The box as the value loads it: the value stays as stored.
    if (dlg.checkState(id) == loaded)
        return;
    value.SetText(QString::number(dlg.checkState(id) + 1));
}

void DDX_RadioNumberText(CDataExchange* pDX, int firstId, CNumberText& value) {
    pDX->bind(firstId, &value);
    pDX->bind(firstId, &value.m_strText);
    // A null value checks no button.
    int index = pDX->loading() ? kv::clampInt(value.GetValue(-1), -1) : -1;
    pDX->radio(firstId, index);
    if (pDX->saving())
        value.SetText(QString::number(index));
}

void DDX_TextField(CDataExchange* pDX, int id, QString& value) {
    pDX->bind(id, &value);
    pDX->prepareEditControl(id);
    kv::Dialog& dlg = pDX->dialog();
    if (pDX->loading()) {
        dlg.setItemText(id, value);
        return;
    }
    const QString text = dlg.itemText(id);
    if (!AcceptAnyText(text, QStringLiteral("Text Field")))
        pDX->fail();
    value = text;
}

void DDX_FieldTextField(CDataExchange* pDX, int id, QString& value, CDynaRecordset* recordset,
                        int maxLength) {
    pDX->bind(id, &value);
    pDX->prepareEditControl(id);
    kv::Dialog& dlg = pDX->dialog();
    if (pDX->loading()) {
        limitToColumn(dlg, id, recordset, &value, maxLength);
        dlg.setItemText(id, value);
        return;
    }
    const QString text = dlg.itemText(id);
    DDV_FieldCapacity(pDX, text, value, recordset, &value, maxLength);
    if (!AcceptAnyText(text, QStringLiteral("Text Field")))
        pDX->fail();
    value = text;
    if (text.isEmpty())
        setColumnNull(recordset, &value);
}

void DDX_FieldTextLimited(CDataExchange* pDX, int id, QString& value, CDynaRecordset* recordset,
                          int maxLength) {
    pDX->bind(id, &value);
    pDX->prepareEditControl(id);
    kv::Dialog& dlg = pDX->dialog();
    if (pDX->loading()) {
        limitToColumn(dlg, id, recordset, &value, maxLength);
        const bool deleted = recordset && recordset->IsOpen() && recordset->IsDeleted();
        dlg.setItemText(id, deleted ? QStringLiteral("<Deleted>") : value);
        return;
    }
    const QString text = dlg.itemText(id);
    DDV_FieldCapacity(pDX, text, value, recordset, &value, maxLength);
    value = text;
    if (text.isEmpty())
        setColumnNull(recordset, &value);
}

void DDX_SubclassControl(CDataExchange* pDX, int id, bool& attached,
                         const std::function<bool(QWidget* control)>& attach) {
    QWidget* control = pDX->prepareControl(id);
    if (attached)
        return;
    if (!attach || !attach(control))
        throw std::logic_error("control cannot be attached");
    attached = true;
}

void DDX_FieldDateTime(CDataExchange* pDX, int id, TIMESTAMP_STRUCT& value,
                       CDynaRecordset* recordset) {
    pDX->bind(id, &value);
    exchangeDate(pDX, id, value, recordset, false);
}

void DDX_FieldDateTime(CDataExchange* pDX, int id, kv::DbTimestamp& value,
                       CDynaRecordset* recordset) {
    pDX->bind(id, &value);
    exchangeDate(pDX, id, asOdbc(value), recordset, false);
}

void DDX_FieldDate(CDataExchange* pDX, int id, TIMESTAMP_STRUCT& value, CDynaRecordset* recordset) {
    pDX->bind(id, &value);
    exchangeDate(pDX, id, value, recordset, true);
}

void DDX_FieldDate(CDataExchange* pDX, int id, kv::DbTimestamp& value, CDynaRecordset* recordset) {
    pDX->bind(id, &value);
    exchangeDate(pDX, id, asOdbc(value), recordset, true);
}

// ---------------------------------------------------------------------------
// Fillers

void FillNameIdCombo(CDynaDatabase* db, kv::Dialog& dialog, int comboId, const NameIdReader& rows) {
    if (!db || !rows)
        return;
    std::vector<NameIdRow> list;
    try {
        list = rows(*db);
    } catch (const kv::DbError&) {
        return; // the combo box stays as it was
    }
    for (const NameIdRow& row : list) {
        const int index = dialog.addString(comboId, row.name);
        if (index < 0)
            break;
        dialog.setItemData(comboId, index, static_cast<int>(row.id));
    }
}

void FillColorTypeCombo(CDynaDatabase* db, kv::Dialog& dialog, int comboId,
                        const NameIdReader& colorTypes) {
    FillNameIdCombo(db, dialog, comboId, colorTypes);
}

void FillLayerTypeCombo(CDynaDatabase* db, kv::Dialog& dialog, int comboId,
                        const NameIdReader& layerTypes) {
    FillNameIdCombo(db, dialog, comboId, layerTypes);
}
