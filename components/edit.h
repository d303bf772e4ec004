// Edit boxes. TCustomEdit is the shared single- or multi-line edit window; TEdit is the plain
// single-line box, TMemo the multi-line one.
#pragma once

#include <optional>

#include "components/control.h"

namespace brenvolt {

class TCustomEdit : public TControl {
  public:
    // Background in a system colour, for a read-only box.
    void setBackground(int systemColor) { background_ = systemColor; }

  protected:
    TCustomEdit(TComponent* owner, std::string name, TControl& parent, const Bounds& bounds,
                std::string_view text, DWORD style, DWORD exStyle);
    HBRUSH controlColor(HDC dc) override;

  private:
    std::optional<int> background_;
};

// "Flat": a plain one-pixel border instead of the sunken three-dimensional edge.
enum class EditBorder { Sunken, Flat, None };

class TEdit : public TCustomEdit {
  public:
    TEdit(TComponent* owner, std::string name, TControl& parent, const Bounds& bounds,
          std::string_view text, EditBorder border = EditBorder::Sunken);

    ComponentKind kind() const override { return ComponentKind::Edit; }
};

struct MemoOptions {
    bool readOnly = false;
    EditBorder border = EditBorder::Sunken;
    bool verticalScrollBar = false;
};

class TMemo : public TCustomEdit {
  public:
    // Lines in text are separated by CR LF.
    TMemo(TComponent* owner, std::string name, TControl& parent, const Bounds& bounds,
          std::string_view text, const MemoOptions& options);

    ComponentKind kind() const override { return ComponentKind::Memo; }
    int lineCount() const;
};

// The window styles for a border.
DWORD EditBorderStyle(EditBorder border);
DWORD EditBorderExStyle(EditBorder border);

}  // namespace brenvolt
