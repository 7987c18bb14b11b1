/*
 * Runs a dialog that browses the symbol dictionary by category and edits, adds, deletes and
 * renames symbols, and a small one that picks a category of user defined symbols. Picking a
 * category lower-cases its name in m_strCategory and turns it into search settings for the symbol
 * list. The text of the entry picked there is turned back into a dictionary key by FindSymbol, on
 * which the long form, edit, delete and rename depend. Adding, deleting and renaming end in
 * RefreshList, which reloads the dictionaries before it fills the list again. InstallLegend
 * registers both dialogs, so callers open them through the registry.
 */
#include "layers/legend/metafile_dlg.h"

#include "annotations/db_dictionary.h"
#include "app/app_dialogs.h"
#include "app/kelvane_doc.h"
#include "common/dialog_registry.h"
#include "common/dyna_database.h"
#include "common/message_box.h"
#include "forms/symbol_choice.h"
#include "logview/doc_access.h"
#include "platform/profile.h"
#include "symbols/add_metafile_page.h"
#include "symbols/symbol.h"
#include "symbols/symbol_categories.h"
#include "symbols/user_symbols.h"

#include <QListWidget>

#include <algorithm>

namespace {

kv::DialogTemplate metafileTemplate() {
    using kv::Ctl;
    using D = CMetafileDlg;
    // Controls are placed by x, y, width and height. The symbol list and the long form both end at
    // 254 (104 + 150 and 50 + 204), which leaves a gap of 6 before the button column at 260; keep
    // these in step when resizing.
    return {0,
            QStringLiteral("Metafile Options"),
            330,
            200,
            {{-1, Ctl::Static, QStringLiteral("Category:"), 7, 7, 80, 8},
             {D::IdCategories, Ctl::ListBox, QString(), 7, 18, 90, 150, kv::cs::Sort},
             {-1, Ctl::Static, QStringLiteral("Symbols:"), 104, 7, 80, 8},
             {D::IdSymbols, Ctl::Custom, QString(), 104, 18, 150, 150},
             {D::IdEdit, Ctl::PushButton, QStringLiteral("Edit:"), 7, 176, 40, 14},
             {D::IdLongForm, Ctl::Edit, QString(), 50, 176, 204, 14, kv::cs::ReadOnly},
             {D::IdRefresh, Ctl::PushButton, QStringLiteral("Refresh Symbols"), 260, 18, 64, 14},
             {D::IdAddNew, Ctl::PushButton, QStringLiteral("Add New Symbol"), 260, 36, 64, 14},
             {D::IdDelete, Ctl::PushButton, QStringLiteral("Delete User Defined Symbol"), 260, 54,
              64, 24},
             {D::IdRename, Ctl::PushButton, QStringLiteral("Rename Symbol"), 260, 82, 64, 14},
             {kv::IdOk, Ctl::PushButton, QStringLiteral("OK"), 260, 158, 64, 14, kv::cs::Default},
             {kv::IdCancel, Ctl::PushButton, QStringLiteral("Cancel"), 260, 176, 64, 14}}};
}

kv::DialogTemplate categoryTemplate() {
    using kv::Ctl;
    return {0,
            QStringLiteral("Choose / Create Symbol Category"),
            180,
            60,
            {{-1, Ctl::Static, QStringLiteral("Category:"), 7, 9, 40, 8},
             {CSymbolCategorySelectDlg::IdCategory, Ctl::ComboBox, QString(), 50, 7, 120, 80,
              kv::cs::DropList | kv::cs::Sort},
             {kv::IdOk, Ctl::PushButton, QStringLiteral("OK"), 40, 38, 50, 14, kv::cs::Default},
             {kv::IdCancel, Ctl::PushButton, QStringLiteral("Cancel"), 96, 38, 50, 14}}};
}

// Matches the word anywhere in the name, so "mud clasts" counts as well as "clasts". The test is
// case-sensitive and relies on OnSelchangeCategory having lower-cased the name.
bool isThinBedSelection(const QString& c) {
    for (const char* w : {"clasts", "stringers", "breccia", "nodules", "pebbles"})
        if (c.contains(QLatin1String(w)))
            return true;
    return false;
}

} // namespace

// ---- Metafile Options -------------------------------------------------------------------------

CMetafileDlg::CMetafileDlg(QWidget* parent) : Dialog(metafileTemplate(), parent) {}

CMetafileDlg::~CMetafileDlg() = default;

CDBDictionary* CMetafileDlg::dictionary() const {
    // A dictionary set by the caller wins over the shared one. The result can be null, so callers
    // test it before use.
    return m_pDictionary ? m_pDictionary : kv::logview::docx::Dictionary();
}

QWidget* CMetafileDlg::createControl(const kv::ControlEntry& entry) {
    if (entry.id != IdSymbols)
        return nullptr;
    // Only the symbol list is a custom control. The pointer is kept because the other methods set
    // its search fields directly; they test it for null first.
    m_lbSymbols = new CBmpChoiceLbx(entry, this);
    return m_lbSymbols;
}

bool CMetafileDlg::onInitDialog() {
    Dialog::onInitDialog();
    FillCategories();
    if (m_lbSymbols) {
        m_lbSymbols->m_strUWI = m_strUWI;
        // Library symbols only, not the well's own.
        m_lbSymbols->m_bGeneralFirst = true;
        // Connected only after the list has its well and general-first setting, so the handler
        // never runs against a half-prepared list.
        connect(m_lbSymbols, &QListWidget::currentRowChanged, this,
                [this] { OnSelchangeSymbol(); });
    }
    setItemText(IdLongForm, QString());
    return true;
}

void CMetafileDlg::onDestroy() {
    m_arrCategories.clear();
    Dialog::onDestroy();
}

void CMetafileDlg::doDataExchange(kv::DataExchange& dx) {
    // Fills m_strCategory from the selected row on updateData(true), in the case shown in the
    // list, and selects the row again on updateData(false).
    dx.listText(IdCategories, m_strCategory);
}

bool CMetafileDlg::onCommand(int id, kv::Notify code) {
    if (id == IdCategories && code == kv::Notify::SelChange) {
        OnSelchangeCategory();
        return true;
    }
    if (code == kv::Notify::Clicked) {
        switch (id) {
        case IdEdit:
            OnEdit();
            return true;
        case IdRefresh:
            OnRefreshSymbols();
            return true;
        case IdAddNew:
            OnAddNewSymbol();
            return true;
        case IdDelete:
            OnDeleteUserSymbol();
            return true;
        case IdRename:
            OnRenameSymbol();
            return true;
        default:
            break;
        }
    }
    // Everything not handled above, OK and Cancel included, goes to the base class.
    return Dialog::onCommand(id, code);
}

void CMetafileDlg::FillCategories() {
    if (!m_pDatabase)
        return;
    resetContent(IdCategories);
    m_arrCategories.clear();
    try {
        // The query returns one row per symbol, so a category comes back many times. Duplicates
        // are dropped below, and the order comes from the sort flag of the list box.
        for (const QStringList& r :
             m_pDatabase->selectTexts(QStringLiteral("SELECT CATEGORY FROM KV_SYMBOL"))) {
            const QString stored = r.value(0);
            // These four stored categories are not offered; the test is on the stored name, before
            // it becomes a display name.
            if (stored == QLatin1String("slide") || stored == QLatin1String("tmplt") ||
                stored == QLatin1String("dig") || stored == QLatin1String("dot"))
                continue;
            const QString shown = kv::CategoryDisplayName(stored);
            // Compares display names without regard to case, so stored names that differ only in
            // their code or case but are shown alike give one row. The array is also handed to the
            // add-symbol sheet.
            if (m_arrCategories.contains(shown, Qt::CaseInsensitive))
                continue;
            addString(IdCategories, shown);
            m_arrCategories << shown;
        }
    } catch (const kv::DbError& e) {
        TaskModalMessageBox(this, e.text(), QString(), kv::mb::Ok);
    }
}

void CMetafileDlg::OnSelchangeCategory() {
    updateData(true);
    setItemText(IdLongForm, QString());
    if (m_strCategory.isEmpty() || !m_lbSymbols)
        return;
    m_lbSymbols->ResetContent();
    // The branches below, FindSymbol and the "rock" test in OnEdit all compare with lower-case
    // words, so this has to come before them.
    m_strCategory = m_strCategory.toLower();
    const QString& c = m_strCategory;
    CDBDictionary* dict = dictionary();
    if (!dict)
        return;
    // Built on first use and kept for later selections, until OnRefreshSymbols drops it.
    if (!m_choices)
        m_choices = std::make_unique<DictionaryChoices>(*dict);
    CBmpChoiceLbx& box = *m_lbSymbols;
    box.m_pChoiceBuffer = m_choices.get();
    // The list keeps its settings between selections. Both are reset here because the components
    // branch turns exact matching off and the thin-bed branch sets a filter, which would otherwise
    // leak into the next category.
    box.m_bExactCategory = true;
    box.m_strItemFilter.clear();
    bool matching = false;
    // The first matching branch wins, so order matters for names holding two of the words.
    // "limestone matrix", for example, searches category "limestone matrix" with qualifier "mtx",
    // while a plain name such as "rock" serves as both category and qualifier.
    if (c == QLatin1String("components")) {
        box.m_strCategory = QStringLiteral("rc ");
        box.m_bExactCategory = false;
        box.m_strQualifier = QStringLiteral("rkc");
    } else if (c.contains(QLatin1String("porosity"))) {
        box.m_strCategory = box.m_strQualifier = QStringLiteral("por");
    } else if (c.contains(QLatin1String("matrix"))) {
        box.m_strCategory = c;
        box.m_strQualifier = QStringLiteral("mtx");
    } else if (c.contains(QLatin1String("cement"))) {
        box.m_strCategory = c;
        box.m_strQualifier = QStringLiteral("cem");
    } else if (isThinBedSelection(c)) {
        // Thin-bed entries carry their sub-category in the short form.
        box.m_strCategory = QStringLiteral("tbd");
        box.m_strQualifier.clear();
        // For "clasts" the filter is " clasts"; the leading space makes it match a separate word
        // at that point, and FindSymbol strips the same text again.
        box.m_strItemFilter = QLatin1Char(' ') + c;
        matching = true;
    } else if (c.contains(QLatin1String("sed. structs"))) {
        box.m_strCategory = box.m_strQualifier = QStringLiteral("c_other");
    } else {
        box.m_strCategory = box.m_strQualifier = c;
    }
    if (matching)
        box.FillMatching();
    else
        box.FillFromChoiceBuffer();
}

QString CMetafileDlg::SelectedEntry() const {
    if (!m_lbSymbols || !m_lbSymbols->currentItem())
        return {};
    return m_lbSymbols->currentItem()->text();
}

// Undoes the list's entry text to reach the symbol. With "clasts" selected, "Shale clasts [long
// form]" is cut at " [" to "Shale clasts", then at " clasts" to "Shale", and the key is "shale", a
// space and the stored category. Returns null for an empty entry, no dictionary or an unknown key.
// The symbol stays owned by the dictionary, so don't hold the pointer across a reload.
kv::CSymbol* CMetafileDlg::FindSymbol(const QString& entryText) const {
    CDBDictionary* dict = dictionary();
    if (!dict || entryText.isEmpty())
        return nullptr;
    const qsizetype bracket = entryText.indexOf(QStringLiteral(" ["));
    QString shortForm = (bracket < 0 ? entryText : entryText.left(bracket)).trimmed();
    if (isThinBedSelection(m_strCategory)) {
        const qsizetype at = shortForm.indexOf(QLatin1Char(' ') + m_strCategory);
        if (at >= 0)
            shortForm = shortForm.left(at);
    }
    const QString category = kv::SymbolCategoryOfDisplayName(m_strCategory);
    const QString key = (shortForm + QLatin1Char(' ') + category).toLower();
    // A reference entry redirects the key to another symbol; without one the key stands for
    // itself.
    const QString symbolKey = dict->m_symbolRefs.value(key, key).toLower();
    auto it = dict->m_symbols.find(symbolKey);
    return it == dict->m_symbols.end() ? nullptr : it->second.get();
}

void CMetafileDlg::OnSelchangeSymbol() {
    // An entry with no symbol leaves the previous long form on show.
    if (kv::CSymbol* s = FindSymbol(SelectedEntry()))
        setItemText(IdLongForm, s->m_strLongForm);
}

void CMetafileDlg::OnEdit() {
    const QString entry = SelectedEntry();
    if (entry.isEmpty())
        return;
    if (kv::SymbolHomeDirectory().isEmpty()) {
        TaskModalMessageBox(this, QStringLiteral("Home Directory is invalid!"),
                            QStringLiteral("INI Error"), kv::mb::IconError);
        return;
    }
    kv::CSymbol* s = FindSymbol(entry);
    // Asks only for a non-repeating symbol in the "rock" category. No and Cancel both stop the
    // edit.
    if (s && !s->m_bRepeatable && m_strCategory == QLatin1String("rock") &&
        TaskModalMessageBox(
            this,
            QStringLiteral("WARNING: Editing the color of a non repeating pattern could result in "
                           "an improper display.\nDo you wish to continue?"),
            QStringLiteral("Metafile Warning - Non Repeating Pattern Selected"),
            kv::mb::YesNoCancel | kv::mb::IconInformation) != kv::IdYes)
        return;
    // An entry without a symbol still starts the editor, with an empty file name.
    kv::StartSymbolEditor(s ? s->m_strColorFile : QString());
}

void CMetafileDlg::OnRefreshSymbols() {
    if (CDBDictionary* dict = dictionary()) {
        dict->LoadChoiceDictionary(true);
        dict->LoadSymbolDictionary(true);
        dict->LoadSymbolRefDictionary(true);
        // The choices were built from the dictionary before the reload, so they are dropped and
        // the list's raw pointer to them is cleared. The next category selection builds them anew.
        m_choices.reset();
        if (m_lbSymbols)
            m_lbSymbols->m_pChoiceBuffer = nullptr;
    }
    if (m_pDoc)
        m_pDoc->LoadSymbolCatalog();
}

void CMetafileDlg::RefreshList() {
    // Reload first: filling the list needs the fresh dictionary and creates new choices from it.
    // With no category selected the list is left alone.
    OnRefreshSymbols();
    updateData(true);
    if (!m_strCategory.isEmpty())
        OnSelchangeCategory();
}

void CMetafileDlg::OnAddNewSymbol() {
    updateData(true);
    RunAddMetafileSheet(this, m_pDatabase, m_arrCategories, m_strCategory);
    // A new rock may have joined the percent-lithology list.
    if (CDBDictionary* dict = dictionary()) {
        // A reference, so the shared options change in place. The list is cleared and read again
        // from the profile, keys "% Lith 0" up to kMaxFavorites - 1, whatever the sheet's outcome.
        QStringList& order = dict->m_options.m_percentLithOrder;
        order.clear();
        for (int i = 0; i < CSystemOptionValues::kMaxFavorites; ++i)
            order << kv::profile().readString(QStringLiteral("General"),
                                              QStringLiteral("% Lith %1").arg(i));
    }
    RefreshList();
}

void CMetafileDlg::OnDeleteUserSymbol() {
    kv::CSymbol* s = FindSymbol(SelectedEntry());
    if (s && m_pDatabase &&
        TaskModalMessageBox(
            this, QStringLiteral("Are you sure you want to delete this user defined symbol?"),
            QStringLiteral("System Message"), kv::mb::YesNoCancel) == kv::IdYes) {
        // Copies, so that the names don't depend on the dictionary's symbol while it is being
        // deleted.
        const QString shortForm = s->m_strShortForm, longForm = s->m_strLongForm,
                      category = s->m_strCategory;
        kv::DeleteUserSymbol(*m_pDatabase, shortForm, longForm, category);
        RefreshList();
    }
    updateData(false);
}

void CMetafileDlg::OnRenameSymbol() {
    kv::CSymbol* s = FindSymbol(SelectedEntry());
    // Symbols with neither flag set can't be renamed; the button then does nothing.
    if (!s || !(s->m_bGlobal || s->m_bNonGlobal))
        return;
    kv::DialogArgs args;
    args.parent = this;
    args.db = m_pDatabase;
    // The rename dialog gets these by position: category, long form, short form.
    args.in = QStringList{s->m_strCategory, s->m_strLongForm, s->m_strShortForm};
    if (kv::OpenRegisteredDialog(kv::dialogs::kRenameSymbols, args) == kv::IdOk)
        RefreshList();
}

// ---- the category picker ------------------------------------------------------------------

CSymbolCategorySelectDlg::CSymbolCategorySelectDlg(QWidget* parent)
    : Dialog(categoryTemplate(), parent) {}

bool CSymbolCategorySelectDlg::onInitDialog() {
    Dialog::onInitDialog();
    if (!m_pDatabase)
        return true;
    QStringList added;
    try {
        for (const QStringList& r : m_pDatabase->selectTexts(
                 QStringLiteral("SELECT CATEGORY FROM KV_SYMBOL WHERE UDC = 'y'"))) {
            // Lower-cased before the duplicate test, so names that differ only in case are added
            // once.
            const QString name = kv::CategoryDisplayName(r.value(0)).toLower();
            if (name.isEmpty() || added.contains(name))
                continue;
            added << name;
            addString(IdCategory, name);
        }
    } catch (const kv::DbError& e) {
        TaskModalMessageBox(this, e.text(), QString(), kv::mb::Ok);
    }
    return true;
}

void CSymbolCategorySelectDlg::doDataExchange(kv::DataExchange& dx) {
    dx.comboText(IdCategory, m_strCategory);
}

// ---- registration -------------------------------------------------------------------------

void InstallLegend() {
    kv::RegisterDialogMaker(kv::dialogs::kMetafileOptions, [](kv::DialogArgs& a) {
        // An unchecked cast: the context must be a CKelvaneDoc or null.
        auto* doc = static_cast<CKelvaneDoc*>(a.context);
        CMetafileDlg dlg(a.parent);
        dlg.m_pDoc = doc;
        // The caller's database comes first, then the document's; with neither it is null and the
        // category list stays empty.
        dlg.m_pDatabase = a.db ? a.db : doc ? doc->GetDatabase() : nullptr;
        // The document's well is used only when the caller named none.
        dlg.m_strUWI = a.uwi.isEmpty() && doc ? doc->GetUwi() : a.uwi;
        return dlg.doModal();
    });
    kv::RegisterDialogMaker(kv::dialogs::kSymbolCategorySelect, [](kv::DialogArgs& a) {
        auto* doc = static_cast<CKelvaneDoc*>(a.context);
        CSymbolCategorySelectDlg dlg(a.parent);
        // The other way round from the dialog above: the document's database wins, and a.db counts
        // only without a document.
        dlg.m_pDatabase = doc ? doc->GetDatabase() : a.db;
        const int result = dlg.doModal();
        // Only OK hands a category back, in lower case like the entries of the box.
        if (result == kv::IdOk)
            a.out = dlg.m_strCategory.toLower();
        return result;
    });
}
