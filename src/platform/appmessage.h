#pragma once
// The application's message routine: the one every message of the dialog
// framework goes through (validation failures of data exchange, for instance).
// By default it shows a box through kv::ui() with the application caption; the
// application installs its own routine (which may, say, put OK-only messages
// into the status bar instead of a box).
#include "platform/interaction.h"

#include <functional>

namespace kv {

using AppMessageRoutine = std::function<int(const QString& text, unsigned style)>;

// Shows a message through the installed routine; returns the pressed button.
int appMessageBox(const QString& text, unsigned style = mb::Ok);

// Installs a routine and returns the previous one; an empty routine restores
// the default.
AppMessageRoutine setAppMessageRoutine(AppMessageRoutine routine);

} // namespace kv
