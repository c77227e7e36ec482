// Key capture and lighting as the desktop's user. On a desktop, logind records who is active on
// the seat, and udev's "uaccess" builtin (run by the stock 73-seat-late.rules) gives that user an
// ACL on every node tagged "uaccess"; our rules tag /dev/uinput, the keyboards' event nodes and
// the keyboard's hidraw nodes. The guest has no logind: the test writes the seat's state file as
// logind writes it, and the guest's real udevd with its builtin does the rest.

#include <fcntl.h>
#include <linux/input.h>
#include <poll.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "device/HidDevice.h"
#include "platform/HidBackend.h"
#include "platform/KeyInput.h"
#include "platform/linux/EvdevCapture.h"
#include "platform/linux/VirtualKeyboard.h"
#include "settings/AppConfig.h"
#include "tests/kernel/EvdevNode.h"
#include "tests/kernel/KernelGuest.h"
#include "tests/kernel/SharedGadget.h"
#include "tests/kernel/UserProcess.h"

namespace {

using kgtest::KeyStroke;
using platform::linux_detail::EvdevCapture;
using platform::linux_detail::VirtualKeyboard;

constexpr char kRules[] = "/usr/lib/udev/rules.d/70-keyglow.rules";
// Outside rules.d, on the same file system (a rename cannot cross to /run).
constexpr char kRulesAway[] = "/usr/lib/udev/70-keyglow.rules.away";
constexpr char kSeatFolder[] = "/run/systemd/seats";
constexpr char kSeatFile[] = "/run/systemd/seats/seat0";
constexpr char kSeatKeyboard[] = "KeyGlow seat test keyboard";
constexpr uid_t kSeatUser = 1000;
constexpr uid_t kOtherUser = 1001;

// Boot keyboard usages.
constexpr std::uint8_t kUsageA = 0x04;
constexpr std::uint8_t kUsageB = 0x05;

bool writeFile(const std::string& path, const std::string& text) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) {
        return false;
    }
    const bool written = ::write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
    return ::close(fd) == 0 && written;
}

// seat0 as logind describes it, with one graphical session of `activeUser` active on it
// (0: no session active). The builtin reads ACTIVE_UID; the folder's presence is how udev
// tells that logind runs.
bool setSeat(uid_t activeUser) {
    ::mkdir("/run/systemd", 0755);
    ::mkdir(kSeatFolder, 0755);
    std::string text =
        "# This is private data. Do not parse.\n"
        "IS_SEAT0=1\nCAN_MULTI_SESSION=1\nCAN_TTY=1\nCAN_GRAPHICAL=1\n";
    if (activeUser != 0) {
        const std::string uid = std::to_string(activeUser);
        text += "ACTIVE=c1\nACTIVE_UID=" + uid + "\nSESSIONS=c1\nUIDS=" + uid + "\n";
    }
    return writeFile(kSeatFile, text);
}

bool setOurRules(bool installed) {
    const bool there = ::access(kRules, F_OK) == 0;
    if (there == installed) {
        return true;
    }
    return installed ? ::rename(kRulesAway, kRules) == 0 : ::rename(kRules, kRulesAway) == 0;
}

// udev applies its rules again to the nodes capture and lighting open.
bool reapplyRules() {
    // udevadm's control connection was seen to break ("Failed to wait for daemon to reply:
    // Broken pipe") while udevd handled an earlier reload; the request is asked again then.
    return kgtest::run("udevadm control --reload || (sleep 1; udevadm control --reload)") &&
           kgtest::run(
               "udevadm trigger --action=change --subsystem-match=input "
               "--subsystem-match=hidraw --subsystem-match=misc && udevadm settle --timeout=60");
}

// What udev recorded for `node`: its tags (for a failure's message).
std::string udevTags(const std::string& node) {
    std::string out;
    if (FILE* pipe = ::popen(("udevadm info --query=property --name=" + node).c_str(), "r")) {
        char line[512];
        while (std::fgets(line, sizeof line, pipe) != nullptr) {
            if (std::strstr(line, "TAGS=") != nullptr) {
                out += line;
            }
        }
        ::pclose(pipe);
    }
    return out;
}

bool hasAcl(const std::string& node) {
    return ::getxattr(node.c_str(), "system.posix_acl_access", nullptr, 0) > 0;
}

// The nodes the program opens: the uinput device, the keyboard's event node and its hidraw
// nodes.
std::vector<std::string> programNodes(const kgtest::UsbGadget& gadget) {
    std::vector<std::string> nodes{"/dev/uinput", gadget.keyboardEventNode()};
    for (const std::string& hidraw : kgtest::gadgetHidrawNodes()) {
        nodes.push_back("/dev/" + hidraw);
    }
    return nodes;
}

// Each node and how an open for reading and writing went.
std::string openEach(const std::vector<std::string>& nodes) {
    std::string out;
    for (const std::string& node : nodes) {
        const int fd = ::open(node.c_str(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
        out +=
            node + ": " + (fd >= 0 ? std::string("ok") : std::string(std::strerror(errno))) + "; ";
        if (fd >= 0) {
            ::close(fd);
        }
    }
    return out;
}

EvdevCapture* g_capture = nullptr;

// A re-assignment: A goes out as C, everything else as it came.
std::intptr_t reassignAToC(int code, std::uintptr_t message, std::intptr_t record) noexcept {
    auto* e = reinterpret_cast<platform::KeyEvent*>(record);
    if (e->vkCode == 0x41) {
        e->vkCode = 0x43;
    }
    return g_capture->callNextHook(code, message, record);
}

// The user's process: starts key capture and opens the lighting interface as the program does,
// says how both went in one line, and dispatches keys until told to end.
int captureAndLight(int toParent, int fromParent) {
    VirtualKeyboard keyboard("/dev/uinput", kSeatKeyboard);
    EvdevCapture capture(keyboard);
    g_capture = &capture;
    const bool on = capture.installHook(reassignAToC, true, nullptr, 0);
    std::string line = on ? "capture on" : "capture off: " + capture.captureOffReason();
    AppConfig config;
    HidDevice lighting(platform::systemHidBackend());
    bool lit = config.loadFile(std::wstring(L"" KEYGLOW_SOURCE_DIR "/app/config-linux.xml"));
    const std::int32_t product = config.usbProductId;
    lit = lit && lighting.OpenFirstMatch(config.usbVendorId, &product, 1, config.usbInterface,
                                         config.usbSubdevice, nullptr, HidDevice::kDefaultAccess);
    line += lit ? "; lighting open" : "; lighting closed";
    kgtest::writeLine(toParent, line);
    for (;;) {
        pollfd ready[2] = {{fromParent, POLLIN, 0}, {capture.pollFd(), POLLIN, 0}};
        if (::poll(ready, 2, -1) < 0 && errno != EINTR) {
            return 3;
        }
        if (ready[0].revents != 0) {
            break;
        }
        if ((ready[1].revents & POLLIN) != 0) {
            capture.dispatch();
        }
    }
    lighting.Close();
    if (on) {
        capture.removeHook();
    }
    return 0;
}

struct SeatCase {
    const char* name;
    bool ourRules;
    uid_t seatUser;  // the user logind has active on the seat
    uid_t user;      // the user the program runs as
    bool granted;
};

class SeatAccess : public testing::TestWithParam<SeatCase> {
protected:
    static void TearDownTestSuite() {
        if (!kgtest::inGuest()) {
            return;
        }
        // Nobody active on the seat: the builtin takes back every ACL it gave.
        setOurRules(true);
        setSeat(0);
        reapplyRules();
        kgtest::run("rm -rf /run/systemd/seats");
    }
};

TEST_P(SeatAccess, CaptureAndLightingFollowTheSeat) {
    KG_REQUIRE_GADGET(gadget);
    const SeatCase& c = GetParam();
    // First the nodes as a fresh boot leaves them: with nobody active on the seat the builtin
    // takes back what an earlier case gave (once the tag is gone it never runs on them again).
    ASSERT_TRUE(setOurRules(true));
    ASSERT_TRUE(setSeat(0));
    ASSERT_TRUE(reapplyRules());
    ASSERT_TRUE(setOurRules(c.ourRules));
    if (c.ourRules) {
        ASSERT_TRUE(setSeat(c.seatUser));
        ASSERT_TRUE(reapplyRules());
    } else {
        // A system without our rules where the user has logged in: the nodes never carried our
        // tag when the seat's user came. Here they did; udev keeps the tags a node got at its
        // "add" (TAGS=:uaccess:), and a change event with the seat's user active gave /dev/uinput
        // or the hidraw nodes the ACL again with our rules moved away (not every run). So the
        // rules go away while nobody is active on the seat, and the keyboard is plugged in
        // again after the user came.
        ASSERT_TRUE(reapplyRules());
        ASSERT_TRUE(setSeat(c.seatUser));
        ASSERT_TRUE(gadget.unplug());
        ASSERT_TRUE(gadget.plug());
    }

    const std::vector<std::string> nodes = programNodes(gadget);
    ASSERT_EQ(nodes.size(), 4u);
    std::string expected;
    for (const std::string& node : nodes) {
        struct stat st {};
        ASSERT_EQ(::stat(node.c_str(), &st), 0) << node;
        EXPECT_EQ(st.st_mode & 0007, 0u) << node << " is open to everybody";
        // devtmpfs keeps the ACL the builtin sets.
        EXPECT_EQ(hasAcl(node), c.ourRules) << node << "\n" << udevTags(node);
        expected += node + ": " + (c.granted ? "ok" : std::strerror(EACCES)) + "; ";
    }
    EXPECT_EQ(kgtest::runAs(c.user, [&] { return openEach(nodes); }), expected);

    kgtest::EvdevNode own(gadget.keyboardEventNode());
    ASSERT_TRUE(own.isOpen());
    {
        kgtest::UserProcess program(c.user, captureAndLight);
        ASSERT_TRUE(program.started());
        const std::string status = program.readLine(60000);
        if (c.granted) {
            EXPECT_EQ(status, "capture on; lighting open");
            EXPECT_TRUE(own.grabbedByOther());
            own.drain();
            kgtest::settleUdev();
            kgtest::EvdevNode out(kgtest::eventNodeNamed(kSeatKeyboard));
            ASSERT_TRUE(out.isOpen());
            ASSERT_TRUE(gadget.tapKey(kUsageA));
            ASSERT_TRUE(gadget.tapKey(kUsageB));
            EXPECT_EQ(out.readKeys(4, 5000),
                      (std::vector<KeyStroke>{{KEY_C, 1}, {KEY_C, 0}, {KEY_B, 1}, {KEY_B, 0}}));
            EXPECT_TRUE(own.readKeys(1, 100).empty()) << "the held keyboard delivered elsewhere";
        } else {
            EXPECT_EQ(status,
                      "capture off: no permission to open /dev/uinput (Permission denied), so no "
                      "key could be passed on; see docs/linux-input.md; lighting closed");
            EXPECT_FALSE(own.grabbedByOther());
            own.drain();
            ASSERT_TRUE(gadget.tapKey(kUsageA));
            EXPECT_EQ(own.readKeys(2, 3000), (std::vector<KeyStroke>{{KEY_A, 1}, {KEY_A, 0}}))
                << "the user's keyboard was taken";
        }
        EXPECT_EQ(program.finish(), 0);
    }
    EXPECT_FALSE(own.grabbedByOther());
}

INSTANTIATE_TEST_SUITE_P(
    Seat, SeatAccess,
    testing::Values(SeatCase{"SeatUserWithoutOurRules", false, kSeatUser, kSeatUser, false},
                    SeatCase{"SeatUserWithOurRules", true, kSeatUser, kSeatUser, true},
                    SeatCase{"OtherUserWithOurRules", true, kSeatUser, kOtherUser, false},
                    // Another user's session becomes the active one: the access moves with it.
                    SeatCase{"FormerSeatUser", true, kOtherUser, kSeatUser, false},
                    SeatCase{"NewSeatUser", true, kOtherUser, kOtherUser, true}),
    [](const testing::TestParamInfo<SeatCase>& p) { return std::string(p.param.name); });

}  // namespace
