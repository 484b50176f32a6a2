#pragma once
// Writes a Dovetone show data file from a show built elsewhere: assign the
// show, set the track order, write with dt::DovetoneFileVersion under
// dt_file_name().
#include <ostream>

#include "core/Sources/common/file_version.h"
#include "core/Sources/showdata/dovetone_show_data.h"
#include "zarn_core_export.h"

namespace dt {

class ZARN_CORE_API DovetoneShowDataPackager : public DovetoneShowData {
public:
    DovetoneShowDataPackager();
    DovetoneShowDataPackager(const DovetoneShowDataPackager&) = default;
    ~DovetoneShowDataPackager() override;

    // Takes the name, songs (shared), song names and file version of any
    // show; the Dovetone members stay as they are.
    DovetoneShowDataPackager& operator=(const zarn_midi::ShowData& show);
    DovetoneShowDataPackager& operator=(const DovetoneShowDataPackager&) = default;

    // Derives the Dovetone members with the new order; when that fails the
    // object is left as it was.
    void SetTrackOrder(const TrackOrder& order);

    // The Dovetone file at a version from MinimumFileVersion up to but
    // excluding NextFileVersion (ShowDataVersionError otherwise). Before the
    // first byte it checks every count and text (std::length_error) and that
    // the file will read back: every track of the first song has a position
    // and every hifi track its primary (the reader's errors).
    void WriteBinary(std::ostream& out, const cmn::FileVersion& version) const;
};

}  // namespace dt
