#include "core/Sources/showdata/dovetone_show_data_packager.h"

#include "core/Sources/showdata/record_io.h"
#include "core/Sources/showdata/showdata_errors.h"

namespace dt {

DovetoneShowDataPackager::DovetoneShowDataPackager() = default;
DovetoneShowDataPackager::~DovetoneShowDataPackager() = default;

DovetoneShowDataPackager& DovetoneShowDataPackager::operator=(const zarn_midi::ShowData& show) {
    ShowData::operator=(show);
    return *this;
}

void DovetoneShowDataPackager::SetTrackOrder(const TrackOrder& order) {
    Derived derived = Derive(songs_, order, true);
    trackOrder_ = order;
    Apply(std::move(derived));
}

void DovetoneShowDataPackager::WriteBinary(std::ostream& out, const cmn::FileVersion& version) const {
    if (version < MinimumFileVersion || version >= NextFileVersion) {
        throw zarn_midi::ShowDataVersionError("Unsupported ShowData Version");
    }
    zarn_midi::detail::CheckString8(name_);
    trackOrder_.CheckWritable();
    CheckSongsWritable(version);
    Derive(songs_, trackOrder_, zarn_midi::detail::HasLabels(version));

    WriteHeader(out, name_, version);
    trackOrder_.WriteBinary(out);
    WriteSongs(out, version);
}

}  // namespace dt
