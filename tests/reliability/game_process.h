#pragma once
// One headless run of the real game binary as a child process: a replay script, a data
// directory and a trace file, with an optional SIGKILL at a chosen moment. What the run wrote on
// standard error is kept, and sanitizer reports in it count as failures.

#include <string>
#include <utility>
#include <vector>

namespace devkit {
class TempDir;
}

namespace reliability {

struct GameRunOptions {
    // A run whose files all lie in `work`: the script "<name>.txt", the trace "<name>.jsonl" and
    // the data directory "data", with `work` as the working directory.
    static GameRunOptions in(const devkit::TempDir& work, const std::string& name = "script");

    std::string script;               // the replay script
    std::string dataDir;              // --data-dir (left out when empty)
    std::string trace;                // --trace (left out when empty)
    std::string size;                 // --size WxH, the physical screen (left out when empty)
    std::string assetDir;             // --assets (left out when empty: the built assets are found)
    std::vector<std::pair<std::string, std::string>> env;  // more environment for the child
    std::string workDir;              // the child's working directory (screenshots land there); empty: ours
    std::string errorsFile;           // where its standard error goes; empty: a file beside the trace
    double timeoutSeconds = 600;      // a run still going then is killed and reported as hanging
    double killAfterSeconds = -1;     // when 0 or more, SIGKILL this long after the start
};

struct GameOutcome {
    bool started = false;
    int exitStatus = -1;              // the exit status, or -1 when a signal ended it
    int signal = 0;                   // the signal that ended it, or 0
    bool timedOut = false;
    bool killedOnPurpose = false;     // our SIGKILL ended it (killAfterSeconds)
    double seconds = 0;               // wall-clock time it ran
    std::string errors;               // its standard error (the first megabyte), or why it could not start

    // An AddressSanitizer, LeakSanitizer or UndefinedBehaviorSanitizer report is in the errors.
    bool sanitizerReport() const;
    // Exited by itself with status 0 and no sanitizer report.
    bool clean() const { return started && exitStatus == 0 && !timedOut && !sanitizerReport(); }
    // One line for a failure message, with the first lines of the errors when there are any.
    std::string describe() const;
};

class GameProcess {
public:
    // Runs the binary built beside these tests with --headless --script and the options.
    static GameOutcome run(const GameRunOptions& options);
    // The game binary these checks drive.
    static std::string binary();
    // True when the binary was built with the sanitizers (the build's CRAYONBOX_SANITIZE).
    static bool sanitized();
};

}  // namespace reliability
