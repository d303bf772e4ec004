/*
 * Ties a window timer to a form: the form knows the id before the timer can start, and the handler
 * runs through the application's dispatch.
 */
#include "components/timer.h"

#include "components/application.h"
#include "components/form.h"

namespace brenvolt {

TTimer::TTimer(TComponent* owner, std::string name, TForm& form, unsigned intervalMilliseconds)
    : TComponent(owner, std::move(name)),
      form_(form),
      interval_(intervalMilliseconds),
      id_(static_cast<UINT_PTR>(form.nextControlId())) {
    form_.registerTimer(id_, this);
}

TTimer::~TTimer() {
    setEnabled(false);
    form_.unregisterTimer(id_);
}

void TTimer::setEnabled(bool enabled) {
    if (enabled == enabled_) return;
    enabled_ = enabled;
    if (enabled) {
        SetTimer(form_.handle(), id_, interval_, nullptr);
    } else {
        KillTimer(form_.handle(), id_);
    }
}

void TTimer::tick() {
    // A WM_TIMER already queued when KillTimer ran can still arrive, so the enabled state is
    // checked again.
    if (!enabled_ || !onTimer) return;
    form_.application().dispatch([this] { onTimer(*this); });
}

}  // namespace brenvolt
