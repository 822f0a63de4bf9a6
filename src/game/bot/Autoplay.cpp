#include "game/bot/Autoplay.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <limits>

#include "game/Dialogs.hpp"
#include "game/Game.hpp"
#include "game/Ombrisk.hpp"
#include "game/Play.hpp"
#include "game/ScreenshotNames.hpp"
#include "game/Settings.hpp"
#include "game/screens/Debrief.hpp"
#include "game/screens/Welcome.hpp"
#include "platform/Log.hpp"
#include "platform/Process.hpp"
#include "ui/Alert.hpp"
#include "ui/Button.hpp"
#include "ui/Joystick.hpp"
#include "ui/ScreenNavigator.hpp"
#include "world/World.hpp"

namespace zandrel::ombrisk::bot {

namespace {

// A person needs a moment to read a screen before pressing its button.
constexpr double welcomeDelay = 0.6;
constexpr double debriefDelay = 1.6;
constexpr double alertDelay = 0.4;
constexpr double playShotInterval = 30;

// How near a danger must be before the ship turns away from it, in arena points.
constexpr double dangerRadius = 170;
// A person looks again about every tenth of a second, and their aim wavers by a few degrees.
constexpr int thinkFrames = 9;
constexpr double aimWaver = 0.45;
// Attention wanes with the length of a game: lapses of a second and a half come more often the
// longer it lasts (once a minute after ten minutes), so that games end as a person's would.
constexpr double lapseSeconds = 1.5;
constexpr double lapsesPerSecondAtTenMinutes = 1.0 / 60;
constexpr double wallMargin = 140;

struct Vec {
  double x = 0, y = 0;
};
Vec operator+(Vec a, Vec b) {
  return {a.x + b.x, a.y + b.y};
}
Vec operator-(Vec a, Vec b) {
  return {a.x - b.x, a.y - b.y};
}
Vec operator*(Vec a, double k) {
  return {a.x * k, a.y * k};
}
double length(Vec v) {
  return std::hypot(v.x, v.y);
}
Vec unit(Vec v) {
  double l = length(v);
  return l > 1e-9 ? Vec{v.x / l, v.y / l} : Vec{};
}

double percentile(std::vector<double> values, double p) {
  if (values.empty()) return 0;
  std::sort(values.begin(), values.end());
  std::size_t index = std::size_t(std::ceil(p * double(values.size()))) - 1;
  return values[std::min(index, values.size() - 1)];
}

}  // namespace

nlohmann::json Autoplay::timesOf(const Samples& samples) {
  return {{"median", percentile(samples.values, 0.5)},
          {"p99", percentile(samples.values, 0.99)},
          {"max", samples.max}};
}

namespace {
int levelOf(int score, double seconds) {
  return std::min(1000, int(std::trunc(score / 200.0)) + int(std::trunc(seconds / 20.0)));
}
}  // namespace

Autoplay::Autoplay(Options options, Ombrisk& host, Screenshot screenshot, Hooks hooks)
    : _host(host),
      _options(std::move(options)),
      _screenshot(std::move(screenshot)),
      _hooks(std::move(hooks)),
      _cpu(_options.cpuSampleEvery) {
  if (_options.games < 1) _options.games = 1;
  std::string rest = _options.modeName;
  for (std::size_t comma; (comma = rest.find(',')) != std::string::npos;
       rest = rest.substr(comma + 1)) {
    _modes.push_back(rest.substr(0, comma));
  }
  _modes.push_back(rest);
}

const std::string& Autoplay::modeToPlay() const {
  return _modes[_results.size() % _modes.size()];
}

void Autoplay::afterFrame(double seconds, double frameMilliseconds) {
  if (_finished) return;
  ++_frames;
  _simulated += seconds;
  sample(_frameMs, frameMilliseconds);

  Game* game = _host.game();
  if (!game) return;  // the intro still plays
  if (game->arena().lastWorldUpdateMs() >= 0) sample(_updateMs, game->arena().lastWorldUpdateMs());

  const std::string& id = game->navigator().activeScreenID();
  if (id != _screenID) {
    _screenID = id;
    _screenSeconds = 0;
    takeShot(id);
  } else {
    _screenSeconds += seconds;
  }

  Play* play = game->play();
  if (play && play != _play && !play->over()) beginGame(*play);
  _cpu.note(play ? play->world().enemies().size() : 0);

  if (_options.chaos) makeTrouble();
  if (_awayFor > 0) {
    // In the background nothing is pressed; the frames go on.
  } else if (std::vector<ui::Alert*> alerts = ui::Alert::openAlerts(game->engineStage());
             !alerts.empty()) {
    if (_screenSeconds >= alertDelay) answerAlert(*alerts.back());
  } else if (play && id == "Playing") {
    onPlaying(*play);
  } else if (!play && id == "Welcome") {
    onWelcome();
  } else if (id == "Debrief") {
    onDebrief();
  }

  bool outOfTime = _options.seconds > 0 && _simulated >= _options.seconds;
  if (outOfTime || (int(_results.size()) >= _options.games && !game->play())) _finished = true;
}

void Autoplay::answerAlert(ui::Alert& alert) {
  // Help and notices are closed with their only button; a person reads them first. The pause
  // dialog is answered with its continue button, or its cancel button for a quit.
  if (alert.press("OK")) return;
  const auto& labels = alert.buttonLabels();
  // The question whether to quit the program (a back key on the menu) is answered with its
  // stay button: the bot's run ends by its own bounds, not by a stray key.
  if (Game* game = _host.game(); game && game->dialogs().isQuitQuestion(&alert)) {
    alert.press(labels.back());
    return;
  }
  if (labels.size() == 2) {
    alert.press(labels[_quitNext ? 1 : 0]);
    _quitNext = false;
    return;
  }
  _error = "an alert the bot cannot answer is in the way: " + alert.message();
  _finished = true;
}

void Autoplay::makeTrouble() {
  std::uniform_real_distribution<double> chance(0, 1);
  double step = 1.0 / 60;
  if (_awayFor > 0) {
    _awayFor -= step;
    if (_awayFor <= 0 && _hooks.foreground) _hooks.foreground();
    return;
  }
  // Each about once a minute, at any moment, on any screen.
  if (chance(_dice) < step / 60 && _hooks.backKey) {
    ++_chaosEvents;
    _hooks.backKey();
  }
  if (chance(_dice) < step / 60 && _hooks.background) {
    ++_chaosEvents;
    _hooks.background();
    _awayFor = 0.5 + 2 * chance(_dice);
  }
  if (chance(_dice) < step / 90 && _host.game() && _host.game()->play() && _hooks.backKey) {
    ++_chaosEvents;
    _quitNext = true;
    if (!_host.game()->worldPaused()) _hooks.backKey();
  }
}

void Autoplay::sample(Samples& samples, double value) {
  constexpr std::size_t kept = 100000;
  ++samples.seen;
  samples.max = std::max(samples.max, value);
  if (samples.values.size() < kept) {
    samples.values.push_back(value);
    return;
  }
  std::uniform_int_distribution<long long> slot(0, samples.seen - 1);
  long long at = slot(_sampling);
  if (at < (long long)kept) samples.values[std::size_t(at)] = value;
}

void Autoplay::onWelcome() {
  if (_screenSeconds < welcomeDelay || int(_results.size()) >= _options.games) return;
  auto* welcome = dynamic_cast<screens::Welcome*>(_host.game()->navigator().activeScreen());
  if (!welcome) return;
  const auto& modes = _host.game()->catalogue().modes();
  const std::string& name = modeToPlay();
  auto entry =
      std::find_if(modes.begin(), modes.end(), [&](const ModeEntry& m) { return m.name == name; });
  ui::Button* launch = entry == modes.end() ? nullptr : welcome->launchButton(name);
  if (!launch) {
    std::string names;
    for (const ModeEntry& m : modes) names += (names.empty() ? "" : ", ") + m.name;
    _error = "no mode named \"" + name + "\" (the modes are " + names + ")";
    _finished = true;
    return;
  }
  // Swipe to the mode's page, then press its button.
  welcome->setIndex(int(entry - modes.begin()));
  launch->trigger();
}

void Autoplay::onDebrief() {
  if (_screenSeconds < debriefDelay) return;
  auto* debrief = dynamic_cast<screens::Debrief*>(_host.game()->navigator().activeScreen());
  if (debrief && debrief->backButton()) debrief->backButton()->trigger();
}

void Autoplay::beginGame(Play& play) {
  _play = &play;
  _current = GameResult{};
  _current.mode = modeToPlay();
  platform::log("autoplay: a game of " + _current.mode + " begins");
  _wasDown = false;
  _countersAtStart.clear();
  Game* game = _host.game();
  for (std::string_view kind : Settings::killCounters) {
    std::string counter(kind);
    _countersAtStart[counter] = game->keeper().counter(counter);
  }
  // The root listens first and tears the world down; the world's memory lasts until the frame ends.
  _gameOver = play.onGameOver().connect([this, &play](int score) { endGame(play, score); });
}

void Autoplay::endGame(Play& play, int score) {
  if (_play != &play) return;
  const world::World& world = play.world();
  _current.score = world.score();
  _current.totalTime = world.totalTime();
  _current.highestLevel =
      std::max(_current.highestLevel, levelOf(world.score(), world.totalTime()));
  Game* game = _host.game();
  for (std::string_view kind : Settings::killCounters) {
    std::string counter(kind);
    _current.kills[counter] = game->keeper().counter(counter) - _countersAtStart[counter];
  }
  if (score == 0) _current.score = 0;
  _results.push_back(_current);
  _play = nullptr;
}

void Autoplay::onPlaying(Play& play) {
  const world::World& world = play.world();
  if (play.paused()) {
    // Paused by the back key: a person presses it again to play on.
    if (!_quitNext && _hooks.backKey) {
      _hooks.backKey();
    } else if (!_quitNext) {
      _host.game()->pauseWorld(false);
    }
    return;
  }
  if (world.ship().down && !_wasDown) {
    ++_current.deaths;
    _maxEnemiesAtDeath = std::max(_maxEnemiesAtDeath, world.enemies().size());
  }
  _wasDown = world.ship().down;
  _maxEnemies = std::max(_maxEnemies, world.enemies().size());
  _maxShots = std::max(_maxShots, world.shots().size());
  _current.highestLevel =
      std::max(_current.highestLevel, levelOf(world.score(), world.totalTime()));
  if (world.totalTime() >= _nextShotAt) {
    _nextShotAt += playShotInterval;
    takeShot("play");
  }
  steer(world);
}

void Autoplay::steer(const world::World& world) {
  Game* game = _host.game();
  ui::Joystick* left = game->arena().joystickL();
  ui::Joystick* right = game->arena().joystickR();
  if (!left || !right) return;
  if (--_thinkIn > 0) return;  // the sticks stay where they were put
  _thinkIn = thinkFrames;
  std::uniform_real_distribution<double> unitDice(-1, 1);
  Vec ship{world.ship().x, world.ship().y};
  double thinkSeconds = thinkFrames / 60.0;
  _lapse = std::max(0.0, _lapse - thinkSeconds);
  double lapseChance = lapsesPerSecondAtTenMinutes * (world.totalTime() / 600) * thinkSeconds;
  if (_lapse <= 0 && (unitDice(_dice) + 1) / 2 < lapseChance) _lapse = lapseSeconds;

  // Away from every danger near the ship, harder the nearer it is.
  Vec away;
  const world::EnemyPool& enemies = world.enemies();
  std::size_t target = world::Slots::none;
  double targetDistance = std::numeric_limits<double>::max();
  // Only a danger within dangerRadius and a killable enemy nearer than the target so far need
  // their distance. The square of the offset rules the others out without it: a square this far
  // above the bound's square leaves a distance above the bound, whatever the roundings.
  constexpr double slack = 1 + 1e-9;
  constexpr double dangerSquare = dangerRadius * dangerRadius * slack;
  double targetSquare = std::numeric_limits<double>::infinity();
  for (std::size_t i = 0; i < enemies.size(); ++i) {
    Vec offset = ship - Vec{enemies.x[i], enemies.y[i]};
    const double square = offset.x * offset.x + offset.y * offset.y;
    const bool killable = enemies.canBeKilled(i);
    if (square >= dangerSquare && !(killable && square < targetSquare)) continue;
    double distance = length(offset);
    if (distance < dangerRadius) {
      double weight = (dangerRadius - distance) / dangerRadius * (enemies.canHurt(i) ? 3.0 : 1.0);
      away = away + unit(offset) * weight;
    }
    if (killable && distance < targetDistance) {
      targetDistance = distance;
      targetSquare = distance * distance * slack;
      target = i;
    }
  }
  for (const world::Trap& trap : world.traps().traps) {
    Vec offset = ship - Vec{trap.x, trap.y};
    double distance = length(offset);
    double reach = trap.radius + dangerRadius / 2;
    if (trap.active && distance < reach)
      away = away + unit(offset) * (2 * (reach - distance) / reach);
  }

  // Toward the nearest bomb or pickup.
  Vec toward;
  double nearest = std::numeric_limits<double>::max();
  auto consider = [&](double x, double y) {
    Vec offset = Vec{x, y} - ship;
    double distance = length(offset);
    if (distance < nearest) {
      nearest = distance;
      toward = unit(offset);
    }
  };
  const world::BombPool& bombs = world.bombs();
  for (std::size_t i = 0; i < bombs.size(); ++i) {
    if (!bombs.exploded(i)) consider(bombs.x[i], bombs.y[i]);
  }
  const world::PickupPool& pickups = world.pickups();
  for (std::size_t i = 0; i < pickups.size(); ++i) {
    if (!pickups.used[i]) consider(pickups.x[i], pickups.y[i]);
  }

  // Off the walls.
  Vec walls;
  double width = world.config().width, height = world.config().height;
  if (ship.x < wallMargin) walls.x += (wallMargin - ship.x) / wallMargin;
  if (ship.x > width - wallMargin) walls.x -= (ship.x - (width - wallMargin)) / wallMargin;
  if (ship.y < wallMargin) walls.y += (wallMargin - ship.y) / wallMargin;
  if (ship.y > height - wallMargin) walls.y -= (ship.y - (height - wallMargin)) / wallMargin;

  Vec move = away * 1.5 + walls * 2.0 + toward * 0.8;
  if (length(away) > 0.8 && length(walls) > 0.3) {
    // Cornered: slide along the wall instead of into it.
    move = move + Vec{-walls.y, walls.x} * _dodgeTurn;
  }
  if (length(move) < 0.15) move = unit(Vec{width / 2, height / 2} - ship) * 0.3;
  Vec stick = length(move) > 1 ? unit(move) : move;
  if (_lapse <= 0) left->setExternalVelocity(stick.x, stick.y);

  if (target != world::Slots::none && world.config().playerCanShoot) {
    Vec aim = unit(Vec{enemies.x[target], enemies.y[target]} - ship);
    double waver = aimWaver * unitDice(_dice);
    aim = {aim.x * std::cos(waver) - aim.y * std::sin(waver),
           aim.x * std::sin(waver) + aim.y * std::cos(waver)};
    // The ship fires only while both components of the aim are off the centre.
    if (std::abs(aim.x) < 1e-3) aim.x = 1e-3;
    if (std::abs(aim.y) < 1e-3) aim.y = 1e-3;
    right->setExternalVelocity(aim.x, aim.y);
  } else {
    right->setExternalVelocity(0, 0);
  }
  if (unitDice(_dice) > 0.9) _dodgeTurn = -_dodgeTurn;
}

void Autoplay::takeShot(const std::string& reason) {
  if (_options.shotsDir.empty() || !_screenshot) return;
  std::string problem = _screenshot(numberedShot(_options.shotsDir, ++_shotCount, reason));
  if (!problem.empty()) platform::log("autoplay: " + problem);
}

nlohmann::json Autoplay::report(double wallSeconds) const {
  nlohmann::json games = nlohmann::json::array();
  for (const GameResult& g : _results) {
    games.push_back({{"mode", g.mode},
                     {"score", g.score},
                     {"totalTime", g.totalTime},
                     {"highestLevel", g.highestLevel},
                     {"deaths", g.deaths},
                     {"kills", g.kills}});
  }
  return {{"games", games},
          {"run",
           {{"frames", _frames},
            {"simulatedSeconds", _simulated},
            {"wallSeconds", wallSeconds},
            {"maxEnemies", _maxEnemies},
            {"maxShots", _maxShots},
            {"maxEnemiesAtDeath", _maxEnemiesAtDeath},
            {"worldUpdateMs", timesOf(_updateMs)},
            {"frameMs", timesOf(_frameMs)},
            {"mainThreadCpuMsByCrowd", _cpu.report()},
            {"chaosEvents", _chaosEvents},
            {"peakResidentMB", platform::Process::peakResidentMegabytes()}}}};
}

}  // namespace zandrel::ombrisk::bot
