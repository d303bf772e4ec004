// TTimer: calls its handler every interval while enabled, on the thread of the form it belongs
// to, inside the dispatch boundary.
#pragma once

#include "components/control.h"

namespace brenvolt {

class TTimer : public TComponent {
  public:
    // form: the window whose messages carry the timer.
    TTimer(TComponent* owner, std::string name, TForm& form, unsigned intervalMilliseconds);
    ~TTimer() override;

    void setEnabled(bool enabled);
    bool enabled() const { return enabled_; }
    unsigned interval() const { return interval_; }

    TNotifyEvent onTimer;

    // The form's WM_TIMER for this timer.
    void tick();

  private:
    TForm& form_;
    unsigned interval_;
    UINT_PTR id_;
    bool enabled_ = false;
};

}  // namespace brenvolt
