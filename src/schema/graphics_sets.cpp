/*
 * Describes three tables behind a log's display and moves their content into and out of other
 * forms. Each Def() builds one static definition on its first call, tying column names to members
 * and giving the key filter and the archive versions. Font rows turn into a character format and
 * back. Picture rows check for themselves whether they are already stored. Link rows read the
 * linked file before the row is stored in an archive and write it out after the row is loaded,
 * with m_fileBytes carrying the content between the two steps.
 */
#include "schema/graphics_sets.h"

#include "common/message_box.h"
#include "platform/db_error.h"
#include "platform/folder_file.h"
#include "platform/interaction.h"
#include "platform/profile.h"
#include "platform/sql_text.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cmath>
#include <cstdint>
#include <limits>

// ---- KV_RCH_FONTS ----

const TableDef<CRichFontSet>& CRichFontSet::Def() {
    using C = CRichFontSet;
    // TYPE drops out of the filter when it is empty, so the row is then looked up by the well
    // alone. NUM1 to NUM4 and TXT1 to TXT4 are ordinary columns here, but the format conversions
    // below neither read nor set them.
    static const TableDef<C> def{
        .table = "KV_RCH_FONTS",
        .columns = {Text("UWI", &C::m_UWI),          Text("TYPE", &C::m_TYPE),
                    Num("CB_SIZE", &C::m_CB_SIZE),   Num("MASK", &C::m_MASK),
                    Num("EFFECTS", &C::m_EFFECTS),   Num("HEIGHT", &C::m_HEIGHT),
                    Num("OFFSET", &C::m_OFFSET),     Num("TXT_CLR", &C::m_TXT_CLR),
                    Num("CHAR_SET", &C::m_CHAR_SET), Num("PITCH", &C::m_PITCH),
                    Text("FAMILY", &C::m_FAMILY),    Num("WEIGHT", &C::m_WEIGHT),
                    Num("SPACING", &C::m_SPACING),   Num("BK_CLR", &C::m_BK_CLR),
                    Num("LCID", &C::m_LCID),         Num("STYLE", &C::m_STYLE),
                    Num("KERN", &C::m_KERN),         Num("UNDERLINE", &C::m_UNDERLINE),
                    Num("ANIM", &C::m_ANIM),         Num("AUTH", &C::m_AUTH),
                    Num("NUM1", &C::m_NUM1),         Num("NUM2", &C::m_NUM2),
                    Num("NUM3", &C::m_NUM3),         Num("NUM4", &C::m_NUM4),
                    Text("TXT1", &C::m_TXT1),        Text("TXT2", &C::m_TXT2),
                    Text("TXT3", &C::m_TXT3),        Text("TXT4", &C::m_TXT4)},
        // One format per well and kind of text.
        .key = {.guard = "UWI",
                .terms = {{"UWI = ", "UWI"}, {" AND TYPE = ", "TYPE", KeyTerm::IfNotEmpty}},
                .selects = KeyDef::OneRecord},
        // Whole row from 9.0.0.7 on; an older archive reads nothing and the
        // fields keep what they held (not emptied).
        .archive = {.gates = {{"UWI", "9.0.0.7", nullptr}}},
        .rowName = "text box font",
        .rowsName = "text box fonts",
    };
    return def;
}

namespace {

// The value truncated toward zero and kept in the field's width (the low bits,
// as the stored rows were written); 0 when empty or not finite.
template <class U> U FieldValue(const CNumberText& n) {
    // Cutting the fraction first makes 3.9 give 3 and -3.9 give -3.
    const double v = std::trunc(n.GetValue(0));
    // NaN and infinity must leave here, because converting them to an integer is undefined in C++.
    if (!std::isfinite(v))
        return 0;
    // Both limits are exact doubles. The largest 64-bit integer is not: it would round up to 2^63,
    // which no longer fits, so the upper limit is 2^63 - 1024.
    constexpr double lo = static_cast<double>(std::numeric_limits<std::int64_t>::min());
    constexpr double hi = 9223372036854774784.0; // largest double below 2^63
    const std::int64_t whole = static_cast<std::int64_t>(v < lo ? lo : (v > hi ? hi : v));
    // Going through the unsigned type keeps the low bits of a negative number: -1 as 32 unsigned
    // bits gives 4294967295, 300 as 8 bits gives 44, and 70000 as 16 signed bits gives 4464.
    return static_cast<U>(static_cast<std::uint64_t>(whole));
}

} // namespace

// Returns true even for an empty row, whose numbers all come out as 0. The type given to
// FieldValue must match the field it fills, since it decides how many bits survive and whether
// they are read as signed.
bool CRichFontSet::GetCharFormat(kv::RichCharFormat& f) const {
    f.size = FieldValue<std::uint32_t>(m_CB_SIZE);
    f.mask = FieldValue<std::uint32_t>(m_MASK);
    f.effects = FieldValue<std::uint32_t>(m_EFFECTS);
    f.height = FieldValue<std::int32_t>(m_HEIGHT);
    f.offset = FieldValue<std::int32_t>(m_OFFSET);
    f.textColor = FieldValue<std::uint32_t>(m_TXT_CLR);
    f.charSet = FieldValue<std::uint8_t>(m_CHAR_SET);
    f.pitchAndFamily = FieldValue<std::uint8_t>(m_PITCH);
    f.faceName = m_FAMILY.left(kv::kFaceNameMax);
    f.weight = FieldValue<std::uint16_t>(m_WEIGHT);
    f.spacing = FieldValue<std::int16_t>(m_SPACING);
    f.backColor = FieldValue<std::uint32_t>(m_BK_CLR);
    f.lcid = FieldValue<std::uint32_t>(m_LCID);
    // No column holds this field, so it is set here instead of keeping whatever the caller's
    // format held.
    f.reserved = 0;
    f.style = FieldValue<std::int16_t>(m_STYLE);
    f.kerning = FieldValue<std::uint16_t>(m_KERN);
    f.underlineType = FieldValue<std::uint8_t>(m_UNDERLINE);
    f.animation = FieldValue<std::uint8_t>(m_ANIM);
    f.revAuthor = FieldValue<std::uint8_t>(m_AUTH);
    return true;
}

// Leaves UWI and TYPE alone, so the caller must name the row separately. The reserved field is not
// stored.
bool CRichFontSet::SetCharFormat(const kv::RichCharFormat& f) {
    m_CB_SIZE.SetValue(f.size);
    m_MASK.SetValue(f.mask);
    m_EFFECTS.SetValue(f.effects);
    m_HEIGHT.SetValue(f.height);
    m_OFFSET.SetValue(f.offset);
    m_TXT_CLR.SetValue(f.textColor);
    m_CHAR_SET.SetValue(f.charSet);
    m_PITCH.SetValue(f.pitchAndFamily);
    m_FAMILY = f.faceName.left(kv::kFaceNameMax);
    m_WEIGHT.SetValue(f.weight);
    m_SPACING.SetValue(f.spacing);
    m_BK_CLR.SetValue(f.backColor);
    m_LCID.SetValue(f.lcid);
    m_STYLE.SetValue(f.style);
    m_KERN.SetValue(f.kerning);
    m_UNDERLINE.SetValue(f.underlineType);
    m_ANIM.SetValue(f.animation);
    m_AUTH.SetValue(f.revAuthor);
    return true;
}

// ---- KV_GRAPHICS ----

const TableDef<CGraphicsSet>& CGraphicsSet::Def() {
    using C = CGraphicsSet;
    // The key filter stops at the group and leaves TOP_DEPTH out, so it can match several pictures
    // of one group. IsNewRecord therefore builds a narrower filter of its own.
    static const TableDef<C> def{
        .table = "KV_GRAPHICS",
        .columns = {Text("UWI", &C::m_UWI), Text("GROUP_ID", &C::m_GROUP_ID),
                    Num("TOP_DEPTH", &C::m_TOP_DEPTH, 2), Num("SCALE", &C::m_SCALE),
                    Num("ALIGNMENT", &C::m_ALIGNMENT, 2), Num("BASE_DEPTH", &C::m_BASE_DEPTH, 2),
                    Num("LOCK_ASPECT", &C::m_LOCK_ASPECT), Num("LOCK_BOTTOM", &C::m_LOCK_BOTTOM),
                    Text("REMARK", &C::m_REMARK), Num("GRAPHICS_POSX", &C::m_GRAPHICS_POSX, 4),
                    Blob("GRAPHIC", &C::m_GRAPHIC)},
        .key = {.guard = "UWI", .terms = {{"UWI = ", "UWI"}, {" AND GROUP_ID = ", "GROUP_ID"}}},
        // The picture travels before REMARK. An archive of 5.0 carries three
        // texts after UWI in place of GROUP_ID (dropped, GROUP_ID "0"); one
        // below 5.0 carries nothing (GROUP_ID "0", GRAPHICS_POSX 0).
        // GRAPHICS_POSX keeps its value when not in the archive.
        .archive = {.order = {"UWI", "GROUP_ID", "TOP_DEPTH", "SCALE", "ALIGNMENT", "BASE_DEPTH",
                              "LOCK_ASPECT", "LOCK_BOTTOM", "GRAPHIC", "REMARK", "GRAPHICS_POSX"},
                    .gates = {{"UWI", "5.0", nullptr}, {"GRAPHICS_POSX", "10.0.0.14", nullptr}}},
        .rowName = "picture",
        .rowsName = "pictures",
    };
    return def;
}

// Asks through a second recordset on the same database, so the fields and position of this one
// stay untouched.
bool CGraphicsSet::IsNewRecord() {
    CGraphicsSet probe(GetDatabase());
    // Only the existence of a row matters, so the picture bytes are not fetched.
    probe.m_fetchLongBinaries = false;
    probe.m_filter = SqlTextTerm("UWI", m_UWI) + QStringLiteral(" AND ") +
                     SqlTextTerm("GROUP_ID", m_GROUP_ID) + QStringLiteral(" AND TOP_DEPTH =") +
                     tabledef::NumberValueSql(m_TOP_DEPTH);
    // A failed open says nothing about the row and must not reach the test below.
    if (!probe.Open(CDynaRecordset::snapshot))
        throw kv::DbError(QStringLiteral("No database connection."), QString());
    // Standing at the beginning and the end at once means that the result is empty.
    const bool isNew = probe.IsBOF() && probe.IsEOF();
    probe.Close();
    return isNew;
}

// ---- KV_LINKS ----

const TableDef<CLinksSet>& CLinksSet::Def() {
    using C = CLinksSet;
    // The key names the well and, when set, the log, but neither depth nor file, so it can match
    // all links of a log. m_fileBytes is no column and never reaches the table.
    static const TableDef<C> def{
        .table = "KV_LINKS",
        .columns = {Text("UWI", &C::m_UWI), Text("LOG_ID", &C::m_LOG_ID),
                    Num("LINKDEPTH", &C::m_LINKDEPTH, 2), Num("LINKXPOS", &C::m_LINKXPOS, 2),
                    Text("LINK_PATH", &C::m_LINK_PATH), Text("LINK_FILE", &C::m_LINK_FILE),
                    Text("LINK_REMARK", &C::m_LINK_REMARK)},
        .key = {.terms = {{"UWI = ", "UWI"}, {" AND LOG_ID = ", "LOG_ID", KeyTerm::IfNotEmpty}}},
        // The seven values, then the file's bytes (ReadLinkedFile before storing,
        // WriteLinkedFile after loading). Nothing before 12.0.0.0.
        .archive = {.gates = {{"UWI", "12.0.0.0", nullptr}}},
        .rowName = "file link",
        .rowsName = "file links",
    };
    return def;
}

namespace {

void RefuseFileName(const QString& name) {
    TaskModalMessageBox(nullptr,
                        QStringLiteral("\"%1\" is not a plain file name; the linked file was not "
                                       "read or written.")
                            .arg(name),
                        QString(), kv::mb::Ok | kv::mb::IconError);
}

// Also reports a folder that cannot be created and a write that fails, not just a failed open.
void FailedToOpen(const QString& path) {
    TaskModalMessageBox(nullptr, QStringLiteral("Failed to open ") + path, QString(),
                        kv::mb::Ok | kv::mb::IconError);
}

} // namespace

bool CLinksSet::ReadLinkedFile() {
    // Cleared first, so that no early return leaves the bytes of an earlier file behind.
    m_fileBytes.clear();
    const QString path = kv::fileInFolder(m_LINK_PATH, m_LINK_FILE);
    if (path.isEmpty()) {
        RefuseFileName(m_LINK_FILE);
        return false;
    }
    QFile file(path);
    if (!file.exists())
        return false; // a link whose file is gone travels without content
    if (!file.open(QIODevice::ReadOnly)) {
        FailedToOpen(path);
        return false;
    }
    m_fileBytes = file.readAll();
    // A short read counts as a failure: part of a file must not travel as if it were the whole.
    if (m_fileBytes.size() != file.size()) {
        m_fileBytes.clear();
        return false;
    }
    return true;
}

bool CLinksSet::WriteLinkedFile() {
    const QString home =
        kv::profile().readString(QStringLiteral("General"), QStringLiteral("Home Directory"));
    // Assigned before the test, so that a missing home directory leaves LINK_PATH empty and not
    // pointing at the folder the archive brought along.
    m_LINK_PATH = home;
    if (home.isEmpty()) {
        TaskModalMessageBox(nullptr, QStringLiteral("Home Directory is invalid!"),
                            QStringLiteral("INI Error"), kv::mb::Ok | kv::mb::IconError);
        return false;
    }
    const QString folder = QDir(home).filePath(QStringLiteral("Linked_Files"));
    // Set before the content is looked at, so a link without bytes points here too. A home of
    // D:/wells gives D:/wells/Linked_Files/.
    m_LINK_PATH = folder + QLatin1Char('/');
    if (m_fileBytes.isEmpty())
        return false;
    const QString path = kv::fileInFolder(folder, m_LINK_FILE);
    if (path.isEmpty()) {
        RefuseFileName(m_LINK_FILE);
        return false;
    }
    if (!QDir().mkpath(folder)) {
        FailedToOpen(path);
        return false;
    }
    QFile existing(path);
    // An existing file of zero length is overwritten without a question, as it holds nothing to
    // lose.
    if (existing.exists() && existing.size() > 0) {
        if (!existing.open(QIODevice::ReadOnly)) {
            FailedToOpen(path);
            return false;
        }
        // Equal content needs neither a question nor a write, so loading the same archive twice
        // stays quiet.
        if (existing.readAll() == m_fileBytes)
            return true;
        // Closed before the replacement, since Windows can refuse to replace a file that is still
        // open.
        existing.close();
        m_symbolReplace = false;
        const int answer = TaskModalMessageBox(
            nullptr,
            QStringLiteral("File exists....\n\n\t") + QFileInfo(path).fileName() +
                QStringLiteral(
                    "\n\nDo you want to replace this file with the one in the EXP file?"),
            QStringLiteral("Symbol File Import Options"), kv::mb::YesNoCancel | kv::mb::IconError);
        // No and Cancel act alike: the existing file stays, m_symbolReplace stays false and the
        // caller gets false.
        if (answer != kv::IdYes)
            return false;
        m_symbolReplace = true;
    }
    if (!kv::writeFileWhole(path, m_fileBytes)) {
        FailedToOpen(path);
        return false;
    }
    return true;
}

// The table classes are instantiated here once; their header declares them
// extern so that no other file instantiates them again.
template class CTableSet<CRichFontSet>;
// A new table class needs its own line here; with only the extern declaration, the linker would
// find no code for it.
template class CTableSet<CGraphicsSet>;
template class CTableSet<CLinksSet>;
