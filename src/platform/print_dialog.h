#pragma once
// The system's print dialog over a printer: the one place the program shows
// it, so that every print names its own title and the pages chosen in it are
// read the same way everywhere.
#include <QString>

class QPrinter;
class QWidget;

namespace kv {

// Shows the print dialog titled `title` over `printer`; the printer takes the
// user's choice on OK. With `pageRange` the user may choose the pages to
// print ("Pages from ... to ..."); without it every page prints. The current
// selection and the current page are never offered. False on Cancel.
bool runPrintDialog(QPrinter& printer, QWidget* owner, const QString& title, bool pageRange);

// The pages chosen in the print dialog, counted from 1: {0, 0} when all.
struct ChosenPages {
    int from = 0, to = 0;
};
ChosenPages chosenPages(const QPrinter& printer);

} // namespace kv
