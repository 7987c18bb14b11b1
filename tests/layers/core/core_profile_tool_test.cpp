// The core photo profile tool driven headless: sleeves dragged over the
// photograph with the mouse land in picture pixels, are saved as a core
// graphic profile and come back with it; the unattended helpers.
#include "layers/core/core_profile_tool.h"
#include "support/recording_ui.h"

#include <QCoreApplication>
#include <QImage>
#include <QMouseEvent>
#include <QTemporaryDir>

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
