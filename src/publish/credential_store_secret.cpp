// The Secret Service (GNOME Keyring, KWallet) through libsecret, opened at the first password
// asked for or kept: the program's start maps neither it nor glib.

#include <libsecret/secret.h>

#include "platform/shared_library_posix.h"
#include "publish/credential_store.h"

namespace rach::publish {

namespace {

// The libsecret functions as pointers, found by name at run time. decltype takes each type from
// the header, so calls are checked as if the library were linked, while the header's declarations
// alone need no linking.
struct Secret {
    SharedLibrary library{RACHOWNIKI_SECRET_SONAME};
    decltype(&secret_password_lookup_sync) lookup = nullptr;
    decltype(&secret_password_store_sync) store = nullptr;
    decltype(&secret_password_clear_sync) clear = nullptr;
    decltype(&secret_password_free) freePassword = nullptr;
    decltype(&g_error_free) errorFree = nullptr;  // glib's, found through libsecret
    bool complete = false;

    Secret() {
        // The chain stops at the first name that fails to bind and leaves the later pointers null,
        // so the functions may be called only when complete is true.
        complete = library.Bind(lookup, "secret_password_lookup_sync") &&
                   library.Bind(store, "secret_password_store_sync") &&
                   library.Bind(clear, "secret_password_clear_sync") &&
                   library.Bind(freePassword, "secret_password_free") &&
                   library.Bind(errorFree, "g_error_free");
    }
};

// Null without the library: then no password is kept, as where no store can be reached.
const Secret* LoadSecret() {
    // Built once, even when several threads ask first at the same time. A failed load is
    // remembered as well and not tried again until the program restarts.
    static const Secret* const loaded = new Secret();  // kept to the end, as the library is
    return loaded->complete ? loaded : nullptr;
}

const SecretSchema* Schema() {
    // One text attribute, "serwer", identifies a password; the entry with a null name ends the
    // list. Lookup, store and clear must all use this schema and attribute, or they would not find
    // each other's entries.
    static const SecretSchema schema = {
        "pl.rachowniki.Serwer",
        SECRET_SCHEMA_NONE,
        {{"serwer", SECRET_SCHEMA_ATTRIBUTE_STRING}, {nullptr, SECRET_SCHEMA_ATTRIBUTE_STRING}},
        0,
        nullptr,
        nullptr,
        nullptr,
        nullptr,
        nullptr,
        nullptr,
        nullptr};
    return &schema;
}

class SecretServiceStore final : public CredentialStore {
public:
    std::optional<std::string> Password(const Destination& destination) override {
        const Secret* secret = LoadSecret();
        if (secret == nullptr) return std::nullopt;
        GError* error = nullptr;
        // The attributes are pairs of name and value closed by a null pointer; without it the
        // variadic call would read past its arguments. The temporary string from CredentialName
        // lives until the call returns.
        gchar* found = secret->lookup(Schema(), nullptr, &error, "serwer",
                                      CredentialName(destination).c_str(), nullptr);
        if (error != nullptr) secret->errorFree(error);
        if (found == nullptr) return std::nullopt;
        // Copied first, because the buffer belongs to libsecret and goes back through its own free
        // function.
        std::string password(found);
        secret->freePassword(found);
        return password;
    }

    bool Keep(const Destination& destination, const std::string& password) override {
        const Secret* secret = LoadSecret();
        if (secret == nullptr) return false;
        GError* error = nullptr;
        const std::string name = CredentialName(destination);
        const std::string label = "Rachowniki: " + name;
        // An entry with the same attribute is replaced, so a changed password leaves no second one
        // behind. The label is only what a keyring manager shows; lookups go by "serwer".
        const gboolean kept =
            secret->store(Schema(), SECRET_COLLECTION_DEFAULT, label.c_str(), password.c_str(),
                          nullptr, &error, "serwer", name.c_str(), nullptr);
        if (error != nullptr) secret->errorFree(error);
        return kept != FALSE;
    }

    void Forget(const Destination& destination) override {
        const Secret* secret = LoadSecret();
        if (secret == nullptr) return;
        GError* error = nullptr;
        // The result is not passed on: having nothing to remove and failing to remove look the
        // same to the caller.
        secret->clear(Schema(), nullptr, &error, "serwer", CredentialName(destination).c_str(),
                      nullptr);
        if (error != nullptr) secret->errorFree(error);
    }
};

}  // namespace

std::unique_ptr<CredentialStore> SystemCredentialStore() {
    return std::make_unique<SecretServiceStore>();
}

}  // namespace rach::publish
