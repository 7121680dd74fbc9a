// vesktool: inspects and edits the object library and settings of a VESK.EXE.
#include <iostream>

#include "vesktool/commands.h"

int main(int argc, char** argv) {
    return vesktool::run(std::vector<std::string>(argv + 1, argv + argc), std::cout, std::cerr);
}
