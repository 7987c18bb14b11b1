#pragma once
// The small dialogs of the rich-text annotation layer: "Format Range" (a depth
// interval, 0 to 0 for the whole log), "Select Scale" (a display scale) and
// the annotation list. Tests answer them through the seams below.
#include <QString>
#include <QStringList>

#include <functional>

class CDynaDatabase;
class CKelvaneDoc;

#include "platform/draw_types.h"

namespace kv::rtfanno {

// Words of a text with two fonts; nothing in the program makes one.
struct CWordsFormat {
    int m_n1 = 0, m_n2 = 0, m_n3 = 0, m_n4 = 0;
    Font m_font1, m_font2;
    QString m_text;
};

// The scales "Select Scale" offers: ratios ("1:240") for metric logs or with
// ratio scales on, else inches ('5"'); "All Scales" first.
QStringList DisplayScaleItems(bool ratio);
// The stored scale of an item: the ratio's N, the inches' 1200 / inches
// (ratio scale of a paper length), empty for "All Scales" or an unknown item.
QString ScaleOfItem(const QString& item, bool ratio);

// Asks for a depth interval; false when cancelled.
bool AskFormatRange(double* from, double* to);
// Asks for a display scale (empty: all scales); false when cancelled.
bool AskDisplayScale(bool ratio, QString* scale);
// Opens the annotation list of a group.
void ShowAnnotationList(CKelvaneDoc* doc, CDynaDatabase* db, const QString& uwi, const QString& group, bool modal);

// Test seams: answers instead of the dialogs (unset: the dialogs are shown).
void SetFormatRangeAnswer(std::function<bool(double*, double*)> answer);
void SetDisplayScaleAnswer(std::function<bool(const QStringList& items, QString* item)> answer);

} // namespace kv::rtfanno
