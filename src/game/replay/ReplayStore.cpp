/*
 * Keeps finished games as files whose names carry all that a listing needs, so the name `add`
 * writes and the one `parse` reads must change together. `add` picks an order, writes the encoded
 * recording under it and then prunes. `entries` reads the folder afresh at each call, and `best`
 * and `prune` both build on its oldest-first order. No list is held between calls: the folder
 * itself is the state they share.
 */
#include "game/replay/ReplayStore.hpp"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <chrono>
#include <cstdio>
#include <limits>
#include <map>
#include <set>

#include "platform/Storage.hpp"

namespace zandrel::ombrisk::replay {

namespace {

constexpr const char* extension = ".ombrisk-replay";

// The mode stands between dashes in a file name, so a dash in it would confuse `parse` and a path
// separator would point to another folder. The `unsigned char` parameter matters, as `isalnum` is
// undefined for most negative values.
bool plainName(const std::string& mode) {
  return !mode.empty() &&
         std::all_of(mode.begin(), mode.end(), [](unsigned char c) { return std::isalnum(c); });
}

// The order is written with this many digits.
constexpr std::size_t orderDigits = 20;

// "<order>-<mode>-<score>[-quit].ombrisk-replay"; the order is a zero-padded count of
// microseconds since the epoch, so names sort in the order the games ended. Any other name is
// not a recording of the store's: it is neither listed nor removed.
std::optional<ReplayStore::Entry> parse(const std::filesystem::path& path) {
  std::string name = path.filename().string();
  std::string ext = extension;
  if (name.size() <= ext.size() || name.compare(name.size() - ext.size(), ext.size(), ext) != 0)
    return std::nullopt;
  std::string stem = name.substr(0, name.size() - ext.size());
  ReplayStore::Entry entry;
  entry.path = path;
  // The suffix has to go first, or the last dash found below would be the one before "quit" and
  // not the one before the score.
  if (stem.size() > 5 && stem.compare(stem.size() - 5, 5, "-quit") == 0) {
    entry.quit = true;
    stem.resize(stem.size() - 5);
  }
  auto first = stem.find('-');
  auto last = stem.rfind('-');
  // In "00001700000000000000-Duzevivaz-1234" the dashes stand at 20 and 30. A single dash, or an
  // order of another width, is refused.
  if (first != orderDigits || last == first) return std::nullopt;
  // The whole range must be a number that fits the type. `from_chars` accepts a leading minus,
  // hence the digit test, and the empty range is ruled out before `*begin` is read.
  auto number = [&](std::size_t from, std::size_t to, auto& value) {
    const char* begin = stem.data() + from;
    const char* end = stem.data() + to;
    auto r = std::from_chars(begin, end, value);
    return begin != end && std::isdigit(static_cast<unsigned char>(*begin)) &&
           r.ec == std::errc() && r.ptr == end;
  };
  entry.mode = stem.substr(first + 1, last - first - 1);
  if (!number(0, first, entry.order) || !number(last + 1, stem.size(), entry.score) ||
      !plainName(entry.mode))
    return std::nullopt;
  return entry;
}

}  // namespace

ReplayStore::ReplayStore(std::filesystem::path storageDir)
    : _dir(std::move(storageDir) / "replays") {}

std::optional<std::filesystem::path> ReplayStore::add(const Recording& recording,
                                                      std::string& error) {
  if (!plainName(recording.mode)) {
    error = "a mode name that cannot name a file";
    return std::nullopt;
  }
  std::error_code ec;
  std::filesystem::create_directories(_dir, ec);
  if (ec) {
    error = "cannot create " + _dir.string() + ": " + ec.message();
    return std::nullopt;
  }
  auto us = std::chrono::duration_cast<std::chrono::microseconds>(
      std::chrono::system_clock::now().time_since_epoch());
  // Two games never share a name, even when they end within the same microsecond.
  std::vector<Entry> present = entries();
  // The clock may stand at or behind the newest name: with 1000 on disk and a clock of 990, the
  // game gets 1001.
  long long order = us.count();
  // After a name at the very end of the order, a game takes its own time's place instead.
  if (!present.empty() && present.back().order < std::numeric_limits<long long>::max())
    order = std::max(order, present.back().order + 1);
  char stamp[32];
  std::snprintf(stamp, sizeof stamp, "%020lld", order);
  std::string name = std::string(stamp) + "-" + recording.mode + "-" +
                     std::to_string(recording.results.score) +
                     (recording.results.quit ? "-quit" : "") + extension;
  std::string bytes = recording.encode();
  if (bytes.empty()) {
    error = "this build of the game keeps no recordings";
    return std::nullopt;
  }
  platform::Storage storage(_dir);
  if (!storage.write(name, bytes)) {
    error = storage.lastError();
    return std::nullopt;
  }
  // Pruning waits for a successful write, so a failed one costs no older recording.
  prune();
  return _dir / name;
}

std::vector<ReplayStore::Entry> ReplayStore::entries() const {
  std::vector<Entry> found;
  std::error_code ec;
  // A folder that does not exist sets `ec` and gives an empty loop, so listing before the first
  // `add` returns nothing.
  for (const auto& item : std::filesystem::directory_iterator(_dir, ec)) {
    if (!item.is_regular_file(ec)) continue;
    if (auto entry = parse(item.path())) found.push_back(*entry);
  }
  // Orders have a fixed width, so sorting by path sorts by order; `add` relies on the newest being
  // at the back.
  std::sort(found.begin(), found.end(),
            [](const Entry& a, const Entry& b) { return a.path < b.path; });
  return found;
}

std::vector<ReplayStore::Entry> ReplayStore::best() const {
  std::map<std::string, Entry> best;
  for (const Entry& entry : entries()) {
    if (entry.quit) continue;
    auto it = best.find(entry.mode);
    // The entries come oldest first, so the strict comparison leaves the earlier game in place on
    // a tie.
    if (it == best.end() || entry.score > it->second.score) best[entry.mode] = entry;
  }
  std::vector<Entry> result;
  for (auto& [mode, entry] : best) result.push_back(entry);
  return result;
}

void ReplayStore::prune() const {
  std::vector<Entry> all = entries();
  std::set<std::filesystem::path> keep;
  // With 12 recordings the loop starts at index 2 and keeps the last ten. The size test stops the
  // unsigned subtraction from wrapping when there are fewer than `kept`.
  for (std::size_t i = all.size() > kept ? all.size() - kept : 0; i < all.size(); ++i)
    keep.insert(all[i].path);
  for (const Entry& entry : best()) keep.insert(entry.path);
  std::error_code ec;
  // A failed removal is passed over; the file is still listed and comes up again at the next
  // prune.
  for (const Entry& entry : all) {
    if (!keep.count(entry.path)) std::filesystem::remove(entry.path, ec);
  }
}

}  // namespace zandrel::ombrisk::replay
