#pragma once

#include <filesystem>
#include <string>
#include <string_view>

// A shared library loaded at run time, unloaded when the object goes. Only
// an absolute path is loaded, so the loader never searches its own folders
// for a name.
class SharedLibrary {
public:
    SharedLibrary() = default;
    ~SharedLibrary();
    SharedLibrary(const SharedLibrary&) = delete;
    SharedLibrary& operator=(const SharedLibrary&) = delete;

    // False with the loader's reason in error when the file is not loaded.
    bool Load(const std::filesystem::path& path, std::string& error);
    void Unload();
    bool IsLoaded() const { return _handle != nullptr; }

    // The exported symbol's address, or null when it is missing.
    void* Symbol(std::string_view name) const;
    template <typename Function>
    Function Entry(std::string_view name) const
    {
        return reinterpret_cast<Function>(Symbol(name));
    }

private:
    void* _handle = nullptr;
};
