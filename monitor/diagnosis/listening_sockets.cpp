/*
 * Works out from a list of listening sockets which program would answer a loopback request at a
 * port. OwnListenerOf asks LoopbackTaker for the socket that gets the connection in each family,
 * gathers the sockets that hold the port beyond the loopback, and compares their owners. The
 * pointers it keeps lead into the caller's vector, which stays unchanged meanwhile.
 */
#include "monitor/diagnosis/listening_sockets.h"

#include <algorithm>

namespace brenvolt {
namespace {

// The socket that takes a connection to the loopback address of a family.
const ListeningSocket* LoopbackTaker(const std::vector<ListeningSocket>& sockets, int port,
                                     bool ipv6) {
    const ListeningSocket* onAny = nullptr;
    for (const ListeningSocket& socket : sockets) {
        if (socket.port != port || socket.ipv6 != ipv6) continue;
        if (socket.boundTo == BoundTo::Loopback) return &socket;
        // Kept as a fallback: a loopback socket later in the list still wins, so the scan goes on.
        if (socket.boundTo == BoundTo::AnyAddress && !onAny) onAny = &socket;
    }
    return onAny;
}

}  // namespace

OwnListener OwnListenerOf(const std::vector<ListeningSocket>& sockets, int port,
                          bool pageOnLoopback) {
    const ListeningSocket* takers[] = {LoopbackTaker(sockets, port, false),
                                       LoopbackTaker(sockets, port, true)};
    if (pageOnLoopback) {
        return takers[0] || takers[1] ? OwnListener::PageOnLoopback : OwnListener::NothingListens;
    }
    std::vector<const ListeningSocket*> holders;
    for (const ListeningSocket& socket : sockets) {
        if (socket.port == port && socket.boundTo != BoundTo::Loopback) holders.push_back(&socket);
    }
    if (holders.empty()) return OwnListener::NothingListens;
    bool stranger = false;
    for (const bool ipv6 : {false, true}) {
        const ListeningSocket* taker = takers[ipv6 ? 1 : 0];
        if (!taker) continue;
        // A single foreign holder is enough to fail: a taker of process 10 beside a holder of
        // process 20 is not the site.
        const bool site = std::all_of(holders.begin(), holders.end(), [&](const auto* holder) {
            return holder == taker ||
                   (taker->processId != 0 && holder->processId == taker->processId);
        });
        if (site) return ipv6 ? OwnListener::SiteOnIpv6 : OwnListener::SiteOnIpv4;
        // Not returned yet, as the IPv6 taker may still prove to be the site.
        stranger = true;
    }
    return stranger ? OwnListener::Stranger : OwnListener::NotOnLoopback;
}

}  // namespace brenvolt
