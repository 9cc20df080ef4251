# Turns a binary file into a C++ source that defines its bytes as an array.
#   cmake -DINPUT=<file> -DOUTPUT=<source> -DSYMBOL=<name> -DEXPECTED_SIZE=<bytes> -P embed_file.cmake
file(SIZE "${INPUT}" size)
if(NOT size EQUAL EXPECTED_SIZE)
  message(FATAL_ERROR "${INPUT} holds ${size} bytes, ${EXPECTED_SIZE} expected")
endif()
file(READ "${INPUT}" hex HEX)
get_filename_component(name "${INPUT}" NAME)
string(REGEX REPLACE "(..)" "0x\\1," bytes "${hex}")
string(REGEX REPLACE "((0x..,){16})" "\\1\n" bytes "${bytes}")
file(WRITE "${OUTPUT}"
     "// Generated from ${name}; do not edit.\n"
     "#include <cstddef>\n#include <cstdint>\n\n"
     "extern const std::uint8_t ${SYMBOL}[] = {\n${bytes}\n};\n"
     "extern const std::size_t ${SYMBOL}Size = sizeof ${SYMBOL};\n")
