/*
 * Reading and writing share one byte string and one position, as in a file: Write replaces or
 * appends there, Read copies from there, Seek moves it. Each Read and Write is logged before its
 * failure limit is checked, so a failing call shows up in the log too.
 */
#pragma once
// An in-memory stream that records how it is called and fails where a test says.
#include "editor/memo/MemoStream.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>
#include <string>
#include <vector>

namespace memotest {

class RecordingStream : public TMemoStream {
public:
    RecordingStream() = default;
    explicit RecordingStream(std::string bytes) : data(std::move(bytes)) {}

    std::size_t Read(void* buffer, std::size_t count) override
    {
        reads.push_back(count);
        // The current call is already counted here: with failReadAt = 2 two reads succeed and the
        // third returns 0.
        if (failReadAt >= 0 && std::int64_t(reads.size()) > failReadAt) return 0;
        // Seek can leave pos past the end; the inner min keeps the unsigned subtraction from
        // wrapping, so 5 bytes with pos 9 give 0.
        const std::size_t n = std::min(count, data.size() - std::min(data.size(), pos));
        if (n) std::memcpy(buffer, data.data() + pos, n);
        pos += n;
        return n;
    }
    std::size_t Write(const void* buffer, std::size_t count) override
    {
        writes.push_back(std::string(static_cast<const char*>(buffer), count));
        // A failing write reports half its count, 2 for 5 bytes, while data and pos stay as they
        // were.
        if (failWriteAt >= 0 && std::int64_t(writes.size()) > failWriteAt) return count / 2;
        data.replace(std::min(pos, data.size()), count, static_cast<const char*>(buffer), count);
        pos += count;
        return count;
    }
    std::int64_t Seek(std::int64_t offset, TSeekOrigin origin) override
    {
        const std::int64_t base = origin == TSeekOrigin::soBeginning ? 0
                                  : origin == TSeekOrigin::soCurrent ? std::int64_t(pos)
                                                                      : std::int64_t(data.size());
        pos = std::size_t(std::max<std::int64_t>(0, base + offset));
        return std::int64_t(pos);
    }

    std::string data;
    std::size_t pos = 0;
    std::vector<std::size_t> reads;
    std::vector<std::string> writes;
    std::int64_t failReadAt = -1;   // reads after this many give nothing
    std::int64_t failWriteAt = -1;  // writes after this many are short
};

// Builds bytes from numbers and characters: B({2, 'x', 2}).
inline std::string B(std::initializer_list<int> bytes)
{
    std::string s;
    for (int b : bytes) s += char(b);
    return s;
}

} // namespace memotest
