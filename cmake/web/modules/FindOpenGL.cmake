# OpenGL in the page is WebGL 2, which emscripten's GL library provides at link time.
if(NOT TARGET OpenGL::GL)
  add_library(OpenGL::GL INTERFACE IMPORTED)
  set_target_properties(OpenGL::GL PROPERTIES INTERFACE_LINK_OPTIONS "-sMAX_WEBGL_VERSION=2;-sMIN_WEBGL_VERSION=2")
endif()
set(OPENGL_FOUND TRUE)
set(OpenGL_FOUND TRUE)
