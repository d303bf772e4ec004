// The baseline for the console's start-up: the same window in plain Win32 calls, with the same
// three tabs, controls and classes (the advanced tab's fields with their tool tips), common
// controls 6, the same font and the same description text, laid
// out at the system's DPI as the console is, shown and idle until closed. What the console does
// beyond it is our component layer and its work at start (the settings file, the status panel).
#include <windows.h>

#include <commctrl.h>

#include <algorithm>
#include <string>

#include "brenvolt/product.h"
#include "console/product_description.h"

namespace {

// Child, Label and LabeledEdit give this font to controls, which keep only the handle, so it has
// to exist before the first of them and stay valid while the window lives.
HFONT g_font = nullptr;
// At 96 a layout pixel is a screen pixel. WinMain reads the real value before it makes a font or a
// window, because Scaled uses whatever stands here at the time.
int g_dpi = 96;
// The three pages lie on the same rectangle inside the tab control, so one at a time may be
// visible. WinMain fills these in and WindowProc switches them.
HWND g_settingsPage = nullptr;
HWND g_advancedPage = nullptr;
HWND g_descriptionPage = nullptr;

// Serves the top window only. The tab control is its direct child, so tab notifications arrive
// here; the pages have DefWindowProcA, where messages from their own controls end.
LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_NOTIFY: {
            const auto* header = reinterpret_cast<const NMHDR*>(lParam);
            if (header->code == TCN_SELCHANGE) {
                const int selected = TabCtrl_GetCurSel(header->hwndFrom);
                // The numbers 0, 1 and 2 are the positions at which WinMain inserts the tabs, so a
                // change of tab order has to be made in both places.
                ShowWindow(g_settingsPage, selected == 0 ? SW_SHOW : SW_HIDE);
                ShowWindow(g_advancedPage, selected == 1 ? SW_SHOW : SW_HIDE);
                ShowWindow(g_descriptionPage, selected == 2 ? SW_SHOW : SW_HIDE);
            }
            return 0;
        }
        case WM_DESTROY:
            // Closing the window leads here through DefWindowProcA. The posted WM_QUIT makes
            // GetMessageA return 0, which ends the loop in WinMain.
            PostQuitMessage(0);
            return 0;
        default:
            return DefWindowProcA(window, message, wParam, lParam);
    }
}

// Layout pixels at the system's DPI; edges are scaled, as the console scales them.
int Scaled(int layout) {
    // MulDiv rounds to the nearest pixel: 18 at 120 DPI is 22.5 and gives 23.
    return MulDiv(layout, g_dpi, 96);
}

// Position and size are layout pixels relative to the parent's client area, so callers must not
// scale them first.
HWND Child(HWND parent, const char* windowClass, const char* text, DWORD style, int left, int top,
           int width, int height, DWORD exStyle = 0) {
    // The size is the distance between two scaled edges, so neighbours that share an edge in the
    // layout still meet. At 120 DPI a top of 42 and a height of 18 give 75 - 53 = 22, where
    // Scaled(18) alone would give 23.
    HWND child = CreateWindowExA(exStyle, windowClass, text, WS_CHILD | WS_VISIBLE | style,
                                 Scaled(left), Scaled(top), Scaled(left + width) - Scaled(left),
                                 Scaled(top + height) - Scaled(top), parent, nullptr,
                                 GetModuleHandleA(nullptr), nullptr);
    SendMessageA(child, WM_SETFONT, reinterpret_cast<WPARAM>(g_font), FALSE);
    return child;
}

// Needs g_dpi to be set already, since the height is fixed when the font is made.
HFONT Font(int height, bool bold, bool underline) {
    LOGFONTA logFont{};
    // A negative height asks for the height of the characters without the internal leading; a
    // positive one would mean the whole cell and give smaller letters. A height of 12 becomes -18
    // at 144 DPI.
    logFont.lfHeight = -Scaled(height);
    logFont.lfWeight = bold ? FW_BOLD : FW_NORMAL;
    logFont.lfUnderline = underline;
    logFont.lfCharSet = DEFAULT_CHARSET;
    lstrcpynA(logFont.lfFaceName, "宋体", LF_FACESIZE);
    return CreateFontIndirectA(&logFont);
}

// The result is in screen pixels for a font that is already scaled, so it must not go through
// Scaled again.
SIZE TextSize(HWND window, HFONT font, const char* text) {
    HDC dc = GetDC(window);
    HGDIOBJ old = SelectObject(dc, font);
    SIZE size{};
    GetTextExtentPoint32A(dc, text, lstrlenA(text), &size);
    // The device context gets its former font back before its release, so that the measured font
    // is not left selected in it.
    SelectObject(dc, old);
    ReleaseDC(window, dc);
    return size;
}

// A label that fits its text, as the console's do; the links have fonts of their own.
void Label(HWND parent, const char* text, int left, int top, HFONT font = nullptr) {
    // Child is not used for labels because it would scale the measured size a second time.
    if (!font) font = g_font;
    const SIZE size = TextSize(parent, font, text);
    HWND label = CreateWindowExA(
        0, "STATIC", text, WS_CHILD | WS_VISIBLE | SS_LEFT | SS_NOTIFY | SS_NOPREFIX, Scaled(left),
        Scaled(top), size.cx, size.cy, parent, nullptr, GetModuleHandleA(nullptr), nullptr);
    SendMessageA(label, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
}

// The position and size are the edit's; the caption is placed to its left, ending 3 layout pixels
// before it. The edit is returned so that a caller can pass it to Hint.
HWND LabeledEdit(HWND parent, const char* text, const char* label, int labelWidth, int left,
                 int top, int width, int height) {
    HWND edit = Child(parent, "EDIT", text, WS_TABSTOP | ES_AUTOHSCROLL | WS_BORDER, left, top,
                      width, height);
    // As wide as the layout gives, or as its text where that needs more.
    const int right = Scaled(left - 3);
    // The smaller left edge wins, so a long caption grows to the left and never into the edit. At
    // 96 DPI, left 104 and labelWidth 60 give 41; a text 72 pixels wide starts at 101 - 72 = 29
    // instead. The cast keeps both arguments int, as std::min requires.
    const int labelLeft = std::min(Scaled(left - 3 - labelWidth),
                                   right - static_cast<int>(TextSize(parent, g_font, label).cx));
    // Centres a 12-pixel line, the height of g_font, on the edit: top 17 and height 18 give 20.
    const int labelTop = top + (height - 12) / 2;
    HWND caption = CreateWindowExA(
        0, "STATIC", label, WS_CHILD | WS_VISIBLE | SS_LEFT | SS_NOPREFIX, labelLeft,
        Scaled(labelTop), right - labelLeft, Scaled(labelTop + 12) - Scaled(labelTop), parent,
        nullptr, GetModuleHandleA(nullptr), nullptr);
    SendMessageA(caption, WM_SETFONT, reinterpret_cast<WPARAM>(g_font), FALSE);
    return edit;
}

// A control's tool tip, as the console gives them: one tool-tip window holds them all.
void Hint(HWND window, HWND control, const char* text) {
    // Made on the first call and owned by that call's window, so it goes when that window is
    // destroyed.
    static HWND tip = nullptr;
    if (!tip) {
        tip = CreateWindowExA(WS_EX_TOPMOST, TOOLTIPS_CLASSA, nullptr,
                              WS_POPUP | TTS_NOPREFIX | TTS_ALWAYSTIP, CW_USEDEFAULT, CW_USEDEFAULT,
                              CW_USEDEFAULT, CW_USEDEFAULT, window, nullptr,
                              GetModuleHandleA(nullptr), nullptr);
        // Setting a maximum width also lets long tips wrap; without it each would be a single
        // line.
        SendMessageA(tip, TTM_SETMAXTIPWIDTH, 0, Scaled(600));
    }
    TOOLINFOA tool{};
    tool.cbSize = sizeof tool;
    // The first flag says that uId holds a window handle, not a number. The second lets the tool
    // tip watch the control's mouse messages itself, so the message loop need not relay them.
    tool.uFlags = TTF_IDISHWND | TTF_SUBCLASS;
    tool.hwnd = window;
    tool.uId = reinterpret_cast<UINT_PTR>(control);
    tool.lpszText = const_cast<char*>(text);
    SendMessageA(tip, TTM_ADDTOOLA, 0, reinterpret_cast<LPARAM>(&tool));
}

// Takes screen pixels, as TabCtrl_AdjustRect gives them. The page starts hidden, and
// WS_EX_CONTROLPARENT lets the Tab key reach the controls inside it.
HWND Page(HWND tabs, const char* windowClass, const RECT& display) {
    return CreateWindowExA(WS_EX_CONTROLPARENT, windowClass, "", WS_CHILD | WS_CLIPSIBLINGS,
                           display.left, display.top, display.right - display.left,
                           display.bottom - display.top, tabs, nullptr, GetModuleHandleA(nullptr),
                           nullptr);
}

}  // namespace

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int) {
    INITCOMMONCONTROLSEX controls{sizeof controls, ICC_STANDARD_CLASSES | ICC_TAB_CLASSES |
                                                       ICC_BAR_CLASSES | ICC_WIN95_CLASSES};
    // Registers the tab, status bar and tool tip classes; creating one of those windows would fail
    // before this.
    InitCommonControlsEx(&controls);
    HDC screen = GetDC(nullptr);
    g_dpi = GetDeviceCaps(screen, LOGPIXELSY);
    ReleaseDC(nullptr, screen);
    g_font = Font(12, false, false);

    WNDCLASSA windowClass{};
    windowClass.lpfnWndProc = WindowProc;
    windowClass.hInstance = instance;
    windowClass.hCursor = LoadCursorA(nullptr, IDC_ARROW);
    windowClass.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    windowClass.lpszClassName = "SameLayoutWindow";
    RegisterClassA(&windowClass);
    // The second class reuses the structure, so the pages share the window's cursor and background
    // and differ in procedure and name.
    windowClass.lpfnWndProc = DefWindowProcA;
    windowClass.lpszClassName = "SameLayoutPage";
    RegisterClassA(&windowClass);

    // Without a sizing border or a maximize box the size stays fixed, so the layout is computed
    // once and WM_SIZE needs no handling.
    const DWORD style = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX | WS_CLIPCHILDREN;
    RECT frame{0, 0, Scaled(563), Scaled(410)};
    // Turns the client size, 391 for the tabs plus 19 for the status bar, into the outer size.
    // TRUE reserves a menu line, although the menu is attached later. The left and top become
    // negative, hence the differences below.
    AdjustWindowRectEx(&frame, style, TRUE, WS_EX_CONTROLPARENT | WS_EX_APPWINDOW);
    HWND window = CreateWindowExA(WS_EX_CONTROLPARENT | WS_EX_APPWINDOW, "SameLayoutWindow",
                                  "Brenvolt网站运行监控精灵V" BRENVOLT_PRODUCT_VERSION_TEXT
                                  " - 用技术弥补你网站的缺陷",
                                  style, CW_USEDEFAULT, CW_USEDEFAULT, frame.right - frame.left,
                                  frame.bottom - frame.top, nullptr, nullptr, instance, nullptr);
    HMENU bar = CreateMenu();
    // The console's menus: its tools, then the support menu.
    HMENU tools = CreatePopupMenu();
    // WindowProc has no case for WM_COMMAND, so choosing an item has no effect here.
    AppendMenuA(tools, MF_STRING, 2, "立即检测一次(&C)");
    AppendMenuA(tools, MF_STRING, 3, "发送测试通知(&M)");
    AppendMenuA(tools, MF_STRING, 4, "开始维护 30 分钟(&W)");
    AppendMenuA(tools, MF_STRING, 5, "开始维护 1 小时");
    AppendMenuA(tools, MF_STRING, 6, "开始维护 2 小时");
    AppendMenuA(tools, MF_STRING, 7, "结束维护(&E)");
    AppendMenuA(bar, MF_POPUP, reinterpret_cast<UINT_PTR>(tools), "工具(&T)");
    HMENU support = CreatePopupMenu();
    AppendMenuA(support, MF_STRING, 1, "访问官方站点：http://www.brenvolt.example/");
    AppendMenuA(bar, MF_POPUP, reinterpret_cast<UINT_PTR>(support), "技术支持与购买");
    // From here the menu belongs to the window and is destroyed with it, popups included.
    SetMenu(window, bar);

    HWND tabs = Child(window, WC_TABCONTROLA, "", WS_TABSTOP | WS_CLIPCHILDREN | WS_CLIPSIBLINGS, 0,
                      0, 563, 391, WS_EX_CONTROLPARENT);
    TCITEMA item{};
    item.mask = TCIF_TEXT;
    item.pszText = const_cast<char*>("  设置  ");
    SendMessageA(tabs, TCM_INSERTITEMA, 0, reinterpret_cast<LPARAM>(&item));
    item.pszText = const_cast<char*>(" 高级设置 ");
    SendMessageA(tabs, TCM_INSERTITEMA, 1, reinterpret_cast<LPARAM>(&item));
    item.pszText = const_cast<char*>("  功能说明 ");
    SendMessageA(tabs, TCM_INSERTITEMA, 2, reinterpret_cast<LPARAM>(&item));
    RECT display{0, 0, Scaled(563), Scaled(391)};
    // Cuts the tab row and borders off the rectangle. The tabs must be inserted first, as the
    // row's height depends on them.
    TabCtrl_AdjustRect(tabs, FALSE, &display);

    HWND settings = g_settingsPage = Page(tabs, "SameLayoutPage", display);
    Label(settings, "秒", 151, 44);
    Label(settings, "秒", 359, 43);
    Label(settings, "次，执行以下操作", 215, 148);
    Label(settings, "%时，计1次错误", 215, 101);
    Label(settings, "%时，计1次错误", 215, 123);
    Label(settings, "如果监控的网页运行正确，返回值包含的关键字", 272, 69);
    HFONT link = Font(12, true, true);
    Label(settings, "查看监控日志", 32, 331, link);
    Label(settings, "查看监控报告", 128, 331, link);
    HWND address = LabeledEdit(settings, "http://", "监控网址：", 60, 104, 17, 417, 18);
    Hint(window, address, "选择一个典型的网页进行监控即可，该网页运行是否正常代表网站运行是否正常");
    LabeledEdit(settings, "120", "检测时间间隔：", 84, 104, 42, 41, 18);
    LabeledEdit(settings, "", "验证关键字：", 72, 104, 66, 162, 18);
    LabeledEdit(settings, "8", "网页超时时间：", 84, 312, 41, 41, 18);
    LabeledEdit(settings, "3", "网页运行失败或错误次数：", 144, 168, 144, 41, 18);
    // The controls in the group have the box as parent, so their positions count from its corner:
    // 34, 26 here is 66, 204 on the page.
    HWND group = Child(settings, "BUTTON", " 当网页运行失败或错误次数到达指定次数时，进行以下操作 ",
                       BS_GROUPBOX | WS_CLIPSIBLINGS, 32, 178, 489, 105, WS_EX_CONTROLPARENT);
    Child(group, "BUTTON", "运行指定程序", WS_TABSTOP | BS_AUTOCHECKBOX, 34, 26, 97, 17);
    Child(group, "EDIT", "", WS_TABSTOP | ES_AUTOHSCROLL | WS_BORDER, 136, 24, 337, 18);
    Child(group, "BUTTON", "重启服务器", WS_TABSTOP | BS_AUTOCHECKBOX, 34, 76, 97, 17);
    // The Tab key follows the order of creation, so it reaches this box after the one drawn below
    // it at 76.
    Child(group, "BUTTON", "短信通知，短信网关", WS_TABSTOP | BS_AUTOCHECKBOX, 34, 53, 143, 17);
    Child(group, "EDIT", "", WS_TABSTOP | ES_AUTOHSCROLL | WS_BORDER, 168, 52, 306, 18);
    Hint(window, LabeledEdit(settings, "100", "CPU占用率达：", 78, 168, 97, 41, 18),
         "每次检测时占用率达到此值计 1 次错误；101 表示不监视 CPU");
    Hint(window, LabeledEdit(settings, "100", "内存占用率达：", 84, 168, 120, 41, 18),
         "每次检测时占用率达到此值计 1 次错误；101 表示不监视内存");
    HWND service = Child(settings, "BUTTON", "作为系统服务运行", WS_TABSTOP | BS_AUTOCHECKBOX, 32,
                         308, 145, 17);
    SendMessageA(service, BM_SETCHECK, BST_CHECKED, 0);
    Child(settings, "BUTTON", "保存设置", WS_TABSTOP | BS_PUSHBUTTON, 208, 305, 87, 41);
    Child(settings, "BUTTON", "启动监控", WS_TABSTOP | BS_PUSHBUTTON, 328, 306, 81, 39);
    Child(settings, "BUTTON", "暂停监控", WS_TABSTOP | BS_PUSHBUTTON, 440, 305, 81, 39);
    // Only marks the page as visible; it appears together with the top window.
    ShowWindow(settings, SW_SHOW);

    // The advanced tab, as the console lays it out, each field with its tool tip.
    HWND advanced = g_advancedPage = Page(tabs, "SameLayoutPage", display);
    // Each row becomes an edit 18 high with its caption and tip. Wide fields end at 521 in both
    // columns of positions: 104 + 417 and 170 + 351.
    const struct {
        const char* label;
        int labelWidth, left, top, width;
        const char* text;
        const char* hint;
    } fields[] = {
        {"维护时段：", 60, 104, 17, 417, "", "维护期间照常检测并记录，但不计错误"},
        {"故障确认间隔：", 84, 104, 72, 41, "", "出错后改按此间隔检测"},
        {"旁证网址：", 60, 104, 102, 417, "", "网页连接失败时先访问此网址"},
        {"心跳网址：", 60, 104, 157, 417, "", "启动、停止、故障开始与结束时访问此网址"},
        {"修复时重启的服务：", 150, 170, 212, 351, "", "依次重启，连同依赖它们的服务"},
        {"修复时回收的应用程序池：", 150, 170, 237, 351, "", "IIS 应用程序池"},
        {"修复后等待：", 150, 170, 262, 41, "30", "每一步修复之后等待这么久"},
        {"修复次数上限：", 90, 340, 262, 41, "3/60", "次数/分钟"},
        {"正常状态码：", 84, 104, 314, 170, "", "网页返回这些状态码才算正常"},
        {"慢响应阈值：", 72, 420, 314, 60, "", "毫秒数，或中位数的倍数"},
        {"不应包含：", 60, 104, 339, 170, "", "网页含有其中任一文字即为错误"},
        {"身份验证：", 60, 420, 339, 60, "", "输入 windows"},
    };
    for (const auto& field : fields) {
        Hint(window,
             LabeledEdit(advanced, field.text, field.label, field.labelWidth, field.left, field.top,
                         field.width, 18),
             field.hint);
    }
    Label(advanced, "例如 每天 03:00-03:30；周日 02:00-04:00（服务器本地时间）", 104, 42);
    // A note beside a field starts 7 after its right edge and 3 below its top, level with the
    // caption: 104 + 41 + 7 = 152 and 72 + 3 = 75.
    Label(advanced, "秒（留空则与检测时间间隔相同）", 152, 75);
    Label(advanced, "它也无法访问时判断为网络故障：不运行程序、不重启服务器", 104, 127);
    Label(advanced, "可含 {status}（up/down）、{msg}、{ping}，供外部心跳监测服务使用", 104, 182);
    Label(advanced, "秒", 218, 265);
    Label(advanced, "（次数/分钟）", 388, 265);
    Label(advanced, "每次故障依次修复一遍：程序→服务→应用程序池→重启服务器，每步之后检验", 40, 290);

    HWND description = g_descriptionPage = Page(tabs, "SameLayoutPage", display);
    Label(description, "软件主页与购买：Brenvolt软件工作室 http://www.brenvolt.example/", 75, 9,
          Font(15, false, true));
    const std::string text = brenvolt::ProductDescription();
    Child(description, "EDIT", text.c_str(),
          WS_TABSTOP | ES_MULTILINE | ES_AUTOVSCROLL | ES_WANTRETURN | ES_READONLY, 3, 32, 547,
          308);

    // The CCS styles keep the bar at the given rectangle; otherwise it would size and place itself
    // along the parent's bottom edge.
    HWND status = Child(window, STATUSCLASSNAMEA, "",
                        CCS_NORESIZE | CCS_NOPARENTALIGN | CCS_NODIVIDER, 0, 391, 563, 19);
    // Its panels in the system's status-bar font, as the console's.
    NONCLIENTMETRICSA metrics{};
    metrics.cbSize = sizeof metrics;
    // If this fails, the bar keeps g_font, which Child has given it.
    if (SystemParametersInfoA(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0)) {
        SendMessageA(status, WM_SETFONT,
                     reinterpret_cast<WPARAM>(CreateFontIndirectA(&metrics.lfStatusFont)), FALSE);
    }
    // These are right edges, not widths; -1 extends the last panel to the end of the bar.
    int edges[2] = {Scaled(350), -1};
    SendMessageA(status, SB_SETPARTS, 2, reinterpret_cast<LPARAM>(edges));
    SendMessageA(status, SB_SETTEXTA, 1,
                 reinterpret_cast<LPARAM>("技术支持：http://www.brenvolt.example/"));

    ShowWindow(window, SW_SHOWNORMAL);
    UpdateWindow(window);
    MSG message;
    // GetMessageA returns -1 on an error, so a plain test for non-zero would keep looping.
    while (GetMessageA(&message, nullptr, 0, 0) > 0) {
        // Handles Tab and the other dialog keys. A message it has processed must not be dispatched
        // again.
        if (IsDialogMessageA(window, &message)) continue;
        TranslateMessage(&message);
        DispatchMessageA(&message);
    }
    return 0;
}
