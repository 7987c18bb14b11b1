#pragma once
// Placeable metafiles on disk (a 22-byte header in front of a standard
// metafile) and the compiler of symbol scripts into such files.
#include "platform/wmf.h"

#include <QSize>
#include <QString>
#include <QStringList>

#include <optional>

namespace kv {

// Reads a placeable metafile. Units per inch and the size (the bounding box's
// right and bottom) are reported when asked for. None for a missing file, a
// short or wrong header, or a metafile whose lengths do not fit the file.
std::optional<Metafile> LoadMetafileBits(const QString& path, int* unitsPerInch = nullptr,
                                         QSize* size = nullptr);

// Puts the placeable header in front of the plain metafile at path. The new
// file is written beside the old one and takes its name in one step, keeping
// the old file's modification time.
bool WritePlaceableHeader(const QString& path, int unitsPerInch, int width, int height);

// The colour of a script argument: a name of the table, else nine digits.
ColorRef ScriptColor(const QString& text);

class CMetafileSymbol {
public:
    static constexpr int kMaxPens = 9, kMaxBrushes = 9, kMaxRects = 9, kMaxPolys = 4,
                         kMaxPolyPoints = 20;

    // Compiles the script into script-name.wmf beside it (colour) and into
    // Mono/script-name.wmf (monochrome). False when the script cannot be read.
    bool Compile(const QString& scriptPath, bool makeColour, bool makeMono);
    // Compiles the colour file and saves a bitmap of it at the screen's
    // resolution as the script's name up to its first "." plus ".dib".
    bool CompileToBitmap(const QString& scriptPath);

    // Results of the last pass.
    QString m_strOutputFile;
    std::optional<Metafile> m_hMetafile;
    int m_nUnitsPerInch = 0;
    int m_nAreaWidth = 0, m_nAreaHeight = 0;

private:
    bool runPass(bool mono);
    void runLine(const QString& line, bool mono);

    QStringList m_lines;
    MetafileRecorder* m_rec = nullptr;
    int m_pens[kMaxPens] = {};
    int m_nPens = 0;
    int m_brushes[kMaxBrushes] = {};
    int m_nBrushes = 0;
    Rect m_rects[kMaxRects];
    int m_nRects = 0;
    QPoint m_polys[kMaxPolys][kMaxPolyPoints];
    int m_polyPoints[kMaxPolys] = {};
    int m_nPolys = 0;
    bool m_bExtentSet = false;
    QPoint m_ptCurrent, m_ptLine;
};

} // namespace kv
