/*
 * Builds the entry controls and picture lists that symbol dialogs share, and maps a layer type
 * number to its captions, lists and Toolbox word. SymbolListsOfType describes the lists as specs,
 * Build turns each spec into a combo box, and Fill loads the boxes from the dictionary. Select and
 * the favourite lookup find items only after Fill has run. Specs and boxes are matched by index,
 * so both must keep the same order and length. A user's pick leaves through onChosen, while picks
 * made by code stay silent.
 */
#include "layers/symbol_layers/entry_controls.h"

#include "annotations/db_dictionary.h"
#include "app/kelvane_app.h"
#include "app/kelvane_doc.h"
#include "common/text_validation.h"
#include "forms/symbol_choice.h"
#include "logview/dictionary_choices.h"
#include "layers/symbol_layers/favourites.h"
#include "layers/symbol_layers/symbol_kinds.h"
#include "logview/doc_access.h"
#include "platform/profile.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>

#include <algorithm>
#include <numeric>

namespace kv::symlayers {

// Lays the controls out on four grid rows, four columns wide: with row 5, abundance is on 5, Top
// and Base on 6, the check boxes on 7 and the buttons on 8. The dialog is the parent and owns
// every widget, so the returned pointers are only borrowed. Save and Toolbox get no handler here.
EntryControls AddEntryControls(QDialog* dialog, QGridLayout* grid, int row, bool favourites,
                               const QString& intervalEntryText) {
    EntryControls c;
    c.abundance = new QComboBox(dialog);
    // The blank first item stands for no abundance, so the words start at index 1.
    c.abundance->addItem(QString());
    c.abundance->addItems(AbundanceWords());
    c.top = new QLineEdit(dialog);
    c.base = new QLineEdit(dialog);
    c.intervalEntry = new QCheckBox(intervalEntryText, dialog);
    c.snap = new QCheckBox(QStringLiteral("Snap To Nearest"), dialog);
    c.save = new QPushButton(QStringLiteral("Save"), dialog);
    c.toolbox = new QPushButton(QStringLiteral("Toolbox"), dialog);
    c.favourites = new QPushButton(QStringLiteral("Edit Favorites"), dialog);
    // The button is created even when it is not offered, so callers always get a usable pointer.
    c.favourites->setVisible(favourites);
    c.exit = new QPushButton(QStringLiteral("Exit"), dialog);
    c.exit->setDefault(true);
    grid->addWidget(new QLabel(QStringLiteral("Abundance:"), dialog), row, 0);
    grid->addWidget(c.abundance, row, 1, 1, 3);
    grid->addWidget(new QLabel(QStringLiteral("Top:"), dialog), row + 1, 0);
    grid->addWidget(c.top, row + 1, 1);
    grid->addWidget(new QLabel(QStringLiteral("Base:"), dialog), row + 1, 2);
    grid->addWidget(c.base, row + 1, 3);
    grid->addWidget(c.intervalEntry, row + 2, 0, 1, 2);
    grid->addWidget(c.snap, row + 2, 2, 1, 2);
    grid->addWidget(c.favourites, row + 3, 0);
    grid->addWidget(c.toolbox, row + 3, 1);
    grid->addWidget(c.save, row + 3, 2);
    grid->addWidget(c.exit, row + 3, 3);
    // Exit takes the same route as closing the window, so closing work done by the dialog runs for
    // both.
    QObject::connect(c.exit, &QPushButton::clicked, dialog, &QDialog::close);
    QObject::connect(c.favourites, &QPushButton::clicked, dialog, [] {
        if (CKelvaneApp* app = CKelvaneApp::instance())
            app->ShowSystemOptionsPage(3);
    });
    return c;
}

QString IntervalEntryText(int type) {
    // The free-standing diagenesis and user symbol dialogs word it their own way.
    return type == 52 || type == 68 ? QStringLiteral("Dbl Click Interval Entry Method")
                                    : QStringLiteral("Dbl Click Interval Entry");
}

// A type not listed here gets the button, so a new kind with a fixed list has to be added as a
// case.
bool OffersEditFavorites(int type) {
    switch (type) {
    case 41: case 44:          // bioturbation: a fixed list
    case 42: case 59:          // permeability classes: a fixed list
    case 0:                    // the generic symbol picker
        return false;
    default: return true;
    }
}

// Two type numbers share each set of lists. The order of the specs matters: it is the order on
// screen and the order Select searches in. chosenCategory is what a pick reports, and it can
// differ from choiceCategory, which fills the list.
std::vector<SymbolListSpec> SymbolListsOfType(int type, const QString& userCategory) {
    auto one = [](const QString& label, const QString& category, const QString& chosen) {
        SymbolListSpec s;
        s.label = label;
        s.choiceCategory = category;
        s.qualifier = category;
        s.chosenCategory = chosen;
        return std::vector<SymbolListSpec>{s};
    };
    switch (type) {
    case 29: case 34: {
        std::vector<SymbolListSpec> lists;
        for (const auto& [label, cat] : {std::pair{"Bedding / Cross bedding", "xbed"},
                                         std::pair{"Laminations / Cross Laminations", "xlam"},
                                         std::pair{"Other", "c_other"}})
            lists.push_back(one(QLatin1String(label), QLatin1String(cat), QLatin1String(cat)).front());
        return lists;
    }
    case 41: case 44: {
        // Both types show the same filtered items, but a pick is reported as "bio" for 44 and as
        // "c_other" for 41.
        auto lists = one(QStringLiteral("Bioturbation:"), QStringLiteral("c_other"),
                         type == 44 ? QStringLiteral("bio") : QStringLiteral("c_other"));
        lists.front().longFormFilter = QStringLiteral("bioturbated");
        return lists;
    }
    case 31: case 35: return one(QStringLiteral("Trace Fossils:"), QStringLiteral("trace fossils"), QStringLiteral("trace fossils"));
    case 53: case 52: return one(QStringLiteral("Diagenesis:"), QStringLiteral("diagenesis"), QStringLiteral("diagenesis"));
    case 55: case 54: return one(QStringLiteral("Fractures:"), QStringLiteral("fractures"), QStringLiteral("fractures"));
    case 42: case 59: return one(QString(), QStringLiteral("geo perm"), QStringLiteral("geo perm"));
    case 36: case 37: {
        std::vector<SymbolListSpec> lists;
        SymbolListSpec thin;
        thin.label = QStringLiteral("Thinbed:");
        thin.choiceCategory = QStringLiteral("tbd");
        thin.chosenCategory = QStringLiteral("tbd");
        lists.push_back(thin);
        // These four lists all report "rkc"; only categoryContains tells them apart, and
        // SelectRockFavourite depends on it to pick one.
        for (const auto& [label, word] : {std::pair{"Accessories:", "accessory"}, std::pair{"Grains:", "grain"},
                                          std::pair{"Fossils:", "fossil"}, std::pair{"Textures:", "texture"}}) {
            SymbolListSpec s;
            s.label = QLatin1String(label);
            s.choiceCategory = QStringLiteral("rc ");
            s.exact = false;
            s.categoryContains = QLatin1String(word);
            s.qualifier = QStringLiteral("rkc");
            s.chosenCategory = QStringLiteral("rkc");
            lists.push_back(s);
        }
        // categoryContains stays unset here, because SelectRockFavourite looks these two lists up
        // by code with an empty word.
        for (const auto& [label, cat, code] : {std::tuple{"Matrix:", "matrix", "mtx"}, std::tuple{"Cement:", "cement", "cem"}}) {
            SymbolListSpec s;
            s.label = QLatin1String(label);
            s.choiceCategory = QLatin1String(cat);
            s.qualifier = QLatin1String(code);
            s.chosenCategory = QLatin1String(code);
            lists.push_back(s);
        }
        return lists;
    }
    default: return one(QStringLiteral("Symbol:"), userCategory, userCategory);
    }
}

// Defined here, where DictionaryChoices is a complete type, because destroying the owned m_choices
// needs its full definition.
SymbolChoiceLists::SymbolChoiceLists() = default;
SymbolChoiceLists::~SymbolChoiceLists() = default;

// Returns the first free grid row: three specs starting at row 2 give 5. Call it once per object,
// since the boxes are appended while the specs are replaced, and both are read with the same
// index.
int SymbolChoiceLists::Build(QDialog* dialog, QGridLayout* grid, int row, std::vector<SymbolListSpec> specs) {
    m_specs = std::move(specs);
    for (size_t i = 0; i < m_specs.size(); ++i) {
        auto* box = new CBmpChoiceCbx(dialog, true);
        box->m_bAddEmpty = false;
        m_boxes.push_back(box);
        // An unlabelled list still takes its own row, with column 0 left blank.
        if (!m_specs[i].label.isEmpty())
            grid->addWidget(new QLabel(m_specs[i].label, dialog), row, 0);
        grid->addWidget(box, row, 1, 1, 3);
        ++row;
        // The activated signal comes only from a user's pick, not from setCurrentIndex, so Select
        // and Fill never trigger onChosen. The lambda keeps this object's address, so the object
        // must last as long as the dialog can deliver the signal.
        QObject::connect(box, qOverload<int>(&QComboBox::activated), dialog, [this, i](int index) {
            // The lists act as one choice: picking in one clears the others.
            for (size_t k = 0; k < m_boxes.size(); ++k)
                if (k != i) {
                    const QSignalBlocker block(m_boxes[k]);
                    m_boxes[k]->setCurrentIndex(-1);
                }
            const QString text = m_boxes[i]->QComboBox::itemText(index);
            if (onChosen && !text.isEmpty())
                onChosen(ShortFormOfItem(text), m_specs[i].chosenCategory, LongFormOfItem(text));
        });
    }
    return row;
}

// Can be called again to reload the lists for another dictionary or well. Without a dictionary
// every list ends up empty, and ReferenceName falls back to a made-up name.
void SymbolChoiceLists::Fill(const CDBDictionary* dict, const QString& uwi) {
    m_choices = dict ? std::make_unique<DictionaryChoices>(*dict) : nullptr;
    for (size_t i = 0; i < m_boxes.size(); ++i) {
        CBmpChoiceCbx* box = m_boxes[i];
        const SymbolListSpec& s = m_specs[i];
        const QSignalBlocker block(box);
        box->ResetContent();
        if (!m_choices)
            continue;
        // The box only borrows the choices; m_choices remains their owner. All filter fields have
        // to be in place before FillFromChoiceBuffer, which takes no arguments.
        box->m_pChoiceBuffer = m_choices.get();
        box->m_strCategory = s.choiceCategory;
        box->m_bExactCategory = s.exact;
        box->m_strCategoryFilter = s.categoryContains;
        box->m_bFilterText = !s.longFormFilter.isEmpty();
        box->m_strFilterText = s.longFormFilter;
        box->m_strQualifier = s.qualifier;
        box->m_strUWI = uwi;
        box->FillFromChoiceBuffer();
        // A combo box makes the first item added to it current, so the index is reset to show that
        // nothing is chosen yet.
        box->setCurrentIndex(-1);
    }
}

void SymbolChoiceLists::Clear() {
    for (CBmpChoiceCbx* box : m_boxes) {
        const QSignalBlocker block(box);
        box->setCurrentIndex(-1);
    }
}

// Chooses the first item whose short form matches, ignoring case. An empty chosenCategory searches
// every list. When nothing matches it returns false and all lists stay cleared.
bool SymbolChoiceLists::Select(const QString& chosenCategory, const QString& shortForm) {
    Clear();
    // A component is looked for among the grains before the accessories,
    // fossils and textures; the other lists in their order.
    std::vector<size_t> order(m_boxes.size());
    std::iota(order.begin(), order.end(), size_t(0));
    // Only the grain list moves to the front. For the seven rock accessory lists the order becomes
    // 2, 0, 1, 3, 4, 5, 6, so a short form found under both Grains and Fossils is chosen in
    // Grains.
    std::stable_partition(order.begin(), order.end(),
                          [this](size_t i) { return m_specs[i].categoryContains == QLatin1String("grain"); });
    for (size_t i : order) {
        if (!chosenCategory.isEmpty() && m_specs[i].chosenCategory != chosenCategory)
            continue;
        for (int k = 0; k < m_boxes[i]->count(); ++k)
            if (ShortFormOfItem(m_boxes[i]->QComboBox::itemText(k)).compare(shortForm, Qt::CaseInsensitive) == 0) {
                const QSignalBlocker block(m_boxes[i]);
                m_boxes[i]->setCurrentIndex(k);
                return true;
            }
    }
    return false;
}

// Returns the full item text, or an empty string when the list index is out of range or the short
// form is not in that list. The old choice is gone in either case.
QString SymbolChoiceLists::SelectIn(size_t list, const QString& shortForm) {
    Clear();
    if (list >= m_boxes.size())
        return {};
    CBmpChoiceCbx* box = m_boxes[list];
    for (int k = 0; k < box->count(); ++k)
        if (ShortFormOfItem(box->QComboBox::itemText(k)).compare(shortForm, Qt::CaseInsensitive) == 0) {
            const QSignalBlocker block(box);
            box->setCurrentIndex(k);
            return box->QComboBox::itemText(k);
        }
    return {};
}

// Only the general text is returned; the well's own text is fetched but dropped. Without choices,
// "Ab" with "rkc" gives "ab rkc".
QString SymbolChoiceLists::ReferenceName(const QString& shortForm, const QString& category, const QString& uwi) const {
    QString general, well;
    if (m_choices)
        LookupChoiceText(uwi, m_choices->symbolReferences(), category, shortForm, general, well);
    else
        general = (shortForm + QLatin1Char(' ') + category).toLower();
    return general;
}

// Writes category on every path, even when no item is found, so it must not be null. Codes other
// than "mtx", "cem" and "rkc" are treated as "tbd".
QString SymbolChoiceLists::SelectRockFavourite(const QString& code, const QString& shortForm, const QString& uwi,
                                              QString* category) {
    auto listOf = [this](const QString& chosen, const QString& contains) -> int {
        for (size_t i = 0; i < m_specs.size(); ++i)
            if (m_specs[i].chosenCategory == chosen && m_specs[i].categoryContains == contains)
                return int(i);
        return -1;
    };
    int list = -1;
    *category = code;
    if (code == QLatin1String("mtx") || code == QLatin1String("cem")) {
        list = listOf(code, QString());
    } else if (code == QLatin1String("rkc")) {
        // The type word counts from the name's second character on.
        const QString name = ReferenceName(shortForm, code, uwi);
        // The order decides when a name holds several type words: the first word found in this
        // sequence wins. In "quartz grain" the match is at 6 and counts; a name that starts with "
        // grain" matches at 0 and does not.
        for (const char* type : {"grain", "accessory", "fossil", "texture"})
            if (name.indexOf(QLatin1Char(' ') + QLatin1String(type)) >= 1) {
                list = listOf(code, QLatin1String(type));
                break;
            }
    } else {
        *category = QStringLiteral("tbd");
        list = listOf(*category, QString());
    }
    // Reached when an "rkc" name holds no type word, or when the dialog was built without the
    // wanted list.
    if (list < 0) {
        Clear();
        return {};
    }
    return SelectIn(size_t(list), shortForm);
}

// Both switches are on when nothing has been stored, and any non-zero value counts as on.
void LoadEntrySwitches(const QString& section, bool* intervalEntry, bool* snap) {
    *intervalEntry = profile().readInt(section, QStringLiteral("IntervalEntry"), 1) != 0;
    *snap = profile().readInt(section, QStringLiteral("SnapToNearest"), 1) != 0;
}

// Uses the same keys as LoadEntrySwitches; the two must change together or saved switches are no
// longer read back.
void SaveEntrySwitches(const QString& section, bool intervalEntry, bool snap) {
    profile().writeInt(section, QStringLiteral("IntervalEntry"), intervalEntry ? 1 : 0);
    profile().writeInt(section, QStringLiteral("SnapToNearest"), snap ? 1 : 0);
}

// These words are separate from the list categories and often differ from them: types 36 and 37
// use "rockacc" here but "rkc", "tbd", "mtx" and "cem" in their lists. Other types pass the user
// category through unchanged, even when it is empty.
QString ToolboxWord(int type, const QString& userCategory) {
    switch (type) {
    case 29: case 34: return QStringLiteral("sedstructs");
    case 31: case 35: return QStringLiteral("tracefossils");
    case 41: case 44: return QStringLiteral("bio");
    case 42: case 59: return QStringLiteral("geo perm");
    case 53: case 52: return QStringLiteral("diagenesis");
    case 55: case 54: return QStringLiteral("fractures");
    case 36: case 37: return QStringLiteral("rockacc");
    default: return userCategory;
    }
}

void ToggleToolbox(QDialog* builder, CKelvaneDoc* doc, const QString& word, bool bedRestricted) {
    ToggleOwnedToolbox(builder, doc, word, bedRestricted);
}

} // namespace kv::symlayers
