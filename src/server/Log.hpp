#pragma once

#include <string>

namespace server {

// One line to the service's log (standard error), whole even when threads log at once, with the
// time in front. Outside text in it must have gone through forLog().
void logLine(const std::string& line);

}  // namespace server
