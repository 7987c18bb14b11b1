#include "forms/ext_list_ctrl.h"
#include "forms/progress_dlg.h"
#include "schema/well_sets.h"
#include "support/recording_ui.h"
#include "support/test_database.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>

namespace {

TEST(ProgressDisplays, MeterFillsUpToTheWholeWidth) {
    EXPECT_EQ(MeterWidth(0, 200), 0);
    EXPECT_EQ(MeterWidth(50, 200), 100);
    EXPECT_EQ(MeterWidth(150, 200), 200);

    // Drawn: the covered part is inverted (white becomes black).
    CStatus meter;
    meter.resize(100, 20);
    meter.SetPercent(40);
    QImage img(100, 20, QImage::Format_RGB32);
    img.fill(Qt::white);
    QPainter p(&img);
    meter.Draw(p, img.rect(), QString());
    p.end();
    EXPECT_EQ(img.pixelColor(20, 10), QColor(Qt::black));
    EXPECT_EQ(img.pixelColor(70, 10), QColor(Qt::white));
}

TEST(ProgressDisplays, CancelOnlyRaisesTheFlag) {
    CProgressDlg dlg;
    int flag = 0;
    dlg.m_strLabel = "Importing";
    dlg.show();
    EXPECT_EQ(dlg.itemText(CProgressDlg::IdLabel), "Importing");
    dlg.sendCommand(kv::IdCancel);
    EXPECT_FALSE(dlg.isEnded()); // without a flag nothing happens
    dlg.m_pCancelFlag = &flag;
    dlg.sendCommand(kv::IdCancel);
    EXPECT_EQ(flag, 2);
    EXPECT_FALSE(dlg.isEnded());
    dlg.SetPos(30);
    EXPECT_EQ(dlg.Meter()->Percent(), 30);
    dlg.onOK();
    EXPECT_EQ(dlg.dialogResult(), kv::IdOk);
}

// A list of wells that leaves out the wells whose name starts with X.
class WellList : public CExtListCtrl {
public:
    CWellSet set;
    int pageSize = 5;
    CExtRecordset* OnGetRecordset() override { return &set; }
    CExtRecordset* OnGetOpenRecordset() override { return &set; }
    void ComputePageSize() override { m_nPageSize = pageSize; }
    bool AddRow(QString&, int index) override {
        if (set.m_WELL_NAME.startsWith('X'))
            return false;
        InsertItem(index, {set.m_WELL_NAME, set.m_UWI});
        return true;
    }
    QString names() const {
        QStringList out;
        for (int i = 0; i < GetItemCount(); ++i)
            out << GetItem(i).at(0);
        return out.join(' ');
    }
};

TEST(PagedList, PagesSkipRowsNotAdded) {
    kvtest::TestDatabase tdb;
    kvtest::ScopedUi ui;
    CWellSet set(&tdb.db());
    tdb.createTable(set);
    tdb->execute("INSERT INTO KV_WELL (UWI, WELL_NAME) VALUES ('1', 'A'), ('2', 'B'), ('3', 'XC'), "
                 "('4', 'D'), ('5', 'E'), ('6', 'F'), ('7', 'G'), ('8', 'H')");
    WellList list;
    list.m_pDatabase = &tdb.db();
    list.m_strSort = "WELL_NAME";
    ASSERT_TRUE(list.Requery());
    EXPECT_EQ(list.names(), "A B D E F");
    list.MovePage(3);
    EXPECT_EQ(list.names(), "G H");
    list.MovePage(3); // at the end: nothing
    EXPECT_EQ(list.names(), "G H");
    list.MovePage(6);
    EXPECT_EQ(list.names(), "A B D E F");
    list.MovePage(0); // line up on the first page shows it again
    EXPECT_EQ(list.names(), "A B D E F");

    // Without a page size nothing is listed; a huge one lists every row once.
    list.pageSize = 0;
    list.Requery();
    EXPECT_EQ(list.GetItemCount(), 0);
    list.pageSize = 99999;
    list.Requery();
    EXPECT_EQ(list.names(), "A B D E F G H");
    EXPECT_TRUE(list.m_bSinglePage);
    list.MovePage(6);
    EXPECT_EQ(list.names(), "A B D E F G H");

    // An empty result leaves the list empty.
    list.m_strFilter = "UWI = 'none'";
    list.Requery();
    EXPECT_TRUE(list.m_bEmpty);
    EXPECT_EQ(list.GetItemCount(), 0);
}

} // namespace
