// Fuzz target for the LAS 2.0 file endpoint: any bytes are read as a header
// and then, by the first byte, row by row or whole (wrapped or not, as the
// header says), with and without an extract interval and a new step.
#include "import/las_transfer_file.h"

#include <QByteArray>

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size) {
    if (size < 1)
        return 0;
    const std::uint8_t mode = data[0];
    CDTTransferData d;
    CDTLASFileSource f;
    f.data = &d;
    if (mode & 4) {
        d.settings.newStep = (mode & 8) ? 0.25 : -0.5;
        d.settings.newStepText = "0.25";
    }
    f.SetReadBuffer(QByteArray(reinterpret_cast<const char*>(data + 1), qsizetype(size - 1)));
    const bool header = (mode & 2) ? f.ReadHeaderForTransfer() : f.ReadHeader();
    if (!header)
        return 0;
    if (mode & 1) {
        for (int i = 0; i < 100000; ++i) {
            const int r = f.ReadRow(0, -1);
            if (r <= 0 || r == kRowClosed)
                break;
        }
    } else if (f.ReadAllData()) {
        d.settings.extractTop = d.Item(CDTTransferData::STRT).value;
        d.settings.extractBottom = d.Item(CDTTransferData::STOP).value;
        f.AddScaleRanges();
        if ((mode & 4) && !d.curves.empty() && !d.curves.front()->values.empty())
            f.Resample();
    }
    return 0;
}
