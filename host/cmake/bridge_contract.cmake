# The names and texts the host and the page must agree on live in one JSON
# file (src/core/bridge_contract.json); the page imports it, and this writes
# the host's header from it:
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

# The page's link handler compares URL.protocol ("https:"), so the bridge
# script gets each prefix up to its colon. Sets `out` to a JSON array text.
function(av_openable_schemes_json json_path out)
  file(READ ${json_path} contract)
  string(JSON count LENGTH "${contract}" openablePrefixes)
  math(EXPR last "${count} - 1")
  set(schemes "")
  foreach(index RANGE ${last})
    string(JSON prefix GET "${contract}" openablePrefixes ${index})
    string(REGEX REPLACE ":.*$" ":" scheme "${prefix}")
    list(APPEND schemes "'${scheme}'")
  endforeach()
  list(JOIN schemes ", " schemes)
  set(${out} "[${schemes}]" PARENT_SCOPE)
endfunction()

function(av_write_bridge_contract json_path header_path)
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
  foreach(index RANGE ${last})
    string(JSON prefix GET "${contract}" openablePrefixes ${index})
    av_check_contract_text("${prefix}")
    list(APPEND prefixes "\"${prefix}\"")
  endforeach()
  list(JOIN prefixes ", " prefixes)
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
endfunction()
