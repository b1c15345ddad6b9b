#pragma once
// A system library opened when a command first needs it rather than at the program's start:
// each library the dynamic linker maps and binds before main() is paid by every command, even
// one that never calls it (libcurl brings some forty more, 4 to 5 ms of each start, and far more
// with a cold page cache). Only the *_posix.cpp files of the layers include it.

#include <string>

namespace rach {

// Never closed: the functions bound from it may be called until the program ends, and libraries
// such as libcurl and glib are not made to be unloaded.
class SharedLibrary {
public:
    // soname as the system installs it ("libcurl.so.4"); nothing is thrown when it is missing.
    explicit SharedLibrary(const char* soname);
    SharedLibrary(const SharedLibrary&) = delete;
    SharedLibrary& operator=(const SharedLibrary&) = delete;

    // Points function at the library's symbol name; false, with the reason kept for problem(),
    // when the library or the symbol is missing.
    template <class Function>
    bool Bind(Function*& function, const char* name) {
        function = reinterpret_cast<Function*>(Symbol(name));
        return function != nullptr;
    }

    // The soname and the system's reason when the library or a symbol was missing, else empty.
    const std::string& problem() const { return problem_; }

private:
    void* Symbol(const char* name);

    void* handle_ = nullptr;
    std::string soname_;
    std::string problem_;
};

}  // namespace rach
