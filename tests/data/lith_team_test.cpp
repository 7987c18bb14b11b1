// Two geologists on one database, each with the lithology of the same well
// read into a buffer of their own (on PostgreSQL as two login roles): a bed
// one of them changed is not overwritten by the other without a question,
// the same new bed entered by both is refused in words, and a user's own
// saves one after the other never ask.
#include "data/lith_interval_buffer.h"
#include "support/lith_seed.h"
#include "support/recording_ui.h"
#include "support/test_database.h"
#include "support/test_role.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

class LithTeam : public ::testing::Test, protected kvtest::LithSeed {
protected:
    kvtest::TestDatabase tdb;
    kvtest::ScopedUi ui;
    std::unique_ptr<kvtest::TestRole> anna, ben;
    std::unique_ptr<CLithIntervalBuffer> annaBuf, benBuf;

    void SetUp() override {
        CreateLithTables(tdb);
        seedDb = &tdb.db();
        seedUwi = "W-1";
        seedLog = "GEOLOGIST";
        bed(1654, 1658);
        comp(1654, 1658, "sh", "whole bed", 100);
        colour(1654, 1658, "sh", "whole bed", 1654, 1658, "gy");
        anna = std::make_unique<kvtest::TestRole>(tdb, "anna", kvtest::TestRole::Kind::Member);
        ben = std::make_unique<kvtest::TestRole>(tdb, "ben", kvtest::TestRole::Kind::Member);
        annaBuf = open(anna->db());
        benBuf = open(ben->db());
    }
    void TearDown() override {
        annaBuf.reset();
        benBuf.reset();
    }
    std::unique_ptr<CLithIntervalBuffer> open(CDynaDatabase& db) {
        auto b = std::make_unique<CLithIntervalBuffer>(&db);
        b->m_strUWI = seedUwi;
        b->m_strLithLogId = seedLog;
        b->Load(1600, 1700);
        return b;
    }
    static int find(CLithIntervalBuffer& b, double top) {
        for (int i = 0; i < b.GetCount(); ++i)
            if (b.GetAt(i)->m_dTopDepth == top)
                return i;
        return -1;
    }
    // Changes the colour of the bed at `top` as the rock type builder does.
    static bool recolour(CLithIntervalBuffer& b, double top, const QString& colour, QString* error) {
        const int i = find(b, top);
        if (i < 0)
            return false;
        auto after = std::make_unique<CLithIntervalData>();
        after->CopyFrom(b.GetAt(i));
        after->m_cStatus = 'u';
        LithComponent& c = after->m_Components.at(0);
        c.m_cStatus = 'u';
        c.m_RockColors.at(0).col("COLOR") = colour;
        c.m_RockColors.at(0).m_cStatus = 'u';
        const bool ok = b.CommitChange(b.GetAt(i), after.get(), error, "Edit Rock", true);
        if (ok)
            after.release();
        return ok;
    }
    static bool addBed(CLithIntervalBuffer& b, double top, double base, const QString& rock, QString* error) {
        auto after = std::make_unique<CLithIntervalData>();
        after->m_dTopDepth = top;
        after->m_dBaseDepth = base;
        after->m_cStatus = 'a';
        LithComponent c;
        c.m_strMajorRockType = rock;
        c.m_strBeddingType = "whole bed";
        c.m_strTopDepth = CNumberText(top, 2);
        c.m_strBaseDepth = CNumberText(base, 2);
        c.m_strSeqNo = CNumberText(1.0, 0);
        c.m_strMajorRockTypePct = CNumberText(100.0, 0);
        c.m_cStatus = 'a';
        after->m_Components.push_back(c);
        const bool ok = b.CommitChange(nullptr, after.get(), error, "Add Rock", true);
        if (ok)
            after.release();
        return ok;
    }
    QString storedColour() {
        return tdb->selectTexts("SELECT COLOR FROM KV_LITH_ROCK_COLOR WHERE TOP_DEPTH = 1654").at(0).value(0);
    }
    QStringList boxes() {
        QStringList out;
        for (const auto& b : ui->boxes)
            out << b.text;
        return out;
    }
};

// Both have the bed read; anna saves first, then ben: he is asked, and his
// answer decides.
TEST_F(LithTeam, TheSecondSaveOfOneBedAsksAndKeepsTheFirstUnlessTold) {
    for (const bool overwrite : {false, true}) {
        SCOPED_TRACE(overwrite ? "Yes" : "No");
        if (overwrite) {
            exec("UPDATE KV_LITH_ROCK_COLOR SET COLOR = 'gy'");
            annaBuf = open(anna->db());
            benBuf = open(ben->db());
        }
        QString error;
        ui->boxes.clear();
        ASSERT_TRUE(recolour(*annaBuf, 1654, "blk", &error)) << error.toStdString();
        EXPECT_TRUE(ui->boxes.empty()) << boxes().join(" | ").toStdString();
        ui->answers = {overwrite ? kv::IdYes : kv::IdNo};
        const bool saved = recolour(*benBuf, 1654, "rd", &error);
        ASSERT_EQ(ui->boxes.size(), 1u) << boxes().join(" | ").toStdString();
        EXPECT_EQ(ui->boxes[0].text,
                  "Another user has changed the bed 1654.00 – 1658.00 since you read it.\n\n"
                  "Stored now:\tsh blk\nYour change:\tsh rd\n\n"
                  "Yes writes your change over theirs. No keeps theirs and reads the lithology again.");
        EXPECT_EQ(saved, overwrite);
        EXPECT_EQ(storedColour(), overwrite ? "rd" : "blk");
        if (!overwrite) {
            EXPECT_EQ(error, "Not saved: the bed 1654.00 – 1658.00 was changed by another user. The "
                             "lithology is read again.");
            EXPECT_EQ(benBuf->ShownError(), error); // the builder does not say it again
            // Ben now holds anna's bed, and his next save goes through unasked.
            ASSERT_GE(find(*benBuf, 1654), 0);
            EXPECT_EQ(CLithIntervalBuffer::BedSummary(*benBuf->GetAt(find(*benBuf, 1654))), "sh blk");
            ui->boxes.clear();
            EXPECT_TRUE(recolour(*benBuf, 1654, "gn", &error)) << error.toStdString();
            EXPECT_TRUE(ui->boxes.empty()) << boxes().join(" | ").toStdString();
            EXPECT_EQ(storedColour(), "gn");
        }
    }
}

// A user's own saves of a bed, one after the other and after a resize, never
// ask: what she wrote is what she has read.
// A change that leaves the rock as it was (a texture, an oil show) keeps the
// colleague's rock on Yes: the question names that rock as what Yes writes.
TEST_F(LithTeam, AChangeLeavingTheRockAsItWasNamesTheirRockAsWhatYesWrites) {
    QString error;
    ASSERT_TRUE(recolour(*annaBuf, 1654, "blk", &error)) << error.toStdString();
    const int i = find(*benBuf, 1654);
    ASSERT_GE(i, 0);
    auto after = std::make_unique<CLithIntervalData>();
    after->CopyFrom(benBuf->GetAt(i));
    after->m_cStatus = 'u'; // the rock and its colours untouched
    ui->boxes.clear();
    ui->answers = {kv::IdNo};
    EXPECT_FALSE(benBuf->CommitChange(benBuf->GetAt(i), after.get(), &error, "Edit Texture", true));
    ASSERT_EQ(ui->boxes.size(), 1u);
    EXPECT_TRUE(ui->boxes[0].text.contains("Stored now:\tsh blk\nYour change:\tsh blk\n"))
        << ui->boxes[0].text.toStdString();
    // Yes writes what it said.
    benBuf = open(ben->db());
    ASSERT_TRUE(recolour(*annaBuf, 1654, "rd", &error)) << error.toStdString();
    const int j = find(*benBuf, 1654);
    ASSERT_GE(j, 0);
    after = std::make_unique<CLithIntervalData>();
    after->CopyFrom(benBuf->GetAt(j));
    after->m_cStatus = 'u';
    ui->boxes.clear();
    ui->answers = {kv::IdYes};
    ASSERT_TRUE(benBuf->CommitChange(benBuf->GetAt(j), after.get(), &error, "Edit Texture", true)) << error.toStdString();
    after.release();
    ASSERT_EQ(ui->boxes.size(), 1u);
    EXPECT_TRUE(ui->boxes[0].text.contains("Your change:\tsh rd\n")) << ui->boxes[0].text.toStdString();
    EXPECT_EQ(storedColour(), "rd");
}

TEST_F(LithTeam, OwnSavesOneAfterTheOtherNeverAsk) {
    QString error;
    ASSERT_TRUE(recolour(*annaBuf, 1654, "blk", &error)) << error.toStdString();
    ASSERT_TRUE(recolour(*annaBuf, 1654, "gn", &error)) << error.toStdString();
    ASSERT_TRUE(addBed(*annaBuf, 1658, 1663, "ls", &error)) << error.toStdString();
    ASSERT_TRUE(recolour(*annaBuf, 1654, "rd", &error)) << error.toStdString();
    EXPECT_TRUE(ui->boxes.empty()) << boxes().join(" | ").toStdString();
    EXPECT_EQ(storedColour(), "rd");
}

// The same new bed, and a new bed over it, entered by ben after anna: refused
// in words, once, with her bed read in; nothing of his is stored. Also when
// both read a window without any bed (a new well: no row array is held).
TEST_F(LithTeam, ABedAColleagueHasJustEnteredIsNamedAndShown) {
    const struct {
        double top, base;
    } cases[] = {{1675, 1680}, {1674, 1678}};
    for (const bool emptyWindow : {false, true}) {
        for (const auto& c : cases) {
            SCOPED_TRACE(QString("%1 %2").arg(emptyWindow ? "empty window" : "a bed in the window").arg(c.top).toStdString());
            for (const char* table : {"KV_LITH_ROCK_COLOR", "KV_LITH_MAJOR_ROCK_TYPE", "KV_LITH_INTERVAL"})
                exec(QString("DELETE FROM %1 WHERE TOP_DEPTH >= %2").arg(table).arg(emptyWindow ? 0 : 1674));
            // Both have read the lithology before anna saves her bed.
            annaBuf = open(anna->db());
            benBuf = open(ben->db());
            if (emptyWindow)
                ASSERT_LT(benBuf->GetCount(), 0);
            QString error;
            ASSERT_TRUE(addBed(*annaBuf, 1675, 1680, "coal", &error)) << error.toStdString();
            ui->boxes.clear();
            EXPECT_FALSE(addBed(*benBuf, c.top, c.base, "ss", &error));
            const QString words = QString("A colleague has just entered the bed 1675.00 – 1680.00 (coal): it is shown "
                                          "now. Your bed %1 – %2 was not saved; change it or enter it again.")
                                      .arg(FormatFixed(c.top, 2), FormatFixed(c.base, 2));
            EXPECT_EQ(boxes(), QStringList{words});
            EXPECT_EQ(error, words);
            EXPECT_EQ(benBuf->ShownError(), words);
            EXPECT_GE(find(*benBuf, 1675), 0); // shown now
            EXPECT_EQ(tdb->selectTexts("SELECT COUNT(*) FROM KV_LITH_INTERVAL WHERE TOP_DEPTH >= 1674").at(0).value(0),
                      "1");
        }
    }
}

} // namespace
