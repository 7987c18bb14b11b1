/*
 * Turns the lines of an AGS well list into checked wells without touching the database. SplitLine
 * brings a line to its fixed number of fields, and ParseLine builds on it, refusing a line without
 * a UWI or well name but only noting values it cannot read. The importer parses the whole list
 * this way before it writes the first row.
 */
#include "import/ags_import.h"

#include "common/date_format.h"
#include "common/number_parse.h"

namespace {

QString Cleaned(const QString& text) { return QString(text).remove(u',').trimmed(); }

} // namespace

bool CAgsImport::IsHeaderLine(const QString& line) { return line.contains(QLatin1String("Well Name")); }

QStringList CAgsImport::SplitLine(const QString& line) {
    QStringList fields = line.split(u'\t');
    // A line with 5 fields gets 28 empty ones, so later code can index up to 33.
    while (fields.size() < kFieldCount)
        fields << QString();
    // With 35 parts, parts 33 to 35 are joined again with their tabs.
    if (fields.size() > kFieldCount) {
        // The last field runs to the end of the line.
        const QString rest = fields.mid(kFieldCount - 1).join(u'\t');
        fields = fields.mid(0, kFieldCount - 1);
        fields << rest;
    }
    return fields;
}

bool CAgsImport::ParseLine(const QString& line, int lineNumber, CAgsWell& well, QString* error, QStringList* notes) {
    auto fail = [&](const QString& why) {
        if (error)
            *error = why;
        return false;
    };
    well = CAgsWell();
    well.line = lineNumber;
    well.fields = SplitLine(line);
    if (well.Field(1).trimmed().isEmpty())
        return fail(QStringLiteral("field 1 (UWI) is empty; the well was not imported."));
    if (well.Field(2).trimmed().isEmpty())
        return fail(QStringLiteral("field 2 (well name) is empty; the well was not imported."));
    for (int n : kNumberFields) {
        const QString t = Cleaned(well.Field(n));
        double v = 0;
        const QByteArray b = t.toLatin1();
        // Only a cleaned copy is tested: "1,250.5" passes and keeps its comma in the field.
        if (!t.isEmpty() && !kv::parseWholeNumber(std::string_view(b.constData(), std::size_t(b.size())), v)) {
            if (notes)
                *notes << QStringLiteral("field %1 \"%2\" is not a number; it was left empty.").arg(n).arg(well.Field(n));
            well.fields[n - 1].clear();
        }
    }
    for (int f : {26, 27}) {
        const QString t = well.Field(f).trimmed();
        if (t.isEmpty())
            continue;
        TIMESTAMP_STRUCT ts{};
        if (!ParseDateTimeByName(t, ts, QStringLiteral("MM/DD/YYYY"))) {
            if (notes)
                *notes << QStringLiteral("field %1 \"%2\" is not a date MM/DD/YYYY; it was left empty.").arg(f).arg(t);
            // The date keeps its default value and the well stays valid.
            continue;
        }
        (f == 26 ? well.spud : well.finalDrill) = kv::DbTimestamp::fromDate(ts.year, ts.month, ts.day);
    }
    return true;
}
