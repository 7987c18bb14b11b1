#pragma once
// A geologist's day in the running program: the application, its main
// frame, the log frames and panes, and the real dialogs, answered through the
// dialog seam as a user answers them. Each step of the day is one test that
// starts from the state the earlier steps leave (made directly, so that the
// steps stay independent and quick).
#include "program_fixture.h"

#include "app/kelvane_doc.h"
#include "app/log_frame.h"
#include "forms/lookup_table.h"
#include "forms/new_log_dlg.h"
#include "forms/record_combo_box.h"
#include "forms/uwi_format_dlg.h"
#include "logview/pane_view.h"
#include "print/pane_print.h"
#include "schema/log_sets.h"
#include "symbol_library/symbol_library.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QMouseEvent>
#include <QProcess>
#include <QRegularExpression>
#include <QTest>

#include <functional>
#include <map>
#include <optional>

namespace kvtest {

// The library's pictures of the symbols a test draws (file names of the
// library), made once per run and copied into the home folder's symbol
// folders.
inline void InstallLibrarySymbols(const QString& home, const QStringList& wanted) {
    static std::map<QString, std::optional<kv::SymbolFileSet>> made;
    const QString key = wanted.join(u'|');
    auto it = made.find(key);
    if (it == made.end()) {
        QString error;
        auto src = kv::ReadSymbolLibrary(kv::SymbolSourceDirFor(DefaultSeedDir()), &error);
        std::optional<kv::SymbolFileSet> files;
        if (src) {
            std::vector<kv::LibrarySymbolRow> rows;
            for (const auto& r : src->rows)
                if (wanted.contains(r.fileName, Qt::CaseInsensitive) && !r.source.isEmpty())
                    rows.push_back(r);
            src->rows = rows;
            files = kv::MakeSymbolFiles(*src, &error);
        }
        it = made.emplace(key, std::move(files)).first;
    }
    ASSERT_TRUE(it->second.has_value());
    QString error;
    ASSERT_GE(kv::WriteSymbolFiles(*it->second, home + "/symbol", home + "/symbolm", &error), 0) << error.toStdString();
}

class GeologistDay : public ProgramTest {
protected:
    // Answers a dialog of a class (by the end of its name); true when it ended it.
    using Answer = std::function<bool(QDialog&)>;

    void SetUp() override {
        ProgramTest::SetUp();
        kv::setModalDriver([this](QDialog& d) {
            const QString name = ClassName(d);
            dialogs_ << name;
            for (auto& [suffix, answer] : answers_)
                if (name.endsWith(suffix) && answer && answer(d))
                    return;
            unanswered_ << name;
            if (auto* w = dynamic_cast<kv::ModalWindow*>(&d))
                w->endDialog(kv::IdCancel);
            else
                d.reject();
        });
    }

    // The database with its seed rows, the log access open to every user,
    // and the program started and connected, its window shown.
    CMainFrame* Start(const QString& units = QStringLiteral("M")) {
        CreateTables();
        db_->execute("INSERT INTO KV_ACCESS_CONTROL_LIST (AC_GRANTEE_ID, AC_OBJECT_ID) VALUES ('PUBLIC', 'PUBLIC')");
        db_->execute("UPDATE KV_SYSTEM_SETUP SET MEASURE_UNITS = '" + units + "'");
        CKelvaneApp& app = MakeProgram(true);
        app.m_fnNewLogDialog = RunNewLogDialog;
        app.m_fnOpenLogDialog = RunOpenLogDialog;
        return StartShown(app);
    }

    void Answer_(const QString& classSuffix, Answer a) { answers_[classSuffix] = std::move(a); }

    // File > New answered with a new well of that name (its UWI typed as a
    // name), the template log format, and Cancel for the Add Curve step.
    CSplitFrame* NewLog(CMainFrame* frame, const QString& uwi, const QString& name, const QString& format,
                        double startDepth = 0) {
        Answer_(QStringLiteral("CNewLogDlg"), [=, this](QDialog& d) {
            auto& dlg = static_cast<CNewLogDlg&>(d);
            dlg.clickButton(CNewLogDlg::IdUwiButton);
            dlg.setItemText(CNewLogDlg::IdName, name);
            dlg.setItemText(CNewLogDlg::IdStartDepth, QString::number(startDepth));
            dlg.clickButton(CNewLogDlg::IdLogFormat);
            newLogFields_ = {dlg.itemText(CNewLogDlg::IdUwi), dlg.itemText(CNewLogDlg::IdFormat),
                             dlg.itemText(CNewLogDlg::IdLogType)};
            if (!qEnvironmentVariable("KV_DAY_PICTURES").isEmpty())
                dlg.grab().save(qEnvironmentVariable("KV_DAY_PICTURES") + "/newlog.png");
            dlg.clickButton(CNewLogDlg::IdCreate);
            return dlg.isEnded();
        });
        Answer_(QStringLiteral("CUWIFormatDlg"), [=](QDialog& d) {
            auto& dlg = static_cast<CUWIFormatDlg&>(d);
            // "Name" in metric databases, "API / Name" in imperial ones.
            int form = dlg.findStringExact(CUWIFormatDlg::IdForm, -1, "Name");
            if (form < 0)
                form = dlg.findStringExact(CUWIFormatDlg::IdForm, -1, "API / Name");
            dlg.setCurSel(CUWIFormatDlg::IdForm, form);
            dlg.sendCommand(CUWIFormatDlg::IdForm, kv::Notify::SelChange);
            dlg.setItemText(CUWIFormatDlg::IdName, uwi);
            dlg.clickButton(kv::IdOk);
            return dlg.isEnded();
        });
        Answer_(QStringLiteral("CLookupTable"), [=](QDialog& d) {
            if (!qEnvironmentVariable("KV_DAY_PICTURES").isEmpty())
                d.grab().save(qEnvironmentVariable("KV_DAY_PICTURES") + "/lookup.png");
            return PickLine(d, format);
        });
        Answer_(QStringLiteral("CAddCurveDlg"), [this](QDialog& d) {
            auto& dlg = static_cast<kv::Dialog&>(d);
            addCurvePurpose_ = dlg.itemText(1781);
            addCurveOwner_ = d.parentWidget() ? d.parentWidget()->window() : nullptr;
            addCurveUnits_.clear();
            for (int i = 0; i < dlg.count(1780); ++i)
                addCurveUnits_ << dlg.stringAt(1780, i);
            if (!qEnvironmentVariable("KV_DAY_PICTURES").isEmpty())
                d.grab().save(qEnvironmentVariable("KV_DAY_PICTURES") + "/addcurve.png");
            static_cast<kv::ModalWindow&>(d).endDialog(kv::IdCancel);
            return true;
        });
        frame->executeCommand(ID_FILE_NEW);
        QCoreApplication::processEvents();
        return dynamic_cast<CSplitFrame*>(frame->activeChild());
    }

    // Picks the pick list's line of `key` ("V  SYSTEM [SYSTEM (M)]" is the
    // line of SYSTEM), paging down as a user does.
    static bool PickLine(QDialog& d, const QString& key) {
        auto* l = dynamic_cast<CLookupTable*>(&d);
        if (!l || !l->m_pBox)
            return false;
        for (int page = 0; page < 50; ++page) {
            for (int i = 0; i < l->m_pBox->GetCount(); ++i) {
                QString line = l->m_pBox->GetItemText(i).trimmed();
                if (line.startsWith(QLatin1String("V  ")) || line.startsWith(QLatin1String("H  ")))
                    line = line.mid(3);
                if (line.section(QLatin1String(" ["), 0, 0) == key) {
                    l->SelectItem(i);
                    l->clickButton(kv::IdOk);
                    return true;
                }
            }
            if (!l->m_pBox->MovePage(CRecordComboBox::PageDown))
                break;
        }
        return false;
    }

    // Runs a companion program as the launcher starts it, from the program's
    // folder (where it reads the settings the program wrote for it), with the
    // options of its unattended run added; on PostgreSQL it reaches the test's
    // schema. Returns its exit status; its output goes to `output`.
    int RunCompanion(const kv::SiblingStart& start, const QStringList& extra, QString* output = nullptr) {
        const QString name = QFileInfo(start.path).fileName();
        const QString copy = QDir(programDir_).filePath(name);
        if (!QFileInfo::exists(copy))
            QFile::copy(QStringLiteral(KV_BIN_DIR "/") + name, copy);
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("QT_QPA_PLATFORM", "offscreen");
        QStringList args = start.arguments + extra;
        QByteArray input = start.standardInput;
        if (db_.isPostgres()) {
            env.insert("PGOPTIONS", "-c search_path=" + db_.schema() + ",public");
            args << "--user" << qEnvironmentVariable("KV_PG_USER");
            input = (qEnvironmentVariable("KV_PG_PASSWORD") + "\n").toUtf8();
        }
        p.setProcessEnvironment(env);
        p.start(copy, args);
        if (!p.waitForStarted(10000))
            return -1;
        p.write(input.isEmpty() ? QByteArray("\n") : input);
        p.closeWriteChannel();
        p.waitForFinished(60000);
        if (output)
            *output += QString::fromUtf8(p.readAllStandardOutput() + p.readAllStandardError());
        return p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    }

    // A double click as the window system delivers it: press, release, the
    // double click, release.
    static void DoubleClick(QWidget* w, QPoint at) {
        QTest::mouseClick(w, Qt::LeftButton, {}, at);
        QMouseEvent dbl(QEvent::MouseButtonDblClick, QPointF(at), w->mapToGlobal(QPointF(at)), Qt::LeftButton,
                        Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(w, &dbl);
        QTest::mouseRelease(w, Qt::LeftButton, {}, at);
        QCoreApplication::processEvents();
    }

    static std::vector<CPaneView*> Panes(CSplitFrame* frame) { return TrackPanesOf(*frame->GetDocument()); }
    static CPaneView* PaneOf(CSplitFrame* frame, const QString& track) {
        for (CPaneView* p : Panes(frame))
            if (p->m_pTrack && p->m_pTrack->m_ID == track)
                return p;
        return nullptr;
    }
    // The pane as drawn now.
    static QImage Picture(CPaneView* pane) {
        QCoreApplication::processEvents();
        return pane->grab().toImage();
    }
    // Pixels in the rows of a depth interval for which `pred` holds, the
    // pane's frame (its outer pixels, coloured while the pane is active) aside.
    static int Count(const QImage& img, int top, int bottom, bool (*pred)(QRgb)) {
        int n = 0;
        for (int y = std::max(3, top); y <= std::min(img.height() - 4, bottom); ++y)
            for (int x = 3; x < img.width() - 3; ++x)
                n += pred(img.pixel(x, y)) ? 1 : 0;
        return n;
    }

    // The pages of a PDF rendered by poppler's pdftoppm at `dpi` (kept in
    // $KV_DAY_PICTURES when set); none when it cannot be read.
    std::vector<QImage> RenderPdf(const QString& pdf, int dpi) {
        std::vector<QImage> pages;
        const QString prefix = dir_.path() + "/page";
        QProcess p;
        p.start(QStringLiteral("pdftoppm"), {"-r", QString::number(dpi), "-png", pdf, prefix});
        if (!p.waitForFinished(60000) || p.exitCode() != 0)
            return pages;
        QDir d(dir_.path());
        for (const QString& f : d.entryList({"page*.png"}, QDir::Files, QDir::Name)) {
            pages.push_back(QImage(d.filePath(f)).convertToFormat(QImage::Format_RGB32));
            if (!qEnvironmentVariable("KV_DAY_PICTURES").isEmpty())
                pages.back().save(qEnvironmentVariable("KV_DAY_PICTURES") + "/" + QFileInfo(pdf).baseName() + "-" + f);
            QFile::remove(d.filePath(f));
        }
        return pages;
    }
    // The words of a page (from 1) as pdftotext places them, in pixels of a
    // rendering at `dpi`.
    struct PdfWord {
        QString text;
        QRectF box;
    };
    static std::vector<PdfWord> PdfWords(const QString& pdf, int dpi, int page) {
        std::vector<PdfWord> words;
        QProcess p;
        p.start(QStringLiteral("pdftotext"), {"-bbox", "-f", QString::number(page), "-l", QString::number(page), pdf, "-"});
        if (!p.waitForFinished(60000))
            return words;
        const QString out = QString::fromUtf8(p.readAllStandardOutput());
        static const QRegularExpression re(QStringLiteral(
            R"re(<word xMin="([\d.]+)" yMin="([\d.]+)" xMax="([\d.]+)" yMax="([\d.]+)">([^<]*)</word>)re"));
        for (auto it = re.globalMatch(out); it.hasNext();) {
            const auto m = it.next();
            const double k = dpi / 72.0;
            words.push_back({m.captured(5), QRectF(QPointF(m.captured(1).toDouble() * k, m.captured(2).toDouble() * k),
                                                   QPointF(m.captured(3).toDouble() * k, m.captured(4).toDouble() * k))});
        }
        return words;
    }

    // What the dialogs and boxes were, for a failure's message.
    std::string Describe() {
        QStringList boxes;
        for (const ShownBox& b : ui_->boxes)
            boxes << b.text;
        return QStringLiteral("dialogs [%1] unanswered [%2] boxes [%3]")
            .arg(dialogs_.join(", "), unanswered_.join(", "), boxes.join(" | "))
            .toStdString();
    }

    std::map<QString, Answer> answers_;
    QStringList unanswered_;
    QStringList newLogFields_;
    QString addCurvePurpose_;
    QWidget* addCurveOwner_ = nullptr; // the window the Add Curve step opens over
    QStringList addCurveUnits_;
};

} // namespace kvtest
