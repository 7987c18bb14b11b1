#pragma once
// User symbols: a KV_SYMBOL row with a metafile copied from its category's
// template into the home directory's symbol folders, a choice-list entry that
// lets the description dialogs offer it and, for some categories, a symbol
// reference. Adding and deleting are each one transaction; files are copied
// before and removed again when the rows cannot be written, and deleted only
// after the rows are gone.
#include <QString>
#include <QStringList>

class CDynaDatabase;

namespace kv {

// What the user chose: the category's display name ("components",
// "nodules", ...), the sub-category (for "components"), short and long name.
struct NewUserSymbol {
    QString category;
    QString subCategory;
    QString shortName;
    QString longName;
};

// The rows a new symbol gets, by its category.
struct UserSymbolRows {
    QString symbolCategory; // KV_SYMBOL.CATEGORY
    QString choiceCategory; // KV_CHOICE_LIST.CATEGORY
    QString choiceShort, choiceLong;
    bool reference = false; // a KV_SYMBOL_REFERENCE row
    QString refShort, refCategory;
    bool percentLith = false; // registered in the percent-lithology list
};
UserSymbolRows RowsForNewSymbol(const NewUserSymbol& s);

// The template metafile of a category (display name) and sub-category;
// "tmplt.wmf" when the category has none of its own.
QString TemplateFileFor(const QString& category, const QString& subCategory);

// The metafile name of a new symbol: short name, category display name and
// ".wmf", lower case.
QString UserSymbolFileName(const NewUserSymbol& s);

// The home directory (section "General", "Home Directory") on this machine;
// empty when not set.
QString SymbolHomeDirectory();

// The categories a user may add to: `categories` less "porosity" and
// "oilshow"; for "components" the sub-category must be "grain", "accessory",
// "fossil" or "texture". Empty when allowed, else the refusal's text.
QString CategoryRefusal(const NewUserSymbol& s, const QStringList& categories);

enum class AddSymbolResult {
    Added,
    Missing,    // a required entry is empty
    Refused,    // category or sub-category not allowed, or a name it cannot store
    NoHome,     // "Home Directory" is empty
    NoTemplate, // neither the template nor "tmplt.wmf" exists
    Exists,     // the metafile exists already
    Failed,     // a database or file error; nothing is left behind
};

// Checks, copies the templates (colour into \symbol\, monochrome into
// \symbolm\), writes the rows in one transaction and registers a rock in the
// percent-lithology list. Every refusal and failure is told to the user.
// `colourFile` receives the new colour metafile's path.
AddSymbolResult AddUserSymbol(CDynaDatabase& db, NewUserSymbol s, const QStringList& categories,
                              QString* colourFile = nullptr);

// The choice entry of a symbol (short form, long form, category of the symbol
// row) as AddUserSymbol wrote it: {category, short form, long form}.
QStringList ChoiceEntryOfSymbol(const QString& shortForm, const QString& longForm,
                                const QString& category);

// Deletes a user-defined symbol's row, choice entry and "rkc" reference in one
// transaction, then its metafiles. A symbol that is not user-defined is
// reported ("<short form> not found as user defined") and nothing changes.
// True when the rows were deleted.
bool DeleteUserSymbol(CDynaDatabase& db, const QString& shortForm, const QString& longForm,
                      const QString& category);

// Starts the symbol editor on a metafile (none: the editor alone), not waited
// for. When it cannot start, the user is told which metafile to open with
// another editor of placeable WMF files.
bool StartSymbolEditor(const QString& metafile);

} // namespace kv
