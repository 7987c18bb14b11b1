#pragma once
// Base of every row class of the buffers: the row status that tells a
// write-back what to do with a row, the few virtual operations the generic
// field editors use, and creation by class name.
//
// A row class is a plain record:
//
//   class CSymbolData : public CBufferDataObject {
//       KV_DECLARE_ROW(CSymbolData)
//   public:
//       QString m_strCategory, m_strShortForm, m_strLongForm;
//       CSymbolData* CopyFrom(const CSymbolData& other); // every field and the status
//   };
//   KV_IMPLEMENT_ROW(CSymbolData)   // in the .cpp: registers the class name
//
// Rows live on the heap and have exactly one owner at a time: a buffer's row
// array, an undo entry, or the editor that built them. Rows use the base's
// m_cStatus; a row class never declares a status of its own.
#include <QString>

class CBufferDataObject {
public:
    // Row status characters.
    static constexpr char kUnchanged = ' ';
    static constexpr char kAdded = 'a';
    static constexpr char kDeleted = 'd';
    static constexpr char kUpdated = 'u';
    static constexpr char kMarkedDeleted = 'D';
    static constexpr char kModifiedSection = 'm'; // core-analysis sections only

    CBufferDataObject() = default;
    virtual ~CBufferDataObject();
    CBufferDataObject(const CBufferDataObject&) = default;
    CBufferDataObject& operator=(const CBufferDataObject&) = default;

    // The registered class name ("CSymbolData"); the base answers "CBufferDataObject".
    virtual const char* GetClassName() const { return "CBufferDataObject"; }

    // Generic field access; only a few kinds override these.
    virtual int GetDataType() const { return -1; }
    virtual QString GetFieldText(int field) const;  // "virtual function not overridden yet"
    virtual void SetFieldText(const QString& text, int field) { (void)text; (void)field; }
    virtual QString GetDataName() const;            // "virtual function not overridden yet"
    // A new row holding a copy of every field; the base has none (nullptr).
    virtual CBufferDataObject* Clone() const { return nullptr; }
    // The column list of the kind's table (kinds that read by an explicit SELECT).
    virtual void GetSelectColumns(QString& columns) const { (void)columns; }

    char m_cStatus = kUnchanged;
};

// The status that counts for a change handed over as an old and a new row:
// the new row's, else the old row's, else ' '.
char ChangeStatus(const CBufferDataObject* oldRow, const CBufferDataObject* newRow);
// "Unknown m_cStatus: [x]": the error text of a replay given any status but 'a', 'd', 'u'.
QString UnknownStatusText(char status);

// Creation by class name.
using RowFactory = CBufferDataObject* (*)();
// Registers a factory (KV_IMPLEMENT_ROW does it); false when the name is taken.
bool RegisterRowClass(const char* className, RowFactory factory);
// A new default-built row of that class, or nullptr for an unknown name.
CBufferDataObject* CreateRowByClassName(const QString& className);

#define KV_DECLARE_ROW(Class)                                          \
public:                                                                \
    const char* GetClassName() const override { return #Class; }       \
    static CBufferDataObject* CreateObject() { return new Class(); }  \
                                                                       \
private:

#define KV_IMPLEMENT_ROW(Class)                                                      \
    namespace {                                                                      \
    [[maybe_unused]] const bool kRegistered_##Class =                               \
        RegisterRowClass(#Class, &Class::CreateObject);                             \
    }
