#pragma once
// List box lines holding tab characters drawn in columns, as the desktop's
// list boxes with tab stops show them; the lines themselves keep their tabs.
#include <vector>

class QListWidget;

namespace kv {

// Stops in pixels from the start of a line's text, ascending. A tab past the
// last stop moves the text on by the width of one blank.
void setListTabStops(QListWidget* list, std::vector<int> stops);

} // namespace kv
