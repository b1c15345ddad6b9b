#include "platform/shared_library_posix.h"

#include <dlfcn.h>

namespace rach {

SharedLibrary::SharedLibrary(const char* soname) : soname_(soname) {
    // Bound at once: a symbol missing from an older library is found here, not in a call.
    handle_ = dlopen(soname, RTLD_NOW | RTLD_LOCAL);
    if (handle_ == nullptr) {
        const char* reason = dlerror();
        problem_ = reason != nullptr ? reason : soname_;
    }
}

void* SharedLibrary::Symbol(const char* name) {
    if (handle_ == nullptr) return nullptr;
    dlerror();
    void* symbol = dlsym(handle_, name);
    if (symbol == nullptr && problem_.empty()) {
        const char* reason = dlerror();
        problem_ = reason != nullptr ? std::string(reason) : soname_ + ": " + name;
    }
    return symbol;
}

}  // namespace rach
