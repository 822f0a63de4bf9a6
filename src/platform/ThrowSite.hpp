#pragma once

#include <vector>

namespace platform {

// Where an error was thrown. On a desktop every `throw` notes the stack it comes from (the C++
// runtime's throw is hooked), so that a caught error can be logged with the place that threw it
// rather than the place that caught it.
//
// Called while an exception is being handled (in a catch block), the stack of that exception's
// throw, innermost call first, as return addresses; empty when it is not known: where there is no
// hook (the browser, Android), for an error made without `throw`, or for one thrown so many throws
// ago on this thread that its note is gone.
std::vector<void*> throwSite();

}  // namespace platform
