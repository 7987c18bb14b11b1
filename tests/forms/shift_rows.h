#pragma once
// Rows of the data shift tests read back as texts.
#include "platform/sql_text.h"

#include <QStringList>

#include <optional>

namespace kvtest {

// A row as "a|b|c", numbers in their shortest form (the engines differ: 150, 150.0).
inline QString cells(const QStringList& row) {
    QStringList out;
    for (const QString& c : row) {
        const auto v = c.isNull() ? std::nullopt : kv::parseNumber(c);
        out << (v ? kv::numberText(*v) : c);
    }
    return out.join('|');
}

} // namespace kvtest
