// What a control tells assistive technology beyond what Windows works out from its window class:
// its own name, role and default action, and simple items such as a tab strip's tabs. The
// control's window answers WM_GETOBJECT with a ControlAccessible, which asks the control for
// these and leaves everything else to Windows' standard object for the window.
#pragma once

#include <windows.h>

#include <oleacc.h>

#include <optional>
#include <string>
#include <vector>

namespace brenvolt {

// The IAccessible interface's identifier. mingw's liboleacc.a exports it without dllimport, which
// gives a wrong value.
inline constexpr IID kIIDAccessible = {
    0x618736E0, 0x3C3D, 0x11CF, {0x81, 0x0C, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71}};

struct AccessibleItem {
    std::string name;  // in the ANSI code page, as the window shows it
    RECT screenRect;
    bool selected;
};

// What the control says; an empty optional leaves it to Windows.
class AccessibleSource {
  public:
    virtual std::optional<std::string> accessibleName() const = 0;
    virtual std::optional<long> accessibleRole() const = 0;
    virtual std::optional<std::string> accessibleDefaultAction() const = 0;
    virtual bool hasAccessibleFocus() const = 0;
    virtual std::vector<AccessibleItem> accessibleItems() const = 0;
    // Item 0 is the control itself. Called from a message posted to the window, never from
    // inside a client's call.
    virtual void doAccessibleDefaultAction(int item) = 0;

  protected:
    ~AccessibleSource() = default;
};

class ControlAccessible final : public IAccessible {
  public:
    // The message that carries a default action to the window; wParam is the item.
    static UINT DefaultActionMessage();

    // Null when Windows' standard object cannot be made for the window.
    static ControlAccessible* Create(HWND window, AccessibleSource& source);

    // The window's answer to WM_GETOBJECT.
    LRESULT answer(WPARAM flags);
    // The control goes: from now on the object answers only what Windows' object does.
    void disconnect();

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID id, void** object) override;
    ULONG STDMETHODCALLTYPE AddRef() override;
    ULONG STDMETHODCALLTYPE Release() override;

    HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT* count) override;
    HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT index, LCID locale, ITypeInfo** info) override;
    HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID id, LPOLESTR* names, UINT count, LCID locale,
                                            DISPID* ids) override;
    HRESULT STDMETHODCALLTYPE Invoke(DISPID member, REFIID id, LCID locale, WORD flags,
                                     DISPPARAMS* parameters, VARIANT* result, EXCEPINFO* error,
                                     UINT* argumentError) override;

    HRESULT STDMETHODCALLTYPE get_accParent(IDispatch** parent) override;
    HRESULT STDMETHODCALLTYPE get_accChildCount(LONG* count) override;
    HRESULT STDMETHODCALLTYPE get_accChild(VARIANT child, IDispatch** object) override;
    HRESULT STDMETHODCALLTYPE get_accName(VARIANT child, BSTR* name) override;
    HRESULT STDMETHODCALLTYPE get_accValue(VARIANT child, BSTR* value) override;
    HRESULT STDMETHODCALLTYPE get_accDescription(VARIANT child, BSTR* description) override;
    HRESULT STDMETHODCALLTYPE get_accRole(VARIANT child, VARIANT* role) override;
    HRESULT STDMETHODCALLTYPE get_accState(VARIANT child, VARIANT* state) override;
    HRESULT STDMETHODCALLTYPE get_accHelp(VARIANT child, BSTR* help) override;
    HRESULT STDMETHODCALLTYPE get_accHelpTopic(BSTR* file, VARIANT child, LONG* topic) override;
    HRESULT STDMETHODCALLTYPE get_accKeyboardShortcut(VARIANT child, BSTR* shortcut) override;
    HRESULT STDMETHODCALLTYPE get_accFocus(VARIANT* child) override;
    HRESULT STDMETHODCALLTYPE get_accSelection(VARIANT* children) override;
    HRESULT STDMETHODCALLTYPE get_accDefaultAction(VARIANT child, BSTR* action) override;
    HRESULT STDMETHODCALLTYPE accSelect(LONG flags, VARIANT child) override;
    HRESULT STDMETHODCALLTYPE accLocation(LONG* left, LONG* top, LONG* width, LONG* height,
                                          VARIANT child) override;
    HRESULT STDMETHODCALLTYPE accNavigate(LONG direction, VARIANT start, VARIANT* end) override;
    HRESULT STDMETHODCALLTYPE accHitTest(LONG left, LONG top, VARIANT* child) override;
    HRESULT STDMETHODCALLTYPE accDoDefaultAction(VARIANT child) override;
    HRESULT STDMETHODCALLTYPE put_accName(VARIANT child, BSTR name) override;
    HRESULT STDMETHODCALLTYPE put_accValue(VARIANT child, BSTR value) override;

  private:
    ControlAccessible(HWND window, AccessibleSource& source, IAccessible* standard);
    ~ControlAccessible();

    // What a child id names: the control, one of its items, or one of its child windows.
    struct Child {
        enum Kind { Self, Item, Window, Invalid } kind;
        int index;  // of the item or window, from 0
    };
    Child childOf(const VARIANT& id) const;
    std::vector<AccessibleItem> items() const;
    // The child id of the selected item.
    std::optional<LONG> selectedItem() const;
    std::vector<HWND> childWindows() const;

    LONG references_ = 1;
    HWND window_;
    AccessibleSource* source_;
    IAccessible* standard_;
};

// Tells Windows' annotation service, which UI Automation's proxies read, the control's own name,
// role and default action; where the service is missing nothing happens.
void AnnotateAccessibility(HWND window, const AccessibleSource& source);
void ClearAccessibilityAnnotation(HWND window);

}  // namespace brenvolt
