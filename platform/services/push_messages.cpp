// The desktop push-messaging stand-in.
#include "platform/services/push_messages.h"

#include <random>
#include <sstream>

namespace eng {

// Joins four random numbers as hex text. They are not zero-padded, so the token's length can vary
// between runs.
LocalPushMessages::LocalPushMessages() {
  std::random_device rd;
  std::ostringstream ss;
  ss << std::hex;
  for (int i = 0; i < 4; ++i) ss << rd();
  token_ = ss.str();
}

void LocalPushMessages::Listen(std::function<void(const std::string&)> onToken,
                               std::function<void(const PushMessage&)> onMessage) {
  // Stored before onToken runs, so a Deliver made from inside that callback already reaches the
  // new listener.
  onMessage_ = std::move(onMessage);
  if (onToken) onToken(token_);
}

void LocalPushMessages::Deliver(const PushMessage& message) {
  if (onMessage_) onMessage_(message);
}

}  // namespace eng
