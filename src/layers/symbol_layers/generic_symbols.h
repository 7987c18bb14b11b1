#pragma once
// The generic symbol layer: free-standing symbols of one category picked
// when the layer is first built, edited through a picker that shows the
// category's symbols in a tree. No layer object type builds it; it is made
// through its own constructor.
#include "layers/symbol_layers/free_symbols.h"

class QTreeWidget;

namespace kv::symlayers {

class CGenericSymbolsDlg;

class CGenericSymbolView : public CNBRParentSymbolView {
public:
    CGenericSymbolView(CPaneView* pane, CKelvaneDoc* doc, CLogLayerSet& row);
    // Without a category the category picker is asked; the choice is written
    // to the layer's row (its full key, bound values) in one transaction.
    bool ChooseCategory();
    CGenericSymbolsDlg* OpenPicker();
    void OnLayerDoubleClick(int flags, int x, int y) override;
    // A click only answers whether the picker is open: symbols are added by a drag.
    void OnLayerClick(int flags, int x, int y) override;
    // The favourites of the layer's word and Delete (211).
    void AddContextMenuItems(std::vector<LayerMenuItem>& menu) override;
    bool OnCommand(int id, long long extra = 0) override;

protected:
    // With Ctrl a press in the five pixels at the top (base) edge of the
    // selected row moves that edge only; anywhere else the row moves.
    int GrabAt(QPoint panePoint, int flags) override;
};

class CGenericSymbolsDlg : public CNBRSymbolDlgParent {
    Q_OBJECT
public:
    CGenericSymbolsDlg(CKelvaneDoc* doc, CGenericSymbolView* view, QWidget* parent = nullptr);
    QTreeWidget* m_pTree = nullptr;
    QString m_strCategory; // the category text after the tree was filled

    // Lists the category's choice entries that have a library symbol, as
    // "LONG [ SHORT ]", sorted.
    void FillSymbolTree(const CDBDictionary* dict, CDynaDatabase* db, const QString& word);
    // The item becomes the chosen symbol.
    bool ChooseItem(int index);
    // A double click on an item re-types the selected row.
    bool RetypeSelected(int index);
};

// Reads an item "LONG [ SHORT ]" back.
QString TreeItemShortForm(const QString& text);
QString TreeItemLongForm(const QString& text);

} // namespace kv::symlayers
