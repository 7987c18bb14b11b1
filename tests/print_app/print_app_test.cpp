// Printing through the running program: the main window held while a job
// serves events, the status dialog naming printer and port, the depth window
// printed, the log's own annotations on paper and in the TIFF, monochrome
// pages, and the printer chosen in Print Setup kept from one run to the next.
#include "print_app_fixture.h"

#include "app/main_frame.h"
#include "app/track_splitter.h"
#include "platform/printer_settings.h"
#include "print/printing_dlg.h"
#include "schema/log_sets.h"
#include "print/tiff_image.h"
#include "print/tiff_print_dlg.h"

#include <QApplication>
#include <QScrollBar>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>

#include <tiffio.h>

namespace {

using kvtest::PrintApp;
using kvtest::PrintRecord;

bool coloured(QRgb c) {
    return std::max({qRed(c), qGreen(c), qBlue(c)}) - std::min({qRed(c), qGreen(c), qBlue(c)}) > 40;
}
bool blueish(QRgb c) {
    return qBlue(c) > 150 && qRed(c) < 100 && qGreen(c) < 100;
}
int count(const QImage& img, const QRect& r, bool (*pred)(QRgb)) {
    int n = 0;
    const QRect a = r.intersected(img.rect());
    for (int y = a.top(); y <= a.bottom(); ++y)
        for (int x = a.left(); x <= a.right(); ++x)
            n += pred(img.pixel(x, y)) ? 1 : 0;
    return n;
}

// Passes everything on to the recording seam, noting whether the main
// window took input when each box and file chooser came up.
class HoldProbe : public kv::Interaction {
public:
    HoldProbe(kv::Interaction& next, QWidget* main) : next_(next), main_(main) {}
    int messageBox(const QString& text, const QString& caption, unsigned style) override {
        enabledAt.push_back(main_->isEnabled());
        if (onAsk)
            onAsk();
        return next_.messageBox(text, caption, style);
    }
    void statusText(const QString& text) override { next_.statusText(text); }
    QString openFileName(const QString& c, const QString& d, const QString& f) override {
        return next_.openFileName(c, d, f);
    }
    QString saveFileName(const QString& c, const QString& d, const QString& f) override {
        enabledAt.push_back(main_->isEnabled());
        if (onAsk)
            onAsk();
        return next_.saveFileName(c, d, f);
    }
    QString folderName(const QString& c, const QString& d) override { return next_.folderName(c, d); }
    std::vector<bool> enabledAt;
    std::function<void()> onAsk; // called at each question

private:
    kv::Interaction& next_;
    QWidget* main_;
};

// The button of a command on the main frame's tool bars.
QToolButton* ToolButton(CMainFrame* main, int id) {
    QAction* action = main->action(id);
    if (!action)
        return nullptr;
    for (QToolBar* bar : main->findChildren<QToolBar*>())
        if (auto* b = qobject_cast<QToolButton*>(bar->widgetForAction(action)))
            return b;
    return nullptr;
}

TEST_F(PrintApp, InputDuringAPrintWaitsUntilTheJobEnds) {
    CSplitFrame* frame = OpenLog();
    ASSERT_NE(frame, nullptr);
    CKelvaneDoc* doc = frame->GetDocument();
    CMainFrame* main = app_->GetMainFrame();
    QScrollBar* depthBar = frame->scrollBar(Qt::Vertical);
    ASSERT_NE(depthBar, nullptr);
    QToolButton* disconnect = ToolButton(main, ID_DISCONNECT);
    ASSERT_NE(disconnect, nullptr);
    ASSERT_TRUE(disconnect->isEnabled());
    const double top = doc->m_topDepth;
    // No printer yet: the print dialog chooses one.
    int dialogs = 0;
    app_->m_fnPrintSetupDialog = [&](QWidget*, kv::PrinterSelection& s) {
        ++dialogs;
        s.device = "Plotter 7";
        s.port = "usb://plotter";
        return true;
    };
    PrintRecord record;
    PagesTo(record, doc);
    AnswerPrintLog(1000, 1100, 1);
    // The user acts on the main window as soon as the job serves events:
    // scrolls the log, closes its window and disconnects.
    struct Seen {
        bool ran = false, printing = false, held = false;
        QString printer, port;
    } seen;
    QTimer::singleShot(0, [&] {
        seen.ran = true;
        seen.printing = doc->m_bPrinting;
        seen.held = !main->isEnabled();
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* status = dynamic_cast<CPrintingDlg*>(w); status && status->isVisible()) {
                seen.printer = status->itemText(CPrintingDlg::IdPrinter);
                seen.port = status->itemText(CPrintingDlg::IdPort);
            }
        QTest::mouseClick(depthBar, Qt::LeftButton, {}, QPoint(depthBar->width() / 2, depthBar->height() - 30));
        QTest::keyClick(frame, Qt::Key_F4, Qt::ControlModifier);
        QTest::keyClick(main, Qt::Key_W, Qt::ControlModifier);
        QTest::mouseClick(disconnect, Qt::LeftButton);
        main->executeCommand(ID_DISCONNECT); // as a stray command would
        main->close(); // the title bar's close box
    });
    int exitAsked = 0;
    main->m_fnConfirmClose = [&exitAsked] {
        ++exitAsked;
        return false;
    };
    OnPrintLog(*Panes(frame).front());

    ASSERT_TRUE(seen.ran);
    EXPECT_TRUE(seen.printing);
    EXPECT_TRUE(seen.held);
    EXPECT_EQ(seen.printer, "Plotter 7");
    EXPECT_EQ(seen.port, "on usb://plotter");
    EXPECT_EQ(dialogs, 1);
    // Nothing of it happened: the log is open, connected, where it was.
    QCoreApplication::processEvents();
    EXPECT_TRUE(app_->IsConnected());
    EXPECT_EQ(main->activeChild(), frame);
    EXPECT_TRUE(main->isVisible());
    EXPECT_EQ(exitAsked, 0); // no exit dialog inside the job
    EXPECT_DOUBLE_EQ(doc->m_topDepth, top);
    EXPECT_TRUE(main->isEnabled());
    EXPECT_FALSE(doc->m_bPrinting);
    EXPECT_TRUE(ui_->boxes.empty()) << (ui_->boxes.empty() ? "" : qPrintable(ui_->boxes[0].text));
    // The printed windows run from 1000 to 1100 m, page after page.
    ASSERT_GE(record.windows.size(), 2u);
    EXPECT_DOUBLE_EQ(record.windows.front().first, 1000.0);
    EXPECT_DOUBLE_EQ(record.windows.back().second, 1100.0);
    for (size_t i = 1; i < record.windows.size(); ++i)
        EXPECT_DOUBLE_EQ(record.windows[i].first, record.windows[i - 1].second);

    // The same input without a job does what it says.
    QTest::mouseClick(depthBar, Qt::LeftButton, {}, QPoint(depthBar->width() / 2, depthBar->height() - 30));
    EXPECT_GT(doc->m_topDepth, top);
    main->close();
    EXPECT_EQ(exitAsked, 1);
    main->m_fnConfirmClose = {};
    QTest::mouseClick(disconnect, Qt::LeftButton);
    EXPECT_FALSE(app_->IsConnected());
}

// The log header on the page, printed at a resolution far from the
// screen's while the job serves events (the log's window would repaint): the
// page still runs to the interval's base, the footer after it.
TEST_F(PrintApp, ThePageWithTheHeaderReachesTheIntervalsBase) {
    CSplitFrame* frame = OpenLogWithTextBox();
    ASSERT_NE(frame, nullptr);
    CKelvaneDoc* doc = frame->GetDocument();
    doc->m_pConfigSet->m_HEADER_DISPLAY = QStringLiteral("Y");
    doc->m_pConfigSet->m_HEADER_LENGTH.SetText(QStringLiteral("1.75"));
    doc->RefreshData(-1);
    QCoreApplication::processEvents();
    PrintRecord record;
    const int dpi = 300;
    PagesTo(record, doc, dpi);
    kv::setModalDriver([](QDialog& d) {
        auto* dlg = dynamic_cast<CExtLogPrintDlg*>(&d);
        if (!dlg) {
            static_cast<kv::ModalWindow&>(d).endDialog(kv::IdCancel);
            return;
        }
        dlg->setCurSel(CExtLogPrintDlg::IdSection, 1); // "User-defined Interval"
        dlg->setItemText(CExtLogPrintDlg::IdFrom, QStringLiteral("1000"));
        dlg->setItemText(CExtLogPrintDlg::IdTo, QStringLiteral("1030"));
        dlg->setItemText(CExtLogPrintDlg::IdLogScale, QStringLiteral("240 "));
        dlg->setCheck(CExtLogPrintDlg::IdLogHeader, 1);
        dlg->setCheck(CExtLogPrintDlg::IdLogFooter, 1);
        dlg->clickButton(CExtLogPrintDlg::IdColorColor);
        dlg->clickButton(kv::IdOk);
    });
    // The window repaints as soon as the job serves events.
    QTimer::singleShot(0, [frame] { frame->repaint(); });
    OnPrintLog(*Panes(frame).front());
    ASSERT_EQ(record.pages.size(), 1u);
    const QImage& page = record.pages[0];
    // The red bed (1010 to 1040 m) from 10 m below the page's top to its base at 1030 m.
    int top = -1, bottom = -1;
    for (int y = 0; y < page.height(); ++y)
        if (qRed(page.pixel(60, y)) > 180 && qGreen(page.pixel(60, y)) < 60) {
            top = top < 0 ? y : top;
            bottom = y;
        }
    const double ppm = dpi / 0.0254 / 240;
    const int header = int(1.75 * dpi);
    ASSERT_GE(top, 0);
    EXPECT_NEAR(top, header + 10 * ppm, 6);
    EXPECT_NEAR(bottom, header + 30 * ppm, 6);
    // The screen's drawing comes back whole afterwards.
    EXPECT_FALSE(doc->m_redrawSuppressed);
}

TEST_F(PrintApp, AFailedStartRestoresTheLogAndSaysSoTwice) {
    CSplitFrame* frame = OpenLog();
    ASSERT_NE(frame, nullptr);
    CKelvaneDoc* doc = frame->GetDocument();
    const double top = doc->m_topDepth;
    const int scale = doc->m_logScale;
    StorePrinter("Office");
    class Refusing : public CImagePageSink {
    public:
        Refusing() : CImagePageSink(8.5, 11, 100) {}
        bool BeginDocument(const QString&) override { return false; }
    };
    PrintPageSinkMaker() = [](QPrinter&) -> std::unique_ptr<IPageSink> { return std::make_unique<Refusing>(); };
    AnswerPrintLog(1000, 1100, 1);
    OnPrintLog(*Panes(frame).front());
    ASSERT_EQ(ui_->boxes.size(), 2u);
    EXPECT_EQ(ui_->boxes[0].text, "Could not start print job.");
    EXPECT_EQ(ui_->boxes[1].text, "user aborted");
    EXPECT_DOUBLE_EQ(doc->m_topDepth, top);
    EXPECT_EQ(doc->m_logScale, scale);
    EXPECT_FALSE(doc->m_bPrinting);
    EXPECT_EQ(doc->m_colorOption, 0);
    EXPECT_TRUE(app_->GetMainFrame()->isEnabled());
}

// The colour page's coloured pixels are grey on the Mono page: the curve
// black, the rock drawn from its monochrome symbol, the annotation's text
// black; the page of the colour option prints them in colour.
TEST_F(PrintApp, MonoPagesHaveNoColourAndUseTheMonochromeDrawing) {
    CSplitFrame* frame = OpenLogWithTextBox();
    ASSERT_NE(frame, nullptr);
    CKelvaneDoc* doc = frame->GetDocument();
    std::vector<QImage> pages;
    for (int option : {1, 2}) {
        PrintRecord record;
        PagesTo(record, doc);
        AnswerPrintLog(1000, 1060, option);
        OnPrintLog(*Panes(frame).front());
        ASSERT_EQ(record.pages.size(), 1u) << option;
        pages.push_back(record.pages.front());
        EXPECT_EQ(doc->m_colorOption, 0); // given back after the job
    }
    const QImage& colour = pages[0];
    const QImage& mono = pages[1];
    if (qEnvironmentVariableIsSet("KV_SAVE_IMAGES")) {
        colour.save("/tmp/print_colour.png");
        mono.save("/tmp/print_mono.png");
    }
    ASSERT_EQ(colour.size(), mono.size());
    int colouredPixels = 0, stillColoured = 0;
    for (int y = 0; y < colour.height(); ++y)
        for (int x = 0; x < colour.width(); ++x)
            if (coloured(colour.pixel(x, y))) {
                ++colouredPixels;
                const QRgb m = mono.pixel(x, y);
                stillColoured += qRed(m) != qGreen(m) || qGreen(m) != qBlue(m);
            }
    EXPECT_GT(colouredPixels, 1000);
    EXPECT_EQ(stillColoured, 0);
    // The rock's bed (1010 to 1040 m in the first 1.5 inches): red solid in
    // colour; black stripes with white between them in mono.
    const double ppm = 100 / 0.0254 / 240;
    const QRect bed(10, int(12 * ppm), 130, int(24 * ppm));
    EXPECT_GT(count(colour, bed, [](QRgb c) { return qRed(c) > 180 && qGreen(c) < 60; }), bed.width() * bed.height() / 2);
    const int black = count(mono, bed, [](QRgb c) { return qGray(c) < 40; });
    const int white = count(mono, bed, [](QRgb c) { return qGray(c) > 215; });
    EXPECT_GT(black, bed.width() * bed.height() / 6);
    EXPECT_GT(white, bed.width() * bed.height() / 3);
    // The curve (second track) is black, not a grey of red.
    const QRect curve(160, 10, 130, int(50 * ppm));
    EXPECT_GT(count(colour, curve, [](QRgb c) { return qRed(c) > 180 && qGreen(c) < 60; }), 100);
    EXPECT_GT(count(mono, curve, [](QRgb c) { return qGray(c) < 30; }), 100);
    // The annotation's blue text is black.
    const QRect box(30, int(20 * ppm), 200, 60);
    EXPECT_GT(count(colour, box, blueish), 20);
    EXPECT_GT(count(mono, box, [](QRgb c) { return qGray(c) < 30; }), 20);
}

// A text box placed with "Log Layer Annotations" is on every printed page
// it falls on, and in the TIFF image, where the log shows it.
TEST_F(PrintApp, TheLogsTextBoxIsOnPaperAndInTheTiff) {
    CSplitFrame* frame = OpenLogWithTextBox();
    ASSERT_NE(frame, nullptr);
    CKelvaneDoc* doc = frame->GetDocument();
    ASSERT_NE(doc->m_pCurrentLayerView, nullptr) << "the log's active layer";
    const double ppm = 100 / 0.0254 / 240;
    // Printed from 1000 m: the box's text lies 20 m down, 0.3 inch across.
    PrintRecord record;
    PagesTo(record, doc);
    AnswerPrintLog(1000, 1060, 1);
    OnPrintLog(*Panes(frame).front());
    ASSERT_EQ(record.pages.size(), 1u);
    const QRect box(30, int(20 * ppm) - 5, 200, 70);
    EXPECT_GT(count(record.pages[0], box, blueish), 20);
    // Without the annotation row, nothing blue there.
    db_.db().execute("DELETE FROM KV_RTF_ANNOTATION");
    doc->RefreshData(-1);
    PrintRecord bare;
    PagesTo(bare, doc);
    OnPrintLog(*Panes(frame).front());
    ASSERT_EQ(bare.pages.size(), 1u);
    EXPECT_EQ(count(bare.pages[0], box, blueish), 0);
    AddTextBox();
    doc->RefreshData(-1);

    // The TIFF of 1000 to 1060 m at 96 dots an inch (the dialog's resolution set so), no margin.
    CPrintToBMPDlg dlg;
    dlg.m_strPrintSection = QStringLiteral("User-defined Interval");
    dlg.m_dFrom = 1000;
    dlg.m_dTo = 1060;
    dlg.m_strScale = QStringLiteral("240");
    dlg.m_bHeader = 0;
    dlg.m_dMargin = 0;
    dlg.m_nDpi = 96;
    doc->m_pConfigSet->m_WORKSPACE_WIDTH.SetText(QStringLiteral("3"));
    CTiffImageJob job;
    QImage whole;
    {
        CPrintDocState state(*doc);
        ASSERT_TRUE(BuildTiffImage(*doc, Panes(frame), dlg, job));
        job.m_nBandRows = 500; // the box lies across two bands
        whole = job.RenderWhole();
        ASSERT_TRUE(job.Write(dir_.path() + "/log.tif", nullptr));
    }
    const double ppm96 = 96 / 0.0254 / 240;
    const QRect tiffBox(28, int(20 * ppm96) - 5, 192, 70);
    EXPECT_GT(count(whole, tiffBox, blueish), 20);
    TIFF* tif = TIFFOpen(QFile::encodeName(dir_.path() + "/log.tif").constData(), "r");
    ASSERT_NE(tif, nullptr);
    std::vector<uint8_t> row(size_t(TIFFScanlineSize(tif)));
    int blue = 0;
    for (int y = tiffBox.top(); y <= tiffBox.bottom(); ++y) {
        ASSERT_EQ(TIFFReadScanline(tif, row.data(), uint32_t(y)), 1);
        for (int x = tiffBox.left(); x <= tiffBox.right(); ++x)
            blue += blueish(qRgb(row[3 * x], row[3 * x + 1], row[3 * x + 2]));
    }
    TIFFClose(tif);
    EXPECT_GT(blue, 20);
}

// The text box's outline (in the text's blue) on paper is as heavy as on the
// screen: printed at five times the screen's resolution, it takes about
// five-squared times the ink of the screen-resolution page, not five times.
TEST_F(PrintApp, TheTextBoxOutlineIsOnPaperAsOnTheScreen) {
    CSplitFrame* frame = OpenLogWithTextBox();
    ASSERT_NE(frame, nullptr);
    CKelvaneDoc* doc = frame->GetDocument();
    const auto outlineInk = [&](int dpi) {
        int ink[2] = {0, 0};
        for (const char* box : {"Y", "N"}) {
            db_.db().execute("UPDATE KV_RTF_ANNOTATION SET BOX_DISPLAY = ?", {QString::fromLatin1(box)});
            doc->RefreshData(-1);
            PrintRecord record;
            PagesTo(record, doc, dpi);
            AnswerPrintLog(1000, 1040, 1);
            OnPrintLog(*Panes(frame).front());
            EXPECT_EQ(record.pages.size(), 1u);
            if (record.pages.empty())
                return 0;
            const QImage& page = record.pages[0];
            for (int y = 0; y < page.height(); ++y)
                for (int x = 0; x < page.width(); ++x)
                    ink[*box == 'N'] += blueish(page.pixel(x, y));
        }
        return ink[0] - ink[1];
    };
    const int screen = outlineInk(96), paper = outlineInk(480);
    ASSERT_GT(screen, 100);
    EXPECT_GT(paper, 15 * screen) << screen << " " << paper;
}

// Print to TIFF from its command: the print size is told before the file is
// asked for; a file name without an extension gets ".TIF" though its folder
// has a dot.
TEST_F(PrintApp, PrintToTiffToldTheSizeAndNamedTheFile) {
    CSplitFrame* frame = OpenLog();
    ASSERT_NE(frame, nullptr);
    kv::setModalDriver([](QDialog& d) {
        auto* dlg = dynamic_cast<CPrintToBMPDlg*>(&d);
        if (!dlg) {
            static_cast<kv::ModalWindow&>(d).endDialog(kv::IdCancel);
            return;
        }
        dlg->m_strPrintSection = QStringLiteral("User-defined Interval");
        dlg->m_dFrom = 1000;
        dlg->m_dTo = 1010;
        dlg->m_strScale = QStringLiteral("240");
        dlg->m_strCoreScale = QStringLiteral("120");
        dlg->m_bHeader = 0;
        dlg->m_dMargin = 0;
        dlg->updateData(false);
        dlg->clickButton(kv::IdOk);
    });
    QDir().mkpath(dir_.path() + "/out.d");
    ui_->fileNames = {dir_.path() + "/out.d/log"};
    auto probe = std::make_unique<HoldProbe>(*ui_, app_->GetMainFrame());
    HoldProbe* seen = probe.get();
    // What the log's pane shows while the user answers: the log, not a blank pane.
    CPaneView* pane = Panes(frame).front();
    const auto ink = [](const QImage& img) {
        int n = 0;
        for (int y = 0; y < img.height(); ++y)
            for (int x = 0; x < img.width(); ++x)
                n += qGray(img.pixel(x, y)) < 160;
        return n;
    };
    const int inkBefore = ink(pane->grab().toImage());
    ASSERT_GT(inkBefore, 50);
    std::vector<int> inkAt;
    seen->onAsk = [&] { inkAt.push_back(ink(pane->grab().toImage())); };
    std::unique_ptr<kv::Interaction> previous = kv::setInteraction(std::move(probe));
    OnPrintToTiff(*Panes(frame).front());
    const std::vector<bool> enabledAt = seen->enabledAt;
    kv::setInteraction(std::move(previous));
    ASSERT_EQ(inkAt.size(), 3u);
    for (int n : inkAt)
        EXPECT_GT(n, inkBefore / 2) << "the log stays drawn while the size, the file and the end are told";
    ASSERT_FALSE(ui_->boxes.empty());
    EXPECT_EQ(ui_->boxes[0].caption, "Print Size");
    EXPECT_TRUE(ui_->boxes[0].text.startsWith("Print Size: ")) << qPrintable(ui_->boxes[0].text);
    EXPECT_TRUE(QFile::exists(dir_.path() + "/out.d/log.TIF"));
    // The size box, the file chooser and the box naming the written file
    // came while the main window was held.
    EXPECT_EQ(enabledAt, std::vector<bool>({false, false, false}));
    EXPECT_EQ(ui_->boxes.back().caption, "Print to TIFF");
    EXPECT_TRUE(ui_->boxes.back().text.contains(dir_.path() + "/out.d/log.TIF")) << qPrintable(ui_->boxes.back().text);
    EXPECT_TRUE(app_->GetMainFrame()->isEnabled());
    EXPECT_EQ(WithTiffExtension("/a.b/log"), "/a.b/log.TIF");
    EXPECT_EQ(WithTiffExtension("/a.b/log.tiff"), "/a.b/log.tiff");
}

// After a print whose printer the print dialog chose, Print Log names that
// printer (the next print's), not "printer not set...".
TEST_F(PrintApp, PrintLogNamesThePrinterTheLastPrintChose) {
    CSplitFrame* frame = OpenLog();
    ASSERT_NE(frame, nullptr);
    app_->m_fnPrintSetupDialog = [](QWidget*, kv::PrinterSelection& s) {
        s.device = "Plotter 7";
        return true;
    };
    PrintRecord record;
    PagesTo(record, frame->GetDocument());
    QString shown;
    auto readName = [&] {
        kv::setModalDriver([&](QDialog& d) {
            if (auto* dlg = dynamic_cast<CExtLogPrintDlg*>(&d))
                shown = dlg->itemText(CExtLogPrintDlg::IdPrinterName);
            static_cast<kv::ModalWindow&>(d).endDialog(kv::IdCancel);
        });
        OnPrintLog(*Panes(frame).front());
    };
    readName();
    EXPECT_EQ(shown, "printer not set...");
    AnswerPrintLog(1000, 1100, 1);
    OnPrintLog(*Panes(frame).front());
    readName();
    EXPECT_EQ(shown, "Plotter 7");
    kv::setModalDriver({});
}

// Print Setup's printer is the one of the next run: the store goes to the
// file "Settings File" names at exit and is read back at start-up.
TEST_F(PrintApp, PrintSetupsChoiceSurvivesARestart) {
    CreateTables();
    {
        CKelvaneApp& app = MakeApp();
        ASSERT_TRUE(app.InitInstance());
        EXPECT_EQ(app.GetPrinterSettingsName(), "printer not set...");
        app.m_fnPrintSetupDialog = [](QWidget*, kv::PrinterSelection& s) {
            s.device = "Plotter A0";
            s.orientation = 2;
            s.paperSize = 8; // A3
            s.printQuality = 300;
            return true;
        };
        app.OnPrintSetup();
        EXPECT_EQ(app.GetPrinterSettingsName(), "Plotter A0");
        app_.reset(); // exit
    }
    EXPECT_EQ(kv::profile().readString("Quillane Print Settings", "Settings File"), "quilprntsettings");
    const QString file = home_ + "/printer settings/quilprntsettings";
    ASSERT_TRUE(QFile::exists(file));
    CPrinterSettings read;
    read.m_fnAppPrinter = [] { return std::optional<kv::PrinterSelection>(); };
    ASSERT_EQ(read.Load("quilprntsettings"), 0);
    ASSERT_TRUE(read.Selection().has_value());
    EXPECT_EQ(read.Selection()->paperSize, 8);

    CKelvaneApp& again = MakeApp();
    ASSERT_TRUE(again.InitInstance());
    EXPECT_EQ(again.GetPrinterSettingsName(), "Plotter A0");
    ASSERT_TRUE(again.PrinterStore().Selection().has_value());
    EXPECT_EQ(again.PrinterStore().Selection()->orientation, 2);
    EXPECT_EQ(again.PrinterStore().m_nPrintQuality, 300);
    // A print lends it to the application and gives the previous one back.
    again.SelectSavedPrinter();
    ASSERT_TRUE(again.m_printer.has_value());
    EXPECT_EQ(again.m_printer->device, "Plotter A0");
    again.RestorePrinter();
    EXPECT_FALSE(again.m_printer.has_value() && again.m_printer->device == "Plotter A0");
}

} // namespace
