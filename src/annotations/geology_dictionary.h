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
    void Clear() { m_entries.clear(); }

private:
    bool readCache(const QString& path);
    QHash<QString, Entry> m_entries;
};
