/*
 * Checks the seam through which the program shows boxes and choosers, and the font size
 * conversion. While a ScopedUi lives, kv::ui() leads to its recorder, which answers from queues
 * filled by the test and keeps the texts it was given.
 */
#include "platform/interaction.h"
#include "support/recording_ui.h"

#include <gtest/gtest.h>

TEST(Interaction, RecordingSeamKeepsBoxesAndAnswersFromQueue) {
    kvtest::ScopedUi ui;
    ui->answers.push_back(kv::IdNo);
    EXPECT_EQ(kv::ui().messageBox("Delete?", "Korvelan", kv::mb::YesNo), kv::IdNo);
    // The one queued answer is used up, so this box gets the recorder's default, yes.
    EXPECT_EQ(kv::ui().messageBox("Again?", "", kv::mb::YesNo | kv::mb::IconQuestion), kv::IdYes);
    kv::ui().statusText("Ready");
    ASSERT_EQ(ui->boxes.size(), 2u);
    EXPECT_EQ(ui->boxes[0].text, "Delete?");
    EXPECT_EQ(ui->statusTexts, std::vector<QString>{"Ready"});
}

TEST(Interaction, ChoosersCancelUnattendedAndChangeNothing) {
    kv::ColorRef c = kv::RGB(1, 2, 3);
    kv::FontChoice f;
    f.font.faceName = "Courier New";
    // The headless default seam is installed outside any ScopedUi.
    EXPECT_FALSE(kv::ui().chooseColor(c, "Colour"));
    EXPECT_FALSE(kv::ui().chooseFont(f, "Font"));
    EXPECT_EQ(c, kv::RGB(1, 2, 3));
    EXPECT_EQ(f.font.faceName, "Courier New");

    kvtest::ScopedUi ui;
    kv::FontChoice picked;
    picked.font.faceName = "Arial";
    picked.pointSize10 = 120;
    // The nullopt entry plays a cancel: the second call returns false and c keeps the first pick.
    ui->colors = {kv::RGB(200, 0, 0), std::nullopt};
    ui->fonts = {picked};
    EXPECT_TRUE(kv::ui().chooseColor(c, "Line Colour"));
    EXPECT_EQ(c, kv::RGB(200, 0, 0));
    EXPECT_FALSE(kv::ui().chooseColor(c, "Fill Colour"));
    EXPECT_EQ(c, kv::RGB(200, 0, 0));
    EXPECT_TRUE(kv::ui().chooseFont(f, "Font"));
    EXPECT_EQ(f.font.faceName, "Arial");
    EXPECT_EQ(ui->chooserCaptions, (std::vector<QString>{"Line Colour", "Fill Colour", "Font"}));
}

TEST(Interaction, FontHeightFollowsPointSizeOnA96DpiScreen) {
    // Sizes are in tenths of a point: 120 is 12 points, and 12 * 96 / 72 = 16 pixels, given as a
    // negative height.
    EXPECT_EQ(kv::fontHeightForPointSize(120), -16);
    EXPECT_EQ(kv::fontHeightForPointSize(90), -12);
    EXPECT_EQ(kv::pointSizeForFontHeight(-16), 120);
    // The sign is ignored on the way back.
    EXPECT_EQ(kv::pointSizeForFontHeight(12), 90);
}
