// Korvelan: the program's entry point.
#include <QApplication>
#include <cstdio>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    std::fprintf(stderr, "korvelan: the application window is not built yet\n");
    return 1;
}
