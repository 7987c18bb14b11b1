#pragma once
// The ASCII curve import by column mapping: depth and value columns of a
// delimited file go into existing digital curves of the log's well, merged
// into the stored samples ("APPEND") or taking their place ("REPLACE"). The
// mapping (curve layer, curve ID, column, action) is what the dialog's lists
// show; it can be saved to and read from an ".acm" mapping file.
#include "common/xy_binary.h"

#include <QString>
#include <QStringList>

#include <vector>

class CDynaDatabase;

namespace kv {
class ProgressSink;
}

class CAsciiCurveMapping {
public:
    // One row of the curve list.
    struct CurveRow {
        QString layer;   // "Curve Layer": the layer's ID
        QString curveId; // "Curve ID"
        QString mapped;  // "Mapped Data": "Column n", empty when free
        QString action;  // "APPEND" or "REPLACE"
        bool IsMapped() const { return !mapped.isEmpty(); }
    };

    // What an import came to: `ok` with the closing text, or the message.
    // What stopped an import: the caption its message is shown under.
    enum class Failure { None, Input, Mapping, File, Database, Nothing };
    struct Result {
        bool ok = false;
        bool cancelled = false;
        Failure failure = Failure::None;
        bool keptStoredRows = false; // No to replacing stored rows: nothing changed
        QString message;
        int headerLines = 0;
        int curvesWritten = 0;
    };

    static constexpr const char* kSection = "ASCII Curve Mapping";

    QString dataFile;
    int delimiterCode = 2;
    int columnCount = -1;
    int depthColumn = 0; // zero-based
    std::vector<CurveRow> curves;
    QStringList columns; // "Column 1" ...
    QString firstDataLine; // the line the last scan counted the columns on

    // The curve layers of the log (object type 1 with a curve ID), in the
    // order the database gives them. Throws kv::DbError.
    void FillCurveList(CDynaDatabase& db, const QString& projectId);

    // The column count of the first data line (header and empty lines
    // skipped); -1 when there is none. False when the file cannot be read.
    bool ScanDataFile(QString* error = nullptr);
    // Up to `maxLines` lines of the file for the preview, delimiters shown as
    // five blanks.
    QString Preview(int maxLines = 500) const;

    // Maps a column onto a curve row (the dialog's drop).
    bool DropColumn(int columnIndex, int curveRow, bool append);
    void ClearAllMapping();
    void ClearMapping(int curveRow);
    void SwitchAction(int curveRow);
    // Makes a column the depth column; a curve mapped to it loses its mapping.
    void SetDepthColumn(int columnIndex);

    // The mapping file's keys CURVE0, CURVE1 ... for the mapped rows.
    bool SaveMapping(const QString& path, QString* error = nullptr) const;
    bool LoadMapping(const QString& path);
    // One mapping value "layer|curve ID|column|action" applied to the lists.
    void ApplyMappingLine(const QString& value);

    // The curve row whose "Mapped Data" is "Column n", or -1.
    int FindRowForColumn(int n) const;
    // Cuts the text at the first "-|-" into the parts before and after it; a
    // text opening with "#" gives two empty parts; without the marker both
    // stay as they were.
    static void SplitAtMarker(const QString& text, QString& before, QString& after);

    // Reads the file, checks every mapped row and writes all curves of the
    // well in one transaction; nothing is written when a line or a curve is
    // wrong or the user cancels.
    Result Import(CDynaDatabase& db, const QString& uwi, kv::ProgressSink* progress = nullptr) const;
};
