// Fuzz target for the printer settings file: any bytes are read, and what
// reads as settings is written and must read back the same.
#include "platform/printer_settings.h"

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size) {
    const auto s = CPrinterSettings::FromText(QByteArray(reinterpret_cast<const char*>(data), qsizetype(size)));
    if (!s)
        return 0;
    const QByteArray text = CPrinterSettings::ToText(*s);
    const auto again = CPrinterSettings::FromText(text);
    if (!again || CPrinterSettings::ToText(*again) != text)
        __builtin_trap();
    return 0;
}
