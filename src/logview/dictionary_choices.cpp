/*
 * Offers a dictionary's choices and symbols, and a buffer of fill types, through lookups by index
 * or key. The constructor copies the choices into sorted rows, and the index and category lookups
 * rely on that order. Lookups that find nothing answer with an empty optional, -1 or a null
 * pointer.
 */
#include "logview/dictionary_choices.h"

#include "annotations/db_dictionary.h"
#include "data/generic_write_back.h"
#include "symbols/symbol.h"

#include <algorithm>


DictionaryChoices::DictionaryChoices(const CDBDictionary& dictionary) : m_dict(dictionary) {
    // Rows of another type are skipped. The stable sort leaves rows equal in category, sequence
    // number and short form in their dictionary order.
    if (const CRowArray* rows = dictionary.m_choices.m_pRows)
        for (const CBufferDataObject* o : *rows)
            if (const auto* c = dynamic_cast<const CChoiceData*>(o))
                m_rows.push_back({c->m_strCategory, c->m_strShortForm, c->m_strLongForm,
                                  c->m_nSeqNo, QString()});
    std::stable_sort(m_rows.begin(), m_rows.end(), [](const ChoiceRow& a, const ChoiceRow& b) {
        if (a.category != b.category)
            return a.category < b.category;
        if (a.seqNo != b.seqNo)
            return a.seqNo < b.seqNo;
        return a.shortForm < b.shortForm;
    });
    for (auto it = dictionary.m_symbolRefs.cbegin(); it != dictionary.m_symbolRefs.cend(); ++it)
        m_refs.insert(it.key(), it.value());
}

std::optional<ChoiceRow> DictionaryChoices::choiceAt(int index) const {
    if (index < 0 || index >= int(m_rows.size()))
        return std::nullopt;
    return m_rows[size_t(index)];
}

// Returns the category's first row. With rows for A and C, asking for B gives -1, or the first C
// row when orAfter is set; past the last category it is -1 either way.
int DictionaryChoices::findCategory(const QString& category, bool orAfter) const {
    for (int i = 0; i < int(m_rows.size()); ++i) {
        if (m_rows[size_t(i)].category == category)
            return i;
        if (orAfter && m_rows[size_t(i)].category > category)
            return i;
    }
    return -1;
}

// The dictionary's map keeps ownership of the symbol, so callers must not delete it.
kv::CSymbol* DictionaryChoices::findSymbol(const QString& key) const {
    auto it = m_dict.m_symbols.find(key);
    return it == m_dict.m_symbols.end() ? nullptr : it->second.get();
}

int FillTypeChoices::fillTypeCount() const {
    return buffer ? buffer->GetCount() : 0;
}

std::optional<FillTypeRow> FillTypeChoices::fillTypeAt(int index) const {
    // A missing buffer, an index out of range and a null row all end in the same empty result.
    const CFillTypeData* t =
        buffer && index >= 0 && index < buffer->GetCount() ? buffer->RowAt(index) : nullptr;
    if (!t)
        return std::nullopt;
    FillTypeRow r;
    r.groupId = t->m_strGroupId;
    r.fillId = t->m_strFillId;
    r.longName = t->m_strLongName;
    r.bgRed = t->m_strBgColorRed.GetValue(0);
    r.bgGreen = t->m_strBgColorGreen.GetValue(0);
    r.bgBlue = t->m_strBgColorBlue.GetValue(0);
    r.fgRed = t->m_strFgColorRed.GetValue(0);
    r.fgGreen = t->m_strFgColorGreen.GetValue(0);
    r.fgBlue = t->m_strFgColorBlue.GetValue(0);
    r.pattern = t->m_strPattern;
    r.gradient = t->m_strGradient;
    return r;
}
