// InternetCheck: watches the network connection and puts up the native alert "No Internet
// Connection" whenever it is lost; closing the alert checks again at once. While connected it
// checks once a frame in a single loop: a retry runs one check at once and never starts a second
// loop beside a running one.
#pragma once
#include "platform/core/object.h"

class InternetCheck : public eng::Component {
 public:
  static constexpr const char* kTitle = "No Internet Connection";
  static constexpr const char* kMessage = "Check Your Internet Connection And Try Again.";

  bool alert = false;  // the native alert is up

  void Start() override;
  void Retry_Btn_Clicked();

  // Whether the per-frame check loop runs (at most one).
  bool checking() const { return IsRoutineRunning(loop_); }

 private:
  // One check: true when connected; otherwise logs, shows the alert and returns false.
  bool CheckOnce();
  void RunCheck();
  void OnAlertClosed();
  eng::Routine Loop();
  eng::RoutineHandle loop_;
  bool inShowAlert_ = false, closedEarly_ = false;
};
