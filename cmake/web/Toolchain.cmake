# The WebAssembly build: emscripten's own toolchain file, then the prefix scripts/build-web-deps
# fills with the libraries built from Debian's sources, searched before anything of the host's.
# Programs link for node with the real file system (the command line, the tests); the page is
# linked separately by web/CMakeLists.txt with its own settings.
if(DEFINED ENV{EMSCRIPTEN_ROOT})
  set(SKYKIN_EMSCRIPTEN_ROOT "$ENV{EMSCRIPTEN_ROOT}")
else()
  set(SKYKIN_EMSCRIPTEN_ROOT /usr/share/emscripten)
endif()
include("${SKYKIN_EMSCRIPTEN_ROOT}/cmake/Modules/Platform/Emscripten.cmake")

get_filename_component(_skykin_source "${CMAKE_CURRENT_LIST_DIR}/../.." ABSOLUTE)
set(SKYKIN_WEB_PREFIX "${_skykin_source}/build/web-deps/prefix" CACHE PATH "Libraries built for the web")
list(APPEND CMAKE_FIND_ROOT_PATH "${SKYKIN_WEB_PREFIX}")
list(PREPEND CMAKE_MODULE_PATH "${CMAKE_CURRENT_LIST_DIR}/modules")  # before emscripten's own FindOpenGL
set(ENV{PKG_CONFIG_LIBDIR} "${SKYKIN_WEB_PREFIX}/lib/pkgconfig")
set(ENV{PKG_CONFIG_PATH} "")
set(IMGUI_BACKENDS_DIR "${SKYKIN_WEB_PREFIX}/share/imgui/backends" CACHE PATH "")

# The game throws only at load (bad scenes); wasm's own exceptions keep the hot paths free of the
# JavaScript call wrappers the older scheme puts around every call.
set(CMAKE_CXX_FLAGS_INIT "-fwasm-exceptions -Wno-deprecated-experimental-coroutine")
set(CMAKE_C_FLAGS_INIT "")
set(CMAKE_EXE_LINKER_FLAGS_INIT
    "-fwasm-exceptions -sNODERAWFS=1 -sALLOW_MEMORY_GROWTH=1 -sTOTAL_STACK=8MB -sEXIT_RUNTIME=1")
# The fetch that node 20 turns on by default cannot read file paths: the loader falls back to fs.
set(CMAKE_CROSSCOMPILING_EMULATOR "node;--no-experimental-fetch;--stack-size=8000" CACHE STRING "" FORCE)
