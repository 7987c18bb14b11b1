// Dialogs opened by name: a registered maker runs with the caller's
// arguments; without one the user is told the dialog is not available.
#include "common/dialog_registry.h"
#include "support/recording_ui.h"

#include <gtest/gtest.h>

TEST(DialogRegistry, OpensTheRegisteredMakerOrSaysItIsNotAvailable) {
    kvtest::ScopedUi ui;
    const QString name = QStringLiteral("Work Schedule");
    EXPECT_FALSE(kv::IsDialogRegistered(name));
    EXPECT_EQ(kv::OpenRegisteredDialog(name), kv::IdCancel);
    ASSERT_EQ(ui->boxes.size(), 1u);
    EXPECT_EQ(ui->boxes[0].text, QStringLiteral("Work Schedule is not available."));

    QString seenUwi;
    kv::RegisterDialogMaker(name, [&](kv::DialogArgs& a) {
        seenUwi = a.uwi;
        a.out = std::any_cast<int>(a.in) * 2;
        return int(kv::IdOk);
    });
    EXPECT_TRUE(kv::IsDialogRegistered(name));
    kv::DialogArgs args;
    args.uwi = QStringLiteral("W1");
    args.in = 21;
    EXPECT_EQ(kv::OpenRegisteredDialog(name, args), kv::IdOk);
    EXPECT_EQ(seenUwi, QStringLiteral("W1"));
    EXPECT_EQ(std::any_cast<int>(args.out), 42);
    EXPECT_EQ(ui->boxes.size(), 1u);

    // Replacing hands back the old maker; an empty maker removes the name.
    kv::DialogMaker old = kv::RegisterDialogMaker(name, [](kv::DialogArgs&) { return int(kv::IdCancel); });
    EXPECT_TRUE(bool(old));
    EXPECT_EQ(kv::OpenRegisteredDialog(name), kv::IdCancel);
    kv::RegisterDialogMaker(name, nullptr);
    EXPECT_FALSE(kv::IsDialogRegistered(name));
}
