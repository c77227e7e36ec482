// Capture that cannot run says so, and why, instead of running with nothing held; and the
// emergency chord lets go of every keyboard for the rest of the run.

#include <fcntl.h>
#include <linux/input.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>
#include <thread>

#include "platform/linux/EvdevCapture.h"
#include "platform/linux/VirtualKeyboard.h"
#include "tests/kernel/EvdevNode.h"
#include "tests/kernel/KernelGuest.h"
#include "tests/kernel/SharedGadget.h"
#include "tests/kernel/UserProcess.h"

namespace {

using platform::linux_detail::EvdevCapture;
using platform::linux_detail::VirtualKeyboard;

constexpr char kTestKeyboard[] = "KeyGlow test capture keyboard";

std::vector<int> g_keys;

std::intptr_t passingProc(int, std::uintptr_t, std::intptr_t record) noexcept {
    g_keys.push_back(static_cast<int>(reinterpret_cast<const platform::KeyEvent*>(record)->vkCode));
    return 0;
}

// Runs `body` in a child process as user and group nobody; returns what it wrote, or a note
// about how it ended.
template <typename Body>
std::string asNobody(Body body) {
    return kgtest::runAs(65534, [&] { return std::string(body()); });
}

// installHook in a fresh capture; "on" or the reason it gives.
std::string tryCapture(const std::string& udevControl = "/run/udev/control") {
    VirtualKeyboard keyboard("/dev/uinput", kTestKeyboard);
    EvdevCapture capture(keyboard, platform::linux_detail::CapturePaths{udevControl});
    if (capture.installHook(passingProc, true, nullptr, 0)) {
        capture.removeHook();
        return "on";
    }
    return capture.captureOffReason();
}

// A system where udevd never ran: no control socket and no device database under /run/udev.
TEST(CaptureOff, WithoutUdevItSaysSo) {
    KG_REQUIRE_GADGET(gadget);
    ASSERT_EQ(tryCapture(), "on");
    // udevd and its workers must have ended before its folder goes away.
    ASSERT_TRUE(
        kgtest::run("udevadm control --exit; for i in $(seq 100); do "
                    "pidof systemd-udevd >/dev/null || break; sleep 0.05; done; "
                    "! pidof systemd-udevd >/dev/null && mv /run/udev /run/udev.away"));
    const std::string withoutAnything = tryCapture();
    // A control socket alone (left behind by an udevd that ended) is not enough either.
    ASSERT_TRUE(kgtest::run("mkdir -p /run/udev && touch /run/udev/control"));
    const std::string withoutDatabase = tryCapture();
    ASSERT_TRUE(
        kgtest::run("rm -rf /run/udev; mv /run/udev.away /run/udev; "
                    "/lib/systemd/systemd-udevd --daemon"));
    kgtest::settleUdev();
    EXPECT_NE(withoutAnything.find("udev is not running"), std::string::npos) << withoutAnything;
    EXPECT_NE(withoutDatabase.find("udev has not set up the input devices"), std::string::npos)
        << withoutDatabase;
    EXPECT_EQ(tryCapture(), "on") << "udev is back";
}

TEST(CaptureOff, WithoutPermissionOnUinputItSaysSo) {
    KG_REQUIRE_GADGET(gadget);
    struct stat st {};
    ASSERT_EQ(::stat("/dev/uinput", &st), 0);
    ASSERT_EQ(st.st_mode & 0006, 0u) << "/dev/uinput is open to everybody here";
    // Everything else is in reach: the folder, and the udev control socket.
    ASSERT_EQ(asNobody([] { return std::to_string(::access("/dev", X_OK)); }), "0");
    const std::string reason = asNobody([] { return tryCapture(); });
    EXPECT_NE(reason.find("no permission to open /dev/uinput"), std::string::npos) << reason;
}

TEST(CaptureOff, WithoutPermissionOnTheKeyboardsItSaysSo) {
    KG_REQUIRE_GADGET(gadget);
    struct stat st {};
    ASSERT_EQ(::stat("/dev/uinput", &st), 0);
    ASSERT_EQ(::chmod("/dev/uinput", 0666), 0);
    const std::string reason = asNobody([] { return tryCapture(); });
    ::chmod("/dev/uinput", st.st_mode & 07777);
    EXPECT_NE(reason.find("no permission to grab the keyboards"), std::string::npos) << reason;
}

void pump(EvdevCapture& capture, int ms) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (std::chrono::steady_clock::now() < end) {
        pollfd ready{capture.pollFd(), POLLIN, 0};
        if (::poll(&ready, 1, 5) > 0) {
            capture.dispatch();
        }
    }
}

TEST(EmergencyChord, LetsGoOfEveryKeyboardUntilRestart) {
    KG_REQUIRE_GADGET(gadget);
    VirtualKeyboard keyboard("/dev/uinput", kTestKeyboard);
    EvdevCapture capture(keyboard);
    g_keys.clear();
    ASSERT_TRUE(capture.installHook(passingProc, true, nullptr, 0));
    kgtest::EvdevNode own(gadget.keyboardEventNode());
    ASSERT_TRUE(own.grabbedByOther());
    kgtest::EvdevNode out(kgtest::eventNodeNamed(kTestKeyboard));
    ASSERT_TRUE(out.isOpen());

    // Backspace, Escape, then Enter, held together.
    ASSERT_TRUE(gadget.sendKeys(0, {0x2A}));
    pump(capture, 200);
    ASSERT_TRUE(gadget.sendKeys(0, {0x2A, 0x29}));
    pump(capture, 200);
    ASSERT_TRUE(gadget.sendKeys(0, {0x2A, 0x29, 0x28}));
    // Under emulation the last report may take a while through dummy_hcd.
    for (int i = 0; i < 30 && capture.captureOffReason().empty(); ++i) {
        pump(capture, 100);
    }
    EXPECT_NE(capture.captureOffReason().find("Backspace + Escape + Enter"), std::string::npos)
        << capture.captureOffReason();
    EXPECT_FALSE(own.grabbedByOther());
    EXPECT_TRUE(capture.heldNodes().empty());
    EXPECT_TRUE(out.keysDown().empty()) << "the virtual keyboard left a key down";
    // Backspace, then Escape; on a loaded machine Backspace may auto-repeat in between, and the
    // chord may be found complete before Escape's press is handled. Enter completes the chord.
    std::vector<int> distinct = g_keys;
    distinct.erase(std::unique(distinct.begin(), distinct.end()), distinct.end());
    if (distinct.size() == 1) {
        EXPECT_EQ(distinct, (std::vector<int>{0x08})) << "Enter completed the chord";
    } else {
        EXPECT_EQ(distinct, (std::vector<int>{0x08, 0x1B})) << "Enter completed the chord";
    }

    // The keyboard's keys now reach the desktop directly, and capture stays off.
    const std::size_t keysBefore = g_keys.size();
    own.drain();
    ASSERT_TRUE(gadget.sendKeys(0, {}));
    ASSERT_TRUE(gadget.tapKey(0x04));
    pump(capture, 100);
    const auto keys = own.readKeys(10, 300);
    EXPECT_NE(std::find(keys.begin(), keys.end(), kgtest::KeyStroke{KEY_A, 1}), keys.end());
    EXPECT_EQ(g_keys.size(), keysBefore) << "a key reached the hook after the chord";
    capture.removeHook();
    EXPECT_FALSE(capture.installHook(passingProc, true, nullptr, 0));
    EXPECT_NE(capture.captureOffReason().find("until KeyGlow is restarted"), std::string::npos);
}

// A UI thread that answers each key slowly (within the deadline: a window busy painting) while
// Backspace auto-repeats: the reader falls far behind the keyboard, the kernel's queue for it
// overflows and drops what it held, the chord's last presses among them. The chord must still
// let go, and soon.
std::intptr_t slowProc(int code, std::uintptr_t message, std::intptr_t record) noexcept {
    std::this_thread::sleep_for(std::chrono::milliseconds(150));
    return passingProc(code, message, record);
}

TEST(EmergencyChord, LetsGoWhileTheReaderIsFarBehind) {
    KG_REQUIRE_GADGET(gadget);
    VirtualKeyboard keyboard("/dev/uinput", kTestKeyboard);
    EvdevCapture capture(keyboard);
    g_keys.clear();
    ASSERT_TRUE(capture.installHook(slowProc, true, nullptr, 0));
    kgtest::EvdevNode own(gadget.keyboardEventNode());
    ASSERT_TRUE(own.grabbedByOther());
    kgtest::EvdevNode out(kgtest::eventNodeNamed(kTestKeyboard));
    ASSERT_TRUE(out.isOpen());

    // Two seconds of Backspace: some 50 repeats, each waiting 150 ms for the UI thread.
    ASSERT_TRUE(gadget.sendKeys(0, {0x2A}));
    pump(capture, 2000);
    ASSERT_TRUE(gadget.sendKeys(0, {0x2A, 0x29, 0x28}));
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < 50 && capture.captureOffReason().empty(); ++i) {
        pump(capture, 100);
    }
    const auto waited = std::chrono::duration_cast<std::chrono::milliseconds>(
                            std::chrono::steady_clock::now() - start)
                            .count();
    std::printf("the chord behind %zu keys handled: let go after %lld ms\n", g_keys.size(),
                static_cast<long long>(waited));
    EXPECT_NE(capture.captureOffReason().find("Backspace + Escape + Enter"), std::string::npos)
        << capture.captureOffReason();
    EXPECT_FALSE(own.grabbedByOther());
    EXPECT_TRUE(capture.heldNodes().empty());
    EXPECT_TRUE(out.keysDown().empty()) << "the virtual keyboard left a key down";
    EXPECT_EQ(std::count(g_keys.begin(), g_keys.end(), 0x0D), 0) << "Enter reached the hook";
    ASSERT_TRUE(gadget.sendKeys(0, {}));
    pump(capture, 100);
}

}  // namespace
