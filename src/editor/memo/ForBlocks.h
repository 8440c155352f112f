#pragma once
// Work over the store's blocks on a few threads, for the whole-text passes (layout, translation).
#include <algorithm>
#include <atomic>
#include <cstddef>
#include <thread>
#include <vector>

namespace memo {

// Runs work(block) for blocks [0, count) on up to threads threads, in chunks taken in turn. Fewer
// threads when the system gives fewer: the calling thread takes whatever chunks are left.
template <class Work>
void ForBlocks(std::size_t count, unsigned threads, Work&& work)
{
    constexpr std::size_t kChunk = 16;
    const std::size_t chunks = (count + kChunk - 1) / kChunk;
    threads = unsigned(std::min<std::size_t>(threads, chunks));
    std::atomic<std::size_t> next{0};
    auto run = [&] {
        for (std::size_t c; (c = next.fetch_add(1)) < chunks;)
            for (std::size_t b = c * kChunk, e = std::min(count, b + kChunk); b < e; ++b) work(b);
    };
    std::vector<std::thread> pool;
    pool.reserve(threads > 0 ? threads - 1 : 0);
    try {
        for (unsigned i = 1; i < threads; ++i) pool.emplace_back(run);
    } catch (...) {
    }
    run();
    for (auto& t : pool) t.join();
}

} // namespace memo
