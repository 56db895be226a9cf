#pragma once
// RAII owners of libcurl's C handles.

#include <curl/curl.h>

#include <string>

namespace wf::net {

// Runs curl_global_init once per process; every handle is made after it (curl_easy_init would
// otherwise run it itself, unguarded against other threads).
void ensure_curl_initialised();

class CurlEasy {
public:
    CurlEasy() : handle_((ensure_curl_initialised(), curl_easy_init())) {}
    ~CurlEasy() {
        if (handle_) curl_easy_cleanup(handle_);
    }
    CurlEasy(const CurlEasy&) = delete;
    CurlEasy& operator=(const CurlEasy&) = delete;

    CURL* get() const { return handle_; }

private:
    CURL* handle_;
};

class CurlHeaderList {
public:
    CurlHeaderList() = default;
    ~CurlHeaderList() { curl_slist_free_all(list_); }
    CurlHeaderList(const CurlHeaderList&) = delete;
    CurlHeaderList& operator=(const CurlHeaderList&) = delete;

    // False when libcurl could not allocate the entry.
    bool append(const std::string& line) {
        curl_slist* grown = curl_slist_append(list_, line.c_str());
        if (!grown) return false;
        list_ = grown;
        return true;
    }
    curl_slist* get() const { return list_; }

private:
    curl_slist* list_ = nullptr;
};

}  // namespace wf::net
