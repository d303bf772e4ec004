// The rules of the folder the programs are installed in.
#pragma once

#include "platform/folder_safety.h"

namespace brenvolt {

// SYSTEM and Administrators full control, inherited by all inside; signed-in users read and run
// what is inside; owner Administrators.
inline constexpr char kProgramFolderSddl[] =
    "O:BAD:PAI(A;OICI;FA;;;SY)(A;OICI;FA;;;BA)(A;OICI;0x1200a9;;;AU)";
inline constexpr FolderRules kProgramFolderRules{kProgramFolderSddl, false};

}  // namespace brenvolt
