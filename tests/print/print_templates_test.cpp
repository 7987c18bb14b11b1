// Template names by paper and the templates the print dialogs write.
#include "print/print_templates.h"
#include "print/report_page.h"
#include "support/recording_ui.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

using namespace kv::print;

// Checks the file names the template functions give for each paper, the templates the writers
// leave on disk, and that the stock templates can be read. The writer tests share a fixture with a
// temporary home: they put in a source template where one is needed, call the writer, then read
// back the file it wrote. A refusal shows as an empty returned string, and some tests also look at
// the last recorded message box. The stock templates are read in place below KV_HOME_DIR, while
// the legend part works on copies.
QString readAll(const QString& path) {
    QFile f(path);
    f.open(QIODevice::ReadOnly);
    return QString::fromLatin1(f.readAll());
}

TEST(PrintTemplates, NamesPerPaper) {
    // The paper becomes a suffix, lt, lg or tab for the size and then p or l for the orientation.
    // The true flag puts one more l before it, so letter portrait gives headltp without the flag
    // and headlltp with it.
    EXPECT_EQ(HeaderTemplateName(QStringLiteral("letter portrait"), false), QStringLiteral("headltp.tpt"));
    EXPECT_EQ(HeaderTemplateName(QStringLiteral("legal landscape"), true), QStringLiteral("headllgl.tpt"));
    EXPECT_EQ(HeaderTemplateName(QStringLiteral("tabloid portrait"), true), QStringLiteral("headltabp.tpt"));
    EXPECT_EQ(HeaderTemplateName(QStringLiteral("tabloid landscape"), false), QStringLiteral("headtabl.tpt"));
    EXPECT_EQ(TopsTemplateName(QStringLiteral("legal portrait")), QStringLiteral("footlgp.tpt"));
    EXPECT_EQ(LegendTemplateName(QStringLiteral("letter landscape"), 2, true), QStringLiteral("dynlegltl2.tpt"));
    EXPECT_EQ(OverflowTemplateName(QStringLiteral("tabloid portrait")), QStringLiteral("overflowtabp.tpt"));
}

class Writers : public ::testing::Test {
protected:
    kvtest::ScopedUi ui;
    QTemporaryDir home;
    QString folder() const { return home.filePath(QStringLiteral("REPORT")); }
    // REPORT has to exist before Put runs, because opening a QFile for writing does not create
    // missing folders.
    void SetUp() override { QDir(home.path()).mkpath(QStringLiteral("REPORT")); }
    // The bytes go out as given, with no line-end translation. The QFile closes when Put returns,
    // so a writer called next finds the whole text on disk.
    void Put(const QString& name, const QByteArray& text) {
        QFile f(QDir(folder()).filePath(name));
        f.open(QIODevice::WriteOnly);
        f.write(text);
    }
};

TEST_F(Writers, LogoHeader) {
    // This is the letter portrait header name with the flag set, so the logo writer has to start
    // from that variant to find any template here.
    Put(QStringLiteral("headlltp.tpt"),
        "BeginPane[0,0,100,40,s]\nDrawBitmap[d:\\korvelan\\morvane.bmp, 2, 2, 30, 20]\nEndPane[]\n");
    // The result is the bare file name, unlike the survey and location map writers below, which
    // return the full path.
    EXPECT_EQ(WriteLogoHeaderTemplate(home.path(), QStringLiteral("M"), QStringLiteral("letter portrait"),
                                      QStringLiteral("acme.bmp")),
              QStringLiteral("temp.tpt"));
    const QString text = readAll(QDir(folder()).filePath(QStringLiteral("temp.tpt")));
    // Only the picture path changes, to the LOGO folder of the home directory. The position and
    // size 2, 2, 30, 20 are kept from the source.
    EXPECT_TRUE(text.contains(QStringLiteral("DrawBitmap[") + home.path() + QStringLiteral("/LOGO/acme.bmp, 2, 2, 30, 20]")));
    CReportPage page;
    EXPECT_TRUE(page.ReadTemplate(QDir(folder()).filePath(QStringLiteral("temp.tpt")), false));
    // A logo name that is a path is refused.
    EXPECT_EQ(WriteLogoHeaderTemplate(home.path(), QStringLiteral("M"), QStringLiteral("letter portrait"),
                                      QStringLiteral("../../x.bmp")),
              QString());
    EXPECT_EQ(ui->boxes.back().caption, QStringLiteral("File Error"));
}

TEST_F(Writers, SurveyViewPage) {
    EXPECT_EQ(WriteSurveyViewTemplate(home.path(), QStringLiteral("M"), QStringLiteral("letter portrait"), 0,
                                      QStringLiteral("W1")),
              QString()); // no Survey.TPT
    EXPECT_EQ(ui->boxes.back().caption, QStringLiteral("File Error"));
    // The DrawBitmap sits between other text to show what survives. Below, the Font part before it
    // is kept, while the tail after it is gone and the path and numbers are replaced.
    Put(QStringLiteral("Survey.TPT"), "// survey\nFont[Arial] DrawBitmap[d:\\korvelan\\morvane.bmp, 1, 1] tail\n");
    const QString path = WriteSurveyViewTemplate(home.path(), QStringLiteral("M"), QStringLiteral("tabloid landscape"),
                                                 0, QStringLiteral("W1"));
    // View 0 puts Top Down at the front of the file name and TOPDOWN in the picture name.
    EXPECT_EQ(path, QDir(folder()).filePath(QStringLiteral("Top Downsurveytemp.tpt")));
    const QStringList lines = readAll(path).split(u'\n');
    // Stops the test here if the file is short, since the checks below index up to lines[4].
    ASSERT_GE(lines.size(), 5);
    EXPECT_EQ(lines[1], QStringLiteral("BeginPane[0, 0, 275, 275, s]"));
    EXPECT_EQ(lines[2], QStringLiteral("FrameRndRect[2, 5, 5, 265, 265]"));
    EXPECT_EQ(lines[3], QStringLiteral("Font[Arial] DrawBitmap[") + home.path() +
                            QStringLiteral("/SurveyViews/W1/W1_TOPDOWN.BMP, 7, 8, 250, 250]"));
    EXPECT_EQ(lines[4], QStringLiteral("EndPane[]"));
    // A UWI that would break the line is refused.
    EXPECT_EQ(WriteSurveyViewTemplate(home.path(), QStringLiteral("M"), QStringLiteral("letter portrait"), 1,
                                      QStringLiteral("W1],x")),
              QString());
}

TEST_F(Writers, LocationMap) {
    // Nothing is put into REPORT first, so this writer has to build its page without a source
    // template.
    const QString path = WriteLocationMapTemplate(home.path(), QStringLiteral("M"), QStringLiteral("tabloid landscape"),
                                                  QStringLiteral("/maps/area.bmp"));
    EXPECT_EQ(path, QDir(folder()).filePath(QStringLiteral("loctemp.tpt")));
    const QString text = readAll(path);
    EXPECT_TRUE(text.startsWith(QStringLiteral("BeginPane[0, 0, 275, 275, s]\nFrameRndRect[8, 2, 3, 265, 265]\n")));
    EXPECT_TRUE(text.contains(QStringLiteral("DrawBitmap[/maps/area.bmp, 7, 8, 255, 255]")));
    // Commas separate the DrawBitmap arguments, so this path would be read as two of them and
    // shift the numbers after it.
    EXPECT_EQ(WriteLocationMapTemplate(home.path(), QStringLiteral("M"), QStringLiteral("letter portrait"),
                                       QStringLiteral("/maps/a,b.bmp")),
              QString());
    EXPECT_EQ(WriteLocationMapTemplate(QString(), QStringLiteral("M"), QStringLiteral("letter portrait"),
                                       QStringLiteral("/maps/a.bmp")),
              QString());
    EXPECT_EQ(ui->boxes.back().text, QStringLiteral("Home Directory is invalid!"));
}

} // namespace

namespace {

// Every stock template reads, and the legend templates take symbols.
TEST(StockTemplates, AllRead) {
    // A missing or empty folder gives an empty list and its loop body never runs. Without the
    // total, 4 * 49 + 2 * 3 = 202, the test would still pass.
    int count = 0;
    for (const char* folder : {"REPORT", "REPORTI", "REPORTM", "REPORTMI"}) {
        const QDir dir(QStringLiteral(KV_HOME_DIR "/") + QLatin1String(folder));
        // A file is listed once even if both patterns match it, so the count holds whether or not
        // the name filter heeds case.
        for (const QString& name : dir.entryList({QStringLiteral("*.tpt"), QStringLiteral("*.TPT")}, QDir::Files)) {
            CReportPage page;
            page.m_strHomeDir = QStringLiteral(KV_HOME_DIR);
            EXPECT_TRUE(page.ReadTemplate(dir.filePath(name), false)) << qPrintable(name) << qPrintable(page.m_strError);
            ++count;
        }
    }
    // 49 log-page templates in each folder, and the morning and well-end
    // reports of the report printer (the well-end report's two pages) in
    // REPORT and REPORTI.
    EXPECT_EQ(count, 4 * 49 + 2 * 3);
    for (const QString& paper : {QStringLiteral("letter portrait"), QStringLiteral("tabloid landscape")}) {
        for (bool dyn : {false, true}) {
            // Forty symbols alternate between two categories, even numbers fossil and odd ones
            // lithology, so the legend has to handle more than one group.
            std::vector<CSymbolDesc> symbols(40);
            for (int i = 0; i < 40; ++i) {
                symbols[size_t(i)].m_strCategory = i % 2 ? QStringLiteral("lithology") : QStringLiteral("fossil");
                symbols[size_t(i)].m_strLegendText = QStringLiteral("Entry %1").arg(i);
                symbols[size_t(i)].m_strFileName = QStringLiteral("s%1.wmf").arg(i);
            }
            // A new directory each round keeps the stock file out of PrepareTemplate's reach, and
            // QFile::copy needs it too, as it fails when the target already exists.
            QTemporaryDir copy;
            const QString src = QStringLiteral(KV_HOME_DIR "/REPORT/") + LegendTemplateName(paper, 1, dyn);
            const QString path = copy.filePath(QStringLiteral("legend.tpt"));
            ASSERT_TRUE(QFile::copy(src, path));
            CReportPage page;
            page.m_bBanner = false;
            ASSERT_TRUE(page.PrepareTemplate(path, &symbols)) << qPrintable(page.m_strError);
            int printed = 0;
            for (const auto& s : symbols)
                printed += s.m_bPrinted;
            // One page need not hold all forty symbols, so the bound only asks that well over a
            // handful were marked as printed.
            EXPECT_GT(printed, 10);
        }
    }
}

} // namespace
