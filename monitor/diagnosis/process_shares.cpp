/*
 * Turns two process samples into ranked shares of processor and memory, and finds the program
 * behind a listening port. SharesBetween matches the samples by process id and passes both lists
 * through Most, which sorts and cuts them.
 */
#include "monitor/diagnosis/process_shares.h"

#include <algorithm>

namespace brenvolt {
namespace {

std::vector<ProcessShare> Most(std::vector<ProcessShare> shares) {
    // A stable sort keeps equal shares in the order of their process ids, since the samples come
    // from a map.
    std::stable_sort(
        shares.begin(), shares.end(),
        [](const ProcessShare& a, const ProcessShare& b) { return a.percent > b.percent; });
    if (shares.size() > kNamedProcesses) shares.resize(kNamedProcesses);
    return shares;
}

}  // namespace

ProcessShares SharesBetween(const ProcessSamples& before, const ProcessSamples& after,
                            std::uint64_t elapsedTicks, unsigned processors,
                            std::uint64_t physicalMemory) {
    // Both factors are at least 1, so the division below cannot be by zero.
    const std::uint64_t capacity =
        std::max<std::uint64_t>(1, elapsedTicks) * std::max(1u, processors);
    std::vector<ProcessShare> processor, held;
    for (const auto& [pid, sample] : after) {
        const auto earlier = before.find(pid);
        if (earlier != before.end() && sample.processorTicks >= earlier->second.processorTicks) {
            const std::uint64_t used = sample.processorTicks - earlier->second.processorTicks;
            // Rounded to the nearest: 10,000,000 ticks used in one second on 4 processors is 25 %,
            // and half a percent already counts as 1.
            const int percent = static_cast<int>((used * 100 + capacity / 2) / capacity);
            if (percent > 0) processor.push_back({sample.name, percent});
        }
        if (physicalMemory > 0 && sample.workingSet > 0) {
            // Rounded down, unlike the processor share, so 1.9 % becomes 1.
            const int percent = static_cast<int>(sample.workingSet * 100 / physicalMemory);
            if (percent > 0) held.push_back({sample.name, percent});
        }
    }
    return {Most(std::move(processor)), Most(std::move(held))};
}

PortListener ListenerAmong(int port, const std::vector<ListeningSocket>& sockets,
                           const ProcessSamples& processes) {
    PortListener listener{port, false, ""};
    for (const ListeningSocket& socket : sockets) {
        if (socket.port != port) continue;
        listener.listening = true;
        const auto process = processes.find(socket.processId);
        // The program stays empty when the owner was not sampled, while listening remains true.
        if (process != processes.end()) listener.program = process->second.name;
        break;
    }
    return listener;
}

}  // namespace brenvolt
