#include "client/ViewCamera.h"

namespace sk::client {

void ViewCamera::frame(World&, float, CameraView&) {}

}  // namespace sk::client
