/*
 * Runs a child process with its two output streams sent to files in a private temporary directory,
 * then reads them back and deletes the directory.
 */
#include "devkit/run_result.h"

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace devkit {

namespace {

std::string readFile(const std::string& path) {
    // A file that cannot be opened gives an empty string, not an error.
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

}  // namespace

RunResult runToEnd(ChildProcess::Setup setup, double seconds) {
    RunResult result;
    std::error_code ec;
    std::string dir = (std::filesystem::temp_directory_path(ec) / "crayonbox-run-XXXXXX").string();
    if (ec || !mkdtemp(dir.data())) {
        result.err = "no temporary directory for the output of " + (setup.args.empty() ? "a program" : setup.args[0]);
        return result;
    }
    setup.stdoutPath = dir + "/stdout";
    setup.stderrPath = dir + "/stderr";
    {
        // This scope destroys the child before its output directory is removed.
        ChildProcess child;
        std::string error;
        if (child.start(setup, error)) {
            // No status within the time limit means the child is stopped and status stays -1;
            // whatever it had written by then is still collected below.
            if (auto status = child.wait(seconds)) result.status = *status;
            else child.stop();
            result.peakResidentKiB = child.peakResidentKiB();
            result.out = readFile(setup.stdoutPath);
            result.err = readFile(setup.stderrPath);
        } else {
            result.err = error;
        }
    }
    std::filesystem::remove_all(dir, ec);
    return result;
}

}  // namespace devkit
