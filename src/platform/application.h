#pragma once
// The application object: the end of the command route, the list of document
// templates, the recent-file list and the idle step run when the event loop
// has nothing left to do.
#include "platform/command.h"

#include <QObject>
#include <QStringList>

#include <functional>
#include <memory>
#include <vector>

namespace kv {

class DocTemplate;
class Document;
class MainFrame;

// Most recently used files, newest first, without repeats (names compared
// without regard to case), at most `size` entries.
class RecentFileList {
public:
    explicit RecentFileList(int size = 4) : size_(size) {}
    void add(const QString& path);
    void remove(int index);
    const QStringList& entries() const { return entries_; }
    int size() const { return size_; }
    // Profile keys "File1".."FileN" of a section.
    void load(const QString& section);
    void save(const QString& section) const;

private:
    int size_;
    QStringList entries_;
};

class Application : public QObject, public CommandTarget {
public:
    // The one application object; registers itself as instance().
    Application();
    ~Application() override;
    static Application* instance();

    MainFrame* mainFrame() const { return mainFrame_; }
    // Not owned (a top-level window owns itself); cleared when it is destroyed.
    void setMainFrame(MainFrame* frame);

    DocTemplate* addDocTemplate(std::unique_ptr<DocTemplate> docTemplate);
    const std::vector<std::unique_ptr<DocTemplate>>& docTemplates() const { return templates_; }
    // The template whose document name is `docName`.
    DocTemplate* findDocTemplate(const QString& docName) const;
    void closeAllDocuments();

    RecentFileList& recentFiles() { return recent_; }
    // Adds to the recent-file list.
    void addToRecentFileList(const QString& path) { recent_.add(path); }

    // One idle step; `count` numbers the steps since the last message. The
    // default updates the tool bars, runs each template's idle hook and the
    // installed hook; returns whether more idle steps are wanted.
    virtual bool onIdle(int count);
    void setIdleHook(std::function<void()> hook) { idleHook_ = std::move(hook); }
    // Runs the idle steps now (the event loop does it before it waits).
    void runIdle();

private:
    void aboutToBlock();

    MainFrame* mainFrame_ = nullptr;
    std::vector<std::unique_ptr<DocTemplate>> templates_;
    RecentFileList recent_{4};
    std::function<void()> idleHook_;
    bool inIdle_ = false;
};

} // namespace kv
