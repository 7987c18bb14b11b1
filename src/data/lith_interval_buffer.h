#pragma once
// The cache of the lithology intervals of one lithology log of one well for a
// depth window: loading (thirteen tables walked in step), lookups, the rules
// that keep beds from overlapping, write-back in one transaction per bed, and
// undo/redo replay.
#include "data/lith_interval_data.h"

#include <QString>
#include <QStringList>

#include <vector>

class CDynaDatabase;
class CLithIntervalBuffer;

// Where the buffer records its undo actions: the undo stack of the document
// that owns the buffer's well cache. The stack owns before and after from then on.
class LithUndoSink {
public:
    virtual ~LithUndoSink() = default;
    virtual bool AddAction(int kind, const QString& label, CLithIntervalBuffer* buffer,
                           CLithIntervalData* before, CLithIntervalData* after, bool newGroup) = 0;
    // Reloads the document's buffers and views after a multi-bed change.
    virtual bool RefreshData(int mask) { (void)mask; return true; }
};

class CLithIntervalBuffer {
public:
    explicit CLithIntervalBuffer(CDynaDatabase* db = nullptr);
    ~CLithIntervalBuffer();
    CLithIntervalBuffer(const CLithIntervalBuffer&) = delete;
    CLithIntervalBuffer& operator=(const CLithIntervalBuffer&) = delete;

    // Keys and owner.
    QString m_strUWI;
    QString m_strLithLogId;
    void SetDatabase(CDynaDatabase* db) { m_db = db; }
    CDynaDatabase* GetDatabase() const { return m_db; }
    void SetUndoSink(LithUndoSink* sink) { m_undo = sink; }

    // Loading.
    bool HasKeys();
    int Load(double top, double base);
    void Reload() { Load(m_dLoadedTop, m_dLoadedBase); }
    bool ReloadInterval(double top, double base, int mode);
    QString GetTitle(int) const { return QStringLiteral("Lithology for ") + m_strUWI; }
    QString m_strLoadMessage;

    // Rows.
    int GetCount() const { return m_rowsAllocated ? int(m_rows.size()) : -1; }
    CLithIntervalData* GetAt(int i) const;
    int FindByDepth(double depth, const QString& op, int which = 1);
    double SnapDepth(double depth, double tolerance);
    LithComponent* GetWholeBedComponent(CLithIntervalData* interval);
    bool InsertCachedInterval(CLithIntervalData* interval, QString* error = nullptr);
    bool RemoveCachedInterval(CLithIntervalData* interval, QString* error = nullptr);
    bool RegisterUndo(const QString& label, CLithIntervalData* before, CLithIntervalData* after, bool newGroup);

    // Write-back and replay.
    bool CommitChange(CLithIntervalData* before, CLithIntervalData* after, QString* error,
                      const QString& label, bool noUndo);
    bool ApplyChange(CLithIntervalData* before, CLithIntervalData* after, QString* error);
    bool WriteChange(CLithIntervalData* before, CLithIntervalData* after, QString* error, bool resizeExisting);
    bool CommitChangeOrDiscard(CLithIntervalData* before, CLithIntervalData* after, const QString& label,
                               int unused, bool newGroup);
    bool UndoChange(CLithIntervalData* before, CLithIntervalData* after, QString* error);
    bool RedoChange(CLithIntervalData* before, CLithIntervalData* after, QString* error);

    // Bed rules.
    int AddIntervalIfFree(CLithIntervalData* before, CLithIntervalData* after, QString* error);
    int AddBed(CLithIntervalData* before, CLithIntervalData* after, QString* error);
    int ResizeBed(CLithIntervalData* before, CLithIntervalData* after, QString* error);
    void FitSubRowsToInterval(CLithIntervalData* before, CLithIntervalData* after);
    static void ClipSubRow(const CLithIntervalData* before, double top, double base, LithSubRow& row);

    // Writers (inside WriteChange's transaction).
    bool WriteComponents(CLithIntervalData* before, CLithIntervalData* after, QString* error, bool writeSubTables,
                         bool resizeExisting);
    bool WriteSubTable(LithTable table, CLithIntervalData* before, CLithIntervalData* after, QString* error);
    bool WriteGenericCategories(CLithIntervalData* before, CLithIntervalData* after, char status, QString* error);
    bool WriteInterbed(CLithIntervalData* before, CLithIntervalData* after, char status, QString* error);

    // Position lists of DISPLAY_X / DISPLAY_Y. The formatters return false when
    // the list did not fit in maxLength; "Too many symbols." then goes into
    // `messages` when given (shown later by the caller), else is shown at once.
    static void ParseValueList(std::vector<LithDisplayPoint>* points, const QString* xText, const QString* yText);
    static void ParseSymbolList(std::vector<LithSymbolItem>* items, QString codeText, QString rangeText);
    static bool FormatSymbolList(double top, double base, std::vector<LithSymbolItem>* items, QString* codeText,
                                 QString* rangeText, int maxLength, QStringList* messages = nullptr);
    static bool FormatValueList(double top, double base, std::vector<LithDisplayPoint>* points, QString* xText,
                                QString* yText, int maxLength, QStringList* messages = nullptr);

    int m_nOverlapKind = 1;
    bool m_bReplaying = false; // undo/redo in progress: the rules register no actions of their own
    bool m_bNewUndoGroup = true;
    double m_dLoadedTop = 0.0;
    double m_dLoadedBase = -1.0;
    double m_dChangedTop = 0.0;
    double m_dChangedBase = 0.0;
    double m_dLastBase = -9999999.0;

private:
    bool fitValueList(const CLithIntervalData* before, double top, double base, LithSubRow& row, double value);
    bool fitSymbolList(const CLithIntervalData* before, double top, double base, LithSubRow& row, double value);
    void dbError(const QString& text, QString* error);
    void flushMessages();
    void clearRows();

    CDynaDatabase* m_db = nullptr;
    LithUndoSink* m_undo = nullptr;
    std::vector<CLithIntervalData*> m_rows;
    bool m_rowsAllocated = true;
    QStringList m_pendingMessages; // shown after the transaction ends
    int m_transactionDepth = 0;
    bool m_intervalMoved = false; // the interval row took new depths in the open transaction
};
