/*
 * Turns a JSON file into a checked Settings value or into one line of error text. load reads the
 * file under a size limit, parses it and hands the root to parse, which takes the fields in a
 * fixed order through small helpers. A helper that meets a wrong value throws Fault with the
 * dotted path of the field, and load turns that first Fault into the error, so a caller never gets
 * half-filled settings. saveKey and modeIds then work from the loaded value alone.
 */
#include "game/Settings.hpp"

#include <nlohmann/json.hpp>
#include <stdexcept>

#include "platform/OutsideData.hpp"

namespace zandrel::ombrisk {

namespace {

using nlohmann::json;

// Thrown inside load() only, to leave at the first fault with its description.
struct Fault : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// Returns a reference into the parsed document, which must outlive it; load holds the root during
// the whole parse. An empty parent marks the top level, so a path reads "saveKeyPieces" there and
// "gameServices.clientId" one level down. A parent that is not an object is reported as a missing
// field, so at() is reached only when the name is there.
const json& field(const json& object, const std::string& parent, const char* name) {
  std::string where = parent.empty() ? name : parent + "." + name;
  if (!object.is_object() || !object.contains(name))
    throw Fault("the field \"" + where + "\" is missing");
  return object.at(name);
}

std::string text(const json& value, const std::string& where) {
  if (!value.is_string()) throw Fault("the field \"" + where + "\" must be a text");
  return value.get<std::string>();
}

// Hands the value back unchanged, so that a lookup by field and this check can be nested in one
// expression.
const json& object(const json& value, const std::string& where) {
  if (!value.is_object()) throw Fault("the field \"" + where + "\" must be an object");
  return value;
}

// The size counts bytes, and a UTF-8 letter outside ASCII fails whether char is signed or not: its
// bytes are either negative or above 0x7E. Four pieces of 14, each used twice, give saveKey its
// 112 characters.
std::string keyPiece(const json& value, const std::string& where) {
  std::string piece = text(value, where);
  bool printable = piece.size() == 14;
  for (char c : piece) printable = printable && c >= 0x20 && c <= 0x7E;
  if (!printable) throw Fault("the field \"" + where + "\" must be 14 printable ASCII characters");
  return piece;
}

// An empty text names no endpoint: nothing is sent.
std::string baseUrl(const json& value, const std::string& where) {
  std::string url = text(value, where);
  // Has to come before the checks below, which an empty text would fail.
  if (url.empty()) return url;
  while (!url.empty() && url.back() == '/') url.pop_back();
  auto scheme = url.find("://");
  bool web = url.rfind("http://", 0) == 0 || url.rfind("https://", 0) == 0;
  bool hasHost = scheme != std::string::npos && url.size() > scheme + 3;
  bool clean = url.find_first_of(" \t\r\n") == std::string::npos;
  if (!web || !hasHost || !clean)
    throw Fault("the field \"" + where + "\" must be an http:// or https:// URL, or \"\"");
  return url;
}

Settings parse(const json& root) {
  if (!root.is_object()) throw Fault("the top level must be an object");
  Settings settings;

  const json& pieces = field(root, "", "saveKeyPieces");
  if (!pieces.is_array() || pieces.size() != 4)
    throw Fault("the field \"saveKeyPieces\" must be a list of four texts");
  for (std::size_t i = 0; i < 4; ++i) {
    settings.saveKeyPieces[i] = keyPiece(pieces[i], "saveKeyPieces[" + std::to_string(i) + "]");
  }

  const json& services = object(field(root, "", "gameServices"), "gameServices");
  settings.gameServicesClientId =
      text(field(services, "gameServices", "clientId"), "gameServices.clientId");
  const json& modes = object(field(services, "gameServices", "modes"), "gameServices.modes");
  // Any mode name is accepted, and the ids may be empty texts, but the achievements list must have
  // four places.
  for (const auto& [name, ids] : modes.items()) {
    std::string where = "gameServices.modes." + name;
    object(ids, where);
    Settings::ModeIds entry;
    entry.leaderboard = text(field(ids, where, "leaderboard"), where + ".leaderboard");
    const json& achievements = field(ids, where, "achievements");
    if (!achievements.is_array() || achievements.size() != 4) {
      throw Fault("the field \"" + where + ".achievements\" must be a list of four texts");
    }
    for (std::size_t i = 0; i < 4; ++i) {
      entry.achievements.push_back(
          text(achievements[i], where + ".achievements[" + std::to_string(i) + "]"));
    }
    settings.modes.emplace(name, std::move(entry));
  }
  const json& kills =
      object(field(services, "gameServices", "killAchievements"), "gameServices.killAchievements");
  // Goes by the fixed list, not by the file's keys: an id is required for each counter, and other
  // names in the file are ignored. The string copy gives c_str() a terminated text, which a
  // string_view does not promise.
  for (std::string_view counter : Settings::killCounters) {
    std::string name(counter);
    settings.killAchievements[name] =
        text(field(kills, "gameServices.killAchievements", name.c_str()),
             "gameServices.killAchievements." + name);
  }

  const json& endpoints = object(field(root, "", "endpoints"), "endpoints");
  settings.trackingBaseUrl =
      baseUrl(field(endpoints, "endpoints", "tracking"), "endpoints.tracking");
  settings.savesBaseUrl = baseUrl(field(endpoints, "endpoints", "saves"), "endpoints.saves");
  // The world board's service; a settings file of an earlier version has none.
  if (root.contains("leaderboardService"))
    settings.leaderboardService = baseUrl(root["leaderboardService"], "leaderboardService");

  const json& timeout = field(root, "", "httpTimeoutMs");
  if (!timeout.is_number_integer() || timeout.get<long long>() <= 0 ||
      timeout.get<long long>() > 3'600'000) {
    throw Fault(
        "the field \"httpTimeoutMs\" must be a whole number of milliseconds from 1 to 3600000");
  }
  // The range check leaves at most 3,600,000, which fits an int. A value written as 10000.0 was
  // refused, since the JSON library holds it as a floating-point number.
  settings.httpTimeoutMs = timeout.get<int>();
  return settings;
}

}  // namespace

std::optional<Settings> Settings::load(const std::filesystem::path& file, std::string& error) {
  std::string why;
  std::optional<std::string> content = platform::readBounded(file, maxBytes, why);
  if (!content) {
    error = "settings file " + why;
    return std::nullopt;
  }
  std::optional<json> root = platform::parseJson(*content, &why);
  if (!root) {
    error = "settings file " + file.string() + ": not valid JSON (" + why + ")";
    return std::nullopt;
  }
  try {
    return parse(*root);
  } catch (const Fault& fault) {
    error = "settings file " + file.string() + ": " + fault.what();
    return std::nullopt;
  }
}

std::string Settings::saveKey() const {
  const auto& p = saveKeyPieces;
  // With pieces A, B, C and D the key reads DCBAABCD: mirrored by piece, while the characters
  // inside each piece keep their order.
  return p[3] + p[2] + p[1] + p[0] + p[0] + p[1] + p[2] + p[3];
}

const Settings::ModeIds* Settings::modeIds(std::string_view qualifiedName) const {
  // The map's std::less<> lets find take the string_view without building a string. The pointer
  // leads into modes, so it must not outlive these settings.
  auto it = modes.find(qualifiedName);
  return it == modes.end() ? nullptr : &it->second;
}

}  // namespace zandrel::ombrisk
