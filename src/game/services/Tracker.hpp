#pragma once

#include <cstddef>
#include <nlohmann/json.hpp>
#include <string>

#include "platform/HttpClient.hpp"

namespace zandrel::ombrisk {
struct Settings;
}

namespace zandrel::ombrisk::services {

// The game's two kinds of web requests, both fire-and-forget form POSTs: a usage report at
// start-up and at each launch of a mode, and the upload of the player's record after each game.
// Nothing waits for them and nothing is retried; an answer that never comes changes nothing.
// Each request gives up after the settings' time-out, and only a few are under way at once.
// The endpoints come from the settings; where they name none (the shipped settings), nothing is
// sent and nothing is logged.
class Tracker {
 public:
  // What a usage report says about the program and the device.
  struct Identity {
    std::string version;       // "2.0.0-ANDROID-DEMO", say
    std::string language;      // the device language code ("en", "fr")
    std::string os;            // the operating system's text
    std::string manufacturer;  // the device maker
  };

  static constexpr std::size_t maxActive = 4;
  static constexpr std::size_t maxQueued = 16;

  Tracker(const Settings& settings, Identity identity);

  // Posts player_uid, version, language, os, manufacturer and event, in this order, to the
  // tracking endpoint; player_uid is the record's "playerUID". The answer is ignored.
  void report(const std::string& event, const nlohmann::json& record);
  // Posts "datas" with the record's JSON text (the very text the save file holds) to the save
  // service, and logs the answer's text when the request ends, or why it failed.
  void uploadRecord(const nlohmann::json& record);
  // Once per frame: moves the requests on; never waits.
  void update();
  // When the program ends: gives the requests under way up to `maxWaitMs` to end, so that the
  // upload after the last game is not cut off. Returns whether all of them ended.
  bool finish(long maxWaitMs = 2000) { return _http.finish(maxWaitMs); }
  // No request under way and none waiting: every one sent has been seen to its end here.
  bool idle() const { return _http.active() == 0 && _http.queued() == 0; }

  const Identity& identity() const { return _identity; }
  // The form fields of a usage report, for the bot and the tests.
  platform::HttpClient::Fields reportFields(const std::string& event,
                                            const nlohmann::json& record) const;

  // The identity of this build and device, with the language the game speaks.
  static Identity deviceIdentity(std::string languageCode);

 private:
  std::string _trackingUrl;
  std::string _savesUrl;
  long _timeoutMs;
  Identity _identity;
  platform::HttpClient _http;
};

}  // namespace zandrel::ombrisk::services
