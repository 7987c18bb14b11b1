/*
 * Keeps an ascending, depth-ordered cache of table rows for a window of a log and gives derived
 * buffers the searches, transactions and undo calls they build on. LoadWindow decides whether the
 * held rows still cover a window and otherwise calls Load, which fills m_pRows through the hooks
 * of the derived class. The buffer owns the rows in m_pRows until DetachAt hands one out.
 * m_dLoadedTop and m_dLoadedBase tell what was read, m_bAllLoaded stops further reads, and
 * m_nCurIndex keeps the place a search last looked at. Writes run in RunWriteTransaction, and
 * RunReplay wraps several of them so that they stay or vanish together.
 */
#include "data/buffer.h"

#include "common/message_box.h"
#include "common/number_text.h"
#include "data/doc_services.h"
#include "common/well_write_guard.h"
#include "platform/db_error.h"
#include "platform/interaction.h"

#include <algorithm>
#include <charconv>

namespace {
// Search operators are texts such as "<=" or ">". HasChar accepts a sign in a compound operator,
// while Is matches the strict form only, so on an equal row "<=" gives that row and "<" the one
// before it.
bool HasChar(const QString& op, char c) { return op.contains(QLatin1Char(c)); }
bool Is(const QString& op, const char* exact) { return op == QLatin1String(exact); }
} // namespace

CBuffer::CBuffer() : m_pRows(new CRowArray) {}

CBuffer::~CBuffer() {
    // Not the virtual ClearRows: the derived part is gone already.
    if (m_pRows) {
        for (CBufferDataObject* row : *m_pRows)
            delete row;
        delete m_pRows;
        m_pRows = nullptr;
    }
}

// Takes the address of the array pointer so that it can leave null behind. Every later use of
// m_pRows therefore has to allow for a null array.
void CBuffer::ClearRows(CRowArray** rows) {
    if (!rows || !*rows)
        return;
    for (CBufferDataObject* row : **rows)
        delete row;
    delete *rows;
    *rows = nullptr;
}

// ---- Window and load -----------------------------------------------------

void CBuffer::LoadWindow(double top, double base, bool loadAll, bool force) {
    // The flag has to fall here, since both the test below and Load itself return at once while it
    // is set.
    if (force)
        m_bAllLoaded = false;
    if (m_bAllLoaded)
        return;
    top -= kWindowWidening;
    base += kWindowWidening;
    // An extent whose top lies below its base counts as nothing loaded. The capped branch further
    // down sets one on purpose to get past this test.
    if (!force && DoubleLessEqual(m_dLoadedTop, m_dLoadedBase) && DoubleGreaterEqual(top, m_dLoadedTop) &&
        DoubleLessEqual(top, m_dLoadedBase) && DoubleGreaterEqual(base, m_dLoadedTop) &&
        DoubleLessEqual(base, m_dLoadedBase))
        return;
    m_dWindowTop = top;
    m_dWindowBase = base;
    m_bLoadAll = loadAll;
    // Even outside the noted extent, no read is needed when the held rows reach from at or above
    // the window's top to at or below its base. A forced load skips this, because the rows
    // themselves may be stale.
    if (!force) {
        const int i = FindByDepth(top, QStringLiteral("<="), 1);
        const int j = FindByDepth(base, QStringLiteral(">="), 1);
        if (i >= 0 && j >= 0)
            return;
    }
    const double t = GetLoadTop();
    const double b = GetLoadBase();
    Load(t, b);
    m_dLoadedTop = t;
    m_dLoadedBase = b;
    m_bAllLoaded = loadAll;
    if (m_bCapped) {
        // The rows past the cap were not read: the held extent ends at the last
        // row read, so moving the window below it fetches the rest.
        m_bAllLoaded = false;
        const int n = GetCount();
        const double last = n > 0 ? GetRowDepth(*m_pRows, n - 1) : t;
        // With a read from 1000 to 2000 that stopped at a row at 1400, the extent becomes 1000 to
        // 1400, so a window reaching 1600 is no longer taken as covered by it.
        m_dLoadedBase = std::min(b, last);
        if (DoubleLessEqual(m_dLoadedBase, m_dLoadedTop))
            m_dLoadedBase = m_dLoadedTop - 1.0; // nothing usable: ask again next time
    }
}

// Reads the records between the depths into a fresh array and returns how many it read. It returns
// early, with the held rows untouched, when everything is loaded already or the keys are missing.
int CBuffer::Load(double top, double base) {
    if (m_bAllLoaded)
        return m_pRows ? int(m_pRows->size()) : 0;
    if (!HasKeys())
        return 0;
    CExtRecordset* r = GetRecordset();
    m_dLoadedTop = top;
    m_dLoadedBase = base;
    m_strLoadMessage.clear();
    m_bCapped = false;

    bool percentTitle = false;
    if (m_bWellCacheOwned) {
        const QString title = GetTitle(0);
        if (!title.isEmpty())
            percentTitle = title.contains(QLatin1String("% Lithology for"));
    }

    int n = 0;
    const char mode = m_bLoadAll ? 'a' : 'r';
    try {
        // The recordset is shared by all loads of this buffer, so an earlier result is closed
        // before its filter and sort change.
        if (r && r->IsOpen())
            r->Close();
        BuildFilter(mode);
        if (!ApplyCustomSort())
            SetSortColumn();
        // A custom sort serves one load only; the next one falls back to the sort column unless it
        // is set again.
        m_strCustomSort.clear();
        // A query that cannot run (a lost connection) leaves the rows held:
        // the log keeps drawing them rather than go blank as if they were gone.
        const bool opened = r && r->Open(CDynaRecordset::snapshot);
        // From here the old rows are gone, and a new array is made only if there is a record to
        // read. An empty result thus leaves m_pRows null, not an empty array.
        ClearRows(&m_pRows);
        if (opened && !r->IsEOF()) {
            OnLoadBegin(mode, 1.0, -1.0);
            m_pRows = new CRowArray;
            while (n <= m_nMaxBufferSize && !r->IsEOF()) {
                if (CBufferDataObject* row = CreateRowFromRecordset(0)) {
                    m_pRows->push_back(row);
                    OnRowLoaded(int(m_pRows->size()) - 1, percentTitle);
                }
                r->MoveNext();
                // Counts records, not rows: one for which CreateRowFromRecordset gives null still
                // uses up part of the limit, so the result can be larger than GetCount.
                ++n;
            }
            m_bCapped = !r->IsEOF();
        }
    } catch (const kv::DbError& e) {
        if (r && r->IsOpen())
            r->Close();
        if (m_bThrowLoadErrors) {
            // The rethrow skips the shared ending below, so the end hook has to run here to pair
            // with the load.
            OnLoadEnd();
            throw;
        }
        TaskModalMessageBox(nullptr, e.text(), QString(), kv::mb::Ok | kv::mb::IconWarning);
    }
    OnLoadEnd();
    ++m_nLoadSerial;
    if (r && r->IsOpen())
        r->Close();
    m_strLoadMessage.clear();
    if (m_bCapped)
        kv::ui().statusText(QStringLiteral("Only the first %1 rows of %2 were read; the rest follow as the log scrolls.")
                                .arg(n)
                                .arg(GetTitle(0).isEmpty() ? QStringLiteral("the table") : GetTitle(0)));
    return n;
}

void CBuffer::Reload() {
    // Callers reload because the table changed behind the buffer: the held
    // rows must not stand in for a read.
    const bool wasAll = m_bAllLoaded;
    m_bAllLoaded = false;
    LoadWindow(m_dWindowTop, m_dWindowBase, wasAll, true);
}

void CBuffer::Unload() {
    ClearRows(&m_pRows);
    m_bAllLoaded = false;
}

// The margin is measured from the middle of the window and can only extend it. For a window from
// 1000 to 1200 the middle is 1100: an upper margin of 500 starts the load at 600, one of 50 leaves
// it at 1000.
double CBuffer::GetLoadTop() const {
    const double middle = m_dWindowTop + (m_dWindowBase - m_dWindowTop) * 0.5;
    return std::min(m_dWindowTop, middle - m_dUpperMargin);
}

double CBuffer::GetLoadBase() const {
    const double middle = m_dWindowTop + (m_dWindowBase - m_dWindowTop) * 0.5;
    return std::max(m_dWindowBase, middle + m_dLowerMargin);
}

void CBuffer::SetMargins(double upper, double lower) {
    m_dUpperMargin = upper;
    m_dLowerMargin = lower;
}

CExtRecordset* CBuffer::SetDatabase(CDynaDatabase* database) {
    CExtRecordset* r = GetRecordset();
    if (r)
        r->setConnection(database);
    return r;
}

CDynaDatabase* CBuffer::GetDatabase() const {
    CExtRecordset* r = GetRecordset();
    return r ? r->GetDatabase() : nullptr;
}

IKelvaneDoc* CBuffer::GetUndoDocument() const { return m_pOwnerDoc ? m_pOwnerDoc : GetActiveKelvaneDoc(); }

// The well comes from the undo document, so it is empty when the buffer has no owner document and
// none is active.
QString CBuffer::WellOfRows() const {
    const IKelvaneDoc* doc = GetUndoDocument();
    return doc ? doc->GetUwi() : QString();
}

bool CBuffer::MayWriteRows(QString* error) const {
    QString refusal;
    if (MayWriteWell(GetDatabase(), WellOfRows(), &refusal))
        return true;
    // The refusal is kept in the buffer as well, so it is not lost when the caller passes no error
    // text.
    m_strShownError = refusal;
    if (error)
        *error = refusal;
    return false;
}

// ---- Rows ----------------------------------------------------------------

CBufferDataObject* CBuffer::GetAt(int i) const {
    if (!m_pRows || i < 0 || i >= int(m_pRows->size()))
        return nullptr;
    return (*m_pRows)[size_t(i)];
}

// Gives -1 when there is no array, as after Unload or a load without records, and 0 for an empty
// one. Test for more than 0 before using the last row.
int CBuffer::GetCount() const { return m_pRows ? int(m_pRows->size()) : -1; }

bool CBuffer::InsertAt(int i, CBufferDataObject* row) {
    if (!m_pRows)
        m_pRows = new CRowArray;
    // Index 0 works on an empty array too, but the index just past the last row is refused. On
    // false the row has not been taken over and still belongs to the caller.
    if (i < 0 || (i != 0 && i >= int(m_pRows->size())))
        return false;
    m_pRows->insert(m_pRows->begin() + i, row);
    return true;
}

bool CBuffer::RemoveAt(int i) {
    CBufferDataObject* row = DetachAt(i);
    delete row;
    return row != nullptr;
}

// Takes the row out without deleting it: the caller owns it from here on. RemoveAt builds on this
// and deletes the row.
CBufferDataObject* CBuffer::DetachAt(int i) {
    if (!m_pRows || i < 0 || i >= int(m_pRows->size()))
        return nullptr;
    CBufferDataObject* row = (*m_pRows)[size_t(i)];
    m_pRows->erase(m_pRows->begin() + i);
    return row;
}

// Moves back over neighbours of equal depth: with 100, 250, 250, 250 and index 3 it gives 1.
int CBuffer::FirstIndexAtSameDepth(int i) const {
    if (i < 0 || !m_pRows || i >= int(m_pRows->size()))
        return -1;
    const double d = GetRowDepth(*m_pRows, i);
    while (i > 0 && DoubleEqual(GetRowDepth(*m_pRows, i - 1), d))
        --i;
    return i;
}

int CBuffer::FindByTwoTextKeys(const QString& first, const QString& second) const {
    if (!m_pRows)
        return -1;
    // Runs from the end, so the last of several matching rows is the one returned.
    for (int k = int(m_pRows->size()) - 1; k >= 0; --k)
        if (GetRowTextField(*m_pRows, k, 0).compare(first, Qt::CaseInsensitive) == 0 &&
            GetRowTextField(*m_pRows, k, 1).compare(second, Qt::CaseInsensitive) == 0)
            return k;
    return -1;
}

// ---- Searches ------------------------------------------------------------

int CBuffer::FindByDepth(double depth, const QString& op, int which) {
    if (!m_pRows || m_pRows->empty())
        return -1;
    const CRowArray& rows = *m_pRows;
    auto depthOf = [&](int k) {
        return which == 1 ? GetRowDepth(rows, k) : which == 2 ? GetRowBaseDepth(rows, k) : GetRowThirdDepth(rows, k);
    };
    const int last = int(rows.size()) - 1;
    int lo = 0, hi = last;
    m_nCurIndex = 0;
    while (lo <= hi) {
        const int mid = lo + (hi - lo) / 2;
        m_nCurIndex = mid;
        const double d = depthOf(mid);
        if (DoubleEqual(d, depth)) {
            if (HasChar(op, '='))
                return mid;
            if (Is(op, "<"))
                return mid - 1;
            if (Is(op, ">"))
                return mid < last ? mid + 1 : -1;
            return -1;
        }
        if (depth > d)
            lo = mid + 1;
        else
            hi = mid - 1;
    }
    // Without an equal row, the last row probed borders the gap on one side or the other. For 100,
    // 200, 300 and a depth of 250 the probes are 200 and then 300, so ">=" gives index 2 and "<="
    // index 1.
    const double d = depthOf(m_nCurIndex);
    if (d > depth) {
        if (HasChar(op, '>'))
            return m_nCurIndex;
        if (HasChar(op, '<'))
            return m_nCurIndex - 1;
        return -1;
    }
    if (HasChar(op, '<'))
        return m_nCurIndex;
    if (HasChar(op, '>'))
        return m_nCurIndex < last ? m_nCurIndex + 1 : -1;
    return -1;
}

// Searches row by row and trusts only the ascending run at the start, for rows that a bisection
// could not handle. It leaves m_nCurIndex alone.
int CBuffer::FindByDepthLinear(double depth, const QString& op, int which) const {
    if (!m_pRows || m_pRows->empty())
        return -1;
    const CRowArray& rows = *m_pRows;
    const int count = int(rows.size());
    int k = 0;
    double previous = 0;
    for (; k < count; ++k) {
        const double d = which == 1 ? GetRowDepth(rows, k) : GetRowBaseDepth(rows, k);
        if (k > 0 && d < previous)
            break; // end of the ascending run
        previous = d;
        if (DoubleEqual(d, depth)) {
            if (HasChar(op, '='))
                return k;
            if (Is(op, "<"))
                return k - 1;
            if (Is(op, ">"))
                return k + 1 < count ? k + 1 : -1;
            continue;
        }
        if (d > depth) {
            if (HasChar(op, '>'))
                return k;
            if (HasChar(op, '<'))
                return k - 1;
            return -1;
        }
    }
    // The run ended before the depth was reached, so its last row is the nearest one above. With
    // 100, 200, 150 and a depth of 250, the loop stops at index 2 and "<=" gives index 1.
    return HasChar(op, '<') ? k - 1 : -1;
}

int CBuffer::CompareKeyText(const QString& rowText, const QString& key, int which) const {
    (void)which;
    return QString::compare(rowText, key, Qt::CaseSensitive);
}

QString CBuffer::KeyTextOf(const CRowArray& rows, int k, int which) const {
    return which == 0 ? GetRowKeyText(rows, k) : GetRowSecondKeyText(rows, k);
}

int CBuffer::FindByKey(const QString& keyIn, const QString& op, int which) {
    if (!m_pRows || m_pRows->empty())
        return -1;
    // Any key but the first is searched in lower case. Under the case-sensitive CompareKeyText of
    // this class, the rows' own key text has to be lower case as well to match.
    const QString key = which == 0 ? keyIn : keyIn.toLower();
    if (!IsKeyOrdered(which))
        return FindKeyLinear(key, op, which);
    const CRowArray& rows = *m_pRows;
    const int last = int(rows.size()) - 1;
    int lo = 0, hi = last;
    m_nCurIndex = 0;
    while (lo <= hi) {
        const int mid = lo + (hi - lo) / 2;
        m_nCurIndex = mid;
        const int c = CompareKeyText(KeyTextOf(rows, mid, which), key, which);
        if (c == 0) {
            if (HasChar(op, '=')) {
                // The bisection may land anywhere in a run of equal keys, so this steps back to
                // its first row. m_nCurIndex ends one before the row returned, hence -1 for row 0,
                // whereas FindKeyLinear leaves it on the match.
                int k = mid;
                while (k > 0 && CompareKeyText(KeyTextOf(rows, k - 1, which), key, which) == 0)
                    --k;
                m_nCurIndex = k - 1;
                return k;
            }
            if (Is(op, "<"))
                return mid - 1;
            if (Is(op, ">"))
                return mid < last ? mid + 1 : -1;
            return -1;
        }
        if (c < 0)
            lo = mid + 1;
        else
            hi = mid - 1;
    }
    const bool after = CompareKeyText(KeyTextOf(rows, m_nCurIndex, which), key, which) > 0;
    if (after) {
        if (HasChar(op, '>'))
            return m_nCurIndex;
        if (HasChar(op, '<'))
            return m_nCurIndex - 1;
        return -1;
    }
    if (HasChar(op, '<'))
        return m_nCurIndex;
    if (HasChar(op, '>'))
        return m_nCurIndex < last ? m_nCurIndex + 1 : -1;
    return -1;
}

// For rows not sorted by the key. Neighbours say nothing about order here, so without an equal key
// even "<=" and ">=" find nothing.
int CBuffer::FindKeyLinear(const QString& key, const QString& op, int which) {
    const CRowArray& rows = *m_pRows;
    const int count = int(rows.size());
    for (int k = 0; k < count; ++k) {
        if (CompareKeyText(KeyTextOf(rows, k, which), key, which) != 0)
            continue;
        m_nCurIndex = k;
        if (HasChar(op, '='))
            return k;
        if (Is(op, "<"))
            return k - 1;
        if (Is(op, ">")) {
            int e = k;
            while (e + 1 < count && CompareKeyText(KeyTextOf(rows, e + 1, which), key, which) == 0)
                ++e;
            return e + 1 < count ? e + 1 : -1;
        }
        return -1;
    }
    return -1;
}

// Compares runs of digits by value and the rest character by character, so "A9" comes before "A10"
// and "07" equals "7". A run may hold one decimal point, which puts "1.5" after "1.25". If one
// text is the start of the other, the shorter comes first.
int CompareKeyTextNumeric(const QString& a, const QString& b, Qt::CaseSensitivity cs) {
    auto numberAt = [&](const QString& s, qsizetype& i) {
        const qsizetype start = i;
        bool point = false;
        while (i < s.size() && (s[i].isDigit() || (s[i] == QLatin1Char('.') && !point))) {
            if (s[i] == QLatin1Char('.'))
                point = true;
            ++i;
        }
        const QByteArray text = s.mid(start, i - start).toLatin1();
        double v = 0;
        std::from_chars(text.constData(), text.constData() + text.size(), v);
        return v;
    };
    qsizetype i = 0, j = 0;
    while (i < a.size() && j < b.size()) {
        if (a[i].isDigit() && b[j].isDigit()) {
            const double x = numberAt(a, i);
            const double y = numberAt(b, j);
            if (x < y)
                return -1;
            if (x > y)
                return 1;
            continue;
        }
        QChar ca = a[i], cb = b[j];
        if (cs == Qt::CaseInsensitive) {
            ca = ca.toLower();
            cb = cb.toLower();
        }
        if (ca != cb)
            return ca < cb ? -1 : 1;
        ++i;
        ++j;
    }
    if (i < a.size())
        return 1;
    if (j < b.size())
        return -1;
    return 0;
}

QString FormatLoadDepth(double depth) { return FormatFixed(depth, 2); }

// ---- Change replay and write-back helpers --------------------------------

QString CBuffer::GetFieldCaption(int field) const {
    (void)field;
    return QStringLiteral("virtual function not overridden yet");
}

// The base class writes nothing and reports failure, whereas the default undo and redo below
// report success without doing anything.
bool CBuffer::CommitRowChange(CBufferDataObject* oldRow, CBufferDataObject* newRow, QString* error,
                              const QString& undoLabel, bool noUndo) {
    (void)oldRow; (void)newRow; (void)error; (void)undoLabel; (void)noUndo;
    return false;
}

bool CBuffer::UndoChange(CBufferDataObject*, CBufferDataObject*, QString*, bool*, bool) { return true; }
bool CBuffer::RedoChange(CBufferDataObject*, CBufferDataObject*, QString*, bool*, bool) { return true; }
QString CBuffer::StoredRowPrint(const CBufferDataObject*) { return {}; }

// Runs the work in a transaction of its own or joins the one already open. Only a transaction
// started here is committed here, and a failing commit is rolled back and reported like a failing
// step.
bool CBuffer::RunWriteTransaction(CDynaDatabase* db, const std::function<void()>& work, QString* error) {
    if (!db) {
        if (error)
            *error = QStringLiteral("No database connection");
        return false;
    }
    QString failure;
    bool started = false;
    try {
        started = db->BeginTrans(); // false inside a caller's transaction: it commits
        work();
        if (started)
            db->CommitTrans();
        return true;
    } catch (const kv::DbError& e) {
        // Swallowing the error here would let the outer transaction commit half of the work, so it
        // goes on to whoever opened that transaction.
        if (!started && db->inTransaction())
            throw; // the caller's transaction rolls back and reports
        failure = e.text();
    }
    try {
        db->Rollback();
    } catch (const kv::DbError& e) {
        // The first error is the one worth reporting, unless the connection
        // had to be closed to drop the work.
        if (!db->isOpen())
            failure += QLatin1Char('\n') + e.text();
    }
    if (error)
        *error = failure;
    TaskModalMessageBox(nullptr, failure, QString(), kv::mb::Ok | kv::mb::IconError);
    return false;
}

// Puts all steps of an undo or redo in one transaction. A RunWriteTransaction called by a step
// finds it open, joins it and passes its database errors up to here. Steps that return false are
// rolled back too, but without a message, as failure is then empty.
bool CBuffer::RunReplay(const std::function<bool()>& steps, QString* error) {
    CDynaDatabase* db = GetDatabase();
    if (!db || !db->BeginTrans())
        return steps(); // the caller's transaction (or none): its owner rolls back and reports
    QString failure;
    try {
        if (steps()) {
            db->CommitTrans();
            return true;
        }
    } catch (const kv::DbError& e) {
        failure = e.text();
    } catch (...) {
        // Nothing of the replay stays, whatever stopped it.
        try {
            db->Rollback();
        } catch (...) {
        }
        // The cached rows may already show the undone steps, so they are read again before the
        // exception goes on.
        Reload();
        throw;
    }
    try {
        db->Rollback();
    } catch (const kv::DbError& e) {
        if (!db->isOpen())
            failure += QLatin1Char('\n') + e.text();
    }
    if (!failure.isEmpty()) {
        if (error)
            *error = failure;
        TaskModalMessageBox(nullptr, failure, QString(), kv::mb::Ok | kv::mb::IconError);
    }
    // The cache followed steps that are undone now.
    Reload();
    return false;
}

// A statement that touches no row is no database error by itself. Throwing one makes the
// surrounding transaction roll back instead of committing a change that never happened.
void CBuffer::RequireAffected(long long affected, const QString& what) {
    if (affected <= 0)
        throw kv::DbError(what + QStringLiteral(": no row was found"), QString());
}

// Takes over both copies: they go to the undo stack, or are deleted here when there is none. The
// caller must not use them afterwards.
bool CBuffer::RecordUndo(int kind, const QString& label, CBufferDataObject* oldCopy, CBufferDataObject* newCopy,
                         bool newGroup) {
    IKelvaneDoc* doc = GetUndoDocument();
    IUndoStack* stack = doc ? doc->GetUndoStack() : nullptr;
    if (!stack) {
        delete oldCopy;
        delete newCopy;
        return false;
    }
    return stack->AddAction(kind, label, this, oldCopy, newCopy, newGroup);
}

void CBuffer::NoteRowRewritten(const CBufferDataObject* row) {
    IKelvaneDoc* doc = GetUndoDocument();
    if (IUndoStack* stack = doc ? doc->GetUndoStack() : nullptr)
        stack->RowRewritten(this, row);
}

int CBuffer::InsertRowByDepth(CBufferDataObject* row) {
    if (!m_pRows)
        m_pRows = new CRowArray;
    // GetRowDepth reads a row only through an array and an index, so the new row sits at the end
    // for a moment to have its depth read.
    m_pRows->push_back(row);
    const int n = int(m_pRows->size()) - 1;
    const double d = GetRowDepth(*m_pRows, n);
    m_pRows->pop_back();
    int pos = n;
    // Passes only rows that are strictly deeper, so a new row lands behind those of equal depth:
    // 200 put into 100, 200, 200, 300 gets index 3. This keeps the order FindByDepth relies on.
    while (pos > 0 && DoubleGreater(GetRowDepth(*m_pRows, pos - 1), d))
        --pos;
    m_pRows->insert(m_pRows->begin() + pos, row);
    return pos;
}
