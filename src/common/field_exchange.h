#pragma once
// Field exchange and validation for the data-entry forms, beside the dialog
// base's standard exchanges: number-with-text values, bound recordset columns
// with their null rules (empty, "N/A" and "NONE" entries), dates in the current
// date format, and the program's fixed validation messages.
//
// Every routine works on one control by ID of the dialog the exchange belongs
// to. A failed check shows its message through the application's message
// routine (OK-only messages without the error icon end in the status bar) and
// fails the exchange: updateData() returns false, the focus goes to the
// control, nothing is stored for it, earlier controls keep what they got.
//
// Bound columns: a column is named by its member in a recordset (a QString,
// a CNumberText or a timestamp). This layer's recordsets hold NULL as the empty
// value, so "set the column null" empties the member through the recordset. A
// closed recordset, or a NULL column, shows an empty control.
#include <sqltypes.h>

#include <QString>

#include <functional>
#include <vector>

class CNumberText;
class QWidget;
class CDynaDatabase;
class CDynaRecordset;
namespace kv {
class DataExchange;
class Dialog;
struct DbTimestamp;
} // namespace kv

using CDataExchange = kv::DataExchange;

// String-table numbers of the validation messages.
enum : unsigned {
    IDS_MANDATORY_FIELD = 2002,      // "Mandatory field cannot be empty."
    IDS_A_GREATER_B = 2010,          // "A must be greater than B."
    IDS_EMPTY_FIELD_EXPECTED = 2013, // "An empty field is expected."
    IDS_BAD_DATETIME_FIRST = 2014,   // 2014-2018: a date with time, by date format
    IDS_A_GREATER_EQUAL_B = 2019,    // "A must be greater than or equal to B."
    IDS_BAD_DATE_FIRST = 2020,       // 2020-2024: a date alone, by date format
    IDS_PARSE_REAL = 61713,          // "Enter a number."
    IDS_PARSE_REAL_RANGE = 61715,    // "Enter a number between %1 and %2."
    IDS_PARSE_STRING_SIZE = 61716,   // "Enter no more than %1 characters."
};

// The text of a message: the installed string table's when it has one, else
// the program's own text; empty for an unknown number.
QString FieldExchangeMessage(unsigned id);
// The message for a date that does not parse in a date format (with time or
// date only); 0 for a format the string table has no entry for.
unsigned DateMessageId(const QString& format, bool dateOnly);
// A refused date's message: the field's label (when it has one), the format's
// message and the ISO form every date field takes as well.
QString DateFieldMessage(const QString& label, const QString& message, bool dateOnly);

// ---- validation: nothing unless saving with the check flag set -------------

void DDV_Greater(CDataExchange* pDX, double a, double b, bool check);
void DDV_FieldGreater(CDataExchange* pDX, int id, double a, double b, bool check);
// With the tolerance of the number comparisons.
void DDV_GreaterEqual(CDataExchange* pDX, double a, double b, bool check);
void DDV_FieldGreaterEqual(CDataExchange* pDX, int id, double a, double b, bool check);
// The control's text may not be empty (blanks pass).
void DDV_MandatoryEdit(CDataExchange* pDX, int id, bool check);
// The value may not be empty or white space.
void DDV_MandatoryText(CDataExchange* pDX, const QString& value, bool check);
void DDV_MandatoryTextCtrl(CDataExchange* pDX, int id, const QString& value, bool check);
// As DDV_MandatoryText, and the recordset may not report the value's column null.
void DDV_MandatoryField(CDataExchange* pDX, const QString& value, CDynaRecordset* recordset,
                        bool check);
// The value must be empty.
void DDV_EmptyText(CDataExchange* pDX, const QString& value, bool check);
void DDV_EmptyTextCtrl(CDataExchange* pDX, int id, const QString& value, bool check);
// The length |to - from| must lie within min..max.
void DDV_LengthRange(CDataExchange* pDX, double from, double to, double min, double max,
                     bool check);
void DDV_FieldLengthRange(CDataExchange* pDX, int id, double from, double to, double min,
                          double max, bool check);
// The value must lie within min..max ("Enter a number between %1 and %2.").
void DDV_MinMaxDoubleIf(CDataExchange* pDX, double value, double min, double max, bool check);
void DDV_FieldMinMaxDoubleIf(CDataExchange* pDX, int id, double value, double min, double max,
                             bool check);
// A name that becomes a file name: loading sets the control's text; saving
// checks it (the file system's reserved characters, and with `strict` also
// ' , [ ]) and fails with an error box; the value is not written.
void DDV_FileNameText(CDataExchange* pDX, int id, const QString& value, bool strict);

// The save check of a bound text: a text longer than its column holds fails
// with "Enter no more than %1 characters." (the column's capacity). The text
// the member holds (as loaded or last saved) is never refused. Where no
// column is bound to the member, `limit` stands for its capacity.
void DDV_FieldCapacity(CDataExchange* pDX, const QString& text, const QString& held,
                       CDynaRecordset* recordset, const void* member, int limit);
// The characters the column bound to `member` holds; `limit` when none is.
int FieldCapacity(CDynaRecordset* recordset, const void* member, int limit);

// ---- exchanges ---------------------------------------------------------------

// Edit with a number-with-text: an empty text is null; any other must be a
// number ("Enter a number.").
void DDX_NumberText(CDataExchange* pDX, int id, CNumberText& value);
// Edit with a bound number column (typing up to maxLength characters, no more
// than the column holds): an
// empty text sets the column null; any other must be a plain decimal number ("Enter a
// number."; exponent forms such as 1e5 are refused with the same message).
void DDX_FieldNumberText(CDataExchange* pDX, int id, CNumberText& value, CDynaRecordset* recordset,
                         int maxLength = 255);
// Edit with a bound number column holding a time of day in hours and minutes
// (800 for 08:00): shown with four digits ("0800"), as such times are
// written; the field as loaded keeps the stored number, anything typed saves
// as DDX_FieldNumberText does.
void DDX_FieldClockTime(CDataExchange* pDX, int id, CNumberText& value, CDynaRecordset* recordset);
// Combo box with a number-with-text: loading selects the entry equal to the
// text, else puts the text into the edit field.
void DDX_CBNumberText(CDataExchange* pDX, int id, CNumberText& value);
// Combo box with a text: loading selects the entry equal to it, else clears the
// selection and puts the text into the edit field.
void DDX_CBStringText(CDataExchange* pDX, int id, QString& value);
// Combo box whose entries carry integer item data. Saving: no selection keeps
// the value; an entry reading "N/A", "NONE" (any case) or empty gives 0 unless
// its data is -1.
void DDX_CBItemDataNA(CDataExchange* pDX, int id, int& value);
// The same with a bound number column: "N/A", "NONE" or an empty entry sets the
// column null; an entry with data -1 changes nothing.
void DDX_FieldCBItemDataNA(CDataExchange* pDX, int id, CNumberText& value,
                           CDynaRecordset* recordset);
// Entries carrying a text as item data, with a bound text column.
void DDX_FieldCBStringDataNA(CDataExchange* pDX, int id, QString& value, CDynaRecordset* recordset);
// Drop list whose entries stand for short codes (an alignment kept as the
// first letter of its entry): `codeOf` gives an entry's code. Loading selects
// the entry whose code is the stored value; a value no entry's code is
// (another case, a longer text) is shown as an entry of its own. Saving keeps
// the stored value while the entry loaded stays chosen; another entry stores
// its code (an empty code sets the column null).
void DDX_FieldCBCode(CDataExchange* pDX, int id, QString& value, CDynaRecordset* recordset,
                     const std::function<QString(const QString& entry)>& codeOf);
// Combo box text with a bound text column: typing and saving up to what the
// column holds (DDV_FieldCapacity; maxLength where no column is bound).
void DDX_FieldCBText(CDataExchange* pDX, int id, QString& value, CDynaRecordset* recordset,
                     int maxLength = 255);
// Tri-state check box with a bound text column: the three texts stand for
// unchecked, checked and indeterminate. An unchecked box leaves a null column null.
void DDX_FieldCheckText(CDataExchange* pDX, int id, QString& value, CDynaRecordset* recordset,
                        const QString& uncheckedText, const QString& checkedText,
                        const QString& indeterminateText);
// Tri-state check box with a bound number column: 1 unchecked (also null),
// 2 checked, 3 indeterminate.
void DDX_FieldCheckNumberText(CDataExchange* pDX, int id, CNumberText& value,
                              CDynaRecordset* recordset);
// Radio group starting at firstId with a number-with-text: the index of the
// checked button, -1 when none.
void DDX_RadioNumberText(CDataExchange* pDX, int firstId, CNumberText& value);
// Edit with a text of any length.
void DDX_TextField(CDataExchange* pDX, int id, QString& value);
// Edit with a bound text column: typing up to what the column holds, whatever
// limit the form sets (maxLength stands for it where no column is bound);
// saving checks the column's capacity (DDV_FieldCapacity); empty sets the
// column null.
void DDX_FieldTextField(CDataExchange* pDX, int id, QString& value, CDynaRecordset* recordset,
                        int maxLength = 255);
// As DDX_FieldTextField; loading a deleted row shows "<Deleted>".
void DDX_FieldTextLimited(CDataExchange* pDX, int id, QString& value, CDynaRecordset* recordset,
                          int maxLength = 255);
// Attaches a window object to the dialog's control once: `attach` runs the
// first time only (the flag remembers it). A failed attach throws std::logic_error.
void DDX_SubclassControl(CDataExchange* pDX, int id, bool& attached,
                         const std::function<bool(QWidget* control)>& attach);
// Edit with a bound timestamp column in the current date format, with the time
// or the date only. An empty text sets the column null; a text that is not a
// date of that format fails with the format's message (2014-2018, 2020-2024).
void DDX_FieldDateTime(CDataExchange* pDX, int id, TIMESTAMP_STRUCT& value,
                       CDynaRecordset* recordset);
void DDX_FieldDateTime(CDataExchange* pDX, int id, kv::DbTimestamp& value,
                       CDynaRecordset* recordset);
void DDX_FieldDate(CDataExchange* pDX, int id, TIMESTAMP_STRUCT& value, CDynaRecordset* recordset);
void DDX_FieldDate(CDataExchange* pDX, int id, kv::DbTimestamp& value, CDynaRecordset* recordset);

// ---- fillers for dialog initialisation -------------------------------------

// One row of a table of named rows (colour types, layer types).
struct NameIdRow {
    QString name;
    double id = 0;
};
// Reads a named table on a connection sorted by NAME; throws kv::DbError when
// it cannot. The table classes' own reader is ReadNameIdRows<Set>.
using NameIdReader = std::function<std::vector<NameIdRow>(CDynaDatabase& db)>;

// Adds each row's name with its ID truncated to an integer as item data, in
// the reader's order, until the rows end or the combo box refuses one. Shows
// nothing and leaves the combo box when the rows cannot be read.
void FillNameIdCombo(CDynaDatabase* db, kv::Dialog& dialog, int comboId, const NameIdReader& rows);
// The named colours of KV_COLOR_TYPE and the layer kinds of KV_LAYER_TYPE:
// pass ReadNameIdRows<CColorTypeSet> and ReadNameIdRows<CLayerTypeSet>.
void FillColorTypeCombo(CDynaDatabase* db, kv::Dialog& dialog, int comboId,
                        const NameIdReader& colorTypes);
void FillLayerTypeCombo(CDynaDatabase* db, kv::Dialog& dialog, int comboId,
                        const NameIdReader& layerTypes);

// NAME and ID (a number-with-text) of a table class, sorted by NAME.
template <class Set> std::vector<NameIdRow> ReadNameIdRows(CDynaDatabase& db) {
    std::vector<NameIdRow> rows;
    Set set(&db);
    set.m_sort = QStringLiteral("NAME");
    if (!set.Open())
        return rows;
    for (; !set.IsEOF(); set.MoveNext())
        rows.push_back({set.m_NAME, set.m_ID.GetValue(0)});
    set.Close();
    return rows;
}
