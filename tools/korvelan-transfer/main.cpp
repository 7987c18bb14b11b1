// korvelan-transfer: the data-transfer program (see src/transfer/transfer_params.h
// for its command line).
#include "common/sibling_program.h"
#include "platform/qtinteraction.h"
#include "transfer/transfer_program.h"

#include <QCoreApplication>
#include <QFile>

#include <unistd.h>

int main(int argc, char** argv) {
    // Unattended work needs no screen: the plain application object.
    const bool window = kv::transfer::WantsWindow(kv::sibling::arguments(argc, argv));
    const auto app = kv::sibling::makeApplication(argc, argv, !window, QStringLiteral("korvelan-transfer"));
    if (!app)
        return kv::sibling::ExitNotDone;
    QCoreApplication::setApplicationName(QStringLiteral("Korvelan Data Transfer"));
    if (window)
        kv::setInteraction(std::make_unique<kv::QtInteraction>());
    // The password is the first line of standard input; a terminal is not
    // read (nobody would know the program waits for it).
    QByteArray input;
    if (!isatty(STDIN_FILENO)) {
        QFile in;
        if (in.open(stdin, QIODevice::ReadOnly))
            input = in.readLine(4096);
    }
    return kv::transfer::RunTransferProgram(QCoreApplication::arguments().mid(1), input);
}
