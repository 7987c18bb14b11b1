#pragma once
// What both print dialogs offer from the database: the well's cores (one
// line each, with the core's ID) and the print sections (today, well and
// lithology section), depths shown in the log's depth mode.
#include "platform/printer_selection.h"

#include <QPageSize>
#include <QSizeF>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

class CDynaDatabase;

class QPrinter;

namespace kv {
class Dialog;
class IniFile;
}

namespace kv::print {

// A measured depth in the log's current depth mode.
using DepthToView = std::function<double(double md)>;

struct CoreLines {
    QStringList lines; // "top - base  ID  date"
    QStringList ids;
};

// The well's cores by TOP_DEPTH; a database error ends the list there.
CoreLines ReadCoreLines(CDynaDatabase* db, const QString& uwi, const DepthToView& toView);

struct SectionDepths {
    double todayTop = 0, todayBase = 0, wellTop = 0, wellBase = 0, lithTop = 0, lithBase = 0;
};

// The sections of the well; a set that cannot be read (or has no row) gives 0
// and 0. A horizontal log takes its well section as stored.
SectionDepths ReadSections(CDynaDatabase* db, const QString& uwi, bool vertical, const DepthToView& toView);

// "letter portrait" ... from the printer: its paper (letter, legal, tabloid,
// or the ISO or other name of another paper: "A4 portrait") and orientation.
QString PaperFromPrinter(const std::optional<kv::PrinterSelection>& printer);
// The papers a printer offers, by name and orientation: the six of the
// report templates first, then every other paper the printer takes (a file
// printer takes the common ISO and North American papers), and its current
// paper when it is none of these.
QStringList PapersOffered(const std::optional<kv::PrinterSelection>& printer);
// The page size of a paper text ("A4 landscape", "letter portrait",
// "216 x 356 mm portrait"); invalid when it names no paper.
QPageSize PaperPageSize(const QString& paper);
// Width and height in inches of a paper text, as it lies (a landscape paper
// wider than high); letter portrait for a text that names no paper.
QSizeF PaperInches(const QString& paper);
// The paper of the report templates for a paper text: one of the six papers
// as it is, any other paper as letter of its orientation.
QString TemplatePaper(const QString& paper);
// Sets the printer's paper and orientation from a paper text, and the
// device's own margins as small as it allows: the page margin of the print
// options is the one the log's width is weighed against. False (and nothing
// changed) when the text names no known paper.
bool ApplyPaper(const QString& paper, QPrinter& printer);

// The printer a log print draws on: the stored selection, then the paper
// chosen in the print dialog (none: the printer's own).
void PrepareLogPrinter(const std::optional<kv::PrinterSelection>& selection, const QString& paper, QPrinter& printer);
// The extent along the log that a page of that printer draws on, in inches:
// the printable height of a vertical log, the width of a horizontal one.
double PrintableExtentInches(const std::optional<kv::PrinterSelection>& selection, const QString& paper,
                             bool vertical);

// The extent along the log of a paper, in metres of paper (the longer side
// for a vertical portrait or horizontal landscape log).
double PaperExtentMetres(const QString& paper, bool vertical);

// The scale lists of the print dialogs, each entry ending in one blank:
// ratios 1:N, or inches per 100 feet.
QStringList ScaleTexts(bool ratio);

// A print dialog's stored scale 1:N: its ratio key; in a settings file
// written before the ratio was stored, its text key read as it was read then
// (in the scale style in force); 0 when neither holds a scale.
int StoredScaleRatio(const kv::IniFile& ini, const QString& section, const QString& ratioKey,
                     const QString& textKey, bool ratioScales);
// Stores the ratio under its key and drops the text key of earlier files, so
// that no later style reads it again.
void StoreScaleRatio(kv::IniFile& ini, const QString& section, const QString& ratioKey, const QString& textKey,
                     int ratio);

// The section list: "None", "User-defined Interval", then the today, well
// and lithology sections with their depths.
QStringList SectionLineTexts(const SectionDepths& s);

// The location map's bitmap, chosen in the file dialog (empty on Cancel).
QString ChooseLocationMapBitmap();

// The dialogs' caption "Print [View Mode: MD]" for a depth mode.
QString ViewModeCaption(int depthMode);

// What a print dialog's controls show (texts, checks, list choices), in the
// order of its template: taken as it opens, and again at Exit, whose question
// about saving the setup is asked only when the two differ.
QStringList ShownSetup(const kv::Dialog& dialog);

} // namespace kv::print
