#pragma once

#include <cstddef>
#include <string>

#include "game/Record.hpp"

namespace platform {
class Storage;
}

namespace zandrel::ombrisk {

// The save file: Base64 of the record's JSON text scrambled by utils::XORcipher with the key of
// the settings, one file in the private storage. See Record.hpp for the start-up
// order in which the game root calls it.
class SaveFile {
 public:
  static constexpr const char* defaultName = "hviuqnzafinessye";
  // A record is a few hundred bytes; a larger file is refused as damaged rather than read,
  // rewritten at every save and uploaded.
  static constexpr std::size_t maxBytes = 4 * 1024 * 1024;

  enum class Read {
    Missing,  // no file yet (first start): an empty record, nothing to show
    Loaded,   // the file's record
    Damaged,  // unreadable, too large, not Base64, not JSON (or nested too deep) or not an
              // object: an empty record; the file has been set aside as a damaged copy of its
              // own (platform::Storage::setAside), and the player is to be told ("error-save")
  };
  struct SavedDatas {
    Record record;
    Read read = Read::Missing;
  };

  // Borrows the storage, which must outlive this object. `key` scrambles the file
  // (Settings::saveKey()).
  SaveFile(const platform::Storage& storage, std::string key, std::string name = defaultName);

  // Reads and decodes the file; one whose decoded text is not a record is logged as "DECODED:"
  // and that text. A damaged file is set aside at once, before any save can replace it.
  SavedDatas getSavedDatas() const;
  // Replaces `record` with the file's record and logs "LOAD GAME: ", the file and how many keys
  // it held. The record itself stays out of the log.
  Read load(Record& record) const;
  // Logs "SAVE GAME TO: " and the file, then writes the whole record atomically: the file holds
  // either the old record or the new one, whole. A write that fails is logged and returns false;
  // the caller goes on.
  bool save(const Record& record) const;

  const std::string& name() const { return _name; }

 private:
  void _setAside(const std::string& why) const;

  const platform::Storage& _storage;
  std::string _key;
  std::string _name;
};

}  // namespace zandrel::ombrisk
