#include "model/settingsstore.h"
#include "runner/process/programarguments.h"
#include "ui/frmrokal.h"

#include <QApplication>
#include <QMessageBox>
#include <QProcessEnvironment>

#include <csignal>
#include <cstdio>

int main(int argc, char *argv[])
{
    // Questions on the command line are answered before any window system is needed.
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments.append(QString::fromLocal8Bit(argv[i]));
    if (const std::optional<TerminalAnswer> answer = terminalAnswer(arguments)) {
        std::fputs(answer->text.toLocal8Bit().constData(), stdout);
        return answer->exitCode;
    }

    // Without a display the windowing toolkit would abort with a message of its own.
    if (const std::optional<TerminalAnswer> answer =
            missingDisplayAnswer(arguments, QProcessEnvironment::systemEnvironment())) {
        std::fputs(answer->text.toLocal8Bit().constData(), stderr);
        return answer->exitCode;
    }

    // A record file past the system's size limit is a failed write, like a full disk, rather than
    // the end of the program with half a line on the disk.
    std::signal(SIGXFSZ, SIG_IGN);
    QApplication app(argc, argv);
    QString refusal;
    const std::unique_ptr<IniSettingsStore> store = IniSettingsStore::open(QString(), &refusal);
    if (!store) {
        // Nothing is loaded from the file and nothing written to it: it stays as it is.
        refusal = QStringLiteral("Rokal cannot start: %1. It is left as it is; move it away or mend it, then "
                                 "start Rokal again.")
                      .arg(refusal);
        std::fputs(qPrintable(QStringLiteral("rokal: %1\n").arg(refusal)), stderr);
        QMessageBox box(QMessageBox::Critical, QStringLiteral("Rokal"), refusal);
        box.exec();
        return 1;
    }
    frmRokal window(*store);
    window.show();
    return app.exec();
}
