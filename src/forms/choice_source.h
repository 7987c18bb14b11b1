#pragma once
// What the choice and symbol boxes read of the dictionaries: the choice rows
// (general rows and the open well's own), the symbol-reference map, the symbol
// map, and the fill types of a fill group. The application's dictionaries
// implement these; the boxes only point to them and own nothing.
#include <QMap>
#include <QString>

#include <optional>

namespace kv {
class CSymbol;
}

// One row of a choice list: CATEGORY, SHORT_FORM and LONG_FORM as loaded (lower
// case), SEQ_NO, and the UWI of a well's own row (empty for a general row).
struct ChoiceRow {
    QString category;
    QString shortForm;
    QString longForm;
    int seqNo = 0;
    QString uwi;
};

class ChoiceDictionary {
public:
    virtual ~ChoiceDictionary() = default;

    // The choice rows, sorted by CATEGORY, SEQ_NO, SHORT_FORM; none outside
    // 0..count-1.
    virtual int choiceCount() const = 0;
    virtual std::optional<ChoiceRow> choiceAt(int index) const = 0;
    // Key search on CATEGORY (case-sensitive): the first row whose category
    // equals the text; when none does and orAfter is set, the first row whose
    // category is greater. -1 when there is no such row.
    virtual int findCategory(const QString& category, bool orAfter) const = 0;

    // Lower-case choice key -> key of the symbol that pictures it.
    virtual const QMap<QString, QString>& symbolReferences() const = 0;
    // The symbol of a lower-case symbol key (a well's own symbols carry the
    // UWI in front); null when there is none. Owned by the dictionary.
    virtual kv::CSymbol* findSymbol(const QString& key) const = 0;
};

// One fill type of KV_FACIES_FILL_TYPES.
struct FillTypeRow {
    QString groupId;
    QString fillId;
    QString longName;
    double bgRed = 0, bgGreen = 0, bgBlue = 0;
    double fgRed = 0, fgGreen = 0, fgBlue = 0;
    QString pattern;  // a hatch name or empty
    QString gradient; // "y" for a gradient fill
};

class FillTypeSource {
public:
    virtual ~FillTypeSource() = default;
    virtual int fillTypeCount() const = 0;
    virtual std::optional<FillTypeRow> fillTypeAt(int index) const = 0;
};

// The profile value "Well Specific" of section "General" (default "y"), read
// afresh at each call: false only for "n".
bool WellSpecificSymbols();
