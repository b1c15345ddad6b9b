// The Secret Service (GNOME Keyring, KWallet) through libsecret.

#include <libsecret/secret.h>

#include "publish/credential_store.h"

namespace rach::publish {

namespace {

const SecretSchema* Schema() {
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
        GError* error = nullptr;
        gchar* found = secret_password_lookup_sync(Schema(), nullptr, &error, "serwer",
                                                   CredentialName(destination).c_str(), nullptr);
        if (error != nullptr) g_error_free(error);
        if (found == nullptr) return std::nullopt;
        std::string password(found);
        secret_password_free(found);
        return password;
    }

    bool Keep(const Destination& destination, const std::string& password) override {
        GError* error = nullptr;
        const std::string name = CredentialName(destination);
        const std::string label = "Rachowniki: " + name;
        const gboolean kept = secret_password_store_sync(Schema(), SECRET_COLLECTION_DEFAULT,
                                                         label.c_str(), password.c_str(), nullptr,
                                                         &error, "serwer", name.c_str(), nullptr);
        if (error != nullptr) g_error_free(error);
        return kept != FALSE;
    }

    void Forget(const Destination& destination) override {
        GError* error = nullptr;
        secret_password_clear_sync(Schema(), nullptr, &error, "serwer",
                                   CredentialName(destination).c_str(), nullptr);
        if (error != nullptr) g_error_free(error);
    }
};

}  // namespace

std::unique_ptr<CredentialStore> SystemCredentialStore() {
    return std::make_unique<SecretServiceStore>();
}

}  // namespace rach::publish
