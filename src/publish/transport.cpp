#include "publish/transport.h"

#include "platform/file_io.h"

namespace rach::publish {

std::string UploadTemporaryName(std::string_view fileName) {
    // The form of the program's local temporary files, with a fixed part for the random one.
    return TemporaryName(fileName, "upload");
}

}  // namespace rach::publish
