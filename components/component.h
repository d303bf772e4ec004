// TComponent: a named object with an owner. The owner keeps what it owns in creation order and
// destroys it in reverse order. Every component says what it is and offers its text and state.
#pragma once

#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace brenvolt {

enum class ComponentKind {
    Edit,         // single-line edit box
    LabeledEdit,  // single-line edit box with an attached caption label
    Memo,         // multi-line text box
    CheckBox,
    Captioned,  // label, button, group box, tab sheet...: its text is its caption
    Menu,       // menu bar or menu item
};

class TComponent {
  public:
    TComponent(TComponent* owner, std::string name);
    virtual ~TComponent();
    TComponent(const TComponent&) = delete;
    TComponent& operator=(const TComponent&) = delete;

    TComponent* owner() const { return owner_; }

    // The components this one owns, in creation order.
    std::span<TComponent* const> components() const { return view_; }

    // Creates a component owned by this one; T's constructor takes the owner first.
    template <class T, class... Args>
    T& create(Args&&... args) {
        auto component = std::make_unique<T>(this, std::forward<Args>(args)...);
        T& created = *component;
        adopt(std::move(component));
        return created;
    }

    const std::string& name() const { return name_; }
    virtual ComponentKind kind() const { return ComponentKind::Captioned; }
    // For an edit box or memo its contents, for anything else its caption; a component that
    // holds no text or state has none.
    virtual std::string text() const { return {}; }
    virtual void setText(std::string_view) {}
    // Meaningful for check boxes only.
    virtual bool checked() const { return false; }
    virtual void setChecked(bool) {}

  protected:
    // Destroys the owned components, newest first.
    void destroyComponents();

  private:
    void adopt(std::unique_ptr<TComponent> component);

    TComponent* owner_;
    std::string name_;
    std::vector<std::unique_ptr<TComponent>> owned_;
    std::vector<TComponent*> view_;
};

}  // namespace brenvolt
