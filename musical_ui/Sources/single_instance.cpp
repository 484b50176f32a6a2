/*
 * An advisory file lock decides which copy owns a data folder, and a local socket lets a later
 * copy ask the owner to show its window. ClaimDataFolder tries the lock first: the winner goes on
 * to listen, the loser becomes a client that sends one line and waits for one line back. Both
 * sides derive the socket's name from the folder, so they need nothing else to meet. The lock
 * descriptor stays open while the object lives, because closing it gives the folder up. Answers
 * come from the owner's event loop, so a second copy gets none until that loop runs.
 */
#include "musical_ui/Sources/single_instance.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <QCryptographicHash>
#include <QLocalServer>
#include <QLocalSocket>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <iostream>

namespace zarn::qt {
namespace {

// The newline is part of the message: readLine keeps it, and both sides compare the whole line.
constexpr QByteArrayView kRaiseRequest = "raise\n";
constexpr QByteArrayView kRaiseAnswer = "raised\n";
// The first copy may still be busy starting; its event loop answers then.
constexpr int kAnswerWaitMs = 10000;

}  // namespace

SingleInstance::SingleInstance(std::string dataFolder_) : dataFolder(std::move(dataFolder_)) {}

SingleInstance::~SingleInstance() {
    // Closing the server removes its socket file. Done after the lock was released, that could
    // take away the socket of the next owner.
    server.reset();
    if (lockFd >= 0) ::close(lockFd);  // releases the lock
}

QString SingleInstance::ServerName(const std::string& dataFolder) {
    std::error_code ignored;
    std::filesystem::path folder = std::filesystem::weakly_canonical(dataFolder, ignored);
    // The canonical form gives two spellings of one folder the same name; if it cannot be had, the
    // path is used as given.
    if (folder.empty()) folder = dataFolder;
    const QByteArray digest =
        QCryptographicHash::hash(QByteArray::fromStdString(folder.string()), QCryptographicHash::Sha256).toHex();
    // 16 hex digits, 64 bits of the digest, keep the name short, since a Unix socket path has room
    // for only about a hundred characters.
    return QStringLiteral("kestrun-%1-%2").arg(::getuid()).arg(QString::fromLatin1(digest.left(16)));
}

SingleInstance::Claim SingleInstance::ClaimDataFolder() {
    const std::string path = (std::filesystem::path(dataFolder) / kLockFileName).string();
    // Opening does not change an existing file: a second copy leaves it as
    // it found it.
    const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0) {
        std::cerr << "The lock file \"" << path << "\" cannot be opened (" << std::strerror(errno)
                  << "): a second copy of the program is not kept out of this data folder" << std::endl;
        return Claim::First;
    }
    // LOCK_NB makes a lock held elsewhere fail at once instead of blocking the start.
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        ::close(fd);
        return AskFirstCopyToRaise_() ? Claim::RaisedOther : Claim::OtherSilent;
    }
    lockFd = fd;
    // Only the process id: the file says which copy holds the folder and
    // nothing else.
    const std::string pid = std::to_string(::getpid()) + "\n";
    // The file is emptied only under the lock, so a losing copy cannot wipe the owner's id.
    if (::ftruncate(fd, 0) != 0 || ::write(fd, pid.data(), pid.size()) != static_cast<ssize_t>(pid.size())) {
        std::cerr << "The lock file \"" << path << "\" cannot be written (" << std::strerror(errno) << ")"
                  << std::endl;
    }
    Listen_();
    return Claim::First;
}

void SingleInstance::Listen_() {
    const QString name = ServerName(dataFolder);
    server = std::make_unique<QLocalServer>();
    server->setSocketOptions(QLocalServer::UserAccessOption);
    // A socket left by a copy that died: this copy holds the lock, so no
    // living copy listens on it.
    QLocalServer::removeServer(name);
    // Without a socket the lock still holds: later copies are kept out, but their request fails
    // and they report OtherSilent.
    if (!server->listen(name)) {
        std::cerr << "A second copy cannot reach this one: " << server->errorString().toStdString() << std::endl;
        server.reset();
        return;
    }
    connect(server.get(), &QLocalServer::newConnection, this, &SingleInstance::AnswerSecondCopy_);
}

void SingleInstance::AnswerSecondCopy_() {
    // One newConnection may stand for several waiting clients, so the queue is drained.
    while (QLocalSocket* socket = server ? server->nextPendingConnection() : nullptr) {
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] {
            // Half a line stays buffered until the next readyRead.
            if (!socket->canReadLine()) return;
            if (socket->readLine() == kRaiseRequest.toByteArray()) {
                emit raiseRequested();
                socket->write(kRaiseAnswer.toByteArray());
                socket->flush();
            }
            socket->disconnectFromServer();
        });
    }
}

// Uses blocking waits, so it needs no running event loop. Each wait has its own limit, so the
// whole exchange can take longer than kAnswerWaitMs.
bool SingleInstance::AskFirstCopyToRaise_() const {
    QLocalSocket socket;
    socket.connectToServer(ServerName(dataFolder));
    if (!socket.waitForConnected(kAnswerWaitMs)) return false;
    socket.write(kRaiseRequest.toByteArray());
    if (!socket.waitForBytesWritten(kAnswerWaitMs)) return false;
    while (!socket.canReadLine()) {
        if (!socket.waitForReadyRead(kAnswerWaitMs)) return false;
    }
    return socket.readLine() == kRaiseAnswer.toByteArray();
}

}  // namespace zarn::qt
