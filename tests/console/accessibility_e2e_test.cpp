// What assistive technology learns of the real Project2.exe, asked from another process through
// MSAA, as a screen reader asks.
#include <gtest/gtest.h>

#include <windows.h>

#include <oleacc.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "components/control_accessible.h"
#include "console/console_texts.h"
#include "console/product_description.h"
#include "console/site.h"
#include "settings/paths.h"
#include "support/window_driver.h"

namespace brenvolt {
namespace {

using namespace testing;

// Opens the built console program for a test and questions its controls through IAccessible from
// the test's own process. The fixture clears the settings folder, starts COM and waits for the
// main window; the tests then find child windows by class and caption, wrap their handles in an
// object that owns the COM pointer, and compare names, roles and states with the expected ones.
// COM has to be started before the first wrapper is made. Afterwards the window is asked to close
// and the program has to exit.
constexpr char kFormClass[] = "BrenvoltForm";

// A window's client object, and what it says of itself or of one of its children.
class Accessible {
  public:
    // The result of the call is not looked at here: a null window or a failed call leaves object_
    // null, and callers must test the object with operator bool before using it, because the other
    // methods use the pointer unchecked.
    explicit Accessible(HWND window) {
        if (window) {
            AccessibleObjectFromWindow(window, OBJID_CLIENT, kIIDAccessible,
                                       reinterpret_cast<void**>(&object_));
        }
    }
    // Copying is off because two owners of the same pointer would both release it.
    Accessible(const Accessible&) = delete;
    Accessible& operator=(const Accessible&) = delete;
    ~Accessible() {
        if (object_) object_->Release();
    }

    explicit operator bool() const { return object_ != nullptr; }

    // CHILDID_SELF asks about the window's own object; child ids of simple elements, such as tabs,
    // count from 1.
    std::string name(long child = CHILDID_SELF) const {
        return Text(&IAccessible::get_accName, child);
    }
    std::string defaultAction(long child = CHILDID_SELF) const {
        return Text(&IAccessible::get_accDefaultAction, child);
    }
    long role(long child = CHILDID_SELF) const { return Number(&IAccessible::get_accRole, child); }
    long state(long child = CHILDID_SELF) const {
        return Number(&IAccessible::get_accState, child);
    }
    // Stays -1 if the call fails to set it, a value no real count can have.
    long childCount() const {
        LONG count = -1;
        object_->get_accChildCount(&count);
        return count;
    }
    bool doDefaultAction(long child = CHILDID_SELF) const {
        return SUCCEEDED(object_->accDoDefaultAction(Child(child)));
    }

  private:
    // IAccessible takes child ids as a VARIANT of type VT_I4; another type would not be read as an
    // id.
    static VARIANT Child(long id) {
        VARIANT child;
        VariantInit(&child);
        child.vt = VT_I4;
        child.lVal = id;
        return child;
    }

    // Takes the getter as a member pointer, so the name and the default action share the
    // conversion and the freeing of the string. The text is turned into the narrow form the
    // expected literals have.
    std::string Text(HRESULT (STDMETHODCALLTYPE IAccessible::*get)(VARIANT, BSTR*),
                     long child) const {
        BSTR text = nullptr;
        if (FAILED((object_->*get)(Child(child), &text)) || !text) return "<none>";
        std::string ansi = Ansi(std::wstring(text, SysStringLen(text)));
        SysFreeString(text);
        return ansi;
    }

    long Number(HRESULT (STDMETHODCALLTYPE IAccessible::*get)(VARIANT, VARIANT*),
                long child) const {
        VARIANT value;
        VariantInit(&value);
        // MSAA lets a role be a string as well as a number; anything but VT_I4 is answered with
        // -1.
        if (FAILED((object_->*get)(Child(child), &value)) || value.vt != VT_I4) return -1;
        return value.lVal;
    }

    IAccessible* object_ = nullptr;
};

class AccessibilityEndToEnd : public ::testing::Test {
  protected:
    void SetUp() override {
        if (!std::getenv("BRENVOLT_PRIVATE_PREFIX")) GTEST_SKIP() << "not in a private prefix";
        std::filesystem::remove_all(kSettingsFolder);
        CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
        form_ = console_.waitForWindow(kFormClass);
        ASSERT_TRUE(form_);
    }
    void TearDown() override {
        // GoogleTest calls TearDown after a skipped or failed SetUp too, when there may be no
        // window to close.
        if (form_) {
            // Posted, not sent, so the test does not wait inside the other process; the wait for
            // its exit follows.
            PostMessageW(form_, WM_CLOSE, 0, 0);
            EXPECT_TRUE(console_.waitForExit());
        }
        CoUninitialize();
    }

    // For edits that have no label of their own: the window right after the named one in sibling
    // order is taken, so the edit must directly follow its check box.
    HWND after(const std::string& className, const std::string& text) const {
        HWND before = FindChild(form_, className, text);
        return before ? GetWindow(before, GW_HWNDNEXT) : nullptr;
    }

    Program console_{BesideThisProgram("..\\..\\bin\\Project2.exe")};
    HWND form_ = nullptr;
};

TEST_F(AccessibilityEndToEnd, EveryInputControlIsNamedInTheWordsTheWindowShows) {
    struct Named {
        const char* control;
        HWND window;
        std::string name;
        long role;  // -1: whatever Windows says
    };
    // Memo1 is found by the text it holds but must be named by the caption of its tab. The runfile
    // and smsurl edits must carry the same names as the check boxes in front of them.
    const std::vector<Named> table = {
        {"url", EditAfterLabel(form_, "监控网址："), "监控网址：", ROLE_SYSTEM_TEXT},
        {"jg", EditAfterLabel(form_, "检测时间间隔："), "检测时间间隔：", ROLE_SYSTEM_TEXT},
        {"key", EditAfterLabel(form_, "验证关键字："), "验证关键字：", ROLE_SYSTEM_TEXT},
        {"cs", EditAfterLabel(form_, "网页超时时间："), "网页超时时间：", ROLE_SYSTEM_TEXT},
        {"err", EditAfterLabel(form_, "网页运行失败或错误次数："), "网页运行失败或错误次数：",
         ROLE_SYSTEM_TEXT},
        {"cpu", EditAfterLabel(form_, "CPU占用率达："), "CPU占用率达：", ROLE_SYSTEM_TEXT},
        {"mem", EditAfterLabel(form_, "内存占用率达："), "内存占用率达：", ROLE_SYSTEM_TEXT},
        {"runfile", after("Button", "运行指定程序"), "运行指定程序", ROLE_SYSTEM_TEXT},
        {"smsurl", after("Button", "短信通知，短信网关"), "短信通知，短信网关", ROLE_SYSTEM_TEXT},
        {"Memo1", FindChild(form_, "Edit", ProductDescription()), "功能说明", ROLE_SYSTEM_TEXT},
        {"run", FindChild(form_, "Button", "运行指定程序"), "运行指定程序", -1},
        {"reboot", FindChild(form_, "Button", "重启服务器"), "重启服务器", -1},
        {"sms", FindChild(form_, "Button", "短信通知，短信网关"), "短信通知，短信网关", -1},
        {"CheckBox4", FindChild(form_, "Button", "作为系统服务运行"), "作为系统服务运行", -1},
        {"Button1", FindChild(form_, "Button", "保存设置"), "保存设置", -1},
        {"Button2", FindChild(form_, "Button", "启动监控"), "启动监控", -1},
        {"Button3", FindChild(form_, "Button", "暂停监控"), "暂停监控", -1},
    };
    for (const Named& expected : table) {
        ASSERT_TRUE(expected.window) << expected.control << " not found";
        Accessible accessible(expected.window);
        ASSERT_TRUE(accessible) << expected.control;
        EXPECT_EQ(accessible.name(), expected.name) << expected.control;
        if (expected.role >= 0) {
            EXPECT_EQ(accessible.role(), expected.role) << expected.control;
        }
    }
}

TEST_F(AccessibilityEndToEnd, TheLinksSayTheyAreLinksAndTheirDefaultActionClicksThem) {
    const std::string homePage = std::string("软件主页与购买：") + kMakerName + " " + kHomePage;
    for (const std::string& text :
         {std::string("查看监控日志"), std::string("查看监控报告"), homePage}) {
        HWND link = FindChild(form_, "Static", text);
        ASSERT_TRUE(link) << text;
        Accessible accessible(link);
        ASSERT_TRUE(accessible) << text;
        EXPECT_EQ(accessible.name(), text);
        EXPECT_EQ(accessible.role(), ROLE_SYSTEM_LINK) << text;
        EXPECT_EQ(accessible.defaultAction(), "打开") << text;
    }

    // Nothing recorded yet: the report's link says so, as a click on it does.
    Accessible report(FindChild(form_, "Static", "查看监控报告"));
    ASSERT_TRUE(report.doDefaultAction());
    HWND box = console_.waitForWindow("#32770");
    ASSERT_TRUE(box);
    EXPECT_EQ(MessageBoxText(box), kNothingRecordedMessage);
    // The box is modal to the form, so it is closed before TearDown asks the form to close.
    PressOk(box);
}

TEST_F(AccessibilityEndToEnd, TheTabsAreNamedByTheirCaptionsAndTheirActionTurnsThePage) {
    HWND strip = FindChild(form_, "SysTabControl32", "");
    ASSERT_TRUE(strip);
    Accessible tabs(strip);
    ASSERT_TRUE(tabs);
    EXPECT_EQ(tabs.role(), ROLE_SYSTEM_PAGETABLIST);
    // The count covers two kinds of children, 3 tabs and 3 page windows, but only ids 1 to 3
    // answer as tabs: id 4 lies within the count of 6 and still has no name below.
    EXPECT_EQ(tabs.childCount(), 6) << "three tabs, then the three pages' windows";
    EXPECT_EQ(tabs.name(1), "设置");
    EXPECT_EQ(tabs.name(2), "高级设置");
    EXPECT_EQ(tabs.name(3), "功能说明");
    for (int tab = 1; tab <= 3; ++tab) EXPECT_EQ(tabs.role(tab), ROLE_SYSTEM_PAGETAB) << tab;
    EXPECT_TRUE(tabs.state(1) & STATE_SYSTEM_SELECTED);
    EXPECT_FALSE(tabs.state(3) & STATE_SYSTEM_SELECTED);
    EXPECT_EQ(tabs.name(4), "<none>") << "no fourth tab";

    HWND description = FindChild(form_, "Edit", ProductDescription());
    ASSERT_TRUE(description);
    EXPECT_FALSE(IsWindowVisible(description));
    ASSERT_TRUE(tabs.doDefaultAction(3));
    // The page turns in the other process, so visibility is polled for; the lambda hands back a
    // non-null handle once it holds.
    EXPECT_TRUE(WaitFor([&] { return IsWindowVisible(description) ? description : nullptr; }));
    EXPECT_TRUE(tabs.state(3) & STATE_SYSTEM_SELECTED);
}

}  // namespace
}  // namespace brenvolt
