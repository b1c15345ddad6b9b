#pragma once
// Makes a file's pieces on several threads at once and writes them one after another in their
// order: while one piece is written the next ones are being made, so a save costs about its
// writing alone rather than the making and the writing added up.

#include <cstddef>
#include <string_view>

#include "base/worker_pool.h"

namespace rach {

class PieceSteps {
public:
    // Takes the next piece's share of the work for worker; false when there is none left.
    // Called by one thread at a time, in the pieces' order.
    virtual bool Take(std::size_t worker) = 0;
    // Makes the piece worker took last and returns its bytes, kept until worker's next Take.
    // Called on several threads at once, each with its own worker.
    virtual std::string_view Make(std::size_t worker) = 0;
    // Writes one made piece. Called by one thread at a time, in the pieces' order.
    virtual void Write(std::string_view bytes) = 0;

protected:
    ~PieceSteps() = default;
};

// Runs the steps until Take finds no piece, with workers 0 .. workers - 1: worker 0 is the
// calling thread, which writes and makes a piece only when none is ready to write; the others
// take and make, each on a thread of its own (fewer where no more threads can be started). The
// first exception a step throws stops every worker, no piece is written after it, and it is
// thrown here once all have stopped. starting starts the other threads (see ThreadStarting).
void WritePiecesInOrder(PieceSteps& steps, std::size_t workers,
                        const ThreadStarting& starting = {});

}  // namespace rach
