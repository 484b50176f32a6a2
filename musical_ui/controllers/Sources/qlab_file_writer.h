#pragma once
// The QLab network patch definition of this program's incoming OSC commands:
// parameters with menus and message templates chosen by conditions. Fixed
// but for the default song number, the show's first song.
#include <QJsonObject>
#include <QString>
#include <memory>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

class Interface;

namespace zarn {

class QLabFileWriter {
public:
    using MenuEntries = std::vector<std::pair<QString, QString>>;

    explicit QLabFileWriter(std::shared_ptr<Interface> player);

    // "qlab_network_patch_definition.qlabnetwork".
    static std::string FileName();
    static QJsonObject MakeParameter(const QString& key, const QString& displayName, const QString& type,
                                     const QString& defaultValue, bool hidden, const MenuEntries& menu,
                                     bool fadeable);
    // The whole document, indented JSON in UTF-8. Throws std::runtime_error
    // "QLab File Writer has no data to write." without a player.
    QByteArray Document() const;
    void Write(std::ostream& out) const;

private:
    std::shared_ptr<Interface> player;
};

}  // namespace zarn
