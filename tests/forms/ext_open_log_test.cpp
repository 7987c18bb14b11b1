// "Open Log": the paged well list moved by its bar and keys, the query on
// the well name or UWI, the sort by header, and the log and recent lists.
#include "forms/ext_open_log.h"
#include "platform/profile.h"
#include "schema/project_sets.h"
#include "schema/well_sets.h"
#include "support/recording_ui.h"
#include "support/test_database.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTreeWidget>

#include <gtest/gtest.h>

namespace {

using D = CExtOpenLog;

class ExtOpenLogTest : public ::testing::Test {
protected:
    void SetUp() override {
        kv::setProfilePath(dir.filePath("KORVELAN32.INI"));
        CWellSet w(&db());
        CProjectSet p(&db());
        tdb.createTable(w);
        tdb.createTable(p);
        // Forty wells "Well 00" .. "Well 39" (UWI 9-00 .. 9-39), one of them with a quote.
        for (int i = 0; i < 40; ++i)
            db().execute("INSERT INTO KV_WELL (UWI, WELL_NAME, DRILL_TOTAL_DEPTH) VALUES (?, ?, ?)",
                         {QStringLiteral("9-%1").arg(i, 2, 10, QLatin1Char('0')),
                          i == 7 ? QStringLiteral("O'Neil 07") : QStringLiteral("Well %1").arg(i, 2, 10, QLatin1Char('0')),
                          1000 + i});
        db().execute("INSERT INTO KV_PROJECT (ID, OBJ_TYPE, PRIMARY_UWI) VALUES ('B LOG', 'VERT', '9-00'), "
                     "('A LOG', 'VERT', '9-00'), ('C HORZ', 'horz', '9-00'), ('O LOG', 'VERT', '9-07')");
    }
    void TearDown() override { kv::setProfilePath(QString()); }
    CDynaDatabase& db() { return tdb.db(); }
    QTreeWidget* list(D& dlg) { return qobject_cast<QTreeWidget*>(dlg.item(D::IdWellList)); }
    static QStringList entries(const D& dlg, int id) {
        QStringList out;
        for (int i = 0; i < dlg.count(id); ++i)
            out << dlg.stringAt(id, i);
        return out;
    }

    QTemporaryDir dir;
    kvtest::TestDatabase tdb;
    kvtest::ScopedUi ui;
};

} // namespace

TEST_F(ExtOpenLogTest, ListsAPageOfWellsAndTheFirstWellsLogs) {
    D dlg;
    dlg.m_pDatabase = &db();
    dlg.show();
    ASSERT_GT(dlg.m_wells.GetItemCount(), 0);
    EXPECT_LT(dlg.m_wells.GetItemCount(), 40) << "a page, not every well";
    EXPECT_EQ(dlg.m_wells.GetItem(0).value(0), "O'Neil 07"); // sorted by name
    EXPECT_EQ(list(dlg)->topLevelItemCount(), dlg.m_wells.GetItemCount());
    // The logs of the first well, by ID, the first chosen; no horizontal log by default.
    EXPECT_EQ(entries(dlg, D::IdLogs), QStringList{"V  O LOG"});
    dlg.OnWellChosen(1);
    EXPECT_EQ(entries(dlg, D::IdLogs), (QStringList{"V  A LOG", "V  B LOG"}));
    EXPECT_EQ(dlg.curSel(D::IdLogs), 0);
}

TEST_F(ExtOpenLogTest, TheBarAndThePageKeysMoveThroughTheWells) {
    D dlg;
    dlg.m_pDatabase = &db();
    dlg.show();
    const QString first = dlg.m_wells.GetItem(0).value(0);
    auto* bar = qobject_cast<QScrollBar*>(dlg.item(D::IdScroll));
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->minimum(), 0);
    EXPECT_EQ(bar->maximum(), 10);
    EXPECT_EQ(bar->value(), 5);
    bar->triggerAction(QAbstractSlider::SliderToMaximum); // the last page
    EXPECT_EQ(dlg.m_wells.GetItem(dlg.m_wells.GetItemCount() - 1).value(0), "Well 39");
    EXPECT_EQ(bar->value(), 5);
    bar->triggerAction(QAbstractSlider::SliderToMinimum); // the first page
    EXPECT_EQ(dlg.m_wells.GetItem(0).value(0), first);
    // Down on the last row shows the next page.
    QTreeWidget* tree = list(dlg);
    tree->setCurrentItem(tree->topLevelItem(tree->topLevelItemCount() - 1));
    QKeyEvent down(QEvent::KeyPress, Qt::Key_Down, Qt::NoModifier);
    QCoreApplication::sendEvent(tree, &down);
    EXPECT_NE(dlg.m_wells.GetItem(0).value(0), first);
    QKeyEvent pageUp(QEvent::KeyPress, Qt::Key_PageUp, Qt::NoModifier);
    QCoreApplication::sendEvent(tree, &pageUp);
    EXPECT_EQ(dlg.m_wells.GetItem(0).value(0), first);
}

// The query matches anywhere in the name, or where "*" says; a quote in it is
// a letter; a header click sorts by its column.
TEST_F(ExtOpenLogTest, QueryAndSort) {
    EXPECT_EQ(D::QueryFilter("WELL_NAME", "ell 1"), "WELL_NAME LIKE '%ell 1%'");
    EXPECT_EQ(D::QueryFilter("UWI", "9-3*"), "UWI LIKE '9-3%'");
    EXPECT_EQ(D::QueryFilter("WELL_NAME", "O'N"), "WELL_NAME LIKE '%O''N%'");
    EXPECT_TRUE(D::QueryFilter("UWI", "").isEmpty());
    D dlg;
    dlg.m_pDatabase = &db();
    dlg.show();
    dlg.setItemText(D::IdQuery, "O'N");
    dlg.clickButton(D::IdSearch);
    ASSERT_EQ(dlg.m_wells.GetItemCount(), 1);
    EXPECT_EQ(dlg.m_wells.GetItem(0).value(1), "9-07");
    dlg.checkRadioButton(D::IdByName, D::IdByUwi, D::IdByUwi);
    dlg.setItemText(D::IdQuery, "9-3*");
    dlg.clickButton(D::IdSearch);
    ASSERT_GT(dlg.m_wells.GetItemCount(), 0);
    for (int i = 0; i < dlg.m_wells.GetItemCount(); ++i)
        EXPECT_TRUE(dlg.m_wells.GetItem(i).value(1).startsWith("9-3"));
    dlg.OnColumnClick(3); // total depth
    EXPECT_EQ(dlg.m_wells.GetItem(0).value(1), "9-30");
}

// Open with nothing chosen cancels; a chosen log goes first in the recent logs.
TEST_F(ExtOpenLogTest, OpenTakesTheChosenLog) {
    kv::profile().writeString("General", "MRU1", "V  O LOG");
    kv::profile().writeString("General", "Last MRU", "V  O LOG");
    {
        D dlg;
        dlg.m_pDatabase = &db();
        kv::setModalDriver([](QDialog& d) {
            auto& o = static_cast<D&>(d);
            o.setCurSel(D::IdLogs, -1);
            o.setCurSel(D::IdRecent, -1);
            o.clickButton(kv::IdOk);
        });
        EXPECT_EQ(dlg.doModal(), kv::IdCancel);
    }
    D dlg;
    dlg.m_pDatabase = &db();
    kv::setModalDriver([](QDialog& d) {
        auto& o = static_cast<D&>(d);
        EXPECT_EQ(o.curSel(D::IdRecent), -1) << "the first well's log is chosen, not a recent one";
        o.OnWellChosen(1);
        o.setCurSel(D::IdLogs, 1);
        o.clickButton(kv::IdOk);
    });
    EXPECT_EQ(dlg.doModal(), kv::IdOk);
    kv::setModalDriver({});
    EXPECT_EQ(dlg.m_strLogSel, "V  B LOG");
    EXPECT_EQ(dlg.m_strUWI, "9-00");
    EXPECT_EQ(kv::profile().readString("General", "MRU1"), "V  B LOG");
    EXPECT_EQ(kv::profile().readString("General", "MRU2"), "V  O LOG");
    EXPECT_EQ(kv::profile().readString("General", "Last MRU"), "V  B LOG");
}
