#pragma once

#include <sys/types.h>

#include <functional>
#include <string>

namespace kgtest {

// A child process of the test running as another user: user and group `uid`, no supplementary
// groups, its runtime folder /run/user/<uid> (made for it, as the login manager makes it), so
// that only what that user may open opens. The child runs `body` with a descriptor to write to
// the parent and one that reaches end of file once the parent calls finish(); body's result is
// the child's exit status.
class UserProcess {
public:
    using Body = std::function<int(int toParent, int fromParent)>;

    UserProcess(uid_t uid, const Body& body);
    ~UserProcess();
    UserProcess(const UserProcess&) = delete;
    UserProcess& operator=(const UserProcess&) = delete;

    bool started() const { return m_pid > 0; }
    // The next line the child wrote (without its newline), empty when none came in `timeout_ms`.
    std::string readLine(int timeout_ms);
    // Tells the child to end and waits for it: its exit status, or -1 when it did not exit.
    int finish();

private:
    pid_t m_pid = -1;
    int m_fromChild = -1;
    int m_toChild = -1;
    std::string m_pending;
};

// Writes `line` and a newline to `fd`.
void writeLine(int fd, const std::string& line);

// Runs `body` as user `uid` (see UserProcess) and returns the line it gives, or a note about how
// the child ended.
std::string runAs(uid_t uid, const std::function<std::string()>& body);

}  // namespace kgtest
