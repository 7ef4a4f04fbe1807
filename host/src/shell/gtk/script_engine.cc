#include "shell/gtk/script_engine.h"

#include <jsc/jsc.h>

#include "core/host_environment.h"

namespace av::gtk {

void PrepareWebProcessScriptEngine() {
  // The engine reads its options from the environment once per process,
  // on first use: reading one now fixes this process's before the
  // variables exist.
  gboolean use_jit = TRUE;
  jsc_options_get_boolean("useJIT", &use_jit);
  for (const ScriptEngineOption& option : kScriptEngineOptions) {
    SetHostOnlyVariable(option.variable, option.value);
  }
}

}  // namespace av::gtk
