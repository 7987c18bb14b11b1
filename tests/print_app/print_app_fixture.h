#pragma once
// The program started on a seeded log for the printing tests: the
// application, its main frame and the log frame with its panes, the layer
// families the log shows (lithology, curves, the log's own annotations) and
// the print commands installed as the program installs them. Print Log's
// pages go to images; the printer is the one the print dialog stand-in
// chooses.
#include "app/shell_fixture.h"

#include "app/kelvane_doc.h"
#include "app/log_frame.h"
#include "common/xy_binary.h"
#include "layers/curves/install.h"
#include "layers/lithology/install.h"
#include "layers/log_annotations/annotation_drawer.h"
#include "logview/install.h"
#include "logview/pane_view.h"
#include "platform/dialog.h"
#include "platform/wmf.h"
#include "print/log_print_dlg.h"
#include "print/pane_print.h"
#include "print/print_sections_dlg.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cmath>
#include <memory>
#include <vector>

namespace kvtest {

// What the image sink of a print saw: each page, and the document's depth
// window when the page was ended.
struct PrintRecord {
    std::vector<QImage> pages;
    std::vector<std::pair<double, double>> windows;
    int begun = 0;
};

class RecordingSink : public CImagePageSink {
public:
    RecordingSink(PrintRecord& record, CKelvaneDoc* doc, int dpi)
        : CImagePageSink(8.5, 11, dpi), record_(record), doc_(doc) {}
    bool BeginDocument(const QString& name) override {
        ++record_.begun;
        return CImagePageSink::BeginDocument(name);
    }
    bool EndPage() override {
        const bool ok = CImagePageSink::EndPage();
        if (!m_pages.empty() && record_.pages.size() < m_pages.size()) {
            record_.pages.push_back(m_pages.back());
            record_.windows.emplace_back(doc_->m_topDepth, doc_->m_bottomDepth);
        }
        return ok;
    }

private:
    PrintRecord& record_;
    CKelvaneDoc* doc_;
};

// A placeable metafile tile of 8 x 8 units: solid, or with its top rows inked.
inline QByteArray TileMetafile(kv::ColorRef color, int stripe = 8) {
    kv::MetafileRecorder rec;
    rec.selectObject(rec.createBrush(kv::solidBrush(color)));
    rec.selectObject(rec.createPen(kv::makePen(kv::ps::Solid, 0, color)));
    const QPoint pts[] = {{-1, -1}, {10, -1}, {10, stripe}, {-1, stripe}};
    rec.polygon(pts, 4);
    return kv::placeableHeaderBytes(96, 8, 8) + rec.finish();
}

class PrintApp : public ShellFixture {
protected:
    void SetUp() override {
        ShellFixture::SetUp();
        static const bool installed = [] {
            kv::logview::InstallLogViewPanes();
            InstallCurveLayers();
            kv::lithology::InstallLithologyLayers();
            InstallLogAnnotations();
            InstallPrintDialogs();
            InstallPrintCommands();
            return true;
        }();
        (void)installed;
        home_ = dir_.path() + "/home";
    }
    void TearDown() override {
        PrintPageSinkMaker() = {};
        kv::setModalDriver({});
        ShellFixture::TearDown();
    }

    // LOG1 of well W1 from 1000 to 4000 m at 1:240: a lithology track (T1,
    // 1.5 inches) with a red bed of rock "tr" from 1010 to 1040 m and a
    // curve track (T2, 1.5 inches) with a red curve; the rock's colour
    // symbol is a red tile, its monochrome one a black striped tile.
    CSplitFrame* OpenLog(QSize frameSize = {900, 700}) {
        CreateTables();
        SeedLog(db_.db(), "LOG1", "W1", false, {{"T1", 1.5, "Y"}, {"T2", 1.5, "Y"}});
        auto& db = db_.db();
        // The user may see the well's data whoever owns the schema.
        db.execute("INSERT INTO KV_ACCESS_CONTROL_LIST (AC_GRANTEE_ID, AC_OBJECT_ID) VALUES ('PUBLIC', 'PUBLIC')");
        db.execute("INSERT INTO KV_LOG_LAYER (PRJ_ID, LOG_CONFIG_ID, TRACK_ID, ID, OBJ_TYPE, SEQ_NO, DISPLAY) "
                   "VALUES ('LOG1', 'C1', 'T1', 'L1', 12, 1, 'Y')");
        db.execute("INSERT INTO KV_LOG_LAYER (PRJ_ID, LOG_CONFIG_ID, TRACK_ID, ID, OBJ_TYPE, SEQ_NO, DISPLAY, "
                   "KV_DIGITAL_CURVE_ID, LINE_PATTERN, X_GRID_TYPE, LINE_WIDTH, LINE_COLOR, LINE_STYLE) "
                   "VALUES ('LOG1', 'C1', 'T2', 'GR', 1, 1, 'Y', 'GR', 'PtoP', 'Linear', 2, 1, 'Solid')");
        db.execute("UPDATE KV_LOG_TRACK SET ACTIVE_LAYER_ID = CASE ID WHEN 'T1' THEN 'L1' ELSE 'GR' END");
        CXYBinary xy;
        for (double d = 1000; d <= 1100; d += 0.5)
            xy.Append(d, 50 + 40 * std::sin(d / 3.0));
        db.execute("INSERT INTO KV_DIGITAL_CURVE (UWI, ID, UNITS, DEPTH_UNITS, NULL_VALUE, DIGITS) "
                   "VALUES ('W1', 'GR', 'gapi', 'm', -999.25, ?)",
                   {xy.GetBytes()});
        db.execute("INSERT INTO KV_DIGITAL_CURVE_SCALE (UWI, CURVE_ID, TOP_DEPTH, BOTTOM_DEPTH, LEFT_SCALE, "
                   "RIGHT_SCALE) VALUES ('W1', 'GR', 0, 0, 0, 100)");
        db.execute("INSERT INTO KV_SYMBOL (SHORT_FORM, CATEGORY, LONG_FORM, FILENAME, ORIGINAL_SCALE, WIDTH, HEIGHT, "
                   "REPEATABLE, MIN_SCREEN_SCALE, MIN_PRINTER_SCALE, ALIGNMENT, SCALING_X, SCALING_Y, SYMBOL_TYPE, "
                   "UDC) VALUES ('tr', 'rock', 'Test rock', 'tr.wmf', 240, 8, 8, 'y', 900, 900, ' ', 'n', 'n', "
                   "'global', 'n')");
        WriteFile(home_ + "/symbol/tr.wmf", TileMetafile(kv::RGB(220, 0, 0)));
        WriteFile(home_ + "/symbolm/tr.wmf", TileMetafile(kv::kBlack, 3));
        db.execute("INSERT INTO KV_LITH_INTERVAL (UWI, LITH_LOG_ID, TOP_DEPTH, BASE_DEPTH) "
                   "VALUES ('W1', 'GEOLOGIST', 1010, 1040)");
        db.execute("INSERT INTO KV_LITH_MAJOR_ROCK_TYPE (UWI, LITH_LOG_ID, TOP_DEPTH, BASE_DEPTH, MAJOR_ROCK_TYPE, "
                   "BEDDING_TYPE, MAJOR_ROCK_TYPE_PCT, SEQ_NO) VALUES ('W1', 'GEOLOGIST', 1010, 1040, 'tr', "
                   "'whole bed', 100, 1)");
        kv::profile().writeString("General", "MRU1", "V  LOG1");
        openEntry_ = "V  LOG1";
        // No print dialog of the platform in a test: a stand-in that cancels.
        MakeApp().m_fnPrintSetupDialog = [](QWidget*, kv::PrinterSelection&) { return false; };
        CSplitFrame* frame = StartShowingLog(frameSize);
        QCoreApplication::processEvents();
        return frame;
    }

    // The log with its text box, printed on the store's printer "Office".
    CSplitFrame* OpenLogWithTextBox() {
        CSplitFrame* frame = OpenLog();
        if (!frame)
            return nullptr;
        AddTextBox();
        frame->GetDocument()->RefreshData(-1);
        StorePrinter("Office");
        return frame;
    }

    // A text box of the log's own annotations at 1020 m, 0.3 inch across,
    // framed, its text in blue (colour 3).
    void AddTextBox() {
        db_.db().execute(
            "INSERT INTO KV_RTF_ANNOTATION (UWI, GROUP_ID, ID, TEXT_DESC, TEXT_X, TEXT_Y, TEXT_RIGHT, TEXT_BOTTOM, "
            "TEXT_DISPLAY, TEXT_ALIGNMENT, TEXT_BOLD, TEXT_ITALIC, TEXT_UNDERLINE, TEXT_COLOR, HEADING_BOLD, "
            "HEADING_ITALIC, HEADING_UNDERLINE, HEADING_COLOR, HEADING_IND, FONT_SIZE, BOX_DISPLAY, BOX_ALIGNMENT, "
            "LINE_DISPLAY, DISPLAY_SCALE, LINE_STYLE) VALUES ('W1', 'LOG1', 1, 'Sand: fine grained', 0.3, 1020, "
            "2.0, 0.6, 'Y', '', 'N', 'N', 'N', 3, 'N', 'N', 'N', 3, ':', 12, 'Y', '1', 'N', 0, 'straight')");
    }

    // The printer of the application's store, as Print Setup leaves it.
    void StorePrinter(const QString& name) {
        kv::PrinterSelection s;
        s.device = name;
        app_->PrinterStore().Replace(s);
    }

    std::vector<CPaneView*> Panes(CSplitFrame* frame) { return TrackPanesOf(*frame->GetDocument()); }

    // Print Log's dialog answered with an interval, a scale and a colour option.
    void AnswerPrintLog(double from, double to, int colourOption) {
        kv::setModalDriver([=](QDialog& d) {
            auto* dlg = dynamic_cast<CExtLogPrintDlg*>(&d);
            if (!dlg) {
                static_cast<kv::ModalWindow&>(d).endDialog(kv::IdCancel);
                return;
            }
            dlg->setCurSel(CExtLogPrintDlg::IdSection, 1); // "User-defined Interval"
            dlg->setItemText(CExtLogPrintDlg::IdFrom, QString::number(from));
            dlg->setItemText(CExtLogPrintDlg::IdTo, QString::number(to));
            dlg->setItemText(CExtLogPrintDlg::IdLogScale, QStringLiteral("240 "));
            dlg->clickButton(colourOption == 2 ? CExtLogPrintDlg::IdColorMono : CExtLogPrintDlg::IdColorColor);
            dlg->clickButton(kv::IdOk);
        });
    }
    // Print Log's pages go to images of `dpi` recorded in `record`.
    void PagesTo(PrintRecord& record, CKelvaneDoc* doc, int dpi = 100) {
        PrintPageSinkMaker() = [&record, doc, dpi](QPrinter&) -> std::unique_ptr<IPageSink> {
            return std::make_unique<RecordingSink>(record, doc, dpi);
        };
    }

    static void WriteFile(const QString& path, const QByteArray& bytes) {
        QDir().mkpath(QFileInfo(path).path());
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }

    QString home_;
};

} // namespace kvtest
