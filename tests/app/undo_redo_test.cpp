/*
 * Drives CUndoRedo with a fake action and a fake document and checks what it calls on them and in
 * which order. Undo and Redo replay FakeAction objects, which log themselves to a shared Journal
 * and can be told to fail, to throw or to keep the window where it is. The transaction and scroll
 * calls around a replay land in FakeDoc, which stores them as plain vectors. The tests then
 * compare the log, the list counts, the window positions and the message boxes with the actions
 * they added.
 */
#include "app/undo_redo.h"

#include "support/recording_ui.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

namespace {

// Actions hold this by reference and still write to it in their destructor, so a Journal must
// outlive every list that owns actions made with it.
struct Journal {
    std::vector<std::string> replays; // "u:name" or "r:name" in replay order
    int alive = 0;                    // actions not yet destroyed
};

class FakeAction : public CUndoAction {
public:
    FakeAction(Journal& j, std::string name, bool fail = false, bool keepWindow = false,
               bool raise = false)
        : j_(j), name_(std::move(name)), fail_(fail), keepWindow_(keepWindow), raise_(raise) {
        ++j_.alive;
    }
    ~FakeAction() override { --j_.alive; }
    bool UndoChange(QString& error, bool& refresh) override { return Play("u:", error, refresh); }
    bool RedoChange(QString& error, bool& refresh) override { return Play("r:", error, refresh); }

private:
    bool Play(const char* how, QString& error, bool& refresh) {
        // Logged before the throw and the failure below, so a replay that goes wrong still shows
        // up as attempted.
        j_.replays.push_back(how + name_);
        if (raise_)
            throw std::runtime_error("connection lost");
        // The flag is only ever cleared here, never set. An ordinary action leaves the caller's
        // value alone, so the window is restored only if CUndoRedo passes it in as true.
        if (keepWindow_)
            refresh = false;
        if (fail_)
            error = "row is locked";
        return !fail_;
    }
    Journal& j_;
    std::string name_;
    bool fail_, keepWindow_, raise_;
};

class FakeDoc : public CUndoOwner {
public:
    double top = 0;
    std::vector<double> restored;
    int begins = 0;
    std::vector<bool> ends; // commit asked for, per replay
    QString commitError;    // a commit that does not hold
    double UndoWindowTop() const override { return top; }
    void RestoreUndoWindow(double t) override {
        top = t;
        restored.push_back(t);
    }
    void BeginReplay() override { ++begins; }
    // Returns true only for a commit that holds. A rollback also returns false but leaves the
    // error text as it was, so the reason given by the failed action survives; a refused commit
    // replaces it with commitError.
    bool EndReplay(bool commit, QString& error) override {
        ends.push_back(commit);
        if (commit && !commitError.isEmpty()) {
            error = commitError;
            return false;
        }
        return commit;
    }
};

class UndoRedoTest : public ::testing::Test {
protected:
    kvtest::ScopedUi ui;
    Journal j;
    FakeDoc doc;
    // Declared last so that it is destroyed first: it refers to doc, and the actions it frees
    // count themselves down in j.
    CUndoRedo undo{doc, 1000};
    // Uses one string both as the label shown to the user and as the name in the journal. With
    // newGroup false the action joins the group at the front of the undo list.
    void Add(const std::string& name, bool newGroup, int mask = 1) {
        undo.AddAction(mask, QString::fromStdString(name), std::make_unique<FakeAction>(j, name), newGroup);
    }
};

TEST_F(UndoRedoTest, EmptyListsDoNothingAndShowNothing) {
    EXPECT_TRUE(undo.Undo());
    EXPECT_TRUE(undo.Redo());
    QString text = "untouched";
    EXPECT_FALSE(undo.CanUndo(&text));
    EXPECT_FALSE(undo.CanRedo(nullptr));
    EXPECT_EQ(text, "untouched");
    EXPECT_TRUE(ui->boxes.empty());
    EXPECT_TRUE(doc.restored.empty());
}

TEST_F(UndoRedoTest, OneGroupIsUndoneAndRedoneTogether) {
    // A separate group below the one under test; it must stay behind, which is why one action is
    // left after Undo and four are there after Redo.
    Add("first", true);
    doc.top = 100;
    Add("a", true);
    doc.top = 250;
    Add("b", false);
    Add("c", false);
    QString text;
    ASSERT_TRUE(undo.CanUndo(&text));
    EXPECT_EQ(text, "c");

    EXPECT_TRUE(undo.Undo());
    EXPECT_EQ(j.replays, (std::vector<std::string>{"u:c", "u:b", "u:a"}));
    EXPECT_EQ(undo.UndoCount(), 1);
    EXPECT_EQ(undo.RedoCount(), 3);
    // Each replay scrolls back to where its action was recorded; the group ends at "a".
    EXPECT_EQ(doc.restored, (std::vector<double>{250, 250, 100}));
    // Redo names the step as Undo named it.
    ASSERT_TRUE(undo.CanRedo(&text));
    EXPECT_EQ(text, "c");

    j.replays.clear();
    EXPECT_TRUE(undo.Redo());
    EXPECT_EQ(j.replays, (std::vector<std::string>{"r:a", "r:b", "r:c"}));
    EXPECT_EQ(undo.UndoCount(), 4);
    EXPECT_FALSE(undo.CanRedo());
    ASSERT_TRUE(undo.CanUndo(&text));
    EXPECT_EQ(text, "c");
    EXPECT_TRUE(ui->boxes.empty());
}

TEST_F(UndoRedoTest, RecordingAfterUndoEmptiesRedo) {
    Add("a", true);
    Add("b", true);
    undo.Undo();
    EXPECT_TRUE(undo.CanRedo());
    Add("c", true);
    EXPECT_FALSE(undo.CanRedo());
    EXPECT_EQ(undo.UndoCount(), 2);
    EXPECT_EQ(j.alive, 2); // "b" was freed with the redo list
}

TEST_F(UndoRedoTest, UndoListKeepsLimitPlusOne) {
    // With a limit of 1000 the list holds 1001 entries, so adding x0 to x1001 pushes out exactly
    // one, x0.
    for (int i = 0; i < 1002; ++i)
        Add("x" + std::to_string(i), true);
    EXPECT_EQ(undo.UndoCount(), 1001);
    EXPECT_EQ(j.alive, 1001);
    // The oldest went: undoing everything ends at "x1".
    while (undo.CanUndo())
        undo.Undo();
    EXPECT_EQ(j.replays.back(), "u:x1");
}

TEST_F(UndoRedoTest, FailedReplayIsReportedAndStaysWhereItWas) {
    undo.AddAction(1, "Add Rock", std::make_unique<FakeAction>(j, "bad", true), true);
    EXPECT_FALSE(undo.Undo());
    ASSERT_EQ(ui->boxes.size(), 1u);
    EXPECT_EQ(ui->boxes[0].text, "Undo failed: Add Rock(row is locked)");
    EXPECT_EQ(ui->boxes[0].caption, "System Information");
    EXPECT_EQ(ui->boxes[0].style & kv::mb::IconMask, kv::mb::IconError);
    EXPECT_EQ(undo.UndoCount(), 1);
    EXPECT_EQ(undo.RedoCount(), 0);
    // A failed replay must not scroll the document.
    EXPECT_TRUE(doc.restored.empty());
    EXPECT_EQ(doc.ends, (std::vector<bool>{false})); // rolled back

    // A group is replayed in one transaction: a failure in its second action
    // rolls the first back too, and the whole group stays.
    j.replays.clear();
    undo.AddAction(1, "a", std::make_unique<FakeAction>(j, "a"), true);
    undo.AddAction(1, "b", std::make_unique<FakeAction>(j, "b", true), false);
    undo.AddAction(1, "c", std::make_unique<FakeAction>(j, "c"), false);
    EXPECT_FALSE(undo.Undo());
    // Undo runs newest first: "c" succeeds, "b" fails, and "a" is not reached.
    EXPECT_EQ(j.replays, (std::vector<std::string>{"u:c", "u:b"}));
    EXPECT_EQ(undo.UndoCount(), 4); // the group and "Add Rock" below it
    EXPECT_EQ(undo.RedoCount(), 0);
    QString front;
    ASSERT_TRUE(undo.CanUndo(&front));
    EXPECT_EQ(front, "c");
    // One begin for each of the two Undo calls so far, not one for each action.
    EXPECT_EQ(doc.begins, 2);

    // A commit that does not hold is a failure too.
    Journal k;
    FakeDoc refusing;
    refusing.commitError = "disk full";
    CUndoRedo other(refusing, 10);
    other.AddAction(1, "Edit", std::make_unique<FakeAction>(k, "e"), true);
    EXPECT_FALSE(other.Undo());
    EXPECT_EQ(ui->boxes.back().text, "Undo failed: Edit(disk full)");
    EXPECT_TRUE(other.CanUndo());
    EXPECT_FALSE(other.CanRedo());
}

TEST_F(UndoRedoTest, ThrowingReplayIsReportedNotPropagated) {
    undo.AddAction(1, "Update Core Section",
                   std::make_unique<FakeAction>(j, "t", false, false, true), true);
    // The inner check needs Undo to return false, the outer one that the exception stays inside
    // it.
    EXPECT_NO_THROW(EXPECT_FALSE(undo.Undo()));
    ASSERT_EQ(ui->boxes.size(), 1u);
    EXPECT_EQ(ui->boxes[0].text, "Undo failed: Update Core Section(connection lost)");
    EXPECT_TRUE(undo.CanUndo());
    EXPECT_FALSE(undo.CanRedo());
    EXPECT_EQ(doc.ends, (std::vector<bool>{false}));
}

TEST_F(UndoRedoTest, ActionMayKeepTheWindow) {
    doc.top = 30;
    undo.AddAction(1, "k", std::make_unique<FakeAction>(j, "k", false, true), true);
    // The action was recorded at 30. Moving to 900 before the undo makes a restore visible: it
    // would put the window back to 30.
    doc.top = 900;
    undo.Undo();
    EXPECT_TRUE(doc.restored.empty());
    EXPECT_EQ(doc.top, 900);
}

TEST_F(UndoRedoTest, GroupNumbersWrapAfterTenThousand) {
    // The counter is static, so it is shared by all CUndoRedo objects and carries over between
    // tests; setting it fixes the numbers. From 9999 the next groups are 10000, 0 and 1.
    CUndoRedo::SetGroupCounter(9999);
    Add("a", true);
    EXPECT_EQ(undo.FrontUndoGroup(), 10000);
    Add("b", true);
    EXPECT_EQ(undo.FrontUndoGroup(), 0);
    Add("c", false, 0x2000);
    EXPECT_EQ(undo.FrontUndoGroup(), 0);
    EXPECT_EQ(undo.FrontUndoMask(), 0x2000);
    Add("d", true);
    EXPECT_EQ(undo.FrontUndoGroup(), 1);
    // "b" and "c" share the wrapped group 0 and go together; "a" (10000) stays.
    undo.Undo();
    j.replays.clear();
    undo.Undo();
    EXPECT_EQ(j.replays, (std::vector<std::string>{"u:c", "u:b"}));
    EXPECT_EQ(undo.UndoCount(), 1);
}

// The lists belong to the document whose buffers recorded the actions: closing
// one log frees its actions and leaves another log's lists and window alone.
TEST_F(UndoRedoTest, ActionsLiveAndDieWithTheirOwner) {
    FakeDoc other;
    other.top = 7;
    {
        CUndoRedo otherUndo(other, 1000);
        // Logs to the same journal as the fixture's list, so j.alive counts the actions of both
        // owners: 2 inside the block, 1 once otherUndo is gone.
        otherUndo.AddAction(1, "o", std::make_unique<FakeAction>(j, "o"), true);
        Add("mine", true);
        EXPECT_EQ(j.alive, 2);
    }
    EXPECT_EQ(j.alive, 1);
    doc.top = 55;
    undo.Undo();
    EXPECT_EQ(j.replays, (std::vector<std::string>{"u:mine"}));
    EXPECT_TRUE(other.restored.empty());
}

} // namespace
