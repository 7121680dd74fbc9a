// The vesktool command line: list, extract, export, show, add, add-layout, delete, rename,
// mark, unmark, set, hotkey.
#pragma once
#include <ostream>
#include <string>
#include <vector>

namespace vesktool {

enum Exit : int {
    EXIT_OK = 0,
    EXIT_REFUSED = 1,  // the file is damaged or foreign, or the change is not allowed
    EXIT_USAGE = 2,    // the command line is wrong
};

// Runs one command; `args` excludes the program name. Results go to `out`, one line saying
// what went wrong to `err`.
int run(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

}  // namespace vesktool
