// The windows a user opens on a log live no longer than it, or work without
// it: the log closed under an open Annotation List or Sample/Core
// Description form, then the window's own buttons pressed, in the real main
// frame, log frame and panes.
#include "program_fixture.h"
#include "context_menu_fixture.h"

#include "app/log_windows.h"
#include "descriptions/geology_desc_text_dlg.h"
#include "forms/record_protocol.h"
#include "layers/rtf_annotation/rtf_list_dlg.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

namespace {

using kvtest::CollectItems;
using kvtest::ContextMenus;
using kvtest::MenuPath;

class LogWindows : public ContextMenus {
protected:
    template <class W>
    static W* Shown() {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* found = dynamic_cast<W*>(w); found && found->isVisible())
                return found;
        return nullptr;
    }
    // Keys typed into a field as a user types them (the field first clicked).
    static void Type(QWidget* field, const QString& text) {
        ASSERT_TRUE(field);
        QWidget* target = field;
        if (auto* combo = qobject_cast<QComboBox*>(field); combo && combo->lineEdit())
            target = combo->lineEdit();
        QTest::mouseClick(target, Qt::LeftButton);
        QTest::keyClicks(target, text);
    }
    static QPushButton* Button(QWidget* window, const QString& text) {
        for (QPushButton* b : window->findChildren<QPushButton*>())
            if (b->text().remove(QLatin1Char('&')) == text)
                return b;
        return nullptr;
    }
    // The log window closed as with File > Close.
    void CloseLog() {
        main_->executeCommand(57602);
        Settle();
        doc_ = nullptr;
        frame_ = nullptr;
    }
};

// The Annotation List of a comments track goes with its log: Move To and
// Delete never reach the closed log.
TEST_F(LogWindows, AnnotationListClosesWithItsLog) {
    OpenLog({3});
    QMenu* menu = RightClick(Pane(0), QPoint(Pane(0)->width() / 2, doc_->DepthToPixel(1005)));
    ASSERT_TRUE(menu);
    std::vector<MenuPath> items;
    CollectItems(menu, {}, QString(), items);
    const auto list = std::find_if(items.begin(), items.end(), [](const MenuPath& p) { return p.text == "List..."; });
    ASSERT_NE(list, items.end());
    Choose(menu, *list);
    Settle();
    QPointer<CRTFListDlg> dlg = Shown<CRTFListDlg>();
    ASSERT_TRUE(dlg);
    EXPECT_EQ(dlg->List()->count(), 1);
    EXPECT_EQ(kv::WindowsOnLog(doc_), std::vector<QWidget*>{dlg.data()});

    CloseLog();
    // A list still standing is pressed as the user would; nothing may reach the log.
    if (dlg && dlg->isVisible()) {
        QTest::mouseClick(dlg->MoveToButton(), Qt::LeftButton);
        QTest::mouseClick(Button(dlg, "Delete"), Qt::LeftButton);
        Settle();
    }
    EXPECT_TRUE(!dlg || !dlg->isVisible()) << "the list outlived its log";
    EXPECT_EQ(db_->selectTexts("SELECT COUNT(*) FROM KV_RTF_ANNOTATION").at(0).at(0), "1");
}

// The Sample/Core Description form stays open without their log: Save
// stores the record, puts nothing on a closed log and says so; Exit after
// that save reaches no log either.
TEST_F(LogWindows, DescriptionFormSavesWithoutItsClosedLog) {
    OpenLog({3});
    {
        const int command = 2; // Data > Core Description... (Sample Description is the same form)
        main_->executeCommand(command);
        Settle();
        QPointer<CGeologyDescTextDlg> form = Shown<CGeologyDescTextDlg>();
        ASSERT_TRUE(form);
        form->clickButton(CRecordProtocol::ID_RECORD_ADD);
        const QString top = command == 2 ? "1801" : "1811";
        Type(form->item(CGeologyDescTextDlg::IdTop), top);
        Type(form->item(CGeologyDescTextDlg::IdBase), command == 2 ? "1802" : "1812");
        Type(form->item(CGeologyDescTextDlg::IdHeading), "SS");
        Type(form->item(CGeologyDescTextDlg::IdText), "sandstone fine grained");
        form->setCheck(CGeologyDescTextDlg::IdAutoTransfer, 1);
        form->updateData(true);

        CloseLog();
        ASSERT_TRUE(form) << "the form went with the log";
        ui_->boxes.clear();
        form->clickButton(CRecordProtocol::ID_FILE_SAVE);
        Settle();
        EXPECT_EQ(db_->selectTexts("SELECT COUNT(*) FROM KV_GEOLOGY_DESC_TEXT WHERE TOP_DEPTH = " + top)
                      .at(0)
                      .at(0),
                  "1");
        const bool said = std::any_of(ui_->boxes.begin(), ui_->boxes.end(),
                                      [](const kvtest::ShownBox& b) { return b.text.contains("is closed"); });
        EXPECT_TRUE(said) << "nothing said that the log is gone";
        // Exit after the save.
        if (form)
            form->clickButton(kv::IdCancel);
        Settle();
        EXPECT_EQ(db_->selectTexts("SELECT COUNT(*) FROM KV_RTF_ANNOTATION").at(0).at(0), "1");
    }
}

} // namespace
