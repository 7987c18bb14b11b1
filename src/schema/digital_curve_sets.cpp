#include "schema/digital_curve_sets.h"

#include "common/message_box.h"
#include "platform/interaction.h"

namespace {

void ShowDbError(const kv::DbError& e) {
    TaskModalMessageBox(nullptr, e.text(), QString(), kv::mb::Ok | kv::mb::IconError);
}

QString ChunkFilter(const QString& uwi, const QString& curveId) {
    return CExtRecordset::SqlTextTerm("UWI", uwi) + QStringLiteral(" AND ") +
           CExtRecordset::SqlTextTerm("CURVE_ID", curveId);
}

} // namespace

const TableDef<CDigitalCurveSet>& CDigitalCurveSet::Def() {
    using C = CDigitalCurveSet;
    static const TableDef<C> def{
        .table = "KV_DIGITAL_CURVE",
        .columns = {Text("UWI", &C::m_UWI), Text("ID", &C::m_ID), Text("UNITS", &C::m_UNITS),
                    Text("DEPTH_UNITS", &C::m_DEPTH_UNITS), Num("NULL_VALUE", &C::m_NULL_VALUE, 5),
                    Text("REMARK", &C::m_REMARK), Blob("DIGITS", &C::m_DIGITS)},
        .key = {.guard = "ID", .terms = {{"UWI = ", "UWI"}, {" AND ID = ", "ID"}}},
        // The block travels as DIGITS, or under SYBASE as m_Samples loaded from
        // and saved to the chunk rows; under ORACLE IDs are made unique in
        // capitals and UWI follows the import's well (archive steps).
        .rowName = "curve",
        .rowsName = "curves",
    };
    return def;
}

// The keys are given here, not in the description: GCC 12 at -O3 warns falsely
// (maybe-uninitialized) on a description holding both key-filter terms and keys.
void CDigitalCurveSet::DeclareKeys(kv::TableDesc& table) {
    table.primaryKey = {"UWI", "ID"};
    table.rowName = QString::fromUtf8(Def().rowName);
    table.rowsName = QString::fromUtf8(Def().rowsName);
}

bool CDigitalCurveSet::LoadDigits() {
    m_Samples.Free();
    QByteArray joined;
    try {
        CDigitalCurveDigitSet chunks(GetDatabase());
        chunks.m_filter = ChunkFilter(m_UWI, m_ID);
        chunks.m_sort = QStringLiteral("SEQ_NO");
        chunks.Open(CDynaRecordset::snapshot);
        for (; chunks.IsOpen() && !chunks.IsEOF(); chunks.MoveNext()) {
            if (!chunks.m_DIGITS.isEmpty()) // a NULL chunk adds nothing
                joined.append(chunks.m_DIGITS);
        }
        chunks.Close();
    } catch (const kv::DbError& e) {
        // Whatever was read before the failure stays in the block.
        if (!joined.isEmpty())
            m_Samples.SetBytes(joined);
        ShowDbError(e);
        return false;
    }
    // Handed over once at the end: sharing the growing array on every chunk
    // would copy it again for each one.
    if (!joined.isEmpty())
        m_Samples.SetBytes(joined);
    return true;
}

bool CDigitalCurveSet::SaveDigits() {
    const QString uwi = m_strImportUWI.isEmpty() ? m_UWI : m_strImportUWI;
    const QString curveId = m_strImportID.isEmpty() ? m_ID : m_strImportID;
    CDynaDatabase* db = GetDatabase();
    try {
        if (!db)
            throw kv::DbError(QStringLiteral("No database connection."), QString());
        db->execute(QStringLiteral("DELETE FROM KV_DIGITAL_CURVE_DIGIT WHERE UWI = ? AND CURVE_ID = ?"),
                    {uwi, curveId});
        const QByteArray block = m_Samples.GetBytes();
        if (block.isEmpty())
            return true;
        // Opened on the key just emptied: it only adds rows, so nothing is read.
        CDigitalCurveDigitSet chunks(db);
        chunks.m_filter = ChunkFilter(uwi, curveId);
        chunks.Open(CDynaRecordset::snapshot);
        int seqNo = 1;
        for (qsizetype pos = 0; pos < block.size(); pos += kCurveDigitChunkBytes, ++seqNo) {
            chunks.AddNew();
            chunks.m_UWI = uwi;
            chunks.m_CURVE_ID = curveId;
            chunks.m_SEQ_NO.SetValue(seqNo);
            chunks.m_DIGITS = block.mid(pos, kCurveDigitChunkBytes);
            chunks.Update();
        }
        chunks.Close();
    } catch (const kv::DbError& e) {
        ShowDbError(e);
        return false;
    }
    return true;
}

bool CDigitalCurveSet::StoreDigits(const QString& dialect, const CXYBinary& samples) {
    CDynaDatabase* db = GetDatabase();
    const bool chunked = dialect == QLatin1String(kDialectSybase);
    bool inTransaction = false;
    try {
        // Only whether the row exists is read here, never the old block.
        m_fetchLongBinaries = false;
        if (!Open(CDynaRecordset::snapshot) || (IsBOF() && IsEOF())) {
            if (IsOpen())
                Close();
            return true;
        }
        if (chunked) {
            // Inside a caller's transaction the chunks join it: the caller
            // commits or rolls back.
            inTransaction = db->BeginTrans();
            m_Samples = samples;
            const bool saved = SaveDigits();
            if (inTransaction) {
                if (saved)
                    db->CommitTrans();
                else
                    db->Rollback();
            }
            inTransaction = false;
            Close();
            return saved;
        }
        // Every other dialect keeps the block in DIGITS, written through the
        // row without reading the old block (the filter is the caller's key;
        // should it select several rows, the first is written).
        Edit();
        m_DIGITS = samples.GetBytes();
        SetFieldDirty(&m_DIGITS);
        Update();
        Close();
        m_DIGITS.clear(); // the caller's block stays the caller's
        return true;
    } catch (const kv::DbError& e) {
        if (inTransaction)
            db->Rollback();
        if (IsOpen())
            Close();
        m_fetchLongBinaries = false;
        m_DIGITS.clear();
        ShowDbError(e);
        return false;
    }
}

const TableDef<CDigitalCurveDigitSet>& CDigitalCurveDigitSet::Def() {
    using C = CDigitalCurveDigitSet;
    static const TableDef<C> def{
        .table = "KV_DIGITAL_CURVE_DIGIT",
        .columns = {Text("UWI", &C::m_UWI), Text("CURVE_ID", &C::m_CURVE_ID),
                    Num("SEQ_NO", &C::m_SEQ_NO), Blob("DIGITS", &C::m_DIGITS)},
        .primaryKey = {"UWI", "CURVE_ID", "SEQ_NO"},
        // Reading: an empty DIGITS is stored NULL; CURVE_ID in capitals under
        // ORACLE (archive steps).
        .rowName = "block of curve samples",
        .rowsName = "blocks of curve samples",
    };
    return def;
}

const TableDef<CDigitalCurveScaleSet>& CDigitalCurveScaleSet::Def() {
    using C = CDigitalCurveScaleSet;
    static const TableDef<C> def{
        .table = "KV_DIGITAL_CURVE_SCALE",
        .columns = {Text("UWI", &C::m_UWI), Text("CURVE_ID", &C::m_CURVE_ID),
                    Num("TOP_DEPTH", &C::m_TOP_DEPTH, 5), Num("BOTTOM_DEPTH", &C::m_BOTTOM_DEPTH, 5),
                    Text("BACKUP_SCALE_TYPE", &C::m_BACKUP_SCALE_TYPE), Text("MATRIX", &C::m_MATRIX),
                    Text("VERT_SCALE_RATIO", &C::m_VERT_SCALE_RATIO),
                    Text("TRANSFORM_TYPE", &C::m_TRANSFORM_TYPE),
                    Num("LEFT_SCALE", &C::m_LEFT_SCALE, 5), Num("RIGHT_SCALE", &C::m_RIGHT_SCALE, 5)},
        .key = {.guard = "TOP_DEPTH",
                .terms = {{"UWI = ", "UWI"},
                          {" AND TOP_DEPTH = ", "TOP_DEPTH"},
                          {"  AND BOTTOM_DEPTH = ", "BOTTOM_DEPTH"}}},
        // Under ORACLE reading also accepts the row only when its curve exists
        // (m_bAcceptRow) and moves it to the import's well (archive steps).
        .archive = {.order = {"UWI", "CURVE_ID", "TOP_DEPTH", "BOTTOM_DEPTH", "BACKUP_SCALE_TYPE",
                              "MATRIX", "VERT_SCALE_RATIO", "TRANSFORM_TYPE", "RIGHT_SCALE",
                              "LEFT_SCALE"}},
        .rowName = "curve scale",
        .rowsName = "curve scales",
    };
    return def;
}

void CDigitalCurveScaleSet::BuildKeyFilter() {
    m_keyFilter.clear();
    if (m_BOTTOM_DEPTH.IsNull())
        return;
    CTableSet::BuildKeyFilter();
}

const TableDef<CDigitalCurveDataSet>& CDigitalCurveDataSet::Def() {
    using C = CDigitalCurveDataSet;
    static const TableDef<C> def{
        .table = "KV_DIGITAL_CURVE_DATA",
        .columns = {Text("UWI", &C::m_UWI), Text("CURVE_ID", &C::m_CURVE_ID),
                    Num("DEPTH", &C::m_DEPTH, 2), Num("MIN_VALUE", &C::m_MIN_VALUE, 5),
                    Num("AVE_VALUE", &C::m_AVE_VALUE, 5), Num("MAX_VALUE", &C::m_MAX_VALUE, 5)},
        // Reading: CURVE_ID in capitals under ORACLE (archive step).
        .rowName = "curve summary depth",
        .rowsName = "curve summary depths",
    };
    return def;
}

// The table classes are instantiated here once; their header declares them
// extern so that no other file instantiates them again.
template class CTableSet<CDigitalCurveSet>;
template class CTableSet<CDigitalCurveDigitSet>;
template class CTableSet<CDigitalCurveScaleSet>;
template class CTableSet<CDigitalCurveDataSet>;
