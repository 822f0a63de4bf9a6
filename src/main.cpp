// Ombrisk: reads the command line, then hands over to the host.
#include <SDL.h>

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <optional>
#include <sstream>
#include <string>

#include "engine/AssetManager.hpp"
#include "engine/Engine.hpp"
#include "engine/PictureDecoder.hpp"
#include "game/Dialogs.hpp"
#include "game/Game.hpp"
#include "game/Ombrisk.hpp"
#include "game/Play.hpp"
#include "game/SaveFile.hpp"
#include "game/Settings.hpp"
#include "game/WebHooks.hpp"
#include "game/bot/Autoplay.hpp"
#include "game/lang/Lang.hpp"
#include "game/replay/Recorder.hpp"
#include "game/replay/Replayer.hpp"
#include "game/screens/Welcome.hpp"
#include "game/view/WorldView.hpp"
#include "platform/App.hpp"
#include "platform/Audio.hpp"
#include "platform/Device.hpp"
#include "platform/Log.hpp"
#include "platform/OutsideData.hpp"
#include "platform/Paths.hpp"
#include "platform/Process.hpp"
#include "platform/QuitSignals.hpp"
#include "platform/ScreenshotKey.hpp"
#include "platform/Storage.hpp"
#include "platform/StorageLock.hpp"
#include "platform/WindowSettings.hpp"
#include "ui/ScreenNavigator.hpp"

namespace {

constexpr const char* usage =
    "usage: ombrisk [options]\n"
    "  --headless          run without a display or a sound device, 1/60 s per frame, as fast as "
    "possible\n"
    "  --frames N          stop after N frames (headless runs default to 600)\n"
    "  --screenshot FILE   write the last frame as a PNG\n"
    "  --window WxH        window (or headless picture) size in pixels, default 1280x720\n"
    "  --storage DIR       where the save file lives (default: the user's data directory; the bot\n"
    "                      and replays play on a throw-away one of their own unless it is given)\n"
    "  --assets DIR        the folder that holds assets/ (default: found beside the program)\n"
    "  --settings FILE     settings file (default: assets/settings.json)\n"
    "  --lang CODE         language code instead of the system's (en, fr, es)\n"
    "  --no-intro          skip the intro logo\n"
    "  --autoplay NAME     the built-in bot plays the mode NAME (Duzevivaz, Vovevazaruv), then the "
    "program ends\n"
    "  --games K           games the bot plays (default 1)\n"
    "  --seconds S         stop the bot after S seconds of game time\n"
    "  --report FILE       write the results (of the bot's games or of a replay) and the run's "
    "figures as JSON\n"
    "  --shots DIR         save a PNG at every change of screen and every 30 s of play\n"
    "  --chaos             the bot also presses the back key, quits and leaves the app at random "
    "moments\n"
    "  --seed N            the first game's random seed (each later game's follows from it)\n"
    "  --replay FILE       play a recorded game back and check its results (exit 3 when they "
    "differ)\n"
    "  --replay-seek S     play the replay's first S seconds of game time undrawn and at full "
    "speed\n"
    "  --leaderboard URL   the world board's score service (instead of the settings' one)\n"
    "  --offline           send nothing anywhere for this run: no usage reports, record uploads\n"
    "                      or scores, and no world board\n"
    "  --verbose           also print the log on standard output\n"
    "  --version           print the version\n"
    "  --help              show this text\n";

struct Options {
  bool headless = false;
  bool intro = true;
  long long frames = -1;
  std::string screenshot;
  int width = 1280;
  int height = 720;
  bool windowGiven = false;  // otherwise a desktop window opens as it was left
  std::string storage;
  std::string assets;
  std::string settings;
  std::string lang;
  std::string autoplay;
  int games = 1;
  double seconds = 0;
  std::string report;
  std::string shots;
  bool chaos = false;
  bool verbose = false;
  std::optional<std::uint64_t> seed;
  std::string replay;
  double replaySeek = 0;
  // The network: the world board's service, or none at all for the run.
  std::string leaderboard;
  bool offline = false;
};

// Reads "1280x720" into w and h. Both numbers must use up their side of the x, so "1280x720p" and
// "x720" fail, and each side must lie between 16 and 16384. On failure w and h may already be
// overwritten, which does no harm as the caller then gives up.
bool parseSize(const std::string& text, int& w, int& h) {
  auto x = text.find('x');
  if (x == std::string::npos) return false;
  auto a = std::from_chars(text.data(), text.data() + x, w);
  auto b = std::from_chars(text.data() + x + 1, text.data() + text.size(), h);
  return a.ec == std::errc() && a.ptr == text.data() + x && b.ec == std::errc() &&
         b.ptr == text.data() + text.size() && w >= 16 && h >= 16 && w <= 16384 && h <= 16384;
}

template <class Names>
std::string joined(const Names& names) {
  std::string text;
  for (std::string_view name : names) text += (text.empty() ? "" : ", ") + std::string(name);
  return text;
}

// The first of the comma-separated names that is no mode of the game, if any.
std::optional<std::string> unknownMode(const std::string& names) {
  const auto& modes = zandrel::ombrisk::Catalogue::modeNames;
  std::size_t begin = 0;
  for (;;) {
    std::size_t end = names.find(',', begin);
    std::string name = names.substr(begin, end == std::string::npos ? end : end - begin);
    if (std::find(modes.begin(), modes.end(), name) == modes.end()) return name;
    if (end == std::string::npos) return std::nullopt;
    begin = end + 1;
  }
}

// One line on standard error, "ombrisk: " and the message, made safe as the log's lines are: a
// message may carry a file's name or a parser's words, which are outside text.
class Tell {
 public:
  Tell() = default;
  Tell(const Tell&) = delete;
  Tell& operator=(const Tell&) = delete;
  ~Tell() {
    std::string text = _text.str();
    while (!text.empty() && text.back() == '\n') text.pop_back();
    std::cerr << "ombrisk: " << platform::logLine(text) << "\n";
  }
  template <class T>
  Tell& operator<<(const T& value) {
    _text << value;
    return *this;
  }

 private:
  std::ostringstream _text;
};

// Returns the options, or the exit code to leave with.
std::optional<Options> parse(int argc, char** argv, int& exitCode) {
  Options o;
  // A bad command line is told in one line, before anything is read or written.
  auto fail = [&](const std::string& message) {
    Tell() << message << " (ombrisk --help lists the options)\n";
    exitCode = 2;
    return std::nullopt;
  };
  for (int i = 1; i < argc; ++i) {
    std::string arg = argv[i];
    auto value = [&]() -> const char* { return i + 1 < argc ? argv[++i] : nullptr; };
    if (arg == "--help" || arg == "-h") {
      std::cout << usage;
      exitCode = 0;
      return std::nullopt;
    } else if (arg == "--version") {
      std::cout << "ombrisk " << OMBRISK_VERSION << "\n";
      exitCode = 0;
      return std::nullopt;
    } else if (arg == "--headless") {
      o.headless = true;
    } else if (arg == "--no-intro") {
      o.intro = false;
    } else if (arg == "--chaos") {
      o.chaos = true;
    } else if (arg == "--offline") {
      o.offline = true;
    } else if (arg == "--leaderboard") {
      const char* url = value();
      std::string text = url ? url : "";
      if (text.rfind("http://", 0) != 0 && text.rfind("https://", 0) != 0)
        return fail("--leaderboard needs an http:// or https:// address, not '" + text + "'");
      while (text.size() > 8 && text.back() == '/') text.pop_back();
      o.leaderboard = text;
    } else if (arg == "--verbose") {
      o.verbose = true;
    } else if (arg == "--frames" || arg == "--screenshot" || arg == "--window" ||
               arg == "--storage" || arg == "--assets" || arg == "--settings" || arg == "--lang" ||
               arg == "--autoplay" || arg == "--games" || arg == "--seconds" || arg == "--report" ||
               arg == "--shots" || arg == "--seed" || arg == "--replay" || arg == "--replay-seek") {
      const char* v = value();
      if (!v) return fail(arg + " needs a value");
      std::string text = v;
      if (arg == "--frames") {
        auto r = std::from_chars(text.data(), text.data() + text.size(), o.frames);
        if (r.ec != std::errc() || r.ptr != text.data() + text.size() || o.frames < 1)
          return fail("--frames needs a positive whole number, not '" + text + "'");
      } else if (arg == "--window") {
        if (!parseSize(text, o.width, o.height))
          return fail("--window needs WIDTHxHEIGHT, not '" + text + "'");
        o.windowGiven = true;
      } else if (arg == "--screenshot") {
        o.screenshot = text;
      } else if (arg == "--storage") {
        o.storage = text;
      } else if (arg == "--assets") {
        o.assets = text;
      } else if (arg == "--settings") {
        o.settings = text;
      } else if (arg == "--autoplay") {
        o.autoplay = text;
        if (auto unknown = unknownMode(text))
          return fail("--autoplay needs mode names from " +
                      joined(zandrel::ombrisk::Catalogue::modeNames) + ", not '" + *unknown + "'");
      } else if (arg == "--games") {
        auto r = std::from_chars(text.data(), text.data() + text.size(), o.games);
        if (r.ec != std::errc() || r.ptr != text.data() + text.size() || o.games < 1)
          return fail("--games needs a positive whole number, not '" + text + "'");
      } else if (arg == "--seconds") {
        char* end = nullptr;
        o.seconds = std::strtod(text.c_str(), &end);
        if (text.empty() || *end != '\0' || !(o.seconds > 0))
          return fail("--seconds needs a positive number, not '" + text + "'");
      } else if (arg == "--report") {
        o.report = text;
      } else if (arg == "--shots") {
        o.shots = text;
      } else if (arg == "--seed") {
        std::uint64_t seed = 0;
        auto r = std::from_chars(text.data(), text.data() + text.size(), seed);
        if (r.ec != std::errc() || r.ptr != text.data() + text.size())
          return fail("--seed needs a whole number from 0 to 18446744073709551615, not '" + text +
                      "'");
        o.seed = seed;
      } else if (arg == "--replay") {
        o.replay = text;
      } else if (arg == "--replay-seek") {
        char* end = nullptr;
        o.replaySeek = std::strtod(text.c_str(), &end);
        if (text.empty() || *end != '\0' || !(o.replaySeek >= 0) || !std::isfinite(o.replaySeek))
          return fail("--replay-seek needs a number of seconds, not '" + text + "'");
      } else {
        o.lang = platform::Device::languageOf(text);
        const auto& known = zandrel::lang::Lang::languages;
        if (std::find(known.begin(), known.end(), o.lang) == known.end())
          return fail("--lang needs one of " + joined(known) + ", not '" + text + "'");
      }
    } else {
      return fail("unknown option '" + arg + "'");
    }
  }
  if (!o.replay.empty() && (!o.autoplay.empty() || o.seed))
    return fail("--replay plays the recorded game: it goes with neither --autoplay nor --seed");
  if (o.replaySeek > 0 && o.replay.empty()) return fail("--replay-seek goes with --replay");
  if ((o.games != 1 || o.seconds > 0 || o.chaos) && o.autoplay.empty())
    return fail("--games, --seconds and --chaos go with --autoplay");
  if ((!o.report.empty() || !o.shots.empty()) && o.autoplay.empty() && o.replay.empty())
    return fail("--report and --shots go with --autoplay or --replay");
  // The bot runs until its games are over; headless runs otherwise stop after 600 frames.
  if (o.headless && o.frames < 0 && o.autoplay.empty() && o.replay.empty()) o.frames = 600;
  return o;
}

#if defined(__ANDROID__) || defined(__EMSCRIPTEN__)
constexpr bool desktop = false;
#else
constexpr bool desktop = true;  // a window of the player's size and place, on a desktop
#endif

// Nobody sees a headless intro unless its frames are saved.
bool showIntro(const Options& o) {
  return o.intro && (!o.headless || !o.screenshot.empty() || !o.shots.empty());
}

// A folder of its own under the system's temporary directory, removed with everything in it.
class TemporaryDir {
 public:
  explicit TemporaryDir(bool wanted) {
    if (!wanted) return;
    std::error_code ec;
    std::filesystem::path temp = std::filesystem::temp_directory_path(ec);
    std::string pattern = ((ec ? std::filesystem::path("/tmp") : temp) / "ombrisk-XXXXXX").string();
    if (char* made = mkdtemp(pattern.data())) _path = made;
  }
  TemporaryDir(const TemporaryDir&) = delete;
  TemporaryDir& operator=(const TemporaryDir&) = delete;
  ~TemporaryDir() {
    std::error_code ec;
    if (!_path.empty()) std::filesystem::remove_all(_path, ec);
  }
  const std::filesystem::path& path() const { return _path; }

 private:
  std::filesystem::path _path;
};

int play(int argc, char** argv) {
  int exitCode = 0;
  auto options = parse(argc, argv, exitCode);
  if (!options) return exitCode;
#ifdef __EMSCRIPTEN__
  // The page mounts its IndexedDB there and fills it before the program starts.
  if (options->storage.empty()) options->storage = "/storage";
  // A dense screen shades the world at the stage's own resolution, and the crowd's deepest
  // piles leave out what cannot show.
  zandrel::ombrisk::view::WorldView::setDrawing({1, 1, 4, 16, true});
#endif
  const Options& o = *options;
  // From here on TERM, INT, HUP and QUIT end the game as its pause dialog's quit does.
  platform::QuitSignals::install();

  std::string tried;
  std::filesystem::path install = platform::Paths::findInstallDir(o.assets, &tried);
  if (install.empty()) {
    Tell() << "cannot find the assets directory (looked for " << tried << ")\n";
    return 1;
  }
  // Files written at the end are checked at the start, so that no run is lost to a typing slip.
  for (auto [what, file] : {std::pair{"screenshot", &o.screenshot}, {"report", &o.report}}) {
    if (file->empty()) continue;
    std::filesystem::path parent = std::filesystem::absolute(*file).parent_path();
    std::error_code ec;
    if (!std::filesystem::is_directory(parent, ec)) {
      Tell() << "cannot write the " << what << " " << *file << ": no directory " << parent << "\n";
      return 1;
    }
  }
  // Read before anything is shown, so that a bad file is told at once, not after the intro.
  std::string settingsError;
  auto settings = zandrel::ombrisk::Settings::load(
      o.settings.empty() ? install / "assets/settings.json" : std::filesystem::path(o.settings),
      settingsError);
  if (!settings) {
    Tell() << settingsError << "\n";
    return 1;
  }
  if (!o.leaderboard.empty()) settings->leaderboardService = o.leaderboard;
  if (o.offline) {
    settings->trackingBaseUrl.clear();
    settings->savesBaseUrl.clear();
    settings->leaderboardService.clear();
  }

  // A recording is read whole and checked before anything else is touched.
  std::optional<zandrel::ombrisk::replay::Recording> recording;
  if (!o.replay.empty()) {
    // Far above any game's recording (a bot's 30-minute game takes about 40 KB).
    constexpr std::size_t largestRecording = 64u << 20;
    std::string error;
    auto bytes = platform::readBounded(o.replay, largestRecording, error);
    if (!bytes) {
      Tell() << error << "\n";
      return 1;
    }
    recording = zandrel::ombrisk::replay::Recording::decode(*bytes, error);
    if (!recording) {
      Tell() << o.replay << ": " << error << "\n";
      return 1;
    }
  }

  // Where this run keeps what it plays. A replay, and the bot unless it is given a folder, play on
  // a throw-away record of their own, so that nothing of the player's changes; so does a run that
  // has no home to keep anything in.
  const bool throwAway = recording || (!o.autoplay.empty() && o.storage.empty()) ||
                         (o.storage.empty() && platform::Paths::dataDir().empty());
  if (throwAway && !recording && o.autoplay.empty() && !o.headless)
    Tell() << "no home folder (HOME is not set): nothing of this game will be kept\n";
  TemporaryDir scratch(throwAway);
  std::optional<std::filesystem::path> storage =
      !throwAway               ? platform::Paths::storageDir(o.storage)
      : scratch.path().empty() ? std::nullopt
                               : std::optional<std::filesystem::path>(scratch.path());
  if (!storage) {
    Tell() << "cannot use the storage directory "
           << (o.storage.empty() ? "of this user" : o.storage) << "\n";
    return 1;
  }
  // One game at a time per storage folder, or each would save over the other's record. The
  // lock comes before anything in the folder is read.
  std::optional<TemporaryDir> ownStorage;
  std::optional<platform::StorageLock> storageLock(std::in_place, *storage);
  if (storageLock->status() == platform::StorageLock::Status::Busy) {
    if (o.autoplay.empty()) {
      Tell() << storageLock->error() << "\n";
      return 1;
    }
    ownStorage.emplace(true);
    if (ownStorage->path().empty()) {
      Tell() << storageLock->error() << "\n";
      return 1;
    }
    Tell() << storageLock->error() << "; the bot plays on a storage of its own\n";
    storage = ownStorage->path();
    storageLock.emplace(*storage);
  }
  // The log goes to a file of the run's own beside the last few runs' ones; only a run that keeps
  // things has one, so that the throw-away runs push none of the player's logs out. Standard
  // output stays quiet unless asked, except in a browser, whose console is the only log there is.
  platform::logToStandardOutput(o.verbose || !desktop);
  if (const std::filesystem::path logs = platform::Paths::stateDir(); !throwAway && !logs.empty()) {
    std::string error;
    if (platform::logToFile(logs, error).empty()) Tell() << error << "\n";
  }
  {
    std::time_t now = std::time(nullptr);
    char stamp[32] = {};
    std::strftime(stamp, sizeof stamp, "%Y-%m-%dT%H:%M:%SZ", std::gmtime(&now));
    platform::log(std::string("ombrisk ") + OMBRISK_VERSION + ", started " + stamp);
  }
  // A folder that cannot be locked (out of reach, or on a file system without locks) is still
  // used as far as it goes; each save reports its own failure.
  if (!storageLock->held()) platform::log(storageLock->error());

  try {
    // The desktop window opens as the player left it, from a small file in the config folder
    // (moved there from beside the save, where it was kept before). A replay only reads it.
    std::optional<platform::WindowSettings> window;
    const bool keepsWindow = desktop && !o.headless;
    if (keepsWindow) {
      window = platform::WindowSettings::readMoving(platform::Paths::configDir(),
                                                    platform::Paths::dataDir(), !recording);
      if (window && o.windowGiven) {
        window->width = o.width;
        window->height = o.height;
      }
    }
#ifndef __EMSCRIPTEN__
    // The pictures are decoded while the window and its renderer open.
    auto decodeAhead = std::make_unique<engine::PictureDecoder>(
        engine::PictureDecoder::filesOf(zandrel::ombrisk::Game::assetFolders(install)));
#endif
    platform::App app({o.headless, o.width, o.height, "Ombrisk"}, window,
                      desktop ? platform::WindowIdentity{"com.zandrel.ombrisk",
                                                         (install / "assets/icon.png").string()}
                              : platform::WindowIdentity{});
    // The player's own pad mappings, for pads SDL does not know.
    if (keepsWindow && !platform::Paths::configDir().empty())
      app.readPadMappings(platform::Paths::configDir() / "gamecontrollerdb.txt");
    std::optional<platform::ScreenshotKey> screenshotKey;
    if (!o.headless) screenshotKey.emplace(app, platform::Paths::picturesDir());
    platform::Audio audio;
    engine::AssetManager assets(app.renderer(), &audio);
#ifndef __EMSCRIPTEN__
    assets.adoptDecoder(std::move(decodeAhead));
#endif
    platform::Connection reloadOnReset =
        app.onRenderReset.connect([&assets] { assets.reloadTextures(); });
    zandrel::ombrisk::GameContext context;
    context.installDir = install;
    context.storageDir = *storage;
    context.settingsFile = o.settings;
    context.settings = std::make_shared<const zandrel::ombrisk::Settings>(std::move(*settings));
    // --lang stands in for the device's language.
    context.languageCode =
        o.lang.empty() ? platform::Device::languageCode() : platform::Device::languageOf(o.lang);
    context.assets = &assets;
    context.app = &app;
    context.firstSeed = o.seed;
#if !defined(OMBRISK_ANDROID) && !defined(__EMSCRIPTEN__)
    context.desktop = true;
#endif
    std::unique_ptr<zandrel::ombrisk::replay::Recorder> recorder;
    std::unique_ptr<zandrel::ombrisk::replay::Replayer> replayer;
    if (!recording) {
      recorder = std::make_unique<zandrel::ombrisk::replay::Recorder>(app, *storage);
      recorder->attach(context);
    }
    zandrel::ombrisk::Ombrisk host(
        app, audio,
        [&context](engine::Engine& engine) {
          return std::make_unique<zandrel::ombrisk::Game>(context, engine);
        },
        showIntro(o) ? install / "assets/intro/zandrellogo.json" : std::filesystem::path());
    // Until the game has saved once, this is the first start, and the intro plays whole.
    std::error_code seen;
    host.setIntroSkippable(
        std::filesystem::exists(*storage / zandrel::ombrisk::SaveFile::defaultName, seen));
    host.addedToStage();
    // The painter's own picture of the world goes with the renderer's textures too.
    platform::Connection remakeLayer = app.onRenderReset.connect([&host] {
      if (engine::Engine* engine = host.engine()) engine->painter().renderReset();
    });
    // Each kept game is offered to the world board (which sends only what the player allows).
    if (recorder) {
      recorder->onWritten = [&host](const zandrel::ombrisk::replay::Recording& kept,
                                    const std::filesystem::path& file) {
        if (zandrel::ombrisk::Game* game = host.game())
          game->worldScores().recordingKept(kept.mode, kept.results.score, file);
      };
    }
    zandrel::ombrisk::attachWebHooks(&host);
    struct DetachWebHooks {
      ~DetachWebHooks() { zandrel::ombrisk::attachWebHooks(nullptr); }
    } detachWebHooks;
    // F12 tells the player in the game where the picture went.
    platform::Connection tellShots;
    if (screenshotKey) {
      tellShots = screenshotKey->onShot.connect(
          [&host](const std::filesystem::path& file, const std::string&) {
            if (zandrel::ombrisk::Game* game = host.game()) game->dialogs().tellScreenshot(file);
          });
    }
    if (recording) {
      replayer = std::make_unique<zandrel::ombrisk::replay::Replayer>(
          std::move(*recording), app, host,
          [&app, &host](const std::string& path) {
            host.drawNow();
            return app.saveScreenshot(path);
          },
          zandrel::ombrisk::replay::Replayer::Options{o.headless, o.shots, o.replaySeek});
      replayer->attach(context);
      if (o.headless && o.screenshot.empty()) host.setDrawing(false);
    }
    std::unique_ptr<zandrel::ombrisk::bot::Autoplay> bot;
    if (!o.autoplay.empty()) {
      bot = std::make_unique<zandrel::ombrisk::bot::Autoplay>(
          // A headless frame is short: its CPU time is sampled rather than read every frame.
          zandrel::ombrisk::bot::Autoplay::Options{o.autoplay, o.games, o.seconds, o.shots, o.chaos,
                                                   o.headless ? 16 : 1},
          host,
          [&app, &host](const std::string& path) {
            host.drawNow();
            return app.saveScreenshot(path);
          },
          zandrel::ombrisk::bot::Autoplay::Hooks{[&app] {
                                                   platform::KeyEvent back;
                                                   back.scancode = SDL_SCANCODE_AC_BACK;
                                                   app.dispatchKey(back);
                                                 },
                                                 [&app] { app.onDeactivate.emit(); },
                                                 [&app] { app.onActivate.emit(); }});
      // Nobody watches a headless bot: frames are drawn only for its screenshots.
      if (o.headless && o.screenshot.empty()) host.setDrawing(false);
    }
    // Asked to end (a signal, the window closed): a game under way is quit as from its pause
    // dialog, so that its record is saved and its recording kept. A replay only stops.
    platform::Connection endWhenAsked = app.onQuitRequest.connect([&host, &replayer] {
      const int signal = platform::QuitSignals::received();
      platform::log(signal ? "asked to end by signal " + std::to_string(signal)
                           : std::string("asked to end: the window was closed"));
      if (replayer) return;
      if (auto* game = host.game(); game && game->play()) game->play()->quit();
    });
    std::string shotError;
    auto wallStart = std::chrono::steady_clock::now();
    std::chrono::steady_clock::time_point frameBegin;
    double frameSeconds = 0;
    bool welcomeShown = false;
    app.run(
        [&](double seconds) {
          frameBegin = std::chrono::steady_clock::now();
          frameSeconds = seconds;
          if (replayer) replayer->beforeHostFrame();
          host.onNativeFrame(seconds);
          if (recorder) recorder->afterHostFrame();
          if (screenshotKey) screenshotKey->afterDraw();
          if (!o.screenshot.empty() && o.frames > 0 && app.frameCount() + 1 == o.frames)
            shotError = app.saveScreenshot(o.screenshot);
          if (replayer) {
            replayer->afterFrame();
            if (replayer->finished()) app.quit();
          }
        },
        o.frames,
        [&] {
          // How long a start takes to the mode-selection screen, told once.
          if (!welcomeShown && host.game() &&
              host.game()->navigator().activeScreenID() == zandrel::ombrisk::screens::Welcome::ID) {
            welcomeShown = true;
            const double ms = platform::Process::millisecondsSinceStart();
            if (ms >= 0)
              platform::log("start-up: Welcome on screen " + std::to_string(int(ms + 0.5)) +
                            " ms after the program started");
          }
          // The bot's frame time covers the whole frame, the present included.
          if (!bot) return;
          bot->afterFrame(frameSeconds, std::chrono::duration<double, std::milli>(
                                            std::chrono::steady_clock::now() - frameBegin)
                                            .count());
          if (bot->finished()) app.quit();
        });
    if (recorder) recorder->finish();
    if (keepsWindow && !recording) {
      if (const std::filesystem::path folder = platform::Paths::configDir(); !folder.empty()) {
        if (std::string error = app.windowSettings().writeInto(folder); !error.empty())
          Tell() << "cannot keep the window's place: " << error << "\n";
      }
    }
    if (!shotError.empty()) {
      Tell() << shotError << "\n";
      return 1;
    }
    if (replayer) {
      double wall =
          std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart).count();
      if (!replayer->error().empty()) {
        Tell() << o.replay << ": " << replayer->error() << "\n";
        return 1;
      }
      nlohmann::json report = replayer->report(wall);
      // --frames may stop the replay before its end: nothing is there to compare yet.
      const bool cutShort = !replayer->finished();
      if (cutShort) {
        report["match"] = nullptr;
        report["note"] = "cut short by --frames before the recording's end";
      }
      if (!o.report.empty()) {
        std::ofstream out(o.report);
        out << report.dump(2) << "\n";
        if (!out) {
          Tell() << "cannot write the report " << o.report << "\n";
          return 1;
        }
      }
      if (cutShort) {
        std::cout << "replay " << o.replay << ": cut short by --frames after " << app.frameCount()
                  << " frames, before the recording's end: the results are not compared\n";
        return 0;
      }
      std::cout << "replay " << o.replay << ": recorded " << report["recorded"].dump()
                << ", replayed " << report["replayed"].dump()
                << (replayer->matches() ? ": the same\n" : ": DIFFERENT\n");
      return replayer->matches() ? 0 : 3;
    }
    if (bot) {
      double wall =
          std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart).count();
      if (!o.report.empty()) {
        std::ofstream out(o.report);
        out << bot->report(wall).dump(2) << "\n";
        if (!out) {
          Tell() << "cannot write the report " << o.report << "\n";
          return 1;
        }
      }
      if (!bot->error().empty()) {
        Tell() << bot->error() << "\n";
        return 2;
      }
    }
  } catch (const std::exception& error) {
    Tell() << error.what() << "\n";
    return 1;
  }
  // Ended by a signal: the shell's own way of telling so.
  if (int signal = platform::QuitSignals::received()) return 128 + signal;
  return 0;
}

}  // namespace

// Whatever fails on the way, before the game or during it (a recording too large for the memory
// there is), ends in one line and exit code 1.
int main(int argc, char** argv) {
#ifdef __EMSCRIPTEN__
  // In a browser main leaves as the page's frames begin, its stack kept for them: a handler
  // around play() would take that stack back on the way out and free what the frames use.
  return play(argc, argv);
#else
  try {
    return play(argc, argv);
  } catch (const std::exception& error) {
    Tell() << error.what();
  } catch (...) {
    Tell() << "an unknown error";
  }
  return 1;
#endif
}
