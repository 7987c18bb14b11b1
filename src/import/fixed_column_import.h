#pragma once
// The older fixed-column ASCII import: from a chosen start line on, fields
// picked by number give survey stations (measured depth, inclination,
// azimuth) or the samples of one digital curve. The whole file is read and
// checked before anything is written, in one transaction.
#include "common/xy_binary.h"
#include "import/core_imports.h"

#include <QChar>
#include <QString>

#include <vector>

class CDynaDatabase;

namespace kv {
class ProgressSink;
}

class CFixedColumnImport {
public:
    struct Station {
        int line = 0;
        double md = 0, inc = 0, az = 0;
    };

    QString dataFile;
    QChar delimiter = u' ';
    int startLine = 0; // index of the first line read (0 for the file's first)

    // The line as the column lists show it: each run of white space one blank.
    static QString CollapseLine(const QString& line);
    // Field n (from 1) of a collapsed line cut at the delimiter; "FAIL" beyond the end.
    static QString FieldOf(const QString& line, QChar delimiter, int n);

    // The numbers of the columns (from 1) of every line from the start line on;
    // lines of words only are counted in `headers` and left out, a line with a
    // field missing or not a number is skipped and noted in `skipped`. False
    // only when the file cannot be read or the user cancels (the message).
    bool ReadRows(const std::vector<int>& columns, std::vector<std::pair<int, std::vector<double>>>& rows,
                  QString* error, int* headers = nullptr, kv::ProgressSink* progress = nullptr,
                  std::vector<CSkippedLine>* skipped = nullptr) const;

    // Survey stations; a line with a negative value is skipped, and of a
    // repeated depth the first line stays. Skipped lines are noted.
    bool ReadStations(int mdColumn, int incColumn, int azColumn, std::vector<Station>& stations, QString* error,
                      kv::ProgressSink* progress = nullptr, std::vector<CSkippedLine>* skipped = nullptr) const;
    // Replaces the group's stations from the file's shallowest depth down.
    CColumnImportResult ImportSurvey(CDynaDatabase& db, const QString& uwi, const QString& group, int mdColumn,
                                     int incColumn, int azColumn, kv::ProgressSink* progress = nullptr) const;

    // Curve samples in depth order; of a repeated depth the first line stays.
    bool ReadSamples(int depthColumn, int dataColumn, CXYBinary& samples, QString* error,
                     kv::ProgressSink* progress = nullptr, std::vector<CSkippedLine>* skipped = nullptr) const;
    // Merges the samples into the curve (or replaces its samples); a new
    // curve row gets the units "N/A" and no null value. A file that gives no
    // sample writes nothing.
    CColumnImportResult ImportCurve(CDynaDatabase& db, const QString& uwi, const QString& curveId, int depthColumn,
                                    int dataColumn, bool replace, kv::ProgressSink* progress = nullptr) const;
};
