// A bed symbol layer in the running program: the application opens the log,
// the log frame lays out its pane, and the user works the layer with the
// mouse while the log scrolls under the selection (the scroll bar, and the
// pane's own scrolling while a drag leaves its edge).
#include "app/shell_fixture.h"

#include "app/kelvane_doc.h"
#include "app/log_frame.h"
#include "data/lith_interval_buffer.h"
#include "layers/symbol_layers/bed_symbols.h"
#include "layers/symbol_layers/install.h"
#include "logview/install.h"
#include "logview/pane_view.h"
#include "symbol_fixture.h"

#include <QApplication>
#include <QCoreApplication>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QTest>

using kv::symlayers::CBRCoreSymbolParentDlg;
using kv::symlayers::CBRSymbolViewParent;

namespace {

void send(QWidget* w, QEvent::Type type, QPoint p, Qt::MouseButton button, Qt::MouseButtons buttons) {
    QMouseEvent e(type, QPointF(p), w->mapToGlobal(QPointF(p)), button, buttons, Qt::NoModifier);
    QApplication::sendEvent(w, &e);
}

class SymbolApp : public kvtest::ShellFixture {
protected:
    void SetUp() override {
        ShellFixture::SetUp();
        static const bool installed = [] {
            kv::logview::InstallLogViewPanes();
            InstallSymbolLayers();
            return true;
        }();
        (void)installed;
    }

    // LOG1 of well W1 with one track holding a sedimentary structure layer of
    // the beds 990-1002, 1002-1030 and a long one 1030-1400, each with a symbol.
    CSplitFrame* OpenLog() {
        CreateTables();
        kvtest::SeedLog(db_.db(), "LOG1", "W1", false, {{"T1", 2.0, "Y"}});
        auto& db = db_.db();
        // Everyone may open every well (on a shared database the test role does
        // not own the schema).
        db.execute("INSERT INTO KV_ACCESS_CONTROL_LIST (AC_GRANTEE_ID, AC_OBJECT_ID, AC_PERMISSION) VALUES "
                   "('PUBLIC', 'PUBLIC', 'W')");
        db.execute("UPDATE KV_LOG_TRACK SET ACTIVE_LAYER_ID = 'SED'");
        db.execute("INSERT INTO KV_LOG_LAYER (PRJ_ID, LOG_CONFIG_ID, TRACK_ID, ID, OBJ_TYPE, SEQ_NO, DISPLAY, "
                   "LITH_LOG_ID) VALUES ('LOG1', 'C1', 'T1', 'SED', 29, 1, 'Y', 'GEOLOGIST')");
        const double beds[][2] = {{990, 1002}, {1002, 1030}, {1030, 1400}};
        for (const auto& b : beds) {
            db.execute("INSERT INTO KV_LITH_INTERVAL (UWI, LITH_LOG_ID, TOP_DEPTH, BASE_DEPTH) VALUES ('W1', "
                       "'GEOLOGIST', ?, ?)",
                       {b[0], b[1]});
            db.execute("INSERT INTO KV_LITH_MAJOR_ROCK_TYPE (UWI, LITH_LOG_ID, TOP_DEPTH, BASE_DEPTH, MAJOR_ROCK_TYPE, "
                       "BEDDING_TYPE, MAJOR_ROCK_TYPE_PCT, SEQ_NO) VALUES ('W1', 'GEOLOGIST', ?, ?, 'ss', 'whole bed', "
                       "100, 1)",
                       {b[0], b[1]});
            db.execute("INSERT INTO KV_LITH_CATEGORY_TYPE (UWI, LITH_LOG_ID, TOP_DEPTH, BASE_DEPTH, MAJOR_ROCK_TYPE, "
                       "BEDDING_TYPE, CATEGORY, OBJ_TYPE, PCT_DISTRIBUTION, SEQ_NO, DISPLAY_X, DISPLAY_Y, IS_GENERIC) "
                       "VALUES ('W1', 'GEOLOGIST', ?, ?, 'ss', 'whole bed', 'cra', 'trof xlam', 0, 1, '0.25|1.00', ?, "
                       "'N')",
                       {b[0], b[1],
                        QStringLiteral("%1,%2").arg(FormatFixed(b[0] + 4, 2), FormatFixed(b[0] + 6, 2))});
        }
        kv::profile().writeString("General", "MRU1", "V  LOG1");
        openEntry_ = "V  LOG1";
        // The pane shows 990-1050 m below five bar rows.
        CSplitFrame* frame = StartShowingLog({900, 900});
        if (!frame)
            return nullptr;
        QCoreApplication::processEvents();
        for (QWidget* w : frame->findChildren<QWidget*>()) // CPaneView has no meta-object of its own
            if (auto* p = dynamic_cast<CPaneView*>(w); p && !p->m_layers.empty())
                pane = p;
        doc = frame->GetDocument();
        return frame;
    }
    CBRSymbolViewParent* layer() const {
        return pane ? dynamic_cast<CBRSymbolViewParent*>(pane->m_pActiveLayer) : nullptr;
    }
    int rowOf(double depth) const { return doc->DepthToPixel(depth); }
    // The middle of the drawn symbol column (every bed's symbol sits at the same x).
    int symbolX() const {
        return layer() && !layer()->m_drawnBoxes.empty() ? layer()->m_drawnBoxes.front().center().x() : -1;
    }
    void paint() {
        pane->repaint();
        QCoreApplication::processEvents();
    }
    void click(QPoint p) {
        send(pane, QEvent::MouseButtonPress, p, Qt::LeftButton, Qt::LeftButton);
        send(pane, QEvent::MouseButtonRelease, p, Qt::LeftButton, Qt::NoButton);
        pane->m_mouseLeft.FlushPending();
    }
    QStringList rows() {
        QStringList out;
        for (const QStringList& r : db_.db().selectTexts(
                 "SELECT TOP_DEPTH, DISPLAY_Y FROM KV_LITH_CATEGORY_TYPE ORDER BY TOP_DEPTH"))
            out << QString::number(r[0].toDouble()) + '|' + r[1];
        return out;
    }

    // Opens the log and the layer's builder and selects the long bed's
    // symbol with a click on it; null when any step fails.
    CBRCoreSymbolParentDlg* SelectLongBedSymbol() {
        frame = OpenLog();
        if (!frame || !layer())
            return nullptr;
        CBRCoreSymbolParentDlg* builder = layer()->OpenBuilder();
        if (!builder)
            return nullptr;
        paint();
        x = symbolX();
        click(QPoint(x, rowOf(1035)));
        return builder->m_bSelected && builder->m_nRow == 2 ? builder : nullptr;
    }

    CSplitFrame* frame = nullptr;
    CPaneView* pane = nullptr;
    CKelvaneDoc* doc = nullptr;
    int x = -1; // the symbols' column
};

} // namespace

// Select the symbol of the long bed, page down until the first beds leave the
// reloaded buffer, press Save: only the selected symbol's row changes.
TEST_F(SymbolApp, SaveAfterScrollingWritesTheSelectedSymbol) {
    // A read of what colleagues stored (the program coming to the front, which
    // a slow machine reaches during the test) loads the beds of the whole data
    // look-ahead above the window: the first beds leave it only further down.
    const int lookahead = 20;
    kv::profile().writeInt("General", "Data Lookahead", lookahead);
    CBRCoreSymbolParentDlg* builder = SelectLongBedSymbol();
    ASSERT_NE(builder, nullptr);
    const QStringList before = rows();
    while (doc->m_topDepth < 1030 + lookahead + 10)
        frame->OnDepthScroll(SB_PAGEDOWN, 0);
    paint();
    ASSERT_LT(layer()->m_pBuffer->GetCount(), 3) << "the first beds left the buffer";
    builder->m_pTop->setText(QStringLiteral("1100.00"));
    builder->m_pBase->setText(QStringLiteral("1120.00"));
    for (QPushButton* b : builder->findChildren<QPushButton*>())
        if (b->text() == QLatin1String("Save"))
            b->click();
    EXPECT_EQ(kvtest::ChangedRows(before, rows()), QStringList({"1030|1100.00,1120.00"}));
    EXPECT_EQ(rows().size(), 3);
}

// A drag of the selected symbol past the pane's bottom edge scrolls the log
// (the buffer reloads); back inside, the drop moves that symbol only.
TEST_F(SymbolApp, DragUnderAutoScrollMovesTheSelectedSymbol) {
    CBRCoreSymbolParentDlg* builder = SelectLongBedSymbol();
    ASSERT_NE(builder, nullptr);
    const int y = rowOf(1035);
    ASSERT_LT(y, pane->height()) << "the symbol's row lies in the pane";
    const QStringList before = rows();
    const double pressDepth = doc->m_cursorDepth.GetValue(0.0);
    send(pane, QEvent::MouseButtonPress, QPoint(x, y), Qt::LeftButton, Qt::LeftButton);
    send(pane, QEvent::MouseMove, QPoint(x, y + 10), Qt::NoButton, Qt::LeftButton);
    const double top = doc->m_topDepth;
    // Past the bottom edge: the pane scrolls the log on every move out there.
    for (int i = 0; i < 12 && doc->m_topDepth < top + 60; ++i) {
        send(pane, QEvent::MouseMove, QPoint(x, pane->height() + 20), Qt::NoButton, Qt::LeftButton);
        paint();
    }
    ASSERT_GT(doc->m_topDepth, top + 59) << "the log scrolled under the drag";
    ASSERT_LT(layer()->m_pBuffer->GetCount(), 3) << "the buffer reloaded during the drag";
    send(pane, QEvent::MouseMove, QPoint(x, y), Qt::NoButton, Qt::LeftButton);
    send(pane, QEvent::MouseButtonRelease, QPoint(x, y), Qt::LeftButton, Qt::NoButton);
    const double dropDepth = doc->PixelToDepth(y, doc->m_accuracyStep);
    const double shift = dropDepth - pressDepth;
    const QStringList after = kvtest::ChangedRows(before, rows());
    ASSERT_EQ(after.size(), 1) << after.join(' ').toStdString();
    EXPECT_TRUE(after.front().startsWith(QStringLiteral("1030|")));
    const QStringList ys = after.front().section('|', 1).split(',');
    EXPECT_NEAR(ys.value(0).toDouble(), 1034 + shift, 0.011) << after.front().toStdString();
    EXPECT_NEAR(ys.value(1).toDouble() - ys.value(0).toDouble(), 2.0, 0.011);
}

namespace {
// Counts the paints a widget receives.
class PaintCounter : public QObject {
public:
    int paints = 0;
    bool eventFilter(QObject*, QEvent* e) override {
        if (e->type() == QEvent::Paint)
            ++paints;
        return false;
    }
};
} // namespace

// With a symbol selected the pane paints its frame once and rests (every
// paint used to ask for the next one, keeping a core busy), also after a scroll.
TEST_F(SymbolApp, ASelectedSymbolLetsThePaneRest) {
    CBRCoreSymbolParentDlg* builder = SelectLongBedSymbol();
    ASSERT_NE(builder, nullptr);
    ASSERT_TRUE(pane->ShownTracker() != nullptr) << "the selection's frame is shown";
    QTest::qWait(50);
    PaintCounter counter;
    pane->installEventFilter(&counter);
    QTest::qWait(300);
    EXPECT_EQ(counter.paints, 0);
    frame->OnDepthScroll(SB_LINEDOWN, 0);
    QTest::qWait(50);
    EXPECT_GT(counter.paints, 0);
    counter.paints = 0;
    QTest::qWait(300);
    EXPECT_EQ(counter.paints, 0);
    EXPECT_TRUE(builder->m_bSelected);
}
