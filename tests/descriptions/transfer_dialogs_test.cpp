// The transfer dialog placing descriptions where the rich-text layer was
// clicked, and the description chooser of the remarks.
#include "desc_fixture.h"

#include "annotations/rich_edit_ctrl.h"
#include "descriptions/geology_desc_text_dlg.h"
#include "descriptions/transfer_dlgs.h"
#include "forms/lookup_table.h"

#include <QApplication>

namespace {

using kvtest::DescLog;
using kvtest::Modal;
using T = CGeoTextTransferDlg;
using C = CTransferSampleDescDlg;

// Picks the index in every lookup table; `id` answers any other dialog.
std::function<void(QDialog&)> Pick(int index, int id = kv::IdCancel) {
    // Lookup tables are tested for first, because every other dialog is simply ended with the
    // given code. Both numbers are captured by value, since the returned function outlives this
    // call.
    return [index, id](QDialog& d) {
        if (auto* list = dynamic_cast<CLookupTable*>(&d)) {
            list->SelectItem(index);
            list->clickButton(kv::IdOk);
            return;
        }
        static_cast<kv::ModalWindow&>(d).endDialog(id);
    };
}

class TransferDialogs : public DescLog {
protected:
    std::unique_ptr<T> openTransfer() {
        auto dlg = std::make_unique<T>();
        dlg->m_pDoc = doc.get();
        dlg->show();
        // The click place is handed over after show(), as the layer would do it; without it a
        // transfer writes nothing. The rectangle is 192 wide, which the tests find again as a text
        // box two inches wide.
        dlg->SetClickPlace(QRect(0, 96, 192, 1000), QPoint(20, 300), 0.01);
        return dlg;
    }
    QStringList depths() {
        // Only the target group is read, so annotations of other groups do not disturb the
        // comparisons.
        return column(QStringLiteral("SELECT TEXT_Y FROM KV_RTF_ANNOTATION WHERE GROUP_ID = 'desc' ORDER BY TEXT_Y"));
    }
};

TEST_F(TransferDialogs, MultipleTransferStacksRowsOfOneTopFromTheStart) {
    addDescription(850, 851, QStringLiteral("SS"), 50, QStringLiteral("a"));
    addDescription(850, 851, QStringLiteral("SH"), 30, QStringLiteral("b"), QStringLiteral("C"));
    addDescription(850, 851, QStringLiteral("LS"), 20, QStringLiteral("c"));
    addDescription(852, 853, QStringLiteral("CL"), 100, QStringLiteral("d"));
    // Its top is past the To depth of 860, so it must be left out of the transfer.
    addDescription(870, 871, QStringLiteral("XX"), 100, QStringLiteral("beyond To"));
    // This annotation sits exactly at the starting depth but in another group. It must not count
    // as taken: the first description still lands on 900.
    exec(QStringLiteral("INSERT INTO KV_RTF_ANNOTATION (UWI, GROUP_ID, ID, TEXT_Y, TEXT_DESC) VALUES "
                        "('W1', 'other', 1, 900, 'other group')"));
    Modal modal;
    auto dlg = openTransfer();
    // With the single option off, the transfer covers all rows from From to To instead of the
    // current one.
    dlg->setCheck(T::IdSingle, 0);
    dlg->m_From = CNumberText(850.0, 2);
    dlg->m_To = CNumberText(860.0, 2);
    dlg->setCheck(T::IdPercent, 1);
    dlg->setCheck(T::IdShortForm, 1);
    rui->answers = {kv::IdYes};
    // The result is false even though four rows are written, so it does not tell whether the
    // transfer succeeded.
    EXPECT_FALSE(dlg->TransferDescriptions(QStringLiteral("W1"), QStringLiteral("desc"), QStringLiteral("900.000000")));
    ASSERT_EQ(rui->boxes.size(), 1u);
    EXPECT_EQ(rui->boxes[0].text, QStringLiteral("Do you really want to transfer sample / core text \n\n\tbetween "
                                                 "850.00 and 860.00\n\nto the log starting at \n\n\t900.000000?"));
    // Depths are shifted so that From falls on the start: 850 becomes 900. The three rows sharing
    // that top cannot share a place, so they move down one unit at a time to 900, 901 and 902.
    EXPECT_EQ(depths(), (QStringList{"900", "901", "902", "903"}));
    QStringList texts;
    for (const QStringList& r : tdb->selectTexts(QStringLiteral(
             "SELECT TEXT_DESC FROM KV_RTF_ANNOTATION WHERE GROUP_ID = 'desc' ORDER BY TEXT_Y")))
        texts << kv::annotations::RtfToPlain(r.value(0));
    // By percent, largest first; the core row keeps its percent here; 852 lands on 902, taken, so 903.
    EXPECT_EQ(texts, (QStringList{"SS: (50%) a", "SH: (30%) b", "LS: (20%) c", "CL: (100%) d"}));
    EXPECT_EQ(column(QStringLiteral("SELECT TEXT_Y FROM KV_RTF_ANNOTATION WHERE TEXT_DESC LIKE '%CL%'")),
              QStringList{"903"});
    // A box measured for the layer's width of two inches, from its left edge.
    EXPECT_EQ(column(QStringLiteral("SELECT DISTINCT TEXT_RIGHT FROM KV_RTF_ANNOTATION WHERE GROUP_ID = 'desc'")),
              QStringList{"2"});
    // The click was at x 20, yet the box starts at 0: the horizontal position comes from the
    // layer, not from the click.
    EXPECT_EQ(column(QStringLiteral("SELECT DISTINCT TEXT_X FROM KV_RTF_ANNOTATION WHERE GROUP_ID = 'desc'")),
              QStringList{"0"});
    for (const QString& h : column(QStringLiteral("SELECT TEXT_BOTTOM FROM KV_RTF_ANNOTATION WHERE GROUP_ID = 'desc'")))
        EXPECT_GT(h.toDouble(), 0.2);

    // From above To: nothing asked, nothing written.
    rui->boxes.clear();
    // The range is checked before the question, so a reversed one ends without a box.
    dlg->m_From = CNumberText(870.0, 2);
    dlg->m_To = CNumberText(850.0, 2);
    dlg->TransferDescriptions(QStringLiteral("W1"), QStringLiteral("desc"), QStringLiteral("950"));
    EXPECT_TRUE(rui->boxes.empty());
    EXPECT_EQ(depths().size(), 4);
    // No answered Yes: nothing written either.
    dlg->m_From = CNumberText(850.0, 2);
    dlg->m_To = CNumberText(860.0, 2);
    // The question comes before any writing, so the four earlier rows are all that remain after a
    // No.
    rui->answers = {kv::IdNo};
    dlg->TransferDescriptions(QStringLiteral("W1"), QStringLiteral("desc"), QStringLiteral("950"));
    EXPECT_EQ(depths().size(), 4);
}

TEST_F(TransferDialogs, SingleTransferOfTheCurrentRowAndItsRedHeading) {
    // The abbreviations are there to be expanded: with short forms off, SS becomes SANDSTONE and
    // "f gr" becomes "fine grained", while the words after the colon stay as they are.
    addDescription(850, 851, QStringLiteral("SS"), 50, QStringLiteral("f gr: well sorted"));
    Modal modal;
    auto dlg = openTransfer();
    dlg->setCheck(T::IdShortForm, 0);
    // With this option the line carries only the interval's top, "850m", and not its base.
    dlg->setCheck(T::IdTopOnly, 1);
    dlg->setCheck(T::IdCoreSection, 1);
    doc->m_logScale = 240;
    rui->answers = {kv::IdYes};
    dlg->TransferDescriptions(QStringLiteral("W1"), QStringLiteral("desc"), QStringLiteral("875.25"));
    // A line that names its depth goes to the interval's top, wherever the click was.
    EXPECT_EQ(depths(), QStringList{"850"});
    const QString rtf = tdb->selectTexts(QStringLiteral("SELECT TEXT_DESC FROM KV_RTF_ANNOTATION")).at(0).value(0);
    EXPECT_EQ(kv::annotations::RtfToPlain(rtf), QStringLiteral("850m SANDSTONE: fine grained: well sorted"));
    // The log's scale was set to 240 before the transfer, and the annotation is stored with half
    // of that.
    EXPECT_EQ(column(QStringLiteral("SELECT DISPLAY_SCALE FROM KV_RTF_ANNOTATION")), QStringList{"120"});
    // A single transfer asks no scale question.
    EXPECT_TRUE(rui->boxes.empty());
    // Without depths in the line it goes where the layer was clicked.
    dlg->setCheck(T::IdTopOnly, 0);
    // The same row is transferred a second time. It is added at the clicked depth beside the first
    // annotation and does not replace it.
    dlg->TransferDescriptions(QStringLiteral("W1"), QStringLiteral("desc"), QStringLiteral("875.25"));
    EXPECT_EQ(depths(), (QStringList{"850", "875.25"}));
    // Without a click handed over by the layer nothing happens.
    auto other = std::make_unique<T>();
    // This dialog is shown but never receives SetClickPlace, which is the only step it lacks
    // compared with openTransfer().
    other->m_pDoc = doc.get();
    other->show();
    other->TransferDescriptions(QStringLiteral("W1"), QStringLiteral("desc"), QStringLiteral("880"));
    EXPECT_EQ(depths().size(), 2);
}

TEST_F(TransferDialogs, ChooserListsByKindAndRange) {
    addDescription(850, 851, QStringLiteral("SS"), 50, QStringLiteral("a"));
    addDescription(860, 861, QStringLiteral("SH"), QVariant(), QStringLiteral("b"));
    addDescription(870, 871, QStringLiteral("LS"), 20, QStringLiteral("c"));
    // A row of the core kind. The chooser lists sample descriptions here, so the counts below come
    // to three and not four.
    addDescription(880, 881, QStringLiteral("CO"), 10, QStringLiteral("core"), QStringLiteral("C"));
    {
        // From alone lists every row of the kind.
        Modal modal(Pick(1));
        C dlg;
        dlg.m_pDoc = doc.get();
        dlg.show();
        EXPECT_EQ(dlg.count(C::IdLines), 3);
        EXPECT_EQ(dlg.stringAt(C::IdLines, 0), QStringLiteral("850m -  851m:  SS: a"));
        // The lookup picks its second row, so From takes that row's top, 860. The list still holds
        // all three lines, because From has no effect until To is set as well.
        dlg.clickButton(C::IdFromList);
        EXPECT_EQ(dlg.itemText(C::IdFrom), QStringLiteral("860.00"));
        EXPECT_EQ(dlg.count(C::IdLines), 3);
        // Without the range option the lines lose their depths, and the percent option puts the
        // share in front.
        dlg.setCheck(C::IdRange, 0);
        dlg.clickButton(C::IdPercent); // checks it and refills
        EXPECT_EQ(dlg.stringAt(C::IdLines, 0), QStringLiteral("(50%) SS: a"));
        // The SH row was stored with a null percent, so its line has no brackets at all.
        EXPECT_EQ(dlg.stringAt(C::IdLines, 1), QStringLiteral("SH: b"));
    }
    {
        // To (the chosen row's base) narrows the list and selects every line.
        Modal modal(Pick(1));
        C dlg;
        dlg.m_pDoc = doc.get();
        dlg.show();
        // From is set directly and To is taken from the second row's base, 861. The rows at 850
        // and 860 fall between 845 and 861, and the one at 870 drops out.
        dlg.m_From = CNumberText(845.0, 2);
        dlg.clickButton(C::IdToList);
        EXPECT_EQ(dlg.itemText(C::IdTo), QStringLiteral("861.00"));
        EXPECT_EQ(dlg.count(C::IdLines), 2);
        EXPECT_EQ(dlg.selectedIndexes(C::IdLines).size(), 2u);
        // Nothing was selected by hand; setting To had already selected both lines, and OK returns
        // them with the text shown in the list.
        dlg.clickButton(kv::IdOk);
        EXPECT_EQ(dlg.m_result, (QStringList{"850m -  851m:  SS: a", "860m -  861m:  SH: b"}));
    }
}

TEST_F(TransferDialogs, ChooserWarnsAboveAThousandLinesAndReturnsTheChosen) {
    // Each description's text is its own index, so a returned line can be traced to its place in
    // the list.
    for (int i = 0; i < 1500; ++i)
        addDescription(1000 + i, 1001 + i, QStringLiteral("SS"), QVariant(), QString::number(i));
    Modal modal;
    C dlg;
    dlg.m_pDoc = doc.get();
    dlg.show();
    ASSERT_EQ(dlg.count(C::IdLines), 1500);
    for (int i : {3, 700, 1400})
        dlg.setSel(C::IdLines, i, true);
    dlg.clickButton(kv::IdOk);
    EXPECT_EQ(boxTexts(), QStringList{"Only 1000 descriptions Max.\n\nOnly the first 1000 will be transfered."});
    EXPECT_EQ(dlg.m_result.size(), 3);
    EXPECT_TRUE(dlg.m_result.at(2).endsWith(QStringLiteral("SS: 1400")));
}

} // namespace

namespace {

using kvtest::DescLog;

class DocumentCommands : public DescLog {};

TEST_F(DocumentCommands, OpenTheModelessForms) {
    doc->ShowDescriptionTransfer();
    auto* transfer = dynamic_cast<CGeoTextTransferDlg*>(doc->m_pModelessDialog.data());
    ASSERT_NE(transfer, nullptr);
    EXPECT_EQ(doc->m_modelessKind, 13);
    // The document has one modeless slot. Comparing the pointer, not just the type, proves that
    // the second call kept the same dialog.
    doc->ShowDescriptionTransfer(); // the open one is activated, not a second one made
    EXPECT_EQ(doc->m_pModelessDialog.data(), transfer);
    // Closed, it leaves the document's modeless slot.
    transfer->clickButton(kv::IdCancel);
    // A kind of 0 marks the slot as free. Both the kind and the pointer have to be cleared on
    // closing, or the next command would find a dialog that is gone.
    EXPECT_EQ(doc->m_modelessKind, 0);
    EXPECT_EQ(doc->m_pModelessDialog.data(), nullptr);
    doc->ShowCoreDescription(QStringLiteral("core"));
    CGeologyDescTextDlg* form = nullptr;
    // The core form is looked up among the application's windows, not in the document's slot. The
    // visibility check skips closed forms that have not been destroyed yet.
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* d = dynamic_cast<CGeologyDescTextDlg*>(w); d && d->isVisible())
            form = d;
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(form->windowTitle(), QStringLiteral("Core Description"));
    form->clickButton(kv::IdCancel);
    // Qt postpones deleteLater() until control returns to an event loop, which does not happen
    // inside the test. Delivering those events here destroys the closed form while the fixture
    // still exists.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

} // namespace
