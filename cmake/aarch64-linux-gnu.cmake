# 64-bit ARM Linux (Raspberry Pi 4/5, ARM synth and pedal units, ARM laptops),
# cross-built with Debian's aarch64 toolchain against the arm64 libraries of a
# multiarch system (dpkg --add-architecture arm64). Programs the build makes
# run under qemu-user, for the tests and the build-time generators.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR aarch64)
set(CMAKE_C_COMPILER aarch64-linux-gnu-gcc)
set(CMAKE_CXX_COMPILER aarch64-linux-gnu-g++)
set(CMAKE_LIBRARY_ARCHITECTURE aarch64-linux-gnu)
# Multiarch: the arm64 libraries live under /usr/lib/aarch64-linux-gnu, their
# headers in /usr/include beside the host's.
set(CMAKE_FIND_ROOT_PATH /usr/aarch64-linux-gnu)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY BOTH)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE BOTH)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE BOTH)
set(ENV{PKG_CONFIG_LIBDIR} /usr/lib/aarch64-linux-gnu/pkgconfig:/usr/share/pkgconfig)
# The loader and libraries qemu needs are the multiarch ones under /.
find_program(VEXMORA_QEMU_AARCH64 qemu-aarch64-static qemu-aarch64)
if(VEXMORA_QEMU_AARCH64)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${VEXMORA_QEMU_AARCH64};-L;/)
endif()
