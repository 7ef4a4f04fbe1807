# The cache variables of the product's facts, read from ${product_facts} (the
# text of product.json), and the page build's copy of them. A value set on
# the command line or in a preset stands; one left at its default follows
# product.json when that changes.

set(page_facts "${product_facts}")
string(REPEAT "[0-9a-fA-F]" 6 hex_colour_digits)

# av_product_fact(<variable> <product.json member> TEXT|NUMBER|COLOUR <doc>)
#
# Texts go into C++ string literals and JSON strings unescaped, numbers into
# integer constants, colours are "#rrggbb": anything else stops the
# configure step. Adds the value to the page build's copy.
macro(av_product_fact variable member kind doc)
  string(JSON fact_value GET "${product_facts}" ${member})
  if(NOT DEFINED CACHE{${variable}} OR "$CACHE{${variable}}" STREQUAL "$CACHE{_${variable}_DEFAULT}")
    set(${variable} "${fact_value}" CACHE STRING "${doc}" FORCE)
  endif()
  set(_${variable}_DEFAULT "${fact_value}" CACHE INTERNAL "")
  set(fact_value "${${variable}}")
  if("${kind}" STREQUAL "TEXT" AND (fact_value STREQUAL "" OR fact_value MATCHES "[\"\\\\]"))
    message(FATAL_ERROR "${variable} must be a text without quotes or backslashes: '${fact_value}'")
  elseif("${kind}" STREQUAL "NUMBER" AND NOT fact_value MATCHES "^[1-9][0-9]?[0-9]?[0-9]?[0-9]?$")
    message(FATAL_ERROR "${variable} must be a whole number from 1 to 99999: '${fact_value}'")
  elseif("${kind}" STREQUAL "COLOUR" AND NOT fact_value MATCHES "^#${hex_colour_digits}$")
    message(FATAL_ERROR "${variable} must be a #rrggbb colour: '${fact_value}'")
  endif()
  if("${kind}" STREQUAL "NUMBER")
    string(JSON page_facts SET "${page_facts}" ${member} "${fact_value}")
  else()
    string(JSON page_facts SET "${page_facts}" ${member} "\"${fact_value}\"")
  endif()
endmacro()

av_product_fact(PRODUCT_ID id TEXT "Application identifier (D-Bus name, desktop file, data folders)")
av_product_fact(PRODUCT_NAME name TEXT "Product name, as About and the desktop menu show it")
av_product_fact(PRODUCT_TITLE title TEXT "Title of the main window and of the page")
av_product_fact(PRODUCT_WEBSITE website TEXT "The product's website: Help > Website, the package's homepage")
av_product_fact(PAGE_API_BASE apiBase TEXT "Default API base of the page build")
av_product_fact(PAGE_DEV_PORT devPort NUMBER "Port of the page's development server")
av_product_fact(WINDOW_WIDTH windowWidth NUMBER "Width of the main window at first start, logical pixels")
av_product_fact(WINDOW_HEIGHT windowHeight NUMBER "Height of the main window at first start, logical pixels")
av_product_fact(PAGE_BACKGROUND background COLOUR "The page's dark background, shown before the page paints")

# vite.config.ts reads this copy when PRODUCT_FACTS names it (the page build
# of host/CMakeLists.txt), and product.json itself otherwise.
set(PAGE_FACTS_FILE ${CMAKE_BINARY_DIR}/product.json)
file(CONFIGURE OUTPUT ${PAGE_FACTS_FILE} CONTENT "${page_facts}\n" @ONLY)
