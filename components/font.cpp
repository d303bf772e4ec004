/*
 * Turns a style or a ready LOGFONTA into a GDI font handle and deletes that handle with the
 * object.
 */
#include "components/font.h"

namespace brenvolt {

GdiFont::GdiFont(const FontStyle& style) {
    LOGFONTA logFont{};
    // Negative asks GDI for character height without internal leading; 12 becomes -12.
    logFont.lfHeight = -style.height;
    logFont.lfWeight = style.bold ? FW_BOLD : FW_NORMAL;
    logFont.lfUnderline = style.underline ? TRUE : FALSE;
    logFont.lfCharSet = DEFAULT_CHARSET;
    logFont.lfQuality = DEFAULT_QUALITY;
    lstrcpynA(logFont.lfFaceName, style.face.c_str(), LF_FACESIZE);
    handle_ = CreateFontIndirectA(&logFont);
}

GdiFont::GdiFont(const LOGFONTA& logFont) : handle_(CreateFontIndirectA(&logFont)) {}

GdiFont::~GdiFont() {
    if (handle_) DeleteObject(handle_);
}

}  // namespace brenvolt
