#include "core/Sources/changelog/attacca.h"

namespace attacca {

std::map<unsigned char, std::string> create_names() { return {{0, "Play"}, {1, "Attacca"}, {2, "Skip"}}; }

const std::map<unsigned char, std::string> names = create_names();

}  // namespace attacca
