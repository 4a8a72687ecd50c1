// The vocabulary of our house advertising service: requests, sizes, positions, errors, the
// arguments its events carry, and the settings that shape how the house ads behave.
#pragma once

#include <exception>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/FieldsFwd.h"
#include "engine/core/Log.h"

namespace fw::ads {

/// How the house service behaves. Load and show failures can be switched on so the game's
/// failure paths run for real.
struct HouseAdSettings {
  /// Real seconds from the first initialise to the service being ready.
  float initDelay = 0.25f;
  /// Real seconds an interstitial or a banner takes to load.
  float loadDelay = 1.0f;
  /// Every interstitial load ends in a failure to load.
  bool failLoad = false;
  /// Every show of a loaded interstitial ends in a failure to show.
  bool failShow = false;
  /// What the banner strip and the interstitial panel say.
  std::string bannerLabel;
  std::string interstitialTitle;
  std::string interstitialBody;

  static void Describe(TypeBuilder<HouseAdSettings>& t);
};

/// Passed to the initialise completion handler. The game does not look at it.
struct InitializationStatus {
  bool ready = true;
};

/// A request for one ad. The house service has no targeting, so every request is the default
/// one; the builder is kept so callers read like any other ad service's.
class AdRequest {
 public:
  class Builder {
   public:
    AdRequest Build() const { return AdRequest(); }
  };
};

/// The smart banner spans the full screen width; its height follows the screen's height.
enum class AdSize { SmartBanner };
enum class AdPosition { Top, Bottom };

/// Why a load or a show failed.
class AdError {
 public:
  explicit AdError(std::string message = {}) : message_(std::move(message)) {}
  const std::string& GetMessage() const { return message_; }

 private:
  std::string message_;
};

struct AdEventArgs {};
struct AdFailedToLoadEventArgs {
  AdError loadError;
};
struct AdErrorEventArgs {
  AdError error;
};

/// What every ad (banner or interstitial) shares: a text form, used as the sender in logs.
class AdObject {
 public:
  virtual ~AdObject() = default;
  virtual std::string ToString() const = 0;
};

/// One event of an ad: handlers are called in the order they were added, with the ad as sender.
template <class Args>
class AdEvent {
 public:
  using Handler = std::function<void(const AdObject& sender, const Args& args)>;
  void Add(Handler h) { handlers_.push_back(std::move(h)); }
  AdEvent& operator+=(Handler h) {
    Add(std::move(h));
    return *this;
  }
  size_t handlerCount() const { return handlers_.size(); }
  /// Each handler runs as its own guarded call: one that throws is logged and the rest run.
  void Raise(const AdObject& sender, const Args& args) const {
    // A copy: a handler may add handlers to this very event.
    auto now = handlers_;
    for (auto& h : now) {
      try {
        h(sender, args);
      } catch (const std::exception& e) {
        Log::Warning("ad event handler of " + sender.ToString() + " failed: " + e.what());
      }
    }
  }

 private:
  std::vector<Handler> handlers_;
};

}  // namespace fw::ads
