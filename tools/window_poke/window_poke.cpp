// Drives the console's window from a script, as a person would: waits for it, clicks one of its
// buttons, reads its status bar and the message box it shows, and closes that box. Texts cross
// as UTF-8 on the command line and the output.
//   window_poke wait            the console's window is there (30 s at most)
//   window_poke click TEXT      clicks its button of that text
//   window_poke status          prints its status bar's first panel
//   window_poke box [SECONDS]   waits for its message box and prints the box's text
//   window_poke close-box       closes that box as its OK button would
// Ends with 1 when what was asked for is not there.
#include <windows.h>

#include <cstdio>
#include <cwchar>
#include <string>

namespace {

constexpr wchar_t kConsoleTitle[] = L"Brenvolt\x7F51\x7AD9";  // "Brenvolt网站", how it begins

std::wstring TextOf(HWND window) {
    wchar_t text[4096] = {};
    SendMessageTimeoutW(window, WM_GETTEXT, sizeof text / sizeof *text,
                        reinterpret_cast<LPARAM>(text), SMTO_ABORTIFHUNG, 2000, nullptr);
    return text;
}

std::wstring ClassOf(HWND window) {
    wchar_t name[256] = {};
    GetClassNameW(window, name, 256);
    return name;
}

void Print(const std::wstring& text) {
    const int length =
        WideCharToMultiByte(CP_UTF8, 0, text.c_str(), -1, nullptr, 0, nullptr, nullptr);
    std::string utf8(static_cast<std::size_t>(length), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text.c_str(), -1, utf8.data(), length, nullptr, nullptr);
    std::printf("%s\n", utf8.c_str());
}

HWND Console() {
    struct Search {
        HWND found = nullptr;
    } search;
    EnumWindows(
        [](HWND window, LPARAM data) -> BOOL {
            if (IsWindowVisible(window) && TextOf(window).starts_with(kConsoleTitle) &&
                ClassOf(window) != L"#32770") {
                reinterpret_cast<Search*>(data)->found = window;
                return FALSE;
            }
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&search));
    return search.found;
}

// A visible message box of the console's process.
HWND Box() {
    HWND console = Console();
    if (!console) return nullptr;
    DWORD consoleProcess = 0;
    GetWindowThreadProcessId(console, &consoleProcess);
    struct Search {
        DWORD process;
        HWND found = nullptr;
    } search{consoleProcess};
    EnumWindows(
        [](HWND window, LPARAM data) -> BOOL {
            auto& search = *reinterpret_cast<Search*>(data);
            DWORD process = 0;
            GetWindowThreadProcessId(window, &process);
            if (process == search.process && IsWindowVisible(window) &&
                ClassOf(window) == L"#32770") {
                search.found = window;
                return FALSE;
            }
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&search));
    return search.found;
}

HWND ChildOf(HWND root, const std::wstring& className, const std::wstring* text) {
    struct Search {
        const std::wstring& className;
        const std::wstring* text;
        HWND found = nullptr;
    } search{className, text};
    EnumChildWindows(
        root,
        [](HWND window, LPARAM data) -> BOOL {
            auto& search = *reinterpret_cast<Search*>(data);
            if (_wcsicmp(ClassOf(window).c_str(), search.className.c_str()) == 0 &&
                (!search.text || TextOf(window) == *search.text)) {
                search.found = window;
                return FALSE;
            }
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&search));
    return search.found;
}

HWND WaitFor(HWND (*find)(), int seconds) {
    for (int waited = 0; waited < seconds * 10; ++waited) {
        if (HWND found = find()) return found;
        Sleep(100);
    }
    return nullptr;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
    const std::wstring command = argc > 1 ? argv[1] : L"";
    if (command == L"wait") return WaitFor(Console, 30) ? 0 : 1;
    if (command == L"click" && argc > 2) {
        const HWND console = Console();
        const std::wstring text = argv[2];
        const HWND button = console ? ChildOf(console, L"Button", &text) : nullptr;
        if (!button) return 1;
        PostMessageW(button, BM_CLICK, 0, 0);
        return 0;
    }
    if (command == L"status") {
        const HWND console = Console();
        const HWND bar = console ? ChildOf(console, L"msctls_statusbar32", nullptr) : nullptr;
        if (!bar) return 1;
        Print(TextOf(bar));
        return 0;
    }
    if (command == L"box") {
        const HWND box = WaitFor(Box, argc > 2 ? _wtoi(argv[2]) : 30);
        if (!box) return 1;
        // Its icon is a Static too: the words are in the one with the longest text.
        std::wstring words;
        for (HWND child = GetWindow(box, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
            const std::wstring text = TextOf(child);
            if (_wcsicmp(ClassOf(child).c_str(), L"Static") == 0 && text.size() > words.size())
                words = text;
        }
        Print(words);
        return 0;
    }
    if (command == L"close-box") {
        const HWND box = Box();
        if (!box) return 1;
        PostMessageW(box, WM_COMMAND, IDOK, 0);
        return 0;
    }
    std::fwprintf(stderr, L"window_poke wait | click TEXT | status | box [SECONDS] | close-box\n");
    return 2;
}
