// The host: prepare the process, then run the start-up sequence on the
// backend of this build. It reads no environment variable, and no argument
// unless it was built for automated tests (AutomationRequested).
#include "compiled_context.h"
#include "core/process.h"
#include "core/shell.h"
#include "core/startup.h"

int main(int argc, char** argv) {
  av::PrepareProcess();
  const bool automation = av::AutomationRequested(argc, argv);
  const std::unique_ptr<av::Shell> shell = av::CreateShell();
  // The launcher is fixed when the host is built (URL_LAUNCHER).
  return av::RunHost(
      *shell,
      [automation] {
        av::AppContext context = av::BuildAppContext();
        context.automation = automation;
        context.keep_engine_painting = AV_KEEP_ENGINE_PAINTING == 1;
        return context;
      },
      AV_URL_LAUNCHER);
}
