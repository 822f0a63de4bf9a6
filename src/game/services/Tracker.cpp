/*
 * Turns game events and player records into form POSTs sent through one HTTP client. report()
 * joins the identity fixed at construction with the player id read from the record, while
 * uploadRecord() sends the record itself. Both hand the request over and return; update() polls
 * the client, so it has to be called regularly for requests to move on. Each kind of request has
 * its own address, and an empty one switches off that kind alone.
 */
#include "game/services/Tracker.hpp"

#include <cmath>

#include "game/Ombrisk.hpp"
#include "game/Record.hpp"
#include "game/Settings.hpp"
#include "platform/Device.hpp"
#include "platform/Log.hpp"
#include "platform/OutsideData.hpp"

namespace zandrel::ombrisk::services {

namespace {

// The player id as decimal digits; an id of an earlier version that is a text goes as it is.
std::string playerUid(const nlohmann::json& record) {
  // No record or no id gives an empty player_uid field, and the report still goes out.
  if (!record.is_object() || !record.contains("playerUID")) return {};
  const nlohmann::json& id = record["playerUID"];
  if (id.is_number_integer()) return std::to_string(id.get<long long>());
  if (id.is_number_unsigned()) return std::to_string(id.get<unsigned long long>());
  // A fraction is cut; a number beyond the integers goes as the nearest one.
  if (id.is_number_float() && !std::isnan(id.get<double>()))
    return std::to_string(Record::integerOf(id));
  if (id.is_string()) return id.get<std::string>();
  if (id.is_null()) return {};
  // Other kinds of value, such as true or an array, go as their JSON text.
  return platform::dumpJson(id);
}

}  // namespace

Tracker::Identity Tracker::deviceIdentity(std::string languageCode) {
  return {Ombrisk::VERSION(), std::move(languageCode), platform::Device::osText(),
          platform::Device::manufacturer()};
}

// The addresses and the time-out are copied, so later changes to the settings do not reach this
// tracker.
Tracker::Tracker(const Settings& settings, Identity identity)
    : _trackingUrl(settings.trackingUrl()),
      _savesUrl(settings.savesUrl()),
      _timeoutMs(settings.httpTimeoutMs),
      _identity(std::move(identity)),
      _http(platform::HttpClient::Limits{maxActive, maxQueued}) {}

platform::HttpClient::Fields Tracker::reportFields(const std::string& event,
                                                   const nlohmann::json& record) const {
  return {{"player_uid", playerUid(record)},        {"version", _identity.version},
          {"language", _identity.language},         {"os", _identity.os},
          {"manufacturer", _identity.manufacturer}, {"event", event}};
}

void Tracker::report(const std::string& event, const nlohmann::json& record) {
  if (_trackingUrl.empty()) return;
  _http.postForm(_trackingUrl, reportFields(event, record), _timeoutMs);
}

void Tracker::uploadRecord(const nlohmann::json& record) {
  if (_savesUrl.empty()) return;
  // What is sent is the text Record makes of the JSON, not a plain dump of it. The handler
  // captures nothing, so it can run after the caller's data is gone.
  _http.postForm(_savesUrl, {{"datas", Record(record).toJson()}}, _timeoutMs,
                 [](const platform::HttpClient::Response& answer) {
                   if (answer.ok) {
                     platform::log(answer.body);
                   } else {
                     platform::log("record upload failed (" + answer.error + ") " + answer.body);
                   }
                 });
}

void Tracker::update() {
  _http.poll();
}

}  // namespace zandrel::ombrisk::services
