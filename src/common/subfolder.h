#pragma once
// A folder inside a folder, named by data (a UWI, "symbolm"): matched without
// regard to case, as the folders of a home directory made on another system are.
#include <QString>

namespace kv {

// The existing folder `name` inside `parent`, matched without regard to case;
// empty when there is none or the name is not a single name.
QString subfolderOf(const QString& parent, const QString& name);

} // namespace kv
