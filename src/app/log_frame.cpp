#include "app/log_frame.h"

#include "app/app_dialogs.h"
#include "app/depth_window.h"
#include "app/kelvane_app.h"
#include "app/kelvane_doc.h"
#include "app/log_windows.h"
#include "app/main_frame.h"
#include "app/pane_rebuilds.h"
#include "app/track_splitter.h"
#include "app/well_cache.h"
#include "common/dialog_registry.h"
#include "common/dyna_database.h"
#include "common/message_box.h"
#include "platform/pixels.h"
#include "platform/db_error.h"
#include "platform/command.h"
#include "platform/connection_watch.h"
#include "platform/dc.h"
#include "platform/interaction.h"
#include "platform/sql_text.h"
#include "schema/access_sets.h"
#include "schema/log_sets.h"
#include "schema/project_sets.h"
#include "schema/well_table_rules.h"

#include <QCloseEvent>
#include <QTimer>
#include <QAbstractSlider>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QResizeEvent>
#include <QScrollBar>
#include <QSet>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <optional>

namespace {
TrackPaneFactory& PaneFactory() {
    static TrackPaneFactory factory;
    return factory;
}

// The pane made while no log view is installed: the track's frame, nothing inside.
class CPlainTrackPane : public kv::View {
public:
    explicit CPlainTrackPane(bool filler) : filler_(filler) {}
    void onDraw(kv::DC& dc) override {
        const QRect r = rect();
        QPainter* p = dc.painter();
        if (!p)
            return;
        p->fillRect(r, filler_ ? QColor(192, 192, 192) : QColor(Qt::white));
        if (!filler_) {
            p->setPen(QPen(Qt::black, 1));
            p->drawRect(r.adjusted(0, 0, -1, -1));
        }
    }

private:
    bool filler_;
};

// Over the panes: the cursor's depth line and the yellow read-out box. The
// overlay is transparent, so whatever it repaints the panes under it paint
// again: it repaints only what changed, and nothing when nothing did (a pane
// clears the box at every paint of its own).
class CReadoutOverlay : public QWidget {
public:
    explicit CReadoutOverlay(QWidget* parent) : QWidget(parent) {
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setAttribute(Qt::WA_NoSystemBackground);
    }
    QRect line;
    QColor lineColor = QColor(75, 75, 75);
    QRect box;
    QStringList texts;
    QFont font;

    void setLine(const QRect& r, const QColor& color) {
        if (r == line && (r.isEmpty() || color == lineColor))
            return;
        repaintArea(line);
        line = r;
        lineColor = color;
        repaintArea(line);
    }
    void setBox(const QRect& r, const QStringList& t) {
        if (r == box && (r.isEmpty() || t == texts))
            return;
        repaintArea(box);
        box = r;
        texts = t;
        repaintArea(box);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        if (!line.isEmpty())
            p.fillRect(line, lineColor);
        if (!box.isEmpty()) {
            p.fillRect(box, QColor(255, 255, 0));
            p.setPen(Qt::black);
            p.drawRect(box.adjusted(0, 0, -1, -1));
            p.setFont(font);
            if (texts.size() == 1) {
                p.drawText(box, Qt::AlignCenter, texts.front());
            } else if (texts.size() == 2) {
                const QRect inner = box.adjusted(1, 1, -1, -1);
                p.drawText(inner, Qt::AlignHCenter | Qt::AlignTop, texts.at(0));
                p.drawText(inner, Qt::AlignHCenter | Qt::AlignBottom, texts.at(1));
            }
        }
    }

private:
    void repaintArea(const QRect& r) {
        if (!r.isEmpty())
            update(r);
    }
};

// The pointer's width: the read-out box starts just right of it.
constexpr int kCursorWidth = 16;

int ScrollCode(int action) {
    switch (action) {
    case QAbstractSlider::SliderSingleStepSub:
        return SB_LINEUP;
    case QAbstractSlider::SliderSingleStepAdd:
        return SB_LINEDOWN;
    case QAbstractSlider::SliderPageStepSub:
        return SB_PAGEUP;
    case QAbstractSlider::SliderPageStepAdd:
        return SB_PAGEDOWN;
    case QAbstractSlider::SliderToMinimum:
        return SB_TOP;
    case QAbstractSlider::SliderToMaximum:
        return SB_BOTTOM;
    case QAbstractSlider::SliderMove:
        return SB_THUMBPOSITION;
    default:
        return SB_ENDSCROLL;
    }
}
} // namespace

int CWheelSteps::Add(int delta) {
    if (delta == 0)
        return 0;
    if (m_rest != 0 && (delta > 0) != (m_rest > 0))
        m_rest = 0;
    m_rest += delta;
    const int steps = m_rest / 120;
    m_rest -= steps * 120;
    return steps;
}

CSplitFrame::CSplitFrame(QWidget* parent) : kv::SplitChildFrame(parent) {
    setAlwaysMaximized(true);
    m_fontReadout = QFont(QStringLiteral("MS Sans Serif"));
    m_fontReadout.setPointSize(8);
    mapCommand(ID_LOG_CONFIGURATION_BUILDER, [this] { OnLogConfigurationBuilder(); });
    mapCommand(ID_LOG_CONFIGURATION, [this] { OnLogConfiguration(); });
    mapCommand(ID_CURVE_MAINTENANCE, [this] { OnCurveMaintenance(); });
    m_ownWriteWatch = kv::AddOwnWriteWatch([this](kv::DbConnection& db) { OwnWriteComing(db); });
}

CSplitFrame::~CSplitFrame() {
    kv::RemoveOwnWriteWatch(m_ownWriteWatch);
    if (CKelvaneApp* app = theApp())
        if (m_pDoc && app->m_pActiveDoc == m_pDoc)
            app->m_pActiveDoc = nullptr;
}

static CSplitFrame::FrameFactory& LogFrameFactory() {
    static CSplitFrame::FrameFactory factory;
    return factory;
}

CSplitFrame::FrameFactory CSplitFrame::SetLogFrameFactory(FrameFactory factory) {
    FrameFactory old = std::move(LogFrameFactory());
    LogFrameFactory() = std::move(factory);
    return old;
}

CSplitFrame* CSplitFrame::NewLogFrame() {
    return LogFrameFactory() ? LogFrameFactory()() : new CSplitFrame;
}

TrackPaneFactory CSplitFrame::SetTrackPaneFactory(TrackPaneFactory factory) {
    TrackPaneFactory old = std::move(PaneFactory());
    PaneFactory() = std::move(factory);
    return old;
}

namespace {
// The note over a log whose well the user may not see (object name
// "accessNote"), kept centred in the upper part of the frame.
void PlaceAccessNote(QWidget* frame) {
    auto* note = frame->findChild<QLabel*>(QStringLiteral("accessNote"));
    if (!note)
        return;
    const int w = std::max(120, std::min(frame->width() - 40, 560));
    note->resize(w, note->heightForWidth(w));
    note->move(std::max(0, (frame->width() - w) / 2), std::max(0, frame->height() / 4));
}

void ShowAccessNote(QWidget* frame, const QString& text) {
    auto* note = frame->findChild<QLabel*>(QStringLiteral("accessNote"));
    if (!note) {
        note = new QLabel(frame);
        note->setObjectName(QStringLiteral("accessNote"));
        note->setWordWrap(true);
        note->setMargin(12);
        note->setAutoFillBackground(true);
        note->setFrameShape(QFrame::Box);
        QPalette pal = note->palette();
        pal.setColor(QPalette::Window, QColor(255, 255, 225));
        pal.setColor(QPalette::WindowText, Qt::black);
        note->setPalette(pal);
    }
    note->setText(text);
    PlaceAccessNote(frame);
    note->show();
    note->raise();
}
// Whether the login may change the log's well, followed by every window on
// the log: where it may not (it may only read the well, or its access was
// taken back) they say so and save nothing, and the user is told why once.
// `revoked`: access the log had is gone now; told at once.
void FollowWriteAccess(CKelvaneDoc& doc, CKelvaneApp& app, bool access, bool revoked) {
    CDynaDatabase* db = app.GetDatabase();
    const QString uwi = doc.GetUwi();
    const QString user = app.m_strUserID.toUpper();
    if (!access) {
        kv::SetLogReadOnly(
            &doc,
            QStringLiteral("You (%1) have no access to the well %2: nothing is saved here.")
                .arg(user, uwi),
            kv::NoWellAccessText(
                db, app.m_strUserID, uwi,
                (revoked ? QStringLiteral("The log %1 shows nothing more and saves nothing")
                         : QStringLiteral("The log %1 shows nothing and saves nothing"))
                    .arg(doc.GetLogId())) +
                QStringLiteral("\n\nWhat you typed in its open windows stays there, to be copied."),
            revoked, uwi);
        return;
    }
    bool mayChange = true;
    QString owner;
    try {
        if (kv::IsSystemWell(uwi) && db) {
            // The log formats every File > New copies are the schema owner's.
            const AccessAuthority authority = QueryAccessAuthority(*db);
            mayChange = authority.allowed;
            owner = authority.owner;
        } else if (!kv::IsSystemWell(uwi)) {
            mayChange = kv::LoginMayChangeRows(db);
        }
    } catch (const kv::DbError&) {
        // Not known: a write says what went wrong.
    }
    if (mayChange) {
        kv::SetLogReadOnly(&doc, QString(), QString(), false);
        return;
    }
    if (kv::IsSystemWell(uwi)) {
        kv::SetLogReadOnly(
            &doc,
            QStringLiteral("You (%1) may read the log format %2 but not change it.")
                .arg(user, doc.GetLogId()),
            QStringLiteral(
                "The log %1 is a log format (a log of the well %2) that every File > New "
                "copies. Only the owner of the database schema (%3) may change it."
                "\n\nIts windows show its data; nothing typed in them is saved.")
                .arg(doc.GetLogId(), uwi, owner),
            false, uwi);
        return;
    }
    kv::SetLogReadOnly(&doc, QStringLiteral("You (%1) may read the well %2 but not change it.").arg(user, uwi),
                       kv::ReadOnlyWellText(db, app.m_strUserID, uwi, QString()) +
                           QStringLiteral("\n\nThe windows of the log %1 show its data; nothing typed in them is "
                                          "saved.")
                               .arg(doc.GetLogId()),
                       false);
}
} // namespace

bool CSplitFrame::onCreateClient(const kv::CreateContext& context) {
    m_pDoc = dynamic_cast<CKelvaneDoc*>(context.document);
    CKelvaneApp* app = theApp();
    if (!m_pDoc || !app || !app->GetCurrentProject() || !app->GetDatabase())
        return false;
    CProjectSet& project = *app->GetCurrentProject();

    // Access to the primary well: the schema owner always (on a shared database
    // the role that owns the schema, as the layer factory has it); others by
    // the access list.
    bool access = false;
    try {
        access = kv::MayOpenWell(app->GetDatabase(), app->m_strUserID, project.m_PRIMARY_UWI);
    } catch (const kv::DbError& e) {
        TaskModalMessageBox(nullptr, QString::fromUtf8(e.what()), QString(), kv::mb::Ok | kv::mb::IconError);
        access = false;
    }
    if (!m_pDoc->OpenLogRows(project, access))
        return false;

    setScrollBars(true, true);
    m_bBuilding = true;
    CExtSplitterWnd* splitter = CreateTrackSplitter();
    m_bBuilding = false;
    if (!splitter)
        return false;
    m_pSplitter = splitter;
    setSplitter(splitter);
    ActivatePane(dynamic_cast<kv::View*>(splitter->pane(std::min(m_nActiveTrack, splitter->paneCount() - 1))));
    auto* overlay = new CReadoutOverlay(this);
    overlay->setObjectName(QStringLiteral("readout"));
    overlay->font = m_fontReadout;
    overlay->setGeometry(rect());
    overlay->raise();
    // The layers of a well the user may not see are left out: the log says why
    // and who can grant access, rather than stay blank without a word.
    if (!access)
        ShowAccessNote(this, kv::NoWellAccessText(app->GetDatabase(), app->m_strUserID, project.m_PRIMARY_UWI,
                                            QStringLiteral("This log is empty")));
    FollowWriteAccess(*m_pDoc, *app, access, false);
    WatchPaneSize();
    RecalcScroll();
    return true;
}


void CSplitFrame::onActivate(bool active) {
    if (!active || !m_pDoc)
        return;
    // The log in front is the one commands, exports and the re-read of what
    // colleagues stored act on; brought forward, it reads what they stored
    // while it was behind.
    CKelvaneApp* front = theApp();
    const bool turned = front && front->m_pActiveDoc != m_pDoc && m_bShownBefore;
    m_bShownBefore = true;
    if (front)
        front->m_pActiveDoc = m_pDoc;
    m_pDoc->ActivateLog();
    if (turned)
        front->ReadColleaguesChanges();
    // A tool of another log closes when this one comes to the front (asking
    // first about what is typed in it): its Save would write to a log not
    // shown. A user who keeps the typing brings its log back to the front.
    // Posted: the question does not run inside the activation.
    if (CKelvaneApp* app = theApp())
        QTimer::singleShot(0, this, [app] {
            if (theApp() != app || !app->m_pActiveDoc)
                return;
            for (CKelvaneDoc* doc : app->LogDocuments()) {
                if (doc == app->m_pActiveDoc || !doc->m_pModelessDialog)
                    continue;
                if (!doc->MayCloseModelessDialog()) {
                    kv::View* view = doc->views().empty() ? nullptr : doc->views().front();
                    if (view && view->frame() && app->GetMainFrame())
                        app->GetMainFrame()->activateChild(view->frame());
                    return;
                }
                doc->CloseModelessDialog();
            }
        });
    if (auto* pane = dynamic_cast<ITrackPane*>(activeView()))
        pane->OnActivateTrack();
}

void CSplitFrame::closeEvent(QCloseEvent* event) {
    if (m_pDoc) {
        int frames = 0;
        for (kv::View* v : m_pDoc->views())
            if (v->frame() && v->frame() != this)
                ++frames;
        // The user's close box on the log's last window may be taken back
        // while a window on the log holds typing.
        if (frames == 0 && !m_pDoc->isClosing() && !m_pDoc->MayCloseLog()) {
            event->ignore();
            return;
        }
        if (frames == 0)
            m_pDoc->onClosing();
    }
    kv::SplitChildFrame::closeEvent(event);
}

void CSplitFrame::ActivatePane(kv::View* pane) {
    if (!pane)
        return;
    setActiveView(pane);
    if (auto* track = dynamic_cast<ITrackPane*>(pane))
        track->OnActivateTrack();
}

kv::View* CSplitFrame::MakePane(QWidget* parent, const TrackPaneInfo& info) {
    kv::View* view = nullptr;
    if (PaneFactory())
        view = PaneFactory()(parent, info);
    else
        view = new CPlainTrackPane(info.track == nullptr);
    if (!view)
        return nullptr;
    if (view->parentWidget() != parent)
        view->setParent(parent);
    if (!view->document())
        view->setDocument(m_pDoc);
    return view;
}

QString CSplitFrame::LayoutStamp() const {
    CDynaDatabase* db = m_pDoc ? m_pDoc->GetDatabase() : nullptr;
    if (!db)
        return QString();
    QStringList parts;
    try {
        const QString log = m_pDoc->GetLogId();
        // The layer a track has chosen is where its selector stands, written
        // at each choice: no one's choice builds the panes again.
        CLogTrackSet tracks(db);
        tracks.m_filter = QStringLiteral("PRJ_ID = ") + kv::sqlQuote(log);
        tracks.m_sort = QStringLiteral("LOG_CONFIG_ID, ID");
        tracks.Open(CDynaRecordset::snapshot);
        for (; !tracks.IsEOF(); tracks.MoveNext()) {
            QStringList row;
            for (int i = 0; i < tracks.fieldCount(); ++i)
                if (tracks.columnInfo(i).name.compare(QLatin1String("ACTIVE_LAYER_ID"), Qt::CaseInsensitive) != 0)
                    row << tracks.fieldValueText(i);
            parts << row.join(QChar(0x1f));
        }
        tracks.Close();
        for (const QStringList& row : db->selectTexts(
                 QStringLiteral("SELECT * FROM KV_LOG_LAYER WHERE PRJ_ID = ? ORDER BY LOG_CONFIG_ID, TRACK_ID, ID"), {log}))
            parts << row.join(QChar(0x1f));
        for (const QStringList& row :
             db->selectTexts(QStringLiteral("SELECT ID, UNITS, LENGTH(DIGITS) FROM KV_DIGITAL_CURVE WHERE UWI = ? ORDER BY ID"),
                             {m_pDoc->GetUwi()}))
            parts << row.join(QChar(0x1f));
    } catch (const kv::DbError&) {
        return QString();
    }
    return parts.join(QChar(0x1e));
}

void CSplitFrame::OwnWriteComing(kv::DbConnection& db) {
    if (m_ownWritesPending || m_builtLayoutStamp.isEmpty() || !m_pDoc)
        return;
    CKelvaneApp* app = theApp();
    if (!app || m_pDoc->GetDatabase() != &db)
        return;
    const std::vector<CKelvaneDoc*> docs = app->LogDocuments();
    if (std::find(docs.begin(), docs.end(), m_pDoc) == docs.end())
        return;
    m_ownWritesPending = true;
    m_stampStoodBeforeOwnWrites = LayoutStamp() == m_builtLayoutStamp;
    QString renamedTo;
    m_logStoodBeforeOwnWrites = !LogRenamedByOthers(renamedTo);
    // After the user's action, with every write it makes (and a rollback's
    // undoing): a colleague's change seen before it still counts.
    QTimer::singleShot(0, this, [this] { FollowOwnWrites(); });
}

void CSplitFrame::FollowOwnWrites() {
    if (!m_ownWritesPending)
        return;
    m_ownWritesPending = false;
    if (QString renamedTo; m_logStoodBeforeOwnWrites && LogRenamedByOthers(renamedTo))
        m_logRenamedHere = true;
    if (!m_stampStoodBeforeOwnWrites)
        return;
    const QString stamp = LayoutStamp();
    if (!stamp.isEmpty())
        m_builtLayoutStamp = stamp;
}

bool CSplitFrame::LogRenamedHere() {
    FollowOwnWrites();
    return m_logRenamedHere;
}

bool CSplitFrame::LayoutChangedByOthers() {
    FollowOwnWrites();
    // Compared with the stamp taken when the panes were built: what changed
    // between the build and the first look is a change too.
    if (m_builtLayoutStamp.isEmpty())
        return false;
    const QString stamp = LayoutStamp();
    return !stamp.isEmpty() && stamp != m_builtLayoutStamp;
}

QString CSplitFrame::LogRow() const {
    CDynaDatabase* db = m_pDoc ? m_pDoc->GetDatabase() : nullptr;
    if (!db || !db->tableHasRowId(QStringLiteral("KV_PROJECT")))
        return QString();
    try {
        const auto rows = db->selectTexts(
            QStringLiteral("SELECT %1 FROM KV_PROJECT WHERE ID = ?").arg(db->rowIdColumn()), {m_pDoc->GetLogId()});
        return rows.empty() ? QString() : rows.front().value(0);
    } catch (const kv::DbError&) {
        return QString();
    }
}

bool CSplitFrame::LogRenamedByOthers(QString& renamedTo) const {
    renamedTo.clear();
    CDynaDatabase* db = m_pDoc ? m_pDoc->GetDatabase() : nullptr;
    const QString log = m_pDoc ? m_pDoc->GetLogId() : QString();
    if (!db || log.isEmpty())
        return false;
    try {
        if (!db->selectTexts(QStringLiteral("SELECT ID FROM KV_PROJECT WHERE ID = ?"), {log}).empty())
            return false;
        bool isNumber = false;
        const qlonglong row = m_builtLogRow.toLongLong(&isNumber);
        if (isNumber) {
            // A rename keeps the row: found by its identity under the new name.
            const auto rows = db->selectTexts(
                QStringLiteral("SELECT ID FROM KV_PROJECT WHERE %1 = %2").arg(db->rowIdColumn()).arg(row));
            if (!rows.empty())
                renamedTo = rows.front().value(0);
        }
        return true;
    } catch (const kv::DbError&) {
        return false;
    }
}

CExtSplitterWnd* CSplitFrame::CreateTrackSplitter() {
    if (!m_pDoc || !m_pDoc->m_pConfigSet || !m_pDoc->m_pProjectSet)
        return nullptr;
    // Taken once the build has read (and written what it writes itself).
    struct Stamp {
        CSplitFrame& frame;
        ~Stamp() {
            frame.m_builtLayoutStamp = frame.LayoutStamp();
            frame.m_builtLogRow = frame.LogRow();
        }
    } stamp{*this};
    CLogConfigSet& config = *m_pDoc->m_pConfigSet;
    CDynaDatabase* db = m_pDoc->GetDatabase();
    const bool vertical = m_pDoc->m_isVertical;
    auto* splitter = new CExtSplitterWnd(vertical, this);
    CLogTrackSet tracks(db);
    CLogLayerSet layers(db);
    const QString filter = QStringLiteral("PRJ_ID = %1 AND LOG_CONFIG_ID = %2")
                               .arg(kv::sqlQuote(config.m_PRJ_ID), kv::sqlQuote(config.m_ID));
    bool failed = false;
    try {
        tracks.m_filter = filter;
        tracks.m_sort = QStringLiteral("SEQ_NO");
        if (!tracks.Open(CDynaRecordset::snapshot) || tracks.IsEOF()) {
            delete splitter;
            return nullptr;
        }
        layers.m_filter = filter;
        layers.m_sort = QStringLiteral("TRACK_ID, SEQ_NO");
        layers.Open(CDynaRecordset::snapshot);

        auto shown = [&] { return !tracks.m_DISPLAY.startsWith(QLatin1Char('N')); };
        int n = 0;
        QString lastId;
        for (tracks.MoveFirst(); !tracks.IsEOF(); tracks.MoveNext())
            if (shown()) {
                ++n;
                lastId = tracks.m_ID;
            }
        const int count = n == 0 ? 2 : n + 1;
        if (!(vertical ? splitter->CreateStatic(1, count) : splitter->CreateStatic(count, 1))) {
            delete splitter;
            return nullptr;
        }

        // Track widths are inches of the screen's logical resolution, the inch
        // the layers place their contents in (only depth is calibrated).
        const ScreenCalibration screen = LogicalInches(nullptr);
        m_nScrollUnit = std::max(1, CalibratedPixels(screen, 'X', 0.25));
        m_nActiveTrack = 0;
        m_paneTrackIds.clear();
        m_nTotalTrackPixels = 0;
        double inchesBefore = 0;
        int gapsBefore = 0;
        int i = 0;
        for (tracks.MoveFirst(); !tracks.IsEOF() && !failed; tracks.MoveNext()) {
            if (!shown())
                continue;
            if (tracks.m_ID == config.m_ACTIVE_TRACK_ID)
                m_nActiveTrack = i;
            m_paneTrackIds.push_back(tracks.m_ID);
            const double inches = ShownTrackWidth(tracks.m_ID, tracks.m_WIDTH.GetValue(0.0));
            tracks.m_WIDTH.SetValue(inches);
            const int width = CalibratedPixels(screen, vertical ? 'X' : 'Y', inches);
            m_nTotalTrackPixels = kv::clampPixels(double(m_nTotalTrackPixels) + width);
            TrackPaneInfo info{this, m_pDoc, &tracks, &layers, i, inchesBefore, gapsBefore, lastId, vertical, width};
            kv::View* pane = MakePane(splitter, info);
            if (!pane || !(vertical ? splitter->CreateView(0, i, pane, width, 50)
                                    : splitter->CreateView(i, 0, pane, 50, width))) {
                delete pane;
                failed = true;
                break;
            }
            inchesBefore += inches;
            gapsBefore += splitter->GetGapSize(vertical ? 'X' : 'Y');
            ++i;
        }
        for (int f = n; !failed && f < count; ++f) {
            TrackPaneInfo info{this, m_pDoc, nullptr, &layers, f, inchesBefore, gapsBefore, lastId, vertical, 10};
            kv::View* pane = MakePane(splitter, info);
            if (!pane ||
                !(vertical ? splitter->CreateView(0, f, pane, 10, 50) : splitter->CreateView(f, 0, pane, 50, 10))) {
                delete pane;
                failed = true;
            }
        }
        if (!failed) {
            m_pDoc->CalibrateScreen(nullptr);
            m_pDoc->UpdateWindowBottom();
        }
    } catch (const kv::DbError& e) {
        TaskModalMessageBox(nullptr, QString::fromUtf8(e.what()), QString(), kv::mb::Ok);
    }
    if (failed) {
        delete splitter;
        return nullptr;
    }
    splitter->RecalcLayout();
    return splitter;
}

bool CSplitFrame::ReadAccessAgain() {
    CKelvaneApp* app = theApp();
    if (!m_pDoc || !app || !app->GetDatabase() || !app->GetDatabase()->isOpen())
        return false;
    const QString uwi = m_pDoc->GetUwi();
    bool access = m_pDoc->m_hasAccess;
    // The rows read next pass the access list as it stands now.
    kv::ForgetReadAccess();
    try {
        access = kv::MayOpenWell(app->GetDatabase(), app->m_strUserID, uwi);
    } catch (const kv::DbError&) {
        return false; // the data's own read says what went wrong
    }
    const bool changed = access != m_pDoc->m_hasAccess;
    m_pDoc->m_hasAccess = access;
    FollowWriteAccess(*m_pDoc, *app, access, changed && !access);
    if (!access)
        ShowAccessNote(this, kv::NoWellAccessText(app->GetDatabase(), app->m_strUserID, uwi,
                                                  QStringLiteral("This log is empty")));
    else if (QWidget* note = findChild<QWidget*>(QStringLiteral("accessNote")))
        note->hide();
    return changed;
}

bool CSplitFrame::RebuildPanes(const kv::PaneRebuild& by) {
    // The windows bound to the panes are let go first (their typing offered,
    // with Cancel for a command of the user's), and nothing points into the
    // panes that go; a tool that holds its layer's key finds it again after.
    if (m_pDoc && !m_pDoc->LetGoOfPanes(by.UserCommand())) {
        // What the panes show has changed: they are built again once the
        // window the user kept lets them go.
        m_pDoc->RebuildOnceLetGo();
        return false;
    }
    RebuildSplitter();
    if (m_pDoc)
        m_pDoc->BindToPanes();
    return true;
}

void CSplitFrame::RebuildSplitter() {
    // A grant or a revoke since the log opened shows at the next layout.
    ReadAccessAgain();
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    // The track the user works in stays the active one (and with it the layer
    // chosen in the selection bar): a layer's command that lays the log out
    // again does not hand the next command to the first track.
    QString activeTrack;
    if (m_pSplitter)
        if (const int at = m_pSplitter->IndexOfPane(activeView()); at >= 0 && at < int(m_paneTrackIds.size()))
            activeTrack = m_paneTrackIds[size_t(at)];
    setActiveView(nullptr);
    CExtSplitterWnd* splitter = CreateTrackSplitter();
    if (splitter) {
        m_pSplitter = splitter;
        setSplitter(splitter);
        const auto kept = std::find(m_paneTrackIds.begin(), m_paneTrackIds.end(), activeTrack);
        if (!activeTrack.isEmpty() && kept != m_paneTrackIds.end())
            m_nActiveTrack = int(kept - m_paneTrackIds.begin());
        ActivatePane(dynamic_cast<kv::View*>(splitter->pane(std::min(m_nActiveTrack, splitter->paneCount() - 1))));
        // The overlays stay above the new panes.
        if (QWidget* annotations = findChild<QWidget*>(QStringLiteral("annotations")))
            annotations->raise();
        if (QWidget* overlay = findChild<QWidget*>(QStringLiteral("readout")))
            overlay->raise();
        if (QWidget* note = findChild<QWidget*>(QStringLiteral("accessNote")))
            note->raise();
        WatchPaneSize();
        RecalcScroll();
    }
    QGuiApplication::restoreOverrideCursor();
}

int CSplitFrame::CrossClientSize() const {
    if (m_pSplitter && m_pSplitter->isVisible())
        return m_pDoc && !m_pDoc->m_isVertical ? m_pSplitter->height() : m_pSplitter->width();
    const bool vertical = !m_pDoc || m_pDoc->m_isVertical;
    QScrollBar* bar = scrollBar(vertical ? Qt::Vertical : Qt::Horizontal);
    const int barSize = bar ? (vertical ? bar->sizeHint().width() : bar->sizeHint().height()) : 0;
    return (vertical ? width() : height()) - barSize;
}

void CSplitFrame::RecalcScroll() {
    if (!m_pSplitter || !m_pDoc || isMinimized())
        return;
    m_pDoc->UpdateWindowBottom();
    const bool vertical = m_pDoc->m_isVertical;
    const Qt::Orientation trackBar = vertical ? Qt::Horizontal : Qt::Vertical;

    const int needed = m_nTotalTrackPixels + 2 * m_pSplitter->paneCount();
    const int client = CrossClientSize();
    int maximum = 0;
    if (needed > client)
        maximum = static_cast<int>(std::ceil(double(needed - client) / m_nScrollUnit));
    setScrollRange(trackBar, 0, maximum, 4);
    m_nScrollPos = std::clamp(m_nScrollPos, 0, maximum);
    setScrollPos(trackBar, m_nScrollPos);
    m_pSplitter->setOrigin(-m_nScrollPos * m_nScrollUnit);
    m_pSplitter->RecalcLayout();
    SyncDepthBar();
}

CSplitFrame::DepthBar CSplitFrame::DepthBarMeasure() const {
    DepthBar b;
    if (!m_pDoc || !m_pDoc->m_pConfigSet || !(m_pDoc->m_pixelsPerUnit > 0))
        return b;
    const QString uwi = m_pDoc->GetPrimaryUwi();
    const double top = m_pDoc->ViewDepthToMd(uwi, m_pDoc->m_topDepth, 0);
    // What the window shows: the log's last depth is placed inside it.
    const double bottom = m_pDoc->ViewDepthToMd(uwi, m_pDoc->VisibleBottomDepth(), 0);
    // A depth mode without its survey cannot place the window on the log.
    if ((top < 0 && m_pDoc->m_topDepth >= 0) || !std::isfinite(top) || !std::isfinite(bottom))
        return b;
    const double span = std::fabs(bottom - top);
    double first = top, last = top;
    if (!LogDepthLimits(first, last))
        first = last = top;
    // The far end shows the log's last depth EndRoom above the window's bottom.
    const double end = std::max(first, last - (span - EndRoom()));
    // A window scrolled past either end widens the bar, so the thumb still shows it.
    b.first = std::min(first, top);
    b.last = std::max(end, top);
    b.unitsPerDepth = m_pDoc->m_pixelsPerUnit;
    if (b.last > b.first && (b.last - b.first) * b.unitsPerDepth > kv::kMaxPixels)
        b.unitsPerDepth = kv::kMaxPixels / (b.last - b.first);
    return b;
}

namespace {
// The deepest measured depth each layer family keeps outside the curves'
// samples (their ends come from the loaded curves): table and column.
constexpr std::pair<const char*, const char*> kDeepestColumns[] = {
    {"KV_WELL", "DRILL_TOTAL_DEPTH"},
    {"KV_LITH_INTERVAL", "BASE_DEPTH"},
    {"KV_DIGITAL_CURVE_DATA", "DEPTH"},
    {"KV_FORMATION", "SAMPLE_TOP_MD"},
    {"KV_FORMATION", "LOG_TOP_MD"},
    {"KV_BIT_RECORD", "DEPTH_IN"},
    {"KV_BIT_RECORD", "DEPTH_OUT"},
    {"KV_WELL_CASING_STRING", "LANDED_DEPTH"},
    {"KV_DIRECTIONAL_SURVEY_POINT", "MEASURED_DEPTH"},
    {"KV_MUD_TYPE", "BASE_DEPTH"},
    {"KV_WORK_SCHEDULE", "BASE_DEPTH"},
    {"KV_DRILLING_SCHEDULE", "TOP_DEPTH"},
    {"KV_MORNING_REPORT", "REPORT_DEPTH"},
    {"KV_SLIDE_ROTATE", "BASE_DEPTH"},
    {"KV_GAS_SUMMARY", "BASE_DEPTH"},
    {"KV_WELL_CORE", "BASE_DEPTH"},
    {"KV_CORE_BOX_DATA", "CORE_BASE_DEPTH"},
    {"KV_CORE_PLUG_DATA", "BASE_DEPTH"},
    {"KV_CORE_ANALYSIS", "BASE_DEPTH"},
    {"KV_CORE_TEST", "BASE_DEPTH"},
    {"KV_CORE_PERMEABILITY", "BASE_DEPTH"},
    {"KV_SIDEWALL_CORE", "MEASURED_DEPTH"},
    {"KV_WELL_FORMATION_TEST", "BASE_DEPTH"},
    {"KV_MDT", "MEASURED_DEPTH"},
    {"KV_DIP_METER", "DEPTH"},
    {"KV_SAMPLE_DESCRIPTION", "BASE_DEPTH"},
    {"KV_GEOLOGY_DESC_TEXT", "BASE_DEPTH"},
    {"KV_NBR_SYMBOL", "BASE_DEPTH"},
    {"KV_OIL_STAINS", "BASE_DEPTH"},
    {"KV_GEO_PERMEABILITY", "BASE_DEPTH"},
    {"KV_GRAPHICS", "BASE_DEPTH"},
    {"KV_RANGE_DATA", "BASE_DEPTH"},
    {"KV_VISUAL_RANGE", "BASE_DEPTH"},
    {"KV_PERCENT_LAYER", "BASE_DEPTH"},
    {"KV_GENERIC_CATEGORY", "BASE_DEPTH"},
    {"KV_RIDO_STARK", "BASE_DEPTH"},
};
} // namespace

double CSplitFrame::EndRoom() const {
    const double perUnit = m_pDoc ? m_pDoc->m_pixelsPerUnit : 0.0;
    const int dpi = logicalDpiY() > 0 ? logicalDpiY() : 96;
    return perUnit > 0 ? std::max(5.0, 0.5 * dpi / perUnit) : 5.0;
}

bool CSplitFrame::LogDepthLimits(double& first, double& last) const {
    const CLogConfigSet* config = m_pDoc ? m_pDoc->m_pConfigSet : nullptr;
    if (!config)
        return false;
    first = config->m_TOP_DEPTH.GetValue(0.0);
    last = config->m_BASE_DEPTH.GetValue(0.0);
    if (first < last)
        return true;
    // A new log's configuration has no limits (both 0): the well's data give
    // them. Scrolling asks at every step, so the tables are read once per data
    // read or write of the log (not per step); the curves' ends come from the
    // curves the log holds.
    CDynaDatabase* db = m_pDoc->GetDatabase();
    const QString uwi = m_pDoc->GetPrimaryUwi();
    if (!db || uwi.isEmpty())
        return false;
    DepthLimitsKey key{db, db->openSerial(), db->writeSerial(), m_pDoc->DataSerial(), uwi};
    if (!(m_limits.key == key)) {
        m_limits.key = key;
        try {
            m_limits.deepest = DeepestWellData(*db, uwi);
            m_limits.read = true;
        } catch (const kv::DbError&) {
            m_limits.read = false; // the bar then spans the window alone
        }
    }
    if (!m_limits.read)
        return false;
    first = 0;
    last = m_limits.deepest;
    if (const CWellCache* cache = m_pDoc->FindWellCache(uwi))
        last = std::max(last, cache->DeepestLoadedCurveSample());
    return first < last;
}

namespace {
// The least or greatest value of the columns over the well's rows, in one
// statement over the tables the database has (a database set up by an
// earlier version may lack some); none when no row holds one.
std::optional<double> WellDataExtreme(CDynaDatabase& db, const QString& uwi,
                                      const std::vector<std::pair<QString, QString>>& columns, bool greatest) {
    QSet<QString> present;
    for (const QString& name : db.tableNames())
        present.insert(name.toUpper());
    const QString fn = greatest ? QStringLiteral("MAX") : QStringLiteral("MIN");
    QStringList parts;
    QVariantList params;
    for (const auto& [table, column] : columns) {
        if (!present.contains(table.toUpper()))
            continue;
        parts << QStringLiteral("SELECT %1(%2) AS D FROM %3 WHERE UWI = ?").arg(fn, column, table);
        params << uwi;
    }
    if (parts.isEmpty())
        return std::nullopt;
    const auto rows = db.selectTexts(QStringLiteral("SELECT %1(D) FROM (").arg(fn) +
                                         parts.join(QStringLiteral(" UNION ALL ")) + QStringLiteral(") DEPTHS"),
                                     params);
    const std::optional<double> value =
        rows.empty() || rows.front().isEmpty() ? std::nullopt : kv::parseNumber(rows.front().front());
    return value && std::isfinite(*value) ? value : std::nullopt;
}
} // namespace

double CSplitFrame::DeepestWellData(CDynaDatabase& db, const QString& uwi) {
    std::vector<std::pair<QString, QString>> columns;
    for (const auto& [table, column] : kDeepestColumns)
        columns.emplace_back(QLatin1String(table), QLatin1String(column));
    return WellDataExtreme(db, uwi, columns, true).value_or(0.0);
}

double CSplitFrame::LogTopDepth() const {
    double first = 0, last = 0;
    if (!LogDepthLimits(first, last))
        return first;
    const CLogConfigSet* config = m_pDoc->m_pConfigSet;
    if (config->m_TOP_DEPTH.GetValue(0.0) < config->m_BASE_DEPTH.GetValue(0.0))
        return first;
    // A log without limits starts where the well's data starts: the top of
    // each table that keeps a well's rows by depth, the curves' summary rows
    // and the formation tops (not 0, where a log begun at 1000 m shows nothing).
    std::vector<std::pair<QString, QString>> tops = {{"KV_DIGITAL_CURVE_DATA", "DEPTH"},
                                                     {"KV_FORMATION", "SAMPLE_TOP_MD"},
                                                     {"KV_FORMATION", "LOG_TOP_MD"}};
    for (const WellTableRule& rule : WellTableRules())
        if (rule.copy == WellCopy::Depth && !rule.depthColumns.empty())
            tops.emplace_back(QLatin1String(rule.table), QLatin1String(rule.depthColumns.front()));
    // The curves the log shows count with their shallowest sample, as
    // their deepest counts for the base (LogDepthLimits).
    std::optional<double> shallowest;
    if (const CWellCache* cache = m_pDoc->FindWellCache(m_pDoc->GetPrimaryUwi()))
        shallowest = cache->ShallowestLoadedCurveSample();
    try {
        if (const std::optional<double> rows =
                WellDataExtreme(*m_pDoc->GetDatabase(), m_pDoc->GetPrimaryUwi(), tops, false))
            shallowest = std::min(shallowest.value_or(*rows), *rows);
    } catch (const kv::DbError&) {
    }
    return shallowest && *shallowest > first && *shallowest < last ? *shallowest : first;
}

void CSplitFrame::SyncDepthBar() {
    if (!m_pDoc)
        return;
    const Qt::Orientation o = m_pDoc->m_isVertical ? Qt::Vertical : Qt::Horizontal;
    const DepthBar b = DepthBarMeasure();
    if (!b.valid()) {
        setScrollRange(o, 0, 0, 1);
        setScrollPos(o, 0);
        return;
    }
    const double top = m_pDoc->ViewDepthToMd(m_pDoc->GetPrimaryUwi(), m_pDoc->m_topDepth, 0);
    const int maximum = int(std::lround((b.last - b.first) * b.unitsPerDepth));
    const int page = kv::clampPixels(std::fabs(m_pDoc->m_bottomDepth - m_pDoc->m_topDepth) * m_pDoc->m_pixelsPerUnit);
    setScrollRange(o, 0, maximum, page);
    setScrollPos(o, std::clamp(int(std::lround((top - b.first) * b.unitsPerDepth)), 0, maximum));
}

int CSplitFrame::SetTrackPaneSize(int index, int pixels) {
    if (!m_pSplitter)
        return -1;
    const bool vertical = m_pSplitter->IsVertical();
    const int count = vertical ? m_pSplitter->GetColumnCount() : m_pSplitter->GetRowCount();
    // The filler keeps its length.
    if (index < 0 || index >= count - 1)
        return -1;
    int current = 0, minimum = 0;
    if (vertical) {
        m_pSplitter->GetColumnInfo(index, current, minimum);
        m_pSplitter->SetColumnInfo(index, pixels, minimum);
    } else {
        m_pSplitter->GetRowInfo(index, current, minimum);
        m_pSplitter->SetRowInfo(index, pixels, minimum);
    }
    current = std::max(0, current);
    m_nTotalTrackPixels = kv::clampPixels(double(m_nTotalTrackPixels) + pixels - current);
    if (m_pDoc)
        RecalcScroll();
    else
        m_pSplitter->RecalcLayout();
    return current;
}

void CSplitFrame::ShowTrackWidth(const QString& trackId, double stored, double shown) {
    if (std::fabs(stored - shown) < 0.005)
        m_shownTrackWidths.erase(trackId);
    else
        m_shownTrackWidths[trackId] = {stored, shown};
}

double CSplitFrame::ShownTrackWidth(const QString& trackId, double stored) {
    const auto it = m_shownTrackWidths.find(trackId);
    if (it == m_shownTrackWidths.end())
        return stored;
    // A width stored since (the builder's) is the user's: it wins.
    if (std::fabs(it->second.first - stored) >= 0.005) {
        m_shownTrackWidths.erase(it);
        return stored;
    }
    return it->second.second;
}

double CSplitFrame::StoredTrackWidth(const QString& trackId, double shown) const {
    const auto it = m_shownTrackWidths.find(trackId);
    return it == m_shownTrackWidths.end() ? shown : it->second.first;
}

ITrackPane* CSplitFrame::ActiveTrackPane() const {
    if (m_pSplitter && m_nActiveTrack >= 0 && m_nActiveTrack < m_pSplitter->paneCount())
        return dynamic_cast<ITrackPane*>(m_pSplitter->pane(m_nActiveTrack));
    return nullptr;
}

void CSplitFrame::SetTrackScrollPos(int position) {
    m_nScrollPos = position;
    if (!m_pSplitter || !m_pDoc)
        return;
    m_pSplitter->setOrigin(-m_nScrollPos * m_nScrollUnit);
    setScrollPos(m_pDoc->m_isVertical ? Qt::Horizontal : Qt::Vertical, m_nScrollPos);
    m_pSplitter->RecalcLayout();
}

void CSplitFrame::OnTrackScroll(int code, int pos) {
    // Nothing scrolls under a layer drag.
    if (!m_pSplitter || !m_pDoc || m_pDoc->m_layerDrag)
        return;
    // The vertical bar of a horizontal log: an annotation edit ends first and
    // the active track's pane hears of the scroll.
    ITrackPane* pane = m_pDoc->m_isVertical ? nullptr : ActiveTrackPane();
    if (pane)
        pane->EndAnnotationEdit();
    QScrollBar* bar = scrollBar(m_pDoc->m_isVertical ? Qt::Horizontal : Qt::Vertical);
    const int minimum = bar ? bar->minimum() : 0;
    const int maximum = bar ? bar->maximum() : 0;
    int next = m_nScrollPos;
    switch (code) {
    case SB_LINELEFT:
        next -= 1;
        break;
    case SB_LINERIGHT:
        next += 1;
        break;
    case SB_PAGELEFT:
        next -= 4;
        break;
    case SB_PAGERIGHT:
        next += 4;
        break;
    case SB_THUMBPOSITION:
        next = pos;
        break;
    case SB_LEFT:
        next = minimum;
        break;
    case SB_RIGHT:
        next = maximum;
        break;
    default:
        break;
    }
    if (next != m_nScrollPos || code == SB_THUMBPOSITION)
        SetTrackScrollPos(std::clamp(next, minimum, maximum));
    if (pane)
        pane->OnVScroll(code, pos);
}

double CSplitFrame::ClampTopToLog(double top, double span, double from) const {
    // Line and page steps (the wheel among them) stay over the log: from its
    // top down to where its base stands EndRoom above the bottom of what the
    // window shows, as End puts it. In MD, so that TVD and SSL windows keep to
    // the same well. The limits are those Home, End and the bar use: a new log
    // stores none. A window already past an end (Go to) is never stepped back
    // the other way.
    double first = 0, last = 0;
    if (!m_pDoc || !LogDepthLimits(first, last))
        return top;
    const QString uwi = m_pDoc->GetPrimaryUwi();
    const double mdTop = m_pDoc->ViewDepthToMd(uwi, top, 0);
    const double shown = span - m_pDoc->GetDepthDirection() * m_pDoc->WindowExtraDepth();
    const double mdSpan = std::fabs(m_pDoc->ViewDepthToMd(uwi, top + shown, 0) - mdTop);
    double lowest = std::max(first, last - (mdSpan - EndRoom()));
    double highest = first;
    if (std::isfinite(from)) {
        const double mdFrom = m_pDoc->ViewDepthToMd(uwi, from, 0);
        if (std::isfinite(mdFrom)) {
            lowest = std::max(lowest, mdFrom);
            highest = std::min(highest, mdFrom);
        }
    }
    const double md = std::clamp(mdTop, highest, lowest);
    return md == mdTop ? top : m_pDoc->MdToViewDepth(uwi, md, 0);
}

void CSplitFrame::OnDepthScroll(int code, int pos) {
    if (!m_pDoc || m_pDoc->m_layerDrag)
        return;
    // The vertical bar of a vertical log: see OnTrackScroll.
    ITrackPane* pane = m_pDoc->m_isVertical ? ActiveTrackPane() : nullptr;
    if (pane)
        pane->EndAnnotationEdit();

    double top = m_pDoc->m_topDepth;
    const double bottom = m_pDoc->m_bottomDepth;
    const double span = bottom - top;
    const bool ssl = m_pDoc->m_isVertical && m_pDoc->m_depthMode == DepthMode::kSsl;
    if (top == bottom || (ssl ? !(top > bottom) : !(top < bottom)))
        return;
    bool changed = true;
    switch (code) {
    case SB_LINEUP:
        top -= span * 0.25;
        break;
    case SB_LINEDOWN:
        top += span * 0.25;
        break;
    case SB_PAGEUP:
        top -= span * 3 * 0.25;
        break;
    case SB_PAGEDOWN:
        top += span * 3 * 0.25;
        break;
    case SB_TOP:
    case SB_BOTTOM: {
        // Home and End: the log's first depth, or its last EndRoom above the window's bottom.
        changed = false;
        double first = 0, last = 0;
        if (!LogDepthLimits(first, last))
            break;
        const QString uwi = m_pDoc->GetPrimaryUwi();
        const double mdSpan = std::fabs(m_pDoc->ViewDepthToMd(uwi, m_pDoc->VisibleBottomDepth(), 0) -
                                        m_pDoc->ViewDepthToMd(uwi, top, 0));
        const double md = code == SB_TOP ? LogTopDepth() : std::max(first, last - (mdSpan - EndRoom()));
        top = m_pDoc->MdToViewDepth(uwi, md, 0);
        changed = true;
        break;
    }
    case SB_THUMBPOSITION:
    case SB_THUMBTRACK: {
        // The thumb dragged: its position on the depth bar.
        changed = false;
        const DepthBar b = DepthBarMeasure();
        if (!b.valid())
            break;
        top = m_pDoc->MdToViewDepth(m_pDoc->GetPrimaryUwi(), b.first + pos / b.unitsPerDepth, 0);
        changed = true;
        break;
    }
    default:
        changed = false;
        break;
    }
    if (changed && code != SB_THUMBPOSITION && code != SB_THUMBTRACK)
        top = ClampTopToLog(top, span, m_pDoc->m_topDepth);
    if (changed) {
        m_pDoc->m_topDepth = top;
        m_pDoc->UpdateWindowBottom();
        m_pDoc->updateAllViews(nullptr);
        SyncDepthBar();
    }
    if (pane)
        pane->OnVScroll(code, pos);
}

void CSplitFrame::OnWheelAngle(int angleDelta) {
    const int steps = m_wheel.Add(angleDelta);
    for (int i = 0; i < std::abs(steps); ++i)
        OnMouseWheelDelta(steps < 0 ? -120 : 120);
}

void CSplitFrame::OnMouseWheelDelta(int delta) {
    if (delta == 0 || !m_pDoc)
        return;
    const int code = delta < 0 ? SB_LINEDOWN : SB_LINEUP;
    // The wheel acts as the vertical bar: depth in a vertical log, tracks in a horizontal one.
    if (m_pDoc->m_isVertical)
        OnDepthScroll(code, 0);
    else
        OnTrackScroll(code, 0);
}

void CSplitFrame::onScroll(Qt::Orientation orientation, int action, int position) {
    if (!m_pDoc)
        return;
    const bool depthAxis = (orientation == Qt::Vertical) == m_pDoc->m_isVertical;
    const int code = ScrollCode(action);
    if (depthAxis) {
        OnDepthScroll(code, position);
        SyncDepthBar();
    } else {
        OnTrackScroll(code, position);
    }
}

void CSplitFrame::OnFrameMouseMove(unsigned flags, int x, int y) {
    auto* overlay = findChild<CReadoutOverlay*>(QStringLiteral("readout"));
    if (!overlay || !m_pDoc)
        return;
    if (!m_pDoc->m_showReadout || flags == 1000) {
        overlay->setBox(QRect(), {});
        return;
    }
    const QRect client = rect();
    const bool drag = m_pDoc->m_layerDrag;
    if ((m_pDoc->m_showCrossHairs && !drag) || m_pDoc->m_curveEditState >= 0)
        overlay->setLine(m_pDoc->m_isVertical ? QRect(0, y, client.width(), 1) : QRect(x, 0, 1, client.height()),
                         m_pDoc->m_curveEditState == 1 ? QColor(255, 0, 0) : QColor(75, 75, 75));
    else
        overlay->setLine(QRect(), overlay->lineColor);
    QString t1 = m_pDoc->m_readOutText;
    QString t2 = m_pDoc->m_readOutText2;
    if (t1 == m_strLastText1 && t2 == m_strLastText2 && std::abs(x - m_ptLast.x()) < 2 &&
        std::abs(y - m_ptLast.y()) < 5)
        return;
    m_strLastText1 = t1;
    m_strLastText2 = t2;
    if (m_pDoc->m_annotationMode) {
        m_pDoc->m_readOutText2.clear();
        return;
    }
    // A tracker or curve edit that owns the read-out keeps both texts as they are.
    if (!m_pDoc->m_pModelessDialog && !t2.isEmpty() && m_pDoc->m_depthMode == DepthMode::kMd &&
        !m_pDoc->m_statusHold) {
        t1 = t2;
        t2.clear();
        m_pDoc->m_readOutText = t1;
        m_pDoc->m_readOutText2.clear();
    }
    m_ptLast = QPoint(x, y);
    QStringList texts;
    if (!t1.isEmpty())
        texts << t1;
    if (!t2.isEmpty())
        texts << t2;
    if (texts.isEmpty()) {
        overlay->setBox(QRect(), {});
        return;
    }
    const QFontMetrics fm(m_fontReadout);
    int w = 0;
    for (const QString& t : texts)
        w = std::max(w, fm.horizontalAdvance(t));
    w += fm.averageCharWidth();
    const int h = fm.height() * int(texts.size()) + 2 * fm.leading();
    // During a layer drag in a vertical log the box keeps to the drag anchors.
    const bool anchored = drag && m_pDoc->m_isVertical;
    const int anchorX = anchored ? mapFromGlobal(QPoint(m_pDoc->m_dragAnchor1, 0)).x() : x;
    const int rightX = anchored ? mapFromGlobal(QPoint(m_pDoc->m_dragAnchor2, 0)).x() : x;
    QPoint topLeft = m_pDoc->m_showCrossHairs ? QPoint(10, 10) : QPoint(anchorX + kCursorWidth, y);
    if (topLeft.x() + w >= client.right())
        topLeft.setX(rightX - 2 - w);
    if (topLeft.y() + h >= client.bottom())
        topLeft.setY(client.bottom() - 1 - h);
    overlay->setBox(QRect(topLeft, QSize(w, h)), texts);
}

QRect CSplitFrame::DepthLineRect() const {
    auto* overlay = findChild<CReadoutOverlay*>(QStringLiteral("readout"));
    return overlay ? overlay->line : QRect();
}

QColor CSplitFrame::DepthLineColor() const {
    auto* overlay = findChild<CReadoutOverlay*>(QStringLiteral("readout"));
    return overlay ? overlay->lineColor : QColor();
}

QRect CSplitFrame::ReadoutRect() const {
    auto* overlay = findChild<CReadoutOverlay*>(QStringLiteral("readout"));
    return overlay ? overlay->box : QRect();
}

void CSplitFrame::EraseReadout() {
    if (auto* overlay = findChild<CReadoutOverlay*>(QStringLiteral("readout"))) {
        overlay->setBox(QRect(), {});
        overlay->setLine(QRect(), overlay->lineColor);
    }
}

// What the frame's configuration dialogs are opened with.
static kv::DialogArgs LogDialogArgs(CKelvaneDoc* doc, QWidget* parent, const QString& key) {
    kv::DialogArgs args;
    args.parent = parent;
    args.db = doc->m_pDatabase;
    args.key = key;
    args.context = doc;
    return args;
}

static QString ProjectIdOf(const CKelvaneDoc* doc) {
    return doc->m_pProjectSet ? doc->m_pProjectSet->m_ID : QString();
}

namespace {
// The log's layout changed in the Log Configuration Builder.
const kv::PaneRebuild kLogBuilderRebuild("Options > Log Configuration Builder", true, [](CKelvaneDoc& doc) {
    doc.RecalcLogLayout(kLogBuilderRebuild);
    doc.RefreshData(-1);
});
// Curve Maintenance changed the curves or the layers that show them.
const kv::PaneRebuild kCurveMaintenanceRebuild("Edit > Curve Maintenance", true, [](CKelvaneDoc& doc) {
    doc.RecalcLogLayout(kCurveMaintenanceRebuild);
    doc.RefreshData(-1);
});
} // namespace

void CSplitFrame::OnLogConfigurationBuilder() {
    // The builder changes the layers the open tool works on: the tool is let
    // go (its typing asked about) before the builder opens.
    if (!m_pDoc || !m_pDoc->LetGoOfPanes(true))
        return;
    SetTrackScrollPos(0);
    kv::DialogArgs args = LogDialogArgs(m_pDoc, this, ProjectIdOf(m_pDoc));
    kv::OpenRegisteredDialog(kv::dialogs::kLogBuilder, args);
    if (m_pDoc->m_pConfigSet)
        m_pDoc->m_pConfigSet->m_WORKSPACE_WIDTH.SetValue(m_pDoc->m_trackWidthSum);
    const bool* changed = std::any_cast<bool>(&args.out);
    if (changed && *changed)
        kLogBuilderRebuild.Run(*m_pDoc);
}

void CSplitFrame::OnLogConfiguration() {
    if (!m_pDoc)
        return;
    kv::DialogArgs args =
        LogDialogArgs(m_pDoc, this, m_pDoc->m_pConfigSet ? m_pDoc->m_pConfigSet->m_ID : QString());
    kv::OpenRegisteredDialog(kv::dialogs::kLogConfiguration, args);
    m_pDoc->updateAllViews(nullptr);
}

void CSplitFrame::OnCurveMaintenance() {
    if (!m_pDoc)
        return;
    kv::DialogArgs args = LogDialogArgs(m_pDoc, window(), ProjectIdOf(m_pDoc));
    args.uwi = m_pDoc->GetPrimaryUwi();
    kv::OpenRegisteredDialog(kv::dialogs::kCurveMaintenance, args);
    // out: 1 layers or curves changed, 2 data changed too.
    const int* changed = std::any_cast<int>(&args.out);
    if (changed && *changed > 0)
        kCurveMaintenanceRebuild.Run(*m_pDoc);
}

void CSplitFrame::resizeEvent(QResizeEvent* event) {
    kv::SplitChildFrame::resizeEvent(event);
    if (QWidget* overlay = findChild<QWidget*>(QStringLiteral("readout")))
        overlay->setGeometry(rect());
    PlaceAccessNote(this);
    if (m_bBuilding)
        return;
    try {
        RecalcScroll();
    } catch (...) {
        kv::reportCurrentException();
    }
}

void CSplitFrame::WatchPaneSize() {
    if (m_pSplitter && m_pSplitter->paneCount() > 0)
        if (QWidget* first = m_pSplitter->pane(0))
            first->installEventFilter(this);
}

bool CSplitFrame::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::Resize && m_pDoc && m_pSplitter && m_pSplitter->paneCount() > 0 &&
        watched == m_pSplitter->pane(0)) {
        try {
            m_pDoc->UpdateWindowBottom();
        } catch (...) {
            kv::reportCurrentException();
        }
    }
    return kv::SplitChildFrame::eventFilter(watched, event);
}

void CSplitFrame::paintEvent(QPaintEvent* event) {
    kv::SplitChildFrame::paintEvent(event);
}

void CSplitFrame::wheelEvent(QWheelEvent* event) {
    event->accept();
    try {
        OnWheelAngle(event->angleDelta().y());
    } catch (...) {
        kv::reportCurrentException();
    }
}

int CSplitFrame::DepthScrollCodeOfKey(int key) {
    switch (key) {
    case Qt::Key_Home: return SB_TOP;
    case Qt::Key_End: return SB_BOTTOM;
    case Qt::Key_PageUp: return SB_PAGEUP;
    case Qt::Key_PageDown: return SB_PAGEDOWN;
    default: return -1;
    }
}

void CSplitFrame::keyPressEvent(QKeyEvent* event) {
    if (const int code = DepthScrollCodeOfKey(event->key()); code >= 0) {
        event->accept();
        try {
            OnDepthScroll(code, 0);
        } catch (...) {
            kv::reportCurrentException();
        }
        return;
    }
    kv::SplitChildFrame::keyPressEvent(event);
}
