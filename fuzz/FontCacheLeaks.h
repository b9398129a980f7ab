#pragma once
// For fuzz targets that lay out text. Qt's font cache and the font libraries below it
// (fontconfig, FreeType, HarfBuzz) keep what they load for the life of the process; the
// leak checker would report it when the run ends. Only allocations made inside them are
// left out, so a leak in our own code is still reported. Qt's libraries are built without
// frame pointers: the full unwinder is needed for an allocation's stack to reach the font
// code that made it. Include this in the target's one source file.

extern "C" const char *__asan_default_options()
{
    return "fast_unwind_on_malloc=0";
}

extern "C" const char *__lsan_default_suppressions()
{
    return "leak:libfontconfig.so\n"
           "leak:libfreetype.so\n"
           "leak:libharfbuzz.so\n"
           "leak:QFontDatabasePrivate::\n"
           "leak:QFontCache::\n"
           "leak:QFontEngine\n"
           "leak:QFontconfigDatabase::\n"
           "leak:QFreetypeFace::\n";
}
