#pragma once
// OpenGL 3.3 core entry points. The desktop GL library exports them directly, so the window
// needs no loader of its own (Dear ImGui's OpenGL back-end brings its own for itself). In the
// browser the same calls are WebGL 2's, through emscripten's OpenGL ES 3.0 headers.
#ifdef __EMSCRIPTEN__
#include <GLES3/gl3.h>
#else
#define GL_GLEXT_PROTOTYPES 1
#include <GL/gl.h>
#include <GL/glext.h>
#endif
