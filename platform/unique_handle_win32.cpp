/*
 * Converts SDDL text into a security descriptor and points the attributes at it.
 */
#include "platform/unique_handle.h"

#include <sddl.h>

namespace brenvolt {

SecurityAttributesFromSddl::SecurityAttributesFromSddl(const char* sddl) {
    if (!ConvertStringSecurityDescriptorToSecurityDescriptorA(sddl, SDDL_REVISION_1,
                                                              descriptor_.receive(), nullptr)) {
        return;
    }
    attributes_.nLength = sizeof attributes_;
    // Only borrowed: descriptor_ owns the memory, so the attributes must not outlive this object.
    attributes_.lpSecurityDescriptor = descriptor_.get();
    attributes_.bInheritHandle = FALSE;
}

}  // namespace brenvolt
