# The libraries of the web page, built for WebAssembly by scripts/web into CRAYONBOX_WEB_LIBS,
# under the names the desktop build finds them by, so the engine links them the same way.
set(CRAYONBOX_WEB_LIBS "" CACHE PATH "Where scripts/web installed the libraries built for the browser")
if(NOT IS_DIRECTORY "${CRAYONBOX_WEB_LIBS}/lib")
  message(FATAL_ERROR "CRAYONBOX_WEB_LIBS must name the libraries scripts/web builds (it has no lib/: '${CRAYONBOX_WEB_LIBS}')")
endif()

function(crayonbox_web_library target)
  set(files "")
  foreach(name IN LISTS ARGN)
    set(file "${CRAYONBOX_WEB_LIBS}/lib/${name}")
    if(NOT EXISTS "${file}")
      message(FATAL_ERROR "${file} is missing: run scripts/web, which builds it")
    endif()
    list(APPEND files "${file}")
  endforeach()
  add_library(${target} INTERFACE IMPORTED)
  set_target_properties(${target} PROPERTIES
    INTERFACE_INCLUDE_DIRECTORIES "${CRAYONBOX_WEB_LIBS}/include/SDL2;${CRAYONBOX_WEB_LIBS}/include"
    INTERFACE_LINK_LIBRARIES "${files}")
endfunction()

crayonbox_web_library(SDL2::SDL2 libSDL2.a)
crayonbox_web_library(PkgConfig::SDL2_IMAGE libSDL2_image.a)
crayonbox_web_library(PkgConfig::SDL2_MIXER libSDL2_mixer.a)
crayonbox_web_library(PkgConfig::SDL2_TTF libSDL2_ttf.a libfreetype.a)
crayonbox_web_library(PkgConfig::TURBOJPEG libturbojpeg.a)
