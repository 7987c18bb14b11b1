/*
 * Rewrites the appearance columns of a group's annotation rows with a single UPDATE. The
 * constructor builds the controls and fills them through SetSettings from the values
 * ReadAnnoFontSettings finds in the settings file. Pressing Change runs OnChange, which gathers
 * the controls into an AnnoFontSettings and passes it to ApplyAnnoFontSettings. That function
 * validates, writes in a transaction and reports a failure itself, and the dialog closes only when
 * it returns true. The settings file is read here but not written, so a change does not become the
 * next default.
 */
#include "layers/rtf_annotation/anno_font_size_dlg.h"

#include "platform/dialog.h"
#include "app/app_dialogs.h"
#include "common/db_transaction.h"
#include "common/dialog_registry.h"
#include "common/dyna_database.h"
#include "common/field_exchange.h"
#include "platform/interaction.h"
#include "platform/profile.h"
#include "platform/sql_text.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>

namespace kv::rtfanno {

// The position in this list is what the settings file, the combo box and AnnoFontSettings carry,
// so reordering or inserting entries changes what a saved index means. Index 3, for example,
// stands for "120".
const QStringList& DisplayScaleChoices() {
    static const QStringList items{"0", "48", "96", "120", "160", "180", "240"};
    return items;
}

// The depth limits are not read, so they keep the struct's "0" and "0" and the dialog opens set to
// the whole group. A key that is absent yields the default given as the last argument.
AnnoFontSettings ReadAnnoFontSettings() {
    const IniFile& ini = profile();
    const QString g = QStringLiteral("General");
    AnnoFontSettings s;
    // Kept as text because the size box is editable; it is turned into a number only when the
    // settings are applied.
    s.fontSize = QString::number(ini.readInt(g, QStringLiteral("AnnoFont"), 10));
    s.indicator = ini.readString(g, QStringLiteral("AnnoHeadInd"), QStringLiteral(":"));
    s.headingBold = ini.readInt(g, QStringLiteral("AnnoHeadBLD"), 0) != 0;
    s.headingItalic = ini.readInt(g, QStringLiteral("AnnoHeadITL"), 0) != 0;
    s.headingUnderline = ini.readInt(g, QStringLiteral("AnnoHeadUDL"), 0) != 0;
    s.textBold = ini.readInt(g, QStringLiteral("AnnoTextBLD"), 0) != 0;
    s.textItalic = ini.readInt(g, QStringLiteral("AnnoTextITL"), 0) != 0;
    s.textUnderline = ini.readInt(g, QStringLiteral("AnnoTextUDL"), 0) != 0;
    s.headingColor = ini.readInt(g, QStringLiteral("AnnoHeadClr"), 8);
    s.textColor = ini.readInt(g, QStringLiteral("AnnoTextClr"), 8);
    s.displayScaleIndex = ini.readInt(g, QStringLiteral("Display Index"), 0);
    return s;
}

// Both checks come before any SQL is built, so a refusal leaves the table untouched.
bool ApplyAnnoFontSettings(CDynaDatabase& db, const QString& uwi, const QString& group, const AnnoFontSettings& s) {
    // Blank limits are tested apart from parsing, so an emptied pair cannot pass for the 0 to 0
    // that selects the whole group.
    const auto from = parseNumber(s.from), to = parseNumber(s.to), size = parseNumber(s.fontSize);
    if (!from || !to || !size || s.from.trimmed().isEmpty() || s.to.trimmed().isEmpty()) {
        ui().messageBox(FieldExchangeMessage(2002), QString(), mb::Ok | mb::IconError);
        return false;
    }
    // BETWEEN with its larger bound first matches no row, so a reversed range would report success
    // and change nothing. Equal limits pass: 0 to 0 depends on it, and 1500 to 1500 picks the rows
    // at exactly 1500.
    if (*to < *from) {
        ui().messageBox(FieldExchangeMessage(2019), QString(), mb::Ok | mb::IconError);
        return false;
    }
    auto yn = [](bool b) { return b ? QStringLiteral("Y") : QStringLiteral("N"); };
    // The lookup tolerates an index outside the list, such as -1 or 7, and then writes scale 0.
    const QString scale = DisplayScaleChoices().value(s.displayScaleIndex, QStringLiteral("0"));
    // Typed and stored texts are bound, numbers written from parsed values.
    QString sql = QStringLiteral(
        "UPDATE KV_RTF_ANNOTATION SET FONT_SIZE = %1, HEADING_COLOR = %2, TEXT_COLOR = %3, HEADING_IND = ?, "
        "TEXT_BOLD = ?, TEXT_ITALIC = ?, TEXT_UNDERLINE = ?, HEADING_BOLD = ?, HEADING_ITALIC = ?, "
        "HEADING_UNDERLINE = ?, DISPLAY_SCALE = %4 WHERE UWI = ? AND GROUP_ID = ?")
                      .arg(sqlNumber(*size))
                      .arg(s.headingColor)
                      .arg(s.textColor)
                      .arg(sqlNumber(scale.toDouble()));
    // The nine values must stay in the order of the question marks: indicator, three text flags,
    // three heading flags, then UWI and group. A swap between flags would raise no error, since
    // each is just Y or N.
    QVariantList params{s.indicator,     yn(s.textBold),    yn(s.textItalic),       yn(s.textUnderline),
                        yn(s.headingBold), yn(s.headingItalic), yn(s.headingUnderline), uwi, group};
    // One limit other than 0 is enough to add the filter, so 0 to 500 covers the rows from 0 to
    // 500, both ends included. The clause can be appended because WHERE ends the statement, and it
    // adds no placeholder that would disturb the parameters.
    if (*from != 0 || *to != 0)
        sql += QStringLiteral(" AND TEXT_Y BETWEEN %1 AND %2").arg(sqlNumber(*from), sqlNumber(*to));
    // A database failure comes back as a value here, and an empty result means that the update
    // went through.
    const std::optional<DbError> error = RunInTransaction(db, [&] { db.execute(sql, params); });
    if (error) {
        ui().messageBox(error->text(), QStringLiteral("Database Error"), mb::Ok | mb::IconError);
        return false;
    }
    return true;
}

// The dialog lives on the stack for one modal run. Its accept() is reached only after a successful
// update, so IdOk tells the caller that rows may have changed and need reading again.
void InstallAnnoFontSizeDialog() {
    RegisterDialogMaker(dialogs::kAnnotationFonts, [](DialogArgs& a) {
        CAnnoFontSizeDlg dlg(a.parent, a.db, a.uwi, a.key);
        return kv::execDialog(dlg) == QDialog::Accepted ? int(IdOk) : int(IdCancel);
    });
}

} // namespace kv::rtfanno

using namespace kv::rtfanno;

// The colour lists must be filled before the closing SetSettings call, which looks up the colours
// by ID in them. A null database is allowed: the lists then stay empty and Change does nothing.
CAnnoFontSizeDlg::CAnnoFontSizeDlg(QWidget* parent, CDynaDatabase* db, const QString& uwi, const QString& group)
    : QDialog(parent), m_db(db), m_uwi(uwi), m_group(group) {
    setWindowTitle(QStringLiteral("Change Annotation Font Properties"));
    auto* grid = new QGridLayout(this);
    auto* uwiBox = new QLineEdit(uwi);
    uwiBox->setReadOnly(true);
    auto* groupBox = new QLineEdit(group);
    groupBox->setReadOnly(true);
    m_from = new QLineEdit;
    m_to = new QLineEdit;
    m_indicator = new QLineEdit;
    m_size = new QComboBox;
    m_size->setEditable(true);
    for (int i = 6; i <= 20; ++i)
        m_size->addItem(QString::number(i));
    for (int i : {22, 24, 26, 28, 30})
        m_size->addItem(QString::number(i));
    m_headColor = new QComboBox;
    m_textColor = new QComboBox;
    try {
        if (m_db)
            for (const QStringList& r : m_db->selectTexts(QStringLiteral("SELECT ID, NAME FROM KV_COLOR_TYPE ORDER BY ID"))) {
                // The colour ID travels as item data, so a choice is stored by ID and not by its
                // row in the list.
                m_headColor->addItem(r.value(1), int(r.value(0).toDouble()));
                m_textColor->addItem(r.value(1), int(r.value(0).toDouble()));
            }
    } catch (const kv::DbError&) {
        // the colour lists stay empty
    }
    m_scale = new QComboBox;
    m_scale->addItems(DisplayScaleChoices());
    m_hb = new QCheckBox(QStringLiteral("b"));
    m_hi = new QCheckBox(QStringLiteral("i"));
    m_hu = new QCheckBox(QStringLiteral("u"));
    m_tb = new QCheckBox(QStringLiteral("b"));
    m_ti = new QCheckBox(QStringLiteral("i"));
    m_tu = new QCheckBox(QStringLiteral("u"));
    int row = 0;
    grid->addWidget(new QLabel(QStringLiteral("UWI")), row, 0);
    grid->addWidget(uwiBox, row++, 1, 1, 3);
    grid->addWidget(new QLabel(QStringLiteral("Group")), row, 0);
    grid->addWidget(groupBox, row++, 1, 1, 3);
    grid->addWidget(m_from, row, 1);
    grid->addWidget(m_to, row, 2);
    grid->addWidget(new QLabel(QStringLiteral("(0 to 0 for ALL annotations)")), row++, 3);
    grid->addWidget(new QLabel(QStringLiteral("Font size")), row, 0);
    grid->addWidget(m_size, row++, 1);
    grid->addWidget(new QLabel(QStringLiteral("Heading indicator")), row, 0);
    grid->addWidget(m_indicator, row++, 1);
    grid->addWidget(new QLabel(QStringLiteral("Heading")), row, 0);
    grid->addWidget(m_headColor, row, 1);
    grid->addWidget(m_hb, row, 2);
    grid->addWidget(m_hi, row, 3);
    grid->addWidget(m_hu, row++, 4);
    grid->addWidget(new QLabel(QStringLiteral("Text")), row, 0);
    grid->addWidget(m_textColor, row, 1);
    grid->addWidget(m_tb, row, 2);
    grid->addWidget(m_ti, row, 3);
    grid->addWidget(m_tu, row++, 4);
    grid->addWidget(new QLabel(QStringLiteral("Display scale")), row, 0);
    grid->addWidget(m_scale, row++, 1);
    auto* buttons = new QDialogButtonBox;
    buttons->addButton(QStringLiteral("Change"), QDialogButtonBox::AcceptRole);
    buttons->addButton(QDialogButtonBox::Cancel);
    grid->addWidget(buttons, row, 0, 1, 5);
    // The button is wired to OnChange and not to accept(), so that a refused entry leaves the
    // dialog open with the typed values.
    connect(buttons, &QDialogButtonBox::accepted, this, [this] { OnChange(); });
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    AnnoFontSettings s = ReadAnnoFontSettings();
    SetSettings(s);
}

// An ID that is not in the colour list gives index -1, which leaves that box without a selection.
void CAnnoFontSizeDlg::SetSettings(const AnnoFontSettings& s) {
    m_from->setText(s.from);
    m_to->setText(s.to);
    m_size->setCurrentText(s.fontSize);
    m_indicator->setText(s.indicator);
    m_headColor->setCurrentIndex(m_headColor->findData(s.headingColor));
    m_textColor->setCurrentIndex(m_textColor->findData(s.textColor));
    m_hb->setChecked(s.headingBold);
    m_hi->setChecked(s.headingItalic);
    m_hu->setChecked(s.headingUnderline);
    m_tb->setChecked(s.textBold);
    m_ti->setChecked(s.textItalic);
    m_tu->setChecked(s.textUnderline);
    m_scale->setCurrentIndex(s.displayScaleIndex);
}

// The texts are returned as typed; checking them is left to ApplyAnnoFontSettings.
AnnoFontSettings CAnnoFontSizeDlg::Settings() const {
    AnnoFontSettings s;
    s.from = m_from->text();
    s.to = m_to->text();
    s.fontSize = m_size->currentText();
    s.indicator = m_indicator->text();
    // With no colour selected the answer is 8, the same default ReadAnnoFontSettings uses.
    s.headingColor = m_headColor->currentIndex() >= 0 ? m_headColor->currentData().toInt() : 8;
    s.textColor = m_textColor->currentIndex() >= 0 ? m_textColor->currentData().toInt() : 8;
    s.headingBold = m_hb->isChecked();
    s.headingItalic = m_hi->isChecked();
    s.headingUnderline = m_hu->isChecked();
    s.textBold = m_tb->isChecked();
    s.textItalic = m_ti->isChecked();
    s.textUnderline = m_tu->isChecked();
    // An unselected scale box reports -1, which becomes 0, the first entry.
    s.displayScaleIndex = std::max(0, m_scale->currentIndex());
    return s;
}

void CAnnoFontSizeDlg::OnChange() {
    if (m_db && ApplyAnnoFontSettings(*m_db, m_uwi, m_group, Settings()))
        accept();
}
