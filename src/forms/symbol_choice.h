#pragma once
// Choice boxes that show each entry with its library symbol, preferring the
// open well's own symbol to the general one as the "Well Specific" setting
// says. The combo box also lists the fill types of a fill group (drawn as
// colour and hatch samples) or line-shape names (drawn as line samples).
#include "forms/bitmap_combo.h"
#include "forms/choice_source.h"

#include <QSet>
#include <QStringList>

// The two symbol keys of an item text: the general key and the well key
// (empty without a UWI), both lower case.
struct ChoiceSymbolKeys {
    QString general;
    QString well;
};
ChoiceSymbolKeys ChoiceKeysOf(const QString& itemText, const QString& qualifier,
                              const QMap<QString, QString>& references, const QString& uwi);
// Searches the well key first unless generalFirst or "Well Specific" is "n".
kv::CSymbol* FindChoiceSymbol(const ChoiceDictionary& dict, const ChoiceSymbolKeys& keys,
                              bool generalFirst);

class CBmpChoiceCbx : public CBmpComboBox {
public:
    explicit CBmpChoiceCbx(QWidget* parent = nullptr, bool sorted = true);
    CBmpChoiceCbx(const kv::ControlEntry& entry, QWidget* parent);

    QString m_strCategory;
    QString m_strQualifier;
    const ChoiceDictionary* m_pChoiceBuffer = nullptr; // also the symbol maps
    bool m_bExactCategory = true;
    bool m_bAddEmpty = false;
    bool m_bShowText = true;
    bool m_bShowLongForm = true;
    QString m_strUWI;
    bool m_bFilterText = false;
    QString m_strFilterText;
    QString m_strCategoryFilter;
    bool m_bGeneralFirst = false;
    bool m_bFillTypes = false;
    const FillTypeSource* m_pFillBuffer = nullptr;
    QString m_strFillGroup;
    bool m_bLineStyles = false;
    const QStringList* m_pLineStyles = nullptr;
    QSet<QString> m_mapSeen;

    bool FillFromChoiceBuffer();
    // The symbol of an item, prepared for the box at scale 240; only a symbol
    // with a picture file counts.
    kv::CSymbol* FindItemSymbol(const QString& itemText);
    void DrawItem(const DrawItemInfo& info) override;

private:
    bool fillChoices();
    bool fillFillTypes();
    QString itemText(const QString& shortForm, const QString& longForm) const;
    std::optional<FillTypeRow> findFillType(const QString& fillId) const;
    void drawChoice(const DrawItemInfo& info);
    void drawFillType(const DrawItemInfo& info);
    void drawLineStyle(const DrawItemInfo& info);
};

// Shows a stored short form (a rock with its qualifiers, say) in a box of
// "short [long]" entries: the entry of that short form when the list has one,
// else an entry of the stored text itself, so that a value the list lacks is
// shown and not taken for "none chosen". `added` names the entry added the
// time before, which goes first. Returns the index shown (-1: none).
int ShowStoredChoice(CBmpComboBox& box, const QString& stored, QString& added);

class CBmpChoiceLbx : public CBmpListBox {
public:
    explicit CBmpChoiceLbx(QWidget* parent = nullptr, bool sorted = false);
    CBmpChoiceLbx(const kv::ControlEntry& entry, QWidget* parent);

    QString m_strCategory;
    QString m_strQualifier;
    const ChoiceDictionary* m_pChoiceBuffer = nullptr;
    bool m_bExactCategory = true;
    bool m_bAddEmpty = false;
    bool m_bShowText = true;
    bool m_bShowLongForm = true;
    QString m_strUWI;
    bool m_bGeneralFirst = false;
    QSet<QString> m_mapSeen;
    QString m_strItemFilter;

    // The general entries of the category that have a symbol.
    bool FillFromChoiceBuffer();
    // The general entries and the open well's whose text holds the item filter.
    bool FillMatching();
    kv::CSymbol* FindItemSymbol(const QString& itemText);
    void DrawItem(const DrawItemInfo& info) override;

private:
    bool fill(bool matching);
    QString itemText(const QString& shortForm, const QString& longForm) const;
};
