/*
 * Keeps the one application object, its document templates and its recent-file list, and does the
 * idle work. The constructor records the object in g_app and ties runIdle to the event
 * dispatcher's aboutToBlock signal. Before the loop waits, runIdle calls onIdle with 0, 1 and so
 * on until it returns false; step 0 refreshes the tool bars and templates and runs the installed
 * hook.
 */
#include "platform/application.h"

#include "platform/docview.h"
#include "platform/mainframe.h"
#include "platform/profile.h"
#include "platform/ini_file.h"

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QThread>

namespace kv {

namespace {
Application* g_app = nullptr;
} // namespace

// ---- RecentFileList ------------------------------------------------------

void RecentFileList::add(const QString& path) {
    if (path.isEmpty())
        return;
    // From the end backwards, so that removing an entry does not shift those still to be compared.
    for (int i = entries_.size() - 1; i >= 0; --i)
        if (entries_[i].compare(path, Qt::CaseInsensitive) == 0)
            entries_.removeAt(i);
    entries_.prepend(path);
    while (entries_.size() > size_)
        entries_.removeLast();
}

void RecentFileList::remove(int index) {
    if (index >= 0 && index < entries_.size())
        entries_.removeAt(index);
}

void RecentFileList::load(const QString& section) {
    entries_.clear();
    for (int i = 1; i <= size_; ++i) {
        const QString v = profile().readString(section, QStringLiteral("File%1").arg(i));
        if (!v.isEmpty())
            entries_.append(v);
    }
}

void RecentFileList::save(const QString& section) const {
    // Keys past the end of the list are written blank; otherwise a removed file would return at
    // the next load.
    for (int i = 1; i <= size_; ++i)
        profile().writeString(section, QStringLiteral("File%1").arg(i),
                              i <= entries_.size() ? entries_[i - 1] : QString());
}

// ---- Application ---------------------------------------------------------

Application::Application() {
    g_app = this;
    // The main thread gets its dispatcher from the Qt application object, so that must be
    // constructed first for idle work to start by itself.
    if (auto* dispatcher = QAbstractEventDispatcher::instance(QThread::currentThread()))
        connect(dispatcher, &QAbstractEventDispatcher::aboutToBlock, this, [this] { aboutToBlock(); });
}

Application::~Application() {
    // Destroyed here, while instance() still answers and the other members are alive.
    templates_.clear();
    if (g_app == this)
        g_app = nullptr;
}

Application* Application::instance() { return g_app; }

void Application::setMainFrame(MainFrame* frame) { mainFrame_ = frame; }

DocTemplate* Application::addDocTemplate(std::unique_ptr<DocTemplate> docTemplate) {
    templates_.push_back(std::move(docTemplate));
    return templates_.back().get();
}

DocTemplate* Application::findDocTemplate(const QString& docName) const {
    for (const auto& t : templates_)
        if (t->docName() == docName)
            return t.get();
    return nullptr;
}

void Application::closeAllDocuments() {
    for (const auto& t : templates_)
        t->closeAllDocuments();
}

bool Application::onIdle(int count) {
    if (count == 0) {
        if (mainFrame_)
            mainFrame_->updateToolBars();
        for (const auto& t : templates_)
            t->onIdle();
        if (idleHook_)
            idleHook_();
    }
    return count < 1;
}

void Application::runIdle() {
    if (inIdle_)
        return;
    inIdle_ = true;
    try {
        for (int count = 0; onIdle(count); ++count) {
        }
    } catch (...) {
        reportCurrentException();
    }
    // Cleared after the report, since its error box runs an event loop that would start idle work
    // again.
    inIdle_ = false;
}

void Application::aboutToBlock() {
    // The loop is about to wait: that is the idle moment. Boxes opened by idle
    // work run nested loops; inIdle_ keeps them from re-entering.
    runIdle();
}

} // namespace kv
