#pragma once
// The rows of the ranged data table (mode 1) or of the percent table (mode 2)
// as lines of top, base and value, the texts as stored. The owner sets the
// database, filter, sort and mode and creates the columns.
#include "forms/ext_list_ctrl.h"
#include "schema/percent_lith_sets.h"
#include "schema/test_sets.h"

class CRangeValuesList : public CExtListCtrl {
public:
    CPercentSet m_percentSet;
    CRangeDataSet m_rangeSet;
    int m_nListMode = 1;
    // The set of the mode; none in any other mode.
    CExtRecordset* GetListRecordset();
    CExtRecordset* OnGetRecordset() override { return GetListRecordset(); }
    CExtRecordset* OnGetOpenRecordset() override { return GetListRecordset(); }
    void ComputePageSize() override { m_nPageSize = 99999; }
    bool AddRow(QString& buffer, int index) override;
};
