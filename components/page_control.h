// TPageControl: a tab control that shows one of its TTabSheet pages at a time.
#pragma once

#include <vector>

#include "components/control.h"

namespace brenvolt {

class TTabSheet;

class TPageControl : public TControl {
  public:
    TPageControl(TComponent* owner, std::string name, TControl& parent, const Bounds& bounds);

    TTabSheet* activePage() const;
    void setActivePage(TTabSheet& page);
    // Shows the next page, or the one before, round the end; the focus goes to its first
    // control. False when there is no other page.
    bool turnPage(bool backwards);
    // Tab and Shift+Tab at the ends of the active page: the strip comes first, then the page's
    // controls in their order, then the strip again. False when the step stays inside the page.
    bool stepFocus(HWND focus, bool backwards);
    const std::vector<TTabSheet*>& pages() const { return pages_; }

    // Where the pages go, in the control's client coordinates.
    RECT displayRect() const;

  protected:
    bool handleNotify(const NMHDR& header, LRESULT& result) override;
    // A page tab list whose tabs are named by their captions.
    std::optional<long> accessibleRole() const override { return ROLE_SYSTEM_PAGETABLIST; }
    std::vector<AccessibleItem> accessibleItems() const override;
    void doAccessibleDefaultAction(int item) override;

  private:
    friend class TTabSheet;
    int addPage(TTabSheet& page, std::string_view caption);
    void showSelected();

    std::vector<TTabSheet*> pages_;
};

class TTabSheet : public TControl {
  public:
    TTabSheet(TComponent* owner, std::string name, TPageControl& pageControl,
              std::string_view caption);
    ~TTabSheet() override;

    void setText(std::string_view caption) override;
    int pageIndex() const;
    // The caption without the blanks that pad it on its tab.
    std::string plainCaption() const;
    TPageControl& pageControl() const { return pageControl_; }

  private:
    TPageControl& pageControl_;
};

}  // namespace brenvolt
