// The interbedding form saved onto an interval and read back: every field
// round-trips, the interval becomes "IB", refusals write nothing, and the
// change is undone to the database it started from.
#include "data/annotation_buffers.h"
#include "data/lith_interval_buffer.h"
#include "layers/lithology/interbed_form.h"
#include "support/recording_ui.h"
#include "support/schema/program_tables.h"
#include "support/test_database.h"
#include "support/test_doc.h"

#include <gtest/gtest.h>

#include <QVariant>

using namespace kv::lithology;

namespace {

// One well with one interval, 100–110 on the GEOLOGIST log, holding a single rock type. The tests
// save a form onto that interval through a loaded buffer and compare the tables before and after.
class InterbedFormTest : public ::testing::Test {
protected:
    void SetUp() override {
        kvtest::CreateProgramTables(tdb, false);
        doc.uwi = QStringLiteral("W1");
        // The sample quality is filled in so that the round trip test can see the save clear it.
        tdb->execute(QStringLiteral("INSERT INTO KV_LITH_INTERVAL (UWI, LITH_LOG_ID, TOP_DEPTH, BASE_DEPTH, SAMPLE_QUAL) "
                                    "VALUES ('W1', 'GEOLOGIST', 100, 110, 'Good')"));
        tdb->execute(QStringLiteral("INSERT INTO KV_LITH_MAJOR_ROCK_TYPE (UWI, LITH_LOG_ID, TOP_DEPTH, BASE_DEPTH, "
                                    "MAJOR_ROCK_TYPE, BEDDING_TYPE, MAJOR_ROCK_TYPE_PCT, SEQ_NO) "
                                    "VALUES ('W1', 'GEOLOGIST', 100, 110, 'ss', 'whole bed', 100, 1)"));
    }
    // Each call reads the database into a new buffer, so a second load shows what was stored and
    // not what the first buffer still holds. The owner document is set because the save puts its
    // undo step on doc.stack.
    std::unique_ptr<CLithIntervalBuffer> load() {
        auto b = std::make_unique<CLithIntervalBuffer>(&tdb.db());
        b->m_strUWI = QStringLiteral("W1");
        b->m_strLithLogId = QStringLiteral("GEOLOGIST");
        b->SetOwnerDocument(&doc);
        b->Load(0, 500);
        return b;
    }
    // Flattens the interval, interbed, grain size and texture rows into one list, table after
    // table. Two dumps are equal only if the rows also come back in the same order.
    std::vector<QStringList> dump() {
        std::vector<QStringList> all;
        // Named columns: the row identity of a re-inserted row may differ.
        for (const char* q :
             {"SELECT UWI, LITH_LOG_ID, TOP_DEPTH, BASE_DEPTH, NO_DATA_DESC, SAMPLE_QUAL FROM KV_LITH_INTERVAL",
              "SELECT UWI, ID, TOP_DEPTH, BASE_DEPTH, MAIN_LITHOLOGY, SEC_LITHOLOGY, TOP_PERCENT, BASE_PERCENT, "
              "BEDDING_TYPE, SEC_GRAIN_SIZE_FROM, SEC_GRAIN_SIZE_TO, SEC_CARB_TEX_FROM, SEC_CARB_TEX_TO, INCLINED "
              "FROM KV_LITH_INTERBEDS",
              "SELECT SUB_TOP_DEPTH, SUB_BASE_DEPTH, SIZE_FROM, SIZE_TO, COARSENING_SEQ, SCALE_SOURCE FROM KV_LITH_GRAIN_SIZE",
              "SELECT SUB_TOP_DEPTH, SUB_BASE_DEPTH, SIZE_FROM, SIZE_TO, COARSENING_SEQ FROM KV_LITH_CARB_TEXTURE"})
            for (const QStringList& r : tdb->selectTexts(QString::fromLatin1(q)))
                all.push_back(r);
        return all;
    }
    kvtest::TestDatabase tdb;
    kvtest::ScopedUi ui;
    kvtest::TestDoc doc;
};

} // namespace

TEST_F(InterbedFormTest, SaveAndReopenRoundTripEveryField) {
    auto buf = load();
    // Index 0 is used for the save and for the reload, so the buffer must hold exactly this
    // interval.
    ASSERT_EQ(buf->GetCount(), 1);
    const auto before = dump();
    InterbedForm f;
    f.mainLithology = QStringLiteral("ss");
    // List texts have the form "code [long name]". Only the part before the bracket is stored, so
    // this one becomes "sh".
    f.secLithology = QStringLiteral("sh [Shale]");
    f.mainGrainFrom = QStringLiteral("f [fine]");
    f.mainGrainTo = QStringLiteral("m [medium]");
    f.grainFining = true;
    f.mainTextureFrom = QStringLiteral("wkst [Wackestone]");
    f.mainTextureTo = QStringLiteral("pkst [Packstone]");
    f.textureCoarsening = true;
    f.secGrainTo = QStringLiteral("vf [very fine]"); // "to" alone: both ends
    // Already without a bracket, as a stored texture reads back; it must pass through the save
    // unchanged.
    f.secTextureFrom = QStringLiteral("mdst ");
    f.secTextureTo = QStringLiteral("pkst [Packstone]");
    f.topPercent = 15;
    f.basePercent = 60;
    f.bedding = QStringLiteral("Centimeter (CM)");
    f.inclined = true;
    QString message;
    // The summary comes back through message. The secondary grain size has no lower value in this
    // form, so the expected text has no line for it, although the size itself is stored.
    ASSERT_EQ(SaveInterbedForm(*buf, 0, QStringLiteral("W1"), f, &message), InterbedSave::Saved)
        << message.toStdString();
    // The summary names the size and texture ranges whose lower value is given.
    EXPECT_TRUE(message.startsWith(QStringLiteral(
        "Interbed\n\nMain Lithology: ss\nSec Lithology: sh [Shale]\nMain GS: f [fine] to m [medium]\n"
        "Bedding Type: Centimeter (CM)\nTop Bedding Percent: 15.00\nBase Bedding Percent: 60.00\n"
        "Grain Seq: Finning\nMain CT: wkst [Wackestone] to pkst [Packstone]\nSec CT: mdst  to pkst [Packstone]\n"
        "CT Seq: Coarsening")))
        << message.toStdString();
    auto row = tdb->selectTexts(QStringLiteral("SELECT NO_DATA_DESC, SAMPLE_QUAL FROM KV_LITH_INTERVAL"));
    EXPECT_EQ(row[0][0], QStringLiteral("IB"));
    // The quality 'Good' from SetUp is gone: turning the interval into an interbed clears it.
    EXPECT_TRUE(row[0][1].isEmpty());
    row = tdb->selectTexts(QStringLiteral("SELECT ID, MAIN_LITHOLOGY, SEC_LITHOLOGY, SEC_GRAIN_SIZE_FROM, "
                                          "SEC_GRAIN_SIZE_TO, INCLINED FROM KV_LITH_INTERBEDS"));
    ASSERT_EQ(row.size(), 1u);
    // The lithology loses its space along with the bracket, while grain sizes keep the trailing
    // one ("vf "). The single "to" value has been written to both ends.
    EXPECT_EQ(row[0], (QStringList{"GEOLOGIST", "ss", "sh", "vf ", "vf ", "Y"}));

    // A new buffer, so that the form below is filled from the database.
    auto again = load();
    InterbedForm r;
    ASSERT_TRUE(LoadInterbedForm(*again, 0, nullptr, &r));
    EXPECT_EQ(r.mainLithology, QStringLiteral("ss"));
    // The long name is not stored, so a reopened form holds the bare code.
    EXPECT_EQ(r.secLithology, QStringLiteral("sh"));
    EXPECT_EQ(r.mainGrainFrom, QStringLiteral("f "));
    EXPECT_EQ(r.mainGrainTo, QStringLiteral("m "));
    EXPECT_TRUE(r.grainFining);
    // The opposite direction must stay off when just one of the pair was saved.
    EXPECT_FALSE(r.grainCoarsening);
    EXPECT_EQ(r.mainTextureFrom, QStringLiteral("wkst "));
    EXPECT_EQ(r.mainTextureTo, QStringLiteral("pkst "));
    EXPECT_TRUE(r.textureCoarsening);
    // This field was left empty in the saved form; it now holds the value given for the other end.
    EXPECT_EQ(r.secGrainFrom, QStringLiteral("vf "));
    EXPECT_EQ(r.secTextureFrom, QStringLiteral("mdst "));
    EXPECT_EQ(r.secTextureTo, QStringLiteral("pkst "));
    EXPECT_DOUBLE_EQ(r.topPercent, 15);
    EXPECT_DOUBLE_EQ(r.basePercent, 60);
    EXPECT_EQ(r.bedding, QStringLiteral("Centimeter (CM)"));
    EXPECT_TRUE(r.inclined);
    // The test never sets the scale, so this is the one a form gets when none is chosen.
    EXPECT_EQ(r.grainScale, QStringLiteral("wentworth"));

    // Undone to the exact rows it started from, and redone.
    const auto saved = dump();
    ASSERT_FALSE(doc.stack.undo.empty());
    // A single Undo has to take back the interval, its interbed row and the size and texture rows
    // together, including the cleared sample quality.
    ASSERT_TRUE(doc.stack.Undo(nullptr));
    EXPECT_EQ(dump(), before);
    // Redo must give the same rows as the save did, not merely similar ones.
    ASSERT_TRUE(doc.stack.Redo(nullptr));
    EXPECT_EQ(dump(), saved);
}

TEST_F(InterbedFormTest, RefusalsWriteNothing) {
    auto buf = load();
    const auto before = dump();
    InterbedForm f;
    f.mainLithology = QStringLiteral("ss");
    f.secLithology = QStringLiteral("sh");
    f.bedding = QStringLiteral("Millimeter (MM)");
    // Each case spoils one field of an otherwise valid form, so the result can be traced to that
    // field. The lambdas capture nothing, which lets them convert to the plain function pointer.
    struct Case {
        void (*change)(InterbedForm&);
        InterbedSave result;
        const char* text;
    } cases[] = {
        {[](InterbedForm& x) { x.mainLithology.clear(); }, InterbedSave::MissingMain, "Main Lithology Required"},
        {[](InterbedForm& x) { x.secLithology.clear(); }, InterbedSave::MissingSecondary, "Secondary Lithology Required"},
        {[](InterbedForm& x) { x.bedding.clear(); }, InterbedSave::MissingBedding, "Bedding Type Required"},
        {[](InterbedForm& x) { x.topPercent = 100; }, InterbedSave::BadPercent, "Enter a number between 0 and 99."},
    };
    for (const Case& c : cases) {
        // A copy for each case, or the damage of one would carry over into the next.
        InterbedForm g = f;
        c.change(g);
        // The summary pointer may be null. The refusal text is fetched from the result code
        // instead.
        const InterbedSave r = SaveInterbedForm(*buf, 0, QStringLiteral("W1"), g, nullptr);
        EXPECT_EQ(r, c.result);
        EXPECT_EQ(InterbedSaveMessage(r), QString::fromLatin1(c.text));
    }
    // Checked once after all four refusals, and before the valid save below changes the rows.
    EXPECT_EQ(dump(), before);
    // A quote and a statement in the bedding text are stored as they stand.
    f.bedding = QStringLiteral("x'; DROP TABLE KV_LITH_INTERVAL; --");
    // The same buffer takes a valid form after four refusals, so a refused save leaves nothing
    // behind that blocks the next one.
    ASSERT_EQ(SaveInterbedForm(*buf, 0, QStringLiteral("W1"), f, nullptr), InterbedSave::Saved);
    const auto row = tdb->selectTexts(QStringLiteral("SELECT BEDDING_TYPE FROM KV_LITH_INTERBEDS"));
    ASSERT_EQ(row.size(), 1u);
    EXPECT_EQ(row[0][0], f.bedding);
    // The interval table is still there with its one row, so the statement inside the text was not
    // run.
    EXPECT_EQ(tdb->selectTexts(QStringLiteral("SELECT UWI FROM KV_LITH_INTERVAL")).size(), 1u);
}
