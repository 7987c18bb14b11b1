#pragma once
// The application object the fuzz targets draw under, made once, offscreen.
#include <QGuiApplication>

#include <cstdlib>

inline QGuiApplication* fuzzApp() {
    static int argc = 1;
    static char name[] = "fuzz";
    static char* argv[] = {name, nullptr};
    static QGuiApplication* a = [] {
        setenv("QT_QPA_PLATFORM", "offscreen", 0);
        return new QGuiApplication(argc, argv);
    }();
    return a;
}
