# The colouring pictures' check: include()d from tests/assets/CMakeLists.txt.
# Reads the built PNGs in CRAYONBOX_ASSET_DIR and the same table the picture generator reads.
# The composite and the table reader are a library: the colouring scene's tests touch the
# pictures where the composite says each part shows.

if(TARGET PkgConfig::SDL2_IMAGE)
  set(pictures_sdl2_image PkgConfig::SDL2_IMAGE)
else()
  find_package(PkgConfig REQUIRED)
  pkg_check_modules(PICTURES_SDL2_IMAGE REQUIRED IMPORTED_TARGET SDL2_image)
  set(pictures_sdl2_image PkgConfig::PICTURES_SDL2_IMAGE)
endif()
add_library(picture_check STATIC
  ${CMAKE_CURRENT_LIST_DIR}/pictures_check.cpp
  ${CMAKE_CURRENT_LIST_DIR}/pictures_table.cpp)
target_compile_features(picture_check PUBLIC cxx_std_20)
target_link_libraries(picture_check PUBLIC SDL2::SDL2 ${pictures_sdl2_image})
target_compile_options(picture_check PRIVATE -Wall -Wextra -Werror)
if(TARGET crayonbox_warnings)
  target_link_libraries(picture_check PRIVATE crayonbox_warnings)
endif()

add_executable(pictures_tests ${CMAKE_CURRENT_LIST_DIR}/pictures_check_test.cpp)
target_compile_definitions(pictures_tests PRIVATE
  CRAYONBOX_ASSET_DIR="${CRAYONBOX_ASSET_DIR}"
  CRAYONBOX_PICTURE_TABLE="${CMAKE_CURRENT_LIST_DIR}/../../assets/pictures/pictures.txt")
target_link_libraries(pictures_tests PRIVATE GTest::gtest_main picture_check)
if(TARGET crayonbox_warnings)
  target_link_libraries(pictures_tests PRIVATE crayonbox_warnings)
endif()
target_compile_options(pictures_tests PRIVATE -Wall -Wextra -Werror)
if(TARGET crayonbox_assets)
  add_dependencies(pictures_tests crayonbox_assets)
endif()
add_test(NAME pictures_tests COMMAND pictures_tests)
