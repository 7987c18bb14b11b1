/*
 * Turns database records of pictures, file links, comments and lithology interbeds into cached row
 * objects, and supplies the filter, sort and key text that each kind needs for it. BuildFilter
 * writes the selection into the recordset, CreateRowFromRecordset then copies the current record
 * into a new row, and the key methods let a row be found again by text. For pictures the steps
 * share a counter: it is cleared with the filter, raised for unreadable records and reported in
 * OnLoadEnd. Comments also have a working row, from which key text, recordset fields and clones
 * are made.
 */
#include "data/annotation_buffers.h"

#include "platform/interaction.h"
#include "platform/sql_text.h"

namespace {

QString UwiIs(const QString& uwi) { return QStringLiteral("UWI = ") + kv::sqlQuote(uwi); }

// Unchecked cast: i must be a valid index and the array must hold rows of type Row, so each buffer
// passes its own row type.
template <class Row>
const Row* At(const CRowArray& rows, int i) {
    return static_cast<const Row*>(rows[size_t(i)]);
}

} // namespace

// ---- pictures ----------------------------------------------------------------
void CGraphicBuffer::BuildFilter(char mode) {
    m_nSkipped = 0;
    m_strSkippedMessage.clear();
    // Modes 'a' and 's' select the whole well. Any other mode keeps pictures whose top lies within
    // the loaded range, both ends included: with 1000 to 1500 loaded, a picture from 990 to 1010
    // is left out because its top is above the range.
    if (mode == 'a' || mode == 's') {
        m_pSet->m_filter = UwiIs(m_strUWI);
        m_pSet->m_sort = QStringLiteral("TOP_DEPTH ASC");
    } else {
        m_pSet->m_filter = UwiIs(m_strUWI) + QStringLiteral(" AND TOP_DEPTH >= ") +
                           FormatLoadDepth(m_dLoadedTop) + QStringLiteral("  AND TOP_DEPTH <= ") +
                           FormatLoadDepth(m_dLoadedBase);
    }
    // Appended after either form of the filter, so the group narrows a whole-well load and a range
    // load alike.
    if (m_bUseGroup)
        m_pSet->m_filter += QStringLiteral(" AND GROUP_ID = ") + kv::sqlQuote(m_strGroupId);
}

void CGraphicBuffer::SetSortColumn() { m_pSet->m_sort = QStringLiteral("TOP_DEPTH"); }

QString CGraphicBuffer::GetRowKeyText(const CRowArray& rows, int i) const {
    const auto* r = At<CGraphicData>(rows, i);
    // The order is top depth, UWI, base depth; a key to be searched for must be built in the same
    // order with the same single blanks.
    return r->m_strTopDepth.GetText() + QLatin1Char(' ') + r->m_strUWI + QLatin1Char(' ') +
           r->m_strBaseDepth.GetText();
}

// Keys embed unpadded depths; the rows are in top-depth order.
int CGraphicBuffer::CompareKeyText(const QString& rowText, const QString& key, int) const {
    // Compared as plain text, "950" would come after "1000" and contradict the depth order of the
    // rows.
    return CompareKeyTextNumeric(rowText, key);
}

bool CGraphicBuffer::OnLoadEnd() {
    if (m_nSkipped > 0) {
        m_strSkippedMessage = QString::number(m_nSkipped) +
                              (m_nSkipped == 1 ? QStringLiteral(" picture could not be read and was skipped.")
                                               : QStringLiteral(" pictures could not be read and were skipped."));
        kv::ui().statusText(m_strSkippedMessage);
    }
    return true;
}

CBufferDataObject* CGraphicBuffer::CreateRowFromRecordset(char) {
    const CGraphicsSet& s = *m_pSet;
    if (!s.GetDatabase())
        return nullptr;
    kv::ui().statusText(QStringLiteral("Building graphics data objects..."));
    const QByteArray& bytes = s.m_GRAPHIC;
    // An empty picture column is counted before any row is allocated, so there is nothing to
    // release here.
    if (bytes.isEmpty()) {
        ++m_nSkipped;
        return nullptr;
    }
    kv::ui().statusText(QStringLiteral("Building graphics data objects...") + QString::number(bytes.size()) +
                        QStringLiteral(" bytes"));
    auto* r = new CGraphicData();
    // The picture is decoded straight into the new row. The row has not been handed to anyone when
    // that fails, so it is deleted here.
    if (!r->m_Picture.LoadFromGlobal(bytes) || !r->m_Picture.HasPicture()) {
        delete r;
        ++m_nSkipped;
        return nullptr;
    }
    r->m_strAlignment.SetValue(0.0);
    // An empty depth becomes the number 0 in the row, while the scale and the lock fields below
    // are taken over as they are stored.
    r->m_strTopDepth.SetValue(s.m_TOP_DEPTH.GetValue(0.0));
    r->m_strBaseDepth.SetValue(s.m_BASE_DEPTH.GetValue(0.0));
    r->m_strScale = s.m_SCALE;
    r->m_strLockAspect = s.m_LOCK_ASPECT;
    r->m_strLockBottom = s.m_LOCK_BOTTOM;
    r->m_strPosX = s.m_GRAPHICS_POSX;
    r->m_strUWI = s.m_UWI;
    r->m_strGroupId = s.m_GROUP_ID;
    r->m_strRemark = s.m_REMARK;
    // The item repeats the values as plain numbers and flags for drawing. An empty number counts
    // as 0, and a lock is on just for the value 1.
    GraphicDataItem& item = r->m_Item;
    item.m_dScale = s.m_SCALE.GetValue(0.0);
    item.m_dTop = s.m_TOP_DEPTH.GetValue(0.0);
    item.m_dBase = s.m_BASE_DEPTH.GetValue(0.0);
    item.m_dExtra = 0.0;
    item.m_bLockAspect = s.m_LOCK_ASPECT.GetValue(0.0) == 1.0;
    item.m_bLockBottom = s.m_LOCK_BOTTOM.GetValue(0.0) == 1.0;
    item.m_strRemark = s.m_REMARK;
    item.m_dPosX = s.m_GRAPHICS_POSX.GetValue(0.0);
    return r;
}

// ---- file links --------------------------------------------------------------
void CLinksBuffer::BuildFilter(char) {
    // The mode is ignored: a load takes all links of one log in one well, whatever depth range is
    // loaded.
    m_pSet->m_filter = UwiIs(m_strUWI) + QStringLiteral(" AND LOG_ID = ") + kv::sqlQuote(m_strLogId);
}

void CLinksBuffer::SetSortColumn() { m_pSet->m_sort = QStringLiteral("LINKDEPTH"); }

QString CLinksBuffer::GetRowKeyText(const CRowArray& rows, int i) const {
    const auto* r = At<CLinksData>(rows, i);
    return r->m_strLinkDepth.GetText() + QLatin1Char(' ') + r->m_strLinkXPos.GetText();
}

// Keys embed unpadded depths; the rows are in link-depth order.
int CLinksBuffer::CompareKeyText(const QString& rowText, const QString& key, int) const {
    return CompareKeyTextNumeric(rowText, key);
}

CBufferDataObject* CLinksBuffer::CreateRowFromRecordset(char) {
    const CLinksSet& s = *m_pSet;
    auto* r = new CLinksData();
    r->m_strLinkDepth = s.m_LINKDEPTH;
    r->m_strLinkXPos = s.m_LINKXPOS;
    r->m_strLinkPath = s.m_LINK_PATH;
    r->m_strLinkFile = s.m_LINK_FILE;
    r->m_strLinkRemark = s.m_LINK_REMARK;
    r->m_strLogId = s.m_LOG_ID;
    r->m_strUWI = s.m_UWI;
    return r;
}

// ---- comments ----------------------------------------------------------------
void CCommentBuffer::BuildFilter(char mode) {
    m_pSet->m_filter.clear();
    // Mode 's' leaves the filter empty, so the selection is not limited to one REF_ID.
    if (mode != 's')
        m_pSet->m_filter = QStringLiteral("REF_ID = ") + kv::sqlQuote(m_strRefId);
}

void CCommentBuffer::SetSortColumn() { m_pSet->m_sort.clear(); }

QString CCommentBuffer::GetRowKeyText(const CRowArray& rows, int i) const {
    const auto* r = At<CCommentData>(rows, i);
    return r->m_strCategory + QLatin1Char(' ') + r->m_strObjType;
}

bool CCommentBuffer::IsRowMarkedDeleted(const CRowArray& rows, int i) const {
    return At<CCommentData>(rows, i)->m_cStatus == CBufferDataObject::kMarkedDeleted;
}

QString CCommentBuffer::GetWorkingRowKeyText() const {
    // Must be composed exactly as in GetRowKeyText, or the working row would not match its own
    // cached row.
    return m_WorkingRow.m_strCategory + QLatin1Char(' ') + m_WorkingRow.m_strObjType;
}

bool CCommentBuffer::SetRecordsetFields() {
    CCommentSet& s = *m_pSet;
    s.SetFieldNull(nullptr, false);
    // The reference comes from the buffer, not from the working row, so a record is stored under
    // the object whose comments the buffer holds.
    s.m_REF_ID = m_strRefId;
    s.m_CATEGORY = m_WorkingRow.m_strCategory;
    s.m_OBJ_TYPE = m_WorkingRow.m_strObjType;
    s.m_REMARK = m_WorkingRow.m_strRemark;
    return true;
}

CBufferDataObject* CCommentBuffer::CreateRowFromRecordset(char status) {
    const CCommentSet& s = *m_pSet;
    auto* r = new CCommentData(s.m_REF_ID, s.m_CATEGORY, s.m_OBJ_TYPE, s.m_REMARK);
    // A status of 0 means none was given; the row then keeps the one it was constructed with.
    if (status)
        r->m_cStatus = status;
    return r;
}

CBufferDataObject* CCommentBuffer::CloneWorkingRow(char status) {
    // Same result as CreateRowFromRecordset, but built from the edited values, so no record has to
    // be read.
    const CCommentData& w = m_WorkingRow;
    auto* r = new CCommentData(w.m_strRefId, w.m_strCategory, w.m_strObjType, w.m_strRemark);
    if (status)
        r->m_cStatus = status;
    return r;
}

// ---- lithology interbeds -----------------------------------------------------
void CLithInterbedBuffer::BuildFilter(char) { m_pSet->m_filter = UwiIs(m_strUWI); }

void CLithInterbedBuffer::SetSortColumn() { m_pSet->m_sort = QStringLiteral("TOP_DEPTH"); }

double CLithInterbedBuffer::GetRowDepth(const CRowArray& rows, int i) const {
    // An empty top depth counts as 0.
    return At<CLithInterbedData>(rows, i)->m_strTopDepth.GetValue(0.0);
}

QString CLithInterbedBuffer::GetRowKeyText(const CRowArray& rows, int i) const {
    // The UWI is the buffer's, not the row's, and the whole key is in lower case.
    return (m_strUWI + QLatin1Char(' ') + At<CLithInterbedData>(rows, i)->m_strTopDepth.GetText()).toLower();
}

// Keys embed unpadded depths; the rows are in top-depth order.
int CLithInterbedBuffer::CompareKeyText(const QString& rowText, const QString& key, int) const {
    return CompareKeyTextNumeric(rowText, key);
}

bool CLithInterbedBuffer::SetRecordsetFields() {
    m_pSet->SetFieldNull(nullptr, false);
    m_pSet->m_UWI = m_strUWI;
    return true;
}

CBufferDataObject* CLithInterbedBuffer::CreateRowFromRecordset(char) {
    const CLithInterbedSet& s = *m_pSet;
    if (!s.GetDatabase())
        return nullptr;
    auto* r = new CLithInterbedData();
    r->m_strUWI = s.m_UWI;
    r->m_strId = s.m_ID;
    r->m_strTopDepth = s.m_TOP_DEPTH;
    r->m_strBaseDepth = s.m_BASE_DEPTH;
    r->m_strMainLithology = s.m_MAIN_LITHOLOGY;
    r->m_strSecLithology = s.m_SEC_LITHOLOGY;
    r->m_strTopPercent = s.m_TOP_PERCENT;
    r->m_strBasePercent = s.m_BASE_PERCENT;
    r->m_strBeddingType = s.m_BEDDING_TYPE;
    r->m_strSecGrainSizeFrom = s.m_SEC_GRAIN_SIZE_FROM;
    r->m_strSecGrainSizeTo = s.m_SEC_GRAIN_SIZE_TO;
    r->m_strSecCarbTexFrom = s.m_SEC_CARB_TEX_FROM;
    r->m_strSecCarbTexTo = s.m_SEC_CARB_TEX_TO;
    r->m_strInclined = s.m_INCLINED;
    return r;
}
