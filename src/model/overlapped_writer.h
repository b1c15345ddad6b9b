#pragma once
// Writes a file's pieces on a thread of its own, so that formatting the next piece and writing
// this one overlap: a save then costs about the longer of the two rather than their sum.

#include <condition_variable>
#include <exception>
#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>

namespace rach {

class OverlappedWriter {
public:
    // write takes one piece at a time, in order, on the writer's thread; it may throw.
    explicit OverlappedWriter(std::function<void(std::string_view)> write);
    // Waits for the piece being written; what was not written stays unwritten.
    ~OverlappedWriter();
    OverlappedWriter(const OverlappedWriter&) = delete;
    OverlappedWriter& operator=(const OverlappedWriter&) = delete;

    // Copies the piece and returns while it is written, once the one before it is. Throws what
    // the writing of an earlier piece threw.
    void Write(std::string_view piece);
    // Returns when every piece is written; throws what their writing threw.
    void Finish();

private:
    void Run();
    void Stop();

    std::function<void(std::string_view)> write_;
    std::mutex lock_;
    std::condition_variable changed_;
    std::string pending_;  // the next piece to write
    bool hasPending_ = false;
    bool writing_ = false;
    bool stopping_ = false;
    std::exception_ptr failure_;
    std::thread thread_;
};

}  // namespace rach
