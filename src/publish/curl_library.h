#pragma once
// The libcurl functions the transport calls. Windows links its own libcurl into the programs;
// elsewhere the system's is opened at the first transport, so that a command which sends
// nothing does not map it and the forty libraries it needs at its start.

#include <curl/curl.h>

#include <string>

namespace rach::publish {

struct CurlLibrary {
    decltype(&curl_global_init) global_init = nullptr;
    decltype(&curl_version_info) version_info = nullptr;
    decltype(&curl_easy_init) easy_init = nullptr;
    decltype(&curl_easy_cleanup) easy_cleanup = nullptr;
    decltype(&curl_easy_setopt) easy_setopt = nullptr;
    decltype(&curl_easy_getinfo) easy_getinfo = nullptr;
    decltype(&curl_easy_perform) easy_perform = nullptr;
    decltype(&curl_multi_init) multi_init = nullptr;
    decltype(&curl_multi_cleanup) multi_cleanup = nullptr;
    decltype(&curl_multi_add_handle) multi_add_handle = nullptr;
    decltype(&curl_multi_remove_handle) multi_remove_handle = nullptr;
    decltype(&curl_multi_perform) multi_perform = nullptr;
    decltype(&curl_multi_poll) multi_poll = nullptr;
    decltype(&curl_multi_info_read) multi_info_read = nullptr;
    decltype(&curl_slist_append) slist_append = nullptr;
    decltype(&curl_slist_free_all) slist_free_all = nullptr;
};

// The library, ready to call; null when it cannot be opened, and then problem (when given)
// holds why, in the system's words. Safe to call from several threads.
const CurlLibrary* LoadCurl(std::string* problem = nullptr);

}  // namespace rach::publish
