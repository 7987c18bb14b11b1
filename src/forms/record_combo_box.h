#pragma once
// Base of the record boxes: a list that shows one page of a table's rows at a
// time, so a table of any size can be browsed in a short list. The derived
// box embeds its recordset and says how to filter, sort and label its rows;
// the base opens the set read-only, fills a page, pages with the scroll-bar
// codes and positions the set on the row of the selected item.
//
// The box keeps its items itself and mirrors them into an attached edit field
// and list (the Lookup Table's control), so it also works without a window.
#include <QPointer>
#include <QString>
#include <QStringList>
#include <vector>

class CExtRecordset;
class CQueryFilter;
class QLineEdit;
class QListWidget;

class CRecordComboBox {
public:
    enum ScrollCode : int { LineUp = 0, LineDown = 1, PageUp = 2, PageDown = 3, Top = 6, Bottom = 7 };

    CRecordComboBox();
    virtual ~CRecordComboBox();
    CRecordComboBox(const CRecordComboBox&) = delete;
    CRecordComboBox& operator=(const CRecordComboBox&) = delete;

    QString m_strLabel;
    int m_nOpenAt = 0; // 3: Requery shows the last page
    int m_nPageSize = 0;
    int m_nRowsInPage = 0;
    bool m_bEmpty = true;
    bool m_bFirstFill = true;
    bool m_bSinglePage = false;

    virtual CExtRecordset* OnGetRecordset() { return nullptr; }
    virtual CExtRecordset* OnGetOpenRecordset() { return nullptr; }
    virtual bool Requery();
    virtual bool SelectCurrentRecord();
    virtual void BuildFilter() {}
    virtual void SetSortOrder() {}
    virtual void FormatItemText(QString& text) { (void)text; }

    void ResetPaging();
    void ComputePageSize();
    bool OpenRecordset();
    bool FillPage();
    bool MovePage(int code);
    bool Refill();

    // ---- the list --------------------------------------------------------------
    int GetCount() const { return int(items_.size()); }
    QString GetItemText(int index) const { return items_.value(index); }
    const QStringList& Items() const { return items_; }
    int GetCurSel() const;
    void SetCurSel(int index);
    // The text of the edit field (what the user typed).
    QString GetWindowText() const;
    void SetWindowText(const QString& text);
    // Height of the open list and of one item, in pixels, used when no list
    // is attached (a list 100 high with items 13 high holds 7 rows).
    void SetListGeometry(int listHeight, int itemHeight);
    void Attach(QLineEdit* edit, QListWidget* list);
    void Detach();

protected:
    // The typed start text of a box with a start column: false (after the
    // message) when it holds a quotation mark, and the filter must stay.
    bool TypedStartText(QString& typed) const;
    // Appends the typed start value of a numeric start column; false (after a
    // message) when it is not a number.
    static bool AppendNumberStart(CQueryFilter& filter, const QString& prefix,
                                  const QString& typed);
    // Puts a filter into the set unless it was refused.
    void ApplyFilter(const CQueryFilter& filter);

private:
    void clearList();
    void addItem(const QString& text, int offset);
    QStringList items_;
    std::vector<int> offsets_; // row offset of each item within the page
    int curSel_ = -1;
    QString text_;
    int listHeight_ = 100;
    int itemHeight_ = 13;
    QPointer<QLineEdit> edit_;
    QPointer<QListWidget> list_;
};

// Moves a recordset by n rows from where it stands (also from past its end);
// a move before the first row leaves it at BOF.
void MoveRecordsetBy(CExtRecordset* rs, long long n);
