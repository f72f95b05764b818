# Cross build for Debian arm64 (scripts/cross-arm64.sh): Debian's aarch64-linux-gnu cross compilers
# (crossbuild-essential-arm64), the arm64 libraries installed beside the native ones through
# multiarch (/usr/lib/aarch64-linux-gnu), and qemu-user to run what is built.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR aarch64)
set(CMAKE_C_COMPILER aarch64-linux-gnu-gcc)
set(CMAKE_CXX_COMPILER aarch64-linux-gnu-g++)
# Multiarch: the arm64 packages live under /usr like the native ones; find_* and find_package look
# in lib/aarch64-linux-gnu first and never in the native lib/x86_64-linux-gnu.
set(CMAKE_LIBRARY_ARCHITECTURE aarch64-linux-gnu)
set(PKG_CONFIG_EXECUTABLE aarch64-linux-gnu-pkg-config CACHE FILEPATH "pkg-config for arm64")
# Test programs (and GoogleTest's test discovery) run under user-mode emulation.
find_program(BK_QEMU_AARCH64 NAMES qemu-aarch64-static qemu-aarch64 REQUIRED)
set(CMAKE_CROSSCOMPILING_EMULATOR ${BK_QEMU_AARCH64})
