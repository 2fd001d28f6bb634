# The browser build with Debian's Emscripten (scripts/build-web.sh):
# WebAssembly with its SIMD instructions, which also carry the SSE2 kernels
# (-msse2 makes the SSE2 intrinsics WebAssembly SIMD), so the browser draws
# the very pixels of the native program. Single-threaded: no -pthread, so
# no shared memory, and any static server can serve the page.
include(/usr/share/emscripten/cmake/Modules/Platform/Emscripten.cmake)

set(CMAKE_C_FLAGS_INIT "-msimd128 -msse2")
set(CMAKE_CXX_FLAGS_INIT "-msimd128 -msse2")
