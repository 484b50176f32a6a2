// make_demo_show <folder>: writes the demo show into the folder and prints
// the path of every file it writes.
#include <exception>
#include <iostream>
#include <string>

#include "demo/Sources/demo_show.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "usage: make_demo_show <folder>" << std::endl;
        return 2;
    }
    try {
        for (const std::string& path : zarn::demo::WriteDemoShow(argv[1])) std::cout << path << "\n";
    } catch (const std::exception& error) {
        std::cerr << "make_demo_show: " << error.what() << std::endl;
        return 1;
    }
    return 0;
}
