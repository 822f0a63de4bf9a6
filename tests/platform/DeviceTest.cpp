/*
 * Checks what the platform layer reports about the machine: the language taken from a locale name,
 * either given directly or found in the environment, and the operating system text. The tests that
 * change environment variables do so through a small guard that restores them at the end, because
 * the environment is shared by the whole process.
 */
#include <gtest/gtest.h>
#include <sys/utsname.h>

#include <cstdlib>
#include <map>
#include <optional>
#include <string>

#include "platform/Device.hpp"

namespace {

using platform::Device;

// The name is cut at the first underscore, hyphen, dot or at sign and put in lower case. The whole
// subtag is kept: "est" must not be shortened to "es", which is another language.
TEST(Device, TheLanguageIsTheSubtagBeforeTheRegionOrEncoding) {
  struct Case {
    const char* locale;
    const char* language;
  };
  for (Case c : {Case{"fr", "fr"}, Case{"fr_FR", "fr"}, Case{"fr_FR.UTF-8", "fr"},
                 Case{"FR-ca", "fr"}, Case{"es_ES@euro", "es"}, Case{"de.UTF-8", "de"},
                 Case{"est_EE", "est"}, Case{"EST", "est"}, Case{"pt-BR", "pt"}, Case{"", ""}}) {
    EXPECT_EQ(Device::languageOf(c.locale), c.language) << c.locale;
  }
}

// The environment of the process, put back as it was when the test ends.
class Environment {
 public:
  // An empty optional means the variable did not exist, so it is removed again and not set to an
  // empty text.
  ~Environment() {
    for (auto& [name, value] : _saved)
      value ? setenv(name.c_str(), value->c_str(), 1) : unsetenv(name.c_str());
  }
  void set(const std::string& name, const char* value) {
    // Only the first change of a name records the old value. LANG is set three times below, and a
    // later recording would keep the test's own value.
    if (!_saved.count(name)) {
      const char* old = getenv(name.c_str());
      _saved[name] = old ? std::optional<std::string>(old) : std::nullopt;
    }
    value ? setenv(name.c_str(), value, 1) : unsetenv(name.c_str());
  }

 private:
  std::map<std::string, std::optional<std::string>> _saved;
};

TEST(Device, TheSystemLocaleAndTheCommandLineNameTheLanguageTheSameWay) {
  Environment environment;
  // All three take precedence over LANG, so they are cleared to let LANG decide.
  for (const char* name : {"LANGUAGE", "LC_ALL", "LC_MESSAGES"}) environment.set(name, nullptr);
  struct Case {
    const char* lang;
    const char* language;
  };
  for (Case c : {Case{"fr_FR.UTF-8", "fr"}, Case{"est_EE.UTF-8", "est"}, Case{"es_MX", "es"}}) {
    environment.set("LANG", c.lang);
    EXPECT_EQ(Device::languageCode(), c.language) << c.lang;
  }
  // --lang's value is read by the same rule.
  EXPECT_EQ(Device::languageOf("fr_FR"), "fr");
  EXPECT_EQ(Device::languageOf("ES"), "es");
}

TEST(Device, TheOperatingSystemTextCarriesTheKernelRelease) {
  utsname system{};
  ASSERT_EQ(uname(&system), 0);
  EXPECT_EQ(Device::osText(), std::string(system.sysname) + " " + system.release);
}

}  // namespace
