#pragma once
// libcurl, loaded with dlopen on a thread of its own from the start of the
// process: a fresh launch lays out its first screen meanwhile instead of
// mapping and relocating libcurl and the libraries it brings before main().
// Its functions are looked up once, by name; every use goes through
// curlLibrary(), which waits for the load when it is still under way.
#include <curl/curl.h>

namespace platform::net {

struct CurlLibrary {
  decltype(&curl_global_init) global_init;
  decltype(&curl_easy_init) easy_init;
  decltype(&curl_easy_cleanup) easy_cleanup;
  decltype(&curl_easy_setopt) easy_setopt;
  decltype(&curl_easy_getinfo) easy_getinfo;
  decltype(&curl_easy_pause) easy_pause;
  decltype(&curl_easy_strerror) easy_strerror;
  decltype(&curl_multi_init) multi_init;
  decltype(&curl_multi_cleanup) multi_cleanup;
  decltype(&curl_multi_setopt) multi_setopt;
  decltype(&curl_multi_add_handle) multi_add_handle;
  decltype(&curl_multi_remove_handle) multi_remove_handle;
  decltype(&curl_multi_socket_action) multi_socket_action;
  decltype(&curl_multi_info_read) multi_info_read;
  decltype(&curl_slist_append) slist_append;
  decltype(&curl_slist_free_all) slist_free_all;
  decltype(&curl_url) url;
  decltype(&curl_url_cleanup) url_cleanup;
  decltype(&curl_url_get) url_get;
  decltype(&curl_url_set) url_set;
  decltype(&curl_free) free;
  decltype(&curl_getdate) getdate;
};

// Starts loading libcurl (and its global initialisation) on a thread of its
// own; later calls do nothing. Called as the process starts, before any
// thread that reads the environment (it sets a variable for what libcurl
// loads).
void startLoadingCurl();

// Waits until the thread startLoadingCurl() began has ended, the load
// finished or not; does nothing when none was begun. Every way out of the
// process passes here, so that none ends while libcurl (and OpenSSL with it)
// initialises or holds that thread's state.
void endCurlLoading();

// libcurl's functions, once loaded and initialised: waits for a load under
// way, or loads here when none was started. A process without libcurl ends
// here, with the reason on stderr, as one started without a linked library
// would.
const CurlLibrary& curlLibrary();

}  // namespace platform::net
