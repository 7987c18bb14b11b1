#pragma once
// Favourite symbols: the pickers of the per-kind favourite lists of the
// system options, the picker of a user category's KV_FAVORITES rows, and the
// builder Toolbox that lists the favourites of a builder's kind.
#include <QDialog>
#include <QPoint>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <vector>

class CDBDictionary;
class CDynaDatabase;
class CBmpChoiceLbx;
class CKelvaneDoc;
class DictionaryChoices;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QMoveEvent;

class QWidget;

namespace kv::symlayers {

constexpr int kMaxFavourites = 50;

// One list of a picker: its label, the choice category it shows (a prefix
// when beginsWith), the prefix of the entries it writes, and the category
// words of the stored entries it holds.
struct FavouriteList {
    QString label;
    QString category;
    bool beginsWith = false;
    QString prefix; // "tbd:", "rkc:" ...; empty for bare short forms
    QStringList codes; // entry category parts found in this list; empty: every other part
    QString filter;    // the category must also contain this word
    QString qualifier; // the library category word of the pictures
};
struct FavouritePicker {
    QString name;    // the dialog registry's name
    QString caption;
    std::vector<FavouriteList> lists;
};
const std::vector<FavouritePicker>& FavouritePickers();

// The short form of a list text ("gn [glauconite]" -> "gn").
QString ShortFormOfItem(const QString& text);
// The long form of a list text ("gn [glauconite]" -> "glauconite").
QString LongFormOfItem(const QString& text);
// The text of a choice entry as the lists show it.
QString ChoiceItemText(const QString& shortForm, const QString& longForm);

class CSymbolFavoritesDlg : public QDialog {
    Q_OBJECT
public:
    // `uwi`: the well whose own pictures the lists show.
    CSymbolFavoritesDlg(const FavouritePicker& picker, const CDBDictionary* dict, QStringList* favourites,
                        int listSize, QWidget* parent = nullptr, const QString& uwi = {});
    ~CSymbolFavoritesDlg() override;

    const FavouritePicker& m_picker;
    QStringList* m_pFavorites = nullptr;
    std::vector<CBmpChoiceLbx*> m_lists; // each item drawn with its symbol
    QLineEdit* m_pListSize = nullptr;
    QLabel* m_pCount = nullptr;
    int m_nListSize = 0;
    int m_nSelected = 0;

    int UpdateSelectedCount();
    void OnClearAll();
    // Writes the chosen favourites into the list and closes with OK; false
    // (the dialog stays open) when the list size is not 0 to 50.
    bool OnOK();

private:
    // Takes the typed list size; false (with the range message) outside 0 to 50.
    bool takeListSize();
    void fill(const CDBDictionary* dict);
    void selectCurrent();
    std::unique_ptr<DictionaryChoices> m_choices;
};

// The favourites of one user category (rows of KV_FAVORITES).
class CGenericUserSymbolFavorites : public QDialog {
    Q_OBJECT
public:
    CGenericUserSymbolFavorites(CDynaDatabase* db, const CDBDictionary* dict, QWidget* parent = nullptr,
                                const QString& uwi = {});
    ~CGenericUserSymbolFavorites() override;
    CDynaDatabase* m_pDb = nullptr;
    const CDBDictionary* m_pDict = nullptr;
    QComboBox* m_pCategory = nullptr;
    CBmpChoiceLbx* m_pList = nullptr; // each item drawn with its symbol
    QString m_strCategory;
    QString m_strUWI;
    QLabel* m_pCount = nullptr;       // "Selected:"
    QLineEdit* m_pListSize = nullptr; // "Set List Size" (0 to 50; it limits nothing here)
    int m_nListSize = 0;
    int m_nSelected = 0;
    void OnSelchangeCategory();
    int UpdateSelectedCount();
    void OnClearAll();
    // Replaces the category's rows in one transaction; false (open, rows as
    // they were) after an error, which is shown.
    bool OnOK();

private:
    std::unique_ptr<DictionaryChoices> m_choices;
};

// Registers the pickers under their dialog names.
void RegisterFavouritePickers();

// ---- the Toolbox ---------------------------------------------------------------------------

class CBuilderToolboxDlg : public QDialog {
    Q_OBJECT
public:
    CBuilderToolboxDlg(CKelvaneDoc* doc, const QString& category, bool bedRestrictedOwner,
                       QWidget* parent = nullptr);
    ~CBuilderToolboxDlg() override;
    // Its log while that is open; null once it has closed.
    CKelvaneDoc* Doc() const;
    QString m_strCategory;
    bool m_bBedRestrictedOwner = false;
    CBmpChoiceLbx* m_pList = nullptr; // items: short form, shown category, " [" entry "]"
    // The owner's selection operation when it is not a symbol builder of this
    // library (the rock type builders); empty: found from the open builder.
    std::function<void(const QString&)> m_select;

    void FillFavoriteList();
    // Hands the picked entry to the document's open builder of the category.
    bool OnSelchangeFavorite(int row);
    // Esc and the close box: closes only while its builder is the document's.
    void reject() override;

    // The corner every Toolbox of the process shares.
    static QPoint SharedPosition();

protected:
    void moveEvent(QMoveEvent* e) override;

private:
    // The log is held by its serial: the box can outlive it.
    CKelvaneDoc* m_pDoc = nullptr;
    unsigned long long m_docSerial = 0;
    bool ownerIsOpen() const;
    std::unique_ptr<DictionaryChoices> m_choices;
};

// The builder kinds a toolbox category word serves (bed-restricted first).
std::vector<int> ToolboxBuilderKinds(const QString& category, bool bedRestrictedOwner);

// Opens a Toolbox beside its owner, or closes the one the owner has; true
// when one is open afterwards. Registered under the Toolbox's dialog name.
bool ToggleOwnedToolbox(QWidget* owner, CKelvaneDoc* doc, const QString& word, bool bedRestricted,
                        std::function<void(const QString&)> select = {});
void RegisterToolbox();

} // namespace kv::symlayers
