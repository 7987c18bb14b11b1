/*
 * Creates, assigns and renames the symbol categories that users define themselves. A layer without
 * a category goes through an asker (a replaceable callback or the dialog) to a set of names, which
 * are checked, turned into a copied metafile and written to the database. The layer object changes
 * only after the transaction has gone through, so memory and tables stay in step. Renaming updates
 * the same symbol tables and the ones that store a symbol's short name as data. Creation needs the
 * home directory from the profile, because the new metafiles go into its symbol folder.
 */
#include "layers/symbol_layers/user_categories.h"

#include "platform/dialog.h"
#include "annotations/db_dictionary.h"
#include "app/kelvane_doc.h"
#include "common/db_transaction.h"
#include "common/dyna_database.h"
#include "common/message_box.h"
#include "common/text_validation.h"
#include "common/window_helpers.h"
#include "logview/doc_access.h"
#include "platform/folder_file.h"
#include "platform/interaction.h"
#include "platform/profile.h"
#include "schema/log_sets.h"
#include "symbols/symbol_categories.h"
#include "symbols/user_symbols.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace docx = kv::logview::docx;

namespace kv::symlayers {

// Lower-cases first, so "Rock" and "rock" give one code and reach the same reference rows. The
// kv:: prefix is needed: without it the call would find this function again and never end.
QString CategoryCode(const QString& category) {
    return kv::CategoryCode(category.toLower());
}

// KV_SYMBOL has a row for each symbol, so a category comes back repeatedly; duplicates are dropped
// after lower-casing, which also merges "Rock" with "rock". A null database gives an empty list.
QStringList UserCategories(CDynaDatabase* db) {
    QStringList out;
    if (!db)
        return out;
    try {
        for (const QStringList& r : db->selectTexts(QStringLiteral("SELECT CATEGORY FROM KV_SYMBOL WHERE UDC = 'y'"))) {
            const QString c = r.value(0).toLower();
            if (!c.isEmpty() && !out.contains(c))
                out << c;
        }
    } catch (const std::exception&) {
        // No list: the user types a category.
    }
    out.sort();
    return out;
}

namespace {
// One callback is shared by the whole process. It is returned by reference because
// SetCategoryAsker replaces it through this function, and as a local static it exists from the
// first call on.
CategoryAsker& asker() {
    static CategoryAsker a;
    return a;
}
// A cancel leaves the names as they were. On OK the whole struct is replaced, and since the dialog
// fills just the three names, the layer field is empty afterwards.
bool askWithDialog(CKelvaneDoc* doc, UserSymbolNames& names) {
    CGenericUserSymbolCreationDlg dlg(doc);
    // The hint goes into row 6 across both columns, because the dialog's constructor uses rows 0
    // to 5. A change to that layout has to be followed here.
    if (!names.layer.isEmpty())
        if (auto* grid = qobject_cast<QGridLayout*>(dlg.layout()))
            grid->addWidget(new QLabel(QStringLiteral("The layer \"%1\" has no symbol category yet: choose one, or "
                                                      "name a new one with its first symbol.")
                                           .arg(names.layer),
                                       &dlg),
                            6, 0, 1, 2);
    if (kv::execDialog(dlg) != QDialog::Accepted)
        return false;
    names = dlg.m_names;
    return true;
}
// Cuts one trailing separator, so that "C:/data/" and "C:/data" both lead to "C:/data/symbol/...".
// Callers take an empty result to mean that no home is set.
QString homeDirectory() {
    QString home = profile().readString(QStringLiteral("General"), QStringLiteral("Home Directory"));
    if (home.endsWith(QLatin1Char('\\')) || home.endsWith(QLatin1Char('/')))
        home.chop(1);
    return home;
}
// The template metafile of a new symbol; empty when there is none.
QString templatePath(const QString& home) {
    // The template in the home directory wins. The fallback is looked up in the current directory
    // of the process, so its result depends on where the program is running.
    const QString own = home + QStringLiteral("/symbol/tmpltnod.wmf");
    if (QFileInfo::exists(own))
        return own;
    const QString local = QDir::current().filePath(QStringLiteral("tmplt.wmf"));
    return QFileInfo::exists(local) ? local : QString();
}
} // namespace

// Hands back the previous asker, so that a caller can put it in place again when done.
CategoryAsker SetCategoryAsker(CategoryAsker a) {
    CategoryAsker old = asker();
    asker() = std::move(a);
    return old;
}

// A layer that has a category returns at once, without a question or a query, so this can be
// called ahead of any work on the layer. Each failed creation ends in the message below, not just
// a cancel; a database error therefore shows its own message first and then this one.
bool EnsureUserSymbolCategory(CKelvaneDoc* doc, CLogLayerSet& layer) {
    if (!layer.m_GENERIC_SYMBOL_ID.isEmpty())
        return true;
    if (CreateUserSymbolCategory(doc, layer))
        return true;
    TaskModalMessageBox(nullptr,
                        QStringLiteral("The layer \"%1\" was left without a symbol category: nothing can be placed "
                                       "in it until it has one. Double-click the layer again to choose it.")
                            .arg(layer.m_ID),
                        QStringLiteral("Symbol Error"), mb::IconInformation);
    return false;
}

bool CreateUserSymbolCategory(CKelvaneDoc* doc, CLogLayerSet& layer) {
    // Checked before asking, so that the user does not type names that could not be used.
    if (homeDirectory().isEmpty()) {
        TaskModalMessageBox(nullptr, QStringLiteral("Home Directory is invalid!"), QStringLiteral("INI Error"),
                            mb::IconError);
        return false;
    }
    UserSymbolNames names;
    names.layer = layer.m_ID;
    // The first pair of brackets fetches the callback, the second runs it. An empty std::function
    // tests as false, which selects the dialog.
    const bool ok = asker() ? asker()(doc, names) : askWithDialog(doc, names);
    if (!ok)
        return false;
    return CreateUserSymbolCategory(doc, layer, names);
}

// Works in a fixed order: check the names, look the category up, copy the metafile, write the
// rows, then update the layer object and the caches. For a category that exists already, only the
// layer is assigned and the long and short names are ignored.
bool CreateUserSymbolCategory(CKelvaneDoc* doc, CLogLayerSet& layer, UserSymbolNames names) {
    CDynaDatabase* db = doc ? doc->GetDatabase() : nullptr;
    const QString home = homeDirectory();
    if (!db || home.isEmpty())
        return false;
    // Done again here although the dialog does it too, because names can also come from a replaced
    // asker or straight from a caller. " Rock " is checked, looked up and stored as "rock".
    names.category = names.category.trimmed().toLower();
    names.longName = names.longName.trimmed().toLower();
    names.shortName = names.shortName.trimmed().toLower();
    if (names.category.isEmpty() || !ValidateNameChars(names.category, QStringLiteral("Category"), true))
        return false;
    bool exists = false;
    try {
        // Only rows with UDC 'y' count, so a category whose rows all carry another UDC value is
        // treated as new.
        exists = !db->selectTexts(QStringLiteral("SELECT CATEGORY FROM KV_SYMBOL WHERE UDC = 'y' AND CATEGORY = ?"),
                                  {names.category})
                      .empty();
    } catch (const DbError& e) {
        TaskModalMessageBox(nullptr, e.text(), QStringLiteral("Symbol Error"), mb::IconError);
        return false;
    }
    // Stays empty for an existing category; after a failed transaction that tells there is no file
    // to remove.
    QString copy;
    if (!exists) {
        // Long and short name are required only here, since they describe the first symbol of a
        // new category.
        if (names.longName.isEmpty() || names.shortName.isEmpty() ||
            !ValidateNameChars(names.longName, QStringLiteral("Long Name"), true) ||
            !ValidateNameChars(names.shortName, QStringLiteral("Short Name"), true))
            return false;
        const QString tmpl = templatePath(home);
        if (tmpl.isEmpty()) {
            TaskModalMessageBox(nullptr, QStringLiteral("The symbol template ") + home +
                                             QStringLiteral("/symbol/tmpltnod.wmf was not found."),
                                QStringLiteral("File Message"), mb::IconError);
            return false;
        }
        // Short name "ooid" in category "rock" gives "ooidrock.wmf". The INSERT below builds the
        // same text again for FILENAME, so both places must change together.
        const QString file = names.shortName + names.category + QStringLiteral(".wmf");
        if (!kv::isSingleFileName(file)) {
            TaskModalMessageBox(nullptr, QStringLiteral("Invalid symbol file name: ") + file,
                                QStringLiteral("File Message"), mb::IconError);
            return false;
        }
        copy = home + QStringLiteral("/symbol/") + file;
        QDir().mkpath(QFileInfo(copy).path());
        // An existing metafile is never overwritten, as it may belong to another symbol. Leaving
        // here, before the transaction, also means that the cleanup further down can delete only a
        // file this call has made.
        if (QFileInfo::exists(copy) || !QFile::copy(tmpl, copy)) {
            TaskModalMessageBox(nullptr, QStringLiteral("Entry Exists."), QStringLiteral("File Message"),
                                mb::IconInformation);
            return false;
        }
    }
    // The file is copied before the transaction because a rollback cannot undo it: if the copy
    // fails no row is written, and if the rows fail the copy is removed by hand.
    const std::optional<DbError> failed = RunInTransaction(*db, [&] {
        db->execute(QStringLiteral("UPDATE KV_LOG_LAYER SET GENERIC_SYMBOL_ID = ? WHERE PRJ_ID = ? AND "
                                   "LOG_CONFIG_ID = ? AND TRACK_ID = ? AND ID = ?"),
                    {names.category, layer.m_PRJ_ID, layer.m_LOG_CONFIG_ID, layer.m_TRACK_ID, layer.m_ID});
        // Leaves the lambda, not the function: the layer's update still belongs to the transaction
        // and no symbol rows are added.
        if (exists)
            return;
        // The final 'y' goes into UDC and is what lets UserCategories and the lookup above find
        // the category later.
        db->execute(QStringLiteral("INSERT INTO KV_SYMBOL (LONG_FORM, SHORT_FORM, CATEGORY, FILENAME, "
                                   "ORIGINAL_SCALE, WIDTH, HEIGHT, REPEATABLE, MIN_SCREEN_SCALE, MIN_PRINTER_SCALE, "
                                   "ALIGNMENT, SCALING_X, SCALING_Y, BACKGROUND_COLOR, SYMBOL_TYPE, UDC) "
                                   "VALUES (?, ?, ?, ?, 200, 50, 21, 'n', 200, 240, 'c', 'y', 'y', NULL, "
                                   "'user-defined', 'y')"),
                    {names.longName, names.shortName, names.category,
                     names.shortName + names.category + QStringLiteral(".wmf")});
        db->execute(QStringLiteral("INSERT INTO KV_CHOICE_LIST (CATEGORY, SHORT_FORM, LONG_FORM, SEQ_NO) "
                                   "VALUES (?, ?, ?, NULL)"),
                    {names.category, names.shortName, names.longName});
        // The new symbol refers to itself: both short forms are its own name, and REF_CATEGORY
        // holds the category's code. RenameUserSymbol reads that code back from here.
        db->execute(QStringLiteral("INSERT INTO KV_SYMBOL_REFERENCE (REF_SHORT_FORM, REF_CATEGORY, CATEGORY, "
                                   "SHORT_FORM) VALUES (?, ?, ?, ?)"),
                    {names.shortName, CategoryCode(names.category), names.category, names.shortName});
    });
    if (failed) {
        if (!copy.isEmpty())
            QFile::remove(copy);
        TaskModalMessageBox(nullptr, failed->text(), QStringLiteral("Symbol Error"), mb::IconError);
        return false;
    }
    // Set only after the rows are written. Set earlier, a failed attempt would make
    // EnsureUserSymbolCategory believe that the layer has its category.
    layer.m_GENERIC_SYMBOL_ID = names.category;
    if (exists)
        return true;
    StartSymbolEditor(copy);
    // Reloaded after the transaction, so that the dictionaries and the catalog pick up the new
    // rows. The document cannot be null at this point, since the database was taken from it.
    if (CDBDictionary* dict = docx::Dictionary()) {
        dict->LoadSymbolDictionary(true);
        dict->LoadSymbolRefDictionary(true);
        dict->LoadChoiceDictionary(true);
    }
    doc->LoadSymbolCatalog();
    return true;
}

// The old names must be given as they are stored, because they are compared directly and used in
// the WHERE clauses. Fields that are equal in both structs cause no statement.
bool RenameUserSymbol(CDynaDatabase& db, const UserSymbolNames& from, const UserSymbolNames& to, QString* error) {
    // The creation's rules: a name the program could not store again is refused.
    for (const auto& [text, field] : {std::pair{to.category, "Category"}, std::pair{to.longName, "Long Name"},
                                      std::pair{to.shortName, "Short Name"}})
        if (text.trimmed().isEmpty() || !ValidateNameChars(text, QLatin1String(field), true)) {
            // A blank name gets the same message as one with forbidden characters. The error
            // pointer may be null.
            if (error)
                *error = QStringLiteral("%1 contains characters that are not allowed.").arg(QLatin1String(field));
            return false;
        }
    const std::optional<DbError> failed = RunInTransaction(db, [&] {
        const QString oldCat = from.category, newCat = to.category;
        // This moves the whole category with all its symbols, while the long and short name
        // changes below touch only the rows that carry the old name. It has to run first, because
        // the later statements search under the new category.
        if (newCat != oldCat) {
            // A table name cannot be a bound parameter, so it is put into the text from this fixed
            // list; the values stay bound.
            for (const char* table : {"KV_CHOICE_LIST", "KV_SYMBOL", "KV_SYMBOL_REFERENCE", "KV_NBR_SYMBOL"})
                db.execute(QStringLiteral("UPDATE %1 SET CATEGORY = ? WHERE CATEGORY = ?").arg(QLatin1String(table)),
                           {newCat, oldCat});
            // Bed entries keep their category code, which the reference rows still carry.
        }
        if (to.longName != from.longName)
            for (const char* table : {"KV_CHOICE_LIST", "KV_SYMBOL", "KV_NBR_SYMBOL"})
                db.execute(QStringLiteral("UPDATE %1 SET LONG_FORM = ? WHERE LONG_FORM = ? AND CATEGORY = ?")
                               .arg(QLatin1String(table)),
                           {to.longName, from.longName, newCat});
        // KV_SYMBOL_REFERENCE is not in this list: two of its columns change, and its code has to
        // be read first.
        if (to.shortName != from.shortName) {
            for (const char* table : {"KV_CHOICE_LIST", "KV_SYMBOL", "KV_NBR_SYMBOL"})
                db.execute(QStringLiteral("UPDATE %1 SET SHORT_FORM = ? WHERE SHORT_FORM = ? AND CATEGORY = ?")
                               .arg(QLatin1String(table)),
                           {to.shortName, from.shortName, newCat});
            // Bed entries are stored under the code their reference row carries, which
            // stays that of the category's first name after a category rename.
            QString code = CategoryCode(oldCat);
            // Read before the reference row changes, because the search uses the old short name.
            // Example: after "abc" became "abd" the row still holds "294", while the new name
            // would give "295". Without a usable row the code computed from the old category
            // stands.
            const auto refs = db.selectTexts(QStringLiteral("SELECT REF_CATEGORY FROM KV_SYMBOL_REFERENCE WHERE "
                                                            "SHORT_FORM = ? AND CATEGORY = ?"),
                                             {from.shortName, newCat});
            if (!refs.empty() && !refs.front().value(0).isEmpty())
                code = refs.front().value(0);
            // The reference rows name the symbol for entries stored under the code.
            db.execute(QStringLiteral("UPDATE KV_SYMBOL_REFERENCE SET SHORT_FORM = ?, REF_SHORT_FORM = ? WHERE "
                                      "SHORT_FORM = ? AND CATEGORY = ?"),
                       {to.shortName, to.shortName, from.shortName, newCat});
            db.execute(QStringLiteral("UPDATE KV_LITH_CATEGORY_TYPE SET OBJ_TYPE = ? WHERE OBJ_TYPE = ? AND "
                                      "CATEGORY = ? AND (IS_GENERIC = 'Y' OR IS_GENERIC = 'y')"),
                       {to.shortName, from.shortName, code});
            // Short names of the "rock" category are also stored as the major rock type, so those
            // five tables follow. The update has no project or well condition and reaches each
            // matching row.
            if (newCat == QLatin1String("rock"))
                for (const char* table : {"KV_DET_LITHOLOGY", "KV_LITH_MAJOR_ROCK_TYPE", "KV_LITH_CATEGORY_TYPE",
                                          "KV_LITH_CATEGORY_SUBINTERVAL_1", "KV_LITH_CATEGORY_SUBINTERVAL_2"})
                    db.execute(QStringLiteral("UPDATE %1 SET MAJOR_ROCK_TYPE = ? WHERE MAJOR_ROCK_TYPE = ?")
                                   .arg(QLatin1String(table)),
                               {to.shortName, from.shortName});
        }
    });
    if (failed) {
        if (error)
            *error = failed->text();
        return false;
    }
    return true;
}

// ---- dialogs ---------------------------------------------------------------------------------

CGenericUserSymbolCreationDlg::CGenericUserSymbolCreationDlg(CKelvaneDoc* doc, QWidget* parent) : QDialog(parent) {
    setWindowTitle(QStringLiteral("Generic Symbol Creation"));
    auto* grid = new QGridLayout(this);
    m_pCategory = new QComboBox(this);
    m_pCategory->setEditable(true);
    m_pCategory->addItems(UserCategories(doc ? doc->GetDatabase() : nullptr));
    // Nothing is preselected; otherwise a quick OK would assign the first category in the list.
    m_pCategory->setCurrentIndex(-1);
    m_pLongName = new QLineEdit(this);
    m_pShortName = new QLineEdit(this);
    grid->addWidget(new QLabel(QStringLiteral("Category Name"), this), 0, 0);
    grid->addWidget(m_pCategory, 1, 0);
    grid->addWidget(new QLabel(QStringLiteral("Long Name"), this), 2, 0);
    grid->addWidget(m_pLongName, 3, 0);
    grid->addWidget(new QLabel(QStringLiteral("Short Name"), this), 4, 0);
    grid->addWidget(m_pShortName, 5, 0);
    auto* ok = new QPushButton(QStringLiteral("OK"), this);
    auto* cancel = new QPushButton(QStringLiteral("Cancel"), this);
    ok->setDefault(true);
    grid->addWidget(ok, 0, 1);
    grid->addWidget(cancel, 1, 1);
    connect(ok, &QPushButton::clicked, this, &CGenericUserSymbolCreationDlg::OnOK);
    // The number 10315 keys the stored position and must be the same in the save here and the
    // restore below.
    connect(cancel, &QPushButton::clicked, this, [this] {
        SaveDialogPosition(this, 10315);
        reject();
    });
    RestoreDialogPosition(this, 10315);
}

// The first field that fails ends the check and the dialog stays open. There is no separate test
// for blank names here: whether they are acceptable depends on the category being new, which
// CreateUserSymbolCategory finds out.
void CGenericUserSymbolCreationDlg::OnOK() {
    const QString category = m_pCategory->currentText().trimmed();
    const QString longName = m_pLongName->text().trimmed();
    const QString shortName = m_pShortName->text().trimmed();
    if (!ValidateNameChars(category, QStringLiteral("Category"), false) ||
        !ValidateNameChars(longName, QStringLiteral("Long Name"), false) ||
        !ValidateNameChars(shortName, QStringLiteral("Short Name"), false))
        return;
    m_names = {category.toLower(), longName.toLower(), shortName.toLower()};
    m_strCode = CategoryCode(m_names.category);
    accept();
}

// The database pointer is borrowed and may be null, in which case OK does nothing after the
// question.
CGenericSymbolRenameDlg::CGenericSymbolRenameDlg(CDynaDatabase* db, QWidget* parent) : QDialog(parent), m_pDb(db) {
    setWindowTitle(QStringLiteral("Rename Symbols"));
    auto* grid = new QGridLayout(this);
    m_pCategory = new QLineEdit(this);
    m_pLongName = new QLineEdit(this);
    m_pShortName = new QLineEdit(this);
    grid->addWidget(new QLabel(QStringLiteral("Category"), this), 0, 0);
    grid->addWidget(m_pCategory, 1, 0);
    grid->addWidget(new QLabel(QStringLiteral("Long Name"), this), 2, 0);
    grid->addWidget(m_pLongName, 3, 0);
    grid->addWidget(new QLabel(QStringLiteral("Short Name"), this), 4, 0);
    grid->addWidget(m_pShortName, 5, 0);
    auto* ok = new QPushButton(QStringLiteral("OK"), this);
    auto* cancel = new QPushButton(QStringLiteral("Cancel"), this);
    ok->setDefault(true);
    grid->addWidget(ok, 6, 1);
    grid->addWidget(cancel, 7, 1);
    connect(ok, &QPushButton::clicked, this, &CGenericSymbolRenameDlg::OnOK);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
}

void CGenericSymbolRenameDlg::SetNames(const QString& category, const QString& longName, const QString& shortName) {
    // Keeps the stored names apart from the editable fields: the rename searches for these, so
    // SetNames has to run before the user presses OK.
    m_old = {category, longName, shortName};
    m_pCategory->setText(category);
    m_pLongName->setText(longName);
    m_pShortName->setText(shortName);
}

void CGenericSymbolRenameDlg::OnOK() {
    const UserSymbolNames to{m_pCategory->text().trimmed(), m_pLongName->text().trimmed(),
                             m_pShortName->text().trimmed()};
    const QString question = QStringLiteral("Org. Category '") + m_old.category + QStringLiteral("' change to '") +
                             to.category + QStringLiteral("'\nOrg Long Name '") + m_old.longName +
                             QStringLiteral("' change to '") + to.longName + QStringLiteral("'\nOrg Short Name '") +
                             m_old.shortName + QStringLiteral("' change to '") + to.shortName +
                             QStringLiteral("'\n\nProceed?");
    // Any answer but Yes returns to the open dialog with the typed names kept.
    if (ui().messageBox(question, QStringLiteral("Renaming Symbols"), mb::YesNoCancel | mb::IconQuestion) != IdYes)
        return;
    if (!m_pDb)
        return;
    QString error;
    if (!RenameUserSymbol(*m_pDb, m_old, to, &error)) {
        TaskModalMessageBox(this, error, QStringLiteral("Renaming Symbols"), mb::IconError);
        return;
    }
    accept();
}

} // namespace kv::symlayers
