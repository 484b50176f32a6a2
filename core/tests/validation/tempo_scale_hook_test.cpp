// The tempo-scale rule is a virtual hook: an editor variant may widen the range.
#include <gtest/gtest.h>

#include "core/Sources/changelog/editor_exceptions.h"
#include "core/Sources/changelog/tempo_scale.h"
#include "core/tests/validation/validation_fixture.h"

namespace {

using namespace validation_test;

// Shows that the tempo-scale check can be replaced by a subclass: the same factor of 3.0 is
// refused by the fixture's editor and stored by one whose check does nothing.
class AnyTempoEditor : public CL::Editor {
public:
    using CL::Editor::Editor;

protected:
    void ValidateTempoScale_(cmn::ZarnEvent&) override {}
};

TEST(TempoScaleHookTest, AnOverrideDecidesTheRange) {
    zarn::test::ChangeLogBuilder log = OneSongLog();
    Fixture fixture(log);
    EXPECT_THROW(fixture.editor().AddEvent(CL::TempoScale(960, 1920, "", 3.0)), CL::EditorEditNotAllowed);

    const zarn_midi::ShowData show = zarn::test::BuildShow("Show", {OneSong()});
    AnyTempoEditor editor(show);
    editor.AddEvent(CL::TempoScale(960, 1920, "", 3.0));
    // Both editors work on the one active log, so the single span also shows that the refused add
    // stored nothing.
    EXPECT_EQ(StoredSpans(CL::TempoScale::evt_code), (Spans{{960, 1920}}));
}

}  // namespace
