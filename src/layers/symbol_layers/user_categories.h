#pragma once
// User-defined symbol categories: a category is created with its first symbol
// (a KV_SYMBOL, a KV_CHOICE_LIST and a KV_SYMBOL_REFERENCE row and a metafile
// copied from the template), assigned to a layer, and its symbols renamed.
// Every action is one transaction: a failure leaves no row, no layer value
// and no copied file behind.
#include <QDialog>
#include <QString>

#include <functional>

class CKelvaneDoc;
class CLogLayerSet;
class CDynaDatabase;
class QComboBox;
class QLineEdit;

namespace kv::symlayers {

// The code linking a category to its reference rows: the sum of its
// characters as signed bytes ("abc" -> "294").
QString CategoryCode(const QString& category);

// The distinct user categories (KV_SYMBOL rows with UDC 'y'), lower case.
QStringList UserCategories(CDynaDatabase* db);

struct UserSymbolNames {
    QString category;
    QString longName;
    QString shortName;
    QString layer; // given: the layer the category is asked for
};

// Asks the user for a category (and for a new one, its first symbol); false
// when cancelled. Tests replace the asker; an empty one restores the dialog.
using CategoryAsker = std::function<bool(CKelvaneDoc* doc, UserSymbolNames& names)>;
CategoryAsker SetCategoryAsker(CategoryAsker asker);

// Creates or assigns the layer's category (its GENERIC_SYMBOL_ID); true when
// the layer has a category now. Messages go to the user.
bool CreateUserSymbolCategory(CKelvaneDoc* doc, CLogLayerSet& layer);
// A user symbol layer about to be worked on: without a category the user is
// asked once, naming the layer; a cancel says what was left. True when the
// layer has a category now.
bool EnsureUserSymbolCategory(CKelvaneDoc* doc, CLogLayerSet& layer);
// The same with the names given (no dialog).
bool CreateUserSymbolCategory(CKelvaneDoc* doc, CLogLayerSet& layer, UserSymbolNames names);

// Renames a symbol's category, long name and short name where they are
// stored; true when written (or nothing changed). The error goes to `error`.
bool RenameUserSymbol(CDynaDatabase& db, const UserSymbolNames& from, const UserSymbolNames& to,
                      QString* error);

class CGenericUserSymbolCreationDlg : public QDialog {
    Q_OBJECT
public:
    CGenericUserSymbolCreationDlg(CKelvaneDoc* doc, QWidget* parent = nullptr);
    QComboBox* m_pCategory = nullptr;
    QLineEdit* m_pLongName = nullptr;
    QLineEdit* m_pShortName = nullptr;
    UserSymbolNames m_names;
    QString m_strCode;
    // Checks and lower-cases the names; closes with OK when they pass.
    void OnOK();
};

class CGenericSymbolRenameDlg : public QDialog {
    Q_OBJECT
public:
    CGenericSymbolRenameDlg(CDynaDatabase* db, QWidget* parent = nullptr);
    void SetNames(const QString& category, const QString& longName, const QString& shortName);
    QLineEdit* m_pCategory = nullptr;
    QLineEdit* m_pLongName = nullptr;
    QLineEdit* m_pShortName = nullptr;
    UserSymbolNames m_old;
    // Confirms, renames in one transaction and closes with OK; on an error it
    // shows the error and stays open.
    void OnOK();

private:
    CDynaDatabase* m_pDb = nullptr;
};

} // namespace kv::symlayers
