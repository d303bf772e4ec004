/*
 * Describes the monitor's service as plain data; fields not set here keep the defaults of
 * ServiceDefinition, such as automatic start.
 */
#include "setup/service_definition.h"

namespace brenvolt {

std::string ServiceImagePath(const std::string& programPath) {
    return "\"" + programPath + "\" " + kServiceArgument;
}

ServiceDefinition MonitorServiceDefinition(const std::string& programPath) {
    ServiceDefinition service;
    service.name = kServiceName;
    service.displayName = kServiceDisplayName;
    service.description = kServiceDescription;
    service.imagePath = ServiceImagePath(programPath);
    service.failureResetSeconds = 24 * 60 * 60;
    // Restarts 60 seconds after the first and second failure, then does nothing; a day without
    // failures resets the count.
    service.failureActions = {{true, 60}, {true, 60}, {false, 0}};
    return service;
}

}  // namespace brenvolt
