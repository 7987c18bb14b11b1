#pragma once
// The controls every symbol builder and entry dialog carries: the abundance
// list, Top and Base, the two entry switches, Save and Exit; and the
// switches' settings.
#include <QString>

class CKelvaneDoc;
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
    QPushButton* toolbox = nullptr;
    QPushButton* exit = nullptr; // closes the dialog
};
// Lays the controls out from a grid row on; the dialog keeps them.
EntryControls AddEntryControls(QDialog* dialog, QGridLayout* grid, int row);

// "IntervalEntry" and "SnapToNearest" of a dialog's section (default on).
void LoadEntrySwitches(const QString& section, bool* intervalEntry, bool* snap);
void SaveEntrySwitches(const QString& section, bool intervalEntry, bool snap);

// The Toolbox word of a layer type ("sedstructs", "rockacc" ...; a user
// type's own category).
QString ToolboxWord(int type, const QString& userCategory);
// Opens a Toolbox for the word beside a builder, or closes the open one; the
// Toolbox closes with the builder.
void ToggleToolbox(QDialog* builder, CKelvaneDoc* doc, const QString& word, bool bedRestricted);

// A closing modeless dialog that is still the document's: the document forgets
// it, the views redraw without edit tints, and it is deleted later.
void ReleaseModelessDialog(QDialog* dialog, CKelvaneDoc* doc);

} // namespace kv::symlayers
