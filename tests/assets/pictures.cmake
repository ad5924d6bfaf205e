# The colouring pictures' check: include()d from tests/assets/CMakeLists.txt.
# Reads the built PNGs in CRAYONBOX_ASSET_DIR and the same table the picture generator reads.
# The composite and the table reader are a library: the colouring scene's tests touch the
# pictures where the composite says each part shows.

add_library(picture_check STATIC
  ${CMAKE_CURRENT_LIST_DIR}/pictures_check.cpp
  ${CMAKE_CURRENT_LIST_DIR}/pictures_table.cpp)
target_compile_features(picture_check PUBLIC cxx_std_20)
target_link_libraries(picture_check PUBLIC SDL2::SDL2 PkgConfig::SDL2_IMAGE GTest::gtest)
target_link_libraries(picture_check PRIVATE crayonbox_flags)
target_compile_definitions(picture_check PRIVATE
  CRAYONBOX_PICTURES_TABLE="${PROJECT_SOURCE_DIR}/assets/pictures/pictures.txt")

add_executable(pictures_tests ${CMAKE_CURRENT_LIST_DIR}/pictures_check_test.cpp)
target_compile_definitions(pictures_tests PRIVATE CRAYONBOX_ASSET_DIR="${CRAYONBOX_ASSET_DIR}")
target_link_libraries(pictures_tests PRIVATE GTest::gtest_main picture_check)
target_link_libraries(pictures_tests PRIVATE crayonbox_flags)
add_dependencies(pictures_tests crayonbox_assets)
add_test(NAME pictures_tests COMMAND pictures_tests)
