# The Wayland protocols the native backend speaks. At build time
# wayland-scanner turns each protocol description (XML) into a client header
# and the C tables of its interfaces; the tables become the static library
# lumi_wayland_protocols, and its users include the headers by protocol name
# ("xdg-shell-client-protocol.h") from a generated include directory.
# Needs pkg_check_modules (PkgConfig) from the top level.

pkg_check_modules(WAYLAND_CLIENT REQUIRED IMPORTED_TARGET wayland-client)
pkg_check_modules(WAYLAND_SCANNER REQUIRED wayland-scanner)
pkg_check_modules(WAYLAND_PROTOCOLS REQUIRED wayland-protocols)
pkg_get_variable(WAYLAND_SCANNER_PROGRAM wayland-scanner wayland_scanner)
pkg_get_variable(WAYLAND_PROTOCOLS_DIR wayland-protocols pkgdatadir)
# Debian's pkgdatadir reads "//usr/share/...".
cmake_path(SET WAYLAND_PROTOCOLS_DIR NORMALIZE "${WAYLAND_PROTOCOLS_DIR}")

# lumi_wayland_protocol_library(NAME XML...): NAME is a static library of
# the interface tables of every XML; NAME's users include
# "<XML file name without .xml>-client-protocol.h". --strict refuses an XML
# that breaks the protocol DTD, which matters for the descriptions kept here.
function(lumi_wayland_protocol_library name)
  set(out_dir ${CMAKE_CURRENT_BINARY_DIR}/${name})
  file(MAKE_DIRECTORY ${out_dir}/include)
  set(sources "")
  foreach(xml IN LISTS ARGN)
    cmake_path(GET xml STEM protocol)
    set(header ${out_dir}/include/${protocol}-client-protocol.h)
    set(code ${out_dir}/${protocol}-protocol.c)
    add_custom_command(OUTPUT ${header} ${code}
      COMMAND ${WAYLAND_SCANNER_PROGRAM} --strict client-header ${xml} ${header}
      COMMAND ${WAYLAND_SCANNER_PROGRAM} --strict private-code ${xml} ${code}
      DEPENDS ${xml} ${WAYLAND_SCANNER_PROGRAM}
      COMMENT "Generating the ${protocol} protocol code"
      VERBATIM)
    list(APPEND sources ${header} ${code})
  endforeach()
  add_library(${name} STATIC ${sources})
  target_include_directories(${name} PUBLIC ${out_dir}/include)
  target_link_libraries(${name} PUBLIC PkgConfig::WAYLAND_CLIENT)
endfunction()

lumi_wayland_protocol_library(lumi_wayland_protocols
  ${WAYLAND_PROTOCOLS_DIR}/stable/xdg-shell/xdg-shell.xml
  ${WAYLAND_PROTOCOLS_DIR}/stable/viewporter/viewporter.xml
  ${WAYLAND_PROTOCOLS_DIR}/staging/fractional-scale/fractional-scale-v1.xml
  ${WAYLAND_PROTOCOLS_DIR}/unstable/xdg-output/xdg-output-unstable-v1.xml
  ${PROJECT_SOURCE_DIR}/src/platform/wayland/protocols/wlr-layer-shell-unstable-v1.xml)
