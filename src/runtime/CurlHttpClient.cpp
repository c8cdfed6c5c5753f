/*
 * Runs form posts and bounded GETs side by side on one curl multi handle, without threads of its
 * own. A request either becomes a Transfer, kept in transfers_ under its easy handle, or joins
 * refused_ with a reason. Nothing moves until pump is called: it reports the refusals, lets curl
 * work, then hands each completed transfer to finish, which releases the handle and calls one of
 * the two callbacks. Callbacks therefore run inside pump and may start new requests.
 */
#include "runtime/CurlHttpClient.hpp"

#include "runtime/HttpAddress.hpp"

#include <curl/curl.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <mutex>
#include <vector>

namespace rt {

namespace {

// curl's global setup must come before its other calls, and call_once keeps it to a single run
// however many clients are made.
void globalInit() {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

bool isUnreserved(unsigned char c) {
    return std::isalnum(c) || c == '-' || c == '.' || c == '_' || c == '~';
}

void encodeInto(std::string& out, const std::string& s) {
    static const char* hex = "0123456789ABCDEF";
    // Works on bytes, not characters: a space becomes %20 and the two UTF-8 bytes C3 A9 become
    // %C3%A9. Unsigned values keep the shift below within the 16 hex digits.
    for (unsigned char c : s) {
        if (isUnreserved(c)) {
            out.push_back(static_cast<char>(c));
        } else {
            out.push_back('%');
            out.push_back(hex[c >> 4]);
            out.push_back(hex[c & 15]);
        }
    }
}

} // namespace

// What one request needs until it ends. curl holds raw pointers to this object and its error
// buffer, so it must stay at one address while the easy handle lives.
struct CurlHttpClient::Transfer {
    CURL* easy = nullptr;
    std::string url;
    std::string body;
    size_t maxBody = 0;
    bool tooLarge = false;
    char error[CURL_ERROR_SIZE] = {};
    Reply reply;
    Fail fail;

    static size_t onData(char* data, size_t size, size_t n, void* self) {
        auto* t = static_cast<Transfer*>(self);
        const size_t len = size * n;
        // The bound itself is allowed: with maxBody 10 and 8 bytes held, a piece of 2 fits and a
        // piece of 3 stops the transfer.
        if (t->body.size() + len > t->maxBody) {
            t->tooLarge = true;
            return 0;  // stops the transfer with a write error
        }
        t->body.append(data, len);
        return len;
    }
};

std::string CurlHttpClient::encodeForm(const FormFields& fields) {
    std::string out;
    for (const auto& [k, v] : fields) {
        if (!out.empty()) out.push_back('&');
        encodeInto(out, k);
        out.push_back('=');
        encodeInto(out, v);
    }
    return out;
}

CurlHttpClient::CurlHttpClient() : CurlHttpClient(Limits{}) {}

CurlHttpClient::CurlHttpClient(Limits limits) : limits_(limits) {
    globalInit();
    multi_ = curl_multi_init();
}

CurlHttpClient::~CurlHttpClient() {
    // Each easy handle leaves the multi handle before its cleanup, and the multi handle goes last.
    // Requests still waiting end without a callback.
    for (auto& [easy, t] : transfers_) {
        curl_multi_remove_handle(static_cast<CURLM*>(multi_), t->easy);
        curl_easy_cleanup(t->easy);
    }
    transfers_.clear();
    if (multi_) curl_multi_cleanup(static_cast<CURLM*>(multi_));
}

void CurlHttpClient::post(const std::string& url, const FormFields& fields, Reply reply, Fail fail) {
    const std::string form = encodeForm(fields);
    start(url, &form, limits_.maxBodyBytes, std::move(reply), std::move(fail));
}

void CurlHttpClient::get(const std::string& url, size_t maxBytes, Reply reply, Fail fail) {
    start(url, nullptr, std::min(maxBytes, limits_.maxBodyBytes), std::move(reply), std::move(fail));
}

void CurlHttpClient::start(const std::string& url, const std::string* form, size_t maxBody, Reply reply, Fail fail) {
    std::string why = HttpAddress::problem(url);
    // The first reason found is kept, and no easy handle is created once there is one, so the
    // early return below has nothing to release.
    if (why.empty() && transfers_.size() >= limits_.maxInFlight) why = "too many requests under way";
    CURL* easy = why.empty() ? curl_easy_init() : nullptr;
    if (why.empty() && !easy) why = "cannot start a transfer";
    if (!why.empty()) {
        // Queued instead of called here, so the caller never gets its failure callback before post
        // or get has returned.
        refused_.emplace_back(std::move(fail), why);
        return;
    }
    auto t = std::make_unique<Transfer>();
    t->easy = easy;
    t->url = url;
    t->maxBody = maxBody;
    t->reply = std::move(reply);
    t->fail = std::move(fail);
    curl_easy_setopt(easy, CURLOPT_URL, url.c_str());
    // curl takes its own copy of the form, which is needed because the string in post is gone
    // before the transfer runs.
    if (form)
        curl_easy_setopt(easy, CURLOPT_COPYPOSTFIELDS, form->c_str());
    else
        curl_easy_setopt(easy, CURLOPT_HTTPGET, 1L);
    curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 0L);
    curl_easy_setopt(easy, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(easy, CURLOPT_SSL_VERIFYHOST, 2L);
    // the bundle replaced by the given file; the system's folder of authorities (CAPATH) stays
    if (!caFile_.empty()) curl_easy_setopt(easy, CURLOPT_CAINFO, caFile_.c_str());
    // Keeps curl from using signals for its time-outs, which would affect the whole process.
    curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS, limits_.connectTimeoutMs);
    curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS, limits_.totalTimeoutMs);
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &Transfer::onData);
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, t.get());
    curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, t->error);
    // plain HTTP goes only to loopback: never through a proxy that would carry it elsewhere
    if (!HttpAddress::isHttps(url)) curl_easy_setopt(easy, CURLOPT_PROXY, "");
    curl_multi_add_handle(static_cast<CURLM*>(multi_), easy);
    // Only the owning pointer moves into the map, so the addresses given to curl above stay valid.
    transfers_.emplace(easy, std::move(t));
}

void CurlHttpClient::pump() {
    // refusals first, each delivered once, even when a callback posts again
    std::deque<std::pair<Fail, std::string>> refused;
    // A request refused during these callbacks lands in the emptied queue and waits for the next
    // pump.
    refused.swap(refused_);
    for (auto& [fail, why] : refused)
        if (fail) fail(why);
    if (transfers_.empty()) return;
    int running = 0;
    curl_multi_perform(static_cast<CURLM*>(multi_), &running);
    // Results are copied out first because a message from curl does not outlive the removal of its
    // handle, which finish performs.
    std::vector<std::pair<void*, int>> done;
    int left = 0;
    while (CURLMsg* msg = curl_multi_info_read(static_cast<CURLM*>(multi_), &left))
        if (msg->msg == CURLMSG_DONE) done.emplace_back(msg->easy_handle, static_cast<int>(msg->data.result));
    for (auto& [easy, code] : done) finish(easy, code);
}

void CurlHttpClient::finish(void* easy, int code) {
    auto it = transfers_.find(easy);
    if (it == transfers_.end()) return;
    // Taken out of the map before any callback, so the finished request no longer counts towards
    // maxInFlight when the callback posts again.
    std::unique_ptr<Transfer> t = std::move(it->second);
    transfers_.erase(it);
    long status = 0;
    curl_easy_getinfo(t->easy, CURLINFO_RESPONSE_CODE, &status);
    curl_multi_remove_handle(static_cast<CURLM*>(multi_), t->easy);
    curl_easy_cleanup(t->easy);
    t->easy = nullptr;
    // This means the exchange completed, not that the server agreed: a 404 also goes to reply,
    // with its status.
    if (code == CURLE_OK) {
        if (t->reply) t->reply(static_cast<int>(status), t->body);
        return;
    }
    // The size limit comes first, since curl would report it only as a write error. Otherwise the
    // detailed error buffer is preferred, and the general text for the code serves when that is
    // empty.
    std::string why = t->tooLarge ? "reply larger than " + std::to_string(t->maxBody) + " bytes"
                                  : (t->error[0] ? std::string(t->error) : curl_easy_strerror(static_cast<CURLcode>(code)));
    if (t->fail) t->fail(why);
}

} // namespace rt
