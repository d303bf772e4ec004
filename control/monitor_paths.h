// Where the monitor keeps its files: the settings it reads, its log, the time of its last
// restart of the machine and the outage under way, all in the settings folder.
#pragma once

#include <string>

namespace brenvolt {

struct MonitorPaths {
    std::string settingsFile;
    std::string logFile;
    std::string rotatedLogFile;
    std::string rebootRecord;
    std::string outageRecord;
    std::string reportFile;
    std::string folder;  // where they are, with its final separator: the record of checks too

    // c:\qelconfig\brenvolt.txt, brenvoltlog.txt, brenvoltlog.1.txt, brenvolt-reboot.txt,
    // brenvolt-outage.txt, brenvoltreport.html
    static MonitorPaths Fixed();
    // The same names in another folder (with its final separator).
    static MonitorPaths In(const std::string& folder);
};

}  // namespace brenvolt
