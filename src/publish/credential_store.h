#pragma once
// Passwords of destinations in the system's credential store (the Secret Service on Linux, the
// Credential Manager on Windows), never in the settings or a file of the program.

#include <memory>
#include <optional>
#include <string>

#include "publish/destination.h"

namespace rach::publish {

class CredentialStore {
public:
    virtual ~CredentialStore() = default;
    // Nothing when none is kept or the store cannot be reached (no desktop session).
    virtual std::optional<std::string> Password(const Destination& destination) = 0;
    // Whether the store took it.
    virtual bool Keep(const Destination& destination, const std::string& password) = 0;
    virtual void Forget(const Destination& destination) = 0;
};

// The store of this system.
std::unique_ptr<CredentialStore> SystemCredentialStore();

// What a password is kept under: the destination without its folder ("sftp://user@host:port").
std::string CredentialName(const Destination& destination);

}  // namespace rach::publish
