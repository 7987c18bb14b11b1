// Working a symbol layer as a user does: the frame and handles of the
// selection and of a drag, the cursors over them, depths taken where the
// layer draws them (depth modes and offsets), Save with the symbol chosen in
// the lists, Escape and F1 of the builders, and a builder serving only the
// layer that opened it.
#include "app/kelvane_app.h"
#include "common/window_helpers.h"
#include "data/symbol_write_back.h"
#include "forms/symbol_choice.h"
#include "symbol_fixture.h"

#include <QApplication>
#include <QCheckBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QUrl>

#include <gtest/gtest.h>

using namespace kv::symlayers;
using kvtest::SymbolFixture;

namespace {

// Input as the window system delivers it.
void keyClick(QWidget* w, Qt::Key key) {
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
    QApplication::sendEvent(w, &press);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier);
    QApplication::sendEvent(w, &release);
}
void mouseMove(QWidget* w, QPoint p, Qt::KeyboardModifiers mods = Qt::NoModifier) {
    QMouseEvent move(QEvent::MouseMove, QPointF(p), w->mapToGlobal(QPointF(p)), Qt::NoButton, Qt::NoButton, mods);
    QApplication::sendEvent(w, &move);
}

bool greenAt(const QImage& img, int x, int y) {
    const QRgb c = img.pixel(x, y);
    return qGreen(c) > 200 && qRed(c) < 60 && qBlue(c) < 60;
}
int greenIn(const QImage& img, const QRect& r) {
    int n = 0;
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x)
            n += img.valid(x, y) && greenAt(img, x, y) ? 1 : 0;
    return n;
}
int blackIn(const QImage& img, const QRect& r) {
    int n = 0;
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x)
            n += img.valid(x, y) && qGray(img.pixel(x, y)) < 40 ? 1 : 0;
    return n;
}

// A well that goes straight down to 1000 and then at 60 degrees: below 1000
// every metre of measured depth is half a metre of true vertical depth.
void seedDeviatedWell(SymbolFixture& f) {
    f.exec(QStringLiteral("INSERT INTO KV_WELL (UWI, KB_ELEV) VALUES ('W1', 10)"));
    f.exec(QStringLiteral("INSERT INTO KV_DIRECTIONAL_SURVEY (UWI, ID, TIE_IN_DEPTH, TIE_IN_TVD) VALUES ('W1', '1', 0, 0)"));
    const double stations[][4] = {{0, 0, 0, 0}, {1000, 1000, 0, 0}, {1001, 1000.5, 60, 0}, {1200, 1100, 60, 0}};
    for (const auto& s : stations)
        f.exec(QStringLiteral("INSERT INTO KV_DIRECTIONAL_SURVEY_POINT (UWI, DIR_SURVEY_ID, MEASURED_DEPTH, TV_DEPTH, "
                              "DEVIATION_ANGLE, DEVIATION_AZIMUTH) VALUES ('W1', '1', ?, ?, ?, ?)"),
               {s[0], s[1], s[2], s[3]});
}

QStringList bedRows(SymbolFixture& f) {
    QStringList out;
    for (const QStringList& r : f.log.tdb.db().selectTexts(QStringLiteral(
             "SELECT TOP_DEPTH, CATEGORY, OBJ_TYPE, DISPLAY_Y FROM KV_LITH_CATEGORY_TYPE ORDER BY TOP_DEPTH, OBJ_TYPE")))
        out << QString::number(r[0].toDouble()) + '|' + r.mid(1).join('|');
    return out;
}

CBRSymbolViewParent* bedView(CPaneView& p) {
    return static_cast<CBRSymbolViewParent*>(p.m_layers[0].get());
}
CNBRParentSymbolView* freeView(CPaneView& p) {
    return static_cast<CNBRParentSymbolView*>(p.m_layers[0].get());
}

} // namespace

// In TVD the builder does not open ("measured depth" is asked for); a builder
// already open when the mode changed stores the measured depth of the point.
TEST(SymbolDepths, TrueVerticalDepthRefusesOrStoresMeasuredDepth) {
    SymbolFixture f(29);
    seedDeviatedWell(f);
    f.bed(990, 1010);
    f.bed(1010, 1060);
    f.tile(QStringLiteral("trof xlam"), kv::kBlack, QStringLiteral("trof"), QStringLiteral("xlam"));
    auto pane = f.pane();
    f.log.doc->m_depthMode = 3;
    f.render(*pane);
    f.doubleClick(*pane, 25, f.y(1020));
    EXPECT_EQ(f.log.doc->m_modelessKind, 0);
    ASSERT_FALSE(f.ui->boxes.empty());
    EXPECT_EQ(f.ui->boxes.back().text, QStringLiteral("Please switch to Measured Depth View Mode to access editing tools."));

    f.log.doc->m_depthMode = 2;
    CBRCoreSymbolParentDlg* b = bedView(*pane)->OpenBuilder();
    ASSERT_NE(b, nullptr);
    b->SetChosenSymbol(QStringLiteral("trof"), QStringLiteral("xlam"));
    b->m_bSnapToNearest = false;
    f.log.doc->m_depthMode = 3; // as a mode change would leave it, had it kept the builder
    f.render(*pane);
    // TVD 1010 on the screen is measured depth 1020 in the second bed.
    const double md = f.log.doc->ViewDepthToMd(QStringLiteral("W1"), 1010, 0);
    ASSERT_NEAR(md, 1020, 0.5);
    f.click(*pane, 25, f.y(1010));
    ASSERT_EQ(bedRows(f).size(), 1);
    EXPECT_TRUE(bedRows(f).front().startsWith(QStringLiteral("1010|cra|trof xlam|") + FormatFixed(md, 2) + ','))
        << bedRows(f).front().toStdString();
}

// A layer drawn shifted by a depth offset stores the depth of the bed drawn
// under the pointer, in both families.
TEST(SymbolDepths, OffsetLayerStoresTheDepthUnderThePointer) {
    for (const int type : {29, 54}) {
        SymbolFixture f(type);
        f.bed(990, 1010);
        f.bed(1010, 1060);
        f.tile(QStringLiteral("trof xlam"), kv::kBlack, QStringLiteral("trof"), QStringLiteral("xlam"));
        f.tile(QStringLiteral("op fractures"), kv::kBlack, QStringLiteral("op"), QStringLiteral("fractures"));
        auto pane = f.pane();
        f.render(*pane);
        CLayerView* v = pane->m_layers[0].get();
        if (type == 29) {
            auto* b = bedView(*pane)->OpenBuilder();
            b->SetChosenSymbol(QStringLiteral("trof"), QStringLiteral("xlam"));
            b->m_bSnapToNearest = false;
        } else {
            auto* d = freeView(*pane)->OpenDialog();
            d->SetChosenSymbol(QStringLiteral("op"), QStringLiteral("fractures"), QStringLiteral("open"));
            d->m_bSnapToNearest = false;
        }
        v->m_pLayer->m_DEPTH_OFFSET.SetValue(10); // drawn 10 m lower
        f.render(*pane);
        f.click(*pane, 25, f.y(1015)); // the layer's 1005 lies here
        if (type == 29) {
            EXPECT_EQ(bedRows(f), QStringList({"990|cra|trof xlam|1005.00,1006.00"}));
        } else {
            EXPECT_EQ(f.column(QStringLiteral("SELECT TOP_DEPTH FROM KV_NBR_SYMBOL")).size(), 1);
            EXPECT_EQ(f.log.tdb.db().selectTexts(QStringLiteral("SELECT TOP_DEPTH FROM KV_NBR_SYMBOL")).front().front().toDouble(),
                      1005.0);
        }
    }
}

// The selected symbol gets a dotted frame with handles; a drag shows the
// frame where the symbol would go and, for a new symbol, the band being
// drawn; the cursor over the frame moves, over a handle with Ctrl it sizes.
TEST(SymbolFrame, FrameHandlesRubberBandAndCursors) {
    for (const int type : {29, 54}) {
        SymbolFixture f(type);
        f.bed(990, 1090);
        if (type == 29)
            f.bedSymbol(990, 1090, QStringLiteral("cra"), QStringLiteral("trof xlam"), QStringLiteral("0.42|0.00"),
                        QStringLiteral("1010.00,1020.00"));
        else
            f.freeSymbol(1010, 1020, 0.42, QStringLiteral("op"), QStringLiteral("fractures"), 0);
        auto pane = f.pane(100, 600);
        pane->show();
        f.render(*pane);
        CLayerView* v = pane->m_layers[0].get();
        if (type == 29)
            bedView(*pane)->OpenBuilder();
        else
            freeView(*pane)->OpenDialog();
        // The box spans pixels 40-60 across, y(1010)-y(1020) along.
        const int top = f.y(1010), bottom = f.y(1020);
        f.click(*pane, 50, top + 50);
        QImage img = pane->grab().toImage();
        if (qEnvironmentVariableIsSet("KV_SAVE_IMAGES"))
            img.save(QStringLiteral("/tmp/sym_frame_%1.png").arg(type));
        EXPECT_GT(greenIn(img, QRect(40, top, 6, 6)), 20) << type << ": top left handle";
        EXPECT_GT(greenIn(img, QRect(54, bottom - 6, 6, 6)), 20) << type << ": bottom right handle";
        EXPECT_GT(blackIn(img, QRect(48, top, 4, 1)), 0) << type << ": dotted top edge";

        // Over the frame the cursor moves the symbol; over a handle with Ctrl it sizes.
        mouseMove(pane.get(), QPoint(50, top + 50));
        EXPECT_EQ(pane->cursor().shape(), Qt::SizeAllCursor) << type;
        mouseMove(pane.get(), QPoint(42, bottom - 2), Qt::ControlModifier);
        EXPECT_EQ(pane->cursor().shape(), Qt::SizeVerCursor) << type;
        mouseMove(pane.get(), QPoint(80, top + 50));
        EXPECT_NE(pane->cursor().shape(), Qt::SizeAllCursor) << type << ": off the frame";

        // Dragging the symbol 20 m down: the frame is drawn there before the drop.
        pane->OnLButtonDown(1, 50, top + 50);
        pane->OnMouseMove(1, 50, top + 150);
        pane->OnMouseMove(1, 50, top + 250);
        ASSERT_EQ(pane->ShownTracker(), &static_cast<CSymbolLayerBase*>(v)->m_tracker) << type;
        img = pane->grab().toImage();
        EXPECT_GT(greenIn(img, QRect(40, f.y(1030), 6, 6)), 20) << type << ": the frame at the drop";
        EXPECT_EQ(greenIn(img, QRect(40, top, 6, 6)), 0) << type;
        pane->OnLButtonUp(0, 50, top + 250);

        // A new symbol: the rubber band from the press, without handles.
        pane->OnLButtonDown(1, 5, f.y(1040));
        pane->OnMouseMove(1, 5, f.y(1044));
        pane->OnMouseMove(1, 5, f.y(1048));
        const kv::Rect band = pane->ShownTracker() ? pane->ShownTracker()->m_rect : kv::Rect();
        EXPECT_EQ(band.left, 0) << type;
        EXPECT_EQ(band.top, f.y(1040)) << type;
        EXPECT_GE(band.bottom, f.y(1048)) << type;
        img = pane->grab().toImage();
        EXPECT_GT(blackIn(img, QRect(0, f.y(1042), 1, 10)), 0) << type << ": the band's dotted edge";
        EXPECT_EQ(greenIn(img, QRect(0, f.y(1039), 22, f.y(1049) - f.y(1039))), 0) << type << ": no handles";
        pane->OnLButtonUp(0, 5, f.y(1048));
        pane->hide();
    }
}

// Save writes the symbol chosen in the lists: the bed entry and the free row
// take its short form (and library category); Top, Base and abundance too.
TEST(SymbolSave, SaveWritesTheChosenSymbol) {
    {
        SymbolFixture f(29);
        f.bed(990, 1090);
        f.bedSymbol(990, 1090, QStringLiteral("cra"), QStringLiteral("trof xlam"), QStringLiteral("0.21|1.00"),
                    QStringLiteral("1010.00,1020.00"));
        f.choice(QStringLiteral("xlam"), QStringLiteral("trof"), QStringLiteral("trough"));
        f.choice(QStringLiteral("xbed"), QStringLiteral("pb"), QStringLiteral("planar bedding"));
        f.tile(QStringLiteral("trof xlam"), kv::kBlack);
        f.tile(QStringLiteral("pb xbed"), kv::kBlack);
        auto pane = f.pane();
        f.render(*pane);
        CBRCoreSymbolParentDlg* b = bedView(*pane)->OpenBuilder();
        f.click(*pane, 25, f.y(1015));
        ASSERT_TRUE(b->m_bSelected);
        // The lists show the selected symbol.
        EXPECT_EQ(b->m_lists.m_boxes[1]->QComboBox::currentText(), QStringLiteral("trof [trough]"));
        EXPECT_EQ(b->m_lists.m_boxes[0]->currentIndex(), -1);
        emit b->m_lists.m_boxes[0]->activated(0); // planar bedding
        b->m_pTop->setText(QStringLiteral("1012.00"));
        b->SelectAbundance(QStringLiteral("Common"));
        ASSERT_TRUE(b->SaveSymbols());
        EXPECT_EQ(bedRows(f), QStringList({"990|cra|pb xbed|1012.00,1020.00"}));
        EXPECT_EQ(f.column(QStringLiteral("SELECT DISPLAY_X FROM KV_LITH_CATEGORY_TYPE")), QStringList({"0.21|3.00"}));
    }
    {
        SymbolFixture f(34);
        f.freeSymbol(1010, 1020, 0.21, QStringLiteral("trof"), QStringLiteral("xlam"), 1);
        f.choice(QStringLiteral("xlam"), QStringLiteral("trof"), QStringLiteral("trough"));
        f.choice(QStringLiteral("xbed"), QStringLiteral("pb"), QStringLiteral("planar bedding"));
        f.tile(QStringLiteral("trof xlam"), kv::kBlack);
        f.tile(QStringLiteral("pb xbed"), kv::kBlack);
        auto pane = f.pane();
        f.render(*pane);
        CNBRSymbolDlgParent* d = freeView(*pane)->OpenDialog();
        f.click(*pane, 25, f.y(1015));
        ASSERT_GE(d->m_nSelected, 0);
        EXPECT_EQ(d->m_lists.m_boxes[1]->QComboBox::currentText(), QStringLiteral("trof [trough]"));
        emit d->m_lists.m_boxes[0]->activated(0);
        d->m_pBase->setText(QStringLiteral("1025.00"));
        ASSERT_TRUE(d->ApplyEntry());
        EXPECT_EQ(f.column(QStringLiteral("SELECT SHORT_FORM, LONG_FORM, CATEGORY FROM KV_NBR_SYMBOL")),
                  QStringList({"pb|planar bedding|xbed"}));
        EXPECT_EQ(f.log.tdb.db().selectTexts(QStringLiteral("SELECT BASE_DEPTH FROM KV_NBR_SYMBOL")).front().front().toDouble(),
                  1025.0);
    }
}

// A picked rock component shows in the list of its type word, looked for
// among the grains first; matrix and cement in their own lists.
TEST(SymbolSave, PickedRockComponentsShowInTheirList) {
    for (const int type : {36, 37}) {
        SymbolFixture f(type);
        f.bed(990, 1090);
        f.choice(QStringLiteral("rc grain"), QStringLiteral("qz"), QStringLiteral("quartz grains"));
        f.choice(QStringLiteral("rc accessory"), QStringLiteral("qz"), QStringLiteral("quartz accessory"));
        f.choice(QStringLiteral("cement"), QStringLiteral("ca"), QStringLiteral("calcite"));
        for (const char* k : {"qz rkc", "ca cem"})
            f.tile(QLatin1String(k), kv::kBlack);
        if (type == 36) {
            f.bedSymbol(990, 1090, QStringLiteral("rkc_"), QStringLiteral("qz"), QStringLiteral("0.21|0.00"),
                        QStringLiteral("1010.00,1020.00"));
            f.bedSymbol(990, 1090, QStringLiteral("cem_"), QStringLiteral("ca"), QStringLiteral("0.42|0.00"),
                        QStringLiteral("1010.00,1020.00"));
        } else {
            f.freeSymbol(1010, 1020, 0.21, QStringLiteral("qz"), QStringLiteral("rkc"), 0);
            f.freeSymbol(1010, 1020, 0.42, QStringLiteral("ca"), QStringLiteral("cem"), 0);
        }
        auto pane = f.pane();
        f.render(*pane);
        SymbolChoiceLists* lists = nullptr;
        if (type == 36)
            lists = &bedView(*pane)->OpenBuilder()->m_lists;
        else
            lists = &freeView(*pane)->OpenDialog()->m_lists;
        f.click(*pane, 25, f.y(1015));
        EXPECT_EQ(lists->m_boxes[2]->QComboBox::currentText(), QStringLiteral("qz [quartz grains]")) << type;
        EXPECT_EQ(lists->m_boxes[1]->currentIndex(), -1) << type;
        f.click(*pane, 45, f.y(1015));
        EXPECT_EQ(lists->m_boxes[6]->QComboBox::currentText(), QStringLiteral("ca [calcite]")) << type;
        EXPECT_EQ(lists->m_boxes[2]->currentIndex(), -1) << type;
    }
}

// A favourite retypes the row near the pointer; a row thinner than the mouse
// accuracy met on the way is said so in the status line.
TEST(SymbolSave, FindSymbolNearSaysWhenTheAccuracyIsTooLarge) {
    SymbolFixture f(54);
    f.freeSymbol(1005, 1005.5, 0.0, QStringLiteral("op"), QStringLiteral("fractures"), 0); // thinner than 1 m
    f.freeSymbol(1010, 1020, 0.21, QStringLiteral("op"), QStringLiteral("fractures"), 0);
    auto pane = f.pane();
    f.render(*pane);
    CNBRSymbolDlgParent* d = freeView(*pane)->OpenDialog();
    f.ui->statusTexts.clear();
    EXPECT_EQ(d->FindSymbolNear(1000, QPoint(25, f.y(1015))), 1);
    EXPECT_NE(std::find(f.ui->statusTexts.begin(), f.ui->statusTexts.end(),
                        QStringLiteral("Mouse Pointer Accuracy too large to work this bed")),
              f.ui->statusTexts.end());
    EXPECT_EQ(d->FindSymbolNear(1000, QPoint(90, f.y(1015))), -1);
}

// Two user symbol layers of different categories on one log: the dialog one
// opened serves only that layer; clicks on the other add nothing.
TEST(SymbolBuilders, ADialogServesOnlyTheLayerThatOpenedIt) {
    for (const int type : {68, 69}) {
        SymbolFixture f(type);
        f.log.addLayer(QStringLiteral("T"), {QStringLiteral("L2"), double(type), 2});
        f.exec(QStringLiteral("UPDATE KV_LOG_LAYER SET GENERIC_SYMBOL_ID = 'marks' WHERE ID = 'L'"));
        f.exec(QStringLiteral("UPDATE KV_LOG_LAYER SET GENERIC_SYMBOL_ID = 'nodules' WHERE ID = 'L2'"));
        f.exec(QStringLiteral("INSERT INTO KV_SYMBOL_REFERENCE (SHORT_FORM, CATEGORY, REF_SHORT_FORM, REF_CATEGORY) "
                              "VALUES ('x', 'marks', 'x', '511')"));
        f.bed(990, 1090);
        auto pane = f.pane();
        f.render(*pane);
        CLayerView* a = pane->m_layers[0].get();
        CLayerView* other = pane->m_layers[1].get();
        if (type == 68) {
            auto* d = freeView(*pane)->OpenDialog();
            d->SetChosenSymbol(QStringLiteral("x"), QStringLiteral("marks"), QStringLiteral("x mark"));
            EXPECT_FALSE(static_cast<CNBRParentSymbolView*>(other)->IsEditToolActive());
            EXPECT_EQ(static_cast<CNBRParentSymbolView*>(other)->Dialog(), nullptr);
        } else {
            auto* b = bedView(*pane)->OpenBuilder();
            b->SetChosenSymbol(QStringLiteral("x"), QStringLiteral("marks"));
            EXPECT_FALSE(static_cast<CBRSymbolViewParent*>(other)->IsEditToolActive());
        }
        EXPECT_TRUE(static_cast<CSymbolLayerBase*>(a)->m_pDoc->m_pModelessOwnerView == a);
        pane->m_pActiveLayer = other;
        f.click(*pane, 25, f.y(1015));
        EXPECT_TRUE(f.column(QStringLiteral("SELECT OBJ_TYPE FROM KV_LITH_CATEGORY_TYPE")).isEmpty()) << type;
        EXPECT_TRUE(f.column(QStringLiteral("SELECT SHORT_FORM FROM KV_NBR_SYMBOL")).isEmpty()) << type;
    }
}

// Escape closes a builder for good (the layer leaves its edit mode), as Exit
// does; F1 opens the builder's topic of the help file.
TEST(SymbolBuilders, EscapeClosesAndF1OpensTheTopic) {
    // The help folder beside the program holds the chapter.
    QTemporaryDir help;
    QFile file(help.filePath(QStringLiteral("Chapter Eight-Lithology Layers.htm")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    struct Case {
        int type;
        const char* topic;
    } cases[] = {{29, "#u"}, {31, "#w"}, {42, "#z"}, {36, "#x"}, {59, "#z"}, {35, "#w"}, {68, "#ssss"}, {52, "#ff"}};
    for (const Case& c : cases) {
        SymbolFixture f(c.type);
        CKelvaneApp app;
        app.m_strHelpFile = help.path();
        f.exec(QStringLiteral("UPDATE KV_LOG_LAYER SET GENERIC_SYMBOL_ID = 'marks'"));
        f.bed(990, 1090);
        auto pane = f.pane();
        f.render(*pane);
        QDialog* dlg = nullptr;
        if (auto* bed = dynamic_cast<CBRSymbolViewParent*>(pane->m_layers[0].get()))
            dlg = bed->OpenBuilder();
        else
            dlg = freeView(*pane)->OpenDialog();
        ASSERT_NE(dlg, nullptr) << c.type;
        f.ui->openedUrls.clear();
        keyClick(dlg, Qt::Key_F1);
        ASSERT_EQ(f.ui->openedUrls.size(), 1u) << c.type;
        const QUrl& url = f.ui->openedUrls.front();
        EXPECT_TRUE(url.toLocalFile().endsWith(QStringLiteral("Chapter Eight-Lithology Layers.htm")) &&
                    "#" + url.fragment() == QLatin1String(c.topic))
            << c.type << " " << url.toString().toStdString();
        QPointer<QDialog> guard(dlg);
        keyClick(dlg, Qt::Key_Escape);
        QCoreApplication::processEvents();
        EXPECT_EQ(f.log.doc->m_pModelessDialog, nullptr) << c.type;
        EXPECT_EQ(f.log.doc->m_modelessKind, 0) << c.type;
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_TRUE(guard.isNull()) << c.type << ": the builder is gone";
    }
}

// The user symbol dialog never writes its switches: a changed "Snap To
// Nearest" opens as stored the next time; the other dialogs keep theirs.
TEST(SymbolBuilders, UserSymbolDialogWritesNoSettings) {
    QWidget main;
    main.setGeometry(0, 0, 1200, 900);
    SetMainWindow(&main);
    for (const int type : {68, 54}) {
        SymbolFixture f(type);
        f.exec(QStringLiteral("UPDATE KV_LOG_LAYER SET GENERIC_SYMBOL_ID = 'marks'"));
        auto pane = f.pane();
        f.render(*pane);
        const QString section = QLatin1String(freeView(*pane)->m_kind.dialogClass);
        CNBRSymbolDlgParent* d = freeView(*pane)->OpenDialog();
        ASSERT_NE(d, nullptr);
        EXPECT_TRUE(d->m_pSnap->isChecked());
        d->m_pSnap->setChecked(false);
        d->move(150, 160);
        d->close();
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        const int stored = kv::profile().readInt(section, QStringLiteral("SnapToNearest"), -1);
        EXPECT_EQ(stored, type == 68 ? -1 : 0) << type;
        // The user symbol dialog keeps only its place, under its template number.
        if (type == 68)
            EXPECT_EQ(StoredDialogPosition(10455), QPoint(150, 160));
        d = freeView(*pane)->OpenDialog();
        EXPECT_EQ(d->m_pSnap->isChecked(), type == 68) << type;
        f.log.doc->CloseModelessDialog();
    }
    SetMainWindow(nullptr);
}

