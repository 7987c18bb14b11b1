#pragma once
// Small framework classes that add nothing of their own: a menu, and two views
// that draw nothing and can be made by a view factory.
#include "platform/docview.h"

#include <QMenu>

class CExtMenu : public QMenu {
public:
    using QMenu::QMenu;
};

class CtextView : public kv::View {
public:
    using kv::View::View;
    static kv::View* CreateObject() { return new CtextView; }
    void onDraw(kv::DC& dc) override { (void)dc; }
};

class CViewTMPLT : public kv::View {
public:
    using kv::View::View;
    static kv::View* CreateObject() { return new CViewTMPLT; }
    void onDraw(kv::DC& dc) override { (void)dc; }
};
