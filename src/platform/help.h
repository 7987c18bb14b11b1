#pragma once
// The one road of F1 and help buttons. A dialog, page or view names its topic
// ("Chapter One-File Menu.htm#a") or, without one, a context number (0x20000
// plus its template number); showHelp hands either to the router that the
// application installs, which finds the help file and opens the topic.
#include <QString>

#include <functional>

class QWidget;

namespace kv {

// topic empty: look the context number up in the help map.
using HelpRouter = std::function<bool(const QString& topic, unsigned context)>;
// Installs the router (empty: none) and returns the one it replaced.
HelpRouter setHelpRouter(HelpRouter router);
// False when no router is installed or it could not show the topic.
bool showHelp(const QString& topic);
bool showHelpContext(unsigned context);

// Context numbers of the help map: commands and controls, dialog templates.
constexpr unsigned kHelpCommandBase = 0x10000;
constexpr unsigned kHelpDialogBase = 0x20000;

// F1 on a window that is not a kv::Dialog (a plain QDialog tool window)
// opens the topic the function gives at that moment.
void setWindowHelpTopic(QWidget* window, std::function<QString()> topic);

} // namespace kv
