/*
 * Turns the core analysis sections of one well into delimited text and writes it to a file. Export
 * first has BuildText assemble the whole text in memory and opens the file only afterwards, so a
 * database error while reading leaves the file alone. BuildText takes the rows in depth order,
 * carries the base of the previous row along to find gaps, and passes stored text through Field,
 * which quotes it to suit the separator. m_format picks the separator for the whole text.
 */
#include "export/core_section_export.h"

#include "common/export_file.h"
#include "export/table_rows.h"
#include "platform/db_error.h"

using kv::exports::ExportResult;
using kv::exports::TableRows;

QString CCoreSectionExport::Extension(int format) { return format == 0 ? QStringLiteral("CSV") : QStringLiteral("TXT"); }

// 0 gives a comma and 1 a tab; every other value falls through to the blank.
QString CCoreSectionExport::Separator(int format) {
    return format == 0 ? QStringLiteral(",") : format == 1 ? QStringLiteral("\t") : QStringLiteral(" ");
}

// Tabs, quotes and line breaks force quoting in every format, the separator only in its own. Inner
// quotes are doubled before the outer pair goes on: a "b" becomes "a ""b""".
QString CCoreSectionExport::Field(const QString& value, int format) {
    const QString sep = Separator(format);
    if (!value.contains(sep) && !value.contains(u'"') && !value.contains(u'\t') && !value.contains(u'\n') && !value.contains(u'\r'))
        return value;
    QString quoted = value;
    quoted.replace(QLatin1String("\""), QLatin1String("\"\""));
    return u'"' + quoted + u'"';
}

QString CCoreSectionExport::BuildText() {
    const QString s = Separator(m_format);
    QString out = QStringLiteral("CORE_ID") + s + QStringLiteral("SLEEVE_ID") + s + QStringLiteral("TOP") + s + QStringLiteral("BASE") + s +
                  QStringLiteral("TYPE\n");
    TableRows rows(m_db, QStringLiteral("KV_CORE_ANALYSIS_SECTIONS"), kv::exports::UwiFilter(m_uwi), m_rowHook);
    // Has no meaning until the first row is done; `first` keeps it from being compared before
    // that.
    double prevBase = -1;
    bool first = true;
    for (int r : rows.orderBy("TOP_DEPTH")) {
        const QString id = Field(rows.text(r, "CORE_ANALYSIS_ID"), m_format);
        const double top = rows.number(r, "TOP_DEPTH");
        // A top below the previous base means missing core. Sections 100 to 101.5 and 103 to 104
        // give a filler from 101.50 to 103 with sleeve NA and type LC, under the core ID of the
        // lower section. Tops that touch or overlap add no filler.
        if (!first && top > prevBase)
            out += id + s + QStringLiteral("NA") + s + QString::asprintf("%.2f", prevBase) + s + Field(rows.text(r, "TOP_DEPTH"), m_format) +
                   s + QStringLiteral("LC\n");
        first = false;
        // The sleeve number is the stored box number plus one: BOX_ID 0 is written as 1.
        out += id + s + QString::asprintf("%.0f", rows.number(r, "BOX_ID") + 1) + s + QString::asprintf("%.2f", top) + s +
               QString::asprintf("%.2f", rows.number(r, "BASE_DEPTH")) + s + Field(rows.text(r, "TYPE"), m_format) + u'\n';
        prevBase = rows.number(r, "BASE_DEPTH");
    }
    return out;
}

ExportResult CCoreSectionExport::Export(const QString& path) {
    QString text;
    try {
        text = BuildText();
    } catch (const kv::DbError& e) {
        return ExportResult::fail(ExportResult::Failed, e.text() + QStringLiteral("\n\n") + path + QStringLiteral(" was not written."),
                                  e.state().isEmpty() ? QStringLiteral("Core Data Export Failed") : e.state());
    }
    kv::ExportFile file(path);
    // The checks stop at the first step that fails, and file.error() then goes into the message.
    if (!file.open() || !file.write(text) || !file.commit())
        return ExportResult::fail(ExportResult::Failed, kv::cannotOpenMessage(path) + u'\n' + file.error(),
                                  QStringLiteral("Core Data Export Failed"));
    // fail() only bundles a status with its texts; with Written the result still counts as ok().
    return ExportResult::fail(ExportResult::Written, QStringLiteral("File ") + path + QStringLiteral(" created"),
                              QStringLiteral("Core Data Export File Created"));
}
