// The sums of the look at the server: shares of the processor between two samples and of the
// memory, and the owner of the site's port.
#include "monitor/diagnosis/process_shares.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace brenvolt {
namespace {

constexpr std::uint64_t kSecond = 10'000'000;  // ticks of 100 ns
constexpr std::uint64_t kGigabyte = 1ull << 30;

std::vector<std::string> Named(const std::vector<ProcessShare>& shares) {
    std::vector<std::string> named;
    for (const ProcessShare& share : shares) {
        named.push_back(share.name + " " + std::to_string(share.percent));
    }
    return named;
}

TEST(ProcessSharesTest, EachProcessHasItsShareOfAllProcessorsAndOfTheMemory) {
    // Id 300 is in this sample alone and id 600 in the later one alone, so neither has a
    // difference to take. Counted from zero, new.exe would get 7 s of the 4 s there are, 175 %.
    const ProcessSamples before = {{4, {"System", 10 * kSecond, kGigabyte / 100}},
                                   {100, {"w3wp.exe", 0, 2 * kGigabyte}},
                                   {200, {"sqlservr.exe", 5 * kSecond, 4 * kGigabyte}},
                                   {300, {"gone.exe", 0, 0}},
                                   {400, {"reused.exe", 9 * kSecond, 0}},
                                   {500, {"idle.exe", 0, kGigabyte / 1000}}};
    // reused.exe goes down from 9 s to 1 s, which one process cannot do, so id 400 must belong to
    // another process by now. In unsigned ticks 1 s minus 9 s would wrap round to a huge share.
    const ProcessSamples after = {{4, {"System", 10 * kSecond + kSecond / 1000, kGigabyte / 100}},
                                  {100, {"w3wp.exe", 3 * kSecond, 2 * kGigabyte}},
                                  {200, {"sqlservr.exe", 5 * kSecond + kSecond / 2, 4 * kGigabyte}},
                                  {400, {"reused.exe", kSecond, 0}},
                                  {500, {"idle.exe", 0, kGigabyte / 1000}},
                                  {600, {"new.exe", 7 * kSecond, 0}}};
    // One second on four processors: 4 s of processor time in all; 16 GB of memory.
    const ProcessShares shares = SharesBetween(before, after, kSecond, 4, 16 * kGigabyte);
    // The whole is 40,000,000 ticks. w3wp.exe used 30,000,000 of them, 75 %; sqlservr.exe used
    // 5,000,000, 12.5 %, expected as 13. System used 10,000, or 0.025 %, and falls away.
    EXPECT_EQ(Named(shares.processor), (std::vector<std::string>{"w3wp.exe 75", "sqlservr.exe 13"}))
        << "rounded; under 1 %, gone, new and reused ids have none";
    // 4 of 16 GB is 25 %. 2 of 16 GB is 12.5 % and is expected as 12, where the same fraction of
    // the processor gives 13: the two lists do not round alike.
    EXPECT_EQ(Named(shares.memory), (std::vector<std::string>{"sqlservr.exe 25", "w3wp.exe 12"}));
}

TEST(ProcessSharesTest, AtMostThreeAreNamedTheMostFirstAndNothingDividesByZero) {
    ProcessSamples before, after;
    // The largest goes in last, so neither the order of insertion nor that of the ids gives the
    // expected lists. p5 has 0.5 s of 1 s and 5 of 10 GB, 50 % in both; p2 and p1, with 20 and 10,
    // are cut off.
    for (std::uint32_t pid = 1; pid <= 5; ++pid) {
        before[pid] = {"p" + std::to_string(pid), 0, pid * kGigabyte};
        after[pid] = {"p" + std::to_string(pid), pid * kSecond / 10, pid * kGigabyte};
    }
    const ProcessShares shares = SharesBetween(before, after, kSecond, 1, 10 * kGigabyte);
    EXPECT_EQ(Named(shares.processor), (std::vector<std::string>{"p5 50", "p4 40", "p3 30"}));
    EXPECT_EQ(Named(shares.memory), (std::vector<std::string>{"p5 50", "p4 40", "p3 30"}));

    // The percentages mean nothing over a single tick, so just the number of entries is checked.
    const ProcessShares none = SharesBetween(before, after, 0, 0, 0);
    EXPECT_EQ(none.processor.size(), 3u) << "no time counts as one tick on one processor";
    EXPECT_TRUE(none.memory.empty()) << "no memory known, no share of it";
}

TEST(ProcessSharesTest, ThePortsListenerIsTheFirstSocketOnItWithItsProgram) {
    const ProcessSamples processes = {{100, {"w3wp.exe", 0, 0}}, {200, {"httpd.exe", 0, 0}}};
    // Two processes hold port 80, and the one listed first is to be named. Id 999 has no entry
    // among the processes: its port still counts as listened on, with an empty name.
    const std::vector<ListeningSocket> sockets = {{443, 200}, {80, 100}, {80, 200}, {8080, 999}};
    const struct {
        int port;
        bool listening;
        std::string program;
    } cases[] = {
        {80, true, "w3wp.exe"},
        {443, true, "httpd.exe"},
        {8080, true, ""},  // a process that was not sampled
        {81, false, ""},
    };
    for (const auto& example : cases) {
        const PortListener listener = ListenerAmong(example.port, sockets, processes);
        EXPECT_EQ(listener.port, example.port);
        EXPECT_EQ(listener.listening, example.listening) << example.port;
        EXPECT_EQ(listener.program, example.program) << example.port;
    }
}

// Whether the loopback port is the site's: the table of sockets as Windows lists them, the page
// at port 80 on this machine's own address (or on the loopback itself).
TEST(ProcessSharesTest, TheLoopbackIsAskedOnlyWhenTheSiteHoldsIt) {
    constexpr BoundTo kLoopback = BoundTo::Loopback, kAny = BoundTo::AnyAddress,
                      kOwn = BoundTo::OwnAddress;
    const struct {
        const char* what;
        // The fields of a socket are the port, the process id, what it is bound to and whether it
        // is IPv6.
        std::vector<ListeningSocket> sockets;
        bool pageOnLoopback;
        OwnListener expected;
    } cases[] = {
        {"http.sys on every address, both families",
         {{80, 4, kAny, false}, {80, 4, kAny, true}},
         false,
         OwnListener::SiteOnIpv4},
        {"one socket on any address, whatever its id",
         {{80, 0, kAny, false}},
         false,
         OwnListener::SiteOnIpv4},
        {"the site on its own address and on 127.0.0.1",
         {{80, 700, kOwn, false}, {80, 700, kLoopback, false}},
         false,
         OwnListener::SiteOnIpv4},
        {"nothing on the own address, another on ::1",
         {{80, 900, kLoopback, true}, {443, 4, kAny, false}},
         false,
         OwnListener::NothingListens},
        {"a program bound on 127.0.0.1 beside the site on any address",
         {{80, 4, kAny, false}, {80, 900, kLoopback, false}},
         false,
         OwnListener::Stranger},
        {"the same, and ::1 is the site's",
         {{80, 4, kAny, false}, {80, 900, kLoopback, false}, {80, 4, kAny, true}},
         false,
         OwnListener::SiteOnIpv6},
        {"ids that cannot be told are no one's",
         {{80, 0, kOwn, false}, {80, 0, kLoopback, false}},
         false,
         OwnListener::Stranger},
        {"another holds one of the own addresses",
         {{80, 4, kAny, false}, {80, 900, kOwn, false}},
         false,
         OwnListener::Stranger},
        {"the site on its own address alone",
         {{80, 700, kOwn, false}},
         false,
         OwnListener::NotOnLoopback},
        {"a page on 127.0.0.1 with a listener",
         {{80, 900, kLoopback, false}},
         true,
         OwnListener::PageOnLoopback},
        {"a page on 127.0.0.1 without one",
         {{8080, 900, kLoopback, false}},
         true,
         OwnListener::NothingListens},
    };
    for (const auto& example : cases) {
        EXPECT_EQ(OwnListenerOf(example.sockets, 80, example.pageOnLoopback), example.expected)
            << example.what;
    }
}

}  // namespace
}  // namespace brenvolt
