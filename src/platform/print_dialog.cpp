/*
 * Lets the user set up a QPrinter in Qt's print dialog; chosenPages then reads the range back from
 * that same printer, so it belongs after an accepted dialog.
 */
#include "platform/print_dialog.h"

#include "platform/dialog.h"

#include <QPrintDialog>
#include <QPrinter>

namespace kv {

bool runPrintDialog(QPrinter& printer, QWidget* owner, const QString& title, bool pageRange) {
    QPrintDialog dialog(&printer, owner);
    dialog.setWindowTitle(title);
    dialog.setOption(QAbstractPrintDialog::PrintSelection, false);
    dialog.setOption(QAbstractPrintDialog::PrintCurrentPage, false);
    dialog.setOption(QAbstractPrintDialog::PrintPageRange, pageRange);
    return execDialog(dialog) == QDialog::Accepted;
}

ChosenPages chosenPages(const QPrinter& printer) {
    // fromPage() and toPage() count only when a page range was chosen.
    if (printer.printRange() != QPrinter::PageRange)
        return {};
    return {printer.fromPage(), printer.toPage()};
}

} // namespace kv
