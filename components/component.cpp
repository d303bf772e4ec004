#include "components/component.h"

namespace brenvolt {

TComponent::TComponent(TComponent* owner, std::string name)
    : owner_(owner), name_(std::move(name)) {}

TComponent::~TComponent() {
    destroyComponents();
}

void TComponent::destroyComponents() {
    // Later components may depend on earlier ones (a control on its parent): newest first.
    while (!owned_.empty()) {
        owned_.pop_back();
        view_.pop_back();
    }
}

void TComponent::adopt(std::unique_ptr<TComponent> component) {
    view_.push_back(component.get());
    owned_.push_back(std::move(component));
}

}  // namespace brenvolt
