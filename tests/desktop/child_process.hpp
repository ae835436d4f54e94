// Runs the desktop program as a child process for the tests, with pipes on its standard streams.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <sys/types.h>
#include <vector>

class ChildProcess {
public:
    enum class Errors { Capture, Discard };
    // Starts `argv` (argv[0] is the program's path) with the environment changed by `env`: a value sets the
    // variable, nullopt removes it. `Discard` sends standard error to /dev/null, for a long-running child whose
    // messages nobody reads and which must never block on a full pipe.
    ChildProcess(const std::vector<std::string>& argv,
                 const std::map<std::string, std::optional<std::string>>& env = {}, Errors errors = Errors::Capture);
    // Asks the child to end (SIGTERM, so that it can clean up after itself), then kills it if it is still there
    // after a grace period.
    ~ChildProcess();
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    bool started() const { return m_pid > 0; }
    pid_t pid() const { return m_pid; }
    void write(const std::string& text);
    void closeInput();
    // One line of standard output without its newline; nullopt at end of output or after `timeoutSeconds`.
    std::optional<std::string> readLine(double timeoutSeconds = 30);
    // Closes the input, reads everything that is left and waits for the exit. Returns the exit status (-1 when
    // killed by a signal or not started; the child is killed after `timeoutSeconds`).
    int finish(double timeoutSeconds = 120);
    const std::string& output() const { return m_out; } // all standard output read so far
    const std::string& errors() const { return m_err; }

private:
    bool pump(double timeoutSeconds); // reads what is there; false at the end of both streams
    pid_t m_pid = -1;
    int m_in = -1, m_outFd = -1, m_errFd = -1;
    std::string m_out, m_err;
    std::size_t m_lineStart = 0;
};

// Runs to the end with `input` on standard input.
struct ChildResult {
    int status = -1;
    std::string out, err;
};
ChildResult runChild(const std::vector<std::string>& argv, const std::string& input = {},
                     const std::map<std::string, std::optional<std::string>>& env = {});
