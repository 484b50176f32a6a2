#pragma once
// One row of the active-audio list: a player's sound as the views show it.
// Every setter stores and announces a value only when it differs from the
// stored one (doubles by !=, so a NaN always counts as a change).
#include <QObject>
#include <QString>

#include "sfx_export.h"

namespace zarn::sfx {

class SFX_API Track : public QObject {
    Q_OBJECT
    Q_PROPERTY(qulonglong id READ id WRITE setId NOTIFY idChanged)
    Q_PROPERTY(QString name READ name WRITE setName NOTIFY nameChanged)
    Q_PROPERTY(QString path READ path WRITE setPath NOTIFY pathChanged)
    Q_PROPERTY(double volume READ volume WRITE setVolume NOTIFY volumeChanged)
    Q_PROPERTY(double duration READ duration WRITE setDuration NOTIFY durationChanged)
    Q_PROPERTY(double progress READ progress WRITE setProgress NOTIFY progressChanged)
    Q_PROPERTY(bool isPlaying READ isPlaying WRITE setIsPlaying NOTIFY isPlayingChanged)
    Q_PROPERTY(bool isPinned READ isPinned WRITE setIsPinned NOTIFY isPinnedChanged)

public:
    Track();
    // Carry the eight values; the new track has no parent.
    Track(const Track& other);
    Track(Track&& other) noexcept;
    ~Track() override;

    qulonglong id() const { return id_; }
    QString name() const { return name_; }
    QString path() const { return path_; }
    double volume() const { return volume_; }
    double duration() const { return duration_; }
    // A fraction of the duration, 0 to 1.
    double progress() const { return progress_; }
    bool isPlaying() const { return isPlaying_; }
    bool isPinned() const { return isPinned_; }

    void setId(qulonglong id);
    void setName(const QString& name);
    void setPath(const QString& path);
    void setVolume(double volume);
    void setDuration(double duration);
    void setProgress(double progress);
    void setIsPlaying(bool isPlaying);
    void setIsPinned(bool isPinned);

    // {"id": 7, "name": "...", ..., "isPinned": 0}; numbers in the shortest form.
    QString toString() const;

signals:
    void idChanged(qulonglong id);
    void nameChanged(QString name);
    void pathChanged(QString path);
    void volumeChanged(double volume);
    void durationChanged(double duration);
    void progressChanged(double progress);
    void isPlayingChanged(bool isPlaying);
    void isPinnedChanged(bool isPinned);

private:
    qulonglong id_ = 0;
    QString name_;
    QString path_;
    double volume_ = 0.0;
    double duration_ = 0.0;
    double progress_ = 0.0;
    bool isPlaying_ = false;
    bool isPinned_ = false;
};

}  // namespace zarn::sfx
