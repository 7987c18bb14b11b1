#pragma once
// Documents, their views, the child frames that show them and the templates
// that make all three. A document template creates a document, a child frame
// in the main frame's MDI area and the frame's view(s); a document knows its
// views and updates them with a hint; the last view to go closes the document.
#include "platform/command.h"

#include <QString>
#include <QWidget>

#include <functional>
#include <memory>
#include <vector>

class QScrollBar;
class QSplitter;

namespace kv {

class ChildFrame;
class DC;
class DocTemplate;
class Document;
class View;

// What a frame needs to make its views: the document and the view factory of
// the template. Frames keep a copy so they can build panes again later.
struct CreateContext {
    Document* document = nullptr;
    DocTemplate* docTemplate = nullptr;
    std::function<View*()> newView;
};

class Document : public CommandTarget {
public:
    Document();
    ~Document() override;
    Document(const Document&) = delete;
    Document& operator=(const Document&) = delete;

    DocTemplate* docTemplate() const { return template_; }
    const std::vector<View*>& views() const { return views_; }
    QString title() const { return title_; }
    void setTitle(const QString& title);
    QString pathName() const { return path_; }
    void setPathName(const QString& path) { path_ = path; }
    bool isModified() const { return modified_; }
    // Names this document among all of the process's documents, never given
    // twice (an address is, once a document is deleted).
    unsigned long long serial() const { return serial_; }
    // Whether the document of a serial is still open.
    static bool isOpenSerial(unsigned long long serial);
    void setModifiedFlag(bool on = true) { modified_ = on; }

    // Calls OnUpdate of every view except `sender`.
    void updateAllViews(View* sender, long hint = 0, void* hintObject = nullptr);

    // Fill a new document, or one from a file; false abandons it.
    virtual bool onNewDocument() { return true; }
    virtual bool onOpenDocument(const QString& path);
    // Before the document goes: release what it holds.
    virtual void deleteContents() {}
    // When the document is about to close, while its windows still stand:
    // the last moment to offer what the user typed for saving.
    virtual void onClosing() {}
    // Closes every frame of the document and deletes it; `this` is gone afterwards.
    void closeDocument();
    // Whether closeDocument runs now (its frames close by the program).
    bool isClosing() const { return closing_; }

    // Registration of views; views call these themselves.
    void addView(View* view);
    void removeView(View* view);

private:
    friend class DocTemplate;
    DocTemplate* template_ = nullptr;
    std::vector<View*> views_;
    QString title_;
    QString path_;
    bool modified_ = false;
    bool closing_ = false;
    unsigned long long serial_ = 0;
};

// A window on a document. Draws through OnDraw with a device context over the
// widget; OnUpdate repaints by default.
class View : public QWidget, public CommandTarget {
public:
    explicit View(QWidget* parent = nullptr);
    ~View() override;

    Document* document() const { return document_; }
    void setDocument(Document* doc);
    // The child frame holding the view, if any.
    ChildFrame* frame() const;

    virtual void onDraw(DC& dc);
    // `sender` is the view that caused the update, or none.
    virtual void onUpdate(View* sender, long hint, void* hintObject);
    // Once, after the frame and its views are made and the document is filled.
    virtual void onInitialUpdate() { onUpdate(nullptr, 0, nullptr); }

protected:
    void paintEvent(QPaintEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    Document* document_ = nullptr;
    bool drawFailed_ = false;
};

// An MDI child: the widget inside a sub-window of the main frame's MDI area.
class ChildFrame : public QWidget, public CommandTarget {
public:
    explicit ChildFrame(QWidget* parent = nullptr);
    ~ChildFrame() override;

    // Builds the frame's client from the context; false abandons the frame.
    // The default makes one view filling the frame.
    virtual bool onCreateClient(const CreateContext& context);
    // After activation or deactivation in the MDI area.
    virtual void onActivate(bool /*active*/) {}
    // Always shown maximized in the MDI area.
    bool alwaysMaximized() const { return maximized_; }
    void setAlwaysMaximized(bool on) { maximized_ = on; }

    const CreateContext& context() const { return context_; }
    Document* activeDocument() const;
    View* activeView() const;
    void setActiveView(View* view);
    // Makes a view from the context, attached to the document, under `parent`.
    View* createView(QWidget* parent);
    // All views inside the frame.
    std::vector<View*> views() const;

    // Used by the template: stores the context and builds the client.
    bool create(const CreateContext& context);
    // Runs every view's initial update.
    void initialUpdate();
    // Closes the frame's MDI sub-window (or the frame itself) at once.
    void destroyFrame();

    // Scroll bars of the frame itself, beside and below its client; the frame
    // decides where a scroll goes (onScroll), the bar only reports the wish.
    void setScrollBars(bool horizontal, bool vertical);
    QScrollBar* scrollBar(Qt::Orientation orientation) const;
    // Sets the range and the position shown.
    void setScrollRange(Qt::Orientation orientation, int minimum, int maximum, int page = 1);
    void setScrollPos(Qt::Orientation orientation, int position);
    // A QAbstractSlider::SliderAction (line, page, move) and the position the
    // bar proposes; the default accepts it.
    virtual void onScroll(Qt::Orientation orientation, int action, int position);

protected:
    void setClient(QWidget* client);

private:
    void scrollAction(Qt::Orientation orientation, int action);

    CreateContext context_;
    QWidget* client_ = nullptr;
    QScrollBar* hBar_ = nullptr;
    QScrollBar* vBar_ = nullptr;
    View* active_ = nullptr;
    bool maximized_ = false;
};

// A row (or column) of panes side by side, each kept at its own size in pixels
// instead of being squeezed into the window, and shifted by an origin so the
// owner can scroll across them. Panes have no draggable bars between them.
class PaneSplitter : public QWidget {
public:
    // Horizontal: panes side by side (columns); vertical: stacked (rows).
    explicit PaneSplitter(Qt::Orientation orientation, QWidget* parent = nullptr);
    Qt::Orientation orientation() const;

    int addPane(QWidget* pane, int size);
    int paneCount() const;
    QWidget* pane(int index) const;
    // Size along the pane axis in pixels (the column width of a row of columns).
    void setPaneSize(int index, int pixels);
    int paneSize(int index) const;
    // Gap between panes in pixels.
    int gap() const;
    // Sizes plus gaps.
    int totalSize() const;
    // Offset of the first pane along the pane axis (0 or negative to scroll).
    void setOrigin(int offset);
    int origin() const { return origin_; }
    // Lays the panes out again.
    void recalcLayout();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    QSplitter* splitter_;
    std::vector<int> sizes_;
    int origin_ = 0;
};

// A child frame whose client is a PaneSplitter of views built at run time.
class SplitChildFrame : public ChildFrame {
public:
    explicit SplitChildFrame(QWidget* parent = nullptr);
    PaneSplitter* splitter() const { return splitter_; }
    // Installs a new splitter (built with `this` as the panes' frame) and deletes the old.
    void setSplitter(PaneSplitter* splitter);
    // A new empty splitter to fill with createView(splitter) panes.
    PaneSplitter* newSplitter(Qt::Orientation orientation);

    // Default client: one pane holding one view.
    bool onCreateClient(const CreateContext& context) override;

private:
    PaneSplitter* splitter_ = nullptr;
};

// Makes documents of one kind with their frames and views, and owns them.
class DocTemplate {
public:
    using DocumentFactory = std::function<std::unique_ptr<Document>()>;
    using FrameFactory = std::function<ChildFrame*()>;
    using ViewFactory = std::function<View*()>;

    // `docName` is the name of the kind ("Project"), used to find the template.
    DocTemplate(const QString& docName, DocumentFactory newDocument, FrameFactory newFrame,
                ViewFactory newView);
    virtual ~DocTemplate();
    DocTemplate(const DocTemplate&) = delete;
    DocTemplate& operator=(const DocTemplate&) = delete;

    QString docName() const { return docName_; }
    // A new document (empty path) or one opened from a file, with its frame
    // and views, shown in the main frame. Null when anything refused; failures
    // are reported, never thrown.
    Document* openDocumentFile(const QString& path, bool makeVisible = true);
    // A further frame on an existing document.
    ChildFrame* createNewFrame(Document* doc);
    const std::vector<std::unique_ptr<Document>>& documents() const { return documents_; }
    void closeAllDocuments();
    // Idle work of the template (nothing by default).
    virtual void onIdle() {}

private:
    friend class Document;
    void removeDocument(Document* doc);
    void scheduleCloseIfViewless(Document* doc);

    QString docName_;
    DocumentFactory newDocument_;
    FrameFactory newFrame_;
    ViewFactory newView_;
    std::vector<std::unique_ptr<Document>> documents_;
};

} // namespace kv
