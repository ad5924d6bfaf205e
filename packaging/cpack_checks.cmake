# Read by cpack before it makes a package. Without dpkg-shlibdeps CPack would quietly make a .deb
# that names none of the libraries the game needs, and so installs where the game cannot start.
if(CPACK_GENERATOR STREQUAL "DEB")
  find_program(CRAYONBOX_SHLIBDEPS dpkg-shlibdeps)
  if(NOT CRAYONBOX_SHLIBDEPS)
    message(FATAL_ERROR "dpkg-shlibdeps (Debian's dpkg-dev) is needed to make the .deb: "
                        "scripts/setup-packages.sh package installs it")
  endif()
endif()
