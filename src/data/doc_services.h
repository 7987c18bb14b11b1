#pragma once
// What the buffers need of the document layer: the active log document (its
// UWI, its reload of buffers by kind mask) and its undo stack. The application
// installs a provider; tests install their own (tests/support/test_doc.h).
#include <QString>

#include <functional>

class CBuffer;
class CBufferDataObject;

// The undo stack of one document.
class IUndoStack {
public:
    virtual ~IUndoStack() = default;
    // Pushes an edit and takes ownership of both copies (either may be null).
    // `kind` is the data kind's bit of the well cache's reload mask. Undo calls
    // buffer->UndoChange(old, new, &error, &redraw), redo RedoChange; a false
    // result is reported by the stack. False when the action was not kept (the
    // copies are then deleted by the stack).
    virtual bool AddAction(int kind, const QString& label, CBuffer* buffer, CBufferDataObject* oldCopy,
                           CBufferDataObject* newCopy, bool newGroup) = 0;
    // This document wrote a row without recording the change (a size fitted
    // at drawing time): the actions that left that row stored take it as it is
    // now, so that undo does not take it for another user's change.
    virtual void RowRewritten(CBuffer* buffer, const CBufferDataObject* row) {
        (void)buffer;
        (void)row;
    }
};

// The log document as the buffers see it.
class IKelvaneDoc {
public:
    virtual ~IKelvaneDoc() = default;
    // The primary UWI of the log's project, or empty.
    virtual QString GetUwi() const = 0;
    // Reloads the buffers selected by the mask (-1: all) in every well cache, then redraws.
    virtual void RefreshData(int mask) = 0;
    // The document's undo stack; may be null.
    virtual IUndoStack* GetUndoStack() = 0;
    // The log's project ID and whether it is drawn vertically (imports that
    // write rows for the log need both).
    virtual QString GetProjectId() const { return QString(); }
    virtual bool IsVerticalLog() const { return true; }
    // Beds of a well's lithology log were written through this document:
    // other open logs that show them read them again.
    virtual void LithologyWritten(const QString& uwi, const QString& lithLogId) {
        (void)uwi;
        (void)lithLogId;
    }
};

// The document of the active log window, or null.
IKelvaneDoc* GetActiveKelvaneDoc();

// Installs the function that answers GetActiveKelvaneDoc and returns the one it replaces.
using ActiveDocProvider = std::function<IKelvaneDoc*()>;
ActiveDocProvider SetActiveDocProvider(ActiveDocProvider provider);

// Problems found while loading rows (beds that overlap) are told to the user
// once, after the paint in which the load ran: the log view installs the
// reporter. Without one the text goes to the status bar.
using LoadProblemReporter = std::function<void(const QString& text)>;
LoadProblemReporter SetLoadProblemReporter(LoadProblemReporter reporter);
void ReportLoadProblem(const QString& text);
