// The system's libcurl, opened at its first use.

#include "platform/shared_library_posix.h"
#include "publish/curl_library.h"

namespace rach::publish {

namespace {

// Holds the opened library together with the table of its functions, since the pointers are valid
// only while the library stays open.
struct Loaded {
    SharedLibrary library{RACHOWNIKI_CURL_SONAME};
    CurlLibrary functions;
    bool complete = false;

    Loaded() {
        CurlLibrary& f = functions;
        // Stops at the first function that fails to bind, so the table may be partly filled;
        // LoadCurl hands it out only when every one was found. A new member of CurlLibrary needs
        // its line here, or it stays null while complete is true.
        complete = library.Bind(f.global_init, "curl_global_init") &&
                   library.Bind(f.version_info, "curl_version_info") &&
                   library.Bind(f.easy_init, "curl_easy_init") &&
                   library.Bind(f.easy_cleanup, "curl_easy_cleanup") &&
                   library.Bind(f.easy_setopt, "curl_easy_setopt") &&
                   library.Bind(f.easy_getinfo, "curl_easy_getinfo") &&
                   library.Bind(f.easy_perform, "curl_easy_perform") &&
                   library.Bind(f.multi_init, "curl_multi_init") &&
                   library.Bind(f.multi_cleanup, "curl_multi_cleanup") &&
                   library.Bind(f.multi_add_handle, "curl_multi_add_handle") &&
                   library.Bind(f.multi_remove_handle, "curl_multi_remove_handle") &&
                   library.Bind(f.multi_perform, "curl_multi_perform") &&
                   library.Bind(f.multi_poll, "curl_multi_poll") &&
                   library.Bind(f.multi_info_read, "curl_multi_info_read") &&
                   library.Bind(f.slist_append, "curl_slist_append") &&
                   library.Bind(f.slist_free_all, "curl_slist_free_all");
    }
};

}  // namespace

const CurlLibrary* LoadCurl(std::string* problem) {
    // The first call opens the library and later ones reuse the outcome, a failure included. The
    // returned pointer stays valid until the process ends.
    static const Loaded* const loaded = new Loaded();  // kept to the end, as the library is
    if (loaded->complete) return &loaded->functions;
    if (problem != nullptr) *problem = loaded->library.problem();
    return nullptr;
}

}  // namespace rach::publish
