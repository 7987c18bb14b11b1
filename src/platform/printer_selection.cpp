/*
 * Copies the state of a QPrinter into a plain PrinterSelection and puts such a selection back onto
 * a printer. One paper table serves both directions, with the measured width and length as the
 * fallback for sizes it lacks. Output to a file is carried as the same path in device and port,
 * which is how the way back recognises it.
 */
#include "platform/printer_selection.h"

#include <QPageLayout>
#include <QPageSize>
#include <QPrinter>

#include <cmath>

namespace kv {

namespace {
struct PaperCode {
    int code;
    QPageSize::PageSizeId id;
};
const PaperCode kPapers[] = {
    {1, QPageSize::Letter}, {5, QPageSize::Legal},  {8, QPageSize::A3},        {9, QPageSize::A4},
    {11, QPageSize::A5},    {13, QPageSize::B5},    {3, QPageSize::Tabloid},   {7, QPageSize::Executive},
    {4, QPageSize::Ledger}, {20, QPageSize::Envelope10},
};
} // namespace

PrinterSelection printerSelectionFrom(const QPrinter& printer) {
    PrinterSelection s;
    s.driver = QStringLiteral("winspool");
    // A printer without a name gives its output path to both device and port, the pair
    // printsToFile looks for.
    s.device = printer.printerName().isEmpty() ? printer.outputFileName() : printer.printerName();
    s.port = printer.outputFileName().isEmpty() ? QStringLiteral("CUPS") : printer.outputFileName();
    // Windows device modes hold 32 characters including the terminator.
    s.devmodeDevice = s.device.left(31);
    s.orientation = printer.pageLayout().orientation() == QPageLayout::Landscape ? 2 : 1;
    const QPageSize page = printer.pageLayout().pageSize();
    s.paperSize = 256; // user defined
    for (const PaperCode& p : kPapers)
        if (p.id == page.id())
            s.paperSize = p.code;
    const QSizeF mm = page.size(QPageSize::Millimeter);
    // Tenths of a millimetre: A4, 210 x 297 mm, is stored as 2100 x 2970.
    s.paperWidth = int(std::lround(mm.width() * 10));
    s.paperLength = int(std::lround(mm.height() * 10));
    s.copies = printer.copyCount();
    s.printQuality = s.yResolution = printer.resolution();
    s.color = printer.colorMode() == QPrinter::Color ? 2 : 1;
    switch (printer.duplex()) {
    case QPrinter::DuplexLongSide:
        s.duplex = 2;
        break;
    case QPrinter::DuplexShortSide:
        s.duplex = 3;
        break;
    default:
        s.duplex = 1;
    }
    // Scale, DefaultSource and TTOption are marked as set too, although they keep the struct's
    // defaults here.
    s.fields = dm::Orientation | dm::PaperSize | dm::PaperLength | dm::PaperWidth | dm::Scale | dm::Copies |
               dm::DefaultSource | dm::PrintQuality | dm::Color | dm::Duplex | dm::YResolution | dm::TTOption;
    return s;
}

// A code from the table wins over the lengths. Code 256 is not in it, so 1000 x 1500 gives a page
// of 100 x 150 mm.
QPageSize pageSizeOf(const PrinterSelection& s) {
    for (const PaperCode& p : kPapers)
        if (p.code == s.paperSize)
            return QPageSize(p.id);
    if (s.paperWidth > 0 && s.paperLength > 0)
        return QPageSize(QSizeF(s.paperWidth / 10.0, s.paperLength / 10.0), QPageSize::Millimeter);
    return {};
}

bool printsToFile(const PrinterSelection& s) {
    // "CUPS" is the port written for real printers, so a printer of that very name must not be
    // taken for a file.
    return !s.port.isEmpty() && s.port == s.device && s.port != QLatin1String("CUPS");
}

void applyPrinterSelection(const PrinterSelection& s, QPrinter& printer) {
    // A file chosen in the print dialog (a PDF) is kept as its device and port.
    if (printsToFile(s))
        printer.setOutputFileName(s.port);
    else if (!s.device.isEmpty())
        printer.setPrinterName(s.device);
    printer.setPageOrientation(s.orientation == 2 ? QPageLayout::Landscape : QPageLayout::Portrait);
    // With no known paper the printer keeps its own page size.
    if (const QPageSize page = pageSizeOf(s); page.isValid())
        printer.setPageSize(page);
    // The print quality the dialogs show is the resolution printed at
    // (negative Windows codes name no resolution and leave the printer's).
    if (s.printQuality >= 72)
        printer.setResolution(s.printQuality);
    printer.setCopyCount(std::max(1, s.copies));
    printer.setColorMode(s.color == 2 ? QPrinter::Color : QPrinter::GrayScale);
    printer.setDuplex(s.duplex == 2   ? QPrinter::DuplexLongSide
                      : s.duplex == 3 ? QPrinter::DuplexShortSide
                                      : QPrinter::DuplexNone);
}

} // namespace kv
