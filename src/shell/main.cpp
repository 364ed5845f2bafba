#include "Application.h"
#include "MainWindow.h"

#include <QTextCodec>

#include <csignal>
#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv)
{
    if (!runningOnBoard()) {
        std::fprintf(stderr,
                     "printer: this program drives the printer's devices and network links; on a PC "
                     "start it inside the simulated board (scripts/run or board/run).\n");
        return 2;
    }
    signal(SIGFPE, fatalSignalHandler);
    raiseCoreLimit();
    std::fflush(stdout);
    QTextCodec::setCodecForLocale(QTextCodec::codecForName("UTF-8"));
    Application app(argc, argv);
    std::atexit(exitCleanup);
    app.mainWindow()->setVisible(true);
    return app.exec();
}
