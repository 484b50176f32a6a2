#include "sfx/Sources/cross_platform/track.h"

#include <QLocale>

namespace zarn::sfx {
namespace {

QString Shortest(double value) { return QString::number(value, 'g', QLocale::FloatingPointShortest); }

}  // namespace

Track::Track() : QObject(nullptr) {}

Track::Track(const Track& other)
    : QObject(nullptr),
      id_(other.id_),
      name_(other.name_),
      path_(other.path_),
      volume_(other.volume_),
      duration_(other.duration_),
      progress_(other.progress_),
      isPlaying_(other.isPlaying_),
      isPinned_(other.isPinned_) {}

Track::Track(Track&& other) noexcept
    : QObject(nullptr),
      id_(other.id_),
      name_(std::move(other.name_)),
      path_(std::move(other.path_)),
      volume_(other.volume_),
      duration_(other.duration_),
      progress_(other.progress_),
      isPlaying_(other.isPlaying_),
      isPinned_(other.isPinned_) {}

Track::~Track() = default;

void Track::setId(qulonglong id) {
    if (id_ == id) return;
    id_ = id;
    emit idChanged(id_);
}

void Track::setName(const QString& name) {
    if (name_ == name) return;
    name_ = name;
    emit nameChanged(name_);
}

void Track::setPath(const QString& path) {
    if (path_ == path) return;
    path_ = path;
    emit pathChanged(path_);
}

void Track::setVolume(double volume) {
    if (!(volume_ != volume)) return;
    volume_ = volume;
    emit volumeChanged(volume_);
}

void Track::setDuration(double duration) {
    if (!(duration_ != duration)) return;
    duration_ = duration;
    emit durationChanged(duration_);
}

void Track::setProgress(double progress) {
    if (!(progress_ != progress)) return;
    progress_ = progress;
    emit progressChanged(progress_);
}

void Track::setIsPlaying(bool isPlaying) {
    if (isPlaying_ == isPlaying) return;
    isPlaying_ = isPlaying;
    emit isPlayingChanged(isPlaying_);
}

void Track::setIsPinned(bool isPinned) {
    if (isPinned_ == isPinned) return;
    isPinned_ = isPinned;
    emit isPinnedChanged(isPinned_);
}

QString Track::toString() const {
    // Filled one placeholder after the other, as QString::arg chains do.
    return QStringLiteral(
               "{\"id\": %1, \"name\": \"%2\", \"path\": \"%3\", \"volume\": %4, \"duration\": %5, "
               "\"progress\": %6, \"isPlaying\": %7, \"isPinned\": %8}")
        .arg(id_)
        .arg(name_)
        .arg(path_)
        .arg(Shortest(volume_))
        .arg(Shortest(duration_))
        .arg(Shortest(progress_))
        .arg(isPlaying_ ? 1 : 0)
        .arg(isPinned_ ? 1 : 0);
}

}  // namespace zarn::sfx
