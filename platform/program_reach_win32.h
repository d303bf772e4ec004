// The file system as the judge of who may change a program's places sees it on Windows.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/program_reach.h"

namespace brenvolt {

// What a folder holds, by FindFirstFile: links and junctions are said to be links.
std::optional<std::vector<FolderEntry>> ListFolder(const std::string& folder);

// Rules by GetNamedSecurityInfo, folders by ListFolder, administrators the members of the
// Administrators group (asked once, when first needed).
class WindowsPlaceRules final : public PlaceRules {
  public:
    std::optional<std::string> accessRules(const std::string& path) override;
    std::optional<std::vector<FolderEntry>> entries(const std::string& folder) override;
    std::vector<std::string> administrators() override;
};

}  // namespace brenvolt
