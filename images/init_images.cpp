#include "images/init_images.h"

#include <QtGlobal>

// Q_INIT_RESOURCE names a function at global scope.
static void InitSharedImages() { Q_INIT_RESOURCE(images); }

namespace zarn {

void InitImagesResource() { InitSharedImages(); }

}  // namespace zarn
