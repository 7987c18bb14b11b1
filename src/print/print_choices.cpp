/*
 * Builds the lists and texts a print setup offers (cores, sections, papers, scales) and turns a
 * chosen paper text back into a page size, printer settings and lengths. A paper travels as plain
 * text, a name followed by " portrait" or " landscape": PaperFromPrinter and PapersOffered write
 * it, PaperPageSize reads the size and isLandscape the turn. PaperInches and ApplyPaper rest on
 * those two readers, so the written form and its parsing must change together. The database
 * readers catch DbError and return what they hold, so a failed query shows up as missing or unset
 * entries.
 */
#include "print/print_choices.h"

#include "common/date_format.h"
#include "common/dyna_database.h"
#include "common/units.h"
#include "platform/db_error.h"
#include "platform/dialog.h"
#include "platform/ini_file.h"
#include "platform/interaction.h"
#include "platform/profile.h"
#include "platform/sql_text.h"
#include "schema/lithology_sets.h"
#include "schema/well_sets.h"

#include <QPageLayout>
#include <QPageSize>
#include <QPrinter>
#include <QPrinterInfo>
#include <QRegularExpression>

#include <algorithm>
#include <cmath>

namespace kv::print {

namespace {
// An empty converter means the depths are shown as measured.
double view(const DepthToView& toView, double md) { return toView ? toView(md) : md; }
} // namespace

// Fills two parallel lists, one display text and one core ID per row, shallowest stored top first.
// Without a connection, or when the set does not open, both are empty.
CoreLines ReadCoreLines(CDynaDatabase* db, const QString& uwi, const DepthToView& toView) {
    CoreLines out;
    if (!db)
        return out;
    try {
        CWellCoreSet core(db);
        core.setConnection(db);
        core.m_filter = QStringLiteral("UWI = ") + kv::sqlQuote(uwi);
        core.m_sort = QStringLiteral("TOP_DEPTH");
        if (!core.Open(CDynaRecordset::snapshot))
            return out;
        for (; !core.IsEOF(); core.MoveNext()) {
            const double top = view(toView, core.m_TOP_DEPTH.GetValue(0.0));
            const double base = view(toView, core.m_BASE_DEPTH.GetValue(0.0));
            out.lines << QString::asprintf("%.2lf - %.2lf  ", top, base) + core.m_ID + QStringLiteral("  ") +
                             FormatStampDateByName(core.m_CORING_DATE, QStringLiteral("MMM DD, YY"));
            // Appended in the same pass as the text, so a position in the list of lines finds its
            // core's ID.
            out.ids << core.m_ID;
        }
    } catch (const kv::DbError&) {
        // The list stays as far as it got.
    }
    return out;
}

// The lithology range and the print sections are read in separate try blocks, so a failure in the
// first still lets the second be read.
SectionDepths ReadSections(CDynaDatabase* db, const QString& uwi, bool vertical, const DepthToView& toView) {
    SectionDepths s;
    if (!db)
        return s;
    try {
        CLogIntervalSet lith(db);
        lith.setConnection(db);
        lith.m_filter = QStringLiteral("UWI = ") + kv::sqlQuote(uwi) + QStringLiteral(" AND LITH_LOG_ID = 'GEOLOGIST'");
        // A row may come back with a null minimum; the lithology pair is then left untouched.
        if (lith.Open(CDynaRecordset::snapshot) && !lith.IsEOF() && !lith.m_MIN_TOP_DEPTH.IsNull()) {
            s.lithTop = view(toView, lith.m_MIN_TOP_DEPTH.GetValue(0.0));
            s.lithBase = view(toView, lith.m_MAX_BASE_DEPTH.GetValue(0.0));
        }
    } catch (const kv::DbError&) {
    }
    try {
        CWellSectionSet sec(db);
        sec.setConnection(db);
        sec.m_filter = QStringLiteral("UWI = ") + kv::sqlQuote(uwi);
        if (sec.Open(CDynaRecordset::snapshot) && !sec.IsEOF()) {
            s.todayTop = view(toView, sec.m_TODAY_PRINT_TOP_DEPTH.GetValue(0.0));
            s.todayBase = view(toView, sec.m_TODAY_PRINT_BASE_DEPTH.GetValue(0.0));
            // The vertical pair goes through the depth conversion, the horizontal pair is taken as
            // stored. The today pair above is converted in both cases.
            if (vertical) {
                s.wellTop = view(toView, sec.m_VERT_PRINT_TOP_DEPTH.GetValue(0.0));
                s.wellBase = view(toView, sec.m_VERT_PRINT_BASE_DEPTH.GetValue(0.0));
            } else {
                s.wellTop = sec.m_HORZ_PRINT_TOP_DEPTH.GetValue(0.0);
                s.wellBase = sec.m_HORZ_PRINT_BASE_DEPTH.GetValue(0.0);
            }
        }
    } catch (const kv::DbError&) {
        // A failure between two fields would leave a top without its base. Zeroing all four makes
        // SectionLineTexts show both sections as not set.
        s.todayTop = s.todayBase = s.wellTop = s.wellBase = 0;
    }
    return s;
}

namespace {
// The dialogs' names of papers; the first three are the report templates'.
const struct {
    const char* name;
    QPageSize::PageSizeId id;
} kPaperNames[] = {{"letter", QPageSize::Letter}, {"legal", QPageSize::Legal}, {"tabloid", QPageSize::Tabloid},
                   {"A4", QPageSize::A4},         {"A3", QPageSize::A3},       {"A5", QPageSize::A5},
                   {"B4", QPageSize::B4},         {"B5", QPageSize::B5},       {"executive", QPageSize::Executive}};

// Looks in the table first, then takes Qt's own name. A custom size is written in whole
// millimetres, so 100.4 by 250.6 becomes "100 x 251 mm", a form PaperPageSize can read back.
QString paperName(const QPageSize& page) {
    for (const auto& p : kPaperNames)
        if (p.id == page.id())
            return QString::fromLatin1(p.name);
    if (page.id() != QPageSize::Custom)
        return page.name();
    const QSizeF mm = page.size(QPageSize::Millimeter);
    return QStringLiteral("%1 x %2 mm").arg(std::lround(mm.width())).arg(std::lround(mm.height()));
}

// The papers the report templates are made for.
const QStringList& templatePapers() {
    // Lower case matters here: TemplatePaper lowers its input before an exact lookup in this list.
    static const QStringList six = {QStringLiteral("letter portrait"),  QStringLiteral("letter landscape"),
                                    QStringLiteral("legal portrait"),   QStringLiteral("legal landscape"),
                                    QStringLiteral("tabloid portrait"), QStringLiteral("tabloid landscape")};
    return six;
}

bool isLandscape(const QString& paper) { return paper.endsWith(u" landscape", Qt::CaseInsensitive); }

// The paper's name without its orientation.
QString baseName(const QString& paper) {
    QString name = paper.trimmed();
    for (const QLatin1String suffix : {QLatin1String(" landscape"), QLatin1String(" portrait")})
        if (name.endsWith(suffix, Qt::CaseInsensitive))
            name.chop(suffix.size());
    return name.trimmed();
}

// A printer that writes a file takes any paper; a queue takes what its
// driver lists.
QList<QPageSize> printerPapers(const std::optional<kv::PrinterSelection>& printer) {
    // A port equal to the device name marks a printer that writes a file, except for the port
    // "CUPS", which stays a queue. No selection or an empty device name counts as a file too.
    const bool file = !printer || printer->device.isEmpty() ||
                      (printer->port == printer->device && printer->port != QLatin1String("CUPS"));
    if (!file) {
        // A queue Qt does not know, or one that lists no papers, falls through to the whole table
        // below.
        const QPrinterInfo info = QPrinterInfo::printerInfo(printer->device);
        if (!info.isNull() && !info.supportedPageSizes().isEmpty())
            return info.supportedPageSizes();
    }
    QList<QPageSize> all;
    for (const auto& p : kPaperNames)
        all << QPageSize(p.id);
    return all;
}
} // namespace

QString PaperFromPrinter(const std::optional<kv::PrinterSelection>& printer) {
    // The paper printed is the paper named: A4 is not called letter.
    QString name = QStringLiteral("letter");
    if (printer)
        if (const QPageSize page = kv::pageSizeOf(*printer); page.isValid())
            name = paperName(page);
    // Orientation 2 is landscape; every other value, or no printer, gives portrait.
    const bool portrait = !printer || printer->orientation != 2;
    return name + QString::fromLatin1(portrait ? " portrait" : " landscape");
}

// The template papers come first, then the printer's own in both orientations, without duplicates.
QStringList PapersOffered(const std::optional<kv::PrinterSelection>& printer) {
    QStringList out = templatePapers();
    for (const QPageSize& page : printerPapers(printer)) {
        const QString name = paperName(page);
        for (const char* o : {" portrait", " landscape"})
            if (!out.contains(name + QLatin1String(o)))
                out << name + QLatin1String(o);
    }
    // The printer may be set to a paper its driver does not list, such as a custom size. Adding it
    // keeps the current choice selectable.
    const QString current = PaperFromPrinter(printer);
    if (!out.contains(current))
        out << current;
    return out;
}

// Reverses paperName in the same order: table, Qt's names, then millimetres. The orientation is
// ignored, and an unknown or empty name gives an invalid page that callers must test.
QPageSize PaperPageSize(const QString& paper) {
    const QString name = baseName(paper);
    if (name.isEmpty())
        return {};
    for (const auto& p : kPaperNames)
        if (name.compare(QLatin1String(p.name), Qt::CaseInsensitive) == 0)
            return QPageSize(p.id);
    // Custom is skipped because a page built from that id alone has no size and is not valid.
    for (int id = 0; id <= int(QPageSize::LastPageSize); ++id) {
        const QPageSize page{QPageSize::PageSizeId(id)};
        if (id != QPageSize::Custom && page.name().compare(name, Qt::CaseInsensitive) == 0)
            return page;
    }
    static const QRegularExpression custom(QStringLiteral(R"(^(\d+(?:\.\d+)?) x (\d+(?:\.\d+)?) mm$)"));
    if (const auto m = custom.match(name); m.hasMatch()) {
        const double w = m.captured(1).toDouble(), h = m.captured(2).toDouble();
        // Both sides must lie strictly between 0 and 10000 mm, so "0 x 100 mm" ends as an invalid
        // page.
        if (w > 0 && h > 0 && w < 10000 && h < 10000)
            return QPageSize(QSizeF(w, h), QPageSize::Millimeter);
    }
    return {};
}

// Width by height of the whole sheet as it is turned, with letter size standing in for an unknown
// paper.
QSizeF PaperInches(const QString& paper) {
    const QPageSize page = PaperPageSize(paper);
    // From millimetres: Qt rounds a page's inches to hundredths (A4 is 297 mm, not 11.69 in).
    QSizeF in = page.isValid() ? page.size(QPageSize::Millimeter) / 25.4 : QSizeF(8.5, 11);
    // Brings the sheet upright first, since some sizes are wider than high. "300 x 100 mm
    // portrait" thus gives about 3.94 by 11.81 inches, and the landscape form swaps them back.
    if (in.width() > in.height())
        in.transpose();
    if (isLandscape(paper))
        in.transpose();
    return in;
}

// Maps any paper to one of the six template papers, keeping its orientation where the size has no
// template: "A4 landscape" becomes "letter landscape".
QString TemplatePaper(const QString& paper) {
    const QString name = paper.trimmed().toLower();
    if (templatePapers().contains(name))
        return name;
    return isLandscape(paper) ? QStringLiteral("letter landscape") : QStringLiteral("letter portrait");
}

// Returns false for an unknown paper and leaves the printer as it was.
bool ApplyPaper(const QString& paper, QPrinter& printer) {
    const QPageSize page = PaperPageSize(paper);
    if (!page.isValid())
        return false;
    // Size and orientation go first, because the minimum margins below are read from the layout
    // they produce.
    printer.setPageSize(page);
    printer.setPageOrientation(isLandscape(paper) ? QPageLayout::Landscape : QPageLayout::Portrait);
    // Qt's default margins (10 points a side) would cut a log the print
    // options let fill the paper.
    printer.setPageMargins(printer.pageLayout().minimumMargins(), printer.pageLayout().units());
    return true;
}

// The named paper is applied after the selection and so overrides its paper. An empty or unknown
// name keeps what the selection set.
void PrepareLogPrinter(const std::optional<kv::PrinterSelection>& selection, const QString& paper, QPrinter& printer) {
    if (selection)
        kv::applyPrinterSelection(*selection, printer);
    if (!paper.isEmpty())
        ApplyPaper(paper, printer);
}

// Sets up a temporary printer through PrepareLogPrinter and measures its printable length, height
// for a vertical log and width otherwise. The result is 0 when the printer reports no resolution.
double PrintableExtentInches(const std::optional<kv::PrinterSelection>& selection, const QString& paper,
                             bool vertical) {
    QPrinter printer(QPrinter::HighResolution);
    PrepareLogPrinter(selection, paper, printer);
    const int dpi = printer.resolution();
    if (dpi <= 0)
        return 0.0;
    // Device pixels round up at high resolutions: never more than the sheet.
    const QRectF sheet = printer.pageLayout().fullRect(QPageLayout::Inch);
    const double extent = double(vertical ? printer.height() : printer.width()) / dpi;
    // For example, 13201 pixels at 1200 dpi make 11.0008 inches, which is cut to the 11 inches of
    // a letter sheet.
    return std::min(extent, vertical ? sheet.height() : sheet.width());
}

// Measures the full sheet, margins included: "A4 portrait" gives 0.297 for a vertical log.
double PaperExtentMetres(const QString& paper, bool vertical) {
    const QSizeF in = PaperInches(paper);
    return (vertical ? in.height() : in.width()) * 0.0254;
}

// Each text ends in a space, so comparing one with a bare number needs trimming first.
QStringList ScaleTexts(bool ratio) {
    static const char* const ratios[] = {"1",   "5",   "10",  "15",  "20",  "48",  "96",   "120",  "160", "180",
                                         "200", "240", "360", "480", "500", "600", "1200", "2400", "5000"};
    static const char* const inches[] = {"0.25", "0.5", "1", "2", "5", "10", "15", "20", "25", "30", "40", "50"};
    QStringList out;
    if (ratio)
        for (const char* r : ratios)
            out << QString::fromLatin1(r) + u' ';
    else
        for (const char* r : inches)
            out << QString::fromLatin1(r) + u' ';
    return out;
}

// A positive number under the ratio key wins; otherwise the ratio is worked out from the stored
// text.
int StoredScaleRatio(const kv::IniFile& ini, const QString& section, const QString& ratioKey,
                     const QString& textKey, bool ratioScales) {
    if (const int ratio = ini.readInt(section, ratioKey, 0); ratio > 0)
        return ratio;
    return ScaleRatioFromText(ini.readString(section, textKey), ratioScales);
}

void StoreScaleRatio(kv::IniFile& ini, const QString& section, const QString& ratioKey, const QString& textKey,
                     int ratio) {
    if (ratio > 0)
        ini.writeInt(section, ratioKey, ratio);
    // The text is emptied so that the number written above is the only record of the scale.
    ini.writeString(section, textKey, QString());
}

// Returns five lines in a fixed order, so a caller can go by position.
QStringList SectionLineTexts(const SectionDepths& s) {
    // 0 to 0 is a section nobody set: "(0.00 to 0.00)" read as a section of
    // the well that prints nothing.
    auto line = [](const char* name, double a, double b, const char* unset) {
        // Only a pair with both ends zero is unset; 0 to 1250.5 still reads "(0.00 to 1250.50)".
        return a == 0 && b == 0 ? QString::asprintf("%s (%s)", name, unset)
                                : QString::asprintf("%s (%.2lf to %.2lf)", name, a, b);
    };
    return {QStringLiteral("None"), QStringLiteral("User-defined Interval"),
            line("Today Section", s.todayTop, s.todayBase, "not set: File > Print Sections..."),
            line("Well Section", s.wellTop, s.wellBase, "not set: File > Print Sections..."),
            line("Lithology Section", s.lithTop, s.lithBase, "no lithology yet")};
}

QString ChooseLocationMapBitmap() {
    const QString folder = kv::profile().readString(QStringLiteral("General"), QStringLiteral("Location Map"));
    return kv::ui().openFileName(QStringLiteral("Open Bitmap File"), folder,
                                 QStringLiteral("BMP Files (*.bmp) |*.bmp||"));
}

// Any mode other than 2, 3, 5 and 6 is shown as SSL. The closing bracket is part of each mode
// text, so mode 3 gives "Print [View Mode: TVD]".
QString ViewModeCaption(int depthMode) {
    const char* mode = "SSL]";
    switch (depthMode) {
    case 2: mode = "MD]"; break;
    case 3: mode = "TVD]"; break;
    case 5: mode = "VS]"; break;
    case 6: mode = "OH]"; break;
    default: break;
    }
    return QStringLiteral("Print [View Mode: ") + QLatin1String(mode);
}

// Takes a snapshot of the dialog's values in template order. Each control of a handled kind adds
// exactly one entry, so two snapshots of the same template can be compared position by position.
QStringList ShownSetup(const kv::Dialog& dialog) {
    QStringList shown;
    for (const kv::ControlEntry& c : dialog.dialogTemplate().controls) {
        switch (c.kind) {
        case kv::Ctl::Edit:
        case kv::Ctl::ComboBox:
        case kv::Ctl::Static:
            shown << dialog.itemText(c.id);
            break;
        case kv::Ctl::CheckBox:
        case kv::Ctl::RadioButton:
            shown << QString::number(dialog.checkState(c.id));
            break;
        // Selected rows are joined into one entry, rows 0 and 3 as "0 3 ", and no selection still
        // adds an empty entry to keep the positions aligned.
        case kv::Ctl::ListBox: {
            QString selected;
            for (const int i : dialog.selectedIndexes(c.id))
                selected += QString::number(i) + QLatin1Char(' ');
            shown << selected;
            break;
        }
        default:
            break;
        }
    }
    return shown;
}

} // namespace kv::print
