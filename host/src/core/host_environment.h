// Environment variables the host sets for itself and the engine's helper
// processes (which inherit them), and which programs started for the user,
// such as the browser, must not inherit: they tune this process, not the
// user's programs.
#pragma once

#include <string>
#include <vector>

namespace av {

// Sets `name` to `value` and remembers it as the host's own, unless the
// environment already has `name`: a variable the user set stands, and then
// also reaches the user's programs. Returns whether it was set. Only before
// any other thread runs: the environment is not safe to change later.
bool SetHostOnlyVariable(const std::string& name, const std::string& value);

// The environment as "NAME=value" entries, without the variables set
// through SetHostOnlyVariable(). Any thread.
std::vector<std::string> EnvironmentForUserPrograms();

}  // namespace av
