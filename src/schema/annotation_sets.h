#pragma once
// Text and rich-text annotations of a log, numbered within their well and group.
#include "schema/table_def.h"

#include <QMap>

// The 31 columns both annotation tables share; KV_RTF_ANNOTATION adds three.
#define KV_ANNOTATION_MEMBERS                                                                      \
    QString m_UWI;                                                                                 \
    QString m_GROUP_ID;                                                                            \
    CNumberText m_ID;                                                                              \
    QString m_TEXT_DESC;                                                                           \
    CNumberText m_TEXT_X;                                                                          \
    CNumberText m_TEXT_Y;                                                                          \
    CNumberText m_TEXT_RIGHT;                                                                      \
    CNumberText m_TEXT_BOTTOM;                                                                     \
    QString m_TEXT_DISPLAY;                                                                        \
    QString m_TEXT_ALIGNMENT;                                                                      \
    QString m_TEXT_BOLD;                                                                           \
    QString m_TEXT_ITALIC;                                                                         \
    QString m_TEXT_UNDERLINE;                                                                      \
    CNumberText m_TEXT_COLOR;                                                                      \
    QString m_HEADING_BOLD;                                                                        \
    QString m_HEADING_ITALIC;                                                                      \
    QString m_HEADING_UNDERLINE;                                                                   \
    CNumberText m_HEADING_COLOR;                                                                   \
    QString m_HEADING_IND;                                                                         \
    CNumberText m_FONT_SIZE;                                                                       \
    QString m_BOX_DISPLAY;                                                                         \
    QString m_BOX_ALIGNMENT;                                                                       \
    CNumberText m_LINE_HEAD_X;                                                                     \
    CNumberText m_LINE_HEAD_Y;                                                                     \
    QString m_LINE_HEAD_ARROW;                                                                     \
    CNumberText m_LINE_TAIL_X;                                                                     \
    CNumberText m_LINE_TAIL_Y;                                                                     \
    QString m_LINE_TAIL_ARROW;                                                                     \
    QString m_LINE_DISPLAY;                                                                        \
    CNumberText m_DISPLAY_SCALE;                                                                   \
    QString m_LINE_STYLE;

// KV_ANNOTATION: a plain-text annotation.
class CAnnotationSet : public CTableSet<CAnnotationSet> {
public:
    explicit CAnnotationSet(CDynaDatabase* db = nullptr) : CTableSet(db) { InitFromDef(); }

    KV_ANNOTATION_MEMBERS

    // "UWI GROUP_ID" -> the ID given to the last row of that pair loaded from an
    // archive; kept for the recordset's life. Rows are renumbered when they are
    // inserted only: renumbering every read of an UPDATE-mode import (key filter
    // first, then the row) would move the ID on twice and never match a row.
    QMap<QString, QString> m_importIds;

    static const TableDef<CAnnotationSet>& Def();

    // MAX(ID) + 1 within UWI and GROUP_ID, 1 when none; a database error is shown
    // in a warning box and gives false.
    bool AssignNewId() override;
    int GetClassLevel() override { return m_classLevel >= 1 ? m_classLevel : 2; }
};
extern template class CTableSet<CAnnotationSet>;

// KV_RTF_ANNOTATION: a rich-text annotation with a styled leader line.
class CRTFAnnotationSet : public CTableSet<CRTFAnnotationSet> {
public:
    explicit CRTFAnnotationSet(CDynaDatabase* db = nullptr) : CTableSet(db) { InitFromDef(); }

    KV_ANNOTATION_MEMBERS
    CNumberText m_LINE_THICKNESS;
    QString m_LINE_HEAD_END;
    QString m_LINE_TAIL_END;

    QMap<QString, QString> m_importIds;

    static const TableDef<CRTFAnnotationSet>& Def();

    bool AssignNewId() override;
    int GetClassLevel() override { return m_classLevel >= 1 ? m_classLevel : 2; }
};
extern template class CTableSet<CRTFAnnotationSet>;

#undef KV_ANNOTATION_MEMBERS

// MAX(ID) of KV_ANNOTATION under the caller's filter.
class CAnnotationMaxIDSet : public CTableSet<CAnnotationMaxIDSet> {
public:
    explicit CAnnotationMaxIDSet(CDynaDatabase* db = nullptr) : CTableSet(db) { InitFromDef(); }
    CNumberText m_MAX_ID;
    static const TableDef<CAnnotationMaxIDSet>& Def();
};
extern template class CTableSet<CAnnotationMaxIDSet>;

// MAX(ID) of KV_RTF_ANNOTATION under the caller's filter.
class CRTFAnnotationMaxIDSet : public CTableSet<CRTFAnnotationMaxIDSet> {
public:
    explicit CRTFAnnotationMaxIDSet(CDynaDatabase* db = nullptr) : CTableSet(db) { InitFromDef(); }
    CNumberText m_MAX_ID;
    static const TableDef<CRTFAnnotationMaxIDSet>& Def();
};
extern template class CTableSet<CRTFAnnotationMaxIDSet>;

// The distinct annotation groups of KV_RTF_ANNOTATION.
class CAnnotationGroupSet : public CTableSet<CAnnotationGroupSet> {
public:
    explicit CAnnotationGroupSet(CDynaDatabase* db = nullptr) : CTableSet(db) { InitFromDef(); }
    QString m_GROUP_ID;
    static const TableDef<CAnnotationGroupSet>& Def();
};
extern template class CTableSet<CAnnotationGroupSet>;
