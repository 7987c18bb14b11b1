#pragma once
// A question the program opens (a message box, a choice after a save) takes
// no key typed before it showed: keys typed before it was painted on the
// screen (however long that takes), keys that reach it in its first moments
// there, and the typing that goes on from them without a pause, were aimed
// at the window under it. They are not taken as answers; once the question
// is closed the caret is back in the field the user last typed in there (not
// on the button he clicked), and they go to that field.
class QWidget;

namespace kv {

// A window's property naming the field the user last typed in (set where the
// field takes the caret): a question closed gives the caret back to it.
inline constexpr const char* kTypingFieldProperty = "kvTypingField";

void refuseEarlyKeys(QWidget* window);
// How long after showing, and after the last key it held, a question holds
// keys (milliseconds); returns the previous.
int setEarlyKeyInterval(int ms);

} // namespace kv
