/*
 * Turns bytes into Base64 text and back by way of 24-bit groups, three bytes against four letters.
 * Encoding looks each six-bit value up in the alphabet; decoding uses the reverse table, worked
 * out at compile time, which tells values, padding and characters to skip apart. Both directions
 * finish an incomplete last group after the main loop.
 */
#include "game/utils/Base64.hpp"

#include <array>
#include <cstdint>

namespace zandrel::utils {

namespace {

constexpr char alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
constexpr int skip = -1;
constexpr int pad = -2;

// Covers all 256 byte values, so a lookup by unsigned char needs no range check.
constexpr std::array<int, 256> makeTable() {
  std::array<int, 256> table{};
  for (int& entry : table) entry = skip;
  for (int i = 0; i < 64; ++i) table[static_cast<unsigned char>(alphabet[i])] = i;
  table['='] = pad;
  return table;
}
constexpr std::array<int, 256> table = makeTable();

}  // namespace

std::string Base64::encode(std::string_view bytes) {
  std::string out;
  out.reserve((bytes.size() + 2) / 3 * 4);
  std::size_t i = 0;
  for (; i + 3 <= bytes.size(); i += 3) {
    std::uint32_t n = std::uint32_t(static_cast<unsigned char>(bytes[i])) << 16 |
                      std::uint32_t(static_cast<unsigned char>(bytes[i + 1])) << 8 |
                      std::uint32_t(static_cast<unsigned char>(bytes[i + 2]));
    out += alphabet[n >> 18 & 63];
    out += alphabet[n >> 12 & 63];
    out += alphabet[n >> 6 & 63];
    out += alphabet[n & 63];
  }
  std::size_t rest = bytes.size() - i;
  if (rest > 0) {
    // The left-over bytes sit at the top of the group, so the same shifts apply: "M" (0x4D) gives
    // 19 and 16, written "TQ==".
    std::uint32_t n = std::uint32_t(static_cast<unsigned char>(bytes[i])) << 16;
    if (rest == 2) n |= std::uint32_t(static_cast<unsigned char>(bytes[i + 1])) << 8;
    out += alphabet[n >> 18 & 63];
    out += alphabet[n >> 12 & 63];
    out += rest == 2 ? alphabet[n >> 6 & 63] : '=';
    out += '=';
  }
  return out;
}

std::optional<std::string> Base64::decode(std::string_view text) {
  std::string out;
  out.reserve(text.size() / 4 * 3);
  std::uint32_t bits = 0;
  int held = 0;  // sextets gathered in `bits`
  std::size_t data = 0;
  std::size_t pads = 0;
  for (char c : text) {
    int value = table[static_cast<unsigned char>(c)];
    if (value == skip) continue;
    if (value == pad) {
      ++pads;
      continue;
    }
    if (pads > 0) return std::nullopt;
    ++data;
    bits = bits << 6 | std::uint32_t(value);
    if (++held == 4) {
      out += char(bits >> 16 & 0xFF);
      out += char(bits >> 8 & 0xFF);
      out += char(bits & 0xFF);
      bits = 0;
      held = 0;
    }
  }
  // A lone sextet holds six bits, too few for a byte.
  if (held == 1 || pads > 2) return std::nullopt;
  // Padding, once begun, must be complete: "TQ" passes, "TQ=" (2 + 1) does not.
  if (pads > 0 && (data + pads) % 4 != 0) return std::nullopt;
  if (held == 2) {
    out += char(bits >> 4 & 0xFF);
  } else if (held == 3) {
    out += char(bits >> 10 & 0xFF);
    out += char(bits >> 2 & 0xFF);
  }
  return out;
}

}  // namespace zandrel::utils
