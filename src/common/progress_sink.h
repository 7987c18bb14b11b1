#pragma once
// Where long work (reading a large file, writing many rows) reports how far it
// is and learns that the user pressed Cancel. The program binds one to the
// progress dialog; tests give their own.
#include <QString>

namespace kv {

class ProgressSink {
public:
    virtual ~ProgressSink() = default;
    // The part done, 0..1, and what is being done (empty: unchanged). False
    // once the user asked to stop; the work then stops and changes nothing.
    virtual bool progress(double fraction, const QString& text = QString()) = 0;
    // Whether the user asked to stop.
    virtual bool cancelled() const = 0;
};

} // namespace kv
