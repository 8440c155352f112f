/*
 * Makes a uniquely named directory, builds paths and reads or writes files inside it, and deletes
 * it on destruction.
 */
#include "support/TempDir.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace testutil {

TempDir::TempDir()
{
    std::string templ = (std::filesystem::temp_directory_path() / "velmora-test-XXXXXX").string();
    // mkdtemp fills in the X's in place, so templ becomes the real path.
    if (!::mkdtemp(templ.data())) throw std::runtime_error("mkdtemp failed");
    path_ = templ;
}

TempDir::~TempDir()
{
    std::error_code ec;
    // remove_all needs owner rights to list and delete entries, and a test may have taken them off
    // this directory.
    std::filesystem::permissions(path_, std::filesystem::perms::owner_all, std::filesystem::perm_options::add, ec);
    std::filesystem::remove_all(path_, ec);
}

std::string TempDir::File(std::string_view name) const { return path_ + "/" + std::string(name); }
void TempDir::Write(std::string_view name, std::string_view bytes) const { WriteFile(File(name), bytes); }
std::string TempDir::Read(std::string_view name) const { return ReadFile(File(name)); }
bool TempDir::Exists(std::string_view name) const { return std::filesystem::exists(File(name)); }

std::string ReadFile(const std::string& path)
{
    // A file that can't be opened gives an empty string.
    std::ifstream in(path, std::ios::binary);
    std::ostringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

void WriteFile(const std::string& path, std::string_view bytes)
{
    // Old content is dropped; the parent directory must already exist.
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), std::streamsize(bytes.size()));
}

} // namespace testutil
