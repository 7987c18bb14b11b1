/*
 * Lets the user pick favourite symbols from the dictionary's choice lists and offers them in a
 * small tool window beside an open symbol builder. The fixed pickers read and write a string list
 * the caller owns, with entries such as "mtx:calc" (code, colon, short form), while the user
 * categories are kept as rows of KV_FAVORITES. The Toolbox reads those rows first, falls back to
 * the dictionary's own lists, and hands the bracketed part of the chosen item to a callback or to
 * the document's modeless builder. Item texts are therefore data as well as display: the functions
 * that compose them and those that take them apart have to agree. The two Register functions must
 * run before a caller can open these dialogs by name.
 */
#include "layers/symbol_layers/favourites.h"

#include "platform/dialog.h"
#include "annotations/db_dictionary.h"
#include "app/app_dialogs.h"
#include "app/kelvane_app.h"
#include "app/kelvane_doc.h"
#include "app/log_windows.h"
#include "app/system_options_sheet.h"
#include "common/db_transaction.h"
#include "common/dialog_registry.h"
#include "common/dyna_database.h"
#include "common/message_box.h"
#include "common/accessory_tool.h"
#include "common/window_helpers.h"
#include "forms/symbol_choice.h"
#include "logview/dictionary_choices.h"
#include "layers/symbol_layers/bed_symbols.h"
#include "layers/symbol_layers/free_symbols.h"
#include "logview/doc_access.h"
#include "platform/interaction.h"
#include "platform/profile.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGuiApplication>
#include <QMoveEvent>
#include <QPointer>
#include <QScreen>
#include <QSet>
#include <QTimer>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

#include <algorithm>
#include <functional>

namespace docx = kv::logview::docx;

namespace kv::symlayers {

// Undoes ChoiceItemText: "Ss [Sandstone]" gives "Ss". A text without " [" is taken as a bare short
// form and returned whole, trimmed.
QString ShortFormOfItem(const QString& text) {
    const qsizetype i = text.indexOf(QLatin1String(" ["));
    return (i < 0 ? text : text.left(i)).trimmed();
}

// The bracketed part of an item: "Ss [Sandstone]" gives "Sandstone". An item without a bracket
// gives its whole text, so a symbol that has no long form counts its short form as one.
QString LongFormOfItem(const QString& text) {
    const qsizetype i = text.indexOf(QLatin1String(" ["));
    if (i < 0)
        return text;
    QString rest = text.mid(i + 2);
    // The first closing bracket ends the long form; when there is none, the rest of the text is
    // taken.
    const qsizetype e = rest.indexOf(QLatin1Char(']'));
    return (e < 0 ? rest : rest.left(e)).trimmed();
}

// An empty long form leaves the brackets out, which both readers above accept: "Ss" stays "Ss".
QString ChoiceItemText(const QString& shortForm, const QString& longForm) {
    return longForm.isEmpty() ? shortForm : shortForm + QStringLiteral(" [") + longForm + QLatin1Char(']');
}

// The table behind the fixed pickers, built once and shared, so references into it stay valid. A
// list's prefix goes in front of each short form it saves, and its codes say which saved entries
// it takes back. Every picker has exactly one list without codes, which takes the entries no other
// list claims; a second one would never be reached.
const std::vector<FavouritePicker>& FavouritePickers() {
    // Thin-bed short forms carry their own library word: no qualifier.
    static const std::vector<FavouritePicker> pickers = {
        {kv::dialogs::kRockTypeFavorites, QStringLiteral("Rock Type Favorites"),
         {{QString(), QStringLiteral("rock"), false, QStringLiteral("rock:"), {}, {}, QStringLiteral("rock")}}},
        {kv::dialogs::kRockAccFavorites, QStringLiteral("Accessory Favorites"),
         {{QStringLiteral("Thinbed:"), QStringLiteral("tbd"), false, QStringLiteral("tbd:"), {}, {}, {}},
          {QStringLiteral("Component:"), QStringLiteral("rc "), true, QStringLiteral("rkc:"), {QStringLiteral("rkc")}, {},
           QStringLiteral("rkc")},
          {QStringLiteral("Matrix:"), QStringLiteral("matrix"), false, QStringLiteral("mtx:"), {QStringLiteral("mtx")}, {},
           QStringLiteral("mtx")},
          {QStringLiteral("Cement:"), QStringLiteral("cement"), false, QStringLiteral("cem:"), {QStringLiteral("cem")}, {},
           QStringLiteral("cem")}}},
        {kv::dialogs::kTraceFossilFavorites, QStringLiteral("Trace Fossil Favorites"),
         {{QString(), QStringLiteral("trace fossils"), false, QString(), {}, {}, QStringLiteral("trace fossils")}}},
        // Laminations first: the order in which entries are written.
        {kv::dialogs::kSedStructFavorites, QStringLiteral("Sedimentary Favorites"),
         {{QStringLiteral("Laminations / Cross Laminations"), QStringLiteral("xlam"), false, QStringLiteral("lam:"),
           {QStringLiteral("lam")}, {}, QStringLiteral("xlam")},
          {QStringLiteral("Beddings / Cross beddings"), QStringLiteral("xbed"), false, QStringLiteral("bed:"),
           {QStringLiteral("bed")}, {}, QStringLiteral("xbed")},
          {QStringLiteral("Other"), QStringLiteral("c_other"), false, QStringLiteral("oth:"), {}, {},
           QStringLiteral("c_other")}}},
        {kv::dialogs::kDiagenesisFavorites, QStringLiteral("Diagenesis Favorites"),
         {{QString(), QStringLiteral("diagenesis"), false, QStringLiteral("diagenesis:"), {}, {},
           QStringLiteral("diagenesis")}}},
        {kv::dialogs::kFractureFavorites, QStringLiteral("Fractures Favorites"),
         {{QString(), QStringLiteral("fractures"), false, QStringLiteral("frac:"), {}, {}, QStringLiteral("fractures")}}},
    };
    return pickers;
}

namespace {
// The choice entries of a category (exact, or every category starting with it).
QStringList choiceItems(const CDBDictionary* dict, const QString& category, bool beginsWith,
                        const QString& filter = {}) {
    // Without a dictionary the result is empty, so a dialog still opens, with empty lists.
    QStringList out;
    if (!dict)
        return out;
    // The category is part of the key because a prefix match can span several: the same short form
    // under "rc grain" and "rc fossil" gives two items, while a repeat within one category is
    // dropped.
    QSet<QString> seen; // each short form and category once
    const CChoiceListBuffer& choices = dict->m_choices;
    for (int i = 0; i < choices.GetCount(); ++i) {
        const CChoiceData* c = choices.RowAt(i);
        if (!c)
            continue;
        // Only the row's category is lowered here, so the category and the filter passed in must
        // already be lower case or nothing matches.
        const QString cat = c->m_strCategory.toLower();
        const bool match = beginsWith ? cat.startsWith(category) : cat == category;
        if (!match || (!filter.isEmpty() && !cat.contains(filter)))
            continue;
        // Short forms that differ only in case share a key, and the first row in dictionary order
        // supplies the text shown.
        const QString key = c->m_strShortForm.toLower() + QLatin1Char(' ') + cat;
        if (seen.contains(key))
            continue;
        seen.insert(key);
        out << ChoiceItemText(c->m_strShortForm, c->m_strLongForm);
    }
    return out;
}
// A multi-selection list whose items draw the symbol of their text.
CBmpChoiceLbx* pictureList(QWidget* parent, const DictionaryChoices* choices, const QString& qualifier,
                           const QString& uwi) {
    // The parent owns the list, but the choices are only pointed to: the dialog has to keep them
    // for as long as the list can paint.
    auto* list = new CBmpChoiceLbx(parent);
    list->setSelectionMode(QAbstractItemView::MultiSelection);
    list->m_pChoiceBuffer = choices;
    list->m_strQualifier = qualifier;
    list->m_strUWI = uwi;
    return list;
}
void addItems(CBmpChoiceLbx* list, const QStringList& items) {
    for (const QString& item : items)
        list->AddBitmapItem(item, nullptr);
}
// The entry of the short form itself before one that only begins with it.
void selectFirstStartingWith(QListWidget* list, const QString& shortForm) {
    // The texts are gathered in row order, so the index that comes back is also the row to select.
    QStringList entries;
    for (int i = 0; i < list->count(); ++i)
        entries << list->item(i)->text();
    // A negative index means no entry fits, for instance a favourite the dictionary no longer
    // holds, and nothing is selected. In a multi-selection list each call adds to the selection,
    // so the callers can go through their favourites one by one.
    if (const int i = kv::TypeAheadChoice(entries, shortForm); i >= 0)
        list->item(i)->setSelected(true);
}
} // namespace

CSymbolFavoritesDlg::CSymbolFavoritesDlg(const FavouritePicker& picker, const CDBDictionary* dict,
                                         QStringList* favourites, int listSize, QWidget* parent, const QString& uwi)
    : QDialog(parent), m_picker(picker), m_pFavorites(favourites), m_nListSize(listSize) {
    // The favourites list belongs to the caller and must outlive the dialog. It is read once at
    // the end of this constructor and written back in OnOK; a null list is allowed and then
    // neither happens.
    setWindowTitle(picker.caption);
    m_choices = dict ? std::make_unique<DictionaryChoices>(*dict) : nullptr;
    // Only the rock types show the well's own pictures.
    const QString pictureUwi = picker.name == kv::dialogs::kRockTypeFavorites ? uwi : QString();
    auto* grid = new QGridLayout(this);
    int row = 0;
    for (const FavouriteList& l : picker.lists) {
        // A list without a label takes one grid row instead of two, which is why the row number is
        // counted along rather than computed.
        if (!l.label.isEmpty())
            grid->addWidget(new QLabel(l.label, this), row++, 0, 1, 2);
        CBmpChoiceLbx* list = pictureList(this, m_choices.get(), l.qualifier, pictureUwi);
        connect(list, &QListWidget::itemSelectionChanged, this, [this] { UpdateSelectedCount(); });
        grid->addWidget(list, row++, 0, 1, 2);
        // Keeps m_lists[i] in step with m_picker.lists[i]. Filling, selecting and saving all pair
        // the two by index, so no entry may be skipped in this loop.
        m_lists.push_back(list);
    }
    m_pCount = new QLabel(this);
    m_pListSize = new QLineEdit(QString::number(listSize), this);
    const QString counted = picker.name == kv::dialogs::kRockAccFavorites   ? QStringLiteral("Accessories Selected:")
                            : picker.name == kv::dialogs::kSedStructFavorites ? QStringLiteral("Sedimentary Favorites Selected:")
                                                                             : QStringLiteral("Selected:");
    grid->addWidget(new QLabel(counted, this), row, 0);
    grid->addWidget(m_pCount, row++, 1);
    grid->addWidget(new QLabel(QStringLiteral("Set List Size"), this), row, 0);
    grid->addWidget(m_pListSize, row++, 1);
    auto* clear = new QPushButton(QStringLiteral("Clear All"), this);
    auto* ok = new QPushButton(QStringLiteral("OK"), this);
    auto* cancel = new QPushButton(QStringLiteral("Cancel"), this);
    grid->addWidget(clear, row++, 0);
    grid->addWidget(ok, row, 0);
    grid->addWidget(cancel, row, 1);
    connect(clear, &QPushButton::clicked, this, &CSymbolFavoritesDlg::OnClearAll);
    // These pickers check the size as it is typed.
    if (picker.name == kv::dialogs::kRockTypeFavorites || picker.name == kv::dialogs::kRockAccFavorites ||
        picker.name == kv::dialogs::kSedStructFavorites)
        connect(m_pListSize, &QLineEdit::textEdited, this, [this](const QString& text) {
            // Checked at each keystroke, so a number that grows past the limit raises the message
            // at the digit that crosses it. The signal is textEdited, which setText does not emit.
            if (!text.trimmed().isEmpty()) // an emptied box is being retyped
                takeListSize();
        });
    connect(ok, &QPushButton::clicked, this, [this] { OnOK(); });
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    // Filling and selecting have to wait until here: the selection signals connected above call
    // UpdateSelectedCount, which writes to m_pCount. The lists must also be filled before the
    // current favourites can be found in them.
    fill(dict);
    selectCurrent();
    UpdateSelectedCount();
    for (QListWidget* l : m_lists)
        l->scrollToTop();
}

CSymbolFavoritesDlg::~CSymbolFavoritesDlg() = default;

void CSymbolFavoritesDlg::fill(const CDBDictionary* dict) {
    for (size_t i = 0; i < m_lists.size(); ++i) {
        const FavouriteList& l = m_picker.lists[i];
        addItems(m_lists[i], choiceItems(dict, l.category, l.beginsWith, l.filter));
    }
}

// Marks the caller's favourites in the lists. The code before the colon chooses the list and the
// short form after it the item, so the codes must match the prefixes OnOK writes: "mtx:calc" goes
// to the Matrix list, whose prefix is "mtx:".
void CSymbolFavoritesDlg::selectCurrent() {
    if (!m_pFavorites)
        return;
    for (const QString& entry : *m_pFavorites) {
        // OnOK pads the list with empty entries up to the list size; they stand for no symbol.
        if (entry.isEmpty())
            continue;
        // Split at the first colon only, so a short form may hold further colons. An entry without
        // a colon has an empty code and is all short form.
        const qsizetype colon = entry.indexOf(QLatin1Char(':'));
        const QString code = colon < 0 ? QString() : entry.left(colon);
        const QString shortForm = colon < 0 ? entry : entry.mid(colon + 1);
        // The list whose codes hold the entry's part; else the one without codes.
        size_t target = 0;
        bool found = false;
        for (size_t i = 0; i < m_picker.lists.size(); ++i)
            if (m_picker.lists[i].codes.contains(code)) {
                target = i;
                found = true;
            }
        // For example "tbd:x" matches no code, since the Thinbed list names none, and so lands
        // there as the accessory picker's list without codes. An unknown code ends up in the same
        // place.
        if (!found)
            for (size_t i = 0; i < m_picker.lists.size(); ++i)
                if (m_picker.lists[i].codes.isEmpty()) {
                    target = i;
                    break;
                }
        selectFirstStartingWith(m_lists[target], shortForm);
    }
}

// Recounts over all the lists instead of adding and subtracting, so it can be called at any
// moment. The count may exceed the list size; OnOK deals with that.
int CSymbolFavoritesDlg::UpdateSelectedCount() {
    m_nSelected = 0;
    for (QListWidget* l : m_lists)
        m_nSelected += int(l->selectedItems().size());
    m_pCount->setText(QString::number(m_nSelected));
    return m_nSelected;
}

// Clears the selection only. The caller's favourites stay as they are until OK, so Cancel after
// Clear All loses nothing.
void CSymbolFavoritesDlg::OnClearAll() {
    for (QListWidget* l : m_lists)
        l->clearSelection();
    UpdateSelectedCount();
}

// Reads the size box into m_nListSize. On an empty, non-numeric or out-of-range text it shows the
// message, keeps the last good size and returns false.
bool CSymbolFavoritesDlg::takeListSize() {
    bool ok = false;
    const int size = m_pListSize->text().trimmed().toInt(&ok);
    if (!ok || size < 0 || size > kMaxFavourites) {
        TaskModalMessageBox(this, QStringLiteral("Please enter an integer between 0 and 50."), QString(),
                            mb::IconError);
        return false;
    }
    m_nListSize = size;
    return true;
}

// Returns false, with the dialog still open, only when the size is not valid. Otherwise it writes
// the result to the caller's list and accepts.
bool CSymbolFavoritesDlg::OnOK() {
    if (!takeListSize())
        return false;
    const int size = m_nListSize;
    UpdateSelectedCount();
    // This message only informs: saving goes on with as many entries as fit.
    if (m_nSelected > size)
        TaskModalMessageBox(this,
                            QStringLiteral("More than ") + QString::number(size) +
                                QStringLiteral(" favorites selected. Only these will be saved."),
                            QStringLiteral("System Information"), mb::IconInformation);
    QStringList out;
    int taken = 0;
    // Which entries fit is decided by position, not by the order of the clicks: lists in picker
    // order, then rows from the top. With a size of 3 and two items selected in each of two lists,
    // both from the first and the upper one from the second are saved.
    for (size_t i = 0; i < m_lists.size() && taken < size && taken < kMaxFavourites; ++i) {
        QListWidget* list = m_lists[i];
        for (int r = 0; r < list->count() && taken < size && taken < kMaxFavourites; ++r)
            if (list->item(r)->isSelected()) {
                // The prefix is what lets selectCurrent and the Toolbox tell later which list the
                // entry came from. "Ripple [Current ripple]" in the laminations list is saved as
                // "lam:Ripple".
                out << m_picker.lists[i].prefix + ShortFormOfItem(list->item(r)->text());
                ++taken;
            }
    }
    // The saved list has exactly the chosen size: with a size of 5 and 3 selected, two empty
    // entries follow. Readers have to skip them.
    while (out.size() < size)
        out << QString();
    // The one place where the caller's list changes, after every check has passed.
    if (m_pFavorites)
        *m_pFavorites = out;
    accept();
    return true;
}

// ---- user category favourites --------------------------------------------------------------

CGenericUserSymbolFavorites::CGenericUserSymbolFavorites(CDynaDatabase* db, const CDBDictionary* dict,
                                                         QWidget* parent, const QString& uwi)
    : QDialog(parent), m_pDb(db), m_pDict(dict), m_strUWI(uwi) {
    setWindowTitle(QStringLiteral("Generic Symbol Favorites"));
    auto* grid = new QGridLayout(this);
    m_pCategory = new QComboBox(this);
    m_pCategory->setEditable(true);
    m_choices = dict ? std::make_unique<DictionaryChoices>(*dict) : nullptr;
    m_pList = pictureList(this, m_choices.get(), QString(), uwi);
    grid->addWidget(new QLabel(QStringLiteral("Category"), this), 0, 0);
    grid->addWidget(m_pCategory, 0, 1);
    grid->addWidget(m_pList, 1, 0, 1, 2);
    m_pCount = new QLabel(QStringLiteral("0"), this);
    m_pListSize = new QLineEdit(QString::number(m_nListSize), this);
    grid->addWidget(new QLabel(QStringLiteral("Selected:"), this), 2, 0);
    grid->addWidget(m_pCount, 2, 1);
    grid->addWidget(new QLabel(QStringLiteral("Set List Size"), this), 3, 0);
    grid->addWidget(m_pListSize, 3, 1);
    auto* clear = new QPushButton(QStringLiteral("Clear All"), this);
    auto* ok = new QPushButton(QStringLiteral("OK"), this);
    auto* cancel = new QPushButton(QStringLiteral("Cancel"), this);
    grid->addWidget(clear, 4, 0);
    grid->addWidget(ok, 5, 0);
    grid->addWidget(cancel, 5, 1);
    connect(clear, &QPushButton::clicked, this, [this] { OnClearAll(); });
    connect(m_pList, &QListWidget::itemSelectionChanged, this, [this] { UpdateSelectedCount(); });
    connect(ok, &QPushButton::clicked, this, [this] { OnOK(); });
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    // Without a connection there are no categories to offer. The dialog still opens, with an empty
    // list, and OK then closes it without storing anything.
    if (!m_pDb)
        return;
    try {
        QStringList cats;
        // Lowered before the comparison, so spellings of one category that differ only in case
        // make a single entry.
        for (const QStringList& r : m_pDb->selectTexts(QStringLiteral("SELECT CATEGORY FROM KV_SYMBOL WHERE UDC = 'y'")))
            if (!cats.contains(r.value(0).toLower()))
                cats << r.value(0).toLower();
        cats.sort();
        m_pCategory->addItems(cats);
    } catch (const std::exception&) {
    }
    // Connected after the categories are in, so that adding them does not already run the handler
    // and its query.
    connect(m_pCategory, &QComboBox::currentIndexChanged, this, [this] { OnSelchangeCategory(); });
    m_pCategory->setCurrentIndex(m_pCategory->count() ? 0 : -1);
    // Called directly because the line above emits nothing when the index is already current, as
    // it can be once items have been added to an empty box. Without this call the first category's
    // symbols could be missing.
    OnSelchangeCategory();
}

CGenericUserSymbolFavorites::~CGenericUserSymbolFavorites() = default;

void CGenericUserSymbolFavorites::OnSelchangeCategory() {
    m_pList->clear();
    // Lower case to match what choiceItems compares with, and the spelling under which OnOK stores
    // the rows.
    const QString category = m_pCategory->currentText().toLower();
    m_pList->m_strQualifier = category;
    addItems(m_pList, choiceItems(m_pDict, category, false));
    if (!m_pDb)
        return;
    // Selects again what is stored for this category. A failed query leaves the symbols listed
    // with the selection as far as it got, and the dialog stays usable.
    try {
        for (const QStringList& r :
             m_pDb->selectTexts(QStringLiteral("SELECT SHORT_FORM FROM KV_FAVORITES WHERE CATEGORY = ?"), {category}))
            selectFirstStartingWith(m_pList, r.value(0));
    } catch (const std::exception&) {
    }
    UpdateSelectedCount();
}

int CGenericUserSymbolFavorites::UpdateSelectedCount() {
    m_nSelected = int(m_pList->selectedItems().size());
    m_pCount->setText(QString::number(m_nSelected));
    return m_nSelected;
}

void CGenericUserSymbolFavorites::OnClearAll() {
    m_pList->clearSelection();
    UpdateSelectedCount();
}

// Stores the selected symbols as the category's favourites. It returns false and leaves the dialog
// open when the size is not valid or the database refuses the change.
bool CGenericUserSymbolFavorites::OnOK() {
    bool sized = false;
    const int size = m_pListSize->text().trimmed().toInt(&sized);
    if (!sized || size < 0 || size > kMaxFavourites) {
        TaskModalMessageBox(this, QStringLiteral("Please enter an integer between 0 and 50."), QString(), mb::IconError);
        return false;
    }
    m_nListSize = size;
    // Brought to the same form as the category the favourites are read by, or the rows written
    // here would not be found again.
    m_strCategory = m_pCategory->currentText().trimmed().toLower();
    if (!m_pDb) {
        accept();
        return true;
    }
    QStringList longForms;
    std::vector<std::pair<QString, QString>> rows;
    // The limit counts selected rows as they are read, including those dropped below for a
    // repeated long form.
    for (int r = 0, taken = 0; r < m_pList->count() && taken < kMaxFavourites; ++r) {
        if (!m_pList->item(r)->isSelected())
            continue;
        ++taken;
        const QString text = m_pList->item(r)->text();
        // An item without a bracket yields its short form here, so "abc" is stored with "abc" in
        // both columns.
        const QString longForm = LongFormOfItem(text);
        if (longForms.contains(longForm))
            continue; // one row per long form
        longForms << longForm;
        rows.emplace_back(ShortFormOfItem(text), longForm);
    }
    // The delete comes first so that deselected symbols disappear too; with nothing selected, the
    // category ends up without rows. Both steps belong in one transaction, because a delete that
    // stood while an insert failed would lose the old favourites.
    const auto failed = RunInTransaction(*m_pDb, [&] {
        m_pDb->execute(QStringLiteral("DELETE FROM KV_FAVORITES WHERE CATEGORY = ?"), {m_strCategory});
        for (const auto& [shortForm, longForm] : rows)
            m_pDb->execute(QStringLiteral("INSERT INTO KV_FAVORITES (CATEGORY, SHORT_FORM, LONG_FORM) VALUES (?, ?, ?)"),
                           {m_strCategory, shortForm, longForm});
    });
    // The dialog stays open with its selection, so the user can try again or cancel.
    if (failed) {
        TaskModalMessageBox(this, failed->text(), QStringLiteral("Generic Symbol Favorites"), mb::IconError);
        return false;
    }
    accept();
    return true;
}

// Registers one maker for each fixed picker and one for the user categories, under the names
// callers open them by.
void RegisterFavouritePickers() {
    for (const FavouritePicker& p : FavouritePickers()) {
        const QString name = p.name;
        // The name is captured by value, since the maker runs long after this loop has ended. It
        // looks its picker up again at each call.
        kv::RegisterDialogMaker(name, [name](kv::DialogArgs& a) {
            // The context must be a QStringList or null, as the cast cannot check it. The dialog
            // writes the new favourites straight into it.
            auto* entries = static_cast<QStringList*>(a.context);
            // The list size comes in as an int, and a missing value counts as 0. A value of
            // another type makes any_cast throw.
            const int size = a.in.has_value() ? std::any_cast<int>(a.in) : 0;
            for (const FavouritePicker& q : FavouritePickers())
                if (q.name == name) {
                    // The application's current well, for its own pictures.
                    QString uwi = a.uwi;
                    // The active document's well is asked for only when the caller named none.
                    if (const CKelvaneApp* app = CKelvaneApp::instance(); uwi.isEmpty() && app && app->m_pActiveDoc)
                        uwi = docx::PrimaryUwi(app->m_pActiveDoc);
                    CSymbolFavoritesDlg dlg(q, docx::Dictionary(), entries, size, a.parent, uwi);
                    if (kv::execDialog(dlg) != QDialog::Accepted)
                        return int(IdCancel);
                    // The new size goes back only on OK, together with the entries OnOK has
                    // already written through the context.
                    a.out = dlg.m_nListSize;
                    return int(IdOk);
                }
            return int(IdCancel);
        });
    }
    kv::RegisterDialogMaker(kv::dialogs::kGenericSymbolFavorites, [](kv::DialogArgs& a) {
        CDBDictionary* dict = docx::Dictionary();
        // The options page gives the open log's connection and names its well in the key.
        CGenericUserSymbolFavorites dlg(a.db, dict, a.parent, a.uwi.isEmpty() ? a.key : a.uwi);
        return kv::execDialog(dlg) == QDialog::Accepted ? int(IdOk) : int(IdCancel);
    });
}

// ---- the Toolbox ---------------------------------------------------------------------------

std::vector<int> ToolboxBuilderKinds(const QString& category, bool bedRestrictedOwner) {
    // Maps a Toolbox word to the builder kinds that may use it. The comparison is exact, so words
    // have to be passed in this spelling and in lower case.
    static const std::vector<std::pair<QString, std::vector<int>>> kinds = {
        {QStringLiteral("rock"), {3}},           {QStringLiteral("detrock"), {14}},
        {QStringLiteral("rockacc"), {4, 20, 22}}, {QStringLiteral("sedstructs"), {17, 19}},
        {QStringLiteral("tracefossils"), {18, 21}}, {QStringLiteral("bio"), {25, 26}},
        {QStringLiteral("geo perm"), {27, 35}},   {QStringLiteral("diagenesis"), {30, 31}},
        {QStringLiteral("fractures"), {32, 33}},
    };
    for (const auto& [word, k] : kinds)
        if (word == category)
            return k;
    // A word outside the table is taken for a user category, which has a single kind that depends
    // on whether its owner is bed restricted.
    return {bedRestrictedOwner ? 45 : 42};
}

namespace {
const QString kPositions = QStringLiteral("Dialog positions");
// Shared by every Toolbox: read at each opening, moved along, written when one
// closes. The client's corner, not the frame's, given back by PlaceClientAt: a
// frame corner given back as a move put it a title bar higher at each opening.
QPoint g_toolboxPos(10, 10);
// The client's corner of `w` at `client`, kept inside the main window.
QPoint KeptClientPosition(const QWidget* w, const QPoint& client) {
    // The bracket is the offset from the frame's corner to the client's. With the frame at (99,
    // 100) and the client at (100, 130) it is (1, 30), so a kept frame position of (99, 100) comes
    // back as client position (100, 130).
    return KeptFramePosition(w, client) + (w->geometry().topLeft() - w->frameGeometry().topLeft());
}
} // namespace

QPoint CBuilderToolboxDlg::SharedPosition() {
    return g_toolboxPos;
}

CBuilderToolboxDlg::CBuilderToolboxDlg(CKelvaneDoc* doc, const QString& category, bool bedRestrictedOwner,
                                       QWidget* parent)
    : QDialog(parent), m_strCategory(category), m_bBedRestrictedOwner(bedRestrictedOwner), m_pDoc(doc),
      m_docSerial(doc ? doc->serial() : 0) {
    setWindowTitle(QStringLiteral("Toolbox"));
    auto* grid = new QGridLayout(this);
    grid->addWidget(new QLabel(QStringLiteral("Favorite List"), this), 0, 0);
    m_pList = new CBmpChoiceLbx(this);
    grid->addWidget(m_pList, 1, 0);
    connect(m_pList, &QListWidget::currentRowChanged, this, [this](int row) { OnSelchangeFavorite(row); });
    int x = profile().readInt(kPositions, QStringLiteral("BdrTbxX"), 10);
    int y = profile().readInt(kPositions, QStringLiteral("BdrTbxY"), 10);
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        ClampToRect(screen->geometry(), x, y);
    // After clamping, a coordinate below 1 falls back to 10, so a stored (0, 300) opens at (10,
    // 300) on a screen that holds it.
    g_toolboxPos = QPoint(x < 1 ? 10 : x, y < 1 ? 10 : y);
    FillFavoriteList();
    PlaceClientAt(this, g_toolboxPos);
}

CBuilderToolboxDlg::~CBuilderToolboxDlg() {
    // A box that never got a native window has no position of its own to read; the shared one from
    // its opening is then written back. Writing in the destructor covers each way a box goes:
    // toggled off, closed by the user, or deleted with its builder.
    if (testAttribute(Qt::WA_WState_Created))
        g_toolboxPos = KeptClientPosition(this, geometry().topLeft());
    profile().writeInt(kPositions, QStringLiteral("BdrTbxX"), g_toolboxPos.x());
    profile().writeInt(kPositions, QStringLiteral("BdrTbxY"), g_toolboxPos.y());
}

void CBuilderToolboxDlg::moveEvent(QMoveEvent* e) {
    QDialog::moveEvent(e);
    // QMoveEvent gives the client's corner without the frame, which is what KeptClientPosition
    // takes.
    g_toolboxPos = KeptClientPosition(this, e->pos());
}

// The document may close while the box is still there, so the serial taken at construction is
// checked before the pointer is used. Code in this class should get the document through here and
// not from m_pDoc.
CKelvaneDoc* CBuilderToolboxDlg::Doc() const {
    return m_pDoc && kv::Document::isOpenSerial(m_docSerial) ? m_pDoc : nullptr;
}

// True while the document's modeless dialog is a builder this word belongs to. With "rockacc",
// kinds 4, 20 and 22 count; if a builder of kind 17 has taken its place, picks from this box are
// ignored.
bool CBuilderToolboxDlg::ownerIsOpen() const {
    CKelvaneDoc* doc = Doc();
    if (!doc || !doc->m_pModelessDialog)
        return false;
    const std::vector<int> kinds = ToolboxBuilderKinds(m_strCategory, m_bBedRestrictedOwner);
    return std::find(kinds.begin(), kinds.end(), doc->m_modelessKind) != kinds.end();
}

void CBuilderToolboxDlg::reject() {
    // The box is destroyed, not hidden as QDialog::reject would do: a hidden child would still be
    // found by ToggleOwnedToolbox, and the next toggle would delete it instead of opening one. The
    // deletion is deferred because this can run inside the box's own event handling.
    if (ownerIsOpen())
        deleteLater();
}

namespace {
// Places its window beside the owner at the window's first show, then goes.
class PlaceWhenShown : public QObject {
public:
    // A child of the window it places, so it goes with a window that is never shown.
    PlaceWhenShown(QWidget* window, QWidget* owner) : QObject(window), owner_(owner) { window->installEventFilter(this); }
    bool eventFilter(QObject* watched, QEvent* e) override {
        if (e->type() == QEvent::Show && watched == parent()) {
            // Removed at the first show, so a window hidden and shown again stays where the user
            // has put it.
            watched->removeEventFilter(this);
            auto* window = static_cast<QWidget*>(watched);
            const QRect owner = owner_ ? owner_->frameGeometry() : QRect();
            AdoptToolWindow(window, owner);
            // A saved place is kept, but never over its own builder.
            if (owner_ && owner_->isVisible() && window->frameGeometry().intersects(owner))
                if (const QScreen* screen = owner_->screen())
                    window->move(PlaceBeside(window->frameGeometry().size(), owner, screen->availableGeometry()));
            deleteLater();
        }
        // The event is only observed; returning false lets the window handle its own show.
        return false;
    }

private:
    QPointer<QWidget> owner_;
};

// Shows its window once the owner has been shown and placed by its opener
// (right after its show): a Toolbox opened while its builder is being built
// would otherwise be placed beside a builder that has no place yet, at the
// screen's top.
class ShowWithOwner : public QObject {
public:
    // It watches the owner but is a child of the waiting window: if that window is deleted first,
    // this object goes too, and Qt drops it from the owner's filters.
    ShowWithOwner(QWidget* window, QWidget* owner) : QObject(window), owner_(owner) { owner->installEventFilter(this); }
    bool eventFilter(QObject* watched, QEvent* e) override {
        if (e->type() == QEvent::Show && watched == owner_) {
            owner_->removeEventFilter(this);
            auto* window = static_cast<QWidget*>(parent());
            // The zero timer runs once control is back in the event loop, after the opener has
            // placed the owner. With the window as its context the call is dropped if the window
            // is deleted meanwhile, and the lambda captures copies because this object is on its
            // way out as well.
            QTimer::singleShot(0, window, [window, owner = owner_] {
                // The owner may have been closed or hidden between its show and this call; the
                // Toolbox then stays hidden.
                if (owner && owner->isVisible())
                    window->show();
            });
            deleteLater();
        }
        return false;
    }

private:
    QPointer<QWidget> owner_;
};
} // namespace

// Returns true only when a box was opened. False means an open one was closed or there is no owner
// to attach to.
bool ToggleOwnedToolbox(QWidget* owner, CKelvaneDoc* doc, const QString& word, bool bedRestricted,
                        std::function<void(const QString&)> select) {
    if (!owner)
        return false;
    // An owner has at most one box opened this way, whatever its word: a second call closes it
    // even when the word differs. Only direct children are searched, so a box belonging to a
    // nested window is left alone.
    if (auto* open = owner->findChild<CBuilderToolboxDlg*>(QString(), Qt::FindDirectChildrenOnly)) {
        delete open;
        return false;
    }
    // A child of its builder: it never outlives it.
    auto* box = new CBuilderToolboxDlg(doc, word, bedRestricted, owner);
    box->setObjectName(QStringLiteral("Toolbox")); // builders outside this library close it by name
    // An empty function is allowed; OnSelchangeFavorite then looks for the builder through the
    // document.
    box->m_select = std::move(select);
    // Set before the box is shown, because changing window flags hides a widget that is already
    // visible.
    box->setWindowFlag(Qt::Tool);
    // A window on the builder's log, known to it like the builder.
    if (doc)
        kv::AttachToLog(box, doc);
    // Beside its builder unless it has a place of its own, placed as it is
    // about to be mapped: moved once mapped, before the window manager has
    // framed it, its title bar could land above the screen's top.
    new PlaceWhenShown(box, owner);
    if (owner->isVisible())
        box->show();
    else
        new ShowWithOwner(box, owner);
    return true;
}

void RegisterToolbox() {
    // Callers outside this library: context the document, key the category
    // word, parent the owning builder, in its selection operation.
    kv::RegisterDialogMaker(kv::dialogs::kToolbox, [](kv::DialogArgs& a) {
        // The cast cannot check the type: the context has to be the document or null. With neither
        // a parent nor a document there is no owner and the maker answers IdCancel.
        auto* doc = static_cast<CKelvaneDoc*>(a.context);
        QWidget* owner = a.parent ? a.parent : (doc ? doc->m_pModelessDialog.data() : nullptr);
        std::function<void(const QString&)> select;
        // The pointer form of any_cast gives null for a value of another type, so such an input is
        // ignored and does not throw.
        if (a.in.has_value())
            if (const auto* f = std::any_cast<std::function<void(const QString&)>>(&a.in))
                select = *f;
        return ToggleOwnedToolbox(owner, doc, a.key, false, std::move(select)) ? int(IdOk) : int(IdCancel);
    });
}

// Fills the list from one source: the database rows for the word or, when there are none, the
// dictionary's favourites or choices. Each text has the form "short category [entry]", where the
// front part names the picture and the bracketed part is what a pick passes on.
void CBuilderToolboxDlg::FillFavoriteList() {
    m_pList->clear();
    const QString word = m_strCategory;
    // The items draw the symbol their text names ("short category"); rock
    // types and user categories show the well's own pictures.
    m_choices = docx::Dictionary() ? std::make_unique<DictionaryChoices>(*docx::Dictionary()) : nullptr;
    // The assignment above has freed any earlier buffer, so the list must be given the new pointer
    // before items are added.
    m_pList->m_pChoiceBuffer = m_choices.get();
    // The comparison with 42 is the test for a user category: with false passed in, only a word
    // outside the kinds table gives exactly that.
    const bool wellPictures = word == QLatin1String("rock") || word == QLatin1String("detrock") ||
                              ToolboxBuilderKinds(word, false) == std::vector<int>{42};
    CKelvaneDoc* doc = Doc();
    m_pList->m_strUWI = wellPictures && doc ? docx::PrimaryUwi(doc) : QString();
    CDynaDatabase* db = doc ? doc->GetDatabase() : nullptr;
    if (db) {
        // If the query fails the list stays empty and the dictionary's entries below take over.
        try {
            for (const QStringList& r :
                 db->selectTexts(QStringLiteral("SELECT SHORT_FORM FROM KV_FAVORITES WHERE CATEGORY = ?"), {word})) {
                const QString s = r.value(0);
                // For the word "bio" and the short form "burrow" the text is "burrow bio
                // [bio:burrow]".
                m_pList->AddBitmapItem(s + QLatin1Char(' ') + word + QStringLiteral(" [") + word + QLatin1Char(':') + s +
                                           QLatin1Char(']'),
                                       nullptr);
            }
        } catch (const std::exception&) {
        }
    }
    // A single stored row is enough to keep the dictionary's entries out; the two sources are not
    // mixed.
    if (m_pList->count() > 0)
        return;
    const CDBDictionary* dict = docx::Dictionary();
    if (!dict)
        return;
    // Splits each entry like selectCurrent and lets `shown` turn the code into the category word
    // the picture is found by. The bracket keeps the entry unchanged: "lam:ripple" becomes "ripple
    // xlam [lam:ripple]".
    auto addEntries = [&](const QStringList& entries, const std::function<QString(const QString&)>& shown) {
        for (const QString& e : entries) {
            if (e.isEmpty())
                continue;
            const qsizetype colon = e.indexOf(QLatin1Char(':'));
            const QString part = colon < 0 ? QString() : e.left(colon);
            const QString shortForm = colon < 0 ? e : e.mid(colon + 1);
            m_pList->AddBitmapItem(shortForm + QLatin1Char(' ') + shown(part) + QStringLiteral(" [") + e + QLatin1Char(']'),
                                   nullptr);
        }
    };
    // The returned function keeps the bare pointer, so it may be given string literals only.
    auto fixed = [](const char* s) { return [s](const QString&) { return QString::fromLatin1(s); }; };
    // Rock types and accessories show their own code as the category, except thin beds, which get
    // no word: "tbd:x" is listed with just "x" in front of its bracket.
    if (word == QLatin1String("rock") || word == QLatin1String("detrock"))
        addEntries(dict->m_rockTypes, [](const QString& p) { return p; });
    else if (word == QLatin1String("rockacc"))
        addEntries(dict->m_accessories,
                   [](const QString& p) { return p == QLatin1String("tbd") ? QString() : p; });
    else if (word == QLatin1String("sedstructs"))
        addEntries(dict->m_sedStructs, [](const QString& p) {
            // These words must stay equal to the qualifiers of the sedimentary picker's lists, or
            // the same favourite would be looked up under different categories in the two windows.
            // A code not listed here is shown as it is.
            if (p == QLatin1String("lam"))
                return QStringLiteral("xlam");
            if (p == QLatin1String("bed"))
                return QStringLiteral("xbed");
            if (p == QLatin1String("oth"))
                return QStringLiteral("c_other");
            return p;
        });
    else if (word == QLatin1String("diagenesis"))
        addEntries(dict->m_diagenesis, fixed("diagenesis"));
    else if (word == QLatin1String("tracefossils"))
        addEntries(dict->m_traceFossils, fixed("trace fossils"));
    else if (word == QLatin1String("bio"))
        addEntries(dict->m_bioturbationSymbols, fixed("c_other"));
    else if (word == QLatin1String("fractures"))
        addEntries(dict->m_fractures, fixed("fractures"));
    else if (word == QLatin1String("geo perm"))
        addEntries(dict->m_classes, fixed("geo perm"));
    else
        for (const QString& item : choiceItems(dict, word, false)) {
            // The texts take the same form as the database rows above, so a pick reads the same
            // from either source.
            const QString s = ShortFormOfItem(item);
            m_pList->AddBitmapItem(s + QLatin1Char(' ') + word + QStringLiteral(" [") + word + QLatin1Char(':') + s +
                                       QLatin1Char(']'),
                                   nullptr);
        }
}

// Hands the chosen favourite to the builder and returns whether something took it. The row is -1
// when the list loses its current item, for example on being cleared, and that is no pick.
bool CBuilderToolboxDlg::OnSelchangeFavorite(int row) {
    if (row < 0 || row >= m_pList->count() || !ownerIsOpen())
        return false;
    QString text = m_pList->item(row)->text();
    // Takes the entry out of the brackets: "ripple xlam [lam:ripple]" gives "lam:ripple". Without
    // an opening bracket the index is -1 and the whole text is kept.
    const qsizetype open = text.indexOf(QLatin1Char('['));
    text = text.mid(open + 1).trimmed();
    const qsizetype close = text.indexOf(QLatin1Char(']'));
    text = (close < 0 ? text : text.left(close)).trimmed();
    // A callback given at opening takes precedence, and the document's builder is then not looked
    // up at all.
    if (m_select) {
        m_select(text);
        return true;
    }
    CKelvaneDoc* doc = Doc();
    if (!doc)
        return false;
    // The first type that fits takes the pick. The accessory interface is tried last and reports
    // no result, so reaching it counts as success.
    QObject* builder = doc->m_pModelessDialog.data();
    if (auto* br = qobject_cast<CBRCoreSymbolParentDlg*>(builder))
        return br->SetTypeFromFavourite(text);
    if (auto* free = qobject_cast<CNBRSymbolDlgParent*>(builder))
        return free->SelectFavourite(text);
    if (auto* accessories = dynamic_cast<kv::IAccessoryTool*>(builder)) {
        accessories->SelectAccessory(text);
        return true;
    }
    // The open dialog is of none of the types that accept a favourite.
    return false;
}

} // namespace kv::symlayers
