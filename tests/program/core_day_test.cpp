// A core geologist's day in the running program: a metric log of the
// template with its core tracks shown and drawn with no data; two cores whose
// photos are imported at the depths their file gives and drawn; plugs typed
// in their form and drawn; a sleeve moved without swapping or overlapping; a
// core description that lands at its interval top in a group the log shows;
// the Core Magnify refusal that says how to get past it; and the core pages
// printed to PDF, the plug's code readable on them.
#include "geologist_day.h"

#include "app/colleague_changes.h"
#include "app/depth_window.h"
#include "app/reloads_settled.h"
#include "app/track_splitter.h"
#include "common/core_graphic_profile.h"
#include "common/core_photo_cache.h"
#include "data/core_analysis_buffer.h"
#include "descriptions/geology_desc_text_dlg.h"
#include "export/core_exports.h"
#include "forms/record_protocol.h"
#include "import/column_import_dlgs.h"
#include "import/core_imports.h"
#include "import/las_well_import.h"
#include "layers/core/core_analysis_dlg.h"
#include "layers/core/core_analysis_view.h"
#include "layers/core/core_id_dlg.h"
#include "layers/core/core_info_views.h"
#include "layers/core/core_interval_test_dlg.h"
#include "layers/core/core_interval_test_view.h"
#include "layers/core/core_point_test_dlg.h"
#include "layers/core/core_point_test_view.h"
#include "layers/core_records/core_record_dialogs.h"
#include "layers/core_records/core_record_views.h"
#include "layers/welldata/welldata_forms.h"
#include "platform/sql_text.h"
#include "print/log_print_dlg.h"
#include "print/log_print_job.h"
#include "print/page_sequence.h"
#include "print/pane_print.h"
#include "print/tiff_print_dlg.h"
#include "support/test_role.h"

#include <QApplication>
#include <QComboBox>
#include <QFileInfo>
#include <QMenu>
#include <QPainter>
#include <QRegularExpression>
#include <QTest>

#include <functional>
#include <numeric>
#include <tuple>

using kvtest::GeologistDay;

namespace {

class CoreDay : public GeologistDay {
protected:
    // The log "Core Well 7" of the template from 1500 m, its Core and Core
    // Photo Magnify tracks shown, opened again as a user opens a log.
    CSplitFrame* OpenCoreLog(CMainFrame* frame, double startDepth = 1500) {
        if (!NewLog(frame, "W-C7", "Core Well 7", "SYSTEM", startDepth))
            return nullptr;
        db_->execute("UPDATE KV_LOG_TRACK SET DISPLAY = 'Y' WHERE PRJ_ID = 'Core Well 7' AND ID IN ('Core', "
                     "'Core Photo Magnify')");
        return Reopen(frame);
    }
    CSplitFrame* Reopen(CMainFrame* frame) {
        app_->m_fnOpenLogDialog = [](QWidget*, CDynaDatabase*, const QString&, OpenLogChoice& choice) {
            choice.chosenEntry = QStringLiteral("V  Core Well 7");
            return true;
        };
        frame->executeCommand(ID_FILE_OPEN);
        QCoreApplication::processEvents();
        return dynamic_cast<CSplitFrame*>(frame->activeChild());
    }
    template <class View>
    static View* LayerOf(CPaneView* pane) {
        for (const auto& l : pane->m_layers)
            if (auto* v = dynamic_cast<View*>(l.get()))
                return v;
        return nullptr;
    }
    // The tops of the plugs the Core track's plug layer draws now, as bars
    // or, without a value, as marks.
    std::vector<int> DrawnPlugTops(CSplitFrame* log) {
        CPaneView* core = PaneOf(log, "Core");
        auto* plugs = core ? LayerOf<CCorePlugDataView>(core) : nullptr;
        std::vector<int> tops;
        if (!plugs)
            return tops;
        Picture(core);
        for (const auto* drawn : {&plugs->m_drawnBars, &plugs->m_drawnMarks})
            for (const kv::Rect& r : *drawn)
                tops.push_back(r.top);
        std::sort(tops.begin(), tops.end());
        return tops;
    }
    // A photo of `sleeves` sleeves of 400 x 200 pixels and its profile.
    QString MakePhoto(const QString& name, int sleeves) {
        QImage img(400, 200 * sleeves, QImage::Format_RGB32);
        img.fill(qRgb(150, 110, 60));
        const QString photo = dir_.path() + "/" + name + ".png";
        img.save(photo);
        CCoreGraphicProfile profile;
        for (int i = 0; i < sleeves; ++i)
            profile.records.push_back({0, 200 * i, 400, 200 * (i + 1)});
        EXPECT_TRUE(profile.StoreFile(dir_.path() + "/" + name + ".cgp"));
        return photo;
    }
    // Reports > Core...: core 1 typed at its first opening (1520 - 1538 m,
    // 17.6 m recovered); `shown` gets the recovered figure the form shows at each.
    void AnswerCoreForm(QString& shown, const QString& recovered = QStringLiteral("17.6")) {
        auto typed = std::make_shared<bool>(false);
        Answer_("CWellCoreDlg", [&shown, typed, recovered](QDialog& d) {
            auto& dlg = static_cast<CWellCoreDlg&>(d);
            if (!std::exchange(*typed, true)) {
                dlg.clickButton(CRecordProtocol::ID_RECORD_ADD);
                dlg.setItemText(CWellCoreDlg::IdId, "1");
                dlg.setItemText(CWellCoreDlg::IdTop, "1520");
                dlg.setItemText(CWellCoreDlg::IdBase, "1538");
                dlg.setItemText(CWellCoreDlg::IdRecovered, recovered);
                dlg.clickButton(CRecordProtocol::ID_FILE_SAVE);
            }
            shown = dlg.itemText(CWellCoreDlg::IdRecovered);
            if (!dlg.isEnded())
                dlg.endDialog(kv::IdCancel);
            return true;
        });
    }
    // New Core: the photo's sleeves of 290 cm from core 1's top.
    void AnswerNewCore(const QString& photo) {
        const QString profile = dir_.path() + "/" + QFileInfo(photo).completeBaseName() + ".cgp";
        Answer_("CCoreIDDlg", [photo, profile](QDialog& d) {
            auto& dlg = static_cast<CCoreIDDlg&>(d);
            dlg.setItemText(CCoreIDDlg::IdId, "1");
            dlg.setItemText(CCoreIDDlg::IdGraphic, photo);
            dlg.setItemText(CCoreIDDlg::IdProfile, profile);
            dlg.setItemText(CCoreIDDlg::IdTop, "1520");
            dlg.setItemText(CCoreIDDlg::IdSleeve, "290");
            dlg.clickButton(kv::IdOk);
            if (!dlg.isEnded())
                dlg.endDialog(kv::IdCancel);
            return true;
        });
    }
    // Rows as texts, numbers in their shortest form (the engines print them differently).
    std::vector<QStringList> Rows(const QString& sql) {
        std::vector<QStringList> out = db_->selectTexts(sql);
        for (QStringList& r : out)
            for (QString& v : r)
                if (const std::optional<double> d = kv::parseNumber(v))
                    v = kv::numberText(*d);
        return out;
    }
    // A fresh start, the core log opened again, its Core track drawn once.
    CPaneView* StartOnCoreTrack(CMainFrame*& frame, CSplitFrame*& log) {
        frame = Start();
        kv::CorePhotoCache::instance().Clear();
        log = frame && OpenCoreLog(frame) ? Reopen(frame) : nullptr;
        CPaneView* core = log ? PaneOf(log, "Core") : nullptr;
        if (core)
            Picture(core);
        return core;
    }
    // The layer chosen in the track's layer selector.
    static void ChooseLayer(CPaneView* pane, const QString& id) {
        for (size_t i = 0; i < pane->m_layers.size(); ++i)
            if (pane->m_layers[i]->LayerId() == id)
                pane->OnActiveLayerChange(int(i));
    }
    template <class Dlg>
    static Dlg* ToolOf() {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* d = dynamic_cast<Dlg*>(w); d && d->isVisible())
                return d;
        return nullptr;
    }
    // The photo list photos.csv (core, photo, profile, top, sleeve length)
    // imported into a core photo group of well W-C7.
    CColumnImportResult ImportPhotoList(const QString& group) {
        CCorePhotoImport imp;
        imp.group = group;
        imp.delimiterCode = 0;
        imp.orientation = "0";
        const char* map[][2] = {{"Core ID", "Column 1"}, {"Graphic", "Column 2"}, {"Profile", "Column 3"},
                                {"Top", "Column 4"}, {"Sleeve Length", "Column 5"}};
        for (auto& m : map)
            imp.mapping.MapFieldToColumn(m[0], m[1]);
        imp.dataFile = dir_.path() + "/photos.csv";
        return imp.Import(db_.db(), "W-C7");
    }
    static constexpr int kCoreColour = 160 << 8; // green, as the Core form stores it
    // A Core track as a user fills it: two cores on the Core form, their
    // photos imported in sleeves, plugs with porosity shown as values, an
    // interval test and a point test; the log drawn again over them.
    CPaneView* UsersCoreTrack(CMainFrame*& frame, CSplitFrame*& log) {
        if (!StartOnCoreTrack(frame, log))
            return nullptr;
        db_->execute("INSERT INTO KV_WELL_CORE (UWI, ID, TOP_DEPTH, BASE_DEPTH, RECOVERED_AMOUNT, FILL_RGB) VALUES "
                     "('W-C7', '1', 1520, 1538, 17.6, ?)",
                     {double(kCoreColour)});
        const QString photo = MakePhoto("core1", 6);
        QFile data(dir_.path() + "/photos.csv");
        if (!data.open(QIODevice::WriteOnly))
            return nullptr;
        data.write(QStringLiteral("1,%1,%2,1520,3\n").arg(photo, dir_.path() + "/core1.cgp").toUtf8());
        data.close();
        if (!ImportPhotoList("Core Photos").ok)
            return nullptr;
        for (const auto& [top, code, por] : std::vector<std::tuple<double, const char*, double>>{
                 {1523, "H", 18.5}, {1527, "V", 14.2}, {1531.8, "H", 21.5}})
            db_->execute("INSERT INTO KV_CORE_PLUG_DATA (UWI, GROUP_ID, TOP_DEPTH, BASE_DEPTH, SAMPLE_NO, SAMPLE_CODE, "
                         "POR_MEAS) VALUES ('W-C7', '1', ?, ?, '1', ?, ?)",
                         {top, top + 0.3, QString::fromLatin1(code), por});
        db_->execute("INSERT INTO KV_CORE_TEST (UWI, TEST_ID, TEST_TYPE, SINGLE_POINT, TOP_DEPTH, BASE_DEPTH) "
                     "VALUES ('W-C7', 1, 'Core Interval Tests', 'n', 1526, 1528)");
        db_->execute("INSERT INTO KV_CORE_TEST (UWI, TEST_ID, TEST_TYPE, SINGLE_POINT, TOP_DEPTH) "
                     "VALUES ('W-C7', 1, 'Core Point Tests', 'y', 1532)");
        frame->executeCommand(10203); // View > Refresh Data
        QCoreApplication::processEvents();
        CPaneView* core = PaneOf(log, "Core");
        if (auto* plugs = core ? LayerOf<CCorePlugDataView>(core) : nullptr)
            plugs->OnCommand(510); // Show Values
        if (core)
            Picture(core);
        return core;
    }
    // A layer chosen in the selection bar's layer list after a click on its track.
    void ChooseInSelectionBar(CMainFrame* frame, CPaneView* pane, const QString& layer) {
        QTest::mouseClick(pane, Qt::LeftButton, {}, QPoint(pane->width() / 2, pane->height() - 5));
        QCoreApplication::processEvents();
        auto* list = frame->findChild<QComboBox*>(QString::number(IDC_LAYER_LIST));
        const int at = list ? list->findText(layer) : -1;
        ASSERT_GE(at, 0) << layer.toStdString();
        list->setCurrentIndex(at);
        emit list->activated(at);
        QCoreApplication::processEvents();
    }
    // A right click on the pane and the menu item whose text starts with `item`
    // taken with the keyboard; false when the menu has no such item.
    static bool MenuItem(CPaneView* pane, int y, const QString& item) {
        const QPoint at(pane->width() / 2, y);
        QTest::mousePress(pane, Qt::RightButton, Qt::NoModifier, at);
        QContextMenuEvent event(QContextMenuEvent::Mouse, at, pane->mapToGlobal(at));
        QApplication::sendEvent(pane, &event);
        QTest::mouseRelease(pane, Qt::RightButton, Qt::NoModifier, at);
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (!menu)
            return false;
        for (QAction* a : menu->actions())
            if (a->text().startsWith(item)) {
                menu->setActiveAction(a);
                QTest::keyClick(menu, Qt::Key_Return);
                QCoreApplication::processEvents();
                return true;
            }
        menu->close();
        return false;
    }
    static int Inch() { return CalibratedPixels(LogicalInches(nullptr), 'X', 1.0); }
    void Keep(const QImage& shot, const QString& name) {
        if (!qEnvironmentVariable("KV_DAY_PICTURES").isEmpty())
            shot.save(qEnvironmentVariable("KV_DAY_PICTURES") + "/" + name + ".png");
    }
    std::vector<QStringList> Sections(const QString& core) {
        return db_->selectTexts("SELECT TOP_DEPTH, BASE_DEPTH FROM KV_CORE_ANALYSIS_SECTIONS WHERE UWI = 'W-C7' AND "
                                "CORE_ANALYSIS_ID = ? ORDER BY TOP_DEPTH",
                                {core});
    }
};

TEST_F(CoreDay, CoreTracksPhotosPlugsSleevesAndDescriptions) {
    CMainFrame* frame = Start();
    ASSERT_NE(frame, nullptr);
    kv::CorePhotoCache::instance().Clear();
    CSplitFrame* log = OpenCoreLog(frame);
    ASSERT_NE(log, nullptr) << Describe();
    CKelvaneDoc* doc = log->GetDocument();
    // The photo layers of the template share one group: nothing asks for one.
    EXPECT_FALSE(unanswered_.join(" ").contains("CCoreAnalysisLayerIDDlg")) << Describe();
    // Every pane drawn with no core data at all (the core information layer
    // once read a group row that was not there).
    for (CPaneView* p : Panes(log))
        Picture(p);
    CPaneView* core = PaneOf(log, "Core");
    ASSERT_NE(core, nullptr);

    // Two cores, and their photos imported from a file whose tops leave a
    // 7 m gap: File > Import > Core Photos offers the group the photo layers show.
    db_->execute("INSERT INTO KV_WELL_CORE (UWI, ID, TOP_DEPTH, BASE_DEPTH, RECOVERED_AMOUNT) VALUES "
                 "('W-C7', '1', 1520, 1538, 17.6)");
    db_->execute("INSERT INTO KV_WELL_CORE (UWI, ID, TOP_DEPTH, BASE_DEPTH, RECOVERED_AMOUNT) VALUES "
                 "('W-C7', '2', 1545, 1560, 14.2)");
    const QString photo1 = MakePhoto("core1", 6), photo2 = MakePhoto("core2", 5);
    QFile data(dir_.path() + "/photos.csv");
    ASSERT_TRUE(data.open(QIODevice::WriteOnly));
    data.write(QStringLiteral("Core ID,Graphic,Profile,Top,Sleeve Length (cm)\n1,%1,%2,1520,300\n2,%3,%4,1545,300\n")
                   .arg(photo1, dir_.path() + "/core1.cgp", photo2, dir_.path() + "/core2.cgp")
                   .toUtf8());
    data.close();
    QString offered;
    Answer_("CDragDropCorePhotoImportDlg", [&](QDialog& d) {
        auto& dlg = static_cast<CDragDropCorePhotoImportDlg&>(d);
        offered = dlg.m_strGroup;
        const CColumnImportResult r = ImportPhotoList(offered);
        EXPECT_TRUE(r.ok) << r.message.toStdString();
        dlg.endDialog(kv::IdCancel);
        return true;
    });
    frame->executeCommand(10455);
    EXPECT_EQ(offered, "Core Photos");
    EXPECT_EQ(Rows("SELECT ID, TOP_DEPTH, BASE_DEPTH FROM KV_CORE_ANALYSIS WHERE UWI = 'W-C7' ORDER BY ID"),
              (std::vector<QStringList>{{"1", "1520", "1538"}, {"2", "1545", "1560"}}));
    Picture(core);
    auto* photos = LayerOf<CCoreAnalysisView>(core);
    ASSERT_NE(photos, nullptr);
    ASSERT_NE(photos->CoreBuffer(), nullptr) << "the photo layer shows no group";
    EXPECT_EQ(photos->CoreBuffer()->GetCount(), 2);
    // Drawn with data: every pane again.
    for (CPaneView* p : Panes(log))
        Picture(p);

    // Plugs typed in Data > Core Plugs and drawn by the plug layer.
    Answer_("CGeneric3ButtonDlg", [](QDialog& d) {
        static_cast<kv::Dialog&>(d).clickButton(3); // Exit
        return true;
    });
    Answer_("CCorePlugDlg", [&](QDialog& d) {
        auto& dlg = static_cast<CCorePlugDlg&>(d);
        dlg.clickButton(CRecordProtocol::ID_RECORD_ADD);
        dlg.setItemText(CCorePlugDlg::IdTop, "1524");
        dlg.setItemText(CCorePlugDlg::IdBase, "1524.5");
        dlg.setItemText(CCorePlugDlg::IdSampleNo, "1");
        dlg.setItemText(CCorePlugDlg::IdSampleCode, "V");
        dlg.setItemText(11003, "21.5"); // measured porosity
        dlg.clickButton(CRecordProtocol::ID_FILE_SAVE);
        if (!dlg.isEnded())
            dlg.endDialog(kv::IdCancel);
        return true;
    });
    ui_->boxes.clear();
    frame->executeCommand(10346);
    ASSERT_EQ(db_->selectTexts("SELECT POR_MEAS FROM KV_CORE_PLUG_DATA WHERE UWI = 'W-C7'").size(), 1u) << Describe();
    auto* plugs = LayerOf<CCorePlugDataView>(core);
    ASSERT_NE(plugs, nullptr);
    const QImage shot = Picture(core);
    EXPECT_FALSE(plugs->m_drawnBars.empty()) << Describe();
    // The plug's bar shows over the core box (the cores lie under the other core layers).
    const int yPlug = doc->DepthToPixel(1524.25), yCore = doc->DepthToPixel(1531);
    EXPECT_GT(Count(shot, yPlug, yPlug, [](QRgb c) { return qGray(c) < 100; }),
              Count(shot, yCore, yCore, [](QRgb c) { return qGray(c) < 100; }) + core->width() / 4);
    EXPECT_FALSE(plugs->HeadingText(false).contains("no curve")) << plugs->HeadingText(false).toStdString();
    EXPECT_FALSE(dialogs_.join(" ").contains("CAddCurveDlg Core Plugs"));
    // Reopening the log asks nothing for the plug layer.
    addCurvePurpose_.clear();
    log = Reopen(frame);
    ASSERT_NE(log, nullptr);
    doc = log->GetDocument();
    core = PaneOf(log, "Core");
    EXPECT_FALSE(addCurvePurpose_.contains("Core Plugs")) << addCurvePurpose_.toStdString();

    // A sleeve of core 1 moved 1 m down with the Core Graphics tool: it moves,
    // the sleeves below are pushed, none swaps or overlaps, recovery stays within the core.
    photos = LayerOf<CCoreAnalysisView>(core);
    ASSERT_NE(photos, nullptr);
    Picture(core);
    photos->OpenCoreTool(20, doc->DepthToPixel(1530));
    ASSERT_NE(photos->CoreTool(), nullptr) << Describe();
    photos->CoreTool()->SelectCoreAtDepth(1530);
    const auto before = Sections("1");
    ASSERT_EQ(before.size(), 6u);
    ui_->answers = {kv::IdYes};
    photos->ResizeSection(1530, 1533); // the sleeve 1529 .. 1532
    const auto after = Sections("1");
    ASSERT_EQ(after.size(), 6u);
    for (size_t i = 1; i < after.size(); ++i)
        EXPECT_LE(after[i - 1][1].toDouble(), after[i][0].toDouble() + 1e-6) << i;
    EXPECT_LE(after.back()[1].toDouble(), 1538.0 + 1e-6);
    const auto recovered = db_->selectTexts("SELECT RECOVERED FROM KV_CORE_ANALYSIS WHERE ID = '1'");
    EXPECT_LE(recovered.at(0).at(0).toDouble(), 18.0 + 1e-6);
    doc->CloseModelessDialog();

    // A core description saved with automatic transfer lands at its top in
    // the group the Description track shows.
    doc->ShowCoreDescription("core");
    CGeologyDescTextDlg* form = nullptr;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* f = dynamic_cast<CGeologyDescTextDlg*>(w); f && f->isVisible())
            form = f;
    ASSERT_NE(form, nullptr) << Describe();
    const QString group = form->itemText(CGeologyDescTextDlg::IdGroupCombo);
    form->clickButton(CRecordProtocol::ID_RECORD_ADD);
    form->setItemText(CGeologyDescTextDlg::IdTop, "1520");
    form->setItemText(CGeologyDescTextDlg::IdBase, "1526");
    form->setItemText(CGeologyDescTextDlg::IdHeading, "ss");
    form->setItemText(CGeologyDescTextDlg::IdText, "lt gy, f gr, glauc");
    form->setCheck(CGeologyDescTextDlg::IdAutoTransfer, 1);
    form->setCheck(CGeologyDescTextDlg::IdTransferRange, 1);
    form->clickButton(CRecordProtocol::ID_FILE_SAVE);
    form->close();
    QCoreApplication::processEvents();
    EXPECT_EQ(group, "Notes1");
    EXPECT_EQ(Rows("SELECT GROUP_ID, TEXT_Y FROM KV_RTF_ANNOTATION WHERE UWI = 'W-C7'"),
              (std::vector<QStringList>{{"Notes1", "1520"}}))
        << Describe();

    // The plug's value shown on the log (right-click > Show Values), so on paper too.
    auto* plugLayer = LayerOf<CCorePlugDataView>(core);
    ASSERT_NE(plugLayer, nullptr);
    plugLayer->OnCommand(510);
    ASSERT_TRUE(plugLayer->m_bShowDigits);

    // Print: the Core Magnify track refuses and offers to hide itself.
    CPaneView* magnify = PaneOf(log, "Core Photo Magnify");
    ASSERT_NE(magnify, nullptr);
    ui_->boxes.clear();
    ui_->answers = {kv::IdNo};
    OnPrintLog(*core);
    ASSERT_FALSE(ui_->boxes.empty());
    EXPECT_EQ(ui_->boxes.back().caption, "Core Magnify Print Error");
    EXPECT_TRUE(ui_->boxes.back().text.contains("Toggle Magnify View"));

    // Yes hides the track; Print again prints core 1's pages to a PDF (the
    // Curves track hidden too, as the log must fit the paper's width).
    db_->execute("UPDATE KV_LOG_TRACK SET DISPLAY = 'N' WHERE PRJ_ID = 'Core Well 7' AND ID = 'Curves'");
    ui_->answers = {kv::IdYes};
    frame->executeCommand(57607);
    QCoreApplication::processEvents();
    const QString pdf = dir_.path() + "/core.pdf";
    kv::PrinterSelection printer;
    printer.device = printer.port = pdf;
    printer.paperSize = 1; // letter
    app_->PrinterStore().Replace(printer);
    app_->m_printer = printer;
    QString coreLine;
    Answer_("CExtLogPrintDlg", [&coreLine](QDialog& d) {
        auto& dlg = static_cast<CExtLogPrintDlg&>(d);
        dlg.setCurSel(CExtLogPrintDlg::IdSection, 0); // "None": the core pages only
        coreLine = dlg.stringAt(CExtLogPrintDlg::IdCores, 0);
        dlg.setSel(CExtLogPrintDlg::IdCores, 0, true);
        dlg.clickButton(CExtLogPrintDlg::IdColorColor);
        dlg.clickButton(kv::IdOk);
        return true;
    });
    ui_->boxes.clear();
    // An update a core layer answers is still waiting for the screen (a
    // colleague's re-read, a form's save): the page is drawn whole all the same.
    doc->updateAllViews(nullptr, 0x800000, nullptr);
    frame->executeCommand(57607);
    constexpr int dpi = 100;
    const std::vector<QImage> pages = RenderPdf(pdf, dpi);
    ASSERT_FALSE(pages.empty()) << coreLine.toStdString() << " " << Describe();
    // The plug's code "1V" and its porosity "21.50" stand on a page,
    // readable: dark ink on a light ground, not under a black core box nor
    // in an empty box.
    std::map<QString, int> found;
    for (int page = 1; page <= int(pages.size()); ++page)
        for (const PdfWord& w : PdfWords(pdf, dpi, page)) {
            if (w.text != "1V" && w.text != "21.50")
                continue;
            ++found[w.text];
            const QImage& img = pages[size_t(page - 1)];
            // Inside the word's box, away from its edges (a bar may run along them).
            int ink = 0, ground = 0;
            const QRect box = w.box.toAlignedRect().adjusted(2, 2, -2, -2) & img.rect();
            for (int y = box.top(); y <= box.bottom(); ++y)
                for (int x = box.left(); x <= box.right(); ++x) {
                    const int g = qGray(img.pixel(x, y));
                    ink += g < 100 ? 1 : 0;
                    ground += g > 150 ? 1 : 0;
                }
            EXPECT_GT(ink, 0) << w.text.toStdString() << " page " << page;
            EXPECT_GT(ground, ink) << w.text.toStdString() << " page " << page;
        }
    EXPECT_EQ(found["1V"], 1) << pages.size() << " page(s); " << Describe();
    EXPECT_EQ(found["21.50"], 1) << pages.size() << " page(s); " << Describe();
}

// Plugs a LAS 3.0 file brings with their depths and descriptions only are
// marked where they lie, and the plug layer makes no curve that the curve
// lists and the exports would then carry.
TEST_F(CoreDay, PlugsOfALasFileAreMarkedAndThePlugLayerMakesNoCurve) {
    CMainFrame* frame = Start();
    ASSERT_NE(frame, nullptr);
    CSplitFrame* log = OpenCoreLog(frame, 540);
    ASSERT_NE(log, nullptr) << Describe();
    // Core rows as the LAS 3.0 standard's example gives them: depths and a description.
    QFile las(dir_.path() + "/cores.las");
    ASSERT_TRUE(las.open(QIODevice::WriteOnly));
    las.write("~Version\n VERS. 3.0 : v\n WRAP. NO : w\n DLM . COMMA : d\n"
              "~Well\n STRT.M 540.0 : s\n STOP.M 542.0 : s\n STEP.M 1.0 : s\n NULL. -999.25 : n\n UWI . W-C7 : u\n"
              "~Log_Parameter\n RUNS. 1 : r\n~Log_Definition\n DEPT.M : d {F}\n GR .API : g {F}\n"
              "~Log_Data | Log_Definition\n540.0,10\n541.0,20\n542.0,30\n"
              "~Core_Parameter\n C_SRS. 1 : c\n~Core_Definition\n CORET.M : top {F}\n COREB.M : base {F}\n"
              " CDES . : description {S}\n"
              "~Core_Data | Core_Definition\n545.50,550.60,Long cylindrical hunk of rock\n"
              "551.20,554.90,Long broken hunk of rock\n575.00,595.00,Debris only\n");
    las.close();
    CLasWellImport import(&db_.db());
    ASSERT_TRUE(import.Read(las.fileName())) << import.Error().toStdString();
    CLasWellImport::Options options;
    options.uwi = "W-C7";
    options.curves = import.AllCurves();
    const CLasWellImport::Result r = import.Import(options);
    ASSERT_TRUE(r.ok) << r.message.toStdString();
    ASSERT_EQ(Rows("SELECT TOP_DEPTH, BASE_DEPTH, POR_MEAS FROM KV_CORE_PLUG_DATA WHERE UWI = 'W-C7' AND "
                   "TOP_DEPTH < 600 ORDER BY TOP_DEPTH"),
              (std::vector<QStringList>{{"545.5", "550.6", ""}, {"551.2", "554.9", ""}, {"575", "595", ""}}))
        << r.message.toStdString();
    // The reader's end shows the well's log again, as it stored it.
    app_->ReloadActiveLogOf("W-C7", -1);
    ASSERT_TRUE(kvtest::ReloadsSettled());
    log = dynamic_cast<CSplitFrame*>(frame->activeChild());
    ASSERT_NE(log, nullptr);
    CKelvaneDoc* doc = log->GetDocument();
    CPaneView* core = PaneOf(log, "Core");
    ASSERT_NE(core, nullptr);
    auto* plugs = LayerOf<CCorePlugDataView>(core);
    ASSERT_NE(plugs, nullptr);
    const QImage shot = Picture(core);
    if (!qEnvironmentVariable("KV_DAY_PICTURES").isEmpty())
        shot.save(qEnvironmentVariable("KV_DAY_PICTURES") + "/las-plugs.png");
    ASSERT_GE(plugs->m_drawnMarks.size(), 2u) << Describe();
    EXPECT_NEAR(plugs->m_drawnMarks[0].top, doc->DepthToPixel(545.5), 2);
    EXPECT_NEAR(plugs->m_drawnMarks[0].bottom, doc->DepthToPixel(550.6), 2);
    EXPECT_NEAR(plugs->m_drawnMarks[1].top, doc->DepthToPixel(551.2), 2);
    // Its scale is the layer's own, held by the window: the well lists no
    // curve "Core Plugs", and showing the log stored no scale for it.
    EXPECT_TRUE(db_->selectTexts("SELECT ID FROM KV_DIGITAL_CURVE WHERE UWI = 'W-C7' AND ID = 'Core Plugs'").empty());
    EXPECT_TRUE(db_->selectTexts("SELECT CURVE_ID FROM KV_DIGITAL_CURVE_SCALE WHERE UWI = 'W-C7' AND "
                                 "CURVE_ID = 'Core Plugs'")
                    .empty());
    EXPECT_FALSE(plugs->HeadingText(false).contains("no curve")) << plugs->HeadingText(false).toStdString();
}

// The core tracks as a user meets them: interval and point tests entered by
// a double click start at the clicked depth and are drawn there; a log wider
// than the paper is not cut without a word.
TEST_F(CoreDay, CoreTestsAndAWideLog) {
    CMainFrame* frame = nullptr;
    CSplitFrame* log = nullptr;
    CPaneView* core = StartOnCoreTrack(frame, log);
    ASSERT_NE(core, nullptr) << Describe();

    // A Core Interval Test and a Core Point Test, each entered by a double
    // click on its layer at the depth it is for.
    CKelvaneDoc* doc = log->GetDocument();
    auto activate = [&](const QString& id) { ChooseLayer(core, id); };
    activate("Core Interval Tests");
    DoubleClick(core, QPoint(core->width() / 2, doc->DepthToPixel(1526.5)));
    auto* interval = ToolOf<CCoreIntervalTestDlg>();
    ASSERT_NE(interval, nullptr) << Describe();
    EXPECT_NEAR(interval->itemText(CCoreIntervalTestDlg::IdTop).toDouble(), 1526.5, 0.2);
    interval->setItemText(CCoreIntervalTestDlg::IdTop, "1526");
    interval->setItemText(CCoreIntervalTestDlg::IdBase, "1528");
    interval->clickButton(CCoreIntervalTestDlg::IdSave);
    doc->CloseModelessDialog();
    activate("Core Point Tests");
    DoubleClick(core, QPoint(core->width() / 2, doc->DepthToPixel(1532)));
    auto* point = ToolOf<CCorePointTestDlg>();
    ASSERT_NE(point, nullptr) << Describe();
    EXPECT_NEAR(point->itemText(CCorePointTestDlg::IdDepth).toDouble(), 1532, 0.2);
    point->setItemText(CCorePointTestDlg::IdDepth, "1532");
    point->clickButton(CCorePointTestDlg::IdSave);
    doc->CloseModelessDialog();
    EXPECT_EQ(Rows("SELECT TOP_DEPTH, BASE_DEPTH FROM KV_CORE_TEST WHERE UWI = 'W-C7' ORDER BY TOP_DEPTH"),
              (std::vector<QStringList>{{"1526", "1528"}, {"1532", ""}}));
    // Both are drawn where they are, on a log opened again.
    log = Reopen(frame);
    ASSERT_NE(log, nullptr);
    doc = log->GetDocument();
    core = PaneOf(log, "Core");
    ASSERT_NE(core, nullptr);
    const QImage shot = Picture(core);
    if (!qEnvironmentVariable("KV_DAY_PICTURES").isEmpty())
        shot.save(qEnvironmentVariable("KV_DAY_PICTURES") + "/core-tests.png");
    // The interval test's bar (red, or grey while tests locked to samples are edited).
    auto filled = [](QRgb c) { return (qRed(c) > 200 && qGreen(c) < 150) || (qGray(c) > 80 && qGray(c) < 120); };
    const int yTest = doc->DepthToPixel(1526);
    EXPECT_GT(Count(shot, yTest + 2, yTest + 2, filled), core->width() / 2) << "the interval test is not drawn";
    EXPECT_EQ(Count(shot, doc->DepthToPixel(1530), doc->DepthToPixel(1530), filled), 0);
    auto notGround = [](QRgb c) { return qGray(c) < 200 && !(qRed(c) > 140 && qGreen(c) > 100 && qBlue(c) < 80); };
    EXPECT_GT(Count(shot, doc->DepthToPixel(1532) - 3, doc->DepthToPixel(1532) + 3, notGround),
              Count(shot, doc->DepthToPixel(1534) - 3, doc->DepthToPixel(1534) + 3, notGround))
        << "the point test is not drawn";
    // They lie over the core photos, not under them (the layers drawn later cover the earlier).
    auto drawnAt = [core](const char* id) {
        const auto& order = core->m_drawOrder;
        return std::find(order.begin(), order.end(), QString::fromLatin1(id)) - order.begin();
    };
    EXPECT_GT(drawnAt("Core Interval Tests"), drawnAt("Core Analysis"));
    EXPECT_GT(drawnAt("Core Point Tests"), drawnAt("Core Analysis"));
    EXPECT_LT(drawnAt("Core Analysis"), std::ptrdiff_t(core->m_drawOrder.size()));

    // A sidewall core's description goes by default to the group the log
    // shows (Description), not to that of the hidden Annotations track.
    {
        CSideWallCoreDlg swc;
        swc.m_pDoc = doc;
        swc.m_strUwi = "W-C7";
        swc.m_strRunNo = "1";
        swc.show();
        ASSERT_GE(swc.count(CSideWallCoreDlg::IdGroupCombo), 2);
        EXPECT_EQ(swc.stringAt(CSideWallCoreDlg::IdGroupCombo, 0), "Notes1");
        EXPECT_EQ(swc.m_strGroup, "Notes1");
        swc.close();
    }

    // With the Core tracks the log is wider than letter paper: Print asks,
    // and Yes prints it whole on a paper that takes it.
    db_->execute("UPDATE KV_LOG_TRACK SET DISPLAY = 'N' WHERE PRJ_ID = 'Core Well 7' AND ID = 'Core Photo Magnify'");
    log = Reopen(frame);
    ASSERT_NE(log, nullptr);
    const QString pdf = dir_.path() + "/wide.pdf";
    kv::PrinterSelection printer;
    printer.device = printer.port = pdf;
    printer.paperSize = 1;
    app_->PrinterStore().Replace(printer);
    app_->m_printer = printer;
    Answer_("CExtLogPrintDlg", [](QDialog& d) {
        auto& dlg = static_cast<CExtLogPrintDlg&>(d);
        dlg.setCurSel(CExtLogPrintDlg::IdSection, 1);
        dlg.setItemText(CExtLogPrintDlg::IdFrom, "1515");
        dlg.setItemText(CExtLogPrintDlg::IdTo, "1535");
        dlg.setItemText(CExtLogPrintDlg::IdLogScale, "240 ");
        dlg.clickButton(kv::IdOk);
        return true;
    });
    ui_->boxes.clear();
    ui_->answers = {kv::IdYes};
    frame->executeCommand(57607);
    ASSERT_FALSE(ui_->boxes.empty()) << Describe();
    const QString asked = ui_->boxes.front().text;
    EXPECT_TRUE(asked.startsWith("The log is 10.00\" wide, and letter portrait paper prints 8.50\"")) << asked.toStdString();
    EXPECT_TRUE(asked.contains("Yes prints it whole on letter landscape paper")) << asked.toStdString();
    const std::vector<QImage> pages = RenderPdf(pdf, 100);
    ASSERT_FALSE(pages.empty()) << Describe();
    EXPECT_NEAR(pages.front().width(), 1100, 3); // letter landscape
    EXPECT_NEAR(pages.front().height(), 850, 3);
}

// The program's own writes to the log's tracks and layers (a layer chosen in
// the selection bar, a layer shown alone or all shown, a track's width) are
// no colleague's: the re-read at the user's next click after the interval
// keeps the panes and the open tool with what is typed in it. A colleague's
// change of the layout still builds the panes again.
TEST_F(CoreDay, OwnLayoutWritesKeepPanesAndToolAColleaguesBuildsThemAgain) {
    CMainFrame* frame = nullptr;
    CSplitFrame* log = nullptr;
    CPaneView* core = StartOnCoreTrack(frame, log);
    ASSERT_NE(core, nullptr) << Describe();
    app_->ColleagueChanges()->SetInterval(0);
    CKelvaneDoc* doc = log->GetDocument();
    QTest::mouseClick(core, Qt::LeftButton, {}, QPoint(core->width() / 2, doc->DepthToPixel(1700)));
    QTest::qWait(20);
    auto* layers = frame->findChild<QComboBox*>(QString::number(IDC_LAYER_LIST));
    ASSERT_NE(layers, nullptr);
    auto choose = [&](const QString& id) {
        for (int i = 0; i < layers->count(); ++i)
            if (layers->itemText(i).contains(id)) {
                layers->setCurrentIndex(i);
                emit layers->activated(i);
                return true;
            }
        return false;
    };
    ASSERT_TRUE(choose("Core Interval Tests")) << Describe();
    DoubleClick(core, QPoint(core->width() / 2, doc->DepthToPixel(1526.5)));
    const QPointer<CCoreIntervalTestDlg> tool = ToolOf<CCoreIntervalTestDlg>();
    ASSERT_NE(tool, nullptr) << Describe();
    tool->setItemText(CCoreIntervalTestDlg::IdTop, "1526");
    tool->setItemText(CCoreIntervalTestDlg::IdBase, "1528");
    const QPointer<QWidget> built = static_cast<QWidget*>(log->GetSplitter());

    const std::pair<const char*, std::function<void()>> own[] = {
        {"a layer chosen in the selection bar", [&] { choose("Core Point Tests"); }},
        {"the active layer shown alone", [&] { frame->executeCommand(6056); }},
        {"every layer shown", [&] { frame->executeCommand(6057); }},
        {"a track's width", [&] {
             db_->execute("UPDATE KV_LOG_TRACK SET WIDTH = 2.5 WHERE PRJ_ID = 'Core Well 7' AND ID = 'Core'");
         }},
    };
    for (const auto& [what, write] : own) {
        SCOPED_TRACE(what);
        write();
        QCoreApplication::processEvents();
        QTest::keyClick(core, Qt::Key_Shift); // the interval is over
        ASSERT_TRUE(kvtest::ReloadsSettled());
        ASSERT_TRUE(built && static_cast<QWidget*>(log->GetSplitter()) == built.data());
        ASSERT_TRUE(tool && tool->isVisible());
        EXPECT_EQ(tool->itemText(CCoreIntervalTestDlg::IdTop), "1526");
        EXPECT_EQ(tool->itemText(CCoreIntervalTestDlg::IdBase), "1528");
    }
    doc->CloseModelessDialog();

    // A colleague's layer shown: built again at the next read.
    std::unique_ptr<CDynaDatabase> colleague = db_.openSecondConnection();
    colleague->execute("UPDATE KV_LOG_LAYER SET DISPLAY = 'N' WHERE PRJ_ID = 'Core Well 7' AND TRACK_ID = 'Core' "
                       "AND ID = 'Core Point Tests'");
    QTest::keyClick(core, Qt::Key_Shift);
    ASSERT_TRUE(kvtest::ReloadsSettled());
    EXPECT_TRUE(built.isNull());
}

// File > Import > Core Data into the open log: the well's first plugs are
// drawn when the dialog closes, and plugs imported again in place of them
// show the new rows, not the replaced ones.
TEST_F(CoreDay, ImportedPlugsShowWhenTheImportCloses) {
    CMainFrame* frame = Start();
    ASSERT_NE(frame, nullptr);
    CSplitFrame* log = OpenCoreLog(frame);
    ASSERT_NE(log, nullptr) << Describe();
    CKelvaneDoc* doc = log->GetDocument();
    Answer_("CDirSurveyImportDelimDlg", [](QDialog& d) {
        auto& dlg = static_cast<CDirSurveyImportDelimDlg&>(d);
        dlg.m_nDelimiter = 0;
        dlg.endDialog(kv::IdOk);
        return true;
    });
    QString outcome;
    Answer_("CDragDropCoreImportDlg", [&outcome, this](QDialog& d) {
        auto& dlg = static_cast<CDragDropCoreImportDlg&>(d);
        EXPECT_TRUE(dlg.DropColumn(0, 1)); // Sample #
        EXPECT_TRUE(dlg.DropColumn(1, 2)); // Top
        EXPECT_TRUE(dlg.DropColumn(2, 3)); // Base
        dlg.clickButton(CDragDropImportDlg::IdImport);
        outcome = ui_->boxes.empty() ? QString() : ui_->boxes.back().text;
        dlg.endDialog(kv::IdCancel);
        return true;
    });
    auto import = [&](const QString& rows) {
        QFile f(dir_.path() + "/plugs.csv");
        EXPECT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(rows.toLatin1());
        f.close();
        ui_->fileNames.push_back(f.fileName());
        outcome.clear();
        EXPECT_TRUE(frame->executeCommand(10363));
        QCoreApplication::processEvents();
        EXPECT_EQ(outcome, "Imported Successfully.");
    };
    auto drawnTops = [&] { return DrawnPlugTops(log); };
    ASSERT_TRUE(drawnTops().empty());
    import("S1,1520,1521\nS2,1530,1531\n");
    std::vector<int> tops = drawnTops();
    ASSERT_EQ(tops.size(), 2u) << Describe();
    EXPECT_NEAR(tops[0], doc->DepthToPixel(1520), 2);
    EXPECT_NEAR(tops[1], doc->DepthToPixel(1530), 2);

    import("S3,1540,1541\n");
    tops = drawnTops();
    ASSERT_EQ(tops.size(), 1u) << Describe();
    EXPECT_NEAR(tops[0], doc->DepthToPixel(1540), 2);
}

// A colleague, on her own login, enters the first plugs of the well while
// the log is open: they are drawn once the program is the active one again,
// without View > Refresh Data, and the panes stay as they were.
TEST_F(CoreDay, AColleaguesFirstPlugsShowWhenTheProgramIsActiveAgain) {
    CMainFrame* frame = Start();
    ASSERT_NE(frame, nullptr);
    CSplitFrame* log = OpenCoreLog(frame);
    ASSERT_NE(log, nullptr) << Describe();
    CKelvaneDoc* doc = log->GetDocument();
    app_->ColleagueChanges()->SetInterval(0);
    kvtest::TestRole anna(db_, "anna", kvtest::TestRole::Kind::Member);
    anna.grantWell("W-C7");
    ASSERT_TRUE(DrawnPlugTops(log).empty());
    const QPointer<QWidget> built = static_cast<QWidget*>(log->GetSplitter());
    anna.db().execute("INSERT INTO KV_CORE_PLUG_DATA (UWI, GROUP_ID, TOP_DEPTH, BASE_DEPTH, SAMPLE_NO, SAMPLE_CODE, "
                      "POR_MEAS) VALUES ('W-C7', '1', 1520, 1520.3, '1', 'H', 18.5)");
    emit qApp->applicationStateChanged(Qt::ApplicationInactive);
    emit qApp->applicationStateChanged(Qt::ApplicationActive);
    ASSERT_TRUE(kvtest::ReloadsSettled());
    const std::vector<int> tops = DrawnPlugTops(log);
    ASSERT_EQ(tops.size(), 1u) << Describe();
    EXPECT_NEAR(tops[0], doc->DepthToPixel(1520), 2);
    EXPECT_TRUE(built && static_cast<QWidget*>(log->GetSplitter()) == built.data());
}

// The Core Point Test dialog as a user drives it from the log: a double click
// on the layer, a depth typed, Save, Delete, Exit, another double click. It
// adds what it is told at the depth it is told, changes only the test it
// shows, deletes only that one, and outlives none of its rows.
TEST_F(CoreDay, PointTestDialogChangesOnlyTheTestItShows) {
    CMainFrame* frame = nullptr;
    CSplitFrame* log = nullptr;
    CPaneView* core = StartOnCoreTrack(frame, log);
    ASSERT_NE(core, nullptr) << Describe();
    CKelvaneDoc* doc = log->GetDocument();
    ChooseLayer(core, "Core Interval Tests");
    DoubleClick(core, QPoint(core->width() / 2, doc->DepthToPixel(1526.5)));
    auto* interval = ToolOf<CCoreIntervalTestDlg>();
    ASSERT_NE(interval, nullptr) << Describe();
    interval->setItemText(CCoreIntervalTestDlg::IdTop, "1526");
    interval->setItemText(CCoreIntervalTestDlg::IdBase, "1529.5");
    interval->clickButton(CCoreIntervalTestDlg::IdSave);
    interval->clickButton(kv::IdCancel);
    QCoreApplication::processEvents();
    ChooseLayer(core, "Core Point Tests");

    auto points = [this] {
        return Rows("SELECT TOP_DEPTH FROM KV_CORE_TEST WHERE UWI = 'W-C7' AND SINGLE_POINT = 'y' ORDER BY TOP_DEPTH");
    };
    auto open = [&](double depth) {
        DoubleClick(core, QPoint(core->width() / 2, doc->DepthToPixel(depth)));
        Picture(core);
        return ToolOf<CCorePointTestDlg>();
    };
    auto save = [&](CCorePointTestDlg* dlg, const char* depth) {
        dlg->setItemText(CCorePointTestDlg::IdDepth, depth);
        dlg->clickButton(CCorePointTestDlg::IdSave);
        Picture(core);
    };
    auto exit = [&](CCorePointTestDlg* dlg) {
        dlg->clickButton(kv::IdCancel);
        QCoreApplication::processEvents();
        Picture(core);
    };

    // What colleagues stored meanwhile is read again (the program does so while
    // the user works): the rows are read anew, the panes, the layer chosen and
    // the dialog stay.
    auto readColleagues = [&](CCorePointTestDlg* open) {
        app_->ReadColleaguesChanges();
        QTest::qWait(200);
        return PaneOf(log, "Core") == core && ToolOf<CCorePointTestDlg>() == open &&
               core->m_pActiveLayer->LayerId() == "Core Point Tests";
    };

    // A double click where there is no test opens a new one at that depth.
    CCorePointTestDlg* dlg = open(1508);
    ASSERT_NE(dlg, nullptr) << Describe();
    EXPECT_NEAR(dlg->itemText(CCorePointTestDlg::IdDepth).toDouble(), 1508, 0.2);
    save(dlg, "1521.5");
    save(dlg, "1521.6"); // the test shown is changed, not a second one added
    EXPECT_EQ(points(), (std::vector<QStringList>{{"1521.6"}}));
    exit(dlg);

    // Away from the test (on the interval test's bar) it opens a new test
    // again: Save adds one and leaves the other where it is.
    dlg = open(1526.7);
    ASSERT_NE(dlg, nullptr) << Describe();
    EXPECT_NEAR(dlg->itemText(CCorePointTestDlg::IdDepth).toDouble(), 1526.7, 0.2);
    ASSERT_TRUE(readColleagues(dlg)) << "the panes were built again, or the dialog closed";
    save(dlg, "1521.5");
    exit(dlg);
    EXPECT_EQ(points(), (std::vector<QStringList>{{"1521.5"}, {"1521.6"}}));

    // On a test's line it opens that test.
    dlg = open(1521.6);
    ASSERT_NE(dlg, nullptr) << Describe();
    EXPECT_EQ(dlg->itemText(CCorePointTestDlg::IdDepth).toDouble(), 1521.6);
    ASSERT_TRUE(readColleagues(dlg)) << "the panes were built again, or the dialog closed";
    save(dlg, "1524");
    save(dlg, "1523");
    exit(dlg);
    EXPECT_EQ(points(), (std::vector<QStringList>{{"1521.5"}, {"1523"}}));

    // New, Save, New, Save, Delete: the one shown goes, the other stays; Undo
    // brings it back.
    dlg = open(1514);
    ASSERT_NE(dlg, nullptr) << Describe();
    dlg->clickButton(CCorePointTestDlg::IdNew);
    save(dlg, "1512.5");
    dlg->clickButton(CCorePointTestDlg::IdNew);
    save(dlg, "1515.2");
    ui_->boxes.clear();
    ui_->answers = {kv::IdYes};
    dlg->clickButton(CCorePointTestDlg::IdDelete);
    Picture(core);
    EXPECT_EQ(points(), (std::vector<QStringList>{{"1512.5"}, {"1521.5"}, {"1523"}}));
    // Enter in the depth box saves; it does not close the dialog.
    dlg->setItemText(CCorePointTestDlg::IdDepth, "1513");
    dlg->item(CCorePointTestDlg::IdDepth)->setFocus();
    QTest::keyClick(dlg->item(CCorePointTestDlg::IdDepth), Qt::Key_Return);
    Picture(core);
    EXPECT_TRUE(dlg->isVisible());
    exit(dlg);
    EXPECT_EQ(points(), (std::vector<QStringList>{{"1513"}, {"1521.5"}, {"1523"}}));
    frame->executeCommand(10359); // Undo: 1513 back to 1512.5
    frame->executeCommand(10359); // Undo: the deleted 1515.2 back
    QCoreApplication::processEvents();
    EXPECT_EQ(points(), (std::vector<QStringList>{{"1512.5"}, {"1515.2"}, {"1521.5"}, {"1523"}}));
}

// A deviated well in TVD: the core plugs move with the tops and perforations,
// each drawn at the true vertical depth of its measured depth.
TEST_F(CoreDay, CorePlugsStandAtTheirTrueVerticalDepth) {
    CMainFrame* frame = nullptr;
    CSplitFrame* log = nullptr;
    ASSERT_NE(StartOnCoreTrack(frame, log), nullptr) << Describe();
    CKelvaneDoc* doc = log->GetDocument();
    db_->execute("INSERT INTO KV_DIRECTIONAL_SURVEY (UWI, ID, TIE_IN_DEPTH, TIE_IN_TVD) VALUES ('W-C7', 'SYSTEM', 0, 0)");
    for (const auto& [md, tvd] : std::vector<std::pair<double, double>>{{1000, 1000}, {1600, 1500}})
        db_->execute("INSERT INTO KV_DIRECTIONAL_SURVEY_POINT (UWI, DIR_SURVEY_ID, MEASURED_DEPTH, TV_DEPTH, "
                     "DEVIATION_ANGLE, DEVIATION_AZIMUTH, VERTICAL_SECTION) VALUES ('W-C7', 'SYSTEM', ?, ?, 30, 90, 0)",
                     {md, tvd});
    db_->execute("INSERT INTO KV_CORE_PLUG_DATA (UWI, GROUP_ID, TOP_DEPTH, BASE_DEPTH, SAMPLE_NO, SAMPLE_CODE, POR_MEAS) "
                 "VALUES ('W-C7', '1', 1510, 1510.3, '1', 'H', 18.5)");
    ASSERT_TRUE(frame->executeCommand(10203)); // View > Refresh Data
    QCoreApplication::processEvents();
    ASSERT_TRUE(doc->SetDepthMode(DepthMode::kTvd)) << Describe();
    QCoreApplication::processEvents();
    const double tvd = doc->MdToViewDepth("W-C7", 1510, 0);
    ASSERT_LT(tvd, 1500.0);
    doc->m_topDepth = tvd - 5;
    doc->RedrawAllViews();
    CPaneView* core = PaneOf(log, "Core");
    ASSERT_NE(core, nullptr);
    auto* plugs = LayerOf<CCorePlugDataView>(core);
    ASSERT_NE(plugs, nullptr);
    Picture(core);
    ASSERT_EQ(plugs->m_drawnBars.size(), 1u) << "the plug is not drawn";
    EXPECT_NEAR(plugs->m_drawnBars.front().top, doc->DepthToPixel(tvd), 1);
}

// Every layer of a Core track filled as a user fills it is seen: the Cores
// layer's recovery under the core information's sleeves, the photo under an
// interval test, a point test's depth beside a plug's value.
TEST_F(CoreDay, EachLayerOfTheCoreTrackIsSeen) {
    CMainFrame* frame = nullptr;
    CSplitFrame* log = nullptr;
    CPaneView* core = UsersCoreTrack(frame, log);
    ASSERT_NE(core, nullptr) << Describe();
    CKelvaneDoc* doc = log->GetDocument();
    doc->m_topDepth = 1518;
    doc->RedrawAllViews();
    const QImage shot = Picture(core);
    Keep(shot, "core-track");
    const auto count = [&](const QImage& img, double depth, int left, int right, auto pred) {
        const int y = doc->DepthToPixel(depth);
        int n = 0;
        for (int x = left; x < right; ++x)
            n += pred(img.pixel(x, y)) ? 1 : 0;
        return n;
    };
    const auto green = [](QRgb c) { return qRed(c) < 60 && qGreen(c) > 130 && qBlue(c) < 60; };
    const auto photo = [](QRgb c) { return qAbs(qRed(c) - 150) < 12 && qAbs(qGreen(c) - 110) < 12 && qBlue(c) < 80; };
    const int w = core->width();
    // The photo takes the track's left; the recovered core in the Core form's
    // colour shows beside it, between the sleeves' frames.
    EXPECT_GT(count(shot, 1536.5, 5, 40, photo), 30);
    EXPECT_GT(count(shot, 1536.5, 60, w - 5, green), (w - 65) / 2);
    // The interval test 1526 - 1528 frames the photo, which shows through.
    EXPECT_GT(count(shot, 1526.6, 5, 40, photo), 30);

    // The point test's label and the value of the plug at its depth are both
    // seen: neither covers the other, and the plug's value reads the same
    // with the point tests shown or hidden.
    auto* points = LayerOf<CCorePointTestView>(core);
    auto* plugs = LayerOf<CCorePlugDataView>(core);
    ASSERT_TRUE(points && plugs);
    ASSERT_EQ(points->m_drawnLabels.size(), 1u);
    const kv::Rect label = points->m_drawnLabels.front();
    EXPECT_NEAR(label.top, doc->DepthToPixel(1532), 30); // by its line
    const auto plugValue = std::find_if(plugs->m_labelBoxes.begin(), plugs->m_labelBoxes.end(), [&](const kv::Rect& r) {
        return std::abs(r.center().y() - doc->DepthToPixel(1531.95)) < 8;
    });
    ASSERT_NE(plugValue, plugs->m_labelBoxes.end());
    EXPECT_FALSE(label.intersects(*plugValue));
    int ink = 0;
    for (int y = label.top; y < label.bottom; ++y)
        for (int x = label.left; x < label.right; ++x)
            ink += qGray(shot.pixel(x, y)) < 100 ? 1 : 0;
    EXPECT_GT(ink, 20) << "the point test's depth is not written";
    points->SetDisplay(false);
    const QImage without = Picture(core);
    points->SetDisplay(true);
    // Its black ink, the rows of the test's own line aside.
    const int line = doc->DepthToPixel(1532);
    const auto digits = [&](const QImage& img) {
        int n = 0;
        for (int y = plugValue->top; y < plugValue->bottom; ++y)
            if (std::abs(y - line) > 2)
                for (int x = plugValue->left; x < plugValue->right; ++x)
                    n += qRed(img.pixel(x, y)) < 80 && qBlue(img.pixel(x, y)) < 80 ? 1 : 0;
        return n;
    };
    EXPECT_GT(digits(without), 20);
    EXPECT_EQ(digits(shot), digits(without));
}

// A magnification and Scaled View fit the track to the pictures in the open
// window only: the widths the user gave the tracks stay in the log's layout.
// The magnifier always takes its pictures' width (1:1 shows the photo whole);
// full-size photos wider than the Core track widen it, at once in a log
// opened again, and Scaled View on gives the track back the user's width.
TEST_F(CoreDay, WidthsFittedToTheCorePicturesAreShownNotStored) {
    CMainFrame* frame = nullptr;
    CSplitFrame* log = nullptr;
    CPaneView* core = UsersCoreTrack(frame, log);
    ASSERT_NE(core, nullptr) << Describe();
    CKelvaneDoc* doc = log->GetDocument();
    const auto stored = [&] {
        return Rows("SELECT ID, WIDTH FROM KV_LOG_TRACK WHERE PRJ_ID = 'Core Well 7' AND ID IN ('Core', "
                    "'Core Photo Magnify') ORDER BY ID");
    };
    const std::vector<QStringList> users{{"Core", "2"}, {"Core Photo Magnify", "2"}};
    ASSERT_EQ(stored(), users);
    const auto shown = [&](const char* track) {
        for (int i = 0; i < 3; ++i)
            QCoreApplication::processEvents();
        return PaneOf(log, track)->width() / double(Inch());
    };

    CPaneView* magnifier = PaneOf(log, "Core Photo Magnify");
    ASSERT_NE(magnifier, nullptr);
    EXPECT_NEAR(shown("Core Photo Magnify"), 4.17, 0.02); // 1:1, where it starts
    ASSERT_TRUE(MenuItem(magnifier, doc->DepthToPixel(1525), "Magnify 1:5")) << Describe();
    EXPECT_NEAR(shown("Core Photo Magnify"), 0.83, 0.02);
    EXPECT_EQ(stored(), users);
    ASSERT_TRUE(MenuItem(PaneOf(log, "Core Photo Magnify"), doc->DepthToPixel(1525), "Magnify 1:1"));
    EXPECT_NEAR(shown("Core Photo Magnify"), 4.17, 0.02); // the 400-pixel photo at life size

    ChooseInSelectionBar(frame, core, "Core Analysis");
    ASSERT_TRUE(MenuItem(core, doc->DepthToPixel(1525), "Scaled View")) << Describe();
    EXPECT_NEAR(shown("Core"), 4.17, 0.02); // the 400-pixel photo at full size
    EXPECT_EQ(stored(), users);
    // The window keeps what it shows through a rebuild of its panes.
    ASSERT_TRUE(frame->executeCommand(10203)); // View > Refresh Data
    QCoreApplication::processEvents();
    EXPECT_NEAR(shown("Core"), 4.17, 0.02);
    EXPECT_EQ(stored(), users);
    Keep(Picture(PaneOf(log, "Core")), "core-full-size");
    log = Reopen(frame);
    ASSERT_NE(log, nullptr);
    QCoreApplication::processEvents();
    // Scaled View is still off: the full-size photos are not cut.
    EXPECT_NEAR(shown("Core"), 4.17, 0.02);
    EXPECT_NEAR(shown("Core Photo Magnify"), 4.17, 0.02);
    ChooseInSelectionBar(frame, PaneOf(log, "Core"), "Core Analysis");
    ASSERT_TRUE(MenuItem(PaneOf(log, "Core"), doc->DepthToPixel(1525), "Scaled View"));
    EXPECT_NEAR(shown("Core"), 2.0,
                0.02); // the user's width, not the half inch of the scaled photos
    ASSERT_TRUE(MenuItem(PaneOf(log, "Core"), doc->DepthToPixel(1525), "Scaled View"));
    EXPECT_NEAR(shown("Core"), 4.17, 0.02);
    EXPECT_EQ(stored(), users);
}

// A layer command that lays the log out again (Toggle Magnify View) leaves
// the layer chosen in the selection bar chosen, so View > Show Active Layer
// next shows that layer, not the first track's.
TEST_F(CoreDay, ALayerCommandKeepsTheLayerChosenInTheSelectionBar) {
    CMainFrame* frame = nullptr;
    CSplitFrame* log = nullptr;
    CPaneView* core = UsersCoreTrack(frame, log);
    ASSERT_NE(core, nullptr) << Describe();
    CKelvaneDoc* doc = log->GetDocument();
    auto* layers = frame->findChild<QComboBox*>(QString::number(IDC_LAYER_LIST));
    ASSERT_NE(layers, nullptr);
    ChooseInSelectionBar(frame, core, "Core Analysis");
    ASSERT_EQ(layers->currentText(), "Core Analysis");
    for (const bool magnifierShown : {false, true}) {
        SCOPED_TRACE(magnifierShown ? "magnifier shown again" : "magnifier hidden");
        ASSERT_TRUE(MenuItem(PaneOf(log, "Core"), doc->DepthToPixel(1525), "Toggle Magnify View")) << Describe();
        ASSERT_EQ(PaneOf(log, "Core Photo Magnify") != nullptr, magnifierShown);
        EXPECT_EQ(layers->currentText(), "Core Analysis");
    }
    ASSERT_TRUE(frame->executeCommand(6056)); // View > Show Active Layer
    core = PaneOf(log, "Core");
    QStringList visible;
    for (const auto& l : core->m_layers)
        if (l->m_bVisible)
            visible << l->LayerId();
    EXPECT_EQ(visible, QStringList{"Core Analysis"});
    for (const auto& l : PaneOf(log, "Curves")->m_layers)
        EXPECT_TRUE(l->m_bVisible) << l->LayerId().toStdString();
}

// One core's recovery as the user builds it: typed in Reports > Core..., its
// photo laid with New Core, one sleeve deleted in the Core Graphics tool. The
// typed figure is the user's and stays (New Core says so): the Core form, the
// tool (beside its sections' figure) and the printed core page give it, the
// sleeve export totals its sleeves; the photo core is the core as entered.
TEST_F(CoreDay, OneCoreHasOneRecoveryInTheFormTheToolThePrintAndTheExport) {
    CMainFrame* frame = nullptr;
    CSplitFrame* log = nullptr;
    CPaneView* core = StartOnCoreTrack(frame, log);
    ASSERT_NE(core, nullptr) << Describe();
    CKelvaneDoc* doc = log->GetDocument();
    QString formRecovered;
    AnswerCoreForm(formRecovered);
    frame->executeCommand(6040);
    ASSERT_EQ(Rows("SELECT RECOVERED_AMOUNT FROM KV_WELL_CORE WHERE UWI = 'W-C7'"),
              (std::vector<QStringList>{{"17.6"}}))
        << Describe();

    // New Core: six sleeves of 290 cm from the core's top.
    AnswerNewCore(MakePhoto("core1", 6));
    auto* photos = LayerOf<CCoreAnalysisView>(core);
    ASSERT_NE(photos, nullptr);
    photos->OpenCoreTool(20, doc->DepthToPixel(1525));
    CCoreAnalysisDlg* tool = photos->CoreTool();
    ASSERT_NE(tool, nullptr) << Describe();
    ui_->boxes.clear();
    ASSERT_TRUE(tool->NewCore()) << Describe();
    ASSERT_FALSE(ui_->boxes.empty());
    EXPECT_EQ(ui_->boxes.back().text, "Core 1: the core record at 1520.00 keeps its recovered 17.60; the photo's "
                                      "sections hold 17.40.");
    // The photo core is the core as entered, as the photo import stores it.
    EXPECT_EQ(Rows("SELECT TOP_DEPTH, BASE_DEPTH FROM KV_CORE_ANALYSIS WHERE UWI = 'W-C7'"),
              (std::vector<QStringList>{{"1520", "1538"}}));
    ASSERT_EQ(Sections("1").size(), 6u);

    // Sleeve 2 (1522.90 - 1525.80) deleted: the sections hold 14.50 of 18 m,
    // the record keeps the measured 17.60.
    tool->SelectCoreAtDepth(1524);
    ui_->answers = {kv::IdYes};
    ASSERT_TRUE(tool->DeleteSection()) << Describe();
    ASSERT_EQ(Sections("1").size(), 5u);
    // The log marks the sleeve's stretch as lost core, in the layer named for it.
    Picture(core);
    const auto* lost = LayerOf<CCoreAnalysisLCView>(core);
    ASSERT_NE(lost, nullptr);
    EXPECT_EQ(lost->LayerId(), "Core Analysis (Lost Core)");
    EXPECT_TRUE(std::any_of(lost->m_lostCore.begin(), lost->m_lostCore.end(), [](const auto& gap) {
        return std::fabs(gap.first - 1522.9) < 0.005 && std::fabs(gap.second - 1525.8) < 0.005;
    }));

    frame->executeCommand(6040); // the form opens on the core again
    CLogPrintOptions print;
    print.m_bPrintCores = true;
    print.m_coreIds = {QStringLiteral("1")};
    print.m_nCoreIndex = 0;
    print.m_chCoreState = 'b';
    print.m_nCoreScale = 120;
    print.m_nSection = print.FirstSection();
    CImagePageSink sink(8.5, 11, 100);
    CPaneLogPrintHost host(*doc, Panes(log), sink.Width(), sink.Height(), sink.Dpi());
    ASSERT_TRUE(SelectNextPrintPage(print, host));
    const QString exported =
        QString::fromUtf8(kv::core_export::CoreSleeveText(&db_.db(), "W-C7", photos->CoreBuffer()->m_strGroupId, true)
                              .bytes());
    const struct {
        const char* place;
        QString shown, expected;
    } places[] = {
        {"Core form", formRecovered, "17.6"},
        {"Core Graphics tool", tool->itemText(11224), "Core form's Rec.: 17.60 (97.78)"},
        {"printed core page", print.m_strCorePageSubHeader, "Cut: 18m Recovered: 17.6m (97.78%)"},
        {"sleeve export", exported, "Total Cored: 1800.00"},
        {"sleeve export", exported, "Total Recovered: 1450.00 ( 80.56%)"}, // the sleeves it lists
    };
    for (const auto& p : places)
        EXPECT_TRUE(p.shown.contains(p.expected)) << p.place << ": " << p.shown.toStdString();
    doc->CloseModelessDialog();
}

// The recovery typed on the Core form is the one measured on the core, even
// when it equals what the photo's sleeves hold: a photo edit leaves it and
// says so, and Edit > Undo of the edit and of New Core leaves it too.
TEST_F(CoreDay, ARecoveryTypedAsThePhotosHoldsStaysThroughAPhotoEdit) {
    CMainFrame* frame = nullptr;
    CSplitFrame* log = nullptr;
    CPaneView* core = StartOnCoreTrack(frame, log);
    ASSERT_NE(core, nullptr) << Describe();
    CKelvaneDoc* doc = log->GetDocument();
    QString formRecovered;
    AnswerCoreForm(formRecovered, "17.4");
    frame->executeCommand(6040);
    ASSERT_EQ(formRecovered, "17.4") << Describe();

    // New Core: six sleeves of 290 cm, 17.4 m as typed.
    AnswerNewCore(MakePhoto("core1", 6));
    auto* photos = LayerOf<CCoreAnalysisView>(core);
    ASSERT_NE(photos, nullptr);
    photos->OpenCoreTool(20, doc->DepthToPixel(1525));
    CCoreAnalysisDlg* tool = photos->CoreTool();
    ASSERT_NE(tool, nullptr) << Describe();
    ASSERT_TRUE(tool->NewCore()) << Describe();
    tool->SelectCoreAtDepth(1524);
    ui_->answers = {kv::IdYes};
    ui_->statusTexts.clear();
    ASSERT_TRUE(tool->DeleteSection()) << Describe();
    EXPECT_NE(std::find(ui_->statusTexts.begin(), ui_->statusTexts.end(),
                        QStringLiteral("Core 1: the core record at 1520.00 keeps its recovered 17.40; the photo's "
                                       "sections hold 14.50.")),
              ui_->statusTexts.end())
        << Describe();
    frame->executeCommand(6040);
    EXPECT_EQ(formRecovered, "17.4") << Describe();
    EXPECT_TRUE(tool->itemText(11224).contains("Core form's Rec.: 17.40"))
        << tool->itemText(11224).toStdString();

    QAction* undo = frame->action(10359);
    ASSERT_NE(undo, nullptr);
    for (int i = 0; i < 2; ++i) {
        undo->trigger();
        frame->executeCommand(6040);
        EXPECT_EQ(formRecovered, "17.4") << Describe();
    }
    EXPECT_TRUE(Rows("SELECT ID FROM KV_CORE_ANALYSIS WHERE UWI = 'W-C7'").empty());
    doc->CloseModelessDialog();
}

// The recovery of one core after sleeve edits made in the Core Graphics tool
// (a sleeve split, one piece deleted, the last sleeve typed longer and
// updated): every window and the export give a figure the database's rows
// hold. The tool's Rec. is the photo core's (its sections'), and names the
// core form's beside it while the two differ; the Core form and the printed
// core page give the core record's; the sleeve export totals the sections.
TEST_F(CoreDay, EverySleeveEditShowsTheRecoveryTheRowsHoldInEveryWindow) {
    CMainFrame* frame = nullptr;
    CSplitFrame* log = nullptr;
    CPaneView* core = StartOnCoreTrack(frame, log);
    ASSERT_NE(core, nullptr) << Describe();
    CKelvaneDoc* doc = log->GetDocument();
    QString formRecovered;
    AnswerCoreForm(formRecovered);
    frame->executeCommand(6040);
    AnswerNewCore(MakePhoto("core1", 6));
    auto* photos = LayerOf<CCoreAnalysisView>(core);
    ASSERT_NE(photos, nullptr);
    photos->OpenCoreTool(20, doc->DepthToPixel(1525));
    CCoreAnalysisDlg* tool = photos->CoreTool();
    ASSERT_NE(tool, nullptr) << Describe();
    ASSERT_TRUE(tool->NewCore()) << Describe();

    const auto number = [](const QString& text, const QString& pattern) {
        const QRegularExpressionMatch m = QRegularExpression(pattern).match(text);
        return m.hasMatch() ? m.captured(1).toDouble() : -1.0;
    };
    const auto check = [&](const char* step) {
        SCOPED_TRACE(step);
        // The rows: the photo core, its sections, the core record.
        const QStringList photo =
            db_->selectTexts("SELECT TOP_DEPTH, BASE_DEPTH, RECOVERED FROM KV_CORE_ANALYSIS "
                             "WHERE UWI = 'W-C7' AND ID = '1'")
                .at(0);
        const double top = photo.at(0).toDouble(), base = photo.at(1).toDouble(),
                     rec = photo.at(2).toDouble();
        double sections = 0;
        for (const QStringList& r :
             db_->selectTexts("SELECT TOP_DEPTH, BASE_DEPTH FROM KV_CORE_ANALYSIS_SECTIONS "
                              "WHERE UWI = 'W-C7' AND CORE_ANALYSIS_ID = '1' AND TYPE = 'Core'"))
            sections += r.at(1).toDouble() - r.at(0).toDouble();
        const QStringList record =
            db_->selectTexts("SELECT TOP_DEPTH, BASE_DEPTH, RECOVERED_AMOUNT FROM KV_WELL_CORE "
                             "WHERE UWI = 'W-C7'")
                .at(0);
        const double measured = record.at(2).toDouble();
        const double measuredPct =
            measured / (record.at(1).toDouble() - record.at(0).toDouble()) * 100;
        EXPECT_NEAR(rec, sections, 0.005) << "the photo core holds its sections' length";

        const QString summary = tool->itemText(CCoreAnalysisDlg::IdSummary);
        EXPECT_NEAR(number(summary, R"(Rec\.: ([0-9.]+) )"), rec, 0.005) << summary.toStdString();
        EXPECT_NEAR(number(summary, R"(Rec\.: [0-9.]+ \(([0-9.]+)\))"), rec / (base - top) * 100,
                    0.005)
            << summary.toStdString();
        if (std::fabs(rec - measured) >= 0.005) {
            EXPECT_NEAR(number(summary, R"(Core form's Rec\.: ([0-9.]+) )"), measured, 0.005)
                << summary.toStdString();
            EXPECT_NEAR(number(summary, R"(Core form's Rec\.: [0-9.]+ \(([0-9.]+)\))"), measuredPct,
                        0.005)
                << summary.toStdString();
        } else {
            EXPECT_FALSE(summary.contains("Core form")) << summary.toStdString();
        }

        frame->executeCommand(6040); // Reports > Core...
        EXPECT_NEAR(formRecovered.toDouble(), measured, 0.005) << Describe();

        CLogPrintOptions print;
        print.m_bPrintCores = true;
        print.m_coreIds = {QStringLiteral("1")};
        print.m_nCoreIndex = 0;
        print.m_chCoreState = 'b';
        print.m_nCoreScale = 120;
        print.m_nSection = print.FirstSection();
        CImagePageSink sink(8.5, 11, 100);
        CPaneLogPrintHost host(*doc, Panes(log), sink.Width(), sink.Height(), sink.Dpi());
        ASSERT_TRUE(SelectNextPrintPage(print, host));
        EXPECT_NEAR(number(print.m_strCorePageSubHeader, R"(Recovered: ([0-9.]+)m)"), measured,
                    0.005)
            << print.m_strCorePageSubHeader.toStdString();
        EXPECT_NEAR(number(print.m_strCorePageSubHeader, R"(Recovered: [0-9.]+m \(([0-9.]+)%\))"),
                    measuredPct, 0.005)
            << print.m_strCorePageSubHeader.toStdString();

        const QString exported =
            QString::fromUtf8(kv::core_export::CoreSleeveText(
                                  &db_.db(), "W-C7", photos->CoreBuffer()->m_strGroupId, true)
                                  .bytes());
        EXPECT_NEAR(number(exported, R"(Total Recovered: ([0-9.]+))"), sections * 100, 0.5)
            << exported.toStdString();
    };
    check("New Core");

    // Split sleeve 2 (1522.90 - 1525.80) at 1524.
    tool->SelectCoreAtDepth(1524.5);
    photos->m_ptPopup = QPoint(20, doc->DepthToPixel(1524));
    photos->OnCommand(211);
    ASSERT_EQ(Sections("1").size(), 7u) << Describe();
    check("Split");

    // The upper piece deleted: it becomes lost core.
    tool->SelectCoreAtDepth(1523.4);
    ui_->answers = {kv::IdYes};
    ASSERT_TRUE(tool->DeleteSection()) << Describe();
    ASSERT_EQ(Sections("1").size(), 6u) << Describe();
    check("Delete Section");

    // The last sleeve (1534.50 - 1537.40) typed to the core's base and updated.
    tool->SelectCoreAtDepth(1536);
    tool->setItemText(CCoreAnalysisDlg::IdTop, "1534.50");
    tool->setItemText(CCoreAnalysisDlg::IdBase, "1538.00");
    ui_->answers = {kv::IdYes, kv::IdYes};
    tool->clickButton(CCoreAnalysisDlg::IdUpdate);
    ASSERT_EQ(
        Rows("SELECT TOP_DEPTH, BASE_DEPTH FROM KV_CORE_ANALYSIS_SECTIONS WHERE UWI = 'W-C7' AND "
             "CORE_ANALYSIS_ID = '1' ORDER BY TOP_DEPTH DESC")
            .front(),
        (QStringList{"1534.5", "1538"}))
        << Describe();
    check("Update");
    doc->CloseModelessDialog();
}

// The day's Print to TIFF of the Core track: core 1's tall photograph in five
// sleeves over half the core (the rest lost), sleeve 2 split in Core Graphics
// and its upper piece deleted; core
// 2's wide photograph laid at 90 degrees; the magnifier hidden. Each sleeve of
// the photographs has a colour of its own. The image drawn band by band is
// the image drawn in one piece; on the log and on each expanded core page
// every colour stands at the depths of its section as stored, and the log
// puts them where Print Log's page of the same interval does.
TEST_F(CoreDay, TiffPhotographsStandAtTheirSectionsInEveryBand) {
    CMainFrame* frame = Start();
    ASSERT_NE(frame, nullptr) << Describe();
    kv::CorePhotoCache::instance().Clear();
    ASSERT_TRUE(NewLog(frame, "W-C7", "Core Well 7", "SYSTEM", 2400)) << Describe();
    // The Core track shown, the log as wide as its tracks (as the builder stores it).
    db_->execute(
        "UPDATE KV_LOG_TRACK SET DISPLAY = 'Y' WHERE PRJ_ID = 'Core Well 7' AND ID = 'Core'");
    db_->execute("UPDATE KV_LOG_CONFIGURATION SET WORKSPACE_WIDTH = (SELECT SUM(WIDTH) FROM "
                 "KV_LOG_TRACK WHERE "
                 "PRJ_ID = 'Core Well 7' AND DISPLAY = 'Y') WHERE PRJ_ID = 'Core Well 7'");
    CSplitFrame* log = Reopen(frame);
    ASSERT_NE(log, nullptr) << Describe();
    CKelvaneDoc* doc = log->GetDocument();
    const QRgb colours[2][5] = {{qRgb(20, 20, 210), qRgb(20, 190, 20), qRgb(200, 20, 200),
                                 qRgb(110, 60, 10), qRgb(10, 120, 130)},
                                {qRgb(240, 210, 0), qRgb(90, 0, 110), qRgb(0, 70, 0),
                                 qRgb(180, 220, 60), qRgb(255, 150, 200)}};
    // Photographs of five sleeves of 200 pixels, down core 1's and across core 2's.
    for (int c = 0; c < 2; ++c) {
        const bool wide = c == 1;
        QImage img(wide ? 1000 : 100, wide ? 100 : 1000, QImage::Format_RGB32);
        CCoreGraphicProfile profile;
        for (int i = 0; i < 5; ++i) {
            const QRect sleeve = wide ? QRect(200 * i, 0, 200, 100) : QRect(0, 200 * i, 100, 200);
            QPainter(&img).fillRect(sleeve, QColor(colours[c][i]));
            profile.records.push_back(
                {sleeve.left(), sleeve.top(), sleeve.right() + 1, sleeve.bottom() + 1});
        }
        const QString name = QStringLiteral("core%1").arg(c + 1);
        ASSERT_TRUE(img.save(dir_.path() + "/" + name + ".png"));
        ASSERT_TRUE(profile.StoreFile(dir_.path() + "/" + name + ".cgp"));
        const double top = c == 0 ? 2405 : 2438, base = c == 0 ? 2425 : 2448;
        db_->execute(
            "INSERT INTO KV_WELL_CORE (UWI, ID, TOP_DEPTH, BASE_DEPTH, RECOVERED_AMOUNT) VALUES "
            "('W-C7', ?, ?, ?, 10)",
            {QString::number(c + 1), top, base});
        QFile data(dir_.path() + "/photos.csv");
        ASSERT_TRUE(data.open(QIODevice::WriteOnly));
        data.write(QStringLiteral("%1,%2.png,%2.cgp,%3,2\n")
                       .arg(c + 1)
                       .arg(dir_.path() + "/" + name)
                       .arg(top)
                       .toUtf8());
        data.close();
        CCorePhotoImport imp;
        imp.group = "Core Photos";
        imp.delimiterCode = 0;
        imp.orientation = wide ? "90" : "0";
        const char* map[][2] = {{"Core ID", "Column 1"},
                                {"Graphic", "Column 2"},
                                {"Profile", "Column 3"},
                                {"Top", "Column 4"},
                                {"Sleeve Length", "Column 5"}};
        for (auto& m : map)
            imp.mapping.MapFieldToColumn(m[0], m[1]);
        imp.dataFile = data.fileName();
        ASSERT_TRUE(imp.Import(db_.db(), "W-C7").ok);
    }
    frame->executeCommand(10203); // View > Refresh Data
    QCoreApplication::processEvents();
    CPaneView* core = PaneOf(log, "Core");
    ASSERT_NE(core, nullptr);
    Picture(core);
    // Core Graphics: sleeve 2 of core 1 (2407 - 2409) split at 2408, its upper piece deleted.
    auto* photos = LayerOf<CCoreAnalysisView>(core);
    ASSERT_NE(photos, nullptr);
    photos->OpenCoreTool(20, doc->DepthToPixel(2406));
    CCoreAnalysisDlg* tool = photos->CoreTool();
    ASSERT_NE(tool, nullptr) << Describe();
    tool->SelectCoreAtDepth(2408);
    photos->m_ptPopup = QPoint(20, doc->DepthToPixel(2408));
    photos->OnCommand(211); // Split
    ASSERT_EQ(Sections("1").size(), 6u) << Describe();
    tool->SelectCoreAtDepth(2407.5);
    ui_->answers = {kv::IdYes};
    ASSERT_TRUE(tool->DeleteSection()) << Describe();
    doc->CloseModelessDialog();
    // Each colour's section as stored: the colour of the sleeve its picture shows.
    struct Shown {
        int core = 0;
        double top = 0, base = 0;
        QRgb colour = 0;
    };
    std::vector<Shown> shown;
    for (const QStringList& r :
         db_->selectTexts("SELECT CORE_ANALYSIS_ID, TOP_DEPTH, BASE_DEPTH, PIC_TOP, PIC_LEFT "
                          "FROM KV_CORE_ANALYSIS_SECTIONS WHERE UWI = 'W-C7' ORDER BY TOP_DEPTH")) {
        const int c = r[0].toInt() - 1;
        const int sleeve = int((c == 0 ? r[3] : r[4]).toDouble()) / 200;
        ASSERT_TRUE(c >= 0 && c < 2 && sleeve >= 0 && sleeve < 5) << r.join(' ').toStdString();
        shown.push_back({c, r[1].toDouble(), r[2].toDouble(), colours[c][sleeve]});
    }
    ASSERT_EQ(shown.size(), 10u);

    // File > Print to TIFF: 2400 - 2460 at 1:240 without a header, both cores at 1:120. Core 2
    // crosses the first band's edge (row 2048), as core 1's page crosses the second's.
    const std::vector<CPaneView*> panes = Panes(log);
    CPrintToBMPDlg dlg;
    dlg.m_strDbUnits = doc->m_units;
    dlg.m_strPrintSection = QStringLiteral("User-defined Interval");
    dlg.m_dFrom = 2400;
    dlg.m_dTo = 2460;
    dlg.m_strScale = QStringLiteral("240");
    dlg.m_bHeader = 0;
    dlg.m_strCoreScale = QStringLiteral("120");
    dlg.m_bCoreHeader = 0;
    dlg.m_dMargin = 0;
    dlg.m_strPaperText = QStringLiteral("A4 landscape");
    dlg.m_nDpi = 300;
    for (const auto& [top, base] : {std::pair{2405.0, 2425.0}, {2438.0, 2448.0}}) {
        dlg.m_coreCaptions << QStringLiteral("Core at %1").arg(top);
        dlg.m_coreTops << QString::number(top, 'f', 2);
        dlg.m_coreBases << QString::number(base, 'f', 2);
        dlg.m_coreTitles << QStringLiteral("Expanded Core Log (1:120)");
    }
    QImage banded, narrow, whole;
    {
        CPrintDocState state(*doc);
        CTiffImageJob job;
        ASSERT_TRUE(BuildTiffImage(*doc, panes, dlg, job));
        ASSERT_EQ(job.m_nBandRows, 2048);
        banded = job.RenderWhole();
        job.m_nBandRows = 700;
        narrow = job.RenderWhole();
        job.m_nBandRows = job.m_nHeight;
        whole = job.RenderWhole();
    }
    if (!qEnvironmentVariable("KV_DAY_PICTURES").isEmpty())
        banded.save(qEnvironmentVariable("KV_DAY_PICTURES") + "/tiff-cores.png");
    ASSERT_GT(whole.height(), 2 * 2048);
    // A row is unlike the page's where more than 2 of its pixels differ (a
    // wide line's edge at a band's edge may fall a pixel either way).
    for (const QImage* bands : {&banded, &narrow}) {
        int rowsApart = 0;
        for (int y = 0; y < whole.height(); ++y) {
            const QRgb* a = reinterpret_cast<const QRgb*>(bands->constScanLine(y));
            const QRgb* b = reinterpret_cast<const QRgb*>(whole.constScanLine(y));
            rowsApart += std::inner_product(a, a + whole.width(), b, 0, std::plus<>(),
                                            std::not_equal_to<>()) > 2;
        }
        EXPECT_EQ(rowsApart, 0) << "rows of the banded image unlike the image in one piece ("
                                << (bands == &banded ? 2048 : 700) << " rows a band)";
    }

    // Where each colour stands: its first and last row within rows [from,
    // to) that it fills across a stretch of the photograph's width.
    const auto rowsOf = [](const QImage& img, QRgb colour, int from, int to) {
        std::pair<int, int> r{-1, -1};
        for (int y = std::max(0, from); y < std::min(to, img.height()); ++y) {
            const QRgb* line = reinterpret_cast<const QRgb*>(img.constScanLine(y));
            int run = 0;
            for (int x = 0; x < img.width() && run < 20; ++x)
                run = std::abs(qRed(line[x]) - qRed(colour)) < 8 &&
                              std::abs(qGreen(line[x]) - qGreen(colour)) < 8 &&
                              std::abs(qBlue(line[x]) - qBlue(colour)) < 8
                          ? run + 1
                          : 0;
            if (run < 20)
                continue;
            if (r.first < 0)
                r.first = y;
            r.second = y;
        }
        return r;
    };
    // The log: 60 m at 1:240 and 300 dpi from row 0, each section at its depths.
    const double logPerMetre = 300 / (240 * 0.0254), corePerMetre = 300 / (120 * 0.0254);
    const int logRows = int(std::lround(60 * logPerMetre));
    for (const Shown& s : shown) {
        SCOPED_TRACE(QStringLiteral("core %1, %2 - %3")
                         .arg(s.core + 1)
                         .arg(s.top)
                         .arg(s.base)
                         .toStdString());
        const auto at = rowsOf(banded, s.colour, 0, logRows);
        EXPECT_NEAR(at.first, (s.top - 2400) * logPerMetre, 2);
        EXPECT_NEAR(at.second, (s.base - 2400) * logPerMetre, 2);
    }
    // Each expanded core page: the sections' bases at their depths from the
    // first section's (the page's top edge covers the core's first rows).
    for (int c = 0; c < 2; ++c) {
        const Shown* first = nullptr;
        std::pair<int, int> firstAt;
        for (const Shown& s : shown) {
            if (s.core != c)
                continue;
            SCOPED_TRACE(QStringLiteral("core page %1, %2 - %3")
                             .arg(c + 1)
                             .arg(s.top)
                             .arg(s.base)
                             .toStdString());
            const auto at = rowsOf(banded, s.colour, logRows + 1, banded.height());
            ASSERT_GE(at.first, 0) << "not on the core page";
            if (!first) {
                first = &s;
                firstAt = at;
            }
            EXPECT_NEAR(at.second - firstAt.second, (s.base - first->base) * corePerMetre, 2);
            EXPECT_NEAR(at.second - at.first, (s.base - s.top) * corePerMetre, 3);
        }
    }
    // Print Log of the same interval and scale on one page long enough puts
    // the colours on the rows the image does.
    CLogPrintOptions o;
    o.m_bPrintLog = true;
    o.m_nLogScale = 240;
    o.m_bLogHeader = false;
    o.m_dIntervalTop = o.m_dPageTop = o.m_dPageBottom = 2400;
    o.m_dIntervalBase = 2460;
    o.m_nSection = o.FirstSection();
    CImagePageSink sink(double(banded.width()) / 300, double(logRows) / 300 + 1, 300);
    QString error;
    ASSERT_TRUE(PrintLogPages(*doc, panes, o, sink, nullptr, &error)) << qPrintable(error);
    ASSERT_EQ(sink.m_pages.size(), 1u);
    for (const Shown& s : shown) {
        SCOPED_TRACE(QStringLiteral("page, core %1, %2 - %3")
                         .arg(s.core + 1)
                         .arg(s.top)
                         .arg(s.base)
                         .toStdString());
        const auto page = rowsOf(sink.m_pages[0], s.colour, 0, logRows),
                   image = rowsOf(banded, s.colour, 0, logRows);
        EXPECT_NEAR(image.first, page.first, 1);
        EXPECT_NEAR(image.second, page.second, 1);
    }
}

} // namespace
