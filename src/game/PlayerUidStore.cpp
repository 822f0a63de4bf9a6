/*
 * Fetches the stored id from its JSON file, giving nullopt at the first step that fails; a missing
 * file or field is silent, while a file that is there but unusable is logged first.
 */
#include "game/PlayerUidStore.hpp"

#include "platform/Log.hpp"
#include "platform/OutsideData.hpp"
#include "platform/Storage.hpp"

namespace zandrel::ombrisk {

PlayerUidStore::PlayerUidStore(const platform::Storage& storage) : _storage(storage) {}

std::optional<nlohmann::json> PlayerUidStore::playerUid() const {
  if (!_storage.exists(name)) return std::nullopt;
  std::optional<std::string> content = _storage.read(name, maxBytes);
  if (!content) {
    platform::log("player id store unreadable: " + _storage.lastError());
    return std::nullopt;
  }
  std::string error;
  std::optional<nlohmann::json> store = platform::parseJson(*content, &error);
  if (!store || !store->is_object()) {
    platform::log("player id store " + (_storage.dir() / name).string() +
                  " damaged: " + (store ? "not a JSON object" : error));
    return std::nullopt;
  }
  // The field bears the file's own name, so one constant serves both lookups.
  auto it = store->find(name);
  if (it == store->end()) return std::nullopt;
  return *it;
}

}  // namespace zandrel::ombrisk
