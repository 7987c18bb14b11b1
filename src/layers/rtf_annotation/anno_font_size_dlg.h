#pragma once
// "Change Annotation Font Properties": the font size, heading and text
// styles and colours, the heading indicator and the display scale of every
// annotation of a group, or of those in a depth interval, in one update.
// Opened by name (kv::dialogs::kAnnotationFonts) with the database, the UWI,
// the group as key and the document as context.
#include <QDialog>
#include <QString>

class CDynaDatabase;
class QCheckBox;
class QComboBox;
class QLineEdit;

namespace kv::rtfanno {

struct AnnoFontSettings {
    QString from = QStringLiteral("0"), to = QStringLiteral("0");
    QString fontSize = QStringLiteral("10");
    QString indicator = QStringLiteral(":");
    int headingColor = 8, textColor = 8; // colour type IDs
    bool headingBold = false, headingItalic = false, headingUnderline = false;
    bool textBold = false, textItalic = false, textUnderline = false;
    int displayScaleIndex = 0; // into DisplayScaleChoices()
};

// "0", "48", "96", "120", "160", "180", "240".
const QStringList& DisplayScaleChoices();
// The settings the dialog opens with (section "General" of the settings file).
AnnoFontSettings ReadAnnoFontSettings();
// Checks and writes; false after a refusal (string 2002 or 2019) or a database
// error (rolled back), each shown to the user.
bool ApplyAnnoFontSettings(CDynaDatabase& db, const QString& uwi, const QString& group, const AnnoFontSettings& s);

void InstallAnnoFontSizeDialog();

} // namespace kv::rtfanno

class CAnnoFontSizeDlg : public QDialog {
public:
    CAnnoFontSizeDlg(QWidget* parent, CDynaDatabase* db, const QString& uwi, const QString& group);
    kv::rtfanno::AnnoFontSettings Settings() const;
    void SetSettings(const kv::rtfanno::AnnoFontSettings& s);
    // "Change": writes and closes, or stays open after a refusal or an error.
    void OnChange();

private:
    CDynaDatabase* m_db;
    QString m_uwi, m_group;
    QLineEdit *m_from, *m_to, *m_indicator;
    QComboBox *m_size, *m_headColor, *m_textColor, *m_scale;
    QCheckBox *m_hb, *m_hi, *m_hu, *m_tb, *m_ti, *m_tu;
};
