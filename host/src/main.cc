// The host: prepare the process, then run the start-up sequence on the
// backend of this build. It reads no argument and no environment variable.
#include "compiled_context.h"
#include "core/process.h"
#include "core/shell.h"
#include "core/startup.h"

int main() {
  av::PrepareProcess();
  const std::unique_ptr<av::Shell> shell = av::CreateShell();
  // The launcher is fixed when the host is built (URL_LAUNCHER).
  return av::RunHost(*shell, av::BuildAppContext, AV_URL_LAUNCHER);
}
