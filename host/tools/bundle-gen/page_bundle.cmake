# av_add_page_bundle(<target> <page folder> [BUILT_BY <file>...])
#
# Creates the static library <target>, which defines PageBundle::Compiled()
# for the files under <page folder> and, through av_window_icon,
# CompiledWindowIcon(). Link exactly one such library into an executable.
#
# Without BUILT_BY the folder is a finished one (a fixture, or a page built
# elsewhere): the generated code depends on every file and folder in it, so an
# added, changed or removed file regenerates it. With BUILT_BY, the folder is
# written by a build step whose outputs are the given files, and the
# generated code depends on those instead.
#
# The generated source is rewritten only when its text changes, so a rebuild
# of the page that yields the same files recompiles nothing.
function(av_add_page_bundle target page_dir)
  cmake_parse_arguments(PARSE_ARGV 2 arg "" "" "BUILT_BY")
  get_filename_component(page_dir "${page_dir}" ABSOLUTE)
  set(source "${CMAKE_CURRENT_BINARY_DIR}/${target}_generated.cc")
  set(stamp "${CMAKE_CURRENT_BINARY_DIR}/${target}_generated.stamp")

  if(arg_BUILT_BY)
    set(inputs ${arg_BUILT_BY})
  else()
    # Folders count too: their times change when an entry is added or removed.
    file(GLOB_RECURSE inputs CONFIGURE_DEPENDS LIST_DIRECTORIES true "${page_dir}/*")
    if(IS_DIRECTORY "${page_dir}")
      list(APPEND inputs "${page_dir}")
    endif()
    # CMake lists and generated build files cannot carry a quote, backslash or
    # semicolon in a path; say so now rather than fail obscurely in the build.
    foreach(input IN LISTS inputs)
      if(NOT EXISTS "${input}" OR input MATCHES "[\"\\\\]")
        message(FATAL_ERROR "av_add_page_bundle: ${page_dir} holds a file name with a quote, "
                            "backslash or semicolon, which the build cannot track: ${input}")
      endif()
    endforeach()
  endif()

  add_custom_command(
    OUTPUT "${stamp}"
    BYPRODUCTS "${source}"
    COMMAND bundle-gen page "${page_dir}" "${source}"
    COMMAND ${CMAKE_COMMAND} -E touch "${stamp}"
    DEPENDS bundle-gen ${inputs}
    COMMENT "Compressing the page bundle of ${page_dir}"
    VERBATIM)
  add_library(${target} STATIC "${source}" "${stamp}")
  target_link_libraries(${target} PUBLIC host_core av_window_icon)
endfunction()
