// Owns a precompiled header that the libraries and test executables reuse; it has no code.
