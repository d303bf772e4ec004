// Driving another process's windows with real window messages, as a person's clicks and typing
// would: find windows by class and text, type into edit boxes, click buttons, read and close
// message boxes. Texts cross as UTF-16; the programs under test speak code page 936.
#pragma once

#include <gtest/gtest.h>

#include <windows.h>

#include <chrono>
#include <functional>
#include <string>
#include <vector>
#include <string_view>
#include <thread>

namespace brenvolt::testing {

inline std::wstring Wide(std::string_view ansi) {
    if (ansi.empty()) return {};
    const int length =
        MultiByteToWideChar(936, 0, ansi.data(), static_cast<int>(ansi.size()), nullptr, 0);
    std::wstring wide(static_cast<std::size_t>(length), L'\0');
    MultiByteToWideChar(936, 0, ansi.data(), static_cast<int>(ansi.size()), wide.data(), length);
    return wide;
}

inline std::string Ansi(std::wstring_view wide) {
    if (wide.empty()) return {};
    const int length = WideCharToMultiByte(936, 0, wide.data(), static_cast<int>(wide.size()),
                                           nullptr, 0, nullptr, nullptr);
    std::string ansi(static_cast<std::size_t>(length), '\0');
    WideCharToMultiByte(936, 0, wide.data(), static_cast<int>(wide.size()), ansi.data(), length,
                        nullptr, nullptr);
    return ansi;
}

// Polls until found returns a window, or the time is up.
inline HWND WaitFor(const std::function<HWND()>& found,
                    std::chrono::milliseconds timeout = std::chrono::seconds(15)) {
    const auto end = std::chrono::steady_clock::now() + timeout;
    do {
        if (HWND window = found()) return window;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    } while (std::chrono::steady_clock::now() < end);
    return nullptr;
}

// The text of a window in another process, in the code page 936.
inline std::string TextOf(HWND window) {
    DWORD_PTR length = 0;
    SendMessageTimeoutW(window, WM_GETTEXTLENGTH, 0, 0, SMTO_ABORTIFHUNG, 5000, &length);
    std::wstring text(length + 1, L'\0');
    DWORD_PTR copied = 0;
    SendMessageTimeoutW(window, WM_GETTEXT, length + 1, reinterpret_cast<LPARAM>(text.data()),
                        SMTO_ABORTIFHUNG, 5000, &copied);
    text.resize(copied);
    return Ansi(text);
}

inline std::string ClassOf(HWND window) {
    char name[64] = {};
    GetClassNameA(window, name, sizeof name);
    return name;
}

// A window below root of that class whose text is exactly text.
inline HWND FindChild(HWND root, const std::string& className, const std::string& text) {
    struct Search {
        const std::string& className;
        const std::string& text;
        HWND found = nullptr;
    } search{className, text};
    EnumChildWindows(
        root,
        [](HWND window, LPARAM data) -> BOOL {
            auto& search = *reinterpret_cast<Search*>(data);
            if (ClassOf(window) == search.className && TextOf(window) == search.text) {
                search.found = window;
                return FALSE;
            }
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&search));
    return search.found;
}

// The edit box that a caption label stands before.
inline HWND EditAfterLabel(HWND root, const std::string& caption) {
    HWND label = FindChild(root, "Static", caption);
    return label ? GetWindow(label, GW_HWNDNEXT) : nullptr;
}

inline void Type(HWND edit, const std::string& text) {
    const std::wstring wide = Wide(text);
    DWORD_PTR ignored = 0;
    SendMessageTimeoutW(edit, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(wide.c_str()),
                        SMTO_ABORTIFHUNG, 5000, &ignored);
}

inline bool IsChecked(HWND checkBox) {
    DWORD_PTR state = 0;
    SendMessageTimeoutW(checkBox, BM_GETCHECK, 0, 0, SMTO_ABORTIFHUNG, 5000, &state);
    return state == BST_CHECKED;
}

// Posted, so that a modal box the click opens does not hold up the caller.
inline void Click(HWND button) {
    PostMessageW(button, BM_CLICK, 0, 0);
}

// Key presses for the foreground window, through the system's input queue: a pair for each,
// down and up, held keys first and let go last ("Alt+T": {VK_MENU, 'T'}).
inline void PressKeys(const std::vector<WORD>& keys) {
    std::vector<INPUT> inputs;
    for (const WORD key : keys) {
        INPUT input{};
        input.type = INPUT_KEYBOARD;
        input.ki.wVk = key;
        inputs.push_back(input);
    }
    for (auto key = keys.rbegin(); key != keys.rend(); ++key) {
        INPUT input{};
        input.type = INPUT_KEYBOARD;
        input.ki.wVk = *key;
        input.ki.dwFlags = KEYEVENTF_KEYUP;
        inputs.push_back(input);
    }
    SendInput(static_cast<UINT>(inputs.size()), inputs.data(), sizeof(INPUT));
}

// A running program started from a file next to the test, ended when this goes.
class Program {
  public:
    explicit Program(const std::string& path) {
        // Wine's CreateProcess fails now and then for no reason of the program's (seen: 1359,
        // an internal error, once in some hundred starts): tried three times before it counts.
        DWORD error = 0;
        for (int attempt = 0; attempt < 3 && !started_; ++attempt) {
            if (attempt > 0) Sleep(200);
            std::string commandLine = "\"" + path + "\"";
            STARTUPINFOA startup{};
            startup.cb = sizeof startup;
            started_ = CreateProcessA(path.c_str(), commandLine.data(), nullptr, nullptr, FALSE, 0,
                                      nullptr, nullptr, &startup, &process_) != FALSE;
            if (!started_) error = GetLastError();
        }
        if (!started_) ADD_FAILURE() << "cannot start " << path << ": error " << error;
    }
    Program(const Program&) = delete;
    Program& operator=(const Program&) = delete;
    ~Program() {
        if (!started_) return;
        if (WaitForSingleObject(process_.hProcess, 0) == WAIT_TIMEOUT) {
            TerminateProcess(process_.hProcess, 1);
            WaitForSingleObject(process_.hProcess, 5000);
        }
        CloseHandle(process_.hThread);
        CloseHandle(process_.hProcess);
    }

    bool started() const { return started_; }

    // A top-level window of this program of that class, visible or not as asked.
    HWND topLevelWindow(const std::string& className, bool visible) const {
        struct Search {
            DWORD processId;
            const std::string& className;
            bool visible;
            HWND found = nullptr;
        } search{process_.dwProcessId, className, visible};
        EnumWindows(
            [](HWND window, LPARAM data) -> BOOL {
                auto& search = *reinterpret_cast<Search*>(data);
                DWORD owner = 0;
                GetWindowThreadProcessId(window, &owner);
                if (owner == search.processId && ClassOf(window) == search.className &&
                    (IsWindowVisible(window) != FALSE) == search.visible) {
                    search.found = window;
                    return FALSE;
                }
                return TRUE;
            },
            reinterpret_cast<LPARAM>(&search));
        return search.found;
    }

    HWND waitForWindow(const std::string& className) const {
        return WaitFor([&] { return topLevelWindow(className, true); });
    }

    bool waitForExit(DWORD milliseconds = 10000) const {
        return WaitForSingleObject(process_.hProcess, milliseconds) == WAIT_OBJECT_0;
    }

    DWORD exitCode() const {
        DWORD code = STILL_ACTIVE;
        GetExitCodeProcess(process_.hProcess, &code);
        return code;
    }

    // Stops the thread the program began with, as a hang there would: its other threads go on.
    bool suspendMainThread() const { return SuspendThread(process_.hThread) != DWORD(-1); }
    DWORD processId() const { return process_.dwProcessId; }

  private:
    PROCESS_INFORMATION process_{};
    bool started_ = false;
};

// The text of a standard message box, and its OK button.
inline std::string MessageBoxText(HWND box) {
    return TextOf(GetDlgItem(box, 0xFFFF));
}
inline void PressOk(HWND box) {
    Click(GetDlgItem(box, IDOK));
}

// A file beside the running test program, found through a path relative to its folder.
inline std::string BesideThisProgram(const std::string& relative) {
    char path[MAX_PATH] = {};
    const DWORD length = GetModuleFileNameA(nullptr, path, MAX_PATH);
    std::string folder(path, length);
    folder.erase(folder.find_last_of("\\/") + 1);
    return folder + relative;
}

}  // namespace brenvolt::testing
