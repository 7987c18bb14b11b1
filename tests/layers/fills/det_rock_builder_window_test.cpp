// The detailed rock type builder as a window: opened by name or by the layer
// as the document's tool, its controls driving the bed logic, Save and Del
// writing rows, the pick list, the Toolbox's picks choosing the rock, and the
// increments and position kept in the settings.
#include "app/app_dialogs.h"
#include "app/deferred_reloads.h"
#include "app/kelvane_doc.h"
#include "common/accessory_tool.h"
#include "common/dialog_registry.h"
#include "data/det_lithology_buffer.h"
#include "forms/lookup_table.h"
#include "forms/record_combo_box.h"
#include "forms/symbol_choice.h"
#include "layers/fills/det_lithology_view.h"
#include "layers/fills/det_lith_dialogs.h"
#include "layers/fills/det_rock_builder.h"
#include "layers/oilshow/rock_acc_builder.h"
#include "layers/symbol_layers/favourites.h"
#include "logview/doc_access.h"
#include "fills_fixture.h"

#include <QCoreApplication>
#include <QPointer>

#include <gtest/gtest.h>

namespace docx = kv::logview::docx;
using D = CDetRockTypeBuilderDlg;

namespace {

class DetBuilderWindow : public ::testing::Test {
protected:
    DetBuilderWindow() : f(25) {
        previous = docx::SetDictionaryOverride(&f.dict);
        f.layerColumn(QStringLiteral("LITH_LOG_ID"), QStringLiteral("D1"));
        f.exec(QStringLiteral("INSERT INTO KV_DET_LITHOLOGY_SCALE (UWI, GROUP_ID, TOP_DEPTH, BASE_DEPTH, LEFT_SCALE, "
                              "RIGHT_SCALE) VALUES ('W1', 'D1', 0, 0, 0, 100)"));
        rock(QStringLiteral("ss"), QStringLiteral("sandstone"), kv::RGB(230, 200, 0));
        rock(QStringLiteral("ls"), QStringLiteral("limestone"), kv::RGB(0, 0, 200));
        kv::fills::InstallDetRockTypeBuilder();
    }
    ~DetBuilderWindow() override {
        if (f.log.doc)
            f.log.doc->CloseModelessDialog();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        kv::RegisterDialogMaker(kv::dialogs::kToolbox, {});
        docx::SetDictionaryOverride(previous);
    }
    void rock(const QString& code, const QString& name, kv::ColorRef c) {
        f.tile(code + QStringLiteral(" rock"), c);
        if (!f.dict.m_choices.m_pRows)
            f.dict.m_choices.m_pRows = new CRowArray;
        auto* row = new CChoiceData;
        row->m_strCategory = QStringLiteral("rock");
        row->m_strShortForm = code;
        row->m_strLongForm = name;
        f.dict.m_choices.m_pRows->push_back(row);
    }
    void bed(double t, double b, double l, double r, const QString& rock, int seq = 0) {
        f.exec(QStringLiteral("INSERT INTO KV_DET_LITHOLOGY (UWI, GROUP_ID, MD_1, TVD_1, MD_2, TVD_2, MD_3, TVD_3, "
                              "MD_4, TVD_4, MAJOR_ROCK_TYPE, SEQ_NO) VALUES ('W1', 'D1', ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
               {t, l, t, r, b, l, b, r, rock, seq});
    }
    CDetLithologyView* layer() {
        if (!pane)
            pane = f.pane();
        return dynamic_cast<CDetLithologyView*>(pane->m_layers.at(0).get());
    }
    // Opens the builder by name, as the rock accessory builder's "Rock Type" does.
    D* openByName() {
        CDetLithologyView* v = layer();
        EXPECT_TRUE(v && v->m_pBedBuffer);
        if (!v || !v->m_pBedBuffer)
            return nullptr;
        v->m_pBedBuffer->LoadWindow(0, 3000, true, true);
        f.log.doc->m_pModelessOwnerView = v;
        kv::DetailedAccessoryArgs det;
        det.uwi = QStringLiteral("W1");
        det.groupId = QStringLiteral("D1");
        det.lithology = v->m_pBedBuffer;
        det.accessories = v->m_pAccessoryBuffer;
        kv::DialogArgs args;
        args.context = f.log.doc.get();
        args.in = det;
        EXPECT_EQ(kv::OpenRegisteredDialog(kv::dialogs::kDetailedRockTypeBuilder, args), kv::IdOk);
        return dynamic_cast<D*>(f.log.doc->m_pModelessDialog.data());
    }
    QString table() {
        QStringList out;
        for (const QStringList& r :
             f.rows(QStringLiteral("SELECT MD_1, MD_4, MAJOR_ROCK_TYPE, SEQ_NO FROM KV_DET_LITHOLOGY")))
            out << QStringLiteral("%1-%2:%3/%4").arg(r[0].toDouble()).arg(r[1].toDouble()).arg(r[2]).arg(r[3].toDouble());
        out.sort();
        return out.join(QLatin1Char(' '));
    }
    void corners(D& b, double t, double bs, double l, double r) {
        b.SetCorner(t, l, 1);
        b.SetCorner(t, r, 2);
        b.SetCorner(bs, l, 3);
        b.SetCorner(bs, r, 4);
    }
    void choose(D& b, int id, const QString& text) {
        b.setCurSel(id, b.findStringExact(id, -1, text));
        b.sendCommand(id, kv::Notify::SelChange);
    }

    kvtest::FillsFixture f;
    CDBDictionary* previous = nullptr;
    std::unique_ptr<CPaneView> pane;
};

} // namespace

TEST_F(DetBuilderWindow, OpensByNameAsTheDocumentsTool) {
    D* b = openByName();
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(f.log.doc->m_modelessKind, D::kKind);
    EXPECT_EQ(layer()->m_pBuilder, b) << "the tool view's layer draws its grid";
    EXPECT_TRUE(b->isVisible());
    EXPECT_EQ(b->windowTitle(), QStringLiteral("Detailed Rock Type Builder [D1]"));
    // Both increment lists start at "1"; sequence 0 .. 10; no bed yet.
    EXPECT_EQ(b->itemText(D::IdMdInc), QStringLiteral("1"));
    EXPECT_EQ(b->itemText(D::IdTvdInc), QStringLiteral("1"));
    EXPECT_EQ(b->count(D::IdStackingSeq), 11);
    EXPECT_EQ(b->itemText(D::IdPosition), QStringLiteral("None"));
    EXPECT_EQ(b->checkState(D::IdShowGrid), 2);
    EXPECT_EQ(b->checkState(D::IdSnapToGrid), 1);
    EXPECT_EQ(b->checkState(D::IdConfirmDelete), 1);
    // The rock list: the library's rock symbols, short form and long form.
    ASSERT_EQ(b->count(D::IdRockType), 2);
    EXPECT_EQ(b->stringAt(D::IdRockType, 1), QStringLiteral("ss [sandstone]"));
    // Kept without behaviour: hidden, and Enter (the hidden default button) closes nothing.
    EXPECT_FALSE(b->isItemShown(D::IdSetWindowPosition));
    EXPECT_FALSE(b->isItemShown(D::IdFake));
    b->sendCommand(kv::IdOk);
    EXPECT_FALSE(b->isEnded());
    EXPECT_EQ(f.log.doc->m_pModelessDialog.data(), b);
    // Exit: the document's tool is cleared and the window goes.
    QPointer<D> gone(b);
    b->clickButton(kv::IdCancel);
    EXPECT_EQ(f.log.doc->m_pModelessDialog.data(), nullptr);
    EXPECT_EQ(f.log.doc->m_modelessKind, 0);
    EXPECT_EQ(layer()->m_pBuilder, nullptr);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(gone.isNull());
}

TEST_F(DetBuilderWindow, WithoutBedsTheNameOpensNothing) {
    kv::DialogArgs args;
    args.context = f.log.doc.get();
    EXPECT_EQ(kv::OpenRegisteredDialog(kv::dialogs::kDetailedRockTypeBuilder, args), kv::IdCancel);
    EXPECT_EQ(f.log.doc->m_pModelessDialog.data(), nullptr);
}

// Controls to the logic, and Save and Del through the buttons: a new bed,
// its sequence changed, its deletion asked and done.
TEST_F(DetBuilderWindow, ControlsSaveAndDeleteRows) {
    D* b = openByName();
    ASSERT_NE(b, nullptr);
    choose(*b, D::IdMdInc, QStringLiteral("0.25"));
    choose(*b, D::IdTvdInc, QStringLiteral("5"));
    EXPECT_DOUBLE_EQ(b->m_ntMdInc.GetValue(0), 0.25);
    EXPECT_DOUBLE_EQ(b->m_ntTvdInc.GetValue(0), 5);
    b->clickButton(D::IdShowGrid);
    EXPECT_EQ(b->m_nShowGrid, b->checkState(D::IdShowGrid));
    EXPECT_NE(b->m_nShowGrid, 2);
    b->clickButton(D::IdSnapToGrid);
    EXPECT_FALSE(b->m_bSnapToGrid);

    b->setCurSel(D::IdRockType, b->findString(D::IdRockType, -1, QStringLiteral("ls")));
    corners(*b, 1000, 1020, 10, 40);
    ASSERT_TRUE(b->FinishBed());
    EXPECT_EQ(table(), QStringLiteral("1000-1020:ls/0"));
    EXPECT_EQ(b->itemText(D::IdPosition), QStringLiteral("1000.00 10.00"));

    // The stacking list chooses the sequence written by Save.
    b->setCurSel(D::IdStackingSeq, 3);
    b->clickButton(D::IdSave);
    EXPECT_EQ(table(), QStringLiteral("1000-1020:ls/3"));

    // A click elsewhere selects the bed back into the controls.
    b->ResetBed();
    ASSERT_GE(b->SelectBedAt(b->m_pBedBuffer, 1010, 20), 0);
    EXPECT_EQ(b->itemText(D::IdStackingSeq), QStringLiteral("3"));
    EXPECT_EQ(b->itemText(D::IdRockType), QStringLiteral("ls [limestone]"));

    // Del asks (No keeps it), then deletes.
    f.ui->answers = {kv::IdNo};
    b->clickButton(D::IdDel);
    EXPECT_EQ(f.ui->boxes.back().text, QStringLiteral("Do you really want to DELETE ls [limestone]?"));
    EXPECT_EQ(table(), QStringLiteral("1000-1020:ls/3"));
    f.ui->answers = {kv::IdYes};
    b->clickButton(D::IdDel);
    EXPECT_EQ(table(), QString());
    EXPECT_EQ(b->itemText(D::IdPosition), QStringLiteral("None"));
    f.log.doc->OnUndo();
    EXPECT_EQ(table(), QStringLiteral("1000-1020:ls/3"));
}

// The layer's double-click opens the builder on the bed under the press; a
// second double-click on the same layer keeps the open window.
TEST_F(DetBuilderWindow, LayerDoubleClickOpensOnTheBed) {
    bed(1000, 1020, 0, 50, QStringLiteral("ss"), 2);
    CDetLithologyView* v = layer();
    ASSERT_NE(v, nullptr);
    v->m_pBedBuffer->LoadWindow(0, 3000, true, true);
    docx::SetPressDepth(f.log.doc.get(), 1010);
    f.log.doc->m_pressValue.SetValue(25);
    v->OnLayerDoubleClick(0, 50, f.y(1010));
    D* b = v->m_pBuilder;
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(f.log.doc->m_pModelessDialog.data(), b);
    EXPECT_EQ(f.log.doc->m_pModelessOwnerView, v);
    EXPECT_EQ(b->SelectedIndex(), 0);
    EXPECT_EQ(b->itemText(D::IdStackingSeq), QStringLiteral("2"));
    v->OnLayerDoubleClick(0, 50, f.y(1010));
    EXPECT_EQ(v->m_pBuilder, b);
}

// A bed whose rock the list lacks, or whose rock carries a qualifier, keeps
// its rock as stored when only the stacking sequence changes; the list shows it.
TEST_F(DetBuilderWindow, ChangingTheSequenceKeepsTheStoredRock) {
    bed(1000, 1020, 0, 50, QStringLiteral("anhy"), 2);
    f.exec(QStringLiteral("INSERT INTO KV_DET_LITHOLOGY (UWI, GROUP_ID, MD_1, TVD_1, MD_2, TVD_2, MD_3, TVD_3, MD_4, "
                          "TVD_4, MAJOR_ROCK_TYPE, ROCK_MODIFIER, SEQ_NO) VALUES ('W1', 'D1', 1100, 0, 1100, 50, 1120, "
                          "0, 1120, 50, 'SS', 'vfg', 1)"));
    CDetLithologyView* v = layer();
    ASSERT_NE(v, nullptr);
    v->m_pBedBuffer->LoadWindow(0, 3000, true, true);
    const auto stored = [&] {
        QStringList out;
        for (const QStringList& r :
             f.rows(QStringLiteral("SELECT MD_1, MAJOR_ROCK_TYPE, ROCK_MODIFIER, SEQ_NO FROM KV_DET_LITHOLOGY")))
            out << QStringLiteral("%1:%2/%3/%4").arg(r[0].toDouble()).arg(r[1], r[2]).arg(r[3].toDouble());
        out.sort();
        return out.join(QLatin1Char(' '));
    };
    const auto pick = [&](double depth) {
        docx::SetPressDepth(f.log.doc.get(), depth);
        f.log.doc->m_pressValue.SetValue(25);
        v->OnLayerDoubleClick(0, 50, f.y(depth));
        return v->m_pBuilder;
    };
    D* b = pick(1010);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->itemText(D::IdRockType), QStringLiteral("anhy")) << "the stored rock is shown";
    b->setCurSel(D::IdStackingSeq, 4);
    ASSERT_TRUE(b->clickButton(D::IdSave));
    b = pick(1110);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->itemText(D::IdRockType), QStringLiteral("ss [sandstone]"));
    EXPECT_EQ(b->findStringExact(D::IdRockType, -1, QStringLiteral("anhy")), -1) << "the other bed's rock is gone";
    b->setCurSel(D::IdStackingSeq, 3);
    ASSERT_TRUE(b->clickButton(D::IdSave));
    EXPECT_EQ(stored(), QStringLiteral("1000:anhy//4 1100:SS/vfg/3"));
    // A rock chosen from the list still replaces the stored one.
    choose(*b, D::IdRockType, QStringLiteral("ls [limestone]"));
    ASSERT_TRUE(b->clickButton(D::IdSave));
    EXPECT_EQ(stored(), QStringLiteral("1000:anhy//4 1100:ls//3"));
    b->setCurSel(D::IdStackingSeq, 2);
    ASSERT_TRUE(b->clickButton(D::IdSave));
    EXPECT_EQ(stored(), QStringLiteral("1000:anhy//4 1100:ls//2")) << "the rock chosen stays";
    // The entry shown for the stored rock, chosen back, is written.
    choose(*b, D::IdRockType, QStringLiteral("ss [sandstone]"));
    ASSERT_TRUE(b->clickButton(D::IdSave));
    EXPECT_EQ(stored(), QStringLiteral("1000:anhy//4 1100:ss//2"));
}

// The selected bed is held by its corners: after another user's bed above it
// is read, Save changes that bed and its undo gives back its own rock and
// sequence; Del then deletes it and its undo brings it back as it was.
TEST_F(DetBuilderWindow, TheSelectedBedIsFoundByItsCornersAfterAReRead) {
    bed(1000, 1020, 0, 50, QStringLiteral("ss"), 2);
    CDetLithologyView* v = layer();
    ASSERT_NE(v, nullptr);
    v->m_pBedBuffer->LoadWindow(0, 3000, true, true);
    docx::SetPressDepth(f.log.doc.get(), 1010);
    f.log.doc->m_pressValue.SetValue(25);
    v->OnLayerDoubleClick(0, 50, f.y(1010));
    D* b = v->m_pBuilder;
    ASSERT_NE(b, nullptr);
    ASSERT_TRUE(b->m_bBedSelected);
    bed(990, 995, 0, 50, QStringLiteral("ls"), 7); // another login's bed, above
    v->m_pBedBuffer->LoadWindow(0, 3000, true, true);
    b->setCurSel(D::IdStackingSeq, 5);
    b->clickButton(D::IdSave);
    EXPECT_EQ(table(), QStringLiteral("1000-1020:ss/5 990-995:ls/7"));
    f.log.doc->OnUndo();
    EXPECT_EQ(table(), QStringLiteral("1000-1020:ss/2 990-995:ls/7"));
    f.log.doc->OnRedo();
    bed(980, 985, 0, 50, QStringLiteral("ls"), 8);
    v->m_pBedBuffer->LoadWindow(0, 3000, true, true);
    b->m_bConfirmDelete = false;
    b->clickButton(D::IdDel);
    EXPECT_EQ(table(), QStringLiteral("980-985:ls/8 990-995:ls/7"));
    f.log.doc->OnUndo();
    EXPECT_EQ(table(), QStringLiteral("1000-1020:ss/5 980-985:ls/8 990-995:ls/7"));
}

// "Selection...": the picked bed becomes current, also among beds that start at one depth.
TEST_F(DetBuilderWindow, PickListSelectsTheBed) {
    bed(1000, 1020, 0, 50, QStringLiteral("ss"));
    bed(1000, 1010, 60, 90, QStringLiteral("ls"), 1);
    D* b = openByName();
    ASSERT_NE(b, nullptr);
    auto old = kv::setModalDriver([](QDialog& d) {
        auto& table = static_cast<CLookupTable&>(d);
        for (int i = 0; i < table.m_pBox->GetCount(); ++i)
            if (table.m_pBox->GetItemText(i).startsWith(QLatin1String("ls"))) {
                table.SelectItem(i);
                table.onOK();
                return;
            }
        table.endDialog(kv::IdCancel);
    });
    b->clickButton(D::IdSelection);
    kv::setModalDriver(old);
    ASSERT_TRUE(b->m_bBedSelected);
    const CDetLithologyData* row = b->GetCurrentBed();
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->m_strMajorRockType, QStringLiteral("ls"));
    EXPECT_EQ(b->itemText(D::IdPosition), QStringLiteral("1000.00 60.00"));
    b->setCurSel(D::IdStackingSeq, 5);
    b->clickButton(D::IdSave);
    EXPECT_EQ(table(), QStringLiteral("1000-1010:ls/5 1000-1020:ss/0"));
}

// The Toolbox opens with the builder; its picks choose the rock in the list;
// its button closes it, and the builder's exit takes it along.
TEST_F(DetBuilderWindow, ToolboxPickSelectsTheRock) {
    kv::symlayers::RegisterToolbox();
    f.dict.m_rockTypes = {QStringLiteral("rock:ss"), QStringLiteral("rock:ls")};
    D* b = openByName();
    ASSERT_NE(b, nullptr);
    auto* box = dynamic_cast<kv::symlayers::CBuilderToolboxDlg*>(b->m_pToolbox.data());
    ASSERT_NE(box, nullptr) << "the Toolbox opens with the builder";
    ASSERT_EQ(box->m_pList->count(), 2);
    EXPECT_TRUE(box->OnSelchangeFavorite(1));
    EXPECT_EQ(b->m_strRockType, QStringLiteral("ls"));
    EXPECT_EQ(b->itemText(D::IdRockType), QStringLiteral("ls [limestone]"));
    EXPECT_TRUE(box->OnSelchangeFavorite(0));
    EXPECT_EQ(b->itemText(D::IdRockType), QStringLiteral("ss [sandstone]"));
    // The picked rock is what Save writes.
    corners(*b, 1100, 1110, 0, 10);
    ASSERT_TRUE(b->FinishBed());
    EXPECT_EQ(table(), QStringLiteral("1100-1110:ss/0"));

    b->clickButton(D::IdToolbox);
    EXPECT_TRUE(b->m_pToolbox.isNull());
    b->clickButton(D::IdToolbox);
    QPointer<QWidget> reopened = b->m_pToolbox;
    ASSERT_FALSE(reopened.isNull());
    b->clickButton(kv::IdCancel);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(reopened.isNull()) << "a Toolbox never outlives its builder";
}

// The increments are kept as list indexes when the builder closes and read
// when it opens; the window's corner is kept too.
TEST_F(DetBuilderWindow, IncrementsAndPositionAreSaved) {
    D* b = openByName();
    ASSERT_NE(b, nullptr);
    choose(*b, D::IdMdInc, QStringLiteral("0.1"));
    choose(*b, D::IdTvdInc, QStringLiteral("2"));
    b->move(120, 140);
    b->clickButton(kv::IdCancel);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    auto& ini = kv::profile();
    EXPECT_EQ(ini.readString(QStringLiteral("Det Lith Inc Settings"), QStringLiteral("MD INC"), {}), QStringLiteral("0"));
    EXPECT_EQ(ini.readString(QStringLiteral("Det Lith Inc Settings"), QStringLiteral("TVD INC"), {}), QStringLiteral("4"));
    EXPECT_EQ(ini.readInt(QStringLiteral("Dialog positions"), QStringLiteral("DetRckBdrX"), 0), D::SharedPosition().x());
    EXPECT_GT(ini.readInt(QStringLiteral("Dialog positions"), QStringLiteral("DetRckBdrX"), 0), 10);

    D* again = openByName();
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->itemText(D::IdMdInc), QStringLiteral("0.1"));
    EXPECT_EQ(again->itemText(D::IdTvdInc), QStringLiteral("2"));
    EXPECT_DOUBLE_EQ(again->m_ntMdInc.GetValue(0), 0.1);
    EXPECT_DOUBLE_EQ(again->m_ntTvdInc.GetValue(0), 2);
}

// "Acc" without the accessory builder installed says so and keeps the builder.
TEST_F(DetBuilderWindow, AccWithoutTheAccessoryBuilderStays) {
    kv::RegisterDialogMaker(kv::dialogs::kRockAccessoryBuilder, {});
    D* b = openByName();
    ASSERT_NE(b, nullptr);
    b->clickButton(D::IdAcc);
    EXPECT_EQ(f.ui->boxes.back().text, QStringLiteral("Rock Accessory Builder is not available."));
    EXPECT_EQ(f.log.doc->m_pModelessDialog.data(), b);
}

// "Acc" hands the layer to the rock accessory builder in its detailed mode,
// and its "Rock Type" brings this builder back for the same layer.
TEST_F(DetBuilderWindow, AccAndBackKeepTheLayer) {
    kv::oilshow::InstallRockAccessoryBuilder();
    D* b = openByName();
    ASSERT_NE(b, nullptr);
    CDetLithologyView* v = layer();
    b->clickButton(D::IdAcc);
    auto* acc = dynamic_cast<CRockAccBuilderDlg*>(f.log.doc->m_pModelessDialog.data());
    ASSERT_NE(acc, nullptr);
    EXPECT_EQ(f.log.doc->m_modelessKind, CRockAccBuilderDlg::kKind);
    EXPECT_EQ(acc->m_nMode, 2);
    EXPECT_EQ(acc->m_pDetLithBuffer, v->m_pBedBuffer);
    EXPECT_EQ(acc->m_strGroupId, QStringLiteral("D1"));
    EXPECT_EQ(f.log.doc->m_pModelessOwnerView, v);
    EXPECT_TRUE(v->m_pBuilder.isNull());
    ASSERT_TRUE(bool(acc->m_tvdToPixel));
    EXPECT_EQ(acc->m_tvdToPixel(1000, 0), v->m_rcLayer.left);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    acc->OpenRockTypeBuilder();
    auto* back = dynamic_cast<D*>(f.log.doc->m_pModelessDialog.data());
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(f.log.doc->m_modelessKind, D::kKind);
    EXPECT_EQ(back->m_pBedBuffer, v->m_pBedBuffer);
    EXPECT_EQ(v->m_pBuilder, back);
    kv::RegisterDialogMaker(kv::dialogs::kRockAccessoryBuilder, {});
}

// "Acc" while the bit records sheet holds typing: the sheet is asked while
// this builder still stands; Cancel keeps the builder in its place.
TEST_F(DetBuilderWindow, AccWithTheBitSheetHoldingTypingAsksBeforeTheBuilderGoes) {
    kv::oilshow::InstallRockAccessoryBuilder();
    for (const int answer : {int(kv::IdCancel), int(kv::IdNo)}) {
        SCOPED_TRACE(answer);
        D* b = openByName();
        ASSERT_NE(b, nullptr);
        QPointer<D> alive(b);
        QPointer<QWidget> sheet = new QWidget;
        int asked = 0;
        kv::HoldReloadsWhile(
            sheet, [] { return true; },
            [&](bool mayKeep) {
                ++asked;
                return !(mayKeep && answer == kv::IdCancel);
            });
        f.log.doc->m_pBitRecordsSheet = sheet;
        b->clickButton(D::IdAcc);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_GE(asked, 1);
        if (answer == kv::IdCancel) {
            ASSERT_FALSE(alive.isNull());
            EXPECT_EQ(f.log.doc->m_pModelessDialog.data(), b);
            EXPECT_EQ(f.log.doc->m_modelessKind, D::kKind);
            EXPECT_EQ(layer()->m_pBuilder, b);
        } else {
            EXPECT_TRUE(alive.isNull());
            EXPECT_EQ(f.log.doc->m_modelessKind, CRockAccBuilderDlg::kKind);
        }
        f.log.doc->m_pBitRecordsSheet = nullptr;
        delete sheet.data();
        f.log.doc->CloseModelessDialog();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    kv::RegisterDialogMaker(kv::dialogs::kRockAccessoryBuilder, {});
}

// "Scale": the group's scale dialog of the log's orientation; a saved row
// makes the layer read its intervals again at its next paint.
TEST_F(DetBuilderWindow, ScaleOpensTheGroupsScales) {
    D* b = openByName();
    ASSERT_NE(b, nullptr);
    int shown = 0;
    QString caption;
    auto old = kv::setModalDriver([&](QDialog& d) {
        auto& dlg = static_cast<CDetLithScaleDlg&>(d);
        shown = dlg.templateId();
        caption = dlg.windowTitle();
        dlg.endDialog(kv::IdCancel);
    });
    b->clickButton(D::IdScale);
    kv::setModalDriver(old);
    EXPECT_EQ(shown, int(CDetLithScaleDlg::IddVertical));
    EXPECT_EQ(caption, QStringLiteral("Detailed Lithology Scale [D1]"));
    EXPECT_FALSE(b->m_bScaleChanged);
    b->m_bScaleChanged = true;
    f.render(*pane);
    EXPECT_FALSE(b->m_bScaleChanged) << "the layer took the reload";
}
