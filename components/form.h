// TForm: a top-level window with a fixed single border, a system menu and a minimise box.
// It owns its components; its show handler runs before it is first shown.
#pragma once

#include <map>
#include <string>

#include "components/control.h"

namespace brenvolt {

class TApplication;
class TMainMenu;
class TMenuItem;
class TPageControl;
class TTimer;

class TForm : public TControl {
  public:
    TForm(TApplication& application, std::string name);
    ~TForm() override;

    TApplication& application() const { return application_; }
    // How the layout's pixels become the screen's: fixed when the form is made.
    const DisplayScale& scale() const { return scale_; }

    // In layout pixels.
    void setClientSize(int width, int height);
    void centerOnScreen();
    void setMenu(TMainMenu& menu);

    // The first time: the show handler, then the window appears, then the shown handler as the
    // first message after it (before anything the user types or clicks).
    void show();
    // As the close box does.
    void close();

    TNotifyEvent onShow;
    // Work the window need not wait for to appear.
    TNotifyEvent onShown;

    // Keys the form takes before the dialog keys: Ctrl+Tab and Ctrl+Shift+Tab turn the page of
    // the page control that holds the focus; Tab and Shift+Tab reach a page control's strip
    // between the ends of its page.
    bool handleDialogKey(const MSG& message);

    // For the controls and menu items of this form.
    int nextControlId() { return nextId_++; }
    // The tool tip learns of the mouse from the control (relayToToolTip), which keeps its window
    // procedure in front.
    void addToolTip(HWND control, const std::string& text);
    void relayToToolTip(HWND control, UINT message, WPARAM wParam, LPARAM lParam);
    void registerMenuItem(int id, TMenuItem* item);
    void unregisterMenuItem(int id);
    void registerTimer(UINT_PTR id, TTimer* timer);
    void unregisterTimer(UINT_PTR id);

  protected:
    bool handleMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) override;

  private:
    // The message that fires onShown, posted once the window appeared.
    static UINT ShownMessage();
    TPageControl* pageControlHolding(HWND focus);
    // The control that has the focus when the form gets it: the one that had it when the form
    // was last active, else the first tab stop.
    HWND focusTarget() const;

    TApplication& application_;
    DisplayScale scale_;
    HWND lastFocus_ = nullptr;
    int nextId_ = 100;
    bool shown_ = false;
    HWND toolTip_ = nullptr;
    TMainMenu* menu_ = nullptr;
    std::map<int, TMenuItem*> menuItems_;
    std::map<UINT_PTR, TTimer*> timers_;
};

}  // namespace brenvolt
