// The printed log as a user gets it: a described log of 0 to 30 m printed
// through File > Print Log to a PDF file on letter and on A4 paper, the pages
// rendered by poppler's pdftoppm and read region by region; Print to TIFF
// with the dialog's own defaults, read back with libtiff.
#include "geologist_day.h"
#include "app/pane_rebuilds.h"

#include "annotations/db_dictionary.h"
#include "annotations/rich_edit_ctrl.h"
#include "app/main_frame.h"
#include "app/system_options_sheet.h"
#include "common/xy_binary.h"
#include "data/welldata_buffers.h"
#include "data/welldata_rows.h"
#include "layers/rtf_annotation/rtf_annotation_view.h"
#include "layers/welldata/formation_view.h"
#include "logconfig/log_builder_dlg.h"
#include "platform/wmf.h"
#include "print/log_print_dlg.h"
#include "print/pane_print.h"
#include "print/tiff_print_dlg.h"

#include <QComboBox>
#include <QLineEdit>
#include <QStandardPaths>
#include <QTest>

#include <tiffio.h>

#include <cmath>
#include <map>

using kvtest::GeologistDay;

namespace {

constexpr int kDpi = 100; // the rendering of the PDF pages

// The beds' tiles: one colour a bed, none of them in the log's own drawing.
const struct Bed {
    double top, base;
    const char* rock;
    QRgb colour;
} kBeds[] = {{0, 10, "tra", qRgb(230, 200, 40)}, {10, 20, "trb", qRgb(40, 170, 60)}, {20, 30, "trc", qRgb(60, 120, 220)}};
const QRgb kFreeSymbol = qRgb(220, 0, 220), kBedSymbol = qRgb(250, 120, 0);

bool near(QRgb a, QRgb b) {
    return std::abs(qRed(a) - qRed(b)) < 30 && std::abs(qGreen(a) - qGreen(b)) < 30 && std::abs(qBlue(a) - qBlue(b)) < 30;
}

// The rows (first, last) and columns (first, last) where a colour shows; -1 when nowhere.
struct Extent {
    int top = -1, bottom = -1, left = -1, right = -1;
    bool found() const { return top >= 0; }
};
Extent extentOf(const QImage& img, QRgb colour, QRect within = {}) {
    Extent e;
    const QRect r = within.isNull() ? img.rect() : within & img.rect();
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x)
            if (near(img.pixel(x, y), colour)) {
                if (e.top < 0 || y < e.top)
                    e.top = y;
                e.bottom = std::max(e.bottom, y);
                if (e.left < 0 || x < e.left)
                    e.left = x;
                e.right = std::max(e.right, x);
            }
    return e;
}

QByteArray tile(QRgb c) {
    kv::MetafileRecorder rec;
    const kv::ColorRef colour = kv::RGB(qRed(c), qGreen(c), qBlue(c));
    rec.selectObject(rec.createBrush(kv::solidBrush(colour)));
    rec.selectObject(rec.createPen(kv::makePen(kv::ps::Solid, 0, colour)));
    const QPoint pts[] = {{-1, -1}, {10, -1}, {10, 10}, {-1, 10}};
    rec.polygon(pts, 4);
    return kv::placeableHeaderBytes(96, 8, 8) + rec.finish();
}

// A TIFF image as its pixels, and its resolution; null when it cannot be read.
QImage readTiff(const QString& path, float* dpi = nullptr) {
    TIFF* t = TIFFOpen(QFile::encodeName(path).constData(), "r");
    if (!t)
        return {};
    uint32_t width = 0, height = 0;
    float xres = 0;
    TIFFGetField(t, TIFFTAG_IMAGEWIDTH, &width);
    TIFFGetField(t, TIFFTAG_IMAGELENGTH, &height);
    TIFFGetField(t, TIFFTAG_XRESOLUTION, &xres);
    if (dpi)
        *dpi = xres;
    QImage img(int(width), int(height), QImage::Format_RGB32);
    std::vector<uint8_t> row(size_t(TIFFScanlineSize(t)));
    for (uint32_t y = 0; y < height; ++y) {
        if (TIFFReadScanline(t, row.data(), y) != 1) {
            TIFFClose(t);
            return {};
        }
        for (uint32_t x = 0; x < width; ++x)
            img.setPixel(int(x), int(y), qRgb(row[3 * x], row[3 * x + 1], row[3 * x + 2]));
    }
    TIFFClose(t);
    return img;
}

} // namespace

class PrintedLog : public GeologistDay {
protected:
    // A new log of well W-P from the template, described from 0 to 30 m.
    CSplitFrame* DescribedLog() {
        CMainFrame* frame = Start();
        if (!frame)
            return nullptr;
        CSplitFrame* log = NewLog(frame, "W-P", "Print 1", "SYSTEM", 0);
        if (!log)
            return nullptr;
        Describe_(db_.db(), log->GetDocument()->GetLogId());
        if (CDBDictionary* d = app_->GetDictionary())
            d->LoadSymbolDictionary(true);
        // The log's tracks built again, as the layout builder leaves them.
        log->RebuildPanes(*kv::PaneRebuild::Find(QStringLiteral("Options > Log Configuration Builder")));
        log->GetDocument()->RefreshData(-1);
        QCoreApplication::processEvents();
        if (!qEnvironmentVariable("KV_DAY_PICTURES").isEmpty())
            log->grab().save(qEnvironmentVariable("KV_DAY_PICTURES") + "/screen.png");
        unanswered_.clear();
        ui_->boxes.clear();
        return log;
    }
    void Describe_(CDynaDatabase& db, const QString& logId) {
        const QString home = dir_.path() + "/home";
        auto writeSymbol = [&](const QString& name, const QByteArray& bytes) {
            for (const char* folder : {"/symbol/", "/symbolm/"}) {
                QDir().mkpath(home + folder);
                QFile f(home + folder + name);
                f.open(QIODevice::WriteOnly);
                f.write(bytes);
            }
        };
        for (const Bed& b : kBeds) {
            db.execute("INSERT INTO KV_SYMBOL (SHORT_FORM, CATEGORY, LONG_FORM, FILENAME, ORIGINAL_SCALE, WIDTH, "
                       "HEIGHT, REPEATABLE, MIN_SCREEN_SCALE, MIN_PRINTER_SCALE, ALIGNMENT, SCALING_X, SCALING_Y, "
                       "SYMBOL_TYPE, UDC) VALUES (?, 'rock', 'Test rock', ?, 240, 8, 8, 'y', 900, 900, ' ', 'n', "
                       "'n', 'global', 'n')",
                       {QString::fromLatin1(b.rock), QString::fromLatin1(b.rock) + ".wmf"});
            writeSymbol(QString::fromLatin1(b.rock) + ".wmf", tile(b.colour));
            db.execute("INSERT INTO KV_LITH_INTERVAL (UWI, LITH_LOG_ID, TOP_DEPTH, BASE_DEPTH) VALUES "
                       "('W-P', 'GEOLOGIST', ?, ?)",
                       {b.top, b.base});
            db.execute("INSERT INTO KV_LITH_MAJOR_ROCK_TYPE (UWI, LITH_LOG_ID, TOP_DEPTH, BASE_DEPTH, "
                       "MAJOR_ROCK_TYPE, BEDDING_TYPE, MAJOR_ROCK_TYPE_PCT, SEQ_NO) VALUES ('W-P', 'GEOLOGIST', ?, ?, "
                       "?, 'whole bed', 100, 1)",
                       {b.top, b.base, QString::fromLatin1(b.rock)});
        }
        // A second layer in the lithology track: free sedimentary structures,
        // one magenta symbol at 14 to 15 m, 0.6 inch into the track.
        copyTemplateLayer(db, logId, "Sedimentary Structures (FS)", "Lithology", 0);
        db.execute("INSERT INTO KV_SYMBOL (SHORT_FORM, CATEGORY, LONG_FORM, FILENAME, ORIGINAL_SCALE, WIDTH, HEIGHT, "
                   "REPEATABLE, MIN_SCREEN_SCALE, MIN_PRINTER_SCALE, ALIGNMENT, SCALING_X, SCALING_Y, SYMBOL_TYPE, "
                   "UDC) VALUES ('xbd', 'xbed', 'cross bedding', 'xbd.wmf', 240, 8, 8, 'n', 900, 900, ' ', 'n', 'n', "
                   "'global', 'n')");
        writeSymbol("xbd.wmf", tile(kFreeSymbol));
        db.execute("INSERT INTO KV_NBR_SYMBOL (UWI, TOP_DEPTH, BASE_DEPTH, POS_X, LONG_FORM, SHORT_FORM, CATEGORY, "
                   "ABUNDANCE, BED_RESTRICTED) VALUES ('W-P', 14, 15, 0.6, 'cross bedding', 'xbd', 'xbed', 0, 'n')");
        // A third layer there: sedimentary structures of the beds, one orange
        // symbol in the last bed at 24 to 25 m, 0.9 inch into the track.
        copyTemplateLayer(db, logId, "Sedimentary Structures", "Lithology", 0);
        db.execute("UPDATE KV_LOG_LAYER SET LITH_LOG_ID = 'GEOLOGIST' WHERE PRJ_ID = ? AND ID = 'Sedimentary "
                   "Structures'",
                   {logId});
        db.execute("INSERT INTO KV_SYMBOL (SHORT_FORM, CATEGORY, LONG_FORM, FILENAME, ORIGINAL_SCALE, WIDTH, HEIGHT, "
                   "REPEATABLE, MIN_SCREEN_SCALE, MIN_PRINTER_SCALE, ALIGNMENT, SCALING_X, SCALING_Y, SYMBOL_TYPE, "
                   "UDC) VALUES ('xbb', 'xlam', 'bed cross bedding', 'xbb.wmf', 240, 8, 8, 'n', 900, 900, ' ', 'n', "
                   "'n', 'global', 'n')");
        writeSymbol("xbb.wmf", tile(kBedSymbol));
        db.execute("INSERT INTO KV_LITH_CATEGORY_TYPE (UWI, LITH_LOG_ID, TOP_DEPTH, BASE_DEPTH, MAJOR_ROCK_TYPE, "
                   "BEDDING_TYPE, CATEGORY, OBJ_TYPE, PCT_DISTRIBUTION, SEQ_NO, DISPLAY_X, DISPLAY_Y, IS_GENERIC) "
                   "VALUES ('W-P', 'GEOLOGIST', 20, 30, 'trc', 'whole bed', 'cra', 'xbb xlam', 0, 1, '0.90|1.00', "
                   "'24.00,25.00', 'N')");
        // A formation top in the description track, beside its comments,
        // its name at the track's right end as the entry form leaves it.
        copyTemplateLayer(db, logId, "Formations", "Description", 0);
        db.execute("INSERT INTO KV_FORMATION (UWI, ID, FORMATION, SHORT_FORMATION, SAMPLE_TOP_MD, ALIGNMENT) "
                   "VALUES ('W-P', 1, 'Viking', 'VIK', 12, 'r')");
        // Gamma ray from 0 to 30 m, 0 to 150 API in four divisions, with the
        // LAS import's straight shift; far below the scale down to 2 m.
        CXYBinary xy;
        for (double d = 0; d <= 30; d += 0.25)
            xy.Append(d, d < 2 ? -2324.28 : 75 + 50 * std::sin(d));
        db.execute("INSERT INTO KV_DIGITAL_CURVE (UWI, ID, UNITS, DEPTH_UNITS, NULL_VALUE, DIGITS) "
                   "VALUES ('W-P', 'GR', 'gapi', 'm', -999.25, ?)",
                   {xy.GetBytes()});
        db.execute("INSERT INTO KV_DIGITAL_CURVE_SCALE (UWI, CURVE_ID, TOP_DEPTH, BOTTOM_DEPTH, LEFT_SCALE, "
                   "RIGHT_SCALE, BACKUP_SCALE_TYPE) VALUES ('W-P', 'GR', 0, 0, 0, 150, 'straight shift')");
        // A framed text box of the log at 5 m.
        db.execute("INSERT INTO KV_RTF_ANNOTATION (UWI, GROUP_ID, ID, TEXT_DESC, TEXT_X, TEXT_Y, TEXT_RIGHT, "
                   "TEXT_BOTTOM, TEXT_DISPLAY, BOX_DISPLAY, LINE_DISPLAY, FONT_SIZE) VALUES ('W-P', ?, 1, "
                   "'Sandstone, good oil show', 0.2, 5, 2.5, 0.5, 'Y', 'Y', 'N', 12)",
                   {logId});
    }
    // A copy of a layer of the template log into a track of the log.
    static void copyTemplateLayer(CDynaDatabase& db, const QString& logId, const char* layer, const char* track,
                                  int seq) {
        static const char* columns =
            "FG_COLOR, BG_COLOR, DISPLAY_FORMAT, DEPTH_OFFSET, Y_GRID_STYLE, Y_SCALE_DIRECTION, Y_GRID_ALIGNMENT, "
            "X_INC_CYCLE, X_MINOR_CYCLE, X_MAJOR_CYCLE, X_GRID_TYPE, X_GRID_CYCLE, X_GRID_STYLE, X_SCALE_DIRECTION, "
            "X_GRID_ALIGNMENT, X_GRID_LEFT_SCALE, X_GRID_RIGHT_SCALE, X_GRID_SCALE_UNITS, LINE_PATTERN, LINE_WIDTH, "
            "LINE_STYLE, LINE_COLOR, X_GRID_DISPLAY, Y_GRID_DISPLAY, X_SCALE_DISPLAY, KV_DIGITAL_CURVE_ID, "
            "LITH_LOG_ID, ANNOTATION_GROUP_ID, BITMASK";
        db.execute(QStringLiteral("INSERT INTO KV_LOG_LAYER (PRJ_ID, LOG_CONFIG_ID, TRACK_ID, ID, OBJ_TYPE, SEQ_NO, "
                                  "DISPLAY, %1) SELECT t.PRJ_ID, t.LOG_CONFIG_ID, t.ID, s.ID, s.OBJ_TYPE, ?, 'Y', %2 "
                                  "FROM KV_LOG_TRACK t, KV_LOG_LAYER s WHERE t.PRJ_ID = ? AND t.ID = ? AND "
                                  "s.PRJ_ID = 'SYSTEM' AND s.ID = ?")
                       .arg(QString::fromLatin1(columns),
                            QString::fromLatin1(columns).replace(QStringLiteral(", "), QStringLiteral(", s.")).prepend("s.")),
                   {seq, logId, QString::fromLatin1(track), QString::fromLatin1(layer)});
    }

    // Print Log of 0 to 30 m at 1:240 to a PDF on the paper of the printer
    // (a device-mode paper code) and the dialog's `paper`; the pages rendered.
    std::vector<QImage> PrintPdf(CMainFrame* frame, int paperCode, const QString& paper, QString* pdfOut = nullptr,
                                 std::function<void(CExtLogPrintDlg&)> more = {}) {
        const QString pdf = dir_.path() + QStringLiteral("/log-%1.pdf").arg(paperCode);
        QFile::remove(pdf);
        kv::PrinterSelection s;
        s.device = s.port = pdf;
        s.paperSize = paperCode;
        app_->PrinterStore().Replace(s);
        app_->m_printer = s;
        Answer_("CExtLogPrintDlg", [paper, more](QDialog& d) {
            auto& dlg = static_cast<CExtLogPrintDlg&>(d);
            dlg.setCurSel(CExtLogPrintDlg::IdSection, 1); // "User-defined Interval"
            dlg.setItemText(CExtLogPrintDlg::IdFrom, "0");
            dlg.setItemText(CExtLogPrintDlg::IdTo, "30");
            dlg.setItemText(CExtLogPrintDlg::IdLogScale, "240 ");
            if (!paper.isEmpty())
                dlg.setCurSel(CExtLogPrintDlg::IdPaper, dlg.findStringExact(CExtLogPrintDlg::IdPaper, -1, paper));
            dlg.setCheck(CExtLogPrintDlg::IdLogHeader, 1);
            dlg.setCheck(CExtLogPrintDlg::IdLogFooter, 1);
            dlg.clickButton(CExtLogPrintDlg::IdColorColor);
            if (more)
                more(dlg);
            dlg.clickButton(kv::IdOk);
            return true;
        });
        frame->executeCommand(57607);
        if (pdfOut)
            *pdfOut = pdf;
        return RenderPdf(pdf, kDpi);
    }
    // Runs Options > Log Configuration Builder (answered by the test) and
    // gives the rebuilt log's document and its pane of `track` (null when the
    // track is not shown).
    CPaneView* AfterLogBuilder(CMainFrame* frame, const QString& track, CKelvaneDoc** doc) {
        frame->executeCommand(6032);
        QCoreApplication::processEvents();
        auto* log = dynamic_cast<CSplitFrame*>(frame->activeChild());
        *doc = log ? log->GetDocument() : nullptr;
        return log ? PaneOf(log, track) : nullptr;
    }
    // The title of a track's heading alone, then each layer's heading alone
    // (the others drawn on a scratch picture), in the strip of `inches` on
    // the screen or on paper.
    struct Strip {
        std::vector<QImage> alone;
        int from = 0, length = 0;
    };
    static Strip Headings(CPaneView* pane, CKelvaneDoc* doc, double inches, bool paper) {
        const int W = pane->width(), bottom = pane->m_layers.front()->m_rcLayer.bottom;
        const double kept = doc->m_pConfigSet->m_HEADER_LENGTH.GetValue(0.0);
        doc->m_pConfigSet->m_HEADER_LENGTH.SetValue(inches);
        Strip s;
        s.length = int(std::lround(inches * 96));
        s.from = paper ? bottom : 0;
        QImage title = kv::makeImage(W, s.from + s.length, 96);
        int room = 0;
        pane->m_bPrintPass = paper;
        {
            kv::DC dc(&title);
            doc->ComputeHeaderHeight(&dc);
            room = pane->DrawTrackTitle(dc, paper);
        }
        s.alone.push_back(title);
        for (size_t only = 0; only < pane->m_layers.size(); ++only) {
            QImage img = kv::makeImage(W, s.from + s.length, 96), scratch = kv::makeImage(1, 1, 96);
            {
                kv::DC dc(&img), other(&scratch);
                pane->ShareHeadingSlots(dc, paper, room);
                int line = 0;
                for (size_t i = 0; i < pane->m_layers.size(); ++i) {
                    CLayerView& v = *pane->m_layers[i];
                    v.m_bPrintPass = paper;
                    if (paper)
                        v.DrawPrintHeading(i == only ? dc : other, 0, &line);
                    else
                        v.DrawHeading(i == only ? dc : other, 0, &line);
                    v.m_bPrintPass = false;
                }
            }
            s.alone.push_back(img);
        }
        pane->m_bPrintPass = false;
        doc->m_pConfigSet->m_HEADER_LENGTH.SetValue(kept);
        doc->ComputeHeaderHeight(nullptr);
        return s;
    }
    // The pixels of the strip inked by two headings; `all` shows the strip's
    // ink, those pixels red.
    static int SharedInk(const Strip& s, QImage* all = nullptr) {
        const int W = s.alone.front().width();
        if (all)
            *all = kv::makeImage(W, s.length, 96);
        int shared = 0;
        for (int y = s.from; y < s.from + s.length; ++y)
            for (int x = 0; x < W; ++x) {
                int inked = 0;
                for (const QImage& img : s.alone)
                    inked += qGray(img.pixel(x, y)) < 200 ? 1 : 0;
                shared += inked > 1 ? 1 : 0;
                if (inked && all)
                    all->setPixel(x, y - s.from, inked > 1 ? qRgb(255, 0, 0) : qRgb(0, 0, 0));
            }
        return shared;
    }
};

TEST_F(PrintedLog, ZeroToThirtyMetresOnLetterAndA4) {
    CSplitFrame* log = DescribedLog();
    ASSERT_NE(log, nullptr) << Describe();
    CMainFrame* frame = app_->GetMainFrame();
    // Where the screen shows the symbol and the text box, in inches across
    // their track and the log.
    std::map<QString, double> left, width; // a track's left edge (inches from the log's left) and width
    double across = 0;
    CPaneView *lithology = nullptr, *description = nullptr;
    for (CPaneView* p : Panes(log)) {
        left[p->m_pTrack->m_ID] = across;
        width[p->m_pTrack->m_ID] = p->m_pTrack->m_WIDTH.GetValue(0.0);
        across += p->m_pTrack->m_WIDTH.GetValue(0.0);
        if (p->m_pTrack->m_ID == "Lithology")
            lithology = p;
        if (p->m_pTrack->m_ID == "Description")
            description = p;
    }
    ASSERT_NE(lithology, nullptr);
    ASSERT_NE(description, nullptr);
    // Across the track as a share of its width, on the screen and on paper:
    // the free symbol, the bed's symbol, the right end of the formation's name.
    const QImage screen = Picture(lithology);
    const Extent screenBed = extentOf(screen, kBeds[0].colour);
    ASSERT_TRUE(screenBed.found());
    auto share = [](int x, int left, int right) { return double(x - left) / (right - left + 1); };
    std::map<QRgb, double> screenShare;
    for (QRgb colour : {kFreeSymbol, kBedSymbol}) {
        const Extent e = extentOf(screen, colour);
        ASSERT_TRUE(e.found()) << std::hex << colour << ": the symbol on the screen";
        screenShare[colour] = share(e.left, screenBed.left, screenBed.right);
        EXPECT_GT(screenShare[colour], 0.1) << std::hex << colour; // inside the track, left of its edge
        EXPECT_LT(screenShare[colour], 0.8) << std::hex << colour;
    }
    (void)Picture(description);
    const CFormationView* formations = nullptr;
    for (const auto& view : description->m_layers)
        if (auto* f = dynamic_cast<const CFormationView*>(view.get()))
            formations = f;
    ASSERT_TRUE(formations && formations->Buffer() && formations->Buffer()->GetCount() == 1);
    const kv::Rect label = formations->Buffer()->RowAt(0)->m_rcLabel, layer = formations->m_rcLayer;
    ASSERT_FALSE(label.isEmpty()) << "the formation's name on the screen";
    const double screenName = share(label.right, layer.left, layer.right);
    for (const auto& [code, paper, inches] : {std::tuple{1, QStringLiteral("letter portrait"), QSizeF(8.5, 11)},
                                             std::tuple{9, QStringLiteral("A4 portrait"), QSizeF(8.27, 11.69)}}) {
        SCOPED_TRACE(code);
        QString pdf;
        const std::vector<QImage> pages = PrintPdf(frame, code, paper, &pdf);
        ASSERT_EQ(pages.size(), 1u) << Describe();
        const QImage& page = pages.front();
        EXPECT_NEAR(page.width(), inches.width() * kDpi, 3);
        EXPECT_NEAR(page.height(), inches.height() * kDpi, 3);
        // The beds: ten metres each, the last one to 30 m.
        const Extent first = extentOf(page, kBeds[0].colour), last = extentOf(page, kBeds[2].colour);
        ASSERT_TRUE(first.found() && last.found());
        const double tenMetres = 10 / 0.0254 / 240 * kDpi;
        EXPECT_NEAR(last.bottom - first.top, 3 * tenMetres, 4);
        EXPECT_NEAR(last.bottom - last.top, tenMetres, 4);
        // The log's left edge and the header's top on paper (the lithology
        // track's left edge is where the first bed starts).
        const int logLeft = first.left - int(std::lround(left["Lithology"] * kDpi));
        const int dataTop = first.top;
        const int header = int(std::lround(log->GetDocument()->m_pConfigSet->m_HEADER_LENGTH.GetValue(0.0) * kDpi));
        const int headerTop = dataTop - header;
        auto trackX = [&](const QString& track, double offsetIn) {
            return logLeft + int(std::lround((left[track] + offsetIn) * kDpi));
        };
        // The names of the lithology and description tracks' layers stand
        // apart: two separate runs of ink across each track's heading.
        for (const char* track : {"Lithology", "Description"}) {
            int runs = 0;
            bool in = false;
            for (int x = trackX(track, 0) + 4; x < trackX(track, width[track]) - 4; ++x) {
                bool ink = false;
                for (int y = headerTop + header / 5; y < dataTop - header / 10 && !ink; ++y)
                    ink = qGray(page.pixel(x, y)) < 128;
                runs += ink && !in ? 1 : 0;
                in = ink;
            }
            EXPECT_GE(runs, 2) << track;
        }
        // The words of the page: the curve's scale values inside its
        // heading, the top and bottom depth labels inside the data.
        const std::vector<PdfWord> words = PdfWords(pdf, kDpi, 1);
        auto find = [&](const QString& text, double yLo, double yHi, double xLo, double xHi) {
            for (const PdfWord& w : words)
                if (w.text == text && w.box.top() >= yLo && w.box.bottom() <= yHi && w.box.left() >= xLo &&
                    w.box.right() <= xHi)
                    return true;
            return false;
        };
        for (const char* value : {"37.5", "75", "112.5"})
            EXPECT_TRUE(find(QString::fromLatin1(value), headerTop, dataTop + 1, trackX("Curves", 0),
                             trackX("Depth", 0)))
                << value;
        for (const char* depth : {"0", "30"})
            EXPECT_TRUE(find(QString::fromLatin1(depth), dataTop - 1, last.bottom + 2, trackX("Depth", 0),
                             trackX("Lithology", 0) + 1))
                << depth << " m";
        // The free symbol from 14 m down at its stored 0.6 inch, the bed's
        // from 24 m; both at the share of the track the screen shows.
        const Extent symbol = extentOf(page, kFreeSymbol), bedSymbol = extentOf(page, kBedSymbol);
        ASSERT_TRUE(symbol.found() && bedSymbol.found());
        EXPECT_NEAR(symbol.top - dataTop, 14 * tenMetres / 10, 6);
        EXPECT_NEAR((symbol.left - trackX("Lithology", 0)) / double(kDpi), 0.6, 0.08);
        EXPECT_NEAR(bedSymbol.top - dataTop, 24 * tenMetres / 10, 6);
        for (const auto& [colour, e] : {std::pair{kFreeSymbol, symbol}, std::pair{kBedSymbol, bedSymbol}})
            EXPECT_NEAR(share(e.left, first.left, first.right), screenShare[colour], 0.03) << std::hex << colour;
        // The formation's name at 12 m, ending where the screen ends it.
        const PdfWord* name = nullptr;
        for (const PdfWord& w : words)
            if (w.text == QLatin1String("Viking"))
                name = &w;
        ASSERT_NE(name, nullptr) << "the formation's name on paper";
        EXPECT_NEAR(name->box.top() - dataTop, 12 * tenMetres / 10, 4);
        EXPECT_NEAR(share(int(name->box.right()), trackX("Description", 0), trackX("Description", width["Description"])),
                    screenName, 0.03);
        // The tinted stretch above 2 m keeps the curve track's grid lines
        // visible through it, as the screen does.
        const int tintRow = dataTop + int(tenMetres / 10);
        int tinted = 0, lines = 0;
        for (int x = trackX("Curves", 0.6); x < trackX("Depth", 0) - 4; ++x) {
            const QRgb c = page.pixel(x, tintRow);
            tinted += qGreen(c) > 200 && qRed(c) < 230 ? 1 : 0;
            lines += qGray(c) < 140 && qGray(page.pixel(x - 1, tintRow)) >= 140 ? 1 : 0;
        }
        EXPECT_GT(tinted, kDpi / 2);
        EXPECT_GE(lines, 3);
        // The text box at 5 m, 0.2 inch into the log, on a white ground:
        // framed, and no grid line through its lower half.
        const int boxTop = dataTop + int(5 * tenMetres / 10), boxLeft = logLeft + int(0.2 * kDpi);
        int frame = 0, inside = 0;
        for (int x = boxLeft + int(0.3 * kDpi); x < boxLeft + int(2 * kDpi); ++x) {
            for (int y = boxTop - 3; y <= boxTop + 3; ++y)
                frame += qGray(page.pixel(x, y)) < 128 ? 1 : 0;
            for (int y = boxTop + int(0.17 * kDpi); y < boxTop + int(0.4 * kDpi); ++y)
                inside += qGray(page.pixel(x, y)) < 200 ? 1 : 0;
        }
        EXPECT_GT(frame, int(1.5 * kDpi));
        EXPECT_EQ(inside, 0);
    }
}

// What the screen shows is on paper: a cross-bedding symbol of a bed as often
// as on the screen, though its picture on paper is rendered at its own
// smaller printer scale; the gamma ray in "Track Fill" filled over a stretch
// merged from a coarser file and empty over a gap with no data.
TEST_F(PrintedLog, PaperRepeatsSymbolsAsTheScreenAndLeavesCurveGapsEmpty) {
    kvtest::InstallLibrarySymbols(dir_.path() + "/home", {"ss_planxbdg.wmf"});
    CSplitFrame* log = DescribedLog();
    ASSERT_NE(log, nullptr) << Describe();
    CMainFrame* frame = app_->GetMainFrame();
    CKelvaneDoc* doc = log->GetDocument();
    // Planar cross-bedding (drawn at 1:200 on the screen from 1:200 on, at
    // 1:240 on paper) placed over 10 to 13 m of the second bed.
    db_->execute("INSERT INTO KV_LITH_CATEGORY_TYPE (UWI, LITH_LOG_ID, TOP_DEPTH, BASE_DEPTH, MAJOR_ROCK_TYPE, "
                 "BEDDING_TYPE, CATEGORY, OBJ_TYPE, PCT_DISTRIBUTION, SEQ_NO, DISPLAY_X, DISPLAY_Y, IS_GENERIC) "
                 "VALUES ('W-P', 'GEOLOGIST', 10, 20, 'trb', 'whole bed', 'cra', 'planxbdg xbed', 0, 1, "
                 "'0.30|1.00', '10.00,13.00', 'N')");
    // The gamma ray: 0.1 m to 6 m, 2 m samples merged in to 14 m, 0.1 m to
    // 18 m, nothing to 26 m, 0.1 m again to 30 m; in "Track Fill".
    CXYBinary xy;
    for (int i = 0; i <= 60; ++i)
        xy.Append(i * 0.1, 75);
    for (int i = 1; i <= 4; ++i)
        xy.Append(6 + 2 * i, 75);
    for (int i = 1; i <= 40; ++i)
        xy.Append(14 + i * 0.1, 75);
    for (int i = 0; i <= 40; ++i)
        xy.Append(26 + i * 0.1, 75);
    db_->execute("UPDATE KV_DIGITAL_CURVE SET DIGITS = ? WHERE UWI = 'W-P' AND ID = 'GR'", {xy.GetBytes()});
    db_->execute("UPDATE KV_LOG_LAYER SET LINE_PATTERN = 'Track' WHERE PRJ_ID = ? AND KV_DIGITAL_CURVE_ID = 'GR'",
                 {doc->GetLogId()});
    if (CDBDictionary* d = app_->GetDictionary())
        d->LoadSymbolDictionary(true);
    log->RebuildPanes(*kv::PaneRebuild::Find(QStringLiteral("Options > Log Configuration Builder")));
    doc->SetLogScale(240);
    doc->RefreshData(-1);
    QCoreApplication::processEvents();
    CPaneView* lithology = PaneOf(log, "Lithology");
    CPaneView* curves = PaneOf(log, "Curves");
    ASSERT_TRUE(lithology && curves);

    // Symbols over 10 to 13 m in the second bed: a run of rows with ink
    // other than the bed's colour, after rows without, is one.
    auto symbolRuns = [](const QImage& img) {
        const Extent bed = extentOf(img, kBeds[1].colour);
        const double perMetre = (bed.bottom - bed.top + 1) / 10.0;
        int runs = 0;
        bool in = false;
        for (int y = bed.top + int(0.15 * perMetre); y < bed.top + int(2.98 * perMetre); ++y) {
            bool ink = false;
            for (int x = bed.left + 1; x < bed.right && !ink; ++x)
                ink = !near(img.pixel(x, y), kBeds[1].colour);
            runs += ink && !in ? 1 : 0;
            in = ink;
        }
        return runs;
    };
    const QImage screen = Picture(lithology);
    if (!qEnvironmentVariable("KV_DAY_PICTURES").isEmpty())
        screen.save(qEnvironmentVariable("KV_DAY_PICTURES") + "/repeats-screen.png");
    EXPECT_EQ(symbolRuns(screen), 1);

    const std::vector<QImage> pages = PrintPdf(frame, 1, QStringLiteral("letter portrait"));
    ASSERT_EQ(pages.size(), 1u) << Describe();
    const QImage& page = pages.front();
    if (!qEnvironmentVariable("KV_DAY_PICTURES").isEmpty())
        page.save(qEnvironmentVariable("KV_DAY_PICTURES") + "/repeats-paper.png");
    EXPECT_EQ(symbolRuns(page), 1) << "the screen shows the symbol once";

    // The curve track on paper (left of the log to the depth track), row by
    // row: the share of its pixels that are not white.
    const Extent first = extentOf(page, kBeds[0].colour);
    ASSERT_TRUE(first.found());
    const double metre = (first.bottom - first.top + 1) / 10.0;
    double across = 0, curvesWidth = 0;
    for (CPaneView* p : Panes(log)) {
        if (p == curves)
            curvesWidth = p->m_pTrack->m_WIDTH.GetValue(0.0);
        if (p == lithology)
            break;
        across += p->m_pTrack->m_WIDTH.GetValue(0.0);
    }
    const int logLeft = first.left - int(std::lround(across * kDpi));
    auto covered = [&](double top, double base) {
        int inked = 0, all = 0;
        for (int y = first.top + int(top * metre); y < first.top + int(base * metre); ++y)
            for (int x = logLeft + 4; x < logLeft + int(curvesWidth * kDpi) - 4; ++x, ++all)
                inked += qGray(page.pixel(x, y)) < 230 ? 1 : 0;
        return double(inked) / std::max(all, 1);
    };
    EXPECT_GT(covered(8.5, 13.5), 0.9) << "the stretch of 2 m samples is filled";
    EXPECT_LT(covered(19, 25), 0.3) << "the gap is left empty (grid lines only)";
}

// Print Log on papers smaller than letter (A5, B5, executive), whose report
// pages are laid on letter's templates: the title page and the tops page
// print whole, reduced onto the paper, every word and the frames' far edge
// on the page.
TEST_F(PrintedLog, ReportPagesPrintWholeOnSmallerPapers) {
    CSplitFrame* log = DescribedLog();
    ASSERT_NE(log, nullptr) << Describe();
    // The shipped title and tops templates of letter paper.
    QDir().mkpath(dir_.path() + "/home/REPORT");
    for (const char* name : {"headltp.tpt", "footltp.tpt"})
        ASSERT_TRUE(QFile::copy(QStringLiteral(KV_SOURCE_DIR "/../home/REPORT/") + name,
                                dir_.path() + "/home/REPORT/" + name))
            << name;
    for (const auto& [code, paper, inches] : {std::tuple{11, QStringLiteral("A5 portrait"), QSizeF(5.83, 8.27)},
                                             std::tuple{13, QStringLiteral("B5 portrait"), QSizeF(6.93, 9.84)},
                                             std::tuple{7, QStringLiteral("executive portrait"), QSizeF(7.5, 10)}}) {
        SCOPED_TRACE(paper.toStdString());
        QString pdf;
        // The log is wider than these papers: No to landscape, the paper stays portrait.
        ui_->answers = {kv::IdNo};
        ui_->boxes.clear();
        const std::vector<QImage> pages = PrintPdf(app_->GetMainFrame(), code, paper, &pdf, [](CExtLogPrintDlg& dlg) {
            dlg.setCheck(CExtLogPrintDlg::IdTitlePage, 1);
            dlg.setCheck(CExtLogPrintDlg::IdFormationTops, 1);
        });
        ASSERT_GE(pages.size(), 3u) << Describe();
        for (const int index : {0, int(pages.size()) - 1}) {
            SCOPED_TRACE(index == 0 ? "title page" : "tops page");
            const QImage& page = pages[size_t(index)];
            EXPECT_NEAR(page.width(), inches.width() * kDpi, 3);
            EXPECT_NEAR(page.height(), inches.height() * kDpi, 3);
            const std::vector<PdfWord> words = PdfWords(pdf, kDpi, index + 1);
            EXPECT_FALSE(words.empty()) << Describe();
            for (const PdfWord& w : words)
                EXPECT_TRUE(QRectF(page.rect()).contains(w.box)) << w.text.toStdString() << " off the page";
            // The frames' left and right edges: columns with a long run of ink.
            const int run = int(0.3 * kDpi);
            int left = -1, right = -1;
            for (int x = 0; x < page.width(); ++x) {
                int longest = 0;
                for (int y = 0, n = 0; y < page.height(); ++y) {
                    n = qGray(page.pixel(x, y)) < 128 ? n + 1 : 0;
                    longest = std::max(longest, n);
                }
                if (longest >= run) {
                    left = left < 0 ? x : left;
                    right = x;
                }
            }
            ASSERT_GE(left, 0);
            EXPECT_GT(right - left, page.width() * 6 / 10) << "the frames' right edge is missing";
        }
    }
}

// Print to TIFF of the described log from a fresh database, OK on the
// dialog's own defaults: the TIFF at the resolution the dialog states, the
// interval whole and the footer after it; the added extension asks before it
// replaces a file.
TEST_F(PrintedLog, PrintToTiffWithItsDefaults) {
    CSplitFrame* log = DescribedLog();
    ASSERT_NE(log, nullptr) << Describe();
    CMainFrame* frame = app_->GetMainFrame();
    QString stated;
    Answer_("CPrintToBMPDlg", [&stated](QDialog& d) {
        auto& dlg = static_cast<CPrintToBMPDlg&>(d);
        stated = dlg.itemText(CPrintToBMPDlg::IdResolution);
        dlg.clickButton(kv::IdOk);
        return dlg.isEnded();
    });
    ui_->fileNames = {dir_.path() + "/log"};
    frame->executeCommand(10450);
    const QString tif = dir_.path() + "/log.TIF";
    ASSERT_TRUE(QFile::exists(tif)) << Describe();
    // The user is told where the image went.
    ASSERT_FALSE(ui_->boxes.empty());
    EXPECT_TRUE(ui_->boxes.back().text.startsWith("The image " + tif + " is written")) << Describe();
    const int dpi = QString(stated).remove(QStringLiteral("Resolution: ")).remove(QStringLiteral(" dpi")).toInt();
    EXPECT_GE(dpi, 300) << stated.toStdString();
    ASSERT_FALSE(ui_->saveFileDirs.empty());
    EXPECT_TRUE(ui_->saveFileDirs.back().startsWith(dir_.path() + "/home")) << ui_->saveFileDirs.back().toStdString();
    TIFF* t = TIFFOpen(QFile::encodeName(tif).constData(), "r");
    ASSERT_NE(t, nullptr);
    uint32_t width = 0, height = 0;
    float xres = 0, yres = 0;
    uint16_t unit = 0;
    TIFFGetField(t, TIFFTAG_IMAGEWIDTH, &width);
    TIFFGetField(t, TIFFTAG_IMAGELENGTH, &height);
    TIFFGetField(t, TIFFTAG_XRESOLUTION, &xres);
    TIFFGetField(t, TIFFTAG_YRESOLUTION, &yres);
    TIFFGetField(t, TIFFTAG_RESOLUTIONUNIT, &unit);
    EXPECT_EQ(unit, RESUNIT_INCH);
    EXPECT_FLOAT_EQ(xres, float(dpi));
    EXPECT_FLOAT_EQ(yres, float(dpi));
    QImage img(int(width), int(height), QImage::Format_RGB32);
    std::vector<uint8_t> row(size_t(TIFFScanlineSize(t)));
    for (uint32_t y = 0; y < height; ++y) {
        ASSERT_EQ(TIFFReadScanline(t, row.data(), y), 1);
        for (uint32_t x = 0; x < width; ++x)
            img.setPixel(int(x), int(y), qRgb(row[3 * x], row[3 * x + 1], row[3 * x + 2]));
    }
    TIFFClose(t);
    if (!qEnvironmentVariable("KV_DAY_PICTURES").isEmpty())
        img.save(qEnvironmentVariable("KV_DAY_PICTURES") + "/log-tiff.png");
    // The interval of the described beds, 0 to 30 m, whole at the image's resolution.
    const Extent first = extentOf(img, kBeds[0].colour), last = extentOf(img, kBeds[2].colour);
    ASSERT_TRUE(first.found() && last.found());
    const double tenMetres = 10 / 0.0254 / 240 * dpi;
    EXPECT_NEAR(last.bottom - first.top, 3 * tenMetres, 10);
    // The footer: its strip (the header's length) after the log, closed by
    // its line across the tracks, and room below it.
    const int strip = int(std::lround(log->GetDocument()->m_pConfigSet->m_HEADER_LENGTH.GetValue(0.0) * dpi));
    ASSERT_LT(last.bottom + strip + 2, img.height());
    int closing = -1;
    for (int y = last.bottom + strip - 6; y <= last.bottom + strip + 6; ++y) {
        int dark = 0;
        for (int x = 0; x < img.width(); ++x)
            dark += qGray(img.pixel(x, y)) < 100 ? 1 : 0;
        if (dark > img.width() / 2)
            closing = y;
    }
    EXPECT_GE(closing, 0) << "no closing line of the footer near row " << last.bottom + strip;

    // The same name again: the file with the extension added exists, and
    // the program asks before it replaces it; No keeps it.
    const QDateTime written = QFileInfo(tif).lastModified();
    ui_->fileNames = {dir_.path() + "/log"};
    ui_->answers = {kv::IdOk, kv::IdNo}; // the print size, then the question
    ui_->boxes.clear();
    frame->executeCommand(10450);
    bool asked = false;
    for (const auto& b : ui_->boxes)
        asked = asked || b.text == tif + " already exists.\nDo you want to replace it?";
    EXPECT_TRUE(asked) << Describe();
    EXPECT_EQ(QFileInfo(tif).lastModified(), written);
}

// A text box open for typing prints as the screen shows it, with the words
// typed in it and not yet stored: on the page of Print Log, and in the image
// of Print to TIFF exactly as the box prints once those words are stored.
TEST_F(PrintedLog, ATextBoxOpenForTypingPrintsWhatItShows) {
    CSplitFrame* log = DescribedLog();
    ASSERT_NE(log, nullptr) << Describe();
    CMainFrame* frame = app_->GetMainFrame();
    CKelvaneDoc* doc = log->GetDocument();
    CPaneView* description = PaneOf(log, "Description");
    ASSERT_NE(description, nullptr);
    // A framed comment of the track, 1.5 by 0.4 inches at 25 m.
    db_->execute("INSERT INTO KV_RTF_ANNOTATION (UWI, GROUP_ID, ID, TEXT_DESC, TEXT_X, TEXT_Y, TEXT_RIGHT, "
                 "TEXT_BOTTOM, TEXT_DISPLAY, BOX_DISPLAY, LINE_DISPLAY) VALUES ('W-P', 'Notes1', 1, ?, 0.3, 25, 1.5, "
                 "0.4, 'Y', 'Y', 'N')",
                 {QStringLiteral("{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\pard\\f0\\fs24 Calcite veins\\par}")});
    doc->RefreshData(-1);
    // The comments picked in the track's layer list, the box clicked open
    // and its words typed over.
    int comments = -1;
    for (size_t i = 0; i < description->m_layers.size(); ++i)
        if (dynamic_cast<CExtRichEditView*>(description->m_layers[i].get()) &&
            description->m_layers[i]->m_pLayer->m_ANNOTATION_GROUP_ID == QLatin1String("Notes1"))
            comments = int(i);
    ASSERT_GE(comments, 0);
    description->OnActiveLayerChange(comments);
    auto* view = dynamic_cast<CExtRichEditView*>(description->m_pActiveLayer);
    ASSERT_NE(view, nullptr);
    QTest::mouseClick(description, Qt::LeftButton, Qt::NoModifier, QPoint(60, doc->DepthToPixel(25) + 10));
    QCoreApplication::processEvents();
    QPointer<CAnnoRichEditCtrl> editor = view->Editor();
    ASSERT_TRUE(editor) << "the click opened no box";
    QTest::keyClick(editor, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(editor, "Mudstone typed");
    const auto stored = [this] {
        const auto r = db_->selectTexts("SELECT TEXT_DESC FROM KV_RTF_ANNOTATION WHERE UWI = 'W-P' AND GROUP_ID = "
                                        "'Notes1' AND ID = 1");
        return r.empty() ? QString() : kv::annotations::RtfToPlain(r.front().value(0)).trimmed();
    };
    ASSERT_EQ(editor->toPlainText().trimmed(), "Mudstone typed");
    ASSERT_EQ(stored(), "Calcite veins");

    // Print Log: the page holds the typed words, not the stored ones.
    QString pdf;
    ASSERT_EQ(PrintPdf(frame, 9, "A4 portrait", &pdf).size(), 1u) << Describe();
    QStringList words;
    for (const PdfWord& w : PdfWords(pdf, kDpi, 1))
        words << w.text;
    EXPECT_TRUE(words.contains("Mudstone") && words.contains("typed")) << words.join(' ').toStdString();
    EXPECT_FALSE(words.contains("Calcite") || words.contains("veins")) << words.join(' ').toStdString();
    ASSERT_TRUE(editor && editor->isVisible()) << "printing closed the box";

    // Print to TIFF with the box open, then once its words are stored (a
    // click elsewhere in the track): the box's rows are the same in both.
    Answer_("CPrintToBMPDlg", [](QDialog& d) {
        static_cast<CPrintToBMPDlg&>(d).clickButton(kv::IdOk);
        return true;
    });
    const auto printTiff = [&](const QString& name, float* dpi) {
        ui_->fileNames = {dir_.path() + "/" + name};
        frame->executeCommand(10450);
        return readTiff(dir_.path() + "/" + name + ".TIF", dpi);
    };
    float dpi = 0;
    const QImage open = printTiff("open", &dpi);
    ASSERT_FALSE(open.isNull()) << Describe();
    ASSERT_TRUE(editor && editor->isVisible()) << "printing closed the box";
    QTest::mouseClick(description, Qt::LeftButton, Qt::NoModifier, QPoint(50, doc->DepthToPixel(20)));
    QCoreApplication::processEvents();
    ASSERT_FALSE(view->Editor()) << "the click elsewhere left the box open";
    ASSERT_EQ(stored(), "Mudstone typed");
    const QImage closed = printTiff("stored", nullptr);
    ASSERT_FALSE(closed.isNull()) << Describe();
    ASSERT_EQ(open.size(), closed.size());
    const int dataTop = extentOf(closed, kBeds[0].colour).top;
    ASSERT_GE(dataTop, 0);
    const double metre = 1 / 0.0254 / 240 * dpi;
    const int from = dataTop + int(25 * metre) - int(0.05 * dpi), to = dataTop + int(25 * metre) + int(0.5 * dpi);
    const auto differing = [&](const QImage& a, const QImage& b) {
        int n = 0;
        for (int y = from; y <= to; ++y)
            for (int x = 0; x < a.width(); ++x)
                n += std::abs(qGray(a.pixel(x, y)) - qGray(b.pixel(x, y))) > 64 ? 1 : 0;
        return n;
    };
    EXPECT_LT(differing(open, closed), 20) << "the open box printed otherwise than the stored one";
    // The box is what those rows show: without it they print otherwise.
    db_->execute("DELETE FROM KV_RTF_ANNOTATION WHERE GROUP_ID = 'Notes1'");
    doc->RefreshData(-1);
    const QImage none = printTiff("none", nullptr);
    ASSERT_EQ(none.size(), closed.size()) << Describe();
    EXPECT_GT(differing(none, closed), int(0.5 * dpi)) << "the stored box is not in the rows looked at";
    if (!qEnvironmentVariable("KV_DAY_PICTURES").isEmpty()) {
        open.save(qEnvironmentVariable("KV_DAY_PICTURES") + "/tiff-box-open.png");
        closed.save(qEnvironmentVariable("KV_DAY_PICTURES") + "/tiff-box-stored.png");
    }
}

// A letter printer set to A4 in Printer Setup from the Print Log dialog: the
// paper list follows it and offers every paper the printer takes, the
// interval per page is A4's, and the PDF is A4.
TEST_F(PrintedLog, PrinterSetupToA4ReachesThePage) {
    CSplitFrame* log = DescribedLog();
    ASSERT_NE(log, nullptr) << Describe();
    CMainFrame* frame = app_->GetMainFrame();
    const QString pdf = dir_.path() + QStringLiteral("/log-a4.pdf");
    kv::PrinterSelection letter;
    letter.device = letter.port = pdf;
    letter.paperSize = 1;
    app_->PrinterStore().Replace(letter);
    app_->m_printer = letter;
    // Properties > Page size A4 in the printer's own dialog.
    app_->m_fnPrintSetupDialog = [](QWidget*, kv::PrinterSelection& s) {
        s.paperSize = 9;
        s.paperWidth = 2100;
        s.paperLength = 2970;
        return true;
    };
    QString before, after, perPage;
    QStringList papers;
    Answer_("CExtLogPrintDlg", [&](QDialog& d) {
        auto& dlg = static_cast<CExtLogPrintDlg&>(d);
        before = dlg.itemText(CExtLogPrintDlg::IdPaper);
        for (int i = 0; i < dlg.count(CExtLogPrintDlg::IdPaper); ++i)
            papers << dlg.stringAt(CExtLogPrintDlg::IdPaper, i);
        dlg.setCurSel(CExtLogPrintDlg::IdSection, 1);
        dlg.setItemText(CExtLogPrintDlg::IdFrom, "0");
        dlg.setItemText(CExtLogPrintDlg::IdTo, "30");
        dlg.setItemText(CExtLogPrintDlg::IdLogScale, "240 ");
        dlg.clickButton(CExtLogPrintDlg::IdPrinterSetup);
        after = dlg.itemText(CExtLogPrintDlg::IdPaper);
        perPage = dlg.itemText(CExtLogPrintDlg::IdIntervalPerPage);
        dlg.clickButton(kv::IdOk);
        return true;
    });
    frame->executeCommand(57607);
    EXPECT_EQ(before, QStringLiteral("letter portrait"));
    for (const char* paper : {"A4 portrait", "A4 landscape", "A3 portrait", "legal landscape"})
        EXPECT_TRUE(papers.contains(QString::fromLatin1(paper))) << paper;
    EXPECT_EQ(after, QStringLiteral("A4 portrait"));
    // The printable part of 297 mm of paper at 1:240 (71.28 m), in metres:
    // a PDF prints the whole sheet, a printer less.
    EXPECT_TRUE(perPage.endsWith(QStringLiteral(" m"))) << perPage.toStdString();
    EXPECT_LE(perPage.section(u' ', 0, 0).toDouble(), 71.28);
    EXPECT_GT(perPage.section(u' ', 0, 0).toDouble(), 0.9 * 71.28);
    const std::vector<QImage> pages = RenderPdf(pdf, kDpi);
    ASSERT_EQ(pages.size(), 1u) << Describe();
    EXPECT_NEAR(pages.front().width(), 8.27 * kDpi, 3);
    EXPECT_NEAR(pages.front().height(), 11.69 * kDpi, 3);
}

// What the screen shows keeps its size and weight on A4 paper: the text box's
// 12 point text prints 12 points high, and a structure symbol drawn with a
// one-unit pen (as the shipped cross-bedding is) prints its strokes as heavy
// as the screen's.
TEST_F(PrintedLog, TextAndSymbolsPrintAtTheirSizeAndWeight) {
    CSplitFrame* log = DescribedLog();
    ASSERT_NE(log, nullptr) << Describe();
    // The free symbol becomes strokes: two horizontal lines and a slanted
    // one in a 50 x 21 area of 254 units an inch, pen one unit wide.
    {
        kv::MetafileRecorder rec;
        const kv::ColorRef magenta = kv::RGB(qRed(kFreeSymbol), qGreen(kFreeSymbol), qBlue(kFreeSymbol));
        rec.selectObject(rec.createPen(kv::makePen(kv::ps::Solid, 1, magenta)));
        rec.moveTo(2, 19);
        rec.lineTo(48, 19);
        rec.moveTo(2, 2);
        rec.lineTo(48, 2);
        rec.moveTo(4, 2);
        rec.lineTo(14, 19);
        const QByteArray bytes = kv::placeableHeaderBytes(254, 50, 21) + rec.finish();
        for (const char* folder : {"/home/symbol/", "/home/symbolm/"}) {
            QFile f(dir_.path() + folder + "xbd.wmf");
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(bytes);
        }
        db_->execute("UPDATE KV_SYMBOL SET WIDTH = 50, HEIGHT = 21, ORIGINAL_SCALE = 240 WHERE SHORT_FORM = 'xbd'");
        app_->GetDictionary()->LoadSymbolDictionary(true);
        // A comment of the Description track as one is typed there: rich
        // text of 12 points in a frameless box 1.5 by 0.4 inches at 25 m.
        db_->execute("INSERT INTO KV_RTF_ANNOTATION (UWI, GROUP_ID, ID, TEXT_DESC, TEXT_X, TEXT_Y, TEXT_RIGHT, "
                     "TEXT_BOTTOM, TEXT_DISPLAY, BOX_DISPLAY, LINE_DISPLAY) VALUES ('W-P', 'Notes1', 1, ?, 0.3, 25, "
                     "1.5, 0.4, 'y', 'n', 'n')",
                     {QStringLiteral("{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\pard\\f0\\fs24 Calcite veins\\par}")});
        log->GetDocument()->RefreshData(-1);
    }
    // A horizontal stroke's thickness in rows: the longest run of magenta
    // rows in a column of the symbol.
    auto strokeRows = [](const QImage& img) {
        const Extent e = extentOf(img, kFreeSymbol);
        int thickest = 0;
        // Right of the slanted stroke (the left fifth of the symbol).
        for (int x = e.left + (e.right - e.left) * 2 / 5; e.found() && x < e.right; ++x) {
            int run = 0;
            for (int y = e.top; y <= e.bottom; ++y) {
                const QRgb c = img.pixel(x, y);
                run = qRed(c) > 150 && qBlue(c) > 150 && qGreen(c) < 170 ? run + 1 : 0;
                thickest = std::max(thickest, run);
            }
        }
        return thickest;
    };
    CPaneView* lithology = PaneOf(log, "Lithology");
    ASSERT_NE(lithology, nullptr);
    const int screenRows = strokeRows(Picture(lithology));
    ASSERT_GE(screenRows, 1) << "the symbol on the screen";
    QString pdf;
    PrintPdf(app_->GetMainFrame(), 9, "A4 portrait", &pdf);
    constexpr int dpi = 300;
    const std::vector<QImage> pages = RenderPdf(pdf, dpi);
    ASSERT_EQ(pages.size(), 1u) << Describe();
    const int paperRows = strokeRows(pages.front());
    // As thick in inches as on the 96 dpi screen, within a pixel of either.
    EXPECT_GE(paperRows, int(screenRows * dpi / 96.0) - 1) << "screen " << screenRows;
    EXPECT_LE(paperRows, int((screenRows + 1) * dpi / 96.0) + 1) << "screen " << screenRows;
    // The text box's 12 point words stand 12 points high (the font's box:
    // ascent and descent, about 1.15 of its size).
    int words = 0;
    for (const PdfWord& w : PdfWords(pdf, 72, 1))
        if (w.text == "Sandstone," || w.text == "good" || w.text == "oil" || w.text == "show" ||
            w.text == "Calcite" || w.text == "veins") {
            ++words;
            EXPECT_GT(w.box.height(), 12 * 0.95) << w.text.toStdString();
            EXPECT_LT(w.box.height(), 12 * 1.4) << w.text.toStdString();
        }
    EXPECT_EQ(words, 6);
    // The frameless comment keeps its white ground on paper, as on the
    // screen: no grid line runs through its text.
    for (const PdfWord& w : PdfWords(pdf, dpi, 1))
        if (w.text == "Calcite") {
            const QImage& page = pages.front();
            const QRect line = w.box.toAlignedRect().adjusted(-int(0.5 * dpi), 0, int(0.8 * dpi), 0) & page.rect();
            for (int y = line.top(); y <= line.bottom(); ++y) {
                int dark = 0;
                for (int x = line.left(); x <= line.right(); ++x)
                    dark += qGray(page.pixel(x, y)) < 128 ? 1 : 0;
                EXPECT_LT(dark, line.width() / 2) << "a line through the text at row " << y - line.top();
            }
        }
}

// The Well Data and Drilling track of the template, shown through the Log
// Configuration Builder as a user shows it, with all its layers: on the
// screen and on paper no two headings, and no heading and the track's title,
// share a pixel, and every name written across the strip is written whole.
TEST_F(PrintedLog, WellDataTrackHeadingsStandApart) {
    CSplitFrame* log = DescribedLog();
    ASSERT_NE(log, nullptr) << Describe();
    CMainFrame* frame = app_->GetMainFrame();
    Answer_("CLogBuilderDlg", [](QDialog& d) {
        auto& b = static_cast<CLogBuilderDlg&>(d);
        for (int i = 0; i < b.count(CLogBuilderDlg::IdTracks); ++i)
            if (CLogBuilderDlg::TrackIdOf(b.stringAt(CLogBuilderDlg::IdTracks, i)) == "Well Data and Drilling") {
                b.setCurSel(CLogBuilderDlg::IdTracks, i);
                b.sendCommand(CLogBuilderDlg::IdTracks, kv::Notify::SelChange);
            }
        b.clickButton(CLogBuilderDlg::IdShowHide);
        b.clickButton(kv::IdCancel); // Exit
        return true;
    });
    CKelvaneDoc* doc = nullptr;
    CPaneView* pane = AfterLogBuilder(frame, "Well Data and Drilling", &doc);
    ASSERT_NE(pane, nullptr) << "the track is shown";
    ASSERT_EQ(pane->m_layers.size(), 15u);
    const QString pictures = qEnvironmentVariable("KV_DAY_PICTURES");
    const QImage shown = Picture(pane);
    if (!pictures.isEmpty())
        shown.save(pictures + "/welldata-screen.png");
    const int W = pane->width();
    auto headings = [&](double inches, bool paper) { return Headings(pane, doc, inches, paper); };
    // How far a heading's ink runs along the strip.
    auto extent = [](const Strip& s, size_t i) {
        int first = -1, last = -1;
        for (int y = s.from; y < s.from + s.length; ++y)
            for (int x = 0; x < s.alone[i].width(); ++x)
                if (qGray(s.alone[i].pixel(x, y)) < 200) {
                    first = first < 0 ? y : first;
                    last = y;
                }
        return first < 0 ? 0 : last - first + 1;
    };
    // The names as a strip of four inches writes them.
    const Strip tall = headings(4, false);
    const QStringList across{"Formations", "Extended Formations", "Ages", "Bit Records", "Drilling Schedule", "Casing",
                             "Well Tests", "Directional Survey", "MDT Pressures"};
    const double inches = doc->m_pConfigSet->m_HEADER_LENGTH.GetValue(0.0);
    for (const bool paper : {false, true}) {
        SCOPED_TRACE(paper ? "paper" : "screen");
        const Strip s = headings(inches, paper);
        QImage all;
        const int shared = SharedInk(s, &all);
        if (!pictures.isEmpty())
            all.save(pictures + QStringLiteral("/welldata-%1-all.png").arg(paper));
        EXPECT_EQ(shared, 0) << "pixels inked by two headings";
        for (size_t i = 0; i < pane->m_layers.size(); ++i) {
            const QString id = pane->m_layers[i]->m_pLayer->m_ID;
            if (across.contains(id))
                EXPECT_GE(extent(s, i + 1), extent(tall, i + 1) - 1) << id.toStdString() << " shortened";
            // The dip legend, its scale numbers included, keeps to its two
            // rows at the strip's data edge.
            if (id == "Dip Meter") {
                const int lo = paper ? s.from : s.from + s.length - 48, hi = lo + 48;
                int outside = 0, inside = 0;
                for (int y = s.from; y < s.from + s.length; ++y)
                    for (int x = 0; x < W; ++x)
                        if (qGray(s.alone[i + 1].pixel(x, y)) < 200)
                            ++(y >= lo && y < hi ? inside : outside);
                EXPECT_GT(inside, 100);
                EXPECT_EQ(outside, 0);
            }
        }
    }
    // The strat layers' column dividers keep to the data, out of the header.
    int dividers = 0;
    for (int x = 0; x < W; ++x) {
        int dots = 0;
        for (int y = 0; y < int(std::lround(inches * 96)); ++y)
            dots += shown.pixel(x, y) == qRgb(192, 192, 192) ? 1 : 0;
        dividers = std::max(dividers, dots);
    }
    EXPECT_LT(dividers, 10);
    // On paper the names are whole words.
    QString pdf;
    ASSERT_FALSE(PrintPdf(frame, 1, QStringLiteral("letter portrait"), &pdf).empty()) << Describe();
    QStringList words;
    for (const PdfWord& w : PdfWords(pdf, kDpi, 1))
        words << w.text;
    for (const char* word : {"Directional", "Survey", "Schedule", "Records", "Formation", "Member", "Period"})
        EXPECT_EQ(words.count(QString::fromLatin1(word)), 2) << word << ": in the header and the footer";
}

// The day's Description track (comments, then Grain Size, Core Plugs,
// Formations and Remarks added with the Log Configuration Builder): on the
// screen and on paper the grain-size labels, the plug layer's heading and
// the names keep apart, the labels in the grain-size layer's own row.
TEST_F(PrintedLog, DescriptionTrackHeadingsStandApart) {
    CSplitFrame* log = DescribedLog();
    ASSERT_NE(log, nullptr) << Describe();
    CMainFrame* frame = app_->GetMainFrame();
    const std::pair<const char*, const char*> copies[] = {{"Texture and Porosity", "Grain Size"},
                                                          {"Core", "Core Plugs"},
                                                          {"Well Data and Drilling", "Formations"},
                                                          {"Annotations", "Remarks"}};
    Answer_("CGetNameDlg", [](QDialog& d) {
        static_cast<kv::Dialog&>(d).clickButton(kv::IdOk); // the template's name
        return true;
    });
    Answer_("CLogBuilderDlg", [&](QDialog& d) {
        auto& b = static_cast<CLogBuilderDlg&>(d);
        auto select = [&b](int list, const QString& id, QString (*idOf)(const QString&)) {
            for (int i = 0; i < b.count(list); ++i)
                if ((idOf ? idOf(b.stringAt(list, i)) : b.stringAt(list, i)) == id) {
                    b.setCurSel(list, i);
                    b.sendCommand(list, kv::Notify::SelChange);
                }
        };
        for (const auto& [family, layer] : copies) {
            select(CLogBuilderDlg::IdTracks, "Description", &CLogBuilderDlg::TrackIdOf);
            select(CLogBuilderDlg::IdSrcTracks, QString::fromLatin1(family), nullptr);
            select(CLogBuilderDlg::IdSrcLayers, QString::fromLatin1(layer), nullptr);
            b.clickButton(CLogBuilderDlg::IdAdd);
        }
        b.clickButton(kv::IdCancel); // Exit
        return true;
    });
    CKelvaneDoc* doc = nullptr;
    CPaneView* pane = AfterLogBuilder(frame, "Description", &doc);
    ASSERT_NE(pane, nullptr);
    ASSERT_EQ(pane->m_layers.size(), 5u);
    const QString pictures = qEnvironmentVariable("KV_DAY_PICTURES");
    for (const bool paper : {false, true}) {
        SCOPED_TRACE(paper ? "paper" : "screen");
        QImage all;
        EXPECT_EQ(SharedInk(Headings(pane, doc, doc->m_pConfigSet->m_HEADER_LENGTH.GetValue(0.0), paper), &all), 0)
            << "pixels inked by two headings";
        if (!pictures.isEmpty())
            all.save(pictures + QStringLiteral("/description-%1-all.png").arg(paper));
    }
}

// Print to TIFF of the described log at 1:120 and 300 dpi, an interval
// several bands long: each band is a slice of one page of the interval. The
// image drawn band by band is the image drawn in one piece (the curve's
// scale, the depth labels, the formation's name and the box stand once, in
// place), and the marks of the depth, lithology and description tracks stand
// at the rows Print Log puts them on one page that holds the interval.
TEST_F(PrintedLog, TiffBandsAreSlicesOfOnePage) {
    CSplitFrame* log = DescribedLog();
    ASSERT_NE(log, nullptr) << Describe();
    CKelvaneDoc* doc = log->GetDocument();
    const std::vector<CPaneView*> panes = TrackPanesOf(*doc);
    CPrintToBMPDlg dlg;
    dlg.m_strDbUnits = doc->m_units;
    dlg.m_strPrintSection = QStringLiteral("User-defined Interval");
    dlg.m_dFrom = 0;
    dlg.m_dTo = 30;
    dlg.m_strScale = QStringLiteral("120");
    dlg.m_bHeader = 1;
    dlg.m_dMargin = 0;
    dlg.m_strPaperText = QStringLiteral("letter portrait");
    dlg.m_nDpi = 300;
    QImage banded, narrow, whole;
    {
        CPrintDocState state(*doc);
        CTiffImageJob job;
        ASSERT_TRUE(BuildTiffImage(*doc, panes, dlg, job));
        ASSERT_EQ(job.m_nBandRows, 2048);
        ASSERT_GT(job.m_nHeight, 2048);
        banded = job.RenderWhole();
        job.m_nBandRows = 700;
        narrow = job.RenderWhole();
        job.m_nBandRows = job.m_nHeight;
        whole = job.RenderWhole();
    }
    // The log with its 1-inch header, 30 m at 1:120.
    const int length = 300 + int(30 * 100.0 / 120 / 2.54 * 300);
    const int width = std::min(banded.width(), 2550);
    for (const QImage* bands : {&banded, &narrow}) {
        int rowsApart = 0;
        for (int y = 0; y < length; ++y) {
            int differ = 0;
            for (int x = 0; x < width; ++x)
                differ += (qGray(bands->pixel(x, y)) < 128) != (qGray(whole.pixel(x, y)) < 128);
            rowsApart += differ > 2;
        }
        EXPECT_EQ(rowsApart, 0) << "rows of the banded image unlike the image in one piece ("
                                << (bands == &banded ? 2048 : 700) << " rows a band)";
    }
    if (!qEnvironmentVariable("KV_DAY_PICTURES").isEmpty())
        narrow.save(qEnvironmentVariable("KV_DAY_PICTURES") + "/tiff-bands.png");

    // Print Log of the same interval and scale on one page long enough.
    CLogPrintOptions o;
    o.m_bPrintLog = true;
    o.m_nLogScale = 120;
    o.m_bLogHeader = true;
    o.m_dIntervalTop = o.m_dPageTop = o.m_dPageBottom = 0;
    o.m_dIntervalBase = 30;
    o.m_nSection = o.FirstSection();
    CImagePageSink sink(8.5, double(length) / 300 + 1, 300);
    QString error;
    ASSERT_TRUE(PrintLogPages(*doc, panes, o, sink, nullptr, &error)) << qPrintable(error);
    ASSERT_EQ(sink.m_pages.size(), 1u);
    const QImage& page = sink.m_pages[0];
    // The runs of inked rows inside each track but the curve's, clear of
    // the borders, above the page's closing line.
    const auto runs = [&](const QImage& img, int x0, int x1) {
        std::vector<std::pair<int, int>> out;
        for (int y = 0; y < length - 10; ++y) {
            bool any = false;
            for (int x = x0; x <= x1 && !any; ++x)
                any = qGray(img.pixel(x, y)) < 128;
            if (!any)
                continue;
            if (!out.empty() && out.back().second == y - 1)
                out.back().second = y;
            else
                out.emplace_back(y, y);
        }
        return out;
    };
    int checked = 0;
    for (CPaneView* pane : panes) {
        const int left = pane->m_rcDevice.left, right = pane->m_rcDevice.right;
        if (right - left < 40)
            continue;
        SCOPED_TRACE(pane->m_pTrack->m_ID.toStdString());
        const auto expected = runs(page, left + 8, right - 8),
                   got = runs(narrow, left + 8, right - 8);
        // A curve's track is inked down its length: its marks are the rows compared above.
        if (expected.empty() || std::any_of(expected.begin(), expected.end(), [&](const auto& r) {
                return r.second - r.first > length / 4;
            }))
            continue;
        ASSERT_EQ(got.size(), expected.size());
        for (size_t k = 0; k < got.size(); ++k) {
            EXPECT_NEAR(got[k].first, expected[k].first, 2) << "run " << k;
            EXPECT_NEAR(got[k].second, expected[k].second, 2) << "run " << k;
        }
        ++checked;
    }
    EXPECT_GE(checked, 2);
}

// Every depth on paper in the log's unit and at its scale: File > Print
// Setup chooses a PDF file of the paper and resolution, Print Log starts at
// the log's 1:240 (whatever scale the last print stored; "5" inches per
// 100 ft where a feet log's scales are in inches), shows the interval one
// page holds in the log's unit and follows a typed scale, and the pages
// hold that interval at every paper and resolution. Print to TIFF draws the
// same scale at every resolution.
class PrintedScale : public PrintedLog {
protected:
    void PrintsAtItsScale(const QString& units, bool ratioScales = true) {
        const bool metric = units == u"M";
        const double unitPoints = (metric ? 1 / 0.0254 : 12.0) * 72 / 240; // one metre or foot at 1:240
        const QString at240 = metric || ratioScales ? QStringLiteral("240") : QStringLiteral("5");
        const QString at480 = metric || ratioScales ? QStringLiteral("480") : QStringLiteral("2.5");
        CMainFrame* frame = Start(units);
        ASSERT_NE(frame, nullptr);
        // The template log format serves both unit systems.
        db_->execute("UPDATE KV_PROJECT SET MEASURE_UNITS = NULL WHERE ID = 'SYSTEM'");
        CSplitFrame* log = NewLog(frame, "W-S", "Scale", "SYSTEM", 1000);
        ASSERT_NE(log, nullptr) << Describe();
        ASSERT_EQ(log->GetDocument()->m_units, units);
        QComboBox* scaleBox = frame->SelectionList(IDC_LOG_SCALE);
        ASSERT_NE(scaleBox, nullptr);
        if (!ratioScales) {
            // Options > System Options, "Use Ratio Scales" off: the toolbar's
            // box shows the log's 1:240 in inches per 100 ft.
            app_->m_fnRunOptionsSheet = [](CSystemOptionsSheet& sheet) {
                sheet.m_values.m_bMetricStyleScales = false;
                return true;
            };
            frame->executeCommand(6031);
            EXPECT_EQ(scaleBox->currentText(), QStringLiteral("5\""));
            EXPECT_EQ(log->GetDocument()->m_logScale, 240);
        }
        for (const auto& [code, paper, points] : {std::tuple{1, "letter portrait", 792.0},
                                                  std::tuple{9, "A4 portrait", 842.0}})
            for (int dpi : {96, 300, 1200}) {
                if (!ratioScales && code != 1)
                    continue; // the inch scales' reading is the paper's alike
                SCOPED_TRACE(QStringLiteral("%1 at %2 dpi").arg(paper).arg(dpi).toStdString());
                const QString pdf = dir_.path() + QStringLiteral("/scale-%1-%2.pdf").arg(code).arg(dpi);
                app_->m_fnPrintSetupDialog = [pdf, code = code, dpi](QWidget*, kv::PrinterSelection& s) {
                    s.device = s.port = pdf;
                    s.paperSize = code;
                    s.printQuality = s.yResolution = dpi;
                    return true;
                };
                frame->executeCommand(57606);
                kv::profile().writeString("Quillane Print Settings", "Log Scale", "1200");
                QString scale, quality, unit;
                double perPage = 0, perPage480 = 0, base = 0;
                Answer_("CExtLogPrintDlg", [&, paper = paper](QDialog& d) {
                    auto& dlg = static_cast<CExtLogPrintDlg&>(d);
                    dlg.setCurSel(CExtLogPrintDlg::IdPaper,
                                  dlg.findStringExact(CExtLogPrintDlg::IdPaper, -1, QString::fromLatin1(paper)));
                    dlg.sendCommand(CExtLogPrintDlg::IdPaper, kv::Notify::SelChange);
                    scale = dlg.itemText(CExtLogPrintDlg::IdLogScale);
                    quality = dlg.itemText(CExtLogPrintDlg::IdQuality);
                    // The interval follows the scale as it is typed.
                    auto type = [&dlg](const QString& text) {
                        QLineEdit* edit = static_cast<QComboBox*>(dlg.item(CExtLogPrintDlg::IdLogScale))->lineEdit();
                        edit->selectAll();
                        QTest::keyClicks(edit, text);
                    };
                    type(at480);
                    perPage480 = dlg.itemText(CExtLogPrintDlg::IdIntervalPerPage).section(u' ', 0, 0).toDouble();
                    type(at240);
                    const QString shown = dlg.itemText(CExtLogPrintDlg::IdIntervalPerPage);
                    perPage = shown.section(u' ', 0, 0).toDouble();
                    unit = shown.section(u' ', 1);
                    base = 1000 + std::round(1.6 * perPage);
                    dlg.setCurSel(CExtLogPrintDlg::IdSection, 1); // "User-defined Interval"
                    dlg.setItemText(CExtLogPrintDlg::IdFrom, "1000");
                    dlg.setItemText(CExtLogPrintDlg::IdTo, QString::number(base));
                    dlg.clickButton(kv::IdOk);
                    return true;
                });
                frame->executeCommand(57607);
                EXPECT_EQ(scale.trimmed(), at240);
                EXPECT_EQ(quality, QString::number(dpi));
                EXPECT_EQ(unit, metric ? QStringLiteral("m") : QStringLiteral("ft"));
                // The printable part of the paper, never more than the whole sheet.
                EXPECT_LE(perPage, points / unitPoints) << "the dialog's interval per page";
                EXPECT_GT(perPage, 0.9 * points / unitPoints) << "the dialog's interval per page";
                EXPECT_NEAR(perPage480, 2 * perPage, 0.02) << "the interval at a typed 1:480";
                // The depth labels of each page: their spacing is the scale,
                // and the second page goes on where the first one ends.
                QProcess info;
                info.start(QStringLiteral("pdfinfo"), {pdf});
                info.waitForFinished(30000);
                const QString out = QString::fromUtf8(info.readAllStandardOutput());
                if (!qEnvironmentVariable("KV_DAY_PICTURES").isEmpty())
                    RenderPdf(pdf, 60);
                static const QRegularExpression pagesRe(QStringLiteral("Pages:\\s+(\\d+)"));
                ASSERT_EQ(pagesRe.match(out).captured(1), QStringLiteral("2")) << Describe();
                double topOf[2] = {0, 0};
                for (int page = 0; page < 2; ++page) {
                    std::vector<std::pair<double, double>> labels; // depth, y in points
                    const std::vector<PdfWord> words = PdfWords(pdf, 72, page + 1);
                    QRectF column;
                    for (const PdfWord& w : words) {
                        bool ok = false;
                        const double depth = w.text.toDouble(&ok);
                        if (ok && !w.text.contains(u'.') && depth >= 1000 && depth <= base) {
                            labels.emplace_back(depth, w.box.center().y());
                            column = column.isNull() ? w.box : column.united(w.box);
                        }
                    }
                    // The labels' column holds depths and their unit only: no
                    // label runs into the next ("1000 ft1010 ft").
                    for (const PdfWord& w : words) {
                        bool number = false;
                        (void)w.text.toDouble(&number);
                        if (w.box.center().x() > column.left() && w.box.center().x() < column.right())
                            EXPECT_TRUE(number || w.text == u"ft" || w.text == u"m")
                                << w.text.toStdString() << " on page " << page + 1;
                    }
                    // The first and last labels of a page are moved into it: the others measure.
                    ASSERT_GE(labels.size(), 4u) << "page " << page + 1;
                    const auto& [d0, y0] = labels[1];
                    const auto& [d1, y1] = labels[labels.size() - 2];
                    ASSERT_GT(d1, d0);
                    EXPECT_NEAR((y1 - y0) / (d1 - d0), unitPoints, unitPoints * 0.01) << "page " << page + 1;
                    topOf[page] = d0 - y0 / unitPoints;
                    // A page holds only what it shows: no depth beyond the
                    // interval stands wholly under the log's end as text
                    // that the paper hides but a search of the file finds.
                    const double end = y0 + (base - d0) * unitPoints;
                    for (const PdfWord& w : words) {
                        bool ok = false;
                        const double depth = w.text.toDouble(&ok);
                        if (ok && depth > base && depth < base + 2 * perPage)
                            EXPECT_LT(w.box.top(), end)
                                << w.text.toStdString() << " below the log's end on page "
                                << page + 1;
                    }
                }
                // What the first page held: the interval the dialog said.
                const double held = topOf[1] - topOf[0];
                EXPECT_NEAR(held, perPage, 0.005 * perPage) << "the depth a printed page holds";
            }
        if (!metric)
            TiffAtItsScale(frame, at240);
        if (!ratioScales) {
            // Ratio scales on again: the TIFF's stored scale is read as the
            // 1:240 it was, not as a ratio of its inch text.
            app_->m_fnRunOptionsSheet = [](CSystemOptionsSheet& sheet) {
                sheet.m_values.m_bMetricStyleScales = true;
                return true;
            };
            frame->executeCommand(6031);
            TiffAtItsScale(frame, QStringLiteral("240"));
        }
    }

    // Print to TIFF of the log at the list's 1:240 ("240", or "5" inches
    // per 100 ft), without header and footer, at 96, 300 and 1200 dpi: one
    // interval and one twice as long differ by that interval at 1:240 (what
    // else the image holds is the same in both), and the print size the
    // program states is the image written. At 1200 dpi a short interval.
    void TiffAtItsScale(CMainFrame* frame, const QString& at240) {
        for (const auto& [dpi, feet] : {std::pair{96, 50.0}, std::pair{300, 50.0}, std::pair{1200, 5.0}}) {
            SCOPED_TRACE(QStringLiteral("TIFF at %1 dpi").arg(dpi).toStdString());
            double heightOf[2] = {0, 0};
            for (int twice = 0; twice < 2; ++twice) {
                QString scale;
                Answer_("CPrintToBMPDlg", [&, dpi = dpi, feet = feet](QDialog& d) {
                    auto& dlg = static_cast<CPrintToBMPDlg&>(d);
                    scale = dlg.itemText(CPrintToBMPDlg::IdScale);
                    dlg.m_nDpi = dpi;
                    dlg.setCurSel(CPrintToBMPDlg::IdPaper,
                                  dlg.findStringExact(CPrintToBMPDlg::IdPaper, -1, QStringLiteral("letter portrait")));
                    dlg.setCurSel(CPrintToBMPDlg::IdSection,
                                  dlg.findStringExact(CPrintToBMPDlg::IdSection, -1, "User-defined Interval"));
                    dlg.setItemText(CPrintToBMPDlg::IdFrom, "1000");
                    dlg.setItemText(CPrintToBMPDlg::IdTo, QString::number(1000 + feet * (twice + 1)));
                    for (int box : {int(CPrintToBMPDlg::IdHeader), int(CPrintToBMPDlg::IdTitlePage),
                                    int(CPrintToBMPDlg::IdLegend), int(CPrintToBMPDlg::IdTops)})
                        dlg.setCheck(box, 0);
                    dlg.clickButton(kv::IdOk);
                    return dlg.isEnded();
                });
                ui_->boxes.clear();
                ui_->fileNames = {dir_.path() + QStringLiteral("/scale-%1-%2.tif").arg(dpi).arg(twice)};
                frame->executeCommand(10450);
                EXPECT_EQ(scale.trimmed(), at240);
                QString size, written;
                for (const kvtest::ShownBox& b : ui_->boxes) {
                    if (b.text.startsWith(QStringLiteral("Print Size:")))
                        size = b.text;
                    if (b.text.contains(QStringLiteral(" is written (")))
                        written = b.text;
                }
                static const QRegularExpression pixels(QStringLiteral("\\((\\d+) x (\\d+) pixels at (\\d+) dpi\\)"));
                const QRegularExpressionMatch m = pixels.match(written);
                ASSERT_TRUE(m.hasMatch()) << written.toStdString() << Describe();
                ASSERT_EQ(m.captured(3).toInt(), dpi);
                heightOf[twice] = m.captured(2).toDouble();
                static const QRegularExpression inches(QStringLiteral("X ([0-9.]+)''"));
                EXPECT_NEAR(inches.match(size).captured(1).toDouble(), heightOf[twice] / dpi, 0.01) << size.toStdString();
            }
            const double expected = feet * 12 / 240 * dpi; // the longer interval's extra feet at 1:240
            EXPECT_NEAR(heightOf[1] - heightOf[0], expected, std::max(1.0, 0.005 * expected))
                << "pixels for " << feet << " ft";
        }
    }
};

// A feet log with inch scales: Print Log's core scale starts at 1:120 (10
// inches per 100 ft) and its core page is drawn at it, as its title says.
TEST_F(PrintedScale, CorePagesOfAFeetLogWithInchScales) {
    CMainFrame* frame = Start(QStringLiteral("I"));
    ASSERT_NE(frame, nullptr);
    db_->execute("UPDATE KV_PROJECT SET MEASURE_UNITS = NULL WHERE ID = 'SYSTEM'");
    CSplitFrame* log = NewLog(frame, "W-C", "Cores", "SYSTEM", 1000);
    ASSERT_NE(log, nullptr) << Describe();
    db_->execute("INSERT INTO KV_WELL_CORE (UWI, ID, TOP_DEPTH, BASE_DEPTH, RECOVERED_AMOUNT) VALUES (?, '1', 1010, "
                 "1030, 20)",
                 {log->GetDocument()->GetPrimaryUwi()});
    app_->m_fnRunOptionsSheet = [](CSystemOptionsSheet& sheet) {
        sheet.m_values.m_bMetricStyleScales = false;
        return true;
    };
    frame->executeCommand(6031);
    const QString pdf = dir_.path() + QStringLiteral("/cores.pdf");
    app_->m_fnPrintSetupDialog = [pdf](QWidget*, kv::PrinterSelection& s) {
        s.device = s.port = pdf;
        s.paperSize = 1;
        s.printQuality = s.yResolution = 300;
        return true;
    };
    frame->executeCommand(57606);
    QString coreScale, label;
    Answer_("CExtLogPrintDlg", [&](QDialog& d) {
        auto& dlg = static_cast<CExtLogPrintDlg&>(d);
        coreScale = dlg.itemText(CExtLogPrintDlg::IdCoreScale);
        label = dlg.itemText(CExtLogPrintDlg::IdCoreScaleLabel);
        dlg.setCurSel(CExtLogPrintDlg::IdSection, 0); // "None": the core pages only
        dlg.setSel(CExtLogPrintDlg::IdCores, 0, true);
        dlg.clickButton(kv::IdOk);
        return true;
    });
    frame->executeCommand(57607);
    EXPECT_EQ(coreScale.trimmed(), QStringLiteral("10"));
    EXPECT_EQ(label, QStringLiteral("Inches:"));
    // The depth labels of the core page: 1 ft is 12 / 120 inches, 7.2 points.
    std::vector<std::pair<double, double>> labels;
    bool titled = false;
    for (const PdfWord& w : PdfWords(pdf, 72, 1)) {
        titled = titled || w.text.contains(QStringLiteral("(1:120)"));
        bool ok = false;
        const double depth = w.text.toDouble(&ok);
        if (ok && !w.text.contains(u'.') && depth >= 1010 && depth <= 1030)
            labels.emplace_back(depth, w.box.center().y());
    }
    EXPECT_TRUE(titled) << "the page's title names 1:120";
    ASSERT_GE(labels.size(), 3u) << Describe();
    std::sort(labels.begin(), labels.end());
    const auto& [d0, y0] = labels[1];
    const auto& [d1, y1] = labels.back();
    ASSERT_GT(d1, d0);
    EXPECT_NEAR((y1 - y0) / (d1 - d0), 7.2, 7.2 * 0.005);
}

TEST_F(PrintedScale, MetricLog) { PrintsAtItsScale(QStringLiteral("M")); }
TEST_F(PrintedScale, ImperialLog) { PrintsAtItsScale(QStringLiteral("I")); }
TEST_F(PrintedScale, ImperialLogWithInchScales) { PrintsAtItsScale(QStringLiteral("I"), false); }

// Printing to a file as a user does it twice and more: the first print says
// where the log went; a second one to the same file asks before it replaces
// it, prints to another file the user chooses instead (which the printer then
// keeps), or prints nothing. The regular pages show the cored interval's
// accessories unless the user unticks the box, and Print to TIFF starts from
// the last Print Log's choices.
TEST_F(PrintedLog, PrintsToAFileAskBeforeReplacingAndSayWhereTheLogWent) {
    CMainFrame* frame = Start();
    ASSERT_NE(frame, nullptr);
    ASSERT_NE(NewLog(frame, "W-R", "Reprint", "SYSTEM", 1000), nullptr) << Describe();
    const QString first = dir_.path() + "/first.pdf", second = dir_.path() + "/second.pdf";
    app_->m_fnPrintSetupDialog = [first](QWidget*, kv::PrinterSelection& s) {
        s.device = s.port = first;
        s.paperSize = 9;
        return true;
    };
    frame->executeCommand(57606);
    int coreAccessories = -1;
    QString printerTip;
    Answer_("CExtLogPrintDlg", [&](QDialog& d) {
        auto& dlg = static_cast<CExtLogPrintDlg&>(d);
        coreAccessories = dlg.checkState(CExtLogPrintDlg::IdCoreAccessories);
        printerTip = dlg.item(CExtLogPrintDlg::IdPrinterName)->toolTip();
        dlg.setCurSel(CExtLogPrintDlg::IdPaper, dlg.findStringExact(CExtLogPrintDlg::IdPaper, -1, "A4 portrait"));
        dlg.setCurSel(CExtLogPrintDlg::IdSection, 1);
        dlg.setItemText(CExtLogPrintDlg::IdFrom, "1010");
        dlg.setItemText(CExtLogPrintDlg::IdTo, "1040");
        dlg.setItemText(CExtLogPrintDlg::IdLogScale, "240 ");
        dlg.clickButton(kv::IdOk);
        return true;
    });
    auto print = [&](std::deque<int> answers, std::deque<QString> files = {}) {
        ui_->boxes.clear();
        ui_->answers = std::move(answers);
        ui_->fileNames = std::move(files);
        frame->executeCommand(57607);
        QStringList texts;
        for (const kvtest::ShownBox& b : ui_->boxes)
            texts << b.text;
        return texts;
    };
    auto bytes = [](const QString& path) {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    };
    const QString printedTo = QStringLiteral("The log is printed to the file %1.");

    EXPECT_EQ(print({}), QStringList{printedTo.arg(first)}) << Describe();
    EXPECT_EQ(coreAccessories, 1);
    const QByteArray firstPrint = bytes(first);
    ASSERT_FALSE(firstPrint.isEmpty());

    // No: another file; the first stays as it was.
    QStringList said = print({kv::IdNo}, {second});
    ASSERT_EQ(said.size(), 2) << said.join(" | ").toStdString();
    EXPECT_TRUE(said[0].startsWith(first + " already exists.")) << said[0].toStdString();
    EXPECT_EQ(said[1], printedTo.arg(second));
    EXPECT_EQ(bytes(first), firstPrint);
    const QByteArray secondPrint = bytes(second);
    ASSERT_FALSE(secondPrint.isEmpty());

    // The printer keeps the file chosen; Cancel prints nothing.
    said = print({kv::IdCancel});
    EXPECT_TRUE(printerTip.endsWith("second.pdf")) << printerTip.toStdString();
    ASSERT_EQ(said.size(), 1) << said.join(" | ").toStdString();
    EXPECT_TRUE(said[0].startsWith(second + " already exists."));
    EXPECT_EQ(bytes(second), secondPrint);

    // Yes replaces it.
    QFile::resize(second, 10);
    said = print({kv::IdYes});
    EXPECT_EQ(said.size(), 2);
    EXPECT_EQ(said.value(1), printedTo.arg(second));
    EXPECT_GT(bytes(second).size(), 10);

    // Print to TIFF offers what the last Print Log printed.
    QString paper, from, to, scale;
    Answer_("CPrintToBMPDlg", [&](QDialog& d) {
        auto& dlg = static_cast<CPrintToBMPDlg&>(d);
        paper = dlg.stringAt(CPrintToBMPDlg::IdPaper, dlg.curSel(CPrintToBMPDlg::IdPaper));
        from = dlg.itemText(CPrintToBMPDlg::IdFrom);
        to = dlg.itemText(CPrintToBMPDlg::IdTo);
        scale = dlg.itemText(CPrintToBMPDlg::IdScale);
        dlg.clickButton(kv::IdCancel);
        return dlg.isEnded();
    });
    ui_->answers = {kv::IdNo};
    frame->executeCommand(10450);
    EXPECT_EQ(paper, "A4 portrait");
    EXPECT_EQ(from.toDouble(), 1010);
    EXPECT_EQ(to.toDouble(), 1040);
    EXPECT_EQ(scale.trimmed(), "240");
}

