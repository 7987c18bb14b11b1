#pragma once
// The application's dictionary seen through the interface the symbol choice
// boxes read.
#include "forms/choice_source.h"

#include <QMap>

#include <vector>

class CDBDictionary;
class CFillTypeBuffer;

// The choice rows and symbols of the application's dictionary as the symbol
// boxes read them (a snapshot: made again after the dictionary reloads).
class DictionaryChoices : public ChoiceDictionary {
public:
    explicit DictionaryChoices(const CDBDictionary& dictionary);
    int choiceCount() const override { return int(m_rows.size()); }
    std::optional<ChoiceRow> choiceAt(int index) const override;
    int findCategory(const QString& category, bool orAfter) const override;
    const QMap<QString, QString>& symbolReferences() const override { return m_refs; }
    kv::CSymbol* findSymbol(const QString& key) const override;

private:
    const CDBDictionary& m_dict;
    std::vector<ChoiceRow> m_rows;
    QMap<QString, QString> m_refs;
};

// The fill types of a fill-type buffer as the fill boxes read them (the
// buffer's rows as they are at each read).
class FillTypeChoices : public FillTypeSource {
public:
    const CFillTypeBuffer* buffer = nullptr;
    int fillTypeCount() const override;
    std::optional<FillTypeRow> fillTypeAt(int index) const override;
};
