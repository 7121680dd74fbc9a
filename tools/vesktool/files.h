// Files beside the program file: reading them whole, ".fnt", ".kbd" and PSF fonts as new
// library objects, and writing a file so that it is either complete or not changed at all.
#pragma once
#include <string>
#include <vector>

#include "vesktool/program.h"

namespace vesktool {

struct ReadResult {
    bool ok = false;
    Bytes bytes;
    std::string error;
};
ReadResult read_whole_file(const std::string& path);

// Writes `bytes` to a new file in the same directory and renames it over `path`, so that
// `path` holds either its old contents or all of the new ones. `replace` = false refuses an
// existing `path`. A replaced file keeps its permission bits.
struct WriteResult {
    bool ok = false;
    std::string error;
};
WriteResult write_file_safely(const std::string& path, const Bytes& bytes, bool replace);

// Objects a file brings into the library, named as the program's Load names them: a ".fnt"
// font or a PSF font after the file's name up to its first "." (16 characters at most),
// ".kbd" layouts after the file's name (14 characters at most) with "_1", "_2", ...
// `name` (UTF-8), when not empty, stands for the file's name part.
struct Incoming {
    bool ok = false;
    std::vector<Object> objects;
    std::string error;
};
Incoming objects_from_file(const std::string& path, const Bytes& contents, const std::string& name);

// UTF-8 text <-> blank-padded 16-byte code page 866 names. A name longer than `max_chars`
// is cut when `cut`, refused otherwise.
struct NameResult {
    bool ok = false;
    Name name;
    std::string error;
};
NameResult object_name(const std::string& utf8, size_t max_chars, bool cut);
std::string name_text(const Name& name);  // UTF-8, trailing blanks removed

}  // namespace vesktool
