/*
 * Runs a piece of test code in a forked child under another uid and gid, and talks to it over two
 * pipes. The constructor prepares the user's runtime folder under /run/user and forks. The body
 * gets the write end toward the parent and the read end from it, and its return value becomes the
 * exit status. readLine collects newline-ended lines from the child, and finish closes the pipe to
 * the child and reaps it. runAs wraps both for a body that yields one string.
 */
#include "tests/kernel/UserProcess.h"

#include <fcntl.h>
#include <grp.h>
#include <poll.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>

namespace kgtest {

UserProcess::UserProcess(uid_t uid, const Body& body) {
    const std::string runtime = "/run/user/" + std::to_string(uid);
    ::mkdir("/run/user", 0755);
    ::mkdir(runtime.c_str(), 0700);
    if (::chown(runtime.c_str(), uid, uid) != 0) {
        return;
    }
    int up[2];
    int down[2];
    if (::pipe2(up, O_CLOEXEC) != 0) {
        return;
    }
    if (::pipe2(down, O_CLOEXEC) != 0) {
        ::close(up[0]);
        ::close(up[1]);
        return;
    }
    m_pid = ::fork();
    if (m_pid == 0) {
        ::close(up[0]);
        ::close(down[1]);
        // Groups and gid are dropped before the uid, while still privileged; the ids are read back
        // so that an incomplete drop ends the child with 120 instead of running the body as root.
        if (::setgroups(0, nullptr) != 0 || ::setgid(uid) != 0 || ::setuid(uid) != 0 ||
            ::getuid() != uid || ::geteuid() != uid) {
            _exit(120);
        }
        ::setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
        // _exit keeps the child from running the parent's copied atexit handlers and static
        // destructors.
        _exit(body(up[1], down[0]));
    }
    ::close(up[1]);
    ::close(down[0]);
    m_fromChild = up[0];
    m_toChild = down[1];
    if (m_pid < 0) {
        ::close(m_fromChild);
        ::close(m_toChild);
        m_fromChild = m_toChild = -1;
    }
}

UserProcess::~UserProcess() {
    finish();
}

std::string UserProcess::readLine(int timeout_ms) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
    for (;;) {
        const std::size_t newline = m_pending.find('\n');
        if (newline != std::string::npos) {
            std::string line = m_pending.substr(0, newline);
            m_pending.erase(0, newline + 1);
            return line;
        }
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                              end - std::chrono::steady_clock::now())
                              .count();
        pollfd ready{m_fromChild, POLLIN, 0};
        // An empty result means timeout, end of file or no child; a partial line stays in
        // m_pending for the next call.
        if (m_fromChild < 0 || left <= 0 || ::poll(&ready, 1, static_cast<int>(left)) <= 0) {
            return {};
        }
        char buffer[512];
        const ssize_t got = ::read(m_fromChild, buffer, sizeof buffer);
        if (got <= 0) {
            return {};
        }
        m_pending.append(buffer, static_cast<std::size_t>(got));
    }
}

int UserProcess::finish() {
    if (m_pid <= 0) {
        return -1;
    }
    ::close(m_toChild);
    int status = 0;
    // The pipe to the child is closed just before this so the child can see it end and return
    // (captureAndLight leaves its loop then); otherwise this wait could block forever.
    const pid_t ended = ::waitpid(m_pid, &status, 0);
    ::close(m_fromChild);
    m_toChild = m_fromChild = -1;
    m_pid = -1;
    // A child killed by a signal also gives -1.
    return ended > 0 && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

void writeLine(int fd, const std::string& line) {
    const std::string text = line + "\n";
    (void)!::write(fd, text.data(), text.size());
}

std::string runAs(uid_t uid, const std::function<std::string()>& body) {
    UserProcess child(uid, [&](int toParent, int) {
        writeLine(toParent, body());
        return 0;
    });
    if (!child.started()) {
        return "no child process";
    }
    std::string line = child.readLine(60000);
    const int status = child.finish();
    if (status != 0) {
        return "child failed, status " + std::to_string(status);
    }
    return line;
}

}  // namespace kgtest
