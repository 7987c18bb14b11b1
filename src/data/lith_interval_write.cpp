// Write-back of lithology intervals: the bed rules, one transaction per bed,
// the component and sub-table writers, and undo/redo replay.
#include "common/dyna_database.h"
#include "common/message_box.h"
#include "common/number_text.h"
#include "data/doc_services.h"
#include "data/lith_interval_buffer.h"
#include "platform/db_error.h"
#include "platform/interaction.h"
#include "platform/sql_text.h"

#include <QVariant>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

namespace {

// The bed-bound fills (not the "   []" ones) lying in top .. base.
void deleteBedFills(CDynaDatabase* db, const QString& uwi, bool facies, double top, double base) {
    // NULL SYSTEM_INFO belongs to the lithology fills: otherwise such rows
    // would match neither test and be inserted again at every change.
    db->execute(QStringLiteral("DELETE FROM KV_GENERIC_CATEGORY WHERE UWI = ? AND TOP_DEPTH >= ? AND "
                               "BASE_DEPTH <= ? AND NOT ((Right([FILL_ID],5)= '   []'))") +
                    (facies ? QStringLiteral(" AND SYSTEM_INFO = 'Facies'")
                            : QStringLiteral(" AND (SYSTEM_INFO IS NULL OR SYSTEM_INFO <> 'Facies')")),
                {uwi, top, base});
}

bool isFaciesLog(const QString& logId) {
    return logId.compare(QLatin1String("facies"), Qt::CaseInsensitive) == 0;
}

// Whether the fill lies within a stored bed of its kind other than the bed
// written (at its old depths bt .. bb or its new ones at .. ab in log `logId`).
bool fillInAnotherBed(CDynaDatabase* db, const QString& uwi, const QString& logId, bool facies, const LithSubRow& f,
                      double bt, double bb, double at, double ab) {
    const double top = std::round(f.subTop() * 100.0) / 100.0, base = std::round(f.subBase() * 100.0) / 100.0;
    const QString kind = facies ? QStringLiteral("UPPER(LITH_LOG_ID) = 'FACIES'")
                                : QStringLiteral("UPPER(LITH_LOG_ID) <> 'FACIES'");
    return !db->selectTexts(QStringLiteral("SELECT 1 FROM KV_LITH_INTERVAL WHERE UWI = ? AND ") + kind +
                                QStringLiteral(" AND TOP_DEPTH <= ? AND BASE_DEPTH >= ? AND NOT (UPPER(LITH_LOG_ID) = "
                                               "UPPER(?) AND ((TOP_DEPTH = ? AND BASE_DEPTH = ?) OR (TOP_DEPTH = ? "
                                               "AND BASE_DEPTH = ?)))"),
                            {uwi, top, base, logId, bt, bb, at, ab})
                .empty();
}

// After a bed's row is gone: the bed-bound fills in top .. base that were
// its own. Fills carry no log, so a fill inside a remaining bed of a log of
// its kind (the facies log, or any other) is that bed's and stays, unless it
// has the deleted bed's own depths and no remaining bed has them. Returns the
// fills deleted, as a user reads them.
QStringList deleteOrphanedBedFills(CDynaDatabase* db, const QString& uwi, bool facies, double top, double base) {
    const QString kind = facies ? QStringLiteral("UPPER(B.LITH_LOG_ID) = 'FACIES'")
                                : QStringLiteral("UPPER(B.LITH_LOG_ID) <> 'FACIES'");
    const QString where =
        QStringLiteral("UWI = ? AND TOP_DEPTH >= ? AND BASE_DEPTH <= ? AND NOT ((Right([FILL_ID],5)= '   []'))") +
        (facies ? QStringLiteral(" AND SYSTEM_INFO = 'Facies'")
                : QStringLiteral(" AND (SYSTEM_INFO IS NULL OR SYSTEM_INFO <> 'Facies')")) +
        QStringLiteral(" AND (NOT EXISTS (SELECT 1 FROM KV_LITH_INTERVAL B WHERE B.UWI = KV_GENERIC_CATEGORY.UWI AND ") +
        kind +
        QStringLiteral(" AND B.TOP_DEPTH <= KV_GENERIC_CATEGORY.TOP_DEPTH AND B.BASE_DEPTH >= KV_GENERIC_CATEGORY.BASE_DEPTH)"
                       " OR (TOP_DEPTH = ? AND BASE_DEPTH = ? AND NOT EXISTS (SELECT 1 FROM KV_LITH_INTERVAL B WHERE "
                       "B.UWI = ? AND ") +
        kind + QStringLiteral(" AND B.TOP_DEPTH = ? AND B.BASE_DEPTH = ?)))");
    const QVariantList params{uwi, top, base, top, base, uwi, top, base};
    QStringList named;
    for (const QStringList& f : db->selectTexts(
             QStringLiteral("SELECT GROUP_ID, FILL_ID, TOP_DEPTH, BASE_DEPTH FROM KV_GENERIC_CATEGORY WHERE ") + where +
                 QStringLiteral(" ORDER BY TOP_DEPTH, BASE_DEPTH, GROUP_ID, FILL_ID"),
             params)) {
        double t = 0, b = 0;
        ParseDoubleText(f.value(2), t);
        ParseDoubleText(f.value(3), b);
        named << QStringLiteral("fill %1 (%2) %3 – %4")
                     .arg(f.value(1).trimmed(), f.value(0).trimmed(), FormatFixed(t, 2), FormatFixed(b, 2));
    }
    db->execute(QStringLiteral("DELETE FROM KV_GENERIC_CATEGORY WHERE ") + where, params);
    return named;
}

// The detail tables keyed by the bed's depths and its component.
constexpr LithTable kDetailTables[] = {LithTable::RockColor,    LithTable::Classification, LithTable::GrainSize,
                                       LithTable::OilShow,      LithTable::Subinterval1,   LithTable::Subinterval2,
                                       LithTable::CategoryType, LithTable::CarbTexture};

bool sameExtent(const CLithIntervalData* a, const CLithIntervalData* b) {
    return DoubleEqual(a->m_dTopDepth, b->m_dTopDepth) && DoubleEqual(a->m_dBaseDepth, b->m_dBaseDepth);
}

double r2(double v) {
    return std::round(v * 100.0) / 100.0;
}

QVariant textParam(const QString& v) {
    return v.isEmpty() ? QVariant() : QVariant(v);
}
QVariant numParam(const QString& v) {
    double d = 0.0;
    if (v.isEmpty() || !ParseDoubleText(v, d))
        return QVariant();
    return QVariant(d);
}
QVariant numParam(const CNumberText& v) {
    return numParam(v.GetText());
}

QString textTerm(const char* column, const QString& value, QVariantList& params) {
    if (value.isEmpty())
        return QStringLiteral(" AND %1 IS NULL").arg(QLatin1String(column));
    params << value;
    return QStringLiteral(" AND %1 = ?").arg(QLatin1String(column));
}

QString names(CDynaDatabase* db, const QStringList& cols) {
    QStringList out;
    for (const QString& c : cols)
        out << kv::sqlName(c, db->engine());
    return out.join(QStringLiteral(", "));
}

long long insertRow(CDynaDatabase* db, const QString& table, const QStringList& cols,
                    const QVariantList& values) {
    QStringList marks;
    for (qsizetype i = 0; i < cols.size(); ++i)
        marks << QStringLiteral("?");
    return db->execute(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                           .arg(table, names(db, cols), marks.join(QStringLiteral(", "))),
                       values);
}

long long updateRow(CDynaDatabase* db, const QString& table, const QStringList& cols,
                    QVariantList values, const QString& where, const QVariantList& whereParams) {
    QStringList sets;
    for (const QString& c : cols)
        sets << kv::sqlName(c, db->engine()) + QStringLiteral(" = ?");
    values += whereParams;
    return db->execute(QStringLiteral("UPDATE %1 SET %2 WHERE %3")
                           .arg(table, sets.join(QStringLiteral(", ")), where),
                       values);
}

// Updates only the columns whose value differs from what the row held
// (`stored`, in the order of `cols`): a column the change leaves alone is not
// written, so that what another program stored there stays whole. Returns
// the rows matched (also when no column differs).
long long updateChangedColumns(CDynaDatabase* db, const QString& table, const QStringList& cols,
                               const QVariantList& values, const QVariantList& stored, const QString& where,
                               const QVariantList& whereParams) {
    QStringList changed;
    QVariantList changedValues;
    for (qsizetype i = 0; i < cols.size(); ++i) {
        const QVariant& now = values.value(i);
        const QVariant& was = stored.value(i);
        if (now.isNull() != was.isNull() || (!now.isNull() && now != was)) {
            changed << cols[i];
            changedValues << now;
        }
    }
    if (!changed.isEmpty())
        return updateRow(db, table, changed, changedValues, where, whereParams);
    return db->selectTexts(QStringLiteral("SELECT 1 FROM %1 WHERE %2").arg(table, where), whereParams).empty() ? 0 : 1;
}

char statusOf(const CLithIntervalData* before, const CLithIntervalData* after) {
    return after ? after->m_cStatus : before ? before->m_cStatus : ' ';
}

std::unique_ptr<CLithIntervalData> copyOf(const CLithIntervalData* src) {
    auto c = std::make_unique<CLithIntervalData>();
    c->CopyFrom(src);
    return c;
}

// Thrown inside a transaction when a row to change was not there.
struct NotFound {};

const QString kGoneText = QStringLiteral("The lithology interval was not found as stored: it may have been changed "
                                         "by another user. The lithology is read again.");

// Why the bed `before` was not found as stored: gone from its place (no bed
// of the log lies there now) it was deleted; otherwise it was changed.
QString goneText(CDynaDatabase* db, const QString& uwi, const QString& logId, const CLithIntervalData* before) {
    if (!before)
        return kGoneText;
    try {
        if (db->selectTexts(QStringLiteral("SELECT 1 FROM KV_LITH_INTERVAL WHERE UWI = ? AND LITH_LOG_ID = ? AND "
                                           "TOP_DEPTH < ? AND BASE_DEPTH > ?"),
                            {uwi, logId, r2(before->m_dBaseDepth), r2(before->m_dTopDepth)})
                .empty())
            return QStringLiteral("The bed %1 was deleted by another user. The lithology is read again.")
                .arg(CLithIntervalBuffer::BedDepthsText(before->m_dTopDepth, before->m_dBaseDepth));
    } catch (const kv::DbError&) {
    }
    return kGoneText;
}

bool isPendingStatus(char s) {
    return s != ' ' && s != 'n';
}

} // namespace

QStringList DeleteBedDetails(CDynaDatabase* db, const QString& uwi, const QString& logId, double top, double base) {
    const QVariantList key{uwi, logId, r2(top), r2(base)};
    for (LithTable t : kDetailTables)
        db->execute(QStringLiteral("DELETE FROM %1 WHERE UWI = ? AND LITH_LOG_ID = ? AND TOP_DEPTH = ? AND "
                                   "BASE_DEPTH = ?")
                        .arg(LithLayout(t).table),
                    key);
    db->execute(QStringLiteral("DELETE FROM KV_LITH_INTERBEDS WHERE UWI = ? AND ID = ? AND TOP_DEPTH = ? AND "
                               "BASE_DEPTH = ?"),
                key);
    return deleteOrphanedBedFills(db, uwi, isFaciesLog(logId), r2(top), r2(base));
}

// ---------------------------------------------------------------------------
// Commit path

bool CLithIntervalBuffer::CommitChange(CLithIntervalData* before, CLithIntervalData* after,
                                       QString* error, const QString& label, bool noUndo,
                                       const CLithIntervalData* asRead) {
    m_strShownError.clear();
    m_bKeptTheirs = false;
    if (!MayWriteRows(error))
        return false;
    std::unique_ptr<CLithIntervalData> b, a;
    const char status = statusOf(before, after);
    // Someone else may have changed the table since the beds were read.
    std::unique_ptr<CLithIntervalData> storedNow; // another user's bed, written over on Yes
    if (status == 'a' ? !refuseBedStoredMeanwhile(after, error)
                      : !confirmUnchangedSinceRead(before, status == 'd' ? nullptr : after, asRead, error, &storedNow))
        return false;
    // Yes to writing over their change: the rock rows written over are found
    // as stored now, not as this program last read them (the log may not
    // have read the change yet), and a rock this change leaves as it was
    // stays theirs, with the rows this change adds to it.
    if (storedNow && before)
        for (size_t n = 0; n < before->m_Components.size() && n < storedNow->m_Components.size(); ++n) {
            const LithComponent& theirs = storedNow->m_Components[n];
            for (LithComponent* c : {&before->m_Components[n],
                                     after && n < after->m_Components.size() && after->m_Components[n].m_cStatus == ' '
                                         ? &after->m_Components[n]
                                         : nullptr})
                if (c) {
                    c->m_strMajorRockType = theirs.m_strMajorRockType;
                    c->m_strBeddingType = theirs.m_strBeddingType;
                }
        }
    // Likewise a column of the bed this change leaves as it was: the update
    // writes only changed columns, and redo writes what the update left.
    if (storedNow && before && after && status == 'u')
        for (auto column : {&CLithIntervalData::m_strCycleBed, &CLithIntervalData::m_strStructureType,
                            &CLithIntervalData::m_strThinBedInd, &CLithIntervalData::m_strSampleQual,
                            &CLithIntervalData::m_strNoDataDesc, &CLithIntervalData::m_strSampleId})
            if (after->*column == before->*column)
                after->*column = storedNow.get()->*column;
    double lo = after ? after->m_dTopDepth : before ? before->m_dTopDepth : 0.0;
    double hi = after ? after->m_dBaseDepth : before ? before->m_dBaseDepth : 0.0;
    if (before) {
        lo = std::min(lo, before->m_dTopDepth);
        hi = std::max(hi, before->m_dBaseDepth);
    }
    // Undo gives back the bed as it was stored, also when that was another user's.
    if (!noUndo && before)
        b = copyOf(storedNow ? storedNow.get() : before);
    bool refresh = false;
    m_pChangedBed = status == 'u' && !m_bReplaying ? before : nullptr;
    const bool ok = applyChange(before, after, error, &refresh);
    m_pChangedBed = nullptr;
    // The after state is kept as written (sub-rows fitted to its depths), so
    // that redo writes exactly what the change wrote. It is copied before the
    // document reads its buffers again, which replaces the cached rows, `after`
    // among them.
    if (!noUndo && ok && after && status != 'd') {
        a = copyOf(after);
        a->m_cStatus = status;
    }
    // Read back before the undo action is recorded: the action keeps what
    // this write left stored, from that read.
    m_lastWritten.reset();
    if (ok) {
        if (!DoubleEqual(m_dChangedTop, 0.0) || !DoubleEqual(m_dChangedBase, 0.0)) {
            lo = std::min(lo, m_dChangedTop);
            hi = std::max(hi, m_dChangedBase);
        }
        notePrintsAfterWrite(lo, hi, status == 'd' ? nullptr : after);
        if (status == 'd' && before)
            m_lastWritten = std::make_pair(bedKey(before->m_dTopDepth, before->m_dBaseDepth), QStringLiteral("="));
    }
    if (!noUndo && ok)
        RegisterUndo(label, b.release(), a.release(), m_bNewUndoGroup);
    // Whatever this write recorded, the next change starts a step of its own
    // unless its caller says otherwise.
    m_bNewUndoGroup = true;
    m_lastWritten.reset();
    if (ok)
        tellBedsWritten();
    if (refresh)
        refreshDocument();
    return ok;
}

bool CLithIntervalBuffer::CommitRowChange(CBufferDataObject* oldRow, CBufferDataObject* newRow,
                                          QString* error, const QString& undoLabel, bool noUndo) {
    return CommitChange(static_cast<CLithIntervalData*>(oldRow),
                        static_cast<CLithIntervalData*>(newRow), error, undoLabel, noUndo);
}

bool CLithIntervalBuffer::CommitChangeOrDiscard(CLithIntervalData* before, CLithIntervalData* after,
                                                const QString& label, int, bool newGroup) {
    return RegisterUndo(label, before, after, newGroup);
}

bool CLithIntervalBuffer::ApplyChange(CLithIntervalData* before, CLithIntervalData* after,
                                      QString* error) {
    if (!MayWriteRows(error))
        return false;
    bool refresh = false;
    const bool ok = applyChange(before, after, error, &refresh);
    if (ok)
        tellBedsWritten();
    if (refresh)
        refreshDocument();
    return ok;
}

void CLithIntervalBuffer::NoteBedWrittenHere(const CLithIntervalData& bed) {
    notePrintsAfterWrite(bed.m_dTopDepth, bed.m_dBaseDepth, &bed);
    tellBedsWritten();
}

void CLithIntervalBuffer::tellBedsWritten() {
    if (IKelvaneDoc* doc = GetUndoDocument())
        doc->LithologyWritten(m_strUWI, m_strLithLogId);
}

void CLithIntervalBuffer::refreshDocument() {
    // Several beds changed: the owner document (else the active one) reads its
    // buffers again. Without a document the cache already holds every bed written.
    if (IKelvaneDoc* doc = GetUndoDocument())
        doc->RefreshData(-1);
}

bool CLithIntervalBuffer::applyChange(CLithIntervalData* before, CLithIntervalData* after,
                                      QString* error, bool* refresh) {
    m_dChangedTop = 0.0;
    m_dChangedBase = 0.0;
    // The rules see every stored bed the change meets, also those beyond the
    // window the cache was cut to.
    const char status = statusOf(before, after);
    if (after && (status == 'a' || (status == 'u' && before && !sameExtent(before, after)))) {
        double top = after->m_dTopDepth, base = after->m_dBaseDepth;
        if (before && status == 'u') {
            top = std::min(top, before->m_dTopDepth);
            base = std::max(base, before->m_dBaseDepth);
        }
        // Caching the stored beds may free `before`: its depths are kept for
        // the message.
        CLithIntervalData asBefore;
        if (before) {
            asBefore.m_dTopDepth = before->m_dTopDepth;
            asBefore.m_dBaseDepth = before->m_dBaseDepth;
        }
        bool beforeStored = true;
        if (!CacheStoredBeds(top, base, error, before, &beforeStored))
            return false;
        // Resized from a read someone else has changed since: the rules would
        // work on a bed that is not there.
        if (before && status == 'u' && !beforeStored)
            return refuseBedGone(error, &asBefore);
    }
    switch (status) {
    case 'a': {
        const int r = AddIntervalIfFree(before, after, error);
        if (r < 0)
            return false;
        if (r == 0)
            return true;
        const int b = AddBed(before, after, error);
        if (b > 0) {
            if (error && error->isEmpty())
                *error = QStringLiteral("Your bed %1 was not saved: it could not be fitted among the stored "
                                        "beds. Use View > Refresh Data and enter it again.")
                             .arg(BedDepthsText(after->m_dTopDepth, after->m_dBaseDepth));
            return false;
        }
        // A failed rule changed nothing (one transaction): nothing to read again.
        *refresh = b == 0;
        return b == 0;
    }
    case 'd':
        if (!WriteChange(before, after, error, false))
            return false;
        return RemoveCachedInterval(before, error);
    case 'u':
        if (!before || !after)
            return false;
        if (DoubleEqual(before->m_dTopDepth, after->m_dTopDepth) &&
            DoubleEqual(before->m_dBaseDepth, after->m_dBaseDepth)) {
            if (!WriteChange(before, after, error, false))
                return false;
            RemoveCachedInterval(before, error);
            InsertCachedInterval(after, error);
            return true;
        }
        return ResizeBed(before, after, error) == 0;
    default:
        return false;
    }
}

bool CLithIntervalBuffer::WriteChange(CLithIntervalData* before, CLithIntervalData* after,
                                      QString* error, bool resizeExisting) {
    if (!db())
        return false;
    const char status = statusOf(before, after);
    if ((status == 'd' || status == 'u') && !before)
        return false;
    if (status != 'd' && !after)
        return false;
    const bool own = beginWrite();
    bool ok = true;
    try {
        QVariantList keyParams;
        const QString tbl = QStringLiteral("KV_LITH_INTERVAL");
        QString where;
        if (before) {
            keyParams << m_strUWI << m_strLithLogId << r2(before->m_dTopDepth)
                      << r2(before->m_dBaseDepth);
            where =
                QStringLiteral("UWI = ? AND LITH_LOG_ID = ? AND TOP_DEPTH = ? AND BASE_DEPTH = ?");
        }
        // An update writes the columns the change changed: undo, writing the
        // other way, gives back the row exactly.
        auto fields = [&](const CLithIntervalData* r) {
            return QVariantList{m_strUWI,
                                m_strLithLogId,
                                r2(r->m_dTopDepth),
                                r2(r->m_dBaseDepth),
                                textParam(r->m_strCycleBed),
                                textParam(r->m_strStructureType),
                                textParam(r->m_strThinBedInd),
                                textParam(r->m_strSampleQual),
                                textParam(r->m_strNoDataDesc),
                                textParam(r->m_strSampleId)};
        };
        const QStringList cols{"UWI",          "LITH_LOG_ID",    "TOP_DEPTH",    "BASE_DEPTH",
                               "CYCLE_BED",    "STRUCTURE_TYPE", "THIN_BED_IND", "SAMPLE_QUAL",
                               "NO_DATA_DESC", "SAMPLE_ID"};
        m_intervalMoved = false;
        if (status == 'a') {
            insertRow(db(), tbl, cols, fields(after));
        } else if (status == 'd') {
            // The schema's cascades take the bed's components and their rows
            // along; the rows they do not reach go with them.
            if (db()->execute(QStringLiteral("DELETE FROM KV_LITH_INTERVAL WHERE ") + where,
                              keyParams) < 1)
                throw NotFound{};
            DeleteBedDetails(db(), m_strUWI, m_strLithLogId, before->m_dTopDepth, before->m_dBaseDepth);
        } else if (status == 'u') {
            // Moving the interval's depths carries its components and their rows along.
            const long long rows =
                before == m_pChangedBed
                    ? updateChangedColumns(db(), tbl, cols, fields(after), fields(before), where, keyParams)
                    : updateRow(db(), tbl, cols, fields(after), where, keyParams);
            if (rows < 1)
                throw NotFound{};
            m_intervalMoved = r2(before->m_dTopDepth) != r2(after->m_dTopDepth) ||
                              r2(before->m_dBaseDepth) != r2(after->m_dBaseDepth);
            // Detail rows with an empty rock or bedding type are no children of
            // their component for the cascade: they are moved here.
            if (m_intervalMoved)
                for (LithTable t : kDetailTables)
                    db()->execute(QStringLiteral("UPDATE %1 SET TOP_DEPTH = ?, BASE_DEPTH = ? WHERE UWI = ? AND "
                                                 "LITH_LOG_ID = ? AND TOP_DEPTH = ? AND BASE_DEPTH = ?")
                                      .arg(LithLayout(t).table),
                                  QVariantList{r2(after->m_dTopDepth), r2(after->m_dBaseDepth)} + keyParams);
        }
        if (status != 'd') {
            FitSubRowsToInterval(before, after);
            ok = WriteComponents(before, after, error, true, resizeExisting);
        }
    } catch (const NotFound&) {
        ok = false;
        m_reloadAfterWrite = true;
        dbError(goneText(db(), m_strUWI, m_strLithLogId, before), error);
    } catch (const kv::DbError& e) {
        ok = false;
        dbError(e.text(), error);
    }
    return endWrite(own, ok, error);
}

bool CLithIntervalBuffer::refuseBedGone(QString* error, const CLithIntervalData* before) {
    const bool own = beginWrite();
    m_reloadAfterWrite = true;
    dbError(goneText(db(), m_strUWI, m_strLithLogId, before), error);
    endWrite(own, false, error);
    return false;
}

bool CLithIntervalBuffer::beginWrite() {
    ++m_transactionDepth;
    return db()
        ->BeginTrans(); // false inside the transaction of a bed rule (or without transactions)
}

bool CLithIntervalBuffer::endWrite(bool own, bool ok, QString* error) {
    if (own) {
        try {
            if (ok)
                db()->CommitTrans();
        } catch (const kv::DbError& e) {
            ok = false;
            dbError(e.text(), error);
        }
        if (!ok) {
            try {
                db()->Rollback();
            } catch (const kv::DbError& e) {
                // The first error is the one reported, unless the connection
                // had to be closed to drop the work.
                if (!db()->isOpen()) {
                    if (error)
                        *error += QLatin1Char('\n') + e.text();
                    m_pendingMessages.push_back(e.text());
                }
            }
        }
    }
    if (--m_transactionDepth == 0) {
        flushMessages();
        if (m_reloadAfterWrite) {
            m_reloadAfterWrite = false;
            // The log draws what is stored now: a bed gone from the table goes
            // from the log too.
            reloadHeld();
            refreshDocument();
        }
    }
    return ok;
}

// ---------------------------------------------------------------------------
// Writers

bool CLithIntervalBuffer::WriteComponents(CLithIntervalData* before, CLithIntervalData* after,
                                          QString* error, bool writeSubTables,
                                          bool resizeExisting) {
    auto keyWhere = [&](double top, double base, const QString& mrt, const QString& bt,
                        QVariantList& p) {
        p << m_strUWI << m_strLithLogId << r2(top) << r2(base);
        // Two statements: the operands of one sum may be evaluated in either
        // order, and each term appends its value to the parameters.
        QString w = QStringLiteral("UWI = ? AND LITH_LOG_ID = ? AND TOP_DEPTH = ? AND BASE_DEPTH = ?") +
                    textTerm("MAJOR_ROCK_TYPE", mrt, p);
        return w + textTerm("BEDDING_TYPE", bt, p);
    };
    auto values = [&](const LithComponent& c, bool contacts) {
        QVariantList v{m_strUWI,
                       m_strLithLogId,
                       r2(after->m_dTopDepth),
                       r2(after->m_dBaseDepth),
                       textParam(c.m_strMajorRockType),
                       textParam(c.m_strRockModifier),
                       textParam(c.m_strBeddingType),
                       numParam(c.m_strSeqNo),
                       numParam(c.m_strMajorRockTypePct),
                       textParam(c.m_strCatDisplayInd),
                       textParam(c.m_strDrilledSection),
                       textParam(c.m_strBriefCmt),
                       textParam(c.m_strPrefixCmt),
                       textParam(c.m_strSuffixCmt),
                       textParam(c.m_strLithDesc),
                       numParam(c.m_strDipAngle),
                       numParam(c.m_strTvdExtentTop),
                       numParam(c.m_strTvdExtentBase)};
        if (contacts)
            v << textParam(c.m_strTopBeddingContact) << textParam(c.m_strBaseBeddingContact);
        return v;
    };
    const QStringList colsNoContacts =
        LithRockTypeColumns().mid(0, LithRockTypeColumns().size() - 2);
    const QString tbl = QStringLiteral("KV_LITH_MAJOR_ROCK_TYPE");
    // Stored rows of this bed sit under the before depths, or already under
    // the after depths when the interval row was moved in this transaction.
    const CLithIntervalData* storedKey = m_intervalMoved ? after : before;
    try {
        for (int n = int(after->m_Components.size()) - 1; n >= 0; --n) {
            LithComponent& c = after->m_Components[size_t(n)];
            const LithComponent* old = before && n < int(before->m_Components.size())
                                           ? &before->m_Components[size_t(n)]
                                           : nullptr;
            QVariantList p;
            switch (c.m_cStatus) {
            case ' ':
                if (resizeExisting) {
                    c.m_strBaseBeddingContact.clear();
                    const QString w =
                        keyWhere(c.m_strTopDepth.GetValue(0), c.m_strBaseDepth.GetValue(0),
                                 c.m_strMajorRockType, c.m_strBeddingType, p);
                    db()->execute(QStringLiteral("UPDATE KV_LITH_MAJOR_ROCK_TYPE SET "
                                                 "BASE_BEDDING_CONTACT = NULL WHERE ") +
                                      w,
                                  p);
                }
                break;
            case 'a':
                insertRow(db(), tbl, LithRockTypeColumns(), values(c, true));
                c.m_cStatus = ' ';
                break;
            case 'u':
            case 'r':
            case 'd': {
                if (!old)
                    throw NotFound{};
                const CLithIntervalData* key = c.m_cStatus == 'r' ? after : storedKey;
                const QString w = keyWhere(key->m_dTopDepth, key->m_dBaseDepth,
                                           old->m_strMajorRockType, old->m_strBeddingType, p);
                long long rows = 0;
                const bool remove =
                    c.m_cStatus == 'd' || (c.m_cStatus == 'r' && c.m_strMajorRockType.isEmpty());
                if (remove) {
                    // The cascades remove the component's sub-table rows with it.
                    rows = db()->execute(
                        QStringLiteral("DELETE FROM KV_LITH_MAJOR_ROCK_TYPE WHERE ") + w, p);
                } else if (before != m_pChangedBed) {
                    rows = updateRow(db(), tbl,
                                     resizeExisting ? colsNoContacts : LithRockTypeColumns(),
                                     values(c, !resizeExisting), w, p);
                } else {
                    // The row as stored: the old component under the key's depths.
                    QVariantList stored = values(*old, !resizeExisting);
                    stored[2] = r2(key->m_dTopDepth);
                    stored[3] = r2(key->m_dBaseDepth);
                    rows = updateChangedColumns(db(), tbl,
                                                resizeExisting ? colsNoContacts : LithRockTypeColumns(),
                                                values(c, !resizeExisting), stored, w, p);
                }
                if (rows < 1)
                    throw NotFound{};
                if (remove)
                    after->m_Components.erase(after->m_Components.begin() + n);
                else
                    c.m_cStatus = ' ';
                break;
            }
            default:
                break;
            }
        }
    } catch (const kv::DbError& e) {
        dbError(e.text(), error);
        return false;
    }
    if (!writeSubTables)
        return true;
    const LithTable order[] = {LithTable::RockColor,    LithTable::CategoryType,
                               LithTable::Subinterval1, LithTable::Subinterval2,
                               LithTable::OilShow,      LithTable::GrainSize,
                               LithTable::CarbTexture};
    for (LithTable t : order)
        if (!WriteSubTable(t, before, after, error))
            return false;
    if (!WriteGenericCategories(before, after, after->m_cStatus, error))
        return false;
    if (!WriteInterbed(before, after, after->m_cStatus, error))
        return false;
    return WriteSubTable(LithTable::Classification, before, after, error);
}

bool CLithIntervalBuffer::WriteSubTable(LithTable t, CLithIntervalData* before,
                                        CLithIntervalData* after, QString* error) {
    bool pending = false;
    for (LithComponent& c : after->m_Components)
        for (auto* list : c.lists(t))
            for (const LithSubRow& r : *list)
                pending = pending || isPendingStatus(r.m_cStatus);
    if (!pending)
        return true;
    const LithTableLayout& l = LithLayout(t);
    try {
        // Every stored row of the kind goes, under both keys (all MATRIX values
        // alike), and the rows held in memory are inserted again.
        const QString del = QStringLiteral("DELETE FROM %1 WHERE UWI = ? AND LITH_LOG_ID = ? AND "
                                           "TOP_DEPTH = ? AND BASE_DEPTH = ?")
                                .arg(l.table);
        if (before)
            db()->execute(
                del, {m_strUWI, m_strLithLogId, r2(before->m_dTopDepth), r2(before->m_dBaseDepth)});
        db()->execute(del,
                      {m_strUWI, m_strLithLogId, r2(after->m_dTopDepth), r2(after->m_dBaseDepth)});
        for (LithComponent& c : after->m_Components) {
            for (auto* list : c.lists(t)) {
                for (size_t i = list->size(); i-- > 0;)
                    if ((*list)[i].m_cStatus == 'd')
                        list->erase(list->begin() + qsizetype(i));
                for (LithSubRow& r : *list) {
                    QVariantList v;
                    for (qsizetype k = 0; k < l.columns.size(); ++k) {
                        const QString& name = l.columns[k];
                        if (name == QLatin1String("UWI"))
                            v << m_strUWI;
                        else if (name == QLatin1String("LITH_LOG_ID"))
                            v << m_strLithLogId;
                        else if (name == QLatin1String("TOP_DEPTH"))
                            v << r2(after->m_dTopDepth);
                        else if (name == QLatin1String("BASE_DEPTH"))
                            v << r2(after->m_dBaseDepth);
                        else if (name == QLatin1String("MAJOR_ROCK_TYPE"))
                            v << textParam(c.m_strMajorRockType);
                        else if (name == QLatin1String("BEDDING_TYPE"))
                            v << textParam(c.m_strBeddingType);
                        else if (name == QLatin1String("IS_GENERIC") &&
                                 t == LithTable::CategoryType)
                            v << QStringLiteral("%1").arg(r.m_bFlag ? "Y" : "N");
                        else if (name == QLatin1String("MATRIX") && t == LithTable::CarbTexture)
                            v << QStringLiteral("%1").arg(r.m_bFlag ? "y" : "n");
                        else if (l.numeric[size_t(k)])
                            v << numParam(r.m_values[size_t(k)]);
                        else
                            v << textParam(r.m_values[size_t(k)]);
                    }
                    insertRow(db(), l.table, l.columns, v);
                    r.m_cStatus = ' ';
                }
            }
        }
    } catch (const kv::DbError& e) {
        dbError(e.text(), error);
        return false;
    }
    return true;
}

bool CLithIntervalBuffer::WriteGenericCategories(CLithIntervalData* before,
                                                 CLithIntervalData* after, char, QString* error) {
    // A deleted bed writes no fill: its rows only leave the table.
    if (after && after->m_cStatus == 'd')
        after = nullptr;
    const double bt = before ? r2(before->m_dTopDepth) : 0,
                 bb = before ? r2(before->m_dBaseDepth) : 0;
    const double at = after ? r2(after->m_dTopDepth) : 0, ab = after ? r2(after->m_dBaseDepth) : 0;
    const bool same = at == bt && ab == bb;
    if (after) {
        for (LithComponent& c : after->m_Components) {
            for (LithSubRow& f : c.m_GenericFills) {
                if (!same) {
                    if (at > f.subBase() || f.subTop() > ab) {
                        f.m_cStatus = 'd';
                    } else {
                        if (f.subBase() > ab)
                            f.setSubBase(ab);
                        if (f.subTop() < at)
                            f.setSubTop(at);
                    }
                }
                if (f.m_cStatus != 'd')
                    f.m_cStatus = 'u';
            }
        }
    }
    const bool facies = m_strLithLogId.compare(QLatin1String("facies"), Qt::CaseInsensitive) == 0;
    const LithTableLayout& l = LithLayout(LithTable::GenericFill);
    auto insertFill = [&](const LithSubRow& f) {
        // A fill stored already (one kept for another bed, met again by an
        // undo that gives this bed back) is not stored twice.
        if (!db()->selectTexts(QStringLiteral("SELECT 1 FROM KV_GENERIC_CATEGORY WHERE UWI = ? AND GROUP_ID = ? AND "
                                              "FILL_ID = ? AND TOP_DEPTH = ? AND BASE_DEPTH = ?"),
                               {m_strUWI, textParam(f.col("GROUP_ID")), textParam(f.col("FILL_ID")),
                                numParam(f.col("TOP_DEPTH")), numParam(f.col("BASE_DEPTH"))})
                 .empty())
            return;
        QVariantList v;
        for (qsizetype k = 0; k < l.columns.size(); ++k) {
            if (l.columns[k] == QLatin1String("UWI"))
                v << m_strUWI; // the buffer's well, whichever document is active
            else if (l.numeric[size_t(k)])
                v << numParam(f.m_values[size_t(k)]);
            else
                v << textParam(f.m_values[size_t(k)]);
        }
        insertRow(db(), l.table, l.columns, v);
    };
    try {
        // A fill the new extent leaves out that lies in another bed (one this
        // bed overlaps, or a bed of another log of its kind) is that bed's too:
        // it stays stored as it was.
        std::vector<LithSubRow> keep;
        if (before && after && !same)
            for (const LithComponent& c : before->m_Components)
                for (const LithSubRow& f : c.m_GenericFills)
                    if (f.m_cStatus != 'd' && (at > f.subTop() || f.subBase() > ab) &&
                        fillInAnotherBed(db(), m_strUWI, m_strLithLogId, facies, f, bt, bb, at, ab))
                        keep.push_back(f);
        // What the new extent made of a kept fill is not written beside it.
        auto kept = [&](const LithSubRow& f) {
            for (const LithSubRow& k : keep)
                if (k.col("GROUP_ID") == f.col("GROUP_ID") && k.col("FILL_ID") == f.col("FILL_ID") &&
                    DoubleGreaterEqual(f.subTop(), k.subTop()) && DoubleLessEqual(f.subBase(), k.subBase()))
                    return true;
            return false;
        };
        if (before)
            deleteBedFills(db(), m_strUWI, facies, bt, bb);
        for (const LithSubRow& f : keep)
            insertFill(f);
        if (after) {
            for (LithComponent& c : after->m_Components) {
                auto& fills = c.m_GenericFills;
                for (size_t i = 0; i < fills.size();) {
                    LithSubRow& f = fills[i];
                    if (f.m_cStatus == 'd') {
                        fills.erase(fills.begin() + qsizetype(i));
                        continue;
                    }
                    if ((f.m_cStatus == 'a' || f.m_cStatus == 'u') && !kept(f))
                        insertFill(f);
                    ++i;
                }
            }
        }
    } catch (const kv::DbError& e) {
        dbError(e.text(), error);
        return false;
    }
    return true;
}

bool CLithIntervalBuffer::WriteInterbed(CLithIntervalData* before, CLithIntervalData* after, char,
                                        QString* error) {
    const QStringList& cols = LithInterbedColumns();
    const QString where = QStringLiteral("UWI = ? AND ID = ? AND TOP_DEPTH = ? AND BASE_DEPTH = ?");
    const QVariantList key{m_strUWI, m_strLithLogId, r2(after->m_dTopDepth),
                           r2(after->m_dBaseDepth)};
    try {
        // The row follows its bed: nothing stays behind under the old depths.
        if (before && (r2(before->m_dTopDepth) != r2(after->m_dTopDepth) ||
                       r2(before->m_dBaseDepth) != r2(after->m_dBaseDepth)))
            db()->execute(
                QStringLiteral("DELETE FROM KV_LITH_INTERBEDS WHERE ") + where,
                {m_strUWI, m_strLithLogId, r2(before->m_dTopDepth), r2(before->m_dBaseDepth)});
        const CLithInterbedData& ib = after->m_Interbed;
        if (ib.m_strId.isEmpty()) {
            db()->execute(QStringLiteral("DELETE FROM KV_LITH_INTERBEDS WHERE ") + where, key);
            return true;
        }
        const QVariantList v{m_strUWI,
                             m_strLithLogId,
                             r2(after->m_dTopDepth),
                             r2(after->m_dBaseDepth),
                             textParam(ib.m_strMainLithology),
                             textParam(ib.m_strSecLithology),
                             numParam(ib.m_strTopPercent),
                             numParam(ib.m_strBasePercent),
                             textParam(ib.m_strBeddingType),
                             textParam(ib.m_strSecGrainSizeFrom),
                             textParam(ib.m_strSecGrainSizeTo),
                             textParam(ib.m_strSecCarbTexFrom),
                             textParam(ib.m_strSecCarbTexTo),
                             textParam(ib.m_strInclined)};
        if (updateRow(db(), QStringLiteral("KV_LITH_INTERBEDS"), cols, v, where, key) < 1)
            insertRow(db(), QStringLiteral("KV_LITH_INTERBEDS"), cols, v);
    } catch (const kv::DbError& e) {
        dbError(e.text(), error);
        return false;
    }
    return true;
}
