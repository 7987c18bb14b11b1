#pragma once
// The legend of a printed log: every symbol and fill that the well's
// description data uses in the printed interval, one entry per distinct
// symbol or fill, in the order found. The track pane hands the entries to
// the legend pages of the report templates.
//
// The description tables are read directly (not through the well cache);
// every code becomes a library or well symbol (KV_SYMBOL, KV_WELL_SYMBOL),
// asked of the database once per distinct short form and category.
#include "common/number_text.h"
#include "common/symbol_desc.h"
#include "platform/draw_types.h"

#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QVariantList>

#include <memory>
#include <optional>
#include <vector>

class CDynaDatabase;

using SymbolDescArray = std::vector<std::unique_ptr<CSymbolDesc>>;

class CSymbolCollection {
public:
    explicit CSymbolCollection(CDynaDatabase* database);
    virtual ~CSymbolCollection();

    // The dictionary's symbol-reference map ("short category" -> "short
    // category", lower case); without one nothing is collected.
    void SetDictionary(const QHash<QString, QString>* symbolRefs);
    void SetWell(const QString& uwi);
    // Measured depths; both 0 collect nothing, a sum of 0 or less the whole well.
    void SetDepthRange(double top, double base);
    // Fills the array (emptied first); returns 0.
    int Collect(SymbolDescArray& out);

    // A trace-fossil, lamination, bedding or other sedimentary-structure
    // symbol was collected, or the placed symbols were read.
    bool m_bSedStructures = false;
    // Statements run by the last Collect.
    int m_nQueries = 0;

    static QString GetCategoryCaption(const QString& category);
    // The file name of a contact's metafile: "i" and the contact in lower
    // case, with "burrowed" as `burrowedName` and "calcrete" as "iCaliche".
    static QString ContactFileName(const QString& contact, const QString& burrowedName);
    // The legend text of an oil show.
    static QString OilShowText(const QString& stainType, const QString& stainFrom);

private:
    std::vector<QStringList> query(const QString& sql, const QVariantList& params);
    // The well, category (when not null) and depth filter of a table:
    // " WHERE UWI = ?" and the range (rows overlapping it) on the given columns.
    QString where(QVariantList& params, const char* topColumn, const char* baseColumn,
                  const QString& category = QString()) const;
    // The rows of the well (and category, when not null) in the range, with
    // a further condition, sorted by `order`.
    std::vector<QStringList> wellRows(const QString& columns, const char* table,
                                      const char* topColumn, const char* baseColumn,
                                      const QString& order, const QString& category = QString(),
                                      const QString& condition = QString());
    QString reference(const QString& objType, const QString& category) const;
    QString wellReference(const QString& objType, const QString& category) const;
    bool addSymbol(const QString& shortForm, const QString& category);
    // A metafile entry built outside addSymbol (user symbols, contacts).
    void addFileEntry(const QString& category, const QString& shortForm, const QString& longForm,
                      const QString& caption, const QString& file, const QString& key);
    // Appends an entry built outside addSymbol unless its key was collected.
    void addUnique(std::unique_ptr<CSymbolDesc> entry, const QString& key);
    bool collectorFailed(const char* collector, bool plainBox);

    void collectGenericNbrSymbols();
    void collectGenericCategoryTypes();
    void collectRockTypes();
    void collectDetLithology();
    void collectDetAccessories();
    void collectCategoryTypes(const QString& word, const QString& category);
    void collectCategoryContacts(const std::vector<QStringList>& rows);
    void collectSubIntervalGrains(const QString& category);
    void collectOilShows();
    void collectSubIntervalComponents(const QString& category);
    void collectNbrSymbols();
    void collectSecondaryCategories();
    void collectGenericFills();
    void collectBedContacts();
    void collectGeologyDescRocks();
    // Runs a collector; a failure is shown and ends only that collector.
    template <class F> void run(bool plainBox, F&& collector);
    // The user-defined symbol rows (UDC 'y'), read once per Collect.
    const std::vector<QStringList>& userSymbolRows();

    CDynaDatabase* m_pDatabase = nullptr;
    const QHash<QString, QString>* m_pSymbolRefMap = nullptr;
    QString m_strUWI;
    double m_dTop = -1.0, m_dBase = -1.0;
    bool m_bDepthFilter = false;
    QSet<QString> m_mapCollected;
    SymbolDescArray* m_pOut = nullptr;
    bool m_bWellFirst = true;
    std::optional<std::vector<QStringList>> m_userSymbols;
    QHash<QString, std::optional<QStringList>> m_fillTypes; // "group|fill" -> fill type row
};
