#pragma once
// One copy of the program per data folder. The first copy holds an advisory
// lock on "kestrun.lock" in the data folder (the file holds only its process
// id; the lock goes with the process, so a copy that died leaves nothing that
// keeps the next one out) and listens on a local socket whose name is made of
// the user and the data folder. A second copy asks the first to bring its
// window to the front and then ends without writing anything.
#include <QObject>
#include <QString>
#include <memory>
#include <string>

class QLocalServer;

namespace zarn::qt {

class SingleInstance : public QObject {
    Q_OBJECT
public:
    enum class Claim {
        // This copy holds the data folder (or the folder cannot hold a lock
        // at all, which the show load will report).
        First,
        // Another copy holds it and raised its window.
        RaisedOther,
        // Another copy holds it but did not answer.
        OtherSilent,
    };

    static constexpr const char* kLockFileName = "kestrun.lock";

    explicit SingleInstance(std::string dataFolder);
    ~SingleInstance() override;

    Claim ClaimDataFolder();
    // The local socket's name: per user and per data folder.
    static QString ServerName(const std::string& dataFolder);

signals:
    // A second copy asked for the window.
    void raiseRequested();

private slots:
    void AnswerSecondCopy_();

private:
    bool AskFirstCopyToRaise_() const;
    void Listen_();

    std::string dataFolder;
    int lockFd = -1;
    std::unique_ptr<QLocalServer> server;
};

}  // namespace zarn::qt
