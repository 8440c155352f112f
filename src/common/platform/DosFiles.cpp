/*
 * Runs a DOS-style file search as a snapshot. FindFirst splits the path into directory and mask,
 * reads the whole directory once, filters and sorts the entries into a shared FindState, and hands
 * out the first; FindNext only steps through that list. A TSearchRec refers to its entry by index
 * into the shared state, so copies share one open directory and one set of cached attributes. The
 * directory stays open until the last record holding the state lets go of it, since late attribute
 * reads and OpenRead work relative to it.
 */
#include "common/platform/DosFiles.h"

#include "common/platform/CodePages.h"
#include "common/platform/DosNames.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <vector>

namespace DosFiles {

struct FindEntry {
    std::string name;    // Windows-1251
    std::string native;  // as the directory holds it
    bool directory = false;
    bool hidden = false;
    bool statted = false;  // attr and size below are known
    unsigned char attr = 0;
    std::int64_t size = 0;
};

struct FindState {
    ~FindState()
    {
        if (dir) ::closedir(dir);
    }
    DIR* dir = nullptr;     // kept open for the entries' attributes and for opening them
    std::string nativeDir;  // ends in "/" unless empty (current directory)
    std::vector<FindEntry> entries;
    std::size_t next = 0;
};

namespace {

// Names and masks are compared byte by byte, which is one character per byte in Windows-1251. Both
// pointers come with explicit lengths, so neither needs a terminating zero.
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
            // Name "ABAC" against "*AC": "A" matches, "B" fails against "C", so the star takes "A"
            // and then "B", and the retry from the second "A" succeeds. Only the latest star is
            // retried, so there is no recursion.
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

// These masks need their own test because as a plain pattern "*.*" would demand a dot and miss
// "Makefile".
bool IsEveryName(std::string_view mask) { return mask == "*.*" || mask == "*"; }

// Needs e.directory and e.hidden set beforehand, as both feed the attribute byte.
void FillAttr(FindEntry& e, const struct stat& st)
{
    e.attr = e.directory ? faDirectory : faArchive;
    if (!(st.st_mode & S_IWUSR)) e.attr |= faReadOnly;
    if (e.hidden) e.attr |= faHidden;
    e.size = e.directory ? 0 : st.st_size;
    e.statted = true;
}

// What kind of entry d is, or false when it is not listed at all. A link counts as what it points to
// when that is a regular file; a link to a directory is not followed, so the tree has no loops.
bool Classify(int dirFd, const dirent* d, FindEntry& e)
{
    struct stat st;
    switch (d->d_type) {
    case DT_DIR: e.directory = true; return true;
    case DT_REG: return true;
    case DT_LNK:
        if (::fstatat(dirFd, d->d_name, &st, 0) != 0 || !S_ISREG(st.st_mode)) return false;
        FillAttr(e, st);
        return true;
    case DT_UNKNOWN:
        if (::fstatat(dirFd, d->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0) return false;
        // The second call overwrites st with the link's target, so the tests below see the regular
        // file and not the link.
        if (S_ISLNK(st.st_mode) && (::fstatat(dirFd, d->d_name, &st, 0) != 0 || !S_ISREG(st.st_mode))) return false;
        if (!S_ISDIR(st.st_mode) && !S_ISREG(st.st_mode)) return false;
        e.directory = S_ISDIR(st.st_mode);
        FillAttr(e, st);
        return true;
    default: return false;
    }
}

// The entry rec stands on, with attributes filled in on first use; null before a successful search
// and after FindClose. The result is stored in the shared state, so a copy of rec does not ask the
// file system again.
FindEntry* Current(const TSearchRec& rec)
{
    FindState* s = rec.state.get();
    if (!s || rec.index == 0 || rec.index > s->entries.size()) return nullptr;
    FindEntry* e = &s->entries[rec.index - 1];
    if (!e->statted) {
        struct stat st;
        // Following links is right here: a link is listed only when it leads to a regular file,
        // and its target's size is the one wanted.
        if (::fstatat(::dirfd(s->dir), e->native.c_str(), &st, 0) == 0) {
            FillAttr(*e, st);
        } else {
            // Gone since the listing: what the listing said.
            e->attr = (e->directory ? faDirectory : faArchive) | (e->hidden ? faHidden : 0);
            e->statted = true;
        }
    }
    return e;
}

// On the end of the list rec is left untouched, so it still names the last entry found.
int Advance(TSearchRec& rec)
{
    FindState* s = rec.state.get();
    if (!s || s->next >= s->entries.size()) return 18;  // DOS "no more files"
    rec.Name = s->entries[s->next++].name;
    // next has already moved on, so it equals the 1-based index of the entry just taken: the first
    // entry has index 1, and 0 stays free to mean "none".
    rec.index = s->next;
    return 0;
}

} // namespace

bool MatchesMask(std::string_view name, std::string_view mask)
{
    if (IsEveryName(mask)) return true;
    if (GlobUpper(name, mask)) return true;
    // For "read" and "READ.*" the plain match fails for want of a dot; dropping the last two
    // characters leaves "READ", which matches.
    bool noDot = name.find('.') == std::string_view::npos;
    if (noDot && mask.size() >= 2 && mask.substr(mask.size() - 2) == ".*")
        return GlobUpper(name, mask.substr(0, mask.size() - 2));
    if (noDot && !mask.empty() && mask.back() == '.') return GlobUpper(name, mask.substr(0, mask.size() - 1));
    return false;
}

unsigned char TSearchRec::Attr() const
{
    const FindEntry* e = Current(*this);
    return e ? e->attr : 0;
}

std::int64_t TSearchRec::Size() const
{
    const FindEntry* e = Current(*this);
    return e ? e->size : 0;
}

bool TSearchRec::IsDirectory() const
{
    return state && index > 0 && state->entries[index - 1].directory;
}

std::string TSearchRec::NativePath() const
{
    if (!state || index == 0) return {};
    return state->nativeDir + state->entries[index - 1].native;
}

int TSearchRec::OpenRead() const
{
    if (!state || index == 0) {
        errno = ENOENT;
        return -1;
    }
    // Opening relative to the held directory still reaches the entry if the directory has been
    // renamed or the current directory has changed since the search.
    return ::openat(::dirfd(state->dir), state->entries[index - 1].native.c_str(),
                    O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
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
    // On success the stream owns dirFd and closedir closes it; only the failure branch may close
    // it by hand.
    state->dir = ::fdopendir(dirFd);
    if (!state->dir) {
        ::close(dirFd);
        return 3;
    }
    const unsigned special = faHidden | faSysFile | faDirectory | faVolumeID;
    const bool every = IsEveryName(mask);
    while (dirent* d = ::readdir(state->dir)) {
        auto name = FromNative(d->d_name);
        if (!name) continue;
        if (!every && !MatchesMask(*name, mask)) continue;
        FindEntry e;
        if (!Classify(dirFd, d, e)) continue;
        e.hidden = (*name)[0] == '.' && *name != "." && *name != "..";
        // Classify may have filled attr before hidden was known, so the bit is added afterwards.
        if (e.statted && e.hidden) e.attr |= faHidden;
        unsigned kind = (e.directory ? faDirectory : 0) | (e.hidden ? faHidden : 0);
        // Skips an entry having a special attribute the caller did not ask for. A hidden directory
        // has kind 0x12; with attr 0x10 the bit 0x02 remains and it is dropped, while an ordinary
        // file has kind 0 and passes.
        if (kind & special & ~attr) continue;
        e.name = std::move(*name);
        e.native = d->d_name;
        state->entries.push_back(std::move(e));
    }
    std::sort(state->entries.begin(), state->entries.end(), [](const FindEntry& x, const FindEntry& y) {
        int c = CodePages::lstrcmpi(x.name, y.name);
        // Linux can hold both "A" and "a", which compare equal here; the byte comparison gives
        // them a fixed order.
        return c != 0 ? c < 0 : x.name < y.name;
    });
    rec.state = std::move(state);
    return Advance(rec);
}

int FindNext(TSearchRec& rec) { return Advance(rec); }

// Drops only this record's share; a copy still holding the state can go on reading and opening its
// entry.
void FindClose(TSearchRec& rec) { rec.state.reset(); }

} // namespace DosFiles
