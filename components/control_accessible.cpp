/*
 * Answers assistive technology's questions about one control's window by putting the control's own
 * answers in front of those of Windows' standard object. A question that names a child first goes
 * through childOf, which turns the id into the control, an item or a child window; what the
 * control has no answer for is passed to the standard object. The source is asked afresh for each
 * question, until disconnect cuts it off and the standard object alone remains. Default actions
 * are posted to the window, not run inside the client's call. Separately, the annotation functions
 * copy the same name, role and action to Windows' annotation service.
 */
#include "components/control_accessible.h"

#include <utility>

#include "components/accessibility_library.h"
#include "components/com_apartment.h"
#include "platform/com_object.h"

namespace brenvolt {
namespace {

// mingw's import libraries give some of these identifiers wrong values: written out here.
constexpr CLSID kCLSIDAccPropServices = {
    0xb5f8350b, 0x0548, 0x48b1, {0xa6, 0xee, 0x88, 0xbd, 0x00, 0xb4, 0xa5, 0xe7}};
constexpr IID kIIDAccPropServices = {
    0x6e26e776, 0x04f0, 0x495d, {0x80, 0xe4, 0x33, 0x30, 0x35, 0x2e, 0x31, 0x69}};
constexpr GUID kPropIdName = {
    0x608d3df8, 0x8128, 0x4aa7, {0xa4, 0x28, 0xf5, 0x5e, 0x49, 0x26, 0x72, 0x91}};
constexpr GUID kPropIdRole = {
    0xcb905ff2, 0x7bd1, 0x4c05, {0xb3, 0xc8, 0xe6, 0xc2, 0x41, 0x36, 0x4d, 0x70}};
constexpr GUID kPropIdDefaultAction = {
    0x180c072b, 0xc27f, 0x43c7, {0x99, 0x22, 0xf6, 0x35, 0x62, 0xa4, 0x63, 0x2b}};

// Converts in two passes: the first call only measures, the second fills the buffer. The length is
// passed explicitly, so no terminating null is counted. Empty text must return early, because
// MultiByteToWideChar treats a length of zero as an error.
std::wstring Wide(const std::string& ansi) {
    if (ansi.empty()) return {};
    const int length =
        MultiByteToWideChar(CP_ACP, 0, ansi.data(), static_cast<int>(ansi.size()), nullptr, 0);
    std::wstring wide(static_cast<std::size_t>(length), L'\0');
    MultiByteToWideChar(CP_ACP, 0, ansi.data(), static_cast<int>(ansi.size()), wide.data(), length);
    return wide;
}

// The string made here belongs to the client, which frees it. Empty text still gives an allocated,
// empty BSTR, so a null result can only mean that memory ran out.
HRESULT Text(const std::string& ansi, BSTR* out) {
    if (!out) return E_POINTER;
    const std::wstring wide = Wide(ansi);
    *out =
        AccessibilityLibrary::Get()->sysAllocStringLen(wide.data(), static_cast<UINT>(wide.size()));
    return *out ? S_OK : E_OUTOFMEMORY;
}

// A VARIANT that holds a number, as VariantInit and an assignment would make it.
void SetNumber(VARIANT* variant, LONG number) {
    // Whatever the variant held is overwritten, not released, so this suits only fresh variables
    // and out parameters.
    ZeroMemory(variant, sizeof *variant);
    variant->vt = VT_I4;
    variant->lVal = number;
}

// Makes a new instance on each call and hands its reference to the caller. Null means that COM or
// the annotation service is unavailable, which both callers take as nothing to do.
IAccPropServices* PropertyServices() {
    IAccPropServices* services = nullptr;
    const ComLibrary* com = ComLibrary::Get();
    if (!com ||
        FAILED(com->coCreateInstance(kCLSIDAccPropServices, nullptr, CLSCTX_INPROC_SERVER,
                                     kIIDAccPropServices, reinterpret_cast<void**>(&services)))) {
        return nullptr;
    }
    return services;
}

}  // namespace

UINT ControlAccessible::DefaultActionMessage() {
    // Windows gives the same number for the same string throughout the session, from a range apart
    // from WM_USER and WM_APP, so it cannot clash with a control's private messages. It is
    // registered once, at the first call.
    static const UINT message = RegisterWindowMessageA("Brenvolt.AccessibleDefaultAction");
    return message;
}

// The new object starts with one reference, which belongs to the caller. The reference to the
// standard object passes into it and is given back by the destructor.
ControlAccessible* ControlAccessible::Create(HWND window, AccessibleSource& source) {
    const AccessibilityLibrary* library = AccessibilityLibrary::Get();
    if (!library) return nullptr;
    IAccessible* standard = nullptr;
    if (FAILED(library->createStdAccessibleObject(window, OBJID_CLIENT, kIIDAccessible,
                                                  reinterpret_cast<void**>(&standard))) ||
        !standard) {
        return nullptr;
    }
    return new ControlAccessible(window, source, standard);
}

ControlAccessible::ControlAccessible(HWND window, AccessibleSource& source, IAccessible* standard)
    : window_(window), source_(&source), standard_(standard) {}

ControlAccessible::~ControlAccessible() {
    standard_->Release();
}

// Packs the object into the value that the window procedure must return unchanged for
// WM_GETOBJECT; flags is that message's wParam.
LRESULT ControlAccessible::answer(WPARAM flags) {
    return AccessibilityLibrary::Get()->lresultFromObject(kIIDAccessible, flags,
                                                          static_cast<IAccessible*>(this));
}

// Clients may hold references long after the control is gone, so the pointer to it has to be
// dropped before it dangles. From then on items() is empty, and with that each method falls
// through to the standard object.
void ControlAccessible::disconnect() {
    source_ = nullptr;
}

std::vector<AccessibleItem> ControlAccessible::items() const {
    return source_ ? source_->accessibleItems() : std::vector<AccessibleItem>{};
}

// Lists direct children only, in Z order from the top. That order decides which child id each
// window gets.
std::vector<HWND> ControlAccessible::childWindows() const {
    std::vector<HWND> windows;
    for (HWND child = GetWindow(window_, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
        windows.push_back(child);
    }
    return windows;
}

// With items, children are the items first and then the child windows, as Windows' own objects
// for item controls count them; without, Windows' object counts them.
ControlAccessible::Child ControlAccessible::childOf(const VARIANT& id) const {
    if (id.vt != VT_I4) return {Child::Invalid, 0};
    if (id.lVal == CHILDID_SELF) return {Child::Self, 0};
    // With 3 items and 2 child windows, ids 1 to 3 are items 0 to 2, ids 4 and 5 are windows 0 and
    // 1, and id 6 is invalid.
    const int items = static_cast<int>(this->items().size());
    const int index = static_cast<int>(id.lVal) - 1;
    // Without items, any id but the control's own ends here. Invalid then means only that the id
    // was not judged, and callers leave it to the standard object.
    if (items == 0 || index < 0) return {Child::Invalid, 0};
    if (index < items) return {Child::Item, index};
    if (index - items < static_cast<int>(childWindows().size())) {
        return {Child::Window, index - items};
    }
    return {Child::Invalid, 0};
}

HRESULT ControlAccessible::QueryInterface(REFIID id, void** object) {
    if (!object) return E_POINTER;
    // IAccessible derives from IDispatch and that from IUnknown, so one pointer serves all three.
    if (IsEqualIID(id, IID_IUnknown) || IsEqualIID(id, IID_IDispatch) ||
        IsEqualIID(id, kIIDAccessible)) {
        *object = static_cast<IAccessible*>(this);
        AddRef();
        return S_OK;
    }
    *object = nullptr;
    return E_NOINTERFACE;
}

ULONG ControlAccessible::AddRef() {
    return static_cast<ULONG>(InterlockedIncrement(&references_));
}

ULONG ControlAccessible::Release() {
    // The count is kept in a local because the object, and references_ with it, may be gone by the
    // return.
    const LONG left = InterlockedDecrement(&references_);
    if (left == 0) delete this;
    return static_cast<ULONG>(left);
}

HRESULT ControlAccessible::GetTypeInfoCount(UINT* count) {
    return standard_->GetTypeInfoCount(count);
}

HRESULT ControlAccessible::GetTypeInfo(UINT index, LCID locale, ITypeInfo** info) {
    return standard_->GetTypeInfo(index, locale, info);
}

HRESULT ControlAccessible::GetIDsOfNames(REFIID id, LPOLESTR* names, UINT count, LCID locale,
                                         DISPID* ids) {
    return standard_->GetIDsOfNames(id, names, count, locale, ids);
}

HRESULT ControlAccessible::Invoke(DISPID member, REFIID id, LCID locale, WORD flags,
                                  DISPPARAMS* parameters, VARIANT* result, EXCEPINFO* error,
                                  UINT* argumentError) {
    return standard_->Invoke(member, id, locale, flags, parameters, result, error, argumentError);
}

HRESULT ControlAccessible::get_accParent(IDispatch** parent) {
    return standard_->get_accParent(parent);
}

HRESULT ControlAccessible::get_accChildCount(LONG* count) {
    if (!count) return E_POINTER;
    // The total has to agree with the ids childOf accepts: 3 items and 2 child windows give 5.
    const std::size_t items = this->items().size();
    if (items == 0) return standard_->get_accChildCount(count);
    *count = static_cast<LONG>(items + childWindows().size());
    return S_OK;
}

HRESULT ControlAccessible::get_accChild(VARIANT child, IDispatch** object) {
    if (!object) return E_POINTER;
    *object = nullptr;
    const Child which = childOf(child);
    switch (which.kind) {
        case Child::Self:
            return standard_->get_accChild(child, object);
        case Child::Item:
            return S_FALSE;  // a simple element: its parent answers for it
        case Child::Window:
            // Asks for the child's whole window, frame included, so that the client goes on from
            // there with that window's own object.
            return AccessibilityLibrary::Get()->accessibleObjectFromWindow(
                childWindows()[which.index], OBJID_WINDOW, IID_IDispatch,
                reinterpret_cast<void**>(object));
        case Child::Invalid:
            break;
    }
    // Once there are items the numbering is this object's own, so an id outside it is refused; the
    // standard object counts differently.
    return items().empty() ? standard_->get_accChild(child, object) : E_INVALIDARG;
}

HRESULT ControlAccessible::get_accName(VARIANT child, BSTR* name) {
    const Child which = childOf(child);
    if (which.kind == Child::Self && source_) {
        // An empty optional falls through to Windows' name, whereas an empty string is a name and
        // is returned as such.
        if (auto own = source_->accessibleName()) return Text(*own, name);
    }
    if (which.kind == Child::Item) return Text(items()[which.index].name, name);
    return standard_->get_accName(child, name);
}

HRESULT ControlAccessible::get_accValue(VARIANT child, BSTR* value) {
    return standard_->get_accValue(child, value);
}

HRESULT ControlAccessible::get_accDescription(VARIANT child, BSTR* description) {
    return standard_->get_accDescription(child, description);
}

HRESULT ControlAccessible::get_accRole(VARIANT child, VARIANT* role) {
    if (!role) return E_POINTER;
    const Child which = childOf(child);
    std::optional<long> own;
    if (which.kind == Child::Self && source_) own = source_->accessibleRole();
    // Items are presented as the tabs of a tab strip, whatever role the control itself has.
    if (which.kind == Child::Item) own = ROLE_SYSTEM_PAGETAB;
    if (!own) return standard_->get_accRole(child, role);
    SetNumber(role, *own);
    return S_OK;
}

HRESULT ControlAccessible::get_accState(VARIANT child, VARIANT* state) {
    if (!state) return E_POINTER;
    const Child which = childOf(child);
    if (which.kind != Child::Item) return standard_->get_accState(child, state);
    const AccessibleItem item = items()[which.index];
    long flags = STATE_SYSTEM_SELECTABLE | STATE_SYSTEM_FOCUSABLE;
    if (item.selected) flags |= STATE_SYSTEM_SELECTED;
    // The keyboard focus belongs to the window as a whole, so the selected item stands for it, and
    // only while the control has the focus.
    if (item.selected && source_ && source_->hasAccessibleFocus()) flags |= STATE_SYSTEM_FOCUSED;
    SetNumber(state, flags);
    return S_OK;
}

HRESULT ControlAccessible::get_accHelp(VARIANT child, BSTR* help) {
    return standard_->get_accHelp(child, help);
}

HRESULT ControlAccessible::get_accHelpTopic(BSTR* file, VARIANT child, LONG* topic) {
    return standard_->get_accHelpTopic(file, child, topic);
}

HRESULT ControlAccessible::get_accKeyboardShortcut(VARIANT child, BSTR* shortcut) {
    return standard_->get_accKeyboardShortcut(child, shortcut);
}

// The first selected item wins. The 1 is added because id 0 is the control itself: the item at
// index 2 has id 3.
std::optional<LONG> ControlAccessible::selectedItem() const {
    const std::vector<AccessibleItem> all = items();
    for (std::size_t i = 0; i < all.size(); ++i) {
        if (all[i].selected) return static_cast<LONG>(i + 1);
    }
    return std::nullopt;
}

HRESULT ControlAccessible::get_accFocus(VARIANT* child) {
    if (!child) return E_POINTER;
    const std::optional<LONG> selected = selectedItem();
    // With no selected item, or with the focus elsewhere, Windows works out the answer.
    if (!selected || !source_ || !source_->hasAccessibleFocus()) {
        return standard_->get_accFocus(child);
    }
    SetNumber(child, *selected);
    return S_OK;
}

HRESULT ControlAccessible::get_accSelection(VARIANT* children) {
    if (!children) return E_POINTER;
    const std::optional<LONG> selected = selectedItem();
    if (!selected) return standard_->get_accSelection(children);
    SetNumber(children, *selected);
    return S_OK;
}

HRESULT ControlAccessible::get_accDefaultAction(VARIANT child, BSTR* action) {
    const Child which = childOf(child);
    if (which.kind == Child::Self && source_) {
        if (auto own = source_->accessibleDefaultAction()) return Text(*own, action);
    }
    if (which.kind == Child::Item) return Text("切换", action);
    return standard_->get_accDefaultAction(child, action);
}

HRESULT ControlAccessible::accSelect(LONG flags, VARIANT child) {
    return standard_->accSelect(flags, child);
}

HRESULT ControlAccessible::accLocation(LONG* left, LONG* top, LONG* width, LONG* height,
                                       VARIANT child) {
    const Child which = childOf(child);
    if (which.kind != Child::Item) return standard_->accLocation(left, top, width, height, child);
    if (!left || !top || !width || !height) return E_POINTER;
    // The rectangle is already in screen coordinates, as clients expect. Its right and bottom
    // edges are exclusive, so 10 to 90 is a width of 80.
    const RECT rect = items()[which.index].screenRect;
    *left = rect.left;
    *top = rect.top;
    *width = rect.right - rect.left;
    *height = rect.bottom - rect.top;
    return S_OK;
}

HRESULT ControlAccessible::accNavigate(LONG direction, VARIANT start, VARIANT* end) {
    return standard_->accNavigate(direction, start, end);
}

HRESULT ControlAccessible::accHitTest(LONG left, LONG top, VARIANT* child) {
    if (!child) return E_POINTER;
    const std::vector<AccessibleItem> all = items();
    const POINT point{left, top};
    // PtInRect leaves out the right and bottom edges, so tabs that touch do not compete: with one
    // from 10 to 90 and the next from 90 to 170, x = 90 gives id 2.
    for (std::size_t i = 0; i < all.size(); ++i) {
        if (!PtInRect(&all[i].screenRect, point)) continue;
        SetNumber(child, static_cast<LONG>(i + 1));
        return S_OK;
    }
    return standard_->accHitTest(left, top, child);
}

HRESULT ControlAccessible::accDoDefaultAction(VARIANT child) {
    const Child which = childOf(child);
    // Only an item, or a control that names an action of its own, is handled here; the rest keeps
    // Windows' default action.
    const bool own =
        source_ && ((which.kind == Child::Self && source_->accessibleDefaultAction()) ||
                    which.kind == Child::Item);
    if (!own) return standard_->accDoDefaultAction(child);
    // Later, from the window's own messages: the action may open a modal box.
    const WPARAM item = which.kind == Child::Item ? static_cast<WPARAM>(which.index + 1) : 0;
    // S_OK says that the message was queued, not that the action has run. The item at index 2
    // travels as 3, since 0 stands for the control.
    return PostMessageA(window_, DefaultActionMessage(), item, 0) ? S_OK : E_FAIL;
}

HRESULT ControlAccessible::put_accName(VARIANT child, BSTR name) {
    return standard_->put_accName(child, name);
}

HRESULT ControlAccessible::put_accValue(VARIANT child, BSTR value) {
    return standard_->put_accValue(child, value);
}

// Copies the values as they are now; a later change in the control shows only after another call.
// An answer the source leaves empty is not written, so an annotation made earlier for it stays.
void AnnotateAccessibility(HWND window, const AccessibleSource& source) {
    const ComObject<IAccPropServices> services(PropertyServices());
    if (!services) return;
    if (auto name = source.accessibleName()) {
        services->SetHwndPropStr(window, OBJID_CLIENT, CHILDID_SELF, kPropIdName,
                                 Wide(*name).c_str());
    }
    if (auto role = source.accessibleRole()) {
        VARIANT value;
        SetNumber(&value, *role);
        services->SetHwndProp(window, OBJID_CLIENT, CHILDID_SELF, kPropIdRole, value);
    }
    if (auto action = source.accessibleDefaultAction()) {
        services->SetHwndPropStr(window, OBJID_CLIENT, CHILDID_SELF, kPropIdDefaultAction,
                                 Wide(*action).c_str());
    }
}

void ClearAccessibilityAnnotation(HWND window) {
    const ComObject<IAccPropServices> services(PropertyServices());
    if (!services) return;
    // These have to be the same properties, on the same object and child id, as
    // AnnotateAccessibility sets; one added there needs adding here, and in the count passed
    // below.
    MSAAPROPID properties[] = {kPropIdName, kPropIdRole, kPropIdDefaultAction};
    services->ClearHwndProps(window, OBJID_CLIENT, CHILDID_SELF, properties, 3);
}

}  // namespace brenvolt
