#include "platform/read_ahead.h"

namespace rach {

// Nothing asked of Windows: no cold reading has been measured there.
bool ReadAheadWhenNotCached(std::FILE*, std::uintmax_t, const std::vector<FileRange>&) noexcept {
    return false;
}

}  // namespace rach
