// A GDI font made from a face name, a pixel height and a style; owns its HFONT.
#pragma once

#include <windows.h>

#include <string>

namespace brenvolt {

struct FontStyle {
    std::string face = "宋体";
    int height = 12;  // character height in pixels
    bool bold = false;
    bool underline = false;
};

class GdiFont {
  public:
    explicit GdiFont(const FontStyle& style);
    explicit GdiFont(const LOGFONTA& logFont);
    GdiFont(const GdiFont&) = delete;
    GdiFont& operator=(const GdiFont&) = delete;
    ~GdiFont();

    HFONT handle() const { return handle_; }

  private:
    HFONT handle_;
};

}  // namespace brenvolt
