// The sockets that listen on this machine, as the TCP tables list them, and who of them answers
// a request to the loopback address: the site, or a program that only took a free port there.
#pragma once

#include <cstdint>
#include <vector>

namespace brenvolt {

enum class BoundTo { Loopback, AnyAddress, OwnAddress };

struct ListeningSocket {
    int port = 0;
    std::uint32_t processId = 0;
    BoundTo boundTo = BoundTo::OwnAddress;
    bool ipv6 = false;
};

// What this machine's listeners make of a page on it at a port, for asking it from here.
enum class OwnListener {
    NothingListens,  // the site does not run: nothing would take the page's connection
    SiteOnIpv4,      // 127.0.0.1 is taken by the socket, or the program, that holds the port
    SiteOnIpv6,      // ::1 is
    Stranger,        // the loopback port is another program's: any account may bind a free one
    NotOnLoopback,   // the port is held on the own addresses alone
    PageOnLoopback,  // the page's own address is the loopback: it was asked from here already
};

// A socket bound to the loopback address itself takes its connections before one bound to any
// address. It is the site when every socket that holds the port on the own addresses (where the
// network reaches it) is that one, or of the same process (for IIS the System process of
// http.sys); a process that cannot be told (id 0) is never taken for another's.
OwnListener OwnListenerOf(const std::vector<ListeningSocket>& sockets, int port,
                          bool pageOnLoopback);

}  // namespace brenvolt
