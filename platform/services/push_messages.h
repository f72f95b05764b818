// Push messaging as the game sees it: a registration token once the install is registered, and
// messages as they arrive, both on the main thread. The token identifies the install to the
// sender and is a secret: nothing may write it to a log.
#pragma once
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace eng {

struct PushMessage {
  struct Notification {
    std::string title, body;
  };
  std::optional<Notification> notification;
  std::vector<std::pair<std::string, std::string>> data;  // in the sender's order
};

class IPushMessages {
 public:
  virtual ~IPushMessages() = default;
  // Replaces the listeners. The token comes when registration finishes (at once when it has).
  virtual void Listen(std::function<void(const std::string& token)> onToken,
                      std::function<void(const PushMessage&)> onMessage) = 0;
};

// Never registers, never delivers.
class NullPushMessages final : public IPushMessages {
 public:
  void Listen(std::function<void(const std::string&)>, std::function<void(const PushMessage&)>) override {}
};

// The desktop stand-in: registers at once with a random token made for this run, and delivers
// the messages that Deliver is handed (tests and tools raise them).
class LocalPushMessages final : public IPushMessages {
 public:
  LocalPushMessages();
  void Listen(std::function<void(const std::string&)> onToken, std::function<void(const PushMessage&)> onMessage) override;
  void Deliver(const PushMessage& message);
  const std::string& token() const { return token_; }

 private:
  std::string token_;
  std::function<void(const PushMessage&)> onMessage_;
};

}  // namespace eng
