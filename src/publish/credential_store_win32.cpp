// The Windows Credential Manager: a generic credential per destination.

#include <windows.h>
// After windows.h, whose types it uses.
#include <wincred.h>

#include "publish/credential_store.h"

namespace rach::publish {

namespace {

// Converts in two calls, the first for the length. MultiByteToWideChar fails on a length of 0,
// hence the early return.
std::wstring Wide(const std::string& utf8) {
    if (utf8.empty()) return {};
    const int size =
        MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), nullptr, 0);
    std::wstring out(static_cast<std::size_t>(size), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), out.data(), size);
    return out;
}

// The name under which all three operations find the entry; changing the prefix would orphan
// passwords already kept.
std::wstring Target(const Destination& destination) {
    return Wide("Rachowniki/" + CredentialName(destination));
}

class CredentialManagerStore final : public CredentialStore {
public:
    std::optional<std::string> Password(const Destination& destination) override {
        PCREDENTIALW found = nullptr;
        if (!CredReadW(Target(destination).c_str(), CRED_TYPE_GENERIC, 0, &found))
            return std::nullopt;
        // The blob is counted bytes without a closing zero, so its size must be given. Keep stores
        // the password's bytes as they are, and they come back unchanged.
        std::string password(reinterpret_cast<const char*>(found->CredentialBlob),
                             found->CredentialBlobSize);
        CredFree(found);
        return password;
    }

    bool Keep(const Destination& destination, const std::string& password) override {
        // Local copies, since CREDENTIALW takes pointers to non-const text; they must outlive the
        // CredWriteW call.
        std::wstring target = Target(destination);
        std::wstring user = Wide(destination.user);
        CREDENTIALW credential{};
        credential.Type = CRED_TYPE_GENERIC;
        credential.TargetName = target.data();
        credential.UserName = user.data();
        credential.CredentialBlobSize = static_cast<DWORD>(password.size());
        credential.CredentialBlob = reinterpret_cast<LPBYTE>(const_cast<char*>(password.data()));
        // Kept for this user's later logons on this computer, but not carried to other computers.
        credential.Persist = CRED_PERSIST_LOCAL_MACHINE;
        // Replaces an entry of the same target and type.
        return CredWriteW(&credential, 0) != FALSE;
    }

    void Forget(const Destination& destination) override {
        CredDeleteW(Target(destination).c_str(), CRED_TYPE_GENERIC, 0);
    }
};

}  // namespace

std::unique_ptr<CredentialStore> SystemCredentialStore() {
    return std::make_unique<CredentialManagerStore>();
}

}  // namespace rach::publish
