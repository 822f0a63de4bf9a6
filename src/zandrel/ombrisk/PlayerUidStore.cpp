/*
 * Reads one value from a stored JSON object, using the same `name` for the storage entry and for
 * the key inside it.
 */
#include "zandrel/ombrisk/PlayerUidStore.hpp"

#include "platform/Storage.hpp"

namespace zandrel::ombrisk {

PlayerUidStore::PlayerUidStore(const platform::Storage& storage) : _storage(storage) {}

std::optional<nlohmann::json> PlayerUidStore::playerUid() const {
  std::optional<std::string> content = _storage.read(name);
  if (!content) return std::nullopt;
  // With exceptions turned off, malformed text yields a discarded value, which fails the object
  // check below.
  nlohmann::json store = nlohmann::json::parse(*content, nullptr, false);
  if (!store.is_object()) return std::nullopt;
  auto it = store.find(name);
  if (it == store.end()) return std::nullopt;
  return *it;
}

}  // namespace zandrel::ombrisk
