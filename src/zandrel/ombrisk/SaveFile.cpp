/*
 * Keeps a record in storage as JSON text passed through a cipher. Loading undoes the steps of
 * saving in reverse, and content that fails at reading, decoding or parsing is renamed aside and
 * answered with a new record marked Damaged.
 */
#include "zandrel/ombrisk/SaveFile.hpp"

#include "platform/Log.hpp"
#include "platform/Storage.hpp"
#include "zandrel/utils/XORcipher.hpp"

namespace zandrel::ombrisk {

SaveFile::SaveFile(const platform::Storage& storage, std::string name)
    : _storage(storage), _name(std::move(name)) {}

SaveFile::SavedDatas SaveFile::getSavedDatas() const {
  // A missing file is not damage: it gives the default result, and nothing is renamed.
  if (!_storage.exists(_name)) return {};
  auto damaged = [this] {
    _setAside();
    return SavedDatas{Record(), Read::Damaged};
  };
  std::optional<std::string> content = _storage.read(_name);
  if (!content) return damaged();
  std::optional<std::string> decoded = utils::XORcipher::decode(*content);
  if (!decoded) return damaged();
  platform::log("DECODED:" + *decoded);
  nlohmann::json parsed = nlohmann::json::parse(*decoded, nullptr, false);
  if (!parsed.is_object()) return damaged();
  return {Record(std::move(parsed)), Read::Loaded};
}

SaveFile::Read SaveFile::load(Record& record) const {
  SavedDatas datas = getSavedDatas();
  // The caller's record is replaced whatever the outcome, so its earlier contents are lost even
  // when the file was missing or damaged.
  record = std::move(datas.record);
  platform::log("LOAD GAME: " + record.toJson());
  return datas.read;
}

bool SaveFile::save(const Record& record) const {
  std::string json = record.toJson();
  platform::log("SAVE GAME TO: " + json);
  if (_storage.write(_name, utils::XORcipher::encode(json))) return true;
  platform::log("SAVE FAILED: " + _storage.lastError());
  return false;
}

void SaveFile::_setAside() const {
  // Once the rename succeeds, the next save() writes a new file under _name and leaves the damaged
  // one untouched.
  std::string aside = _name + damagedSuffix;
  if (_storage.rename(_name, aside)) {
    platform::log("SAVE FILE DAMAGED: kept as " + aside);
  } else {
    platform::log("SAVE FILE DAMAGED: could not keep a copy: " + _storage.lastError());
  }
}

}  // namespace zandrel::ombrisk
