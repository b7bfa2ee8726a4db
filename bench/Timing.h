#pragma once

#include <QElapsedTimer>
#include <algorithm>

// Timing of the measurement programs.

inline double milliseconds(const QElapsedTimer &timer)
{
    return double(timer.nsecsElapsed()) / 1e6;
}

// The fastest of several runs, in milliseconds: the slower ones met other work.
template <typename F> double best(int runs, F work)
{
    double fastest = 1e18;
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer timer;
        timer.start();
        work();
        fastest = std::min(fastest, milliseconds(timer));
    }
    return fastest;
}

template <typename F> double bestSeconds(int runs, F work)
{
    return best(runs, work) / 1000.0;
}
