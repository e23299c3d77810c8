# Cross-building for arm64 Linux with Debian's cross compiler against Debian's arm64
# libraries (multiarch: /usr/lib/aarch64-linux-gnu). Test programs run under qemu-user;
# its loader finds the arm64 libraries where multiarch put them, so no -L is given (a
# -L /usr/aarch64-linux-gnu would mix two builds of the C library, and every program
# that starts a thread would hang).
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR aarch64)
set(CMAKE_C_COMPILER aarch64-linux-gnu-gcc)
set(CMAKE_CXX_COMPILER aarch64-linux-gnu-g++)
set(CMAKE_LIBRARY_ARCHITECTURE aarch64-linux-gnu)
set(CMAKE_CROSSCOMPILING_EMULATOR qemu-aarch64)
# moc, rcc and uic are the build machine's own.
set(QT_HOST_PATH /usr)
set(QT_HOST_PATH_CMAKE_DIR /usr/lib/x86_64-linux-gnu/cmake)
# pkg-config looks only at the arm64 libraries.
set(ENV{PKG_CONFIG_LIBDIR} /usr/lib/aarch64-linux-gnu/pkgconfig:/usr/share/pkgconfig)
