// The programs speak GBK: the texts are compiled to it, and under Wine the code page must be 936.
#include <gtest/gtest.h>

#include <string>

#include "settings/input_checks.h"

#ifdef _WIN32
#include <windows.h>

TEST(CodePage, AnsiCodePageIs936) {
    EXPECT_EQ(GetACP(), 936u);
}
#endif

TEST(CodePage, MessagesAreGbkBytes) {
    EXPECT_EQ(std::string(brenvolt::kEmptyKeywordMessage),
              "\xb9\xd8\xbc\xfc\xd7\xd6\xb2\xbb\xc4\xdc\xce\xaa\xbf\xd5");
}
