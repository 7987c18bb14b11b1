#pragma once
// Small helpers of the application: bedding-contact codes, the split of the
// program's own path, and the frame that shows a given kind of view.
#include <QString>

#include <functional>

namespace kv {
class ChildFrame;
class Document;
class View;
} // namespace kv

// Sets `code` to the short code of a bedding-contact name (any letter case);
// leaves it unchanged for an unknown or empty name.
void GetBeddingContactCode(const QString& name, QString& code);

// The program's file split into drive (empty on Linux), directory (ending
// with "/"), file name and extension (with its dot).
void SplitModulePath(QString& drive, QString& dir, QString& name, QString& ext);
void SplitPath(const QString& path, QString& drive, QString& dir, QString& name, QString& ext);

// The frame of the document's first view for which `isKind` holds, or null.
kv::ChildFrame* FindViewFrame(kv::Document* doc, const std::function<bool(kv::View*)>& isKind);
template <class ViewClass>
kv::ChildFrame* FindViewFrame(kv::Document* doc) {
    return FindViewFrame(doc, [](kv::View* v) { return dynamic_cast<ViewClass*>(v) != nullptr; });
}

// Activates (brings forward in its MDI area) or destroys the frame that
// FindViewFrame finds; false when the document has no view of that kind.
bool ActivateViewFrame(kv::Document* doc, const std::function<bool(kv::View*)>& isKind);
bool DestroyViewFrame(kv::Document* doc, const std::function<bool(kv::View*)>& isKind);

// The digit groups of a version text joined by `separator`:
// "2.1 (build 40)" with "," gives "2,1,40".
QString VersionDigits(const QString& version, const QString& separator);
