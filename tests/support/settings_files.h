// The settings file that saving the defaults with the keyword "ok" gives, line by line.
#pragma once

namespace brenvolt::testing {

inline constexpr char kDefaultsWithKeywordFile[] =
    "2`url`http://\r\n"
    "2`jg`120\r\n"
    "2`key`ok\r\n"
    "2`cs`8\r\n"
    "2`err`3\r\n"
    "4`run`0\r\n"
    "1`runfile`\r\n"
    "4`reboot`0\r\n"
    "4`sms`0\r\n"
    "1`smsurl`\r\n"
    "2`cpu`100\r\n"
    "2`mem`100\r\n"
    "4`CheckBox4`-1\r\n";

}  // namespace brenvolt::testing
