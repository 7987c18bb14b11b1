#pragma once
// The document host of the log benchmarks: the scratch database, nothing else.
#include "app/kelvane_doc.h"

namespace kvbench {

class BenchHost : public CKelvaneDocHost {
public:
    explicit BenchHost(CDynaDatabase* db) : db_(db) {}
    CDynaDatabase* Database() override { return db_; }

private:
    CDynaDatabase* db_;
};

} // namespace kvbench
