#pragma once
// Message boxes: every box of the program ends in TaskModalMessageBox, which
// hands it to the interaction seam; AppMessageBox is the application's rule
// for messages shown through the framework's message routine.
#include "platform/appmessage.h"

#include <QString>
#include <QStringList>

class QWidget;

// Shows a box task-modal (the flag is added when absent) and returns the pressed button.
int TaskModalMessageBox(QWidget* owner, const QString& text, const QString& caption, unsigned style);

// A message with only an OK button and no error icon goes to the status bar
// and 0 is returned. Any other gets a default icon when it has none
// (exclamation for OK and OK-Cancel, question for Yes-No and Yes-No-Cancel)
// and the application caption, and is shown as a box.
int AppMessageBox(const QString& text, unsigned style, unsigned helpContext = 0);
// Makes AppMessageBox the framework's message routine (validation messages of
// dialogs then follow its rule); returns the routine it replaces.
kv::AppMessageRoutine InstallAppMessageBox();

// Texts of the string table by number; empty when there is none. The resource
// module installs the lookup.
using StringTableLookup = QString (*)(unsigned id);
void SetStringTableLookup(StringTableLookup lookup);
QString LoadResString(unsigned id);

// True when an entry equals the text exactly (case-sensitive).
bool IsInStringArray(const QStringList& array, const QString& text);
bool IsResStringInArray(const QStringList& array, unsigned id);
