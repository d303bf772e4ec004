// TApplication: initialises the controls library, owns the forms, runs the message loop, and is
// the default handler of every exception that an event handler lets out.
#pragma once

#include <windows.h>

#include <exception>
#include <stdexcept>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace brenvolt {

class TForm;

class TApplication {
  public:
    // Shows a modal message box; the default is MessageBoxA.
    using MessageBoxFunction = std::function<int(HWND owner, const std::string& text,
                                                 const std::string& caption, UINT type)>;

    TApplication();
    ~TApplication();
    TApplication(const TApplication&) = delete;
    TApplication& operator=(const TApplication&) = delete;

    void initialize();
    // The main form owns the task-bar button: there is no hidden application window.
    void setMainFormOnTaskBar(bool onTaskBar) { mainFormOnTaskBar_ = onTaskBar; }
    bool mainFormOnTaskBar() const { return mainFormOnTaskBar_; }

    // Creates a form; the first one created is the main form. T's constructor takes the
    // application first.
    template <class T, class... Args>
    T& createForm(Args&&... args) {
        auto form = std::make_unique<T>(*this, std::forward<Args>(args)...);
        T& created = *form;
        forms_.push_back(std::move(form));
        return created;
    }
    TForm* mainForm() const;

    // Shows the main form and runs the message loop until the main form closes.
    void run();
    // One message of the loop: dialog keys for the form it is meant for, then dispatch.
    void processMessage(MSG& message);
    // Handles the messages waiting in the queue, without waiting for more.
    void processMessages();
    void terminate();
    // Whether the message loop has been told to end.
    bool terminated() const { return terminated_; }

    // Runs work on another thread and goes on handling this thread's messages until it has
    // finished, with the wait cursor over the application's windows: the window keeps painting
    // and answering while work waits. What work throws is thrown here. whenQuitting, if given,
    // is called once when the application is told to end meanwhile, so that work can give up.
    void waitWhile(const std::function<void()>& work,
                   const std::function<void()>& whenQuitting = {});
    bool busy() const { return busy_ > 0; }

    // The program file's name up to its first full stop, the rest of it in lower case.
    const std::string& title() const { return title_; }

    int messageBox(HWND owner, const std::string& text, UINT type);
    void setMessageBoxFunction(MessageBoxFunction function) { messageBox_ = std::move(function); }

    // Runs action; whatever it throws goes to handleException, never further.
    void dispatch(const std::function<void()>& action) noexcept;
    // Shows the error's text with an error icon and the title as caption.
    void handleException(const std::exception& error);

  private:
    std::vector<std::unique_ptr<TForm>> forms_;
    std::string title_;
    MessageBoxFunction messageBox_;
    bool mainFormOnTaskBar_ = false;
    bool terminated_ = false;
    int busy_ = 0;
};

// The application title for a program file name ("PROJECT2.EXE" gives "Project2").
std::string TitleFromFileName(std::string_view fileName);

// The message as the default exception handler shows it: a full stop added when it ends in a
// letter or digit.
std::string WithFullStop(std::string_view message);

}  // namespace brenvolt
