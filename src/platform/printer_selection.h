#pragma once
// A printer selection in the terms the settings file keeps it: the driver,
// device and port names and the device-mode fields with the Windows codes
// (orientation 1 portrait / 2 landscape, paper size codes, lengths in tenths
// of a millimetre, colour 1 monochrome / 2 colour, duplex 1 simplex /
// 2 long edge / 3 short edge), converted to and from a QPrinter.
#include <QPageSize>
#include <QString>

class QPrinter;

namespace kv {

struct PrinterSelection {
    QString driver, device, port;
    QString devmodeDevice; // the device name of the device mode
    int specVersion = 0x0401;
    int driverVersion = 0;
    int size = 156; // the device mode's size in its stored form
    unsigned fields = 0;
    int orientation = 1;
    int paperSize = 9; // A4
    int paperLength = 0;
    int paperWidth = 0;
    int scale = 100;
    int copies = 1;
    int defaultSource = 7; // automatic
    int printQuality = 600;
    int color = 2;
    int duplex = 1;
    int yResolution = 600;
    int ttOption = 0;
};

// Device-mode field bits (which fields are set).
namespace dm {
constexpr unsigned Orientation = 0x1, PaperSize = 0x2, PaperLength = 0x4, PaperWidth = 0x8, Scale = 0x10,
                   Copies = 0x100, DefaultSource = 0x200, PrintQuality = 0x400, Color = 0x800, Duplex = 0x1000,
                   YResolution = 0x2000, TTOption = 0x4000;
} // namespace dm

PrinterSelection printerSelectionFrom(const QPrinter& printer);
// A selection that prints to a file (chosen in the print dialog): its device
// and port are the file's path.
bool printsToFile(const PrinterSelection& selection);
// The paper of a selection: its code, else its width and length; invalid
// when neither is known.
QPageSize pageSizeOf(const PrinterSelection& selection);
void applyPrinterSelection(const PrinterSelection& selection, QPrinter& printer);

} // namespace kv
