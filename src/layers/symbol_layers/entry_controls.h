#pragma once
// The controls every symbol builder and entry dialog carries: the abundance
// list, Top and Base, the two entry switches, Save and Exit; and the
// switches' settings.
#include <QString>

#include <functional>
#include <memory>
#include <vector>

class CBmpChoiceCbx;
class CDBDictionary;
class CKelvaneDoc;
class DictionaryChoices;
class QCheckBox;
class QComboBox;
class QDialog;
class QGridLayout;
class QLineEdit;
class QPushButton;

namespace kv::symlayers {

struct EntryControls {
    QComboBox* abundance = nullptr; // a drop-down list: "", "Trace" .. "Abundant"
    QLineEdit* top = nullptr;
    QLineEdit* base = nullptr;
    QCheckBox* intervalEntry = nullptr;
    QCheckBox* snap = nullptr;
    QPushButton* save = nullptr;
    QPushButton* favourites = nullptr; // "Edit Favorites": the options' favourites page
    QPushButton* toolbox = nullptr;
    QPushButton* exit = nullptr; // closes the dialog
};
// Lays the controls out from a grid row on; the dialog keeps them. "Edit
// Favorites" shows only for the kinds that have a favourites page.
EntryControls AddEntryControls(QDialog* dialog, QGridLayout* grid, int row, bool favourites = true,
                               const QString& intervalEntryText = QStringLiteral("Dbl Click Interval Entry"));
// The interval-entry check box's text of a layer type's dialog.
QString IntervalEntryText(int type);
// Whether a layer type's builder offers "Edit Favorites".
bool OffersEditFavorites(int type);

// One symbol list of a builder: the choice rows it shows (a category, or a
// category prefix that must also contain a word; a long-form filter), the
// category of the symbol keys, and the library category a choice hands the
// builder.
struct SymbolListSpec {
    QString label;
    QString choiceCategory;
    bool exact = true;
    QString categoryContains;
    QString longFormFilter;
    QString qualifier;
    QString chosenCategory;
};
// The lists of a layer type's builder, in their order; a user type has one
// list of its own category word.
std::vector<SymbolListSpec> SymbolListsOfType(int type, const QString& userCategory);

// The picture lists of a builder: one choice at a time (choosing in one list
// clears the others).
class SymbolChoiceLists {
public:
    SymbolChoiceLists();
    ~SymbolChoiceLists();
    // Adds a labelled list for each entry of `specs` from a grid row on; returns the next row.
    int Build(QDialog* dialog, QGridLayout* grid, int row, std::vector<SymbolListSpec> specs);
    // Fills every list from the dictionary's choice rows for the well.
    void Fill(const CDBDictionary* dict, const QString& uwi);
    void Clear();
    // Selects the first entry of a list of that chosen category (any list
    // when empty) whose short form is the text; false when none has it.
    bool Select(const QString& chosenCategory, const QString& shortForm);
    // Selects the short form in one list only (the others cleared); the
    // chosen item's text, empty when the list does not hold it.
    QString SelectIn(size_t list, const QString& shortForm);
    // The general name a short form of a library category goes by: its
    // symbol reference, else the short form and the category (lower case).
    QString ReferenceName(const QString& shortForm, const QString& category, const QString& uwi) const;
    // A rock accessory favourite's pick: matrix and cement by their codes, a
    // rock component in the list of the type word ("grain", "accessory",
    // "fossil", "texture") its symbol reference names, any other a thin bed.
    // The chosen item's text, empty (no list chosen) when none holds it;
    // `category` gets the library category.
    QString SelectRockFavourite(const QString& code, const QString& shortForm, const QString& uwi,
                                QString* category);
    // Called with (short form, chosen category, long form) when the user chooses.
    std::function<void(const QString&, const QString&, const QString&)> onChosen;

    std::vector<CBmpChoiceCbx*> m_boxes;
    std::vector<SymbolListSpec> m_specs;

private:
    std::unique_ptr<DictionaryChoices> m_choices;
};

// "IntervalEntry" and "SnapToNearest" of a dialog's section (default on).
void LoadEntrySwitches(const QString& section, bool* intervalEntry, bool* snap);
void SaveEntrySwitches(const QString& section, bool intervalEntry, bool snap);

// The Toolbox word of a layer type ("sedstructs", "rockacc" ...; a user
// type's own category).
QString ToolboxWord(int type, const QString& userCategory);
// Opens a Toolbox for the word beside a builder, or closes the open one; the
// Toolbox closes with the builder.
void ToggleToolbox(QDialog* builder, CKelvaneDoc* doc, const QString& word, bool bedRestricted);

} // namespace kv::symlayers
