/*
 * Keeps three replaceable callbacks, one that makes a drawer, one that makes a builder window and
 * one that ends an edit, and forwards calls to them. A setter hands back the callback it replaced,
 * so a caller can put it back later. With nothing installed the makers return null and ending an
 * edit does nothing.
 */
#include "annotations/log_annotations.h"

namespace kv::annotations {

namespace {
// Built on the first call, so a maker can be installed whatever order the program's static objects
// start in.
DrawerMaker& drawerMaker() {
    static DrawerMaker maker;
    return maker;
}
BuilderMaker& builderMaker() {
    static BuilderMaker maker;
    return maker;
}
AnnotationEditEnder& editEnder() {
    static AnnotationEditEnder ender;
    return ender;
}
} // namespace

QString LogGroupId(const QString& logId) {
    return logId.left(30);
}

DrawerMaker SetAnnotationDrawerMaker(DrawerMaker maker) {
    DrawerMaker old = std::move(drawerMaker());
    drawerMaker() = std::move(maker);
    return old;
}

BuilderMaker SetAnnotationBuilderMaker(BuilderMaker maker) {
    BuilderMaker old = std::move(builderMaker());
    builderMaker() = std::move(maker);
    return old;
}

std::unique_ptr<IAnnotationDrawer> MakeAnnotationDrawer() {
    return drawerMaker() ? drawerMaker()() : nullptr;
}

QWidget* MakeAnnotationBuilder(QWidget* parent, CKelvaneDoc* doc, CRTFAnnoBuffer* buffer) {
    return builderMaker() ? builderMaker()(parent, doc, buffer) : nullptr;
}

AnnotationEditEnder SetAnnotationEditEnder(AnnotationEditEnder ender) {
    AnnotationEditEnder old = std::move(editEnder());
    editEnder() = std::move(ender);
    return old;
}

void EndAnnotationEdit(CLayerView* view) {
    if (editEnder())
        editEnder()(view);
}

bool HasAnnotationBuilder() {
    return static_cast<bool>(builderMaker());
}

} // namespace kv::annotations
