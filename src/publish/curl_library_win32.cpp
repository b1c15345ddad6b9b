// The libcurl linked into the Windows programs.

#include "publish/curl_library.h"

namespace rach::publish {

// Cannot fail, so the problem text is left untouched and callers get the same non-null table each
// time.
const CurlLibrary* LoadCurl(std::string*) {
    // Designated initializers must follow the order of the members in CurlLibrary. A member left
    // out here still compiles but stays null, and calling it would crash.
    static const CurlLibrary linked{
        .global_init = &curl_global_init,
        .version_info = &curl_version_info,
        .easy_init = &curl_easy_init,
        .easy_cleanup = &curl_easy_cleanup,
        .easy_setopt = &curl_easy_setopt,
        .easy_getinfo = &curl_easy_getinfo,
        .easy_perform = &curl_easy_perform,
        .multi_init = &curl_multi_init,
        .multi_cleanup = &curl_multi_cleanup,
        .multi_add_handle = &curl_multi_add_handle,
        .multi_remove_handle = &curl_multi_remove_handle,
        .multi_perform = &curl_multi_perform,
        .multi_poll = &curl_multi_poll,
        .multi_info_read = &curl_multi_info_read,
        .slist_append = &curl_slist_append,
        .slist_free_all = &curl_slist_free_all,
    };
    return &linked;
}

}  // namespace rach::publish
