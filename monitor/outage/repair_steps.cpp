/*
 * Carries out two repairs, restarting a service and reviving an application pool, as fixed
 * sequences of calls on the interfaces passed in. Each returns at the first call that fails, with
 * words naming what failed.
 */
#include "monitor/outage/repair_steps.h"

#include "monitor/words/repair_texts.h"

namespace brenvolt {

ActionResult RestartServiceWithDependents(ServiceControl& services, const std::string& name) {
    if (!services.exists(name)) return {false, texts::ServiceNotThere(name)};
    const std::vector<std::string> dependents = services.runningDependents(name);
    // Dependents stop before the service they need; for A and B the order is A, B, service.
    for (const std::string& dependent : dependents) {
        if (!services.stop(dependent, kServiceStepMilliseconds)) {
            return {false, texts::ServiceDidNotStop(dependent)};
        }
    }
    if (!services.stop(name, kServiceStepMilliseconds)) {
        return {false, texts::ServiceDidNotStop(name)};
    }
    if (!services.start(name, kServiceStepMilliseconds)) {
        return {false, texts::ServiceDidNotStart(name)};
    }
    // Backwards through the same list: after stopping A, then B, B starts before A, so that what A
    // may depend on is already running.
    for (auto dependent = dependents.rbegin(); dependent != dependents.rend(); ++dependent) {
        if (!services.start(*dependent, kServiceStepMilliseconds)) {
            return {false, texts::ServiceDidNotStart(*dependent)};
        }
    }
    return {true, texts::ServiceRestarted(static_cast<int>(dependents.size()))};
}

ActionResult RecycleApplicationPool(Appcmd& appcmd, const std::string& name) {
    const std::string pool = "/apppool.name:" + name;
    const std::optional<AppcmdRun> state = appcmd.run({"list", "apppool", pool, "/text:state"});
    if (!state) return {false, texts::kNoIis};
    if (state->exitCode != 0) return {false, texts::AppcmdFailed(state->exitCode)};
    // Any output without this word counts as running and leads to a recycle.
    const bool stopped = state->output.find("Stopped") != std::string::npos;
    const std::optional<AppcmdRun> done =
        appcmd.run({stopped ? "start" : "recycle", "apppool", pool});
    if (!done) return {false, texts::kNoIis};
    if (done->exitCode != 0) return {false, texts::AppcmdFailed(done->exitCode)};
    return {true, stopped ? texts::kPoolStarted : texts::kPoolRecycled};
}

}  // namespace brenvolt
