/*
 * Adds and deletes user-defined symbols, keeping metafiles, database rows and the
 * percent-lithology list in step. An addition is checked first, then the metafiles are copied,
 * then the rows that RowsForNewSymbol derives are written in one transaction, and a rock is
 * entered in the profile last. A deletion runs the other way, rows before files, and finds the
 * choice entry again through ChoiceEntryOfSymbol, which has to mirror RowsForNewSymbol. The
 * database and the profile's home directory are the shared state.
 */
#include "symbols/user_symbols.h"

#include "common/db_transaction.h"
#include "common/dyna_database.h"
#include "common/message_box.h"
#include "common/sibling_launcher.h"
#include "platform/folder_file.h"
#include "platform/interaction.h"
#include "platform/profile.h"
#include "symbols/symbol_categories.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace kv {

namespace {

const QString kGeneral = QStringLiteral("General");
// The entries are numbered from 0, so the last key is "% Lith 49".
constexpr int kPercentLithEntries = 50;

// The comparison is case-sensitive, so callers pass the sub-category in lower case.
bool isComponentSub(const QString& sub) {
    for (const char* c : {"grain", "accessory", "fossil", "texture"})
        if (sub == QLatin1String(c))
            return true;
    return false;
}

// NULL for an empty model value, else the value as the model stores it.
QVariant orNull(const QString& text) {
    return text.isEmpty() ? QVariant() : QVariant(text);
}

// The template's path in `folder`, else "tmplt.wmf" there; empty when neither exists.
QString templateIn(const QString& folder, const QString& name) {
    // The category's own template is tried first and the general one only when that is not a file.
    // When `name` is already "tmplt.wmf" the same path is merely tried twice.
    for (const QString& n : {name, QStringLiteral("tmplt.wmf")}) {
        const QString path = fileInFolder(folder, n);
        if (!path.isEmpty() && QFileInfo(path).isFile())
            return path;
    }
    return {};
}

// Runs inside AddUserSymbol's transaction, so a DbError from either statement takes the choice and
// reference rows back with it.
void insertSymbol(CDynaDatabase& db, const NewUserSymbol& s, const UserSymbolRows& rows,
                  const QString& file) {
    // The first symbol of the category lends its size, scales and alignment.
    const std::vector<QStringList> model = db.selectTexts(
        QStringLiteral(
            "SELECT WIDTH, HEIGHT, MIN_SCREEN_SCALE, MIN_PRINTER_SCALE, ALIGNMENT, SCALING_X, "
            "SCALING_Y, UDC FROM KV_SYMBOL WHERE CATEGORY = ?"),
        {rows.symbolCategory});
    if (model.empty())
        return;
    const QStringList& m = model.front();
    // ORIGINAL_SCALE, REPEATABLE, BACKGROUND_COLOR and SYMBOL_TYPE are literals; the twelve
    // placeholders take the four texts of the new symbol and then the eight model values in SELECT
    // order. A column added to one list must be added at the same place in the other.
    // DeleteUserSymbol recognises the row by SYMBOL_TYPE 'user-defined'.
    db.execute(
        QStringLiteral(
            "INSERT INTO KV_SYMBOL (LONG_FORM, SHORT_FORM, CATEGORY, FILENAME, ORIGINAL_SCALE, "
            "WIDTH, HEIGHT, REPEATABLE, MIN_SCREEN_SCALE, MIN_PRINTER_SCALE, ALIGNMENT, "
            "SCALING_X, SCALING_Y, BACKGROUND_COLOR, SYMBOL_TYPE, UDC) VALUES (?, ?, ?, ?, 200, "
            "?, ?, 'y', ?, ?, ?, ?, ?, NULL, 'user-defined', ?)"),
        {s.longName, s.shortName, rows.symbolCategory, file, orNull(m.value(0)), orNull(m.value(1)),
         orNull(m.value(2)), orNull(m.value(3)), orNull(m.value(4)), orNull(m.value(5)),
         orNull(m.value(6)), orNull(m.value(7))});
}

// Takes the first free entry, so a gap the user left is filled before the end of the list: with
// entries 0, 1 and 3 in use the name goes to "% Lith 2". A full list is only reported; the symbol
// itself has been stored by then and stays.
void registerPercentLith(const QString& shortName) {
    IniFile& ini = profile();
    for (int i = 0; i < kPercentLithEntries; ++i) {
        const QString key = QStringLiteral("% Lith %1").arg(i);
        if (ini.readString(kGeneral, key).isEmpty()) {
            ini.writeString(kGeneral, key, shortName);
            return;
        }
    }
    TaskModalMessageBox(
        nullptr,
        QStringLiteral("The % lithology list is full: ") + shortName +
            QStringLiteral(" was not added to it.\nFree an entry in the % Lithology Sort Order."),
        QStringLiteral("System Message"), mb::IconInformation);
}

} // namespace

// Maps the displayed category to the categories of up to three tables. A component "oo" of
// sub-category "grain" gets symbol category "grain", choice category "rc grain", choice and
// reference short form "oo grs" and reference category "rkc". The names are compared
// case-sensitively, which is why AddUserSymbol lowers them beforehand. ChoiceEntryOfSymbol
// rebuilds the choice part from the stored row, so a change to a category or suffix here needs its
// counterpart there.
UserSymbolRows RowsForNewSymbol(const NewUserSymbol& s) {
    UserSymbolRows r;
    const QString& c = s.category;
    const QString grs =
        s.subCategory == QLatin1String("grain") ? QStringLiteral(" grs") : QString();
    r.choiceShort = s.shortName + grs;
    r.choiceLong = s.longName;
    r.refShort = s.shortName + grs;
    if (c == QLatin1String("components")) {
        r.symbolCategory = s.subCategory;
        r.choiceCategory = QStringLiteral("rc ") + s.subCategory;
        r.reference = true;
        r.refCategory = QStringLiteral("rkc");
    } else if (c == QLatin1String("rock")) {
        // A rock has one category name in both tables and no reference row; percentLith makes
        // AddUserSymbol enter it in the profile after the commit.
        r.symbolCategory = r.choiceCategory = c;
        r.percentLith = true;
    } else if (c == QLatin1String("matrix")) {
        r.symbolCategory = QStringLiteral("mtx");
        r.choiceCategory = c;
    } else if (c == QLatin1String("cement")) {
        r.symbolCategory = QStringLiteral("cem");
        r.choiceCategory = c;
    } else if (IsThinBedCategory(c)) {
        // The thin-bed kinds keep their own symbol category but share the choice category "tbd".
        r.symbolCategory = c;
        r.choiceCategory = QStringLiteral("tbd");
    } else {
        // Any remaining category is stored under its own name, except that "sed. structs" becomes
        // "c_other".
        r.symbolCategory = r.choiceCategory =
            c == QLatin1String("sed. structs") ? QStringLiteral("c_other") : c;
        r.reference = true;
        // Without a sub-category the reference goes under the numeric code of the stored name, not
        // the displayed one: "xbed" gives 120 + 98 + 101 + 100 = "419".
        r.refCategory = s.subCategory.isEmpty() ? CategoryCode(r.symbolCategory) : s.subCategory;
    }
    // Since several kinds share "tbd", the kind is appended to both forms to tell the entries
    // apart: "nod1" in "nodules" is offered as "nod1 nodules". ChoiceEntryOfSymbol appends the
    // same suffix when the entry is to be deleted.
    if (r.choiceCategory == QLatin1String("tbd")) {
        r.choiceShort += QLatin1Char(' ') + c;
        r.choiceLong += QLatin1Char(' ') + c;
    }
    return r;
}

// The table is searched from the top without regard to case and the first match wins. "components"
// with a sub-category outside its four rows falls through to the general template.
QString TemplateFileFor(const QString& category, const QString& subCategory) {
    static const struct {
        const char* category;
        const char* sub;
        const char* file;
    } kTemplates[] = {
        {"breccia", "", "tmpltbrc.wmf"},
        {"clasts", "", "tmpltcls.wmf"},
        {"nodules", "", "tmpltnod.wmf"},
        {"stringers", "", "tmpltstringer.wmf"},
        {"pebbles", "", "tmpltpbl.wmf"},
        {"components", "fossil", "tmpltfossil.wmf"},
        {"components", "grain", "tmpltgr.wmf"},
        {"components", "accessory", "tmpltaccessory.wmf"},
        {"components", "texture", "tmplttexture.wmf"},
        {"cement", "", "tmpltcmt.wmf"},
        {"matrix", "", "tmpltmtx.wmf"},
        {"rock", "", "tmpltrock.wmf"},
        {"c_other", "", "tmplt_c_other.wmf"},
        {"xlam", "", "tmpltxlam.wmf"},
        {"xbed", "", "tmpltxbed.wmf"},
        {"trace fossils", "", "tmplttracefossil.wmf"},
    };
    for (const auto& t : kTemplates) {
        if (category.compare(QLatin1String(t.category), Qt::CaseInsensitive) != 0)
            continue;
        // An empty `sub` in the table means that the sub-category does not matter; otherwise it
        // must match as well.
        if (*t.sub && subCategory.compare(QLatin1String(t.sub), Qt::CaseInsensitive) != 0)
            continue;
        return QLatin1String(t.file);
    }
    return QStringLiteral("tmplt.wmf");
}

QString UserSymbolFileName(const NewUserSymbol& s) {
    // The short name and the category kept apart, with no blank or point
    // inside: "mysym_sed_structs.wmf".
    QString category;
    for (const QChar c : s.category.toLower()) {
        const QChar k = c.isLetterOrNumber() ? c : QLatin1Char('_');
        // An underscore is added only after another character that is not one, so leading
        // separators vanish and runs collapse: in "sed. structs" the point gives "_" and the blank
        // after it gives nothing.
        if (k != u'_' || (!category.isEmpty() && !category.endsWith(u'_')))
            category += k;
    }
    // A category ending in punctuation would otherwise leave an underscore just before ".wmf".
    while (category.endsWith(u'_'))
        category.chop(1);
    // Only the category is cleaned here. The short name goes in as typed, apart from its case, so
    // AddUserSymbol must still check that the result is a single file name. Without a category the
    // joining underscore is dropped too.
    return (s.shortName + (category.isEmpty() ? QString() : QLatin1Char('_') + category) + QStringLiteral(".wmf"))
        .toLower();
}

QString SymbolHomeDirectory() {
    return mapStoredPath(profile().readString(kGeneral, QStringLiteral("Home Directory")));
}

// Compares in lower case, so neither the typed category nor the list needs a particular case.
// "components" needs two things at once, a place in the list and one of the four sub-categories;
// for other categories the sub-category is not looked at.
QString CategoryRefusal(const NewUserSymbol& s, const QStringList& categories) {
    const QString c = s.category.toLower();
    bool listed = false;
    for (const QString& entry : categories) {
        const QString e = entry.toLower();
        // These two are passed over even when the list holds them, so typing either one is
        // refused.
        if (e != QLatin1String("porosity") && e != QLatin1String("oilshow") && e == c)
            listed = true;
    }
    if (c == QLatin1String("components")) {
        if (listed && isComponentSub(s.subCategory.toLower()))
            return {};
        return QStringLiteral("Subcategory ") + s.subCategory +
               QStringLiteral(" not allowed. Please choose existing subcategory from the list");
    }
    if (listed)
        return {};
    return QStringLiteral("Category ") + s.category +
           QStringLiteral(" is restricted or not in use.\nPlease choose a different category.");
}

// Takes `s` by value because the names are lowered for all later steps. The checks come first and
// change nothing; from the first copy on, each failure removes the files made so far before it
// returns.
AddSymbolResult AddUserSymbol(CDynaDatabase& db, NewUserSymbol s, const QStringList& categories,
                              QString* colourFile) {
    if (s.category.isEmpty() || s.longName.isEmpty() || s.shortName.isEmpty()) {
        QStringList missing;
        if (s.category.isEmpty())
            missing << QStringLiteral("Category");
        if (s.shortName.isEmpty())
            missing << QStringLiteral("Short Name");
        if (s.longName.isEmpty())
            missing << QStringLiteral("Long Name");
        TaskModalMessageBox(nullptr,
                            QStringLiteral("Required information missing!!\nFill in: ") +
                                missing.join(QStringLiteral(", ")) + u'.',
                            QStringLiteral("Error"), mb::IconError);
        return AddSymbolResult::Missing;
    }
    // The lowered names are what gets stored, and the row mapping and the LOWER(SHORT_FORM) query
    // below depend on them.
    s.category = s.category.toLower();
    s.shortName = s.shortName.toLower();
    s.subCategory = s.subCategory.toLower();
    const QString refusal = CategoryRefusal(s, categories);
    if (!refusal.isEmpty()) {
        TaskModalMessageBox(nullptr, refusal, QStringLiteral("System Message"), mb::IconWarning);
        return AddSymbolResult::Refused;
    }
    // A short name names one symbol: a second one under it would be drawn
    // and listed as the first.
    try {
        // The category is not part of the condition: a short name used in "rock" is also taken for
        // "nodules".
        const std::vector<QStringList> taken = db.selectTexts(
            QStringLiteral("SELECT LONG_FORM, CATEGORY FROM KV_SYMBOL WHERE LOWER(SHORT_FORM) = ?"), {s.shortName});
        if (!taken.empty()) {
            TaskModalMessageBox(nullptr,
                                QStringLiteral("The short name %1 is taken: it is the symbol \"%2\" (%3). Choose "
                                               "another short name.")
                                    .arg(s.shortName, taken.front().value(0).trimmed(),
                                         CategoryDisplayName(taken.front().value(1).trimmed())),
                                QStringLiteral("System Message"), mb::IconWarning);
            return AddSymbolResult::Exists;
        }
    } catch (const DbError& e) {
        TaskModalMessageBox(nullptr, e.text(), QString(), mb::Ok);
        return AddSymbolResult::Failed;
    }
    // The file name comes from typed text: one plain name inside the symbol folder.
    const QString file = UserSymbolFileName(s);
    if (!isSingleFileName(file) || file.startsWith(QLatin1Char('.'))) {
        TaskModalMessageBox(nullptr,
                            QStringLiteral("The short name ") + s.shortName +
                                QStringLiteral(" cannot name a symbol file."),
                            QStringLiteral("System Message"), mb::IconWarning);
        return AddSymbolResult::Refused;
    }
    const QString home = SymbolHomeDirectory();
    if (home.isEmpty()) {
        TaskModalMessageBox(nullptr, QStringLiteral("Home Directory is invalid!"),
                            QStringLiteral("INI Error"), mb::IconError);
        return AddSymbolResult::NoHome;
    }
    // Colour and monochrome metafiles carry the same file name in two sibling folders, so one
    // FILENAME in KV_SYMBOL serves both.
    const QString colourFolder = mapStoredPath(home + QStringLiteral("/symbol"));
    const QString monoFolder = mapStoredPath(home + QStringLiteral("/symbolm"));
    const QString templ = TemplateFileFor(s.category, s.subCategory);
    const QString colourSource = templateIn(colourFolder, templ);
    if (colourSource.isEmpty())
        return AddSymbolResult::NoTemplate;
    // Monochrome prints read \symbolm\; without a template there the colour one serves.
    QString monoSource = templateIn(monoFolder, templ);
    if (monoSource.isEmpty())
        monoSource = colourSource;
    const QString colourTarget = fileInFolder(colourFolder, file);
    const QString monoTarget = fileInFolder(monoFolder, file);
    // Both targets are tested before anything is copied. The clean-up further down can therefore
    // remove them without touching an older symbol's file. QFile::copy itself does not overwrite
    // an existing target.
    if (QFileInfo::exists(colourTarget) || QFileInfo::exists(monoTarget) ||
        !QFile::copy(colourSource, colourTarget)) {
        TaskModalMessageBox(nullptr, QStringLiteral("Entry Exists."),
                            QStringLiteral("File Message"), mb::IconInformation);
        return AddSymbolResult::Exists;
    }
    // The monochrome folder may not exist yet, and QFile::copy does not create folders.
    QDir().mkpath(monoFolder);
    if (!QFile::copy(monoSource, monoTarget)) {
        // The colour copy has no row yet; left behind, it would make the next attempt with this
        // name end in "Entry Exists."
        QFile::remove(colourTarget);
        TaskModalMessageBox(nullptr,
                            QStringLiteral("Failed copying ") + monoSource +
                                QStringLiteral(" to ") + monoTarget,
                            QStringLiteral("File Error"), mb::IconError);
        return AddSymbolResult::Failed;
    }
    const UserSymbolRows rows = RowsForNewSymbol(s);
    // The symbol, choice and reference rows are written together or not at all, so a symbol is not
    // offered in a list without its reference.
    const std::optional<DbError> failed = RunInTransaction(db, [&] {
        insertSymbol(db, s, rows, file);
        db.execute(QStringLiteral(
                       "INSERT INTO KV_CHOICE_LIST (CATEGORY, SHORT_FORM, LONG_FORM, SEQ_NO, UD) "
                       "VALUES (?, ?, ?, NULL, 'y')"),
                   {rows.choiceCategory, rows.choiceShort, rows.choiceLong});
        if (rows.reference)
            db.execute(
                QStringLiteral(
                    "INSERT INTO KV_SYMBOL_REFERENCE (REF_SHORT_FORM, REF_CATEGORY, CATEGORY, "
                    "SHORT_FORM) VALUES (?, ?, ?, ?)"),
                {rows.refShort, rows.refCategory, rows.symbolCategory, s.shortName});
    });
    // Files are not part of the transaction, so both copies are taken back by hand.
    if (failed) {
        QFile::remove(colourTarget);
        QFile::remove(monoTarget);
        TaskModalMessageBox(nullptr, failed->text(), QString(), mb::Ok);
        return AddSymbolResult::Failed;
    }
    // Done only after the commit, as a profile entry would not be undone by a rollback.
    if (rows.percentLith)
        registerPercentLith(s.shortName);
    if (colourFile)
        *colourFile = colourTarget;
    return AddSymbolResult::Added;
}

// Works from the stored category, not the displayed one: "mtx" leads back to "matrix", "nodules"
// to "tbd" with the suffix, "grain" to "rc grain" with " grs". Other categories use the same name
// in both tables. Tests are made in lower case, but the category goes into the result as given.
QStringList ChoiceEntryOfSymbol(const QString& shortForm, const QString& longForm,
                                const QString& category) {
    const QString c = category.toLower();
    if (IsThinBedCategory(c))
        return {QStringLiteral("tbd"), shortForm + QLatin1Char(' ') + category,
                longForm + QLatin1Char(' ') + category};
    if (isComponentSub(c))
        return {QStringLiteral("rc ") + category,
                c == QLatin1String("grain") ? shortForm + QStringLiteral(" grs") : shortForm,
                longForm};
    if (c == QLatin1String("mtx"))
        return {QStringLiteral("matrix"), shortForm, longForm};
    if (c == QLatin1String("cem"))
        return {QStringLiteral("cement"), shortForm, longForm};
    return {category, shortForm, longForm};
}

bool DeleteUserSymbol(CDynaDatabase& db, const QString& shortForm, const QString& longForm,
                      const QString& category) {
    // Shared by the lookup and the DELETE so that both mean the same row. The condition on
    // SYMBOL_TYPE keeps the symbols that are not user-defined out of reach.
    const QString where = QStringLiteral(" WHERE SHORT_FORM = ? AND LONG_FORM = ? AND CATEGORY = ? "
                                         "AND SYMBOL_TYPE = 'user-defined'");
    const QVariantList key{shortForm, longForm, category};
    QString file;
    try {
        const std::vector<QStringList> found =
            db.selectTexts(QStringLiteral("SELECT FILENAME FROM KV_SYMBOL") + where, key);
        if (found.empty()) {
            TaskModalMessageBox(nullptr, shortForm + QStringLiteral(" not found as user defined"),
                                QString(), mb::Ok);
            return false;
        }
        // The file name must be read now, since the row holding it is deleted below.
        file = found.front().value(0).trimmed();
    } catch (const DbError& e) {
        TaskModalMessageBox(nullptr, e.text(), QString(), mb::Ok);
        return false;
    }
    const QStringList choice = ChoiceEntryOfSymbol(shortForm, longForm, category);
    const std::optional<DbError> failed = RunInTransaction(db, [&] {
        db.execute(QStringLiteral("DELETE FROM KV_SYMBOL") + where, key);
        // The entry comes as {category, short form, long form}, while the statement binds short
        // form, long form, category; hence the indices 1, 2, 0.
        db.execute(QStringLiteral("DELETE FROM KV_CHOICE_LIST WHERE SHORT_FORM = ? AND LONG_FORM = "
                                  "? AND CATEGORY = ?"),
                   {choice[1], choice[2], choice[0]});
        db.execute(QStringLiteral(
                       "DELETE FROM KV_SYMBOL_REFERENCE WHERE SHORT_FORM = ? AND CATEGORY = ? AND "
                       "REF_CATEGORY = 'rkc'"),
                   {shortForm, category});
    });
    if (failed) {
        TaskModalMessageBox(nullptr, failed->text(), QString(), mb::Ok);
        return false;
    }
    // Only once the rows are gone: a file without rows is harmless, rows without a file are not.
    const QString home = SymbolHomeDirectory();
    // From here on the result is true whatever happens to the files, because the rows are gone.
    // Without a home directory, or with a stored name that is not one plain file name, the files
    // are left alone.
    if (home.isEmpty() || !isSingleFileName(file))
        return true;
    const QString colour = fileInFolder(mapStoredPath(home + QStringLiteral("/symbol")), file);
    // A colour file that cannot be removed is reported, a monochrome one is passed over silently;
    // a file already missing is no error for either.
    if (QFileInfo::exists(colour) && !QFile::remove(colour))
        TaskModalMessageBox(nullptr, QStringLiteral("Failed removing file ") + colour,
                            QStringLiteral("File Error"), mb::IconError);
    const QString mono = fileInFolder(mapStoredPath(home + QStringLiteral("/symbolm")), file);
    if (QFileInfo::exists(mono))
        QFile::remove(mono);
    return true;
}

// Returns as soon as the editor is started. False means it did not start, and the user has then
// been told already, so a caller need not add a message.
bool StartSymbolEditor(const QString& metafile) {
    QString failure;
    if (startSiblingWithArguments(Sibling::SymbolEditor,
                                  metafile.isEmpty() ? QStringList() : QStringList{metafile},
                                  &failure))
        return true;
    QString text = failure;
    if (!metafile.isEmpty())
        text += QStringLiteral("\n\nThe symbol's metafile is ") + metafile +
                QStringLiteral("; any editor of placeable WMF files can open it.");
    TaskModalMessageBox(nullptr, text, QStringLiteral("Metafile Editor"), mb::IconInformation);
    return false;
}

} // namespace kv
