#pragma once

#include <cstddef>
#include <nlohmann/json.hpp>
#include <optional>

namespace platform {
class Storage;
}

namespace zandrel::ombrisk {

// The small local store "player_uid" in which earlier versions kept the player's id. On this
// build it is a JSON file of that name in the storage directory, {"player_uid": <id>}. It is only
// ever read: the game never creates or changes it.
class PlayerUidStore {
 public:
  static constexpr const char* name = "player_uid";
  // It holds one number; a larger file is refused as damaged.
  static constexpr std::size_t maxBytes = 1024 * 1024;

  explicit PlayerUidStore(const platform::Storage& storage);

  // The value of its field "player_uid" as stored (any kind), or nullopt when the store, the
  // field or a readable JSON object is not there. A store that is there but cannot be used (too
  // large, not JSON, nested too deep) is logged by name.
  std::optional<nlohmann::json> playerUid() const;

 private:
  const platform::Storage& _storage;
};

}  // namespace zandrel::ombrisk
