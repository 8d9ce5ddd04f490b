# Turns INPUT into a C++ byte array registered under NAME as an in-memory file.
file(READ ${INPUT} hex HEX)
string(LENGTH "${hex}" hexlen)
math(EXPR size "${hexlen} / 2")
string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
file(WRITE ${OUTPUT}
"// Generated from ${NAME} at build time; do not edit.\n"
"#include \"framework/platform/memfile.h\"\n"
"namespace {\n"
"const unsigned char kData[] = {${bytes} 0};\n"
"}\n"
"void RegisterEmbeddedVersionFile() { RegisterMemoryFile(\"${NAME}\", kData, ${size}); }\n")
