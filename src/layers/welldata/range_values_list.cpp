/*
 * Turns the current record of the set chosen by m_nListMode into one line of the list, copying the
 * stored texts without converting them to numbers.
 */
#include "layers/welldata/range_values_list.h"

#include "platform/db_error.h"

CExtRecordset* CRangeValuesList::GetListRecordset() {
    if (m_nListMode == 1)
        return &m_rangeSet;
    if (m_nListMode == 2)
        return &m_percentSet;
    return nullptr;
}

bool CRangeValuesList::AddRow(QString&, int index) {
    try {
        // Row 0 starts a new fill, so the old lines go first; without this a refill would append
        // to them.
        if (index == 0)
            DeleteAllItems();
        if (m_nListMode == 1) {
            if (!m_rangeSet.IsOpen())
                return false;
            InsertItem(index, {m_rangeSet.m_TOP_DEPTH.GetText(), m_rangeSet.m_BASE_DEPTH.GetText(),
                               m_rangeSet.m_NUM_DATA.GetText()});
            return true;
        }
        if (m_nListMode == 2) {
            // A closed set has no current record to copy, so no line is added.
            if (!m_percentSet.IsOpen())
                return false;
            InsertItem(index, {m_percentSet.m_TOP_DEPTH.GetText(), m_percentSet.m_BASE_DEPTH.GetText(),
                               m_percentSet.m_PCTVAL.GetText()});
            return true;
        }
    } catch (const kv::DbError&) {
        return true;
    }
    return false;
}
