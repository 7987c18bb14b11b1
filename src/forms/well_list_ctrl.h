#pragma once
// The paged well list: wells by name, UWI, spud date and total depth, a page
// as high as the list, and an optional search pattern ("*" first: ends with,
// "*" last: starts with, else contains) over the well name and the UWI. The
// column widths are kept in section "WellList Setup" ("Column1" to "Column4").
#include "forms/ext_list_ctrl.h"
#include "schema/well_sets.h"

class CWellListCtrl : public CExtListCtrl {
public:
    CWellListCtrl();
    ~CWellListCtrl() override;

    CWellSet m_set;
    // The four column widths in pixels.
    int m_nWidths[4] = {0, 0, 0, 0};

    CExtRecordset* OnGetRecordset() override { return &m_set; }
    CExtRecordset* OnGetOpenRecordset() override { return &m_set; }
    // Saves the widths, refills, and loads the widths.
    bool Requery() override;
    void ComputePageSize() override;
    bool AddRow(QString& buffer, int index) override;

    // Height of the list and of one item when no list is attached.
    void SetListGeometry(int listHeight, int itemHeight);
    // Whether a well name or UWI matches m_strPattern (true without a pattern).
    bool MatchesPattern(const QString& value) const;
    // The spud date as "MMM DD, YYYY"; empty for an impossible month or day.
    static QString SpudDateText(const kv::DbTimestamp& date);

    void LoadColumnWidths();
    void SaveColumnWidths();
    // The list is closed: its widths are kept.
    void Close() { SaveColumnWidths(); }

private:
    int listHeight_ = 100;
    int itemHeight_ = 13;
    bool widthsLoaded_ = false;
};
