#pragma once
// Turns a tiling SVG pattern into a placeable Windows metafile: the picture is
// painted through a paint device whose engine writes metafile records, every
// curve flattened into polygons, so that the files read like any library
// symbol.
#include "platform/draw_types.h"

#include <QByteArray>
#include <QColor>
#include <QString>

#include <optional>

namespace kv {

struct SvgConversion {
    // Metafile units per SVG view-box unit (the view box counted in points).
    double scale = 127.0 / 54.125; // the common 54.125-unit tile becomes half an inch
    int unitsPerInch = 254;
    // Painted under the pattern over the whole tile; none for a plain pattern.
    std::optional<QColor> background;
    // Every colour but white drawn black: the monochrome picture of a
    // coloured drawing.
    bool inkOnly = false;
};

// The placeable metafile of the SVG file, or none with the reason (naming the
// file) in *error: an unreadable file, an element the conversion does not
// know, or a picture element (images and text have no place in a pattern).
std::optional<QByteArray> SvgToPlaceableMetafile(const QString& svgPath, const SvgConversion& how,
                                                 QString* error);

// The placeable metafile of an enhanced metafile, its frame kept as its size
// at `how`'s units per inch (its scale is not used),
// drawn through the same recording device (curves flattened; pictures and
// text refused). None with the reason, naming the file.
std::optional<QByteArray> EmfToPlaceableMetafile(const QString& emfPath, const SvgConversion& how, QString* error);

// The monochrome colour of a drawing's colour: white stays, all else is black.
ColorRef InkOnly(ColorRef c);

// A placeable metafile with every pen, brush and text colour made ink-only
// (pictures it holds keep their colours). None with the reason for bytes
// that are not a readable placeable metafile.
std::optional<QByteArray> InkOnlyPlaceableMetafile(const QByteArray& placeable, QString* error);

} // namespace kv
