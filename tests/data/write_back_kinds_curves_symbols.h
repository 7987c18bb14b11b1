/*
 * Describes four kinds of written records to a shared conformance suite, one struct with static
 * members for each kind. A struct names its write buffer and row types, its table and the columns
 * to read back, creates the tables, puts the keys into a buffer, makes a sample row and lists the
 * cells expected from the database. The parts are tied by position and value: Cells follows
 * kColumns entry for entry, and the well, and the group where there is one, must be the same in
 * SetKeys and Make. Make takes a variant number: 1 gives the first sample row, any other number
 * the second.
 */
#pragma once
// The writing kinds of curves, symbols and generic categories as the
// conformance suite sees them (write_back_conformance.h).
#include "data/curve_write_back.h"
#include "data/generic_write_back.h"
#include "data/symbol_write_back.h"
#include "data/write_back_kinds.h"

#include <QStringList>

namespace kvtest {

// The buffer's category key "Sed" is not the category of the rows, which is "xbed" or "bio"; the
// two must not be swapped when a sample is changed.
struct NBRSymbolKind {
    using Buffer = CNBRSymbolBuffer;
    using Row = CNBRSymbolData;
    static constexpr const char* kTable = "KV_NBR_SYMBOL";
    // Ten columns, matched by position with the ten entries of Cells. A column added or moved here
    // needs the same change there, or values are compared with the wrong column.
    static constexpr const char* kColumns =
        "UWI, TOP_DEPTH, BASE_DEPTH, POS_X, LONG_FORM, SHORT_FORM, CATEGORY, ABUNDANCE, BED_RESTRICTED, IS_GENERIC";
    static void CreateTables(TestDatabase& tdb) {
        CNBRSymbolSet s(&tdb.db());
        tdb.createTable(s);
    }
    static void SetKeys(Buffer& b) {
        b.m_strUWI = QStringLiteral("W-1");
        b.m_strCategoryKey = QStringLiteral("Sed");
    }
    // The row is made with new and nothing here keeps it, so the caller owns it. The second
    // variant puts an apostrophe into both names, so a writer that pastes text into SQL unquoted
    // fails on it.
    static Row* Make(int v) {
        auto* r = new Row();
        r->m_strUWI = QStringLiteral("W-1");
        r->m_strTopDepth = Num(v == 1 ? "100" : "105.5", 2);
        r->m_strBaseDepth = Num(v == 1 ? "101" : "107.25", 2);
        r->m_strPosX = Num(v == 1 ? "0.25" : "0.5", 2);
        r->m_strCategory = v == 1 ? QStringLiteral("xbed") : QStringLiteral("bio");
        r->m_strLongForm = v == 1 ? QStringLiteral("Cross bed") : QStringLiteral("O'Burrow");
        r->m_strShortForm = v == 1 ? QStringLiteral("xb") : QStringLiteral("bu'r");
        r->m_strAbundance = Num(v == 1 ? "2" : "3", 0);
        r->m_strIsGeneric = QStringLiteral("n");
        return r;
    }
    // Follows the column order, not the order in which Make fills the members: long and short form
    // come before the category. The ninth cell, BED_RESTRICTED, is a fixed "n", because Make sets
    // no member for it.
    static QStringList Cells(const Row& r) {
        return {r.m_strUWI,        r.m_strTopDepth.GetText(),  r.m_strBaseDepth.GetText(), r.m_strPosX.GetText(),
                r.m_strLongForm,   r.m_strShortForm,           r.m_strCategory,            r.m_strAbundance.GetText(),
                QStringLiteral("n"), r.m_strIsGeneric};
    }
};

struct GenericKind {
    using Buffer = CGenericBuffer;
    using Row = CGenericData;
    static constexpr const char* kTable = "KV_GENERIC_CATEGORY";
    // Fifteen columns, again in step with Cells by position. The two literals join into one list,
    // so the blank after the comma at the end of the first belongs to the text.
    static constexpr const char* kColumns =
        "UWI, GROUP_ID, FILL_ID, TOP_DEPTH, BASE_DEPTH, TEXT_VERT_ALIGNMENT, TEXT_HORZ_ALIGNMENT, TEXT_ORIENTATION, "
        "DISPLAY_FILL, DISPLAY_TEXT, DISPLAY_LONGFORM, DISPLAY_TEXT_OPAQUE, SYSTEM_INFO, NUM_DATA1, TEXT_DATA1";
    static void CreateTables(TestDatabase& tdb) {
        CGenericSet s(&tdb.db());
        tdb.createTable(s);
    }
    // Well and group together are the key here. Make repeats both values, so the sample rows
    // belong to the group that the buffer stands for.
    static void SetKeys(Buffer& b) {
        b.m_strUWI = QStringLiteral("W-1");
        b.m_strGroupId = QStringLiteral("GRP1");
    }
    // The first fill comes without the free-standing ending, the second with it.
    static Row* Make(int v) {
        auto* r = new Row();
        r->m_strUWI = QStringLiteral("W-1");
        r->m_strGroupId = QStringLiteral("GRP1");
        // The second fill joins three awkward things in one value: an apostrophe, a run of blanks
        // and a pair of brackets. Trimming or shortening the blanks would make it a different
        // fill.
        r->m_strFillId = v == 1 ? QStringLiteral("Sand") : QStringLiteral("O'Shale   []");
        r->m_strTopDepth = Num(v == 1 ? "12.5" : "20", 2);
        r->m_strBaseDepth = Num(v == 1 ? "15" : "22.75", 2);
        r->m_strTextVertAlignment = QStringLiteral("center");
        r->m_strTextHorzAlignment = v == 1 ? QStringLiteral("left") : QStringLiteral("right");
        r->m_strTextOrientation = QStringLiteral("h");
        r->m_strDisplayFill = QStringLiteral("y");
        r->m_strDisplayText = v == 1 ? QStringLiteral("y") : QStringLiteral("n");
        r->m_strDisplayLongForm = QStringLiteral("n");
        r->m_strDisplayTextOpaque = QStringLiteral("y");
        r->m_strSystemInfo = QStringLiteral("user");
        r->m_strNumData1 = Num(v == 1 ? "1.5" : "7", 2);
        r->m_strTextData1 = v == 1 ? QStringLiteral("first") : QStringLiteral("second");
        return r;
    }
    // The fill is the one cell not taken straight from its member: StoredGenericFillId works out
    // the stored text from the fill and the system info. The number members are compared by their
    // text.
    static QStringList Cells(const Row& r) {
        return {r.m_strUWI,
                r.m_strGroupId,
                StoredGenericFillId(r.m_strFillId, r.m_strSystemInfo),
                r.m_strTopDepth.GetText(),
                r.m_strBaseDepth.GetText(),
                r.m_strTextVertAlignment,
                r.m_strTextHorzAlignment,
                r.m_strTextOrientation,
                r.m_strDisplayFill,
                r.m_strDisplayText,
                r.m_strDisplayLongForm,
                r.m_strDisplayTextOpaque,
                r.m_strSystemInfo,
                r.m_strNumData1.GetText(),
                r.m_strTextData1};
    }
};

struct GeoPermeabilityKind {
    using Buffer = CGeoPermeabilityBuffer;
    using Row = CGeoPermeabilityData;
    static constexpr const char* kTable = "KV_GEO_PERMEABILITY";
    // The group stands after the two depths here, unlike in the generic categories, where it comes
    // second.
    static constexpr const char* kColumns = "UWI, TOP_DEPTH, BASE_DEPTH, GROUP_ID, PERMEABILITY_TYPE";
    static void CreateTables(TestDatabase& tdb) {
        CGeoPermeabilitySet s(&tdb.db());
        tdb.createTable(s);
    }
    static void SetKeys(Buffer& b) {
        b.m_strUWI = QStringLiteral("W-1");
        // The group is the text "0", not an empty value, and Make must give the rows the same
        // text.
        b.m_strGroupId = QStringLiteral("0");
    }
    static Row* Make(int v) {
        auto* r = new Row();
        r->m_strUWI = QStringLiteral("W-1");
        r->m_strGroupId = QStringLiteral("0");
        r->m_strTopDepth = Num(v == 1 ? "300" : "310.5", 2);
        r->m_strBaseDepth = Num(v == 1 ? "305" : "320", 2);
        // The apostrophe in the second type checks the quoting of a plain text column.
        r->m_strPermeabilityType = v == 1 ? QStringLiteral("good") : QStringLiteral("O'tight");
        return r;
    }
    static QStringList Cells(const Row& r) {
        return {r.m_strUWI, r.m_strTopDepth.GetText(), r.m_strBaseDepth.GetText(), r.m_strGroupId,
                r.m_strPermeabilityType};
    }
};

// The group's settings are read back through the curve record's group row.
struct MultiArrayKind {
    using Buffer = CMultiArrayBuffer;
    using Row = CMultiArrayData;
    static constexpr const char* kTable = "KV_MULTICURVE_ARRAY";
    // Each subselect finds the group row by well and group. The outer columns carry the table name
    // because the group table has columns of the same names; unqualified, they would be compared
    // with themselves. Without a matching group row the five settings read as NULL.
    static constexpr const char* kColumns =
        "UWI, GROUP_ID, CURVE_ID, SEQ, "
        "(SELECT g.RIGHT_SCALE FROM KV_MULTICURVE_ARRAY_GROUP g WHERE g.UWI = KV_MULTICURVE_ARRAY.UWI AND "
        "g.GROUP_ID = KV_MULTICURVE_ARRAY.GROUP_ID), "
        "(SELECT g.LEFT_SCALE FROM KV_MULTICURVE_ARRAY_GROUP g WHERE g.UWI = KV_MULTICURVE_ARRAY.UWI AND "
        "g.GROUP_ID = KV_MULTICURVE_ARRAY.GROUP_ID), "
        "(SELECT g.FROM_RGB FROM KV_MULTICURVE_ARRAY_GROUP g WHERE g.UWI = KV_MULTICURVE_ARRAY.UWI AND "
        "g.GROUP_ID = KV_MULTICURVE_ARRAY.GROUP_ID), "
        "(SELECT g.TO_RGB FROM KV_MULTICURVE_ARRAY_GROUP g WHERE g.UWI = KV_MULTICURVE_ARRAY.UWI AND "
        "g.GROUP_ID = KV_MULTICURVE_ARRAY.GROUP_ID), "
        "(SELECT g.MID_RGB FROM KV_MULTICURVE_ARRAY_GROUP g WHERE g.UWI = KV_MULTICURVE_ARRAY.UWI AND "
        "g.GROUP_ID = KV_MULTICURVE_ARRAY.GROUP_ID)";
    // The group row has to stand before the rows are written and read. Its right scale of 1
    // differs from the 150 and 2.95 of the two variants, so settings that were not written show up
    // as a difference. The doubled quote in the SQL is the M'A1 of SetKeys.
    static void CreateTables(TestDatabase& tdb) {
        CMultiArraySet curves(&tdb.db());
        tdb.createTable(curves);
        CMultiArrayGroupSet groups(&tdb.db());
        tdb.createTable(groups);
        tdb->execute(QStringLiteral("INSERT INTO KV_MULTICURVE_ARRAY_GROUP (UWI, GROUP_ID, RIGHT_SCALE, LEFT_SCALE, "
                                    "FROM_RGB, TO_RGB, MID_RGB) VALUES ('W-1', 'M''A1', 1, 0, 0, 0, 0)"));
    }
    static void SetKeys(Buffer& b) {
        b.m_strUWI = QStringLiteral("W-1");
        b.m_strGroupId = QStringLiteral("M'A1");
    }
    // Both variants name the same group, so rows of either one read their settings from a single
    // group row, while curve and sequence number belong to the row itself.
    static Row* Make(int v) {
        auto* r = new Row();
        r->m_strUWI = QStringLiteral("W-1");
        r->m_strGroupId = QStringLiteral("M'A1");
        r->m_strCurveId = v == 1 ? QStringLiteral("GR") : QStringLiteral("RHOB");
        r->m_strSeq = Num(v == 1 ? "1" : "2", 0);
        r->m_strRightScale = Num(v == 1 ? "150" : "2.95", 5);
        r->m_strLeftScale = Num(v == 1 ? "0" : "1.95", 5);
        r->m_strFromRgb = Num(v == 1 ? "255" : "65280", 0);
        r->m_strToRgb = Num(v == 1 ? "16711680" : "0", 0);
        r->m_strMidRgb = Num(v == 1 ? "0" : "255", 0);
        return r;
    }
    // The first four cells come from the curve's own table, the last five from the group row, in
    // the order of the subselects: right scale before left, then the from, to and mid colours.
    static QStringList Cells(const Row& r) {
        return {r.m_strUWI,           r.m_strGroupId,           r.m_strCurveId,          r.m_strSeq.GetText(),
                r.m_strRightScale.GetText(), r.m_strLeftScale.GetText(), r.m_strFromRgb.GetText(),
                r.m_strToRgb.GetText(), r.m_strMidRgb.GetText()};
    }
};

} // namespace kvtest
