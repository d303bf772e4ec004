// The main window's layout: sizes, positions, parents, styles and the order Tab visits.
#include <gtest/gtest.h>

#include <windows.h>

#include <commctrl.h>

#include <string>
#include <vector>

#include "console/form2_fixture.h"
#include "console/product_description.h"
#include "console/site.h"

namespace brenvolt {
namespace {

using testing::Form2Test;

std::string FocusedName() {
    TControl* focused = TControl::FromHandle(GetFocus());
    return focused ? focused->name() : "?";
}

class LayoutTest : public Form2Test {
  protected:
    // Where the focus is before each of count presses of keys.
    std::vector<std::string> visit(const std::vector<WORD>& keys, int count) {
        std::vector<std::string> visited;
        for (int i = 0; i < count; ++i) {
            visited.push_back(FocusedName());
            press(keys);
        }
        return visited;
    }
};

TControl& Named(TForm2& form, const std::string& name) {
    for (SettingsItem* component : form.components()) {
        if (component->name() == name) return dynamic_cast<TControl&>(*component);
    }
    throw std::out_of_range(name);
}

std::string ParentName(TControl& control) {
    return control.parent() ? control.parent()->name() : std::string();
}

TEST_F(LayoutTest, WindowHasItsSizeCaptionAndFixedBorder) {
    TForm2& form = open();
    RECT client{};
    GetClientRect(form.handle(), &client);
    EXPECT_EQ(client.right, 563);
    EXPECT_EQ(client.bottom, 410);
    EXPECT_EQ(form.text(), "Brenvolt网站运行监控精灵V6.0 - 用技术弥补你网站的缺陷");
    const LONG style = GetWindowLongA(form.handle(), GWL_STYLE);
    EXPECT_TRUE(style & WS_SYSMENU);
    EXPECT_TRUE(style & WS_MINIMIZEBOX);
    EXPECT_FALSE(style & WS_MAXIMIZEBOX);
    EXPECT_FALSE(style & WS_THICKFRAME);

    RECT window{};
    GetWindowRect(form.handle(), &window);
    EXPECT_NEAR((window.left + window.right) / 2, GetSystemMetrics(SM_CXSCREEN) / 2, 1);
    EXPECT_NEAR((window.top + window.bottom) / 2, GetSystemMetrics(SM_CYSCREEN) / 2, 1);

    LOGFONTA font{};
    GetObjectA(form.font(), sizeof font, &font);
    EXPECT_STREQ(font.lfFaceName, "宋体");
    EXPECT_EQ(font.lfHeight, -12);
}

struct Placement {
    std::string name;
    std::string parent;
    Bounds bounds;
};

TEST_F(LayoutTest, ControlsSitWhereTheLayoutPutsThem) {
    TForm2& form = open();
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
        {"Memo1", "TabSheet2", {3, 32, 547, 308}},
        {"StatusBar1", "Form2", {0, 391, 563, 19}},
    };
    for (const Placement& expected : placements) {
        TControl& control = Named(form, expected.name);
        const Bounds actual = control.bounds();
        EXPECT_EQ(ParentName(control), expected.parent) << expected.name;
        EXPECT_EQ(actual.left, expected.bounds.left) << expected.name;
        EXPECT_EQ(actual.top, expected.bounds.top) << expected.name;
        EXPECT_EQ(actual.width, expected.bounds.width) << expected.name;
        EXPECT_EQ(actual.height, expected.bounds.height) << expected.name;
    }
    EXPECT_EQ(ParentName(*form.TabSheet1), "PageControl1");
    EXPECT_EQ(ParentName(*form.TabSheet2), "PageControl1");
}

TEST_F(LayoutTest, LabelsStartWhereTheLayoutPutsThemAndFitTheirText) {
    TForm2& form = open();
    const std::vector<Placement> labels = {
        {"Label1", "TabSheet1", {151, 44}},  {"Label3", "TabSheet1", {359, 43}},
        {"Label2", "TabSheet1", {215, 148}}, {"Label4", "TabSheet1", {215, 101}},
        {"Label5", "TabSheet1", {215, 123}}, {"Label6", "TabSheet1", {272, 69}},
        {"Label7", "TabSheet1", {32, 331}},  {"Label8", "TabSheet2", {75, 9}},
        {"Label9", "TabSheet1", {128, 331}},
    };
    for (const Placement& expected : labels) {
        TControl& label = Named(form, expected.name);
        const Bounds actual = label.bounds();
        EXPECT_EQ(ParentName(label), expected.parent) << expected.name;
        EXPECT_EQ(actual.left, expected.bounds.left) << expected.name;
        EXPECT_EQ(actual.top, expected.bounds.top) << expected.name;
        EXPECT_GT(actual.width, 0) << expected.name;
    }
    // Longer text, wider label; the report's link clear of the log's, before the buttons.
    EXPECT_LT(form.Label7->bounds().left + form.Label7->bounds().width, form.Label9->bounds().left);
    EXPECT_LT(form.Label9->bounds().left + form.Label9->bounds().width, form.Button1->bounds().left);
    EXPECT_GT(form.Label6->bounds().width, form.Label2->bounds().width);
    EXPECT_GT(form.Label2->bounds().width, form.Label1->bounds().width);
}

TEST_F(LayoutTest, EditCaptionsSitLeftOfTheirBoxes) {
    TForm2& form = open();
    struct Caption {
        TLabeledEdit* edit;
        std::string text;
        int width;
    };
    for (const Caption& expected : std::vector<Caption>{{form.url, "监控网址：", 60},
                                                        {form.jg, "检测时间间隔：", 84},
                                                        {form.key, "验证关键字：", 72},
                                                        {form.cs, "网页超时时间：", 84},
                                                        {form.err, "网页运行失败或错误次数：", 144},
                                                        {form.cpu, "CPU占用率达：", 78},
                                                        {form.mem, "内存占用率达：", 84}}) {
        HWND label = expected.edit->labelHandle();
        char text[128] = {};
        GetWindowTextA(label, text, sizeof text);
        EXPECT_EQ(text, expected.text);
        RECT rect{};
        GetWindowRect(label, &rect);
        MapWindowPoints(HWND_DESKTOP, expected.edit->parent()->handle(),
                        reinterpret_cast<POINT*>(&rect), 2);
        const Bounds box = expected.edit->bounds();
        EXPECT_EQ(rect.right - rect.left, expected.width) << expected.text;
        EXPECT_EQ(rect.bottom - rect.top, 12) << expected.text;
        EXPECT_EQ(rect.right, box.left - 3) << expected.text;
        EXPECT_EQ(rect.top, box.top + 3) << expected.text;
        EXPECT_EQ(GetParent(label), GetParent(expected.edit->handle()));
        EXPECT_EQ(GetWindow(label, GW_HWNDNEXT), expected.edit->handle()) << expected.text;
    }
}

// The colour drawn at a point of a control's window.
COLORREF PixelAt(const TControl& control, int x, int y) {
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
        EXPECT_EQ(PixelAt(*edit, 0, 0), GetSysColor(COLOR_WINDOWFRAME)) << edit->name();
        EXPECT_EQ(PixelAt(*edit, 1, 1), GetSysColor(COLOR_WINDOW)) << edit->name();
    }

    const LONG memoStyle = GetWindowLongA(form.Memo1->handle(), GWL_STYLE);
    EXPECT_TRUE(memoStyle & ES_READONLY);
    EXPECT_TRUE(memoStyle & ES_MULTILINE);
    EXPECT_FALSE(GetWindowLongA(form.Memo1->handle(), GWL_EXSTYLE) & WS_EX_CLIENTEDGE);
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
    GetObjectA(form.Label8->font(), sizeof link, &link);
    EXPECT_EQ(link.lfHeight, -15);
    EXPECT_TRUE(link.lfUnderline);
    EXPECT_EQ(form.Label8->text(), std::string("软件主页与购买：") + kMakerName + " " + kHomePage);

    EXPECT_FALSE(GetWindowLongA(form.StatusBar1->handle(), GWL_STYLE) & SBARS_SIZEGRIP);
    EXPECT_EQ(SendMessageA(form.StatusBar1->handle(), SB_GETPARTS, 0, 0), 2);
    int edges[2] = {};
    SendMessageA(form.StatusBar1->handle(), SB_GETPARTS, 2, reinterpret_cast<LPARAM>(edges));
    EXPECT_EQ(edges[0], 350);
    EXPECT_EQ(edges[1], -1);
    EXPECT_EQ(form.StatusBar1->panelText(0), kNotRunningText) << "the monitor's state, no log yet";
    EXPECT_EQ(form.StatusBar1->panelText(1), std::string("技术支持：") + kHomePage);
}

TEST_F(LayoutTest, TabsAndMenuCarryTheirCaptions) {
    TForm2& form = open();
    char caption[64] = {};
    TCITEMA item{};
    item.mask = TCIF_TEXT;
    item.pszText = caption;
    item.cchTextMax = sizeof caption;
    SendMessageA(form.PageControl1->handle(), TCM_GETITEMA, 0, reinterpret_cast<LPARAM>(&item));
    EXPECT_STREQ(caption, "  设置  ");
    SendMessageA(form.PageControl1->handle(), TCM_GETITEMA, 1, reinterpret_cast<LPARAM>(&item));
    EXPECT_STREQ(caption, "  功能说明 ");

    EXPECT_EQ(GetMenu(form.handle()), form.MainMenu1->handle());
    EXPECT_EQ(form.N1->text(), "技术支持与购买");
    EXPECT_EQ(form.VisitSite1->text(), std::string("访问官方站点：") + kHomePage);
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
    const std::vector<std::string> forwards{
        "PageControl1", "url",       "jg",      "key",     "cs",      "err",
        "run",          "runfile",   "reboot",  "sms",     "smsurl",  "cpu",
        "mem",          "CheckBox4", "Button1", "Button2", "Button3", "PageControl1"};
    EXPECT_EQ(visit({VK_TAB}, 17), std::vector<std::string>(forwards.begin(), forwards.end() - 1));
    EXPECT_EQ(FocusedName(), "PageControl1");
    const std::vector<std::string> backwards(forwards.rbegin(), forwards.rend());
    EXPECT_EQ(visit({VK_SHIFT, VK_TAB}, 17),
              std::vector<std::string>(backwards.begin(), backwards.end() - 1));
    EXPECT_EQ(FocusedName(), "PageControl1");
}

TEST_F(LayoutTest, ArrowKeysOnTheStripTurnThePageAndTabReachesTheDescription) {
    TForm2& form = open();
    SetForegroundWindow(form.handle());
    SetFocus(form.PageControl1->handle());
    press({VK_RIGHT});
    EXPECT_EQ(form.PageControl1->activePage(), form.TabSheet2);
    EXPECT_TRUE(form.Memo1->visible());
    EXPECT_EQ(visit({VK_TAB}, 2), (std::vector<std::string>{"PageControl1", "Memo1"}));
    EXPECT_EQ(FocusedName(), "PageControl1");
    press({VK_LEFT});
    EXPECT_EQ(form.PageControl1->activePage(), form.TabSheet1);
    EXPECT_EQ(FocusedName(), "PageControl1");
}

TEST_F(LayoutTest, TheFocusComesBackAfterAnotherWindowWasActive) {
    TForm2& form = open();
    SetForegroundWindow(form.handle());
    SetFocus(form.key->handle());
    HWND other = CreateWindowExA(0, "STATIC", "other", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 200,
                                 100, nullptr, nullptr, nullptr, nullptr);
    ASSERT_TRUE(other);
    SetForegroundWindow(other);
    SetActiveWindow(other);
    application_.processMessages();
    EXPECT_NE(GetActiveWindow(), form.handle());
    SetForegroundWindow(form.handle());
    SetActiveWindow(form.handle());
    application_.processMessages();
    DestroyWindow(other);
    EXPECT_EQ(FocusedName(), "key");
}

// The tool tip of this process that shows, or nullptr.
HWND ShownToolTip() {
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
    SetCursorPos(box.left + 20, box.top + 5);
    INPUT move{};
    move.type = INPUT_MOUSE;
    move.mi.dwFlags = MOUSEEVENTF_MOVE;
    move.mi.dx = 1;
    SendInput(1, &move, sizeof move);
    HWND tip = nullptr;
    for (int i = 0; i < 300 && !tip; ++i) {
        Sleep(10);
        application_.processMessages();
        tip = ShownToolTip();
    }
    ASSERT_TRUE(tip) << "no tool tip over the address";
    char text[256] = {};
    TTTOOLINFOA tool{};
    tool.cbSize = sizeof tool;
    tool.lpszText = text;
    SendMessageA(tip, TTM_GETCURRENTTOOLA, 0, reinterpret_cast<LPARAM>(&tool));
    EXPECT_STREQ(text, "选择一个典型的网页进行监控即可，该网页运行是否正常代表网站运行是否正常");
}

TEST_F(LayoutTest, CtrlTabTurnsThePage) {
    TForm2& form = open();
    SetForegroundWindow(form.handle());
    SetFocus(form.jg->handle());
    press({VK_CONTROL, VK_TAB});
    EXPECT_EQ(form.PageControl1->activePage(), form.TabSheet2);
    EXPECT_EQ(FocusedName(), "Memo1");
    press({VK_CONTROL, VK_SHIFT, VK_TAB});
    EXPECT_EQ(form.PageControl1->activePage(), form.TabSheet1);
    EXPECT_EQ(FocusedName(), "url");
}

}  // namespace
}  // namespace brenvolt
