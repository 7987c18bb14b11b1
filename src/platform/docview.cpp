/*
 * Ties documents, views, child frames and templates together for an MDI application and governs
 * their lifetimes. A template owns its documents. It builds a frame whose views register with the
 * document, lets the document fill itself, then runs the views' initial update. Closing runs the
 * other way: a view's end unregisters it, and the loss of the last view schedules a deferred
 * close, which destroys the frames and then the document. The closing_ flag holds that automatic
 * close back during opening, closing and destruction. Sets of live templates and open serials let
 * delayed code and handles test for existence without touching a deleted object. PaneSplitter and
 * SplitChildFrame add rows of panes with fixed pixel sizes as a frame's client.
 */
#include "platform/docview.h"

#include "platform/application.h"
#include "platform/dc.h"
#include "platform/mainframe.h"
#include "platform/pixels.h"

#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QSplitter>
#include <QTimer>
#include <QGridLayout>
#include <QScrollBar>

#include <algorithm>
#include <set>
#include <exception>
#include <stdexcept>

namespace kv {

namespace {
// Templates alive, so a deferred close never reaches a destroyed one.
std::set<const DocTemplate*>& liveTemplates() {
    // Built on first use, inside the first template's constructor, so the set also outlives
    // templates with static storage.
    static std::set<const DocTemplate*> live;
    return live;
}
// Serials of the documents alive.
std::set<unsigned long long>& openSerials() {
    static std::set<unsigned long long> open;
    return open;
}
} // namespace

// ---- Document ------------------------------------------------------------

Document::Document() {
    static unsigned long long made = 0;
    // The first document gets 1, so 0 belongs to no document and can stand for "none", as
    // DocHandle uses it.
    serial_ = ++made;
    openSerials().insert(serial_);
}

bool Document::isOpenSerial(unsigned long long serial) {
    return openSerials().count(serial) > 0;
}

Document::~Document() {
    // The serial goes first, so a DocHandle already reads null while the views are being detached.
    openSerials().erase(serial_);
    // Views outliving their document must not call back into it.
    closing_ = true;
    std::vector<View*> views;
    // Emptying views_ before the loop keeps it steady: each setDocument(nullptr) calls back into
    // removeView, which then finds nothing to erase, and closing_ stops it from scheduling a
    // close.
    views.swap(views_);
    for (View* v : views)
        v->setDocument(nullptr);
}

void Document::setTitle(const QString& title) {
    title_ = title;
    for (View* v : views_)
        if (ChildFrame* f = v->frame())
            f->setWindowTitle(title);
}

void Document::updateAllViews(View* sender, long hint, void* hintObject) {
    const std::vector<View*> views = views_; // a view may add or drop views
    // The second search skips views that an earlier onUpdate removed. It compares pointers only,
    // so a deleted view is not dereferenced. Views added meanwhile are not updated in this round.
    for (View* v : views)
        if (v != sender && std::find(views_.begin(), views_.end(), v) != views_.end())
            v->onUpdate(sender, hint, hintObject);
}

bool Document::onOpenDocument(const QString& path) {
    // The default reads nothing: it records the path and accepts. A document with file contents
    // overrides it.
    setPathName(path);
    return true;
}

void Document::addView(View* view) {
    if (std::find(views_.begin(), views_.end(), view) == views_.end())
        views_.push_back(view);
}

void Document::removeView(View* view) {
    views_.erase(std::remove(views_.begin(), views_.end(), view), views_.end());
    // The close is deferred, not done here, because the caller may be a view's destructor or a
    // frame swapping its panes. While closing_ is set, losing the last view has no such effect.
    if (views_.empty() && !closing_ && template_)
        template_->scheduleCloseIfViewless(this);
}

void Document::closeDocument() {
    if (closing_)
        return;
    // Set before onClosing, so a second closeDocument from within that hook, or from a frame going
    // down, returns at once.
    closing_ = true;
    try {
        onClosing();
    } catch (...) {
        reportCurrentException();
    }
    // Frames are gathered first, each one once even if it holds several views, because destroying
    // a frame removes its views from views_ and would upset a loop over it.
    std::vector<ChildFrame*> frames;
    for (View* v : views_)
        if (ChildFrame* f = v->frame(); f && std::find(frames.begin(), frames.end(), f) == frames.end())
            frames.push_back(f);
    for (ChildFrame* f : frames)
        f->destroyFrame();
    // What remains are views outside any ChildFrame. They are detached, not deleted, and the loop
    // runs over a copy because detaching shrinks views_.
    for (View* v : std::vector<View*>(views_))
        v->setDocument(nullptr);
    deleteContents();
    if (template_)
        template_->removeDocument(this); // deletes this
}

// ---- View ----------------------------------------------------------------

View::View(QWidget* parent) : QWidget(parent) {
    // A click gives the view the focus, and focusInEvent then makes it the frame's active view.
    setFocusPolicy(Qt::ClickFocus);
    setAttribute(Qt::WA_OpaquePaintEvent, false);
}

View::~View() {
    if (document_)
        document_->removeView(this);
}

void View::setDocument(Document* doc) {
    if (doc == document_)
        return;
    Document* old = document_;
    // Switched before the old document is told, so document() already gives the new one during the
    // callbacks. If this was the old document's last view, removeView may schedule that document's
    // close.
    document_ = doc;
    if (old)
        old->removeView(this);
    if (doc)
        doc->addView(this);
}

ChildFrame* View::frame() const {
    // The search starts at the parent and stops at the nearest frame, so a view inside a splitter
    // pane finds its frame through the splitter.
    for (QWidget* w = parentWidget(); w; w = w->parentWidget())
        if (auto* f = dynamic_cast<ChildFrame*>(w))
            return f;
    return nullptr;
}

void View::onDraw(DC&) {}

void View::onUpdate(View*, long, void*) { update(); }

void View::paintEvent(QPaintEvent*) {
    try {
        QPainter painter(this);
        // Declared after the painter, so the device context is destroyed before the painter it
        // draws with, also when onDraw throws.
        DC dc(&painter, this);
        onDraw(dc);
        drawFailed_ = false;
    } catch (...) {
        // No box may open inside painting: report once the paint is over, and
        // only once until a paint succeeds again (every repaint would fail alike).
        if (!drawFailed_) {
            drawFailed_ = true;
            // The lambda holds the exception and not the view, so the report still works if the
            // view is deleted before the event loop runs it. Rethrowing makes the exception
            // current again for reportCurrentException.
            QTimer::singleShot(0, [error = std::current_exception()] {
                try {
                    std::rethrow_exception(error);
                } catch (...) {
                    reportCurrentException();
                }
            });
        }
    }
}

void View::focusInEvent(QFocusEvent* event) {
    if (ChildFrame* f = frame())
        f->setActiveView(this);
    QWidget::focusInEvent(event);
}

void View::mousePressEvent(QMouseEvent* event) {
    // Needed besides focusInEvent: a click on a view that already has the focus brings no focus
    // event.
    if (ChildFrame* f = frame())
        f->setActiveView(this);
    QWidget::mousePressEvent(event);
}

// ---- ChildFrame ----------------------------------------------------------

ChildFrame::ChildFrame(QWidget* parent) : QWidget(parent) {
    // Cell (0,0) holds the client, (1,0) the horizontal bar and (0,1) the vertical one.
    // setScrollBars and setClient cast layout() to QGridLayout, so the frame's layout must stay a
    // grid.
    auto* layout = new QGridLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
}

void ChildFrame::setScrollBars(bool horizontal, bool vertical) {
    auto* grid = static_cast<QGridLayout*>(layout());
    // Takes the member pointer by reference and acts only on a change, so repeated calls with the
    // same wishes keep the bars with their ranges and positions.
    auto make = [&](QScrollBar*& bar, bool want, Qt::Orientation o, int row, int col) {
        if (want && !bar) {
            bar = new QScrollBar(o, this);
            bar->setRange(0, 0);
            connect(bar, &QAbstractSlider::actionTriggered, this,
                    [this, o](int action) { scrollAction(o, action); });
            grid->addWidget(bar, row, col);
        } else if (!want && bar) {
            delete bar;
            bar = nullptr;
        }
    };
    make(hBar_, horizontal, Qt::Horizontal, 1, 0);
    make(vBar_, vertical, Qt::Vertical, 0, 1);
}

QScrollBar* ChildFrame::scrollBar(Qt::Orientation orientation) const {
    return orientation == Qt::Horizontal ? hBar_ : vBar_;
}

void ChildFrame::setScrollRange(Qt::Orientation orientation, int minimum, int maximum, int page) {
    if (QScrollBar* bar = scrollBar(orientation)) {
        // A maximum below the minimum collapses the range: 0 to -5 becomes 0 to 0, which leaves
        // nothing to scroll. The position is set separately, through setScrollPos.
        bar->setRange(minimum, std::max(minimum, maximum));
        bar->setPageStep(std::max(1, page));
    }
}

void ChildFrame::setScrollPos(Qt::Orientation orientation, int position) {
    if (QScrollBar* bar = scrollBar(orientation)) {
        // Moving the bar from the program must not look like a user's scroll to whoever listens to
        // its signals.
        const QSignalBlocker block(bar);
        bar->setValue(position);
    }
}

void ChildFrame::onScroll(Qt::Orientation orientation, int, int position) { setScrollPos(orientation, position); }

void ChildFrame::scrollAction(Qt::Orientation orientation, int action) {
    QScrollBar* bar = scrollBar(orientation);
    if (!bar)
        return;
    // Qt emits actionTriggered after moving the slider position but before changing the value, and
    // afterwards takes over whatever slider position it finds. With value 3 and proposal 4, the
    // position goes back to 3; the default onScroll then sets 4, while an override that does
    // nothing leaves the bar at 3.
    const int proposed = bar->sliderPosition();
    bar->setSliderPosition(bar->value()); // the handler decides
    try {
        onScroll(orientation, action, proposed);
    } catch (...) {
        reportCurrentException();
    }
}

ChildFrame::~ChildFrame() {
    // Views go before the frame's own members: they unregister from their
    // documents, which then close when no view is left.
    std::vector<QPointer<QWidget>> views;
    // The local vector hides the method of the same name, hence this->. The QPointers turn null
    // when a view is deleted along with an enclosing one.
    for (View* v : this->views())
        views.emplace_back(v);
    for (const QPointer<QWidget>& v : views)
        delete v.data(); // a nested view may already be gone with its parent
}

bool ChildFrame::create(const CreateContext& context) {
    // Must be stored before the client is built, because createView takes the factory and the
    // document from context_, not from an argument.
    context_ = context;
    return onCreateClient(context);
}

bool ChildFrame::onCreateClient(const CreateContext&) {
    View* v = createView(this);
    if (!v)
        return false;
    setClient(v);
    setActiveView(v);
    return true;
}

void ChildFrame::setClient(QWidget* client) {
    if (client_ == client)
        return;
    // Deleting the old client deletes the views inside it, which unregister from their document. A
    // replacement should therefore have its views attached already, as setSplitter arranges.
    if (client_) {
        layout()->removeWidget(client_);
        delete client_;
    }
    client_ = client;
    if (client) {
        client->setParent(this);
        static_cast<QGridLayout*>(layout())->addWidget(client, 0, 0);
        // setParent hides a widget, so it has to be shown again.
        client->show();
    }
}

View* ChildFrame::createView(QWidget* parent) {
    if (!context_.newView)
        return nullptr;
    View* v = context_.newView();
    if (!v)
        return nullptr;
    // The parent takes ownership of the view before it registers with the document. The result is
    // null if the factory is empty or yields no view.
    v->setParent(parent);
    v->setDocument(context_.document);
    return v;
}

std::vector<View*> ChildFrame::views() const {
    // dynamic_cast, not findChildren<View*>: View has no meta-object of its own.
    std::vector<View*> out;
    for (QWidget* w : findChildren<QWidget*>())
        if (auto* v = dynamic_cast<View*>(w))
            out.push_back(v);
    return out;
}

View* ChildFrame::activeView() const {
    // active_ may point to a view deleted since, so it is only compared with the views found now
    // and returned on a match. Otherwise the first view found stands in.
    const std::vector<View*> all = views();
    if (active_ && std::find(all.begin(), all.end(), active_) != all.end())
        return active_;
    return all.empty() ? nullptr : all.front();
}

void ChildFrame::setActiveView(View* view) { active_ = view; }

Document* ChildFrame::activeDocument() const {
    // A view detached from its document gives null here; the context's document is used only when
    // the frame has no view at all.
    if (View* v = activeView())
        return v->document();
    return context_.document;
}

void ChildFrame::initialUpdate() {
    for (View* v : views())
        v->onInitialUpdate();
}

void ChildFrame::destroyFrame() {
    // Deleting the sub-window takes this frame with it, so no member may be used afterwards on
    // either path. The deletion is immediate, so closeDocument finds the frame's views already
    // unregistered when this returns.
    QWidget* sub = parentWidget();
    while (sub && !qobject_cast<QMdiSubWindow*>(sub))
        sub = sub->parentWidget();
    if (sub)
        delete sub;
    else
        delete this;
}

// ---- PaneSplitter --------------------------------------------------------

PaneSplitter::PaneSplitter(Qt::Orientation orientation, QWidget* parent)
    : QWidget(parent), splitter_(new QSplitter(orientation, this)) {
    splitter_->setChildrenCollapsible(false);
    splitter_->setHandleWidth(2);
    // Without opaque resizing the panes do not follow a handle while it is dragged.
    splitter_->setOpaqueResize(false);
}

Qt::Orientation PaneSplitter::orientation() const { return splitter_->orientation(); }

int PaneSplitter::addPane(QWidget* pane, int size) {
    // The splitter takes ownership of the pane. sizes_ runs parallel to the splitter's widgets, so
    // each pane must be added here, with its size, for the indices to agree.
    splitter_->addWidget(pane);
    const int index = splitter_->count() - 1;
    // Track sizes come from the configuration, not from dragging.
    if (index > 0)
        splitter_->handle(index)->setEnabled(false);
    sizes_.push_back(std::clamp(size, 0, kMaxPixels));
    recalcLayout();
    return index;
}

int PaneSplitter::paneCount() const { return splitter_->count(); }
QWidget* PaneSplitter::pane(int index) const { return splitter_->widget(index); }

void PaneSplitter::setPaneSize(int index, int pixels) {
    if (index < 0 || index >= static_cast<int>(sizes_.size()))
        return;
    // Sizes are held within 0 to kMaxPixels, so -5 is stored as 0. An index out of range is
    // ignored.
    sizes_[index] = std::clamp(pixels, 0, kMaxPixels);
    recalcLayout();
}

int PaneSplitter::paneSize(int index) const {
    return index >= 0 && index < static_cast<int>(sizes_.size()) ? sizes_[index] : 0;
}

int PaneSplitter::gap() const { return splitter_->handleWidth(); }

int PaneSplitter::totalSize() const {
    // Summed as double so that many wide panes cannot overflow an int before clampPixels. Panes of
    // 100, 50 and 30 with a gap of 2 give 180 + 2 * 2 = 184; no panes give 0.
    double total = 0;
    for (int s : sizes_)
        total += s;
    if (!sizes_.empty())
        total += double(gap()) * (double(sizes_.size()) - 1);
    return clampPixels(total);
}

void PaneSplitter::setOrigin(int offset) {
    // With -100 the splitter starts 100 pixels before this widget's edge, and the part outside is
    // clipped.
    origin_ = offset;
    recalcLayout();
}

void PaneSplitter::recalcLayout() {
    for (int i = 0; i < splitter_->count() && i < static_cast<int>(sizes_.size()); ++i) {
        QWidget* w = splitter_->widget(i);
        // The fixed size below binds only the pane axis; clearing the minimum lets the pane shrink
        // with the widget across it.
        w->setMinimumSize(0, 0);
        if (orientation() == Qt::Horizontal)
            w->setFixedWidth(sizes_[i]);
        else
            w->setFixedHeight(sizes_[i]);
    }
    // Along the pane axis the splitter gets exactly the sizes plus gaps, whatever the width of
    // this widget, so QSplitter has nothing to stretch or squeeze. Across it, the splitter follows
    // the widget, which is why resizeEvent lays out again.
    if (orientation() == Qt::Horizontal)
        splitter_->setGeometry(origin_, 0, totalSize(), height());
    else
        splitter_->setGeometry(0, origin_, width(), totalSize());
    splitter_->setSizes(QList<int>(sizes_.begin(), sizes_.end()));
}

void PaneSplitter::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    recalcLayout();
}

// ---- SplitChildFrame -----------------------------------------------------

SplitChildFrame::SplitChildFrame(QWidget* parent) : ChildFrame(parent) {}

PaneSplitter* SplitChildFrame::newSplitter(Qt::Orientation orientation) {
    // Parented to the frame at once, so panes made with createView find their frame before the
    // splitter is installed.
    return new PaneSplitter(orientation, this);
}

void SplitChildFrame::setSplitter(PaneSplitter* splitter) {
    // The new panes exist before the old go, so the document keeps a view.
    splitter_ = splitter;
    // Deletes the previous splitter and its views, possibly the active one, so the first pane is
    // made active next if it is a view.
    setClient(splitter);
    if (splitter && splitter->paneCount() > 0)
        if (auto* v = dynamic_cast<View*>(splitter->pane(0)))
            setActiveView(v);
}

bool SplitChildFrame::onCreateClient(const CreateContext&) {
    PaneSplitter* s = newSplitter(Qt::Horizontal);
    View* v = createView(s);
    if (!v) {
        // Not yet installed as the client, so it can simply be deleted.
        delete s;
        return false;
    }
    s->addPane(v, 100);
    setSplitter(s);
    return true;
}

// ---- DocTemplate ---------------------------------------------------------

DocTemplate::DocTemplate(const QString& docName, DocumentFactory newDocument, FrameFactory newFrame,
                         ViewFactory newView)
    : docName_(docName), newDocument_(std::move(newDocument)), newFrame_(std::move(newFrame)),
      newView_(std::move(newView)) {
    liveTemplates().insert(this);
}

DocTemplate::~DocTemplate() {
    // Taken off the list first, so a close still waiting in the event loop finds the template gone
    // and does nothing.
    liveTemplates().erase(this);
    // Documents first close their frames so no view points at a dead document.
    closeAllDocuments();
}

void DocTemplate::closeAllDocuments() {
    // Closing erases the document from documents_, so the last element is fetched afresh each time
    // instead of iterating.
    while (!documents_.empty())
        documents_.back()->closeDocument();
}

void DocTemplate::removeDocument(Document* doc) {
    auto it = std::find_if(documents_.begin(), documents_.end(),
                           [doc](const std::unique_ptr<Document>& d) { return d.get() == doc; });
    if (it == documents_.end())
        return;
    // Taken out of the list before it is destroyed, so code run by the document's destructor sees
    // documents_ without it. For a document that is not listed, nothing happens.
    std::unique_ptr<Document> owned = std::move(*it);
    documents_.erase(it);
    owned.reset();
}

void DocTemplate::scheduleCloseIfViewless(Document* doc) {
    // Checked again later: a frame rebuilding its panes drops and adds views.
    QTimer::singleShot(0, [this, doc] {
        // Both pointers may be stale by now. The template is looked up before any member is read,
        // and doc is compared by address before it is used, so a document closed in the meantime
        // is left alone.
        if (!liveTemplates().count(this))
            return;
        auto it = std::find_if(documents_.begin(), documents_.end(),
                               [doc](const std::unique_ptr<Document>& d) { return d.get() == doc; });
        if (it != documents_.end() && doc->views().empty())
            doc->closeDocument();
    });
}

ChildFrame* DocTemplate::createNewFrame(Document* doc) {
    // Without a frame factory a plain ChildFrame serves, with one view as its client.
    ChildFrame* frame = newFrame_ ? newFrame_() : new ChildFrame;
    CreateContext ctx;
    ctx.document = doc;
    ctx.docTemplate = this;
    ctx.newView = newView_;
    bool ok = false;
    try {
        ok = frame->create(ctx);
    } catch (...) {
        reportCurrentException();
    }
    // A refusal and an exception end alike: the frame is deleted and the caller gets null.
    if (!ok) {
        // Detach first so the abandoned frame does not close the document.
        for (View* v : frame->views())
            v->setDocument(nullptr);
        delete frame;
        return nullptr;
    }
    frame->setWindowTitle(doc ? doc->title() : QString());
    return frame;
}

Document* DocTemplate::openDocumentFile(const QString& path, bool makeVisible) {
    std::unique_ptr<Document> owned = newDocument_ ? newDocument_() : nullptr;
    if (!owned)
        return nullptr;
    Document* doc = owned.get();
    doc->template_ = this;
    doc->closing_ = true; // no automatic close while the frame is being built
    // Ownership moves to the list, and doc stays as a plain pointer. From here on, giving up has
    // to go through removeDocument.
    documents_.push_back(std::move(owned));
    // A title set by the factory is kept; otherwise the path serves, or the kind's name for a new
    // document.
    if (doc->title().isEmpty())
        doc->setTitle(path.isEmpty() ? docName_ : path);

    // The frame and its views come before the contents, so the document can already reach its
    // views while it is filled.
    ChildFrame* frame = createNewFrame(doc);
    bool ok = frame != nullptr;
    if (ok) {
        try {
            ok = path.isEmpty() ? doc->onNewDocument() : doc->onOpenDocument(path);
        } catch (...) {
            reportCurrentException();
            ok = false;
        }
    }
    if (!ok) {
        if (frame) {
            // closing_ is still set, so detaching the views schedules no close, and removeDocument
            // below deletes the document directly, without onClosing or deleteContents.
            for (View* v : frame->views())
                v->setDocument(nullptr);
            delete frame;
        }
        removeDocument(doc);
        return nullptr;
    }
    // From now on, losing the last view closes the document.
    doc->closing_ = false;
    // Set again because filling the document may have changed the title.
    frame->setWindowTitle(doc->title());
    if (!path.isEmpty())
        if (Application* app = Application::instance())
            app->addToRecentFileList(path);
    MainFrame* main = Application::instance() ? Application::instance()->mainFrame() : nullptr;
    // The frame joins the main frame before the initial update, so the views run it in their final
    // place. Without a main frame it stays a separate widget.
    if (main)
        main->addChild(frame, makeVisible);
    try {
        // A failure here is only reported; the document stays open and is returned.
        frame->initialUpdate();
    } catch (...) {
        reportCurrentException();
    }
    return doc;
}

} // namespace kv
