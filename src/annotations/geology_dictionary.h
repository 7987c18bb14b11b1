#pragma once
// The geology dictionary: short forms of the geologist's abbreviations mapped
// to their long forms, from KV_GEOLOGY_DICTIONARY or its cache geology.dic in
// the home directory.
#include <QHash>
#include <QString>

class CDynaDatabase;

class CGeologyDictionary {
public:
    struct Entry {
        QString m_strLongForm;
        QString m_strCategory;
        QString m_strStyle;
        qint64 m_nOrder = 0; // when the entry was last entered: the later wins a shared long form
    };

    CGeologyDictionary() = default;

    // From the cache file when "Quick Dictionary Load" is "y" and not forced,
    // else from the table, rewriting the cache. A missing, truncated or
    // corrupt cache falls back to the table. False, with a message, when the
    // home directory is not set or the cache cannot be written.
    bool Load(CDynaDatabase* database, bool forceDatabase);

    // Short form (as stored, case kept) to its entry; null when absent.
    const Entry* Find(const QString& shortForm) const;
    int GetCount() const { return int(m_entries.size()); }
    void Clear();
    // Enters a short form (replacing an entry of the same short form).
    void Add(const QString& shortForm, const QString& longForm, const QString& category = QString(),
             const QString& style = QString());

    // Rewrites `text` word by word: short to long forms when `toLong`, else
    // long to short. Characters are classed as the C locale does: ASCII space
    // and punctuation separate words except "/@&-", which join them; every
    // other character belongs to a word. A word is looked up in lower case and
    // a replacement takes the word's capitals (all, or the first).
    void Translate(const QString& text, QString& out, bool toLong) const;
    QString Translate(const QString& text, bool toLong) const {
        QString out;
        Translate(text, out, toLong);
        return out;
    }
    // Short to long, re-casing every word by the typed word's capitals,
    // whether it was replaced or not.
    void TranslateRecasing(const QString& text, QString& out) const;

private:
    bool readCache(const QString& path);
    void translate(const QString& text, QString& out, bool toLong, bool recaseAll) const;
    const QString* shortFormOf(const QString& longForm) const;

    QHash<QString, Entry> m_entries;
    qint64 m_nextOrder = 0;
    // Long form -> short form, built on first use after a change.
    mutable QHash<QString, QString> m_reverse;
    mutable bool m_reverseValid = false;
};
