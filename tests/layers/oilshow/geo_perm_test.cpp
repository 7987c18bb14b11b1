// Geological permeability intervals through their entry dialog (no layer
// type builds the view): a new interval trims, splits or replaces the one it
// overlaps, refuses to straddle two, and each addition is one undo group.
#include "data/symbol_write_back.h"
#include "layers/oilshow/geo_perm_intervals.h"
#include "oilshow_fixture.h"
#include "platform/profile.h"

#include <QApplication>
#include <QGuiApplication>
#include <QScreen>
#include <QComboBox>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QPointer>
#include <QPushButton>
#include <QScreen>

#include <gtest/gtest.h>

using kvtest::OilShowFixture;

namespace {

class GeoPerm : public ::testing::Test {
protected:
    void seed(const std::vector<std::array<double, 2>>& rows) {
        f.exec(QStringLiteral("DELETE FROM KV_GEO_PERMEABILITY"));
        for (const auto& r : rows)
            f.exec(QStringLiteral("INSERT INTO KV_GEO_PERMEABILITY (UWI, GROUP_ID, TOP_DEPTH, BASE_DEPTH, "
                                  "PERMEABILITY_TYPE) VALUES ('W1', '0', ?, ?, 'B')"),
                   {r[0], r[1]});
        buf = f.log.doc->GetWellCache(QStringLiteral("W1"))->GetGeoPermeabilityBuffer();
        buf->LoadWindow(0, 100, false, true);
        first = 0;
        last = buf->GetCount() - 1;
        dlg = std::make_unique<CGeoPermeabilityDlg>(f.log.doc.get(), buf, &layer, &first, &last);
        dlg->m_pTypeList->addItems({QStringLiteral("A  [a]"), QStringLiteral("II"), QStringLiteral("III")});
        dlg->SelectType(QStringLiteral("A"));
    }
    QStringList rows() {
        QStringList out;
        for (const QStringList& r : f.log.tdb.db().selectTexts(QStringLiteral(
                 "SELECT TOP_DEPTH, BASE_DEPTH, PERMEABILITY_TYPE FROM KV_GEO_PERMEABILITY ORDER BY TOP_DEPTH")))
            out << QStringLiteral("%1-%2 %3").arg(r[0].toDouble()).arg(r[1].toDouble()).arg(r[2]);
        return out;
    }
    bool add(double top, double thickness) {
        f.log.doc->m_pressDepth.SetValue(top);
        dlg->SetPendingInterval(thickness);
        return dlg->AddInterval();
    }

    OilShowFixture f{4};
    CGeoPermeabilityBuffer* buf = nullptr;
    kv::Rect layer{0, 0, 100, 1000};
    int first = -1, last = -1;
    std::unique_ptr<CGeoPermeabilityDlg> dlg;
};

} // namespace

TEST_F(GeoPerm, NewIntervalsTrimSplitAndReplace) {
    struct Case {
        const char* name;
        std::vector<std::array<double, 2>> existing;
        double top, thickness;
        QStringList after;
    };
    const std::vector<Case> cases = {
        {"touching neighbour", {{10, 12}}, 12, 1, {"10-12 B", "12-13 A"}},
        {"identical replaced", {{10, 12}}, 10, 2, {"10-12 A"}},
        {"inside splits into three", {{10, 16}}, 12, 1, {"10-12 B", "12-13 A", "13-16 B"}},
        {"top inside trims the base", {{10, 12}}, 11, 2, {"10-11 B", "11-13 A"}},
        {"base inside trims the top", {{11, 14}}, 10, 2, {"10-12 A", "12-14 B"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        seed(c.existing);
        EXPECT_TRUE(add(c.top, c.thickness));
        EXPECT_EQ(rows(), c.after);
    }
    EXPECT_TRUE(f.ui->boxes.empty());
}

TEST_F(GeoPerm, StraddlingTwoIsRefused) {
    seed({{10, 11}, {11, 12}});
    EXPECT_FALSE(add(10.5, 1));
    EXPECT_EQ(rows(), QStringList({"10-11 B", "11-12 B"}));
    ASSERT_EQ(f.ui->boxes.size(), 1u);
    EXPECT_EQ(f.ui->boxes[0].text, QStringLiteral("Cannot stradle more than one other permeability"));
}

// A trim that cannot be written (its row went from the table meanwhile)
// stops the addition: no interval overlaps another.
TEST_F(GeoPerm, FailedTrimStopsTheAddition) {
    seed({{10, 12}});
    f.exec(QStringLiteral("DELETE FROM KV_GEO_PERMEABILITY"));
    EXPECT_FALSE(add(11, 2));
    EXPECT_TRUE(rows().isEmpty());
}

// Exit closes the dialog for good: the layer leaves its edit mode.
TEST_F(GeoPerm, ExitClosesTheDialogForGood) {
    seed({});
    f.log.openRows(QStringLiteral("T"));
    auto pane = f.pane();
    CGeoPermeabilityView view(pane.get(), f.log.doc.get(), *f.log.layerSet);
    QPointer<CGeoPermeabilityDlg> d(view.OpenDialog());
    ASSERT_FALSE(d.isNull());
    for (QPushButton* b : d->findChildren<QPushButton*>())
        if (b->text() == QLatin1String("Exit"))
            b->click();
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(d.isNull());
    EXPECT_FALSE(view.IsEditToolActive());
    EXPECT_EQ(f.log.doc->m_modelessKind, 0);
}

// A saved place off the screen is pulled back onto it when the dialog opens.
TEST_F(GeoPerm, ASavedPlaceOffTheScreenIsPulledBack) {
    seed({});
    f.log.openRows(QStringLiteral("T"));
    auto pane = f.pane();
    CGeoPermeabilityView view(pane.get(), f.log.doc.get(), *f.log.layerSet);
    kv::profile().writeInt(QStringLiteral("Dialog positions"), QStringLiteral("CGeoPermeabilityDlgX"), 90000);
    kv::profile().writeInt(QStringLiteral("Dialog positions"), QStringLiteral("CGeoPermeabilityDlgY"), 90000);
    QPointer<CGeoPermeabilityDlg> d(view.OpenDialog());
    ASSERT_FALSE(d.isNull());
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    EXPECT_LE(d->frameGeometry().right(), screen.right());
    EXPECT_LE(d->frameGeometry().bottom(), screen.bottom());
    f.log.doc->CloseModelessDialog();
}

TEST_F(GeoPerm, SplitAndAdditionUndoTogether) {
    seed({{10, 16}});
    ASSERT_TRUE(add(12, 1));
    f.log.doc->OnUndo();
    EXPECT_EQ(rows(), QStringList({"10-16 B"}));
    f.log.doc->OnRedo();
    EXPECT_EQ(rows(), QStringList({"10-12 B", "12-13 A", "13-16 B"}));
}

TEST_F(GeoPerm, ClickThicknessGrowsToAThousandthOfTheScale) {
    seed({});
    f.log.doc->m_accuracyStep = 0.1;
    f.log.doc->m_logScale = 240;
    EXPECT_TRUE(add(20, 0.1));
    EXPECT_EQ(rows(), QStringList({"20-20.3 A"}));
    dlg->m_pTypeList->setCurrentIndex(-1);
    dlg->m_pTypeList->setEditText(QString());
    EXPECT_FALSE(add(30, 1)); // no type chosen: nothing happens
    EXPECT_EQ(rows().size(), 1);
}

TEST_F(GeoPerm, LayerDrawsTypesAndNothingInASystemLog) {
    seed({{10, 12}});
    f.exec(QStringLiteral("UPDATE KV_GEO_PERMEABILITY SET PERMEABILITY_TYPE = NULL"));
    buf->LoadWindow(0, 100, false, true);
    f.log.openRows(QStringLiteral("T"));
    auto pane = f.pane();
    CGeoPermeabilityView view(pane.get(), f.log.doc.get(), *f.log.layerSet);
    view.m_rcLayer = kv::Rect(0, 0, 100, 600);
    EXPECT_TRUE(view.m_bBound);
    EXPECT_FALSE(view.IsEditToolActive());
    ASSERT_NE(view.OpenDialog(), nullptr);
    EXPECT_TRUE(view.IsEditToolActive());
    EXPECT_EQ(f.log.doc->m_modelessKind, 27);
    f.log.doc->CloseModelessDialog();
    EXPECT_FALSE(view.IsEditToolActive());
}

// Escape closes the entry for good: the document's tool slot is free and the
// layer leaves its edit mode, so that the next double click opens it again.
TEST_F(GeoPerm, EscapeGivesTheToolSlotBack) {
    seed({{10, 12}});
    f.log.openRows(QStringLiteral("T"));
    auto pane = f.pane();
    CGeoPermeabilityView view(pane.get(), f.log.doc.get(), *f.log.layerSet);
    view.m_rcLayer = kv::Rect(0, 0, 100, 600);
    for (int round = 0; round < 2; ++round) {
        QPointer<CGeoPermeabilityDlg> entry = view.OpenDialog();
        ASSERT_TRUE(entry);
        entry->show();
        QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
        QApplication::sendEvent(entry, &escape);
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_TRUE(entry.isNull()) << round;
        EXPECT_FALSE(view.IsEditToolActive()) << round;
        EXPECT_EQ(f.log.doc->m_pModelessDialog, nullptr);
    }
}

// A press while the entry is open sets the document's drag limits to the
// pane's client edges on the screen, where the log frame's read-out box reads
// them (the layer's own pane coordinates put the box at the frame's left).
TEST_F(GeoPerm, PressTakesTheDragLimitsFromThePaneOnTheScreen) {
    seed({{10, 12}});
    f.log.openRows(QStringLiteral("T"));
    auto pane = f.pane();
    pane->setGeometry(300, 200, 100, 600);
    CGeoPermeabilityView view(pane.get(), f.log.doc.get(), *f.log.layerSet);
    view.m_rcLayer = kv::Rect(0, 0, 100, 600);
    ASSERT_NE(view.OpenDialog(), nullptr);
    view.OnLayerLButtonDown(0, 50, 100);
    EXPECT_TRUE(f.log.doc->m_layerDrag);
    EXPECT_EQ(f.log.doc->m_dragAnchor1, pane->mapToGlobal(QPoint(0, 0)).x());
    EXPECT_EQ(f.log.doc->m_dragAnchor2, pane->mapToGlobal(QPoint(100, 0)).x());
    EXPECT_EQ(f.log.doc->m_dragAnchor1, 300);
    f.log.doc->CloseModelessDialog();
}

// The same interval of the same type added again (a second click or drag
// over it) writes nothing and leaves no undo step; another type replaces it.
TEST_F(GeoPerm, TheSameIntervalAgainStoresNothing) {
    seed({{10, 12}});
    ASSERT_TRUE(add(10, 2));
    EXPECT_EQ(rows(), QStringList({"10-12 A"}));
    last = buf->GetCount() - 1;
    f.ui->statusTexts.clear();
    EXPECT_TRUE(add(10, 2));
    EXPECT_EQ(f.ui->statusTexts, std::vector<QString>{QStringLiteral(
                                     "10.00 to 12.00 is A already: nothing was saved.")});
    EXPECT_EQ(rows(), QStringList({"10-12 A"}));
    // The replacement's two steps (the deletion, the addition) undo to the
    // row as seeded: the second add left none of its own.
    f.log.doc->OnUndo();
    f.log.doc->OnUndo();
    EXPECT_EQ(rows(), QStringList({"10-12 B"}));
    f.log.doc->OnRedo();
    f.log.doc->OnRedo();
    EXPECT_EQ(rows(), QStringList({"10-12 A"}));
    last = buf->GetCount() - 1;
    dlg->SelectType(QStringLiteral("II"));
    EXPECT_TRUE(add(10, 2));
    EXPECT_EQ(rows(), QStringList({"10-12 II"}));
}
