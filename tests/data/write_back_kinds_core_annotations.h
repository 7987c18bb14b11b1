/*
 * Builds sample core photo, core test and annotation records for the same generic tests. Free
 * functions create the records and turn them into cells, so a kind for single rows and a kind for
 * a whole group or table share the same values, column list and cell order. Tables are created
 * first, and parent rows are inserted where a kind has them. The keys in SetKeys, in the inserted
 * rows and in the sample records must agree, since they name the same well, group or test type.
 */
#pragma once
// The core photo, core test and annotation kinds as the conformance suite sees
// them (see write_back_kinds.h).
#include "data/annotation_write_back.h"
#include "data/core_analysis_buffer.h"
#include "data/core_test_buffer.h"
#include "data/write_back_kinds.h"
#include "schema/well_sets.h"

namespace kvtest {

// A section of a core photo: v picks one of two sets of values.
inline CoreAnalysisSection* MakeSection(double top, double base, int box, const char* type, char status) {
    // Depths, box, type and status come from the caller; the picture frame, orientation and locks
    // are the same for every section. The frame is 100 high and 200 wide, so swapped sides would
    // give a different shape.
    auto* s = new CoreAnalysisSection();
    s->m_strTopDepth.SetValue(top);
    s->m_strBaseDepth.SetValue(base);
    s->m_strBoxId.SetValue(box);
    s->m_strPicTop = Num("10", 0);
    s->m_strPicLeft = Num("20", 0);
    s->m_strPicBottom = Num("110", 0);
    s->m_strPicRight = Num("220", 0);
    s->m_strOrient = Num("0", 0);
    s->m_strType = QString::fromLatin1(type);
    s->m_strTopLock = Num("0", 0);
    s->m_strBaseLock = Num("1", 0);
    // The status is passed straight through. The kinds below give 'a' for variant 1 and 'm' for
    // the other, so the same builder serves both cases.
    s->m_cStatus = status;
    return s;
}

// The id is a parameter, so that one group can hold several analyses that otherwise carry the same
// values. v changes the top depth, the recovered length, the first text and the section tops;
// sections sets how many children are attached.
inline CCoreAnalysisData* MakeAnalysis(const char* id, int v, int sections, char sectionStatus) {
    auto* a = new CCoreAnalysisData();
    a->m_strUWI = QStringLiteral("W-1");
    a->m_strGroupId = QStringLiteral("G'1");
    a->m_strId = QString::fromLatin1(id);
    // The id becomes part of the file name, so analyses of one group get different paths. The
    // stored text holds backslashes and a space, which have to come back unchanged.
    a->m_strGraphicFile = QStringLiteral("C:\\Photos\\core ") + QString::fromLatin1(id) + QStringLiteral(".jpg");
    a->m_strTopDepth = Num(v == 1 ? "1000" : "1000.5", 2);
    a->m_strBaseDepth = Num("1009", 2);
    a->m_strRecovered = Num(v == 1 ? "8.5" : "8.75", 2);
    a->m_strScalePct = Num("100", 2);
    a->m_strOrgTopDepth = Num("1000", 2);
    a->m_strNum1 = Num("1", 2);
    a->m_strNum2 = Num("2", 2);
    a->m_strTxt1 = v == 1 ? QStringLiteral("fresh") : QStringLiteral("o'brien");
    // Left null in both variants, so a text column without a value is part of each comparison.
    a->m_strTxt2 = QString();
    // Sections are 3 apart, with boxes numbered from 1. For k = 1, variant 1 gives 1003 to 1006 in
    // box 2, and variant 2 starts at 1003.5, leaving a gap of 0.5 after the section above. Only a
    // third section would be of type Rubble; the kinds below ask for one or two.
    for (int k = 0; k < sections; ++k)
        a->m_sections.push_back(MakeSection(1000 + 3 * k + (v == 2 ? 0.5 : 0), 1003 + 3 * k, k + 1,
                                            k == 2 ? "Rubble" : "Core", sectionStatus));
    return a;
}

// Lists the 13 values in the order of kAnalysisColumns. The sections are left out, so two analyses
// with different sections can still give equal cells.
inline QStringList AnalysisCells(const CCoreAnalysisData& r) {
    return {r.m_strUWI,
            r.m_strGroupId,
            r.m_strId,
            r.m_strGraphicFile,
            r.m_strTopDepth.GetText(),
            r.m_strBaseDepth.GetText(),
            r.m_strRecovered.GetText(),
            r.m_strScalePct.GetText(),
            r.m_strOrgTopDepth.GetText(),
            r.m_strNum1.GetText(),
            r.m_strNum2.GetText(),
            r.m_strTxt1,
            r.m_strTxt2};
}
// Shared by the single and the group kind, as both compare rows of KV_CORE_ANALYSIS. A column
// added here needs its value at the same position in AnalysisCells.
constexpr const char* kAnalysisColumns =
    "UWI, GROUP_ID, ID, GRAPHIC_FILE, TOP_DEPTH, BASE_DEPTH, RECOVERED, SCALE_PCT, ORG_TOP_DEPTH, NUM1, NUM2, "
    "TXT1, TXT2";

// Sets up the group, analysis, section and core tables together, because both analysis kinds use
// this one function.
inline void CreateCoreAnalysisTables(TestDatabase& tdb) {
    CCoreAnalysisGroupSet g(&tdb.db());
    tdb.createTable(g);
    CCoreAnalysisSet a(&tdb.db());
    tdb.createTable(a);
    CCoreAnalysisSectionsSet s(&tdb.db());
    tdb.createTable(s);
    // The core records, whose recovery may follow the analyses'.
    CWellCoreSet w(&tdb.db());
    tdb.createTable(w);
    // The doubled quote is SQL's way of writing one apostrophe, so the stored id is G'1, the same
    // text that SetKeys and MakeAnalysis use. With another spelling the analyses would belong to a
    // group that has no row.
    tdb->execute(QStringLiteral("INSERT INTO KV_CORE_ANALYSIS_GROUP (UWI, ID, CORECLR) VALUES ('W-1', 'G''1', 255)"));
}

// The suite compares the analysis rows; the sections are checked by the kind's own tests.
struct CoreAnalysisKind {
    using Buffer = CCoreAnalysisBuffer;
    using Row = CCoreAnalysisData;
    static constexpr const char* kTable = "KV_CORE_ANALYSIS";
    static constexpr const char* kColumns = kAnalysisColumns;
    static void CreateTables(TestDatabase& tdb) { CreateCoreAnalysisTables(tdb); }
    static void SetKeys(Buffer& b) {
        b.m_strUWI = QStringLiteral("W-1");
        b.m_strGroupId = QStringLiteral("G'1");
    }
    // Both variants are analysis C1 with two sections, so the second stands for a change to the
    // same record, with its sections marked 'm' instead of 'a'.
    static Row* Make(int v) { return MakeAnalysis("C1", v, 2, v == 1 ? 'a' : 'm'); }
    static QStringList Cells(const Row& r) { return AnalysisCells(r); }
};

struct CoreAnalysisGroupKind {
    using Buffer = CCoreAnalysisGroupBuffer;
    using Row = CCoreAnalysisGroupData;
    static constexpr const char* kTable = "KV_CORE_ANALYSIS";
    static constexpr const char* kColumns = kAnalysisColumns;
    static void CreateTables(TestDatabase& tdb) { CreateCoreAnalysisTables(tdb); }
    // The group's own id goes into m_strId here, while CoreAnalysisKind puts the same text into
    // m_strGroupId; in both cases it is the group id the analyses carry.
    static void SetKeys(Buffer& b) {
        b.m_strUWI = QStringLiteral("W-1");
        b.m_strId = QStringLiteral("G'1");
    }
    // The group holds C1 with one section and C2 with two, in both variants. The number of lines
    // therefore stays at two, and only their values change.
    static Row* Make(int v) {
        auto* g = new Row();
        g->m_strUWI = QStringLiteral("W-1");
        g->m_strId = QStringLiteral("G'1");
        g->m_analyses.push_back(MakeAnalysis("C1", v, 1, v == 1 ? 'a' : 'm'));
        g->m_analyses.push_back(MakeAnalysis("C2", v, 2, v == 1 ? 'a' : 'm'));
        return g;
    }
    // Gives one line per analysis in the order of m_analyses, C1 before C2. Unlike the other kinds
    // with Lines, this one does not declare kWholeSet.
    static std::vector<QStringList> Lines(const Row& r) {
        std::vector<QStringList> out;
        for (const CCoreAnalysisData* a : r.m_analyses)
            out.push_back(AnalysisCells(*a));
        return out;
    }
};

// The base depth is always 2.5 below the top, so a top of 500 gives a base of 502.5. The strings
// must not be null pointers, since topId is read at its first character; an empty string is the
// way to say there is no id.
inline CCoreTestData* MakeCoreTest(int id, double top, const char* type, const char* single, const char* topId) {
    auto* t = new CCoreTestData();
    t->m_strUWI = QStringLiteral("W-1");
    t->m_strTestId.SetValue(id);
    t->m_strTestType = QString::fromLatin1(type);
    t->m_strSinglePoint = QString::fromLatin1(single);
    t->m_strTopId = QString::fromLatin1(topId);
    // The base id exists only together with a top id: test 3 with top id S-1 gets B-3, while an
    // empty topId leaves the base id null.
    t->m_strBaseId = topId[0] ? QStringLiteral("B-") + QString::number(id) : QString();
    t->m_strTopDepth.SetValue(top);
    t->m_strBaseDepth.SetValue(top + 2.5);
    return t;
}

// The order is that of kCoreTestColumns and serves both core test kinds, so the two must be
// changed together.
inline QStringList CoreTestCells(const CCoreTestData& r) {
    return {r.m_strUWI,   r.m_strTestId.GetText(), r.m_strTestType,           r.m_strSinglePoint,
            r.m_strTopId, r.m_strBaseId,           r.m_strTopDepth.GetText(), r.m_strBaseDepth.GetText()};
}
constexpr const char* kCoreTestColumns =
    "UWI, TEST_ID, TEST_TYPE, SINGLE_POINT, TOP_ID, BASE_ID, TOP_DEPTH, BASE_DEPTH";

struct CoreTestKind {
    using Buffer = CCoreTestBuffer;
    using Row = CCoreTestData;
    static constexpr const char* kTable = "KV_CORE_TEST";
    static constexpr const char* kColumns = kCoreTestColumns;
    static void CreateTables(TestDatabase& tdb) {
        CCoreTestSet s(&tdb.db());
        tdb.createTable(s);
    }
    // The test type is part of the key and has to match the type Make passes on; its apostrophe
    // also tests the quoting of a key value.
    static void SetKeys(Buffer& b) {
        b.m_strUWI = QStringLiteral("W-1");
        b.m_strTestType = QStringLiteral("Perm'Air");
    }
    // Variant 1 is test 3 from 500 to 502.5 with ids S-1 and B-3. Variant 2 is test 4 from 512.25
    // to 514.75 with no sample ids, so here the test id changes along with the values.
    static Row* Make(int v) {
        return MakeCoreTest(v == 1 ? 3 : 4, v == 1 ? 500 : 512.25, "Perm'Air", "n", v == 1 ? "S-1" : "");
    }
    static QStringList Cells(const Row& r) { return CoreTestCells(r); }
};

struct CoreTestTableKind {
    using Buffer = CCoreTestTableBuffer;
    using Row = CCoreTestTableData;
    static constexpr bool kWholeSet = true; // a change replaces the interval tests of one type
    static constexpr const char* kTable = "KV_CORE_TEST";
    static constexpr const char* kColumns = kCoreTestColumns;
    // The well table and its row for W-1 are added to what CoreTestKind creates; the insert has to
    // follow the creation of that table.
    static void CreateTables(TestDatabase& tdb) {
        CCoreTestSet s(&tdb.db());
        tdb.createTable(s);
        CWellSet well(&tdb.db());
        tdb.createTable(well);
        tdb->execute(QStringLiteral("INSERT INTO KV_WELL (UWI) VALUES ('W-1')"));
    }
    static void SetKeys(Buffer& b) {
        b.m_strUWI = QStringLiteral("W-1");
        b.m_strTestType = QStringLiteral("Perm'Air");
    }
    static Row* Make(int v) {
        auto* r = new Row();
        r->m_strUWI = QStringLiteral("W-1");
        const int count = v == 1 ? 2 : 3;
        // Test ids count from 1, and v shifts every depth: variant 1 has tops 601 and 611, variant
        // 2 has 602, 612 and 622. Ids 1 and 2 occur in both sets with different depths, so a row
        // that was not replaced can be recognised.
        for (int k = 0; k < count; ++k)
            r->m_tests.push_back(MakeCoreTest(k + 1, 600 + 10 * k + v, "Perm'Air", "n", "S"));
        return r;
    }
    // Gives one line per test in the order of m_tests, which Make fills by rising id and depth
    // alike.
    static std::vector<QStringList> Lines(const Row& r) {
        std::vector<QStringList> out;
        for (const CCoreTestData* t : r.m_tests)
            out.push_back(CoreTestCells(*t));
        return out;
    }
};

// Both variants have id 1 in the same group, so the second is a change to the first. Only the
// text, its Y position, the bold flag and the X of the line head differ.
inline CRTFAnnoData* MakeRtfAnno(int v) {
    auto* r = new CRTFAnnoData();
    r->m_nId = 1;
    r->m_strUWI = QStringLiteral("W-1");
    r->m_strGroupId = QStringLiteral("A'1");
    // Braces and backslashes occur in both texts and an apostrophe in the second, so the text must
    // be stored without being altered or cut short.
    r->m_strTextDesc = v == 1 ? QStringLiteral("{\\rtf1 Sandstone}") : QStringLiteral("{\\rtf1 It's shale}");
    r->m_strTextX = Num("0.25", 4);
    r->m_strTextY = Num(v == 1 ? "1200" : "1210.5", 2);
    r->m_strTextRight = Num("0.75", 4);
    r->m_strTextBottom = Num("1220", 4);
    r->m_strTextDisplay = QStringLiteral("Y");
    r->m_strTextAlignment = QStringLiteral("L");
    r->m_strTextBold = v == 1 ? QStringLiteral("Y") : QStringLiteral("N");
    r->m_strTextItalic = QStringLiteral("N");
    r->m_strTextUnderline = QStringLiteral("N");
    r->m_strTextColor = Num("255", 0);
    r->m_strHeadingBold = QStringLiteral("Y");
    r->m_strHeadingItalic = QStringLiteral("N");
    r->m_strHeadingUnderline = QStringLiteral("N");
    r->m_strHeadingColor = Num("0", 0);
    r->m_strHeadingInd = QStringLiteral("N");
    r->m_strFontSize = Num("10", 0);
    r->m_strBoxDisplay = QStringLiteral("Y");
    r->m_strBoxAlignment = QStringLiteral("TL");
    // Variant 1 has a negative value here, so the sign has to survive the round trip too.
    r->m_strLineHeadX = Num(v == 1 ? "-1" : "0.1", 4);
    r->m_strLineHeadY = Num("1190", 2);
    r->m_strLineHeadArrow = QStringLiteral("Y");
    r->m_strLineTailX = Num("0.2", 4);
    r->m_strLineTailY = Num("1200", 2);
    r->m_strLineTailArrow = QStringLiteral("N");
    r->m_strLineDisplay = QStringLiteral("Y");
    r->m_strDisplayScale = Num("500", 0);
    r->m_strLineStyle = QStringLiteral("0");
    r->m_strLineThickness = Num("1", 0);
    r->m_strLineHeadEnd = QStringLiteral("y");
    r->m_strLineTailEnd = QStringLiteral("n");
    return r;
}

struct RtfAnnoKind {
    using Buffer = CRTFAnnoBuffer;
    using Row = CRTFAnnoData;
    static constexpr const char* kTable = "KV_RTF_ANNOTATION";
    // Covers only part of what MakeRtfAnno sets: the heading fields, italics, font size and the X
    // of the line tail, among others, are not compared. To check one of them, add it here and at
    // the same position in Cells.
    static constexpr const char* kColumns =
        "UWI, GROUP_ID, ID, TEXT_DESC, TEXT_X, TEXT_Y, TEXT_RIGHT, TEXT_BOTTOM, TEXT_BOLD, TEXT_COLOR, "
        "BOX_ALIGNMENT, LINE_HEAD_X, LINE_HEAD_Y, LINE_TAIL_Y, DISPLAY_SCALE, LINE_THICKNESS, LINE_HEAD_END";
    static void CreateTables(TestDatabase& tdb) {
        CRTFAnnotationSet s(&tdb.db());
        tdb.createTable(s);
    }
    static void SetKeys(Buffer& b) {
        b.m_strUWI = QStringLiteral("W-1");
        b.m_strGroupId = QStringLiteral("A'1");
    }
    static Row* Make(int v) { return MakeRtfAnno(v); }
    // The id is a plain integer and is turned into text here, whereas the number fields supply
    // their own text.
    static QStringList Cells(const Row& r) {
        return {r.m_strUWI,
                r.m_strGroupId,
                QString::number(r.m_nId),
                r.m_strTextDesc,
                r.m_strTextX.GetText(),
                r.m_strTextY.GetText(),
                r.m_strTextRight.GetText(),
                r.m_strTextBottom.GetText(),
                r.m_strTextBold,
                r.m_strTextColor.GetText(),
                r.m_strBoxAlignment,
                r.m_strLineHeadX.GetText(),
                r.m_strLineHeadY.GetText(),
                r.m_strLineTailY.GetText(),
                r.m_strDisplayScale.GetText(),
                r.m_strLineThickness.GetText(),
                r.m_strLineHeadEnd};
    }
};

// Uses plain doubles, integers and bools where the RTF record uses text and number fields. It sets
// no well, group or id, so Cells takes the first two from literals and prints whatever id the row
// holds by then. The bold flag is on only for v = 2 and the box flag only for v = 1, so the two
// flags change in opposite directions.
inline CAnnotationData* MakeTextAnno(int v) {
    auto* r = new CAnnotationData();
    r->m_strTextDesc = v == 1 ? QStringLiteral("Top of reservoir") : QStringLiteral("Operator's pick");
    r->m_dTextX = 0.25;
    r->m_dTextY = v == 1 ? 800 : 812.5;
    r->m_dTextRight = 0.75;
    r->m_dTextBottom = 820;
    r->m_bTextDisplay = true;
    r->m_strTextAlignment = QStringLiteral("C");
    r->m_bTextBold = v == 2;
    r->m_nTextColor = 255;
    r->m_nHeadingColor = 0;
    r->m_strHeadingInd = QStringLiteral("N");
    r->m_nFontSize = 10;
    r->m_bBoxDisplay = v == 1;
    r->m_strBoxAlignment = QStringLiteral("TL");
    r->m_dLineHeadX = v == 1 ? -1 : 0.1;
    r->m_dLineHeadY = 790;
    r->m_dLineTailX = 0.2;
    r->m_dLineTailY = 800;
    r->m_bLineDisplay = true;
    r->m_nDisplayScale = 500;
    r->m_strLineStyle = QStringLiteral("0");
    return r;
}

// Writes a flag as the letter that the RTF record holds as text, so that a bool can stand in a
// list of cells.
inline QString YN(bool b) { return b ? QStringLiteral("Y") : QStringLiteral("N"); }

struct TextAnnoKind {
    using Buffer = CAnnotationBuffer;
    using Row = CAnnotationData;
    static constexpr const char* kTable = "KV_ANNOTATION";
    static constexpr const char* kColumns =
        "UWI, GROUP_ID, ID, TEXT_DESC, TEXT_X, TEXT_Y, TEXT_BOLD, TEXT_COLOR, TEXT_ALIGNMENT, BOX_DISPLAY, "
        "BOX_ALIGNMENT, LINE_HEAD_X, LINE_HEAD_Y, LINE_TAIL_Y, DISPLAY_SCALE, LINE_STYLE";
    static void CreateTables(TestDatabase& tdb) {
        CAnnotationSet s(&tdb.db());
        tdb.createTable(s);
    }
    static void SetKeys(Buffer& b) {
        b.m_strUWI = QStringLiteral("W-1");
        b.m_strGroupId = QStringLiteral("1");
    }
    static Row* Make(int v) { return MakeTextAnno(v); }
    // QString::number writes a double with six significant digits by default: 812.5 stays 812.5,
    // but a sample value with more digits would be rounded before the comparison. The literals for
    // well and group repeat those in SetKeys.
    static QStringList Cells(const Row& r) {
        return {QStringLiteral("W-1"),
                QStringLiteral("1"),
                QString::number(r.m_nId),
                r.m_strTextDesc,
                QString::number(r.m_dTextX),
                QString::number(r.m_dTextY),
                YN(r.m_bTextBold),
                QString::number(r.m_nTextColor),
                r.m_strTextAlignment,
                YN(r.m_bBoxDisplay),
                r.m_strBoxAlignment,
                QString::number(r.m_dLineHeadX),
                QString::number(r.m_dLineHeadY),
                QString::number(r.m_dLineTailY),
                QString::number(r.m_nDisplayScale),
                r.m_strLineStyle};
    }
};

} // namespace kvtest
