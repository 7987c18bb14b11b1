#pragma once
// A question the program opens (a message box, a choice after a save) takes
// no key typed before it showed: keys that reach the window in its first
// moments on the screen were aimed at the window under it, and are not taken
// as answers.
class QWidget;

namespace kv {

void refuseEarlyKeys(QWidget* window);
// How long after showing a question refuses keys (milliseconds); returns the previous.
int setEarlyKeyInterval(int ms);

} // namespace kv
