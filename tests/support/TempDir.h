#pragma once
// A fresh directory for one test, removed with everything in it afterwards.
#include <string>
#include <string_view>

namespace testutil {

class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::string& Path() const { return path_; }
    // path/name
    std::string File(std::string_view name) const;
    void Write(std::string_view name, std::string_view bytes) const;
    std::string Read(std::string_view name) const;
    bool Exists(std::string_view name) const;

private:
    std::string path_;
};

// Whole-file helpers on native paths.
std::string ReadFile(const std::string& path);
void WriteFile(const std::string& path, std::string_view bytes);

} // namespace testutil
