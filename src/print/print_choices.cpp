#include "print/print_choices.h"

#include "common/date_format.h"
#include "common/dyna_database.h"
#include "platform/db_error.h"
#include "platform/ini_file.h"
#include "platform/interaction.h"
#include "platform/profile.h"
#include "platform/sql_text.h"
#include "schema/lithology_sets.h"
#include "schema/well_sets.h"

#include <QPageLayout>
#include <QPageSize>
#include <QPrinter>

#include <algorithm>

namespace kv::print {

namespace {
double view(const DepthToView& toView, double md) { return toView ? toView(md) : md; }
} // namespace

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
            out.ids << core.m_ID;
        }
    } catch (const kv::DbError&) {
        // The list stays as far as it got.
    }
    return out;
}

SectionDepths ReadSections(CDynaDatabase* db, const QString& uwi, bool vertical, const DepthToView& toView) {
    SectionDepths s;
    if (!db)
        return s;
    try {
        CLogIntervalSet lith(db);
        lith.setConnection(db);
        lith.m_filter = QStringLiteral("UWI = ") + kv::sqlQuote(uwi) + QStringLiteral(" AND LITH_LOG_ID = 'GEOLOGIST'");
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
            if (vertical) {
                s.wellTop = view(toView, sec.m_VERT_PRINT_TOP_DEPTH.GetValue(0.0));
                s.wellBase = view(toView, sec.m_VERT_PRINT_BASE_DEPTH.GetValue(0.0));
            } else {
                s.wellTop = sec.m_HORZ_PRINT_TOP_DEPTH.GetValue(0.0);
                s.wellBase = sec.m_HORZ_PRINT_BASE_DEPTH.GetValue(0.0);
            }
        }
    } catch (const kv::DbError&) {
        s.todayTop = s.todayBase = s.wellTop = s.wellBase = 0;
    }
    return s;
}

namespace {
// Paper names of the device-mode paper codes the dialogs name.
const struct {
    int code;
    const char* name;
    QPageSize::PageSizeId id;
} kPaperNames[] = {{1, "letter", QPageSize::Letter}, {5, "legal", QPageSize::Legal},
                   {3, "tabloid", QPageSize::Tabloid}, {9, "A4", QPageSize::A4},
                   {8, "A3", QPageSize::A3},          {11, "A5", QPageSize::A5},
                   {13, "B5", QPageSize::B5},         {7, "executive", QPageSize::Executive}};
} // namespace

QString PaperFromPrinter(const std::optional<kv::PrinterSelection>& printer) {
    // The paper printed is the paper named: A4 is not called letter.
    const char* name = "letter";
    if (printer)
        for (const auto& p : kPaperNames)
            if (p.code == printer->paperSize)
                name = p.name;
    const bool portrait = !printer || printer->orientation == 1;
    return QString::fromLatin1(name) + QString::fromLatin1(portrait ? " portrait" : " landscape");
}

QString TemplatePaper(const QString& paper) {
    static const QStringList six = {QStringLiteral("letter portrait"),  QStringLiteral("letter landscape"),
                                    QStringLiteral("legal portrait"),   QStringLiteral("legal landscape"),
                                    QStringLiteral("tabloid portrait"), QStringLiteral("tabloid landscape")};
    if (six.contains(paper))
        return paper;
    return paper.endsWith(u" landscape") ? QStringLiteral("letter landscape") : QStringLiteral("letter portrait");
}

bool ApplyPaper(const QString& paper, QPrinter& printer) {
    const QString name = paper.section(u' ', 0, 0);
    for (const auto& p : kPaperNames)
        if (name.compare(QLatin1String(p.name), Qt::CaseInsensitive) == 0) {
            printer.setPageSize(QPageSize(p.id));
            printer.setPageOrientation(paper.endsWith(u" landscape", Qt::CaseInsensitive) ? QPageLayout::Landscape
                                                                                          : QPageLayout::Portrait);
            return true;
        }
    return false;
}

double PaperExtentMetres(const std::optional<kv::PrinterSelection>& printer, bool vertical) {
    // Tenths of a millimetre; the paper sizes of the device mode when no
    // length and width are given.
    int length = 2794, width = 2159; // letter
    if (printer) {
        switch (printer->paperSize) {
        case 5: length = 3556, width = 2159; break;  // legal
        case 3: length = 4318, width = 2794; break;  // tabloid
        case 9: length = 2970, width = 2100; break;  // A4
        case 8: length = 4200, width = 2970; break;  // A3
        default: break;
        }
        if (printer->paperLength > 0 && printer->paperWidth > 0) {
            length = printer->paperLength;
            width = printer->paperWidth;
        }
    }
    const bool portrait = !printer || printer->orientation == 1;
    const int longer = std::max(length, width), shorter = std::min(length, width);
    const int extent = vertical == portrait ? longer : shorter;
    return extent / 10000.0;
}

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

QStringList SectionLineTexts(const SectionDepths& s) {
    auto line = [](const char* name, double a, double b) {
        return QString::asprintf("%s (%.2lf to %.2lf)", name, a, b);
    };
    return {QStringLiteral("None"), QStringLiteral("User-defined Interval"),
            line("Today Section", s.todayTop, s.todayBase), line("Well Section", s.wellTop, s.wellBase),
            line("Lithology Section", s.lithTop, s.lithBase)};
}

QString ChooseLocationMapBitmap() {
    const QString folder = kv::profile().readString(QStringLiteral("General"), QStringLiteral("Location Map"));
    return kv::ui().openFileName(QStringLiteral("Open Bitmap File"), folder,
                                 QStringLiteral("BMP Files (*.bmp) |*.bmp||"));
}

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

} // namespace kv::print
