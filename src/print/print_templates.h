#pragma once
// Which stock report template a paper uses, and the templates the print
// dialogs write next to the stock ones: the header with the user's logo
// ("temp.tpt"), one page per survey view and the location map page
// ("loctemp.tpt").
#include <QString>

namespace kv::print {

// The text the stock templates mark the logo or picture position with.
inline const QString kPicturePlaceholder = QStringLiteral("DrawBitmap[d:\\korvelan\\morvane.bmp");

// The six papers of the print dialogs.
bool IsTabloid(const QString& paper);
// Title page template by paper ("letter portrait", ...), with or without logo.
QString HeaderTemplateName(const QString& paper, bool logo);
// Formation tops page template by paper.
QString TopsTemplateName(const QString& paper);
// Legend page 1 and 2 and overflow templates by paper; the dynamic legend's
// pages are prefixed "dyn".
QString LegendTemplateName(const QString& paper, int page, bool dynamic);
QString OverflowTemplateName(const QString& paper);

// The template folder: home + "/REPORT" for "M" units, else "/REPORTI"
// (monochrome: "/REPORTM", "/REPORTMI").
QString TemplateFolder(const QString& home, const QString& units, bool mono = false);

// Each writer returns the written template (empty on failure, after telling
// the user). Names from data that could reach outside the folder or break
// the template's lines are refused.
QString WriteLogoHeaderTemplate(const QString& home, const QString& units, const QString& paper,
                                const QString& logoFile);
// The five survey view bitmaps of a well, in view order: home +
// "/SurveyViews/" + UWI + "/" + UWI + "_TOPDOWN.BMP" and so on; none for a
// UWI that is not a plain file name.
QStringList GetSurveyBitmapNames(const QString& home, const QString& uwi);
// view: 0 plan view, 1 user defined, 2 azimuth view, 3 cross section, 4 multi views.
QString WriteSurveyViewTemplate(const QString& home, const QString& units, const QString& paper, int view,
                                const QString& uwi);
QString WriteLocationMapTemplate(const QString& home, const QString& units, const QString& paper,
                                 const QString& mapPath);

} // namespace kv::print

namespace kv::print {

// "Home Directory" of section "General", mapped to this system.
QString HomeDirectory();
// The bitmap file names of the home directory's "LOGO" folder (sorted);
// an empty home directory is reported as invalid and gives none.
QStringList LogoFiles(const QString& home);

} // namespace kv::print
