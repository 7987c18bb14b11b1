#pragma once
// The choice-list combo box: the rows of one category of the choice
// dictionary, each shown as its short form with the long form in brackets,
// exchanged by short form with a string or a bound recordset column.
#include "forms/choice_source.h"

#include <QComboBox>
#include <QString>

class CDynaRecordset;
namespace kv {
class DataExchange;
struct ControlEntry;
} // namespace kv

// The short form of an item text: the part before the first "[" without
// trailing white space (leading blanks stay); the whole text less trailing
// white space when it has no "[".
QString ShortFormOf(const QString& text);
// "ss  [sandstone]", or the short form alone when the long form is empty.
QString ChoiceItemText(const QString& shortForm, const QString& longForm);
// Exact: the category equals the box's; prefix: it begins with it. Case-sensitive.
bool ChoiceCategoryMatches(const QString& rowCategory, const QString& boxCategory, bool exact);

// Operations shared by every combo box that holds choice entries.
// Selects the first entry whose short form equals the text's (without regard
// to case); when none does, clears the selection and puts the text into the
// edit field.
void SelectChoiceByShortForm(QComboBox* box, const QString& text);
// The window text when not empty, else the selected entry's text, else "".
QString GetChoiceText(const QComboBox* box);

class CExtChoiceCbx : public QComboBox {
public:
    explicit CExtChoiceCbx(QWidget* parent = nullptr, bool dropList = false, bool sorted = false);
    // For a dialog's createControl: drop-down or drop-list and sorting from the entry.
    CExtChoiceCbx(const kv::ControlEntry& entry, QWidget* parent);

    QString m_strCategory;
    const ChoiceDictionary* m_pChoiceBuffer = nullptr;
    bool m_bExactCategory = true;

    // Rebuilds the list and keeps the current choice; false (nothing changed)
    // without a dictionary.
    bool FillFromChoiceBuffer();
    void SelectChoiceByShortForm(const QString& text) { ::SelectChoiceByShortForm(this, text); }
    QString GetChoiceText() const { return ::GetChoiceText(this); }
    QString GetChoiceShortForm() const { return ShortFormOf(GetChoiceText()); }
    // Adds at the end, or at the sorted place of a sorting box.
    int AddString(const QString& text);
    bool isSorted() const { return m_bSorted; }

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    bool m_bSorted = false;
};

// String exchange of the short form. Nothing happens when the dialog has no
// such control. Loading an empty value clears the selection. While the box
// shows what the load put in it, saving keeps the value as loaded (a short
// form its entry holds in another case, a text with line ends or trailing
// blanks).
void DDX_ChoiceCombo(kv::DataExchange* pDX, int id, QString& value);
// Exchange with a bound text column: saving a short form longer than the
// column holds (maxLength where no column is bound) fails with "Enter no more
// than %1 characters.", a stored one never (DDV_FieldCapacity); an empty one sets
// the column null. Loading a null column or a closed recordset clears the selection.
void DDX_ChoiceComboEx(kv::DataExchange* pDX, int id, QString& value, CDynaRecordset* recordset,
                       int maxLength = 255);
