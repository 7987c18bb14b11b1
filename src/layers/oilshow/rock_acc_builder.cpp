/*
 * Lets the user choose one rock accessory from eight drop-down lists and add, find, move or delete
 * its symbols on the log, either in the beds of a lithology buffer or, when m_nMode is 2, as rows
 * of a detailed accessory buffer. The registered maker fills in the document, well and buffers,
 * and InitDialog then loads the lists. A placement goes from the lists through DoDataExchange and
 * ChooseItem to a category code and short form, then onto a copy of the bed that commitBed writes.
 * SelectIntervalAt records a hit in the m_nSel fields, which a later move or delete uses.
 * m_bNewUndoGroup, m_bJoinUndo and m_bDeferUndo decide how the writes are grouped for undo.
 */
#include "layers/oilshow/rock_acc_builder.h"
#include "platform/help.h"

#include "annotations/db_dictionary.h"
#include "app/app_dialogs.h"
#include "app/kelvane_app.h"
#include "app/kelvane_doc.h"
#include "app/log_windows.h"
#include "app/system_options_sheet.h"
#include "common/dialog_registry.h"
#include "common/message_box.h"
#include "common/window_helpers.h"
#include "data/det_lithology_buffer.h"
#include "data/dictionary_buffers.h"
#include "data/lith_interval_buffer.h"
#include "forms/choice_combo.h"
#include "layers/symbol_layers/favourites.h"
#include "layers/symbol_layers/symbol_kinds.h"
#include "layers/symbol_layers/symbol_layer_base.h"
#include "logview/doc_access.h"
#include "platform/dialog.h"
#include "platform/interaction.h"
#include "platform/profile.h"
#include "symbols/menu_picture.h"
#include "symbols/symbol.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMoveEvent>
#include <QScreen>
#include <QIcon>
#include <QPixmap>
#include <QLabel>
#include <QPushButton>

#include <cmath>

using namespace kv;
namespace docx = kv::logview::docx;

namespace {
// Keeps the box's own order, so an index found in the result is also an index in the box.
QStringList itemsOf(const QComboBox* box) {
    QStringList out;
    for (int i = 0; i < box->count(); ++i)
        out << box->itemText(i);
    return out;
}
} // namespace

namespace kv::oilshow {

// Cuts the text at the first bracket: "abc [long name]" gives "abc". A text without a bracket
// comes back whole, trimmed.
QString ItemShortForm(const QString& field) {
    const int b = int(field.indexOf(QLatin1Char('[')));
    return (b < 0 ? field : field.left(b)).trimmed();
}

// The chosen name is stored in the beds as OBJ_TYPE and compared exactly, so changing a spelling
// here would make new placements start an entry separate from the stored ones. The empty first
// name lets the user choose no contact.
const QStringList& ContactNames() {
    static const QStringList names{QString(),
                                   QStringLiteral("Bioturbated"),
                                   QStringLiteral("Bored"),
                                   QStringLiteral("Glossifungites"),
                                   QStringLiteral("Mud Cracks"),
                                   QStringLiteral("Dessication Cracks"),
                                   QStringLiteral("Hardgrounds"),
                                   QStringLiteral("Caliche / Calcrete"),
                                   QStringLiteral("Rooted"),
                                   QStringLiteral("Exposure"),
                                   QStringLiteral("Irregular"),
                                   QStringLiteral("Sharp"),
                                   QStringLiteral("Inclined"),
                                   QStringLiteral("Truncation"),
                                   QStringLiteral("Gradational"),
                                   QStringLiteral("Scour"),
                                   QStringLiteral("Wavy"),
                                   QStringLiteral("Unconformity"),
                                   QStringLiteral("Sequence Boundary"),
                                   QStringLiteral("Max Flood surface"),
                                   QStringLiteral("Flood Surface"),
                                   QStringLiteral("Ravinement Surface"),
                                   QStringLiteral("Regressive Surface of Erosion"),
                                   QStringLiteral("Transgressive surface of Erosion"),
                                   QStringLiteral("Parasequence Boundary"),
                                   QStringLiteral("Corrosional"),
                                   QStringLiteral("Nodular"),
                                   QStringLiteral("Firm Ground"),
                                   QStringLiteral("Erosional"),
                                   QStringLiteral("Burrowed")};
    return names;
}

} // namespace kv::oilshow

using namespace kv::oilshow;

namespace {
// The order is shared with the labels and grid rows in the constructor and with the field table in
// fieldOfList. A list added or moved here must be changed in all of them.
enum ListIndex { kMatrix = 0, kCement, kGrains, kAccessories, kFossils, kTextures, kThinbed, kContact };
// The first four index m_CategoryTypes of a component, while kRkcList indexes m_Subintervals2. The
// two constants with the value 2 therefore name different lists.
constexpr int kCemList = 2, kMtxList = 3, kTbdList = 4, kRestList = 5, kRkcList = 2;
// Text limit handed to FormatValueList for DISPLAY_X and DISPLAY_Y. When it reports that the
// placements do not fit, the whole edit is refused rather than stored in part.
constexpr int kTextLimit = 1000;
constexpr long kPlacementHint = 0x08000004;

// Rounds to two decimals, halves away from zero: 1234.567 becomes 1234.57. Placement depths pass
// through here before they are stored.
double round2(double v) {
    return std::round(v * 100.0) / 100.0;
}
// Placements are looked for and added only in components that pass this test. The text must match
// exactly, case included.
bool isWholeBed(const LithComponent& c) {
    return c.m_strBeddingType == QLatin1String("whole bed");
}
// Maps the list codes 10 to 14, which are also kept in m_nSelList, to the component's own vectors.
// The pointer leads into c, so edits through it change c and it must not outlive c. Other codes
// give nullptr. List 14 can hold categories besides "cnt", which callers have to skip.
std::vector<LithSubRow>* listOf(LithComponent& c, int code) {
    switch (code) {
    case 10: return &c.m_CategoryTypes[kCemList];
    case 11: return &c.m_CategoryTypes[kTbdList];
    case 12: return &c.m_CategoryTypes[kMtxList];
    case 13: return &c.m_Subintervals2[kRkcList];
    case 14: return &c.m_CategoryTypes[kRestList];
    default: return nullptr;
    }
}
// An unknown word gives 0, for which listOf returns nullptr. placeInBed dereferences that result
// without a test, so it must be called with one of these words.
int listCodeOf(const QString& code) {
    return code == QLatin1String("cem") ? 10
           : code == QLatin1String("tbd") ? 11
           : code == QLatin1String("mtx") ? 12
           : code == QLatin1String("rkc") ? 13
           : code == QLatin1String("cnt") ? 14
                                          : 0;
}
// The verb brings its own trailing space: "Add " with the type "abc" of category "rkc" reads "Add
// Accessory abc [ rkc ]".
QString undoLabel(const char* verb, const LithSubRow& entry) {
    return QLatin1String(verb) + QStringLiteral("Accessory ") + entry.col("OBJ_TYPE") + QStringLiteral(" [ ") +
           entry.col("CATEGORY") + QStringLiteral(" ]");
}
// Writes an entry's DISPLAY_X and DISPLAY_Y; false (nothing changed) when they would not fit.
bool formatEntry(const CLithIntervalData& bed, LithSubRow& entry) {
    // Formats a copy because FormatValueList gets a pointer to the points and could change them.
    // The entry takes the copy over only after success.
    std::vector<LithDisplayPoint> points = entry.m_Points;
    QString x, y;
    QStringList messages;
    if (!CLithIntervalBuffer::FormatValueList(bed.m_dTopDepth, bed.m_dBaseDepth, &points, &x, &y, kTextLimit,
                                              &messages))
        return false;
    entry.m_Points = points;
    entry.col("DISPLAY_X") = x;
    entry.col("DISPLAY_Y") = y;
    // Only an unmarked entry becomes an update. One marked 'a' keeps its mark, so a new entry is
    // still written as new.
    if (entry.m_cStatus == ' ')
        entry.m_cStatus = 'u';
    return true;
}
// The percentage that keeps an entry without placements: PCT_DISTRIBUTION, or TOTAL_FROM of a rock component.
double keptPercent(const LithSubRow& entry) {
    return entry.m_kind == LithTable::Subinterval2 ? entry.num("TOTAL_FROM", 0.0) : entry.num("PCT_DISTRIBUTION", 0.0);
}
} // namespace

namespace {
// Opens the favourites Toolbox beside the builder, or closes the open one.
void toggleToolbox(CRockAccBuilderDlg& dlg) {
    DialogArgs args;
    args.key = QStringLiteral("rockacc");
    args.context = dlg.m_pDoc;
    // The builder is passed as the parent because OnEditFavorites looks for the Toolbox among the
    // builder's children.
    args.parent = &dlg;
    OpenRegisteredDialog(dialogs::kToolbox, args);
}
} // namespace

// Builds the widgets only. Apart from Contact, the lists stay empty until InitDialog, because
// their contents depend on the well and buffers that are set after construction.
CRockAccBuilderDlg::CRockAccBuilderDlg(QWidget* parent) : QDialog(parent) {
    setWindowTitle(QStringLiteral("Rock Accessory Builder"));
    // The topic is worked out when help is asked for, not here, since m_nMode gets its final value
    // only after the constructor has run.
    kv::setWindowHelpTopic(this, [this] {
        return m_nMode == 2 ? QStringLiteral("::/Chapter Eight-Lithology Layers.htm#k>Velmora Help")
                            : QStringLiteral("::/Chapter Eight-Lithology Layers.htm#i>Velmora Help");
    });
    // Must not be modal: the user clicks in the log window while the builder stays open.
    setModal(false);
    auto* grid = new QGridLayout(this);
    const char* labels[8] = {"Matrix:", "Cement:", "Grains:", "Accessories:", "Fossils:", "Textures:", "Thinbed:",
                             "Contact:"};
    // Grid row of each list, in ListIndex order. Thinbed has index 6 but stands in row 1, and row
    // 0 is left for the Rock Type button.
    const int rows[8] = {6, 7, 3, 2, 4, 5, 1, 8};
    for (int i = 0; i < 8; ++i) {
        auto* box = new QComboBox(this);
        // Contact alone takes typed names, which is why DoDataExchange reads its text but reads
        // the other boxes by their index.
        box->setEditable(i == kContact);
        m_lists[i] = box;
        grid->addWidget(new QLabel(QLatin1String(labels[i]), this), rows[i], 0);
        grid->addWidget(box, rows[i], 1, 1, 3);
        // One list holds the choice: a new selection clears the other seven.
        connect(box, qOverload<int>(&QComboBox::activated), this, [this, i] {
            // The activated signal comes from user choices only, so the setCurrentIndex calls in
            // this loop do not set off the same handler in the other boxes.
            for (int k = 0; k < 8; ++k)
                if (k != i)
                    m_lists[k]->setCurrentIndex(-1);
        });
    }
    // Sorts a copy, since ContactNames returns a shared constant list. The contacts are filled
    // once here, and InitDialog does not reload them.
    QStringList contacts = ContactNames();
    contacts.sort();
    m_lists[kContact]->addItems(contacts);
    m_lists[kContact]->setCurrentIndex(-1);
    auto* rockType = new QPushButton(QStringLiteral("Rock Type"), this);
    auto* favourites = new QPushButton(QStringLiteral("Edit Favorites"), this);
    auto* toolbox = new QPushButton(QStringLiteral("Toolbox"), this);
    auto* exit = new QPushButton(QStringLiteral("Exit"), this);
    exit->setDefault(true);
    grid->addWidget(rockType, 0, 3);
    grid->addWidget(favourites, 9, 0);
    grid->addWidget(toolbox, 9, 1);
    grid->addWidget(exit, 9, 3);
    connect(rockType, &QPushButton::clicked, this, [this] { OpenRockTypeBuilder(); });
    connect(toolbox, &QPushButton::clicked, this, [this] { toggleToolbox(*this); });
    connect(favourites, &QPushButton::clicked, this, [this] { OnEditFavorites(); });
    connect(exit, &QPushButton::clicked, this, &QDialog::reject);
}

// Saves the position under the same keys that InitDialog reads. The geometry is used only while a
// native window exists; otherwise the position last kept by InitDialog or moveEvent is written.
CRockAccBuilderDlg::~CRockAccBuilderDlg() {
    if (testAttribute(Qt::WA_WState_Created))
        m_ptKept = KeptFramePosition(this, geometry().topLeft());
    profile().writeInt(QStringLiteral("Dialog positions"), QStringLiteral("RckAccBdrX"), m_ptKept.x());
    profile().writeInt(QStringLiteral("Dialog positions"), QStringLiteral("RckAccBdrY"), m_ptKept.y());
}

// Gives the same two topics as the help callback in the constructor, which adds a prefix and a
// window name. A change of topic has to be made in both places.
QString CRockAccBuilderDlg::HelpTopic() const {
    return m_nMode == 2 ? QStringLiteral("Chapter Eight-Lithology Layers.htm#k")
                        : QStringLiteral("Chapter Eight-Lithology Layers.htm#i");
}

// Keys that the help handler does not take must go on to QDialog, or Escape would no longer close
// the builder.
void CRockAccBuilderDlg::keyPressEvent(QKeyEvent* e) {
    if (!kv::symlayers::HandleBuilderHelpKey(e, HelpTopic()))
        QDialog::keyPressEvent(e);
}

// Notes the position at each move, so that the destructor still has one to save when the native
// window is already gone.
void CRockAccBuilderDlg::moveEvent(QMoveEvent* e) {
    QDialog::moveEvent(e);
    m_ptKept = KeptFramePosition(this, e->pos());
}

void CRockAccBuilderDlg::OnEditFavorites() {
    // The Toolbox goes first; the favourites are edited on the options' page.
    if (auto* toolbox = findChild<kv::symlayers::CBuilderToolboxDlg*>())
        toolbox->close();
    if (CKelvaneApp* app = CKelvaneApp::instance())
        app->ShowSystemOptionsPage(3);
}

// Call this after the mode, document, well and buffers are set, because the lists, the title and
// the contact box depend on them. Call it once per builder: the last step toggles the Toolbox, so
// a second call would close it again.
void CRockAccBuilderDlg::InitDialog() {
    int px = profile().readInt(QStringLiteral("Dialog positions"), QStringLiteral("RckAccBdrX"), 10);
    int py = profile().readInt(QStringLiteral("Dialog positions"), QStringLiteral("RckAccBdrY"), 10);
    // Kept at least 300 pixels inside the desktop.
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        ClampToRect(screen->availableGeometry(), px, py);
    // A coordinate that is still zero or negative after clamping falls back to 10, so a stored x
    // of 0 opens at 10.
    px = px > 0 ? px : 10;
    py = py > 0 ? py : 10;
    move(px, py);
    m_ptKept = QPoint(px, py);
    const CDBDictionary* dict = docx::Dictionary();
    struct Filter {
        int list;
        const char* category;
        bool exact;
        const char* contains;
        const char* code; // the symbol's category word ("" for thin beds: the short form alone)
    };
    // An exact filter compares the whole lower-cased category. The others need a category that
    // starts with "rc " and contains the word, so "RC Grain" goes to Grains. A category containing
    // two of the words would be listed under both.
    const Filter filters[] = {{kThinbed, "tbd", true, "", ""},          {kAccessories, "rc ", false, "accessory", "rkc"},
                              {kGrains, "rc ", false, "grain", "rkc"},  {kFossils, "rc ", false, "fossil", "rkc"},
                              {kTextures, "rc ", false, "texture", "rkc"}, {kMatrix, "matrix", true, "", "mtx"},
                              {kCement, "cement", true, "", "cem"}};
    // The buffer's well takes precedence over m_strUwi. symbolAvailable chooses the well the same
    // way, so the pictures shown here match the symbols that a placement will find.
    const QString uwi = m_pLithBuffer ? m_pLithBuffer->m_strUWI : m_strUwi;
    const bool wellFirst = kv::symlayers::WellSpecificFirst();
    for (const Filter& f : filters) {
        QComboBox* box = m_lists[f.list];
        box->clear();
        if (!dict || !dict->m_choices.m_pRows)
            continue;
        // Choices with a filled m_strUD go into `well` and stand ahead of the general ones. They
        // keep the dictionary's order, as only `general` is sorted.
        QStringList general, well;
        for (const CBufferDataObject* o : *dict->m_choices.m_pRows) {
            const auto* c = dynamic_cast<const CChoiceData*>(o);
            if (!c)
                continue;
            const QString cat = c->m_strCategory.toLower();
            const bool match = f.exact ? cat == QLatin1String(f.category)
                                       : cat.startsWith(QLatin1String(f.category)) && cat.contains(QLatin1String(f.contains));
            if (!match)
                continue;
            (c->m_strUD.isEmpty() ? general : well) << ChoiceItemText(c->m_strShortForm, c->m_strLongForm);
        }
        general.sort();
        // Each item shows its library symbol beside its text.
        for (const QString& text : well + general) {
            const QString shortForm = ItemShortForm(text);
            // The library key is the short form followed by the category word, such as "abc rkc",
            // or the short form alone for thin beds. symbolAvailable builds its key by the same
            // rule, and the two must stay alike.
            const QString key = *f.code ? shortForm + QLatin1Char(' ') + QLatin1String(f.code) : shortForm;
            kv::CSymbol* symbol = kv::symlayers::LookupSymbol(dict, uwi, key.toLower(), wellFirst);
            const QImage picture = symbol ? kv::SymbolMenuPicture(*symbol, 240) : QImage();
            if (picture.isNull())
                box->addItem(text);
            else
                box->addItem(QIcon(QPixmap::fromImage(picture)), text);
        }
        // Qt selects the first item added to an empty box, so the choice is removed again.
        // Otherwise each filled list would open with an item chosen.
        box->setCurrentIndex(-1);
    }
    if (m_nMode == 2)
        setWindowTitle(QStringLiteral("Detailed Rock Accessory Builder"));
    // Contacts can be chosen on a vertical log, or when there is no document to ask.
    m_lists[kContact]->setEnabled(!m_pDoc || docx::IsVertical(m_pDoc));
    if (IsDialogRegistered(dialogs::kToolbox))
        toggleToolbox(*this); // the Toolbox opens with the builder
}

// The table follows ListIndex, so the field and the box with the same index belong together. An
// index outside 0 to 7 gives nullptr.
QString* CRockAccBuilderDlg::fieldOfList(int list) {
    QString* fields[8] = {&m_strMatrix,  &m_strCement, &m_strGrain,   &m_strAccessory,
                          &m_strFossil,  &m_strTexture, &m_strThinbed, &m_strContact};
    return list >= 0 && list < 8 ? fields[list] : nullptr;
}

// With save set the boxes go into the fields, otherwise the fields go into the boxes. Both
// directions return true. The fields receive the whole item text, long form included, so
// ChooseItem still has to cut out the short form.
bool CRockAccBuilderDlg::DoDataExchange(bool save) {
    for (int i = 0; i < 8; ++i) {
        QComboBox* box = m_lists[i];
        QString& field = *fieldOfList(i);
        if (save) {
            field = i == kContact ? box->currentText() : (box->currentIndex() >= 0 ? box->currentText() : QString());
        } else {
            // A field that matches no item clears the box's choice. In the editable Contact box
            // the text is then shown as typed, so a name outside the list survives the exchange.
            const int k = kv::FindChoice(itemsOf(box), field);
            box->setCurrentIndex(k);
            if (k < 0 && box->isEditable())
                box->setEditText(field);
        }
    }
    return true;
}

// The first filled field in the mode's order wins. With both a grain and a cement set, mode 1
// gives "rkc" for the grain and mode 2 gives "cem". Mode 2 has no contacts, so a contact alone
// yields false there. On false the two outputs are left untouched.
bool CRockAccBuilderDlg::ChooseItem(QString* code, QString* shortForm) const {
    struct Item {
        const QString* field;
        const char* code;
    };
    const std::vector<Item> mode1 = {{&m_strThinbed, "tbd"}, {&m_strAccessory, "rkc"}, {&m_strGrain, "rkc"},
                                     {&m_strFossil, "rkc"},  {&m_strTexture, "rkc"},   {&m_strCement, "cem"},
                                     {&m_strMatrix, "mtx"},  {&m_strContact, "cnt"}};
    const std::vector<Item> mode2 = {{&m_strThinbed, "tbd"}, {&m_strAccessory, "rkc"}, {&m_strCement, "cem"},
                                     {&m_strMatrix, "mtx"},  {&m_strGrain, "rkc"},     {&m_strTexture, "rkc"},
                                     {&m_strFossil, "rkc"}};
    for (const Item& it : m_nMode == 2 ? mode2 : mode1) {
        if (it.field->trimmed().isEmpty())
            continue;
        *code = QLatin1String(it.code);
        // A contact name is used as typed.
        *shortForm = *code == QLatin1String("cnt") ? it.field->trimmed() : ItemShortForm(*it.field);
        return true;
    }
    return false;
}

// First step of the Set methods, which then fill a field and call DoDataExchange(false) to show
// it.
void CRockAccBuilderDlg::ClearSelections() {
    for (QString* f : {&m_strCement, &m_strAccessory, &m_strGrain, &m_strFossil, &m_strTexture, &m_strMatrix,
                       &m_strThinbed})
        f->clear();
    for (QComboBox* box : m_lists)
        box->setCurrentIndex(-1);
}

void CRockAccBuilderDlg::SetThinbed(const QString& s) {
    ClearSelections();
    m_strThinbed = s;
    DoDataExchange(false);
}
void CRockAccBuilderDlg::SetCement(const QString& s) {
    ClearSelections();
    m_strCement = s;
    DoDataExchange(false);
}
void CRockAccBuilderDlg::SetMatrix(const QString& s) {
    ClearSelections();
    m_strMatrix = s;
    DoDataExchange(false);
}

namespace {
// The library name of a rock component ("... grain", "... accessory" ...), lower case.
QString componentName(const CDBDictionary* dict, const QString& uwi, const QString& shortForm) {
    // Looks up "abc rkc" for the short form "abc", trying the well's own entry first when that
    // option is on. Without a dictionary the key itself comes back, and an unknown component gives
    // an empty text, so callers testing for a word such as "grain" find none.
    const QString key = (shortForm + QStringLiteral(" rkc")).toLower();
    if (!dict)
        return key;
    const bool wellFirst = kv::symlayers::WellSpecificFirst();
    if (wellFirst && !uwi.isEmpty()) {
        const auto w = dict->m_symbolRefs.find((uwi + QLatin1Char(' ') + key).toLower());
        if (w != dict->m_symbolRefs.end())
            return w.value();
    }
    const auto g = dict->m_symbolRefs.find(key);
    return g != dict->m_symbolRefs.end() ? g.value() : QString();
}
} // namespace

void CRockAccBuilderDlg::SetAccessory(const QString& s) {
    ClearSelections();
    // The short form does not tell which of the four rock lists it belongs to, so the words in its
    // library name decide. The tests are independent: a name with two of the words fills two
    // fields, and an unknown one fills none.
    const QString name = componentName(docx::Dictionary(), m_strUwi, s);
    if (name.contains(QLatin1String("accessory")))
        m_strAccessory = s;
    if (name.contains(QLatin1String("fossil")))
        m_strFossil = s;
    if (name.contains(QLatin1String("grain")))
        m_strGrain = s;
    if (name.contains(QLatin1String("texture")))
        m_strTexture = s;
    DoDataExchange(false);
}

// Takes "category: short form", such as "rkc: abc". Without a colon the whole entry is the short
// form. An entry with no category or an unlisted one is looked for in Thinbed. Only the boxes
// change here; the fields follow at the next DoDataExchange(true).
void CRockAccBuilderDlg::SelectAccessory(const QString& entry) {
    for (QComboBox* box : m_lists)
        box->setCurrentIndex(-1);
    const int colon = int(entry.indexOf(QLatin1Char(':')));
    const QString category = colon < 0 ? QString() : entry.left(colon).trimmed();
    const QString shortForm = (colon < 0 ? entry : entry.mid(colon + 1)).trimmed();
    auto selectIn = [&](int list) {
        QComboBox* box = m_lists[list];
        box->setCurrentIndex(kv::FindChoice(itemsOf(box), shortForm));
    };
    if (category == QLatin1String("mtx"))
        selectIn(kMatrix);
    else if (category == QLatin1String("cem"))
        selectIn(kCement);
    else if (category == QLatin1String("rkc")) {
        const QString name = componentName(docx::Dictionary(), m_strUwi, shortForm);
        // The word must have something before it, so a match at position 0 does not count. Unlike
        // in SetAccessory, the first word found decides and just one list is selected. If none is
        // found, nothing is selected.
        auto after = [&](const char* word) { return name.indexOf(QLatin1String(word)) > 0; };
        if (after(" grain"))
            selectIn(kGrains);
        else if (after(" accessory"))
            selectIn(kAccessories);
        else if (after(" fossil"))
            selectIn(kFossils);
        else if (after(" texture"))
            selectIn(kTextures);
    } else {
        selectIn(kThinbed);
    }
}

// The name must match an item exactly, case included. A name outside the list leaves all eight
// boxes without a choice.
void CRockAccBuilderDlg::SelectListEntry(const QString& contact) {
    for (QComboBox* box : m_lists)
        box->setCurrentIndex(-1);
    m_lists[kContact]->setCurrentIndex(m_lists[kContact]->findText(contact, Qt::MatchExactly | Qt::MatchCaseSensitive));
}

// Swaps this builder for the rock type builder of the same mode, handing over the well and either
// the bed buffer or the detailed arguments.
void CRockAccBuilderDlg::OpenRockTypeBuilder() {
    DialogArgs args;
    args.parent = parentWidget();
    args.context = m_pDoc;
    args.uwi = m_strUwi;
    QString name = dialogs::kRockTypeBuilder;
    if (m_nMode == 2) {
        name = dialogs::kDetailedRockTypeBuilder;
        args.key = m_strGroupId;
        args.in = DetailedArgs();
    } else {
        args.in = m_pLithBuffer;
    }
    // Without a maker the registry says so and this builder stays open.
    if (!IsDialogRegistered(name) || !m_pDoc) {
        OpenRegisteredDialog(name, args);
        return;
    }
    // The new builder takes the document's slot before this one goes; the
    // tool view stays, for the new builder to act for. The sheet beside it
    // is asked first, while this builder still holds the slot: kept, it
    // leaves this builder open.
    if (m_pDoc->m_pModelessDialog.data() == this) {
        if (!m_pDoc->MakeWayForTool(this))
            return;
        m_pDoc->m_pModelessDialog = nullptr;
        m_pDoc->m_modelessKind = 0;
    }
    OpenRegisteredDialog(name, args);
    // Cleared once the new builder is open, so that a late call on this one finds no document;
    // PlaceAccessory, for example, then returns false.
    m_pDoc = nullptr;
    hide();
    // Deletion is put off because this runs inside the click handler of a button that the dialog
    // owns.
    deleteLater();
}

// Starts or ends a run of changes that are undone together. Both group flags are set again in
// either case, so the next change opens a new group and does not join one left from before.
void CRockAccBuilderDlg::SetJoinedUndo(bool joined) {
    m_bJoinUndo = joined;
    m_bNewUndoGroup = 1;
    if (m_pLithBuffer)
        m_pLithBuffer->m_bNewUndoGroup = true;
}

// Packs the same fields that the maker in InstallRockAccessoryBuilder unpacks, so a field added to
// one side has to be added to the other. Outside mode 2 the result stays at its defaults.
DetailedAccessoryArgs CRockAccBuilderDlg::DetailedArgs() const {
    DetailedAccessoryArgs det;
    if (m_nMode != 2)
        return det;
    det.uwi = m_strUwi;
    det.groupId = m_strGroupId;
    det.lithology = m_pDetLithBuffer;
    det.accessories = m_pDetAccBuffer;
    det.state = m_nDetState;
    det.value1 = m_cntDetValue1.GetValue(0.0);
    det.value2 = m_cntDetValue2.GetValue(0.0);
    det.mdToPixel = m_mdToPixel;
    det.tvdToPixel = m_tvdToPixel;
    return det;
}

// An addition passes no `before`, a deletion no `after`. When this returns false, `after` still
// belongs to the caller, who must free it; after success the buffer has it.
bool CRockAccBuilderDlg::commitDetailed(CDetAccessoryData* before, CDetAccessoryData* after, const QString& label) {
    // While joined (a move or a rubber-band delete) only the first change opens an undo group.
    const bool newGroup = !m_bJoinUndo || m_bNewUndoGroup != 0;
    QString message;
    if (!m_pDetAccBuffer->CommitChange(before, after, &message, label, false, newGroup)) {
        TaskModalMessageBox(nullptr, message, QStringLiteral("System Message"), mb::Ok | mb::IconInformation);
        return false;
    }
    if (m_bJoinUndo)
        m_bNewUndoGroup = 0;
    // Stored: the window's choices are no typing left unsaved.
    kv::TypingTaken(this);
    return true;
}

// ---- mode 1: placements in lithology beds ----------------------------------------------

int CRockAccBuilderDlg::intervalAt(double depth, bool tolerantBase) const {
    // A bed includes its top but not its base: in a bed from 100 to 110, depth 100 is inside and
    // 110 is not. The search finds a bed that starts at or above the depth, so the base test also
    // rejects depths in a gap between beds. tolerantBase changes only how the base is compared.
    if (!m_pLithBuffer)
        return -1;
    const int row = m_pLithBuffer->FindByDepth(depth, QStringLiteral("<="), 1);
    const CLithIntervalData* bed = row >= 0 ? m_pLithBuffer->GetAt(row) : nullptr;
    if (!bed || bed->m_dTopDepth > depth)
        return -1;
    if (tolerantBase ? DoubleGreaterEqual(depth, bed->m_dBaseDepth) : depth >= bed->m_dBaseDepth)
        return -1;
    return row;
}

// Checked before a placement is written, so that a bed does not gain an entry without a library
// symbol. Contacts do not pass through this test.
bool CRockAccBuilderDlg::symbolAvailable(const QString& code, const QString& shortForm) const {
    const QString key = code == QLatin1String("tbd") ? shortForm : shortForm + QLatin1Char(' ') + code;
    const CDBDictionary* dict = docx::Dictionary();
    const QString uwi = m_pLithBuffer ? m_pLithBuffer->m_strUWI : m_strUwi;
    return kv::symlayers::LookupSymbol(dict, uwi, key.toLower(), kv::symlayers::WellSpecificFirst()) != nullptr;
}

// Writes an edited copy in place of the held bed. Ownership of the copy passes to the buffer on
// success; on failure it is freed here and the method returns false.
bool CRockAccBuilderDlg::commitBed(int row, std::unique_ptr<CLithIntervalData> edited, const QString& label) {
    CLithIntervalData* held = m_pLithBuffer->GetAt(row);
    if (!held)
        return false;
    edited->m_cStatus = 'u';
    m_pLithBuffer->m_bNewUndoGroup = m_bNewUndoGroup != 0;
    QString error;
    std::unique_ptr<CLithIntervalData> before;
    if (m_bDeferUndo) {
        // Copied before the commit, because the buffer replaces the held bed and its old state
        // could not be read afterwards.
        before = std::make_unique<CLithIntervalData>();
        before->CopyFrom(held);
    }
    if (!m_pLithBuffer->CommitChange(held, edited.get(), &error, label, m_bDeferUndo)) {
        // A failed write must not leave the buffer joined to an old group, or the next unrelated
        // change would be undone together with it.
        m_pLithBuffer->m_bNewUndoGroup = true;
        // The buffer shows database errors itself, and reloads a bed it did not find.
        if (error.isEmpty())
            TaskModalMessageBox(nullptr, QString(), QStringLiteral("Accessory Error"), mb::IconError);
        return false;
    }
    if (m_bDeferUndo) {
        PendingUndo step;
        step.before = std::move(before);
        // The undo step needs a copy of its own, since the edited object itself passes to the
        // buffer.
        step.after = std::make_unique<CLithIntervalData>();
        step.after->CopyFrom(edited.get());
        step.after->m_cStatus = 'u';
        step.label = label;
        m_pendingUndo.push_back(std::move(step));
    }
    edited.release(); // the buffer holds the written bed now
    // During a move or a joined run the first successful write has opened the group, and the ones
    // after it join that group.
    if (m_bMoving || m_bJoinUndo)
        m_bNewUndoGroup = 0;
    // Stored: the window's choices are no typing left unsaved.
    kv::TypingTaken(this);
    return true;
}

// Adds one placement to the first component of the bed at this depth, which must be a whole-bed
// one. All placements of a symbol share one entry, so an entry is created only when the list has
// no live one of that type.
bool CRockAccBuilderDlg::placeInBed(const QString& code, const QString& shortForm, double offset, double depth) {
    const int row = intervalAt(depth, false);
    if (row < 0)
        return false;
    if (!symbolAvailable(code, shortForm)) {
        TaskModalMessageBox(nullptr, QStringLiteral("Symbology not available for the selected accessory."),
                            QStringLiteral("System Message"), mb::Ok | mb::IconInformation);
        return false;
    }
    auto edited = std::make_unique<CLithIntervalData>();
    edited->CopyFrom(m_pLithBuffer->GetAt(row));
    if (edited->m_Components.empty() || !isWholeBed(edited->m_Components.front()))
        return false;
    LithComponent& c = edited->m_Components.front();
    std::vector<LithSubRow>& list = *listOf(c, listCodeOf(code));
    LithSubRow* entry = nullptr;
    // Entries marked 'd' are passed over, so placing a symbol again after its entry was deleted
    // starts a fresh entry.
    for (LithSubRow& e : list)
        if (e.m_cStatus != 'd' && e.col("OBJ_TYPE") == shortForm)
            entry = &e;
    if (!entry) {
        const bool rock = code == QLatin1String("rkc");
        LithSubRow e(rock ? LithTable::Subinterval2 : LithTable::CategoryType);
        e.col("CATEGORY") = code;
        e.col("OBJ_TYPE") = shortForm;
        // A rock component is stored with depth limits, here the whole bed, and TOTAL_FROM; the
        // other kinds have PCT_DISTRIBUTION. Both percentages start at 0, which lets
        // removeSelected drop the entry once its last placement is gone.
        if (rock) {
            e.setSubTop(edited->m_dTopDepth);
            e.setSubBase(edited->m_dBaseDepth);
            e.col("TOTAL_FROM") = QStringLiteral("0");
        } else {
            e.col("PCT_DISTRIBUTION") = QStringLiteral("0");
        }
        e.m_cStatus = 'a';
        list.push_back(e);
        // Taken after push_back, which may move the vector's elements and would leave an earlier
        // pointer invalid.
        entry = &list.back();
    }
    entry->m_Points.push_back({offset, round2(depth)});
    if (!formatEntry(*edited, *entry)) {
        // The list would drop placements: the bed stays as it is.
        TaskModalMessageBox(nullptr, QStringLiteral("Too many symbols."), QString(), mb::IconError);
        return false;
    }
    const QString label = undoLabel(m_bMoving ? "Move " : "Add ", *entry);
    return commitBed(row, std::move(edited), label);
}

// Adds the contact to each whole-bed component of the bed, not just the first. A failure to format
// one of them abandons the whole copy, so the bed never gets the contact in only some components.
bool CRockAccBuilderDlg::placeContact(const QString& name, double depth) {
    const int row = intervalAt(depth, false);
    if (row < 0)
        return false;
    auto edited = std::make_unique<CLithIntervalData>();
    edited->CopyFrom(m_pLithBuffer->GetAt(row));
    QString label;
    for (LithComponent& c : edited->m_Components) {
        if (!isWholeBed(c))
            continue;
        auto& list = c.m_CategoryTypes[kRestList];
        LithSubRow* entry = nullptr;
        for (LithSubRow& e : list)
            if (e.m_cStatus != 'd' && e.category() == QLatin1String("cnt") && e.col("OBJ_TYPE") == name)
                entry = &e;
        if (!entry) {
            LithSubRow e(LithTable::CategoryType);
            e.col("CATEGORY") = QStringLiteral("cnt");
            e.col("OBJ_TYPE") = name;
            e.col("PCT_DISTRIBUTION") = QStringLiteral("0");
            e.m_cStatus = 'a';
            list.push_back(e);
            entry = &list.back();
        }
        // The offset is 0 because a contact is not tied to a position across the layer; on a
        // vertical log placementBox extends its box to the pane's right edge.
        entry->m_Points.push_back({0.0, round2(depth)});
        if (!formatEntry(*edited, *entry)) {
            TaskModalMessageBox(nullptr, QStringLiteral("Too many symbols."), QString(), mb::IconError);
            return false;
        }
        label = undoLabel(m_bMoving ? "Move " : "Add ", *entry);
    }
    // The label is filled only when a whole-bed component was found, so an empty one means nothing
    // was edited.
    if (label.isEmpty())
        return false;
    // Recorded like every other placement, so that undoing an earlier change of the bed keeps it.
    return commitBed(row, std::move(edited), label);
}

void CRockAccBuilderDlg::redrawAround(double depth, bool wholeLayer) {
    if (!m_pDoc)
        return;
    const int p = docx::DepthToPixel(m_pDoc, depth, nullptr);
    // The band reaches 20 pixels either side of the depth and is cut off at 0: a depth at pixel 12
    // gives 0 to 32.
    Rect band{0, std::max(0, p - 20), 0, std::max(0, p + 20)};
    m_pDoc->updateAllViews(nullptr, kPlacementHint, wholeLayer ? nullptr : &band);
}

// Places the chosen item at the press point, or at m_ptPending when m_bSelected is set, as it is
// in the second half of a move.
bool CRockAccBuilderDlg::PlaceAccessory() {
    if (m_nMode == 2)
        return PlaceDetailedAccessory();
    // In a move the fields were already set by MoveAccessory, and reading the lists again would
    // overwrite the symbol being moved.
    if (!m_bSelected && !DoDataExchange(true))
        return false;
    QString code, shortForm;
    if (!ChooseItem(&code, &shortForm) || !m_pDoc)
        return false;
    double offset = 0.0, depth = 0.0;
    if (m_bSelected) {
        // Turns pixels into the stored offset, 96 to the unit. Subtracting 5, half of the 10-pixel
        // box in placementBox, centres the symbol on the point: x = 101 gives 96 / 96 = 1.0.
        offset = double(m_ptPending.x() - 5) / 96.0;
        depth = docx::PixelToDepth(m_pDoc, m_ptPending.y() - 5, 0.01);
    } else {
        offset = m_pDoc->m_pressValue.GetValue(0.0);
        depth = m_pDoc->m_pressDepth.GetValue(0.0);
    }
    const bool ok = code == QLatin1String("cnt") ? placeContact(shortForm, depth)
                                                  : placeInBed(code, shortForm, offset, depth);
    if (!ok)
        return false;
    const int row = intervalAt(depth, false);
    if (row < 0)
        return true;
    // This redraws around the press point. In a move the target lies elsewhere, and MoveAccessory
    // redraws that part itself.
    redrawAround(m_pDoc->m_pressDepth.GetValue(0.0), m_pLithBuffer->GetAt(row)->m_strNoDataDesc == QLatin1String("IB"));
    m_bSelected = 0;
    return true;
}

// Reverses the scaling of PlaceAccessory: an offset of 1.0 starts at pixel 96. Depth runs down on
// a vertical log and across on a horizontal one, so the two coordinates change places.
QRect CRockAccBuilderDlg::placementBox(const LithSubRow& entry, double x, double depth) const {
    const int across = int(std::lround(x * 96.0));
    const int along = docx::DepthToPixel(m_pDoc, depth, nullptr);
    const bool vertical = docx::IsVertical(m_pDoc);
    QRect box = vertical ? QRect(across, along, 10, 10) : QRect(along, across, 10, 10);
    // A contact can be hit anywhere from its start to the pane's edge. QRect counts its right
    // column as inside, hence the 1 taken off: an edge of 300 makes 299 the last pixel.
    if (entry.category() == QLatin1String("cnt") && m_nPaneRight > box.left())
        box.setRight(m_nPaneRight - 1);
    return box;
}

// Searches from the last entry and placement backwards, so where boxes overlap the one stored last
// is hit. The indexes recorded here are what removeSelected uses to find the placement again.
bool CRockAccBuilderDlg::hitList(int code, const std::vector<LithSubRow>& list, int component, QPoint pt) {
    m_bSelected = 0;
    for (int e = int(list.size()) - 1; e >= 0; --e) {
        const LithSubRow& entry = list[size_t(e)];
        // This list can hold other categories besides contacts, and those have no part in the hit
        // test.
        if (code == 14 && entry.category() != QLatin1String("cnt"))
            continue;
        for (int p = int(entry.m_Points.size()) - 1; p >= 0; --p) {
            const LithDisplayPoint& at = entry.m_Points[size_t(p)];
            if (!placementBox(entry, at.x, at.y).contains(pt))
                continue;
            m_nSelComponent = component;
            m_nSelList = code;
            m_ptHit = pt;
            m_nSelEntry = e;
            m_nSelPlacement = p;
            m_bSelected = 1;
            m_strSelShortForm = entry.col("OBJ_TYPE");
            // The symbol hit, by its short and long form.
            const QString cat = entry.category();
            const bool qualified = cat == QLatin1String("cem") || cat == QLatin1String("mtx") || cat == QLatin1String("rkc");
            const QString key = (qualified ? m_strSelShortForm + QLatin1Char(' ') + cat : m_strSelShortForm).toLower();
            const CSymbol* symbol = kv::symlayers::LookupSymbol(docx::Dictionary(), docx::PrimaryUwi(m_pDoc), key, false);
            QString text = m_strSelShortForm;
            if (symbol && !symbol->m_strLongForm.isEmpty())
                text = (symbol->m_strShortForm.isEmpty() ? text : symbol->m_strShortForm) + QLatin1Char(' ') +
                       symbol->m_strLongForm;
            AppMessageBox(text, mb::Ok);
            return true;
        }
    }
    return false;
}

// Returns 0 for a hit and -1 for none. The row itself is not returned but kept in m_nSelInterval.
// Mode 2 has its own SelectDetailedAccessoryAt.
int CRockAccBuilderDlg::SelectIntervalAt(int x, int y) {
    if (m_nMode == 2 || !m_pDoc)
        return -1;
    const int row = intervalAt(docx::CursorDepth(m_pDoc), true);
    if (row < 0)
        return -1;
    CLithIntervalData* bed = m_pLithBuffer->GetAt(row);
    if (bed->m_Components.empty())
        return -1;
    for (int k = 0; k < int(bed->m_Components.size()); ++k) {
        LithComponent& c = bed->m_Components[size_t(k)];
        if (!isWholeBed(c))
            continue;
        // Contacts are tried last: on a vertical log their boxes reach across the pane and would
        // otherwise take hits meant for narrower symbols.
        for (int code : {10, 12, 11, 13, 14})
            if (hitList(code, *listOf(c, code), k, QPoint(x, y))) {
                m_nSelInterval = row;
                // The depths are kept beside the row number because selectedRow identifies the bed
                // by them.
                m_dSelTop = bed->m_dTopDepth;
                m_dSelBase = bed->m_dBaseDepth;
                return 0;
            }
    }
    return -1;
}

int CRockAccBuilderDlg::selectedRow() const {
    // Found again by its depths: a scroll during a drag may have read the
    // beds again since the hit, and a row number would name another bed.
    if (m_nSelInterval < 0 || !m_pLithBuffer)
        return -1;
    for (int i = 0; i < m_pLithBuffer->GetCount(); ++i) {
        const CLithIntervalData* b = m_pLithBuffer->GetAt(i);
        if (DoubleEqual(b->m_dTopDepth, m_dSelTop) && DoubleEqual(b->m_dBaseDepth, m_dSelBase))
            return i;
    }
    return -1;
}

// Takes one placement out of a bed: the recorded hit if m_bSelected is set, otherwise the one
// found under pt. The `move` flag affects the undo label and grouping; the removal itself is the
// same.
bool CRockAccBuilderDlg::removeSelected(const QPoint& pt, bool move) {
    if (m_nSelEntry < 0 || m_nSelPlacement < 0 || !m_pLithBuffer)
        return false;
    int row = selectedRow();
    int component = m_nSelComponent;
    int code = m_nSelList, entryIndex = m_nSelEntry, placement = m_nSelPlacement;
    if (!m_bSelected) {
        // No recorded hit: the placement under the point in the bed at the cursor.
        row = intervalAt(docx::CursorDepth(m_pDoc), true);
        if (row < 0)
            return false;
        const CLithIntervalData* bed = m_pLithBuffer->GetAt(row);
        component = bed->m_Components.empty() || !isWholeBed(bed->m_Components.front()) ? -1 : 0;
        code = -1;
        for (int c : {10, 12, 14, 11, 13}) {
            if (component < 0)
                break;
            // The cast is needed only because listOf takes a changeable component; the list is
            // just read here.
            const auto& list = *listOf(const_cast<LithComponent&>(bed->m_Components.front()), c);
            for (int e = int(list.size()) - 1; e >= 0 && code < 0; --e) {
                if (c == 14 && list[size_t(e)].category() != QLatin1String("cnt"))
                    continue;
                for (int p = int(list[size_t(e)].m_Points.size()) - 1; p >= 0; --p) {
                    const LithDisplayPoint& at = list[size_t(e)].m_Points[size_t(p)];
                    if (placementBox(list[size_t(e)], at.x, at.y).contains(pt)) {
                        code = c;
                        entryIndex = e;
                        placement = p;
                        break;
                    }
                }
            }
            if (code >= 0)
                break;
        }
        if (code < 0)
            return false;
    }
    const CLithIntervalData* held = row >= 0 ? m_pLithBuffer->GetAt(row) : nullptr;
    // Recorded indexes are tested again here and below, because the bed may have been read anew
    // since the hit and may hold fewer components, entries or placements.
    if (!held || component < 0 || component >= int(held->m_Components.size()))
        return false;
    // Edited on a copy: the cached bed changes only when the write succeeds.
    auto edited = std::make_unique<CLithIntervalData>();
    edited->CopyFrom(held);
    std::vector<LithSubRow>* list = listOf(edited->m_Components[size_t(component)], code);
    if (!list || entryIndex >= int(list->size()))
        return false;
    LithSubRow& entry = (*list)[size_t(entryIndex)];
    if (placement >= int(entry.m_Points.size()))
        return false;
    entry.m_Points.erase(entry.m_Points.begin() + placement);
    const QString label = undoLabel(move ? "Move " : "Delete ", entry);
    // An entry that loses its last placement is deleted unless it still carries a percentage. One
    // with 0, as placeInBed writes it, goes; one with 15 stays, with empty placement lists.
    if (entry.m_Points.empty() && !DoubleGreater(keptPercent(entry), 0.0)) {
        entry.m_cStatus = 'd';
    } else if (!formatEntry(*edited, entry)) {
        return false;
    }
    // A single deletion opens its own undo group. A move or a joined run has already set the flag
    // and must keep it.
    if (!move && !m_bJoinUndo)
        m_bNewUndoGroup = 1;
    return commitBed(row, std::move(edited), label);
}

// Mode 1 finds the placement by the point and the cursor depth and does not use towardsLarger.
// Mode 2 uses that direction, together with the press position, and not the point.
bool CRockAccBuilderDlg::DeleteAccessoryAt(int x, int y, bool towardsLarger) {
    if (m_nMode == 2)
        return DeleteDetailedAccessoryAt(towardsLarger);
    if (!m_pDoc || intervalAt(docx::CursorDepth(m_pDoc), true) < 0)
        return false;
    if (!removeSelected(QPoint(x, y), false))
        return false;
    m_bSelected = 0;
    redrawAround(docx::CursorDepth(m_pDoc), false);
    return true;
}

// Moves the placement recorded by SelectIntervalAt to the drop point x, y, so a hit must come
// first. The removal and the new placement are two separate writes, and a failed second one leads
// to the first being reversed.
bool CRockAccBuilderDlg::MoveAccessory(int x, int y) {
    if (m_nMode == 2 || !DoDataExchange(true) || !m_bSelected)
        return false;
    // The four rock lists share code 13, so the kind is not known here. m_strAccessory serves for
    // all of them, because ChooseItem turns each of those fields into "rkc".
    QString* keep = m_nSelList == 10   ? &m_strCement
                    : m_nSelList == 11 ? &m_strThinbed
                    : m_nSelList == 12 ? &m_strMatrix
                    : m_nSelList == 13 ? &m_strAccessory
                    : m_nSelList == 14 ? &m_strContact
                                       : nullptr;
    if (!keep)
        return false;
    for (int i = 0; i < 8; ++i)
        fieldOfList(i)->clear();
    *keep = m_strSelShortForm;
    const bool vertical = docx::IsVertical(m_pDoc);
    // Puts the depth direction into y for both orientations, as PlaceAccessory expects.
    const QPoint pending = vertical ? QPoint(x, y) : QPoint(y, x);
    // The target is checked first: a move that cannot be placed removes nothing.
    const double target = docx::PixelToDepth(m_pDoc, pending.y() - 5, 0.01);
    const int targetRow = intervalAt(target, false);
    if (targetRow < 0 || m_pLithBuffer->GetAt(targetRow)->m_Components.empty() ||
        !isWholeBed(m_pLithBuffer->GetAt(targetRow)->m_Components.front())) {
        return false;
    }
    m_bMoving = 1;
    m_bNewUndoGroup = 1;
    // The removal and the placement are written without undo entries; both
    // standing, they are recorded as one step, else the removal is written back.
    m_pendingUndo.clear();
    m_bDeferUndo = true;
    const int sourceRow = selectedRow();
    // Copied before the removal, so that the bed can be restored if the placement fails.
    std::unique_ptr<CLithIntervalData> source;
    if (const CLithIntervalData* held = sourceRow >= 0 ? m_pLithBuffer->GetAt(sourceRow) : nullptr) {
        source = std::make_unique<CLithIntervalData>();
        source->CopyFrom(held);
    }
    // m_bSelected is still set at this point, so the recorded indexes are used. The placement then
    // reads its bed from the buffer again, which lets a move within one bed start from the bed
    // without the old symbol.
    bool ok = source && removeSelected(m_ptHit, true);
    if (ok) {
        m_ptPending = pending;
        m_bSelected = 1;
        if (!PlaceAccessory()) {
            ok = false;
            // The placement is not lost: the source bed is written back as it was.
            const int row = m_pLithBuffer->FindByDepth(source->m_dTopDepth, QStringLiteral("<="), 1);
            CLithIntervalData* held = row >= 0 ? m_pLithBuffer->GetAt(row) : nullptr;
            // The search may return a higher bed when the source is no longer there, so the tops
            // are compared before anything is written back.
            if (held && DoubleEqual(held->m_dTopDepth, source->m_dTopDepth)) {
                // Replayed as an undo does it: the bed as it stands goes, the saved one comes back.
                CLithIntervalData current;
                current.CopyFrom(held);
                current.m_cStatus = 'u';
                source->m_cStatus = 'u';
                QString error;
                bool refresh = false;
                m_pLithBuffer->UndoChange(source.get(), &current, &error, &refresh, false);
            }
        }
    }
    m_bDeferUndo = false;
    if (ok) {
        // The first step opens the undo group and the second joins it, so one undo reverses the
        // whole move. The buffer receives both copies of each step through release().
        bool first = true;
        for (PendingUndo& step : m_pendingUndo) {
            m_pLithBuffer->RegisterUndo(step.label, step.before.release(), step.after.release(), first);
            first = false;
        }
    }
    m_pendingUndo.clear();
    // The recorded hit is used up: after the writes its indexes could point at another placement.
    m_nSelPlacement = m_nSelEntry = m_nSelInterval = -1;
    m_nSelComponent = 0;
    m_bMoving = 0;
    m_bNewUndoGroup = 1;
    m_bSelected = 0;
    if (m_pLithBuffer)
        m_pLithBuffer->m_bNewUndoGroup = true;
    if (ok) {
        AppMessageBox(m_strSelShortForm, mb::Ok);
        redrawAround(target, false);
    }
    return ok;
}

// ---- mode 2: detailed lithology ------------------------------------------------------------

double CRockAccBuilderDlg::PickMd() const {
    return m_pDoc ? m_pDoc->m_pressDepth.GetValue(0.0) : 0.0;
}

// The press value is read as TVD in mode 2, while mode 1 reads the same field as the offset across
// the layer.
double CRockAccBuilderDlg::PickTvd() const {
    return m_pDoc ? m_pDoc->m_pressValue.GetValue(0.0) : 0.0;
}

bool CRockAccBuilderDlg::PlaceDetailedAccessory() {
    if (!DoDataExchange(true) || !m_pDetAccBuffer || !m_pDoc)
        return false;
    QString code, shortForm;
    if (!ChooseItem(&code, &shortForm))
        return false;
    // The buffer keeps this row after a successful commit, so it is deleted here only when the
    // commit fails.
    auto* row = new CDetAccessoryData();
    row->m_strMd = m_pDoc->m_pressDepth;
    row->m_strTvd = CNumberText(PickTvd(), 1);
    row->m_strCategory = code;
    row->m_strObjType = shortForm;
    row->m_cStatus = 'a';
    if (!commitDetailed(nullptr, row, QStringLiteral("Add Det Lith Accessory"))) {
        delete row;
        return false;
    }
    redrawAround(PickMd(), false);
    return true;
}

// Gives an empty box, which contains no point, when the row or either of the two pixel converters
// is missing.
QRect CRockAccBuilderDlg::detailedBox(int i) const {
    const CDetAccessoryData* r = m_pDetAccBuffer ? m_pDetAccBuffer->RowAt(i) : nullptr;
    if (!r || !m_mdToPixel || !m_tvdToPixel)
        return {};
    const double md = r->m_strMd.GetValue(0.0), tvd = r->m_strTvd.GetValue(0.0);
    const bool vertical = !m_pDoc || docx::IsVertical(m_pDoc);
    const int along = m_mdToPixel(md), across = m_tvdToPixel(md, tvd);
    QRect box = vertical ? QRect(across, along, 15, 15) : QRect(along, across, 15, 15);
    box = box.normalized();
    // Widens the target by 2 pixels on each side, so a 15-pixel symbol can be hit over 19 pixels.
    // A horizontal log keeps the 15.
    if (vertical)
        box.adjust(-2, -2, 2, 2);
    return box;
}

// Returns the index of the first row whose box holds the point and keeps it in m_nSelDetRow, where
// DeleteDetailedAccessoryAt looks first.
int CRockAccBuilderDlg::SelectDetailedAccessoryAt(int x, int y) {
    if (!m_pDetAccBuffer)
        return -1;
    if (m_pDetAccBuffer->FindByDepth(PickMd(), QStringLiteral("<="), 1) < 0)
        return -1;
    m_bSelected = 0;
    for (int i = 0; i < m_pDetAccBuffer->GetCount(); ++i)
        if (detailedBox(i).contains(QPoint(x, y))) {
            m_nSelDetRow = i;
            m_bSelected = 1;
            return i;
        }
    return -1;
}

bool CRockAccBuilderDlg::deleteDetailedRow(int i) {
    CDetAccessoryData* held = m_pDetAccBuffer ? m_pDetAccBuffer->RowAt(i) : nullptr;
    if (!held)
        return false;
    // The deletion mark goes on a copy, so a failed commit leaves the buffer's own row unmarked.
    CDetAccessoryData copy;
    copy.CopyFrom(*held);
    copy.m_cStatus = 'd';
    if (!commitDetailed(&copy, nullptr, QStringLiteral("Delete Det. Lith. Accessory")))
        return false;
    redrawAround(PickMd(), false);
    return true;
}

bool CRockAccBuilderDlg::DeleteSelectedDetailedAccessory() {
    if (m_nSelDetRow < 0)
        return false;
    return deleteDetailedRow(m_nSelDetRow);
}

// A row picked earlier is deleted first, wherever the press was, and the pick is then forgotten
// even if the deletion fails. Without one, the first row whose pick box holds the press position
// goes.
bool CRockAccBuilderDlg::DeleteDetailedAccessoryAt(bool towardsLarger) {
    if (!m_pDetAccBuffer)
        return false;
    const double md = PickMd(), tvd = PickTvd();
    const int first = m_pDetAccBuffer->FindByDepth(md, QStringLiteral("<="), 1);
    if (first < 0)
        return false;
    if (m_nSelDetRow >= 0) {
        const bool ok = DeleteSelectedDetailedAccessory();
        m_nSelDetRow = -1;
        return ok;
    }
    // Each row's pick box: 12.5 units of MD below it and of TVD in the chosen direction.
    for (int i = 0; i < m_pDetAccBuffer->GetCount(); ++i) {
        const CDetAccessoryData* r = m_pDetAccBuffer->RowAt(i);
        const double rm = r->m_strMd.GetValue(0.0), rt = r->m_strTvd.GetValue(0.0);
        // The rows are expected in order of MD: the first one deeper than the press ends the
        // search.
        if (rm > md)
            break;
        // For a row at MD 1000 and TVD 950, a press at MD 1010 and TVD 955 hits with
        // towardsLarger, since 955 lies between 950 and 962.5. Without it the range is 937.5 to
        // 950 and the press misses.
        const bool inMd = md >= rm && DoubleLessEqual(md, rm + 12.5);
        const bool inTvd = towardsLarger ? (tvd >= rt && DoubleLessEqual(tvd, rt + 12.5))
                                         : (tvd <= rt && DoubleGreaterEqual(tvd, rt - 12.5));
        if (inMd && inTvd)
            return deleteDetailedRow(i);
    }
    return false;
}

namespace kv::oilshow {
// Has to run before the builder is first opened by name, since OpenRegisteredDialog depends on a
// registered maker.
void InstallRockAccessoryBuilder() {
    RegisterDialogMaker(dialogs::kRockAccessoryBuilder, [](DialogArgs& args) {
        auto* doc = static_cast<CKelvaneDoc*>(args.context);
        if (!doc)
            return int(IdCancel);
        // Asked before anything is created: if the tool now open does not give way, it stays and
        // the result is a cancel.
        if (!doc->MakeWayForTool())
            return int(IdCancel);
        auto* dlg = new CRockAccBuilderDlg(args.parent);
        // The dialog is shown without waiting and no owner frees it here, so it must delete itself
        // when closed.
        dlg->setAttribute(Qt::WA_DeleteOnClose);
        dlg->m_pDoc = doc;
        dlg->m_strUwi = args.uwi.isEmpty() ? doc->GetUwi() : args.uwi;
        // The type held in args.in chooses the mode: a bed buffer pointer, or
        // DetailedAccessoryArgs for mode 2. any_cast matches the exact type and gives null
        // otherwise. With neither, the builder opens without a buffer and bed lookups return -1.
        if (auto* const* buf = std::any_cast<CLithIntervalBuffer*>(&args.in)) {
            dlg->m_pLithBuffer = *buf;
        } else if (const auto* det = std::any_cast<DetailedAccessoryArgs>(&args.in)) {
            dlg->m_nMode = 2;
            dlg->m_strUwi = det->uwi;
            dlg->m_strGroupId = det->groupId;
            dlg->m_pDetLithBuffer = det->lithology;
            dlg->m_pDetAccBuffer = det->accessories;
            dlg->m_nDetState = det->state;
            dlg->m_cntDetValue1.SetValue(det->value1);
            dlg->m_cntDetValue2.SetValue(det->value2);
            dlg->m_mdToPixel = det->mdToPixel;
            dlg->m_tvdToPixel = det->tvdToPixel;
        }
        // Runs after all the fields above are set, because it reads the mode, the well and the
        // buffer, and before show, so that the window appears filled and in its saved position.
        dlg->InitDialog();
        doc->SetModelessDialog(dlg, CRockAccBuilderDlg::kKind, nullptr);
        dlg->show();
        return int(IdOk);
    });
}
} // namespace kv::oilshow
