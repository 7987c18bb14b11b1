#pragma once
// A report-view list over a table recordset, one page of rows at a time,
// moved with the scroll-bar codes of the record boxes. The subclass gives the
// recordset, sets the page size and turns each row into list items (AddRow);
// a row it does not add does not count toward the page. The rows are kept
// here and mirrored into an attached list widget.
#include <QPointer>
#include <QString>
#include <QStringList>
#include <vector>

class CDynaDatabase;
class CExtRecordset;
class QTreeWidget;

class CExtListCtrl {
public:
    CExtListCtrl();
    virtual ~CExtListCtrl();
    CExtListCtrl(const CExtListCtrl&) = delete;
    CExtListCtrl& operator=(const CExtListCtrl&) = delete;

    int m_nRowsInPage = 0;
    bool m_bFilling = false;
    QString m_strFilter;
    QString m_strSort;
    CDynaDatabase* m_pDatabase = nullptr;
    int m_nPageSize = 0;
    bool* m_pCaseFlag = nullptr;
    QString m_strPattern;
    bool m_bEmpty = true;
    bool m_bFirstFill = true;
    bool m_bSinglePage = false;

    virtual bool Requery();
    virtual CExtRecordset* OnGetRecordset() { return nullptr; }
    virtual CExtRecordset* OnGetOpenRecordset() { return nullptr; }
    virtual void BuildFilter() {}
    virtual void SetSortOrder() {}
    virtual void ComputePageSize() {}
    // Turns the current row into items at the index; false when not added.
    virtual bool AddRow(QString& buffer, int index);
    virtual void ResetList();

    bool OpenQuery();
    void FillPage();
    void MovePage(int code);
    // Adds a column; nothing for an empty heading.
    void InsertColumnItem(const QString& heading, int column, int width);

    // ---- items -------------------------------------------------------------------
    int InsertItem(int index, const QStringList& texts);
    void DeleteAllItems();
    int GetItemCount() const { return int(rows_.size()); }
    QStringList GetItem(int index) const;
    // Changes one column's text of an item; false when there is no such item.
    bool SetItemText(int index, int column, const QString& text);
    QStringList Columns() const { return columns_; }
    void Attach(QTreeWidget* list);
    QTreeWidget* AttachedList() const;

private:
    std::vector<QStringList> rows_;
    QStringList columns_;
    QPointer<QTreeWidget> list_;
};
