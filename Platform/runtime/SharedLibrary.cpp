#include "Platform/runtime/SharedLibrary.h"

#include <dlfcn.h>

namespace platform {

std::unique_ptr<SharedLibrary> SharedLibrary::open(std::string_view soname, std::string& why) {
    const std::string name(soname);
    // A bare file name makes the loader search only its own library path.
    if (name.empty() || name.find('/') != std::string::npos) {
        why = "not a library name: " + name;
        return nullptr;
    }
    void* handle = ::dlopen(name.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
        const char* error = ::dlerror();
        why = error ? error : "cannot open " + name;
        return nullptr;
    }
    return std::unique_ptr<SharedLibrary>(new SharedLibrary(handle, name));
}

void* SharedLibrary::symbol(const char* name) const {
    return ::dlsym(handle_, name);
}

}  // namespace platform
