#pragma once
// A program run to its end with everything it wrote kept: for short helpers (xdotool) and for
// game runs whose output the caller checks.

#include <string>

#include "devkit/child_process.h"

namespace devkit {

// The outcome of one run of a program to its end.
struct RunResult {
    int status = -1;           // the exit status; -1 when it did not start or did not end in time (then it was killed)
    std::string out, err;      // what it wrote on standard output and error; err starts with the reason it did not start
    long peakResidentKiB = 0;  // the most memory it held
};

// Runs a program to its end, at most `seconds`, collecting what it wrote on standard output and
// error (`setup`'s own output paths are not used).
RunResult runToEnd(ChildProcess::Setup setup, double seconds = 120);

}  // namespace devkit
