/*
 * Checks the query-mode colours and the list completion of the combo and edit boxes by calling
 * their handlers directly, without showing a window. The combo reads its mode through a pointer to
 * a bool owned by the caller, so the tests change either the bool or the pointer and ask again.
 * Completion takes two calls in a fixed order: the key handler first arms or disarms it, then the
 * update handler works on the text as it stands after the key.
 */
#include "forms/ext_controls.h"

#include <QLineEdit>
#include <gtest/gtest.h>

namespace {

constexpr kv::ColorRef kYellow = kv::RGB(255, 255, 0);
constexpr kv::ColorRef kRed = kv::RGB(255, 0, 0);

} // namespace

TEST(ExtControls, ColoursFollowTheQueryFlagOnlyWhenPointedAtOne) {
    CExtComboBox box;
    bool query = false;
    const struct {
        // Null means the box has no query mode at all, whatever `on` says: the second row keeps
        // plain colours with `on` true.
        const bool* flag;
        bool on;
        CtlColorKind kind;
        bool own;
        // Compared only when `own` is true, so the zeros in the other rows are mere fillers.
        kv::ColorRef bk, fg;
    } cases[] = {
        {nullptr, false, CtlColorKind::Edit, false, 0, 0},
        {nullptr, true, CtlColorKind::ListBox, false, 0, 0},
        {&query, false, CtlColorKind::Edit, true, kYellow, kv::kBlack},
        {&query, false, CtlColorKind::ListBox, true, kYellow, kv::kBlack},
        {&query, true, CtlColorKind::Edit, true, kRed, kv::kWhite},
        {&query, true, CtlColorKind::Static, false, 0, 0},
        {&query, true, CtlColorKind::Button, false, 0, 0},
    };
    for (const auto& c : cases) {
        box.m_pbQueryMode = c.flag;
        // The box points at this same local, so the write reaches it without setting the pointer
        // again.
        query = c.on;
        const CtlColors got = box.OnCtlColor(c.kind);
        EXPECT_EQ(got.own, c.own);
        if (c.own) {
            EXPECT_EQ(got.background, c.bk);
            EXPECT_EQ(got.text, c.fg);
        }
    }
    CExtEdit edit;
    EXPECT_EQ(edit.OnCtlColor(CtlColorKind::Edit).background, kYellow);
    EXPECT_FALSE(edit.OnCtlColor(CtlColorKind::Static).own);
    EXPECT_EQ(edit.palette().color(QPalette::Base), QColor(255, 255, 0));
}

TEST(ExtControls, CompletionFromTheListInQueryMode) {
    struct Step {
        const char* before; // edit text before the key
        int caret;          // caret after typing (or selection start when selEnd > caret)
        int key;            // key pressed (Qt key), 0 for a letter
        const char* typed;  // edit text after the key
        int selEnd;
        const char* text; // expected text, selection
        int selStart, selLen;
    };
    const struct Case {
        const char* name;
        bool hasFlag, queryOn;
        Step step;
    } cases[] = {
        {"completes and highlights the rest", true, true, {"s", 2, 0, "sa", 2, "Sandstone", 2, 7}},
        {"no flag: plain box", false, true, {"s", 2, 0, "sa", 2, "sa", 2, 0}},
        {"flag off: plain box", true, false, {"s", 2, 0, "sa", 2, "sa", 2, 0}},
        {"backspace does not complete",
         true,
         true,
         {"Sandstone", 2, Qt::Key_Backspace, "sa", 2, "sa", 2, 0}},
        {"no entry: typed text stays", true, true, {"x", 2, 0, "xy", 2, "xy", 2, 0}},
        {"typing inside keeps the caret",
         true,
         true,
         {"Sandstone", 4, 0, "Sanxdstone", 4, "Sanxdstone", 4, 0}},
        {"inside a match keeps the caret", true, true, {"Sh", 1, 0, "Shale", 1, "Shale", 1, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CExtComboBox box;
        box.addItems({"Shale", "Sandstone", "Siltstone"});
        bool query = c.queryOn;
        box.m_pbQueryMode = c.hasFlag ? &query : nullptr;
        QLineEdit* edit = box.lineEdit();
        edit->setText(c.step.before);
        box.OnKeyDown(c.step.key ? c.step.key : Qt::Key_A);
        edit->setText(c.step.typed);
        // Must follow setText, which moves the cursor to the end. In the first case "sa" becomes
        // "Sandstone": the match ignores case, the entry's own spelling replaces the typed
        // letters, and the 7 letters from position 2 are selected.
        edit->setCursorPosition(c.step.caret);
        box.OnEditUpdateComplete();
        EXPECT_EQ(edit->text(), c.step.text);
        // selectionStart() is -1 when nothing is selected, so the caret stands in for it.
        const int start = edit->hasSelectedText() ? edit->selectionStart() : edit->cursorPosition();
        EXPECT_EQ(start, c.step.selStart);
        EXPECT_EQ(int(edit->selectedText().size()), c.step.selLen);
    }
}

TEST(ExtControls, KeysArmAndDisarmCompletion) {
    CExtComboBox box;
    // One box runs through all the rows, so Left after Delete also shows that the flag is armed
    // again.
    const struct {
        int key;
        bool armed;
    } cases[] = {{Qt::Key_A, true},
                 {Qt::Key_Delete, false},
                 {Qt::Key_Left, true},
                 {Qt::Key_Backspace, false}};
    for (const auto& c : cases) {
        box.OnKeyDown(c.key);
        EXPECT_EQ(box.m_bAutoComplete, c.armed) << c.key;
    }
}
