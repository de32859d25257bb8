/*
 * Owns one dlopen handle, null while nothing is loaded; addresses from Symbol hold only until that
 * handle is closed.
 */
#include "app/system/SharedLibrary.h"

#include <dlfcn.h>

#include <utility>

SharedLibrary::~SharedLibrary() { Unload(); }

bool SharedLibrary::Load(const std::filesystem::path& path, std::string& error)
{
    // The former library goes first, so a failed load leaves the object empty.
    Unload();
    if (!path.is_absolute()) {
        error = "not an absolute path: " + path.string();
        return false;
    }
    // RTLD_NOW makes an unresolved function fail here, not at its first call.
    _handle = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (_handle == nullptr) {
        const char* reason = ::dlerror();
        error = reason != nullptr ? reason : "cannot be loaded: " + path.string();
        return false;
    }
    return true;
}

void SharedLibrary::Unload()
{
    if (_handle != nullptr)
        ::dlclose(std::exchange(_handle, nullptr));
}

void* SharedLibrary::Symbol(std::string_view name) const
{
    if (_handle == nullptr)
        return nullptr;
    // dlsym needs a terminating null, which a string_view may lack.
    const std::string text(name);
    return ::dlsym(_handle, text.c_str());
}
