// Fontconfig keeps what it allocates while parsing its configuration for the
// life of the process; Qt's font database loads it on the first text drawn.
// That memory is not ours to free, so the leak checker of sanitizer builds is
// told to pass over it. The HEIF encoder that writes the tests' HEIF pictures
// (x265, through libheif) keeps one buffer of its own in the same way.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libfontconfig.so\nleak:libx265.so\n";
}
