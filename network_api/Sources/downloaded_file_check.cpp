/*
 * Compares a fetched file with the size and checksum the service listed and returns an error text,
 * empty when nothing speaks against the file. The cheap size test comes first, so a truncated file
 * is reported without being hashed. The file is read from path, while messages name it by label.
 */
#include "network_api/Sources/downloaded_file_check.h"

#include <QCryptographicHash>
#include <QFile>
#include <filesystem>
#include <iostream>
#include <optional>
#include <system_error>

namespace zarn_download {

namespace {

// Ignores case, outer spaces, hyphens and underscores, so "sha-256" and "SHA_256" both give
// Sha256.
std::optional<QCryptographicHash::Algorithm> AlgorithmOf(const std::string& type) {
    QString name = QString::fromStdString(type).trimmed().toUpper();
    name.remove(QLatin1Char('-'));
    name.remove(QLatin1Char('_'));
    if (name == QLatin1String("SHA256")) return QCryptographicHash::Sha256;
    if (name == QLatin1String("SHA1")) return QCryptographicHash::Sha1;
    if (name == QLatin1String("MD5")) return QCryptographicHash::Md5;
    return std::nullopt;
}

}  // namespace

std::string CheckDownloadedFile(const std::string& path, const ExpectedFile& expected, const std::string& label) {
    // A size of 0 or less means none was listed, and the test is skipped.
    if (expected.size > 0) {
        std::error_code error;
        const uintmax_t size = std::filesystem::file_size(path, error);
        if (error) return "The file \"" + label + "\" could not be read after its download: " + error.message();
        if (size != static_cast<uint64_t>(expected.size)) {
            return "The file \"" + label + "\" arrived with " + std::to_string(size) + " bytes; the service lists " +
                   std::to_string(expected.size) + ".";
        }
    }
    // Lower case, because toHex() gives lower-case digits: a listed "AB12" is compared as "ab12".
    const QByteArray wanted = QByteArray::fromStdString(expected.checksum).trimmed().toLower();
    if (wanted.isEmpty()) return {};
    const auto algorithm = AlgorithmOf(expected.checksum_type);
    if (!algorithm) {
        // An unknown type is only logged, so the file passes on its size alone.
        std::cerr << "Unknown checksum type \"" + expected.checksum_type + "\" for \"" + label + "\"; not checked.\n"
                  << std::flush;
        return {};
    }
    QFile file(QString::fromStdString(path));
    QCryptographicHash hash(*algorithm);
    // addData reads the device to its end and returns false if that fails, so a partly read file
    // is never compared.
    if (!file.open(QIODevice::ReadOnly) || !hash.addData(&file)) {
        return "The file \"" + label + "\" could not be read after its download.";
    }
    if (hash.result().toHex() != wanted) {
        return "The file \"" + label + "\" does not match its " + expected.checksum_type + " checksum.";
    }
    return {};
}

}  // namespace zarn_download
