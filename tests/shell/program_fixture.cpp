/*
 * Drives the real application from a test: it prepares symbol files and database rows, starts the
 * program on them and reads the result back as pixels. SetUp has to run first, then SeedWell, then
 * StartAndOpen, because the opened log is built from the seeded rows. The accessors look up the
 * main frame, active child and document afresh on each call, so they give null or an empty value
 * when no log is open. Grab and PaneRect share one coordinate origin, which lets a test cut a pane
 * out of the image and measure it with InkShare.
 */
#include "program_fixture.h"

#include "common/xy_binary.h"
#include "logview/pane_view.h"
#include "program/program_parts.h"
#include "symbol_library/symbol_library.h"

#include <QCoreApplication>
#include <QMdiArea>
#include <QScreen>
#include <QWindow>
#include <QTest>

namespace kvtest {

namespace {
// The rocks of the three beds (a shale without colour shows as "sh cold"),
// made from the default library's tables.
bool WriteRockSymbols(const QString& home) {
    QString error;
    std::optional<kv::SymbolLibrarySource> src =
        kv::ReadSymbolLibrary(QDir(QStringLiteral(KV_SOURCE_DIR "/home/symbols")), &error);
    if (!src)
        return false;
    std::vector<kv::LibrarySymbolRow> rows;
    // Only "ss", "ls" and short forms starting with "sh" are kept. SeedWell's beds use these
    // codes, so a new rock there needs its code let through here.
    for (const kv::LibrarySymbolRow& r : src->rows)
        if (r.category == QLatin1String("rock") &&
            (r.shortForm == QLatin1String("ss") || r.shortForm.startsWith(QLatin1String("sh")) ||
             r.shortForm == QLatin1String("ls")))
            rows.push_back(r);
    src->rows = rows;
    const std::optional<kv::SymbolFileSet> files = kv::MakeSymbolFiles(*src, &error);
    // A negative count from the writer is failure; zero or more passes.
    return files && kv::WriteSymbolFiles(*files, home + "/symbol", home + "/symbolm", &error) >= 0;
}
} // namespace

void ProgramFixture::SetUp() {
    ShellFixture::SetUp();
    // Static, so the parts are installed once per process although SetUp runs for each test.
    static bool installed = false;
    if (!installed) {
        InstallProgramParts();
        installed = true;
    }
    ASSERT_TRUE(WriteRockSymbols(dir_.path() + "/home"));
}

void ProgramFixture::TearDown() {
    // The application has to end before the base fixture takes down what it set up.
    Quit();
    ShellFixture::TearDown();
}

void ProgramFixture::SeedWell() {
    CreateTables();
    SeedLog(db_.db(), "LOG1", "W1", false,
            {{"Curves", 2.0, "Y"}, {"Depth", 0.75, "Y"}, {"Lithology", 1.5, "Y"}}, QStringLiteral("M"), 1640,
            1800);
    CDynaDatabase& db = db_.db();
    // There is no WHERE, so this changes every configuration row present and must follow SeedLog.
    db.execute("UPDATE KV_LOG_CONFIGURATION SET HEADER_DISPLAY = 'Y', HEADER_LENGTH = 1, FG_COLOR = 8, BG_COLOR = 7, "
               "Y_GRID_TYPE = 'Linear', Y_GRID_INC = 1, Y_GRID_MINOR = 5, Y_GRID_MAJOR = 10");
    db.execute("INSERT INTO KV_ACCESS_CONTROL_LIST (AC_GRANTEE_ID, AC_OBJECT_ID) VALUES ('PUBLIC', 'PUBLIC')");
    // TRACK_ID must match a track name given to SeedLog, and 'GR' is the ID of the curve inserted
    // at the end.
    db.execute("INSERT INTO KV_LOG_LAYER (PRJ_ID, LOG_CONFIG_ID, TRACK_ID, ID, OBJ_TYPE, SEQ_NO, DISPLAY, "
               "KV_DIGITAL_CURVE_ID, X_GRID_TYPE, X_GRID_LEFT_SCALE, X_GRID_RIGHT_SCALE, LINE_WIDTH, LINE_STYLE, "
               "LINE_COLOR, LINE_PATTERN) VALUES ('LOG1', 'C1', 'Curves', 'Gamma Ray', 1, 1, 'Y', 'GR', 'Linear', 0, "
               "150, 2, 'Solid', 8, 'PtoP')");
    db.execute("INSERT INTO KV_LOG_LAYER (PRJ_ID, LOG_CONFIG_ID, TRACK_ID, ID, OBJ_TYPE, SEQ_NO, DISPLAY) "
               "VALUES ('LOG1', 'C1', 'Depth', 'Depth', 4, 1, 'Y')");
    db.execute("INSERT INTO KV_LOG_LAYER (PRJ_ID, LOG_CONFIG_ID, TRACK_ID, ID, OBJ_TYPE, SEQ_NO, DISPLAY) "
               "VALUES ('LOG1', 'C1', 'Lithology', 'Lithology', 12, 1, 'Y')");
    const struct {
        double top, base;
        // The beds adjoin: each base is the next top, covering 1650 to 1668 without a gap.
        const char* rock;
    } beds[] = {{1650, 1655, "ss"}, {1655, 1662, "sh"}, {1662, 1668, "ls"}};
    for (const auto& b : beds) {
        db.execute("INSERT INTO KV_LITH_INTERVAL (UWI, LITH_LOG_ID, TOP_DEPTH, BASE_DEPTH) VALUES ('W1', "
                   "'GEOLOGIST', ?, ?)",
                   {b.top, b.base});
        db.execute("INSERT INTO KV_LITH_MAJOR_ROCK_TYPE (UWI, LITH_LOG_ID, TOP_DEPTH, BASE_DEPTH, MAJOR_ROCK_TYPE, "
                   "BEDDING_TYPE, MAJOR_ROCK_TYPE_PCT, SEQ_NO) VALUES ('W1', 'GEOLOGIST', ?, ?, ?, 'whole bed', "
                   "100, 1)",
                   {b.top, b.base, QString::fromLatin1(b.rock)});
    }
    // A gamma ray from 1645 to 1675 m swinging between 20 and 130 every metre.
    CXYBinary samples;
    // 61 samples half a metre apart: 1645 and 1645.5 read 20, 1646 and 1646.5 read 130, 1647 reads
    // 20 again.
    for (int i = 0; i <= 60; ++i)
        samples.Append(1645 + i * 0.5, (i % 4 < 2) ? 20 : 130);
    db.execute("INSERT INTO KV_DIGITAL_CURVE (UWI, ID, UNITS, DEPTH_UNITS, NULL_VALUE, DIGITS) VALUES ('W1', 'GR', "
               "'gapi', 'm', -999.25, ?)",
               {samples.GetBytes()});
    db.execute("INSERT INTO KV_DIGITAL_CURVE_SCALE (UWI, CURVE_ID, TOP_DEPTH, BOTTOM_DEPTH, LEFT_SCALE, "
               "RIGHT_SCALE) VALUES ('W1', 'GR', 0, 0, 0, 150)");
}

CSplitFrame* ProgramFixture::StartAndOpen(QSize size) {
    // The same text goes to the profile and to openEntry_, both before StartShown so that the
    // starting program finds them.
    kv::profile().writeString("General", "MRU1", "V  LOG1");
    openEntry_ = "V  LOG1";
    CMainFrame* main = StartShown(size);
    if (!main || !QTest::qWaitForWindowExposed(main))
        return nullptr;
    QCoreApplication::processEvents();
    return Frame();
}

// May be called twice: a test can quit to restart, and TearDown then finds no application or ends
// the new one.
void ProgramFixture::Quit() {
    if (!app_)
        return;
    app_->closeAllDocuments();
    app_.reset();
    QCoreApplication::processEvents();
}

CSplitFrame* ProgramFixture::Frame() const {
    return Main() ? dynamic_cast<CSplitFrame*>(Main()->activeChild()) : nullptr;
}

CKelvaneDoc* ProgramFixture::Doc() const {
    return Frame() ? Frame()->GetDocument() : nullptr;
}

QImage ProgramFixture::Grab() const {
    // What the window system holds of the window (the offscreen platform keeps
    // the backing store): what was painted, not a fresh rendering.
    CMainFrame* main = Main();
    if (!main || !main->windowHandle())
        return {};
    QCoreApplication::processEvents();
    // grabWindow counts from the window's corner, so the client area's offset is passed and pixel
    // (0, 0) of the image is the client area's corner.
    const QPoint origin = main->mdiArea()->mapTo(main, QPoint(0, 0));
    const QPixmap shot = main->windowHandle()->screen()->grabWindow(main->winId(), origin.x(), origin.y(),
                                                                   main->mdiArea()->width(), main->mdiArea()->height());
    QImage image = shot.toImage().convertToFormat(QImage::Format_RGB32);
    // The variable names a folder. Files are called after the test and a counter, such as
    // "ListsShowTheOpenLog-1.png"; each test has its own fixture object, so numbering restarts.
    if (qEnvironmentVariableIsSet("KV_TEST_SHOTS"))
        image.save(QString::fromLocal8Bit(qgetenv("KV_TEST_SHOTS")) + "/" +
                   QString::fromLatin1(::testing::UnitTest::GetInstance()->current_test_info()->name()) + "-" +
                   QString::number(++shots_) + ".png");
    return image;
}

CPaneView* ProgramFixture::Pane(int index) const {
    CSplitFrame* f = Frame();
    return f && f->GetSplitter() ? dynamic_cast<CPaneView*>(f->GetSplitter()->pane(index)) : nullptr;
}

QRect ProgramFixture::PaneRect(int index) const {
    CPaneView* p = Pane(index);
    if (!p || !Main())
        return {};
    return QRect(p->mapTo(Main()->mdiArea(), QPoint(0, 0)), p->size());
}

int ProgramFixture::RowOf(double depth) const {
    return Doc() ? Doc()->DepthToPixel(depth) : -1;
}

// The band is clipped to the image first, so the share is of the visible part; a band wholly
// outside gives 0, just like a blank one. With 3 differing pixels in a 10 by 1 band the result is
// 0.3.
double ProgramFixture::InkShare(const QImage& image, const QRect& band, QRgb background) {
    const QRect r = band.intersected(image.rect());
    if (r.isEmpty())
        return 0;
    int ink = 0;
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x)
            if ((image.pixel(x, y) & 0xFFFFFF) != (background & 0xFFFFFF))
                ++ink;
    return double(ink) / double(r.width() * r.height());
}

} // namespace kvtest
