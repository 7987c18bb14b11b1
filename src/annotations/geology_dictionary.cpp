#include "annotations/geology_dictionary.h"

#include "annotations/dict_file.h"
#include "common/message_box.h"
#include "platform/db_error.h"
#include "platform/folder_file.h"
#include "platform/interaction.h"
#include "platform/profile.h"
#include "schema/geology_desc_sets.h"

#include <QFile>

namespace {
const QString kGeneral = QStringLiteral("General");
}

const CGeologyDictionary::Entry* CGeologyDictionary::Find(const QString& shortForm) const {
    auto it = m_entries.constFind(shortForm);
    return it == m_entries.constEnd() ? nullptr : &*it;
}

// The cache counts only when it ends on its end marker with nothing after it;
// anything else leaves the map empty.
bool CGeologyDictionary::readCache(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return false;
    kv::DictFileReader in(f.readAll());
    QHash<QString, Entry> entries;
    std::uint16_t marker = 0;
    while (in.marker(marker) && marker == 1) {
        QString shortForm;
        Entry e;
        if (!in.string(e.m_strLongForm) || !in.string(shortForm) || !in.string(e.m_strCategory) ||
            !in.string(e.m_strStyle))
            return false;
        entries.insert(shortForm, e);
    }
    if (in.failed() || marker != 0 || !in.atEnd())
        return false;
    m_entries = std::move(entries);
    return true;
}

bool CGeologyDictionary::Load(CDynaDatabase* database, bool forceDatabase) {
    m_entries.clear();
    const bool quick = !forceDatabase &&
                       kv::profile().readString(kGeneral, QStringLiteral("Quick Dictionary Load"),
                                                QStringLiteral("n")) == QLatin1String("y");
    const QString home =
        kv::mapStoredPath(kv::profile().readString(kGeneral, QStringLiteral("Home Directory")));
    if (home.isEmpty()) {
        TaskModalMessageBox(nullptr, QStringLiteral("Home Directory is invalid!"),
                            QStringLiteral("INI Error"), kv::mb::IconError);
        return false;
    }
    const QString path = kv::HomeFile(home, QStringLiteral("geology.dic"));
    if (quick && readCache(path))
        return true;

    kv::DictFileWriter out;
    try {
        CGeologyDictSet rs(database);
        rs.m_sort = QStringLiteral("SHORT_FORM, CATEGORY");
        if (rs.Open(CDynaRecordset::snapshot, {}, CDynaRecordset::readOnly)) {
            for (; !rs.IsEOF(); rs.MoveNext()) {
                m_entries.insert(rs.m_SHORT_FORM, Entry{rs.m_LONG_FORM, rs.m_CATEGORY, rs.m_STYLE});
                out.marker(1);
                out.string(rs.m_LONG_FORM);
                out.string(rs.m_SHORT_FORM);
                out.string(rs.m_CATEGORY);
                out.string(rs.m_STYLE);
            }
            rs.Close();
        }
    } catch (const kv::DbError& e) {
        // A partial table never becomes the cache: keep the old file.
        m_entries.clear();
        TaskModalMessageBox(nullptr, e.text(), QString(), kv::mb::IconWarning);
        return false;
    }
    out.marker(0);
    if (!kv::writeFileWhole(path, out.bytes())) {
        m_entries.clear();
        TaskModalMessageBox(nullptr, QStringLiteral("Failed to open geology.dic"),
                            QStringLiteral("File Error"), kv::mb::Ok);
        return false;
    }
    return true;
}
