/*
 * Reads the property names and the template rows once, then answers look-ups from memory. Load
 * fetches the names first, because the output lists are afterwards filled up with the named
 * properties their templates leave out; input lists stay as stored. Both public look-ups share one
 * search, which goes from the log's own set to the system set and last to the system set's general
 * entry.
 */
#include "annotations/desc_template.h"

#include "platform/db_error.h"
#include "platform/interaction.h"
#include "platform/sql_text.h"
#include "schema/geo_property_sets.h"
#include "schema/geology_desc_sets.h"

#include <algorithm>
#include <cmath>

namespace {
// Serves as the ID of the system template set and also as the rock type of the general entry that
// find falls back to.
const QString kSystem = QStringLiteral("SYSTEM");
// Property IDs are list positions: an absurd ID must not make a huge list.
constexpr int kMaxPropertyId = 100000;
} // namespace

void CDescTemplate::Clear() {
    m_names.clear();
    m_systemInput.clear();
    m_systemOutput.clear();
    m_input.clear();
    m_output.clear();
}

bool CDescTemplate::Load(CDynaDatabase* db, const QString& inputSet, const QString& outputSet) {
    if (!db)
        return false;
    Clear();
    try {
        CRockPropertySet names(db);
        names.m_sort = QStringLiteral("ID");
        names.Open(CRockPropertySet::snapshot, {}, CRockPropertySet::readOnly);
        for (; !names.IsEOF(); names.MoveNext()) {
            const double v = names.m_ID.GetValue(-1.0);
            // The negated range test also turns away NaN, so the conversion to int below has a
            // defined result.
            if (!(v >= 0 && v <= kMaxPropertyId))
                continue;
            const int id = int(std::trunc(v));
            // IDs may have gaps: with names for 0 and 3 only, places 1 and 2 hold empty strings,
            // which complete passes over. A repeated ID keeps the name read last.
            while (m_names.size() <= id)
                m_names << QString();
            m_names[id] = names.m_NAME;
        }
        names.Close();
    } catch (const kv::DbError& e) {
        kv::ui().messageBox(e.text(), QString(), kv::mb::Ok | kv::mb::IconWarning);
    }
    // A log set that is the system set itself is blanked here, so its rows fill the system lists
    // only and not the log lists as well.
    const QString in = inputSet == kSystem ? QString() : inputSet;
    const QString out = outputSet == kSystem ? QString() : outputSet;
    // A try block of its own, so that templates still load after the names failed; complete then
    // has fewer names to add.
    try {
        CLithDescTpSet rows(db);
        rows.m_filter = QStringLiteral("TP_ID IN (") + kv::sqlQuote(inputSet) + QStringLiteral(", ") +
                        kv::sqlQuote(outputSet) + QStringLiteral(", 'SYSTEM')");
        // The loop compares a row only with the last entry of a list, so the rows of a rock type
        // must arrive together. SEQ_NO gives the order of the properties.
        rows.m_sort = QStringLiteral("TP_ID, ROCK_TYPE, SEQ_NO");
        rows.Open(CLithDescTpSet::snapshot, {}, CLithDescTpSet::readOnly);
        for (; !rows.IsEOF(); rows.MoveNext()) {
            std::vector<std::vector<Entry>*> lists;
            if (rows.m_TP_ID == kSystem)
                lists = {&m_systemInput, &m_systemOutput};
            // When input and output name the same set, its rows go to both lists.
            if (!in.isEmpty() && rows.m_TP_ID == in)
                lists.push_back(&m_input);
            if (!out.isEmpty() && rows.m_TP_ID == out)
                lists.push_back(&m_output);
            for (std::vector<Entry>* list : lists) {
                // Names are kept in capitals but compared as stored: mixed case starts anew each row.
                if (list->empty() || list->back().m_strRockType != rows.m_ROCK_TYPE)
                    list->push_back(Entry{rows.m_ROCK_TYPE.toUpper(), {}});
                list->back().m_ids.push_back(int(std::trunc(rows.m_PROPERTY_ID.GetValue(0.0))));
            }
        }
        rows.Close();
    } catch (const kv::DbError& e) {
        kv::ui().messageBox(e.text(), QString(), kv::mb::Ok | kv::mb::IconWarning);
    }
    complete(m_systemOutput);
    complete(m_output);
    return true;
}

// Appends the missing named properties in rising ID order. With names at 0, 1 and 3, an entry
// holding only 3 becomes 3, 0, 1: the template's own order stays in front.
void CDescTemplate::complete(std::vector<Entry>& list) const {
    for (Entry& e : list)
        for (int id = 0; id < m_names.size(); ++id)
            if (!m_names.at(id).isEmpty() && std::find(e.m_ids.begin(), e.m_ids.end(), id) == e.m_ids.end())
                e.m_ids.push_back(id);
}

bool CDescTemplate::find(const std::vector<Entry>& log, const std::vector<Entry>& system, const QString& rockType,
                         std::vector<int>& ids, bool skipLog, bool skipSystem) const {
    // Cleared before any exit, so a false return leaves no IDs of an earlier call behind.
    ids.clear();
    if (rockType.isEmpty() || (log.empty() && system.empty()))
        return false;
    const QString name = rockType.toUpper();
    auto lookIn = [&](const std::vector<Entry>& list, const QString& key) -> const Entry* {
        for (const Entry& e : list)
            if (e.m_strRockType == key)
                return &e;
        return nullptr;
    };
    // The first matching entry decides alone; IDs of a log entry and a system entry are not
    // merged.
    if (!skipLog)
        if (const Entry* e = lookIn(log, name)) {
            ids = e->m_ids;
            return !ids.empty();
        }
    if (!skipSystem)
        if (const Entry* e = lookIn(system, name)) {
            ids = e->m_ids;
            return !ids.empty();
        }
    // skipSystem passes over only the system entry of this rock type; the general entry is tried
    // even with both flags set.
    if (const Entry* e = lookIn(system, kSystem)) {
        ids = e->m_ids;
        return !ids.empty();
    }
    return false;
}

bool CDescTemplate::FindInputTemplate(const QString& rockType, std::vector<int>& ids, bool skipLog,
                                      bool skipSystem) const {
    return find(m_input, m_systemInput, rockType, ids, skipLog, skipSystem);
}

bool CDescTemplate::FindOutputTemplate(const QString& rockType, std::vector<int>& ids, bool skipLog,
                                       bool skipSystem) const {
    return find(m_output, m_systemOutput, rockType, ids, skipLog, skipSystem);
}

QString CDescTemplate::GetPropertyName(int id) const {
    return id >= 0 && id < m_names.size() ? m_names.at(id) : QString();
}
