#pragma once
// A window's reference to the document it was opened on that never reaches a
// closed one: it reads null once that document has closed (a new document at
// the same address is not taken for it).
#include "platform/docview.h"

namespace kv {

template <class D>
class DocHandle {
public:
    DocHandle(D* doc = nullptr) : doc_(doc), serial_(doc ? doc->serial() : 0) {}
    D* get() const { return doc_ && Document::isOpenSerial(serial_) ? doc_ : nullptr; }
    operator D*() const { return get(); }
    D* operator->() const { return get(); }
    // Opened on a document that has closed since.
    bool Lost() const { return doc_ && !get(); }

private:
    D* doc_;
    unsigned long long serial_;
};

} // namespace kv
