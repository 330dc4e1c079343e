#pragma once
// Where a package is written: its file, written beside its place and renamed into it when complete.

#include <zip.h>

#include <string>

namespace tervalo {

// A libzip source that writes the archive to `path` (and reads nothing: a package is always written
// anew), or null with `error` set. libzip's own file target names its temporary file with random
// numbers from its crypto library, whose start costs more memory than the rest of a small export;
// the C library's temporary files are named as safely.
zip_source_t* NewPackageFileTarget(const std::string& path, zip_error_t* error);

}  // namespace tervalo
