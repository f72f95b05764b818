// InappReviewManager: runs the store's in-app review flow through the platform's review service
// (request a flow, then launch it), logging a failure of either step by its error code's name.
#pragma once
#include "platform/core/object.h"

class InappReviewManager : public eng::Component {
 public:
  static constexpr float kStartDelay = 0.1f;  // seconds of real time before the request

  // The review routine; started on this manager by its callers.
  eng::Routine requireRate();
  // Starts the review routine on this manager.
  void showRateMenu();
};
