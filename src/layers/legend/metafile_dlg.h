#pragma once
// "Metafile Options": browses the symbols of a category with their pictures,
// starts the symbol editor on a symbol's metafile, adds user symbols, renames
// and deletes user-defined ones and reloads the symbol dictionaries. And the
// "Choose / Create Symbol Category" picker of the user-defined categories.
#include "logview/dictionary_choices.h"
#include "platform/dialog.h"

#include <QStringList>

#include <memory>
#include <vector>

class CBmpChoiceLbx;
class CDBDictionary;
class CDynaDatabase;
class CKelvaneDoc;

namespace kv {
class CSymbol;
}

class CMetafileDlg : public kv::Dialog {
public:
    explicit CMetafileDlg(QWidget* parent = nullptr);
    ~CMetafileDlg() override;

    CDynaDatabase* m_pDatabase = nullptr;
    CKelvaneDoc* m_pDoc = nullptr;
    CDBDictionary* m_pDictionary = nullptr; // the application's when not set
    QString m_strUWI;
    QStringList m_arrCategories;
    QString m_strCategory;
    CBmpChoiceLbx* m_lbSymbols = nullptr;

    enum : int {
        IdCategories = 10400,
        IdSymbols = 10879,
        IdEdit = 10880,
        IdLongForm = 10887,
        IdRefresh = 10418,
        IdAddNew = 10883,
        IdDelete = 10889,
        IdRename = 10884
    };

    bool onInitDialog() override;
    void doDataExchange(kv::DataExchange& dx) override;
    bool onCommand(int id, kv::Notify code) override;
    QWidget* createControl(const kv::ControlEntry& entry) override;
    void onDestroy() override;

    void FillCategories();
    void OnSelchangeCategory();
    void OnSelchangeSymbol();
    // The symbol of a list entry; null when none.
    kv::CSymbol* FindSymbol(const QString& entryText) const;
    void OnEdit();
    void OnRefreshSymbols();
    void RefreshList();
    void OnAddNewSymbol();
    void OnDeleteUserSymbol();
    void OnRenameSymbol();
    // The selected symbol entry's text; empty when none.
    QString SelectedEntry() const;

private:
    CDBDictionary* dictionary() const;
    std::unique_ptr<DictionaryChoices> m_choices;
};

class CSymbolCategorySelectDlg : public kv::Dialog {
public:
    explicit CSymbolCategorySelectDlg(QWidget* parent = nullptr);
    CDynaDatabase* m_pDatabase = nullptr; // the document's connection
    QString m_strCategory;
    enum : int { IdCategory = 10636 };
    bool onInitDialog() override;
    void doDataExchange(kv::DataExchange& dx) override;
};

// Registers "Metafile Options" (kv::dialogs::kMetafileOptions) and the
// category picker (kv::dialogs::kSymbolCategorySelect).
void InstallLegend();
