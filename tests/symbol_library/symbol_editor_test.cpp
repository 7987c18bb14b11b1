// The symbol editor's window, driven through its buttons: it shows a user
// symbol's pictures as the log draws them, takes new ones from a drawing,
// refuses a drawing it cannot use and writes both pictures on Save.
#include "platform/local_service.h"
#include "platform/wmf.h"
#include "support/recording_ui.h"
#include "symbol_library/symbol_editor_window.h"

#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

int Count(const QImage& img, QRgb colour) {
    int n = 0;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            n += img.pixel(x, y) == colour ? 1 : 0;
    return n;
}

void Write(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

// A half-inch black square as a placeable metafile.
QByteArray BlackSquare() {
    kv::MetafileRecorder rec;
    rec.selectObject(rec.createBrush(kv::solidBrush(kv::RGB(0, 0, 0))));
    rec.selectObject(rec.createPen(kv::makePen(kv::ps::Null, 0, 0)));
    const QPoint pts[] = {{0, 0}, {128, 0}, {128, 128}, {0, 128}};
    rec.polygon(pts, 4);
    return kv::placeableHeaderBytes(254, 127, 127) + rec.finish();
}

// A half-inch square of one colour with a black bar across its top, as a
// placeable metafile.
QByteArray ColouredSquare(kv::ColorRef colour) {
    kv::MetafileRecorder rec;
    rec.selectObject(rec.createPen(kv::makePen(kv::ps::Null, 0, 0)));
    const int fill = rec.createBrush(kv::solidBrush(colour));
    rec.selectObject(fill);
    const QPoint square[] = {{0, 0}, {128, 0}, {128, 128}, {0, 128}};
    rec.polygon(square, 4);
    rec.selectObject(rec.createBrush(kv::solidBrush(kv::RGB(0, 0, 0))));
    const QPoint bar[] = {{0, 0}, {128, 0}, {128, 16}, {0, 16}};
    rec.polygon(bar, 4);
    return kv::placeableHeaderBytes(254, 127, 127) + rec.finish();
}

class SymbolEditorWindow : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        home = dir.filePath("home");
        QDir().mkpath(home + "/symbol");
        Write(home + "/symbol/gnnodules.wmf", BlackSquare());
        // No program listens in this private runtime folder.
        previousRuntime = qgetenv("XDG_RUNTIME_DIR");
        QDir().mkpath(dir.filePath("run"));
        qputenv("XDG_RUNTIME_DIR", dir.filePath("run").toLocal8Bit());
    }
    void TearDown() override { qputenv("XDG_RUNTIME_DIR", previousRuntime); }

    QTemporaryDir dir;
    QString home;
    QByteArray previousRuntime;
    kvtest::ScopedUi ui;
};

TEST_F(SymbolEditorWindow, ShowsReplacesAndSavesBothPictures) {
    kv::CSymbolEditorWnd wnd(home, home + "/symbol/gnnodules.wmf");
    EXPECT_EQ(wnd.windowTitle(), "Symbol Editor - gnnodules.wmf");
    // Half an inch at the screen's resolution, as the log draws it at its scale.
    const int inch = wnd.logicalDpiX();
    EXPECT_NEAR(wnd.ColourPicture().width(), inch / 2 + 1, 1);
    EXPECT_GT(Count(wnd.ColourPicture(), qRgb(0, 0, 0)), inch * inch / 8);
    // Without a monochrome file the colour one stands in.
    EXPECT_GT(Count(wnd.MonoPicture(), qRgb(0, 0, 0)), inch * inch / 8);
    EXPECT_FALSE(wnd.Button(kv::CSymbolEditorWnd::IdSave)->isEnabled());

    // A drawing the log could not show is refused with the reason; nothing changes.
    Write(dir.filePath("photo.svg"), "<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 10 10\">"
                                     "<image href=\"core.png\" width=\"10\" height=\"10\"/></svg>");
    ui->fileNames.push_back(dir.filePath("photo.svg"));
    wnd.Button(kv::CSymbolEditorWnd::IdReplace)->click();
    ASSERT_EQ(ui->boxes.size(), 1u);
    EXPECT_TRUE(ui->boxes[0].text.contains("the element <image> cannot be converted")) << ui->boxes[0].text.toStdString();
    EXPECT_FALSE(wnd.HasUnsavedPictures());

    // A red drawing replaces both pictures, unsaved until Save.
    Write(dir.filePath("red.svg"), "<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 54.125 27\">"
                                   "<rect width=\"54.125\" height=\"27\" fill=\"#ff0000\"/></svg>");
    ui->fileNames.push_back(dir.filePath("red.svg"));
    wnd.Button(kv::CSymbolEditorWnd::IdReplace)->click();
    EXPECT_GT(Count(wnd.ColourPicture(), qRgb(255, 0, 0)), inch * inch / 16);
    EXPECT_EQ(Count(wnd.ColourPicture(), qRgb(0, 0, 0)), 0);
    // The monochrome log shows the drawing's ink.
    EXPECT_GT(Count(wnd.MonoPicture(), qRgb(0, 0, 0)), inch * inch / 16);
    EXPECT_TRUE(wnd.HasUnsavedPictures());
    EXPECT_FALSE(QFile::exists(home + "/symbolm/gnnodules.wmf"));
    // Closing now asks first; No keeps the window and the pictures.
    ui->answers.push_back(kv::IdNo);
    wnd.Button(kv::CSymbolEditorWnd::IdClose)->click();
    EXPECT_TRUE(wnd.HasUnsavedPictures());
    EXPECT_EQ(ui->boxes.back().text, "The new pictures are not saved. Close anyway?");

    wnd.Button(kv::CSymbolEditorWnd::IdSave)->click();
    EXPECT_FALSE(wnd.HasUnsavedPictures());
    // What the window showed is what the log now reads, from both folders.
    EXPECT_EQ(kv::RenderSymbolPicture(home + "/symbol/gnnodules.wmf", false, inch), wnd.ColourPicture());
    EXPECT_EQ(kv::RenderSymbolPicture(home + "/symbolm/gnnodules.wmf", true, inch), wnd.MonoPicture());
    EXPECT_TRUE(wnd.StatusText().contains("after Refresh Symbols")) << wnd.StatusText().toStdString();
}

TEST_F(SymbolEditorWindow, OpensOnlySymbolsOfTheHomesSymbolFolder) {
    Write(dir.filePath("elsewhere.wmf"), BlackSquare());
    kv::CSymbolEditorWnd wnd(home, dir.filePath("elsewhere.wmf"));
    ASSERT_EQ(ui->boxes.size(), 1u);
    EXPECT_EQ(ui->boxes[0].text, dir.filePath("elsewhere.wmf") + " does not lie in the symbol folder " + home +
                                     "/symbol.");
    EXPECT_FALSE(wnd.Button(kv::CSymbolEditorWnd::IdReplace)->isEnabled());
    // Open Symbol picks one of the folder.
    ui->fileNames.push_back(home + "/symbol/gnnodules.wmf");
    wnd.Button(kv::CSymbolEditorWnd::IdOpen)->click();
    EXPECT_EQ(wnd.windowTitle(), "Symbol Editor - gnnodules.wmf");
    EXPECT_TRUE(wnd.Button(kv::CSymbolEditorWnd::IdReplace)->isEnabled());
}

// A coloured placeable metafile: the colour picture keeps its colours, the
// monochrome one draws them black, as an SVG's or EMF's does; white stays.
TEST_F(SymbolEditorWindow, AColouredMetafilesMonochromePictureIsItsInk) {
    kv::CSymbolEditorWnd wnd(home, home + "/symbol/gnnodules.wmf");
    const int inch = wnd.logicalDpiX();
    for (const auto& [colour, inked] : {std::pair{kv::RGB(255, 230, 0), true}, std::pair{kv::RGB(0, 120, 255), true},
                                        std::pair{kv::RGB(255, 255, 255), false}}) {
        SCOPED_TRACE(colour);
        Write(dir.filePath("drawn.wmf"), ColouredSquare(colour));
        ui->fileNames.push_back(dir.filePath("drawn.wmf"));
        wnd.Button(kv::CSymbolEditorWnd::IdReplace)->click();
        ASSERT_TRUE(wnd.HasUnsavedPictures());
        const QRgb shown = qRgb(kv::GetRValue(colour), kv::GetGValue(colour), kv::GetBValue(colour));
        EXPECT_GT(Count(wnd.ColourPicture(), shown), inch * inch / 16);
        const int black = Count(wnd.MonoPicture(), qRgb(0, 0, 0));
        // The bar is an eighth of the square; the square itself is ink unless white.
        if (inked) {
            EXPECT_GT(black, inch * inch / 8);
            EXPECT_EQ(Count(wnd.MonoPicture(), shown), 0);
        } else {
            EXPECT_LT(black, inch * inch / 16);
        }
        wnd.Button(kv::CSymbolEditorWnd::IdSave)->click();
        EXPECT_EQ(kv::RenderSymbolPicture(home + "/symbolm/gnnodules.wmf", true, inch), wnd.MonoPicture());
    }
}

} // namespace
