/*
 * Shows and edits a layer of free-standing symbols whose category word is kept on the layer's own
 * row. The view asks for that word when the row has none, then opens a picker whose tree is filled
 * from KV_CHOICE_LIST. Each tree item carries both names of a symbol in its text, and they are
 * parsed back out when the item is chosen, so the text format and the two parsing functions must
 * change together. Deleting, re-typing and dragging act through the open picker, which holds the
 * selection; a double click opens one when there is none.
 */
#include "layers/symbol_layers/generic_symbols.h"

#include "annotations/db_dictionary.h"
#include "app/app_dialogs.h"
#include "app/kelvane_doc.h"
#include "common/db_transaction.h"
#include "common/dialog_registry.h"
#include "common/dyna_database.h"
#include "common/message_box.h"
#include "common/window_helpers.h"
#include "logview/doc_access.h"
#include "platform/interaction.h"
#include "data/symbol_write_back.h"
#include "schema/log_sets.h"
#include "symbols/menu_picture.h"
#include "symbols/symbol.h"

#include <QGridLayout>
#include <QIcon>
#include <QPixmap>
#include <QTreeWidget>
#include <QPushButton>
#include <QLabel>
#include <QLineEdit>

namespace docx = kv::logview::docx;

namespace kv::symlayers {

// Takes the text between the first '[' and the next ']', trimmed: "Calcite [ cal ]" gives "cal".
// Without a '[' the result is a null string; without a ']' everything after the '[' counts.
QString TreeItemShortForm(const QString& text) {
    const qsizetype open = text.indexOf(QLatin1Char('['));
    if (open < 0)
        return {};
    QString rest = text.mid(open + 1);
    const qsizetype close = rest.indexOf(QLatin1Char(']'));
    return (close < 0 ? rest : rest.left(close)).trimmed();
}

// Cuts at the first '[' but does not trim, so "Calcite [ cal ]" gives "Calcite " with its last
// blank, and callers trim it. Text without a '[' is all long form, while its short form is empty.
QString TreeItemLongForm(const QString& text) {
    const qsizetype open = text.indexOf(QLatin1Char('['));
    return open < 0 ? text : text.left(open);
}

CGenericSymbolView::CGenericSymbolView(CPaneView* pane, CKelvaneDoc* doc, CLogLayerSet& row)
    : CNBRParentSymbolView(pane, doc, row, GenericSymbolKind()) {
    // The base class was built while the word was still empty, so the layer is refreshed once a
    // word has been stored. A cancelled choice leaves the field empty, and the next view built on
    // this row asks again.
    if (m_pLayer->m_GENERIC_SYMBOL_ID.isEmpty() && ChooseCategory())
        RefreshLayer();
}

bool CGenericSymbolView::ChooseCategory() {
    if (!m_pDoc)
        return false;
    kv::DialogArgs args;
    args.db = docx::Database(m_pDoc);
    args.uwi = m_strUwi;
    args.context = m_pDoc;
    if (kv::OpenRegisteredDialog(kv::dialogs::kSymbolCategorySelect, args) != IdOk)
        return false;
    // The pointer form of any_cast yields null instead of throwing when the dialog left nothing or
    // a value of another type.
    const QString* chosen = std::any_cast<QString>(&args.out);
    if (!chosen || chosen->isEmpty() || !args.db)
        return false;
    CLogLayerSet& l = *m_pLayer;
    const auto failed = RunInTransaction(*args.db, [&] {
        args.db->execute(QStringLiteral("UPDATE KV_LOG_LAYER SET GENERIC_SYMBOL_ID = ? WHERE PRJ_ID = ? AND "
                                        "LOG_CONFIG_ID = ? AND TRACK_ID = ? AND ID = ?"),
                         {*chosen, l.m_PRJ_ID, l.m_LOG_CONFIG_ID, l.m_TRACK_ID, l.m_ID});
    });
    if (failed) {
        TaskModalMessageBox(nullptr, failed->text(), QStringLiteral("Symbol Error"), mb::IconError);
        return false;
    }
    // Set only after the transaction has succeeded, so a failed update leaves the row in memory as
    // it was.
    l.m_GENERIC_SYMBOL_ID = *chosen;
    return true;
}

CGenericSymbolsDlg* CGenericSymbolView::OpenPicker() {
    if (!m_pDoc || !m_pSymbols)
        return nullptr;
    // An open picker is returned as it stands, without filling its tree again. The cast gives null
    // for a dialog of another class, and then the code below goes on to make a new one.
    if (auto* open = qobject_cast<CGenericSymbolsDlg*>(Dialog()))
        return open;
    if (!m_pDoc->MakeWayForTool())
        return nullptr;
    auto* dlg = new CGenericSymbolsDlg(m_pDoc, this, nullptr);
    // Filled before the dialog is shown, because this also sets m_strCategory, which ChooseItem
    // passes on with every item picked.
    dlg->FillSymbolTree(m_pDictionary, docx::Database(m_pDoc), m_pLayer->m_GENERIC_SYMBOL_ID);
    m_pDoc->SetModelessDialog(dlg, m_kind.dialogKind, this);
    dlg->show();
    docx::RedrawAllViews(m_pDoc);
    return dlg;
}

void CGenericSymbolView::OnLayerDoubleClick(int, int, int) {
    if (QWidget* open = Dialog())
        PresentToolWindow(open);
    else
        OpenPicker();
}

void CGenericSymbolView::OnLayerClick(int, int, int) {
    m_gesture = Gesture::None;
    SetupItemTracker();
}

// Works on the picker's selected rectangle, converted to pane coordinates; without a picker or a
// selection nothing can be grabbed. On a vertical log with the rectangle from 100 to 140, Ctrl and
// a press at 100 to 104 takes the top edge, from 135 on the bottom edge, and between them the
// whole row. The first edge is tested first, so it wins where a small rectangle makes the strips
// overlap.
int CGenericSymbolView::GrabAt(QPoint p, int flags) {
    constexpr int kMkControl = 0x8, kStrip = 5;
    CNBRSymbolDlgParent* d = Dialog();
    if (!d || d->SelectedIndex() < 0)
        return CRectTrackerBase::hitNothing;
    const Rect r = PaneRect(d->m_rcSelected);
    if (!r.contains(p.x(), p.y()))
        return CRectTrackerBase::hitNothing;
    if (flags & kMkControl) {
        const int along = Along(p), first = IsVertical() ? r.top : r.left, last = IsVertical() ? r.bottom : r.right;
        if (along < first + kStrip)
            return IsVertical() ? CRectTrackerBase::hitTop : CRectTrackerBase::hitLeft;
        if (along >= last - kStrip)
            return IsVertical() ? CRectTrackerBase::hitBottom : CRectTrackerBase::hitRight;
    }
    return CRectTrackerBase::hitMiddle;
}

void CGenericSymbolView::AddContextMenuItems(std::vector<LayerMenuItem>& menu) {
    CNBRSymbolDlgParent* d = Dialog();
    if (!d)
        return;
    // Picks the symbol under the menu point while the menu is being built. The result is not
    // looked at, so Delete is offered either way, and OnCommand picks again at the same point.
    d->PickSymbolAt(LayerPoint(m_ptMenu.x(), m_ptMenu.y()), true);
    // Kept in a member because a command id is 220 plus the index in this list, and OnCommand
    // reads the entry back by that index. Type 68 makes KindFavourites read the rows of the
    // layer's category instead of a fixed dictionary list.
    m_menuFavourites = KindFavourites(m_pDictionary, m_pDoc, 68, m_pLayer->m_GENERIC_SYMBOL_ID)
                           .mid(0, MaxMenuFavourites(220));
    LayerMenuItem popup{0, m_pLayer->m_GENERIC_SYMBOL_ID, false, {}};
    for (int i = 0; i < m_menuFavourites.size(); ++i) {
        const QString& e = m_menuFavourites[i];
        // A favourite without a library symbol gets no item; the others keep their numbers.
        if (CSymbol* symbol = FavouriteMenuSymbol(m_pDictionary, 68, e)) {
            // The caption is the part after the colon: "cem:cal" shows "cal". Without a colon
            // indexOf gives -1, so the whole entry is shown.
            LayerMenuItem item{220 + i, e.mid(e.indexOf(QLatin1Char(':')) + 1), false, {}};
            item.picture = kv::SymbolMenuPicture(*symbol, 240);
            popup.children.push_back(std::move(item));
        }
    }
    if (!popup.children.empty())
        menu.push_back(std::move(popup));
    menu.push_back({211, QStringLiteral("Delete"), false, {}});
}

bool CGenericSymbolView::OnCommand(int id, long long extra) {
    if (m_nMenuFlags & 0x4)
        return false; // the menu was opened with Shift held: it commands nothing
    CNBRSymbolDlgParent* d = Dialog();
    // Without a picker, or with anything in the high word of extra, the command goes to the base
    // class.
    if (!d || ((extra >> 16) & 0xFFFF))
        return CSymbolLayerBase::OnCommand(id, extra);
    const QPoint pt = LayerPoint(m_ptMenu.x(), m_ptMenu.y());
    if (id == 201)
        return true;
    if (id == 211) {
        const int row = d->PickSymbolAt(pt, true);
        if (row >= 0) {
            // A copy of the row is marked 'd' and handed over, so the row held by m_pSymbols is
            // not changed here. The unique_ptr frees the copy at the end of the block.
            std::unique_ptr<CNBRSymbolData> gone((new CNBRSymbolData())->CopyFrom(*m_pSymbols->RowAt(row)));
            gone->m_cStatus = 'd';
            QString error;
            // The qualified name calls the CWriteBackBuffer version itself, even if the class of
            // m_pSymbols overrides or hides it.
            m_pSymbols->CWriteBackBuffer::CommitChange(gone.get(), nullptr, &error,
                                                       QStringLiteral("Delete Generic Symbol"), false, true);
            d->ClearSelection();
            docx::RedrawAllViews(m_pDoc);
        }
        return true;
    }
    // A favourite re-types the row under the menu, as in the other symbol layers.
    if (id >= 220 && id < 220 + int(m_menuFavourites.size())) {
        const int row = d->PickSymbolAt(pt, false);
        // Nothing is replaced when no symbol lies under the menu or the favourite cannot be
        // selected; the selection is cleared in each case.
        if (row >= 0 && d->SelectFavourite(m_menuFavourites[id - 220]))
            d->ReplaceWithChosenSymbol(row);
        d->ClearSelection();
        return true;
    }
    return CSymbolLayerBase::OnCommand(id, extra);
}

CGenericSymbolsDlg::CGenericSymbolsDlg(CKelvaneDoc* doc, CGenericSymbolView* view, QWidget* parent)
    : CNBRSymbolDlgParent(doc, view, parent) {
    setWindowTitle(QStringLiteral("Dialog"));
    m_pTree = new QTreeWidget(this);
    m_pTree->setHeaderHidden(true);
    m_pTree->setRootIsDecorated(false);
    if (auto* grid = qobject_cast<QGridLayout*>(layout()))
        grid->addWidget(m_pTree, grid->rowCount(), 0, 1, 4);
    // The current item may be null, for example when the tree is emptied; -1 then makes ChooseItem
    // refuse and keep the earlier choice.
    connect(m_pTree, &QTreeWidget::currentItemChanged, this,
            [this](QTreeWidgetItem* item) { ChooseItem(item ? m_pTree->indexOfTopLevelItem(item) : -1); });
    connect(m_pTree, &QTreeWidget::itemDoubleClicked, this,
            [this](QTreeWidgetItem* item) { RetypeSelected(m_pTree->indexOfTopLevelItem(item)); });
    // The picker shows only its tree, Top, Base and Exit; the entry base's
    // lists, abundance, switches and buttons stay hidden.
    for (QWidget* w : findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) {
        if (w == m_pTree || w == m_pTop || w == m_pBase)
            continue;
        // The labels and the Exit button are known only by their text, so a changed caption in the
        // base dialog would hide them here.
        if (auto* label = qobject_cast<QLabel*>(w);
            label && (label->text() == QLatin1String("Top:") || label->text() == QLatin1String("Base:")))
            continue;
        if (auto* button = qobject_cast<QPushButton*>(w); button && button->text() == QLatin1String("Exit"))
            continue;
        w->hide();
    }
}

// Turns the layer's word into a filter for the choice list and into the category text that ends
// library names. Both start as the word itself and are replaced for the special words below.
void CGenericSymbolsDlg::FillSymbolTree(const CDBDictionary* dict, CDynaDatabase* db, const QString& word) {
    m_pTree->clear();
    QString c = word;
    QString filter = QStringLiteral("CATEGORY = ?");
    QVariantList params{c};
    for (const char* w : {"clasts", "stringers", "breccia", "nodules", "pebbles"})
        if (c.contains(QLatin1String(w))) {
            // The word only has to contain one of these, and the first match wins: "shale clasts"
            // lists the 'tbd' entries whose short form ends in " clasts".
            filter = QStringLiteral("CATEGORY = 'tbd' AND SHORT_FORM LIKE ?");
            params = {QStringLiteral("% ") + QLatin1String(w)};
            c = QStringLiteral("tbd");
            break;
        }
    if (c == QLatin1String("components") || c == QLatin1String("rkc")) {
        filter = QStringLiteral("CATEGORY LIKE 'rc %'");
        params.clear();
    } else if (c == QLatin1String("porosity")) {
        filter = QStringLiteral("CATEGORY = 'por'");
        params.clear();
    } else if (c == QLatin1String("sed. structs")) {
        filter = QStringLiteral("CATEGORY = 'c_other'");
        params.clear();
        c = QStringLiteral("c_other");
    }
    // The category is recorded even when there is nothing to list; the tree then stays empty.
    if (!db || !dict) {
        m_strCategory = c;
        return;
    }
    std::vector<QStringList> rows;
    try {
        rows = db->selectTexts(QStringLiteral("SELECT SHORT_FORM, LONG_FORM, CATEGORY FROM KV_CHOICE_LIST WHERE ") +
                                   filter,
                               params);
    } catch (const std::exception&) {
        rows.clear(); // no list without a message
    }
    for (const QStringList& r : rows) {
        const QString shortForm = r.value(0), longForm = r.value(1);
        // The choice list is queried by the long word but the library uses the short one, so the
        // renaming has to follow the query: short form "cal" under "cement" is looked up as "cal
        // cem".
        if (c == QLatin1String("cement"))
            c = QStringLiteral("cem");
        else if (c == QLatin1String("components"))
            c = QStringLiteral("rkc");
        else if (c == QLatin1String("matrix"))
            c = QStringLiteral("mtx");
        else if (c == QLatin1String("porosity"))
            c = QStringLiteral("por");
        QString key = c == QLatin1String("tbd") ? shortForm : shortForm + QLatin1Char(' ') + c;
        key = key.toLower();
        // The reference may point to a name in mixed case, so the result is lowered again before
        // the library is searched.
        key = dict->m_symbolRefs.value(key, key).toLower();
        const auto symbol = dict->m_symbols.find(key);
        if (symbol == dict->m_symbols.end() || !symbol->second)
            continue;
        auto* item = new QTreeWidgetItem(QStringList{longForm + QStringLiteral(" [ ") + shortForm + QStringLiteral(" ]")});
        // Every item shows its symbol's picture beside the text.
        const QImage picture = kv::SymbolMenuPicture(*symbol->second, 240);
        if (!picture.isNull())
            item->setIcon(0, QIcon(QPixmap::fromImage(picture)));
        m_pTree->addTopLevelItem(item);
    }
    // Sorted by text, so an item's index says nothing about its place in the query result;
    // ChooseItem reads the names from the item instead.
    m_pTree->sortItems(0, Qt::AscendingOrder);
    m_strCategory = c;
}

bool CGenericSymbolsDlg::ChooseItem(int index) {
    if (index < 0 || index >= m_pTree->topLevelItemCount())
        return false;
    const QString text = m_pTree->topLevelItem(index)->text(0);
    SetChosenSymbol(TreeItemShortForm(text), m_strCategory, TreeItemLongForm(text).trimmed());
    return true;
}

// Makes the item the chosen symbol first, then replaces the selected row with it. With no row
// selected the choice still stands, but false is returned.
bool CGenericSymbolsDlg::RetypeSelected(int index) {
    // The selected row is found again by its values: a reload may have moved it.
    if (!ChooseItem(index))
        return false;
    const int row = SelectedIndex();
    return row >= 0 && ReplaceWithChosenSymbol(row);
}

} // namespace kv::symlayers
