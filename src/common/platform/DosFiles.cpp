#include "common/platform/DosFiles.h"

#include "common/platform/CodePages.h"
#include "common/platform/DosNames.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <vector>

namespace DosFiles {

struct FindEntry {
    unsigned char attr;
    std::int64_t size;
    std::string name;    // Windows-1251
    std::string native;  // as the directory holds it
};

struct FindState {
    std::string nativeDir;  // ends in "/" unless empty (current directory)
    std::vector<FindEntry> entries;
    std::size_t next = 0;
};

namespace {

bool Glob(const unsigned char* n, std::size_t nl, const unsigned char* m, std::size_t ml)
{
    // Iterative wildcard match: on a mismatch after a "*", let that "*" take one more character.
    std::size_t i = 0, j = 0, starJ = std::string_view::npos, starI = 0;
    while (i < nl) {
        if (j < ml && (m[j] == '?' || m[j] == n[i])) {
            ++i;
            ++j;
        } else if (j < ml && m[j] == '*') {
            starJ = j++;
            starI = i;
        } else if (starJ != std::string_view::npos) {
            j = starJ + 1;
            i = ++starI;
        } else {
            return false;
        }
    }
    while (j < ml && m[j] == '*') ++j;
    return j == ml;
}

bool GlobUpper(std::string_view name, std::string_view mask)
{
    std::string n = CodePages::AnsiUpper(name), m = CodePages::AnsiUpper(mask);
    return Glob(reinterpret_cast<const unsigned char*>(n.data()), n.size(),
                reinterpret_cast<const unsigned char*>(m.data()), m.size());
}

bool IsEveryName(std::string_view mask) { return mask == "*.*" || mask == "*"; }

// The attribute of a directory entry, or false when the entry is not listed at all.
bool EntryAttr(int dirFd, const char* native, std::string_view name, unsigned char& attr, std::int64_t& size)
{
    struct stat st;
    if (::fstatat(dirFd, native, &st, AT_SYMLINK_NOFOLLOW) != 0) return false;
    if (S_ISLNK(st.st_mode)) {
        // A link counts as what it points to when that is a regular file; a link to a directory is not
        // followed, so the tree has no loops.
        if (::fstatat(dirFd, native, &st, 0) != 0 || !S_ISREG(st.st_mode)) return false;
    }
    if (S_ISDIR(st.st_mode)) {
        attr = faDirectory;
        size = 0;
    } else if (S_ISREG(st.st_mode)) {
        attr = faArchive;
        size = st.st_size;
    } else {
        return false;
    }
    if (!(st.st_mode & S_IWUSR)) attr |= faReadOnly;
    if (!name.empty() && name[0] == '.' && name != "." && name != "..") attr |= faHidden;
    return true;
}

int Advance(TSearchRec& rec)
{
    FindState* s = rec.state.get();
    if (!s || s->next >= s->entries.size()) return 18;  // DOS "no more files"
    const FindEntry& e = s->entries[s->next++];
    rec.Attr = e.attr;
    rec.Name = e.name;
    rec.Size = e.size;
    return 0;
}

} // namespace

bool MatchesMask(std::string_view name, std::string_view mask)
{
    if (IsEveryName(mask)) return true;
    if (GlobUpper(name, mask)) return true;
    bool noDot = name.find('.') == std::string_view::npos;
    if (noDot && mask.size() >= 2 && mask.substr(mask.size() - 2) == ".*")
        return GlobUpper(name, mask.substr(0, mask.size() - 2));
    if (noDot && !mask.empty() && mask.back() == '.') return GlobUpper(name, mask.substr(0, mask.size() - 1));
    return false;
}

std::string TSearchRec::NativePath() const
{
    if (!state || state->next == 0) return {};
    return state->nativeDir + state->entries[state->next - 1].native;
}

int FindFirst(std::string_view path, unsigned attr, TSearchRec& rec)
{
    rec = TSearchRec{};
    auto slash = path.rfind('/');
    std::string_view dir = slash == std::string_view::npos ? std::string_view() : path.substr(0, slash + 1);
    std::string_view mask = slash == std::string_view::npos ? path : path.substr(slash + 1);

    auto state = std::make_shared<FindState>();
    if (!dir.empty()) {
        state->nativeDir = NativeName(dir);
        if (state->nativeDir.empty() || state->nativeDir.back() != '/') state->nativeDir += '/';
    }
    int dirFd = ::open(state->nativeDir.empty() ? "." : state->nativeDir.c_str(),
                       O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dirFd < 0) return 3;  // DOS "path not found"
    DIR* d = ::fdopendir(dirFd);
    if (!d) {
        ::close(dirFd);
        return 3;
    }
    const unsigned special = faHidden | faSysFile | faDirectory | faVolumeID;
    const bool every = IsEveryName(mask);
    while (dirent* e = ::readdir(d)) {
        auto name = FromNative(e->d_name);
        if (!name) continue;
        if (!every && !MatchesMask(*name, mask)) continue;
        unsigned char a;
        std::int64_t size;
        if (!EntryAttr(dirFd, e->d_name, *name, a, size)) continue;
        if (a & special & ~attr) continue;
        state->entries.push_back({a, size, std::move(*name), e->d_name});
    }
    ::closedir(d);
    std::sort(state->entries.begin(), state->entries.end(), [](const FindEntry& x, const FindEntry& y) {
        int c = CodePages::lstrcmpi(x.name, y.name);
        return c != 0 ? c < 0 : x.name < y.name;
    });
    rec.state = std::move(state);
    return Advance(rec);
}

int FindNext(TSearchRec& rec) { return Advance(rec); }

void FindClose(TSearchRec& rec) { rec.state.reset(); }

} // namespace DosFiles
