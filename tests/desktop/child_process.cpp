/*
 * Starts a program with pipes on its standard streams and lets a test talk to it line by line or
 * run it to its end. The constructor builds the environment, spawns the child and keeps the
 * parent's ends of the pipes. Output arrives only through pump(), which readLine() and finish()
 * call in a loop to fill the two text buffers. finish() or the destructor reaps the child, and
 * m_pid above zero means that this is still to be done.
 */
#include "child_process.hpp"

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

ChildProcess::ChildProcess(const std::vector<std::string>& argv,
                           const std::map<std::string, std::optional<std::string>>& env, Errors errors) {
    int in[2], out[2], err[2];
    // Close-on-exec leaves the child with just the copies made on 0, 1 and 2. A stray copy of the
    // input's write end would keep it from ever seeing end of input.
    if (pipe2(in, O_CLOEXEC) != 0 || pipe2(out, O_CLOEXEC) != 0 || pipe2(err, O_CLOEXEC) != 0) {
        return;
    }
    std::vector<std::string> envStrings;
    for (char** e = environ; *e; ++e) {
        const std::string entry = *e;
        const std::string name = entry.substr(0, entry.find('='));
        // Every name in `env` is dropped here, so a nullopt entry stays out and a set one appears
        // once, with its new value.
        if (env.count(name) == 0) {
            envStrings.push_back(entry);
        }
    }
    for (const auto& [name, value] : env) {
        if (value) {
            envStrings.push_back(name + "=" + *value);
        }
    }
    std::vector<char*> args, envp;
    for (const std::string& a : argv) {
        args.push_back(const_cast<char*>(a.c_str()));
    }
    args.push_back(nullptr);
    // The pointers refer into envStrings, which must not grow from here until the spawn.
    for (const std::string& e : envStrings) {
        envp.push_back(const_cast<char*>(e.c_str()));
    }
    envp.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, in[0], 0);
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    if (errors == Errors::Discard) {
        posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    } else {
        posix_spawn_file_actions_adddup2(&actions, err[1], 2);
    }
    if (posix_spawn(&m_pid, args[0], &actions, nullptr, args.data(), envp.data()) != 0) {
        m_pid = -1;
    }
    posix_spawn_file_actions_destroy(&actions);
    // The parent gives up the child's ends; holding out[1] or err[1] open would mean that reads
    // never report the end.
    close(in[0]);
    close(out[1]);
    close(err[1]);
    m_in = in[1];
    m_outFd = out[0];
    m_errFd = err[0];
    // A child that dies early must not kill the test with SIGPIPE.
    std::signal(SIGPIPE, SIG_IGN);
}

ChildProcess::~ChildProcess() {
    if (m_pid > 0) {
        kill(m_pid, SIGTERM);
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(3);
        while (waitpid(m_pid, nullptr, WNOHANG) == 0) {
            if (std::chrono::steady_clock::now() >= deadline) {
                kill(m_pid, SIGKILL);
                waitpid(m_pid, nullptr, 0);
                break;
            }
            usleep(10000);
        }
    }
    for (int fd : {m_in, m_outFd, m_errFd}) {
        if (fd >= 0) {
            close(fd);
        }
    }
}

void ChildProcess::write(const std::string& text) {
    std::size_t done = 0;
    // A pipe may take only part of the text, so the rest is sent in further rounds; an error drops
    // it silently.
    while (m_in >= 0 && done < text.size()) {
        const ssize_t n = ::write(m_in, text.data() + done, text.size() - done);
        if (n <= 0) {
            return;
        }
        done += std::size_t(n);
    }
}

void ChildProcess::closeInput() {
    if (m_in >= 0) {
        close(m_in);
        m_in = -1;
    }
}

bool ChildProcess::pump(double timeoutSeconds) {
    pollfd fds[2] = {{m_outFd, POLLIN, 0}, {m_errFd, POLLIN, 0}};
    if (m_outFd < 0 && m_errFd < 0) {
        return false;
    }
    // A timeout counts as "not ended yet", so callers must watch their own deadline.
    if (poll(fds, 2, int(timeoutSeconds * 1000)) <= 0) {
        return true;
    }
    char buffer[65536];
    for (int i = 0; i < 2; ++i) {
        int& fd = i == 0 ? m_outFd : m_errFd;
        if (fd >= 0 && (fds[i].revents & (POLLIN | POLLHUP | POLLERR))) {
            const ssize_t n = read(fd, buffer, sizeof buffer);
            if (n <= 0) {
                close(fd);
                fd = -1;
            } else {
                (i == 0 ? m_out : m_err).append(buffer, std::size_t(n));
            }
        }
    }
    return m_outFd >= 0 || m_errFd >= 0;
}

std::optional<std::string> ChildProcess::readLine(double timeoutSeconds) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(timeoutSeconds);
    while (true) {
        // m_out keeps everything for output(), and m_lineStart marks the next unread line: after
        // "a\nb" yields "a" it is 2, and "b" waits for its newline.
        const auto newline = m_out.find('\n', m_lineStart);
        if (newline != std::string::npos) {
            std::string line = m_out.substr(m_lineStart, newline - m_lineStart);
            m_lineStart = newline + 1;
            return line;
        }
        const double left = std::chrono::duration<double>(deadline - std::chrono::steady_clock::now()).count();
        if (left <= 0 || m_outFd < 0) {
            return std::nullopt;
        }
        pump(std::min(left, 0.5));
    }
}

int ChildProcess::finish(double timeoutSeconds) {
    closeInput();
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(timeoutSeconds);
    // Drains both streams before waiting, since a child blocked on a full pipe could not exit.
    while (std::chrono::steady_clock::now() < deadline && pump(0.5)) {
    }
    if (m_pid <= 0) {
        return -1;
    }
    int status = 0;
    while (std::chrono::steady_clock::now() < deadline) {
        if (waitpid(m_pid, &status, WNOHANG) == m_pid) {
            // Keeps the destructor from signalling a process id that has already been reaped.
            m_pid = -1;
            return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        }
        usleep(20000);
    }
    kill(m_pid, SIGKILL);
    waitpid(m_pid, nullptr, 0);
    m_pid = -1;
    return -1;
}

ChildResult runChild(const std::vector<std::string>& argv, const std::string& input,
                     const std::map<std::string, std::optional<std::string>>& env) {
    ChildProcess child(argv, env);
    child.write(input);
    ChildResult result;
    // Must precede the copies below, because finish() is what reads the output.
    result.status = child.finish();
    result.out = child.output();
    result.err = child.errors();
    return result;
}
