#pragma once
// Dictionary tables (choice lists, symbols, symbol references, colours,
// favourites, well choice lists) and the well's own symbol tables.
#include "schema/table_def.h"

#include <QByteArray>

class CChoiceListSet : public CTableSet<CChoiceListSet> {
public:
    explicit CChoiceListSet(CDynaDatabase* db = nullptr) : CTableSet(db) { InitFromDef(); }
    QString m_CATEGORY;
    QString m_SHORT_FORM;
    QString m_LONG_FORM;
    CNumberText m_SEQ_NO;
    QString m_UD;
    // True when no stored row has this CATEGORY and SHORT_FORM; entries of the
    // Canstrat and Wentworth lists are never new. A database error is shown and
    // the row is not taken for new.
    bool IsNewRecord() override;
    static const TableDef<CChoiceListSet>& Def();
};
extern template class CTableSet<CChoiceListSet>;

// The library symbol columns shared by the symbol tables.
#define KV_SYMBOL_SIZE_COLUMNS         \
    CNumberText m_ORIGINAL_SCALE;      \
    CNumberText m_WIDTH;               \
    CNumberText m_HEIGHT;              \
    QString m_REPEATABLE;              \
    CNumberText m_MIN_SCREEN_SCALE;    \
    CNumberText m_MIN_PRINTER_SCALE;   \
    QString m_ALIGNMENT;               \
    QString m_SCALING_X;               \
    QString m_SCALING_Y;               \
    QString m_BACKGROUND_COLOR;        \
    QString m_SYMBOL_TYPE;

// Folders and metafile contents that travel with a symbol row in the archive.
struct SymbolFiles {
    QString m_strFolder;  // the symbol folder
    QString m_strFolderM; // its "symbolm" companion
    QByteArray m_file;
    QByteArray m_fileM;
};

class CSymbolSet : public CTableSet<CSymbolSet> {
public:
    explicit CSymbolSet(CDynaDatabase* db = nullptr) : CTableSet(db) { InitFromDef(); }
    QString m_SHORT_FORM;
    QString m_CATEGORY;
    QString m_LONG_FORM;
    QString m_FILENAME; // trailing white space removed
    KV_SYMBOL_SIZE_COLUMNS
    QString m_UDC;
    SymbolFiles m_files; // unbound
    // True when no stored row has this SHORT_FORM and CATEGORY; errors as in
    // CChoiceListSet.
    bool IsNewRecord() override;
    static const TableDef<CSymbolSet>& Def();
};
extern template class CTableSet<CSymbolSet>;

class CSymbolRefSet : public CTableSet<CSymbolRefSet> {
public:
    explicit CSymbolRefSet(CDynaDatabase* db = nullptr) : CTableSet(db) { InitFromDef(); }
    QString m_REF_SHORT_FORM;
    QString m_REF_CATEGORY;
    QString m_CATEGORY;
    QString m_SHORT_FORM;
    // True when no stored row has this REF_SHORT_FORM and REF_CATEGORY.
    bool IsNewRecord() override;
    static const TableDef<CSymbolRefSet>& Def();
};
extern template class CTableSet<CSymbolRefSet>;

class CColorTypeSet : public CTableSet<CColorTypeSet> {
public:
    explicit CColorTypeSet(CDynaDatabase* db = nullptr) : CTableSet(db) { InitFromDef(); }
    CNumberText m_ID;
    QString m_NAME;
    CNumberText m_RED;
    CNumberText m_GREEN;
    CNumberText m_BLUE;
    // "ID = '<n>'"; empty when ID is.
    void BuildKeyFilter() override;
    // The next number of the "COLOR" counter of KV_SEQUENCE. False without a
    // connection; a database error is shown and passed on.
    bool AssignNewId() override;
    static const TableDef<CColorTypeSet>& Def();
};
extern template class CTableSet<CColorTypeSet>;

class CFavoritesSet : public CTableSet<CFavoritesSet> {
public:
    explicit CFavoritesSet(CDynaDatabase* db = nullptr) : CTableSet(db) { InitFromDef(); }
    QString m_LONG_FORM;
    QString m_SHORT_FORM;
    QString m_CATEGORY;
    static const TableDef<CFavoritesSet>& Def();
};
extern template class CTableSet<CFavoritesSet>;

class CWellChoiceSet : public CTableSet<CWellChoiceSet> {
public:
    explicit CWellChoiceSet(CDynaDatabase* db = nullptr) : CTableSet(db) { InitFromDef(); }
    QString m_UWI;
    QString m_CATEGORY;
    QString m_SHORT_FORM;
    QString m_LONG_FORM;
    CNumberText m_SEQ_NO;
    static const TableDef<CWellChoiceSet>& Def();
};
extern template class CTableSet<CWellChoiceSet>;

// ---------------------------------------------------------------------------
// A well's own symbols.

class CWellSymbolSet : public CTableSet<CWellSymbolSet> {
public:
    explicit CWellSymbolSet(CDynaDatabase* db = nullptr) : CTableSet(db) { InitFromDef(); }
    QString m_UWI;
    QString m_LONG_FORM;
    QString m_SHORT_FORM;
    QString m_CATEGORY;
    QString m_FILENAME; // trailing white space removed
    KV_SYMBOL_SIZE_COLUMNS
    SymbolFiles m_files; // unbound
    // Deletes <first folder>/<LONG_FORM>/<FILENAME>; false when a name is not a
    // plain file name or the file cannot be removed.
    bool RemoveSymbolFile() const;
    static const TableDef<CWellSymbolSet>& Def();
};
extern template class CTableSet<CWellSymbolSet>;

class CWellSymbolRefSet : public CTableSet<CWellSymbolRefSet> {
public:
    explicit CWellSymbolRefSet(CDynaDatabase* db = nullptr) : CTableSet(db) { InitFromDef(); }
    QString m_UWI;
    QString m_REF_SHORT_FORM;
    QString m_REF_CATEGORY;
    QString m_CATEGORY;
    QString m_SHORT_FORM;
    static const TableDef<CWellSymbolRefSet>& Def();
};
extern template class CTableSet<CWellSymbolRefSet>;

// A symbol as a record: the symbol columns and the well it belongs to (empty
// for a library symbol).
struct CSymbolRecord {
    QString m_UWI;
    QString m_SHORT_FORM;
    QString m_CATEGORY;
    QString m_LONG_FORM;
    QString m_FILENAME;
    KV_SYMBOL_SIZE_COLUMNS
};

class CWellSymbolStagingSet : public CTableSet<CWellSymbolStagingSet> {
public:
    explicit CWellSymbolStagingSet(CDynaDatabase* db = nullptr) : CTableSet(db) { InitFromDef(); }
    QString m_UWI;
    QString m_SHORT_FORM;
    QString m_CATEGORY;
    QString m_LONG_FORM;
    QString m_FILENAME; // trailing white space removed
    KV_SYMBOL_SIZE_COLUMNS
    QString m_WELL_SPECIFIC;
    SymbolFiles m_files; // unbound

    // A well symbol: its columns, WELL_SPECIFIC "YES".
    CWellSymbolStagingSet& SetFrom(const CWellSymbolSet& symbol);
    // A library symbol staged for `uwi`: WELL_SPECIFIC "NO".
    CWellSymbolStagingSet& SetFrom(const CSymbolSet& symbol, const QString& uwi);
    // A symbol record: the record's own UWI when it has one (WELL_SPECIFIC
    // "YES"), else `uwi` ("NO").
    CWellSymbolStagingSet& SetFrom(const CSymbolRecord& record, const QString& uwi);
    // A well symbol under another long form (kept when `longForm` is empty);
    // WELL_SPECIFIC is left as it is.
    CWellSymbolStagingSet& SetFromRenamed(const CWellSymbolSet& symbol, const QString& longForm);
    // Deletes <first folder>/<UWI>/<FILENAME>; false as in CWellSymbolSet.
    bool RemoveSymbolFile() const;
    static const TableDef<CWellSymbolStagingSet>& Def();
};
extern template class CTableSet<CWellSymbolStagingSet>;

#undef KV_SYMBOL_SIZE_COLUMNS
