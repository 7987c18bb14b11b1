#pragma once
// Rich text of the annotations: our own reader and writer of the RTF subset
// that rich-edit controls write (fonts, sizes, effects, colours, alignment,
// indents, tab stops, bullets), to and from a QTextDocument, and the
// conversion between a stored character format and Qt's.
//
// Lengths in a document are 96-per-inch layout units (1 unit = 15 twips), so
// a document laid out without a paint device wraps the same on any target and
// is scaled to the device when drawn.
#include "platform/interaction.h"
#include "platform/rich_char_format.h"

#include <QString>
#include <QTextCharFormat>

class QTextCursor;
class QTextDocument;

namespace kv {

// Mask bits of a character format beyond the effect bits (cfe::).
namespace cfm {
constexpr std::uint32_t Bold = 0x1;
constexpr std::uint32_t Italic = 0x2;
constexpr std::uint32_t Underline = 0x4;
constexpr std::uint32_t StrikeOut = 0x8;
constexpr std::uint32_t Protected = 0x10;
constexpr std::uint32_t Weight = 0x00400000;
constexpr std::uint32_t BackColor = 0x04000000;
constexpr std::uint32_t CharSet = 0x08000000;
constexpr std::uint32_t Offset = 0x10000000;
constexpr std::uint32_t Face = 0x20000000;
constexpr std::uint32_t Color = 0x40000000;
constexpr std::uint32_t Size = 0x80000000;
// The fields a selection's format reports when they are the same throughout.
constexpr std::uint32_t Common = Bold | Italic | Underline | StrikeOut | Protected | Weight | BackColor |
                                 CharSet | Offset | Face | Color | Size;
} // namespace cfm
// Effect bits for automatic colours.
namespace cfe {
constexpr std::uint32_t AutoBackColor = 0x04000000;
constexpr std::uint32_t AutoColor = 0x40000000;
} // namespace cfe

namespace rtf {

// Twips per layout unit of a document (96 units per inch).
constexpr double kTwipsPerUnit = 15.0;
// Nesting deeper than this is read as skipped text.
constexpr int kMaxDepth = 200;

// True for a text that holds an RTF document ("{\rtf").
bool ContainsRtf(const QString& text);

// Replaces the document's contents by the RTF text. A text without "{\rtf"
// is taken as plain text. Bad input never fails: what cannot be read is skipped.
void ReadRtf(const QString& rtf, QTextDocument* doc);
// Inserts the RTF text at the cursor (paste), keeping what is around it.
void InsertRtf(const QString& rtf, QTextCursor& cursor);
// The document as RTF (code page 1252, \'hh, \uN beyond).
QString WriteRtf(const QTextDocument* doc);

// A plain text as a document of one paragraph per "\r\n", "\r" or "\n".
void SetPlainText(const QString& text, QTextDocument* doc);
// The document's text with "\r\n" between paragraphs.
QString PlainText(const QTextDocument* doc);

// A stored character format as Qt's: only the fields its mask names are set.
// Fields Qt has no place for ride along in user properties so that a format
// applied and read back is unchanged.
QTextCharFormat ToQtCharFormat(const RichCharFormat& cf);
// Qt's character format as a stored one, every field valid (mask cfm::Common).
RichCharFormat FromQtCharFormat(const QTextCharFormat& f);

// A stored format for the font chooser and the chooser's answer back into it.
FontChoice ToFontChoice(const RichCharFormat& f);
RichCharFormat FromFontChoice(const FontChoice& c, RichCharFormat f);

} // namespace rtf
} // namespace kv
