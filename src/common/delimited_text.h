#pragma once
// The lines of a delimited text export built in memory and written whole:
// Windows-1252, CRLF line ends, through a temporary file beside the target so
// that a failure leaves an existing file as it was. A field holding the
// separator, a double quote or a line break is written in double quotes with
// its inner quotes doubled; there is no length limit.
#include <QByteArray>
#include <QString>
#include <QStringList>

namespace kv {

class DelimitedText {
public:
    explicit DelimitedText(QString separator) : m_sep(std::move(separator)) {}

    // One line of fields, each quoted when it must be.
    void addFields(const QStringList& fields);
    // A line written as it stands (titles, totals, blank lines).
    void addLine(const QString& line = {});
    QString field(const QString& value) const;
    const QString& separator() const { return m_sep; }
    int lineCount() const { return int(m_lines.size()); }

    QByteArray bytes() const;
    // False with `error` set when the file cannot be written.
    bool write(const QString& path, QString* error) const;

private:
    QString m_sep;
    QStringList m_lines;
};

// The separator and extension of the export formats: 0 comma ("CSV"), 1 tab
// ("TXT"), 2 blank ("TXT").
QString ExportSeparator(int format);
QString ExportExtension(int format);

} // namespace kv
