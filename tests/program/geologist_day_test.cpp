// A geologist's day, step by step, in the running program (offscreen): start
// and connect; a metric and an imperial well with their logs; the layers the
// template logs offer. The later steps of the day follow in the files beside.
#include "app/reloads_settled.h"
#include "forms/project_dlg.h"
#include "geologist_day.h"

#include "layers/curves/curve_view.h"
#include "logview/layer_factory.h"

#include <QLineEdit>
#include <QPlainTextEdit>

#include <cxxabi.h>

using kvtest::GeologistDay;

namespace {

QString TypeName(const void* object, const std::type_info& type) {
    (void)object;
    int status = 0;
    char* name = abi::__cxa_demangle(type.name(), nullptr, nullptr, &status);
    const QString out = QString::fromLatin1(status == 0 && name ? name : type.name());
    std::free(name);
    return out;
}

bool LooksReadOnly(QWidget* w) {
    return w && w->palette().color(QPalette::Base) == w->palette().color(QPalette::Window);
}

} // namespace

TEST_F(GeologistDay, StartConnectAndTheFirstQuestions) {
    // A new installation: the first-run wizard (Finish only), then New Log (no recent log).
    kv::profile().writeString("General", "FirstRun", "1");
    CMainFrame* frame = Start();
    ASSERT_NE(frame, nullptr);
    EXPECT_TRUE(app_->IsConnected());
    EXPECT_EQ(frame->CurrentMenu(), 4);
    EXPECT_TRUE(dialogs_.contains("QWizard")) << dialogs_.join(", ").toStdString();
    EXPECT_TRUE(dialogs_.contains("CNewLogDlg")) << dialogs_.join(", ").toStdString();
    EXPECT_EQ(frame->activeChild(), nullptr);
    EXPECT_TRUE(ui_->boxes.empty()) << (ui_->boxes.empty() ? "" : ui_->boxes[0].text.toStdString());
    // A later start with a recent log offers Open Log with it.
    dialogs_.clear();
    kv::profile().writeString("General", "MRU1", "V  Somewhere 1");
    frame->executeCommand(ID_DISCONNECT);
    frame->executeCommand(ID_CONNECT);
    EXPECT_TRUE(app_->IsConnected());
    EXPECT_EQ(dialogs_, QStringList{"COpenLogListDlg"});
}

TEST_F(GeologistDay, AMetricAndAnImperialWellWithTheirLogs) {
    CMainFrame* frame = Start("M");
    ASSERT_NE(frame, nullptr);
    CSplitFrame*     log = NewLog(frame, "W-M1", "Alpha 1", "SYSTEM");
    ASSERT_NE(log, nullptr) << Describe();
    EXPECT_EQ(newLogFields_, (QStringList{"W-M1", "SYSTEM", "VERT"}));
    // The Add Curve step says what it is for; cancelling it leaves no curve.
    EXPECT_TRUE(addCurvePurpose_.contains("draws the curve GR, which this well does not have yet"))
        << addCurvePurpose_.toStdString();
    // It opens over the main window, not over the log's panes, which are not
    // placed yet (a box over them opened at the screen's top left corner).
    EXPECT_EQ(addCurveOwner_, frame);
    EXPECT_TRUE(db_->selectTexts("SELECT ID FROM KV_DIGITAL_CURVE").empty());
    for (const char* unit : {"API", "ohm.m", "us/ft", "g/cc", "%", "min/m"})
        EXPECT_TRUE(addCurveUnits_.contains(unit)) << unit;
    // No empty annotation in the new well.
    EXPECT_TRUE(db_->selectTexts("SELECT GROUP_ID FROM KV_RTF_ANNOTATION").empty());
    QStringList tracks;
    for (CPaneView* p : Panes(log))
        tracks << p->m_pTrack->m_ID;
    EXPECT_EQ(tracks, (QStringList{"Curves", "Depth", "Lithology", "Description"}));
    EXPECT_EQ(db_->selectTexts("SELECT STORAGE_UNITS FROM KV_WELL WHERE UWI = 'W-M1'").at(0).at(0), "Metric");
    // The curve layer's heading tells that its curve is not there yet.
    auto* gr = dynamic_cast<CCurveView*>(PaneOf(log, "Curves")->m_layers.front().get());
    ASSERT_NE(gr, nullptr);
    EXPECT_TRUE(gr->HeadingText(false).contains("no curve GR yet")) << gr->HeadingText(false).toStdString();
    EXPECT_TRUE(ui_->boxes.empty()) << (ui_->boxes.empty() ? "" : ui_->boxes[0].text.toStdString());

    // The same in an imperial database, from the imperial template.
    frame->executeCommand(ID_DISCONNECT);
    db_->execute("UPDATE KV_SYSTEM_SETUP SET MEASURE_UNITS = 'I'");
    frame->executeCommand(ID_CONNECT);
    ASSERT_TRUE(app_->IsConnected());
    log = NewLog(frame, "W-I1", "Bravo 1", "SYSTEM (I)");
    ASSERT_NE(log, nullptr) << unanswered_.join(", ").toStdString();
    EXPECT_EQ(db_->selectTexts("SELECT STORAGE_UNITS FROM KV_WELL WHERE UWI = 'W-I1'").at(0).at(0), "Imperial");
    EXPECT_EQ(db_->selectTexts("SELECT MEASURE_UNITS, TP_NAME FROM KV_PROJECT WHERE ID = 'Bravo 1'").at(0),
              (QStringList{"I", "SYSTEM (I)"}));
    EXPECT_EQ(log->GetDocument()->m_units, "I");
    EXPECT_EQ(Panes(log).size(), 4u);
}

// The Add Curve step comes once for a layer whose curve the well lacks: not
// again at Refresh Data nor at the reload a LAS import asks for.
TEST_F(GeologistDay, TheAddCurveStepComesOnceNotAtEveryReload) {
    CMainFrame* frame = Start("M");
    ASSERT_NE(frame, nullptr);
    dialogs_.clear();
    ASSERT_NE(NewLog(frame, "W-M2", "Alpha 2", "SYSTEM"), nullptr) << Describe();
    EXPECT_EQ(dialogs_.filter("CAddCurveDlg").size(), 1) << dialogs_.join(", ").toStdString();
    const kvtest::CommandEffect refresh = Issue(frame, 10203);
    EXPECT_FALSE(refresh.dialogs.join(" ").contains("CAddCurveDlg")) << refresh.describe().toStdString();
    dialogs_.clear();
    app_->ReloadActiveLogOf("W-M2", -1); // as the LAS reader's end asks
    ASSERT_TRUE(kvtest::ReloadsSettled());
    EXPECT_FALSE(dialogs_.join(" ").contains("CAddCurveDlg")) << dialogs_.join(", ").toStdString();
    EXPECT_TRUE(db_->selectTexts("SELECT ID FROM KV_DIGITAL_CURVE").empty());
}

TEST_F(GeologistDay, NewLogsReadOnlyFieldsLookReadOnly) {
    CMainFrame* frame = Start();
    ASSERT_NE(frame, nullptr);
    std::vector<bool> looks;
    int firstPage = 0;
    // The Log Format List shows every log that fits its list on the first page,
    // but not the imperial template in this metric database.
    for (const char* id : {"Log A", "Log B", "Log C", "Log D"})
        db_->execute("INSERT INTO KV_PROJECT (ID, OBJ_TYPE, PRIMARY_UWI) VALUES (?, 'VERT', 'W')", {QString::fromLatin1(id)});
    Answer_("CLookupTable", [&](QDialog& d) {
        firstPage = static_cast<CLookupTable&>(d).m_pBox->GetCount();
        static_cast<kv::ModalWindow&>(d).endDialog(kv::IdCancel);
        return true;
    });
    Answer_("CNewLogDlg", [&](QDialog& d) {
        auto& dlg = static_cast<CNewLogDlg&>(d);
        for (int id : {CNewLogDlg::IdUwi, CNewLogDlg::IdFormat, CNewLogDlg::IdLogType, CNewLogDlg::IdComments})
            looks.push_back(LooksReadOnly(dlg.item(id)));
        looks.push_back(!LooksReadOnly(dlg.item(CNewLogDlg::IdName)));
        dlg.clickButton(CNewLogDlg::IdLogFormat);
        dlg.endDialog(kv::IdCancel);
        return true;
    });
    frame->executeCommand(ID_FILE_NEW);
    EXPECT_EQ(looks, std::vector<bool>(5, true));
    EXPECT_EQ(firstPage, 5);
}

TEST_F(GeologistDay, TheTemplatesOfferEveryLayerAndEachAsksOnlyForItsData) {
    CMainFrame* frame = Start();
    ASSERT_NE(frame, nullptr);
    // Every kind of layer the program draws is in both template logs.
    for (int type = 1; type <= kv::logview::kMaxLayerType; ++type) {
        if (!kv::logview::HasLayerMaker(type))
            continue;
        for (const char* log : {"SYSTEM", "SYSTEM (I)"})
            EXPECT_FALSE(db_->selectTexts("SELECT ID FROM KV_LOG_LAYER WHERE PRJ_ID = ? AND OBJ_TYPE = ?",
                                          {QString::fromLatin1(log), double(type)})
                             .empty())
                << log << " lacks a layer of type " << type;
    }
    // A log of the template with all its tracks shown opens every layer as
    // its own kind.
    CSplitFrame* log = NewLog(frame, "W-ALL", "All Layers", "SYSTEM");
    ASSERT_NE(log, nullptr);
    db_->execute("UPDATE KV_LOG_TRACK SET DISPLAY = 'Y' WHERE PRJ_ID = 'All Layers'");
    dialogs_.clear();
    unanswered_.clear();
    ui_->boxes.clear();
    app_->m_fnOpenLogDialog = [](QWidget*, CDynaDatabase*, const QString&, OpenLogChoice& choice) {
        choice.chosenEntry = QStringLiteral("V  All Layers");
        return true;
    };
    frame->executeCommand(ID_FILE_OPEN);
    QCoreApplication::processEvents();
    log = dynamic_cast<CSplitFrame*>(frame->activeChild());
    ASSERT_NE(log, nullptr);
    std::set<int> types;
    for (CPaneView* p : Panes(log))
        for (const auto& layer : p->m_layers) {
            const CLayerView& view = *layer;
            types.insert(int(view.m_pLayer->m_OBJ_TYPE.GetValue(0)));
            EXPECT_FALSE(TypeName(&view, typeid(view)).contains("Unbuilt")) << view.m_pLayer->m_ID.toStdString();
        }
    EXPECT_EQ(types.size(), 73u);
    // What was asked: the data groups of the layers that draw one group of a
    // well's data (pictures, dips, core analyses ...), the scale of the
    // detailed lithology, the survey to show; each was cancelled. A user
    // symbol layer's category is asked when the user works on the layer, not
    // while the log opens.
    const QStringList groupQuestions = {"CCoreAnalysisLayerIDDlg", "CDetLithScaleDlg", "CDipMeterGroupDlg",
                                        "CGraphicsGroupsDlg", "CLookupTable"};
    for (const QString& d : unanswered_)
        EXPECT_TRUE(std::any_of(groupQuestions.begin(), groupQuestions.end(),
                                [&](const QString& q) { return d.endsWith(q); }))
            << d.toStdString();
    // Opening the log writes no survey group and says nothing of one.
    for (const kvtest::ShownBox& b : ui_->boxes)
        EXPECT_FALSE(b.text.startsWith("Dir. Survey Group")) << b.text.toStdString();
    EXPECT_EQ(db_->selectTexts("SELECT COUNT(*) FROM KV_DIRECTIONAL_SURVEY WHERE UWI = 'W-ALL'")[0][0], "0");
    // Nor at Refresh Data.
    unanswered_.clear();
    ui_->boxes.clear();
    Issue(frame, 10203);
    for (const QString& d : unanswered_)
        EXPECT_FALSE(d.endsWith("CGenericUserSymbolCreationDlg")) << d.toStdString();
    for (const kvtest::ShownBox& b : ui_->boxes)
        EXPECT_FALSE(b.text.contains("Symbol category") || b.text.startsWith("Dir. Survey Group")) << b.text.toStdString();
    EXPECT_EQ(db_->selectTexts("SELECT COUNT(*) FROM KV_DIRECTIONAL_SURVEY WHERE UWI = 'W-ALL'")[0][0], "0");
}

// A log made by File > New starts today; Edit > Log on it, left with Escape,
// asks nothing, and Save with nothing typed refuses nothing. A log stored
// without a start date (by an older program) is left the same way without a
// question and unchanged; a Save says why the start date is needed.
TEST_F(GeologistDay, EditLogOnANewLogIsLeftAndSavedWithoutAQuestion) {
    CMainFrame* frame = Start();
    ASSERT_NE(frame, nullptr);
    ASSERT_NE(NewLog(frame, "W-NEW", "New Log", "SYSTEM"), nullptr);
    const auto stored = [&] {
        return db_->selectTexts(
            "SELECT ID, OBJ_TYPE, REMARK, START_DATE, END_DATE, MEASURE_UNITS, PRIMARY_UWI "
            "FROM KV_PROJECT WHERE ID = 'New Log'");
    };
    ASSERT_EQ(stored().size(), 1u);
    EXPECT_EQ(
        db_->selectTexts(
            "SELECT COUNT(*) FROM KV_PROJECT WHERE ID = 'New Log' AND START_DATE IS NOT NULL")[0]
                                                                                              [0],
        "1");
    // Each way in turn: the form as loaded, then what `act` does to it.
    const auto editLog = [&](const std::function<void(CProjectDlg&)>& act) {
        Answer_("CProjectDlg", [&](QDialog& d) {
            auto& dlg = static_cast<CProjectDlg&>(d);
            EXPECT_EQ(dlg.itemText(CProjectDlg::IdId), "New Log");
            act(dlg);
            if (!dlg.isEnded())
                dlg.endDialog(kv::IdCancel);
            return true;
        });
        ui_->boxes.clear();
        frame->executeCommand(ID_EDIT_PROJECT);
        QCoreApplication::processEvents();
        answers_.erase("CProjectDlg");
    };
    const auto escape = [](CProjectDlg& dlg) { QTest::keyClick(&dlg, Qt::Key_Escape); };
    const auto boxes = [&] {
        QStringList out;
        for (const kvtest::ShownBox& b : ui_->boxes)
            out << b.text;
        return out;
    };
    for (const bool withStart : {true, false}) {
        SCOPED_TRACE(withStart ? "start date stored" : "no start date");
        if (!withStart)
            db_->execute("UPDATE KV_PROJECT SET START_DATE = NULL WHERE ID = 'New Log'");
        const auto before = stored();
        editLog(escape);
        EXPECT_EQ(boxes(), QStringList());
        if (withStart) {
            editLog([](CProjectDlg& dlg) { dlg.clickButton(CRecordProtocol::ID_FILE_SAVE); });
            EXPECT_FALSE(boxes().join('\n').contains("Mandatory"))
                << boxes().join('\n').toStdString();
        } else {
            ui_->answers.assign(4, kv::IdNo);
            editLog([](CProjectDlg& dlg) {
                dlg.setItemText(CProjectDlg::IdRemark, "typed");
                dlg.clickButton(CRecordProtocol::ID_FILE_SAVE);
            });
            EXPECT_TRUE(boxes().join('\n').contains("Start Date"))
                << boxes().join('\n').toStdString();
        }
        EXPECT_EQ(stored(), before);
    }
}
