// The application context of this build, from its compiled constants.
#pragma once

#include "core/app_context.h"

namespace av {

// HostConfig, PackageMetadata, the compiled page bundle and the compiled window
// icon. Fatal, with the failing step's message, if a compiled constant does
// not parse. Needs a page bundle library linked in (av_add_page_bundle).
AppContext BuildAppContext();

// Whether this launch is to be driven by WebKitWebDriver: in a build made
// with HOST_AUTOMATION, when one of the arguments is "--automation". Any
// other build reads no argument and answers false.
bool AutomationRequested(int argc, const char* const* argv);

}  // namespace av
