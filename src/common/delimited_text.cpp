/*
 * Collects export lines in memory and turns them into file bytes only when asked. Quoting happens
 * as fields are added, while encoding and line ends wait for bytes(), which write() passes on
 * whole.
 */
#include "common/delimited_text.h"

#include "platform/cp1252.h"
#include "platform/folder_file.h"

namespace kv {

QString DelimitedText::field(const QString& value) const {
    // The separator test needs the empty check, because every string contains an empty string and
    // all fields would be quoted. With a comma separator, 5" pipe becomes "5"" pipe" and a plain
    // 12 stays 12.
    const bool quote = (!m_sep.isEmpty() && value.contains(m_sep)) || value.contains(QLatin1Char('"')) ||
                       value.contains(QLatin1Char('\n')) || value.contains(QLatin1Char('\r'));
    if (!quote)
        return value;
    QString inner = value;
    inner.replace(QLatin1String("\""), QLatin1String("\"\""));
    return QLatin1Char('"') + inner + QLatin1Char('"');
}

void DelimitedText::addFields(const QStringList& fields) {
    QStringList out;
    out.reserve(fields.size());
    for (const QString& f : fields)
        out << field(f);
    m_lines << out.join(m_sep);
}

void DelimitedText::addLine(const QString& line) {
    m_lines << line;
}

QByteArray DelimitedText::bytes() const {
    QByteArray out;
    for (const QString& line : m_lines) {
        out += toCp1252(line);
        out += "\r\n";
    }
    return out;
}

bool DelimitedText::write(const QString& path, QString* error) const {
    return writeFileWhole(path, bytes(), error);
}

QString ExportSeparator(int format) {
    switch (format) {
    case 0: return QStringLiteral(",");
    case 1: return QStringLiteral("\t");
    default: return QStringLiteral(" ");
    }
}

QString ExportExtension(int format) {
    return format == 0 ? QStringLiteral("CSV") : QStringLiteral("TXT");
}

} // namespace kv
