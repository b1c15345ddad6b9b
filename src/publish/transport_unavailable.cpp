// The transport of a build without libcurl: every call says so, in Polish.

#include "publish/transport.h"

namespace rach::publish {

namespace {

class UnavailableTransport final : public Transport {
public:
    void Check() override { Refuse(); }
    void Upload(const std::string&, std::string_view) override { Refuse(); }
    void Remove(const std::string&) override { Refuse(); }

private:
    [[noreturn]] static void Refuse() {
        throw PublishError(Failure::notAvailable, kPublishingNotAvailable);
    }
};

}  // namespace

std::unique_ptr<Transport> MakeTransport(const Destination&, const Trust&, const Credentials&,
                                         const std::atomic<bool>*) {
    return std::make_unique<UnavailableTransport>();
}

bool PublishingAvailable() { return false; }

}  // namespace rach::publish
