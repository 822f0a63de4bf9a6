/*
 * Keeps the player's values in one JSON object and reads them tolerantly, because a loaded value
 * may be of another kind than expected. Counters and comparisons go by how a number is stored:
 * unsigned, signed or floating. The start-up steps fill only keys that are missing or null, so
 * running them again changes nothing already filled. Changes stay in memory; toJson gives the text
 * to be saved.
 */
#include "game/Record.hpp"

#include <cmath>
#include <limits>

#include "platform/OutsideData.hpp"
#include "platform/Random.hpp"

namespace zandrel::ombrisk {

using nlohmann::json;

namespace {

constexpr long long maxCounter = std::numeric_limits<long long>::max();
constexpr long long minCounter = std::numeric_limits<long long>::min();

bool missingOrNull(const std::optional<json>& value) {
  return !value || value->is_null();
}

// -1, 0 or 1 as the number compares with the threshold; nullopt when it is not a number.
std::optional<int> compareNumber(const json& value, long long threshold) {
  // The JSON library's is_number_integer also holds for unsigned values, so this case comes first;
  // otherwise a value above the signed range would turn negative.
  if (value.is_number_unsigned()) {
    auto n = value.get<unsigned long long>();
    // A negative threshold is below any unsigned value; cast to unsigned, -1 would become
    // 18446744073709551615 and seem the larger.
    if (threshold < 0) return 1;
    auto t = static_cast<unsigned long long>(threshold);
    return n < t ? -1 : n > t ? 1 : 0;
  }
  if (value.is_number_integer()) {
    auto n = value.get<long long>();
    return n < threshold ? -1 : n > threshold ? 1 : 0;
  }
  if (value.is_number_float()) {
    double n = value.get<double>();
    if (std::isnan(n)) return std::nullopt;
    // Where long double is wider than double, a threshold beyond 2^53 keeps digits that a double
    // would round away.
    auto t = static_cast<long double>(threshold);
    return n < t ? -1 : n > t ? 1 : 0;
  }
  return std::nullopt;
}

}  // namespace

Record::Record(json object) {
  if (object.is_object()) _vars = std::move(object);
}

std::optional<json> Record::get(std::string_view key) const {
  auto it = _vars.find(key);
  if (it == _vars.end()) return std::nullopt;
  return *it;
}

void Record::set(std::string_view key, json value) {
  _vars[std::string(key)] = std::move(value);
}

bool Record::has(std::string_view key) const {
  return _vars.contains(key);
}

bool Record::option(std::string_view key) const {
  auto it = _vars.find(key);
  return it != _vars.end() && it->is_boolean() && it->get<bool>();
}

long long Record::counter(std::string_view key) const {
  auto it = _vars.find(key);
  return it == _vars.end() ? 0 : integerOf(*it);
}

long long Record::integerOf(const json& value) {
  if (value.is_number_unsigned()) {
    auto n = value.get<unsigned long long>();
    return n > static_cast<unsigned long long>(maxCounter) ? maxCounter : static_cast<long long>(n);
  }
  if (value.is_number_integer()) return value.get<long long>();
  if (value.is_number_float()) {
    double n = value.get<double>();
    // NaN fails both range tests below and would reach the cast, which is undefined for it.
    if (std::isnan(n)) return 0;
    // 2^63 is the first double beyond the range; everything below it converts exactly.
    if (n >= 9223372036854775808.0) return maxCounter;
    if (n <= -9223372036854775808.0) return minCounter;
    return static_cast<long long>(std::trunc(n));
  }
  return 0;
}

long long Record::increment(std::string_view key) {
  return add(key, 1);
}

// The result replaces whatever was stored as an integer: 2.9 plus 1 gives 3, and a text counts as
// 0.
long long Record::add(std::string_view key, long long amount) {
  long long n = 0;
  // A sum can only overflow when both numbers have the same sign, so the sign of the amount tells
  // which end to hold at.
  if (__builtin_add_overflow(counter(key), amount, &n)) n = amount > 0 ? maxCounter : minCounter;
  set(key, n);
  return n;
}

bool Record::greaterThan(std::string_view key, long long threshold) const {
  auto value = get(key);
  if (!value) return false;
  auto order = compareNumber(*value, threshold);
  return order && *order > 0;
}

bool Record::atLeast(std::string_view key, long long threshold) const {
  auto value = get(key);
  if (!value) return false;
  auto order = compareNumber(*value, threshold);
  return order && *order >= 0;
}

bool Record::isSet(const std::optional<json>& value) {
  if (missingOrNull(value)) return false;
  if (value->is_boolean()) return value->get<bool>();
  if (value->is_number()) {
    double n = value->get<double>();
    return n != 0.0 && !std::isnan(n);
  }
  // Texts, arrays and objects count as set whatever they hold, an empty text included.
  return true;
}

void Record::fillDefaults() {
  const std::pair<const char*, json> defaults[] = {
      {"music", true}, {"sounds", true}, {"invert", false}, {"totalPoints", 0}};
  for (const auto& [key, value] : defaults) {
    if (missingOrNull(get(key))) set(key, value);
  }
}

void Record::moveLegacyHighscores(const std::vector<HighscoreEntry>& entries) {
  for (const HighscoreEntry& entry : entries) {
    if (!entry.storeHighscore) continue;
    std::string key = "score-" + entry.qualifiedName;
    // A value already under the new key wins, and the old key is then left as it is.
    if (!missingOrNull(get(key))) continue;
    std::string legacyKey = "score-" + entry.name;
    auto legacy = get(legacyKey);
    if (isSet(legacy)) {
      set(key, *legacy);
      set(legacyKey, nullptr);
    } else {
      set(key, 0);
    }
  }
}

void Record::ensurePlayerId(const std::optional<json>& legacyId, platform::Random& random) {
  if (!missingOrNull(get("playerUID"))) return;
  if (isSet(legacyId)) {
    set("playerUID", *legacyId);
    return;
  }
  constexpr double span = 2147483647.0;
  // The floor keeps the id whole and below the span: a draw of 0.5 gives 1073741823.5, so the id
  // is 1073741823.
  double drawn = std::floor(random.next() * span);
  // A source that strays outside [0, 1) still gives an id in range.
  long long id = !(drawn >= 0) ? 0 : drawn >= span ? 2147483646 : static_cast<long long>(drawn);
  set("playerUID", id);
}

std::string Record::toJson() const {
  return platform::dumpJson(_vars, -1, true);
}

}  // namespace zandrel::ombrisk
