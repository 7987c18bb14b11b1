// The day's descriptions entered on the log where a user looks for them:
// three beds with the rock type builder opened by a double click in the
// lithology column, an accessory placed with the rock accessory builder (and
// the round trip between the two builders keeping what was typed), a
// formation top through its layer, a sedimentary structure with its builder,
// and a text box dragged in the description track; each one drawn.
#include "geologist_day.h"

#include "layers/lithology/rock_type_builder.h"
#include "layers/oilshow/rock_acc_builder.h"
#include "layers/symbol_layers/bed_symbols.h"
#include "layers/welldata/welldata_forms.h"
#include "forms/record_protocol.h"

#include <QComboBox>
#include <QMenuBar>
#include <QPointer>
#include <QTest>
#include <QTextEdit>

#include <functional>

using kvtest::GeologistDay;

namespace {

// The library's pictures of the symbols the day draws.
void InstallDaySymbols(const QString& home) {
    kvtest::InstallLibrarySymbols(home, {"ss.wmf", "sh_gy.wmf", "ls.wmf", "fscrin.wmf", "ss_massive.wmf",
                                      "ss_trofxbdg.wmf"});
}

bool inked(QRgb c) {
    return qGray(c) < 200;
}

// Pixels that differ between two pictures of a pane within a rectangle.
int Changed(const QImage& a, const QImage& b, const QRect& r) {
    int n = 0;
    const QRect area = r.intersected(a.rect()).intersected(b.rect());
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            n += a.pixel(x, y) != b.pixel(x, y) ? 1 : 0;
    return n;
}

// Chooses a command's item in the menu bar as a user does: its menu opened
// (which brings the item up to date), then the item; false when it is not
// there or greyed.
bool ChooseMenuItem(CMainFrame* frame, int id) {
    std::function<QAction*(QMenu*)> find = [&](QMenu* menu) -> QAction* {
        emit menu->aboutToShow();
        for (QAction* a : menu->actions())
            if (QAction* found = a->menu() ? find(a->menu()) : a->data().toInt() == id ? a : nullptr)
                return found;
        return nullptr;
    };
    for (QAction* top : frame->menuBar()->actions())
        if (QAction* item = top->menu() ? find(top->menu()) : nullptr) {
            if (!item->isEnabled())
                return false;
            item->trigger();
            QCoreApplication::processEvents();
            return true;
        }
    return false;
}

} // namespace

class DayEntry : public GeologistDay {
protected:
    // A metric log of the template showing, beside its own tracks, the
    // formation tops and the sedimentary structures (each alone in its
    // track, the active layer there), opened at 1640 m.
    CSplitFrame* OpenDayLog() {
        CMainFrame* frame = Start();
        if (!frame)
            return nullptr;
        InstallDaySymbols(dir_.path() + "/home");
        if (!NewLog(frame, "W-D", "Day 1", "SYSTEM", 1640))
            return nullptr;
        db_->execute("DELETE FROM KV_LOG_LAYER WHERE PRJ_ID = 'Day 1' AND ((TRACK_ID = 'Symbols' AND ID <> "
                     "'Sedimentary Structures') OR (TRACK_ID = 'Well Data and Drilling' AND ID <> 'Formations'))");
        db_->execute("UPDATE KV_LOG_TRACK SET DISPLAY = 'Y', ACTIVE_LAYER_ID = CASE ID WHEN 'Symbols' THEN "
                     "'Sedimentary Structures' ELSE 'Formations' END WHERE PRJ_ID = 'Day 1' AND ID IN ('Symbols', "
                     "'Well Data and Drilling')");
        app_->m_fnOpenLogDialog = [](QWidget*, CDynaDatabase*, const QString&, OpenLogChoice& choice) {
            choice.chosenEntry = QStringLiteral("V  Day 1");
            return true;
        };
        frame->executeCommand(ID_FILE_OPEN);
        QCoreApplication::processEvents();
        unanswered_.clear();
        ui_->boxes.clear();
        return dynamic_cast<CSplitFrame*>(frame->activeChild());
    }
    // The point of a depth in the middle of a pane's width.
    static QPoint At(CPaneView* pane, CKelvaneDoc* doc, double depth, double across = 0.5) {
        return QPoint(int(pane->width() * across), doc->DepthToPixel(depth));
    }
    static void SelectEntry(kv::Dialog& dlg, int list, const QString& startsWith) {
        for (int i = 0; i < dlg.count(list); ++i)
            if (dlg.stringAt(list, i).startsWith(startsWith)) {
                dlg.setCurSel(list, i);
                dlg.sendCommand(list, kv::Notify::SelChange);
                return;
            }
        ADD_FAILURE() << "no entry " << startsWith.toStdString();
    }
    CRockTypeBuilderDlg* RockBuilder(CKelvaneDoc* doc) {
        return dynamic_cast<CRockTypeBuilderDlg*>(doc->m_pModelessDialog.data());
    }
};

TEST_F(DayEntry, BedsAccessoryTopSymbolAndTextEnteredWhereAUserLooksAndDrawn) {
    CSplitFrame* log = OpenDayLog();
    ASSERT_NE(log, nullptr) << Describe();
    // "Record saved successfully. Choose one of the following shortcuts.": Exit.
    Answer_("CGeneric3ButtonDlg", [](QDialog& d) {
        static_cast<kv::Dialog&>(d).clickButton(3);
        return true;
    });
    CKelvaneDoc* doc = log->GetDocument();
    CPaneView* lith = PaneOf(log, "Lithology");
    ASSERT_NE(lith, nullptr);
    const QImage empty = Picture(lith);

    // A double click in the empty column opens the rock type builder.
    DoubleClick(lith, At(lith, doc, 1652));
    CRockTypeBuilderDlg* b = RockBuilder(doc);
    ASSERT_NE(b, nullptr) << Describe();
    struct Bed {
        const char* top;
        const char* base;
        const char* rock;
    };
    for (const Bed& bed : {Bed{"1650", "1655", "ss ["}, Bed{"1655", "1662", "sh m gy ["}, Bed{"1662", "1668", "ls ["}}) {
        b->setItemText(CRockTypeBuilderDlg::IdTop, bed.top);
        b->setItemText(CRockTypeBuilderDlg::IdBase, bed.base);
        SelectEntry(*b, CRockTypeBuilderDlg::IdRockType, bed.rock);
        b->clickButton(CRockTypeBuilderDlg::IdSave);
    }
    EXPECT_EQ(db_->selectTexts("SELECT COUNT(*) FROM KV_LITH_INTERVAL WHERE UWI = 'W-D'").at(0).at(0), "3");

    // A bed typed, then Accessory: the builder asks about it first, as a move
    // does; Yes adds it (no resize of another), and the accessory builder's
    // "Rock Type" brings the builder back on the bed stored, nothing typed.
    b->setItemText(CRockTypeBuilderDlg::IdTop, "1668");
    b->setItemText(CRockTypeBuilderDlg::IdBase, "1672");
    SelectEntry(*b, CRockTypeBuilderDlg::IdRockType, "ss [");
    ui_->boxes.clear();
    ui_->answers = {kv::IdYes};
    b->clickButton(CRockTypeBuilderDlg::IdAccessory);
    QCoreApplication::processEvents();
    ASSERT_EQ(ui_->boxes.size(), 1u) << Describe();
    EXPECT_TRUE(ui_->boxes[0].text.startsWith("The bed 1668.00 – 1672.00 (ss) you typed is not saved."))
        << ui_->boxes[0].text.toStdString();
    ui_->boxes.clear();
    EXPECT_EQ(db_->selectTexts("SELECT COUNT(*) FROM KV_LITH_INTERVAL WHERE UWI = 'W-D'").at(0).at(0), "4") << Describe();
    auto* acc = dynamic_cast<CRockAccBuilderDlg*>(doc->m_pModelessDialog.data());
    ASSERT_NE(acc, nullptr);
    acc->OpenRockTypeBuilder();
    QCoreApplication::processEvents();
    b = RockBuilder(doc);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->itemText(CRockTypeBuilderDlg::IdTop).toDouble(), 1668.0);
    EXPECT_EQ(b->itemText(CRockTypeBuilderDlg::IdBase).toDouble(), 1672.0);
    EXPECT_TRUE(b->itemText(CRockTypeBuilderDlg::IdRockType).startsWith("ss")) << b->itemText(CRockTypeBuilderDlg::IdRockType).toStdString();
    EXPECT_TRUE(b->HasHeldInterval());
    EXPECT_FALSE(b->HasUnsavedEntry());
    b->clickButton(CRockTypeBuilderDlg::IdSave);
    EXPECT_EQ(db_->selectTexts("SELECT COUNT(*) FROM KV_LITH_INTERVAL WHERE UWI = 'W-D'").at(0).at(0), "4") << Describe();
    for (const kvtest::ShownBox& box : ui_->boxes)
        EXPECT_FALSE(box.text.contains("RESIZE")) << box.text.toStdString();
    QImage beds = Picture(lith);
    for (double top : {1650.0, 1655.0, 1662.0}) {
        const int y0 = doc->DepthToPixel(top) + 3, y1 = doc->DepthToPixel(top + 5) - 3;
        EXPECT_GT(Changed(empty, beds, QRect(0, y0, lith->width(), y1 - y0)), lith->width()) << top;
    }

    // An accessory: crinoids placed with a click in the limestone.
    b->clickButton(CRockTypeBuilderDlg::IdAccessory);
    QCoreApplication::processEvents();
    acc = dynamic_cast<CRockAccBuilderDlg*>(doc->m_pModelessDialog.data());
    ASSERT_NE(acc, nullptr);
    QComboBox* fossils = acc->m_lists[4];
    const int crin = fossils->findText("crin", Qt::MatchStartsWith);
    ASSERT_GE(crin, 0);
    fossils->setCurrentIndex(crin);
    emit fossils->activated(crin);
    QTest::mouseClick(lith, Qt::LeftButton, {}, At(lith, doc, 1665, 0.3));
    QTest::qWait(QApplication::doubleClickInterval() + 50);
    EXPECT_EQ(db_->selectTexts("SELECT OBJ_TYPE FROM KV_LITH_CATEGORY_SUBINTERVAL_2 WHERE UWI = 'W-D'"),
              (std::vector<QStringList>{{"crin"}}))
        << Describe();
    const QImage withAccessory = Picture(lith);
    const QPoint p = At(lith, doc, 1665, 0.3);
    EXPECT_GT(Changed(beds, withAccessory, QRect(p - QPoint(30, 30), QSize(60, 60))), 20);
    acc->close(); // the close box
    QCoreApplication::processEvents();

    // A formation top: a double click on the formation tops layer opens its
    // form at the depth; the top is added there and drawn.
    CPaneView* tops = PaneOf(log, "Well Data and Drilling");
    ASSERT_NE(tops, nullptr);
    const QImage noTop = Picture(tops);
    DoubleClick(tops, At(tops, doc, 1655));
    auto* form = dynamic_cast<CFormationDlg*>(doc->m_pModelessDialog.data());
    ASSERT_NE(form, nullptr) << Describe();
    // The form starts a new top at the clicked depth: the name is typed.
    EXPECT_NEAR(form->itemText(CFormationDlg::IdSampleMd).toDouble(), 1655, 0.5);
    form->setItemText(CFormationDlg::IdFormation, "Sandy Fm");
    form->clickButton(CRecordProtocol::ID_FILE_SAVE);
    const auto topRows = db_->selectTexts("SELECT FORMATION, SAMPLE_TOP_MD FROM KV_FORMATION WHERE UWI = 'W-D'");
    ASSERT_EQ(topRows.size(), 1u) << Describe();
    EXPECT_EQ(topRows[0].value(0), "Sandy Fm");
    EXPECT_NEAR(topRows[0].value(1).toDouble(), 1655, 0.5);
    QCoreApplication::processEvents();
    EXPECT_EQ(doc->m_pModelessDialog.data(), nullptr); // Exit closed the form
    EXPECT_TRUE(ui_->boxes.empty()) << Describe();
    const QImage withTop = Picture(tops);
    const int topY = doc->DepthToPixel(1655);
    EXPECT_GT(Changed(noTop, withTop, QRect(0, topY - 30, tops->width(), 60)), 20);

    // A sedimentary structure: the layer's builder opened by a double click,
    // a structure chosen, and a double click in the sandstone adds it.
    CPaneView* structures = PaneOf(log, "Symbols");
    ASSERT_NE(structures, nullptr);
    const QImage noSymbol = Picture(structures);
    DoubleClick(structures, At(structures, doc, 1652));
    auto* sb = dynamic_cast<kv::symlayers::CBRCoreSymbolParentDlg*>(doc->m_pModelessDialog.data());
    ASSERT_NE(sb, nullptr) << Describe();
    // The structures are listed by their names beside their codes.
    QString trough;
    for (size_t list = 0; list < 3 && trough.isEmpty(); ++list)
        trough = sb->m_lists.SelectIn(list, QStringLiteral("trofxbdg"));
    EXPECT_EQ(trough.compare("trofxbdg [Trough cross-bedding]", Qt::CaseInsensitive), 0) << trough.toStdString();
    // The structure picked in the builder's picture list.
    sb->m_lists.Select(QStringLiteral("c_other"), QStringLiteral("massive"));
    sb->SetChosenSymbol(QStringLiteral("massive"), QStringLiteral("c_other"));
    DoubleClick(structures, At(structures, doc, 1652));
    const auto structureRows = db_->selectTexts(
        "SELECT OBJ_TYPE, TOP_DEPTH, BASE_DEPTH FROM KV_LITH_CATEGORY_TYPE WHERE UWI = 'W-D' AND OBJ_TYPE LIKE 'massive%'");
    ASSERT_EQ(structureRows.size(), 1u) << Describe();
    EXPECT_EQ(structureRows[0].value(1).toDouble(), 1650.0);
    sb->close();
    QCoreApplication::processEvents();
    const QImage withSymbol = Picture(structures);
    const int sy = doc->DepthToPixel(1652);
    EXPECT_GT(Changed(noSymbol, withSymbol, QRect(0, sy - 40, structures->width(), 80)), 20);

    // A text box dragged in the description track, typed into, and left.
    CPaneView* text = PaneOf(log, "Description");
    ASSERT_NE(text, nullptr);
    const QImage noText = Picture(text);
    const QPoint from = At(text, doc, 1651, 0.1), to = At(text, doc, 1654, 0.9);
    QTest::mousePress(text, Qt::LeftButton, {}, from);
    for (int k = 1; k <= 4; ++k)
        QTest::mouseMove(text, from + (to - from) * k / 4);
    QTest::mouseRelease(text, Qt::LeftButton, {}, to);
    QCoreApplication::processEvents();
    QTextEdit* editor = text->findChild<QTextEdit*>();
    ASSERT_NE(editor, nullptr) << Describe();
    QTest::keyClicks(editor, "Sandstone, good oil show");
    QTest::mouseClick(text, Qt::LeftButton, {}, At(text, doc, 1670));
    QTest::qWait(QApplication::doubleClickInterval() + 50);
    const auto notes = db_->selectTexts("SELECT TEXT_DESC FROM KV_RTF_ANNOTATION WHERE UWI = 'W-D'");
    ASSERT_EQ(notes.size(), 1u) << Describe();
    EXPECT_TRUE(notes[0].value(0).contains("Sandstone, good oil show"));
    const QImage withText = Picture(text);
    EXPECT_GT(Count(withText, from.y(), to.y(), inked) - Count(noText, from.y(), to.y(), inked), 50);
}

// A formation top typed into its form, left open, is never dropped unasked by
// a command that closes the form: Edit > Undo, the Log Configuration Builder,
// a depth mode and another tool opened ask once, and do as answered: Yes
// stores the top and No drops it, the command going on; Cancel keeps the form
// with the typing. The Log Configuration Builder then does not open and the
// depth mode stays; the undo is done, the form staying open over the data
// read again.
TEST_F(DayEntry, TypingInAnOpenRecordFormIsAskedAboutByEveryCommandThatClosesIt) {
    CSplitFrame* log = OpenDayLog();
    ASSERT_NE(log, nullptr) << Describe();
    CMainFrame* frame = app_->GetMainFrame();
    CKelvaneDoc* doc = log->GetDocument();
    auto count = [this](const QString& sql) { return db_->selectTexts(sql).at(0).at(0).toInt(); };
    enum Way { kMenu, kDoubleClickLithology };
    struct Case {
        const char* what;
        Way way;
        int command;
        int answer;
        bool stored, formKept, wentOn;
    };
    const Case cases[] = {
        {"Undo, Cancel", kMenu, 10359, kv::IdCancel, false, true, true},
        {"Undo, No", kMenu, 10359, kv::IdNo, false, false, true},
        {"Undo, Yes", kMenu, 10359, kv::IdYes, true, false, true},
        {"Log Configuration Builder, Cancel", kMenu, 6032, kv::IdCancel, false, true, false},
        {"Log Configuration Builder, Yes", kMenu, 6032, kv::IdYes, true, false, true},
        {"TVD depth mode, Cancel", kMenu, 10294, kv::IdCancel, false, true, false},
        {"the rock type builder opened, No", kDoubleClickLithology, 0, kv::IdNo, false, false, true},
    };
    double depth = 1640;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        depth += 4;
        // The panes as they stand (a command may have built them again).
        CPaneView* lith = PaneOf(log, "Lithology");
        CPaneView* tops = PaneOf(log, "Well Data and Drilling");
        ASSERT_NE(lith, nullptr);
        ASSERT_NE(tops, nullptr);
        // A bed the rock type builder saved: something to undo.
        DoubleClick(lith, At(lith, doc, depth + 1));
        CRockTypeBuilderDlg* b = RockBuilder(doc);
        ASSERT_NE(b, nullptr) << Describe();
        b->setItemText(CRockTypeBuilderDlg::IdTop, QString::number(depth));
        b->setItemText(CRockTypeBuilderDlg::IdBase, QString::number(depth + 2));
        SelectEntry(*b, CRockTypeBuilderDlg::IdRockType, "ss [");
        b->clickButton(CRockTypeBuilderDlg::IdSave);
        b->clickButton(kv::IdCancel);
        QCoreApplication::processEvents();
        const int beds = count("SELECT COUNT(*) FROM KV_LITH_INTERVAL WHERE UWI = 'W-D'");

        // The top's name typed into its form.
        DoubleClick(tops, At(tops, doc, depth + 1));
        QPointer<CFormationDlg> form = dynamic_cast<CFormationDlg*>(doc->m_pModelessDialog.data());
        ASSERT_NE(form, nullptr) << Describe();
        const QString name = QStringLiteral("Top %1").arg(depth);
        QTest::keyClicks(form->item(CFormationDlg::IdFormation), name);
        ASSERT_EQ(form->itemText(CFormationDlg::IdFormation), name);

        ui_->boxes.clear();
        ui_->answers = {c.answer};
        dialogs_.clear();
        if (c.way == kMenu) {
            ASSERT_TRUE(ChooseMenuItem(frame, c.command));
        } else {
            DoubleClick(lith, At(lith, doc, depth + 1));
        }
        QCoreApplication::processEvents();
        int asked = 0;
        for (const auto& box : ui_->boxes)
            asked += box.text.contains("Changes made to current record") ? 1 : 0;
        EXPECT_EQ(asked, 1) << Describe();
        EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM KV_FORMATION WHERE UWI = 'W-D' AND FORMATION = '%1'")
                            .arg(name)),
                  c.stored ? 1 : 0);
        EXPECT_EQ(bool(form) && form->isVisible() && form->itemText(CFormationDlg::IdFormation) == name, c.formKept);
        bool wentOn = false;
        if (c.command == 10359)
            wentOn = count("SELECT COUNT(*) FROM KV_LITH_INTERVAL WHERE UWI = 'W-D'") == beds - 1;
        else if (c.command == 6032)
            wentOn = !dialogs_.filter("LogBuilder").isEmpty();
        else if (c.command == 10294)
            wentOn = doc->m_depthMode != DepthMode::kMd;
        else
            wentOn = RockBuilder(doc) != nullptr;
        EXPECT_EQ(wentOn, c.wentOn) << dialogs_.join(",").toStdString();
        // The form or builder left open goes, dropping what it holds.
        ui_->answers = {kv::IdNo, kv::IdNo};
        if (form)
            form->close();
        if (CRockTypeBuilderDlg* open = RockBuilder(doc))
            open->clickButton(kv::IdCancel);
        QCoreApplication::processEvents();
        ASSERT_EQ(doc->m_pModelessDialog.data(), nullptr) << Describe();
        ASSERT_EQ(frame->activeChild(), log);
    }
}

// A bed saved in the rock type builder, its rock changed and saved, then
// Edit > Undo: the builder the user holds open stays open, asking nothing.
// With nothing typed it shows the bed as stored after the undo; a rock
// picked and not saved stays as typed.
TEST_F(DayEntry, UndoOfARockChangeKeepsTheOpenBuilder) {
    CSplitFrame* log = OpenDayLog();
    ASSERT_NE(log, nullptr) << Describe();
    Answer_("CGeneric3ButtonDlg", [](QDialog& d) {
        static_cast<kv::Dialog&>(d).clickButton(3);
        return true;
    });
    CMainFrame* frame = app_->GetMainFrame();
    CKelvaneDoc* doc = log->GetDocument();
    auto storedRock = [this](double top) {
        const auto rows = db_->selectTexts(
            QStringLiteral("SELECT MAJOR_ROCK_TYPE FROM KV_LITH_MAJOR_ROCK_TYPE WHERE UWI = 'W-D' AND TOP_DEPTH = %1")
                .arg(top));
        return rows.empty() ? QString() : rows.at(0).at(0);
    };
    double depth = 1640;
    for (const bool typing : {false, true}) {
        SCOPED_TRACE(typing ? "a rock picked, not saved" : "nothing typed");
        depth += 4;
        CPaneView* lith = PaneOf(log, "Lithology");
        ASSERT_NE(lith, nullptr);
        DoubleClick(lith, At(lith, doc, depth + 1));
        QPointer<CRockTypeBuilderDlg> b = RockBuilder(doc);
        ASSERT_NE(b, nullptr) << Describe();
        b->setItemText(CRockTypeBuilderDlg::IdTop, QString::number(depth));
        b->setItemText(CRockTypeBuilderDlg::IdBase, QString::number(depth + 2));
        SelectEntry(*b, CRockTypeBuilderDlg::IdRockType, "ss [");
        b->clickButton(CRockTypeBuilderDlg::IdSave);
        const QString sandstone = storedRock(depth);
        // The bed picked in the column, its rock changed.
        lith = PaneOf(log, "Lithology");
        DoubleClick(lith, At(lith, doc, depth + 1));
        SelectEntry(*b, CRockTypeBuilderDlg::IdRockType, "ls [");
        b->clickButton(CRockTypeBuilderDlg::IdSave);
        ASSERT_NE(storedRock(depth), sandstone) << Describe();
        // Picked again: the builder shows the bed as saved.
        DoubleClick(PaneOf(log, "Lithology"), At(lith, doc, depth + 1));
        ASSERT_TRUE(b->SelectedRockEntry().startsWith("ls")) << b->SelectedRockEntry().toStdString();
        if (typing)
            SelectEntry(*b, CRockTypeBuilderDlg::IdRockType, "sh m gy [");

        ui_->boxes.clear();
        ui_->answers = {kv::IdNo, kv::IdNo};
        ASSERT_TRUE(ChooseMenuItem(frame, 10359));
        QCoreApplication::processEvents();
        EXPECT_EQ(storedRock(depth), sandstone) << Describe();
        ASSERT_TRUE(b && b->isVisible() && RockBuilder(doc) == b) << Describe();
        EXPECT_TRUE(ui_->boxes.empty()) << Describe();
        EXPECT_EQ(b->itemText(CRockTypeBuilderDlg::IdTop).toDouble(), depth);
        EXPECT_TRUE(b->SelectedRockEntry().startsWith(typing ? "sh m gy" : "ss"))
            << b->SelectedRockEntry().toStdString();
        ui_->answers = {kv::IdNo};
        b->clickButton(kv::IdCancel);
        QCoreApplication::processEvents();
        ASSERT_EQ(RockBuilder(doc), nullptr) << Describe();
    }
}
