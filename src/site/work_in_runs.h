#pragma once
// Many small pieces of work (the pages of a site) shared by a few threads, in runs of pieces
// that follow one another, with a failure told as doing them in order would tell it.

#include <atomic>
#include <cstddef>
#include <functional>

namespace rach::site {

// Does work(worker, item) for every item 0 .. count - 1, each once, on up to `workers` threads
// (the calling one is worker 0; fewer when no more can be started). A thread takes `run` items
// that follow one another at a time. When work throws, no item after the lowest failing one is
// started, every item before it is still done, and that item's exception is thrown here once
// all threads have stopped: the one a loop over the items in order would have thrown, whatever
// the threads' timing. When stop becomes true, no further item is started.
void WorkInRuns(std::size_t count, std::size_t workers, std::size_t run,
                const std::function<void(std::size_t worker, std::size_t item)>& work,
                const std::atomic<bool>* stop = nullptr);

}  // namespace rach::site
