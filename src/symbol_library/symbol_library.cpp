/*
 * Turns a folder of tab-separated symbol tables into picture files and database seed rows.
 * ReadSymbolLibrary checks the tables and gathers rows and text choices; MakeSymbolFiles then
 * turns the rows that name a source into colour and monochrome bytes held in memory. From there
 * the data goes two ways: WriteSymbolFiles stores the bytes in two folders, and MakeSymbolSeed
 * with WriteSymbolSeed produces three seed tables. InstallSymbolLibrary runs the first way from
 * start to end. The first failure ends a step, with the reason in the error string.
 */
#include "symbol_library/symbol_library.h"

#include "common/grain_size.h"
#include "platform/folder_file.h"
#include "symbol_library/svg_metafile.h"
#include "symbols/metafile_symbol.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <algorithm>
#include <cmath>
#include <set>

namespace kv {
namespace {

// The order is fixed: readTable takes the fields by index, 0 for SHORT_FORM up to 9 for
// REF_CATEGORY. A change here needs the same change there and in every table's header line.
const QStringList kColumns = {"SHORT_FORM",      "LONG_FORM",         "CATEGORY",
                              "SOURCE",          "COLOR",             "FILENAME",
                              "CHOICE_CATEGORY", "CHOICE_SHORT_FORM", "REF_SHORT_FORM",
                              "REF_CATEGORY"};

// KV_SYMBOL columns a table may set with "@NAME=value", and their defaults.
const std::vector<std::pair<QString, QString>> kSettings = {
    {"ORIGINAL_SCALE", "200"}, {"REPEATABLE", "n"},  {"MIN_SCREEN_SCALE", "200"},
    {"MIN_PRINTER_SCALE", "240"}, {"ALIGNMENT", "c"}, {"SCALING_X", "y"},
    {"SCALING_Y", "y"},        {"BACKGROUND_COLOR", ""}, {"SYMBOL_TYPE", "global"},
    {"UDC", "n"}};

// It matches *.tsv like the symbol tables but has other columns, so ReadSymbolLibrary takes it out
// of the table list.
const QString kChoiceFile = QStringLiteral("choices.tsv");

QString where(const QString& table, int line) {
    return QStringLiteral("%1, line %2").arg(table).arg(line);
}

// Splits at line feeds and drops one carriage return from each line, so files with either kind of
// line ending read alike. A file that ends in a line feed gives a last empty line, which the
// callers skip.
std::optional<QStringList> readLines(const QString& path, QString* error) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        *error = QStringLiteral("%1: %2").arg(path, f.errorString());
        return std::nullopt;
    }
    QStringList lines = QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'));
    for (QString& l : lines)
        if (l.endsWith(QLatin1Char('\r')))
            l.chop(1);
    return lines;
}

// The '#' counts only in the very first position, as the line is not trimmed for that test. A line
// of nothing but tabs is blank too.
bool skippable(const QString& line) {
    return line.trimmed().isEmpty() || line.startsWith(QLatin1Char('#'));
}

// Appends to rows as it goes, so rows accepted before a bad line remain in the vector on failure;
// ReadSymbolLibrary then gives up the whole result.
bool readTable(const QDir& dir, const QString& name, std::vector<LibrarySymbolRow>& rows,
               QString* error) {
    const auto lines = readLines(dir.filePath(name), error);
    if (!lines)
        return false;
    // Starts from the defaults for every table, so a setting never carries over from one table to
    // the next. Every row therefore holds a value for each name in kSettings, which MakeSymbolSeed
    // relies on.
    std::map<QString, QString> settings;
    for (const auto& [k, v] : kSettings)
        settings[k] = v;
    bool header = false;
    for (qsizetype n = 0; n < lines->size(); ++n) {
        const QString& line = lines->at(n);
        // Counts skipped lines too, so that the number in a message is the one an editor shows.
        const int lineNo = int(n + 1);
        if (skippable(line))
            continue;
        // A setting may stand before or after the header and holds for the rows below it, because
        // each row copies the map as it is at that moment. "@REPEATABLE=y" halfway down leaves the
        // earlier rows at "n".
        if (line.startsWith(QLatin1Char('@'))) {
            const qsizetype eq = line.indexOf(QLatin1Char('='));
            const QString key = line.mid(1, eq - 1).trimmed();
            // Without an '=' the key cut out above means nothing, so eq is tested first. Only
            // names listed in kSettings pass, which catches a misspelt one.
            if (eq < 0 || !settings.count(key)) {
                *error = QStringLiteral("%1: unknown setting %2.").arg(where(name, lineNo), line);
                return false;
            }
            // The value is everything after the first '=', and may be empty.
            settings[key] = line.mid(eq + 1).trimmed();
            continue;
        }
        // Empty fields are kept, so a row must have all its tabs even when its last columns are
        // blank.
        const QStringList fields = line.split(QLatin1Char('\t'));
        if (!header) {
            // The comparison is exact: a different order, other letter case or a stray space in
            // the header is refused.
            if (fields != kColumns) {
                *error = QStringLiteral("%1: the header must name %2.")
                             .arg(where(name, lineNo), kColumns.join(QLatin1Char(' ')));
                return false;
            }
            header = true;
            continue;
        }
        // Guards the fixed indexes below: past this test fields[0] to fields[9] exist.
        if (fields.size() != kColumns.size()) {
            *error = QStringLiteral("%1: %2 fields where the header names %3.")
                         .arg(where(name, lineNo))
                         .arg(fields.size())
                         .arg(kColumns.size());
            return false;
        }
        LibrarySymbolRow r;
        r.table = name;
        r.line = lineNo;
        r.shortForm = fields[0].trimmed();
        r.longForm = fields[1].trimmed();
        r.category = fields[2].trimmed();
        // simplified() also shrinks inner runs of white space to one space. MakeSymbolFiles and
        // parseColor split at single spaces, so "fgdc   12" must arrive as "fgdc 12" to count as
        // two words.
        r.source = fields[3].simplified();
        r.color = fields[4].simplified();
        r.fileName = fields[5].trimmed();
        r.choiceCategory = fields[6].trimmed();
        r.choiceShortForm = fields[7].trimmed();
        r.refShortForm = fields[8].trimmed();
        r.refCategory = fields[9].trimmed();
        r.settings = settings;
        // The two together identify a symbol, so even a row that only adds a reference or a choice
        // entry must have them.
        if (r.shortForm.isEmpty() || r.category.isEmpty()) {
            *error = QStringLiteral("%1: a row needs a short form and a category.").arg(where(name, lineNo));
            return false;
        }
        // The name is later joined to the output folders and must therefore be a bare file name.
        // The ending is compared with its case, so "A.WMF" is refused.
        if (!r.fileName.isEmpty() &&
            (!isSingleFileName(r.fileName) || !r.fileName.endsWith(QLatin1String(".wmf")))) {
            *error = QStringLiteral("%1: %2 is not a plain .wmf file name.").arg(where(name, lineNo), r.fileName);
            return false;
        }
        // The picture is stored under its file name in MakeSymbolFiles, so a source without one
        // would have no key. The reverse is allowed: a file name without a source is an alias.
        if (!r.source.isEmpty() && r.fileName.isEmpty()) {
            *error = QStringLiteral("%1: a row with a picture needs a file name.").arg(where(name, lineNo));
            return false;
        }
        // True when just one of the two is empty; both empty means that the row makes no
        // reference.
        if (r.refShortForm.isEmpty() != r.refCategory.isEmpty()) {
            *error = QStringLiteral("%1: a reference needs both its short form and its category.")
                         .arg(where(name, lineNo));
            return false;
        }
        rows.push_back(std::move(r));
    }
    // A table with only comments, blank lines or settings ends here as an error.
    if (!header) {
        *error = QStringLiteral("%1: no header line.").arg(name);
        return false;
    }
    return true;
}

// The file is optional: when it is missing, out stays as it was and the result is still true.
bool readChoices(const QDir& dir, std::vector<TextChoice>& out, QString* error) {
    if (!QFileInfo::exists(dir.filePath(kChoiceFile)))
        return true;
    const auto lines = readLines(dir.filePath(kChoiceFile), error);
    if (!lines)
        return false;
    bool header = false;
    for (qsizetype n = 0; n < lines->size(); ++n) {
        if (skippable(lines->at(n)))
            continue;
        const QStringList f = lines->at(n).split(QLatin1Char('\t'));
        if (!header) {
            header = true;
            if (f != QStringList{"CATEGORY", "SHORT_FORM", "LONG_FORM"}) {
                *error = QStringLiteral("%1: the header must name CATEGORY SHORT_FORM LONG_FORM.")
                             .arg(where(kChoiceFile, int(n + 1)));
                return false;
            }
            continue;
        }
        if (f.size() != 3 || f[0].trimmed().isEmpty() || f[1].trimmed().isEmpty()) {
            *error = QStringLiteral("%1: a choice needs a category, a short form and a long form.")
                         .arg(where(kChoiceFile, int(n + 1)));
            return false;
        }
        out.push_back({f[0].trimmed(), f[1].trimmed(), f[2].trimmed()});
    }
    return true;
}

// The grain and crystal size lists of both scales, in size order, with the
// class's long name (and the half for the subdivided scale).
std::vector<TextChoice> grainSizeChoices() {
    std::vector<TextChoice> out;
    struct List {
        const char* category;
        const char* scale;
        const char* kind;
    };
    // The first column is the choice category written out; the other two are passed to
    // GrainSizeNameFromSize to pick the names.
    const List lists[] = {{"gs wentworth", "wentworth", "grain"},
                          {"gs canstrat", "canstrat", "grain"},
                          {"xls wentworth", "wentworth", "crystalline"},
                          {"xls canstrat", "canstrat", "crystalline"}};
    for (const List& l : lists) {
        QStringList seen;
        QString lastClass;
        int half = 0;
        // Steps of a hundredth of a binary order cover every half class.
        for (int i = 0; i <= 2000; ++i) {
            // Grows from 0.00098 by a constant factor: i = 100 doubles it to 0.00196, and i = 2000
            // gives 0.00098 * 2^20, about 1028. Rising sizes are what puts the list in size order.
            const double size = 0.00098 * std::pow(2.0, i / 100.0);
            const QString name = GrainSizeNameFromSize(size, QString::fromLatin1(l.scale),
                                                       QString::fromLatin1(l.kind)).trimmed();
            // Many neighbouring steps fall in the same class. Only the first size that gives a
            // name makes an entry, and sizes without a name are passed over.
            if (name.isEmpty() || seen.contains(name))
                continue;
            seen << name;
            // The long name comes from the Wentworth grain scale for all four lists, so both
            // halves of a subdivided class get the same text here.
            QString longName = GrainSizeNameFromSize(size, QStringLiteral("wentworth"),
                                                     QStringLiteral("grain"));
            GrainSizeToLongForm(longName);
            if (QLatin1String(l.scale) == QLatin1String("canstrat")) {
                // Counts the names met in a row with one long name. The first gets half = 0 and ",
                // lower", the next with the same long name gets half = 1 and ", upper"; a new long
                // name starts again at 0.
                half = longName == lastClass ? half + 1 : 0;
                // Has to be stored before the suffix is added, or the next comparison would never
                // match.
                lastClass = longName;
                longName += half == 0 ? QStringLiteral(", lower") : QStringLiteral(", upper");
            }
            out.push_back({QString::fromLatin1(l.category), name, longName});
        }
    }
    return out;
}

// Has three results: none for an empty text (no background), an invalid QColor for a malformed
// one, and otherwise the colour. "255 256 0" is invalid because 256 is out of range. Callers must
// test isValid() as well as the optional.
std::optional<QColor> parseColor(const QString& text) {
    if (text.isEmpty())
        return std::nullopt;
    const QStringList parts = text.split(QLatin1Char(' '));
    if (parts.size() != 3)
        return QColor();
    int v[3];
    for (int i = 0; i < 3; ++i) {
        bool ok = false;
        v[i] = parts[i].toInt(&ok);
        if (!ok || v[i] < 0 || v[i] > 255)
            return QColor();
    }
    return QColor(v[0], v[1], v[2]);
}

// Compiles a copy of the script in a temporary folder, so that nothing is written beside the
// source. QTemporaryDir deletes the folder on return, hence the results are read into memory
// first.
std::optional<SymbolFilePair> compileScript(const QString& script, const QString& fileName,
                                            QString* error) {
    QTemporaryDir tmp;
    if (!tmp.isValid()) {
        *error = QStringLiteral("%1: no temporary folder for compiling it.").arg(script);
        return std::nullopt;
    }
    const QString base = QFileInfo(fileName).completeBaseName();
    // The copy takes the name of the wanted metafile, not the script's, because the results are
    // looked up below under that same base name: "a.wmf" means a.txt in, a.wmf and Mono/a.wmf out.
    const QString copy = QDir(tmp.path()).filePath(base + QStringLiteral(".txt"));
    if (!QFile::copy(script, copy)) {
        *error = QStringLiteral("%1: cannot be read.").arg(script);
        return std::nullopt;
    }
    CMetafileSymbol compiler;
    if (!compiler.Compile(copy, true, true)) {
        *error = QStringLiteral("%1: cannot be compiled.").arg(script);
        return std::nullopt;
    }
    SymbolFilePair pair;
    // Both files are declared after tmp and so are closed before the folder is removed, which
    // matters where open files cannot be deleted.
    QFile colour(QDir(tmp.path()).filePath(base + QStringLiteral(".wmf")));
    QFile mono(QDir(tmp.path()).filePath(QStringLiteral("Mono/") + base + QStringLiteral(".wmf")));
    if (!colour.open(QIODevice::ReadOnly) || !mono.open(QIODevice::ReadOnly)) {
        *error = QStringLiteral("%1: the compiler wrote no metafile.").arg(script);
        return std::nullopt;
    }
    pair.colour = colour.readAll();
    pair.mono = mono.readAll();
    return pair;
}

QString escapeField(QString text) {
    // Backslashes go first; done later, this would also double the ones that the tab and line feed
    // escapes add.
    text.replace(QLatin1Char('\\'), QStringLiteral("\\\\"));
    text.replace(QLatin1Char('\t'), QStringLiteral("\\t"));
    text.replace(QLatin1Char('\n'), QStringLiteral("\\n"));
    return text;
}

// As tabs and line feeds inside fields are escaped, each call adds exactly one line with as many
// columns as there are fields.
void addLine(QByteArray& out, const QStringList& fields) {
    QStringList escaped;
    for (const QString& f : fields)
        escaped << escapeField(f);
    out += escaped.join(QLatin1Char('\t')).toUtf8();
    out += '\n';
}

} // namespace

std::optional<SymbolLibrarySource> ReadSymbolLibrary(const QDir& dir, QString* error) {
    QString dummy;
    // Callers may pass a null error; the helpers write to *error without testing it, so they need
    // a real string.
    QString* err = error ? error : &dummy;
    if (!dir.exists()) {
        *err = QStringLiteral("%1: the symbol tables are not there.").arg(dir.path());
        return std::nullopt;
    }
    SymbolLibrarySource src;
    src.dir = dir;
    // Sorting by name fixes the order of the rows, and with it the sequence numbers that
    // MakeSymbolSeed hands out.
    QStringList tables = dir.entryList({QStringLiteral("*.tsv")}, QDir::Files, QDir::Name);
    tables.removeAll(kChoiceFile);
    for (const QString& t : tables)
        if (!readTable(dir, t, src.rows, err))
            return std::nullopt;
    if (!readChoices(dir, src.textChoices, err))
        return std::nullopt;
    // These follow the entries of the choice file, so in a shared category they get the higher
    // sequence numbers.
    for (TextChoice& c : grainSizeChoices())
        src.textChoices.push_back(std::move(c));
    // One row per symbol, one per reference.
    std::set<QString> symbols, references;
    // Uniqueness holds over all tables together and ignores case, so "Sand" and "sand" in one
    // category clash. Rows without a file name are left out of the symbol test and may repeat a
    // symbol to add another reference or choice.
    for (const LibrarySymbolRow& r : src.rows) {
        if (r.hasSymbolRow() &&
            !symbols.insert((r.shortForm + u' ' + r.category).toLower()).second) {
            *err = QStringLiteral("%1: %2 %3 is listed twice.").arg(where(r.table, r.line), r.shortForm, r.category);
            return std::nullopt;
        }
        if (!r.refShortForm.isEmpty() &&
            !references.insert((r.refShortForm + u' ' + r.refCategory).toLower()).second) {
            *err = QStringLiteral("%1: the reference %2 %3 is listed twice.")
                       .arg(where(r.table, r.line), r.refShortForm, r.refCategory);
            return std::nullopt;
        }
    }
    return src;
}

// Works in two passes: the first makes the pictures, the second checks that each symbol row's file
// has been made. The second has to wait, as an alias may stand above the row that makes its file.
// Nothing is written to the output folders here.
std::optional<SymbolFileSet> MakeSymbolFiles(const SymbolLibrarySource& src, QString* error) {
    QString dummy;
    QString* err = error ? error : &dummy;
    SymbolFileSet files;
    for (const LibrarySymbolRow& r : src.rows) {
        if (r.source.isEmpty())
            continue;
        // Only one row may make a file; further symbols share it as aliases with an empty source.
        if (files.count(r.fileName)) {
            *err = QStringLiteral("%1: %2 is made by another row.").arg(where(r.table, r.line), r.fileName);
            return std::nullopt;
        }
        const QStringList words = r.source.split(QLatin1Char(' '));
        if (words.size() == 2 && words[0] == QLatin1String("fgdc")) {
            const QString svg = src.dir.filePath(QStringLiteral("fgdc/svg/") + words[1] + QStringLiteral(".svg"));
            // Comes before the file is opened; until here svg is only a string.
            if (!isSingleFileName(words[1] + QStringLiteral(".svg"))) {
                *err = QStringLiteral("%1: %2 is no pattern number.").arg(where(r.table, r.line), words[1]);
                return std::nullopt;
            }
            SvgConversion how;
            const std::optional<QColor> bg = parseColor(r.color);
            // A missing colour passes as "no background"; only a malformed one fails.
            if (bg && !bg->isValid()) {
                *err = QStringLiteral("%1: the colour must be three numbers 0-255.").arg(where(r.table, r.line));
                return std::nullopt;
            }
            SymbolFilePair pair;
            // The monochrome picture is made while how still has no background. Setting the
            // background first would carry it into this picture too.
            const auto mono = SvgToPlaceableMetafile(svg, how, err);
            if (!mono)
                return std::nullopt;
            how.background = bg;
            const auto colour = SvgToPlaceableMetafile(svg, how, err);
            if (!colour)
                return std::nullopt;
            files[r.fileName] = {*colour, *mono};
        } else if (words.size() == 2 && words[0] == QLatin1String("script")) {
            const QString script = src.dir.filePath(QStringLiteral("scripts/") + words[1] + QStringLiteral(".txt"));
            // Tested here so that the message can name the table and line; compileScript knows
            // only the script's path.
            if (!isSingleFileName(words[1]) || !QFileInfo::exists(script)) {
                *err = QStringLiteral("%1: the script %2 is not there.").arg(where(r.table, r.line), words[1]);
                return std::nullopt;
            }
            const auto pair = compileScript(script, r.fileName, err);
            if (!pair)
                return std::nullopt;
            files[r.fileName] = *pair;
        } else {
            *err = QStringLiteral("%1: the source must be \"fgdc NNN\" or \"script NAME\".").arg(where(r.table, r.line));
            return std::nullopt;
        }
    }
    // Catches an alias whose file name no row with a source has made, for instance through a
    // typing error.
    for (const LibrarySymbolRow& r : src.rows) {
        if (r.hasSymbolRow() && !files.count(r.fileName)) {
            *err = QStringLiteral("%1: no row makes %2.").arg(where(r.table, r.line), r.fileName);
            return std::nullopt;
        }
    }
    return files;
}

// A failure part of the way leaves the files already written in place. A later run skips those and
// goes on with the rest.
int WriteSymbolFiles(const SymbolFileSet& files, const QString& colourDir, const QString& monoDir,
                     QString* error) {
    for (const QString& d : {colourDir, monoDir}) {
        if (!QDir().mkpath(d)) {
            if (error)
                *error = QStringLiteral("Cannot create the folder %1.").arg(d);
            return -1;
        }
    }
    int written = 0;
    for (const auto& [name, pair] : files) {
        // Carries pointers to the bytes, so the pictures are not copied for the loop.
        for (const auto& [dir, bytes] : {std::pair{colourDir, &pair.colour}, std::pair{monoDir, &pair.mono}}) {
            // Decided for each folder on its own: with a colour file present and the monochrome
            // one missing, only the latter is written.
            if (QFileInfo::exists(fileInFolder(dir, name)))
                continue; // the user's own file stays
            if (!writeFileWhole(QDir(dir).filePath(name), *bytes, error))
                return -1;
            ++written;
        }
    }
    return written;
}

// The three header lines fix the column order that the addLine calls below must follow.
SymbolSeed MakeSymbolSeed(const SymbolLibrarySource& src, const SymbolFileSet& files) {
    SymbolSeed seed;
    addLine(seed.symbols, {"SHORT_FORM", "CATEGORY", "LONG_FORM", "FILENAME", "ORIGINAL_SCALE",
                           "WIDTH", "HEIGHT", "REPEATABLE", "MIN_SCREEN_SCALE", "MIN_PRINTER_SCALE",
                           "ALIGNMENT", "SCALING_X", "SCALING_Y", "BACKGROUND_COLOR", "SYMBOL_TYPE",
                           "UDC"});
    addLine(seed.references, {"REF_SHORT_FORM", "REF_CATEGORY", "CATEGORY", "SHORT_FORM"});
    addLine(seed.choices, {"CATEGORY", "SHORT_FORM", "LONG_FORM", "SEQ_NO", "UD"});
    // One counter per category, shared by the table rows and the text choices. A new category
    // starts at 0 and is raised before use, so its entries get 1, 2, 3 and so on.
    std::map<QString, int> seq;
    auto choice = [&](const QString& category, const QString& shortForm, const QString& longForm) {
        addLine(seed.choices, {category, shortForm, longForm, QString::number(++seq[category]), "n"});
    };
    for (const LibrarySymbolRow& r : src.rows) {
        if (r.hasSymbolRow()) {
            QSize size;
            const auto it = files.find(r.fileName);
            if (it != files.end()) {
                // The right and bottom edges are taken as width and height, which fits a picture
                // whose top left corner is at 0,0. A default QSize is -1 by -1, and those numbers
                // go out when no header is found.
                const auto header = readPlaceableHeader(it->second.colour);
                if (header)
                    size = QSize(header->right, header->bottom);
            }
            // at() throws for a missing name. Rows from readTable have them all; a row built in
            // another way must fill the map first.
            const auto& s = r.settings;
            addLine(seed.symbols,
                    {r.shortForm, r.category, r.longForm, r.fileName, s.at("ORIGINAL_SCALE"),
                     QString::number(size.width()), QString::number(size.height()),
                     s.at("REPEATABLE"), s.at("MIN_SCREEN_SCALE"), s.at("MIN_PRINTER_SCALE"),
                     s.at("ALIGNMENT"), s.at("SCALING_X"), s.at("SCALING_Y"),
                     s.at("BACKGROUND_COLOR"), s.at("SYMBOL_TYPE"), s.at("UDC")});
        }
        // Independent of the symbol part above: a row without a file name can still add a
        // reference, a choice entry or both.
        if (!r.refShortForm.isEmpty())
            addLine(seed.references, {r.refShortForm, r.refCategory, r.category, r.shortForm});
        if (!r.choiceCategory.isEmpty())
            choice(r.choiceCategory, r.choiceShortForm.isEmpty() ? r.shortForm : r.choiceShortForm,
                   r.longForm);
    }
    for (const TextChoice& c : src.textChoices)
        choice(c.category, c.shortForm, c.longForm);
    return seed;
}

// The && chain stops at the first file that fails; those before it stay written.
bool WriteSymbolSeed(const SymbolSeed& seed, const QDir& seedDir, QString* error) {
    return writeFileWhole(seedDir.filePath(QStringLiteral("KV_SYMBOL.tsv")), seed.symbols, error) &&
           writeFileWhole(seedDir.filePath(QStringLiteral("KV_SYMBOL_REFERENCE.tsv")), seed.references,
                          error) &&
           writeFileWhole(seedDir.filePath(QStringLiteral("KV_CHOICE_LIST.tsv")), seed.choices, error);
}

// All pictures are made in memory before the first folder is created, so a bad table or script
// leaves the home directory as it was.
bool InstallSymbolLibrary(const QString& homeDir, const QDir& sourceDir, QStringList* report,
                          QString* error) {
    const auto src = ReadSymbolLibrary(sourceDir, error);
    if (!src)
        return false;
    const auto files = MakeSymbolFiles(*src, error);
    if (!files)
        return false;
    const QString colourDir = QDir(homeDir).filePath(QStringLiteral("symbol"));
    const QString monoDir = QDir(homeDir).filePath(QStringLiteral("symbolm"));
    const int written = WriteSymbolFiles(*files, colourDir, monoDir, error);
    if (written < 0)
        return false;
    if (report && written == 0) {
        // All there: the same words as the database's, which the start script leaves unsaid.
        *report << QStringLiteral("Symbol library in %1 and %2 is up to date.").arg(colourDir, monoDir);
    } else if (report) {
        // Each entry stands for two files, one per folder. With 10 entries and 5 files written, 10
        // * 2 - 5 = 15 were kept.
        const int kept = int(files->size()) * 2 - written;
        *report << (kept == 0 ? QStringLiteral("Symbol library: %1 files written to %2 and %3.")
                                    .arg(written)
                                    .arg(colourDir, monoDir)
                              : QStringLiteral("Symbol library: %1 files written to %2 and %3, %4 kept as they were.")
                                    .arg(written)
                                    .arg(colourDir, monoDir)
                                    .arg(kept));
    }
    return true;
}

// cleanPath resolves the ".." in the text alone, so ".../home/seed" gives ".../home/symbols"
// whether or not that folder exists.
QDir SymbolSourceDirFor(const QDir& seedDir) {
    return QDir(QDir::cleanPath(seedDir.absoluteFilePath(QStringLiteral("../symbols"))));
}

} // namespace kv
