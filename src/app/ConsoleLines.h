#pragma once

#include <QString>

#include <cstdio>

// Whole lines to the standard error and output of a command-line job, flushed at once so a
// caller reading them sees each as it happens.
namespace ConsoleLines {

inline void printErr(const QString &text)
{
    std::fprintf(stderr, "%s\n", text.toLocal8Bit().constData());
    std::fflush(stderr);
}

inline void printOut(const QString &text)
{
    std::fprintf(stdout, "%s\n", text.toLocal8Bit().constData());
    std::fflush(stdout);
}

} // namespace ConsoleLines
