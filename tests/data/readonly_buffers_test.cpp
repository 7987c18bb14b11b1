// The read-only data kinds against a seeded database: which rows each kind's
// filter selects for a window, in which order, and the kinds' own rules.
#include "data/annotation_buffers.h"
#include "data/core_buffers.h"
#include "data/set_from_data.h"
#include "data/welldata_buffers.h"
#include "support/recording_ui.h"
#include "support/test_database.h"

#include <QBuffer>
#include <QImage>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace {

using Values = std::vector<std::pair<const char*, QVariant>>;

// Inserts one row, setting the named columns (the others stay null).
void InsertRow(CDescribedSet& set, const Values& values) {
    // Works on a set that is already open, as Seed arranges. AddNew starts the row, the loop fills
    // its columns, and Update at the end writes it.
    set.AddNew();
    for (const auto& [name, value] : values) {
        // Reset for each value, so a name the set does not describe stays at -1 and is caught
        // below instead of landing in the column found for the value before it.
        int column = -1;
        for (int c = 0; c < set.DescribedColumnCount(); ++c)
            if (QLatin1String(set.DescribedColumnName(c)) == QLatin1String(name))
                column = c;
        // A misspelt column name fails here with the name in the message. In a void helper a fatal
        // assertion returns from the helper only: the row is then given up before Update, and the
        // loop in Seed goes on with the next one.
        ASSERT_GE(column, 0) << name;
        set.SetDescribedValue(column, value);
    }
    ASSERT_TRUE(set.Update());
}

// Creates the table of `set` and fills it.
void Seed(kvtest::TestDatabase& tdb, CDescribedSet& set, const std::vector<Values>& rows) {
    // The table has to exist before Open can query it. The set object serves both for creating the
    // table and for writing its rows.
    tdb.createTable(set);
    // A condition that is false for all rows: the set opens empty, and the open set is used just
    // for appending.
    set.m_filter = QStringLiteral("1 = 2");
    ASSERT_TRUE(set.Open(CDynaRecordset::dynaset));
    for (const Values& row : rows)
        InsertRow(set, row);
    // Seeding ends here. The buffer under test reads the table later through a set-up of its own
    // on the same database.
    set.Close();
}

// Encodes a plain red square as PNG in memory. The picture case needs bytes that really decode,
// because its row text reports whether a picture came out of them.
QByteArray PngBytes(int size) {
    QImage image(size, size, QImage::Format_RGB32);
    // A QImage built from a size and a format has uninitialised pixels, so it is filled before it
    // is saved.
    image.fill(Qt::red);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// One data kind with its seeded rows, the window to load and the texts expected back. The members
// that need a database are functions taking the connection, because the cases are built before a
// test has opened one.
struct ReadCase {
    // More than a label for the trace: the test compares this text, whole or by its beginning, to
    // pick the cases whose NULL depths or loose order need special handling. Renaming "formation
    // whole well", or a kind starting with "comments" or "survey", changes how its result is
    // checked.
    const char* kind;
    std::function<std::unique_ptr<CDescribedSet>(CDynaDatabase*)> table; // the seeded table class
    // Mostly listed out of depth order and mixed with rows that must not be loaded, so that
    // neither insertion order nor a missing filter gives the expected list by accident.
    std::vector<Values> rows;
    // Builds the buffer with its keys on the connection.
    std::function<std::unique_ptr<CBuffer>(CDynaDatabase*)> buffer;
    double top, base;
    // The whole-well switch handed to LoadWindow. Some kinds load everything without it, and
    // slide/rotate keeps to the window in spite of it.
    bool loadAll;
    std::function<QString(const CBuffer&, int)> row; // one text per cached row
    // The texts in load order, except for the kinds the test sorts first; for those this list has
    // to be in text order.
    QStringList expected;
    // Further tables the kind reads while loading.
    std::function<void(kvtest::TestDatabase&)> moreTables = {};
};

// Gives a factory for one table class, returned as the common base so that all cases fit one
// member type. The set is built when the test calls the factory with its database.
template <class Set>
std::function<std::unique_ptr<CDescribedSet>(CDynaDatabase*)> TableOf() {
    return [](CDynaDatabase* db) { return std::unique_ptr<CDescribedSet>(new Set(db)); };
}

// Wraps a function on a concrete row type so that it can be called with a plain CBuffer and an
// index. Buffer has to be named by the caller, since it cannot be deduced from its nested RowType.
template <class Buffer>
std::function<QString(const CBuffer&, int)> RowText(std::function<QString(const typename Buffer::RowType&)> f) {
    // The cast is not checked at run time: Buffer must be the class that the buffer function of
    // the same case creates. The function is captured by copy, so it outlives this call.
    return [f](const CBuffer& b, int i) { return f(*static_cast<const Buffer&>(b).RowAt(i)); };
}

// Builds the full list anew on each call: once for the number of tests and again inside each test,
// which picks its case by position. Contents and order must therefore come out the same every
// time.
std::vector<ReadCase> ReadCases() {
    std::vector<ReadCase> cases;
    // Window 100 .. 200 loads the extent 90 .. 210.
    cases.push_back({"formation window", TableOf<CFormationSet>(),
                     {{{"UWI", "W1"}, {"SAMPLE_TOP_MD", "205"}, {"FORMATION", "c"}},
                      {{"UWI", "W1"}, {"SAMPLE_TOP_MD", "95"}, {"FORMATION", "a"}},
                      {{"UWI", "W1"}, {"SAMPLE_TOP_MD", "150"}, {"FORMATION", "b"}},
                      {{"UWI", "W1"}, {"SAMPLE_TOP_MD", "80"}, {"FORMATION", "above"}},
                      {{"UWI", "W1"}, {"SAMPLE_TOP_MD", "215"}, {"FORMATION", "below"}},
                      {{"UWI", "W2"}, {"SAMPLE_TOP_MD", "150"}, {"FORMATION", "other well"}}},
                     [](CDynaDatabase* db) {
                         auto b = std::make_unique<CFormationBuffer>(db);
                         // The key is set before LoadWindow runs, and it alone keeps out the W2
                         // top at 150. The tops at 95 and 205 lie outside the window but inside
                         // the loaded extent; those at 80 and 215 lie outside both.
                         b->m_strUWI = "W1";
                         return b;
                     },
                     100, 200, false,
                     RowText<CFormationBuffer>([](const CFormationData& r) { return r.m_strFormation; }),
                     {"a", "b", "c"}});
    // With the whole-well switch the top at 1000 comes too, though the window ends at 200. The
    // order must be numeric: compared as text, "1000" would come before "95.5". Three W1 rows are
    // loaded but two are listed, since the test checks the one without a depth by itself.
    cases.push_back({"formation whole well", TableOf<CFormationSet>(),
                     {{{"UWI", "W1"}, {"SAMPLE_TOP_MD", "1000"}, {"FORMATION", "deep"}},
                      {{"UWI", "W1"}, {"FORMATION", "no depth"}},
                      {{"UWI", "W1"}, {"SAMPLE_TOP_MD", "95.5"}, {"FORMATION", "a"}},
                      {{"UWI", "W2"}, {"SAMPLE_TOP_MD", "150"}, {"FORMATION", "other well"}}},
                     [](CDynaDatabase* db) {
                         auto b = std::make_unique<CFormationBuffer>(db);
                         b->m_strUWI = "W1";
                         return b;
                     },
                     100, 200, true,
                     RowText<CFormationBuffer>([](const CFormationData& r) { return r.m_strFormation; }),
                     // SQLite and PostgreSQL put NULL at opposite ends; filtered below.
                     {"a", "deep"}});
    // Probes the edges of the extent 90 to 210: bit 1 at exactly 90 is included and bit 4 at 211
    // is not. Bit 2 at 120.25 covers a depth with decimals.
    cases.push_back({"bit records window", TableOf<CBitRecordSet>(),
                     {{{"UWI", "W1"}, {"BIT_NO", "3"}, {"DEPTH_IN", "180"}},
                      {{"UWI", "W1"}, {"BIT_NO", "1"}, {"DEPTH_IN", "90"}},
                      {{"UWI", "W1"}, {"BIT_NO", "2"}, {"DEPTH_IN", "120.25"}},
                      {{"UWI", "W1"}, {"BIT_NO", "4"}, {"DEPTH_IN", "211"}},
                      {{"UWI", "W2"}, {"BIT_NO", "9"}, {"DEPTH_IN", "120"}}},
                     [](CDynaDatabase* db) {
                         auto b = std::make_unique<CBitRecordBuffer>(db);
                         b->m_strUWI = "W1";
                         return b;
                     },
                     100, 200, false,
                     RowText<CBitRecordBuffer>([](const CBitRecordData& r) { return r.m_strBitNo; }),
                     {"1", "2", "3"}});
    // Neither W1 depth is near the window, so both rows come through the switch alone. As text
    // "1800" would sort before "9"; the expected order is by number.
    cases.push_back({"bit records whole well", TableOf<CBitRecordSet>(),
                     {{{"UWI", "W1"}, {"BIT_NO", "3"}, {"DEPTH_IN", "1800"}},
                      {{"UWI", "W1"}, {"BIT_NO", "1"}, {"DEPTH_IN", "9"}},
                      {{"UWI", "W2"}, {"BIT_NO", "9"}, {"DEPTH_IN", "120"}}},
                     [](CDynaDatabase* db) {
                         auto b = std::make_unique<CBitRecordBuffer>(db);
                         b->m_strUWI = "W1";
                         return b;
                     },
                     100, 200, true,
                     RowText<CBitRecordBuffer>([](const CBitRecordData& r) { return r.m_strBitNo; }),
                     {"1", "3"}});
    // The switch is off and the window is 100 to 110, yet the beds at 9.5 and 500 are expected as
    // well. By text the bed at 9.5 would come last instead of first.
    cases.push_back({"interbeds: whole well whatever the window", TableOf<CLithInterbedSet>(),
                     {{{"UWI", "W1"}, {"TOP_DEPTH", "500"}, {"BEDDING_TYPE", "c"}},
                      {{"UWI", "W1"}, {"TOP_DEPTH", "9.5"}, {"BEDDING_TYPE", "a"}},
                      {{"UWI", "W1"}, {"TOP_DEPTH", "100"}, {"BEDDING_TYPE", "b"}},
                      {{"UWI", "W2"}, {"TOP_DEPTH", "100"}, {"BEDDING_TYPE", "x"}}},
                     [](CDynaDatabase* db) {
                         auto b = std::make_unique<CLithInterbedBuffer>(db);
                         b->m_strUWI = "W1";
                         return b;
                     },
                     100, 110, false,
                     RowText<CLithInterbedBuffer>([](const CLithInterbedData& r) { return r.m_strBeddingType; }),
                     {"a", "b", "c"}});
    // The boxes start at 1000 and 1003, far from the window 0 to 10, and are loaded all the same.
    // The two rows of box 1 share core and depth and are seeded in reverse, so only the row number
    // can put 1/1 before 1/2.
    cases.push_back({"core boxes", TableOf<CCoreBoxSet>(),
                     {{{"UWI", "W1"}, {"BOX_NUMBER", "2"}, {"CORE_NUMBER", "1"}, {"CORE_TOP_DEPTH", "1003"}, {"ROW_NUMBER", "1"}},
                      {{"UWI", "W1"}, {"BOX_NUMBER", "1"}, {"CORE_NUMBER", "1"}, {"CORE_TOP_DEPTH", "1000"}, {"ROW_NUMBER", "2"}},
                      {{"UWI", "W1"}, {"BOX_NUMBER", "1"}, {"CORE_NUMBER", "1"}, {"CORE_TOP_DEPTH", "1000"}, {"ROW_NUMBER", "1"}},
                      {{"UWI", "W2"}, {"BOX_NUMBER", "7"}, {"CORE_NUMBER", "1"}, {"CORE_TOP_DEPTH", "1000"}, {"ROW_NUMBER", "1"}}},
                     [](CDynaDatabase* db) {
                         auto b = std::make_unique<CCoreBoxBuffer>(db);
                         b->m_strUWI = "W1";
                         return b;
                     },
                     0, 10, false,
                     RowText<CCoreBoxBuffer>([](const CCoreBoxData& r) {
                         return r.m_strBoxNumber.GetText() + "/" + r.m_strRowNumber.GetText();
                     }),
                     {"1/1", "1/2", "2/1"},
                     [](kvtest::TestDatabase& tdb) {
                         // Creates the core row table and leaves it empty: loading boxes reads it,
                         // so it has to exist even when it holds nothing. The set object is needed
                         // just to describe the table.
                         CCoreRowSet rows(&tdb.db());
                         tdb.createTable(rows);
                     }});
    // Neither plug lies in the window 500 to 600, and both are expected. The first row is seeded
    // with group G, so if the id were loaded its text would read "bG" instead of "b".
    cases.push_back({"core plugs", TableOf<CCorePlugDataSet>(),
                     {{{"UWI", "W1"}, {"TOP_DEPTH", "100"}, {"SAMPLE_NO", "b"}, {"GROUP_ID", "G"}},
                      {{"UWI", "W1"}, {"TOP_DEPTH", "9.5"}, {"SAMPLE_NO", "a"}},
                      {{"UWI", "W2"}, {"TOP_DEPTH", "50"}, {"SAMPLE_NO", "x"}}},
                     [](CDynaDatabase* db) {
                         auto b = std::make_unique<CCorePlugBuffer>(db);
                         b->m_strUWI = "W1";
                         return b;
                     },
                     500, 600, false,
                     // A loaded plug row carries no group id.
                     RowText<CCorePlugBuffer>([](const CCorePlugData& r) { return r.m_strSampleNo + r.m_strGroupId; }),
                     {"a", "b"}});
    // Two filters act together. The row at 85 has the right group but lies above the extent, and
    // the row at 120 lies in the window but belongs to group 1. The percentage serves as a row
    // label.
    cases.push_back({"core permeability window", TableOf<CCorePermeabilitySet>(),
                     {{{"UWI", "W1"}, {"GROUP_ID", "0"}, {"TOP_DEPTH", "150"}, {"A_TYPE_PCT", "2"}},
                      {{"UWI", "W1"}, {"GROUP_ID", "0"}, {"TOP_DEPTH", "95"}, {"A_TYPE_PCT", "1"}},
                      {{"UWI", "W1"}, {"GROUP_ID", "0"}, {"TOP_DEPTH", "85"}, {"A_TYPE_PCT", "0"}},
                      {{"UWI", "W1"}, {"GROUP_ID", "1"}, {"TOP_DEPTH", "120"}, {"A_TYPE_PCT", "9"}}},
                     [](CDynaDatabase* db) {
                         auto b = std::make_unique<CCorePermeabilityBuffer>(db);
                         b->m_strUWI = "W1";
                         b->m_strGroupId = "0";
                         return b;
                     },
                     100, 200, false,
                     RowText<CCorePermeabilityBuffer>([](const CCorePermeabilityData& r) { return r.m_strATypePct.GetText(); }),
                     {"1", "2"}});
    // Both cores of W1 lie far below the window 100 to 200 and are still loaded, in order of depth
    // although seeded the other way round.
    cases.push_back({"well cores", TableOf<CWellCoreSet>(),
                     {{{"UWI", "W1"}, {"ID", "C2"}, {"TOP_DEPTH", "2000"}},
                      {{"UWI", "W1"}, {"ID", "C1"}, {"TOP_DEPTH", "1000"}},
                      {{"UWI", "W2"}, {"ID", "X"}, {"TOP_DEPTH", "1500"}}},
                     [](CDynaDatabase* db) {
                         auto b = std::make_unique<CWellCoreBuffer>(db);
                         b->m_strUWI = "W1";
                         return b;
                     },
                     100, 200, false,
                     RowText<CWellCoreBuffer>([](const CWellCoreData& r) { return r.m_strId; }),
                     {"C1", "C2"}});
    // Stations at 500 and 3000 are expected although the window is 600 to 610, while the one at
    // 700 belongs to survey S2 and stays out.
    cases.push_back({"survey stations: the whole survey", TableOf<CDirSurveyPointSet>(),
                     {{{"UWI", "W1"}, {"DIR_SURVEY_ID", "S1"}, {"MEASURED_DEPTH", "3000"}, {"ALIGNMENT", "c"}},
                      {{"UWI", "W1"}, {"DIR_SURVEY_ID", "S1"}, {"MEASURED_DEPTH", "500"}, {"ALIGNMENT", "b"}},
                      {{"UWI", "W1"}, {"DIR_SURVEY_ID", "S1"}, {"ALIGNMENT", "a"}},
                      {{"UWI", "W1"}, {"DIR_SURVEY_ID", "S2"}, {"MEASURED_DEPTH", "700"}, {"ALIGNMENT", "x"}}},
                     [](CDynaDatabase* db) {
                         auto b = std::make_unique<CDirSurveyPointBuffer>(db);
                         b->m_strUWI = "W1";
                         b->m_strSurveyId = "S1";
                         return b;
                     },
                     600, 610, false,
                     RowText<CDirSurveyPointBuffer>([](const CDirSurveyPointData& r) {
                         // Joins the label and the depth, so the station seeded without a depth
                         // shows as "a0". The leading letters also make text order equal to depth
                         // order, which matters because the test sorts this kind before comparing.
                         return r.m_strAlignment + QString::number(r.m_dMeasuredDepth);
                     }),
                     {"a0", "b500", "c3000"}});
    cases.push_back({"well tests: the whole well", TableOf<CWellTestSet>(),
                     {{{"UWI", "W1"}, {"TEST_NO", "2"}, {"TOP_DEPTH", "2000"}},
                      {{"UWI", "W1"}, {"TEST_NO", "1"}, {"TOP_DEPTH", "10"}},
                      {{"UWI", "W2"}, {"TEST_NO", "9"}, {"TOP_DEPTH", "100"}}},
                     [](CDynaDatabase* db) {
                         auto b = std::make_unique<CWellTestBuffer>(db);
                         b->m_strUWI = "W1";
                         return b;
                     },
                     100, 200, false,
                     RowText<CWellTestBuffer>([](const CWellTestData& r) { return r.m_strTestNo; }),
                     {"1", "2"}});
    // Shows how the date text follows the display format of its row: "MMM DD" gives "Jun 1", and
    // "MM/DD/YYYY" gives " 6/ 5/2004", with a blank in place of each leading zero. The rows come
    // in order of depth, 10, 20 and 2000, with the window ignored.
    cases.push_back({"drilling schedule", TableOf<CDrillingScheduleSet>(),
                     {{{"UWI", "W1"}, {"TOP_DEPTH", "2000"}, {"DISPLAY_FORMAT", "MM/DD/YYYY"},
                       {"DRILLING_DATE", QDateTime(QDate(2004, 6, 5), QTime(0, 0))}},
                      {{"UWI", "W1"}, {"TOP_DEPTH", "10"}, {"DISPLAY_FORMAT", "MMM DD"},
                       {"DRILLING_DATE", QDateTime(QDate(2004, 6, 1), QTime(0, 0))}},
                      {{"UWI", "W1"}, {"TOP_DEPTH", "20"}, {"DISPLAY_FORMAT", "MMM DD, YYYY"}},
                      {{"UWI", "W2"}, {"TOP_DEPTH", "100"}, {"DISPLAY_FORMAT", "MMM DD"}}},
                     [](CDynaDatabase* db) {
                         auto b = std::make_unique<CDrillingScheduleBuffer>(db);
                         b->m_strUWI = "W1";
                         return b;
                     },
                     100, 200, false,
                     // No year for "MMM DD"; a null date gives no text.
                     RowText<CDrillingScheduleBuffer>([](const CDrillingScheduleData& r) { return r.m_strDateText; }),
                     {"Jun 1", "", " 6/ 5/2004"}});
    cases.push_back({"pressure points of one run", TableOf<CMDTSet>(),
                     {{{"UWI", "W1"}, {"RUN_NO", "1"}, {"MEASURED_DEPTH", "1200"}, {"FORMATION", "b"}},
                      {{"UWI", "W1"}, {"RUN_NO", "1"}, {"MEASURED_DEPTH", "999.5"}, {"FORMATION", "a"}},
                      {{"UWI", "W1"}, {"RUN_NO", "2"}, {"MEASURED_DEPTH", "1100"}, {"FORMATION", "x"}},
                      {{"UWI", "W2"}, {"RUN_NO", "1"}, {"MEASURED_DEPTH", "1100"}, {"FORMATION", "y"}}},
                     [](CDynaDatabase* db) {
                         auto b = std::make_unique<CMDTBuffer>(db);
                         b->m_strUWI = "W1";
                         // The run number is a numeric key set by value, and it must match the
                         // seeded "1". Run 2 of the same well and run 1 of W2 both have a point at
                         // 1100, so well and run are each needed to keep the wrong points out.
                         b->m_strRunNo.SetValue(1);
                         return b;
                     },
                     1000, 1010, false,
                     RowText<CMDTBuffer>([](const CMDTData& r) { return r.m_strFormation; }),
                     {"a", "b"}});
    // The dip at 99 must come before the one at 1200, which text order would reverse. Group H at
    // 100 is left out by the group key.
    cases.push_back({"dips of one group", TableOf<CDipMeterSet>(),
                     {{{"UWI", "W1"}, {"GROUP_ID", "G"}, {"DEPTH", "1200"}, {"TYPE", "b"}},
                      {{"UWI", "W1"}, {"GROUP_ID", "G"}, {"DEPTH", "99"}, {"TYPE", "a"}},
                      {{"UWI", "W1"}, {"GROUP_ID", "H"}, {"DEPTH", "100"}, {"TYPE", "x"}}},
                     [](CDynaDatabase* db) {
                         auto b = std::make_unique<CDipMeterBuffer>(db);
                         b->m_strUWI = "W1";
                         b->m_strGroupId = "G";
                         return b;
                     },
                     1000, 1010, false,
                     RowText<CDipMeterBuffer>([](const CDipMeterData& r) { return r.m_strType; }),
                     {"a", "b"}});
    // Rows of one ID come whole, though the window 500 to 510 holds none of them. Depth 4 goes
    // before 30 by number, where text order would swap them.
    cases.push_back({"range data of one ID", TableOf<CRangeDataSet>(),
                     {{{"UWI", "W1"}, {"ID", "R"}, {"TOP_DEPTH", "30"}, {"NUM_DATA", "3"}},
                      {{"UWI", "W1"}, {"ID", "R"}, {"TOP_DEPTH", "4"}, {"NUM_DATA", "1"}},
                      {{"UWI", "W1"}, {"ID", "S"}, {"TOP_DEPTH", "10"}, {"NUM_DATA", "9"}}},
                     [](CDynaDatabase* db) {
                         auto b = std::make_unique<CRangeDataBuffer>(db);
                         b->m_strUWI = "W1";
                         b->m_strId = "R";
                         return b;
                     },
                     500, 510, false,
                     RowText<CRangeDataBuffer>([](const CRangeData& r) { return r.m_strNumData.GetText(); }),
                     {"1", "3"}});
    // The links at 20 and 100 are expected in numeric order, the reverse of their text order. The
    // link at 50 belongs to log M and would fall between them if the log key were not applied.
    cases.push_back({"links of one log", TableOf<CLinksSet>(),
                     {{{"UWI", "W1"}, {"LOG_ID", "L"}, {"LINKDEPTH", "100"}, {"LINK_FILE", "b.txt"}},
                      {{"UWI", "W1"}, {"LOG_ID", "L"}, {"LINKDEPTH", "20"}, {"LINK_FILE", "a.txt"}},
                      {{"UWI", "W1"}, {"LOG_ID", "M"}, {"LINKDEPTH", "50"}, {"LINK_FILE", "x.txt"}}},
                     [](CDynaDatabase* db) {
                         auto b = std::make_unique<CLinksBuffer>(db);
                         b->m_strUWI = "W1";
                         b->m_strLogId = "L";
                         return b;
                     },
                     0, 10, true,
                     RowText<CLinksBuffer>([](const CLinksData& r) { return r.m_strLinkFile; }),
                     {"a.txt", "b.txt"}});
    cases.push_back({"comments of one reference", TableOf<CCommentSet>(),
                     {{{"REF_ID", "R1"}, {"CATEGORY", "C"}, {"OBJ_TYPE", "T"}, {"REMARK", "first"}},
                      {{"REF_ID", "R2"}, {"CATEGORY", "C"}, {"OBJ_TYPE", "T"}, {"REMARK", "other"}},
                      {{"REF_ID", "R1"}, {"CATEGORY", "B"}, {"OBJ_TYPE", "T"}, {"REMARK", "second"}}},
                     [](CDynaDatabase* db) {
                         auto b = std::make_unique<CCommentBuffer>(db);
                         // The reference is the only key set here. The two R1 rows differ in
                         // category, and both are expected, so the category does not narrow the
                         // load.
                         b->m_strRefId = "R1";
                         return b;
                     },
                     0, 10, false,
                     RowText<CCommentBuffer>([](const CCommentData& r) { return r.m_strRemark; }),
                     {"first", "second"}}); // sorted after loading: stored order is not fixed
    // Rows at 91 and 89 straddle the upper edge of the extent at 90: the first is loaded though it
    // lies above the window, the second is not.
    cases.push_back({"sidewall cores window", TableOf<CSideWallCoreSet>(),
                     {{{"UWI", "W1"}, {"MEASURED_DEPTH", "150"}, {"ROCK_TYPE", "b"}},
                      {{"UWI", "W1"}, {"MEASURED_DEPTH", "91"}, {"ROCK_TYPE", "a"}},
                      {{"UWI", "W1"}, {"MEASURED_DEPTH", "89"}, {"ROCK_TYPE", "above"}},
                      {{"UWI", "W2"}, {"MEASURED_DEPTH", "150"}, {"ROCK_TYPE", "x"}}},
                     [](CDynaDatabase* db) {
                         auto b = std::make_unique<CSideWallCoreBuffer>(db);
                         b->m_strUWI = "W1";
                         return b;
                     },
                     100, 200, false,
                     RowText<CSideWallCoreBuffer>([](const CSideWallCoreData& r) { return r.m_strRockType; }),
                     {"a", "b"}});
    // The switch is on, but the row at 500 must still be missing. This is the opposite of the bit
    // record and formation cases, where the switch brings in the whole well.
    cases.push_back({"slide/rotate: the window even with the whole-well switch", TableOf<CSlideRotateSet>(),
                     {{{"UWI", "W1"}, {"TOP_DEPTH", "150"}, {"STATUS", "b"}},
                      {{"UWI", "W1"}, {"TOP_DEPTH", "91"}, {"STATUS", "a"}},
                      {{"UWI", "W1"}, {"TOP_DEPTH", "500"}, {"STATUS", "below"}},
                      {{"UWI", "W2"}, {"TOP_DEPTH", "150"}, {"STATUS", "x"}}},
                     [](CDynaDatabase* db) {
                         auto b = std::make_unique<CSlideBuffer>(db);
                         b->m_strUWI = "W1";
                         return b;
                     },
                     100, 200, true,
                     // The buffer leaves the row's UWI empty.
                     RowText<CSlideBuffer>([](const CSlideRotateData& r) { return r.m_strSlideStatus + r.m_strUWI; }),
                     {"a", "b"}});
    cases.push_back({"pictures of one group in the window", TableOf<CGraphicsSet>(),
                     {{{"UWI", "W1"}, {"GROUP_ID", "G"}, {"TOP_DEPTH", "150"}, {"REMARK", "b"}, {"GRAPHIC", PngBytes(4)}},
                      {{"UWI", "W1"}, {"GROUP_ID", "G"}, {"TOP_DEPTH", "95"}, {"REMARK", "a"}, {"GRAPHIC", PngBytes(4)}},
                      {{"UWI", "W1"}, {"GROUP_ID", "H"}, {"TOP_DEPTH", "120"}, {"REMARK", "x"}, {"GRAPHIC", PngBytes(4)}},
                      {{"UWI", "W1"}, {"GROUP_ID", "G"}, {"TOP_DEPTH", "300"}, {"REMARK", "y"}, {"GRAPHIC", PngBytes(4)}}},
                     [](CDynaDatabase* db) {
                         auto b = std::make_unique<CGraphicBuffer>(db);
                         b->m_strUWI = "W1";
                         b->m_strGroupId = "G";
                         // Set together with the group id. The picture of group H at 120 lies in
                         // the window, so it can be kept out by its group only, while the one of
                         // group G at 300 is kept out by its depth.
                         b->m_bUseGroup = true;
                         return b;
                     },
                     100, 200, false,
                     RowText<CGraphicBuffer>([](const CGraphicData& r) {
                         // A row whose bytes gave no picture gets a "!" after its remark, so a
                         // failed decode shows up as a mismatch such as "a!" against "a".
                         return r.m_strRemark + (r.m_Picture.HasPicture() ? "" : "!");
                     }),
                     {"a", "b"}});
    return cases;
}

// The parameter is a position in the list from ReadCases, not the case itself.
class ReadOnlyKinds : public ::testing::TestWithParam<size_t> {};

// Seeds the table of the case, loads a buffer over the same database, turns each loaded row into a
// text and compares the texts in order. Kinds whose order is not fixed are brought into a fixed
// order first.
TEST_P(ReadOnlyKinds, WindowSelectsTheWellsRowsInSortOrder) {
    const ReadCase c = ReadCases().at(GetParam());
    SCOPED_TRACE(c.kind);
    // Stands before the load so that message boxes raised on the way are recorded; the last check
    // requires that there were none.
    kvtest::ScopedUi ui;
    kvtest::TestDatabase tdb;
    std::unique_ptr<CDescribedSet> table = c.table(&tdb.db());
    Seed(tdb, *table, c.rows);
    // Extra tables have to be in place before LoadWindow, which reads them. Most cases leave this
    // function empty, and calling an empty std::function would throw.
    if (c.moreTables)
        c.moreTables(tdb);
    std::unique_ptr<CBuffer> b = c.buffer(&tdb.db());
    b->LoadWindow(c.top, c.base, c.loadAll, false);
    QStringList got;
    for (int i = 0; i < b->GetCount(); ++i)
        got << c.row(*b, i);
    // Takes the top without a depth out of the list before the common comparison. The result is
    // either "no depth", "a", "deep" or "a", "deep", "no depth"; removing that entry leaves "a",
    // "deep" both times.
    if (QLatin1String(c.kind) == QLatin1String("formation whole well")) {
        // The top without a depth sorts first or last by engine, at depth 0.
        ASSERT_EQ(got.size(), 3);
        const int nullAt = got.indexOf("no depth");
        // Fatal on purpose: a missing row gives -1, which must not be used as an index below.
        // Position 1 would mean that the row was sorted in between the real depths.
        ASSERT_TRUE(nullAt == 0 || nullAt == 2);
        EXPECT_EQ(b->GetRowDepth(*b->m_pRows, nullAt), 0.0);
        got.removeAt(nullAt);
    }
    // Compares these rows as a set: the expected list is in text order, "first" before "second".
    if (QLatin1String(c.kind).startsWith(QLatin1String("comments")))
        got.sort();
    if (QLatin1String(c.kind).startsWith(QLatin1String("survey"))) {
        // A station without a depth is held at 0; the engines place NULL differently.
        got.sort();
    }
    EXPECT_EQ(got, c.expected);
    EXPECT_TRUE(ui->boxes.empty()) << (ui->boxes.empty() ? "" : qPrintable(ui->boxes.front().text));
}

// The range is half open, so it runs from 0 to the last position, and a case added to the list
// gets its test without a change here. Test names carry the position, so inserting a case in the
// middle renumbers those after it.
INSTANTIATE_TEST_SUITE_P(Seeded, ReadOnlyKinds, ::testing::Range<size_t>(0, ReadCases().size()));

} // namespace
