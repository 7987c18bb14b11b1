/*
 * Edits a well identifier (UWI) as the parts of a DLS or NTS land description or as a free name,
 * and moves a well's data to a changed UWI. Opening the dialog picks the form, splits the UWI into
 * parts and loads the fields; OK reads the fields back, composes the UWI and checks it. The
 * compose and split functions are pairs that must keep the same field order and widths.
 * MoveWellUwi stands apart from the dialog: it takes the old and new UWI and carries the change
 * through the symbol folders and the database rows, undoing both when a step fails.
 */
#include "forms/uwi_format_dlg.h"

#include "common/dyna_database.h"
#include "common/message_box.h"
#include "common/subfolder.h"
#include "common/text_validation.h"
#include "common/window_helpers.h"
#include "platform/db_error.h"
#include "platform/folder_file.h"
#include "platform/profile.h"
#include "platform/sql_text.h"
#include "schema/project_sets.h"
#include "schema/uwi_tables.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstdio>
#include <tuple>
#include <vector>

namespace {

using kv::Ctl;
namespace cs = kv::cs;

const char* const kMsgRoad = "Only 0 or A is allowed.";                              // 2004
const char* const kMsgLocEx = "Must have two characters and they cannot be spaces."; // 2005
const char* const kMsgLength = "UWI must be exactly 16 characters long.";            // 2006

// Builds the layout in code. The ids tie the fields to doDataExchange, and -1 marks labels and
// groups that are not addressed later.
kv::DialogTemplate makeTemplate() {
    using D = CUWIFormatDlg;
    std::vector<kv::ControlEntry> c;
    c.push_back({-1, Ctl::Static, "Use:", 6, 8, 24, 8});
    c.push_back({D::IdForm, Ctl::ComboBox, "", 32, 6, 70, 60, cs::DropList | cs::Sort});
    c.push_back({-1, Ctl::Static, "UWI / API:", 112, 8, 40, 8});
    c.push_back({D::IdUwi, Ctl::Edit, "", 154, 6, 90, 12, cs::ReadOnly});

    // One row of part fields: label above, edit below.
    auto row = [&c](int y, const char* group,
                    std::initializer_list<std::tuple<int, const char*, int>> parts,
                    int groupId = -1) {
        c.push_back({groupId, Ctl::GroupBox, group, 4, y, 372, 42});
        // The fields are set from left to right, each starting where the one before ends: in the
        // DLS row the survey system is at 8, the next field at 8 + 44 = 52, the third at 52 + 30 =
        // 82.
        int x = 8;
        for (const auto& [id, label, w] : parts) {
            c.push_back({-1, Ctl::Static, label, x, y + 10, w, 8});
            // The E/W field is the one drop-down list among the parts; the others are edits, and
            // the fixed NTS character can be seen but not typed over.
            const bool list = id == D::IdDlsDirection;
            unsigned style = id == D::IdNtsFixed ? cs::ReadOnly : 0u;
            // The field is 2 units narrower than its label, which leaves a gap before the next
            // one.
            c.push_back({id, list ? Ctl::ComboBox : Ctl::Edit, "", x, y + 20, w - 2, list ? 40 : 12,
                         list ? cs::DropList : style});
            x += w;
        }
    };
    row(24, "DLS (Dominion Land Survey System)",
        {{D::IdDlsSystem, "Survey System", 44},
         {D::IdDlsLocEx, "Loc. Ex.", 30},
         {D::IdDlsLsd, "LSD", 26},
         {D::IdDlsSection, "Sec.", 26},
         {D::IdDlsTownship, "Township", 36},
         {D::IdDlsRange, "Range", 28},
         {D::IdDlsDirection, "E/W", 28},
         {D::IdDlsMeridian, "Mer.", 26},
         {D::IdDlsRoad, "0/A", 24},
         {D::IdDlsEvent, "Event Sequence", 60}});
    row(70, "NTS (National Topographic Series System)",
        {{D::IdNtsSystem, "Survey System", 44},
         {D::IdNtsLocEx, "Loc. Ex.", 30},
         {D::IdNtsQuarter, "1/4", 22},
         {D::IdNtsUnit, "Unit", 26},
         {D::IdNtsBlock, "Block", 26},
         {D::IdNtsPrimaryQuad, "P. Quad.", 34},
         {D::IdNtsLetterQuad, "L. Quad.", 32},
         {D::IdNtsSixteenth, "Sixteenth", 36},
         {D::IdNtsFixed, "", 20},
         {D::IdNtsEvent, "Event Sequence", 60}});
    c.push_back({D::IdNameGroup, Ctl::GroupBox, "Name", 4, 116, 372, 30});
    c.push_back({D::IdName, Ctl::Edit, "", 8, 128, 120, 12});
    c.push_back({kv::IdOk, Ctl::PushButton, "OK", 250, 152, 50, 14, cs::Default});
    c.push_back({kv::IdCancel, Ctl::PushButton, "Cancel", 306, 152, 50, 14});
    return {CUWIFormatDlg::IDD, QStringLiteral("UWI / API Format"), 380, 172, std::move(c)};
}

// The sign counts towards the width: -5 in width 3 gives "-05". A number too long for the width is
// not cut, so 200 in width 2 stays "200" and makes the whole text longer.
QString zeroPadded(int value, int width) {
    // Widened before the minus, because the smallest int has no positive counterpart in int.
    const QString digits = QString::number(value < 0 ? -qint64(value) : qint64(value));
    const QString sign = value < 0 ? QStringLiteral("-") : QString();
    return sign + digits.rightJustified(width - int(sign.size()), u'0');
}

// Blanks go on the left: "A" in width 2 gives " A". An empty one-character part becomes a blank,
// which keeps the later parts in their columns.
QString padded(const QString& text, int width) {
    return text.rightJustified(width, u' ');
}

// Reads fields as the C library's scanf does for %Nd and %Nc: an integer skips
// white space and takes at most N characters; a character field takes exactly
// N. The first field that does not read stops all that follow.
class FieldReader {
public:
    explicit FieldReader(const QString& text) : text_(text) {}
    // A field that cannot be read leaves `out` as it was, so a short UWI keeps the caller's values
    // in its remaining parts.
    void number(int width, int& out) {
        if (stopped_)
            return;
        // White space skipped here does not count towards the width; the limit is taken from the
        // first character after it.
        while (pos_ < text_.size() && text_.at(pos_).isSpace())
            ++pos_;
        qsizetype end = pos_;
        const qsizetype limit = std::min(text_.size(), pos_ + width);
        // A sign uses up one of the N characters.
        if (end < limit && (text_.at(end) == u'-' || text_.at(end) == u'+'))
            ++end;
        const qsizetype digitsFrom = end;
        // isDigit also accepts digits of other scripts, so the code point is held to ASCII.
        while (end < limit && text_.at(end).isDigit() && text_.at(end).unicode() < 128)
            ++end;
        // A lone sign is no number either, and stops the reader as well.
        if (end == digitsFrom) {
            stopped_ = true;
            return;
        }
        out = text_.mid(pos_, end - pos_).toInt();
        pos_ = end;
    }
    void chars(int width, QString& out) {
        if (stopped_)
            return;
        // Too few characters left is a failure, not a shorter field.
        if (text_.size() - pos_ < width) {
            stopped_ = true;
            return;
        }
        out = text_.mid(pos_, width);
        // Turns the blank that padded writes for an empty one-character part back into an empty
        // text. Wider fields keep their blanks.
        if (width == 1 && out.trimmed().isEmpty())
            out.clear();
        pos_ += width;
    }

private:
    QString text_;
    qsizetype pos_ = 0;
    bool stopped_ = false;
};

void warn(const QString& text) {
    TaskModalMessageBox(nullptr, text, QString(), kv::mb::Ok | kv::mb::IconWarning);
}

void error(const QString& text, const QString& caption = QString()) {
    TaskModalMessageBox(nullptr, text, caption, kv::mb::Ok | kv::mb::IconError);
}

// Exactly two characters, neither a blank.
void checkLocEx(kv::DataExchange& dx, const QString& value) {
    if (!dx.saving())
        return;
    if (value.size() != 2 || value.at(0) == u' ' || value.at(1) == u' ') {
        dx.message(QString::fromLatin1(kMsgLocEx), kv::mb::Ok | kv::mb::IconWarning);
        dx.fail();
    }
}

// A minimum above the maximum means no range check; the survey system numbers pass 1 and 0 for
// that.
void exchangeInt(kv::DataExchange& dx, int id, int& value, int min, int max) {
    dx.text(id, value);
    if (min <= max)
        dx.minMax(value, min, max);
}

// The text is exchanged first, so that on saving the length test sees what was typed.
void exchangeChars(kv::DataExchange& dx, int id, QString& value, int max) {
    dx.text(id, value);
    dx.maxChars(value, max);
}

} // namespace

// ---------------------------------------------------------------------------
// Compose and split

QString ComposeDlsUwi(const DlsUwiParts& p) {
    // The widths 1, 2, 2, 2, 3, 2, 1, 1, 1 and 1 add up to 16. System 1, "00", LSD 6, section 12,
    // township 45, range 7, "W", meridian 4, "0" and event 2 give "100061204507W402".
    return QString::number(p.system) + padded(p.locEx, 2) + zeroPadded(p.lsd, 2) +
           zeroPadded(p.section, 2) + zeroPadded(p.township, 3) + zeroPadded(p.range, 2) +
           padded(p.direction, 1) + QString::number(p.meridian) + padded(p.roadAllowance, 1) +
           QString::number(p.event);
}

QString ComposeNtsUwi(const NtsUwiParts& p) {
    // The widths 1, 2, 1, 3, 1, 3, 1, 2, 1 and 1 also make 16. System 2, "00", "A", unit 33, "B",
    // 94, "H", 8, a fixed "0" and event 1 give "200A033B094H0801".
    return QString::number(p.system) + padded(p.locEx, 2) + padded(p.quarter, 1) +
           zeroPadded(p.unit, 3) + padded(p.block, 1) + zeroPadded(p.primaryQuad, 3) +
           padded(p.letterQuad, 1) + zeroPadded(p.sixteenth, 2) + padded(p.fixed, 1) +
           QString::number(p.event);
}

// Reads the widths of ComposeDlsUwi in the same order; a change in one needs the same change in
// the other. Ranges are not checked here but when the dialog saves.
void SplitDlsUwi(const QString& uwi, DlsUwiParts& p) {
    FieldReader r(uwi);
    r.number(1, p.system);
    r.chars(2, p.locEx);
    r.number(2, p.lsd);
    r.number(2, p.section);
    r.number(3, p.township);
    r.number(2, p.range);
    r.chars(1, p.direction);
    r.number(1, p.meridian);
    r.chars(1, p.roadAllowance);
    r.number(1, p.event);
}

// The counterpart of ComposeNtsUwi, bound to its order and widths in the same way.
void SplitNtsUwi(const QString& uwi, NtsUwiParts& p) {
    FieldReader r(uwi);
    r.number(1, p.system);
    r.chars(2, p.locEx);
    r.chars(1, p.quarter);
    r.number(3, p.unit);
    r.chars(1, p.block);
    r.number(3, p.primaryQuad);
    r.chars(1, p.letterQuad);
    r.number(2, p.sixteenth);
    r.chars(1, p.fixed);
    r.number(1, p.event);
}

// ---------------------------------------------------------------------------
// The dialog

CUWIFormatDlg::CUWIFormatDlg(QWidget* parent) : Dialog(makeTemplate(), parent) {}

// Puts the idle text back in the status line, however the dialog was closed.
CUWIFormatDlg::~CUWIFormatDlg() {
    kv::ui().statusText(QStringLiteral("For Help, press F1"));
}

// Loading fills the fields of all forms, while saving reads and checks those of the chosen form
// alone; otherwise the blank parts of an unused form would block OK. The form is exchanged first
// because the later tests depend on it.
void CUWIFormatDlg::doDataExchange(kv::DataExchange& dx) {
    dx.comboTextExact(IdForm, m_strSurveySystem);
    dx.text(IdUwi, m_strUWI);
    const bool all = dx.loading();
    if (all || m_strSurveySystem == QLatin1String("DLS")) {
        exchangeInt(dx, IdDlsSystem, m_dls.system, 1, 0);
        exchangeChars(dx, IdDlsLocEx, m_dls.locEx, 2);
        checkLocEx(dx, m_dls.locEx);
        exchangeInt(dx, IdDlsLsd, m_dls.lsd, 1, 16);
        exchangeInt(dx, IdDlsSection, m_dls.section, 1, 36);
        exchangeInt(dx, IdDlsTownship, m_dls.township, 1, 200);
        exchangeInt(dx, IdDlsRange, m_dls.range, 1, 99);
        dx.comboText(IdDlsDirection, m_dls.direction);
        dx.maxChars(m_dls.direction, 1);
        exchangeInt(dx, IdDlsMeridian, m_dls.meridian, 1, 6);
        exchangeChars(dx, IdDlsRoad, m_dls.roadAllowance, 1);
        // Tested on saving only, so a part still empty can be loaded without a message.
        if (dx.saving() && m_dls.roadAllowance != QLatin1String("0") &&
            m_dls.roadAllowance != QLatin1String("A")) {
            dx.message(QString::fromLatin1(kMsgRoad), kv::mb::Ok | kv::mb::IconWarning);
            dx.fail();
        }
        exchangeInt(dx, IdDlsEvent, m_dls.event, 0, 9);
    }
    if (all || m_strSurveySystem == QLatin1String("NTS")) {
        exchangeInt(dx, IdNtsSystem, m_nts.system, 1, 0);
        exchangeChars(dx, IdNtsLocEx, m_nts.locEx, 2);
        checkLocEx(dx, m_nts.locEx);
        exchangeChars(dx, IdNtsQuarter, m_nts.quarter, 1);
        exchangeInt(dx, IdNtsUnit, m_nts.unit, 1, 999);
        exchangeChars(dx, IdNtsBlock, m_nts.block, 1);
        exchangeInt(dx, IdNtsPrimaryQuad, m_nts.primaryQuad, 1, 999);
        exchangeChars(dx, IdNtsLetterQuad, m_nts.letterQuad, 1);
        exchangeInt(dx, IdNtsSixteenth, m_nts.sixteenth, 1, 16);
        exchangeChars(dx, IdNtsFixed, m_nts.fixed, 1);
        exchangeInt(dx, IdNtsEvent, m_nts.event, 0, 9);
    }
    // Both names mean the same form: onInitDialog renames the entry for imperial units.
    if (all || m_strSurveySystem == QLatin1String("Name") ||
        m_strSurveySystem == QLatin1String("API / Name"))
        dx.text(IdName, m_strName);
}

bool CUWIFormatDlg::onInitDialog() {
    // Held false while the boxes are filled, so that a change of selection does not reach
    // OnFormChanged, which would clear the UWI. The early returns below leave it false.
    initialised_ = false;
    Dialog::onInitDialog();
    resetContent(IdForm);
    for (const char* form : {"DLS", "NTS", "Name"})
        addString(IdForm, QString::fromLatin1(form));
    resetContent(IdDlsDirection);
    addString(IdDlsDirection, QStringLiteral("W"));
    addString(IdDlsDirection, QStringLiteral("E"));

    // The form stored with the well's log.
    QString stored;
    if (!m_pDatabase) {
        error(QStringLiteral("DB is null"));
        return true;
    }
    try {
        CProjectSet project(m_pDatabase);
        project.m_filter = QStringLiteral("PRIMARY_UWI = ") + kv::sqlQuote(m_strUWI);
        if (!project.Open(CDynaRecordset::snapshot)) {
            error(QStringLiteral("Project set didn't open!!!"));
            return true;
        }
        // No row leaves the stored form empty, and the form is then judged from the units and the
        // UWI itself.
        if (!project.IsEOF())
            stored = project.m_SURVEY_SYS;
        project.Close();
    } catch (const kv::DbError&) {
        error(QStringLiteral("Project set didn't open!!!"));
        return true;
    }

    limitText(IdName, 20);
    CenterOnDesktop(this);
    // Kept for onOK, which tells from it whether the UWI was changed.
    m_strOldUWI = m_strUWI;
    int focus = -1;

    const bool imperial = m_strUnits.startsWith(u'I');
    if (imperial) {
        const int at = findStringExact(IdForm, -1, QStringLiteral("Name"));
        // The entry is replaced at its own index, which is then selected.
        if (at >= 0) {
            deleteString(IdForm, at);
            insertString(IdForm, at, QStringLiteral("API / Name"));
            setCurSel(IdForm, at);
        }
        setItemText(IdNameGroup, QStringLiteral("API Code / Name"));
        // A form set by the caller is kept at this point, though the UWI below can still decide
        // otherwise.
        if (m_strSurveySystem.isEmpty()) {
            m_strSurveySystem = QStringLiteral("Name");
            focus = IdName;
        }
    }

    if (!m_strUWI.isEmpty()) {
        // The whole UWI goes into the name field unsplit.
        auto asName = [&] {
            m_strSurveySystem = QStringLiteral("Name");
            m_strName = m_strUWI;
            focus = IdName;
        };
        // The stored form outranks a guess from the UWI. A stored text that is none of the known
        // forms leaves the form and the parts as they are.
        if (!stored.isEmpty()) {
            if (stored == QLatin1String("Name") || stored == QLatin1String("API / Name")) {
                asName();
            } else if (stored == QLatin1String("DLS")) {
                m_strSurveySystem = stored;
                SplitDlsUwi(m_strUWI, m_dls);
                focus = IdDlsLocEx;
            } else if (stored == QLatin1String("NTS")) {
                m_strSurveySystem = stored;
                SplitNtsUwi(m_strUWI, m_nts);
                focus = IdNtsLocEx;
            }
        } else if (m_strUnits.startsWith(u'M') && m_strUWI.startsWith(u'1')) {
            m_strSurveySystem = QStringLiteral("DLS");
            SplitDlsUwi(m_strUWI, m_dls);
            focus = IdDlsLocEx;
        } else if (m_strUnits.startsWith(u'M') && m_strUWI.startsWith(u'2')) {
            m_strSurveySystem = QStringLiteral("NTS");
            SplitNtsUwi(m_strUWI, m_nts);
            focus = IdNtsLocEx;
        } else {
            asName();
        }
    } else if (m_strUnits == QLatin1String("Metric")) {
        m_strSurveySystem = QStringLiteral("DLS");
        focus = IdDlsLocEx;
    } else {
        m_strSurveySystem = QStringLiteral("Name");
        focus = IdName;
    }

    // Comes after the split, so that the fields show the parts, and before the focus is set.
    updateData(false);
    if (focus >= 0)
        setFocusTo(focus);
    initialised_ = true;
    return false;
}

// Starts the new form from blank parts: what was typed for the old form is dropped, including the
// UWI shown. The two survey system numbers are carried over.
void CUWIFormatDlg::OnFormChanged() {
    const DlsUwiParts freshDls;
    const NtsUwiParts freshNts;
    const int dlsSystem = m_dls.system;
    const int ntsSystem = m_nts.system;
    m_dls = freshDls;
    m_nts = freshNts;
    m_dls.system = dlsSystem;
    m_nts.system = ntsSystem;
    m_strUWI.clear();
    m_strName.clear();
    // Read from the box before the members are loaded back, since loading would otherwise put the
    // old form there again.
    m_strSurveySystem = stringAt(IdForm, curSel(IdForm));
    updateData(false);
    if (m_strSurveySystem == QLatin1String("DLS"))
        setFocusTo(IdDlsLocEx);
    else if (m_strSurveySystem == QLatin1String("NTS"))
        setFocusTo(IdNtsLocEx);
    else if (m_strSurveySystem == QLatin1String("Name"))
        setFocusTo(IdName);
}

void CUWIFormatDlg::onOK() {
    const QString form = stringAt(IdForm, curSel(IdForm));
    if (form == QLatin1String("DLS") || form == QLatin1String("NTS")) {
        // A field that fails its check keeps the dialog open with the UWI not yet composed.
        if (!updateData(true))
            return;
        m_strUWI = form == QLatin1String("DLS") ? ComposeDlsUwi(m_dls) : ComposeNtsUwi(m_nts);
        // Shows the composed UWI before its length is tested, so the user sees the text that a
        // warning is about.
        updateData(false);
        // The survey system has no range check, so this catches what it can do to the length: a
        // system of 12 gives 17 characters.
        if (m_strUWI.size() != 16) {
            warn(QString::fromLatin1(kMsgLength));
            return;
        }
    } else if (form == QLatin1String("Name") || form == QLatin1String("API / Name")) {
        if (!updateData(true))
            return;
        // A name is taken as typed; the rule of 16 characters holds for DLS and NTS alone.
        m_strUWI = m_strName;
    } else {
        return;
    }
    if (!ValidateNameChars(m_strUWI, QStringLiteral("UWI"), false))
        return;
    // A well that had no UWI before does not count as changed, so a first UWI is not reported as a
    // move.
    m_bUWIChanged = !m_strOldUWI.isEmpty() && m_strOldUWI != m_strUWI;
    endDialog(kv::IdOk);
}

bool CUWIFormatDlg::onCommand(int id, kv::Notify code) {
    if (id == IdForm && code == kv::Notify::SelChange) {
        // The notice counts as handled even when it is ignored during the set-up.
        if (initialised_)
            OnFormChanged();
        return true;
    }
    return Dialog::onCommand(id, code);
}

// ---------------------------------------------------------------------------
// Moving a well to a new UWI

QString ProfileHomeDirectory() {
    // Gives an empty text when the setting is absent.
    return kv::profile().readString(QStringLiteral("General"), QStringLiteral("Home Directory"),
                                    QString());
}

namespace {

QString renameErrorText(int err) {
    switch (err) {
    // The grouped codes differ in cause but get the same message. EINVAL also comes from
    // MoveWellUwi itself, when the new UWI cannot be the name of a folder.
    case EACCES:
    case EPERM:
        return QStringLiteral("Error: No access");
    case ENOENT:
    case ENOTDIR:
        return QStringLiteral("Error: File or Path not found");
    case EINVAL:
        return QStringLiteral("Error: Name contains invalid characters");
    default:
        return QStringLiteral("Unknown Error");
    }
}

// One rename that took place, kept so that it can be undone.
struct FolderRename {
    QString from, to;
};

} // namespace

// The callback must write the well row under the new UWI, since the remaining rows are moved after
// it. An empty or unchanged old UWI needs no move: the callback runs alone, with no transaction
// opened here. On failure the exception reaches the caller after the undo.
void MoveWellUwi(CDynaDatabase& db, const QString& oldUwi, const QString& newUwi,
                 const QString& homeDir, const std::function<void()>& writeWell) {
    if (oldUwi.isEmpty() || oldUwi == newUwi) {
        writeWell();
        return;
    }
    // Refused before a folder is renamed or the well row written.
    RefuseUwiChangeUnlessListChanger(db, oldUwi);
    // The setting may be a Windows path ("C:\KORVELAN\").
    const QString home = kv::mapStoredPath(homeDir);

    std::vector<FolderRename> done;
    // Undoes the renames, last one first. It ignores a rename that fails, so that the others are
    // still tried.
    auto renameBack = [&done] {
        for (auto it = done.rbegin(); it != done.rend(); ++it)
            std::rename(QFile::encodeName(it->to).constData(),
                        QFile::encodeName(it->from).constData());
        done.clear();
    };

    // Within a caller's transaction the caller commits.
    const bool own = db.BeginTrans();
    try {
        // With "W1" moved to "W2", symbol/W1 becomes symbol/W2 and symbolm/W1 becomes symbolm/W2.
        // If the second fails, the first is renamed back.
        for (const char* folder : {"symbol", "symbolm"}) {
            const QString parent = kv::subfolderOf(home, QString::fromLatin1(folder));
            const QString from = kv::subfolderOf(parent, oldUwi);
            if (from.isEmpty())
                continue; // no folder of this well (a UWI that is no single name has none)
            // Left empty when the new UWI is not a single file name. That matters only to a well
            // that has a folder; one without has already gone on to the next.
            const QString to = kv::isSingleFileName(newUwi) ? parent + u'/' + newUwi : QString();
            int err = EINVAL;
            // An existing target is refused beforehand, because on POSIX systems rename may
            // silently replace an empty folder.
            if (!to.isEmpty() && !QFileInfo::exists(to)) {
                err = std::rename(QFile::encodeName(from).constData(),
                                  QFile::encodeName(to).constData()) == 0
                          ? 0
                          : errno;
            } else if (!to.isEmpty()) {
                err = EEXIST;
            }
            if (err != 0) {
                TaskModalMessageBox(nullptr, renameErrorText(err), QStringLiteral("File Error"),
                                    kv::mb::Ok | kv::mb::IconError);
                // Thrown inside the try, so the handler below undoes a folder renamed in an
                // earlier pass.
                throw kv::DbError(
                    QStringLiteral("The UWI was not changed: the folder %1 could not be "
                                   "renamed.")
                        .arg(QDir::toNativeSeparators(from)),
                    QString());
            }
            // Noted only after the rename worked, so the undo touches nothing that was not moved.
            done.push_back({from, to});
        }
        // The well row first: rows that follow it by a foreign key move with
        // it. Then every other row of the well, and the rows that name it.
        writeWell();
        MoveUwiRows(db, oldUwi, newUwi);
        if (own)
            db.CommitTrans();
    } catch (...) {
        // Catches everything, since the callback may throw any type. A failing rollback is
        // swallowed so that the folders are still renamed back and the caller gets the first
        // error, not this one.
        try {
            if (own)
                db.Rollback();
        } catch (const kv::DbError&) {
        }
        renameBack();
        // Passes on the original exception with its type unchanged.
        throw;
    }
}
