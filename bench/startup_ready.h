#pragma once

// How a program started by bench_startup_ui says it is ready: once its window
// is shown and every event pending at that point has been handled, it writes
// one byte to the descriptor named by its first argument and quits.

#include <QCoreApplication>
#include <QTimer>

#include <cstdlib>
#include <unistd.h>

inline void tellReadyWhenIdle(int argc, char** argv) {
    const int readyFd = argc > 1 ? std::atoi(argv[1]) : -1;
    QTimer::singleShot(0, qApp, [readyFd] {
        const char ready = 'r';
        if (readyFd >= 0) {
            [[maybe_unused]] const auto n = ::write(readyFd, &ready, 1);
        }
        QCoreApplication::quit();
    });
}
