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

// Gives the test program a home folder of its own for as long as AHome lives (the entry points
// call it first): the settings file, caches and histories the code under test keeps under the
// user's folders are never shared with another test program running beside it, nor with the
// user's own.
class QTemporaryDir;
void UseOwnTestHome(const QTemporaryDir &AHome);
