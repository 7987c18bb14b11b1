/*
 * Writes lithology beds by plain SQL and makes the same kinds of change through a
 * CLithIntervalBuffer, so a test can compare what the buffer holds with what the tables hold. The
 * insert helpers share seedDb, seedUwi and seedLog, so seedDb has to be set before they are
 * called; the larger ones are built from the smaller. dump and storedBeds read the tables back as
 * text, and beds gives the buffer's side in the same form as storedBeds. The static edit helpers
 * go through CommitChange, and their main concern is who owns the bed afterwards.
 */
#pragma once
// Lithology rows of one well and log written straight into the thirteen
// tables of a bed, a dump of those tables to compare database states, and the
// beds of a buffer as text. Shared by the buffer tests and the tests on the
// real document.
#include "common/dyna_database.h"
#include "common/number_text.h"
#include "data/lith_interval_buffer.h"
#include "platform/sql_text.h"
#include "schema/access_sets.h"
#include "schema/generic_sets.h"
#include "schema/geo_property_sets.h"
#include "schema/lithology_sets.h"
#include "support/test_database.h"

#include <QStringList>
#include <QVariant>

namespace kvtest {

class LithSeed {
public:
    // Has to point to an open database before any non-static helper runs; nothing here tests it
    // for null or deletes it.
    CDynaDatabase* seedDb = nullptr;
    // Read afresh at each insert, so a test can change it, or seedLog, between calls to seed a
    // second well or log.
    QString seedUwi = QStringLiteral("W-1");
    QString seedLog = QStringLiteral("LITH");

    // The tables of a bed (for databases made table by table).
    static void CreateLithTables(TestDatabase& tdb) {
        // The sets are named locals because the loop below takes their addresses; they only have
        // to live until the tables are made.
        CLithIntervalSet a(&tdb.db());
        CLithRockTypeSet b(&tdb.db());
        CLithRockColorSet c1(&tdb.db());
        CLithRockClassSet c2(&tdb.db());
        CLithGrainSizeSet c3(&tdb.db());
        CLithOilShowSet c4(&tdb.db());
        CLithCatSubInterval1Set c5(&tdb.db());
        CLithCatSubInterval2Set c6(&tdb.db());
        CLithCatTypeSet c7(&tdb.db());
        CLithCarbonateTextureSet c8(&tdb.db());
        CLithInterbedSet d(&tdb.db());
        CNBRSymbolSet e(&tdb.db());
        CGenericSet f(&tdb.db());
        CAccessCtlListSet g(&tdb.db());
        // Fourteen sets: the thirteen tables of a bed and the access list, which must exist before
        // the insert that follows.
        for (CDynaRecordset* s : std::initializer_list<CDynaRecordset*>{
                 &a, &b, &c1, &c2, &c3, &c4, &c5, &c6, &c7, &c8, &d, &e, &f, &g})
            tdb.createTable(*s);
        // A team's database: the owner has given every well to every login.
        tdb->execute(QStringLiteral(
            "INSERT INTO KV_ACCESS_CONTROL_LIST (AC_GRANTEE_ID, AC_OBJECT_ID) VALUES ('PUBLIC', 'PUBLIC')"));
    }

    void exec(const QString& sql, const QVariantList& p = {}) { seedDb->execute(sql, p); }

    // An empty sample is passed as a null QVariant rather than as empty text, so a bed without a
    // sample can be told from one with a blank id.
    void bed(double top, double base, const QString& sample = {}) {
        exec("INSERT INTO KV_LITH_INTERVAL (UWI, LITH_LOG_ID, TOP_DEPTH, BASE_DEPTH, CYCLE_BED, "
             "SAMPLE_ID) "
             "VALUES (?, ?, ?, ?, ?, ?)",
             {seedUwi, seedLog, top, base, "c", sample.isEmpty() ? QVariant() : QVariant(sample)});
    }
    // Sequence number, dip and description are fixed, so two components of one bed differ only in
    // what the caller passes, normally rock and bedding.
    void comp(double top, double base, const QString& rock, const QString& bedding, double pct,
              const QString& contact = "sharp") {
        exec("INSERT INTO KV_LITH_MAJOR_ROCK_TYPE (UWI, LITH_LOG_ID, TOP_DEPTH, BASE_DEPTH, "
             "MAJOR_ROCK_TYPE, "
             "BEDDING_TYPE, MAJOR_ROCK_TYPE_PCT, SEQ_NO, DIP_ANGLE, BASE_BEDDING_CONTACT, "
             "LITH_DESC) "
             "VALUES (?, ?, ?, ?, ?, ?, ?, 1, 2.5, ?, 'desc')",
             {seedUwi, seedLog, top, base, rock, bedding, pct, contact});
    }
    // Takes the bedding as a parameter, unlike the other detail helpers, so a colour can be hung
    // on a component that is not 'whole bed'. Nothing checks that st and sb lie inside the bed,
    // which lets a test seed rows that overrun it.
    void colour(double top, double base, const QString& rock, const QString& bedding, double st,
                double sb, const QString& color = "red") {
        exec("INSERT INTO KV_LITH_ROCK_COLOR (UWI, LITH_LOG_ID, TOP_DEPTH, BASE_DEPTH, "
             "MAJOR_ROCK_TYPE, "
             "BEDDING_TYPE, SUB_TOP_DEPTH, SUB_BASE_DEPTH, COLOR) VALUES (?, ?, ?, ?, ?, ?, ?, ?, "
             "?)",
             {seedUwi, seedLog, top, base, rock, bedding, st, sb, color});
    }
    // The bedding is fixed to 'whole bed', so the row matches a component only if comp was given
    // the same rock and that same bedding.
    void classification(double top, double base, const QString& rock, double st, double sb,
                        const QString& cls = "x") {
        exec("INSERT INTO KV_LITH_CLASSIFICATION (UWI, LITH_LOG_ID, TOP_DEPTH, BASE_DEPTH, "
             "MAJOR_ROCK_TYPE, "
             "BEDDING_TYPE, SUB_TOP_DEPTH, SUB_BASE_DEPTH, CLASS) VALUES (?, ?, ?, ?, ?, 'whole "
             "bed', ?, ?, ?)",
             {seedUwi, seedLog, top, base, rock, st, sb, cls});
    }
    void oilShow(double top, double base, const QString& rock, double st, double sb,
                 const QString& stain = "oil") {
        exec("INSERT INTO KV_LITH_OIL_SHOW (UWI, LITH_LOG_ID, TOP_DEPTH, BASE_DEPTH, "
             "MAJOR_ROCK_TYPE, "
             "BEDDING_TYPE, SUB_TOP_DEPTH, SUB_BASE_DEPTH, STAIN_TYPE, STAIN_FROM) VALUES (?, ?, "
             "?, ?, ?, "
             "'whole bed', ?, ?, ?, 3)",
             {seedUwi, seedLog, top, base, rock, st, sb, stain});
    }
    // Only the lower size varies; SIZE_TO stays 'm' in each row.
    void grain(double top, double base, const QString& rock, double st, double sb,
               const QString& from = "f") {
        exec("INSERT INTO KV_LITH_GRAIN_SIZE (UWI, LITH_LOG_ID, TOP_DEPTH, BASE_DEPTH, "
             "MAJOR_ROCK_TYPE, "
             "BEDDING_TYPE, SUB_TOP_DEPTH, SUB_BASE_DEPTH, SIZE_FROM, SIZE_TO) VALUES (?, ?, ?, ?, "
             "?, 'whole bed', ?, ?, ?, 'm')",
             {seedUwi, seedLog, top, base, rock, st, sb, from});
    }
    // A sub-interval row of table 1 or 2 of any category (one the program
    // holds in a list of its own, or another program's).
    void subinterval(int table, double top, double base, const QString& rock, double st, double sb,
                     const QString& category) {
        // The table number becomes part of the table name, since a name cannot be bound as a
        // parameter. It has to be 1 or 2: with 2 the row goes to KV_LITH_CATEGORY_SUBINTERVAL_2,
        // and its SEQ_NO is left unset.
        exec(QString("INSERT INTO KV_LITH_CATEGORY_SUBINTERVAL_%1 (UWI, LITH_LOG_ID, TOP_DEPTH, "
                     "BASE_DEPTH, "
                     "MAJOR_ROCK_TYPE, BEDDING_TYPE, SUB_TOP_DEPTH, SUB_BASE_DEPTH, CATEGORY, "
                     "TOTAL_FROM) "
                     "VALUES (?, ?, ?, ?, ?, 'whole bed', ?, ?, ?, 5)")
                 .arg(table),
             {seedUwi, seedLog, top, base, rock, st, sb, category});
    }
    // Every detail table of one component filled with one row spanning the bed.
    void fullComponent(double top, double base, const QString& rock, double pct) {
        // The component goes in first because the detail rows after it repeat its depths, rock and
        // bedding.
        comp(top, base, rock, "whole bed", pct);
        colour(top, base, rock, "whole bed", top, base);
        classification(top, base, rock, top, base);
        grain(top, base, rock, top, base);
        oilShow(top, base, rock, top, base);
        // Seven values in the order of the question marks in the two inserts that use them. top
        // and base come twice: first as the ends of the bed, then as the ends of the sub-interval,
        // which here are the same.
        const QVariantList k{seedUwi, seedLog, top, base, rock, top, base};
        exec("INSERT INTO KV_LITH_CARB_TEXTURE (UWI, LITH_LOG_ID, TOP_DEPTH, BASE_DEPTH, "
             "MAJOR_ROCK_TYPE, "
             "BEDDING_TYPE, SUB_TOP_DEPTH, SUB_BASE_DEPTH, SIZE_FROM, MATRIX) VALUES (?, ?, ?, ?, "
             "?, 'whole bed', ?, ?, 'mud', 'y')",
             k);
        subinterval(1, top, base, rock, top, base, "por");
        // Written out instead of calling subinterval, because this row also needs a SEQ_NO.
        exec("INSERT INTO KV_LITH_CATEGORY_SUBINTERVAL_2 (UWI, LITH_LOG_ID, TOP_DEPTH, BASE_DEPTH, "
             "MAJOR_ROCK_TYPE, BEDDING_TYPE, SUB_TOP_DEPTH, SUB_BASE_DEPTH, CATEGORY, SEQ_NO, "
             "TOTAL_FROM) VALUES "
             "(?, ?, ?, ?, ?, 'whole bed', ?, ?, 'srt', 1, 2)",
             k);
        // Both ends go into DISPLAY_Y as one text with two decimals: a bed from 10 to 20.5 gives
        // "10.00,20.50".
        const QString range = FormatFixed(top, 2) + "," + FormatFixed(base, 2);
        // This table has no sub-interval columns, so k does not fit and the values are listed
        // again.
        exec("INSERT INTO KV_LITH_CATEGORY_TYPE (UWI, LITH_LOG_ID, TOP_DEPTH, BASE_DEPTH, "
             "MAJOR_ROCK_TYPE, "
             "BEDDING_TYPE, CATEGORY, OBJ_TYPE, PCT_DISTRIBUTION, SEQ_NO, DISPLAY_X, DISPLAY_Y, "
             "IS_GENERIC) "
             "VALUES (?, ?, ?, ?, ?, 'whole bed', 'cra', 'fossil', 10, 1, '12.00|3.00', ?, 'N')",
             {seedUwi, seedLog, top, base, rock, range});
    }
    // A bed with every detail table, an interbed row and a bed-bound fill.
    void fullBed(double top, double base) {
        // Fills twelve of the thirteen tables. No KV_NBR_SYMBOL row is written, so a test that
        // wants one calls symbol as well.
        bed(top, base);
        fullComponent(top, base, "ls", 100);
        interbed(top, base);
        fill(top, base, "G1", "Lith");
    }
    // The log goes into the column called ID here, not LITH_LOG_ID as in the other bed tables.
    void interbed(double top, double base) {
        exec("INSERT INTO KV_LITH_INTERBEDS (UWI, ID, TOP_DEPTH, BASE_DEPTH, MAIN_LITHOLOGY, "
             "TOP_PERCENT) "
             "VALUES (?, ?, ?, ?, 'ss', 40)",
             {seedUwi, seedLog, top, base});
    }
    // An empty uwi means the seeded well; passing another one plants a fill that edits to the
    // seeded well can be checked against. systemInfo is a QVariant so that a null can be stored
    // too. The row names no log.
    void fill(double top, double base, const QString& fillId, const QVariant& systemInfo,
              const QString& uwi = {}, const QString& group = "G") {
        exec("INSERT INTO KV_GENERIC_CATEGORY (UWI, GROUP_ID, FILL_ID, TOP_DEPTH, BASE_DEPTH, "
             "SYSTEM_INFO) "
             "VALUES (?, ?, ?, ?, ?, ?)",
             {uwi.isEmpty() ? seedUwi : uwi, group, fillId, top, base, systemInfo});
    }
    // The code is stored in POS_X, and the row carries the well and the depths but no log.
    void symbol(double top, double base, double code) {
        exec("INSERT INTO KV_NBR_SYMBOL (UWI, TOP_DEPTH, BASE_DEPTH, POS_X, CATEGORY, LONG_FORM, "
             "BED_RESTRICTED) "
             "VALUES (?, ?, ?, ?, 'cra', 'x', 'y')",
             {seedUwi, top, base, code});
    }

    // The condition is pasted into the statement as it stands, so text values in it need their own
    // quotes; the default lets each row through. COUNT(*) gives one row even for an empty table,
    // so there is a cell to read.
    int count(const QString& table, const QString& where = "1 = 1") {
        return seedDb->selectTexts("SELECT COUNT(*) FROM " + table + " WHERE " + where)
            .at(0)
            .at(0)
            .toInt();
    }

    // Every row of the thirteen tables as text, sorted: one view of the
    // connection made once,
    // each row a table name and its columns joined (numbers as the engine
    // prints them, which is the same from one dump to the next).
    QStringList dump() {
        // The view is made at the first dump, so the tables must exist by then. It stores the
        // query and not the rows, so later dumps see later changes.
        if (!dumpView) {
            QStringList parts;
            auto addTable = [&](const QString& table, const QStringList& cols) {
                QStringList terms;
                // Joining a NULL with || would turn the whole row into NULL, so each column falls
                // back to '~'. That mark also keeps a NULL apart from an empty text in the
                // comparison.
                for (const QString& c : cols)
                    terms << "COALESCE(CAST(" + kv::sqlName(c, seedDb->engine()) +
                                 " AS VARCHAR(4000)), '~')";
                // For a table T with columns A and B the text becomes 'T: ' || A || '|' || B, each
                // column wrapped as above.
                parts << "SELECT '" + table + ": ' || " + terms.join(" || '|' || ") + " FROM " +
                             table;
            };
            // Names and columns of these tables come from LithLayout, so a column added there
            // joins the dump by itself. The three tables after the loop are listed by hand and
            // have to be kept up by hand.
            for (int t = 0; t < int(LithTable::Count); ++t)
                addTable(LithLayout(LithTable(t)).table, LithLayout(LithTable(t)).columns);
            addTable("KV_LITH_INTERVAL", {"UWI", "LITH_LOG_ID", "TOP_DEPTH", "BASE_DEPTH",
                                          "CYCLE_BED", "STRUCTURE_TYPE", "SAMPLE_ID"});
            addTable("KV_LITH_MAJOR_ROCK_TYPE", {"TOP_DEPTH", "BASE_DEPTH", "MAJOR_ROCK_TYPE",
                                                 "BEDDING_TYPE", "MAJOR_ROCK_TYPE_PCT", "SEQ_NO",
                                                 "DIP_ANGLE", "BASE_BEDDING_CONTACT", "LITH_DESC"});
            addTable("KV_LITH_INTERBEDS",
                     {"UWI", "ID", "TOP_DEPTH", "BASE_DEPTH", "MAIN_LITHOLOGY", "TOP_PERCENT"});
            // UNION ALL keeps equal rows apart, so a row stored twice shows twice; a plain UNION
            // would merge them and hide the duplicate.
            seedDb->execute("CREATE TEMP VIEW KV_TEST_LITH_DUMP (ROW_TEXT) AS " +
                            parts.join(" UNION ALL "));
            dumpView = true;
        }
        QStringList out;
        for (const QStringList& r : seedDb->selectTexts("SELECT ROW_TEXT FROM KV_TEST_LITH_DUMP"))
            out << r.value(0);
        // The view promises no row order, so two dumps can be compared only after sorting.
        out.sort();
        return out;
    }
    // Kept per object while the view's name is fixed, so let a single LithSeed do the dumping on a
    // connection.
    bool dumpView = false;

    // "top-base" of every cached or stored bed, whole numbers.
    static QString beds(const CLithIntervalBuffer& buf) {
        // Keeps the buffer's own order: beds 10 to 20 and 20 to 35 give "10-20 20-35". An empty
        // buffer gives an empty string.
        QStringList s;
        for (int i = 0; i < buf.GetCount(); ++i)
            s << FormatFixed(buf.GetAt(i)->m_dTopDepth, 0) + "-" +
                     FormatFixed(buf.GetAt(i)->m_dBaseDepth, 0);
        return s.join(" ");
    }
    // Uses the same form as beds, so the two strings can be compared directly. It reads the whole
    // interval table whatever the well or log, so the comparison needs a table that holds just the
    // buffer's beds.
    QString storedBeds() {
        QStringList s;
        for (const QStringList& r : seedDb->selectTexts(
                 "SELECT TOP_DEPTH, BASE_DEPTH FROM KV_LITH_INTERVAL ORDER BY TOP_DEPTH")) {
            double t = 0, b = 0;
            ParseDoubleText(r[0], t);
            ParseDoubleText(r[1], b);
            s << FormatFixed(t, 0) + "-" + FormatFixed(b, 0);
        }
        return s.join(" ");
    }

    // A new bed with one whole-bed component and one colour, stamped 'a'.
    static CLithIntervalData* newBed(double top, double base, const QString& rock = "sh") {
        // The caller owns the result until a buffer accepts it.
        auto* r = new CLithIntervalData;
        r->m_dTopDepth = top;
        r->m_dBaseDepth = base;
        r->m_strCycleBed = "n";
        LithComponent c;
        c.m_strMajorRockType = rock;
        c.m_strBeddingType = "whole bed";
        c.m_strMajorRockTypePct = CNumberText(100, 0);
        LithSubRow col(LithTable::RockColor);
        col.setSubTop(top);
        col.setSubBase(base);
        col.col("COLOR") = "grey";
        // push_back stores a copy, so the colour must be complete before it joins the component,
        // and the component before it joins the bed.
        c.m_RockColors.push_back(col);
        r->m_Components.push_back(c);
        r->SetStatus('a');
        return r;
    }

    // The edits a user makes on a buffer's beds: an add (the new bed is the
    // buffer's on success), a move of one bed's ends, a delete.
    static bool AddBed(CLithIntervalBuffer& buf, double top, double base,
                       QString* error = nullptr) {
        // A null first argument with a bed as the second is an add. After success r belongs to the
        // buffer and must not be deleted here; after a refusal it is still ours.
        CLithIntervalData* r = newBed(top, base);
        QString e;
        const bool ok = buf.CommitChange(nullptr, r, &e, "Add Rock", false);
        if (!ok)
            delete r;
        if (error)
            *error = e;
        return ok;
    }
    static bool ResizeBed(CLithIntervalBuffer& buf, int index, double top, double base,
                          QString* error = nullptr) {
        // The change is made on a copy, and the cached bed is passed as the state before it, so a
        // refused resize leaves the cached ends as they were.
        CLithIntervalData* cached = buf.GetAt(index);
        auto* after = new CLithIntervalData;
        after->CopyFrom(cached);
        after->m_dTopDepth = top;
        after->m_dBaseDepth = base;
        // Set after CopyFrom, so that the copying cannot put another status over it.
        after->m_cStatus = 'u';
        QString e;
        const bool ok = buf.CommitChange(cached, after, &e, "Resize", false);
        if (!ok)
            delete after;
        if (error)
            *error = e;
        return ok;
    }
    static bool DeleteBed(CLithIntervalBuffer& buf, int index) {
        // A local copy serves as the state before, so it outlives whatever the buffer does to its
        // own bed during the call. The null second argument makes this a delete. The error text is
        // dropped, and only success or failure comes back.
        CLithIntervalData before;
        before.CopyFrom(buf.GetAt(index));
        before.m_cStatus = 'd';
        QString e;
        return buf.CommitChange(&before, nullptr, &e, "Delete Rock", false);
    }
};

} // namespace kvtest
