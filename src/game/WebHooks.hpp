#pragma once

namespace zandrel::ombrisk {

class Game;
class Ombrisk;

// The page's calls into the game (Module.ombriskState() and the browser tests' probes) reach the
// game of this host, which outlives the attachment; nullptr detaches them, and they then answer
// as if no game ran. Only the web build has such calls: elsewhere this does nothing.
void attachWebHooks(Ombrisk* host);
// The attached host's game, or nullptr (for the hooks of the browser tests' own page).
Game* webHooksGame();

}  // namespace zandrel::ombrisk
