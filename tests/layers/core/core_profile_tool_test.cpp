// The core photo profile tool driven headless: sleeves dragged over the
// photograph with the mouse land in picture pixels, are saved as a core
// graphic profile and come back with it; sleeves moved and resized by the
// mouse push the others along and are undone; the unattended helpers.
#include "layers/core/core_profile_tool.h"
#include "support/recording_ui.h"

#include <QApplication>
#include <QCoreApplication>
#include <QFileInfo>
#include <QImage>
#include <QMouseEvent>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace {

void Drag(QWidget* w, QPoint from, QPoint to) {
    auto send = [w](QEvent::Type type, QPoint at, Qt::MouseButtons buttons) {
        QMouseEvent e(type, QPointF(at), w->mapToGlobal(QPointF(at)), Qt::LeftButton, buttons, Qt::NoModifier);
        QCoreApplication::sendEvent(w, &e);
    };
    send(QEvent::MouseButtonPress, from, Qt::LeftButton);
    send(QEvent::MouseMove, (from + to) / 2, Qt::LeftButton);
    send(QEvent::MouseMove, to, Qt::LeftButton);
    send(QEvent::MouseButtonRelease, to, Qt::NoButton);
}

} // namespace

TEST(CoreProfileTool, SleevesDraggedOverThePhotoAreSavedAndReadBack) {
    kvtest::ScopedUi ui;
    QTemporaryDir dir;
    // A photograph twice as high as wide.
    QImage photo(200, 400, QImage::Format_RGB32);
    photo.fill(Qt::gray);
    const QString photoPath = dir.filePath("core.png");
    ASSERT_TRUE(photo.save(photoPath));
    const QString profilePath = dir.filePath("core.cgp");

    CCoreProfileToolDlg dlg;
    dlg.m_strPhoto = photoPath;
    dlg.m_strProfile = profilePath;
    dlg.show();
    QWidget* canvas = dlg.item(CCoreProfileToolDlg::IdCanvas);
    ASSERT_NE(canvas, nullptr);
    canvas->resize(100, 200); // the picture fills it at half its size
    EXPECT_TRUE(dlg.itemText(CCoreProfileToolDlg::IdPhotoPath).endsWith("(200 x 400 pixels)"));
    EXPECT_TRUE(dlg.itemText(CCoreProfileToolDlg::IdProfilePath).endsWith("(new)"));

    Drag(canvas, {0, 0}, {100, 50});
    Drag(canvas, {0, 50}, {100, 100});
    Drag(canvas, {10, 150}, {11, 150}); // a click, no sleeve
    ASSERT_EQ(dlg.m_profile.records.size(), 2u);
    EXPECT_EQ(dlg.m_profile.records[0], (CCoreGraphicRect{0, 0, 200, 100}));
    EXPECT_EQ(dlg.m_profile.records[1], (CCoreGraphicRect{0, 100, 200, 200}));
    EXPECT_EQ(dlg.stringAt(CCoreProfileToolDlg::IdList, 1), "2: 0,100 - 200,200");

    ASSERT_TRUE(dlg.clickButton(CCoreProfileToolDlg::IdSave));
    CCoreGraphicProfile saved;
    ASSERT_TRUE(saved.LoadFile(profilePath));
    EXPECT_EQ(saved.records, dlg.m_profile.records);

    // Deleting one and leaving asks to save; Cancel keeps the window.
    dlg.setCurSel(CCoreProfileToolDlg::IdList, 0);
    dlg.clickButton(CCoreProfileToolDlg::IdDelete);
    EXPECT_EQ(dlg.m_profile.records.size(), 1u);
    ui->answers = {kv::IdCancel};
    dlg.clickButton(kv::IdCancel);
    EXPECT_FALSE(dlg.isEnded());
    EXPECT_EQ(ui->boxes.back().text, "Save the changed profile?");

    // A second window opens the saved profile with its sleeves.
    CCoreProfileToolDlg again;
    again.m_strPhoto = photoPath;
    again.m_strProfile = profilePath;
    again.show();
    EXPECT_EQ(again.count(CCoreProfileToolDlg::IdList), 2);
    EXPECT_EQ(again.itemText(CCoreProfileToolDlg::IdProfilePath), profilePath);
}

TEST(CoreProfileTool, EvenSleevesAndRectanglesOutside) {
    const CCoreGraphicProfile down = EvenProfile(100, 300, 3);
    ASSERT_EQ(down.records.size(), 3u);
    EXPECT_EQ(down.records[2], (CCoreGraphicRect{0, 200, 100, 300}));
    const CCoreGraphicProfile across = EvenProfile(300, 100, 2);
    EXPECT_EQ(across.records[1], (CCoreGraphicRect{150, 0, 300, 100}));
    EXPECT_TRUE(EvenProfile(100, 100, 0).records.empty());
    CCoreGraphicProfile p = down;
    p.records.push_back({0, 250, 100, 310}); // past the base
    p.records.push_back({5, 5, 5, 10});      // no width
    EXPECT_EQ(RectanglesOutside(p, 100, 300), (std::vector<int>{3, 4}));
}

// A standing photograph of 200 x 800 pixels shown at half its size, three
// sleeves of 200, 200 and 100 pixels from the top: drags on the sleeves and
// their edges, as the mouse gives them.
TEST(CoreProfileTool, DraggedSleevesMoveAndResizePushingTheOthersAndAreUndone) {
    kvtest::ScopedUi ui;
    QTemporaryDir dir;
    QImage photo(200, 800, QImage::Format_RGB32);
    photo.fill(Qt::gray);
    ASSERT_TRUE(photo.save(dir.filePath("core.png")));
    CCoreGraphicProfile profile;
    profile.records = {{0, 0, 200, 200}, {0, 200, 200, 400}, {0, 400, 200, 500}};
    ASSERT_TRUE(profile.StoreFile(dir.filePath("core.cgp")));
    CCoreProfileToolDlg dlg;
    dlg.m_strPhoto = dir.filePath("core.png");
    dlg.m_strProfile = dir.filePath("core.cgp");
    dlg.show();
    QWidget* canvas = dlg.item(CCoreProfileToolDlg::IdCanvas);
    ASSERT_NE(canvas, nullptr);
    canvas->resize(100, 400);
    EXPECT_FALSE(dlg.isItemEnabled(CCoreProfileToolDlg::IdUndo));
    auto drag = [canvas](QPoint from, QPoint to) {
        QTest::mousePress(canvas, Qt::LeftButton, {}, from);
        QTest::mouseMove(canvas, (from + to) / 2);
        QTest::mouseMove(canvas, to);
        QTest::mouseRelease(canvas, Qt::LeftButton, {}, to);
    };
    using Rects = std::vector<CCoreGraphicRect>;
    const Rects start = profile.records;
    const struct {
        const char* what;
        QPoint from, to; // in the control: half the picture's pixels; the same: a click
        Rects after;
        bool refused;
        int selected;
    } cases[] = {
        {"sleeve 1 dragged 50 pixels down pushes 2 and 3", {50, 50}, {50, 75},
         {{0, 50, 200, 250}, {0, 250, 200, 450}, {0, 450, 200, 550}}, false, 0},
        {"a click selects sleeve 2", {50, 175}, {50, 175},
         {{0, 50, 200, 250}, {0, 250, 200, 450}, {0, 450, 200, 550}}, false, 1},
        {"its top edge dragged up pushes 1 back to the top", {50, 125}, {50, 100},
         {{0, 0, 200, 200}, {0, 200, 200, 450}, {0, 450, 200, 550}}, false, 1},
        {"sleeve 1 dragged 300 pixels down would push 3 past the end", {50, 50}, {50, 200},
         {{0, 0, 200, 200}, {0, 200, 200, 450}, {0, 450, 200, 550}}, true, 1},
        {"a click selects sleeve 3", {50, 250}, {50, 250},
         {{0, 0, 200, 200}, {0, 200, 200, 450}, {0, 450, 200, 550}}, false, 2},
        {"its base edge dragged 100 pixels down", {50, 275}, {50, 325},
         {{0, 0, 200, 200}, {0, 200, 200, 450}, {0, 450, 200, 650}}, false, 2},
        {"it is dragged 50 pixels down", {50, 300}, {50, 325},
         {{0, 0, 200, 200}, {0, 200, 200, 450}, {0, 500, 200, 700}}, false, 2},
        {"a new sleeve drawn from the gap into 3 ends at 3's top, third in the list", {0, 232}, {100, 260},
         {{0, 0, 200, 200}, {0, 200, 200, 450}, {0, 464, 200, 500}, {0, 500, 200, 700}}, false, -1},
        {"a new sleeve drawn inside sleeve 2's rim has no room", {0, 102}, {100, 220},
         {{0, 0, 200, 200}, {0, 200, 200, 450}, {0, 464, 200, 500}, {0, 500, 200, 700}}, true, -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ui->boxes.clear();
        if (c.from == c.to)
            QTest::mouseClick(canvas, Qt::LeftButton, {}, c.from);
        else
            drag(c.from, c.to);
        EXPECT_EQ(dlg.m_profile.records, c.after);
        EXPECT_EQ(ui->boxes.size(), c.refused ? 1u : 0u);
        EXPECT_EQ(dlg.curSel(CCoreProfileToolDlg::IdList), c.selected);
    }
    // Five changes to undo, with Ctrl+Z and the Undo button.
    ASSERT_TRUE(dlg.isItemEnabled(CCoreProfileToolDlg::IdUndo));
    QApplication::setActiveWindow(&dlg);
    QTest::keyClick(&dlg, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(dlg.m_profile.records.size(), 3u);
    for (int i = 0; i < 4; ++i)
        dlg.clickButton(CCoreProfileToolDlg::IdUndo);
    EXPECT_EQ(dlg.m_profile.records, start);
    EXPECT_FALSE(dlg.isItemEnabled(CCoreProfileToolDlg::IdUndo));
}

// A photograph of 3000 pixels needs the screen: the window grows (and can be
// maximised) and the photograph with it, the list and buttons keeping to the
// right and the bottom. Another photograph opened starts a new profile: the
// last one's sleeves and name are not carried over to be saved over it.
TEST(CoreProfileTool, TheWindowGrowsAndAnotherPhotoStartsANewProfile) {
    kvtest::ScopedUi ui;
    QTemporaryDir dir;
    QImage photo(400, 3000, QImage::Format_RGB32);
    photo.fill(Qt::gray);
    const QString first = dir.filePath("core1.png"), second = dir.filePath("core2.png");
    ASSERT_TRUE(photo.save(first));
    ASSERT_TRUE(photo.scaled(3000, 400).save(second));
    const QString profilePath = dir.filePath("core1.cgp");

    CCoreProfileToolDlg dlg;
    dlg.m_strPhoto = first;
    dlg.m_strProfile = profilePath;
    dlg.show();
    EXPECT_TRUE(dlg.windowFlags() & Qt::WindowMaximizeButtonHint);
    QWidget* canvas = dlg.item(CCoreProfileToolDlg::IdCanvas);
    QWidget* list = dlg.item(CCoreProfileToolDlg::IdList);
    QWidget* exit = dlg.item(kv::IdCancel);
    ASSERT_TRUE(canvas && list && exit);
    const QSize window = dlg.size(), shown = canvas->size();
    const int listRight = dlg.width() - list->geometry().right(), exitBottom = dlg.height() - exit->geometry().bottom();
    dlg.resize(window + QSize(300, 500));
    ASSERT_TRUE(QTest::qWaitFor([&] { return dlg.size() == window + QSize(300, 500); }));
    QCoreApplication::processEvents();
    EXPECT_EQ(canvas->size(), shown + QSize(300, 500));
    EXPECT_EQ(dlg.width() - list->geometry().right(), listRight);
    EXPECT_EQ(dlg.height() - exit->geometry().bottom(), exitBottom);
    EXPECT_FALSE(canvas->geometry().intersects(list->geometry()));
    EXPECT_EQ(dlg.minimumSize(), window);

    Drag(canvas, {0, 0}, {canvas->width(), canvas->height() / 4});
    ASSERT_EQ(dlg.m_profile.records.size(), 1u);
    // Cancel keeps the photograph and its sleeve.
    ui->answers = {kv::IdCancel};
    EXPECT_FALSE(dlg.LoadPhoto(second));
    EXPECT_EQ(dlg.m_strPhoto, first);
    EXPECT_EQ(dlg.m_profile.records.size(), 1u);
    // No: the other photograph with a new, unnamed profile.
    ui->answers = {kv::IdNo};
    ASSERT_TRUE(dlg.LoadPhoto(second));
    EXPECT_TRUE(ui->boxes.back().text.startsWith("Save the changed profile of")) << ui->boxes.back().text.toStdString();
    EXPECT_EQ(dlg.m_strPhoto, second);
    EXPECT_TRUE(dlg.m_profile.records.empty());
    EXPECT_TRUE(dlg.m_strProfile.isEmpty());
    EXPECT_EQ(dlg.itemText(CCoreProfileToolDlg::IdProfilePath), "*New Profile*");
    EXPECT_EQ(dlg.count(CCoreProfileToolDlg::IdList), 0);
    EXPECT_FALSE(dlg.CanUndo());
    EXPECT_FALSE(QFileInfo::exists(profilePath));
}
