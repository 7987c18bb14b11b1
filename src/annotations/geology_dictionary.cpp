/*
 * Holds geology terms by short form and rewrites text word by word between short and long forms.
 * Load takes the terms from the cache file if a quick load is allowed and the file reads whole,
 * otherwise from the database, and then writes the cache anew. The way from long to short uses a
 * reverse map, built on first need and marked stale whenever the entries change. Both directions
 * share one routine, which looks words up in lower case and carries their capitals over to the
 * result.
 */
#include "annotations/geology_dictionary.h"

#include "annotations/dict_file.h"
#include "common/message_box.h"
#include "platform/db_error.h"
#include "platform/folder_file.h"
#include "platform/interaction.h"
#include "platform/profile.h"
#include "schema/geology_desc_sets.h"

#include <QFile>

#include <cctype>

namespace {
const QString kGeneral = QStringLiteral("General");
}

void CGeologyDictionary::Clear() {
    m_entries.clear();
    m_reverse.clear();
    m_reverseValid = false;
}

// A repeated short form replaces the earlier entry, so of several categories the one added last
// stays. The running number records the order of entry, which the hash itself does not keep.
void CGeologyDictionary::Add(const QString& shortForm, const QString& longForm, const QString& category,
                             const QString& style) {
    m_entries.insert(shortForm, Entry{longForm, category, style, m_nextOrder++});
    m_reverseValid = false;
}

// The pointer leads into the reverse map, so use it before the entries change again; null means no
// such long form.
const QString* CGeologyDictionary::shortFormOf(const QString& longForm) const {
    if (!m_reverseValid) {
        // Of several entries sharing a long form the one entered last wins.
        m_reverse.clear();
        QHash<QString, qint64> order;
        for (auto it = m_entries.cbegin(); it != m_entries.cend(); ++it) {
            auto o = order.find(it->m_strLongForm);
            // Hash order is arbitrary, so the numbers decide: if entries 3 and 7 share a long
            // form, 7 wins whichever comes up first.
            if (o != order.end() && *o > it->m_nOrder)
                continue;
            order.insert(it->m_strLongForm, it->m_nOrder);
            m_reverse.insert(it->m_strLongForm, it.key());
        }
        m_reverseValid = true;
    }
    auto it = m_reverse.constFind(longForm);
    return it == m_reverse.constEnd() ? nullptr : &*it;
}

namespace {

// The C locale's classes: only ASCII letters have case, only ASCII space and
// punctuation separate.
bool isSeparator(QChar c) {
    const char16_t u = c.unicode();
    if (u >= 0x80)
        return false;
    // These four hold a word together, so "sh/ss" is looked up as one key and not as two.
    if (u == '/' || u == '@' || u == '&' || u == '-')
        return false;
    return std::isspace(int(u)) || std::ispunct(int(u));
}
bool isUpper(QChar c) { return c.unicode() >= 'A' && c.unicode() <= 'Z'; }
bool isLower(QChar c) { return c.unicode() >= 'a' && c.unicode() <= 'z'; }
QString asciiLower(QString s) {
    for (QChar& c : s)
        if (isUpper(c))
            c = QChar(c.unicode() + 32);
    return s;
}
QString asciiUpper(QString s) {
    for (QChar& c : s)
        if (isLower(c))
            c = QChar(c.unicode() - 32);
    return s;
}

} // namespace

void CGeologyDictionary::translate(const QString& text, QString& out, bool toLong, bool recaseAll) const {
    out.clear();
    out.reserve(text.size() + text.size() / 2);
    const qsizetype n = text.size();
    qsizetype i = 0;
    while (i < n) {
        while (i < n && isSeparator(text.at(i)))
            out += text.at(i++);
        if (i == n)
            break;
        const qsizetype start = i;
        while (i < n && !isSeparator(text.at(i)))
            ++i;
        const QString word = text.mid(start, i - start);
        const bool initialCap = isUpper(word.at(0));
        // A single capital letter counts as an initial capital only. Otherwise "S" would turn a
        // long form into capitals throughout. Digits and signs do not matter here, as only a
        // lower-case letter breaks the run.
        bool allCaps = word.size() > 1 && initialCap;
        for (qsizetype k = 1; allCaps && k < word.size(); ++k)
            allCaps = !isLower(word.at(k));
        // The hash compares exactly, so an entry is found only if it is stored in lower case.
        const QString key = asciiLower(word);
        const QString* replacement = nullptr;
        if (toLong) {
            if (const Entry* e = Find(key))
                replacement = &e->m_strLongForm;
        } else {
            replacement = shortFormOf(key);
        }
        // An unknown word normally goes out as written. With recaseAll it passes through the case
        // rules below, so "SandStone" becomes "Sandstone".
        if (!replacement && !recaseAll) {
            out += word;
            continue;
        }
        QString result = replacement ? *replacement : word;
        // With "ss" standing for "sandstone", "SS" gives "SANDSTONE" and "Ss" gives "Sandstone"; a
        // word that starts in lower case takes the replacement as stored.
        if (allCaps) {
            result = asciiUpper(result);
        } else if (initialCap && !result.isEmpty()) {
            result = asciiLower(result);
            result[0] = asciiUpper(result.left(1)).at(0);
        }
        out += result;
    }
}

void CGeologyDictionary::Translate(const QString& text, QString& out, bool toLong) const {
    translate(text, out, toLong, false);
}

void CGeologyDictionary::TranslateRecasing(const QString& text, QString& out) const {
    translate(text, out, true, true);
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
    // Filled on the side and moved over only after the end check, so a file that breaks off leaves
    // no entries behind.
    QHash<QString, Entry> entries;
    std::uint16_t marker = 0;
    while (in.marker(marker) && marker == 1) {
        QString shortForm;
        Entry e;
        // The long form comes before the short form, as Load writes them.
        if (!in.string(e.m_strLongForm) || !in.string(shortForm) || !in.string(e.m_strCategory) ||
            !in.string(e.m_strStyle))
            return false;
        e.m_nOrder = m_nextOrder++;
        entries.insert(shortForm, e);
    }
    // The loop also ends when the bytes run out. In an empty file marker still has its starting 0
    // and the reader stands at the end, so only failed() tells it from a finished one.
    if (in.failed() || marker != 0 || !in.atEnd())
        return false;
    m_entries = std::move(entries);
    m_reverseValid = false;
    return true;
}

bool CGeologyDictionary::Load(CDynaDatabase* database, bool forceDatabase) {
    Clear();
    // Only a lower-case "y" switches the quick load on, and forceDatabase overrides it.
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
    // A rejected cache is not reported: the database is read instead and the file replaced.
    if (quick && readCache(path))
        return true;

    // The cache image grows in memory beside the map, and the file is written only after the last
    // row.
    kv::DictFileWriter out;
    try {
        CGeologyDictSet rs(database);
        rs.m_sort = QStringLiteral("SHORT_FORM, CATEGORY");
        if (rs.Open(CDynaRecordset::snapshot, {}, CDynaRecordset::readOnly)) {
            for (; !rs.IsEOF(); rs.MoveNext()) {
                Add(rs.m_SHORT_FORM, rs.m_LONG_FORM, rs.m_CATEGORY, rs.m_STYLE);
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
        Clear();
        TaskModalMessageBox(nullptr, e.text(), QString(), kv::mb::IconWarning);
        return false;
    }
    // The end marker, without which readCache would reject the file.
    out.marker(0);
    // A failed write counts as a failed load: the entries just read are dropped again.
    if (!kv::writeFileWhole(path, out.bytes())) {
        Clear();
        TaskModalMessageBox(nullptr, QStringLiteral("Failed to open geology.dic"),
                            QStringLiteral("File Error"), kv::mb::Ok);
        return false;
    }
    return true;
}
