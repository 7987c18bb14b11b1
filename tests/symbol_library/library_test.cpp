// The default symbol library: the conversion of patterns, reruns that give the
// same bytes, files that are never overwritten, the checked-in seed rows that
// match the tables, and a column of rock beds drawn from a fresh home.
#include "common/drawing_helpers.h"
#include "symbol_library/library_fixture.h"
#include "symbol_library/svg_metafile.h"
#include "symbols/metafile_symbol.h"
#include "symbols/symbol.h"

#include <QFile>
#include <QImage>
#include <QSet>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace kvtest {

std::vector<QStringList> SeedRows(const QString& table) {
    QFile f(SourceSeedDir().filePath(table + QStringLiteral(".tsv")));
    std::vector<QStringList> rows;
    if (!f.open(QIODevice::ReadOnly))
        return rows;
    const QStringList lines = QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'));
    // Starts at 1 to pass over the header. Empty fields are kept by the split, so a column has the
    // same index in each row; a file that cannot be opened gives no rows.
    for (qsizetype i = 1; i < lines.size(); ++i)
        if (!lines[i].isEmpty())
            rows.push_back(lines[i].split(QLatin1Char('\t')));
    return rows;
}

} // namespace kvtest

namespace {

using kvtest::Library;

// A file that cannot be opened reads as empty, so comparing it with expected content fails instead
// of stopping the test.
QByteArray readAll(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The default viewBox has its origin at the bottom left corner: y runs from -54.125 at the top to
// 0 at the bottom, which is why the shapes of the first test have negative y. Both texts go in
// through one arg() call, so a %1 inside the body would not be taken for a placeholder.
QString writeSvg(const QTemporaryDir& dir, const QString& name, const QString& body,
                 const QString& viewBox = QStringLiteral("0 -54.125 54.125 54.125")) {
    const QString path = dir.filePath(name);
    QFile f(path);
    f.open(QIODevice::WriteOnly);
    f.write(QStringLiteral("<?xml version=\"1.0\"?><svg xmlns=\"http://www.w3.org/2000/svg\" "
                           "viewBox=\"%1\">%2</svg>")
                .arg(viewBox, body)
                .toUtf8());
    return path;
}

// A symbol as the program prepares it from its KV_SYMBOL seed row.
void SetFromSeedRow(kv::CSymbol& s, const QStringList& r, const QString& home) {
    // The row needs at least 13 fields. Field 3 names the file in both symbol/ and symbolm/,
    // fields 5 and 6 hold the picture's width and height, and an empty field 10 becomes a blank
    // because there is no first character to take.
    s.SetProperties(nullptr, -1, home + "/symbol/" + r[3], home + "/symbolm/" + r[3], r[4].toInt(), r[5].toInt(),
                    r[6].toInt(), r[7] == "y", r[8].toInt(), r[9].toInt(), r[10].isEmpty() ? ' ' : r[10][0].toLatin1(),
                    r[11] == "y", r[12] == "y", false, kv::kWhite, r[2], r[0], r[1]);
}

// Lists the record types in file order, so a test can ask which kinds of drawing a conversion
// produced. The placeable header is cut off first, since Metafile::fromBytes is given the metafile
// that follows it. Bytes that do not parse give an empty list.
std::vector<std::uint16_t> functions(const QByteArray& placeable) {
    std::vector<std::uint16_t> out;
    const auto mf = kv::Metafile::fromBytes(placeable.mid(kv::kPlaceableHeaderSize));
    if (mf)
        for (const kv::WmfRecord& r : mf->records())
            out.push_back(r.function);
    return out;
}

TEST(SvgMetafile, TheCommonTileIsHalfAnInchAndCurvesAreFlattened) {
    QTemporaryDir dir;
    const QString svg = writeSvg(
        dir, "c.svg",
        "<g><circle cx=\"27\" cy=\"-27\" r=\"10\" style=\"fill:#FFFFFF;stroke:#000000;stroke-width:0.7\"/>"
        "<path d=\"M2,-40c5,-5 10,5 15,0\" style=\"fill:none;stroke:#000000;stroke-width:0.1\"/>"
        "<line x1=\"40\" y1=\"-10\" x2=\"40\" y2=\"-10\" style=\"stroke:#000000;stroke-width:3;stroke-linecap:round\"/></g>");
    QString error;
    kv::SvgConversion how;
    const auto plain = kv::SvgToPlaceableMetafile(svg, how, &error);
    ASSERT_TRUE(plain) << error.toStdString();
    const auto header = kv::readPlaceableHeader(*plain);
    ASSERT_TRUE(header);
    // The tile of 54.125 SVG units becomes 127 metafile units, and 127 / 254 units per inch is the
    // half inch of the test's name.
    EXPECT_EQ(header->right, 127);
    EXPECT_EQ(header->bottom, 127);
    EXPECT_EQ(header->unitsPerInch, 254);
    const auto f = functions(*plain);
    // The circle and the curve arrive as polygon and polylines; no arc records.
    EXPECT_NE(std::find(f.begin(), f.end(), kv::wmf::Polygon), f.end());
    EXPECT_NE(std::find(f.begin(), f.end(), kv::wmf::Polyline), f.end());
    EXPECT_EQ(std::find(f.begin(), f.end(), kv::wmf::Arc), f.end());
    // The zero-length round-capped line is a round dot.
    EXPECT_NE(std::find(f.begin(), f.end(), kv::wmf::Ellipse), f.end()) << [&] { QStringList l; for (auto x : f) l << QString::number(x, 16); return l.join(' ').toStdString(); }();
    // The hair line is drawn one unit wide, never thinner.
    const auto mf = kv::Metafile::fromBytes(plain->mid(kv::kPlaceableHeaderSize));
    // The path's stroke of 0.1 comes to 0.1 * 127 / 54.125, about 0.23 units, which plain rounding
    // would turn into a width of 0.
    for (const kv::WmfRecord& r : mf->records())
        if (r.function == kv::wmf::CreatePenIndirect && mf->word(r, 0) != 5)
            EXPECT_GE(mf->word(r, 1), 1);

    // A background colour is one filled rectangle in front of the pattern.
    how.background = QColor(255, 235, 130);
    const auto coloured = kv::SvgToPlaceableMetafile(svg, how, &error);
    ASSERT_TRUE(coloured);
    const auto g = functions(*coloured);
    // Compared with the count of the plain conversion, so rectangles the pattern itself might hold
    // do not upset the result.
    EXPECT_EQ(std::count(g.begin(), g.end(), kv::wmf::Rectangle),
              std::count(f.begin(), f.end(), kv::wmf::Rectangle) + 1);
    // One pixel for each metafile unit: window and viewport extents are both 127, so positions in
    // the picture can be worked out directly.
    QImage img(127, 127, QImage::Format_RGB32);
    img.fill(Qt::white);
    {
        kv::DC dc(&img);
        dc.setMapMode(kv::mm::Anisotropic);
        dc.setWindowExt(127, 127);
        dc.setViewportExt(127, 127);
        kv::Metafile::fromBytes(coloured->mid(kv::kPlaceableHeaderSize))->play(dc);
    }
    // The scale is about 2.35 pixels per SVG unit, which puts the circle around (63, 64) with a
    // radius of about 23, the curve near y 33 and the dot near (94, 104). Pixel (5, 120) is clear
    // of them all and shows only the background.
    EXPECT_EQ(img.pixelColor(5, 120), QColor(255, 235, 130));
}

TEST(SvgMetafile, AnElementItCannotConvertStopsItWithTheFileName) {
    QTemporaryDir dir;
    const struct {
        const char* name;
        const char* body;
    } cases[] = {
        {"text.svg", "<text x=\"1\" y=\"-1\">A</text>"},
        {"image.svg", "<image x=\"0\" y=\"0\" width=\"1\" height=\"1\" href=\"a.png\"/>"},
        {"gradient.svg", "<defs><linearGradient id=\"g\"/></defs><rect width=\"5\" height=\"5\" fill=\"url(#g)\"/>"},
        {"broken.svg", "<g><rect"},
    };
    // The first three are well-formed XML with text, an image or a gradient fill; the last is cut
    // off in the middle of a tag. Each must be refused with an error that begins with the full
    // path, so that a failed library build names the drawing to look at.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = writeSvg(dir, c.name, c.body);
        QString error;
        EXPECT_FALSE(kv::SvgToPlaceableMetafile(path, {}, &error));
        EXPECT_TRUE(error.startsWith(path)) << error.toStdString();
    }
    QString error;
    // A drawing that does not exist takes the same way out: no result, and its name in the error.
    EXPECT_FALSE(kv::SvgToPlaceableMetafile(dir.filePath("none.svg"), {}, &error));
    EXPECT_TRUE(error.contains("none.svg"));
}

TEST(SymbolLibrary, ReadsItsTablesAndRefusesBadOnes) {
    ASSERT_TRUE(Library().ok) << Library().error.toStdString();
    const char* header =
        "SHORT_FORM\tLONG_FORM\tCATEGORY\tSOURCE\tCOLOR\tFILENAME\tCHOICE_CATEGORY\tCHOICE_SHORT_FORM\tREF_SHORT_FORM\tREF_CATEGORY\n";
    // Each case breaks one rule and names a fragment of the error it must give. "fields" has 3 of
    // the 10 columns; "path" tries to leave the directory; "twice" repeats the short form, long
    // form and category under another file name; "half reference" fills REF_SHORT_FORM but leaves
    // REF_CATEGORY empty.
    const struct {
        const char* name;
        QByteArray table;
        const char* message;
    } cases[] = {
        {"no header", "x\ty\n", "header"},
        {"setting", QByteArray("@SIZE=3\n") + header, "unknown setting"},
        {"fields", QByteArray(header) + "a\tb\trock\n", "fields"},
        {"path", QByteArray(header) + "a\tA\trock\tscript a\t\t../a.wmf\t\t\t\t\n", "plain .wmf"},
        {"twice", QByteArray(header) + "a\tA\trock\tscript a\t\ta.wmf\t\t\t\t\n" +
                      "a\tA\trock\tscript a\t\tb.wmf\t\t\t\t\n", "twice"},
        {"half reference", QByteArray(header) + "a\tA\trock\t\t\t\t\t\tx\t\n", "reference"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A new directory for each case, so the reader finds only that case's table.
        QTemporaryDir dir;
        QFile f(dir.filePath("t.tsv"));
        f.open(QIODevice::WriteOnly);
        f.write(c.table);
        // QFile buffers what is written; closing puts the table on disk before ReadSymbolLibrary
        // opens it.
        f.close();
        QString error;
        EXPECT_FALSE(kv::ReadSymbolLibrary(QDir(dir.path()), &error));
        EXPECT_TRUE(error.contains(c.message)) << error.toStdString();
    }
    // A script that is not there stops the build with the table's line.
    QTemporaryDir dir;
    QFile f(dir.filePath("t.tsv"));
    f.open(QIODevice::WriteOnly);
    f.write(QByteArray(header) + "a\tA\trock\tscript nosuch\t\ta.wmf\t\t\t\t\n");
    f.close();
    QString error;
    const auto src = kv::ReadSymbolLibrary(QDir(dir.path()), &error);
    // Reading must succeed here: the name of a script is only looked up when the files are made,
    // so the error belongs to the next step.
    ASSERT_TRUE(src) << error.toStdString();
    EXPECT_FALSE(kv::MakeSymbolFiles(*src, &error));
    EXPECT_TRUE(error.contains("t.tsv, line 2") && error.contains("nosuch")) << error.toStdString();
}

TEST(SymbolLibrary, RerunsGiveTheSameBytesAndTheCheckedInSeed) {
    ASSERT_TRUE(Library().ok) << Library().error.toStdString();
    QString error;
    const auto again = kv::MakeSymbolFiles(Library().source, &error);
    ASSERT_TRUE(again) << error.toStdString();
    // Equal sizes, together with finding each name of the first set in the second, mean that both
    // sets hold the same names.
    ASSERT_EQ(again->size(), Library().files.size());
    for (const auto& [name, pair] : Library().files) {
        SCOPED_TRACE(name.toStdString());
        EXPECT_EQ(again->at(name).colour, pair.colour);
        EXPECT_EQ(again->at(name).mono, pair.mono);
    }
    // The seed written from the tables is the one checked in.
    const kv::SymbolSeed seed = kv::MakeSymbolSeed(Library().source, *again);
    EXPECT_EQ(seed.symbols, readAll(kvtest::SourceSeedDir().filePath("KV_SYMBOL.tsv")));
    EXPECT_EQ(seed.references, readAll(kvtest::SourceSeedDir().filePath("KV_SYMBOL_REFERENCE.tsv")));
    EXPECT_EQ(seed.choices, readAll(kvtest::SourceSeedDir().filePath("KV_CHOICE_LIST.tsv")));
}

TEST(SymbolLibrary, FilesThatExistAreNeverOverwritten) {
    ASSERT_TRUE(Library().ok) << Library().error.toStdString();
    QTemporaryDir home;
    const QString colour = home.filePath("symbol"), mono = home.filePath("symbolm");
    // Only the colour directory is made beforehand; the mono one is left to WriteSymbolFiles,
    // whose output there is read back below.
    QDir().mkpath(colour);
    QFile mine(QDir(colour).filePath("SS.WMF")); // the user's own, in another letter case
    mine.open(QIODevice::WriteOnly);
    mine.write("mine");
    mine.close();
    QString error;
    // Each entry of the set is two files, a colour and a mono one.
    const int total = int(Library().files.size()) * 2;
    // The return value counts the files written. SS.WMF stands for ss.wmf although the case
    // differs, so exactly one colour file is held back.
    EXPECT_EQ(kv::WriteSymbolFiles(Library().files, colour, mono, &error), total - 1);
    EXPECT_EQ(readAll(QDir(colour).filePath("SS.WMF")), "mine");
    // On a file system that ignores case, "ss.wmf" exists as soon as SS.WMF does, so existence
    // alone proves nothing. The name filter ignores case too, and the check fails only if the
    // directory lists both spellings.
    EXPECT_FALSE(QFileInfo::exists(QDir(colour).filePath("ss.wmf")) &&
                 QDir(colour).entryList({"ss.wmf"}, QDir::Files, QDir::Name | QDir::IgnoreCase).size() > 1);
    EXPECT_EQ(readAll(QDir(mono).filePath("ss.wmf")), Library().files.at("ss.wmf").mono);
    // A second run finds everything in place and writes nothing.
    EXPECT_EQ(kv::WriteSymbolFiles(Library().files, colour, mono, &error), 0);
}

TEST(SymbolSeed, EveryFileHasARowAndEveryRowItsFiles) {
    ASSERT_TRUE(Library().ok) << Library().error.toStdString();
    const QDir colour(Library().home.filePath("symbol")), mono(Library().home.filePath("symbolm"));
    // Collects the files the rows name, for the check in the other direction after the loop.
    QSet<QString> named;
    for (const QStringList& row : kvtest::SeedRows("KV_SYMBOL")) {
        // An assertion and not an expectation, because the fields are read by index from here on.
        ASSERT_EQ(row.size(), 16);
        const QString file = row[3];
        SCOPED_TRACE(file.toStdString());
        named.insert(file);
        QSize size;
        int upi = 0;
        EXPECT_TRUE(kv::LoadMetafileBits(colour.filePath(file), &upi, &size));
        EXPECT_TRUE(kv::LoadMetafileBits(mono.filePath(file), nullptr, nullptr));
        // The size in the seed is in the metafile's own units, so it holds only as long as each
        // picture has 254 of them to the inch.
        EXPECT_EQ(upi, 254);
        // Compared as text: a number written in another form, such as 0127 for 127, fails as well.
        EXPECT_EQ(QString::number(size.width()), row[5]);
        EXPECT_EQ(QString::number(size.height()), row[6]);
    }
    for (const QString& f : colour.entryList(QDir::Files))
        EXPECT_TRUE(named.contains(f)) << f.toStdString() << " has no row";
    // entryList sorts by name unless told otherwise, so the two lists are equal exactly when both
    // directories hold the same names.
    EXPECT_EQ(colour.entryList(QDir::Files), mono.entryList(QDir::Files));
    // The templates new user symbols are copied from, and the packstone picture.
    for (const char* t : {"tmplt.wmf", "tmpltbrc.wmf", "tmpltcls.wmf", "tmpltnod.wmf",
                          "tmpltstringer.wmf", "tmpltpbl.wmf", "tmpltfossil.wmf", "tmpltgr.wmf",
                          "tmpltaccessory.wmf", "tmplttexture.wmf", "tmpltcmt.wmf", "tmpltmtx.wmf",
                          "tmpltrock.wmf", "tmplt_c_other.wmf", "tmpltxlam.wmf", "tmpltxbed.wmf",
                          "tmplttracefossil.wmf", "pkstcomponents.wmf"})
        EXPECT_TRUE(named.contains(t)) << t;
}

TEST(SymbolSeed, ContactOutlinesAndContactRows) {
    ASSERT_TRUE(Library().ok) << Library().error.toStdString();
    const QDir colour(Library().home.filePath("symbol"));
    // Contacts whose picture must supply an outline to draw the bed boundary with, not just an
    // icon. The file name is the contact's name in lower case with its spaces kept: "Mud Cracks"
    // is looked for as "mud cracks.wmf".
    const QStringList symbolContacts = {
        "Bioturbated", "Bored", "Glossifungites", "Mud Cracks", "Dessication Cracks", "Irregular",
        "Inclined", "Scour", "Wavy", "Unconformity", "Sequence Boundary", "Max Flood surface",
        "Flood Surface", "Ravinement Surface", "Regressive Surface of Erosion",
        "Transgressive surface of Erosion", "Parasequence Boundary", "Corrosional", "Erosional",
        "Burrowed", "Questionable", "Not Visible"};
    for (const QString& name : symbolContacts) {
        QString file = name.toLower();
        // The one name here whose outline file does not follow the rule.
        if (file == "glossifungites")
            file = "glossifungitesbc";
        SCOPED_TRACE(file.toStdString());
        QSize size;
        const auto mf = kv::LoadMetafileBits(colour.filePath(file + ".wmf"), nullptr, &size);
        ASSERT_TRUE(mf);
        // Gathers the picture's polygons into two outlines, a and b. Both need at least two points
        // to form a line, and the first must also stay within CSymbol::kMaxContactPoints.
        kv::PolygonCollector c;
        kv::CollectPolygons(*mf, c);
        EXPECT_GT(c.countA, 1);
        EXPECT_LE(c.countA, kv::CSymbol::kMaxContactPoints);
        EXPECT_GT(c.countB, 1);
        // The top outline spans the tile and meets its own repetition.
        EXPECT_EQ(c.a[0].x(), 0);
        // Starting at x 0 and ending at the full width leaves no gap between tiles laid side by
        // side, and equal heights at both ends leave no step where one meets the next.
        EXPECT_EQ(c.a[size_t(c.countA - 1)].x(), size.width());
        EXPECT_EQ(c.a[0].y(), c.a[size_t(c.countA - 1)].y());
    }
    // A longer list than the one above: contacts such as "Sharp" or "Hardgrounds" are checked for
    // an icon only.
    const QStringList rowNames = {"Bioturbated", "Bored", "Glossifungites", "Mud Cracks",
                                  "Dessication Cracks", "Hardgrounds", "Rooted", "Exposure",
                                  "Irregular", "Sharp", "Inclined", "Truncation", "Gradational",
                                  "Scour", "Wavy", "Unconformity", "Sequence Boundary",
                                  "Max Flood surface", "Flood Surface", "Ravinement Surface",
                                  "Regressive Surface of Erosion", "Transgressive surface of Erosion",
                                  "Parasequence Boundary", "Corrosional", "Nodular", "Firm Ground",
                                  "Erosional", "Burrowed", "Questionable", "Not Visible", "Caliche"};
    // The icon is the lower-case name with an "i" in front, "Sharp" giving "isharp.wmf".
    // Glossifungites follows the rule here and needs no exception.
    for (const QString& name : rowNames)
        EXPECT_TRUE(kv::LoadMetafileBits(colour.filePath("i" + name.toLower() + ".wmf")))
            << name.toStdString();
}

// The ten beds of a column, each drawn as the lithology layer draws a rock:
// the library symbol filling the bed at the log's scale.
TEST(SymbolSeed, AColumnOfTenBedsDrawsDistinctPatternsWithoutQuestionMarks) {
    ASSERT_TRUE(Library().ok) << Library().error.toStdString();
    const QStringList rocks = {"ss",   "sltst", "sh m gy", "ls",   "dol",
                               "chk",  "cgl",   "coal",    "anhy", "salt"};
    // Keyed by short form, which is why other categories are left out: a symbol of another
    // category with the same short form would replace the rock.
    std::map<QString, QStringList> rows;
    for (const QStringList& r : kvtest::SeedRows("KV_SYMBOL"))
        if (r[1] == "rock")
            rows[r[0]] = r;
    const QString home = Library().home.path();
    for (int dpi : {96, 600}) {
        for (int colourMode : {1, 2}) {
            SCOPED_TRACE(testing::Message() << dpi << " dpi, colour mode " << colourMode);
            // A bed is an inch and a half wide and an inch high: 144 by 96 pixels at 96 dpi, 900
            // by 600 at 600 dpi.
            const int bedW = dpi * 3 / 2, bedH = dpi;
            QImage column(bedW, bedH * 10, QImage::Format_RGB32);
            column.fill(Qt::white);
            // QImage holds its resolution in dots per metre. Adding 0.5 rounds to the nearest: 96
            // / 0.0254 is 3779.53 and gives 3780.
            const int dpm = int(dpi / 0.0254 + 0.5);
            column.setDotsPerMeterX(dpm);
            column.setDotsPerMeterY(dpm);
            kv::DC dc(&column);
            std::vector<QImage> beds;
            for (int i = 0; i < rocks.size(); ++i) {
                // Must stop the test when a rock is absent, since rows[] would then insert an
                // empty row and SetFromSeedRow would index past its end.
                ASSERT_TRUE(rows.count(rocks[i])) << rocks[i].toStdString();
                const QStringList& r = rows[rocks[i]];
                // A new symbol for each bed, so text left by one rock cannot be mistaken for the
                // next one's.
                kv::CSymbol s;
                SetFromSeedRow(s, r, home);
                // The beds are stacked without gaps: at 96 dpi the third one, i = 2, covers y 192
                // to 288.
                const kv::Rect bed(0, i * bedH, bedW, (i + 1) * bedH);
                s.DrawInBed(dc, bed, bed, 240, 0, colourMode, nullptr);
                EXPECT_TRUE(s.m_strText.isEmpty()) << rocks[i].toStdString() << " drew \"?\"";
                // Copied out bed by bed, so that the pictures can be compared as whole images
                // whatever their place in the column.
                beds.push_back(column.copy(0, i * bedH, bedW, bedH));
            }
            // Same size and format as a bed, because QImage's comparison also fails on those and
            // the check would then pass without looking at the pixels.
            QImage blank(beds[0].size(), beds[0].format());
            blank.fill(Qt::white);
            for (size_t a = 0; a < beds.size(); ++a) {
                EXPECT_NE(beds[a], blank) << rocks[int(a)].toStdString() << " drew nothing";
                // Starting after a compares each pair once, 45 pairs for ten beds. A single
                // differing pixel is enough here; the accessory test below asks for more.
                for (size_t b = a + 1; b < beds.size(); ++b)
                    EXPECT_NE(beds[a], beds[b]) << rocks[int(a)].toStdString() << " and "
                                                << rocks[int(b)].toStdString() << " look the same";
            }
        }
    }
}

// The accessory builder offers accessories and fossils side by side: each is
// drawn with a picture of its own, not another's with a tick mark more.
TEST(SymbolSeed, EveryAccessoryAndFossilHasAPictureOfItsOwn) {
    ASSERT_TRUE(Library().ok) << Library().error.toStdString();
    const QString home = Library().home.path();
    // At the 96 dpi set below, a cell is one inch square.
    const int cell = 96;
    std::vector<std::pair<QString, QImage>> drawn;
    for (const QStringList& r : kvtest::SeedRows("KV_SYMBOL")) {
        if (r[1] != "accessory" && r[1] != "fossil")
            continue;
        QImage img(cell, cell, QImage::Format_RGB32);
        img.fill(Qt::white);
        const int dpm = int(96 / 0.0254 + 0.5);
        img.setDotsPerMeterX(dpm);
        img.setDotsPerMeterY(dpm);
        {
            kv::DC dc(&img);
            kv::CSymbol s;
            SetFromSeedRow(s, r, home);
            s.Prepare(dc, 240, 2, 1, cell, cell);
            s.PlayAt(dc, 0, 0);
        }
        // Turned to grey, so two pictures of the same shape are told apart by brightness and not
        // by hue. The label carries the category because an accessory and a fossil may share a
        // name.
        drawn.emplace_back(r[2] + " (" + r[1] + ")", img.convertToFormat(QImage::Format_Grayscale8));
    }
    // Without this a seed with few or no such rows would pass, as there would be no pairs to
    // compare.
    ASSERT_GT(drawn.size(), 20u);
    // The tick marks that tell the same picture apart cover far less than this.
    const int least = cell * cell / 40;
    for (size_t a = 0; a < drawn.size(); ++a)
        for (size_t b = a + 1; b < drawn.size(); ++b) {
            int differ = 0;
            for (int y = 0; y < cell; ++y) {
                // Grayscale8 has one byte to a pixel, so x indexes the row directly. Rows may be
                // padded, hence a pointer fetched anew for each y. A pixel counts only when the
                // greys are more than 60 apart: 255 against 190 does, 255 against 200 does not,
                // which keeps slight shading at the edges out of the sum.
                const uchar* p = drawn[a].second.constScanLine(y);
                const uchar* q = drawn[b].second.constScanLine(y);
                for (int x = 0; x < cell; ++x)
                    differ += std::abs(int(p[x]) - int(q[x])) > 60 ? 1 : 0;
            }
            EXPECT_GT(differ, least) << drawn[a].first.toStdString() << " looks like " << drawn[b].first.toStdString();
        }
}

} // namespace
