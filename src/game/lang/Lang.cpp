/*
 * Turns a language code into a table of texts read from one XML file. loadForLanguage picks the
 * file and hands it to load, going on to English when that fails; load parses the whole file
 * before it touches the table, so a failed try leaves nothing half filled. getLang then answers
 * from that table.
 */
#include "game/lang/Lang.hpp"

#include <pugixml.hpp>

#include "platform/Log.hpp"
#include "platform/OutsideData.hpp"

namespace zandrel::lang {

std::string_view Lang::fileForLanguage(std::string_view code) {
  if (code == "fr") return "assets/xml/lang-fr.xml";
  if (code == "es") return "assets/xml/lang-es.xml";
  return englishFile;
}

std::filesystem::path Lang::loadForLanguage(const std::filesystem::path& installDir,
                                            std::string_view code) {
  std::filesystem::path chosen = installDir / fileForLanguage(code);
  std::string error;
  if (load(chosen, &error)) return chosen;
  platform::log("LANG: " + error);
  std::filesystem::path english = installDir / englishFile;
  // For "en" or an unknown code the English file has just failed, so it is not tried twice.
  if (english != chosen) {
    platform::log("LANG: falling back to " + english.string());
    if (load(english, &error)) return english;
    platform::log("LANG: " + error);
  }
  platform::log("LANG: no language file could be read; every text is empty");
  return {};
}

bool Lang::load(const std::filesystem::path& file, std::string* error) {
  std::string why;
  std::optional<std::string> content = platform::readBounded(file, maxBytes, why);
  if (!content) {
    if (error) *error = "language file " + why;
    return false;
  }
  pugi::xml_document document;
  pugi::xml_parse_result parsed = document.load_buffer(content->data(), content->size(),
                                                       pugi::parse_default, pugi::encoding_utf8);
  if (!parsed) {
    if (error) {
      *error = "language file " + file.string() + ": not well-formed XML (" + parsed.description() +
               " at byte " + std::to_string(parsed.offset) + ")";
    }
    return false;
  }
  for (pugi::xml_node item : document.document_element().children("item")) {
    std::string text;
    // Text and CDATA pieces are joined in file order: a text "a" followed by a CDATA section "b"
    // gives "ab". Nested elements and their text are left out.
    for (pugi::xml_node part : item.children()) {
      if (part.type() == pugi::node_pcdata || part.type() == pugi::node_cdata) text += part.value();
    }
    // An item without an id is stored under the empty key.
    _langs[item.attribute("id").value()] = std::move(text);
  }
  return true;
}

std::string Lang::getLang(std::string_view id) const {
  auto it = _langs.find(id);
  return it == _langs.end() ? std::string() : it->second;
}

}  // namespace zandrel::lang
