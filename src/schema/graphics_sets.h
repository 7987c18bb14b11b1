#pragma once
// What a log shows besides its data records: character formats of its texts,
// pictures placed between depths, and files linked to depths.
#include "platform/rich_char_format.h"
#include "schema/table_def.h"

// KV_RCH_FONTS: one character format per well (or system default) and display element.
class CRichFontSet : public CTableSet<CRichFontSet> {
public:
    explicit CRichFontSet(CDynaDatabase* db = nullptr) : CTableSet(db) { InitFromDef(); }

    QString m_UWI;  // a well, or "SYSTEM", "SYSTEM (M)", "SYSTEM (I)"
    QString m_TYPE; // the display element ("RTF Track Font")
    CNumberText m_CB_SIZE;
    CNumberText m_MASK;
    CNumberText m_EFFECTS;
    CNumberText m_HEIGHT;
    CNumberText m_OFFSET;
    CNumberText m_TXT_CLR;
    CNumberText m_CHAR_SET;
    CNumberText m_PITCH;
    QString m_FAMILY;
    CNumberText m_WEIGHT;
    CNumberText m_SPACING;
    CNumberText m_BK_CLR;
    CNumberText m_LCID;
    CNumberText m_STYLE;
    CNumberText m_KERN;
    CNumberText m_UNDERLINE;
    CNumberText m_ANIM;
    CNumberText m_AUTH;
    CNumberText m_NUM1;
    CNumberText m_NUM2;
    CNumberText m_NUM3;
    CNumberText m_NUM4;
    QString m_TXT1;
    QString m_TXT2;
    QString m_TXT3;
    QString m_TXT4;

    static const TableDef<CRichFontSet>& Def();

    // The row as a format: each number truncated to an integer of the field's
    // width (0 when empty); the face name is FAMILY cut to 31 characters.
    bool GetCharFormat(kv::RichCharFormat& format) const;
    // The format into the row's columns (FAMILY takes the face name).
    bool SetCharFormat(const kv::RichCharFormat& format);
};
extern template class CTableSet<CRichFontSet>;

// KV_GRAPHICS: one picture placed on a log between two depths.
class CGraphicsSet : public CTableSet<CGraphicsSet> {
public:
    explicit CGraphicsSet(CDynaDatabase* db = nullptr) : CTableSet(db) { InitFromDef(); }

    QString m_UWI;
    QString m_GROUP_ID;
    CNumberText m_TOP_DEPTH;
    CNumberText m_SCALE;
    CNumberText m_ALIGNMENT;
    CNumberText m_BASE_DEPTH;
    CNumberText m_LOCK_ASPECT;
    CNumberText m_LOCK_BOTTOM;
    QString m_REMARK;
    CNumberText m_GRAPHICS_POSX;
    QByteArray m_GRAPHIC;

    static const TableDef<CGraphicsSet>& Def();

    // True when no picture of this well and group lies at this TOP_DEPTH. A
    // database error is passed on to the caller (kv::DbError), never taken for
    // "new": that would add the picture a second time.
    bool IsNewRecord() override;
};
extern template class CTableSet<CGraphicsSet>;

// KV_LINKS: one file linked to a depth of a log.
class CLinksSet : public CTableSet<CLinksSet> {
public:
    explicit CLinksSet(CDynaDatabase* db = nullptr) : CTableSet(db) { InitFromDef(); }

    QString m_UWI;
    QString m_LOG_ID;
    CNumberText m_LINKDEPTH;
    CNumberText m_LINKXPOS;
    QString m_LINK_PATH; // folder of the linked file
    QString m_LINK_FILE; // its name
    QString m_LINK_REMARK;

    // Content of the linked file while the row travels in an archive.
    QByteArray m_fileBytes;

    static const TableDef<CLinksSet>& Def();

    // Reads LINK_PATH + LINK_FILE whole into m_fileBytes (before the row is
    // stored). A missing file leaves it empty silently; a file error shows
    // "Failed to open " and the name. A LINK_FILE that is not a single file
    // name is refused with a message. True when bytes were read.
    bool ReadLinkedFile();
    // Writes m_fileBytes into the home directory's "Linked_Files" folder (after
    // the row is loaded) and points LINK_PATH there. With no home directory:
    // "Home Directory is invalid!" (caption "INI Error"), LINK_PATH empty,
    // nothing written. LINK_FILE must be a single file name, else it is
    // refused. An existing file with other content is replaced only when the
    // user agrees. True when the file holds the bytes afterwards.
    bool WriteLinkedFile();
};
extern template class CTableSet<CLinksSet>;
