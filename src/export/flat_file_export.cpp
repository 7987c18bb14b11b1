/*
 * Turns the geologist's lithology tables of one well into comma-separated text files, one for each
 * chosen category. Export checks that the well may be read, matches the chosen list entries to
 * tags and calls WriteKind for each match. WriteKind has BuildKind query, sort and format the
 * rows, then writes the finished text to the base name plus the tag. The rock codes and the count
 * of left-out grain size rows are kept in the object, filled while texts are built; Export reads
 * the count afterwards for its message.
 */
#include "export/flat_file_export.h"

#include "common/export_file.h"
#include "common/grain_size.h"
#include "export/table_rows.h"
#include "platform/cp1252.h"
#include "platform/db_error.h"
#include "schema/access_sets.h"

#include <QFile>

#include <algorithm>
#include <cmath>

using kv::exports::ExportResult;
using kv::exports::NumberOf;
using kv::exports::TableRows;

namespace {

QString F2(double v) { return QString::asprintf("%.2f", v); }

// Ties a file's tag to its list entry and to the rows it is built from. The entry must hold the
// tag in parentheses, because Export recognises a chosen kind by that text alone.
struct Kind {
    const char* tag;
    const char* entry;
    const char* table;
    const char* clause;
    bool subSort; // S, else "TOP_DEPTH, MAJOR_ROCK_TYPE, BEDDING_TYPE"
};

// Tags may share a table, and then the clause alone keeps them apart: FWK and POR both read
// KV_LITH_CATEGORY_SUBINTERVAL_1. The order here is that of the list shown to the user; Export
// writes in an order of its own.
const Kind kKinds[] = {
    {"FWK", "Framework (FWK)", "KV_LITH_CATEGORY_SUBINTERVAL_1", " AND CATEGORY = 'fwk'", true},
    {"GSZ", "Grain Size (GSZ)", "KV_LITH_GRAIN_SIZE", "", true},
    {"ILG", "Interpreted Lithology (ILG)", "KV_LITH_MAJOR_ROCK_TYPE", "", false},
    {"OIL", "Oil Show (OIL)", "KV_LITH_OIL_SHOW", "", true},
    {"POR", "Porosity (POR)", "KV_LITH_CATEGORY_SUBINTERVAL_1", " AND CATEGORY = 'por'", true},
    {"PTY", "Porosity Type (PTY)", "KV_LITH_CATEGORY_TYPE", " AND CATEGORY = 'por'", false},
    {"RND", "Rounding (RND)", "KV_LITH_CATEGORY_SUBINTERVAL_2", " AND CATEGORY = 'rnd'", true},
    {"SRT", "Sorting (SRT)", "KV_LITH_CATEGORY_SUBINTERVAL_2", " AND CATEGORY = 'srt'", true},
};

const Kind* FindKind(const QString& tag) {
    for (const Kind& k : kKinds)
        if (tag == QLatin1String(k.tag))
            return &k;
    return nullptr;
}

} // namespace

CFlatFileExport::CFlatFileExport(CDynaDatabase* db, QString uwi, QString baseName)
    : m_db(db), m_uwi(std::move(uwi)), m_baseName(std::move(baseName)) {}

QStringList CFlatFileExport::CategoryEntries() {
    QStringList entries;
    for (const Kind& k : kKinds)
        entries << QString::fromLatin1(k.entry);
    return entries;
}

QString CFlatFileExport::BuildKind(const QString& tag) {
    const Kind* k = FindKind(tag);
    // The clause is appended as it stands, so it must be empty or begin with " AND ".
    const QString filter = kv::exports::UwiFilter(m_uwi) + QStringLiteral(" AND LITH_LOG_ID = 'GEOLOGIST'") + QLatin1String(k->clause);
    TableRows rows(m_db, QString::fromLatin1(k->table), filter, m_rowHook);
    // The result holds row numbers in sorted order; the rows are read through them below. Kinds
    // with sub-intervals need the two extra keys to order the parts inside one bed.
    const std::vector<int> order =
        k->subSort ? rows.orderBy({{"TOP_DEPTH"}, {"MAJOR_ROCK_TYPE", false}, {"BEDDING_TYPE", false}, {"SUB_TOP_DEPTH"}, {"SUB_BASE_DEPTH", true, true}})
                   : rows.orderBy({{"TOP_DEPTH"}, {"MAJOR_ROCK_TYPE", false}, {"BEDDING_TYPE", false}});
    // Read once per object, and only when the ILG file is wanted. The flag is set before the file
    // is opened, so a missing rocks file is not tried again and the code column stays empty.
    if (tag == QLatin1String("ILG") && !m_rocksLoaded) {
        m_rocksLoaded = true;
        QFile f(m_rocksFile);
        if (!m_rocksFile.isEmpty() && f.open(QIODevice::ReadOnly))
            m_rockCodes = ParseRockCodes(kv::fromCp1252(f.readAll()));
    }
    QString out;
    for (int r : order) {
        auto n = [&](const char* c) { return rows.number(r, c, 0); };
        auto t = [&](const char* c) { return rows.text(r, c); };
        if (tag == QLatin1String("FWK")) {
            // The sign is a marker, not an amount: a total of -15 is written as "?,15.00" and 15
            // as ",15.00", so the number column is never negative.
            const double total = n("TOTAL_FROM");
            out += F2(n("SUB_TOP_DEPTH")) + u',' + F2(n("SUB_BASE_DEPTH")) + u',' + (total < 0 ? QStringLiteral("?") : QString()) + u',' +
                   F2(std::fabs(total)) + u'\n';
        } else if (tag == QLatin1String("GSZ")) {
            // Only the limits of known size classes count.
            std::vector<double> limits;
            for (const char* c : {"SIZE_FROM", "SIZE_TO"}) {
                // -1 stands for "no limit". A class counts only when both limits come back as zero
                // or more, so a true lower limit of 0 is kept.
                double lower = -1, upper = -1;
                GrainSizeClassLimits(t(c).toLower(), t("SCALE_SOURCE").toLower(), QString(), lower, upper);
                if (lower >= 0 && upper >= 0) {
                    limits.push_back(lower);
                    limits.push_back(upper);
                }
            }
            // One known class is enough for a row; it is left out and counted only when neither
            // end is known.
            if (limits.empty()) {
                ++m_unknownGrainRows;
                continue;
            }
            // Taken over both classes together, so the finer limit comes first whichever way the
            // range was entered: 0.25 to 0.5 followed by 0.125 to 0.25 gives 0.12500,0.50000.
            const auto [lo, hi] = std::minmax_element(limits.begin(), limits.end());
            out += F2(n("SUB_TOP_DEPTH")) + u',' + F2(n("SUB_BASE_DEPTH")) + u',' + QString::asprintf("%.5f", *lo) + u',' +
                   QString::asprintf("%.5f", *hi) + u'\n';
        } else if (tag == QLatin1String("ILG")) {
            const QString rock = t("MAJOR_ROCK_TYPE"), modifier = t("ROCK_MODIFIER");
            // The key is lower-cased, while ParseRockCodes keeps names as the rocks file has them,
            // so a name matches only if it stands there in lower case. A name without a match gets
            // an empty code.
            const QString key = (modifier.isEmpty() ? rock : rock + u' ' + modifier).toLower();
            out += F2(n("TOP_DEPTH")) + u',' + F2(n("BASE_DEPTH")) + u',' + rock + (modifier.isEmpty() ? QString() : QStringLiteral(" ")) +
                   modifier + u',' + m_rockCodes.value(key) + u'\n';
        } else if (tag == QLatin1String("OIL")) {
            // The stain takes precedence: the hydrocarbon type and the dead values are used only
            // when no stain type is stored. Either way the larger end of the range is written, so
            // 10 to 25 gives 25.00.
            const QString stain = t("STAIN_TYPE");
            if (!stain.isEmpty())
                out += F2(n("SUB_TOP_DEPTH")) + u',' + F2(n("SUB_BASE_DEPTH")) + u',' + stain + u',' +
                       F2(std::max(n("STAIN_FROM"), n("STAIN_TO"))) + u'\n';
            else
                out += F2(n("SUB_TOP_DEPTH")) + u',' + F2(n("SUB_BASE_DEPTH")) + u',' + t("HYDROCARBON_TYPE") + u',' +
                       F2(std::max(n("DEAD_FROM"), n("DEAD_TO"))) + u'\n';
        } else if (tag == QLatin1String("POR")) {
            out += F2(n("SUB_TOP_DEPTH")) + u',' + F2(n("SUB_BASE_DEPTH")) + u',' + F2(n("TOTAL_FROM")) + u'\n';
        } else if (tag == QLatin1String("PTY")) {
            // Each pair gives a line with its y value and no depth. The x values only limit how
            // many lines there are: "1 2" against "10 20 30" gives 10.00 and 20.00.
            for (const auto& [x, y] : ParseValuePairs(t("DISPLAY_X"), t("DISPLAY_Y")))
                out += F2(y) + u',' + t("OBJ_TYPE") + u'\n';
        } else if (tag == QLatin1String("RND")) {
            out += F2(n("SUB_TOP_DEPTH")) + u',' + F2(n("SUB_BASE_DEPTH")) + u',' + t("OBJ_TYPE") + u',' + t("OBJ_TYPE_TO") + u'\n';
        } else {
            out += F2(n("SUB_TOP_DEPTH")) + u',' + F2(n("SUB_BASE_DEPTH")) + u',' + t("OBJ_TYPE") + u'\n';
        }
    }
    return out;
}

bool CFlatFileExport::WriteKind(const QString& tag, QString& error) {
    const QString path = m_baseName + u'.' + tag;
    QString text;
    // The whole text is built before the file is opened, so a database error leaves a file from an
    // earlier export untouched.
    try {
        text = BuildKind(tag);
    } catch (const kv::DbError& e) {
        error = path + QStringLiteral(": ") + e.text();
        return false;
    }
    kv::ExportFile file(path);
    if (!file.open() || !file.write(text) || !file.commit()) {
        error = kv::cannotOpenMessage(path) + QStringLiteral(" (") + file.error() + u')';
        return false;
    }
    return true;
}

ExportResult CFlatFileExport::Export() {
    try {
        if (QString refused; !kv::MayReadWellOrSay(m_db, m_uwi, QStringLiteral("Not exported"), &refused))
            return ExportResult::fail(ExportResult::Refused, refused, QStringLiteral("System Message"));
    } catch (const kv::DbError& e) {
        return ExportResult::fail(ExportResult::Failed, e.text(), QStringLiteral("ASCII Export Failed"));
    }
    QStringList failed;
    // Tags in the order the writers are tried.
    for (const char* tag : {"ILG", "GSZ", "POR", "OIL", "FWK", "SRT", "RND", "PTY"}) {
        bool chosen = false;
        for (const QString& e : m_entries)
            chosen = chosen || e.contains(u'(' + QString::fromLatin1(tag) + u')');
        if (!chosen)
            continue;
        QString error;
        // A failure is noted and the loop goes on, so one bad kind does not hold back the rest.
        if (!WriteKind(QString::fromLatin1(tag), error))
            failed << error;
    }
    QString message = failed.isEmpty() ? QStringLiteral("ASCII file export completed.")
                                       : QStringLiteral("These files were not written:\n") + failed.join(u'\n');
    if (m_unknownGrainRows > 0)
        message += QStringLiteral("\n\n%1 grain size rows without a known size class were left out of the .GSZ file.").arg(m_unknownGrainRows);
    // fail() builds the successful result too; the first argument, not the function's name,
    // carries the outcome.
    return ExportResult::fail(failed.isEmpty() ? ExportResult::Written : ExportResult::Failed, message,
                              failed.isEmpty() ? QStringLiteral("System Message") : QStringLiteral("ASCII Export Failed"));
}
