#pragma once

#include <array>
#include <cstddef>
#include <filesystem>
#include <map>
#include <string>
#include <string_view>

namespace zandrel::lang {

// The language table: key -> text, filled once at start-up from one language file.
//
// A language file is UTF-8 XML: any root element, and under it one <item id="key"> per text
// holding the text (as a CDATA section). Only direct item children of the root are read.
class Lang {
 public:
  // The file of a device language code, relative to the install directory: "fr" and "es" pick
  // French and Spanish, every other code (compared exactly) English.
  static std::string_view fileForLanguage(std::string_view code);
  // The codes that have a language file of their own.
  static constexpr std::array<std::string_view, 3> languages = {"en", "fr", "es"};
  static constexpr std::string_view englishFile = "assets/xml/lang-en.xml";
  // A language file holds a few kilobytes of texts; a larger one is refused unread.
  static constexpr std::size_t maxBytes = 1024 * 1024;

  // Loads the file of `code` from `installDir`. When that file is missing or malformed, the
  // English file is loaded instead, and when that fails too the table stays empty; each failure
  // is logged. Returns the file that was loaded, or an empty path.
  std::filesystem::path loadForLanguage(const std::filesystem::path& installDir,
                                        std::string_view code);

  // Adds every item of the file to the table; an item whose key is already present (earlier in
  // the file or from an earlier load) replaces its text. A missing, unreadable, too large or
  // malformed file (or a directory) changes nothing and returns false, with one line naming the
  // file and the reason in `error` when given.
  bool load(const std::filesystem::path& file, std::string* error = nullptr);

  // The text of `id` (keys compare exactly, case included), or the empty text when absent.
  std::string getLang(std::string_view id) const;

  std::size_t size() const { return _langs.size(); }

 private:
  std::map<std::string, std::string, std::less<>> _langs;
};

}  // namespace zandrel::lang
