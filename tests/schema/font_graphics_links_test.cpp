// Character formats, pictures and linked files.
#include "platform/profile.h"
#include "schema/graphics_sets.h"
#include "support/recording_ui.h"
#include "support/test_database.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// The UWI leads the key: without it the filter stays empty even when a type is given. With the UWI
// alone the filter covers every type of that UWI. Quotes inside a value are doubled.
TEST(RichFontSet, KeyFilterCases) {
    struct Case {
        const char* uwi;
        const char* type;
        const char* expected;
    } cases[] = {
        {"", "RTF Font", ""},
        {"W1", "", "UWI = 'W1'"},
        {"SYSTEM (M)", "RTF Track Font", "UWI = 'SYSTEM (M)' AND TYPE = 'RTF Track Font'"},
        {"O'Brien", "It's", "UWI = 'O''Brien' AND TYPE = 'It''s'"},
    };
    for (const Case& c : cases) {
        CRichFontSet s;
        s.m_UWI = c.uwi;
        s.m_TYPE = c.type;
        s.BuildKeyFilter();
        EXPECT_EQ(s.m_keyFilter, c.expected) << c.uwi << "/" << c.type;
    }
}

TEST(RichFontSet, EmptyRowGivesZerosAndTheFaceName) {
    CRichFontSet s;
    s.m_FAMILY = "Arial";
    kv::RichCharFormat f;
    // Values left in the caller's format must not survive the call, not even in the reserved
    // field. The result is compared with a freshly built format that has only the face name set.
    f.height = 99;
    f.reserved = 7;
    ASSERT_TRUE(s.GetCharFormat(f));
    kv::RichCharFormat zeros;
    zeros.faceName = "Arial";
    EXPECT_EQ(f, zeros);
}

// The format goes through the row's text fields first and then through a real table. Its values
// sit at the edges of their types: negative heights and offsets, 255 in a byte, 65535 in sixteen
// bits and colours with the top bit set.
TEST(RichFontSet, FormatSurvivesARoundTripThroughTheRowAndTheTable) {
    kv::RichCharFormat f;
    f.size = kv::kRichCharFormatSize;
    f.mask = 0xF800003Fu;
    f.effects = kv::cfe::Bold | kv::cfe::Italic;
    f.height = -240;
    f.offset = -20;
    f.textColor = 0x80FF0000u; // highest bit set
    f.charSet = 255;
    f.pitchAndFamily = 34;
    f.faceName = "Liberation Sans";
    f.weight = 700;
    f.spacing = -3;
    f.backColor = 0xFFFFFFFFu;
    f.lcid = 0x0409;
    f.style = -1;
    f.kerning = 65535;
    f.underlineType = 1;
    f.animation = 2;
    f.revAuthor = 3;

    CRichFontSet s;
    ASSERT_TRUE(s.SetCharFormat(f));
    // 0x80FF0000 is 2147483648 + 16711680 = 2164195328. Going through a signed 32-bit number would
    // store -2130771968 instead.
    EXPECT_EQ(s.m_TXT_CLR.m_strText, "2164195328");
    EXPECT_EQ(s.m_HEIGHT.m_strText, "-240");
    kv::RichCharFormat back;
    ASSERT_TRUE(s.GetCharFormat(back));
    EXPECT_EQ(back, f);

    kvtest::TestDatabase tdb;
    CRichFontSet table(&tdb.db());
    tdb.createTable(table);
    table.Open();
    table.AddNew();
    table.m_UWI = "SYSTEM (M)";
    table.m_TYPE = "RTF Font";
    // The fields have to be filled between AddNew and Update, as Update is what writes them to the
    // table.
    table.SetCharFormat(f);
    ASSERT_TRUE(table.Update());
    CRichFontSet read(&tdb.db());
    read.m_filter = "UWI = 'SYSTEM (M)' AND TYPE ='RTF Font'"; // the callers' spelling
    read.Open();
    ASSERT_FALSE(read.IsEOF());
    kv::RichCharFormat stored;
    read.GetCharFormat(stored);
    EXPECT_EQ(stored, f);
}

// Row text may hold more than a format field can take. Fractions are cut toward zero, so "12.9"
// gives 12 and "-7.8" gives -7, and a face name of 40 letters is shortened to kFaceNameMax when
// read.
TEST(RichFontSet, LongFaceNamesAndOutOfRangeValuesKeepToTheFieldWidth) {
    CRichFontSet s;
    s.m_FAMILY = QString(40, QLatin1Char('F'));
    s.m_HEIGHT.SetText("12.9");
    s.m_CHAR_SET.SetText("-1");  // wraps to 255, as the byte it was
    s.m_WEIGHT.SetText("1e30");  // far out of range: no undefined conversion
    s.m_SPACING.SetText("-7.8"); // toward zero
    kv::RichCharFormat f;
    s.GetCharFormat(f);
    EXPECT_EQ(f.faceName.size(), kv::kFaceNameMax);
    EXPECT_EQ(f.height, 12);
    EXPECT_EQ(f.charSet, 255);
    EXPECT_EQ(f.spacing, -7);
    kv::RichCharFormat g;
    g.faceName = QString(40, QLatin1Char('G'));
    // The same limit applies when writing, so the row never receives the 40 letters either.
    s.SetCharFormat(g);
    EXPECT_EQ(s.m_FAMILY.size(), kv::kFaceNameMax);
}

// The set is built from tdb, so tdb must be declared first; members are destroyed in reverse
// order, which also lets the set go before its database. It stays open during a test, and add()
// writes through it.
struct GraphicsDb : ::testing::Test {
    kvtest::TestDatabase tdb;
    CGraphicsSet set{&tdb.db()};
    void SetUp() override {
        tdb.createTable(set);
        set.Open();
    }
    void add(const QString& uwi, const QString& group, const QString& top, const QByteArray& pic) {
        set.AddNew();
        set.m_UWI = uwi;
        set.m_GROUP_ID = group;
        set.m_TOP_DEPTH.SetText(top);
        set.m_BASE_DEPTH.SetValue(top.toDouble() + 10);
        set.m_GRAPHIC = pic;
        ASSERT_TRUE(set.Update());
    }
};

// Depths are compared by value, so "100.50" finds the stored 100.5, while an empty depth finds
// nothing and counts as new. The probes leave the base depth unset, so it takes no part in the
// answer.
TEST_F(GraphicsDb, IsNewRecordLooksAtWellGroupAndTopDepth) {
    add("O'Brien", "G", "100.5", QByteArray(70000, '\x7f'));
    struct Case {
        const char* uwi;
        const char* group;
        const char* top;
        bool isNew;
    } cases[] = {
        {"O'Brien", "G", "100.50", false}, {"O'Brien", "G", "100.4", true},
        {"O'Brien", "H", "100.5", true},   {"OBrien", "G", "100.5", true},
        {"O'Brien", "G", "", true},
    };
    for (const Case& c : cases) {
        CGraphicsSet probe(&tdb.db());
        probe.m_UWI = c.uwi;
        probe.m_GROUP_ID = c.group;
        probe.m_TOP_DEPTH.SetText(c.top);
        EXPECT_EQ(probe.IsNewRecord(), c.isNew) << c.uwi << "/" << c.group << "/" << c.top;
    }

    // The key filter finds any picture of the group; the picture reads back whole.
    add("O'Brien", "G", "300", QByteArray("second"));
    CGraphicsSet key(&tdb.db());
    key.m_UWI = "O'Brien";
    key.m_GROUP_ID = "G";
    key.BuildKeyFilter();
    EXPECT_EQ(key.m_keyFilter, "UWI = 'O''Brien' AND GROUP_ID = 'G'");
    key.m_filter = key.m_keyFilter;
    // Puts the picture at 100.5 before the one at 300; without a sort the order of the two reads
    // would be up to the engine.
    key.m_sort = "TOP_DEPTH";
    key.Open();
    ASSERT_FALSE(key.IsEOF());
    EXPECT_EQ(key.m_GRAPHIC, QByteArray(70000, '\x7f'));
    key.MoveNext();
    ASSERT_FALSE(key.IsEOF());
    EXPECT_EQ(key.m_GRAPHIC, QByteArray("second"));
    CGraphicsSet none;
    none.BuildKeyFilter();
    EXPECT_EQ(none.m_keyFilter, "");
}

TEST_F(GraphicsDb, IsNewRecordPassesADatabaseErrorOn) {
    // The fixture's set is still open on this table and is closed before the table is dropped.
    set.Close();
    tdb->execute("DROP TABLE KV_GRAPHICS");
    kvtest::ScopedUi ui;
    CGraphicsSet probe(&tdb.db());
    probe.m_UWI = "W1";
    probe.m_GROUP_ID = "G";
    probe.m_TOP_DEPTH.SetText("1");
    EXPECT_THROW(probe.IsNewRecord(), kv::DbError); // never "new": no second copy
    CGraphicsSet detached;
    EXPECT_THROW(detached.IsNewRecord(), kv::DbError);
}

// The UWI term is written even when the UWI is empty, unlike in the font and picture filters
// above, while LOG_ID is added only when filled. Each call builds the filter anew, so repeated
// calls on one set do not pile up terms.
TEST(LinksSet, KeyFilterIsOpenEnded) {
    CLinksSet s;
    s.BuildKeyFilter();
    EXPECT_EQ(s.m_keyFilter, "UWI = ''"); // never the whole table
    s.m_UWI = "O'Brien";
    s.BuildKeyFilter();
    EXPECT_EQ(s.m_keyFilter, "UWI = 'O''Brien'");
    s.m_LOG_ID = "L1";
    s.BuildKeyFilter();
    EXPECT_EQ(s.m_keyFilter, "UWI = 'O''Brien' AND LOG_ID = 'L1'");
    EXPECT_EQ(s.m_LINKDEPTH.m_nDecimals, 2);
    EXPECT_EQ(s.m_LINKXPOS.m_nDecimals, 2);
}

// Every test gets its own profile file and home path inside a temporary folder. The home folder
// itself is not created here, so a successful write has to create it together with Linked_Files.
struct LinkFiles : ::testing::Test {
    QTemporaryDir dir;
    kvtest::ScopedUi ui;
    QString home;
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        kv::setProfilePath(dir.filePath("KORVELAN32.INI"));
        home = dir.filePath("home");
    }
    // The profile path is global and would otherwise still point into the temporary folder after
    // the folder is gone.
    void TearDown() override { kv::setProfilePath(QString()); }
    void setHome(const QString& h) { kv::profile().writeString("General", "Home Directory", h); }
    static QByteArray contents(const QString& path) {
        QFile f(path);
        // The marker keeps a file that cannot be opened apart from one that exists but is empty.
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
    }
};

TEST_F(LinkFiles, WithoutHomeDirectoryNothingIsWritten) {
    CLinksSet s;
    s.m_LINK_PATH = "C:\\Docs\\";
    s.m_LINK_FILE = "report.pdf";
    s.m_fileBytes = "pdf";
    EXPECT_FALSE(s.WriteLinkedFile());
    // The path that came with the row must not remain after a refused write, or it would point to
    // a file that was never written.
    EXPECT_TRUE(s.m_LINK_PATH.isEmpty());
    ASSERT_EQ(ui->boxes.size(), 1u);
    EXPECT_EQ(ui->boxes[0].text, "Home Directory is invalid!");
    EXPECT_EQ(ui->boxes[0].caption, "INI Error");
    EXPECT_EQ(ui->boxes[0].style & kv::mb::IconMask, kv::mb::IconError);
}

TEST_F(LinkFiles, WrittenUnderLinkedFilesAndReadBack) {
    setHome(home);
    CLinksSet s;
    s.m_LINK_PATH = "C:\\Elsewhere\\";
    s.m_LINK_FILE = "core photo.jpg";
    // The length is given because the first byte is zero and would end a C string: two raw bytes
    // and the five of " jpeg" make 7.
    s.m_fileBytes = QByteArray("\x00\xff jpeg", 7);
    ASSERT_TRUE(s.WriteLinkedFile());
    const QString folder = QDir(home).filePath("Linked_Files");
    // The path ends in a slash because reading joins LINK_PATH and LINK_FILE directly. The folder
    // set before the call is replaced.
    EXPECT_EQ(s.m_LINK_PATH, folder + "/");
    EXPECT_EQ(contents(folder + "/core photo.jpg"), s.m_fileBytes);
    EXPECT_TRUE(ui->boxes.empty());

    // Storing the row reads the file back from LINK_PATH + LINK_FILE.
    CLinksSet out;
    out.m_LINK_PATH = s.m_LINK_PATH;
    out.m_LINK_FILE = "CORE PHOTO.JPG"; // names match without regard to case
    ASSERT_TRUE(out.ReadLinkedFile());
    EXPECT_EQ(out.m_fileBytes, s.m_fileBytes);
    out.m_LINK_FILE = "gone.jpg";
    EXPECT_FALSE(out.ReadLinkedFile()); // missing: silently empty
    // The bytes of the successful read before must be gone, or the missing file would seem to have
    // the photo's content.
    EXPECT_TRUE(out.m_fileBytes.isEmpty());
    EXPECT_TRUE(ui->boxes.empty());
}

TEST_F(LinkFiles, OtherContentIsReplacedOnlyWhenTheUserAgrees) {
    setHome(home);
    const QString path = QDir(home).filePath("Linked_Files/log.txt");
    CLinksSet s;
    s.m_LINK_FILE = "log.txt";
    s.m_fileBytes = "first";
    ASSERT_TRUE(s.WriteLinkedFile());
    ASSERT_TRUE(s.WriteLinkedFile()); // same content: no question
    EXPECT_TRUE(ui->boxes.empty());

    s.m_fileBytes = "second";
    // Supplies the reply to the next question. No leaves the old file in place and makes the write
    // return false.
    ui->answers = {kv::IdNo};
    EXPECT_FALSE(s.WriteLinkedFile());
    EXPECT_EQ(contents(path), "first");
    ASSERT_EQ(ui->boxes.size(), 1u);
    EXPECT_EQ(ui->boxes[0].caption, "Symbol File Import Options");
    EXPECT_TRUE(ui->boxes[0].text.contains("\tlog.txt\n"));

    ui->answers = {kv::IdYes};
    EXPECT_TRUE(s.WriteLinkedFile());
    EXPECT_EQ(contents(path), "second");
}

TEST_F(LinkFiles, NamesThatAreNotASingleFileNameAreRefused) {
    setHome(home);
    for (const char* name : {"../escape.txt", "..", "sub/inner.txt", "..\\up.txt", "C:evil", ""}) {
        // The recorder is shared by all passes, so it is cleared to let each name account for
        // exactly one box from its write.
        ui->boxes.clear();
        CLinksSet s;
        s.m_LINK_FILE = name;
        s.m_fileBytes = "data";
        EXPECT_FALSE(s.WriteLinkedFile()) << name;
        EXPECT_EQ(ui->boxes.size(), 1u) << name;
        s.m_LINK_PATH = home;
        EXPECT_FALSE(s.ReadLinkedFile()) << name;
    }
    // From Linked_Files, "../escape.txt" would land in the home folder, and from the home folder
    // one level higher, so both places are checked.
    EXPECT_FALSE(QFile::exists(QDir(home).filePath("escape.txt")));
    EXPECT_FALSE(QFile::exists(dir.filePath("escape.txt")));
    EXPECT_FALSE(QFile::exists(QDir(home).filePath("Linked_Files/sub/inner.txt")));
}

} // namespace
