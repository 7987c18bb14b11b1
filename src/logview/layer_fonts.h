#pragma once
// Character formats of the log's texts, read from KV_RCH_FONTS per well and
// font type with the system rows and a built-in format as fallbacks, and the
// device fonts made from them. Formats are cached per connection and well so
// that painting reads the table once; InvalidateLayerFonts drops the cache
// when the fonts change.
#include "platform/dc.h"
#include "platform/rich_char_format.h"

#include <QString>

class CDynaDatabase;

namespace kv::logview {

inline constexpr const char* kLayerFont = "RTF Layer Font";
inline constexpr const char* kFormTopFont = "RTF Form Top Font";
inline constexpr const char* kDirSurveyFont = "RTF Dir Survey Font";
inline constexpr const char* kBitFont = "RTF Bit Font";
inline constexpr const char* kTrackFont = "RTF Track Font";
inline constexpr const char* kDepthFont = "RTF Depth Font";

// The built-in format of a font type when no row exists.
RichCharFormat DefaultLayerFontFormat(const QString& type);
// The track header's built-in format (12 point Arial, black).
RichCharFormat DefaultTrackFontFormat();

// The layer font of a type for a well: the well's row, else "SYSTEM (M)" or
// "SYSTEM (I)", else the built-in format. A database error is reported after
// the paint and gives the built-in format.
RichCharFormat GetLayerFontFormat(CDynaDatabase* db, const QString& uwi, const QString& type,
                                  bool metric);
// The track header format: the well's row, else the "SYSTEM" row, else 12 point Arial.
RichCharFormat GetTrackFontFormat(CDynaDatabase* db, const QString& uwi);

// Drops cached formats (all connections when null).
void InvalidateLayerFonts(CDynaDatabase* db = nullptr);
// How many times the table was read (tests check the cache).
int LayerFontReads();

// A device font from a format: the height of its size and the width of half
// its size as the device writes what the screen shows (ScreenFontPixels),
// weight and effects from the format.
Font FontFromFormat(const DC* dc, const RichCharFormat& cf, int pointSize, int escapement,
                    int orientation);

} // namespace kv::logview
