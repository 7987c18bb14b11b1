// "Choose Colors" and "Set Line", driven headless.
#include "common/message_box.h"
#include "platform/profile.h"
#include "support/recording_ui.h"
#include "symbols/attribute_dialogs.h"

#include <QTemporaryDir>
#include <QWidget>

#include <gtest/gtest.h>

namespace {

// Gives each test its own profile file in a temporary folder and a recording UI, so no dialog
// waits for a person and no setting leaks into the next test.
class AttributeDialogs : public ::testing::Test {
protected:
    void SetUp() override {
        kv::setProfilePath(dir.filePath(QStringLiteral("KORVELAN32.INI")));
        // The routine installed before is kept because TearDown must put it back for later tests
        // in the same process.
        oldRoutine = InstallAppMessageBox();
    }
    void TearDown() override {
        kv::setAppMessageRoutine(oldRoutine);
        kv::setProfilePath(QString());
    }
    // The colour in the middle of a swatch, as painted.
    static kv::ColorRef swatchColour(kv::Dialog& dlg, int id) {
        QWidget* w = dlg.item(id);
        // Grabbing paints the widget into a pixmap, so the colour comes from the painting itself
        // and not from the dialog's members.
        const QImage img = w->grab().toImage();
        return kv::fromQRgb(img.pixel(img.width() / 2, img.height() / 2));
    }
    QString midway() {
        return kv::profile().readString(QStringLiteral("General"), QStringLiteral("Midway"));
    }

    QTemporaryDir dir;
    kv::AppMessageRoutine oldRoutine;
    kvtest::ScopedUi ui;
};

} // namespace

TEST_F(AttributeDialogs, ChooseColorsShowsOrangeMiddleWithoutMidway) {
    CColorGradientDlg dlg;
    dlg.m_crFrom = kv::RGB(0, 0, 255);
    dlg.m_crTo = kv::RGB(0, 255, 0);
    dlg.show();
    // The fresh profile has no Midway entry, so the middle falls back to orange, while both ends
    // come from the members set before show.
    EXPECT_EQ(dlg.m_crMid, kv::RGB(255, 128, 0));
    EXPECT_EQ(swatchColour(dlg, CColorGradientDlg::IdMidSwatch), kv::RGB(255, 128, 0));
    EXPECT_EQ(swatchColour(dlg, CColorGradientDlg::IdFromSwatch), kv::RGB(0, 0, 255));
    EXPECT_EQ(swatchColour(dlg, CColorGradientDlg::IdToSwatch), kv::RGB(0, 255, 0));
}

TEST_F(AttributeDialogs, MiddleColourIsKeptEvenWhenTheDialogIsCancelled) {
    // The entry holds the colour as decimal text and must be there before the dialog opens.
    kv::profile().writeString(QStringLiteral("General"), QStringLiteral("Midway"),
                              QString::number(kv::RGB(9, 9, 9)));
    CColorGradientDlg dlg;
    dlg.m_crFrom = kv::RGB(1, 1, 1);
    dlg.show();
    EXPECT_EQ(dlg.m_crMid, kv::RGB(9, 9, 9));
    // A cancelled chooser changes nothing.
    ASSERT_TRUE(dlg.clickButton(CColorGradientDlg::IdMidButton));
    // No colour was queued, so the chooser came back without a choice.
    EXPECT_EQ(dlg.m_crMid, kv::RGB(9, 9, 9));
    // Queued colours are used up in order: the middle button gets 1, 2, 3 and the From button 200,
    // 0, 0.
    ui->colors.push_back(kv::RGB(1, 2, 3));
    ui->colors.push_back(kv::RGB(200, 0, 0));
    ASSERT_TRUE(dlg.clickButton(CColorGradientDlg::IdMidButton));
    ASSERT_TRUE(dlg.clickButton(CColorGradientDlg::IdFromButton));
    // The middle colour reaches the profile as soon as it is chosen, so Cancel below does not take
    // it back.
    EXPECT_EQ(midway(), QString::number(kv::RGB(1, 2, 3)));
    EXPECT_EQ(dlg.itemText(CColorGradientDlg::IdMidSwatch), QStringLiteral("Color"));
    EXPECT_EQ(swatchColour(dlg, CColorGradientDlg::IdMidSwatch), kv::RGB(1, 2, 3));
    EXPECT_EQ(swatchColour(dlg, CColorGradientDlg::IdFromSwatch), kv::RGB(200, 0, 0));
    ASSERT_TRUE(dlg.clickButton(kv::IdCancel));
    EXPECT_EQ(dlg.dialogResult(), kv::IdCancel);
    EXPECT_EQ(midway(), QString::number(kv::RGB(1, 2, 3)));
}

TEST_F(AttributeDialogs, SetLineShowsOneForZeroAndKeepsOpenOutsideTheRange) {
    CLineWidthDlg dlg;
    dlg.m_nWidth = 0;
    dlg.show();
    EXPECT_EQ(dlg.itemText(CLineWidthDlg::IdWidth), QStringLiteral("1"));
    // Numbers outside the range, 10 and 0, get the range message; abc and -3 do not count as
    // positive integers and get the other one.
    for (const auto& [text, message] :
         std::vector<std::pair<QString, QString>>{{"10", "Enter an integer between 1 and 9."},
                                                  {"0", "Enter an integer between 1 and 9."},
                                                  {"abc", "Enter a positive integer."},
                                                  {"-3", "Enter a positive integer."}}) {
        // Without clearing, the messages of earlier rounds would break the comparison with exactly
        // one message.
        ui->statusTexts.clear();
        dlg.setItemText(CLineWidthDlg::IdWidth, text);
        ASSERT_TRUE(dlg.clickButton(kv::IdOk));
        EXPECT_FALSE(dlg.isEnded()) << text.toStdString();
        EXPECT_EQ(ui->statusTexts, std::vector<QString>{message}) << text.toStdString();
    }
    // The refusals went to the status text, not to message boxes.
    EXPECT_TRUE(ui->boxes.empty());
    dlg.setItemText(CLineWidthDlg::IdWidth, QStringLiteral("7"));
    ASSERT_TRUE(dlg.clickButton(kv::IdOk));
    EXPECT_TRUE(dlg.isEnded());
    EXPECT_EQ(dlg.m_nWidth, 7u);
}
