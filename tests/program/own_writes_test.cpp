// One geologist alone on the embedded database edits one bed with every tool
// of a log made from the template, each after each other: her own writes
// are never taken for another user's, whatever wrote them (a builder past
// the log's buffer, a dialog's statement, a shift of depths), and Edit >
// Undo after them neither blames another user nor stores the bed twice.
#include "geologist_day.h"

#include "app/well_cache.h"
#include "app/app_dialogs.h"
#include "common/dialog_registry.h"
#include "data/lith_interval_buffer.h"
#include "forms/global_data_shift_dlg.h"
#include "layers/fills/generic_category_view.h"
#include "layers/fills/fill_type_builder_dlg.h"
#include "layers/fills/generic_data_dlg.h"
#include "forms/record_protocol.h"
#include "layers/lithology/interbedding_dlg.h"
#include "layers/lithology/lith_dialogs.h"
#include "layers/lithology/rock_type_builder.h"
#include "layers/oilshow/oil_show_builder.h"
#include "layers/oilshow/oil_show_view.h"
#include "layers/oilshow/rock_acc_builder.h"
#include "layers/texture/builders.h"
#include "layers/texture/texture_common.h"
#include "schema/lithology_sets.h"

#include <QComboBox>
#include <QPointer>
#include <QMenu>
#include <QMenuBar>
#include <QTest>

#include <functional>

using kvtest::GeologistDay;

namespace {

namespace tx = kv::texture;

class OwnWrites : public GeologistDay {
protected:
    // A click in a bed waits out the double click interval: short here, so
    // that the many clicks stay quick.
    void SetUp() override {
        GeologistDay::SetUp();
        interval_ = QApplication::doubleClickInterval();
        QApplication::setDoubleClickInterval(80);
    }
    void TearDown() override {
        QApplication::setDoubleClickInterval(interval_);
        GeologistDay::TearDown();
    }
    int interval_ = 400;
    // A metric log of the template on a new well, its symbols track shown,
    // opened at 1640 m; the fills track shows `fills` (the bed fills, or the
    // facies of the beds) of a group of two fill types.
    CSplitFrame* OpenOwnLog(const QString& fills = QStringLiteral("Generic Fills (BR)")) {
        CMainFrame* frame = Start();
        if (!frame)
            return nullptr;
        main_ = frame;
        if (!NewLog(frame, "W-O", "Own 1", "SYSTEM", 1640))
            return nullptr;
        db_->execute("UPDATE KV_LOG_TRACK SET DISPLAY = 'Y', ACTIVE_LAYER_ID = 'Oil Show' WHERE PRJ_ID = 'Own 1' "
                     "AND ID = 'Symbols'");
        db_->execute("UPDATE KV_LOG_TRACK SET DISPLAY = 'Y', ACTIVE_LAYER_ID = ? WHERE PRJ_ID = 'Own 1' AND ID = "
                     "'Lithology and Fills'",
                     {fills});
        db_->execute("UPDATE KV_LOG_LAYER SET LITHO_FACIES_ID = 'Reefs', LITH_LOG_ID = 'GEOLOGIST' WHERE PRJ_ID = "
                     "'Own 1' AND ID = ?",
                     {fills});
        // A facies group is told by its type.
        const QVariant type = fills == QLatin1String("Facies") ? QVariant(fills) : QVariant();
        for (const char* fill : {"coral", "algal"})
            db_->execute("INSERT INTO KV_FACIES_FILL_TYPES (GROUP_ID, FILL_ID, LONG_NAME, TYPE, BG_COLOR_RED, "
                         "BG_COLOR_GREEN, BG_COLOR_BLUE, FG_COLOR_RED, FG_COLOR_GREEN, FG_COLOR_BLUE) VALUES ('Reefs', "
                         "?, ?, ?, 200, 0, 0, 0, 0, 0)",
                         {QString(fill), QString(fill), type});
        app_->m_fnOpenLogDialog = [](QWidget*, CDynaDatabase*, const QString&, OpenLogChoice& choice) {
            choice.chosenEntry = QStringLiteral("V  Own 1");
            return true;
        };
        frame->executeCommand(ID_FILE_OPEN);
        QCoreApplication::processEvents();
        // "Record saved successfully...": Exit.
        Answer_("CGeneric3ButtonDlg", [](QDialog& d) {
            static_cast<kv::Dialog&>(d).clickButton(3);
            return true;
        });
        unanswered_.clear();
        ui_->boxes.clear();
        return dynamic_cast<CSplitFrame*>(frame->activeChild());
    }
    CMainFrame* main_ = nullptr;
    CSplitFrame* Log() const { return main_ ? dynamic_cast<CSplitFrame*>(main_->activeChild()) : nullptr; }
    CKelvaneDoc* Doc() const { return Log() ? Log()->GetDocument() : nullptr; }
    CLithIntervalBuffer* Buffer() {
        QString log = QStringLiteral("GEOLOGIST");
        return Doc()->GetWellCache(QStringLiteral("W-O"))->GetLithIntervalBuffer(log);
    }
    static QPoint At(CPaneView* pane, CKelvaneDoc* doc, double depth, double across = 0.5) {
        return QPoint(int(pane->width() * across), doc->DepthToPixel(depth));
    }
    static bool Select(kv::Dialog& dlg, int list, const QString& startsWith) {
        for (int i = 0; i < dlg.count(list); ++i)
            if (dlg.stringAt(list, i).startsWith(startsWith)) {
                dlg.setCurSel(list, i);
                dlg.sendCommand(list, kv::Notify::SelChange);
                return true;
            }
        return false;
    }
    int Count(const QString& table, double top) {
        return db_
            ->selectTexts(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE UWI = 'W-O' AND TOP_DEPTH = ?").arg(table),
                          {top})
            .at(0)
            .at(0)
            .toInt();
    }
    double Base(double top) {
        const auto rows = db_->selectTexts("SELECT BASE_DEPTH FROM KV_LITH_INTERVAL WHERE UWI = 'W-O' AND TOP_DEPTH = ?", {top});
        return rows.empty() ? 0 : rows.at(0).at(0).toDouble();
    }
    int Intervals() {
        return db_->selectTexts("SELECT COUNT(*) FROM KV_LITH_INTERVAL WHERE UWI = 'W-O'").at(0).at(0).toInt();
    }
    // The questions and messages that named another user since the last look.
    QStringList Blamed() {
        QStringList out;
        for (const kvtest::ShownBox& b : ui_->boxes)
            if (b.text.contains("another user", Qt::CaseInsensitive) ||
                b.text.contains("colleague", Qt::CaseInsensitive))
                out << b.text;
        ui_->boxes.clear();
        return out;
    }

    // Answers the Fill Type Builder as Add / Edit Fill opens it: on to the
    // fill `from` (Next until it shows), its short name typed over with
    // `to`, Save, Yes, close. `renamed` tells that it did.
    void RenameInFillBuilder(const QString& from, const QString& to, bool* renamed) {
        Answer_("CFillTypeBuilderDlg", [=, this](QDialog& d) {
            auto& fills = static_cast<kv::Dialog&>(d);
            for (int i = 0; i < 4 && fills.itemText(CFillTypeBuilderDlg::IdShortName) != from; ++i)
                fills.clickButton(CRecordProtocol::ID_RECORD_NEXT);
            if (fills.itemText(CFillTypeBuilderDlg::IdShortName) != from)
                return false;
            fills.setItemText(CFillTypeBuilderDlg::IdShortName, to);
            ui_->answers = {kv::IdYes};
            fills.clickButton(CRecordProtocol::ID_FILE_SAVE);
            fills.clickButton(kv::IdCancel);
            *renamed = true;
            return true;
        });
    }

    // ---- the tools, as a user works them on the bed at `top` -------------------------------

    CRockTypeBuilderDlg* RockBuilderAt(double depth) {
        // Another builder is closed first, as the user closes it.
        if (!dynamic_cast<CRockTypeBuilderDlg*>(Doc()->m_pModelessDialog.data()))
            Doc()->CloseModelessDialog();
        CPaneView* lith = PaneOf(Log(), "Lithology");
        DoubleClick(lith, At(lith, Doc(), depth));
        return dynamic_cast<CRockTypeBuilderDlg*>(Doc()->m_pModelessDialog.data());
    }
    // The rock type builder: a new bed typed, or the bed clicked and its rock changed.
    void Rock(double top, const QString& rock, bool typed = false) {
        CRockTypeBuilderDlg* b = RockBuilderAt(top + 5);
        ASSERT_NE(b, nullptr) << Describe();
        if (typed) {
            b->setItemText(CRockTypeBuilderDlg::IdTop, QString::number(top));
            b->setItemText(CRockTypeBuilderDlg::IdBase, QString::number(top + 10));
        }
        ASSERT_TRUE(Select(*b, CRockTypeBuilderDlg::IdRockType, rock + " [")) << rock.toStdString();
        b->clickButton(CRockTypeBuilderDlg::IdSave);
        QCoreApplication::processEvents();
    }
    // The accessory builder from the rock type builder; a click in the bed places it.
    void Accessory(double top, double at) {
        CRockTypeBuilderDlg* b = RockBuilderAt(top + 5);
        ASSERT_NE(b, nullptr) << Describe();
        b->clickButton(CRockTypeBuilderDlg::IdAccessory);
        QCoreApplication::processEvents();
        auto* acc = dynamic_cast<CRockAccBuilderDlg*>(Doc()->m_pModelessDialog.data());
        ASSERT_NE(acc, nullptr) << Describe();
        QComboBox* fossils = acc->m_lists[4];
        const int crin = fossils->findText("crin", Qt::MatchStartsWith);
        ASSERT_GE(crin, 0);
        fossils->setCurrentIndex(crin);
        emit fossils->activated(crin);
        CPaneView* lith = PaneOf(Log(), "Lithology");
        QTest::mouseClick(lith, Qt::LeftButton, {}, At(lith, Doc(), at, 0.3));
        QTest::qWait(QApplication::doubleClickInterval() + 50);
    }
    // A Ctrl-drag of the bed's base in the lithology column, the rock type
    // builder open; Yes to the resize.
    void Drag(double top, double base, double to) {
        ASSERT_NE(RockBuilderAt(top + 5), nullptr) << Describe();
        CPaneView* lith = PaneOf(Log(), "Lithology");
        const int x = lith->width() / 2;
        constexpr int kLeft = 0x1, kCtrl = 0x8;
        const int from = Doc()->DepthToPixel(base - 0.2), at = Doc()->DepthToPixel(to);
        lith->OnMouseMove(kCtrl, x, from);
        lith->OnLButtonDown(kCtrl | kLeft, x, from);
        lith->OnMouseMove(kCtrl | kLeft, x, at);
        lith->OnLButtonUp(kCtrl, x, at);
        QCoreApplication::processEvents();
    }
    // A bed fill dragged in the fills column, its fill type chosen in the
    // entry the layer's double click opens.
    void Fill(double top, double from, double to, const QString& fill) {
        Doc()->CloseModelessDialog();
        CPaneView* pane = PaneOf(Log(), "Lithology and Fills");
        ASSERT_NE(pane, nullptr) << Describe();
        CGenericCategoryViewBR* view = nullptr;
        for (const auto& layer : pane->m_layers)
            if (auto* v = dynamic_cast<CGenericCategoryViewBR*>(layer.get()))
                view = v;
        ASSERT_NE(view, nullptr) << Describe();
        const int x = pane->width() / 2;
        view->OnLayerDoubleClick(0, x, Doc()->DepthToPixel(top + 5));
        ASSERT_NE(view->m_pFillDlg, nullptr) << Describe();
        view->m_pFillDlg->m_strFillId = fill;
        pane->OnLButtonDown(1, x, Doc()->DepthToPixel(from));
        pane->OnMouseMove(1, x, Doc()->DepthToPixel(from + 0.5)); // the first move places the start
        pane->OnMouseMove(1, x, Doc()->DepthToPixel(to));
        pane->OnLButtonUp(0, x, Doc()->DepthToPixel(to));
        QCoreApplication::processEvents();
    }
    void OilShow(double top, int percent) {
        COilShowView* view = nullptr;
        for (const auto& layer : PaneOf(Log(), "Symbols")->m_layers)
            if (auto* v = dynamic_cast<COilShowView*>(layer.get()))
                view = v;
        ASSERT_NE(view, nullptr) << Describe();
        COilShowBuilderDlg* dlg = view->OpenBuilder();
        ASSERT_NE(dlg, nullptr);
        ASSERT_GE(dlg->SelectIntervalAt(dlg->m_pBuffer, top + 5), 0);
        // A stain of the builder's list, and one of its percentages.
        QComboBox* stains = dlg->m_cbEntireStain;
        QComboBox* percents = dlg->m_cbEntirePct;
        ASSERT_GT(stains->count(), 1);
        ASSERT_GT(percents->count(), 2);
        const QString stain = stains->itemText(stains->count() > 2 ? 2 : 1).section(u' ', 0, 0);
        const int pct = percents->itemText(1 + percent % (percents->count() - 1)).toInt();
        dlg->SetEntireShow(stain, pct, QString());
        EXPECT_TRUE(dlg->SaveEntireShow()) << stain.toStdString() << " " << pct << Describe();
        QCoreApplication::processEvents();
    }
    // A texture builder (grain size) or a category builder (rounding), as the
    // layer's double click opens them.
    void Texture(double top, int kind, const QString& from, const QString& to) {
        CTextureBuilderDlg* b = tx::CreateBuilder(Doc(), Buffer(), kind, false);
        ASSERT_NE(b, nullptr);
        b->Register();
        b->show();
        ASSERT_GE(b->SelectInterval(top + 5), 0);
        if (auto* grain = dynamic_cast<CGrainSizeBuilderDlg*>(b)) {
            grain->SetEntireSizes(from, to);
        } else if (auto* code = dynamic_cast<CCodeBuilderDlg*>(b)) {
            code->SetEntireFromCode(from);
            code->SetEntireToCode(to);
        }
        EXPECT_TRUE(b->SaveEntireInterval()) << Describe();
        QCoreApplication::processEvents();
    }
    // `range`: the angle given to every bed whose base lies in a depth range.
    void ContactAngle(double top, const QString& angle, bool range = false) {
        kv::DialogArgs args;
        args.parent = main_;
        args.db = Doc()->GetDatabase();
        args.context = Doc();
        kv::OpenRegisteredDialog(kv::dialogs::kBeddingContactAngles, args);
        auto* dlg = dynamic_cast<CBeddingContactDlg*>(Doc()->m_pModelessDialog.data());
        ASSERT_NE(dlg, nullptr) << Describe();
        int row = -1;
        for (size_t i = 0; i < dlg->m_rows.size(); ++i)
            if (dlg->m_rows[i].top.toDouble() == top)
                row = int(i);
        ASSERT_GE(row, 0);
        dlg->setSel(CBeddingContactDlg::IdList, row, true);
        if (range) {
            dlg->setItemText(CBeddingContactDlg::IdFrom, QString::number(top));
            dlg->setItemText(CBeddingContactDlg::IdTo, QString::number(top + 20));
            dlg->setItemText(CBeddingContactDlg::IdRangeAngle, angle);
            EXPECT_TRUE(dlg->OnApplyRange()) << Describe();
        } else {
            dlg->setItemText(CBeddingContactDlg::IdAngle, angle);
            EXPECT_TRUE(dlg->OnUpdateButton()) << Describe();
        }
        QCoreApplication::processEvents();
    }
    // The Interbedding dialog from the rock type builder, its fields typed.
    CInterbeddingDlg* TypeInterbed(double top, const QString& percent) {
        CRockTypeBuilderDlg* b = RockBuilderAt(top + 5);
        if (!b)
            return nullptr;
        b->clickButton(CRockTypeBuilderDlg::IdInterbeds);
        QCoreApplication::processEvents();
        auto* dlg = dynamic_cast<CInterbeddingDlg*>(Doc()->m_pModelessDialog.data());
        if (!dlg || !Select(*dlg, CInterbeddingDlg::IdMain, "ss [") || !Select(*dlg, CInterbeddingDlg::IdSecondary, "sh") ||
            dlg->count(CInterbeddingDlg::IdBedding) == 0)
            return nullptr;
        dlg->setCurSel(CInterbeddingDlg::IdBedding, 0);
        dlg->setItemText(CInterbeddingDlg::IdTopPercent, percent);
        dlg->setItemText(CInterbeddingDlg::IdBasePercent, percent);
        return dlg;
    }
    void Interbed(double top, const QString& percent) {
        CInterbeddingDlg* dlg = TypeInterbed(top, percent);
        ASSERT_NE(dlg, nullptr) << Describe();
        EXPECT_TRUE(dlg->OnSave()) << Describe();
        QCoreApplication::processEvents();
    }
    // Options > Shift Data..., "Interpreted Lithologies" from `from` to `to`.
    void Shift(double from, double to) {
        Answer_("CGlobalDataShiftDlg", [=, this](QDialog& d) {
            auto& dlg = static_cast<CGlobalDataShiftDlg&>(d);
            dlg.setSel(CGlobalDataShiftDlg::IdDataGroups,
                       dlg.findStringExact(CGlobalDataShiftDlg::IdDataGroups, -1, "Interpreted Lithologies"), true);
            dlg.setItemText(CGlobalDataShiftDlg::IdTopDepth, QString::number(from));
            dlg.setItemText(CGlobalDataShiftDlg::IdNewTopDepth, QString::number(to));
            // No backup; Yes to the shift.
            ui_->answers = {kv::IdNo, kv::IdYes};
            dlg.clickButton(kv::IdOk);
            return dlg.isEnded();
        });
        Doc()->CloseModelessDialog();
        main_->executeCommand(Command("Shift Data"));
        QCoreApplication::processEvents();
        ui_->answers.clear();
    }
    // Edit > Undo; false when there was nothing to undo.
    bool Undo() {
        if (!Doc()->m_pUndoRedo || !Doc()->m_pUndoRedo->CanUndo())
            return false;
        main_->executeCommand(10359);
        QCoreApplication::processEvents();
        return true;
    }
    int Command(const QString& text) {
        std::function<int(QMenu*)> find = [&](QMenu* menu) -> int {
            emit menu->aboutToShow();
            for (QAction* a : menu->actions()) {
                if (a->menu()) {
                    if (const int id = find(a->menu()))
                        return id;
                } else if (a->text().remove(u'&').startsWith(text)) {
                    return a->data().toInt();
                }
            }
            return 0;
        };
        for (QAction* top : main_->menuBar()->actions())
            if (top->menu())
                if (const int id = find(top->menu()))
                    return id;
        ADD_FAILURE() << "no menu item " << text.toStdString();
        return 0;
    }
};

// Every tool that writes the bed past the log (a texture or category
// builder, the contact angles, the interbeds) followed by every tool that
// compares the bed with it as read (the rock type builder, an accessory, an
// oil show), then Edit > Undo back to the start: nothing names another user
// and the bed stays one.
TEST_F(OwnWrites, EveryPairOfEditsOnOneBedAndUndoNeverBlameAnotherUser) {
    ASSERT_NE(OpenOwnLog(), nullptr) << Describe();
    const double top = 1650;
    Rock(top, "ss", true);
    ASSERT_EQ(Count("KV_LITH_INTERVAL", top), 1) << Describe();
    Blamed();

    int n = 0;
    using Tool = std::function<void()>;
    const std::vector<std::pair<const char*, Tool>> writers = {
        {"grain size", [&] { Texture(top, tx::kToolGrainSize, n % 2 ? "c snd" : "m snd", "vc snd"); }},
        {"rounding", [&] { Texture(top, tx::kToolRounding, n % 2 ? "ang" : "sbang", "rdd"); }},
        {"contact angle", [&] { ContactAngle(top, QString::number(10 + n)); }},
        {"contact angles of a range", [&] { ContactAngle(top, QString::number(10 + n), true); }},
        {"interbeds", [&] { Interbed(top, QString::number(10 + n)); }},
    };
    const std::vector<std::pair<const char*, Tool>> checkers = {
        {"rock type", [&] { Rock(top, n % 2 ? "ls" : "ss"); }},
        {"accessory", [&] { Accessory(top, top + 1 + n % 8); }},
        {"oil show", [&] { OilShow(top, 10 + n); }},
        {"fill", [&] { Fill(top, top + 2 + n % 3, top + 5 + n % 3, n % 2 ? "coral" : "algal"); }},
        {"drag", [&] {
             const double base = Base(top);
             Drag(top, base, base > 1659 ? 1658 : 1660);
             EXPECT_NE(Base(top), base) << Describe();
         }},
    };
    for (const auto& [wrote, write] : writers)
        for (const auto& [checked, check] : checkers) {
            SCOPED_TRACE(std::string(wrote) + ", then " + checked);
            ++n;
            write();
            ++n;
            check();
            EXPECT_EQ(Blamed(), QStringList()) << Describe();
            EXPECT_EQ(Intervals(), 1);
        }
    // A checker after a checker, and a writer after a writer.
    for (const auto& [name, tool] : {writers[0], writers[2], writers[4], writers[3], writers[1], checkers[1],
                                     checkers[2], checkers[3], checkers[0], checkers[3], checkers[2]}) {
        SCOPED_TRACE(name);
        ++n;
        tool();
        EXPECT_EQ(Blamed(), QStringList()) << Describe();
    }

    // Each tool wrote what it shows.
    for (const char* table : {"KV_LITH_CATEGORY_SUBINTERVAL_2", "KV_LITH_OIL_SHOW", "KV_LITH_GRAIN_SIZE",
                              "KV_LITH_INTERBEDS"})
        EXPECT_GT(Count(table, top), 0) << table;
    EXPECT_GT(db_->selectTexts("SELECT COUNT(*) FROM KV_GENERIC_CATEGORY WHERE UWI = 'W-O'").at(0).at(0).toInt(), 0);
    EXPECT_FALSE(db_->selectTexts("SELECT DIP_ANGLE FROM KV_LITH_MAJOR_ROCK_TYPE WHERE UWI = 'W-O'").at(0).at(0).isEmpty());

    // Everything undone, step by step.
    int undone = 0;
    while (Undo() && undone < 200) {
        ++undone;
        EXPECT_EQ(Blamed(), QStringList()) << "undo " << undone << Describe();
        EXPECT_LE(Intervals(), 1) << "undo " << undone;
    }
    EXPECT_GT(undone, 20);
    EXPECT_EQ(Intervals(), 0) << "the first step made the bed";
}

// A rock changed, then the bed moved by Options > Shift Data: Edit > Undo
// never writes the bed back at its old depths beside its moved copy, and
// does not blame another user; the tools then work on the moved bed.
TEST_F(OwnWrites, UndoAfterShiftDataNeitherBlamesAnotherUserNorDoublesTheBed) {
    ASSERT_NE(OpenOwnLog(), nullptr) << Describe();
    Rock(1650, "ss", true);
    Rock(1650, "ls");
    Accessory(1650, 1652);
    Blamed();
    Shift(1650, 1655);
    ASSERT_EQ(Count("KV_LITH_INTERVAL", 1655), 1) << Describe();
    ASSERT_EQ(Count("KV_LITH_INTERVAL", 1650), 0);
    Blamed();
    // The steps of the moved bed are gone: nothing is replayed at 1650.
    while (Undo())
        ;
    EXPECT_EQ(Blamed(), QStringList()) << Describe();
    EXPECT_EQ(Intervals(), 1);
    EXPECT_EQ(Count("KV_LITH_INTERVAL", 1650), 0);
    EXPECT_EQ(Count("KV_LITH_MAJOR_ROCK_TYPE", 1650), 0);

    // The moved bed, edited and undone again.
    Texture(1655, tx::kToolGrainSize, "m snd", "c snd");
    Rock(1655, "ss");
    OilShow(1655, 20);
    EXPECT_EQ(Count("KV_LITH_OIL_SHOW", 1655), 1) << Describe();
    EXPECT_EQ(Blamed(), QStringList()) << Describe();
    int undone = 0;
    QStringList steps;
    QString step;
    while (Doc()->m_pUndoRedo->CanUndo(&step) && Undo() && undone < 20) {
        steps << step;
        ++undone;
    }
    EXPECT_EQ(undone, 3) << steps.join(", ").toStdString();
    EXPECT_EQ(Blamed(), QStringList()) << Describe();
    EXPECT_EQ(Intervals(), 1);
}

// A form of this program that writes a bed row through a recordset (by the
// row's id) is this user's write too: Edit > Undo after it names no other user.
TEST_F(OwnWrites, ABedRowWrittenThroughARecordsetIsNotTakenForAnotherUsersAtUndo) {
    ASSERT_NE(OpenOwnLog(), nullptr) << Describe();
    Rock(1650, "ss", true);
    Rock(1650, "ls");
    Blamed();
    {
        CLithRockTypeSet set(Doc()->GetDatabase());
        set.m_filter = "UWI = 'W-O' AND TOP_DEPTH = 1650";
        set.Open();
        ASSERT_FALSE(set.IsEOF());
        set.Edit();
        set.m_BRIEF_CMT = "noted";
        set.Update();
        set.Close();
    }
    QCoreApplication::processEvents();
    ASSERT_TRUE(Undo());
    EXPECT_EQ(Blamed(), QStringList()) << Describe();
    EXPECT_EQ(db_->selectTexts("SELECT MAJOR_ROCK_TYPE FROM KV_LITH_MAJOR_ROCK_TYPE WHERE UWI = 'W-O' AND "
                               "TOP_DEPTH = 1650")
                  .at(0)
                  .at(0),
              "ss");
}

// The Interbedding dialog, typed in and kept open over Edit > Undo of a
// change of its bed: the dialog stays with what is typed, and its Save
// compares with the bed as the undo left it, naming no other user.
TEST_F(OwnWrites, TheInterbeddingDialogKeptOverAnUndoSavesWithoutBlamingAnotherUser) {
    ASSERT_NE(OpenOwnLog(), nullptr) << Describe();
    Rock(1650, "ss", true);
    Rock(1650, "ls");
    auto rock = [this] {
        return db_->selectTexts("SELECT MAJOR_ROCK_TYPE FROM KV_LITH_MAJOR_ROCK_TYPE WHERE UWI = 'W-O'").at(0).at(0);
    };
    ASSERT_EQ(rock(), "ls");
    QPointer<CInterbeddingDlg> dlg = TypeInterbed(1650, "30");
    ASSERT_NE(dlg, nullptr) << Describe();
    Blamed();
    ui_->answers = {kv::IdNo, kv::IdNo};
    ASSERT_TRUE(Undo());
    EXPECT_EQ(rock(), "ss");
    ASSERT_TRUE(dlg && Doc()->m_pModelessDialog.data() == dlg.data()) << Describe();
    EXPECT_EQ(dlg->itemText(CInterbeddingDlg::IdTopPercent), "30") << "the typing stays";
    EXPECT_EQ(Blamed(), QStringList()) << Describe();
    ui_->answers.clear();
    EXPECT_TRUE(dlg->OnSave()) << Describe();
    EXPECT_EQ(Blamed(), QStringList()) << Describe();
    EXPECT_EQ(Count("KV_LITH_INTERBEDS", 1650), 1);
    EXPECT_EQ(rock(), "ss") << "the save keeps what the undo gave back";
    EXPECT_EQ(Intervals(), 1);
}

// A bed fill's short name renamed in the Fill Type Builder (Add/Edit Fill of
// the fills entry) renames the fills of every well's beds: the open log draws
// the bed's fill under its new name at once, and a later save of the bed
// asks nothing and keeps the new name.
TEST_F(OwnWrites, AFillRenamedInTheBuilderIsDrawnAndSavedWithoutAQuestion) {
    ASSERT_NE(OpenOwnLog(), nullptr) << Describe();
    const double top = 1650;
    Rock(top, "ss", true);
    Fill(top, top + 2, top + 5, "coral");
    ASSERT_EQ(db_->selectTexts("SELECT FILL_ID FROM KV_GENERIC_CATEGORY WHERE UWI = 'W-O'"),
              (std::vector<QStringList>{{"coral"}}))
        << Describe();
    Blamed();
    CPaneView* pane = PaneOf(Log(), "Lithology and Fills");
    ASSERT_NE(pane, nullptr);
    CGenericCategoryViewBR* view = nullptr;
    for (const auto& layer : pane->m_layers)
        if (auto* v = dynamic_cast<CGenericCategoryViewBR*>(layer.get()))
            view = v;
    ASSERT_NE(view, nullptr);
    // The fill's red, as the pane draws it in the middle of the filled interval.
    const auto drawsTheFill = [&] {
        QCoreApplication::processEvents();
        const QImage shown = pane->grab().toImage();
        const int y = Doc()->DepthToPixel(top + 3.5);
        for (int x = 0; x < shown.width(); ++x)
            if (shown.pixelColor(x, y) == QColor(200, 0, 0))
                return true;
        return false;
    };
    ASSERT_TRUE(drawsTheFill()) << Describe();

    // Add/Edit Fill on the fills entry, the short name typed over, Save, Yes, close.
    view->OnLayerDoubleClick(0, pane->width() / 2, Doc()->DepthToPixel(top + 3));
    CGenericDataDlg* entry = view->m_pFillDlg;
    ASSERT_NE(entry, nullptr) << Describe();
    entry->m_strFillId = QStringLiteral("coral");
    bool renamed = false;
    RenameInFillBuilder("coral", "reef", &renamed);
    entry->clickButton(CGenericDataDlg::IdAddEditFill);
    QCoreApplication::processEvents();
    ASSERT_TRUE(renamed) << Describe();
    ASSERT_EQ(db_->selectTexts("SELECT FILL_ID FROM KV_GENERIC_CATEGORY WHERE UWI = 'W-O'"),
              (std::vector<QStringList>{{"reef"}}))
        << Describe();
    ui_->answers.clear();
    EXPECT_TRUE(drawsTheFill()) << "the renamed fill is drawn" << Describe();

    // The bed saved again (another fill of it): no question, and its fill keeps the new name.
    Fill(top, top + 6, top + 8, "algal");
    EXPECT_EQ(Blamed(), QStringList()) << Describe();
    QStringList fills;
    for (const QStringList& row : db_->selectTexts("SELECT FILL_ID FROM KV_GENERIC_CATEGORY WHERE UWI = 'W-O'"))
        fills << row.value(0);
    EXPECT_TRUE(fills.contains("reef") && fills.contains("algal") && !fills.contains("coral"))
        << fills.join(", ").toStdString() << Describe();
    EXPECT_TRUE(drawsTheFill()) << Describe();
}

// The same on the Facies layer: a facies fill's short name renamed through
// the Facies Builder's Add / Edit Fill renames the facies of every well's
// beds. The open log draws the bed with its fill at once, nothing is asked,
// every fill type of the group keeps its type, and a later save of the bed
// asks nothing and keeps the new name.
TEST_F(OwnWrites, AFaciesFillRenamedInTheBuilderIsDrawnAndSavedWithoutAQuestion) {
    ASSERT_NE(OpenOwnLog("Facies"), nullptr) << Describe();
    const double top = 1650;
    CPaneView* pane = PaneOf(Log(), "Lithology and Fills");
    ASSERT_NE(pane, nullptr);
    const auto drawsTheFill = [&] {
        QCoreApplication::processEvents();
        const QImage shown = pane->grab().toImage();
        const int y = Doc()->DepthToPixel(top + 5);
        for (int x = 0; x < shown.width(); ++x)
            if (shown.pixelColor(x, y) == QColor(200, 0, 0))
                return true;
        return false;
    };
    const auto facies = [&] {
        QStringList out;
        for (const QStringList& row :
             db_->selectTexts("SELECT FILL_ID FROM KV_GENERIC_CATEGORY WHERE UWI = 'W-O' ORDER BY FILL_ID"))
            out << row.value(0);
        return out;
    };
    const auto types = [&] {
        return db_->selectTexts("SELECT FILL_ID, TYPE FROM KV_FACIES_FILL_TYPES WHERE GROUP_ID = 'Reefs' ORDER BY FILL_ID");
    };
    // The Facies Builder, as the layer's double click opens it, on a new bed of coral.
    DoubleClick(pane, At(pane, Doc(), top + 5));
    QCoreApplication::processEvents();
    auto* builder = dynamic_cast<CRockTypeBuilderDlg*>(Doc()->m_pModelessDialog.data());
    ASSERT_NE(builder, nullptr) << Describe();
    ASSERT_TRUE(builder->IsFacies());
    builder->setItemText(CRockTypeBuilderDlg::IdTop, QString::number(top));
    builder->setItemText(CRockTypeBuilderDlg::IdBase, QString::number(top + 10));
    ASSERT_TRUE(Select(*builder, CRockTypeBuilderDlg::IdRockType, "coral ["));
    builder->clickButton(CRockTypeBuilderDlg::IdSave);
    QCoreApplication::processEvents();
    ASSERT_EQ(facies(), QStringList{"coral"}) << Describe();
    ASSERT_TRUE(drawsTheFill()) << Describe();
    Blamed();

    // Add / Edit Fill: to the coral fill, its short name typed over, Save, Yes, close.
    bool renamed = false;
    RenameInFillBuilder("coral", "reef", &renamed);
    builder->clickButton(CRockTypeBuilderDlg::IdAddEditFill);
    QCoreApplication::processEvents();
    ASSERT_TRUE(renamed) << Describe();
    ui_->answers.clear();
    EXPECT_EQ(facies(), QStringList{"reef"}) << Describe();
    EXPECT_EQ(types(), (std::vector<QStringList>{{"algal", "Facies"}, {"reef", "Facies"}})) << "no fill loses its type";
    EXPECT_EQ(Blamed(), QStringList()) << Describe();
    EXPECT_TRUE(drawsTheFill()) << "the renamed facies is drawn" << Describe();

    // The bed saved again in the builder: no question, and it keeps the new name.
    builder = dynamic_cast<CRockTypeBuilderDlg*>(Doc()->m_pModelessDialog.data());
    ASSERT_NE(builder, nullptr) << Describe();
    ASSERT_TRUE(Select(*builder, CRockTypeBuilderDlg::IdRockType, "coral [reef]"));
    builder->clickButton(CRockTypeBuilderDlg::IdSave);
    QCoreApplication::processEvents();
    EXPECT_EQ(Blamed(), QStringList()) << Describe();
    EXPECT_EQ(facies(), QStringList{"reef"}) << Describe();
    EXPECT_EQ(Intervals(), 1);
    EXPECT_TRUE(drawsTheFill()) << Describe();
}

// The Facies Builder holds a bed of coral (double-clicked) when its fill is
// renamed through Add / Edit Fill: nothing is asked, the builder saves
// nothing by itself, and it shows the bed's fill under its new name.
TEST_F(OwnWrites, AFaciesFillRenamedUnderTheBedTheBuilderHoldsIsShownAndNothingIsSaved) {
    ASSERT_NE(OpenOwnLog("Facies"), nullptr) << Describe();
    const double top = 1650;
    CPaneView* pane = PaneOf(Log(), "Lithology and Fills");
    ASSERT_NE(pane, nullptr);
    DoubleClick(pane, At(pane, Doc(), top + 5));
    QCoreApplication::processEvents();
    auto* builder = dynamic_cast<CRockTypeBuilderDlg*>(Doc()->m_pModelessDialog.data());
    ASSERT_NE(builder, nullptr) << Describe();
    builder->setItemText(CRockTypeBuilderDlg::IdTop, QString::number(top));
    builder->setItemText(CRockTypeBuilderDlg::IdBase, QString::number(top + 10));
    ASSERT_TRUE(Select(*builder, CRockTypeBuilderDlg::IdRockType, "coral ["));
    builder->clickButton(CRockTypeBuilderDlg::IdSave);
    QCoreApplication::processEvents();
    // The bed double-clicked again: the builder holds it.
    DoubleClick(pane, At(pane, Doc(), top + 5));
    QCoreApplication::processEvents();
    builder = dynamic_cast<CRockTypeBuilderDlg*>(Doc()->m_pModelessDialog.data());
    ASSERT_NE(builder, nullptr) << Describe();
    ASSERT_TRUE(builder->HasHeldInterval()) << Describe();
    ASSERT_EQ(builder->itemText(CRockTypeBuilderDlg::IdRockType), "coral [coral]");
    const auto rows = [&](const char* sql) { return db_->selectTexts(sql); };
    const char* const kRock = "SELECT * FROM KV_LITH_MAJOR_ROCK_TYPE WHERE UWI = 'W-O' ORDER BY TOP_DEPTH";
    const char* const kBeds = "SELECT * FROM KV_LITH_INTERVAL WHERE UWI = 'W-O' ORDER BY TOP_DEPTH";
    const char* const kFacies = "SELECT * FROM KV_GENERIC_CATEGORY WHERE UWI = 'W-O' ORDER BY TOP_DEPTH";
    const auto beds = rows(kBeds);
    auto rock = rows(kRock), facies = rows(kFacies);
    ASSERT_EQ(facies.size(), 1u);
    // The rename carries the fill's id into the bed's facies row and its rock.
    for (auto* renamed : {&facies, &rock})
        for (QString& v : renamed->front())
            if (v == "coral")
                v = "reef";
    Blamed();
    ui_->statusTexts.clear();

    bool renamed = false;
    RenameInFillBuilder("coral", "reef", &renamed);
    builder->clickButton(CRockTypeBuilderDlg::IdAddEditFill);
    QCoreApplication::processEvents();
    ASSERT_TRUE(renamed) << Describe();
    ui_->answers.clear();
    EXPECT_EQ(Blamed(), QStringList()) << Describe();
    for (const QString& status : ui_->statusTexts)
        EXPECT_FALSE(status.contains("Mandatory", Qt::CaseInsensitive)) << status.toStdString();
    EXPECT_EQ(rows(kFacies), facies) << "the rename alone changed the facies rows";
    EXPECT_EQ(rows(kRock), rock) << "the rename alone changed the bed's rock";
    EXPECT_EQ(rows(kBeds), beds) << "the builder saved the bed by itself";
    builder = dynamic_cast<CRockTypeBuilderDlg*>(Doc()->m_pModelessDialog.data());
    ASSERT_NE(builder, nullptr) << Describe();
    EXPECT_TRUE(builder->HasHeldInterval());
    EXPECT_EQ(builder->itemText(CRockTypeBuilderDlg::IdRockType), "coral [reef]");
    EXPECT_FALSE(builder->HasUnsavedEntry()) << "the rename is taken for typing";
}

} // namespace
