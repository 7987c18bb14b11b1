// The end of the day: the described log printed to a PDF and to a TIFF (both
// read back), backed up through the data-transfer program, and the program
// started again, the log whole in its first paint.
#include "geologist_day.h"

#include "annotations/db_dictionary.h"
#include "app/backup.h"
#include "common/sibling_launcher.h"
#include "print/log_print_dlg.h"
#include "print/tiff_print_dlg.h"
#include "transfer/exp_file.h"

#include <QDirIterator>
#include <QTextEdit>

#include <tiffio.h>

using kvtest::GeologistDay;

namespace {

bool coloured(QRgb c) {
    return std::max({qRed(c), qGreen(c), qBlue(c)}) - std::min({qRed(c), qGreen(c), qBlue(c)}) > 40;
}
bool inked(QRgb c) {
    return qGray(c) < 160;
}

} // namespace

class DayEnd : public GeologistDay {
protected:
    // The day's log as the earlier steps leave it: three beds, a formation
    // top, a text box; the beds drawn by solid library tiles.
    CSplitFrame* DescribedLog() {
        CMainFrame* frame = Start();
        if (!frame)
            return nullptr;
        CSplitFrame* log = NewLog(frame, "W-E", "End 1", "SYSTEM", 1640);
        if (!log)
            return nullptr;
        Describe_(db_.db());
        log->GetDocument()->RefreshData(-1);
        QCoreApplication::processEvents();
        unanswered_.clear();
        ui_->boxes.clear();
        return log;
    }
    void Describe_(CDynaDatabase& db) {
        const QString home = dir_.path() + "/home";
        const struct {
            double top, base;
            const char* rock;
            kv::ColorRef colour;
        } beds[] = {{1650, 1655, "tra", kv::RGB(230, 200, 40)},
                    {1655, 1662, "trb", kv::RGB(40, 170, 60)},
                    {1662, 1668, "trc", kv::RGB(60, 120, 220)}};
        for (const auto& b : beds) {
            db.execute("INSERT INTO KV_SYMBOL (SHORT_FORM, CATEGORY, LONG_FORM, FILENAME, ORIGINAL_SCALE, WIDTH, "
                       "HEIGHT, REPEATABLE, MIN_SCREEN_SCALE, MIN_PRINTER_SCALE, ALIGNMENT, SCALING_X, SCALING_Y, "
                       "SYMBOL_TYPE, UDC) VALUES (?, 'rock', 'Test rock', ?, 240, 8, 8, 'y', 900, 900, ' ', 'n', "
                       "'n', 'global', 'n')",
                       {QString::fromLatin1(b.rock), QString::fromLatin1(b.rock) + ".wmf"});
            for (const char* folder : {"/symbol/", "/symbolm/"}) {
                QDir().mkpath(home + folder);
                QFile f(home + folder + b.rock + ".wmf");
                f.open(QIODevice::WriteOnly);
                f.write(Tile(b.colour));
            }
            db.execute("INSERT INTO KV_LITH_INTERVAL (UWI, LITH_LOG_ID, TOP_DEPTH, BASE_DEPTH) VALUES "
                       "('W-E', 'GEOLOGIST', ?, ?)",
                       {b.top, b.base});
            db.execute("INSERT INTO KV_LITH_MAJOR_ROCK_TYPE (UWI, LITH_LOG_ID, TOP_DEPTH, BASE_DEPTH, "
                       "MAJOR_ROCK_TYPE, BEDDING_TYPE, MAJOR_ROCK_TYPE_PCT, SEQ_NO) VALUES ('W-E', 'GEOLOGIST', ?, ?, "
                       "?, 'whole bed', 100, 1)",
                       {b.top, b.base, QString::fromLatin1(b.rock)});
        }
        // The symbol dictionary is read when connecting: the tiles' rows
        // are there for the next connection; this one takes them now.
        if (CDBDictionary* d = app_->GetDictionary())
            d->LoadSymbolDictionary(true);
        db.execute("INSERT INTO KV_RTF_ANNOTATION (UWI, GROUP_ID, ID, TEXT_DESC, TEXT_X, TEXT_Y, TEXT_RIGHT, "
                   "TEXT_BOTTOM, TEXT_DISPLAY, BOX_DISPLAY, LINE_DISPLAY, FONT_SIZE) VALUES ('W-E', 'Notes1', 1, "
                   "'Sandstone, good oil show', 0.2, 1651, 2.5, 0.5, 'Y', 'Y', 'N', 12)");
    }
    static QByteArray Tile(kv::ColorRef colour);
};

#include "platform/wmf.h"

QByteArray DayEnd::Tile(kv::ColorRef colour) {
    kv::MetafileRecorder rec;
    rec.selectObject(rec.createBrush(kv::solidBrush(colour)));
    rec.selectObject(rec.createPen(kv::makePen(kv::ps::Solid, 0, colour)));
    const QPoint pts[] = {{-1, -1}, {10, -1}, {10, 10}, {-1, 10}};
    rec.polygon(pts, 4);
    return kv::placeableHeaderBytes(96, 8, 8) + rec.finish();
}

TEST_F(DayEnd, ThePrintedLogAsAPdfAndATiffReadBack) {
    CSplitFrame* log = DescribedLog();
    ASSERT_NE(log, nullptr) << Describe();
    CMainFrame* frame = app_->GetMainFrame();
    const QString pdf = dir_.path() + "/day.pdf";
    // The printer chosen: a PDF file.
    app_->m_fnPrintSetupDialog = [&](QWidget*, kv::PrinterSelection& s) {
        s.device = s.port = pdf;
        return true;
    };
    Answer_("CExtLogPrintDlg", [](QDialog& d) {
        auto& dlg = static_cast<CExtLogPrintDlg&>(d);
        dlg.setCurSel(CExtLogPrintDlg::IdSection, 1); // "User-defined Interval"
        dlg.setItemText(CExtLogPrintDlg::IdFrom, "1640");
        dlg.setItemText(CExtLogPrintDlg::IdTo, "1680");
        dlg.setItemText(CExtLogPrintDlg::IdLogScale, "240 ");
        dlg.clickButton(CExtLogPrintDlg::IdColorColor);
        dlg.clickButton(kv::IdOk);
        return true;
    });
    frame->executeCommand(57607);
    QFile printed(pdf);
    ASSERT_TRUE(printed.open(QIODevice::ReadOnly)) << Describe();
    const QByteArray bytes = printed.readAll();
    EXPECT_TRUE(bytes.startsWith("%PDF-"));
    EXPECT_GE(bytes.count("/Type /Page\n") + bytes.count("/Type /Page\r") + bytes.count("/Type /Page "), 1);
    EXPECT_GT(bytes.size(), 2000);

    // Print to TIFF: 1640 to 1680 m at 1:240 into a named file.
    Answer_("CPrintToBMPDlg", [](QDialog& d) {
        auto& dlg = static_cast<CPrintToBMPDlg&>(d);
        dlg.m_strPrintSection = QStringLiteral("User-defined Interval");
        dlg.m_dFrom = 1640;
        dlg.m_dTo = 1680;
        dlg.m_strScale = QStringLiteral("240");
        dlg.m_strCoreScale = QStringLiteral("120");
        dlg.m_bHeader = 0;
        dlg.m_dMargin = 0;
        dlg.updateData(false);
        dlg.clickButton(kv::IdOk);
        return true;
    });
    ui_->fileNames = {dir_.path() + "/day"};
    frame->executeCommand(10450);
    const QString tif = dir_.path() + "/day.TIF";
    ASSERT_TRUE(QFile::exists(tif)) << Describe();
    TIFF* t = TIFFOpen(QFile::encodeName(tif).constData(), "r");
    ASSERT_NE(t, nullptr);
    uint32_t width = 0, height = 0;
    TIFFGetField(t, TIFFTAG_IMAGEWIDTH, &width);
    TIFFGetField(t, TIFFTAG_IMAGELENGTH, &height);
    // 40 m at 1:240 and the dialog's 300 dots an inch: about 1970 rows.
    EXPECT_NEAR(double(height), 40 / 0.0254 / 240 * 300, 190);
    std::vector<uint8_t> row(size_t(TIFFScanlineSize(t)));
    int colouredPixels = 0;
    for (uint32_t y = 0; y < height; ++y) {
        ASSERT_EQ(TIFFReadScanline(t, row.data(), y), 1);
        for (uint32_t x = 0; x < width; ++x)
            colouredPixels += coloured(qRgb(row[3 * x], row[3 * x + 1], row[3 * x + 2]));
    }
    TIFFClose(t);
    EXPECT_GT(colouredPixels, 2000); // the beds' tiles
}

// The text box clicked once opens for editing; End, pressed where the keyboard
// is, may scroll the log under the open box; a click outside ends the edit.
// Nothing was typed or moved: the box stays at its depth.
TEST_F(DayEnd, ATextBoxClickedOnceStaysWhereItIsAfterEndAndAClickOutside) {
    CSplitFrame* log = DescribedLog();
    ASSERT_NE(log, nullptr) << Describe();
    CKelvaneDoc* doc = log->GetDocument();
    CPaneView* text = PaneOf(log, "Description");
    ASSERT_NE(text, nullptr);
    log->activateWindow();
    const auto editor = [&]() -> QTextEdit* {
        for (QTextEdit* e : text->findChildren<QTextEdit*>())
            if (e->isVisible())
                return e;
        return nullptr;
    };
    const auto place = [&] {
        return db_->selectTexts("SELECT TEXT_Y, TEXT_X, TEXT_DESC FROM KV_RTF_ANNOTATION WHERE UWI = 'W-E'");
    };
    // The first paints size the box and store its words as rich text.
    Picture(text);
    QCoreApplication::processEvents();
    const auto before = place();
    ASSERT_EQ(before.size(), 1u);
    QTest::mouseClick(text, Qt::LeftButton, {}, QPoint(int(text->width() * 0.3), doc->DepthToPixel(1651.3)));
    ASSERT_TRUE(QTest::qWaitFor([&] { return editor() != nullptr; })) << Describe();
    const double shownTop = doc->m_topDepth;
    QWidget* keys = QApplication::focusWidget() ? QApplication::focusWidget() : static_cast<QWidget*>(log);
    QTest::keyClick(keys, Qt::Key_End);
    QCoreApplication::processEvents();
    QTest::mouseClick(text, Qt::LeftButton, {}, QPoint(int(text->width() * 0.5), text->height() - 20));
    ASSERT_TRUE(QTest::qWaitFor([&] { return editor() == nullptr; })) << Describe();
    EXPECT_EQ(place(), before) << "End went to " << keys->metaObject()->className() << "; the log's top went from "
                               << shownTop << " to " << doc->m_topDepth;
}

TEST_F(DayEnd, BackedUpThroughTheDataTransferProgramAndSeenWholeAfterARestart) {
    CSplitFrame* log = DescribedLog();
    ASSERT_NE(log, nullptr) << Describe();
    CMainFrame* frame = app_->GetMainFrame();
    // The data-transfer program beside the program, started for real.
    ASSERT_TRUE(QFile::copy(QStringLiteral(KV_BIN_DIR "/korvelan-transfer"), programDir_ + "/korvelan-transfer"));
    kv::setSiblingStarter({});
    kv::setSiblingDirectory(programDir_);
    const QByteArray options = qgetenv("PGOPTIONS");
    if (db_.isPostgres()) {
        app_->m_strUserID = qEnvironmentVariable("KV_PG_USER");
        app_->m_strPassword = qEnvironmentVariable("KV_PG_PASSWORD");
        qputenv("PGOPTIONS", ("-c search_path=" + db_.schema() + ",public").toLocal8Bit());
    }
    Answer_("CBackupToDlg", [](QDialog& d) {
        auto& b = static_cast<kv::Dialog&>(d);
        b.setCurSel(CBackupToDlg::IDC_FOLDERS, 0); // the home folder's BACKUP
        b.sendCommand(CBackupToDlg::IDC_FOLDERS, kv::Notify::SelChange);
        return true;
    });
    frame->executeCommand(10211);
    qputenv("PGOPTIONS", options);
    kv::setSiblingDirectory(QString());
    const QString file = kv::profile().readString("Data Transfer Parameters", "File Name");
    ASSERT_TRUE(QFile::exists(file)) << file.toStdString() << " " << Describe();
    EXPECT_TRUE(file.startsWith(dir_.path() + "/home/BACKUP/"));
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const kv::transfer::ExpFile exp = kv::transfer::ReadExpFile(f.readAll());
    bool wellFound = false;
    for (const kv::transfer::ExpSection& s : exp.sections)
        if (s.uwi == "W-E") {
            wellFound = true;
            for (const char* t : {"KV_LITH_INTERVAL", "KV_RTF_ANNOTATION"})
                EXPECT_TRUE(s.blocks.contains(t)) << t;
        }
    EXPECT_TRUE(wellFound);

    // The program closed and started again: Open Log offers the day's log
    // (made by File > New, first among the recent logs) and its first paint
    // shows the beds and the text box whole.
    app_.reset();
    EXPECT_EQ(kv::profile().readString("General", "MRU1"), "V  End 1");
    CKelvaneApp& app = MakeProgram(true);
    app.m_fnOpenLogDialog = [](QWidget*, CDynaDatabase*, const QString&, OpenLogChoice& choice) {
        choice.chosenEntry = QStringLiteral("V  End 1");
        return true;
    };
    frame = StartShown(app);
    ASSERT_NE(frame, nullptr);
    log = dynamic_cast<CSplitFrame*>(frame->activeChild());
    ASSERT_NE(log, nullptr);
    CKelvaneDoc* doc = log->GetDocument();
    const QImage lith = Picture(PaneOf(log, "Lithology"));
    for (double top : {1650.0, 1655.0, 1662.0}) {
        const int y0 = doc->DepthToPixel(top) + 3, y1 = doc->DepthToPixel(top + 5) - 3;
        EXPECT_GT(Count(lith, y0, y1, coloured), (y1 - y0) * 20) << top;
    }
    const QImage text = Picture(PaneOf(log, "Description"));
    EXPECT_GT(Count(text, doc->DepthToPixel(1651), doc->DepthToPixel(1651) + 40, inked), 30);
}
