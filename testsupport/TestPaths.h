#pragma once

#include <QString>

// Where the tested build lies. The environment's DALVENOR_SOURCE_DIR and DALVENOR_BINARY_DIR
// (CTest sets both) win; otherwise the folders the build was configured with. The configured
// folders live in one small generated unit, so that no other unit's text names an absolute
// path and a clone in another folder compiles to the same objects (and hits the compiler cache).
[[nodiscard]] QString TestSourceDir();
[[nodiscard]] QString TestBinaryDir();
// The program's executable, or an empty text when this build makes none.
[[nodiscard]] QString TestProgramFile();
