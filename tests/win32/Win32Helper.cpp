// A second process for the Windows tests:
//   helper instance NAME       claims the single-instance NAME; exits 0 when another instance
//                              runs (having shown its windows), 10 when it was the first
//   helper guard-probe NAME    exits 0 when someone else holds the named guard NAME, 1 when it
//                              is free
//   helper guard-wait NAME     takes the named guard NAME (waiting as long as it takes) and
//                              exits 0 once held, 1 when it could not be taken
//   helper guard-abandon NAME  takes the guard NAME and ends without releasing it
//   helper tray present        exits 0 when the notification area holds the icon of the running
//                              program's tray window, 1 when it does not (or there is no such
//                              window)
//   helper tray remove         takes that icon out of the notification area, as a shell that
//                              restarts forgets it; exits 0 when it was there
//   helper tray announce       tells every top-level window that a new shell has started
//                              ("TaskbarCreated"), as the shell does after a restart
//   helper type KEYS           takes the keyboard focus with a window of its own, presses and
//                              releases each key of KEYS (letters and digits, their own virtual
//                              keys) as the keyboard does, and prints the key messages its window
//                              received, one a line ("down 0x43", "up 0x43"); exits 0, or 3
//                              when it could not take the focus; with KEYS "" it types nothing
//                              and listens for six seconds
#include <windows.h>

#include <shellapi.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "platform/NamedGuard.h"
#include "platform/SingleInstance.h"

namespace {

struct KeyMessage {
    bool down;
    WPARAM key;
};

std::vector<KeyMessage> g_received;

LRESULT CALLBACK typingWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_KEYDOWN || message == WM_SYSKEYDOWN) {
        g_received.push_back(KeyMessage{true, wParam});
        return 0;
    }
    if (message == WM_KEYUP || message == WM_SYSKEYUP) {
        g_received.push_back(KeyMessage{false, wParam});
        return 0;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

void pumpFor(ULONGLONG duration_ms, WPARAM untilReleaseOf) {
    const ULONGLONG deadline = GetTickCount64() + duration_ms;
    while (GetTickCount64() < deadline) {
        MSG msg;
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&msg);
            DispatchMessageW(&msg);
        }
        if (untilReleaseOf != 0 && !g_received.empty() && !g_received.back().down &&
            g_received.back().key == untilReleaseOf) {
            return;
        }
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
    }
}

// Keys as a keyboard sends them: no extra information, the layout's scan code. The last key's
// release ends the wait; a key another program's hook puts in the place of one arrives before
// it, and a moment more catches one that comes late.
int typeKeys(const std::string& keys) {
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof(wc);
    wc.lpfnWndProc = typingWindowProc;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.lpszClassName = L"KeyGlowHelperTypingWindow";
    if (RegisterClassExW(&wc) == 0) {
        return 3;
    }
    HWND window = CreateWindowExW(0, wc.lpszClassName, L"key helper", WS_POPUP | WS_VISIBLE, 1000,
                                  880, 240, 100, nullptr, nullptr, wc.hInstance, nullptr);
    if (window == nullptr) {
        return 3;
    }
    ShowWindow(window, SW_SHOW);
    UpdateWindow(window);
    SetForegroundWindow(window);
    SetFocus(window);
    pumpFor(200, 0);
    if (GetFocus() != window) {
        DestroyWindow(window);
        return 3;
    }
    WPARAM last = 0;
    for (const char c : keys) {
        const auto vk = static_cast<BYTE>(c);
        const auto scan = static_cast<BYTE>(MapVirtualKeyW(vk, MAPVK_VK_TO_VSC));
        keybd_event(vk, scan, 0, 0);
        pumpFor(30, 0);
        keybd_event(vk, scan, KEYEVENTF_KEYUP, 0);
        pumpFor(30, 0);
        last = vk;
    }
    // With no keys of its own it listens for keys others type (xdotool through Wine's X11
    // driver, which arrive as the keyboard's).
    pumpFor(keys.empty() ? 6000 : 3000, last);
    pumpFor(300, 0);
    DestroyWindow(window);
    for (const KeyMessage& m : g_received) {
        std::printf("%s 0x%02x\n", m.down ? "down" : "up", static_cast<unsigned>(m.key));
    }
    std::fflush(stdout);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        return 2;
    }
    const std::string mode = argv[1];
    const std::string name = argv[2];
    if (mode == "instance") {
        const std::wstring wide(name.begin(), name.end());
        platform::SingleInstance instance(wide);
        return instance.claim() == platform::InstanceClaim::First ? 10 : 0;
    }
    if (mode == "guard-probe") {
        const std::wstring wide(name.begin(), name.end());
        HANDLE mutex = OpenMutexW(SYNCHRONIZE | MUTEX_MODIFY_STATE, FALSE, wide.c_str());
        if (mutex == nullptr) {
            return 1;
        }
        const DWORD waited = WaitForSingleObject(mutex, 0);
        if (waited == WAIT_OBJECT_0 || waited == WAIT_ABANDONED) {
            ReleaseMutex(mutex);
        }
        CloseHandle(mutex);
        return waited == WAIT_TIMEOUT ? 0 : 1;
    }
    if (mode == "guard-wait") {
        platform::NamedGuard guard(name);
        return guard.held() ? 0 : 1;
    }
    if (mode == "guard-abandon") {
        platform::NamedGuard guard(name);
        // Ends with the guard held: the system marks the mutex abandoned.
        ExitProcess(guard.held() ? 0 : 1);
    }
    if (mode == "type") {
        return typeKeys(name);
    }
    if (mode == "tray") {
        // Qt's window that owns a QSystemTrayIcon's icon (icon id 0). A top-level window, so
        // that the shell's broadcast reaches it.
        HWND owner = FindWindowW(nullptr, L"QTrayIconMessageWindow");
        if (name == "announce") {
            const UINT created = RegisterWindowMessageW(L"TaskbarCreated");
            return created != 0 && PostMessageW(HWND_BROADCAST, created, 0, 0) ? 0 : 1;
        }
        if (owner == nullptr) {
            return 1;
        }
        NOTIFYICONDATAW icon{};
        icon.cbSize = sizeof(icon);
        icon.hWnd = owner;
        icon.uID = 0;
        if (name == "present") {
            // Changing nothing succeeds only for an icon the notification area holds.
            return Shell_NotifyIconW(NIM_MODIFY, &icon) ? 0 : 1;
        }
        if (name == "remove") {
            return Shell_NotifyIconW(NIM_DELETE, &icon) ? 0 : 1;
        }
    }
    return 2;
}
