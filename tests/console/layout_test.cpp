// The main window's layout: sizes, positions, parents, styles and the order Tab visits, at the
// DPI the test command gave the prefix (BRENVOLT_EXPECTED_DPI; 96 when unset).
#include <gtest/gtest.h>

#include <windows.h>

#include <commctrl.h>

#include <algorithm>
#include <string>
#include <vector>

#include "console/form2_fixture.h"
#include "console/product_description.h"
#include "console/site.h"
#include "support/expected_dpi.h"

namespace brenvolt {
namespace {

using testing::At;
using testing::ExpectedDpi;
using testing::Form2Test;

// Goes from the Win32 focus to a component name, so tests can compare plain strings. "?" is the
// answer when TControl::FromHandle finds no control for the focused window, and it fails a
// comparison readably.
std::string FocusedName() {
    TControl* focused = TControl::FromHandle(GetFocus());
    return focused ? focused->name() : "?";
}

class LayoutTest : public Form2Test {
  protected:
    // Where the focus is before each of count presses of keys.
    std::vector<std::string> visit(const std::vector<WORD>& keys, int count) {
        // The stop reached by the last press is not in the list, because each name is stored
        // before its press. That is why tests call FocusedName() after visit() to check where the
        // walk ended.
        std::vector<std::string> visited;
        for (int i = 0; i < count; ++i) {
            visited.push_back(FocusedName());
            press(keys);
        }
        return visited;
    }
};

// Returns the first component of that name. An unknown name throws std::out_of_range and a
// component that is not a TControl throws std::bad_cast, so a misspelt table entry fails the test
// instead of being skipped.
TControl& Named(TForm2& form, const std::string& name) {
    for (TComponent* component : form.components()) {
        if (component->name() == name) return dynamic_cast<TControl&>(*component);
    }
    throw std::out_of_range(name);
}

// A control without a parent gives an empty string, so a lost parent shows up as a failed
// comparison and not as a null dereference.
std::string ParentName(TControl& control) {
    return control.parent() ? control.parent()->name() : std::string();
}

TEST_F(LayoutTest, TheWindowIsLaidOutAtTheSystemDpi) {
    TForm2& form = open();
    // The DPI is read from the screen's own device context, independently of the form. If it
    // differs from ExpectedDpi(), sizes scaled with At() in the other tests have no sound basis,
    // so this failure is the one to look at first.
    HDC screen = GetDC(nullptr);
    EXPECT_EQ(GetDeviceCaps(screen, LOGPIXELSY), ExpectedDpi()) << "the prefix's DPI";
    ReleaseDC(nullptr, screen);
    EXPECT_EQ(form.scale().dpi(), ExpectedDpi());
}

TEST_F(LayoutTest, WindowHasItsSizeCaptionAndFixedBorder) {
    TForm2& form = open();
    RECT client{};
    GetClientRect(form.handle(), &client);
    // A client rectangle starts at 0,0, so right and bottom are its width and height. In layout
    // pixels the height of 410 is the page control's 391 plus the status bar's 19.
    EXPECT_EQ(client.right, At(563));
    EXPECT_EQ(client.bottom, At(410));
    EXPECT_EQ(form.text(), "Brenvolt网站运行监控精灵V6.0 - 用技术弥补你网站的缺陷");
    const LONG style = GetWindowLongA(form.handle(), GWL_STYLE);
    EXPECT_TRUE(style & WS_SYSMENU);
    EXPECT_TRUE(style & WS_MINIMIZEBOX);
    EXPECT_FALSE(style & WS_MAXIMIZEBOX);
    EXPECT_FALSE(style & WS_THICKFRAME);

    RECT window{};
    GetWindowRect(form.handle(), &window);
    // One pixel of tolerance absorbs the integer halving. A window 571 wide on a screen 1024 wide
    // starts at (1024 - 571) / 2 = 226 and ends at 797; its middle is 1023 / 2 = 511, while the
    // screen's is 512.
    EXPECT_NEAR((window.left + window.right) / 2, GetSystemMetrics(SM_CXSCREEN) / 2, 1);
    EXPECT_NEAR((window.top + window.bottom) / 2, GetSystemMetrics(SM_CYSCREEN) / 2, 1);

    LOGFONTA font{};
    GetObjectA(form.font(), sizeof font, &font);
    EXPECT_STREQ(font.lfFaceName, "宋体");
    // A negative lfHeight asks for a character height, a positive one for a cell height, so the
    // sign matters here. 12 pixels at 96 DPI are 9 points.
    EXPECT_EQ(font.lfHeight, -At(12));

    // The whole window on a 1280x1024 screen up to 144 DPI.
    if (ExpectedDpi() <= 144) {
        EXPECT_LE(window.right - window.left, 1280);
        EXPECT_LE(window.bottom - window.top, 1024);
    }
    // These four hold at every DPI and use the real screen, so the test needs a screen large
    // enough for the window at the DPI it runs with.
    EXPECT_GE(window.left, 0);
    EXPECT_GE(window.top, 0);
    EXPECT_LE(window.right, GetSystemMetrics(SM_CXSCREEN));
    EXPECT_LE(window.bottom, GetSystemMetrics(SM_CYSCREEN));
}

// One row of the expected layout, in unscaled 96 DPI pixels relative to the parent. Bounds is
// written as left, top, width, height; the label table gives only the first two and its test
// doesn't read the others.
struct Placement {
    std::string name;
    std::string parent;
    Bounds bounds;
};

TEST_F(LayoutTest, ControlsSitWhereTheLayoutPutsThem) {
    TForm2& form = open();
    // Positions count from the direct parent, not from the form. "run" at 34, 26 in GroupBox1,
    // itself at 32, 178, therefore lies at 66, 204 from the page's corner if the group's border is
    // left aside. Moving a control to another parent changes its row even when it stays put on the
    // screen.
    const std::vector<Placement> placements = {
        {"PageControl1", "Form2", {0, 0, 563, 391}},
        {"url", "TabSheet1", {104, 17, 417, 18}},
        {"jg", "TabSheet1", {104, 42, 41, 18}},
        {"key", "TabSheet1", {104, 66, 162, 18}},
        {"cs", "TabSheet1", {312, 41, 41, 18}},
        {"err", "TabSheet1", {168, 144, 41, 18}},
        {"GroupBox1", "TabSheet1", {32, 178, 489, 105}},
        {"run", "GroupBox1", {34, 26, 97, 17}},
        {"runfile", "GroupBox1", {136, 24, 337, 18}},
        {"reboot", "GroupBox1", {34, 76, 97, 17}},
        {"sms", "GroupBox1", {34, 53, 143, 17}},
        {"smsurl", "GroupBox1", {168, 52, 306, 18}},
        {"cpu", "TabSheet1", {168, 97, 41, 18}},
        {"mem", "TabSheet1", {168, 120, 41, 18}},
        {"CheckBox4", "TabSheet1", {32, 308, 145, 17}},
        {"Button1", "TabSheet1", {208, 305, 87, 41}},
        {"Button2", "TabSheet1", {328, 306, 81, 39}},
        {"Button3", "TabSheet1", {440, 305, 81, 39}},
        {"whsd", "TabSheet3", {104, 17, 417, 18}},
        {"qrjg", "TabSheet3", {104, 72, 41, 18}},
        {"pzurl", "TabSheet3", {104, 102, 417, 18}},
        {"xturl", "TabSheet3", {104, 157, 417, 18}},
        {"xffw", "TabSheet3", {170, 212, 351, 18}},
        {"xfc", "TabSheet3", {170, 237, 351, 18}},
        {"xfdd", "TabSheet3", {170, 262, 41, 18}},
        {"xfsx", "TabSheet3", {340, 262, 41, 18}},
        {"Memo1", "TabSheet2", {3, 32, 547, 308}},
        {"StatusBar1", "Form2", {0, 391, 563, 19}},
    };
    for (const Placement& expected : placements) {
        TControl& control = Named(form, expected.name);
        const Bounds actual = control.bounds();
        // The rectangle goes through At() as a whole, so how its edges and sizes round is decided
        // there and not repeated here. The fields are then compared one by one, so a failure names
        // both the control and the side that is off.
        const Bounds scaled = At(expected.bounds);
        EXPECT_EQ(ParentName(control), expected.parent) << expected.name;
        EXPECT_EQ(actual.left, scaled.left) << expected.name;
        EXPECT_EQ(actual.top, scaled.top) << expected.name;
        EXPECT_EQ(actual.width, scaled.width) << expected.name;
        EXPECT_EQ(actual.height, scaled.height) << expected.name;
    }
    EXPECT_EQ(ParentName(*form.TabSheet1), "PageControl1");
    EXPECT_EQ(ParentName(*form.TabSheet2), "PageControl1");
}

TEST_F(LayoutTest, LabelsStartWhereTheLayoutPutsThemAndFitTheirText) {
    TForm2& form = open();
    const std::vector<Placement> labels = {
        {"Label1", "TabSheet1", {151, 44}},   {"Label3", "TabSheet1", {359, 43}},
        {"Label2", "TabSheet1", {215, 148}},  {"Label4", "TabSheet1", {215, 101}},
        {"Label5", "TabSheet1", {215, 123}},  {"Label6", "TabSheet1", {272, 69}},
        {"Label7", "TabSheet1", {32, 331}},   {"Label8", "TabSheet2", {75, 9}},
        {"Label9", "TabSheet1", {128, 331}},  {"Label10", "TabSheet3", {104, 42}},
        {"Label11", "TabSheet3", {152, 75}},  {"Label12", "TabSheet3", {104, 127}},
        {"Label13", "TabSheet3", {104, 182}},
    };
    for (const Placement& expected : labels) {
        TControl& label = Named(form, expected.name);
        const Bounds actual = label.bounds();
        EXPECT_EQ(ParentName(label), expected.parent) << expected.name;
        EXPECT_EQ(actual.left, At(expected.bounds.left)) << expected.name;
        EXPECT_EQ(actual.top, At(expected.bounds.top)) << expected.name;
        // Width depends on the measured text and the font, so the table fixes no number for it;
        // the label only has to have some extent. The comparisons after the loop check that the
        // widths make sense relative to each other.
        EXPECT_GT(actual.width, 0) << expected.name;
    }
    // Longer text, wider label; the report's link clear of the log's, before the buttons.
    EXPECT_LT(form.Label7->bounds().left + form.Label7->bounds().width, form.Label9->bounds().left);
    // In layout pixels Label7 starts at 32, Label9 at 128 and Button1 at 208, which leaves the two
    // links 96 and 80 pixels. A longer caption or a wider font breaks these checks first.
    EXPECT_LT(form.Label9->bounds().left + form.Label9->bounds().width,
              form.Button1->bounds().left);
    EXPECT_GT(form.Label6->bounds().width, form.Label2->bounds().width);
    EXPECT_GT(form.Label2->bounds().width, form.Label1->bounds().width);
}

int TextWidth(HWND window, const std::string& text) {
    HDC dc = GetDC(window);
    // A fresh device context holds the system font, so the window's own font has to be selected or
    // the measured width would belong to another typeface. The previous font goes back before the
    // context is released.
    HGDIOBJ previous =
        SelectObject(dc, reinterpret_cast<HFONT>(SendMessageA(window, WM_GETFONT, 0, 0)));
    SIZE size{};
    GetTextExtentPoint32A(dc, text.data(), static_cast<int>(text.size()), &size);
    SelectObject(dc, previous);
    ReleaseDC(window, dc);
    return size.cx;
}

// The caption as wide as the layout gives it, or as its text when that needs more; its box's
// layout left edge less 3 pixels is its right edge, 3 pixels below its box's top its top.
TEST_F(LayoutTest, EditCaptionsSitLeftOfTheirBoxes) {
    TForm2& form = open();
    // A labelled edit's expected caption, with width, boxLeft and boxTop in unscaled layout
    // pixels. The pixel values pass through At() only in the loop, so the table reads the same at
    // every DPI.
    struct Caption {
        TLabeledEdit* edit;
        std::string text;
        int width;
        int boxLeft;  // the box's place in the layout
        int boxTop;
    };
    for (const Caption& expected :
         std::vector<Caption>{{form.url, "监控网址：", 60, 104, 17},
                              {form.jg, "检测时间间隔：", 84, 104, 42},
                              {form.key, "验证关键字：", 72, 104, 66},
                              {form.cs, "网页超时时间：", 84, 312, 41},
                              {form.err, "网页运行失败或错误次数：", 144, 168, 144},
                              {form.cpu, "CPU占用率达：", 78, 168, 97},
                              {form.mem, "内存占用率达：", 84, 168, 120}}) {
        HWND label = expected.edit->labelHandle();
        char text[128] = {};
        GetWindowTextA(label, text, sizeof text);
        EXPECT_EQ(text, expected.text);
        RECT rect{};
        GetWindowRect(label, &rect);
        // Passing 2 points converts both corners of the RECT from screen coordinates to the
        // parent's client area, where the layout's numbers apply.
        MapWindowPoints(HWND_DESKTOP, expected.edit->parent()->handle(),
                        reinterpret_cast<POINT*>(&rect), 2);
        const int right = At(expected.boxLeft - 3);
        // The width is the difference of two scaled edges, not a scaled width, so it agrees with
        // the rounding of the edges themselves. For url at 96 DPI the right edge is 104 - 3 = 101
        // and the left 101 - 60 = 41, giving 60, unless the text measures wider. The right edge
        // stays fixed, so a wider caption grows to the left.
        const int width = std::max(right - At(expected.boxLeft - 3 - expected.width),
                                   TextWidth(label, expected.text));
        EXPECT_EQ(rect.right - rect.left, width) << expected.text;
        EXPECT_EQ(rect.right, right) << expected.text;
        EXPECT_EQ(rect.top, At(expected.boxTop + 3)) << expected.text;
        // The caption is 12 layout pixels high. For url it runs from 17 + 3 = 20 to 32.
        EXPECT_EQ(rect.bottom, At(expected.boxTop + 3 + 12)) << expected.text;
        EXPECT_EQ(GetParent(label), GetParent(expected.edit->handle()));
        // The caption is a sibling of its box and comes directly before it in the z-order. Screen
        // readers take a static in that place as the name of the edit that follows, so inserting a
        // window between them would matter.
        EXPECT_EQ(GetWindow(label, GW_HWNDNEXT), expected.edit->handle()) << expected.text;
    }
}

// Names a window in failure messages. Windows without a TControl behind them are shown by their
// text in quotes, which keeps them apart from component names.
std::string Describe(HWND window) {
    if (TControl* control = TControl::FromHandle(window)) return control->name();
    char text[128] = {};
    GetWindowTextA(window, text, sizeof text);
    return std::string("\"") + text + "\"";
}

// The child windows of parent that are shown when parent is.
std::vector<HWND> ShownChildren(HWND parent) {
    std::vector<HWND> children;
    for (HWND child = GetWindow(parent, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
        // The style bit is read instead of calling IsWindowVisible, which also requires each
        // ancestor to be visible. With the first page active, IsWindowVisible would drop the
        // children of TabSheet2 and that page would go unchecked.
        if (GetWindowLongA(child, GWL_STYLE) & WS_VISIBLE) children.push_back(child);
    }
    return children;
}

// Gives the window's outer rectangle in the parent's client coordinates, so it can be compared
// directly with the parent's client rectangle and with siblings treated the same way.
RECT RectIn(HWND window, HWND parent) {
    RECT rect{};
    GetWindowRect(window, &rect);
    MapWindowPoints(HWND_DESKTOP, parent, reinterpret_cast<POINT*>(&rect), 2);
    return rect;
}

std::string ClassName(HWND window) {
    char name[32] = {};
    GetClassNameA(window, name, sizeof name);
    return name;
}

bool IsCheckBox(HWND window) {
    // The button type is a number in the low style bits, not a set of flags, so it is masked and
    // compared for equality. Other window classes use the same bits for other things, which is why
    // the class name is checked too.
    const LONG type = GetWindowLongA(window, GWL_STYLE) & BS_TYPEMASK;
    return ClassName(window) == "Button" && (type == BS_AUTOCHECKBOX || type == BS_CHECKBOX);
}

// Room a caption needs beside its text: a check box's square and gap, a button's edges.
SIZE CaptionRoom(HWND window) {
    // cx is added to the text's width and cy to its height. A class other than Button gets nothing
    // extra; a push button at 96 DPI whose text is 48 wide needs 48 + 8 = 56.
    if (ClassName(window) != "Button") return {0, 0};
    if (IsCheckBox(window)) return {GetSystemMetrics(SM_CXMENUCHECK) + At(3), 0};
    if ((GetWindowLongA(window, GWL_STYLE) & BS_TYPEMASK) == BS_GROUPBOX) return {At(16), 0};
    return {At(8), At(4)};
}

// The width of a caption's text, and the character height its font was asked for.
SIZE CaptionSize(HWND window) {
    char text[256] = {};
    GetWindowTextA(window, text, sizeof text);
    const auto font = reinterpret_cast<HFONT>(SendMessageA(window, WM_GETFONT, 0, 0));
    HDC dc = GetDC(window);
    HGDIOBJ previous = SelectObject(dc, font);
    RECT needed{0, 0, 0, 0};
    // DT_CALCRECT draws nothing and only extends the rectangle to the text's width. DT_NOPREFIX
    // makes an & count as a character, so a caption with an access key measures slightly wider
    // than it is drawn.
    DrawTextA(dc, text, -1, &needed, DT_CALCRECT | DT_SINGLELINE | DT_NOPREFIX);
    SelectObject(dc, previous);
    ReleaseDC(window, dc);
    LOGFONTA logFont{};
    GetObjectA(font, sizeof logFont, &logFont);
    // The sign of lfHeight only tells character height from cell height, so the magnitude is
    // returned: -12 gives 12.
    return {needed.right, logFont.lfHeight < 0 ? -logFont.lfHeight : logFont.lfHeight};
}

// A check box may reach under its neighbour with the part its caption leaves empty, as the
// layout's "sms" does under "smsurl".
TEST_F(LayoutTest, NoControlOverlapsAnotherAndNoCaptionIsCut) {
    TForm2& form = open();
    // The right end of what is really drawn: for a check box the end of its caption, for others
    // the window's edge. "sms" covers 34 to 177 in the layout and "smsurl" starts at 168, so the
    // windows share 9 pixels, and the test accepts this only if the caption ends by 168.
    const auto drawnRight = [](HWND window, const RECT& rect) {
        return IsCheckBox(window) ? rect.left + CaptionRoom(window).cx + CaptionSize(window).cx
                                  : rect.right;
    };
    for (HWND container : {form.handle(), form.TabSheet1->handle(), form.GroupBox1->handle(),
                           form.TabSheet2->handle()}) {
        RECT client{};
        GetClientRect(container, &client);
        const std::vector<HWND> children = ShownChildren(container);
        for (std::size_t i = 0; i < children.size(); ++i) {
            const RECT rect = RectIn(children[i], container);
            RECT inside{};
            // Clipping the child to the client area must leave it unchanged; if it comes back
            // smaller, some part sticks out of the parent.
            IntersectRect(&inside, &rect, &client);
            EXPECT_TRUE(EqualRect(&inside, &rect)) << Describe(children[i]) << " leaves its parent";
            for (std::size_t j = i + 1; j < children.size(); ++j) {
                const RECT other = RectIn(children[j], container);
                RECT common{};
                // Rectangles that only touch have no common area and pass. The page control ends
                // at 391, exactly where the status bar begins.
                if (!IntersectRect(&common, &rect, &other)) continue;
                // Both directions are tried because children arrive in z-order, not from left to
                // right.
                const bool drawnApart = drawnRight(children[i], rect) <= other.left ||
                                        drawnRight(children[j], other) <= rect.left;
                EXPECT_TRUE(drawnApart && (IsCheckBox(children[i]) || IsCheckBox(children[j])))
                    << Describe(children[i]) << " overlaps " << Describe(children[j]);
            }

            const std::string className = ClassName(children[i]);
            // Only statics and buttons have a caption that must fit as a whole. Text in an edit is
            // content that may scroll.
            if (className != "Static" && className != "Button") continue;
            // An empty caption would still be charged the font's height and the button's edges, so
            // it is left out.
            if (GetWindowTextLengthA(children[i]) == 0) continue;
            const SIZE text = CaptionSize(children[i]);
            const SIZE room = CaptionRoom(children[i]);
            EXPECT_LE(text.cx + room.cx, rect.right - rect.left)
                << Describe(children[i]) << " is cut";
            EXPECT_LE(text.cy + room.cy, rect.bottom - rect.top)
                << Describe(children[i]) << " is cut";
        }
    }
}

// The colour drawn at a point of a control's window.
COLORREF PixelAt(const TControl& control, int x, int y) {
    // The control is repainted at once, frame included, because no message loop runs between a
    // change and the reading of the pixel. Coordinates then count from the window's outer corner,
    // so 0, 0 is the border where there is one.
    RedrawWindow(control.handle(), nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_FRAME);
    HDC dc = GetWindowDC(control.handle());
    const COLORREF color = GetPixel(dc, x, y);
    ReleaseDC(control.handle(), dc);
    return color;
}

TEST_F(LayoutTest, StylesOfEditsLinksMemoAndStatusBar) {
    TForm2& form = open();
    // Flat: a plain one-pixel frame round the white box, no sunken edge.
    for (TControl* edit : std::vector<TControl*>{form.url, form.jg, form.key, form.cs, form.err,
                                                 form.runfile, form.smsurl, form.cpu, form.mem}) {
        EXPECT_FALSE(GetWindowLongA(edit->handle(), GWL_EXSTYLE) & WS_EX_CLIENTEDGE)
            << edit->name();
        // Two points on the diagonal prove the frame is one pixel thick: 0, 0 has the frame colour
        // and 1, 1 already the background.
        EXPECT_EQ(PixelAt(*edit, 0, 0), GetSysColor(COLOR_WINDOWFRAME)) << edit->name();
        EXPECT_EQ(PixelAt(*edit, 1, 1), GetSysColor(COLOR_WINDOW)) << edit->name();
    }

    const LONG memoStyle = GetWindowLongA(form.Memo1->handle(), GWL_STYLE);
    EXPECT_TRUE(memoStyle & ES_READONLY);
    EXPECT_TRUE(memoStyle & ES_MULTILINE);
    EXPECT_FALSE(GetWindowLongA(form.Memo1->handle(), GWL_EXSTYLE) & WS_EX_CLIENTEDGE);
    // The memo's page has to be the active one before the pixel is read, since a window on a
    // hidden page is not painted.
    form.PageControl1->setActivePage(*form.TabSheet2);
    EXPECT_EQ(PixelAt(*form.Memo1, 0, 0), GetSysColor(COLOR_BTNFACE)) << "no border, face colour";
    EXPECT_EQ(form.Memo1->text(), ProductDescription());
    EXPECT_EQ(form.Memo1->lineCount(), 24);

    LOGFONTA link{};
    GetObjectA(form.Label7->font(), sizeof link, &link);
    EXPECT_EQ(link.lfWeight, FW_BOLD);
    EXPECT_TRUE(link.lfUnderline);
    LOGFONTA report{};
    GetObjectA(form.Label9->font(), sizeof report, &report);
    EXPECT_EQ(report.lfHeight, link.lfHeight) << "the log link's style";
    EXPECT_EQ(report.lfUnderline, link.lfUnderline);
    EXPECT_EQ(report.lfWeight, link.lfWeight);
    // link is overwritten with Label8's font here, so the comparisons between Label7 and Label9
    // have to come before this line.
    GetObjectA(form.Label8->font(), sizeof link, &link);
    EXPECT_EQ(link.lfHeight, -At(15));
    EXPECT_TRUE(link.lfUnderline);
    EXPECT_EQ(form.Label8->text(), std::string("软件主页与购买：") + kMakerName + " " + kHomePage);

    EXPECT_FALSE(GetWindowLongA(form.StatusBar1->handle(), GWL_STYLE) & SBARS_SIZEGRIP);
    // With a count of 0 the message only returns the number of parts. With 2 it fills in their
    // right edges, where -1 means the part reaches to the end of the bar.
    EXPECT_EQ(SendMessageA(form.StatusBar1->handle(), SB_GETPARTS, 0, 0), 2);
    int edges[2] = {};
    SendMessageA(form.StatusBar1->handle(), SB_GETPARTS, 2, reinterpret_cast<LPARAM>(edges));
    EXPECT_EQ(edges[0], At(350));
    EXPECT_EQ(edges[1], -1);
    EXPECT_EQ(form.StatusBar1->panelText(0), kNotRunningText) << "the monitor's state, no log yet";
    EXPECT_EQ(form.StatusBar1->panelText(1), std::string("技术支持：") + kHomePage);
}

TEST_F(LayoutTest, TabsAndMenuCarryTheirCaptions) {
    TForm2& form = open();
    char caption[64] = {};
    TCITEMA item{};
    item.mask = TCIF_TEXT;
    // The same buffer serves all three reads, so each comparison must directly follow its own
    // message. The spaces around the captions are part of what is compared.
    item.pszText = caption;
    item.cchTextMax = sizeof caption;
    SendMessageA(form.PageControl1->handle(), TCM_GETITEMA, 0, reinterpret_cast<LPARAM>(&item));
    EXPECT_STREQ(caption, "  设置  ");
    SendMessageA(form.PageControl1->handle(), TCM_GETITEMA, 1, reinterpret_cast<LPARAM>(&item));
    EXPECT_STREQ(caption, " 高级设置 ");
    SendMessageA(form.PageControl1->handle(), TCM_GETITEMA, 2, reinterpret_cast<LPARAM>(&item));
    EXPECT_STREQ(caption, "  功能说明 ");

    EXPECT_EQ(GetMenu(form.handle()), form.MainMenu1->handle());
    EXPECT_EQ(form.N1->text(), "技术支持与购买");
    EXPECT_EQ(form.VisitSite1->text(), std::string("访问官方站点：") + kHomePage);
    // The tools come first on the bar, each with its key.
    char first[64] = {};
    // Read from the Win32 menu by position, since the item's own text, checked below, says nothing
    // about its place on the bar.
    GetMenuStringA(form.MainMenu1->handle(), 0, first, sizeof first, MF_BYPOSITION);
    EXPECT_STREQ(first, "工具(&T)");
    EXPECT_EQ(form.N2->text(), "工具(&T)");
    EXPECT_EQ(form.CheckNow1->text(), "立即检测一次(&C)");
    EXPECT_EQ(form.SendTestMessage1->text(), "发送测试通知(&M)");
}

TEST_F(LayoutTest, SecondTabShowsTheDescriptionAndHidesTheSettings) {
    TForm2& form = open();
    EXPECT_TRUE(form.TabSheet1->visible());
    EXPECT_FALSE(form.TabSheet2->visible());
    form.PageControl1->setActivePage(*form.TabSheet2);
    EXPECT_FALSE(form.TabSheet1->visible());
    EXPECT_TRUE(form.TabSheet2->visible());
    EXPECT_TRUE(form.Memo1->visible());
}

TEST_F(LayoutTest, TabVisitsTheStripThenTheSettingsInOrderBothWays) {
    TForm2& form = open();
    SetForegroundWindow(form.handle());
    EXPECT_EQ(FocusedName(), "PageControl1") << "tab order 0 has the focus when the window opens";
    // The strip stands at both ends, making 18 entries for 17 stops. visit() returns 17 names, so
    // the last entry is dropped and the wrap back to the strip is checked separately. "cpu" and
    // "mem" come after the group box's controls although they sit above it, so the order is not
    // simply from top to bottom.
    const std::vector<std::string> forwards{
        "PageControl1", "url",       "jg",      "key",     "cs",      "err",
        "run",          "runfile",   "reboot",  "sms",     "smsurl",  "cpu",
        "mem",          "CheckBox4", "Button1", "Button2", "Button3", "PageControl1"};
    EXPECT_EQ(visit({VK_TAB}, 17), std::vector<std::string>(forwards.begin(), forwards.end() - 1));
    EXPECT_EQ(FocusedName(), "PageControl1");
    // Reversing works because both ends are the same stop: the list becomes PageControl1, Button3
    // and so on down to url, then PageControl1 again.
    const std::vector<std::string> backwards(forwards.rbegin(), forwards.rend());
    EXPECT_EQ(visit({VK_SHIFT, VK_TAB}, 17),
              std::vector<std::string>(backwards.begin(), backwards.end() - 1));
    EXPECT_EQ(FocusedName(), "PageControl1");
}

TEST_F(LayoutTest, ArrowKeysOnTheStripTurnThePageAndTabReachesTheDescription) {
    TForm2& form = open();
    SetForegroundWindow(form.handle());
    // The arrow keys turn pages only while the strip has the focus. Each walk with Tab below
    // therefore has to end on the strip again before the next arrow key is pressed.
    SetFocus(form.PageControl1->handle());
    press({VK_RIGHT});
    EXPECT_EQ(form.PageControl1->activePage(), form.TabSheet3);
    EXPECT_TRUE(form.whsd->visible());
    // The strip and the page's 12 controls make 13 stops. TabSheet3 is the second page and
    // TabSheet2 the third, so page order does not follow the names.
    EXPECT_EQ(visit({VK_TAB}, 13),
              (std::vector<std::string>{"PageControl1", "whsd", "qrjg", "pzurl", "xturl", "xffw",
                                        "xfc", "xfdd", "xfsx", "ztm", "mxyz", "bhbc", "yzfs"}));
    EXPECT_EQ(FocusedName(), "PageControl1");
    press({VK_RIGHT});
    EXPECT_EQ(form.PageControl1->activePage(), form.TabSheet2);
    EXPECT_TRUE(form.Memo1->visible());
    EXPECT_EQ(visit({VK_TAB}, 2), (std::vector<std::string>{"PageControl1", "Memo1"}));
    EXPECT_EQ(FocusedName(), "PageControl1");
    press({VK_LEFT});
    press({VK_LEFT});
    EXPECT_EQ(form.PageControl1->activePage(), form.TabSheet1);
    EXPECT_EQ(FocusedName(), "PageControl1");
}

TEST_F(LayoutTest, TheFocusComesBackAfterAnotherWindowWasActive) {
    TForm2& form = open();
    SetForegroundWindow(form.handle());
    SetFocus(form.key->handle());
    // A top-level window of the same thread with no owner, so that activating it really takes the
    // activation away from the form.
    HWND other = CreateWindowExA(0, "STATIC", "other", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 200,
                                 100, nullptr, nullptr, nullptr, nullptr);
    ASSERT_TRUE(other);
    SetForegroundWindow(other);
    // Windows may refuse SetForegroundWindow, while SetActiveWindow works among the thread's own
    // windows, so both are called in each direction.
    SetActiveWindow(other);
    application_.processMessages();
    EXPECT_NE(GetActiveWindow(), form.handle());
    SetForegroundWindow(form.handle());
    SetActiveWindow(form.handle());
    application_.processMessages();
    // Destroyed only once the form is active again. Destroying it while active would make Windows
    // choose the next window, and the return to the form would no longer be the test's own step.
    DestroyWindow(other);
    // "key" is neither the first stop nor the strip, so a form that merely reset its focus on
    // activation would fail here.
    EXPECT_EQ(FocusedName(), "key");
}

// The tool tip of this process that shows, or nullptr.
HWND ShownToolTip() {
    // The enumeration's callback captures nothing, so it can serve as a plain function pointer;
    // the result travels through the LPARAM. It covers the calling thread's top-level windows and
    // stops at the first visible tool tip. One that exists but is hidden doesn't count.
    struct Search {
        HWND found = nullptr;
    } search;
    EnumThreadWindows(
        GetCurrentThreadId(),
        [](HWND window, LPARAM data) -> BOOL {
            char name[64] = {};
            GetClassNameA(window, name, sizeof name);
            if (lstrcmpiA(name, TOOLTIPS_CLASSA) == 0 && IsWindowVisible(window)) {
                reinterpret_cast<Search*>(data)->found = window;
                return FALSE;
            }
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&search));
    return search.found;
}

TEST_F(LayoutTest, TheAddressShowsItsHintWhileTheMouseRestsOnIt) {
    TForm2& form = open();
    SetForegroundWindow(form.handle());
    RECT box{};
    GetWindowRect(form.url->handle(), &box);
    // The point is 20 pixels in and 5 down, inside a box that is 18 layout pixels high. The
    // relative move that follows adds real mouse input on top of placing the cursor.
    SetCursorPos(box.left + 20, box.top + 5);
    INPUT move{};
    move.type = INPUT_MOUSE;
    move.mi.dwFlags = MOUSEEVENTF_MOVE;
    move.mi.dx = 1;
    SendInput(1, &move, sizeof move);
    HWND tip = nullptr;
    // Waits for up to 300 rounds of 10 ms, about 3 seconds, and stops as soon as a tip shows.
    // Messages must be processed in each round, because the tip's delay runs on a timer that is
    // delivered as a message.
    for (int i = 0; i < 300 && !tip; ++i) {
        Sleep(10);
        application_.processMessages();
        tip = ShownToolTip();
    }
    ASSERT_TRUE(tip) << "no tool tip over the address";
    char text[256] = {};
    TTTOOLINFOA tool{};
    // The control uses cbSize to tell which version of the structure it was given, so it must be
    // set before sending. The message carries no buffer length, so text has to be large enough for
    // the whole hint.
    tool.cbSize = sizeof tool;
    tool.lpszText = text;
    SendMessageA(tip, TTM_GETCURRENTTOOLA, 0, reinterpret_cast<LPARAM>(&tool));
    EXPECT_STREQ(text, "选择一个典型的网页进行监控即可，该网页运行是否正常代表网站运行是否正常");
}

TEST_F(LayoutTest, CtrlTabTurnsThePage) {
    TForm2& form = open();
    SetForegroundWindow(form.handle());
    // Starts inside a page, not on the strip, to show that the keys work from an edit. Unlike the
    // arrow keys, which leave the focus on the strip, Ctrl+Tab moves it to the new page's first
    // control.
    SetFocus(form.jg->handle());
    press({VK_CONTROL, VK_TAB});
    EXPECT_EQ(form.PageControl1->activePage(), form.TabSheet3);
    EXPECT_EQ(FocusedName(), "whsd");
    press({VK_CONTROL, VK_TAB});
    EXPECT_EQ(form.PageControl1->activePage(), form.TabSheet2);
    EXPECT_EQ(FocusedName(), "Memo1");
    press({VK_CONTROL, VK_SHIFT, VK_TAB});
    press({VK_CONTROL, VK_SHIFT, VK_TAB});
    EXPECT_EQ(form.PageControl1->activePage(), form.TabSheet1);
    // The focus lands on url although the test left this page from jg: coming back starts at the
    // first control and not at the one last used.
    EXPECT_EQ(FocusedName(), "url");
}

}  // namespace
}  // namespace brenvolt
