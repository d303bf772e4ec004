/*
 * Pins down two text rules with tables of inputs and results: how a title is made from a program's
 * file name, and when a message gets a closing full stop.
 */
#include "components/application.h"

#include <gtest/gtest.h>

#include <string>

namespace brenvolt {
namespace {

TEST(ApplicationTitle, IsTheFileNameUpToItsFirstFullStopWithTheRestInLowerCase) {
    EXPECT_EQ(TitleFromFileName("C:\\Program Files\\Brenvolt\\Project2.exe"), "Project2");
    EXPECT_EQ(TitleFromFileName("Z:\\x\\PROJECT2.EXE"), "Project2");
    EXPECT_EQ(TitleFromFileName("brenVolt.console.exe"), "brenvolt");
    // The literal is split because a hex escape takes in every hex digit after it, and A, B and C
    // are hex digits.
    EXPECT_EQ(TitleFromFileName("\xb2\xe2\xca\xd4"
                                "ABC.exe"),
              "\xb2\xe2\xca\xd4"
              "abc");
}

TEST(DefaultExceptionHandler, AddsAFullStopAfterALetterOrDigit) {
    struct Case {
        std::string message;
        std::string shown;
    };
    // A closing bracket, an existing full stop, also a double-byte one, and an empty message are
    // left alone.
    for (const Case& c :
         {Case{"File access denied", "File access denied."},
          Case{"'maybe' is not a valid boolean value", "'maybe' is not a valid boolean value."},
          Case{"I/O error 32", "I/O error 32."},
          Case{"List index out of bounds (0)", "List index out of bounds (0)"},
          Case{"Done.", "Done."},
          Case{"\xb9\xb2\xcf\xed\xb3\xe5\xcd\xbb\xa1\xa3",  // ends in a full stop
               "\xb9\xb2\xcf\xed\xb3\xe5\xcd\xbb\xa1\xa3"},
          Case{"", ""}}) {
        EXPECT_EQ(WithFullStop(c.message), c.shown);
    }
}

}  // namespace
}  // namespace brenvolt
