# The colouring pages' picture tables are written from the art's table at build time
# (write_picture_tables.cmake); include()d where the colouring pages are built.

# Gives TARGET, and whoever links it, the generated header colouring/picture_tables.h.
function(crayonbox_picture_tables target)
  set(table "${PROJECT_SOURCE_DIR}/assets/pictures/pictures.txt")
  set(script "${PROJECT_SOURCE_DIR}/colouring/write_picture_tables.cmake")
  set(include_dir "${CMAKE_BINARY_DIR}/generated")
  set(header "${include_dir}/colouring/picture_tables.h")
  add_custom_command(
    OUTPUT "${header}"
    COMMAND "${CMAKE_COMMAND}" "-DTABLE=${table}" "-DOUT=${header}" "-DPAGES=Cdongwu;Czhiwu;Chaiyang"
            -P "${script}"
    DEPENDS "${table}" "${script}"
    COMMENT "Writing the colouring pages' picture tables from assets/pictures/pictures.txt"
    VERBATIM)
  target_sources(${target} PRIVATE "${header}")
  target_include_directories(${target} PUBLIC "${include_dir}")
endfunction()
