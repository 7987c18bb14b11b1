#pragma once
// The default symbol library: tables of symbols (one per category) whose
// pictures are FGDC lithology patterns or symbol scripts, turned into the
// colour and monochrome metafiles of a home directory and into the seed rows of
// KV_SYMBOL, KV_SYMBOL_REFERENCE and KV_CHOICE_LIST. Shared by kv-symbols and
// korvelan-setup; the output is the same on every run.
#include <QByteArray>
#include <QDir>
#include <QString>
#include <QStringList>

#include <map>
#include <optional>
#include <vector>

namespace kv {

// One line of a symbol table.
struct LibrarySymbolRow {
    QString table; // file name of the table, for messages
    int line = 0;
    QString shortForm, longForm, category;
    // "fgdc NNN", "script NAME", or empty: an alias of a file another row
    // makes (FILENAME set), or no symbol of its own at all (a choice entry or a
    // reference to the symbol SHORT_FORM / CATEGORY).
    QString source;
    QString color; // "r g b": the background of the colour file of a pattern
    QString fileName;
    QString choiceCategory, choiceShortForm;
    QString refShortForm, refCategory;
    // KV_SYMBOL columns from the table's "@NAME=value" lines.
    std::map<QString, QString> settings;

    bool hasSymbolRow() const { return !fileName.isEmpty(); }
};

struct TextChoice {
    QString category, shortForm, longForm;
};

struct SymbolLibrarySource {
    QDir dir; // home/symbols
    std::vector<LibrarySymbolRow> rows;
    std::vector<TextChoice> textChoices;
};

// Reads every *.tsv of the folder (by name) and choices.tsv; none with the
// file and line in *error on a malformed table.
std::optional<SymbolLibrarySource> ReadSymbolLibrary(const QDir& dir, QString* error);

// The metafiles of the library, by file name: colour and monochrome bytes.
struct SymbolFilePair {
    QByteArray colour, mono;
};
using SymbolFileSet = std::map<QString, SymbolFilePair>;

// Converts the patterns and compiles the scripts. None with the reason (the
// file's name first) when one cannot be made.
std::optional<SymbolFileSet> MakeSymbolFiles(const SymbolLibrarySource& src, QString* error);

// Writes the files into the two folders, leaving every file that exists.
// Returns how many were written; -1 with *error when a folder or file cannot
// be written.
int WriteSymbolFiles(const SymbolFileSet& files, const QString& colourDir, const QString& monoDir,
                     QString* error);

// The three seed files, in the format of home/seed.
struct SymbolSeed {
    QByteArray symbols, references, choices;
};
SymbolSeed MakeSymbolSeed(const SymbolLibrarySource& src, const SymbolFileSet& files);
bool WriteSymbolSeed(const SymbolSeed& seed, const QDir& seedDir, QString* error);

// Fills <home>/symbol and <home>/symbolm from the tables; existing files stay.
// Returns report lines; throws nothing, false with *error on failure.
bool InstallSymbolLibrary(const QString& homeDir, const QDir& sourceDir, QStringList* report,
                          QString* error);

// home/symbols beside a seed folder (home/seed).
QDir SymbolSourceDirFor(const QDir& seedDir);

} // namespace kv
