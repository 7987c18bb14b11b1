#pragma once
// What the texture and porosity layers and their builders share: the tool
// kinds the document registers a builder under, the update hints a builder
// sends, the highlight colours, and the question a layer asks an open builder.
#include "platform/dc.h"

#include <QString>

class CDynaDatabase;
class CLayerView;
class CKelvaneDoc;
class CLithIntervalBuffer;
class QWidget;

namespace kv::texture {

// Tool kinds of the document's modeless tool dialog.
inline constexpr int kToolPorosityType = 5;
inline constexpr int kToolPorosityGrade = 6;
inline constexpr int kToolSorting = 8;
inline constexpr int kToolRounding = 9;
inline constexpr int kToolFramework = 10;
inline constexpr int kToolGrainSize = 11;
inline constexpr int kToolCarbTexture = 24;

// Update hint bits.
inline constexpr int kHintTexture = 0x2;
inline constexpr int kHintRockFill = 0x4;
inline constexpr int kHintPorosityGrade = 0x8;
inline constexpr int kHintPorosityType = 0x10;
inline constexpr int kHintGrainSize = 0x20;
inline constexpr int kHintFramework = 0x80;
inline constexpr int kHintRounding = 0x100;
inline constexpr int kHintSorting = 0x200;
inline constexpr int kHintCarbTexture = 0x80000;

inline constexpr kv::ColorRef kProfileGrey = kv::RGB(128, 128, 128);
inline constexpr kv::ColorRef kEntireHighlight = kv::RGB(200, 0, 200);
inline constexpr kv::ColorRef kSubHighlight = kv::RGB(0, 200, 200);

// Implemented by every builder dialog, so that a layer can tell the mode of
// the one that is open.
class ITextureBuilder {
public:
    virtual ~ITextureBuilder() = default;
    virtual bool IsMatrixMode() const { return false; }
};

// The document's open builder when it is registered under `kind`, else null.
ITextureBuilder* OpenBuilder(const CKelvaneDoc* doc, int kind);
bool IsToolOpen(const CKelvaneDoc* doc, int kind);

// Registers a builder as the document's one tool dialog (closing any other).
// Clearing it again happens only while the registration still names it.
void RegisterBuilder(CKelvaneDoc* doc, QWidget* builder, int kind);
void UnregisterBuilder(CKelvaneDoc* doc, QWidget* builder, int kind);

// Fills a region with a named hatch ("HS_FDIAGONAL", "HS_CROSS", "HS_DIAGCROSS",
// "HS_BDIAGONAL", "HS_HORIZONTAL", "HS_VERTICAL"): lines in `lines` over `back`.
// False (nothing drawn) for an empty or unknown name.
bool FillRegionPattern(kv::DC& dc, const kv::Region& region, const QString& pattern,
                       kv::ColorRef back, kv::ColorRef lines);

// Draws the layer's heading cell (row *line, counted on) with `text` and gives
// the position across the depth axis where its scale labels go: the middle of
// the quarter-inch row, under the data area when printing; -1 when the row
// lies above the heading.
int DrawHeadingRow(CLayerView& v, kv::DC& dc, int* line, bool print, const QString& text);

// The "Subinterval Size 2" setting of a sub-interval size: hundredths of a
// depth unit, rounded (0.29 gives 29); 100 when the size is not above 0.
int SubIntervalSizeSetting(double size);

// Removes the identical texture and category rows that edits of beds without
// a rock type (or bedding type) once wrote twice: once per well and program
// run, retried at the next refresh after a database error. Returns the rows removed.
int RemoveDuplicateSubRows(CDynaDatabase* db, const QString& uwi);
// The same for a layer's well; the layer's buffer reads its window again when rows went.
void RemoveDuplicateSubRows(CKelvaneDoc* doc, const QString& uwi, CLithIntervalBuffer* buffer);

} // namespace kv::texture
