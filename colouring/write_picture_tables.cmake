# Writes the colouring pages' picture tables as a C++ header from the art's table, so that the
# pages fill the very parts the drawings are cut from. Run at build time:
#
#   cmake -DTABLE=assets/pictures/pictures.txt -DOUT=.../colouring/picture_tables.h
#         -DPAGES=Cdongwu;Czhiwu;Chaiyang -P colouring/write_picture_tables.cmake
#
# The table (read by assets/pictures/generate.py too) holds, one a line, '#' starting a comment:
#   page <class of the colouring page>
#   picture <drawing module> <outline image> <home x> <home y>    (spots 1 to 5 in order)
#   region <region image> <x> <y>
# Every page of PAGES must be there, with exactly five pictures, and no other page. A line that
# does not fit stops the build with a message naming the table's line; the header is then left
# as it was (and the build tries again next time).

cmake_minimum_required(VERSION 3.25)

foreach(arg IN ITEMS TABLE OUT PAGES)
  if(NOT DEFINED ${arg} OR "${${arg}}" STREQUAL "")
    message(FATAL_ERROR "write_picture_tables.cmake needs -D${arg}=...")
  endif()
endforeach()

set(spots 5)
set(name_chars "[A-Za-z0-9_.-]+")  # image and drawing names: nothing a C++ string would need to escape
set(number "-?[0-9]+")
set(gap "[ \t]+")

if(NOT EXISTS "${TABLE}")
  message(FATAL_ERROR "${TABLE}: no such file")
endif()
file(READ "${TABLE}" text)

# Stops with the table's name, the line and what is wrong with it, on a line of its own as a
# compiler writes it (CMake's own error text would be wrapped).
# A function, not a macro: a macro would read the quoted line again as CMake code.
function(table_error line what)
  message(NOTICE "${TABLE}:${line}: ${what}")
  message(FATAL_ERROR "the colouring pictures' table cannot be read")
endfunction()

set(pages_seen "")
set(page "")
set(page_line 0)
set(pictures_in_page 0)
set(picture_open FALSE)
set(body "")

# Closes the page being read: it must hold all five spots.
macro(end_page)
  if(NOT page STREQUAL "")
    if(picture_open)
      string(APPEND body "     }},\n")
    endif()
    if(NOT pictures_in_page EQUAL spots)
      table_error(${page_line} "page ${page} has ${pictures_in_page} pictures; a page has ${spots}")
    endif()
    string(APPEND body "};\n")
  endif()
  set(picture_open FALSE)
endmacro()

# Line by line without turning the text into a CMake list, so that no character of a bad line
# (';', '[') can shift the line numbers.
set(line_number 0)
string(LENGTH "${text}" remaining)
while(remaining GREATER 0)
  math(EXPR line_number "${line_number} + 1")
  string(FIND "${text}" "\n" end)
  if(end EQUAL -1)
    set(raw "${text}")
    set(text "")
  else()
    string(SUBSTRING "${text}" 0 ${end} raw)
    math(EXPR next "${end} + 1")
    string(SUBSTRING "${text}" ${next} -1 text)
  endif()
  string(LENGTH "${text}" remaining)

  string(FIND "${raw}" "#" hash)
  if(hash GREATER -1)
    string(SUBSTRING "${raw}" 0 ${hash} raw)
  endif()
  string(STRIP "${raw}" line)
  if(line STREQUAL "")
    continue()
  endif()

  if(line MATCHES "^page${gap}(.*)$")
    set(name "${CMAKE_MATCH_1}")
    if(NOT name MATCHES "^[A-Za-z_][A-Za-z0-9_]*$")
      table_error(${line_number} "'${name}' is not the class name of a page")
    endif()
    if(NOT name IN_LIST PAGES)
      string(REPLACE ";" ", " known "${PAGES}")
      table_error(${line_number} "page ${name} is none of the game's colouring pages (${known})")
    endif()
    if(name IN_LIST pages_seen)
      table_error(${line_number} "page ${name} comes a second time")
    endif()
    end_page()
    list(APPEND pages_seen "${name}")
    set(page "${name}")
    set(page_line ${line_number})
    set(pictures_in_page 0)
    string(APPEND body "\n// ${name}\ninline const PictureSpec k${name}Pictures[kSpots] = {\n")
  elseif(line MATCHES "^picture(${gap}|$)")
    if(NOT line MATCHES "^picture${gap}(${name_chars})${gap}(${name_chars})${gap}(${number})${gap}(${number})$")
      table_error(${line_number} "'${line}' is not 'picture DRAWING OUTLINE X Y' (names of letters, digits, '_', '.' and '-'; whole numbers)")
    endif()
    set(drawing "${CMAKE_MATCH_1}")
    set(outline "${CMAKE_MATCH_2}")
    set(x "${CMAKE_MATCH_3}")
    set(y "${CMAKE_MATCH_4}")
    if(page STREQUAL "")
      table_error(${line_number} "a picture before the first page line")
    endif()
    if(pictures_in_page EQUAL spots)
      table_error(${line_number} "page ${page} has more than ${spots} pictures")
    endif()
    if(picture_open)
      string(APPEND body "     }},\n")
    endif()
    math(EXPR pictures_in_page "${pictures_in_page} + 1")
    set(picture_open TRUE)
    string(APPEND body "    // ${drawing}\n"
                       "    {\"${outline}\", {${x}, ${y}},\n"
                       "     {\n")
  elseif(line MATCHES "^region(${gap}|$)")
    if(NOT line MATCHES "^region${gap}(${name_chars})${gap}(${number})${gap}(${number})$")
      table_error(${line_number} "'${line}' is not 'region IMAGE X Y' (a name of letters, digits, '_', '.' and '-'; whole numbers)")
    endif()
    set(image "${CMAKE_MATCH_1}")
    set(x "${CMAKE_MATCH_2}")
    set(y "${CMAKE_MATCH_3}")
    if(NOT picture_open)
      table_error(${line_number} "a region before the first picture line of its page")
    endif()
    string(APPEND body "      {\"${image}\", ${x}, ${y}},\n")
  else()
    string(REGEX MATCH "^[^ \t]*" word "${line}")
    table_error(${line_number} "unknown line '${word}': a line is 'page', 'picture' or 'region'")
  endif()
endwhile()
end_page()

foreach(wanted IN LISTS PAGES)
  if(NOT wanted IN_LIST pages_seen)
    message(NOTICE "${TABLE}: no page ${wanted}")
    message(FATAL_ERROR "the colouring pictures' table cannot be read")
  endif()
endforeach()

set(header "#pragma once
// The colouring pages' pictures, written at build time from the art's table
// (assets/pictures/pictures.txt) by colouring/write_picture_tables.cmake.
// Change the table, not this file.
//
// Region centres are in the outline's own pixels, from its bottom-left corner, in creation order:
// at equal distance from a touch the later region wins.

#include \"colouring/colouring_page.h\"

namespace colouring {
${body}
}  // namespace colouring
")

# Rewritten only when it changes, so that a touched table with the same content rebuilds nothing.
set(old "")
if(EXISTS "${OUT}")
  file(READ "${OUT}" old)
endif()
if(NOT old STREQUAL header)
  file(WRITE "${OUT}" "${header}")
endif()
