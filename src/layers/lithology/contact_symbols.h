#pragma once
// The contact metafiles of the symbol library ("<name>.wmf" in the home
// directory's symbol folders), loaded once per draw and kept for the rest of
// it. A missing home directory or an unreadable file is recorded and reported
// once after the paint, never from inside it.
#include "symbols/symbol.h"

#include <QString>

#include <map>
#include <memory>

namespace kv::lithology {

struct ContactSymbolStyle {
    int minScale = 900;          // minimum screen and printer scales
    bool clipToContacts = false; // the symbol's polygons are its outline
    bool printPass = false;
};

class ContactSymbolCache {
public:
    // The prepared symbol of a file name, or null (the problem is reported).
    kv::CSymbol* Load(kv::DC& dc, const QString& fileName, const ContactSymbolStyle& style,
                      int logScale, int drawingMode, int colourMode);
    kv::SymbolDocState& docState() { return state_; }
    int loads() const { return loads_; }

private:
    std::map<QString, std::unique_ptr<kv::CSymbol>> symbols_; // null: could not be made
    kv::SymbolDocState state_;
    int loads_ = 0;
};

} // namespace kv::lithology
