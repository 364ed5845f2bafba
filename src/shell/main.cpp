#include "shell/Application.h"
#include "shell/MainWindow.h"

#include <QTextCodec>

#include <csignal>
#include <cstdio>
#include <cstdlib>

#include <malloc.h>

int main(int argc, char** argv)
{
    if (!runningOnBoard()) {
        std::fprintf(stderr,
                     "printer: this program drives the printer's devices and network links; on a PC "
                     "start it inside the simulated board (scripts/run or board/run).\n");
        return 2;
    }
#ifdef M_MMAP_THRESHOLD
    // Blocks of 128 KiB and more keep pages of their own, given back when
    // freed. Left alone, the C library raises that limit to the largest
    // block freed so far (the 20 MB image the light-uniformity mask is read
    // into), and from then on every freed image and job buffer stays in the
    // heaps: 4 MB more resident after each job's end popup.
    mallopt(M_MMAP_THRESHOLD, 128 * 1024);
#endif
    signal(SIGFPE, fatalSignalHandler);
    raiseCoreLimit();
    std::fflush(stdout);
    QTextCodec::setCodecForLocale(QTextCodec::codecForName("UTF-8"));
    Application app(argc, argv);
    std::atexit(exitCleanup);
    app.mainWindow()->setVisible(true);
    return app.exec();
}
