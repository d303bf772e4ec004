/*
 * Runs the user interface thread: messages are taken from the queue, offered to the form they
 * belong to as dialog keys, and otherwise dispatched to the windows. Event handlers run inside
 * dispatch, which turns whatever they throw into a message box. waitWhile runs a second message
 * loop while a worker thread is busy, and a quit message met there or in processMessages is posted
 * again so that the outer loop sees it too.
 */
#include "components/application.h"

#include <commctrl.h>

#include <system_error>
#include <thread>

#include "components/com_apartment.h"
#include "components/form.h"
#include "platform/unique_handle.h"

namespace brenvolt {
namespace {

std::string ModuleFileName() {
    char path[MAX_PATH] = {};
    // The length, not a terminating zero, sets the end of the string: a path too long for the
    // buffer comes back cut, and a failure gives an empty one.
    const DWORD length = GetModuleFileNameA(nullptr, path, MAX_PATH);
    return std::string(path, length);
}

// Start of the last character of an ANSI string, double-byte characters counted whole.
std::size_t LastCharacterStart(std::string_view text) {
    std::size_t start = 0;
    // Walks from the front because the second byte of a double-byte character can look like an
    // ordinary letter when met from behind.
    for (std::size_t i = 0; i < text.size();) {
        start = i;
        i += (IsDBCSLeadByte(static_cast<BYTE>(text[i])) && i + 1 < text.size()) ? 2 : 1;
    }
    return start;
}

}  // namespace

std::string TitleFromFileName(std::string_view fileName) {
    const std::size_t slash = fileName.find_last_of("\\/");
    if (slash != std::string_view::npos) fileName.remove_prefix(slash + 1);
    // Cuts at the first full stop, not the last: "C:\bin\MY.APP.EXE" ends up as "My".
    std::string title(fileName.substr(0, fileName.find('.')));
    // Double-byte characters have no case; the single-byte letters after the first go lower.
    for (std::size_t i = 0; i < title.size();) {
        if (IsDBCSLeadByte(static_cast<BYTE>(title[i])) && i + 1 < title.size()) {
            i += 2;
            continue;
        }
        if (i > 0 && title[i] >= 'A' && title[i] <= 'Z')
            title[i] = static_cast<char>(title[i] + 32);
        ++i;
    }
    return title;
}

std::string WithFullStop(std::string_view message) {
    std::string text(message);
    if (text.empty()) return text;
    const std::string_view last = message.substr(LastCharacterStart(message));
    wchar_t wide[2] = {};
    // A last character that does not convert to exactly one UTF-16 unit gets no full stop. "Disk
    // full" becomes "Disk full.", while "Disk full!" stays as it is.
    if (MultiByteToWideChar(CP_ACP, 0, last.data(), static_cast<int>(last.size()), wide, 2) == 1 &&
        IsCharAlphaNumericW(wide[0])) {
        text.push_back('.');
    }
    return text;
}

TApplication::TApplication()
    : title_(TitleFromFileName(ModuleFileName())),
      messageBox_([](HWND owner, const std::string& text, const std::string& caption, UINT type) {
          return MessageBoxA(owner, text.c_str(), caption.c_str(), type);
      }) {}

TApplication::~TApplication() {
    while (!forms_.empty()) forms_.pop_back();
    // Comes after the forms are gone, since the accessibility objects of their controls live in
    // this apartment.
    LeaveComApartment();
}

void TApplication::initialize() {
    INITCOMMONCONTROLSEX controls{sizeof controls, ICC_STANDARD_CLASSES | ICC_TAB_CLASSES |
                                                       ICC_BAR_CLASSES | ICC_WIN95_CLASSES};
    InitCommonControlsEx(&controls);
}

TForm* TApplication::mainForm() const {
    return forms_.empty() ? nullptr : forms_.front().get();
}

void TApplication::run() {
    TForm* main = mainForm();
    if (!main) return;
    main->show();
    MSG message;
    while (GetMessageA(&message, nullptr, 0, 0) > 0) processMessage(message);
}

void TApplication::processMessage(MSG& message) {
    // A message for no window, or for a window whose root is not one of our forms, gives null here
    // and is simply dispatched.
    auto* form = dynamic_cast<TForm*>(TControl::FromHandle(GetAncestor(message.hwnd, GA_ROOT)));
    if (form) {
        // The form sees the key before IsDialogMessageA, which would use up keys such as Tab
        // itself.
        if (form->handleDialogKey(message)) return;
        if (IsDialogMessageA(form->handle(), &message)) return;
    }
    TranslateMessage(&message);
    DispatchMessageA(&message);
}

void TApplication::processMessages() {
    MSG message;
    while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
        if (message.message == WM_QUIT) {
            terminated_ = true;
            PostQuitMessage(static_cast<int>(message.wParam));
            return;
        }
        processMessage(message);
    }
}

void TApplication::terminate() {
    terminated_ = true;
    PostQuitMessage(0);
}

void TApplication::waitWhile(const std::function<void()>& work,
                             const std::function<void()>& whenQuitting) {
    const UniqueHandle finished(CreateEventA(nullptr, TRUE, FALSE, nullptr));
    HANDLE done = finished.get();
    std::exception_ptr failure;
    std::thread worker;
    if (done) {
        try {
            // The thread works on this function's locals by reference, so every way out after it
            // has started must pass the join.
            worker = std::thread([&] {
                try {
                    work();
                } catch (...) {
                    failure = std::current_exception();
                }
                // Reached after a failure too; otherwise the loop below would wait for ever.
                SetEvent(done);
            });
        } catch (const std::system_error&) {
            worker = std::thread();
        }
    }
    if (!worker.joinable()) {  // no thread to spare: the window waits with the work
        work();
        return;
    }
    // A count, not a flag: a handler run by the loop below may itself call waitWhile, and the
    // inner wait must not end the outer one's busy state.
    ++busy_;
    HCURSOR previous = SetCursor(LoadCursorA(nullptr, IDC_WAIT));
    bool quit = false;
    int quitCode = 0;
    // WAIT_OBJECT_0 is the event. Input returns the next value, and the inner loop then empties
    // the queue, because messages already seen do not wake the next wait.
    while (MsgWaitForMultipleObjects(1, &done, FALSE, INFINITE, QS_ALLINPUT) != WAIT_OBJECT_0) {
        MSG message;
        while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
            if (message.message == WM_QUIT) {
                // For the outer loop, once the work is done.
                if (!quit && whenQuitting) whenQuitting();
                quit = terminated_ = true;
                quitCode = static_cast<int>(message.wParam);
                continue;
            }
            processMessage(message);
        }
    }
    // After the join nothing else touches failure, so it can be read without a lock.
    worker.join();
    --busy_;
    SetCursor(previous);
    if (quit) PostQuitMessage(quitCode);
    if (failure) std::rethrow_exception(failure);
}

int TApplication::messageBox(HWND owner, const std::string& text, UINT type) {
    return messageBox_(owner, text, title_, type);
}

// Window procedures call through here, and an exception must not travel out of them into the
// system code that called them.
void TApplication::dispatch(const std::function<void()>& action) noexcept {
    try {
        action();
    } catch (const std::exception& error) {
        handleException(error);
    } catch (...) {
        handleException(std::runtime_error("Unknown error"));
    }
}

void TApplication::handleException(const std::exception& error) {
    try {
        TForm* main = mainForm();
        messageBox(main ? main->handle() : nullptr, WithFullStop(error.what()),
                   MB_OK | MB_ICONERROR);
    } catch (...) {
        // Nothing is left to report it with.
    }
}

}  // namespace brenvolt
