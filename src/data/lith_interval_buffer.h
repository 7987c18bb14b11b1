#pragma once
// The cache of the lithology intervals of one lithology log of one well for a
// depth window: loading (thirteen tables walked in step), lookups, the rules
// that keep beds from overlapping, write-back in one transaction per bed, and
// undo/redo replay.
#include "data/buffer.h"
#include "data/lith_interval_data.h"
#include "schema/lithology_sets.h"

#include <QString>
#include <QStringList>

#include <map>
#include <memory>
#include <optional>
#include <vector>

struct LithLoadCursors;

class CLithIntervalBuffer : public CTableBuffer<CLithIntervalSet, CLithIntervalData> {
public:
    // Undo kind of every action: the lithology bit of the well cache's reload mask.
    static constexpr int kUndoKind = 1;

    CLithIntervalBuffer();
    explicit CLithIntervalBuffer(CDynaDatabase* db);
    ~CLithIntervalBuffer() override;

    const char* GetClassName() const override { return "CLithIntervalBuffer"; }

    // Keys.
    QString m_strUWI;
    QString m_strLithLogId;

    // Loading (CBuffer::Load / LoadWindow walk the intervals; the hooks below
    // read the sub-tables once per load and attach them bed by bed).
    void BuildFilter(char mode) override;
    void SetSortColumn() override;
    double GetRowDepth(const CRowArray& rows, int i) const override;
    double GetRowBaseDepth(const CRowArray& rows, int i) const override;
    bool IsRowMarkedDeleted(const CRowArray& rows, int i) const override;
    double GetWorkingRowDepth() const override { return m_WorkingRow.m_dTopDepth; }
    bool SetRecordsetFields() override;
    CBufferDataObject* CloneWorkingRow(char status) override;
    CBufferDataObject* CreateRowFromRecordset(char status) override;
    bool HasKeys() const override;
    bool OnLoadBegin(char mode, double top, double base) override;
    bool OnRowLoaded(int index, bool percentTitle) override;
    bool OnLoadEnd() override;
    QString GetTitle(int) const override { return QStringLiteral("Lithology for ") + m_strUWI; }
    QString WellOfRows() const override { return m_strUWI; }
    // Reads the intervals lying in top .. base again; false when no row array is held.
    bool ReloadInterval(double top, double base, int mode);
    // The overlap message of the last load ("Lithology interval overlap
    // detected. ..."), kept after the base's load has cleared m_strLoadMessage.
    QString m_strOverlapMessage;

    // Rows.
    CLithIntervalData* GetAt(int i) const { return RowAt(i); }
    double SnapDepth(double depth, double tolerance) override;
    LithComponent* GetWholeBedComponent(CLithIntervalData* interval);
    bool InsertCachedInterval(CLithIntervalData* interval, QString* error = nullptr);
    bool RemoveCachedInterval(CLithIntervalData* interval, QString* error = nullptr);
    // Records an undo action on the owner document (else the active one).
    // Takes ownership of both copies; false when no action was recorded.
    bool RegisterUndo(const QString& label, CLithIntervalData* before, CLithIntervalData* after,
                      bool newGroup);

    // Write-back and replay.
    // `asRead`: the bed as a tool holding its own copy read it (the rock type
    // builder, whose copy stays while the log reads a colleague's change); the
    // check for other users' changes compares the stored bed with it, not with
    // the buffer's latest read.
    bool CommitChange(CLithIntervalData* before, CLithIntervalData* after, QString* error,
                      const QString& label, bool noUndo, const CLithIntervalData* asRead = nullptr);
    bool ApplyChange(CLithIntervalData* before, CLithIntervalData* after, QString* error);
    bool WriteChange(CLithIntervalData* before, CLithIntervalData* after, QString* error,
                     bool resizeExisting);
    // What this program's own writes past the buffer (a dialog's statement,
    // a tool's) leave of the beds as read: beds are keyed by their depths.
    using BedKey = std::pair<long long, long long>;
    static BedKey BedKeyOf(double top, double base) { return bedKey(top, base); }
    // The beds stored now that meet lo .. hi, each as StoredRowPrint gives
    // it, by key. Throws kv::DbError.
    std::map<BedKey, QString> StoredBedPrints(double lo, double hi);
    // Whether a bed that meets lo .. hi is known as read.
    bool HoldsReadPrintsIn(double lo, double hi) const;
    // The beds meeting lo .. hi whose print as read is what `stored` holds.
    std::vector<BedKey> ReadPrintsMatching(double lo, double hi, const std::map<BedKey, QString>& stored) const;
    // A write of the buffer's own (or its undo or redo) runs now: it keeps
    // its beds as read itself.
    bool WritingNow() const { return m_transactionDepth > 0 || m_bReplaying; }
    // These beds count as read as `stored` holds them (one gone, as unknown).
    void TakeReadPrints(const std::vector<BedKey>& keys, const std::map<BedKey, QString>& stored);
    // These beds, held as read, are held as stored now (their rows and
    // prints): a statement of this program that names no well (a fill's
    // rename) changed them past the buffer. Throws kv::DbError.
    void TakeStoredBeds(const std::vector<BedKey>& keys);
    // A tool wrote rows of this bed itself, past the buffer: the bed counts as
    // read as it is stored now (so that no later save takes this user's write
    // for another user's), and the other open logs of the well read it again.
    void NoteBedWrittenHere(const CLithIntervalData& bed);
    // Records the undo action of a change the caller wrote itself; takes the copies.
    bool CommitChangeOrDiscard(CLithIntervalData* before, CLithIntervalData* after,
                               const QString& label, int unused, bool newGroup);
    bool CommitRowChange(CBufferDataObject* oldRow, CBufferDataObject* newRow, QString* error,
                         const QString& undoLabel, bool noUndo) override;
    bool UndoChange(CBufferDataObject* before, CBufferDataObject* after, QString* error,
                    bool* refresh, bool flag) override;
    bool RedoChange(CBufferDataObject* before, CBufferDataObject* after, QString* error,
                    bool* refresh, bool flag) override;
    // The bed stored at the row's depths with every row of it (accessories,
    // symbols, fills and interbeds among them).
    QString StoredRowPrint(const CBufferDataObject* row) override;
    QString StoredRowName(const CBufferDataObject* row) override;
    QString StoredRowKey(const CBufferDataObject* row) override;
    QString RowSummary(const CBufferDataObject* row) override;
    QString StoredRowSummary(const CBufferDataObject* row) override;
    QString StoredRowChanges(const CBufferDataObject* row, const CBufferDataObject* gives,
                             const QString& who) override;
    static QString FullBedPrint(const CLithIntervalData& bed);
    // The rows of `now` (its accessories, fills, symbols, interbed and the other
    // detail rows; the rock and its colours are the summary's) that writing
    // `gives` (null: nothing) takes out, and those it brings back, as lines
    // "\n<who> removes:\t..." and "\n<who> brings back:\t...".
    static QString BedChanges(const CLithIntervalData& now, const CLithIntervalData* gives, const QString& who);
    // The last commit was not written because the user kept another user's
    // change of the bed (the lithology was read again).
    bool m_bKeptTheirs = false;
    // For a tool that writes a bed's rows itself: asks before a write over
    // another user's change of the bed since `asRead` (as CommitChange does).
    bool ConfirmUnchangedSinceRead(const CLithIntervalData& before, const CLithIntervalData& after,
                                   const CLithIntervalData& asRead, QString* error,
                                   std::unique_ptr<CLithIntervalData>* storedNow) {
        return confirmUnchangedSinceRead(&before, &after, &asRead, error, storedNow);
    }
    // The bed stored now at exactly these depths; false when there is none.
    // Throws kv::DbError.
    bool ReadStoredBed(double top, double base, CLithIntervalData* out) { return readStoredBed(top, base, out); }

    // Bed rules.
    // Brings every stored bed meeting or touching top .. base into the cache,
    // so that the rules decide against the table, not a short window. False
    // (with the error) when the table cannot be read.
    // A held bed meeting the range that is no longer stored leaves the cache
    // (`keep`, the caller's own row, stays; *keepStored says whether it is stored).
    bool CacheStoredBeds(double top, double base, QString* error, const CLithIntervalData* keep = nullptr,
                         bool* keepStored = nullptr);
    int AddIntervalIfFree(CLithIntervalData* before, CLithIntervalData* after, QString* error);
    int AddBed(CLithIntervalData* before, CLithIntervalData* after, QString* error);
    int ResizeBed(CLithIntervalData* before, CLithIntervalData* after, QString* error);
    void FitSubRowsToInterval(CLithIntervalData* before, CLithIntervalData* after);
    static void ClipSubRow(const CLithIntervalData* before, double top, double base,
                           LithSubRow& row);

    // Writers (inside WriteChange's transaction).
    bool WriteComponents(CLithIntervalData* before, CLithIntervalData* after, QString* error,
                         bool writeSubTables, bool resizeExisting);
    bool WriteSubTable(LithTable table, CLithIntervalData* before, CLithIntervalData* after,
                       QString* error);
    bool WriteGenericCategories(CLithIntervalData* before, CLithIntervalData* after, char status,
                                QString* error);
    bool WriteInterbed(CLithIntervalData* before, CLithIntervalData* after, char status,
                       QString* error);

    // Position lists of DISPLAY_X / DISPLAY_Y. The formatters return false when
    // the list did not fit in maxLength; "Too many symbols." then goes into
    // `messages` when given (shown later by the caller), else is shown at once.
    static void ParseValueList(std::vector<LithDisplayPoint>* points, const QString* xText,
                               const QString* yText);
    static void ParseSymbolList(std::vector<LithSymbolItem>* items, QString codeText,
                                QString rangeText);
    static bool FormatSymbolList(double top, double base, std::vector<LithSymbolItem>* items,
                                 QString* codeText, QString* rangeText, int maxLength,
                                 QStringList* messages = nullptr);
    static bool FormatValueList(double top, double base, std::vector<LithDisplayPoint>* points,
                                QString* xText, QString* yText, int maxLength,
                                QStringList* messages = nullptr);

    // Changes by other users. Each bed's content is noted as read (at every
    // load, and again after each own write); before an edit or a delete is
    // written, the stored bed is compared with it and the user asked when
    // someone changed it meanwhile; a new bed over a bed someone stored
    // meanwhile is refused with words and the lithology read again.
    static QString BedFingerprint(const CLithIntervalData& bed);
    // The rock types of a bed as a user names them ("sh blk, ss").
    static QString BedSummary(const CLithIntervalData& bed);
    // "10.00 – 20.00", and with the rock types: "10.00 – 20.00 (sh blk)".
    static QString BedDepthsText(double top, double base);
    static QString BedLabel(const CLithIntervalData& bed);
    bool m_bQuietLoad = false; // a load of the check itself: no prints, no reports

    int m_nOverlapKind = 1;
    bool m_bReplaying = false; // undo/redo in progress: the rules register no actions of their own
    bool m_bNewUndoGroup = true;
    double m_dLastBase = -9999999.0;

private:
    bool fitValueList(const CLithIntervalData* before, double top, double base, LithSubRow& row,
                      double value);
    bool fitSymbolList(const CLithIntervalData* before, double top, double base, LithSubRow& row,
                       double value);
    void dbError(const QString& text, QString* error);
    // Undo / redo: removes one state and adds the other in one transaction.
    bool replayChange(const CLithIntervalData* removeState, const CLithIntervalData* addState,
                      char status, QString* error);
    // The write of a change and its cache steps; *refresh is set when several
    // beds changed and the owner document is to read its buffers again.
    bool applyChange(CLithIntervalData* before, CLithIntervalData* after, QString* error,
                     bool* refresh);
    void refreshDocument();
    // Tells the owner document (else the active one) that beds were written,
    // so that other open logs of the well read them again.
    void tellBedsWritten();
    void flushMessages();
    // One write transaction: beginWrite starts it unless one is open already
    // (a bed rule writing several beds), and answers whether it did; endWrite
    // commits or rolls back the one it started, shows the collected messages
    // once the outermost write is over, and returns ok (false when the commit failed).
    std::map<std::pair<long long, long long>, QString> m_readPrints;
    // The bed the last commit read back (its key and StoredRowPrint), for the
    // undo action that commit records; taken once.
    std::optional<std::pair<std::pair<long long, long long>, QString>> m_lastWritten;
    static std::pair<long long, long long> bedKey(double top, double base);
    // The bed stored now at exactly these depths; false when there is none.
    bool readStoredBed(double top, double base, CLithIntervalData* out);
    // False (the user told, *error set) when the write is not to go ahead.
    // On Yes to writing over another user's change, *storedNow (when given)
    // takes the bed as stored: what undo gives back.
    bool confirmUnchangedSinceRead(const CLithIntervalData* before, const CLithIntervalData* after,
                                   const CLithIntervalData* asRead, QString* error,
                                   std::unique_ptr<CLithIntervalData>* storedNow = nullptr);
    bool refuseBedStoredMeanwhile(const CLithIntervalData* after, QString* error);
    void notePrintsAfterWrite(double lo, double hi, const CLithIntervalData* after);
    bool beginWrite();
    bool endWrite(bool own, bool ok, QString* error);
    // The changed bed is no longer stored: said as a write that found no row
    // says it, and the lithology is read again. Returns false.
    bool refuseBedGone(QString* error, const CLithIntervalData* before = nullptr);
    // Re-reads the whole held extent (after a write found its row gone).
    void reloadHeld();
    CDynaDatabase* db() const { return GetDatabase(); }

    std::unique_ptr<LithLoadCursors> m_cursors; // sub-table rows of the current load
    QStringList m_pendingMessages;              // shown after the transaction ends
    int m_transactionDepth = 0;
    bool m_intervalMoved = false; // the interval row took new depths in the open transaction
    // The bed a user's update changes (not a neighbour the bed rules fit, nor
    // a replay): its rows are written column by column, only what changed.
    const CLithIntervalData* m_pChangedBed = nullptr;
    bool m_reloadAfterWrite =
        false; // a write found its row gone: read again when the writes are over
};

// Deletes what belongs to the bed of a log at top .. base besides its interval
// row (deleted before) and what the cascades take: the detail rows with an
// empty rock or bedding type, its interbed row and its own bed-bound fills
// (not those of a remaining bed it overlapped). Returns the fills deleted, as
// a user reads them ("fill Reef (Facies) 110.00 – 140.00"). Throws kv::DbError.
QStringList DeleteBedDetails(CDynaDatabase* db, const QString& uwi, const QString& logId, double top, double base);
