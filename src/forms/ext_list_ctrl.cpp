/*
 * Shows a recordset one page at a time, keeping the rows in memory and copying each change to a
 * tree widget when one is attached. Requery asks the subclass for page size, filter and sort,
 * opens the recordset and fills the first page. FillPage reads forward from the current record and
 * leaves the recordset just past the last one it read; MovePage counts its moves from that
 * position and then fills again.
 */
#include "forms/ext_list_ctrl.h"

#include "common/ext_recordset.h"
#include "common/message_box.h"
#include "forms/record_combo_box.h"
#include "platform/db_error.h"
#include "platform/interaction.h"

#include <QGuiApplication>
#include <QTreeWidget>

CExtListCtrl::CExtListCtrl() = default;
CExtListCtrl::~CExtListCtrl() = default;

// The base version inserts nothing yet reports the row as added; a subclass calls InsertItem here.
bool CExtListCtrl::AddRow(QString& buffer, int index) {
    (void)buffer;
    (void)index;
    return true;
}

void CExtListCtrl::ResetList() {
    m_nRowsInPage = 0;
    m_bEmpty = true;
    m_bFirstFill = true;
    m_bFilling = true;
    m_bSinglePage = false;
    DeleteAllItems();
}

bool CExtListCtrl::Requery() {
    m_nRowsInPage = 0;
    m_nPageSize = 0;
    m_bEmpty = m_bFirstFill = m_bFilling = true;
    m_bSinglePage = false;
    if (CExtRecordset* rs = OnGetRecordset())
        rs->setConnection(m_pDatabase);
    DeleteAllItems();
    ComputePageSize();
    // The filter and sort hooks run before OpenQuery, which copies both strings into the
    // recordset.
    BuildFilter();
    SetSortOrder();
    const bool ok = OpenQuery();
    if (ok)
        FillPage();
    m_bFilling = false;
    return ok;
}

bool CExtListCtrl::OpenQuery() {
    CExtRecordset* rs = OnGetOpenRecordset();
    if (!rs)
        return false;
    rs->m_filter = m_strFilter;
    rs->m_sort = m_strSort;
    // An open recordset is closed first so that the new filter and sort take effect.
    if (rs->IsOpen())
        rs->Close();
    rs->m_suppressAfterMove = true;
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    // A destructor restores the cursor, so it also happens when the error is thrown on.
    struct CursorEnd {
        ~CursorEnd() { QGuiApplication::restoreOverrideCursor(); }
    } cursorEnd;
    try {
        const bool ok = rs->Open(CDynaRecordset::snapshot, QString(), CDynaRecordset::readOnly);
        m_bEmpty = !ok || rs->IsBOF() || rs->IsEOF();
        return ok;
    } catch (const kv::DbError& e) {
        TaskModalMessageBox(nullptr, e.text(), QString(), kv::mb::Ok | kv::mb::IconWarning);
        throw;
    }
}

void CExtListCtrl::FillPage() {
    if (m_bEmpty)
        return;
    DeleteAllItems();
    CExtRecordset* rs = OnGetRecordset();
    m_nRowsInPage = 0;
    int index = 0;
    while (!rs->IsEOF() && m_nRowsInPage < m_nPageSize) {
        QString buffer;
        const bool first = m_nRowsInPage == 0 && index == 0;
        if (AddRow(buffer, index)) {
            ++index;
            ++m_nRowsInPage;
        } else if (first) {
            // A rejected first record still uses up a slot: with a page size of 10, at most 9 rows
            // follow. Records rejected later use none.
            ++m_nRowsInPage;
        }
        rs->MoveNext();
    }
    // Reaching the end during the first fill means the whole result is on screen, so MovePage has
    // nothing to do.
    if (m_bFirstFill && rs->IsEOF())
        m_bSinglePage = true;
    m_bFirstFill = false;
}

// Example with a page size of 10, records 11 to 20 shown and the recordset at 21: code 0 goes back
// 11 to record 10, code 1 back 9 to 12, code 2 back 20 to 1, and code 3 reads on from 21. At the
// end of the recordset, codes 1, 3 and 7 do nothing, since the last record has already been read.
void CExtListCtrl::MovePage(int code) {
    if (m_bEmpty || m_bSinglePage)
        return;
    CExtRecordset* rs = OnGetRecordset();
    switch (code) {
    case 0:
        MoveRecordsetBy(rs, -(long long)(GetItemCount() + 1));
        break;
    case 1:
        if (rs->IsEOF())
            return;
        MoveRecordsetBy(rs, -(long long)(m_nPageSize - 1));
        break;
    case 2:
        MoveRecordsetBy(rs, -2LL * m_nPageSize);
        break;
    case 3:
        if (rs->IsEOF())
            return;
        break;
    case 6:
        rs->MoveFirst();
        break;
    case 7:
        if (rs->IsEOF())
            return;
        rs->MoveLast();
        MoveRecordsetBy(rs, -(long long)(m_nPageSize - 1));
        break;
    default:
        return;
    }
    // A move back beyond the start begins at the first record instead, so the top page is a full
    // one when there are enough records.
    if (rs->IsBOF())
        rs->MoveFirst();
    FillPage();
}

void CExtListCtrl::InsertColumnItem(const QString& heading, int column, int width) {
    if (heading.isEmpty())
        return;
    if (column < 0 || column > columns_.size()) {
        TaskModalMessageBox(nullptr, QStringLiteral("oops"), QString(),
                            kv::mb::Ok | kv::mb::IconError);
        return;
    }
    columns_.insert(column, heading);
    if (list_) {
        // The labels are set before the width because setting them creates the column in the
        // widget.
        list_->setHeaderLabels(columns_);
        list_->setColumnWidth(column, width);
    }
}

// An index out of range appends the row; the result is the index really used.
int CExtListCtrl::InsertItem(int index, const QStringList& texts) {
    if (index < 0 || index > GetItemCount())
        index = GetItemCount();
    rows_.insert(rows_.begin() + index, texts);
    if (list_)
        list_->insertTopLevelItem(index, new QTreeWidgetItem(texts));
    return index;
}

void CExtListCtrl::DeleteAllItems() {
    rows_.clear();
    if (list_)
        list_->clear();
}

QStringList CExtListCtrl::GetItem(int index) const {
    return index >= 0 && index < GetItemCount() ? rows_[size_t(index)] : QStringList();
}

bool CExtListCtrl::SetItemText(int index, int column, const QString& text) {
    if (index < 0 || index >= GetItemCount() || column < 0)
        return false;
    QStringList& row = rows_[size_t(index)];
    // A short row is padded with empty texts up to the column: setting column 4 of a two-text row
    // makes it five long.
    while (row.size() <= column)
        row << QString();
    row[column] = text;
    if (list_)
        if (QTreeWidgetItem* item = list_->topLevelItem(index))
            item->setText(column, text);
    return true;
}

// The widget's contents are replaced by the headings and rows kept here, so rows may be added
// before a widget exists. Null detaches.
void CExtListCtrl::Attach(QTreeWidget* list) {
    list_ = list;
    if (!list_)
        return;
    list_->clear();
    list_->setHeaderLabels(columns_);
    for (const QStringList& r : rows_)
        list_->addTopLevelItem(new QTreeWidgetItem(r));
}

QTreeWidget* CExtListCtrl::AttachedList() const { return list_; }
