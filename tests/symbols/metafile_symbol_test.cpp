/*
 * Compiles small drawing scripts into placeable metafiles and checks the result by loading the
 * files again, playing them into an image and reading single pixels. A script travels from a
 * temporary folder through CMetafileSymbol to a file beside it, then through LoadMetafileBits,
 * which also yields the size and the units per inch. Further tests cover the colour parser, the
 * limit on stored objects, the bitmap output and the placeable header, both read and written. Each
 * test works in its own temporary folder, so they share no files and can run in any order.
 */
#include "symbols/metafile_symbol.h"
#include "symbols/symbol_files.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>

using namespace kv;

namespace {

ColorRef px(const QImage& img, int x, int y) {
    return fromQRgb(img.pixel(x, y));
}

// Returns the full path for Compile. The folder must already exist, and the file is flushed and
// closed when f goes out of scope, before the caller reads it. EXPECT is used because a fatal
// ASSERT cannot stand in a function that returns a value.
QString writeScript(const QTemporaryDir& dir, const QString& name, const QString& text) {
    QString path = dir.filePath(name);
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(text.toLatin1());
    return path;
}

// Plays a loaded symbol 1:1 in its own units into a white image.
QImage playToImage(const Metafile& mf, int w, int h) {
    QImage img = makeImage(w, h, 96);
    DC dc(&img);
    // In the GDI model the extents count only in a mode that lets them be set, so the mode comes
    // first. Equal window and viewport extents then make one unit one pixel, and script
    // coordinates can be used directly as pixel positions.
    dc.setMapMode(mm::Anisotropic);
    dc.setWindowExt(w, h);
    dc.setViewportExt(w, h);
    mf.play(dc);
    return img;
}

} // namespace

// Names match in upper case only; other text is read as three groups of three characters.
// 300000001 gives 300, 0 and 1, and 300 wraps to 300 - 256 = 44. 12x045 gives 12 from "12x", 45
// from "045" and 0 for the absent third group. Lower-case blue has no digits and ends up black.
TEST(ScriptColor, NamesAndNineDigits) {
    struct Case {
        const char* text;
        ColorRef want;
    } cases[] = {
        {"BLUE", RGB(0, 255, 255)},
        {"000000255", RGB(0, 0, 255)},
        {"255128000", RGB(255, 128, 0)},
        {"300000001", RGB(44, 0, 1)},
        {"blue", RGB(0, 0, 0)},
        {"GREENLYBROWN", RGB(128, 128, 64)},
        {"12x045", RGB(12, 45, 0)},
        {"WHITE", kWhite},
        {"", kBlack},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ScriptColor(QString::fromLatin1(c.text)), c.want) << c.text;
}

TEST(MetafileSymbol, ScriptWithoutAreaOrRectangleGivesFiftyByTwentyOne) {
    QTemporaryDir dir;
    QString script = writeScript(dir, "plain.txt",
                                 "FILENAME(plain.wmf)\nCREATEPEN(SOLID,1,BLACK)\nSELECTPEN(1)\n"
                                 "MOVETO(0,10)\nLINETO(49,10)\n");
    CMetafileSymbol ms;
    ASSERT_TRUE(ms.Compile(script, true, false));
    int upi = 0;
    QSize size;
    auto mf = LoadMetafileBits(dir.filePath("plain.wmf"), &upi, &size);
    ASSERT_TRUE(mf);
    EXPECT_EQ(upi, 254);
    EXPECT_EQ(size, QSize(50, 21));
    EXPECT_FALSE(ms.Compile(dir.filePath("missing.txt"), true, true));
}

TEST(MetafileSymbol, CompilesColourAndMonochromeFiles) {
    QTemporaryDir dir;
    // The script has no FILENAME line, so the output takes the script's base name. The script also
    // mixes in spaces after commas, a pen number that was never created and a LINETO without
    // parentheses; none of these makes Compile fail.
    QString script = writeScript(dir, "rock.sym",
                                 "DRAWINGAREA(100,40)\n"
                                 "CREATEPEN(SOLID, 1, RED)\n"
                                 "CREATEPEN(SOLID,1,WHITE)\n"
                                 "CREATEPEN(SOLID,1,GREEN,255000000)\n"
                                 "CREATEBRUSH(000000255)\n"
                                 "CREATEBRUSH(black)\n"
                                 "CREATERECT(10,10,20,20)\n"
                                 "FILLRECT(1,1)\n"
                                 "SELECTPEN(1)\n"
                                 "MOVETO(30,5)\n"
                                 "LINETO(60,5)\n"
                                 "SELECTPEN(3)\n"
                                 "MOVETO(30,30)\n"
                                 "LINETO(60,30)\n"
                                 "CREATEPOLY(0,0,5,0,5,5,0,5)\n"
                                 "SELECTBRUSH(2)\n"
                                 "FILLPOLY(1,80,20)\n"
                                 "SELECTPEN(9)\n"
                                 "LINETO 70,70\n");
    CMetafileSymbol ms;
    ASSERT_TRUE(ms.Compile(script, true, true));
    QSize size;
    auto colour = LoadMetafileBits(dir.filePath("rock.wmf"), nullptr, &size);
    auto mono = LoadMetafileBits(dir.filePath("Mono/rock.wmf"));
    ASSERT_TRUE(colour);
    ASSERT_TRUE(mono);
    EXPECT_EQ(size, QSize(100, 40));
    EXPECT_EQ(ms.m_strOutputFile, dir.filePath("rock.wmf"));

    QImage c = playToImage(*colour, 100, 40);
    // The rectangle is filled 3 units further to the right and bottom.
    EXPECT_EQ(px(c, 10, 10), RGB(0, 0, 255));
    // The corner at 20 moves to 23, which is itself outside the fill, so 22 is the last blue pixel
    // and 23 stays white.
    EXPECT_EQ(px(c, 22, 22), RGB(0, 0, 255));
    EXPECT_EQ(px(c, 23, 23), kWhite);
    // LINETO draws both end points.
    EXPECT_EQ(px(c, 30, 5), RGB(255, 0, 0));
    // GDI's own LineTo leaves out the end point, so a red pixel at 60 shows that the compiled line
    // adds it.
    EXPECT_EQ(px(c, 60, 5), RGB(255, 0, 0));
    EXPECT_EQ(px(c, 61, 5), kWhite);
    EXPECT_EQ(px(c, 45, 30), RGB(0, 255, 0));
    // The square from 0 to 5 is moved by 80 and 20, so 82, 22 lies inside it.
    EXPECT_EQ(px(c, 82, 22), kBlack); // the moved polygon, brush "black"

    QImage m = playToImage(*mono, 100, 40);
    EXPECT_EQ(px(m, 12, 12), kWhite);         // any brush but black turns white
    EXPECT_EQ(px(m, 45, 5), kBlack);          // any pen but white turns black
    // Pen 3 carries a fourth argument, 255000000, which is its colour in the monochrome file;
    // without it the green pen would turn black.
    EXPECT_EQ(px(m, 45, 30), RGB(255, 0, 0)); // the monochrome colour wins
    EXPECT_EQ(px(m, 82, 22), kBlack);
}

TEST(MetafileSymbol, TooManyObjectsAreNotStored) {
    QTemporaryDir dir;
    QString text;
    for (int i = 0; i < 12; ++i)
        text += "CREATEPEN(SOLID,1,RED)\nCREATEBRUSH(RED)\nCREATERECT(0,0,5,5)\n";
    for (int i = 0; i < 6; ++i)
        text += "CREATEPOLY(0,0,1,1,2,0)\n";
    // These lines use high object numbers and a polygon of 30 points with a trailing comma;
    // Compile must still succeed.
    text += "FILLRECT(12,12)\nSELECTPEN(10)\nFILLPOLY(5,0,0)\nCREATEPOLY(";
    for (int i = 0; i < 30; ++i)
        text += QString::number(i) + "," + QString::number(i) + ",";
    text += ")\n";
    QString script = writeScript(dir, "many.txt", text);
    CMetafileSymbol ms;
    ASSERT_TRUE(ms.Compile(script, true, false));
    ASSERT_TRUE(ms.m_hMetafile);
    // The script asks for 12 pens and 12 brushes, 24 in all, but the metafile holds only 18
    // objects.
    EXPECT_EQ(ms.m_hMetafile->objectCount(), 18);
}

TEST(MetafileSymbol, CompileToBitmapWritesADibBesideTheScript) {
    QTemporaryDir dir;
    QDir(dir.path()).mkpath("a.b");
    // Both the folder and the file name contain dots. The output name is cut at the first dot of
    // the file name, giving sym.dib, and the dot in a.b is left alone.
    QString script = writeScript(dir, "a.b/sym.v1.txt",
                                 "DRAWINGAREA(254,254)\nCREATEBRUSH(BLACK)\n"
                                 "CREATERECT(0,0,254,254)\nFILLRECT(1,1)\n");
    CMetafileSymbol ms;
    ASSERT_TRUE(ms.CompileToBitmap(script));
    QFile dib(dir.filePath("a.b/sym.dib"));
    ASSERT_TRUE(dib.open(QIODevice::ReadOnly));
    QByteArray b = dib.readAll();
    ASSERT_GT(b.size(), 54);
    EXPECT_EQ(b.left(2), QByteArray("BM"));
    // The pixel offset starts at byte 10 of a BMP file: 14 bytes of file header plus 40 of info
    // header make 54.
    EXPECT_EQ(std::uint8_t(b[10]), 54); // pixels right after the headers
}

TEST(PlaceableFile, ReaderTakesRightAndBottomAndRefusesBadFiles) {
    QTemporaryDir dir;
    QByteArray wmf = kvtest::symbolMetafile();
    QByteArray head = placeableHeaderBytes(254, 500, 210);
    head[6] = 10; // box left and top of 10
    head[8] = 10;
    head[20] = 0x55; // a wrong checksum is not checked
    QString boxed = dir.filePath("boxed.wmf");
    {
        QFile f(boxed);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(head + wmf);
    }
    QSize size;
    int upi = 0;
    ASSERT_TRUE(LoadMetafileBits(boxed, &upi, &size));
    // The size is the box's right and bottom as stored; subtracting the left and top of 10 would
    // give 490 by 200.
    EXPECT_EQ(size, QSize(500, 210));
    EXPECT_EQ(upi, 254);

    struct Case {
        const char* what;
        QByteArray bytes;
    };
    QByteArray good = placeableHeaderBytes(254, 500, 210) + wmf;
    QByteArray wrongKey = good;
    wrongKey[0] = 0;
    // The placeable header is 22 bytes long, so 21 is one short and 30 leaves just 8 bytes of the
    // metafile's own header. As the checksum is not checked, the changed key alone must cause the
    // refusal.
    std::vector<Case> cases = {{"short header", good.left(21)},
                               {"wrong key", wrongKey},
                               {"short metafile header", good.left(30)},
                               {"cut metafile", good.left(good.size() - 4)}};
    for (const Case& c : cases) {
        QString p = dir.filePath(QString::fromLatin1(c.what));
        QFile f(p);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(c.bytes);
        // Closed by hand because the loader opens the same path while f is still in scope.
        f.close();
        EXPECT_FALSE(LoadMetafileBits(p)) << c.what;
    }
    EXPECT_FALSE(LoadMetafileBits(dir.filePath("none.wmf")));
}

TEST(PlaceableFile, HeaderIsWrittenBesideTheFileAndRenamedOverIt) {
    QTemporaryDir dir;
    QString path = dir.filePath("plain.wmf");
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(kvtest::symbolMetafile());
    }
    // An hour back, so a rewritten file that took the current time would be noticed.
    QDateTime old = QDateTime::currentDateTimeUtc().addSecs(-3600);
    {
        QFile f(path);
        // ReadWrite keeps the contents, where WriteOnly would empty the file; the time is set
        // after the write above has been closed, so that write cannot change it.
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        f.setFileTime(old, QFileDevice::FileModificationTime);
    }
    ASSERT_TRUE(WritePlaceableHeader(path, 254, 500, 210));
    QSize size;
    EXPECT_TRUE(LoadMetafileBits(path, nullptr, &size));
    EXPECT_EQ(size, QSize(500, 210));
    // No temporary file may stay behind after the rename.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"plain.wmf"});
    // The old modification time survives the rewrite; one second is allowed for rounding.
    EXPECT_LE(
        std::llabs(QFileInfo(path).lastModified().toSecsSinceEpoch() - old.toSecsSinceEpoch()), 1);
    EXPECT_FALSE(WritePlaceableHeader(dir.filePath("missing.wmf"), 254, 1, 1));
}
