// Fuzz target for the local service's request parser: any bytes, split into
// lines as the service reads them, parse or are refused; a parsed request
// always names what its verb needs.
#include "platform/service_protocol.h"

#include <QList>

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size) {
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    for (const QByteArray& line : bytes.split('\n')) {
        kv::ServiceRequest request;
        QString error;
        if (!kv::parseServiceRequest(line, request, &error)) {
            if (error.isEmpty())
                __builtin_trap();
            continue;
        }
        if (line.size() > kv::kMaxServiceLine)
            __builtin_trap();
        const bool named = request.verb != kv::ServiceVerb::WildConnect && request.verb != kv::ServiceVerb::Disconnect;
        if (named && request.name.isEmpty())
            __builtin_trap();
        (void)kv::serviceLine(request.name + request.data);
    }
    return 0;
}
