// TLabeledEdit: a single-line edit box with a caption label to its left. The label belongs to
// the box: it is not a component of the form, and it goes with the box.
#pragma once

#include "components/edit.h"

namespace brenvolt {

class TLabeledEdit : public TCustomEdit {
  public:
    static constexpr int kLabelSpacing = 3;
    static constexpr int kLabelHeight = 12;

    TLabeledEdit(TComponent* owner, std::string name, TControl& parent, const Bounds& bounds,
                 std::string_view text, std::string_view labelCaption, int labelWidth,
                 EditBorder border = EditBorder::Sunken);
    ~TLabeledEdit() override;

    ComponentKind kind() const override { return ComponentKind::LabeledEdit; }
    HWND labelHandle() const { return label_; }

  private:
    HWND label_;
};

}  // namespace brenvolt
