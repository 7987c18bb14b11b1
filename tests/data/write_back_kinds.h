/*
 * Gives generic test code one compile-time shape for many record types: each struct names its
 * buffer and row classes, its table and its column list, and supplies static functions with the
 * same names throughout. A test can create the tables, set the keys on a buffer, get rows from
 * Make(1) and Make(2), and turn them into text with Cells, or with Lines where one row object
 * stands for several stored rows. Cells follows the order of kColumns, so a cached row and a
 * selected one can be compared position by position. The well, group and id literals in SetKeys,
 * Make and Cells repeat one another and have to be changed together.
 */
#pragma once
// The writing kinds as the conformance suite sees them: how to create their
// tables, set a buffer's keys, build two distinct rows, and show a stored or
// a cached row as the same list of texts.
#include "data/casing_buffer.h"
#include "data/det_lithology_buffer.h"
#include "data/percent_buffer.h"
#include "data/range_buffer.h"
#include "data/rido_stark_buffer.h"
#include "support/test_database.h"

#include <QStringList>

namespace kvtest {

// A number-like text in one form whatever the driver returned ("10.0", "10").
QString NormalisedCell(const QString& text);
// Keeps the count and order of the cells, so positions still line up with kColumns. Ids and flags
// that look like numbers are reformatted too, so both sides of a comparison have to go through it.
QStringList NormalisedRow(const QStringList& cells);

struct PercentKind {
    using Buffer = CPercentBuffer;
    using Row = CPercentData;
    // Fixes the order in which Cells must list the fields; here ID comes before UWI, unlike in the
    // other kinds of this header. A column moved in one place only would compare unrelated values.
    static constexpr const char* kTable = "KV_PERCENT_LAYER";
    static constexpr const char* kColumns = "ID, UWI, TOP_DEPTH, BASE_DEPTH, PCTVAL";
    static void CreateTables(TestDatabase& tdb) {
        CPercentSet s(&tdb.db());
        tdb.createTable(s);
    }
    // These are the same well and id that Make puts into the row. The apostrophe in the id would
    // end an SQL string early if it were pasted in unescaped.
    static void SetKeys(Buffer& b) {
        b.m_strUWI = QStringLiteral("W-1");
        b.m_strId = QStringLiteral("L'1");
    }
    // Variant 1 gives 100.5 to 110 with 40, and any other value gives 120 to 130.25 with 75. The
    // id and well stay the same, so the second variant reads as new values for the same record.
    // The row comes from new and is returned as a bare pointer, so the caller has to see to its
    // release.
    static Row* Make(int variant) {
        auto* r = new Row();
        r->m_strId = QStringLiteral("L'1");
        r->m_strUWI = QStringLiteral("W-1");
        r->m_strTopDepth.SetText(variant == 1 ? QStringLiteral("100.5") : QStringLiteral("120"));
        r->m_strBaseDepth.SetText(variant == 1 ? QStringLiteral("110") : QStringLiteral("130.25"));
        r->m_strPctVal.SetText(variant == 1 ? QStringLiteral("40") : QStringLiteral("75"));
        return r;
    }
    static QStringList Cells(const Row& r) {
        return {r.m_strId, r.m_strUWI, r.m_strTopDepth.GetText(), r.m_strBaseDepth.GetText(),
                r.m_strPctVal.GetText()};
    }
};

struct PctLithologyKind {
    using Buffer = CPctLithologyBuffer;
    using Row = CPctLithologyData;
    static constexpr const char* kTable = "KV_GEOLOGY_DESC_TEXT";
    // The well is listed first although Make sets no well on the row; Cells fills that position
    // with a literal.
    static constexpr const char* kColumns =
        "UWI, TOP_DEPTH, BASE_DEPTH, HEADING, ROCK_PCT, PL_ROCK_TYPE, PL_ROCK_MODIFIER, PL_ROCK_COLOR";
    static void CreateTables(TestDatabase& tdb) {
        CGeologyDescTextSet s(&tdb.db());
        tdb.createTable(s);
    }
    static void SetKeys(Buffer& b) { b.m_strUWI = QStringLiteral("W-1"); }
    // The depths, rock type and colour are the same in both variants; only the heading, percentage
    // and modifier differ. A test that tells the variants apart therefore has to look at one of
    // those three.
    static Row* Make(int variant) {
        auto* r = new Row();
        r->m_strTopDepth.SetText(QStringLiteral("200"));
        r->m_strBaseDepth.SetText(QStringLiteral("210.5"));
        r->m_strHeading = variant == 1 ? QStringLiteral("Sandstone") : QStringLiteral("O'Shale");
        r->m_strRockPct.SetText(variant == 1 ? QStringLiteral("60") : QStringLiteral("40"));
        r->m_strPlRockType = QStringLiteral("ss");
        // Variant 1 leaves the modifier a null QString, which covers a column without a value. Qt
        // treats null and empty strings as equal, so the comparison holds whether the text read
        // back is null or empty.
        r->m_strPlRockModifier = variant == 1 ? QString() : QStringLiteral("calc");
        r->m_strPlRockColor = QStringLiteral("grey");
        return r;
    }
    // The well is the literal from SetKeys, not a field of the row. If the key changes there, it
    // must change here as well, or every comparison fails at the first cell.
    static QStringList Cells(const Row& r) {
        return {QStringLiteral("W-1"),    r.m_strTopDepth.GetText(), r.m_strBaseDepth.GetText(),
                r.m_strHeading,           r.m_strRockPct.GetText(),  r.m_strPlRockType,
                r.m_strPlRockModifier,    r.m_strPlRockColor};
    }
};


// Builds a number field in one expression from a plain literal. The decimals are set first, so the
// text is given to a number whose precision is already chosen. The text is read as Latin-1, which
// suits the digits, point and sign used here.
inline CNumberText Num(const char* text, int decimals) {
    CNumberText n;
    n.SetDecimals(decimals);
    n.SetText(QString::fromLatin1(text));
    return n;
}

struct DetLithologyKind {
    using Buffer = CDetLithologyBuffer;
    using Row = CDetLithologyData;
    static constexpr const char* kTable = "KV_DET_LITHOLOGY";
    static constexpr const char* kColumns = "UWI, GROUP_ID, MD_1, TVD_1, MD_2, TVD_2, MD_3, TVD_3, MD_4, TVD_4, "
                                            "MAJOR_ROCK_TYPE, ROCK_MODIFIER, COLOR, SEQ_NO";
    static void CreateTables(TestDatabase& tdb) {
        CDetLithologySet s(&tdb.db());
        tdb.createTable(s);
    }
    static void SetKeys(Buffer& b) {
        b.m_strUWI = QStringLiteral("W-1");
        b.m_strGroupId = QStringLiteral("DETLITH");
    }
    // v must be 1 or 2, because v - 1 indexes the depth table below; in the kinds that only test v
    // == 1, any other number simply means the second variant.
    static Row* Make(int v) {
        auto* r = new Row();
        const char* md[2][4] = {{"100", "101.5", "102", "103"}, {"100", "104", "105.25", "106"}};
        // Arrays of pointers to the row's own fields let one loop fill the four numbered depth
        // pairs; they are used only inside this function.
        CNumberText* mds[] = {&r->m_strMd1, &r->m_strMd2, &r->m_strMd3, &r->m_strMd4};
        CNumberText* tvds[] = {&r->m_strTvd1, &r->m_strTvd2, &r->m_strTvd3, &r->m_strTvd4};
        // Each TVD gets the same text as its MD. For v = 2 and k = 2 the entry is md[1][2], so
        // both MD_3 and TVD_3 become 105.25. The first depth is 100 in both variants, so it cannot
        // tell them apart.
        for (int k = 0; k < 4; ++k) {
            *mds[k] = Num(md[v - 1][k], 2);
            *tvds[k] = Num(md[v - 1][k], 2);
        }
        r->m_strMajorRockType = v == 1 ? QStringLiteral("sandstone") : QStringLiteral("shale");
        r->m_strRockModifier = QStringLiteral("silty");
        r->m_strColor = QStringLiteral("red");
        r->m_strSeqNo = Num(v == 1 ? "1" : "2", 0);
        return r;
    }
    // MD and TVD alternate as they do in kColumns. Since the values of a pair are equal, swapping
    // the two would not show up in a comparison of these rows.
    static QStringList Cells(const Row& r) {
        return {QStringLiteral("W-1"), QStringLiteral("DETLITH"), r.m_strMd1.GetText(), r.m_strTvd1.GetText(),
                r.m_strMd2.GetText(), r.m_strTvd2.GetText(), r.m_strMd3.GetText(), r.m_strTvd3.GetText(),
                r.m_strMd4.GetText(), r.m_strTvd4.GetText(), r.m_strMajorRockType, r.m_strRockModifier,
                r.m_strColor, r.m_strSeqNo.GetText()};
    }
};

// This is the only kind here that declares kNoUpdate, so generic code that reads the flag has to
// cope with kinds that lack it.
struct DetAccessoryKind {
    using Buffer = CDetAccessoryBuffer;
    using Row = CDetAccessoryData;
    static constexpr bool kNoUpdate = true; // accessories are added and deleted only
    static constexpr const char* kTable = "KV_DET_ACCESSARY";
    static constexpr const char* kColumns = "UWI, GROUP_ID, MD, TVD, CATEGORY, OBJ_TYPE";
    static void CreateTables(TestDatabase& tdb) {
        CDetAccessorySet s(&tdb.db());
        tdb.createTable(s);
    }
    static void SetKeys(Buffer& b) {
        b.m_strUWI = QStringLiteral("W-1");
        b.m_strGroupId = QStringLiteral("DETLITH");
    }
    // Here the two depths differ from each other, 50 and 49 or 60.5 and 59, so a mix-up of MD and
    // TVD would be noticed.
    static Row* Make(int v) {
        auto* r = new Row();
        r->m_strMd = Num(v == 1 ? "50" : "60.5", 2);
        r->m_strTvd = Num(v == 1 ? "49" : "59", 2);
        r->m_strCategory = QStringLiteral("fossil");
        r->m_strObjType = v == 1 ? QStringLiteral("crinoid") : QStringLiteral("coral");
        return r;
    }
    static QStringList Cells(const Row& r) {
        return {QStringLiteral("W-1"), QStringLiteral("DETLITH"), r.m_strMd.GetText(), r.m_strTvd.GetText(),
                r.m_strCategory, r.m_strObjType};
    }
};

struct CasingKind {
    using Buffer = CCasingBuffer;
    using Row = CCasingData;
    static constexpr const char* kTable = "KV_WELL_CASING_STRING";
    static constexpr const char* kColumns = "UWI, ID, OBJ_TYPE, CASING_SIZE, LANDED_DEPTH, REMARK, DISPLAY_DEPTH, "
                                            "SHOW_TEXT, TEXT_ALIGN, SHOW_LEFT, SHOW_RIGHT, ABRV, POSX, VIEW_SCALE";
    static void CreateTables(TestDatabase& tdb) {
        CCasingStringSet s(&tdb.db());
        tdb.createTable(s);
    }
    static void SetKeys(Buffer& b) { b.m_strUWI = QStringLiteral("W-1"); }
    // The casing layer changes the display columns only.
    static Row* Make(int v) {
        // Both variants describe casing 7 of the same well. Only the display depth (440 or 445.5),
        // the left flag (y or n) and the position (10 or 20) change; any further difference would
        // go beyond the display columns.
        auto* r = new Row();
        r->m_strUWI = QStringLiteral("W-1");
        r->m_strId = Num("7", 0);
        r->m_strObjType = QStringLiteral("SURFACE");
        r->m_strCasingSize = Num("9.63", 2);
        r->m_strLandedDepth = Num("450", 2);
        // The date is neither in kColumns nor in Cells, so a comparison of cells says nothing
        // about it.
        r->m_tsCasingDate = kv::DbTimestamp::fromDate(2004, 6, 5);
        r->m_strRemark = QStringLiteral("it's set");
        r->m_strDisplayDepth = Num(v == 1 ? "440" : "445.5", 2);
        r->m_strShowText = QStringLiteral("y");
        r->m_strTextAlign = QStringLiteral("1");
        r->m_strShowLeft = v == 1 ? QStringLiteral("y") : QStringLiteral("n");
        r->m_strShowRight = QStringLiteral("y");
        r->m_strAbrv = QStringLiteral("n");
        r->m_strPosX = Num(v == 1 ? "10" : "20", 2);
        r->m_strViewScale = Num("500", 0);
        return r;
    }
    static QStringList Cells(const Row& r) {
        return {r.m_strUWI, r.m_strId.GetText(), r.m_strObjType, r.m_strCasingSize.GetText(),
                r.m_strLandedDepth.GetText(), r.m_strRemark, r.m_strDisplayDepth.GetText(), r.m_strShowText,
                r.m_strTextAlign, r.m_strShowLeft, r.m_strShowRight, r.m_strAbrv, r.m_strPosX.GetText(),
                r.m_strViewScale.GetText()};
    }
};

struct VisualRangeKind {
    using Buffer = CVisualRangeBuffer;
    using Row = CVisualRangeData;
    static constexpr const char* kTable = "KV_VISUAL_RANGE";
    static constexpr const char* kColumns = "UWI, GROUP_ID, TOP_DEPTH, BASE_DEPTH, DIR_TYPE, POSX";
    static void CreateTables(TestDatabase& tdb) {
        CVisualRangeSet s(&tdb.db());
        tdb.createTable(s);
    }
    // The buffer takes the group as text while the row holds it as a number with no decimals; both
    // must stand for group 3.
    static void SetKeys(Buffer& b) {
        b.m_strUWI = QStringLiteral("W-1");
        b.m_strGroupId = QStringLiteral("3");
    }
    // The depths and the direction type change with the variant, while the group and position
    // stay. The second variant is thus a different interval in the same group.
    static Row* Make(int v) {
        auto* r = new Row();
        r->m_strUWI = QStringLiteral("W-1");
        r->m_strGroupId = Num("3", 0);
        r->m_strTopDepth = Num(v == 1 ? "100" : "150.5", 2);
        r->m_strBaseDepth = Num(v == 1 ? "120" : "160", 2);
        r->m_strDirType = Num(v == 1 ? "1" : "2", 0);
        r->m_strPosX = Num("0.25", 2);
        return r;
    }
    static QStringList Cells(const Row& r) {
        return {r.m_strUWI, r.m_strGroupId.GetText(), r.m_strTopDepth.GetText(), r.m_strBaseDepth.GetText(),
                r.m_strDirType.GetText(), r.m_strPosX.GetText()};
    }
};

struct SegmentKind {
    using Buffer = CSegmentBuffer;
    using Row = CSegmentData;
    static constexpr const char* kTable = "KV_SEGMENTS";
    static constexpr const char* kColumns = "UWI, MD_TOP_DEPTH, MD_BASE_DEPTH, RSD_TOP_DEPTH, RSD_BASE_DEPTH, "
                                            "SEG_ANGLE, SEG_AZIMUTH, SEG_THROW, SEG_COLOR, SEG_ON";
    static void CreateTables(TestDatabase& tdb) {
        CSegmentSet s(&tdb.db());
        tdb.createTable(s);
    }
    static void SetKeys(Buffer& b) { b.m_strUWI = QStringLiteral("W-1"); }
    // The MD depths move from 300 to 320 over to 310 to 330 and the angle from 12.5 to 15; the RSD
    // depths stay at 290 and 300. No id is set, so the variants share only the well and the
    // unchanged values.
    static Row* Make(int v) {
        auto* r = new Row();
        r->m_strUWI = QStringLiteral("W-1");
        r->m_strMdTopDepth = Num(v == 1 ? "300" : "310", 2);
        r->m_strMdBaseDepth = Num(v == 1 ? "320" : "330", 2);
        r->m_strRsdTopDepth = Num("290", 2);
        r->m_strRsdBaseDepth = Num("300", 2);
        r->m_strSegAngle = Num(v == 1 ? "12.5" : "15", 2);
        r->m_strSegAzimuth = Num("90", 2);
        r->m_strSegThrow = Num("3", 2);
        r->m_strSegColor = Num("4", 0);
        r->m_strSegOn = Num("1", 0);
        return r;
    }
    static QStringList Cells(const Row& r) {
        return {r.m_strUWI, r.m_strMdTopDepth.GetText(), r.m_strMdBaseDepth.GetText(), r.m_strRsdTopDepth.GetText(),
                r.m_strRsdBaseDepth.GetText(), r.m_strSegAngle.GetText(), r.m_strSegAzimuth.GetText(),
                r.m_strSegThrow.GetText(), r.m_strSegColor.GetText(), r.m_strSegOn.GetText()};
    }
};

struct RidoStarkKind {
    using Buffer = CRidoStarkDataBuffer;
    using Row = CRidoStarkData;
    static constexpr const char* kTable = "KV_RIDO_STARK";
    static constexpr const char* kColumns = "UWI, DS_ID, TOP_DEPTH, BASE_DEPTH, DSCRIP";
    static void CreateTables(TestDatabase& tdb) {
        CRidoStarkDataSet s(&tdb.db());
        tdb.createTable(s);
    }
    static void SetKeys(Buffer& b) { b.m_strUWI = QStringLiteral("W-1"); }
    // The data set id is DS1 in both variants, so only the depths and the description tell them
    // apart.
    static Row* Make(int v) {
        auto* r = new Row();
        r->m_strUWI = QStringLiteral("W-1");
        r->m_strDsId = QStringLiteral("DS1");
        r->m_strTopDepth = Num(v == 1 ? "700" : "705", 2);
        r->m_strBaseDepth = Num(v == 1 ? "710" : "720", 2);
        r->m_strDscrip = v == 1 ? QStringLiteral("tight") : QStringLiteral("porous");
        return r;
    }
    // Also used by RidoStarkTableKind::Lines, so a change to the order here must be made in the
    // kColumns of both kinds.
    static QStringList Cells(const Row& r) {
        return {r.m_strUWI, r.m_strDsId, r.m_strTopDepth.GetText(), r.m_strBaseDepth.GetText(), r.m_strDscrip};
    }
};

// The whole set of a well as one row: its lines are the stored intervals.
struct RidoStarkTableKind {
    using Buffer = CRidoStarkTableDataBuffer;
    using Row = CRidoStarkTableData;
    static constexpr bool kWholeSet = true; // a change replaces every stored interval: no row to miss
    static constexpr const char* kTable = "KV_RIDO_STARK";
    static constexpr const char* kColumns = "UWI, DS_ID, TOP_DEPTH, BASE_DEPTH, DSCRIP";
    // Besides the interval table, this kind needs the well table with a row for W-1, the well
    // named in SetKeys and Make. The tables must exist before the insert runs.
    static void CreateTables(TestDatabase& tdb) {
        CRidoStarkDataSet s(&tdb.db());
        tdb.createTable(s);
        CWellSet well(&tdb.db());
        tdb.createTable(well);
        tdb->execute(QStringLiteral("INSERT INTO KV_WELL (UWI) VALUES ('W-1')"));
    }
    static void SetKeys(Buffer& b) { b.m_strUWI = QStringLiteral("W-1"); }
    static Row* Make(int v) {
        auto* r = new Row();
        r->m_strUWI = QStringLiteral("W-1");
        // The variants differ in length as well as in content, so after a replacement a line left
        // over from the earlier set shows up as a wrong count.
        const int count = v == 1 ? 2 : 3;
        for (int k = 0; k < count; ++k) {
            auto* i = new CRidoStarkData();
            i->m_strUWI = QStringLiteral("W-1");
            i->m_strDsId = QStringLiteral("DS") + QString::number(v);
            // The intervals are 5 long and start 10 apart: k = 0 gives 700 to 705, k = 1 gives 710
            // to 715, and k = 2, reached only by the longer set, gives 720 to 725.
            i->m_strTopDepth.SetValue(700 + 10 * k);
            i->m_strBaseDepth.SetValue(705 + 10 * k);
            i->m_strDscrip = QStringLiteral("set ") + QString::number(v);
            r->m_Intervals.push_back(i);
        }
        return r;
    }
    // Gives one list of cells per interval, in the order of m_Intervals. Make adds them from
    // shallow to deep, so stored rows have to be read in that order to match.
    static std::vector<QStringList> Lines(const Row& r) {
        std::vector<QStringList> out;
        for (const CRidoStarkData* i : r.m_Intervals)
            out.push_back(RidoStarkKind::Cells(*i));
        return out;
    }
};

} // namespace kvtest
