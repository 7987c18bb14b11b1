#include "platform/interaction.h"
#include "support/recording_ui.h"

#include <gtest/gtest.h>

TEST(Interaction, RecordingSeamKeepsBoxesAndAnswersFromQueue) {
    kvtest::ScopedUi ui;
    ui->answers.push_back(kv::IdNo);
    EXPECT_EQ(kv::ui().messageBox("Delete?", "Korvelan", kv::mb::YesNo), kv::IdNo);
    EXPECT_EQ(kv::ui().messageBox("Again?", "", kv::mb::YesNo | kv::mb::IconQuestion), kv::IdYes);
    kv::ui().statusText("Ready");
    ASSERT_EQ(ui->boxes.size(), 2u);
    EXPECT_EQ(ui->boxes[0].text, "Delete?");
    EXPECT_EQ(ui->statusTexts, std::vector<QString>{"Ready"});
}
