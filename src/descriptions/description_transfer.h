#pragma once
// Geological descriptions placed on the log: the one-line text of a
// description, its rich text, the free depth of its annotation in a group and
// the annotation rows themselves (rich-text annotations through the well's
// buffer, with an undo step; or plain text annotations).
#include "common/number_text.h"

#include <QString>

#include <optional>

#include <vector>

class CDynaDatabase;
class CGeologyDescTextSet;
class CGeologyDictionary;
class CKelvaneDoc;
class CRTFAnnoBuffer;

namespace kv::descriptions {

// The check boxes and group of "Geo Desc Transfer Options"; "y" is on,
// anything else (an absent key too) off.
struct TransferOptions {
    bool autoTransfer = false;
    bool percent = false;
    bool interval = false;
    bool topOnly = false;
    bool shortForm = true;
    QString group;
};
// The description form's options (group key "LithologyGroup", "-C" appended for cores).
TransferOptions ReadFormOptions(bool core);
void WriteFormOptions(const TransferOptions& options, bool core);
// The transfer dialog's four check boxes.
TransferOptions ReadDialogOptions();
void WriteDialogOptions(const TransferOptions& options);

// One description as it is transferred.
struct Description {
    CNumberText top, base, percent;
    QString heading, text;
    QString longHeading, longText;
};

// The description in the set's current row, long forms as stored.
Description DescriptionOf(const CGeologyDescTextSet& row);

// A depth as stored without trailing zeros after the point ("900.00" -> "900").
QString DepthText(const CNumberText& depth);
// "m " or "ft ".
QString UnitWord(bool metric);

// The description form's line: long forms as given, no percent for a core.
QString FormLine(const Description& d, const TransferOptions& o, bool metric, bool core);
// The transfer dialog's line: long forms translated through the dictionary
// (none: as typed), a percent for every kind, cut to 1000 characters.
QString DialogLine(const Description& d, const TransferOptions& o, bool metric, const CGeologyDictionary* dict);
constexpr int kMaxLineLength = 1000;

// The depth (two decimals) moved down by whole units while a rich-text
// annotation of the well and group stands there. A database error is shown and
// the depth counts as free.
double FreeRtfDepth(CDynaDatabase* db, const QString& uwi, const QString& group, double depth);

// The box of a new rich-text annotation.
struct AnnotationBox {
    double textX = 0.01;
    double textRight = -1;
    double textBottom = 1;
    int displayScale = 0;
};
// The box of an automatic transfer: it has no size yet, the layer measures it.
AnnotationBox UnmeasuredBox(bool vertical, bool core);

// Adds a rich-text annotation through the buffer (written at once, with an
// undo step); false, with the error in `error`, when it was refused.
bool AddRtfAnnotation(CRTFAnnoBuffer* buffer, const QString& uwi, const QString& group, double depth,
                      const QString& rtf, const AnnotationBox& box, QString* error = nullptr);

// A rich-text annotation of a well's group.
struct PlacedBox {
    QString group;
    int id = 0;
};
// The rich-text annotation the description form's automatic transfer made of
// a description and nobody has changed since: in `group`, its text `line`,
// at the depth the transfer gave it (the description's top, or the first
// whole unit below it that no other annotation of the group held). None when
// it is not there. Throws kv::DbError.
std::optional<PlacedBox> TransferredBox(CDynaDatabase& db, const QString& uwi, const QString& group,
                                        const QString& line, double top);

// For a core transfer on a log drawn above 1:120: offers the scale 1:120
// (10" a hundred feet on an imperial log). `tab` puts a tab before the question.
void OfferCoreScale(CKelvaneDoc* doc, bool tab);
// The question alone: true when the log is drawn above 1:120 and the user
// wants 1:120 (the caller sets it once the descriptions are on the log).
bool AskCoreScale(CKelvaneDoc* doc, bool tab);

// A plain text annotation of KV_ANNOTATION at `depth` plus twice the rows of
// that depth in the group (the "dummy" rows left out), in one transaction.
// False, with a "Database Error" box, when it failed.
bool AddTextAnnotation(CDynaDatabase* db, const QString& uwi, const QString& group, double depth,
                       const QString& line, bool vertical, double textX, bool core, int fontSize);

} // namespace kv::descriptions
