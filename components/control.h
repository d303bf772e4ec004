// TControl: a component over one Win32 window. It routes what its window hears from its child
// windows (commands, notifications, colour requests) to the child controls, and runs every event
// handler inside the dispatch boundary, so that no exception unwinds through a window procedure.
#pragma once

#include <windows.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "components/component.h"
#include "components/control_accessible.h"
#include "components/display_scale.h"
#include "components/font.h"

namespace brenvolt {

class TForm;

// An event handler: it gets the component that raised the event.
using TNotifyEvent = std::function<void(TComponent& sender)>;

class TControl : public TComponent, private AccessibleSource {
  public:
    ~TControl() override;

    HWND handle() const { return handle_; }
    TControl* parent() const { return parent_; }
    // The form this control belongs to.
    TForm& form() const { return *form_; }

    // Position within the parent's client area, in pixels of the screen.
    Bounds bounds() const;
    void setBounds(const Bounds& bounds);

    // The window text: contents of an edit box, caption of anything else.
    std::string text() const override;
    void setText(std::string_view text) override;

    bool visible() const;
    void setVisible(bool visible);
    bool enabled() const;

    // Its own font, its height in layout pixels; without one it uses its parent's.
    void setFont(const FontStyle& style);
    HFONT font() const;
    void setTextColor(COLORREF color) { textColor_ = color; }
    void setCursor(LPCSTR systemCursor) { cursor_ = systemCursor; }
    // A tool tip shown while the mouse rests on the control; set again, it replaces the last.
    void setHint(const std::string& hint);
    const std::string& hint() const { return hint_; }
    // The name assistive technology gives the control, where Windows' own rule (its text, or
    // the static text just before it) would not say what it is.
    void setAccessibleName(std::string name);

    // Layout pixels of a control of parent's form, in pixels of the screen.
    static Bounds Scaled(const TControl& parent, const Bounds& layout);

    // The control behind a window, or nullptr.
    static TControl* FromHandle(HWND window);

  protected:
    struct WindowClass {
        const char* name;
        DWORD style;
        DWORD exStyle = 0;
    };
    // parent is nullptr for a top-level window. bounds are in pixels of the screen: a
    // component scales its layout's with Scaled first.
    TControl(TComponent* owner, std::string name, TControl* parent, const Bounds& bounds,
             const WindowClass& windowClass, std::string_view text);

    // Uses the font from now on.
    void adoptFont(std::unique_ptr<GdiFont> font);

    // Runs an event handler, if set, inside the dispatch boundary.
    void fire(const TNotifyEvent& handler);

    // What the control does with a command, notification or colour request about itself,
    // forwarded by its parent.
    virtual void handleCommand(WORD /*code*/) {}
    virtual bool handleNotify(const NMHDR& /*header*/, LRESULT& /*result*/) { return false; }
    virtual HBRUSH controlColor(HDC dc);
    // Its own messages; true when handled.
    virtual bool handleMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result);

    // What it tells assistive technology beyond what Windows works out; see AccessibleSource.
    // A control that overrides any of these calls announceAccessibility once it is made.
    std::optional<std::string> accessibleName() const override { return accessibleName_; }
    std::optional<long> accessibleRole() const override { return std::nullopt; }
    std::optional<std::string> accessibleDefaultAction() const override { return std::nullopt; }
    bool hasAccessibleFocus() const override { return GetFocus() == handle_; }
    std::vector<AccessibleItem> accessibleItems() const override { return {}; }
    void doAccessibleDefaultAction(int /*item*/) override {}
    // From now on the control answers assistive technology with what the overrides say.
    void announceAccessibility();

  private:
    // The window procedure put in front of the window's own. It finds its control in the
    // window's user data, without a property lookup: under Wine every property lookup is a
    // call to the server, and comctl32's subclassing makes one for every message.
    static LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    void attach();
    bool route(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result);
    bool answerObjectRequest(WPARAM wParam, LPARAM lParam, LRESULT& result);
    bool setCursor(WPARAM wParam, LPARAM lParam);
    void detach();

    friend class TForm;

    HWND handle_ = nullptr;
    WNDPROC previousProc_ = nullptr;
    TControl* parent_;
    TForm* form_;  // the parent's form; a form's own is itself
    std::unique_ptr<GdiFont> ownFont_;
    std::optional<COLORREF> textColor_;
    LPCSTR cursor_ = nullptr;
    bool hasHint_ = false;  // its mouse messages go to the form's tool tip
    std::string hint_;
    std::optional<std::string> accessibleName_;
    ControlAccessible* accessible_ = nullptr;  // made at the first question
    bool announced_ = false;
    bool annotated_ = false;
};

}  // namespace brenvolt
