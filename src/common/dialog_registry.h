#pragma once
// Dialogs of other parts of the program, opened by name. A subsystem that
// owns a dialog registers a maker for it once, from its install function;
// callers (the forms, the application, the log view) open it by name without
// depending on that subsystem. Until a maker is registered, opening the dialog
// tells the user "<name> is not available." and gives IdCancel.
//
//   kv::RegisterDialogMaker(QStringLiteral("Work Schedule"), [](kv::DialogArgs& a) {
//       CWorkScheduleDlg dlg(a.parent);
//       ...
//       return dlg.doModal();
//   });
//   kv::DialogArgs args;
//   args.db = db;
//   args.uwi = uwi;
//   if (kv::OpenRegisteredDialog(QStringLiteral("Work Schedule"), args) == kv::IdOk) ...
#include <QString>
#include <QStringList>

#include <any>
#include <functional>
#include <map>

class CDynaDatabase;
class QWidget;

namespace kv {

// What a dialog is opened with and what it gives back. The meaning of `key`,
// `context`, `in` and `out` is agreed between the callers of a name and its maker.
struct DialogArgs {
    QWidget* parent = nullptr;
    CDynaDatabase* db = nullptr;
    QString uwi;             // the well, when the dialog is about one
    QString key;             // a second key (a project ID, a group ...)
    void* context = nullptr; // the caller's object (an open log, say)
    std::any in;             // further input
    std::any out;            // the dialog's result beyond its return code
};

// Runs the dialog; returns its end code (IdOk, IdCancel, ...).
using DialogMaker = std::function<int(DialogArgs&)>;

// What the `context` of a dialog's arguments points to.
enum class DialogContext {
    Nothing,       // nothing
    OpenLog,       // the open log (CKelvaneDoc); `in` the depth to start at, a CNumberText
    WellDialogLog, // the log services of the well dialog (IWellDlgLog); `in` the open log (CKelvaneDoc*)
};

// A record form among the dialogs: what it is opened with, so that it can be
// made by name from anywhere (every form checked in turn, say). Each key is
// one form as the program opens it ("core" and "sample" descriptions).
struct RecordFormUse {
    DialogContext context = DialogContext::OpenLog;
    QStringList keys{QString()};
};

// Registers (or replaces; an empty maker removes) the dialog of that name and
// returns the maker it replaced. A record form says so with its use, which a
// maker registered later under its name keeps.
DialogMaker RegisterDialogMaker(const QString& name, DialogMaker maker);
DialogMaker RegisterDialogMaker(const QString& name, DialogMaker maker, RecordFormUse form);
bool IsDialogRegistered(const QString& name);
// The registered record forms by name.
std::map<QString, RecordFormUse> RegisteredRecordForms();
// Opens the named dialog; without a maker the user is told it is not available.
int OpenRegisteredDialog(const QString& name, DialogArgs& args);
int OpenRegisteredDialog(const QString& name);

} // namespace kv
