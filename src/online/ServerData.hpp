#pragma once
#include <memory>
#include <string>
#include <vector>

class Main;

// The server bootstrap: one request, at construction, that tells where the operation scripts live,
// the delays of a duel and an optional server notice. Failed attempts repeat every 2.5 s; the app
// quits at the 67th failure (on iOS the attempts go on).
class ServerData {
public:
    explicit ServerData(Main& m);
    ~ServerData();
    ServerData(const ServerData&) = delete;
    ServerData& operator=(const ServerData&) = delete;

    Main& main;
    std::string serverURL;                // base of the operation scripts, ends with "/"; empty until the reply
    bool isLoad = false;                  // the reply has been read
    std::vector<std::string> info_array;  // the notice's fields
    std::string status;                   // field 0 of the notice
    std::string infoMessage;              // the notice as received ("#"-separated), for the home screen
    unsigned retryCounter = 0;            // attempts sent so far
    std::string addressProblem;           // why the bootstrap address or the base address was refused

    // One attempt, unless the reply has been read.
    void retryConnect();
    // The reply body: Base64 of "base||delays||notice" in the server cipher.
    void serverDataHandler(const std::string& body);
    void serverErrorHandler(const std::string& reason);

    static constexpr unsigned kMaxAttempts = 67;
    static constexpr const char* kRetry = "retryConnect";

    // The bilingual message for a server address that the address rule refuses.
    static std::string refusedAddressText(unsigned lng, const std::string& why);

private:
    std::vector<std::pair<std::string, std::string>> form_;
    std::string url_;
    bool inFlight_ = false;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);  // a reply after this is gone is dropped
};
