#pragma once

// A system library opened on first use instead of at launch: a feature the idle program may never
// use (the web loader, vector icons, the phone's video encoders) then costs it no pages, no
// relocations and none of its dependencies' start-up until it runs once.

#include <memory>
#include <string>
#include <string_view>

namespace platform {

class SharedLibrary {
public:
    SharedLibrary(const SharedLibrary&) = delete;
    SharedLibrary& operator=(const SharedLibrary&) = delete;

    // Opens the library `soname` ("libcurl.so.4"), looked up only where the dynamic loader finds
    // the program's own libraries; a name holding a path is refused. Null with the reason in `why`.
    // An opened library stays loaded for the life of the process (libraries that register types
    // or keep global state cannot be unloaded safely).
    static std::unique_ptr<SharedLibrary> open(std::string_view soname, std::string& why);

    // The address of `name`, or null when the library has no such symbol.
    void* symbol(const char* name) const;

    // `symbol` as a function of type F; false with `why` naming the missing symbol.
    template <class F>
    bool bind(F*& out, const char* name, std::string& why) const {
        out = reinterpret_cast<F*>(symbol(name));
        if (!out) why = soname_ + " has no " + name;
        return out != nullptr;
    }

    const std::string& soname() const { return soname_; }

private:
    SharedLibrary(void* handle, std::string soname) : handle_(handle), soname_(std::move(soname)) {}

    void* handle_;
    std::string soname_;
};

}  // namespace platform
