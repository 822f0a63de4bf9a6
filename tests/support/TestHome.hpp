#pragma once

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

// A fresh home folder for a whole test program: HOME points at it and the XDG folders are left to
// their defaults inside it. Removed with everything in it at the end.
class TestHome {
 public:
  TestHome() {
    std::string pattern = (std::filesystem::temp_directory_path() / "ombrisk-home-XXXXXX").string();
    if (!::mkdtemp(pattern.data())) std::abort();
    _path = pattern;
    ::setenv("HOME", pattern.c_str(), 1);
    for (const char* name :
         {"XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_STATE_HOME", "XDG_CACHE_HOME"})
      ::unsetenv(name);
  }
  ~TestHome() {
    std::error_code ec;
    std::filesystem::remove_all(_path, ec);
  }
  TestHome(const TestHome&) = delete;
  TestHome& operator=(const TestHome&) = delete;

 private:
  std::filesystem::path _path;
};
