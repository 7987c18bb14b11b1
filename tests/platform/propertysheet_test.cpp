/*
 * Drives a property sheet as a user would, by typing in fields, changing tabs and pressing
 * buttons, and checks what each page is asked to do and when. The pages share one test class whose
 * single field is tied to an int. Text set in the field reaches that int only when the page is
 * left or the sheet is applied, so the tests compare the two at chosen moments. Pages are declared
 * before their sheet and handed over by pointer, and so outlive it.
 */
#include "platform/propertysheet.h"
#include "support/recording_ui.h"

#include <QPushButton>
#include <QTabWidget>
#include <gtest/gtest.h>

// Kept at global scope, where QString lives, because GoogleTest finds PrintTo by
// argument-dependent lookup. Inside the unnamed namespace below it would not be found for a
// QString.
inline void PrintTo(const QString& s, std::ostream* os) {
    *os << '"' << s.toStdString() << '"';
}

namespace {

constexpr int IdValue = 2001;

// A page with one number field; it counts what the sheet asks of it.
class NumberPage : public kv::PropertyPage {
public:
    explicit NumberPage(const QString& title, int value)
        : PropertyPage({3000, title, 120, 60, {{IdValue, kv::Ctl::Edit, "", 4, 4, 60, 12}}}),
          value(value) {}
    int value;
    int applied = 0, reset = 0, setActive = 0, inits = 0;
    bool refuseApply = false;

    bool onInitDialog() override {
        ++inits;
        return PropertyPage::onInitDialog();
    }
    // One call serves both directions: it fills the field from value and reads the field back into
    // value.
    void doDataExchange(kv::DataExchange& dx) override { dx.text(IdValue, value); }
    bool onSetActive() override {
        ++setActive;
        return PropertyPage::onSetActive();
    }
    bool onApply() override {
        // Counted before the refusal is looked at, so a refused apply counts too. When refusing,
        // the base onApply is not run.
        ++applied;
        return !refuseApply && PropertyPage::onApply();
    }
    void onReset() override { ++reset; }
};

} // namespace

TEST(PropertySheet, OkAppliesEveryStartedPage) {
    kvtest::ScopedUi ui;
    NumberPage first("First", 1), second("Second", 2);
    kv::PropertySheet sheet("Options");
    sheet.addPage(&first);
    sheet.addPage(&second);
    sheet.create();

    EXPECT_EQ(sheet.activeIndex(), 0);
    EXPECT_EQ(first.inits, 1);
    EXPECT_EQ(second.inits, 0); // started when first shown
    auto* tabs = sheet.findChild<QTabWidget*>();
    ASSERT_TRUE(tabs);
    EXPECT_EQ(tabs->tabText(1), "Second");

    first.setItemText(IdValue, "10");
    tabs->setCurrentIndex(1); // as the user's click on the tab
    EXPECT_EQ(sheet.activeIndex(), 1);
    EXPECT_EQ(first.value, 10); // left through onKillActive
    EXPECT_EQ(second.inits, 1);
    EXPECT_EQ(second.itemText(IdValue), "2");
    // Only the control changes here; value is still 2 until OK saves the page.
    second.setItemText(IdValue, "20");

    EXPECT_TRUE(sheet.pressButton(kv::IdOk));
    EXPECT_TRUE(sheet.isEnded());
    EXPECT_EQ(sheet.dialogResult(), kv::IdOk);
    EXPECT_EQ(first.applied, 1);
    EXPECT_EQ(second.applied, 1);
    EXPECT_EQ(second.value, 20);
    EXPECT_TRUE(ui->boxes.empty());
}

TEST(PropertySheet, BadFieldKeepsThePageAndTheSheet) {
    kvtest::ScopedUi ui;
    NumberPage first("First", 1), second("Second", 2);
    kv::PropertySheet sheet("Options");
    sheet.addPage(&first);
    sheet.addPage(&second);
    sheet.create();

    first.setItemText(IdValue, "ten");
    EXPECT_FALSE(sheet.setActivePage(1));
    EXPECT_EQ(sheet.activeIndex(), 0);
    EXPECT_EQ(sheet.findChild<QTabWidget*>()->currentIndex(), 0);
    ASSERT_EQ(ui->boxes.size(), 1u);
    EXPECT_EQ(ui->boxes[0].text, "Enter an integer.");

    // The field still holds "ten", so OK stops at the field check and no page's onApply is
    // reached.
    sheet.pressButton(kv::IdOk);
    EXPECT_FALSE(sheet.isEnded());
    EXPECT_EQ(first.applied, 0);

    // A page refusing to apply keeps the sheet open too.
    first.setItemText(IdValue, "5");
    // "5" is a valid number, so this time OK gets as far as onApply, which refuses.
    first.refuseApply = true;
    sheet.pressButton(kv::IdOk);
    EXPECT_FALSE(sheet.isEnded());
    first.refuseApply = false;
    sheet.pressButton(kv::IdOk);
    EXPECT_EQ(sheet.dialogResult(), kv::IdOk);
    EXPECT_EQ(first.value, 5);
    EXPECT_EQ(second.applied, 0); // never shown, never applied
}

TEST(PropertySheet, ApplyButtonFollowsModifiedPages) {
    NumberPage first("First", 1), second("Second", 2);
    kv::PropertySheet sheet("Options");
    sheet.addPage(&first);
    sheet.addPage(&second);
    sheet.create();
    QPushButton* apply = sheet.button(kv::IdApplyNow);
    ASSERT_TRUE(apply);
    EXPECT_FALSE(apply->isEnabled());
    first.setModified();
    EXPECT_TRUE(apply->isEnabled());

    first.setItemText(IdValue, "7");
    // Taken as a baseline because creating the sheet has already activated the page; only the one
    // further activation by Apply matters.
    const int activations = first.setActive;
    EXPECT_TRUE(sheet.pressButton(kv::IdApplyNow));
    EXPECT_FALSE(sheet.isEnded());
    EXPECT_EQ(first.applied, 1);
    EXPECT_EQ(first.value, 7);
    EXPECT_FALSE(first.isModified());
    EXPECT_FALSE(apply->isEnabled());
    EXPECT_EQ(first.setActive, activations + 1); // the page is active again after Apply

    kv::PropertySheet plain("No apply");
    plain.addSheetFlags(kv::psh::NoApplyNow);
    // The button exists but is hidden. isHidden() is asked because this sheet is never shown, so
    // isVisible() would be false for any button.
    EXPECT_TRUE(plain.button(kv::IdApplyNow)->isHidden());
}

TEST(PropertySheet, ReturningToAPageReloadsItAndCancelResetsStartedPages) {
    NumberPage first("First", 1), second("Second", 2);
    // The last argument makes page 1 the starting page, so page 0 is not started until it is first
    // selected below.
    kv::PropertySheet sheet("Options", nullptr, 1);
    sheet.addPage(&first);
    sheet.addPage(&second);
    sheet.show();
    EXPECT_EQ(sheet.activeIndex(), 1);
    EXPECT_EQ(first.inits, 0);

    second.value = 99; // changed behind the page's back
    ASSERT_TRUE(sheet.setActivePage(0));
    ASSERT_TRUE(sheet.setActivePage(1));
    // Leaving saved the control's "2" over 99; coming back reloads the control.
    EXPECT_EQ(second.itemText(IdValue), "2");
    second.value = 42;
    ASSERT_TRUE(sheet.setActivePage(0));
    EXPECT_EQ(second.value, 2);

    sheet.reject(); // Escape or the close box
    EXPECT_EQ(sheet.dialogResult(), kv::IdCancel);
    // Page 0 counts as started since setActivePage(0) above, so Cancel resets both pages.
    EXPECT_EQ(first.reset, 1);
    EXPECT_EQ(second.reset, 1);
    EXPECT_EQ(first.applied + second.applied, 0);
}

TEST(PropertySheet, ModalSheetThroughTheDriverAndExtraButtons) {
    struct Sheet : kv::PropertySheet {
        using PropertySheet::PropertySheet;
        int exits = 0;
        bool onCommand(int id, kv::Notify code) override {
            if (id == 11134) {
                ++exits;
                endDialog(kv::IdCancel);
                return true;
            }
            // Other ids must go on to the base class, or OK would no longer close the sheet.
            return PropertySheet::onCommand(id, code);
        }
    };
    NumberPage page("Only", 3);
    Sheet sheet("Modal");
    sheet.addPage(&page);
    sheet.addButton(11134, "&Exit");
    // The driver acts in the user's place once doModal() runs. The one installed before is kept so
    // that it can be put back at the end, since the setting outlasts this test.
    auto previous = kv::setModalDriver([](QDialog& d) {
        auto& s = dynamic_cast<kv::PropertySheet&>(d);
        s.page(0)->setItemText(IdValue, "8");
        s.pressButton(kv::IdOk);
    });
    EXPECT_EQ(sheet.doModal(), kv::IdOk);
    EXPECT_EQ(page.value, 8);

    // The returned driver is ignored: it is the one set above, and previous must keep the earlier
    // one.
    kv::setModalDriver([](QDialog& d) { dynamic_cast<kv::PropertySheet&>(d).pressButton(11134); });
    EXPECT_EQ(sheet.doModal(), kv::IdCancel);
    EXPECT_EQ(sheet.exits, 1);
    kv::setModalDriver(previous);
}

TEST(PropertySheet, PagesOutliveTheSheet) {
    auto page = std::make_unique<NumberPage>("Kept", 1);
    {
        kv::PropertySheet sheet("Short-lived");
        sheet.addPage(page.get());
        sheet.create();
    }
    // The sheet's destruction clears the page's link to it but must not delete the page, which the
    // unique_ptr owns. Without OK the value stays 1.
    EXPECT_EQ(page->sheet(), nullptr);
    EXPECT_EQ(page->value, 1);
}
