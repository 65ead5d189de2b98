// Fontconfig keeps what it allocates while parsing its configuration for the
// life of the process; Qt's font database loads it on the first text drawn.
// That memory is not ours to free, so the leak checker of sanitizer builds is
// told to pass over it. The HEIF encoder that writes the tests' HEIF pictures
// (x265, through libheif) keeps one buffer of its own in the same way.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libfontconfig.so\nleak:libx265.so\n";
}

// ThreadSanitizer sees only what was built with it. libvips, GLib, liborc
// and the libraries they call order their own threads' work with locks and
// atomics it cannot see, so the memory those threads share would all be
// reported. Our code's own races are still reported: no frame of their
// stacks lies in these libraries.
extern "C" const char* __tsan_default_suppressions() {
    return "race:libvips.so\n"
           "race:liborc-0.4.so\n"
           "race:libglib-2.0.so\n"
           "race:libgobject-2.0.so\n"
           "mutex:liborc-0.4.so\n"
           "called_from_lib:libvips.so\n"
           "called_from_lib:liborc-0.4.so\n"
           "called_from_lib:libglib-2.0.so\n"
           "called_from_lib:libgobject-2.0.so\n"
           "called_from_lib:libgomp.so\n"
           "called_from_lib:libimagequant.so\n"
           "called_from_lib:libjpeg.so\n"
           "called_from_lib:libpng16.so\n";
}
