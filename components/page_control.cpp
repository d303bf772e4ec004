/*
 * Keeps a strip of tabs and a set of page windows in step. pages_ runs in tab order, so an index
 * means the same page in the vector and in the Win32 control. Each sheet adds itself in its
 * constructor and takes itself out in its destructor, so the page control must outlive its sheets.
 * Selection by code, key or mouse ends in showSelected, which leaves one page visible.
 */
#include "components/page_control.h"

#include <commctrl.h>

#include <algorithm>

#include "components/window_class.h"

namespace brenvolt {
namespace {

const char* TabSheetWindowClass() {
    return RegisterPlainWindowClass("BrenvoltTabSheet");
}

Bounds ToBounds(const RECT& rect) {
    return {rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top};
}

}  // namespace

TPageControl::TPageControl(TComponent* owner, std::string name, TControl& parent,
                           const Bounds& bounds)
    : TControl(owner, std::move(name), &parent, Scaled(parent, bounds),
               {WC_TABCONTROLA, WS_VISIBLE | WS_TABSTOP | WS_CLIPCHILDREN | WS_CLIPSIBLINGS,
                WS_EX_CONTROLPARENT},
               "") {
    announceAccessibility();
}

RECT TPageControl::displayRect() const {
    RECT rect{};
    GetClientRect(handle(), &rect);
    TabCtrl_AdjustRect(handle(), FALSE, &rect);
    return rect;
}

TTabSheet* TPageControl::activePage() const {
    const int selected = TabCtrl_GetCurSel(handle());
    // The selection is -1 when no tab is selected; that, or an index past the vector, gives null.
    return selected >= 0 && selected < static_cast<int>(pages_.size()) ? pages_[selected] : nullptr;
}

void TPageControl::setActivePage(TTabSheet& page) {
    TabCtrl_SetCurSel(handle(), page.pageIndex());
    // TabCtrl_SetCurSel sends no TCN_SELCHANGE, so the pages are switched here by hand.
    showSelected();
}

bool TPageControl::turnPage(bool backwards) {
    const int count = static_cast<int>(pages_.size());
    if (count < 2) return false;
    const int current = std::max(0, TabCtrl_GetCurSel(handle()));
    // Adding count - 1 steps back without going negative: of three pages, 0 backwards gives (0 +
    // 2) % 3 = 2, and 2 forwards gives 3 % 3 = 0.
    TTabSheet& next = *pages_[(current + (backwards ? count - 1 : 1)) % count];
    setActivePage(next);
    // Only after the page is shown, as the search passes over hidden controls.
    if (HWND first = GetNextDlgTabItem(next.handle(), nullptr, FALSE)) SetFocus(first);
    return true;
}

bool TPageControl::stepFocus(HWND focus, bool backwards) {
    TTabSheet* page = activePage();
    if (!page) return false;
    HWND first = GetNextDlgTabItem(page->handle(), nullptr, FALSE);
    if (!first || !IsChild(page->handle(), first)) return false;
    // Going back from the first tab stop wraps round to the last one; with a single stop both are
    // the same.
    HWND last = GetNextDlgTabItem(page->handle(), first, TRUE);
    if (!last || !IsChild(page->handle(), last)) last = first;
    HWND target = nullptr;
    if (focus == handle()) {
        target = backwards ? last : first;
    } else if (focus == (backwards ? first : last)) {
        target = handle();
    }
    // A focus in the middle of the page matches neither end and is left to the ordinary dialog
    // keys.
    if (!target) return false;
    SetFocus(target);
    return true;
}

int TPageControl::addPage(TTabSheet& page, std::string_view caption) {
    std::string text(caption);
    TCITEMA item{};
    item.mask = TCIF_TEXT;
    item.pszText = text.data();
    const int index = static_cast<int>(pages_.size());
    pages_.push_back(&page);
    SendMessageA(handle(), TCM_INSERTITEMA, index, reinterpret_cast<LPARAM>(&item));
    // The first tab takes room from the display area: every page moves into what is left.
    const Bounds display = ToBounds(displayRect());
    for (TTabSheet* each : pages_) each->setBounds(display);
    return index;
}

void TPageControl::showSelected() {
    TTabSheet* active = activePage();
    for (TTabSheet* page : pages_) {
        // The others are hidden first, so two pages are not visible together.
        if (page != active) page->setVisible(false);
    }
    if (active) active->setVisible(true);
}

std::vector<AccessibleItem> TPageControl::accessibleItems() const {
    std::vector<AccessibleItem> items;
    const int selected = TabCtrl_GetCurSel(handle());
    for (TTabSheet* page : pages_) {
        RECT rect{};
        TabCtrl_GetItemRect(handle(), page->pageIndex(), &rect);
        // The tab's rectangle comes in client coordinates and is turned into screen ones; the 2
        // maps both corners.
        MapWindowPoints(handle(), HWND_DESKTOP, reinterpret_cast<POINT*>(&rect), 2);
        items.push_back({page->plainCaption(), rect, page->pageIndex() == selected});
    }
    return items;
}

// As a click on the tab: the page shows and the strip has the focus.
void TPageControl::doAccessibleDefaultAction(int item) {
    // Items count from 1, 0 standing for the strip itself: item 3 is pages_[2].
    if (item < 1 || item > static_cast<int>(pages_.size())) return;
    setActivePage(*pages_[static_cast<std::size_t>(item - 1)]);
    SetFocus(handle());
}

bool TPageControl::handleNotify(const NMHDR& header, LRESULT& result) {
    if (header.code != TCN_SELCHANGE) return false;
    showSelected();
    result = 0;
    return true;
}

TTabSheet::TTabSheet(TComponent* owner, std::string name, TPageControl& pageControl,
                     std::string_view caption)
    : TControl(owner, std::move(name), &pageControl, ToBounds(pageControl.displayRect()),
               {TabSheetWindowClass(), WS_CLIPSIBLINGS, WS_EX_CONTROLPARENT}, caption),
      pageControl_(pageControl) {
    const int index = pageControl.addPage(*this, caption);
    // Sheets are created without WS_VISIBLE; selecting the first one keeps the control from
    // starting empty.
    if (index == 0) pageControl.setActivePage(*this);
}

TTabSheet::~TTabSheet() {
    auto& pages = pageControl_.pages_;
    const auto found = std::find(pages.begin(), pages.end(), this);
    if (found == pages.end()) return;
    // The tab goes while its position is still known, before erase invalidates found.
    TabCtrl_DeleteItem(pageControl_.handle(), static_cast<int>(found - pages.begin()));
    pages.erase(found);
}

void TTabSheet::setText(std::string_view caption) {
    TControl::setText(caption);
    std::string text(caption);
    TCITEMA item{};
    item.mask = TCIF_TEXT;
    item.pszText = text.data();
    SendMessageA(pageControl_.handle(), TCM_SETITEMA, pageIndex(), reinterpret_cast<LPARAM>(&item));
}

std::string TTabSheet::plainCaption() const {
    const std::string caption = text();
    const std::size_t first = caption.find_first_not_of(' ');
    if (first == std::string::npos) return {};
    // For "  Abc " first is 2 and the last non-blank is 4, so 4 - 2 + 1 = 3 characters remain.
    return caption.substr(first, caption.find_last_not_of(' ') - first + 1);
}

int TTabSheet::pageIndex() const {
    const auto& pages = pageControl_.pages();
    return static_cast<int>(std::find(pages.begin(), pages.end(), this) - pages.begin());
}

}  // namespace brenvolt
