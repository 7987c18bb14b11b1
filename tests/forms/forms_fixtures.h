/*
 * Memory-backed sources of choices, symbols and fill types, which a test fills by hand and passes
 * to the code that expects the abstract interfaces. Choice rows are added first and then sorted,
 * because the category search counts on their order. Lookups that find nothing give an empty
 * optional, -1 or null.
 */
#pragma once
// An in-memory dictionary for the choice and symbol boxes.
#include "forms/choice_source.h"
#include "symbols/symbol.h"

#include <algorithm>
#include <map>
#include <memory>
#include <vector>

namespace kvtest {

class MemoryDictionary : public ChoiceDictionary {
public:
    std::vector<ChoiceRow> rows; // call sortRows() after filling
    QMap<QString, QString> references;
    // Raw pointers that are not deleted here: the test keeps the symbols alive while the
    // dictionary is in use.
    std::map<QString, kv::CSymbol*> symbols;

    void add(const QString& cat, const QString& s, const QString& l, int seq = 0,
             const QString& uwi = {}) {
        rows.push_back({cat, s, l, seq, uwi});
    }
    // Orders by category, then sequence number, then short form; rows equal in all three keep the
    // order they were added in.
    void sortRows() {
        std::stable_sort(rows.begin(), rows.end(), [](const ChoiceRow& a, const ChoiceRow& b) {
            if (a.category != b.category)
                return a.category < b.category;
            if (a.seqNo != b.seqNo)
                return a.seqNo < b.seqNo;
            return a.shortForm < b.shortForm;
        });
    }
    int choiceCount() const override { return int(rows.size()); }
    std::optional<ChoiceRow> choiceAt(int i) const override {
        if (i < 0 || i >= int(rows.size()))
            return std::nullopt;
        return rows[size_t(i)];
    }
    // An exact match wins, even with orAfter. With sorted categories A and C, asking for B gives
    // -1, or the first C row when orAfter is set.
    int findCategory(const QString& category, bool orAfter) const override {
        for (int i = 0; i < int(rows.size()); ++i) {
            if (rows[size_t(i)].category == category)
                return i;
        }
        if (!orAfter)
            return -1;
        for (int i = 0; i < int(rows.size()); ++i)
            if (rows[size_t(i)].category > category)
                return i;
        return -1;
    }
    const QMap<QString, QString>& symbolReferences() const override { return references; }
    kv::CSymbol* findSymbol(const QString& key) const override {
        auto it = symbols.find(key);
        return it == symbols.end() ? nullptr : it->second;
    }
};

class MemoryFillTypes : public FillTypeSource {
public:
    std::vector<FillTypeRow> rows;
    int fillTypeCount() const override { return int(rows.size()); }
    std::optional<FillTypeRow> fillTypeAt(int i) const override {
        if (i < 0 || i >= int(rows.size()))
            return std::nullopt;
        return rows[size_t(i)];
    }
};

} // namespace kvtest
