// A COM interface pointer released when its owner goes: one reference, one owner.
#pragma once

#include <windows.h>

#include <unknwn.h>

#include <memory>

namespace brenvolt {

struct ComRelease {
    void operator()(IUnknown* object) const {
        if (object) object->Release();
    }
};
template <class Interface>
using ComObject = std::unique_ptr<Interface, ComRelease>;

// The object's Interface, or nothing when it has none.
template <class Interface>
ComObject<Interface> Query(IUnknown* object) {
    Interface* found = nullptr;
    if (!object ||
        FAILED(object->QueryInterface(__uuidof(Interface), reinterpret_cast<void**>(&found)))) {
        return nullptr;
    }
    return ComObject<Interface>(found);
}

}  // namespace brenvolt
