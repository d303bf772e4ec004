// Places whose rules and contents a test sets: every place only administrators may change, and
// every folder empty, but those named otherwise.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/program_reach.h"

namespace brenvolt::testing {

inline constexpr char kAdministratorsOnly[] = "O:BAD:P(A;;FA;;;SY)(A;;FA;;;BA)(A;;FR;;;AU)";

class ScriptedPlaces : public PlaceRules {
  public:
    explicit ScriptedPlaces(std::string unnamedRules = kAdministratorsOnly)
        : unnamedRules_(std::move(unnamedRules)) {}

    std::optional<std::string> accessRules(const std::string& path) override {
        asked.push_back(path);
        const auto found = rules.find(path);
        if (found == rules.end()) return unnamedRules_;
        if (found->second.empty()) return std::nullopt;
        return found->second;
    }
    std::optional<std::vector<FolderEntry>> entries(const std::string& folder) override {
        if (unlistable == folder) return std::nullopt;
        const auto found = folders.find(folder);
        return found == folders.end() ? std::vector<FolderEntry>{} : found->second;
    }
    std::vector<std::string> administrators() override { return administratorAccounts; }

    std::map<std::string, std::string> rules;  // "" for rules that cannot be read
    std::map<std::string, std::vector<FolderEntry>> folders;
    std::string unlistable;
    std::vector<std::string> administratorAccounts;
    std::vector<std::string> asked;  // every place whose rules were read

  private:
    std::string unnamedRules_;
};

}  // namespace brenvolt::testing
