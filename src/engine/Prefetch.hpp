// A crowd's nodes lie all over the heap, so a walk over a long list of them waits on memory at
// every node unless it asks for the ones ahead first: the node itself `lead` entries ahead, then
// (once the node has arrived) what it points to, two thirds of the lead ahead, then a single
// child's node a third ahead, and, for a walk that disposes, that child's token a sixth ahead. A
// walk that does little per node (taking a crowd off the field) needs a longer lead than one
// that draws.
#pragma once

#include <cstddef>

#include "engine/DisplayObject.hpp"

namespace engine {

inline void prefetchLines(const void* at, std::size_t size) {
  const char* from = static_cast<const char*>(at);
  for (std::size_t line = 0; line < size; line += 64) __builtin_prefetch(from + line);
}

// The leads of a walk that draws each node and of one that updates or disposes it, which does
// less with each. A crowd of 32,000 leaving at once, spread over more memory than the caches
// hold, was taken off a tenth faster with 48 than with 24.
constexpr std::size_t drawingLead = 9;
constexpr std::size_t quickLead = 48;

// How far ahead of a walk with `lead` each later step asks: a node's contents, then a single
// child's node, then that child's contents (its token, for a walk that disposes).
constexpr std::size_t contentsAhead(std::size_t lead) {
  return lead * 2 / 3;
}
constexpr std::size_t childAhead(std::size_t lead) {
  return lead / 3;
}
constexpr std::size_t childContentsAhead(std::size_t lead) {
  return lead / 6;
}

// Asks for what a walk at entry `i` of `count` reads a few entries on; `node(k)` gives entry k,
// whose objects are about `size` bytes. A walk that disposes its nodes also writes their
// lifetime tokens. Short walks find their nodes in the cache.
template <class Node>
inline void prefetchAhead(Node&& node, std::size_t i, std::size_t count, std::size_t size,
                          std::size_t lead, bool disposing) {
  if (count <= drawingLead) return;
  if (i + lead < count) prefetchLines(node(i + lead), size);
  const std::size_t contents = i + contentsAhead(lead), child = i + childAhead(lead),
                    childContents = i + childContentsAhead(lead);
  if (contents < count) node(contents)->prefetchContents(0, disposing);
  if (child < count) node(child)->prefetchContents(1, disposing);
  if (disposing && childContents < count) node(childContents)->prefetchContents(2, disposing);
}

}  // namespace engine
