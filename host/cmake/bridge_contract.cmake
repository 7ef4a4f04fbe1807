# The names and texts the host and the page must agree on live in one JSON
# file (src/core/bridge_contract.json); the page imports it, and this writes
# the host's header from it and fills the bridge script's slots:
#   commands.<name> -> k<Name>Command, events.<name> -> k<Name>Event,
#   texts.<name> -> k<Name>Text, openablePrefixes -> kOpenablePrefixes.
# Editing the JSON re-runs the configure step.

# Values are written into C++ and JavaScript literals unescaped, so only
# plain characters are accepted.
function(av_check_contract_text text)
  if(NOT text MATCHES "^[A-Za-z0-9 ._:/-]+$")
    message(FATAL_ERROR "bridge contract: \"${text}\" holds a character the generated code cannot carry")
  endif()
endfunction()

# Reads the contract once: writes the host's header to `header_path`, and
# fills the bridge script template held in the variable `script_var` (its
# $$OPEN_URL_COMMAND$$, $$OPEN_FAILED_EVENT$$ and $$OPENABLE_SCHEMES$$ slots).
function(av_apply_bridge_contract json_path header_path script_var)
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${json_path})
  file(READ ${json_path} contract)
  set(body "")
  foreach(group_and_suffix commands:Command events:Event texts:Text)
    string(REPLACE ":" ";" pair ${group_and_suffix})
    list(GET pair 0 group)
    list(GET pair 1 suffix)
    string(JSON count LENGTH "${contract}" ${group})
    math(EXPR last "${count} - 1")
    foreach(index RANGE ${last})
      string(JSON name MEMBER "${contract}" ${group} ${index})
      string(JSON value GET "${contract}" ${group} ${name})
      av_check_contract_text("${value}")
      string(SUBSTRING ${name} 0 1 first)
      string(TOUPPER ${first} first)
      string(SUBSTRING ${name} 1 -1 rest)
      string(APPEND body "inline constexpr std::string_view k${first}${rest}${suffix} = \"${value}\";\n")
    endforeach()
  endforeach()
  string(JSON count LENGTH "${contract}" openablePrefixes)
  math(EXPR last "${count} - 1")
  set(prefixes "")
  set(schemes "")
  foreach(index RANGE ${last})
    string(JSON prefix GET "${contract}" openablePrefixes ${index})
    av_check_contract_text("${prefix}")
    list(APPEND prefixes "\"${prefix}\"")
    # The page's link handler compares URL.protocol ("https:"), so the
    # bridge script gets each prefix up to its colon.
    string(REGEX REPLACE ":.*$" ":" scheme "${prefix}")
    list(APPEND schemes "'${scheme}'")
  endforeach()
  list(JOIN prefixes ", " prefixes)
  list(JOIN schemes ", " schemes)
  string(APPEND body "inline constexpr std::array<std::string_view, ${count}> kOpenablePrefixes = {${prefixes}};\n")
  file(CONFIGURE OUTPUT ${header_path} CONTENT
"// Written by the build from src/core/bridge_contract.json; edit that file.
// The command names, event names and texts the page relies on, and the
// address prefixes that may be opened outside the page (\"https://\", \"tel:\").
#pragma once

#include <array>
#include <string_view>

namespace av::contract {

${body}
}  // namespace av::contract
" @ONLY)

  string(JSON open_url GET "${contract}" commands openUrl)
  string(JSON open_failed GET "${contract}" events openFailed)
  set(script "${${script_var}}")
  string(REPLACE "$$OPENABLE_SCHEMES$$" "[${schemes}]" script "${script}")
  string(REPLACE "$$OPEN_URL_COMMAND$$" "'${open_url}'" script "${script}")
  string(REPLACE "$$OPEN_FAILED_EVENT$$" "'${open_failed}'" script "${script}")
  set(${script_var} "${script}" PARENT_SCOPE)
endfunction()
