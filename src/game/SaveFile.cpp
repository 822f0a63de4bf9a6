/*
 * Turns the record into scrambled text in storage and back. Loading passes through the storage,
 * the cipher and the JSON parser in turn, and the first stage to fail ends it with an empty record
 * marked as damaged. A file that does not exist is no failure and is reported as missing. Reading
 * and writing must use the same key.
 */
#include "game/SaveFile.hpp"

#include "game/utils/XORcipher.hpp"
#include "platform/Log.hpp"
#include "platform/OutsideData.hpp"
#include "platform/Storage.hpp"

namespace zandrel::ombrisk {

SaveFile::SaveFile(const platform::Storage& storage, std::string key, std::string name)
    : _storage(storage), _key(std::move(key)), _name(std::move(name)) {}

SaveFile::SavedDatas SaveFile::getSavedDatas() const {
  if (!_storage.exists(_name)) return {};
  const std::string file = (_storage.dir() / _name).string();
  // The failures after the existence check all leave through here, so none can skip setting the
  // file aside.
  auto damaged = [this](const std::string& why) {
    _setAside(why);
    return SavedDatas{Record(), Read::Damaged};
  };
  std::optional<std::string> content = _storage.read(_name, maxBytes);
  if (!content) return damaged(_storage.lastError());
  std::optional<std::string> decoded = utils::XORcipher::decode(*content, _key);
  if (!decoded) return damaged(file + ": not Base64");
  // Only a damaged record is shown in the log, what it decoded to (made safe and cut by the log),
  // so that a player who sends the log shows what went wrong.
  std::string error;
  std::optional<nlohmann::json> parsed = platform::parseJson(*decoded, &error);
  // Stands before both returns below, so that text that does not parse and JSON of another kind,
  // such as an array, are both logged.
  if (!parsed || !parsed->is_object()) platform::log("DECODED:" + *decoded);
  if (!parsed) return damaged(file + ": not JSON (" + error + ")");
  if (!parsed->is_object()) return damaged(file + ": not a JSON object");
  return {Record(std::move(*parsed)), Read::Loaded};
}

SaveFile::Read SaveFile::load(Record& record) const {
  SavedDatas datas = getSavedDatas();
  // The caller's record is replaced even when the file is missing or damaged, so no earlier values
  // survive a load.
  record = std::move(datas.record);
  const std::string file = (_storage.dir() / _name).string();
  if (datas.read == Read::Loaded) {
    platform::log("LOAD GAME: " + file + " (" + std::to_string(record.vars().size()) + " keys)");
  } else {
    platform::log("LOAD GAME: " + file +
                  (datas.read == Read::Missing ? " (none yet)" : " (damaged)") +
                  ", an empty record");
  }
  return datas.read;
}

bool SaveFile::save(const Record& record) const {
  platform::log("SAVE GAME TO: " + (_storage.dir() / _name).string());
  if (_storage.write(_name, utils::XORcipher::encode(record.toJson(), _key))) return true;
  platform::log("SAVE FAILED: " + _storage.lastError());
  return false;
}

void SaveFile::_setAside(const std::string& why) const {
  // If no copy can be kept, that is only logged; loading still ends as damaged.
  if (auto aside = _storage.setAside(_name)) {
    platform::log("SAVE FILE DAMAGED: " + why + "; kept as " + *aside);
  } else {
    platform::log("SAVE FILE DAMAGED: " + why + "; could not keep a copy: " + _storage.lastError());
  }
}

}  // namespace zandrel::ombrisk
