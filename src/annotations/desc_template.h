#pragma once
// The lithology description templates of a log: for each rock type, which rock
// properties a description holds and in which order, for input and for
// output, from the log's template sets and the "SYSTEM" set; and the property
// names. Every open log loads one.
#include <QString>
#include <QStringList>

#include <vector>

class CDynaDatabase;

class CDescTemplate {
public:
    struct Entry {
        QString m_strRockType; // upper case
        std::vector<int> m_ids;
    };

    // False without a database; else loads and gives true (database errors
    // are shown and keep what was read).
    bool Load(CDynaDatabase* db, const QString& inputSet, const QString& outputSet);
    void Clear();

    bool FindInputTemplate(const QString& rockType, std::vector<int>& ids, bool skipLog, bool skipSystem) const;
    bool FindOutputTemplate(const QString& rockType, std::vector<int>& ids, bool skipLog, bool skipSystem) const;
    // Empty outside the list.
    QString GetPropertyName(int id) const;

private:
    bool find(const std::vector<Entry>& log, const std::vector<Entry>& system, const QString& rockType,
              std::vector<int>& ids, bool skipLog, bool skipSystem) const;
    void complete(std::vector<Entry>& list) const;

    QStringList m_names; // by property ID
    std::vector<Entry> m_systemInput, m_systemOutput, m_input, m_output;
};
