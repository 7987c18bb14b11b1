// korvelan-transfer: the data-transfer program (see src/transfer/transfer_params.h
// for its command line).
#include "platform/qtinteraction.h"
#include "transfer/transfer_program.h"

#include <QApplication>
#include <QFile>

#include <unistd.h>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Korvelan Data Transfer"));
    kv::setInteraction(std::make_unique<kv::QtInteraction>());
    // The password is the first line of standard input; a terminal is not
    // read (nobody would know the program waits for it).
    QByteArray input;
    if (!isatty(STDIN_FILENO)) {
        QFile in;
        if (in.open(stdin, QIODevice::ReadOnly))
            input = in.readLine(4096);
    }
    return kv::transfer::RunTransferProgram(app.arguments().mid(1), input);
}
