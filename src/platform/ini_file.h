#pragma once
// A settings file in the Windows INI form, with the semantics the program's
// code was written against: section and key names match without regard to
// case, a missing key reads as the caller's default, writing a null value
// removes the key and writing a null key removes the section. Lines the store
// does not touch (comments, blank lines, lines it cannot read) are written back
// as they were, in their order. The file is Windows-1252 text.
//
// The file is parsed once and read again only when it changed on disk (size,
// modification time or the file itself: sibling programs write it too), so
// the hundreds of reads of a start cost one parse whatever the file's size.
// Writes go through at once, to a temporary file in the same folder that then
// replaces the old one, so a crash never leaves half a file.
#include <QString>

#include <memory>

namespace kv {

class IniFile {
public:
    IniFile();
    explicit IniFile(const QString& path);
    ~IniFile();
    // A copy reads the same file; it keeps a parse of its own.
    IniFile(const IniFile& other);
    IniFile& operator=(const IniFile& other);

    void setPath(const QString& path);
    const QString& path() const { return path_; }

    // The value of the key with surrounding blanks (and one pair of matching
    // quotes) removed; `def` when the section, the key or the file is missing.
    QString readString(const QString& section, const QString& key,
                       const QString& def = QString()) const;

    // Leading blanks, an optional sign and decimal digits; reading stops at the
    // first other character, and a value without digits reads as 0. A missing
    // or empty value gives `def`. Out-of-range numbers are clamped to int.
    int readInt(const QString& section, const QString& key, int def) const;

    // A null `value` (QString()) removes the key; a null `key` removes the whole
    // section. Returns false, with lastError() set, when the file cannot be
    // written or a name or value holds a line break.
    bool writeString(const QString& section, const QString& key, const QString& value);
    bool writeInt(const QString& section, const QString& key, int value);

    // Removes the section; the same as writeString(section, QString(), ...).
    bool removeSection(const QString& section) { return writeString(section, QString(), QString()); }

    QString lastError() const { return error_; }

private:
    struct Cache;
    QString path_;
    QString error_;
    std::unique_ptr<Cache> cache_;
};

} // namespace kv
