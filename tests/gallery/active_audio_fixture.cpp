#include "tests/gallery/active_audio_fixture.h"

#include <QtQml>

namespace zarn::test {

void RegisterGalleryTypes() {
    qmlRegisterType<ActiveAudioFixtureModel>("ZarnGallery", 1, 0, "ActiveAudioFixtureModel");
}

}  // namespace zarn::test
