/*
 * Splits the settings file into lines that keep their text and line end, indexes the key lines,
 * and saves by joining the lines again, so an edit changes only the lines it concerns. Reads and
 * writes both begin at Cache::current, which compares a stat stamp with the remembered one and
 * parses again on a difference. A write edits a copy of the shared parse, saves it, then stores a
 * parse of the bytes it wrote. Within parse, classify must run before link, which needs the kinds
 * and names.
 */
#include "platform/ini_file.h"

#include "platform/cp1252.h"

#include <QFile>
#include <QHash>
#include <QSaveFile>

#include <climits>
#include <mutex>
#include <vector>

#include <sys/stat.h>

namespace kv {
namespace {

enum class Kind { Blank, Comment, Section, Key, Other };

struct Line {
    QString text;   // without its line end
    QByteArray eol; // "\r\n", "\n" or empty for a last line without one
    Kind kind = Kind::Other;
    QString name;   // section or key name, trimmed
    // Filled in by link: a header holds its own index, and lines ahead of the first header keep
    // -1.
    int section = -1; // index of the section header this line belongs to
};

struct Document {
    std::vector<Line> lines;
    QByteArray eol = "\r\n"; // used for new lines
    // "section\x01key" (case-folded) -> the first key line of that name.
    QHash<QString, int> keys;
};

// The separator keeps pairs apart that would otherwise join alike, such as "ab" with "c" and "a"
// with "bc".
QString indexKey(const QString& section, const QString& key) {
    return section.toCaseFolded() + QChar(1) + key.toCaseFolded();
}

// Only a leading semicolon makes a comment, so "a;b=1" is a key named "a;b". A header without its
// closing bracket and a line such as "=x" stay Other: they are never found by name but are written
// back.
void classify(Line& line) {
    const QString t = line.text.trimmed();
    if (t.isEmpty()) {
        line.kind = Kind::Blank;
    } else if (t.startsWith(u';')) {
        line.kind = Kind::Comment;
    } else if (t.startsWith(u'[')) {
        const qsizetype close = t.indexOf(u']');
        if (close > 0) {
            line.kind = Kind::Section;
            line.name = t.mid(1, close - 1).trimmed();
        }
    } else {
        const qsizetype eq = line.text.indexOf(u'=');
        if (eq > 0) {
            QString key = line.text.left(eq).trimmed();
            if (!key.isEmpty()) {
                line.kind = Kind::Key;
                line.name = key;
            }
        }
    }
}

// Keys ahead of the first header belong to no section and stay out of the index, so readString
// cannot find them. Line numbers serve as links here, so inserting or removing lines makes both
// the links and the index stale.
void link(Document& doc) {
    int current = -1;
    doc.keys.clear();
    for (int i = 0; i < int(doc.lines.size()); ++i) {
        Line& l = doc.lines[i];
        if (l.kind == Kind::Section)
            current = i;
        l.section = current;
        if (l.kind == Kind::Key && current >= 0) {
            const QString k = indexKey(doc.lines[current].name, l.name);
            if (!doc.keys.contains(k)) // the first one counts
                doc.keys.insert(k, i);
        }
    }
}

Document parse(const QByteArray& bytes) {
    Document doc;
    qsizetype crlf = 0, lf = 0;
    qsizetype start = 0;
    while (start < bytes.size()) {
        qsizetype nl = bytes.indexOf('\n', start);
        Line line;
        if (nl < 0) {
            line.text = fromCp1252(QByteArrayView(bytes).sliced(start));
            start = bytes.size();
        } else {
            qsizetype end = nl;
            // The guard keeps a bare line feed at the very start of the file from looking at byte
            // -1.
            if (end > start && bytes[end - 1] == '\r') {
                --end;
                line.eol = "\r\n";
                ++crlf;
            } else {
                line.eol = "\n";
                ++lf;
            }
            line.text = fromCp1252(QByteArrayView(bytes).sliced(start, end - start));
            start = nl + 1;
        }
        classify(line);
        doc.lines.push_back(std::move(line));
    }
    // Only a clear majority of bare line feeds changes the ending for new lines; a tie or an empty
    // file keeps "\r\n".
    if (lf > crlf)
        doc.eol = "\n";
    link(doc);
    return doc;
}

// A missing file is an empty one; an unreadable one too, for reading.
bool load(const QString& path, Document& doc, QString* error) {
    QFile f(path);
    if (!f.exists()) {
        doc = Document{};
        return true;
    }
    if (!f.open(QIODevice::ReadOnly)) {
        if (error)
            *error = QStringLiteral("Cannot read the settings file %1: %2").arg(path, f.errorString());
        doc = Document{};
        return false;
    }
    doc = parse(f.readAll());
    return true;
}

// What tells a changed file: its identity, size and modification time.
struct Stamp {
    bool exists = false;
    dev_t dev = 0;
    ino_t ino = 0;
    off_t size = 0;
    long long mtimeNs = 0;
    long long ctimeNs = 0;
    bool operator==(const Stamp&) const = default;
};

// A missing file gives the default stamp, which equals itself, so its empty document is cached
// too. The change time also shows a rewrite of equal size whose modification time was set back.
Stamp stampOf(const QString& path) {
    Stamp s;
    struct stat st {};
    if (::stat(QFile::encodeName(path).constData(), &st) != 0)
        return s;
    s.exists = true;
    s.dev = st.st_dev;
    s.ino = st.st_ino;
    s.size = st.st_size;
    s.mtimeNs = st.st_mtim.tv_sec * 1000000000LL + st.st_mtim.tv_nsec;
    s.ctimeNs = st.st_ctim.tv_sec * 1000000000LL + st.st_ctim.tv_nsec;
    return s;
}

bool same(const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) == 0; }

// First key line of the section (sections of one name count as one).
int findKey(const Document& doc, const QString& section, const QString& key) {
    return doc.keys.value(indexKey(section, key), -1);
}

// Blanks inside the quotes survive, and only the outer pair goes. The size test leaves a lone
// quote character as it is.
QString unquote(QString v) {
    v = v.trimmed();
    if (v.size() >= 2 && (v.front() == u'"' || v.front() == u'\'') && v.back() == v.front())
        v = v.mid(1, v.size() - 2);
    return v;
}

bool hasLineBreak(const QString& s) { return s.contains(u'\n') || s.contains(u'\r'); }

} // namespace

struct IniFile::Cache {
    std::mutex mutex;
    bool valid = false;
    Stamp stamp;
    QString path;
    std::shared_ptr<const Document> doc;

    // The parse of the file as it is on disk now; nullptr when it cannot be read.
    std::shared_ptr<const Document> current(const QString& file, QString* error) {
        // The lock covers the stat and the parse, so threads reading through one object do not
        // parse the same change twice. Callers get a shared pointer, which keeps their document
        // alive after a newer one replaces it here.
        std::lock_guard lock(mutex);
        const Stamp now = stampOf(file);
        if (valid && path == file && stamp == now && doc)
            return doc;
        auto fresh = std::make_shared<Document>();
        if (!load(file, *fresh, error)) {
            valid = false;
            return nullptr;
        }
        // Stamped before reading: a change while reading shows at the next read.
        valid = true;
        stamp = now;
        path = file;
        doc = std::move(fresh);
        return doc;
    }
    void store(const QString& file, std::shared_ptr<const Document> written) {
        std::lock_guard lock(mutex);
        stamp = stampOf(file);
        path = file;
        doc = std::move(written);
        // If the file is already gone again, the next read has to look at the disk.
        valid = stamp.exists;
    }
};

IniFile::IniFile() : cache_(std::make_unique<Cache>()) {}
IniFile::IniFile(const QString& path) : path_(path), cache_(std::make_unique<Cache>()) {}
IniFile::~IniFile() = default;
IniFile::IniFile(const IniFile& other) : path_(other.path_), error_(other.error_), cache_(std::make_unique<Cache>()) {}
IniFile& IniFile::operator=(const IniFile& other) {
    if (this != &other) {
        path_ = other.path_;
        error_ = other.error_;
        // The mutex inside cannot be copied, so the copy starts with an empty cache and parses at
        // its first read.
        cache_ = std::make_unique<Cache>();
    }
    return *this;
}

// The cache needs no reset, because current compares the remembered path as well.
void IniFile::setPath(const QString& path) { path_ = path; }

QString IniFile::readString(const QString& section, const QString& key, const QString& def) const {
    const std::shared_ptr<const Document> parsed = cache_->current(path_, nullptr);
    if (!parsed)
        return def;
    const Document& doc = *parsed;
    const int i = findKey(doc, section, key);
    if (i < 0)
        return def;
    const QString& t = doc.lines[i].text;
    // The split is at the first equals sign, so "a=b=c" reads as "b=c".
    return unquote(t.mid(t.indexOf(u'=') + 1));
}

int IniFile::readInt(const QString& section, const QString& key, int def) const {
    const QString v = readString(section, key, QString());
    if (v.isEmpty())
        return def;
    qsizetype i = 0;
    bool negative = false;
    if (v[i] == u'+' || v[i] == u'-')
        negative = v[i++] == u'-';
    long long n = 0;
    for (; i < v.size() && v[i] >= u'0' && v[i] <= u'9'; ++i) {
        n = n * 10 + (v[i].unicode() - u'0');
        // Held at one past INT_MAX in each round so that a long run of digits cannot overflow.
        // "99999999999" stops at 2147483648 and is cut to 2147483647 below, while with a minus
        // sign it becomes -2147483648, which is exactly INT_MIN.
        if (n > static_cast<long long>(INT_MAX) + 1)
            n = static_cast<long long>(INT_MAX) + 1;
    }
    if (negative)
        n = -n;
    if (n > INT_MAX)
        n = INT_MAX;
    return static_cast<int>(n);
}

bool IniFile::writeString(const QString& section, const QString& key, const QString& value) {
    error_.clear();
    // A null key passes because it asks for the whole section to go, while an empty one is
    // refused. An empty but not null value is allowed and writes "key=".
    if (section.trimmed().isEmpty() || (!key.isNull() && key.trimmed().isEmpty()) ||
        hasLineBreak(section) || hasLineBreak(key) || hasLineBreak(value)) {
        error_ = QStringLiteral("A settings name or value may not be empty or hold a line break.");
        return false;
    }
    // An unreadable file ends the write here; going on with an empty document would replace
    // everything the file holds.
    const std::shared_ptr<const Document> parsed = cache_->current(path_, &error_);
    if (!parsed)
        return false;
    if (!key.isNull() && !value.isNull()) {
        // The same text again: nothing to write (start-up writes many keys as
        // they are, and a large file would be rewritten each time).
        const int i = findKey(*parsed, section, key);
        // The whole line is compared, so "Key = 5" does not match and is rewritten as "Key=5".
        if (i >= 0 && parsed->lines[i].text == parsed->lines[i].name + u'=' + value)
            return true;
    }
    // The cached document is shared with readers and must not change, hence the copy. Its index
    // and section links hold only until the first insertion or removal, so lookups come before the
    // edit.
    Document doc = *parsed;
    auto& lines = doc.lines;

    if (key.isNull()) {
        // Remove every section of that name, header and body.
        std::vector<Line> kept;
        for (const Line& l : lines)
            if (l.section < 0 || !same(lines[l.section].name, section))
                kept.push_back(l);
        if (kept.size() == lines.size())
            return true;
        lines = std::move(kept);
    } else if (value.isNull()) {
        std::vector<Line> kept;
        // Goes through duplicates and sections of the same name as well; removing only the first
        // key line would let a later one show up as the value.
        for (const Line& l : lines)
            if (!(l.kind == Kind::Key && l.section >= 0 && same(l.name, key) &&
                  same(lines[l.section].name, section)))
                kept.push_back(l);
        // Nothing matched, so removing a missing key succeeds without touching the file.
        if (kept.size() == lines.size())
            return true;
        lines = std::move(kept);
    } else {
        const int i = findKey(doc, section, key);
        if (i >= 0) {
            // The key keeps the spelling it has in the file, and later duplicates stay, as reads
            // ignore them.
            lines[i].text = lines[i].name + u'=' + value;
        } else {
            int header = -1;
            for (int j = 0; j < int(lines.size()) && header < 0; ++j)
                if (lines[j].kind == Kind::Section && same(lines[j].name, section))
                    header = j;
            Line entry;
            entry.text = key.trimmed() + u'=' + value;
            entry.eol = doc.eol;
            if (header >= 0) {
                // The new key goes after the last key of the section, ahead of blank lines or
                // comments that close it. With the header at 4, keys at 5 and 6 and a blank at 7,
                // it is inserted at 7; without keys it follows the header.
                int at = header;
                for (int j = header + 1; j < int(lines.size()) && lines[j].section == header; ++j)
                    if (lines[j].kind == Kind::Key)
                        at = j;
                // A last line without a line end would otherwise run together with the new entry.
                if (lines[at].eol.isEmpty())
                    lines[at].eol = doc.eol;
                lines.insert(lines.begin() + at + 1, entry);
            } else {
                if (!lines.empty()) {
                    if (lines.back().eol.isEmpty())
                        lines.back().eol = doc.eol;
                    if (lines.back().kind != Kind::Blank)
                        lines.push_back(Line{QString(), doc.eol, Kind::Blank, QString(), -1});
                }
                lines.push_back(Line{u'[' + section + u']', doc.eol, Kind::Section, section, -1});
                lines.push_back(entry);
            }
        }
    }

    QByteArray out;
    for (const Line& l : lines) {
        out += toCp1252(l.text);
        out += l.eol;
    }
    QSaveFile f(path_);
    // The old file is replaced only by commit. After a failed open or a short write commit is not
    // reached, and the temporary file is discarded.
    if (!f.open(QIODevice::WriteOnly) || f.write(out) != out.size() || !f.commit()) {
        error_ = QStringLiteral("Cannot write the settings file %1: %2").arg(path_, f.errorString());
        return false;
    }
    // What is now on disk, read back the way a read would see it.
    cache_->store(path_, std::make_shared<const Document>(parse(out)));
    return true;
}

bool IniFile::writeInt(const QString& section, const QString& key, int value) {
    return writeString(section, key, QString::number(value));
}

} // namespace kv
