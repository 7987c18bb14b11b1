#pragma once
// The look-up data every layer needs, loaded after each connection: system
// options, colours, geology terms, library symbols prepared for drawing,
// symbol references, choice lists and fixed vocabularies. The choice, symbol
// and symbol-reference dictionaries are cached in choice.dic, symbol.dic and
// symref.dic in the home directory for a quick load.
#include "annotations/geology_dictionary.h"
#include "annotations/system_options.h"
#include "data/dictionary_buffers.h"

#include <QHash>
#include <QString>
#include <QStringList>

#include <map>
#include <memory>
#include <vector>

class CDynaDatabase;
namespace kv {
class CSymbol;
}

class CDBDictionary {
public:
    CDBDictionary();
    ~CDBDictionary();
    CDBDictionary(const CDBDictionary&) = delete;
    CDBDictionary& operator=(const CDBDictionary&) = delete;

    // Loads everything; a null connection keeps the stored one.
    void Load(CDynaDatabase* database = nullptr);
    void LoadSystemOptions(const QString& units);
    void LoadChoiceDictionary(bool forceDatabase);
    void LoadSymbolDictionary(bool forceDatabase);
    void LoadSymbolRefDictionary(bool forceDatabase);
    bool LoadGeologyDictionary();
    void SeedPackstoneSymbol();
    void SeedSystemFillTypes();

    bool SymbolExists(const QString& key, const QString& category = QString()) const;
    void ReleaseSymbolGraphics();
    void DeleteSymbols();
    void ClearSymbolReferences() { m_symbolRefs.clear(); }

    // A prepared symbol by short form and category; null when absent.
    kv::CSymbol* FindSymbol(const QString& shortForm, const QString& category) const;

    static void SortVocabulary(QStringList& list);
    static void SortByExtremes(QStringList& list);

    // The connection's units letter ("M" or "I"), as the application holds it.
    QString m_strDatabaseUnits;

    CDynaDatabase* m_pDatabase = nullptr;
    CColorTypeSetBuffer m_colors;
    CGeologyDictionary m_geology;
    std::map<QString, std::unique_ptr<kv::CSymbol>> m_symbols; // "short category", lower case
    QHash<QString, QString> m_symbolRefs; // "refshort refcategory" (lower case) -> "short category"
    CChoiceListBuffer m_choices;          // CChoiceData rows, texts in lower case
    CSymbolBuffer m_symbolRows;           // CSymbolData rows

    // Options copied from the system options.
    CSystemOptionValues m_options;
    QString m_strHomeDirectory;
    bool m_bSymbolTransparency = false;
    int m_nDataLookahead = 100, m_nImpDataLookahead = 1000;
    QString m_strGrainSizeScale;
    int m_nPrinterFontScaler = 45;
    // The font size new annotations start with ("AnnoFont" of "General").
    int m_nAnnoFontSize = 10;
    double m_dSymbolFrequency = 2.0, m_dImpSymbolFrequency = 5.0;
    QString m_strDateFormat;
    unsigned m_nDetLithLookback = 20;
    QString m_strVersionCompatibility;
    bool m_bMetricStyleScales = true;
    // Keeps a double-click on a lithology layer from opening the rock type
    // builder. Nothing in the program sets it; a site may (tests do).
    bool m_bBuilderDisabled = false;

    // Option lists and fixed vocabularies.
    QStringList m_accessories, m_fractures, m_diagenesis, m_rockTypes, m_traceFossils, m_sedStructs;
    QStringList m_sedStructSymbols, m_bioturbationSymbols, m_contactStyles, m_classes,
        m_beddingContacts, m_carbonateAbbreviations, m_carbonateNames;

private:
    QString m_strSymbolFolder, m_strSymbolMFolder;
    QString homeDirectory(const char* fileForMessage) const;
    bool readChoiceCache(const QString& path);
    bool readSymbolCache(const QString& path);
    bool readSymbolRefCache(const QString& path);
    void insertSymbolRef(const QString& refShortForm, const QString& refCategory,
                         const QString& category, const QString& shortForm);
    void prepareSymbol(const QStringList& values, const QString& udc, const QString& symbolType,
                       bool fromDatabase);
    void clearChoices();
    void clearSymbolRows();
};

bool IsSingleCharText(const QString& text, QChar ch);
