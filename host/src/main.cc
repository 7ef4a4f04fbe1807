// The host: prepare the process, then run the start-up sequence on the
// backend of this build. It reads no argument and no environment variable.
#include "app_context.h"
#include "core/host_bridge.h"
#include "core/process.h"
#include "core/startup.h"
#include "shell/shell.h"

int main() {
  av::PrepareProcess();
  const std::unique_ptr<av::Shell> shell = av::CreateShell();
  // The launcher is fixed when the host is built (URL_LAUNCHER).
  av::InstallHostBridge(*shell, AV_URL_LAUNCHER);
  return av::RunHost(*shell, av::BuildAppContext);
}
