#pragma once

// Defined in the unit the build generates (TestPathsConfigured.cpp in the build folder).
const char *ConfiguredSourceDir();
const char *ConfiguredBinaryDir();
const char *ConfiguredProgramFile();
