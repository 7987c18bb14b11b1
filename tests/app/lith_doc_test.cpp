// Lithology edits on the real log document and its well cache: the bed rules
// with the document's read of its buffers after an overlapping add, undo and
// redo through the document's commands (one transaction each), sub-rows kept
// through a resize, a write conflict read again, and a randomized run of a
// thousand edits each undone and redone.
#include "kelvane_doc_fixture.h"

#include "app/undo_redo.h"
#include "app/well_cache.h"
#include "data/core_analysis_buffer.h"
#include "data/doc_services.h"
#include "data/generic_write_back.h"
#include "data/lith_interval_buffer.h"
#include "data/percent_buffer.h"
#include "schema/geology_desc_sets.h"
#include "schema/core_image_sets.h"
#include "schema/generic_sets.h"
#include "schema/lithology_sets.h"
#include "schema/well_sets.h"
#include "support/lith_seed.h"
#include "support/test_role.h"

#include <QElapsedTimer>

#include <algorithm>
#include <map>
#include <memory>
#include <random>

namespace {

using kvtest::LithSeed;
using logdoc_test::LogFixture;

// Makes inserts into `table` fail inside the database when `condition` holds
// for the new row (a column of the row as NEW.<column>).
void FailInserts(kvtest::TestDatabase& tdb, const QString& table, const QString& condition) {
    if (tdb.isPostgres()) {
        tdb->execute(
            "CREATE OR REPLACE FUNCTION kv_fail_insert() RETURNS trigger AS $$ BEGIN IF " +
            condition +
            " THEN RAISE EXCEPTION 'forced failure'; END IF; RETURN NEW; END $$ LANGUAGE plpgsql");
        tdb->execute("CREATE TRIGGER kv_fail_insert BEFORE INSERT ON " + table +
                     " FOR EACH ROW EXECUTE FUNCTION kv_fail_insert()");
    } else {
        tdb->execute("CREATE TRIGGER kv_fail_insert BEFORE INSERT ON " + table + " WHEN " +
                     condition + " BEGIN SELECT RAISE(ABORT, 'forced failure'); END");
    }
}

// The lines only in a ("-") or only in b ("+"): what differs between two dumps.
std::string Diff(const QStringList& a, const QStringList& b) {
    QStringList out;
    for (const QString& x : a)
        if (!b.contains(x))
            out << "- " + x;
    for (const QString& x : b)
        if (!a.contains(x))
            out << "+ " + x;
    return out.join('\n').toStdString();
}

// The document of log "LOG-1" of well W1, its window 0 to 1000, and the
// lithology buffer of log "LITH" from its well cache.
class LithDoc : public LogFixture, protected LithSeed {
protected:
    std::unique_ptr<CKelvaneDoc> doc;
    CWellCache* cache = nullptr;
    CLithIntervalBuffer* buf = nullptr;

    void SetUp() override {
        LogFixture::SetUp();
        CreateLithTables(tdb);
        CLithLogSet logs(&tdb.db());
        tdb.createTable(logs);
        seedDb = &tdb.db();
        seedUwi = QStringLiteral("W1");
        seedLog = QStringLiteral("LITH");
    }

    // Opens the log (after the rows are seeded) and takes the buffer as a layer does.
    void OpenLog() {
        doc = Open();
        doc->m_topDepth = 0;
        doc->m_bottomDepth = 1000;
        cache = doc->GetWellCache(QStringLiteral("W1"));
        ASSERT_NE(cache, nullptr);
        QString id = seedLog;
        buf = cache->GetLithIntervalBuffer(id);
        ASSERT_NE(buf, nullptr);
    }
    CUndoRedo& undo() { return *doc->m_pUndoRedo; }
    QString beds() { return LithSeed::beds(*buf); }

    // Text of every held bed with its components and sub-rows, for comparing
    // the buffer with a fresh read of the table.
    static QString Held(const CLithIntervalBuffer& b) {
        QStringList out;
        for (int i = 0; i < b.GetCount(); ++i)
            out << BedText(b.GetAt(i));
        return out.join('\n');
    }
    // One bed as Held shows it.
    static QString BedText(const CLithIntervalData* r) {
        QStringList out;
        {
            out << QStringLiteral("bed %1 %2 %3 %4")
                       .arg(FormatFixed(r->m_dTopDepth, 2), FormatFixed(r->m_dBaseDepth, 2),
                            r->m_strStructureType, r->m_Interbed.m_strId);
            for (const LithComponent& c : r->m_Components) {
                out << QStringLiteral(" comp %1 %2 %3")
                           .arg(c.m_strMajorRockType, c.m_strBeddingType,
                                c.m_strBaseBeddingContact);
                QStringList rows;
                for (int t = 0; t < int(LithTable::Count); ++t)
                    for (const std::vector<LithSubRow>* list :
                         const_cast<LithComponent&>(c).lists(LithTable(t)))
                        for (const LithSubRow& s : *list) {
                            // The key columns of a sub-table row are the bed's and the
                            // component's, written at each write, not held.
                            const QStringList& cols = LithLayout(LithTable(t)).columns;
                            QStringList v;
                            for (size_t k = 0; k < s.m_values.size(); ++k) {
                                const QString& col = cols[qsizetype(k)];
                                if (t < int(LithTable::BedSymbol) &&
                                    (col == "UWI" || col == "LITH_LOG_ID" || col == "TOP_DEPTH" ||
                                     col == "BASE_DEPTH" || col == "MAJOR_ROCK_TYPE" ||
                                     col == "BEDDING_TYPE"))
                                    continue;
                                const QString& x = s.m_values[k];
                                double d = 0;
                                v << (!x.isEmpty() && ParseDoubleText(x, d) ? FormatFixed(d, 2)
                                                                            : x);
                            }
                            rows << QString::number(t) + ":" + v.join('|');
                        }
                rows.sort();
                out << rows;
            }
        }
        return out.join('\n');
    }
    // The buffer equals a fresh read of the table over the same extent.
    void ExpectBufferIsTheTable(const char* where) {
        CLithIntervalBuffer fresh(&tdb.db());
        fresh.m_strUWI = buf->m_strUWI;
        fresh.m_strLithLogId = buf->m_strLithLogId;
        fresh.Load(buf->m_dLoadedTop, buf->m_dLoadedBase);
        EXPECT_EQ(Held(*buf).toStdString(), Held(fresh).toStdString()) << where;
    }
};

// ---------------------------------------------------------------------------
// Bed rules: an add that shortens or splits a neighbour reads the document's
// buffers again; the undo entry of the new bed is taken before that read.

TEST_F(LithDoc, BedRuleScenariosUndoAndRedoExactly) {
    struct Scenario {
        const char* name;
        std::vector<std::pair<double, double>> beds;
        enum { Add, Resize } op;
        double top, base;
        int answer;
        bool ok;
        const char* expectBeds;
        const char* error;
        const char* question;
        int actions;
    } scenarios[] = {
        {"across two beds",
         {{100, 110}, {110, 120}},
         Scenario::Add,
         105,
         115,
         kv::IdYes,
         true,
         "100-105 105-115 115-120",
         "",
         "Do you want to RESIZE the existing intervals?",
         3},
        {"inside one bed",
         {{100, 120}},
         Scenario::Add,
         105,
         110,
         kv::IdYes,
         true,
         "100-105 105-110 110-120",
         "",
         "Do you want to ADD an interbedded interval?",
         3},
        {"at the top of a bed",
         {{100, 120}},
         Scenario::Add,
         100,
         110,
         kv::IdYes,
         true,
         "100-110 110-120",
         "",
         "Do you want to RESIZE the existing interval?",
         2},
        {"enclosing",
         {{100, 110}, {112, 114}},
         Scenario::Add,
         105,
         120,
         kv::IdYes,
         false,
         "100-110 112-114",
         "Your bed 105.00 – 120.00 was not saved: it would cover the stored bed 112.00 – 114.00 (",
         "",
         0},
        {"declined",
         {{100, 120}},
         Scenario::Add,
         105,
         110,
         kv::IdNo,
         false,
         "100-120",
         "Your bed 105.00 – 110.00 was not saved and the stored bed 100.00 – 120.00 (",
         "Do you want to ADD an interbedded interval?",
         0},
        {"declined across two beds",
         {{100, 110}, {110, 120}},
         Scenario::Add,
         105,
         115,
         kv::IdNo,
         false,
         "100-110 110-120",
         "Your bed 105.00 – 115.00 was not saved and the stored beds 100.00 – 110.00 (",
         "Do you want to RESIZE the existing intervals?",
         0},
        {"touching",
         {{100, 120}},
         Scenario::Add,
         120,
         130,
         kv::IdYes,
         true,
         "100-120 120-130",
         "",
         "",
         1},
        {"resize base",
         {{100, 110}, {110, 120}},
         Scenario::Resize,
         100,
         115,
         kv::IdYes,
         true,
         "100-115 115-120",
         "",
         "",
         2},
        {"resize both ends",
         {{100, 110}, {110, 120}},
         Scenario::Resize,
         95,
         115,
         kv::IdYes,
         false,
         "100-110 110-120",
         "You may only resize either top or base at a time.",
         "",
         0},
        {"resize over a bed",
         {{100, 110}, {110, 112}, {112, 120}},
         Scenario::Resize,
         100,
         115,
         kv::IdYes,
         false,
         "100-110 110-112 112-120",
         "The bed 100.00 – 110.00 was not resized to 100.00 – 115.00: it would cover the stored bed 110.00 – 112.00 (",
         "",
         0},
    };
    for (const Scenario& s : scenarios) {
        SCOPED_TRACE(s.name);
        doc.reset();
        for (const char* t : {"KV_LITH_INTERVAL", "KV_LITH_INTERBEDS", "KV_GENERIC_CATEGORY"})
            exec(QStringLiteral("DELETE FROM ") + t);
        ui->boxes.clear();
        ui->answers.clear();
        for (auto [t, b] : s.beds)
            fullBed(t, b);
        OpenLog();
        const QStringList initial = dump();
        ui->answers.push_back(s.answer);
        QString error;
        const bool ok = s.op == Scenario::Add ? AddBed(*buf, s.top, s.base, &error)
                                              : ResizeBed(*buf, 0, s.top, s.base, &error);
        EXPECT_EQ(ok, s.ok) << error.toStdString();
        // The refusals name the beds: the stored ones with their rock types.
        if (*s.error)
            EXPECT_TRUE(error.startsWith(QString(s.error))) << error.toStdString();
        else
            EXPECT_EQ(error, QString());
        EXPECT_EQ(beds(), QString(s.expectBeds));
        EXPECT_EQ(storedBeds(), QString(s.expectBeds));
        if (*s.question) {
            ASSERT_FALSE(ui->boxes.empty());
            // Which bed of which stored beds, then the question.
            EXPECT_TRUE(ui->boxes[0].text.startsWith(QString("Your bed %1 – %2 ")
                                                          .arg(FormatFixed(s.top, 2), FormatFixed(s.base, 2))))
                << ui->boxes[0].text.toStdString();
            EXPECT_TRUE(ui->boxes[0].text.endsWith(").\n\n" + QString(s.question))) << ui->boxes[0].text.toStdString();
            EXPECT_EQ(ui->boxes[0].style & kv::mb::ButtonMask, kv::mb::YesNo);
        }
        EXPECT_EQ(undo().UndoCount(), s.actions);
        if (!ok) {
            EXPECT_EQ(dump(), initial);
            continue;
        }
        ExpectBufferIsTheTable("after the change");
        // Every bed keeps one row of each detail kind under its own depths.
        EXPECT_EQ(count("KV_LITH_ROCK_COLOR",
                        "NOT (TOP_DEPTH = SUB_TOP_DEPTH OR SUB_TOP_DEPTH > TOP_DEPTH)"),
                  0);
        EXPECT_EQ(count("KV_LITH_MAJOR_ROCK_TYPE"), count("KV_LITH_INTERVAL"));
        // The bed cut above the new one loses its base contact, in the table too.
        if (QString(s.name) == "across two beds" || QString(s.name) == "inside one bed")
            EXPECT_EQ(
                count("KV_LITH_MAJOR_ROCK_TYPE",
                      QString("BASE_DEPTH = %1 AND BASE_BEDDING_CONTACT IS NOT NULL").arg(s.top)),
                0);
        // The remainder below a bed added at its top keeps its base contact.
        if (QString(s.name) == "at the top of a bed")
            EXPECT_EQ(count("KV_LITH_MAJOR_ROCK_TYPE", "BASE_DEPTH = 120 AND BASE_BEDDING_CONTACT = 'sharp'"), 1);
        const QStringList changed = dump();
        // One command undoes the whole group, and redo gives back exactly what the change wrote.
        doc->OnUndo();
        EXPECT_EQ(undo().UndoCount(), 0);
        EXPECT_EQ(dump(), initial);
        ExpectBufferIsTheTable("after undo");
        doc->OnRedo();
        EXPECT_EQ(dump(), changed);
        EXPECT_EQ(beds(), QString(s.expectBeds));
        doc->OnUndo();
        EXPECT_EQ(dump(), initial);
        EXPECT_EQ(undo().RedoCount(), s.actions);
    }
}

// Two colours, classifications, oil shows and fills of one group that span
// the whole bed all follow the bed when it moves, is shortened or is split.
TEST_F(LithDoc, EveryWholeBedSubRowFollowsItsBed) {
    struct Case {
        const char* name;
        bool add; // else: resize the first bed
        double top, base;
        const char* beds;
    } cases[] = {
        {"resize", false, 100, 115, "100-115 115-120"},
        {"neighbour shortened", true, 105, 115, "100-105 105-115 115-120"},
        {"split", true, 103, 106, "100-103 103-106 106-110 110-120"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        doc.reset();
        for (const char* t : {"KV_LITH_INTERVAL", "KV_GENERIC_CATEGORY"})
            exec(QStringLiteral("DELETE FROM ") + t);
        for (auto [t, b] : std::vector<std::pair<double, double>>{{100, 110}, {110, 120}}) {
            bed(t, b);
            comp(t, b, "ls", "whole bed", 100);
            colour(t, b, "ls", "whole bed", t, b, "red");
            colour(t, b, "ls", "whole bed", t, b, "grn");
            classification(t, b, "ls", t, b, "x");
            classification(t, b, "ls", t, b, "y");
            oilShow(t, b, "ls", t, b, "oil");
            oilShow(t, b, "ls", t, b, "gas");
            fill(t, b, "F1", "Lith");
            fill(t, b, "F2", "Lith");
        }
        OpenLog();
        const QStringList initial = dump();
        ASSERT_TRUE(c.add ? AddBed(*buf, c.top, c.base) : ResizeBed(*buf, 0, c.top, c.base));
        EXPECT_EQ(beds(), QString(c.beds));
        // Every old bed (or part of one) keeps both rows of each kind under its own depths.
        const int oldBeds = count("KV_LITH_INTERVAL") - (c.add ? 1 : 0);
        const QString whole = "SUB_TOP_DEPTH = TOP_DEPTH AND SUB_BASE_DEPTH = BASE_DEPTH";
        EXPECT_EQ(count("KV_LITH_ROCK_COLOR", whole + " AND COLOR <> 'grey'"), 2 * oldBeds);
        for (const char* table : {"KV_LITH_CLASSIFICATION", "KV_LITH_OIL_SHOW"})
            EXPECT_EQ(count(table, whole), 2 * oldBeds) << table;
        EXPECT_EQ(count("KV_LITH_ROCK_COLOR", "COLOR = 'grn'"), oldBeds);
        EXPECT_EQ(count("KV_GENERIC_CATEGORY", "FILL_ID = 'F2'"), oldBeds);
        ExpectBufferIsTheTable("after the change");
        doc->OnUndo();
        EXPECT_EQ(dump(), initial);
    }
}

// The rules decide against the table: a bed typed far outside the window the
// cache was cut to meets the stored beds there, with the question asked.
TEST_F(LithDoc, RulesSeeStoredBedsOutsideTheCache) {
    struct Case {
        double top, base;
        const char* question;
        const char* stored;
    } cases[] = {
        {5005, 5010, "Do you want to ADD an interbedded interval?", "5000-5005 5005-5010 5010-5020"},
        {5010, 5030, "Do you want to RESIZE the existing interval?", "5000-5010 5010-5030"},
        {4990, 5030, "", "5000-5020"}, // enclosing: refused
        {5000, 5020, "", "5000-5020"}, // the same depths: refused in words, not by the key
    };
    // A bed in the window, or none at all (the top of a well whose beds start
    // deeper: the window holds no row array).
    for (const bool emptyWindow : {false, true}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(QString("%1 %2").arg(emptyWindow ? "empty window" : "a bed in the window").arg(c.top).toStdString());
            doc.reset();
            for (const char* t : {"KV_LITH_INTERVAL", "KV_LITH_INTERBEDS", "KV_GENERIC_CATEGORY"})
                exec(QStringLiteral("DELETE FROM ") + t);
            if (!emptyWindow)
                fullBed(100, 120);
            fullBed(5000, 5020);
            OpenLog();
            ASSERT_EQ(beds(), QString(emptyWindow ? "" : "100-120")) << "the far bed lies outside the cache";
            if (emptyWindow)
                ASSERT_LT(buf->GetCount(), 0);
            const QStringList initial = dump();
            ui->boxes.clear();
            ui->answers = {kv::IdYes};
            QString error;
            const bool ok = AddBed(*buf, c.top, c.base, &error);
            EXPECT_EQ(storedBeds(), QString(emptyWindow ? "" : "100-120 ") + c.stored);
            if (*c.question) {
                ASSERT_FALSE(ui->boxes.empty());
                EXPECT_TRUE(ui->boxes[0].text.endsWith(QString(c.question))) << ui->boxes[0].text.toStdString();
            } else {
                EXPECT_FALSE(ok);
                EXPECT_TRUE(error.contains("was not saved: it would cover the stored bed 5000.00 – 5020.00 ("))
                    << error.toStdString();
            }
            ExpectBufferIsTheTable("after the add");
            while (undo().CanUndo())
                ASSERT_TRUE(undo().Undo());
            EXPECT_EQ(Diff(initial, dump()), "");
        }
    }
}

// Detail rows of a component with an empty rock type are no children of it
// for the cascades, and rows whose rock type differs from their component's
// only in letter case are its rows for the database: a moved bed takes every
// one of them to its new depths, a deleted one takes them away.
TEST_F(LithDoc, EveryDetailRowFollowsItsBed) {
    bed(100, 110);
    exec("INSERT INTO KV_LITH_MAJOR_ROCK_TYPE (UWI, LITH_LOG_ID, TOP_DEPTH, BASE_DEPTH, MAJOR_ROCK_TYPE, "
         "BEDDING_TYPE, MAJOR_ROCK_TYPE_PCT) VALUES ('W1', 'LITH', 100, 110, NULL, 'whole bed', 50)");
    // Inside the bed: no move rewrites its kind.
    exec("INSERT INTO KV_LITH_CLASSIFICATION (UWI, LITH_LOG_ID, TOP_DEPTH, BASE_DEPTH, MAJOR_ROCK_TYPE, BEDDING_TYPE, "
         "SUB_TOP_DEPTH, SUB_BASE_DEPTH, CLASS) VALUES ('W1', 'LITH', 100, 110, NULL, 'whole bed', 102, 105, 'x')");
    comp(100, 110, "ls", "whole bed", 50);
    colour(100, 110, "ls", "whole bed", 100, 110, "grey"); // spans the bed: rewritten by the move
    colour(100, 110, "LS", "whole bed", 103, 104, "blue");
    OpenLog();
    ASSERT_TRUE(ResizeBed(*buf, 0, 100, 115));
    for (const char* table : {"KV_LITH_ROCK_COLOR", "KV_LITH_CLASSIFICATION"})
        EXPECT_EQ(count(table, "NOT (TOP_DEPTH = 100 AND BASE_DEPTH = 115)"), 0) << table;
    EXPECT_EQ(count("KV_LITH_ROCK_COLOR"), 2);
    EXPECT_EQ(count("KV_LITH_ROCK_COLOR", "COLOR = 'blue' AND SUB_TOP_DEPTH = 103"), 1);
    EXPECT_EQ(count("KV_LITH_CLASSIFICATION", "SUB_TOP_DEPTH = 102"), 1);
    ExpectBufferIsTheTable("after the move");
    ASSERT_TRUE(DeleteBed(*buf, 0));
    EXPECT_EQ(count("KV_LITH_ROCK_COLOR") + count("KV_LITH_CLASSIFICATION"), 0);
    doc->OnUndo();
    doc->OnUndo();
    for (const char* table : {"KV_LITH_ROCK_COLOR", "KV_LITH_CLASSIFICATION"})
        EXPECT_EQ(count(table, "NOT (TOP_DEPTH = 100 AND BASE_DEPTH = 110)"), 0) << table;
    EXPECT_EQ(count("KV_LITH_ROCK_COLOR") + count("KV_LITH_CLASSIFICATION"), 3);
}

// ---------------------------------------------------------------------------
// Undo and redo are one transaction each: a failure leaves the table and the
// lists as they were.

TEST_F(LithDoc, FailedReplayChangesNothingAndTheEntryStays) {
    struct Case {
        const char* name;
        bool resize;      // the change: a resize of 100-110 to 100-105, else an edit in place
        bool conflict;    // another user then adds a bed that the undone state overlaps
        bool failInserts; // bed inserts at 100 fail in the database
        int answer;
        const char* message;
    } cases[] = {
        {"the add fails in the database", false, false, true, kv::IdYes, "forced failure"},
        {"No to the overlap question", true, true, false, kv::IdNo, "stays as it was"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        doc.reset();
        exec("DELETE FROM KV_LITH_INTERVAL");
        fullBed(100, 110);
        OpenLog();
        auto* after = new CLithIntervalData;
        after->CopyFrom(buf->GetAt(0));
        after->m_cStatus = 'u';
        if (c.resize)
            after->m_dBaseDepth = 105;
        else
            after->m_strStructureType = "edited";
        QString error;
        ASSERT_TRUE(buf->CommitChange(buf->GetAt(0), after, &error, "Edit", false))
            << error.toStdString();
        if (c.conflict) {
            bed(105, 112);
            comp(105, 112, "ss", "whole bed", 100);
            doc->RefreshData(-1);
            ASSERT_EQ(beds(), "100-105 105-112");
        }
        if (c.failInserts)
            FailInserts(tdb, "KV_LITH_INTERVAL", "NEW.TOP_DEPTH = 100");
        const QStringList changed = dump();
        const int actions = undo().UndoCount();
        ui->boxes.clear();
        ui->answers.push_back(c.answer);
        doc->OnUndo();
        EXPECT_EQ(dump(), changed);
        EXPECT_EQ(undo().UndoCount(), actions);
        EXPECT_EQ(undo().RedoCount(), 0);
        ASSERT_FALSE(ui->boxes.empty());
        EXPECT_TRUE(ui->boxes.back().text.startsWith("Undo failed: Edit("))
            << ui->boxes.back().text.toStdString();
        EXPECT_TRUE(ui->boxes.back().text.contains(c.message))
            << ui->boxes.back().text.toStdString();
        EXPECT_FALSE(tdb.db().inTransaction());
        ExpectBufferIsTheTable("after the failed undo");
        if (c.failInserts)
            exec(tdb.isPostgres() ? "DROP TRIGGER kv_fail_insert ON KV_LITH_INTERVAL"
                                  : "DROP TRIGGER kv_fail_insert");
    }
}

// The same for a kind written through the shared write-back (generic category fills).
TEST_F(LithDoc, FailedReplayOfAWriteBackKindChangesNothing) {
    CGenericGroupSet groups(&tdb.db());
    tdb.createTable(groups);
    fill(100, 110, "F1   []", "Lith");
    OpenLog();
    CGenericBuffer* fills = cache->GetGenericBuffer("G", 0);
    ASSERT_NE(fills, nullptr);
    ASSERT_EQ(fills->GetCount(), 1);
    auto* after = (new CGenericData())->CopyFrom(*fills->RowAt(0));
    after->m_strTextData1 = "edited";
    after->m_cStatus = 'u';
    QString error;
    ASSERT_TRUE(fills->CommitChange(fills->RowAt(0), after, &error, "Edit Fill"))
        << error.toStdString();
    FailInserts(tdb, "KV_GENERIC_CATEGORY", "NEW.TOP_DEPTH = 100");
    ui->boxes.clear();
    doc->OnUndo();
    EXPECT_EQ(Scalar("SELECT TEXT_DATA1 FROM KV_GENERIC_CATEGORY"), "edited");
    EXPECT_EQ(undo().UndoCount(), 1);
    EXPECT_EQ(undo().RedoCount(), 0);
    ASSERT_EQ(fills->GetCount(), 1);
    EXPECT_EQ(fills->RowAt(0)->m_strTextData1, "edited");
    ASSERT_FALSE(ui->boxes.empty());
    EXPECT_TRUE(ui->boxes.back().text.contains("forced failure"));
}

// Sub-interval rows of categories the program has no list for are held with
// their bed: an edit of the kind, undo and redo all give them back.
TEST_F(LithDoc, SubIntervalRowsOfOtherCategoriesSurviveEditsAndUndo) {
    bed(100, 110);
    comp(100, 110, "ls", "whole bed", 100);
    subinterval(1, 100, 110, "ls", 100, 110, "XYZ");
    subinterval(2, 100, 110, "ls", 102, 108, "qqq");
    subinterval(1, 100, 110, "ls", 100, 104, "fwk");
    OpenLog();
    const QStringList initial = dump();
    // An edit of the known sub-interval rows rewrites the kind.
    auto* after = new CLithIntervalData;
    after->CopyFrom(buf->GetAt(0));
    after->m_cStatus = 'u';
    LithSubRow& fwk = after->m_Components.at(0).m_Subintervals1[0].at(0);
    fwk.setSubBase(106);
    fwk.m_cStatus = 'u';
    QString error;
    ASSERT_TRUE(buf->CommitChange(buf->GetAt(0), after, &error, "Edit", false))
        << error.toStdString();
    EXPECT_EQ(count("KV_LITH_CATEGORY_SUBINTERVAL_1", "CATEGORY = 'XYZ'"), 1);
    // A resize carries them along.
    ASSERT_TRUE(ResizeBed(*buf, 0, 100, 112));
    EXPECT_EQ(count("KV_LITH_CATEGORY_SUBINTERVAL_1",
                    "CATEGORY = 'XYZ' AND BASE_DEPTH = 112 AND SUB_BASE_DEPTH = 112"),
              1);
    EXPECT_EQ(count("KV_LITH_CATEGORY_SUBINTERVAL_2", "CATEGORY = 'qqq' AND BASE_DEPTH = 112"), 1);
    const QStringList changed = dump();
    doc->OnUndo();
    doc->OnUndo();
    EXPECT_EQ(dump(), initial);
    doc->OnRedo();
    doc->OnRedo();
    EXPECT_EQ(dump(), changed);
}

// ---------------------------------------------------------------------------
// Faults of single paths.

// A bed of a buffer that holds no rows (its window was read empty) is
// resized against the stored neighbours, which are read for it.
TEST_F(LithDoc, ResizeWithoutHeldRowsReadsTheNeighbours) {
    fullBed(100, 110);
    fullBed(110, 120);
    OpenLog();
    CLithIntervalData held;
    held.CopyFrom(buf->GetAt(0));
    buf->Unload();
    ASSERT_LT(buf->GetCount(), 0);
    auto after = std::make_unique<CLithIntervalData>();
    after->CopyFrom(&held);
    after->m_dBaseDepth = 115;
    after->m_cStatus = 'u';
    QString error;
    ASSERT_TRUE(buf->CommitChange(&held, after.get(), &error, "Resize", false)) << error.toStdString();
    after.release(); // the buffer's now
    EXPECT_EQ(storedBeds(), "100-115 115-120");
    ExpectBufferIsTheTable("after the resize");
}

// After a write conflict the buffer shows what the other user left.
TEST_F(LithDoc, AWriteConflictReadsTheRowsAgain) {
    CGenericGroupSet groups(&tdb.db());
    tdb.createTable(groups);
    fill(100, 110, "A   []", "Lith");
    fill(120, 130, "B   []", "Lith");
    OpenLog();
    // A short window: the held extent (the look-ahead around its middle) takes
    // in the window of a reload, which must read all the same.
    doc->m_topDepth = 100;
    doc->m_bottomDepth = 150;
    CGenericBuffer* fills = cache->GetGenericBuffer("G", 0);
    ASSERT_NE(fills, nullptr);
    ASSERT_EQ(fills->GetCount(), 2);
    // Another user deletes A and adds C.
    exec("DELETE FROM KV_GENERIC_CATEGORY WHERE FILL_ID = 'A   []'");
    fill(140, 150, "C   []", "Lith");
    auto after = std::unique_ptr<CGenericData>((new CGenericData())->CopyFrom(*fills->RowAt(0)));
    after->m_strTextData1 = "edited";
    after->m_cStatus = 'u';
    QString error;
    EXPECT_FALSE(fills->CommitChange(fills->RowAt(0), after.get(), &error, "Edit Fill"));
    EXPECT_TRUE(error.contains("The data are read again.")) << error.toStdString();
    QStringList held;
    for (int i = 0; i < fills->GetCount(); ++i)
        held << fills->RowAt(i)->m_strFillId.trimmed();
    EXPECT_EQ(held.join(' '), "B   [] C   []");
}

// A section rewrite of a core that starts above the window keeps every
// section; undoing a delete of the core gives them all back.
TEST_F(LithDoc, CoreSectionsAboveTheWindowSurviveARewrite) {
    CCoreAnalysisGroupSet g(&tdb.db());
    CCoreAnalysisSet a(&tdb.db());
    CCoreAnalysisSectionsSet s(&tdb.db());
    CWellCoreSet records(&tdb.db()); // the core records a photo's recovery is written to
    for (CDynaRecordset* set : std::initializer_list<CDynaRecordset*>{&g, &a, &s, &records})
        tdb.createTable(*set);
    exec("INSERT INTO KV_CORE_ANALYSIS_GROUP (UWI, ID) VALUES ('W1', 'P')");
    exec("INSERT INTO KV_CORE_ANALYSIS (UWI, GROUP_ID, ID, GRAPHIC_FILE, TOP_DEPTH, BASE_DEPTH, "
         "RECOVERED) "
         "VALUES ('W1', 'P', 'C1', 'c1.png', 800, 950, 150)");
    for (int k = 0; k < 3; ++k)
        exec("INSERT INTO KV_CORE_ANALYSIS_SECTIONS (UWI, GROUP_ID, CORE_ANALYSIS_ID, "
             "GRAPHIC_FILE, TOP_DEPTH, "
             "BASE_DEPTH, BOX_ID, PIC_LEFT, TYPE) VALUES ('W1', 'P', 'C1', 'c1.png', ?, ?, ?, 0, "
             "'Core')",
             {800 + 50 * k, 850 + 50 * k, k + 1});
    OpenLog();
    doc->m_topDepth = 1000; // the window, less the look-ahead, starts below the first two sections
    doc->m_bottomDepth = 1100;
    QString group = "P";
    CCoreAnalysisBuffer* cores = cache->GetCoreAnalysisBuffer(group);
    ASSERT_NE(cores, nullptr);
    ASSERT_EQ(cores->GetCount(), 1);
    ASSERT_GT(cores->m_dLoadedTop, 850.0);
    ASSERT_EQ(cores->RowAt(0)->m_sections.size(), 3u);
    // "Fit Sections": every section of the core is written again.
    std::unique_ptr<CCoreAnalysisData> before(
        (new CCoreAnalysisData())->CopyFrom(*cores->RowAt(0)));
    auto* fitted = (new CCoreAnalysisData())->CopyFrom(*cores->RowAt(0));
    fitted->SetStatus('u');
    fitted->m_sections.back()->m_strPicLeft.SetValue(5);
    cores->m_nCurSection = 0;
    QString error;
    ASSERT_TRUE(cores->CommitChange(before.get(), fitted, &error, "Update Core"))
        << error.toStdString();
    EXPECT_EQ(Scalar("SELECT COUNT(*) FROM KV_CORE_ANALYSIS_SECTIONS"), "3");
    EXPECT_EQ(Number("SELECT PIC_LEFT FROM KV_CORE_ANALYSIS_SECTIONS WHERE TOP_DEPTH = 900"), 5.0);
    // Delete the core, then undo the delete.
    std::unique_ptr<CCoreAnalysisData> gone((new CCoreAnalysisData())->CopyFrom(*cores->RowAt(0)));
    gone->m_cStatus = 'd';
    ASSERT_TRUE(cores->CommitChange(gone.get(), nullptr, &error, "Delete Core"))
        << error.toStdString();
    EXPECT_EQ(Scalar("SELECT COUNT(*) FROM KV_CORE_ANALYSIS_SECTIONS"), "0");
    doc->OnUndo();
    EXPECT_EQ(Scalar("SELECT COUNT(*) FROM KV_CORE_ANALYSIS_SECTIONS"), "3");
}

// An overlapping add of a buffer without a document reports what it did: the
// beds are written and the new one is the buffer's.
TEST_F(LithDoc, OverlappingAddWithoutADocumentSucceeds) {
    fullBed(100, 110);
    fullBed(110, 120);
    const ActiveDocProvider previous = SetActiveDocProvider(nullptr);
    CLithIntervalBuffer loose(&tdb.db());
    loose.m_strUWI = seedUwi;
    loose.m_strLithLogId = seedLog;
    loose.Load(0, 1000);
    CLithIntervalData* added = newBed(105, 115);
    QString error;
    const bool ok = loose.CommitChange(nullptr, added, &error, "Add Rock", false);
    SetActiveDocProvider(previous);
    ASSERT_TRUE(ok) << error.toStdString(); // on failure the test would own `added`
    EXPECT_EQ(LithSeed::beds(loose), "100-105 105-115 115-120");
    EXPECT_EQ(storedBeds(), "100-105 105-115 115-120");
    EXPECT_EQ(loose.GetAt(1), added);
}

// ---------------------------------------------------------------------------
// A thousand random edits (adds, adds over other beds, resizes, deletes), each
// undone and redone on the document's undo lists without reading the buffers
// again, so that the buffer's own upkeep is what is checked; then the buffer
// equals a read of the table, and undoing everything gives back the first state.
// Among the edits: beds far below the window the cache holds, % lithology
// samples whose rows carry descriptions, and beds with facies fills beside
// their own, which no lithology edit may touch.

TEST_F(LithDoc, ThousandRandomEditsUndoAndRedoExactly) {
    for (int k = 0; k < 8; ++k) {
        const double t = 100 + k * 20;
        fullBed(t, t + 10);
        colour(t, t + 10, "ls", "whole bed", t, t + 10, "grn"); // a second whole-bed row
        subinterval(1, t, t + 10, "ls", t, t + 5, "XYZ");       // a category of another program
        fill(t, t + 10, "FAC", "Facies");                        // the facies log's
    }
    for (double t : {5000.0, 5020.0})
        fullBed(t, t + 10); // beyond the window and its look-ahead
    CGeologyDescTextSet descriptions(&tdb.db());
    tdb.createTable(descriptions);
    for (int k = 0; k < 3; ++k)
        for (const char* rock : {"Sandstone", "Shale"})
            exec("INSERT INTO KV_GEOLOGY_DESC_TEXT (UWI, TOP_DEPTH, BASE_DEPTH, HEADING, ROCK_PCT, PL_ROCK_TYPE, DESC_TYPE, "
                 "TEXT, LONG_HEADING, LONG_TEXT) VALUES ('W1', ?, ?, ?, 50, 'ss', 'LITH', ?, 'Long', ?)",
                 {300.0 + 10 * k, 305.0 + 10 * k, QString(rock), QString("text %1 %2").arg(rock).arg(k),
                  QString("long text %1 %2").arg(rock).arg(k)});
    OpenLog();
    ASSERT_FALSE(beds().contains("5000")) << "the far beds lie outside the cache";
    CPctLithologyBuffer* pct = cache->GetPctLithologyBuffer();
    ASSERT_NE(pct, nullptr);
    pct->Load(0, 1000);
    ASSERT_EQ(pct->GetCount(), 6);
    auto samples = [&] {
        QStringList out;
        for (const QStringList& r : tdb->selectTexts(
                 "SELECT TOP_DEPTH, BASE_DEPTH, HEADING, ROCK_PCT, DESC_TYPE, TEXT, LONG_HEADING, LONG_TEXT "
                 "FROM KV_GEOLOGY_DESC_TEXT"))
            out << QString::number(r[0].toDouble()) + '-' + QString::number(r[1].toDouble()) + '|' +
                       r[2] + '|' + QString::number(r[3].toDouble()) + '|' + r.mid(4).join('|');
        out.sort();
        return out;
    };
    auto heldSamples = [&](CPctLithologyBuffer& b) {
        QStringList out;
        for (int i = 0; i < b.GetCount(); ++i) {
            const CPctLithologyData* r = b.RowAt(i);
            out << QString::number(r->m_strTopDepth.GetValue(0)) + '-' + QString::number(r->m_strBaseDepth.GetValue(0)) +
                       '|' + r->m_strHeading + '|' + QString::number(r->m_strRockPct.GetValue(0)) + '|' +
                       QStringList{r->m_strDescType, r->m_strText, r->m_strLongHeading, r->m_strLongText}.join('|');
        }
        out.sort();
        return out;
    };
    auto state_ = [&] { return dump() + samples(); };
    const QStringList initial = state_();
    QStringList state = initial;
    std::mt19937 rng(20260322);
    auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
    const int steps = 1000;
    QElapsedTimer clock;
    clock.start();
    int edits = 0;
    for (int step = 0; step < steps; ++step) {
        SCOPED_TRACE(step);
        ui->answers.push_back(pick(0, 5) == 0 ? kv::IdNo : kv::IdYes);
        const int n = buf->GetCount();
        const int before = undo().UndoCount();
        const QString was = beds();
        QString what;
        switch (pick(0, 6)) {
        case 4: { // a bed far below the window, often over the stored ones there
            const double t = 4995 + pick(0, 40);
            const double b = t + pick(1, 12);
            what = QString("far add %1-%2").arg(t).arg(b);
            AddBed(*buf, t, b);
            break;
        }
        case 5: { // a % lithology row: a new percentage or a moved base
            if (pct->GetCount() < 0) // read again lazily after an undo, as a layer reads it
                pct->Load(0, 2000);
            if (pct->GetCount() <= 0)
                break;
            const CPctLithologyData* row = pct->RowAt(pick(0, pct->GetCount() - 1));
            CPctLithologyData old, moved;
            old.CopyFrom(*row);
            moved.CopyFrom(*row);
            old.m_cStatus = moved.m_cStatus = 'u';
            if (pick(0, 1)) {
                moved.m_strRockPct.SetValue(pick(0, 100));
                what = "percentage";
            } else {
                moved.m_strBaseDepth.SetValue(row->m_strBaseDepth.GetValue(0) + pick(1, 3));
                what = "sample base";
            }
            auto* added = (new CPctLithologyData())->CopyFrom(moved);
            added->m_cStatus = 'u';
            QString e;
            if (!pct->CommitChange(&old, added, &e, "Update % Lith"))
                delete added;
            break;
        }
        case 6: { // a % lithology row deleted, or added while few are left
            if (pct->GetCount() < 0)
                pct->Load(0, 2000);
            QString e;
            if (pct->GetCount() > 3) {
                CPctLithologyData gone;
                gone.CopyFrom(*pct->RowAt(pick(0, pct->GetCount() - 1)));
                gone.m_cStatus = 'd';
                what = "sample row deleted";
                pct->CommitChange(&gone, nullptr, &e, "Delete % Lith");
            } else {
                auto* added = new CPctLithologyData();
                added->m_strTopDepth.SetValue(400 + step);
                added->m_strBaseDepth.SetValue(401 + step);
                added->m_strHeading = QString("Added %1").arg(step);
                added->m_strRockPct.SetValue(pick(0, 100));
                added->m_strText = QString("described at step %1").arg(step);
                added->m_cStatus = 'a';
                what = "sample row added";
                if (!pct->CommitChange(nullptr, added, &e, "Add % Lith"))
                    delete added;
            }
            break;
        }
        case 0: { // add anywhere, often over other beds
            const double t = 90 + pick(0, 180);
            const double b = t + pick(1, 12);
            what = QString("add %1-%2").arg(t).arg(b);
            AddBed(*buf, t, b);
            break;
        }
        case 1: // split inside a bed
            if (n > 0) {
                const CLithIntervalData* b = buf->GetAt(pick(0, n - 1));
                const double span = b->m_dBaseDepth - b->m_dTopDepth;
                if (span > 2) {
                    const double t = b->m_dTopDepth + 1;
                    what = QString("split at %1").arg(t);
                    AddBed(*buf, t, t + std::max(1.0, std::floor(span / 2) - 1));
                }
            }
            break;
        case 2: // move one end
            if (n > 0) {
                const int i = pick(0, n - 1);
                const CLithIntervalData* b = buf->GetAt(i);
                what = QString("resize bed %1").arg(i);
                if (pick(0, 1))
                    ResizeBed(*buf, i, b->m_dTopDepth, b->m_dBaseDepth + pick(-3, 6));
                else
                    ResizeBed(*buf, i, b->m_dTopDepth + pick(-6, 3), b->m_dBaseDepth);
            }
            break;
        default:
            if (n > 0) {
                what = "delete";
                DeleteBed(*buf, pick(0, n - 1));
            }
        }
        SCOPED_TRACE((what + " on " + was + " gives " + beds()).toStdString());
        ui->answers.clear();
        if (undo().UndoCount() == before) {
            ASSERT_EQ(Diff(state, state_()), ""); // a refused edit wrote nothing
            continue;
        }
        ++edits;
        const QStringList changed = state_();
        // No two beds overlap.
        for (int i = 1; i < buf->GetCount(); ++i)
            ASSERT_LE(buf->GetAt(i - 1)->m_dBaseDepth, buf->GetAt(i)->m_dTopDepth + 1e-9);
        // One document alone: its undo and redo of its own work ask nothing.
        ui->boxes.clear();
        ASSERT_TRUE(undo().Undo());
        ASSERT_TRUE(ui->boxes.empty()) << "undo asked: " << ui->boxes.front().text.toStdString();
        ASSERT_EQ(Diff(state, state_()), "") << "undo";
        ASSERT_TRUE(undo().Redo());
        ASSERT_TRUE(ui->boxes.empty()) << "redo asked: " << ui->boxes.front().text.toStdString();
        ASSERT_EQ(Diff(changed, state_()), "") << "redo";
        state = changed;
        if (edits % 100 == 0)
            ExpectBufferIsTheTable("during the edits");
    }
    EXPECT_GT(edits, steps / 2);
    // No orphans: interbeds and bed-bound fills lie within a stored bed.
    EXPECT_EQ(
        count("KV_LITH_INTERBEDS",
              "NOT EXISTS (SELECT 1 FROM KV_LITH_INTERVAL i WHERE i.UWI = KV_LITH_INTERBEDS.UWI "
              "AND i.LITH_LOG_ID = KV_LITH_INTERBEDS.ID AND i.TOP_DEPTH = "
              "KV_LITH_INTERBEDS.TOP_DEPTH "
              "AND i.BASE_DEPTH = KV_LITH_INTERBEDS.BASE_DEPTH)"),
        0);
    EXPECT_EQ(count("KV_GENERIC_CATEGORY", "FILL_ID = 'FAC'"), 8) << "the facies fills are the facies log's";
    EXPECT_EQ(count("KV_GENERIC_CATEGORY", "FILL_ID <> 'FAC' AND NOT EXISTS (SELECT 1 FROM KV_LITH_INTERVAL i WHERE "
                                           "i.TOP_DEPTH <= KV_GENERIC_CATEGORY.TOP_DEPTH AND "
                                           "i.BASE_DEPTH >= KV_GENERIC_CATEGORY.BASE_DEPTH)"),
              0);
    // The buffer as the edits left it equals a read of the table, and the
    // document's reload changes nothing in it.
    ExpectBufferIsTheTable("after the edits");
    doc->RefreshData(-1);
    ExpectBufferIsTheTable("after the document read its buffers again");
    pct->Load(0, 2000);
    EXPECT_EQ(heldSamples(*pct), samples()) << "the samples held are the table";
    {
        CPctLithologyBuffer fresh(&tdb.db());
        fresh.m_strUWI = pct->m_strUWI;
        fresh.Load(0, 2000);
        EXPECT_EQ(heldSamples(fresh), samples());
    }
    while (undo().CanUndo())
        ASSERT_TRUE(undo().Undo());
    EXPECT_EQ(Diff(initial, state_()), "");
    ExpectBufferIsTheTable("after undoing everything");
    std::printf("%d of %d edits written, each undone and redone: %lld ms\n", edits, steps,
                static_cast<long long>(clock.elapsed()));
}

// ---------------------------------------------------------------------------
// Undo and redo write over what this document left, never unasked over what a
// colleague stored since: anna changes a bed, ben changes it after her and
// places an accessory in it, then anna undoes (and later redoes).

TEST_F(LithDoc, UndoAndRedoAskBeforeTakingBackAColleaguesLaterChange) {
    fullBed(1005, 1010);
    fullBed(1010, 1020);
    kvtest::TestRole benRole(tdb, "ben", kvtest::TestRole::Kind::Member);
    OpenLog();
    logdoc_test::TestHost benHost;
    benHost.db = &benRole.db();
    auto benDoc = std::make_unique<CKelvaneDoc>(benHost);
    {
        CProjectSet project(&benRole.db());
        project.m_filter = QStringLiteral("ID = 'LOG-1'");
        ASSERT_TRUE(project.Open());
        ASSERT_TRUE(benDoc->OpenLogRows(project, true));
        project.Close();
    }
    benDoc->m_topDepth = 0;
    benDoc->m_bottomDepth = 2000;
    QString id = seedLog;
    CLithIntervalBuffer* benBuf = benDoc->GetWellCache(QStringLiteral("W1"))->GetLithIntervalBuffer(id);
    ASSERT_NE(benBuf, nullptr);
    auto update = [](CLithIntervalBuffer& b, const QString& structure, double top = 1005) {
        b.LoadWindow(1000, 1020, false, true);
        const int i = b.FindByDepth(top, QStringLiteral("="), 1);
        EXPECT_GE(i, 0);
        if (i < 0)
            return false;
        auto* after = new CLithIntervalData;
        after->CopyFrom(b.GetAt(i));
        after->m_cStatus = 'u';
        after->m_strStructureType = structure;
        QString e;
        const bool ok = b.CommitChange(b.GetAt(i), after, &e, "Update Rock", false);
        if (!ok)
            delete after;
        return ok;
    };
    auto structure = [&](int top = 1005) {
        const auto rows =
            tdb->selectTexts(QString("SELECT STRUCTURE_TYPE FROM KV_LITH_INTERVAL WHERE TOP_DEPTH = %1").arg(top));
        return rows.empty() || rows[0].empty() ? QString("(none)") : rows[0][0];
    };
    const QString original = structure();
    ASSERT_TRUE(update(*buf, "anna"));
    // ben, after anna: another structure, and a crinoid in the bed.
    ASSERT_TRUE(update(*benBuf, "ben"));
    benRole.db().execute("INSERT INTO KV_LITH_CATEGORY_SUBINTERVAL_2 (UWI, LITH_LOG_ID, TOP_DEPTH, BASE_DEPTH, "
                         "MAJOR_ROCK_TYPE, BEDDING_TYPE, SUB_TOP_DEPTH, SUB_BASE_DEPTH, CATEGORY, SEQ_NO, TOTAL_FROM) "
                         "VALUES ('W1', 'LITH', 1005, 1010, 'ls', 'whole bed', 1006, 1007, 'cri', 2, 1)");
    const QStringList bens = dump();
    const int undos = undo().UndoCount();

    // No: nothing of ben's is taken back, and the step stays to be undone.
    ui->boxes.clear();
    ui->answers = {kv::IdNo};
    doc->OnUndo();
    ASSERT_EQ(ui->boxes.size(), 1u);
    EXPECT_TRUE(ui->boxes[0].text.startsWith("Another user has changed the bed 1005.00 – 1010.00 since you wrote it."))
        << ui->boxes[0].text.toStdString();
    // The question names ben's crinoid, which Yes would take out with the rest.
    EXPECT_TRUE(ui->boxes[0].text.contains("\nUndo removes:\taccessory cri 1006.00 – 1007.00\n"))
        << ui->boxes[0].text.toStdString();
    EXPECT_EQ(ui->boxes[0].style & kv::mb::ButtonMask, kv::mb::YesNo);
    EXPECT_EQ(Diff(bens, dump()), "") << "No takes nothing back";
    EXPECT_EQ(undo().UndoCount(), undos);
    EXPECT_EQ(count("KV_LITH_CATEGORY_SUBINTERVAL_2", "CATEGORY = 'cri'"), 1);

    // Yes: anna's step is undone over ben's, as she chose.
    ui->boxes.clear();
    ui->answers = {kv::IdYes};
    doc->OnUndo();
    ASSERT_EQ(ui->boxes.size(), 1u);
    EXPECT_EQ(structure(), original);
    EXPECT_EQ(undo().UndoCount(), undos - 1);

    // ben changes the bed again: anna's redo asks the same way.
    ASSERT_TRUE(update(*benBuf, "ben again"));
    const QStringList again = dump();
    ui->boxes.clear();
    ui->answers = {kv::IdNo};
    doc->OnRedo();
    ASSERT_EQ(ui->boxes.size(), 1u);
    EXPECT_TRUE(ui->boxes[0].text.startsWith("Another user has changed the bed 1005.00 – 1010.00"));
    EXPECT_EQ(Diff(again, dump()), "");
    EXPECT_EQ(undo().RedoCount(), 1);

    // ben deletes it: the question says so.
    benBuf->LoadWindow(1000, 1020, false, true);
    ASSERT_TRUE(DeleteBed(*benBuf, benBuf->FindByDepth(1005, QStringLiteral("="), 1)));
    ui->boxes.clear();
    ui->answers = {kv::IdNo};
    doc->OnRedo();
    ASSERT_EQ(ui->boxes.size(), 1u);
    EXPECT_TRUE(ui->boxes[0].text.startsWith("Another user has deleted the bed 1005.00 – 1010.00"))
        << ui->boxes[0].text.toStdString();
    EXPECT_EQ(count("KV_LITH_INTERVAL", "TOP_DEPTH = 1005"), 0);

    // Without a colleague between, undo and redo ask nothing.
    ASSERT_TRUE(update(*buf, "anna 2", 1010));
    ASSERT_TRUE(update(*buf, "anna 3", 1010));
    ui->boxes.clear();
    ui->answers.clear();
    ASSERT_TRUE(undo().Undo());
    ASSERT_TRUE(undo().Undo());
    ASSERT_TRUE(undo().Redo());
    ASSERT_TRUE(undo().Redo());
    EXPECT_TRUE(ui->boxes.empty());
    EXPECT_EQ(structure(1010), "anna 3");
    benDoc.reset();
}

// ---------------------------------------------------------------------------
// Two geologists on one database, each with the log open on a login of their
// own, both starting from a window without a bed (the beds lie far below).
// Their random edits interleave; each document reads the other's work only
// now and then (Refresh Data), so most edits are made on a stale read. After
// every step: no two stored beds overlap, no raw database error is shown, a
// "No" to the question about another user's change writes nothing, the edit
// is undone and redone exactly, and each document holds the table as it is,
// except where the other one wrote since it last read.

TEST_F(LithDoc, TwoDocumentsInterleaveFromEmptyWindows) {
    for (double t : {5000.0, 5020.0})
        fullBed(t, t + 10);
    kvtest::TestRole benRole(tdb, "ben", kvtest::TestRole::Kind::Member);
    OpenLog();
    logdoc_test::TestHost benHost;
    benHost.db = &benRole.db();
    auto benDoc = std::make_unique<CKelvaneDoc>(benHost);
    {
        CProjectSet project(&benRole.db());
        project.m_filter = QStringLiteral("ID = 'LOG-1'");
        ASSERT_TRUE(project.Open());
        ASSERT_TRUE(benDoc->OpenLogRows(project, true));
        project.Close();
    }
    benDoc->m_topDepth = 0;
    benDoc->m_bottomDepth = 1000;
    QString id = seedLog;
    CLithIntervalBuffer* benBuf = benDoc->GetWellCache(QStringLiteral("W1"))->GetLithIntervalBuffer(id);
    ASSERT_NE(benBuf, nullptr);
    ASSERT_LT(buf->GetCount(), 0) << "an empty window";
    ASSERT_LT(benBuf->GetCount(), 0) << "an empty window";
    CKelvaneDoc* docs[2] = {doc.get(), benDoc.get()};
    CLithIntervalBuffer* bufs[2] = {buf, benBuf};

    using Key = std::pair<long long, long long>;
    auto key = [](double t, double b) { return Key{std::llround(t * 100), std::llround(b * 100)}; };
    auto prints = [&](const CLithIntervalBuffer& b) {
        std::map<Key, QString> out;
        for (int i = 0; i < b.GetCount(); ++i)
            out[key(b.GetAt(i)->m_dTopDepth, b.GetAt(i)->m_dBaseDepth)] = BedText(b.GetAt(i));
        return out;
    };
    auto table = [&] {
        CLithIntervalBuffer fresh(&tdb.db());
        fresh.m_strUWI = seedUwi;
        fresh.m_strLithLogId = seedLog;
        fresh.m_bQuietLoad = true;
        fresh.Load(-100, 10000);
        return prints(fresh);
    };
    // Depth ranges written by the other document since each one last read.
    std::vector<std::pair<double, double>> dirty[2];
    auto touches = [](const std::vector<std::pair<double, double>>& ranges, double t, double b) {
        for (auto [rt, rb] : ranges)
            if (t < rb - 0.005 && b > rt + 0.005)
                return true;
        return false;
    };
    auto changedRanges = [](const std::map<Key, QString>& a, const std::map<Key, QString>& b) {
        std::vector<std::pair<double, double>> out;
        auto add = [&](const Key& k) { out.emplace_back(k.first / 100.0, k.second / 100.0); };
        for (const auto& [k, v] : a)
            if (!b.count(k) || b.at(k) != v)
                add(k);
        for (const auto& [k, v] : b)
            if (!a.count(k))
                add(k);
        return out;
    };
    std::mt19937 rng(20261215);
    auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
    int serial[2] = {buf->m_nLoadSerial, benBuf->m_nLoadSerial};
    int edits = 0, asked = 0;
    QElapsedTimer clock;
    clock.start();
    for (int step = 0; step < 160; ++step) {
        const int who = pick(0, 1);
        CLithIntervalBuffer& b = *bufs[who];
        SCOPED_TRACE(QString("step %1 by %2").arg(step).arg(who ? "ben" : "anna").toStdString());
        if (pick(0, 3) == 0) {
            docs[who]->RefreshData(-1); // Refresh Data
            serial[who] = b.m_nLoadSerial;
            dirty[who].clear();
        }
        const auto before = table();
        const auto heldBefore = prints(b);
        const QStringList dumped = dump();
        ui->boxes.clear();
        std::vector<int> answers;
        for (int k = 0; k < 4; ++k)
            answers.push_back(pick(0, 4) == 0 ? kv::IdNo : kv::IdYes);
        ui->answers.assign(answers.begin(), answers.end());
        const int undos = docs[who]->m_pUndoRedo->UndoCount();
        const int n = b.GetCount();
        QString what;
        switch (pick(0, 3)) {
        case 0: { // a bed near the window or far below, often over others
            const double t = pick(0, 1) ? 100 + pick(0, 60) : 4990 + pick(0, 50);
            const double bb = t + pick(1, 12);
            what = QString("add %1-%2").arg(t).arg(bb);
            AddBed(b, t, bb);
            break;
        }
        case 1:
            if (n > 0) {
                const int i = pick(0, n - 1);
                const CLithIntervalData* r = b.GetAt(i);
                what = QString("resize %1-%2").arg(r->m_dTopDepth).arg(r->m_dBaseDepth);
                if (pick(0, 1))
                    ResizeBed(b, i, r->m_dTopDepth, r->m_dBaseDepth + pick(-3, 6));
                else
                    ResizeBed(b, i, r->m_dTopDepth + pick(-6, 3), r->m_dBaseDepth);
            }
            break;
        case 2:
            if (n > 0) {
                const int i = pick(0, n - 1);
                what = QString("delete %1").arg(b.GetAt(i)->m_dTopDepth);
                DeleteBed(b, i);
            }
            break;
        default: // a change of a bed's contents, as the builder's Save
            if (n > 0) {
                const int i = pick(0, n - 1);
                auto* after = new CLithIntervalData;
                after->CopyFrom(b.GetAt(i));
                after->m_cStatus = 'u';
                after->m_strStructureType = QString("s%1").arg(step);
                what = QString("update %1").arg(after->m_dTopDepth);
                QString e;
                if (!b.CommitChange(b.GetAt(i), after, &e, "Update Rock", false))
                    delete after;
            }
        }
        SCOPED_TRACE(what.toStdString());
        const auto after = table();
        // No two stored beds overlap.
        double lastBase = -1e9;
        for (const auto& [k, v] : after) {
            ASSERT_LE(lastBase, k.first / 100.0 + 1e-9) << "overlapping beds stored";
            lastBase = k.second / 100.0;
        }
        for (size_t k = 0; k < ui->boxes.size(); ++k) {
            const QString& text = ui->boxes[k].text;
            for (const char* raw : {"UNIQUE", "unique", "duplicate", "constraint"})
                ASSERT_FALSE(text.contains(raw)) << text.toStdString();
            if (text.startsWith("Another user has changed the bed")) {
                ++asked;
                if (k < answers.size() && answers[k] == kv::IdNo)
                    ASSERT_EQ(Diff(dumped, dump()), "") << "No writes nothing";
            }
        }
        if (docs[who]->m_pUndoRedo->UndoCount() > undos) {
            ++edits;
            const QStringList written = dump();
            ui->answers.clear();
            ASSERT_TRUE(docs[who]->m_pUndoRedo->Undo());
            ASSERT_EQ(Diff(dumped, dump()), "") << "undo";
            ASSERT_TRUE(docs[who]->m_pUndoRedo->Redo());
            ASSERT_EQ(Diff(written, dump()), "") << "redo";
        }
        // A stored bed the acting document had not read as it is now (the
        // other one wrote it since) is changed only after a question.
        for (const auto& [k, v] : before)
            if ((!after.count(k) || after.at(k) != v) && (!heldBefore.count(k) || heldBefore.at(k) != v))
                ASSERT_FALSE(ui->boxes.empty()) << "changed unasked: " << k.first << "-" << k.second << "\n"
                                                << Diff(dumped, dump());
        // Who read what: the other document has not seen this step's writes.
        for (const auto& r : changedRanges(before, after))
            dirty[1 - who].push_back(r);
        for (int d = 0; d < 2; ++d)
            if (bufs[d]->m_nLoadSerial != serial[d]) {
                serial[d] = bufs[d]->m_nLoadSerial;
                dirty[d].clear(); // read whole again
            }
        // Each document holds the table, except where the other wrote since it read.
        for (int d = 0; d < 2; ++d) {
            SCOPED_TRACE(d ? "ben's document" : "anna's document");
            const auto held = prints(*bufs[d]);
            for (const auto& [k, v] : held) {
                if (touches(dirty[d], k.first / 100.0, k.second / 100.0))
                    continue;
                ASSERT_TRUE(after.count(k) && after.at(k) == v) << "held bed " << k.first << "-" << k.second;
            }
            for (const auto& [k, v] : after) {
                const double t = k.first / 100.0, bb = k.second / 100.0;
                if (t < bufs[d]->m_dLoadedTop || bb > bufs[d]->m_dLoadedBase || touches(dirty[d], t, bb))
                    continue;
                ASSERT_TRUE(held.count(k)) << "stored bed not held " << k.first << "-" << k.second;
            }
        }
    }
    EXPECT_GT(edits, 40);
    EXPECT_GT(asked, 0) << "the two met on one bed";
    for (CKelvaneDoc* d : docs)
        d->RefreshData(-1);
    for (CLithIntervalBuffer* b : bufs) {
        CLithIntervalBuffer fresh(&tdb.db());
        fresh.m_strUWI = b->m_strUWI;
        fresh.m_strLithLogId = b->m_strLithLogId;
        fresh.Load(b->m_dLoadedTop, b->m_dLoadedBase);
        EXPECT_EQ(Held(*b).toStdString(), Held(fresh).toStdString());
    }
    benDoc.reset();
    std::printf("%d edits of two documents, interleaved: %lld ms\n", edits, static_cast<long long>(clock.elapsed()));
}

} // namespace
